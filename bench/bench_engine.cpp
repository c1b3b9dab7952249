// Throughput of the pixel-processing engine: a two-operand product and the five-operand
// interpolation over 4096 x 4096 channels of 8-bit and float samples, in Mpixel/s, by the
// serial walk and by the parallel walk over the worker pool (its thread count is printed as
// the `threads` counter), beside plain loops over dense arrays (the same arithmetic, and a
// bandwidth-bound pass that only reads the inputs and writes one result).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/engine/SampleArithmetic.h"
#include "datastorage/foundation/WorkerPool.h"

using namespace Nemro::DataStorage;
using Nemro::IRect;
using Nemro::ISize;

namespace {

constexpr int kSide = 4096;
constexpr int64_t kPixels = int64_t(kSide) * kSide;

template <typename T>
std::vector<T> randomDense(uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<T> v(static_cast<size_t>(kPixels));
    for (T& x : v) {
        if constexpr (std::is_same_v<T, float>) x = float(rng() % 1001) / 1000.0f;
        else x = T(rng() % 256);
    }
    return v;
}

template <typename T>
DataChannel channelFrom(const std::vector<T>& v, int type)
{
    DataChannel ch(ISize(kSide, kSide), type);
    setData(ch, IRect(0, 0, kSide, kSide), v.data(), unsigned(kSide * sizeof(T)));
    return ch;
}

void setRate(benchmark::State& state)
{
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(kPixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

WalkMode walkMode(benchmark::State& state)
{
    if (state.range(0) == 0) return WalkMode::Serial;
    state.counters["threads"] = double(WorkerPool::instance().concurrency());
    return WalkMode::Parallel;
}

template <typename T, int Code>
void BM_MulDriver(benchmark::State& state)
{
    const DataChannel a = channelFrom(randomDense<T>(1), Code), b = channelFrom(randomDense<T>(2), Code);
    DataChannel r(ISize(kSide, kSide), Code);
    DataProcessingPtr op = GetDataProcessing_mul(Code, Code, Code);
    const WalkMode mode = walkMode(state);
    for (auto _ : state) {
        DataProcessingResult res;
        res.channel = &r;
        res.region = IRect(0, 0, kSide, kSide);
        DataProcessing(*op, res, {&a, {0, 0}}, {&b, {0, 0}}, nullptr, mode);
    }
    setRate(state);
}

template <typename T, int Code>
void BM_MulDense(benchmark::State& state)
{
    const std::vector<T> a = randomDense<T>(1), b = randomDense<T>(2);
    std::vector<T> r(static_cast<size_t>(kPixels));
    for (auto _ : state) {
        for (size_t i = 0; i < r.size(); ++i) r[i] = Samples::mul<Code>(a[i], b[i]);
        benchmark::DoNotOptimize(r.data());
    }
    setRate(state);
}

template <typename T, int Code>
void BM_Ipol5Driver(benchmark::State& state)
{
    const DataChannel cA = channelFrom(randomDense<T>(1), Code), aA = channelFrom(randomDense<T>(2), Code);
    const DataChannel cB = channelFrom(randomDense<T>(3), Code), aB = channelFrom(randomDense<T>(4), Code);
    const DataChannel m = channelFrom(randomDense<T>(5), Code);
    DataChannel r(ISize(kSide, kSide), Code);
    DataProcessingPtr op = GetDataProcessing_ipol5(Code, Code, Code, Code);
    op->setOpacity(0.8f);
    const WalkMode mode = walkMode(state);
    for (auto _ : state) {
        DataProcessingResult res;
        res.channel = &r;
        res.region = IRect(0, 0, kSide, kSide);
        DataProcessing(*op, res, {&cA, {0, 0}}, {&aA, {0, 0}}, {&cB, {0, 0}}, {&aB, {0, 0}}, {&m, {0, 0}}, nullptr, mode);
    }
    setRate(state);
}

// Bandwidth bound: five inputs read, one result written, next to no arithmetic.
template <typename T>
void BM_FiveInputsDense(benchmark::State& state)
{
    const std::vector<T> a = randomDense<T>(1), b = randomDense<T>(2), c = randomDense<T>(3), d = randomDense<T>(4),
                         e = randomDense<T>(5);
    std::vector<T> r(static_cast<size_t>(kPixels));
    for (auto _ : state) {
        for (size_t i = 0; i < r.size(); ++i) r[i] = T(a[i] + b[i] + c[i] + d[i] + e[i]);
        benchmark::DoNotOptimize(r.data());
    }
    setRate(state);
}

// Bandwidth bound: two inputs read, one result written.
template <typename T>
void BM_TwoInputsDense(benchmark::State& state)
{
    const std::vector<T> a = randomDense<T>(1), b = randomDense<T>(2);
    std::vector<T> r(static_cast<size_t>(kPixels));
    for (auto _ : state) {
        for (size_t i = 0; i < r.size(); ++i) r[i] = T(a[i] + b[i]);
        benchmark::DoNotOptimize(r.data());
    }
    setRate(state);
}

}  // namespace

BENCHMARK(BM_MulDriver<uint8_t, -1>)->Name("Mul/u8/driver_serial")->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MulDriver<uint8_t, -1>)->Name("Mul/u8/driver_parallel")->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MulDense<uint8_t, -1>)->Name("Mul/u8/dense_loop")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoInputsDense<uint8_t>)->Name("Mul/u8/dense_bandwidth")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MulDriver<float, -3>)->Name("Mul/f32/driver_serial")->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MulDriver<float, -3>)->Name("Mul/f32/driver_parallel")->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MulDense<float, -3>)->Name("Mul/f32/dense_loop")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoInputsDense<float>)->Name("Mul/f32/dense_bandwidth")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ipol5Driver<uint8_t, -1>)->Name("Ipol5/u8/driver_serial")->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ipol5Driver<uint8_t, -1>)->Name("Ipol5/u8/driver_parallel")->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FiveInputsDense<uint8_t>)->Name("Ipol5/u8/dense_bandwidth")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ipol5Driver<float, -3>)->Name("Ipol5/f32/driver_serial")->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ipol5Driver<float, -3>)->Name("Ipol5/f32/driver_parallel")->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FiveInputsDense<float>)->Name("Ipol5/f32/dense_bandwidth")->Unit(benchmark::kMillisecond);
