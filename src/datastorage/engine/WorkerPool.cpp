#include "datastorage/engine/WorkerPool.h"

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
// touch it any more.
struct Job {
    const std::function<void(int64_t)>* body = nullptr;
    int64_t count = 0;
    std::atomic<int64_t> next{0};
    int active = 0;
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
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

struct WorkerPool::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job*> jobs;  // jobs that still have items to hand out
    int threads = 0;

    void serve()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return !jobs.empty(); });
            Job* job = jobs.front();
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
    for (int i = 0; i < state->threads; ++i) std::thread([state] { state->serve(); }).detach();
    auto* pool = new WorkerPool(state);
    g_pool.store(pool, std::memory_order_release);
    return *pool;
}

int WorkerPool::concurrency() const { return m_state->threads + 1; }

void WorkerPool::forEach(int64_t count, const std::function<void(int64_t)>& body)
{
    if (count <= 0) return;
    Job job;
    job.body = &body;
    job.count = count;
    if (count > 1) {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->jobs.push_back(&job);
        if (count == 2) m_state->wake.notify_one();
        else m_state->wake.notify_all();
    }
    job.work(m_state->mutex);
    std::unique_lock<std::mutex> lock(m_state->mutex);
    const auto it = std::find(m_state->jobs.begin(), m_state->jobs.end(), &job);
    if (it != m_state->jobs.end()) m_state->jobs.erase(it);
    job.idle.wait(lock, [&job] { return job.active == 0; });
    if (job.error) std::rethrow_exception(job.error);
}

}  // namespace Nemro::DataStorage
