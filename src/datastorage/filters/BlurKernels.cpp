#include "datastorage/filters/BlurKernels.h"
#include "datastorage/filters/BlurColumns.h"
#include "datastorage/filters/PathOptions.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#define NEMRO_BLUR_X86 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace Nemro::DataStorage::ns_cltBlur {

namespace {
// Sigmas beyond this give boxes wider than any channel; the limit keeps the integer widths
// far from overflow (and a NaN sigma acts as 0).
constexpr float kMaxSigma = 1.0e6f;
}  // namespace

TB_AlgData::TB_AlgData(float sigma, int n)
{
    if (n < 1) n = 1;
    if (!(std::fabs(sigma) <= kMaxSigma)) sigma = std::isnan(sigma) ? 0.0f : kMaxSigma;
    const float fn = float(n);
    const int w = int(std::sqrt((sigma * 12.0f) * sigma / fn + 1.0f));
    const int e = w + (w & 1);
    const int wl = e - 1;
    const int wu = e + 1;
    const float varL = float(wl * wl - 1) / 12.0f;
    const float varU = float(wu * wu - 1) / 12.0f;
    innerBoxWeight = (sigma * sigma / fn - varU) / ((varL - varU) * float(wl));
    outerBoxWeight = (1.0f - float(wl) * innerBoxWeight) / float(wu);
    coreWeight = outerBoxWeight + innerBoxWeight;
    radius = e / 2;
    passes = n;
    radiusTiles = (radius - 1) / 64 + 1;
    reachTiles = int((int64_t(radius) * n - 1) / 64 + 1);
}

namespace {
inline int limitRow(int i, int last) { return i < 0 ? 0 : (i > last ? last : i); }
inline int roundUpTo4(int n) { return (n + 3) & ~3; }
}  // namespace

void TB_ProcessTile(const float* in, float* out, float* acc, const TB_AlgData& alg, int tile, int length, int width,
                    int inStride, int outStride, bool transpose)
{
    const int i0 = 64 * tile;
    if (i0 >= length) return;
    const int i1 = std::min(i0 + 64, length);
    const int r = alg.radius;
    const int last = length - 1;
    const float ow = alg.outerBoxWeight;
    const float iw = alg.innerBoxWeight;
    for (int i = i0; i < i1; ++i) {
        const float* pa = in + std::ptrdiff_t(limitRow(i - r - 1, last)) * inStride;
        const float* pb = in + std::ptrdiff_t(limitRow(i - r, last)) * inStride;
        const float* pc = in + std::ptrdiff_t(limitRow(i + r - 1, last)) * inStride;
        const float* pd = in + std::ptrdiff_t(limitRow(i + r, last)) * inStride;
        if (!transpose) {
            float* po = out + std::ptrdiff_t(i) * outStride;
            for (int j = 0; j < width; ++j) {
                const float v = ((pd[j] - pa[j]) * ow + acc[j]) + (pc[j] - pb[j]) * iw;
                acc[j] = v;
                po[j] = v;
            }
        } else {
            float* po = out + i;
            for (int j = 0; j < width; ++j) {
                const float v = ((pd[j] - pa[j]) * ow + acc[j]) + (pc[j] - pb[j]) * iw;
                acc[j] = v;
                po[std::ptrdiff_t(j) * outStride] = v;
            }
        }
    }
}

#ifdef NEMRO_BLUR_X86

namespace {

// The rows' offsets of a block (BlurColumns.h); with `lazy`, a block whose rows all lie within
// the strip leaves b and d unfilled (interior set).
BlurRowOffsets rowOffsets(const TB_AlgData& alg, int i0, int i1, int last, int stride, bool lazy = false)
{
    BlurRowOffsets o;
    const int r = alg.radius;
    o.a0 = std::ptrdiff_t(limitRow(i0 - r - 1, last)) * stride;
    o.c0 = std::ptrdiff_t(limitRow(i0 + r - 1, last)) * stride;
    o.interior = false;
    o.b0 = o.d0 = o.step = 0;
    if (lazy && int64_t(i0) - r - 1 >= 0 && int64_t(i1) - 1 + r <= last) {
        o.interior = true;
        o.b0 = std::ptrdiff_t(i0 - r) * stride;
        o.d0 = std::ptrdiff_t(i0 + r) * stride;
        o.step = stride;
        return o;
    }
    for (int i = i0; i < i1; ++i) {
        o.b[i - i0] = std::ptrdiff_t(limitRow(i - r, last)) * stride;
        o.d[i - i0] = std::ptrdiff_t(limitRow(i + r, last)) * stride;
    }
    return o;
}

using ColumnsKernel = void (*)(const float*, float*, float*, const BlurRowOffsets&, int, int, int, int, int, float, float);
using TransposedKernel = void (*)(const float*, float*, float*, const BlurRowOffsets&, int, int, int, int, float, float);

// A tile's rows by the column kernels of one instruction set (BlurColumns.inc).
void vectorTile(ColumnsKernel columns, TransposedKernel transposed, const float* in, float* out, float* acc,
                const TB_AlgData& alg, int tile, int length, int width, int inStride, int outStride, bool transpose)
{
    const int i0 = 64 * tile;
    if (i0 >= length) return;
    const int i1 = std::min(i0 + 64, length);
    const int last = length - 1;
    // A block away from the strip's ends finds its rows by one step instead of a table.
    const bool lazy = filterPathOptions().interiorRowOffsets;
    if (!transpose) {
        columns(in, out, acc, rowOffsets(alg, i0, i1, last, inStride, lazy), i0, i1, width, outStride, 0,
                alg.outerBoxWeight, alg.innerBoxWeight);
        return;
    }
    transposed(in, out, acc, rowOffsets(alg, i0, i0 + roundUpTo4(i1 - i0), last, inStride, lazy), i0, i1, width,
               outStride, alg.outerBoxWeight, alg.innerBoxWeight);
}

}  // namespace

void TB_ProcessTile_SSE(const float* in, float* out, float* acc, const TB_AlgData& alg, int tile, int length, int width,
                        int inStride, int outStride, bool transpose)
{
    vectorTile(blurColumnsSSE, blurColumnsTransposedSSE, in, out, acc, alg, tile, length, width, inStride, outStride,
               transpose);
}

void TB_ProcessTile_AVX2(const float* in, float* out, float* acc, const TB_AlgData& alg, int tile, int length, int width,
                         int inStride, int outStride, bool transpose)
{
    vectorTile(blurColumnsAVX2, blurColumnsTransposedAVX2, in, out, acc, alg, tile, length, width, inStride, outStride,
               transpose);
}

// GCC 12's AVX-512 headers fill the unused source of unmasked shuffles with an undefined
// vector, which its flow analysis reports as uninitialized.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Sixteen rows of sixteen floats (rows `inStride` apart) to sixteen rows of sixteen (rows
// `outStride` apart): out[c][r] = in[r][c].
static __attribute__((target("avx512f"), always_inline)) inline void transpose16(const float* in,
                                                                                 std::ptrdiff_t inStride, float* out,
                                                                                 std::ptrdiff_t outStride)
{
    __m512 t[16], u[16];
    // Pairs of rows interleaved, then groups of four: in each 128-bit quarter q of u[4g + c],
    // rows 4g..4g + 3 of column 4q + c.
#pragma GCC unroll 8
    for (int p = 0; p < 8; ++p) {
        const __m512 r0 = _mm512_loadu_ps(in + 2 * p * inStride);
        const __m512 r1 = _mm512_loadu_ps(in + (2 * p + 1) * inStride);
        t[2 * p] = _mm512_unpacklo_ps(r0, r1);
        t[2 * p + 1] = _mm512_unpackhi_ps(r0, r1);
    }
#pragma GCC unroll 8
    for (int g = 0; g < 4; ++g) {
        u[4 * g] = _mm512_shuffle_ps(t[4 * g], t[4 * g + 2], 0x44);
        u[4 * g + 1] = _mm512_shuffle_ps(t[4 * g], t[4 * g + 2], 0xee);
        u[4 * g + 2] = _mm512_shuffle_ps(t[4 * g + 1], t[4 * g + 3], 0x44);
        u[4 * g + 3] = _mm512_shuffle_ps(t[4 * g + 1], t[4 * g + 3], 0xee);
    }
#pragma GCC unroll 8
    for (int c = 0; c < 4; ++c) {
        // Quarters 0 and 2 (w) and 1 and 3 (w2) of rows 0..7, x and x2 of rows 8..15.
        const __m512 w = _mm512_shuffle_f32x4(u[c], u[4 + c], 0x88);
        const __m512 w2 = _mm512_shuffle_f32x4(u[c], u[4 + c], 0xdd);
        const __m512 x = _mm512_shuffle_f32x4(u[8 + c], u[12 + c], 0x88);
        const __m512 x2 = _mm512_shuffle_f32x4(u[8 + c], u[12 + c], 0xdd);
        _mm512_storeu_ps(out + c * outStride, _mm512_shuffle_f32x4(w, x, 0x88));
        _mm512_storeu_ps(out + (4 + c) * outStride, _mm512_shuffle_f32x4(w2, x2, 0x88));
        _mm512_storeu_ps(out + (8 + c) * outStride, _mm512_shuffle_f32x4(w, x, 0xdd));
        _mm512_storeu_ps(out + (12 + c) * outStride, _mm512_shuffle_f32x4(w2, x2, 0xdd));
    }
}

