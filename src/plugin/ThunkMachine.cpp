#include "plugin/Thunk.h"
#include "plugin/ThunkSession.h"

#include "RPC/MappedFile.h"
#include "RPC/RpcLog.h"
#include "RPC/RpcMasterBroker.h"
#include "RPC/RpcMessages.h"
#include "RPC/RpcProcess.h"
#include "platform/Folders.h"

#include <boost/mpl/list.hpp>
#include <boost/statechart/custom_reaction.hpp>
#include <boost/statechart/deep_history.hpp>
#include <boost/statechart/event.hpp>
#include <boost/statechart/simple_state.hpp>
#include <boost/statechart/state_machine.hpp>
#include <boost/statechart/transition.hpp>

#include <memory>
#include <stdexcept>

namespace Nemro::Thunk {

namespace sc = boost::statechart;
namespace mpl = boost::mpl;
using Nemro::RPC::RpcMasterBroker;
using Nemro::RPC::writeDebugLog;
using Nemro::RPC::writeError;

struct Ev_About : sc::event<Ev_About> {};
struct Ev_Parameters : sc::event<Ev_Parameters> {};
struct Ev_Prepare : sc::event<Ev_Prepare> {};
struct Ev_Start : sc::event<Ev_Start> {};
struct Ev_Finish : sc::event<Ev_Finish> {};
struct Ev_Return : sc::event<Ev_Return> {};

struct State_Active;
struct State_Idle;
struct State_Entrypoint;
struct State_About;
struct State_Parameters;
struct State_Prepare;
struct State_Start;
struct State_Finish;

class ThunkMachine : public sc::state_machine<ThunkMachine, State_Active> {
public:
    ~ThunkMachine() override
    {
        // Leaving the states runs their exit actions, which never throw.
        terminate();
    }
};

namespace {

// Entry and exit lines of a state; an exit action never throws.
void logState(const char* name, const char* what) noexcept
{
    try {
        writeDebugLog("Master: %s : %s\n", name, what);
    } catch (...) {
    }
}

} // namespace

// The channel of one editor run: a sealed memory file, so that nothing the editor does to the
// file can fault the host's mapping; a named file in the private runtime folder only where
// the system has no memory files. Left-over named files of hosts that are gone are removed
// first. The semaphore sets come once the editor runs (RpcMasterBroker::createSemaphores):
// sets outlive their maker, and only an editor removes those of a host that was killed.
bool initChannel()
{
    const std::string folder = Nemro::Platform::privateRuntimeFolder();
    if (!folder.empty())
        Nemro::RPC::MappedFile::removeLeftovers(folder, "nemro-");
    using Semaphores = RpcMasterBroker::Semaphores;
    try {
        return RpcMasterBroker::initBroker(Semaphores::Later);
    } catch (const std::exception& e) {
        writeError("Master: no memory file for the channel (%s), using a named file\n", e.what());
    }
    return RpcMasterBroker::initBroker(sharedName(), Semaphores::Later);
}

// Ends an editor run: tells the editor to stop, removes the channel, then ends the editor if
// it still runs. The channel goes before the wait for the editor: an editor that was told to
// stop no longer removes the channel itself, so a host killed while it waits would otherwise
// leave the semaphore sets behind for good. Never throws.
void endEditorRun() noexcept
{
    RpcMasterBroker::disconnectFromChild();
    RpcMasterBroker::doneBroker();
    doneChild();
}

// The run of one editor: the channel, the editor process and the connection between them.
struct State_Active : sc::simple_state<State_Active, ThunkMachine, State_Idle> {
    typedef sc::custom_reaction<sc::event_base> reactions;

    State_Active()
    {
        writeDebugLog("Master: State_Active : enter\n");
        try {
            if (!initChannel())
                throw std::runtime_error("Error initializing broker");
            RpcMasterBroker::setChildRunningProbe(&isChildRunning);
            if (!initChild())
                throw std::runtime_error("Error launching child process: " + childName());
            RpcMasterBroker::createSemaphores();
            // An editor that started but ends before it answers, or does not answer the first
            // message in time, did not connect.
            if (!RpcMasterBroker::connectToChild(session().entrypointIndex))
                throw std::runtime_error("Error connecting to child");
        } catch (...) {
            // A start-up that fails leaves nothing behind: no editor, no file, no semaphores.
            endEditorRun();
            throw;
        }
        writeDebugLog("Master: State_Active : exit\n");
    }

    ~State_Active()
    {
        try {
            writeDebugLog("Master: ~State_Active...\n");
        } catch (...) {
        }
        endEditorRun();
        logState("~State_Active", "exit");
    }

