// The stepped rows of rotated and sheared maps for AVX-512 (sixteen pixels a step; built with
// -mavx512f -mavx512bw -mavx512vl).
#define NEMRO_STEPPED_BITS 512
#include "AffineSteppedKernel.inc"