__attribute__((target("avx512f"))) void TB_ProcessTile_AVX512(const float* in, float* out, float* acc,
                                                              const TB_AlgData& alg, int tile, int length, int width,
                                                              int inStride, int outStride, bool transpose)
{
    const int i0 = 64 * tile;
    if (i0 >= length) return;
    const int i1 = std::min(i0 + 64, length);
    const int last = length - 1;

    if (!transpose) {
        blurColumnsAVX512(in, out, acc, rowOffsets(alg, i0, i1, last, inStride, true), i0, i1, width, outStride, 0,
                          alg.outerBoxWeight, alg.innerBoxWeight);
        return;
    }

    // The block's rows into a tile-sized scratch block first, by the row kernel above (its four
    // column groups keep four running sums in flight), then transposed sixteen rows at a time.
    // Only strips (64 columns at most) fit the block; wider calls take the plain kernel.
    if (width > 64) {
        TB_ProcessTile(in, out, acc, alg, tile, length, width, inStride, outStride, transpose);
        return;
    }
    alignas(64) static thread_local float block[64 * 64];
    blurColumnsAVX512(in, block, acc, rowOffsets(alg, i0, i1, last, inStride, true), i0, i1, width, 64, i0,
                      alg.outerBoxWeight, alg.innerBoxWeight);
    const int n = i1 - i0;
    const std::ptrdiff_t s1 = outStride;
    int g = 0;
    for (; g + 16 <= n; g += 16)
        for (int j = 0; j < width; j += 16) transpose16(block + g * 64 + j, 64, out + j * s1 + i0 + g, s1);
    // The last rows of a strip's last block one by one.
    const int columns = std::min(64, (width + 15) & ~15);
    for (; g < n; ++g)
        for (int j = 0; j < columns; ++j) out[j * s1 + i0 + g] = block[g * 64 + j];
}

// transpose16 with the moves of 128-bit quarters between rows done as the rows are loaded: for
// each quarter q of the columns, register m holds in its lane L quarter q of row 4 L + m (a load
// and three inserts from memory, which run beside the shuffles on another port), so that the
// transposes of the four 4 x 4 blocks within the lanes give whole output rows 4 q .. 4 q + 3.
// Half the shuffles of transpose16 (which all queue on one port), the same moves.
static __attribute__((target("avx512f"), always_inline)) inline void transpose16Loaded(const float* in,
                                                                                       std::ptrdiff_t inStride,
                                                                                       float* out,
                                                                                       std::ptrdiff_t outStride)
{
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
        __m512 v[4];
#pragma GCC unroll 4
        for (int m = 0; m < 4; ++m) {
            const float* p = in + m * inStride + 4 * q;
            __m512 x = _mm512_castps128_ps512(_mm_loadu_ps(p));
            x = _mm512_insertf32x4(x, _mm_loadu_ps(p + 4 * inStride), 1);
            x = _mm512_insertf32x4(x, _mm_loadu_ps(p + 8 * inStride), 2);
            v[m] = _mm512_insertf32x4(x, _mm_loadu_ps(p + 12 * inStride), 3);
        }
        const __m512 t0 = _mm512_unpacklo_ps(v[0], v[1]);
        const __m512 t1 = _mm512_unpackhi_ps(v[0], v[1]);
        const __m512 t2 = _mm512_unpacklo_ps(v[2], v[3]);
        const __m512 t3 = _mm512_unpackhi_ps(v[2], v[3]);
        _mm512_storeu_ps(out + (4 * q) * outStride, _mm512_shuffle_ps(t0, t2, 0x44));
        _mm512_storeu_ps(out + (4 * q + 1) * outStride, _mm512_shuffle_ps(t0, t2, 0xee));
        _mm512_storeu_ps(out + (4 * q + 2) * outStride, _mm512_shuffle_ps(t1, t3, 0x44));
        _mm512_storeu_ps(out + (4 * q + 3) * outStride, _mm512_shuffle_ps(t1, t3, 0xee));
    }
}

// TB_TransposeBlock's groups of sixteen rows; returns the rows done.
static __attribute__((target("avx512f"))) int transposeBlockAVX512(const float* block, int rows, int columns,
                                                                   float* out, int outStride)
{
    int g = 0;
    if (filterPathOptions().loadedTransposes) {
        for (; g + 16 <= rows; g += 16)
            for (int j = 0; j < columns; j += 16)
                transpose16Loaded(block + g * 64 + j, 64, out + std::ptrdiff_t(j) * outStride + g, outStride);
        return g;
    }
    for (; g + 16 <= rows; g += 16)
        for (int j = 0; j < columns; j += 16)
            transpose16(block + g * 64 + j, 64, out + std::ptrdiff_t(j) * outStride + g, outStride);
    return g;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Eight rows of eight floats (rows `inStride` apart) to eight rows of eight (rows `outStride`
// apart), out[c][r] = in[r][c]: register m holds row m's first four columns in its low half and
// row m + 4's in its high half (a load and an insert from memory), and v2 the same of columns
// 4..7, so that the transposes of the 4 x 4 blocks within the halves give whole output rows.
static __attribute__((target("avx2"), always_inline)) inline void transpose8Loaded(const float* in,
                                                                                  std::ptrdiff_t inStride, float* out,
                                                                                  std::ptrdiff_t outStride)
{
#pragma GCC unroll 2
    for (int q = 0; q < 2; ++q) {
        __m256 v[4];
#pragma GCC unroll 4
        for (int m = 0; m < 4; ++m) {
            const float* p = in + m * inStride + 4 * q;
            v[m] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p)), _mm_loadu_ps(p + 4 * inStride), 1);
        }
        const __m256 t0 = _mm256_unpacklo_ps(v[0], v[1]);
        const __m256 t1 = _mm256_unpackhi_ps(v[0], v[1]);
        const __m256 t2 = _mm256_unpacklo_ps(v[2], v[3]);
        const __m256 t3 = _mm256_unpackhi_ps(v[2], v[3]);
        _mm256_storeu_ps(out + (4 * q) * outStride, _mm256_shuffle_ps(t0, t2, 0x44));
        _mm256_storeu_ps(out + (4 * q + 1) * outStride, _mm256_shuffle_ps(t0, t2, 0xee));
        _mm256_storeu_ps(out + (4 * q + 2) * outStride, _mm256_shuffle_ps(t1, t3, 0x44));
        _mm256_storeu_ps(out + (4 * q + 3) * outStride, _mm256_shuffle_ps(t1, t3, 0xee));
    }
}

// TB_TransposeBlock's groups of eight rows; returns the rows done.
static __attribute__((target("avx2"))) int transposeBlockAVX2(const float* block, int rows, int columns, float* out,
                                                              int outStride)
{
    int g = 0;
    for (; g + 8 <= rows; g += 8)
        for (int j = 0; j < columns; j += 8)
            transpose8Loaded(block + g * 64 + j, 64, out + std::ptrdiff_t(j) * outStride + g, outStride);
    return g;
}

bool Check_AVX512Available()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}

