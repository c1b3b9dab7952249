// The alpha-weighted rows of axis-aligned maps sixteen pixels a step with AVX-512, singly and
// in pairs of destination rows that read the same source rows (the pairs eight pixels a step with
// AVX2 and FMA too).
//
// An internal header of the affine maps (the AffineTransform, Affine*Frame and AffineBoxes
// files): only they include it. Its helpers are file-local to each of those translation units.
#pragma once

#include "datastorage/pyramid/AffineScaledRows.h"

namespace Nemro::DataStorage {

namespace {

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Alpha-weighted rows of axis-aligned maps, sixteen pixels a step: for the interior pixels of a
// tile whose source alpha is not opaque, what the per-pixel loop computes, in its order per lane.
// Each tap's weight (w00 = (1 - fu)(1 - fv) and the others, kept per row fraction as above) is
// multiplied by the tap's alpha weight (alpha / full as a float division, float alpha as it is,
// taken once per source row like the colour taps); the weight sum is (((w00 + 0) + w10) + w01) +
// w11; each channel's sum ((((0 + w00 a) + w10 b) + w01 c) + w11 d) is divided by it. Pixels whose
// weight sum is at most 1e-5 are left alone. With `fills`, a channel is blended with its fill by
// the weight sum, f (1 - W) + q W; without, it is stored as it is and `alpha` (when set) gets the
// weight sum (times the full value for integer samples). Stores round as roundStore does.
// The 2 x 2 box means of the bicubic forms (interleaved with alpha weights, and the plain means of
// one channel) computed two source rows at a time, sixteen means a step with AVX-512, each in
// the row forms' order; off, those take the row forms.
// The alpha-weighted bicubic rows of axis-aligned maps taking their taps by permutes from float
// rows of the reduced block (and its alpha weights) where a step's taps lie within 32 samples;
// off, every tap is gathered from the interleaved block.

// The most colour channels the weighted rows take.
constexpr int kWeightedChannels = AffineRows::kWeightedRowChannels;

// Whether every sample of an alpha block is large enough that no bilinear weight sum of its taps
// (nor of their box means) falls to 1e-5: at least 1 for integer samples (1 / 65535 is above it
// by far more than the weights' rounding), 1e-4 for float ones (NaN is not).
template <typename T>
bool alphaAboveLeast(const T* a, size_t count)
{
    const T least = std::is_same_v<T, float> ? T(1e-4f) : T(1);
    // 64 samples a step without an exit inside, which the compiler vectorises.
    size_t k = 0;
    for (; k + 64 <= count; k += 64) {
        unsigned below = 0;
        for (size_t j = 0; j < 64; ++j) below |= unsigned(!(a[k + j] >= least));
        if (below) return false;
    }
    for (; k < count; ++k)
        if (!(a[k] >= least)) return false;
    return true;
}

// Whole groups take plain stores, partial ones masked stores; the narrowed samples stay in a
// register (the narrowing store to memory with a mask is much slower here).
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void storeRoundedAVX512(__m512 v, __mmask16 use, T* o)
{
    if constexpr (std::is_same_v<T, float>) {
        if (use == 0xFFFF) _mm512_storeu_ps(o, v);
        else _mm512_mask_storeu_ps(o, use, v);
    } else {
        // Negative sums (and NaN) go to 0 as roundStore sends them.
        const __m512i r = _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(_mm512_add_ps(v, _mm512_set1_ps(0.5f)), _mm512_setzero_ps()),
                                                            _mm512_set1_ps(float(fullValue<T>()))));
        if constexpr (std::is_same_v<T, uint8_t>) {
            __m128i b = _mm512_cvtepi32_epi8(r);
            __asm__("" : "+v"(b));
            if (use == 0xFFFF) _mm_storeu_si128(reinterpret_cast<__m128i*>(o), b);
            else _mm_mask_storeu_epi8(o, use, b);
        } else {
            __m256i h = _mm512_cvtepi32_epi16(r);
            __asm__("" : "+v"(h));
            if (use == 0xFFFF) _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), h);
            else _mm256_mask_storeu_epi16(o, use, h);
        }
    }
}

