// Natural cubic splines through tone-curve control points: the second derivatives, the value on
// a segment and the pixel-grid drawing that the curve tables and the curve editor share, and a
// 16-bit lookup table.
#pragma once

#include <vector>

#include "datastorage/foundation/Geometry.h"

namespace Nemro::GUI {

// Fills the first `size` entries of `table` (never more than it holds) from control points with
// x strictly increasing; entries lie in 0..levels - 1. Points outside the unit square only move
// the ends: no entry outside the table is ever written.
template <class T>
void SplineFunc(const std::vector<Nemro::Detail::PointT<float>>& points, std::vector<T>& table, int size, int levels);

// The control points a table or a drawing can be built from: coordinates limited to 0..1
// (NaN points dropped), sorted by x, and of points with equal x only the first kept, so that
// no segment has zero width.
std::vector<Nemro::Detail::PointT<float>> ValidSplinePoints(const std::vector<Nemro::Detail::PointT<float>>& points);

// Second derivatives of the natural cubic spline through the points (x strictly increasing),
// zero at both ends: the tridiagonal system solved by elimination and back substitution, in
// single precision. Fewer than 3 points give zeros.
std::vector<float> SplineSecondDerivatives(const std::vector<Nemro::Detail::PointT<float>>& points);

// The spline on segment i (x_i <= t <= x_(i+1)) from the points and their second derivatives.
float SplineValue(const std::vector<Nemro::Detail::PointT<float>>& points, const std::vector<float>& D, int i, float t);

// The spline of the points (validated as above) sampled on a pixel grid of `width` columns
// and rows 0 .. height-1 (row 0 at the bottom), for the curve editor: the same spline as the
// curve tables.
void SplineFunc(const std::vector<Nemro::Detail::PointT<float>>& points, std::vector<int>& out, int width, int height);

extern template void SplineFunc<unsigned short>(const std::vector<Nemro::Detail::PointT<float>>&,
                                                std::vector<unsigned short>&, int, int);

}  // namespace Nemro::GUI
