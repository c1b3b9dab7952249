// Rasterising the shapes of the selection tools into an 8-bit mask of the document's size, the
// feather blur of what was written, and combining such a mask with an existing selection
// raster. Everything here runs on any thread (polygon fills one at a time: they share the pool of
// the flood queue); the progress record's stop flag ends a fill at its next tile or segment
// without reporting a changed rectangle.
#pragma once

#include <cstdint>
#include <vector>

#include "datastorage/foundation/Geometry.h"
#include "document/tools/selection/LinearAllocator.h"

namespace Nemro::DataStorage {
class DataChannel;
class ProgressData;
}  // namespace Nemro::DataStorage

namespace Nemro::Document::Tool {

using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

// How a new shape combines with the existing selection.
enum eSelectionCombine : int { CombineNew = 0, CombineInclude = 1, CombineExclude = 2, CombineIntersect = 3 };

// Whole pixels of a rectangle in image coordinates: left and top truncated toward zero, right
// and bottom truncated after adding 0.5.
RectT<int> SelectionPixelRect(const RectT<double>& r);

// The breadth-first queue of the polygon fill's outside flood; its nodes come from the thread's
// pool, which keeps its blocks for later fills.
using FloodQueue = xf_tPooledQueue<PointT<int>>;

// Each returns the rectangle of the mask it wrote (empty when nothing was written or the fill
// was stopped).
RectT<int> FillSelectionRect(DataStorage::DataChannel& mask, const RectT<double>& r,
                             DataStorage::ProgressData* progress);
RectT<int> FillSelectionEllipse(DataStorage::DataChannel& mask, const RectT<double>& r, bool antialias,
                                DataStorage::ProgressData* progress);
// `points` is a closed polygon (last point equal to the first) in image coordinates; `edge` is
// scratch storage kept by the caller between fills. A polygon whose bounds with a margin of a
// pixel take at most 2^26 pixels (any polygon up to about 8000 x 8000 pixels: every lasso of an
// image, reaching past its edges or not) is filled on a raster of those whole bounds. A larger one
// (points far outside the image: a lasso dragged past the canvas at a tiny zoom, a path with any
// coordinates) is filled on a raster of its bounds only within the mask grown by 8 pixels on
// every side, so that it costs no more memory than the image; the form with `clip` (mask
// coordinates) always fills on that raster, within `clip` grown by 8 pixels, and writes only
// within `clip`. Which pixels of the clipped raster lie outside the polygon comes from a flood
// over the whole bounds on a raster of at most 2048 x 2048 cells: with bounds up to 2048 pixels a
// side the pixels written are those of a raster of the whole bounds; beyond that, a way out
// narrower than a cell is found from the polygon's winding instead (a region wound around is
// inside). A point that is not finite gives nothing.
RectT<int> FillSelectionPolylines(DataStorage::DataChannel& mask, const std::vector<PointT<double>>& points,
                                  bool antialias, std::vector<uint8_t>& edge, DataStorage::ProgressData* progress);
RectT<int> FillSelectionPolylines(DataStorage::DataChannel& mask, const std::vector<PointT<double>>& points,
                                  bool antialias, std::vector<uint8_t>& edge, DataStorage::ProgressData* progress,
                                  const RectT<int>& clip);

// Blurs the written rectangle grown by 3 x feather with a Gaussian of standard deviation
// `feather`; what lies outside the image counts as unselected. Returns the grown rectangle
// clipped to the mask (the new changed rectangle), or `changed` itself when feather < 1.
RectT<int> FeatherSelectionMask(DataStorage::DataChannel& mask, const RectT<int>& changed, int feather,
                                DataStorage::ProgressData* progress);

// Combines `mask` (document coordinates) over `rect` (document coordinates) into `raster`, whose
// pixel (0, 0) lies at `rasterOffset` in the document. `keep` false copies the mask; otherwise
// Include unites, Exclude removes and Intersect keeps the common part (the parts of
// `intersectBounds`, document coordinates, outside `rect` are cleared first).
void CombineSelectionMask(DataStorage::DataChannel& raster, const PointT<int>& rasterOffset,
                          const DataStorage::DataChannel& mask, const RectT<int>& rect, eSelectionCombine mode,
                          bool keep, const RectT<int>& intersectBounds);

}  // namespace Nemro::Document::Tool
