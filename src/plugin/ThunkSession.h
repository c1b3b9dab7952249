#pragma once

// The plug-in's whole mutable state in one object.

#include "plugin/Thunk.h"

#include "platform/ChildProcess.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Nemro::Thunk {

class ThunkMachine;

// An acquired host suite and how often the editor acquired it.
struct SuiteEntry {
    const void* suite = nullptr;
    std::int32_t count = 0;
};

// Everything the plug-in changes while it serves its host, owned by one object per process.
//
// Lifetime: the session is made on first use (the host's first call) and lives until the
// library is unloaded or the process ends; its destruction ends a running editor and removes
// the channel. restartSession() replaces it by a fresh one, so a second session in the same
// process starts as the first did: no editor, no channel, no fatal error, no channel mode,
// no log names, empty token and suite tables. The channel itself (shared file, semaphores)
// belongs to the RPC layer's own state (RPC/RpcProcess.h), which outlives the session.
//
// Threads: the host's thread and the worker of the running call touch the session one at a
// time (see ThunkEntry.cpp); only fatalError and the child's process id are read across them.
class PluginSession {
public:
    PluginSession();
    ~PluginSession();
    PluginSession(const PluginSession&) = delete;
    PluginSession& operator=(const PluginSession&) = delete;

    // The running host call.
    FilterRecord* hostFilterRecord = nullptr; // the host's record of the running call
    std::int64_t hostData = 0;                // the call's data word, copied in and back
    std::int16_t hostResult = 0;              // the call's result word, copied in and back
    std::int32_t entrypointIndex = 0;         // sent in M2S_Init
    std::int32_t channelMode = 0;             // 0 undecided, 1 advanceState, 2 channel ports
    std::atomic<bool> fatalError{false};      // raised once, never cleared within a session

    // The editor run.
    Nemro::Platform::ChildProcess child;
    std::unique_ptr<ThunkMachine> machine;

    // Logs and image dumps.
    std::string thunkLog;
    std::string appLog;
    bool logsChosen = false;
    unsigned long dumpStamp = 0;

    // The request server's tables and the editor's error string the host record points to.
    TokenTable handles;
    TokenTable descriptors;
    TokenTable references;
    TokenTable zstrings;
    std::map<std::pair<std::string, std::uint32_t>, SuiteEntry> suites;
    unsigned char errorString[256] = {};
};

// The current session (made on first use).
PluginSession& session();
// Ends the current session (editor stopped, channel removed, logs closed) and starts a fresh
// one. Only between host calls. Never throws.
void restartSession() noexcept;

} // namespace Nemro::Thunk
