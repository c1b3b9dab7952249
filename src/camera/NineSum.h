// The neighbourhood the SuperCCD and EXR demosaics choose by: the sum of a measure over the
// pixel's column neighbours above and below, five pixels along its row, and the two diagonal
// neighbours of the row an even column leans up to and an odd one down to. Rows are passed from
// column -2 (two margin entries each side).
#pragma once

#include <cstddef>

namespace Nemro::Document::FileFormat::DemosaicDetail {

inline float nineSum(const float* up, const float* row, const float* down, int x)
{
    const float* lean = (x & 1) == 0 ? up : down;
    const std::size_t i = std::size_t(x + 2);
    float t = down[i] + up[i];
    t += row[i - 2];
    t += row[i - 1];
    t += row[i];
    t += row[i + 1];
    t += row[i + 2];
    return t + (lean[i + 1] + lean[i - 1]);
}

// Negative results become 0; a NaN stays.
inline float nonNegative(float v) { return v < 0.0f ? 0.0f : v; }

}  // namespace Nemro::Document::FileFormat::DemosaicDetail
