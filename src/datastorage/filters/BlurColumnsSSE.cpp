// The blur passes' column kernel for SSE (4 lanes).
#define NEMRO_BLUR_LANES 4
#include "BlurColumns.inc"
