#pragma once

// Data streams over the channel: a run of blocks of at most RpcMsgPad::MaxDataSize bytes with
// the receiver's clear-to-send between them. Shared by both brokers; each side describes its
// codes, texts and send operation in a StreamSide.

#include <cstddef>
#include <cstdint>

namespace Nemro::RPC {

struct RpcMsgPad;

namespace Detail {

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
    bool (*send)(std::uint32_t code, const void* buffer, std::uint64_t length);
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

// Copies length bytes between the area and the stream bytes from `position` on, on the
// calling thread (one piece of a block's copy).
void copyRows(const StreamRows& rows, std::uint64_t position, unsigned char* area,
              std::size_t length, bool toArea, bool streaming);

} // namespace Detail
} // namespace Nemro::RPC
