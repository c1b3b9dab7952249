#include "datastorage/pyramid/BicubicRows.h"

#include "datastorage/foundation/CpuFeatures.h"
#include "datastorage/pyramid/PathOptions.h"

#include <limits>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define NEMRO_BICUBIC_X86 1
#endif

namespace Nemro::DataStorage::BicubicRows {

namespace {

void sumRowPlain(const float* const rows[4], const float wy[4], const Columns& c, float* sums)
{
    const int n = int(c.start.size());
    const int32_t* s = c.start.data();
    for (int k = 0; k < n; ++k) {
        float sum = 0.0f;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) sum += (rows[j][s[k] + i] * c.weight[i][size_t(k)]) * wy[j];
        sums[k] = sum;
    }
}

#if NEMRO_BICUBIC_X86
void sumRowSSE(const float* const rows[4], const float wy[4], const Columns& c, float* sums)
{
    const int n = int(c.start.size());
    const int32_t* s = c.start.data();
    for (int k = 0; k < n; k += 4) {
        __m128 wx[4];
        for (int i = 0; i < 4; ++i) wx[i] = _mm_loadu_ps(c.weight[i].data() + k);
        __m128 sum = _mm_setzero_ps();
        for (int j = 0; j < 4; ++j) {
            const float* r = rows[j];
            // Lane l's four taps, then transposed to tap i's four lanes.
            __m128 t0 = _mm_loadu_ps(r + s[k]), t1 = _mm_loadu_ps(r + s[k + 1]), t2 = _mm_loadu_ps(r + s[k + 2]),
                   t3 = _mm_loadu_ps(r + s[k + 3]);
            _MM_TRANSPOSE4_PS(t0, t1, t2, t3);
            const __m128 y = _mm_set1_ps(wy[j]);
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(t0, wx[0]), y));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(t1, wx[1]), y));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(t2, wx[2]), y));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(t3, wx[3]), y));
        }
        _mm_storeu_ps(sums + k, sum);
    }
}

// The four taps of eight pixels starting at row + s[0] .. row + s[7], as tap i's eight lanes in
// ti: pixels l and l + 4 share a register, one per half, and each half is transposed. Only AVX
// operations, so it inlines into the AVX and the AVX2 kernels alike.
__attribute__((target("avx"), always_inline)) inline void loadTapsEight(const float* row, const int32_t* s, __m256& t0,
                                                                        __m256& t1, __m256& t2, __m256& t3)
{
    const __m256 a0 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(row + s[0])), _mm_loadu_ps(row + s[4]), 1);
    const __m256 a1 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(row + s[1])), _mm_loadu_ps(row + s[5]), 1);
    const __m256 a2 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(row + s[2])), _mm_loadu_ps(row + s[6]), 1);
    const __m256 a3 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(row + s[3])), _mm_loadu_ps(row + s[7]), 1);
    const __m256 u0 = _mm256_unpacklo_ps(a0, a1), u1 = _mm256_unpackhi_ps(a0, a1);
    const __m256 u2 = _mm256_unpacklo_ps(a2, a3), u3 = _mm256_unpackhi_ps(a2, a3);
    t0 = _mm256_shuffle_ps(u0, u2, _MM_SHUFFLE(1, 0, 1, 0));
    t1 = _mm256_shuffle_ps(u0, u2, _MM_SHUFFLE(3, 2, 3, 2));
    t2 = _mm256_shuffle_ps(u1, u3, _MM_SHUFFLE(1, 0, 1, 0));
    t3 = _mm256_shuffle_ps(u1, u3, _MM_SHUFFLE(3, 2, 3, 2));
}

__attribute__((target("avx"))) void sumRowAVX(const float* const rows[4], const float wy[4], const Columns& c,
                                                float* sums)
{
    const int n = int(c.start.size());
    const int32_t* s = c.start.data();
    for (int k = 0; k < n; k += 8) {
        __m256 wx[4];
        for (int i = 0; i < 4; ++i) wx[i] = _mm256_loadu_ps(c.weight[i].data() + k);
        __m256 sum = _mm256_setzero_ps();
        for (int j = 0; j < 4; ++j) {
            const float* r = rows[j];
            __m256 t0, t1, t2, t3;
            loadTapsEight(r, s + k, t0, t1, t2, t3);
            const __m256 y = _mm256_set1_ps(wy[j]);
            sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_mul_ps(t0, wx[0]), y));
            sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_mul_ps(t1, wx[1]), y));
            sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_mul_ps(t2, wx[2]), y));
            sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_mul_ps(t3, wx[3]), y));
        }
        _mm256_storeu_ps(sums + k, sum);
    }
}

