#include "datastorage/pyramid/HalfBilinear.h"

#include "datastorage/foundation/CpuFeatures.h"
#include "datastorage/pyramid/BoxHalving.h"
#include "datastorage/pyramid/PathOptions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define NEMRO_HALF_BILINEAR_AVX512 1
#endif

namespace Nemro::DataStorage::HalfBilinear {

namespace {

constexpr int kSide = TileDescriptor::Side;
constexpr int kAhead = 4;  // box rows whose source rows are fetched ahead

// The box means' type: room for the integer sums of the rows (9a + 3b + 3c + d + 8).
template <typename T>
using Box = std::conditional_t<std::is_same_v<T, uint8_t>, uint16_t, std::conditional_t<std::is_same_v<T, uint16_t>, uint32_t, float>>;


// Box means of n source samples (n even) of rows r0 and r1 into out[0 .. n / 2).
template <typename T>
void boxesPlain(const T* r0, const T* r1, int n, Box<T>* out)
{
    for (int i = 0; i < n / 2; ++i) {
        if constexpr (std::is_integral_v<T>) {
            out[i] = Box<T>((uint32_t(r0[2 * i]) + r0[2 * i + 1] + r1[2 * i] + r1[2 * i + 1]) >> 2);
        } else {
            float s = 0.0f;
            s += r0[2 * i];
            s += r0[2 * i + 1];
            s += r1[2 * i];
            s += r1[2 * i + 1];
            out[i] = s / 4.0f;
        }
    }
}

// Destination samples o[0 .. n) from box rows a (row y) and b (row y + 1), n + 1 boxes each.
template <typename T>
void rowPlain(const Box<T>* a, const Box<T>* b, int n, T* o)
{
    for (int i = 0; i < n; ++i) {
        if constexpr (std::is_integral_v<T>) {
            o[i] = T((9 * uint32_t(a[i]) + 3 * uint32_t(a[i + 1]) + 3 * uint32_t(b[i]) + uint32_t(b[i + 1]) + 8) >> 4);
        } else {
            float s = 0.0f + 0.5625f * a[i];
            s = s + 0.1875f * a[i + 1];
            s = s + 0.1875f * b[i];
            s = s + 0.0625f * b[i + 1];
            o[i] = s;
        }
    }
}

#if NEMRO_HALF_BILINEAR_AVX512

// GCC 12's AVX-512 headers warn of their own undefined-vector idiom when inlined here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"


inline __mmask16 mask16(int n) { return n >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << n) - 1); }
inline __mmask32 mask32(int n) { return n >= 32 ? ~__mmask32(0) : __mmask32((1u << n) - 1); }
inline __mmask64 mask64(int n) { return n >= 64 ? ~__mmask64(0) : __mmask64((uint64_t(1) << n) - 1); }

// The plain forms' arithmetic, lane by lane. Masked loads read no sample past the row.
__attribute__((target("avx512f,avx512bw"))) void boxesAVX512(const uint8_t* r0, const uint8_t* r1, int n, uint16_t* out)
{
    const __m512i ones = _mm512_set1_epi8(1);
    const __mmask64 m = mask64(n);
    const __m512i a = _mm512_maddubs_epi16(_mm512_maskz_loadu_epi8(m, r0), ones);
    const __m512i b = _mm512_maddubs_epi16(_mm512_maskz_loadu_epi8(m, r1), ones);
    _mm512_mask_storeu_epi16(out, mask32(n / 2), _mm512_srli_epi16(_mm512_add_epi16(a, b), 2));
}

__attribute__((target("avx512f,avx512bw"))) void boxesAVX512(const uint16_t* r0, const uint16_t* r1, int n, uint32_t* out)
{
    const __m512i low = _mm512_set1_epi32(0xFFFF);
    for (int h = 0; h < n; h += 32) {
        const int c = std::min(32, n - h);
        const __mmask32 m = mask32(c);
        const __m512i v0 = _mm512_maskz_loadu_epi16(m, r0 + h), v1 = _mm512_maskz_loadu_epi16(m, r1 + h);
        const __m512i p0 = _mm512_add_epi32(_mm512_and_si512(v0, low), _mm512_srli_epi32(v0, 16));
        const __m512i p1 = _mm512_add_epi32(_mm512_and_si512(v1, low), _mm512_srli_epi32(v1, 16));
        _mm512_mask_storeu_epi32(out + h / 2, mask16(c / 2), _mm512_srli_epi32(_mm512_add_epi32(p0, p1), 2));
    }
}

