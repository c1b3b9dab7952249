#pragma once

// Data streams over the channel: a run of blocks of at most RpcMsgPad::MaxDataSize bytes with
// the receiver's clear-to-send between them. Shared by both brokers; each side describes its
// codes, texts and send operation in a StreamSide.

#include <cstddef>
#include <cstdint>

namespace Nemro::RPC {

struct RpcMsgPad;

namespace Detail {

// How a stream's side sends one message: run (may be null) is work done while the peer
// handles the message, started once the message is posted and before the side watches for
// the answer (done is set when it ran); with sleep set the side waits on its semaphore at
// once instead of watching the pad first.
struct WhileWaiting {
    void (*run)(void* context);
    void* context;
    bool done;
    bool sleep;
};

struct StreamSide {
    bool master;                   // plug-in side
    const char* source;            // source name in assertion lines
    const char* tooLarge;          // text of the oversize stream error
    std::uint32_t streamCode;      // data-stream code this side sends
    std::uint32_t ctsCode;         // clear-to-send this side sends while receiving
    std::uint32_t peerStreamCode;  // data-stream code expected while receiving
    std::uint32_t peerCtsCode;     // clear-to-send expected while sending
    const char* ctsCondition;      // assertion text: clear-to-send between blocks
    const char* codeCondition;     // assertion text: block code
    const char* blockCondition;    // assertion text: block number
    RpcMsgPad* pad;
    // Sends a message and waits for the answer; work (may be null) runs in between.
    bool (*send)(std::uint32_t code, const void* buffer, std::uint64_t length, WhileWaiting* work);
};

// Where the bytes of a stream are on this side: rows of rowSize bytes, rowBytes apart
// (rowBytes >= rowSize; rowBytes == rowSize is one contiguous run). The blocks are copied
// between the rows and the data area directly, on copyThreads() threads (RpcCopy.h).
struct StreamRows {
    unsigned char* base;
    std::uint64_t rowSize;
    std::uint64_t rowBytes;
};

bool sendStream(const StreamSide& side, const void* data, std::uint64_t size);
bool receiveStream(const StreamSide& side, void* buffer, std::uint64_t size);
// The same for size bytes in rows; the caller has checked that the rows hold them.
bool sendStream(const StreamSide& side, const StreamRows& rows, std::uint64_t size);
bool receiveStream(const StreamSide& side, const StreamRows& rows, std::uint64_t size);

// Streams of more than one block overlap the copies of the two sides: the sender copies the
// next block into a block of its own (the stage) while the receiver drains the data area, and
// the receiver moves a block from the area into its stage, answers, and then writes the stage
// out while the sender fills the area again. The messages and their order stay the same. Off
// (RpcPathOptions::overlappedCopies), every block goes straight between the caller's bytes and the area (the earlier form).
//
// Overlapping, watching for the answer and the copy threads only pay while every thread of
// the channel has a processor; where they wait for one, they take processor time from the
// copies. So the overlapped form watches, every few blocks, how long the streaming thread
// stood ready without a processor (its run-queue wait, /proc/thread-self/schedstat): above a
// quarter of the time the machine counts as busy, and the next blocks go as in the first form
// of the channel, one thread a side that sleeps at once, before the overlapped form looks
// again (a span of 16 blocks, doubled up to 256 while the machine stays busy). The judgement
// is the process's, kept from one stream to the next.
bool overlappedCopies();

// Reads the run-queue wait (nanoseconds) out of a schedstat text, "<run> <wait> <slices>";
// false when the text does not start with two decimal numbers that fit in 64 bits.
bool parseRunQueueWait(const char* text, std::size_t length, std::uint64_t* wait);

// Copies length bytes between the area and the stream bytes from `position` on, on the
// calling thread (one piece of a block's copy).
void copyRows(const StreamRows& rows, std::uint64_t position, unsigned char* area,
              std::size_t length, bool toArea, bool streaming);

} // namespace Detail

} // namespace Nemro::RPC
