// Compositing of a source plane through a separate source alpha onto a destination plane in
// place, over a region, with a layer blend mode and an opacity. Every colour channel of
// `channels` (never the destination's Alpha) runs the blend family of the mode with the
// four-argument driver: result and backdrop colour = the destination channel, backdrop alpha =
// the destination's Alpha (a destination without Alpha counts as opaque), source colour = the
// source channel at `sourceOffset`, source alpha = `sourceAlpha` at `alphaOffset`. Over CMYK
// channels the darkening and lightening modes swap and Linear Dodge is told that the samples
// are stored inverted. Dissolve turns the source alpha into a random 0/max pattern of the
// opacity (the same seed gives the same pattern) and copies the source colour where it is not
// 0. With `blendAlpha` the destination's Alpha then receives the source alpha (dissolved for
// Dissolve) by alpha blending.
#pragma once

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/foundation/Region.h"
#include "document/layers/LayerCombiner.h"

namespace Nemro::Document::Helpers {

// False (nothing changed) without a source alpha and for a mode whose blend family is not part
// of the program. Codes without a blend of their own (Pass Through, unknown codes) blend as
// Normal.
bool ApplyCombinerFunction(DataStorage::PixelPlane& destination, const Detail::tRegion<int>& region,
                           const DataStorage::PixelPlane& source, const DataStorage::ChannelSet& channels,
                           const DataStorage::DataChannel* sourceAlpha, const Detail::PointT<int>& sourceOffset,
                           const Detail::PointT<int>& alphaOffset, float opacity, LayerCombiner::eMode mode,
                           bool blendAlpha, int seed);

}  // namespace Nemro::Document::Helpers
