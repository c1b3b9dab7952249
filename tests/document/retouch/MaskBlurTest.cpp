/*
 * Checks the mask-driven Gaussian blur and the unsharp mask against references computed in double
 * precision, some of them by OpenCV. A blur test builds a BlurKernelTable for one radius in
 * tenths, then passes it to maskBluring with the source, the result, 16-bit coverage and changed
 * flags. Source and result each have their own rectangle and row length; coverage and flags are
 * laid out like the result. Several tests fill the result with a marker value first, so that a
 * pixel left alone can be told from a blurred one. The alpha-weighted form needs the alpha blurred
 * beforehand, as it takes both the plain and the blurred alpha.
 */
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

#include "document/retouch/MaskBlur.h"
#include "support/Random.h"

using namespace Nemro::Document::Retouch;
using Nemro::IRect;

namespace {

TEST(BlurKernels, MatchOpenCvGaussianKernels)
{
    for (int radius : {1, 5, 15, 37, 50, 200}) {
        BlurKernelTable table;
        table.build(radius);
        // Level 0 has no kernel. The loop starts at 1 also because OpenCV replaces a sigma of 0
        // with one derived from the kernel size, which would be no reference here.
        EXPECT_TRUE(table[0].empty());
        for (int k = 1; k <= 255; ++k) {
            const std::vector<float>& K = table[k];
            const double sigma = double(k) * (radius / 10.0) / 255.0;
            int n = int(std::lround(6.0 * sigma)) + 1;
            // The cap comes before the step to an odd length, so the longest kernel has 31 cells,
            // not 30: radius 50 at level 255 gives sigma 5, 6 x 5 + 1 = 31, cut to 30, made odd
            // again as 31. The odd length gives the kernel a centre cell.
            n = std::min(std::max(n, 3), 30);
            if (n % 2 == 0) ++n;
            // Has to stop the test on a mismatch, because the loop below reads n cells of K.
            ASSERT_EQ(int(K.size()), n) << "radius " << radius << " level " << k;
            const cv::Mat ref = cv::getGaussianKernel(n, sigma, CV_64F);
            for (int i = 0; i < n; ++i)
                ASSERT_NEAR(K[std::size_t(i)], ref.at<double>(i), 2e-6) << "radius " << radius << " level " << k;
        }
    }
}

// Expected reach of the window to each side at full coverage. Radius 5 is sigma 0.5: 3 + 1 = 4
// cells, made odd as 5, so 2 to each side. Radius 15 gives 10, then 11 cells, so 5. Radii 100 and
// 200 share the value 30.
TEST(BlurKernels, HalfWindow)
{
    const struct { int tenths, h; } cases[] = {{0, 1}, {1, 1}, {3, 1}, {4, 1}, {5, 2}, {15, 5}, {50, 15}, {100, 30}, {200, 30}};
    for (const auto& c : cases) EXPECT_EQ(blurHalfWindow(c.tenths), c.h) << c.tenths;
}

// Full coverage everywhere blurs with the stroke's own sigma: inside the plane (where the window
// is not cut) the result is OpenCV's GaussianBlur with that kernel.
template <typename T>
void compareWithOpenCv(int cvType, int size, int radiusTenths, double tolerance)
{
    // The seed depends on size and radius, so a failing combination can be repeated with the same
    // samples.
    Nemro::TestSupport::Random rnd(uint64_t(size * 1000 + radiusTenths));
    const IRect E(0, 0, size, size);
    std::vector<T> src(std::size_t(size * size));
    for (auto& v : src) v = std::is_floating_point_v<T> ? T(rnd.uniformReal(0, 1)) : T(rnd.uniform(0, std::is_same_v<T, uint8_t> ? 255 : 65535));
    std::vector<T> dst = src;
    std::vector<uint16_t> mask(src.size(), 65535);
    std::vector<uint8_t> changed(src.size(), 1);
    BlurKernelTable table;
    table.build(radiusTenths);
    maskBluring<T>(E, src.data(), dst.data(), E, mask.data(), changed.data(), table);

    // Full coverage selects level 255, whose sigma is the radius itself, so its length is the one
    // OpenCV must use for the same window.
    const int n = int(table[255].size());
    const double sigma = radiusTenths / 10.0;
    // cvType must describe T: the Mat only wraps the memory of src and reads it by that type.
    // Converting to CV_64F before the blur keeps OpenCV from rounding the reference to integers.
    cv::Mat in(size, size, cvType, src.data());
    cv::Mat in64, out64;
    in.convertTo(in64, CV_64F);
    cv::GaussianBlur(in64, out64, cv::Size(n, n), sigma, sigma, cv::BORDER_REFLECT);
    const int half = n / 2;
    // Leaves out a band of half pixels on each side, where the window is cut and the border mode
    // would decide the reference. Size 63 at radius 37 has 23 cells, so 11 to 51 are compared in
    // both directions.
    for (int y = half; y < size - half; ++y)
        for (int x = half; x < size - half; ++x)
            ASSERT_NEAR(double(dst[std::size_t(y * size + x)]), out64.at<double>(y, x), tolerance)
                << "size " << size << " radius " << radiusTenths << " at " << x << "," << y;
}

TEST(MaskBluring, FullCoverageMatchesOpenCvGaussianBlur)
{
    for (int size : {16, 63, 65}) {
        // Rounding to an integer sample may cost 0.5; the small addition leaves room for the
        // kernel weights' own error, which grows with the sample range and is therefore larger for
        // 16 bits. Float samples are not rounded and get a plain tolerance.
        compareWithOpenCv<uint8_t>(CV_8U, size, 15, 0.5 + 1e-3);
        compareWithOpenCv<uint16_t>(CV_16U, size, 37, 0.5 + 0.05);
        compareWithOpenCv<float>(CV_32F, size, 50, 1e-5);
    }
}

// Radius 200 has a 31-cell kernel, wider than the planes of size 1, 2 and 7, so every window there
// is cut. The result is still exactly 40000 only if the weights that remain are brought back to a
// sum of 1. The result starts at 1, which exposes a pixel that was never written.
TEST(MaskBluring, UniformStaysUniformUpToTheBorder)
{
    for (int size : {1, 2, 7, 64}) {
        const IRect E(0, 0, size, size);
        std::vector<uint16_t> src(std::size_t(size * size), 40000);
        std::vector<uint16_t> dst(src.size(), 1);
        std::vector<uint16_t> mask(src.size(), 65535);
        std::vector<uint8_t> changed(src.size(), 1);
        BlurKernelTable table;
        table.build(200);
        maskBluring<uint16_t>(E, src.data(), dst.data(), E, mask.data(), changed.data(), table);
        for (uint16_t v : dst) ASSERT_EQ(v, 40000) << "size " << size;
    }
}

TEST(MaskBluring, UncoveredOrUnchangedPixelsKeepTheirValue)
{
    const int size = 9;
    const IRect E(0, 0, size, size);
    std::vector<uint8_t> src(std::size_t(size * size));
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 37 % 256);
    // The marker differs from the source at the two skipped pixels (114 at index 10, 228 at index
    // 20), so copying the source there would fail as well as blurring.
    std::vector<uint8_t> dst(src.size(), 7);
    std::vector<uint16_t> mask(src.size(), 65535);
    std::vector<uint8_t> changed(src.size(), 1);
    mask[10] = 256;   // below one coverage level
    changed[20] = 0;  // coverage did not change since the last mix
    BlurKernelTable table;
    table.build(30);
    maskBluring<uint8_t>(E, src.data(), dst.data(), E, mask.data(), changed.data(), table);
    EXPECT_EQ(dst[10], 7);
    EXPECT_EQ(dst[20], 7);
    EXPECT_NE(dst[30], 7);
}