__attribute__((target("avx512f,avx512bw"))) void boxesAVX512(const float* r0, const float* r1, int n, float* out)
{
    const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i odd = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    const __m512 quarter = _mm512_set1_ps(0.25f);  // x / 4 and x * 0.25 round the same exact value
    for (int h = 0; h < n; h += 32) {
        const int c = std::min(32, n - h);
        const __mmask16 mA = mask16(c), mB = mask16(std::max(0, c - 16));
        const __m512 p0 = _mm512_maskz_loadu_ps(mA, r0 + h), p1 = _mm512_maskz_loadu_ps(mB, r0 + h + 16);
        const __m512 q0 = _mm512_maskz_loadu_ps(mA, r1 + h), q1 = _mm512_maskz_loadu_ps(mB, r1 + h + 16);
        __m512 s = _mm512_add_ps(_mm512_setzero_ps(), _mm512_permutex2var_ps(p0, even, p1));
        s = _mm512_add_ps(s, _mm512_permutex2var_ps(p0, odd, p1));
        s = _mm512_add_ps(s, _mm512_permutex2var_ps(q0, even, q1));
        s = _mm512_add_ps(s, _mm512_permutex2var_ps(q0, odd, q1));
        _mm512_mask_storeu_ps(out + h / 2, mask16(c / 2), _mm512_mul_ps(s, quarter));
    }
}

__attribute__((target("avx512f,avx512bw"))) void rowAVX512(const uint16_t* a, const uint16_t* b, int n, uint8_t* o)
{
    const __m512i nine = _mm512_set1_epi16(9), three = _mm512_set1_epi16(3), eight = _mm512_set1_epi16(8);
    for (int i = 0; i < n; i += 32) {
        const __mmask32 m = mask32(n - i);
        const __m512i a0 = _mm512_maskz_loadu_epi16(m, a + i), a1 = _mm512_maskz_loadu_epi16(m, a + i + 1);
        const __m512i b0 = _mm512_maskz_loadu_epi16(m, b + i), b1 = _mm512_maskz_loadu_epi16(m, b + i + 1);
        // At most 16 * 255 + 8: 16 bits hold every sum.
        const __m512i t = _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(a0, nine), _mm512_mullo_epi16(_mm512_add_epi16(a1, b0), three)),
                                           _mm512_add_epi16(b1, eight));
        _mm512_mask_cvtepi16_storeu_epi8(o + i, m, _mm512_srli_epi16(t, 4));
    }
}

__attribute__((target("avx512f,avx512bw"))) void rowAVX512(const uint32_t* a, const uint32_t* b, int n, uint16_t* o)
{
    const __m512i eight = _mm512_set1_epi32(8);
    for (int i = 0; i < n; i += 16) {
        const __mmask16 m = mask16(n - i);
        const __m512i a0 = _mm512_maskz_loadu_epi32(m, a + i), a1 = _mm512_maskz_loadu_epi32(m, a + i + 1);
        const __m512i b0 = _mm512_maskz_loadu_epi32(m, b + i), b1 = _mm512_maskz_loadu_epi32(m, b + i + 1);
        const __m512i mid = _mm512_add_epi32(a1, b0);
        const __m512i t = _mm512_add_epi32(_mm512_add_epi32(_mm512_add_epi32(_mm512_slli_epi32(a0, 3), a0),
                                                            _mm512_add_epi32(_mm512_slli_epi32(mid, 1), mid)),
                                           _mm512_add_epi32(b1, eight));
        _mm512_mask_cvtepi32_storeu_epi16(o + i, m, _mm512_srli_epi32(t, 4));
    }
}

__attribute__((target("avx512f,avx512bw"))) void rowAVX512(const float* a, const float* b, int n, float* o)
{
    const __m512 w00 = _mm512_set1_ps(0.5625f), w10 = _mm512_set1_ps(0.1875f), w11 = _mm512_set1_ps(0.0625f);
    for (int i = 0; i < n; i += 16) {
        const __mmask16 m = mask16(n - i);
        __m512 s = _mm512_add_ps(_mm512_setzero_ps(), _mm512_mul_ps(w00, _mm512_maskz_loadu_ps(m, a + i)));
        s = _mm512_add_ps(s, _mm512_mul_ps(w10, _mm512_maskz_loadu_ps(m, a + i + 1)));
        s = _mm512_add_ps(s, _mm512_mul_ps(w10, _mm512_maskz_loadu_ps(m, b + i)));
        s = _mm512_add_ps(s, _mm512_mul_ps(w11, _mm512_maskz_loadu_ps(m, b + i + 1)));
        _mm512_mask_storeu_ps(o + i, m, s);
    }
}

// Whole destination tile rows (64 pixels from the tile's left edge): the source rows' runs are
// 64 samples of tiles A and B and 2 of tile C, so a box row is 64 boxes in registers and box 64,
// and the neighbour to the right of each box comes from a lane shift instead of a reload. Integer
// samples keep h = 3 B(x) + B(x + 1) of the box row above: (3 h(y) + h(y + 1) + 8) >> 4 is
// (9a + 3b + 3c + d + 8) >> 4. `tiles[j]` holds tiles A, B, C of source tile row ty0 + j, and
// tiles D and E to the right of C, whose rows are only fetched (null: none; E only with D).
template <typename T>
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void fetchRow(const T* const* row, int at)
{
    constexpr int lines = int(sizeof(T)) * 2;  // 64-byte lines of two source rows of one tile
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < lines; ++k) _mm_prefetch(reinterpret_cast<const char*>(row[i] + at) + 64 * k, _MM_HINT_T0);
    if (row[3]) {
        // Tiles C, D and E (if any) are tiles A, B and C of the next destination tile: their rows
        // come a tile ahead into the second-level cache (which takes more misses in flight than
        // the first).
        for (int i = 2; i < 5 && row[i]; ++i)
            for (int k = 0; k < lines; ++k) _mm_prefetch(reinterpret_cast<const char*>(row[i] + at) + 64 * k, _MM_HINT_T1);
        return;
    }
    _mm_prefetch(reinterpret_cast<const char*>(row[2] + at), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(row[2] + at + kSide), _MM_HINT_T0);
}

