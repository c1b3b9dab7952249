#pragma once

#include <cstddef>
#include <cstdint>

namespace Nemro::RPC {

// The 40-byte header at the start of the shared RPC file, ten 32-bit words in the native byte
// order. The payload of the message named by msg_id_ follows at offset 40, data_size_ bytes
// long. Both processes use this one definition.
struct RpcMsgPad {
    static constexpr std::uint32_t MaxDataSize = 0x400000;          // largest payload / block
    static constexpr std::uint32_t MaxDataStreamSize = 0x40000000;  // largest data stream
    static constexpr std::uint32_t RpcDataVersion = 4;
    static constexpr std::uint32_t ByteOrderMark = 1234;
    // The plug-in's mapping: the pad and one data area.
    static constexpr std::uint32_t MappingSize = 40 + MaxDataSize;

    std::int32_t master_semaphore_;
    std::int32_t slave_semaphore_;
    std::uint32_t version_;
    std::uint32_t max_data_size_;
    std::int32_t master_pid_;
    std::uint32_t bo_mark_;
    std::uint32_t msg_id_;
    std::uint32_t data_size_;
    std::uint32_t msg_block_;
    std::int32_t master_error_;

    std::uint32_t get_msg_id() const;
    std::uint32_t get_data_size() const;
    std::uint32_t get_msg_block() const;
    std::uint32_t get_max_data_size() const;
    std::int32_t get_master_pid() const;

    // Atomic exchanges (full barriers); apart from init these words are written only here.
    void set_msg_id(std::uint32_t code);
    void set_data_size(std::uint32_t n);
    void set_msg_block(std::uint32_t n);

    bool master_error() const;
    void set_master_error();

    // True when the two processes disagree on byte order.
    bool stream_swap_needed() const;
    // Throws "Incompatible RpcDataVersion %d [expected:%d]" unless version_ is 4.
    void check_version() const;
    // Plug-in only, on the fresh zero-filled file.
    void init(std::int32_t master_pid);
    // Plug-in only: gives the editor the ids of both semaphore sets, the plug-in's last (the
    // word the editor waits for) after the editor's, so that an editor that sees the first sees
    // both.
    void publish_semaphores(std::int32_t master, std::int32_t slave);
    // Editor side: true once publish_semaphores has run (the plug-in's id is no longer 0).
    bool semaphores_published() const;
    // Until the sets are published (and the first message is written), the first words of the
    // payload hold the keys under which the plug-in makes them (RpcSemaphore's keyed create
    // form): two for the plug-in's set, two for the editor's. An editor whose host is gone
    // before it published the ids removes the sets made under them.
    static constexpr int SemaphoreKeyWords = 4;
    std::uint32_t* semaphore_keys() { return reinterpret_cast<std::uint32_t*>(payload()); }
    const std::uint32_t* semaphore_keys() const { return reinterpret_cast<const std::uint32_t*>(payload()); }

    // The payload area that follows the pad.
    unsigned char* payload() { return reinterpret_cast<unsigned char*>(this + 1); }
    const unsigned char* payload() const { return reinterpret_cast<const unsigned char*>(this + 1); }
};
static_assert(sizeof(RpcMsgPad) == 40);

std::uint32_t swapped32(std::uint32_t value);

// Copies n payload bytes. A streaming copy writes around the caches (non-temporal stores): for
// blocks of long data streams, whose bytes are not read again by the writer.
void copyPayload(unsigned char* dst, const unsigned char* src, std::size_t n, bool streaming);

// Watches the pad for at most `microseconds` until its code is one the other side sends (a
// plug-in code when `master` is false, an editor code when true); true when it came. A
// semaphore wait that follows finds the post made at once instead of sleeping; the peer's
// post is still taken there, so the hand-shake stays the same. Gives false at once where this
// process may use only one processor (the peer would need it).
bool spinForAnswer(const RpcMsgPad& pad, bool master, int microseconds);
// How long both brokers watch for the answer before they sleep on their semaphore: longer than
// the peer takes for one block of a data stream. Default DefaultAnswerSpinUs; 0 sleeps at once.
constexpr int DefaultAnswerSpinUs = 300;
int answerSpinMicroseconds();
// A negative value goes back to the default. For a process (and the children it forks).
void setAnswerSpinMicroseconds(int microseconds);

// Puts a message into the pad: its code, payload and payload size. A payload is checked first by
// protocol assertions reported against `source` (function "send_message"); `sender` names the
// broker in the debug log. A buffer that is the pad's payload itself is already in place.
void write_message(RpcMsgPad& pad, const char* sender, const char* source, std::uint32_t code,
                   const void* buffer, std::uint64_t length);

} // namespace Nemro::RPC
