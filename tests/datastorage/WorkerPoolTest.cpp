// The process's worker pool: every item once, nested calls and calls from a forked child finish,
// the first exception reaches the caller, the thread limit holds, and ranges split the same way
// whatever the number of threads.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "datastorage/foundation/PathOptions.h"
#include "datastorage/foundation/WorkerPool.h"

namespace WorkerPoolTestLocal {

using namespace Nemro::DataStorage;

namespace {

// Restores the pool's thread limit when a test ends.
struct LimitGuard {
    int saved = workThreadCount();
    ~LimitGuard() { setWorkThreadCount(saved); }
};

// Puts the idle threads' look back when a test ends.
struct LookGuard {
    ~LookGuard() { poolPathOptions.change([&](PoolPathOptions& o) { o.lookWhileCallsRun = true; }); }
};

// Holds each of `n` callers until all n are inside at once (or a generous deadline has passed, so
// that a thread that never comes fails the test instead of hanging it); whether they all met.
class Meeting {
public:
    explicit Meeting(int n) : m_n(n) {}
    bool meet()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (++m_inside >= m_n) m_all.notify_all();
        return m_all.wait_for(lock, std::chrono::seconds(20), [&] { return m_inside >= m_n; });
    }

private:
    int m_n;
    int m_inside = 0;
    std::mutex m_mutex;
    std::condition_variable m_all;
};

// Counts its steps, sets the stop flag at the `stopAt`th and notes two steps at once.
class CountingProgress : public BaseProgressData {
public:
    explicit CountingProgress(int64_t stopAt) : m_stopAt(stopAt) {}
    void done() override
    {
        if (m_inside.exchange(true)) m_overlapped = true;
        if (++m_steps == m_stopAt) setStop(true);
        m_inside = false;
    }
    int64_t steps() const { return m_steps; }
    bool overlapped() const { return m_overlapped; }

private:
    int64_t m_stopAt;
    std::atomic<int64_t> m_steps{0};
    std::atomic<bool> m_inside{false}, m_overlapped{false};
};

// `items` items of one call, each taking a step of a progress that stops at its `stopAt`th: exactly
// the steps up to the stop, the items after it told to stop, never two steps at once.
void checkStepsUpToTheStop(int64_t stopAt, int64_t items, const std::string& where)
{
    CountingProgress progress(stopAt);
    ProgressSteps steps(&progress);
    std::atomic<int64_t> wentOn{0};
    parallelFor(items, [&](int64_t) {
        if (steps.doneThenTest()) wentOn.fetch_add(1);
    });
    EXPECT_EQ(progress.steps(), stopAt) << where;
    EXPECT_EQ(wentOn.load(), stopAt - 1) << where;
    EXPECT_TRUE(steps.found()) << where;
    EXPECT_FALSE(progress.overlapped()) << where;
}

}  // namespace

TEST(WorkerPool, EveryItemOnceAndNestedCallsFinish)
{
    LimitGuard guard;
    setWorkThreadCount(4);
    for (int count : {0, 1, 2, 3, 100}) {
        std::vector<std::atomic<int>> runs(size_t(count) + 1);
        std::atomic<int> nested{0};
        parallelFor(count, [&](int64_t i) {
            runs[size_t(i)].fetch_add(1);
            parallelFor(3, [&](int64_t) { nested.fetch_add(1); });
        });
        for (int i = 0; i < count; ++i) EXPECT_EQ(runs[size_t(i)].load(), 1) << i;
        EXPECT_EQ(runs[size_t(count)].load(), 0);
        EXPECT_EQ(nested.load(), 3 * count);
    }
}

