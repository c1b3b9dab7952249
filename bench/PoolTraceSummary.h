// The worker pool's trace of a benchmark loop, summed into counters per iteration: where a long
// call's threads spend its wall time.
//
//   calls        the pool calls (nested ones included)
//   serial_ms    the caller alone, outside every outermost call
//   in_calls_ms  inside the outermost calls
//   item_ms      the processor time of the items: on each thread the union of its items (an item
//                that runs a nested call on its thread covers the nested items it runs itself)
//   busy         item_ms over the threads' time inside the outermost calls
//   head_ms      the mean thread's time in an outermost call before its first item (a helper
//                that never joined counts the whole call)
//   tail_ms      the mean thread's time after its last item until the call returned
//   longest_ms   the longest item of each outermost call, summed
//   items        the items of the outermost calls, per call
//   cpu_ms       the processor time of the whole process (the pool's spinning included)
//   preempted    the process's involuntary context switches
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <sys/resource.h>
#include <vector>

#include "datastorage/foundation/WorkerPool.h"

namespace PoolTraceSummary {

using Nemro::DataStorage::ns_poolTesting::TraceEvent;

struct Trace {
    std::vector<TraceEvent> events;
    std::chrono::steady_clock::time_point start;
    double cpuStart = cpuMilliseconds();
    long switchesStart = involuntarySwitches();
    static double cpuMilliseconds()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    }
    static long involuntarySwitches()
    {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return u.ru_nivcsw;
    }
    Trace()
    {
        events.reserve(size_t(1) << 22);
        Nemro::DataStorage::ns_poolTesting::setTrace(&events);
        start = std::chrono::steady_clock::now();
    }
    // Stops the trace and sets the counters of `state`, whose loop ran since the construction on
    // a pool of `threads` threads.
    void report(benchmark::State& state, int threads)
    {
        const double loop = double((std::chrono::steady_clock::now() - start).count());
        const double cpu = cpuMilliseconds() - cpuStart;
        const long switches = involuntarySwitches() - switchesStart;
        Nemro::DataStorage::ns_poolTesting::setTrace(nullptr);
        struct PerCall {
            int64_t begin = 0, end = 0, count = 0, longest = 0;
            std::map<int, int64_t> firstBegin, lastEnd;
        };
        std::map<uint32_t, PerCall> calls;
        std::map<int, std::vector<std::pair<int64_t, int64_t>>> itemsOf;
        for (const TraceEvent& e : events) {
            if (e.kind == TraceEvent::Call) {
                PerCall& c = calls[e.call];
                c.begin = e.begin;
                c.end = e.end;
                c.count = e.item;
            } else if (e.kind == TraceEvent::Item) {
                PerCall& c = calls[e.call];
                itemsOf[e.thread].push_back({e.begin, e.end});
                c.longest = std::max(c.longest, e.end - e.begin);
                auto f = c.firstBegin.find(e.thread);
                if (f == c.firstBegin.end() || e.begin < f->second) c.firstBegin[e.thread] = e.begin;
                c.lastEnd[e.thread] = std::max(c.lastEnd[e.thread], e.end);
            }
        }
        double itemTicks = 0;
        for (auto& [t, items] : itemsOf) {
            std::sort(items.begin(), items.end());
            int64_t coveredUntil = 0;
            for (const auto& [b, e] : items) {
                if (e <= coveredUntil) continue;
                itemTicks += double(e - std::max(b, coveredUntil));
                coveredUntil = e;
            }
        }
        double inCalls = 0, head = 0, tail = 0, longest = 0, outer = 0, outerItems = 0;
        int64_t coveredUntil = 0;
        for (const auto& [serial, c] : calls) {
            if (c.end == 0 || c.begin < coveredUntil) continue;
            coveredUntil = c.end;
            outer += 1;
            outerItems += double(c.count);
            const double span = double(c.end - c.begin);
            inCalls += span;
            longest += double(c.longest);
            const int absent = std::max(0, threads - int(c.lastEnd.size()));
            double before = absent * span, after = absent * span;
            for (const auto& [t, last] : c.lastEnd) {
                before += double(c.firstBegin.at(t) - c.begin);
                after += double(c.end - last);
            }
            head += before / threads;
            tail += after / threads;
        }
        const double us = Nemro::DataStorage::ns_poolTesting::ticksPerMicrosecond();
        const double ms = us * 1000.0 * double(state.iterations());
        state.counters["threads"] = threads;
        state.counters["cpu_ms"] = cpu / double(state.iterations());
        state.counters["preempted"] = double(switches) / double(state.iterations());
        state.counters["calls"] = double(calls.size()) / double(state.iterations());
        state.counters["serial_ms"] = (loop - inCalls) / ms;
        state.counters["in_calls_ms"] = inCalls / ms;
        state.counters["item_ms"] = itemTicks / ms;
        state.counters["busy"] = inCalls > 0 ? itemTicks / (inCalls * threads) : 0.0;
        state.counters["head_ms"] = head / ms;
        state.counters["tail_ms"] = tail / ms;
        state.counters["longest_ms"] = longest / ms;
        state.counters["items"] = outer > 0 ? outerItems / outer : 0.0;
        if (events.size() == events.capacity()) state.counters["trace_full"] = 1;
    }
};

}  // namespace PoolTraceSummary
