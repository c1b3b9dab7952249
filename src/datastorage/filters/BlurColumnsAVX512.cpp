// The blur passes' column kernel for AVX512 (16 lanes).
#define NEMRO_BLUR_LANES 16
#include "BlurColumns.inc"
