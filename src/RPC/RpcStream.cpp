#include "RPC/RpcStream.h"

#include "RPC/RpcCopy.h"
#include "RPC/RpcLog.h"
#include "RPC/RpcMessages.h"
#include "RPC/PathOptions.h"
#include "RPC/RpcMsgPad.h"
#include "RPC/RpcProcess.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <stdexcept>
#include <unistd.h>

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

// Copies one block between the rows and the data area, on the copy threads (alone: on the
// calling thread).
void copyBlockOf(const StreamRows& rows, std::uint64_t position, unsigned char* area,
                 std::size_t length, bool toArea, bool streaming, bool alone = false)
{
    BlockCopy c{&rows, position, area, toArea, streaming};
    if (alone)
        copyBlockPiece(&c, 0, length);
    else
        runCopy(length, &copyBlockPiece, &c);
}

std::atomic<void (*)()> g_stageCopyHook{nullptr};
std::atomic<int> g_pace{static_cast<int>(streamTesting::Pace::Measured)};
// The process's judgement of the machine (Measured pace), kept from stream to stream: the
// number of blocks still to go the quiet way, and how many the next busy finding gives.
std::atomic<int> g_quietBlocks{0};
std::atomic<int> g_quietSpan{0};

// The measure: over windows of this many blocks (a few milliseconds) of the overlapped form,
// the run-queue wait over the wall time. Above BusyWait the machine counts as busy. The quiet
// form hides the wait (a thread woken from its semaphore gets a processor at once), so busy
// lasts a span of blocks, after which a window of the overlapped form looks again; the span
// doubles with every busy finding in a row, from MinQuietBlocks to MaxQuietBlocks.
constexpr int PaceWindowBlocks = 2;
constexpr double BusyWait = 0.25;
constexpr int MinQuietBlocks = 16;
constexpr int MaxQuietBlocks = 256;

struct FlatCopy {
    unsigned char* dst;
    const unsigned char* src;
};

void copyFlatPiece(void* context, std::size_t offset, std::size_t length)
{
    const FlatCopy& c = *static_cast<const FlatCopy*>(context);
    copyPayload(c.dst + offset, c.src + offset, length, false);
}

// Copies length bytes between the stage and the data area on the copy threads (alone: on the
// calling thread); both stay in the caches.
void copyFlat(unsigned char* dst, const unsigned char* src, std::size_t length, bool alone)
{
    FlatCopy c{dst, src};
    if (alone)
        copyFlatPiece(&c, 0, length);
    else
        runCopy(length, &copyFlatPiece, &c);
}

// The process's stage for one stream: taken when the stream has more than one block and the
// overlapped copies are on, else (or when another stream holds it, or it cannot be made)
// block() is null and the stream copies the earlier way.
class StageLease {
public:
    explicit StageLease(std::uint64_t size)
    {
        if (size <= RpcMsgPad::MaxDataSize || !overlappedCopies())
            return;
        RpcProcess::Stage& stage = RpcProcess::instance().stage;
        lock_ = std::unique_lock<std::mutex>(stage.mutex, std::try_to_lock);
        if (!lock_.owns_lock())
            return;
        if (!stage.block) {
            // Zero-filled, so that its pages are in place before the first copy into it.
            stage.block.reset(new (std::nothrow) unsigned char[RpcMsgPad::MaxDataSize]());
        }
        block_ = stage.block.get();
    }

    unsigned char* block() const { return block_; }

private:
    std::unique_lock<std::mutex> lock_;
    unsigned char* block_ = nullptr;
};

// Judges, for one stream, whether the machine is busy (see overlappedCopies in the header):
// busy() once before each block, blockDone() after it.
class StreamPace {
public:
    explicit StreamPace(bool overlapping)
        : pace_(static_cast<streamTesting::Pace>(g_pace.load(std::memory_order_relaxed))),
          on_(overlapping)
    {
        if (!on_ || pace_ != streamTesting::Pace::Measured)
            return;
        fd_ = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
        if (!sample(&wait0_, &time0_))
            closeFile(); // nothing to judge by: the machine counts as free
    }
    ~StreamPace() { closeFile(); }
    StreamPace(const StreamPace&) = delete;
    StreamPace& operator=(const StreamPace&) = delete;

    // Whether the overlapped form is on for this stream at all.
    bool on() const { return on_; }

    bool busy()
    {
        if (!on_)
            return false;
        switch (pace_) {
        case streamTesting::Pace::Free:
            return false;
        case streamTesting::Pace::Busy:
            return true;
        case streamTesting::Pace::Alternate:
            return (blocks_ & 1) != 0;
        case streamTesting::Pace::Measured:
            break;
        }
        quiet_ = fd_ >= 0 && g_quietBlocks.load(std::memory_order_relaxed) > 0;
        return quiet_;
    }

    void blockDone()
    {
        ++blocks_;
        if (fd_ < 0)
            return;
        if (quiet_) {
            const int left = g_quietBlocks.load(std::memory_order_relaxed) - 1;
            g_quietBlocks.store(std::max(left, 0), std::memory_order_relaxed);
            if (left <= 0)
                restartWindow(); // the next window looks again
            return;
        }
        if (++window_ < PaceWindowBlocks)
            return;
        std::uint64_t wait = 0;
        std::chrono::steady_clock::time_point time;
        if (!sample(&wait, &time)) {
            closeFile();
            return;
        }
        const double wall = std::chrono::duration<double, std::nano>(time - time0_).count();
        if (wall > 0 && wait >= wait0_ && double(wait - wait0_) > BusyWait * wall) {
            const int span = std::clamp(2 * g_quietSpan.load(std::memory_order_relaxed),
                                        MinQuietBlocks, MaxQuietBlocks);
            g_quietSpan.store(span, std::memory_order_relaxed);
            g_quietBlocks.store(span, std::memory_order_relaxed);
        } else {
            g_quietSpan.store(0, std::memory_order_relaxed);
        }
        window_ = 0;
        wait0_ = wait;
        time0_ = time;
    }

private:
    bool sample(std::uint64_t* wait, std::chrono::steady_clock::time_point* time) const
    {
        if (fd_ < 0)
            return false;
        char text[96];
        const ssize_t n = ::pread(fd_, text, sizeof text - 1, 0);
        *time = std::chrono::steady_clock::now();
        return n > 0 && parseRunQueueWait(text, static_cast<std::size_t>(n), wait);
    }

