#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "datastorage/foundation/Region.h"
#include "support/DenseMask.h"
#include "support/Printers.h"
#include "support/Random.h"

namespace RegionTestLocal {

using namespace Nemro;
using Nemro::TestSupport::DenseMask;
using Nemro::TestSupport::RegionMatches;

namespace {

using Rects = std::vector<IRect>;

IRegion regionOf(const Rects& rects)
{
    IRegion r;
    for (const IRect& q : rects) r.Include(q);
    return r;
}

// ---- Exact rectangle lists of single operations -------------------------------------------

struct ListCase {
    std::string name;
    Rects start;                       // included in this order
    std::function<bool(IRegion&)> op;  // the operation under test; returns its result (or true)
    bool result;
    Rects expected;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class RegionListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(RegionListTest, GivesExactList)
{
    const ListCase& c = GetParam();
    IRegion region = regionOf(c.start);
    const bool got = c.op(region);
    EXPECT_EQ(got, c.result);
    EXPECT_EQ(region.rects(), c.expected) << "got " << region;
    // The cached box agrees with the list, whatever path the operation took.
    IRect box;
    for (const IRect& r : c.expected) box |= r;
    EXPECT_EQ(region.BoundsBox(), box);
}

auto include(IRect r) { return [r](IRegion& g) { return g.Include(r); }; }
auto exclude(IRect r) { return [r](IRegion& g) { return g.Exclude(r); }; }
auto alignTo(int step, bool clip) { return [=](IRegion& g) { g.AlignTo(step, clip); return true; }; }
auto adjust(int l, int t, int r, int b) { return [=](IRegion& g) { g.adjust(l, t, r, b); return true; }; }
auto clipRect(IRect c) { return [c](IRegion& g) { g.ClipTo(c); return true; }; }
auto clipRegion(Rects o) { return [o](IRegion& g) { g.ClipTo(regionOf(o)); return true; }; }

INSTANTIATE_TEST_SUITE_P(
    Table, RegionListTest,
    ::testing::Values(
        ListCase{"SideBySideMerge", {{0, 0, 10, 10}}, include({10, 0, 20, 10}), true, {{0, 0, 20, 10}}},
        ListCase{"StackedMerge", {{0, 0, 10, 10}}, include({0, 10, 10, 20}), true, {{0, 0, 10, 20}}},
        ListCase{"MergeChainRestartsScan", {{0, 0, 10, 10}, {20, 0, 30, 10}}, include({10, 0, 20, 10}), true,
                 {{0, 0, 30, 10}}},
        ListCase{"OverlapCutAroundIntersection", {{0, 0, 10, 10}}, include({5, 5, 15, 15}), true,
                 {{0, 0, 10, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
        ListCase{"InsideExistingAddsNothing", {{0, 0, 10, 10}, {20, 20, 30, 30}}, include({2, 2, 5, 5}), false,
                 {{0, 0, 10, 10}, {20, 20, 30, 30}}},
        ListCase{"CoveringReplacesAndAppends", {{0, 0, 2, 2}, {4, 4, 6, 6}}, include({0, 0, 10, 10}), true,
                 {{0, 0, 10, 10}}},
        ListCase{"IncludeEmptyIsNoChange", {{0, 0, 10, 10}}, include({3, 3, 3, 8}), false, {{0, 0, 10, 10}}},
        ListCase{"ExcludeReplacesInPlaceAndAppends", {{0, 0, 20, 20}}, exclude({0, 0, 10, 10}), true,
                 {{10, 0, 20, 10}, {0, 10, 20, 20}}},
        ListCase{"ExcludeHoleGivesFourPieces", {{0, 0, 10, 10}}, exclude({3, 3, 6, 6}), true,
                 {{0, 0, 10, 3}, {0, 3, 3, 6}, {6, 3, 10, 6}, {0, 6, 10, 10}}},
        ListCase{"ExcludeTouchingNothing", {{0, 0, 10, 10}}, exclude({10, 0, 20, 10}), false, {{0, 0, 10, 10}}},
        ListCase{"ExcludeEmptyLeavesRegion", {{0, 0, 10, 10}, {20, 0, 30, 5}}, exclude({0, 0, 0, 40}), false,
                 {{0, 0, 10, 10}, {20, 0, 30, 5}}},
        ListCase{"ExcludeCoveringErases", {{0, 0, 10, 10}, {20, 0, 30, 5}}, exclude({-1, -1, 11, 11}), true,
                 {{20, 0, 30, 5}}},
        ListCase{"AlignOutward", {{10, 10, 70, 20}}, alignTo(64, false), true, {{0, 0, 128, 64}}},
        ListCase{"AlignClippedToOldBox", {{10, 10, 70, 20}}, alignTo(64, true), true, {{10, 10, 70, 20}}},
        ListCase{"AlignNegativeTowardMinusInfinity", {{-10, -10, 5, 5}}, alignTo(64, false), true,
                 {{-64, -64, 64, 64}}},
        ListCase{"ShrinkOnlyTrimsOuterBox", {{0, 0, 10, 10}, {10, 0, 20, 5}}, adjust(2, 2, -2, -2), true,
                 {{10, 2, 18, 5}, {2, 2, 10, 8}}},
        ListCase{"GrowSeveralRects", {{0, 0, 4, 4}, {10, 0, 14, 2}}, adjust(-1, 0, 1, 0), true,
                 {{-1, 0, 5, 4}, {9, 0, 15, 2}}},
        ListCase{"ClipToEmptyRectEmpties", {{0, 0, 10, 10}}, clipRect({5, 5, 5, 5}), true, {}},
        ListCase{"ClipToRectVisitsBackward", {{0, 0, 10, 10}, {10, 0, 20, 5}}, clipRect({2, 2, 18, 8}), true,
                 {{10, 2, 18, 5}, {2, 2, 10, 8}}},
        ListCase{"ClipToRegion", {{0, 0, 10, 10}, {20, 0, 30, 10}}, clipRegion({{5, 0, 25, 5}, {0, 5, 8, 10}}),
                 true, {{20, 0, 25, 5}, {5, 0, 10, 5}, {0, 5, 8, 10}}},
        ListCase{"ClipOneRectToRegion", {{0, 0, 10, 10}}, clipRegion({{5, 0, 25, 5}, {0, 5, 8, 10}}), true,
                 {{0, 5, 8, 10}, {5, 0, 10, 5}}},
        ListCase{"ClipToEmptyRegion", {{0, 0, 10, 10}}, clipRegion({}), true, {}}),
    [](const auto& info) { return info.param.name; });

TEST(Region, DefaultIsEmpty)
{
    IRegion r;
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(r.BoundsBox(), IRect(0, 0, 0, 0));
    EXPECT_EQ(r.area(), 0);
    EXPECT_FALSE(r.intersects({0, 0, 100, 100}));
}

TEST(Region, AdjustedGrowsBothSides)
{
    const IRegion r(IRect(0, 0, 4, 4));
    EXPECT_EQ(r.adjusted(1, 1).rects(), Rects({{-1, -1, 5, 5}}));
    EXPECT_EQ(r.rects(), Rects({{0, 0, 4, 4}}));
}

TEST(Region, AreaOfSeveralRects)
{
    EXPECT_EQ(regionOf({{0, 0, 10, 10}, {10, 0, 20, 5}}).area(), 150);
}

TEST(Region, AreaOfLargeDocumentNeedsSixtyFourBits)
{
    // 50 000 x 50 000 pixels do not fit in 32 bits.
    const IRegion one(IRect(0, 0, 50000, 50000));
    EXPECT_EQ(one.area(), int64_t(2500000000));
    const IRegion two = regionOf({{0, 0, 50000, 50000}, {50000, 0, 100000, 10}});
    ASSERT_EQ(two.rectCount(), 2);
    EXPECT_EQ(two.area(), int64_t(2500000000) + 500000);
}

TEST(Region, DifferenceWithItselfAndWithEmpty)
{
    const IRegion a = regionOf({{0, 0, 10, 10}, {5, 5, 15, 15}, {30, 0, 40, 3}});
    EXPECT_TRUE((a ^ a).isEmpty());
    EXPECT_EQ((a ^ IRegion()).rects(), a.rects());
    EXPECT_EQ((IRegion() ^ a).rects(), Rects());
}

TEST(Region, UnionWithItselfAndEmpty)
{
    IRegion a = regionOf({{0, 0, 10, 10}, {20, 0, 30, 5}});
    const Rects before = a.rects();
    a |= a;
    EXPECT_EQ(a.rects(), before);
    a |= IRegion();
    EXPECT_EQ(a.rects(), before);
    IRegion e;
    e |= a;
    EXPECT_EQ(e.rects(), before);
    EXPECT_EQ(e.BoundsBox(), IRect(0, 0, 30, 10));
}

TEST(Region, ClipToItselfKeepsEveryPixel)
{
    IRegion a = regionOf({{0, 0, 10, 10}, {20, 0, 30, 5}, {5, 20, 8, 30}});
    const int64_t area = a.area();
    a.ClipTo(a);
    EXPECT_EQ(a.area(), area);
}

TEST(Region, AssignRect)
{
    IRegion a = regionOf({{0, 0, 10, 10}, {20, 0, 30, 5}});
    a = IRect(1, 2, 3, 4);
    EXPECT_EQ(a.rects(), Rects({{1, 2, 3, 4}}));
    EXPECT_EQ(a.BoundsBox(), IRect(1, 2, 3, 4));
    a = IRect(5, 5, 5, 9);
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(a.BoundsBox(), IRect(0, 0, 0, 0));
}

TEST(Region, TranslateMovesCachedBoxAndList)
{
    IRegion a = regionOf({{0, 0, 10, 10}, {20, 0, 30, 5}});
    ASSERT_EQ(a.BoundsBox(), IRect(0, 0, 30, 10));  // cache now clean
    a.translate(IPoint(3, -2));
    EXPECT_EQ(a.rects(), Rects({{3, -2, 13, 8}, {23, -2, 33, 3}}));
    EXPECT_EQ(a.BoundsBox(), IRect(3, -2, 33, 8));

    IRegion b = regionOf({{0, 0, 10, 10}, {20, 0, 30, 5}});  // cache dirty
    const IRegion moved = b.translated(IPoint(-1, 1));
    EXPECT_EQ(moved.BoundsBox(), IRect(-1, 1, 29, 11));
    EXPECT_EQ(b.BoundsBox(), IRect(0, 0, 30, 10));
}

TEST(Region, TranslateEmptyKeepsZeroBox)
{
    IRegion e;
    e.translate(IPoint(5, -7));
    EXPECT_TRUE(e.isEmpty());
    EXPECT_EQ(e.BoundsBox(), IRect(0, 0, 0, 0));
}

TEST(Region, IntersectsNeedsStrictOverlap)
{
    const IRegion a = regionOf({{0, 0, 10, 10}, {20, 20, 30, 30}});
    EXPECT_TRUE(a.intersects({9, 9, 11, 11}));
    EXPECT_FALSE(a.intersects({10, 0, 20, 10}));   // touches only
    EXPECT_FALSE(a.intersects({12, 12, 18, 18}));  // inside the box, between the rects
    EXPECT_FALSE(a.intersects({5, 5, 5, 8}));      // empty
}

TEST(Region, LocalSubstractWithEmptyOrOutsideCutKeepsRect)
{
    const IRegion r;
    IRect out[4];
    ASSERT_EQ(r.localSubstract({3, 3, 3, 3}, {0, 0, 10, 10}, out), 1);
    EXPECT_EQ(out[0], IRect(0, 0, 10, 10));
    ASSERT_EQ(r.localSubstract({20, 20, 30, 30}, {0, 0, 10, 10}, out), 1);
    EXPECT_EQ(out[0], IRect(0, 0, 10, 10));
    EXPECT_EQ(r.localSubstract({0, 0, 10, 10}, {0, 0, 10, 10}, out), 0);
    EXPECT_EQ(r.localSubstract({0, 0, 1, 1}, {5, 5, 5, 5}, out), 0);
}

// A one-rectangle region shrunk past its size holds one empty rectangle; it must behave as a
// region without pixels everywhere else.
TEST(Region, ShrunkSingleRectHasNoPixels)
{
    IRegion r(IRect(0, 0, 4, 4));
    r.adjust(2, 2, -3, -3);
    ASSERT_EQ(r.rectCount(), 1);
    EXPECT_EQ(r.area(), 0);
    EXPECT_FALSE(r.intersects({-100, -100, 100, 100}));
    EXPECT_FALSE(r.Exclude({-100, -100, 100, 100}));

    IRegion aligned = r;
    aligned.AlignTo(64, false);  // an empty rectangle touches no tile
    EXPECT_TRUE(aligned.isEmpty());
    EXPECT_EQ(aligned.BoundsBox(), IRect(0, 0, 0, 0));

    IRegion clipped = r;
    clipped.ClipTo(IRect(-100, -100, 100, 100));
    EXPECT_TRUE(clipped.isEmpty());

    r.Include({10, 10, 20, 20});
    EXPECT_EQ(r.area(), 100);
    EXPECT_EQ(r.BoundsBox(), IRect(10, 10, 20, 20));
    r.adjust(-1, -1, 1, 1);  // growing must not bring the empty rectangle back to life
    EXPECT_EQ(r.area(), 144);
    EXPECT_EQ(r.BoundsBox(), IRect(9, 9, 21, 21));
}

TEST(Region, AlignNearEndOfRangeDoesNotOverflow)
{
    const int big = std::numeric_limits<int>::max() - 10;
    IRegion r(IRect(big - 5, 0, big, 10));
    r.AlignTo(64, false);
    ASSERT_EQ(r.rectCount(), 1);
    EXPECT_EQ(r.rects()[0].left % 64, 0);
    EXPECT_EQ(r.rects()[0].right, std::numeric_limits<int>::max());
    EXPECT_EQ(r.rects()[0].top, 0);
    EXPECT_EQ(r.rects()[0].bottom, 64);
}

TEST(Region, SameOperationsGiveSameList)
{
    TestSupport::Random rnd(7);
    IRegion a, b;
    for (int i = 0; i < 200; ++i) {
        const IRect q = rnd.rect({0, 0, 64, 64}, 8);
        if (rnd.chance(0.6)) {
            a.Include(q);
            b.Include(q);
        } else {
            a.Exclude(q);
            b.Exclude(q);
        }
    }
    EXPECT_EQ(a.rects(), b.rects());
}

// ---- Property test against the dense model ----------------------------------------------

const IRect kWindow(-24, -24, 56, 56);   // the model's pixels
const IRect kSpawn(0, 0, 32, 32);        // random rectangles come from here, poking out by 8
const IRect kSafe(-16, -16, 48, 48);     // growth or moves beyond this are clipped back
constexpr int kMargin = 8;

IRect randomRect(TestSupport::Random& rnd) { return rnd.rect(kSpawn, kMargin, 0.1); }

void randomRegion(TestSupport::Random& rnd, IRegion& region, DenseMask& model)
{
    const int n = rnd.uniform(0, 6);
    for (int i = 0; i < n; ++i) {
        const IRect q = randomRect(rnd);
        if (rnd.chance(0.75)) {
            region.Include(q);
            model.fill(q, true);
        } else {
            region.Exclude(q);
            model.fill(q, false);
        }
    }
}

TEST(RegionProperty, MatchesDenseModel)
{
    for (uint64_t seed = 1; seed <= 250; ++seed) {
        TestSupport::Random rnd(seed);
        IRegion region;
        DenseMask model(kWindow);
        for (int step = 0; step < 30; ++step) {
            const int op = rnd.uniform(0, 11);
            std::string what;
            const DenseMask before = model;
            switch (op) {
            case 0:
            case 1:
            case 2: {
                const IRect q = randomRect(rnd);
                const bool changed = region.Include(q);
                model.fill(q, true);
                what = "Include";
                if (model != before) {
                    ASSERT_TRUE(changed) << "seed " << seed << " Include " << q << " added pixels but returned false";
                }
                break;
            }
            case 3:
            case 4: {
                const IRect q = randomRect(rnd);
                const bool changed = region.Exclude(q);
                model.fill(q, false);
                what = "Exclude";
                ASSERT_EQ(changed, model != before) << "seed " << seed << " Exclude " << q;
                break;
            }
            case 5: {
                const IRect q = randomRect(rnd);
                if (rnd.chance(0.5)) {
                    region.ClipTo(q);
                } else {
                    region = region & q;
                }
                model.clipTo(q);
                what = "ClipTo(rect)";
                break;
            }
            case 6: {
                IRegion other;
                DenseMask otherModel(kWindow);
                randomRegion(rnd, other, otherModel);
                region.ClipTo(other);
                model &= otherModel;
                what = "ClipTo(region)";
                break;
            }
            case 7: {
                IRegion other;
                DenseMask otherModel(kWindow);
                randomRegion(rnd, other, otherModel);
                if (rnd.chance(0.5)) {
                    region |= other;
                } else {
                    region = region | other;
                }
                model |= otherModel;
                what = "union";
                break;
            }
            case 8: {
                IRegion other;
                DenseMask otherModel(kWindow);
                randomRegion(rnd, other, otherModel);
                region = region ^ other;
                model.subtract(otherModel);
                what = "difference";
                break;
            }
            case 9: {
                const int stepSize = rnd.chance(0.5) ? 8 : 16;
                const bool clip = rnd.chance(0.5);
                const IRect oldBox = model.bounds();
                region.AlignTo(stepSize, clip);
                model = model.tileAligned(stepSize);
                if (clip) model.clipTo(oldBox);
                what = "AlignTo";
                break;
            }
            case 10: {
                int l = rnd.uniform(-3, 3), t = rnd.uniform(-3, 3), r = rnd.uniform(-3, 3), b = rnd.uniform(-3, 3);
                if (region.rectCount() == 1) {
                    const IRect only = region.rects()[0];
                    const IRect moved(only.left + l, only.top + t, only.right + r, only.bottom + b);
                    if (moved.isEmpty()) break;  // a single rectangle is adjusted without an emptiness test
                    region.adjust(l, t, r, b);
                    model.clear();
                    model.fill(moved, true);
                } else {
                    const IRect box = model.bounds();
                    region.adjust(l, t, r, b);
                    if (l > 0 || t > 0 || r < 0 || b < 0) {
                        model.clipTo(IRect(box.left + l, box.top + t, box.right + r, box.bottom + b));
                        l = std::min(l, 0);
                        t = std::min(t, 0);
                        r = std::max(r, 0);
                        b = std::max(b, 0);
                    }
                    model = model.grown(l, t, r, b);
                }
                what = "adjust";
                break;
            }
            case 11: {
                const IPoint d(rnd.uniform(-4, 4), rnd.uniform(-4, 4));
                if (rnd.chance(0.5)) {
                    region.translate(d);
                } else {
                    region = region.translated(d);
                }
                model = model.translated(d.x, d.y);
                what = "translate";
                break;
            }
            }
            ASSERT_EQ(model.outsideWrites(), 0) << "seed " << seed << " test window too small";
            // Check a copy so that the original's cache state (clean or dirty) is left as the
            // operations made it.
            const IRegion copy = region;
            ASSERT_TRUE(RegionMatches(copy, model)) << "seed " << seed << " step " << step << " after " << what;
            const IRect probe = randomRect(rnd);
            ASSERT_EQ(copy.intersects(probe), model.any(probe)) << "seed " << seed << " probe " << probe;
            if (rnd.chance(0.3)) {
                ASSERT_EQ(region.BoundsBox(), model.bounds()) << "seed " << seed;
            }

            if ((model.bounds() & kSafe) != model.bounds()) {
                region.ClipTo(kSafe);
                model.clipTo(kSafe);
            }
        }
    }
}

}  // namespace

}  // namespace RegionTestLocal
