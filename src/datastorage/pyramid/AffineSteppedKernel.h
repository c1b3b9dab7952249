// The stepped rows of rotated and sheared maps and the gathers of their nearest-neighbour
// offsets (AffineSteppedKernel.inc), compiled once per instruction set: what they read of the map
// and the block as plain data, and the rows. Internal
// to the affine maps (AffineGatheredRows.h, AffineSteppedRows.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Nemro::DataStorage::AffineRows {

// What mapToCell needs of the map and a tile's block (DirectMap, AffineSteppedRows.h).
struct DirectMapData {
    double m11, m21, m31, m12, m22, m32;
    double loX, hiX, loY, hiY;  // the source point's limits (the image widened by one box)
    double bl, bt, divX, divY;
    int rw, rh, stride;
};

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

// The per-pixel walk of a tile part's nearest-neighbour positions: the first pixel's mapped centre,
// the step from pixel to pixel along a row and from row to row.
struct NearestWalk {
    double x0, y0, columnX, columnY, rowX, rowY;
};

// The rows sixteen pixels a step (AVX-512) and eight (AVX2), each lane with the per-pixel loop's
// operations in their order, stored as roundStore does:
// - gatheredRow: the whole steps of pixels [0, count) of one destination row from block
//   coordinates u and v per pixel, limited to the rw x rh block, for the nc <= 4 channel blocks
//   of `stride` samples a row, pixel i of channel c at outs[c] + at + i; returns the pixels done
//   (count less its last partial step).
// - weightedRow: pixels x0 .. x0 + count - 1 of row y (count <= 64) of a tile whose source alpha
//   is not opaque, mapped as mapToCell maps them; the interior ones get the alpha-weighted
//   bilinear sums of the n channel blocks (alpha: the alpha block), pixel x0 + k at offset at + k.
//   Returns the pixels taken (bit k for pixel x0 + k): written or, where their weight sum is at
//   most 1e-5, left alone.
// - nearestGather: one channel's samples of a tile part of `rows` rows of pw pixels through its
//   nearest-neighbour offsets (64 entries a row): sample block[idx[i]] into out[i] (64 samples a
//   row) where idx[i] >= 0, the others neither read nor written. 8-bit and 16-bit samples may be
//   read as the 32 bits at their place: `block` has room for 3 bytes past its last sample.
// - cubicWeightedRow (AffineCubicKernel.inc): the alpha-weighted bicubic pixels of a tile whose
//   source alpha is not opaque, pixels x0 .. x0 + count - 1 of row y (count <= 64), pixel x0 + k
//   at offset at + k of the outputs, from the interleaved colour block of n channels (stride
//   samples a row, pixel by pixel) and its alpha block of the same stride, both with room for a
//   32-bit read past their last sample; the inner pixels (iu in [1, rw - 3], iv in [1, rh - 3])
//   are taken. Returns the pixels taken (bit k for pixel x0 + k): written or, where the weight
//   sum is below 1e-5, left alone. `planes` (AVX-512 only; may be null): the block's float rows,
//   whose taps some steps take by permutes or paired gathers instead.
// - cubicOpaqueRow (AffineCubicKernel.inc): cubicWeightedRow's pixels of a tile whose source
//   alpha is opaque (or that has none): the inner pixels' unweighted sums, stored as the loop
//   stores its unweighted inner pixels (with `fills`, blended at full coverage; `alpha` the full
//   value). Returns the pixels taken.
// - cubicSteppedRow (AffineCubicKernel.inc): the bicubic pixels [0, count) (count <= 64) of one
//   destination row of an opaque piece from their block coordinates u and v (as the stepped
//   per-pixel loop steps them), from the interleaved block of n channels (stride pixels a row,
//   with room for a 32-bit read past its last sample); the pixels whose sixteen taps lie inside
//   the rw x rh block (int(u) in [1, rw - 3], int(v) in [1, rh - 3]) are taken, pixel k of channel c
//   at outs[c] + at + k, with the loop's sums and stores. Returns the pixels taken (bit k).
// - nearestOffsets (AffineNearestKernel.inc): the nearest-neighbour offsets of the ph x pw pixels of
//   a tile part into its w x h source block at (left, top) (w h < 2^31), row by row 64 entries a
//   row: the offset of the sample each pixel takes, or -1 where it takes none, the positions those
//   of the walk; whether every pixel takes one. tiledOffsetsAVX512: the same with tile entries
//   (TileTaps, AffineNearestTables.h).
// - weightedEight (AVX2): weightedRow of the eight pixels x .. x + 7.
// - directEight (AVX2): the same pixels of an opaque tile, the interior ones the bilinear sums;
//   `fills` blended at full coverage, `alpha` the full value. Returns the pixels written.
#define NEMRO_AFFINE_STEPPED_KERNELS(ISA, T)                                                                            \
    int gatheredRow##ISA(const float* U, const float* V, int count, int rw, int rh, int stride, const T* const* blocks, \
                         int nc, T* const* outs, int at);                                                               \
    uint64_t weightedRow##ISA(const DirectMapData& d, int x0, int count, int y, int n, const T* const* blocks,         \
                              const T* alphaBlock, T* const* outs, int at, const T* fills, T* alpha);          \
    void nearestGather##ISA(const int32_t* idx, const T* block, T* out, int rows, int pw);                            \
    uint64_t cubicWeightedRow##ISA(const DirectMapData& d, int x0, int count, int y, int n, const T* block,            \
                                   const T* alphaBlock, T* const* outs, int at, const T* fills, T* alpha,              \
                                   const TapPlanes* planes);                                                   \
    uint64_t cubicOpaqueRow##ISA(const DirectMapData& d, int x0, int count, int y, int n, const T* block,               \
                                 T* const* outs, int at, const T* fills, T* alpha);                                    \
    uint64_t cubicSteppedRow##ISA(const float* U, const float* V, int count, int rw, int rh, int stride, const T* block, \
                                  int n, T* const* outs, int at);
