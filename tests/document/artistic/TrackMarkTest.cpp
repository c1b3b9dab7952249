// The track brushes' marks: the footprint against its closed form, the stroke road (clicks and
// line presses paint nothing), the felt-tip marker's darkening, mixing and pick-up, the pen's
// tilt, the reserve, sharp turns, cancellation, the write-back, and a fixed path on every run
// and tiling against a model of the marks written from their rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// One fixed stroke: a wave across a 64 x 64 canvas, with diameter 9, fill 0.8, reserve 0.1,
// mixing on, tilt 0.3 and grain 0.4.
const TrackDrawValues kPathValues = trackValues(9, 0.8f, 0.1f, 1.0f, 0.3f, 0.4f);
const Rgba kPathPaint{200, 120, 40, 255};

std::vector<TrackMarker::Pt> pathPoints()
{
    std::vector<TrackMarker::Pt> pts;
    for (int i = 0; i <= 30; ++i) {
        const float s = float(i) / 30.0f;
        pts.push_back({10.0f + 44.0f * s, 32.0f + 16.0f * std::sin(7.0f * s)});
    }
    return pts;
}

// What the stroke may find on the canvas first: nothing, or (`ground`) wet blue paint at
// alpha 200 over relief 0.3 on the left and a strip of dry white paint over relief 0.1 above the
// middle, so that the pick-up from wet paint (and none from dry), the darkening over paint and
// the premultiplied buffers show.
struct PathGround {
    Rgba color;
    int mark = 0;
    float relief = 0.0f;
};

PathGround groundAt(bool ground, int x, int y)
{
    if (ground && x < 24) return {{40, 90, 220, 200}, 255, 0.3f};
    if (ground && x < 40 && y < 32) return {{250, 250, 250, 255}, 1, 0.1f};
    return {};
}

Paint trackPath(SizeT<int> size, eTrackDrawMode mode, bool ground = false)
{
    Paint p(size);
    for (int y = 0; y < 64 && ground; ++y)
        for (int x = 0; x < 64; ++x) {
            const PathGround g = groundAt(ground, x, y);
            setPixel(p.color, x, y, g.color);
            setMark(p.mark, x, y, g.mark);
            setRelief(p.relief, x, y, g.relief);
        }
    Track t(mode, kPathValues, kPathPaint);
    t.stroke(p, pathPoints(), p.canvas(RectT<int>(0, 0, 64, 64)));
    return p;
}

// A model of the track marks written from their rules, on a W x W canvas whose edit bounds are
// the whole canvas: 8-bit straight colour, float relief and the mark byte per pixel. A stroke is
// a press at the first point, moves through the others and a release at the last. The stroke
// points are joined through their midpoints; every mark moves each bristle along its cubic
// curve in steps of 0.8 / L of the curve parameter, carried across marks; each mark reads its
// box (the end points widened by r + 3) into float buffers, colour premultiplied, and writes it
// back as straight 8-bit samples rounded half away from zero. The generator is the brushes' one,
// seeded 1: x = 214013 x + 2531011, yielding (x >> 16) & 32767, one step per draw in the
// order the rules name them; a footprint's pixels go row by row from the top, each row from the
// left, which orders the roller's and the pen's draws. At each step every bristle takes its
// canvas sample before any of them presses.
struct ModelPt {
    float x = 0.0f, y = 0.0f;
    friend ModelPt operator+(ModelPt a, ModelPt b) { return {a.x + b.x, a.y + b.y}; }
    friend ModelPt operator-(ModelPt a, ModelPt b) { return {a.x - b.x, a.y - b.y}; }
    friend ModelPt operator*(float k, ModelPt a) { return {k * a.x, k * a.y}; }
};

class TrackModel {
public:
    TrackModel(eTrackDrawMode mode, int W, const TrackDrawValues& v, Rgba paint)
        : W(W), rgba(size_t(W * W) * 4, 0), relief(size_t(W * W), 0.0f), mark(size_t(W * W), 0), m_mode(mode), m_v(v),
          m_buf(size_t(W * W) * 4, 0.0f), m_bufRelief(size_t(W * W), 0.0f), m_bufMark(size_t(W * W), 0),
          m_snapshot(size_t(W * W), 0)
    {
        m_paint[0] = paint.r, m_paint[1] = paint.g, m_paint[2] = paint.b;
        m_n = v.diameter;
        m_R = v.reserve * 3000.0f + 225.0f;
        m_b.resize(size_t(m_n));
        // The pen's colour mixing is fixed off.
        m_mixing = mode != TrackArtPen && v.mixing != 0.0f;
    }

