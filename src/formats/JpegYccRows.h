// The decoder's YCbCr samples into R, G and B planes with the JPEG library's own fixed-point
// arithmetic: every byte equals the one the library's RGB output holds (16-bit scaled constants,
// the half added before the shift, the sum clamped to 0..255). The vector forms are compiled once
// per instruction set (JpegYccRows.inc); this header holds plain declarations only, so that the
// files compiled for an instruction set include no inline function of their own. Internal to the
// format library and its tests.
#pragma once

#include <cstdint>

namespace Nemro::Document::FileFormat::JpegYcc {

// Samples 0 .. n - 1 of the three source rows into the three destination rows, one at a time.
void rowsPlain(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* r, uint8_t* g, uint8_t* b, int n);
// The same for the leading samples in whole vectors (16 with SSE2, 32 with AVX2); answers how many
// were converted, the rest left to rowsPlain.
int rowsSSE2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* r, uint8_t* g, uint8_t* b, int n);
int rowsAVX2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* r, uint8_t* g, uint8_t* b, int n);
// The widest form the processor runs, then rowsPlain for what is left.
void rows(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* r, uint8_t* g, uint8_t* b, int n);

// A row of chroma halved both ways, doubled by the library's smooth upsampling, with its luma
// row into R, G and B. The output row lies a quarter of a chroma row from the `near` chroma row,
// on the side of the `far` one (the row above for an even output row, below for an odd one; the
// edge row itself beyond the image's top and bottom). With the column sums s[i] = 3 near[i] +
// far[i], output pair i takes the chroma ((3 s[i] + s[i - 1] + 8) >> 4, (3 s[i] + s[i + 1] + 7) >> 4).
// chroma[] is Cb near, Cb far, Cr near, Cr far; column -1 and column `pairs` of each must be
// readable, and the caller makes them repeat the edge columns, as the library's own edges do.
// Writes 2 x pairs samples of each of r, g and b from 2 x pairs of y.
void halvedRowsPlain(const uint8_t* y, const uint8_t* const chroma[4], uint8_t* r, uint8_t* g, uint8_t* b, int pairs);
// The same for the leading pairs in whole vectors (8 with SSE2, 16 with AVX2), reading chroma
// from a vector's width before the first of them to two vectors' width past the last;
// answers how many pairs were written.
int halvedRowsSSE2(const uint8_t* y, const uint8_t* const chroma[4], uint8_t* r, uint8_t* g, uint8_t* b, int pairs);
int halvedRowsAVX2(const uint8_t* y, const uint8_t* const chroma[4], uint8_t* r, uint8_t* g, uint8_t* b, int pairs);
// The widest form the processor runs, then halvedRowsPlain for what is left.
void halvedRows(const uint8_t* y, const uint8_t* const chroma[4], uint8_t* r, uint8_t* g, uint8_t* b, int pairs);

}  // namespace Nemro::Document::FileFormat::JpegYcc
