// The separable bicubic rows for AVX2 (eight columns a step).
#define NEMRO_BICUBIC_BITS 256
#include "BicubicRowsKernel.inc"
