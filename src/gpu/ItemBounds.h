// Bounds shared by the clip items and decorations of a viewport: the union of their shapes'
// local bounds and the screen box of those bounds under the item's transform.
#pragma once

#include <algorithm>

#include "gpu/DrawItem.h"

namespace Nemro::GPU {

// Union of the non-empty Bounds() of every shape in `shapes` (pointers of any kind).
template <typename Shapes>
RectT<double> UnionOfShapeBounds(const Shapes& shapes)
{
    RectT<double> local;
    for (const auto& s : shapes) {
        const RectT<double> b = s->Bounds();
        if (!b.isEmpty()) local |= b;
    }
    return local;
}

// Exact bounding box of the four mapped corners of `local`; an empty rectangle stays empty.
inline RectT<double> ScreenBoxOf(const RectT<double>& local, const tAffineTransform<double>& t)
{
    if (local.isEmpty()) return RectT<double>();
    const PointT<double> c[4] = {
        {local.left, local.top}, {local.right, local.top}, {local.right, local.bottom}, {local.left, local.bottom}};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const auto& p : c) {
        const PointT<double> m = t.map(p);
        x0 = std::min(x0, m.x);
        y0 = std::min(y0, m.y);
        x1 = std::max(x1, m.x);
        y1 = std::max(y1, m.y);
    }
    return RectT<double>(x0, y0, x1, y1);
}

}  // namespace Nemro::GPU
