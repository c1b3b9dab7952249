// The whole-tile rows of the bilinear map x -> 2x for AVX2 (256-bit registers).
#define NEMRO_HALF_ROWS_BITS 256
#include "HalfBilinearRows.inc"
