/*
 * Converts image samples between numeric types, moves them between interleaved pixels and separate
 * channel runs, and repeats one sample over memory. Conversion picks a row routine from the pair
 * of type codes and runs it per row, or once over the whole block when neither side has gaps.
 * Splitting and joining pick a routine by channel count and sample size; within a row the widest
 * usable vector kernel goes first, narrower ones take what is left, and a scalar loop ends the
 * row. The vector kernels are compiled for specific instruction sets, so the run-time checks must
 * come before any call to them. Filling is independent of the rest and follows the same pattern of
 * one contiguous run or row by row.
 */
#include "datastorage/pixels/SampleConversion.h"

#include "datastorage/foundation/CpuFeatures.h"
#include "datastorage/pixels/PathOptions.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include <QtGlobal>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#include <tmmintrin.h>
#endif

namespace Nemro {
namespace DataStorage {
namespace {

using Byte = unsigned char;

// The numbers nearest to 1/255 and 1/65535 in each precision. Division of constants is
// correctly rounded, so these are the nearest representable values.
constexpr float kInv255f = 1.0f / 255.0f;
// Although both constants are rounded, the top code still lands on 1: 65535 times this value is 1
// - 2^-32, which rounds to exactly 1.0f.
constexpr float kInv65535f = 1.0f / 65535.0f;
constexpr double kInv255d = 1.0 / 255.0;
constexpr double kInv65535d = 1.0 / 65535.0;

// Rounding half away from zero of a scaled value, saturated to 0..Max; NaN gives 0. For x in
// 0..Max the result is trunc(x + 0.5) computed in the value's own precision.
template <typename Int, typename F, int Max>
inline Int roundSaturate(F x)
{
    // The comparison is written so that NaN fails it and takes the zero branch; testing x < 0
    // instead would let NaN through. Example: 127.5 becomes 128.0 and truncates to 128, while -0.3
    // becomes 0.
    F y = x >= F(0) ? x + F(0.5) : F(0);  // negative and NaN: 0
    // The limit has to be applied before the cast, because converting a float outside the range of
    // int is undefined. Infinity also ends up at Max here.
    y = y < F(Max) ? y : F(Max);          // y in [Max, Max + 1) truncates to Max as well
    return Int(int(y));
}

// Left without a definition on purpose of the specialisations below: a pair that has none fails to
// compile instead of falling back to a plain cast that would skip the scaling.
template <typename D, typename S>
struct Conv;

// The identity case also serves uint32_t and uint64_t, which copyElements uses as carriers for
// opaque 4- and 8-byte elements.
template <typename T>
struct Conv<T, T> {
    static T apply(T s) { return s; }
};
template <>
struct Conv<uint16_t, uint8_t> {
    // Multiplying by 257 repeats the byte in both halves, so the ends of the ranges meet: 0xAB
    // gives 0xABAB, 0 gives 0 and 255 gives 65535.
    static uint16_t apply(uint8_t s) { return uint16_t(s * 257u); }
};
template <>
struct Conv<uint8_t, uint16_t> {
    static uint8_t apply(uint16_t s) { return uint8_t((unsigned(s) + 127u) / 257u); }
};
template <>
struct Conv<float, uint8_t> {
    // The result covers 0..1 inclusive: 255 * kInv255f rounds to exactly 1.0f, so full scale
    // survives the multiplication by an inexact reciprocal.
    static float apply(uint8_t s) { return float(s) * kInv255f; }
};
template <>
struct Conv<float, uint16_t> {
    static float apply(uint16_t s) { return float(s) * kInv65535f; }
};
template <>
struct Conv<double, uint8_t> {
    static double apply(uint8_t s) { return double(s) * kInv255d; }
};
template <>
struct Conv<double, uint16_t> {
    static double apply(uint16_t s) { return double(s) * kInv65535d; }
};
template <>
struct Conv<uint8_t, float> {
    // Scaling comes first and rounding second, so 0.5 becomes 127.5 and then 128, and 2.0 becomes
    // 510 and is cut to 255. floatToIntBlocks has to give the same results, since one row can be
    // converted partly by each.
    static uint8_t apply(float s) { return roundSaturate<uint8_t, float, 255>(s * 255.0f); }
};
template <>
struct Conv<uint16_t, float> {
    static uint16_t apply(float s) { return roundSaturate<uint16_t, float, 65535>(s * 65535.0f); }
};
template <>
struct Conv<uint8_t, double> {
    static uint8_t apply(double s) { return roundSaturate<uint8_t, double, 255>(s * 255.0); }
};
template <>
struct Conv<uint16_t, double> {
    static uint16_t apply(double s) { return roundSaturate<uint16_t, double, 65535>(s * 65535.0); }
};
template <>
struct Conv<double, float> {
    // Float and double samples share one scale, so this pair and its reverse change the precision
    // without multiplying or clamping; values outside 0..1 pass through.
    static double apply(float s) { return double(s); }
};
template <>
struct Conv<float, double> {
    static float apply(double s) { return float(s); }
};

// One row of n samples. Loads and stores go through memcpy so that unaligned caller buffers
// are fine; the compiler turns them into plain (vector) moves.
using RowFn = void (*)(Byte* d, ptrdiff_t dStep, const Byte* s, ptrdiff_t sStep, int64_t n);

#if defined(__SSE2__)
// Float to 8 or 16 bits, eight samples at a time, by the rule of roundSaturate: the scaled value
// plus 0.5 where it is not below 0 (NaN fails that test and gives 0), limited to Max, truncated.
// Returns how many samples it converted (a multiple of eight).
template <typename D>
int64_t floatToIntBlocks(Byte* d, const Byte* s, int64_t n)
{
    // One number serves as both the scale and the upper limit, because a sample of 1.0 maps to the
    // largest code.
    constexpr float maxV = std::is_same_v<D, uint8_t> ? 255.0f : 65535.0f;
    const __m128 scale = _mm_set1_ps(maxV), half = _mm_set1_ps(0.5f), zero = _mm_setzero_ps(), top = _mm_set1_ps(maxV);
    auto convert = [&](const Byte* p) {
        __m128 x = _mm_mul_ps(_mm_loadu_ps(reinterpret_cast<const float*>(p)), scale);
        // The comparison yields all ones or all zeros per lane, so the AND keeps x + 0.5 where x
        // >= 0 and clears the lane to 0 for negative values and NaN.
        __m128 y = _mm_and_ps(_mm_cmpge_ps(x, zero), _mm_add_ps(x, half));
        // Limiting must precede the integer conversion: _mm_cvttps_epi32 turns a value too large
        // for 32 bits into the most negative integer, which would end as 0 after packing instead
        // of the maximum.
        y = _mm_min_ps(y, top);  // y is never NaN here
        return _mm_cvttps_epi32(y);
    };
    int64_t i = 0;
    // Eight floats are 32 source bytes, read as two vectors 16 bytes apart. The bound keeps loads
    // and stores inside the n samples, so up to seven are left for the caller.
    for (; i + 8 <= n; i += 8) {
        const __m128i a = convert(s + i * 4), b = convert(s + i * 4 + 16);
        if constexpr (std::is_same_v<D, uint8_t>) {
            const __m128i w = _mm_packs_epi32(a, b);  // 0..255 fits
            // The eight results sit in the low half of the packed vector, and storing just these 8
            // bytes keeps the write inside the block.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(w, w));
        } else {
            // 0..65535 packed through the signed range and shifted back.
            const __m128i bias = _mm_set1_epi32(32768);
            // SSE2 packs 32-bit integers with signed saturation, which would cut everything above
            // 32767. Subtracting 32768 first makes the values fit: 65535 becomes 32767 and 0
            // becomes -32768. Flipping the top bit afterwards restores 65535 and 0.
            const __m128i w = _mm_packs_epi32(_mm_sub_epi32(a, bias), _mm_sub_epi32(b, bias));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * 2), _mm_xor_si128(w, _mm_set1_epi16(-32768)));
        }
    }
    return i;
}
#endif

template <typename D, typename S>
void convertRow(Byte* d, ptrdiff_t dStep, const Byte* s, ptrdiff_t sStep, int64_t n)
{
    // Packed samples on both sides get their own path, since the fixed distances allow a block
    // copy or vector code. Any other step, negative ones included, takes the strided loop at the
    // end.
    if (dStep == ptrdiff_t(sizeof(D)) && sStep == ptrdiff_t(sizeof(S))) {
        if constexpr (std::is_same_v<D, S>) {
            std::memcpy(d, s, size_t(n) * sizeof(S));
        } else {
#if defined(__SSE2__)
            if constexpr (std::is_same_v<S, float> && (std::is_same_v<D, uint8_t> || std::is_same_v<D, uint16_t>)) {
                const int64_t done = floatToIntBlocks<D>(d, s, n);
                // The pointers and the count move past what the vector blocks converted, so the
                // scalar loop finishes the row. With n = 19, 16 samples are done in blocks and 3
                // remain; with n = 5 the blocks do nothing.
                d += done * ptrdiff_t(sizeof(D));
                s += done * ptrdiff_t(sizeof(S));
                n -= done;
            }
#endif
            for (int64_t i = 0; i < n; ++i) {
                S v;
                std::memcpy(&v, s + i * ptrdiff_t(sizeof(S)), sizeof(S));
                const D r = Conv<D, S>::apply(v);
                std::memcpy(d + i * ptrdiff_t(sizeof(D)), &r, sizeof(D));
            }
        }
        return;
    }
    for (int64_t i = 0; i < n; ++i) {
        S v;
        std::memcpy(&v, s, sizeof(S));
        const D r = Conv<D, S>::apply(v);
        std::memcpy(d, &r, sizeof(D));
        d += dStep;
        s += sStep;
    }
}

// Opaque elements of `size` bytes, copied whole.
void copyElements(Byte* d, ptrdiff_t dStep, const Byte* s, ptrdiff_t sStep, int64_t n, int size)
{
    if (dStep == size && sStep == size) {
        std::memcpy(d, s, size_t(n) * size_t(size));
        return;
    }
    // Common sizes go through convertRow with an integer type of the same width, so the copy has a
    // size fixed at compile time and the bits are not interpreted. Other sizes, such as 3 or 12,
    // use a memcpy of run-time length.
    switch (size) {
    case 1: convertRow<uint8_t, uint8_t>(d, dStep, s, sStep, n); return;
    case 2: convertRow<uint16_t, uint16_t>(d, dStep, s, sStep, n); return;
    case 4: convertRow<uint32_t, uint32_t>(d, dStep, s, sStep, n); return;
    case 8: convertRow<uint64_t, uint64_t>(d, dStep, s, sStep, n); return;
    default:
        for (int64_t i = 0; i < n; ++i, d += dStep, s += sStep) std::memcpy(d, s, size_t(size));
    }
}

template <typename D>
RowFn rowFnFrom(int srcType)
{
    // The destination type is fixed by the template argument and the source by this switch, so
    // rowFn and this function together reach all sixteen pairs. The null result is what the
    // callers test to recognise a pair without a routine.
    switch (srcType) {
    case -1: return &convertRow<D, uint8_t>;
    case -2: return &convertRow<D, uint16_t>;
    case -3: return &convertRow<D, float>;
    case -4: return &convertRow<D, double>;
    default: return nullptr;
    }
}

// The row routine of a pair of standard types, null for any other pair.
RowFn rowFn(int dstType, int srcType)
{
    switch (dstType) {
    case -1: return rowFnFrom<uint8_t>(srcType);
    case -2: return rowFnFrom<uint16_t>(srcType);
    case -3: return rowFnFrom<float>(srcType);
    case -4: return rowFnFrom<double>(srcType);
    default: return nullptr;
    }
}

// Returns false so that a caller can report and fail in a single return statement.
bool unsupported(int dstType, int srcType)
{
    qCritical("can't convert memory for src type: %d, dst type: %d\n", srcType, dstType);
    return false;
}

}  // namespace

