// The one process-wide pool of worker threads that parallel pixel work runs on: the engine's
// parallel tile walk and whole-plane work (colour conversion, resampling, blur, pyramid levels,
// histograms) alike.
//
// The pool is created on first use with one thread fewer than the processors this process may
// run on (at least one), and lives until the process ends. A caller hands it a number of
// independent work items; the calling thread works on them too, so a call made from inside a
// work item (idle pool threads help with it as well) or from a forked child (whose pool threads
// are gone) always finishes. Work split through it must give the same result whatever the
// number of threads: every item writes only its own output.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "datastorage/foundation/Progress.h"

namespace Nemro::DataStorage {

class WorkerPool {
public:
    static WorkerPool& instance();

    // Threads that work on one call: the pool's threads and the caller, at most the limit set
    // by setConcurrency.
    int concurrency() const;
    // Limits the threads that work on one call, the caller included (at least 1; 1 runs every
    // item on the caller, in increasing order). For benchmarks and tests.
    void setConcurrency(int threads);

    // Calls body(i) once for every i in 0..count-1, in any order and on any of the pool's
    // threads or the calling one, and returns when every call has returned. Items are handed
    // out in increasing order. When a call throws, the items not yet started are skipped and
    // the first exception is rethrown here. `shorterFrom`, when not negative, says that the
    // items from it on are shorter than those before (the tails of tapered and gathered ranges):
    // only the items before it are claimed several at a time.
    // `threads`, when positive, bounds the threads that work on this call, the caller included
    // (threadsForWork: a call whose work is worth fewer threads than the pool has wakes no more).
    void forEach(int64_t count, const std::function<void(int64_t)>& body, int64_t shorterFrom = -1, int threads = 0);

    // How many pool threads are idle and still looking for a call now (a call made at once takes
    // them without a wake-up); a snapshot that may change before the caller acts on it.
    int lookingThreads() const;

