// Conversion of samples between sample types and repetition of one sample over memory.
//
// Sample types are the channel type codes: -1 unsigned 8-bit, -2 unsigned 16-bit, -3 float,
// -4 double (the standard types), n > 0 an opaque element of n bytes (copied, never
// converted). All functions work on memory that the caller owns, allocate nothing and are
// re-entrant. Steps and strides are in bytes and may be negative.
#pragma once

#include <cstdint>

#include "datastorage/pixels/Channels.h"

namespace Nemro {
namespace DataStorage {

// Converts `count` consecutive samples of `srcType` at `src` into `dstType` at `dst`.
// Supported: the sixteen pairs of standard types and an opaque type with itself. Another pair
// writes nothing, reports "can't convert memory for src type: %d, dst type: %d\n" and
// returns false. A count of zero or less writes nothing (true for a supported pair).
//
// Conversions into 8 and 16 bits saturate: a float or double sample below the type's range
// gives 0, above it the maximum, and NaN gives 0; results for samples inside 0..1 are those of
// the plain rounding rule.
bool convertMemory(void* dst, const void* src, int dstType, int srcType, int count);

// The same over `height` rows of `width` samples; sample i of row r lies at
// base + r * rowStride + i * step on both sides.
bool convertMemory2D(void* dst, const void* src, int dstType, int srcType, int width, int height,
                     int dstStep, int srcStep, int dstRowStride, int srcRowStride);

// Moves samples unchanged between interleaved pixels and separate runs, one run per channel:
// `channels` (2 to 5) samples of `sampleSize` bytes (1, 2 or 4) per pixel, `width` pixels a row
// over `height` rows. Sample c of pixel i in row r lies at
// pixels + r * pixelRowStride + (i * channels + c) * sampleSize, and in the runs at
// runs[c] + r * runRowStride + i * sampleSize. Any other shape (or a null run) moves nothing and
// returns false, for the caller to take its general path. Pixels and runs must not overlap.
bool splitPixels2D(unsigned char* const* runs, int runRowStride, const void* pixels, int pixelRowStride,
                   int channels, int sampleSize, int width, int height);
bool joinPixels2D(void* pixels, int pixelRowStride, const unsigned char* const* runs, int runRowStride,
                  int channels, int sampleSize, int width, int height);
// Both take byte shuffles where the processor has them, unless the library's reference paths
// (PixelPathOptions::pixelShuffles) keep them on their plain loops.

}  // namespace DataStorage

// Writes `count` consecutive copies of the `sampleSize`-byte sample.
void fillBySample(void* dst, const void* sample, int sampleSize, int count);

// Writes `height` rows of `width` consecutive copies of the sample, rows `rowStride` bytes apart.
void fillBySample2D(void* dst, const void* sample, int sampleSize, int width, int height, int rowStride);

// Writes the sample into `width` pixels per row, `pixelStep` bytes apart, for `height` rows
// `rowStride` bytes apart; the bytes between the samples are left as they are.
void fillBySample2D(void* dst, const void* sample, int sampleSize, int width, int height, int pixelStep,
                    int rowStride);

}  // namespace Nemro
