/*
 * Keeps one drawing image per thread alive between calls, so a render allocates only when its size
 * outgrows that image, and zeroes rectangles of 4-byte pixels in raw buffers.
 */
#include "document/layers/PaintStorage.h"

#include <algorithm>
#include <cstring>

namespace Nemro::Document {

QImage& cTextPaintStorage::Get(const Detail::SizeT<int>& size, bool clear)
{
    int w = size.width, h = size.height;
    if (!m_image.isNull()) {
        // Each side grows by itself: 1000 x 300 and then 300 x 1000 ends as 1000 x 1000.
        w = std::max(w, m_image.width());
        h = std::max(h, m_image.height());
    }
    w = std::clamp(w, kMinSide, kMaxSide);
    h = std::clamp(h, kMinSide, kMaxSide);
    // A new image has undefined pixels and a kept one the last drawing, so a caller passing clear
    // as false must overwrite what it reads.
    if (m_image.isNull() || m_image.width() != w || m_image.height() != h) m_image = QImage(w, h, QImage::Format_ARGB32);
    if (clear) m_image.fill(0);
    return m_image;
}

QImage& GetTextPaintStorage(const Detail::SizeT<int>& size, bool clear)
{
    thread_local cTextPaintStorage storage;
    return storage.Get(size, clear);
}

namespace PrivateText {

std::uint64_t& textTilesDrawn()
{
    thread_local std::uint64_t count = 0;
    return count;
}

void clear4(unsigned char* bits, int x, int y, int width, int height, int bytesPerLine)
{
    if (height <= 0 || width <= 0) return;
    unsigned char* first = bits + ptrdiff_t(y) * bytesPerLine + ptrdiff_t(x) * 4;
    // Rows with no gap between them form one run of memory.
    if (bytesPerLine == width * 4) {
        std::memset(first, 0, size_t(width) * size_t(height) * 4);
        return;
    }
    for (int row = 0; row < height; ++row) std::memset(first + ptrdiff_t(row) * bytesPerLine, 0, size_t(width) * 4);
}

}  // namespace PrivateText

}  // namespace Nemro::Document
