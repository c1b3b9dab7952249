// The bilinear rows of axis-aligned maps sixteen pixels a step with AVX-512: the taps of each
// source row kept for the destination rows that read it, the float and the quarter rows.
//
// An internal header of the affine maps (the AffineTransform, Affine*Frame and AffineBoxes
// files): only they include it. Its helpers are file-local to each of those translation units.
#pragma once

#include "datastorage/pyramid/AffineGatheredRows.h"

namespace Nemro::DataStorage {

namespace {

// GCC 12's AVX-512 headers warn of their own undefined-vector idiom here too.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Bilinear rows of axis-aligned maps (no rotation or shear) sixteen pixels a step with AVX-512.
// Every destination row of a tile reads the same source columns, so the two taps of each column
// are picked once per source row from a window of 32 samples (converted to float as the per-pixel
// sum converts them) and kept for the destination rows that read that row; then each lane forms
// w00 = (1 - fu)(1 - fv), w10 = fu (1 - fv), w01 = (1 - fu) fv, w11 = fu fv and the sum
// ((((0 + w00 a) + w10 b) + w01 c) + w11 d) in that order, stored as roundStore does: the bits of
// the per-pixel loop for every sample type and every fraction. Columns whose taps of a group of
// sixteen span more than the window keep the tile on the paths before.
// Integer samples whose column and row fractions are all quarters (0, 1/4, 1/2, 3/4: maps by 2,
// shifted by whole or half pixels, flipped) take integer rows there: every float product and
// partial sum of those rows is exact (a multiple of 1/16 below 2^20), so with weights in
// sixteenths the sum plus a half truncated is (S + 8) >> 4 of the integer sum S, halves rounded
// up, and the integer rows give the same bits.

// Room the windows may read past a block's last sample.
constexpr size_t kScaledRowsRoom = 32;

// The column (or row) tables of a tile part of an axis-aligned map: for each destination column
// (row), what mapColumn (mapRow) gives it: the source coordinate s, the cell i and fraction f, and
// whether it maps inside (ok).
struct AxisTable {
    alignas(32) double s[kSide];
    alignas(32) int32_t i[kSide];
    alignas(32) float f[kSide];
    bool ok[kSide];
};

// The column tables of a tile part (they depend on its columns and its block's left edge alone).
// Groups of 16 columns with windows of 32 samples under AVX-512 (`wide`), else groups of 8 with
// windows of 16 under AVX2.
struct ScaledRows {
    alignas(64) int32_t idx0[kSide], idx1[kSide];  // taps within their group's window
    alignas(64) float fu[kSide], gu[kSide];
    int base[kSide / 8] = {};
    uint16_t use[kSide / 8] = {};  // the columns a group writes
    int groups = 0;
    bool wide = false;
    // Every group's taps lie within the first 16 samples of its window (wide groups of maps that
    // enlarge by about 2 or more): the taps come from one conversion of 16 samples.
    bool narrow = false;
    // The integer rows of quarter fractions: every used column's fraction is a quarter and its
    // weight one less it. The sixteen-column form's tables: 8-bit, tap indices into the 16-bit
    // windows of a pair of groups (the odd group's plus 32) and the weights in quarters; 16-bit,
    // the two taps of each column side by side in its group's window and the weight pair
    // (gu, fu) in quarters.
    bool quarter = false;
    alignas(64) uint16_t qa[kSide], qb[kSide], qg[kSide], qf[kSide];
    alignas(64) uint16_t qab[2 * kSide];
    alignas(64) uint32_t qw[kSide];
    uint32_t quse[kSide / 32] = {};  // the columns a pair of groups writes
    // The eight-column form's: 8-bit, for each pair of groups the byte shuffle of the taps (a, b)
    // of each column from the two 16-sample windows side by side and the byte weights (gu, fu);
    // 16-bit, the byte shuffle of each column's taps from either half of its window, the halves
    // it takes them from (0x80: the upper), and the weight pairs in qw.
    alignas(32) uint8_t e8idx[2 * kSide], e8w[2 * kSide];
    alignas(32) uint8_t e16idx[4 * kSide], e16sel[4 * kSide];