// Radius 1 is sigma 0.1 with the minimum of 3 cells. A neighbour weighs about exp(-50), far too
// little to move even a 16-bit sample by half a step, so rounding must give back each source
// value.
TEST(MaskBluring, TinyRadiusChangesNoIntegerSample)
{
    const int size = 12;
    const IRect E(0, 0, size, size);
    Nemro::TestSupport::Random rnd(5);
    std::vector<uint16_t> src(std::size_t(size * size));
    for (auto& v : src) v = uint16_t(rnd.uniform(0, 65535));
    std::vector<uint16_t> dst = src;
    std::vector<uint16_t> mask(src.size(), 65535);
    std::vector<uint8_t> changed(src.size(), 1);
    BlurKernelTable table;
    table.build(1);
    maskBluring<uint16_t>(E, src.data(), dst.data(), E, mask.data(), changed.data(), table);
    EXPECT_EQ(dst, src);
}

TEST(MaskBluring, MixedRectangleInsideLargerSourceWindow)
{
    // Source over E = R grown by h, result over R: offsets between the two layouts must line up.
    const IRect E(10, 20, 30, 34), R(13, 23, 27, 31);
    // E is 20 x 14 and R is 14 x 8, three pixels in from each side. The first result pixel (13,
    // 23) therefore reads its centre at source index 3 x 20 + 3 = 63. Radius 5 reaches 2 pixels,
    // less than the margin of 3, so no window is cut.
    std::vector<float> src(std::size_t(E.width() * E.height()));
    for (int y = 0; y < E.height(); ++y)
        for (int x = 0; x < E.width(); ++x) src[std::size_t(y * E.width() + x)] = float(x + E.left) * 0.01f;
    std::vector<float> dst(std::size_t(R.width() * R.height()), -1.0f);
    std::vector<uint16_t> mask(dst.size(), 65535);
    std::vector<uint8_t> changed(dst.size(), 1);
    BlurKernelTable table;
    table.build(5);
    maskBluring<float>(E, src.data(), dst.data(), R, mask.data(), changed.data(), table);
    // A linear ramp is kept by a symmetric kernel wherever the window is not cut.
    for (int y = 0; y < R.height(); ++y)
        for (int x = 0; x < R.width(); ++x)
            ASSERT_NEAR(dst[std::size_t(y * R.width() + x)], float(x + R.left) * 0.01f, 1e-5);
    // A result rectangle not inside the source window is refused.
    std::vector<float> before = dst;
    // The refusal must come before any pixel is touched: the result, mask and flags hold 14 x 8 =
    // 112 cells, while E would ask for 280.
    maskBluring<float>(R, src.data(), dst.data(), E, mask.data(), changed.data(), table);
    EXPECT_EQ(dst, before);
}