#endif

// ---------------------------------------------------------------------------------------------
// The separable form

template <typename T>
inline T storeSum(float sum, bool clampFloat)
{
    if constexpr (std::is_same_v<T, float>) {
        if (!clampFloat) return sum;
        if (!(sum > 0.0f)) return 0.0f;
        return sum > 1.0f ? 1.0f : sum;
    } else {
        constexpr float maxV = float(std::numeric_limits<T>::max());
        const float r = sum >= 0.0f ? sum + 0.5f : sum - 0.5f;
        if (!(r > 0.0f)) return T(0);
        if (r >= maxV) return std::numeric_limits<T>::max();
        return T(int(r));
    }
}

void productsPlain(const float* row, const Columns& c, float* out)
{
    const size_t n = c.start.size();
    for (int i = 0; i < 4; ++i)
        for (size_t k = 0; k < n; ++k) out[i * n + k] = row[c.start[k] + i] * c.weight[i][k];
}

template <typename T>
void sumProductsPlain(const float* const prods[4], const float wy[4], const Columns& c, T* out, bool clampFloat)
{
    const size_t n = c.start.size();
    for (int k = 0; k < c.count; ++k) {
        float sum = 0.0f;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) sum += prods[j][size_t(i) * n + size_t(k)] * wy[j];
        out[k] = storeSum<T>(sum, clampFloat);
    }
}

#if NEMRO_BICUBIC_X86
void productsSSE(const float* row, const Columns& c, float* out)
{
    const size_t n = c.start.size();
    const int32_t* s = c.start.data();
    for (size_t k = 0; k < n; k += 4) {
        __m128 t0 = _mm_loadu_ps(row + s[k]), t1 = _mm_loadu_ps(row + s[k + 1]), t2 = _mm_loadu_ps(row + s[k + 2]),
               t3 = _mm_loadu_ps(row + s[k + 3]);
        _MM_TRANSPOSE4_PS(t0, t1, t2, t3);
        _mm_storeu_ps(out + k, _mm_mul_ps(t0, _mm_loadu_ps(c.weight[0].data() + k)));
        _mm_storeu_ps(out + n + k, _mm_mul_ps(t1, _mm_loadu_ps(c.weight[1].data() + k)));
        _mm_storeu_ps(out + 2 * n + k, _mm_mul_ps(t2, _mm_loadu_ps(c.weight[2].data() + k)));
        _mm_storeu_ps(out + 3 * n + k, _mm_mul_ps(t3, _mm_loadu_ps(c.weight[3].data() + k)));
    }
}

// Rounds and limits four sums (see storeSum) into integers 0..maxV.
inline __m128i roundSSE(__m128 sum, float maxV)
{
    // r = sum + 0.5; NaN and r <= 0 give 0 (max takes its second operand on NaN), sums below
    // zero give r < 0.5 and so 0 after truncation, as sum - 0.5 would; r >= maxV gives maxV.
    __m128 r = _mm_max_ps(_mm_add_ps(sum, _mm_set1_ps(0.5f)), _mm_setzero_ps());
    r = _mm_min_ps(r, _mm_set1_ps(maxV));
    return _mm_cvttps_epi32(r);
}

template <typename T>
void storeSSE(__m128 a, __m128 b, T* out, bool clampFloat)
{
    if constexpr (std::is_same_v<T, float>) {
        if (clampFloat) {
            // max(sum, 0) gives +0 for NaN and for -0 (its second operand), as storeSum does.
            a = _mm_min_ps(_mm_max_ps(a, _mm_setzero_ps()), _mm_set1_ps(1.0f));
            b = _mm_min_ps(_mm_max_ps(b, _mm_setzero_ps()), _mm_set1_ps(1.0f));
        }
        _mm_storeu_ps(out, a);
        _mm_storeu_ps(out + 4, b);
    } else if constexpr (std::is_same_v<T, uint8_t>) {
        const __m128i w = _mm_packs_epi32(roundSSE(a, 255.0f), roundSSE(b, 255.0f));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(w, w));
    } else {
        // 0..65535 through the signed pack: shifted down by 32768, then the sign bit flipped.
        const __m128i bias = _mm_set1_epi32(32768);
        const __m128i w = _mm_packs_epi32(_mm_sub_epi32(roundSSE(a, 65535.0f), bias), _mm_sub_epi32(roundSSE(b, 65535.0f), bias));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_xor_si128(w, _mm_set1_epi16(int16_t(0x8000))));
    }
}

