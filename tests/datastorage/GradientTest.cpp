// The gradient model, the polar placement and the rendering of the five shapes, checked at
// sample points against the formulas written out independently here.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BlurReference.h"
#include "datastorage/filters/Gradient.h"
#include "support/Random.h"

namespace GradientTestLocal {

using namespace Nemro::DataStorage;
using Nemro::TestSupport::Random;

namespace {

// An RGB value in the default profile (components outside 0..1 allowed).
ColorExchange rgba(float r, float g, float b, float a)
{
    const float c[4] = {r, g, b, a};
    return ColorExchange(PixelFormat({Red, Green, Blue, Alpha}, TypeFloat), ProfilePtr(), c);
}

// Opacity is in percent and kept apart from the colour, whose alpha stays 1. A stop with a flag
// off still carries a value, which would show in a result if it were used.
GradientPoint stop(float pos, float grey, int opacity, bool ownColor = true, bool ownOpacity = true)
{
    GradientPoint p;
    p.position = pos;
    p.color = rgba(grey, grey, grey, 1.0f);
    p.opacity = opacity;
    p.colorEnabled = ownColor;
    p.opacityEnabled = ownOpacity;
    return p;
}

TEST(GradientModel, DefaultAndAddPoint)
{
    GradientData g;
    ASSERT_EQ(g.points.size(), 2u);
    EXPECT_EQ(g.smoothness, 100);
    EXPECT_EQ(g.points[0].position, 0.0f);
    EXPECT_EQ(g.points[1].position, 1.0f);
    for (const GradientPoint& p : g.points) {
        EXPECT_TRUE(p.colorEnabled && p.opacityEnabled);
        EXPECT_EQ(p.opacity, 100);
        EXPECT_EQ(p.color.colorSpace, ColorSpaceRGB);
        EXPECT_EQ(p.color.components[3], 1.0f);
    }
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(g.points[0].color.components[c], 0.0f) << c;
        EXPECT_EQ(g.points[1].color.components[c], 1.0f) << c;
    }
    EXPECT_TRUE(g.points[0].color.profile.isNull() && g.points[1].color.profile.isNull());

    // AddPoint returns the new stop's index and samples the gradient there. Halfway between black
    // and white is 0.5 at any smoothness, since the easing maps 0.5 to 0.5.
    EXPECT_EQ(g.AddPoint(0.5f), 1);
    ASSERT_EQ(g.points.size(), 3u);
    EXPECT_EQ(g.points[1].opacity, 100);
    EXPECT_TRUE(g.points[1].colorEnabled && g.points[1].opacityEnabled);
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(g.points[1].color.components[c], 0.5f);

