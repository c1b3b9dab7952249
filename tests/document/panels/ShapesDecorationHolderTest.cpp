// The shape overlays as items of the two viewport decorations: one polyline per flattened
// subpath under the holder's transform, two squares per anchor of the selected paths with the
// selected anchors inverted, updated in place while the counts stay and built anew otherwise.
#include <gtest/gtest.h>

#include "PanelTestSupport.h"
#include "document/ShapesDecorationHolder.h"
#include "gpu/FastViewport.h"

using namespace Nemro;
using namespace Nemro::Document;
using Detail::PointT;
using Detail::RectT;

namespace {

// Path 0: a closed square of four lines; path 1: move-to, one cubic, a line.
Shapes twoPaths()
{
    Shapes s("ShapesLayer");
    SharedPtr<Shape_Elements> a(new Shape_Elements);
    auto& e = a.exclusiveData()->rwElements();
    e = {{10, 10, 0}, {50, 10, 1}, {50, 50, 1}, {10, 50, 1}, {10, 10, 1}};
    a.exclusiveData()->SetDirtyBoundsBox(true);
    SharedPtr<Shape_Elements> b(new Shape_Elements);
    b.exclusiveData()->moveTo(100, 20);
    b.exclusiveData()->cubicTo({120, 0}, {140, 40}, {160, 20});
    b.exclusiveData()->rwElements().push_back({160, 60, 1});
    b.exclusiveData()->SetDirtyBoundsBox(true);
    s.rwPaths() = {a, b};
    return s;
}

RectT<double> areaOf(const GPU::Decoration& d, int item)
{
    return d.Shape(item)->Bounds();
}

}  // namespace

TEST(ShapesDecorationHolder, HandlesSitOnTheMappedAnchors)
{
    PanelTest::app();
    ShapesDecorationHolder h;
    const Shapes shapes = twoPaths();
    h.UpdateShapes(&shapes);
    h.UpdateTransform(tAffineTransform<double>(2, 0, 0, 2, 5, 7));
    h.UpdateSelection({{1, {3}}});  // path 1: anchors 0, 3, 4; anchor 3 selected

    const GPU::Decoration& handles = h.HandlesDecoration();
    ASSERT_EQ(handles.ShapeCount(), 6);
    EXPECT_EQ(handles.Priority(), 4);
    const PointT<double> anchors[3] = {{205, 47}, {325, 47}, {325, 127}};
    for (int k = 0; k < 3; ++k) {
        const GPU::cDecoShape* inner = handles.Shape(2 * k);
        const GPU::cDecoShape* outer = handles.Shape(2 * k + 1);
        EXPECT_EQ(inner->id, 2 * k + 1);
        EXPECT_EQ(outer->id, 2 * k + 2);
        // Side 7 from the anchor minus 3.5; an area item covers its last pixel too.
        const PointT<double> a = anchors[k];
        EXPECT_EQ(areaOf(handles, 2 * k + 1), RectT<double>(a.x - 3.5, a.y - 3.5, a.x + 3.5, a.y + 3.5)) << k;
        EXPECT_EQ(areaOf(handles, 2 * k), RectT<double>(a.x - 2.5, a.y - 2.5, a.x + 2.5, a.y + 2.5)) << k;
        const bool selected = k == 1;
        EXPECT_EQ(inner->lineColor, selected ? QColor(Qt::black) : QColor(Qt::white)) << k;
        EXPECT_EQ(outer->lineColor, selected ? QColor(Qt::white) : QColor(Qt::black)) << k;
        // The anchor lies inside its own handle and in no other.
        for (int j = 0; j < 3; ++j) {
            const RectT<double> r = areaOf(handles, 2 * j + 1);
            EXPECT_EQ(a.x >= r.left && a.x < r.right && a.y >= r.top && a.y < r.bottom, j == k);
        }
    }

    const GPU::Decoration& outline = h.OutlineDecoration();
    EXPECT_EQ(outline.ShapeCount(), 2) << "one polyline per subpath";
    EXPECT_EQ(outline.Transform(), tAffineTransform<double>(2, 0, 0, 2, 5, 7));
    EXPECT_EQ(handles.Transform(), tAffineTransform<double>()) << "handles are placed in image coordinates";
    EXPECT_EQ(areaOf(outline, 0).left, 10 - 0.5);
    EXPECT_TRUE(outline.IsVisibleFlag());
    EXPECT_TRUE(handles.IsVisibleFlag());
}

