/*
 * Checks rectangle subtraction, union, intersection and growth, and affine maps, against fixed
 * cases and against properties on random input. Rectangles are half-open: the left and top edges
 * belong to them, the right and bottom edges do not. Subtraction is tested twice, by a table that
 * fixes the order of the pieces and by counting at each point how many pieces hold it. Affine maps
 * go through their inverse and their decomposition and must come back within 1e-12.
 */
#include <gtest/gtest.h>

#include "datastorage/foundation/Geometry.h"
#include "support/Printers.h"
#include "support/Random.h"

namespace GeometryTestLocal {

using namespace Nemro;
using DRectD = Detail::RectT<double>;

namespace {

struct SubtractCase {
    IRect a, b;
    std::vector<IRect> pieces;
};

class SubtractTest : public ::testing::TestWithParam<SubtractCase> {};

TEST_P(SubtractTest, PiecesInOrder)
{
    const SubtractCase& c = GetParam();
    // At most four pieces remain: above the hole over the full width, left and right beside it,
    // then below.
    IRect out[4];
    const int n = c.a.subtract(c.b, out);
    ASSERT_EQ(n, int(c.pieces.size()));
    for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], c.pieces[i]) << "piece " << i << " " << out[i];
}

// In the first case the pieces cover 30 + 9 + 12 + 40 = 91 points, the 100 of the square less the
// 9 of the hole.
INSTANTIATE_TEST_SUITE_P(
    Table, SubtractTest,
    ::testing::Values(
        SubtractCase{{0, 0, 10, 10}, {3, 3, 6, 6}, {{0, 0, 10, 3}, {0, 3, 3, 6}, {6, 3, 10, 6}, {0, 6, 10, 10}}},
        SubtractCase{{0, 0, 10, 10}, {5, 0, 15, 10}, {{0, 0, 5, 10}}},
        SubtractCase{{0, 0, 10, 10}, {20, 20, 30, 30}, {{0, 0, 10, 10}}},
        SubtractCase{{0, 0, 10, 10}, {0, 0, 10, 10}, {}},
        // An empty rectangle takes nothing away.
        SubtractCase{{0, 0, 10, 10}, {0, 0, 0, 5}, {{0, 0, 10, 10}}},
        SubtractCase{{0, 0, 10, 10}, {-5, -5, 20, 20}, {}},
        SubtractCase{{0, 0, 0, 10}, {0, 0, 5, 5}, {}}));

TEST(Geometry, SubtractPiecesCoverDifferenceExactly)
{
    TestSupport::Random rnd(1234);
    const IRect bounds(-8, -8, 24, 24);
    for (int iter = 0; iter < 2000; ++iter) {
        const IRect a = rnd.rect(bounds, 0, 0.05), b = rnd.rect(bounds, 4, 0.1);
        IRect out[4];
        const int n = a.subtract(b, out);
        for (int y = bounds.top - 4; y < bounds.bottom + 4; ++y)
            for (int x = bounds.left - 4; x < bounds.right + 4; ++x) {
                // One hit means covered exactly once; two would be overlapping pieces, none a gap.
                int hits = 0;
                for (int i = 0; i < n; ++i) hits += out[i].contains(x, y);
                const bool expected = a.contains(x, y) && !b.contains(x, y);
                ASSERT_EQ(hits, expected ? 1 : 0) << "iter " << iter << " at " << x << "," << y;
            }
    }
}

TEST(Geometry, ContainGrowsByEpsilon)
{
    DRectD r;
    r.contain(DPoint(2.5, 4));
    EXPECT_DOUBLE_EQ(r.left, 2.5);
    EXPECT_DOUBLE_EQ(r.top, 4);
    EXPECT_DOUBLE_EQ(r.right, 2.5 + 1e-5);
    EXPECT_DOUBLE_EQ(r.bottom, 4 + 1e-5);
    // The right edge stays, as 1 + 1e-5 lies left of it. The epsilon keeps an added point inside
    // the exclusive right and bottom edges.
    r.contain(DPoint(1, 7));
    EXPECT_EQ(r, DRectD(1, 4, 2.5 + 1e-5, 7 + 1e-5));
}

TEST(Geometry, UnionAndIntersection)
{
    IRect a(1, 1, 2, 2);
    a |= IRect();
    EXPECT_EQ(a, IRect(1, 1, 2, 2));
    DRectD d;
    d |= IRect(0, 0, 4, 4);
    EXPECT_EQ(d, DRectD(0, 0, 4, 4));

    IRect e(5, 5, 5, 9);  // empty: stays as it is
    e &= IRect(0, 0, 3, 3);
    EXPECT_EQ(e, IRect(5, 5, 5, 9));
    IRect f(0, 0, 10, 10);
    // The larger left and the smaller right are kept even when they cross: left 20 exceeds right
    // 10, and isEmpty must take that as empty.
    f &= IRect(20, 20, 30, 30);
    EXPECT_TRUE(f.isEmpty());
    EXPECT_EQ(f, IRect(20, 20, 10, 10));  // not normalised
}

TEST(Geometry, AffineMapsRowVectors)
{
    // x = 1 x 2 + 1 x 0 + 10 = 12 and y = 1 x 0 + 1 x 3 + 20 = 23. With row vectors the left
    // factor of a product acts first.
    DAffineTransform t(2, 0, 0, 3, 10, 20);
    EXPECT_EQ(t.map(DPoint(1, 1)), DPoint(12, 23));
    const DAffineTransform r = DAffineTransform::rotation(0.3) * DAffineTransform::translation(5, -2);
    bool ok = false;
    const DAffineTransform inv = r.inverted(&ok);
    ASSERT_TRUE(ok);
    const DPoint p = inv.map(r.map(DPoint(7, -3)));
    EXPECT_NEAR(p.x, 7, 1e-12);
    EXPECT_NEAR(p.y, -3, 1e-12);

    // The matrix is rebuilt and compared instead of the parts, which are not unique: negating both
    // scales and adding half a turn gives the same map.
    const DAffineTransform m = DAffineTransform::scaling(2, 3) * DAffineTransform(1, 0.5, 0, 1, 0, 0) *
                               DAffineTransform::rotation(0.7) * DAffineTransform::translation(4, 5);
    const auto parts = m.decompose();
    const DAffineTransform back = DAffineTransform::scaling(parts.sx, parts.sy) *
                                  DAffineTransform(1, parts.shear, 0, 1, 0, 0) *
                                  DAffineTransform::rotation(parts.angle) *
                                  DAffineTransform::translation(parts.dx, parts.dy);
    EXPECT_NEAR(back.m11, m.m11, 1e-12);
    EXPECT_NEAR(back.m12, m.m12, 1e-12);
    EXPECT_NEAR(back.m21, m.m21, 1e-12);
    EXPECT_NEAR(back.m22, m.m22, 1e-12);
    EXPECT_NEAR(back.m31, m.m31, 1e-12);
    EXPECT_NEAR(back.m32, m.m32, 1e-12);
}

}  // namespace

}  // namespace GeometryTestLocal