__attribute__((target("avx512f,avx512bw"), always_inline)) inline void wideBoxes(const uint8_t* const* row, int at, __m512i next,
                                                                                 __m512i& hA, __m512i& hB)
{
    const __m512i ones = _mm512_set1_epi8(1);
    const uint8_t *a = row[0] + at, *b = row[1] + at, *c = row[2] + at;
    const __m512i vA = _mm512_srli_epi16(_mm512_add_epi16(_mm512_maddubs_epi16(_mm512_loadu_si512(a), ones),
                                                          _mm512_maddubs_epi16(_mm512_loadu_si512(a + kSide), ones)), 2);
    const __m512i vB = _mm512_srli_epi16(_mm512_add_epi16(_mm512_maddubs_epi16(_mm512_loadu_si512(b), ones),
                                                          _mm512_maddubs_epi16(_mm512_loadu_si512(b + kSide), ones)), 2);
    const __m512i vC = _mm512_set1_epi16(int16_t((uint32_t(c[0]) + c[1] + c[kSide] + c[kSide + 1]) >> 2));
    const __m512i sA = _mm512_permutex2var_epi16(vA, next, vB), sB = _mm512_permutex2var_epi16(vB, next, vC);
    hA = _mm512_add_epi16(_mm512_add_epi16(_mm512_add_epi16(vA, vA), vA), sA);
    hB = _mm512_add_epi16(_mm512_add_epi16(_mm512_add_epi16(vB, vB), vB), sB);
}

__attribute__((target("avx512f,avx512bw"))) void wideRows(const uint8_t* const (*tiles)[5], int ty0, int top, int bottom,
                                                          uint8_t* out, bool)
{
    alignas(64) static const uint16_t kNext[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                                   17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    const __m512i next = _mm512_load_si512(kNext), eight = _mm512_set1_epi16(8);
    const int lastRow = 2 * bottom + 1;
    for (int r = top; r < top + kAhead && 2 * r <= lastRow; ++r) fetchRow(tiles[(2 * r) / kSide - ty0], ((2 * r) & (kSide - 1)) * kSide);
    __m512i pA, pB;
    wideBoxes(tiles[(2 * top) / kSide - ty0], ((2 * top) & (kSide - 1)) * kSide, next, pA, pB);
    for (int y = top; y < bottom; ++y) {
        const int ahead = 2 * (y + kAhead);
        if (ahead <= lastRow) fetchRow(tiles[ahead / kSide - ty0], (ahead & (kSide - 1)) * kSide);
        const int sy = 2 * (y + 1);
        __m512i hA, hB;
        wideBoxes(tiles[sy / kSide - ty0], (sy & (kSide - 1)) * kSide, next, hA, hB);
        const __m512i oA = _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(_mm512_add_epi16(_mm512_add_epi16(pA, pA), pA), hA), eight), 4);
        const __m512i oB = _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(_mm512_add_epi16(_mm512_add_epi16(pB, pB), pB), hB), eight), 4);
        uint8_t* o = out + (y & (kSide - 1)) * kSide;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm512_cvtepi16_epi8(oA));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), _mm512_cvtepi16_epi8(oB));
        pA = hA;
        pB = hB;
    }
}

// 16-bit: the pair sums of 32 samples in 32-bit lanes (16 boxes per register).
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512i pairSums16(const uint16_t* p)
{
    const __m512i v = _mm512_loadu_si512(p);
    return _mm512_add_epi32(_mm512_and_si512(v, _mm512_set1_epi32(0xFFFF)), _mm512_srli_epi32(v, 16));
}

__attribute__((target("avx512f,avx512bw"), always_inline)) inline void wideBoxes(const uint16_t* const* row, int at, __m512i (&h)[4])
{
    __m512i x[4];
    for (int i = 0; i < 2; ++i) {
        const uint16_t* t = row[i] + at;
        x[2 * i] = _mm512_srli_epi32(_mm512_add_epi32(pairSums16(t), pairSums16(t + kSide)), 2);
        x[2 * i + 1] = _mm512_srli_epi32(_mm512_add_epi32(pairSums16(t + 32), pairSums16(t + kSide + 32)), 2);
    }
    const uint16_t* c = row[2] + at;
    const __m512i xC = _mm512_set1_epi32(int((uint32_t(c[0]) + c[1] + c[kSide] + c[kSide + 1]) >> 2));
    for (int k = 0; k < 4; ++k) {
        const __m512i s = _mm512_alignr_epi32(k < 3 ? x[k + 1] : xC, x[k], 1);
        h[k] = _mm512_add_epi32(_mm512_add_epi32(_mm512_add_epi32(x[k], x[k]), x[k]), s);
    }
}

