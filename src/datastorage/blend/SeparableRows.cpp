// The AVX2 rows of the 8-bit separable families. A row runs sixteen samples to a vector in 16-bit
// lanes and its last eight, if any, in 32-bit lanes; the rounded products are those of mul<-1>
// (in 32-bit lanes formed by 16-bit multiplies where both factors and the product fit in the low
// half of a lane). The quotients:
//   - by a sample (1..255), in 16-bit lanes: the truncated single-precision division (quotientW)
//   - by a sample in 32-bit lanes: the truncation of (n + 1/2) times a reciprocal estimate refined
//     by one Newton step (relative error below 2^-21 whatever estimate within its documented
//     1.5 2^-12 the processor gives), for n below 2^18: below 1024 the error is under 2^-11 while
//     (n + 1/2) / d lies at least 1/510 from every integer, so the truncation is exact; from 1024
//     up it gives at least 1023 (the callers clamp to 255 there)
//   - by 255: in 16-bit lanes a multiply-high (div255W); in 32-bit lanes as by a sample with the
//     single-precision reciprocal of 255 (error below 2^-12)
//   - by 65025: a multiply-high by ceil(2^47 / 65025) in 64-bit lanes, exact for every numerator
//     below 2^31 (the excess of the constant times 65025 over 2^47 is below 2^16); in the 16-bit
//     rows of Divide and Color Dodge the truncated single-precision product by the float nearest
//     1/65025, exact for every numerator below 2^24 (which their sums of triple products are), and
//     so in the tile pass of Divide and in Color Dodge's product of its blend value by both alphas,
//     formed in single precision; in the tile pass (tileChannels) the other triple products as two
//     quotients by 255 in 16-bit lanes
//   - the frame's by the union alpha in the tile pass: a multiply-high by floor(65535 / ao),
//     formed once per pixel for every channel, and one exact correction (quotientR)
// The tests check each of them over the whole range the rows give them.
#include "datastorage/blend/SeparableRows.h"

#include <immintrin.h>

#include "datastorage/engine/VectorKernels.h"

namespace Nemro::DataStorage::SeparableRows {

namespace SeparableRowsLocal {

#define NEMRO_SEPARABLE_AVX2 __attribute__((target("avx2"), always_inline)) static inline

NEMRO_SEPARABLE_AVX2 __m256i load8(const uint8_t* p)
{
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

// Eight 32-bit lanes of 0..255 back to eight bytes.
NEMRO_SEPARABLE_AVX2 void store8(uint8_t* p, __m256i v)
{
    const __m128i w = _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(w, w));
}

// x y for lanes where x, y and x y are all below 2^16 (the upper halves of the lanes are zero).
NEMRO_SEPARABLE_AVX2 __m256i mulLow(__m256i x, __m256i y) { return _mm256_mullo_epi16(x, y); }

// mul<-1>: (t + (t >> 8)) >> 8 with t = x y + 128 (0 <= x, y <= 255).
NEMRO_SEPARABLE_AVX2 __m256i mul8(__m256i x, __m256i y)
{
    const __m256i t = _mm256_add_epi32(mulLow(x, y), _mm256_set1_epi32(128));
    return _mm256_srli_epi32(_mm256_add_epi32(t, _mm256_srli_epi32(t, 8)), 8);
}

// 1 / d for 1 <= d <= 255: the processor's estimate and one Newton step r (2 - d r).
NEMRO_SEPARABLE_AVX2 __m256 reciprocal(__m256 d)
{
    const __m256 r = _mm256_rcp_ps(d);
    return _mm256_mul_ps(r, _mm256_sub_ps(_mm256_set1_ps(2.0f), _mm256_mul_ps(d, r)));
}

// floor(n / d) for 0 <= n < 2^18 and 1 <= d <= 255 where the quotient is below 1024, at least
// 1023 where it is not (see the top of the file).
NEMRO_SEPARABLE_AVX2 __m256i quotient(__m256i n, __m256 d)
{
    return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_add_ps(_mm256_cvtepi32_ps(n), _mm256_set1_ps(0.5f)), reciprocal(d)));
}

// floor(n / 255) for 0 <= n < 2^18.
NEMRO_SEPARABLE_AVX2 __m256i quotient255(__m256i n)
{
    return _mm256_cvttps_epi32(
        _mm256_mul_ps(_mm256_add_ps(_mm256_cvtepi32_ps(n), _mm256_set1_ps(0.5f)), _mm256_set1_ps(1.0f / 255.0f)));
}

// wdivRound<-1>: (n + 127) / 255 for 0 <= n < 2^18 - 127.
NEMRO_SEPARABLE_AVX2 __m256i divRound255(__m256i n) { return quotient255(_mm256_add_epi32(n, _mm256_set1_epi32(127))); }

// crossTerms<-1>: ((255 - a1) p2 + (255 - a2e) p1 + 127) / 255.
NEMRO_SEPARABLE_AVX2 __m256i cross(__m256i a1, __m256i p1, __m256i a2e, __m256i p2)
{
    const __m256i m = _mm256_set1_epi32(255);
    return divRound255(
        _mm256_add_epi32(mulLow(_mm256_sub_epi32(m, a1), p2), mulLow(_mm256_sub_epi32(m, a2e), p1)));
}

// floor(n / 65025) for 0 <= n < 2^31: the high bits of n ceil(2^47 / 65025), the even lanes and
// the odd ones each in their 64-bit lane.
NEMRO_SEPARABLE_AVX2 __m256i quotient65025(__m256i n)
{
    const __m256i k = _mm256_set1_epi32(int(2164359683u));
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(n, k), 47);
    const __m256i odd = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(n, 32), k), 15);
    return _mm256_blend_epi32(even, odd, 0xAA);
}

// (n + 32258) / 65025 truncated for 0 <= n < 2^26 (the triple products of 8-bit W rounded once).
NEMRO_SEPARABLE_AVX2 __m256i divRound65025(__m256i n)
{
    return quotient65025(_mm256_add_epi32(n, _mm256_set1_epi32(32258)));
}

// The cross terms of the 8-bit triple-product composites: ((255 - a2e) x1 a1 + (255 - a1) a2e x2)
// rounded once by 65025.
NEMRO_SEPARABLE_AVX2 __m256i crossTriple(__m256i x1, __m256i a1, __m256i x2, __m256i a2e)
{
    const __m256i m = _mm256_set1_epi32(255);
    return divRound65025(
        _mm256_add_epi32(_mm256_mullo_epi32(mulLow(_mm256_sub_epi32(m, a2e), x1), a1),
                         _mm256_mullo_epi32(mulLow(_mm256_sub_epi32(m, a1), a2e), x2)));
}

// Soft Light's per-pixel terms in single precision, for the two halves of sixteen pixels: the
// backdrop alpha da = a1 / 255 and the effective source alpha sa = a2e / 255, and their
// complements, the values the operator below forms from them for every channel.
struct SoftLightAlpha {
    __m256 da, sa, oneDa, oneSa;
};
NEMRO_SEPARABLE_AVX2 SoftLightAlpha softLightAlpha(__m256i a1, __m256i a2e)
{
    const __m256 k = _mm256_set1_ps(1.0f / 255.0f), one = _mm256_set1_ps(1.0f);
    const __m256 da = _mm256_mul_ps(_mm256_cvtepi32_ps(a1), k), sa = _mm256_mul_ps(_mm256_cvtepi32_ps(a2e), k);
    return {da, sa, _mm256_sub_ps(one, da), _mm256_sub_ps(one, sa)};
}