template <typename T>
void sumProductsSSE(const float* const prods[4], const float wy[4], const Columns& c, T* out, bool clampFloat)
{
    const size_t n = c.start.size();
    const int count = c.count;
    const __m128 y0 = _mm_set1_ps(wy[0]), y1 = _mm_set1_ps(wy[1]), y2 = _mm_set1_ps(wy[2]), y3 = _mm_set1_ps(wy[3]);
    auto sum4 = [&](size_t k) {
        __m128 sum = _mm_setzero_ps();
        const __m128 y[4] = {y0, y1, y2, y3};
        for (int j = 0; j < 4; ++j) {
            const float* p = prods[j] + k;
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(p), y[j]));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(p + n), y[j]));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(p + 2 * n), y[j]));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(p + 3 * n), y[j]));
        }
        return sum;
    };
    int k = 0;
    for (; k + 8 <= count; k += 8) storeSSE<T>(sum4(size_t(k)), sum4(size_t(k) + 4), out + k, clampFloat);
    if (k < count) {
        // The padded columns (n is a multiple of eight) hold the last group's sums.
        T tail[8];
        storeSSE<T>(sum4(size_t(k)), sum4(size_t(k) + 4), tail, clampFloat);
        std::memcpy(out + k, tail, size_t(count - k) * sizeof(T));
    }
}

__attribute__((target("avx2"))) void productsAVX2(const float* row, const Columns& c, float* out)
{
    const size_t n = c.start.size();
    const int32_t* s = c.start.data();
    for (size_t k = 0; k < n; k += 8) {
        __m256 t0, t1, t2, t3;
        loadTapsEight(row, s + k, t0, t1, t2, t3);
        _mm256_storeu_ps(out + k, _mm256_mul_ps(t0, _mm256_loadu_ps(c.weight[0].data() + k)));
        _mm256_storeu_ps(out + n + k, _mm256_mul_ps(t1, _mm256_loadu_ps(c.weight[1].data() + k)));
        _mm256_storeu_ps(out + 2 * n + k, _mm256_mul_ps(t2, _mm256_loadu_ps(c.weight[2].data() + k)));
        _mm256_storeu_ps(out + 3 * n + k, _mm256_mul_ps(t3, _mm256_loadu_ps(c.weight[3].data() + k)));
    }
}

template <typename T>
__attribute__((target("avx2"))) void storeAVX2(__m256 sum, T* out, bool clampFloat)
{
    if constexpr (std::is_same_v<T, float>) {
        if (clampFloat) sum = _mm256_min_ps(_mm256_max_ps(sum, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
        _mm256_storeu_ps(out, sum);
    } else {
        constexpr float maxV = float(std::numeric_limits<T>::max());
        __m256 r = _mm256_max_ps(_mm256_add_ps(sum, _mm256_set1_ps(0.5f)), _mm256_setzero_ps());
        r = _mm256_min_ps(r, _mm256_set1_ps(maxV));
        __m256i v = _mm256_cvttps_epi32(r);
        if constexpr (std::is_same_v<T, uint8_t>) {
            const __m128i w = _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(w, w));
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                             _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
        }
    }
}

// Eight columns' sums, rows j = 0..3, taps i = 0..3 within each row.
__attribute__((target("avx2"), always_inline)) inline __m256 sum8AVX2(const float* p0, const float* p1, const float* p2,
                                                                      const float* p3, size_t n, size_t k, __m256 y0,
                                                                      __m256 y1, __m256 y2, __m256 y3)
{
    __m256 sum = _mm256_setzero_ps();
#define NEMRO_ROW(p, y)                                                             \
    sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_loadu_ps((p) + k), (y)));         \
    sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_loadu_ps((p) + n + k), (y)));     \
    sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_loadu_ps((p) + 2 * n + k), (y))); \
    sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_loadu_ps((p) + 3 * n + k), (y)));
    NEMRO_ROW(p0, y0)
    NEMRO_ROW(p1, y1)
    NEMRO_ROW(p2, y2)
    NEMRO_ROW(p3, y3)
#undef NEMRO_ROW
    return sum;
}

