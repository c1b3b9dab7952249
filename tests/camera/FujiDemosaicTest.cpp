// The SuperCCD demosaic and 45-degree turn and the EXR demosaic on synthetic mosaics: flat and
// linear colour fields (which every estimate of both methods reproduces exactly away from the
// borders), the own sample of every pixel, the planes too small to develop, the sizes of the turn
// and where its first and last rows and columns sample, and what a stop leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "datastorage/foundation/Progress.h"
#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "camera/CameraSensor.h"

using namespace Nemro;
using namespace Nemro::DataStorage;
using namespace Nemro::Document::FileFormat;

namespace FujiDemosaicTestLocal {

using Field = std::function<float(int x, int y, int channel)>;

// SuperCCD patterns (4 x 4, row-major): green on the even columns (phase E) or on the odd ones
// (phase O); along a row red and blue alternate, and each row is the one above with red and blue
// exchanged, so a green pixel's neighbours on one diagonal share a colour.
QByteArray superCcd(bool evenGreen)
{
    const char e[16] = {1, 0, 1, 2, 1, 2, 1, 0, 1, 0, 1, 2, 1, 2, 1, 0};
    const char o[16] = {0, 1, 2, 1, 2, 1, 0, 1, 0, 1, 2, 1, 2, 1, 0, 1};
    return QByteArray(evenGreen ? e : o, 16);
}
int superCcdCode(const QByteArray& p, int x, int y) { return p[(y % 4) * 4 + x % 4]; }

// EXR patterns (8 rows of two column pairs): green pairs alternating with red (even rows) and
// blue (odd rows), so every red or blue sample has green two columns and one row away.
QByteArray exr()
{
    QByteArray b;
    for (int r = 0; r < 8; ++r) {
        b.append(char(r % 2 == 0 ? 1 : 2));
        b.append(char(r % 2 == 0 ? 0 : 1));
    }
    return b;
}
int exrCode(const QByteArray& p, int x, int y) { return p[(y & 7) * 2 + ((x >> 1) & 1)]; }

const PixelFormat kRgb(ChannelSet{Red, Green, Blue}, -3);

PixelPlane mosaic(int w, int h, const std::function<int(int, int)>& code, const Field& f, bool alpha = false)
{
    PixelPlane plane(alpha ? ChannelSet{Red, Green, Blue, Alpha} : ChannelSet{Red, Green, Blue}, -3,
                     Detail::SizeT<int>(w, h));
    std::vector<float> buf(size_t(w) * size_t(h) * 3, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = code(x, y);
            buf[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = f(x, y, c);
        }
    setData(plane, Detail::RectT<int>(0, 0, w, h), buf.data(), unsigned(w) * 12u, kRgb);
    return plane;
}

PixelPlane full(int w, int h, const Field& f)
{
    PixelPlane plane(ChannelSet{Red, Green, Blue}, -3, Detail::SizeT<int>(w, h));
    std::vector<float> buf(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k) buf[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(k)] = f(x, y, k);
    setData(plane, Detail::RectT<int>(0, 0, w, h), buf.data(), unsigned(w) * 12u, kRgb);
    return plane;
}

std::vector<float> pixels(const PixelPlane& plane, const PixelFormat& format = kRgb)
{
    const unsigned n = unsigned(format.count());
    std::vector<float> v(size_t(plane.width()) * size_t(plane.height()) * n);
    getData(plane, Detail::RectT<int>(0, 0, plane.width(), plane.height()), v.data(),
            unsigned(plane.width()) * 4u * n, format);
    return v;
}
float at(const std::vector<float>& v, int w, int x, int y, int k) { return v[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(k)]; }

// A colour field linear in the turned layout's coordinates (x, 2y + (x mod 2)), positive over the
// sizes used here.
float turnedLinear(int x, int y, int k)
{
    const float X = float(x), Y = float(2 * y + (x & 1));
    const float a[3] = {0.20f, 0.35f, 0.50f}, bx[3] = {0.0021f, -0.0013f, 0.0007f}, by[3] = {0.0009f, 0.0017f, -0.0011f};
    return a[k] + bx[k] * X + by[k] * Y;
}

TEST(SuperCCDDemosaic, FlatMosaicGivesItsValueEverywhere)
{
    for (bool evenGreen : {true, false})
        for (int w : {4, 5, 63, 64, 65})
            for (int h : {6, 7, 63, 64, 65}) {
                const QByteArray p = superCcd(evenGreen);
                PixelPlane plane = mosaic(
                    w, h, [&](int x, int y) { return superCcdCode(p, x, y); }, [](int, int, int) { return 0.25f; });
                CameraSensor::FujiDeMosaic(plane, p, nullptr);
                for (float v : pixels(plane)) ASSERT_NEAR(v, 0.25f, 1e-6f) << evenGreen << " " << w << "x" << h;
            }
}

TEST(SuperCCDDemosaic, LinearFieldIsRestoredAwayFromTheBorders)
{
    for (bool evenGreen : {true, false})
        for (int w : {12, 63, 64, 65})
            for (int h : {12, 65}) {
                const QByteArray p = superCcd(evenGreen);
                PixelPlane plane = mosaic(w, h, [&](int x, int y) { return superCcdCode(p, x, y); }, turnedLinear);
                CameraSensor::FujiDeMosaic(plane, p, nullptr);
                const auto v = pixels(plane);
                for (int y = 2; y < h - 3; ++y)
                    for (int x = 3; x < w - 3; ++x)
                        for (int k = 0; k < 3; ++k)
                            ASSERT_NEAR(at(v, w, x, y, k), turnedLinear(x, y, k), 2e-6f)
                                << evenGreen << " " << w << "x" << h << " at " << x << "," << y << " channel " << k;
            }
}

TEST(SuperCCDDemosaic, OwnSampleStaysAndNegativeSamplesBecomeZero)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-0.2f, 1.0f);
    for (bool evenGreen : {true, false}) {
        const QByteArray p = superCcd(evenGreen);
        const int w = 65, h = 33;
        std::vector<float> raw(size_t(w) * size_t(h));
        for (float& f : raw) f = d(rng);
        PixelPlane plane = mosaic(
            w, h, [&](int x, int y) { return superCcdCode(p, x, y); },
            [&](int x, int y, int) { return raw[size_t(y) * size_t(w) + size_t(x)]; }, true);
        CameraSensor::FujiDeMosaic(plane, p, nullptr);
        const auto v = pixels(plane);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float own = raw[size_t(y) * size_t(w) + size_t(x)];
                ASSERT_EQ(at(v, w, x, y, superCcdCode(p, x, y)), std::max(own, 0.0f)) << x << "," << y;
                for (int k = 0; k < 3; ++k) ASSERT_GE(at(v, w, x, y, k), 0.0f);
            }
        // The alpha channel is not touched.
        for (float a : pixels(plane, PixelFormat(ChannelSet{Alpha}, -3))) ASSERT_EQ(a, 0.0f);
    }
}