    EXPECT_EQ(g.AddPoint(-0.1f), -1);
    EXPECT_EQ(g.points.size(), 3u);
    // At a stop's position: inserted after that stop.
    g.points[1].opacity = 40;
    // The new stop takes 40 as well, the gradient's value at that position, and the old stop keeps
    // its index.
    EXPECT_EQ(g.AddPoint(0.5f), 2);
    EXPECT_EQ(g.points[1].opacity, 40);
    EXPECT_EQ(g.points[2].opacity, 40);
    EXPECT_TRUE(g.AllPointsColorEnabled());
    g.points[2].colorEnabled = false;
    EXPECT_FALSE(g.AllPointsColorEnabled());
}

TEST(GradientModel, UpdatePointAndRemovePoint)
{
    GradientData g;
    // The opacities 1, 2 and 3 serve as labels for the inner stops, so that each can be followed
    // through the reordering.
    g.points = {stop(0, 0, 100), stop(0.2f, 0.1f, 1), stop(0.4f, 0.2f, 2), stop(0.6f, 0.3f, 3), stop(1, 1, 100)};
    g.points[2].position = 0.2f;  // onto its neighbour: stays
    EXPECT_EQ(g.UpdatePoint(2), 2);
    EXPECT_EQ(g.points[2].opacity, 2);
    g.points[1].position = 0.7f;  // past two stops
    // The stop passes those at 0.2 and 0.6, which each move down one place. The returned 3 is its
    // new index; the old index now names another stop.
    EXPECT_EQ(g.UpdatePoint(1), 3);
    EXPECT_EQ(g.points[3].opacity, 1);
    EXPECT_EQ(g.points[1].opacity, 2);
    g.points[3].position = 0.1f;
    EXPECT_EQ(g.UpdatePoint(3), 1);
    const auto before = g.points.size();
    // The first and last stops cannot be removed, and an index past the end is ignored; only the
    // inner stop 2 goes.
    g.RemovePoint(0);
    g.RemovePoint(int(before) - 1);
    g.RemovePoint(17);
    EXPECT_EQ(g.points.size(), before);
    g.RemovePoint(2);
    EXPECT_EQ(g.points.size(), before - 1);
}

TEST(GradientModel, InactiveStopsAndEasing)
{
    EXPECT_FLOAT_EQ(GradientData::IpolFn(0.5f), 0.5f);
    // t x t x (3 - 2t) at 0.25 is 0.0625 x 2.5 = 0.15625.
    EXPECT_FLOAT_EQ(GradientData::IpolFn(0.25f), 0.15625f);
    // The easing leaves 0.5 in place, so halfway between 0 and 100 % each smoothness must give 50,
    // replacing the stop's 77.
    for (int smooth : {0, 37, 100}) {
        GradientData g;
        g.smoothness = smooth;
        g.points = {stop(0, 0, 0), stop(0.5f, 0, 77, true, false), stop(1, 1, 100)};
        g.UpdateInactive();
        EXPECT_EQ(g.points[1].opacity, 50);
    }
    GradientData g;
    g.points = {stop(0, 0, 0), stop(0.25f, 0, 77, true, false), stop(1, 1, 100)};
    g.smoothness = 0;
    g.UpdateInactive();
    // A quarter of the way along, the straight blend gives 25 and the full easing 15.625, which
    // the integer opacity holds as 15.
    EXPECT_EQ(g.points[1].opacity, 25);
    g.smoothness = 100;
    g.UpdateInactive();
    EXPECT_EQ(g.points[1].opacity, 15);
    // Colours from the nearest stops with their own colour (or the ends), linearly.
    GradientData c;
    // The 0.9 of the disabled stops must be replaced. Stop 1 lies halfway between 0 and 0.6,
    // giving 0.3. Stops 3 and 4 share the ends 0.6 (at 0.4) and 1 (at 1), so they lie 1/3 and 2/3
    // along: 0.733 and 0.867. The default smoothness of 100 has no effect on these colours.
    c.points = {stop(0, 0, 100), stop(0.2f, 0.9f, 100, false), stop(0.4f, 0.6f, 100), stop(0.6f, 0.9f, 100, false),
                stop(0.8f, 0.9f, 100, false), stop(1, 1, 100)};
    c.UpdateInactive();
    EXPECT_NEAR(c.points[1].color.components[0], 0.3f, 1e-6);
    EXPECT_NEAR(c.points[3].color.components[0], 0.6f + (1.0f - 0.6f) * (0.2f / 0.6f), 1e-6);
    EXPECT_NEAR(c.points[4].color.components[1], 0.6f + (1.0f - 0.6f) * (0.4f / 0.6f), 1e-6);
}

TEST(GradientPlacement, PolarToPoints)
{
    // The polar form is relative to the rectangle, whose centre is (100, 50). A linear gradient at
    // angle 0 runs through the centre from edge to edge; a radial one starts in the centre.
    const RectT<int> r(0, 0, 200, 100);
    GradientOverlayPolar polar;
    GradientOverlayPoints pts;
    auto near = [](PointT<double> p, double x, double y) { return std::abs(p.x - x) < 1e-9 && std::abs(p.y - y) < 1e-9; };
    ConvertGradientOverlay(pts, polar, r);
    EXPECT_TRUE(near(pts.start, 0, 50) && near(pts.end, 200, 50));
    polar.shape = GradientRadial;
    ConvertGradientOverlay(pts, polar, r);
    EXPECT_TRUE(near(pts.start, 100, 50) && near(pts.end, 200, 50));
    EXPECT_EQ(pts.shape, GradientRadial);
    polar.shape = GradientLinear;
    // Angles turn counter-clockwise while y points down, so 90 degrees runs from the bottom edge
    // (y 100) to the top (y 0).
    polar.angle = 90;
    ConvertGradientOverlay(pts, polar, r);
    EXPECT_TRUE(near(pts.start, 100, 100) && near(pts.end, 100, 0));
    polar.angle = 45;
    ConvertGradientOverlay(pts, polar, r);
    // At 45 degrees the ray from the centre meets the top edge first: 50 / sin 45 = 70.71, against
    // 100 / cos 45 = 141.42 for the side.
    EXPECT_NEAR(std::hypot(pts.end.x - 100, pts.end.y - 50), 70.71067811865476, 1e-9);
    polar.angle = 0;
    // Offsets are fractions of the width and height: 0.25 x 200 moves the centre to x 150, -0.5 x
    // 100 moves it to y 0. Scale 2 doubles the half length 100 to 200, so x runs from 150 - 200 =
    // -50 to 350.
    polar.offsetX = 0.25;
    polar.offsetY = -0.5;
    polar.scale = 2.0;
    ConvertGradientOverlay(pts, polar, r);
    EXPECT_TRUE(near(pts.start, -50, 0) && near(pts.end, 350, 0));
    // A rectangle of zero width sets both points to 0 rather than leaving the previous result in
    // pts.
    ConvertGradientOverlay(pts, polar, RectT<int>(5, 5, 5, 9));
    EXPECT_TRUE(near(pts.start, 0, 0) && near(pts.end, 0, 0));
}

// The parameter and value formulas written out on their own, for two-stop gradients.
double referenceT(int shape, PointT<double> s, PointT<double> e, bool reverse, double x, double y)
{
    // Start and end must differ, as l divides below. The offset from the start is split into parts
    // parallel to the axis and at right angles to it, in units of the axis length: for start (0,
    // 0), end (100, 0) and pixel (25, 50), along is 0.25 and across -0.5.
    const double Dx = e.x - s.x, Dy = e.y - s.y, l = std::hypot(Dx, Dy);
    const double ux = Dx / l, uy = Dy / l, dx = x - s.x, dy = y - s.y;
    const double along = (dx * ux + dy * uy) / l, across = (dx * uy - dy * ux) / l;
    double t = 0.0;
    switch (shape) {
    case 0: t = along; break;
    // Shape 3 mirrors the linear ramp about the start. Shape 4 adds both distances, so pixel (25,
    // 50) of the example gets 0.25 + 0.5 = 0.75 and equal values form diamonds.
    case 3: t = std::abs(along); break;
    case 1: t = std::hypot(dx, dy) / l; break;
    case 2: {
        // The angle is measured from the axis and wrapped into one turn: with the axis at 90
        // degrees, a pixel at 0 degrees gives -90, wrapped to 270, so t = 0.75.
        double a = std::atan2(dy, dx) - std::atan2(Dy, Dx);
        while (a < 0) a += 2 * M_PI;
        while (a >= 2 * M_PI) a -= 2 * M_PI;
        t = a / (2 * M_PI);
        break;
    }
    case 4: t = std::abs(along) + std::abs(across); break;
    }
    // Reversal comes before referenceValue clamps, so a pixel before the start, with t below 0,
    // turns to above 1 and takes the last stop.
    return reverse ? 1.0 - t : t;
}

double referenceValue(double t, double a, double b, double s)
{
    // Outside 0..1 the end values hold. Between them s mixes the straight and the eased ramp: at t
    // = 0.25 the weight is 0.25 for s = 0, 0.15625 for s = 1 and 0.203125 for s = 0.5.
    if (t <= 0) return a;
    if (t >= 1) return b;
    const double w = (1 - s) * t + s * t * t * (3 - 2 * t);
    return (1 - w) * a + w * b;
}

TEST(GradientRender, EveryShapeFollowsItsFormula)
{
    Random rng(31);
    const SizeT<int> size(150, 110);
    for (int shape = 0; shape <= 4; ++shape) {
        for (bool reverse : {false, true}) {
            for (int smooth : {0, 100}) {
                SCOPED_TRACE(::testing::Message() << "shape " << shape << " reverse " << reverse << " smooth " << smooth);
                GradientData g;
                g.smoothness = smooth;
                g.points[0].color = rgba(0.1f, 0.8f, 0.3f, 1.0f);
                g.points[0].opacity = 20;
                g.points[1].color = rgba(0.9f, 0.2f, 0.6f, 1.0f);
                g.points[1].opacity = 90;
                GradientOverlayPoints pl;
                pl.shape = shape;
                pl.reverse = reverse;
                // Braces make sure that x is drawn before y. With parentheses the order of the two
                // draws would be unspecified, and the same seed could give other points elsewhere.
                pl.start = PointT<double>{rng.uniformReal(20, 130), rng.uniformReal(20, 90)};
                pl.end = PointT<double>{rng.uniformReal(0, 150), rng.uniformReal(0, 110)};
                PixelPlane plane(ChannelSet{Red, Green, Blue, Alpha}, TypeFloat, size);
                DrawGradient(&plane, g, pl, tRegion<int>(plane.bounds()), nullptr, 0, nullptr);
                const Channel ids[4] = {Red, Green, Blue, Alpha};
                std::vector<std::vector<float>> ch;
                for (Channel id : ids) ch.push_back(BlurRef::readChannel<float>(*plane.channelReadOnly(id)));
                int checked = 0;
                for (int y = 0; y < size.height; y += 3)
                    for (int x = 0; x < size.width; x += 3) {
                        const double t = referenceT(shape, pl.start, pl.end, reverse, x, y);
                        // The angle's seam: both sides are right there.
                        if (shape == 2 && (t < 1e-6 || t > 1 - 1e-6)) continue;
                        const double s = smooth * 0.01;
                        const double want[4] = {referenceValue(t, 0.1, 0.9, s), referenceValue(t, 0.8, 0.2, s),
                                                referenceValue(t, 0.3, 0.6, s), referenceValue(t, 0.2, 0.9, s)};
                        for (int k = 0; k < 4; ++k)
                            ASSERT_NEAR(ch[std::size_t(k)][std::size_t(y) * size.width + x], want[k], 2e-6)
                                << x << "," << y << " channel " << k << " t " << t;
                        ++checked;
                    }
                // The grid has 50 x 37 = 1850 points; the count guards against the seam test
                // skipping so many that a shape goes unchecked.
                EXPECT_GT(checked, 1000);
            }
        }
    }
}

TEST(GradientRender, ListedLinearCases)
{
    const SizeT<int> size(300, 3);
    GradientOverlayPoints pl;
    pl.start = PointT<double>(0, 0);
    // With an axis 255 long the straight ramp at column x is x itself. At column 64 t is 0.251,
    // which full easing turns into 0.1574, and 255 x 0.1574 = 40.1.
    pl.end = PointT<double>(255, 0);
    for (int smooth : {100, 0}) {
        for (bool reverse : {false, true}) {
            GradientData g;
            g.smoothness = smooth;
            pl.reverse = reverse;
            PixelPlane plane(ChannelSet{Red, Green, Blue, Alpha}, TypeUInt8, size);
            DrawGradient(&plane, g, pl, tRegion<int>(plane.bounds()), nullptr, 0, nullptr);
            const auto red = BlurRef::readChannel<unsigned char>(*plane.channelReadOnly(Red));
            const auto alpha = BlurRef::readChannel<unsigned char>(*plane.channelReadOnly(Alpha));
            EXPECT_EQ(red[0], reverse ? 255 : 0);
            for (int x = 255; x < 300; ++x) EXPECT_EQ(red[std::size_t(x)], reverse ? 0 : 255);
            if (!reverse) {
                EXPECT_EQ(red[64], smooth == 100 ? 40 : 64);
            }
            for (unsigned char a : alpha) EXPECT_EQ(a, 255);
        }
    }
}

// A double plane receives the stop colours as their float values, widened.
TEST(GradientRender, DoublePlaneTakesStopColours)
{
    GradientData g;
    g.points[0].color = rgba(0.1f, 0.8f, 0.3f, 1.0f);
    g.points[1].color = rgba(0.9f, 0.2f, 0.6f, 1.0f);
    GradientOverlayPoints pl;
    pl.start = PointT<double>(10, 0);
    pl.end = PointT<double>(90, 0);
    PixelPlane plane(ChannelSet{Red, Green, Blue, Alpha}, TypeDouble, SizeT<int>(100, 1));
    DrawGradient(&plane, g, pl, tRegion<int>(plane.bounds()), nullptr, 0, nullptr);
    const Channel ids[4] = {Red, Green, Blue, Alpha};
    const float first[4] = {0.1f, 0.8f, 0.3f, 1.0f}, last[4] = {0.9f, 0.2f, 0.6f, 1.0f};
    for (int c = 0; c < 4; ++c) {
        const auto v = BlurRef::readChannel<double>(*plane.channelReadOnly(ids[c]));
        // Column 0 lies before the start and column 99 past the end, so both hold a stop's value
        // exactly. double(0.1f) is not 0.1, so the expected values are widened from float too.
        EXPECT_EQ(v[0], double(first[c])) << c;
        EXPECT_EQ(v[99], double(last[c])) << c;
        EXPECT_GT(v[50], std::min(double(first[c]), double(last[c])) - 1e-12) << c;
        EXPECT_LT(v[50], std::max(double(first[c]), double(last[c])) + 1e-12) << c;
    }
}

// Stop opacities outside 0..100 (as a file may hold them) draw as the nearest end, in every
// sample type: 150 % is opaque and -30 % transparent, not a wrapped sample (150 % of 255 is 382,
// which wrapped to 126).
TEST(GradientRender, StopOpacityOutsideItsRangeIsClamped)
{
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat}) {
        SCOPED_TRACE(type);
        GradientData g;
        g.smoothness = 0;
        g.points = {stop(0, 0, 150), stop(1, 1, -30)};
        GradientOverlayPoints pl;
        pl.start = PointT<double>(0, 0);
        pl.end = PointT<double>(64, 0);
        PixelPlane plane(ChannelSet{Red, Green, Blue, Alpha}, type, SizeT<int>(65, 1));
        DrawGradient(&plane, g, pl, tRegion<int>(plane.bounds()), nullptr, 0, nullptr);
        const double max = type == TypeUInt8 ? 255 : type == TypeUInt16 ? 65535 : 1;
        // Both starting values are wrong answers, so a type that no branch reads would fail the
        // checks below.
        double first = 0, last = 1;
        if (type == TypeUInt8) {
            const auto a = BlurRef::readChannel<unsigned char>(*plane.channelReadOnly(Alpha));
            first = a.front(), last = a.back();
        } else if (type == TypeUInt16) {
            const auto a = BlurRef::readChannel<unsigned short>(*plane.channelReadOnly(Alpha));
            first = a.front(), last = a.back();
        } else {
            const auto a = BlurRef::readChannel<float>(*plane.channelReadOnly(Alpha));
            first = a.front(), last = a.back();
        }
        EXPECT_EQ(first, max);
        EXPECT_EQ(last, 0);
    }
}

