// Anchor numbering, selection bounds, layer re-normalisation and the overlay content of the
// shape handles.
#include <gtest/gtest.h>

#include "document/layers/ShapeHandles.h"

using namespace Nemro;
using namespace Nemro::Document;
using Detail::PointT;
using Detail::RectT;

namespace {

// Open path: (0,0) line (10,0) cubic to (20,10) via (14,0) (20,4) line (20,30).
SharedPtr<Shape_Elements> openPath()
{
    SharedPtr<Shape_Elements> p(new Shape_Elements);
    Shape_Elements* e = p.exclusiveData();
    e->moveTo(0, 0);
    e->lineTo(10, 0);
    e->cubicTo({14, 0}, {20, 4}, {20, 10});
    e->lineTo(20, 30);
    return p;
}

}  // namespace

TEST(ShapeHandles, AnchorIds)
{
    Shape_Elements c;
    c.moveTo(0, 0);
    c.cubicTo({1, 1}, {2, 2}, {3, 0});
    EXPECT_EQ(ElementPointsIds(&c), (std::vector<int>{0, 3}));
    EXPECT_EQ(ElementPointsIds(openPath().data()), (std::vector<int>{0, 1, 4, 5}));
    EXPECT_TRUE(ElementPointsIds(nullptr).empty());
}

TEST(ShapeHandles, SelectionBounds)
{
    BufferMgr mgr;
    Shapes shapes;
    shapes.rwPaths().push_back(openPath());
    Shapes::PathPtr lone(new Shape_Elements);
    lone.exclusiveData()->moveTo(50, 50);
    shapes.rwPaths().push_back(lone);

    ShapeSelection sel;
    EXPECT_EQ(SlectionBoundsBox(&sel, &shapes, false, mgr), RectT<double>());
    sel[0] = {};
    EXPECT_EQ(SlectionBoundsBox(&sel, &shapes, false, mgr), RectT<double>(0, 0, 20, 30));

    // The end anchor of the open path: the last segment (20,10)-(20,30) has no width, so the
    // box reads as empty; the anchor at 4 touches the curve and the last line.
    sel[0] = {5};
    EXPECT_EQ(SlectionBoundsBox(&sel, &shapes, true, mgr), RectT<double>());
    sel[0] = {4};
    const RectT<double> b = SlectionBoundsBox(&sel, &shapes, true, mgr);
    EXPECT_DOUBLE_EQ(b.left, 10);
    EXPECT_DOUBLE_EQ(b.top, 0);
    EXPECT_DOUBLE_EQ(b.right, 20);
    EXPECT_DOUBLE_EQ(b.bottom, 30);

    // A single isolated point has no width.
    ShapeSelection loneSel{{1, {0}}};
    EXPECT_EQ(SlectionBoundsBox(&loneSel, &shapes, true, mgr), RectT<double>());
}

TEST(ShapeHandles, PointBoundsOfAPathOutsideTheCombinedBounds)
{
    // A subtracted path beside the added one lies outside the bounds of the combined shapes;
    // the box of its selected points is still the box of its own segments.
    BufferMgr mgr;
    Shapes shapes;
    auto rect = [](double l, double t, double r, double b) {
        Shapes::PathPtr p(new Shape_Elements);
        Shape_Elements* e = p.exclusiveData();
        e->moveTo(l, t);
        e->lineTo(r, t);
        e->lineTo(r, b);
        e->lineTo(l, b);
        e->lineTo(l, t);
        return p;
    };
    shapes.rwPaths().push_back(rect(0, 0, 100, 100));
    Shapes::PathPtr cut = rect(110, 10, 120, 50);
    cut.exclusiveData()->SetCreateMode(Shape_Elements::CreateSubtract);
    shapes.rwPaths().push_back(cut);
    ASSERT_EQ(shapes.BoundsBox(mgr), RectT<int>(0, 0, 100, 100));
    const ShapeSelection sel{{1, {0, 1, 2, 3, 4}}};
    EXPECT_EQ(SlectionBoundsBox(&sel, &shapes, true, mgr), RectT<double>(110, 10, 120, 50));
}

