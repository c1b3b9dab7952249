#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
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

namespace XTransDemosaicTestLocal {

// The X-Trans layout: GGRGGB / GGBGGR / BRGRBG / GGBGGR / GGRGGB / RBGBRG.
QByteArray xtrans()
{
    const char* rows = "GGRGGBGGBGGRBRGRBGGGBGGRGGRGGBRBGBRG";
    QByteArray b;
    for (int i = 0; i < 36; ++i) b.append(char(rows[i] == 'R' ? 0 : rows[i] == 'G' ? 1 : 2));
    return b;
}

PixelPlane mosaic(int w, int h, const QByteArray& p, const std::function<float(int, int, int)>& f)
{
    PixelPlane plane(ChannelSet{Red, Green, Blue}, -3, Detail::SizeT<int>(w, h));
    std::vector<float> buf(size_t(w) * size_t(h) * 3, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = p[(y % 6) * 6 + x % 6];
            buf[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = f(x, y, c);
        }
    setData(plane, Detail::RectT<int>(0, 0, w, h), buf.data(), unsigned(w) * 12u,
            PixelFormat(ChannelSet{Red, Green, Blue}, -3));
    return plane;
}

std::vector<float> pixels(const PixelPlane& plane)
{
    std::vector<float> v(size_t(plane.width()) * size_t(plane.height()) * 3);
    getData(plane, Detail::RectT<int>(0, 0, plane.width(), plane.height()), v.data(), unsigned(plane.width()) * 12u,
            PixelFormat(ChannelSet{Red, Green, Blue}, -3));
    return v;
}

TEST(XTransDemosaic, FlatFieldAtEverySize)
{
    const QByteArray p = xtrans();
    for (int w : {1, 5, 6, 7, 12, 13, 63, 64, 65})
        for (int h : {1, 5, 6, 7, 8, 12, 13, 64, 65}) {
            PixelPlane plane = mosaic(w, h, p, [](int, int, int) { return 0.3f; });
            CameraSensor::FujiDeMosaic6x6(plane, p, nullptr);
            for (float v : pixels(plane)) ASSERT_NEAR(v, 0.3f, 2e-6) << w << "x" << h;
        }
}

// A smooth colour ramp: own samples kept, every row three or more from the edges (the top six
// included) reconstructed closely, and no sample negative.
TEST(XTransDemosaic, RampAndTopRows)
{
    const QByteArray p = xtrans();
    const int w = 70, h = 67;
    auto ramp = [](int x, int y, int c) {
        return c == 0 ? 0.1f + 0.004f * float(x) : c == 1 ? 0.2f + 0.003f * float(y) : 0.5f - 0.002f * float(x + y) * 0.5f;
    };
    PixelPlane plane = mosaic(w, h, p, ramp);
    CameraSensor::FujiDeMosaic6x6(plane, p, nullptr);
    const auto out = pixels(plane);
    double worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = p[(y % 6) * 6 + x % 6];
            ASSERT_EQ(out[(size_t(y) * w + size_t(x)) * 3 + size_t(c)], ramp(x, y, c));
            for (int k = 0; k < 3; ++k) {
                ASSERT_GE(out[(size_t(y) * w + size_t(x)) * 3 + size_t(k)], 0.0f) << x << "," << y;
                if (x >= 2 && x < w - 2 && y >= 3 && y < h - 3)
                    worst = std::max(worst, std::fabs(double(out[(size_t(y) * w + size_t(x)) * 3 + size_t(k)]) - ramp(x, y, k)));
            }
        }
    EXPECT_LT(worst, 0.01);
    // Rows 6 to 12 are no worse than the middle of the image.
    double band = 0, middle = 0;
    for (int y = 6; y <= 12; ++y)
        for (int x = 2; x < w - 2; ++x)
            for (int k = 0; k < 3; ++k) {
                band = std::max(band, std::fabs(double(out[(size_t(y) * w + size_t(x)) * 3 + size_t(k)]) - ramp(x, y, k)));
                middle = std::max(middle,
                                  std::fabs(double(out[(size_t(y + 24) * w + size_t(x)) * 3 + size_t(k)]) - ramp(x, y + 24, k)));
            }
    EXPECT_LE(band, middle * 1.5 + 1e-6);
}

// Bands of any height, on the worker pool or not, give the same pixels, across band seams and the
// repeated rows below the image.
TEST(XTransDemosaic, BandsAndThreadsGiveTheSamePixels)
{
    const QByteArray p = xtrans();
    const int w = 70, h = 203;
    auto noise = [](int x, int y, int c) { return float((x * 37 + y * 91 + c * 13) % 101) / 101.0f; };
    std::vector<float> first;
    for (int rows : {16, 64, 100, 400})
        for (bool parallel : {false, true}) {
            PixelPlane plane = mosaic(w, h, p, noise);
            DemosaicOptions options;
            options.bandRows = rows;
            options.parallel = parallel;
            CameraSensor::FujiDeMosaic6x6(plane, p, nullptr, options);
            const auto out = pixels(plane);
            if (first.empty())
                first = out;
            else
                ASSERT_EQ(out, first) << rows << (parallel ? " parallel" : "");
        }
}

// Bands written into the plane as they finish read the same mosaic as one band that reads the
// whole plane before it writes a row (what developing into a copy gives), at sizes around the
// bands' and tiles' borders, on the worker pool and not.
TEST(XTransDemosaic, InPlaceBandsEqualOneBandReadWhole)
{
    const QByteArray p = xtrans();
    auto noise = [](int x, int y, int c) { return float((x * 37 + y * 91 + c * 13) % 101) / 101.0f + 0.01f; };
    for (int w : {6, 7, 63, 64, 65, 200})
        for (int h : {6, 7, 8, 13, 63, 64, 65, 127, 128, 129, 300}) {
            PixelPlane whole = mosaic(w, h, p, noise);
            DemosaicOptions one;
            one.bandRows = std::max(16, h);
            one.parallel = false;
            CameraSensor::FujiDeMosaic6x6(whole, p, nullptr, one);
            const auto want = pixels(whole);
            for (int rows : {16, 20, 64, 100})
                for (bool parallel : {false, true}) {
                    PixelPlane plane = mosaic(w, h, p, noise);
                    DemosaicOptions options;
                    options.bandRows = rows;
                    options.parallel = parallel;
                    CameraSensor::FujiDeMosaic6x6(plane, p, nullptr, options);
                    ASSERT_EQ(pixels(plane), want) << w << "x" << h << ", " << rows << (parallel ? " parallel" : "");
                }
        }
}

// Progress that looks at the plane at every step.
class WatchedProgress : public ProgressData {
public:
    std::function<void()> onStep;
    void done() override
    {
        ProgressData::done();
        if (onStep) onStep();
    }
    void done(int64_t count) override
    {
        ProgressData::done(count);
        if (onStep) onStep();
    }
};

// One progress step a band, each taken once the band's rows are in the plane: rows of the bands
// done are developed (no channel left 0 by the mosaic), the rows below still hold the mosaic.
TEST(XTransDemosaic, AProgressStepForEveryBandWrittenInPlace)
{
    const QByteArray p = xtrans();
    const int w = 70, h = 200;
    PixelPlane plane = mosaic(w, h, p, [](int x, int y, int c) { return 0.2f + 0.001f * float(x + y + c); });
    WatchedProgress progress;
    std::vector<int> developedRows;
    progress.onStep = [&] {
        const auto v = pixels(plane);
        int rows = 0;
        while (rows < h && std::all_of(v.begin() + std::ptrdiff_t(size_t(rows) * w * 3),
                                       v.begin() + std::ptrdiff_t(size_t(rows + 1) * w * 3), [](float f) { return f > 0; }))
            ++rows;
        for (int y = rows; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(std::count(v.begin() + std::ptrdiff_t((size_t(y) * w + size_t(x)) * 3),
                                                             v.begin() + std::ptrdiff_t((size_t(y) * w + size_t(x)) * 3 + 3), 0.0f),
                                                  2)
                    << y;
        developedRows.push_back(rows);
    };
    DemosaicOptions options;
    options.parallel = false;
    CameraSensor::FujiDeMosaic6x6(plane, p, &progress, options);
    EXPECT_EQ(developedRows, (std::vector<int>{64, 128, 192, 200}));
}

TEST(XTransDemosaic, StopKeepsTheMosaic)
{
    const QByteArray p = xtrans();
    PixelPlane plane = mosaic(30, 30, p, [](int x, int, int) { return 0.01f * float(x); });
    const auto before = pixels(plane);
    ProgressData progress;
    progress.setStop(true);
    EXPECT_THROW(CameraSensor::FujiDeMosaic6x6(plane, p, &progress), FileFormatError);
    EXPECT_EQ(pixels(plane), before);
}

}  // namespace XTransDemosaicTestLocal
