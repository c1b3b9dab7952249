// Whole numbers from floating values read from a file (a RATIONAL, FLOAT or DOUBLE tag where an
// integer is meant, a header's or descriptor's double). A plain cast of a not-a-number, an
// infinity or a value outside the target type's range is undefined behaviour; this conversion is
// defined for every input:
//   - not-a-number gives 0;
//   - any other value is truncated toward zero (as the cast does within range);
//   - the result is held to the target type's range: a value below its least gives the least
//     (0 for an unsigned type), a value above its greatest gives the greatest (so -infinity and
//     +infinity give the two ends).
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace Nemro::Document::FileFormat {

template <typename Int>
Int SaturatedInteger(double v)
{
    static_assert(std::is_integral_v<Int> && !std::is_same_v<Int, bool>);
    using Limits = std::numeric_limits<Int>;
    if (std::isnan(v)) return Int(0);
    // The least value is a power of two (or 0) and exact as a double; the greatest is one below
    // 2^digits, which is exact too, and every double below it truncates into range.
    constexpr double least = double(Limits::min());
    constexpr double pastGreatest = double(Int(1) << (Limits::digits - 1)) * 2.0;
    if (v <= least) return Limits::min();
    if (v >= pastGreatest) return Limits::max();
    return Int(v);
}

}  // namespace Nemro::Document::FileFormat
