// The YCbCr-to-RGB rows for SSE2 (16 samples a step).
#define NEMRO_YCC_BITS 128
#include "JpegYccRows.inc"
