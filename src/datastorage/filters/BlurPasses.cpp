#include "datastorage/filters/BlurPasses.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "datastorage/filters/PathOptions.h"
#include "datastorage/foundation/CpuFeatures.h"
#include "datastorage/foundation/WorkerPool.h"

#include <sys/mman.h>
#include <unistd.h>

#if defined(__SSE2__)
#define NEMRO_BLUR_SSE2 1
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#define NEMRO_BLUR_AVX512 1
#include <immintrin.h>
#endif

namespace Nemro::DataStorage::ns_cltBlur {

namespace {

// The floats nearest 1/255 and 1/65535.
constexpr float kInv255 = 0.003921569f;
constexpr float kInv65535 = 1.5259022e-5f;

template <typename T>
constexpr bool kIsFloat = std::is_same_v<T, float>;

// Alpha-weighted value of one sample, the same formula for a one-value tile and for a sample
// read one by one, so that the storage of a tile never changes the result.
template <typename T>
inline float weighted(T alpha, T sample)
{
    if constexpr (std::is_same_v<T, unsigned char>)
        return float(alpha) * float(sample) * kInv255;
    else if constexpr (std::is_same_v<T, unsigned short>)
        return float(alpha) * float(sample) * kInv65535;
    else
        return alpha * sample;
}

// Float to an integer sample: rounding half away from zero, then limited to the sample range
// (clamp) or reduced to its low bits.
template <typename T>
inline T toInteger(float v, bool clamp)
{
    constexpr int64_t maxValue = std::is_same_v<T, unsigned char> ? 255 : 65535;
    if (std::isnan(v)) return T(0);
    // Far beyond any sample; keeps the conversion to an integer defined.
    v = std::clamp(v, -1.0e9f, 1.0e9f);
    const int64_t n = v >= 0.0f ? int64_t(v + 0.5f) : int64_t(v - 0.5f);
    if (clamp) return T(std::clamp<int64_t>(n, 0, maxValue));
    return T(uint64_t(n) & uint64_t(maxValue));
}

template <typename T>
inline T fromFloat(float v, bool clamp)
{
    if constexpr (kIsFloat<T>) {
        if (clamp) return std::min(std::max(v, 0.0f), 1.0f);
        return v;
    } else {
        return toInteger<T>(v, clamp);
    }
}

inline float divideByAlpha(float v, float a) { return std::fabs(a) > 1e-6f ? v / a : v; }

#ifdef NEMRO_BLUR_SSE2
// Four limited samples (0..maximum, NaN to 0) rounded half up: the same bits as toInteger with
// clamp, since max(v, 0) gives 0 for NaN and v + 0.5f is the very sum the scalar path truncates.
inline __m128i roundedLimited(__m128 v, __m128 maximum)
{
    const __m128 limited = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), maximum);
    return _mm_cvttps_epi32(_mm_add_ps(limited, _mm_set1_ps(0.5f)));
}
#endif

#ifdef NEMRO_BLUR_AVX512
// The conversions sixteen samples a step where the 16-lane pass kernel runs (so that forcing
// another kernel also tests the 4-lane conversions): the same operations as the 4-lane ones
// (the 16-lane minimum and maximum return their second operand for NaN as well), then the
// limited integers narrowed. Each returns how many leading samples it converted.
inline bool useAVX512() { return TB_BestKernel() == TB_Kernel::AVX512; }

// GCC 12's AVX-512 headers fill the unused source of unmasked operations with an undefined
// vector, which its flow analysis reports as uninitialized.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

template <typename T>
__attribute__((target("avx512f"))) int storeLimitedAVX512(const float* in, T* out, int n)
{
    int i = 0;
    const __m512 zero = _mm512_setzero_ps();
    if constexpr (kIsFloat<T>) {
        const __m512 one = _mm512_set1_ps(1.0f);
        for (; i + 16 <= n; i += 16)
            _mm512_storeu_ps(out + i, _mm512_min_ps(one, _mm512_max_ps(zero, _mm512_loadu_ps(in + i))));
    } else {
        const __m512 maximum = _mm512_set1_ps(std::is_same_v<T, unsigned char> ? 255.0f : 65535.0f);
        const __m512 half = _mm512_set1_ps(0.5f);
        for (; i + 16 <= n; i += 16) {
            const __m512 limited = _mm512_min_ps(_mm512_max_ps(_mm512_loadu_ps(in + i), zero), maximum);
            const __m512i v = _mm512_cvttps_epi32(_mm512_add_ps(limited, half));
            if constexpr (std::is_same_v<T, unsigned char>)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm512_cvtepi32_epi8(v));
            else
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm512_cvtepi32_epi16(v));
        }
    }
    return i;
}

// A block of 64 rows of 64 floats as 8-bit samples transposed into a tile (rows 64 bytes
// apart): block[i * 64 + j], limited and rounded as storeLimitedAVX512 does it, to
// out[j * 64 + i]. Sixteen columns of the block at a time, down its rows by sixteen: four rows
// packed to bytes by the saturating packs (exact for 0..255: each 128-bit lane then holds four
// columns of the four rows), the bytes of each lane ordered by column, the dwords of four such
// vectors interleaved so that each lane holds one column of sixteen rows, and the lanes of the
// four groups of rows gathered into whole 64-byte rows of the tile. The transpose moves a
// quarter of the bytes that transposing the floats moves.
// With Saturating the samples are rounded as min(255, v) + 0.5 truncated, without the maximum
// with 0: the packs' saturation gives 0 for every sum below 0 (and for the integer that a NaN or
// a sum beyond the integer range converts to, which only NaN and values below -2^31 reach once
// the minimum has limited them), so the bits are those of the limits on both sides.
// With `cachedFirstRow` (Streamed), the tile's first row is stored through the caches: the
// single-value check that follows reads it first and, for a tile of more than one value, no
// further, so that it need not fetch it back from memory.
template <bool Streamed, bool Fenced = true, bool Saturating = false>
__attribute__((target("avx512f,avx512bw"))) void storeTransposedBytesAVX512(const float* block, unsigned char* out,
                                                                          bool cachedFirstRow = false)
{
    const __m512 zero = _mm512_setzero_ps();
    const __m512 maximum = _mm512_set1_ps(255.0f);
    const __m512 half = _mm512_set1_ps(0.5f);
    // Within a lane: byte 4 r + c (row r, column c) to byte 4 c + r.
    const __m512i byColumn =
        _mm512_broadcast_i32x4(_mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
    for (int j = 0; j < 64; j += 16) {
        // w[q][u], lane L: column j + 4 L + u of rows 16 q .. 16 q + 15.
        __m512i w[4][4];
#pragma GCC unroll 4
        for (int q = 0; q < 4; ++q) {
            __m512i x[4];
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k) {
                __m512i v[4];
#pragma GCC unroll 4
                for (int r = 0; r < 4; ++r) {
                    const __m512 s = _mm512_loadu_ps(block + (16 * q + 4 * k + r) * 64 + j);
                    if constexpr (Saturating) {
                        // (The minimum returns its second operand, s, for NaN.)
                        v[r] = _mm512_cvttps_epi32(_mm512_add_ps(_mm512_min_ps(maximum, s), half));
                    } else {
                        const __m512 limited = _mm512_min_ps(_mm512_max_ps(s, zero), maximum);
                        v[r] = _mm512_cvttps_epi32(_mm512_add_ps(limited, half));
                    }
                }
                x[k] = _mm512_shuffle_epi8(
                    _mm512_packus_epi16(_mm512_packs_epi32(v[0], v[1]), _mm512_packs_epi32(v[2], v[3])), byColumn);
            }
            // Lane L of x[k]: dword c holds column j + 4 L + c of rows 16 q + 4 k .. + 3.
            const __m512i a = _mm512_unpacklo_epi32(x[0], x[1]);
            const __m512i b = _mm512_unpackhi_epi32(x[0], x[1]);
            const __m512i c = _mm512_unpacklo_epi32(x[2], x[3]);
            const __m512i d = _mm512_unpackhi_epi32(x[2], x[3]);
            w[q][0] = _mm512_unpacklo_epi64(a, c);
            w[q][1] = _mm512_unpackhi_epi64(a, c);
            w[q][2] = _mm512_unpacklo_epi64(b, d);
            w[q][3] = _mm512_unpackhi_epi64(b, d);
        }
#pragma GCC unroll 4
        for (int u = 0; u < 4; ++u) {
            // Lane L of the four groups into tile row j + 4 L + u.
            const __m512i t0 = _mm512_shuffle_i64x2(w[0][u], w[1][u], 0x44);
            const __m512i t1 = _mm512_shuffle_i64x2(w[0][u], w[1][u], 0xee);
            const __m512i t2 = _mm512_shuffle_i64x2(w[2][u], w[3][u], 0x44);
            const __m512i t3 = _mm512_shuffle_i64x2(w[2][u], w[3][u], 0xee);
            unsigned char* o = out + std::ptrdiff_t(j + u) * 64;
            if constexpr (Streamed) {
                if (cachedFirstRow && j + u == 0)
                    _mm512_storeu_si512(o, _mm512_shuffle_i64x2(t0, t2, 0x88));
                else
                    _mm512_stream_si512(reinterpret_cast<__m512i*>(o), _mm512_shuffle_i64x2(t0, t2, 0x88));
                _mm512_stream_si512(reinterpret_cast<__m512i*>(o + 4 * 64), _mm512_shuffle_i64x2(t0, t2, 0xdd));
                _mm512_stream_si512(reinterpret_cast<__m512i*>(o + 8 * 64), _mm512_shuffle_i64x2(t1, t3, 0x88));
                _mm512_stream_si512(reinterpret_cast<__m512i*>(o + 12 * 64), _mm512_shuffle_i64x2(t1, t3, 0xdd));
            } else {
                _mm512_storeu_si512(o, _mm512_shuffle_i64x2(t0, t2, 0x88));
                _mm512_storeu_si512(o + 4 * 64, _mm512_shuffle_i64x2(t0, t2, 0xdd));
                _mm512_storeu_si512(o + 8 * 64, _mm512_shuffle_i64x2(t1, t3, 0x88));
                _mm512_storeu_si512(o + 12 * 64, _mm512_shuffle_i64x2(t1, t3, 0xdd));
            }
        }
    }
    // Streamed stores are weakly ordered: fenced before the tile is given back (and read), here
    // or (not Fenced) by the caller (TB_LateTile).
    if constexpr (Streamed && Fenced) _mm_sfence();
}


// storeTransposedBytesAVX512 in the form the arguments, FilterPathOptions::saturatingByteRounding
// and FilterPathOptions::cachedFirstRows pick.
inline void storeTransposedBytes16(const float* block, unsigned char* out, bool streamed, bool fenced)
{
    const FilterPathOptions paths = filterPathOptions();
    const bool saturating = paths.saturatingByteRounding;
    const bool first = paths.cachedFirstRows;
    if (streamed && fenced)
        saturating ? storeTransposedBytesAVX512<true, true, true>(block, out, first)
                   : storeTransposedBytesAVX512<true, true, false>(block, out, first);
    else if (streamed)
        saturating ? storeTransposedBytesAVX512<true, false, true>(block, out, first)
                   : storeTransposedBytesAVX512<true, false, false>(block, out, first);
    else
        saturating ? storeTransposedBytesAVX512<false, true, true>(block, out)
                   : storeTransposedBytesAVX512<false, true, false>(block, out);
}

