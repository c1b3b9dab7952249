// The move and transform procedures carried out on the two raster kinds an owner may hold: one
// 8-bit channel (masks, selections) and a pixel plane (raster and artistic layers).
#pragma once

#include "document/layers/RasterPlacement.h"

namespace Nemro::Document::PlacementOps {

// The transform procedure into the receiving owner's raster handle `own`. `source` is the
// raster sampled. Returns false when nothing is to be set (empty or singular transform, or
// stopped); otherwise `own` holds the result (reused in place or new) and `offset` the new
// offset. A stop leaves a reused raster partly written and `own` otherwise unchanged.
bool TransformChannel(const DataStorage::DataChannel& source, const Detail::RectT<int>& sourceBounds,
                      const sDocXForm& frame, const sDocXForm& xf, const Detail::SizeT<int>& documentSize,
                      XFormStrategies strategy, DataStorage::ProgressData* progress,
                      DataStorage::DataChannel::shared_ptr_t& own, Detail::PointT<int>& offset);

bool TransformPlane(const DataStorage::PixelPlane& source, const Detail::RectT<int>& sourceBounds,
                    const sDocXForm& frame, const sDocXForm& xf, const Detail::SizeT<int>& documentSize,
                    XFormStrategies strategy, DataStorage::ProgressData* progress,
                    DataStorage::PixelPlane::shared_ptr_t& own, Detail::PointT<int>& offset);

// Every channel of `src` resampled into the same channel of `dst` over `rect`.
bool ResamplePlane(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, const Detail::RectT<int>& rect,
                   const tAffineTransform<double>& map, eResampleKernel kernel, DataStorage::ProgressData* progress);

}  // namespace Nemro::Document::PlacementOps