    static bool available()
    {
        return (cpuHasAVX512BWVL() || cpuHasAVX2()) && pyramidPathOptions().scaledRows;
    }

    // Columns i < n with `on` set (all when null) take taps i0[i] and i1[i] (within the block) and
    // fraction f[i], weight g[i] = 1 - f[i]. False when a group's taps span more than a window.
    // The arrays hold kSide entries (those past n are not used).
    bool setColumns(const int* i0, const int* i1, const float* f, const float* g, const bool* on, int n)
    {
        wide = cpuHasAVX512BWVL() && pyramidPathOptions().wideRows;
        return wide ? setColumnsWide(i0, i1, f, g, on, n) : setColumnsEight(i0, i1, f, g, on, n);
    }
    bool setColumnsWide(const int* i0, const int* i1, const float* f, const float* g, const bool* on, int n);
    // The quarter tables from the wide tables; false when a used column's fraction is no quarter.
    bool setQuarters();
    bool setColumnsEight(const int* i0, const int* i1, const float* f, const float* g, const bool* on, int n)
    {
        groups = (n + 7) / 8;
        narrow = false;
        for (int q = 0; q < groups; ++q) {
            int lo = INT_MAX, hi = INT_MIN;
            unsigned mask = 0;
            for (int i = 8 * q; i < std::min(n, 8 * q + 8); ++i)
                if (!on || on[i]) {
                    lo = std::min(lo, std::min(i0[i], i1[i]));
                    hi = std::max(hi, std::max(i0[i], i1[i]));
                    mask |= 1u << (i - 8 * q);
                }
            if (mask == 0) lo = hi = 0;
            if (lo < 0 || int64_t(hi) - lo > 15) return false;
            base[q] = lo;
            use[q] = uint16_t(mask);
            for (int i = 8 * q; i < 8 * q + 8; ++i) {
                const bool used = (mask >> (i - 8 * q)) & 1;
                idx0[i] = used ? i0[i] - lo : 0;
                idx1[i] = used ? i1[i] - lo : 0;
                fu[i] = used ? f[i] : 0.0f;
                gu[i] = used ? g[i] : 0.0f;
            }
        }
        quarter = pyramidPathOptions().quarterRows && setQuartersEight();
        return true;
    }
    bool setQuartersEight();
};

// What the rows of one block keep: the taps of two source rows, a[i] = r[i0], b[i] = r[i1] of
// column i, and the column weights of the last two row fractions (bit patterns).
struct ScaledState {
    struct Slot {
        int row = INT_MIN;
        alignas(64) float a[kSide], b[kSide];
    };
    Slot slots[2];
    struct Weights {
        bool set = false;
        uint32_t bits = 0;
        alignas(64) float w00[kSide], w10[kSide], w01[kSide], w11[kSide];
    };
    Weights weights[2];
    int nextWeights = 0;
    // The integer rows' column sums of two source rows, gu a + fu b in quarters (16 bits for
    // 8-bit samples, 32 bits less 4 x 32768 for 16-bit samples).
    struct QuarterSlot {
        int row = INT_MIN;
        alignas(64) uint32_t h[kSide];
    };
    QuarterSlot quarterSlots[2];
    void reset()
    {
        slots[0].row = slots[1].row = INT_MIN;
        weights[0].set = weights[1].set = false;
        quarterSlots[0].row = quarterSlots[1].row = INT_MIN;
    }
    QuarterSlot& quarterSlotFor(int row, int keep, bool& fresh)
    {
        fresh = false;
        if (quarterSlots[0].row == row) return quarterSlots[0];
        if (quarterSlots[1].row == row) return quarterSlots[1];
        QuarterSlot& slot = quarterSlots[quarterSlots[0].row == keep ? 1 : 0];
        slot.row = row;
        fresh = true;
        return slot;
    }
    // The slot holding source row `row`'s taps; `fresh` says they are still to be computed into
    // it (the slot given up is never `keep`'s).
    Slot& slotFor(int row, int keep, bool& fresh)
    {
        fresh = false;
        if (slots[0].row == row) return slots[0];
        if (slots[1].row == row) return slots[1];
        Slot& slot = slots[slots[0].row == keep ? 1 : 0];
        slot.row = row;
        fresh = true;
        return slot;
    }
    // The weights of row fraction fv, kept for the last two fractions; `fresh` as above (the
    // slot given up is never `keep`).
    Weights& weightsFor(float fv, bool& fresh, const Weights* keep = nullptr)
    {
        uint32_t bits;
        std::memcpy(&bits, &fv, sizeof bits);
        fresh = false;
        if (weights[0].set && weights[0].bits == bits) return weights[0];
        if (weights[1].set && weights[1].bits == bits) return weights[1];
        Weights* pick = &weights[nextWeights];
        if (pick == keep) pick = &weights[nextWeights ^ 1];
        else nextWeights ^= 1;
        Weights& w = *pick;
        w.set = true;
        w.bits = bits;
        fresh = true;
        return w;
    }
};

__attribute__((target("avx512f,avx512bw,avx512vl"))) bool ScaledRows::setColumnsWide(const int* i0, const int* i1, const float* f,
                                                                                const float* g, const bool* on, int n)
{
    groups = (n + 15) / 16;
    narrow = pyramidPathOptions().narrowTaps;
    for (int q = 0; q < groups; ++q) {
        const int k = 16 * q;
        __mmask16 mask = n - k >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (n - k)) - 1);
        if (on) {
            const __m128i flags = _mm_loadu_si128(reinterpret_cast<const __m128i*>(on + k));
            mask &= _mm_test_epi8_mask(flags, flags);
        }
        const __m512i a = _mm512_loadu_si512(i0 + k), b = _mm512_loadu_si512(i1 + k);
        const int lo = mask ? _mm512_mask_reduce_min_epi32(mask, _mm512_min_epi32(a, b)) : 0;
        const int hi = mask ? _mm512_mask_reduce_max_epi32(mask, _mm512_max_epi32(a, b)) : 0;
        if (lo < 0 || int64_t(hi) - lo > 31) return false;
        if (hi - lo > 15) narrow = false;
        base[q] = lo;
        use[q] = uint16_t(mask);
        const __m512i L = _mm512_set1_epi32(lo);
        _mm512_store_si512(idx0 + k, _mm512_maskz_sub_epi32(mask, a, L));
        _mm512_store_si512(idx1 + k, _mm512_maskz_sub_epi32(mask, b, L));
        _mm512_store_ps(fu + k, _mm512_maskz_mov_ps(mask, _mm512_loadu_ps(f + k)));
        _mm512_store_ps(gu + k, _mm512_maskz_mov_ps(mask, _mm512_loadu_ps(g + k)));
    }
    quarter = pyramidPathOptions().quarterRows && setQuarters();
    return true;
}