// The destination rows i < count of a tile part whose row table entry maps inside with both taps
// in the block, as scaledRows picks them, alpha-weighted, for n <= kWeightedChannels channel
// blocks (states one per channel) and the alpha block (`alphaState`), all `stride` samples a row;
// row i of channel c starts at outs[c] + at + i * kSide (of alpha at alpha + at + i * kSide), in
// the form the column tables were set up for (AffineScaledKernel.inc).
template <typename T>
void weightedScaledRows(const ScaledRows& s, ScaledState* states, ScaledState& alphaState, const T* const* blocks, const T* alphaBlock,
                  int n, int stride, const AxisTable& rows, int count, int rh, T* const* outs, int at, const T* fills, T* alpha)
{
    AffineRows::ScaledStateData* channelStates[kWeightedChannels];
    for (int c = 0; c < n; ++c) channelStates[c] = &states[c];
    if (s.wide)
        AffineRows::weightedRowsAVX512(s, channelStates, alphaState, blocks, alphaBlock, n, stride, rows, count, rh, outs, at, fills, alpha);
    else
        AffineRows::weightedRowsAVX2(s, channelStates, alphaState, blocks, alphaBlock, n, stride, rows, count, rh, outs, at, fills, alpha);
}

// The weighted rows in pairs: where two destination rows read the same two source rows (every
// other pair of rows at x2), one pass over the groups loads the taps and alpha weights once for
// both; each lane keeps the arithmetic of weightedScaledRows, in its order. The channel count NC
// (1 to 4) is fixed, so the channel loop unrolls with every pointer in a register. Integer alpha
// weights a / full take no division: q = a r with r the float nearest 1 / full, then
// q + (a - q full) r, both steps fused, which gives the bits of the division for every sample
// value (reciprocalAlphaWeightsMatch checks all of them). Integer samples and weights are never
// negative (and the used lanes' quotients never NaN), so their sums start from the first term
// and their stores need no lower limit, and without fills the saturating narrowing is the upper
// one. With `holds` (NC colour values, then the alpha value when `alpha` is set), the pixels
// whose weight sum is at most 1e-5 take those values instead of being left alone, so that every
// used column of every row is written (a whole tile whose old samples were one value per
// channel need not be copied first).

template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512 reciprocalAlphaWeights(__m512 a)
{
    const __m512 full = _mm512_set1_ps(float(fullValue<T>())), r = _mm512_set1_ps(1.0f / float(fullValue<T>()));
    const __m512 q = _mm512_mul_ps(a, r);
    return _mm512_fmadd_ps(_mm512_fnmadd_ps(q, full, a), r, q);
}

template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline const ScaledState::Slot&
pairedAlphaTaps(const ScaledRows& s, ScaledState& state, int row, const T* r, int keep)
{
    bool fresh;
    ScaledState::Slot& slot = state.slotFor(row, keep, fresh);
    if (fresh && !std::is_same_v<T, float> && s.narrow) {
        // Each window's weights once, then permuted: the same lanes' arithmetic.
        for (int q = 0; q < s.groups; ++q) {
            const __m512 lo = reciprocalAlphaWeights<T>(scaledWindow<T>(r + s.base[q]));
            _mm512_store_ps(slot.a + 16 * q, _mm512_permutexvar_ps(_mm512_load_si512(s.idx0 + 16 * q), lo));
            _mm512_store_ps(slot.b + 16 * q, _mm512_permutexvar_ps(_mm512_load_si512(s.idx1 + 16 * q), lo));
        }
    } else if (fresh) {
        scaledTapsOf<T>(s, r, slot.a, slot.b);
        if constexpr (!std::is_same_v<T, float>)
            for (int k = 0; k < 16 * s.groups; k += 16) {
                _mm512_store_ps(slot.a + k, reciprocalAlphaWeights<T>(_mm512_load_ps(slot.a + k)));
                _mm512_store_ps(slot.b + k, reciprocalAlphaWeights<T>(_mm512_load_ps(slot.b + k)));
            }
    }
    return slot;
}

// One channel's quotients v of a group: the lanes `calc` computed, the others `hold` (a register
// of the held value), stored in the lanes `mask` (`calc` without held values). Without fills
// (`plain`), integer samples round without limits and narrow with saturation.
template <typename T, bool plain>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void storePairedAVX512(__m512 v, __mmask16 calc, __mmask16 mask,
                                                                                                 __m512i hold, T* o)
{
    if constexpr (std::is_same_v<T, float>) {
        v = _mm512_mask_blend_ps(calc, _mm512_castsi512_ps(hold), v);
        if (mask == 0xFFFF) _mm512_storeu_ps(o, v);
        else _mm512_mask_storeu_ps(o, mask, v);
    } else {
        __m512i r;
        if constexpr (plain) {
            r = _mm512_cvttps_epi32(_mm512_add_ps(v, _mm512_set1_ps(0.5f)));
        } else {
            // Negative sums (and NaN) go to 0 as roundStore sends them.
            r = _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(_mm512_add_ps(v, _mm512_set1_ps(0.5f)), _mm512_setzero_ps()),
                                                  _mm512_set1_ps(float(fullValue<T>()))));
        }
        r = _mm512_mask_blend_epi32(calc, hold, r);
        if constexpr (std::is_same_v<T, uint8_t>) {
            __m128i b = _mm512_cvtusepi32_epi8(r);
            __asm__("" : "+v"(b));
            if (mask == 0xFFFF) _mm_storeu_si128(reinterpret_cast<__m128i*>(o), b);
            else _mm_mask_storeu_epi8(o, mask, b);
        } else {
            __m256i h = _mm512_cvtusepi32_epi16(r);
            __asm__("" : "+v"(h));
            if (mask == 0xFFFF) _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), h);
            else _mm256_mask_storeu_epi16(o, mask, h);
        }
    }
}

