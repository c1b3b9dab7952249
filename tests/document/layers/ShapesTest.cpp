// Vector shapes: elements, stamps, bounds, flattening, create modes and transform folding.
#include <cmath>
#include <limits>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "document/layers/Shapes.h"

using namespace Nemro;
using namespace Nemro::Document;
using Detail::PointT;
using Detail::RectT;

namespace {

SharedPtr<Shape_Elements> rectPath(double l, double t, double r, double b, Shape_Elements::eCreateMode mode)
{
    SharedPtr<Shape_Elements> p(new Shape_Elements);
    Shape_Elements* e = p.exclusiveData();
    e->moveTo(l, t);
    e->lineTo(r, t);
    e->lineTo(r, b);
    e->lineTo(l, b);
    e->lineTo(l, t);
    e->SetCreateMode(mode);
    return p;
}

}  // namespace

TEST(ShapeElements, MoveToCollapsesAndDegenerateCubicsAreDropped)
{
    Shape_Elements p;
    p.moveTo(1, 1);
    p.moveTo(2, 3);
    ASSERT_EQ(p.Elements().size(), 1u);
    EXPECT_EQ(p.Elements()[0].x, 2);
    const uint64_t stamp = p.Stamp();
    p.cubicTo({2, 3 + 1e-7}, {2, 3}, {2 + 5e-7, 3});
    EXPECT_EQ(p.Elements().size(), 1u);
    EXPECT_EQ(p.Stamp(), stamp) << "nothing appended, no stamp taken";
    p.cubicTo({2, 10}, {10, 10}, {2, 3});
    EXPECT_EQ(p.Elements().size(), 4u);
    EXPECT_TRUE(p.isClosed());
}

TEST(ShapeElements, EveryChangeTakesANewUniqueStamp)
{
    Shape_Elements p;
    p.moveTo(0, 0);
    const uint64_t s1 = p.Stamp();
    p.lineTo(1, 1);
    const uint64_t s2 = p.Stamp();
    EXPECT_GT(s2, s1) << "a second change before any cache rebuild still takes a new stamp";
    Shape_Elements copy(p);
    EXPECT_EQ(copy.Stamp(), s2) << "a copy shares the stamp of the state it copies";
    copy.lineTo(2, 2);
    EXPECT_GT(copy.Stamp(), s2);
    EXPECT_EQ(p.Stamp(), s2);

    // Stamps taken on several threads never repeat.
    std::vector<std::vector<uint64_t>> taken(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5000; ++i) taken[size_t(t)].push_back(NewShapesStamp());
        });
    for (auto& th : threads) th.join();
    std::set<uint64_t> all;
    for (const auto& v : taken) all.insert(v.begin(), v.end());
    EXPECT_EQ(all.size(), 20000u);
}

TEST(ShapeElements, CachesFollowTheStateNotTheAddress)
{
    BufferMgr mgr;
    for (int round = 0; round < 20; ++round) {
        // A new path object, probably at the address of the previous one, with other content.
        auto* p = new Shape_Elements;
        p->moveTo(0, 0);
        p->lineTo(10 + round, 0);
        p->lineTo(0, 10);
        const QRectF b = p->GetQPath(mgr).boundingRect();
        EXPECT_EQ(b.width(), 10 + round) << round;
        delete p;
    }
}

TEST(ShapeElements, CurveBoundsAreTheTrueExtent)
{
    Shape_Elements p;
    EXPECT_EQ(p.BoundsBox(), RectT<double>(0, 0, 0, 0));
    p.moveTo(0, 0);
    p.cubicTo({0, 100}, {100, 100}, {100, 0});
    const RectT<double> b = p.BoundsBox();
    EXPECT_DOUBLE_EQ(b.left, 0);
    EXPECT_DOUBLE_EQ(b.top, 0);
    EXPECT_DOUBLE_EQ(b.right, 100);
    EXPECT_DOUBLE_EQ(b.bottom, 75) << "the curve reaches 3/4 of its control points' height";
    const QRectF ext = qt_painterpath_bezier_extrema(QBezier::fromPoints({0, 0}, {0, 100}, {100, 100}, {100, 0}));
    EXPECT_DOUBLE_EQ(ext.height(), 75);
}

