/*
 * Works out where a layer's raster lies after a move, a transform or a merge, and then builds the
 * new pixels. The planning half is pure geometry: content is expressed as a 64-bit rectangle in
 * document coordinates, and PlaceContent turns it into a plane size, the plane's document offset
 * and the shift at which the content starts inside the plane. The pixel half takes those numbers
 * and copies or resamples channels with them, so a plan has to be made, and found usable, first.
 * Nothing is kept between calls.
 */
#include "document/layers/RasterPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "datastorage/pyramid/AffineTransform.h"
#include "datastorage/pixels/PlaneTransfer.h"

namespace Nemro::Document {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
using namespace Nemro::DataStorage;

namespace {

constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

int64_t floorTo64(int64_t v)
{
    // Integer division truncates towards zero, so negative values are rounded on their magnitude
    // instead: -1 gives -64, -64 stays -64 and -65 gives -128.
    return v >= 0 ? (v / 64) * 64 : -(((-v) + 63) / 64) * 64;
}

bool fitsInt(int64_t v)
{
    // The range is symmetric, without the smallest int, so an accepted value can also be negated.
    return v >= -kIntMax && v <= kIntMax;
}

}  // namespace

int PlacementReach(const SizeT<int>& documentSize)
{
    // The reach is the margin around the document within which content still shares a plane with
    // it: the longer document side, but never less than the fixed minimum.
    return std::max({documentSize.width, documentSize.height, kMinPlacementReach});
}

// Makes a plane that covers the whole document and, unless clipped, all of the content too. Empty
// content gives a plane of just the document. When the result does not fit an int, false is
// returned and out is left as it was.
bool Reframe(const RectT<int64_t>& D, const SizeT<int>& doc, bool clip, sPlacement& out)
{
    int64_t left, top, right, bottom;
    if (clip || D.isEmpty()) {
        left = 0;
        top = 0;
        right = doc.width;
        bottom = doc.height;
    } else {
        left = std::min<int64_t>(D.left, 0);
        top = std::min<int64_t>(D.top, 0);
        right = std::max<int64_t>(doc.width, D.right);
        bottom = std::max<int64_t>(doc.height, D.bottom);
    }
    // The shift is the content's start measured from the plane's start. With clip the plane starts
    // at 0, so content that begins left of or above the document gets a negative shift.
    int64_t shiftX = (clip || D.isEmpty()) ? (D.isEmpty() ? 0 : D.left) - left : D.left - left;
    int64_t shiftY = (clip || D.isEmpty()) ? (D.isEmpty() ? 0 : D.top) - top : D.top - top;
    int64_t width = right - left, height = bottom - top;
    // The origin moves out to a multiple of 64 while the right and bottom edges stay put. For a
    // document 1000 wide and content from -100 to 300, left goes from -100 to -128, the width from
    // 1100 to 1128 and the shift from 0 to 28.
    if (left % 64 != 0 || top % 64 != 0) {
        const int64_t al = floorTo64(left), at = floorTo64(top);
        width += left - al;
        height += top - at;
        shiftX += left - al;
        shiftY += top - at;
        left = al;
        top = at;
    }
    // The far edges are tested as well as the origin and the size, since both can fit an int while
    // their sum does not. All of it must happen before the narrowing casts below.
    if (width <= 0 || height <= 0 || !fitsInt(width) || !fitsInt(height) || !fitsInt(left) || !fitsInt(top) ||
        !fitsInt(shiftX) || !fitsInt(shiftY) || !fitsInt(left + width) || !fitsInt(top + height))
        return false;
    out.size = SizeT<int>(int(width), int(height));
    out.offset = PointT<int>(int(left), int(top));
    out.shift = PointT<int>(int(shiftX), int(shiftY));
    return true;
}

// Content near the document shares a plane with it. Content wholly beyond the reach gets a plane
// of its own extent only, because one spanning the gap would grow with the distance.
bool PlaceContent(const RectT<int64_t>& D, const SizeT<int>& doc, bool clip, sPlacement& out)
{
    const int64_t reach = PlacementReach(doc);
    // The comparisons are strict, so content that just touches the edge of the reach still counts
    // as near; placedStart relies on this.
    const bool beyond = !D.isEmpty() && (D.right < -reach || D.left > int64_t(doc.width) + reach ||
                                         D.bottom < -reach || D.top > int64_t(doc.height) + reach);
    if (clip || !beyond) return Reframe(D, doc, clip, out);
    const int64_t left = floorTo64(D.left), top = floorTo64(D.top);
    const int64_t width = D.right - left, height = D.bottom - top;
    if (!fitsInt(left) || !fitsInt(top) || !fitsInt(width) || !fitsInt(height) || !fitsInt(left + width) ||
        !fitsInt(top + height))
        return false;
    out.size = SizeT<int>(int(width), int(height));
    out.offset = PointT<int>(int(left), int(top));
    out.shift = PointT<int>(int(D.left - left), int(D.top - top));
    return true;
}

// Finds the canvas for two merged contents, both given in document coordinates, and reports
// through keepA and keepB which of them it holds. Both flags are already set when false is
// returned, but canvas is not. With both contents empty the canvas is the document's.
bool PlaceMerged(const RectT<int>& A, const RectT<int>& B, const SizeT<int>& doc, RectT<int>& canvas, bool& keepA,
                 bool& keepB)
{
    const int64_t reach = PlacementReach(doc);
    auto wide = [](const RectT<int>& r) { return RectT<int64_t>(r.left, r.top, r.right, r.bottom); };
    auto beyond = [&](const RectT<int>& r) {
        return !r.isEmpty() && (int64_t(r.right) < -reach || int64_t(r.left) > int64_t(doc.width) + reach ||
                                int64_t(r.bottom) < -reach || int64_t(r.top) > int64_t(doc.height) + reach);
    };
    keepA = !A.isEmpty();
    keepB = !B.isEmpty();
    sPlacement p;
    if (keepA && keepB) {
        // The union may be no larger than the document, the reach on both sides and the two
        // contents together. Two contents far apart exceed that, and one is given up: B if it lies
        // beyond the reach, otherwise A.
        const int64_t w = int64_t(doc.width) + 2 * reach + A.width() + B.width();
        const int64_t h = int64_t(doc.height) + 2 * reach + A.height() + B.height();
        if (!PlaceContent(wide(A | B), doc, false, p) || p.size.width > w || p.size.height > h) {
            if (beyond(B)) keepB = false;
            else keepA = false;
        }
    }
    const RectT<int> U = keepA && keepB ? (A | B) : keepA ? A : B;
    if (!PlaceContent(wide(U), doc, false, p)) return false;
    canvas = RectT<int>(p.offset.x, p.offset.y, p.offset.x + p.size.width, p.offset.y + p.size.height);
    return true;
}

namespace {

// A content position along one axis (its start, with the content's extent): exact within the
// placement limit, held at the edge of the reach around the document's extent beyond it.
int64_t placedStart(int64_t start, int64_t extent, int64_t docExtent, int64_t reach)
{
    // With a reach of 5000, content 300 wide that is too far left is held at -5300. Its right edge
    // is then at -5000, which PlaceContent still takes as near, so the held content gets a plane
    // together with the document.
    if (start >= -kPlacementLimit && start + extent <= kPlacementLimit) return start;
    return std::clamp<int64_t>(start, -reach - extent, docExtent + reach);
}

}  // namespace

// Plans a move without touching pixels. The result is an offset to set, a full plan with change
// set, or neither; the last covers both a move that alters nothing and one that cannot be placed,
// so a caller leaves the layer alone in either case.
sMovePlan PlanMove(const SizeT<int>& rasterSize, const PointT<int>& offset, const RectT<int>& bounds,
                   const PointT<int>& delta, const SizeT<int>& doc, XFormStrategies strategy, bool validation)
{
    sMovePlan plan;
    const int64_t reach = PlacementReach(doc);
    const bool clip = strategy.testFlag(XFormClip);
    if (!clip && strategy.testFlag(XFormPreview)) {
        // Only the offset moves, but it stays where a later full move can place the raster.
        const int64_t x = placedStart(int64_t(offset.x) + delta.x, rasterSize.width, doc.width, reach);
        const int64_t y = placedStart(int64_t(offset.y) + delta.y, rasterSize.height, doc.height, reach);
        plan.offsetOnly = true;
        plan.offset = PointT<int>(int(x), int(y));
        return plan;
    }
    const bool boundsEmpty = bounds.isEmpty();
    // A raster with empty bounds is placed by its whole rectangle, so that the layer still moves,
    // but nothing is copied from it.
    const RectT<int> K = boundsEmpty ? RectT<int>(0, 0, rasterSize.width, rasterSize.height) : bounds;
    const PointT<int> lt = boundsEmpty ? PointT<int>(0, 0) : bounds.topLeft();
    // The content's document position.
    const int64_t kw = K.width(), kh = K.height();
    const int64_t dl = placedStart(int64_t(K.left) + offset.x + delta.x, kw, doc.width, reach);
    const int64_t dt = placedStart(int64_t(K.top) + offset.y + delta.y, kh, doc.height, reach);
    const RectT<int64_t> D(dl, dt, dl + kw, dt + kh);
    sPlacement p;
    if (!PlaceContent(D, doc, clip, p)) return plan;
    // Equal size and offset, with the content landing on the pixels it already occupies, would
    // rebuild the same plane.
    if (p.size == rasterSize && p.offset == offset && p.shift == lt) return plan;
    plan.change = true;
    plan.placement = p;
    plan.offset = p.offset;
    // The copy rectangle is in the old raster's pixels, while the new bounds are in the new
    // plane's, starting at the shift.
    plan.copy = boundsEmpty ? RectT<int>() : bounds;
    RectT<int> nb = boundsEmpty ? RectT<int>() : RectT<int>(p.shift, bounds.size());
    // A clipped plane is the document's rectangle at offset 0, so bounds must not run past it: in
    // a document 1000 wide, bounds from 950 to 1050 become 950 to 1000. A validation move keeps
    // them uncut.
    if (clip && !validation && !nb.isEmpty()) nb = NormalizedRect(nb & RectT<int>(0, 0, doc.width, doc.height));
    plan.bounds = nb;
    return plan;
}

eResampleKernel KernelFor(XFormStrategies strategy)
{
    // The bilinear flag matters for previews only; a full render is bicubic even when the flag is
    // set.
    if (!strategy.testFlag(XFormPreview)) return KernelBicubic;
    return strategy.testFlag(XFormBilinear) ? KernelBilinear : KernelNearest;
}

// Maps the content box B through the transform, fits the result into a plane and gives the inverse
// map that resampling needs. Each early return leaves ok unset, so ok must be tested before any
// other field is used.
sTransformPlan PlanTransform(const RectT<int>& B, const sDocXForm& frame, const sDocXForm& xf, const SizeT<int>& doc,
                             XFormStrategies strategy)
{
    sTransformPlan plan;
    if (xf.IsEmpty() || !xf.IsInvertible() || !frame.IsInvertible()) return plan;
    // The factors apply from left to right: source raster pixel through the source's frame, then
    // relative to the contents' origin, then through the new transform into the document.
    const tAffineTransform<double> C =
        frame.forward * tAffineTransform<double>::translation(-xf.contents.left, -xf.contents.top) * xf.forward;
    tAffineTransform<double> Cinv;
    if (!InvertMatrix(C, Cinv)) return plan;

    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    const PointT<double> corners[4] = {{double(B.left), double(B.top)}, {double(B.right), double(B.top)},
                                       {double(B.right), double(B.bottom)}, {double(B.left), double(B.bottom)}};
    for (int i = 0; i < 4; ++i) {
        const PointT<double> q = C.map(corners[i]);
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return plan;
        if (i == 0) {
            minX = maxX = q.x;
            minY = maxY = q.y;
        } else {
            minX = std::min(minX, q.x);
            maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y);
            maxY = std::max(maxY, q.y);
        }
    }
    auto snap = [](double v) {
        const double r = std::round(v);  // half away from zero
        // Rounding noise would otherwise add a row or column: an edge computed as 100.0000001
        // would be taken up to 101 by ceil.
        return std::fabs(v - r) <= 1e-6 ? r : v;
    };
    minX = snap(minX);
    maxX = snap(maxX);
    minY = snap(minY);
    maxY = snap(maxY);
    // Content squeezed to no width still gets a pixel: with both edges at 100, floor gives 100 and
    // ceil of 100.00001 gives 101.
    if (minX == maxX) maxX += 1e-5;
    if (minY == maxY) maxY += 1e-5;
    // Content that reaches into the reach around the document is cut off at the reach's edge.
    // Content wholly beyond it keeps its place (within the placement limit), cut to the size of
    // the reach's box from its top-left corner.
    const bool clip = strategy.testFlag(XFormClip);
    const double reach = PlacementReach(doc);
    const double zl = -reach, zt = -reach, zr = doc.width + reach, zb = doc.height + reach;
    const bool beyond = maxX < zl || minX > zr || maxY < zt || minY > zb;
    const double limit = double(kPlacementLimit);
    double l, t, r, b;
    if (beyond && !clip && minX >= -limit && minY >= -limit && minX <= limit && minY <= limit) {
        l = std::floor(minX);
        t = std::floor(minY);
        r = std::ceil(std::min({maxX, l + (zr - zl), limit}));
        b = std::ceil(std::min({maxY, t + (zb - zt), limit}));
    } else {
        // Content wholly beyond the reach that comes here, because of clip or the placement limit,
        // ends with l >= r or t >= b. D then stays empty, and the plan is a document-sized plane
        // with nothing to draw.
        l = std::floor(std::max(minX, zl));
        t = std::floor(std::max(minY, zt));
        r = std::ceil(std::min(maxX, zr));
        b = std::ceil(std::min(maxY, zb));
    }
    RectT<int64_t> D;
    if (l < r && t < b) D = RectT<int64_t>(int64_t(l), int64_t(t), int64_t(r), int64_t(b));
    sPlacement p;
    if (!PlaceContent(D, doc, clip, p)) return plan;
    plan.ok = true;
    plan.placement = p;
    plan.destination = D.isEmpty() ? RectT<int>()
                                   : RectT<int>(p.shift, SizeT<int>(int(D.width()), int(D.height())));
    // Resampling goes from destination to source: adding the plane's offset turns a plane pixel
    // into a document position, and the inverse takes that back to the source raster.
    plan.map = tAffineTransform<double>::translation(p.offset.x, p.offset.y) * Cinv;
    plan.kernel = KernelFor(strategy);
    return plan;
}