// The single-precision operator of internalFuncSoftLight, step for step (no contraction: the same
// roundings), its three cases computed and chosen, for eight samples in 32-bit lanes, with the
// per-pixel terms given; returns c 255 + 1/2, which roundSaturate would round half away from zero
// and saturate.
NEMRO_SEPARABLE_AVX2 __m256 softLightScaledA(__m256i x1, __m256i x2, const SoftLightAlpha& a)
{
    const __m256 k = _mm256_set1_ps(1.0f / 255.0f), one = _mm256_set1_ps(1.0f);
    const __m256 da = a.da, sa = a.sa;
    const __m256 m = _mm256_mul_ps(_mm256_cvtepi32_ps(x1), k), sc = _mm256_mul_ps(_mm256_cvtepi32_ps(x2), k);
    const __m256 dca = _mm256_mul_ps(m, da), sca = _mm256_mul_ps(sc, sa), s2 = _mm256_add_ps(sca, sca);
    const __m256 s2sa = _mm256_sub_ps(s2, sa);
    const __m256 tA = _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(one, m), s2sa), sa), dca);
    const __m256 p = _mm256_mul_ps(dca, sa), u = _mm256_mul_ps(s2sa, da);
    const __m256 n = _mm256_mul_ps(m, _mm256_set1_ps(4.0f));
    const __m256 poly = _mm256_add_ps(_mm256_mul_ps(m, _mm256_set1_ps(7.0f)),
                                      _mm256_mul_ps(_mm256_sub_ps(m, one), _mm256_mul_ps(_mm256_add_ps(n, one), n)));
    // The last two cases are p + u g (a product is the same either way round): g chosen first.
    const __m256 lowCase = _mm256_cmp_ps(da, _mm256_mul_ps(dca, _mm256_set1_ps(4.0f)), _CMP_GE_OQ);
    const __m256 g = _mm256_blendv_ps(_mm256_sub_ps(_mm256_sqrt_ps(m), m), poly, lowCase);
    const __m256 firstCase = _mm256_cmp_ps(sa, s2, _CMP_GE_OQ);
    const __m256 t = _mm256_blendv_ps(_mm256_add_ps(p, _mm256_mul_ps(u, g)), tA, firstCase);
    const __m256 c = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(a.oneDa, sca), _mm256_mul_ps(dca, a.oneSa)), t);
    return _mm256_add_ps(_mm256_mul_ps(c, _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f));
}

// softLightScaledA with its per-pixel terms formed here.
NEMRO_SEPARABLE_AVX2 __m256 softLightScaled(__m256i x1, __m256i a1, __m256i x2, __m256i a2e)
{
    return softLightScaledA(x1, x2, softLightAlpha(a1, a2e));
}

// The composites of SeparableComposites.h in 8-bit W.
template <Family F>
NEMRO_SEPARABLE_AVX2 __m256i composite(__m256i x1, __m256i a1, __m256i x2, __m256i a2e)
{
    if constexpr (F == Family::Multiply) {
        const __m256i p1 = mul8(x1, a1), p2 = mul8(x2, a2e);
        return _mm256_add_epi32(cross(a1, p1, a2e, p2), mul8(p1, p2));
    } else if constexpr (F == Family::Screen) {
        const __m256i p = mul8(a2e, x2), q = mul8(a1, x1);
        return _mm256_sub_epi32(_mm256_add_epi32(p, q), mul8(p, q));
    } else if constexpr (F == Family::Difference) {
        const __m256i sc = mul8(x2, a2e), bc = mul8(x1, a1);
        const __m256i m = _mm256_min_epu32(mul8(sc, a1), mul8(bc, a2e));
        return _mm256_sub_epi32(_mm256_add_epi32(sc, bc), _mm256_add_epi32(m, m));
    } else if constexpr (F == Family::Exclusion) {
        // 2 p1 p2 / 255 truncated: 2 p1 p2 < 2^17.
        const __m256i p1 = mul8(x1, a1), p2 = mul8(x2, a2e);
        const __m256i pp = mulLow(p1, p2);
        const __m256i d = quotient255(_mm256_add_epi32(pp, pp));
        const __m256i s = _mm256_sub_epi32(_mm256_add_epi32(mul8(a1, p2), mul8(a2e, p1)), d);
        return _mm256_add_epi32(cross(a1, p1, a2e, p2), s);
    } else if constexpr (F == Family::Darken || F == Family::Lighten) {
        // The rounded quotient grows with its numerator: the smaller (larger) of the two rounded
        // products is the product of the smaller (larger) colour, rounded.
        const __m256i aa = mulLow(a1, a2e);
        const __m256i x = F == Family::Darken ? _mm256_min_epu32(x1, x2) : _mm256_max_epu32(x1, x2);
        const __m256i pick = divRound65025(_mm256_mullo_epi32(aa, x));
        return _mm256_add_epi32(crossTriple(x1, a1, x2, a2e), pick);
    } else if constexpr (F == Family::Overlay || F == Family::HardLight) {
        // 2c <= a: t + 2 mul8(p1, p2); otherwise t + mul8(a1, a2e) - 2 mul8(a1 - p1, a2e - p2)
        // (which may wrap below 0 by one, the unsigned sum staying exact).
        const __m256i p1 = mul8(x1, a1), p2 = mul8(x2, a2e);
        const __m256i c = F == Family::HardLight ? p2 : p1, a = F == Family::HardLight ? a2e : a1;
        const __m256i t = cross(a1, p1, a2e, p2);
        const __m256i low = mul8(p1, p2);
        const __m256i high = mul8(_mm256_sub_epi32(a1, p1), _mm256_sub_epi32(a2e, p2));
        const __m256i lowSum = _mm256_add_epi32(t, _mm256_add_epi32(low, low));
        const __m256i highSum = _mm256_sub_epi32(_mm256_add_epi32(t, mul8(a1, a2e)), _mm256_add_epi32(high, high));
        const __m256i isLow = _mm256_cmpgt_epi32(_mm256_add_epi32(a, _mm256_set1_epi32(1)), _mm256_add_epi32(c, c));
        return _mm256_blendv_epi8(highSum, lowSum, isLow);
    } else if constexpr (F == Family::ColorBurn) {
        // p2 != 0 (so x2 >= 1): q = (x2 / 2 + (255 - x1) 255) / x2, c = min(q, 255), the cross terms
        // + m - mul8(c, m); p2 = 0: mul8(255 - a2e, p1), + m where p1 = a1.
        const __m256i m = mul8(a1, a2e), p1 = mul8(x1, a1), p2 = mul8(x2, a2e);
        const __m256i M = _mm256_set1_epi32(255);
        const __m256 d = _mm256_cvtepi32_ps(_mm256_max_epu32(x2, _mm256_set1_epi32(1)));
        const __m256i q = quotient(_mm256_add_epi32(_mm256_srli_epi32(x2, 1), mulLow(_mm256_sub_epi32(M, x1), M)), d);
        const __m256i c = _mm256_min_epu32(q, M);
        const __m256i some = _mm256_sub_epi32(_mm256_add_epi32(cross(a1, p1, a2e, p2), m), mul8(c, m));
        const __m256i co0 = mul8(_mm256_sub_epi32(M, a2e), p1);
        const __m256i none = _mm256_blendv_epi8(co0, _mm256_add_epi32(co0, m), _mm256_cmpeq_epi32(p1, a1));
        return _mm256_blendv_epi8(some, none, _mm256_cmpeq_epi32(p2, _mm256_setzero_si256()));
    } else if constexpr (F == Family::ColorDodge) {
        // p2 < a2e (so x2 < 255): d = 255 - x2, q = (x1 255 + d / 2) / d, b = min(q, 255), the
        // cross terms + (b a2e a1) rounded by 65025; otherwise the cross terms, + mul8(a2e, a1)
        // where p1 != 0.
        const __m256i p1 = mul8(x1, a1), p2 = mul8(x2, a2e);
        const __m256i M = _mm256_set1_epi32(255);
        const __m256i s = cross(a1, p1, a2e, p2);
        const __m256i d = _mm256_max_epu32(_mm256_sub_epi32(M, x2), _mm256_set1_epi32(1));
        const __m256i q = quotient(_mm256_add_epi32(mulLow(x1, M), _mm256_srli_epi32(d, 1)), _mm256_cvtepi32_ps(d));
        const __m256i b = _mm256_min_epu32(q, M);
        const __m256i below = _mm256_add_epi32(s, divRound65025(_mm256_mullo_epi32(mulLow(b, a2e), a1)));
        const __m256i full = _mm256_blendv_epi8(_mm256_add_epi32(s, mul8(a2e, a1)), s,
                                                _mm256_cmpeq_epi32(p1, _mm256_setzero_si256()));
        return _mm256_blendv_epi8(full, below, _mm256_cmpgt_epi32(a2e, p2));
    } else if constexpr (F == Family::SoftLight || F == Family::SoftLightPlain) {
        // c 255 + 1/2 below 1 (a NaN too: the maximum gives its second operand then) truncates to
        // 0, from 255 up gives 255.
        const __m256 x = softLightScaled(x1, a1, x2, a2e);
        return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(x, _mm256_setzero_ps()), _mm256_set1_ps(255.0f)));
    } else {
        // The blend value families: t + (b a2e a1) rounded once by 65025.
        __m256i b;
        const __m256i m = _mm256_set1_epi32(255);
        if constexpr (F == Family::Subtract) {
            b = _mm256_sub_epi32(_mm256_max_epu32(x1, x2), x2);
        } else if constexpr (F == Family::Plus) {
            b = _mm256_min_epu32(_mm256_add_epi32(x1, x2), m);
        } else {
            // x1 >= x2: 255 (x2 = 0 among them); else x1 255 / x2 truncated.
            const __m256i ge = _mm256_cmpeq_epi32(_mm256_max_epu32(x1, x2), x1);
            const __m256 d = _mm256_cvtepi32_ps(_mm256_max_epu32(x2, _mm256_set1_epi32(1)));
            b = _mm256_blendv_epi8(quotient(mulLow(x1, m), d), m, ge);
        }
        return _mm256_add_epi32(crossTriple(x1, a1, x2, a2e), divRound65025(_mm256_mullo_epi32(mulLow(b, a2e), a1)));
    }
}