template <typename T>
__attribute__((target("avx512f"))) int loadAVX512(const T* in, float* out, int n)
{
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m512i v;
        if constexpr (std::is_same_v<T, unsigned char>)
            v = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
        else
            v = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)));
        _mm512_storeu_ps(out + i, _mm512_cvtepi32_ps(v));
    }
    return i;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The conversions eight samples a step where the 8-lane pass kernel runs (forcing the 4-lane
// or the scalar kernel takes the 4-lane conversions, which the tests compare): the same
// operations lane by lane as the 4-lane ones (the 8-lane minimum and maximum return their second
// operand for NaN as well), then the limited integers narrowed by the saturating packs (exact
// for 0..255 and 0..65535) and put back in order across the two 128-bit halves. Each returns how
// many leading samples it converted.
template <typename T>
__attribute__((target("avx2"))) int storeLimitedAVX2(const float* in, T* out, int n)
{
    int i = 0;
    const __m256 zero = _mm256_setzero_ps();
    if constexpr (kIsFloat<T>) {
        const __m256 one = _mm256_set1_ps(1.0f);
        for (; i + 8 <= n; i += 8)
            _mm256_storeu_ps(out + i, _mm256_min_ps(one, _mm256_max_ps(zero, _mm256_loadu_ps(in + i))));
    } else {
        const __m256 maximum = _mm256_set1_ps(std::is_same_v<T, unsigned char> ? 255.0f : 65535.0f);
        const __m256 half = _mm256_set1_ps(0.5f);
        // (A macro rather than a lambda, which would not take the function's instruction set.)
#define NEMRO_ROUNDED_LIMITED(p) \
    _mm256_cvttps_epi32(_mm256_add_ps(_mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(p), zero), maximum), half))
        if constexpr (std::is_same_v<T, unsigned char>) {
            // The packs work within each half: dword k of the result holds samples 4 k .. 4 k + 3
            // of a, b, c, d in the order a b c d | a b c d; the permutation puts them in order.
            const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
            for (; i + 32 <= n; i += 32) {
                const __m256i a = NEMRO_ROUNDED_LIMITED(in + i), b = NEMRO_ROUNDED_LIMITED(in + i + 8);
                const __m256i c = NEMRO_ROUNDED_LIMITED(in + i + 16), d = NEMRO_ROUNDED_LIMITED(in + i + 24);
                const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permutevar8x32_epi32(bytes, order));
            }
        } else {
            for (; i + 16 <= n; i += 16) {
                const __m256i words =
                    _mm256_packus_epi32(NEMRO_ROUNDED_LIMITED(in + i), NEMRO_ROUNDED_LIMITED(in + i + 8));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute4x64_epi64(words, 0xd8));
            }
        }
#undef NEMRO_ROUNDED_LIMITED
    }
    return i;
}

// storeTransposedBytesAVX512 with eight lanes: a block of 64 rows of 64 floats, limited and
// rounded as storeLimitedAVX2 does it (or, Saturating, as min(255, v) + 0.5 truncated with the
// packs' saturation as the limit at 0, the same bits), to the tile out[j * 64 + i] =
// block[i * 64 + j]. Eight columns of the block at a time, down its rows by 32: four rows packed
// to bytes (each 128-bit lane then holds four columns of the four rows), the bytes of each lane
// ordered by column, the dwords of four such vectors interleaved so that each lane holds one
// column of sixteen rows, and the lanes of two groups of sixteen rows joined into 32 bytes of a
// tile row. The transpose moves a quarter of the bytes that transposing the floats moves, and
// the floats are not stored and read again as a transposed float tile first.
template <bool Streamed, bool Fenced = true, bool Saturating = false>
__attribute__((target("avx2"))) void storeTransposedBytesAVX2(const float* block, unsigned char* out,
                                                            bool cachedFirstRow = false)
{
    const __m256 zero = _mm256_setzero_ps();
    const __m256 maximum = _mm256_set1_ps(255.0f);
    const __m256 half = _mm256_set1_ps(0.5f);
    // Within a lane: byte 4 r + c (row r, column c) to byte 4 c + r.
    const __m256i byColumn = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1,
                                              5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    for (int j = 0; j < 64; j += 8) {
        for (int h = 0; h < 64; h += 32) {
            // w[q][u], lane L: column j + 4 L + u of rows h + 16 q .. h + 16 q + 15.
            __m256i w[2][4];
#pragma GCC unroll 2
            for (int q = 0; q < 2; ++q) {
                __m256i x[4];
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k) {
                    __m256i v[4];
#pragma GCC unroll 4
                    for (int r = 0; r < 4; ++r) {
                        const __m256 s = _mm256_loadu_ps(block + (h + 16 * q + 4 * k + r) * 64 + j);
                        if constexpr (Saturating) {
                            // (The minimum returns its second operand, s, for NaN.)
                            v[r] = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_min_ps(maximum, s), half));
                        } else {
                            const __m256 limited = _mm256_min_ps(_mm256_max_ps(s, zero), maximum);
                            v[r] = _mm256_cvttps_epi32(_mm256_add_ps(limited, half));
                        }
                    }
                    x[k] = _mm256_shuffle_epi8(
                        _mm256_packus_epi16(_mm256_packs_epi32(v[0], v[1]), _mm256_packs_epi32(v[2], v[3])),
                        byColumn);
                }
                // Lane L of x[k]: dword c holds column j + 4 L + c of rows h + 16 q + 4 k .. + 3.
                const __m256i a = _mm256_unpacklo_epi32(x[0], x[1]);
                const __m256i b = _mm256_unpackhi_epi32(x[0], x[1]);
                const __m256i c = _mm256_unpacklo_epi32(x[2], x[3]);
                const __m256i d = _mm256_unpackhi_epi32(x[2], x[3]);
                w[q][0] = _mm256_unpacklo_epi64(a, c);
                w[q][1] = _mm256_unpackhi_epi64(a, c);
                w[q][2] = _mm256_unpacklo_epi64(b, d);
                w[q][3] = _mm256_unpackhi_epi64(b, d);
            }
#pragma GCC unroll 4
            for (int u = 0; u < 4; ++u) {
                // Lane L of both groups into tile row j + 4 L + u, bytes h .. h + 31.
                unsigned char* o = out + std::ptrdiff_t(j + u) * 64 + h;
                const __m256i low = _mm256_permute2x128_si256(w[0][u], w[1][u], 0x20);
                const __m256i high = _mm256_permute2x128_si256(w[0][u], w[1][u], 0x31);
                if constexpr (Streamed) {
                    if (cachedFirstRow && j + u == 0)
                        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), low);
                    else
                        _mm256_stream_si256(reinterpret_cast<__m256i*>(o), low);
                    _mm256_stream_si256(reinterpret_cast<__m256i*>(o + 4 * 64), high);
                } else {
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), low);
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 4 * 64), high);
                }
            }
        }
    }
    // As storeTransposedBytesAVX512: fenced here or (not Fenced) by the caller.
    if constexpr (Streamed && Fenced) _mm_sfence();
}

// The byte transposes of `kernel` (16 or 8 lanes) in the form the arguments,
// FilterPathOptions::saturatingByteRounding and FilterPathOptions::cachedFirstRows pick.
inline void storeTransposedBytes(TB_Kernel kernel, const float* block, unsigned char* out, bool streamed, bool fenced)
{
    if (kernel == TB_Kernel::AVX512) {
        storeTransposedBytes16(block, out, streamed, fenced);
        return;
    }
    const FilterPathOptions paths = filterPathOptions();
    const bool saturating = paths.saturatingByteRounding;
    const bool first = paths.cachedFirstRows;
    if (streamed && fenced)
        saturating ? storeTransposedBytesAVX2<true, true, true>(block, out, first)
                   : storeTransposedBytesAVX2<true, true, false>(block, out, first);
    else if (streamed)
        saturating ? storeTransposedBytesAVX2<true, false, true>(block, out, first)
                   : storeTransposedBytesAVX2<true, false, false>(block, out, first);
    else
        saturating ? storeTransposedBytesAVX2<false, true, true>(block, out)
                   : storeTransposedBytesAVX2<false, true, false>(block, out);
}

template <typename T>
__attribute__((target("avx2"))) int loadAVX2(const T* in, float* out, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i v;
        if constexpr (std::is_same_v<T, unsigned char>)
            v = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i)));
        else
            v = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
        _mm256_storeu_ps(out + i, _mm256_cvtepi32_ps(v));
    }
    return i;
}
#endif

}  // namespace

template <typename T>
void TB_StoreSamples(const float* in, T* out, int n, bool clamp)
{
    int i = 0;
#ifdef NEMRO_BLUR_AVX512
    if (clamp && n >= 8) {
        const TB_Kernel kernel = TB_BestKernel();
        if (kernel == TB_Kernel::AVX512 && n >= 16)
            i = storeLimitedAVX512<T>(in, out, n);
        else if (kernel == TB_Kernel::AVX2)
            i = storeLimitedAVX2<T>(in, out, n);
    }
#endif
    if constexpr (kIsFloat<T>) {
        if (!clamp) {
            if (n > 0 && static_cast<const void*>(in) != static_cast<const void*>(out))
                std::memcpy(out, in, std::size_t(n) * sizeof(float));
            return;
        }
#ifdef NEMRO_BLUR_SSE2
        // min(max(v, 0), 1) keeping NaN and -0 as std::min(std::max(v, 0), 1) does: the vector
        // minimum and maximum return their second operand when either is NaN.
        const __m128 zero = _mm_setzero_ps();
        const __m128 one = _mm_set1_ps(1.0f);
        for (; i + 4 <= n; i += 4)
            _mm_storeu_ps(out + i, _mm_min_ps(one, _mm_max_ps(zero, _mm_loadu_ps(in + i))));
#endif
    } else {
#ifdef NEMRO_BLUR_SSE2
        if (clamp) {
            if constexpr (std::is_same_v<T, unsigned char>) {
                const __m128 maximum = _mm_set1_ps(255.0f);
                for (; i + 16 <= n; i += 16) {
                    const __m128i a = roundedLimited(_mm_loadu_ps(in + i), maximum);
                    const __m128i b = roundedLimited(_mm_loadu_ps(in + i + 4), maximum);
                    const __m128i c = roundedLimited(_mm_loadu_ps(in + i + 8), maximum);
                    const __m128i d = roundedLimited(_mm_loadu_ps(in + i + 12), maximum);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                                     _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
                }
            } else {
                // 0..65535 moved down by 32768 fits the signed saturating pack; the sign bit
                // moves it back.
                const __m128 maximum = _mm_set1_ps(65535.0f);
                const __m128i bias = _mm_set1_epi32(32768);
                const __m128i flip = _mm_set1_epi16(short(-32768));
                for (; i + 8 <= n; i += 8) {
                    const __m128i a = _mm_sub_epi32(roundedLimited(_mm_loadu_ps(in + i), maximum), bias);
                    const __m128i b = _mm_sub_epi32(roundedLimited(_mm_loadu_ps(in + i + 4), maximum), bias);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_xor_si128(_mm_packs_epi32(a, b), flip));
                }
            }
        }
#endif
    }
    for (; i < n; ++i) out[i] = fromFloat<T>(in[i], clamp);
}

template <typename T>
void TB_LoadSamples(const T* in, float* out, int n)
{
    int i = 0;
#ifdef NEMRO_BLUR_AVX512
    if (n >= 8) {
        const TB_Kernel kernel = TB_BestKernel();
        if (kernel == TB_Kernel::AVX512 && n >= 16)
            i = loadAVX512<T>(in, out, n);
        else if (kernel == TB_Kernel::AVX2)
            i = loadAVX2<T>(in, out, n);
    }
#endif
#ifdef NEMRO_BLUR_SSE2
    const __m128i zero = _mm_setzero_si128();
    if constexpr (std::is_same_v<T, unsigned char>) {
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            const __m128i lo = _mm_unpacklo_epi8(v, zero);
            const __m128i hi = _mm_unpackhi_epi8(v, zero);
            _mm_storeu_ps(out + i, _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)));
            _mm_storeu_ps(out + i + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)));
            _mm_storeu_ps(out + i + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)));
            _mm_storeu_ps(out + i + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)));
        }
    } else if constexpr (std::is_same_v<T, unsigned short>) {
        for (; i + 8 <= n; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            _mm_storeu_ps(out + i, _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, zero)));
            _mm_storeu_ps(out + i + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(v, zero)));
        }
    }
#endif
    for (; i < n; ++i) out[i] = float(in[i]);
}