namespace {

template <typename T>
bool resampleTyped(const DataChannel& src, DataChannel& dst, const RectT<int>& rect, const tAffineTransform<double>& map,
                   eResampleKernel kernel, ProgressData* progress)
{
    switch (kernel) {
    case KernelNearest: return nearestTransform<T>(src, dst, rect, map, progress, T(0));
    case KernelBilinear: return bilinearTransform<T>(src, dst, rect, map, progress, T(0));
    default: return bicubicTransform<T>(src, dst, rect, map, progress, T(0), true);
    }
}

}  // namespace

bool ResampleChannel(const DataChannel& src, DataChannel& dst, const RectT<int>& rect,
                     const tAffineTransform<double>& map, eResampleKernel kernel, ProgressData* progress)
{
    // With nothing to draw, the result still reports a stop, so a caller looping over channels can
    // end there.
    if (rect.isEmpty()) return !(progress && progress->isStopped());
    // Differing or unhandled sample types leave dst unwritten and return true, so true alone does
    // not mean that samples were drawn.
    if (src.type() != dst.type()) return true;
    switch (src.type()) {
    case TypeUInt8: return resampleTyped<unsigned char>(src, dst, rect, map, kernel, progress);
    case TypeUInt16: return resampleTyped<unsigned short>(src, dst, rect, map, kernel, progress);
    case TypeFloat: return resampleTyped<float>(src, dst, rect, map, kernel, progress);
    default: return true;
    }
}

