// The vector rows of the bilinear map x -> 2x (HalfBilinearRows.inc), compiled once per
// instruction set: plain data only, so that the files compiled for an instruction set include no
// header with inline functions of their own (an inline function compiled there could be the one
// the linker keeps for every caller). Internal to the pyramid library (HalfBilinear.cpp).
#pragma once

#include <cstdint>

namespace Nemro::DataStorage::HalfBilinear {

// The side of a tile (TileDescriptor::Side, which HalfBilinear.cpp checks) and how many box rows
// ahead the source rows are fetched.
constexpr int kRowsTileSide = 64;
constexpr int kRowsAhead = 4;

// Whole destination tile rows top..bottom - 1 (64 pixels from the tile's left edge) into `out`,
// the destination tile's samples: `tiles[j]` holds tiles A, B, C of source tile row ty0 + j, and
// tiles D and E to the right of C, whose rows are only fetched (null: none; E only with D).
// `stream` (float samples, `out` on a 64-byte line): every row but the first by non-temporal
// stores, a fence at the end; the other sample sizes, and the AVX2 rows, take ordinary stores
// whatever it says.
void wideRowsAVX512(const uint8_t* const (*tiles)[5], int ty0, int top, int bottom, uint8_t* out, bool stream);
void wideRowsAVX512(const uint16_t* const (*tiles)[5], int ty0, int top, int bottom, uint16_t* out, bool stream);
void wideRowsAVX512(const float* const (*tiles)[5], int ty0, int top, int bottom, float* out, bool stream);
void wideRowsAVX2(const uint8_t* const (*tiles)[5], int ty0, int top, int bottom, uint8_t* out, bool stream);
void wideRowsAVX2(const uint16_t* const (*tiles)[5], int ty0, int top, int bottom, uint16_t* out, bool stream);
void wideRowsAVX2(const float* const (*tiles)[5], int ty0, int top, int bottom, float* out, bool stream);
// The AVX2 rows in their form before (loops over a box row's registers, which spill them).
void wideRowsAVX2Looped(const uint8_t* const (*tiles)[5], int ty0, int top, int bottom, uint8_t* out, bool stream);
void wideRowsAVX2Looped(const uint16_t* const (*tiles)[5], int ty0, int top, int bottom, uint16_t* out, bool stream);
void wideRowsAVX2Looped(const float* const (*tiles)[5], int ty0, int top, int bottom, float* out, bool stream);

// Parts of rows with AVX-512 by masks (no sample past the row read): the box means of n source
// samples (n even) of rows r0 and r1 into out[0 .. n / 2), and destination samples o[0 .. n) from
// box rows a and b (n + 1 boxes each), the plain forms' arithmetic lane by lane.
void boxesAVX512(const uint8_t* r0, const uint8_t* r1, int n, uint16_t* out);
void boxesAVX512(const uint16_t* r0, const uint16_t* r1, int n, uint32_t* out);
void boxesAVX512(const float* r0, const float* r1, int n, float* out);
void rowAVX512(const uint16_t* a, const uint16_t* b, int n, uint8_t* o);
void rowAVX512(const uint32_t* a, const uint32_t* b, int n, uint16_t* o);
void rowAVX512(const float* a, const float* b, int n, float* o);
// The same with AVX2: whole registers where the run holds them, the last few samples through a
// zeroed copy, so that none past the run is read or written either.
void boxesAVX2(const uint8_t* r0, const uint8_t* r1, int n, uint16_t* out);
void boxesAVX2(const uint16_t* r0, const uint16_t* r1, int n, uint32_t* out);
void boxesAVX2(const float* r0, const float* r1, int n, float* out);
void rowAVX2(const uint16_t* a, const uint16_t* b, int n, uint8_t* o);
void rowAVX2(const uint32_t* a, const uint32_t* b, int n, uint16_t* o);
void rowAVX2(const float* a, const float* b, int n, float* o);

}  // namespace Nemro::DataStorage::HalfBilinear
