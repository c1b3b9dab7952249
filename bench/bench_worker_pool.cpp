// The worker pool's hand-off of short calls beside two peers on as many threads: OpenCV's
// `parallel_for_` (the pool its `resize` runs on) and a plain pool of std::threads of our own that
// sleep on a condition variable between calls. Arguments: threads (the caller included), the
// length of each item in microseconds (items = threads, each spinning that long; 0: empty items)
// and the caller's own work between two calls in microseconds (which decides whether idle
// threads are still looking for work when the next call comes, as between the channel calls of
// a resampling or the levels of a pyramid). Run under `taskset -c` with as many processors as
// threads. Counters: `late_us`, the median over calls of the latest first start of an item
// after the call began (how long the last thread took to join); `caller_items`, the items the
// caller ran itself per call (more than one when a helper came late). Only the call is timed.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "datastorage/foundation/WorkerPool.h"

using namespace Nemro::DataStorage;

namespace {

using Clock = std::chrono::steady_clock;

void spinFor(int64_t us)
{
    if (us <= 0) return;
    const auto until = Clock::now() + std::chrono::microseconds(us);
    while (Clock::now() < until) {
    }
}

// What one call's items saw: each item's start, and which items the caller ran.
struct CallRecord {
    std::vector<int64_t> starts;
    std::atomic<int> callerItems{0};
    std::thread::id caller;
    explicit CallRecord(int n) : starts(size_t(n)) {}
    void item(int64_t i, int64_t us)
    {
        starts[size_t(i)] = Clock::now().time_since_epoch().count();
        if (std::this_thread::get_id() == caller) callerItems.fetch_add(1, std::memory_order_relaxed);
        spinFor(us);
    }
};

// The shared loop: `call(record)` runs one call of `threads` items; the gap is spent before each call.
template <typename Call>
void timeCalls(benchmark::State& state, int threads, const Call& call)
{
    const int64_t itemUs = state.range(1), gapUs = state.range(2);
    std::vector<double> late;
    double callerItems = 0;
    for (auto _ : state) {
        state.PauseTiming();
        spinFor(gapUs);
        CallRecord record(threads);
        record.caller = std::this_thread::get_id();
        state.ResumeTiming();
        const auto begin = Clock::now();
        call(record, itemUs);
        const double span = std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
        state.SetIterationTime(span * 1e-6);
        const int64_t latest = *std::max_element(record.starts.begin(), record.starts.end());
        late.push_back(double(latest - begin.time_since_epoch().count()) * 1e-3 * double(Clock::period::num) * 1e9 /
                       double(Clock::period::den));
        callerItems += record.callerItems.load();
    }
    std::nth_element(late.begin(), late.begin() + late.size() / 2, late.end());
    state.counters["late_us"] = late.empty() ? 0.0 : late[late.size() / 2];
    state.counters["caller_items"] = state.iterations() ? callerItems / double(state.iterations()) : 0.0;
}

void BM_PoolCall(benchmark::State& state)
{
    const int threads = int(state.range(0));
    setWorkThreadCount(threads);
    state.counters["threads"] = double(workThreadCount());
    timeCalls(state, threads, [threads](CallRecord& r, int64_t us) {
        WorkerPool::instance().forEach(threads, [&](int64_t i) { r.item(i, us); });
    });
}

void BM_OpenCVCall(benchmark::State& state)
{
    const int threads = int(state.range(0));
    cv::setNumThreads(threads);
    timeCalls(state, threads, [threads](CallRecord& r, int64_t us) {
        cv::parallel_for_(cv::Range(0, threads), [&](const cv::Range& range) {
            for (int i = range.start; i < range.end; ++i) r.item(i, us);
        });
    });
}

// A pool of threads - 1 std::threads that sleep on a condition variable until the next call; the
// caller takes items too and sleeps on the condition variable until the last helper is done.
class PlainPool {
public:
    explicit PlainPool(int helpers)
    {
        for (int k = 0; k < helpers; ++k) m_threads.emplace_back([this] { serve(); });
    }
    ~PlainPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads) t.join();
    }
    template <typename F>
    void run(int64_t count, const F& body)
    {
        const std::function<void(int64_t)> f = body;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_body = &f;
            m_count = count;
            m_next.store(0);
            m_busy = int(m_threads.size());
            ++m_generation;
        }
        m_wake.notify_all();
        work();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_busy == 0; });
    }

private:
    void work()
    {
        for (int64_t i; (i = m_next.fetch_add(1)) < m_count;) (*m_body)(i);
    }
    void serve()
    {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_quit || m_generation != seen; });
            if (m_quit) return;
            seen = m_generation;
            lock.unlock();
            work();
            lock.lock();
            if (--m_busy == 0) m_done.notify_one();
        }
    }
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    const std::function<void(int64_t)>* m_body = nullptr;
    int64_t m_count = 0;
    std::atomic<int64_t> m_next{0};
    int m_busy = 0;
    uint64_t m_generation = 0;
    bool m_quit = false;
};

void BM_PlainPoolCall(benchmark::State& state)
{
    const int threads = int(state.range(0));
    PlainPool pool(threads - 1);
    timeCalls(state, threads, [&pool, threads](CallRecord& r, int64_t us) { pool.run(threads, [&](int64_t i) { r.item(i, us); }); });
}

void cases(benchmark::internal::Benchmark* b)
{
    for (int64_t item : {0, 20})
        for (int64_t gap : {0, 50, 200, 1000}) b->Args({5, item, gap});
    b->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.2);
}

}  // namespace

BENCHMARK(BM_PoolCall)->Apply(cases);
BENCHMARK(BM_OpenCVCall)->Apply(cases);
BENCHMARK(BM_PlainPoolCall)->Apply(cases);