__attribute__((target("avx512f,avx512bw"))) void wideRows(const uint16_t* const (*tiles)[5], int ty0, int top, int bottom,
                                                          uint16_t* out, bool)
{
    const __m512i eight = _mm512_set1_epi32(8);
    const int lastRow = 2 * bottom + 1;
    for (int r = top; r < top + kAhead && 2 * r <= lastRow; ++r) fetchRow(tiles[(2 * r) / kSide - ty0], ((2 * r) & (kSide - 1)) * kSide);
    __m512i p[4];
    wideBoxes(tiles[(2 * top) / kSide - ty0], ((2 * top) & (kSide - 1)) * kSide, p);
    for (int y = top; y < bottom; ++y) {
        const int ahead = 2 * (y + kAhead);
        if (ahead <= lastRow) fetchRow(tiles[ahead / kSide - ty0], (ahead & (kSide - 1)) * kSide);
        const int sy = 2 * (y + 1);
        __m512i h[4];
        wideBoxes(tiles[sy / kSide - ty0], (sy & (kSide - 1)) * kSide, h);
        uint16_t* o = out + (y & (kSide - 1)) * kSide;
        for (int k = 0; k < 4; ++k) {
            const __m512i t = _mm512_add_epi32(_mm512_add_epi32(_mm512_add_epi32(_mm512_add_epi32(p[k], p[k]), p[k]), h[k]), eight);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 16 * k), _mm512_cvtepi32_epi16(_mm512_srli_epi32(t, 4)));
            p[k] = h[k];
        }
    }
}

// Float: the box rows themselves and their lane shifts are kept (the sums take the four taps).
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void wideBoxes(const float* const* row, int at, __m512 (&x)[4],
                                                                                 __m512 (&s)[4])
{
    const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i odd = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    const __m512 quarter = _mm512_set1_ps(0.25f);  // x / 4 and x * 0.25 round the same exact value
    for (int i = 0; i < 2; ++i)
        for (int half = 0; half < 2; ++half) {
            const float* t = row[i] + at + 32 * half;
            const __m512 p0 = _mm512_loadu_ps(t), p1 = _mm512_loadu_ps(t + 16);
            const __m512 q0 = _mm512_loadu_ps(t + kSide), q1 = _mm512_loadu_ps(t + kSide + 16);
            __m512 v = _mm512_add_ps(_mm512_setzero_ps(), _mm512_permutex2var_ps(p0, even, p1));
            v = _mm512_add_ps(v, _mm512_permutex2var_ps(p0, odd, p1));
            v = _mm512_add_ps(v, _mm512_permutex2var_ps(q0, even, q1));
            v = _mm512_add_ps(v, _mm512_permutex2var_ps(q0, odd, q1));
            x[2 * i + half] = _mm512_mul_ps(v, quarter);
        }
    const float* c = row[2] + at;
    float b = 0.0f;
    b += c[0];
    b += c[1];
    b += c[kSide];
    b += c[kSide + 1];
    const __m512 xC = _mm512_set1_ps(b / 4.0f);
    for (int k = 0; k < 4; ++k)
        s[k] = _mm512_castsi512_ps(_mm512_alignr_epi32(_mm512_castps_si512(k < 3 ? x[k + 1] : xC), _mm512_castps_si512(x[k]), 1));
}

__attribute__((target("avx512f,avx512bw"))) void wideRows(const float* const (*tiles)[5], int ty0, int top, int bottom,
                                                          float* out, bool stream)
{
    const __m512 w00 = _mm512_set1_ps(0.5625f), w10 = _mm512_set1_ps(0.1875f), w11 = _mm512_set1_ps(0.0625f);
    const int lastRow = 2 * bottom + 1;
    for (int r = top; r < top + kAhead && 2 * r <= lastRow; ++r) fetchRow(tiles[(2 * r) / kSide - ty0], ((2 * r) & (kSide - 1)) * kSide);
    __m512 pa[4], pb[4];
    wideBoxes(tiles[(2 * top) / kSide - ty0], ((2 * top) & (kSide - 1)) * kSide, pa, pb);
    for (int y = top; y < bottom; ++y) {
        const int ahead = 2 * (y + kAhead);
        if (ahead <= lastRow) fetchRow(tiles[ahead / kSide - ty0], (ahead & (kSide - 1)) * kSide);
        const int sy = 2 * (y + 1);
        __m512 c[4], d[4];
        wideBoxes(tiles[sy / kSide - ty0], (sy & (kSide - 1)) * kSide, c, d);
        float* o = out + (y & (kSide - 1)) * kSide;
        for (int k = 0; k < 4; ++k) {
            __m512 v = _mm512_add_ps(_mm512_setzero_ps(), _mm512_mul_ps(w00, pa[k]));
            v = _mm512_add_ps(v, _mm512_mul_ps(w10, pb[k]));
            v = _mm512_add_ps(v, _mm512_mul_ps(w10, c[k]));
            v = _mm512_add_ps(v, _mm512_mul_ps(w11, d[k]));
            if (stream && y != top) _mm512_stream_ps(o + 16 * k, v);
            else _mm512_storeu_ps(o + 16 * k, v);
            pa[k] = c[k];
            pb[k] = d[k];
        }
    }
    if (stream) _mm_sfence();
}

