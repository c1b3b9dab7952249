// The AVX2 rows of the float Normal blend: eight samples a vector, each operation the plain
// loop's own (BlendFrame.h: products and quotients followed by + 0, the interpolation
// (s - b) t + b) in the same order, so that every rounding is the same and a NaN one operand
// brings is passed on as the plain loop passes it on; the branches of over() are selections made
// after the arithmetic, in the reverse order of the tests. (Where one step meets two NaNs of
// different payloads the one it passes on is the first operand's, and which operand of a product
// or sum comes first is the compiler's choice, in the plain loop too.) Rows shorter than a vector
// are loaded in registers.
#include "datastorage/blend/NormalBlendRowsFloat.h"
#include "datastorage/blend/NormalBlendLanes.h"

#include <immintrin.h>

#include "datastorage/engine/SampleArithmetic.h"

namespace Nemro::DataStorage::NormalBlendRowsFloat {

namespace NormalBlendRowsFloatLocal {

#define NEMRO_BLENDF_AVX2 __attribute__((target("avx2"), always_inline)) static inline
#define NEMRO_BLENDF_LAMBDA __attribute__((target("avx2"), always_inline))

using NormalBlendLanes::loadPart;
using NormalBlendLanes::storePart;

// Eight samples from p as floats: float samples as they are, the integers of a source alpha as
// conv<A, float> converts them, times the float nearest to 1/65535 or 1/255 (the integer itself
// is exact in single precision).
NEMRO_BLENDF_AVX2 __m256 widen(__m128i v16) { return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(v16)); }
NEMRO_BLENDF_AVX2 __m256 widen8(__m128i v8) { return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(v8)); }
NEMRO_BLENDF_AVX2 __m256 loadFull(const float* p) { return _mm256_loadu_ps(p); }
NEMRO_BLENDF_AVX2 __m256 loadFull(const uint16_t* p)
{
    return _mm256_mul_ps(widen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))), _mm256_set1_ps(Samples::kInv65535));
}
NEMRO_BLENDF_AVX2 __m256 loadFull(const uint8_t* p)
{
    return _mm256_mul_ps(widen8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))), _mm256_set1_ps(Samples::kInv255));
}

// A short row of 1 to 7 samples in registers, without a trip through memory (a padded copy on
// the stack would be read back by a wider load than its stores, which stalls): its first m
// samples in lanes 0 to 3 and its last m in lanes 4 to 7, m the largest of 4, 2 and 1 not above
// n (the two parts overlap where n is not 2m), the other lanes zero. The results go back the
// same way: overlapping samples get the same result twice.
inline int partSamples(int n) { return n >= 4 ? 4 : n >= 2 ? 2 : 1; }

NEMRO_BLENDF_AVX2 __m256 loadShort(const float* p, int n, int m)
{
    const __m128 lo = _mm_castsi128_ps(loadPart(p, 4 * m));
    const __m128 hi = _mm_castsi128_ps(loadPart(p + (n - m), 4 * m));
    return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}
NEMRO_BLENDF_AVX2 __m256 loadShort(const uint16_t* p, int n, int m)
{
    const __m128i v = _mm_unpacklo_epi64(loadPart(p, 2 * m), loadPart(p + (n - m), 2 * m));
    return _mm256_mul_ps(widen(v), _mm256_set1_ps(Samples::kInv65535));
}
NEMRO_BLENDF_AVX2 __m256 loadShort(const uint8_t* p, int n, int m)
{
    const __m128i v = _mm_unpacklo_epi32(loadPart(p, m), loadPart(p + (n - m), m));
    return _mm256_mul_ps(widen8(v), _mm256_set1_ps(Samples::kInv255));
}

// fmulz: x y + 0 (no negative zero).
NEMRO_BLENDF_AVX2 __m256 mulz(__m256 x, __m256 y) { return _mm256_add_ps(_mm256_mul_ps(x, y), _mm256_setzero_ps()); }

// lerp<float>(b, s, t) = fmulz(s - b, t) + b.
NEMRO_BLENDF_AVX2 __m256 lerp8(__m256 b, __m256 s, __m256 t) { return _mm256_add_ps(mulz(_mm256_sub_ps(s, b), t), b); }

// over() of NormalBlend.cpp for float: a = 0 keeps cb; else ab = 0 takes cs; else the union alpha
// ar = (ab + a) - fmulz(ab, a) of 0 keeps cb; else fdivz(fmulz(fmulz(cb, ab), 1 - a) +
// fmulz(a, cs), ar). A zero is +0 or -0; a NaN is no zero.
NEMRO_BLENDF_AVX2 __m256 over8(__m256 cb, __m256 ab, __m256 cs, __m256 a, __m256 oneMinusA)
{
    const __m256 zero = _mm256_setzero_ps();
    const __m256 ar = _mm256_sub_ps(_mm256_add_ps(ab, a), mulz(ab, a));
    const __m256 num = _mm256_add_ps(mulz(mulz(cb, ab), oneMinusA), mulz(a, cs));
    __m256 r = _mm256_add_ps(_mm256_div_ps(num, ar), zero);
    r = _mm256_blendv_ps(r, cb, _mm256_cmp_ps(ar, zero, _CMP_EQ_OQ));
    r = _mm256_blendv_ps(r, cs, _mm256_cmp_ps(ab, zero, _CMP_EQ_OQ));
    return _mm256_blendv_ps(r, cb, _mm256_cmp_ps(a, zero, _CMP_EQ_OQ));
}

