// Spot placement along segments and the per-stroke parameter snapshots.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/brushes/StrokeParameters.h"

namespace Nemro::BrushTest {
namespace {

using namespace Nemro::Document::Tool;

// Checks how a stroke's segments are turned into evenly spaced spots, and that parameters stored
// for one stroke are untouched by the next. The step comes from diameter, spacing and aspect, and
// the distance left after the last spot stays in the remainder of the SpotPlacement. Segments of
// one stroke therefore have to go through the same object in order, each starting where the last
// ended. The helpers build nodes and parameters and collect the spots that the placement hands to
// its callback.
NodeInfo at(float x, float y, int kind = NodeInfo::Move)
{
    NodeInfo n;
    n.x = x, n.y = y, n.kind = kind, n.stroke = 1;
    n.tablet.pressure = 1.0f;
    return n;
}

DrawParameters params(int diameter, float spacing, float aspect)
{
    DrawParameters p;
    p.diameter = diameter, p.spacing = spacing, p.aspect = aspect;
    return p;
}

// The first callback is asked whether to go on and here never stops the placement. The remainder
// lives in s, so a caller continues a stroke by passing the same object again.
std::vector<NodeInfo> place(SpotPlacement& s, const NodeInfo& a, const NodeInfo& b, const DrawParameters& p)
{
    std::vector<NodeInfo> out;
    s.place(a, b, p, [] { return true; }, [&](const NodeInfo& n) { out.push_back(n); });
    return out;
}

TEST(SpotPlacement, StepOfTenAlongAStraightSegment)
{
    SpotPlacement s;
    // 50 * 0.2 * 1.0 gives the step of 10.
    const auto p = params(50, 0.2f, 1.0f);
    auto spots = place(s, at(0, 0), at(35, 0), p);
    // The start point itself gets no spot; the first one lies a full step in.
    ASSERT_EQ(spots.size(), 3u);
    EXPECT_FLOAT_EQ(spots[0].x, 10);
    EXPECT_FLOAT_EQ(spots[1].x, 20);
    EXPECT_FLOAT_EQ(spots[2].x, 30);
    EXPECT_FLOAT_EQ(s.remainder, 5);
    // The 5 carried over shortens the way to the next spot, so the first one after the corner is 5
    // along the new segment and the second 15.
    spots = place(s, at(35, 0), at(35, 20), p);
    ASSERT_EQ(spots.size(), 2u);
    EXPECT_FLOAT_EQ(spots[0].x, 35);
    EXPECT_FLOAT_EQ(spots[0].y, 5);
    EXPECT_FLOAT_EQ(spots[1].y, 15);
}

TEST(SpotPlacement, TinyProductFallsBackToHalfAPixelAlongTheDominantAxis)
{
    // The product is 0.0005, too small to step by, so the floor applies. At 45 degrees half a
    // pixel along one axis is 0.5 / 0.7071 = 0.7071 along the line.
    const auto p = params(1, 0.05f, 0.01f);
    EXPECT_FLOAT_EQ(p.spotStep(0.0f), 0.5f);
    EXPECT_NEAR(p.spotStep(float(M_PI / 4)), 0.7071f, 1e-4);
    // An empty set reads as zeros, and the same floor keeps the step above zero, without which the
    // placement could not advance.
    const auto none = DrawParameters::fromSet(ParameterSet());
    EXPECT_EQ(none.diameter, 0);
    EXPECT_EQ(none.spacing, 0.0f);
    EXPECT_FLOAT_EQ(none.spotStep(0.0f), 0.5f);
}

TEST(SpotPlacement, ShortSegmentOnlyLengthensTheRemainder)
{
    SpotPlacement s;
    const auto p = params(50, 0.2f, 1.0f);
    EXPECT_TRUE(place(s, at(0, 0), at(4, 0), p).empty());
    EXPECT_TRUE(place(s, at(4, 0), at(7, 0), p).empty());
    // 4 and 3 add up without reaching 10, so the next spot lies 3 into the segment that starts at
    // 7.
    EXPECT_FLOAT_EQ(s.remainder, 7);
    const auto spots = place(s, at(7, 0), at(12, 0), p);
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_FLOAT_EQ(spots[0].x, 10);
}

TEST(SpotPlacement, SplittingASegmentGivesTheSameSpots)
{
    const auto p = params(13, 0.37f, 0.9f);
    // Horizontal, vertical, diagonal and sloping lines, each cut into the given number of equal
    // parts.
    struct Case {
        float x0, y0, x1, y1;
        int parts;
    } cases[] = {{0, 0, 200, 0, 7}, {3.25f, 1.5f, 3.25f, 180.75f, 5}, {0, 0, 128, 128, 8}, {10, 90, 170, 10, 16}};
    for (const Case& c : cases) {
        SpotPlacement whole, pieces;
        const auto one = place(whole, at(c.x0, c.y0), at(c.x1, c.y1), p);
        std::vector<NodeInfo> many;
        NodeInfo prev = at(c.x0, c.y0);
        for (int k = 1; k <= c.parts; ++k) {
            // Each cut is computed from the end points, so rounding errors do not build up from
            // part to part.
            const float t = float(k) / float(c.parts);
            const NodeInfo next = at(c.x0 + (c.x1 - c.x0) * t, c.y0 + (c.y1 - c.y0) * t);
            for (const NodeInfo& n : place(pieces, prev, next, p)) many.push_back(n);
            prev = next;
        }
        ASSERT_EQ(one.size(), many.size());
        for (size_t i = 0; i < one.size(); ++i) {
            EXPECT_NEAR(one[i].x, many[i].x, 1e-3) << i;
            EXPECT_NEAR(one[i].y, many[i].y, 1e-3) << i;
        }
        // Equal remainders mean that a following segment would continue alike in both runs.
        EXPECT_NEAR(whole.remainder, pieces.remainder, 1e-3);
    }
}

TEST(SpotPlacement, SpotsCarryTheLaterNodesFields)
{
    SpotPlacement s;
    NodeInfo a = at(0, 0), b = at(30, 0);
    b.time = 99;
    b.tablet.pressure = 0.25f;
    b.tablet.xTilt = 12;
    const auto spots = place(s, a, b, params(50, 0.2f, 1.0f));
    ASSERT_EQ(spots.size(), 3u);
    // Pressure, time and tilt are taken from the end node as they are, not interpolated: the
    // start's pressure of 1.0 appears in none of the spots.
    for (const NodeInfo& n : spots) {
        EXPECT_EQ(n.time, 99u);
        EXPECT_EQ(n.tablet.pressure, 0.25f);
        EXPECT_EQ(n.tablet.xTilt, 12);
    }
}

TEST(SpotPlacement, CancelStopsAtTheNextSpotWithRemainderZero)
{
    SpotPlacement s;
    int drawn = 0;
    // The question is asked again before a further spot is drawn, so the fourth spot is the last.
    // The remainder is then cleared, and the unused length does not leak into a later segment.
    s.place(at(0, 0), at(1000, 0), params(50, 0.2f, 1.0f), [&] { return drawn < 4; },
            [&](const NodeInfo&) { ++drawn; });
    EXPECT_EQ(drawn, 4);
    EXPECT_EQ(s.remainder, 0.0f);
}

TEST(StrokeParameterSets, EachStrokeKeepsItsOwnSnapshot)
{
    StrokeParameterSets sets;
    BrushParameters p;
    p.diameter = 30;
    sets.store(1, baseParameterSet(p));
    // Changing p after the first store must not reach stroke 1, whose set was built from the
    // earlier values.
    p.diameter = 90;
    sets.store(2, baseParameterSet(p));
    EXPECT_EQ(DrawParameters::fromSet(sets.load(1)).diameter, 30);
    EXPECT_EQ(DrawParameters::fromSet(sets.load(2)).diameter, 90);
    sets.erase(1);
    EXPECT_FALSE(sets.contains(1));
    // A stroke without a set gets an empty one, which reads as zeros.
    EXPECT_EQ(DrawParameters::fromSet(sets.load(5)).diameter, 0);
    // Loading is not a pure read: it leaves an entry behind for the stroke it was asked about.
    EXPECT_TRUE(sets.contains(5));
}

}  // namespace
}  // namespace Nemro::BrushTest