TEST(ShapeHandles, OutlinesHandlesAndTheirRebuilds)
{
    Shapes shapes;
    shapes.rwPaths().push_back(openPath());
    Shapes::PathPtr lone(new Shape_Elements);
    lone.exclusiveData()->moveTo(50, 50);
    shapes.rwPaths().push_back(lone);

    ShapesOverlayModel holder;
    holder.UpdateShapes(&shapes);
    EXPECT_EQ(holder.Outline().size(), 1u) << "a lone move-to gives no outline";
    EXPECT_TRUE(holder.OutlineVisible());
    EXPECT_TRUE(holder.Handles().empty());

    holder.UpdateSelection(ShapeSelection{{0, {1}}});
    ASSERT_EQ(holder.Handles().size(), 4u);
    const int rebuilds = holder.HandleRebuilds();
    // Anchor 1 at (10, 0) is selected: black inside, white frame; 7-pixel squares.
    EXPECT_EQ(holder.Handles()[1].fill, QColor(Qt::black));
    EXPECT_EQ(holder.Handles()[0].fill, QColor(Qt::white));
    EXPECT_EQ(holder.Handles()[1].outer, RectT<double>(6.5, -3.5, 12.5, 2.5));
    EXPECT_EQ(holder.Handles()[1].inner, RectT<double>(7.5, -2.5, 11.5, 1.5));

    holder.UpdateTransform(tAffineTransform<double>::scaling(2, 2));
    EXPECT_EQ(holder.Handles()[1].outer.left, 20 - 3.5);
    EXPECT_EQ(holder.HandleRebuilds(), rebuilds) << "same count: updated in place";
    holder.SetHandlesScale(1.0);
    EXPECT_EQ(holder.HandleRebuilds(), rebuilds);

    holder.SetHandlesVisible(false);
    EXPECT_TRUE(holder.Handles().empty());
    EXPECT_FALSE(holder.HandlesShown());
    EXPECT_TRUE(holder.OutlineVisible());
}

TEST(ShapeHandles, TransformPointsMovesAnAnchorWithItsControlPoints)
{
    Shapes shapes;
    shapes.rwPaths().push_back(openPath());
    ShapesOverlayModel holder;
    holder.UpdateShapes(&shapes);
    holder.UpdateSelection(ShapeSelection{{0, {4}}});
    holder.TransformPoints(&shapes, tAffineTransform<double>::translation(100, 0));
    const auto& e = holder.ShapesCopy()->Paths()[0]->Elements();
    EXPECT_EQ(e[4].x, 120) << "the anchor";
    EXPECT_EQ(e[3].x, 120) << "the control point that ends at it";
    EXPECT_EQ(e[2].x, 14) << "the first control point belongs to the anchor before";
    EXPECT_EQ(e[1].x, 10);
    EXPECT_EQ(e[5].x, 20);
    EXPECT_EQ(shapes.Paths()[0]->Elements()[4].x, 20) << "the document's shapes are untouched";

    holder.UpdateSelection(ShapeSelection{{0, {}}});
    holder.TransformShapes(&shapes, tAffineTransform<double>::translation(0, 5));
    EXPECT_EQ(holder.ShapesCopy()->Paths()[0]->Elements()[0].y, 5);
    EXPECT_EQ(holder.ShapesCopy()->Paths()[0]->Elements()[4].x, 20) << "points are taken from the source";
}

TEST(ShapeHandles, UpdateShapeLayerOffset)
{
    BufferMgr mgr;
    ShapesLayer layer;
    SharedPtr<ShapesLayer::sDataHolder> h(new ShapesLayer::sDataHolder);
    ShapesLayer::sDataHolder* d = h.exclusiveData();
    d->shapes.exclusiveData()->rwPaths().push_back(openPath());
    sDocXForm identity;
    layer.SetOffset(PointT<int>(0, 0));
    UpdateShapeLayerOffset(d, &layer, identity, mgr);
    EXPECT_EQ(d->shapes->BoundsBox(mgr), RectT<int>(0, 0, 20, 30));
    EXPECT_EQ(layer.Offset(), PointT<int>(0, 0));

    // With a stroke margin of 2 the paths move to (2, 2) and the offset goes to the padded box.
    d->params.penMode = 1;
    d->params.penWidth = 4;
    d->params.joinStyle = int(Qt::RoundJoin);
    UpdateShapeLayerOffset(d, &layer, identity, mgr);
    EXPECT_EQ(d->shapes->BoundsBox(mgr), RectT<int>(2, 2, 22, 32));
    EXPECT_EQ(layer.Offset(), PointT<int>(-2, -2));
}
