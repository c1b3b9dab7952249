// Box means against OpenCV's boxFilter (sums over the window, divided by the number of window
// pixels inside the image), the band cache, and the per-pixel operations' tile shortcuts.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "HealReference.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/heal/SolverPixelOps.h"
#include "datastorage/pixels/Channels.h"

namespace Nemro::HealTest {
namespace {

using namespace Nemro::DataStorage;
using TestSupport::Random;

// Box means are checked against an independent double-precision computation, including windows
// larger than the image and regions made of several rectangles. The remaining tests cover the band
// cache in front of a channel and the per-pixel operations. Many of them fill the target with a
// marker value first, so a pixel that should stay alone can be told from one that was written.
// Sizes just above multiples of 64 bring in partial tiles, where whole-tile shortcuts and
// per-pixel work meet.
Flat opencvBoxMean(const Flat& src, int radius)
{
    cv::Mat in(src.h, src.w, CV_64F), sum;
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) in.at<double>(y, x) = src.at(x, y);
    const int k = 2 * radius + 1;
    // Normalizing is off and the border is constant zero, so the result is the plain sum of the
    // window pixels inside the image; the division by their number follows below.
    cv::boxFilter(in, sum, CV_64F, cv::Size(k, k), cv::Point(-1, -1), false, cv::BORDER_CONSTANT);
    Flat out(src.w, src.h);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            // The window is clipped to the image before counting. For x = 0, radius 3 and width 20
            // this is 3 - 0 + 1 = 4 columns.
            const int nx = std::min(x + radius, src.w - 1) - std::max(x - radius, 0) + 1;
            const int ny = std::min(y + radius, src.h - 1) - std::max(y - radius, 0) + 1;
            out.at(x, y) = float(sum.at<double>(y, x) / (double(nx) * ny));
        }
    return out;
}

TEST(BoxFilter, MatchesOpenCVOverRegionsAndLeavesTheRestAlone)
{
    struct Case {
        int w, h, radius;
    };
    const Case cases[] = {{1, 1, 0},    {1, 1, 3},     {63, 63, 1},  {64, 64, 5},   {65, 65, 2},  {65, 130, 40},
                          {200, 130, 0}, {200, 130, 7}, {129, 70, 129}, {70, 129, 500}, {300, 20, 33}};
    Random rnd(3301);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " r" + std::to_string(c.radius));
        const Flat src = randomImage(rnd, c.w, c.h);
        const Flat want = opencvBoxMean(src, c.radius);
        // The whole channel, then two rectangles (one touching the left and top edges).
        tRegion<int> whole(RectT<int>(0, 0, c.w, c.h));
        // The upper bounds are exclusive, and rounding up keeps this rectangle from being empty at
        // 1 x 1. For 300 x 20 the two are columns 0..149 of rows 0..6 and columns 100..299 of rows
        // 10..19.
        tRegion<int> parts(RectT<int>(0, 0, (c.w + 1) / 2, (c.h + 2) / 3));
        parts.Include(RectT<int>(c.w / 3, c.h / 2, c.w, c.h));
        for (const tRegion<int>* region : {&whole, &parts}) {
            // The images hold values around 0..1, so -9 cannot be a mean and marks pixels the
            // filter did not touch.
            const Flat before(c.w, c.h, -9.f);
            DataChannel dst = toChannel(before);
            Box_Filter(dst, toChannel(src), c.radius, *region, nullptr);
            const Flat got = toFlat(dst);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    bool inside = false;
                    for (const RectT<int>& r : *region) inside = inside || r.contains(x, y);
                    if (inside)
                        ASSERT_NEAR(got.at(x, y), want.at(x, y), 1e-5) << x << ", " << y;
                    else
                        ASSERT_EQ(got.at(x, y), -9.f) << x << ", " << y;
                }
        }
    }
}