TEST(GradientRender, StopsWithoutOwnValues)
{
    GradientData g;
    g.smoothness = 0;
    g.points = {stop(0, 0, 100), stop(0.5f, 0.9f, 50, false, true), stop(1, 1, 100)};
    GradientOverlayPoints pl;
    pl.start = PointT<double>(0, 0);
    pl.end = PointT<double>(100, 0);
    PixelPlane plane(ChannelSet{Red, Green, Blue, Alpha}, TypeUInt8, SizeT<int>(101, 1));
    DrawGradient(&plane, g, pl, tRegion<int>(plane.bounds()), nullptr, 0, nullptr);
    const auto red = BlurRef::readChannel<unsigned char>(*plane.channelReadOnly(Red));
    const auto alpha = BlurRef::readChannel<unsigned char>(*plane.channelReadOnly(Alpha));
    // Half of 255 is 127.5: the stop's own 50 % ends as 127, while the interpolated colour rounds
    // to 128. Column 25 has 63.75, rounded to 64.
    EXPECT_EQ(alpha[50], 127);
    EXPECT_EQ(red[50], 128);  // the colour runs from 0 to 255 past the colour-less stop
    EXPECT_EQ(red[25], 64);
}

// 600,000 stops between the ends without values of their own, as a file may hold them, over a
// 256 x 2048 plane: the colour and opacity run straight from the first stop to the last
// (smoothness 0: 255 x / 256 and 100 % to 0 %). The segment ends are not found by walking over
// the stops between, once for every pixel (some 10^12 steps here).
TEST(GradientRender, ManyStopsWithoutValuesCostLittle)
{
    GradientData g;
    g.smoothness = 0;
    const int inner = 600000;
    g.points.clear();
    g.points.reserve(inner + 2);
    g.points.push_back(stop(0, 0, 100));
    // Floats just below 1 are about 6e-8 apart, well under the stop distance of 1.7e-6, so the
    // positions stay distinct and in order.
    for (int i = 1; i <= inner; ++i) g.points.push_back(stop(float(i) / float(inner + 1), 0.3f, 7, false, false));
    g.points.push_back(stop(1, 1, 0));
    GradientOverlayPoints pl;
    pl.start = PointT<double>(0, 0);
    pl.end = PointT<double>(256, 0);
    PixelPlane plane(ChannelSet{Red, Green, Blue, Alpha}, TypeUInt8, SizeT<int>(256, 2048));
    DrawGradient(&plane, g, pl, tRegion<int>(plane.bounds()), nullptr, 0, nullptr);
    const auto red = BlurRef::readChannel<unsigned char>(*plane.channelReadOnly(Red));
    const auto alpha = BlurRef::readChannel<unsigned char>(*plane.channelReadOnly(Alpha));
    for (int y : {0, 63, 64, 2047})
        for (int x = 1; x < 256; ++x) {
            const double t = x / 256.0;
            ASSERT_NEAR(red[size_t(y) * 256 + size_t(x)], 255.0 * t, 1.0) << x << "," << y;
            ASSERT_NEAR(alpha[size_t(y) * 256 + size_t(x)], 255.0 * (1.0 - t), 1.0) << x << "," << y;
        }
}

