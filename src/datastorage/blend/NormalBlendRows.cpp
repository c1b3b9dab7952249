// The AVX2 rows of the 8-bit Normal blend. The 16-bit products are those of mul<-2>, the
// quotient of the source-over is found without a division: a single-precision estimate of the
// 8-bit result, then one exact correction in 32-bit integers (see overHalf).
#include "datastorage/blend/NormalBlendRows.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "datastorage/blend/NormalBlendLanes.h"
#include "datastorage/blend/PathOptions.h"

namespace Nemro::DataStorage {

constinit PathOptionsWord<BlendPathOptions> blendPathOptions;

namespace NormalBlendRows {

#define NEMRO_BLEND_AVX2 __attribute__((target("avx2"), always_inline)) static inline

using NormalBlendLanes::loadPart;
using NormalBlendLanes::mul16;
using NormalBlendLanes::mul16Direct;
using NormalBlendLanes::storePart;

bool normalRowsAVX2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

namespace {

// 16 bytes widened to 16-bit lanes.
NEMRO_BLEND_AVX2 __m256i load16(const uint8_t* p)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// 16-bit lanes of at most 255 back to 16 bytes (saturated), in order.
NEMRO_BLEND_AVX2 void store16(uint8_t* p, __m256i v)
{
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0xD8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
}

// v * 257 for 8-bit samples in 16-bit lanes.
NEMRO_BLEND_AVX2 __m256i times257(__m256i v) { return _mm256_or_si256(_mm256_slli_epi16(v, 8), v); }


// mul<-1>: (t + (t >> 8)) >> 8 with t = x y + 128, 16-bit lanes.
NEMRO_BLEND_AVX2 __m256i mul8(__m256i x, __m256i y)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// The 8-bit result of the source-over for eight samples in 32-bit lanes: with N = num 65535 the
// plain loop's 16-bit quotient is min(floor(N / ar), 65535), and its conversion to 8 bits
// floor((q + 127) / 257) is min(255, k) with k = floor((N + 127 ar) / (257 ar)). num is at most
// ar + 2 (each rounded product is off by at most a half), so k < 767. The estimate num 255 / ar +
// 127 / 257 from the approximate reciprocal (relative error below 1.5 2^-12, an error below 0.3)
// truncated lies within 1 of k; d = N + 127 ar - 257 ar k' tells which: d < 0 one less, d >= 257 ar
// one more. |d| is far below 2^31, so d is exact in 32-bit lanes although N and the product may
// wrap. Lanes with ar = 0 give garbage that the caller does not use; the clamp to 255 is the
// packing's saturation.
NEMRO_BLEND_AVX2 __m256i overHalf(__m256i num, __m256i ar)
{
    const __m256 numf = _mm256_cvtepi32_ps(num), arf = _mm256_cvtepi32_ps(ar);
    const __m256 e = _mm256_add_ps(_mm256_mul_ps(_mm256_rcp_ps(arf), _mm256_mul_ps(numf, _mm256_set1_ps(255.0f))),
                                   _mm256_set1_ps(127.0f / 257.0f));
    __m256i k = _mm256_cvttps_epi32(e);
    const __m256i n = _mm256_sub_epi32(_mm256_slli_epi32(num, 16), num);
    const __m256i m = _mm256_sub_epi32(_mm256_add_epi32(_mm256_slli_epi32(k, 8), k), _mm256_set1_epi32(127));
    const __m256i d = _mm256_sub_epi32(n, _mm256_mullo_epi32(ar, m));
    const __m256i ar257 = _mm256_add_epi32(_mm256_slli_epi32(ar, 8), ar);
    k = _mm256_add_epi32(k, _mm256_srai_epi32(d, 31));
    k = _mm256_sub_epi32(k, _mm256_cmpgt_epi32(d, _mm256_sub_epi32(ar257, _mm256_set1_epi32(1))));
    return k;
}

// The source-over of 16 samples with their 16-bit source alphas a (General's over()).
NEMRO_BLEND_AVX2 __m256i over16(__m256i cb, __m256i ab, __m256i cs, __m256i a)
{
    const __m256i AB = times257(ab), CB = times257(cb), CS = times257(cs);
    const __m256i ar = _mm256_sub_epi16(_mm256_add_epi16(a, AB), mul16(a, AB));
    const __m256i t1 = mul16(mul16(AB, CB), _mm256_xor_si256(a, _mm256_set1_epi16(-1)));
    const __m256i t2 = mul16(CS, a);
    const __m256i t1lo = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(t1));
    const __m256i t1hi = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(t1, 1));
    const __m256i t2lo = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(t2));
    const __m256i t2hi = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(t2, 1));
    const __m256i arlo = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(ar));
    const __m256i arhi = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(ar, 1));
    const __m256i klo = overHalf(_mm256_add_epi32(t1lo, t2lo), arlo);
    const __m256i khi = overHalf(_mm256_add_epi32(t1hi, t2hi), arhi);
    const __m256i k = _mm256_permute4x64_epi64(_mm256_packus_epi32(klo, khi), 0xD8);
    // A transparent source or a union alpha of 0 keeps the backdrop colour; over a transparent
    // backdrop the source colour is taken as it is.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i keep = _mm256_or_si256(_mm256_cmpeq_epi16(a, zero), _mm256_cmpeq_epi16(ar, zero));
    return _mm256_blendv_epi8(_mm256_blendv_epi8(k, cs, _mm256_cmpeq_epi16(ab, zero)), cb, keep);
}