    struct State;

private:
    explicit WorkerPool(State* state) : m_state(state) {}
    State* m_state;
};

// WorkerPool::instance().forEach(count, part).
void parallelFor(int64_t count, const std::function<void(int64_t)>& part);
// WorkerPool::instance().lookingThreads().
int lookingPoolThreads();
// WorkerPool::instance().concurrency() and setConcurrency().
int workThreadCount();
void setWorkThreadCount(int threads);

// The threads worth putting on a call of `work` units when every thread it takes costs the call
// `perThread` units' worth of time (its wake-up, its arrival, its first part's cold caches, the
// caller's wait for the latest to leave, and on a busy machine the chance that one of them is
// preempted): on n threads the call takes about work / n + n perThread, least at n = sqrt(work /
// perThread), rounded up. At least 1; 0 (no bound) when `perThread` is not positive. A caller
// bounds the threads with it, and its cut of the call may follow them (callThreadCount), never
// its results.
int threadsForWork(int64_t work, int64_t perThread);

// The threads a call bounded by `threads` (0: no bound) is open to, the caller included: what a
// caller that sizes its parts by the threads counts on.
int callThreadCount(int threads);

// Splits [0, total) into at most `parts` consecutive ranges of at least `grain` elements each
// (the last may be shorter) and calls range(begin, end) for each on the pool. The split depends
// only on total, grain and parts, never on the threads available.
// `threads`, when positive, bounds the threads that work on the call (as in forEach).
void parallelRanges(int64_t total, int64_t grain, int64_t parts, const std::function<void(int64_t, int64_t)>& range,
                    int threads = 0);

// Like parallelRanges(total, part, 256) (consecutive ranges of `part` elements, or of about
// total / 256 when that is more), but when a quarter of `part` is at least `fewest` and less than
// `part`, the last 8 * part elements or so go in ranges of that quarter (the first of them
// starting on a multiple of the long ranges' length), so that the threads of a call run out of
// work closer together: the threads that take the last long ranges would otherwise keep the
// others waiting for up to a range's time. The split depends only on total, part and fewest.
// `threads` as in parallelRanges.
void parallelTaperedRanges(int64_t total, int64_t part, int64_t fewest, const std::function<void(int64_t, int64_t)>& range,
                           int threads = 0);

// Calls call(0), ..., call(count - 1) on this thread, in order, and runs the parts of the first
// parallelRanges or parallelTaperedRanges call each of them makes on this thread as one call of
// the pool: each such call waits, its frame alive, while the calls after it make theirs, and the
// last one runs every part gathered (every call's long ranges first, then every call's shorter
// ones), so that the threads go from one call's parts to the next's without a call's wake-ups and
// its wait for the last part. The calls must not depend on each other's results (distinct
// destinations, none read by another call); a ranged call inside a part, or after the gathered
// parts have run, runs as usual. The parts are the ranges each call would run alone. The first
// exception of a call or a part reaches the caller (even when a call caught it on its way), the
// calls after the thrower and the parts not yet started left out. The gathered pool call takes
// at most the sum of the calls' thread bounds (no bound when a call has none).
void gatherRanges(int count, const std::function<void(int)>& call);

namespace ns_poolTesting {

// What the pool did during one call, for the benchmarks that look at where a call's threads wait.
// Times are steady_clock ticks; `thread` is 0 for a thread outside the pool, 1.. for pool threads.
struct TraceEvent {
    enum Kind : uint8_t {
        Call,     // a forEach call: begin when it started, end when it returned; `item` its count,
                  // `helpers` the pool threads it was open to
        Arrive,   // a pool thread joined the call (begin = end); `slept` when it came from its futex
        Item,     // one item: begin and end; `item` its index
        Drained,  // the caller ran out of items (begin = end)
        Posted,   // the call was handed to the pool (begin = end); `item` the sleepers it woke
        Gathering,  // gatherRanges: from its start until its pool call began (`call` 0)
        Unwinding,  // gatherRanges: from the end of its pool call until it returned (`call` 0)
    };
    uint32_t call = 0;  // the call's serial number, from 1
    int16_t thread = 0;
    uint8_t kind = 0;
    uint8_t slept = 0;
    int32_t helpers = 0;
    int64_t item = 0;
    int64_t begin = 0, end = 0;
};
// Records the events of every call into `events` until called with null, then leaves in it the
// events recorded (those beyond its capacity are dropped; it must stay alive meanwhile). Set and
// cleared from one thread while no call of the pool runs; one trace at a time.
void setTrace(std::vector<TraceEvent>* events);
// The steady_clock ticks per microsecond.
double ticksPerMicrosecond();

}  // namespace ns_poolTesting

// The progress steps of the parts of one parallel call, reported one at a time: the progress
// object's done() is never called by two parts at once (overrides need not be thread-safe), and
// once a step has found the stop flag set no part reports another step. Without a progress
// object every call does nothing and reports "go on".
class ProgressSteps {
public:
    explicit ProgressSteps(BaseProgressData* progress) : m_progress(progress) {}

    // One step (done(), or done(count) for a count of 0 or more), then the stop test; false when
    // the work is to stop.
    bool doneThenTest(int64_t count = -1)
    {
        if (!m_progress) return true;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped.load(std::memory_order_relaxed)) return false;
        report(count);
        return !noteStop();
    }
    // The stop test, then one step when the work goes on; false when it is to stop.
    bool testThenDone(int64_t count = -1)
    {
        if (!m_progress) return true;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped.load(std::memory_order_relaxed) || noteStop()) return false;
        report(count);
        return true;
    }
    // One step without a stop test (nothing once stopped).
    void done(int64_t count = -1)
    {
        if (!m_progress) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_stopped.load(std::memory_order_relaxed)) report(count);
    }
    // Whether a step found the stop flag set.
    bool found() const { return m_stopped.load(std::memory_order_relaxed); }
    // Whether a step found the stop flag set, or the flag is set now.
    bool stopped()
    {
        if (!m_progress) return false;
        return m_stopped.load(std::memory_order_relaxed) || m_progress->isStopped();
    }

private:
    void report(int64_t count)
    {
        if (count < 0) m_progress->done();
        else m_progress->done(count);
    }
    bool noteStop()
    {
        if (!m_progress->isStopped()) return false;
        m_stopped.store(true, std::memory_order_relaxed);
        return true;
    }

    BaseProgressData* m_progress;
    std::mutex m_mutex;
    std::atomic<bool> m_stopped{false};
};

}  // namespace Nemro::DataStorage