// The frame of DataProcessing_combiner_fn::pixel for eight samples: a2e = 0 keeps cb, a1 = 0 gives cs, ao =
// 0 keeps cb, co >= ao gives 255, else co 255 / ao truncated (co < ao <= 255).
template <Family F, bool Full>
NEMRO_SEPARABLE_AVX2 __m256i pixels(__m256i cb, __m256i ab, __m256i cs, __m256i as, __m256i q)
{
    const __m256i a2e = Full ? as : mul8(as, q);
    const __m256i ao = _mm256_sub_epi32(_mm256_add_epi32(ab, a2e), mul8(ab, a2e));
    const __m256i co = composite<F>(cb, ab, cs, a2e);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i aoZero = _mm256_cmpeq_epi32(ao, zero);
    // The divisor 1 where ao = 0 (that lane keeps cb); co 255 < 65025 where co < ao.
    const __m256 div = _mm256_cvtepi32_ps(_mm256_sub_epi32(ao, aoZero));
    const __m256i coAo = _mm256_min_epu32(co, ao);
    __m256i r = quotient(mulLow(coAo, _mm256_set1_epi32(255)), div);
    // co >= ao, compared unsigned as the frame compares (a composite that wrapped gives 255).
    const __m256i over = _mm256_cmpeq_epi32(_mm256_max_epu32(co, ao), co);
    r = _mm256_blendv_epi8(r, _mm256_set1_epi32(255), over);
    r = _mm256_blendv_epi8(r, cb, aoZero);
    r = _mm256_blendv_epi8(r, cs, _mm256_cmpeq_epi32(ab, zero));
    return _mm256_blendv_epi8(r, cb, _mm256_cmpeq_epi32(a2e, zero));
}

// Sixteen samples to a vector in 16-bit lanes: the rows' main loop for every family (Soft Light's
// single-precision operator in two halves of eight 32-bit lanes), the eight-sample code above
// doing what is left of a row. Every value that the composites hold between their steps fits in 16 bits;
// the sums of products that do not are formed in 32-bit lanes for their quotient alone.

NEMRO_SEPARABLE_AVX2 __m256i load16(const uint8_t* p)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Sixteen lanes of 0..255 back to sixteen bytes.
NEMRO_SEPARABLE_AVX2 void store16(uint8_t* p, __m256i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
}

NEMRO_SEPARABLE_AVX2 __m256i w16(int v) { return _mm256_set1_epi16(int16_t(v)); }

// mul<-1>: (t + (t >> 8)) >> 8 with t = x y + 128, which is the high half of t 257.
NEMRO_SEPARABLE_AVX2 __m256i mulW(__m256i x, __m256i y)
{
    return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(x, y), w16(128)), w16(257));
}

// floor(x / 255) for 0 <= x < 2^16: (x 32897) >> 23 (32897 255 = 2^23 + 127, and 127 x < 2^23).
NEMRO_SEPARABLE_AVX2 __m256i div255W(__m256i x) { return _mm256_srli_epi16(_mm256_mulhi_epu16(x, w16(32897)), 7); }

NEMRO_SEPARABLE_AVX2 __m256i times255W(__m256i q) { return _mm256_sub_epi16(_mm256_slli_epi16(q, 8), q); }

// crossTerms<-1>: ((255 - a1) p2 + (255 - a2e) p1 + 127) / 255 in one quotient. With p1 <= a1 and
// p2 <= a2e the sum is at most (255 - a1) a2e + (255 - a2e) a1, bilinear in the alphas and so at
// most its largest corner value 65025: the numerator stays below 2^16.
NEMRO_SEPARABLE_AVX2 __m256i crossW(__m256i a1, __m256i p1, __m256i a2e, __m256i p2)
{
    const __m256i A = _mm256_mullo_epi16(_mm256_sub_epi16(w16(255), a1), p2);
    const __m256i B = _mm256_mullo_epi16(_mm256_sub_epi16(w16(255), a2e), p1);
    return div255W(_mm256_add_epi16(_mm256_add_epi16(A, B), w16(127)));
}

// The products x y of 16-bit lanes as 32-bit lanes: the low eight of each half, the high eight.
struct Wide {
    __m256i lo, hi;
};
NEMRO_SEPARABLE_AVX2 Wide productW(__m256i x, __m256i y)
{
    const __m256i l = _mm256_mullo_epi16(x, y), h = _mm256_mulhi_epu16(x, y);
    return {_mm256_unpacklo_epi16(l, h), _mm256_unpackhi_epi16(l, h)};
}

// (n + 32258) / 65025 truncated, back in 16-bit lanes (n < 2^26).
NEMRO_SEPARABLE_AVX2 __m256i divRound65025W(Wide n)
{
    return _mm256_packus_epi32(divRound65025(n.lo), divRound65025(n.hi));
}

// (x y + 32258) / 65025 truncated for x y < 2^26.
NEMRO_SEPARABLE_AVX2 __m256i tripleW(__m256i x, __m256i y) { return divRound65025W(productW(x, y)); }

// The cross terms of the triple-product composites: ((255 - a2e) x1 a1 + (255 - a1) a2e x2) rounded
// once by 65025.
NEMRO_SEPARABLE_AVX2 __m256i crossTripleW(__m256i x1, __m256i a1, __m256i x2, __m256i a2e)
{
    const Wide b = productW(_mm256_sub_epi16(w16(255), a2e), _mm256_mullo_epi16(x1, a1));
    const Wide s = productW(_mm256_sub_epi16(w16(255), a1), _mm256_mullo_epi16(a2e, x2));
    return divRound65025W({_mm256_add_epi32(b.lo, s.lo), _mm256_add_epi32(b.hi, s.hi)});
}

// floor(n / 65025) for 0 <= n < 2^24: n (exact in single precision) times the float nearest
// 1/65025, truncated. Exact over the whole range (the tests check every n): three operations
// where quotient65025 takes six, two of them on the multiplier pipes.
NEMRO_SEPARABLE_AVX2 __m256i quotient65025F(__m256i n)
{
    return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(n), _mm256_set1_ps(0x1.020304p-16f)));
}

// divRound65025W by quotient65025F (n below 2^24 - 32258: the 8-bit triple products and the
// cross terms of the triple-product composites, both below 255^3 + 255^2).
NEMRO_SEPARABLE_AVX2 __m256i divRound65025F(Wide n)
{
    const __m256i k = _mm256_set1_epi32(32258);
    return _mm256_packus_epi32(quotient65025F(_mm256_add_epi32(n.lo, k)), quotient65025F(_mm256_add_epi32(n.hi, k)));
}

// tripleW and crossTripleW by divRound65025F.
NEMRO_SEPARABLE_AVX2 __m256i tripleF(__m256i x, __m256i y) { return divRound65025F(productW(x, y)); }