bool convertMemory(void* dst, const void* src, int dstType, int srcType, int count)
{
    const RowFn fn = rowFn(dstType, srcType);
    const bool opaque = dstType > 0 && dstType == srcType;
    // The type check precedes the count check, so an unsupported pair is reported and fails even
    // when there is nothing to convert.
    if (!fn && !opaque) return unsupported(dstType, srcType);
    if (count <= 0) return true;
    auto* d = static_cast<Byte*>(dst);
    const auto* s = static_cast<const Byte*>(src);
    if (opaque) {
        // The type code of an opaque element is its size in bytes, so 10 elements of type 12 are a
        // copy of 120 bytes.
        std::memcpy(d, s, size_t(count) * size_t(dstType));
        return true;
    }
    fn(d, channelTypeSize(dstType), s, channelTypeSize(srcType), count);
    return true;
}

bool convertMemory2D(void* dst, const void* src, int dstType, int srcType, int width, int height,
                     int dstStep, int srcStep, int dstRowStride, int srcRowStride)
{
    const RowFn fn = rowFn(dstType, srcType);
    const bool opaque = dstType > 0 && dstType == srcType;
    if (!fn && !opaque) return unsupported(dstType, srcType);
    if (width <= 0 || height <= 0) return true;

    const int dSize = channelTypeSize(dstType), sSize = channelTypeSize(srcType);
    auto* d = static_cast<Byte*>(dst);
    const auto* s = static_cast<const Byte*>(src);
    // One run when both blocks are contiguous.
    if (dstStep == dSize && srcStep == sSize && int64_t(dstRowStride) == int64_t(width) * dSize &&
        int64_t(srcRowStride) == int64_t(width) * sSize) {
        // Merging the rows avoids a call per row and gives the vector code one long run, with a
        // single scalar tail. The sample count is formed in 64 bits because width * height can
        // exceed an int.
        const int64_t n = int64_t(width) * height;
        if (opaque) copyElements(d, dSize, s, sSize, n, dSize);
        else fn(d, dSize, s, sSize, n);
        return true;
    }
    for (int r = 0; r < height; ++r) {
        // The offset is calculated from the base for each row in ptrdiff_t, so a negative stride
        // walks upwards and a large image does not overflow int.
        Byte* dr = d + ptrdiff_t(r) * dstRowStride;
        const Byte* sr = s + ptrdiff_t(r) * srcRowStride;
        if (opaque) copyElements(dr, dstStep, sr, srcStep, width, dSize);
        else fn(dr, dstStep, sr, srcStep, width);
    }
    return true;
}

