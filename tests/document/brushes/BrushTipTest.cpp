// Brush tips: the golden rows of soft and hard tips, the shape rules (thin tips never vanish,
// rotated rectangles fit, point symmetry above radius 32) and the three sample types.
#include <gtest/gtest.h>

#include <cmath>

#include "document/brushes/BrushTip.h"

namespace Nemro::BrushTest {
namespace {

using namespace Nemro::Document::Tool;
// Fills the second template parameter of s_MaskBuild when a tip is built on its own; the tests
// drive the build through the tip's public fields only.
struct NoOwner {};

template <typename T>
using Tip = s_MaskBuild<T, NoOwner>;

std::vector<int> row(const Tip<uint16_t>& tip, int r)
{
    std::vector<int> out;
    for (int c = 0; c < tip.sideWidth; ++c) out.push_back(tip.sample(r, c));
    return out;
}

// Compares a prefix: only the columns listed in want are checked, so a wide tip can be tested by
// its rising edge alone. The size check comes first because the loop indexes got by want's length.
// One level out of 65535 is allowed for rounding.
void expectRowNear(const std::vector<int>& got, const std::vector<int>& want)
{
    ASSERT_GE(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1) << "column " << i;
}

// The side is 2 * 5 + 4 = 14, so the centre lies at 7.0 and pixel centres lie half a pixel off it.
// Column 6 of row 7 is sqrt(0.5) = 0.707 away, t = 0.1414, and 1 - 3t^2 + 2t^3 = 0.94566, which
// times 65535 is 61974.
TEST(BrushTip, SoftTipOfDiameter10HasTheGoldenCentreRow)
{
    Tip<uint16_t> tip;
    tip.buildMaskForBrush(0.0f, 5.0f);
    EXPECT_EQ(tip.kind, 2);
    ASSERT_EQ(tip.sideWidth, 14);
    EXPECT_EQ(tip.sideHeight, 14);
    expectRowNear(row(tip, 7), {0, 0, 2109, 13573, 31794, 50019, 61974, 61974, 50019, 31794, 13573, 2109, 0, 0});
}

// Equal radii leave no fall-off, yet the edge is two pixels wide: the plateau ends at radius 23.
// Column 3 lies 23.505 from the centre, so t = 0.2527 and the level is 55098; column 4 is already
// inside the plateau.
TEST(BrushTip, HardnessHundredStillHasATwoPixelEdge)
{
    Tip<uint16_t> tip;
    tip.buildMaskForBrush(25.0f, 25.0f);
    ASSERT_EQ(tip.sideWidth, 54);
    expectRowNear(row(tip, 27), {0, 0, 12041, 55098, 65535});
    EXPECT_EQ(tip.sample(27, 27), 65535);
}

TEST(BrushTip, VeryThinTipIsALineTwoPixelsThick)
{
    Tip<uint16_t> tip;
    tip.aspect = 0.01f;
    tip.buildMaskForBrush(0.0f, 25.0f);
    int nonZeroRows = 0;
    for (int r = 0; r < tip.sideHeight; ++r) {
        bool any = false;
        for (int c = 0; c < tip.sideWidth; ++c) any = any || tip.sample(r, c) != 0;
        nonZeroRows += any;
    }
    // An aspect of 0.01 would shrink the short half axis to 0.25 pixel, but it is held at one
    // pixel, as in ellipticModel below. The upper bound leaves room for partly covered rows beside
    // the line.
    EXPECT_GE(nonZeroRows, 2);
    EXPECT_LE(nonZeroRows, 4);
    EXPECT_GT(tip.sample(tip.sideHeight / 2, tip.sideWidth / 2), 0);
    EXPECT_GE(tip.extentWidth, 40);
}

// A square of half side 10 turned by 45 degrees reaches 14.14 from the centre, so the side is
// floor(28.28 + 0.5) + 4 = 32, where 2 * 10 + 4 = 24 would cut the corners.
TEST(BrushTip, RotatedRectangleGetsARoomierSide)
{
    Tip<uint16_t> tip;
    tip.elliptic = false;
    tip.angle = float(M_PI / 4);
    tip.buildMaskForBrush(5.0f, 10.0f);
    EXPECT_EQ(tip.sideWidth, int(std::floor(2 * std::sqrt(2.0) * 10 + 0.5)) + 4);
    // The rotated corners stay inside the array: the border rows and columns are empty.
    for (int i = 0; i < tip.sideWidth; ++i) {
        EXPECT_EQ(tip.sample(0, i), 0);
        EXPECT_EQ(tip.sample(i, 0), 0);
        EXPECT_EQ(tip.sample(tip.sideWidth - 1, i), 0);
    }
}

// The soft elliptic tip evaluated directly from its formula (foci, smooth cubic 1 - 3t^2 + 2t^3
// of the scaled distance, 9 x 9 supersampling within 0.71 of the rim), in double precision, for
// every row: the rows a large tip completes by symmetry must match it as the computed ones do.
double ellipticModel(int n, double a, double r, double q, double theta, int row, int col)
{
    const double s = r - a;
    // Half width of the supersampled band; 0.71 is just over half a pixel's diagonal, so a pixel
    // farther from the rim is not cut by it. With radii 10 and 33 and aspect 0.6, s * q is 13.8,
    // so the band is empty and pixels take their centre value.
    const double m = (s * q <= 10 && r >= 1) ? 0.71 : 0.0;
    double e = (s < 2 && q * r >= 10) ? 2.0 : s;
    if (e < 1) e = r < 1 ? r : 1;
    const double rho = r - e;
    // The short half axis is at least one pixel, or r if that is smaller. For r = 33 and q = 0.6
    // it is 19.8, and the foci then lie sqrt(33^2 - 19.8^2) = 26.4 from the centre.
    const double b = std::max(std::min(r, 1.0), q <= 1 ? q * r : r / q);
    const double k = q <= 1 ? b / r : r / b;
    const double c = n / 2, phi = std::sqrt(r * r - b * b);
    // Stretches the short axis until the ellipse is a circle of radius r, so one radial profile
    // serves both axes: 19.8 / 0.6 = 33.
    const double sx = std::max(k, 1.0), sy = k < 1 ? 1 / k : 1;
    auto rotate = [&](double px, double py, double& x, double& y) {
        x = (px - c) * std::cos(theta) - (py - c) * std::sin(theta) + c;
        y = (py - c) * std::cos(theta) + (px - c) * std::sin(theta) + c;
    };
    auto profile = [&](double x, double y) {
        const double d = std::hypot((x - c) * sx, (y - c) * sy);
        if (d <= rho) return 1.0;
        const double t = (d - rho) / e;
        return 1 - 3 * t * t + 2 * t * t * t;
    };
    double x, y;
    rotate(col + 0.5, row + 0.5, x, y);
    // Half the sum of the distances to the foci equals r exactly on the rim, is smaller inside and
    // larger outside. The foci change axis with k because the long axis does.
    const double g = k <= 1 ? (std::hypot(x - (c - phi), y - c) + std::hypot(x - (c + phi), y - c)) / 2
                            : (std::hypot(x - c, y - (c - phi)) + std::hypot(x - c, y - (c + phi))) / 2;
    if (g > r + m) return 0;
    if (g <= r - m) return profile(x, y);
    double sum = 0;
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
            double u, v;
            rotate(col + (j + 0.5) / 9, row + (i + 0.5) / 9, u, v);
            // Subsamples outside the rim add nothing but still count in the 81, so the mean
            // carries the pixel's coverage as well as its profile.
            if (std::hypot((u - c) * sx, (v - c) * sy) < r) sum += profile(u, v);
        }
    return sum / 81;
}

TEST(BrushTip, LargeTipsArePointSymmetricAndFollowTheFormulaInEveryRow)
{
    for (bool elliptic : {true, false}) {
        Tip<uint16_t> tip;
        tip.elliptic = elliptic;
        tip.aspect = 0.6f;
        tip.angle = 0.5f;
        // Radius 33 is just above the limit of 32 past which rows are completed by symmetry, hence
        // the exact comparison of opposite samples below.
        tip.buildMaskForBrush(10.0f, 33.0f);
        const int n = tip.sideWidth;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) ASSERT_EQ(tip.sample(n - 1 - i, n - 1 - j), tip.sample(i, j)) << i << "," << j;
        if (!elliptic) continue;
        ASSERT_EQ(n, 70);
        int soft = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const double want = ellipticModel(n, 10.0, 33.0, 0.6, 0.5, i, j) * 65535;
                ASSERT_NEAR(tip.sample(i, j), want, 2) << "row " << i << " column " << j;
                // Counts the samples on the slope, so that agreement cannot come from empty and
                // saturated pixels alone.
                soft += want > 1000 && want < 64000;
            }
        EXPECT_GT(soft, 500);
    }
}