// conv<-2, -1>: floor((v + 127) / 257), 16-bit lanes: v + 127 saturated (every v above 65408
// gives 255 either way) times 65281 / 2^24.
NEMRO_BLEND_AVX2 __m256i to8(__m256i v)
{
    return _mm256_srli_epi16(
        _mm256_mulhi_epu16(_mm256_adds_epu16(v, _mm256_set1_epi16(127)), _mm256_set1_epi16(int16_t(65281))), 8);
}

// lerp<-1>: (cb 255 + t (cs - cb) + 127) / 255 = floor((cb (255 - t) + cs t + 127) / 255), the
// numerator below 65536; the floor of n / 255 as (n 32897) >> 23.
NEMRO_BLEND_AVX2 __m256i lerp16(__m256i cb, __m256i cs, __m256i t)
{
    const __m256i n = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(cb, _mm256_sub_epi16(_mm256_set1_epi16(255), t)), _mm256_mullo_epi16(cs, t)),
        _mm256_set1_epi16(127));
    return _mm256_srli_epi16(_mm256_mulhi_epu16(n, _mm256_set1_epi16(int16_t(32897))), 7);
}

// The terms of the source-over that depend on the alphas alone, for 16 samples: shared by the
// colour channels of a pixel.
struct OverTerms {
    __m256i a, ab, AB, ar, na, keep;
    __m256i abZero;  // a transparent backdrop: the source colour as it is
    __m256i ar257Lo, ar257Hi;  // 257 ar in 32-bit lanes
    __m256i c0Lo, c0Hi;        // -130 ar in 32-bit lanes
    __m256 rcpLo, rcpHi;       // 255 times the approximate reciprocal of ar
};

// mul16 where y is a multiple of 257: then the low half plus the high half of t never make 65535
// (t = x y + 32768 = 65536 th + tl with tl + th = 65535 would need x y = 65535 th + 32767, which
// is 128 modulo 257), so the carry of tl + th is the top bit of their rounded-up average.
NEMRO_BLEND_AVX2 __m256i mul16By257(__m256i x, __m256i y)
{
    const __m256i lo = _mm256_mullo_epi16(x, y), hi = _mm256_mulhi_epu16(x, y);
    const __m256i tl = _mm256_add_epi16(lo, _mm256_set1_epi16(int16_t(0x8000)));
    const __m256i th = _mm256_sub_epi16(hi, _mm256_srai_epi16(lo, 15));
    return _mm256_add_epi16(th, _mm256_srli_epi16(_mm256_avg_epu16(tl, th), 15));
}

// mul16(257 u, 257 v) of 8-bit u and v in 16-bit lanes: with p = u v it is round(257 p / 255) = p +
// floor((2 p + 127) / 255), and the second term is (p + 64 + floor(257 p / 65536)) / 128 for every
// product p of two bytes (checked for all of them).
NEMRO_BLEND_AVX2 __m256i mulBytes(__m256i u, __m256i v)
{
    const __m256i p = _mm256_mullo_epi16(u, v);
    const __m256i h = _mm256_mulhi_epu16(p, _mm256_set1_epi16(257));
    return _mm256_add_epi16(p, _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(p, _mm256_set1_epi16(64)), h), 7));
}

NEMRO_BLEND_AVX2 OverTerms overTerms(__m256i ab, __m256i a)
{
    OverTerms t;
    t.a = a;
    t.AB = times257(ab);
    t.ar = _mm256_sub_epi16(_mm256_add_epi16(a, t.AB), mul16By257(a, t.AB));
    t.na = _mm256_xor_si256(a, _mm256_set1_epi16(-1));
    const __m256i zero = _mm256_setzero_si256();
    t.keep = _mm256_or_si256(_mm256_cmpeq_epi16(a, zero), _mm256_cmpeq_epi16(t.ar, zero));
    t.abZero = _mm256_cmpeq_epi16(ab, zero);
    t.ab = ab;
    const __m256i arLo = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(t.ar));
    const __m256i arHi = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(t.ar, 1));
    t.ar257Lo = _mm256_add_epi32(_mm256_slli_epi32(arLo, 8), arLo);
    t.ar257Hi = _mm256_add_epi32(_mm256_slli_epi32(arHi, 8), arHi);
    t.c0Lo = _mm256_mullo_epi32(arLo, _mm256_set1_epi32(-130));
    t.c0Hi = _mm256_mullo_epi32(arHi, _mm256_set1_epi32(-130));
    const __m256 f255 = _mm256_set1_ps(255.0f);
    t.rcpLo = _mm256_mul_ps(_mm256_rcp_ps(_mm256_cvtepi32_ps(arLo)), f255);
    t.rcpHi = _mm256_mul_ps(_mm256_rcp_ps(_mm256_cvtepi32_ps(arHi)), f255);
    return t;
}

// The 8-bit result k = min(255, floor((65535 num + 127 ar) / (257 ar))) of overHalf for eight
// samples, found from below: the estimate x = 255 num / ar + 127 / 257 from the approximate
// reciprocal is off by less than 0.1 where x < 256 (relative error below 1.5 2^-12), so k' =
// trunc(x - 0.5) is k or k - 1 there (and at least 255 where x >= 256, which the packing
// saturates); k = k' + 1 exactly when d = 65535 num + 127 ar - 257 ar (k' + 1) = 65535 num -
// 130 ar - 257 ar k' is not negative. |d| is below 2^27, exact in 32-bit lanes although its
// terms may wrap.
NEMRO_BLEND_AVX2 __m256i overHalfFromBelow(__m256i num, __m256 rcp255, __m256i ar257, __m256i c0)
{
    const __m256 e = _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(num), rcp255), _mm256_set1_ps(127.0f / 257.0f - 0.5f));
    const __m256i k = _mm256_cvttps_epi32(e);
    const __m256i n = _mm256_sub_epi32(_mm256_slli_epi32(num, 16), num);
    const __m256i d = _mm256_sub_epi32(_mm256_add_epi32(n, c0), _mm256_mullo_epi32(ar257, k));
    return _mm256_sub_epi32(k, _mm256_cmpgt_epi32(d, _mm256_set1_epi32(-1)));
}

