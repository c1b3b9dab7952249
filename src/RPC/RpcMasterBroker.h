#pragma once

#include "RPC/RpcMessages.h"
#include "RPC/RpcMsgPad.h"

#include <cstdint>
#include <string>

namespace Nemro::RPC {

// The plug-in's end of the channel: creates the shared file and both semaphores, connects to
// the launched editor, sends the plug-in's messages and returns with the editor's answer in
// the pad, moves data streams (also row by row), and tears the channel down. All members are
// static; every operation except stop_master runs on the worker thread of the host call.
//
// Nothing the editor does can end the host process here: a broken protocol is reported as
// Nemro::RPC::AssertionError and other failures as std::runtime_error; the caller turns both
// into its fatal error. An editor that is gone gives false. The plug-in's channel is a sealed
// memory file (initBroker()), so an editor that truncates or grows it gets an error from the
// system and the host's mapping stays whole; with a named file (initBroker(path), used where
// memory files are missing) a truncation by the editor would fault the host.
class RpcMasterBroker {
public:
    // Tells the broker whether the launched editor still runs (the plug-in's child watch). A
    // wait for the editor's answer looks at it every 100 ms, so a dead editor never blocks the
    // worker. Without a probe the editor is taken to be running.
    using ChildRunningProbe = bool (*)();
    static void setChildRunningProbe(ChildRunningProbe probe);

    // Creates the file at path (its folder must be private to the user), initialises the pad
    // with this process's id, creates both semaphores and publishes their ids. On failure
    // everything made so far is removed again and the error is thrown. True at once when the
    // channel already exists.
    //
    // With Semaphores::Later the sets are made only by createSemaphores(), which the plug-in
    // calls once its editor runs: semaphore sets outlive the process that made them, and a
    // host killed between making them and starting the editor would leave them for good. An
    // editor waits for the ids (RpcSlaveBroker::initBroker) and, when its host is gone by then,
    // has nothing to remove.
    enum class Semaphores { Now, Later };
    static bool initBroker(const std::string& path, Semaphores when = Semaphores::Now);
    // The same with a sealed memory file instead of a named one (MappedFile::Memory): the
    // editor can then neither shrink the file under the plug-in's mapping nor leave a file
    // behind. Throws "master open failed" where the system has no memory files.
    static bool initBroker(Semaphores when = Semaphores::Now);
    // Makes both semaphore sets of a channel opened with Semaphores::Later and publishes their
    // ids; nothing when they exist. Throws when there is no channel or a set cannot be made
    // (then none is left).
    static void createSemaphores();
    // What the editor is given as the channel's path, and the descriptor it must inherit for
    // that path to open (-1 for a named file); empty and -1 without a channel.
    static std::string editorPath();
    static int inheritedDescriptor();
    // Removes both semaphores and unmaps and deletes the file.
    static void doneBroker() noexcept;

    // M2S_Init with the entry-point index, answered by S2M_Inited. An editor that does not
    // answer within timeout_ms (negative: connectTimeoutMs()) is given up: false. Once
    // connected, the editor may take as long as it needs for every answer.
    static bool connectToChild(std::int32_t entry_point = 0, int timeout_ms = -1);
    // The wait for the first answer: $QUORVANE_CONNECT_TIMEOUT seconds when set (1..3600),
    // otherwise DefaultConnectTimeoutMs, generous for slow machines that start slowly.
    static constexpr int DefaultConnectTimeoutMs = 60000;
    static int connectTimeoutMs();
    // Writes M2S_Stop and wakes the editor, without waiting.
    static void disconnectFromChild() noexcept;

    // Sends one message (code 2..129, payload of at most RpcMsgPad::MaxDataSize bytes) and
    // waits for the editor's answer; false when the editor is not running.
    static bool send_message(std::uint32_t code, const void* buffer, std::uint64_t length);
    static bool send_message(std::uint32_t code, const SimpleMsgBase& message);
    // send_message that gives up after timeout_ms without an answer (false, logged).
    static bool send_message_within(std::uint32_t code, const void* buffer, std::uint64_t length,
                                    int timeout_ms);

    static int message_code();
    static std::uint32_t message_size();
    static void load_message(SimpleMsgBase& message);

    // Data streams of up to RpcMsgPad::MaxDataStreamSize bytes.
    static bool receive_data_block(void* buffer, std::uint64_t size);
    static bool send_data_block(const void* data, std::uint64_t size);
    // Row forms: rows of row_size bytes that lie row_bytes apart in memory. A send copies
    // straight from the rows into the data area. A receive into rows with gaps between them
    // writes the rows only once the whole stream has arrived (a stream that breaks off leaves
    // them untouched); rows without gaps are received as one contiguous stream.
    static bool receive_data_block(void* buffer, std::uint32_t row_size, std::uint32_t rows,
                                   std::int64_t row_bytes);
    static bool send_data_block(const void* data, std::uint32_t row_size, std::uint32_t rows,
                                std::int64_t row_bytes);

    // Marks the pad as failed (master_error_ = -1).
    static void notify_master_error() noexcept;
    // Host thread: wakes the worker with S2M_ChildGone. A send of the worker that then wakes
    // without an answer in the pad (this wake taken by a later send) fails as interrupted
    // instead of reporting a synchronization error.
    static void stop_master() noexcept;

    // The pad, or null when there is no channel.
    static RpcMsgPad* pad();
};

} // namespace Nemro::RPC
