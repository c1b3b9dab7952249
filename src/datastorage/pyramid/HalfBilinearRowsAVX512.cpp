// The whole-tile rows of the bilinear map x -> 2x for AVX-512 (512-bit registers, built with
// -mavx512f -mavx512bw), and the masked rows of the parts of tiles.
#define NEMRO_HALF_ROWS_BITS 512
#include "HalfBilinearRows.inc"
