// The 8-bit tetrahedral row kernel for AVX-512 (compiled with -mavx512f -mavx512bw): sixteen
// pixels a step, the last step's pixels by masks.
#define NEMRO_TETRA8_WIDE 1
#include "Tetrahedral8Kernel.inc"
