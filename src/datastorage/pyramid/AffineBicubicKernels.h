// The bicubic kernels: the weights (of eight pixels under AVX2 too), and the alpha-weighted rows
// (AffineCubicKernel.inc for AVX-512; the AVX2 rows below).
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
// channel frame's eight-pixel rows and the alpha-weighted rows below).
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
// time, sixteen pixels a step with AVX-512 (AffineRows::cubicWeightedRow, AffineCubicKernel.inc;
// with `planes`, some steps' taps from the block's float rows).
template <typename T>
uint64_t bicubicWeightedRowAVX512(const DirectMap& d, int x0, int count, int y, int n, const T* block, const T* alphaBlock,
                                  T* const* outs, int at, const T* fills, T* alpha, const TapPlanes* planes)
{
    return AffineRows::cubicWeightedRowAVX512(d, x0, count, y, n, block, alphaBlock, outs, at, fills, alpha, planes);
}

template <typename T>
__attribute__((target("avx2"), always_inline)) inline __m256 sampleOfEight(__m256i g, int part)
{
    if constexpr (std::is_same_v<T, float>) {
        return _mm256_castsi256_ps(g);
    } else {
        constexpr int bits = 8 * int(sizeof(T));
        const __m256i s = _mm256_srlv_epi32(g, _mm256_set1_epi32(bits * part));
        return _mm256_cvtepi32_ps(_mm256_and_si256(s, _mm256_set1_epi32((1 << bits) - 1)));
    }
}

// Eight sums stored as roundStore stores them.
template <typename T>
__attribute__((target("avx2"), always_inline)) inline void storeEight(__m256 sum, T* o)
{
    if constexpr (std::is_same_v<T, float>) {
        _mm256_storeu_ps(o, sum);
    } else {
        // Negative sums (and NaN) go to 0 as roundStore sends them.
        const __m256 r = _mm256_min_ps(_mm256_max_ps(_mm256_add_ps(sum, _mm256_set1_ps(0.5f)), _mm256_setzero_ps()),
                                       _mm256_set1_ps(float(fullValue<T>())));
        const __m256i v = _mm256_cvttps_epi32(r);
        const __m128i lo = _mm256_castsi256_si128(v), hi = _mm256_extracti128_si256(v, 1);
        if constexpr (std::is_same_v<T, uint8_t>) {
            const __m128i w = _mm_packs_epi32(lo, hi);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(w, w));
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi32(lo, hi));
        }
    }
}

// storeEight of the lanes of `use` alone.
template <typename T>
__attribute__((target("avx2"), always_inline)) inline void storeUsedEight(__m256 v, unsigned use, T* o)
{
    if (use == 255) {
        storeEight<T>(v, o);
        return;
    }
    alignas(32) T values[8];
    storeEight<T>(v, values);
    for (int i = 0; i < 8; ++i)
        if ((use >> i) & 1) o[i] = values[i];
}