TEST(BrushTip, PenTipOfDiameter10)
{
    Tip<uint16_t> tip;
    tip.buildMaskForPen(5.0f);
    EXPECT_EQ(tip.kind, 1);
    EXPECT_EQ(tip.sideWidth, 14);
    EXPECT_EQ(tip.extentWidth, 10);
    EXPECT_EQ(tip.extentHeight, 10);
    for (uint16_t v : tip.samples) EXPECT_TRUE(v == 0 || v == 65535);
}

// For the same radius the spray's extent is one more than the pen's, 11 instead of 10, and the
// usual margin of 4 makes the side 15.
TEST(BrushTip, SprayTipOfDiameter10OnlySizesTheArray)
{
    Tip<uint16_t> tip;
    tip.buildMaskForSpray(5.0f);
    EXPECT_EQ(tip.kind, 3);
    EXPECT_EQ(tip.sideWidth, 15);
    EXPECT_EQ(tip.extentWidth, 11);
    EXPECT_EQ(tip.extentHeight, 11);
    EXPECT_EQ(tip.samples.size(), 225u);
}

TEST(BrushTip, EmptyTipStillHasAnExtentOfOne)
{
    Tip<uint16_t> tip;
    tip.buildMaskForPen(0.0f);
    EXPECT_EQ(tip.extentWidth, 1);
    EXPECT_EQ(tip.extentHeight, 1);
}

