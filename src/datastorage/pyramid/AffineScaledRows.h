// The bilinear rows of axis-aligned maps sixteen pixels a step with AVX-512: the taps of each
// source row kept for the destination rows that read it, the float and the quarter rows.
//
// An internal header of the affine maps (the AffineTransform, Affine*Frame and AffineBoxes
// files): only they include it. Its helpers are file-local to each of those translation units.
#pragma once

#include "datastorage/pyramid/AffineGatheredRows.h"
#include "datastorage/pyramid/AffineScaledKernel.h"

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

// The tables and the rows' state (AffineScaledKernel.h), and the rows compiled once per
// instruction set (AffineScaledKernel.inc).
static_assert(AffineRows::kRowsSide == kSide);
using AffineRows::AxisTable;
using AffineRows::quartersOf;

struct ScaledRows : AffineRows::ScaledColumns {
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
        narrow = pyramidPathOptions().narrowTaps;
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
            if (hi - lo > 7) narrow = false;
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

// What the rows of one block keep (AffineRows::ScaledStateData), and the choice of its slots.
struct ScaledState : AffineRows::ScaledStateData {
    void reset()
    {
        slots[0].row = slots[1].row = INT_MIN;
        weights[0].set = weights[1].set = false;
        quarterSlots[0].row = quarterSlots[1].row = INT_MIN;
    }
    QuarterSlot& quarterSlotFor(int row, int keep, bool& fresh) { return AffineRows::rowSlot(quarterSlots, row, keep, fresh); }
    // The slot holding source row `row`'s taps; `fresh` says they are still to be computed into
    // it (the slot given up is never `keep`'s).
    Slot& slotFor(int row, int keep, bool& fresh) { return AffineRows::rowSlot(slots, row, keep, fresh); }
    // The weights of row fraction fv, kept for the last two fractions; `fresh` as above (the
    // slot given up is never `keep`).
    Weights& weightsFor(float fv, bool& fresh, const Weights* keep = nullptr)
    {
        return AffineRows::fractionWeights(*this, fv, fresh, keep);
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

// The taps of source row r (the block's row, with kScaledRowsRoom samples readable after it), the
// weights of row fraction fv (gv = 1 - fv), and the taps kept in one of the two slots of `state`
// (`keep` names the row whose slot must stay), in the form the column tables were set up for,
// for the weighted rows.
template <typename T>
inline void scaledTapsOf(const ScaledRows& s, const T* r, float* a, float* b)
{
    if (s.wide) AffineRows::scaledTapsAVX512(s, r, a, b);
    else AffineRows::scaledTapsAVX2(s, r, a, b);
}

inline void scaledWeightsOf(const ScaledRows& s, float fv, float gv, ScaledState::Weights& w)
{
    if (s.wide) AffineRows::scaledWeightsAVX512(s, fv, gv, w);
    else AffineRows::scaledWeightsAVX2(s, fv, gv, w);
}

template <typename T>
inline const ScaledState::Slot& scaledTaps(const ScaledRows& s, ScaledState& state, int row, const T* r, int keep)
{
    bool fresh;
    ScaledState::Slot& slot = state.slotFor(row, keep, fresh);
    if (fresh) scaledTapsOf<T>(s, r, slot.a, slot.b);
    return slot;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace

}  // namespace Nemro::DataStorage