// over16 for one colour channel with the alpha terms given. The numerator num = t1 + t2 is at most
// ar + 2; summed with saturation it is 65535 >= ar where the sum passes 65535, and the result
// 255 either way.
NEMRO_BLEND_AVX2 __m256i overWith(const OverTerms& t, __m256i cb, __m256i cs)
{
    const __m256i t1 = mul16(mulBytes(t.ab, cb), t.na);
    const __m256i t2 = mul16By257(t.a, times257(cs));
    const __m256i num = _mm256_adds_epu16(t1, t2);
    const __m256i numLo = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(num));
    const __m256i numHi = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(num, 1));
    const __m256i kLo = overHalfFromBelow(numLo, t.rcpLo, t.ar257Lo, t.c0Lo);
    const __m256i kHi = overHalfFromBelow(numHi, t.rcpHi, t.ar257Hi, t.c0Hi);
    const __m256i k = _mm256_permute4x64_epi64(_mm256_packus_epi32(kLo, kHi), 0xD8);
    return _mm256_blendv_epi8(_mm256_blendv_epi8(k, cs, t.abZero), cb, t.keep);
}

}  // namespace

// The row's samples for one vector of 16 in 16-bit lanes: 8-bit ones widened, 16-bit ones as
// they are.
NEMRO_BLEND_AVX2 __m256i loadRow(const uint8_t* p) { return load16(p); }
NEMRO_BLEND_AVX2 __m256i loadRow(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

// A short row of 1 to 15 samples goes into one vector without a trip through memory (a padded
// copy on the stack would be read back by a wider load than its stores, which stalls): the first
// k samples in lanes 0 to k - 1 and the last k in lanes 8 to 8 + k - 1, k the largest of 8, 4, 2
// and 1 not above n (the two parts overlap where n is not 2k), as two loads straight into
// registers. The same split stores the results back, so only the row's own samples are written;
// overlapping samples get the same result twice.
inline int shortPart(int n) { return n >= 8 ? 8 : n >= 4 ? 4 : n >= 2 ? 2 : 1; }

NEMRO_BLEND_AVX2 __m256i loadShort(const uint8_t* p, int n, int k)
{
    return _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(loadPart(p, k), loadPart(p + (n - k), k)));
}

NEMRO_BLEND_AVX2 __m256i loadShort(const uint16_t* p, int n, int k)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(loadPart(p, 2 * k)), loadPart(p + (n - k), 2 * k), 1);
}

// The results of a short row (16-bit lanes of at most 255) to its n bytes, split as loadShort.
NEMRO_BLEND_AVX2 void storeShort(uint8_t* r, __m256i v, int n, int k)
{
    const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    storePart(r + (n - k), _mm_unpackhi_epi64(bytes, bytes), k);
    storePart(r, bytes, k);
}

// A row in vectors of 16: f(vectors...) gives the 16 results of the 16 samples of each input (in
// 16-bit lanes). From 16 samples on, the samples after the last whole vector are those of one
// more vector over the last 16, computed before anything is stored (so that in place it reads
// the row's own samples) and stored last (over results equal to its own); a shorter row goes
// through one vector of its samples split as loadShort does, and only its own samples are
// stored.
template <class F, class... P>
__attribute__((target("avx2"), always_inline)) inline int rowOf(uint8_t* r, int n, F&& f, const P*... in)
{
    if (n <= 0) return 0;
    if (n < 16) {
        const int k = shortPart(n);
        storeShort(r, f(loadShort(in, n, k)...), n, k);
        return n;
    }
    const bool ragged = n % 16 != 0;
    const __m256i last = ragged ? f(loadRow(in + (n - 16))...) : _mm256_setzero_si256();
    for (int i = 0; i + 16 <= n; i += 16) store16(r + i, f(loadRow(in + i)...));
    if (ragged) store16(r + n - 16, last);
    return n;
}

#define NEMRO_BLEND_LAMBDA __attribute__((target("avx2"), always_inline))

__attribute__((target("avx2"))) int overRow(uint8_t* r, const uint8_t* cb, const uint8_t* ab, const uint8_t* cs,
                                            const uint8_t* as, int n, uint16_t q16)
{
    const __m256i q = _mm256_set1_epi16(int16_t(q16));
    auto f = [&](__m256i b, __m256i ba, __m256i c, __m256i ca) NEMRO_BLEND_LAMBDA {
        return over16(b, ba, c, mul16(times257(ca), q));
    };
    return rowOf(r, n, f, cb, ab, cs, as);
}

__attribute__((target("avx2"))) int overRowAlpha16(uint8_t* r, const uint8_t* cb, const uint8_t* ab,
                                                   const uint8_t* cs, const uint16_t* as, int n, uint16_t q16)
{
    const __m256i q = _mm256_set1_epi16(int16_t(q16));
    auto f = [&](__m256i b, __m256i ba, __m256i c, __m256i ca) NEMRO_BLEND_LAMBDA {
        return over16(b, ba, c, mul16(ca, q));
    };
    return rowOf(r, n, f, cb, ab, cs, as);
}

