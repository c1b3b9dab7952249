// Natural cubic spline through tone-curve control points into a 16-bit lookup table.
#pragma once

#include <vector>

#include "datastorage/foundation/Geometry.h"

namespace Nemro::GUI {

// Fills the first `size` entries of `table` (never more than it holds) from control points with
// x strictly increasing; entries lie in 0..levels - 1. Points outside the unit square only move
// the ends: no entry outside the table is ever written.
template <class T>
void SplineFunc(const std::vector<Nemro::Detail::PointT<float>>& points, std::vector<T>& table, int size, int levels);

extern template void SplineFunc<unsigned short>(const std::vector<Nemro::Detail::PointT<float>>&,
                                                std::vector<unsigned short>&, int, int);

}  // namespace Nemro::GUI
