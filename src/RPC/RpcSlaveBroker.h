#pragma once

#include "RPC/RpcMessages.h"
#include "RPC/RpcMsgPad.h"

#include <cstdint>

namespace Nemro::RPC {

// The editor's end of the channel: opens the shared file and the two semaphores the plug-in
// made, sends the editor's messages and returns with the plug-in's answer in the pad, and
// moves data streams. All members are static and used from the editor's main thread only.
//
// Failures are exceptions: std::runtime_error with the channel's fixed texts, and
// Nemro::RPC::AssertionError (a runtime_error) for a broken protocol. The one exception to
// this is a host process that has gone away during a send: the user is told
// "Slave: host is not running anymore" and the process ends with status 1.
class RpcSlaveBroker {
public:
    // Maps the file, opens the semaphores by the ids in the pad, sets Nemro::Glue::host_id
    // (when still 0) and checks the layout version. True at once when already open.
    static bool initBroker(const char* name);
    // Closes the semaphores (they stay: they belong to the plug-in) and unmaps the file. When
    // the plug-in's host process is gone, nobody else can remove them: the semaphore sets and
    // a named shared file are then removed here (as also when a wait or send finds the host
    // gone). After M2S_Stop it waits (a little while at most) until the plug-in has removed
    // its sets, and removes them itself when the host is gone first.
    static void doneBroker() noexcept;

    // Sends one message (code 257..319, payload of at most RpcMsgPad::MaxDataSize bytes) and
    // waits until the plug-in answers; the answer is then in the pad.
    static bool send_message(std::uint32_t code, const void* buffer, std::uint64_t length);
    static bool send_message(std::uint32_t code, const SimpleMsgBase& message);

    static int message_code();
    static std::uint32_t message_size();
    static int max_block_size();
    // Loads the fixed message in the pad into message (SimpleMsgBase::load rules).
    static void load_message(SimpleMsgBase& message);

    // A plug-in data stream of size bytes whose first block is in the pad.
    static bool receive_data_block(void* buffer, std::uint64_t size);
    // Sends a data stream to the plug-in; the last block's answer is then in the pad.
    static bool send_data_block(const void* data, std::uint64_t size);

    // Waits until slaveSemaphore is posted. False when the channel is not open, or when the
    // plug-in's host process has gone away while waiting (checked every milliseconds).
    static bool slave_wait(int milliseconds);
    // Posts masterSemaphore when open.
    static void master_awake();
    static bool pixel_data_swap_needed();

    // The pad, or null when not open; its payload() holds the plug-in's last message.
    static RpcMsgPad* pad();
};

} // namespace Nemro::RPC