namespace {

// Interleaved pixels to runs and back, the channel count and sample size known to the compiler
// so that it can turn each row into vector loads, shuffles and stores. The typed loops need
// buffers aligned to the sample size; the byte loops (samples moved through memcpy) take any.
template <typename T, int N>
void splitRow(T* __restrict d0, T* __restrict d1, T* __restrict d2, T* __restrict d3, T* __restrict d4,
              const T* __restrict s, int width)
{
    // For N below 5 the surplus run pointers are null; the if constexpr tests remove their
    // accesses from the instantiation. The __restrict qualifiers promise the compiler that pixels
    // and runs do not overlap, so overlapping buffers would give undefined results.
    for (int i = 0; i < width; ++i) {
        d0[i] = s[N * i];
        d1[i] = s[N * i + 1];
        if constexpr (N > 2) d2[i] = s[N * i + 2];
        if constexpr (N > 3) d3[i] = s[N * i + 3];
        if constexpr (N > 4) d4[i] = s[N * i + 4];
    }
}

template <typename T, int N>
void joinRow(T* __restrict d, const T* __restrict s0, const T* __restrict s1, const T* __restrict s2,
             const T* __restrict s3, const T* __restrict s4, int width)
{
    for (int i = 0; i < width; ++i) {
        d[N * i] = s0[i];
        d[N * i + 1] = s1[i];
        if constexpr (N > 2) d[N * i + 2] = s2[i];
        if constexpr (N > 3) d[N * i + 3] = s3[i];
        if constexpr (N > 4) d[N * i + 4] = s4[i];
    }
}

template <typename T>
bool aligned(const void* p, ptrdiff_t stride)
{
    // Both the base and the stride must be multiples of the alignment, as otherwise a later row
    // could be misaligned although the first is not. The remainder test also holds for negative
    // strides.
    return reinterpret_cast<uintptr_t>(p) % alignof(T) == 0 && stride % ptrdiff_t(alignof(T)) == 0;
}

#if defined(__x86_64__) || defined(__i386__)
// Tells splitRows and joinRows below that the x86 kernels exist in this build. Without it they
// consist of their plain loops.
#define NEMRO_SHUFFLE_ROWS 1
// Byte shuffles (SSSE3) over blocks of 16 / ES pixels: each channel's 16 bytes gathered from the
// block's N vectors of interleaved pixels, or each pixel vector gathered from the N channels.
// The masks pick a byte of one source vector, or give 0 (0x80) where the byte lies in another.
template <int ES, int N>
struct ShuffleMasks {
    alignas(16) unsigned char split[N][N][16];  // [channel][source vector]
    alignas(16) unsigned char join[N][N][16];   // [pixel vector][channel]
    constexpr ShuffleMasks() : split(), join()
    {
        for (int c = 0; c < N; ++c)
            for (int j = 0; j < 16; ++j) {
                // idx is the position, within the block's N * 16 bytes, of the byte wanted at
                // place j of channel c. Example for ES = 1, N = 3, c = 0: place 6 needs byte 18,
                // which is byte 2 of source vector 1. The other vectors get 0x80 there, so OR-ing
                // the shuffled vectors puts the channel together.
                const int idx = ((j / ES) * N + c) * ES + j % ES;
                for (int v = 0; v < N; ++v) split[c][v][j] = idx / 16 == v ? (unsigned char)(idx % 16) : 0x80;
            }
        for (int u = 0; u < N; ++u)
            for (int k = 0; k < 16; ++k) {
                // The reverse mapping: output byte idx belongs to pixel idx / (N * ES), and its
                // place within that pixel gives the channel. Example for ES = 1, N = 3: byte 0 of
                // pixel vector 1 has idx 16, so it is channel 1 of pixel 5.
                const int idx = u * 16 + k, within = idx % (N * ES);
                const int c = within / ES, src = (idx / (N * ES)) * ES + within % ES;
                for (int cc = 0; cc < N; ++cc) join[u][cc][k] = cc == c ? (unsigned char)src : 0x80;
            }
    }
};

template <int ES, int N>
inline constexpr ShuffleMasks<ES, N> kShuffleMasks{};

// Converts as many whole blocks as fit and returns the number of pixels done, which the caller
// uses to place the rest. The target attribute allows SSSE3 here whatever the build flags are, so
// it may run only after haveSSSE3 has said yes.
template <int ES, int N>
__attribute__((target("ssse3"))) int splitBlocksSSSE3(Byte* const* d, const Byte* s, int width)
{
    constexpr int P = 16 / ES;
    const auto& m = kShuffleMasks<ES, N>;
    int i = 0;
    // A block is P pixels, exactly N vectors of 16 bytes, so no load reaches beyond the row. For
    // 2-byte samples P is 8, and a width of 20 gives two blocks and a return value of 16.
    for (; i + P <= width; i += P) {
        __m128i in[N];
        for (int v = 0; v < N; ++v) in[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + (ptrdiff_t(i) * N + v * P) * ES));
        for (int c = 0; c < N; ++c) {
            __m128i acc = _mm_shuffle_epi8(in[0], _mm_load_si128(reinterpret_cast<const __m128i*>(m.split[c][0])));
            for (int v = 1; v < N; ++v)
                acc = _mm_or_si128(acc, _mm_shuffle_epi8(in[v], _mm_load_si128(reinterpret_cast<const __m128i*>(m.split[c][v]))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d[c] + ptrdiff_t(i) * ES), acc);
        }
    }
    return i;
}

