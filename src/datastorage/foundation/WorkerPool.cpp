#include "datastorage/foundation/WorkerPool.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Nemro::DataStorage {

namespace {

// One forEach call. Items are handed out by an atomic counter; `active` (guarded by the
// pool's mutex) counts the pool threads inside the job, so the caller knows when nobody can
// touch it any more; `helpers` is how many pool threads may join it.
struct Job {
    const std::function<void(int64_t)>* body = nullptr;
    int64_t count = 0;
    std::atomic<int64_t> next{0};
    int active = 0;
    int helpers = 0;
    std::exception_ptr error;  // guarded by the pool's mutex
    std::condition_variable idle;

    // Works on items until none is left.
    void work(std::mutex& mutex)
    {
        for (;;) {
            const int64_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count) return;
            try {
                (*body)(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex);
                if (!error) error = std::current_exception();
                next.store(count, std::memory_order_relaxed);
            }
        }
    }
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

struct WorkerPool::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job*> jobs;  // jobs that may still have items to hand out
    int threads = 0;
    std::atomic<int> limit{0};  // threads per call, the caller included

    // The oldest job that still takes a helper, or null; called with the mutex held.
    Job* open() const
    {
        for (Job* job : jobs)
            if (job->active < job->helpers) return job;
        return nullptr;
    }

    void serve()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            Job* job = nullptr;
            wake.wait(lock, [this, &job] { return (job = open()) != nullptr; });
            ++job->active;
            lock.unlock();
            job->work(mutex);
            lock.lock();
            // The job has no items left: no one else needs to find it.
            const auto it = std::find(jobs.begin(), jobs.end(), job);
            if (it != jobs.end()) jobs.erase(it);
            if (--job->active == 0) job->idle.notify_all();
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
    state->threads = std::max(1, processorCount() - 1);
    state->limit.store(state->threads + 1, std::memory_order_relaxed);
    for (int i = 0; i < state->threads; ++i) std::thread([state] { state->serve(); }).detach();
    auto* pool = new WorkerPool(state);
    g_pool.store(pool, std::memory_order_release);
    return *pool;
}

int WorkerPool::concurrency() const
{
    return std::min(m_state->threads + 1, m_state->limit.load(std::memory_order_relaxed));
}

void WorkerPool::setConcurrency(int threads) { m_state->limit.store(std::max(1, threads), std::memory_order_relaxed); }

void WorkerPool::forEach(int64_t count, const std::function<void(int64_t)>& body)
{
    if (count <= 0) return;
    Job job;
    job.body = &body;
    job.count = count;
    job.helpers = int(std::min<int64_t>(concurrency() - 1, count - 1));
    if (job.helpers > 0) {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->jobs.push_back(&job);
        if (job.helpers == 1) m_state->wake.notify_one();
        else m_state->wake.notify_all();
    }
    job.work(m_state->mutex);
    if (job.helpers > 0) {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        const auto it = std::find(m_state->jobs.begin(), m_state->jobs.end(), &job);
        if (it != m_state->jobs.end()) m_state->jobs.erase(it);
        job.idle.wait(lock, [&job] { return job.active == 0; });
    }
    if (job.error) std::rethrow_exception(job.error);
}

void parallelFor(int64_t count, const std::function<void(int64_t)>& part) { WorkerPool::instance().forEach(count, part); }

int workThreadCount() { return WorkerPool::instance().concurrency(); }

void setWorkThreadCount(int threads) { WorkerPool::instance().setConcurrency(threads); }

void parallelRanges(int64_t total, int64_t grain, int64_t parts, const std::function<void(int64_t, int64_t)>& range)
{
    if (total <= 0) return;
    grain = std::max<int64_t>(grain, 1);
    const int64_t n = std::clamp<int64_t>(total / grain, 1, std::max<int64_t>(parts, 1));
    const int64_t chunk = (total + n - 1) / n;
    const int64_t used = (total + chunk - 1) / chunk;
    parallelFor(used, [&](int64_t i) { range(i * chunk, std::min(total, (i + 1) * chunk)); });
}

}  // namespace Nemro::DataStorage
