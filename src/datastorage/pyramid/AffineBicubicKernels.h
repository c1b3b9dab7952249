// The bicubic kernels: the weights, the taps of sixteen or eight pixels from the float rows of
// a block, and their alpha-weighted forms.
//
// An internal header of the affine maps (the AffineTransform, Affine*Frame and AffineBoxes
// files): only they include it. Its helpers are file-local to each of those translation units.
#pragma once

#include "datastorage/pyramid/AffineSteppedRows.h"

namespace Nemro::DataStorage {

namespace {

// Whether each of eight source coordinates lies within [lo, hi].
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline unsigned inRangeEight(__m512d s, __m512d lo, __m512d hi)
{
    return unsigned(_mm512_cmp_pd_mask(s, lo, _CMP_GE_OQ) & _mm512_cmp_pd_mask(s, hi, _CMP_LE_OQ));
}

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

// GCC 12's AVX-512 headers warn of their own undefined-vector idiom here too.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// cubicWeights of sixteen fractions, each lane with its operations in their order.
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512 cubicNearSixteen(__m512 t)
{
    const __m512 a = _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(t, _mm512_set1_ps(1.25f)), _mm512_set1_ps(0.75f)), _mm512_set1_ps(-3.0f));
    return _mm512_add_ps(_mm512_mul_ps(_mm512_mul_ps(a, t), t), _mm512_set1_ps(1.0f));
}

__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512 cubicFarSixteen(__m512 t)
{
    const __m512 a = _mm512_mul_ps(_mm512_mul_ps(_mm512_add_ps(t, _mm512_set1_ps(-5.0f)), _mm512_set1_ps(-0.75f)), t);
    return _mm512_add_ps(_mm512_mul_ps(_mm512_add_ps(a, _mm512_set1_ps(-6.0f)), t), _mm512_set1_ps(3.0f));
}

__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void cubicWeightsSixteen(__m512 f, __m512 w[4])
{
    const __m512 one = _mm512_set1_ps(1.0f), two = _mm512_set1_ps(2.0f);
    w[0] = cubicFarSixteen(_mm512_add_ps(one, f));
    w[1] = cubicNearSixteen(f);
    w[2] = cubicNearSixteen(_mm512_sub_ps(one, f));
    w[3] = cubicFarSixteen(_mm512_sub_ps(two, f));
}

// (s - 0.5 - origin) / div of eight source points in double, as mapToCell<KBicubic> computes it.
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512d cubicCoordinateEight(__m512d s, __m512d origin,
                                                                                                     __m512d div)
{
    return _mm512_div_pd(_mm512_sub_pd(_mm512_sub_pd(s, _mm512_set1_pd(0.5)), origin), div);
}

// The cell int(u) and fraction float(u) - float(int(u)) of sixteen block coordinates (two halves
// of eight doubles), moved down one cell where the fraction is negative, as mapToCell<KBicubic>
// splits them.
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512i cubicSplitSixteen(__m512d u0, __m512d u1, __m512& f)
{
    const __m512i i = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvttpd_epi32(u0)), _mm512_cvttpd_epi32(u1), 1);
    const __m512 uf = _mm512_castpd_ps(
        _mm512_insertf64x4(_mm512_castps_pd(_mm512_castps256_ps512(_mm512_cvtpd_ps(u0))), _mm256_castps_pd(_mm512_cvtpd_ps(u1)), 1));
    f = _mm512_sub_ps(uf, _mm512_cvtepi32_ps(i));
    const __mmask16 negative = _mm512_cmp_ps_mask(f, _mm512_setzero_ps(), _CMP_LT_OQ);
    f = _mm512_mask_add_ps(f, negative, f, _mm512_set1_ps(1.0f));
    return _mm512_mask_sub_epi32(i, negative, i, _mm512_set1_epi32(1));
}

// Sample `part` (0 .. 4 / sizeof(T) - 1) of sixteen 32-bit reads of T samples, as floats.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512 sampleOfSixteen(__m512i g, int part)
{
    if constexpr (std::is_same_v<T, float>) {
        return _mm512_castsi512_ps(g);
    } else {
        constexpr int bits = 8 * int(sizeof(T));
        const __m512i s = _mm512_srlv_epi32(g, _mm512_set1_epi32(bits * part));
        return _mm512_cvtepi32_ps(_mm512_and_si512(s, _mm512_set1_epi32((1 << bits) - 1)));
    }
}