TEST(GradientRender, LevelMaskDitherAndClamp)
{
    Random rng(32);
    GradientData g;
    GradientOverlayPoints pl;
    pl.shape = GradientRadial;
    pl.start = PointT<double>(60, 40);
    pl.end = PointT<double>(160, 90);
    const SizeT<int> big(200, 140), half(100, 70);
    // Level 1: pixel (x, y) takes the value of (2x, 2y) at level 0.
    PixelPlane p0(ChannelSet{Gray}, TypeUInt16, big), p1(ChannelSet{Gray}, TypeUInt16, half);
    DrawGradient(&p0, g, pl, tRegion<int>(p0.bounds()), nullptr, 0, nullptr);
    // The placement is given in level 0 pixels for both calls; the level argument alone does the
    // halving.
    DrawGradient(&p1, g, pl, tRegion<int>(p1.bounds()), nullptr, 1, nullptr);
    const auto v0 = BlurRef::readChannel<unsigned short>(*p0.channelReadOnly(Gray));
    const auto v1 = BlurRef::readChannel<unsigned short>(*p1.channelReadOnly(Gray));
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x)
            ASSERT_EQ(v1[std::size_t(y) * half.width + x], v0[std::size_t(2 * y) * big.width + 2 * x]);
    // Dither moves 16-bit samples by at most one step.
    pl.dither = true;
    PixelPlane pd(ChannelSet{Gray}, TypeUInt16, big);
    DrawGradient(&pd, g, pl, tRegion<int>(pd.bounds()), nullptr, 0, nullptr);
    const auto vd = BlurRef::readChannel<unsigned short>(*pd.channelReadOnly(Gray));
    for (std::size_t i = 0; i < vd.size(); ++i) ASSERT_LE(std::abs(int(vd[i]) - int(v0[i])), 1);
    // Float and double planes ignore it.
    for (int type : {TypeFloat, TypeDouble}) {
        PixelPlane a(ChannelSet{Gray}, type, big), b(ChannelSet{Gray}, type, big);
        pl.dither = false;
        DrawGradient(&a, g, pl, tRegion<int>(a.bounds()), nullptr, 0, nullptr);
        pl.dither = true;
        DrawGradient(&b, g, pl, tRegion<int>(b.bounds()), nullptr, 0, nullptr);
        // Room for 8 bytes a sample serves both types. For float the second half stays zero in
        // both buffers, so they can be compared whole.
        std::vector<unsigned char> da(std::size_t(big.width) * big.height * 8), db(da.size());
        getData(*a.channelReadOnly(Gray), a.bounds(), da.data(), unsigned(big.width * channelTypeSize(type)));
        getData(*b.channelReadOnly(Gray), b.bounds(), db.data(), unsigned(big.width * channelTypeSize(type)));
        EXPECT_EQ(da, db);
    }
    pl.dither = false;

    // Mask: zero pixels keep their value in an unshared channel, read 0 in a shared one; a
    // mask tile zero everywhere is skipped whole.
    DataChannel mask(big, TypeFloat);
    std::vector<float> m(std::size_t(big.width) * big.height);
    // The first tile column is zero. Further right the mask cycles through 1, 2 and 0, as at (64,
    // 0), (65, 0) and (66, 0). A 2 draws just as a 1 does: the mask only says whether a pixel is
    // drawn, not how strongly.
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x) m[std::size_t(y) * big.width + x] = (x < 64) ? 0.0f : float((x + y) % 3);
    // NaN is not equal to 0, so pixel 5 is drawn, and its tile, otherwise zero, may not be
    // skipped.
    m[5] = std::nanf("");
    setData(mask, mask.bounds(), m.data(), unsigned(big.width * 4));
    const unsigned short seven = 7;
    PixelPlane unshared(ChannelSet{Gray}, TypeUInt16, big);
    unshared.channelReadWrite(Gray)->fillRect(unshared.bounds(), &seven);
    PixelPlane keep(ChannelSet{Gray}, TypeUInt16, big);
    keep.channelReadWrite(Gray)->fillRect(keep.bounds(), &seven);
    // The copy shares the channel with `keep` until it is written; drawing must then give it
    // samples of its own and leave the 7s of `keep` alone.
    PixelPlane shared(keep);
    DrawGradient(&unshared, g, pl, tRegion<int>(unshared.bounds()), &mask, 0, nullptr);
    // `shared` shares its channel with `keep`: its undrawn pixels read 0.
    DrawGradient(&shared, g, pl, tRegion<int>(shared.bounds()), &mask, 0, nullptr);
    const auto u = BlurRef::readChannel<unsigned short>(*unshared.channelReadOnly(Gray));
    const auto s = BlurRef::readChannel<unsigned short>(*shared.channelReadOnly(Gray));
    for (std::size_t i = 0; i < u.size(); ++i) {
        const bool drawn = !(m[i] == 0.0f);
        ASSERT_EQ(u[i], drawn ? v0[i] : 7) << i;
        ASSERT_EQ(s[i], drawn ? v0[i] : 0) << i;
    }
    EXPECT_EQ(BlurRef::readChannel<unsigned short>(*keep.channelReadOnly(Gray)), std::vector<unsigned short>(u.size(), 7));

    // Float: a table value of 1.2 is written as 1 and -0.2 as 0.
    GradientData wild;
    wild.points[0].color = rgba(-0.2f, 0.5f, 1.2f, 1.0f);
    PixelPlane f(ChannelSet{Red, Green, Blue}, TypeFloat, SizeT<int>(3, 1));
    GradientOverlayPoints lin;
    // All three pixels lie before the start at x = 5, so they take the first stop's colour
    // unblended.
    lin.start = PointT<double>(5, 0);
    lin.end = PointT<double>(10, 0);
    DrawGradient(&f, wild, lin, tRegion<int>(f.bounds()), nullptr, 0, nullptr);
    EXPECT_EQ(BlurRef::readChannel<float>(*f.channelReadOnly(Red))[0], 0.0f);
    EXPECT_EQ(BlurRef::readChannel<float>(*f.channelReadOnly(Blue))[0], 1.0f);
}

