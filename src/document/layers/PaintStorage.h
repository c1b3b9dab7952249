// One reusable 32-bit ARGB drawing image per thread (each side at least 256 and at most 2048
// pixels, only ever grown) that the text and shapes renderers draw into, and the clearing of a
// rectangle of 4-byte pixels.
#pragma once

#include <QImage>

#include <cstdint>

#include "datastorage/foundation/Geometry.h"

namespace Nemro::Document {

// The widest and tallest image box a text or shapes layer is rendered into: a box this large is
// no real layer's (a transform read from a file may ask for any size).
inline constexpr int64_t kMaxRenderedRasterSide = int64_t(1) << 17;

class cTextPaintStorage {
public:
    static constexpr int kMinSide = 256;
    static constexpr int kMaxSide = 2048;
    QImage& Get(const Detail::SizeT<int>& size, bool clear);

private:
    QImage m_image;
};

// The calling thread's storage, prepared by Get(size, clear).
QImage& GetTextPaintStorage(const Detail::SizeT<int>& size, bool clear);

namespace PrivateText {
void clear4(unsigned char* bits, int x, int y, int width, int height, int bytesPerLine);
// The tiles the calling thread's text renders have drawn through the toolkit and converted
// into a plane so far (tiles no text reaches are filled with the blank value instead).
std::uint64_t& textTilesDrawn();
}

}  // namespace Nemro::Document