    sc::result react(const sc::event_base&)
    {
        throw std::runtime_error("Master: Unconsumed event");
    }
};

struct State_Idle : sc::simple_state<State_Idle, State_Active> {
    typedef mpl::list<sc::transition<Ev_About, State_About>,
                      sc::transition<Ev_Parameters, State_Parameters>,
                      sc::transition<Ev_Prepare, State_Prepare>,
                      sc::transition<Ev_Start, State_Start>,
                      sc::transition<Ev_Finish, State_Finish>>
        reactions;
    State_Idle() { logState("State_Idle", "enter"); }
    ~State_Idle() { logState("State_Idle", "exit"); }
};

struct State_Entrypoint
    : sc::simple_state<State_Entrypoint, State_Active, State_Start, sc::has_deep_history> {
    State_Entrypoint() { logState("State_Entrypoint", "enter"); }
    ~State_Entrypoint() { logState("State_Entrypoint", "exit"); }
};

// About and the Finish after Start end the run: their return terminates the machine.
struct State_About : sc::simple_state<State_About, State_Entrypoint> {
    typedef sc::custom_reaction<Ev_Return> reactions;
    State_About() { logState("State_About", "enter"); }
    ~State_About()
    {
        logState("State_About", "exit");
        // Takes the About answer when the editor gave one; after a failure there is none and
        // the call keeps its result. Nothing here may throw.
        try {
            if (RpcMasterBroker::pad() &&
                RpcMasterBroker::message_code() == static_cast<int>(Nemro::RPC::S2M_Return) &&
                RpcMasterBroker::message_size() == 24) {
                Nemro::RPC::Msg_AboutReturn answer;
                RpcMasterBroker::load_message(answer);
                session().hostData = answer.data;
                session().hostResult = answer.result;
            } else {
                writeError("Selector:return error\n");
            }
        } catch (const std::exception& e) {
            writeError("State_About : %s\n", e.what());
        } catch (...) {
        }
    }
    sc::result react(const Ev_Return&) { return terminate(); }
};

struct State_Parameters : sc::simple_state<State_Parameters, State_Entrypoint> {
    typedef sc::transition<Ev_Return, State_Idle> reactions;
    State_Parameters() { logState("State_Parameters", "enter"); }
    ~State_Parameters() { logState("State_Parameters", "exit"); }
};

struct State_Prepare : sc::simple_state<State_Prepare, State_Entrypoint> {
    typedef sc::transition<Ev_Return, State_Idle> reactions;
    State_Prepare() { logState("State_Prepare", "enter"); }
    ~State_Prepare() { logState("State_Prepare", "exit"); }
};

struct State_Start : sc::simple_state<State_Start, State_Entrypoint> {
    typedef sc::transition<Ev_Return, State_Idle> reactions;
    State_Start() { logState("State_Start", "enter"); }
    ~State_Start() { logState("State_Start", "exit"); }
};

struct State_Finish : sc::simple_state<State_Finish, State_Entrypoint> {
    typedef sc::custom_reaction<Ev_Return> reactions;
    State_Finish() { logState("State_Finish", "enter"); }
    ~State_Finish() { logState("State_Finish", "exit"); }
    sc::result react(const Ev_Return&) { return terminate(); }
};

namespace {

std::unique_ptr<ThunkMachine>& machine()
{
    return session().machine;
}

void destroyMachine() noexcept
{
    writeDebugLog("killing Thunk machine\n");
    machine().reset();
}

template <class Event>
void feed()
{
    ThunkMachine& m = initThunkMachine();
    m.process_event(Event());
    if (m.terminated())
        destroyMachine();
}

} // namespace

ThunkMachine& initThunkMachine()
{
    std::unique_ptr<ThunkMachine>& m = machine();
    if (!m) {
        m = std::make_unique<ThunkMachine>();
        writeDebugLog("Thunk machine initialization ...\n");
        try {
            m->initiate();
        } catch (...) {
            m.reset();
            throw;
        }
        writeDebugLog("Thunk machine initialized\n");
    }
    return *m;
}

void handleAbout()
{
    feed<Ev_About>();
}
void handleParameters()
{
    feed<Ev_Parameters>();
}
void handlePrepare()
{
    feed<Ev_Prepare>();
}
void handleStart()
{
    feed<Ev_Start>();
}
void handleFinish()
{
    feed<Ev_Finish>();
}
void handleReturn()
{
    feed<Ev_Return>();
}

bool isMachineTerminated()
{
    return !machine() || machine()->terminated();
}

void killThunkMachine() noexcept
{
    session().fatalError = true;
    RpcMasterBroker::notify_master_error();
    try {
        if (machine())
            machine()->terminate();
    } catch (...) {
    }
    destroyMachine();
    // Whatever state the run was left in, nothing of it stays behind.
    endEditorRun();
}

// ------------------------------------------------------------------ the session

namespace {

// The one session of the process. Made on first use. The RPC layer's state (channel, logs) is
// made before the slot, so that it is destroyed after it: the session's destruction at the end
// of the process still closes the channel and logs.
std::unique_ptr<PluginSession>& sessionSlot()
{
    static Nemro::RPC::RpcProcess& rpc = Nemro::RPC::RpcProcess::instance();
    (void)rpc;
    static std::unique_ptr<PluginSession> slot;
    return slot;
}

} // namespace

PluginSession::PluginSession() = default;

PluginSession::~PluginSession()
{
    // A run still going when the session ends is torn down: editor stopped, channel removed.
    try {
        if (machine) {
            machine->terminate();
            machine.reset();
        }
    } catch (...) {
    }
    endEditorRun();
}

PluginSession& session()
{
    std::unique_ptr<PluginSession>& slot = sessionSlot();
    if (!slot)
        slot = std::make_unique<PluginSession>();
    return *slot;
}

void restartSession() noexcept
{
    sessionSlot().reset();
    Nemro::RPC::RpcProcess::restart();
}

} // namespace Nemro::Thunk
