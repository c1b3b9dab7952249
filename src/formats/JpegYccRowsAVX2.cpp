// The YCbCr-to-RGB rows for AVX2 (32 samples a step).
#define NEMRO_YCC_BITS 256
#include "JpegYccRows.inc"
