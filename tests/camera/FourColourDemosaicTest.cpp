#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "camera/CameraSensor.h"

using namespace Nemro;
using namespace Nemro::DataStorage;
using namespace Nemro::Document::FileFormat;

namespace FourColourDemosaicTestLocal {
QByteArray pattern(std::initializer_list<int> rows8x2)
{
    QByteArray b;
    for (int v : rows8x2) b.append(char(v));
    while (b.size() < 16) b.append(b.mid(b.size() - 4, 4));
    return b;
}
// Even rows green and magenta, odd rows cyan and yellow; the second pair swaps order every other row pair.
const QByteArray kPlain = pattern({0, 2, 1, 3});
const QByteArray kSwapped = pattern({0, 2, 1, 3, 2, 0, 3, 1});

PixelPlane mosaic(int w, int h, const QByteArray& p, const std::function<float(int, int, int)>& f, float others = 0)
{
    PixelPlane plane(ChannelSet{Green, Cyan, Magenta, Yellow}, -3, Detail::SizeT<int>(w, h));
    std::vector<float> buf(size_t(w) * size_t(h) * 4, others);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int k = p[(y & 7) * 2 + (x & 1)] & 3;
            buf[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(k)] = f(x, y, k);
        }
    setData(plane, Detail::RectT<int>(0, 0, w, h), buf.data(), unsigned(w) * 16u,
            PixelFormat(ChannelSet{Green, Cyan, Magenta, Yellow}, -3));
    return plane;
}
std::vector<float> rgb(const PixelPlane& plane)
{
    std::vector<float> v(size_t(plane.width()) * size_t(plane.height()) * 3);
    getData(plane, Detail::RectT<int>(0, 0, plane.width(), plane.height()), v.data(), unsigned(plane.width()) * 12u,
            PixelFormat(ChannelSet{Red, Green, Blue}, -3));
    return v;
}

TEST(FourColourDemosaic, FlatAndPerChannelConstantsAtEverySize)
{
    const int sizes[] = {1, 2, 3, 4, 7, 8, 63, 64, 65};
    for (const QByteArray& p : {kPlain, kSwapped})
        for (int w : sizes)
            for (int h : sizes) {
                PixelPlane flat = mosaic(w, h, p, [](int, int, int) { return 0.4f; });
                CameraSensor::GCMYDeMosaic(flat, p, nullptr);
                ASSERT_TRUE(flat.hasChannel(Alpha));
                ASSERT_FALSE(flat.hasChannel(Cyan));
                for (float v : rgb(flat)) ASSERT_NEAR(v, 0.4f, 2e-6) << w << "x" << h;
                // One row or one column lacks two of the colours.
                if (w < 2 || h < 2) continue;
                const float g[4] = {0.2f, 0.5f, 0.6f, 0.7f};
                PixelPlane constants = mosaic(w, h, p, [&](int, int, int k) { return g[k]; }, 9.0f);
                CameraSensor::GCMYDeMosaic(constants, p, nullptr);
                const auto out = rgb(constants);
                for (size_t i = 0; i < out.size(); i += 3) {
                    ASSERT_NEAR(out[i], 1.3414, 1e-4) << w << "x" << h << " " << i;
                    ASSERT_NEAR(out[i + 1], 0.0029, 1e-4) << w << "x" << h << " " << i;
                    ASSERT_NEAR(out[i + 2], 0.8545, 1e-4) << w << "x" << h << " " << i;
                }
            }
}

TEST(FourColourDemosaic, ColourDifferencesReachTheLastRow)
{
    // A grey ramp down the image (every colour v(y) = 0.1 + 0.05 y): inside, each row is its own
    // grey; the edge rows take their missing colours from the one neighbour row they have, the
    // first row half a step above its value and the last row half a step below (its own
    // brightness, not that of a row above), at every height and for both pattern forms.
    for (const QByteArray& p : {kPlain, kSwapped})
        for (int h : {2, 3, 9, 64, 65}) {
            const int w = 10;
            auto v = [](int y) { return 0.1f + 0.05f * float(y); };
            PixelPlane plane = mosaic(w, h, p, [&](int, int y, int) { return v(y); });
            CameraSensor::GCMYDeMosaic(plane, p, nullptr);
            const auto out = rgb(plane);
            for (int x = 1; x < w - 1; ++x)
                for (int y = 0; y < h; ++y) {
                    const float expected = y == 0 ? v(0) + 0.025f : y == h - 1 ? v(h - 1) - 0.025f : v(y);
                    for (int c = 0; c < 3; ++c)
                        ASSERT_NEAR(out[(size_t(y) * w + size_t(x)) * 3 + size_t(c)], expected, 0.004)
                            << "height " << h << " row " << y << " column " << x << " channel " << c;
                }
        }
}

TEST(FourColourDemosaic, RefusesPatternsWithoutTheLayoutProperties)
{
    for (const QByteArray& bad : {pattern({0, 0, 1, 3}), pattern({0, 2, 1, 3, 1, 3, 0, 2}), pattern({0, 2, 0, 2})}) {
        PixelPlane plane = mosaic(8, 8, kPlain, [](int, int, int) { return 0.4f; });
        EXPECT_THROW(CameraSensor::GCMYDeMosaic(plane, bad, nullptr), FileFormatError);
        EXPECT_TRUE(plane.hasChannel(Cyan));
    }
}

TEST(FourColourDemosaic, StopKeepsTheMosaic)
{
    PixelPlane plane = mosaic(20, 20, kPlain, [](int x, int, int) { return 0.01f * float(x); });
    ProgressData progress;
    progress.setStop(true);
    EXPECT_THROW(CameraSensor::GCMYDeMosaic(plane, kPlain, &progress), FileFormatError);
    EXPECT_TRUE(plane.hasChannel(Cyan));
    EXPECT_FALSE(plane.hasChannel(Red));
}

}  // namespace FourColourDemosaicTestLocal
