// The shapes engine: the selection box (a straight horizontal or vertical path has none and is
// refused), point ids, paths and points transformed through the editor with their vectors, not
// their pixels, its inner undo, and the other layers as snap targets.
#include <QMessageBox>
#include <QTimer>

#include "EditorFixture.h"
#include "document/layers/ShapeHandles.h"
#include "document/layers/ShapesLayer.h"
#include "document/xform/ShapesTransform.h"
#include "style/StyleApplication.h"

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

// Closes every modal message box that comes up and remembers their texts.
struct ShapesMessageCatcher {
    QStringList texts;
    QTimer timer;
    ShapesMessageCatcher()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        timer.start();
    }
};

// A straight horizontal or vertical selection has no extent across: its box is empty, in both
// modes; a slanted one keeps the box of its points.
TEST(ShapesEngine, StraightPathsHaveAnEmptyBox)
{
    struct Case {
        PointT<double> a, b;
        bool empty;
    };
    const Case cases[] = {
        {{10, 20}, {70, 20}, true},
        {{30, 5}, {30, 45}, true},
        {{10, 20}, {70, 50}, false},
    };
    for (const Case& c : cases) {
        Shapes shapes;
        shapes.rwPaths().push_back(straight(c.a, c.b));
        BufferMgr buffers;
        const ShapeSelection whole = {{0, {}}};
        const ShapeSelection points = {{0, {0, 1}}};
        for (const auto& [selection, pointMode] : {std::pair(&whole, false), std::pair(&points, true)}) {
            const RectT<double> box = ShapesTransform::SelectionBox(selection, &shapes, pointMode, buffers);
            EXPECT_EQ(!(box.left < box.right && box.top < box.bottom), c.empty) << c.a.x << "," << c.a.y << " " << pointMode;
            if (!c.empty) {
                EXPECT_DOUBLE_EQ(box.left, 10);
                EXPECT_DOUBLE_EQ(box.top, 20);
                EXPECT_DOUBLE_EQ(box.right, 70);
                EXPECT_DOUBLE_EQ(box.bottom, 50);
            }
        }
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

// Adds a shapes layer of `paths` (stroked, 3 pixels wide) at `offset` as one history step and
// makes it the active layer; the original snapshot becomes the one after it.
unsigned addShapes(EditorRig& rig, const std::vector<SharedPtr<Shape_Elements>>& paths, PointT<int> offset)
{
    shared_ptr<Layer> layer(new ShapesLayer);
    SharedPtr<Holder> h(new Holder);
    Holder* d = h.exclusiveData();
    d->params.penMode = 1;
    d->params.penWidth = 3;
    for (const auto& p : paths) d->shapes.exclusiveData()->rwPaths().push_back(p);
    d->rasterPlane = DS::PixelPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8, SizeT<int>(0, 0),
                                    SmartPtr<CMM::cProfile>());
    BufferMgr mgr;
    layer->SetOffset(offset);
    static_cast<ShapesLayer*>(layer.get())->SetDataHolder(h);
    // Normalised as the editors keep a shapes layer: the paths' bounds start at the stroke margin.
    UpdateShapeLayerOffset(d, layer.get(), layer->GetXForm(mgr, true), mgr);
    d->UpdateRasterPlane(Nemro::Detail::tRegion<int>(), rig.ws.Document()->Size(), layer->Offset(), mgr, nullptr);
    rig.ws.BeginTransaction(QStringLiteral("shape"), QString(), 5);
    const unsigned id = rig.ws.internalAddLayer(layer, true, 0, rig.ids.back(), InsertAbove);
    rig.ws.Commit();
    rig.ws.SetSingleActiveLayer(id);
    rig.original = rig.ws.Document();
    return id;
}

// A copy of a shapes layer that shares neither its data holder nor its shapes with it (the engine
// writes both in place).
shared_ptr<Layer> snapshot(const Layer* layer)
{
    shared_ptr<Layer> copy(static_cast<Layer*>(layer->Clone()));
    static_cast<ShapesLayer*>(copy.get())->rwDataHolder().exclusiveData()->shapes.exclusiveData();
    return copy;
}

// Every element of every path of a shapes layer in document coordinates.
std::vector<std::vector<PointT<double>>> documentPoints(const Layer* layer)
{
    BufferMgr buffers;
    const sDocXForm frame = layer->GetXForm(buffers, true);
    std::vector<std::vector<PointT<double>>> out;
    for (const auto& path : static_cast<const ShapesLayer*>(layer)->DataHolder()->shapes->Paths()) {
        out.emplace_back();
        for (const auto& e : path->Elements()) out.back().push_back(frame.forward.map(PointT<double>(e.x, e.y)));
    }
    return out;
}

void shapesCommand(EditorRig& rig, eXFormMode kind, double x, double y)
{
    sXFromLParam p;
    p.mode = kind;
    p.value = PointT<double>(x, y);
    p.silent = true;
    ASSERT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(8), &p));
}

