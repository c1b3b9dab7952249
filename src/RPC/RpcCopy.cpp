#include "RPC/RpcCopy.h"

#include "RPC/RpcProcess.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <emmintrin.h>
#include <linux/futex.h>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Nemro::RPC {

namespace {

// A helper that finished its pieces looks for the next copy this long (microseconds) before it
// sleeps: the next block of a stream comes once the peer has drained the area, well within it.
constexpr int HelperLingerUs = 300;
constexpr int HelperPauseUs = 50;
// The caller waits this many pauses for the helpers' last pieces before it yields.
constexpr int CallerSpins = 4000;

// The ticket: copy number (32 bits), piece count (16 bits), next piece (16 bits). Taking a
// piece is one compare-and-swap on it, which fails once another copy has begun.
constexpr std::uint64_t MaxPieces = 0xFFFF;

std::uint32_t generationOf(std::uint64_t t) { return static_cast<std::uint32_t>(t >> 32); }
std::uint32_t countOf(std::uint64_t t) { return static_cast<std::uint32_t>(t >> 16) & 0xFFFF; }
std::uint32_t indexOf(std::uint64_t t) { return static_cast<std::uint32_t>(t) & 0xFFFF; }

void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected)
{
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected,
              nullptr, nullptr, 0);
}

void futexWakeAll(std::atomic<std::uint32_t>& word)
{
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX,
              nullptr, nullptr, 0);
}

int processorsAllowed()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    int cpus = 1;
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        cpus = CPU_COUNT(&set);
    return cpus;
}

int defaultThreads()
{
    // Looked at once, from the processors this process was started on. Two threads a side
    // take most of the gain; more measured no faster and keep more processors busy while the
    // other side copies.
    static const int threads = processorsAllowed() >= 4 ? 2 : 1;
    return threads;
}

} // namespace

struct CopyPool::State {
    // One copy at a time; guards the fields below up to the atomics.
    std::mutex callMutex;
    std::uint32_t generation = 0;
    std::size_t length = 0;
    std::size_t pieceSize = 0;
    CopyPiece piece = nullptr;
    void* context = nullptr;
    std::vector<std::thread> helpers;
    pid_t owner = ::getpid();

    alignas(64) std::atomic<std::uint64_t> ticket{0};
    alignas(64) std::atomic<std::uint32_t> done{0};
    alignas(64) std::atomic<std::uint32_t> wake{0}; // futex word: changes for each copy and at stop
    std::atomic<std::uint32_t> sleepers{0};
    std::atomic<bool> stop{false};

    // Takes and runs pieces of copy `generation` until none is left.
    void work(std::uint32_t gen)
    {
        std::uint64_t t = ticket.load(std::memory_order_acquire);
        for (;;) {
            if (generationOf(t) != gen || indexOf(t) >= countOf(t))
                return;
            if (!ticket.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel,
                                              std::memory_order_acquire))
                continue;
            // The copy cannot end before this piece is counted, so its fields stay.
            const std::size_t offset = std::size_t(indexOf(t)) * pieceSize;
            piece(context, offset, std::min(pieceSize, length - offset));
            done.fetch_add(1, std::memory_order_release);
            t = ticket.load(std::memory_order_acquire);
        }
    }

    // Watches wake for a new copy for HelperLingerUs before the helper goes to sleep; after
    // the first HelperPauseUs it yields its processor between looks, so that on a busy machine
    // it does not keep the copying peer from one.
    void lingerFor(std::uint32_t seenWake)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto yieldFrom = start + std::chrono::microseconds(HelperPauseUs);
        const auto end = start + std::chrono::microseconds(HelperLingerUs);
        for (;;) {
            for (int i = 0; i < 64; ++i) {
                if (wake.load(std::memory_order_relaxed) != seenWake)
                    return;
                _mm_pause();
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= end)
                return;
            if (now >= yieldFrom)
                std::this_thread::yield();
        }
    }

    void helperLoop()
    {
        std::uint32_t seenWake = wake.load(std::memory_order_acquire);
        std::uint32_t lastGen = 0;
        for (;;) {
            if (stop.load(std::memory_order_acquire))
                return;
            const std::uint32_t gen = generationOf(ticket.load(std::memory_order_acquire));
            if (gen != lastGen) {
                lastGen = gen;
                work(gen);
                continue;
            }
            lingerFor(seenWake);
            if (wake.load(std::memory_order_acquire) == seenWake) {
                // The caller bumps wake before it reads sleepers: either it sees this helper
                // asleep and wakes it, or the futex finds wake changed and returns at once.
                sleepers.fetch_add(1, std::memory_order_seq_cst);
                if (wake.load(std::memory_order_seq_cst) == seenWake)
                    futexWait(wake, seenWake);
                sleepers.fetch_sub(1, std::memory_order_relaxed);
            }
            seenWake = wake.load(std::memory_order_acquire);
        }
    }

    void start(int count)
    {
        // The helpers take no signals: those are for the host's or the editor's own threads.
        sigset_t all;
        sigset_t previous;
        sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &previous);
        try {
            for (int i = 0; i < count; ++i)
                helpers.emplace_back([this] { helperLoop(); });
        } catch (...) {
            // Fewer helpers only means fewer hands; the caller copies whatever is left.
        }
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
};

