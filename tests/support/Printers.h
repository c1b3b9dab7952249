// Stream printers so that GoogleTest shows geometry values in failure messages.
#pragma once

#include <ostream>

#include "datastorage/Geometry.h"

namespace Nemro::Detail {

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

}  // namespace Nemro::Detail