NEMRO_SEPARABLE_AVX2 __m256i crossTripleF(__m256i x1, __m256i a1, __m256i x2, __m256i a2e)
{
    const Wide b = productW(_mm256_sub_epi16(w16(255), a2e), _mm256_mullo_epi16(x1, a1));
    const Wide s = productW(_mm256_sub_epi16(w16(255), a1), _mm256_mullo_epi16(a2e, x2));
    return divRound65025F({_mm256_add_epi32(b.lo, s.lo), _mm256_add_epi32(b.hi, s.hi)});
}

// floor(n / d) for 16-bit lanes, 1 <= d <= 255: the truncated single-precision quotient, exact for
// every n below 2^24 (its rounding error, below n / d 2^-24 < 1 / d, is smaller than the distance
// from a quotient that is not an integer to the next one). The divider is a unit of its own; the
// reciprocal estimate of quotient() would add its Newton step to the multiplier pipes, which the
// rest of the rows keep busy.
NEMRO_SEPARABLE_AVX2 __m256i quotientW(__m256i n, __m256i d)
{
    const __m256i z = _mm256_setzero_si256();
    const __m256i lo = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(_mm256_unpacklo_epi16(n, z)),
                                                         _mm256_cvtepi32_ps(_mm256_unpacklo_epi16(d, z))));
    const __m256i hi = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(_mm256_unpackhi_epi16(n, z)),
                                                         _mm256_cvtepi32_ps(_mm256_unpackhi_epi16(d, z))));
    return _mm256_packus_epi32(lo, hi);
}

// The truncated single-precision quotients n / d of 16-bit lanes (quotientW) with d = 0 allowed:
// there the lane gives 0 or 65535 (n / 0 is an infinity or a NaN), which the callers replace.
NEMRO_SEPARABLE_AVX2 __m256i quotientAnyW(__m256i n, __m256i d) { return quotientW(n, d); }

// Divide's blend value: 255 where x1 >= x2 (x2 = 0 among them), else 255 x1 / x2 truncated. The
// single-precision quotient is at least 255 exactly where x1 >= x2 >= 1, an infinity or a NaN where
// x2 = 0; the minimum with 255 (which gives its second operand for a NaN) takes all of them to 255.
NEMRO_SEPARABLE_AVX2 __m256i divideValueW(__m256i x1, __m256i x2)
{
    const __m256i z = _mm256_setzero_si256();
    const __m256i n = _mm256_mullo_epi16(x1, w16(255));
    const __m256 m = _mm256_set1_ps(255.0f);
    const __m256i lo = _mm256_cvttps_epi32(_mm256_min_ps(
        _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_unpacklo_epi16(n, z)), _mm256_cvtepi32_ps(_mm256_unpacklo_epi16(x2, z))), m));
    const __m256i hi = _mm256_cvttps_epi32(_mm256_min_ps(
        _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_unpackhi_epi16(n, z)), _mm256_cvtepi32_ps(_mm256_unpackhi_epi16(x2, z))), m));
    return _mm256_packus_epi32(lo, hi);
}

// The composites of SeparableComposites.h in 8-bit W, as composite<F> forms them.
template <Family F>
NEMRO_SEPARABLE_AVX2 __m256i compositeW(__m256i x1, __m256i a1, __m256i x2, __m256i a2e)
{
    const __m256i M = w16(255);
    if constexpr (F == Family::Multiply) {
        const __m256i p1 = mulW(x1, a1), p2 = mulW(x2, a2e);
        return _mm256_add_epi16(crossW(a1, p1, a2e, p2), mulW(p1, p2));
    } else if constexpr (F == Family::Screen) {
        const __m256i p = mulW(a2e, x2), q = mulW(a1, x1);
        return _mm256_sub_epi16(_mm256_add_epi16(p, q), mulW(p, q));
    } else if constexpr (F == Family::Difference) {
        const __m256i sc = mulW(x2, a2e), bc = mulW(x1, a1);
        const __m256i m = _mm256_min_epu16(mulW(sc, a1), mulW(bc, a2e));
        return _mm256_sub_epi16(_mm256_add_epi16(sc, bc), _mm256_add_epi16(m, m));
    } else if constexpr (F == Family::Exclusion) {
        // 2 p1 p2 / 255 truncated: twice floor(p1 p2 / 255), + 1 where the remainder is 128 or more.
        const __m256i p1 = mulW(x1, a1), p2 = mulW(x2, a2e);
        const __m256i pp = _mm256_mullo_epi16(p1, p2), q = div255W(pp);
        const __m256i d =
            _mm256_sub_epi16(_mm256_add_epi16(q, q), _mm256_cmpgt_epi16(_mm256_sub_epi16(pp, times255W(q)), w16(127)));
        const __m256i s = _mm256_sub_epi16(_mm256_add_epi16(mulW(a1, p2), mulW(a2e, p1)), d);
        return _mm256_add_epi16(crossW(a1, p1, a2e, p2), s);
    } else if constexpr (F == Family::Darken || F == Family::Lighten) {
        const __m256i x = F == Family::Darken ? _mm256_min_epu16(x1, x2) : _mm256_max_epu16(x1, x2);
        return _mm256_add_epi16(crossTripleW(x1, a1, x2, a2e), tripleW(_mm256_mullo_epi16(a1, a2e), x));
    } else if constexpr (F == Family::Overlay || F == Family::HardLight) {
        const __m256i p1 = mulW(x1, a1), p2 = mulW(x2, a2e);
        const __m256i c = F == Family::HardLight ? p2 : p1, a = F == Family::HardLight ? a2e : a1;
        const __m256i t = crossW(a1, p1, a2e, p2);
        const __m256i low = mulW(p1, p2);
        const __m256i high = mulW(_mm256_sub_epi16(a1, p1), _mm256_sub_epi16(a2e, p2));
        const __m256i lowSum = _mm256_add_epi16(t, _mm256_add_epi16(low, low));
        const __m256i highSum = _mm256_sub_epi16(_mm256_add_epi16(t, mulW(a1, a2e)), _mm256_add_epi16(high, high));
        const __m256i isLow = _mm256_cmpgt_epi16(_mm256_add_epi16(a, w16(1)), _mm256_add_epi16(c, c));
        return _mm256_blendv_epi8(highSum, lowSum, isLow);
    } else if constexpr (F == Family::ColorBurn) {
        // One form for both cases: where p2 = 0 the cross terms are mul8(255 - a2e, p1) (their
        // numerator's source term is 0, and (X + 127) / 255 truncated is X / 255 rounded), and
        // + m or + 0 is m - mul8(c, m) with c = 0 where p1 = a1, c = 255 elsewhere. Those lanes
        // take that c in place of the quotient (which for x2 = 0 is a division by 0).
        const __m256i m = mulW(a1, a2e), p1 = mulW(x1, a1), p2 = mulW(x2, a2e);
        const __m256i n = _mm256_add_epi16(_mm256_srli_epi16(x2, 1), _mm256_mullo_epi16(_mm256_sub_epi16(M, x1), M));
        const __m256i q = _mm256_min_epu16(quotientAnyW(n, x2), M);
        const __m256i c0 = _mm256_andnot_si256(_mm256_cmpeq_epi16(p1, a1), M);
        const __m256i c = _mm256_blendv_epi8(q, c0, _mm256_cmpeq_epi16(p2, _mm256_setzero_si256()));
        return _mm256_sub_epi16(_mm256_add_epi16(crossW(a1, p1, a2e, p2), m), mulW(c, m));
    } else if constexpr (F == Family::SoftLight || F == Family::SoftLightPlain) {
        // The single-precision operator in two halves of eight 32-bit lanes (its results are 0..255).
        const __m256i z = _mm256_setzero_si256();
        const __m256i lo = composite<F>(_mm256_unpacklo_epi16(x1, z), _mm256_unpacklo_epi16(a1, z),
                                        _mm256_unpacklo_epi16(x2, z), _mm256_unpacklo_epi16(a2e, z));
        const __m256i hi = composite<F>(_mm256_unpackhi_epi16(x1, z), _mm256_unpackhi_epi16(a1, z),
                                        _mm256_unpackhi_epi16(x2, z), _mm256_unpackhi_epi16(a2e, z));
        return _mm256_packus_epi32(lo, hi);
    } else if constexpr (F == Family::ColorDodge) {
        const __m256i p1 = mulW(x1, a1), p2 = mulW(x2, a2e);
        const __m256i s = crossW(a1, p1, a2e, p2);
        // d = 0 (x2 = 255) only where p2 = a2e, whose lanes do not take the quotient.
        const __m256i d = _mm256_sub_epi16(M, x2);
        const __m256i q = quotientAnyW(_mm256_add_epi16(_mm256_mullo_epi16(x1, M), _mm256_srli_epi16(d, 1)), d);
        const __m256i b = _mm256_min_epu16(q, M);
        const __m256i full = _mm256_andnot_si256(_mm256_cmpeq_epi16(p1, _mm256_setzero_si256()), mulW(a2e, a1));
        const __m256i t = _mm256_blendv_epi8(full, tripleF(_mm256_mullo_epi16(b, a2e), a1), _mm256_cmpgt_epi16(a2e, p2));
        return _mm256_add_epi16(s, t);
    } else {
        static_assert(F == Family::Subtract || F == Family::Plus || F == Family::Divide);
        if constexpr (F == Family::Divide) {
            // The triple products rounded by the single-precision quotient by 65025.
            const __m256i b = divideValueW(x1, x2);
            return _mm256_add_epi16(crossTripleF(x1, a1, x2, a2e), tripleF(_mm256_mullo_epi16(b, a2e), a1));
        } else {
            const __m256i b = F == Family::Subtract ? _mm256_sub_epi16(_mm256_max_epu16(x1, x2), x2)
                                                    : _mm256_min_epu16(_mm256_add_epi16(x1, x2), M);
            return _mm256_add_epi16(crossTripleW(x1, a1, x2, a2e), tripleW(_mm256_mullo_epi16(b, a2e), a1));
        }
    }
}

