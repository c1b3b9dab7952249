// The rows of a soft spot of full strength without noise laid into the mask track, with AVX2
// where the processor has it.
//
// For each of `height` rows of `width` track samples t (rows `rowStride` apart) and the tip
// samples m of the same positions (rows `tipStride` apart; the neighbours at +sx and +dr and
// +dr+sx are read too, so they must lie inside the tip):
//   v = (m[0] a00 + m[sx] a01 + m[dr] a10 + m[dr + sx] a11 + 5000) div 10000
//   t = v + t - (v t) div 65535
// with a00 + a01 + a10 + a11 at most 10000 (so v is at most 65535; t at 65535 stays there).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Nemro::Document::Tool::SpotRows {

struct SoftWeights {
    uint32_t a00 = 0, a01 = 0, a10 = 0, a11 = 0;
};

// Whether this processor runs the AVX2 rows.
bool softRowsAVX2();

// The rows above with AVX2 (only where softRowsAVX2()).
void softRowsCombine(uint16_t* track, ptrdiff_t rowStride, const uint16_t* tip, ptrdiff_t tipStride, int width,
                     int height, ptrdiff_t sx, ptrdiff_t dr, const SoftWeights& a);

}  // namespace Nemro::Document::Tool::SpotRows