// The whole-row kernels with AVX2 (processors without AVX-512): the same lanes' arithmetic in
// 256-bit registers; a lane shift across two registers is a lane swap and a byte alignment.

// Elements 1 .. of a followed by the first of b, by `bytes`-byte elements.
template <int bytes>
__attribute__((target("avx2"), always_inline)) inline __m256i shiftIn(__m256i a, __m256i b)
{
    return _mm256_alignr_epi8(_mm256_permute2x128_si256(a, b, 0x21), a, bytes);
}

template <typename T>
__attribute__((target("avx2"), always_inline)) inline void fetchRowAVX2(const T* const* row, int at)
{
    constexpr int lines = int(sizeof(T)) * 2;
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < lines; ++k) _mm_prefetch(reinterpret_cast<const char*>(row[i] + at) + 64 * k, _MM_HINT_T0);
    if (row[3]) {
        // Tiles C, D and E (if any) are tiles A, B and C of the next destination tile: their rows
        // come a tile ahead into the second-level cache (which takes more misses in flight than
        // the first).
        for (int i = 2; i < 5 && row[i]; ++i)
            for (int k = 0; k < lines; ++k) _mm_prefetch(reinterpret_cast<const char*>(row[i] + at) + 64 * k, _MM_HINT_T1);
        return;
    }
    _mm_prefetch(reinterpret_cast<const char*>(row[2] + at), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(row[2] + at + kSide), _MM_HINT_T0);
}

// 8-bit: h = 3 B + B(next) of 64 boxes in four registers of 16 lanes.
__attribute__((target("avx2"), always_inline)) inline void wideBoxesAVX2(const uint8_t* const* row, int at, __m256i (&h)[4])
{
    const __m256i ones = _mm256_set1_epi8(1);
    __m256i x[4];
    for (int i = 0; i < 2; ++i) {
        const uint8_t* t = row[i] + at;
        for (int half = 0; half < 2; ++half) {
            const __m256i a = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + 32 * half)), ones);
            const __m256i b = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + kSide + 32 * half)), ones);
            x[2 * i + half] = _mm256_srli_epi16(_mm256_add_epi16(a, b), 2);
        }
    }
    const uint8_t* c = row[2] + at;
    const __m256i xC = _mm256_set1_epi16(int16_t((uint32_t(c[0]) + c[1] + c[kSide] + c[kSide + 1]) >> 2));
    for (int k = 0; k < 4; ++k)
        h[k] = _mm256_add_epi16(_mm256_add_epi16(_mm256_add_epi16(x[k], x[k]), x[k]), shiftIn<2>(x[k], k < 3 ? x[k + 1] : xC));
}

__attribute__((target("avx2"))) void wideRowsAVX2(const uint8_t* const (*tiles)[5], int ty0, int top, int bottom, uint8_t* out)
{
    const __m256i eight = _mm256_set1_epi16(8);
    const int lastRow = 2 * bottom + 1;
    for (int r = top; r < top + kAhead && 2 * r <= lastRow; ++r) fetchRowAVX2(tiles[(2 * r) / kSide - ty0], ((2 * r) & (kSide - 1)) * kSide);
    __m256i p[4];
    wideBoxesAVX2(tiles[(2 * top) / kSide - ty0], ((2 * top) & (kSide - 1)) * kSide, p);
    for (int y = top; y < bottom; ++y) {
        const int ahead = 2 * (y + kAhead);
        if (ahead <= lastRow) fetchRowAVX2(tiles[ahead / kSide - ty0], (ahead & (kSide - 1)) * kSide);
        const int sy = 2 * (y + 1);
        __m256i h[4], o[4];
        wideBoxesAVX2(tiles[sy / kSide - ty0], (sy & (kSide - 1)) * kSide, h);
        for (int k = 0; k < 4; ++k) {
            o[k] = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(_mm256_add_epi16(_mm256_add_epi16(p[k], p[k]), p[k]), h[k]), eight), 4);
            p[k] = h[k];
        }
        uint8_t* row = out + (y & (kSide - 1)) * kSide;
        for (int k = 0; k < 2; ++k)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + 32 * k),
                                _mm256_permute4x64_epi64(_mm256_packus_epi16(o[2 * k], o[2 * k + 1]), 0xD8));
    }
}

// 16-bit: the pair sums of 16 samples in 32-bit lanes (8 boxes per register), eight registers.
__attribute__((target("avx2"), always_inline)) inline __m256i pairSums16AVX2(const uint16_t* p)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return _mm256_add_epi32(_mm256_and_si256(v, _mm256_set1_epi32(0xFFFF)), _mm256_srli_epi32(v, 16));
}

