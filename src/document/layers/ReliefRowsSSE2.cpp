// The relief's rows for SSE2 (4 float lanes, 16 mask bytes a step).
#define NEMRO_RELIEF_LANES 4
#include "ReliefRows.inc"