    void stroke(const std::vector<TrackMarker::Pt>& pts)
    {
        press({pts[0].x, pts[0].y});
        for (size_t i = 1; i < pts.size(); ++i) {
            if (pts[i].x != pts[i - 1].x || pts[i].y != pts[i - 1].y) move({pts[i].x, pts[i].y});
            if (i + 1 == pts.size()) release({pts[i].x, pts[i].y});
        }
    }

    void lay(int x, int y, const PathGround& g)
    {
        const size_t at = size_t(y * W + x);
        rgba[at * 4] = uint8_t(g.color.r), rgba[at * 4 + 1] = uint8_t(g.color.g);
        rgba[at * 4 + 2] = uint8_t(g.color.b), rgba[at * 4 + 3] = uint8_t(g.color.a);
        mark[at] = uint8_t(g.mark);
        relief[at] = g.relief;
    }
    PathGround at(int x, int y) const
    {
        const size_t at = size_t(y * W + x);
        return {{rgba[at * 4], rgba[at * 4 + 1], rgba[at * 4 + 2], rgba[at * 4 + 3]}, mark[at], relief[at]};
    }

    const int W;
    std::vector<uint8_t> rgba;  // R, G, B, A
    std::vector<float> relief;
    std::vector<uint8_t> mark;

private:
    enum { Start = 1, Move = 2, End = 4 };
    struct Bristle {
        float p = 0, travelled = 0, amount = 0, relief = 0, sw = 0, chord = 0;
        float col[3] = {};
        float sampled[4] = {};
        ModelPt S, E, at;
        bool has = false;
    };