TEST(BoxFilter, RadiusZeroCopiesAndHugeRadiusGivesTheWholeMean)
{
    Random rnd(3302);
    const Flat src = randomImage(rnd, 70, 66);
    DataChannel dst(SizeT<int>(70, 66), TypeFloat);
    Box_Filter(dst, toChannel(src), 0, tRegion<int>(RectT<int>(0, 0, 70, 66)), nullptr);
    EXPECT_EQ(toFlat(dst).v, src.v);

    double mean = 0;
    for (float v : src.v) mean += v;
    mean /= double(src.v.size());
    // Adding this radius to a coordinate, or doubling it, would overflow an int, so the filter has
    // to limit it first. The OpenCV reference does such sums itself, hence the mean computed
    // directly above.
    Box_Filter(dst, toChannel(src), std::numeric_limits<int>::max(), tRegion<int>(RectT<int>(0, 0, 70, 66)), nullptr);
    for (float v : toFlat(dst).v) ASSERT_NEAR(v, mean, 1e-5);
}

TEST(BoxFilter, LeftEdgeColumnAveragesRadiusPlusOneColumns)
{
    // Columns hold their own index; the first output column of radius 3 averages 0..3.
    Flat src(20, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 20; ++x) src.at(x, y) = float(x);
    DataChannel dst(SizeT<int>(20, 5), TypeFloat);
    Box_Filter(dst, toChannel(src), 3, tRegion<int>(RectT<int>(0, 0, 20, 5)), nullptr);
    // (0 + 1 + 2 + 3) / 4 = 1.5; dividing by the full window of 7 columns would give about 0.86.
    // Column 10 has its whole window, 7..13, inside the image.
    EXPECT_FLOAT_EQ(toFlat(dst).at(0, 2), 1.5f);
    EXPECT_FLOAT_EQ(toFlat(dst).at(10, 2), 10.f);
}

TEST(BoxFilter, ProgressEstimateAndStop)
{
    Random rnd(3303);
    const DataChannel src = toChannel(randomImage(rnd, 100, 100));
    DataChannel dst(SizeT<int>(100, 100), TypeFloat);
    tRegion<int> region(RectT<int>(0, 0, 100, 40));
    region.Include(RectT<int>(0, 60, 100, 100));
    ProgressData progress;
    {
        ProgressDataIsolation outer(&progress);
        progress.setEstimate(1);
        Box_Filter(dst, src, 2, region, &progress);
    }
    // Read only after the isolation has closed, so that the filter's own steps are settled into
    // the single step estimated for it.
    EXPECT_NEAR(progress.fraction(), 1.0, 1e-9);

    ProgressData stopping;
    stopping.setStop(true);
    DataChannel untouched(SizeT<int>(100, 100), TypeFloat);
    Box_Filter(untouched, src, 2, region, &stopping);
    // The channel still holds one value throughout; means of a random image written anywhere would
    // have broken that.
    EXPECT_TRUE(untouched.isMonotone(nullptr));
}

TEST(VirtualArray, ReadsAndWritesBandsThroughASmallPool)
{
    Random rnd(3304);
    const Flat src = randomImage(rnd, 70, 300);
    DataChannel ch = toChannel(src);
    {
        // The inner block ends the array's life before the channel is read back, so writes still
        // held in its bands must have reached the channel by then.
        VirtualArray<float> array(ch.size(), 1, &ch);
        // Backward then forward travel, and reads outside the channel.
        for (int y = 299; y >= 0; y -= 37) EXPECT_EQ(array.get(5, y), src.at(5, y));
        for (int y = 0; y < 300; y += 61) EXPECT_EQ(array.get(69, y), src.at(69, y));
        EXPECT_EQ(array.get(-1, 3), 0.f);
        EXPECT_EQ(array.get(3, 300), 0.f);
        // The write position moves one column per row and wraps at the width: row 75 writes column
        // 5. Each row thus has exactly one changed pixel, and the final loop checks that its
        // neighbours survived.
        for (int y = 0; y < 300; ++y) array.set(y % 70, y, -1.f);
        array.set(70, 0, 5.f);  // dropped
    }
    const Flat got = toFlat(ch);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 70; ++x) ASSERT_EQ(got.at(x, y), x == y % 70 ? -1.f : src.at(x, y));
}

