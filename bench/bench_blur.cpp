// Tiled Gaussian blur of a 4096 x 4096 RGBA 8-bit plane (sigma 2, 10, 50) beside OpenCV's
// GaussianBlur and, where it is installed, libvips' gaussblur on the same data in the same run;
// small sigmas (1, 2, 3, 5) at 8-bit, 16-bit and float and at 1 to 64 Mpx beside OpenCV (8-bit
// also beside the code before the sweep's ring rows and 8-bit paths); the sweep of one strip in
// cache;
// scaling with threads (1, 2, 4, 8 and every processor) at 16 and 64 Mpx beside OpenCV; the
// tiled blur with each pass kernel; histograms of an 8192 x 8192 plane. The last argument of
// the blur and histogram benchmarks (ours and OpenCV's) is the thread count, 0 for every
// processor; libvips runs on one thread. Times are wall-clock times. Like OpenCV's output
// matrix, the destination plane is made once before the timed loop (its tiles are reused).
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

#include <sys/resource.h>

#ifdef NEMRO_HAVE_VIPS
#include <vips/vips.h>
#endif

#include "datastorage/filters/BlurKernels.h"
#include "datastorage/filters/BlurPasses.h"
#include "datastorage/filters/Bluring.h"
#include "datastorage/filters/Histogram.h"
#include "datastorage/filters/PathOptions.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PixelPlane.h"

using namespace Nemro::DataStorage;

namespace {

constexpr int kSide = 4096;

// Our worker pool and OpenCV on `arg` threads, or every processor (0).
void useThreads(benchmark::State& state, int64_t arg)
{
    WorkerPool& pool = WorkerPool::instance();
    pool.setConcurrency(arg >= 1 ? int(arg) : 1 << 20);
    cv::setNumThreads(arg >= 1 ? int(arg) : -1);
    state.counters["threads"] = double(pool.concurrency());
}
const Channel kRGBA[4] = {Red, Green, Blue, Alpha};

// Interleaved RGBA: smooth noise with edges, so that no tile holds one value.
const std::vector<uint8_t>& interleaved()
{
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> v(std::size_t(kSide) * kSide * 4);
        std::mt19937 rng(7);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                for (int c = 0; c < 4; ++c)
                    v[(std::size_t(y) * kSide + x) * 4 + c] =
                        uint8_t(((x * (c + 1) / 37 + y / 53) % 2) * 128 + (rng() & 127));
        return v;
    }();
    return data;
}

const PixelPlane& sourcePlane()
{
    static const PixelPlane plane = [] {
        PixelPlane p(ChannelSet{Red, Green, Blue, Alpha}, TypeUInt8, SizeT<int>(kSide, kSide));
        const std::vector<uint8_t>& v = interleaved();
        std::vector<uint8_t> one(std::size_t(kSide) * kSide);
        for (int c = 0; c < 4; ++c) {
            for (std::size_t i = 0; i < one.size(); ++i) one[i] = v[i * 4 + std::size_t(c)];
            setData(*p.channelReadWrite(kRGBA[c]), p.bounds(), one.data(), kSide);
        }
        return p;
    }();
    return plane;
}