template <typename T>
__attribute__((target("avx2"))) void sumProductsAVX2(const float* const prods[4], const float wy[4], const Columns& c,
                                                     T* out, bool clampFloat)
{
    const size_t n = c.start.size();
    const int count = c.count;
    const float* p0 = prods[0];
    const float* p1 = prods[1];
    const float* p2 = prods[2];
    const float* p3 = prods[3];
    const __m256 y0 = _mm256_set1_ps(wy[0]), y1 = _mm256_set1_ps(wy[1]), y2 = _mm256_set1_ps(wy[2]),
                 y3 = _mm256_set1_ps(wy[3]);
    int k = 0;
    // Four independent groups at a time, so that their chains of additions overlap.
    for (; k + 32 <= count; k += 32) {
        const __m256 a = sum8AVX2(p0, p1, p2, p3, n, size_t(k), y0, y1, y2, y3);
        const __m256 b = sum8AVX2(p0, p1, p2, p3, n, size_t(k) + 8, y0, y1, y2, y3);
        const __m256 c4 = sum8AVX2(p0, p1, p2, p3, n, size_t(k) + 16, y0, y1, y2, y3);
        const __m256 d = sum8AVX2(p0, p1, p2, p3, n, size_t(k) + 24, y0, y1, y2, y3);
        storeAVX2<T>(a, out + k, clampFloat);
        storeAVX2<T>(b, out + k + 8, clampFloat);
        storeAVX2<T>(c4, out + k + 16, clampFloat);
        storeAVX2<T>(d, out + k + 24, clampFloat);
    }
    for (; k + 8 <= count; k += 8) storeAVX2<T>(sum8AVX2(p0, p1, p2, p3, n, size_t(k), y0, y1, y2, y3), out + k, clampFloat);
    if (k < count) {
        T tail[8];
        storeAVX2<T>(sum8AVX2(p0, p1, p2, p3, n, size_t(k), y0, y1, y2, y3), tail, clampFloat);
        std::memcpy(out + k, tail, size_t(count - k) * sizeof(T));
    }
}


// ---------------------------------------------------------------------------------------------
// Sixteen columns a step with AVX-512: the same products and the same sums in the same order on
// each lane as the forms above. GCC 12's AVX-512 headers warn of their own undefined-vector idiom
// when inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif


// The products of eight columns k .. k + 7 (AVX2, as productsAVX2).
__attribute__((target("avx2"), always_inline)) inline void productsEight(const float* row, const Columns& c, size_t n,
                                                                          size_t k, float* out)
{
    __m256 t0, t1, t2, t3;
    loadTapsEight(row, c.start.data() + k, t0, t1, t2, t3);
    _mm256_storeu_ps(out + k, _mm256_mul_ps(t0, _mm256_loadu_ps(c.weight[0].data() + k)));
    _mm256_storeu_ps(out + n + k, _mm256_mul_ps(t1, _mm256_loadu_ps(c.weight[1].data() + k)));
    _mm256_storeu_ps(out + 2 * n + k, _mm256_mul_ps(t2, _mm256_loadu_ps(c.weight[2].data() + k)));
    _mm256_storeu_ps(out + 3 * n + k, _mm256_mul_ps(t3, _mm256_loadu_ps(c.weight[3].data() + k)));
}

