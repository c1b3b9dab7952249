// The stepped rows of rotated and sheared maps, the alpha-weighted bicubic rows and the
// nearest-neighbour offset tables for AVX2 (eight pixels a step).
#define NEMRO_STEPPED_BITS 256
#include "AffineSteppedKernel.inc"
#include "AffineCubicKernel.inc"
#include "AffineNearestKernel.inc"
#undef NEMRO_STEPPED_NAME
#undef NEMRO_STEPPED_MAP_VALUE
#undef NEMRO_STEPPED_INLINE
