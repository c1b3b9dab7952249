// The stepped rows of rotated and sheared maps and the alpha-weighted bicubic rows for AVX2
// (eight pixels a step).
#define NEMRO_STEPPED_BITS 256
#include "AffineSteppedKernel.inc"
#include "AffineCubicKernel.inc"
#undef NEMRO_STEPPED_NAME
#undef NEMRO_STEPPED_MAP_VALUE
#undef NEMRO_STEPPED_INLINE
