// The column kernel of the blur passes (BlurColumns.inc), compiled once per instruction set:
// plain data only, so that the files compiled for an instruction set include no header with
// inline functions of their own (an inline function compiled there could be the one the linker
// keeps for every caller). Internal to the filters library (BlurKernels.cpp).
#pragma once

#include <cstddef>

namespace Nemro::DataStorage::ns_cltBlur {

// Where the rows a block of one tile reads start: the output of row i adds row i + r and
// removes row i - r - 1 (outer taps) and adds i + r - 1 and removes i - r (inner taps), all
// limited to the strip. Row i - r - 1 of one output is row i - r of the one before, and i + r - 1
// is i + r, so going down a column only rows i - r and i + r are new.
struct BlurRowOffsets {
    std::ptrdiff_t a0;     // row i0 - r - 1
    std::ptrdiff_t c0;     // row i0 + r - 1
    std::ptrdiff_t b[64];  // row i - r for i = i0..i1 - 1
    std::ptrdiff_t d[64];  // row i + r
    // A block whose rows all lie within the strip may leave b and d unfilled (interior set): row
    // i - r is then at b0 + (i - i0) * step and row i + r at d0 + (i - i0) * step.
    bool interior;
    std::ptrdiff_t b0, d0, step;
};

// One pass's rows i0..i1 - 1 of `width` columns (rounded up to the lanes) from `in` by the rows'
// offsets into out + (i - outRow0) * outStride + j, the running values in acc: the scalar
// kernel's operations in its order, four column groups of the lanes at a time (a single one at
// the end). SSE: 4 lanes; AVX2: 8; AVX-512: 16.
void blurColumnsSSE(const float* in, float* out, float* acc, const BlurRowOffsets& rows, int i0, int i1, int width,
                    int outStride, int outRow0, float outerWeight, float innerWeight);
void blurColumnsAVX2(const float* in, float* out, float* acc, const BlurRowOffsets& rows, int i0, int i1, int width,
                     int outStride, int outRow0, float outerWeight, float innerWeight);
void blurColumnsAVX512(const float* in, float* out, float* acc, const BlurRowOffsets& rows, int i0, int i1, int width,
                       int outStride, int outRow0, float outerWeight, float innerWeight);

// The same rows stored transposed, column j of row i at out + j * outStride + i, four rows a
// step (i1 - i0 rounded up to four: rows' b and d filled for all of them, and out with room for
// them); acc is left with the last row's running values. SSE: 4 lanes; AVX2: 8.
void blurColumnsTransposedSSE(const float* in, float* out, float* acc, const BlurRowOffsets& rows, int i0, int i1,
                              int width, int outStride, float outerWeight, float innerWeight);
void blurColumnsTransposedAVX2(const float* in, float* out, float* acc, const BlurRowOffsets& rows, int i0, int i1,
                               int width, int outStride, float outerWeight, float innerWeight);

}  // namespace Nemro::DataStorage::ns_cltBlur
