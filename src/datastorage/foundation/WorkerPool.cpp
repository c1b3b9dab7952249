#include "datastorage/foundation/WorkerPool.h"

#include "datastorage/foundation/PathOptions.h"
#include "datastorage/foundation/SpinLock.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace Nemro::DataStorage {

PathOptionsWord<PoolPathOptions> poolPathOptions;

namespace {

// How long an idle pool thread keeps looking for a new call before it sleeps, and how long a
// caller whose items are all handed out looks for the last helpers to leave before it sleeps.
// Calls of a millisecond or less follow each other closely (one per channel of a plane, one per
// pyramid level); a thread that is still looking takes the next call without a wake-up, whose
// cost (a system call per thread and the scheduler's delay) would otherwise be paid every call.
// Longer looks measured slower on a busy machine: looking threads take processor time from the
// threads that work.
constexpr auto kIdleLook = std::chrono::microseconds(50);
constexpr auto kCallerLook = std::chrono::microseconds(100);
// An idle thread also looks until kAfterCallLook after the latest call of the pool ended. A
// helper goes idle as soon as its last item ends, often tens of microseconds before its call
// ends, and the caller's own work between two calls (making and dropping the channels of a call,
// 10-100 us at 1 Mpx) comes on top: with the look counted from the helper's last item alone, the
// helpers slept between most calls of that kind, and waking them cost the next caller about ten
// microseconds each (a virtual machine's interprocessor call) and their arrival as much again.
constexpr auto kAfterCallLook = std::chrono::microseconds(100);
// An idle thread also looks while a call that took helpers is still running, up to kRunningLook
// after it went idle: a helper that runs out of items before the others of its call (its call's
// tail, which at 1 Mpx often lasts longer than kIdleLook while a preempted or slower thread ends
// its last item) would otherwise go to sleep just before the call ends, and on a busy machine a
// woken thread often gets its processor back only after the next call's items are all taken, so
// that call runs a thread short. The cap bounds the look beside a long call of few items, which
// leaves threads out for its whole length; a cap of 500 us measured slower than no look at all on
// a loaded machine (the looking threads' processor time goes to the other processes' threads
// there), 150 us about even with it.
constexpr auto kRunningLook = std::chrono::microseconds(150);
// Calls of at least kChunkedItems items per thread claim them in chunks of at most what is left
// (of the items claimed in chunks) divided by kChunkShares times the threads, so the last claims
// are of one item. A thread's consecutive items run faster (at 1 Mpx on five threads the x2 maps'
// items took 3-8 % less, the first one of a thread a third less: neighbouring destination ranges
// read the same source rows, still in that thread's caches), and a call makes fewer claims on
// the counter every thread writes. An eighth of a thread's share measured between that and
// single claims, a half about even with a quarter.
//
// Chunks are sized by counting items, as if all were as long: the tapered and gathered ranges,
// whose last items are shorter, name where those begin, and only the items before are claimed in
// chunks (with the short ones counted in, chunks of long items were still claimed when the
// others were left with the short ones, and the x2 nearest map at 16 Mpx waited for them: its
// tail grew from 0.2 to 0.6 ms); of other calls, the last kSingleTailEighths eighths are claimed
// one at a time.
constexpr int64_t kChunkedItems = 16;
constexpr int64_t kChunkShares = 4;
constexpr int64_t kSingleTailEighths = 2;

// The gathering of ranged calls (gatherRanges) this thread is in, if any; items of a pool call
// run outside it.
struct RangeGathering;
thread_local RangeGathering* t_gathering = nullptr;

// The pool thread this is (1..), or 0 for any other thread; for the trace.
thread_local int16_t t_poolThread = 0;

// The trace being recorded (ns_poolTesting::setTrace), if any.
struct Trace {
    std::vector<ns_poolTesting::TraceEvent>* events = nullptr;
    std::atomic<size_t> used{0};
    std::atomic<uint32_t> calls{0};