// A held value as storePairedAVX512 takes it: the float's bits, or the integer sample.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512i heldValue(const T* hold)
{
    if (!hold) return _mm512_setzero_si512();
    if constexpr (std::is_same_v<T, float>) return _mm512_castps_si512(_mm512_set1_ps(*hold));
    else return _mm512_set1_epi32(int(*hold));
}

// The weights of a group of one destination row times the taps' alpha weights, their sum and the
// lanes whose sum is above 1e-5.
struct PairedWeights {
    __m512 w00, w10, w01, w11, sum;
    __mmask16 calc;
};

template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline PairedWeights
pairedWeights(const ScaledState::Weights& w, int k, __m512 a0, __m512 b0, __m512 a1, __m512 b1, __mmask16 cols)
{
    PairedWeights p;
    p.w00 = _mm512_mul_ps(_mm512_load_ps(w.w00 + k), a0);
    p.w10 = _mm512_mul_ps(_mm512_load_ps(w.w10 + k), b0);
    p.w01 = _mm512_mul_ps(_mm512_load_ps(w.w01 + k), a1);
    p.w11 = _mm512_mul_ps(_mm512_load_ps(w.w11 + k), b1);
    __m512 first = p.w00;
    // Integer weights are never negative: there w00 + 0 is w00.
    if constexpr (std::is_same_v<T, float>) first = _mm512_add_ps(first, _mm512_setzero_ps());
    p.sum = _mm512_add_ps(_mm512_add_ps(_mm512_add_ps(first, p.w10), p.w01), p.w11);
    p.calc = cols & _mm512_cmp_ps_mask(p.sum, _mm512_set1_ps(1e-5f), _CMP_NLE_UQ);
    return p;
}

// A channel's weighted mean of a group, blended with its fill when Fills.
template <typename T, bool Fills>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512
pairedMean(const PairedWeights& p, __m512 a0, __m512 b0, __m512 a1, __m512 b1, __m512 fill)
{
    __m512 v = _mm512_mul_ps(p.w00, a0);
    if constexpr (std::is_same_v<T, float>) v = _mm512_add_ps(_mm512_setzero_ps(), v);
    v = _mm512_add_ps(v, _mm512_mul_ps(p.w10, b0));
    v = _mm512_add_ps(v, _mm512_mul_ps(p.w01, a1));
    v = _mm512_add_ps(v, _mm512_mul_ps(p.w11, b1));
    v = _mm512_div_ps(v, p.sum);
    if constexpr (Fills) v = _mm512_add_ps(_mm512_mul_ps(fill, _mm512_sub_ps(_mm512_set1_ps(1.0f), p.sum)), _mm512_mul_ps(v, p.sum));
    return v;
}

// The alpha of a group: the weight sum (times the full value for integer samples).
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void storePairedAlphaAVX512(const PairedWeights& p, __mmask16 mask,
                                                                                                      __m512i hold, T* o)
{
    if constexpr (std::is_same_v<T, float>) storePairedAVX512<T, true>(p.sum, p.calc, mask | p.calc, hold, o);
    else storePairedAVX512<T, true>(_mm512_mul_ps(p.sum, _mm512_set1_ps(float(fullValue<T>()))), p.calc, mask | p.calc, hold, o);
}

// The channel taps, outputs, fills and held values of weightedRowPairsAVX512's rows.
template <typename T, int NC>
struct PairedChannels {
    const float* a0[NC];
    const float* b0[NC];
    const float* a1[NC];
    const float* b1[NC];
    T* o[NC];
    float fill[NC];
    const T* hold[NC];
    T* alpha;
    const T* holdAlpha;
    bool holds;
};

