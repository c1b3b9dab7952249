// Stream printers so that GoogleTest shows geometry values in failure messages.
#pragma once

#include <ostream>

#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/Region.h"

namespace Nemro::Detail {

// Prints rectangles, points, sizes and regions as short text for test messages. The operators are
// templates in the namespace of the geometry types, so argument-dependent lookup finds them from
// other namespaces, and the region printer uses the rectangle one.
template <typename T>
std::ostream& operator<<(std::ostream& os, const RectT<T>& r)
{
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
template <typename T>
std::ostream& operator<<(std::ostream& os, const PointT<T>& p)
{
    return os << "(" << p.x << ", " << p.y << ")";
}
template <typename T>
std::ostream& operator<<(std::ostream& os, const SizeT<T>& s)
{
    return os << s.width << "x" << s.height;
}

template <typename T>
std::ostream& operator<<(std::ostream& os, const tRegion<T>& region)
{
    os << "[";
    // Empty for the first rectangle only, so an empty region prints as "[]".
    const char* sep = "";
    for (const RectT<T>& r : region.rects()) {
        os << sep << r;
        sep = ", ";
    }
    return os << "]";
}

}  // namespace Nemro::Detail