// pixels<F, Full> for sixteen samples, their composite co given. co >= ao needs no test of its
// own: min(co, ao) is then ao, and the quotient 255 ao / ao is 255 exactly.
template <bool Full>
NEMRO_SEPARABLE_AVX2 __m256i frameW(__m256i cb, __m256i ab, __m256i cs, __m256i as, __m256i q, __m256i co)
{
    const __m256i a2e = Full ? as : mulW(as, q);
    const __m256i ao = _mm256_sub_epi16(_mm256_add_epi16(ab, a2e), mulW(ab, a2e));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i aoZero = _mm256_cmpeq_epi16(ao, zero);
    const __m256i coAo = _mm256_min_epu16(co, ao);
    __m256i r = quotientW(_mm256_mullo_epi16(coAo, w16(255)), _mm256_sub_epi16(ao, aoZero));
    r = _mm256_blendv_epi8(r, cb, aoZero);
    r = _mm256_blendv_epi8(r, cs, _mm256_cmpeq_epi16(ab, zero));
    return _mm256_blendv_epi8(r, cb, _mm256_cmpeq_epi16(a2e, zero));
}

// pixels<F, Full> for sixteen samples.
template <Family F, bool Full>
NEMRO_SEPARABLE_AVX2 __m256i pixelsW(__m256i cb, __m256i ab, __m256i cs, __m256i as, __m256i q)
{
    const __m256i a2e = Full ? as : mulW(as, q);
    return frameW<Full>(cb, ab, cs, as, q, compositeW<F>(cb, ab, cs, a2e));
}

NEMRO_SEPARABLE_AVX2 __m256i at(const int32_t* p, int i)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
}

// Sixteen 32-bit values in 16-bit lanes, in their order.
NEMRO_SEPARABLE_AVX2 __m256i narrow(const int32_t* p, int i)
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(at(p, i), at(p, i + 8)), 0xD8);
}

// Soft Light for sixteen samples in 16-bit lanes: the operator in two halves of eight 32-bit
// lanes, converted to integers without its clamps. The 16-bit pack saturates them as the clamps
// would for the frame: below 0 (a NaN converts to the least integer) it gives 0, from 255 up at
// least 255, which the frame takes as it takes 255 (co >= ao, for ao <= 255).
NEMRO_SEPARABLE_AVX2 __m256i softLightW(__m256i x1, __m256i a1, __m256i x2, __m256i a2e)
{
    const __m256i z = _mm256_setzero_si256();
    const __m256 lo = softLightScaled(_mm256_unpacklo_epi16(x1, z), _mm256_unpacklo_epi16(a1, z),
                                      _mm256_unpacklo_epi16(x2, z), _mm256_unpacklo_epi16(a2e, z));
    const __m256 hi = softLightScaled(_mm256_unpackhi_epi16(x1, z), _mm256_unpackhi_epi16(a1, z),
                                      _mm256_unpackhi_epi16(x2, z), _mm256_unpackhi_epi16(a2e, z));
    return _mm256_packus_epi32(_mm256_cvttps_epi32(lo), _mm256_cvttps_epi32(hi));
}

// Soft Light's row in two passes over up to 64 samples at a time: the composites into a buffer,
// then the frame over them. The operator's chain of dependent steps is long and its vectors are
// many instructions: in one pass the processor holds about one vector's work in flight, in two
// it overlaps several vectors of each.
template <bool Full>
__attribute__((target("avx2"))) int softLightRow(uint8_t* r, const uint8_t* cb, const uint8_t* ab, const uint8_t* cs,
                                                 const uint8_t* as, int n, uint8_t q8)
{
    const __m256i qw = _mm256_set1_epi16(int16_t(q8));
    alignas(32) uint16_t co[64];
    int i = 0;
    while (i + 16 <= n) {
        const int e = i + (n - i >= 64 ? 64 : (n - i) / 16 * 16);
        for (int j = i; j < e; j += 16) {
            const __m256i a2e = Full ? load16(as + j) : mulW(load16(as + j), qw);
            _mm256_store_si256(reinterpret_cast<__m256i*>(co + (j - i)),
                               softLightW(load16(cb + j), load16(ab + j), load16(cs + j), a2e));
        }
        for (int j = i; j < e; j += 16)
            store16(r + j, frameW<Full>(load16(cb + j), load16(ab + j), load16(cs + j), load16(as + j), qw,
                                        _mm256_load_si256(reinterpret_cast<const __m256i*>(co + (j - i)))));
        i = e;
    }
    const __m256i q = _mm256_set1_epi32(q8);
    for (; i + 8 <= n; i += 8)
        store8(r + i, pixels<Family::SoftLight, Full>(load8(cb + i), load8(ab + i), load8(cs + i), load8(as + i), q));
    return i;
}

// floor(65535 / d) for 1 <= d <= 255 in 16-bit lanes: the truncated single-precision quotient
// (below 2^16 its rounding error is at most 2^-9, less than 1 / d, the least distance from a
// quotient that is not an integer to the next one).
NEMRO_SEPARABLE_AVX2 __m256i reciprocalW(__m256i d)
{
    const __m256i z = _mm256_setzero_si256();
    const __m256 k = _mm256_set1_ps(65535.0f);
    const __m256i lo = _mm256_cvttps_epi32(_mm256_div_ps(k, _mm256_cvtepi32_ps(_mm256_unpacklo_epi16(d, z))));
    const __m256i hi = _mm256_cvttps_epi32(_mm256_div_ps(k, _mm256_cvtepi32_ps(_mm256_unpackhi_epi16(d, z))));
    return _mm256_packus_epi32(lo, hi);
}

// floor(n / d) for n = 255 c, 0 <= c <= d <= 255, d >= 1, from R = reciprocalW(d): with
// 2^16 - d R between 1 and d, n R / 2^16 lies below n / d by at most n / 2^16 < 1, so its integer
// part e is the quotient or one less, and the remainder n - e d (below 2 d) tells which.
NEMRO_SEPARABLE_AVX2 __m256i quotientR(__m256i n, __m256i d, __m256i R)
{
    const __m256i e = _mm256_mulhi_epu16(n, R);
    const __m256i rest = _mm256_sub_epi16(n, _mm256_mullo_epi16(e, d));
    return _mm256_sub_epi16(e, _mm256_cmpgt_epi16(rest, _mm256_sub_epi16(d, w16(1))));
}

