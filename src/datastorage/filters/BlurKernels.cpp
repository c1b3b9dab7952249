#include "datastorage/filters/BlurKernels.h"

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

// Where the rows a block of one tile reads start: the output of row i adds row i + r and
// removes row i - r - 1 (outer taps) and adds i + r - 1 and removes i - r (inner taps), all
// limited to the strip. Row i - r - 1 of one output is row i - r of the one before, and i + r - 1
// is i + r, so going down a column only rows i - r and i + r are new.
struct RowOffsets {
    std::ptrdiff_t a0;      // row i0 - r - 1
    std::ptrdiff_t c0;      // row i0 + r - 1
    std::ptrdiff_t b[64];   // row i - r for i = i0..i1 - 1
    std::ptrdiff_t d[64];   // row i + r
    RowOffsets(const TB_AlgData& alg, int i0, int i1, int last, int stride)
    {
        const int r = alg.radius;
        a0 = std::ptrdiff_t(limitRow(i0 - r - 1, last)) * stride;
        c0 = std::ptrdiff_t(limitRow(i0 + r - 1, last)) * stride;
        for (int i = i0; i < i1; ++i) {
            b[i - i0] = std::ptrdiff_t(limitRow(i - r, last)) * stride;
            d[i - i0] = std::ptrdiff_t(limitRow(i + r, last)) * stride;
        }
    }
};

// NB groups of 4 columns from column j down rows i0..i1 - 1, the running values and the rows
// that leave the window kept in registers; the same operations in the same order as the scalar
// kernel.
template <int NB>
inline void columnsSSE(const float* in, float* out, float* acc, const RowOffsets& rows, int j, int i0, int i1,
                       int outStride, __m128 ow, __m128 iw)
{
    __m128 a[NB], xa[NB], xc[NB];
    for (int q = 0; q < NB; ++q) {
        a[q] = _mm_load_ps(acc + j + 4 * q);
        xa[q] = _mm_load_ps(in + rows.a0 + j + 4 * q);
        xc[q] = _mm_load_ps(in + rows.c0 + j + 4 * q);
    }
    for (int i = i0; i < i1; ++i) {
        const float* pb = in + rows.b[i - i0] + j;
        const float* pd = in + rows.d[i - i0] + j;
        float* po = out + std::ptrdiff_t(i) * outStride + j;
        for (int q = 0; q < NB; ++q) {
            const __m128 xb = _mm_load_ps(pb + 4 * q);
            const __m128 xd = _mm_load_ps(pd + 4 * q);
            __m128 t = _mm_mul_ps(_mm_sub_ps(xd, xa[q]), ow);
            t = _mm_add_ps(t, a[q]);
            const __m128 u = _mm_mul_ps(_mm_sub_ps(xc[q], xb), iw);
            a[q] = _mm_add_ps(t, u);
            _mm_store_ps(po + 4 * q, a[q]);
            xa[q] = xb;
            xc[q] = xd;
        }
    }
    for (int q = 0; q < NB; ++q) _mm_store_ps(acc + j + 4 * q, a[q]);
}

// The same with 8-lane vectors.
template <int NB>
__attribute__((target("avx2"))) inline void columnsAVX2(const float* in, float* out, float* acc,
                                                        const RowOffsets& rows, int j, int i0, int i1, int outStride,
                                                        __m256 ow, __m256 iw)
{
    __m256 a[NB], xa[NB], xc[NB];
    for (int q = 0; q < NB; ++q) {
        a[q] = _mm256_load_ps(acc + j + 8 * q);
        xa[q] = _mm256_load_ps(in + rows.a0 + j + 8 * q);
        xc[q] = _mm256_load_ps(in + rows.c0 + j + 8 * q);
    }
    for (int i = i0; i < i1; ++i) {
        const float* pb = in + rows.b[i - i0] + j;
        const float* pd = in + rows.d[i - i0] + j;
        float* po = out + std::ptrdiff_t(i) * outStride + j;
        for (int q = 0; q < NB; ++q) {
            const __m256 xb = _mm256_load_ps(pb + 8 * q);
            const __m256 xd = _mm256_load_ps(pd + 8 * q);
            __m256 t = _mm256_mul_ps(_mm256_sub_ps(xd, xa[q]), ow);
            t = _mm256_add_ps(t, a[q]);
            const __m256 u = _mm256_mul_ps(_mm256_sub_ps(xc[q], xb), iw);
            a[q] = _mm256_add_ps(t, u);
            _mm256_store_ps(po + 8 * q, a[q]);
            xa[q] = xb;
            xc[q] = xd;
        }
    }
    for (int q = 0; q < NB; ++q) _mm256_store_ps(acc + j + 8 * q, a[q]);
}

}  // namespace

