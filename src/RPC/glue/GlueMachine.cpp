/*
 * Runs the editor's end of the channel as a message loop guarded by a state machine. work_as_slave
 * reads a message code, fires the matching event to leave State_Idle, lets a glueProcess function
 * do the work and fires Ev_Return, which leads back to idle or ends the machine. The channel's
 * life is tied to State_Active: entering it opens the broker and shakes hands through
 * connectToMaster, leaving it wakes the plug-in and closes the broker. The machine and the chosen
 * entry point live in session(), and an exception that reaches the loop ends the process through
 * slave_exception_handler.
 */
#include "RPC/glue/GlueMachine.h"

#include "RPC/glue/GlueSession.h"
#include "RPC/RpcLog.h"
#include "RPC/RpcMessages.h"
#include "RPC/RpcSlaveBroker.h"

#include <boost/mpl/list.hpp>
#include <boost/statechart/custom_reaction.hpp>
#include <boost/statechart/event.hpp>
#include <boost/statechart/simple_state.hpp>
#include <boost/statechart/state.hpp>
#include <boost/statechart/state_machine.hpp>
#include <boost/statechart/transition.hpp>

#include <cstdio>
#include <cxxabi.h>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <unistd.h>

namespace Nemro::Glue {

namespace sc = boost::statechart;
namespace mpl = boost::mpl;

using Nemro::RPC::RpcSlaveBroker;
using Nemro::RPC::writeDebugLog;

namespace {

// _Exit runs no static destructors or exit handlers and need not write out buffered output, so the
// streams are flushed first or their last text could be lost.
[[noreturn]] void endProcessNow(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

void noFilterEntryPoint(std::int16_t selector, void*, std::intptr_t*, std::int16_t* result)
{
    Nemro::RPC::writeError("No filter entry point is installed (selector %d)\n", selector);
    if (result)
        *result = -30100;
}

// The session's peerGone is set when the plug-in's host process is gone: closing the channel
// then only releases this process's side, without waking a peer that no longer exists.

} // namespace

// ---- the state machine ------------------------------------------------------------------

// The events have external linkage: the statechart library's reaction dispatch declares
// functions over the event type that clang requires to be definable in another unit.
struct Ev_About : sc::event<Ev_About> {};
struct Ev_Parameters : sc::event<Ev_Parameters> {};
struct Ev_Prepare : sc::event<Ev_Prepare> {};
struct Ev_Start : sc::event<Ev_Start> {};
struct Ev_Continue : sc::event<Ev_Continue> {};
struct Ev_Finish : sc::event<Ev_Finish> {};
struct Ev_AlienCall : sc::event<Ev_AlienCall> {};
struct Ev_Return : sc::event<Ev_Return> {};

namespace {

struct State_Active;
struct State_Idle;
struct State_Entrypoint;
struct State_About;
struct State_Parameters;
struct State_Prepare;
struct State_Start;
struct State_Continue;
struct State_Finish;
struct State_AlienCall;

struct GlueMachine : sc::state_machine<GlueMachine, State_Active> {
    explicit GlueMachine(std::string file) : file(std::move(file)) {}
    // Held only while the machine is being started.
    std::string file;

    // The library calls this when no active state reacts to an event, which by default passes
    // silently. Throwing makes a wrong order visible: an Ev_Start that arrives in State_Start, or
    // an Ev_Return in State_Idle, becomes an error.
    void unconsumed_event(const sc::event_base&) { throw std::runtime_error("Unconsumed event"); }
};

struct State_Active : sc::state<State_Active, GlueMachine, State_Idle> {
    // Built on sc::state with my_context because a simple_state may not reach outermost_context()
    // in its constructor. If either step throws, the destructor does not run for the half-built
    // object, and slave_exception_handler releases the broker instead.
    explicit State_Active(my_context ctx) : my_base(ctx)
    {
        writeDebugLog("Slave: State_Active - 1\n");
        const std::string& file = outermost_context().file;
        if (!RpcSlaveBroker::initBroker(file.c_str()))
            throw std::runtime_error("Error initializing broker");
        if (!connectToMaster())
            throw std::runtime_error("Error connecting to master");
        writeDebugLog("Slave: State_Active - 2\n");
    }

