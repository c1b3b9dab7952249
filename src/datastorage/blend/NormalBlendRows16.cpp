// The AVX2 rows of the 16-bit Normal blend. The products are those of mul<-2> in 16-bit lanes;
// the interpolation is b + mul16(t, s - b) or b - mul16(t, b - s) by the sign of s - b (the
// plain loop's one rounded quotient, which has no ties as 65535 is odd); the source-over's
// quotient 65535 num / ar comes from a single-precision estimate and one exact correction in
// 32-bit integers (see quotientHalf).
#include "datastorage/blend/NormalBlendRows16.h"
#include "datastorage/blend/NormalBlendLanes.h"

#include <immintrin.h>

#include <cstring>

namespace Nemro::DataStorage::NormalBlendRows16 {

namespace NormalBlendRows16Local {

#define NEMRO_BLEND16_AVX2 __attribute__((target("avx2"), always_inline)) static inline

using NormalBlendLanes::loadPart;
using NormalBlendLanes::mul16;
using NormalBlendLanes::storePart;

NEMRO_BLEND16_AVX2 __m256i load(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
NEMRO_BLEND16_AVX2 void store(uint16_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }


// lerp<-2>(b, s, t) = floor((65535 b + t (s - b) + 32767) / 65535) = b + floor((p + 32767) /
// 65535) with p = t (s - b): mul16(t, s - b) for p >= 0, and -mul16(t, b - s) for p < 0 (the
// quotient rounds to nearest and 65535 is odd, so it is symmetric).
NEMRO_BLEND16_AVX2 __m256i lerp16(__m256i b, __m256i s, __m256i t)
{
    const __m256i hi = _mm256_max_epu16(b, s);
    const __m256i m = mul16(t, _mm256_sub_epi16(hi, _mm256_min_epu16(b, s)));
    // down: all ones where s < b; m ^ down - down is -m there, m elsewhere.
    const __m256i down = _mm256_xor_si256(_mm256_cmpeq_epi16(hi, s), _mm256_set1_epi16(-1));
    return _mm256_add_epi16(b, _mm256_sub_epi16(_mm256_xor_si256(m, down), down));
}

// floor(65535 num / ar) for eight pairs in 32-bit lanes with num < ar (so the quotient is below
// 65535). The estimate e = fl(fl(65535 num) / ar) has a relative error below 2^-23, an absolute
// one below 0.01, so k' = trunc(e) is the quotient k, k - 1 or k + 1; d = 65535 num - ar k' tells
// which: d < 0 one less, d >= ar one more. |d| < 2 ar, so d is exact in 32-bit lanes although
// its terms may wrap. Lanes outside the domain (ar = 0, num >= ar) give garbage that the caller
// does not use.
NEMRO_BLEND16_AVX2 __m256i quotientHalf(__m256i num, __m256i ar)
{
    const __m256 e = _mm256_div_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(num), _mm256_set1_ps(65535.0f)),
                                   _mm256_cvtepi32_ps(ar));
    __m256i k = _mm256_cvttps_epi32(e);
    const __m256i n = _mm256_sub_epi32(_mm256_slli_epi32(num, 16), num);
    const __m256i d = _mm256_sub_epi32(n, _mm256_mullo_epi32(ar, k));
    k = _mm256_add_epi32(k, _mm256_srai_epi32(d, 31));
    return _mm256_sub_epi32(k, _mm256_cmpgt_epi32(d, _mm256_sub_epi32(ar, _mm256_set1_epi32(1))));
}

// min(65535, floor(65535 num / ar)) for 16 pairs with ar > 0.
NEMRO_BLEND16_AVX2 __m256i quotient16(__m256i num, __m256i ar)
{
    const __m256i zero = _mm256_setzero_si256();
    // Unpacked in their 128-bit lanes, so that the packing puts them back in order.
    const __m256i kLo = quotientHalf(_mm256_unpacklo_epi16(num, zero), _mm256_unpacklo_epi16(ar, zero));
    const __m256i kHi = quotientHalf(_mm256_unpackhi_epi16(num, zero), _mm256_unpackhi_epi16(ar, zero));
    const __m256i k = _mm256_packus_epi32(kLo, kHi);
    // num >= ar: the quotient is at least 65535.
    const __m256i full = _mm256_cmpeq_epi16(_mm256_max_epu16(num, ar), num);
    return _mm256_or_si256(k, full);
}

// over() of NormalBlend.cpp in 16 bits for 16 samples with their opacity-scaled source alphas
// a. The numerator num = t1 + t2 is summed with saturation: where it passes 65535 it is above
// ar, and so is the saturated 65535 or equal to it; the quotient's clamp gives 65535 either way.
NEMRO_BLEND16_AVX2 __m256i over16(__m256i cb, __m256i ab, __m256i cs, __m256i a)
{
    const __m256i ar = _mm256_sub_epi16(_mm256_add_epi16(a, ab), mul16(a, ab));
    const __m256i t1 = mul16(mul16(ab, cb), _mm256_xor_si256(a, _mm256_set1_epi16(-1)));
    const __m256i num = _mm256_adds_epu16(t1, mul16(cs, a));
    const __m256i k = quotient16(num, ar);
    // A transparent source or a union alpha of 0 keeps the backdrop colour; over a transparent
    // backdrop the source colour is taken as it is.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i keep = _mm256_or_si256(_mm256_cmpeq_epi16(a, zero), _mm256_cmpeq_epi16(ar, zero));
    return _mm256_blendv_epi8(_mm256_blendv_epi8(k, cs, _mm256_cmpeq_epi16(ab, zero)), cb, keep);
}

// A short row of 1 to 15 samples in registers, without a trip through memory (a padded copy
// on the stack would be read back by a wider load than its stores, which stalls): the row's
// first samples in the low half and its last ones in the high half, as two loads of the widest
// size that fits (overlapping where n is not twice it), the other lanes zero. The same split
// stores the results back: overlapping samples get the same result twice (loadPart and
// storePart in NormalBlendLanes.h).

// The load size for a short row of n samples: the largest of 16, 8, 4 and 2 bytes not above 2n.
inline int partBytes(int n) { return n >= 8 ? 16 : n >= 4 ? 8 : n >= 2 ? 4 : 2; }

NEMRO_BLEND16_AVX2 __m256i loadShort(const uint16_t* p, int n, int bytes)
{
    const __m128i lo = loadPart(p, bytes);
    const __m128i hi = loadPart(p + (n - bytes / 2), bytes);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// A row in vectors of 16: f(vectors...) gives the 16 results of the 16 samples of each input.
// From 16 samples on, the samples after the last whole vector are those of one more vector over
// the last 16, computed before anything is stored (so that in place it reads the row's own
// samples) and stored last (over results equal to its own); a shorter row goes through one
// vector of its samples split as loadShort does, and only its own samples are stored.
template <class F, class... P>
__attribute__((target("avx2"), always_inline)) inline int rowOf(uint16_t* r, int n, F&& f, const P*... in)
{
    if (n <= 0) return 0;
    if (n < 16) {
        const int bytes = partBytes(n);
        const __m256i v = f(loadShort(in, n, bytes)...);
        storePart(r + (n - bytes / 2), _mm256_extracti128_si256(v, 1), bytes);
        storePart(r, _mm256_castsi256_si128(v), bytes);
        return n;
    }
    const bool ragged = n % 16 != 0;
    const __m256i last = ragged ? f(load(in + (n - 16))...) : _mm256_setzero_si256();
    for (int i = 0; i + 16 <= n; i += 16) store(r + i, f(load(in + i)...));
    if (ragged) store(r + n - 16, last);
    return n;
}

#define NEMRO_BLEND16_LAMBDA __attribute__((target("avx2"), always_inline))

}  // namespace NormalBlendRows16Local

using namespace NormalBlendRows16Local;

__attribute__((target("avx2"))) int overRow(uint16_t* r, const uint16_t* cb, const uint16_t* ab, const uint16_t* cs,
                                            const uint16_t* as, int n, uint16_t q16)
{
    if (q16 == 65535) {
        auto f = [&](__m256i b, __m256i ba, __m256i c, __m256i ca) NEMRO_BLEND16_LAMBDA {
            return over16(b, ba, c, ca);
        };
        return rowOf(r, n, f, cb, ab, cs, as);
    }
    const __m256i q = _mm256_set1_epi16(int16_t(q16));
    auto f = [&](__m256i b, __m256i ba, __m256i c, __m256i ca) NEMRO_BLEND16_LAMBDA {
        return over16(b, ba, c, mul16(ca, q));
    };
    return rowOf(r, n, f, cb, ab, cs, as);
}

__attribute__((target("avx2"))) int overRowUniform(uint16_t* r, const uint16_t* cb, const uint16_t* ab,
                                                   const uint16_t* cs, int n, uint16_t a16)
{
    const __m256i a = _mm256_set1_epi16(int16_t(a16));
    auto f = [&](__m256i b, __m256i ba, __m256i c) NEMRO_BLEND16_LAMBDA {
        return over16(b, ba, c, a);
    };
    return rowOf(r, n, f, cb, ab, cs);
}

__attribute__((target("avx2"))) int lerpRow(uint16_t* r, const uint16_t* cb, const uint16_t* cs, const uint16_t* as,
                                            int n, uint16_t q16)
{
    if (q16 == 65535) {
        auto f = [&](__m256i b, __m256i c, __m256i ca) NEMRO_BLEND16_LAMBDA {
            return lerp16(b, c, ca);
        };
        return rowOf(r, n, f, cb, cs, as);
    }
    const __m256i q = _mm256_set1_epi16(int16_t(q16));
    auto f = [&](__m256i b, __m256i c, __m256i ca) NEMRO_BLEND16_LAMBDA {
        return lerp16(b, c, mul16(ca, q));
    };
    return rowOf(r, n, f, cb, cs, as);
}

__attribute__((target("avx2"))) int lerpRowUniform(uint16_t* r, const uint16_t* cb, const uint16_t* cs, int n,
                                                   uint16_t t16)
{
    const __m256i t = _mm256_set1_epi16(int16_t(t16));
    auto f = [&](__m256i b, __m256i c) NEMRO_BLEND16_LAMBDA { return lerp16(b, c, t); };
    return rowOf(r, n, f, cb, cs);
}

__attribute__((target("avx2"))) void products(uint16_t* r, const uint16_t* x, const uint16_t* y, int n)
{
    auto f = [&](__m256i a, __m256i b) NEMRO_BLEND16_LAMBDA { return mul16(a, b); };
    rowOf(r, n, f, x, y);
}

__attribute__((target("avx2"))) void quotients(uint16_t* r, const uint16_t* num, const uint16_t* ar, int n)
{
    auto f = [&](__m256i a, __m256i b) NEMRO_BLEND16_LAMBDA { return quotient16(a, b); };
    rowOf(r, n, f, num, ar);
}

#undef NEMRO_BLEND16_LAMBDA
#undef NEMRO_BLEND16_AVX2

}  // namespace Nemro::DataStorage::NormalBlendRows16
