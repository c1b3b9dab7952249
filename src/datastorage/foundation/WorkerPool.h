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

#include <cstdint>
#include <functional>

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
    // the first exception is rethrown here.
    void forEach(int64_t count, const std::function<void(int64_t)>& body);

    struct State;

private:
    explicit WorkerPool(State* state) : m_state(state) {}
    State* m_state;
};

// WorkerPool::instance().forEach(count, part).
void parallelFor(int64_t count, const std::function<void(int64_t)>& part);
// WorkerPool::instance().concurrency() and setConcurrency().
int workThreadCount();
void setWorkThreadCount(int threads);

// Splits [0, total) into at most `parts` consecutive ranges of at least `grain` elements each
// (the last may be shorter) and calls range(begin, end) for each on the pool. The split depends
// only on total, grain and parts, never on the threads available.
void parallelRanges(int64_t total, int64_t grain, int64_t parts, const std::function<void(int64_t, int64_t)>& range);

}  // namespace Nemro::DataStorage
