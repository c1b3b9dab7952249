// The track brushes' marks: the footprint against its closed form, the stroke road (clicks and
// line presses paint nothing), the felt-tip marker's darkening, mixing and pick-up, the pen's
// tilt, the reserve, sharp turns, cancellation, the write-back, and a fixed path on every run
// and tiling.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ArtisticFixture.h"
#include "document/artistic/TrackMarks.h"

namespace Nemro::ArtisticTest {
namespace {

TrackDrawValues trackValues(int D, float fill, float reserve, float mixing, float tilt = 0, float grain = 0)
{
    TrackDrawValues v;
    v.diameter = D, v.fill = fill, v.reserve = reserve, v.mixing = mixing, v.tilt = tilt, v.grain = grain;
    return v;
}

struct Track {
    TrackMarker marker;
    Track(eTrackDrawMode mode, const TrackDrawValues& v, Rgba colour = {30, 60, 200, 255}) : marker(mode)
    {
        marker.setValues(v);
        const uint8_t px[4] = {uint8_t(colour.r), uint8_t(colour.g), uint8_t(colour.b), uint8_t(colour.a)};
        // colorFormat() is R, G, B, A in id order.
        marker.setPaint(px);
        marker.initArrays();
    }
    // Press at the first point, moves through the others, release at the last.
    void stroke(Paint& p, const std::vector<TrackMarker::Pt>& pts, const ArtisticCanvas& canvas)
    {
        NodeInfo prev = node(pts[0].x, pts[0].y, NodeInfo::Press);
        marker.drawOne(prev, canvas);
        for (size_t i = 1; i < pts.size(); ++i) {
            const NodeInfo n = node(pts[i].x, pts[i].y, i + 1 == pts.size() ? NodeInfo::Release : NodeInfo::Move);
            marker.drawPair(prev, n, canvas);
            prev = n;
        }
        (void)p;
    }
    void stroke(Paint& p, const std::vector<TrackMarker::Pt>& pts) { stroke(p, pts, p.canvas()); }
};

std::vector<TrackMarker::Pt> line(float x0, float y0, float x1, float y1, int steps)
{
    std::vector<TrackMarker::Pt> v;
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        v.push_back({x0 + (x1 - x0) * t, y0 + (y1 - y0) * t});
    }
    return v;
}

bool allZero(const Paint& p)
{
    for (int y = 0; y < p.color.height(); ++y)
        for (int x = 0; x < p.color.width(); ++x)
            if (pixelAt(p.color, x, y).a || reliefAt(p.relief, x, y) != 0 || markAt(p.mark, x, y)) return false;
    return true;
}

TEST(TrackFootprint, WeightsFollowTheClosedFormOnTheFiveByFiveSquare)
{
    // The weight of a pixel is a smooth bump of the squared distance d2 from the bristle:
    // 1 - 0.4832 d2 + 0.0884 d2^2 out to d2 = 2, then a line reaching 0 at d2 = 4.9876.
    auto closed = [](double d2) {
        if (d2 < 2.0) return 1.0 - 0.4832 * d2 + 0.0884 * d2 * d2;
        if (d2 < 4.9876) return 0.6464 - 0.1296 * d2;
        return 0.0;
    };
    for (const double fx : {0.0, 0.25, 0.5, 0.99}) {
        for (const double fy : {0.0, 0.5, 0.75}) {
            double sum = 0;
            for (int j = -3; j <= 3; ++j)
                for (int i = -3; i <= 3; ++i) {
                    const double dx = i + 0.5 - fx, dy = j + 0.5 - fy, d2 = dx * dx + dy * dy;
                    const float w = TrackDetail::footprintWeight(float(d2));
                    EXPECT_NEAR(w, closed(d2), 2e-6) << i << "," << j;
                    // Everything that weighs lies in the 5 x 5 square around the bristle's pixel.
                    if (i < -2 || i > 2 || j < -2 || j > 2) EXPECT_LE(w, 0.0f);
                    sum += std::max(0.0f, w);
                }
            EXPECT_GT(sum, 4.0);
        }
    }
    // Continuous, with a continuous slope, where the pieces meet; never negative before the end.
    EXPECT_NEAR(TrackDetail::footprintWeight(2.0f - 1e-4f), TrackDetail::footprintWeight(2.0f + 1e-4f), 1e-4);
    const float slopeIn = (TrackDetail::footprintWeight(2.0f) - TrackDetail::footprintWeight(1.99f)) / 0.01f;
    const float slopeOut = (TrackDetail::footprintWeight(2.01f) - TrackDetail::footprintWeight(2.0f)) / 0.01f;
    EXPECT_NEAR(slopeIn, slopeOut, 2e-3);
    for (float d2 = 0; d2 < 4.98f; d2 += 0.01f) EXPECT_GE(TrackDetail::footprintWeight(d2), 0.0f) << d2;
}

TEST(TrackRoad, ClickWithoutMovePaintsNothing)
{
    for (const eTrackDrawMode mode : {TrackOilBrush, TrackRoller, TrackFeltTip, TrackArtPen}) {
        Paint p({96, 96});
        Track t(mode, trackValues(20, 0.7f, 0.5f, 1.0f));
        t.marker.drawOne(node(48, 48, NodeInfo::Press), p.canvas());
        t.marker.drawOne(node(48, 48, NodeInfo::Release), p.canvas());
        EXPECT_TRUE(allZero(p)) << mode;
        EXPECT_TRUE(p.changed.isEmpty()) << mode;
        // Nor does a move shorter than min(r, 7) before the release.
        t.marker.drawOne(node(48, 48, NodeInfo::Press), p.canvas());
        t.marker.drawPair(node(48, 48, NodeInfo::Press), node(52, 48, NodeInfo::Release), p.canvas());
        EXPECT_TRUE(allZero(p)) << mode;
    }
}

TEST(TrackRoad, LinePressAlonePaintsNothingUntilTheStrokeGoesOn)
{
    Paint p({200, 100});
    Track t(TrackOilBrush, trackValues(20, 0.5f, 0.5f, 1.0f));
    // From the document's last point to the clicked point, then the release at the click.
    t.marker.drawOne(node(20, 50, NodeInfo::Press), p.canvas());
    t.marker.drawPair(node(20, 50, NodeInfo::LinePress), node(120, 50, NodeInfo::LinePress), p.canvas());
    t.marker.drawOne(node(120, 50, NodeInfo::Release), p.canvas());
    EXPECT_TRUE(allZero(p));
    EXPECT_FALSE(t.marker.started());
    // Going on from the clicked point draws the line.
    Paint q({200, 100});
    Track u(TrackOilBrush, trackValues(20, 0.5f, 0.5f, 1.0f));
    u.marker.drawOne(node(20, 50, NodeInfo::Press), q.canvas());
    u.marker.drawPair(node(20, 50, NodeInfo::LinePress), node(120, 50, NodeInfo::LinePress), q.canvas());
    u.marker.drawPair(node(120, 50, NodeInfo::LinePress), node(160, 50, NodeInfo::Release), q.canvas());
    EXPECT_GT(pixelAt(q.color, 70, 50).a, 0);
    EXPECT_FALSE(q.changed.isEmpty());
}

TEST(TrackFelt, NeverLightensOpaquePaintAndNeverTouchesTheMarks)
{
    Paint p({128, 128});
    // Opaque paint of varied colours and marks of every kind.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            setPixel(p.color, x, y, {(x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * 19 + y * 3) % 256, 255});
            setMark(p.mark, x, y, (x + y) % 3 == 0 ? 0 : ((x + y) % 3 == 1 ? 1 : 255));
        }
    const Paint before = p;
    std::vector<Rgba> old;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) old.push_back(pixelAt(p.color, x, y));
    std::vector<int> oldMarks;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) oldMarks.push_back(markAt(p.mark, x, y));
    Track t(TrackFeltTip, trackValues(24, 1.0f, 0.5f, 1.0f), {240, 40, 120, 255});
    t.stroke(p, {{10, 20}, {40, 30}, {80, 90}, {110, 100}, {60, 110}, {20, 60}, {90, 40}});
    int darker = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const Rgba o = old[size_t(y) * 128 + size_t(x)], n = pixelAt(p.color, x, y);
            ASSERT_LE(n.r, o.r) << x << "," << y;
            ASSERT_LE(n.g, o.g) << x << "," << y;
            ASSERT_LE(n.b, o.b) << x << "," << y;
            ASSERT_EQ(n.a, 255);
            ASSERT_EQ(markAt(p.mark, x, y), oldMarks[size_t(y) * 128 + size_t(x)]) << x << "," << y;
            darker += n.r < o.r || n.g < o.g || n.b < o.b;
        }
    EXPECT_GT(darker, 500);
    (void)before;
}

