// The separable bicubic rows for AVX-512 (sixteen columns a step; built with -mavx512f
// -mavx512bw -mavx512vl).
#define NEMRO_BICUBIC_BITS 512
#include "BicubicRowsKernel.inc"