TEST(ShapeElements, Flattening)
{
    Shape_Elements single;
    single.moveTo(3, 3);
    std::vector<std::vector<PointT<double>>> out;
    single.Get(out);
    EXPECT_TRUE(out.empty()) << "a single point gives no polyline";

    // Two subpaths: a polyline and a straight cubic, which is flat at once (its end point only).
    Shape_Elements p;
    p.moveTo(0, 0);
    p.lineTo(10, 0);
    p.lineTo(10, 10);
    p.moveTo(20, 20);
    p.cubicTo({30, 20}, {40, 20}, {50, 20});
    p.Get(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], (std::vector<PointT<double>>{{0, 0}, {10, 0}, {10, 10}}));
    EXPECT_EQ(out[1], (std::vector<PointT<double>>{{20, 20}, {50, 20}}));

    // A curved cubic is halved until flat: every output point lies on the curve at a dyadic
    // parameter, in increasing order, ending at the end point.
    Shape_Elements c;
    c.moveTo(0, 0);
    c.cubicTo({0, 40}, {40, 40}, {40, 0});
    c.Get(out);
    ASSERT_EQ(out.size(), 1u);
    const auto& pts = out[0];
    ASSERT_GE(pts.size(), 5u);
    EXPECT_EQ(pts.front(), PointT<double>(0, 0));
    EXPECT_EQ(pts.back(), PointT<double>(40, 0));
    const QBezier bz = QBezier::fromPoints({0, 0}, {0, 40}, {40, 40}, {40, 0});
    double lastT = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        bool found = false;
        for (int k = 1; k <= 1024 && !found; ++k) {
            const double t = k / 1024.0;
            const QPointF q = bz.pointAt(t);
            if (std::fabs(q.x() - pts[i].x) < 1e-9 && std::fabs(q.y() - pts[i].y) < 1e-9) {
                EXPECT_GT(t, lastT);
                lastT = t;
                found = true;
            }
        }
        EXPECT_TRUE(found) << "point " << i << " lies on the curve at a dyadic parameter";
    }
    EXPECT_LT(pts.size(), 64u);

    // By hand: (0,0) (0,1.2) (1.2,1.2) (1.2,0) has l = 1.2 and d = 1.44 + 1.44 >= 0.6, so it is
    // halved once at (0.6, 0.9); each half has l = 1.5 and d = 0.36 + 0.27 < 0.75: flat.
    Shape_Elements small;
    small.moveTo(0, 0);
    small.cubicTo({0, 1.2}, {1.2, 1.2}, {1.2, 0});
    small.Get(out);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].size(), 3u);
    EXPECT_NEAR(out[0][1].x, 0.6, 1e-12);
    EXPECT_NEAR(out[0][1].y, 0.9, 1e-12);
    EXPECT_EQ(out[0][2], PointT<double>(1.2, 0));
}

TEST(Shapes, CreateModesAndBounds)
{
    BufferMgr mgr;
    Shapes s("ShapesLayer");
    EXPECT_EQ(s.BoundsBox(mgr), RectT<int>(0, 0, 0, 0));
    s.rwPaths().push_back(rectPath(0, 0, 100, 100, Shape_Elements::CreateAdd));
    s.rwPaths().push_back(rectPath(50, 0, 150, 100, Shape_Elements::CreateSubtract));
    EXPECT_EQ(s.BoundsBox(mgr), RectT<int>(0, 0, 50, 100)) << "what remains, not the union";
    EXPECT_TRUE(s.GetQPath(mgr).contains(QPointF(25, 50)));
    EXPECT_FALSE(s.GetQPath(mgr).contains(QPointF(75, 50)));

    Shapes inter("I");
    inter.rwPaths().push_back(rectPath(0, 0, 100, 100, Shape_Elements::CreateAdd));
    inter.rwPaths().push_back(rectPath(50, 20, 150, 100, Shape_Elements::CreateIntersect));
    EXPECT_EQ(inter.BoundsBox(mgr), RectT<int>(50, 20, 100, 100));

    Shapes firstSub("F");
    firstSub.rwPaths().push_back(rectPath(0, 0, 10, 10, Shape_Elements::CreateSubtract));
    EXPECT_TRUE(firstSub.GetQPath(mgr).contains(QPointF(5, 5))) << "the first path is always added";

    Shapes uni("U");
    uni.rwPaths().push_back(rectPath(0.5, 0.5, 10.2, 10, Shape_Elements::CreateAdd));
    uni.rwPaths().push_back(rectPath(20, 20, 30, 30.5, Shape_Elements::CreateAdd));
    EXPECT_EQ(uni.BoundsBox(mgr), RectT<int>(0, 0, 30, 31));

    // Changing one path (through copy on write) rebuilds the combined path.
    const QRectF before = s.GetQPath(mgr).boundingRect();
    s.rwPaths()[1].exclusiveData()->ApplyTransform(tAffineTransform<double>::translation(25, 0));
    EXPECT_NE(s.GetQPath(mgr).boundingRect(), before);
    EXPECT_EQ(s.BoundsBox(mgr), RectT<int>(0, 0, 75, 100));
}