SharedPtr<Shape_Elements> curve()
{
    // Elements: 0 move, 1 c1, 2 c2, 3 end, 4 c1, 5 c2, 6 end.
    SharedPtr<Shape_Elements> path(new Shape_Elements);
    path.exclusiveData()->moveTo(10, 10);
    path.exclusiveData()->cubicTo({20, 10}, {30, 20}, {40, 20});
    path.exclusiveData()->cubicTo({50, 20}, {60, 30}, {70, 30});
    return path;
}

// A slanted path selected as a whole opens the editor with its frame and scales about its
// centre; the layer is rendered from the moved vectors.
TEST(ShapesEngine, SlantedPathScalesThroughTheEditor)
{
    EditorRig rig(SizeT<int>(200, 120), DS::TypeUInt8, true, {{RectT<int>(0, 0, 200, 120), 1}});
    const unsigned id = addShapes(rig, {straight({1, 1}, {61, 21})}, PointT<int>(40, 50));
    const auto p0 = documentPoints(rig.layer(id));

    static const ShapeSelection whole = {{0, {}}};
    sXFromLParam request = interactive(2);
    request.shapes = &whole;
    ASSERT_TRUE(rig.open(request).isEmpty());
    auto* engine = dynamic_cast<ShapesTransform*>(rig.engine());
    ASSERT_NE(engine, nullptr);
    EXPECT_GT(engine->contentRect.bottom - engine->contentRect.top, 0);
    shapesCommand(rig, XF_Scale, 2, 3);
    rig.ok();
    const auto p1 = documentPoints(rig.layer(id));
    const double cx = (p0[0][0].x + p0[0][1].x) / 2, cy = (p0[0][0].y + p0[0][1].y) / 2;
    for (int j = 0; j < 2; ++j) {
        EXPECT_NEAR(p1[0][j].x, cx + (p0[0][j].x - cx) * 2, 1e-6) << j;
        EXPECT_NEAR(p1[0][j].y, cy + (p0[0][j].y - cy) * 3, 1e-6) << j;
    }
    EXPECT_FALSE(rig.layer(id)->OpacityBounds().isEmpty());
}

// A straight horizontal path has no frame: opening the editor on it shows the message and the
// editor closes without a change. A silent command does not ask for a frame and goes ahead.
TEST(ShapesEngine, StraightSelectionIsRefusedInTheView)
{
    EditorRig rig(SizeT<int>(200, 120), DS::TypeUInt8, true, {{RectT<int>(0, 0, 200, 120), 1}});
    const unsigned id = addShapes(rig, {straight({1, 1}, {61, 1})}, PointT<int>(40, 50));
    static const ShapeSelection whole = {{0, {}}};
    {
        ShapesMessageCatcher catcher;
        sXFromLParam request = interactive(2);
        request.shapes = &whole;
        ASSERT_TRUE(rig.open(request).isEmpty());
        for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(catcher.texts, QStringList{QStringLiteral("Selection bound box doesn't contain any pixels")});
        EXPECT_FALSE(rig.ws.InTransaction());
        EXPECT_EQ(rig.ws.Document().get(), rig.original.get());
        rig.close();
    }
    const auto p0 = documentPoints(rig.layer(id));
    ShapesMessageCatcher catcher;
    sXFromLParam request;
    request.target = 2;
    request.shapes = &whole;
    request.silent = true;
    request.mode = XF_Move;
    request.value = PointT<double>(5, 7);
    ASSERT_TRUE(rig.open(request).isEmpty());
    for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    rig.close();
    EXPECT_TRUE(catcher.texts.isEmpty());
    EXPECT_NE(rig.ws.Document().get(), rig.original.get());
    const auto p1 = documentPoints(rig.layer(id));
    for (int j = 0; j < 2; ++j) {
        EXPECT_NEAR(p1[0][j].x, p0[0][j].x + 5, 1e-9) << j;
        EXPECT_NEAR(p1[0][j].y, p0[0][j].y + 7, 1e-9) << j;
    }
}

