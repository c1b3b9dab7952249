/*
 * Checks CameraSensor::DeMosaic, which rewrites a plane in place, on synthetic Bayer mosaics whose
 * right answer follows from a scene function. A pattern from phase() decides which colour each
 * pixel samples; mosaic() stores that one sample per pixel, DeMosaic fills in the other colours,
 * and pixels() reads the plane back as interleaved RGB floats for comparison. The same pattern has
 * to go to mosaic(), DeMosaic and colourAt(), or samples land in the wrong channels. Later tests
 * vary the banding options, add alpha, and request a stop through ProgressData, where the state of
 * the plane after the exception matters too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "camera/CameraSensor.h"

using namespace Nemro;
using namespace Nemro::DataStorage;
using Nemro::Document::FileFormat::CameraSensor;
using Nemro::Document::FileFormat::DemosaicOptions;
using Nemro::Document::FileFormat::FileFormatError;

namespace BayerDemosaicTestLocal {

// The four phases of the 2 x 2 pattern, as 16-byte SensorColor patterns.
QByteArray phase(int which)
{
    // Colours are numbered 0 red, 1 green, 2 blue, matching the channel order of the float
    // buffers. Each entry gives the top row's pair, then the second row's: {0, 1, 1, 2} is red
    // green above green blue.
    static const int q[4][4] = {{0, 1, 1, 2}, {2, 1, 1, 0}, {1, 0, 2, 1}, {1, 2, 0, 1}};
    QByteArray b;
    // Four copies of the 2 x 2 cell make eight rows of two columns, the layout colourAt() indexes.
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) b.append(char(q[which][k]));
    return b;
}

// Columns wrap at 2 and rows at 8. With phase(0), pixel (3, 9) reads byte (9 & 7) * 2 + (3 & 1) =
// 3, which holds 2, blue.
int colourAt(const QByteArray& p, int x, int y) { return p[(y & 7) * 2 + (x & 1)]; }

const PixelFormat& rgbFloat()
{
    // Built on first use and then shared, so the returned reference stays valid. Without alpha in
    // the set, a pixel takes three floats, the 12 bytes used in the row strides.
    static const PixelFormat f(ChannelSet{Red, Green, Blue}, -3);
    return f;
}

// A mosaic plane from a scene function (x, y, colour) -> value, other channels 0.
PixelPlane mosaic(int w, int h, const QByteArray& pattern, const std::function<float(int, int, int)>& scene,
                  bool alpha = false)
{
    ChannelSet set = alpha ? ChannelSet{Red, Green, Blue, Alpha} : ChannelSet{Red, Green, Blue};
    PixelPlane plane(set, -3, Detail::SizeT<int>(w, h));
    std::vector<float> buf(size_t(w) * size_t(h) * 3, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = colourAt(pattern, x, y);
            // The two colours not sampled stay 0, so a value that interpolation fails to fill
            // stands out against the scene.
            buf[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = scene(x, y, c);
        }
    setData(plane, Detail::RectT<int>(0, 0, w, h), buf.data(), unsigned(w) * 12u, rgbFloat());
    return plane;
}

std::vector<float> pixels(const PixelPlane& plane)
{
    // The scenes here have no negative values, so a leftover -1 reveals a float that getData did
    // not write.
    std::vector<float> buf(size_t(plane.width()) * size_t(plane.height()) * 3, -1.0f);
    getData(plane, Detail::RectT<int>(0, 0, plane.width(), plane.height()), buf.data(), unsigned(plane.width()) * 12u,
            rgbFloat());
    return buf;
}


TEST(BayerDemosaic, FlatFieldStaysFlatAtEverySize)
{
    // Covers planes smaller than one pattern cell and sizes on both sides of 8 and 64. At 1 x 1
    // only one colour has a sample, yet all three must come back as 0.375.
    const int sizes[] = {1, 2, 3, 4, 5, 7, 8, 63, 64, 65};
    for (int ph = 0; ph < 4; ++ph)
        for (int w : sizes)
            for (int h : sizes) {
                const QByteArray p = phase(ph);
                PixelPlane plane = mosaic(w, h, p, [](int, int, int) { return 0.375f; });
                CameraSensor::DeMosaic(plane, p, nullptr);
                const auto out = pixels(plane);
                for (size_t i = 0; i < out.size(); ++i)
                    ASSERT_FLOAT_EQ(out[i], 0.375f) << "phase " << ph << " size " << w << "x" << h << " at " << i;
            }
}

TEST(BayerDemosaic, KeepsTheSensorSamples)
{
    // The fixed seed makes a failure repeatable.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<float> scene(size_t(67) * 70 * 3);
    for (float& v : scene) v = u(rng);
    for (int ph = 0; ph < 4; ++ph) {
        const QByteArray p = phase(ph);
        // The scene holds three unrelated values per pixel; mosaic() asks only for the sampled
        // one, which is also the one compared below.
        auto f = [&](int x, int y, int c) { return scene[(size_t(y) * 67 + size_t(x)) * 3 + size_t(c)]; };
        PixelPlane plane = mosaic(67, 70, p, f);
        CameraSensor::DeMosaic(plane, p, nullptr);
        const auto out = pixels(plane);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 67; ++x) {
                const int c = colourAt(p, x, y);
                // Exact equality, not a tolerance: interpolation may fill in the missing colours
                // but must hand the measured sample back bit for bit.
                ASSERT_EQ(out[(size_t(y) * 67 + size_t(x)) * 3 + size_t(c)], f(x, y, c)) << x << "," << y;
                for (int k = 0; k < 3; ++k) ASSERT_TRUE(std::isfinite(out[(size_t(y) * 67 + size_t(x)) * 3 + k]));
            }
    }
}

// Grey columns (constant down each column) are interpolated vertically, which reproduces them
// exactly; grey bands two rows high of alternating brightness are interpolated horizontally away
// from the borders (one-row bands tie, and a tie goes vertical).
TEST(BayerDemosaic, ChoosesTheDirectionOfTheStripes)
{
    for (int ph = 0; ph < 4; ++ph) {
        const QByteArray p = phase(ph);
        // Ignoring the colour argument makes the scene grey, so the one sample at a pixel is also
        // the expected value of its other two channels.
        auto cols = [](int x, int, int) { return (x % 2) ? 0.8f : 0.2f; };
        PixelPlane plane = mosaic(40, 30, p, cols);
        CameraSensor::DeMosaic(plane, p, nullptr);
        auto out = pixels(plane);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                for (int k = 0; k < 3; ++k)
                    ASSERT_NEAR(out[(size_t(y) * 40 + size_t(x)) * 3 + k], cols(x, y, k), 1e-6)
                        << "phase " << ph << " at " << x << "," << y << " colour " << k;

        // y / 2 puts rows 0 and 1 at 0.3, rows 2 and 3 at 0.7, and so on.
        auto rows = [](int, int y, int) { return ((y / 2) % 2) ? 0.7f : 0.3f; };
        // A fresh mosaic is needed because DeMosaic has overwritten the previous one.
        plane = mosaic(40, 30, p, rows);
        CameraSensor::DeMosaic(plane, p, nullptr);
        out = pixels(plane);
        for (int y = 4; y < 26; ++y)
            for (int x = 0; x < 40; ++x)
                for (int k = 0; k < 3; ++k)
                    ASSERT_NEAR(out[(size_t(y) * 40 + size_t(x)) * 3 + k], rows(x, y, k), 1e-6)
                        << "phase " << ph << " at " << x << "," << y << " colour " << k;
    }
}

// A smooth colour ramp comes back within a small error; bands, threads and tile borders change nothing.
TEST(BayerDemosaic, RampAndBandsAgree)
{
    const int w = 150, h = 131;
    auto ramp = [](int x, int y, int c) {
        const float t = float(x) / 150.0f, s = float(y) / 131.0f;
        return c == 0 ? 0.1f + 0.6f * t : c == 1 ? 0.2f + 0.5f * s : 0.3f + 0.3f * t * s;
    };
    const QByteArray p = phase(0);
    PixelPlane reference = mosaic(w, h, p, ramp);
    DemosaicOptions oneBand;
    // More rows than the image has, so the reference is developed as a single band on one thread.
    oneBand.bandRows = 100000;
    oneBand.parallel = false;
    CameraSensor::DeMosaic(reference, p, nullptr, oneBand);
    const auto ref = pixels(reference);
    // The two outermost pixels on each side are left out, since the ramp does not continue past
    // the border.
    double worst = 0;
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x)
            for (int k = 0; k < 3; ++k)
                worst = std::max(worst, std::fabs(double(ref[(size_t(y) * w + size_t(x)) * 3 + k]) - ramp(x, y, k)));
    EXPECT_LT(worst, 0.01);
    // 17 is odd and does not divide 64, so it fits neither the two-row pattern nor the 64-row
    // tiles; 16 and 64 fit both.
    for (int bandRows : {16, 17, 64}) {
        for (bool parallel : {false, true}) {
            PixelPlane plane = mosaic(w, h, p, ramp);
            DemosaicOptions o;
            o.bandRows = bandRows;
            o.parallel = parallel;
            CameraSensor::DeMosaic(plane, p, nullptr, o);
            const auto out = pixels(plane);
            // Bit-exact equality with the single-band result, so neither the banding nor the
            // threading may alter even a rounding.
            for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], ref[i]) << bandRows << " " << i;
        }
    }
}

// Dark pixels beside a bright edge stay non-negative below row 1; alpha is left alone.
TEST(BayerDemosaic, ClampsAndLeavesAlpha)
{
    const QByteArray p = phase(0);
    auto edge = [](int x, int, int) { return x < 20 ? 0.01f : 1.0f; };
    PixelPlane plane = mosaic(40, 40, p, edge, true);
    const float half = 0.5f;
    // mosaic() transfers only RGB, so alpha gets its known value here, before DeMosaic runs.
    plane.channelReadWrite(Alpha)->fillRect(Detail::RectT<int>(0, 0, 40, 40), &half);
    CameraSensor::DeMosaic(plane, p, nullptr);
    const auto out = pixels(plane);
    for (int y = 2; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            for (int k = 0; k < 3; ++k) ASSERT_GE(out[(size_t(y) * 40 + size_t(x)) * 3 + k], 0.0f);
    float a = 0;
    // A single uniform value over the whole rectangle shows that no alpha pixel was touched.
    ASSERT_TRUE(plane.channelReadOnly(Alpha)->isMonotone(Detail::RectT<int>(0, 0, 40, 40), &a));
    EXPECT_EQ(a, 0.5f);
}

TEST(BayerDemosaic, StoppedProgressThrowsAndKeepsTheMosaic)
{
    const QByteArray p = phase(1);
    auto f = [](int x, int y, int) { return float((x * 7 + y * 3) % 11) / 11.0f; };
    PixelPlane plane = mosaic(70, 70, p, f);
    const auto before = pixels(plane);
    ProgressData progress;
    // The stop is set before the call, so no part of the plane may have changed when the exception
    // arrives.
    progress.setStop(true);
    try {
        CameraSensor::DeMosaic(plane, p, &progress);
        FAIL() << "no error";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), QString("Canceled by user"));
    }
    EXPECT_EQ(pixels(plane), before);
}

// A stop while the bands run: the mosaic's tile rows given up by then come back developed, every
// other tile row keeps the mosaic; no tile row is left half-way or empty. The stop comes from
// another thread at a varying moment, so each round checks the rule wherever the stop fell.
TEST(BayerDemosaic, AStopWhileTheBandsRunLeavesEachTileRowDevelopedOrTheMosaic)
{
    const QByteArray p = phase(0);
    // The added 0.01 keeps every sample above zero, so an emptied tile row can match neither the
    // raw nor the developed copy.
    auto f = [](int x, int y, int c) { return float((x * 7 + y * 3 + c * 5) % 13) / 13.0f + 0.01f; };
    // 160 tile rows of 64 give the stop a good chance of landing in the middle of the work.
    const int W = 96, H = 64 * 160;
    PixelPlane whole = mosaic(W, H, p, f);
    const auto raw = pixels(whole);
    CameraSensor::DeMosaic(whole, p, nullptr);
    const auto developed = pixels(whole);
    const size_t rowFloats = size_t(W) * 3;
    int mixed = 0;
    // Up to 30 rounds, ending early after three that left both kinds of tile row. Timing decides
    // how many do, so no minimum is asserted.
    for (int round = 0; round < 30 && mixed < 3; ++round) {
        PixelPlane plane = mosaic(W, H, p, f);
        ProgressData progress;
        std::thread stopper([&] {
            // Delays step from 0 to 1800 microseconds and repeat every ten rounds.
            std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 10)));
            progress.setStop(true);
        });
        bool stopped = false;
        try {
            CameraSensor::DeMosaic(plane, p, &progress);
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.Message(), QString("Canceled by user"));
            stopped = true;
        }
        // Joined before progress goes out of scope, because the thread writes to it.
        stopper.join();
        const auto v = pixels(plane);
        // The stop came too late to interrupt anything, so the result must be the complete
        // development.
        if (!stopped) {
            EXPECT_EQ(v, developed);
            continue;
        }
        int done = 0;
        for (int t = 0; t < H / 64; ++t) {
            // The offset of first within v also locates the same tile row in developed and raw,
            // which have the same layout.
            const auto first = v.begin() + std::ptrdiff_t(size_t(t) * 64 * rowFloats);
            const auto last = first + std::ptrdiff_t(64 * rowFloats);
            const bool isDeveloped = std::equal(first, last, developed.begin() + (first - v.begin()));
            const bool isRaw = std::equal(first, last, raw.begin() + (first - v.begin()));
            EXPECT_TRUE(isDeveloped || isRaw) << "round " << round << " tile row " << t;
            done += isDeveloped ? 1 : 0;
        }
        if (done > 0 && done < H / 64) ++mixed;
    }
}

}  // namespace BayerDemosaicTestLocal
