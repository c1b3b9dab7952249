/*
 * Carries a host call from ENTRYPOINT through do_entrypoint and RunThread to selectorSwitch, which
 * runs on a worker thread while the calling thread watches the editor process. The arguments are
 * copied into the session before the worker starts, and data and result are copied back after it
 * has been joined. Exceptions from a selector end in thunkExceptionHandler, which tears the editor
 * run down and sets the error result. Once the session's fatalError is set, do_entrypoint refuses
 * calls without starting a worker.
 */
#include "plugin/Thunk.h"
#include "plugin/ThunkSession.h"

#include "RPC/RpcLog.h"
#include "RPC/RpcMasterBroker.h"
#include "RPC/RpcMessages.h"
#include "platform/Process.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <typeinfo>

namespace Nemro::Thunk {

using namespace Nemro::Platform;
using Nemro::RPC::RpcMasterBroker;
using Nemro::RPC::showErrorToUser;
using Nemro::RPC::writeDebugLog;
using Nemro::RPC::writeError;

silent_exception::silent_exception(int line, const char* file)
{
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, "EXCEPTION: at %s, %d", file, line);
    text_ = buffer;
}

namespace {

// Shared by RunThread and its worker; done is read and written under mutex. It lives on
// RunThread's stack, so the worker must be joined before that function returns.
struct Done {
    bool done = false;
    std::mutex mutex;
    std::condition_variable condition;
};

void installVersionInfo()
{
    // On every call: a restarted session starts without a provider.
    Nemro::Thunk::setVersionInfoProvider(&pluginVersionInfo);
}

void ThreadFunction(short selector, Done* done)
{
    writeDebugLog("New thread started...\n");
    try {
        selectorSwitch(selector);
    } catch (...) {
        // selectorSwitch catches everything; this is the last resort.
        session().fatalError = true;
        // An exception leaving a thread function would end the whole host process, so it is turned
        // into a result here.
        session().hostResult = filterBadParameters;
    }
    writeDebugLog("New thread is going to finish...\n");
    // Setting the flag under the lock keeps the notification from falling between the waiter's
    // test of done and its wait.
    std::lock_guard<std::mutex> lock(done->mutex);
    done->done = true;
    done->condition.notify_one();
}

} // namespace

// In the Photoshop filter protocol the host goes on sending Continue while one of these rectangles
// is not empty, so zeroing them ends the request for pixels.
void clearRects(FilterRecord* record) noexcept
{
    if (!record)
        return;
    record->inRect = Rect{0, 0, 0, 0};
    record->outRect = Rect{0, 0, 0, 0};
    record->maskRect = Rect{0, 0, 0, 0};
}

// Returns 2 only when each test passes; a null record or a missing callback gives 1.
std::int32_t decideChannelMode(const FilterRecord* r)
{
    const ChannelPortProcs* procs = r ? r->channelPortProcs : nullptr;
    // The order matters: the version and count are checked before the three procedure pointers are
    // read, and documentInfo before its member.
    const bool usable = procs && procs->channelPortProcsVersion > 0 && procs->numChannelPortProcs >= 3 &&
                        procs->readPixelsProc && procs->writeBasePixelsProc &&
                        procs->readPortForWritePortProc && r->documentInfo &&
                        r->documentInfo->targetCompositeChannels;
    if (!usable) {
        writeDebugLog("* channels: disabled (unknown host)\n");
        return 1;
    }
    // r is not null here, since usable needs its channelPortProcs. The range covers signatures
    // whose last byte runs from '0' to 'F', so 0x50535039 ('PSP9') is inside.
    const std::uint32_t sig = r->hostSig;
    if (sig >= 0x50535030u /* 'PSP0' */ && sig <= 0x50535046u /* 'PSPF' */) {
        writeDebugLog("* channels: disabled (PaintShopPro)\n");
        return 1;
    }
    if (!r->version10Data) {
        writeDebugLog("* channels: disabled (PS version < 10)\n");
        return 1;
    }
    writeDebugLog("* channels, hostSig: 0x%08X, 8BIM = 0x%08X\n", sig, kPhotoshopSignature);
    return 2;
}

void do_entrypoint(short selector, FilterRecord* record, std::intptr_t* data, short* result)
{
    installVersionInfo();
    const auto s = static_cast<std::uint16_t>(selector);
    // Selectors 0 and 1 begin a new pair of log files, before the first line is logged; the others
    // go on with the current pair.
    if (s == 0 || s == 1)
        prepareLogFiles();
    Nemro::Thunk::appSym.role = 'M';
    writeDebugLog("* Thunk do_entrypoint( %d, pFR, %d, %d )\n", selector, data ? static_cast<int>(*data) : 0,
                  result ? *result : 0);
    writeDebugLog("* entrypoint # = %d.\n", session().entrypointIndex);
    // Refused before the session's record, data and result are replaced, and without a worker;
    // *data stays as it was.
    if (session().fatalError) {
        writeDebugLog("*** fatal error flag raised ***\n");
        if (result)
            *result = filterBadParameters;
        return;
    }
    // 0 means not decided yet. The mode is chosen at a Start and kept for later calls as long as
    // the session holds it.
    if (selector == filterSelectorStart && session().channelMode == 0)
        session().channelMode = decideChannelMode(record);
    // Without channel ports the pixels can come only through advanceState, so a Start that has
    // neither is refused. Mode 2 passes without the callback.
    if (selector == filterSelectorStart && session().channelMode != 2 && (!record || !record->advanceState)) {
        showErrorToUser("Host doesn't support advanceState() callback");
        if (result)
            *result = filterBadMode;
        return;
    }
    // The worker takes only the selector as argument and finds the rest of the call in the
    // session, so these must be set before RunThread.
    session().hostFilterRecord = record;
    session().hostData = data ? static_cast<std::int64_t>(*data) : 0;
    session().hostResult = result ? *result : 0;
    writeDebugLog("* RunThread ...\n");
    RunThread(selector);
    writeDebugLog("* RunThread.\n");
    if (data)
        *data = static_cast<std::intptr_t>(session().hostData);
    if (result)
        *result = session().hostResult;
    writeDebugLog("do_entrypoint(%d) : result = %d\n", selector, session().hostResult);
}

