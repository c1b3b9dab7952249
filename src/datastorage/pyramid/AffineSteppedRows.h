// The stepped coordinates of rotated and sheared maps and the rows of their opaque and
// alpha-weighted tiles eight and sixteen pixels a step.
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
struct DirectMap {
    double m11, m21, m31, m12, m22, m32;
    double loX, hiX, loY, hiY;  // the source point's limits (the image widened by one box)
    double bl, bt, divX, divY;
    int rw, rh, stride;

    DirectMap(const DAffine& m, const Scale& scale, int W, int H, int bl_, int bt_, int rw_, int rh_, int stride_)
        : m11(m.m11), m21(m.m21), m31(m.m31), m12(m.m12), m22(m.m22), m32(m.m32), loX(-scale.bx),
          hiX(double(W) + scale.bx), loY(-scale.by), hiY(double(H) + scale.by), bl(bl_), bt(bt_), divX(scale.divX),
          divY(scale.divY), rw(rw_), rh(rh_), stride(stride_)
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

// (s - 0.5 - origin) / div of eight source points (two halves of four) in double, then to float.
__attribute__((target("avx2"), always_inline)) inline __m256 blockCoordinate(__m256d s0, __m256d s1, double origin,
                                                                             double div)
{
    const __m256d half = _mm256_set1_pd(0.5), o = _mm256_set1_pd(origin), dv = _mm256_set1_pd(div);
    const __m128 lo = _mm256_cvtpd_ps(_mm256_div_pd(_mm256_sub_pd(_mm256_sub_pd(s0, half), o), dv));
    const __m128 hi = _mm256_cvtpd_ps(_mm256_div_pd(_mm256_sub_pd(_mm256_sub_pd(s1, half), o), dv));
    return _mm256_set_m128(hi, lo);
}

// floorSplit of eight values within +-2147483000: the cell, and the fraction in f.
__attribute__((target("avx2"), always_inline)) inline __m256i floorSplitEight(__m256 t, __m256& f)
{
    const __m256i i = _mm256_cvttps_epi32(t);
    f = _mm256_sub_ps(t, _mm256_cvtepi32_ps(i));
    const __m256 negative = _mm256_cmp_ps(f, _mm256_setzero_ps(), _CMP_LT_OQ);
    f = _mm256_blendv_ps(f, _mm256_add_ps(f, _mm256_set1_ps(1.0f)), negative);
    return _mm256_add_epi32(i, _mm256_castps_si256(negative));  // -1 where negative
}

// Destination pixels x .. x + 7 of row y mapped as mapToCell maps them: the interior ones (source
// point in range, all four taps inside the block), bit k for pixel x + k, with their cells (iu,
// iv) and fractions (fu, fv); the cells of the others are moved inside the block for the reads.
__attribute__((target("avx2"), always_inline)) inline unsigned directCellsEight(const DirectMap& d, int x, int y, __m256i& iu,
                                                                              __m256i& iv, __m256& fu, __m256& fv)
{
    const double fy = y + 0.5;
    const __m256d fx0 = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(x), _mm_setr_epi32(0, 1, 2, 3))),
                                      _mm256_set1_pd(0.5));
    const __m256d fx1 = _mm256_add_pd(fx0, _mm256_set1_pd(4.0));
    __m256d okX0, okX1, okY0, okY1;
    const double m21fy = d.m21 * fy, m22fy = d.m22 * fy;
    const __m256d sx0 = mapFour(fx0, d.m11, m21fy, d.m31, d.loX, d.hiX, okX0);
    const __m256d sx1 = mapFour(fx1, d.m11, m21fy, d.m31, d.loX, d.hiX, okX1);
    const __m256d sy0 = mapFour(fx0, d.m12, m22fy, d.m32, d.loY, d.hiY, okY0);
    const __m256d sy1 = mapFour(fx1, d.m12, m22fy, d.m32, d.loY, d.hiY, okY1);
    unsigned done = unsigned(_mm256_movemask_pd(_mm256_and_pd(okX0, okY0))) |
                    (unsigned(_mm256_movemask_pd(_mm256_and_pd(okX1, okY1))) << 4);
    if (!done) return 0;
    const __m256 u = blockCoordinate(sx0, sx1, d.bl, d.divX), v = blockCoordinate(sy0, sy1, d.bt, d.divY);
    // floorSplit: values beyond +-2147483000 (and NaN) are never interior.
    const __m256 limit = _mm256_set1_ps(2147483000.0f);
    const __m256 finite = _mm256_and_ps(_mm256_cmp_ps(u, _mm256_sub_ps(_mm256_setzero_ps(), limit), _CMP_GT_OQ),
                                        _mm256_cmp_ps(u, limit, _CMP_LT_OQ));
    const __m256 finiteV = _mm256_and_ps(_mm256_cmp_ps(v, _mm256_sub_ps(_mm256_setzero_ps(), limit), _CMP_GT_OQ),
                                         _mm256_cmp_ps(v, limit, _CMP_LT_OQ));
    done &= unsigned(_mm256_movemask_ps(_mm256_and_ps(finite, finiteV)));
    if (!done) return 0;
    iu = floorSplitEight(u, fu);
    iv = floorSplitEight(v, fv);
    // Interior: 0 <= iu < rw - 1 and 0 <= iv < rh - 1.
    const __m256i minus1 = _mm256_set1_epi32(-1);
    const __m256i lastU = _mm256_set1_epi32(d.rw - 2), lastV = _mm256_set1_epi32(d.rh - 2);
    const __m256i inside = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpgt_epi32(iu, minus1), _mm256_cmpgt_epi32(_mm256_set1_epi32(d.rw - 1), iu)),
        _mm256_and_si256(_mm256_cmpgt_epi32(iv, minus1), _mm256_cmpgt_epi32(_mm256_set1_epi32(d.rh - 1), iv)));
    done &= unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(inside)));
    if (!done) return 0;
    // The cells of the other pixels are moved inside the block for the reads (their sums are not
    // stored); the interior ones stay as they are.
    iu = _mm256_min_epi32(_mm256_max_epi32(iu, _mm256_setzero_si256()), lastU);
    iv = _mm256_min_epi32(_mm256_max_epi32(iv, _mm256_setzero_si256()), lastV);
    return done;
}