// The groups of destination row `row` (and of row + kSide when Two), whose weights are w and w2.
// The pointers are copied into locals first: the stores of 8-bit samples may alias anything in
// memory, locals whose address is not taken they cannot.
template <typename T, int NC, bool Two, bool Fills>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void
pairedGroups(const ScaledRows& s, const PairedChannels<T, NC>& ch, const ScaledState::Slot& alpha0, const ScaledState::Slot& alpha1,
             const ScaledState::Weights& w, const ScaledState::Weights& w2, int row)
{
    const float* a0[NC];
    const float* b0[NC];
    const float* a1[NC];
    const float* b1[NC];
    T* o[NC];
    __m512 fill[NC];
    __m512i hold[NC];
#pragma GCC unroll 4
    for (int c = 0; c < NC; ++c) {
        a0[c] = ch.a0[c], b0[c] = ch.b0[c], a1[c] = ch.a1[c], b1[c] = ch.b1[c];
        o[c] = ch.o[c] + row;
        fill[c] = _mm512_set1_ps(ch.fill[c]);
        hold[c] = heldValue<T>(ch.hold[c]);
    }
    T* const alpha = ch.alpha ? ch.alpha + row : nullptr;
    const __m512i holdAlpha = heldValue<T>(ch.holdAlpha);
    const float* const alpha0a = alpha0.a;
    const float* const alpha0b = alpha0.b;
    const float* const alpha1a = alpha1.a;
    const float* const alpha1b = alpha1.b;
    const bool holds = ch.holds;
    const int groups = s.groups;
    for (int q = 0; q < groups; ++q) {
        const int k = 16 * q;
        const __mmask16 cols = s.use[q];
        const __m512 aa = _mm512_load_ps(alpha0a + k), ab = _mm512_load_ps(alpha0b + k);
        const __m512 ba = _mm512_load_ps(alpha1a + k), bb = _mm512_load_ps(alpha1b + k);
        const PairedWeights p = pairedWeights<T>(w, k, aa, ab, ba, bb, cols);
        PairedWeights p2 = p;
        if constexpr (Two) p2 = pairedWeights<T>(w2, k, aa, ab, ba, bb, cols);
        // With held values every used column is stored.
        const __mmask16 held = holds ? cols : __mmask16(0);
        if (!(p.calc | p2.calc | held)) continue;
        const __mmask16 mask = held | p.calc, mask2 = held | p2.calc;
#pragma GCC unroll 4
        for (int c = 0; c < NC; ++c) {
            const __m512 ta = _mm512_load_ps(a0[c] + k), tb = _mm512_load_ps(b0[c] + k);
            const __m512 tc = _mm512_load_ps(a1[c] + k), td = _mm512_load_ps(b1[c] + k);
            storePairedAVX512<T, !Fills>(pairedMean<T, Fills>(p, ta, tb, tc, td, fill[c]), p.calc, mask, hold[c], o[c] + k);
            if constexpr (Two)
                storePairedAVX512<T, !Fills>(pairedMean<T, Fills>(p2, ta, tb, tc, td, fill[c]), p2.calc, mask2, hold[c], o[c] + kSide + k);
        }
        if (alpha) {
            storePairedAlphaAVX512<T>(p, held, holdAlpha, alpha + k);
            if constexpr (Two) storePairedAlphaAVX512<T>(p2, held, holdAlpha, alpha + kSide + k);
        }
    }
}