__attribute__((target("avx2"), always_inline)) inline void wideBoxesAVX2(const uint16_t* const* row, int at, __m256i (&h)[8])
{
    __m256i x[8];
    for (int i = 0; i < 2; ++i) {
        const uint16_t* t = row[i] + at;
        for (int q = 0; q < 4; ++q)
            x[4 * i + q] = _mm256_srli_epi32(_mm256_add_epi32(pairSums16AVX2(t + 16 * q), pairSums16AVX2(t + kSide + 16 * q)), 2);
    }
    const uint16_t* c = row[2] + at;
    const __m256i xC = _mm256_set1_epi32(int((uint32_t(c[0]) + c[1] + c[kSide] + c[kSide + 1]) >> 2));
    for (int k = 0; k < 8; ++k)
        h[k] = _mm256_add_epi32(_mm256_add_epi32(_mm256_add_epi32(x[k], x[k]), x[k]), shiftIn<4>(x[k], k < 7 ? x[k + 1] : xC));
}

__attribute__((target("avx2"))) void wideRowsAVX2(const uint16_t* const (*tiles)[5], int ty0, int top, int bottom, uint16_t* out)
{
    const __m256i eight = _mm256_set1_epi32(8);
    const int lastRow = 2 * bottom + 1;
    for (int r = top; r < top + kAhead && 2 * r <= lastRow; ++r) fetchRowAVX2(tiles[(2 * r) / kSide - ty0], ((2 * r) & (kSide - 1)) * kSide);
    __m256i p[8];
    wideBoxesAVX2(tiles[(2 * top) / kSide - ty0], ((2 * top) & (kSide - 1)) * kSide, p);
    for (int y = top; y < bottom; ++y) {
        const int ahead = 2 * (y + kAhead);
        if (ahead <= lastRow) fetchRowAVX2(tiles[ahead / kSide - ty0], (ahead & (kSide - 1)) * kSide);
        const int sy = 2 * (y + 1);
        __m256i h[8], o[8];
        wideBoxesAVX2(tiles[sy / kSide - ty0], (sy & (kSide - 1)) * kSide, h);
        for (int k = 0; k < 8; ++k) {
            o[k] = _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_add_epi32(p[k], p[k]), p[k]), h[k]), eight), 4);
            p[k] = h[k];
        }
        uint16_t* row = out + (y & (kSide - 1)) * kSide;
        for (int k = 0; k < 4; ++k)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + 16 * k),
                                _mm256_permute4x64_epi64(_mm256_packus_epi32(o[2 * k], o[2 * k + 1]), 0xD8));
    }
}

// The even and odd samples of a, b (eight each, in order).
__attribute__((target("avx2"), always_inline)) inline void splitEvenOdd(__m256 a, __m256 b, __m256& even, __m256& odd)
{
    even = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, 0x88)), 0xD8));
    odd = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, 0xDD)), 0xD8));
}

// Float: eight registers of box means and their lane shifts.
__attribute__((target("avx2"), always_inline)) inline void wideBoxesAVX2(const float* const* row, int at, __m256 (&x)[8], __m256 (&s)[8])
{
    const __m256 quarter = _mm256_set1_ps(0.25f);  // x / 4 and x * 0.25 round the same exact value
    for (int i = 0; i < 2; ++i)
        for (int q = 0; q < 4; ++q) {
            const float* t = row[i] + at + 16 * q;
            __m256 a, b, c, d;
            splitEvenOdd(_mm256_loadu_ps(t), _mm256_loadu_ps(t + 8), a, b);
            splitEvenOdd(_mm256_loadu_ps(t + kSide), _mm256_loadu_ps(t + kSide + 8), c, d);
            __m256 v = _mm256_add_ps(_mm256_setzero_ps(), a);
            v = _mm256_add_ps(v, b);
            v = _mm256_add_ps(v, c);
            v = _mm256_add_ps(v, d);
            x[4 * i + q] = _mm256_mul_ps(v, quarter);
        }
    const float* c = row[2] + at;
    float b = 0.0f;
    b += c[0];
    b += c[1];
    b += c[kSide];
    b += c[kSide + 1];
    const __m256 xC = _mm256_set1_ps(b / 4.0f);
    for (int k = 0; k < 8; ++k)
        s[k] = _mm256_castsi256_ps(shiftIn<4>(_mm256_castps_si256(x[k]), _mm256_castps_si256(k < 7 ? x[k + 1] : xC)));
}

