// Hue/saturation over a 4000 x 3000 float RGB image, one thread: the adjustment's apply (in place,
// as the compositor runs it) with its AVX2 rows and with the pixel-at-a-time path before them;
// the rows alone over planar rows (no tiles); and the peers: a vectorised float reference loop
// of the same colour model over interleaved pixels, eight a step, with glibc's vector acos and
// cos four doubles at a time and no exactness checks, and the plain scalar loop of the same code.
// The parameters are the master hue +0.5 rad and saturation +0.2 (the loops hard-code them); the
// apply also runs with two colour ranges changed besides.
// Run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "document/adjustments/Adjustments.h"
#include "document/adjustments/HueSaturationRows.h"
#include "document/adjustments/PathOptions.h"

using namespace Nemro::Document;
using namespace Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;

#if defined(__x86_64__)
extern "C" {
__m256d _ZGVdN4v_acos(__m256d);
__m256d _ZGVdN4v_cos(__m256d);
}
#endif

namespace {

const SizeT<int> kSize(4000, 3000);
constexpr size_t kPixels = size_t(4000) * 3000;
constexpr double kPi = 3.14159265358979323846;

// The samples of the other benchmarks: k / 999 for random k in 0..999, channel by channel.
std::vector<float> planarSamples()
{
    std::vector<float> v(kPixels * 3);
    std::mt19937 rng(7);
    for (float& f : v) f = float(rng() % 1000) / 999.0f;
    return v;
}

std::vector<float> interleaved(const std::vector<float>& planar)
{
    std::vector<float> v(planar.size());
    for (size_t i = 0; i < kPixels; ++i)
        for (size_t c = 0; c < 3; ++c) v[3 * i + c] = planar[c * kPixels + i];
    return v;
}

// The master's changes alone (1: with the Reds and the Blues changed too, so that the table's
// bins differ and every pixel looks its bin up).
Adjustment_HueSaturation::sParams benchParams(int ranges = 0)
{
    Adjustment_HueSaturation::sParams p;
    p.ranges[0].hue = 0.5f;
    p.ranges[0].saturation = 0.2f;
    if (ranges) {
        p.ranges[1].lightness = 0.1f;
        p.ranges[5].hue = -0.3f;
    }
    return p;
}

// Arguments: 1 with the AVX2 rows, 0 the pixel path; the parameters of benchParams.
void BM_HueSaturationApply(benchmark::State& state)
{
    const bool lanes = state.range(0) != 0;
    if (lanes && !HueSaturationRows::lanesAvailable()) {
        state.SkipWithError("no AVX2 here");
        return;
    }
    const std::vector<float> v = planarSamples();
    PixelPlane source(ChannelSet::standardChannels(ColorSpaceRGB, false), TypeFloat, kSize);
    for (int c = 0; c < 3; ++c)
        setData(*source.channelReadWrite(Channel(Red + c)), RectT<int>(0, 0, kSize.width, kSize.height),
                &v[size_t(c) * kPixels], unsigned(kSize.width * 4));
    Adjustment_HueSaturation adj;
    adj.params = benchParams(int(state.range(1)));
    const ChannelsDirty dirty(source.channelSet(7), tRegion<int>(source.bounds()));
    BufferMgr buffers;
    adjustmentPathOptions.change([&](AdjustmentPathOptions& o) { o.hueSaturationRowsInLanes = lanes; });
    for (auto _ : state) {
        PixelPlane p = source;  // shares the tiles; the apply makes them private
        adj.Apply(p, p, dirty, 0, nullptr, buffers);
        benchmark::DoNotOptimize(p.channelReadOnly(Red));
    }
    adjustmentPathOptions.set({});
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

BENCHMARK(BM_HueSaturationApply)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The two row passes alone over planar rows of the whole image (no tiles, no copy of the source).
void BM_HueSaturationRows(benchmark::State& state)
{
    if (!HueSaturationRows::lanesAvailable()) {
        state.SkipWithError("no AVX2 here");
        return;
    }
    const std::vector<float> v = planarSamples();
    Adjustment_HueSaturation::sPrecalcParams table;
    table.params = benchParams();
    Create(table);
    std::vector<float> hsi(kPixels * 3), out(kPixels * 3);
    for (auto _ : state) {
        HueSaturationRows::toHsiAVX2(&v[0], &v[kPixels], &v[2 * kPixels], &hsi[0], &hsi[kPixels], &hsi[2 * kPixels],
                                     kPixels);
        HueSaturationRows::adjustAVX2(table.deltas.data(), HueSaturationRows::uniformTable(table.deltas.data()), &hsi[0], &hsi[kPixels], &hsi[2 * kPixels], &v[0],
                                      &v[kPixels], &v[2 * kPixels], &out[0], &out[kPixels], &out[2 * kPixels], kPixels);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

BENCHMARK(BM_HueSaturationRows)->Unit(benchmark::kMillisecond)->UseRealTime();

#if defined(__x86_64__)
// The reference: the colour model as a plain vector loop, eight interleaved pixels a step.
__attribute__((target("avx2"))) inline __m256 selectIf(__m256 mask, __m256 a, __m256 b)
{
    return _mm256_blendv_ps(b, a, mask);
}

__attribute__((target("avx2"))) void referenceLoop(const float* px, float* out, size_t n)
{
    const __m256i at = _mm256_setr_epi32(0, 3, 6, 9, 12, 15, 18, 21);
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f), twoPi = _mm256_set1_ps(float(2 * kPi));
    const __m256 third = _mm256_set1_ps(float(2 * kPi / 3)), twoThirds = _mm256_set1_ps(float(4 * kPi / 3));
    alignas(32) float rgb[3][8];
    for (size_t i = 0; i + 8 <= n; i += 8) {
        const float* p = px + 3 * i;
        const __m256 R = _mm256_i32gather_ps(p, at, 4), G = _mm256_i32gather_ps(p + 1, at, 4),
                     B = _mm256_i32gather_ps(p + 2, at, 4);
        const __m256 I = _mm256_div_ps(_mm256_add_ps(_mm256_add_ps(R, B), G), _mm256_set1_ps(3.0f));
        const __m256 m = _mm256_min_ps(R, _mm256_min_ps(G, B)), mx = _mm256_max_ps(R, _mm256_max_ps(G, B));
        __m256 S = selectIf(_mm256_cmp_ps(m, zero, _CMP_GT_OQ), _mm256_sub_ps(one, _mm256_div_ps(m, I)), one);
        S = selectIf(_mm256_cmp_ps(mx, m, _CMP_EQ_OQ), zero, S);
        const __m256 a = _mm256_sub_ps(R, G), b = _mm256_sub_ps(R, B), c = _mm256_sub_ps(G, B);
        const __m256 dd = _mm256_mul_ps(_mm256_set1_ps(2.0f), _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(a, a),
                                                                                          _mm256_mul_ps(b, b)),
                                                                            _mm256_mul_ps(c, c)));
        const __m256 num = _mm256_sub_ps(_mm256_sub_ps(_mm256_add_ps(R, R), G), B);
        const __m256 grey = _mm256_cmp_ps(dd, zero, _CMP_EQ_OQ);
        __m128 th[2];
        for (int k = 0; k < 2; ++k) {
            const __m128 d = k ? _mm256_extractf128_ps(dd, 1) : _mm256_castps256_ps128(dd);
            const __m128 u = k ? _mm256_extractf128_ps(num, 1) : _mm256_castps256_ps128(num);
            __m256d cc = _mm256_div_pd(_mm256_cvtps_pd(u), _mm256_sqrt_pd(_mm256_cvtps_pd(d)));
            cc = _mm256_min_pd(_mm256_max_pd(cc, _mm256_set1_pd(-1.0)), _mm256_set1_pd(1.0));
            cc = _mm256_blendv_pd(cc, _mm256_setzero_pd(), _mm256_cmp_pd(_mm256_cvtps_pd(d), _mm256_setzero_pd(), _CMP_EQ_OQ));
            th[k] = _mm256_cvtpd_ps(_ZGVdN4v_acos(cc));
        }
        const __m256 theta = _mm256_set_m128(th[1], th[0]);
        __m256 H = selectIf(_mm256_cmp_ps(G, B, _CMP_GE_OQ), theta, _mm256_sub_ps(twoPi, theta));
        H = selectIf(grey, zero, H);
        // The change: hue +0.5, saturation +0.2.
        H = _mm256_add_ps(H, _mm256_set1_ps(0.5f));
        H = selectIf(_mm256_cmp_ps(H, twoPi, _CMP_GT_OQ), _mm256_sub_ps(H, twoPi), H);
        S = _mm256_min_ps(one, _mm256_max_ps(zero, _mm256_add_ps(S, _mm256_mul_ps(_mm256_set1_ps(0.2f), _mm256_sqrt_ps(S)))));
        const __m256 first = _mm256_cmp_ps(H, third, _CMP_LE_OQ);
        const __m256 second = _mm256_andnot_ps(first, _mm256_cmp_ps(H, twoThirds, _CMP_LE_OQ));
        const __m256 h = selectIf(first, H, selectIf(second, _mm256_sub_ps(H, third), _mm256_sub_ps(H, twoThirds)));
        __m128 xs[2];
        for (int k = 0; k < 2; ++k) {
            const __m128 hk = k ? _mm256_extractf128_ps(h, 1) : _mm256_castps256_ps128(h);
            const __m128 sk = k ? _mm256_extractf128_ps(S, 1) : _mm256_castps256_ps128(S);
            const __m128 ik = k ? _mm256_extractf128_ps(I, 1) : _mm256_castps256_ps128(I);
            const __m256d hd = _mm256_cvtps_pd(hk);
            const __m256d q = _mm256_div_pd(_mm256_mul_pd(_mm256_cvtps_pd(sk), _ZGVdN4v_cos(hd)),
                                            _ZGVdN4v_cos(_mm256_sub_pd(_mm256_set1_pd(kPi / 3), hd)));
            xs[k] = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(ik), _mm256_add_pd(_mm256_set1_pd(1.0), q)));
        }
        const __m256 x = _mm256_set_m128(xs[1], xs[0]);
        const __m256 y = _mm256_mul_ps(I, _mm256_sub_ps(one, S));
        const __m256 z = _mm256_sub_ps(_mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(3.0f), I), x), y);
        const __m256 r = selectIf(first, x, selectIf(second, y, z));
        const __m256 g = selectIf(first, z, selectIf(second, x, y));
        const __m256 bb = selectIf(first, y, selectIf(second, z, x));
        _mm256_store_ps(rgb[0], _mm256_min_ps(one, _mm256_max_ps(zero, r)));
        _mm256_store_ps(rgb[1], _mm256_min_ps(one, _mm256_max_ps(zero, g)));
        _mm256_store_ps(rgb[2], _mm256_min_ps(one, _mm256_max_ps(zero, bb)));
        float* o = out + 3 * i;
        for (int k = 0; k < 8; ++k) {
            o[3 * k] = rgb[0][k];
            o[3 * k + 1] = rgb[1][k];
            o[3 * k + 2] = rgb[2][k];
        }
    }
}

void BM_HueSaturationReferenceLoop(benchmark::State& state)
{
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("no AVX2 here");
        return;
    }
    const std::vector<float> px = interleaved(planarSamples());
    std::vector<float> out(px.size());
    for (auto _ : state) {
        referenceLoop(px.data(), out.data(), kPixels);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

BENCHMARK(BM_HueSaturationReferenceLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// The plain scalar loop of the same code over interleaved pixels.
void BM_HueSaturationPlainLoop(benchmark::State& state)
{
    const std::vector<float> px = interleaved(planarSamples());
    std::vector<float> out(px.size());
    for (auto _ : state) {
        for (size_t i = 0; i < px.size(); i += 3) {
            float h, s, v;
            HueSaturationRGB2HSI(px[i], px[i + 1], px[i + 2], h, s, v);
            h += 0.5f;
            if (h > 6.2831855f) h -= 6.2831855f;
            s = std::fmin(1.0f, std::fmax(0.0f, s + 0.2f * std::sqrt(s)));
            HueSaturationHSI2RGB(h, s, v, out[i], out[i + 1], out[i + 2]);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

BENCHMARK(BM_HueSaturationPlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
