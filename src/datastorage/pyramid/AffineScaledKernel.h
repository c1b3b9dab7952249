// The bilinear rows of axis-aligned maps (AffineScaledKernel.inc), compiled once per instruction
// set: the tables they read and the state they keep as plain data, the state's slot choice as
// file-local helpers (internal linkage, so that no copy compiled for one instruction set serves
// another file), and the rows. Internal to the affine maps (AffineScaledRows.h).
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

namespace Nemro::DataStorage::AffineRows {

constexpr int kRowsSide = 64;  // TileDescriptor::Side (AffineScaledRows.h checks)

// The column (or row) tables of a tile part of an axis-aligned map: for each destination column
// (row), what mapColumn (mapRow) gives it: the source coordinate s, the cell i and fraction f, and
// whether it maps inside (ok).
struct AxisTable {
    alignas(32) double s[kRowsSide];
    alignas(32) int32_t i[kRowsSide];
    alignas(32) float f[kRowsSide];
    bool ok[kRowsSide];
};

// The column tables of a tile part (they depend on its columns and its block's left edge alone).
// Groups of 16 columns with windows of 32 samples under AVX-512 (`wide`), else groups of 8 with
// windows of 16 under AVX2.
struct ScaledColumns {
    alignas(64) int32_t idx0[kRowsSide], idx1[kRowsSide];  // taps within their group's window
    alignas(64) float fu[kRowsSide], gu[kRowsSide];
    int base[kRowsSide / 8] = {};
    uint16_t use[kRowsSide / 8] = {};  // the columns a group writes
    int groups = 0;
    bool wide = false;
    // Every group's taps lie within the first half of its window (16 samples of wide groups, 8 of
    // the others: maps that enlarge by about 2 or more): the taps come from one conversion.
    bool narrow = false;
    // The integer rows of quarter fractions: every used column's fraction is a quarter and its
    // weight one less it. The sixteen-column form's tables: 8-bit, tap indices into the 16-bit
    // windows of a pair of groups (the odd group's plus 32) and the weights in quarters; 16-bit,
    // the two taps of each column side by side in its group's window and the weight pair
    // (gu, fu) in quarters.
    bool quarter = false;
    alignas(64) uint16_t qa[kRowsSide], qb[kRowsSide], qg[kRowsSide], qf[kRowsSide];
    alignas(64) uint16_t qab[2 * kRowsSide];
    alignas(64) uint32_t qw[kRowsSide];
    uint32_t quse[kRowsSide / 32] = {};  // the columns a pair of groups writes
    // The eight-column form's: 8-bit, for each pair of groups the byte shuffle of the taps (a, b)
    // of each column from the two 16-sample windows side by side and the byte weights (gu, fu);
    // 16-bit, the byte shuffle of each column's taps from either half of its window, the halves
    // it takes them from (0x80: the upper), and the weight pairs in qw.
    alignas(32) uint8_t e8idx[2 * kRowsSide], e8w[2 * kRowsSide];
    alignas(32) uint8_t e16idx[4 * kRowsSide], e16sel[4 * kRowsSide];
};

// What the rows of one block keep: the taps of two source rows, a[i] = r[i0], b[i] = r[i1] of
// column i, and the column weights of the last two row fractions (bit patterns).
struct ScaledStateData {
    struct Slot {
        int row = INT_MIN;
        alignas(64) float a[kRowsSide], b[kRowsSide];
    };
    Slot slots[2];
    struct Weights {
        bool set = false;
        uint32_t bits = 0;
        alignas(64) float w00[kRowsSide], w10[kRowsSide], w01[kRowsSide], w11[kRowsSide];
    };
    Weights weights[2];
    int nextWeights = 0;
    // The integer rows' column sums of two source rows, gu a + fu b in quarters (16 bits for
    // 8-bit samples, 32 bits less 4 x 32768 for 16-bit samples).
    struct QuarterSlot {
        int row = INT_MIN;
        alignas(64) uint32_t h[kRowsSide];
    };
    QuarterSlot quarterSlots[2];
};

namespace {

// Quarters of a fraction f (0 to 3), or -1 when f is not one of 0, 1/4, 1/2, 3/4.
inline int quartersOf(float f)
{
    const float q = f * 4.0f;
    return q >= 0.0f && q <= 3.0f && q == float(int(q)) ? int(q) : -1;
}

// The slot holding source row `row`'s column sums or taps; `fresh` says they are still to be
// computed into it (the slot given up is never `keep`'s).
template <typename Slot>
inline Slot& rowSlot(Slot (&slots)[2], int row, int keep, bool& fresh)
{
    fresh = false;
    if (slots[0].row == row) return slots[0];
    if (slots[1].row == row) return slots[1];
    Slot& slot = slots[slots[0].row == keep ? 1 : 0];
    slot.row = row;
    fresh = true;
    return slot;
}

// The weights of row fraction fv, kept for the last two fractions; `fresh` as above (the slot
// given up is never `keep`).
inline ScaledStateData::Weights& fractionWeights(ScaledStateData& state, float fv, bool& fresh,
                                                 const ScaledStateData::Weights* keep = nullptr)
{
    uint32_t bits;
    __builtin_memcpy(&bits, &fv, sizeof bits);
    fresh = false;
    if (state.weights[0].set && state.weights[0].bits == bits) return state.weights[0];
    if (state.weights[1].set && state.weights[1].bits == bits) return state.weights[1];
    ScaledStateData::Weights* pick = &state.weights[state.nextWeights];
    if (pick == keep) pick = &state.weights[state.nextWeights ^ 1];
    else state.nextWeights ^= 1;
    ScaledStateData::Weights& w = *pick;
    w.set = true;
    w.bits = bits;
    fresh = true;
    return w;
}

}  // namespace

// The rows sixteen columns a step (AVX-512, tables set up `wide`) and eight (AVX2), each lane
// with the per-pixel weights and sum in their order, stored as roundStore does:
// - taps: the taps of source row r (kScaledRowsRoom samples readable after it) into a and b;
// - weights: the column weights of row fraction fv (gv = 1 - fv);
// - rowList: rows i < n of a tile part of one channel from block rows iv[i] and iv1[i] (`stride`
//   samples apart) with fraction fv[i], row i at out + i * kRowsSide;
// - rows: the destination rows i < n whose row table entry maps inside with both taps in the
//   block (rows.ok[i], 0 <= rows.i[i] < rh - 1), the others left alone.
// - weightedRows: the alpha-weighted rows, rows as `rows` picks, of n <= kWeightedRowChannels
//   channel blocks (states[c] the state of channel c) and the alpha block (`alphaState`), all
//   `stride` samples a row; row i of channel c at outs[c] + at + i * kRowsSide (of alpha at
//   alpha + at + i * kRowsSide, when given), blended with fills[c] by the weight sum when given.
constexpr int kWeightedRowChannels = 16;
#define NEMRO_AFFINE_SCALED_KERNELS(ISA, T)                                                                                   \
    void scaledTaps##ISA(const ScaledColumns& s, const T* r, float* a, float* b);                                           \
    void scaledRowList##ISA(const ScaledColumns& s, ScaledStateData& state, const T* block, int stride, const int* iv,         \
                            const int* iv1, const float* fv, int n, T* out);                                                  \
    void scaledRows##ISA(const ScaledColumns& s, ScaledStateData& state, const T* block, int stride, const AxisTable& rows,  \
                         int n, int rh, T* out);                                                                          \
    void weightedRows##ISA(const ScaledColumns& s, ScaledStateData* const* states, ScaledStateData& alphaState,               \
                           const T* const* blocks, const T* alphaBlock, int n, int stride, const AxisTable& rows, int count,  \
                           int rh, T* const* outs, int at, const T* fills, T* alpha);
NEMRO_AFFINE_SCALED_KERNELS(AVX512, uint8_t)
NEMRO_AFFINE_SCALED_KERNELS(AVX512, uint16_t)
NEMRO_AFFINE_SCALED_KERNELS(AVX512, float)
NEMRO_AFFINE_SCALED_KERNELS(AVX2, uint8_t)
NEMRO_AFFINE_SCALED_KERNELS(AVX2, uint16_t)
NEMRO_AFFINE_SCALED_KERNELS(AVX2, float)
#undef NEMRO_AFFINE_SCALED_KERNELS
void scaledWeightsAVX512(const ScaledColumns& s, float fv, float gv, ScaledStateData::Weights& w);
void scaledWeightsAVX2(const ScaledColumns& s, float fv, float gv, ScaledStateData::Weights& w);

}  // namespace Nemro::DataStorage::AffineRows
