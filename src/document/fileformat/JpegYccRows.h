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

}  // namespace Nemro::Document::FileFormat::JpegYcc
