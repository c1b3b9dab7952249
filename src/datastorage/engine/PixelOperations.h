// Factories of the engine's own pixel operations. Each takes ChannelType codes (the result's
// first, then the arguments' in argument order), accepts only -1, -2 and -3, and returns an
// operation with one reference, or an empty handle after a critical message naming the codes.
#pragma once

#include "datastorage/engine/BaseDataProcessing.h"

namespace Nemro::DataStorage {

// r = max - a. One argument. Opacity 0.0 (unused).
DataProcessingPtr GetDataProcessing_invert(int result, int a);
// Hard 0/max mask from a coverage scaled by the opacity against a position-hashed threshold.
// One argument. Seed 1 unless `seed` is not 0. Opacity 0.0: set it before the run.
DataProcessingPtr GetDataProcessing_alpha_dissolve(int result, int a, int seed);

// Two arguments a, b.
DataProcessingPtr GetDataProcessing_min(int result, int a, int b);           // min(a, b)
DataProcessingPtr GetDataProcessing_mul(int result, int a, int b);           // a * b / max
DataProcessingPtr GetDataProcessing_invert_mul(int result, int a, int b);    // a * (max - b) / max
DataProcessingPtr GetDataProcessing_alpha_blend(int result, int a, int b);   // a + b k - a b k, opacity 1.0
DataProcessingPtr GetDataProcessing_copy_not_zero(int result, int a, int b); // a where b != 0

// Three arguments a, b, c.
DataProcessingPtr GetDataProcessing_mul(int result, int a, int b, int c);    // a * b * c / max^2
DataProcessingPtr GetDataProcessing_ipol3(int result, int a, int b, int c);  // a + (b - a) * (c * k), opacity 1.0

// Five arguments (colour A, alpha A, colour B, alpha B, mask) from four codes: the result's,
// A's pair, B's pair and the mask's. Opacity 1.0.
DataProcessingPtr GetDataProcessing_ipol5(int result, int a, int b, int mask);

}  // namespace Nemro::DataStorage