namespace {

inline int roundUp(int v, int m) { return (v + m - 1) / m * m; }

// Calls f(tileNumber, part) for the parts of `rect` (within the channel) in each of its tiles.
template <typename F>
void forEachTile(const DataChannel& ch, const RectT<int>& rect, F&& f)
{
    if (rect.isEmpty()) return;
    for (int ty = rect.top / 64; ty <= (rect.bottom - 1) / 64; ++ty)
        for (int tx = rect.left / 64; tx <= (rect.right - 1) / 64; ++tx)
            f(ty * ch.tilesAcross() + tx, RectT<int>(64 * tx, 64 * ty, 64 * tx + 64, 64 * ty + 64) & rect);
}

// `rect` of src as floats at out (rows 64 apart), converted straight from the tiles.
template <typename T>
void readAsFloats(const DataChannel& src, const RectT<int>& rect, float* out)
{
    DataChannel::TileReadOnly reader(&src, -1);
    forEachTile(src, rect, [&](int n, const RectT<int>& part) {
        reader.switchTo(n);
        const T* from = reader.dataT<T>() + (part.top & 63) * 64 + (part.left & 63);
        float* to = out + std::ptrdiff_t(part.top - rect.top) * 64 + (part.left - rect.left);
        const int w = part.width();
        const int h = part.height();
        if constexpr (kIsFloat<T>) {
            if (w == 64)
                std::memcpy(to, from, std::size_t(64) * h * sizeof(float));
            else
                for (int y = 0; y < h; ++y) std::memcpy(to + 64 * y, from + 64 * y, std::size_t(w) * sizeof(float));
        } else {
            if (w == 64)
                TB_LoadSamples<T>(from, to, 64 * h);
            else
                for (int y = 0; y < h; ++y) TB_LoadSamples<T>(from + 64 * y, to + 64 * y, w);
        }
    });
}

// Stores `rect` of dst from values (rows `stride` apart) as samples straight into the tiles,
// with the same single-value check as setData; a tile written whole is not copied first.
template <typename T>
void writeFromFloats(DataChannel& dst, const RectT<int>& rect, const float* values, int stride, bool clamp)
{
    forEachTile(dst, rect, [&](int n, const RectT<int>& part) {
        const bool whole = part.width() == 64 && part.height() == 64;
        DataChannel::TileReadWrite writer(&dst, n, DataChannel::TileReadWrite::CheckAtOnce,
                                          whole ? DataChannel::TileReadWrite::OverwriteAll
                                                : DataChannel::TileReadWrite::KeepSamples);
        if (!writer.isOpen()) return;
        T* to = writer.dataT<T>() + (part.top & 63) * 64 + (part.left & 63);
        const float* from = values + std::ptrdiff_t(part.top - rect.top) * stride + (part.left - rect.left);
        for (int y = 0; y < part.height(); ++y)
            TB_StoreSamples<T>(from + std::ptrdiff_t(y) * stride, to + 64 * y, part.width(), clamp);
    });
}



// Whether a whole 8-bit tile of the sweep goes through storeTransposedBytes (16 or 8 lanes).
inline bool byteTransposes(TB_Kernel kernel)
{
#ifdef NEMRO_BLUR_AVX512
    const FilterPathOptions paths = filterPathOptions();
    if (kernel == TB_Kernel::AVX2) return paths.byteTranspose && paths.byteTranspose8Lanes;
    return kernel == TB_Kernel::AVX512 && paths.byteTranspose && cpuHasAVX512BW();
#else
    (void)kernel;
    return false;
#endif
}

// The transposed output tile of a strip: 64 strip columns, each the tile's rows and the three
// more that the kernels may store, in rows an odd number of cache lines apart.
constexpr int kTileStride = 80;

}  // namespace

int TB_TransposedStride(int length)
{
    const int lines = (std::max(length, 1) + 15) / 16;
    return 16 * (lines | 1);
}







DataChannel::TileReadWrite& TB_LateTile::take(DataChannel& channel, int n)
{
#ifdef NEMRO_BLUR_SSE2
    _mm_sfence();
#endif
    if (m_writer.channel() != &channel) {
        m_writer.switchTo(-1);
        m_writer = DataChannel::TileReadWrite(&channel, -1, DataChannel::TileReadWrite::CheckAtOnce);
    }
    m_writer.switchTo(n, DataChannel::TileReadWrite::OverwriteAll);
    return m_writer;
}

void TB_LateTile::finish()
{
#ifdef NEMRO_BLUR_SSE2
    _mm_sfence();
#endif
    m_writer.switchTo(-1);
}

bool TB_TransposeBytesBlock(const float* block, unsigned char* out)
{
#ifdef NEMRO_BLUR_AVX512
    if (!byteTransposes(TB_BestKernel())) return false;
    storeTransposedBytes(TB_BestKernel(), block, out, false, true);
    return true;
#else
    (void)block;
    (void)out;
    return false;
#endif
}




template <typename T>
void TB_Buffer<T>::allocate(std::size_t size)
{
    m_storage.assign(size * sizeof(T) + 64, 0);
    const auto p = reinterpret_cast<uintptr_t>(m_storage.data());
    m_data = reinterpret_cast<T*>((p + 63) & ~uintptr_t(63));
    m_size = size;
}

template <typename T>
void TB_Buffer<T>::release()
{
    std::vector<unsigned char>().swap(m_storage);
    m_data = nullptr;
    m_size = 0;
}

template <typename T>
TB_Cache<T>::TB_Cache(std::size_t size, const RectT<int>& tiles)
{
    work.bufferA.allocate(size);
    work.bufferB.allocate(size);
    if constexpr (!kIsFloat<T>) {
        samples.bufferA.allocate(size);
        samples.bufferB.allocate(size);
    }
    aux.acc.allocate(std::max<std::size_t>(size, 64));
    const std::size_t n = std::size_t(std::max(std::max(tiles.width(), tiles.height()), 1));
    aux.uniformTiles.assign(n, false);
    aux.settledTiles.assign(n, false);
    aux.idleTiles.assign(n, false);
    aux.tileValues.assign(n, 0.0f);
}

template <typename T>
TB_Cache<T>::~TB_Cache() = default;

namespace {

// Repeated row mappings given back by rings that ended, kept for the next blur call: mapping a
// ring costs a fault for every page of every repetition and unmapping it a translation flush on
// every processor that ran the process, which at small sigmas took a tenth of a call. A kept
// mapping holds one period of memory; the reserve keeps at most kMaxKept of them, the oldest
// unmapped first.
struct KeptRing {
    void* mapping;
    std::size_t bytes;
    int rows;
    int period;
};

class RingReserve {
public:
    static RingReserve& instance()
    {
        static RingReserve* reserve = new RingReserve;  // never destroyed: rings may end at exit
        return *reserve;
    }

    // A kept mapping of exactly `period` with at least `rows` rows, or none (mapping null).
    KeptRing take(int rows, int period)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (std::size_t i = m_kept.size(); i-- > 0;) {
            if (m_kept[i].period == period && m_kept[i].rows >= rows) {
                const KeptRing r = m_kept[i];
                m_kept.erase(m_kept.begin() + std::ptrdiff_t(i));
                return r;
            }
        }
        return KeptRing{nullptr, 0, 0, 0};
    }

    void give(const KeptRing& ring)
    {
        KeptRing dropped{nullptr, 0, 0, 0};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_kept.size() >= kMaxKept) {
                dropped = m_kept.front();
                m_kept.erase(m_kept.begin());
            }
            m_kept.push_back(ring);
        }
        if (dropped.mapping) munmap(dropped.mapping, dropped.bytes);
    }

private:
    static constexpr std::size_t kMaxKept = 32;
    std::mutex m_mutex;
    std::vector<KeptRing> m_kept;
};

// Periods whose memory the reserve keeps (a period of 64-float rows of at most 4 MiB).
constexpr std::size_t kMaxKeptPeriodBytes = std::size_t(4) << 20;

}  // namespace

TB_RowRing::~TB_RowRing() { release(); }

void TB_RowRing::release()
{
    if (m_mapping) {
        if (std::size_t(m_period) * 64 * sizeof(float) <= kMaxKeptPeriodBytes)
            RingReserve::instance().give(KeptRing{m_mapping, m_mappingBytes, m_rows, m_period});
        else
            munmap(m_mapping, m_mappingBytes);
    }
    m_mapping = nullptr;
    m_mappingBytes = 0;
    m_plain.release();
    m_data = nullptr;
    m_rows = 0;
    m_period = 0;
}

void TB_RowRing::allocate(int rows, int period)
{
    rows = std::max(rows, 1);
    period = std::max(roundUp(std::max(period, 1), 64), 64);
    if (m_data && rows <= m_rows && period <= m_period) return;
    release();
    constexpr std::size_t kRowBytes = 64 * sizeof(float);
    const std::size_t periodBytes = std::size_t(period) * kRowBytes;
    const std::size_t copies = (std::size_t(rows) + std::size_t(period) - 1) / std::size_t(period);
    const long page = sysconf(_SC_PAGESIZE);
    // Each copy is a mapping of its own; a process has a bounded number of them (vm.max_map_count,
    // 65530 by default), shared with every other allocation, so very long strips take plain memory.
    constexpr std::size_t kMaxCopies = 128;
    if (copies >= 2 && copies <= kMaxCopies && page > 0 && periodBytes % std::size_t(page) == 0) {
        const KeptRing kept = RingReserve::instance().take(rows, period);
        if (kept.mapping) {
            m_mapping = kept.mapping;
            m_mappingBytes = kept.bytes;
            m_data = static_cast<float*>(kept.mapping);
            m_rows = kept.rows;
            m_period = kept.period;
            return;
        }
        // One period of pages, mapped once per period of rows into one reserved range.
        const int fd = memfd_create("nemro-blur-rows", MFD_CLOEXEC);
        if (fd >= 0) {
            const std::size_t bytes = copies * periodBytes;
            void* base = ftruncate(fd, off_t(periodBytes)) == 0
                             ? mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)
                             : MAP_FAILED;
            if (base != MAP_FAILED) {
                bool mapped = true;
                for (std::size_t i = 0; i < copies && mapped; ++i)
                    mapped = mmap(static_cast<char*>(base) + i * periodBytes, periodBytes, PROT_READ | PROT_WRITE,
                                  MAP_SHARED | MAP_FIXED, fd, 0) != MAP_FAILED;
                if (mapped) {
                    // A child process gets none of it (it is scratch memory of this call).
                    madvise(base, bytes, MADV_DONTFORK);
                    close(fd);
                    m_mapping = base;
                    m_mappingBytes = bytes;
                    m_data = static_cast<float*>(base);
                    m_rows = int(copies) * period;
                    m_period = period;
                    return;
                }
                munmap(base, bytes);
            }
            close(fd);
        }
    }
    m_plain.allocate(std::size_t(rows) * 64);
    m_data = m_plain.data();
    m_rows = rows;
    m_period = INT32_MAX;
}

TB_HelperBuffers::~TB_HelperBuffers() = default;

TB_StripBuffers* TB_HelperBuffers::take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_free.empty()) {
        TB_StripBuffers* b = m_free.back();
        m_free.pop_back();
        return b;
    }
    m_all.push_back(std::make_unique<TB_StripBuffers>());
    return m_all.back().get();
}

void TB_HelperBuffers::give(TB_StripBuffers* buffers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_free.push_back(buffers);
}

std::size_t TB_HelperBuffers::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_all.size();
}

namespace {

// `rect` of src (within one tile column) as floats at out, rows 64 apart; with srcAlpha each
// weighted by the alpha, read into alphaScratch (float samples) or raw and rawAlpha (integer
// samples; rows 64 apart as well). Without alpha straight from the tiles; the part of `rect`
// outside the channel is left as it is.
template <typename T>
void readRect(const DataChannel& src, const DataChannel* srcAlpha, const RectT<int>& rect, float* out,
              float* alphaScratch, T* raw, T* rawAlpha)
{
    if (rect.isEmpty()) return;
    if (!srcAlpha) {
        const RectT<int> clip = rect & src.bounds();
        if (!clip.isEmpty())
            readAsFloats<T>(src, clip, out + (clip.top - rect.top) * 64 + (clip.left - rect.left));
        return;
    }
    const int w = rect.width();
    const int h = rect.height();
    if constexpr (kIsFloat<T>) {
        (void)raw;
        (void)rawAlpha;
        getData(src, rect, out, 64 * sizeof(float));
        getData(*srcAlpha, rect, alphaScratch, 64 * sizeof(float));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out[y * 64 + x] = weighted<float>(alphaScratch[y * 64 + x], out[y * 64 + x]);
    } else {
        (void)alphaScratch;
        getData(src, rect, raw, 64 * sizeof(T));
        getData(*srcAlpha, rect, rawAlpha, 64 * sizeof(T));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out[y * 64 + x] = weighted<T>(rawAlpha[y * 64 + x], raw[y * 64 + x]);
    }
}

}  // namespace

template <typename T>
void TB_ActuallyGetData(const DataChannel& src, const DataChannel* srcAlpha, TB_IOData<float>& work,
                        TB_IOData<T>& samples, RectT<int> rect, int offset)
{
    if (rect.isEmpty()) return;
    if constexpr (kIsFloat<T>) {
        (void)samples;
        readRect<T>(src, srcAlpha, rect, work.bufferA.data() + offset, srcAlpha ? work.bufferB.data() + offset : nullptr,
                    nullptr, nullptr);
    } else {
        readRect<T>(src, srcAlpha, rect, work.bufferA.data() + offset, nullptr,
                    srcAlpha ? samples.bufferA.data() + offset : nullptr,
                    srcAlpha ? samples.bufferB.data() + offset : nullptr);
    }
}

