// The vector kernels of the separable bicubic rows (BicubicRowsKernel.inc), compiled once per
// instruction set: plain data only, so that the files compiled for an instruction set include no
// header with inline functions of their own (an inline function compiled there could be the one
// the linker keeps for every caller). Internal to the pyramid library (BicubicRows.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Nemro::DataStorage::BicubicRows {

// The taps of a run of destination columns (BicubicRows::Columns as plain pointers): `n` entries
// (a multiple of eight) of first-tap positions and of each tap's weights, `count` of them
// destination columns, no tap past highest + 3.
struct ColumnTaps {
    const int32_t* start;
    const float* weight[4];
    size_t n;
    int count;
    int32_t highest;
};

// BicubicRows::products, sumProducts and sumRow eight columns a step (AVX2) and sixteen
// (AVX-512; its products take the taps of sixteen columns within 32 samples by permutes).
void productsAVX2(const float* row, const ColumnTaps& c, float* out);
void productsAVX512(const float* row, const ColumnTaps& c, float* out);
void sumProductsAVX2(const float* const prods[4], const float wy[4], const ColumnTaps& c, uint8_t* out, bool clampFloat);
void sumProductsAVX2(const float* const prods[4], const float wy[4], const ColumnTaps& c, uint16_t* out, bool clampFloat);
void sumProductsAVX2(const float* const prods[4], const float wy[4], const ColumnTaps& c, float* out, bool clampFloat);
void sumProductsAVX512(const float* const prods[4], const float wy[4], const ColumnTaps& c, uint8_t* out, bool clampFloat);
void sumProductsAVX512(const float* const prods[4], const float wy[4], const ColumnTaps& c, uint16_t* out, bool clampFloat);
void sumProductsAVX512(const float* const prods[4], const float wy[4], const ColumnTaps& c, float* out, bool clampFloat);
void sumRowAVX2(const float* const rows[4], const float wy[4], const ColumnTaps& c, float* sums);

}  // namespace Nemro::DataStorage::BicubicRows