// A channel of the weighted bicubic pixels: its sum divided by the weight sum, blended with its
// fill by the coverage c (with `fills`), float samples held to 0 .. 1, stored rounded.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void storeWeightedCubicAVX512(__m512 acc, __m512 sum, __m512 c,
                                                                                                       const T* fills, int channel,
                                                                                                       __mmask16 use, T* o)
{
    const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f);
    __m512 v = _mm512_div_ps(acc, sum);
    if (fills) v = _mm512_add_ps(_mm512_mul_ps(v, c), _mm512_mul_ps(_mm512_set1_ps(float(fills[channel])), _mm512_sub_ps(one, c)));
    if constexpr (std::is_same_v<T, float>) v = _mm512_min_ps(_mm512_max_ps(v, zero), one);
    storeRoundedAVX512<T>(v, use, o);
}

// The four taps (iu - 1 .. iu + 2) of sixteen pixels from one float row of TapPlanes (`row`:
// the row's start, `at`: each pixel's first tap in it), two taps a read: eight 64-bit gathers
// twice, split into the taps by permutes.
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void pairedTapsAVX512(const float* row, __m512i at,
                                                                                                __m512 taps[4])
{
    const __m256i lo = _mm512_castsi512_si256(at), hi = _mm512_extracti64x4_epi64(at, 1);
    const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i odd = _mm512_add_epi32(even, _mm512_set1_epi32(1));
    for (int q = 0; q < 4; q += 2) {
        const __m512 a = _mm512_castpd_ps(_mm512_i32gather_pd(lo, row + q, 4));
        const __m512 b = _mm512_castpd_ps(_mm512_i32gather_pd(hi, row + q, 4));
        taps[q] = _mm512_permutex2var_ps(a, even, b);
        taps[q + 1] = _mm512_permutex2var_ps(a, odd, b);
    }
}

// Float rows of a tile's (reduced) block for the windowed taps of the weighted bicubic rows: the
// colour samples of channel c, float(sample), row r at colour + c * plane + r * pitch; the alpha
// weights (alphaWeight, the same division as the rows') at alpha + r * pitch. Each row has room for
// a 32-sample read from any of its first rw - 3 samples.
struct TapPlanes {
    const float* colour = nullptr;
    const float* alpha = nullptr;
    size_t plane = 0;
    int pitch = 0;
};