TEST(WorkerPool, OneThreadRunsInOrderOnTheCaller)
{
    LimitGuard guard;
    setWorkThreadCount(1);
    EXPECT_EQ(workThreadCount(), 1);
    std::vector<int64_t> order;
    const std::thread::id me = std::this_thread::get_id();
    bool elsewhere = false;
    parallelFor(5, [&](int64_t i) {
        order.push_back(i);
        elsewhere |= std::this_thread::get_id() != me;
    });
    EXPECT_EQ(order, (std::vector<int64_t>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(elsewhere);
}

// At most the limit's number of threads are inside one call at once.
TEST(WorkerPool, LimitBoundsTheThreadsOfOneCall)
{
    LimitGuard guard;
    const int all = WorkerPool::instance().concurrency();
    for (int limit : {2, 3}) {
        setWorkThreadCount(limit);
        EXPECT_EQ(workThreadCount(), std::min(limit, all));
        std::mutex mutex;
        std::set<std::thread::id> seen;
        std::atomic<int> inside{0}, most{0};
        parallelFor(400, [&](int64_t) {
            const int now = inside.fetch_add(1) + 1;
            int m = most.load();
            while (now > m && !most.compare_exchange_weak(m, now)) {}
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            inside.fetch_sub(1);
            std::lock_guard<std::mutex> lock(mutex);
            seen.insert(std::this_thread::get_id());
        });
        EXPECT_LE(most.load(), limit);
        EXPECT_LE(int(seen.size()), limit);
    }
}

TEST(WorkerPool, FirstExceptionReachesTheCallerAndThePoolStaysUsable)
{
    LimitGuard guard;
    for (int threads : {1, 8}) {
        setWorkThreadCount(threads);
        std::atomic<int> runs{0};
        EXPECT_THROW(parallelFor(10000,
                                 [&](int64_t i) {
                                     runs.fetch_add(1);
                                     if (i == 3) throw std::runtime_error("item 3");
                                 }),
                     std::runtime_error);
        // On one thread the items after the throwing one are skipped; on many, the items not
        // yet handed out (how many were is a matter of timing).
        if (threads == 1) {
            EXPECT_EQ(runs.load(), 4);
        }
        std::atomic<int64_t> sum{0};
        parallelFor(100, [&](int64_t i) { sum.fetch_add(i); });
        EXPECT_EQ(sum.load(), 4950);
    }
}

// Callers on several threads at once (each call nested in a pool item now and then), calls
// whose helpers outlast the caller's look and put it to sleep, and calls made after the idle
// threads have gone to sleep: every item once, and every call returns.
TEST(WorkerPool, ConcurrentCallersSleepingHelpersAndSleepingCallersFinish)
{
    LimitGuard guard;
    for (int threads : {2, 8}) {
        setWorkThreadCount(threads);
        struct Case {
            int callers, calls, items;
            int sleepMicros;  // inside every item: longer than the caller looks for its helpers
            int pauseMicros;  // between calls: longer than idle threads look for work
        };
        // The last case: calls of fewer items than threads after the idle threads have gone to
        // sleep, from several callers at once (each caller wakes only the helpers its call takes).
        for (const Case c : {Case{1, 200, 3, 0, 0}, Case{4, 100, 17, 0, 0}, Case{3, 20, 8, 300, 0}, Case{2, 10, 5, 0, 2000},
                             Case{3, 20, 2, 0, 1000}}) {
            std::vector<std::atomic<int64_t>> sums(size_t(c.callers));
            std::vector<std::thread> callers;
            for (int k = 0; k < c.callers; ++k)
                callers.emplace_back([&, k] {
                    for (int call = 0; call < c.calls; ++call) {
                        parallelFor(c.items, [&](int64_t i) {
                            if (c.sleepMicros > 0) std::this_thread::sleep_for(std::chrono::microseconds(c.sleepMicros));
                            if (i == 1 && call % 7 == 0) parallelFor(2, [&](int64_t j) { sums[size_t(k)].fetch_add(j * 1000); });
                            sums[size_t(k)].fetch_add(i + 1);
                        });
                        if (c.pauseMicros > 0) std::this_thread::sleep_for(std::chrono::microseconds(c.pauseMicros));
                    }
                });
            for (std::thread& t : callers) t.join();
            const int64_t perCall = int64_t(c.items) * (c.items + 1) / 2;
            const int64_t nested = c.items > 1 ? int64_t((c.calls + 6) / 7) * 1000 : 0;
            for (int k = 0; k < c.callers; ++k)
                EXPECT_EQ(sums[size_t(k)].load(), perCall * c.calls + nested)
                    << threads << " threads, " << c.callers << " callers, caller " << k;
        }
    }
}

// A forked child has none of the parent's pool threads; its calls still finish.
TEST(WorkerPool, ForkedChildFinishes)
{
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "ThreadSanitizer does not start threads in a child forked from a threaded process";
#endif
    LimitGuard guard;
    setWorkThreadCount(8);
    parallelFor(16, [](int64_t) {});  // the parent's pool exists
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::atomic<int64_t> sum{0};
        parallelFor(1000, [&](int64_t i) { sum.fetch_add(i); });
        _exit(sum.load() == 499500 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Ranges cover [0, total) once, in consecutive pieces of at least the grain (the last may be
// shorter), at most `parts` of them, the same on one thread and on many.
TEST(WorkerPool, RangesSplitTheSameWayOnAnyNumberOfThreads)
{
    LimitGuard guard;
    struct Case {
        int64_t total, grain, parts;
    };
    for (const Case c : {Case{0, 1, 4}, Case{1, 1, 4}, Case{7, 1, 4}, Case{7, 100, 4}, Case{1000, 64, 8}, Case{1000, 1, 1000},
                         Case{65, 64, 16}, Case{10, 0, 0}}) {
        std::vector<std::set<std::pair<int64_t, int64_t>>> splits;
        for (int threads : {1, 8}) {
            setWorkThreadCount(threads);
            std::mutex mutex;
            std::set<std::pair<int64_t, int64_t>> pieces;
            parallelRanges(c.total, c.grain, c.parts, [&](int64_t b, int64_t e) {
                std::lock_guard<std::mutex> lock(mutex);
                pieces.insert({b, e});
            });
            int64_t at = 0;
            for (const auto& [b, e] : pieces) {
                EXPECT_EQ(b, at);
                EXPECT_GT(e, b);
                if (e != c.total) {
                    EXPECT_GE(e - b, c.grain);
                }
                at = e;
            }
            EXPECT_EQ(at, c.total);
            EXPECT_LE(int64_t(pieces.size()), std::max<int64_t>(c.parts, 1));
            splits.push_back(pieces);
        }
        EXPECT_EQ(splits[0], splits[1]) << c.total << " " << c.grain << " " << c.parts;
    }
}

// Tapered ranges: every element once, the ranges in order on one thread, ranges of `part`
// before the last 8 * part elements and of a quarter of it (at least `fewest`) from there on,
// the same split on any number of threads; with the switch off, the split of parallelRanges.
TEST(WorkerPool, TaperedRangesCoverEveryElementOnceAndShortenAtTheEnd)
{
    LimitGuard guard;
    struct Case {
        int64_t total, part, fewest;
    };
    const Case cases[] = {{1, 16, 4}, {2, 16, 4}, {63, 16, 4}, {64, 16, 4}, {65, 16, 4}, {127, 16, 4}, {129, 16, 4},
                          {129, 4, 4}, {4096, 4, 4}, {200, 8, 4}, {1024, 16, 4}, {1023, 16, 1}, {100000, 16, 4}};
    using Split = std::vector<std::pair<int64_t, int64_t>>;
    for (const Case& c : cases) {
        for (bool tapered : {true, false}) {
            poolPathOptions.change([&](PoolPathOptions& o) { o.taperedRanges = tapered; });
            Split splits[2];
            int k = 0;
            for (int threads : {1, 5}) {
                setWorkThreadCount(threads);
                std::mutex m;
                std::vector<std::atomic<int>> seen(size_t(c.total));
                parallelTaperedRanges(c.total, c.part, c.fewest, [&](int64_t b, int64_t e) {
                    for (int64_t i = b; i < e; ++i) seen[size_t(i)].fetch_add(1);
                    std::lock_guard<std::mutex> lock(m);
                    splits[k].emplace_back(b, e);
                });
                for (int64_t i = 0; i < c.total; ++i) ASSERT_EQ(seen[size_t(i)].load(), 1) << c.total << " " << i;
                if (threads == 1) {
                    for (size_t r = 1; r < splits[k].size(); ++r) EXPECT_EQ(splits[k][r].first, splits[k][r - 1].second);
                }
                std::sort(splits[k].begin(), splits[k].end());
                ++k;
            }
            EXPECT_EQ(splits[0], splits[1]) << c.total << " " << c.part;
            Split even;
            setWorkThreadCount(1);
            parallelRanges(c.total, c.part, 256, [&](int64_t b, int64_t e) { even.emplace_back(b, e); });
            if (!tapered) {
                EXPECT_EQ(splits[0], even) << c.total << " " << c.part;
                continue;
            }
            const int64_t shorter = std::max<int64_t>(c.part / 4, c.fewest);
            if (shorter >= c.part || c.total <= c.part) {
                EXPECT_EQ(splits[0], even) << c.total << " " << c.part;
                continue;
            }
            const int64_t part = std::max<int64_t>(c.part, (c.total + 255) / 256);
            // The long ranges end on a multiple of `part` at least 8 * part before the end.
            const int64_t head = c.total > 8 * part ? (c.total - 8 * part) / part * part : 0;
            for (const auto& [b, e] : splits[0]) {
                if (b < head) EXPECT_EQ(e - b, part) << c.total << " " << b;
                else EXPECT_EQ(e - b, std::min(shorter, c.total - b)) << c.total << " " << b;
            }
        }
    }
    poolPathOptions.change([&](PoolPathOptions& o) { o.taperedRanges = true; });
}

// Gathered calls: every call runs once and in order on the caller, every element of each call's
// first ranged call once, in the ranges the call would take alone (the same on any number of
// threads), and, gathered, no part before the last call has made its ranged call; a call's second
// ranged call, a ranged call inside a part, a call without one and a gathering inside a call run
// as usual; with the switch off the calls run one after another, their parts each in their own call.
TEST(WorkerPool, GatheredRangesRunEveryCallsPartsOnceInTheirOwnSplit)
{
    LimitGuard guard;
    using Split = std::vector<std::pair<int64_t, int64_t>>;
    struct Call {
        int kind;  // 0 ranges, 1 tapered ranges, 2 no ranged call, 3 two ranged calls, 4 nested gathering,
                   // 5 ranged calls inside the items of a pool call, then one of its own
        int64_t total;
    };
    const std::vector<Call> calls = {{0, 1000}, {1, 1030}, {2, 0}, {1, 63}, {3, 129}, {0, 1}, {4, 65}, {5, 40}, {1, 4096}};
    Split reference[9];
    for (bool gathered : {false, true})
        for (int threads : {1, 3, 5, 64}) {
            poolPathOptions.change([&](PoolPathOptions& o) { o.gatheredRanges = gathered; });
            setWorkThreadCount(threads);
            std::mutex m;
            Split splits[9];
            std::vector<std::vector<std::atomic<int>>> seen(calls.size());
            for (size_t c = 0; c < calls.size(); ++c) seen[c] = std::vector<std::atomic<int>>(size_t(calls[c].total) * 2 + 1);
            std::vector<int> order;
            std::atomic<int> partsRun{0};
            std::atomic<int> partsBeforeLastCall{0};
            std::atomic<bool> lastCallStarted{false};
            std::atomic<int> nestedInParts{0};
            gatherRanges(int(calls.size()), [&](int c) {
                order.push_back(c);
                if (c == int(calls.size()) - 1) lastCallStarted = true;
                const Call& call = calls[size_t(c)];
                const auto range = [&, c](int64_t b, int64_t e) {
                    if (!lastCallStarted) partsBeforeLastCall.fetch_add(1);
                    partsRun.fetch_add(1);
                    for (int64_t i = b; i < e; ++i) seen[size_t(c)][size_t(i)].fetch_add(1);
                    if (c == 0 && b == 0) parallelRanges(8, 1, 8, [&](int64_t, int64_t) { nestedInParts.fetch_add(1); });
                    std::lock_guard<std::mutex> lock(m);
                    splits[c].emplace_back(b, e);
                };
                if (call.kind == 0) parallelRanges(call.total, 16, 256, range);
                if (call.kind == 1) parallelTaperedRanges(call.total, 16, 4, range);
                if (call.kind == 3) {
                    parallelRanges(call.total, 8, 256, range);
                    // The second runs at once (the first has run by now).
                    parallelRanges(call.total, 8, 256, [&](int64_t b, int64_t e) {
                        for (int64_t i = b; i < e; ++i) seen[size_t(c)][size_t(call.total + i)].fetch_add(1);
                    });
                }
                if (call.kind == 4) {
                    std::atomic<int> inner{0};
                    gatherRanges(2, [&](int) { parallelRanges(call.total, 4, 256, [&](int64_t b, int64_t e) { inner.fetch_add(int(e - b)); }); });
                    EXPECT_EQ(inner.load(), 2 * call.total);
                    parallelRanges(call.total, 16, 256, range);
                }
                if (call.kind == 5) {
                    std::atomic<int64_t> inItems{0};
                    parallelFor(4, [&](int64_t) {
                        parallelRanges(call.total, 4, 256, [&](int64_t b, int64_t e) { inItems.fetch_add(e - b); });
                    });
                    EXPECT_EQ(inItems.load(), 4 * call.total);  // they ran at once
                    parallelTaperedRanges(call.total, 16, 4, range);
                }
            });
            ASSERT_EQ(order.size(), calls.size());
            for (size_t c = 0; c < calls.size(); ++c) {
                EXPECT_EQ(order[c], int(c));
                const int64_t covered = calls[c].kind == 3 ? 2 * calls[c].total : calls[c].total;
                for (int64_t i = 0; i < covered; ++i) ASSERT_EQ(seen[c][size_t(i)].load(), 1) << c << " " << i;
                std::sort(splits[c].begin(), splits[c].end());
                if (!gathered && threads == 1) reference[c] = splits[c];
                EXPECT_EQ(splits[c], reference[c]) << c << " gathered " << gathered << " threads " << threads;
            }
            EXPECT_EQ(nestedInParts.load(), 8);
            if (gathered) {
                EXPECT_EQ(partsBeforeLastCall.load(), 0) << threads;
            } else {
                EXPECT_GT(partsBeforeLastCall.load(), 0) << threads;
            }
        }
    poolPathOptions.change([&](PoolPathOptions& o) { o.gatheredRanges = true; });
}

// A part that throws: the exception reaches the caller of gatherRanges, and the next gathering
// runs as usual.
TEST(WorkerPool, GatheredRangesPassOnAPartsException)
{
    LimitGuard guard;
    setWorkThreadCount(4);
    EXPECT_THROW(gatherRanges(3,
                              [&](int c) {
                                  parallelRanges(100, 4, 256, [&](int64_t b, int64_t) {
                                      if (c == 1 && b == 0) throw std::runtime_error("part");
                                  });
                              }),
                 std::runtime_error);
    EXPECT_THROW(gatherRanges(3, [&](int c) {
                     if (c == 2) throw std::runtime_error("call");
                     parallelRanges(100, 4, 256, [&](int64_t, int64_t) {});
                 }),
                 std::runtime_error);
    // A call that catches what leaves its ranged call (as a destructor that falls back to serial
    // work does): the exception still reaches the caller, no call runs twice, and no part of a
    // call whose frame has unwound runs.
    std::vector<int> started;
    std::atomic<int> partsRun{0};
    EXPECT_THROW(gatherRanges(4,
                              [&](int c) {
                                  started.push_back(c);
                                  if (c == 2) throw std::runtime_error("call");
                                  try {
                                      parallelRanges(100, 4, 256, [&](int64_t, int64_t) { partsRun.fetch_add(1); });
                                  } catch (...) {
                                      if (c != 1) throw;
                                  }
                              }),
                 std::runtime_error);
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(partsRun.load(), 0);
    std::atomic<int64_t> sum{0};
    gatherRanges(2, [&](int) { parallelRanges(100, 4, 256, [&](int64_t b, int64_t e) { sum.fetch_add(e - b); }); });
    EXPECT_EQ(sum.load(), 200);
}

// With idle threads looking while a call runs and with them sleeping as soon as their own look
// ends: every item once in calls of 1, 63, 64, 65 and 1000 items (one of them with a first item
// longer than the threads look beside a running call, one with a long last item, called back to
// back and after the idle threads have gone to sleep), items that make calls of their own, the
// first exception at the caller, progress steps one at a time that end at the stop, and every
// thread of the limit joining a call made after the others have slept, from outside the pool and
// from an item of a long call.
TEST(WorkerPool, CallsHoldWhetherIdleThreadsLookWhileACallRunsOrSleep)
{
    LimitGuard guard;
    LookGuard look;
    struct Case {
        int64_t count;
        int64_t slowItem;  // -1 for none
        int slowMicros;
        int pauseMicros;  // after each call
    };
    const Case cases[] = {{1, -1, 0, 0}, {63, -1, 0, 0}, {64, 0, 2000, 0}, {65, 64, 300, 0}, {1000, -1, 0, 0}, {65, -1, 0, 1500}};
    for (bool lookWhileRunning : {true, false})
        for (int threads : {1, 3, 5, 64}) {
            poolPathOptions.change([&](PoolPathOptions& o) { o.lookWhileCallsRun = lookWhileRunning; });
            setWorkThreadCount(threads);
            const int n = workThreadCount();
            const std::string where = std::to_string(threads) + " threads, look " + std::to_string(lookWhileRunning);
            for (const Case& c : cases)
                for (int repeat = 0; repeat < 3; ++repeat) {
                    std::vector<std::atomic<int>> runs(size_t(c.count));
                    std::atomic<int64_t> nested{0};
                    parallelFor(c.count, [&](int64_t i) {
                        if (i == c.slowItem) std::this_thread::sleep_for(std::chrono::microseconds(c.slowMicros));
                        if (i % 16 == 1) parallelFor(5, [&](int64_t j) { nested.fetch_add(j + 1); });
                        runs[size_t(i)].fetch_add(1);
                    });
                    for (int64_t i = 0; i < c.count; ++i) ASSERT_EQ(runs[size_t(i)].load(), 1) << where << ", item " << i << " of " << c.count;
                    EXPECT_EQ(nested.load(), 15 * ((c.count + 14) / 16)) << where << ", " << c.count;
                    if (c.pauseMicros > 0) std::this_thread::sleep_for(std::chrono::microseconds(c.pauseMicros));
                }

            // The first exception reaches the caller once the item that throws has run; a thread
            // that sees the failure may leave the rest of the items it claimed, so only "none
            // twice" holds for the others.
            std::vector<std::atomic<int>> started(1000);
            EXPECT_THROW(parallelFor(1000,
                                     [&](int64_t i) {
                                         started[size_t(i)].fetch_add(1);
                                         if (i == 500) throw std::runtime_error("item 500");
                                     }),
                         std::runtime_error)
                << where;
            EXPECT_EQ(started[500].load(), 1) << where;
            for (size_t i = 0; i < started.size(); ++i) ASSERT_LE(started[i].load(), 1) << where << ", item " << i;
            std::atomic<int64_t> sum{0};
            parallelFor(64, [&](int64_t i) { sum.fetch_add(i); });
            EXPECT_EQ(sum.load(), 2016) << where;

            checkStepsUpToTheStop(50, 200, where);

            // Every thread of the limit inside one call at once, the idle ones asleep before it.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Meeting all(n);
            std::atomic<int> met{0};
            parallelFor(n, [&](int64_t) { met.fetch_add(all.meet() ? 1 : 0); });
            EXPECT_EQ(met.load(), n) << where;
            // The same from an item of a call of two items that outlasts the look beside a
            // running call: the threads it leaves out have slept by the time the item calls.
            if (n >= 3) {
                Meeting others(n - 1);
                std::atomic<int> metInside{0};
                parallelFor(2, [&](int64_t i) {
                    if (i == 0) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(4));
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    parallelFor(n - 1, [&](int64_t) { metInside.fetch_add(others.meet() ? 1 : 0); });
                });
                EXPECT_EQ(metInside.load(), n - 1) << where;
            }
        }
}

// The trace: every item of every call once, inside its call's span and after its thread arrived,
// each call's end after its caller ran out of items, at most the helpers it took arriving.
TEST(WorkerPool, TraceRecordsEveryItemOnceInsideItsCall)
{
    LimitGuard guard;
    using ns_poolTesting::TraceEvent;
    for (int threads : {1, 3, 5, 64}) {
        setWorkThreadCount(threads);
        const int n = workThreadCount();
        std::vector<TraceEvent> events;
        events.reserve(4096);
        ns_poolTesting::setTrace(&events);
        const int64_t counts[] = {1, 63, 64, 65, 1000};
        for (int64_t count : counts) parallelFor(count, [](int64_t) {});
        ns_poolTesting::setTrace(nullptr);
        parallelFor(10, [](int64_t) {});  // not recorded
        struct Seen {
            const TraceEvent* call = nullptr;
            const TraceEvent* drained = nullptr;
            std::map<int64_t, int> items;
            std::map<int, int64_t> arrived;
            int posted = 0;
        };
        std::map<uint32_t, Seen> calls;
        for (const TraceEvent& e : events) {
            Seen& c = calls[e.call];
            if (e.kind == TraceEvent::Call) c.call = &e;
            if (e.kind == TraceEvent::Drained) c.drained = &e;
            if (e.kind == TraceEvent::Item) ++c.items[e.item];
            if (e.kind == TraceEvent::Arrive) c.arrived[e.thread] = e.begin;
            if (e.kind == TraceEvent::Posted) ++c.posted;
        }
        ASSERT_EQ(calls.size(), std::size(counts)) << threads;
        uint32_t serial = 0;
        for (const auto& [id, c] : calls) {
            EXPECT_EQ(id, ++serial);
            ASSERT_TRUE(c.call && c.drained) << threads << " call " << id;
            const int64_t count = counts[id - 1];
            EXPECT_EQ(c.call->item, count);
            EXPECT_LE(c.call->begin, c.drained->begin);
            EXPECT_LE(c.drained->begin, c.call->end);
            const int64_t helpers = std::min<int64_t>(n - 1, count - 1);
            EXPECT_EQ(c.posted, helpers > 0 ? 1 : 0) << threads << " call " << id;
            EXPECT_LE(int64_t(c.arrived.size()), helpers) << threads << " call " << id;
            ASSERT_EQ(int64_t(c.items.size()), count) << threads << " call " << id;
            for (const auto& [item, times] : c.items) EXPECT_EQ(times, 1) << threads << " call " << id << " item " << item;
        }
        for (const TraceEvent& e : events) {
            if (e.kind != TraceEvent::Item) continue;
            const Seen& c = calls[e.call];
            EXPECT_LE(c.call->begin, e.begin);
            EXPECT_LE(e.begin, e.end);
            EXPECT_LE(e.end, c.call->end);
            if (e.thread != 0) {
                ASSERT_TRUE(c.arrived.count(e.thread)) << threads << " call " << e.call;
                EXPECT_LE(c.arrived.at(e.thread), e.begin);
            }
        }
    }
}

}  // namespace WorkerPoolTestLocal

namespace WorkerPoolTestLocal {

namespace {

// Puts chunked claims back when a test ends.
struct ClaimGuard {
    ~ClaimGuard() { poolPathOptions.change([&](PoolPathOptions& o) { o.chunkedClaims = true; }); }
};

}  // namespace

// The pool's promises whether items are claimed in chunks or one at a time, 1, 2, 5 and 64 threads: every item once and each thread's items in
// increasing order, tapered and gathered ranges, nested calls and calls from pool threads, the first exception of an item (a
// helper's or the caller's own) reaching the caller and the items after it skipped, progress and
// the stop flag, and many short calls in a row.
TEST(WorkerPool, EveryClaimPathKeepsThePoolsPromises)
{
    LimitGuard limit;
    ClaimGuard claims;
    const int64_t counts[] = {1, 2, 63, 64, 65, 127, 129, 1000, 20000};
    for (bool chunked : {true, false})
        for (int threads : {1, 2, 5, 64}) {
            {
                poolPathOptions.change([&](PoolPathOptions& o) { o.chunkedClaims = chunked; });
                setWorkThreadCount(threads);
                const std::string where = std::to_string(threads) + " threads, chunked " + std::to_string(chunked);
                for (int64_t count : counts) {
                    std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
                    std::mutex orderMutex;
                    std::map<std::thread::id, std::vector<int64_t>> order;
                    std::atomic<int64_t> nested{0};
                    parallelFor(count, [&](int64_t i) {
                        runs[size_t(i)].fetch_add(1);
                        if (i % 97 == 3) parallelFor(7, [&](int64_t j) { nested.fetch_add(j + 1); });
                        std::lock_guard<std::mutex> lock(orderMutex);
                        order[std::this_thread::get_id()].push_back(i);
                    });
                    for (int64_t i = 0; i < count; ++i)
                        ASSERT_EQ(runs[size_t(i)].load(), 1) << where << ", item " << i << " of " << count;
                    EXPECT_EQ(nested.load(), 28 * ((count + 93) / 97)) << where << ", " << count;
                    for (const auto& [thread, items] : order)
                        EXPECT_TRUE(std::is_sorted(items.begin(), items.end())) << where << ", " << count;
                }

                // Tapered and gathered ranges, whose long ranges alone are claimed in chunks: every
                // element once, ranged calls inside the ranges too.
                for (int64_t total : {int64_t(1), int64_t(65), int64_t(5000), int64_t(100000)}) {
                    std::vector<std::atomic<int>> hits(static_cast<size_t>(total));
                    std::atomic<int64_t> inner{0};
                    parallelTaperedRanges(total, 16, 4, [&](int64_t a, int64_t b) {
                        for (int64_t k = a; k < b; ++k) hits[size_t(k)].fetch_add(1);
                        if (a % 7 == 0) parallelRanges(100, 1, 100, [&](int64_t c, int64_t d) { inner.fetch_add(d - c); });
                    });
                    for (int64_t k = 0; k < total; ++k) ASSERT_EQ(hits[size_t(k)].load(), 1) << where << ", " << total << " at " << k;
                    EXPECT_EQ(inner.load() % 100, 0) << where;
                    std::vector<std::atomic<int>> gathered(static_cast<size_t>(3 * total));
                    gatherRanges(3, [&](int c) {
                        const auto mark = [&, c](int64_t a, int64_t b) {
                            for (int64_t k = a; k < b; ++k) gathered[size_t(c * total + k)].fetch_add(1);
                        };
                        if (c == 1) parallelRanges(total, 16, 256, mark);
                        else parallelTaperedRanges(total, 16, 4, mark);
                    });
                    for (int64_t k = 0; k < 3 * total; ++k) ASSERT_EQ(gathered[size_t(k)].load(), 1) << where << ", gathered " << total << " at " << k;
                }

                // A call made from a pool thread (an item of a call of two that is not the caller's).
                const std::thread::id caller = std::this_thread::get_id();
                std::atomic<int64_t> fromPool{0};
                std::atomic<int> poolCalls{0};
                parallelFor(2, [&](int64_t) {
                    if (std::this_thread::get_id() == caller) return;
                    poolCalls.fetch_add(1);
                    parallelFor(500, [&](int64_t j) { fromPool.fetch_add(j); });
                });
                EXPECT_EQ(fromPool.load(), int64_t(poolCalls.load()) * 124750) << where;

                // The first exception: from a helper's item and from the caller's own; the items
                // not begun left out, the pool usable after. Once the throw is under way an item
                // takes 1 ms, so a thread that went on with the items it had claimed would still
                // begin some 20 ms after the throw; a thread that stops begins at most the one it
                // had claimed before the failure was seen.
                for (bool onCaller : {true, false}) {
                    if (!onCaller && threads == 1) continue;
                    const int64_t count = 2000;
                    std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
                    std::atomic<bool> thrown{false};
                    std::atomic<int64_t> thrownAt{0}, started{0}, late{0};
                    const auto now = [] { return std::chrono::steady_clock::now().time_since_epoch(); };
                    try {
                        parallelFor(count, [&](int64_t i) {
                            runs[size_t(i)].fetch_add(1);
                            started.fetch_add(1);
                            if (thrown.load()) {
                                if (now() - std::chrono::steady_clock::duration(thrownAt.load()) > std::chrono::milliseconds(20))
                                    late.fetch_add(1);
                                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                return;
                            }
                            const bool mine = std::this_thread::get_id() == caller;
                            if (i >= 40 && mine == onCaller && !thrownAt.exchange(now().count())) {
                                thrown.store(true);
                                throw std::runtime_error("item " + std::to_string(i));
                            }
                            // The other side holds its first item past 40 until the throw: on a
                            // busy machine the thrower may otherwise be descheduled while the rest
                            // take every item, and the call ends without an exception.
                            if (i >= 40 && mine != onCaller) {
                                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                                while (!thrown.load() && std::chrono::steady_clock::now() < until)
                                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                                return;
                            }
                            std::this_thread::sleep_for(std::chrono::microseconds(20));
                        });
                        ADD_FAILURE() << where << ": no exception, on caller " << onCaller;
                    } catch (const std::runtime_error& e) {
                        EXPECT_EQ(std::string(e.what()).rfind("item ", 0), 0u) << where;
                    }
                    EXPECT_TRUE(thrown.load()) << where;
                    EXPECT_LT(started.load(), count) << where << ", on caller " << onCaller;
                    EXPECT_EQ(late.load(), 0) << where << ", on caller " << onCaller;
                    for (int64_t i = 0; i < count; ++i) ASSERT_LE(runs[size_t(i)].load(), 1) << where << ", item " << i;
                }
                std::atomic<int64_t> sum{0};
                parallelFor(1000, [&](int64_t i) { sum.fetch_add(i); });
                EXPECT_EQ(sum.load(), 499500) << where;

                // Progress and the stop flag: exactly the steps up to the stop, never two at once.
                checkStepsUpToTheStop(300, 2000, where);

                // Many short calls in a row, of every size around the chunked threshold.
                std::atomic<int64_t> total{0};
                int64_t expected = 0;
                for (int k = 0; k < 3000; ++k) {
                    const int64_t n = 1 + k % 130;
                    expected += n;
                    parallelFor(n, [&](int64_t) { total.fetch_add(1, std::memory_order_relaxed); });
                }
                EXPECT_EQ(total.load(), expected) << where;
            }
        }
}

}  // namespace WorkerPoolTestLocal