// Quarters of a fraction f (0 to 3), or -1 when f is not one of 0, 1/4, 1/2, 3/4.
inline int quartersOf(float f)
{
    const float q = f * 4.0f;
    return q >= 0.0f && q <= 3.0f && q == float(int(q)) ? int(q) : -1;
}

bool ScaledRows::setQuartersEight()
{
    for (int q = 0; q < groups; ++q)
        for (int j = 0; j < 8; ++j) {
            const int i = 8 * q + j;
            const bool used = (use[q] >> j) & 1;
            const int fq = used ? quartersOf(fu[i]) : 0;
            if (fq < 0 || (used && gu[i] != 1.0f - fu[i])) return false;
            const int gq = used ? 4 - fq : 0;
            e8idx[2 * i] = uint8_t(idx0[i]), e8idx[2 * i + 1] = uint8_t(idx1[i]);
            e8w[2 * i] = uint8_t(gq), e8w[2 * i + 1] = uint8_t(fq);
            const int a = idx0[i], b = idx1[i];
            e16idx[4 * i] = uint8_t(2 * (a & 7)), e16idx[4 * i + 1] = uint8_t(2 * (a & 7) + 1);
            e16idx[4 * i + 2] = uint8_t(2 * (b & 7)), e16idx[4 * i + 3] = uint8_t(2 * (b & 7) + 1);
            e16sel[4 * i] = e16sel[4 * i + 1] = a >= 8 ? 0x80 : 0;
            e16sel[4 * i + 2] = e16sel[4 * i + 3] = b >= 8 ? 0x80 : 0;
            qw[i] = uint32_t(gq) | uint32_t(fq) << 16;
        }
    return true;
}