// Mirror of the split: loads one vector per channel and writes N pixel vectors, with the same rule
// for the return value and the processor check.
template <int ES, int N>
__attribute__((target("ssse3"))) int joinBlocksSSSE3(Byte* d, const Byte* const* s, int width)
{
    constexpr int P = 16 / ES;
    const auto& m = kShuffleMasks<ES, N>;
    int i = 0;
    for (; i + P <= width; i += P) {
        __m128i in[N];
        for (int c = 0; c < N; ++c) in[c] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s[c] + ptrdiff_t(i) * ES));
        for (int u = 0; u < N; ++u) {
            __m128i acc = _mm_shuffle_epi8(in[0], _mm_load_si128(reinterpret_cast<const __m128i*>(m.join[u][0])));
            for (int c = 1; c < N; ++c)
                acc = _mm_or_si128(acc, _mm_shuffle_epi8(in[c], _mm_load_si128(reinterpret_cast<const __m128i*>(m.join[u][c]))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + (ptrdiff_t(i) * N + u * P) * ES), acc);
        }
    }
    return i;
}

// 64-byte permutes (AVX-512 VBMI) over blocks of 64 / ES pixels. A join picks each of the N pixel
// vectors from the N channel vectors, a split each channel vector from the N pixel vectors: two
// source vectors at a time (a two-source byte permute per pair, blended in under the pair's mask;
// the odd last vector permuted in under its own).
template <int ES, int N, bool Split>
struct PermuteMasks {
    // Rounded up so that an odd last vector has a pair of its own: N = 5 gives three pairs, the
    // last with one member.
    static constexpr int kPairs = (N + 1) / 2;
    // The alignment is required by the aligned loads in permuted, not just a matter of speed.
    alignas(64) unsigned char index[N][kPairs][64];  // [result vector][pair of source vectors]
    std::uint64_t mask[N][kPairs];                    // the bytes the pair gives
    constexpr PermuteMasks() : index(), mask()
    {
        for (int u = 0; u < N; ++u)
            for (int k = 0; k < 64; ++k) {
                // Byte k of result vector u comes from byte `at` of source vector `v`.
                int v = 0, at = 0;
                if constexpr (Split) {
                    const int from = (k / ES) * N * ES + u * ES + k % ES;  // among the N pixel vectors
                    v = from / 64;
                    at = from % 64;
                } else {
                    const int idx = u * 64 + k, within = idx % (N * ES);
                    v = within / ES;
                    at = (idx / (N * ES)) * ES + within % ES;
                }
                // A two-source permute reads bit 6 of the index as the choice of source, hence the
                // 64 added for the second vector of a pair. Example for a join with ES = 1, N = 3:
                // byte 0 of pixel vector 1 is channel 1 of pixel 21, so pair 0 gets index 85. Each
                // result byte sets its bit in exactly one pair's mask.
                index[u][v / 2][k] = (unsigned char)(at + (v % 2) * 64);
                mask[u][v / 2] |= std::uint64_t(1) << k;
            }
    }
};