    void add(uint32_t call, uint8_t kind, int64_t item, int64_t begin, int64_t end, bool slept = false, int helpers = 0)
    {
        const size_t k = used.fetch_add(1, std::memory_order_relaxed);
        if (k >= events->size()) return;
        ns_poolTesting::TraceEvent& e = (*events)[k];
        e.call = call;
        e.thread = t_poolThread;
        e.kind = kind;
        e.slept = slept ? 1 : 0;
        e.helpers = helpers;
        e.item = item;
        e.begin = begin;
        e.end = end;
    }
};
std::atomic<Trace*> g_trace{nullptr};

inline int64_t ticks() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

inline void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Calls `done()` until it answers true or `budget` has passed, pausing between looks (a yield
// would hand the processor to another process on a busy machine, for a whole time slice).
// Returns what `done()` last answered.
template <typename F>
bool lookFor(std::chrono::steady_clock::duration budget, const F& done)
{
    const auto until = std::chrono::steady_clock::now() + budget;
    for (int i = 1;; ++i) {
        if (done()) return true;
        relax();
        if ((i & 63) == 0 && std::chrono::steady_clock::now() >= until) return done();
    }
}

// The same, looking also while `later()` (a deadline that may move on meanwhile) has not passed.
template <typename F, typename L>
bool lookFor(std::chrono::steady_clock::duration budget, const F& done, const L& later)
{
    const auto until = std::chrono::steady_clock::now() + budget;
    for (int i = 1;; ++i) {
        if (done()) return true;
        relax();
        if ((i & 63) == 0) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= until && now >= later()) return done();
        }
    }
}

// Wakes `count` of the `asleep` threads sleeping on `word` (all of them when `count` covers
// every one).
inline void wake(std::atomic<uint32_t>& word, int count, int asleep)
{
    if (count >= asleep) {
        word.notify_all();
        return;
    }
    for (int i = 0; i < count; ++i) word.notify_one();
}

// One forEach call. Items are handed out by an atomic counter; `active` counts the pool
// threads inside the job: the caller lets the job go once it has taken it off the pool's list
// and `active` is 0, and a helper touches the job no more after its decrement.
struct Job {
    const std::function<void(int64_t)>* body = nullptr;
    int64_t count = 0;
    int helpers = 0;  // how many pool threads may join
    int joined = 0;   // guarded by the pool's lock
    bool listed = false;  // in the pool's list; guarded by the pool's lock
    std::atomic<int64_t> next{0};
    std::atomic<int> active{0};
    // Set by the first item that throws: the items a thread has claimed but not begun are
    // skipped too.
    std::atomic<bool> failed{false};
    // Claims of several items at once, of at most (chunkedUntil - next) / chunkDivisor items:
    // fewer as the call goes on, one at a time from chunkedUntil on.
    int64_t chunkDivisor = 0;  // 0: one item per claim
    int64_t chunkedUntil = 0;
    std::mutex errorMutex;
    std::exception_ptr error;  // guarded by errorMutex
    Trace* trace = nullptr;  // the trace this call records into, if any
    uint32_t serial = 0;     // its number there