__attribute__((target("avx2"))) int overRowUniform(uint8_t* r, const uint8_t* cb, const uint8_t* ab,
                                                   const uint8_t* cs, int n, uint16_t a16)
{
    const __m256i a = _mm256_set1_epi16(int16_t(a16));
    auto f = [&](__m256i b, __m256i ba, __m256i c) NEMRO_BLEND_LAMBDA { return over16(b, ba, c, a); };
    return rowOf(r, n, f, cb, ab, cs);
}

__attribute__((target("avx2"))) int lerpRow(uint8_t* r, const uint8_t* cb, const uint8_t* cs, const uint8_t* as,
                                            int n, uint8_t q8)
{
    const __m256i q = _mm256_set1_epi16(q8);
    auto f = [&](__m256i b, __m256i c, __m256i ca) NEMRO_BLEND_LAMBDA { return lerp16(b, c, mul8(ca, q)); };
    return rowOf(r, n, f, cb, cs, as);
}

__attribute__((target("avx2"))) int lerpRowAlpha16(uint8_t* r, const uint8_t* cb, const uint8_t* cs,
                                                   const uint16_t* as, int n)
{
    auto f = [&](__m256i b, __m256i c, __m256i ca) NEMRO_BLEND_LAMBDA { return lerp16(b, c, to8(ca)); };
    return rowOf(r, n, f, cb, cs, as);
}

__attribute__((target("avx2"))) int lerpRowUniform(uint8_t* r, const uint8_t* cb, const uint8_t* cs, int n,
                                                   uint8_t t8)
{
    const __m256i t = _mm256_set1_epi16(t8);
    auto f = [&](__m256i b, __m256i c) NEMRO_BLEND_LAMBDA { return lerp16(b, c, t); };
    return rowOf(r, n, f, cb, cs);
}

// Each vector reads all its samples before it stores any, so that r[c] may be cb[c] and unite ab.
template <int Channels, bool Alpha16>
__attribute__((target("avx2"), always_inline)) inline void overChannelsBody(const OverChannels& j, int n)
{
    const __m256i q = _mm256_set1_epi16(int16_t(j.q16));
    uint8_t* r[Channels];
    const uint8_t *cb[Channels], *cs[Channels];
    for (int c = 0; c < Channels; ++c) {
        r[c] = j.r[c];
        cb[c] = j.cb[c];
        cs[c] = j.cs[c];
    }
    const uint8_t* ab = j.ab;
    const uint8_t* as8 = j.as8;
    const uint16_t* as16 = j.as16;
    uint8_t* unite = j.unite;
    for (int i = 0; i + 16 <= n; i += 16) {
        __m256i a;
        if constexpr (Alpha16) a = mul16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(as16 + i)), q);
        else a = mul16By257(q, times257(load16(as8 + i)));
        const OverTerms t = overTerms(load16(ab + i), a);
        __m256i out[Channels];
#pragma GCC unroll 4
        for (int c = 0; c < Channels; ++c) out[c] = overWith(t, load16(cb[c] + i), load16(cs[c] + i));
#pragma GCC unroll 4
        for (int c = 0; c < Channels; ++c) store16(r[c] + i, out[c]);
        if (unite) store16(unite + i, to8(t.ar));
    }
}

template <int Channels, bool Alpha16>
__attribute__((target("avx2"))) void overChannelsOf(const OverChannels& j, int n)
{
    overChannelsBody<Channels, Alpha16>(j, n);
}

// The same instructions where the processor has the EVEX encodings: 32 vector registers instead
// of 16 keep the per-pixel terms of the alphas out of memory.
template <int Channels, bool Alpha16>
__attribute__((target("avx2,avx512f,avx512vl,avx512bw"))) void overChannelsWide(const OverChannels& j, int n)
{
    overChannelsBody<Channels, Alpha16>(j, n);
}

