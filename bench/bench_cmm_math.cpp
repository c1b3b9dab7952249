// Speed of the colour engine's per-pixel arithmetic: tone-curve evaluation and 3D lookup-table
// interpolation over rows of 8-bit and 16-bit RGB pixels, beside lcms2 doing the same work in
// the same run. The "Mpixel" counter is a rate (Mpixel/s).
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include "cmm/GammaTable.h"
#include "cmm/LUT.h"

using namespace Nemro::CMM;

namespace {

// Times the engine's curve and grid arithmetic against lcms2 on identical input. The curves and
// the grid are built once and shared: the engine reads its own tables, and lcms2 gets the same
// curve parameters or a copy of the same grid nodes. Each benchmark prepares its rows and
// transforms before the loop, converts the whole row once per iteration, and reports its rate
// after the loop. The engine's 8-bit cases go through the 16-bit evaluators, widening before and
// narrowing after, so they include that conversion.
constexpr int kPixels = 1 << 16;
constexpr int kGridPoints = 33;

template <typename T>
std::vector<T> RandomRow(uint32_t seed)
{
    // A fixed seed gives the same row on each call, and benchmarks that are compared use the same
    // one: 1 for 16-bit curves, 2 for 8-bit curves, 3 for the 16-bit grid and 4 for the 8-bit
    // grid.
    std::mt19937 rng(seed);
    std::vector<T> row(size_t(kPixels) * 3);
    for (T& v : row)
        v = T(rng() & (sizeof(T) == 1 ? 0xFFu : 0xFFFFu));
    return row;
}

void SetRate(benchmark::State& state)
{
    // Call this after the loop, when the iteration count is final. The library divides by the
    // elapsed time: 1000 iterations are 65.536 Mpixel, which over half a second shows as about
    // 131.
    state.counters["Mpixel"] = benchmark::Counter(double(state.iterations()) * kPixels / 1e6, benchmark::Counter::kIsRate);
}

// ---- shared inputs -------------------------------------------------------------------------

struct Curves {
    // The lcms2 handles belong to this object and are freed in its destructor, so users take the
    // shared instance by reference; a copy would free them twice.
    cGammaTable ours[3];
    cmsToneCurve* lcms[3];
    Curves()
    {
        // For lcms2's type 4 the order is g, a, b, c, d: (aX + b)^g from X = d upward and cX
        // below. At X = 0.04045 both branches give about 0.0031, so the curve has no visible step.
        const float srgb[5] = {2.4f, 1.0f / 1.055f, 0.055f / 1.055f, 1.0f / 12.92f, 0.04045f};
        const double srgbD[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
        for (int i = 0; i < 3; ++i) {
            ours[i].Build(4096, 4, srgb);
            lcms[i] = cmsBuildParametricToneCurve(nullptr, 4, srgbD);
        }
    }
    ~Curves()
    {
        for (cmsToneCurve* c : lcms)
            cmsFreeToneCurve(c);
    }
};

Curves& SharedCurves()
{
    static Curves c;
    return c;
}

int SmoothSampler(uint16_t const* in, uint16_t* out, void*)
{
    for (int o = 0; o < 3; ++o) {
        // The result stays between 0.125 and 0.875: 0.5, give or take 0.3 from the waves and 0.075
        // from the third input. The clamp below therefore only matters if these constants change.
        // For input 0, 0, 0 the first output is 0.425 * 65535, rounded to 27852.
        const double v = 0.5 + 0.3 * std::sin(2.0 * in[0] / 65535.0 + o) * std::cos(1.5 * in[1] / 65535.0 - o)
                       + 0.15 * (in[2] / 65535.0 - 0.5);
        out[o] = uint16_t(std::lround(std::min(1.0, std::max(0.0, v)) * 65535));
    }
    return 1;
}

cLUT& SharedLUT()
{
    // Sampled once, on first use. The lcms2 benchmarks are fed from this table's gridData, so both
    // sides interpolate between the same nodes.
    static cLUT lut = [] {
        cLUT l(kGridPoints, 3, 3, true);
        l.Sample3DGrid(&SmoothSampler, nullptr, SamplerFlags());
        return l;
    }();
    return lut;
}

// An lcms2 device link holding the same grid, as a transform for the given pixel type.
cmsHTRANSFORM LcmsGridTransform(cmsUInt32Number format)
{
    cmsPipeline* pipe = cmsPipelineAlloc(nullptr, 3, 3);
    // The pipeline takes ownership of the stage, and the stage keeps its own copy of the grid
    // values.
    cmsPipelineInsertStage(pipe, cmsAT_END, cmsStageAllocCLut16bit(nullptr, kGridPoints, 3, 3, SharedLUT().gridData.data()));
    cmsHPROFILE link = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(link, 4.3);
    cmsSetDeviceClass(link, cmsSigLinkClass);
    cmsSetColorSpace(link, cmsSigRgbData);
    cmsSetPCS(link, cmsSigRgbData);
    // Writing the tag stores a duplicate of the pipeline, which is why ours is freed straight
    // afterwards.
    cmsWriteTag(link, cmsSigAToB0Tag, pipe);
    cmsPipelineFree(pipe);
    // A device link already holds both ends of the conversion, so the output profile is null. The
    // one-pixel cache is off, but optimisation is not disabled, so lcms2 may evaluate something
    // other than the plain grid stage. The transform outlives the closed profile and must be
    // deleted by the caller.
    cmsHTRANSFORM t = cmsCreateTransform(link, format, nullptr, format, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    cmsCloseProfile(link);
    return t;
}

cmsHTRANSFORM LcmsCurveTransform(cmsUInt32Number format)
{
    // The link expects one curve per channel, here the three of the shared array.
    cmsHPROFILE link = cmsCreateLinearizationDeviceLink(cmsSigRgbData, SharedCurves().lcms);
    cmsHTRANSFORM t = cmsCreateTransform(link, format, nullptr, format, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    cmsCloseProfile(link);
    return t;
}

// Multiplying by 257 repeats the byte in both halves, so 255 becomes exactly 65535 and 128 becomes
// 32896.
inline uint16_t Widen8(uint8_t v) { return uint16_t(v * 257u); }
// Rounds to the nearest of 256 levels: 32767 gives 127 and 32768 gives 128. A value from Widen8
// comes back unchanged, because v * 65535 + 32895 equals v * 65536 plus a remainder between 0 and
// 65535.
inline uint8_t Narrow8(uint16_t v) { return uint8_t((uint32_t(v) * 255u + 32895u) >> 16); }

// ---- tone curves ---------------------------------------------------------------------------

void BM_Curves16_Engine(benchmark::State& state)
{
    const auto src = RandomRow<uint16_t>(1);
    std::vector<uint16_t> dst(src.size());
    Curves& c = SharedCurves();
    // One interpolator serves all three tables, which relies on the three curves being built with
    // the same size; only the table pointer differs per channel.
    const cLinearIpol1D ip = c.ours[0].Ipol();
    uint16_t const* t[3] = {c.ours[0].table.data(), c.ours[1].table.data(), c.ours[2].table.data()};
    for (auto _ : state) {
        for (size_t i = 0; i < src.size(); i += 3) {
            dst[i] = ip.Eval016(src[i], t[0]);
            dst[i + 1] = ip.Eval016(src[i + 1], t[1]);
            dst[i + 2] = ip.Eval016(src[i + 2], t[2]);
        }
        benchmark::DoNotOptimize(dst.data());
    }
    SetRate(state);
}

void BM_Curves16_LcmsEvalToneCurve(benchmark::State& state)
{
    const auto src = RandomRow<uint16_t>(1);
    std::vector<uint16_t> dst(src.size());
    Curves& c = SharedCurves();
    for (auto _ : state) {
        for (size_t i = 0; i < src.size(); i += 3) {
            // One library call per sample, so call overhead is part of this figure, unlike in the
            // transform variant that hands over the whole row.
            dst[i] = cmsEvalToneCurve16(c.lcms[0], src[i]);
            dst[i + 1] = cmsEvalToneCurve16(c.lcms[1], src[i + 1]);
            dst[i + 2] = cmsEvalToneCurve16(c.lcms[2], src[i + 2]);
        }
        benchmark::DoNotOptimize(dst.data());
    }
    SetRate(state);
}

void BM_Curves16_LcmsTransform(benchmark::State& state)
{
    const auto src = RandomRow<uint16_t>(1);
    std::vector<uint16_t> dst(src.size());
    cmsHTRANSFORM t = LcmsCurveTransform(TYPE_RGB_16);
    for (auto _ : state) {
        // The count is in pixels, not samples: 65536 pixels are 196608 values.
        cmsDoTransform(t, src.data(), dst.data(), kPixels);
        benchmark::DoNotOptimize(dst.data());
    }
    cmsDeleteTransform(t);
    SetRate(state);
}

void BM_Curves8_Engine(benchmark::State& state)
{
    const auto src = RandomRow<uint8_t>(2);
    std::vector<uint8_t> dst(src.size());
    Curves& c = SharedCurves();
    const cLinearIpol1D ip = c.ours[0].Ipol();
    uint16_t const* t[3] = {c.ours[0].table.data(), c.ours[1].table.data(), c.ours[2].table.data()};
    for (auto _ : state) {
        for (size_t i = 0; i < src.size(); i += 3) {
            dst[i] = Narrow8(ip.Eval016(Widen8(src[i]), t[0]));
            dst[i + 1] = Narrow8(ip.Eval016(Widen8(src[i + 1]), t[1]));
            dst[i + 2] = Narrow8(ip.Eval016(Widen8(src[i + 2]), t[2]));
        }
        benchmark::DoNotOptimize(dst.data());
    }
    SetRate(state);
}

void BM_Curves8_LcmsTransform(benchmark::State& state)
{
    const auto src = RandomRow<uint8_t>(2);
    std::vector<uint8_t> dst(src.size());
    cmsHTRANSFORM t = LcmsCurveTransform(TYPE_RGB_8);
    for (auto _ : state) {
        cmsDoTransform(t, src.data(), dst.data(), kPixels);
        benchmark::DoNotOptimize(dst.data());
    }
    cmsDeleteTransform(t);
    SetRate(state);
}

// ---- 3D lookup tables ----------------------------------------------------------------------

void BM_Grid16_Engine(benchmark::State& state)
{
    // Works on a copy, since the interpolation mode is changed next and the shared table must keep
    // its own for the other benchmarks.
    cLUT lut = SharedLUT();
    lut.SetTetrahedralCLUT(state.range(0) != 0);
    const auto src = RandomRow<uint16_t>(3);
    std::vector<uint16_t> dst(src.size());
    for (auto _ : state) {
        for (size_t i = 0; i < src.size(); i += 3)
            (lut.*lut.lutEval)(&src[i], &dst[i]);
        benchmark::DoNotOptimize(dst.data());
    }
    SetRate(state);
}

void BM_Grid16_LcmsPipeline(benchmark::State& state)
{
    // Evaluates the bare grid stage pixel by pixel, without a transform's optimisation or pixel
    // packing, as a middle case between the engine and the full transform.
    cmsPipeline* pipe = cmsPipelineAlloc(nullptr, 3, 3);
    cmsPipelineInsertStage(pipe, cmsAT_END, cmsStageAllocCLut16bit(nullptr, kGridPoints, 3, 3, SharedLUT().gridData.data()));
    const auto src = RandomRow<uint16_t>(3);
    std::vector<uint16_t> dst(src.size());
    for (auto _ : state) {
        for (size_t i = 0; i < src.size(); i += 3)
            cmsPipelineEval16(&src[i], &dst[i], pipe);
        benchmark::DoNotOptimize(dst.data());
    }
    cmsPipelineFree(pipe);
    SetRate(state);
}

void BM_Grid16_LcmsTransform(benchmark::State& state)
{
    cmsHTRANSFORM t = LcmsGridTransform(TYPE_RGB_16);
    const auto src = RandomRow<uint16_t>(3);
    std::vector<uint16_t> dst(src.size());
    for (auto _ : state) {
        cmsDoTransform(t, src.data(), dst.data(), kPixels);
        benchmark::DoNotOptimize(dst.data());
    }
    cmsDeleteTransform(t);
    SetRate(state);
}

void BM_Grid8_Engine(benchmark::State& state)
{
    cLUT lut = SharedLUT();
    lut.SetTetrahedralCLUT(state.range(0) != 0);
    const auto src = RandomRow<uint8_t>(4);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        for (size_t i = 0; i < src.size(); i += 3) {
            // The evaluator reads and writes 16-bit triples, so each pixel passes through small
            // local arrays instead of the byte rows.
            const uint16_t in[3] = {Widen8(src[i]), Widen8(src[i + 1]), Widen8(src[i + 2])};
            uint16_t out[3];
            (lut.*lut.lutEval)(in, out);
            dst[i] = Narrow8(out[0]);
            dst[i + 1] = Narrow8(out[1]);
            dst[i + 2] = Narrow8(out[2]);
        }
        benchmark::DoNotOptimize(dst.data());
    }
    SetRate(state);
}

void BM_Grid8_LcmsTransform(benchmark::State& state)
{
    cmsHTRANSFORM t = LcmsGridTransform(TYPE_RGB_8);
    const auto src = RandomRow<uint8_t>(4);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        cmsDoTransform(t, src.data(), dst.data(), kPixels);
        benchmark::DoNotOptimize(dst.data());
    }
    cmsDeleteTransform(t);
    SetRate(state);
}

} // namespace

// Without UseRealTime the rates are based on processor time, which suits these single-threaded
// loops.
BENCHMARK(BM_Curves16_Engine);
BENCHMARK(BM_Curves16_LcmsEvalToneCurve);
BENCHMARK(BM_Curves16_LcmsTransform);
BENCHMARK(BM_Curves8_Engine);
BENCHMARK(BM_Curves8_LcmsTransform);
// Runs twice, with tetrahedral interpolation switched on and then off; the argument name appears
// in the result, as in tetrahedral:1.
BENCHMARK(BM_Grid16_Engine)->ArgName("tetrahedral")->Arg(1)->Arg(0);
BENCHMARK(BM_Grid16_LcmsPipeline);
BENCHMARK(BM_Grid16_LcmsTransform);
BENCHMARK(BM_Grid8_Engine)->ArgName("tetrahedral")->Arg(1)->Arg(0);
BENCHMARK(BM_Grid8_LcmsTransform);