// Destination pixels x .. x + 7 of row y mapped as mapToCell maps them; those that are interior
// get their bilinear sums of the n channel blocks, stored as the per-pixel loops store interior
// pixels: `fills` null, the sum rounded; otherwise blended with the fill at full coverage
// (f (1 - 1) + sum 1); with `alpha`, the full value there. Returns the pixels written, bit k for
// pixel x + k; the others are left alone.
template <typename T>
__attribute__((target("avx2"))) unsigned bilinearDirectEightAVX2(const DirectMap& d, int x, int y, int n,
                                                                 const T* const* blocks, T* const* outs, int at,
                                                                 const T* fills, T* alpha)
{
    __m256i iu, iv;
    __m256 fu, fv;
    const unsigned done = directCellsEight(d, x, y, iu, iv, fu, fv);
    if (!done) return 0;
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 gu = _mm256_sub_ps(one, fu), gv = _mm256_sub_ps(one, fv);
    const __m256 w00 = _mm256_mul_ps(gu, gv), w10 = _mm256_mul_ps(fu, gv);
    const __m256 w01 = _mm256_mul_ps(gu, fv), w11 = _mm256_mul_ps(fu, fv);
    const __m256i x1 = _mm256_add_epi32(iu, _mm256_set1_epi32(1));
    const __m256i row0 = _mm256_mullo_epi32(iv, _mm256_set1_epi32(d.stride));
    const __m256i row1 = _mm256_add_epi32(row0, _mm256_set1_epi32(d.stride));
    const __m256i noLast = _mm256_setzero_si256();
    const auto put = [done](const T* values, T* o) {
        for (int k = 0; k < 8; ++k)
            if ((done >> k) & 1) o[k] = values[k];
    };
    alignas(32) T values[8];
    for (int c = 0; c < n; ++c) {
        __m256 sum = sumEight<T>(blocks[c], iu, x1, row0, row1, noLast, w00, w10, w01, w11);
        if (fills) {
            // c = 1: f * (1 - c) + sum * c.
            const __m256 f = _mm256_set1_ps(float(fills[c]));
            sum = _mm256_add_ps(_mm256_mul_ps(f, _mm256_sub_ps(one, one)), _mm256_mul_ps(sum, one));
        }
        if (done == 255) {
            storeEight<T>(sum, outs[c] + at);
        } else {
            storeEight<T>(sum, values);
            put(values, outs[c] + at);
        }
    }
    if (alpha) {
        std::fill(values, values + 8, std::is_same_v<T, float> ? T(1.0f) : fullValue<T>());
        put(values, alpha + at);
    }
    return done;
}

