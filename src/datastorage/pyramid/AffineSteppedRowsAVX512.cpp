// The stepped rows of rotated and sheared maps and the alpha-weighted bicubic rows for AVX-512
// (sixteen pixels a step; built with -mavx512f -mavx512bw -mavx512vl).
#define NEMRO_STEPPED_BITS 512
#include "AffineSteppedKernel.inc"
#include "AffineCubicKernel.inc"
#undef NEMRO_STEPPED_NAME
#undef NEMRO_STEPPED_MAP_VALUE
#undef NEMRO_STEPPED_INLINE