bool Check_SSEAvailable()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(0, &a, &b, &c, &d)) return false;
    if (a < 1) return false;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    return (d >> 25) & 1u;
}

bool Check_AVX2Available()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#else  // processors without these instruction sets run the scalar kernel in their place

void TB_ProcessTile_SSE(const float* in, float* out, float* acc, const TB_AlgData& alg, int tile, int length, int width,
                        int inStride, int outStride, bool transpose)
{
    TB_ProcessTile(in, out, acc, alg, tile, length, width, inStride, outStride, transpose);
}

void TB_ProcessTile_AVX2(const float* in, float* out, float* acc, const TB_AlgData& alg, int tile, int length, int width,
                         int inStride, int outStride, bool transpose)
{
    TB_ProcessTile(in, out, acc, alg, tile, length, width, inStride, outStride, transpose);
}

void TB_ProcessTile_AVX512(const float* in, float* out, float* acc, const TB_AlgData& alg, int tile, int length,
                           int width, int inStride, int outStride, bool transpose)
{
    TB_ProcessTile(in, out, acc, alg, tile, length, width, inStride, outStride, transpose);
}

bool Check_SSEAvailable() { return false; }
bool Check_AVX2Available() { return false; }
bool Check_AVX512Available() { return false; }

#endif

namespace {
TB_Kernel detectKernel()
{
    if (Check_AVX512Available()) return TB_Kernel::AVX512;
    if (Check_AVX2Available()) return TB_Kernel::AVX2;
    if (Check_SSEAvailable()) return TB_Kernel::SSE;
    return TB_Kernel::Scalar;
}

TB_Kernel detectedKernel()
{
    static const TB_Kernel k = detectKernel();
    return k;
}

// -1: none forced; otherwise the forced kernel's value.
std::atomic<int> g_forced{-1};
}  // namespace

TB_Kernel TB_BestKernel()
{
    const int f = g_forced.load(std::memory_order_relaxed);
    return f >= 0 ? TB_Kernel(f) : detectedKernel();
}

bool TB_ForceKernel(TB_Kernel kernel)
{
    if ((kernel == TB_Kernel::SSE && !Check_SSEAvailable()) || (kernel == TB_Kernel::AVX2 && !Check_AVX2Available()) ||
        (kernel == TB_Kernel::AVX512 && !Check_AVX512Available()))
        return false;
    g_forced.store(int(kernel), std::memory_order_relaxed);
    return true;
}

void TB_ResetKernel() { g_forced.store(-1, std::memory_order_relaxed); }

void TB_RunKernel(TB_Kernel kernel, const float* in, float* out, float* acc, const TB_AlgData& alg, int tile,
                  int length, int width, int inStride, int outStride, bool transpose)
{
    switch (kernel) {
    case TB_Kernel::AVX512:
        TB_ProcessTile_AVX512(in, out, acc, alg, tile, length, width, inStride, outStride, transpose);
        break;
    case TB_Kernel::AVX2:
        TB_ProcessTile_AVX2(in, out, acc, alg, tile, length, width, inStride, outStride, transpose);
        break;
    case TB_Kernel::SSE:
        TB_ProcessTile_SSE(in, out, acc, alg, tile, length, width, inStride, outStride, transpose);
        break;
    default:
        TB_ProcessTile(in, out, acc, alg, tile, length, width, inStride, outStride, transpose);
        break;
    }
}

namespace {


// One row of one pass over 64 columns: the operations of TB_ProcessTile in its order.
inline void sweepRowPlain(const float* a, const float* b, const float* c, const float* d, float* acc, float* out,
                          float ow, float iw)
{
    for (int j = 0; j < 64; ++j) {
        const float v = ((d[j] - a[j]) * ow + acc[j]) + (c[j] - b[j]) * iw;
        acc[j] = v;
        out[j] = v;
    }
}

#ifdef NEMRO_BLUR_X86
__attribute__((target("avx512f"))) void sweepRowAVX512(const float* a, const float* b, const float* c, const float* d,
                                                       float* acc, float* out, float ow, float iw)
{
    const __m512 vow = _mm512_set1_ps(ow);
    const __m512 viw = _mm512_set1_ps(iw);
#pragma GCC unroll 4
    for (int j = 0; j < 64; j += 16) {
        const __m512 t = _mm512_add_ps(_mm512_mul_ps(_mm512_sub_ps(_mm512_load_ps(d + j), _mm512_load_ps(a + j)), vow),
                                       _mm512_load_ps(acc + j));
        const __m512 v =
            _mm512_add_ps(t, _mm512_mul_ps(_mm512_sub_ps(_mm512_load_ps(c + j), _mm512_load_ps(b + j)), viw));
        _mm512_store_ps(acc + j, v);
        _mm512_store_ps(out + j, v);
    }
}

__attribute__((target("avx2"))) void sweepRowAVX2(const float* a, const float* b, const float* c, const float* d,
                                                   float* acc, float* out, float ow, float iw)
{
    const __m256 vow = _mm256_set1_ps(ow);
    const __m256 viw = _mm256_set1_ps(iw);
#pragma GCC unroll 8
    for (int j = 0; j < 64; j += 8) {
        const __m256 t = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(d + j), _mm256_load_ps(a + j)), vow),
                                       _mm256_load_ps(acc + j));
        const __m256 v =
            _mm256_add_ps(t, _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(c + j), _mm256_load_ps(b + j)), viw));
        _mm256_store_ps(acc + j, v);
        _mm256_store_ps(out + j, v);
    }
}

#endif

// Rows of the sweep's buffers: pass p's input row i (already limited) and its output row i.
// A null source: the first pass reads the converted 8-bit rows of sourceRing.
inline const float* sweepIn(const TB_SweepState& s, const float* const* source, int p, int i)
{
    if (p == 0 && !source) return s.sourceRing + std::ptrdiff_t(i & s.ringMask) * 64;
    return p == 0 ? source[(i >> 6) & 1] + std::ptrdiff_t(i & 63) * 64
                  : s.rings[p - 1] + std::ptrdiff_t(i & s.ringMask) * 64;
}

// Source rows s.converted .. min(upTo, length - 1) of 8-bit rows (by pairs of tiles) into
// sourceRing as floats, all 64 columns.
inline void convertSourceRows(TB_SweepState& s, const unsigned char* const* bytes, int upTo)
{
    const int end = std::min(upTo, s.length - 1);
    for (; s.converted <= end; ++s.converted) {
        const int i = s.converted;
        const unsigned char* from = bytes[(i >> 6) & 1] + std::ptrdiff_t(i & 63) * 64;
        float* to = s.sourceRing + std::ptrdiff_t(i & s.ringMask) * 64;
        for (int j = 0; j < 64; ++j) to[j] = float(from[j]);
    }
}
inline float* sweepOut(TB_SweepState& s, float* block, int p, int i)
{
    return p == 2 ? block + std::ptrdiff_t(i & 63) * 64 : s.rings[p] + std::ptrdiff_t(i & s.ringMask) * 64;
}

// The last time step from ts (at most t1) before which none of the rows a step reads or writes
// crosses the end of its buffer (a source tile, a ring, the block), so that from step to step
// every row moves on by one row of its buffer.
inline int sweepSegmentEnd(int ts, int t1, int r, int lag, int ringRows)
{
    int end = t1;
    // Row t + c of a buffer of m rows: the next step whose row starts the buffer again.
    const auto limit = [&](int c, int m) {
        const int phase = (((ts + c) % m) + m) % m;
        end = std::min(end, ts + (m - phase) - 1);
    };
    limit(-r, 64);  // the first pass's rows from the source tiles
    limit(r, 64);
    limit(0, ringRows);  // its output, the second pass's input
    limit(-lag - r, ringRows);
    limit(-lag + r, ringRows);
    limit(-lag, ringRows);  // the second pass's output, the third's input
    limit(-2 * lag - r, ringRows);
    limit(-2 * lag + r, ringRows);
    limit(-2 * lag, 64);  // the block
    return end;
}

// sweepSegmentEnd for the rows from the source tiles and the block alone (the rings' rows then
// found step by step).
inline int sweepSegmentEndTiles(int ts, int t1, int r, int lag)
{
    int end = t1;
    const auto limit = [&](int c) {
        const int phase = (ts + c) & 63;
        end = std::min(end, ts + (64 - phase) - 1);
    };
    limit(-r);
    limit(r);
    limit(-2 * lag);
    return end;
}


