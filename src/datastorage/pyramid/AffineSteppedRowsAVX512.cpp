// The stepped rows of rotated and sheared maps, the alpha-weighted bicubic rows and the
// nearest-neighbour offset tables for AVX-512 (sixteen pixels a step; built with -mavx512f
// -mavx512bw -mavx512vl).
#define NEMRO_STEPPED_BITS 512
#include "AffineSteppedKernel.inc"
#include "AffineCubicKernel.inc"
#include "AffineNearestKernel.inc"
#undef NEMRO_STEPPED_NAME
#undef NEMRO_STEPPED_MAP_VALUE
#undef NEMRO_STEPPED_INLINE