// Sixteen columns whose taps lie within 32 samples of the first column's first tap (every
// enlargement and reductions to a little over a half) take their taps from two loads of the row
// by permutes; no sample past the highest column's last tap is read. Other groups take the
// eight-column gathers.
__attribute__((target("avx512f,avx512bw,avx512vl"))) void productsAVX512(const float* row, const Columns& c, float* out)
{
    const size_t n = c.start.size();
    const int32_t* s = c.start.data();
    const int32_t limit = c.highest + 3;  // the last sample any tap reads
    size_t k = 0;
    for (; k + 16 <= n; k += 16) {
        const int32_t base = s[k];
        const __m512i idx = _mm512_sub_epi32(_mm512_loadu_si512(s + k), _mm512_set1_epi32(base));
        // Lanes whose first tap lies before the base compare as large (unsigned).
        if (_mm512_cmpgt_epu32_mask(idx, _mm512_set1_epi32(28))) {
            productsEight(row, c, n, k, out);
            productsEight(row, c, n, k + 8, out);
            continue;
        }
        const float* r = row + base;
        __m512 v0, v1;
        const int32_t reach = limit - base;  // samples r[0 .. reach] may be read
        if (reach >= 31) {
            v0 = _mm512_loadu_ps(r);
            v1 = _mm512_loadu_ps(r + 16);
        } else {
            v0 = _mm512_maskz_loadu_ps(reach >= 15 ? __mmask16(0xFFFF) : __mmask16((1u << (reach + 1)) - 1u), r);
            v1 = _mm512_maskz_loadu_ps(reach >= 16 ? __mmask16((1u << (reach - 15)) - 1u) : __mmask16(0), r + 16);
        }
        const __m512i i1 = _mm512_set1_epi32(1);
        const __m512i idx1 = _mm512_add_epi32(idx, i1), idx2 = _mm512_add_epi32(idx1, i1),
                      idx3 = _mm512_add_epi32(idx2, i1);
        _mm512_storeu_ps(out + k, _mm512_mul_ps(_mm512_permutex2var_ps(v0, idx, v1), _mm512_loadu_ps(c.weight[0].data() + k)));
        _mm512_storeu_ps(out + n + k,
                         _mm512_mul_ps(_mm512_permutex2var_ps(v0, idx1, v1), _mm512_loadu_ps(c.weight[1].data() + k)));
        _mm512_storeu_ps(out + 2 * n + k,
                         _mm512_mul_ps(_mm512_permutex2var_ps(v0, idx2, v1), _mm512_loadu_ps(c.weight[2].data() + k)));
        _mm512_storeu_ps(out + 3 * n + k,
                         _mm512_mul_ps(_mm512_permutex2var_ps(v0, idx3, v1), _mm512_loadu_ps(c.weight[3].data() + k)));
    }
    if (k < n) productsEight(row, c, n, k, out);  // n is a multiple of eight
}

// Stores sixteen sums (see storeSum); with Masked only the lanes of `mask` (masked stores are
// slow on some processors: whole groups take plain ones).
template <typename T, bool Masked>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void storeAVX512(__m512 sum, T* out,
                                                                                           bool clampFloat,
                                                                                           __mmask16 mask = 0xFFFF)
{
    if constexpr (std::is_same_v<T, float>) {
        if (clampFloat) sum = _mm512_min_ps(_mm512_max_ps(sum, _mm512_setzero_ps()), _mm512_set1_ps(1.0f));
        if constexpr (Masked) _mm512_mask_storeu_ps(out, mask, sum);
        else _mm512_storeu_ps(out, sum);
    } else {
        constexpr float maxV = float(std::numeric_limits<T>::max());
        __m512 r = _mm512_max_ps(_mm512_add_ps(sum, _mm512_set1_ps(0.5f)), _mm512_setzero_ps());
        r = _mm512_min_ps(r, _mm512_set1_ps(maxV));
        const __m512i v = _mm512_cvttps_epi32(r);  // 0 .. maxV: narrowing keeps the value
        if constexpr (std::is_same_v<T, uint8_t>) {
            if constexpr (Masked) _mm_mask_storeu_epi8(out, mask, _mm512_cvtepi32_epi8(v));
            else _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_cvtepi32_epi8(v));
        } else {
            if constexpr (Masked) _mm256_mask_storeu_epi16(out, mask, _mm512_cvtepi32_epi16(v));
            else _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm512_cvtepi32_epi16(v));
        }
    }
}

// Sixteen floats; with Masked, those outside `mask` are not read (and are 0).
template <bool Masked>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512 load16(const float* p, __mmask16 mask)
{
    return Masked ? _mm512_maskz_loadu_ps(mask, p) : _mm512_loadu_ps(p);
}

// Sixteen columns' sums, rows j = 0..3, taps i = 0..3 within each row.
template <bool Masked>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512
sum16AVX512(const float* p0, const float* p1, const float* p2, const float* p3, size_t n, size_t k, __m512 y0,
            __m512 y1, __m512 y2, __m512 y3, __mmask16 mask = 0xFFFF)
{
    __m512 sum = _mm512_setzero_ps();
#define NEMRO_ROW(p, y)                                                                      \
    sum = _mm512_add_ps(sum, _mm512_mul_ps(load16<Masked>((p) + k, mask), (y)));         \
    sum = _mm512_add_ps(sum, _mm512_mul_ps(load16<Masked>((p) + n + k, mask), (y)));     \
    sum = _mm512_add_ps(sum, _mm512_mul_ps(load16<Masked>((p) + 2 * n + k, mask), (y))); \
    sum = _mm512_add_ps(sum, _mm512_mul_ps(load16<Masked>((p) + 3 * n + k, mask), (y)));
    NEMRO_ROW(p0, y0)
    NEMRO_ROW(p1, y1)
    NEMRO_ROW(p2, y2)
    NEMRO_ROW(p3, y3)
#undef NEMRO_ROW
    return sum;
}

