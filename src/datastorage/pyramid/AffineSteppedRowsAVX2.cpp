// The stepped rows of rotated and sheared maps for AVX2 (eight pixels a step).
#define NEMRO_STEPPED_BITS 256
#include "AffineSteppedKernel.inc"