// Which elements a move takes along: the listed paths as wholes while every set is empty; once a
// point id is listed only the selected points with their control points move, and a path listed
// with an empty set stays put.
TEST(ShapesEngine, WholePathsOrSelectedPoints)
{
    struct Case {
        const char* name;
        ShapeSelection selection;
        std::vector<std::vector<int>> moved;  // per path, the elements that move
    };
    const Case cases[] = {
        {"whole first", {{0, {}}}, {{0, 1}, {}, {}}},
        {"whole first and last", {{0, {}}, {2, {}}}, {{0, 1}, {}, {0, 1}}},
        {"end point of a segment", {{0, {}}, {1, {3}}}, {{}, {2, 3, 4}, {}}},
        {"start and last point", {{1, {0, 6}}}, {{}, {0, 1, 5, 6}, {}}},
        {"points of two paths", {{1, {3}}, {2, {1}}}, {{}, {2, 3, 4}, {1}}},
    };
    EditorRig rig(SizeT<int>(200, 120), DS::TypeUInt8, true, {{RectT<int>(0, 0, 200, 120), 1}});
    const unsigned id = addShapes(rig, {straight({5, 60}, {35, 80}), curve(), straight({90, 5}, {120, 40})}, PointT<int>(20, 10));
    const auto p0 = documentPoints(rig.layer(id));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sXFromLParam request = interactive(2);
        request.shapes = &c.selection;
        ASSERT_TRUE(rig.open(request).isEmpty());
        auto* engine = dynamic_cast<ShapesTransform*>(rig.engine());
        ASSERT_NE(engine, nullptr);
        shapesCommand(rig, XF_Move, 7, 3);
        rig.ok();
        const auto p1 = documentPoints(rig.layer(id));
        ASSERT_EQ(p1.size(), p0.size());
        for (size_t i = 0; i < p0.size(); ++i) {
            ASSERT_EQ(p1[i].size(), p0[i].size());
            for (size_t j = 0; j < p0[i].size(); ++j) {
                const bool moves = std::count(c.moved[i].begin(), c.moved[i].end(), int(j)) > 0;
                EXPECT_NEAR(p1[i][j].x, p0[i][j].x + (moves ? 7 : 0), 1e-9) << i << ":" << j;
                EXPECT_NEAR(p1[i][j].y, p0[i][j].y + (moves ? 3 : 0), 1e-9) << i << ":" << j;
            }
        }
        rig.ws.Undo();
        ASSERT_EQ(rig.ws.Document().get(), rig.original.get());
    }
}

// Undo and redo inside the editor render the layer of the step before or after, sample for
// sample as a single rendering gives it, in both modes; Cancel leaves the layer as it was.
TEST(ShapesEngine, UndoAndRedoRenderTheStepsState)
{
    static const ShapeSelection whole = {{0, {}}, {1, {}}};
    static const ShapeSelection points = {{1, {3}}};
    EditorRig rig(SizeT<int>(200, 120), DS::TypeUInt8, true, {{RectT<int>(0, 0, 200, 120), 1}});
    const unsigned id = addShapes(rig, {straight({5, 60}, {35, 80}), curve()}, PointT<int>(20, 10));
    const shared_ptr<Layer> start = snapshot(rig.layer(id));
    for (const ShapeSelection* selection : {&whole, &points}) {
        SCOPED_TRACE(selection == &whole ? "whole" : "points");
        sXFromLParam request = interactive(2);
        request.shapes = selection;
        ASSERT_TRUE(rig.open(request).isEmpty());
        shapesCommand(rig, XF_Scale, 1.5, 2);
        const shared_ptr<Layer> scaled = snapshot(rig.layer(id));
        EXPECT_FALSE(sameLayer(*scaled, *start));
        shapesCommand(rig, XF_Rotate, 30, 0);
        const shared_ptr<Layer> turned = snapshot(rig.layer(id));
        EXPECT_FALSE(sameLayer(*turned, *scaled));
        ASSERT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(1), nullptr));
        EXPECT_TRUE(sameLayer(*rig.layer(id), *scaled));
        ASSERT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(1), nullptr));
        EXPECT_TRUE(sameLayer(*rig.layer(id), *start));
        EXPECT_FALSE(rig.editor->CanDoHostMenuAction(WorkSpaceFilter::eActionType(1), nullptr));
        ASSERT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(2), nullptr));
        EXPECT_TRUE(sameLayer(*rig.layer(id), *scaled));
        ASSERT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(2), nullptr));
        EXPECT_TRUE(sameLayer(*rig.layer(id), *turned));
        rig.cancel();
        EXPECT_EQ(rig.ws.Document().get(), rig.original.get());
        EXPECT_TRUE(sameLayer(*rig.layer(id), *start));
    }
}

