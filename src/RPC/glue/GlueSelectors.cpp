// Serving the plug-in's selector messages: each loads the host's record into the emulated one,

#include "RPC/glue/GlueSession.h"
// calls the active filter entry point as a host would, and answers S2M_Return.

#include "RPC/glue/GlueMachine.h"

#include "RPC/FilterRecordSnapshot.h"
#include "RPC/RpcLog.h"
#include "RPC/RpcSlaveBroker.h"
#include "RPC/glue/GlueAPI.h"
#include "RPC/glue/GlueDescriptors.h"
#include "RPC/glue/GlueRecord.h"

#include <cstring>
#include <stdexcept>

namespace Nemro::Glue {

using namespace Nemro::RPC;

std::int32_t slave_AUTOMATION_ENTRY(const char*, const char*, void*)
{
    return 0;
}

AutomationEntryPoint automation_entry = &slave_AUTOMATION_ENTRY;

namespace {

void callEntry(std::int16_t selector, void* record, std::intptr_t* data, std::int16_t* result)
{
    // The entry is looked up on each call, so the choice made last is the one that runs. Without
    // one the exception leaves the selector before any reply is sent.
    FilterEntryPoint entry = activeEntryPoint();
    if (!entry)
        throw std::runtime_error("No filter entry point selected");
    entry(selector, record, data, result);
}

} // namespace

void glueProcessAbout()
{
    PI::AboutRecord about;
    initAboutRecord(&about);
    // The host's data and result words are copied into locals of the types the entry point takes,
    // so an entry that leaves them alone sends the host its own values back.
    Msg_About message;
    RpcSlaveBroker::load_message(message);
    std::intptr_t data = static_cast<std::intptr_t>(message.data);
    std::int16_t result = message.result;
    // Set after initAboutRecord, which clears the record and would wipe the reference.
    about.plugInRef = reinterpret_cast<void*>(static_cast<std::uintptr_t>(message.plugin_ref));

    callEntry(PI::filterSelectorAbout, &about, &data, &result);

    Msg_AboutReturn reply;
    reply.data = data;
    reply.result = result;
    if (!RpcSlaveBroker::send_message(S2M_Return, reply))
        throw std::runtime_error("Error sending S2M_Return");
}

void glueProcessSelector(std::int16_t selector)
{
    writeDebugLog("glueProcessSelector( %d )\n", selector);
    Msg_FilterRecord snapshot;
    RpcSlaveBroker::load_message(snapshot);
    initFilterRecord(snapshot);

    // Only Continue starts with a load: the record then names rectangles whose pixels the filter
    // expects on entry. A failed load is logged and the entry is still called.
    if (selector == PI::filterSelectorContinue) {
        writeDebugLog("... sync (load) data\n");
        if (!syncRectsLoad())
            writeError("glueProcessSelector( %d ) : the requested rectangles could not be loaded\n", selector);
    }

    writeDebugLog("calling active_entrypoint ...\n");
    // The session keeps the data word in 64 bits while the entry wants an intptr_t, so it goes
    // through a local and is stored back. The result word is passed by address and needs no copy.
    std::intptr_t data = static_cast<std::intptr_t>(session().filterData);
    callEntry(selector, emulatedRecord(), &data, &session().filterResult);
    session().filterData = data;
    writeDebugLog("... return from active_entrypoint\n");

    // The held output goes back before S2M_Return is sent, so the host has the pixels by the time
    // it reads the reply. Force is used because no later request may come to push out the
    // remaining blocks.
    if (selector == PI::filterSelectorStart || selector == PI::filterSelectorContinue) {
        writeDebugLog("... sync (save) data\n");
        if (!syncRectsSave(true))
            showErrorToUser("syncRectSave failed");
        // Parameters go back with Start alone, and only when a write tree exists; doneParameters
        // runs either way.
        if (selector == PI::filterSelectorStart) {
            if (session().w_parameters)
                write_parameters_to_host(*session().w_parameters);
            doneParameters();
        }
    }

    Msg_FilterRecordChanges changes;
    initFilterRecordChanges(changes);
    // initFilterRecordChanges leaves these two words to its caller.
    changes.data = session().filterData;
    changes.result = session().filterResult;
    writeDebugLog("glueProcessSelector(%d), reply.result = %d reply.data = %d\n", selector,
                  changes.result, static_cast<int>(changes.data));
    if (!RpcSlaveBroker::send_message(S2M_Return, changes))
        throw std::runtime_error("Error sending S2M_Return");
}

void glueProcessAutomation()
{
    writeDebugLog("glueProcessAutmation\n");
    Msg_Automation message;
    RpcSlaveBroker::load_message(message);
    if (RpcSlaveBroker::message_code() != static_cast<int>(M2S_Automation))
        showErrorToUser("***glueProcessAutomation: wrong message(%d)***\n", RpcSlaveBroker::message_code());

    // The two texts are outside data: they are used only up to the end of their fields.
    char arg1[65] = {};
    char arg2[65] = {};
    // Each copy takes the whole 64-byte field; the 65th byte keeps its 0, so a text that fills its
    // field is still terminated.
    std::memcpy(arg1, message.arg1, 64);
    std::memcpy(arg2, message.arg2, 64);

    PIActionParameters parameters{message.play_info, message.record_info,
                                  reinterpret_cast<PI::PIActionDescriptor>(FixHandle_New(message.descriptor))};
    // The entry gets a null parameter pointer when the message has none, although the local block
    // is built in both cases.
    AutomationMessage automation{0x5350436B, FixHandle_New(message.self), FixHandle_New(message.globals),
                                 GetBasicSuitePtr(), message.has_params ? &parameters : nullptr};
    writeDebugLog("glueProcessAutomation:\n\t self:    %p (0x%lX)\n\t gloabls: %p (0x%lX)\n",
                  static_cast<void*>(automation.self), static_cast<unsigned long>(message.self),
                  static_cast<void*>(automation.globals), static_cast<unsigned long>(message.globals));

    // The pointer can be replaced, even by null; the default entry then answers 0.
    const AutomationEntryPoint entry = automation_entry ? automation_entry : &slave_AUTOMATION_ENTRY;
    const std::int32_t result = entry(arg1, arg2, &automation);

    Msg_AutomationFinish finish;
    // Read after the call, so a descriptor or record info the entry has replaced is what goes
    // back.
    finish.descriptor = FixHandle_Map(reinterpret_cast<PI::Handle>(parameters.descriptor));
    finish.has_params = message.has_params ? 1 : 0;
    finish.record_info = parameters.recordInfo;
    finish.result = result;
    if (!RpcSlaveBroker::send_message(S2M_AutomationFinish, finish))
        throw std::runtime_error("Error sending S2M_Return");
}

} // namespace Nemro::Glue
