// Bilinear reduction by exactly 2 straight from the source tiles, for the affine resampling of
// the map x -> 2x (destination pixel centre x + 0.5 samples source point 2x + 1).
//
// With the 2 x 2 box means B(i, j) of source samples [2i, 2i + 2) x [2j, 2j + 2) (integers: the
// sum shifted right by 2, truncating; float: ((((0 + a) + b) + c) + d) / 4 in that order), such a
// map samples box (x, y) with fractions 1/4 in both axes, so destination pixel (x, y) takes
// w00 B(x, y), w10 B(x + 1, y), w01 B(x, y + 1), w11 B(x + 1, y + 1) with the weights 9/16, 3/16,
// 3/16, 1/16. Float samples: the sum (((0 + w00 a) + w10 b) + w01 c) + w11 d, one operation at
// a time in that order. Integer samples: every product and partial sum of that float sum is an
// exact multiple of 1/16, so the rounded store is (9a + 3b + 3c + d + 8) >> 4, which is what is
// computed here.
//
// Each destination row takes two box rows; a box row is computed once from its two source rows
// and used by the two destination rows that reach it: whole 64-pixel rows keep it in registers
// (AVX-512 or AVX2), other parts in a small ring (AVX-512, AVX2 or plain rows).
#pragma once

#include <cstdint>

#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/DataChannel.h"

namespace Nemro::DataStorage::HalfBilinear {

// The destination samples of `part` (a rectangle inside one destination tile) as above, from
// the source tiles opened by `open`. Every tap must lie inside the source (2 part.right + 2 <=
// src width and 2 part.bottom + 2 <= src height), but for a part whose last column is the last
// of an even source width (2 part.right == src width) or whose last row is the last of an even
// height (2 part.bottom == src height): there the box after the source's last is that last box
// again, as the general paths clamp it. T: uint8_t, uint16_t, float.
template <typename T>
class TileReduction {
public:
    // Opens the (at most 3 x 3) source tiles of `part`; false when the part is empty, leaves its
    // tile or takes taps outside the source (but for the repeated last boxes above), the sample
    // size is not T's, or a tile cannot be read.
    bool open(const DataChannel& src, const RectT<int>& part);
    // Writes the part's samples into `out`, the destination tile's 64 x 64 samples. `stream`
    // (float samples): a part that is the whole tile, on the whole-tile AVX-512 rows, writes every
    // row but its first by non-temporal stores (their lines not read first) and fences before it
    // returns; the first row goes through the cache for the writer's single-value check.
    void run(T* out, bool stream = false) const;

private:
    // Readers stay open from one part to the next: the parts of a row of destination tiles share
    // a column of source tiles, which is then not opened again.
    const DataChannel* m_channel = nullptr;
    DataChannel::TileReadOnly m_readers[15];
    // Tiles A, B, C of each source tile row, and tiles D and E right of C (fetched ahead only;
    // may be null).
    const T* m_tiles[3][5] = {};
    // The grid of tiles the last open left open: tile columns [gridTx0, + gridCols), rows
    // [gridTy0, + gridRows), and the reader of each.
    int m_gridTx0 = 0, m_gridTy0 = 0, m_gridCols = 0, m_gridRows = 0;
    int8_t m_slotAt[3][5] = {};
    RectT<int> m_part;
    // The part's last column (row) takes the source's last box again as its right (lower) taps.
    bool m_clampRight = false, m_clampBottom = false;
    int m_ty0 = 0, m_runs = 0;
    int m_runLo[3] = {}, m_runHi[3] = {};
};

// Whether the fused rows serve samples of `elementSize` bytes: 16-bit and float samples always;
// 8-bit samples where AVX-512 or AVX2 runs their whole-tile rows (else the paths before, whose
// SSSE3 rows outrun the plain ones). With the plain rows forced, every size.
bool servesSamplesOf(int elementSize);

// The rows PyramidPathOptions::halfRowForm picks: the widest rows the processor has (the
// default), at most AVX2 (the whole-tile rows and the AVX2 part rows; other parts plain with
// PyramidPathOptions::halfPartRows off), or the plain rows (the same
// arithmetic per sample) on every processor and sample size.
enum RowForm { BestRows, AVX2Rows, PlainRows };

// Whether the whole tiles of a call into `dst` take the streamed stores of `run`: destination
// channels of float samples of at least PyramidSizeOptions::halfStreamFrom, unless
// PyramidPathOptions::halfStreamedTiles is off.
bool streamsInto(const DataChannel& dst);

}  // namespace Nemro::DataStorage::HalfBilinear
