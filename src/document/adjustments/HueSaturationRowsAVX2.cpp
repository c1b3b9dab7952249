// Hue/saturation's rows in AVX2 lanes (compiled with -mavx2): eight pixels a step in float, the
// double-precision parts in two halves of four, the arccosine and the cosines from glibc's
// vector maths library (libmvec, whose AVX2 forms take and give four doubles).
//
// Every float and double operation of the pixel code (HueSaturationRGB2HSI, HueSaturationHSI2RGB,
// HueSaturationAdjustPixel) is done here in the same order with the same roundings (IEEE
// operations; the build does not contract products into fused ones), so a lane can differ from
// the pixel code only through the arccosine and cosine values themselves. glibc's tables of known
// maximum errors put its scalar and its vector acos and cos within a few ulp of the exact value;
// taking 4 ulp each, a vector value v and the scalar one differ by less than 8 ulp, under
// 2^-49 |v|. The checks below leave 16 times (the cosines) and 512 times (the arccosine) that
// room. From there:
//
// - theta = float(acos(c)), c in (-1, 1) (c = +-1 lanes take the scalar values acos(1) = 0 and
//   acos(-1)): the lane is kept when theta (1 - 2^-40) and theta (1 + 2^-40) round to the same
//   float. Rounding is monotonic and the scalar value lies inside that interval, so it rounds to
//   the same float too.
// - x = float(I (1 + S cos h / cos(pi/3 - h))), for h in [-0.01, 2.1] (other lanes go to the
//   pixel code): cos(pi/3 - h) >= 0.49, so |q| = |S cos h / cos(pi/3 - h)| <= 2.05 with S in
//   [0, 1]. Both cosines within 2^-49 relative and two roundings each side (2^-53 each) put the
//   two q within |q| (2 2^-49 + 4 2^-53) < 2^-46, t = 1 + q within 2^-45 and x = I t within
//   I 2^-45 + 2 2^-53 |x| < I 2^-44 (|x| <= 3.05 I) of each other. The lane is kept when
//   x - I 2^-40 and x + I 2^-40 round to the same float bits (16 times the bound). With I = 0,
//   x is a zero whose sign is t's: the lane is kept when |t| > 2^-40.
//
// The rest of each lane (sums, quotients, square roots, clamps, the table lookup, the sector
// choice) is exact replication. Lanes with samples that are not finite or beyond 2^50 (whose
// squares could overflow), with a hue far outside the circle or non-finite table entries go to
// the pixel code, as do the kept-out lanes above; a row's tail runs through the same lanes on
// a zero-padded copy.
#if defined(__x86_64__)

#include <immintrin.h>

#include <cmath>
#include <cstring>

#include "document/adjustments/HueSaturationRows.h"

extern "C" {
__m256d _ZGVdN4v_acos(__m256d);
__m256d _ZGVdN4v_cos(__m256d);
}

namespace Nemro::Document::HueSaturationRows {

namespace HueSaturationRowsAVX2Local {

constexpr double kPi = 3.14159265358979323846;
constexpr float kTwoPiF = float(2.0 * kPi);
constexpr float kThirdF = float(2.0 * kPi / 3.0);
constexpr float kTwoThirdsF = float(4.0 * kPi / 3.0);

using Delta = Adjustment_HueSaturation::sDelta;
static_assert(sizeof(Delta) == 3 * sizeof(float), "the table's entries are three packed floats");

// The scalar arccosines of 1 and -1, as the pixel code gets them.
float scalarAcos(double c)
{
    volatile double v = c;
    return float(std::acos(v));
}
const float kAcosPlusOne = scalarAcos(1.0);
const float kAcosMinusOne = scalarAcos(-1.0);

inline __m256 absOf(__m256 v) { return _mm256_and_ps(v, _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff))); }

// std::clamp(v, lo, hi) = std::min(std::max(v, lo), hi), NaN and signed zeros included.
inline __m256 clampLikeStd(__m256 v, __m256 lo, __m256 hi)
{
    const __m256 m = _mm256_blendv_ps(v, lo, _mm256_cmp_ps(v, lo, _CMP_LT_OQ));
    return _mm256_blendv_ps(m, hi, _mm256_cmp_ps(hi, m, _CMP_LT_OQ));
}

inline __m256 finite(__m256 v) { return _mm256_cmp_ps(absOf(v), _mm256_set1_ps(INFINITY), _CMP_LT_OQ); }

inline __m128 half(__m256 v, int k) { return k ? _mm256_extractf128_ps(v, 1) : _mm256_castps256_ps128(v); }

