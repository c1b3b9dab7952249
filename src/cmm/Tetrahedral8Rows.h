// The vector kernels of cIpol3D::EvalTetrahedral8Row (internal to cmm): whole steps of 8 pixels
// (AVX2) or 16 pixels (AVX-512) of rows with three or four samples per pixel, over the axes'
// packed cells and padded nodes. Each returns how many pixels it converted from the row's start
// (0 where the row's layout is not one it takes); the caller converts the rest. Call them only
// where the processor has the instruction set (Tetra8HaveAVX2, Tetra8HaveAVX512).
#pragma once

#include "cmm/Interpolation.h"

namespace Nemro::CMM::Detail {

bool Tetra8HaveAVX2();
bool Tetra8HaveAVX512();

int Tetra8RowsAVX2(cIpol3D::sAxes8 const& axes, uint8_t const* src, int srcStep, int const srcPos[3], uint8_t* dst,
                   int dstStep, int const dstPos[3], int count);
int Tetra8RowsAVX512(cIpol3D::sAxes8 const& axes, uint8_t const* src, int srcStep, int const srcPos[3], uint8_t* dst,
                     int dstStep, int const dstPos[3], int count);

}  // namespace Nemro::CMM::Detail