void TB_ProcessTile_SSE(const float* in, float* out, float* acc, const TB_AlgData& alg, int tile, int length, int width,
                        int inStride, int outStride, bool transpose)
{
    const int i0 = 64 * tile;
    if (i0 >= length) return;
    const int i1 = std::min(i0 + 64, length);
    const int r = alg.radius;
    const int last = length - 1;
    const __m128 ow = _mm_set1_ps(alg.outerBoxWeight);
    const __m128 iw = _mm_set1_ps(alg.innerBoxWeight);

    if (!transpose) {
        const RowOffsets rows(alg, i0, i1, last, inStride);
        int j = 0;
        for (; j + 16 <= width; j += 16) columnsSSE<4>(in, out, acc, rows, j, i0, i1, outStride, ow, iw);
        for (; j < width; j += 4) columnsSSE<1>(in, out, acc, rows, j, i0, i1, outStride, ow, iw);
        return;
    }

    for (int i = i0; i < i1; i += 4) {
        const float* pa[4];
        const float* pb[4];
        const float* pc[4];
        const float* pd[4];
        for (int q = 0; q < 4; ++q) {
            const int row = i + q;
            pa[q] = in + std::ptrdiff_t(limitRow(row - r - 1, last)) * inStride;
            pb[q] = in + std::ptrdiff_t(limitRow(row - r, last)) * inStride;
            pc[q] = in + std::ptrdiff_t(limitRow(row + r - 1, last)) * inStride;
            pd[q] = in + std::ptrdiff_t(limitRow(row + r, last)) * inStride;
        }
        for (int j = 0; j < width; j += 4) {
            __m128 v[4];
            __m128 a = _mm_load_ps(acc + j);
            for (int q = 0; q < 4; ++q) {
                __m128 t = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(pd[q] + j), _mm_load_ps(pa[q] + j)), ow);
                t = _mm_add_ps(t, a);
                const __m128 u = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(pc[q] + j), _mm_load_ps(pb[q] + j)), iw);
                a = _mm_add_ps(t, u);
                v[q] = a;
            }
            _mm_store_ps(acc + j, a);
            _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]);
            for (int q = 0; q < 4; ++q) _mm_store_ps(out + std::ptrdiff_t(j + q) * outStride + i, v[q]);
        }
    }
}

__attribute__((target("avx2"))) void TB_ProcessTile_AVX2(const float* in, float* out, float* acc,
                                                         const TB_AlgData& alg, int tile, int length, int width,
                                                         int inStride, int outStride, bool transpose)
{
    const int i0 = 64 * tile;
    if (i0 >= length) return;
    const int i1 = std::min(i0 + 64, length);
    const int r = alg.radius;
    const int last = length - 1;
    const __m256 ow = _mm256_set1_ps(alg.outerBoxWeight);
    const __m256 iw = _mm256_set1_ps(alg.innerBoxWeight);

    if (!transpose) {
        const RowOffsets rows(alg, i0, i1, last, inStride);
        int j = 0;
        for (; j + 32 <= width; j += 32) columnsAVX2<4>(in, out, acc, rows, j, i0, i1, outStride, ow, iw);
        for (; j < width; j += 8) columnsAVX2<1>(in, out, acc, rows, j, i0, i1, outStride, ow, iw);
        return;
    }

    for (int i = i0; i < i1; i += 4) {
        const float* pa[4];
        const float* pb[4];
        const float* pc[4];
        const float* pd[4];
        for (int q = 0; q < 4; ++q) {
            const int row = i + q;
            pa[q] = in + std::ptrdiff_t(limitRow(row - r - 1, last)) * inStride;
            pb[q] = in + std::ptrdiff_t(limitRow(row - r, last)) * inStride;
            pc[q] = in + std::ptrdiff_t(limitRow(row + r - 1, last)) * inStride;
            pd[q] = in + std::ptrdiff_t(limitRow(row + r, last)) * inStride;
        }
        for (int j = 0; j < width; j += 8) {
            __m256 v[4];
            __m256 a = _mm256_load_ps(acc + j);
            for (int q = 0; q < 4; ++q) {
                __m256 t = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(pd[q] + j), _mm256_load_ps(pa[q] + j)), ow);
                t = _mm256_add_ps(t, a);
                const __m256 u =
                    _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(pc[q] + j), _mm256_load_ps(pb[q] + j)), iw);
                a = _mm256_add_ps(t, u);
                v[q] = a;
            }
            _mm256_store_ps(acc + j, a);
            __m128 lo0 = _mm256_castps256_ps128(v[0]), lo1 = _mm256_castps256_ps128(v[1]);
            __m128 lo2 = _mm256_castps256_ps128(v[2]), lo3 = _mm256_castps256_ps128(v[3]);
            __m128 hi0 = _mm256_extractf128_ps(v[0], 1), hi1 = _mm256_extractf128_ps(v[1], 1);
            __m128 hi2 = _mm256_extractf128_ps(v[2], 1), hi3 = _mm256_extractf128_ps(v[3], 1);
            _MM_TRANSPOSE4_PS(lo0, lo1, lo2, lo3);
            _MM_TRANSPOSE4_PS(hi0, hi1, hi2, hi3);
            float* o = out + std::ptrdiff_t(j) * outStride + i;
            _mm_store_ps(o, lo0);
            _mm_store_ps(o + outStride, lo1);
            _mm_store_ps(o + 2 * std::ptrdiff_t(outStride), lo2);
            _mm_store_ps(o + 3 * std::ptrdiff_t(outStride), lo3);
            _mm_store_ps(o + 4 * std::ptrdiff_t(outStride), hi0);
            _mm_store_ps(o + 5 * std::ptrdiff_t(outStride), hi1);
            _mm_store_ps(o + 6 * std::ptrdiff_t(outStride), hi2);
            _mm_store_ps(o + 7 * std::ptrdiff_t(outStride), hi3);
        }
    }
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

bool Check_SSEAvailable() { return false; }
bool Check_AVX2Available() { return false; }

#endif

namespace {
TB_Kernel detectKernel()
{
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
    if ((kernel == TB_Kernel::SSE && !Check_SSEAvailable()) || (kernel == TB_Kernel::AVX2 && !Check_AVX2Available()))
        return false;
    g_forced.store(int(kernel), std::memory_order_relaxed);
    return true;
}

void TB_ResetKernel() { g_forced.store(-1, std::memory_order_relaxed); }

void TB_RunKernel(TB_Kernel kernel, const float* in, float* out, float* acc, const TB_AlgData& alg, int tile,
                  int length, int width, int inStride, int outStride, bool transpose)
{
    switch (kernel) {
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
