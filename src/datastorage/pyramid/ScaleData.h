// Rescaling a rectangle of one data channel into a rectangle of another channel of the same
// sample type. The method is a template argument:
//   0  halving by the mean of each 2x2 block (pyramid levels),
//   1  halving by picking one sample of each 2x2 block (indexed data),
//   2  nearest neighbour at any ratio,
//   4  bicubic (Keys, a = -0.75) at any ratio,
//   5  box means for reductions by whole factors, nearest neighbour for enlargements.
// Rectangles have exclusive right and bottom edges; the destination rectangle is in the
// destination's grid, the source rectangle in the source's. Pixel centres are mapped: sample x
// of the destination stands for x + 0.5.
#pragma once

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/foundation/Geometry.h"

#include <cstdint>

namespace Nemro::DataStorage {

enum ScalingMethod : int {
    ScaleHalveMean = 0,
    ScaleHalvePick = 1,
    ScaleNearest = 2,
    ScaleBicubic = 4,
    ScaleBoxed = 5,
};

// Whether dst is src halved: dst.left = src.left / 2, dst.top = src.top / 2,
// dst.right = (src.right + 1) / 2, dst.bottom = (src.bottom + 1) / 2.
inline bool isHalvingOf(const RectT<int>& d, const RectT<int>& s)
{
    return d.left == s.left / 2 && d.top == s.top / 2 && d.right == int((int64_t(s.right) + 1) / 2) &&
           d.bottom == int((int64_t(s.bottom) + 1) / 2);
}

// Returns false, writing nothing, when the source's sample type is not one of -1..-4, and for
// methods 0 and 1 when the rectangles are not in the halving relation (dst.left = src.left / 2,
// dst.top = src.top / 2, dst.right = (src.right + 1) / 2, dst.bottom = (src.bottom + 1) / 2).
// Destination samples that the source does not reach keep their values. Methods 0 and 1 do not
// clip: the source rectangle lies inside the source and the destination holds the result.
template <ScalingMethod M>
bool scaleData(DataChannel* dst, const DataChannel* src, const RectT<int>& dstRect, const RectT<int>& srcRect);

template <>
bool scaleData<ScaleHalveMean>(DataChannel*, const DataChannel*, const RectT<int>&, const RectT<int>&);
template <>
bool scaleData<ScaleHalvePick>(DataChannel*, const DataChannel*, const RectT<int>&, const RectT<int>&);
template <>
bool scaleData<ScaleNearest>(DataChannel*, const DataChannel*, const RectT<int>&, const RectT<int>&);
template <>
bool scaleData<ScaleBicubic>(DataChannel*, const DataChannel*, const RectT<int>&, const RectT<int>&);
template <>
bool scaleData<ScaleBoxed>(DataChannel*, const DataChannel*, const RectT<int>&, const RectT<int>&);

// Box reduction by the factors fx and fy, T being the element type (uint8_t, uint16_t, float,
// double). Rectangle form: destination sample (x, y) of dstRect is the mean of the source
// samples of its box [srcRect.left + (x - dstRect.left) fx, + fx) x [.., + fy) that lie in the
// source rectangle clipped to the source; a box without samples leaves the sample unchanged.
// Whole-channel form: destination sample (X, Y) is the mean of the source samples of
// [X fx, X fx + fx) x [Y fy, Y fy + fy) inside the source; a box without any source sample
// (sizes that are not the source size divided by the factor, rounded up) keeps its sample.
// Integer means round half up. Both return true.
template <class T>
bool scaleDataBoxed(DataChannel* dst, const DataChannel* src, RectT<int> dstRect, RectT<int> srcRect, int fx, int fy);
template <class T>
bool scaleDataBoxed(DataChannel* dst, const DataChannel* src, int fx, int fy);

namespace ns_Bicubic {

// The bicubic taps of one destination column or row: weights of the source positions
// base - 1 .. base + 2 (base relative to the source rectangle's edge) and whether a tap would
// leave the source rectangle (base < 1 or base >= extent - 2).
struct RescaleWeights {
    float w[4];
    int base;
    bool border;
};

// Keys' cubic convolution kernel with a = -0.75: near(d) for 0 <= d <= 1, far(d) for 1 < d < 2.
float nearWeight(float d);
float farWeight(float d);
// The record of a sampling position u >= 0 (already limited below by 0) over `extent` samples.
RescaleWeights makeWeights(float u, int extent);

}  // namespace ns_Bicubic

}  // namespace Nemro::DataStorage
