#include "RPC/RpcStream.h"

#include "RPC/RpcCopy.h"
#include "RPC/RpcLog.h"
#include "RPC/RpcMessages.h"
#include "RPC/RpcMsgPad.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace Nemro::RPC::Detail {

namespace {

struct BlockCopy {
    const StreamRows* rows;
    std::uint64_t position; // of the block's first byte in the stream
    unsigned char* area;
    bool toArea;
    bool streaming;
};

void copyBlockPiece(void* context, std::size_t offset, std::size_t length)
{
    const BlockCopy& c = *static_cast<const BlockCopy*>(context);
    copyRows(*c.rows, c.position + offset, c.area + offset, length, c.toArea, c.streaming);
}

// Copies one block between the rows and the data area, on the copy threads.
void copyBlockOf(const StreamRows& rows, std::uint64_t position, unsigned char* area,
                 std::size_t length, bool toArea, bool streaming)
{
    BlockCopy c{&rows, position, area, toArea, streaming};
    runCopy(length, &copyBlockPiece, &c);
}

} // namespace

void copyRows(const StreamRows& rows, std::uint64_t position, unsigned char* area,
              std::size_t length, bool toArea, bool streaming)
{
    if (rows.rowBytes == rows.rowSize) {
        unsigned char* p = rows.base + position;
        if (toArea)
            copyPayload(area, p, length, streaming);
        else
            copyPayload(p, area, length, streaming);
        return;
    }
    std::uint64_t row = position / rows.rowSize;
    std::uint64_t column = position % rows.rowSize;
    while (length > 0) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(length, rows.rowSize - column));
        unsigned char* p = rows.base + row * rows.rowBytes + column;
        if (toArea)
            copyPayload(area, p, n, streaming);
        else
            copyPayload(p, area, n, streaming);
        area += n;
        length -= n;
        ++row;
        column = 0;
    }
}

bool sendStream(const StreamSide& side, const void* data, std::uint64_t size)
{
    if (!data)
        return false;
    const StreamRows rows{const_cast<unsigned char*>(static_cast<const unsigned char*>(data)), size,
                          size};
    return sendStream(side, rows, size);
}

bool receiveStream(const StreamSide& side, void* buffer, std::uint64_t size)
{
    if (!buffer)
        return false;
    const StreamRows rows{static_cast<unsigned char*>(buffer), size, size};
    return receiveStream(side, rows, size);
}

bool sendStream(const StreamSide& side, const StreamRows& rows, std::uint64_t size)
{
    if (!rows.base)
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
    std::uint64_t position = 0;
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
        // The block goes into the data area here and the send finds it in place; the area
        // stays in the caches for the peer, which reads it next.
        copyBlockOf(rows, position, pad->payload(), n, true, false);
        if (!side.send(side.streamCode, pad->payload(), n))
            return false;
        if (remaining == n)
            return true;
        position += n;
        remaining -= n;
        ++block;
    }
}

bool receiveStream(const StreamSide& side, const StreamRows& rows, std::uint64_t size)
{
    if (!rows.base || size == 0)
        return false;
    if (size > RpcMsgPad::MaxDataStreamSize)
        throw std::runtime_error(side.tooLarge);
    writeDebugLog("receiving data stream (size:%d)\n", static_cast<int>(size));
    if (!side.pad) {
        writeDebugLog("mfile_ == 0\n");
        return false;
    }
    RpcMsgPad* pad = side.pad;
    std::uint64_t position = 0;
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
        copyBlockOf(rows, position, pad->payload(), static_cast<std::size_t>(block_size), false,
                    size > RpcMsgPad::MaxDataSize);
        if (remaining == block_size)
            return true;
        if (!side.send(side.ctsCode, nullptr, 0))
            return false;
        position += block_size;
        remaining -= block_size;
        ++block_number;
    }
}

} // namespace Nemro::RPC::Detail
