// Pyramids and resampling beside libvips on the same data in the same run: building every level
// of an 8192 x 8192 RGBA 8-bit pyramid (2x2 means), and a bicubic rotation of a 4096 x 4096 RGB
// 8-bit plane by 30 degrees about its centre; and the rebuild of every level of a scaled
// pyramid after its level 0 changed. libvips runs with one worker thread
// (vips_concurrency_set(1)); ours on one thread (argument 1) and on every processor (0);
// results are materialised in memory on both sides. The libvips cases are left out when libvips was not
// found at configure time.
// libvips (glib) comes before the toolkit headers, whose `signals` keyword clashes with glib.
#ifdef NEMRO_HAVE_VIPS
#include <vips/vips.h>
#endif

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "datastorage/foundation/PathOptions.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pyramid/AffineTransform.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/pyramid/PathOptions.h"
#include "datastorage/pyramid/PyramidPP.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"

using namespace Nemro::DataStorage;
using Nemro::DAffineTransform;
using Nemro::IRect;
using Nemro::ISize;

namespace {

// Interleaved 8-bit test content with texture in every channel (no flat tiles).
std::vector<uint8_t> interleaved(int w, int h, int n)
{
    std::vector<uint8_t> v(size_t(w) * h * n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c)
                v[(size_t(y) * w + x) * n + c] = uint8_t((x * (3 + c) + y * (5 + 2 * c) + ((x ^ y) & 15)) & 255);
    return v;
}

PixelPlane planeFrom(const std::vector<uint8_t>& data, int w, int h, const PixelFormat& format)
{
    PixelPlane plane(format, ISize(w, h));
    setData(plane, IRect(0, 0, w, h), data.data(), unsigned(w * format.pixelSize()), format);
    return plane;
}

constexpr int kPyramidSide = 8192;
constexpr int kRotateSide = 4096;

const std::vector<uint8_t>& pyramidData()
{
    static const std::vector<uint8_t> d = interleaved(kPyramidSide, kPyramidSide, 4);
    return d;
}

const std::vector<uint8_t>& rotateData()
{
    static const std::vector<uint8_t> d = interleaved(kRotateSide, kRotateSide, 3);
    return d;
}

DAffineTransform rotationAboutCentre(int side, double degrees)
{
    const double c = side / 2.0;
    return DAffineTransform::translation(-c, -c) * DAffineTransform::rotation(degrees * M_PI / 180.0) *
           DAffineTransform::translation(c, c);
}

// Our worker pool on one thread (argument 1) or every processor (0).
void useThreads(benchmark::State& state)
{
    setWorkThreadCount(state.range(0) == 1 ? 1 : 1 << 20);
    state.counters["threads"] = double(workThreadCount());
}

void BM_PyramidAllLevels_RGBA8_8192(benchmark::State& state)
{
    useThreads(state);
    const PixelPlane plane = planeFrom(pyramidData(), kPyramidSide, kPyramidSide, PixelFormat::qrgbaFormat());
    for (auto _ : state) {
        DataPyramid pyramid(plane);
        for (int i = 1; i < pyramid.levelCount(); ++i)
            for (Channel c : {Red, Green, Blue, Alpha})
                benchmark::DoNotOptimize(pyramid.level(i).channelReadOnly(pyramid.level(i).bounds(), c));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kPyramidSide) * kPyramidSide);
}
BENCHMARK(BM_PyramidAllLevels_RGBA8_8192)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every level of a square RGBA 8-bit pyramid of side range(0) (1024, 4096, 8192: 1, 16, 64 Mpx) on
// range(1) threads (1, 2, 4) or every processor (0). The process CPU time column shows how busy the
// threads kept (CPU time above the real time means several threads worked at once).
void pyramidAllLevels(benchmark::State& state)
{
    const int side = int(state.range(0));
    setWorkThreadCount(state.range(1) == 0 ? 1 << 20 : int(state.range(1)));
    state.counters["threads"] = double(workThreadCount());
    const std::vector<uint8_t> data = interleaved(side, side, 4);
    const PixelPlane plane = planeFrom(data, side, side, PixelFormat::qrgbaFormat());
    for (auto _ : state) {
        DataPyramid pyramid(plane);
        for (int i = 1; i < pyramid.levelCount(); ++i)
            for (Channel c : {Red, Green, Blue, Alpha})
                benchmark::DoNotOptimize(pyramid.level(i).channelReadOnly(pyramid.level(i).bounds(), c));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

void BM_PyramidAllLevels_RGBA8(benchmark::State& state) { pyramidAllLevels(state); }
// The same as BM_PyramidAllLevels_RGBA8 with the level builds before the streamed ones
// (PyramidPathOptions::streamedBuilds off), interleaved with it in one run.
void BM_OursUnstreamedPyramidAllLevels_RGBA8(benchmark::State& state)
{
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.streamedBuilds = false; });
    pyramidAllLevels(state);
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.streamedBuilds = true; });
}
// The same with every level's call open to every thread of the pool (PoolPathOptions::
// workBoundThreads off: the path before the levels took the threads their bytes are worth),
// interleaved with it in one run.
void BM_OursUnboundedPyramidAllLevels_RGBA8(benchmark::State& state)
{
    poolPathOptions.change([&](PoolPathOptions& o) { o.workBoundThreads = false; });
    pyramidAllLevels(state);
    poolPathOptions.change([&](PoolPathOptions& o) { o.workBoundThreads = true; });
}
// BM_PyramidAllLevels_RGBA8 with the worker pool's trace on: where a pyramid's wall time goes
// on several threads. Counters (per iteration): `calls` (pool calls), `serial_ms` (the caller
// alone, outside every call), `in_calls_ms` (inside calls), `busy` (the share of the threads'
// time inside calls spent in items), `small_calls_ms` (inside calls of fewer items than eight per
// thread), `missing` (helpers a call could take that never joined it, per call), `held_calls` and
// `held_ms` (calls of 16 items or more in which one item took over a millisecond, some twenty
// times an item's length here: a thread preempted inside it, and the span of those calls),
// `late_calls` and `late_ms` (calls of 16 items or more that no helper joined within 500 us).
void BM_PyramidAllLevelsTraced_RGBA8(benchmark::State& state)
{
    using ns_poolTesting::TraceEvent;
    const int side = int(state.range(0));
    setWorkThreadCount(state.range(1) == 0 ? 1 << 20 : int(state.range(1)));
    const int threads = workThreadCount();
    state.counters["threads"] = double(threads);
    const std::vector<uint8_t> data = interleaved(side, side, 4);
    const PixelPlane plane = planeFrom(data, side, side, PixelFormat::qrgbaFormat());
    std::vector<TraceEvent> events;
    events.reserve(size_t(1) << 22);
    ns_poolTesting::setTrace(&events);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        DataPyramid pyramid(plane);
        for (int i = 1; i < pyramid.levelCount(); ++i)
            for (Channel c : {Red, Green, Blue, Alpha})
                benchmark::DoNotOptimize(pyramid.level(i).channelReadOnly(pyramid.level(i).bounds(), c));
    }
    const double loop = double((std::chrono::steady_clock::now() - start).count());
    ns_poolTesting::setTrace(nullptr);
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
    struct PerCall {
        int64_t begin = 0, end = 0, count = 0, items = 0, longest = 0, firstArrival = 0;
        int arrivals = 0;
    };
    std::map<uint32_t, PerCall> calls;
    for (const TraceEvent& e : events) {
        PerCall& c = calls[e.call];
        if (e.kind == TraceEvent::Call) {
            c.begin = e.begin;
            c.end = e.end;
            c.count = e.item;
        } else if (e.kind == TraceEvent::Arrive) {
            ++c.arrivals;
            if (!c.firstArrival || e.begin < c.firstArrival) c.firstArrival = e.begin;
        } else if (e.kind == TraceEvent::Item) {
            c.items += e.end - e.begin;
            c.longest = std::max(c.longest, e.end - e.begin);
        }
    }
    // Calls inside items (nested) are counted in their outer call's span only.
    const double us = ns_poolTesting::ticksPerMicrosecond();
    double inCalls = 0, small = 0, itemTicks = 0, threadTicks = 0, missing = 0, n = 0;
    double heldCalls = 0, held = 0, lateCalls = 0, late = 0;
    int64_t coveredUntil = 0;
    for (const auto& [serial, c] : calls) {
        if (c.end == 0) continue;
        n += 1;
        if (c.count >= 16 && double(c.longest) > 1000 * us) {
            heldCalls += 1;
            held += double(c.end - c.begin);
        }
        if (c.count >= 16 && threads > 1 && (!c.firstArrival || double(c.firstArrival - c.begin) > 500 * us)) {
            lateCalls += 1;
            late += double(c.end - c.begin);
        }
        itemTicks += double(c.items);
        missing += double(std::max<int64_t>(0, std::min<int64_t>(threads - 1, c.count - 1) - c.arrivals));
        if (c.begin < coveredUntil) continue;
        coveredUntil = c.end;
        inCalls += double(c.end - c.begin);
        threadTicks += double(c.end - c.begin) * double(std::min<int64_t>(threads, c.count));
        if (c.count < 8 * threads) small += double(c.end - c.begin);
    }
    const double ms = us * 1000.0 * double(state.iterations());
    state.counters["held_calls"] = heldCalls / double(state.iterations());
    state.counters["held_ms"] = held / ms;
    state.counters["late_calls"] = lateCalls / double(state.iterations());
    state.counters["late_ms"] = late / ms;
    state.counters["calls"] = n / double(state.iterations());
    state.counters["serial_ms"] = (loop - inCalls) / ms;
    state.counters["in_calls_ms"] = inCalls / ms;
    state.counters["small_calls_ms"] = small / ms;
    state.counters["busy"] = threadTicks > 0 ? itemTicks / threadTicks : 0.0;
    state.counters["missing"] = n > 0 ? missing / n : 0.0;
}
BENCHMARK(BM_PyramidAllLevelsTraced_RGBA8)
    ->ArgsProduct({{4096}, {1, 4, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_PyramidAllLevels_RGBA8)
    ->ArgsProduct({{1024, 4096, 8192}, {1, 2, 4, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_OursUnstreamedPyramidAllLevels_RGBA8)
    ->ArgsProduct({{1024, 4096, 8192}, {1, 2, 4, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_OursUnboundedPyramidAllLevels_RGBA8)
    ->ArgsProduct({{1024, 4096, 8192}, {1, 2, 4, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The scaled pyramid of the scene graph: level 0 of a square RGBA 8-bit plane of side range(0)
// marked stale as a whole, then every level above rebuilt by validating the top level (which
// validates the levels below it first), on range(1) threads (1, 2, 4) or every processor (0).
// `blocks` false: the levels rebuilt one whole level after the other, as before the block builds.
void scaledPyramidRebuild(benchmark::State& state, bool blocks)
{
    const int side = int(state.range(0));
    setWorkThreadCount(state.range(1) == 0 ? 1 << 20 : int(state.range(1)));
    state.counters["threads"] = double(workThreadCount());
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.blockBuilds = blocks; });
    const PixelFormat format = PixelFormat::qrgbaFormat();
    const std::vector<uint8_t> data = interleaved(side, side, 4);
    PyramidScaledPP pyramid(format, ISize(side, side), ProfilePtr(), -1);
    setData(pyramid.level(0).plane, IRect(0, 0, side, side), data.data(), unsigned(side * format.pixelSize()),
            format);
    const ChannelSet channels = format.channels();
    const Nemro::Detail::tRegion<int> all(IRect(0, 0, side, side));
    const int top = pyramid.levelCount() - 1;
    for (auto _ : state) {
        pyramid.InvalidateData(all, channels, false);
        benchmark::DoNotOptimize(&pyramid.level(top).ValidateData(pyramid.level(top).bounds(), channels));
    }
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.blockBuilds = true; });
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

void BM_ScaledPyramidRebuild_RGBA8(benchmark::State& state) { scaledPyramidRebuild(state, true); }
void BM_OursUnstreamedScaledPyramidRebuild_RGBA8(benchmark::State& state)
{
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.streamedBuilds = false; });
    scaledPyramidRebuild(state, true);
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.streamedBuilds = true; });
}
BENCHMARK(BM_OursUnstreamedScaledPyramidRebuild_RGBA8)
    ->ArgsProduct({{1024, 4096, 8192}, {1, 2, 4, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
void BM_OursEarlierScaledPyramidRebuild_RGBA8(benchmark::State& state) { scaledPyramidRebuild(state, false); }
BENCHMARK(BM_ScaledPyramidRebuild_RGBA8)
    ->ArgsProduct({{1024, 4096, 8192}, {1, 2, 4, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_OursEarlierScaledPyramidRebuild_RGBA8)
    ->ArgsProduct({{1024, 4096, 8192}, {1, 2, 4, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Every level of a square RGBA 8-bit pyramid of side range(0) with the coarsest level asked for
// first (as a view that fits the whole image asks: every level below it is built on the way),
// then the others, on range(1) threads or every processor (0); `blocks` false: the levels built
// one after the other, as before.
void pyramidTopLevelFirst(benchmark::State& state, bool blocks)
{
    const int side = int(state.range(0));
    setWorkThreadCount(state.range(1) == 0 ? 1 << 20 : int(state.range(1)));
    state.counters["threads"] = double(workThreadCount());
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.blockBuilds = blocks; });
    const std::vector<uint8_t> data = interleaved(side, side, 4);
    const PixelPlane plane = planeFrom(data, side, side, PixelFormat::qrgbaFormat());
    for (auto _ : state) {
        DataPyramid pyramid(plane);
        for (int i = pyramid.levelCount() - 1; i >= 1; --i)
            for (Channel c : {Red, Green, Blue, Alpha})
                benchmark::DoNotOptimize(pyramid.level(i).channelReadOnly(pyramid.level(i).bounds(), c));
    }
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.blockBuilds = true; });
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

void BM_PyramidTopLevelFirst_RGBA8(benchmark::State& state) { pyramidTopLevelFirst(state, true); }
void BM_OursUnstreamedPyramidTopLevelFirst_RGBA8(benchmark::State& state)
{
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.streamedBuilds = false; });
    pyramidTopLevelFirst(state, true);
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.streamedBuilds = true; });
}
BENCHMARK(BM_OursUnstreamedPyramidTopLevelFirst_RGBA8)
    ->ArgsProduct({{1024, 4096, 8192}, {1, 2, 4, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
void BM_OursEarlierPyramidTopLevelFirst_RGBA8(benchmark::State& state) { pyramidTopLevelFirst(state, false); }
BENCHMARK(BM_PyramidTopLevelFirst_RGBA8)
    ->ArgsProduct({{1024, 4096, 8192}, {1, 2, 4, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_OursEarlierPyramidTopLevelFirst_RGBA8)
    ->ArgsProduct({{1024, 4096, 8192}, {1, 2, 4, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_BicubicRotation_RGB8_4096(benchmark::State& state)
{
    useThreads(state);
    const PixelFormat format({Red, Green, Blue}, TypeUInt8);
    PixelFormat bgr;
    bgr.addChannel(Red, TypeUInt8);
    bgr.addChannel(Green, TypeUInt8);
    bgr.addChannel(Blue, TypeUInt8);
    const PixelPlane src = planeFrom(rotateData(), kRotateSide, kRotateSide, bgr);
    const DAffineTransform m = rotationAboutCentre(kRotateSide, 30.0);
    for (auto _ : state) {
        PixelPlane dst(format, ISize(kRotateSide, kRotateSide));
        benchmark::DoNotOptimize(bicubicTransform<unsigned char, PixelPlane, PixelPlane>(
            src, dst, dst.bounds(), m, nullptr, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kRotateSide) * kRotateSide);
}
BENCHMARK(BM_BicubicRotation_RGB8_4096)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef NEMRO_HAVE_VIPS

struct VipsStartup {
    VipsStartup()
    {
        if (VIPS_INIT("bench_pyramid")) vips_error_exit(nullptr);
        vips_concurrency_set(1);
        vips_cache_set_max(0);
    }
};

void ensureVips() { static VipsStartup startup; }

// Every level of an RGBA square of `side` by libvips' 2 x 2 shrinks, each level kept in memory.
void vipsAllLevels(benchmark::State& state, const std::vector<uint8_t>& data, int side)
{
    for (auto _ : state) {
        VipsImage* level = vips_image_new_from_memory(data.data(), data.size(), side, side, 4, VIPS_FORMAT_UCHAR);
        std::vector<VipsImage*> keep{level};
        while (level->Xsize > 64 || level->Ysize > 64) {
            VipsImage* half = nullptr;
            if (vips_shrink(level, &half, 2.0, 2.0, nullptr)) {
                state.SkipWithError(vips_error_buffer());
                break;
            }
            VipsImage* mem = vips_image_copy_memory(half);
            g_object_unref(half);
            if (!mem) {
                state.SkipWithError(vips_error_buffer());
                break;
            }
            keep.push_back(mem);
            level = mem;
        }
        for (VipsImage* im : keep) g_object_unref(im);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

void BM_Vips_PyramidAllLevels_RGBA8_8192(benchmark::State& state)
{
    ensureVips();
    vipsAllLevels(state, pyramidData(), kPyramidSide);
}
BENCHMARK(BM_Vips_PyramidAllLevels_RGBA8_8192)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same for a square of side range(0) (4096, 8192: 16, 64 Mpx), beside BM_PyramidAllLevels_RGBA8.
void BM_Vips_PyramidAllLevels_RGBA8(benchmark::State& state)
{
    ensureVips();
    const int side = int(state.range(0));
    vipsAllLevels(state, interleaved(side, side, 4), side);
}
BENCHMARK(BM_Vips_PyramidAllLevels_RGBA8)->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Vips_BicubicRotation_RGB8_4096(benchmark::State& state)
{
    ensureVips();
    const std::vector<uint8_t>& data = rotateData();
    const DAffineTransform m = rotationAboutCentre(kRotateSide, 30.0);
    // libvips takes the forward map (source to destination) in column-vector form.
    bool ok = false;
    const DAffineTransform f = m.inverted(&ok);
    for (auto _ : state) {
        VipsImage* in = vips_image_new_from_memory(data.data(), data.size(), kRotateSide, kRotateSide, 3,
                                                   VIPS_FORMAT_UCHAR);
        VipsInterpolate* bicubic = vips_interpolate_new("bicubic");
        VipsArrayInt* area = vips_array_int_newv(4, 0, 0, kRotateSide, kRotateSide);
        VipsImage* out = nullptr;
        if (vips_affine(in, &out, f.m11, f.m21, f.m12, f.m22, "interpolate", bicubic, "oarea", area, "odx",
                        f.m31, "ody", f.m32, nullptr)) {
            state.SkipWithError(vips_error_buffer());
        } else {
            VipsImage* mem = vips_image_copy_memory(out);
            if (mem) g_object_unref(mem);
            g_object_unref(out);
        }
        vips_area_unref(VIPS_AREA(area));
        g_object_unref(bicubic);
        g_object_unref(in);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kRotateSide) * kRotateSide);
}
BENCHMARK(BM_Vips_BicubicRotation_RGB8_4096)->Unit(benchmark::kMillisecond)->UseRealTime();

#endif

}  // namespace