// The compact rows: the same bits as overChannelsBody in fewer instructions. Every product by
// the opacity-scaled source alpha a goes through its split a = 255 u + v (0 <= v < 255), so that
// mul16(257 x, a) = round(x a / 255) = x u + round(x v / 255) for an 8-bit x, with x v below
// 65026 and round(y / 255) = (257 (y + 128)) >> 16 there (checked for every y); the quotient
// takes one fused estimate from above and a sign test. 32 pixels a step: the samples widened in
// their 128-bit lanes, so that the packing back keeps their order with no permutation.
namespace Compact {

#define NEMRO_BLEND_FMA __attribute__((target("avx2,fma"), always_inline)) static inline

// round(y / 255) for y <= 65025 in 16-bit lanes.
NEMRO_BLEND_FMA __m256i round255(__m256i y)
{
    return _mm256_mulhi_epu16(_mm256_add_epi16(y, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// The terms of 16 pixels that the colour channels share (16-bit lanes; the 32-bit ones in the
// order of unpacklo / unpackhi). Narrow: the quotient in 16-bit lanes (ar, shift, recip); else
// the single-precision one (the 32-bit terms).
struct Terms {
    __m256i ab, u, v, na;       // a = 255 u + v, na = 65535 - a
    __m256 rcpLo, rcpHi;        // 255 times the approximate reciprocal of ar
    __m256i ar257Lo, ar257Hi;   // 257 ar
    __m256i c127Lo, c127Hi;     // 127 ar
    __m256i ar, shift, recip;   // ar; 2^s with 2^15 <= ar 2^s < 2^16; round(255 2^23 / (ar 2^s))
};

// The shift and the reciprocal of the narrow quotient for eight values of ar in 32-bit lanes:
// 2^s from the exponent of ar in single precision (2^(15 - e) for 2^e <= ar < 2^(e + 1)), then
// the correctly rounded quotient 255 2^23 / (ar 2^s) (all of it exact in single precision but
// the quotient) rounded to the nearest integer, below 65281.
NEMRO_BLEND_FMA void narrowHalf(__m256i ar, __m256i& shift, __m256i& recip)
{
    const __m256 arf = _mm256_cvtepi32_ps(ar);
    const __m256i exponent = _mm256_and_si256(_mm256_castps_si256(arf), _mm256_set1_epi32(0x7F800000));
    const __m256 scale = _mm256_castsi256_ps(_mm256_sub_epi32(_mm256_set1_epi32(int32_t(269u << 23)), exponent));
    shift = _mm256_cvttps_epi32(scale);
    recip = _mm256_cvtps_epi32(_mm256_div_ps(_mm256_set1_ps(255.0f * 8388608.0f), _mm256_mul_ps(arf, scale)));
}

// The terms of 16 pixels; returns the union alpha ar.
template <bool Narrow>
NEMRO_BLEND_FMA __m256i terms(Terms& t, __m256i ab, __m256i a)
{
    const __m256i zero = _mm256_setzero_si256();
    // u = floor(a / 255) = (a 32897) >> 23 for every 16-bit a.
    t.u = _mm256_srli_epi16(_mm256_mulhi_epu16(a, _mm256_set1_epi16(int16_t(0x8081))), 7);
    t.v = _mm256_sub_epi16(a, _mm256_mullo_epi16(t.u, _mm256_set1_epi16(255)));
    t.ab = ab;
    // ar = a + 257 ab - mul16(a, 257 ab).
    const __m256i aAB = _mm256_add_epi16(_mm256_mullo_epi16(ab, t.u), round255(_mm256_mullo_epi16(ab, t.v)));
    const __m256i ar = _mm256_sub_epi16(_mm256_add_epi16(a, times257(ab)), aAB);
    t.na = _mm256_xor_si256(a, _mm256_set1_epi16(-1));
    if constexpr (Narrow) {
        t.ar = ar;  // the shift and the reciprocal: reciprocal()
    } else {
        const __m256i arLo = _mm256_unpacklo_epi16(ar, zero), arHi = _mm256_unpackhi_epi16(ar, zero);
        t.ar257Lo = _mm256_add_epi32(_mm256_slli_epi32(arLo, 8), arLo);
        t.ar257Hi = _mm256_add_epi32(_mm256_slli_epi32(arHi, 8), arHi);
        t.c127Lo = _mm256_sub_epi32(_mm256_slli_epi32(arLo, 7), arLo);
        t.c127Hi = _mm256_sub_epi32(_mm256_slli_epi32(arHi, 7), arHi);
        const __m256 f255 = _mm256_set1_ps(255.0f);
        t.rcpLo = _mm256_mul_ps(_mm256_rcp_ps(_mm256_cvtepi32_ps(arLo)), f255);
        t.rcpHi = _mm256_mul_ps(_mm256_rcp_ps(_mm256_cvtepi32_ps(arHi)), f255);
    }
    return ar;
}

// The shift and the reciprocal of the narrow terms from their union alpha.
NEMRO_BLEND_FMA void reciprocal(Terms& t)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i shiftLo, shiftHi, recipLo, recipHi;
    narrowHalf(_mm256_unpacklo_epi16(t.ar, zero), shiftLo, recipLo);
    narrowHalf(_mm256_unpackhi_epi16(t.ar, zero), shiftHi, recipHi);
    t.shift = _mm256_packus_epi32(shiftLo, shiftHi);
    t.recip = _mm256_packus_epi32(recipLo, recipHi);
}

// k = floor((65535 num + 127 ar) / (257 ar)) for eight samples, num <= ar + 2 (as overHalf).
// The fused estimate x = 255 num / ar + 127 / 257 is within 0.3 of its value (the approximate
// reciprocal's relative error below 1.5 2^-12, x below 767), so m = trunc(x + 0.5) is k or
// k + 1, and k = m - 1 exactly when d = 65535 num + 127 ar - 257 ar m is negative: k = m +
// (d >> 31). |d| is below 2^27, exact in 32-bit lanes although its terms may wrap.
NEMRO_BLEND_FMA __m256i quotient(__m256i num, __m256 rcp255, __m256i ar257, __m256i c127)
{
    const __m256 e = _mm256_fmadd_ps(_mm256_cvtepi32_ps(num), rcp255, _mm256_set1_ps(127.0f / 257.0f + 0.5f));
    const __m256i m = _mm256_cvttps_epi32(e);
    const __m256i n = _mm256_add_epi32(_mm256_sub_epi32(_mm256_slli_epi32(num, 16), num), c127);
    const __m256i d = _mm256_sub_epi32(n, _mm256_mullo_epi32(ar257, m));
    return _mm256_add_epi32(m, _mm256_srai_epi32(d, 31));
}

// The same k for 16 samples in 16-bit lanes, at least 255 where it is above (the packing
// saturates). Where num >= ar, k >= 255, so num' = min(num, ar) gives the same result. With
// y = 255 num' / ar = 255 N / A (N = num' 2^s, A = ar 2^s in [2^15, 2^16)) the estimate
// Y = (N recip) >> 16 lies in (128 y - 1.51, 128 y + 0.51] (recip within 0.51 of 255 2^23 / A,
// N below 2^16), so j = Y >> 7 is k - 1 or k (k = floor(y + 127 / 257)). Then k = j + [x >= j + 1]
// with the exact test x >= j + 1 <=> 65535 num' >= ar g, g = 257 j + 130 (saturated at 65535
// where j = 255, which leaves 255 either way). With P = ar g = 65536 Ph + Pl = 65535 Ph + s
// (0 < s = Ph + Pl < 131070) and delta = num' - Ph, 65535 num' < P exactly when delta <= 0, or
// delta = 1 and s >= 65536 (the 16-bit sum Ph + Pl carries): k = j + [delta > carry]. |delta| is
// below 260 (|65535 num' - P| < 257 ar), exact in 16-bit lanes.
//
// Direct: 65535 num' - P = 65536 delta - (num' + Pl), and num' + Pl lies in [0, 131070], so the
// test holds exactly where delta >= 2, or delta = 1 and num' + Pl <= 65536 (delta = 0 would need
// num' = Pl = Ph = 0, P = 0, which ar >= 1 and g >= 130 rule out): k = j + [delta > c] with c =
// [num' + Pl >= 65537] = [avg(num', Pl) >= 32769], the top bit of avg - 1 (where avg = 0 it is
// set, but then delta = -Ph <= 0 and the test fails either way).
template <bool Direct>
NEMRO_BLEND_FMA __m256i narrowQuotient(const Terms& t, __m256i num)
{
    const __m256i n = _mm256_min_epu16(num, t.ar);
    const __m256i j = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(n, t.shift), t.recip), 7);
    const __m256i g = _mm256_adds_epu16(_mm256_mullo_epi16(j, _mm256_set1_epi16(257)), _mm256_set1_epi16(130));
    const __m256i ph = _mm256_mulhi_epu16(t.ar, g), pl = _mm256_mullo_epi16(t.ar, g);
    if constexpr (Direct) {
        const __m256i c = _mm256_srli_epi16(_mm256_sub_epi16(_mm256_avg_epu16(n, pl), _mm256_set1_epi16(1)), 15);
        return _mm256_sub_epi16(j, _mm256_cmpgt_epi16(_mm256_sub_epi16(n, ph), c));
    }
    const __m256i s = _mm256_add_epi16(ph, pl);
    // -1 where the sum does not carry (s >= pl), 0 where it does: carry = 1 + noCarry.
    const __m256i noCarry = _mm256_cmpeq_epi16(_mm256_max_epu16(s, pl), s);
    const __m256i delta = _mm256_sub_epi16(n, ph);
    // delta > carry <=> delta - noCarry > 1.
    const __m256i up = _mm256_cmpgt_epi16(_mm256_sub_epi16(delta, noCarry), _mm256_set1_epi16(1));
    return _mm256_sub_epi16(j, up);
}

// mul16 in the compact rows: the seven-instruction form (Direct) or the nine-instruction one.
template <bool Direct>
NEMRO_BLEND_FMA __m256i product(__m256i x, __m256i y)
{
    if constexpr (Direct) return mul16Direct(x, y);
    return mul16(x, y);
}

// The numerator num = t1 + t2 of one colour channel of 16 pixels (8-bit samples cb and cs in
// 16-bit lanes). It is at most ar + 2 (each rounded product is off by at most a half); summed with
// saturation it is 65535 >= ar where the sum passes 65535, and the result 255 either way.
template <bool Direct>
NEMRO_BLEND_FMA __m256i numerator(const Terms& t, __m256i cb, __m256i cs)
{
    const __m256i t1 = product<Direct>(mulBytes(t.ab, cb), t.na);
    const __m256i t2 = _mm256_add_epi16(_mm256_mullo_epi16(cs, t.u), round255(_mm256_mullo_epi16(cs, t.v)));
    return _mm256_adds_epu16(t1, t2);
}

// One colour channel of 16 pixels without the pixels that keep their backdrop colour (8-bit
// samples cb and cs in 16-bit lanes, the result in 16-bit lanes).
template <bool Narrow, bool Direct>
NEMRO_BLEND_FMA __m256i over(const Terms& t, __m256i cb, __m256i cs)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i num = numerator<Direct>(t, cb, cs);
    if constexpr (Narrow) return narrowQuotient<Direct>(t, num);
    const __m256i kLo = quotient(_mm256_unpacklo_epi16(num, zero), t.rcpLo, t.ar257Lo, t.c127Lo);
    const __m256i kHi = quotient(_mm256_unpackhi_epi16(num, zero), t.rcpHi, t.ar257Hi, t.c127Hi);
    return _mm256_packus_epi32(kLo, kHi);
}

