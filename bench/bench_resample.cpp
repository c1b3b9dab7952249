// Bicubic rescaling of an RGB image (channel rescaling and whole-plane export rescaling,
// enlarged 2x and reduced to 0.7) beside OpenCV's cubic resize and, where installed, libvips'
// cubic resize on the same samples, each on one thread. The arguments are the source size in
// megapixels (square), the factor and the threads; items are destination pixels. Our
// rescaling and OpenCV also run on every processor (third argument 0) and on five threads (5).
// The *Depth benchmarks do the same on 16-bit and float samples (fourth argument 16 or 32)
// beside OpenCV's 16U and 32F images. BM_ChannelBicubicForms runs the channel rescaling with
// the separable rows' AVX2 and AVX-512 forms interleaved in one run (fifth argument 2 or 3;
// fourth the depth: 8, 16, 32).
// BM_PlaneAreaReduction runs the export area reduction x0.7 (`rescaleSumming`)
// with each of its row kernels (the peers are in bench_resample_linear, workload 6).
#include "ResampleBenchSupport.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <thread>
#include <type_traits>
#include <vector>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/PathOptions.h"
#include "datastorage/pyramid/BicubicRows.h"
#include "datastorage/pyramid/PlaneRescale.h"
#include "datastorage/pyramid/ScaleData.h"

using namespace Nemro::DataStorage;
using ResampleBench::sideOf;

namespace {

const Channel kRGB[3] = {Red, Green, Blue};

// Smooth noise with edges: no tile holds one value.
const std::vector<uint8_t>& interleaved(int side)
{
    static std::map<int, std::vector<uint8_t>> cache;
    auto it = cache.find(side);
    if (it != cache.end()) return it->second;
    std::vector<uint8_t> v(size_t(side) * side * 3);
    std::mt19937 rng(11);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int c = 0; c < 3; ++c)
                v[(size_t(y) * side + x) * 3 + c] = uint8_t(((x * (c + 1) / 37 + y / 53) % 2) * 128 + (rng() & 127));
    return cache.emplace(side, std::move(v)).first->second;
}

const PixelPlane& plane(int side)
{
    static std::map<int, PixelPlane> cache;
    auto it = cache.find(side);
    if (it != cache.end()) return it->second;
    PixelPlane p(ChannelSet{Red, Green, Blue}, TypeUInt8, SizeT<int>(side, side));
    const std::vector<uint8_t>& v = interleaved(side);
    std::vector<uint8_t> one(size_t(side) * side);
    for (int c = 0; c < 3; ++c) {
        for (size_t i = 0; i < one.size(); ++i) one[i] = v[i * 3 + size_t(c)];
        setData(*p.channelReadWrite(kRGB[c]), p.bounds(), one.data(), unsigned(side));
    }
    return cache.emplace(side, std::move(p)).first->second;
}

int targetSide(int side, int64_t factor) { return factor == 2 ? side * 2 : int(side * 0.7); }

// Our worker pool on one thread (argument 1), n threads (n) or every processor (0).
void useThreads(benchmark::State& state) { ResampleBench::useThreads(state, 2); }