// The alpha-weighted bicubic pixels under AVX2, eight a step: the same pixels taken, the same bits
// as the rows of AffineCubicKernel.inc. Written out here: the same rows compiled from that file
// with the AVX2 registers measured 6 % (8-bit) to 13 % (16-bit) slower at the same instruction
// count.
template <typename T>
__attribute__((target("avx2"))) uint64_t bicubicWeightedRowAVX2(const DirectMap& d, int x0, int count, int y, int n, const T* block,
                                                                const T* alphaBlock, T* const* outs, int at, const T* fills, T* alpha,
                                                                const TapPlanes*)
{
    if (d.rw < 4 || d.rh < 4) return 0;
    constexpr int perRead = 4 / int(sizeof(T));
    const double fy = y + 0.5;
    const double m21fy = d.m21 * fy, m22fy = d.m22 * fy;
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f), least = _mm256_set1_ps(1e-5f);
    const __m256 full = _mm256_set1_ps(float(fullValue<T>()));
    const __m256i zeroI = _mm256_setzero_si256(), oneI = _mm256_set1_epi32(1);
    const __m256i lastU = _mm256_set1_epi32(d.rw - 3), lastV = _mm256_set1_epi32(d.rh - 3);
    const __m256i endU = _mm256_set1_epi32(d.rw - 2), endV = _mm256_set1_epi32(d.rh - 2);
    const __m256i stride = _mm256_set1_epi32(d.stride), channels = _mm256_set1_epi32(n);
    const int rowStep = d.stride * n;
    const int* const colour = reinterpret_cast<const int*>(block);
    const int* const alphas = reinterpret_cast<const int*>(alphaBlock);
    uint64_t taken = 0;
    for (int k = 0; k < count; k += 8) {
        const unsigned lanes = count - k >= 8 ? 255u : (1u << (count - k)) - 1;
        const __m256d fx0 = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(x0 + k), _mm_setr_epi32(0, 1, 2, 3))),
                                          _mm256_set1_pd(0.5));
        const __m256d fx1 = _mm256_add_pd(fx0, _mm256_set1_pd(4.0));
        __m256d okX0, okX1, okY0, okY1;
        const __m256d sx0 = mapFour(fx0, d.m11, m21fy, d.m31, d.loX, d.hiX, okX0);
        const __m256d sx1 = mapFour(fx1, d.m11, m21fy, d.m31, d.loX, d.hiX, okX1);
        const __m256d sy0 = mapFour(fx0, d.m12, m22fy, d.m32, d.loY, d.hiY, okY0);
        const __m256d sy1 = mapFour(fx1, d.m12, m22fy, d.m32, d.loY, d.hiY, okY1);
        unsigned mask = lanes & (unsigned(_mm256_movemask_pd(_mm256_and_pd(okX0, okY0))) |
                                 (unsigned(_mm256_movemask_pd(_mm256_and_pd(okX1, okY1))) << 4));
        if (!mask) continue;
        __m256 fu, fv;
        __m256i iu = cubicSplitEight(sx0, sx1, d.bl, d.divX, fu);
        __m256i iv = cubicSplitEight(sy0, sy1, d.bt, d.divY, fv);
        // Inner: 1 <= iu <= rw - 3 and 1 <= iv <= rh - 3.
        const __m256i inner = _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(iu, zeroI), _mm256_cmpgt_epi32(endU, iu)),
                                               _mm256_and_si256(_mm256_cmpgt_epi32(iv, zeroI), _mm256_cmpgt_epi32(endV, iv)));
        mask &= unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(inner)));
        if (!mask) continue;
        taken |= uint64_t(mask) << k;
        iu = _mm256_min_epi32(_mm256_max_epi32(iu, oneI), lastU);
        iv = _mm256_min_epi32(_mm256_max_epi32(iv, oneI), lastV);
        const __m256i first = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(iv, oneI), stride), _mm256_sub_epi32(iu, oneI));
        __m256 wx[4], wy[4];
        cubicWeightsEight(fu, wx);
        cubicWeightsEight(fv, wy);
        __m256 wgt[16];
        __m256 sum = zero;
        for (int j = 0; j < 4; ++j) {
            const __m256i row = _mm256_add_epi32(first, _mm256_set1_epi32(j * d.stride));
            __m256 a[4];
            for (int q = 0; q < 4; q += perRead) {
                const __m256i g = _mm256_i32gather_epi32(alphas, _mm256_add_epi32(row, _mm256_set1_epi32(q)), int(sizeof(T)));
                for (int p = 0; p < perRead; ++p) a[q + p] = sampleOfEight<T>(g, p);
            }
            for (int q = 0; q < 4; ++q) {
                __m256 w = _mm256_mul_ps(wx[q], wy[j]);
                if constexpr (!std::is_same_v<T, float>) w = _mm256_mul_ps(w, _mm256_div_ps(a[q], full));
                else w = _mm256_mul_ps(w, a[q]);
                wgt[j * 4 + q] = w;
                sum = _mm256_add_ps(sum, w);
            }
        }
        const unsigned use = mask & unsigned(_mm256_movemask_ps(_mm256_cmp_ps(sum, least, _CMP_NLT_UQ)));
        if (!use) continue;
        const __m256 c = _mm256_mul_ps(one, _mm256_min_ps(one, sum));
        const __m256i firstSample = _mm256_mullo_epi32(first, channels);
        for (int c0 = 0; c0 < n; c0 += perRead) {
            const int parts = std::min(perRead, n - c0);
            __m256 acc[perRead];
            for (int p = 0; p < perRead; ++p) acc[p] = zero;
            for (int j = 0; j < 4; ++j) {
                const __m256i row = _mm256_add_epi32(firstSample, _mm256_set1_epi32(j * rowStep + c0));
                for (int q = 0; q < 4; ++q) {
                    const __m256i g = _mm256_i32gather_epi32(colour, _mm256_add_epi32(row, _mm256_set1_epi32(q * n)), int(sizeof(T)));
                    for (int p = 0; p < parts; ++p)
                        acc[p] = _mm256_add_ps(acc[p], _mm256_mul_ps(wgt[j * 4 + q], sampleOfEight<T>(g, p)));
                }
            }
            for (int p = 0; p < parts; ++p) {
                __m256 v = _mm256_div_ps(acc[p], sum);
                if (fills)
                    v = _mm256_add_ps(_mm256_mul_ps(v, c), _mm256_mul_ps(_mm256_set1_ps(float(fills[c0 + p])), _mm256_sub_ps(one, c)));
                if constexpr (std::is_same_v<T, float>) v = _mm256_min_ps(_mm256_max_ps(v, zero), one);
                storeUsedEight<T>(v, use, outs[c0 + p] + at + k);
            }
        }
        if (alpha) {
            __m256 a = _mm256_mul_ps(c, full);
            if constexpr (std::is_same_v<T, float>) a = _mm256_min_ps(_mm256_max_ps(a, zero), one);
            storeUsedEight<T>(a, use, alpha + at + k);
        }
    }
    return taken;
}

}  // namespace

}  // namespace Nemro::DataStorage
