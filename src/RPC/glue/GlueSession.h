#pragma once

// Everything the editor side of the plug-in channel keeps between calls, in one object per
// process role.
//
// `EditorRole` is the editor's role: the settings the program installs once (its filter entry
// point and the handler that shows "RPC Error" texts) and the current `EditorSession`. There is
// one role per process (`editorRole()`), created on first use and destroyed at process exit.
//
// An `EditorSession` is one run of the plug-in as the editor serves it: the glue state machine,
// the entry point chosen by M2S_Init, the emulated filter record with its procedure tables, the
// data and result words, the held pixel blocks of advanceState, the handles the filter has
// locked, the parameter trees, the record of the running filter call and the host's profile
// bytes. `work_as_slave` starts a fresh session when it begins and drops it when it returns, so a
// second run in one process (tests, or a future editor serving several runs) starts clean;
// `beginSession()` does the same for callers that drive the glue without the message loop.
// Pointers into a session (the emulated record, its procedure tables, held pixel data) are valid
// until the session ends. Everything here runs on the editor's main thread; the two settings may
// be installed from any thread.

#include "RPC/glue/GlueDescriptors.h"
#include "RPC/glue/GlueMachine.h"
#include "RPC/glue/GlueRecord.h"
#include "RPC/glue/HostExchange.h"
#include "platform/PluginInterface.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Nemro::Glue {

// A host handle the filter has locked: the editor's copy of its bytes and the lock count.
struct LockedHandle {
    PI::Handle token;
    std::unique_ptr<unsigned char[]> copy;
    std::int32_t size;
    std::int32_t lockCount;
};

// One held pixel block of advanceState and when it was last used.
struct HeldBlock {
    RectHolder holder;
    std::uint64_t lastUse = 0;
};

// The mask block and the held input and output blocks (at most one of each kind per plane).
struct HeldBlocks {
    RectHolder mask;
    std::vector<std::unique_ptr<HeldBlock>> in;
    std::vector<std::unique_ptr<HeldBlock>> out;
    std::uint64_t clock = 0;
};

struct EditorSession {
    EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // The state machine (its type is private to the machine's file) and the chosen entry point.
    std::shared_ptr<void> machine;
    FilterEntryPoint activeEntry = nullptr;
    // Set while a machine is ended because its host went away.
    bool peerGone = false;

    // The emulated record, its descriptor parameters and platform data, and the procedure tables.
    PI::FilterRecord record{};
    PI::PIDescriptorParameters descriptorParameters{};
    unsigned char platformData[8] = {};
    FilterRecordBlock procs;
    // The data and result words of the running selector, and the host descriptor token.
    std::int64_t filterData = 0;
    std::int16_t filterResult = 0;
    std::uint64_t descriptor_parameters_handle = 0;
    HeldBlocks blocks;

    // Handles the filter has locked, newest first.
    std::list<LockedHandle> lockedHandles;

    // The parameter tree read from the host, its read position, the tree the filter writes and
    // the current text of the text reader.
    std::unique_ptr<ParameterTree> r_parameters;
    std::unique_ptr<ParameterTree::const_iterator> r_parameters_iterator;
    std::unique_ptr<ParameterTree> w_parameters;
    std::unique_ptr<std::string> cur_text;

    // The record of the running filter call, as the host-exchange functions see it.
    PI::FilterRecord* hostRecord = nullptr;
    // The host's profile bytes, read once per session, and the document profile made from them.
    bool profileComputed = false;
    bool profileDataRead = false;
    std::vector<unsigned char> profileData;
    Nemro::DataStorage::ProfilePtr documentProfile;
};

class EditorRole {
public:
    EditorRole();
    EditorRole(const EditorRole&) = delete;
    EditorRole& operator=(const EditorRole&) = delete;

    // The current session, started on first use.
    EditorSession& session();
    // Drops the current session (after its machine has ended) and starts a clean one.
    void beginSession();

    // The program's own filter entry point (M2S_Init index 0); never null.
    std::atomic<FilterEntryPoint> filterEntry;
    // Shows "RPC Error" texts; null sends them to standard error.
    std::atomic<Nemro::Host::SystemMessageHandler> messageHandler{nullptr};
    // Makes the document profile from the host's profile bytes; null gives no profile.
    std::atomic<Nemro::Host::DocumentProfileResolver> profileResolver{nullptr};

private:
    std::unique_ptr<EditorSession> session_;
};

// The process's editor role.
EditorRole& editorRole();
// The current session of the process's editor role.
inline EditorSession& session()
{
    return editorRole().session();
}
// Starts a clean session (see EditorRole::beginSession).
inline void beginSession()
{
    editorRole().beginSession();
}

} // namespace Nemro::Glue
