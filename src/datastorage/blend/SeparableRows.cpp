// The AVX2 rows of the 8-bit separable families, eight samples to a vector in 32-bit lanes. The
// rounded products are those of mul<-1>; every quotient is a single-precision division whose
// truncation is exact: numerators below 2^18 and divisors of at most 255 give quotients whose
// rounding error (below 2^-14) is smaller than their distance from the next integer whenever
// they are not integers themselves (at least 1/255).
#include "datastorage/blend/SeparableRows.h"

#include <immintrin.h>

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

// mul<-1>: (t + (t >> 8)) >> 8 with t = x y + 128.
NEMRO_SEPARABLE_AVX2 __m256i mul8(__m256i x, __m256i y)
{
    const __m256i t = _mm256_add_epi32(_mm256_mullo_epi32(x, y), _mm256_set1_epi32(128));
    return _mm256_srli_epi32(_mm256_add_epi32(t, _mm256_srli_epi32(t, 8)), 8);
}

// floor(n / d) for 0 <= n < 2^18 and 1 <= d <= 255 (see the top of the file).
NEMRO_SEPARABLE_AVX2 __m256i quotient(__m256i n, __m256 d)
{
    return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), d));
}

// wdivRound<-1>: (n + 127) / 255.
NEMRO_SEPARABLE_AVX2 __m256i divRound255(__m256i n)
{
    return quotient(_mm256_add_epi32(n, _mm256_set1_epi32(127)), _mm256_set1_ps(255.0f));
}

// crossTerms<-1>: ((255 - a1) p2 + (255 - a2e) p1 + 127) / 255.
NEMRO_SEPARABLE_AVX2 __m256i cross(__m256i a1, __m256i p1, __m256i a2e, __m256i p2)
{
    const __m256i m = _mm256_set1_epi32(255);
    return divRound255(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(m, a1), p2),
                                        _mm256_mullo_epi32(_mm256_sub_epi32(m, a2e), p1)));
}

// floor((n + 32258) / 65025) for 0 <= n < 2^26 (the triple products of 8-bit W rounded once): in
// double precision the product by the reciprocal is off by less than 2^-41, the quotient when
// not an integer lies at least 1/65025 below the next one, and 2^-20 added lifts the exact
// integers that the product may leave a little below themselves.
NEMRO_SEPARABLE_AVX2 __m256i divRound65025(__m256i n)
{
    const __m256i m = _mm256_add_epi32(n, _mm256_set1_epi32(32258));
    const __m256d k = _mm256_set1_pd(1.0 / 65025.0), bias = _mm256_set1_pd(1.0 / 1048576.0);
    const __m128i lo = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(m)), k), bias));
    const __m128i hi =
        _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(m, 1)), k), bias));
    return _mm256_set_m128i(hi, lo);
}

