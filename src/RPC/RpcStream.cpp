#include "RPC/RpcStream.h"

#include "RPC/RpcLog.h"
#include "RPC/RpcMessages.h"
#include "RPC/RpcMsgPad.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace Nemro::RPC::Detail {

bool sendStream(const StreamSide& side, const void* data, std::uint64_t size)
{
    if (!data)
        return false;
    if (size > RpcMsgPad::MaxDataStreamSize)
        throw std::runtime_error(side.tooLarge);
    writeDebugLog("sending data stream (size:%d)\n", static_cast<int>(size));
    if (size == 0)
        return true;
    if (!side.pad) {
        writeDebugLog("mfile_ == 0\n");
        return false;
    }
    RpcMsgPad* pad = side.pad;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    std::uint64_t remaining = size;
    std::uint32_t block = 0;
    for (bool first_pass = true;; first_pass = false) {
        if (!first_pass && side.master && pad->get_msg_id() == S2M_ChildGone)
            return false; // the editor ended between two blocks
        NEMRO_RPC_ASSERT(first_pass || pad->get_msg_id() == side.peerCtsCode, side.source,
                         "send_data_block", side.ctsCondition);
        pad->set_msg_block(block);
        const std::uint32_t n = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(remaining, RpcMsgPad::MaxDataSize));
        if (side.master)
            writeDebugLog("data stream : block # %d size %d\n", static_cast<int>(block),
                          static_cast<int>(n));
        if (!side.send(side.streamCode, p, n))
            return false;
        if (remaining == n)
            return true;
        p += n;
        remaining -= n;
        ++block;
    }
}

bool receiveStream(const StreamSide& side, void* buffer, std::uint64_t size)
{
    if (!buffer || size == 0)
        return false;
    if (size > RpcMsgPad::MaxDataStreamSize)
        throw std::runtime_error(side.tooLarge);
    writeDebugLog("receiving data stream (size:%d)\n", static_cast<int>(size));
    if (!side.pad) {
        writeDebugLog("mfile_ == 0\n");
        return false;
    }
    RpcMsgPad* pad = side.pad;
    unsigned char* p = static_cast<unsigned char*>(buffer);
    std::uint64_t remaining = size;
    std::uint32_t block_number = 0;
    for (;;) {
        const std::uint32_t code = pad->get_msg_id();
        const std::uint64_t block_size = pad->get_data_size();
        const std::uint32_t bnum = pad->get_msg_block();
        if (!side.master)
            writeDebugLog("data stream, block # %d, block size %d\n", static_cast<int>(bnum),
                          static_cast<int>(block_size));
        if (side.master && code == S2M_ChildGone)
            return false; // woken because the editor ended
        NEMRO_RPC_ASSERT(code == side.peerStreamCode, side.source, "receive_data_block",
                         side.codeCondition);
        NEMRO_RPC_ASSERT(block_size > 0, side.source, "receive_data_block", "block_size > 0");
        NEMRO_RPC_ASSERT(block_size <= RpcMsgPad::MaxDataSize, side.source, "receive_data_block",
                         "block_size <= RpcMsgPad::MaxDataSize");
        NEMRO_RPC_ASSERT(block_size <= pad->get_max_data_size(), side.source, "receive_data_block",
                         "block_size <= pad()->get_max_data_size()");
        NEMRO_RPC_ASSERT(bnum == block_number, side.source, "receive_data_block", side.blockCondition);
        if (block_size > remaining) {
            if (side.master)
                showErrorToUser("receive_data_block: expected %d bytes of %d, block_size %d\n",
                                static_cast<int>(remaining), static_cast<int>(size),
                                static_cast<int>(block_size));
            NEMRO_RPC_ASSERT(block_size <= remaining, side.source, "receive_data_block",
                             "block_size <= size");
        }
        // The blocks of a stream longer than one block go around the caches: the buffer is far
        // larger than they are and is not read before the stream ends.
        copyPayload(p, pad->payload(), static_cast<std::size_t>(block_size),
                     size > RpcMsgPad::MaxDataSize);
        if (remaining == block_size)
            return true;
        if (!side.send(side.ctsCode, nullptr, 0))
            return false;
        p += block_size;
        remaining -= block_size;
        ++block_number;
    }
}

} // namespace Nemro::RPC::Detail
