// The sweep and the residual of the banded solver for AVX2.
#define NEMRO_HEAL_SWEEP_AVX2 1
#define NEMRO_HEAL_SWEEP_NS AVX2
#include "PoissonSweep.inc"