// With snapping to layer rectangles on, the other visible layers are the snap targets while the
// engine is bound to the view; detached outside a transaction, the workspace's own targets (every
// visible layer) come back.
TEST(ShapesEngine, OtherLayersAreSnapTargetsWhileBound)
{
    EditorRig rig(SizeT<int>(200, 120), DS::TypeUInt8, true,
                  {{RectT<int>(0, 0, 200, 120), 1}, {RectT<int>(10, 20, 60, 50), 2}, {RectT<int>(150, 5, 190, 100), 3, true}});
    const unsigned id = addShapes(rig, {curve()}, PointT<int>(80, 40));
    DataView::Assistant* a = rig.window.GetAssistantRW();
    ASSERT_NE(a, nullptr);
    a->SetSnapMode(DataView::SnapModes(0x20));
    auto rectOf = [&](unsigned layerId) { return documentRect(rig.layer(layerId)); };
    auto has = [&](const RectT<double>& r) { return hasSnapTarget(a, r); };
    const RectT<double> own = rectOf(id), other = rectOf(rig.ids[1]), background = rectOf(rig.ids[0]);
    ASSERT_FALSE(own.isEmpty());
    static const ShapeSelection whole = {{0, {}}};
    sXFromLParam request = interactive(2);
    request.shapes = &whole;
    shared_ptr<DocumentData> doc = rig.ws.Document();
    Layer* layer = const_cast<Layer*>(doc->GetLayer(id).get());
    struct Bare : ShapesTransform {
        using ShapesTransform::ShapesTransform;
        bool eventFilter(QObject*, QEvent*) override { return false; }
    } engine(&rig.ws, doc, nullptr, layer, request);
    a->SetSnapLayers({});
    ASSERT_TRUE(engine.InitContentViewport(&rig.window));
    EXPECT_EQ(a->GetSnapLayers().size(), 2u);
    EXPECT_TRUE(has(other));
    EXPECT_TRUE(has(background));
    EXPECT_FALSE(has(own));
    ASSERT_TRUE(engine.InitContentViewport(nullptr));
    EXPECT_EQ(a->GetSnapLayers().size(), 3u);
    EXPECT_TRUE(has(own));
    EXPECT_TRUE(has(other));
}

// The handles of the shapes take the application's interface scale when the engine opens and
// follow each change of it at once.
TEST(ShapesEngine, HandlesFollowTheInterfaceScale)
{
    Nemro::Style::IStyleApplication* app = Nemro::Style::styleApplication();
    ASSERT_NE(app, nullptr);
    struct Restore {
        Nemro::Style::IStyleApplication* app;
        ~Restore() { app->setStyleScale(1.0); }
    } restore{app};
    app->setStyleScale(1.5);
    EditorRig rig(SizeT<int>(200, 120), DS::TypeUInt8, true, {{RectT<int>(0, 0, 200, 120), 1}});
    addShapes(rig, {straight({1, 1}, {61, 21})}, PointT<int>(40, 50));
    static const ShapeSelection points = {{0, {0}}};
    sXFromLParam request = interactive(2);
    request.shapes = &points;
    ASSERT_TRUE(rig.open(request).isEmpty());
    auto* engine = dynamic_cast<ShapesTransform*>(rig.engine());
    ASSERT_NE(engine, nullptr);
    EXPECT_DOUBLE_EQ(engine->shapeDecorations.HandlesScale(), 1.5);
    app->setStyleScale(2.0);
    EXPECT_DOUBLE_EQ(engine->shapeDecorations.HandlesScale(), 2.0);
    rig.cancel();
}

}  // namespace
}  // namespace XFormTest