__attribute__((target("avx2"))) void wideRowsAVX2(const float* const (*tiles)[5], int ty0, int top, int bottom, float* out)
{
    const __m256 w00 = _mm256_set1_ps(0.5625f), w10 = _mm256_set1_ps(0.1875f), w11 = _mm256_set1_ps(0.0625f);
    const int lastRow = 2 * bottom + 1;
    for (int r = top; r < top + kAhead && 2 * r <= lastRow; ++r) fetchRowAVX2(tiles[(2 * r) / kSide - ty0], ((2 * r) & (kSide - 1)) * kSide);
    __m256 pa[8], pb[8];
    wideBoxesAVX2(tiles[(2 * top) / kSide - ty0], ((2 * top) & (kSide - 1)) * kSide, pa, pb);
    for (int y = top; y < bottom; ++y) {
        const int ahead = 2 * (y + kAhead);
        if (ahead <= lastRow) fetchRowAVX2(tiles[ahead / kSide - ty0], (ahead & (kSide - 1)) * kSide);
        const int sy = 2 * (y + 1);
        __m256 c[8], d[8];
        wideBoxesAVX2(tiles[sy / kSide - ty0], (sy & (kSide - 1)) * kSide, c, d);
        float* o = out + (y & (kSide - 1)) * kSide;
        for (int k = 0; k < 8; ++k) {
            __m256 v = _mm256_add_ps(_mm256_setzero_ps(), _mm256_mul_ps(w00, pa[k]));
            v = _mm256_add_ps(v, _mm256_mul_ps(w10, pb[k]));
            v = _mm256_add_ps(v, _mm256_mul_ps(w10, c[k]));
            v = _mm256_add_ps(v, _mm256_mul_ps(w11, d[k]));
            _mm256_storeu_ps(o + 8 * k, v);
            pa[k] = c[k];
            pb[k] = d[k];
        }
    }
}

#pragma GCC diagnostic pop
#endif

}  // namespace

template <typename T>
bool TileReduction<T>::open(const DataChannel& src, const RectT<int>& part)
{
    m_part = RectT<int>();
    if (part.isEmpty() || part.left < 0 || part.top < 0 || part.left / kSide != (part.right - 1) / kSide ||
        part.top / kSide != (part.bottom - 1) / kSide || 2 * int64_t(part.right) + 2 > src.width() ||
        2 * int64_t(part.bottom) + 2 > src.height() || src.elementSize() != int(sizeof(T)))
        return false;
    // Source columns [c0, c1) and rows [2 part.top, 2 part.bottom + 2): at most 3 x 3 tiles.
    const int c0 = 2 * part.left, c1 = 2 * part.right + 2;
    const int tx0 = c0 / kSide, tx1 = (c1 - 1) / kSide;
    m_ty0 = (2 * part.top) / kSide;
    const int ty1 = (2 * part.bottom + 1) / kSide;
    if (m_channel != &src) {
        for (DataChannel::TileReadOnly& r : m_readers) r = DataChannel::TileReadOnly(&src, -1);
        m_channel = &src;
        m_gridCols = 0;
    }
    // A whole-width part also opens the two tiles D and E to the right of its three tile columns,
    // which with C are the source tile columns of the next destination tile: it fetches their rows
    // ahead.
    const int across = tx1 - tx0 + 1, rowsDown = ty1 - m_ty0 + 1;
    const bool fetchNext = across == 3 && part.width() == kSide && pyramidPathOptions().halfFetchAhead &&
                           BoxHalving::fetchesAhead(src);
    const int extra = fetchNext ? std::clamp(src.tilesAcross() - 1 - tx1, 0, 2) : 0;
    const int cols = across + extra;
    // Tiles of the previous part's grid keep their reader; the others take the readers left over.
    int8_t slotAt[3][5];
    std::memset(slotAt, -1, sizeof(slotAt));
    bool used[15] = {};
    for (int j = 0; j < rowsDown; ++j)
        for (int i = 0; i < cols; ++i) {
            const int gx = tx0 + i - m_gridTx0, gy = m_ty0 + j - m_gridTy0;
            slotAt[j][i] = gx >= 0 && gx < m_gridCols && gy >= 0 && gy < m_gridRows ? m_slotAt[gy][gx] : int8_t(-1);
            if (slotAt[j][i] >= 0) used[slotAt[j][i]] = true;
        }
    m_gridCols = 0;  // until every slot below is settled
    bool readable = true;
    for (int j = 0, free = 0; j < rowsDown; ++j) {
        for (int i = 0; i < cols; ++i) {
            if (slotAt[j][i] < 0) {
                while (used[free]) ++free;
                used[free] = true;
                slotAt[j][i] = int8_t(free);
                m_readers[free].switchTo((m_ty0 + j) * src.tilesAcross() + tx0 + i);
            }
            const T* data = m_readers[slotAt[j][i]].dataT<T>();
            if (!data && i < across) readable = false;
            m_tiles[j][i] = data;
        }
        for (int i = cols; i < 5; ++i)
            if (i >= 3) m_tiles[j][i] = nullptr;
    }
    std::memcpy(m_slotAt, slotAt, sizeof(slotAt));
    m_gridTx0 = tx0;
    m_gridTy0 = m_ty0;
    m_gridRows = rowsDown;
    m_gridCols = cols;
    if (!readable) return false;
    // The descriptors of the tiles that the next part opens come in meanwhile.
    if (extra == 2)
        for (int j = 0; j < rowsDown; ++j)
            for (int i = 3; i <= 4; ++i)
                if (tx1 + i < src.tilesAcross()) src.fetchTile((m_ty0 + j) * src.tilesAcross() + tx1 + i);
    // The run of each source row in tile tx0 + i: its columns [lo, hi), even edges.
    m_runs = tx1 - tx0 + 1;
    for (int i = 0; i < m_runs; ++i) {
        m_runLo[i] = std::max(c0, (tx0 + i) * kSide) & (kSide - 1);
        m_runHi[i] = std::min(c1, (tx0 + i + 1) * kSide) - (tx0 + i) * kSide;
    }
    m_part = part;
    return true;
}