TEST(BrushTip, DegenerateSizesBuildEmptyTips)
{
    for (bool elliptic : {true, false}) {
        for (float aspect : {0.0f, 1.0f, 3.0f}) {
            // One tip goes through three builds in a row, so a later build must not depend on what
            // an earlier one left behind.
            Tip<uint16_t> tip;
            tip.elliptic = elliptic;
            tip.aspect = aspect;
            tip.angle = 0.3f;
            tip.buildMaskForBrush(0.0f, 0.0f);
            EXPECT_EQ(tip.extentWidth, 1);
            for (uint16_t v : tip.samples) EXPECT_EQ(v, 0);
            tip.buildMaskForPen(0.0f);
            tip.buildMaskForBrush(0.0f, 0.3f);
            EXPECT_GE(tip.sideWidth, 4);
        }
    }
}

TEST(BrushTip, EverySampleTypeStoresTheSameCoverage)
{
    for (float r : {0.5f, 3.0f, 12.5f, 40.0f}) {
        Tip<uint16_t> t16;
        Tip<uint8_t> t8;
        Tip<float> tf;
        for (auto* a : {&t16.aspect, &t8.aspect, &tf.aspect}) *a = 0.7f;
        t16.buildMaskForBrush(r / 3, r);
        t8.buildMaskForBrush(r / 3, r);
        tf.buildMaskForBrush(r / 3, r);
        ASSERT_EQ(t16.sideWidth, tf.sideWidth);
        ASSERT_EQ(t8.sideWidth, tf.sideWidth);
        for (size_t i = 0; i < tf.samples.size(); ++i) {
            const float v = tf.samples[i];
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            // Half a step is the error of rounding to nearest, so truncation would fail. The small
            // extra covers float precision and is larger here because 65535 scales that error more
            // than 255 does.
            EXPECT_NEAR(t16.samples[i], v * 65535.0, 0.5 + 0.02) << r << " " << i;
            EXPECT_NEAR(t8.samples[i], v * 255.0, 0.5 + 1e-3) << r << " " << i;
        }
    }
}

// After a noisy build the generator holds the number of such builds, not the state its draws led
// to, so the outcome does not depend on the tip's size. Without noise the field is left alone.
TEST(BrushTip, NoisyBuildsReseedTheGenerator)
{
    Tip<uint16_t> tip;
    tip.noise = 100;
    tip.buildMaskForBrush(0.0f, 5.0f);
    EXPECT_EQ(tip.random, 1u);
    tip.buildMaskForBrush(0.0f, 6.0f);
    EXPECT_EQ(tip.random, 2u);
    tip.noise = 0;
    tip.random = 77;
    tip.buildMaskForBrush(0.0f, 6.0f);
    EXPECT_EQ(tip.random, 77u);
}

}  // namespace
}  // namespace Nemro::BrushTest
