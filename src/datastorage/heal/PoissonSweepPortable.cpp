// The sweep and the residual of the banded solver without processor-specific instructions.
#define NEMRO_HEAL_SWEEP_AVX2 0
#define NEMRO_HEAL_SWEEP_NS Portable
#include "PoissonSweep.inc"