template <int ES, int N, bool Split>
inline constexpr PermuteMasks<ES, N, Split> kPermuteMasks{};

// Result vector u of the masks m from the N source vectors.
template <int ES, int N, bool Split>
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline __m512i permuted(
    const PermuteMasks<ES, N, Split>& m, const __m512i* in, int u)
{
    // The first pair is written without a mask. Bytes that belong to a later pair hold arbitrary
    // data at this point and are overwritten in the loop, because the masks of all pairs together
    // cover the 64 bytes.
    __m512i acc = _mm512_permutex2var_epi8(in[0], _mm512_load_si512(m.index[u][0]), in[1]);
    for (int j = 1; j < PermuteMasks<ES, N, Split>::kPairs; ++j) {
        const __m512i index = _mm512_load_si512(m.index[u][j]);
        const __mmask64 mask = _cvtu64_mask64(m.mask[u][j]);
        // For odd N the last pair has no second vector, and reading in[2 * j + 1] would run past
        // the array; the single-source permute is used there instead.
        if (2 * j + 1 < N)
            acc = _mm512_mask_blend_epi8(mask, acc, _mm512_permutex2var_epi8(in[2 * j], index, in[2 * j + 1]));
        else
            acc = _mm512_mask_permutexvar_epi8(acc, mask, index, in[2 * j]);
    }
    return acc;
}

template <int ES, int N>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int joinBlocksVBMI(Byte* d, const Byte* const* s, int width)
{
    constexpr int P = 64 / ES;
    const auto& m = kPermuteMasks<ES, N, false>;
    int i = 0;
    // Whole blocks of 64 bytes per channel are handled, so a row narrower than P pixels returns 0
    // and is left entirely to the next kernel.
    for (; i + P <= width; i += P) {
        __m512i in[N];
        for (int c = 0; c < N; ++c) in[c] = _mm512_loadu_si512(s[c] + ptrdiff_t(i) * ES);
        for (int u = 0; u < N; ++u) _mm512_storeu_si512(d + (ptrdiff_t(i) * N + u * P) * ES, permuted(m, in, u));
    }
    return i;
}

template <int ES, int N>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int splitBlocksVBMI(Byte* const* d, const Byte* s, int width)
{
    constexpr int P = 64 / ES;
    const auto& m = kPermuteMasks<ES, N, true>;
    int i = 0;
    for (; i + P <= width; i += P) {
        __m512i in[N];
        for (int v = 0; v < N; ++v) in[v] = _mm512_loadu_si512(s + (ptrdiff_t(i) * N + v * P) * ES);
        for (int c = 0; c < N; ++c) _mm512_storeu_si512(d[c] + ptrdiff_t(i) * ES, permuted(m, in, c));
    }
    return i;
}