// The same pixels of a tile whose source alpha is not opaque (alpha: its block, the same stride),
// as the per-pixel loop computes its interior pixels: each tap's weight times the tap's alpha
// weight (alpha / full, float alpha as it is), the weight sum (((w00 + 0) + w10) + w01) + w11,
// each channel's sum divided by it; `fills` as weightedScaledRows takes them, `alpha` the weight
// sum. Pixels whose weight sum is at most 1e-5 are left alone; they are among those returned.
template <typename T>
__attribute__((target("avx2"))) unsigned bilinearWeightedEightAVX2(const DirectMap& d, int x, int y, int n,
                                                                   const T* const* blocks, const T* alphaBlock,
                                                                   T* const* outs, int at, const T* fills, T* alpha)
{
    __m256i iu, iv;
    __m256 fu, fv;
    const unsigned done = directCellsEight(d, x, y, iu, iv, fu, fv);
    if (!done) return 0;
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    const __m256 gu = _mm256_sub_ps(one, fu), gv = _mm256_sub_ps(one, fv);
    const __m256i x1 = _mm256_add_epi32(iu, _mm256_set1_epi32(1));
    const __m256i row0 = _mm256_mullo_epi32(iv, _mm256_set1_epi32(d.stride));
    const __m256i row1 = _mm256_add_epi32(row0, _mm256_set1_epi32(d.stride));
    const __m256i noLast = _mm256_setzero_si256();
    __m256 a00, a10, a01, a11;
    tapsEight<T>(alphaBlock, iu, x1, row0, row1, noLast, a00, a10, a01, a11);
    if constexpr (!std::is_same_v<T, float>) {
        const __m256 full = _mm256_set1_ps(float(fullValue<T>()));
        a00 = _mm256_div_ps(a00, full);
        a10 = _mm256_div_ps(a10, full);
        a01 = _mm256_div_ps(a01, full);
        a11 = _mm256_div_ps(a11, full);
    }
    const __m256 w00 = _mm256_mul_ps(_mm256_mul_ps(gu, gv), a00), w10 = _mm256_mul_ps(_mm256_mul_ps(fu, gv), a10);
    const __m256 w01 = _mm256_mul_ps(_mm256_mul_ps(gu, fv), a01), w11 = _mm256_mul_ps(_mm256_mul_ps(fu, fv), a11);
    const __m256 sum = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(_mm256_add_ps(w00, zero), w10), w01), w11);
    const unsigned use = done & unsigned(_mm256_movemask_ps(_mm256_cmp_ps(sum, _mm256_set1_ps(1e-5f), _CMP_NLE_UQ)));
    if (!use) return done;
    const auto put = [use](const T* values, T* o) {
        for (int k = 0; k < 8; ++k)
            if ((use >> k) & 1) o[k] = values[k];
    };
    alignas(32) T values[8];
    for (int c = 0; c < n; ++c) {
        __m256 v = _mm256_div_ps(sumEight<T>(blocks[c], iu, x1, row0, row1, noLast, w00, w10, w01, w11), sum);
        if (fills) v = _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(float(fills[c])), _mm256_sub_ps(one, sum)), _mm256_mul_ps(v, sum));
        if (use == 255) {
            storeEight<T>(v, outs[c] + at);
        } else {
            storeEight<T>(v, values);
            put(values, outs[c] + at);
        }
    }
    if (alpha) {
        const __m256 a = std::is_same_v<T, float> ? sum : _mm256_mul_ps(sum, _mm256_set1_ps(float(fullValue<T>())));
        if (use == 255) {
            storeEight<T>(a, alpha + at);
        } else {
            storeEight<T>(a, values);
            put(values, alpha + at);
        }
    }
    return done;
}