template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) void sumProductsAVX512(const float* const prods[4],
                                                                             const float wy[4], const Columns& c,
                                                                             T* out, bool clampFloat)
{
    const size_t n = c.start.size();
    const int count = c.count;
    const float* p0 = prods[0];
    const float* p1 = prods[1];
    const float* p2 = prods[2];
    const float* p3 = prods[3];
    const __m512 y0 = _mm512_set1_ps(wy[0]), y1 = _mm512_set1_ps(wy[1]), y2 = _mm512_set1_ps(wy[2]),
                 y3 = _mm512_set1_ps(wy[3]);
    int k = 0;
    // Four independent groups at a time, so that their chains of additions overlap.
    for (; k + 64 <= count; k += 64) {
        const __m512 a = sum16AVX512<false>(p0, p1, p2, p3, n, size_t(k), y0, y1, y2, y3);
        const __m512 b = sum16AVX512<false>(p0, p1, p2, p3, n, size_t(k) + 16, y0, y1, y2, y3);
        const __m512 c4 = sum16AVX512<false>(p0, p1, p2, p3, n, size_t(k) + 32, y0, y1, y2, y3);
        const __m512 d = sum16AVX512<false>(p0, p1, p2, p3, n, size_t(k) + 48, y0, y1, y2, y3);
        storeAVX512<T, false>(a, out + k, clampFloat);
        storeAVX512<T, false>(b, out + k + 16, clampFloat);
        storeAVX512<T, false>(c4, out + k + 32, clampFloat);
        storeAVX512<T, false>(d, out + k + 48, clampFloat);
    }
    for (; k + 32 <= count; k += 32) {
        const __m512 a = sum16AVX512<false>(p0, p1, p2, p3, n, size_t(k), y0, y1, y2, y3);
        const __m512 b = sum16AVX512<false>(p0, p1, p2, p3, n, size_t(k) + 16, y0, y1, y2, y3);
        storeAVX512<T, false>(a, out + k, clampFloat);
        storeAVX512<T, false>(b, out + k + 16, clampFloat);
    }
    for (; k + 16 <= count; k += 16)
        storeAVX512<T, false>(sum16AVX512<false>(p0, p1, p2, p3, n, size_t(k), y0, y1, y2, y3), out + k, clampFloat);
    if (k < count) {
        const __mmask16 m = __mmask16((1u << (count - k)) - 1u);
        storeAVX512<T, true>(sum16AVX512<true>(p0, p1, p2, p3, n, size_t(k), y0, y1, y2, y3, m), out + k, clampFloat, m);
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

}  // namespace

void toFloats(const uint8_t* in, int n, float* out)
{
    int x = 0;
#if NEMRO_BICUBIC_X86
    const __m128i zero = _mm_setzero_si128();
    for (; x + 16 <= n; x += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const __m128i lo = _mm_unpacklo_epi8(b, zero), hi = _mm_unpackhi_epi8(b, zero);
        _mm_storeu_ps(out + x, _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)));
        _mm_storeu_ps(out + x + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)));
        _mm_storeu_ps(out + x + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)));
        _mm_storeu_ps(out + x + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)));
    }
#endif
    for (; x < n; ++x) out[x] = float(in[x]);
}

void toFloats(const uint16_t* in, int n, float* out)
{
    int x = 0;
#if NEMRO_BICUBIC_X86
    const __m128i zero = _mm_setzero_si128();
    for (; x + 8 <= n; x += 8) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        _mm_storeu_ps(out + x, _mm_cvtepi32_ps(_mm_unpacklo_epi16(w, zero)));
        _mm_storeu_ps(out + x + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(w, zero)));
    }
#endif
    for (; x < n; ++x) out[x] = float(in[x]);
}

void toFloats(const float* in, int n, float* out)
{
    if (n > 0) std::memcpy(out, in, size_t(n) * sizeof(float));
}

