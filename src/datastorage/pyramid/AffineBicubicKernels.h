// The bicubic kernels: the weights (of eight pixels under AVX2 too), and the alpha-weighted rows
// (AffineCubicKernel.inc, compiled once per instruction set).
//
// An internal header of the affine maps (the AffineTransform, Affine*Frame and AffineBoxes
// files): only they include it. Its helpers are file-local to each of those translation units.
#pragma once

#include "datastorage/pyramid/AffineSteppedRows.h"

namespace Nemro::DataStorage {

namespace {

// Bicubic weights of a fractional offset.
inline void cubicWeights(float f, float w[4])
{
    auto nearK = [](float t) { return ((((t * 1.25f) + 0.75f) + (-3.0f)) * t) * t + 1.0f; };
    auto farK = [](float t) { return ((((t + (-5.0f)) * (-0.75f)) * t + (-6.0f)) * t) + 3.0f; };
    w[0] = farK(1.0f + f);
    w[1] = nearK(f);
    w[2] = nearK(1.0f - f);
    w[3] = farK(2.0f - f);
}

// cubicWeights of eight fractions under AVX2, each lane with its operations in their order (the
// channel frame's eight-pixel rows).
__attribute__((target("avx2"), always_inline)) inline __m256 cubicNearEight(__m256 t)
{
    const __m256 a = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(t, _mm256_set1_ps(1.25f)), _mm256_set1_ps(0.75f)), _mm256_set1_ps(-3.0f));
    return _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(a, t), t), _mm256_set1_ps(1.0f));
}

__attribute__((target("avx2"), always_inline)) inline __m256 cubicFarEight(__m256 t)
{
    const __m256 a = _mm256_mul_ps(_mm256_mul_ps(_mm256_add_ps(t, _mm256_set1_ps(-5.0f)), _mm256_set1_ps(-0.75f)), t);
    return _mm256_add_ps(_mm256_mul_ps(_mm256_add_ps(a, _mm256_set1_ps(-6.0f)), t), _mm256_set1_ps(3.0f));
}

__attribute__((target("avx2"), always_inline)) inline void cubicWeightsEight(__m256 f, __m256 w[4])
{
    const __m256 one = _mm256_set1_ps(1.0f), two = _mm256_set1_ps(2.0f);
    w[0] = cubicFarEight(_mm256_add_ps(one, f));
    w[1] = cubicNearEight(f);
    w[2] = cubicNearEight(_mm256_sub_ps(one, f));
    w[3] = cubicFarEight(_mm256_sub_ps(two, f));
}

// mapToCell<KBicubic>'s split of eight block coordinates (s - 0.5 - origin) / div of the source
// points s0, s1 (four each): the cells, and the fractions in f.
__attribute__((target("avx2"), always_inline)) inline __m256i cubicSplitEight(__m256d s0, __m256d s1, double origin, double div,
                                                                            __m256& f)
{
    const __m256d half = _mm256_set1_pd(0.5), o = _mm256_set1_pd(origin), dv = _mm256_set1_pd(div);
    const __m256d u0 = _mm256_div_pd(_mm256_sub_pd(_mm256_sub_pd(s0, half), o), dv);
    const __m256d u1 = _mm256_div_pd(_mm256_sub_pd(_mm256_sub_pd(s1, half), o), dv);
    const __m256i i = _mm256_set_m128i(_mm256_cvttpd_epi32(u1), _mm256_cvttpd_epi32(u0));
    f = _mm256_sub_ps(_mm256_set_m128(_mm256_cvtpd_ps(u1), _mm256_cvtpd_ps(u0)), _mm256_cvtepi32_ps(i));
    const __m256 negative = _mm256_cmp_ps(f, _mm256_setzero_ps(), _CMP_LT_OQ);
    f = _mm256_blendv_ps(f, _mm256_add_ps(f, _mm256_set1_ps(1.0f)), negative);
    return _mm256_add_epi32(i, _mm256_castps_si256(negative));  // -1 where negative
}

using AffineRows::TapPlanes;

// The alpha-weighted bicubic pixels of a tile whose source alpha is not opaque, a row part at a
// time (AffineRows::cubicWeightedRow, AffineCubicKernel.inc): sixteen pixels a step with AVX-512
// (with `planes`, some steps' taps from the block's float rows), eight with AVX2.
template <typename T>
uint64_t bicubicWeightedRowAVX512(const DirectMap& d, int x0, int count, int y, int n, const T* block, const T* alphaBlock,
                                  T* const* outs, int at, const T* fills, T* alpha, const TapPlanes* planes)
{
    return AffineRows::cubicWeightedRowAVX512(d, x0, count, y, n, block, alphaBlock, outs, at, fills, alpha, planes);
}

template <typename T>
uint64_t bicubicWeightedRowAVX2(const DirectMap& d, int x0, int count, int y, int n, const T* block, const T* alphaBlock,
                                T* const* outs, int at, const T* fills, T* alpha, const TapPlanes* planes)
{
    return AffineRows::cubicWeightedRowAVX2(d, x0, count, y, n, block, alphaBlock, outs, at, fills, alpha, planes);
}

// The same pixels of an opaque tile (AffineRows::cubicOpaqueRow; alphaBlock and planes unused),
// in the weighted rows' form so that the edge rows call either.
template <typename T>
uint64_t bicubicOpaqueRowAVX512(const DirectMap& d, int x0, int count, int y, int n, const T* block, const T*, T* const* outs,
                                int at, const T* fills, T* alpha, const TapPlanes*)
{
    return AffineRows::cubicOpaqueRowAVX512(d, x0, count, y, n, block, outs, at, fills, alpha);
}

template <typename T>
uint64_t bicubicOpaqueRowAVX2(const DirectMap& d, int x0, int count, int y, int n, const T* block, const T*, T* const* outs,
                              int at, const T* fills, T* alpha, const TapPlanes*)
{
    return AffineRows::cubicOpaqueRowAVX2(d, x0, count, y, n, block, outs, at, fills, alpha);
}

}  // namespace

}  // namespace Nemro::DataStorage
