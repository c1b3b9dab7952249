// The stepped coordinates of rotated and sheared maps and the rows of their opaque and
// alpha-weighted tiles eight and sixteen pixels a step (compiled once per instruction set:
// AffineSteppedKernel.inc).
//
// An internal header of the affine maps (the AffineTransform, Affine*Frame and AffineBoxes
// files): only they include it. Its helpers are file-local to each of those translation units.
#pragma once

#include "datastorage/pyramid/AffineScaledRowsEight.h"

namespace Nemro::DataStorage {

namespace {

struct StepCoordinates {
    using F = void (*)(PointT<double>, PointT<double>, PointT<double>, int, double, double, double, double, float (*)[kSide],
                       float (*)[kSide]);
    F f;
    PointT<double> dX;
    double bl, fx, bt, fy;

    StepCoordinates(int modeX, int modeY, PointT<double> dX_, double bl_, double fx_, double bt_, double fy_)
        : dX(dX_), bl(bl_), fx(fx_), bt(bt_), fy(fy_)
    {
        static constexpr F table[3][3] = {{stepEightRows<0, 0>, stepEightRows<0, 1>, stepEightRows<0, 2>},
                                          {stepEightRows<1, 0>, stepEightRows<1, 1>, stepEightRows<1, 2>},
                                          {stepEightRows<2, 0>, stepEightRows<2, 1>, stepEightRows<2, 2>}};
        f = table[modeX][modeY];
    }
    void rows(PointT<double> start, PointT<double> dY, int n, float (*U)[kSide], float (*V)[kSide]) const
    {
        f(start, dY, dX, n, bl, fx, bt, fy, U, V);
    }
};

// What mapToCell needs of the map and a tile's block, for eight pixels at a time.
struct DirectMap : AffineRows::DirectMapData {
    DirectMap(const DAffine& m, const Scale& scale, int W, int H, int bl_, int bt_, int rw_, int rh_, int stride_)
        : DirectMapData{m.m11, m.m21, m.m31, m.m12, m.m22, m.m32, double(-scale.bx), double(W) + scale.bx, double(-scale.by),
                        double(H) + scale.by, double(bl_), double(bt_), scale.divX, scale.divY, rw_, rh_, stride_}
    {
    }
};

// One axis of mapToCell for four pixels: the block coordinate (as floorSplit splits it: cell and
// fraction) of m_a * f + (m_b * g) + m_c, and whether the source point lies within [lo, hi].
__attribute__((target("avx2"), always_inline)) inline __m256d mapFour(__m256d f, double ma, double bg, double mc, double lo,
                                                                     double hi, __m256d& inRange)
{
    const __m256d s = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(ma), f), _mm256_set1_pd(bg)), _mm256_set1_pd(mc));
    inRange = _mm256_and_pd(_mm256_cmp_pd(s, _mm256_set1_pd(lo), _CMP_GE_OQ), _mm256_cmp_pd(s, _mm256_set1_pd(hi), _CMP_LE_OQ));
    return s;
}

// The stepped rows, compiled once per instruction set (AffineSteppedKernel.inc).
// Destination pixels x .. x + 7 of row y mapped as mapToCell maps them; those that are interior
// get their bilinear sums of the n channel blocks, stored as the per-pixel loops store interior
// pixels: `fills` null, the sum rounded; otherwise blended with the fill at full coverage
// (f (1 - 1) + sum 1); with `alpha`, the full value there. Returns the pixels written, bit k for
// pixel x + k; the others are left alone.
template <typename T>
inline unsigned bilinearDirectEightAVX2(const DirectMap& d, int x, int y, int n, const T* const* blocks, T* const* outs, int at,
                                        const T* fills, T* alpha)
{
    return AffineRows::directEightAVX2(d, x, y, n, blocks, outs, at, fills, alpha);
}

// The same pixels of a tile whose source alpha is not opaque (alpha: its block, the same stride),
// as the per-pixel loop computes its interior pixels: each tap's weight times the tap's alpha
// weight (alpha / full, float alpha as it is), the weight sum (((w00 + 0) + w10) + w01) + w11,
// each channel's sum divided by it; `fills` as weightedScaledRows takes them, `alpha` the weight
// sum. Pixels whose weight sum is at most 1e-5 are left alone; they are among those returned.
template <typename T>
inline unsigned bilinearWeightedEightAVX2(const DirectMap& d, int x, int y, int n, const T* const* blocks, const T* alphaBlock,
                                          T* const* outs, int at, const T* fills, T* alpha)
{
    return AffineRows::weightedEightAVX2(d, x, y, n, blocks, alphaBlock, outs, at, fills, alpha);
}

// The weighted pixels above sixteen at a time with AVX-512, a row part at a time: pixels x0 ..
// x0 + count - 1 of row y (count <= kSide), pixel x0 + k at offset at + k of the outputs. Returns
// the pixels taken (bit k for pixel x0 + k): the interior ones, written or, where their weight sum
// is at most 1e-5, left alone.
template <typename T>
inline uint64_t bilinearWeightedRowAVX512(const DirectMap& d, int x0, int count, int y, int n, const T* const* blocks,
                                          const T* alphaBlock, T* const* outs, int at, const T* fills, T* alpha)
{
    return AffineRows::weightedRowAVX512(d, x0, count, y, n, blocks, alphaBlock, outs, at, fills, alpha);
}

}  // namespace

}  // namespace Nemro::DataStorage