// 32-byte byte shuffles (AVX2) over blocks of 32 / ES pixels: the 16-byte join in each lane (the
// low lane the block's first half, the high lane its second), then each pair of output vectors
// put together from the lanes.
template <int N, int J>
__attribute__((target("avx2"))) inline void storeLanePair(Byte* d, const __m256i* acc)
{
    // AVX2 byte shuffles stay within 16-byte lanes, so acc holds the output out of order: the low
    // lanes of all N vectors come first, then the high lanes. Output J takes lanes 2J and 2J + 1
    // of that sequence. With N = 3 and J = 1 these are the low lane of acc[2] and the high lane of
    // acc[0], giving a select of 0x30.
    constexpr int first = 2 * J, second = 2 * J + 1;
    constexpr int select = (first < N ? 0x00 : 0x01) | (second < N ? 0x20 : 0x30);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32 * J),
                        _mm256_permute2x128_si256(acc[first % N], acc[second % N], select));
}

// The lane selector must be a compile-time constant, so the N stores are expanded from an integer
// sequence rather than run in a loop.
template <int N, int... J>
__attribute__((target("avx2"))) inline void storeLanePairs(Byte* d, const __m256i* acc, std::integer_sequence<int, J...>)
{
    (storeLanePair<N, J>(d, acc), ...);
}

template <int ES, int N>
__attribute__((target("avx2"))) int joinBlocksAVX2(Byte* d, const Byte* const* s, int width)
{
    constexpr int P = 32 / ES;
    const auto& m = kShuffleMasks<ES, N>;
    __m256i masks[N][N];
    // Both lanes use the same 16-byte join mask, because each lane joins its own half of the
    // block. The copies are made once, ahead of the pixel loop.
    for (int u = 0; u < N; ++u)
        for (int c = 0; c < N; ++c)
            masks[u][c] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(m.join[u][c])));
    int i = 0;
    for (; i + P <= width; i += P) {
        __m256i in[N];
        for (int c = 0; c < N; ++c) in[c] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s[c] + ptrdiff_t(i) * ES));
        __m256i acc[N];
        for (int u = 0; u < N; ++u) {
            acc[u] = _mm256_shuffle_epi8(in[0], masks[u][0]);
            for (int c = 1; c < N; ++c) acc[u] = _mm256_or_si256(acc[u], _mm256_shuffle_epi8(in[c], masks[u][c]));
        }
        storeLanePairs<N>(d + ptrdiff_t(i) * N * ES, acc, std::make_integer_sequence<int, N>{});
    }
    return i;
}

// Read once per call of the split or join.
bool haveSSSE3()
{
    // Turning pixelShuffles off disables every vector kernel, as splitRows and joinRows consult
    // the wider ones only after this check succeeds.
    return cpuHasSSSE3() && pixelPathOptions().pixelShuffles;
}

bool haveSplitPermutes()
{
    return cpuHasAVX512VBMI() && pixelPathOptions().pixelShuffles && pixelPathOptions().widePixelSplits;
}

bool haveJoinPermutes()
{
    return cpuHasAVX512VBMI() && pixelPathOptions().pixelShuffles && pixelPathOptions().widePixelJoins;
}

bool haveWideJoinShuffles()
{
    return cpuHasAVX2() && pixelPathOptions().pixelShuffles && pixelPathOptions().avx2PixelJoins;
}
#endif

template <typename T, int N>
void splitRows(Byte* const* runs, ptrdiff_t runStride, const Byte* pixels, ptrdiff_t pixelStride, int width, int height)
{
    // The typed loop is usable only if the pixels and all N runs are aligned for T in every row;
    // one misaligned run sends the call to the memcpy loop.
    bool typed = aligned<T>(pixels, pixelStride);
    for (int c = 0; c < N; ++c) typed = typed && aligned<T>(runs[c], runStride);
#if defined(NEMRO_SHUFFLE_ROWS)
    const bool shuffles = haveSSSE3();
    // Rows shorter than one 64-byte block skip the wide kernel, which would convert nothing: the
    // limit is 64 pixels for 1-byte samples and 16 for 4-byte ones.
    const bool permutes = shuffles && width >= 64 / int(sizeof(T)) && haveSplitPermutes();
#endif
    for (int r = 0; r < height; ++r) {
        const Byte* s = pixels + r * pixelStride;
        // A fresh set of pointers per row, so the advances below do not carry over into the next
        // row. Entries from N upwards stay null.
        Byte* d[5] = {};
        for (int c = 0; c < N; ++c) d[c] = runs[c] + r * runStride;
#if defined(NEMRO_SHUFFLE_ROWS)
        if (shuffles) {
            int done = 0;
            if (permutes) {
                // Wide blocks go first and the remainder is handed down. With 1-byte samples and a
                // width of 100, this does 64 pixels, the SSSE3 blocks 32 and the scalar loop the
                // last 4.
                done = splitBlocksVBMI<int(sizeof(T)), N>(d, s, width);
                if (done == width) continue;
                for (int c = 0; c < N; ++c) d[c] += ptrdiff_t(done) * ptrdiff_t(sizeof(T));
                s += ptrdiff_t(done) * N * ptrdiff_t(sizeof(T));
            }
            const int blocks = splitBlocksSSSE3<int(sizeof(T)), N>(d, s, width - done);
            if (done + blocks == width) continue;
            for (int c = 0; c < N; ++c) d[c] += ptrdiff_t(blocks) * ptrdiff_t(sizeof(T));
            s += ptrdiff_t(blocks) * N * ptrdiff_t(sizeof(T));
            const int rest = width - done - blocks;
            for (int i = 0; i < rest; ++i)
                for (int c = 0; c < N; ++c)
                    std::memcpy(d[c] + ptrdiff_t(i) * ptrdiff_t(sizeof(T)), s + (ptrdiff_t(i) * N + c) * ptrdiff_t(sizeof(T)),
                                sizeof(T));
            continue;
        }
#endif
        if (typed) {
            splitRow<T, N>(reinterpret_cast<T*>(d[0]), reinterpret_cast<T*>(d[1]), reinterpret_cast<T*>(d[2]),
                           reinterpret_cast<T*>(d[3]), reinterpret_cast<T*>(d[4]), reinterpret_cast<const T*>(s), width);
            continue;
        }
        for (int i = 0; i < width; ++i)
            for (int c = 0; c < N; ++c)
                std::memcpy(d[c] + ptrdiff_t(i) * ptrdiff_t(sizeof(T)), s + (ptrdiff_t(i) * N + c) * ptrdiff_t(sizeof(T)),
                            sizeof(T));
    }
}