// GCC 12's AVX-512 headers warn of their own undefined-vector idiom here too.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// The taps (iu, iv), (iu + 1, iv), (iu, iv + 1), (iu + 1, iv + 1) of sixteen pixels of one block
// as floats, from the offsets k00 of (iu, iv) and k01 of (iu, iv + 1); integer samples as the pair
// of one 32-bit read (the block has room for a read past its last sample).
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void tapsSixteen(const T* block, __m512i k00, __m512i k01,
                                                                                          __m512& a, __m512& b, __m512& c, __m512& e)
{
    if constexpr (std::is_same_v<T, float>) {
        const __m512i oneI = _mm512_set1_epi32(1);
        a = _mm512_i32gather_ps(k00, block, 4);
        b = _mm512_i32gather_ps(_mm512_add_epi32(k00, oneI), block, 4);
        c = _mm512_i32gather_ps(k01, block, 4);
        e = _mm512_i32gather_ps(_mm512_add_epi32(k01, oneI), block, 4);
    } else {
        constexpr int bits = 8 * int(sizeof(T));
        const __m512i sampleMask = _mm512_set1_epi32((1 << bits) - 1);
        const __m512i g0 = _mm512_i32gather_epi32(k00, block, int(sizeof(T)));
        const __m512i g1 = _mm512_i32gather_epi32(k01, block, int(sizeof(T)));
        a = _mm512_cvtepi32_ps(_mm512_and_si512(g0, sampleMask));
        b = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(g0, bits), sampleMask));
        c = _mm512_cvtepi32_ps(_mm512_and_si512(g1, sampleMask));
        e = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(g1, bits), sampleMask));
    }
}

// The block coordinate (s - 0.5 - origin) / div of sixteen source points (two halves of eight) in
// double, then to float.
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512 coordinateSixteen(__m512d s0, __m512d s1,
                                                                                                  __m512d origin, __m512d div)
{
    const __m512d half = _mm512_set1_pd(0.5);
    const __m256 lo = _mm512_cvtpd_ps(_mm512_div_pd(_mm512_sub_pd(_mm512_sub_pd(s0, half), origin), div));
    const __m256 hi = _mm512_cvtpd_ps(_mm512_div_pd(_mm512_sub_pd(_mm512_sub_pd(s1, half), origin), div));
    return _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castps_pd(_mm512_castps256_ps512(lo)), _mm256_castps_pd(hi), 1));
}

// Whether each of eight source coordinates lies within [lo, hi].
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline unsigned inRangeEight(__m512d s, __m512d lo, __m512d hi)
{
    return unsigned(_mm512_cmp_pd_mask(s, lo, _CMP_GE_OQ) & _mm512_cmp_pd_mask(s, hi, _CMP_LE_OQ));
}