// A row in vectors of 8: f(vectors...) gives the 8 results of the 8 samples of each input (as
// floats). From 8 samples on, the samples after the last whole vector are those of one more
// vector over the last 8, computed before anything is stored (so that in place it reads the
// row's own samples) and stored last (over results equal to its own); a shorter row goes through
// one vector of its samples split as loadShort does, and only its own samples are stored.
template <class F, class... P>
__attribute__((target("avx2"), always_inline)) inline int rowOf(float* r, int n, F&& f, const P*... in)
{
    if (n <= 0) return 0;
    if (n < 8) {
        const int m = partSamples(n);
        const __m256 v = f(loadShort(in, n, m)...);
        storePart(r + (n - m), _mm_castps_si128(_mm256_extractf128_ps(v, 1)), 4 * m);
        storePart(r, _mm_castps_si128(_mm256_castps256_ps128(v)), 4 * m);
        return n;
    }
    const bool ragged = n % 8 != 0;
    const __m256 last = ragged ? f(loadFull(in + (n - 8))...) : _mm256_setzero_ps();
    for (int i = 0; i + 8 <= n; i += 8) _mm256_storeu_ps(r + i, f(loadFull(in + i)...));
    if (ragged) _mm256_storeu_ps(r + (n - 8), last);
    return n;
}

template <class A>
__attribute__((target("avx2"))) int overRowOf(float* r, const float* cb, const float* ab, const float* cs,
                                              const A* as, int n, float q, bool scaled)
{
    const __m256 one = _mm256_set1_ps(1.0f);
    if (!scaled) {
        auto f = [&](__m256 b, __m256 ba, __m256 c, __m256 a) NEMRO_BLENDF_LAMBDA {
            return over8(b, ba, c, a, _mm256_sub_ps(one, a));
        };
        return rowOf(r, n, f, cb, ab, cs, as);
    }
    const __m256 qv = _mm256_set1_ps(q);
    auto f = [&](__m256 b, __m256 ba, __m256 c, __m256 ca) NEMRO_BLENDF_LAMBDA {
        const __m256 a = mulz(ca, qv);
        return over8(b, ba, c, a, _mm256_sub_ps(one, a));
    };
    return rowOf(r, n, f, cb, ab, cs, as);
}

template <class A>
__attribute__((target("avx2"))) int lerpRowOf(float* r, const float* cb, const float* cs, const A* as, int n,
                                              float q, bool scaled)
{
    if (!scaled) {
        auto f = [&](__m256 b, __m256 c, __m256 t) NEMRO_BLENDF_LAMBDA { return lerp8(b, c, t); };
        return rowOf(r, n, f, cb, cs, as);
    }
    const __m256 qv = _mm256_set1_ps(q);
    auto f = [&](__m256 b, __m256 c, __m256 ca) NEMRO_BLENDF_LAMBDA { return lerp8(b, c, mulz(ca, qv)); };
    return rowOf(r, n, f, cb, cs, as);
}

}  // namespace NormalBlendRowsFloatLocal

using namespace NormalBlendRowsFloatLocal;

int overRow(float* r, const float* cb, const float* ab, const float* cs, const float* as, int n, float q, bool scaled)
{
    return overRowOf(r, cb, ab, cs, as, n, q, scaled);
}

int overRow(float* r, const float* cb, const float* ab, const float* cs, const uint16_t* as, int n, float q,
            bool scaled)
{
    return overRowOf(r, cb, ab, cs, as, n, q, scaled);
}

int overRow(float* r, const float* cb, const float* ab, const float* cs, const uint8_t* as, int n, float q,
            bool scaled)
{
    return overRowOf(r, cb, ab, cs, as, n, q, scaled);
}

__attribute__((target("avx2"))) int overRowUniform(float* r, const float* cb, const float* ab, const float* cs, int n,
                                                   float a1)
{
    const __m256 a = _mm256_set1_ps(a1);
    const __m256 oneMinusA = _mm256_set1_ps(1.0f - a1);
    auto f = [&](__m256 b, __m256 ba, __m256 c) NEMRO_BLENDF_LAMBDA { return over8(b, ba, c, a, oneMinusA); };
    return rowOf(r, n, f, cb, ab, cs);
}

int lerpRow(float* r, const float* cb, const float* cs, const float* as, int n, float q, bool scaled)
{
    return lerpRowOf(r, cb, cs, as, n, q, scaled);
}

int lerpRow(float* r, const float* cb, const float* cs, const uint16_t* as, int n, float q, bool scaled)
{
    return lerpRowOf(r, cb, cs, as, n, q, scaled);
}

int lerpRow(float* r, const float* cb, const float* cs, const uint8_t* as, int n, float q, bool scaled)
{
    return lerpRowOf(r, cb, cs, as, n, q, scaled);
}

__attribute__((target("avx2"))) int lerpRowUniform(float* r, const float* cb, const float* cs, int n, float t1)
{
    const __m256 t = _mm256_set1_ps(t1);
    auto f = [&](__m256 b, __m256 c) NEMRO_BLENDF_LAMBDA { return lerp8(b, c, t); };
    return rowOf(r, n, f, cb, cs);
}

#undef NEMRO_BLENDF_LAMBDA
#undef NEMRO_BLENDF_AVX2

}  // namespace Nemro::DataStorage::NormalBlendRowsFloat
