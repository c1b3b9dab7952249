// Affine resampling of channels and pixel planes with nearest-neighbour, bilinear and bicubic
// (Keys, a = -0.75) kernels.
//
// The map takes destination coordinates to source coordinates (it is never inverted here):
// destination pixel (x, y) is sampled at the image of its centre (x + 0.5, y + 0.5); source
// pixel (i, j) covers [i, i + 1) x [j, j + 1). Only the destination rectangle (clipped to the
// destination) is written; pixels that no source pixel reaches get the fill value (channel
// forms, and plane forms without destination alpha) or stay transparent (plane forms with
// destination alpha). Strong reductions (a destination step of two or more source pixels) first
// average the source over whole-pixel boxes (bilinear and bicubic), and pixels whose footprint
// straddles the source's border are blended by their coverage.
//
// The plane forms resample the colour channels (ids 1 to 12) and Alpha; the destination holds
// every colour channel of the source with the same sample type, and its other channels are not
// touched. `fill` is null (the full value) or one value per colour channel of the source in
// increasing id order, used only when the destination has no alpha.
//
// The result is false only when the progress object's stop flag was found set after a computed
// tile (the destination then holds a partial result); long work reads it after every tile.
#pragma once

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/foundation/Progress.h"

namespace Nemro::DataStorage {

// The source rectangle that the pixels of `r` can reach: the mapped corners spanned, left and
// top truncated toward zero, right and bottom truncated plus one. No kernel margin. A map with
// non-finite values gives an empty rectangle.
RectT<int> nearestTransformBounds(const RectT<int>& r, const tAffineTransform<double>& m);
inline RectT<int> bilinearTransformBounds(const RectT<int>& r, const tAffineTransform<double>& m)
{
    return nearestTransformBounds(r, m);
}
inline RectT<int> bicubicTransformBounds(const RectT<int>& r, const tAffineTransform<double>& m)
{
    return nearestTransformBounds(r, m);
}

// T is unsigned char, unsigned short or float, the sample type of every channel used.
template <typename T>
bool nearestTransform(const DataChannel& src, DataChannel& dst, const RectT<int>& rect, const tAffineTransform<double>& m,
                      ProgressData* progress, T fill);
template <typename T, typename S, typename D>
    requires std::is_same_v<S, PixelPlane> && std::is_same_v<D, PixelPlane>
bool nearestTransform(const S& src, D& dst, const RectT<int>& rect, const tAffineTransform<double>& m,
                      ProgressData* progress, const T* fill);

// `count` channels at once, src[i] into dst[i], each with the bits of its own call above (the
// sources of one size, the destinations of one size, all of T's size, no destination among the
// sources: the tiles' offset tables are then made once for all; otherwise, and with a progress
// object, a call per channel).
template <typename T>
bool nearestTransform(const DataChannel* const* src, DataChannel* const* dst, int count, const RectT<int>& rect,
                      const tAffineTransform<double>& m, ProgressData* progress, T fill);

template <typename T>
bool bilinearTransform(const DataChannel& src, DataChannel& dst, const RectT<int>& rect,
                       const tAffineTransform<double>& m, ProgressData* progress, T fill);
template <typename T, typename S, typename D>
    requires std::is_same_v<S, PixelPlane> && std::is_same_v<D, PixelPlane>
bool bilinearTransform(const S& src, D& dst, const RectT<int>& rect, const tAffineTransform<double>& m,
                       ProgressData* progress, const T* fill);

// `clamp` limits float results to 0..1 (8-bit and 16-bit results are always limited to their
// range); the plane form always limits float results.
template <typename T>
bool bicubicTransform(const DataChannel& src, DataChannel& dst, const RectT<int>& rect, const tAffineTransform<double>& m,
                      ProgressData* progress, T fill, bool clamp);
template <typename T, typename S, typename D>
    requires std::is_same_v<S, PixelPlane> && std::is_same_v<D, PixelPlane>
bool bicubicTransform(const S& src, D& dst, const RectT<int>& rect, const tAffineTransform<double>& m,
                      ProgressData* progress, const T* fill);

// Box pre-reductions of one source block of width x height samples, in place. Integer samples
// are summed in 64 bits, so no box size wraps.
namespace ns_bilinearTransform {
// Plain means, written in compact rows of ceil(width / bx) boxes; partial boxes at the right and
// bottom are divided by their own sample counts (integer division truncates).
template <typename T, typename Acc>
void doBoxed(int bx, int by, int width, int height, T* data, std::vector<Acc>& sums);
// Alpha-weighted means of a colour block (alpha: the unreduced alpha block), rounded for
// integer samples; boxes of no weight keep the plain sum.
template <typename T>
void doBoxed(int bx, int by, int width, int height, T* colour, std::vector<float>& colourSums, const T* alpha,
             std::vector<float>& alphaSums);
}  // namespace ns_bilinearTransform

namespace ns_bicubicTransform {
// As above, but every one of `stride` interleaved channels is reduced and box (i, j) is written
// at position (i, j) of the unreduced block (row stride width x stride).
template <typename T, typename Acc>
void doBoxed(int bx, int by, int w, int h, T* data, std::vector<Acc>& sums, int stride);
template <typename T>
void doBoxed(int bx, int by, int w, int h, T* data, std::vector<float>& valueSums, const T* alpha,
             std::vector<float>& weightSums, int stride);
}  // namespace ns_bicubicTransform

// Checks the tests make of this library's kernels.
namespace ns_affineTesting {
// Whether the integer rows of quarter fractions (PyramidPathOptions::quarterRows) give the bits
// of the float rows for every 8-bit pair of first-row taps with sampled second-row pairs and for
// drawn 16-bit quadruples, at every quarter fraction in the sixteen- and eight-column forms the
// processor has (true without AVX2).
bool quarterRowsMatchFloatRows();
// Whether the reciprocal form of the integer alpha weights of the paired alpha-weighted rows
// (PyramidPathOptions::weightedRowPairs) gives the bits of the division a / full for every
// 8-bit and 16-bit sample value, in the sixteen- and eight-pixel forms the processor has.
bool reciprocalAlphaWeightsExact();
}

}  // namespace Nemro::DataStorage