TEST(Shapes, CopiesSharePathsUntilWritten)
{
    SharedPtr<Shapes> a(new Shapes("ShapesLayer"));
    a.exclusiveData()->rwPaths().push_back(rectPath(0, 0, 5, 5, Shape_Elements::CreateAdd));
    SharedPtr<Shapes> b = a;
    EXPECT_EQ(a.data(), b.data());
    b.exclusiveData()->ApplyTransform(tAffineTransform<double>::translation(1, 1));
    EXPECT_NE(a.data(), b.data());
    EXPECT_NE(a->Paths()[0].data(), b->Paths()[0].data());
    EXPECT_EQ(a->Paths()[0]->Elements()[0].x, 0);
    EXPECT_EQ(b->Paths()[0]->Elements()[0].x, 1);
}

TEST(Shapes, XFormAndCombining)
{
    BufferMgr mgr;
    Shapes s("ShapesLayer");
    s.rwPaths().push_back(rectPath(3, 3, 43, 23, Shape_Elements::CreateAdd));
    const sDocXForm xf = s.GetXForm(mgr, PointT<int>(7, 9), 3);
    EXPECT_EQ(xf.contents, RectT<int>(7, 9, 7 + 46, 9 + 26));

    // A pure rotation adds the angles and keeps scale and shear.
    s.angle = 10;
    s.scale = {2, 3};
    sDocXForm rot;
    rot.ContentsResize(PointT<int>(0, 0), Detail::SizeT<int>(40, 20));
    rot.angle = 30;
    rot.UpdateMatrices();
    Shapes t(s);
    t.CombineXForm(rot, s, mgr);
    EXPECT_FLOAT_EQ(t.angle, 40);
    EXPECT_EQ(t.scale, PointT<double>(2, 3));

    // A singular transform resets the parameters.
    sDocXForm flat;
    flat.ContentsResize(PointT<int>(0, 0), Detail::SizeT<int>(40, 20));
    flat.scale = {0, 2};
    flat.UpdateMatrices();
    t.CombineXForm(flat, s, mgr);
    EXPECT_FLOAT_EQ(t.angle, 0);
    EXPECT_EQ(t.scale, PointT<double>(1, 1));
    EXPECT_EQ(t.shear, PointT<double>(0, 0));

    // A scale is folded through the decomposition of the combined matrix.
    Shapes plain("P");
    plain.rwPaths().push_back(rectPath(0, 0, 40, 20, Shape_Elements::CreateAdd));
    sDocXForm sc;
    sc.ContentsResize(PointT<int>(0, 0), Detail::SizeT<int>(40, 20));
    sc.scale = {2, 0.5};
    sc.angle = 90;
    sc.UpdateMatrices();
    Shapes folded(plain);
    folded.CombineXForm(sc, plain, mgr);
    EXPECT_NEAR(folded.angle, 90, 1e-4);
    EXPECT_NEAR(folded.scale.x, 2, 1e-9);
    EXPECT_NEAR(folded.scale.y, 0.5, 1e-9);
}

TEST(Unmatrix, DecomposesAndRefuses)
{
    tUnmatrix3x3<double> u;
    EXPECT_FALSE(u.Do(tAffineTransform<double>(1, 2, 2, 4, 0, 0)));
    EXPECT_EQ(u.scaleX, 1) << "a refused decomposition leaves the fields alone";
    tAffineTransform<double> zero;
    zero.m33 = 0;
    EXPECT_FALSE(u.Do(zero));

    // A reflection in y with the x axis pointing right: negative scale y.
    ASSERT_TRUE(u.Do(tAffineTransform<double>(2, 0, 0, -3, 5, 6)));
    EXPECT_DOUBLE_EQ(u.scaleX, 2);
    EXPECT_DOUBLE_EQ(u.scaleY, -3);
    EXPECT_DOUBLE_EQ(u.translateX, 5);
    EXPECT_NEAR(u.rotation, 0, 1e-12);
    // A reflection in x: the x axis points left, so scale x turns negative.
    tUnmatrix3x3<double> v;
    ASSERT_TRUE(v.Do(tAffineTransform<double>(-2, 0, 0, 3, 0, 0)));
    EXPECT_DOUBLE_EQ(v.scaleX, -2);
    EXPECT_DOUBLE_EQ(v.scaleY, 3);
}