// A lane mask of four floats widened to four doubles.
inline __m256d widen(__m128 mask) { return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_castps_si128(mask))); }

// Whether two float vectors hold the same bits, lane by lane.
inline __m128 sameBits(__m128 a, __m128 b) { return _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(a), _mm_castps_si128(b))); }

// Eight pixels from RGB to H, S and I; lanes outside `lanes` (a bit each) are not redone by the
// pixel code. Returns how many lanes were.
inline size_t hsiStep(const float* pr, const float* pg, const float* pb, float* ph, float* ps, float* pi, unsigned lanes)
{
    const __m256 R = _mm256_loadu_ps(pr), G = _mm256_loadu_ps(pg), B = _mm256_loadu_ps(pb);
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f), two = _mm256_set1_ps(2.0f);
    const __m256 lim = _mm256_set1_ps(0x1p50f);
    const __m256 inRange = _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(absOf(R), lim, _CMP_LE_OQ),
                                                       _mm256_cmp_ps(absOf(G), lim, _CMP_LE_OQ)),
                                         _mm256_cmp_ps(absOf(B), lim, _CMP_LE_OQ));
    const __m256 I = _mm256_div_ps(_mm256_add_ps(_mm256_add_ps(R, B), G), _mm256_set1_ps(3.0f));
    const __m256 m = _mm256_min_ps(R, _mm256_min_ps(G, B)), mx = _mm256_max_ps(R, _mm256_max_ps(G, B));
    __m256 S = _mm256_blendv_ps(one, _mm256_sub_ps(one, _mm256_div_ps(m, I)), _mm256_cmp_ps(m, zero, _CMP_GT_OQ));
    S = _mm256_blendv_ps(S, zero, _mm256_cmp_ps(mx, m, _CMP_EQ_OQ));
    const __m256 dRG = _mm256_sub_ps(R, G), dRB = _mm256_sub_ps(R, B), dGB = _mm256_sub_ps(G, B);
    const __m256 dd = _mm256_mul_ps(
        two, _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dRG, dRG), _mm256_mul_ps(dRB, dRB)), _mm256_mul_ps(dGB, dGB)));
    const __m256 num = _mm256_sub_ps(_mm256_sub_ps(_mm256_mul_ps(two, R), G), B);
    const __m256 ddZero = _mm256_cmp_ps(dd, zero, _CMP_EQ_OQ);
    const __m256 skip8 = _mm256_or_ps(ddZero, _mm256_andnot_ps(inRange, _mm256_castsi256_ps(_mm256_set1_epi32(-1))));

    __m128 theta[2], kept[2];
    for (int k = 0; k < 2; ++k) {
        const __m256d c = _mm256_div_pd(_mm256_cvtps_pd(half(num, k)), _mm256_sqrt_pd(_mm256_cvtps_pd(half(dd, k))));
        // Limited to [-1, 1], else rounded to float: cf as a float is the pixel code's c.
        const __m128 cf =
            _mm256_cvtpd_ps(_mm256_min_pd(_mm256_max_pd(c, _mm256_set1_pd(-1.0)), _mm256_set1_pd(1.0)));
        const __m128 plusOne = _mm_cmpeq_ps(cf, _mm_set1_ps(1.0f)), minusOne = _mm_cmpeq_ps(cf, _mm_set1_ps(-1.0f));
        const __m128 ends = _mm_or_ps(plusOne, minusOne);
        const __m128 skip = _mm_or_ps(ends, half(skip8, k));
        const __m256d arg = _mm256_blendv_pd(_mm256_cvtps_pd(cf), _mm256_setzero_pd(), widen(skip));
        const __m256d th = _ZGVdN4v_acos(arg);
        const __m256d tol = _mm256_mul_pd(th, _mm256_set1_pd(0x1p-40));
        kept[k] = _mm_or_ps(skip, sameBits(_mm256_cvtpd_ps(_mm256_sub_pd(th, tol)), _mm256_cvtpd_ps(_mm256_add_pd(th, tol))));
        __m128 t = _mm256_cvtpd_ps(th);
        t = _mm_blendv_ps(t, _mm_set1_ps(kAcosPlusOne), plusOne);
        t = _mm_blendv_ps(t, _mm_set1_ps(kAcosMinusOne), minusOne);
        theta[k] = t;
    }
    const __m256 th8 = _mm256_set_m128(theta[1], theta[0]);
    const __m256 keep8 = _mm256_and_ps(_mm256_set_m128(kept[1], kept[0]), inRange);
    const __m256 twoPi = _mm256_set1_ps(kTwoPiF);
    __m256 H = _mm256_blendv_ps(_mm256_sub_ps(twoPi, th8), th8, _mm256_cmp_ps(G, B, _CMP_GE_OQ));
    H = _mm256_blendv_ps(H, zero, ddZero);
    _mm256_storeu_ps(ph, clampLikeStd(H, zero, twoPi));
    _mm256_storeu_ps(ps, clampLikeStd(S, zero, one));
    _mm256_storeu_ps(pi, clampLikeStd(I, zero, one));
    unsigned redo = ~unsigned(_mm256_movemask_ps(keep8)) & lanes;
    size_t count = 0;
    while (redo) {
        const int j = __builtin_ctz(redo);
        redo &= redo - 1;
        HueSaturationRGB2HSI(pr[j], pg[j], pb[j], ph[j], ps[j], pi[j]);
        ++count;
    }
    return count;
}