template <typename T, int N>
void joinRows(Byte* pixels, ptrdiff_t pixelStride, const Byte* const* runs, ptrdiff_t runStride, int width, int height)
{
    bool typed = aligned<T>(pixels, pixelStride);
    for (int c = 0; c < N; ++c) typed = typed && aligned<T>(runs[c], runStride);
#if defined(NEMRO_SHUFFLE_ROWS)
    const bool shuffles = haveSSSE3();
    const bool permutes = shuffles && width >= 64 / int(sizeof(T)) && haveJoinPermutes();
    // AVX2 is the second choice, taken when the 64-byte permutes are unavailable, switched off or
    // too wide for the row. A row of 50 one-byte pixels can use it even where the permutes exist:
    // 32 pixels here, 16 by SSSE3 and 2 one at a time.
    const bool wide = shuffles && !permutes && width >= 32 / int(sizeof(T)) && haveWideJoinShuffles();
#endif
    for (int r = 0; r < height; ++r) {
        Byte* d = pixels + r * pixelStride;
        const Byte* s[5] = {};
        for (int c = 0; c < N; ++c) s[c] = runs[c] + r * runStride;
#if defined(NEMRO_SHUFFLE_ROWS)
        if (shuffles) {
            int done = 0;
            if (permutes || wide) {
                done = permutes ? joinBlocksVBMI<int(sizeof(T)), N>(d, s, width) : joinBlocksAVX2<int(sizeof(T)), N>(d, s, width);
                if (done == width) continue;
                // The runs advance by one sample per finished pixel, but the pixel pointer by N
                // samples.
                for (int c = 0; c < N; ++c) s[c] += ptrdiff_t(done) * ptrdiff_t(sizeof(T));
                d += ptrdiff_t(done) * N * ptrdiff_t(sizeof(T));
            }
            const int blocks = joinBlocksSSSE3<int(sizeof(T)), N>(d, s, width - done);
            if (done + blocks == width) continue;
            for (int c = 0; c < N; ++c) s[c] += ptrdiff_t(blocks) * ptrdiff_t(sizeof(T));
            d += ptrdiff_t(blocks) * N * ptrdiff_t(sizeof(T));
            const int rest = width - done - blocks;
            for (int i = 0; i < rest; ++i)
                for (int c = 0; c < N; ++c)
                    std::memcpy(d + (ptrdiff_t(i) * N + c) * ptrdiff_t(sizeof(T)), s[c] + ptrdiff_t(i) * ptrdiff_t(sizeof(T)),
                                sizeof(T));
            continue;
        }
#endif
        if (typed) {
            joinRow<T, N>(reinterpret_cast<T*>(d), reinterpret_cast<const T*>(s[0]), reinterpret_cast<const T*>(s[1]),
                          reinterpret_cast<const T*>(s[2]), reinterpret_cast<const T*>(s[3]),
                          reinterpret_cast<const T*>(s[4]), width);
            continue;
        }
        for (int i = 0; i < width; ++i)
            for (int c = 0; c < N; ++c)
                std::memcpy(d + (ptrdiff_t(i) * N + c) * ptrdiff_t(sizeof(T)), s[c] + ptrdiff_t(i) * ptrdiff_t(sizeof(T)),
                            sizeof(T));
    }
}

using SplitFn = void (*)(Byte* const*, ptrdiff_t, const Byte*, ptrdiff_t, int, int);
using JoinFn = void (*)(Byte*, ptrdiff_t, const Byte* const*, ptrdiff_t, int, int);

// On an unsupported channel count the two references are left untouched, so the caller must test
// the result before calling through them.
template <typename T>
bool pickByCount(int channels, SplitFn& split, JoinFn& join)
{
    switch (channels) {
    case 2: split = &splitRows<T, 2>; join = &joinRows<T, 2>; return true;
    case 3: split = &splitRows<T, 3>; join = &joinRows<T, 3>; return true;
    case 4: split = &splitRows<T, 4>; join = &joinRows<T, 4>; return true;
    case 5: split = &splitRows<T, 5>; join = &joinRows<T, 5>; return true;
    default: return false;
    }
}

