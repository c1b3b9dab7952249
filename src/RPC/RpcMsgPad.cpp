/*
 * Keeps the shared header through which two processes exchange messages, and copies payloads into
 * the area behind it. The plug-in fills the header with init and later publishes the semaphore
 * ids, which the editor polls for. From then on write_message places a code, a payload and a size,
 * and leaves waking the peer to its caller. A side that expects an answer may first watch the code
 * with spinForAnswer, then takes the semaphore. Words that change during the exchange are accessed
 * through atomic references, since the peer may touch them at the same moment.
 */
#include "RPC/RpcMsgPad.h"

#include "RPC/RpcLog.h"
#include "RPC/RpcMessages.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sched.h>
#include <cstring>
#include <cstdio>
#include <emmintrin.h>
#include <stdexcept>

namespace Nemro::RPC {

namespace {

// The words are shared with the other process; reads and the exchanges go through atomic
// references so that the compiler neither tears nor caches them.
std::uint32_t loadWord(const std::uint32_t& word)
{
    // atomic_ref is used on a non-const type here, hence the cast; the word is only loaded, never
    // written.
    return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(word)).load(std::memory_order_acquire);
}

void exchangeWord(std::uint32_t& word, std::uint32_t value)
{
    std::atomic_ref<std::uint32_t>(word).exchange(value, std::memory_order_seq_cst);
}

} // namespace

std::uint32_t RpcMsgPad::get_msg_id() const { return loadWord(msg_id_); }
std::uint32_t RpcMsgPad::get_data_size() const { return loadWord(data_size_); }
std::uint32_t RpcMsgPad::get_msg_block() const { return loadWord(msg_block_); }
std::uint32_t RpcMsgPad::get_max_data_size() const { return loadWord(max_data_size_); }
std::int32_t RpcMsgPad::get_master_pid() const { return master_pid_; }

void RpcMsgPad::set_msg_id(std::uint32_t code) { exchangeWord(msg_id_, code); }
void RpcMsgPad::set_data_size(std::uint32_t n) { exchangeWord(data_size_, n); }
void RpcMsgPad::set_msg_block(std::uint32_t n) { exchangeWord(msg_block_, n); }

bool RpcMsgPad::master_error() const
{
    return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(master_error_))
               .load(std::memory_order_acquire) != 0;
}

void RpcMsgPad::set_master_error()
{
    std::atomic_ref<std::int32_t>(master_error_).store(-1, std::memory_order_release);
}

// The mark 1234 is 0x000004D2; written in the opposite byte order it reads as 0xD2040000, so the
// comparison fails and a swap is needed.
bool RpcMsgPad::stream_swap_needed() const
{
    return bo_mark_ != ByteOrderMark;
}

void RpcMsgPad::check_version() const
{
    if (version_ != RpcDataVersion) {
        char text[96];
        std::snprintf(text, sizeof text, "Incompatible RpcDataVersion %d [expected:%d]",
                      static_cast<int>(version_), static_cast<int>(RpcDataVersion));
        throw std::runtime_error(text);
    }
}

// Leaves both semaphore ids alone: on the zero-filled file they stay 0, so semaphores_published
// gives false until publish_semaphores runs.
void RpcMsgPad::init(std::int32_t master_pid)
{
    version_ = RpcDataVersion;
    max_data_size_ = MaxDataSize;
    msg_id_ = 2;
    bo_mark_ = ByteOrderMark;
    master_pid_ = master_pid;
    writeDebugLog("RpcMsgPad::init() version = %d max_data_size = %d master_pid = %d bo_mark_ = %d\n",
                  static_cast<int>(version_), static_cast<int>(max_data_size_), master_pid_,
                  static_cast<int>(bo_mark_));
}

void RpcMsgPad::publish_semaphores(std::int32_t master, std::int32_t slave)
{
    // Relaxed is enough, because the release store of the master id below makes this id visible to
    // a reader that acquires that one.
    std::atomic_ref<std::int32_t>(slave_semaphore_).store(slave, std::memory_order_relaxed);
    std::atomic_ref<std::int32_t>(master_semaphore_).store(master, std::memory_order_release);
}

bool RpcMsgPad::semaphores_published() const
{
    return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(master_semaphore_))
               .load(std::memory_order_acquire) != 0;
}