void BM_ChannelBicubic(benchmark::State& state)
{
    useThreads(state);
    const int side = sideOf(state.range(0)), to = targetSide(side, state.range(1));
    const PixelPlane& src = plane(side);
    for (auto _ : state) {
        for (Channel c : kRGB) {
            DataChannel dst(SizeT<int>(to, to), TypeUInt8);
            scaleData<ScaleBicubic>(&dst, src.channelReadOnly(c), dst.bounds(), src.bounds());
            benchmark::DoNotOptimize(&dst);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(to) * to);
}

// Whole-plane rescaling on one thread (the third argument 1) or on every processor (0).
void BM_PlaneBicubic(benchmark::State& state)
{
    const int side = sideOf(state.range(0)), to = targetSide(side, state.range(1));
    const PixelPlane& src = plane(side);
    useThreads(state);
    for (auto _ : state) {
        PixelPlane dst(ChannelSet{Red, Green, Blue}, TypeUInt8, SizeT<int>(to, to));
        rescaleBicubic<uint8_t, PixelPlane, PixelPlane>(&src, &dst, nullptr, false);
        benchmark::DoNotOptimize(&dst);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(to) * to);
}

void BM_OpenCVResizeCubic(benchmark::State& state)
{
    const int side = sideOf(state.range(0)), to = targetSide(side, state.range(1));
    cv::setNumThreads(state.range(2) > 0 ? int(state.range(2)) : -1);
    cv::Mat src(side, side, CV_8UC3, const_cast<uint8_t*>(interleaved(side).data()));
    for (auto _ : state) {
        cv::Mat dst;
        cv::resize(src, dst, cv::Size(to, to), 0, 0, cv::INTER_CUBIC);
        benchmark::DoNotOptimize(dst.data);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(to) * to);
}

#ifdef NEMRO_HAVE_VIPS
void BM_VipsResizeCubic(benchmark::State& state)
{
    ResampleBench::startVips("bench_resample");
    const int side = sideOf(state.range(0)), to = targetSide(side, state.range(1));
    const std::vector<uint8_t>& data = interleaved(side);
    for (auto _ : state) {
        VipsImage* in = vips_image_new_from_memory(data.data(), data.size(), side, side, 3, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        const int failed = vips_resize(in, &out, double(to) / double(side), "kernel", VIPS_KERNEL_CUBIC, nullptr);
        ResampleBench::finishVips(state, failed, in, out);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(to) * to);
}
#endif

// 16-bit and float: the same samples scaled to 0..65535 and 0..1, in planes and OpenCV images
// of that depth (fourth argument 16 or 32).
template <typename T>
const std::vector<T>& interleavedOf(int side)
{
    static std::map<int, std::vector<T>> cache;
    auto it = cache.find(side);
    if (it != cache.end()) return it->second;
    const std::vector<uint8_t>& v = interleaved(side);
    std::vector<T> out(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        if constexpr (std::is_same_v<T, float>) out[i] = float(v[i]) / 255.0f;
        else out[i] = T(v[i] * 257);
    }
    return cache.emplace(side, std::move(out)).first->second;
}

template <typename T>
const PixelPlane& planeOf(int side)
{
    static std::map<int, PixelPlane> cache;
    auto it = cache.find(side);
    if (it != cache.end()) return it->second;
    const int type = std::is_same_v<T, float> ? TypeFloat : TypeUInt16;
    PixelPlane p(ChannelSet{Red, Green, Blue}, type, SizeT<int>(side, side));
    const std::vector<T>& v = interleavedOf<T>(side);
    std::vector<T> one(size_t(side) * side);
    for (int c = 0; c < 3; ++c) {
        for (size_t i = 0; i < one.size(); ++i) one[i] = v[i * 3 + size_t(c)];
        setData(*p.channelReadWrite(kRGB[c]), p.bounds(), one.data(), unsigned(side * int(sizeof(T))));
    }
    return cache.emplace(side, std::move(p)).first->second;
}

template <typename T>
void channelBicubicOf(benchmark::State& state)
{
    useThreads(state);
    const int side = sideOf(state.range(0)), to = targetSide(side, state.range(1));
    const PixelPlane& src = planeOf<T>(side);
    const int type = std::is_same_v<T, float> ? TypeFloat : TypeUInt16;
    for (auto _ : state) {
        for (Channel c : kRGB) {
            DataChannel dst(SizeT<int>(to, to), type);
            scaleData<ScaleBicubic>(&dst, src.channelReadOnly(c), dst.bounds(), src.bounds());
            benchmark::DoNotOptimize(&dst);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(to) * to);
}

template <typename T>
void planeBicubicOf(benchmark::State& state)
{
    const int side = sideOf(state.range(0)), to = targetSide(side, state.range(1));
    const PixelPlane& src = planeOf<T>(side);
    const int type = std::is_same_v<T, float> ? TypeFloat : TypeUInt16;
    useThreads(state);
    for (auto _ : state) {
        PixelPlane dst(ChannelSet{Red, Green, Blue}, type, SizeT<int>(to, to));
        rescaleBicubic<T, PixelPlane, PixelPlane>(&src, &dst, nullptr, false);
        benchmark::DoNotOptimize(&dst);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(to) * to);
}

template <typename T>
void openCVResizeCubicOf(benchmark::State& state)
{
    const int side = sideOf(state.range(0)), to = targetSide(side, state.range(1));
    cv::setNumThreads(state.range(2) > 0 ? int(state.range(2)) : -1);
    const int cvType = std::is_same_v<T, float> ? CV_32FC3 : CV_16UC3;
    cv::Mat src(side, side, cvType, const_cast<T*>(interleavedOf<T>(side).data()));
    for (auto _ : state) {
        cv::Mat dst;
        cv::resize(src, dst, cv::Size(to, to), 0, 0, cv::INTER_CUBIC);
        benchmark::DoNotOptimize(dst.data);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(to) * to);
}

// The fourth argument picks the depth: 16 (16-bit) or 32 (float).
void BM_ChannelBicubicDepth(benchmark::State& state)
{
    state.range(3) == 16 ? channelBicubicOf<uint16_t>(state) : channelBicubicOf<float>(state);
}
void BM_PlaneBicubicDepth(benchmark::State& state)
{
    state.range(3) == 16 ? planeBicubicOf<uint16_t>(state) : planeBicubicOf<float>(state);
}
void BM_OpenCVResizeCubicDepth(benchmark::State& state)
{
    state.range(3) == 16 ? openCVResizeCubicOf<uint16_t>(state) : openCVResizeCubicOf<float>(state);
}

// Arguments: megapixels, factor, threads, depth (8, 16, 32), widest row form (2 AVX2, 3 AVX-512).
void BM_ChannelBicubicForms(benchmark::State& state)
{
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.bicubicWidestForm = unsigned(state.range(4)); });
    const int64_t depth = state.range(3);
    if (depth == 8) BM_ChannelBicubic(state);
    else if (depth == 16) channelBicubicOf<uint16_t>(state);
    else channelBicubicOf<float>(state);
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.bicubicWidestForm = 3; });
}