    void restartWindow()
    {
        window_ = 0;
        if (!sample(&wait0_, &time0_))
            closeFile();
    }

    void closeFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    streamTesting::Pace pace_;
    bool on_;
    bool quiet_ = false; // the block under way goes the quiet way (Measured)
    int fd_ = -1;
    int window_ = 0;
    std::uint32_t blocks_ = 0;
    std::uint64_t wait0_ = 0;
    std::chrono::steady_clock::time_point time0_{};
};

// One block between the caller's bytes and the stage, run while the peer works.
struct StageCopy {
    const StreamRows* rows;
    std::uint64_t position;
    unsigned char* stage;
    std::size_t length;
    bool toStage;
    bool streaming;
};

void runStageCopy(void* context)
{
    if (void (*hook)() = g_stageCopyHook.load(std::memory_order_relaxed))
        hook();
    const StageCopy& c = *static_cast<const StageCopy*>(context);
    copyBlockOf(*c.rows, c.position, c.stage, c.length, c.toStage, c.streaming);
}

} // namespace

bool parseRunQueueWait(const char* text, std::size_t length, std::uint64_t* wait)
{
    std::size_t i = 0;
    const auto number = [&](std::uint64_t* value) {
        if (i >= length || text[i] < '0' || text[i] > '9')
            return false;
        std::uint64_t v = 0;
        for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
            const std::uint64_t digit = std::uint64_t(text[i] - '0');
            if (v > (~std::uint64_t(0) - digit) / 10)
                return false;
            v = v * 10 + digit;
        }
        *value = v;
        return true;
    };
    std::uint64_t run = 0;
    if (!number(&run) || i >= length || text[i] != ' ')
        return false;
    ++i;
    return number(wait);
}

bool overlappedCopies()
{
    return rpcPathOptions().overlappedCopies;
}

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
    const StageLease stage(size);
    StreamPace pace(stage.block() != nullptr);
    bool staged = false; // the stage holds the block at position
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
        const bool busy = pace.busy();
        // The block goes into the data area here and the send finds it in place; the area
        // stays in the caches for the peer, which reads it next.
        if (staged)
            copyFlat(pad->payload(), stage.block(), n, busy);
        else
            copyBlockOf(rows, position, pad->payload(), n, true, false, busy);
        // While the peer drains the area, the next block comes into the stage.
        const std::uint64_t next = remaining - n;
        StageCopy fill{&rows, position + n, stage.block(),
                       static_cast<std::size_t>(std::min<std::uint64_t>(next, RpcMsgPad::MaxDataSize)),
                       true, false};
        const bool overlap = pace.on() && !busy && next > 0;
        WhileWaiting how{overlap ? &runStageCopy : nullptr, &fill, false, pace.on() && busy};
        if (!side.send(side.streamCode, pad->payload(), n, &how))
            return false;
        if (remaining == n)
            return true;
        staged = overlap && how.done;
        pace.blockDone();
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
    const StageLease stage(size);
    StreamPace pace(stage.block() != nullptr);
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
        const bool streaming = size > RpcMsgPad::MaxDataSize;
        const std::size_t length = static_cast<std::size_t>(block_size);
        const bool busy = pace.busy();
        if (remaining == block_size || !pace.on() || busy) {
            copyBlockOf(rows, position, pad->payload(), length, false, streaming, busy);
            if (remaining == block_size)
                return true;
            WhileWaiting how{nullptr, nullptr, false, busy};
            if (!side.send(side.ctsCode, nullptr, 0, &how))
                return false;
        } else {
            // The area is free once the block is in the stage; the stage goes out to the
            // caller's bytes while the peer fills the area again.
            copyFlat(stage.block(), pad->payload(), length, false);
            StageCopy drain{&rows, position, stage.block(), length, false, streaming};
            WhileWaiting how{&runStageCopy, &drain, false, false};
            const bool sent = side.send(side.ctsCode, nullptr, 0, &how);
            if (!how.done)
                runStageCopy(&drain); // the block reaches the caller's bytes as before
            if (!sent)
                return false;
        }
        pace.blockDone();
        position += block_size;
        remaining -= block_size;
        ++block_number;
    }
}

} // namespace Nemro::RPC::Detail

namespace Nemro::RPC::streamTesting {

void setPace(Pace pace)
{
    Detail::g_pace.store(static_cast<int>(pace), std::memory_order_relaxed);
    Detail::g_quietBlocks.store(0, std::memory_order_relaxed);
    Detail::g_quietSpan.store(0, std::memory_order_relaxed);
}

void setStageCopyHook(void (*hook)())
{
    Detail::g_stageCopyHook.store(hook, std::memory_order_relaxed);
}

bool machineLooksBusy()
{
    return Detail::g_quietBlocks.load(std::memory_order_relaxed) > 0;
}

} // namespace Nemro::RPC::streamTesting
