#pragma once

// The RPC layer's whole mutable state in one object per process.

#include "RPC/RpcMsgPad.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace Nemro::RPC {

class CopyPool;
class MappedFile;
class RpcSemaphore;

// Everything the channel code and its logs change, for whichever role the process plays: the
// plug-in's end of the channel (master), the editor's end (slave; a process uses one of the
// two, tests both), the two log paths and the version-text provider.
//
// Lifetime: made on first use and destroyed at the end of the process, after everything
// that uses it (the plug-in's session makes it first, see plugin/ThunkSession.h). restart()
// closes both ends of the channel (the plug-in's end removes its semaphore sets and file)
// and forgets the log paths and the provider, so that a second session in the same process
// starts clean. The fixed identity record Nemro::Thunk::appSym and the debug switch (read
// once from the environment) are not session state and stay.
class RpcProcess {
public:
    using ChildRunningProbe = bool (*)();
    using VersionInfoProvider = std::string (*)();

    struct Logs {
        std::mutex mutex;
        std::string thunk;
        std::string app;
        bool thunkSet = false;
        bool appSet = false;
    };

    struct Master {
        // Guards creation and removal against stop_master on the host's thread.
        std::mutex mutex;
        std::unique_ptr<MappedFile> file;
        std::unique_ptr<RpcSemaphore> masterSemaphore;
        std::unique_ptr<RpcSemaphore> slaveSemaphore;
        RpcMsgPad* pad = nullptr;
        std::atomic<ChildRunningProbe> probe{nullptr};
        // Set by stop_master: the editor is gone (or ending) and its run is being stopped.
        // Cleared when the channel is made or removed.
        std::atomic<bool> stopped{false};
    };

    struct Slave {
        std::string path;
        std::unique_ptr<MappedFile> file;
        std::unique_ptr<RpcSemaphore> masterSemaphore;
        std::unique_ptr<RpcSemaphore> slaveSemaphore;
        RpcMsgPad* pad = nullptr;
    };

    // The block copy threads (RpcCopy.h), made on the first large copy; not session state, so
    // restart() keeps them. A pool inherited through a fork is let go of, never destroyed.
    struct Copy {
        std::mutex mutex;
        std::unique_ptr<CopyPool> pool;
        int pid = 0;
    };

    // The stage of the overlapped stream copies (RpcStream.h): one block, made and touched on
    // the first stream that uses it and kept; a stream holds the lock while it uses it (a
    // stream that finds it taken copies the earlier way).
    struct Stage {
        std::mutex mutex;
        std::unique_ptr<unsigned char[]> block;
    };

    RpcProcess();
    ~RpcProcess();
    RpcProcess(const RpcProcess&) = delete;
    RpcProcess& operator=(const RpcProcess&) = delete;

    static RpcProcess& instance();
    // Closes both ends of the channel and forgets the log paths and the provider. Never
    // throws; not while a call uses the channel.
    static void restart() noexcept;

    Logs logs;
    Master master;
    Slave slave;
    Copy copy;
    Stage stage;
    std::atomic<VersionInfoProvider> versionProvider{nullptr};
};

} // namespace Nemro::RPC