NEMRO_BLEND_FMA __m256i load32(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

// The pixels a run of the rows takes at a time: their terms (736 bytes for 32) stay in the
// first-level cache while every channel passes over them.
constexpr int kRun = 256;

// The terms of 32 pixels: pixels 0-7 and 16-23 in the low half, 8-15 and 24-31 in the high one
// (the order of unpacklo / unpackhi on bytes, which packus undoes); keep marks the bytes whose
// result is their backdrop colour: a transparent source (a = 0; the union alpha ar >= a is 0
// only there too); take those whose result is the source colour: a transparent backdrop.
struct Step {
    Terms lo, hi;
    __m256i keep, take;
};

// A run in two steps: the terms of every pixel (and the union) first, then each colour channel
// alone over them. Each step's iterations are short and independent, so that the processor
// overlaps many of them, where one step over everything waits on its long chains.
template <int Channels, bool Alpha16, bool Narrow, bool Direct>
__attribute__((target("avx2,fma"))) void rows(const OverChannels& j, int n)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i q = _mm256_set1_epi16(int16_t(j.q16));
    // mul16(257 sa, q16) = round(sa q16 / 255) = sa U + round(sa V / 255) with q16 = 255 U + V.
    const __m256i qU = _mm256_set1_epi16(int16_t(j.q16 / 255)), qV = _mm256_set1_epi16(int16_t(j.q16 % 255));
    Step run[kRun / 32];
    __m256i num[kRun / 32][2];
    const int whole = n / 32 * 32;
    for (int base = 0; base < whole; base += kRun) {
        const int len = std::min(kRun, whole - base);
        for (int i = 0; i < len; i += 32) {
            const __m256i abv = load32(j.ab + base + i);
            __m256i aLo, aHi;
            if constexpr (Alpha16) {
                const uint16_t* as = j.as16 + base + i;
                const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(as));
                const __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(as + 16));
                aLo = product<Direct>(_mm256_permute2x128_si256(s0, s1, 0x20), q);
                aHi = product<Direct>(_mm256_permute2x128_si256(s0, s1, 0x31), q);
            } else {
                const __m256i sv = load32(j.as8 + base + i);
                const __m256i sLo = _mm256_unpacklo_epi8(sv, zero), sHi = _mm256_unpackhi_epi8(sv, zero);
                aLo = _mm256_add_epi16(_mm256_mullo_epi16(sLo, qU), round255(_mm256_mullo_epi16(sLo, qV)));
                aHi = _mm256_add_epi16(_mm256_mullo_epi16(sHi, qU), round255(_mm256_mullo_epi16(sHi, qV)));
            }
            Step& step = run[i / 32];
            const __m256i arLo = terms<Narrow>(step.lo, _mm256_unpacklo_epi8(abv, zero), aLo);
            const __m256i arHi = terms<Narrow>(step.hi, _mm256_unpackhi_epi8(abv, zero), aHi);
            step.keep = _mm256_packs_epi16(_mm256_cmpeq_epi16(aLo, zero), _mm256_cmpeq_epi16(aHi, zero));
            step.take = _mm256_cmpeq_epi8(abv, zero);
            if (j.unite)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(j.unite + base + i),
                                    _mm256_packus_epi16(to8(arLo), to8(arHi)));
        }
        if constexpr (Narrow)
            for (int i = 0; i < len; i += 32) {
                reciprocal(run[i / 32].lo);
                reciprocal(run[i / 32].hi);
            }