namespace RasterPlacementLocal {

template <typename T>
void nearestTogether(const std::vector<std::pair<const DataChannel*, DataChannel*>>& pairs, const RectT<int>& rect,
                     const tAffineTransform<double>& map)
{
    // The two arrays run in parallel: entry i of src is drawn into entry i of dst, all in one pass
    // over the rectangle's map.
    std::vector<const DataChannel*> src;
    std::vector<DataChannel*> dst;
    for (const auto& p : pairs) {
        src.push_back(p.first);
        dst.push_back(p.second);
    }
    nearestTransform<T>(src.data(), dst.data(), int(pairs.size()), rect, map, nullptr, T(0));
}

}  // namespace RasterPlacementLocal

// Takes several channels through one nearest-neighbour call, which needs a single sample type for
// all. The types are checked first, so false means that no destination has been written. There is
// no progress argument, so the call cannot be stopped.
bool ResampleNearestChannels(const std::vector<std::pair<const DataChannel*, DataChannel*>>& pairs, const RectT<int>& rect,
                             const tAffineTransform<double>& map)
{
    if (pairs.empty()) return true;
    const int type = pairs.front().first->type();
    for (const auto& p : pairs)
        if (p.first->type() != type || p.second->type() != type) return false;
    using RasterPlacementLocal::nearestTogether;
    switch (type) {
    case TypeUInt8: nearestTogether<unsigned char>(pairs, rect, map); return true;
    case TypeUInt16: nearestTogether<unsigned short>(pairs, rect, map); return true;
    case TypeFloat: nearestTogether<float>(pairs, rect, map); return true;
    default: return false;
    }
}