template <bool Uniform>
inline size_t adjustStep(const Delta* table, const float* ph, const float* ps, const float* pi, const float* psr,
                         const float* psg, const float* psb, float* pdr, float* pdg, float* pdb, unsigned lanes)
{
    const __m256 H = _mm256_loadu_ps(ph), S = _mm256_loadu_ps(ps), I = _mm256_loadu_ps(pi);
    const __m256 SR = _mm256_loadu_ps(psr), SG = _mm256_loadu_ps(psg), SB = _mm256_loadu_ps(psb);
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);

    __m256 dH, dS, dL;
    if constexpr (Uniform) {
        // Every entry holds the same changes: no bin to find.
        dH = _mm256_set1_ps(table[0].dHue);
        dS = _mm256_set1_ps(table[0].dSaturation);
        dL = _mm256_set1_ps(table[0].dLightness);
    } else {
        // The bin, as the pixel code: trunc(H / 2pi * 1024) in double, 0 outside [0, 2^31), at most 1024
        // (the conversion gives INT_MIN outside the int range and for NaN).
        __m128i bins[2];
        for (int k = 0; k < 2; ++k) {
            const __m256d kd =
                _mm256_mul_pd(_mm256_div_pd(_mm256_cvtps_pd(half(H, k)), _mm256_set1_pd(2.0 * kPi)), _mm256_set1_pd(1024.0));
            bins[k] = _mm256_cvttpd_epi32(kd);
        }
        __m256i bin = _mm256_set_m128i(bins[1], bins[0]);
        bin = _mm256_min_epi32(_mm256_max_epi32(bin, _mm256_setzero_si256()), _mm256_set1_epi32(1024));
        const __m256i at = _mm256_add_epi32(bin, _mm256_add_epi32(bin, bin));
        const float* base = reinterpret_cast<const float*>(table);
        dH = _mm256_i32gather_ps(base, at, 4);
        dS = _mm256_i32gather_ps(base + 1, at, 4);
        dL = _mm256_i32gather_ps(base + 2, at, 4);
    }
    const __m256 eps = _mm256_set1_ps(1e-6f);
    const __m256 copy = _mm256_and_ps(
        _mm256_and_ps(_mm256_cmp_ps(absOf(dH), eps, _CMP_LE_OQ), _mm256_cmp_ps(absOf(dS), eps, _CMP_LE_OQ)),
        _mm256_cmp_ps(absOf(dL), eps, _CMP_LE_OQ));
    const unsigned copyBits = unsigned(_mm256_movemask_ps(copy));
    if (copyBits == 0xFFu) {
        _mm256_storeu_ps(pdr, SR);
        _mm256_storeu_ps(pdg, SG);
        _mm256_storeu_ps(pdb, SB);
        return 0;
    }
    const __m256 valid = _mm256_and_ps(
        _mm256_and_ps(_mm256_and_ps(finite(H), finite(I)),
                      _mm256_and_ps(_mm256_cmp_ps(S, zero, _CMP_GE_OQ), _mm256_cmp_ps(S, one, _CMP_LE_OQ))),
        _mm256_and_ps(_mm256_and_ps(finite(dH), finite(dS)), finite(dL)));

    const __m256 twoPi = _mm256_set1_ps(kTwoPiF);
    __m256 h2 = _mm256_add_ps(H, dH);
    h2 = _mm256_blendv_ps(h2, _mm256_sub_ps(h2, twoPi), _mm256_cmp_ps(h2, twoPi, _CMP_GT_OQ));
    h2 = _mm256_blendv_ps(h2, _mm256_add_ps(h2, twoPi), _mm256_cmp_ps(h2, zero, _CMP_LT_OQ));
    const __m256 s2 = clampLikeStd(_mm256_add_ps(S, _mm256_mul_ps(dS, _mm256_sqrt_ps(S))), zero, one);
    const __m256 i2 = clampLikeStd(_mm256_add_ps(I, dL), zero, one);
    const __m256 third = _mm256_set1_ps(kThirdF), twoThirds = _mm256_set1_ps(kTwoThirdsF);
    const __m256 first = _mm256_cmp_ps(h2, third, _CMP_LE_OQ);
    const __m256 second = _mm256_andnot_ps(first, _mm256_cmp_ps(h2, twoThirds, _CMP_LE_OQ));
    const __m256 hh =
        _mm256_blendv_ps(_mm256_blendv_ps(_mm256_sub_ps(h2, twoThirds), _mm256_sub_ps(h2, third), second), h2, first);
    const __m256 hInRange =
        _mm256_and_ps(_mm256_cmp_ps(hh, _mm256_set1_ps(-0.01f), _CMP_GE_OQ), _mm256_cmp_ps(hh, _mm256_set1_ps(2.1f), _CMP_LE_OQ));
    const __m256 y = _mm256_mul_ps(i2, _mm256_sub_ps(one, s2));

    __m128 xs[2], kept[2];
    for (int k = 0; k < 2; ++k) {
        const __m256d hd = _mm256_blendv_pd(_mm256_cvtps_pd(half(hh, k)), _mm256_setzero_pd(), widen(_mm_xor_ps(
                                                half(hInRange, k), _mm_castsi128_ps(_mm_set1_epi32(-1)))));
        const __m256d sd = _mm256_cvtps_pd(half(s2, k)), id = _mm256_cvtps_pd(half(i2, k));
        const __m256d c1 = _ZGVdN4v_cos(hd);
        const __m256d c2 = _ZGVdN4v_cos(_mm256_sub_pd(_mm256_set1_pd(kPi / 3.0), hd));
        const __m256d t = _mm256_add_pd(_mm256_set1_pd(1.0), _mm256_div_pd(_mm256_mul_pd(sd, c1), c2));
        const __m256d x = _mm256_mul_pd(id, t);
        const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
        const __m256d tol = _mm256_mul_pd(_mm256_and_pd(id, absMask), _mm256_set1_pd(0x1p-40));
        const __m128 same = sameBits(_mm256_cvtpd_ps(_mm256_sub_pd(x, tol)), _mm256_cvtpd_ps(_mm256_add_pd(x, tol)));
        const __m256d zeroI = _mm256_cmp_pd(id, _mm256_setzero_pd(), _CMP_EQ_OQ);
        const __m256d signKnown = _mm256_cmp_pd(_mm256_and_pd(t, absMask), _mm256_set1_pd(0x1p-40), _CMP_GT_OQ);
        // Lane masks of doubles narrowed to floats: the even halves of the 64-bit lanes.
        const __m256d zeroKept = _mm256_and_pd(zeroI, signKnown);
        const __m128 zeroIf = _mm_castsi128_ps(_mm256_castsi256_si128(
            _mm256_permutevar8x32_epi32(_mm256_castpd_si256(zeroI), _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7))));
        const __m128 zeroKeptf = _mm_castsi128_ps(_mm256_castsi256_si128(
            _mm256_permutevar8x32_epi32(_mm256_castpd_si256(zeroKept), _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7))));
        kept[k] = _mm_blendv_ps(same, zeroKeptf, zeroIf);
        xs[k] = _mm256_cvtpd_ps(x);
    }
    const __m256 x = _mm256_set_m128(xs[1], xs[0]);
    const __m256 three = _mm256_mul_ps(_mm256_set1_ps(3.0f), i2);
    // The third component from the unclamped other two, in the pixel code's order.
    const __m256 rest1 = _mm256_sub_ps(_mm256_sub_ps(three, x), y);   // first sector: G = 3I - R - B
    const __m256 rest23 = _mm256_sub_ps(_mm256_sub_ps(three, y), x);  // B = 3I - R - G; R = 3I - G - B
    __m256 R = _mm256_blendv_ps(_mm256_blendv_ps(rest23, y, second), x, first);
    __m256 G = _mm256_blendv_ps(_mm256_blendv_ps(y, x, second), rest1, first);
    __m256 B = _mm256_blendv_ps(_mm256_blendv_ps(x, rest23, second), y, first);
    R = _mm256_blendv_ps(clampLikeStd(R, zero, one), SR, copy);
    G = _mm256_blendv_ps(clampLikeStd(G, zero, one), SG, copy);
    B = _mm256_blendv_ps(clampLikeStd(B, zero, one), SB, copy);
    const __m256 keep =
        _mm256_or_ps(copy, _mm256_and_ps(_mm256_and_ps(valid, hInRange), _mm256_set_m128(kept[1], kept[0])));
    unsigned redo = ~unsigned(_mm256_movemask_ps(keep)) & lanes;
    if (redo == 0) {
        _mm256_storeu_ps(pdr, R);
        _mm256_storeu_ps(pdg, G);
        _mm256_storeu_ps(pdb, B);
        return 0;
    }
    // The destination may be the source: keep the inputs of the lanes to redo.
    alignas(32) float in[6][8];
    _mm256_store_ps(in[0], H);
    _mm256_store_ps(in[1], S);
    _mm256_store_ps(in[2], I);
    _mm256_store_ps(in[3], SR);
    _mm256_store_ps(in[4], SG);
    _mm256_store_ps(in[5], SB);
    _mm256_storeu_ps(pdr, R);
    _mm256_storeu_ps(pdg, G);
    _mm256_storeu_ps(pdb, B);
    size_t count = 0;
    while (redo) {
        const int j = __builtin_ctz(redo);
        redo &= redo - 1;
        HueSaturationAdjustPixel(table, in[0][j], in[1][j], in[2][j], in[3][j], in[4][j], in[5][j], pdr[j], pdg[j],
                                 pdb[j]);
        ++count;
    }
    return count;
}

}  // namespace HueSaturationRowsAVX2Local

