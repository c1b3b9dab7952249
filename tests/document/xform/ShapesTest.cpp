// The shapes engine: the selection box (a straight path still gets a frame), point ids, and a
// straight path transformed through the editor with its vectors, not its pixels.
#include "EditorFixture.h"
#include "document/layers/ShapeHandles.h"
#include "document/layers/ShapesLayer.h"
#include "document/xform/ShapesTransform.h"

namespace XFormTest {
namespace {

using Holder = ShapesLayer::sDataHolder;

SharedPtr<Shape_Elements> straight(PointT<double> a, PointT<double> b)
{
    SharedPtr<Shape_Elements> path(new Shape_Elements);
    path.exclusiveData()->moveTo(a.x, a.y);
    path.exclusiveData()->lineTo(b.x, b.y);
    return path;
}

TEST(ShapesEngine, StraightPathsGetAOnePixelFrame)
{
    struct Case {
        PointT<double> a, b;
        RectT<double> want;
    };
    const Case cases[] = {
        {{10, 20}, {70, 20}, RectT<double>(10, 19.5, 70, 20.5)},
        {{30, 5}, {30, 45}, RectT<double>(29.5, 5, 30.5, 45)},
        {{10, 20}, {70, 50}, RectT<double>(10, 20, 70, 50)},
    };
    for (const Case& c : cases) {
        Shapes shapes;
        shapes.rwPaths().push_back(straight(c.a, c.b));
        const ShapeSelection whole = {{0, {}}};
        BufferMgr buffers;
        const RectT<double> box = ShapesTransform::SelectionBox(&whole, &shapes, false, buffers);
        EXPECT_DOUBLE_EQ(box.left, c.want.left);
        EXPECT_DOUBLE_EQ(box.top, c.want.top);
        EXPECT_DOUBLE_EQ(box.right, c.want.right);
        EXPECT_DOUBLE_EQ(box.bottom, c.want.bottom);
        // In point mode too.
        const ShapeSelection points = {{0, {0, 1}}};
        const RectT<double> p = ShapesTransform::SelectionBox(&points, &shapes, true, buffers);
        EXPECT_GT(p.right - p.left, 0);
        EXPECT_GT(p.bottom - p.top, 0);
    }
}

TEST(ShapesEngine, PointIdsTieControlPointsToTheirAnchors)
{
    Shape_Elements p;
    p.moveTo(0, 0);
    p.cubicTo({1, 0}, {2, 0}, {3, 0});
    p.cubicTo({4, 0}, {5, 0}, {6, 0});
    // Elements: 0 move, 1 c1, 2 c2, 3 end, 4 c1, 5 c2, 6 end.
    const int want[] = {0, 0, 3, 3, 3, 6, 6};
    for (int j = 0; j < 7; ++j) EXPECT_EQ(ShapesTransform::PointId(p.Elements(), j), want[j]) << j;
}

// A straight horizontal path selected as a whole opens the editor with a frame and scales about
// its centre; the layer is rendered from the moved vectors.
TEST(ShapesEngine, StraightPathScalesThroughTheEditor)
{
    EditorRig rig(SizeT<int>(200, 120), DS::TypeUInt8, true, {{RectT<int>(0, 0, 200, 120), 1}});
    const SizeT<int> doc(200, 120);
    shared_ptr<Layer> layer(new ShapesLayer);
    SharedPtr<Holder> h(new Holder);
    Holder* d = h.exclusiveData();
    d->params.penMode = 1;
    d->params.penWidth = 3;
    d->shapes.exclusiveData()->rwPaths().push_back(straight({1, 1}, {61, 1}));
    d->rasterPlane = DS::PixelPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8, SizeT<int>(0, 0),
                                    SmartPtr<CMM::cProfile>());
    BufferMgr mgr;
    layer->SetOffset(PointT<int>(40, 50));
    d->UpdateRasterPlane(Nemro::Detail::tRegion<int>(), doc, layer->Offset(), mgr, nullptr);
    static_cast<ShapesLayer*>(layer.get())->SetDataHolder(h);
    rig.ws.BeginTransaction(QStringLiteral("shape"), QString(), 5);
    const unsigned id = rig.ws.internalAddLayer(layer, true, 0, rig.ids[0], InsertAbove);
    rig.ws.Commit();
    rig.ws.SetSingleActiveLayer(id);
    rig.original = rig.ws.Document();
    const Layer* before = rig.ws.Document()->GetLayer(id).get();
    BufferMgr b0;
    const sDocXForm frame0 = before->GetXForm(b0, true);
    const auto* holder0 = static_cast<const ShapesLayer*>(before)->DataHolder().data();
    const auto& e0 = holder0->shapes->Paths()[0]->Elements();
    const PointT<double> a0 = frame0.forward.map(PointT<double>(e0[0].x, e0[0].y));
    const PointT<double> b0i = frame0.forward.map(PointT<double>(e0[1].x, e0[1].y));

    static const ShapeSelection whole = {{0, {}}};
    sXFromLParam request = interactive(2);
    request.shapes = &whole;
    ASSERT_TRUE(rig.open(request).isEmpty());
    auto* engine = dynamic_cast<ShapesTransform*>(rig.engine());
    ASSERT_NE(engine, nullptr);
    EXPECT_GT(engine->contentRect.bottom - engine->contentRect.top, 0);
    sXFromLParam scale;
    scale.mode = XF_Scale;
    scale.value = PointT<double>(2, 3);
    scale.silent = true;
    ASSERT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(8), &scale));
    rig.ok();
    const Layer* after = rig.ws.Document()->GetLayer(id).get();
    BufferMgr b1;
    const sDocXForm frame1 = after->GetXForm(b1, true);
    const auto& e1 = static_cast<const ShapesLayer*>(after)->DataHolder()->shapes->Paths()[0]->Elements();
    const PointT<double> a1 = frame1.forward.map(PointT<double>(e1[0].x, e1[0].y));
    const PointT<double> b1i = frame1.forward.map(PointT<double>(e1[1].x, e1[1].y));
    const double cx = (a0.x + b0i.x) / 2;
    EXPECT_NEAR(a1.x, cx - (cx - a0.x) * 2, 1e-6);
    EXPECT_NEAR(b1i.x, cx + (b0i.x - cx) * 2, 1e-6);
    EXPECT_NEAR(a1.y, a0.y, 1e-6);
    EXPECT_NEAR(b1i.y, b0i.y, 1e-6);
    EXPECT_FALSE(after->OpacityBounds().isEmpty());
}

}  // namespace
}  // namespace XFormTest