TEST(GradientRender, NothingDrawnAndStop)
{
    GradientData g;
    GradientOverlayPoints pl;
    pl.end = PointT<double>(100, 0);
    const unsigned char nine = 9;
    // An empty region, a plane of mixed types, a mask of an opaque type: nothing changes.
    PixelPlane p(ChannelSet{Gray}, TypeUInt8, SizeT<int>(130, 130));
    p.channelReadWrite(Gray)->fillRect(p.bounds(), &nine);
    DrawGradient(&p, g, pl, tRegion<int>(), nullptr, 0, nullptr);
    DataChannel opaque(SizeT<int>(130, 130), 3);
    DrawGradient(&p, g, pl, tRegion<int>(p.bounds()), &opaque, 0, nullptr);
    EXPECT_EQ(BlurRef::readChannel<unsigned char>(*p.channelReadOnly(Gray)), std::vector<unsigned char>(130 * 130, 9));
    // The stop flag ends the drawing after the current tile.
    class StopAfterFirst : public ProgressData {
    public:
        // The base class counts the step first and the stop is raised after it, so the tile in
        // hand is complete and the next one is not begun.
        void done() override
        {
            ProgressData::done();
            setStop(true);
        }
    } stopper;
    DrawGradient(&p, g, pl, tRegion<int>(p.bounds()), nullptr, 0, &stopper);
    const auto v = BlurRef::readChannel<unsigned char>(*p.channelReadOnly(Gray));
    // 130 pixels make 3 x 3 tiles, the last ones 2 pixels wide or high. Only the first may differ
    // from the fill of 9.
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 130; ++x) {
            const bool firstTile = x < 64 && y < 64;
            if (!firstTile) {
                ASSERT_EQ(v[std::size_t(y) * 130 + x], 9) << x << "," << y;
            }
        }
    // Column 50 lies well up the ramp, where the value is far from 9; near the start a drawn
    // sample could be 9 by chance.
    EXPECT_NE(v[std::size_t(10) * 130 + 50], 9);
    // A full run with progress ends at the whole range.
    ProgressData full;
    tRegion<int> region(RectT<int>(0, 0, 100, 50));
    // Both rectangles touch the first tile, in rows 0 to 49 and 60 to 63. The fraction ends at 1
    // only if the steps announced match the steps taken, and depth 0 means that the ranges opened
    // were closed again.
    region.Include(RectT<int>(10, 60, 130, 130));
    DrawGradient(&p, g, pl, region, nullptr, 0, &full);
    EXPECT_NEAR(full.fraction(), 1.0, 1e-9);
    EXPECT_EQ(full.depth(), 0);
}

}  // namespace

}  // namespace GradientTestLocal