    int draw()
    {
        m_x = m_x * 214013u + 2531011u;
        return int((m_x >> 16) & 32767u);
    }
    float uniform() { return 2.0f * float(draw()) / 32767.0f - 1.0f; }
    static float len(ModelPt a) { return std::sqrt(a.x * a.x + a.y * a.y); }
    static ModelPt unitOf(ModelPt a) { return {a.x / len(a), a.y / len(a)}; }
    static ModelPt midOf(ModelPt a, ModelPt b) { return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f}; }
    static ModelPt across(ModelPt d) { return {-d.y, d.x}; }
    // The turn between two directions, angle(d) = atan2(d.x, d.y), folded into 0..pi. The rules
    // leave the precision of the angles open: here they are taken in double and their
    // difference rounded once to float, which gives the marks' steps bit for bit. Taken in
    // float, the steps move by a rounding, which leaves colours and marks as they are and the
    // relief of the oil brush and the roller about 1e-6 off.
    static float turnOf(ModelPt a, ModelPt b)
    {
        const float pi = 3.14159265f;
        float t = float(std::fabs(std::atan2(double(b.x), double(b.y)) - std::atan2(double(a.x), double(a.y))));
        return t > pi ? 2.0f * pi - t : t;
    }
    float r() const { return float(m_v.diameter) / 2.0f; }

    void press(ModelPt q)
    {
        m_P0 = q;
        m_p1Set = m_started = false;
        m_carry = 0.0f;
        const float fill = m_v.fill;
        m_low = m_high = 0.0f;
        if (m_mode == TrackOilBrush) m_deposit = 1.0f, m_high = fill;
        else if (m_mode == TrackRoller && fill > 0.5f) m_deposit = 1.0f, m_high = (fill - 0.5f) * 0.5f;
        else if (m_mode == TrackRoller) m_deposit = 2.0f * fill;
        else if (m_mode == TrackFeltTip) m_deposit = 0.1f + 0.2f * fill;
        else m_deposit = 0.1f + 0.9f * fill;
        const float half = float(m_n - 1) / 2.0f;
        for (int i = 0; i < m_n; ++i) {
            Bristle& b = m_b[size_t(i)];
            b.p = m_n > 1 ? (float(i) - half) / half : 0.0f;
            b.travelled = 0.0f;
            for (int c = 0; c < 3; ++c) b.col[c] = float(m_paint[c]) / 255.0f;
            b.amount = (1.0f - 0.25f * std::fabs(b.p)) * m_R;
            b.relief = m_mode == TrackRoller ? m_high : 0.0f;
            if (m_mode == TrackOilBrush) {
                b.relief = draw() % 4 == 0 ? m_low : m_high;
                b.sw = -(1.0f + 80.0f);
            }
        }
    }

    void move(ModelPt m)
    {
        const float rr = r();
        if (!m_p1Set) {
            if (len(m - m_P0) >= std::min(rr, 7.0f)) m_P1 = m, m_p1Set = true;
            return;
        }
        if (len(m - m_P1) < std::min(rr, 12.0f)) return;
        const ModelPt d1 = unitOf(m_P1 - m_P0), M01 = midOf(m_P0, m_P1);
        if (!m_started) {
            m_started = true;
            if (m_mode == TrackRoller) markDraw(Start, m_P0, d1, M01, d1);
            else markDraw(Start, M01 - rr * d1, d1, M01, d1);
        }
        const ModelPt d2 = unitOf(m - m_P1);
        if (turnOf(d1, d2) < 1.727876f) {
            markDraw(Move, M01, d1, midOf(m_P1, m), d2);
        } else {
            markDraw(Move, M01, d1, m_P1, d1);
            for (Bristle& b : m_b) b.p = -b.p;
            markDraw(Move, m_P1, -1.0f * d1, m_P1, d2);
            markDraw(Move, m_P1, d2, midOf(m_P1, m), d2);
        }
        m_P0 = m_P1;
        m_P1 = m;
    }

    void release(ModelPt e)
    {
        if (!m_started) return;
        const ModelPt d1 = unitOf(m_P1 - m_P0), v = e - m_P1;
        const ModelPt d2 = len(v) >= 2.0f ? ModelPt{v.x / len(v), v.y / len(v)} : d1;
        markDraw(End, midOf(m_P0, m_P1), d1, e, d2);
    }

    void markDraw(int kind, ModelPt A, ModelPt dA, ModelPt C, ModelPt dC)
    {
        const float rr = r();
        const float L = len(C - A) + turnOf(dA, dC) * rr;
        if (L < 1.0f) return;
        if (!load(A, C, rr + 3.0f)) return;
        const bool oil = m_mode == TrackOilBrush;
        for (Bristle& b : m_b) {
            const float p = b.p, k = rr * p;
            b.S = A + k * across(dA);
            b.E = C + k * across(dC);
            if (oil && kind == Start) {
                const float j = std::pow(std::fabs(p), 6.0f) + 0.32f * std::pow(1.0f - std::fabs(p), 0.4f) * uniform();
                b.S = A + rr * (j * dC + (p * std::fabs(p)) * across(dC));
            } else if (oil && kind == End) {
                const float j = -0.25f * p * p + 0.12f * uniform();
                b.E = C + rr * (j * dC + (0.95f * p) * across(dC));
            }
            b.chord = len(b.E - b.S);
            const ModelPt SE = b.E - b.S;
            if (!oil && kind == Move && SE.x * dA.x + SE.y * dA.y < 0.0f) b.chord = -1.0f;
        }
        const float dt = 0.8f / L;
        float t = m_carry / L;
        while (t <= 1.0f) {
            for (Bristle& b : m_b) {
                b.has = false;
                if (b.chord < 0.0f) continue;
                ModelPt T0 = dA;
                if (oil && kind == Start && b.chord >= 0.01f) T0 = (1.0f / b.chord) * (b.E - b.S);
                const float h = 0.33f * b.chord;
                const ModelPt c1 = b.S + h * T0, c2 = b.E - h * dC;
                const float s = 1.0f - t;
                b.at = (s * s * s) * b.S + (3.0f * s * s * t) * c1 + (3.0f * s * t * t) * c2 + (t * t * t) * b.E;
                const int px = int(b.at.x), py = int(b.at.y);
                if (px < m_left || py < m_top || px >= m_right || py >= m_bottom) continue;
                b.has = true;
                for (int c = 0; c < 4; ++c) b.sampled[c] = m_buf[size_t(py * W + px) * 4 + size_t(c)];
            }
            for (int i = 0; i < m_n; ++i)
                if (m_b[size_t(i)].has) point(kind, t, i, dt, L);
            t += dt;
        }
        m_carry = (t - 1.0f) * L;
        save();
    }

    void point(int kind, float t, int i, float dt, float L)
    {
        Bristle& b = m_b[size_t(i)];
        const float x = b.at.x, y = b.at.y;
        const int px = int(x), py = int(y);
        const float p = b.p, ap = std::fabs(p);
        const float step = dt * b.chord;
        b.travelled += step;

        float flow = m_deposit, a = b.amount;
        bool scaled = true;
        if (m_mode == TrackOilBrush || m_mode == TrackRoller) {
            a = std::max(0.0f, b.amount - step);
            const float q = a / 225.0f;
            flow *= a >= 225.0f ? 1.0f : (a >= 0.0001f ? q * q : 0.0f);
            if (m_mode == TrackRoller && kind == Start) flow *= t;
            if (m_mode == TrackRoller && kind == End) flow *= 1.0f - t;
            if (m_mode == TrackOilBrush) scaled = flow < 1.0f;
        } else if (m_mode == TrackFeltTip) {
            flow *= 1.0f - p * p;
        } else {
            const float tilt = m_v.tilt, n = float(m_n);
            if (tilt > 0.0f) flow *= (1.0f - float(i) * tilt / n) * (1.0f - float(i) * tilt / n);
            if (tilt < 0.0f) flow *= (1.0f + float(m_n - 1 - i) * tilt / n) * (1.0f + float(m_n - 1 - i) * tilt / n);
            scaled = !(m_v.fill >= 1.0f && tilt == 0.0f);
        }
        if (scaled && L > b.chord) flow *= b.chord / L;

        if (kind != Start) {
            const bool oilOrRoller = m_mode == TrackOilBrush || m_mode == TrackRoller;
            const bool wet = m_snapshot[size_t(py * W + px)] == 255;
            const bool allowed = oilOrRoller ? m_mixing && wet : m_mode == TrackFeltTip;
            if (allowed) {
                const float ca = b.sampled[3];
                if (ca >= 0.001f) {
                    const float k = m_mode == TrackOilBrush ? 0.95f - 0.05f * ap
                                    : m_mode == TrackRoller ? 0.995f - 0.005f * ap
                                                            : 0.98f - 0.02f * p * p;
                    for (int c = 0; c < 3; ++c) b.col[c] = k * b.col[c] + (1.0f - k) * b.sampled[c] / ca;
                }
                if (m_mode == TrackFeltTip) {
                    const float k2 = 0.995f - 0.005f * p * p;
                    for (int c = 0; c < 3; ++c) b.col[c] = k2 * b.col[c] + (1.0f - k2) * float(m_paint[c]) / 255.0f;
                }
                if (oilOrRoller && ca >= 0.01f)
                    a = std::min(a + (2.6f - 1.1f * ap) * ca * step, std::max(270.0f, a + step));
            }
        }
        b.amount = a;

        if (m_mode == TrackOilBrush && m_v.fill > 0.0f) {
            if (draw() % 275 == 0) b.sw = (m_low + m_high) / 2.0f > b.relief ? b.travelled : -b.travelled;
            const float g = b.travelled - std::fabs(b.sw);
            if (g >= 0.0f && g <= 80.0f && draw() % 4 == 0) {
                const float delta = (4.0f / 80.0f) * (m_high - m_low) * m_v.fill;
                if (b.sw < 0.0f) {
                    b.relief -= delta;
                    if (b.relief <= m_low) b.relief = m_low, b.sw = -b.sw;
                } else if (b.sw > 0.0f) {
                    b.relief += delta;
                    if (b.relief >= m_high) b.relief = m_high, b.sw = -b.sw;
                }
            }
        }
        if (m_mode == TrackRoller && m_v.fill > 0.5f && kind == Start) b.relief = m_high * t;
        if (m_mode == TrackRoller && m_v.fill > 0.5f && kind == End) b.relief = m_high * (1.0f - t);

        for (int yy = std::max(py - 2, m_top); yy <= std::min(py + 2, m_bottom - 1); ++yy)
            for (int xx = std::max(px - 2, m_left); xx <= std::min(px + 2, m_right - 1); ++xx) {
                const float dx = float(xx) + 0.5f - x, dy = float(yy) + 0.5f - y;
                const float s = -(dx * dx + dy * dy) / 2.0f;
                float w = 0.0f;
                if (s > -1.0f) w = 1.0f + 0.9664f * s + 0.3536f * s * s;
                else if (s > -2.4938f) w = 0.6464f + 0.2592f * s;
                if (m_mode == TrackArtPen && m_v.grain > 0.0f) {
                    if (draw() % 200 >= 100) w -= m_v.grain * float(draw() % 255) / 255.0f;
                    if (w <= 0.0f) continue;
                }
                if (m_mode == TrackRoller) {
                    if (draw() % 200 >= 50) w -= 0.5f;
                    if (w <= 0.0f) continue;
                }
                const size_t at = size_t(yy * W + xx);
                if (w > 0.0f) {
                    float change = (b.relief - m_bufRelief[at]) * w;
                    if (m_mode == TrackFeltTip || m_mode == TrackArtPen) change *= flow / 2.0f;
                    m_bufRelief[at] += change;
                }
                const float c = w * flow;
                if (m_mode != TrackFeltTip && c > 0.1f) m_bufMark[at] = m_mixing ? 255 : 1;
                if (!(c > 0.0f)) continue;
                float* P = &m_buf[at * 4];
                const float Pa = P[3];
                for (int ch = 0; ch < 3; ++ch) {
                    const float Q = c * b.col[ch];
                    if (m_mode == TrackFeltTip)  // darken
                        P[ch] = P[ch] * (1.0f - c) + Q * (1.0f - Pa) + std::min(c * P[ch], Pa * Q);
                    else
                        P[ch] = P[ch] * (1.0f - c) + Q;
                }
                P[3] = m_mode == TrackFeltTip ? c + Pa - c * Pa : Pa * (1.0f - c) + c;
            }
    }

    bool load(ModelPt A, ModelPt C, float margin)
    {
        const float cx = A.x == C.x ? C.x + 0.00001f : C.x, cy = A.y == C.y ? C.y + 0.00001f : C.y;
        m_left = int(std::min(A.x, cx) - margin), m_top = int(std::min(A.y, cy) - margin);
        m_right = int(std::max(A.x, cx) + margin) + 1, m_bottom = int(std::max(A.y, cy) + margin) + 1;
        if (m_left < m_right && m_top < m_bottom) {
            m_left = std::max(m_left, 0), m_top = std::max(m_top, 0);
            m_right = std::min(m_right, W), m_bottom = std::min(m_bottom, W);
        }
        if (m_left >= m_right || m_top >= m_bottom) return false;
        for (int y = m_top; y < m_bottom; ++y)
            for (int x = m_left; x < m_right; ++x) {
                const size_t at = size_t(y * W + x);
                const float alpha = float(rgba[at * 4 + 3]) / 255.0f;
                for (int c = 0; c < 3; ++c)
                    m_buf[at * 4 + size_t(c)] = float(rgba[at * 4 + size_t(c)]) / 255.0f * alpha;
                m_buf[at * 4 + 3] = alpha;
                m_bufRelief[at] = relief[at];
                m_bufMark[at] = m_snapshot[at] = mark[at];
            }
        return true;
    }

    void save()
    {
        auto to8 = [](float v) { return uint8_t(std::clamp(std::round(v * 255.0f), 0.0f, 255.0f)); };
        for (int y = m_top; y < m_bottom; ++y)
            for (int x = m_left; x < m_right; ++x) {
                const size_t at = size_t(y * W + x);
                const float* P = &m_buf[at * 4];
                const float Pa = P[3];
                for (int c = 0; c < 3; ++c) {
                    float v = 0.0f;
                    if (Pa > 1.0f) v = std::clamp(P[c], 0.0f, 1.0f);
                    else if (Pa > 0.001f) v = std::clamp(P[c] / Pa, 0.0f, 1.0f);
                    rgba[at * 4 + size_t(c)] = to8(v);
                }
                rgba[at * 4 + 3] = to8(Pa);
                relief[at] = m_bufRelief[at];
                mark[at] = m_bufMark[at];
            }
    }

    eTrackDrawMode m_mode;
    TrackDrawValues m_v;
    int m_paint[3] = {};
    bool m_mixing = false;
    int m_n = 0;
    float m_R = 0.0f;
    uint32_t m_x = 1;
    std::vector<Bristle> m_b;
    ModelPt m_P0, m_P1;
    bool m_p1Set = false, m_started = false;
    float m_carry = 0.0f, m_deposit = 1.0f, m_low = 0.0f, m_high = 0.0f;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    std::vector<float> m_buf, m_bufRelief;
    std::vector<uint8_t> m_bufMark, m_snapshot;
};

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
    // Each mode's path of seed 1, on bare canvas and over paint, pixel for pixel on every
    // tiling against the model written from the rules of the marks.
    for (const eTrackDrawMode mode : {TrackOilBrush, TrackRoller, TrackFeltTip, TrackArtPen}) {
        for (const bool ground : {false, true}) {
            TrackModel m(mode, 64, kPathValues, kPathPaint);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) m.lay(x, y, groundAt(ground, x, y));
            m.stroke(pathPoints());
            for (const SizeT<int> size : {SizeT<int>{64, 64}, SizeT<int>{65, 65}, SizeT<int>{200, 130}}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << (ground ? " over paint, " : ", ") << size.width
                                                << " x " << size.height);
                const Paint c = trackPath(size, mode, ground);
                int stroked = 0, colourOff = 0, markOff = 0, reliefOff = 0;
                for (int y = 0; y < size.height; ++y)
                    for (int x = 0; x < size.width; ++x) {
                        const bool inside = x < 64 && y < 64;
                        const PathGround want = inside ? m.at(x, y) : PathGround{};
                        const PathGround before = groundAt(ground && inside, x, y);
                        stroked += !(want.color == before.color) || want.mark != before.mark;
                        const Rgba got = pixelAt(c.color, x, y);
                        if (!(got == want.color) && colourOff++ < 5)
                            ADD_FAILURE() << x << "," << y << ": " << got.r << " " << got.g << " " << got.b << " "
                                          << got.a << " against " << want.color.r << " " << want.color.g << " "
                                          << want.color.b << " " << want.color.a;
                        if (markAt(c.mark, x, y) != want.mark && markOff++ < 5)
                            ADD_FAILURE() << x << "," << y << ": mark " << markAt(c.mark, x, y) << " against "
                                          << want.mark;
                        if (reliefAt(c.relief, x, y) != want.relief && reliefOff++ < 5)
                            ADD_FAILURE() << x << "," << y << ": relief " << reliefAt(c.relief, x, y) << " against "
                                          << want.relief;
                    }
                EXPECT_EQ(colourOff, 0);
                EXPECT_EQ(markOff, 0);
                EXPECT_EQ(reliefOff, 0);
                EXPECT_GT(stroked, 300);
            }
        }
    }
}

}  // namespace
}  // namespace Nemro::ArtisticTest