// The rows of weightedScaledRows (the same arguments, n = NC), two at a time where they share
// their source rows; `holds` as above.
template <typename T, int NC>
__attribute__((target("avx512f,avx512bw,avx512vl"))) void weightedRowPairsAVX512(const ScaledRows& s, ScaledState* states,
                                                                                ScaledState& alphaState, const T* const* blocks,
                                                                                const T* alphaBlock, int stride, const AxisTable& rows,
                                                                                int count, int rh, T* const* outs, int at,
                                                                                const T* fills, T* alpha, const T* holds)
{
    PairedChannels<T, NC> ch;
    for (int c = 0; c < NC; ++c) {
        ch.o[c] = outs[c];
        ch.fill[c] = fills ? float(fills[c]) : 0.0f;
        ch.hold[c] = holds ? holds + c : nullptr;
    }
    ch.alpha = alpha;
    ch.holdAlpha = holds && alpha ? holds + NC : nullptr;
    ch.holds = holds != nullptr;
    const auto valid = [&](int i) { return rows.ok[i] && rows.i[i] >= 0 && rows.i[i] < rh - 1; };
    for (int i = 0; i < count;) {
        if (!valid(i)) {
            ++i;
            continue;
        }
        const int iv = rows.i[i];
        const bool two = i + 1 < count && valid(i + 1) && rows.i[i + 1] == iv;
        const size_t r0 = size_t(iv) * size_t(stride), r1 = r0 + size_t(stride);
        const ScaledState::Slot& alpha0 = pairedAlphaTaps<T>(s, alphaState, iv, alphaBlock + r0, iv + 1);
        const ScaledState::Slot& alpha1 = pairedAlphaTaps<T>(s, alphaState, iv + 1, alphaBlock + r1, iv);
        bool fresh;
        const float fv = rows.f[i];
        ScaledState::Weights& w = alphaState.weightsFor(fv, fresh);
        if (fresh) scaledWeightsOf(s, fv, 1 - fv, w);
        for (int c = 0; c < NC; ++c) {
            const ScaledState::Slot& t0 = scaledTaps<T>(s, states[c], iv, blocks[c] + r0, iv + 1);
            const ScaledState::Slot& t1 = scaledTaps<T>(s, states[c], iv + 1, blocks[c] + r1, iv);
            ch.a0[c] = t0.a, ch.b0[c] = t0.b, ch.a1[c] = t1.a, ch.b1[c] = t1.b;
        }
        const int row = at + i * kSide;
        if (two) {
            const float fv2 = rows.f[i + 1];
            ScaledState::Weights& w2 = alphaState.weightsFor(fv2, fresh, &w);
            if (fresh) scaledWeightsOf(s, fv2, 1 - fv2, w2);
            if (fills) pairedGroups<T, NC, true, true>(s, ch, alpha0, alpha1, w, w2, row);
            else pairedGroups<T, NC, true, false>(s, ch, alpha0, alpha1, w, w2, row);
            i += 2;
        } else {
            if (fills) pairedGroups<T, NC, false, true>(s, ch, alpha0, alpha1, w, w, row);
            else pairedGroups<T, NC, false, false>(s, ch, alpha0, alpha1, w, w, row);
            ++i;
        }
    }
}

// The same pairs eight pixels a step with AVX2 and FMA, on the eight-column tables: each lane
// with the arithmetic of weightedRowPairsAVX512 (and so of weightedScaledRows), in its order; a
// group whose columns are not all stored goes through a copy.
#define NEMRO_PAIRS_AVX2 __attribute__((target("avx2,fma"), always_inline)) inline

template <typename T>
NEMRO_PAIRS_AVX2 __m256 reciprocalAlphaWeightsAVX2(__m256 a)
{
    const __m256 full = _mm256_set1_ps(float(fullValue<T>())), r = _mm256_set1_ps(1.0f / float(fullValue<T>()));
    const __m256 q = _mm256_mul_ps(a, r);
    return _mm256_fmadd_ps(_mm256_fnmadd_ps(q, full, a), r, q);
}

// A window of 8 samples as floats, as the eight-column rows convert it.
template <typename T>
NEMRO_PAIRS_AVX2 __m256 scaledWindowAVX2(const T* r)
{
    if constexpr (std::is_same_v<T, float>)
        return _mm256_loadu_ps(r);
    else if constexpr (std::is_same_v<T, uint8_t>)
        return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r))));
    else
        return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r))));
}

template <typename T>
NEMRO_PAIRS_AVX2 const ScaledState::Slot& pairedAlphaTapsAVX2(const ScaledRows& s, ScaledState& state, int row, const T* r, int keep)
{
    bool fresh;
    ScaledState::Slot& slot = state.slotFor(row, keep, fresh);
    if (fresh && !std::is_same_v<T, float> && s.narrow) {
        // Each window's weights once, then permuted: the same lanes' arithmetic.
        for (int q = 0; q < s.groups; ++q) {
            const __m256 lo = reciprocalAlphaWeightsAVX2<T>(scaledWindowAVX2<T>(r + s.base[q]));
            _mm256_store_ps(slot.a + 8 * q, _mm256_permutevar8x32_ps(lo, _mm256_load_si256(reinterpret_cast<const __m256i*>(s.idx0 + 8 * q))));
            _mm256_store_ps(slot.b + 8 * q, _mm256_permutevar8x32_ps(lo, _mm256_load_si256(reinterpret_cast<const __m256i*>(s.idx1 + 8 * q))));
        }
    } else if (fresh) {
        scaledTapsOf<T>(s, r, slot.a, slot.b);
        if constexpr (!std::is_same_v<T, float>)
            for (int k = 0; k < 8 * s.groups; k += 8) {
                _mm256_store_ps(slot.a + k, reciprocalAlphaWeightsAVX2<T>(_mm256_load_ps(slot.a + k)));
                _mm256_store_ps(slot.b + k, reciprocalAlphaWeightsAVX2<T>(_mm256_load_ps(slot.b + k)));
            }
    }
    return slot;
}