#ifdef NEMRO_BLUR_X86
// Time steps t0..t1 at which every pass computes an inner row (its window within the strip,
// its running value started, no settled tile): per group of columns the running values and
// the rows leaving the windows stay in registers (row i's first outer and inner taps are row
// i - 1's last ones), the same operations as sweepRowPlain. The steps go by segments within
// which every row pointer moves on by one row a step (sweepSegmentEnd); with RING_ROWS the rows of
// the rings are found at every step (a few integer operations beside the vector work), so that
// segments end only where the source tiles' and the block's rows do (sweepSegmentEndTiles): at
// radius 1 three times in 64 steps instead of about fifteen, each a mispredicted loop end and a
// new set of row pointers.
#ifndef NEMRO_SWEEP_GROUP_AVX2
#define NEMRO_SWEEP_GROUP_AVX2 1
#endif
#define NEMRO_SWEEP_RUN(V, SET1, LOAD, STORE, ADD, ADD2, SUB, MUL, LANES, GROUP, RING_ROWS)                            \
    const V vow = SET1(alg.outerBoxWeight);                                                                            \
    const V viw = SET1(alg.innerBoxWeight);                                                                            \
    const int r = alg.radius;                                                                                          \
    const int lag = r + kSweepSkew;                                                                                    \
    for (int j = 0; j < 64; j += (LANES) * (GROUP)) {                                                                  \
        V acc[3][GROUP], xa[3][GROUP], xc[3][GROUP];                                                                   \
        _Pragma("GCC unroll 3") for (int p = 0; p < 3; ++p) {                                                          \
            const int i = t0 - p * lag;                                                                                \
            const float* a = sweepIn(s, source, p, i - r - 1) + j;                                                     \
            const float* c = sweepIn(s, source, p, i + r - 1) + j;                                                     \
            _Pragma("GCC unroll 4") for (int q = 0; q < (GROUP); ++q) {                                                \
                acc[p][q] = LOAD(s.acc[p] + j + q * (LANES));                                                          \
                xa[p][q] = LOAD(a + q * (LANES));                                                                      \
                xc[p][q] = LOAD(c + q * (LANES));                                                                      \
            }                                                                                                          \
        }                                                                                                              \
        for (int ts = t0; ts <= t1;) {                                                                                 \
            const int te = (RING_ROWS) ? sweepSegmentEndTiles(ts, t1, r, lag) : sweepSegmentEnd(ts, t1, r, lag, s.ringMask + 1);       \
            const float* b[3];                                                                                         \
            const float* d[3];                                                                                         \
            float* o[3];                                                                                               \
            _Pragma("GCC unroll 3") for (int p = 0; p < 3; ++p) {                                                      \
                const int i = ts - p * lag;                                                                            \
                b[p] = sweepIn(s, source, p, i - r) + j;                                                               \
                d[p] = sweepIn(s, source, p, i + r) + j;                                                               \
                o[p] = sweepOut(s, block, p, i) + j;                                                                   \
            }                                                                                                          \
            for (int t = ts; t <= te; ++t) {                                                                           \
                if (RING_ROWS) {                                                                                       \
                    const int m = s.ringMask;                                                                          \
                    const int i1 = t - lag;                                                                            \
                    const int i2 = t - 2 * lag;                                                                        \
                    o[0] = s.rings[0] + std::ptrdiff_t(t & m) * 64 + j;                                                \
                    b[1] = s.rings[0] + std::ptrdiff_t((i1 - r) & m) * 64 + j;                                         \
                    d[1] = s.rings[0] + std::ptrdiff_t((i1 + r) & m) * 64 + j;                                         \
                    o[1] = s.rings[1] + std::ptrdiff_t(i1 & m) * 64 + j;                                               \
                    b[2] = s.rings[1] + std::ptrdiff_t((i2 - r) & m) * 64 + j;                                         \
                    d[2] = s.rings[1] + std::ptrdiff_t((i2 + r) & m) * 64 + j;                                         \
                }                                                                                                      \
                _Pragma("GCC unroll 3") for (int p = 0; p < 3; ++p) {                                                  \
                    _Pragma("GCC unroll 4") for (int q = 0; q < (GROUP); ++q) {                                        \
                        const V xb = LOAD(b[p] + q * (LANES));                                                         \
                        const V xd = LOAD(d[p] + q * (LANES));                                                         \
                        const V u = ADD2(MUL(SUB(xd, xa[p][q]), vow), acc[p][q]);                                      \
                        acc[p][q] = ADD(u, MUL(SUB(xc[p][q], xb), viw));                                               \
                        STORE(o[p] + q * (LANES), acc[p][q]);                                                          \
                        xa[p][q] = xb;                                                                                 \
                        xc[p][q] = xd;                                                                                 \
                    }                                                                                                  \
                    b[p] += 64;                                                                                        \
                    d[p] += 64;                                                                                        \
                    o[p] += 64;                                                                                        \
                }                                                                                                      \
            }                                                                                                          \
            ts = te + 1;                                                                                               \
        }                                                                                                              \
        _Pragma("GCC unroll 3") for (int p = 0; p < 3; ++p)                                                            \
            _Pragma("GCC unroll 4") for (int q = 0; q < (GROUP); ++q)                                                \
                STORE(s.acc[p] + j + q * (LANES), acc[p][q]);    \
    }

__attribute__((target("avx512f"))) void sweepRunAVX512(TB_SweepState& s, const TB_AlgData& alg,
                                                       const float* const* source, float* block, int t0, int t1)
{
    // One of the four additions as a multiply-add by one, which rounds the same sum once as the
    // addition does (the product is exact), so that it runs beside the additions instead of
    // queueing with them.
    const __m512 one = _mm512_set1_ps(1.0f);
#define NEMRO_ADD_BY_FMA(x, y) _mm512_fmadd_ps(x, one, y)
    NEMRO_SWEEP_RUN(__m512, _mm512_set1_ps, _mm512_load_ps, _mm512_store_ps, _mm512_add_ps, NEMRO_ADD_BY_FMA,
                    _mm512_sub_ps, _mm512_mul_ps, 16, 2, false)
#undef NEMRO_ADD_BY_FMA
}

// The same steps with the rings' rows found at every step.
__attribute__((target("avx512f"))) void sweepRunRingRowsAVX512(TB_SweepState& s, const TB_AlgData& alg,
                                                               const float* const* source, float* block, int t0,
                                                               int t1)
{
    const __m512 one = _mm512_set1_ps(1.0f);
#define NEMRO_ADD_BY_FMA(x, y) _mm512_fmadd_ps(x, one, y)
    NEMRO_SWEEP_RUN(__m512, _mm512_set1_ps, _mm512_load_ps, _mm512_store_ps, _mm512_add_ps, NEMRO_ADD_BY_FMA,
                    _mm512_sub_ps, _mm512_mul_ps, 16, 2, true)
#undef NEMRO_ADD_BY_FMA
}

// The same steps eight columns at a time (one group: the running values and the rows leaving
// the windows of the three passes then take 9 of the 16 registers).
__attribute__((target("avx2"))) void sweepRunAVX2(TB_SweepState& s, const TB_AlgData& alg, const float* const* source,
                                                  float* block, int t0, int t1)
{
    NEMRO_SWEEP_RUN(__m256, _mm256_set1_ps, _mm256_load_ps, _mm256_store_ps, _mm256_add_ps, _mm256_add_ps,
                    _mm256_sub_ps, _mm256_mul_ps, 8, NEMRO_SWEEP_GROUP_AVX2, false)
}

// Rows ahead of the one entering the first pass at which sweepRunBytesAVX512 (and its 8-lane form) asks for a
// source row (where the rows are read from the source tiles, the next tile's first rows miss
// every cache: a tile is a page of its own, which the processor's own fetches do not enter).
constexpr int kSweepFetchRows = 16;

// sweepSegmentEndTiles for steps that also read the rows before the window's first rows (rows
// t - r - 1 and t + r - 1 of the first pass's source tiles).
inline int sweepSegmentEndTaps(int ts, int t1, int r, int lag)
{
    int end = t1;
    const auto limit = [&](int c) {
        const int phase = (ts + c) & 63;
        end = std::min(end, ts + (64 - phase) - 1);
    };
    limit(-r - 1);
    limit(-r);
    limit(r - 1);
    limit(r);
    limit(-2 * lag);
    return end;
}