// The families whose composite is the triple-product cross terms plus a blend value's product by
// both alphas, each rounded once by 65025 (the blend value min, max, the clamped difference or the
// clamped sum): in the pass the three alpha products are split by 255 once per pixel.
constexpr bool tripleFamily(Family f)
{
    return f == Family::Darken || f == Family::Lighten || f == Family::Subtract || f == Family::Plus;
}

// A product p <= 65025 of two samples as 255 q + r (0 <= r < 255).
struct Split255 {
    __m256i q, r;
};
NEMRO_SEPARABLE_AVX2 Split255 split255(__m256i p)
{
    const __m256i q = div255W(p);
    return {q, _mm256_sub_epi16(p, times255W(q))};
}

// Per pixel: A = a1 (255 - a2e), B = a2e (255 - a1) and C = a1 a2e, each split by 255. A + B =
// 65025 - (255 - a1)(255 - a2e) - a1 a2e is at most 65025, so Aq + Bq <= 255.
struct TripleTerms {
    Split255 a, b, c;
};
NEMRO_SEPARABLE_AVX2 TripleTerms tripleTerms(__m256i a1, __m256i a2e)
{
    const __m256i M = w16(255);
    return {split255(_mm256_mullo_epi16(a1, _mm256_sub_epi16(M, a2e))),
            split255(_mm256_mullo_epi16(a2e, _mm256_sub_epi16(M, a1))), split255(_mm256_mullo_epi16(a1, a2e))};
}

// (x C + 32258) / 65025 truncated (tripleW of x and C) in 16-bit lanes: with C = 255 Cq + Cr and
// 32258 = 255 126 + 128, floor(n / 65025) = floor(floor(n / 255) / 255) and floor(n / 255) =
// x Cq + 126 + floor((x Cr + 128) / 255), all below 2^16 (x Cr + 128 <= 64898; the sum at most
// 65151, as Cr = 0 where Cq = 255).
NEMRO_SEPARABLE_AVX2 __m256i tripleT(__m256i x, const Split255& c)
{
    const __m256i inner = div255W(_mm256_add_epi16(_mm256_mullo_epi16(x, c.r), w16(128)));
    return div255W(_mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(x, c.q), w16(126)), inner));
}

// crossTripleW in 16-bit lanes, x1 A + x2 B rounded once by 65025 as above: floor(n / 255) =
// x1 Aq + x2 Bq + 126 + floor((x1 Ar + 128 + x2 Br) / 255), the last quotient that of each term
// plus one where their remainders reach 255. Below 2^16: the two terms 64898 and 64770 at most,
// the sum 255 254 + 126 + 509 where Aq + Bq <= 254, 65025 + 126 where Aq + Bq = 255 (then
// Ar = Br = 0).
NEMRO_SEPARABLE_AVX2 __m256i crossTripleT(__m256i x1, __m256i x2, const TripleTerms& t)
{
    const __m256i u = _mm256_add_epi16(_mm256_mullo_epi16(x1, t.a.r), w16(128));
    const __m256i v = _mm256_mullo_epi16(x2, t.b.r);
    const __m256i qu = div255W(u), qv = div255W(v);
    const __m256i rest = _mm256_add_epi16(_mm256_sub_epi16(u, times255W(qu)), _mm256_sub_epi16(v, times255W(qv)));
    const __m256i inner = _mm256_sub_epi16(_mm256_add_epi16(qu, qv), _mm256_cmpgt_epi16(rest, w16(254)));
    const __m256i whole = _mm256_add_epi16(_mm256_mullo_epi16(x1, t.a.q), _mm256_mullo_epi16(x2, t.b.q));
    return div255W(_mm256_add_epi16(_mm256_add_epi16(whole, w16(126)), inner));
}

// compositeW<F> of a triple family from the per-pixel terms.
template <Family F>
NEMRO_SEPARABLE_AVX2 __m256i compositeT(__m256i x1, __m256i x2, const TripleTerms& t)
{
    __m256i b;
    if constexpr (F == Family::Darken) b = _mm256_min_epu16(x1, x2);
    else if constexpr (F == Family::Lighten) b = _mm256_max_epu16(x1, x2);
    else if constexpr (F == Family::Subtract) b = _mm256_sub_epi16(_mm256_max_epu16(x1, x2), x2);
    else b = _mm256_min_epu16(_mm256_add_epi16(x1, x2), w16(255));
    return _mm256_add_epi16(crossTripleT(x1, x2, t), tripleT(b, t.c));
}

// 16-bit lanes 0..65535 in single precision: the low eight of each half, the high eight.
NEMRO_SEPARABLE_AVX2 __m256 floatLo(__m256i v)
{
    return _mm256_cvtepi32_ps(_mm256_unpacklo_epi16(v, _mm256_setzero_si256()));
}
NEMRO_SEPARABLE_AVX2 __m256 floatHi(__m256i v)
{
    return _mm256_cvtepi32_ps(_mm256_unpackhi_epi16(v, _mm256_setzero_si256()));
}

// Divide's terms per pixel in single precision, for the low (l) and high (h) lanes of floatLo
// and floatHi: A = a1 (255 - a2e), B = a2e (255 - a1), C = a1 a2e (each at most 65025).
struct DivideTerms {
    __m256 al, ah, bl, bh, cl, ch;
};
NEMRO_SEPARABLE_AVX2 DivideTerms divideTerms(__m256i a1, __m256i a2e)
{
    const __m256i M = w16(255);
    const __m256i A = _mm256_mullo_epi16(a1, _mm256_sub_epi16(M, a2e));
    const __m256i B = _mm256_mullo_epi16(a2e, _mm256_sub_epi16(M, a1));
    const __m256i C = _mm256_mullo_epi16(a1, a2e);
    return {floatLo(A), floatHi(A), floatLo(B), floatHi(B), floatLo(C), floatHi(C)};
}

// Divide's composite for eight samples in single precision: the blend value v of divideValueW
// (the same quotient, truncated in place), then the cross terms x1 A + x2 B and v C, each plus
// 32258 and truncated by quotient65025F's product. Every sum and product is an integer below
// 255 65025 + 32258 < 2^24, so exact whatever the order of the operations.
NEMRO_SEPARABLE_AVX2 __m256i divideF(__m256 x1, __m256 x2, __m256 a, __m256 b, __m256 c)
{
    const __m256 m = _mm256_set1_ps(255.0f), k = _mm256_set1_ps(32258.0f), r = _mm256_set1_ps(0x1.020304p-16f);
    const __m256 v = _mm256_round_ps(_mm256_min_ps(_mm256_div_ps(_mm256_mul_ps(x1, m), x2), m),
                                     _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256 cross = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(x1, a), _mm256_mul_ps(x2, b)), k);
    const __m256 value = _mm256_add_ps(_mm256_mul_ps(v, c), k);
    return _mm256_add_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(cross, r)), _mm256_cvttps_epi32(_mm256_mul_ps(value, r)));
}

// compositeW<Divide> for sixteen samples from the per-pixel terms.
NEMRO_SEPARABLE_AVX2 __m256i divideT(__m256i x1, __m256i x2, const DivideTerms& t)
{
    return _mm256_packus_epi32(divideF(floatLo(x1), floatLo(x2), t.al, t.bl, t.cl),
                               divideF(floatHi(x1), floatHi(x2), t.ah, t.bh, t.ch));
}

// Color Dodge's per-pixel terms: C = a1 a2e in single precision for the low (l) and high (h)
// lanes of floatLo and floatHi, and m = mul8(a1, a2e).
struct ColorDodgeTerms {
    __m256 cl, ch;
    __m256i m;
};
NEMRO_SEPARABLE_AVX2 ColorDodgeTerms colorDodgeTerms(__m256i a1, __m256i a2e)
{
    const __m256i C = _mm256_mullo_epi16(a1, a2e);
    return {floatLo(C), floatHi(C), mulW(a1, a2e)};
}