// One channel's quotients v of a group as storePairedAVX512 stores them: the lanes of `calc` (a
// lane mask) computed, the others `hold`, stored in the lanes of `mask`.
template <typename T, bool plain>
NEMRO_PAIRS_AVX2 void storePairedAVX2(__m256 v, __m256 calc, unsigned mask, __m256i hold, T* o)
{
    alignas(32) T values[8];
    T* const to = mask == 0xFF ? o : values;
    if constexpr (std::is_same_v<T, float>) {
        _mm256_storeu_ps(to, _mm256_blendv_ps(_mm256_castsi256_ps(hold), v, calc));
    } else {
        __m256 x = _mm256_add_ps(v, _mm256_set1_ps(0.5f));
        // Negative sums (and NaN) go to 0 as roundStore sends them; without fills the sums are
        // never negative and the packs' saturation is the upper limit.
        if constexpr (!plain) x = _mm256_min_ps(_mm256_max_ps(x, _mm256_setzero_ps()), _mm256_set1_ps(float(fullValue<T>())));
        const __m256i r = _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(hold), _mm256_castsi256_ps(_mm256_cvttps_epi32(x)), calc));
        const __m128i lo = _mm256_castsi256_si128(r), hi = _mm256_extracti128_si256(r, 1);
        if constexpr (std::is_same_v<T, uint8_t>) {
            const __m128i w = _mm_packs_epi32(lo, hi);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(w, w));
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packus_epi32(lo, hi));
        }
    }
    if (mask != 0xFF)
        for (int j = 0; j < 8; ++j)
            if ((mask >> j) & 1) o[j] = values[j];
}

template <typename T>
NEMRO_PAIRS_AVX2 __m256i heldValueAVX2(const T* hold)
{
    if (!hold) return _mm256_setzero_si256();
    if constexpr (std::is_same_v<T, float>) return _mm256_castps_si256(_mm256_set1_ps(*hold));
    else return _mm256_set1_epi32(int(*hold));
}

struct PairedWeightsAVX2 {
    __m256 w00, w10, w01, w11, sum, above;
    unsigned calc;
};

template <typename T>
NEMRO_PAIRS_AVX2 PairedWeightsAVX2 pairedWeightsAVX2(const ScaledState::Weights& w, int k, __m256 a0, __m256 b0, __m256 a1, __m256 b1,
                                                    unsigned cols)
{
    PairedWeightsAVX2 p;
    p.w00 = _mm256_mul_ps(_mm256_load_ps(w.w00 + k), a0);
    p.w10 = _mm256_mul_ps(_mm256_load_ps(w.w10 + k), b0);
    p.w01 = _mm256_mul_ps(_mm256_load_ps(w.w01 + k), a1);
    p.w11 = _mm256_mul_ps(_mm256_load_ps(w.w11 + k), b1);
    __m256 first = p.w00;
    if constexpr (std::is_same_v<T, float>) first = _mm256_add_ps(first, _mm256_setzero_ps());
    p.sum = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(first, p.w10), p.w01), p.w11);
    p.above = _mm256_cmp_ps(p.sum, _mm256_set1_ps(1e-5f), _CMP_NLE_UQ);
    p.calc = cols & unsigned(_mm256_movemask_ps(p.above));
    return p;
}

template <typename T, bool Fills>
NEMRO_PAIRS_AVX2 __m256 pairedMeanAVX2(const PairedWeightsAVX2& p, __m256 a0, __m256 b0, __m256 a1, __m256 b1, __m256 fill)
{
    __m256 v = _mm256_mul_ps(p.w00, a0);
    if constexpr (std::is_same_v<T, float>) v = _mm256_add_ps(_mm256_setzero_ps(), v);
    v = _mm256_add_ps(v, _mm256_mul_ps(p.w10, b0));
    v = _mm256_add_ps(v, _mm256_mul_ps(p.w01, a1));
    v = _mm256_add_ps(v, _mm256_mul_ps(p.w11, b1));
    v = _mm256_div_ps(v, p.sum);
    if constexpr (Fills) v = _mm256_add_ps(_mm256_mul_ps(fill, _mm256_sub_ps(_mm256_set1_ps(1.0f), p.sum)), _mm256_mul_ps(v, p.sum));
    return v;
}