DataChannel::shared_ptr_t ReframeChannel(const DataChannel& old, const RectT<int>& copy, const SizeT<int>& size,
                                         const PointT<int>& shift)
{
    // The new channel is 8-bit whatever the type of the old one.
    DataChannel::shared_ptr_t ch(new DataChannel(size, TypeUInt8));
    if (!copy.isEmpty()) ch.exclusiveData()->copy(old, copy, shift);
    return ch;
}

PixelPlane::shared_ptr_t ReframePlane(const PixelPlane& old, const RectT<int>& copy, const SizeT<int>& size,
                                      const PointT<int>& shift)
{
    // The format and profile carry over, and the old plane is only read, so others sharing it are
    // unaffected.
    PixelPlane::shared_ptr_t plane(new PixelPlane(old.pixelFormat(FilterAll), size, old.profile()));
    if (!copy.isEmpty()) DataStorage::copy(*plane.exclusiveData(), old, old.channelSet(FilterAll), copy, shift);
    return plane;
}

Detail::tRegion<int> ClearedAround(const SizeT<int>& size, const RectT<int>& keep)
{
    Detail::tRegion<int> rest(RectT<int>(0, 0, size.width, size.height));
    // An empty keep leaves the whole plane in the region; a keep that covers the plane leaves
    // nothing, and the alignment is skipped.
    if (!keep.isEmpty()) rest.Exclude(keep);
    if (!rest.isEmpty()) rest.AlignTo(64, true);
    return rest;
}

}  // namespace Nemro::Document