// The steps of sweepRunRingRowsAVX512 eight columns a vector, G vectors of columns at a time:
// only the running values stay in registers (3 G of the 16), every tap is loaded from its row
// (the rows of the rings found at every step), so that the work of a step, the row addresses
// included, is shared by 8 G columns. With Fma one of the four additions is a multiply-add by
// one, which rounds the same sum (the product is exact) on the multipliers' ports. The same
// operations in the same order as sweepRowPlain.
template <int G, bool Fma>
__attribute__((target("avx2,fma"))) void sweepRunTapsAVX2(TB_SweepState& s, const TB_AlgData& alg,
                                                          const float* const* source, float* block, int t0, int t1)
{
    const __m256 vow = _mm256_set1_ps(alg.outerBoxWeight);
    const __m256 viw = _mm256_set1_ps(alg.innerBoxWeight);
    const __m256 one = _mm256_set1_ps(1.0f);
    const int r = alg.radius;
    const int lag = r + kSweepSkew;
    const int m = s.ringMask;
    float* const ring0 = s.rings[0];
    float* const ring1 = s.rings[1];
    for (int j = 0; j < 64; j += 8 * G) {
        __m256 acc[3][G];
#pragma GCC unroll 3
        for (int p = 0; p < 3; ++p)
#pragma GCC unroll 4
            for (int q = 0; q < G; ++q) acc[p][q] = _mm256_load_ps(s.acc[p] + j + 8 * q);
        for (int ts = t0; ts <= t1;) {
            const int te = sweepSegmentEndTaps(ts, t1, r, lag);
            const float* a0 = sweepIn(s, source, 0, ts - r - 1) + j;
            const float* b0 = sweepIn(s, source, 0, ts - r) + j;
            const float* c0 = sweepIn(s, source, 0, ts + r - 1) + j;
            const float* d0 = sweepIn(s, source, 0, ts + r) + j;
            float* o2 = block + std::ptrdiff_t((ts - 2 * lag) & 63) * 64 + j;
            for (int t = ts; t <= te; ++t) {
                const int i1 = t - lag;
                const int i2 = t - 2 * lag;
                const float* a[3] = {a0, ring0 + std::ptrdiff_t((i1 - r - 1) & m) * 64 + j,
                                     ring1 + std::ptrdiff_t((i2 - r - 1) & m) * 64 + j};
                const float* b[3] = {b0, ring0 + std::ptrdiff_t((i1 - r) & m) * 64 + j,
                                     ring1 + std::ptrdiff_t((i2 - r) & m) * 64 + j};
                const float* c[3] = {c0, ring0 + std::ptrdiff_t((i1 + r - 1) & m) * 64 + j,
                                     ring1 + std::ptrdiff_t((i2 + r - 1) & m) * 64 + j};
                const float* d[3] = {d0, ring0 + std::ptrdiff_t((i1 + r) & m) * 64 + j,
                                     ring1 + std::ptrdiff_t((i2 + r) & m) * 64 + j};
                float* o[3] = {ring0 + std::ptrdiff_t(t & m) * 64 + j, ring1 + std::ptrdiff_t(i1 & m) * 64 + j, o2};
#pragma GCC unroll 3
                for (int p = 0; p < 3; ++p) {
#pragma GCC unroll 4
                    for (int q = 0; q < G; ++q) {
                        const __m256 wide =
                            _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(d[p] + 8 * q), _mm256_load_ps(a[p] + 8 * q)), vow);
                        const __m256 u = Fma ? _mm256_fmadd_ps(wide, one, acc[p][q]) : _mm256_add_ps(wide, acc[p][q]);
                        acc[p][q] = _mm256_add_ps(
                            u, _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(c[p] + 8 * q), _mm256_load_ps(b[p] + 8 * q)), viw));
                        _mm256_store_ps(o[p] + 8 * q, acc[p][q]);
                    }
                }
                a0 += 64;
                b0 += 64;
                c0 += 64;
                d0 += 64;
                o2 += 64;
            }
            ts = te + 1;
        }
#pragma GCC unroll 3
        for (int p = 0; p < 3; ++p)
#pragma GCC unroll 4
            for (int q = 0; q < G; ++q) _mm256_store_ps(s.acc[p] + j + 8 * q, acc[p][q]);
    }
}

// sweepRunTapsAVX2 from 8-bit source rows, as sweepRunBytesAVX512: at step t the first pass
// converts source row t + r (its outer tap entering the window) into sourceRing, from which it
// reads its other taps. Rows up to t0 + r - 1 must be converted on entry (s.converted is left at
// t1 + r + 1).
template <int G, bool Fma>
__attribute__((target("avx2,fma"))) void sweepRunTapsBytesAVX2(TB_SweepState& s, const TB_AlgData& alg,
                                                               const unsigned char* const* bytes, float* block, int t0,
                                                               int t1)
{
    const bool fetchAheadAll = filterPathOptions().sweepFetchAhead;
    const int last = s.length - 1;
    const __m256 vow = _mm256_set1_ps(alg.outerBoxWeight);
    const __m256 viw = _mm256_set1_ps(alg.innerBoxWeight);
    const __m256 one = _mm256_set1_ps(1.0f);
    const int r = alg.radius;
    const int lag = r + kSweepSkew;
    const int m = s.ringMask;
    float* const ring0 = s.rings[0];
    float* const ring1 = s.rings[1];
    float* const sourceRing = s.sourceRing;
    for (int j = 0; j < 64; j += 8 * G) {
        const bool fetchAhead = fetchAheadAll && j == 0;
        __m256 acc[3][G];
#pragma GCC unroll 3
        for (int p = 0; p < 3; ++p)
#pragma GCC unroll 4
            for (int q = 0; q < G; ++q) acc[p][q] = _mm256_load_ps(s.acc[p] + j + 8 * q);
        for (int ts = t0; ts <= t1;) {
            const int te = sweepSegmentEndTiles(ts, t1, r, lag);
            const unsigned char* src = bytes[((ts + r) >> 6) & 1] + std::ptrdiff_t((ts + r) & 63) * 64 + j;
            float* o2 = block + std::ptrdiff_t((ts - 2 * lag) & 63) * 64 + j;
            for (int t = ts; t <= te; ++t) {
                if (fetchAhead) {
                    const int ahead = std::min(t + r + kSweepFetchRows, last);
                    _mm_prefetch(reinterpret_cast<const char*>(bytes[(ahead >> 6) & 1] + std::ptrdiff_t(ahead & 63) * 64),
                                 _MM_HINT_T0);
                }
                const int i1 = t - lag;
                const int i2 = t - 2 * lag;
                const float* a[3] = {sourceRing + std::ptrdiff_t((t - r - 1) & m) * 64 + j,
                                     ring0 + std::ptrdiff_t((i1 - r - 1) & m) * 64 + j,
                                     ring1 + std::ptrdiff_t((i2 - r - 1) & m) * 64 + j};
                const float* b[3] = {sourceRing + std::ptrdiff_t((t - r) & m) * 64 + j,
                                     ring0 + std::ptrdiff_t((i1 - r) & m) * 64 + j,
                                     ring1 + std::ptrdiff_t((i2 - r) & m) * 64 + j};
                const float* c[3] = {sourceRing + std::ptrdiff_t((t + r - 1) & m) * 64 + j,
                                     ring0 + std::ptrdiff_t((i1 + r - 1) & m) * 64 + j,
                                     ring1 + std::ptrdiff_t((i2 + r - 1) & m) * 64 + j};
                const float* d[3] = {nullptr, ring0 + std::ptrdiff_t((i1 + r) & m) * 64 + j,
                                     ring1 + std::ptrdiff_t((i2 + r) & m) * 64 + j};
                float* o[3] = {ring0 + std::ptrdiff_t(t & m) * 64 + j, ring1 + std::ptrdiff_t(i1 & m) * 64 + j, o2};
                float* entering = sourceRing + std::ptrdiff_t((t + r) & m) * 64 + j;
#pragma GCC unroll 3
                for (int p = 0; p < 3; ++p) {
#pragma GCC unroll 4
                    for (int q = 0; q < G; ++q) {
                        __m256 xd;
                        if (p == 0) {
                            xd = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(
                                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 8 * q))));
                            _mm256_store_ps(entering + 8 * q, xd);
                        } else {
                            xd = _mm256_load_ps(d[p] + 8 * q);
                        }
                        const __m256 wide = _mm256_mul_ps(_mm256_sub_ps(xd, _mm256_load_ps(a[p] + 8 * q)), vow);
                        const __m256 u = Fma ? _mm256_fmadd_ps(wide, one, acc[p][q]) : _mm256_add_ps(wide, acc[p][q]);
                        acc[p][q] = _mm256_add_ps(
                            u, _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(c[p] + 8 * q), _mm256_load_ps(b[p] + 8 * q)), viw));
                        _mm256_store_ps(o[p] + 8 * q, acc[p][q]);
                    }
                }
                src += 64;
                o2 += 64;
            }
            ts = te + 1;
        }