// The weighted pixels above sixteen at a time with AVX-512, a row part at a time: pixels x0 ..
// x0 + count - 1 of row y (count <= kSide), pixel x0 + k at offset at + k of the outputs. Each
// lane maps its pixel as mapToCell does (the operations of directCellsEight) and computes what
// bilinearWeightedEightAVX2 computes. Returns the pixels taken (bit k for pixel x0 + k): the
// interior ones, written or, where their weight sum is at most 1e-5, left alone.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) uint64_t bilinearWeightedRowAVX512(const DirectMap& d, int x0, int count, int y,
                                                                                      int n, const T* const* blocks,
                                                                                      const T* alphaBlock, T* const* outs, int at,
                                                                                      const T* fills, T* alpha)
{
    const double fy = y + 0.5;
    const __m512d m11 = _mm512_set1_pd(d.m11), m21fy = _mm512_set1_pd(d.m21 * fy), m31 = _mm512_set1_pd(d.m31);
    const __m512d m12 = _mm512_set1_pd(d.m12), m22fy = _mm512_set1_pd(d.m22 * fy), m32 = _mm512_set1_pd(d.m32);
    const __m512d loX = _mm512_set1_pd(d.loX), hiX = _mm512_set1_pd(d.hiX), loY = _mm512_set1_pd(d.loY), hiY = _mm512_set1_pd(d.hiY);
    const __m512d halfD = _mm512_set1_pd(0.5), bl = _mm512_set1_pd(d.bl), bt = _mm512_set1_pd(d.bt);
    const __m512d divX = _mm512_set1_pd(d.divX), divY = _mm512_set1_pd(d.divY);
    const __m512 limit = _mm512_set1_ps(2147483000.0f), negLimit = _mm512_set1_ps(-2147483000.0f);
    const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f), least = _mm512_set1_ps(1e-5f);
    const __m512 full = _mm512_set1_ps(float(fullValue<T>()));
    const __m512i minus1 = _mm512_set1_epi32(-1), lastU = _mm512_set1_epi32(d.rw - 1), lastV = _mm512_set1_epi32(d.rh - 1);
    const __m512i stride = _mm512_set1_epi32(d.stride), oneI = _mm512_set1_epi32(1);
    uint64_t taken = 0;
    for (int k = 0; k < count; k += 16) {
        const __mmask16 lanes = count - k >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (count - k)) - 1);
        const __m512d f0 = _mm512_add_pd(_mm512_cvtepi32_pd(_mm256_add_epi32(_mm256_set1_epi32(x0 + k), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))),
                                         halfD);
        const __m512d f1 = _mm512_add_pd(f0, _mm512_set1_pd(8.0));
        const __m512d sx0 = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(m11, f0), m21fy), m31);
        const __m512d sx1 = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(m11, f1), m21fy), m31);
        const __m512d sy0 = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(m12, f0), m22fy), m32);
        const __m512d sy1 = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(m12, f1), m22fy), m32);
        __mmask16 mask = lanes & __mmask16((inRangeEight(sx0, loX, hiX) & inRangeEight(sy0, loY, hiY)) |
                                           ((inRangeEight(sx1, loX, hiX) & inRangeEight(sy1, loY, hiY)) << 8));
        if (!mask) continue;
        const __m512 u = coordinateSixteen(sx0, sx1, bl, divX), v = coordinateSixteen(sy0, sy1, bt, divY);
        // floorSplit: values beyond +-2147483000 (and NaN) are never interior.
        mask &= _mm512_cmp_ps_mask(u, negLimit, _CMP_GT_OQ) & _mm512_cmp_ps_mask(u, limit, _CMP_LT_OQ) &
                _mm512_cmp_ps_mask(v, negLimit, _CMP_GT_OQ) & _mm512_cmp_ps_mask(v, limit, _CMP_LT_OQ);
        if (!mask) continue;
        __m512i iu = _mm512_cvttps_epi32(u), iv = _mm512_cvttps_epi32(v);
        __m512 fu = _mm512_sub_ps(u, _mm512_cvtepi32_ps(iu)), fv = _mm512_sub_ps(v, _mm512_cvtepi32_ps(iv));
        const __mmask16 negU = _mm512_cmp_ps_mask(fu, zero, _CMP_LT_OQ), negV = _mm512_cmp_ps_mask(fv, zero, _CMP_LT_OQ);
        fu = _mm512_mask_add_ps(fu, negU, fu, one);
        fv = _mm512_mask_add_ps(fv, negV, fv, one);
        iu = _mm512_mask_sub_epi32(iu, negU, iu, oneI);
        iv = _mm512_mask_sub_epi32(iv, negV, iv, oneI);
        // Interior: 0 <= iu < rw - 1 and 0 <= iv < rh - 1.
        mask &= _mm512_cmpgt_epi32_mask(iu, minus1) & _mm512_cmpgt_epi32_mask(lastU, iu) & _mm512_cmpgt_epi32_mask(iv, minus1) &
                _mm512_cmpgt_epi32_mask(lastV, iv);
        if (!mask) continue;
        taken |= uint64_t(mask) << k;
        // The cells of the other lanes are moved inside the block for the reads.
        iu = _mm512_min_epi32(_mm512_max_epi32(iu, _mm512_setzero_si512()), _mm512_sub_epi32(lastU, oneI));
        iv = _mm512_min_epi32(_mm512_max_epi32(iv, _mm512_setzero_si512()), _mm512_sub_epi32(lastV, oneI));
        const __m512 gu = _mm512_sub_ps(one, fu), gv = _mm512_sub_ps(one, fv);
        const __m512i row0 = _mm512_mullo_epi32(iv, stride);
        const __m512i k00 = _mm512_add_epi32(row0, iu), k01 = _mm512_add_epi32(k00, stride);
        __m512 a00, a10, a01, a11;
        tapsSixteen<T>(alphaBlock, k00, k01, a00, a10, a01, a11);
        if constexpr (!std::is_same_v<T, float>) {
            a00 = _mm512_div_ps(a00, full);
            a10 = _mm512_div_ps(a10, full);
            a01 = _mm512_div_ps(a01, full);
            a11 = _mm512_div_ps(a11, full);
        }
        const __m512 w00 = _mm512_mul_ps(_mm512_mul_ps(gu, gv), a00), w10 = _mm512_mul_ps(_mm512_mul_ps(fu, gv), a10);
        const __m512 w01 = _mm512_mul_ps(_mm512_mul_ps(gu, fv), a01), w11 = _mm512_mul_ps(_mm512_mul_ps(fu, fv), a11);
        const __m512 sum = _mm512_add_ps(_mm512_add_ps(_mm512_add_ps(_mm512_add_ps(w00, zero), w10), w01), w11);
        const __mmask16 use = mask & _mm512_cmp_ps_mask(sum, least, _CMP_NLE_UQ);
        if (!use) continue;
        for (int c = 0; c < n; ++c) {
            __m512 s00, s10, s01, s11;
            tapsSixteen<T>(blocks[c], k00, k01, s00, s10, s01, s11);
            __m512 value = _mm512_add_ps(zero, _mm512_mul_ps(w00, s00));
            value = _mm512_add_ps(value, _mm512_mul_ps(w10, s10));
            value = _mm512_add_ps(value, _mm512_mul_ps(w01, s01));
            value = _mm512_div_ps(_mm512_add_ps(value, _mm512_mul_ps(w11, s11)), sum);
            if (fills) value = _mm512_add_ps(_mm512_mul_ps(_mm512_set1_ps(float(fills[c])), _mm512_sub_ps(one, sum)), _mm512_mul_ps(value, sum));
            storeRoundedAVX512<T>(value, use, outs[c] + at + k);
        }
        if (alpha) {
            if constexpr (std::is_same_v<T, float>) storeRoundedAVX512<T>(sum, use, alpha + at + k);
            else storeRoundedAVX512<T>(_mm512_mul_ps(sum, full), use, alpha + at + k);
        }
    }
    return taken;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace

}  // namespace Nemro::DataStorage
