#pragma once

// Data streams over the channel: a run of blocks of at most RpcMsgPad::MaxDataSize bytes with
// the receiver's clear-to-send between them. Shared by both brokers; each side describes its
// codes, texts and send operation in a StreamSide.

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

bool sendStream(const StreamSide& side, const void* data, std::uint64_t size);
bool receiveStream(const StreamSide& side, void* buffer, std::uint64_t size);

} // namespace Detail
} // namespace Nemro::RPC
