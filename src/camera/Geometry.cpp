// Orientation and pixel-aspect correction of developed and decoded planes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pyramid/ScaleData.h"
#include "formats/base/FileFormatError.h"
#include "camera/CameraSensor.h"

namespace Nemro::Document::FileFormat {

// Turns or mirrors a plane according to an orientation number, and resamples a plane by separate
// horizontal and vertical factors. Both CameraSensor methods fill a second plane and swap it in as
// the last step, so an exception before that leaves the caller's plane as it was. Rotate reduces
// the orientation to three switches and passes each channel to rotateChannel, which moves samples
// in blocks of at most 64 by 64, mirroring along the source axes first and transposing last.
// AdjustToScale checks the factors and the new size before it creates the result, then hands the
// channels to the bicubic scaler.
template <typename T>
void rotateChannel(bool flipRows, bool flipColumns, bool transpose, const DataStorage::DataChannel* source,
                   DataStorage::DataChannel* destination)
{
    const int W = source->width(), H = source->height();
    if (W <= 0 || H <= 0) return;
    T one;
    if (source->isMonotone(&one)) {
        destination->fillRect(Detail::RectT<int>(0, 0, destination->width(), destination->height()), &one);
        return;
    }
    std::vector<T> in(64 * 64), out(64 * 64);
    for (int y0 = 0; y0 < H; y0 += 64)
        for (int x0 = 0; x0 < W; x0 += 64) {
            const int tw = std::min(64, W - x0), th = std::min(64, H - y0);
            // Mirroring moves the blocks as well as the samples in them: with W = 100 and
            // flipColumns, the block at x0 = 0 (64 wide) lands at column 36 and the one at x0 = 64
            // (36 wide) at column 0.
            const int cx = flipColumns ? W - x0 - tw : x0;
            const int cy = flipRows ? H - y0 - th : y0;
            const Detail::RectT<int> rect = transpose ? Detail::RectT<int>(cy, cx, cy + th, cx + tw)
                                                      : Detail::RectT<int>(cx, cy, cx + tw, cy + th);
            const Detail::RectT<int> src(x0, y0, x0 + tw, y0 + th);
            // Equal samples look the same in every arrangement, so a uniform block is filled
            // without being read or reordered.
            if (source->isMonotone(src, &one)) {
                destination->fillRect(rect, &one);
                continue;
            }
            DataStorage::getData(*source, src, in.data(), unsigned(tw * sizeof(T)));
            // The row length of the destination block: th after transposing, else tw. Edge blocks
            // are packed at their own width, not at 64, in both buffers.
            const int ow = rect.right - rect.left;
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x) {
                    const int sx = flipColumns ? tw - 1 - x : x;
                    const int sy = flipRows ? th - 1 - y : y;
                    // (sx, sy) is the position inside the destination block before transposing.
                    const size_t o = transpose ? size_t(sx) * size_t(ow) + size_t(sy) : size_t(sy) * size_t(ow) + size_t(sx);
                    out[o] = in[size_t(y) * size_t(tw) + size_t(x)];
                }
            DataStorage::setData(*destination, rect, out.data(), unsigned(ow * int(sizeof(T))));
        }
}

// The explicit instantiations let other source files link to these four sample types from a
// declaration alone.
template void rotateChannel<unsigned char>(bool, bool, bool, const DataStorage::DataChannel*, DataStorage::DataChannel*);
template void rotateChannel<unsigned short>(bool, bool, bool, const DataStorage::DataChannel*,
                                            DataStorage::DataChannel*);
template void rotateChannel<float>(bool, bool, bool, const DataStorage::DataChannel*, DataStorage::DataChannel*);
template void rotateChannel<double>(bool, bool, bool, const DataStorage::DataChannel*, DataStorage::DataChannel*);

void CameraSensor::Rotate(DataStorage::PixelPlane& plane, unsigned short orientation)
{
    using namespace DataStorage;
    if (orientation == 1) return;
    bool flipRows = false, flipColumns = false, transpose = false;
    // The flips act on the source axes before the transpose, so 6 sends (x, y) to (H - 1 - y, x),
    // a quarter turn clockwise, and 8 sends it to (y, W - 1 - x), the opposite turn. In a plane
    // 100 wide and 80 high, 6 moves sample (0, 0) to (79, 0).
    switch (orientation) {
    case 2: flipColumns = true; break;
    case 3: flipRows = flipColumns = true; break;
    case 4: flipRows = true; break;
    case 5: transpose = true; break;
    case 6: flipRows = transpose = true; break;
    case 7: flipRows = flipColumns = transpose = true; break;
    case 8: flipColumns = transpose = true; break;
    // An unknown orientation sets no switch, and the plane comes through unchanged.
    default: break;
    }
    const int W = plane.width(), H = plane.height();
    const int type = plane.channelType(ChannelNone);
    PixelPlane result(plane.channelSet(FilterAll), type,
                      transpose ? Detail::SizeT<int>(H, W) : Detail::SizeT<int>(W, H), plane.profile());
    for (Channel id : plane.channelSet(FilterAll)) {
        const DataChannel* src = plane.channelReadOnly(id);
        DataChannel* dst = result.channelWriteOnly(id);
        switch (plane.channelType(id)) {
        case -1: rotateChannel<unsigned char>(flipRows, flipColumns, transpose, src, dst); break;
        case -2: rotateChannel<unsigned short>(flipRows, flipColumns, transpose, src, dst); break;
        case -3: rotateChannel<float>(flipRows, flipColumns, transpose, src, dst); break;
        case -4: rotateChannel<double>(flipRows, flipColumns, transpose, src, dst); break;
        default: break;
        }
    }
    plane.swap(result);
}

void CameraSensor::AdjustToScale(DataStorage::PixelPlane& plane, float scaleH, float scaleV)
{
    using namespace DataStorage;
    // A not-a-number factor fails both comparisons and is rejected with the values outside 0.1 to
    // 10.
    auto sane = [](float s) { return s >= 0.1f && s <= 10.0f; };
    if (!sane(scaleH) || !sane(scaleV)) throw FileFormatError(FormatText("The pixel aspect of the raw image is out of range"));
    const int W = plane.width(), H = plane.height();
    const int64_t sw = ScaledSide(W, scaleH), sh = ScaledSide(H, scaleV);
    if (sw <= 0 || sh <= 0) throw FileFormatError(FormatText("The pixel aspect of the raw image is out of range"));
    // A plane without colour channels counts as one; a count of 0 would make the product below 0
    // and switch the size limit off.
    const uint64_t colours = std::max<uint64_t>(plane.channelSet(FilterColor).count(), 1);
    if (uint64_t(sw) * uint64_t(sh) * colours > kMaxScaledSamples) throw FileFormatError(FormatText("Image too large"));
    const int nw = int(sw), nh = int(sh);
    PixelPlane result(plane.channelSet(FilterAll), plane.channelType(ChannelNone), Detail::SizeT<int>(nw, nh),
                      plane.profile());
    for (Channel id : plane.channelSet(FilterAll)) {
        if (int(id) > int(Alpha)) continue;
        scaleData<ScaleBicubic>(result.channelWriteOnly(id), plane.channelReadOnly(id),
                                Detail::RectT<int>(0, 0, nw, nh), Detail::RectT<int>(0, 0, W, H));
    }
    plane.swap(result);
}

}  // namespace Nemro::Document::FileFormat
