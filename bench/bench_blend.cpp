// Normal blend throughput in Mpixel/s per sample type: an RGBA layer laid over an RGBA
// backdrop (three colour channels through the Normal blend, then the alpha union), beside
// pixman's OVER on the same pixels in the same run (8-bit premultiplied a8r8g8b8 and float
// premultiplied rgba_float; pixman has no 16-bit path, so 16-bit stands beside its 8-bit one).
// Varied: every alpha varies (the general source-over); opaque: the backdrop alpha is one
// opaque value per tile (the interpolation cases).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <pixman.h>

#include "datastorage/blend/BlendOperations.h"
#include "datastorage/blend/NormalBlendRows.h"
#include "datastorage/blend/PathOptions.h"
#include "datastorage/blend/SeparableComposites.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/pixels/DataChannel.h"

using namespace Nemro::DataStorage;
using Nemro::IRect;
using Nemro::ISize;

namespace {

constexpr int kSide = 2048;
constexpr int64_t kPixels = int64_t(kSide) * kSide;

// Samples as fractions 0..1: colour planes, backdrop alpha and source alpha.
struct Scene {
    std::vector<float> cb[3], cs[3], ab, as;
};

const Scene& scene(bool opaque)
{
    static Scene s[2];
    Scene& out = s[opaque];
    if (out.ab.empty()) {
        std::mt19937 rng(7);
        auto fill = [&](std::vector<float>& v) {
            v.resize(size_t(kPixels));
            for (float& x : v) x = float(rng() % 256) / 255.0f;
        };
        for (int c = 0; c < 3; ++c) {
            fill(out.cb[c]);
            fill(out.cs[c]);
        }
        fill(out.ab);
        fill(out.as);
        if (opaque) std::fill(out.ab.begin(), out.ab.end(), 1.0f);
    }
    return out;
}

template <int Code>
DataChannel channelOf(const std::vector<float>& v)
{
    DataChannel ch(ISize(kSide, kSide), Code);
    if constexpr (Code == -3) {
        setData(ch, IRect(0, 0, kSide, kSide), v.data(), unsigned(kSide * 4));
    } else {
        using T = std::conditional_t<Code == -1, uint8_t, uint16_t>;
        const float m = Code == -1 ? 255.0f : 65535.0f;
        std::vector<T> t(v.size());
        for (size_t i = 0; i < v.size(); ++i) t[i] = T(v[i] * m + 0.5f);
        setData(ch, IRect(0, 0, kSide, kSide), t.data(), unsigned(kSide * sizeof(T)));
    }
    if (std::all_of(v.begin(), v.end(), [](float x) { return x == 1.0f; })) {
        unsigned char one[4];
        if constexpr (Code == -1) one[0] = 255;
        else if constexpr (Code == -2) { const uint16_t m = 65535; std::memcpy(one, &m, 2); }
        else { const float m = 1.0f; std::memcpy(one, &m, 4); }
        ch.fillRect(ch.bounds(), one);
    }
    return ch;
}

void setRate(benchmark::State& state)
{
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(kPixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

template <int Code, bool Rows16 = true>
void BM_NormalBlend(benchmark::State& state)
{
    // Rows16 false: the 16-bit and float blocks through the plain loops instead of the AVX2 rows.
    blendPathOptions.change([](BlendPathOptions& o) {
        o.vectorNormal16 = Rows16;
        o.vectorNormalFloat = Rows16;
    });
    const Scene& s = scene(state.range(0) != 0);
    DataChannel cb[3] = {channelOf<Code>(s.cb[0]), channelOf<Code>(s.cb[1]), channelOf<Code>(s.cb[2])};
    const DataChannel cs[3] = {channelOf<Code>(s.cs[0]), channelOf<Code>(s.cs[1]), channelOf<Code>(s.cs[2])};
    DataChannel ab = channelOf<Code>(s.ab);
    const DataChannel as = channelOf<Code>(s.as);
    DataProcessingPtr blend = GetDataProcessing_blend(Code, Code, Code, Code, Code);
    DataProcessingPtr unite = GetDataProcessing_alpha_blend(Code, Code, Code);
    blend->setOpacity(0.8f);
    unite->setOpacity(0.8f);
    for (auto _ : state) {
        for (int c = 0; c < 3; ++c) {
            DataProcessingResult res;
            res.channel = &cb[c];
            res.region = IRect(0, 0, kSide, kSide);
            DataProcessing(*blend, res, {&cb[c], {0, 0}}, {&ab, {0, 0}}, {&cs[c], {0, 0}}, {&as, {0, 0}}, nullptr);
        }
        if (state.range(0) == 0) {
            DataProcessingResult res;
            res.channel = &ab;
            res.region = IRect(0, 0, kSide, kSide);
            DataProcessing(*unite, res, {&ab, {0, 0}}, {&as, {0, 0}}, nullptr);
        }
        benchmark::ClobberMemory();
    }
    blendPathOptions.change([](BlendPathOptions& o) {
        o.vectorNormal16 = true;
        o.vectorNormalFloat = true;
    });
    setRate(state);
}

// pixman's OVER with a constant mask of the same opacity, premultiplied pixels.
template <bool Float>
void BM_PixmanOver(benchmark::State& state)
{
    const Scene& s = scene(state.range(0) != 0);
    const float k = 0.8f;
    std::vector<uint32_t> src8, dst8;
    std::vector<float> srcF, dstF;
    pixman_image_t *src, *dst;
    if (Float) {
        srcF.resize(size_t(kPixels) * 4);
        dstF.resize(size_t(kPixels) * 4);
        for (size_t i = 0; i < size_t(kPixels); ++i) {
            srcF[i * 4 + 0] = s.as[i];
            dstF[i * 4 + 0] = s.ab[i];
            for (int c = 0; c < 3; ++c) {
                srcF[i * 4 + 1 + c] = s.cs[c][i] * s.as[i];
                dstF[i * 4 + 1 + c] = s.cb[c][i] * s.ab[i];
            }
        }
        src = pixman_image_create_bits(PIXMAN_rgba_float, kSide, kSide, reinterpret_cast<uint32_t*>(srcF.data()),
                                       kSide * 16);
        dst = pixman_image_create_bits(PIXMAN_rgba_float, kSide, kSide, reinterpret_cast<uint32_t*>(dstF.data()),
                                       kSide * 16);
    } else {
        src8.resize(size_t(kPixels));
        dst8.resize(size_t(kPixels));
        auto pack = [](float a, float r, float g, float b) {
            auto q = [](float v) { return uint32_t(v * 255.0f + 0.5f); };
            return q(a) << 24 | q(r * a) << 16 | q(g * a) << 8 | q(b * a);
        };
        for (size_t i = 0; i < size_t(kPixels); ++i) {
            src8[i] = pack(s.as[i], s.cs[0][i], s.cs[1][i], s.cs[2][i]);
            dst8[i] = pack(s.ab[i], s.cb[0][i], s.cb[1][i], s.cb[2][i]);
        }
        src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, src8.data(), kSide * 4);
        dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, dst8.data(), kSide * 4);
    }
    pixman_color_t opacity = {0, 0, 0, uint16_t(k * 65535.0f + 0.5f)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&opacity);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(mask);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    setRate(state);
}

// The separable families: three colour channels of the varied scene through the family's
// operation (the alpha union is the same for every mode and left out), beside a dense loop of
// the same per-pixel arithmetic over flat arrays and pixman's PDF separable operators on the
// same 8-bit pixels. Argument: 0 darken, 1 multiply, 2 lighten, 3 screen, 4 subtract,
// 5 divide, 6 difference, 7 exclusion, 8 overlay, 9 hard light, 10 soft light, 11 color burn,
// 12 color dodge, 13 linear dodge.
const BlendFactory kSeparable[] = {
    &GetDataProcessing_darken,     &GetDataProcessing_multiply,  &GetDataProcessing_lighten,
    &GetDataProcessing_screen,     &GetDataProcessing_subtract,  &GetDataProcessing_divide,
    &GetDataProcessing_difference, &GetDataProcessing_exclusion, &GetDataProcessing_overlay,
    &GetDataProcessing_hard_light, &GetDataProcessing_soft_light, &GetDataProcessing_color_burn,
    &GetDataProcessing_color_dodge, &GetDataProcessing_plus};
constexpr int kSeparableCount = 14;

template <int Code>
void BM_SeparableBlend(benchmark::State& state)
{
    const Scene& s = scene(false);
    DataChannel cb[3] = {channelOf<Code>(s.cb[0]), channelOf<Code>(s.cb[1]), channelOf<Code>(s.cb[2])};
    const DataChannel cs[3] = {channelOf<Code>(s.cs[0]), channelOf<Code>(s.cs[1]), channelOf<Code>(s.cs[2])};
    const DataChannel ab = channelOf<Code>(s.ab);
    const DataChannel as = channelOf<Code>(s.as);
    DataProcessingPtr blend = kSeparable[state.range(0)](Code, Code, Code, Code, Code);
    blend->setOpacity(0.8f);
    for (auto _ : state) {
        for (int c = 0; c < 3; ++c) {
            DataProcessingResult res;
            res.channel = &cb[c];
            res.region = IRect(0, 0, kSide, kSide);
            DataProcessing(*blend, res, {&cb[c], {0, 0}}, {&ab, {0, 0}}, {&cs[c], {0, 0}}, {&as, {0, 0}}, nullptr);
        }
        benchmark::ClobberMemory();
    }
    setRate(state);
}

template <int Code>
std::vector<Samples::sample_t<Code>> flatOf(const std::vector<float>& v)
{
    std::vector<Samples::sample_t<Code>> t(v.size());
    const float m = Code == -1 ? 255.0f : (Code == -2 ? 65535.0f : 1.0f);
    for (size_t i = 0; i < v.size(); ++i) t[i] = Samples::sample_t<Code>(Code == -3 ? v[i] : v[i] * m + 0.5f);
    return t;
}

template <int Code, class F>
void denseLoop(benchmark::State& state)
{
    using Op = Blend::DataProcessing_combiner_fn<F, Code, Code, Code, Code, Code>;
    const Scene& s = scene(false);
    std::vector<Samples::sample_t<Code>> cb[3] = {flatOf<Code>(s.cb[0]), flatOf<Code>(s.cb[1]), flatOf<Code>(s.cb[2])};
    const std::vector<Samples::sample_t<Code>> cs[3] = {flatOf<Code>(s.cs[0]), flatOf<Code>(s.cs[1]),
                                                        flatOf<Code>(s.cs[2])};
    const auto ab = flatOf<Code>(s.ab), as = flatOf<Code>(s.as);
    const auto q = Samples::quantizeOpacity<Code>(0.8f);
    for (auto _ : state) {
        for (int c = 0; c < 3; ++c) {
            auto* d = cb[c].data();
            const auto* src = cs[c].data();
            for (size_t i = 0; i < size_t(kPixels); ++i)
                d[i] = Op::template pixel<false>(d[i], ab[i], src[i], as[i], q);
        }
        benchmark::ClobberMemory();
    }
    setRate(state);
}

template <int Code>
void BM_SeparableDenseLoop(benchmark::State& state)
{
    using namespace Blend;
    switch (state.range(0)) {
    case 0: denseLoop<Code, internalFuncDarken>(state); break;
    case 1: denseLoop<Code, internalFuncMultiply>(state); break;
    case 2: denseLoop<Code, internalFuncLighten>(state); break;
    case 3: denseLoop<Code, internalFuncScreen>(state); break;
    case 4: denseLoop<Code, internalFuncSubtract>(state); break;
    case 5: denseLoop<Code, internalFuncDivide>(state); break;
    case 6: denseLoop<Code, internalFuncDifference>(state); break;
    case 7: denseLoop<Code, internalFuncExclusion>(state); break;
    case 8: denseLoop<Code, internalFuncOverlay>(state); break;
    case 9: denseLoop<Code, internalFuncHardLight>(state); break;
    case 10: denseLoop<Code, internalFuncSoftLight>(state); break;
    case 11: denseLoop<Code, internalFuncColorBurn>(state); break;
    case 12: denseLoop<Code, internalFuncColorDodge>(state); break;
    default: denseLoop<Code, internalFuncPlus>(state); break;
    }
}

// pixman's PDF separable operator of the same mode with a constant mask of the opacity
// (pixman has no subtract or divide; linear dodge stands beside its saturating ADD).
const pixman_op_t kPixmanOps[kSeparableCount] = {
    PIXMAN_OP_DARKEN,     PIXMAN_OP_MULTIPLY,   PIXMAN_OP_LIGHTEN,     PIXMAN_OP_SCREEN,    PIXMAN_OP_CLEAR,
    PIXMAN_OP_CLEAR,      PIXMAN_OP_DIFFERENCE, PIXMAN_OP_EXCLUSION,   PIXMAN_OP_OVERLAY,   PIXMAN_OP_HARD_LIGHT,
    PIXMAN_OP_SOFT_LIGHT, PIXMAN_OP_COLOR_BURN, PIXMAN_OP_COLOR_DODGE, PIXMAN_OP_ADD};

void BM_PixmanSeparable(benchmark::State& state)
{
    const pixman_op_t* ops = kPixmanOps;
    const Scene& s = scene(false);
    std::vector<uint32_t> src8(static_cast<size_t>(kPixels)), dst8(static_cast<size_t>(kPixels));
    auto pack = [](float a, float r, float g, float b) {
        auto q = [](float v) { return uint32_t(v * 255.0f + 0.5f); };
        return q(a) << 24 | q(r * a) << 16 | q(g * a) << 8 | q(b * a);
    };
    for (size_t i = 0; i < size_t(kPixels); ++i) {
        src8[i] = pack(s.as[i], s.cs[0][i], s.cs[1][i], s.cs[2][i]);
        dst8[i] = pack(s.ab[i], s.cb[0][i], s.cb[1][i], s.cb[2][i]);
    }
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, src8.data(), kSide * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, dst8.data(), kSide * 4);
    pixman_color_t opacity = {0, 0, 0, uint16_t(0.8f * 65535.0f + 0.5f)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&opacity);
    for (auto _ : state) {
        pixman_image_composite32(ops[state.range(0)], src, mask, dst, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(mask);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    setRate(state);
}

// The one-pass rows of whole 8-bit tiles alone (NormalBlendRows::overChannels: three colour
// channels and the alpha union, varied alphas, opacity 0.75): over one tile set again and again
// (its samples in the first-level cache) or over `kSide` x `kSide` pixels in tile-sized runs
// (from memory). Arguments: the rows (0 the compact ones, 1 the ones before them, AVX2
// encodings, 2 the compact ones with the quotient in 32-bit lanes, 3 the compact ones with the
// carries of their roundings found as before, OverChannels::direct off), the data (0 one tile, 1 the
// whole plane).
void BM_NormalTileRows(benchmark::State& state)
{
    if (!NormalBlendRows::normalRowsAVX2()) {
        state.SkipWithError("no AVX2");
        return;
    }
    const bool compact = state.range(0) != 1;
    const size_t tiles = state.range(1) == 0 ? 1 : size_t(kPixels / 4096);
    const size_t n = tiles * 4096;
    std::mt19937 rng(11);
    auto bytes = [&](std::vector<uint8_t>& v) {
        v.resize(n);
        for (uint8_t& x : v) x = uint8_t(rng());
    };
    std::vector<uint8_t> cb[3], cs[3], ab, as;
    for (int c = 0; c < 3; ++c) {
        bytes(cb[c]);
        bytes(cs[c]);
    }
    bytes(ab);
    bytes(as);
    NormalBlendRows::OverChannels job;
    job.channels = 3;
    job.q16 = 257 * 191;
    job.wide = false;
    job.compact = compact;
    job.narrow = state.range(0) == 0 || state.range(0) == 3;
    job.direct = state.range(0) != 3;
    const int64_t perIteration = state.range(1) == 0 ? 256 : 1;
    for (auto _ : state) {
        for (int64_t k = 0; k < perIteration; ++k)
            for (size_t t = 0; t < tiles; ++t) {
                const size_t o = t * 4096;
                for (int c = 0; c < 3; ++c) {
                    job.r[c] = cb[c].data() + o;
                    job.cb[c] = cb[c].data() + o;
                    job.cs[c] = cs[c].data() + o;
                }
                job.ab = ab.data() + o;
                job.as8 = as.data() + o;
                job.unite = ab.data() + o;
                NormalBlendRows::overChannels(job, 4096);
            }
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(n) * double(perIteration) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

// Argument: 0 varied alphas, 1 opaque backdrop.
BENCHMARK_TEMPLATE(BM_NormalBlend, -1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_PixmanOver, false)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_NormalBlend, -2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_NormalBlend, -2, false)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_NormalBlend, -3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_NormalBlend, -3, false)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_PixmanOver, true)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// {rows, data}
BENCHMARK(BM_NormalTileRows)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: the family (kSeparable's order).
void pixmanModes(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < kSeparableCount; ++i)
        if (kPixmanOps[i] != PIXMAN_OP_CLEAR) b->Arg(i);
}
BENCHMARK_TEMPLATE(BM_SeparableBlend, -1)->DenseRange(0, 13)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_SeparableDenseLoop, -1)->DenseRange(0, 13)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PixmanSeparable)->Apply(pixmanModes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_SeparableBlend, -2)->DenseRange(0, 13)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_SeparableDenseLoop, -2)->DenseRange(0, 13)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_SeparableBlend, -3)->DenseRange(0, 13)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_SeparableDenseLoop, -3)->DenseRange(0, 13)->Unit(benchmark::kMillisecond)->UseRealTime();
