/*
 * Spreads numbered parts over the calling thread and helper threads. A call builds one Job, queues
 * it once per helper, then claims parts itself from the same counter, so it can finish even if no
 * helper arrives. The caller then sleeps until the finished count reaches the job's total.
 */
#include "datastorage/foundation/WorkPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Nemro::DataStorage {

namespace {

thread_local bool insidePart = false;

// One parallelFor call: parts are claimed by an atomic counter; the last part to finish wakes
// the caller.
struct Job {
    const std::function<void(int)>* part = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    std::atomic<int> finished{0};
    std::mutex mutex;
    std::condition_variable allDone;

    void work()
    {
        const bool outer = insidePart;
        insidePart = true;
        int done = 0;
        // A claim at or beyond count ends the loop before part is used, so a helper that arrives
        // after the caller has returned never follows the dangling pointer.
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            (*part)(i);
            ++done;
        }
        insidePart = outer;
        // fetch_add gives the old value: with 10 parts split 6 and 4, the sums are 6 and then 10,
        // and only the second wakes the caller.
        if (done && finished.fetch_add(done) + done == count) {
            // Taking the mutex keeps the notification from falling between the caller's test and
            // its sleep, where it would be lost.
            std::lock_guard<std::mutex> lock(mutex);
            allDone.notify_all();
        }
    }
};

class Pool {
public:
    ~Pool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads) t.join();
    }

    int threads() const { return m_wanted.load(std::memory_order_relaxed); }
    void setThreads(int n) { m_wanted.store(std::max(1, n), std::memory_order_relaxed); }

    void run(int count, const std::function<void(int)>& part)
    {
        // With 8 threads and 3 parts, 2 helpers join the caller.
        const int helpers = std::min(threads(), count) - 1;
        if (helpers <= 0 || insidePart) {
            const bool outer = insidePart;
            insidePart = true;
            for (int i = 0; i < count; ++i) part(i);
            insidePart = outer;
            return;
        }
        // Shared, because queue entries can outlive this call.
        auto job = std::make_shared<Job>();
        job->part = &part;
        job->count = count;
        {
            // Threads start on demand and stay until the pool ends; lowering the count only queues
            // fewer entries.
            std::lock_guard<std::mutex> lock(m_mutex);
            while (int(m_threads.size()) < helpers) m_threads.emplace_back([this] { loop(); });
            for (int i = 0; i < helpers; ++i) m_queue.push_back(job);
        }
        m_wake.notify_all();
        job->work();
        std::unique_lock<std::mutex> lock(job->mutex);
        job->allDone.wait(lock, [&] { return job->finished.load() == count; });
    }

private:
    void loop()
    {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_quit || !m_queue.empty(); });
                if (m_quit) return;
                job = std::move(m_queue.front());
                m_queue.pop_front();
            }
            job->work();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Job>> m_queue;
    std::vector<std::thread> m_threads;
    bool m_quit = false;
    // hardware_concurrency may answer 0, hence the floor of 1.
    std::atomic<int> m_wanted{int(std::max(1u, std::thread::hardware_concurrency()))};
};

Pool& pool()
{
    static Pool p;
    return p;
}

}  // namespace

void parallelFor(int count, const std::function<void(int)>& part)
{
    if (count <= 0) return;
    pool().run(count, part);
}

int workThreadCount() { return pool().threads(); }
void setWorkThreadCount(int threads) { pool().setThreads(threads); }

}  // namespace Nemro::DataStorage
