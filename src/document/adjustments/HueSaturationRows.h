// The rows of hue/saturation's two passes (RGB to hue, saturation and intensity; the table's
// changes and back to RGB), eight pixels a step in AVX2 lanes where the processor has it
// (`AdjustmentPathOptions::hueSaturationRowsInLanes` off keeps the pixel-at-a-time code as the
// reference). The lanes give the same
// bits as HueSaturationRGB2HSI, HueSaturationHSI2RGB and HueSaturationAdjustPixel for every
// input: a lane whose result the vector arccosine or cosines could round differently, and a
// lane with input outside what the lanes handle (non-finite or huge samples, a hue far outside
// its circle), is computed again by the pixel code.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include <cstddef>

#include "document/adjustments/Adjustments.h"

namespace Nemro::Document {

// One pixel of the adjustment pass: its hue, saturation and intensity, its source samples (copied
// when its bin holds no change) and the 1025-entry table; the destination samples out.
void HueSaturationAdjustPixel(const Adjustment_HueSaturation::sDelta* table, float h, float s, float i, float sr,
                              float sg, float sb, float& r, float& g, float& b);

namespace HueSaturationRows {

// Whether the lanes run on this processor (an x86-64 build on a processor with AVX2).
bool lanesAvailable();

// RGB to hue, saturation and intensity over n pixels of planar rows. The outputs must not
// overlap the inputs. Returns how many pixels the lanes gave to the pixel code.
size_t toHsi(const float* r, const float* g, const float* b, float* h, float* s, float* i, size_t n);

// Whether every entry of the 1025-entry table holds the same bits as the first (as with the
// master's changes alone): the lanes then need no bin for a pixel.
bool uniformTable(const Adjustment_HueSaturation::sDelta* table);

// The adjustment over n pixels: the table (with uniformTable's answer), hue, saturation and
// intensity rows, the source rows and the destination rows (which may be the source rows
// themselves). Returns how many pixels the lanes gave to the pixel code.
size_t adjust(const Adjustment_HueSaturation::sDelta* table, bool uniform, const float* h, const float* s, const float* i,
              const float* sr, const float* sg, const float* sb, float* dr, float* dg, float* db, size_t n);

// The AVX2 rows themselves (HueSaturationRowsAVX2.cpp); call only when lanesAvailable().
size_t toHsiAVX2(const float* r, const float* g, const float* b, float* h, float* s, float* i, size_t n);
size_t adjustAVX2(const Adjustment_HueSaturation::sDelta* table, bool uniform, const float* h, const float* s, const float* i,
                  const float* sr, const float* sg, const float* sb, float* dr, float* dg, float* db, size_t n);

}  // namespace HueSaturationRows

}  // namespace Nemro::Document