CopyPool::CopyPool(int threads)
    : threads_(std::clamp(threads, 1, MaxThreads)), state_(std::make_unique<State>())
{
}

CopyPool::~CopyPool()
{
    State& s = *state_;
    if (s.owner != ::getpid()) {
        // A forked child's copy of its parent's pool: the threads are not in this process.
        (void)state_.release();
        return;
    }
    s.stop.store(true, std::memory_order_seq_cst);
    s.wake.fetch_add(1, std::memory_order_seq_cst);
    futexWakeAll(s.wake);
    for (std::thread& t : s.helpers)
        t.join();
}

void CopyPool::run(std::size_t length, CopyPiece piece, void* context)
{
    if (length == 0)
        return;
    if (threads_ <= 1 || length < MinSplit) {
        piece(context, 0, length);
        return;
    }
    State& s = *state_;
    std::lock_guard<std::mutex> lock(s.callMutex);
    if (s.helpers.empty())
        s.start(threads_ - 1);

    std::size_t pieceSize = PieceSize;
    if ((length + pieceSize - 1) / pieceSize > MaxPieces)
        pieceSize = ((length + MaxPieces - 1) / MaxPieces + 63) & ~std::size_t(63);
    const std::uint32_t count = static_cast<std::uint32_t>((length + pieceSize - 1) / pieceSize);
    s.length = length;
    s.pieceSize = pieceSize;
    s.piece = piece;
    s.context = context;
    s.done.store(0, std::memory_order_relaxed);
    const std::uint32_t gen = ++s.generation == 0 ? ++s.generation : s.generation;
    s.ticket.store((std::uint64_t(gen) << 32) | (std::uint64_t(count) << 16),
                   std::memory_order_release);
    s.wake.fetch_add(1, std::memory_order_seq_cst);
    if (s.sleepers.load(std::memory_order_seq_cst) != 0)
        futexWakeAll(s.wake);

    s.work(gen);
    for (int i = 0; s.done.load(std::memory_order_acquire) != count; ++i) {
        if (i < CallerSpins)
            _mm_pause();
        else
            std::this_thread::yield();
    }
}

namespace {

std::atomic<int> g_threadsSetting{0};

CopyPool& processPool()
{
    RpcProcess::Copy& c = RpcProcess::instance().copy;
    std::lock_guard<std::mutex> lock(c.mutex);
    const int wanted = g_threadsSetting.load() > 0 ? g_threadsSetting.load() : defaultThreads();
    const pid_t pid = ::getpid();
    if (c.pool && c.pid != pid) {
        // Inherited through a fork: its helpers live on in the parent only.
        (void)c.pool.release();
    }
    if (!c.pool || c.pool->threads() != std::clamp(wanted, 1, CopyPool::MaxThreads)) {
        c.pool.reset();
        c.pool = std::make_unique<CopyPool>(wanted);
        c.pid = pid;
    }
    return *c.pool;
}

} // namespace

int copyThreads()
{
    const int setting = g_threadsSetting.load();
    return setting > 0 ? std::min(setting, int(CopyPool::MaxThreads)) : defaultThreads();
}

void setCopyThreads(int threads)
{
    g_threadsSetting.store(std::clamp(threads, 0, int(CopyPool::MaxThreads)));
}

void runCopy(std::size_t length, CopyPiece piece, void* context)
{
    if (length < CopyPool::MinSplit || copyThreads() <= 1) {
        if (length != 0)
            piece(context, 0, length);
        return;
    }
    processPool().run(length, piece, context);
}

} // namespace Nemro::RPC
