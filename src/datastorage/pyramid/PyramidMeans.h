// The 2x2-mean tile kernel that the pyramids share (internal to the pyramid library).
#pragma once

#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/DataChannel.h"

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

}  // namespace Nemro::DataStorage::PyramidMeans