__attribute__((target("avx512f,avx512bw,avx512vl"))) bool ScaledRows::setQuarters()
{
    const __m512 four = _mm512_set1_ps(4.0f), one = _mm512_set1_ps(1.0f);
    const __m512i three = _mm512_set1_epi32(3), fourI = _mm512_set1_epi32(4), zero = _mm512_setzero_si512();
    for (int q = 0; q < groups; ++q) {
        const int k = 16 * q;
        const __mmask16 used = use[q];
        const __m512 f = _mm512_load_ps(fu + k), g = _mm512_load_ps(gu + k);
        const __m512 f4 = _mm512_mul_ps(f, four);
        const __m512i fq = _mm512_cvttps_epi32(f4);
        // A quarter: 4 f whole and within 0 to 3 (NaN compares false), and g = 1 - f.
        const __mmask16 quarters = _mm512_mask_cmp_ps_mask(used, _mm512_cvtepi32_ps(fq), f4, _CMP_EQ_OQ) &
                                   _mm512_cmp_epi32_mask(fq, zero, _MM_CMPINT_NLT) & _mm512_cmp_epi32_mask(fq, three, _MM_CMPINT_LE) &
                                   _mm512_cmp_ps_mask(g, _mm512_sub_ps(one, f), _CMP_EQ_OQ);
        if (quarters != used) return false;
        if (q % 2 == 0) quse[q / 2] = used;
        else quse[q / 2] |= uint32_t(used) << 16;
        const __m512i qfI = _mm512_maskz_mov_epi32(used, fq), qgI = _mm512_maskz_sub_epi32(used, fourI, fq);
        const __m512i a = _mm512_load_si512(idx0 + k), b = _mm512_load_si512(idx1 + k);
        const __m512i shift = _mm512_set1_epi32((q & 1) * 32);
        _mm256_store_si256(reinterpret_cast<__m256i*>(qa + k), _mm512_cvtepi32_epi16(_mm512_add_epi32(a, shift)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(qb + k), _mm512_cvtepi32_epi16(_mm512_add_epi32(b, shift)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(qf + k), _mm512_cvtepi32_epi16(qfI));
        _mm256_store_si256(reinterpret_cast<__m256i*>(qg + k), _mm512_cvtepi32_epi16(qgI));
        _mm512_store_si512(qab + 2 * k, _mm512_or_si512(a, _mm512_slli_epi32(b, 16)));
        _mm512_store_si512(qw + k, _mm512_or_si512(qgI, _mm512_slli_epi32(qfI, 16)));
    }
    return true;
}

template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512 scaledWindow(const T* r)
{
    if constexpr (std::is_same_v<T, float>)
        return _mm512_loadu_ps(r);
    else if constexpr (std::is_same_v<T, uint8_t>)
        return _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r))));
    else
        return _mm512_cvtepi32_ps(_mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r))));
}