#pragma GCC unroll 4
        for (int c = 0; c < Channels; ++c) {
            const uint8_t* cb = j.cb[c] + base;
            const uint8_t* cs = j.cs[c] + base;
            uint8_t* r = j.r[c] + base;
            if constexpr (Narrow) {
                // The numerators first, then the quotients: two short chains a step instead
                // of one long one, so that more steps are under way at once.
#pragma GCC unroll 2
                for (int i = 0; i < len; i += 32) {
                    const Step& step = run[i / 32];
                    const __m256i b = load32(cb + i), s = load32(cs + i);
                    num[i / 32][0] =
                        numerator<Direct>(step.lo, _mm256_unpacklo_epi8(b, zero), _mm256_unpacklo_epi8(s, zero));
                    num[i / 32][1] =
                        numerator<Direct>(step.hi, _mm256_unpackhi_epi8(b, zero), _mm256_unpackhi_epi8(s, zero));
                }
#pragma GCC unroll 2
                for (int i = 0; i < len; i += 32) {
                    const Step& step = run[i / 32];
                    const __m256i lo = narrowQuotient<Direct>(step.lo, num[i / 32][0]);
                    const __m256i hi = narrowQuotient<Direct>(step.hi, num[i / 32][1]);
                    const __m256i k = _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), load32(cs + i), step.take);
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(r + i),
                                        _mm256_blendv_epi8(k, load32(cb + i), step.keep));
                }
                continue;
            }
            for (int i = 0; i < len; i += 32) {
                const Step& step = run[i / 32];
                const __m256i b = load32(cb + i), s = load32(cs + i);
                const __m256i lo =
                    over<Narrow, Direct>(step.lo, _mm256_unpacklo_epi8(b, zero), _mm256_unpacklo_epi8(s, zero));
                const __m256i hi =
                    over<Narrow, Direct>(step.hi, _mm256_unpackhi_epi8(b, zero), _mm256_unpackhi_epi8(s, zero));
                const __m256i k = _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), s, step.take);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(r + i), _mm256_blendv_epi8(k, b, step.keep));
            }
        }
    }
// A last 16 (n a multiple of 16): the rows before.
    if (whole < n) {
        OverChannels rest = j;
        for (int c = 0; c < Channels; ++c) {
            rest.r[c] += whole;
            rest.cb[c] += whole;
            rest.cs[c] += whole;
        }
        rest.ab += whole;
        if (rest.as8) rest.as8 += whole;
        if (rest.as16) rest.as16 += whole;
        if (rest.unite) rest.unite += whole;
        overChannelsBody<Channels, Alpha16>(rest, n - whole);
    }
}