    void run(int64_t i)
    {
        try {
            if (trace) {
                const int64_t begin = ticks();
                (*body)(i);
                trace->add(serial, ns_poolTesting::TraceEvent::Item, i, begin, ticks());
            } else {
                (*body)(i);
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(errorMutex);
            if (!error) error = std::current_exception();
            failed.store(true, std::memory_order_relaxed);
            next.store(count, std::memory_order_relaxed);
        }
    }

    // Works on items until none is left.
    void work()
    {
        std::atomic<int64_t>& counter = next;
        if (chunkDivisor <= 0) {
            for (;;) {
                const int64_t i = counter.fetch_add(1, std::memory_order_relaxed);
                if (i >= count) return;
                run(i);
            }
        }
        for (;;) {
            int64_t i = counter.load(std::memory_order_relaxed);
            int64_t n = 1;
            do {
                if (i >= count) return;
                n = std::max<int64_t>(1, (chunkedUntil - i) / chunkDivisor);
            } while (!counter.compare_exchange_weak(i, i + n, std::memory_order_relaxed));
            for (const int64_t end = i + n; i < end; ++i) {
                if (failed.load(std::memory_order_relaxed)) return;
                run(i);
            }
        }
    }
    bool itemsLeft() const { return next.load(std::memory_order_relaxed) < count; }
};

int processorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

// The jobs list is guarded by a spin lock held only for a few instructions. `seats` counts the
// helpers the listed jobs still take (less the seats taken by threads on their way to a job), so
// idle threads that find none go back to watching without the lock: a new job is not met by
// every idle thread at once on the lock. A new job bumps `posted`; idle threads watch it for a
// while (kIdleLook, and until kAfterCallLook after `lastEnd`), counted in `watching`, then sleep
// on it, counted in `sleeping`. A caller
// wakes only the helpers its job takes beyond the threads still watching (each of those will see
// the new job: it either finds it while looking or finds `posted` changed when it goes to
// sleep). A wake-up costs the caller about ten microseconds here (a virtual machine's
// interprocessor call), so a call of a small job, which takes fewer helpers than the pool has
// threads, makes no wake-up system call once the threads it leaves out have gone to sleep. A
// caller waiting for its last helpers sleeps on `finished`, which the last helper of every job
// bumps.
struct WorkerPool::State {
    std::atomic<uint32_t> lock{0};
    std::vector<Job*> jobs;  // jobs that may still have items to hand out
    std::atomic<int> seats{0};
    std::atomic<uint32_t> posted{0};
    std::atomic<int> sleeping{0};
    std::atomic<int> watching{0};
    // When the latest call that took helpers ended (steady_clock ticks).
    std::atomic<int64_t> lastEnd{0};
    // Calls that took helpers and have not ended yet.
    std::atomic<int> running{0};
    std::atomic<uint32_t> finished{0};
    std::atomic<int> finishWaiters{0};
    int threads = 0;
    std::atomic<int> limit{0};  // threads per call, the caller included

    void unlistLocked(Job* job)
    {
        if (!job->listed) return;
        job->listed = false;
        jobs.erase(std::find(jobs.begin(), jobs.end(), job));
        seats.fetch_sub(job->helpers - job->joined, std::memory_order_relaxed);
    }

    // The oldest job that still takes a helper, joined, or null.
    Job* join()
    {
        int free = seats.load(std::memory_order_relaxed);
        do {
            if (free <= 0) return nullptr;
        } while (!seats.compare_exchange_weak(free, free - 1, std::memory_order_relaxed));
        SpinLockGuard guard(lock);
        for (size_t k = 0; k < jobs.size();) {
            Job* job = jobs[k];
            if (!job->itemsLeft()) {
                unlistLocked(job);  // no one else needs to find it
                continue;
            }
            if (job->joined < job->helpers) {
                ++job->joined;
                job->active.fetch_add(1, std::memory_order_relaxed);
                return job;
            }
            ++k;
        }
        seats.fetch_add(1, std::memory_order_relaxed);  // the seat's job went before it was reached
        return nullptr;
    }

    // A pool thread leaves a job that has no items left; the last one to leave tells a sleeping
    // caller. The decrement is its last touch of the job.
    void leave(Job* job)
    {
        if (job->active.fetch_sub(1, std::memory_order_seq_cst) != 1) return;
        finished.fetch_add(1, std::memory_order_seq_cst);
        if (finishWaiters.load(std::memory_order_seq_cst) > 0) finished.notify_all();
    }

    void post(Job* job)
    {
        running.fetch_add(1, std::memory_order_relaxed);
        {
            SpinLockGuard guard(lock);
            jobs.push_back(job);
            job->listed = true;
            seats.fetch_add(job->helpers, std::memory_order_relaxed);
        }
        posted.fetch_add(1, std::memory_order_seq_cst);
        const int asleep = sleeping.load(std::memory_order_seq_cst);
        if (asleep <= 0) {
            if (job->trace) {
                const int64_t now = ticks();
                job->trace->add(job->serial, ns_poolTesting::TraceEvent::Posted, 0, now, now);
            }
            return;
        }
        const int wanted = job->helpers - watching.load(std::memory_order_seq_cst);
        if (wanted > 0) wake(posted, wanted, asleep);
        if (job->trace) {
            const int64_t now = ticks();
            job->trace->add(job->serial, ns_poolTesting::TraceEvent::Posted, std::max(0, std::min(wanted, asleep)), now, now);
        }
    }