template <typename T>
NEMRO_PAIRS_AVX2 void storePairedAlphaAVX2(const PairedWeightsAVX2& p, unsigned mask, __m256i hold, T* o)
{
    if constexpr (std::is_same_v<T, float>) storePairedAVX2<T, true>(p.sum, p.above, mask | p.calc, hold, o);
    else storePairedAVX2<T, true>(_mm256_mul_ps(p.sum, _mm256_set1_ps(float(fullValue<T>()))), p.above, mask | p.calc, hold, o);
}

template <typename T, int NC, bool Two, bool Fills>
NEMRO_PAIRS_AVX2 void pairedGroupsAVX2(const ScaledRows& s, const PairedChannels<T, NC>& ch, const ScaledState::Slot& alpha0,
                                       const ScaledState::Slot& alpha1, const ScaledState::Weights& w, const ScaledState::Weights& w2,
                                       int row)
{
    const float* a0[NC];
    const float* b0[NC];
    const float* a1[NC];
    const float* b1[NC];
    T* o[NC];
    __m256 fill[NC];
    __m256i hold[NC];
#pragma GCC unroll 4
    for (int c = 0; c < NC; ++c) {
        a0[c] = ch.a0[c], b0[c] = ch.b0[c], a1[c] = ch.a1[c], b1[c] = ch.b1[c];
        o[c] = ch.o[c] + row;
        fill[c] = _mm256_set1_ps(ch.fill[c]);
        hold[c] = heldValueAVX2<T>(ch.hold[c]);
    }
    T* const alpha = ch.alpha ? ch.alpha + row : nullptr;
    const __m256i holdAlpha = heldValueAVX2<T>(ch.holdAlpha);
    const float* const alpha0a = alpha0.a;
    const float* const alpha0b = alpha0.b;
    const float* const alpha1a = alpha1.a;
    const float* const alpha1b = alpha1.b;
    const bool holds = ch.holds;
    const int groups = s.groups;
    for (int q = 0; q < groups; ++q) {
        const int k = 8 * q;
        const unsigned cols = s.use[q];
        const __m256 aa = _mm256_load_ps(alpha0a + k), ab = _mm256_load_ps(alpha0b + k);
        const __m256 ba = _mm256_load_ps(alpha1a + k), bb = _mm256_load_ps(alpha1b + k);
        const PairedWeightsAVX2 p = pairedWeightsAVX2<T>(w, k, aa, ab, ba, bb, cols);
        PairedWeightsAVX2 p2 = p;
        if constexpr (Two) p2 = pairedWeightsAVX2<T>(w2, k, aa, ab, ba, bb, cols);
        const unsigned held = holds ? cols : 0u;
        if (!(p.calc | p2.calc | held)) continue;
        const unsigned mask = held | p.calc, mask2 = held | p2.calc;
#pragma GCC unroll 4
        for (int c = 0; c < NC; ++c) {
            const __m256 ta = _mm256_load_ps(a0[c] + k), tb = _mm256_load_ps(b0[c] + k);
            const __m256 tc = _mm256_load_ps(a1[c] + k), td = _mm256_load_ps(b1[c] + k);
            storePairedAVX2<T, !Fills>(pairedMeanAVX2<T, Fills>(p, ta, tb, tc, td, fill[c]), p.above, mask, hold[c], o[c] + k);
        }
        // The second row's channels after the first's, their taps loaded again: with sixteen
        // registers, both rows' weights and sums live at once spill to the stack.
        if constexpr (Two) {
#pragma GCC unroll 4
            for (int c = 0; c < NC; ++c) {
                const __m256 ta = _mm256_load_ps(a0[c] + k), tb = _mm256_load_ps(b0[c] + k);
                const __m256 tc = _mm256_load_ps(a1[c] + k), td = _mm256_load_ps(b1[c] + k);
                storePairedAVX2<T, !Fills>(pairedMeanAVX2<T, Fills>(p2, ta, tb, tc, td, fill[c]), p2.above, mask2, hold[c],
                                           o[c] + kSide + k);
            }
        }
        if (alpha) {
            storePairedAlphaAVX2<T>(p, held, holdAlpha, alpha + k);
            if constexpr (Two) storePairedAlphaAVX2<T>(p2, held, holdAlpha, alpha + kSide + k);
        }
    }
}