#pragma GCC unroll 3
        for (int p = 0; p < 3; ++p)
#pragma GCC unroll 4
            for (int q = 0; q < G; ++q) _mm256_store_ps(s.acc[p] + j + 8 * q, acc[p][q]);
    }
    s.converted = t1 + r + 1;
}

#ifndef NEMRO_SWEEP_TAPS_GROUP
#define NEMRO_SWEEP_TAPS_GROUP 4
#endif

// Whether the processor offers the multiply-adds beside the 8-lane instructions.
inline bool cpuHasFMA()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("fma") != 0;
    }();
    return has;
}

// One step of sweepRunFixedAVX2 at ring slot k = t & (Rows - 1): with k known to the compiler
// (the steps unrolled by the rings' rows) every ring row's address is a constant offset.
template <int G, bool Fma, bool Bytes, int R, int Rows>
__attribute__((target("avx2,fma"), always_inline)) inline void fixedStepAVX2(
    __m256 (&acc)[3][G], const __m256& vow, const __m256& viw, const __m256& one, float* ring0, float* ring1,
    float* sourceRing, const float*& a0, const float*& b0, const float*& c0, const float*& d0,
    const unsigned char*& src, float*& o2, int k)
{
    constexpr int lag = R + kSweepSkew;
    constexpr int m = Rows - 1;
    const auto slot = [k](int c) { return std::ptrdiff_t((k + c) & m) * 64; };
    const float* a[3] = {Bytes ? sourceRing + slot(-R - 1) : a0, ring0 + slot(-lag - R - 1), ring1 + slot(-2 * lag - R - 1)};
    const float* b[3] = {Bytes ? sourceRing + slot(-R) : b0, ring0 + slot(-lag - R), ring1 + slot(-2 * lag - R)};
    const float* c[3] = {Bytes ? sourceRing + slot(R - 1) : c0, ring0 + slot(-lag + R - 1),
                         ring1 + slot(-2 * lag + R - 1)};
    const float* d[3] = {d0, ring0 + slot(-lag + R), ring1 + slot(-2 * lag + R)};
    float* o[3] = {ring0 + slot(0), ring1 + slot(-lag), o2};
    float* entering = sourceRing + slot(R);
#pragma GCC unroll 3
    for (int p = 0; p < 3; ++p) {
#pragma GCC unroll 4
        for (int q = 0; q < G; ++q) {
            __m256 xd;
            if (Bytes && p == 0) {
                xd = _mm256_cvtepi32_ps(
                    _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 8 * q))));
                _mm256_store_ps(entering + 8 * q, xd);
            } else {
                xd = _mm256_load_ps(d[p] + 8 * q);
            }
            const __m256 wide = _mm256_mul_ps(_mm256_sub_ps(xd, _mm256_load_ps(a[p] + 8 * q)), vow);
            const __m256 u = Fma ? _mm256_fmadd_ps(wide, one, acc[p][q]) : _mm256_add_ps(wide, acc[p][q]);
            acc[p][q] = _mm256_add_ps(
                u, _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(c[p] + 8 * q), _mm256_load_ps(b[p] + 8 * q)), viw));
            _mm256_store_ps(o[p] + 8 * q, acc[p][q]);
        }
    }
    if (Bytes) {
        src += 64;
    } else {
        a0 += 64;
        b0 += 64;
        c0 += 64;
        d0 += 64;
    }
    o2 += 64;
}

// sweepRunTapsAVX2 (Bytes: sweepRunTapsBytesAVX2) for one radius R and rings of Rows rows
// known to the compiler: the steps go by runs of Rows from a step at ring slot 0, within which
// every ring row lies at a constant offset, so that a step costs its vector work alone. The
// same operations in the same order.
template <int G, bool Fma, bool Bytes, int R, int Rows>
__attribute__((target("avx2,fma"))) void sweepRunFixedAVX2(TB_SweepState& s, const float* const* source,
                                                           const unsigned char* const* bytes, float* block,
                                                           float outerWeight, float innerWeight, int t0, int t1)
{
    constexpr int lag = R + kSweepSkew;
    constexpr int m = Rows - 1;
    const bool fetchAheadAll = Bytes && filterPathOptions().sweepFetchAhead;
    const int last = s.length - 1;
    const __m256 vow = _mm256_set1_ps(outerWeight);
    const __m256 viw = _mm256_set1_ps(innerWeight);
    const __m256 one = _mm256_set1_ps(1.0f);
    for (int j = 0; j < 64; j += 8 * G) {
        float* const ring0 = s.rings[0] + j;
        float* const ring1 = s.rings[1] + j;
        float* const sourceRing = s.sourceRing + j;
        const bool fetchAhead = fetchAheadAll && j == 0;
        __m256 acc[3][G];
#pragma GCC unroll 3
        for (int p = 0; p < 3; ++p)
#pragma GCC unroll 4
            for (int q = 0; q < G; ++q) acc[p][q] = _mm256_load_ps(s.acc[p] + j + 8 * q);
        for (int ts = t0; ts <= t1;) {
            const int te = Bytes ? sweepSegmentEndTiles(ts, t1, R, lag) : sweepSegmentEndTaps(ts, t1, R, lag);
            const float* a0 = nullptr;
            const float* b0 = nullptr;
            const float* c0 = nullptr;
            const float* d0 = nullptr;
            const unsigned char* src = nullptr;
            if (Bytes) {
                src = bytes[((ts + R) >> 6) & 1] + std::ptrdiff_t((ts + R) & 63) * 64 + j;
            } else {
                a0 = sweepIn(s, source, 0, ts - R - 1) + j;
                b0 = sweepIn(s, source, 0, ts - R) + j;
                c0 = sweepIn(s, source, 0, ts + R - 1) + j;
                d0 = sweepIn(s, source, 0, ts + R) + j;
            }
            float* o2 = block + std::ptrdiff_t((ts - 2 * lag) & 63) * 64 + j;
            int t = ts;
            const auto fetch = [&](int step) {
                const int ahead = std::min(step + R + kSweepFetchRows, last);
                _mm_prefetch(reinterpret_cast<const char*>(bytes[(ahead >> 6) & 1] + std::ptrdiff_t(ahead & 63) * 64),
                             _MM_HINT_T0);
            };
            for (; t <= te && (t & m) != 0; ++t) {
                if (fetchAhead) fetch(t);
                fixedStepAVX2<G, Fma, Bytes, R, Rows>(acc, vow, viw, one, ring0, ring1, sourceRing, a0, b0, c0, d0, src,
                                                      o2, t & m);
            }
            for (; t + m <= te; t += Rows) {
#pragma GCC unroll 32
                for (int k = 0; k < Rows; ++k) {
                    if (fetchAhead) fetch(t + k);
                    fixedStepAVX2<G, Fma, Bytes, R, Rows>(acc, vow, viw, one, ring0, ring1, sourceRing, a0, b0, c0, d0,
                                                          src, o2, k);
                }
            }
            for (; t <= te; ++t) {
                if (fetchAhead) fetch(t);
                fixedStepAVX2<G, Fma, Bytes, R, Rows>(acc, vow, viw, one, ring0, ring1, sourceRing, a0, b0, c0, d0, src,
                                                      o2, t & m);
            }
            ts = te + 1;
        }
#pragma GCC unroll 3
        for (int p = 0; p < 3; ++p)
#pragma GCC unroll 4
            for (int q = 0; q < G; ++q) _mm256_store_ps(s.acc[p] + j + 8 * q, acc[p][q]);
    }
    if (Bytes) s.converted = t1 + R + 1;
}