namespace {

// The linear part in row-vector order: scale, then shear (x by y as shear.x, y by x as
// shear.y), then rotation by `degrees`.
tAffineTransform<double> composed(double degrees, PointT<double> scale, PointT<double> shear, double dx = 0,
                                  double dy = 0)
{
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const double l11 = scale.x, l12 = scale.x * shear.y, l21 = scale.y * shear.x, l22 = scale.y;
    return tAffineTransform<double>(l11 * c - l12 * s, l11 * s + l12 * c, l21 * c - l22 * s, l21 * s + l22 * c, dx, dy);
}

void expectSameLinear(const tAffineTransform<double>& got, const tAffineTransform<double>& want, double tol)
{
    EXPECT_NEAR(got.m11, want.m11, tol);
    EXPECT_NEAR(got.m12, want.m12, tol);
    EXPECT_NEAR(got.m21, want.m21, tol);
    EXPECT_NEAR(got.m22, want.m22, tol);
}

struct LinearCase {
    double angle;
    PointT<double> scale, shear;
};

// Rotations, shears of either kind and reflections on either axis; with a zero in the second
// row (no turn, or a quarter turn) the decomposition takes its second form.
const LinearCase kLinearCases[] = {
    {0, {-1, 1}, {0, 0.4}},      {0, {-1, 1}, {0, -0.4}},    {0, {1, -1}, {0, 0.4}},    {0, {-1, 1}, {0.4, 0}},
    {0, {1, -1}, {0.4, 0}},      {0, {-1, -1}, {0, 0.4}},    {90, {-1, 1}, {0, 0.4}},   {90, {1, -1}, {0.3, 0}},
    {30, {-1, 1}, {0, 0.4}},     {30, {1, -1}, {0.4, 0}},    {-60, {-2, 0.5}, {0.25, 0}}, {135, {1.5, -0.75}, {0, -0.6}},
    {180, {-1, 1}, {0, 0.4}},    {45, {2, 3}, {0.2, 0}},     {-90, {1, 1}, {0, 0.5}},   {10, {-1, 1}, {0, 0}},
};

}  // namespace

// Decomposing a product and composing the parts again gives the product back, reflections and
// shears of either kind included.
TEST(Unmatrix, RecomposesToTheMatrixItDecomposed)
{
    for (const LinearCase& c : kLinearCases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " scale " << c.scale.x << ", " << c.scale.y
                                        << " shear " << c.shear.x << ", " << c.shear.y);
        const tAffineTransform<double> m = composed(c.angle, c.scale, c.shear, 7, -3);
        tUnmatrix3x3<double> u;
        ASSERT_TRUE(u.Do(m));
        const tAffineTransform<double> back =
            composed(u.rotation * 180.0 / M_PI, {u.scaleX, u.scaleY}, {u.shearXY, u.shearYX}, u.translateX,
                     u.translateY);
        expectSameLinear(back, m, 1e-12);
        EXPECT_DOUBLE_EQ(back.m31, 7);
        EXPECT_DOUBLE_EQ(back.m32, -3);
    }
}

// A shapes layer folded through a flipped and skewed transform draws with the product of its own
// transform and the applied one.
TEST(Shapes, FoldedTransformIsTheProductOfBoth)
{
    BufferMgr mgr;
    Shapes plain("P");
    plain.rwPaths().push_back(rectPath(0, 0, 40, 20, Shape_Elements::CreateAdd));
    for (const LinearCase& c : kLinearCases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " scale " << c.scale.x << ", " << c.scale.y
                                        << " shear " << c.shear.x << ", " << c.shear.y);
        sDocXForm t;
        t.ContentsResize(PointT<int>(0, 0), Detail::SizeT<int>(40, 20));
        t.angle = float(c.angle);
        t.scale = c.scale;
        t.shear = c.shear;
        t.UpdateMatrices();
        Shapes folded(plain);
        folded.CombineXForm(t, plain, mgr);
        const sDocXForm drawn = folded.GetXForm(mgr, PointT<int>(0, 0), 0);
        expectSameLinear(drawn.forward, composed(double(float(c.angle)), c.scale, c.shear), 1e-6);
    }
}

// One curve's flattening is bounded: a curve spanning 10^15 pixels and one with a control point
// that is not a number give a bounded polyline, the finite one ending at its end point; a curve
// under half a pixel is not halved.
TEST(ShapeElements, FlatteningIsBoundedForHugeAndNonFiniteCurves)
{
    std::vector<std::vector<PointT<double>>> out;
    Shape_Elements huge;
    huge.moveTo(0, 0);
    huge.cubicTo({0, 1e15}, {1e15, 1e15}, {1e15, 0});
    huge.Get(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_LE(out[0].size(), (1u << 16) + 1);
    EXPECT_EQ(out[0].back(), PointT<double>(1e15, 0));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    Shape_Elements broken;
    broken.moveTo(0, 0);
    broken.cubicTo({nan, 10}, {20, 30}, {40, 0});
    broken.lineTo(50, 0);
    broken.Get(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (std::vector<PointT<double>>{{0, 0}, {40, 0}, {50, 0}}));

    Shape_Elements tiny;
    tiny.moveTo(0, 0);
    tiny.cubicTo({0, 0.4}, {0.4, 0.4}, {0.4, 0});
    tiny.Get(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (std::vector<PointT<double>>{{0, 0}, {0.4, 0}}));
}