    // The wake must come before doneBroker(), since it goes through the channel that doneBroker()
    // releases. An exception leaving a destructor would call std::terminate, so a failure here
    // ends the process with the same status 15 as other channel errors.
    ~State_Active()
    {
        if (session().peerGone) {
            RpcSlaveBroker::doneBroker();
            return;
        }
        try {
            writeDebugLog("Slave: ~State_Active - 1\n");
            disconnectFromMaster();
            writeDebugLog("Slave: ~State_Active - 2\n");
            RpcSlaveBroker::doneBroker();
        } catch (...) {
            Nemro::RPC::writeError("Slave: error while closing the channel\n");
            endProcessNow(15);
        }
    }
};

// The one state that reacts to call events, so a second call cannot begin until Ev_Return has
// closed the first.
struct State_Idle : sc::simple_state<State_Idle, State_Active> {
    using reactions = mpl::list<sc::transition<Ev_About, State_About>,
                                sc::transition<Ev_Parameters, State_Parameters>,
                                sc::transition<Ev_Prepare, State_Prepare>,
                                sc::transition<Ev_Start, State_Start>,
                                sc::transition<Ev_Continue, State_Continue>,
                                sc::transition<Ev_Finish, State_Finish>,
                                sc::transition<Ev_AlienCall, State_AlienCall>>;
};

// The initial inner state is never entered by itself: every transition names its target.
struct State_Entrypoint : sc::simple_state<State_Entrypoint, State_Active, State_AlienCall> {};

// Calls after which the plug-in sends its next selector.
template <class Self>
struct ReturningCall : sc::simple_state<Self, State_Entrypoint> {
    using reactions = sc::transition<Ev_Return, State_Idle>;
};
struct State_Parameters : ReturningCall<State_Parameters> {};
struct State_Prepare : ReturningCall<State_Prepare> {};
struct State_Start : ReturningCall<State_Start> {};
struct State_Continue : ReturningCall<State_Continue> {};

// Calls that end the editor's run: their return terminates the whole machine, whose
// outermost state then closes the channel.
template <class Self>
struct FinalCall : sc::simple_state<Self, State_Entrypoint> {
    using reactions = sc::custom_reaction<Ev_Return>;
    // terminate() destroys the active states from the inside out, so ~State_Active has run when
    // process_event() returns, and the loop then sees machine_terminated().
    sc::result react(const Ev_Return&) { return this->terminate(); }
};
struct State_About : FinalCall<State_About> {};
struct State_Finish : FinalCall<State_Finish> {};
struct State_AlienCall : FinalCall<State_AlienCall> {};

// The session's machine, or null.
GlueMachine* machine()
{
    return static_cast<GlueMachine*>(session().machine.get());
}

template <class Event>
void handle(const char* line)
{
    writeDebugLog("%s", line);
    if (!machine())
        throw std::runtime_error("Unconsumed event");
    machine()->process_event(Event());
}

} // namespace

void setFilterEntryPoint(FilterEntryPoint entry)
{
    editorRole().filterEntry = entry;
}

FilterEntryPoint filterEntryPoint()
{
    const FilterEntryPoint entry = editorRole().filterEntry;
    return entry ? entry : &noFilterEntryPoint;
}

FilterEntryPoint activeEntryPoint()
{
    return session().activeEntry;
}

void slave_ENTRYPOINT2(std::int16_t, void*, std::intptr_t*, std::int16_t*)
{
    writeDebugLog("Error at this point: %s, %d", "../RPC/GlueEntryPoint2", 16);
    endProcessNow(15);
}

bool init_machine(const char* file)
{
    kill_machine();
    auto created = std::make_shared<GlueMachine>(file ? std::string(file) : std::string());
    session().machine = created;
    // Enters State_Active and its inner State_Idle, so the broker is open and the handshake done
    // when this returns; a failure in either arrives here as an exception.
    created->initiate();
    created->file.clear();
    return !created->terminated();
}

void kill_machine()
{
    if (!machine())
        return;
    // Taken out of the session before it is ended, so code that runs during the close finds no
    // machine and a nested kill_machine() returns at once. The local pointer keeps the object
    // alive until terminate() is done.
    std::shared_ptr<void> ending = std::move(session().machine);
    static_cast<GlueMachine*>(ending.get())->terminate();
}

bool machine_terminated()
{
    return !machine() || machine()->terminated();
}

void handleAbout() { handle<Ev_About>("Slave: Ev_About\n"); }
void handleParameters() { handle<Ev_Parameters>("Slave: Ev_Parameters\n"); }
void handlePrepare() { handle<Ev_Prepare>("Slave: Ev_Prepare\n"); }
void handleStart() { handle<Ev_Start>("Slave: Ev_Start\n"); }
void handleContinue() { handle<Ev_Continue>("Slave: Ev_Continue\n"); }
void handleFinish() { handle<Ev_Finish>("Slave: Ev_Finish\n"); }
void handleAlienCall() { handle<Ev_AlienCall>("Slave: Ev_AlienCall\n"); }
void handleReturn() { handle<Ev_Return>("Slave: Ev_Return\n"); }

bool connectToMaster()
{
    using namespace Nemro::RPC;
    writeDebugLog("connectToMaster()...\n");
    if (!RpcSlaveBroker::slave_wait(5000))
        return false;
    writeDebugLog("slave_wait() passed\n");
    const int code = RpcSlaveBroker::message_code();
    if (code != static_cast<int>(M2S_Init)) {
        writeDebugLog("message_code() == %d, expected %d [M2S_Init]\n", code, static_cast<int>(M2S_Init));
        return false;
    }
    writeDebugLog("received M2S_Init [%d], %d bytes\n", code,
                  static_cast<int>(RpcSlaveBroker::message_size()));
    Msg_Init init;
    RpcSlaveBroker::load_message(init);
    // Index 0 gives the installed filter or its fallback, so activeEntry is not null after it. An
    // index other than 0 and 1 is refused before S2M_Inited goes out, and State_Active turns the
    // false into an exception.
    switch (init.entry_point) {
    case 0:
        session().activeEntry = filterEntryPoint();
        break;
    case 1:
        session().activeEntry = &slave_ENTRYPOINT2;
        break;
    default:
        writeDebugLog("unknown entry point index %d\n", init.entry_point);
        return false;
    }
    writeDebugLog("selected EP # %d\n", init.entry_point);

    Msg_Inited inited;
    inited.pid = static_cast<std::int32_t>(::getpid());
    if (RpcSlaveBroker::send_message(S2M_Inited, inited)) {
        writeDebugLog("'S2M_Inited' message sent\n");
        writeDebugLog("connectToMaster() : OK\n");
        return true;
    }
    writeDebugLog("error sending S2M_Inited\n");
    return false;
}

void disconnectFromMaster()
{
    writeDebugLog("Glue: disconnectFromMaster()\n");
    RpcSlaveBroker::master_awake();
}

// Does nothing itself: the handleReturn() that follows in work_as_slave ends the machine, and
// ~State_Active then wakes the plug-in.
void glueAlienCall() {}

int work_as_slave(const char* file)
{
    using namespace Nemro::RPC;
    writeDebugLog("work_as_slave, parent pid = %d\n", static_cast<int>(host_id));
    // Each run starts from a clean session and leaves none behind.
    beginSession();
    try {
        if (!init_machine(file) || machine_terminated())
            throw std::runtime_error("Error initializing FSM");

        for (;;) {
            if (machine_terminated())
                break;
            // Checked before each message, so the loop stops serving once the host process has
            // ended. Leaving here keeps the machine running, which is how the code below the loop
            // recognises this case.
            if (!processIsRunningSlave(host_id))
                break;
            const int code = RpcSlaveBroker::message_code();
            writeDebugLog("message_code() = %d\n", code);
            switch (code) {
            // The break leaves just the switch; the next pass finds no machine and ends the loop.
            case M2S_Stop:
                kill_machine();
                break;
            case M2S_About:
                handleAbout();
                glueProcessAbout();
                handleReturn();
                break;
            case M2S_Parameters:
                handleParameters();
                glueProcessSelector(1);
                handleReturn();
                break;
            case M2S_Prepare:
                handlePrepare();
                glueProcessSelector(2);
                handleReturn();
                break;
            case M2S_Start:
                handleStart();
                glueProcessSelector(3);
                handleReturn();
                break;
            case M2S_Continue:
                handleContinue();
                glueProcessSelector(4);
                handleReturn();
                break;
            case M2S_Finish:
                handleFinish();
                glueProcessSelector(5);
                handleReturn();
                break;
            // Automation has no event of its own and borrows Ev_Start, so it counts as a returning
            // call and leaves the machine idle afterwards.
            case M2S_Automation:
                handleStart();
                glueProcessAutomation();
                handleReturn();
                break;
            case M2S_AlienCall:
                handleAlienCall();
                glueAlienCall();
                handleReturn();
                break;
            default: {
                // The fixed text has 24 characters and an int takes at most 11, so 64 holds the
                // result with its terminating null.
                char text[64];
                std::snprintf(text, sizeof text, "Unexpected message id = %d", code);
                throw std::runtime_error(text);
            }
            }
        }
    } catch (...) {
        // Does not return, so the lines after the catch run only when the loop was left normally.
        slave_exception_handler();
    }

    if (processIsRunningSlave(host_id)) {
        if (machine_terminated())
            writeDebugLog("work_as_slave: machine terminated\n");
    } else {
        writeDebugLog("work_as_slave: host is not running (dead?)\n");
        if (machine_terminated())
            writeDebugLog("work_as_slave: machine terminated\n");
    }
    // A machine still running here belongs to a host that went away.
    if (!machine_terminated()) {
        session().peerGone = true;
        kill_machine();
        session().peerGone = false;
    }
    beginSession();
    return 0;
}

void slave_exception_handler()
{
    using namespace Nemro::RPC;
    try {
        // Raises the exception in flight again so that it can be sorted by type. The function must
        // therefore be called from within a catch block; with no exception in flight this would
        // call std::terminate.
        throw;
    } catch (const std::exception& e) {
        int status = 0;
        // The result comes from malloc, or is null when the name cannot be demangled; the raw name
        // is printed then, and free() accepts the null.
        char* demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
        showErrorToUser("std::exception %s: %s\n", demangled ? demangled : typeid(e).name(),
                        e.what());
        std::free(demangled);
    } catch (const char* text) {
        showErrorToUser("exception: %s", text ? text : "");
    } catch (...) {
        showErrorToUser("Unknown Exception raised");
    }
    writeDebugLog("[HostEmu] slave_exception_handler\n");
    writeDebugLog("Glue: disconnectFromMaster()\n");
    try {
        // Wakes a plug-in that may still be waiting for an answer, before doneBroker() releases
        // the channel. A failed wake is ignored because the process ends in any case.
        RpcSlaveBroker::master_awake();
    } catch (...) {
        // the semaphore may be gone already
    }
    RpcSlaveBroker::doneBroker();
    endProcessNow(15);
}

} // namespace Nemro::Glue