namespace {

// The flag arrays of aux hold at least count tiles.
void reserveTileFlags(TB_AuxData& aux, int count)
{
    if (aux.uniformTiles.size() >= std::size_t(count)) return;
    aux.uniformTiles.assign(std::size_t(count), false);
    aux.settledTiles.assign(std::size_t(count), false);
    aux.idleTiles.assign(std::size_t(count), false);
    aux.tileValues.assign(std::size_t(count), 0.0f);
}

// A helper's rows of one sweep tile and its staged output and alpha tiles.
void reserveSweepScratch(TB_AuxData& own)
{
    if (own.sweepRows.size() < std::size_t(64) * 64) own.sweepRows.allocate(std::size_t(64) * 64);
    if (own.tileOut.size() < std::size_t(64) * kTileStride) own.tileOut.allocate(std::size_t(64) * kTileStride);
    if (own.tileAlpha.size() < std::size_t(64) * kTileStride) own.tileAlpha.allocate(std::size_t(64) * kTileStride);
}

// The uniform flag and value of tile n of src (weighted by srcAlpha where given) at position k of
// aux's strip: one value, and the same as the tile before it where that one holds one value too.
// Returns the flag.
template <typename T>
bool takeTileFlag(const DataChannel& src, const DataChannel* srcAlpha, TB_AuxData& aux, int n, int k, bool skipping)
{
    bool uniform = false;
    float v = 0.0f;
    T a{};
    bool alphaUniform = skipping;
    if (srcAlpha && skipping) alphaUniform = srcAlpha->getTileMonotoneValue(n, &a);
    if (alphaUniform) {
        T s{};
        if (srcAlpha && a == T(0)) {
            uniform = true;
            v = 0.0f;
        } else if (src.getTileMonotoneValue(n, &s)) {
            uniform = true;
            v = srcAlpha ? weighted<T>(a, s) : float(s);
        }
    }
    if (uniform && k > 0 && aux.uniformTiles[std::size_t(k) - 1] && std::fabs(v - aux.tileValues[std::size_t(k) - 1]) > 1e-6f)
        uniform = false;
    if (uniform) aux.tileValues[std::size_t(k)] = v;
    aux.uniformTiles[std::size_t(k)] = uniform;
    return uniform;
}

// The first half of TB_GetData: the flags and values of aux for the strip of tile column tx.
// Returns whether any tile holds one value (without, every tile is computed and read).
template <typename T>
bool stripFlags(const DataChannel& src, const DataChannel* srcAlpha, TB_AuxData& aux, int tx,
                const RectT<int>& tiles, const TB_AlgData& alg)
{
    const int count = tiles.height();
    const int across = src.tilesAcross();
    bool anyUniform = false;
    const bool skipping = filterPathOptions().uniformTileSkipping;
    for (int k = 0; k < count; ++k)
        anyUniform = takeTileFlag<T>(src, srcAlpha, aux, across * (tiles.top + k) + tx, k, skipping) || anyUniform;
    if (!anyUniform) {
        for (int k = 0; k < count; ++k) {
            aux.settledTiles[k] = false;
            aux.idleTiles[k] = false;
        }
        return false;
    }
    ExpandMonotone(aux.settledTiles, aux.uniformTiles, count, alg.reachTiles);
    ExpandMonotone(aux.idleTiles, aux.settledTiles, count, alg.radiusTiles);
    return true;
}

template <typename T>
void readStripTileAt(const DataChannel& src, const DataChannel* srcAlpha, const RectT<int>& srcBounds, float* out,
                     float* alphaScratch, T* raw, T* rawAlpha, const TB_AuxData& aux, int tx, const RectT<int>& tiles,
                     int k);

// The second half of TB_GetData for tile k of the strip alone: its rows 64k.. of the strip's
// rows at `rows` (64 floats each) read from the source, filled with the tile's value, or left
// alone (idle). With srcAlpha the reads go through the tile-sized scratch buffers of readRect.
template <typename T>
void readStripTile(const DataChannel& src, const DataChannel* srcAlpha, const RectT<int>& srcBounds, float* rows,
                   float* alphaScratch, T* raw, T* rawAlpha, const TB_AuxData& aux, int tx, const RectT<int>& tiles,
                   int k)
{
    readStripTileAt<T>(src, srcAlpha, srcBounds, rows + std::ptrdiff_t(64) * 64 * k, alphaScratch, raw, rawAlpha, aux,
                       tx, tiles, k);
}

// readStripTile with tile k's rows at `out` (rows 64 floats apart).
template <typename T>
void readStripTileAt(const DataChannel& src, const DataChannel* srcAlpha, const RectT<int>& srcBounds, float* out,
                     float* alphaScratch, T* raw, T* rawAlpha, const TB_AuxData& aux, int tx, const RectT<int>& tiles,
                     int k)
{
    const int ty = tiles.top + k;
    const RectT<int> rect = RectT<int>(64 * tx, 64 * ty, 64 * tx + 64, 64 * ty + 64) & srcBounds;
    if (rect.isEmpty()) return;
    if (aux.settledTiles[k]) {
        if (aux.idleTiles[k]) return;
        const float v = aux.tileValues[k];
        for (int y = 0; y < rect.height(); ++y) std::fill_n(out + 64 * y, rect.width(), v);
    } else {
        readRect<T>(src, srcAlpha, rect, out, alphaScratch, raw, rawAlpha);
    }
}

// readStripTileAt for 8-bit strips without alpha weighting, the rows kept as samples (64 bytes
// apart) for TB_SweepTileBytes: read from the tiles, filled with the tile's value (a sample's,
// so exact), or left alone (idle).
void readStripTileBytes(const DataChannel& src, const RectT<int>& srcBounds, unsigned char* out, const TB_AuxData& aux,
                        int tx, const RectT<int>& tiles, int k)
{
    const int ty = tiles.top + k;
    const RectT<int> rect = RectT<int>(64 * tx, 64 * ty, 64 * tx + 64, 64 * ty + 64) & srcBounds & src.bounds();
    if (rect.isEmpty()) return;
    if (aux.settledTiles[k]) {
        if (aux.idleTiles[k]) return;
        const unsigned char v = static_cast<unsigned char>(aux.tileValues[k]);
        for (int y = 0; y < rect.height(); ++y) std::memset(out + 64 * y, v, std::size_t(rect.width()));
        return;
    }
    DataChannel::TileReadOnly reader(&src, ty * src.tilesAcross() + tx);
    const unsigned char* from = reader.dataT<unsigned char>() + (rect.top & 63) * 64 + (rect.left & 63);
    unsigned char* to = out + (rect.left - 64 * tx);
    if (rect.width() == 64)
        std::memcpy(to, from, std::size_t(64) * rect.height());
    else
        for (int y = 0; y < rect.height(); ++y) std::memcpy(to + 64 * y, from + 64 * y, std::size_t(rect.width()));
}

// readStripTileBytes where tile k of the strip is read where it lies: its slot of the pair
// (k & 1) then points at the source tile, held open by the slot's reader; otherwise the rows are copied into the slot's part of
// aux.sweepBytes as readStripTileBytes copies them, the reader closed. A tile is read where it
// lies when it is computed (not settled) and its part of the strip starts at the tile's own
// corner, so that its rows and columns are where a copy puts them (columns beyond the strip are
// never written out).
void takeStripTileBytes(const DataChannel& src, const RectT<int>& srcBounds, TB_AuxData& aux, int tx,
                        const RectT<int>& tiles, int k, bool fromTiles)
{
    const int slot = k & 1;
    if (fromTiles && !aux.settledTiles[std::size_t(k)]) {
        const int ty = tiles.top + k;
        const RectT<int> rect = RectT<int>(64 * tx, 64 * ty, 64 * tx + 64, 64 * ty + 64) & srcBounds & src.bounds();
        if (!rect.isEmpty() && rect.left == 64 * tx && rect.top == 64 * ty) {
            DataChannel::TileReadOnly& reader = aux.byteReaders[slot];
            const int n = ty * src.tilesAcross() + tx;
            if (reader.channel() == &src)
                reader.switchTo(n);
            else
                reader = DataChannel::TileReadOnly(&src, n);
            if (reader.isOpen()) {
                const unsigned char* data = reader.dataT<unsigned char>();
                aux.byteSources[slot] = data;
                return;
            }
        }
    }
    aux.byteReaders[slot].switchTo(-1);
    unsigned char* own = aux.sweepBytes.data() + std::ptrdiff_t(64) * 64 * slot;
    aux.byteSources[slot] = own;
    readStripTileBytes(src, srcBounds, own, aux, tx, tiles, k);
}

// Closes the source tiles that the sweeps of `strips` hold open.
void closeByteReaders(std::vector<std::unique_ptr<TB_AuxData>>& strips)
{
    for (std::unique_ptr<TB_AuxData>& a : strips)
        if (a)
            for (DataChannel::TileReadOnly& reader : a->byteReaders) reader.switchTo(-1);
}

}  // namespace

template <typename T>
void TB_GetData(const DataChannel& src, const DataChannel* srcAlpha, const RectT<int>& srcBounds,
                TB_IOData<float>& work, TB_IOData<T>& samples, TB_AuxData& aux, int tx, const RectT<int>& tiles,
                const TB_AlgData& alg)
{
    const int count = tiles.height();
    if (count <= 0) return;
    // Tile by tile: every sample lands where a read of the whole strip puts it (the source
    // bounds start at a multiple of 64, so tile k's rows start at row 64k of the strip).
    stripFlags<T>(src, srcAlpha, aux, tx, tiles, alg);
    for (int k = 0; k < count; ++k) {
        const std::ptrdiff_t offset = std::ptrdiff_t(64) * 64 * k;
        if constexpr (kIsFloat<T>) {
            (void)samples;
            readStripTile<T>(src, srcAlpha, srcBounds, work.bufferA.data(),
                             srcAlpha ? work.bufferB.data() + offset : nullptr, nullptr, nullptr, aux, tx, tiles, k);
        } else {
            readStripTile<T>(src, srcAlpha, srcBounds, work.bufferA.data(), nullptr,
                             srcAlpha ? samples.bufferA.data() + offset : nullptr,
                             srcAlpha ? samples.bufferB.data() + offset : nullptr, aux, tx, tiles, k);
        }
    }
}

namespace {

// `rect` of dst from values (rows `stride` apart), each divided by the dstAlpha sample read
// into alphaScratch (the same layout) where there is one.
template <typename T>
void writeRect(DataChannel& dst, const DataChannel* dstAlpha, float* values, float* alphaScratch,
               const RectT<int>& rect, int stride, bool clamp)
{
    if (rect.isEmpty()) return;
    const int w = rect.width();
    const int h = rect.height();
    if (dstAlpha) {
        getData(*dstAlpha, rect, alphaScratch, unsigned(stride) * sizeof(float));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float& v = values[std::ptrdiff_t(y) * stride + x];
                v = divideByAlpha(v, alphaScratch[std::ptrdiff_t(y) * stride + x]);
            }
    }
    const RectT<int> clip = rect & dst.bounds();
    if (!clip.isEmpty())
        writeFromFloats<T>(dst, clip,
                           values + std::ptrdiff_t(clip.top - rect.top) * stride + (clip.left - rect.left), stride,
                           clamp);
}

// Writes the destination tile of strip tile k (destination tile column C, row R): a computed
// tile from values, where element (j, i) of the transposed strip tile (strip column j, row
// 64k + i) is values[j * stride + i], with alphaScratch laid out alike; a settled one from its
// value.
template <typename T>
void writeStripTile(DataChannel& dst, const DataChannel* dstAlpha, const TB_AuxData& aux, int k, int C, int R,
                    const RectT<int>& dstClip, bool clamp, float* values, float* alphaScratch, int stride)
{
    const RectT<int> D(64 * C, 64 * R, 64 * C + 64, 64 * R + 64);
    const RectT<int> clipped = D & dstClip;
    if (!aux.settledTiles[k]) {
        if (clipped.isEmpty()) return;
        const std::ptrdiff_t offset = (clipped.left - 64 * C) + std::ptrdiff_t(clipped.top - 64 * R) * stride;
        writeRect<T>(dst, dstAlpha, values + offset, alphaScratch + offset, clipped, stride, clamp);
        return;
    }
    const float v = aux.tileValues[k];
    if (!dstAlpha) {
        const T value = fromFloat<T>(v, clamp);
        if (dstClip.contains(D))
            dst.tileFill(R * dst.tilesAcross() + C, &value);
        else if (!clipped.isEmpty())
            dst.fillRect(clipped, &value);
        return;
    }
    if (clipped.isEmpty()) return;
    const int w = clipped.width();
    const int h = clipped.height();
    std::vector<float> alpha(std::size_t(w) * h);
    std::vector<T> out(std::size_t(w) * h);
    getData(*dstAlpha, clipped, alpha.data(), unsigned(w) * sizeof(float));
    for (std::size_t i = 0; i < alpha.size(); ++i) out[i] = fromFloat<T>(divideByAlpha(v, alpha[i]), clamp);
    setData(dst, clipped, out.data(), unsigned(w) * sizeof(T));
}

}  // namespace