TEST(SuperCCDDemosaic, PlanesTooSmallAreDemosaicedAndLeftUnturned)
{
    const QByteArray p = superCcd(true);
    // The demosaic needs six rows and four columns (smaller planes take the neighbourhood means of
    // the small planes: no pixel keeps zeros for its missing colours), the turn six rows and three
    // columns.
    for (auto [w, h] : {std::pair{40, 5}, std::pair{3, 40}, std::pair{2, 40}, std::pair{1, 1}}) {
        PixelPlane plane = mosaic(w, h, [&](int x, int y) { return superCcdCode(p, x, y); }, turnedLinear);
        CameraSensor::FujiDeMosaic(plane, p, nullptr);
        const auto before = pixels(plane);
        if (w > 1)
            for (size_t i = 0; i < before.size(); ++i) ASSERT_GT(before[i], 0.0f) << w << "x" << h << " " << i;
        CameraSensor::Turn45(plane, nullptr);
        if (w >= 3 && h >= 6) {
            EXPECT_EQ(plane.width(), 2);
            EXPECT_EQ(plane.height(), 57);
        } else {
            EXPECT_EQ(plane.width(), w);
            EXPECT_EQ(plane.height(), h);
            EXPECT_EQ(pixels(plane), before) << w << "x" << h;
        }
    }
}

