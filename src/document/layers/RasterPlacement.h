// The placement rules shared by every raster that lies in a document at an offset of its own
// (a raster layer's plane, a layer mask, a selection, an artistic layer's plane): re-framing
// onto the document and the 64-pixel tile grid, and the plans of the move, validation and
// transform procedures that each owner carries out with its own setters.
//
// Rasters never grow without bound: a raster reaches at most a reach around the document (the
// larger of the document's sides and 4096 pixels on every side) beyond it, plus its content's
// size. Content moved wholly beyond the reach keeps its exact place in a raster of its own box
// (on the tile grid), which then does not cover the document; moved back, it is united with the
// document again. Transforms cut content that reaches into the reach at its edge, and content
// wholly beyond it to the size of the reach's box. Every offset is computed in 64 bits, and
// content placed past the placement limit (which no raster's edge could be held at in 32 bits)
// is held at the reach's edge.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <QFlags>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/foundation/Progress.h"
#include "document/layers/DocXForm.h"

namespace Nemro::Document {

enum eXFormStrategy : int32_t {
    XFormClip = 1,
    XFormPreview = 2,
    XFormBilinear = 2048,
};
Q_DECLARE_FLAGS(XFormStrategies, eXFormStrategy)
Q_DECLARE_OPERATORS_FOR_FLAGS(XFormStrategies)

// The smallest reach (pixels beyond each document edge) that placed content may use.
constexpr int kMinPlacementReach = 4096;

// The reach for a document: the larger of its sides and kMinPlacementReach.
int PlacementReach(const Detail::SizeT<int>& documentSize);

// The farthest document position that placed content keeps exactly.
constexpr int64_t kPlacementLimit = int64_t(1) << 30;

struct sPlacement {
    Detail::SizeT<int> size;      // the new raster's size
    Detail::PointT<int> offset;   // its document position
    Detail::PointT<int> shift;    // where the content's top-left lands inside it
};

// The re-framing rule for content D (document coordinates, 64-bit), document size and clip
// flag. False (and `out` untouched) when the result would not fit the raster limits.
bool Reframe(const Detail::RectT<int64_t>& content, const Detail::SizeT<int>& documentSize, bool clip,
             sPlacement& out);

// The frame of placed content D: the re-framing rule while D reaches into the reach around the
// document (or with the clip flag); content wholly beyond the reach gets a raster of its own box
// widened to the tile grid, at its exact place. False as for Reframe.
bool PlaceContent(const Detail::RectT<int64_t>& content, const Detail::SizeT<int>& documentSize, bool clip,
                  sPlacement& out);

// Where a raster that holds content A (what stays of a layer) and a placed piece B (merged into
// it) goes, by the rule a whole-layer move keeps: one raster holds both while it stays within
// the bound (the document, the reach around it on every side and the two contents' sizes), on
// the document and the tile grid, or on a box of its own when all it holds lies wholly beyond
// the reach. When the two are too far apart to share a bounded raster, the one wholly beyond the
// reach (the piece, when both are) is cut: `keepA` and `keepB` say what stays. False when
// nothing fits the raster limits.
bool PlaceMerged(const Detail::RectT<int>& A, const Detail::RectT<int>& B, const Detail::SizeT<int>& documentSize,
                 Detail::RectT<int>& canvas, bool& keepA, bool& keepB);

// A plan of the move procedure (and of validation: delta 0, no clip, bounds not clipped).
struct sMovePlan {
    bool offsetOnly = false;   // preview without clip: only the offset changes
    bool change = false;       // a new raster is needed
    sPlacement placement;      // the new frame (when change)
    Detail::RectT<int> copy;   // the rectangle of the old raster to copy to placement.shift
    Detail::RectT<int> bounds; // the new bounds, stored valid
    Detail::PointT<int> offset;// the new offset (offsetOnly or change)
};

// `rasterSize` is the current raster's size, `bounds` its (up to date) bounds. A preview move's
// offset is kept within the raster limits too.
sMovePlan PlanMove(const Detail::SizeT<int>& rasterSize, const Detail::PointT<int>& offset,
                   const Detail::RectT<int>& bounds, const Detail::PointT<int>& delta,
                   const Detail::SizeT<int>& documentSize, XFormStrategies strategy, bool validation = false);

enum eResampleKernel { KernelNearest = 0, KernelBilinear = 1, KernelBicubic = 2 };

// A plan of the transform procedure.
struct sTransformPlan {
    bool ok = false;                  // false: nothing happens (empty or singular transform)
    sPlacement placement;
    Detail::RectT<int> destination;   // the written rectangle, raster coordinates
    tAffineTransform<double> map;     // destination raster pixel -> source raster pixel
    eResampleKernel kernel = KernelBicubic;
};

// `sourceBounds` are the source raster's bounds, `frame` its own frame mapping (the owner's
// GetXForm with offset), `xf` the applied transform.
sTransformPlan PlanTransform(const Detail::RectT<int>& sourceBounds, const sDocXForm& frame, const sDocXForm& xf,
                             const Detail::SizeT<int>& documentSize, XFormStrategies strategy);

eResampleKernel KernelFor(XFormStrategies strategy);

// Resamples `rect` of `dst` from `src` through `map` (destination pixel -> source pixel) with
// background 0; channels of types other than 8-bit, 16-bit and float are not resampled.
// False when the progress object asked to stop.
bool ResampleChannel(const DataStorage::DataChannel& src, DataStorage::DataChannel& dst, const Detail::RectT<int>& rect,
                     const tAffineTransform<double>& map, eResampleKernel kernel, DataStorage::ProgressData* progress);

// Nearest neighbour of the pairs (source, destination) of one sample type at once, each as
// ResampleChannel maps it without a progress object (the pool run once for all, the tables of
// each tile shared); false, with nothing done, when the types differ or are none of the three.
bool ResampleNearestChannels(const std::vector<std::pair<const DataStorage::DataChannel*, DataStorage::DataChannel*>>& pairs,
                             const Detail::RectT<int>& rect, const tAffineTransform<double>& map);

// A new zero channel (8-bit) of the size holding `copy` of `old` at `shift`.
DataStorage::DataChannel::shared_ptr_t ReframeChannel(const DataStorage::DataChannel& old, const Detail::RectT<int>& copy,
                                                      const Detail::SizeT<int>& size, const Detail::PointT<int>& shift);
// A new plane with the old plane's channels, types and profile holding `copy` at `shift`.
DataStorage::PixelPlane::shared_ptr_t ReframePlane(const DataStorage::PixelPlane& old, const Detail::RectT<int>& copy,
                                                   const Detail::SizeT<int>& size, const Detail::PointT<int>& shift);

// The rest of a raster of `size` outside `keep`, widened outwards to whole tiles and clipped
// to the rest's bounding box: the area a reused raster clears before it is written again.
Detail::tRegion<int> ClearedAround(const Detail::SizeT<int>& size, const Detail::RectT<int>& keep);

// Empty rectangles read (0, 0, 0, 0).
inline Detail::RectT<int> NormalizedRect(const Detail::RectT<int>& r)
{
    return r.isEmpty() ? Detail::RectT<int>() : r;
}

}  // namespace Nemro::Document