    // The caller, its own items done: takes the job off the list (no one joins it after that)
    // and waits until no pool thread is inside it.
    void finish(Job* job)
    {
        {
            SpinLockGuard guard(lock);
            unlistLocked(job);
        }
        const auto out = [job] { return job->active.load(std::memory_order_acquire) == 0; };
        if (!out() && !lookFor(kCallerLook, out)) {
            for (;;) {
                const uint32_t seen = finished.load(std::memory_order_seq_cst);
                finishWaiters.fetch_add(1, std::memory_order_seq_cst);
                if (job->active.load(std::memory_order_seq_cst) != 0) finished.wait(seen, std::memory_order_seq_cst);
                finishWaiters.fetch_sub(1, std::memory_order_relaxed);
                if (out()) break;
            }
        }
        lastEnd.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
        // After lastEnd: a watcher that sees no call running sees this call's end.
        running.fetch_sub(1, std::memory_order_release);
    }

    void serve(int index)
    {
        t_poolThread = int16_t(index);
        bool slept = false;  // since the last job joined, for the trace
        for (;;) {
            const uint32_t seen = posted.load(std::memory_order_acquire);
            if (Job* job = join()) {
                if (job->trace) {
                    const int64_t now = ticks();
                    job->trace->add(job->serial, ns_poolTesting::TraceEvent::Arrive, 0, now, now, slept);
                }
                slept = false;
                job->work();
                leave(job);
                continue;
            }
            const auto news = [&] {
                return posted.load(std::memory_order_relaxed) != seen || seats.load(std::memory_order_relaxed) > 0;
            };
            watching.fetch_add(1, std::memory_order_seq_cst);
            const auto idleSince = std::chrono::steady_clock::now();
            const bool lookWhileRunning = poolPathOptions().lookWhileCallsRun;
            const auto afterCall = [this, idleSince, lookWhileRunning] {
                const bool busy = lookWhileRunning && running.load(std::memory_order_acquire) > 0;
                const auto after = std::chrono::steady_clock::time_point(
                                       std::chrono::steady_clock::duration(lastEnd.load(std::memory_order_relaxed))) +
                                   kAfterCallLook;
                return busy ? std::max(after, idleSince + kRunningLook) : after;
            };
            const bool found = lookFor(kIdleLook, news, afterCall);
            // Counted as sleeping before it stops counting as watching, so a caller in between
            // sees it in one of the two: at worst it wakes a thread that is still awake.
            if (!found) sleeping.fetch_add(1, std::memory_order_seq_cst);
            watching.fetch_sub(1, std::memory_order_seq_cst);
            if (found) continue;
            posted.wait(seen, std::memory_order_seq_cst);
            sleeping.fetch_sub(1, std::memory_order_relaxed);
            slept = true;
        }
    }
};

namespace {

std::atomic<WorkerPool*> g_pool{nullptr};
std::mutex g_poolCreation;
// A forked child has none of the pool's threads: it leaves the parent's pool alone (its mutex
// may be held by a thread that no longer exists) and makes its own on first use. The old one
// stays reachable here.
std::vector<WorkerPool*> g_abandoned;

void forgetPoolInChild()
{
    if (WorkerPool* old = g_pool.exchange(nullptr)) g_abandoned.push_back(old);
}

}  // namespace

WorkerPool& WorkerPool::instance()
{
    if (WorkerPool* pool = g_pool.load(std::memory_order_acquire)) return *pool;
    std::lock_guard<std::mutex> lock(g_poolCreation);
    if (WorkerPool* pool = g_pool.load(std::memory_order_acquire)) return *pool;
    static const bool atfork = pthread_atfork(nullptr, nullptr, &forgetPoolInChild) == 0;
    (void)atfork;
    auto* state = new State;
    state->jobs.reserve(64);
    state->threads = std::max(1, processorCount() - 1);
    state->limit.store(state->threads + 1, std::memory_order_relaxed);
    // A thread the system cannot start (no room for its stack under a memory limit) leaves the
    // calls fewer helpers, never an exception: the pool may first be needed in a destructor.
    for (int i = 0; i < state->threads; ++i) {
        try {
            std::thread([state, i] { state->serve(i + 1); }).detach();
        } catch (const std::system_error&) {
            state->limit.store(i + 1, std::memory_order_relaxed);
            break;
        }
    }
    auto* pool = new WorkerPool(state);
    g_pool.store(pool, std::memory_order_release);
    return *pool;
}

int WorkerPool::concurrency() const
{
    return std::min(m_state->threads + 1, m_state->limit.load(std::memory_order_relaxed));
}

int WorkerPool::lookingThreads() const { return std::max(0, m_state->watching.load(std::memory_order_relaxed)); }

void WorkerPool::setConcurrency(int threads) { m_state->limit.store(std::max(1, threads), std::memory_order_relaxed); }

void WorkerPool::forEach(int64_t count, const std::function<void(int64_t)>& body, int64_t shorterFrom, int threads)
{
    if (count <= 0) return;
    Job job;
    job.body = &body;
    job.count = count;
    const int open = threads > 0 && poolPathOptions().workBoundThreads ? std::min(concurrency(), threads) : concurrency();
    job.helpers = int(std::min<int64_t>(open - 1, count - 1));
    // Calls of many items per thread claim them in chunks of at most a quarter of a thread's
    // share of what is left: the first claims take several items, the last ones one.
    if (job.helpers > 0 && poolPathOptions().chunkedClaims && count >= kChunkedItems * (job.helpers + 1)) {
        job.chunkDivisor = kChunkShares * (job.helpers + 1);
        job.chunkedUntil = shorterFrom >= 0 ? std::min(shorterFrom, count) : count - count * kSingleTailEighths / 8;
    }
    int64_t began = 0;
    if (Trace* trace = g_trace.load(std::memory_order_acquire)) {
        job.trace = trace;
        job.serial = trace->calls.fetch_add(1, std::memory_order_relaxed) + 1;
        began = ticks();
    }
    if (job.helpers > 0) m_state->post(&job);
    // A ranged call inside an item runs at once, on the caller as on the helpers.
    RangeGathering* const gathering = t_gathering;
    t_gathering = nullptr;
    job.work();
    t_gathering = gathering;
    if (job.trace) {
        const int64_t now = ticks();
        job.trace->add(job.serial, ns_poolTesting::TraceEvent::Drained, 0, now, now);
    }
    if (job.helpers > 0) m_state->finish(&job);
    if (job.trace) job.trace->add(job.serial, ns_poolTesting::TraceEvent::Call, count, began, ticks(), false, job.helpers);
    if (job.error) std::rethrow_exception(job.error);
}

void parallelFor(int64_t count, const std::function<void(int64_t)>& part) { WorkerPool::instance().forEach(count, part); }

int threadsForWork(int64_t work, int64_t perThread)
{
    if (perThread <= 0) return 0;
    if (work <= perThread) return 1;
    const double shares = double(work) / double(perThread);
    int64_t n = int64_t(std::sqrt(shares));
    while (double(n) * double(n) < shares) ++n;  // rounded up, exact where the root is whole
    return int(std::min<int64_t>(n, 1 << 20));
}

namespace ns_poolTesting {

void setTrace(std::vector<TraceEvent>* events)
{
    static Trace* current = nullptr;
    if (current) {
        g_trace.store(nullptr, std::memory_order_seq_cst);
        // Helpers may still be inside a traced job only while its caller waits in it; the
        // caller that sets the trace off has returned from its calls, so none is.
        current->events->resize(std::min(current->used.load(), current->events->size()));
        delete current;
        current = nullptr;
    }
    if (!events) return;
    current = new Trace;
    current->events = events;
    events->assign(std::max<size_t>(events->capacity(), 1), TraceEvent{});
    g_trace.store(current, std::memory_order_release);
}

double ticksPerMicrosecond()
{
    return double(std::chrono::steady_clock::period::den) / double(std::chrono::steady_clock::period::num) / 1e6;
}

}  // namespace ns_poolTesting

int lookingPoolThreads() { return WorkerPool::instance().lookingThreads(); }

int workThreadCount() { return WorkerPool::instance().concurrency(); }

int callThreadCount(int threads)
{
    const int all = WorkerPool::instance().concurrency();
    return threads > 0 && poolPathOptions().workBoundThreads ? std::min(all, threads) : all;
}

void setWorkThreadCount(int threads) { WorkerPool::instance().setConcurrency(threads); }

namespace {

// The calls of one gatherRanges on its thread: the parts of their first ranged calls, gathered
// until the last call has made its own.
struct RangeGathering {
    struct Part {
        const std::function<void(int64_t, int64_t)>* range;
        int64_t begin, end;
    };
    int count = 0;
    const std::function<void(int)>* call = nullptr;
    int current = 0;   // the call running now
    bool ran = false;  // whether the gathered parts have run or never will (later ranged calls run at once)
    // The first exception that left a call's ranged call: gatherRanges throws it even when a call
    // caught it on its way (its parts and the calls after the thrower are not run).
    std::exception_ptr error;
    std::vector<Part> longParts, shortParts;
    // The sum of the handed calls' thread bounds; 0 (no bound) once a call without one was handed.
    int64_t threads = 0;
    bool unbounded = false;
    // For the trace: when the gathering began and when its pool call ended.
    int64_t began = 0, poolEnded = 0;