TEST(ShapesDecorationHolder, CountsDecideBetweenUpdateAndConstruction)
{
    PanelTest::app();
    ShapesDecorationHolder h;
    const Shapes shapes = twoPaths();
    h.UpdateShapes(&shapes);
    h.UpdateSelection({{0, {}}});
    const int outlines = h.OutlineConstructions(), handles = h.HandleConstructions();
    EXPECT_EQ(h.HandlesDecoration().ShapeCount(), 10);

    // Dragging the selected path moves the items in place.
    h.TransformShapes(&shapes, tAffineTransform<double>::translation(3, 4));
    EXPECT_EQ(h.OutlineConstructions(), outlines);
    EXPECT_EQ(h.HandleConstructions(), handles);
    EXPECT_EQ(areaOf(h.HandlesDecoration(), 1).left, 13 - 3.5);
    EXPECT_EQ(h.ShapesCopy()->Paths()[1]->Elements()[0].x, 100) << "unselected paths keep their points";
    EXPECT_EQ(shapes.Paths()[0]->Elements()[0].x, 10) << "the source is never written";

    // Selecting an anchor recolours in place; selecting another path changes the count.
    h.UpdateSelection({{0, {2}}});
    EXPECT_EQ(h.HandleConstructions(), handles);
    EXPECT_EQ(h.HandlesDecoration().Shape(4)->lineColor, QColor(Qt::black));
    h.UpdateSelection({{0, {2}}, {1, {}}});
    EXPECT_EQ(h.HandleConstructions(), handles + 1);
    EXPECT_EQ(h.HandlesDecoration().ShapeCount(), 16);

    // The same scale again does nothing; another scale resizes in place.
    h.SetHandlesScale(1.0);
    EXPECT_EQ(h.HandleConstructions(), handles + 1);
    h.SetHandlesScale(2.0);
    EXPECT_EQ(h.HandleConstructions(), handles + 1);
    EXPECT_EQ(areaOf(h.HandlesDecoration(), 1).width(), 14);
}

TEST(ShapesDecorationHolder, HiddenHandlesAndNoShapes)
{
    PanelTest::app();
    ShapesDecorationHolder h;
    const Shapes shapes = twoPaths();
    h.UpdateShapes(&shapes);
    h.UpdateSelection({{0, {0}}});
    h.SetHandlesVisible(false);
    EXPECT_EQ(h.HandlesDecoration().ShapeCount(), 0);
    EXPECT_FALSE(h.HandlesDecoration().IsVisibleFlag());
    EXPECT_TRUE(h.OutlineDecoration().IsVisibleFlag());
    h.SetHandlesVisible(true);
    EXPECT_EQ(h.HandlesDecoration().ShapeCount(), 10);
    EXPECT_TRUE(h.HandlesDecoration().IsVisibleFlag());

    // A path whose subpaths are lone move-tos has no outline item.
    Shapes lone("ShapesLayer");
    SharedPtr<Shape_Elements> p(new Shape_Elements);
    p.exclusiveData()->moveTo(1, 1);
    lone.rwPaths() = {p};
    h.UpdateShapes(&lone);
    EXPECT_EQ(h.OutlineDecoration().ShapeCount(), 0);

    h.UpdateShapes(nullptr);
    EXPECT_FALSE(h.HandlesDecoration().IsVisibleFlag());
    EXPECT_FALSE(h.OutlineDecoration().IsVisibleFlag());
}