// (b C + 32258) / 65025 truncated for eight lanes in single precision, b = min(n / d, 255)
// truncated: the quotient of quotientW (exact for n < 2^16), the product and sum integers below
// 255 65025 + 32258 < 2^24 and so exact, then quotient65025F's product. Where d = 0 the quotient is
// an infinity or a NaN, which the minimum with 255 (its second operand for a NaN) takes to 255.
NEMRO_SEPARABLE_AVX2 __m256i colorDodgeValueF(__m256 n, __m256 d, __m256 c)
{
    const __m256 m = _mm256_set1_ps(255.0f), k = _mm256_set1_ps(32258.0f), r = _mm256_set1_ps(0x1.020304p-16f);
    const __m256 b = _mm256_round_ps(_mm256_min_ps(_mm256_div_ps(n, d), m), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(b, c), k), r));
}

// Color Dodge's compositeW from its per-pixel terms: the cross terms, plus (b a2e a1) rounded by
// 65025 where p2 < a2e, else m where p1 != 0.
NEMRO_SEPARABLE_AVX2 __m256i colorDodgeT(__m256i x1, __m256i a1, __m256i x2, __m256i a2e, const ColorDodgeTerms& t)
{
    const __m256i M = w16(255);
    const __m256i p1 = mulW(x1, a1), p2 = mulW(x2, a2e);
    const __m256i d = _mm256_sub_epi16(M, x2);
    const __m256i n = _mm256_add_epi16(times255W(x1), _mm256_srli_epi16(d, 1));
    const __m256i v = _mm256_packus_epi32(colorDodgeValueF(floatLo(n), floatLo(d), t.cl),
                                          colorDodgeValueF(floatHi(n), floatHi(d), t.ch));
    const __m256i full = _mm256_andnot_si256(_mm256_cmpeq_epi16(p1, _mm256_setzero_si256()), t.m);
    const __m256i u = _mm256_blendv_epi8(full, v, _mm256_cmpgt_epi16(a2e, p2));
    return _mm256_add_epi16(crossW(a1, p1, a2e, p2), u);
}

// softLightW from the per-pixel terms of the low and the high eight pixels.
NEMRO_SEPARABLE_AVX2 __m256i softLightA(__m256i x1, __m256i x2, const SoftLightAlpha& lo, const SoftLightAlpha& hi)
{
    const __m256i z = _mm256_setzero_si256();
    const __m256 l = softLightScaledA(_mm256_unpacklo_epi16(x1, z), _mm256_unpacklo_epi16(x2, z), lo);
    const __m256 h = softLightScaledA(_mm256_unpackhi_epi16(x1, z), _mm256_unpackhi_epi16(x2, z), hi);
    return _mm256_packus_epi32(_mm256_cvttps_epi32(l), _mm256_cvttps_epi32(h));
}

// The families whose pass runs in two steps over up to 64 pixels at a time, the composites of
// every channel into a buffer and then the frame over them: their composites are long chains of
// dependent steps (Soft Light's operator, the quotients of Color Dodge, Color Burn and Divide), of
// which one pass holds about one channel's in flight.
constexpr bool twoStepFamily(Family f)
{
    return f == Family::SoftLight || f == Family::ColorDodge || f == Family::Divide || f == Family::ColorBurn;
}

// The pass of tileChannels for C channels: per sixteen pixels the alpha terms, the frame's
// choices and the reciprocal of the union alpha, then each channel's composite and quotient
// (frameW's bits: a2e = 0 keeps cb, ao = 0 among them since ao >= a2e; otherwise a1 = 0 gives
// cs), then the union of the engine's alpha operation (x + y - x y in 16 bits from x = ab 257 and
// y = as 257, times the opacity in 16 bits below full opacity, back to 8 bits) in forms that give
// its bytes with fewer steps. The two-step families form their composites for the run of up to 64
// pixels first (the frame reads the backdrop samples again, before it writes them).
template <Family F, bool Full, int C, bool Unite>
__attribute__((target("avx2"))) void tileRowsOf(const TileChannels& t, int n)
{
    uint8_t* r[C];
    const uint8_t *cb[C], *cs[C];
    for (int c = 0; c < C; ++c) {
        r[c] = t.r[c];
        cb[c] = t.cb[c];
        cs[c] = t.cs[c];
    }
    const uint8_t* const ab8 = t.ab;
    const uint8_t* const as8 = t.as;
    uint8_t* const unite = t.unite;
    const __m256i qw = w16(t.q8), k16 = w16(t.q8 * 257), zero = _mm256_setzero_si256();
    constexpr bool twoStep = twoStepFamily(F);
    constexpr int kRun = twoStep ? 64 : 16;
    [[maybe_unused]] alignas(32) uint16_t composites[C][kRun];
    for (int start = 0; start + 16 <= n; start += kRun) {
        const int end = start + (n - start >= kRun ? kRun : (n - start) / 16 * 16);
        if constexpr (twoStep) {
            for (int i = start; i < end; i += 16) {
                const __m256i ab = load16(ab8 + i), as = load16(as8 + i);
                const __m256i a2e = Full ? as : mulW(as, qw);
                if constexpr (F == Family::SoftLight) {
                    const SoftLightAlpha lo = softLightAlpha(_mm256_unpacklo_epi16(ab, zero), _mm256_unpacklo_epi16(a2e, zero));
                    const SoftLightAlpha hi = softLightAlpha(_mm256_unpackhi_epi16(ab, zero), _mm256_unpackhi_epi16(a2e, zero));
                    for (int c = 0; c < C; ++c)
                        _mm256_store_si256(reinterpret_cast<__m256i*>(composites[c] + (i - start)),
                                           softLightA(load16(cb[c] + i), load16(cs[c] + i), lo, hi));
                } else if constexpr (F == Family::ColorDodge) {
                    const ColorDodgeTerms dodge = colorDodgeTerms(ab, a2e);
                    for (int c = 0; c < C; ++c)
                        _mm256_store_si256(reinterpret_cast<__m256i*>(composites[c] + (i - start)),
                                           colorDodgeT(load16(cb[c] + i), ab, load16(cs[c] + i), a2e, dodge));
                } else if constexpr (F == Family::Divide) {
                    const DivideTerms divide = divideTerms(ab, a2e);
                    for (int c = 0; c < C; ++c)
                        _mm256_store_si256(reinterpret_cast<__m256i*>(composites[c] + (i - start)),
                                           divideT(load16(cb[c] + i), load16(cs[c] + i), divide));
                } else {
                    for (int c = 0; c < C; ++c)
                        _mm256_store_si256(reinterpret_cast<__m256i*>(composites[c] + (i - start)),
                                           compositeW<F>(load16(cb[c] + i), ab, load16(cs[c] + i), a2e));
                }
            }
        }
        for (int i = start; i < end; i += 16) {
            const __m256i ab = load16(ab8 + i), as = load16(as8 + i);
            const __m256i a2e = Full ? as : mulW(as, qw);
            const __m256i ao = _mm256_sub_epi16(_mm256_add_epi16(ab, a2e), mulW(ab, a2e));
            const __m256i keep = _mm256_cmpeq_epi16(a2e, zero);
            const __m256i take = _mm256_andnot_si256(keep, _mm256_cmpeq_epi16(ab, zero));
            const __m256i d = _mm256_max_epu16(ao, w16(1));
            const __m256i R = reciprocalW(d);
            [[maybe_unused]] TripleTerms terms;
            if constexpr (!twoStep && tripleFamily(F)) terms = tripleTerms(ab, a2e);
            for (int c = 0; c < C; ++c) {
                const __m256i b = load16(cb[c] + i), s = load16(cs[c] + i);
                __m256i co;
                if constexpr (twoStep) co = _mm256_load_si256(reinterpret_cast<const __m256i*>(composites[c] + (i - start)));
                else if constexpr (tripleFamily(F)) co = compositeT<F>(b, s, terms);
                else co = compositeW<F>(b, ab, s, a2e);
                const __m256i v = quotientR(_mm256_mullo_epi16(_mm256_min_epu16(co, ao), w16(255)), d, R);
                store16(r[c] + i, _mm256_blendv_epi8(_mm256_blendv_epi8(v, s, take), b, keep));
            }
            if constexpr (Unite && Full) {
                // With y = as 257 the union's bytes are ab + as - floor((ab as + 128) / 255) (the
                // tests check every pair against the alpha operation).
                const __m256i m = div255W(_mm256_add_epi16(_mm256_mullo_epi16(ab, as), w16(128)));
                store16(unite + i, _mm256_sub_epi16(_mm256_add_epi16(ab, as), m));
            } else if constexpr (Unite) {
                // With y = mul16(as 257, k16) the union's bytes are ab + floor((y (255 - ab) + 32512) /
                // 65535) (checked as above). With y (255 - ab) = 65536 h + l (h <= 254) that quotient
                // is h, plus one where l + 32512 + h reaches 65535, l - 32768 > 254 - h as signed.
                const __m256i y = Vector::mul16x16(_mm256_or_si256(as, _mm256_slli_epi16(as, 8)), k16);
                const __m256i na = _mm256_sub_epi16(w16(255), ab);
                const __m256i h = _mm256_mulhi_epu16(y, na);
                const __m256i l = _mm256_xor_si256(_mm256_mullo_epi16(y, na), w16(0x8000));
                const __m256i up = _mm256_cmpgt_epi16(l, _mm256_sub_epi16(w16(254), h));
                store16(unite + i, _mm256_add_epi16(ab, _mm256_sub_epi16(h, up)));
            }
        }
    }
}