bool pickSplitJoin(int channels, int sampleSize, SplitFn& split, JoinFn& join)
{
    // Samples are moved as unsigned integers of their size, so a float travels as a uint32_t with
    // its bits unchanged.
    switch (sampleSize) {
    case 1: return pickByCount<uint8_t>(channels, split, join);
    case 2: return pickByCount<uint16_t>(channels, split, join);
    case 4: return pickByCount<uint32_t>(channels, split, join);
    default: return false;
    }
}

// The element type is a parameter so that one check accepts both the writable runs of a split and
// the const runs of a join.
template <typename P>
bool runsPresent(P const* runs, int channels)
{
    for (int c = 0; c < channels; ++c)
        if (!runs[c]) return false;
    return true;
}

}  // namespace


bool splitPixels2D(unsigned char* const* runs, int runRowStride, const void* pixels, int pixelRowStride,
                   int channels, int sampleSize, int width, int height)
{
    SplitFn split = nullptr;
    JoinFn join = nullptr;
    // The order of the tests matters: runs is checked for null before it is indexed, and the
    // channel count is known to be 2 to 5 before runsPresent reads that many entries.
    if (!runs || !pixels || !pickSplitJoin(channels, sampleSize, split, join) || !runsPresent(runs, channels))
        return false;
    // An empty area counts as success, but only after the arguments have passed, so a bad shape or
    // a null run is refused for an empty area too.
    if (width > 0 && height > 0)
        split(runs, runRowStride, static_cast<const Byte*>(pixels), pixelRowStride, width, height);
    return true;
}

bool joinPixels2D(void* pixels, int pixelRowStride, const unsigned char* const* runs, int runRowStride,
                  int channels, int sampleSize, int width, int height)
{
    SplitFn split = nullptr;
    JoinFn join = nullptr;
    if (!runs || !pixels || !pickSplitJoin(channels, sampleSize, split, join) || !runsPresent(runs, channels))
        return false;
    if (width > 0 && height > 0)
        join(static_cast<Byte*>(pixels), pixelRowStride, runs, runRowStride, width, height);
    return true;
}

}  // namespace DataStorage

namespace {

using Byte = unsigned char;

template <typename T>
void fillTyped(Byte* d, ptrdiff_t step, const void* sample, int64_t n)
{
    T v;
    // Copying the sample into a local lets it sit at any address, and keeps the loops from
    // rereading it through a pointer that could alias the destination.
    std::memcpy(&v, sample, sizeof(T));
    if (step == ptrdiff_t(sizeof(T))) {
        for (int64_t i = 0; i < n; ++i) std::memcpy(d + i * ptrdiff_t(sizeof(T)), &v, sizeof(T));
        return;
    }
    for (int64_t i = 0; i < n; ++i, d += step) std::memcpy(d, &v, sizeof(T));
}

// n samples `step` bytes apart.
void fillRun(Byte* d, ptrdiff_t step, const void* sample, int size, int64_t n)
{
    if (n <= 0) return;
    switch (size) {
    case 1:
        // memset works for one-byte samples without gaps; with a larger step it would overwrite
        // the bytes between them.
        if (step == 1) std::memset(d, *static_cast<const Byte*>(sample), size_t(n));
        else fillTyped<uint8_t>(d, step, sample, n);
        return;
    case 2: fillTyped<uint16_t>(d, step, sample, n); return;
    case 4: fillTyped<uint32_t>(d, step, sample, n); return;
    case 8: fillTyped<uint64_t>(d, step, sample, n); return;
    default:
        for (int64_t i = 0; i < n; ++i, d += step) std::memcpy(d, sample, size_t(size));
    }
}

}  // namespace

void fillBySample(void* dst, const void* sample, int sampleSize, int count)
{
    // This also turns away a negative size, which would become a huge length once converted to
    // size_t.
    if (count <= 0 || sampleSize <= 0) return;
    fillRun(static_cast<Byte*>(dst), sampleSize, sample, sampleSize, count);
}

void fillBySample2D(void* dst, const void* sample, int sampleSize, int width, int height, int rowStride)
{
    // Passes the sample size as the pixel step, meaning no gaps within a row, and so resolves to
    // the overload with the extra argument.
    fillBySample2D(dst, sample, sampleSize, width, height, sampleSize, rowStride);
}

void fillBySample2D(void* dst, const void* sample, int sampleSize, int width, int height, int pixelStep,
                    int rowStride)
{
    if (width <= 0 || height <= 0 || sampleSize <= 0) return;
    auto* d = static_cast<Byte*>(dst);
    // The rows merge into one run only if there are no gaps between pixels or at the row ends,
    // since those bytes must stay untouched. Example: 3-byte samples at width 10 merge with a
    // stride of 30, but a stride of 32 is filled row by row.
    if (pixelStep == sampleSize && int64_t(width) * sampleSize == int64_t(rowStride)) {
        fillRun(d, sampleSize, sample, sampleSize, int64_t(width) * height);
        return;
    }
    for (int r = 0; r < height; ++r) fillRun(d + ptrdiff_t(r) * rowStride, pixelStep, sample, sampleSize, width);
}

}  // namespace Nemro
