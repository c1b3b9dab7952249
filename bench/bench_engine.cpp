// Throughput of the pixel-processing engine over 4096 x 4096 channels of 8-bit, 16-bit and float
// samples, in Mpixel/s. For every operation family and sample type the driver's serial walk
// (and for the product and the five-operand interpolation its parallel walk over the worker
// pool, whose thread count is printed as the `threads` counter) runs beside a dense loop of the
// same arithmetic: the operation's own block process over plain arrays, one call per 4096-sample
// row, so that the ratio of the two is what the tile walk costs. Plain loops that only read the
// inputs and write one result show the memory bound. Every figure is wall-clock time (the
// parallel walk's must be), so runs on a loaded machine compare like with like.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/engine/SampleArithmetic.h"
#include "datastorage/foundation/WorkerPool.h"

using namespace Nemro::DataStorage;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::Detail::SizeT;

namespace {

constexpr int kSide = 4096;
constexpr int64_t kPixels = int64_t(kSide) * kSide;

// Random samples spread over the type's range, from a cheap generator (the set-up of a
// benchmark should not outweigh it).
template <typename T>
std::vector<T> randomDense(uint32_t seed)
{
    uint64_t s = 0x9E3779B97F4A7C15ull * (seed + 1);
    std::vector<T> v(static_cast<size_t>(kPixels));
    for (T& x : v) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        const uint32_t r = uint32_t(s >> 32);
        if constexpr (std::is_same_v<T, float>) x = float(r % 1001) / 1000.0f;
        else if constexpr (std::is_same_v<T, uint16_t>) x = T(r & 0xFFFF);
        else x = T(r & 0xFF);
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

template <typename T>
int codeOf()
{
    if constexpr (std::is_same_v<T, uint8_t>) return -1;
    else if constexpr (std::is_same_v<T, uint16_t>) return -2;
    else return -3;
}

// An operation family: its arity, its factory over one sample type and the opacity set.
struct Family {
    const char* name;
    int arity;
    std::function<DataProcessingPtr(int)> make;
    float opacity;  // NaN: left as made
};

const std::vector<Family>& families()
{
    static const std::vector<Family> list = {
        {"Invert", 1, [](int c) { return GetDataProcessing_invert(c, c); }, NAN},
        {"Dissolve", 1, [](int c) { return GetDataProcessing_alpha_dissolve(c, c, 7); }, 0.8f},
        {"Min", 2, [](int c) { return GetDataProcessing_min(c, c, c); }, NAN},
        {"Mul", 2, [](int c) { return GetDataProcessing_mul(c, c, c); }, NAN},
        {"InvertMul", 2, [](int c) { return GetDataProcessing_invert_mul(c, c, c); }, NAN},
        {"AlphaBlend", 2, [](int c) { return GetDataProcessing_alpha_blend(c, c, c); }, 0.8f},
        {"CopyNotZero", 2, [](int c) { return GetDataProcessing_copy_not_zero(c, c, c); }, NAN},
        {"Mul3", 3, [](int c) { return GetDataProcessing_mul(c, c, c, c); }, NAN},
        {"Ipol3", 3, [](int c) { return GetDataProcessing_ipol3(c, c, c, c); }, 0.8f},
        {"Ipol5", 5, [](int c) { return GetDataProcessing_ipol5(c, c, c, c); }, 0.8f},
    };
    return list;
}

DataProcessingPtr makeOp(const Family& f, int code)
{
    DataProcessingPtr op = f.make(code);
    if (!std::isnan(f.opacity)) op->setOpacity(f.opacity);
    return op;
}

template <typename T>
void driverRun(benchmark::State& state, const Family& f, WalkMode mode)
{
    const int code = codeOf<T>();
    std::vector<DataChannel> args;
    for (int k = 0; k < f.arity; ++k) args.push_back(channelFrom(randomDense<T>(uint32_t(k + 1)), code));
    DataChannel r(ISize(kSide, kSide), code);
    DataProcessingPtr op = makeOp(f, code);
    if (mode == WalkMode::Parallel) state.counters["threads"] = double(WorkerPool::instance().concurrency());
    std::vector<DataProcessingArgument> a;
    for (const DataChannel& ch : args) a.push_back({&ch, {0, 0}});
    for (auto _ : state) {
        DataProcessingResult res;
        res.channel = &r;
        res.region = IRect(0, 0, kSide, kSide);
        switch (f.arity) {
        case 1: DataProcessing(*op, res, a[0], nullptr, mode); break;
        case 2: DataProcessing(*op, res, a[0], a[1], nullptr, mode); break;
        case 3: DataProcessing(*op, res, a[0], a[1], a[2], nullptr, mode); break;
        default: DataProcessing(*op, res, a[0], a[1], a[2], a[3], a[4], nullptr, mode); break;
        }
    }
    setRate(state);
}

// The operation's block process over dense arrays, one 4096-sample row per call, after the
// shortcut test a driver asks of a block with no flat argument (it chooses the block's case).
template <typename T>
void denseRun(benchmark::State& state, const Family& f)
{
    const int code = codeOf<T>();
    std::vector<std::vector<T>> args;
    for (int k = 0; k < f.arity; ++k) args.push_back(randomDense<T>(uint32_t(k + 1)));
    std::vector<T> r(static_cast<size_t>(kPixels));
    DataProcessingPtr op = makeOp(f, code);
    const bool ask = op->testEveryTile();
    const SizeT<int> row(kSide, 1);
    for (auto _ : state) {
        for (int64_t y = 0; y < kSide; ++y) {
            const int64_t o = y * kSide;
            const void* p[5] = {};
            for (int k = 0; k < f.arity; ++k) p[k] = args[size_t(k)].data() + o;
            T* out = r.data() + o;
            const int t = int(y / 64) * (kSide / 64);
            switch (f.arity) {
            case 1:
                if (ask) op->shortcut(nullptr);
                op->process(out, p[0], row, t);
                break;
            case 2:
                if (ask) op->shortcut(nullptr, nullptr);
                op->process(out, p[0], p[1], row, t);
                break;
            case 3:
                if (ask) op->shortcut(nullptr, nullptr, nullptr);
                op->process(out, p[0], p[1], p[2], row, t);
                break;
            default:
                if (ask) op->shortcut(nullptr, nullptr, nullptr, nullptr, nullptr);
                op->process(out, p[0], p[1], p[2], p[3], p[4], row, t);
                break;
            }
        }
        benchmark::DoNotOptimize(r.data());
    }
    setRate(state);
}

// Bandwidth bound: n inputs read, one result written, next to no arithmetic. Unaliased pointers
// and a constant count let the compiler vectorise it at any optimisation level.
template <typename T, int N>
void sumInputs(T* __restrict r, const T* __restrict a, const T* __restrict b, const T* __restrict c,
               const T* __restrict d, const T* __restrict e)
{
    for (int64_t i = 0; i < kPixels; ++i) {
        if constexpr (N == 2) r[i] = T(a[i] + b[i]);
        else r[i] = T(a[i] + b[i] + c[i] + d[i] + e[i]);
    }
}

template <typename T>
void bandwidthRun(benchmark::State& state, int n)
{
    std::vector<std::vector<T>> in;
    for (int k = 0; k < 5; ++k) in.push_back(k < n ? randomDense<T>(uint32_t(k + 1)) : std::vector<T>());
    std::vector<T> r(static_cast<size_t>(kPixels));
    for (auto _ : state) {
        if (n == 2) sumInputs<T, 2>(r.data(), in[0].data(), in[1].data(), nullptr, nullptr, nullptr);
        else sumInputs<T, 5>(r.data(), in[0].data(), in[1].data(), in[2].data(), in[3].data(), in[4].data());
        benchmark::DoNotOptimize(r.data());
    }
    setRate(state);
}

template <typename T>
void registerType(const char* typeName)
{
    for (const Family& f : families()) {
        const std::string base = std::string(f.name) + "/" + typeName + "/";
        benchmark::RegisterBenchmark((base + "driver_serial").c_str(),
                                     [&f](benchmark::State& s) { driverRun<T>(s, f, WalkMode::Serial); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        if (std::string(f.name) == "Mul" || std::string(f.name) == "Ipol5")
            benchmark::RegisterBenchmark((base + "driver_parallel").c_str(),
                                         [&f](benchmark::State& s) { driverRun<T>(s, f, WalkMode::Parallel); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        benchmark::RegisterBenchmark((base + "dense_loop").c_str(), [&f](benchmark::State& s) { denseRun<T>(s, f); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        if (f.arity == 2 || f.arity == 5)
            benchmark::RegisterBenchmark((base + "dense_bandwidth").c_str(),
                                         [&f](benchmark::State& s) { bandwidthRun<T>(s, f.arity); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
}

const bool registered = [] {
    registerType<uint8_t>("u8");
    registerType<uint16_t>("u16");
    registerType<float>("f32");
    return true;
}();

}  // namespace