using namespace HueSaturationRowsAVX2Local;

size_t toHsiAVX2(const float* r, const float* g, const float* b, float* h, float* s, float* i, size_t n)
{
    size_t redone = 0, k = 0;
    for (; k + 8 <= n; k += 8) redone += hsiStep(r + k, g + k, b + k, h + k, s + k, i + k, 0xFFu);
    if (k < n) {
        const size_t m = n - k;
        alignas(32) float in[3][8] = {}, out[3][8];
        std::memcpy(in[0], r + k, m * sizeof(float));
        std::memcpy(in[1], g + k, m * sizeof(float));
        std::memcpy(in[2], b + k, m * sizeof(float));
        redone += hsiStep(in[0], in[1], in[2], out[0], out[1], out[2], (1u << m) - 1u);
        std::memcpy(h + k, out[0], m * sizeof(float));
        std::memcpy(s + k, out[1], m * sizeof(float));
        std::memcpy(i + k, out[2], m * sizeof(float));
    }
    return redone;
}

namespace HueSaturationRowsAVX2Local {

template <bool Uniform>
size_t adjustRows(const Delta* table, const float* h, const float* s, const float* i, const float* sr, const float* sg,
                  const float* sb, float* dr, float* dg, float* db, size_t n)
{
    size_t redone = 0, k = 0;
    for (; k + 8 <= n; k += 8)
        redone += adjustStep<Uniform>(table, h + k, s + k, i + k, sr + k, sg + k, sb + k, dr + k, dg + k, db + k, 0xFFu);
    if (k < n) {
        const size_t m = n - k;
        alignas(32) float in[6][8] = {}, out[3][8];
        const float* from[6] = {h, s, i, sr, sg, sb};
        for (int c = 0; c < 6; ++c) std::memcpy(in[c], from[c] + k, m * sizeof(float));
        redone += adjustStep<Uniform>(table, in[0], in[1], in[2], in[3], in[4], in[5], out[0], out[1], out[2], (1u << m) - 1u);
        std::memcpy(dr + k, out[0], m * sizeof(float));
        std::memcpy(dg + k, out[1], m * sizeof(float));
        std::memcpy(db + k, out[2], m * sizeof(float));
    }
    return redone;
}

}  // namespace HueSaturationRowsAVX2Local

size_t adjustAVX2(const Delta* table, bool uniform, const float* h, const float* s, const float* i, const float* sr,
                  const float* sg, const float* sb, float* dr, float* dg, float* db, size_t n)
{
    return uniform ? adjustRows<true>(table, h, s, i, sr, sg, sb, dr, dg, db, n)
                   : adjustRows<false>(table, h, s, i, sr, sg, sb, dr, dg, db, n);
}

}  // namespace Nemro::Document::HueSaturationRows

#endif