namespace {

// A float tile (64-byte aligned) from `in` into `out` with stores that go around the caches, so
// that no line of `out` is fetched first: the lines of a reused band were last read by the
// thread of another band's second axis, and the transposed stores into them took about as long
// as the sweep itself on three threads (in perf), each waiting for its line.
void streamTile(const float* in, float* out, bool fenced = true)
{
#ifdef NEMRO_BLUR_SSE2
    for (int i = 0; i < 64 * 64; i += 16) {
        _mm_stream_ps(out + i, _mm_load_ps(in + i));
        _mm_stream_ps(out + i + 4, _mm_load_ps(in + i + 4));
        _mm_stream_ps(out + i + 8, _mm_load_ps(in + i + 8));
        _mm_stream_ps(out + i + 12, _mm_load_ps(in + i + 12));
    }
    // The band's reader runs on another thread after the pipeline's lock has passed between
    // them, but streamed stores are weakly ordered: fenced here (or, not `fenced`, by the
    // caller's TB_LateTile before it lets the tile go).
    if (fenced) _mm_sfence();
#else
    std::memcpy(out, in, std::size_t(64) * 64 * sizeof(float));
#endif
}

// Whether whole 8-bit tiles of dst go around the caches: where dst holds 8 MiB of samples or
// more (a 16 Mpx channel), whose tiles no cache keeps until they are read again anyway; below
// that, stores through the caches measured faster (the lines stay for the next reader).
inline bool streamsByteTiles(const DataChannel& dst)
{
    return filterPathOptions().streamedByteTiles &&
           int64_t(dst.size().width) * dst.size().height >= (int64_t(8) << 20);
}

// Writes the sweep's block of strip tile k (`rows` rows, w columns) as writeStripTile writes the
// transposed tile; a whole tile without alpha is written in one piece (a float tile without
// limits transposed straight into the destination tile, or with `streamed` transposed into
// tileOut and streamed into it).
template <typename T>
void writeSweepTile(TB_Kernel kernel, DataChannel& dst, const DataChannel* dstAlpha, const TB_AuxData& aux, int k,
                    int C, int R, const RectT<int>& dstClip, bool clamp, const float* block, int rows, int w,
                    float* tileOut, float* tileAlpha, bool streamed = false, TB_LateTile* late = nullptr)
{
    if (!aux.settledTiles[std::size_t(k)]) {
        const RectT<int> D(64 * C, 64 * R, 64 * C + 64, 64 * R + 64);
        if (!dstAlpha && w == 64 && rows == 64 && dstClip.contains(D) && dst.bounds().contains(D)) {
            // With `late`, its writer takes the tile (letting the one before go) and keeps it, and
            // the streamed stores leave their fence to it.
            const bool fenced = !late;
            const auto fill = [&](DataChannel::TileReadWrite& writer) {
                if (!writer.isOpen()) return false;
                if (kIsFloat<T> && !clamp && streamed) {
                    TB_TransposeBlock(kernel, block, 64, 64, tileOut, 64);
                    streamTile(tileOut, writer.dataT<float>(), fenced);
                } else if (kIsFloat<T> && !clamp) {
                    TB_TransposeBlock(kernel, block, 64, 64, writer.dataT<float>(), 64);
#ifdef NEMRO_BLUR_AVX512
                } else if (std::is_same_v<T, unsigned char> && clamp && byteTransposes(kernel)) {
                    // Rounded to samples first, then the bytes transposed.
                    unsigned char* to = writer.dataT<unsigned char>();
                    storeTransposedBytes(kernel, block, to,
                                         streamsByteTiles(dst) && (reinterpret_cast<std::uintptr_t>(to) & 63) == 0,
                                         fenced);
#endif
                } else {
                    // Transposed whole, then stored as one run of samples.
                    TB_TransposeBlock(kernel, block, 64, 64, tileOut, 64);
                    TB_StoreSamples<T>(tileOut, writer.dataT<T>(), 64 * 64, clamp);
                }
                return true;
            };
            const int n = R * dst.tilesAcross() + C;
            if (late) {
                if (fill(late->take(dst, n))) return;
            } else {
                DataChannel::TileReadWrite writer(&dst, n, DataChannel::TileReadWrite::CheckAtOnce,
                                                  DataChannel::TileReadWrite::OverwriteAll);
                if (fill(writer)) return;
            }
        }
        TB_TransposeBlock(kernel, block, rows, w, tileOut, kTileStride);
    }
    writeStripTile<T>(dst, dstAlpha, aux, k, C, R, dstClip, clamp, tileOut, tileAlpha, kTileStride);
}

}  // namespace

template <typename T>
void TB_ActuallySetData(DataChannel& dst, const DataChannel* dstAlpha, TB_IOData<float>& work, TB_IOData<T>& samples,
                        RectT<int> rect, int offset, int stride, bool clamp)
{
    (void)samples;
    writeRect<T>(dst, dstAlpha, work.bufferB.data() + offset, work.bufferA.data() + offset, rect, stride, clamp);
}

namespace {

// TB_SetData leaving out the tiles k with written[k] (written may be empty).
template <typename T>
void setStripData(DataChannel& dst, const DataChannel* dstAlpha, TB_IOData<float>& work, TB_IOData<T>& samples,
                  TB_AuxData& aux, int tx, const RectT<int>& tiles, int stride, PointT<int> dstOffset,
                  const RectT<int>& dstClip, bool clamp, const std::vector<bool>& written)
{
    (void)samples;
    if (tiles.top >= tiles.bottom) return;
    const int R = tx - dstOffset.x / 64;
    for (int k = 0; k < tiles.height(); ++k) {
        if (std::size_t(k) < written.size() && written[std::size_t(k)]) continue;
        const int C = tiles.top + k - dstOffset.y / 64;
        writeStripTile<T>(dst, dstAlpha, aux, k, C, R, dstClip, clamp, work.bufferB.data() + 64 * k,
                          work.bufferA.data() + 64 * k, stride);
    }
}

// Runs work(0 .. count - 1) on the pool. A task that throws stops the others first (they would
// wait on `changed` for tasks that never finish); then its exception goes on.
template <typename Work>
void runStoppingOnThrow(int64_t count, std::mutex& mutex, std::condition_variable& changed, bool& stopped,
                        const Work& work)
{
    parallelFor(count, [&](int64_t item) {
        try {
            work(int(item));
        } catch (...) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                stopped = true;
            }
            changed.notify_all();
            throw;
        }
    });
}

}  // namespace

template <typename T>
void TB_SetData(DataChannel& dst, const DataChannel* dstAlpha, TB_IOData<float>& work, TB_IOData<T>& samples,
                TB_AuxData& aux, int tx, const RectT<int>& tiles, int stride, PointT<int> dstOffset,
                const RectT<int>& dstClip, bool clamp)
{
    setStripData<T>(dst, dstAlpha, work, samples, aux, tx, tiles, stride, dstOffset, dstClip, clamp, {});
}

