// The whole-tile rows of the bilinear map x -> 2x for AVX2 in their form before the unrolled
// loops (PyramidPathOptions::halfUnrolledRows off): the same arithmetic, the loops over a box
// row's registers kept.
#define NEMRO_HALF_ROWS_BITS 256
#define NEMRO_HALF_ROWS_LOOPED 1
#include "HalfBilinearRows.inc"
