// Small pieces shared by the layers that render their own raster (shapes, text, artistic):
// pixel rounding, the holder assignment that invalidates the opacity bounds and the opacity
// bounds taken from the holder's plane.
#pragma once

#include <algorithm>
#include <cstdint>

#include "document/layers/Layer.h"

namespace Nemro::Document::RasterSupport {

// Beyond this distance from the origin a rounded coordinate is held at it (and NaN is 0), so that
// boxes mapped by a transform read from a file stay representable, widths included.
inline constexpr int kRoundedCoordinateLimit = 1 << 29;

// Nearest integer, halves away from zero.
inline int roundHalfAway(double v)
{
    if (v != v) return 0;
    if (v <= -double(kRoundedCoordinateLimit)) return -kRoundedCoordinateLimit;
    if (v >= double(kRoundedCoordinateLimit)) return kRoundedCoordinateLimit;
    return int(v < 0 ? v - 0.5 : v + 0.5);
}

// A whole coordinate held within the same limit (NaN is 0): floor and ceiling of a box's edges.
inline int heldCoordinate(double v)
{
    if (v != v) return 0;
    return int(std::clamp(v, -double(kRoundedCoordinateLimit), double(kRoundedCoordinateLimit)));
}

inline Detail::RectT<int> roundedRect(const Detail::RectT<double>& r)
{
    return Detail::RectT<int>(roundHalfAway(r.left), roundHalfAway(r.top), roundHalfAway(r.right),
                              roundHalfAway(r.bottom));
}

// The next multiple of 64 at or above v (v >= 0).
inline int roundUp64(int v)
{
    return int((int64_t(v) + 63) / 64 * 64);
}

// Exact bounding box of the four corners of `r` mapped by `m`.
inline Detail::RectT<double> mappedCornersBox(const Detail::RectT<int>& r, const tAffineTransform<double>& m)
{
    using P = Detail::PointT<double>;
    const P first = m.map(P(r.left, r.top));
    double x0 = first.x, y0 = first.y, x1 = first.x, y1 = first.y;
    for (const P c : {P(r.right, r.top), P(r.right, r.bottom), P(r.left, r.bottom)}) {
        const P q = m.map(c);
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Detail::RectT<double>(x0, y0, x1, y1);
}

// `r` moved by `offset`, in 64-bit document coordinates; an empty `r` gives an empty rectangle.
inline Detail::RectT<int64_t> documentRect64(const Detail::RectT<int>& r, const Detail::PointT<int>& offset)
{
    if (r.isEmpty()) return Detail::RectT<int64_t>();
    return Detail::RectT<int64_t>(int64_t(r.left) + offset.x, int64_t(r.top) + offset.y, int64_t(r.right) + offset.x,
                                  int64_t(r.bottom) + offset.y);
}

// A new holder: the layer's opacity bounds are out of date.
template <class HolderPtr>
void assignHolder(const Layer& layer, HolderPtr& slot, const HolderPtr& holder)
{
    slot = holder;
    layer.SetDirtyOpacityBounds();
}

// Write access to the holder: the caller may change the plane, so the bounds are out of date.
template <class HolderPtr>
HolderPtr& writableHolder(const Layer& layer, HolderPtr& slot)
{
    layer.SetDirtyOpacityBounds();
    return slot;
}

// Opacity bounds from the alpha of `plane`; none without a plane or with an empty one.
inline void opacityBoundsOfPlane(const Layer& layer, const DataStorage::PixelPlane* plane,
                                 const Detail::RectT<int>* changed)
{
    if (plane && plane->width() > 0 && plane->height() > 0)
        layer.DoOpacityBounds(plane->channelReadOnly(DataStorage::Alpha), changed);
    else
        layer.DoOpacityBounds(nullptr, changed);
}

}  // namespace Nemro::Document::RasterSupport