void RunThread(short selector)
{
    Done done;
    std::thread worker(&ThreadFunction, selector, &done);
    {
        std::unique_lock<std::mutex> lock(done.mutex);
        while (!done.done) {
            // Watch the editor while the worker may be blocked waiting for it: an editor that
            // has ended (or is a zombie) wakes the worker with S2M_ChildGone.
            const std::int64_t pid = childProcessId();
            // A pid of 0 means no editor is remembered, so there is nothing to watch. Leaving the
            // loop here does not mean the worker is done: it has only been woken, and the join
            // below waits for it.
            if (pid != 0 && !processIsAlive(pid)) {
                writeDebugLog("Going to stop master...\n");
                RpcMasterBroker::stop_master();
                break;
            }
            // The wait releases the mutex so that the worker can set done. A timeout or a spurious
            // wakeup just repeats the test and the editor check.
            done.condition.wait_for(lock, std::chrono::milliseconds(20));
        }
    }
    worker.join();
    writeDebugLog("RunThread...finished\n");
}

// Lets no selector exception out: a failure clears the rectangles and goes to
// thunkExceptionHandler, and the caller sees it in hostResult.
void selectorSwitch(int selector)
{
    writeDebugLog("selectorSwitch(%d)\n", selector);
    try {
        switch (selector) {
        case filterSelectorAbout: {
            handleAbout();
            Nemro::RPC::Msg_About about;
            about.data = session().hostData;
            about.result = session().hostResult;
            callSelector(Nemro::RPC::M2S_About, about);
            break;
        }
        case filterSelectorParameters:
            handleParameters();
            processWorkSelector(Nemro::RPC::M2S_Parameters);
            break;
        case filterSelectorPrepare:
            handlePrepare();
            processWorkSelector(Nemro::RPC::M2S_Prepare);
            break;
        // Runs the editor's Start and Finish exchanges within the one host call, which is why the
        // host's own Continue and Finish below have no work for the editor.
        case filterSelectorStart: {
            // Read once, so that an output dump is written only when the input dump was asked for
            // in the same call.
            const bool dump = isImageDumpOn();
            if (dump)
                dumpInputImage(session().hostFilterRecord);
            handleStart();
            processWorkSelector(Nemro::RPC::M2S_Start);
            clearRects(session().hostFilterRecord);
            handleFinish();
            processWorkSelector(Nemro::RPC::M2S_Finish);
            if (session().hostResult == 0 && dump)
                dumpOutputImage(session().hostFilterRecord);
            break;
        }
        case filterSelectorContinue:
            clearRects(session().hostFilterRecord);
            break;
        case filterSelectorFinish:
            break;
        default:
            throw std::runtime_error("Unknown selector");
        }
    } catch (...) {
        clearRects(session().hostFilterRecord);
        thunkExceptionHandler();
    }
    writeDebugLog("return from selector\n");
}

// Call it only while an exception is being handled: the bare throw below rethrows that exception
// to sort it by type, and would terminate the process if there were none.
void thunkExceptionHandler() noexcept
{
    try {
        writeDebugLog("thunkExceptionHandler()...started\n");
        try {
            // silent_exception must be caught before its base std::exception, or the user would
            // get a second alert for an error already reported.
            throw;
        } catch (const silent_exception& e) {
            writeDebugLog("!!! silent_exception: %s\n", e.what());
        } catch (const std::exception& e) {
            showErrorToUser("std::exception %s: %s\n", typeid(e).name(), e.what());
        } catch (const char* text) {
            showErrorToUser("exception: %s\n", text ? text : "");
        } catch (...) {
            showErrorToUser("Unknown exception raised");
        }
    } catch (...) {
    }
    // Stands outside the try block, so the teardown happens even when logging or the alert throws.
    killThunkMachine();
    // The failed call reports the internal error rather than whatever result it held.
    session().hostResult = filterBadParameters;
    try {
        writeDebugLog("thunkExceptionHandler()...finished\n");
    } catch (...) {
    }
}

} // namespace Nemro::Thunk

extern "C" void ENTRYPOINT(short selector, Nemro::Platform::FilterRecord* filterRecord,
                           std::intptr_t* data, short* result)
{
    try {
        Nemro::Thunk::session().entrypointIndex = 0;
        Nemro::Thunk::do_entrypoint(selector, filterRecord, data, result);
    } catch (...) {
        // Nothing may escape into the host: anything left here is the internal error.
        Nemro::Thunk::session().fatalError = true;
        Nemro::Thunk::killThunkMachine();
        if (result)
            *result = Nemro::Platform::filterBadParameters;
    }
}

extern "C" void CFM_ENTRY1()
{
    try {
        Nemro::Thunk::prepareLogFiles();
        Nemro::RPC::writeError("ERROR AT THIS POINT: CFM_ENTRY1\n");
    } catch (...) {
    }
}