template <typename T>
void TileReduction<T>::run(T* out, bool stream) const
{
    if (!out || m_part.isEmpty()) return;
#if NEMRO_HALF_BILINEAR_AVX512
    const int form = int(pyramidPathOptions().halfRowForm);
    const bool vector = form == BestRows && cpuHasAVX512BW();
    if (m_part.width() == kSide && m_runs == 3) {
        if (vector) {
            // Streamed rows only for a whole tile on 64-byte lines.
            const bool streamed = stream && m_part.height() == kSide && (reinterpret_cast<uintptr_t>(out) & 63) == 0;
            wideRows(m_tiles, m_ty0, m_part.top, m_part.bottom, out, streamed);
            return;
        }
        if (form != PlainRows && cpuHasAVX2()) {
            wideRowsAVX2(m_tiles, m_ty0, m_part.top, m_part.bottom, out);
            return;
        }
    }
#else
    constexpr bool vector = false;
#endif
    // Box rows y and y + 1 of the part (part.width() + 1 boxes each), with room for the vector
    // rows' masked stores.
    alignas(64) Box<T> ring[2][kSide + 1 + 32];
    const auto boxRow = [&](int r, Box<T>* b) {
        const int sy = 2 * r;
        const T* const* row = m_tiles[sy / kSide - m_ty0];
        const int at = (sy & (kSide - 1)) * kSide;
        for (int i = 0; i < m_runs; ++i) {
            const T* r0 = row[i] + at + m_runLo[i];
            const int n = m_runHi[i] - m_runLo[i];
#if NEMRO_HALF_BILINEAR_AVX512
            if (vector) boxesAVX512(r0, r0 + kSide, n, b);
            else
#endif
                boxesPlain(r0, r0 + kSide, n, b);
            b += n / 2;
        }
    };
    // The source rows kAhead box rows on are fetched while this one is computed (the tiles'
    // rows are short runs the processor's own prefetching follows late).
    const int lastRow = 2 * m_part.bottom + 1;
    const auto fetch = [&](int r) {
        const int sy = 2 * r;
        if (sy > lastRow) return;
        const T* const* row = m_tiles[sy / kSide - m_ty0];
        const int at = (sy & (kSide - 1)) * kSide;
        for (int i = 0; i < m_runs; ++i) {
            const char* p = reinterpret_cast<const char*>(row[i] + at + m_runLo[i]);
            const char* end = reinterpret_cast<const char*>(row[i] + at + kSide + m_runHi[i]);
            for (; p < end; p += 64) __builtin_prefetch(p);
        }
    };
    const int pw = m_part.width();
    for (int r = m_part.top; r < m_part.top + kAhead; ++r) fetch(r);
    boxRow(m_part.top, ring[0]);
    for (int y = m_part.top; y < m_part.bottom; ++y) {
        const Box<T>* a = ring[(y - m_part.top) & 1];
        Box<T>* b = ring[(y - m_part.top + 1) & 1];
        fetch(y + kAhead);
        boxRow(y + 1, b);
        T* o = out + (y & (kSide - 1)) * kSide + (m_part.left & (kSide - 1));
#if NEMRO_HALF_BILINEAR_AVX512
        if (vector) rowAVX512(a, b, pw, o);
        else
#endif
            rowPlain<T>(a, b, pw, o);
    }
}

template class TileReduction<uint8_t>;
template class TileReduction<uint16_t>;
template class TileReduction<float>;

bool servesSamplesOf(int elementSize)
{
    if (pyramidPathOptions().halfRowForm == PlainRows || elementSize != 1) return true;
#if NEMRO_HALF_BILINEAR_AVX512
    return cpuHasAVX512BW() || cpuHasAVX2();
#else
    return false;
#endif
}

// Calls into float channels of PyramidSizeOptions::halfStreamFrom bytes or more stream their whole
// tiles out: from 16 MiB (16 Mpx x0.5) the streamed stores were about a tenth faster warm, on one
// thread and five, and no slower with the source out of the caches. 8-bit samples (one line a row)
// measured slower streamed, at 16 Mpx (4 MiB a channel) and at 64 Mpx (16 MiB) alike, and keep
// ordinary stores, as do 16-bit ones (no faster at 16 Mpx).
bool streamsInto(const DataChannel& dst)
{
    return dst.elementSize() == 4 && pyramidPathOptions().halfStreamedTiles &&
           int64_t(dst.width()) * dst.height() * dst.elementSize() >=
               PyramidSizeOptions::bytes(pyramidSizeOptions().halfStreamFrom);
}

}  // namespace Nemro::DataStorage::HalfBilinear
