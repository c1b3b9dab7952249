// The separable blends of 8-bit colour channels that share their alphas (samples not inverted),
// every channel and the alpha union in one pass over each tile: the same bits and the same tiles
// as walking the family's blend operation (BlendOperations.h) over each channel and then the
// alpha union operation (GetDataProcessing_alpha_blend) over the destination's alpha, in place.
//
// A pass covers the tiles of one rectangle (a band of a larger area, as a caller hands its parts
// to the worker pool). It takes the whole-width tile blocks where no argument tile holds a single
// value; in the other tiles the operations' shortcuts decide (skipped, filled, copied or shared
// tiles): it hands every other block, in runs along the tile row, to the caller's walk, which
// must be that channel-by-channel walk over the run's rectangle.
#pragma once

#include <functional>

#include "datastorage/blend/BlendOperations.h"
#include "datastorage/blend/NormalBlendTiles.h"
#include "datastorage/foundation/Geometry.h"

namespace Nemro::DataStorage {

// The Normal pass's job (the channels, alphas, offsets and opacity) with the family to blend.
struct SeparableTilesJob : NormalTilesJob {
    BlendFamily family = BlendFamily::Normal;
};

// Whether separableTilesPass serves the job: a separable family with vector rows (not Normal),
// every colour, the destination's alpha and the source alpha 8-bit, the offsets on the tile
// grid, an opacity that is not 0 in 8 bits, the channels all different, AVX2 and the library's
// vector rows and fused path on. The caller composites samples as they are (not inverted).
bool separableTilesFit(const SeparableTilesJob& job);

// One pass over the tiles of `rect` (result coordinates) for a job that fits; `walk` is called
// with the rectangles left to the channel-by-channel walk. Passes over rectangles without a tile
// in common may run on different threads at once.
void separableTilesPass(const SeparableTilesJob& job, const Nemro::Detail::RectT<int>& rect,
                        const std::function<void(const Nemro::Detail::RectT<int>&)>& walk);

}  // namespace Nemro::DataStorage