TEST(TrackMixing, OffLaysDryPaintAndPicksNothingUp)
{
    for (const eTrackDrawMode mode : {TrackOilBrush, TrackRoller}) {
        for (const bool mixing : {false, true}) {
            SCOPED_TRACE(std::string(mode == TrackOilBrush ? "oil brush" : "roller") + (mixing ? " mixing" : " dry"));
            Paint p({240, 80});
            // Wet red paint on the left, bare canvas on the right.
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 100; ++x) {
                    setPixel(p.color, x, y, {255, 0, 0, 255});
                    setMark(p.mark, x, y, 255);
                }
            Track t(mode, trackValues(16, 1.0f, 1.0f, mixing ? 1.0f : 0.0f), {0, 0, 255, 255});
            t.stroke(p, line(30, 40, 220, 40, 40));
            int painted = 0, reddish = 0;
            for (int y = 0; y < 80; ++y)
                for (int x = 120; x < 240; ++x) {
                    const Rgba c = pixelAt(p.color, x, y);
                    const int m = markAt(p.mark, x, y);
                    if (c.a == 0) continue;
                    ++painted;
                    if (!mixing) {
                        // Nothing picked up: the bare side holds the brush's own colour, dry.
                        ASSERT_EQ(c.r, 0) << x << "," << y;
                        ASSERT_EQ(c.b, 255) << x << "," << y;
                        ASSERT_NE(m, 255) << x << "," << y;
                    }
                    reddish += c.r > 10;
                }
            EXPECT_GT(painted, 200);
            if (mixing) EXPECT_GT(reddish, 50);
            // Marks where the stroke laid paint on the bare side.
            int dry = 0, wet = 0;
            for (int y = 0; y < 80; ++y)
                for (int x = 120; x < 240; ++x) (markAt(p.mark, x, y) == 1 ? dry : wet) += markAt(p.mark, x, y) != 0;
            if (mixing) {
                EXPECT_GT(wet, 0);
                EXPECT_EQ(dry, 0);
            } else {
                EXPECT_GT(dry, 0);
                EXPECT_EQ(wet, 0);
            }
        }
    }
}