bool sumRowWith(int form, const float* const rows[4], const float wy[4], const Columns& c, float* sums)
{
    switch (form) {
    case 0: sumRowPlain(rows, wy, c, sums); return true;
#if NEMRO_BICUBIC_X86
    case 1: sumRowSSE(rows, wy, c, sums); return true;
    case 2:
        if (!cpuHasAVX()) return false;
        sumRowAVX(rows, wy, c, sums);
        return true;
#endif
    default: return false;
    }
}

void sumRow(const float* const rows[4], const float wy[4], const Columns& c, float* sums)
{
#if NEMRO_BICUBIC_X86
    if (cpuHasAVX()) sumRowAVX(rows, wy, c, sums);
    else sumRowSSE(rows, wy, c, sums);
#else
    sumRowPlain(rows, wy, c, sums);
#endif
}

bool productsWith(int form, const float* row, const Columns& c, float* out)
{
    switch (form) {
    case 0: productsPlain(row, c, out); return true;
#if NEMRO_BICUBIC_X86
    case 1: productsSSE(row, c, out); return true;
    case 2:
        if (!cpuHasAVX2()) return false;
        productsAVX2(row, c, out);
        return true;
    case 3:
        if (!cpuHasAVX512BWVL()) return false;
        productsAVX512(row, c, out);
        return true;
#endif
    default: return false;
    }
}

template <typename T>
bool sumProductsWith(int form, const float* const prods[4], const float wy[4], const Columns& c, T* out, bool clampFloat)
{
    switch (form) {
    case 0: sumProductsPlain<T>(prods, wy, c, out, clampFloat); return true;
#if NEMRO_BICUBIC_X86
    case 1: sumProductsSSE<T>(prods, wy, c, out, clampFloat); return true;
    case 2:
        if (!cpuHasAVX2()) return false;
        sumProductsAVX2<T>(prods, wy, c, out, clampFloat);
        return true;
    case 3:
        if (!cpuHasAVX512BWVL()) return false;
        sumProductsAVX512<T>(prods, wy, c, out, clampFloat);
        return true;
#endif
    default: return false;
    }
}

ProductsFn productsKernel()
{
#if NEMRO_BICUBIC_X86
    const int widest = int(pyramidPathOptions().bicubicWidestForm);
    if (widest >= 3 && cpuHasAVX512BWVL()) return productsAVX512;
    if (widest >= 2 && cpuHasAVX2()) return productsAVX2;
    if (widest >= 1) return productsSSE;
#endif
    return productsPlain;
}

template <typename T>
SumProductsFn<T> sumProductsKernel()
{
#if NEMRO_BICUBIC_X86
    const int widest = int(pyramidPathOptions().bicubicWidestForm);
    if (widest >= 3 && cpuHasAVX512BWVL()) return sumProductsAVX512<T>;
    if (widest >= 2 && cpuHasAVX2()) return sumProductsAVX2<T>;
    if (widest >= 1) return sumProductsSSE<T>;
#endif
    return sumProductsPlain<T>;
}

void products(const float* row, const Columns& c, float* out) { productsKernel()(row, c, out); }

template <typename T>
void sumProducts(const float* const prods[4], const float wy[4], const Columns& c, T* out, bool clampFloat)
{
    sumProductsKernel<T>()(prods, wy, c, out, clampFloat);
}

template <typename T>
void storeSums(const float* sums, int n, T* out, bool clampFloat)
{
    int k = 0;
#if NEMRO_BICUBIC_X86
    for (; k + 8 <= n; k += 8) storeSSE<T>(_mm_loadu_ps(sums + k), _mm_loadu_ps(sums + k + 4), out + k, clampFloat);
#endif
    for (; k < n; ++k) out[k] = storeSum<T>(sums[k], clampFloat);
}

#define NEMRO_BICUBIC_INSTANCES(T)                                                                              \
    template void storeSums<T>(const float*, int, T*, bool);                                                 \
    template void sumProducts<T>(const float* const[4], const float[4], const Columns&, T*, bool);          \
    template bool sumProductsWith<T>(int, const float* const[4], const float[4], const Columns&, T*, bool);    \
    template SumProductsFn<T> sumProductsKernel<T>();
NEMRO_BICUBIC_INSTANCES(uint8_t)
NEMRO_BICUBIC_INSTANCES(uint16_t)
NEMRO_BICUBIC_INSTANCES(float)
#undef NEMRO_BICUBIC_INSTANCES

}  // namespace Nemro::DataStorage::BicubicRows