NEMRO_AFFINE_STEPPED_KERNELS(AVX512, uint8_t)
NEMRO_AFFINE_STEPPED_KERNELS(AVX512, uint16_t)
NEMRO_AFFINE_STEPPED_KERNELS(AVX512, float)
NEMRO_AFFINE_STEPPED_KERNELS(AVX2, uint8_t)
NEMRO_AFFINE_STEPPED_KERNELS(AVX2, uint16_t)
NEMRO_AFFINE_STEPPED_KERNELS(AVX2, float)
#undef NEMRO_AFFINE_STEPPED_KERNELS
bool nearestOffsetsAVX512(const NearestWalk& s, int pw, int ph, int left, int top, int w, int h, int32_t* idx);
bool nearestOffsetsAVX2(const NearestWalk& s, int pw, int ph, int left, int top, int w, int h, int32_t* idx);
bool tiledOffsetsAVX512(const NearestWalk& s, int pw, int ph, int left, int top, int w, int h, int32_t* idx, int sampleShift);
#define NEMRO_AFFINE_DIRECT_KERNEL(T)                                                                                   \
    unsigned weightedEightAVX2(const DirectMapData& d, int x, int y, int n, const T* const* blocks,                   \
                               const T* alphaBlock, T* const* outs, int at, const T* fills, T* alpha);                 \
    unsigned directEightAVX2(const DirectMapData& d, int x, int y, int n, const T* const* blocks, T* const* outs,      \
                             int at, const T* fills, T* alpha);
NEMRO_AFFINE_DIRECT_KERNEL(uint8_t)
NEMRO_AFFINE_DIRECT_KERNEL(uint16_t)
NEMRO_AFFINE_DIRECT_KERNEL(float)
#undef NEMRO_AFFINE_DIRECT_KERNEL

}  // namespace Nemro::DataStorage::AffineRows