TEST(TrackPen, TiltWeakensOneEdge)
{
    for (const int D : {3, 10, 57}) {
        Track a(TrackArtPen, trackValues(D, 1.0f, 0.5f, 0.0f, 1.0f));
        const float n = float(a.marker.bristleCount());
        ASSERT_EQ(a.marker.bristleCount(), D);
        EXPECT_FLOAT_EQ(a.marker.tiltFlow(0), 1.0f);
        EXPECT_NEAR(a.marker.tiltFlow(D - 1), (1.0f / n) * (1.0f / n), 1e-6f);
        Track b(TrackArtPen, trackValues(D, 1.0f, 0.5f, 0.0f, -1.0f));
        EXPECT_NEAR(b.marker.tiltFlow(0), (1.0f / n) * (1.0f / n), 1e-6f);
        EXPECT_FLOAT_EQ(b.marker.tiltFlow(D - 1), 1.0f);
        for (int i = 0; i < D; ++i) EXPECT_NEAR(a.marker.tiltFlow(i), b.marker.tiltFlow(D - 1 - i), 1e-6f);
    }
    // In paint: with tilt 1 the line's first edge (offset -1 lies on the left of a rightward
    // stroke, below it in image rows) is strong and the other faint.
    Paint p({200, 100});
    Track t(TrackArtPen, trackValues(30, 1.0f, 0.5f, 0.0f, 1.0f));
    t.stroke(p, line(20, 50, 180, 50, 20));
    int top = 0, bottom = 0;
    for (int x = 60; x < 140; ++x) {
        top += pixelAt(p.color, x, 38).a;
        bottom += pixelAt(p.color, x, 62).a;
    }
    EXPECT_NE(top, bottom);
    EXPECT_GT(std::max(top, bottom), 4 * std::min(top, bottom));
    // The pen lays dry paint only.
    for (int x = 0; x < 200; ++x) EXPECT_NE(markAt(p.mark, x, 50), 255);
}