TEST(SuperCCDDemosaic, AStopKeepsTheFinishedRows)
{
    const QByteArray p = superCcd(false);
    const int w = 40, h = 20;
    PixelPlane whole = mosaic(w, h, [&](int x, int y) { return superCcdCode(p, x, y); }, turnedLinear);
    PixelPlane stopped = mosaic(w, h, [&](int x, int y) { return superCcdCode(p, x, y); }, turnedLinear);
    const auto raw = pixels(stopped);
    CameraSensor::FujiDeMosaic(whole, p, nullptr);
    const auto done = pixels(whole);
    ProgressData progress;
    progress.setStop(true);
    try {
        CameraSensor::FujiDeMosaic(stopped, p, &progress);
        FAIL() << "no error";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), QString("Canceled by user"));
    }
    // The first row was written before the stop was seen; the others keep their samples.
    const auto v = pixels(stopped);
    const size_t row = size_t(w) * 3;
    EXPECT_TRUE(std::equal(v.begin(), v.begin() + long(row), done.begin()));
    EXPECT_TRUE(std::equal(v.begin() + long(row), v.end(), raw.begin() + long(row)));
}

TEST(Turn45, SizesKeepThePixelCount)
{
    struct Case {
        int w, h, w2, h2;
    };
    for (const Case& c : {Case{4096, 6, 2896, 8}, Case{6, 1536, 4, 2172}, Case{1440, 1080, 1018, 1527}, Case{6, 6, 4, 8}}) {
        PixelPlane plane = full(c.w, c.h, [](int, int, int) { return 0.5f; });
        CameraSensor::Turn45(plane, nullptr);
        EXPECT_EQ(plane.width(), c.w2) << c.w << "x" << c.h;
        EXPECT_EQ(plane.height(), c.h2) << c.w << "x" << c.h;
        for (Channel c : {Red, Green, Blue, Alpha}) EXPECT_EQ(plane.channelType(c), -3);
        EXPECT_FALSE(plane.hasChannel(Gray));
    }
}

TEST(Turn45, OneColourStaysThatColourAndAlphaIsLeftForTheCaller)
{
    for (auto [w, h] : {std::pair{6, 6}, std::pair{63, 64}, std::pair{65, 130}}) {
        PixelPlane plane = full(w, h, [](int, int, int k) { return 0.1f + 0.3f * float(k); });
        CameraSensor::Turn45(plane, nullptr);
        const auto v = pixels(plane);
        for (int y = 0; y < plane.height(); ++y)
            for (int x = 0; x < plane.width(); ++x)
                for (int k = 0; k < 3; ++k) ASSERT_NEAR(at(v, plane.width(), x, y, k), 0.1f + 0.3f * float(k), 2e-6f);
        for (float a : pixels(plane, PixelFormat(ChannelSet{Alpha}, -3))) ASSERT_EQ(a, 0.0f);
    }
}