// The taps of source row r (the block's row, with kScaledRowsRoom samples readable after it).
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void scaledTapsAVX512(const ScaledRows& s, const T* r,
                                                                                               float* a, float* b)
{
    if (s.narrow) {
        for (int q = 0; q < s.groups; ++q) {
            const __m512 lo = scaledWindow<T>(r + s.base[q]);
            _mm512_store_ps(a + 16 * q, _mm512_permutexvar_ps(_mm512_load_si512(s.idx0 + 16 * q), lo));
            _mm512_store_ps(b + 16 * q, _mm512_permutexvar_ps(_mm512_load_si512(s.idx1 + 16 * q), lo));
        }
        return;
    }
    for (int q = 0; q < s.groups; ++q) {
        const T* w = r + s.base[q];
        const __m512 lo = scaledWindow<T>(w), hi = scaledWindow<T>(w + 16);
        _mm512_store_ps(a + 16 * q, _mm512_permutex2var_ps(lo, _mm512_load_si512(s.idx0 + 16 * q), hi));
        _mm512_store_ps(b + 16 * q, _mm512_permutex2var_ps(lo, _mm512_load_si512(s.idx1 + 16 * q), hi));
    }
}

// The weights of the columns for row fraction fv (gv = 1 - fv): w00 = gu gv, w10 = fu gv,
// w01 = gu fv, w11 = fu fv.
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void scaledWeightsAVX512(const ScaledRows& s, float fv,
                                                                                                  float gv,
                                                                                                  ScaledState::Weights& w)
{
    const __m512 FV = _mm512_set1_ps(fv), GV = _mm512_set1_ps(gv);
    for (int k = 0; k < 16 * s.groups; k += 16) {
        const __m512 f = _mm512_load_ps(s.fu + k), g = _mm512_load_ps(s.gu + k);
        _mm512_store_ps(w.w00 + k, _mm512_mul_ps(g, GV));
        _mm512_store_ps(w.w10 + k, _mm512_mul_ps(f, GV));
        _mm512_store_ps(w.w01 + k, _mm512_mul_ps(g, FV));
        _mm512_store_ps(w.w11 + k, _mm512_mul_ps(f, FV));
    }
}

// One destination row from the taps of its two source rows and the weights of its fraction; only
// the used columns are written. Integer samples and weights are never negative, so there the sum
// starts from its first product (0 + p is p unless p is -0) and needs no lower limit, and the
// saturating narrowing is the upper limit.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void scaledRowAVX512(const ScaledRows& s, const float* a0,
                                                                         const float* b0, const float* a1,
                                                                         const float* b1, const ScaledState::Weights& w, T* o)
{
    const __m512 half = _mm512_set1_ps(0.5f);
    for (int q = 0; q < s.groups; ++q) {
        const int k = 16 * q;
        __m512 sum = _mm512_mul_ps(_mm512_load_ps(w.w00 + k), _mm512_load_ps(a0 + k));
        if constexpr (std::is_same_v<T, float>) sum = _mm512_add_ps(_mm512_setzero_ps(), sum);
        sum = _mm512_add_ps(sum, _mm512_mul_ps(_mm512_load_ps(w.w10 + k), _mm512_load_ps(b0 + k)));
        sum = _mm512_add_ps(sum, _mm512_mul_ps(_mm512_load_ps(w.w01 + k), _mm512_load_ps(a1 + k)));
        sum = _mm512_add_ps(sum, _mm512_mul_ps(_mm512_load_ps(w.w11 + k), _mm512_load_ps(b1 + k)));
        // Whole groups take plain stores, partial ones masked stores.
        const __mmask16 use = s.use[q];
        if constexpr (std::is_same_v<T, float>) {
            if (use == 0xFFFF) _mm512_storeu_ps(o + k, sum);
            else _mm512_mask_storeu_ps(o + k, use, sum);
        } else {
            const __m512i r = _mm512_cvttps_epi32(_mm512_add_ps(sum, half));
            if constexpr (std::is_same_v<T, uint8_t>) {
                const __m128i v = _mm512_cvtusepi32_epi8(r);
                if (use == 0xFFFF) _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k), v);
                else _mm_mask_storeu_epi8(o + k, use, v);
            } else {
                const __m256i v = _mm512_cvtusepi32_epi16(r);
                if (use == 0xFFFF) _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + k), v);
                else _mm256_mask_storeu_epi16(o + k, use, v);
            }
        }
    }
}