template <typename T1, typename T2>
void TB_VPass(const DataChannel& src, DataChannel& dst, const DataChannel* srcAlpha, const DataChannel* dstAlpha,
              const TB_AlgData& alg, TB_IOData<float>& work, TB_IOData<T1>& samples1, TB_IOData<T2>& samples2,
              TB_AuxData& aux, const RectT<int>& area, const RectT<int>& dstClip, const RectT<int>& srcBounds,
              PointT<int> dstOffset, ProgressData* progress, bool clamp, TB_HelperBuffers* helpers)
{
    ProgressDataIsolation isolation(progress);
    int tx0 = area.left / 64;
    int ty0 = area.top / 64;
    int tx1 = (area.right + 63) / 64;
    int ty1 = (area.bottom + 63) / 64;
    if (tx1 <= tx0) tx1 = tx0 + 1;
    if (ty1 <= ty0) ty1 = ty0 + 1;
    const int passes = alg.passes;
    if (progress) {
        if (progress->isStopped()) return;
        progress->setEstimate(int64_t(tx1 - tx0) * (ty1 - ty0) * passes);
    }
    const TB_Kernel kernel = TB_BestKernel();
    const int r = alg.radius;
    const float core = alg.coreWeight;
    const float outer = alg.outerBoxWeight;
    const float first = float(r) * core + outer;
    const int tileCount = ty1 - ty0;
    const bool sweep = TB_SweepApplies(alg, kernel);

    // Strips are independent: each reads its own tile column and writes its own tile row of
    // dst, so they run on the worker pool, each thread with its own buffers (the caller's own
    // for the first one). Any split gives the same bits.
    struct Slot {
        TB_IOData<float>* work;
        TB_IOData<T1>* samples1;
        TB_IOData<T2>* samples2;
        TB_AuxData* aux;
        TB_StripBuffers* helper;
    };
    TB_HelperBuffers ownHelpers;
    TB_HelperBuffers& helperBuffers = helpers ? *helpers : ownHelpers;
    std::mutex slotsMutex;
    bool callerSlotFree = true;
    const auto takeSlot = [&]() -> Slot {
        {
            std::lock_guard<std::mutex> lock(slotsMutex);
            if (callerSlotFree) {
                callerSlotFree = false;
                return Slot{&work, &samples1, &samples2, &aux, nullptr};
            }
        }
        TB_StripBuffers* b = helperBuffers.take();
        return Slot{&b->work, &b->samples<T1>(), &b->samples<T2>(), &b->aux, b};
    };
    const auto giveSlot = [&](const Slot& slot) {
        if (slot.helper) {
            helperBuffers.give(slot.helper);
            return;
        }
        std::lock_guard<std::mutex> lock(slotsMutex);
        callerSlotFree = true;
    };
    ProgressSteps steps(progress);

    // The passes of a strip run interleaved tile by tile, each `lag` tiles behind the one before
    // (the reading of the strip's tiles first), and the last one's tiles are written out as they
    // are finished. A pass reads its input up to r + 1 rows around its tile, which the stage
    // before has written by then (lag * 64 >= r rows ahead, earlier in the same step or before),
    // and writes where no stage ahead of it still reads: pass p + 1 writes the rows that pass p
    // reads (the same window), tile k - lag in the step in which pass p has finished with tile
    // k; pass p reads from row 64 * (k + 1) - r - 1 on at the next step, beyond the last row
    // 64 * (k - lag) + 63 of that tile as 64 * lag > r. So
    // every row is live for at most `period` rows of progress down the strip: the passes work
    // in windows (TB_RowRing) that stay in the core's caches instead of streaming the whole
    // strip through memory once per pass. Each pass still computes its tiles in order with the
    // same arithmetic: the bits are those of running the passes one after the other.
    const int lag = r / 64 + 1;
    const int period = roundUp((passes * lag + 2) * 64 + r + 1, 64);
    const auto runStrip = [&](int tx, const Slot& slot) {
        TB_IOData<float>& work = *slot.work;
        TB_AuxData& aux = *slot.aux;
        const RectT<int> strip = RectT<int>(64 * tx, 64 * ty0, 64 * tx + 64, 64 * ty1) & srcBounds;
        const int w = strip.width();
        const int h = strip.height();
        const RectT<int> tiles(tx, ty0, tx + 1, ty1);
        const bool haveStrip = w > 0 && h > 0;
        if (!haveStrip) {
            for (int n = 0; n < passes * tileCount; ++n)
                if (!steps.testThenDone()) return;
            return;
        }
        // Every buffer grows here as the strip needs it: a pool thread's set starts empty, the
        // caller's at the sizes it was made with.
        reserveTileFlags(aux, tileCount);
        stripFlags<T1>(src, srcAlpha, aux, tx, tiles, alg);
        // One running value per column for each pass.
        if (aux.acc.size() < std::size_t(64) * passes) aux.acc.allocate(std::size_t(64) * passes);
        if (aux.tileOut.size() < std::size_t(64) * kTileStride) aux.tileOut.allocate(std::size_t(64) * kTileStride);
        if (aux.tileAlpha.size() < std::size_t(64) * kTileStride)
            aux.tileAlpha.allocate(std::size_t(64) * kTileStride);
        float* rowsA = nullptr;
        float* rowsB = nullptr;
        // (The sweep keeps its own rows.)
        if (!sweep && h > period) {
            aux.ringA.allocate(h, period);
            aux.ringB.allocate(h, period);
            rowsA = aux.ringA.data();
            rowsB = aux.ringB.data();
        } else if (!sweep) {
            if (work.bufferA.size() < std::size_t(64) * h) work.bufferA.allocate(std::size_t(64) * h);
            if (work.bufferB.size() < std::size_t(64) * h) work.bufferB.allocate(std::size_t(64) * h);
            rowsA = work.bufferA.data();
            rowsB = work.bufferB.data();
        }
        // Scratch of the alpha-weighted reads: one tile at a time.
        float* alphaScratch = nullptr;
        T1* raw = nullptr;
        T1* rawAlpha = nullptr;
        if (srcAlpha) {
            if constexpr (kIsFloat<T1>) {
                alphaScratch = aux.tileAlpha.data();
            } else {
                TB_IOData<T1>& samples = *slot.samples1;
                samples.reserveTile();
                raw = samples.bufferA.data();
                rawAlpha = samples.bufferB.data();
            }
        }
        const int R = tx - dstOffset.x / 64;
        const bool direct = kIsFloat<T2> && !dstAlpha && !clamp;
        // Columns the vector kernels compute (the buffers are 64 columns wide).
        const int wv = std::min(64, roundUp(std::max(w, 1), 8));
        if (sweep) {
            // The three passes in one sweep: the strip's input rows by pairs of tiles, tile k + 1
            // read before the sweep finishes tile k (it reads up to 3 r + 4 rows beyond it).
            if (!aux.sweep) aux.sweep = std::make_unique<TB_SweepState>();
            if (aux.sweepRows.size() < std::size_t(64) * 192) aux.sweepRows.allocate(std::size_t(64) * 192);
            float* own = aux.sweepRows.data();
            float* block = own + 64 * 128;
            const float* source[2] = {own, own + 64 * 64};
            // Float tiles without alpha are read where they lie: the rows a copy would give (a
            // flat tile's samples are its value; rows and columns beyond the strip are never used).
            DataChannel::TileReadOnly readers[2] = {DataChannel::TileReadOnly(&src, -1),
                                                    DataChannel::TileReadOnly(&src, -1)};
            const auto readTile = [&](int k) {
                if (k >= tileCount || 64 * k >= h) return;
                const int slot = k & 1;
                if (kIsFloat<T1> && !srcAlpha) {
                    readers[slot].switchTo((ty0 + k) * src.tilesAcross() + tx);
                    source[slot] = readers[slot].template dataT<float>();
                } else {
                    readStripTileAt<T1>(src, srcAlpha, srcBounds, own + std::ptrdiff_t(64) * 64 * slot, alphaScratch,
                                        raw, rawAlpha, aux, tx, tiles, k);
                }
            };
            aux.sweep->start(h);
            readTile(0);
            // The strip's whole tiles let go one tile late (TB_LateTile), the last as it ends.
            TB_LateTile lateTile;
            TB_LateTile* late = filterPathOptions().lateTileRelease ? &lateTile : nullptr;
            for (int k = 0; k < tileCount; ++k) {
                if (64 * k < h) {
                    readTile(k + 1);
                    TB_SweepTile(kernel, *aux.sweep, alg, source, block, aux.settledTiles, aux.tileValues, k);
                    writeSweepTile<T2>(kernel, dst, dstAlpha, aux, k, ty0 + k - dstOffset.y / 64, R, dstClip, clamp,
                                       block, std::min(64, h - 64 * k), w, aux.tileOut.data(), aux.tileAlpha.data(),
                                       false, late);
                }
                for (int p = 0; p < passes; ++p)
                    if (!steps.testThenDone()) return;
            }
            return;
        }
        std::vector<char> accReady(std::size_t(passes), 0);
        for (int step = 0; step < tileCount + passes * lag; ++step) {
            if (step < tileCount && 64 * step < h)
                readStripTile<T1>(src, srcAlpha, srcBounds, rowsA, alphaScratch, raw, rawAlpha, aux, tx, tiles, step);
            for (int p = 0; p < passes; ++p) {
                const int k = step - (p + 1) * lag;
                if (k < 0 || k >= tileCount) continue;
                const float* in = (p & 1) ? rowsB : rowsA;
                float* out = (p & 1) ? rowsA : rowsB;
                const bool lastPass = p == passes - 1;
                float* acc = aux.acc.data() + std::ptrdiff_t(64) * p;
                if (64 * k < h) {
                    const int C = ty0 + k - dstOffset.y / 64;
                    if (!aux.settledTiles[k]) {
                        if (!accReady[std::size_t(p)]) {
                            const int row0 = 64 * k;
                            const float* x0 = in + std::ptrdiff_t(row0) * 64;
                            const float* xl = in + std::ptrdiff_t(std::min(row0 + r - 1, h - 1)) * 64;
                            for (int j = 0; j < wv; ++j) {
                                float sum = 0.0f;
                                for (int m = row0; m <= row0 + r - 2; ++m) sum += in[std::ptrdiff_t(std::min(m, h - 1)) * 64 + j];
                                acc[j] = (first * x0[j] + core * sum) + outer * xl[j];
                            }
                            accReady[std::size_t(p)] = 1;
                        }
                        if (lastPass && direct && w == 64 && 64 * k + 64 <= h) {
                            // A whole float tile without alpha or limits: the kernel writes it
                            // straight into the destination tile (transposed, rows 64 apart).
                            const RectT<int> D(64 * C, 64 * R, 64 * C + 64, 64 * R + 64);
                            if (dstClip.contains(D) && dst.bounds().contains(D)) {
                                DataChannel::TileReadWrite writer(&dst, R * dst.tilesAcross() + C,
                                                                  DataChannel::TileReadWrite::CheckAtOnce,
                                                                  DataChannel::TileReadWrite::OverwriteAll);
                                if (writer.isOpen()) {
                                    TB_RunKernel(kernel, in, writer.dataT<float>() - std::ptrdiff_t(64) * k, acc,
                                                 alg, k, h, w, 64, 64, true);
                                    if (!steps.testThenDone()) return;
                                    continue;
                                }
                            }
                        }
                        if (lastPass)
                            TB_RunKernel(kernel, in, aux.tileOut.data() - std::ptrdiff_t(64) * k, acc, alg, k, h, w,
                                         64, kTileStride, true);
                        else
                            TB_RunKernel(kernel, in, out, acc, alg, k, h, w, 64, 64, false);
                    } else if (!lastPass && !aux.idleTiles[k]) {
                        const float v = aux.tileValues[k];
                        const int rows = std::min(64 * k + 63, h - 1) - 64 * k + 1;
                        for (int y = 0; y < rows; ++y) std::fill_n(out + std::ptrdiff_t(64 * k + y) * 64, w, v);
                    }
                    if (lastPass)
                        writeStripTile<T2>(dst, dstAlpha, aux, k, C, R, dstClip, clamp, aux.tileOut.data(),
                                           aux.tileAlpha.data(), kTileStride);
                }
                if (!steps.testThenDone()) return;
            }
        }
    };
    parallelFor(tx1 - tx0, [&](int64_t i) {
        if (steps.found()) return;
        const Slot slot = takeSlot();
        runStrip(tx0 + int(i), slot);
        giveSlot(slot);
    });
}