// Output pixel (i, j) samples the turned layout at column f(i) + 0.5 and half row f(j) + 0.5: a
// linear field comes out as the same field there.
TEST(Turn45, LinearFieldComesOutAtTheOutputPositions)
{
    for (auto [w, h] : {std::pair{40, 30}, std::pair{65, 64}}) {
        PixelPlane plane = full(w, h, turnedLinear);
        CameraSensor::Turn45(plane, nullptr);
        const int w2 = plane.width(), h2 = plane.height();
        const auto v = pixels(plane);
        const float colStep = float(w2 - 1) / float(w - 2), rowStep = (float(h2 - 1) / float(h - 1)) * 0.5f;
        const float a[3] = {0.20f, 0.35f, 0.50f}, bx[3] = {0.0021f, -0.0013f, 0.0007f}, by[3] = {0.0009f, 0.0017f, -0.0011f};
        for (int j = 3; j < h2 - 3; ++j)
            for (int i = 2; i < w2 - 2; ++i) {
                const float X = float(i) / colStep + 0.5f, Y = float(j) / rowStep + 0.5f;
                for (int k = 0; k < 3; ++k)
                    ASSERT_NEAR(at(v, w2, i, j, k), a[k] + bx[k] * X + by[k] * Y, 2e-5f) << i << "," << j << " " << k;
            }
    }
}

// Row 0 and column 0 of the result are entry 0 of the on-line of row 0; the last row lies on the
// on-line of the last input row; negative values are raised to 0 only after interpolating.
TEST(Turn45, FirstAndLastRowsAndTheClampAfterInterpolation)
{
    const int w = 20, h = 12;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(0.0f, 1.0f);
    std::vector<float> src(size_t(w) * size_t(h) * 3);
    for (float& f : src) f = d(rng);
    src[0] = -1.0f;  // red of pixel (0, 0)
    src[3] = 3.0f;   // red of pixel (1, 0)
    PixelPlane plane = full(w, h, [&](int x, int y, int k) { return at(src, w, x, y, k); });
    CameraSensor::Turn45(plane, nullptr);
    const int w2 = plane.width(), h2 = plane.height();
    const auto v = pixels(plane);
    EXPECT_FLOAT_EQ(at(v, w2, 0, 0, 0), 1.0f);  // (-1 + 3) / 2, not (0 + 3) / 2
    for (int k = 1; k < 3; ++k) {
        EXPECT_NEAR(at(v, w2, 0, 0, k), (at(src, w, 0, 0, k) + at(src, w, 1, 0, k)) * 0.5f, 1e-6f);
        EXPECT_NEAR(at(v, w2, 0, h2 - 1, k), (at(src, w, 0, h - 1, k) + at(src, w, 1, h - 1, k)) * 0.5f, 1e-4f);
    }
    // The last column takes line entry W - 2.
    EXPECT_NEAR(at(v, w2, w2 - 1, 0, 1), (at(src, w, w - 2, 0, 1) + at(src, w, w - 1, 0, 1)) * 0.5f, 1e-6f);
}

TEST(Turn45, AStopLeavesThePlane)
{
    PixelPlane plane = full(30, 20, turnedLinear);
    const auto before = pixels(plane);
    ProgressData progress;
    progress.setStop(true);
    EXPECT_THROW(CameraSensor::Turn45(plane, &progress), FileFormatError);
    EXPECT_EQ(plane.width(), 30);
    EXPECT_EQ(pixels(plane), before);
}

float plainLinear(int x, int y, int k)
{
    const float a[3] = {0.30f, 0.40f, 0.25f}, bx[3] = {0.0017f, -0.0009f, 0.0012f}, by[3] = {-0.0011f, 0.0014f, 0.0019f};
    return a[k] + bx[k] * float(x) + by[k] * float(y);
}

TEST(ExrDemosaic, FlatMosaicGivesItsValueEverywhere)
{
    const QByteArray p = exr();
    for (int w : {4, 5, 63, 64, 65})
        for (int h : {6, 7, 63, 64, 65}) {
            PixelPlane plane = mosaic(
                w, h, [&](int x, int y) { return exrCode(p, x, y); }, [](int, int, int) { return 0.4f; });
            CameraSensor::FujiDeMosaicEXR(plane, p, nullptr);
            for (float v : pixels(plane)) ASSERT_NEAR(v, 0.4f, 1e-6f) << w << "x" << h;
        }
}

