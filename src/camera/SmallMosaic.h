// The demosaic of planes too small for a demosaic's row pipeline: every missing colour is the
// mean of that colour's samples in the smallest square neighbourhood that holds one; a colour
// the plane lacks takes the pixel's own sample. The layouts repeat within eight samples each way,
// so a colour the plane holds lies within eight samples of every pixel: the search ends there,
// whatever the plane's length.
#pragma once

#include <algorithm>
#include <vector>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"

namespace Nemro::Document::FileFormat {

// `colour(x, y)` is the colour (0 red, 1 green, 2 blue) of the sample at (x, y).
template <typename Colour>
void DemosaicSmallMosaic(DataStorage::PixelPlane& plane, const Colour& colour)
{
    const int W = plane.width(), H = plane.height();
    if (W <= 0 || H <= 0) return;
    const DataStorage::PixelFormat format(DataStorage::ChannelSet{DataStorage::Red, DataStorage::Green, DataStorage::Blue},
                                          -3);
    std::vector<float> in(size_t(W) * size_t(H) * 3);
    DataStorage::getData(plane, Detail::RectT<int>(0, 0, W, H), in.data(), unsigned(W) * 12u, format);
    std::vector<float> out = in;
    auto at = [&](int x, int y) { return std::min(int(colour(x, y)), 2); };
    const int reach = std::min(std::max(W, H), 8);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int own = at(x, y);
            const float ownValue = in[(size_t(y) * size_t(W) + size_t(x)) * 3 + size_t(own)];
            for (int k = 0; k < 3; ++k) {
                if (k == own) continue;
                float value = ownValue;
                for (int r = 1; r <= reach; ++r) {
                    double sum = 0;
                    int n = 0;
                    for (int yy = std::max(0, y - r); yy <= std::min(H - 1, y + r); ++yy)
                        for (int xx = std::max(0, x - r); xx <= std::min(W - 1, x + r); ++xx)
                            if (at(xx, yy) == k) {
                                sum += in[(size_t(yy) * size_t(W) + size_t(xx)) * 3 + size_t(k)];
                                ++n;
                            }
                    if (n) {
                        value = static_cast<float>(sum / n);
                        break;
                    }
                }
                out[(size_t(y) * size_t(W) + size_t(x)) * 3 + size_t(k)] = value;
            }
        }
    DataStorage::setData(plane, Detail::RectT<int>(0, 0, W, H), out.data(), unsigned(W) * 12u, format);
}

}  // namespace Nemro::Document::FileFormat