template <typename T>
bool TB_BandedBlur(const DataChannel& src, DataChannel& dst, const DataChannel* srcAlpha, const DataChannel* dstAlpha,
                   const TB_AlgData& algY, const TB_AlgData& algX, TB_Cache<T>& cache, const RectT<int>& area,
                   const RectT<int>& srcBounds, PointT<int> offset, SizeT<int> workingSize, const RectT<int>& dstClip,
                   ProgressData* progress, bool clamp, bool oneThread)
{
    const TB_Kernel kernel = TB_BestKernel();
    if (!TB_SweepApplies(algY, kernel) || !TB_SweepApplies(algX, kernel)) return false;
    // Tile columns of the working channel per band: one on one thread (the band stays in the
    // core's own cache), eight on more, so that the second axis has a strip for each of them.
    const int group = oneThread || workThreadCount() == 1 ? 1 : 8;
    const int tx0 = area.left / 64;
    const int ty0 = area.top / 64;
    const int tx1 = std::max((area.right + 63) / 64, tx0 + 1);
    const int ty1 = std::max((area.bottom + 63) / 64, ty0 + 1);
    const int tileCount = ty1 - ty0;
    const int workW = workingSize.width;   // working x: the rows of src
    const int workH = workingSize.height;  // working y: the columns
    const int bands = (workW + 63) / 64;
    const int bandTiles = (workH + 63) / 64;
    // Tile k of every strip of the first axis becomes working tile column k.
    if (offset.y != 64 * ty0 || bands != tileCount || offset.x % 64 != 0 || workW < 1 || workH < 1) return false;
    for (int tx = tx0; tx < tx1; ++tx) {
        const RectT<int> strip = RectT<int>(64 * tx, 64 * ty0, 64 * tx + 64, 64 * ty1) & srcBounds;
        if (strip.width() < 1 || strip.height() <= 64 * (tileCount - 1)) return false;
        const int R = tx - offset.x / 64;
        if (R < 0 || R >= bandTiles) return false;
    }

    const int passes = algY.passes;
    if (progress) {
        if (progress->isStopped()) return true;
        progress->setEstimate(int64_t(passes) * tileCount * (tx1 - tx0) + int64_t(algX.passes) * bands * bandTiles);
    }
    ProgressSteps steps(progress);

    const int strips = tx1 - tx0;
    if (cache.bandStrips.size() < std::size_t(strips)) cache.bandStrips.resize(std::size_t(strips));
    for (int tx = tx0; tx < tx1; ++tx) {
        std::unique_ptr<TB_AuxData>& a = cache.bandStrips[std::size_t(tx - tx0)];
        if (!a) a = std::make_unique<TB_AuxData>();
    }
    // 8-bit strips without alpha weighting keep their rows as samples (the sweep converts them).
    const bool sweepBytes = std::is_same_v<T, unsigned char> && !srcAlpha && TB_SweepBytesApplies(kernel);
    const bool bytesFromTiles = sweepBytes && filterPathOptions().sweepBytesFromTiles;
    // Where src is not dst, nothing writes it during the call: its tiles open without locks
    // (before the readers of the strips, which are let go first).
    const bool scoped = filterPathOptions().scopedReads;
    const DataChannel::ReadScope srcScope(scoped && &src != &dst ? &src : nullptr);
    // A stopped or throwing call lets go of the source tiles its strips still hold.
    struct ReaderCloser {
        std::vector<std::unique_ptr<TB_AuxData>>& strips;
        ~ReaderCloser() { closeByteReaders(strips); }
    } readerCloser{cache.bandStrips};
    // The strips' scratch (the sweep's block, the transposed tile and the alpha-weighted reads)
    // from the pool threads' sets: every strip step takes a free one.
    // streamed: the band's whole tiles streamed around the caches (the pipeline's bands, which
    // another thread reads).
    const auto stepStrip = [&](int tx, int k, TB_StripBuffers& scratch, DataChannel& band, int bandColumn,
                               bool streamed, TB_LateTile* late = nullptr) {
        TB_AuxData& aux = *cache.bandStrips[std::size_t(tx - tx0)];
        TB_AuxData& own = scratch.aux;
        reserveSweepScratch(own);
        float* alphaScratch = nullptr;
        T* raw = nullptr;
        T* rawAlpha = nullptr;
        if (srcAlpha) {
            if constexpr (kIsFloat<T>) {
                alphaScratch = own.tileAlpha.data();
            } else {
                TB_IOData<T>& samples = scratch.samples<T>();
                samples.reserveTile();
                raw = samples.bufferA.data();
                rawAlpha = samples.bufferB.data();
            }
        }
        const RectT<int> tiles(tx, ty0, tx + 1, ty1);
        // (Copied, not read where they lie: src may be dst, whose tiles the second axis writes
        // while the strips go on.)
        const auto readTile = [&](int n) {
            if (n >= tileCount) return;
            if (sweepBytes)
                takeStripTileBytes(src, srcBounds, aux, tx, tiles, n, bytesFromTiles);
            else
                readStripTileAt<T>(src, srcAlpha, srcBounds, aux.sweepRows.data() + std::ptrdiff_t(64) * 64 * (n & 1),
                                   alphaScratch, raw, rawAlpha, aux, tx, tiles, n);
        };
        const int w = (RectT<int>(64 * tx, 64 * ty0, 64 * tx + 64, 64 * ty1) & srcBounds).width();
        if (k == 0) {
            reserveTileFlags(aux, tileCount);
            if (!aux.sweep) aux.sweep = std::make_unique<TB_SweepState>();
            if (sweepBytes) {
                if (aux.sweepBytes.size() < std::size_t(64) * 128) aux.sweepBytes.allocate(std::size_t(64) * 128);
            } else if (aux.sweepRows.size() < std::size_t(64) * 128) {
                aux.sweepRows.allocate(std::size_t(64) * 128);
            }
            stripFlags<T>(src, srcAlpha, aux, tx, tiles, algY);
            aux.sweep->start((RectT<int>(64 * tx, 64 * ty0, 64 * tx + 64, 64 * ty1) & srcBounds).height());
            readTile(0);
        }
        const int h = aux.sweep->length;
        readTile(k + 1);
        float* block = own.sweepRows.data();
        if (sweepBytes) {
            TB_SweepTileBytes(kernel, *aux.sweep, algY, aux.byteSources, block, aux.settledTiles, aux.tileValues, k);
            // Every row of tile k has entered the sweep: its source tile is let go (before the
            // second axis of band k writes that tile row where src is dst), and at the strip's
            // end the next one too.
            aux.byteReaders[k & 1].switchTo(-1);
            if (k + 1 >= tileCount) aux.byteReaders[(k + 1) & 1].switchTo(-1);
        } else {
            const float* source[2] = {aux.sweepRows.data(), aux.sweepRows.data() + 64 * 64};
            TB_SweepTile(kernel, *aux.sweep, algY, source, block, aux.settledTiles, aux.tileValues, k);
        }
        writeSweepTile<float>(kernel, band, nullptr, aux, k, bandColumn, tx - offset.x / 64, band.bounds(), false,
                              block, std::min(64, h - 64 * k), w, own.tileOut.data(), own.tileAlpha.data(), streamed,
                              late);
    };

    if (group > 1 && filterPathOptions().bandPipeline) {
        // The pipeline. Band k (working tile column k) is one of `slotCount` channels, the one
        // that band k - slotCount used before it. Tasks: steps k .. k + n - 1 of a group of
        // kGroupStrips strips, strip by strip (after the group's step k - 1 and the second axis
        // of band k + n - 1 - slotCount), and the second axis of band k (after step k of every
        // group). Each writes what the bands in order write, from the same inputs: where src is
        // dst, the strips read row k of it (steps up to k - 1) before the second axis of band k
        // writes that row, and every strip's flags are taken at its step 0. Every worker takes
        // ready tasks until every second axis is taken: a second axis first (the long task,
        // which also frees its band), else the group with the earliest step, or one it ran
        // itself up to kReach steps later (its strips' state still in its caches); it waits only
        // while no task is ready, that is for tasks that another worker runs.
        constexpr int kGroupStrips = 8;
        constexpr int kGroupSteps = 2;
        constexpr int kReach = 2;
        // In parts, a group's task is one step, so that the parts that read its tiles follow it
        // while they are in the caches.
        constexpr int kSplitSteps = 1;
        const int workers = workThreadCount();
        const int groups = (strips + kGroupStrips - 1) / kGroupStrips;
        const bool split = filterPathOptions().bandSplit && tx0 - offset.x / 64 == 0 && strips == bandTiles;
        // In parts, a band's channel is taken again part by part as its readers end, and fewer
        // channels keep each thread's share of them nearer its caches (three measured as fast as
        // four and six on three threads, with less processor time).
        const int slotCount = std::min(bands, split ? std::max(3, workers) : std::max(4, 2 * workers));
        const int lastWidth = workW - 64 * (bands - 1);
        if (cache.bandSlots.size() < std::size_t(slotCount + 1)) cache.bandSlots.resize(std::size_t(slotCount + 1));
        for (int i = 0; i <= slotCount; ++i) {
            std::unique_ptr<DataChannel>& c = cache.bandSlots[std::size_t(i)];
            if (!c) c = std::make_unique<DataChannel>();
            // The extra one for a last band narrower than a tile (as wide as the working
            // channel's last tile column, whose partial tiles are checked for one value within
            // bounds).
            const int width = i < slotCount ? 64 : lastWidth;
            if (c->size().width != width || c->size().height != workH)
                DataChannel(SizeT<int>(width, workH), TypeFloat).swap(*c);
        }
        const auto bandOf = [&](int k) -> DataChannel& {
            return *cache.bandSlots[std::size_t(k == bands - 1 && lastWidth < 64 ? slotCount : k % slotCount)];
        };
        // Steps k .. k + n - 1 of strips i0 .. i1 - 1 on one helper's buffers; false once the work
        // is to stop.
        const auto stepStrips = [&](int i0, int i1, int k, int n, bool streamed) {
            TB_StripBuffers* scratch = cache.helpers.take();
            // The task's band tiles let go one tile late, the last before the task ends.
            TB_LateTile lateTile;
            TB_LateTile* late = filterPathOptions().lateTileRelease ? &lateTile : nullptr;
            bool goOn = true;
            for (int i = i0; i < i1 && goOn; ++i)
                for (int j = k; j < k + n && goOn; ++j) {
                    stepStrip(tx0 + i, j, *scratch, bandOf(j), 0, streamed, late);
                    for (int p = 0; p < passes && goOn; ++p) goOn = steps.testThenDone();
                }
            lateTile.finish();
            cache.helpers.give(scratch);
            return goOn;
        };
        if (split) {
            // Each band's second axis in parts: part g is band tiles [first[g], first[g + 1]),
            // the tiles that group g's strips write (strip i writes band tile i). The parts of a
            // band run in order, each carrying the sweep's state (its time, running values and
            // rings) and the band's flags to the next, so that the rows, the running values and
            // the flags are those of the whole band's one sweep: the bits of TB_VPass. Part g
            // reads band tiles up to first[g + 1] (the sweep reads a tile ahead) and needs the
            // flags up to first[g + 1] + reachTiles (the settled flag of that tile), so it starts
            // once the groups that write them have taken their step. The strips are split into
            // one run per worker, in groups of up to kGroupStrips; a worker takes the parts and
            // steps of its own groups first (their tiles and state in its caches), then any
            // part, then any group's step (which it keeps from then on). A group's step writes
            // its tiles into the channel that band k - slotCount used once the parts of that band
            // that read them (parts 0 .. g) have ended.
            const int owners = std::max(1, std::min(workers, strips));
            std::vector<int> first;  // each group's first strip, then the strip count
            std::vector<int> runner;  // the worker that takes each group's steps
            for (int o = 0; o < owners; ++o) {
                const int s0 = int(int64_t(strips) * o / owners);
                const int s1 = int(int64_t(strips) * (o + 1) / owners);
                const int n = (s1 - s0 + kGroupStrips - 1) / kGroupStrips;
                for (int i = 0; i < n; ++i) {
                    first.push_back(s0 + int(int64_t(s1 - s0) * i / n));
                    runner.push_back(o);
                }
            }
            const int parts = int(runner.size());
            first.push_back(strips);
            // The last group whose step each part waits for.
            std::vector<int> needs(std::size_t(parts), parts - 1);
            for (int g = 0; g < parts; ++g) {
                const int last = std::min(bandTiles - 1, first[std::size_t(g) + 1] + algX.reachTiles);
                int h = g;
                while (first[std::size_t(h) + 1] <= last) ++h;
                needs[std::size_t(g)] = h;
            }
            // The band state of a part 0 waits for the band axisSlots earlier to end.
            const int axisSlots = std::min(bands, 2 * slotCount + 1);
            if (cache.bandAxes.size() < std::size_t(axisSlots)) cache.bandAxes.resize(std::size_t(axisSlots));
            for (std::unique_ptr<TB_AuxData>& a : cache.bandAxes) {
                if (!a) a = std::make_unique<TB_AuxData>();
                if (!a->sweep) a->sweep = std::make_unique<TB_SweepState>();
                reserveTileFlags(*a, bandTiles);
            }
            const auto axisOf = [&](int k) -> TB_AuxData& { return *cache.bandAxes[std::size_t(k % axisSlots)]; };
            const bool skipping = filterPathOptions().uniformTileSkipping;
            const int reach = algX.reachTiles;
            std::vector<int> flagsKnown(std::size_t(bands), 0);  // tiles of each band whose uniform flag is set
            // Part g of band k's second axis, as TB_VPass runs the band's one strip over those tiles.
            const auto secondPart = [&](int k, int g) {
                TB_StripBuffers* scratch = cache.helpers.take();
                TB_AuxData& own = scratch->aux;
                reserveSweepScratch(own);
                DataChannel& band = bandOf(k);
                TB_AuxData& axis = axisOf(k);
                const int a = first[std::size_t(g)];
                const int b = first[std::size_t(g) + 1];
                if (g == 0) {
                    axis.sweep->start(workH);
                    flagsKnown[std::size_t(k)] = 0;
                }
                // The flags as stripFlags sets them, tile after tile.
                const int known = std::min(bandTiles, b + reach + 1);
                for (int n = flagsKnown[std::size_t(k)]; n < known; ++n)
                    takeTileFlag<float>(band, nullptr, axis, n, n, skipping);
                flagsKnown[std::size_t(k)] = std::max(flagsKnown[std::size_t(k)], known);
                for (int n = a; n <= std::min(b, bandTiles - 1); ++n) {
                    bool settled = true;
                    for (int j = std::max(0, n - reach); j <= std::min(bandTiles - 1, n + reach) && settled; ++j)
                        settled = axis.uniformTiles[std::size_t(j)];
                    axis.settledTiles[std::size_t(n)] = settled;
                }
                const PointT<int> dstOffset(-offset.y - 64 * k, -offset.x);
                const int w = band.size().width;
                const float* source[2] = {nullptr, nullptr};
                DataChannel::TileReadOnly readers[2] = {DataChannel::TileReadOnly(&band, -1),
                                                        DataChannel::TileReadOnly(&band, -1)};
                const auto readTile = [&](int n) {
                    if (n >= bandTiles) return;
                    readers[n & 1].switchTo(n);
                    source[n & 1] = readers[n & 1].template dataT<float>();
                };
                readTile(a);
                // The part's whole tiles let go one tile late, the last before the part ends.
                TB_LateTile lateTile;
                TB_LateTile* late = filterPathOptions().lateTileRelease ? &lateTile : nullptr;
                bool goOn = true;
                for (int n = a; n < b && goOn; ++n) {
                    readTile(n + 1);
                    TB_SweepTile(kernel, *axis.sweep, algX, source, own.sweepRows.data(), axis.settledTiles,
                                 axis.tileValues, n);
                    writeSweepTile<T>(kernel, dst, dstAlpha, axis, n, n - dstOffset.y / 64, -dstOffset.x / 64,
                                      dstClip, clamp, own.sweepRows.data(), std::min(64, workH - 64 * n), w,
                                      own.tileOut.data(), own.tileAlpha.data(), false, late);
                    for (int p = 0; p < algX.passes && goOn; ++p) goOn = steps.testThenDone();
                }
                lateTile.finish();
                cache.helpers.give(scratch);
                return goOn;
            };
            std::mutex mutex;
            std::condition_variable changed;
            std::vector<int> groupNext(std::size_t(parts), 0);
            std::vector<char> groupBusy(std::size_t(parts), 0);
            std::vector<int> writer(std::size_t(parts) * bands, -1);  // who took step k of group g
            std::vector<int> partNext(std::size_t(bands), 0);         // each band's next part
            std::vector<char> partBusy(std::size_t(bands), 0);
            int bandsDone = 0;
            int oldest = 0;  // bands before it are done
            bool stopped = false;
            // Whether group g's step k may write its tiles of band k's channel: the parts of the
            // band that used the channel before that read them (parts 0 .. g) have ended.
            const auto bandFree = [&](int g, int k) {
                return k < bands && (k < slotCount || (k == bands - 1 && lastWidth < 64) ||
                                     partNext[std::size_t(k - slotCount)] > g);
            };
            const auto partReady = [&](int k) {
                const int g = partNext[std::size_t(k)];
                if (partBusy[std::size_t(k)] || g >= parts) return false;
                if (g == 0 && k >= axisSlots && partNext[std::size_t(k - axisSlots)] < parts) return false;
                for (int h = g; h <= needs[std::size_t(g)]; ++h)
                    if (groupNext[std::size_t(h)] <= k) return false;
                return true;
            };
            const auto stepGroup = [&](int g, int k, int n) {
                return stepStrips(first[std::size_t(g)], first[std::size_t(g) + 1], k, n, false);
            };
            const auto work = [&](int me) {
                std::unique_lock<std::mutex> lock(mutex);
                while (!stopped && bandsDone < bands) {
                    // A part first: its own (the tiles it wrote), else any.
                    int part = -1;
                    int anyPart = -1;
                    for (int k = oldest; k < bands; ++k) {
                        if (!partReady(k)) continue;
                        if (anyPart < 0) anyPart = k;
                        if (writer[std::size_t(k) * parts + partNext[std::size_t(k)]] == me) {
                            part = k;
                            break;
                        }
                    }
                    int step = -1;
                    int anyStep = -1;
                    if (part < 0)
                        for (int g = 0; g < parts; ++g) {
                            if (groupBusy[std::size_t(g)] || !bandFree(g, groupNext[std::size_t(g)])) continue;
                            if (anyStep < 0 || groupNext[std::size_t(g)] < groupNext[std::size_t(anyStep)]) anyStep = g;
                            if (runner[std::size_t(g)] == me &&
                                (step < 0 || groupNext[std::size_t(g)] < groupNext[std::size_t(step)]))
                                step = g;
                        }
                    if (part < 0 && step < 0) part = anyPart;
                    if (part < 0 && step < 0) step = anyStep;
                    if (part >= 0) {
                        const int k = part;
                        const int g = partNext[std::size_t(k)];
                        partBusy[std::size_t(k)] = 1;
                        lock.unlock();
                        const bool goOn = secondPart(k, g);
                        lock.lock();
                        partBusy[std::size_t(k)] = 0;
                        ++partNext[std::size_t(k)];
                        if (partNext[std::size_t(k)] == parts) {
                            ++bandsDone;
                            while (oldest < bands && partNext[std::size_t(oldest)] == parts) ++oldest;
                        }
                        stopped = stopped || !goOn;
                        changed.notify_all();
                        continue;
                    }
                    if (step < 0) {
                        changed.wait(lock);
                        continue;
                    }
                    const int k = groupNext[std::size_t(step)];
                    int n = 1;
                    while (n < kSplitSteps && bandFree(step, k + n)) ++n;
                    groupBusy[std::size_t(step)] = 1;
                    runner[std::size_t(step)] = me;
                    for (int j = k; j < k + n; ++j) writer[std::size_t(j) * parts + step] = me;
                    lock.unlock();
                    const bool goOn = stepGroup(step, k, n);
                    lock.lock();
                    groupBusy[std::size_t(step)] = 0;
                    groupNext[std::size_t(step)] = k + n;
                    stopped = stopped || !goOn;
                    changed.notify_all();
                }
            };
            runStoppingOnThrow(owners, mutex, changed, stopped, work);
            return true;
        }
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<int> groupNext(std::size_t(groups), 0);  // each group's next step
        std::vector<char> groupBusy(std::size_t(groups), 0);
        std::vector<int> groupRunner(std::size_t(groups), -1);  // the worker that ran it last
        std::vector<int> rowGroups(std::size_t(bands), 0);      // groups done with step k
        std::vector<char> secondDone(std::size_t(bands), 0);
        int secondNext = 0;  // second axes taken: bands 0 .. secondNext - 1
        bool stopped = false;
        // Whether step k may write its band (under the mutex).
        const auto bandFree = [&](int k) {
            return k < bands && (k < slotCount || secondDone[std::size_t(k - slotCount)]);
        };
        const auto stepGroup = [&](int g, int k, int n) {
            return stepStrips(g * kGroupStrips, std::min(strips, (g + 1) * kGroupStrips), k, n, true);
        };
        const auto secondAxis = [&](int k) {
            TB_StripBuffers* scratch = cache.helpers.take();
            DataChannel& band = bandOf(k);
            const RectT<int> bandRect = band.bounds();
            TB_IOData<float> none;
            TB_VPass<float, T>(band, dst, nullptr, dstAlpha, algX, scratch->work, none, scratch->samples<T>(),
                               scratch->aux, bandRect, dstClip, bandRect, PointT<int>(-offset.y - 64 * k, -offset.x),
                               nullptr, clamp, &cache.helpers);
            cache.helpers.give(scratch);
            bool goOn = true;
            for (int n = 0; n < algX.passes * bandTiles && goOn; ++n) goOn = steps.testThenDone();
            return goOn;
        };
        const auto work = [&](int me) {
            std::unique_lock<std::mutex> lock(mutex);
            while (!stopped && secondNext < bands) {
                if (rowGroups[std::size_t(secondNext)] == groups) {
                    const int k = secondNext++;
                    lock.unlock();
                    const bool goOn = secondAxis(k);
                    lock.lock();
                    secondDone[std::size_t(k)] = 1;
                    stopped = stopped || !goOn;
                    changed.notify_all();
                    continue;
                }
                int best = -1;
                for (int g = 0; g < groups; ++g)
                    if (!groupBusy[std::size_t(g)] && bandFree(groupNext[std::size_t(g)]) &&
                        (best < 0 || groupNext[std::size_t(g)] < groupNext[std::size_t(best)]))
                        best = g;
                if (best < 0) {
                    changed.wait(lock);
                    continue;
                }
                for (int g = 0; g < groups; ++g)
                    if (groupRunner[std::size_t(g)] == me && !groupBusy[std::size_t(g)] &&
                        bandFree(groupNext[std::size_t(g)]) &&
                        groupNext[std::size_t(g)] <= groupNext[std::size_t(best)] + kReach) {
                        best = g;
                        break;
                    }
                const int k = groupNext[std::size_t(best)];
                int n = 1;
                while (n < kGroupSteps && bandFree(k + n)) ++n;
                groupBusy[std::size_t(best)] = 1;
                groupRunner[std::size_t(best)] = me;
                lock.unlock();
                const bool goOn = stepGroup(best, k, n);
                lock.lock();
                groupBusy[std::size_t(best)] = 0;
                groupNext[std::size_t(best)] = k + n;
                for (int j = k; j < k + n; ++j) ++rowGroups[std::size_t(j)];
                stopped = stopped || !goOn;
                changed.notify_all();
            }
        };
        runStoppingOnThrow(std::min(workers, groups + bands), mutex, changed, stopped, work);
        return true;
    }

    TB_IOData<float> noSamples;
    for (int k0 = 0; k0 < tileCount; k0 += group) {
        const int k1 = std::min(k0 + group, tileCount);
        // The working band of tile columns k0..k1 - 1: as wide as those columns of the working
        // channel, so that its tiles are the same (partial tiles are checked for one value
        // within bounds).
        const int bandWidth = std::min(64 * group, workW - 64 * k0);
        if (cache.band.size().width != bandWidth || cache.band.size().height != workH)
            DataChannel(SizeT<int>(bandWidth, workH), TypeFloat).swap(cache.band);
        if (group == 1 && filterPathOptions().lateTileRelease) {
            // One thread: the strips one after the other on one set of buffers, each band tile
            // let go after the next strip's sweep (TB_LateTile), the last before the second axis
            // reads the band.
            TB_StripBuffers* scratch = cache.helpers.take();
            {
                TB_LateTile late;
                for (int i = 0; i < strips && !steps.found(); ++i) {
                    stepStrip(tx0 + i, k0, *scratch, cache.band, 0, false, &late);
                    for (int p = 0; p < passes; ++p)
                        if (!steps.testThenDone()) break;
                }
            }
            cache.helpers.give(scratch);
        } else {
            // Each strip goes down its tiles of the band on one thread; strips side by side.
            parallelFor(strips, [&](int64_t i) {
                if (steps.found()) return;
                TB_StripBuffers* scratch = cache.helpers.take();
                for (int k = k0; k < k1; ++k) {
                    stepStrip(tx0 + int(i), k, *scratch, cache.band, k % group, false);
                    bool goOn = true;
                    for (int p = 0; p < passes && goOn; ++p) goOn = steps.testThenDone();
                    if (!goOn) break;
                }
                cache.helpers.give(scratch);
            });
        }
        if (steps.found()) return true;
        const RectT<int> bandRect = cache.band.bounds();
        // The band is only read while its second axis runs: its tiles open without locks.
        const DataChannel::ReadScope bandScope(scoped ? &cache.band : nullptr);
        TB_VPass<float, T>(cache.band, dst, nullptr, dstAlpha, algX, cache.work, noSamples, cache.samples, cache.aux,
                           bandRect, dstClip, bandRect, PointT<int>(-offset.y - 64 * k0, -offset.x), nullptr, clamp,
                           &cache.helpers);
        for (int n = 0; n < algX.passes * bandTiles * (k1 - k0); ++n)
            if (!steps.testThenDone()) return true;
    }
    return true;
}