template <bool Direct>
__attribute__((target("avx2,fma"))) void quotients(uint8_t* k, const uint16_t* num, const uint16_t* ar, int n)
{
    for (int i = 0; i + 16 <= n; i += 16) {
        Terms t;
        t.ar = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ar + i));
        reciprocal(t);
        const __m256i q = narrowQuotient<Direct>(t, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(num + i)));
        store16(k + i, q);
    }
}

__attribute__((target("avx2,fma"))) void products(uint16_t* r, const uint16_t* x, const uint16_t* y, int n, bool direct)
{
    for (int i = 0; i + 16 <= n; i += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(r + i), direct ? product<true>(a, b) : product<false>(a, b));
    }
}

#undef NEMRO_BLEND_FMA

}  // namespace Compact

void narrowQuotients(uint8_t* k, const uint16_t* num, const uint16_t* ar, int n, bool direct)
{
    if (direct) Compact::quotients<true>(k, num, ar, n);
    else Compact::quotients<false>(k, num, ar, n);
}

void products16(uint16_t* r, const uint16_t* x, const uint16_t* y, int n, bool direct)
{
    Compact::products(r, x, y, n, direct);
}

// lerpRow over every colour channel of the job, the interpolation weight t = mul8(sa, q16 / 257)
// once for all of them; 32 pixels a step, widened in their 128-bit lanes.
template <int Channels>
__attribute__((target("avx2"))) void lerpChannelsOf(const OverChannels& j, int n)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i q = _mm256_set1_epi16(int16_t(j.q16 / 257));
    const int whole = n / 32 * 32;
    for (int i = 0; i < whole; i += 32) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(j.as8 + i));
        const __m256i tLo = mul8(_mm256_unpacklo_epi8(sv, zero), q), tHi = mul8(_mm256_unpackhi_epi8(sv, zero), q);
        __m256i out[Channels];
#pragma GCC unroll 4
        for (int c = 0; c < Channels; ++c) {
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(j.cb[c] + i));
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(j.cs[c] + i));
            out[c] = _mm256_packus_epi16(lerp16(_mm256_unpacklo_epi8(b, zero), _mm256_unpacklo_epi8(s, zero), tLo),
                                         lerp16(_mm256_unpackhi_epi8(b, zero), _mm256_unpackhi_epi8(s, zero), tHi));
        }
#pragma GCC unroll 4
        for (int c = 0; c < Channels; ++c) _mm256_storeu_si256(reinterpret_cast<__m256i*>(j.r[c] + i), out[c]);
    }
    for (int c = 0; c < Channels; ++c)
        lerpRow(j.r[c] + whole, j.cb[c] + whole, j.cs[c] + whole, j.as8 + whole, n - whole, uint8_t(j.q16 / 257));
}

void lerpChannels(const OverChannels& j, int n)
{
    using Row = void (*)(const OverChannels&, int);
    static constexpr Row kinds[4] = {&lerpChannelsOf<1>, &lerpChannelsOf<2>, &lerpChannelsOf<3>, &lerpChannelsOf<4>};
    if (j.channels < 1 || j.channels > 4 || !j.as8) return;
    kinds[j.channels - 1](j, n);
}

bool normalRowsFMA()
{
    static const bool have = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return have;
}

bool normalRowsEVEX()
{
    static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                             __builtin_cpu_supports("avx512bw");
    return have;
}

void overChannels(const OverChannels& j, int n)
{
    using Row = void (*)(const OverChannels&, int);
    static constexpr Row kinds[2][2][4] = {
        {{&overChannelsOf<1, false>, &overChannelsOf<2, false>, &overChannelsOf<3, false>, &overChannelsOf<4, false>},
         {&overChannelsOf<1, true>, &overChannelsOf<2, true>, &overChannelsOf<3, true>, &overChannelsOf<4, true>}},
        {{&overChannelsWide<1, false>, &overChannelsWide<2, false>, &overChannelsWide<3, false>,
          &overChannelsWide<4, false>},
         {&overChannelsWide<1, true>, &overChannelsWide<2, true>, &overChannelsWide<3, true>,
          &overChannelsWide<4, true>}}};
    // [narrow][direct][alpha16][channels - 1]
#define NEMRO_COMPACT_ROWS(N, D, A) \
    {&Compact::rows<1, A, N, D>, &Compact::rows<2, A, N, D>, &Compact::rows<3, A, N, D>, &Compact::rows<4, A, N, D>}
    static constexpr Row compact[2][2][2][4] = {
        {{NEMRO_COMPACT_ROWS(false, false, false), NEMRO_COMPACT_ROWS(false, false, true)},
         {NEMRO_COMPACT_ROWS(false, true, false), NEMRO_COMPACT_ROWS(false, true, true)}},
        {{NEMRO_COMPACT_ROWS(true, false, false), NEMRO_COMPACT_ROWS(true, false, true)},
         {NEMRO_COMPACT_ROWS(true, true, false), NEMRO_COMPACT_ROWS(true, true, true)}}};
#undef NEMRO_COMPACT_ROWS
    if (j.channels < 1 || j.channels > 4 || (!j.as8) == (!j.as16)) return;
    const bool wide = j.wide && normalRowsEVEX();
    if (!wide && j.compact && normalRowsFMA())
        compact[j.narrow ? 1 : 0][j.direct ? 1 : 0][j.as16 ? 1 : 0][j.channels - 1](j, n);
    else kinds[wide ? 1 : 0][j.as16 ? 1 : 0][j.channels - 1](j, n);
}

#undef NEMRO_BLEND_LAMBDA

}  // namespace NormalBlendRows

}  // namespace Nemro::DataStorage
