// The bilinear rows of axis-aligned maps for AVX2 (eight columns a step).
#define NEMRO_SCALED_BITS 256
#include "AffineScaledKernel.inc"