    // Runs calls [i, count), then, after the last, every gathered part.
    void from(int i);
    // A ranged call of the current call: its parts, then the calls after it (and so the parts).
    void hand(const std::function<void(int64_t, int64_t)>& range, const int64_t* bounds, int64_t headParts, int64_t parts,
              int threads);
};

void RangeGathering::from(int i)
{
    for (; i < count; ++i) {
        current = i;
        (*call)(i);
        if (ran) return;  // the calls after it, and every part, ran inside its ranged call
    }
    // Every call has handed in its parts (or made none): one pool call for them all. Ranged
    // calls inside the parts, and those the waiting calls make after their first, run at once.
    ran = true;
    RangeGathering* const self = this;
    t_gathering = nullptr;
    const int64_t heads = int64_t(longParts.size());
    const int64_t total = heads + int64_t(shortParts.size());
    Trace* const trace = g_trace.load(std::memory_order_acquire);
    if (trace && began) trace->add(0, ns_poolTesting::TraceEvent::Gathering, total, began, ticks());
    if (total > 0) {
        const int64_t shorterFrom = heads > 0 && heads < total ? heads : -1;  // all of one length: none named
        const int bound = unbounded ? 0 : int(std::min<int64_t>(threads, 1 << 20));
        WorkerPool::instance().forEach(
            total,
            [self, heads](int64_t k) {
                const Part& p = k < heads ? self->longParts[size_t(k)] : self->shortParts[size_t(k - heads)];
                (*p.range)(p.begin, p.end);
            },
            shorterFrom, bound);
    }
    if (trace) poolEnded = ticks();
}

void RangeGathering::hand(const std::function<void(int64_t, int64_t)>& range, const int64_t* bounds, int64_t headParts,
                          int64_t parts, int threads)
{
    if (threads > 0) this->threads += threads;
    else unbounded = true;
    for (int64_t k = 0; k < parts; ++k)
        (k < headParts ? longParts : shortParts).push_back({&range, bounds[k], bounds[k + 1]});
    try {
        from(current + 1);
    } catch (...) {
        // The waiting calls unwind: none of the parts gathered may run after this.
        if (!error) error = std::current_exception();
        ran = true;
        throw;
    }
}

// Whether a ranged call on this thread goes to a gathering (which then runs it with the rest).
RangeGathering* gatheringOf()
{
    RangeGathering* g = t_gathering;
    return g && !g->ran ? g : nullptr;
}

}  // namespace

void gatherRanges(int count, const std::function<void(int)>& call)
{
    if (count <= 0) return;
    if (count == 1 || !poolPathOptions().gatheredRanges) {
        for (int i = 0; i < count; ++i) call(i);
        return;
    }
    RangeGathering gathering;
    Trace* const trace = g_trace.load(std::memory_order_acquire);
    if (trace) gathering.began = ticks();
    gathering.count = count;
    gathering.call = &call;
    gathering.longParts.reserve(size_t(count) * 64);
    gathering.shortParts.reserve(size_t(count) * 32);
    RangeGathering* const outer = t_gathering;
    t_gathering = &gathering;
    try {
        gathering.from(0);
    } catch (...) {
        t_gathering = outer;
        throw;
    }
    t_gathering = outer;
    if (trace && gathering.poolEnded) trace->add(0, ns_poolTesting::TraceEvent::Unwinding, 0, gathering.poolEnded, ticks());
    if (gathering.error) std::rethrow_exception(gathering.error);
}

void parallelRanges(int64_t total, int64_t grain, int64_t parts, const std::function<void(int64_t, int64_t)>& range,
                    int threads)
{
    if (total <= 0) return;
    grain = std::max<int64_t>(grain, 1);
    const int64_t n = std::clamp<int64_t>(total / grain, 1, std::max<int64_t>(parts, 1));
    const int64_t chunk = (total + n - 1) / n;
    const int64_t used = (total + chunk - 1) / chunk;
    if (RangeGathering* g = gatheringOf()) {
        std::vector<int64_t> bounds(size_t(used) + 1);
        for (int64_t i = 0; i <= used; ++i) bounds[size_t(i)] = std::min(total, i * chunk);
        g->hand(range, bounds.data(), used, used, threads);
        return;
    }
    WorkerPool::instance().forEach(
        used, [&](int64_t i) { range(i * chunk, std::min(total, (i + 1) * chunk)); }, -1, threads);
}

void parallelTaperedRanges(int64_t total, int64_t part, int64_t fewest, const std::function<void(int64_t, int64_t)>& range,
                           int threads)
{
    if (total <= 0) return;
    part = std::max<int64_t>(part, 1);
    const int64_t shorter = std::max<int64_t>(part / 4, std::max<int64_t>(fewest, 1));
    if (!poolPathOptions().taperedRanges || shorter >= part || total <= part) {
        parallelRanges(total, part, 256, range, threads);
        return;
    }
    part = std::max<int64_t>(part, (total + 255) / 256);  // at most about 256 long ranges, as parallelRanges
    // [0, head) in ranges of `part`, [head, total) in ranges of `shorter`.
    const int64_t head = total > 8 * part ? (total - 8 * part) / part * part : 0;
    const int64_t headRanges = head / part;
    const int64_t tailRanges = (total - head + shorter - 1) / shorter;
    if (RangeGathering* g = gatheringOf()) {
        std::vector<int64_t> bounds(size_t(headRanges + tailRanges) + 1);
        for (int64_t i = 0; i <= headRanges; ++i) bounds[size_t(i)] = i * part;
        for (int64_t i = 1; i <= tailRanges; ++i) bounds[size_t(headRanges + i)] = std::min(total, head + i * shorter);
        g->hand(range, bounds.data(), headRanges, headRanges + tailRanges, threads);
        return;
    }
    WorkerPool::instance().forEach(
        headRanges + tailRanges,
        [&](int64_t i) {
            if (i < headRanges) {
                range(i * part, (i + 1) * part);
            } else {
                const int64_t b = head + (i - headRanges) * shorter;
                range(b, std::min(total, b + shorter));
            }
        },
        headRanges > 0 ? headRanges : -1, threads);
}

}  // namespace Nemro::DataStorage