TEST(TrackReserve, PaintFadesAfterTheReserve)
{
    // Reserve fraction 0: R = 225 pixels of bristle path, fading quadratically from the start.
    Paint p({900, 60});
    Track t(TrackOilBrush, trackValues(12, 0.5f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(t.marker.reserve(), 225.0f);
    t.stroke(p, line(10, 30, 890, 30, 88));
    auto column = [&](int x) {
        int a = 0;
        for (int y = 0; y < 60; ++y) a += pixelAt(p.color, x, y).a;
        return a;
    };
    EXPECT_GT(column(40), column(150));
    EXPECT_GT(column(150), 0);
    EXPECT_EQ(column(400), 0);
    EXPECT_EQ(column(800), 0);
    for (int i = 0; i < t.marker.bristleCount(); ++i) EXPECT_EQ(t.marker.bristleAmount(i), 0.0f) << i;
    // A large reserve paints the whole line.
    Paint q({900, 60});
    Track u(TrackOilBrush, trackValues(12, 0.5f, 1.0f, 0.0f));
    u.stroke(q, line(10, 30, 890, 30, 88));
    int a = 0;
    for (int y = 0; y < 60; ++y) a += pixelAt(q.color, 800, y).a;
    EXPECT_GT(a, 0);
}

TEST(TrackTurn, SharpTurnMirrorsTheBristles)
{
    Paint p({200, 200});
    Track t(TrackRoller, trackValues(20, 0.8f, 0.5f, 1.0f));
    const float first = -1.0f;
    t.marker.drawOne(node(20, 100, NodeInfo::Press), p.canvas());
    t.marker.drawPair(node(20, 100, 2), node(60, 100, 2), p.canvas());
    t.marker.drawPair(node(60, 100, 2), node(100, 100, 2), p.canvas());
    EXPECT_EQ(t.marker.bristleOffset(0), first);
    // A turn of 120 degrees.
    t.marker.drawPair(node(100, 100, 2), node(80, 134.64f, 2), p.canvas());
    EXPECT_EQ(t.marker.bristleOffset(0), -first);
    // A turn of 90 degrees leaves them.
    t.marker.drawPair(node(80, 134.64f, 2), node(114.64f, 154.64f, 2), p.canvas());
    EXPECT_EQ(t.marker.bristleOffset(0), -first);
}

TEST(TrackCancel, CancelledMarkWritesNothing)
{
    Paint p({200, 100});
    Track t(TrackOilBrush, trackValues(20, 0.5f, 0.5f, 1.0f));
    t.marker.setEnabled([] { return false; });
    t.stroke(p, line(20, 50, 180, 50, 16));
    EXPECT_TRUE(allZero(p));
    EXPECT_TRUE(p.changed.isEmpty());
}

TEST(TrackBuffers, WriteBackDropsTheColourOfClearPixelsAndStaysInTheBounds)
{
    Paint p({160, 100});
    // Colour without coverage everywhere.
    fillPlane(p.color, {200, 150, 100, 0});
    Track t(TrackArtPen, trackValues(10, 1.0f, 0.5f, 0.0f));
    const RectT<int> bounds(0, 0, 100, 100);
    t.stroke(p, line(20, 50, 150, 50, 13), p.canvas(bounds));
    int cleared = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x) {
            const Rgba c = pixelAt(p.color, x, y);
            if (x >= 100) {
                ASSERT_EQ(c, (Rgba{200, 150, 100, 0})) << x << "," << y;  // outside the edit bounds
                continue;
            }
            if (c.a == 0 && c.r == 0) ++cleared;
            if (c.a == 0) ASSERT_TRUE(c.r == 0 || c.r == 200) << x << "," << y;
        }
    EXPECT_GT(cleared, 100);
    // The changed region is whole tiles inside the edit bounds.
    for (const RectT<int>& r : p.changed) {
        EXPECT_EQ(r.left % 64, 0);
        EXPECT_EQ(r.top % 64, 0);
        EXPECT_LE(r.right, 100);
    }
}

Paint trackPath(SizeT<int> size, eTrackDrawMode mode)
{
    Paint p(size);
    Track t(mode, trackValues(9, 0.8f, 0.1f, 1.0f, 0.3f, 0.4f), {200, 120, 40, 255});
    std::vector<TrackMarker::Pt> pts;
    for (int i = 0; i <= 30; ++i) {
        const float s = float(i) / 30.0f;
        pts.push_back({10.0f + 44.0f * s, 32.0f + 16.0f * std::sin(7.0f * s)});
    }
    t.stroke(p, pts, p.canvas(RectT<int>(0, 0, 64, 64)));
    return p;
}

// The marks work in layer coordinates, so the same path gives the same pixels whatever the
// size of the layer and so its grid of tiles (one tile, a tile and its neighbours' first rows,
// many tiles).
TEST(TrackPath, FixedPathIsTheSameOnEveryRunAndTiling)
{
    for (const eTrackDrawMode mode : {TrackOilBrush, TrackRoller, TrackFeltTip, TrackArtPen}) {
        const Paint a = trackPath({64, 64}, mode);
        EXPECT_FALSE(allZero(a)) << mode;
        const Paint b = trackPath({64, 64}, mode);
        EXPECT_TRUE(sameShifted(a, b, 0, 0)) << mode;
        for (const SizeT<int> size : {SizeT<int>{65, 65}, SizeT<int>{200, 130}}) {
            const Paint c = trackPath(size, mode);
            EXPECT_TRUE(sameShifted(a, c, 0, 0)) << mode << " " << size.width;
        }
    }
    // The oil brush's path of seed 1 is fixed: its pixels must not drift between runs and builds.
    const Paint oil = trackPath({64, 64}, TrackOilBrush);
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const Rgba c = pixelAt(oil.color, x, y);
            h = (h ^ uint64_t(c.r + 7 * c.g + 31 * c.b + 131 * c.a + 1031 * markAt(oil.mark, x, y))) * 1099511628211ull;
        }
    // Recorded from the first run of this path; any change of the marks or the generator shows.
    EXPECT_EQ(h, 11696710327724588457ull);
}

}  // namespace
}  // namespace Nemro::ArtisticTest