template class TB_Buffer<float>;
template class TB_Buffer<unsigned char>;
template class TB_Buffer<unsigned short>;
template struct TB_Cache<float>;
template struct TB_Cache<unsigned char>;
template struct TB_Cache<unsigned short>;

#define NEMRO_BLUR_TYPE(T)                                                                                        \
    template void TB_GetData<T>(const DataChannel&, const DataChannel*, const RectT<int>&, TB_IOData<float>&,    \
                                TB_IOData<T>&, TB_AuxData&, int, const RectT<int>&, const TB_AlgData&);          \
    template void TB_ActuallyGetData<T>(const DataChannel&, const DataChannel*, TB_IOData<float>&, TB_IOData<T>&, \
                                        RectT<int>, int);                                                        \
    template void TB_SetData<T>(DataChannel&, const DataChannel*, TB_IOData<float>&, TB_IOData<T>&, TB_AuxData&, \
                                int, const RectT<int>&, int, PointT<int>, const RectT<int>&, bool);              \
    template void TB_ActuallySetData<T>(DataChannel&, const DataChannel*, TB_IOData<float>&, TB_IOData<T>&,       \
                                        RectT<int>, int, int, bool);
NEMRO_BLUR_TYPE(unsigned char)
NEMRO_BLUR_TYPE(unsigned short)
NEMRO_BLUR_TYPE(float)
template void TB_StoreSamples<unsigned char>(const float*, unsigned char*, int, bool);
template void TB_StoreSamples<unsigned short>(const float*, unsigned short*, int, bool);
template void TB_StoreSamples<float>(const float*, float*, int, bool);
template void TB_LoadSamples<unsigned char>(const unsigned char*, float*, int);
template void TB_LoadSamples<unsigned short>(const unsigned short*, float*, int);
#undef NEMRO_BLUR_TYPE

#define NEMRO_BLUR_PASS(T1, T2)                                                                                    \
    template void TB_VPass<T1, T2>(const DataChannel&, DataChannel&, const DataChannel*, const DataChannel*,      \
                                   const TB_AlgData&, TB_IOData<float>&, TB_IOData<T1>&, TB_IOData<T2>&,          \
                                   TB_AuxData&, const RectT<int>&, const RectT<int>&, const RectT<int>&,          \
                                   PointT<int>, ProgressData*, bool, TB_HelperBuffers*);
NEMRO_BLUR_PASS(unsigned char, float)
NEMRO_BLUR_PASS(float, unsigned char)
NEMRO_BLUR_PASS(unsigned short, float)
NEMRO_BLUR_PASS(float, unsigned short)
NEMRO_BLUR_PASS(float, float)
#undef NEMRO_BLUR_PASS

#define NEMRO_BLUR_BANDED(T)                                                                                       \
    template bool TB_BandedBlur<T>(const DataChannel&, DataChannel&, const DataChannel*, const DataChannel*,      \
                                   const TB_AlgData&, const TB_AlgData&, TB_Cache<T>&, const RectT<int>&,         \
                                   const RectT<int>&, PointT<int>, SizeT<int>, const RectT<int>&, ProgressData*,  \
                                   bool, bool);
NEMRO_BLUR_BANDED(unsigned char)
NEMRO_BLUR_BANDED(unsigned short)
NEMRO_BLUR_BANDED(float)
#undef NEMRO_BLUR_BANDED

}  // namespace Nemro::DataStorage::ns_cltBlur