// The taps of source row `row` (samples r), kept in one of the two slots of `state`; `keep` names
// the row whose slot must stay.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline const ScaledState::Slot&
scaledTaps(const ScaledRows& s, ScaledState& state, int row, const T* r, int keep)
{
    bool fresh;
    ScaledState::Slot& slot = state.slotFor(row, keep, fresh);
    if (fresh) scaledTapsAVX512<T>(s, r, slot.a, slot.b);
    return slot;
}

// The integer rows' column sums of source row r (8-bit or 16-bit samples, the windows of the
// float rows).
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void quarterTapsAVX512(const ScaledRows& s, const T* r,
                                                                                                uint32_t* h)
{
    if constexpr (std::is_same_v<T, uint8_t>) {
        uint16_t* const h16 = reinterpret_cast<uint16_t*>(h);
        for (int q = 0; q < s.groups; q += 2) {
            const __m512i lo = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + s.base[q])));
            const __m512i hi =
                q + 1 < s.groups ? _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + s.base[q + 1]))) : lo;
            const __m512i a = _mm512_permutex2var_epi16(lo, _mm512_load_si512(s.qa + 16 * q), hi);
            const __m512i b = _mm512_permutex2var_epi16(lo, _mm512_load_si512(s.qb + 16 * q), hi);
            _mm512_store_si512(h16 + 16 * q, _mm512_add_epi16(_mm512_mullo_epi16(a, _mm512_load_si512(s.qg + 16 * q)),
                                                              _mm512_mullo_epi16(b, _mm512_load_si512(s.qf + 16 * q))));
        }
    } else {
        // Samples less 32768 as signed 16-bit pairs: gu (a - 32768) + fu (b - 32768).
        const __m512i bias = _mm512_set1_epi16(int16_t(0x8000));
        for (int q = 0; q < s.groups; ++q) {
            const __m512i w = _mm512_xor_si512(_mm512_loadu_si512(r + s.base[q]), bias);
            const __m512i pairs = _mm512_permutexvar_epi16(_mm512_load_si512(s.qab + 32 * q), w);
            _mm512_store_si512(h + 16 * q, _mm512_madd_epi16(pairs, _mm512_load_si512(s.qw + 16 * q)));
        }
    }
}

// One destination row of the integer rows from the column sums of its two source rows and its
// row fraction in quarters: ((4 - fv) h0 + fv h1 + 8) >> 4, only the used columns written.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void quarterRowAVX512(const ScaledRows& s, const uint32_t* h0,
                                                                                               const uint32_t* h1, int fv, T* o)
{
    if constexpr (std::is_same_v<T, uint8_t>) {
        const uint16_t* const a = reinterpret_cast<const uint16_t*>(h0);
        const uint16_t* const b = reinterpret_cast<const uint16_t*>(h1);
        const __m512i G = _mm512_set1_epi16(int16_t(4 - fv)), F = _mm512_set1_epi16(int16_t(fv)), R = _mm512_set1_epi16(8);
        const int groups = s.groups;
        for (int q = 0; q < groups; q += 2) {
            const __m512i sum = _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_load_si512(a + 16 * q), G),
                                                                  _mm512_mullo_epi16(_mm512_load_si512(b + 16 * q), F)),
                                                 R);
            const __m256i v = _mm512_cvtepi16_epi8(_mm512_srli_epi16(sum, 4));
            const uint32_t use = s.quse[q / 2];
            if (use == 0xFFFFFFFFu) _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 16 * q), v);
            else _mm256_mask_storeu_epi8(o + 16 * q, __mmask32(use), v);
        }
    } else {
        // The sums less 16 x 32768 from the biased column sums, as 4 h0 + fv (h1 - h0) with the
        // product by fv (0 to 3) from its two bits.
        const __m512i F1 = _mm512_set1_epi32(fv & 1 ? -1 : 0), F2 = _mm512_set1_epi32(fv & 2 ? -1 : 0);
        const __m512i R = _mm512_set1_epi32(8 + 16 * 32768);
        const int groups = s.groups;
        for (int q = 0; q < groups; ++q) {
            const int k = 16 * q;
            const __m512i a = _mm512_load_si512(h0 + k), d = _mm512_sub_epi32(_mm512_load_si512(h1 + k), a);
            const __m512i fd = _mm512_add_epi32(_mm512_and_si512(d, F1), _mm512_and_si512(_mm512_slli_epi32(d, 1), F2));
            const __m512i sum = _mm512_add_epi32(_mm512_add_epi32(_mm512_slli_epi32(a, 2), fd), R);
            const __m256i v = _mm512_cvtepi32_epi16(_mm512_srli_epi32(sum, 4));
            const __mmask16 use = s.use[q];
            if (use == 0xFFFF) _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + k), v);
            else _mm256_mask_storeu_epi16(o + k, use, v);
        }
    }
}

