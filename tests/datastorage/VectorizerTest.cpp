/*
 * Checks how masks are traced into border segments, chained into polylines and simplified. The
 * first tests compare small hand-made masks with exact expected lists. The later ones draw random
 * masks and check the results against properties computed straight from a plain copy of the
 * samples. Data flows one way: a channel goes through Make to give segments, PolylineSegments
 * turns these into one flat point list with headers, and Simplify shortens that list. Segment
 * coordinates are pixel corners, while polyline points are shifted onto inside pixels, so the
 * checkers have to undo that shift before comparing the two.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "datastorage/filters/Vectorizer.h"
#include "support/MessageCatcher.h"
#include "support/Printers.h"
#include "support/Random.h"

namespace Nemro::DataStorage {
// The three operators sit in the namespace that encloses Vectorizer so that argument-dependent
// lookup finds them from inside gtest and the standard library. Comparing vectors needs this
// equality.
bool operator==(const Vectorizer::sSegment& a, const Vectorizer::sSegment& b)
{
    return std::tie(a.startX, a.startY, a.endX, a.endY, a.kind) == std::tie(b.startX, b.startY, b.endX, b.endY, b.kind);
}
// std::sort needs this ordering where a clipped trace is compared with a direct one regardless of
// order.
bool operator<(const Vectorizer::sSegment& a, const Vectorizer::sSegment& b)
{
    return std::tie(a.startX, a.startY, a.endX, a.endY, a.kind) < std::tie(b.startX, b.startY, b.endX, b.endY, b.kind);
}
// Failure messages that stream a segment use this, and gtest picks it up when it prints vectors of
// segments.
std::ostream& operator<<(std::ostream& os, const Vectorizer::sSegment& s)
{
    return os << "(" << s.startX << ", " << s.startY << ")-(" << s.endX << ", " << s.endY << ") kind " << s.kind;
}
}  // namespace Nemro::DataStorage

namespace VectorizerTestLocal {

using namespace Nemro;
using namespace Nemro::DataStorage;
using Nemro::TestSupport::Random;
using Seg = Vectorizer::sSegment;
using Pt = Vectorizer::sPolyPoint;

namespace {

// Polyline points without their kinds; a header shows as (-777, next).
std::vector<std::pair<int, int>> positions(const std::vector<Pt>& pts)
{
    std::vector<std::pair<int, int>> out;
    for (const Pt& p : pts) out.emplace_back(p.x, p.y);
    return out;
}

// Rectangles exclude their right and bottom edges, so IRect(2, 3, 5, 6) fills columns 2 to 4 and
// rows 3 to 5. Type -1 holds one byte per sample, which is why a single uint8_t serves as the fill
// value.
DataChannel maskWith(const ISize& size, const std::vector<IRect>& inside, uint8_t value = 255)
{
    DataChannel c(size, -1);
    for (const IRect& r : inside) c.fillRect(r, &value);
    return c;
}

std::vector<Seg> trace(const DataChannel& c, const IRect& rect, uint8_t threshold = 127)
{
    // The stale entry matters for the tests that expect an empty trace: they would fail if Make
    // left old contents in place.
    std::vector<Seg> segs = {{1, 2, 3, 4, 5}};  // cleared by Make
    Vectorizer::Make(c, rect, threshold, segs);
    return segs;
}

constexpr int H = Vectorizer::HeaderX;

TEST(Vectorizer, SquareGivesItsFourBordersAndOnePolyline)
{
    const DataChannel c = maskWith(ISize(10, 10), {IRect(2, 3, 5, 6)});
    const auto segs = trace(c, c.bounds());
    // Kinds tell on which side the inside lies: 0 has it to the right, 1 to the left, 2 below and
    // 3 above. Ends are corners, so the right border of columns 2 to 4 stands at x = 5. The
    // comparison is ordered, so the emission order is checked too.
    const std::vector<Seg> want = {{2, 3, 5, 3, 2}, {2, 3, 2, 6, 0}, {5, 3, 5, 6, 1}, {2, 6, 5, 6, 3}};
    EXPECT_EQ(segs, want);
    std::vector<Pt> pts;
    EXPECT_EQ(Vectorizer::PolylineSegments(segs, pts), 1);
    // The header's y is the index just past its polyline: one header and five points give 6. A
    // step of kind 1 moves its two points one left and a step of kind 3 moves them one up, so
    // corner (5, 6), which touches both, becomes pixel (4, 5).
    const std::vector<std::pair<int, int>> polyline = {{H, 6}, {2, 3}, {4, 3}, {4, 5}, {2, 5}, {2, 3}};
    EXPECT_EQ(positions(pts), polyline);
    EXPECT_EQ(pts[0].kind, Vectorizer::HeaderKind);
}

TEST(Vectorizer, SinglePixel)
{
    const DataChannel c = maskWith(ISize(20, 5), {IRect(7, 1, 8, 2)});
    std::vector<Pt> pts;
    EXPECT_EQ(Vectorizer::PolylineSegments(trace(c, c.bounds()), pts), 1);
    // Corners (7, 1), (8, 1), (8, 2) and (7, 2) all shift onto the same pixel, yet the four steps
    // keep their own points and the start is repeated to close the loop.
    const std::vector<std::pair<int, int>> want = {{H, 6}, {7, 1}, {7, 1}, {7, 1}, {7, 1}, {7, 1}};
    EXPECT_EQ(positions(pts), want);
    // Simplified, a border within one pixel of its start collapses to start and end.
    std::vector<Pt> simple;
    EXPECT_EQ(Vectorizer::Simplify(simple, pts, 0), 1);
    const std::vector<std::pair<int, int>> collapsed = {{H, 3}, {7, 1}, {7, 1}};
    EXPECT_EQ(positions(simple), collapsed);
}

TEST(Vectorizer, HoleGivesTwoPolylines)
{
    DataChannel c = maskWith(ISize(10, 10), {IRect(0, 0, 10, 10)});
    const uint8_t zero = 0;
    c.fillRect(IRect(4, 4, 5, 5), &zero);
    const auto segs = trace(c, c.bounds());
    // The outer left and right borders start at row 0 but come after the hole's segments, because
    // they run on to row 10. The hole's kinds are mirrored: its top edge has the inside above it
    // and is therefore of kind 3.
    const std::vector<Seg> want = {{0, 0, 10, 0, 2}, {4, 4, 5, 4, 3}, {4, 4, 4, 5, 1}, {5, 4, 5, 5, 0},
                                   {4, 5, 5, 5, 2},  {0, 0, 0, 10, 0}, {10, 0, 10, 10, 1}, {0, 10, 10, 10, 3}};
    EXPECT_EQ(segs, want);
    std::vector<Pt> pts;
    EXPECT_EQ(Vectorizer::PolylineSegments(segs, pts), 2);
    // Header values are positions in the whole list, so the second is 12 and not 6. Around a hole
    // the two ends of a closed loop can differ: both stand for corner (4, 4), but the first step,
    // of kind 3, moves it up to (4, 3) and the last, of kind 1, moves it left to (3, 4).
    const std::vector<std::pair<int, int>> polylines = {{H, 6}, {0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 0},
                                                        {H, 12}, {4, 3}, {5, 3}, {5, 5}, {3, 5}, {3, 4}};
    EXPECT_EQ(positions(pts), polylines);
}

// The two pixels share only corner (3, 3), where four segments meet. The walk has to stay with the
// segments of one pixel there; joining across would give a single polyline of eight steps.
TEST(Vectorizer, DiagonalNeighboursAreSeparatePolylines)
{
    const DataChannel c = maskWith(ISize(8, 8), {IRect(2, 2, 3, 3), IRect(3, 3, 4, 4)});
    std::vector<Pt> pts;
    EXPECT_EQ(Vectorizer::PolylineSegments(trace(c, c.bounds()), pts), 2);
    const std::vector<std::pair<int, int>> want = {{H, 6}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2},
                                                   {H, 12}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}};
    EXPECT_EQ(positions(pts), want);
}

TEST(Vectorizer, ThresholdIsExclusive)
{
    DataChannel c(ISize(4, 1), -1);
    const uint8_t row[4] = {127, 128, 126, 255};
    setData(c, c.bounds(), row, 4);
    // With a threshold of 127 the sample 127 is outside and 128 is inside. The single row both
    // opens and closes the borders, so the expected list finishes the four segments of column 1
    // before those of column 3.
    const std::vector<Seg> segs = trace(c, c.bounds(), 127);
    // Inside: columns 1 and 3.
    std::vector<Seg> want = {{1, 0, 2, 0, 2}, {1, 0, 1, 1, 0}, {2, 0, 2, 1, 1}, {1, 1, 2, 1, 3},
                             {3, 0, 4, 0, 2}, {3, 0, 3, 1, 0}, {4, 0, 4, 1, 1}, {3, 1, 4, 1, 3}};
    EXPECT_EQ(segs, want);
}

TEST(Vectorizer, WholeChannelAndInnerRectangle)
{
    const DataChannel c = maskWith(ISize(100, 70), {IRect(0, 0, 100, 70)});
    // Pixels beyond the channel count as outside, so a full mask still has borders along the
    // channel's own edges.
    const std::vector<Seg> full = {{0, 0, 100, 0, 2}, {0, 0, 0, 70, 0}, {100, 0, 100, 70, 1}, {0, 70, 100, 70, 3}};
    EXPECT_EQ(trace(c, c.bounds()), full);
    // The edges of the traced rectangle are not borders in themselves: the pixels just past them
    // are inside too, so nothing changes there.
    EXPECT_TRUE(trace(c, IRect(1, 1, 99, 69)).empty());
    // An empty or outside rectangle gives nothing; a rectangle past the edges is clipped.
    EXPECT_TRUE(trace(c, IRect()).empty());
    EXPECT_TRUE(trace(c, IRect(100, 0, 120, 10)).empty());
    EXPECT_EQ(trace(c, IRect(-5, -5, 200, 200)), full);
    // The leftover point shows that the output is emptied even when there are no segments to
    // chain.
    std::vector<Pt> pts = {{1, 1, 1}};
    EXPECT_EQ(Vectorizer::PolylineSegments({}, pts), 0);
    EXPECT_TRUE(pts.empty());
}

TEST(Vectorizer, RegionCrossingTheRectangleEdgeGivesAnOpenPolyline)
{
    const DataChannel c = maskWith(ISize(30, 20), {IRect(2, 5, 12, 9)});
    const auto segs = trace(c, IRect(6, 0, 30, 20));
    // Column 5, just left of the rectangle, is inside like column 6, so there is no border at x =
    // 6 and the two horizontal segments are cut there.
    const std::vector<Seg> want = {{6, 5, 12, 5, 2}, {12, 5, 12, 9, 1}, {6, 9, 12, 9, 3}};
    EXPECT_EQ(segs, want);
    std::vector<Pt> pts;
    EXPECT_EQ(Vectorizer::PolylineSegments(segs, pts), 1);
    // Three segments give four points with no repeated start, hence a header of 5. A polyline is
    // thus closed only if the walk returns to its first corner.
    const std::vector<std::pair<int, int>> open = {{H, 5}, {6, 5}, {11, 5}, {11, 8}, {6, 8}};
    EXPECT_EQ(positions(pts), open);
}

TEST(Vectorizer, MasksThatAreNotEightBitGiveNothing)
{
    DataChannel c(ISize(10, 10), -2);
    const uint16_t v = 65535;
    c.fillRect(IRect(2, 2, 5, 5), &v);
    // The catcher has to exist before the trace runs, since the refusal is expected to report
    // exactly one critical message.
    Nemro::TestSupport::MessageCatcher catcher;
    EXPECT_TRUE(trace(c, c.bounds()).empty());
    EXPECT_EQ(catcher.criticals().size(), 1);
}

TEST(Vectorizer, SimplifyKeepsEndsAndCollapsesStraightBorders)
{
    // Two points stay two points.
    const std::vector<Pt> two = {{H, 3, Vectorizer::HeaderKind}, {1, 1, 2}, {5, 1, 0}};
    std::vector<Pt> out;
    EXPECT_EQ(Vectorizer::Simplify(out, two, 1), 1);
    EXPECT_EQ(positions(out), positions(two));

    // A straight border keeps only its two ends; a one-point polyline is dropped but counted.
    std::vector<Pt> line = {{H, 7, Vectorizer::HeaderKind}};
    // The six points take indices 1 to 6, so the first header says 7. The lone point at index 8
    // makes the next header 9, and the last polyline ends the list at 12.
    for (int x = 0; x < 6; ++x) line.push_back({x, 4, 2});
    line.push_back({H, 9, Vectorizer::HeaderKind});
    line.push_back({3, 3, 0});
    line.push_back({H, 12, Vectorizer::HeaderKind});
    line.push_back({0, 0, 1});
    line.push_back({0, 9, 1});
    out.clear();
    EXPECT_EQ(Vectorizer::Simplify(out, line, 0), 3);
    // Headers are renumbered for the shortened list, 3 and then 6, while the returned count stays
    // 3 although two polylines are written. A caller can't take that count as the number of
    // headers in the output.
    const std::vector<std::pair<int, int>> want = {{H, 3}, {0, 4}, {5, 4}, {H, 6}, {0, 0}, {0, 9}};
    EXPECT_EQ(positions(out), want);

    // Malformed headers end the walk instead of reading past the list.
    const std::vector<Pt> broken = {{H, 50, Vectorizer::HeaderKind}, {1, 1, 0}};
    out.clear();
    EXPECT_EQ(Vectorizer::Simplify(out, broken, 0), 0);
    // A nonzero count passed in comes back as it is, whereas 0 lets the walk count for itself and
    // here gives 0.
    EXPECT_EQ(Vectorizer::Simplify(out, broken, 4), 4);
    EXPECT_TRUE(out.empty());
}

// ---------------------------------------------------------------------------------------------
// Properties over random masks

struct Mask {
    ISize size;
    std::vector<uint8_t> v;
    // Positions off the mask are outside, which lets the checkers ask about neighbours across the
    // channel's edges. The range tests come first so that the sample index is never formed from a
    // bad position.
    bool inside(int x, int y, int threshold) const
    {
        return x >= 0 && y >= 0 && x < size.width && y < size.height && v[size_t(y) * size.width + x] > threshold;
    }
};

Mask randomMask(Random& rng, DataChannel& c)
{
    const IRect all = c.bounds();
    const uint8_t hi = 200, lo = 0;
    // A high base now and then makes masks that are mostly inside, where holes and channel-edge
    // borders dominate.
    c.fillRect(all, rng.chance(0.3) ? &hi : &lo);
    for (int k = rng.uniform(0, 6); k > 0; --k) {
        const uint8_t v = uint8_t(rng.uniform(0, 255));
        c.fillRect(rng.rect(all, 5), &v);
    }
    // Filling whole tiles gives areas of one value that line up with the tile grid. The test on
    // the tile count keeps the upper limit of the draw from becoming -1.
    for (int k = rng.uniform(0, 3); k > 0 && c.tileCount() > 0; --k)
        c.tileFill(rng.uniform(0, c.tileCount() - 1), rng.chance(0.5) ? &hi : &lo);
    // Speckle.
    const int speckles = rng.uniform(0, all.width() * all.height() / 4);
    for (int k = 0; k < speckles; ++k) {
        const IPoint p = rng.point(all);
        // Values from 120 to 135 fall on both sides of the usual threshold of 127, so the speckles
        // break up borders. A 1 x 1 channel gets none, as 1 / 4 is 0.
        const uint8_t v = uint8_t(rng.uniform(120, 135));
        setData(c, IRect(p.x, p.y, p.x + 1, p.y + 1), &v, 1);
    }
    Mask m{c.size(), std::vector<uint8_t>(size_t(all.width()) * all.height())};
    // The copy is taken after the last write, so the mask holds exactly the samples that will be
    // traced.
    getData(c, all, m.v.data(), unsigned(all.width()));
    return m;
}

// Every segment lies on a border of its kind, and every unit border edge of the mask (the
// channel's edges included) is covered by exactly one segment: the outline encloses exactly
// the inside pixels.
void checkOutline(const Mask& m, int threshold, const std::vector<Seg>& segs)
{
    const int W = m.size.width, Hh = m.size.height;
    // Vertical edges need one more column than there are pixels, and horizontal edges one more
    // row: a 10 x 10 mask has 11 x 10 of the first and 10 x 11 of the second.
    std::vector<int> vcover(size_t(W + 1) * Hh, 0), hcover(size_t(W) * (Hh + 1), 0);
    for (const Seg& s : segs) {
        if (s.startX == s.endX) {
            ASSERT_LT(s.startY, s.endY) << s;
            ASSERT_LE(s.kind, 1u) << s;
            for (int y = s.startY; y < s.endY; ++y) {
                const bool right = m.inside(s.startX, y, threshold), left = m.inside(s.startX - 1, y, threshold);
                // This also guards the index below: one of the two neighbours must be inside, so
                // the row and the column are within the cover array.
                ASSERT_TRUE(s.kind == 0 ? (right && !left) : (left && !right)) << s << " row " << y;
                ++vcover[size_t(y) * (W + 1) + s.startX];
            }
        } else {
            ASSERT_EQ(s.startY, s.endY) << s;
            ASSERT_LT(s.startX, s.endX) << s;
            for (int x = s.startX; x < s.endX; ++x) {
                const bool below = m.inside(x, s.startY, threshold), above = m.inside(x, s.startY - 1, threshold);
                // Kind 3 is spelled out because this branch has no separate test on the range of
                // kinds.
                ASSERT_TRUE(s.kind == 2 ? (below && !above) : (s.kind == 3 && above && !below)) << s << " col " << x;
                ++hcover[size_t(s.startY) * W + x];
            }
        }
    }
    // A missing piece leaves 0 and a doubled one gives 2, so comparing with 1 or 0 catches gaps,
    // overlaps and stray segments together.
    for (int y = 0; y < Hh; ++y)
        for (int x = 0; x <= W; ++x)
            ASSERT_EQ(vcover[size_t(y) * (W + 1) + x], m.inside(x, y, threshold) != m.inside(x - 1, y, threshold) ? 1 : 0)
                << "vertical edge at (" << x << ", " << y << ")";
    for (int y = 0; y <= Hh; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(hcover[size_t(y) * W + x], m.inside(x, y, threshold) != m.inside(x, y - 1, threshold) ? 1 : 0)
                << "horizontal edge at (" << x << ", " << y << ")";
    // Parity: a pixel is inside exactly when an odd number of vertical borders lie left of it.
    for (int y = 0; y < Hh; ++y) {
        // For inside columns 1 and 3 of four, the borders stand at 1, 2, 3 and 4, and the running
        // count 0, 1, 2, 3 is odd at exactly those two pixels.
        int crossings = 0;
        for (int x = 0; x < W; ++x) {
            crossings += vcover[size_t(y) * (W + 1) + x];
            ASSERT_EQ(crossings % 2 == 1, m.inside(x, y, threshold)) << "pixel (" << x << ", " << y << ")";
        }
    }
}

// The header chain is sound and the polylines walk every segment exactly once: undoing the
// shift of the points onto pixels gives corners, and each step between consecutive corners is
// a segment of the trace with the kind recorded on the step's first point.
void checkPolylines(const std::vector<Seg>& segs, const std::vector<Pt>& pts, int count)
{
    // Counts rather than a set, so that a segment walked twice or listed twice shows up.
    std::map<std::tuple<int, int, int, int, uint32_t>, int> unused;
    for (const Seg& s : segs) ++unused[{s.startX, s.startY, s.endX, s.endY, s.kind}];
    int headers = 0;
    size_t g = 0;
    while (g < pts.size()) {
        ASSERT_EQ(pts[g].x, Vectorizer::HeaderX);
        ASSERT_EQ(pts[g].kind, Vectorizer::HeaderKind);
        const size_t next = size_t(pts[g].y);
        // A header and two points take three entries. The bound also makes the walk move forward,
        // and the next one keeps the slice within the list.
        ASSERT_GE(next, g + 3);  // at least one segment
        ASSERT_LE(next, pts.size());
        std::vector<Pt> corners(pts.begin() + long(g + 1), pts.begin() + long(next));
        // The shifts are undone for the whole polyline before any step is looked up, because an
        // inner corner may be moved by both the step before it and the step after it. Point (4, 5)
        // of the square gets x + 1 from one and y + 1 from the other, giving (5, 6).
        for (size_t k = 0; k + 1 < corners.size(); ++k) {
            const uint32_t kind = pts[g + 1 + k].kind;
            if (!(kind & 1u)) continue;
            if (kind & 2u) { ++corners[k].y; ++corners[k + 1].y; }
            else { ++corners[k].x; ++corners[k + 1].x; }
        }
        for (size_t k = 0; k + 1 < corners.size(); ++k) {
            Pt a = corners[k], b = corners[k + 1];
            // The trace stores its segments from top to bottom or left to right, but a loop walks
            // some of them backwards: the step (5, 6) to (2, 6) is looked up as (2, 6)-(5, 6). The
            // kind is read from corners[k], since a may be the other end after the swap.
            if (std::tie(a.y, a.x) > std::tie(b.y, b.x)) std::swap(a, b);
            auto it = unused.find({a.x, a.y, b.x, b.y, corners[k].kind});
            ASSERT_TRUE(it != unused.end() && it->second > 0)
                << "step (" << a.x << ", " << a.y << ")-(" << b.x << ", " << b.y << ") kind " << corners[k].kind;
            --it->second;
        }
        ++headers;
        g = next;
    }
    EXPECT_EQ(headers, count);
    for (const auto& [seg, n] : unused) ASSERT_EQ(n, 0) << "segment left out";
}

// The simplified list is well formed, keeps the polylines' first and last points and takes its
// points from the polyline in order.
void checkSimplified(const std::vector<Pt>& in, int count, const std::vector<Pt>& out)
{
    size_t g = 0, o = 0;
    for (int c = 0; c < count; ++c) {
        const size_t next = size_t(in[g].y);
        // Polylines of a single point have no counterpart in the output, so only the input
        // position moves on for them.
        if (next - g > 2) {
            ASSERT_LT(o, out.size());
            const size_t onext = size_t(out[o].y);
            ASSERT_GE(onext, o + 3);
            EXPECT_EQ(positions({out[o + 1]}), positions({in[g + 1]}));
            EXPECT_EQ(positions({out[onext - 1]}), positions({in[next - 1]}));
            size_t k = g + 1;
            for (size_t j = o + 1; j < onext; ++j) {
                while (k < next && (in[k].x != out[j].x || in[k].y != out[j].y)) ++k;
                ASSERT_LT(k, next) << "simplified point not in order";
                // Moving past the match stops one input point from serving two output points. A
                // collapsed pixel still passes, since its polyline repeats the point.
                ++k;
            }
            o = onext;
        }
        g = next;
    }
    EXPECT_EQ(o, out.size());
}

// The emission rules of a trace over `r`, applied to a segment of the whole-channel trace.
bool clipTo(const IRect& r, Seg& s)
{
    if (s.startX == s.endX) {
        // Borders lying exactly on the left or right edge of the rectangle are kept; the direct
        // trace sees them because it looks at the pixel across the edge.
        if (s.startX < r.left || s.startX > r.right) return false;
        if (s.startY < r.top) {
            s.startY = r.top;
            if (r.top >= s.endY) return false;
        }
        if (s.endY > r.bottom) {
            s.endY = r.bottom;
            if (r.bottom <= s.startY) return false;
        }
        return true;
    }
    // Horizontal borders on the top and bottom edges are kept likewise. For IRect(6, 0, 30, 20),
    // the segment (2, 5)-(12, 5) becomes (6, 5)-(12, 5), and one that ends at or before x = 6 is
    // dropped.
    if (s.startY < r.top || s.startY > r.bottom) return false;
    s.startX = std::max(s.startX, r.left);
    s.endX = std::min(s.endX, r.right);
    return s.endX > s.startX;
}

TEST(Vectorizer, RandomMasksTraceExactlyTheirInside)
{
    // Several sizes lie at or just past multiples of 64, the tile side, so that borders have to be
    // carried across tiles and partly filled last tiles occur.
    const ISize sizes[] = {{1, 1}, {10, 10}, {64, 64}, {65, 66}, {130, 129}, {200, 40}, {3, 140}};
    // The seed is fixed and one generator serves all rounds, so a failing round is reproduced by
    // running the test from its start, not by running that round alone.
    Random rng(2024);
    for (const ISize& size : sizes)
        for (int round = 0; round < 8; ++round) {
            DataChannel c(size, -1);
            const Mask m = randomMask(rng, c);
            // The draw stops at 254, as no byte exceeds 255 and such a mask would always be empty.
            const int threshold = rng.chance(0.5) ? 127 : rng.uniform(0, 254);
            SCOPED_TRACE(testing::Message() << "size " << size << " round " << round << " threshold " << threshold);
            const auto segs = trace(c, c.bounds(), uint8_t(threshold));
            checkOutline(m, threshold, segs);
            // A failed ASSERT leaves only the helper it is in, so the test has to stop itself
            // before it uses a bad trace.
            if (HasFatalFailure()) return;
            std::vector<Pt> pts;
            const int count = Vectorizer::PolylineSegments(segs, pts);
            checkPolylines(segs, pts, count);
            if (HasFatalFailure()) return;
            std::vector<Pt> simple;
            EXPECT_EQ(Vectorizer::Simplify(simple, pts, round % 2 ? count : 0), count);
            checkSimplified(pts, count, simple);

            // A trace over a rectangle is the whole trace clipped to it.
            // Rectangles whose scan starts on the last row of a band (a band of one row).
            std::vector<IRect> rects = {IRect(1, 64, size.width - 1, size.height), IRect(0, 63, size.width, 65)};
            for (int k = 0; k < 3; ++k) rects.push_back(rng.rect(c.bounds(), 0, 0.0));
            for (const IRect& r : rects) {
                // On the small sizes the fixed rectangles miss the channel altogether.
                if ((r & c.bounds()).isEmpty()) continue;
                std::vector<Seg> want;
                // Taken by value, because clipTo shortens its argument and may do so even when it
                // then rejects it.
                for (Seg s : segs)
                    if (clipTo(r & c.bounds(), s)) want.push_back(s);
                auto got = trace(c, r, uint8_t(threshold));
                // Clipping can change where a segment ends and so its place in the scan order;
                // both lists are sorted so that only their contents count.
                std::sort(want.begin(), want.end());
                std::sort(got.begin(), got.end());
                ASSERT_EQ(got, want) << "rect " << r;
            }
        }
}

// A trace bounded on its segment count is the whole trace when that fits the bound; otherwise
// it is given up with a beginning of the whole trace that passes the bound by less than what
// one row of the scan can make.
TEST(Vectorizer, BoundedTraceStopsWithinOneRowOfTheBound)
{
    const ISize sizes[] = {{1, 1}, {64, 64}, {65, 130}, {300, 70}};
    Random rng(118);
    for (const ISize& size : sizes) {
        DataChannel c(size, -1);
        randomMask(rng, c);
        // The helper's default threshold is 127, the value passed to the bounded call below; the
        // two have to agree for the lists to be comparable.
        const auto whole = trace(c, c.bounds());
        const size_t n = whole.size();
        const size_t oneRow = size_t(4) * size_t(size.width + 2);
        // The bounds include n itself, which must still count as fitting, and n - 1, the largest
        // that must not. The test on n keeps n - 1 from wrapping round on an empty trace.
        for (size_t bound : {size_t(0), n / 3, n / 2, n ? n - 1 : 0, n, n + 1, SIZE_MAX}) {
            SCOPED_TRACE(testing::Message() << "size " << size << " bound " << bound << " of " << n);
            std::vector<Seg> segs = {{1, 2, 3, 4, 5}};
            const bool done = Vectorizer::Make(c, c.bounds(), 127, segs, bound);
            if (n <= bound) {
                EXPECT_TRUE(done);
                EXPECT_EQ(segs, whole);
                continue;
            }
            EXPECT_FALSE(done);
            EXPECT_GT(segs.size(), bound);
            EXPECT_LE(segs.size(), bound + oneRow);
            // This has to hold before the comparison below, which walks the whole trace for as
            // many entries as segs has and would otherwise run past its end.
            ASSERT_LE(segs.size(), n);
            EXPECT_TRUE(std::equal(segs.begin(), segs.end(), whole.begin()));
        }
    }
}

}  // namespace

}  // namespace VectorizerTestLocal