// weightedRowPairsAVX512's rows (the same arguments) on the eight-column tables.
template <typename T, int NC>
__attribute__((target("avx2,fma"))) void weightedRowPairsAVX2(const ScaledRows& s, ScaledState* states, ScaledState& alphaState,
                                                              const T* const* blocks, const T* alphaBlock, int stride,
                                                              const AxisTable& rows, int count, int rh, T* const* outs, int at,
                                                              const T* fills, T* alpha, const T* holds)
{
    PairedChannels<T, NC> ch;
    for (int c = 0; c < NC; ++c) {
        ch.o[c] = outs[c];
        ch.fill[c] = fills ? float(fills[c]) : 0.0f;
        ch.hold[c] = holds ? holds + c : nullptr;
    }
    ch.alpha = alpha;
    ch.holdAlpha = holds && alpha ? holds + NC : nullptr;
    ch.holds = holds != nullptr;
    const auto valid = [&](int i) { return rows.ok[i] && rows.i[i] >= 0 && rows.i[i] < rh - 1; };
    for (int i = 0; i < count;) {
        if (!valid(i)) {
            ++i;
            continue;
        }
        const int iv = rows.i[i];
        const bool two = i + 1 < count && valid(i + 1) && rows.i[i + 1] == iv;
        const size_t r0 = size_t(iv) * size_t(stride), r1 = r0 + size_t(stride);
        const ScaledState::Slot& alpha0 = pairedAlphaTapsAVX2<T>(s, alphaState, iv, alphaBlock + r0, iv + 1);
        const ScaledState::Slot& alpha1 = pairedAlphaTapsAVX2<T>(s, alphaState, iv + 1, alphaBlock + r1, iv);
        bool fresh;
        const float fv = rows.f[i];
        ScaledState::Weights& w = alphaState.weightsFor(fv, fresh);
        if (fresh) scaledWeightsOf(s, fv, 1 - fv, w);
        for (int c = 0; c < NC; ++c) {
            const ScaledState::Slot& t0 = scaledTaps<T>(s, states[c], iv, blocks[c] + r0, iv + 1);
            const ScaledState::Slot& t1 = scaledTaps<T>(s, states[c], iv + 1, blocks[c] + r1, iv);
            ch.a0[c] = t0.a, ch.b0[c] = t0.b, ch.a1[c] = t1.a, ch.b1[c] = t1.b;
        }
        const int row = at + i * kSide;
        if (two) {
            const float fv2 = rows.f[i + 1];
            ScaledState::Weights& w2 = alphaState.weightsFor(fv2, fresh, &w);
            if (fresh) scaledWeightsOf(s, fv2, 1 - fv2, w2);
            if (fills) pairedGroupsAVX2<T, NC, true, true>(s, ch, alpha0, alpha1, w, w2, row);
            else pairedGroupsAVX2<T, NC, true, false>(s, ch, alpha0, alpha1, w, w2, row);
            i += 2;
        } else {
            if (fills) pairedGroupsAVX2<T, NC, false, true>(s, ch, alpha0, alpha1, w, w, row);
            else pairedGroupsAVX2<T, NC, false, false>(s, ch, alpha0, alpha1, w, w, row);
            ++i;
        }
    }
}
#undef NEMRO_PAIRS_AVX2

// Whether reciprocalAlphaWeightsAVX2 gives the bits of the division a / full for every sample
// value of T (8-bit and 16-bit samples).
template <typename T>
__attribute__((target("avx2,fma"))) bool reciprocalAlphaWeightsMatchAVX2()
{
    constexpr int full = int(fullValue<T>());
    alignas(32) float v[8];
    for (int a = 0; a <= full; a += 8) {
        for (int j = 0; j < 8; ++j) v[j] = float(std::min(a + j, full));
        const __m256 x = _mm256_load_ps(v);
        const __m256 d = _mm256_div_ps(x, _mm256_set1_ps(float(full)));
        const __m256i same = _mm256_cmpeq_epi32(_mm256_castps_si256(reciprocalAlphaWeightsAVX2<T>(x)), _mm256_castps_si256(d));
        if (_mm256_movemask_epi8(same) != -1) return false;
    }
    return true;
}

// Whether reciprocalAlphaWeights gives the bits of the division a / full for every sample value
// of T (8-bit and 16-bit samples).
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) bool reciprocalAlphaWeightsMatch()
{
    constexpr int full = int(fullValue<T>());
    alignas(64) float v[16];
    for (int a = 0; a <= full; a += 16) {
        for (int j = 0; j < 16; ++j) v[j] = float(std::min(a + j, full));
        const __m512 x = _mm512_load_ps(v);
        const __m512 d = _mm512_div_ps(x, _mm512_set1_ps(float(full)));
        if (_mm512_cmpneq_epi32_mask(_mm512_castps_si512(reciprocalAlphaWeights<T>(x)), _mm512_castps_si512(d))) return false;
    }
    return true;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace

}  // namespace Nemro::DataStorage
