#pragma once
// Pieces shared by the pixel transfers of planes (PlaneTransfer.cpp) and pyramids (pyramid/DataPyramid.cpp).

#include <cstddef>
#include <cstdint>

#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/foundation/Geometry.h"

namespace Nemro::DataStorage {

class DataChannel;
class PixelPlane;

namespace TransferDetail {

// Calls f(part, n) for each non-empty part of a rectangle that falls in one 64 x 64 tile of `tiled`
// (a plane or a pyramid level), tile rows outer.
template <typename Tiled, typename F>
void forTileParts(const Tiled& tiled, const Nemro::Detail::RectT<int>& r, F&& f)
{
    for (int ty = r.top / 64; ty * 64 < r.bottom; ++ty)
        for (int tx = r.left / 64; tx * 64 < r.right; ++tx) {
            const Nemro::Detail::RectT<int> part =
                Nemro::Detail::RectT<int>(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64) & r;
            if (!part.isEmpty()) f(part, ty * tiled.tilesAcross() + tx);
        }
}

// Byte position of pixel (x, y) in a caller's buffer that starts at rect's top-left, in 64-bit arithmetic.
inline std::ptrdiff_t bufferOffset(const Nemro::Detail::RectT<int>& rect, int x, int y, int pixelSize, unsigned rowStride)
{
    return std::ptrdiff_t(int64_t(x - rect.left) * pixelSize + int64_t(y - rect.top) * int64_t(rowStride));
}

// One rectangle of a source channel onto the destination plane's channel `id`, moved by
// `shift`: the destination rectangle (already clipped to the plane) decides the access.
void copyRect(PixelPlane& dst, Channel id, const DataChannel& src, const Nemro::Detail::RectT<int>& dstRect,
              const Nemro::Detail::PointT<int>& shift);

// The sample of `format` entry i of `pixel` converted to `type` into `out` (16 bytes; null pixel: zero).
void entryValue(unsigned char* out, const void* pixel, const PixelFormat& format, int i, int type);

// Writes the `part` of tile n of `ch` to dst as samples of `entryType`, `pixelSize` bytes apart and
// `rowStride` bytes a row; a single-value tile as a fill.
void readTilePart(const DataChannel* ch, int n, const Nemro::Detail::RectT<int>& part, unsigned char* dst, int entryType,
                  int pixelSize, int rowStride);

// Fills `part` of a caller's buffer with the opaque alpha sample of `entryType`.
void fillOpaque(unsigned char* dst, const Nemro::Detail::RectT<int>& part, int entryType, int pixelSize, int rowStride);

}  // namespace TransferDetail
}  // namespace Nemro::DataStorage
