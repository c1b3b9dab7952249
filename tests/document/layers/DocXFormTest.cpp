// The free transform value: matrices, pivot moves, comparisons and singular transforms.
#include <cmath>

#include <gtest/gtest.h>

#include "document/layers/DocXForm.h"

using namespace Nemro;
using namespace Nemro::Document;
using Detail::PointT;

TEST(DocXForm, DefaultIsEmptyAndIdentity)
{
    sDocXForm xf;
    EXPECT_TRUE(xf.IsEmpty());
    EXPECT_TRUE(xf.forward.isIdentity());
    EXPECT_EQ(xf.ContentsToImage(PointT<double>(3, 4)), PointT<double>(3, 4));
    EXPECT_EQ(xf.PivotInImage(), PointT<double>(0, 0));
    xf.contents = IRect(5, 5, 5, 5);
    EXPECT_FALSE(xf.IsEmpty()) << "a degenerate rectangle with non-negative edges is not empty";
}

TEST(DocXForm, ContentsResizePlacesTheContents)
{
    sDocXForm xf;
    xf.ContentsResize(IPoint(10, 20), ISize(100, 50));
    EXPECT_EQ(xf.pivot, PointT<double>(50, 25));
    EXPECT_EQ(xf.translation, PointT<double>(60, 45));
    EXPECT_EQ(xf.ContentsToImage(PointT<double>(0, 0)), PointT<double>(10, 20));
    EXPECT_EQ(xf.InImageOffsetLT(), PointT<double>(10, 20));

    xf.angle = 90;
    const PointT<double> p = xf.PivotInImage();
    EXPECT_NEAR(p.x, 25, 1e-9);
    EXPECT_NEAR(p.y, 50, 1e-9);
}

TEST(DocXForm, MatricesFollowScaleShearRotationOrder)
{
    sDocXForm xf;
    xf.contents = IRect(0, 0, 10, 10);
    xf.pivot = {5, 5};
    xf.scale = {2, 3};
    xf.shear = {0.5, 0.25};
    xf.angle = 30;
    xf.translation = {100, 200};
    ASSERT_TRUE(xf.UpdateMatrices());
    // Hand-computed: q - pivot = (3, -4) -> scaled (6, -12) -> sheared (6 - 6, 1.5 - 12) = (0, -10.5)
    // -> rotated by 30 degrees -> (10.5 sin30, -10.5 cos30) + translation.
    const PointT<double> q = xf.ContentsToImage(PointT<double>(8, 1));
    EXPECT_NEAR(q.x, 100 + 10.5 * 0.5, 1e-9);
    EXPECT_NEAR(q.y, 200 - 10.5 * std::cos(M_PI / 6), 1e-9);
    const PointT<double> back = xf.inverse.map(q);
    EXPECT_NEAR(back.x, 8, 1e-9);
    EXPECT_NEAR(back.y, 1, 1e-9);
}

TEST(DocXForm, ChangePivotKeepsImagePositions)
{
    sDocXForm xf;
    xf.ContentsResize(IPoint(0, 0), ISize(40, 20));
    xf.angle = 33;
    xf.scale = {1.5, 0.75};
    xf.UpdateMatrices();
    const PointT<double> before = xf.ContentsToImage(PointT<double>(7, 3));
    xf.ChangePivot({1, 2});
    const PointT<double> after = xf.ContentsToImage(PointT<double>(7, 3));
    EXPECT_NEAR(before.x, after.x, 1e-9);
    EXPECT_NEAR(before.y, after.y, 1e-9);

    const tAffineTransform<double> m = xf.forward;
    xf.forward.m31 = 12345;  // a change within the tolerance must not recompute anything
    xf.ChangePivot({1 + 1e-7, 2});
    EXPECT_EQ(xf.forward.m31, 12345);
    xf.forward = m;
}

TEST(DocXForm, ImageToContentsTruncatesTowardZero)
{
    sDocXForm xf;
    xf.contents = IRect(0, 0, 10, 10);
    xf.translation = {0.5, -3.7};  // contents point = image point - translation (pivot 0)
    xf.UpdateMatrices();
    EXPECT_EQ(xf.ImageToContents(IPoint(0, 0)), IPoint(0, 3));
}

TEST(DocXForm, ComparisonUsesTolerances)
{
    sDocXForm a, b;
    a.pivot = {1.0, 2.0};
    b.pivot = {1.0000005, 2.0};
    b.forward.m31 = 99;
    EXPECT_TRUE(a == b);
    b.pivot = {1.00001, 2.0};
    EXPECT_FALSE(a == b);
}

TEST(DocXForm, SingularTransformIsRefusedNotNaN)
{
    for (const PointT<double> scale : {PointT<double>(0, 1), PointT<double>(1, 0), PointT<double>(0, 0)}) {
        sDocXForm xf;
        xf.ContentsResize(IPoint(0, 0), ISize(10, 10));
        xf.scale = scale;
        EXPECT_FALSE(xf.UpdateMatrices());
        EXPECT_FALSE(xf.IsInvertible());
        for (double v : {xf.inverse.m11, xf.inverse.m12, xf.inverse.m21, xf.inverse.m22, xf.inverse.m31, xf.inverse.m32})
            EXPECT_TRUE(std::isfinite(v));
        EXPECT_EQ(xf.ImageToContents(IPoint(5, 5)), IPoint(0, 0));
    }
    sDocXForm sheared;
    sheared.ContentsResize(IPoint(0, 0), ISize(10, 10));
    sheared.shear = {1, 1};  // [[1, 1], [1, 1]] flattens the plane
    EXPECT_FALSE(sheared.UpdateMatrices());
    sheared.shear = {0, 0};
    EXPECT_TRUE(sheared.UpdateMatrices()) << "a transform becomes usable again once its parameters are";
}

TEST(DocXForm, ShearToAngles)
{
    sDocXForm xf;
    EXPECT_EQ(xf.ShearToAngles(), std::make_pair(0.0, 0.0));
    xf.contents = IRect(0, 0, 10, 20);
    xf.shear = {1, 0};
    const auto a = xf.ShearToAngles();
    EXPECT_NEAR(a.first, 45, 1e-9);
    EXPECT_NEAR(a.second, 0, 1e-9);
}