void BM_TiledBlur(benchmark::State& state)
{
    useThreads(state, state.range(1));
    const float sigma = float(state.range(0));
    const PixelPlane& src = sourcePlane();
    PixelPlane dst(ChannelSet{Red, Green, Blue, Alpha}, TypeUInt8, src.size());
    for (auto _ : state) {
        Bluring_CLT<unsigned char, PixelPlane, PixelPlane>(src, dst, PointT<float>(sigma, sigma), src.bounds(),
                                                           ChannelSet{Red, Green, Blue, Alpha}, src.bounds(), nullptr,
                                                           true, false);
        benchmark::DoNotOptimize(dst);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}

void BM_TiledBlurAlphaWeighted(benchmark::State& state)
{
    useThreads(state, state.range(1));
    const float sigma = float(state.range(0));
    const PixelPlane& src = sourcePlane();
    PixelPlane dst(ChannelSet{Red, Green, Blue, Alpha}, TypeUInt8, src.size());
    for (auto _ : state) {
        Bluring_CLT<unsigned char, PixelPlane, PixelPlane>(src, dst, PointT<float>(sigma, sigma), src.bounds(),
                                                           ChannelSet{Red, Green, Blue}, src.bounds(), nullptr, true,
                                                           true);
        benchmark::DoNotOptimize(dst);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}

// The same blur with one pass kernel forced: 0 scalar, 1 4-lane, 2 8-lane, 3 16-lane.
void BM_TiledBlurKernel(benchmark::State& state)
{
    if (!ns_cltBlur::TB_ForceKernel(ns_cltBlur::TB_Kernel(state.range(0)))) {
        state.SkipWithError("kernel not offered by this processor");
        return;
    }
    useThreads(state, 1);
    const PixelPlane& src = sourcePlane();
    PixelPlane dst(ChannelSet{Red, Green, Blue, Alpha}, TypeUInt8, src.size());
    for (auto _ : state) {
        Bluring_CLT<unsigned char, PixelPlane, PixelPlane>(src, dst, PointT<float>(10.0f, 10.0f), src.bounds(),
                                                           ChannelSet{Red, Green, Blue, Alpha}, src.bounds(), nullptr,
                                                           true, false);
        benchmark::DoNotOptimize(dst);
    }
    ns_cltBlur::TB_ResetKernel();
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}

void BM_OpenCVGaussianBlur(benchmark::State& state)
{
    useThreads(state, state.range(1));
    const double sigma = double(state.range(0));
    const cv::Mat in(kSide, kSide, CV_8UC4, const_cast<uint8_t*>(interleaved().data()));
    // Written once before the timed loop (see openCVDepth).
    cv::Mat out(in.size(), in.type(), cv::Scalar::all(0));
    for (auto _ : state) {
        cv::GaussianBlur(in, out, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(out.data);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}

#ifdef NEMRO_HAVE_VIPS
void BM_VipsGaussBlur(benchmark::State& state)
{
    static const bool started = [] {
        if (VIPS_INIT("bench_blur")) return false;
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        return true;
    }();
    if (!started) {
        state.SkipWithError("libvips did not start");
        return;
    }
    const double sigma = double(state.range(0));
    const std::vector<uint8_t>& data = interleaved();
    for (auto _ : state) {
        VipsImage* in = vips_image_new_from_memory(data.data(), data.size(), kSide, kSide, 4, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        if (vips_gaussblur(in, &out, sigma, nullptr)) {
            g_object_unref(in);
            state.SkipWithError(vips_error_buffer());
            return;
        }
        size_t size = 0;
        void* mem = vips_image_write_to_memory(out, &size);
        benchmark::DoNotOptimize(mem);
        g_free(mem);
        g_object_unref(out);
        g_object_unref(in);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_VipsGaussBlur)->Arg(2)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
#endif

void sigmasAndThreads(benchmark::internal::Benchmark* b)
{
    for (int threads : {1, 0})
        for (int sigma : {2, 10, 50}) b->Args({sigma, threads});
    b->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
}
BENCHMARK(BM_TiledBlur)->Apply(sigmasAndThreads);
BENCHMARK(BM_TiledBlurAlphaWeighted)->Args({10, 1})->Args({10, 0})->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_TiledBlurKernel)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_OpenCVGaussianBlur)->Apply(sigmasAndThreads);

// Small sigmas at every sample depth and several sizes, beside OpenCV on the same samples.
// Arguments: sigma, depth (1, 2 or 4 bytes), side (1024, 2048, 4096 or 8192: 1, 4, 16 or 64 Mpx).
// Sources: the 8-bit pattern of interleaved() widened (x 257 for 16-bit, / 255 for float).
template <typename T>
struct DepthSource {
    cv::Mat interleaved;
    PixelPlane plane;
};

template <typename T>
const DepthSource<T>& depthSource(int side)
{
    static std::map<int, std::unique_ptr<DepthSource<T>>> sources;
    std::unique_ptr<DepthSource<T>>& slot = sources[side];
    if (slot) return *slot;
    slot = std::make_unique<DepthSource<T>>();
    const int type = std::is_same_v<T, uint8_t> ? CV_8UC4 : std::is_same_v<T, uint16_t> ? CV_16UC4 : CV_32FC4;
    const ChannelType code = std::is_same_v<T, uint8_t> ? TypeUInt8 : std::is_same_v<T, uint16_t> ? TypeUInt16 : TypeFloat;
    slot->interleaved.create(side, side, type);
    std::mt19937 rng(11);
    std::vector<std::vector<T>> channels(4, std::vector<T>(std::size_t(side) * side));
    for (int y = 0; y < side; ++y) {
        T* row = slot->interleaved.template ptr<T>(y);
        for (int x = 0; x < side; ++x)
            for (int c = 0; c < 4; ++c) {
                const unsigned v = ((x * (c + 1) / 37 + y / 53) % 2) * 128 + (rng() & 127);
                T s;
                if constexpr (std::is_same_v<T, uint8_t>)
                    s = T(v);
                else if constexpr (std::is_same_v<T, uint16_t>)
                    s = T(v * 257);
                else
                    s = float(v) / 255.0f;
                row[x * 4 + c] = s;
                channels[std::size_t(c)][std::size_t(y) * side + x] = s;
            }
    }
    PixelPlane p(ChannelSet{Red, Green, Blue, Alpha}, code, SizeT<int>(side, side));
    for (int c = 0; c < 4; ++c)
        setData(*p.channelReadWrite(kRGBA[c]), p.bounds(), channels[std::size_t(c)].data(), unsigned(side * sizeof(T)));
    slot->plane = p;
    return *slot;
}

// User and system time of the whole process, in seconds.
double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// warmUp: one call before the timed loop.
template <typename T>
void tiledBlurDepth(benchmark::State& state, float sigma, int side, bool warmUp = false)
{
    const PixelPlane& src = depthSource<T>(side).plane;
    PixelPlane dst(ChannelSet{Red, Green, Blue, Alpha}, src.channelType(Red), src.size());
    const auto blur = [&] {
        Bluring_CLT<std::conditional_t<std::is_same_v<T, uint8_t>, unsigned char,
                                       std::conditional_t<std::is_same_v<T, uint16_t>, unsigned short, float>>,
                    PixelPlane, PixelPlane>(src, dst, PointT<float>(sigma, sigma), src.bounds(),
                                            ChannelSet{Red, Green, Blue, Alpha}, src.bounds(), nullptr, true, false);
    };
    if (warmUp) blur();
    const double cpu0 = processSeconds();
    for (auto _ : state) {
        blur();
        benchmark::DoNotOptimize(dst);
    }
    // The processor time of every thread of the process per call (waiting threads that sleep
    // count nothing): how much the threads worked, apart from how long the call took.
    if (warmUp && state.iterations() > 0)
        state.counters["cpu_ms"] = 1000.0 * (processSeconds() - cpu0) / double(state.iterations());
}

// The tiled blur at the depth a benchmark argument names (1, 2 or 4 bytes a sample).
void tiledBlurAtDepth(benchmark::State& state, int64_t depth, float sigma, int side, bool warmUp = false)
{
    switch (depth) {
    case 1: tiledBlurDepth<uint8_t>(state, sigma, side, warmUp); break;
    case 2: tiledBlurDepth<uint16_t>(state, sigma, side, warmUp); break;
    default: tiledBlurDepth<float>(state, sigma, side, warmUp); break;
    }
}

template <typename T>
void openCVDepth(benchmark::State& state, double sigma, int side, bool warmUp = false)
{
    const cv::Mat& in = depthSource<T>(side).interleaved;
    // Made and written once before the timed loop, as our destination plane's tiles are: at 16
    // Mpx a run of one iteration otherwise timed the first touch of a fresh 64-256 MB matrix.
    cv::Mat out(in.size(), in.type(), cv::Scalar::all(0));
    if (warmUp) cv::GaussianBlur(in, out, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
    for (auto _ : state) {
        cv::GaussianBlur(in, out, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_TiledBlurSmall(benchmark::State& state)
{
    useThreads(state, 1);
    const float sigma = float(state.range(0));
    const int side = int(state.range(2));
    tiledBlurAtDepth(state, state.range(1), sigma, side);
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

void BM_OpenCVGaussianBlurSmall(benchmark::State& state)
{
    useThreads(state, 1);
    const double sigma = double(state.range(0));
    const int side = int(state.range(2));
    switch (state.range(1)) {
    case 1: openCVDepth<uint8_t>(state, sigma, side); break;
    case 2: openCVDepth<uint16_t>(state, sigma, side); break;
    default: openCVDepth<float>(state, sigma, side); break;
    }
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

// Sigma 1, 2, 3 and 5 at 1 and 16 Mpx for every depth; sigma 2, 8-bit, at 4 and 64 Mpx.
void smallSigmas(benchmark::internal::Benchmark* b)
{
    for (int side : {4096, 1024})
        for (int depth : {1, 2, 4})
            for (int sigma : {1, 2, 3, 5}) b->Args({sigma, depth, side});
    for (int side : {2048, 8192}) b->Args({2, 1, side});
    b->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
}
BENCHMARK(BM_TiledBlurSmall)->Apply(smallSigmas);
BENCHMARK(BM_OpenCVGaussianBlurSmall)->Apply(smallSigmas);

// The small sigmas with one pass kernel forced (2 8-lane, 3 16-lane), to set the kernels side by
// side in one run. Arguments: sigma, depth, side, kernel.
void BM_TiledBlurSmallKernel(benchmark::State& state)
{
    if (!ns_cltBlur::TB_ForceKernel(ns_cltBlur::TB_Kernel(state.range(3)))) {
        state.SkipWithError("kernel not offered by this processor");
        return;
    }
    useThreads(state, 1);
    const float sigma = float(state.range(0));
    const int side = int(state.range(2));
    tiledBlurAtDepth(state, state.range(1), sigma, side);
    ns_cltBlur::TB_ResetKernel();
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}
BENCHMARK(BM_TiledBlurSmallKernel)->Apply([](benchmark::internal::Benchmark* b) {
    for (int side : {4096, 1024})
        for (int depth : {1, 2, 4})
            for (int sigma : {1, 2, 3, 5})
                for (int kernel : {2, 3}) b->Args({sigma, depth, side, kernel});
    b->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
});

// The small sigmas of BM_TiledBlurSmall with the strip passes one tile apart and the full
// working channel (variant 0: the code before the sweep), the passes fused into one sweep (1),
// the sweep band by band (2: what BM_TiledBlurSmall runs) and OpenCV (3), each configuration's
// variants one after the other so that they meet the same load. Arguments: sigma, depth, side,
// variant.
void BM_TiledBlurSmallSweep(benchmark::State& state)
{
    useThreads(state, 1);
    const float sigma = float(state.range(0));
    const int side = int(state.range(2));
    const int64_t variant = state.range(3);
    if (variant == 3) {
        switch (state.range(1)) {
        case 1: openCVDepth<uint8_t>(state, sigma, side); break;
        case 2: openCVDepth<uint16_t>(state, sigma, side); break;
        default: openCVDepth<float>(state, sigma, side); break;
        }
    } else {
        const bool sweep = filterPathOptions().sweep;
        const bool banded = filterPathOptions().bandedBlur;
        filterPathOptions.change([&](FilterPathOptions& o) {
            o.sweep = variant >= 1;
            o.bandedBlur = variant == 2;
        });
        tiledBlurAtDepth(state, state.range(1), sigma, side);
        filterPathOptions.change([&](FilterPathOptions& o) {
            o.sweep = sweep;
            o.bandedBlur = banded;
        });
    }
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}
BENCHMARK(BM_TiledBlurSmallSweep)->Apply([](benchmark::internal::Benchmark* b) {
    for (int side : {1024, 4096})
        for (int depth : {1, 2, 4})
            for (int sigma : {1, 2, 3, 5, 10})
                for (int variant : {0, 1, 2, 3}) b->Args({sigma, depth, side, variant});
    b->Unit(benchmark::kMillisecond)->MinTime(0.3)->UseRealTime();
});

// 8-bit small sigmas with the sweep's rings addressed row by row and its 8-bit paths switched
// off (variant 0: the code before them, segments ending where a ring starts again, whole tiles
// transposed as floats), as BM_TiledBlurSmall runs them (1) and OpenCV (2), interleaved so that
// they meet the same load. Arguments: sigma, side, variant.
void BM_TiledBlurSmallEarlier(benchmark::State& state)
{
    useThreads(state, 1);
    const float sigma = float(state.range(0));
    const int side = int(state.range(1));
    const int64_t variant = state.range(2);
    if (variant == 2) {
        openCVDepth<uint8_t>(state, sigma, side);
    } else {
        const bool bytes = filterPathOptions().byteTranspose;
        const bool ringRows = filterPathOptions().sweepRingRows;
        filterPathOptions.change([&](FilterPathOptions& o) {
            o.byteTranspose = variant == 1;
            o.sweepRingRows = variant == 1;
        });
        tiledBlurDepth<uint8_t>(state, sigma, side);
        filterPathOptions.change([&](FilterPathOptions& o) {
            o.byteTranspose = bytes;
            o.sweepRingRows = ringRows;
        });
    }
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}
BENCHMARK(BM_TiledBlurSmallEarlier)->Apply([](benchmark::internal::Benchmark* b) {
    for (int side : {1024, 4096})
        for (int sigma : {1, 2, 3, 5})
            for (int variant : {0, 1, 2}) b->Args({sigma, side, variant});
    b->Unit(benchmark::kMillisecond)->MinTime(0.3)->UseRealTime();
});

// Small sigmas with the sweep's rings of kSweepRingRows rows, 8-bit rows converted to floats as
// they are read and whole 8-bit destination tiles stored through the caches (variant 0: the
// code before rings sized to the radius, rows kept as bytes and streamed tiles), as
// BM_TiledBlurSmall runs them (1), OpenCV (2), and the new paths with the tiles stored through
// the caches (3), interleaved so that they meet the same load: 8-bit sigma 1 and 2 at 1, 4 and 16 Mpx, and 16-bit, float and sigma 3, 5 and 10
// (where only the rings' size changes, or nothing) to see that they did not get slower; 8-bit
// sigma 1 and 2 at 16 Mpx also on five threads (ours and OpenCV's). Arguments: sigma, depth,
// side, variant, threads.
void BM_TiledBlurSmallRows(benchmark::State& state)
{
    useThreads(state, state.range(4));
    const float sigma = float(state.range(0));
    const int64_t depth = state.range(1);
    const int side = int(state.range(2));
    const int64_t variant = state.range(3);
    if (variant == 2) {
        switch (depth) {
        case 1: openCVDepth<uint8_t>(state, sigma, side); break;
        case 2: openCVDepth<uint16_t>(state, sigma, side); break;
        default: openCVDepth<float>(state, sigma, side); break;
        }
    } else {
        const bool sized = filterPathOptions().sweepRingsSized;
        const bool bytes = filterPathOptions().sweepBytes;
        const bool streamed = filterPathOptions().streamedByteTiles;
        filterPathOptions.change([&](FilterPathOptions& o) {
            o.sweepRingsSized = variant != 0;
            o.sweepBytes = variant != 0;
            o.streamedByteTiles = variant == 1;
        });
        tiledBlurAtDepth(state, depth, sigma, side);
        filterPathOptions.change([&](FilterPathOptions& o) {
            o.sweepRingsSized = sized;
            o.sweepBytes = bytes;
            o.streamedByteTiles = streamed;
        });
    }
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}
BENCHMARK(BM_TiledBlurSmallRows)->Apply([](benchmark::internal::Benchmark* b) {
    for (int side : {1024, 2048, 4096})
        for (int sigma : {1, 2})
            for (int variant : {0, 1, 2}) b->Args({sigma, 1, side, variant, 1});
    for (int side : {1024, 4096}) {
        for (int depth : {2, 4})
            for (int sigma : {1, 2, 5})
                for (int variant : {0, 1, 2}) b->Args({sigma, depth, side, variant, 1});
        for (int sigma : {3, 5, 10})
            for (int variant : {0, 1, 2}) b->Args({sigma, 1, side, variant, 1});
    }
    for (int sigma : {1, 2})
        for (int variant : {0, 1, 2, 3}) b->Args({sigma, 1, 4096, variant, 5});
    b->Unit(benchmark::kMillisecond)->MinTime(0.3)->UseRealTime();
});

// The paths around the 8-bit sweep (the source tiles' rows read where they lie, whole written
// tiles let go one tile late, source and bands read under read scopes, float blocks transposed
// with their quarters moved as they load, bytes rounded with the packs' saturation as the limit
// at 0, source rows fetched ahead, streamed tiles' first rows through the caches) all switched off
// (variant 0: the code before them), as BM_TiledBlurSmall runs them (1) and OpenCV (2),
// interleaved so that they meet the same load: 8-bit sigma 1 and 2 at 1, 4 and 16 Mpx on one
// thread, 16-bit, float and sigma 5 and 10 (which the paths leave alone) to see that they did
// not get slower, and 8-bit sigma 1 and 2 at 16 Mpx on five threads. Arguments: sigma, depth,
// side, variant, threads.
void setSweepPaths(bool enabled)
{
    filterPathOptions.change([&](FilterPathOptions& o) {
        o.sweepBytesFromTiles = enabled;
        o.lateTileRelease = enabled;
        o.scopedReads = enabled;
        o.loadedTransposes = enabled;
        o.saturatingByteRounding = enabled;
        o.sweepFetchAhead = enabled;
        o.cachedFirstRows = enabled;
    });
}

void BM_TiledBlurSmallAround(benchmark::State& state)
{
    useThreads(state, state.range(4));
    const float sigma = float(state.range(0));
    const int64_t depth = state.range(1);
    const int side = int(state.range(2));
    const int64_t variant = state.range(3);
    if (variant == 2) {
        switch (depth) {
        case 1: openCVDepth<uint8_t>(state, sigma, side); break;
        case 2: openCVDepth<uint16_t>(state, sigma, side); break;
        default: openCVDepth<float>(state, sigma, side); break;
        }
    } else {
        setSweepPaths(variant == 1);
        tiledBlurAtDepth(state, depth, sigma, side);
        setSweepPaths(true);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}
BENCHMARK(BM_TiledBlurSmallAround)->Apply([](benchmark::internal::Benchmark* b) {
    for (int side : {1024, 2048, 4096})
        for (int sigma : {1, 2})
            for (int variant : {0, 1, 2}) b->Args({sigma, 1, side, variant, 1});
    for (int side : {1024, 4096}) {
        for (int depth : {2, 4})
            for (int sigma : {1, 2})
                for (int variant : {0, 1, 2}) b->Args({sigma, depth, side, variant, 1});
        for (int sigma : {5, 10})
            for (int variant : {0, 1, 2}) b->Args({sigma, 1, side, variant, 1});
    }
    for (int sigma : {1, 2})
        for (int variant : {0, 1, 2}) b->Args({sigma, 1, 4096, variant, 5});
    b->Unit(benchmark::kMillisecond)->MinTime(0.3)->UseRealTime();
});

// 8-bit small sigmas where the 8-lane kernel runs the sweep, with whole destination tiles
// transposed as floats and then rounded (variant 0: the code before the 8-lane byte transposes),
// as BM_TiledBlurSmall runs them (1: rounded first, the bytes transposed), OpenCV (2), and the
// byte transposes with the tiles stored through the caches at 16 Mpx (3), interleaved so that
// they meet the same load. Arguments: sigma, side, variant.
void BM_TiledBlurSmallByteTiles(benchmark::State& state)
{
    useThreads(state, 1);
    const float sigma = float(state.range(0));
    const int side = int(state.range(1));
    const int64_t variant = state.range(2);
    if (variant == 2) {
        openCVDepth<uint8_t>(state, sigma, side);
    } else {
        const FilterPathOptions before = filterPathOptions();
        filterPathOptions.change([&](FilterPathOptions& o) {
            o.byteTranspose8Lanes = variant != 0;
            o.streamedByteTiles = variant != 3;
        });
        tiledBlurDepth<uint8_t>(state, sigma, side);
        filterPathOptions.set(before);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}
BENCHMARK(BM_TiledBlurSmallByteTiles)->Apply([](benchmark::internal::Benchmark* b) {
    for (int side : {1024, 4096})
        for (int sigma : {1, 2, 3, 5})
            for (int variant : {0, 1, 2, 3}) {
                if (variant == 3 && side < 4096) continue;
                b->Args({sigma, side, variant});
            }
    b->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
});

// The sweep alone down one strip of 1024 rows whose two source tiles and buffers stay in the
// core's caches, with the rings' rows found at every step (1) or in segments that end wherever a
// ring starts again (0, the code before): the cost of a 16-lane pass step without the memory
// around it (ns_per_step). Arguments: sigma, ring rows.
void BM_SweepStrip(benchmark::State& state)
{
    if (!ns_cltBlur::TB_SweepApplies(ns_cltBlur::TB_AlgData(1.0f, 3), ns_cltBlur::TB_BestKernel())) {
        state.SkipWithError("no sweep with this processor's kernel");
        return;
    }
    const ns_cltBlur::TB_AlgData alg(float(state.range(0)), 3);
    constexpr int kRows = 1024;
    constexpr int kTiles = kRows / 64;
    ns_cltBlur::TB_Buffer<float> rows;
    rows.allocate(std::size_t(64) * 64 * 3);
    std::mt19937 rng(3);
    for (std::size_t i = 0; i < std::size_t(64) * 128; ++i) rows[i] = float(rng() & 255);
    const float* source[2] = {rows.data(), rows.data() + 64 * 64};
    float* block = rows.data() + 64 * 128;
    const std::vector<bool> settled(kTiles, false);
    const std::vector<float> values(kTiles, 0.0f);
    auto sweep = std::make_unique<ns_cltBlur::TB_SweepState>();
    const bool ringRows = filterPathOptions().sweepRingRows;
    filterPathOptions.change([&](FilterPathOptions& o) { o.sweepRingRows = state.range(1) != 0; });
    for (auto _ : state) {
        sweep->start(kRows);
        for (int k = 0; k < kTiles; ++k)
            ns_cltBlur::TB_SweepTile(ns_cltBlur::TB_Kernel::AVX512, *sweep, alg, source, block, settled, values, k);
        benchmark::DoNotOptimize(block[0]);
    }
    filterPathOptions.change([&](FilterPathOptions& o) { o.sweepRingRows = ringRows; });
    state.counters["ns_per_step"] = benchmark::Counter(double(kRows) * 4 * 3, benchmark::Counter::kIsIterationInvariantRate |
                                                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_SweepStrip)->ArgsProduct({{1, 2, 3, 5, 13}, {0, 1}});

// Scaling with threads. Arguments: sigma, depth (1, 2 or 4 bytes), side (4096 or 8192: 16 or
// 64 Mpx), threads (0: every processor). One call before the timed ones (the destination tiles
// and the pool threads made, as BM_TiledBlurScaling has it): of two timed calls without it, the
// first also allocated every destination tile.
void BM_TiledBlurThreads(benchmark::State& state)
{
    useThreads(state, state.range(3));
    const float sigma = float(state.range(0));
    const int side = int(state.range(2));
    tiledBlurAtDepth(state, state.range(1), sigma, side, true);
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

void BM_OpenCVGaussianBlurThreads(benchmark::State& state)
{
    useThreads(state, state.range(3));
    const double sigma = double(state.range(0));
    const int side = int(state.range(2));
    switch (state.range(1)) {
    case 1: openCVDepth<uint8_t>(state, sigma, side); break;
    case 2: openCVDepth<uint16_t>(state, sigma, side); break;
    default: openCVDepth<float>(state, sigma, side); break;
    }
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

// 8-bit at sigma 1, 2, 3, 5, 10 and 50, 16-bit and float at sigma 2; ours on 1, 2, 4 and 8
// threads, OpenCV on one and on every processor (OpenCV at sigma 50 takes seconds per call).
void threadSteps(benchmark::internal::Benchmark* b, std::initializer_list<int> threads)
{
    for (int side : {4096, 8192}) {
        for (int sigma : {1, 2, 3, 5, 10, 50})
            for (int t : threads) b->Args({sigma, 1, side, t});
        for (int depth : {2, 4})
            for (int t : threads) b->Args({2, depth, side, t});
    }
    b->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
}
BENCHMARK(BM_TiledBlurThreads)->Apply([](benchmark::internal::Benchmark* b) { threadSteps(b, {1, 2, 4, 8}); });
BENCHMARK(BM_OpenCVGaussianBlurThreads)->Apply([](benchmark::internal::Benchmark* b) { threadSteps(b, {1, 0}); });

// 8-bit sigma 1 and 2 at 16 Mpx on 4 and 8 threads with the passes one tile apart over the full
// working channel (variant 0), fused into one sweep band by band (1), and OpenCV on as many
// threads (2), one after the other. Arguments: sigma, threads, variant.
void BM_TiledBlurThreadsSweep(benchmark::State& state)
{
    useThreads(state, state.range(1));
    if (state.range(2) == 2) {
        openCVDepth<uint8_t>(state, double(state.range(0)), 4096);
        state.SetItemsProcessed(state.iterations() * int64_t(4096) * 4096);
        return;
    }
    const bool sweep = filterPathOptions().sweep;
    filterPathOptions.change([&](FilterPathOptions& o) { o.sweep = state.range(2) == 1; });
    tiledBlurAtDepth(state, 1, float(state.range(0)), 4096);
    filterPathOptions.change([&](FilterPathOptions& o) { o.sweep = sweep; });
    state.SetItemsProcessed(state.iterations() * int64_t(4096) * 4096);
}
BENCHMARK(BM_TiledBlurThreadsSweep)->Apply([](benchmark::internal::Benchmark* b) {
    for (int sigma : {1, 2})
        for (int threads : {4, 8})
            for (int variant : {0, 1, 2}) b->Args({sigma, threads, variant});
    b->Unit(benchmark::kMillisecond)->MinTime(0.3)->UseRealTime();
});

// Scaling at 16 and 64 Mpx on a set number of threads, with a call before the timed loop (so that
// the destination tiles, the rings and the pool threads exist, as in a later call of the editor).
// Variants: 0 ours as the blur runs now, 1 ours with the several-thread bands of the code before
// (FilterPathOptions::bandPipeline false: both axes of a band of eight working tile columns one after the
// other), 2 OpenCV on as many threads, 3 ours with the pipeline's second axes as one task per band
// (FilterPathOptions::bandSplit false, the code before the parts), 4 ours with a plane's channels
// one after another, each over every thread (FilterPathOptions::concurrentChannels false, the code
// before the channels side by side; variants 1 and 3 keep them one after another too). Arguments:
// sigma, depth, side, threads, variant.
void BM_TiledBlurScaling(benchmark::State& state)
{
    useThreads(state, state.range(3));
    const double sigma = double(state.range(0));
    const int side = int(state.range(2));
    const int64_t depth = state.range(1);
    if (state.range(4) == 2) {
        switch (depth) {
        case 1: openCVDepth<uint8_t>(state, sigma, side, true); break;
        case 2: openCVDepth<uint16_t>(state, sigma, side, true); break;
        default: openCVDepth<float>(state, sigma, side, true); break;
        }
    } else {
        const bool pipeline = filterPathOptions().bandPipeline;
        const bool split = filterPathOptions().bandSplit;
        const bool concurrent = filterPathOptions().concurrentChannels;
        filterPathOptions.change([&](FilterPathOptions& o) {
            o.bandPipeline = state.range(4) != 1;
            o.bandSplit = state.range(4) == 0 || state.range(4) == 4;
            o.concurrentChannels = state.range(4) == 0;
        });
        tiledBlurAtDepth(state, depth, float(sigma), side, true);
        filterPathOptions.change([&](FilterPathOptions& o) {
            o.bandPipeline = pipeline;
            o.bandSplit = split;
            o.concurrentChannels = concurrent;
        });
    }
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}
BENCHMARK(BM_TiledBlurScaling)->Apply([](benchmark::internal::Benchmark* b) {
    for (int side : {4096, 8192})
        for (int depth : {1, 2, 4})
            for (int sigma : {1, 2, 3, 5, 10})
                for (int threads : {1, 3})
                    for (int variant : {0, 1, 2, 3}) b->Args({sigma, depth, side, threads, variant});
    // 8-bit RGBA at 4 and 16 Mpx, sigma 1, 3 and 5, ours, OpenCV and ours with the channels one
    // after another on one and six threads (run under taskset with six processors).
    for (int side : {2048, 4096})
        for (int sigma : {1, 3, 5})
            for (int threads : {1, 6})
                for (int variant : {0, 2, 4})
                    if (side == 2048 || threads != 1 || variant == 4) b->Args({sigma, 1, side, threads, variant});
    b->Unit(benchmark::kMillisecond)->MinTime(0.4)->UseRealTime();
});

// Histograms of an 8192 x 8192 RGBA 8-bit plane: the one-pass colour and luminosity count,
// and the channels counted one by one.
const PixelPlane& histogramPlane()
{
    static const PixelPlane plane = [] {
        const int side = 8192;
        PixelPlane p(ChannelSet{Red, Green, Blue, Alpha}, TypeUInt8, SizeT<int>(side, side));
        std::vector<uint8_t> row(std::size_t(side) * 64);
        std::mt19937 rng(9);
        for (Channel id : {Red, Green, Blue, Alpha}) {
            DataChannel* c = p.channelReadWrite(id);
            for (int y = 0; y < side; y += 64) {
                for (auto& s : row) s = uint8_t(rng());
                if (id == Alpha)
                    for (auto& s : row) s = s < 16 ? 0 : s;
                setData(*c, RectT<int>(0, y, side, y + 64), row.data(), unsigned(side));
            }
        }
        return p;
    }();
    return plane;
}

void BM_Histogram(benchmark::State& state)
{
    useThreads(state, state.range(1));
    const PixelPlane& plane = histogramPlane();
    const ChannelSet set = state.range(0) ? ChannelSet{Red, Green, Blue, Alpha, 24, 23} : ChannelSet{Red, Green, Blue, 23};
    for (auto _ : state) {
        HistogramData h;
        h.Init(set, false);
        h.Validate(plane, nullptr);
        benchmark::DoNotOptimize(h.stats.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(8192) * 8192);
}
void setsAndThreads(benchmark::internal::Benchmark* b)
{
    for (int threads : {1, 0})
        for (int set : {0, 1}) b->Args({set, threads});
    b->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
}
BENCHMARK(BM_Histogram)->Apply(setsAndThreads);

// OpenCV's calcHist on the same samples: red, green and blue of the interleaved RGBA image where
// alpha is not zero (the work of BM_Histogram/0); with 1, also alpha itself unmasked.
void BM_OpenCVCalcHist(benchmark::State& state)
{
    const PixelPlane& plane = histogramPlane();
    const int side = plane.width();
    static const std::pair<cv::Mat, cv::Mat> mats = [&] {
        std::vector<cv::Mat> planes;
        for (Channel id : {Red, Green, Blue, Alpha}) {
            cv::Mat m(side, side, CV_8UC1);
            getData(*plane.channelReadOnly(id), plane.bounds(), m.data, unsigned(side));
            planes.push_back(m);
        }
        cv::Mat rgba;
        cv::merge(planes, rgba);
        cv::Mat mask = planes[3] != 0;
        return std::make_pair(rgba, mask);
    }();
    useThreads(state, state.range(1));
    const int size = 256;
    const float range[2] = {0, 256};
    const float* ranges[1] = {range};
    for (auto _ : state) {
        cv::Mat hist[4];
        for (int c = 0; c < 3; ++c)
            cv::calcHist(&mats.first, 1, &c, mats.second, hist[c], 1, &size, ranges, true, false);
        if (state.range(0)) {
            const int a = 3;
            cv::calcHist(&mats.first, 1, &a, cv::Mat(), hist[3], 1, &size, ranges, true, false);
        }
        benchmark::DoNotOptimize(hist[0].data);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}
BENCHMARK(BM_OpenCVCalcHist)->Apply(setsAndThreads);

}  // namespace