TEST(ExrDemosaic, LinearFieldIsRestoredAwayFromTheBorders)
{
    const QByteArray p = exr();
    for (int w : {12, 63, 64, 65})
        for (int h : {12, 64}) {
            PixelPlane plane = mosaic(w, h, [&](int x, int y) { return exrCode(p, x, y); }, plainLinear);
            CameraSensor::FujiDeMosaicEXR(plane, p, nullptr);
            const auto v = pixels(plane);
            for (int y = 3; y < h - 3; ++y)
                for (int x = 4; x < w - 4; ++x)
                    for (int k = 0; k < 3; ++k)
                        ASSERT_NEAR(at(v, w, x, y, k), plainLinear(x, y, k), 2e-6f)
                            << w << "x" << h << " at " << x << "," << y << " channel " << k;
        }
}

TEST(ExrDemosaic, OwnSampleStaysEveryValueIsAtLeastZeroAndSmallPlanesStay)
{
    const QByteArray p = exr();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> d(-0.3f, 1.0f);
    for (int h : {6, 7, 37}) {
        const int w = 65;
        std::vector<float> raw(size_t(w) * size_t(h));
        for (float& f : raw) f = d(rng);
        PixelPlane plane = mosaic(
            w, h, [&](int x, int y) { return exrCode(p, x, y); },
            [&](int x, int y, int) { return raw[size_t(y) * size_t(w) + size_t(x)]; });
        CameraSensor::FujiDeMosaicEXR(plane, p, nullptr);
        const auto v = pixels(plane);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                ASSERT_EQ(at(v, w, x, y, exrCode(p, x, y)), std::max(raw[size_t(y) * size_t(w) + size_t(x)], 0.0f));
                for (int k = 0; k < 3; ++k) ASSERT_GE(at(v, w, x, y, k), 0.0f) << x << "," << y;
            }
    }
    // Planes under six rows or four columns take the neighbourhood means of the small planes: no
    // pixel keeps zeros for its missing colours.
    for (auto [w, h] : {std::pair{40, 5}, std::pair{3, 40}}) {
        PixelPlane plane = mosaic(w, h, [&](int x, int y) { return exrCode(p, x, y); }, plainLinear);
        CameraSensor::FujiDeMosaicEXR(plane, p, nullptr);
        for (float v : pixels(plane)) ASSERT_GT(v, 0.0f) << w << "x" << h;
    }
}

TEST(ExrDemosaic, AStopKeepsTheFinishedRowsAndANullProgressGivesTheSameResult)
{
    const QByteArray p = exr();
    const int w = 33, h = 17;
    PixelPlane whole = mosaic(w, h, [&](int x, int y) { return exrCode(p, x, y); }, plainLinear);
    PixelPlane counted = mosaic(w, h, [&](int x, int y) { return exrCode(p, x, y); }, plainLinear);
    PixelPlane stopped = mosaic(w, h, [&](int x, int y) { return exrCode(p, x, y); }, plainLinear);
    const auto raw = pixels(stopped);
    CameraSensor::FujiDeMosaicEXR(whole, p, nullptr);
    ProgressData running;
    CameraSensor::FujiDeMosaicEXR(counted, p, &running);
    EXPECT_EQ(pixels(counted), pixels(whole));
    ProgressData progress;
    progress.setStop(true);
    EXPECT_THROW(CameraSensor::FujiDeMosaicEXR(stopped, p, &progress), FileFormatError);
    const auto v = pixels(stopped), done = pixels(whole);
    const long row = long(w) * 3;
    EXPECT_TRUE(std::equal(v.begin(), v.begin() + row, done.begin()));
    EXPECT_TRUE(std::equal(v.begin() + row, v.end(), raw.begin() + row));
}

}  // namespace FujiDemosaicTestLocal
