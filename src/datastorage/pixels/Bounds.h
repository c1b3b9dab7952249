// Bounds of a channel's content against a background value, and mirrored copies of channel
// areas. Both work tile by tile and take tiles that hold one value without reading them.
#pragma once

#include <QFlags>

#include "datastorage/pixels/DataChannel.h"

namespace Nemro {

enum eFlipMode {
    FlipNone = 0,
    FlipHorizontal = 1,  // mirrors columns
    FlipVertical = 2,    // mirrors rows
};
using FlipModes = QFlags<eFlipMode>;

namespace DataStorage {

// The smallest rectangle inside `rect` holding every element that is not 0. `rect` is clipped
// to the channel first; an empty rectangle (before or after clipping) and a channel of an
// opaque element type give (0, 0, 0, 0). When every element of the clipped rectangle is 0 the
// result is that rectangle turned inside out: (right, bottom, left, top).
RectT<int> opacityBounds(const DataChannel& channel, const RectT<int>& rect);
// The same against the background element at `value` (one element of the channel's sample
// type; null stands for 0). Float elements compare with the type's own equality: NaN differs
// from everything, -0 equals 0.
RectT<int> valueBounds(const DataChannel& channel, const RectT<int>& rect, void* value);
// The worker for sample type T (unsigned char, unsigned short, float, double); `rect` should
// lie inside the channel and be non-empty (it is clipped again; an empty one or a channel whose
// element size is not sizeof(T) gives (0, 0, 0, 0)). A null `value` means 0.
template <typename T>
RectT<int> tOpacityBounds(const DataChannel& channel, const RectT<int>& rect, void* value);

extern template RectT<int> tOpacityBounds<unsigned char>(const DataChannel&, const RectT<int>&, void*);
extern template RectT<int> tOpacityBounds<unsigned short>(const DataChannel&, const RectT<int>&, void*);
extern template RectT<int> tOpacityBounds<float>(const DataChannel&, const RectT<int>&, void*);
extern template RectT<int> tOpacityBounds<double>(const DataChannel&, const RectT<int>&, void*);

// Writes `sourceRect` of `source` into `destination` with its top-left corner at
// `destinationPoint`, mirrored left to right with FlipHorizontal and top to bottom with
// FlipVertical: with w x h the size of `sourceRect`, destination element (P.x + i', P.y + j')
// receives source element (left + i, top + j), i' = w - 1 - i when mirrored horizontally and
// i otherwise, likewise j'. Only pairs whose source lies in the source channel and whose
// destination lies in the destination channel are written. Samples change type by the sample
// conversion rules; a pair of types that cannot be converted writes nothing. Overlapping areas
// of one channel are not supported.
void flipCopy(DataChannel& destination, const DataChannel& source, RectT<int> sourceRect, PointT<int> destinationPoint,
              QFlags<eFlipMode> flags);

}  // namespace DataStorage
}  // namespace Nemro

Q_DECLARE_OPERATORS_FOR_FLAGS(Nemro::FlipModes)