namespace Nemro::ArtisticTest {

// One long diagonal mark works on its own footprint: its buffers hold the tiles its bristles
// reach, not the whole box of its end points, and the changed region is those tiles; the paint
// is the same as with the whole box buffered (the reference), for every track tool, on a
// painted canvas and a clear one.
TEST(TrackBuffers, ALongDiagonalMarkWorksOnItsOwnFootprint)
{
    const int side = 1600, D = 20;
    const std::vector<TrackMarker::Pt> pts = {{30, 30}, {50, 50}, {1550, 1530}, {1565, 1550}};
    for (eTrackDrawMode mode : {TrackOilBrush, TrackRoller, TrackFeltTip, TrackArtPen}) {
        SCOPED_TRACE(int(mode));
        Paint footprint({side, side}), whole({side, side});
        // A band of existing wet paint the mark crosses, so that pick-up and mixing take part.
        for (Paint* p : {&footprint, &whole}) {
            const uint8_t px[4] = {200, 40, 10, 255}, wet = 255;
            p->color.channelReadWrite(Red)->fillRect(RectT<int>(700, 0, 780, side), &px[0]);
            p->color.channelReadWrite(Green)->fillRect(RectT<int>(700, 0, 780, side), &px[1]);
            p->color.channelReadWrite(Blue)->fillRect(RectT<int>(700, 0, 780, side), &px[2]);
            p->color.channelReadWrite(Alpha)->fillRect(RectT<int>(700, 0, 780, side), &px[3]);
            p->mark.fillRect(RectT<int>(700, 0, 780, side), &wet);
        }
        Track a(mode, trackValues(D, 0.7f, 0.9f, 1.0f, 0.2f, 0.3f));
        Track b(mode, trackValues(D, 0.7f, 0.9f, 1.0f, 0.2f, 0.3f));
        b.marker.setWholeBoxTiles(size_t(1) << 40);
        a.stroke(footprint, pts);
        b.stroke(whole, pts);
        ASSERT_GT(a.marker.marksDrawn(), 0u);
        EXPECT_EQ(a.marker.pointsDrawn(), b.marker.pointsDrawn());
        EXPECT_TRUE(sameShifted(footprint, whole, 0, 0)) << "the paint of the footprint equals the whole box's";
        // The whole box of the long mark holds about 770 x 760 pixels; the footprint a band of
        // tiles along the diagonal, a few tiles wide.
        const size_t band = size_t(side / 64) * 2 * 4096;
        EXPECT_GT(b.marker.peakBufferPixels(), size_t(700) * 700);
        EXPECT_LE(a.marker.peakBufferPixels(), band);
        EXPECT_LE(footprint.changed.area(), int64_t(band) * 3);
        EXPECT_GT(whole.changed.area(), int64_t(2) * 700 * 700);
    }
}

}  // namespace Nemro::ArtisticTest
