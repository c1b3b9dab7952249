// The move and transform procedures carried out on the two raster kinds an owner may hold: one
// 8-bit channel (masks, selections) and a pixel plane (raster and artistic layers).
#pragma once

#include "document/layers/RasterPlacement.h"

namespace Nemro::Document::PlacementOps {

// The transform procedure into the receiving owner's raster handle `own`. `source` is the
// raster sampled. Returns false when nothing is to be set (empty or singular transform, or
// stopped); otherwise `own` holds the result (reused in place or new) and `offset` the new
// offset. A stop leaves a reused raster partly written and `own` otherwise unchanged.
// `ownWritten` (when given) tells whether `own` was written in place, also when the transform was
// stopped: its owner's cached bounds are then out of date.
bool TransformChannel(const DataStorage::DataChannel& source, const Detail::RectT<int>& sourceBounds,
                      const sDocXForm& frame, const sDocXForm& xf, const Detail::SizeT<int>& documentSize,
                      XFormStrategies strategy, DataStorage::ProgressData* progress,
                      DataStorage::DataChannel::shared_ptr_t& own, Detail::PointT<int>& offset,
                      bool* ownWritten = nullptr);

bool TransformPlane(const DataStorage::PixelPlane& source, const Detail::RectT<int>& sourceBounds,
                    const sDocXForm& frame, const sDocXForm& xf, const Detail::SizeT<int>& documentSize,
                    XFormStrategies strategy, DataStorage::ProgressData* progress,
                    DataStorage::PixelPlane::shared_ptr_t& own, Detail::PointT<int>& offset,
                    bool* ownWritten = nullptr);

// TransformPlane in parts, for a preview that renders the part of the result a view shows first
// and the rest later: PlanPlaneParts plans it and picks the receiving plane (`own` itself where
// TransformPlane would reuse it, else a new transparent plane), and TransformPlanePart renders the
// part of the raster inside an area into that plane. Parts that together cover the raster
// leave the plane with TransformPlane's samples (in a reused plane a preview clears Alpha alone
// around the destination, a full render every channel, as TransformPlane does).
struct sPlaneParts {
    sTransformPlan plan;
    bool reused = false;         // the plane is `own`, written in place
    bool clearsColours = false;  // a full render: every channel cleared around the destination
};
// False when nothing is to be set (as TransformPlane). Otherwise `parts` holds the plan, and
// `fresh` is null when `own` is reused (no handle to it is taken, so it stays the owner's alone)
// or the new plane the owner is to take.
bool PlanPlaneParts(const DataStorage::PixelPlane& source, const Detail::RectT<int>& sourceBounds,
                    const sDocXForm& frame, const sDocXForm& xf, const Detail::SizeT<int>& documentSize,
                    XFormStrategies strategy, const DataStorage::PixelPlane::shared_ptr_t& own,
                    sPlaneParts& parts, DataStorage::PixelPlane::shared_ptr_t& fresh);
// Renders the part inside `area` (raster coordinates; each of its edges on the 64-pixel tile
// grid or outside the raster, so that no tile is split between parts) into `dst`, the plane
// PlanPlaneParts picked (detached by the caller).
void TransformPlanePart(const DataStorage::PixelPlane& source, const sPlaneParts& parts, DataStorage::PixelPlane& dst,
                        const Detail::tRegion<int>& area);

// Every channel of `src` resampled into the same channel of `dst` over `rect`.
bool ResamplePlane(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, const Detail::RectT<int>& rect,
                   const tAffineTransform<double>& map, eResampleKernel kernel, DataStorage::ProgressData* progress);

}  // namespace Nemro::Document::PlacementOps
