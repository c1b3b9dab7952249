// The 2x2-mean tile kernel that the pyramids share (internal to the pyramid library).
#pragma once

#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/pyramid/PathOptions.h"

namespace Nemro::DataStorage::PyramidMeans {

// Writes the whole destination tile at `out` (64 x 64 samples of the channel's type) from the part
// `source` of `src` that halves onto it: destination tile T and source S with T.left == S.left / 2,
// T.top == S.top / 2, T.right == ceil(S.right / 2), T.bottom == ceil(S.bottom / 2). Only the
// samples of T are written. The same bits as the channel halving (`scaleData<ScaleHalveMean>`):
// integers (tl + tr + bl + br) >> 2, floats (((tl + tr) + bl) + br) * 0.25, a lone column or row
// the rounded-up mean of its pair, a lone corner copied, a flat source tile its value. `reader`
// is an accessor on `src`.
using MeanTileFn = void (*)(void* out, DataChannel::TileReadOnly& reader, const DataChannel* src,
                            const RectT<int>& source);

// The kernel for 8-bit, 16-bit, float or double samples; null for any other type.
MeanTileFn meanTileFor(int type);

// The same kernel (the same bits) that also asks for the samples of the source tiles of
// `next`, the source rectangle of the destination tile the caller builds after this one (empty:
// none), to come into the caches while it reads `source`; `ahead` are accessors on `src` that it
// opens on those tiles (kept open by the caller from one tile to the next).
using MeanTileAheadFn = void (*)(void* out, DataChannel::TileReadOnly& reader, DataChannel::TileReadOnly (&ahead)[4],
                                 const DataChannel* src, const RectT<int>& source, const RectT<int>& next);
MeanTileAheadFn meanTileAheadFor(int type);

// Whether building `tiles` destination tiles (each from up to four source tiles) reads half of
// `src` or more: a read scope of the source then costs little beside the build (its start looks
// at every slot of the source, and runs the single-value checks still pending there).
bool readsMostOf(const DataChannel& src, int64_t tiles);

// The level up to which a build of the stale tiles of levels 1 to `top` (each level the
// halving of the one below) runs block by block: the highest level k of at most 3 and at most
// `top` that has 64 tiles or more (`tileCount(k)`), so that its tiles make parts enough for the
// pool; a block is one tile of level k with the tiles below it that it is built from (at level
// 3 an 8 x 8 tile area of level 0, 16 + 4 + 1 tiles to build). 1 or less: level by level, as
// with block builds off (PyramidPathOptions::blockBuilds).
template <typename TileCount>
int blockLevel(int top, const TileCount& tileCount)
{
    if (!pyramidPathOptions().blockBuilds) return 1;
    int k = top < 3 ? top : 3;
    while (k >= 2 && tileCount(k) < 64) --k;
    return k;
}

}  // namespace Nemro::DataStorage::PyramidMeans