template <Family F, int C>
void tileRowsWith(const TileChannels& t, int n)
{
    if (t.q8 == 255) {
        if (t.unite) tileRowsOf<F, true, C, true>(t, n);
        else tileRowsOf<F, true, C, false>(t, n);
    } else {
        if (t.unite) tileRowsOf<F, false, C, true>(t, n);
        else tileRowsOf<F, false, C, false>(t, n);
    }
}

template <Family F>
void tileRowsFor(const TileChannels& t, int n)
{
    switch (t.channels) {
    case 1: return tileRowsWith<F, 1>(t, n);
    case 2: return tileRowsWith<F, 2>(t, n);
    case 3: return tileRowsWith<F, 3>(t, n);
    case 4: return tileRowsWith<F, 4>(t, n);
    default: return;
    }
}

__attribute__((target("avx2"))) void frameQuotientsOf(const uint16_t* co, const uint16_t* ao, uint16_t* q, int count)
{
    for (int i = 0; i + 16 <= count; i += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ao + i));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(co + i));
        const __m256i d = _mm256_max_epu16(a, w16(1));
        const __m256i v = quotientR(_mm256_mullo_epi16(_mm256_min_epu16(c, a), w16(255)), d, reciprocalW(d));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + i), v);
    }
}

__attribute__((target("avx2"))) void quotientsOf(int kind, const int32_t* n, const int32_t* d, int32_t* q, int count)
{
    if (kind <= 2 || kind == 5) {
        for (int i = 0; i + 8 <= count; i += 8) {
            __m256i r;
            if (kind == 0) r = quotient(at(n, i), _mm256_cvtepi32_ps(at(d, i)));
            else if (kind == 1) r = quotient255(at(n, i));
            else if (kind == 2) r = quotient65025(at(n, i));
            else r = quotient65025F(at(n, i));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + i), r);
        }
        return;
    }
    // 16-bit lanes: sixteen values narrowed, their results widened.
    for (int i = 0; i + 16 <= count; i += 16) {
        const __m256i r = kind == 3 ? div255W(narrow(n, i)) : quotientW(narrow(n, i), narrow(d, i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + i), _mm256_cvtepu16_epi32(_mm256_castsi256_si128(r)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + i + 8), _mm256_cvtepu16_epi32(_mm256_extracti128_si256(r, 1)));
    }
}

template <Family F, bool Full>
__attribute__((target("avx2"))) int rowOf(uint8_t* r, const uint8_t* cb, const uint8_t* ab, const uint8_t* cs,
                                          const uint8_t* as, int n, uint8_t q8)
{
    int i = 0;
    const __m256i qw = _mm256_set1_epi16(int16_t(q8));
    for (; i + 16 <= n; i += 16)
        store16(r + i, pixelsW<F, Full>(load16(cb + i), load16(ab + i), load16(cs + i), load16(as + i), qw));
    const __m256i q = _mm256_set1_epi32(q8);
    for (; i + 8 <= n; i += 8)
        store8(r + i, pixels<F, Full>(load8(cb + i), load8(ab + i), load8(cs + i), load8(as + i), q));
    return i;
}

#undef NEMRO_SEPARABLE_AVX2

}  // namespace SeparableRowsLocal

bool rowsAVX2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

int row8(Family family, uint8_t* r, const uint8_t* cb, const uint8_t* ab, const uint8_t* cs, const uint8_t* as, int n,
         uint8_t q8, bool full)
{
    using namespace SeparableRowsLocal;
    using Row = int (*)(uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, int, uint8_t);
    static constexpr Row rows[kFamilies][2] = {
        {&rowOf<Family::Multiply, false>, &rowOf<Family::Multiply, true>},
        {&rowOf<Family::Screen, false>, &rowOf<Family::Screen, true>},
        {&rowOf<Family::Difference, false>, &rowOf<Family::Difference, true>},
        {&rowOf<Family::Exclusion, false>, &rowOf<Family::Exclusion, true>},
        {&rowOf<Family::Darken, false>, &rowOf<Family::Darken, true>},
        {&rowOf<Family::Lighten, false>, &rowOf<Family::Lighten, true>},
        {&rowOf<Family::Overlay, false>, &rowOf<Family::Overlay, true>},
        {&rowOf<Family::HardLight, false>, &rowOf<Family::HardLight, true>},
        {&rowOf<Family::Subtract, false>, &rowOf<Family::Subtract, true>},
        {&rowOf<Family::Plus, false>, &rowOf<Family::Plus, true>},
        {&rowOf<Family::Divide, false>, &rowOf<Family::Divide, true>},
        {&rowOf<Family::ColorBurn, false>, &rowOf<Family::ColorBurn, true>},
        {&rowOf<Family::ColorDodge, false>, &rowOf<Family::ColorDodge, true>},
        {&softLightRow<false>, &softLightRow<true>},
        {&rowOf<Family::SoftLightPlain, false>, &rowOf<Family::SoftLightPlain, true>}};
    const int f = int(family);
    if (f < 0 || f >= kFamilies) return 0;
    return rows[f][full ? 1 : 0](r, cb, ab, cs, as, n, q8);
}

bool tileFamily(Family family) { return int(family) >= 0 && int(family) < kFamilies && family != Family::SoftLightPlain; }

void tileChannels(Family family, const TileChannels& t, int n)
{
    using namespace SeparableRowsLocal;
    switch (family) {
    case Family::Multiply: return tileRowsFor<Family::Multiply>(t, n);
    case Family::Screen: return tileRowsFor<Family::Screen>(t, n);
    case Family::Difference: return tileRowsFor<Family::Difference>(t, n);
    case Family::Exclusion: return tileRowsFor<Family::Exclusion>(t, n);
    case Family::Darken: return tileRowsFor<Family::Darken>(t, n);
    case Family::Lighten: return tileRowsFor<Family::Lighten>(t, n);
    case Family::Overlay: return tileRowsFor<Family::Overlay>(t, n);
    case Family::HardLight: return tileRowsFor<Family::HardLight>(t, n);
    case Family::Subtract: return tileRowsFor<Family::Subtract>(t, n);
    case Family::Plus: return tileRowsFor<Family::Plus>(t, n);
    case Family::Divide: return tileRowsFor<Family::Divide>(t, n);
    case Family::ColorBurn: return tileRowsFor<Family::ColorBurn>(t, n);
    case Family::ColorDodge: return tileRowsFor<Family::ColorDodge>(t, n);
    case Family::SoftLight: return tileRowsFor<Family::SoftLight>(t, n);
    default: return;
    }
}

void frameQuotients(const uint16_t* co, const uint16_t* ao, uint16_t* q, int count)
{
    if (rowsAVX2()) SeparableRowsLocal::frameQuotientsOf(co, ao, q, count);
}

void rowQuotients(int kind, const int32_t* n, const int32_t* d, int32_t* q, int count)
{
    if (rowsAVX2()) SeparableRowsLocal::quotientsOf(kind, n, d, q, count);
}

}  // namespace Nemro::DataStorage::SeparableRows