template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline const ScaledState::QuarterSlot&
quarterTaps(const ScaledRows& s, ScaledState& state, int row, const T* r, int keep)
{
    bool fresh;
    ScaledState::QuarterSlot& slot = state.quarterSlotFor(row, keep, fresh);
    if (fresh) quarterTapsAVX512<T>(s, r, slot.h);
    return slot;
}

// Destination row `o` (the used columns) from block rows iv and iv1 (`stride` samples apart) with
// row fraction fv, the weights kept per fraction as below.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void
scaledRowCoreAVX512(const ScaledRows& s, ScaledState& state, const T* block, int stride, int iv, int iv1, float fv, T* o)
{
    if constexpr (!std::is_same_v<T, float>) {
        const int quarters = s.quarter ? quartersOf(fv) : -1;
        if (quarters >= 0) {
            const ScaledState::QuarterSlot& t0 = quarterTaps<T>(s, state, iv, block + size_t(iv) * size_t(stride), iv1);
            const ScaledState::QuarterSlot& t1 = quarterTaps<T>(s, state, iv1, block + size_t(iv1) * size_t(stride), iv);
            quarterRowAVX512<T>(s, t0.h, t1.h, quarters, o);
            return;
        }
    }
    const ScaledState::Slot& t0 = scaledTaps<T>(s, state, iv, block + size_t(iv) * size_t(stride), iv1);
    const ScaledState::Slot& t1 = scaledTaps<T>(s, state, iv1, block + size_t(iv1) * size_t(stride), iv);
    bool fresh;
    ScaledState::Weights* w = &state.weightsFor(fv, fresh);
    if (fresh) scaledWeightsAVX512(s, fv, 1 - fv, *w);
    scaledRowAVX512<T>(s, t0.a, t0.b, t1.a, t1.b, *w, o);
}

template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) void scaledRowOnceAVX512(const ScaledRows& s, ScaledState& state,
                                                                             const T* block, int stride, int iv, int iv1,
                                                                             float fv, T* o)
{
    scaledRowCoreAVX512<T>(s, state, block, stride, iv, iv1, fv, o);
}

// The destination rows i < n of a tile part whose row table entry maps inside with both taps in
// the block (rows.ok[i], 0 <= rows.i[i] < rh - 1), from block rows rows.i[i] and rows.i[i] + 1
// (`stride` samples apart) with fraction rows.f[i]: row i starts at out + i * kSide. The other
// rows are left alone.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) void scaledRowsAVX512(const ScaledRows& s, ScaledState& state,
                                                                          const T* block, int stride, const AxisTable& rows,
                                                                          int n, int rh, T* out)
{
    for (int i = 0; i < n; ++i) {
        const int iv = rows.i[i];
        if (!rows.ok[i] || iv < 0 || iv >= rh - 1) continue;
        scaledRowCoreAVX512<T>(s, state, block, stride, iv, iv + 1, rows.f[i], out + size_t(i) * kSide);
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace

}  // namespace Nemro::DataStorage
