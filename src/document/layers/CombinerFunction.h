// Compositing of a source plane through a separate source alpha onto a destination plane in
// place, over a region. Only the Normal mode is built here: it lays the source colour over the
// destination by the source coverage (exact where the destination is opaque) and, with
// `blendAlpha`, blends the coverage into the destination's Alpha. The other blend modes belong
// to the blend families, which are not part of this library.
#pragma once

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/foundation/Region.h"
#include "document/layers/LayerCombiner.h"

namespace Nemro::Document::Helpers {

// False (nothing changed) for a mode other than Normal.
bool ApplyCombinerFunction(DataStorage::PixelPlane& destination, const Detail::tRegion<int>& region,
                           const DataStorage::PixelPlane& source, const DataStorage::ChannelSet& channels,
                           const DataStorage::DataChannel* sourceAlpha, const Detail::PointT<int>& sourceOffset,
                           const Detail::PointT<int>& alphaOffset, float opacity, LayerCombiner::eMode mode,
                           bool blendAlpha, int seed);

}  // namespace Nemro::Document::Helpers
