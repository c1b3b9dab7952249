// The arguments of the 8-bit tetrahedral row kernels (Tetrahedral8Kernel.inc), which are
// compiled once per instruction set: plain data only, so that the files compiled for an
// instruction set include no header with inline functions of their own (an inline function
// compiled there could be the one the linker keeps for every caller). Internal to cmm.
#pragma once

#include <cstdint>

namespace Nemro::CMM::Detail {

// Byte shuffles within 16-byte lanes (four pixels a lane), made per row from the sample
// positions: `in[i][k]` takes sample i of each pixel to the low byte of the pixel's 32-bit lane,
// the lane's bytes starting `inBase[k]` bytes before its first pixel (k = 0 for the first lane,
// 1 for the others); `out` takes a 32-bit lane's results o0 | o1 << 8 | o2 << 16 to the stored
// positions of its pixel, and `keep` (as bytes and as bits) marks those positions.
struct sShuffles {
    alignas(16) uint32_t in[3][2][4];
    alignas(16) int8_t out[16];
    alignas(16) int8_t keep[16];
    uint16_t keepBits;
};

// One row: the axes' packed cells and padded nodes (cIpol3D::sAxes8), the pixels and the
// shuffles of their layout (three or four samples a pixel on either side).
struct sTetra8Row {
    uint32_t const* cells[3];
    int32_t nodeStride[2];
    int32_t lastCell;
    uint16_t const* nodes;
    uint8_t const* src;
    uint8_t* dst;
    int srcStep, dstStep, count;
    sShuffles shuffles;
};

// The pixels converted from the row's start: whole steps of 8 (AVX2), every pixel (AVX-512).
int Tetra8KernelAVX2(sTetra8Row const& row);
int Tetra8KernelAVX512(sTetra8Row const& row);

}  // namespace Nemro::CMM::Detail
