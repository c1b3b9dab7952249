// The 8-bit tetrahedral row kernel for AVX2 (compiled with -mavx2): eight pixels a step.
#define NEMRO_TETRA8_WIDE 0
#include "Tetrahedral8Kernel.inc"