// The fixed-radius steps where the radius and the rings' rows are those of an instantiation
// (radii 1 and 2 with rings of 8 rows; at radii 3 to 5, rings of 16 rows, the steps unrolled by
// 16 measured no faster than those for any radius); false where none applies.
template <bool Bytes>
bool sweepRunFixedAVX2For(TB_SweepState& s, const TB_AlgData& alg, const float* const* source,
                          const unsigned char* const* bytes, float* block, int t0, int t1)
{
    if (!filterPathOptions().sweepFixedRadius || !cpuHasFMA()) return false;
    const int rows = s.ringMask + 1;
    const float ow = alg.outerBoxWeight;
    const float iw = alg.innerBoxWeight;
#define NEMRO_FIXED(R, ROWS)                                                                                           \
    if (alg.radius == (R) && rows == (ROWS)) {                                                                         \
        sweepRunFixedAVX2<NEMRO_SWEEP_TAPS_GROUP, true, Bytes, R, ROWS>(s, source, bytes, block, ow, iw, t0, t1);      \
        return true;                                                                                                   \
    }
    NEMRO_FIXED(1, 8)
    NEMRO_FIXED(2, 8)
#undef NEMRO_FIXED
    return false;
}

void sweepRunRingRowsAVX2(TB_SweepState& s, const TB_AlgData& alg, const float* const* source, float* block, int t0,
                          int t1)
{
    if (sweepRunFixedAVX2For<false>(s, alg, source, nullptr, block, t0, t1)) return;
    if (cpuHasFMA())
        sweepRunTapsAVX2<NEMRO_SWEEP_TAPS_GROUP, true>(s, alg, source, block, t0, t1);
    else
        sweepRunTapsAVX2<NEMRO_SWEEP_TAPS_GROUP, false>(s, alg, source, block, t0, t1);
}

void sweepRunBytesAVX2(TB_SweepState& s, const TB_AlgData& alg, const unsigned char* const* bytes, float* block, int t0,
                       int t1)
{
    if (sweepRunFixedAVX2For<true>(s, alg, nullptr, bytes, block, t0, t1)) return;
    if (cpuHasFMA())
        sweepRunTapsBytesAVX2<NEMRO_SWEEP_TAPS_GROUP, true>(s, alg, bytes, block, t0, t1);
    else
        sweepRunTapsBytesAVX2<NEMRO_SWEEP_TAPS_GROUP, false>(s, alg, bytes, block, t0, t1);
}

#undef NEMRO_SWEEP_RUN


// sweepRunRingRowsAVX512 from 8-bit source rows: at step t the first pass converts source row
// t + r (its outer tap entering the window) and keeps it in sourceRing, from which the row comes
// back as the inner tap leaving the window (row t - r) 2 r steps later. Rows up to t0 + r - 1
// must be converted on entry (s.converted is left at t1 + r + 1).
// (GCC 12's headers: see transpose16.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
__attribute__((target("avx512f"))) void sweepRunBytesAVX512(TB_SweepState& s, const TB_AlgData& alg,
                                                            const unsigned char* const* bytes, float* block, int t0,
                                                            int t1)
{
    constexpr int kLanes = 16;
    constexpr int kGroup = 2;
    const bool fetchAheadAll = filterPathOptions().sweepFetchAhead;
    const int last = s.length - 1;
    const __m512 one = _mm512_set1_ps(1.0f);
    const __m512 vow = _mm512_set1_ps(alg.outerBoxWeight);
    const __m512 viw = _mm512_set1_ps(alg.innerBoxWeight);
    const int r = alg.radius;
    const int lag = r + kSweepSkew;
    const int m = s.ringMask;
    for (int j = 0; j < 64; j += kLanes * kGroup) {
        const bool fetchAhead = fetchAheadAll && j == 0;
        __m512 acc[3][kGroup], xa[3][kGroup], xc[3][kGroup];
#pragma GCC unroll 3
        for (int p = 0; p < 3; ++p) {
            const int i = t0 - p * lag;
            const float* a = sweepIn(s, nullptr, p, i - r - 1) + j;
            const float* c = sweepIn(s, nullptr, p, i + r - 1) + j;
#pragma GCC unroll 4
            for (int q = 0; q < kGroup; ++q) {
                acc[p][q] = _mm512_load_ps(s.acc[p] + j + q * kLanes);
                xa[p][q] = _mm512_load_ps(a + q * kLanes);
                xc[p][q] = _mm512_load_ps(c + q * kLanes);
            }
        }
        for (int ts = t0; ts <= t1;) {
            const int te = sweepSegmentEndTiles(ts, t1, r, lag);
            const unsigned char* src = bytes[((ts + r) >> 6) & 1] + std::ptrdiff_t((ts + r) & 63) * 64 + j;
            float* blockRow = block + std::ptrdiff_t((ts - 2 * lag) & 63) * 64 + j;
            for (int t = ts; t <= te; ++t) {
                if (fetchAhead) {
                    // The source row kSweepFetchRows ahead of the one entering now, asked for on
                    // the first columns' way down (the second group finds the tile in the cache).
                    const int ahead = std::min(t + r + kSweepFetchRows, last);
                    _mm_prefetch(reinterpret_cast<const char*>(bytes[(ahead >> 6) & 1] + std::ptrdiff_t(ahead & 63) * 64),
                                 _MM_HINT_T0);
                }
                const int i1 = t - lag;
                const int i2 = t - 2 * lag;
                const float* b[3] = {s.sourceRing + std::ptrdiff_t((t - r) & m) * 64 + j,
                                     s.rings[0] + std::ptrdiff_t((i1 - r) & m) * 64 + j,
                                     s.rings[1] + std::ptrdiff_t((i2 - r) & m) * 64 + j};
                const float* d[3] = {nullptr, s.rings[0] + std::ptrdiff_t((i1 + r) & m) * 64 + j,
                                     s.rings[1] + std::ptrdiff_t((i2 + r) & m) * 64 + j};
                float* o[3] = {s.rings[0] + std::ptrdiff_t(t & m) * 64 + j, s.rings[1] + std::ptrdiff_t(i1 & m) * 64 + j,
                               blockRow};
                float* entering = s.sourceRing + std::ptrdiff_t((t + r) & m) * 64 + j;
#pragma GCC unroll 3
                for (int p = 0; p < 3; ++p) {
#pragma GCC unroll 4
                    for (int q = 0; q < kGroup; ++q) {
                        const __m512 xb = _mm512_load_ps(b[p] + q * kLanes);
                        __m512 xd;
                        if (p == 0) {
                            xd = _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + q * kLanes))));
                            _mm512_store_ps(entering + q * kLanes, xd);
                        } else {
                            xd = _mm512_load_ps(d[p] + q * kLanes);
                        }
                        const __m512 u = _mm512_fmadd_ps(_mm512_mul_ps(_mm512_sub_ps(xd, xa[p][q]), vow), one, acc[p][q]);
                        acc[p][q] = _mm512_add_ps(u, _mm512_mul_ps(_mm512_sub_ps(xc[p][q], xb), viw));
                        _mm512_store_ps(o[p] + q * kLanes, acc[p][q]);
                        xa[p][q] = xb;
                        xc[p][q] = xd;
                    }
                }
                src += 64;
                blockRow += 64;
            }
            ts = te + 1;
        }
#pragma GCC unroll 3
        for (int p = 0; p < 3; ++p)
#pragma GCC unroll 4
            for (int q = 0; q < kGroup; ++q) _mm512_store_ps(s.acc[p] + j + q * kLanes, acc[p][q]);
    }
    s.converted = t1 + r + 1;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

using SweepRun = void (*)(TB_SweepState&, const TB_AlgData&, const float* const*, float*, int, int);
using SweepBytesRun = void (*)(TB_SweepState&, const TB_AlgData&, const unsigned char* const*, float*, int, int);