void copyPayload(unsigned char* dst, const unsigned char* src, std::size_t n, bool streaming)
{
    // The lower limit also protects the subtraction of head below: n is at least 4096 there and
    // head at most 15, so n cannot wrap.
    if (!streaming || n < 4096) {
        std::memcpy(dst, src, n);
        return;
    }
    // Bytes up to the next 16-byte boundary of dst: an address ending in 0x5 gives 11, an aligned
    // one gives 16 & 15 = 0.
    const std::size_t head = (16 - (reinterpret_cast<std::uintptr_t>(dst) & 15)) & 15;
    std::memcpy(dst, src, head);
    dst += head;
    src += head;
    n -= head;
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        // Only dst was aligned, so src needs unaligned loads; the streaming stores below fault on
        // an address that is not a multiple of 16.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 48));
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 16), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 32), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 48), d);
    }
    // Non-temporal stores are weakly ordered. Without the fence, a later store that announces the
    // block could become visible before its bytes.
    _mm_sfence();
    // Copies the last 0 to 63 bytes: with 4100 bytes left after head, the loop ends at i = 4096
    // and 4 remain.
    std::memcpy(dst + i, src + i, n - i);
}

namespace {
std::atomic<int> g_answerSpinUs{DefaultAnswerSpinUs};
// The first part of the watch, in microseconds, spent in pause instructions alone.
constexpr int SpinPauseUs = 50;
}

int answerSpinMicroseconds()
{
    return g_answerSpinUs.load(std::memory_order_relaxed);
}

void setAnswerSpinMicroseconds(int microseconds)
{
    // -1 gives 300, 0 stays 0 and turns the watch off, and 250000 is cut to 100000.
    g_answerSpinUs.store(microseconds < 0 ? DefaultAnswerSpinUs : std::min(microseconds, 100000),
                         std::memory_order_relaxed);
}

bool spinForAnswer(const RpcMsgPad& pad, bool master, int microseconds)
{
    // Determined once per process, so a later change of the affinity mask goes unnoticed. A failed
    // query counts as one processor.
    static const bool several = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        return ::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) >= 2;
    }();
    if (!several || microseconds <= 0)
        return false;
    const auto answered = [&] {
        const std::uint32_t code = pad.get_msg_id();
        return master ? isSlaveCode(code) : isMasterCode(code);
    };
    // Pauses first; later the watch gives its processor to any other thread that waits for one
    // (the peer or its copy helper on a busy machine) between two looks.
    const auto start = std::chrono::steady_clock::now();
    // With 300 microseconds, yielding starts after 50; with 20, yieldFrom equals end and the watch
    // never yields.
    const auto yieldFrom = start + std::chrono::microseconds(std::min(microseconds, SpinPauseUs));
    const auto end = start + std::chrono::microseconds(microseconds);
    for (;;) {
        // Looks 64 times per clock reading, so the limit is checked between rounds and can be
        // overrun slightly.
        for (int i = 0; i < 64; ++i) {
            if (answered())
                return true;
            _mm_pause();
        }
        const auto now = std::chrono::steady_clock::now();
        // One last look, for an answer that came after the round above ended.
        if (now >= end)
            return answered();
        if (now >= yieldFrom)
            ::sched_yield();
    }
}

std::uint32_t swapped32(std::uint32_t value)
{
    return __builtin_bswap32(value);
}

void write_message(RpcMsgPad& pad, const char* sender, const char* source, std::uint32_t code,
                   const void* buffer, std::uint64_t length)
{
    const void* buff = buffer;
    const std::uint64_t buff_len = length;
    if (buff_len != 0) {
        writeDebugLog("%s::send_message( %d [%p size:%d] )\n", sender, static_cast<int>(code), buff,
                      static_cast<int>(buff_len));
        NEMRO_RPC_ASSERT(buff, source, "send_message", "buff");
        // A payload of exactly 4194304 bytes passes. Both size checks stand before the first write
        // to the pad.
        NEMRO_RPC_ASSERT(buff_len <= RpcMsgPad::MaxDataSize, source, "send_message",
                         "buff_len <= RpcMsgPad::MaxDataSize");
        NEMRO_RPC_ASSERT(buff_len <= pad.get_max_data_size(), source, "send_message",
                         "buff_len <= pad()->get_max_data_size()");
    } else {
        writeDebugLog("%s::send_message( %d )\n", sender, static_cast<int>(code));
    }

    // The code becomes visible before the payload and size are in place. A peer that sees it while
    // spinning must therefore still take the semaphore post, which the slave broker makes after
    // this function returns, before it reads the rest.
    pad.set_msg_id(code);
    // A data-stream block is copied into the payload before it is sent.
    if (buff_len != 0 && buff != pad.payload())
        std::memcpy(pad.payload(), buff, static_cast<std::size_t>(buff_len));
    pad.set_data_size(static_cast<std::uint32_t>(buff_len));
}

} // namespace Nemro::RPC