TEST(MaskBluring, AlphaWeightedColourIgnoresTransparentNeighbours)
{
    const int size = 5;
    const IRect E(0, 0, size, size);
    std::vector<uint8_t> colour(std::size_t(size * size), 200), alpha(colour.size(), 255);
    // A transparent pixel with a wild colour must not bleed into its neighbours.
    colour[12] = 0;
    alpha[12] = 0;
    std::vector<uint16_t> mask(colour.size(), 65535);
    std::vector<uint8_t> changed(colour.size(), 1);
    BlurKernelTable table;
    // Sigma 2 gives 13 cells, 6 to each side, so the transparent centre at index 12 lies in the
    // window of every pixel of the 5 x 5 plane.
    table.build(20);
    std::vector<uint8_t> blurredAlpha = alpha;
    maskBluring<uint8_t>(E, alpha.data(), blurredAlpha.data(), E, mask.data(), changed.data(), table);
    std::vector<uint8_t> out = colour;
    maskBluringWeighted<uint8_t>(E, colour.data(), out.data(), E, mask.data(), changed.data(), table, alpha.data(),
                                 blurredAlpha.data());
    // Includes the transparent pixel itself, which takes the colour of its surroundings. The
    // margin of 1 allows for the blurred alpha being rounded to 8 bits.
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], 200, 1) << i;
    // Fully transparent everywhere: blurred alpha 0 keeps the colour as it is.
    std::vector<uint8_t> zero(colour.size(), 0);
    std::vector<uint8_t> kept = colour;
    maskBluringWeighted<uint8_t>(E, colour.data(), kept.data(), E, mask.data(), changed.data(), table, zero.data(),
                                 zero.data());
    EXPECT_EQ(kept, colour);
}

TEST(UnsharpMask, AgainstDoubleReferenceAndClamped)
{
    Nemro::TestSupport::Random rnd(77);
    const int n = 5000;
    for (float amount : {0.01f, 0.3f, 1.0f, 2.5f}) {
        std::vector<uint8_t> s8(n), b8(n), r8(n);
        std::vector<uint16_t> s16(n), b16(n), r16(n), me(n);
        std::vector<float> sf(n), bf(n), rf(n);
        for (int i = 0; i < n; ++i) {
            s8[i] = uint8_t(rnd.uniform(0, 255));
            b8[i] = uint8_t(rnd.uniform(0, 255));
            s16[i] = uint16_t(rnd.uniform(0, 65535));
            b16[i] = uint16_t(rnd.uniform(0, 65535));
            sf[i] = float(rnd.uniformReal(0, 1));
            bf[i] = float(rnd.uniformReal(0, 1));
            // Fixes the first three masks at 0, 65535 and 65535, so that no coverage and full
            // coverage are both tested whatever the random numbers are.
            me[i] = uint16_t(i < 3 ? (i == 0 ? 0 : 65535) : rnd.uniform(0, 65535));
        }
        unsharpMask<uint8_t>(n, s8.data(), b8.data(), me.data(), r8.data(), amount);
        unsharpMask<uint16_t>(n, s16.data(), b16.data(), me.data(), r16.data(), amount);
        unsharpMask<float>(n, sf.data(), bf.data(), me.data(), rf.data(), amount);
        // The difference between sample and blur, scaled by coverage and amount, is added to the
        // sample and clamped to 0..M. It is not rounded, hence the 0.5 allowed to the integer
        // types below.
        const auto ref = [&](double S, double B, double M, int i) {
            const double v = S + double(me[std::size_t(i)]) * (S - B) * double(amount) / 65535.0;
            return std::min(std::max(v, 0.0), M);
        };
        for (int i = 0; i < n; ++i) {
            ASSERT_LE(std::fabs(r8[i] - ref(s8[i], b8[i], 255, i)), 0.5 + 1e-4) << i;
            ASSERT_LE(std::fabs(r16[i] - ref(s16[i], b16[i], 65535, i)), 0.5 + 1e-2) << i;
            ASSERT_NEAR(rf[i], ref(sf[i], bf[i], 1, i), 1e-6) << i;
        }
        EXPECT_EQ(r8[0], s8[0]);  // no coverage, no change
    }
    // Amount 250 %: strong edges clamp to black and white.
    uint8_t S[2] = {250, 5}, B[2] = {100, 150}, out[2];
    uint16_t M[2] = {65535, 65535};
    // 250 + 2.5 x (250 - 100) = 625 and 5 + 2.5 x (5 - 150) = -357.5, so both ends of the clamp
    // are reached.
    unsharpMask<uint8_t>(2, S, B, M, out, 2.5f);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 0);
}

}  // namespace
