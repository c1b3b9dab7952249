// Gaussian blurs of the pixel model.
//
// Bluring_CLT: the tiled blur of a rectangle of one DataChannel or of chosen channels of a
// PixelPlane, three extended-box passes per axis (BlurKernels.h, BlurPasses.h). Members:
//   Bluring_CLT<unsigned char | unsigned short | float>(channel, channel, ...)
//   Bluring_CLT<unsigned char | unsigned short | float, PixelPlane, PixelPlane>(plane, plane, ...)
// Each grows the requested rectangle by the reach of the passes, blurs vertically into a
// transposed float working channel, blurs that again into the destination (the horizontal
// axis) and writes only the requested rectangle, so source and destination may be the same.
// Up to radius 13 the two axes go band by band (TB_BandedBlur): the working channel then holds
// one band of tile rows at a time.
// Accuracy: three passes of the extended box give the Gaussian's variance exactly; for sigma >= 1
// the kernel of one axis differs from the sampled Gaussian by less than 0.055 (L1 distance), so
// a result lies within 2.75 % of the sample range per blurred axis of the true Gaussian blur,
// wherever the passes do not reach the bounds (near them each pass repeats its own input's edge).
//
// Bluring_fast: the recursive Gaussian (Young and van Vliet) of a plain interleaved buffer;
// small images and sigmas fall back to Bluring_classic, a convolution with a kernel of
// ns_FastBlur::BuildGaussKernel1D renormalised at the edges.
#pragma once

#include <vector>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/foundation/Progress.h"

namespace Nemro::DataStorage {

// Blurs `rect` (clipped to `bounds`) of src into the same place of dst with sigma.x along x
// and sigma.y along y; samples beyond `bounds` count as copies of the edge samples. `bounds`
// starts at (0, 0) (the whole channel); it is limited to the source channel. Both channels
// must be of T's sample type (otherwise nothing happens). Sigmas both at or below 0 copy
// `rect` (unless dst is src); one sigma at or below 0 leaves its axis unblurred; a negative
// sigma acts as its absolute value. `clamp` limits results to the sample range (0..1 for
// float). A stop request on `progress` ends the call early, leaving dst partly written.
template <typename T>
void Bluring_CLT(const DataChannel& src, DataChannel& dst, const PointT<float>& sigma, const RectT<int>& rect,
                 const RectT<int>& bounds, ProgressData* progress, bool clamp);

// The channels of `channels` that both planes hold with T's sample type. With `alphaWeighted`
// and Alpha in both planes, colours are blurred premultiplied by the source alpha and divided
// by the blurred alpha, which becomes dst's alpha over the rectangle: transparent pixels lend
// no colour. A source alpha of one value over the read area is copied instead.
template <typename T, typename S, typename D>
void Bluring_CLT(const S& src, D& dst, const PointT<float>& sigma, const RectT<int>& rect, const ChannelSet& channels,
                 const RectT<int>& bounds, ProgressData* progress, bool clamp, bool alphaWeighted);

// Recursive Gaussian of a width x height buffer of N interleaved channels (rows srcStride and
// dstStride samples apart; dst may be src). Channels whose flag is false are copied. `work`
// holds width x height floats. Cost independent of sigma.
template <typename TS, typename TD, int N>
void Bluring_fast(int width, int height, const TS* src, int srcStride, TD* dst, int dstStride, const bool* channels,
                  float* work, float sigma, ProgressData* progress);

namespace ns_FastBlur {

// The normalised 1-D Gaussian kernel of `sigma`: 6 sigma + 1 taps rounded, at least 3, at most
// maxSize (made odd, so an even maxSize may give maxSize + 1 taps).
void BuildGaussKernel1D(std::vector<float>& kernel, float sigma, int maxSize);

// Separable convolution with `kernel`, taps outside the image left out and the rest
// renormalised. `work` may be null (a buffer is allocated for the call).
template <typename TS, typename TD, int N>
void Bluring_classic(int width, int height, const TS* src, int srcStride, TD* dst, int dstStride,
                     const bool* channels, float* work, const std::vector<float>& kernel, ProgressData* progress);

}  // namespace ns_FastBlur

}  // namespace Nemro::DataStorage
