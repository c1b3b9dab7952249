// The process-wide pool of worker threads that parallel pixel work runs on.
//
// The pool is created on first use with one thread fewer than the processors this process may
// run on (at least one), and lives until the process ends. A caller hands it a number of
// independent work items; the calling thread works on them too, so a call made from inside a
// work item (or from a forked child, whose pool threads are gone) always finishes.
#pragma once

#include <cstdint>
#include <functional>

namespace Nemro::DataStorage {

class WorkerPool {
public:
    static WorkerPool& instance();

    // Threads that work on one call: the pool's threads and the caller.
    int concurrency() const;

    // Calls body(i) once for every i in 0..count-1, in any order and on any of the pool's
    // threads or the calling one, and returns when every call has returned. When a call
    // throws, the items not yet started are skipped and the first exception is rethrown here.
    void forEach(int64_t count, const std::function<void(int64_t)>& body);

    struct State;

private:
    explicit WorkerPool(State* state) : m_state(state) {}
    State* m_state;
};

}  // namespace Nemro::DataStorage
