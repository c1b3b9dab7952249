// The bilinear rows of axis-aligned maps for AVX-512 (sixteen columns a step; built with
// -mavx512f -mavx512bw -mavx512vl).
#define NEMRO_SCALED_BITS 512
#include "AffineScaledKernel.inc"