// The cross terms of the 8-bit triple-product composites: ((255 - a2e) x1 a1 + (255 - a1) a2e x2)
// rounded once by 65025.
NEMRO_SEPARABLE_AVX2 __m256i crossTriple(__m256i x1, __m256i a1, __m256i x2, __m256i a2e)
{
    const __m256i m = _mm256_set1_epi32(255);
    return divRound65025(
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(m, a2e), x1), a1),
                         _mm256_mullo_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(m, a1), a2e), x2)));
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
        const __m256i pp = _mm256_mullo_epi32(p1, p2);
        const __m256i d = quotient(_mm256_add_epi32(pp, pp), _mm256_set1_ps(255.0f));
        const __m256i s = _mm256_sub_epi32(_mm256_add_epi32(mul8(a1, p2), mul8(a2e, p1)), d);
        return _mm256_add_epi32(cross(a1, p1, a2e, p2), s);
    } else if constexpr (F == Family::Darken || F == Family::Lighten) {
        const __m256i aa = _mm256_mullo_epi32(a1, a2e);
        const __m256i ts = divRound65025(_mm256_mullo_epi32(aa, x2));
        const __m256i tb = divRound65025(_mm256_mullo_epi32(aa, x1));
        const __m256i pick = F == Family::Darken ? _mm256_min_epu32(ts, tb) : _mm256_max_epu32(ts, tb);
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
        const __m256i q = quotient(_mm256_add_epi32(_mm256_srli_epi32(x2, 1), _mm256_mullo_epi32(_mm256_sub_epi32(M, x1), M)), d);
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
        const __m256i q = quotient(_mm256_add_epi32(_mm256_mullo_epi32(x1, M), _mm256_srli_epi32(d, 1)), _mm256_cvtepi32_ps(d));
        const __m256i b = _mm256_min_epu32(q, M);
        const __m256i below = _mm256_add_epi32(s, divRound65025(_mm256_mullo_epi32(_mm256_mullo_epi32(b, a2e), a1)));
        const __m256i full = _mm256_blendv_epi8(_mm256_add_epi32(s, mul8(a2e, a1)), s,
                                                _mm256_cmpeq_epi32(p1, _mm256_setzero_si256()));
        return _mm256_blendv_epi8(full, below, _mm256_cmpgt_epi32(a2e, p2));
    } else if constexpr (F == Family::SoftLight) {
        // The single-precision operator of SoftLightComposite, step for step (no contraction: the
        // same roundings), its three cases computed and chosen; then c 255 rounded half away
        // from zero and saturated to 0..255 as roundSaturate does.
        const __m256 k = _mm256_set1_ps(1.0f / 255.0f), one = _mm256_set1_ps(1.0f);
        const __m256 m = _mm256_mul_ps(_mm256_cvtepi32_ps(x1), k), da = _mm256_mul_ps(_mm256_cvtepi32_ps(a1), k);
        const __m256 sc = _mm256_mul_ps(_mm256_cvtepi32_ps(x2), k), sa = _mm256_mul_ps(_mm256_cvtepi32_ps(a2e), k);
        const __m256 dca = _mm256_mul_ps(m, da), sca = _mm256_mul_ps(sc, sa), s2 = _mm256_add_ps(sca, sca);
        const __m256 s2sa = _mm256_sub_ps(s2, sa);
        const __m256 tA = _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(one, m), s2sa), sa), dca);
        const __m256 p = _mm256_mul_ps(dca, sa), u = _mm256_mul_ps(s2sa, da);
        const __m256 n = _mm256_mul_ps(m, _mm256_set1_ps(4.0f));
        const __m256 poly = _mm256_add_ps(_mm256_mul_ps(m, _mm256_set1_ps(7.0f)),
                                          _mm256_mul_ps(_mm256_sub_ps(m, one), _mm256_mul_ps(_mm256_add_ps(n, one), n)));
        const __m256 tB = _mm256_add_ps(p, _mm256_mul_ps(poly, u));
        const __m256 tC = _mm256_add_ps(p, _mm256_mul_ps(u, _mm256_sub_ps(_mm256_sqrt_ps(m), m)));
        const __m256 lowCase = _mm256_cmp_ps(da, _mm256_mul_ps(dca, _mm256_set1_ps(4.0f)), _CMP_GE_OQ);
        const __m256 firstCase = _mm256_cmp_ps(sa, s2, _CMP_GE_OQ);
        const __m256 t = _mm256_blendv_ps(_mm256_blendv_ps(tC, tB, lowCase), tA, firstCase);
        const __m256 c = _mm256_add_ps(
            _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(one, da), sca), _mm256_mul_ps(dca, _mm256_sub_ps(one, sa))), t);
        const __m256 x = _mm256_add_ps(_mm256_mul_ps(c, _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f));
        __m256i r = _mm256_cvttps_epi32(_mm256_min_ps(x, _mm256_set1_ps(255.0f)));
        r = _mm256_blendv_epi8(r, _mm256_set1_epi32(255), _mm256_castps_si256(_mm256_cmp_ps(x, _mm256_set1_ps(255.0f), _CMP_GE_OQ)));
        return _mm256_andnot_si256(_mm256_castps_si256(_mm256_cmp_ps(x, one, _CMP_NGE_UQ)), r);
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
            b = _mm256_blendv_epi8(quotient(_mm256_mullo_epi32(x1, m), d), m, ge);
        }
        return _mm256_add_epi32(crossTriple(x1, a1, x2, a2e), divRound65025(_mm256_mullo_epi32(_mm256_mullo_epi32(b, a2e), a1)));
    }
}

// The frame of tSeparableBlend::pixel for eight samples: a2e = 0 keeps cb, a1 = 0 gives cs, ao =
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
    __m256i r = quotient(_mm256_mullo_epi32(coAo, _mm256_set1_epi32(255)), div);
    // co >= ao, compared unsigned as the frame compares (a composite that wrapped gives 255).
    const __m256i over = _mm256_cmpeq_epi32(_mm256_max_epu32(co, ao), co);
    r = _mm256_blendv_epi8(r, _mm256_set1_epi32(255), over);
    r = _mm256_blendv_epi8(r, cb, aoZero);
    r = _mm256_blendv_epi8(r, cs, _mm256_cmpeq_epi32(ab, zero));
    return _mm256_blendv_epi8(r, cb, _mm256_cmpeq_epi32(a2e, zero));
}

template <Family F, bool Full>
__attribute__((target("avx2"))) int rowOf(uint8_t* r, const uint8_t* cb, const uint8_t* ab, const uint8_t* cs,
                                          const uint8_t* as, int n, uint8_t q8)
{
    const __m256i q = _mm256_set1_epi32(q8);
    int i = 0;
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
        {&rowOf<Family::SoftLight, false>, &rowOf<Family::SoftLight, true>}};
    const int f = int(family);
    if (f < 0 || f >= kFamilies) return 0;
    return rows[f][full ? 1 : 0](r, cb, ab, cs, as, n, q8);
}

}  // namespace Nemro::DataStorage::SeparableRows
