// The relief's rows for AVX2 (8 float lanes, 32 mask bytes a step).
#define NEMRO_RELIEF_LANES 8
#include "ReliefRows.inc"