// The alpha-weighted bicubic pixels of a tile whose source alpha is not opaque, sixteen at a time
// with AVX-512, a row part at a time: pixels x0 .. x0 + count - 1 of row y (count <= kSide), pixel
// x0 + k at offset at + k of the outputs. Each lane maps its pixel as mapToCell<KBicubic> does and
// takes it when the per-pixel loop counts it inner (iu in [1, rw - 3], iv in [1, rh - 3]); for
// those it computes what the loop computes: the sixteen taps' weights wx[q] wy[j] times the taps'
// alpha weights, the weight sum and each channel's sum over the taps row by row, the sums divided
// by the weight sum, the coverage min(sum, 1), and the store (`fills` null: the colour and, in
// `alpha`, the coverage times the full value; otherwise the colour blended with the fills). The
// colour is the interleaved block of n channels (stride samples a row, pixel by pixel), alpha its
// own block of the same stride; both have room for a 32-bit read past their last sample. Returns
// the pixels taken (bit k for pixel x0 + k): written or, where the weight sum is below 1e-5, left
// alone as the loop leaves them. With `planes`, a step whose taken pixels read one block row of
// taps (one iv) within 32 samples takes the taps by permutes from the planes' rows instead of
// gathers, and other steps of float samples gather two taps of a plane row at a time (half the
// gathered elements): the same values, the same operations.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) uint64_t bicubicWeightedRowAVX512(const DirectMap& d, int x0, int count, int y,
                                                                                     int n, const T* block, const T* alphaBlock,
                                                                                     T* const* outs, int at, const T* fills, T* alpha,
                                                                                     const TapPlanes* planes)
{
    if (d.rw < 4 || d.rh < 4) return 0;
    constexpr int perRead = 4 / int(sizeof(T));  // samples of one 32-bit read
    const double fy = y + 0.5;
    const __m512d m11 = _mm512_set1_pd(d.m11), m21fy = _mm512_set1_pd(d.m21 * fy), m31 = _mm512_set1_pd(d.m31);
    const __m512d m12 = _mm512_set1_pd(d.m12), m22fy = _mm512_set1_pd(d.m22 * fy), m32 = _mm512_set1_pd(d.m32);
    const __m512d loX = _mm512_set1_pd(d.loX), hiX = _mm512_set1_pd(d.hiX), loY = _mm512_set1_pd(d.loY), hiY = _mm512_set1_pd(d.hiY);
    const __m512d halfD = _mm512_set1_pd(0.5), bl = _mm512_set1_pd(d.bl), bt = _mm512_set1_pd(d.bt);
    const __m512d divX = _mm512_set1_pd(d.divX), divY = _mm512_set1_pd(d.divY);
    const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f), least = _mm512_set1_ps(1e-5f);
    const __m512 full = _mm512_set1_ps(float(fullValue<T>()));
    const __m512i zeroI = _mm512_setzero_si512(), oneI = _mm512_set1_epi32(1);
    const __m512i lastU = _mm512_set1_epi32(d.rw - 3), lastV = _mm512_set1_epi32(d.rh - 3);
    const __m512i stride = _mm512_set1_epi32(d.stride), channels = _mm512_set1_epi32(n);
    const int rowStep = d.stride * n;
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
        __m512 fu, fv;
        __m512i iu = cubicSplitSixteen(cubicCoordinateEight(sx0, bl, divX), cubicCoordinateEight(sx1, bl, divX), fu);
        __m512i iv = cubicSplitSixteen(cubicCoordinateEight(sy0, bt, divY), cubicCoordinateEight(sy1, bt, divY), fv);
        // Inner: 1 <= iu <= rw - 3 and 1 <= iv <= rh - 3.
        mask &= _mm512_cmpgt_epi32_mask(iu, zeroI) & _mm512_cmple_epi32_mask(iu, lastU) & _mm512_cmpgt_epi32_mask(iv, zeroI) &
                _mm512_cmple_epi32_mask(iv, lastV);
        if (!mask) continue;
        taken |= uint64_t(mask) << k;
        // The cells of the other lanes are moved inside for the reads.
        iu = _mm512_min_epi32(_mm512_max_epi32(iu, oneI), lastU);
        iv = _mm512_min_epi32(_mm512_max_epi32(iv, oneI), lastV);
        // The offset of each pixel's first tap (iu - 1, iv - 1).
        const __m512i first = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_sub_epi32(iv, oneI), stride), _mm512_sub_epi32(iu, oneI));
        // Windowed taps: the taken pixels on one block row, their taps iu - 1 .. iu + 2 within the
        // 32 samples from the leftmost one's first.
        bool windowed = false, paired = false;
        size_t window = 0;  // the window's first tap in the planes' rows
        __m512i tapAt[4], pairAt = zeroI;
        if (planes) {
            const int ivLo = _mm512_mask_reduce_min_epi32(mask, iv), ivHi = _mm512_mask_reduce_max_epi32(mask, iv);
            const int iuLo = _mm512_mask_reduce_min_epi32(mask, iu), iuHi = _mm512_mask_reduce_max_epi32(mask, iu);
            if (ivLo == ivHi && iuHi - iuLo <= 28) {
                windowed = true;
                window = size_t(ivLo - 1) * size_t(planes->pitch) + size_t(iuLo - 1);
                const __m512i rel = _mm512_sub_epi32(iu, _mm512_set1_epi32(iuLo));
                for (int q = 0; q < 4; ++q) tapAt[q] = _mm512_add_epi32(rel, _mm512_set1_epi32(q));
            } else if constexpr (std::is_same_v<T, float>) {
                // Other float steps read two taps of a plane row at a time.
                paired = true;
                pairAt = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_sub_epi32(iv, oneI), _mm512_set1_epi32(planes->pitch)),
                                          _mm512_sub_epi32(iu, oneI));
            }
        }
        __m512 wx[4], wy[4];
        cubicWeightsSixteen(fu, wx);
        cubicWeightsSixteen(fv, wy);
        // The taps' weights times their alpha weights, and their sum, row by row.
        __m512 wgt[16];
        __m512 sum = zero;
        for (int j = 0; j < 4; ++j) {
            if (windowed) {
                const float* const r = planes->alpha + window + size_t(j) * size_t(planes->pitch);
                const __m512 lo = _mm512_loadu_ps(r), hi = _mm512_loadu_ps(r + 16);
                for (int q = 0; q < 4; ++q) {
                    const __m512 w = _mm512_mul_ps(_mm512_mul_ps(wx[q], wy[j]), _mm512_permutex2var_ps(lo, tapAt[q], hi));
                    wgt[j * 4 + q] = w;
                    sum = _mm512_add_ps(sum, w);
                }
                continue;
            }
            if (paired) {
                __m512 a[4];
                pairedTapsAVX512(planes->alpha + size_t(j) * size_t(planes->pitch), pairAt, a);
                for (int q = 0; q < 4; ++q) {
                    const __m512 w = _mm512_mul_ps(_mm512_mul_ps(wx[q], wy[j]), a[q]);
                    wgt[j * 4 + q] = w;
                    sum = _mm512_add_ps(sum, w);
                }
                continue;
            }
            const __m512i row = _mm512_add_epi32(first, _mm512_set1_epi32(j * d.stride));
            __m512 a[4];
            for (int q = 0; q < 4; q += perRead) {
                const __m512i g = _mm512_i32gather_epi32(_mm512_add_epi32(row, _mm512_set1_epi32(q)), alphaBlock, int(sizeof(T)));
                for (int p = 0; p < perRead; ++p) a[q + p] = sampleOfSixteen<T>(g, p);
            }
            for (int q = 0; q < 4; ++q) {
                __m512 w = _mm512_mul_ps(wx[q], wy[j]);
                if constexpr (!std::is_same_v<T, float>) w = _mm512_mul_ps(w, _mm512_div_ps(a[q], full));
                else w = _mm512_mul_ps(w, a[q]);
                wgt[j * 4 + q] = w;
                sum = _mm512_add_ps(sum, w);
            }
        }
        const __mmask16 use = mask & _mm512_cmp_ps_mask(sum, least, _CMP_NLT_UQ);
        if (!use) continue;
        const __m512 c = _mm512_mul_ps(one, _mm512_min_ps(one, sum));
        if (windowed || paired) {
            for (int ch = 0; ch < n; ++ch) {
                const float* const p = planes->colour + size_t(ch) * planes->plane + window;
                __m512 acc = zero;
                for (int j = 0; j < 4; ++j) {
                    const float* const r = p + size_t(j) * size_t(planes->pitch);
                    __m512 taps[4];
                    if (paired) {
                        pairedTapsAVX512(r, pairAt, taps);
                    } else {
                        const __m512 lo = _mm512_loadu_ps(r), hi = _mm512_loadu_ps(r + 16);
                        for (int q = 0; q < 4; ++q) taps[q] = _mm512_permutex2var_ps(lo, tapAt[q], hi);
                    }
                    for (int q = 0; q < 4; ++q) acc = _mm512_add_ps(acc, _mm512_mul_ps(wgt[j * 4 + q], taps[q]));
                }
                storeWeightedCubicAVX512<T>(acc, sum, c, fills, ch, use, outs[ch] + at + k);
            }
        } else {
            const __m512i firstSample = _mm512_mullo_epi32(first, channels);
            for (int c0 = 0; c0 < n; c0 += perRead) {
                const int parts = std::min(perRead, n - c0);
                __m512 acc[perRead];
                for (int p = 0; p < perRead; ++p) acc[p] = zero;
                for (int j = 0; j < 4; ++j) {
                    const __m512i row = _mm512_add_epi32(firstSample, _mm512_set1_epi32(j * rowStep + c0));
                    for (int q = 0; q < 4; ++q) {
                        const __m512i g = _mm512_i32gather_epi32(_mm512_add_epi32(row, _mm512_set1_epi32(q * n)), block, int(sizeof(T)));
                        for (int p = 0; p < parts; ++p)
                            acc[p] = _mm512_add_ps(acc[p], _mm512_mul_ps(wgt[j * 4 + q], sampleOfSixteen<T>(g, p)));
                    }
                }
                for (int p = 0; p < parts; ++p) storeWeightedCubicAVX512<T>(acc[p], sum, c, fills, c0 + p, use, outs[c0 + p] + at + k);
            }
        }
        if (alpha) {
            __m512 a = _mm512_mul_ps(c, full);
            if constexpr (std::is_same_v<T, float>) a = _mm512_min_ps(_mm512_max_ps(a, zero), one);
            storeRoundedAVX512<T>(a, use, alpha + at + k);
        }
    }
    return taken;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The same under AVX2, eight pixels a step (each lane with the operations above in their order).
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

// bicubicWeightedRowAVX512 under AVX2, eight pixels a step: the same pixels taken, the same bits.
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