// Arguments: megapixels, threads (1 or all: 0), depth (8, 16, 32), row kernel (0 plain, 1 SSE2).
void BM_PlaneAreaReduction(benchmark::State& state)
{
    ResampleBench::useThreads(state, 1);
    const int side = sideOf(state.range(0)), to = int(side * 0.7);
    const int depth = int(state.range(2));
    if (!setAreaSummingForm(int(state.range(3)))) {
        state.SkipWithError("row kernel not available");
        return;
    }
    const int type = depth == 8 ? TypeUInt8 : (depth == 16 ? TypeUInt16 : TypeFloat);
    const PixelPlane& src = depth == 8 ? plane(side) : (depth == 16 ? planeOf<uint16_t>(side) : planeOf<float>(side));
    for (auto _ : state) {
        PixelPlane dst(ChannelSet{Red, Green, Blue}, type, SizeT<int>(to, to));
        if (depth == 8) rescaleSumming<uint8_t, PixelPlane, PixelPlane>(src, dst, nullptr, false);
        else if (depth == 16) rescaleSumming<uint16_t, PixelPlane, PixelPlane>(src, dst, nullptr, false);
        else rescaleSumming<float, PixelPlane, PixelPlane>(src, dst, nullptr, false);
        benchmark::DoNotOptimize(&dst);
    }
    setAreaSummingForm(-1);
    state.SetItemsProcessed(state.iterations() * int64_t(to) * to);
}

// Megapixels 1, 4, 16, 64; factor 2 (enlarge) or 0 (reduce to 0.7); threads 1, all (0) or 5.
void sizes(benchmark::internal::Benchmark* b)
{
    for (int64_t mp : {1, 4, 16})
        for (int64_t f : {2, 0}) b->Args({mp, f, 1});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.2);
}
void sizesAndThreads(benchmark::internal::Benchmark* b)
{
    for (int64_t mp : {1, 4, 16, 64})
        for (int64_t f : {2, 0})
            for (int64_t t : {1, 0, 5}) b->Args({mp, f, t});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.2);
}
// 16-bit and float at 1, 4 and 16 Mpx, and the 64 Mpx reduction (a 64 Mpx enlargement of three
// float channels would take 3 GiB).
void depthsAndThreads(benchmark::internal::Benchmark* b)
{
    for (int64_t depth : {16, 32})
        for (int64_t mp : {1, 4, 16, 64})
            for (int64_t f : {2, 0}) {
                if (mp == 64 && f == 2) continue;
                for (int64_t t : {1, 0, 5}) b->Args({mp, f, t, depth});
            }
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.2);
}

// 1 and 16 Mpx, x2 and x0.7, one thread and all, each depth, AVX2 then AVX-512 in turn.
void formCases(benchmark::internal::Benchmark* b)
{
    for (int64_t mp : {1, 16})
        for (int64_t f : {2, 0})
            for (int64_t t : {1, 0})
                for (int64_t depth : {8, 16, 32})
                    for (int64_t form : {2, 3}) b->Args({mp, f, t, depth, form});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.2);
}

void areaCases(benchmark::internal::Benchmark* b)
{
    for (int64_t mp : {1, 16})
        for (int64_t depth : {8, 16, 32})
            for (int64_t form : {0, 1}) b->Args({mp, 1, depth, form});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.2);
}

BENCHMARK(BM_ChannelBicubic)->Apply(sizesAndThreads);
BENCHMARK(BM_ChannelBicubicForms)->Apply(formCases);
BENCHMARK(BM_PlaneAreaReduction)->Apply(areaCases);
BENCHMARK(BM_PlaneBicubic)->Apply(sizesAndThreads);
BENCHMARK(BM_OpenCVResizeCubic)->Apply(sizesAndThreads);
BENCHMARK(BM_ChannelBicubicDepth)->Apply(depthsAndThreads);
BENCHMARK(BM_PlaneBicubicDepth)->Apply(depthsAndThreads);
BENCHMARK(BM_OpenCVResizeCubicDepth)->Apply(depthsAndThreads);
#ifdef NEMRO_HAVE_VIPS
BENCHMARK(BM_VipsResizeCubic)->Apply(sizes);
#endif

}  // namespace