TEST(PointOperations, TableOfPerPixelRules)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // divZero_PP: A = 0 and B >= 1e-6 writes D / B; otherwise R stays.
    struct Div {
        float a, b, d, want;
    };
    // A want of 9 means R is left alone. The limit itself counts as large enough: 2e-6 / 1e-6 = 2.
    // A NaN divisor fails the comparison and writes nothing, while -0 equals 0 and so does divide,
    // 0.25 / 0.5 = 0.5.
    const Div divs[] = {{0.f, 5e-7f, 1.f, 9.f},  {0.f, 1e-6f, 2e-6f, 2.f}, {0.f, -1.f, 1.f, 9.f},
                        {0.f, nan, 1.f, 9.f},    {0.5f, 1.f, 1.f, 9.f},    {-0.f, 0.5f, 0.25f, 0.5f}};
    for (const Div& c : divs) {
        DataChannel R(SizeT<int>(3, 3), TypeFloat), A(R.size(), TypeFloat), D(R.size(), TypeFloat),
            B(R.size(), TypeFloat);
        const float nine = 9.f, one = 1.f;
        R.fillRect(R.bounds(), &nine);
        // Away from the centre A is 1, so the rule does not apply there and those pixels must keep
        // their 9.
        A.fillRect(A.bounds(), &one);  // only pixel (1, 1) carries the case
        A.fillRect(RectT<int>(1, 1, 2, 2), &c.a);
        B.fillRect(RectT<int>(1, 1, 2, 2), &c.b);
        D.fillRect(RectT<int>(1, 1, 2, 2), &c.d);
        divZero_PP(R, A, D, B, R.bounds());
        const Flat got = toFlat(R);
        EXPECT_FLOAT_EQ(got.at(1, 1), c.want) << "a " << c.a << " b " << c.b;
        EXPECT_EQ(got.at(0, 0), 9.f);
    }
    // Clamp_PP to 0..1.
    Flat values(5, 1);
    values.v = {-0.25f, 1.5f, nan, 0.5f, 1.f};
    DataChannel R = toChannel(values);
    Clamp_PP(R, 0.f, 1.f, R.bounds());
    const Flat clamped = toFlat(R);
    EXPECT_EQ(clamped.v[0], 0.f);
    EXPECT_EQ(clamped.v[1], 1.f);
    // NaN compares false with both limits, so it has to pass through; a clamp that turned it into
    // 0 or 1 would fail here.
    EXPECT_TRUE(std::isnan(clamped.v[2]));
    EXPECT_EQ(clamped.v[3], 0.5f);
    EXPECT_EQ(clamped.v[4], 1.f);
}

TEST(PointOperations, TileShortcutsOfMulAndClear)
{
    Random rnd(3305);
    const Flat r0 = randomImage(rnd, 130, 70);
    Flat factor = randomImage(rnd, 130, 70);
    // Tile (0, 0) of the factor is 1 everywhere, tile (1, 0) 0 everywhere, the rest random.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) factor.at(x, y) = x < 64 ? 1.f : 0.f;
    DataChannel R = toChannel(r0), A = toChannel(factor);
    mul_PP(R, A, R.bounds());
    const Flat got = toFlat(R);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 130; ++x) ASSERT_EQ(got.at(x, y), r0.at(x, y) * factor.at(x, y)) << x << ", " << y;
    // Index 1 is the second tile of the top row, where the factor is 0: the product must be
    // recorded as a tile of one value, not just hold equal pixels.
    EXPECT_TRUE(R.isTileMonotone(1));

    // ClearUnmasked: a mask of 1 everywhere changes nothing; 0 clears; mixed clears per pixel.
    FlatMask m(130, 70, 1);
    // Columns 0..63 stay at 1, which gives tiles that are kept whole. From column 64 on every
    // third diagonal is cleared, for example (64, 2), as 66 is divisible by 3.
    for (int y = 0; y < 70; ++y)
        for (int x = 64; x < 130; ++x) m.at(x, y) = (x + y) % 3 == 0 ? 0 : 1;
    DataChannel C = toChannel(r0);
    ClearUnmasked(C, toChannel(m), C.bounds());
    const Flat cleared = toFlat(C);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 130; ++x) ASSERT_EQ(cleared.at(x, y), m.at(x, y) ? r0.at(x, y) : 0.f);
}

}  // namespace
}  // namespace Nemro::HealTest