// The sweep's time steps up to `end`, with the row function `row`.
// With `bytes` (8-bit source rows; source then null) each step first converts the source rows
// its first pass reaches, and the inner steps go through sweepRunBytesAVX512 (where `run` is
// given).
template <typename Row>
inline void sweepSteps(Row row, SweepRun run, TB_SweepState& s, const TB_AlgData& alg, const float* const* source,
                       float* block, const std::vector<bool>& settled, const std::vector<float>& values, int end,
                       const unsigned char* const* bytes = nullptr, SweepBytesRun bytesRun = nullptr)
{
    const int r = alg.radius;
    const int last = s.length - 1;
    const float ow = alg.outerBoxWeight;
    const float iw = alg.innerBoxWeight;
    const float core = alg.coreWeight;
    const float first = float(r) * core + ow;
    // Pass p's input row i (limited to the strip) and its output row i.
    const auto in = [&](int p, int i) { return sweepIn(s, source, p, limitRow(i, last)); };
    const auto out = [&](int p, int i) { return sweepOut(s, block, p, i); };
    // Inner steps: every pass's window within the strip (t - 2 lag - r - 1 >= 0, t + r <= last)
    // and its running value started, and no settled tile among the rows the steps touch.
    const int lag = r + kSweepSkew;
    const int innerFirst = 2 * lag + r + 1;
    const int innerLast = std::min(end, last - r);
    for (; s.time <= end; ++s.time) {
        if (bytes) convertSourceRows(s, bytes, s.time + r - 1);
        if (run && (!bytes || bytesRun) && s.time >= innerFirst && s.time <= innerLast && s.accReady[2]) {
            // The rows the steps read and write: from t - 2 lag - r - 1 to innerLast + r.
            const int k0 = std::max(s.time - 2 * lag - r - 1, 0) >> 6;
            const int k1 = std::min(innerLast + r, last) >> 6;
            bool anySettled = false;
            for (int k = k0; k <= k1 && !anySettled; ++k) anySettled = settled[std::size_t(k)];
            if (!anySettled) {
                if (bytes)
                    bytesRun(s, alg, bytes, block, s.time, innerLast);
                else
                    run(s, alg, source, block, s.time, innerLast);
                s.time = innerLast;
                continue;
            }
        }
        if (bytes) convertSourceRows(s, bytes, s.time + r);
        for (int p = 0; p < 3; ++p) {
            const int i = s.time - p * lag;
            if (i < 0 || i > last) continue;
            const int k = i >> 6;
            if (settled[std::size_t(k)]) {
                if (p < 2) std::fill_n(out(p, i), 64, values[std::size_t(k)]);
                continue;
            }
            float* acc = s.acc[p];
            if (!s.accReady[p]) {
                // The running value before the pass's first computed tile, as TB_VPass sets it.
                const float* x0 = in(p, i);
                const float* xl = in(p, std::min(i + r - 1, last));
                for (int j = 0; j < 64; ++j) {
                    float sum = 0.0f;
                    for (int m = i; m <= i + r - 2; ++m) sum += in(p, std::min(m, last))[j];
                    acc[j] = (first * x0[j] + core * sum) + ow * xl[j];
                }
                s.accReady[p] = true;
            }
            row(in(p, i - r - 1), in(p, i - r), in(p, i + r - 1), in(p, i + r), acc, out(p, i), ow, iw);
        }
    }
}

}  // namespace

void TB_SweepState::start(int rows)
{
    length = rows;
    time = 0;
    converted = 0;
    for (bool& b : accReady) b = false;
}

bool TB_SweepApplies(const TB_AlgData& alg, TB_Kernel kernel)
{
    return filterPathOptions().sweep && alg.passes == 3 && alg.radius >= 1 &&
           alg.radius <= kSweepMaxRadius &&
           (kernel == TB_Kernel::AVX512 || (kernel == TB_Kernel::AVX2 && filterPathOptions().sweep8Lanes));
}

int TB_SweepRingRowsFor(int radius)
{
    if (!filterPathOptions().sweepRingsSized) return kSweepRingRows;
    const int need = 2 * radius + 2 + kSweepSkew;
    int rows = 8;
    while (rows < need && rows < kSweepRingRows) rows *= 2;
    return rows;
}


void TB_SweepTile(TB_Kernel kernel, TB_SweepState& state, const TB_AlgData& alg, const float* const* source,
                  float* block, const std::vector<bool>& settled, const std::vector<float>& values, int tile)
{
    // The rings' size for the whole strip, taken at its first step.
    if (state.time == 0) state.ringMask = TB_SweepRingRowsFor(alg.radius) - 1;
    const int end = std::min(64 * tile + 63, state.length - 1) + 2 * (alg.radius + kSweepSkew);
#ifdef NEMRO_BLUR_X86
    if (kernel == TB_Kernel::AVX512) {
        sweepSteps(sweepRowAVX512, filterPathOptions().sweepRingRows ? sweepRunRingRowsAVX512 : sweepRunAVX512,
                   state, alg, source, block, settled, values, end);
        return;
    }
    if (kernel == TB_Kernel::AVX2) {
        sweepSteps(sweepRowAVX2, filterPathOptions().sweepRingRows ? sweepRunRingRowsAVX2 : sweepRunAVX2, state, alg,
                   source, block, settled, values, end);
        return;
    }
#endif
    (void)kernel;
    sweepSteps(sweepRowPlain, nullptr, state, alg, source, block, settled, values, end);
}


bool TB_SweepBytesApplies(TB_Kernel kernel)
{
    const FilterPathOptions paths = filterPathOptions();
    return paths.sweepBytes && paths.sweepRingRows &&
           (kernel == TB_Kernel::AVX512 || (kernel == TB_Kernel::AVX2 && paths.sweep8Lanes));
}

void TB_SweepTileBytes(TB_Kernel kernel, TB_SweepState& state, const TB_AlgData& alg,
                       const unsigned char* const* source, float* block, const std::vector<bool>& settled,
                       const std::vector<float>& values, int tile)
{
    if (state.time == 0) {
        state.ringMask = TB_SweepRingRowsFor(alg.radius) - 1;
        state.converted = 0;
    }
    const int end = std::min(64 * tile + 63, state.length - 1) + 2 * (alg.radius + kSweepSkew);
#ifdef NEMRO_BLUR_X86
    if (kernel == TB_Kernel::AVX512) {
        sweepSteps(sweepRowAVX512, sweepRunRingRowsAVX512, state, alg, nullptr, block, settled, values, end, source,
                   sweepRunBytesAVX512);
        return;
    }
    if (kernel == TB_Kernel::AVX2) {
        sweepSteps(sweepRowAVX2, sweepRunRingRowsAVX2, state, alg, nullptr, block, settled, values, end, source,
                   sweepRunBytesAVX2);
        return;
    }
#endif
    (void)kernel;
    sweepSteps(sweepRowPlain, nullptr, state, alg, nullptr, block, settled, values, end, source);
}

void TB_TransposeBlock(TB_Kernel kernel, const float* block, int rows, int columns, float* out, int outStride)
{
    columns = std::min(64, (columns + 15) & ~15);
    int g = 0;
#ifdef NEMRO_BLUR_X86
    if (kernel == TB_Kernel::AVX512) g = transposeBlockAVX512(block, rows, columns, out, outStride);
    if (kernel == TB_Kernel::AVX2) g = transposeBlockAVX2(block, rows, columns, out, outStride);
#endif
    (void)kernel;
    for (; g < rows; ++g)
        for (int j = 0; j < columns; ++j) out[std::ptrdiff_t(j) * outStride + g] = block[g * 64 + j];
}



void ExpandMonotone(std::vector<bool>& out, const std::vector<bool>& in, int count, int reach)
{
    if (count < 1) return;
    if (reach < 0) reach = 0;
    for (int i = count - 1; i >= 0; --i) {
        out[i] = in[i];
        if (!in[i]) {
            for (int k = i + 1; k < count && k <= i + reach; ++k) {
                if (!out[k]) break;
                out[k] = false;
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        if (!in[i]) {
            for (int k = i - 1; k >= 0 && k >= i - reach; --k) {
                if (!out[k]) break;
                out[k] = false;
            }
        }
    }
}

}  // namespace Nemro::DataStorage::ns_cltBlur
