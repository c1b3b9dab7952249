// The blur passes' column kernel for AVX2 (8 lanes).
#define NEMRO_BLUR_LANES 8
#include "BlurColumns.inc"
