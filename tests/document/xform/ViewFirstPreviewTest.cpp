// A drag's preview at 100 % of a layer larger than the view: the tiles the view shows are
// rendered first and the rest later. What the view shows must be what the whole nearest preview
// shows, also after a scroll; once the rest is rendered the layer is the whole preview; a move
// after it shifts the whole preview; OK gives the bicubic transform bit for bit and Cancel the
// original pixels, however many partial previews ran.
#include <QThread>
#include <algorithm>

#include "EditorFixture.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/xform/PathOptions.h"

namespace XFormTest {
namespace ViewFirstPreviewTestLocal {

using Nemro::Document::Detail::cSceneGraph;
using Nemro::Document::XFormUtils::FreeTransform;
using Nemro::Document::XFormUtils::XFormPathOptions;
using Nemro::Document::XFormUtils::xformPathOptions;
using Nemro::TestSupport::DenseChannel;

struct FixedViewport : RenderViewport {
    RectT<double> view;
    double ImageZoom() const override { return 1.0; }
    RectT<double> ImageViewRect() const override { return view; }
};

bool settle(cSceneGraph& g)
{
    for (int quiet = 0, n = 0; quiet < 3; ++n) {
        if (n > 20000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 2);
        quiet = (g.JobInProcessing() || g.PendingValidations() > 0 || !g.IsValid()) ? 0 : quiet + 1;
        if (!quiet) QThread::msleep(1);
    }
    return true;
}

// The full-size composite a fresh graph makes of `doc`.
DS::PixelPlane freshComposite(const shared_ptr<DocumentData>& doc)
{
    cSceneGraph g;
    ActiveLayers active;
    g.BuildTree(doc, 0, active, 1);
    g.Validate(false);
    FixedViewport vp;
    vp.view = RectT<double>(0, 0, doc->Size().width, doc->Size().height);
    g.SetImageViewport(&vp);
    for (const shared_ptr<Layer>& l : doc->Root()->GetChildren())
        g.InvalidateLayer(l->Id(), DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), nullptr);
    g.Validate(true);
    EXPECT_TRUE(settle(g));
    DS::PixelPlane out(g.Composite().level(0).plane);
    g.StopJobContext();
    g.SetImageViewport(nullptr);
    return out;
}

shared_ptr<DocumentData> withLayer(const shared_ptr<DocumentData>& doc, unsigned id, const shared_ptr<Layer>& layer)
{
    shared_ptr<DocumentData> e(new DocumentData(*doc));
    e->rwRoot().ExclusiveData();
    e->rwRoot()->rwGetChild(id) = layer;
    return e;
}

// Whether the two planes hold the same samples over `area` (all of them with an empty area).
::testing::AssertionResult sameOver(const DS::PixelPlane& a, const DS::PixelPlane& b, RectT<int> area = RectT<int>())
{
    if (!(a.size() == b.size())) return ::testing::AssertionFailure() << "sizes differ";
    if (area.isEmpty()) area = RectT<int>(a.size());
    area &= RectT<int>(a.size());
    for (DS::Channel c : {DS::Alpha, DS::Red, DS::Green, DS::Blue}) {
        const DenseChannel da = DenseChannel::fromChannel(*a.channelReadOnly(c));
        const DenseChannel db = DenseChannel::fromChannel(*b.channelReadOnly(c));
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (std::memcmp(da.at(x, y), db.at(x, y), size_t(da.elementSize())) != 0)
                    return ::testing::AssertionFailure() << "channel " << int(c) << " differs at " << x << "," << y;
    }
    return ::testing::AssertionSuccess();
}

// Whether two layers of one frame hold the same samples over the document's `area`.
::testing::AssertionResult sameLayerOver(const Layer& a, const Layer& b, const RectT<int>& area)
{
    if (!(a.Offset() == b.Offset()) || !(a.RasterPlane().size() == b.RasterPlane().size()))
        return ::testing::AssertionFailure() << "frames differ";
    const PointT<int> o = a.Offset();
    const RectT<int> r = area.translated(PointT<int>(-o.x, -o.y)) & RectT<int>(a.RasterPlane().size());
    return sameOver(a.RasterPlane(), b.RasterPlane(), r);
}

LayerBuild layerOver(const RectT<int>& rect, uint64_t seed)
{
    LayerBuild b;
    b.rect = rect;
    b.seed = seed;
    return b;
}

RectT<int> viewRect(EditorRig& rig)
{
    const RectT<double> v = rig.window.ImageViewRect(true);
    return RectT<int>(int(std::floor(v.left)), int(std::floor(v.top)), int(std::ceil(v.right)), int(std::ceil(v.bottom)));
}

void preview(Transform* e, double angle, PointT<double> shift = {0, 0})
{
    e->mode = XF_Rotate;
    e->BeginUpdateTransform(false);
    e->xform.angle = float(angle);
    e->xform.translation = PointT<double>(e->xform.translation.x + shift.x, e->xform.translation.y + shift.y);
    e->xform.UpdateMatrices();
    e->ApplyTransform(false);
}

// The layer's whole nearest preview of the engine's transform, as the path before renders it.
shared_ptr<Layer> wholePreview(const Layer* source, const sDocXForm& x, SizeT<int> size)
{
    shared_ptr<Layer> l(static_cast<Layer*>(source->Clone()));
    BufferMgr buffers;
    l->Transform(source, x, size, buffers, XFormStrategies(2), nullptr);
    return l;
}

struct Case {
    const char* name;
    int type;
    bool alpha;
    RectT<int> rect;  // the layer, off the tile grid
};

class ViewFirst : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { xformPathOptions.set({}); }
};

const SizeT<int> kDoc(1300, 1000);

// Two partial previews, the view compared with the whole preview; a scroll, the newly shown
// part compared; then the rest: the layer and every pixel of the view are the whole preview's.
TEST_P(ViewFirst, ViewShowsTheWholePreviewAlsoAfterAScrollAndTheRestCompletesIt)
{
    const Case& k = GetParam();
    EditorRig rig(kDoc, k.type, k.alpha, {layerOver(k.rect, 5)});
    const unsigned id = rig.ids[0];
    rig.window.SetImagePivotZoom(Nemro::DPoint(420, 330), 1.0);
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    ASSERT_TRUE(settle(*rig.graph));
    ASSERT_EQ(rig.graph->ShownLevel(), 0);
    auto* e = dynamic_cast<FreeTransform*>(rig.engine());
    ASSERT_TRUE(e);
    e->restInterval = 600000;  // the rest only when asked
    const Layer* source = rig.originalLayer(id);

    preview(e, 24);
    ASSERT_TRUE(settle(*rig.graph));
    preview(e, 31);
    ASSERT_TRUE(settle(*rig.graph));
    ASSERT_TRUE(e->ViewFirstPending());
    const shared_ptr<Layer> whole = wholePreview(source, e->xform, kDoc);
    const DS::PixelPlane expected = freshComposite(withLayer(rig.original, id, whole));
    const RectT<int> first = viewRect(rig);
    EXPECT_TRUE(sameOver(rig.graph->Composite().level(0).plane, expected, first)) << k.name;
    // The layer is not whole yet: the preview did skip parts.
    EXPECT_FALSE(sameLayer(*rig.layer(id), *whole)) << k.name;

    // A scroll to the document's far corner shows the whole preview there as well.
    rig.window.SetImagePivot(Nemro::DPoint(1050, 800), true);
    const RectT<int> second = viewRect(rig);
    ASSERT_FALSE(first.intersects(second));
    ASSERT_TRUE(settle(*rig.graph));
    EXPECT_TRUE(e->ViewFirstPending());
    EXPECT_FALSE(e->PreviewOutdated());
    EXPECT_TRUE(sameOver(rig.graph->Composite().level(0).plane, expected, second)) << k.name;
    EXPECT_TRUE(sameOver(rig.graph->Composite().level(0).plane, expected, first)) << k.name;

    // The rest: the whole preview in the layer and on the whole composite.
    e->FinishViewFirst();
    ASSERT_TRUE(settle(*rig.graph));
    EXPECT_FALSE(e->ViewFirstPending());
    EXPECT_TRUE(sameLayer(*rig.layer(id), *whole)) << k.name;
    EXPECT_TRUE(sameOver(rig.graph->Composite().level(0).plane, expected)) << k.name;
    rig.cancel();
}

// Partial previews, one of them into the plane of the one before (the same raster size), a move
// that shifts the preview, then OK: the committed layer is the bicubic transform, and the
// view's composite what a fresh graph makes of it.
TEST_P(ViewFirst, CommitAfterPartialPreviewsIsTheBicubicTransform)
{
    const Case& k = GetParam();
    for (const bool viewFirst : {true, false}) {
        xformPathOptions.change([&](XFormPathOptions& o) { o.viewFirstPreviews = viewFirst; });
        EditorRig rig(kDoc, k.type, k.alpha, {layerOver(k.rect, 6)});
        const unsigned id = rig.ids[0];
        rig.window.SetImagePivotZoom(Nemro::DPoint(650, 500), 1.0);
        ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
        ASSERT_TRUE(settle(*rig.graph));
        auto* e = dynamic_cast<FreeTransform*>(rig.engine());
        ASSERT_TRUE(e);
        e->restInterval = 600000;
        const Layer* source = rig.originalLayer(id);
        preview(e, 30);
        ASSERT_TRUE(settle(*rig.graph));
        EXPECT_EQ(e->ViewFirstPending(), viewFirst);
        preview(e, -30);  // the same bounding box: the raster is reused
        ASSERT_TRUE(settle(*rig.graph));
        // A pure move after the partial preview: the whole preview shifted, as before.
        e->mode = XF_Move;
        e->BeginUpdateTransform(false);
        e->xform.translation = PointT<double>(e->xform.translation.x + 37, e->xform.translation.y - 21);
        e->xform.UpdateMatrices();
        e->ApplyTransform(false);
        ASSERT_TRUE(settle(*rig.graph));
        EXPECT_FALSE(e->ViewFirstPending());
        {
            // The path before shifts its whole preview of -30 degrees by whole pixels.
            xformPathOptions.change([&](XFormPathOptions& o) { o.viewFirstPreviews = false; });
            EditorRig before(kDoc, k.type, k.alpha, {layerOver(k.rect, 6)});
            before.window.SetImagePivotZoom(Nemro::DPoint(650, 500), 1.0);
            ASSERT_TRUE(before.open(interactive(2)).isEmpty());
            auto* b = dynamic_cast<FreeTransform*>(before.engine());
            preview(b, 30);
            preview(b, -30);
            b->mode = XF_Move;
            b->BeginUpdateTransform(false);
            b->xform.translation = PointT<double>(b->xform.translation.x + 37, b->xform.translation.y - 21);
            b->xform.UpdateMatrices();
            b->ApplyTransform(false);
            EXPECT_TRUE(sameLayer(*rig.layer(id), *before.layer(before.ids[0]))) << k.name;
            before.cancel();
            xformPathOptions.change([&](XFormPathOptions& o) { o.viewFirstPreviews = viewFirst; });
        }
        preview(e, 47, {-15, 11});
        ASSERT_TRUE(settle(*rig.graph));
        EXPECT_EQ(e->ViewFirstPending(), viewFirst);
        const sDocXForm state = e->xform;
        e->ApplyTransform(true);
        ASSERT_TRUE(settle(*rig.graph));
        EXPECT_FALSE(e->ViewFirstPending());
        const shared_ptr<Layer> expected = transformedCopy(source, state, kDoc);
        EXPECT_TRUE(sameLayer(*rig.layer(id), *expected)) << k.name << (viewFirst ? "" : " (path before)");
        EXPECT_TRUE(sameOver(rig.graph->Composite().level(0).plane, freshComposite(rig.ws.Document()))) << k.name;
        rig.ok();
        EXPECT_TRUE(sameLayer(*rig.layer(id), *expected)) << k.name;
    }
}

// Cancel after partial previews: the layer and the whole composite are the original's.
TEST_P(ViewFirst, CancelRestoresTheExactPixels)
{
    const Case& k = GetParam();
    EditorRig rig(kDoc, k.type, k.alpha, {layerOver(k.rect, 7)});
    const unsigned id = rig.ids[0];
    rig.window.SetImagePivotZoom(Nemro::DPoint(300, 700), 1.0);
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    ASSERT_TRUE(settle(*rig.graph));
    auto* e = dynamic_cast<FreeTransform*>(rig.engine());
    ASSERT_TRUE(e);
    e->restInterval = 600000;
    preview(e, 12);
    ASSERT_TRUE(settle(*rig.graph));
    preview(e, 77);
    ASSERT_TRUE(settle(*rig.graph));
    EXPECT_TRUE(e->ViewFirstPending());
    const DS::PixelPlane original = freshComposite(rig.original);
    EXPECT_FALSE(sameOver(rig.graph->Composite().level(0).plane, original, viewRect(rig)));
    rig.cancel();
    ASSERT_TRUE(settle(*rig.graph));
    EXPECT_TRUE(sameLayer(*rig.layer(id), *rig.originalLayer(id)));
    EXPECT_TRUE(sameOver(rig.graph->Composite().level(0).plane, original));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewFirst,
    ::testing::Values(Case{"8-bit, alpha", DS::TypeUInt8, true, RectT<int>(37, 29, 1237, 965)},
                      Case{"8-bit, opaque", DS::TypeUInt8, false, RectT<int>(0, 0, 1300, 1000)},
                      Case{"16-bit, alpha", DS::TypeUInt16, true, RectT<int>(65, 63, 1263, 937)},
                      Case{"float, opaque", DS::TypeFloat, false, RectT<int>(1, 64, 1299, 999)}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

// The rest renders on its own once the drag rests; a zoom out to a reduced level shows the
// whole layer, and the drag goes on with level previews.
TEST(ViewFirstEnd, RestRendersWhenTheDragRestsAndAZoomOutShowsTheWholeLayer)
{
    EditorRig rig(kDoc, DS::TypeUInt8, true, {layerOver(RectT<int>(20, 10, 1280, 990), 9)});
    const unsigned id = rig.ids[0];
    rig.window.SetImagePivotZoom(Nemro::DPoint(650, 500), 1.0);
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    ASSERT_TRUE(settle(*rig.graph));
    auto* e = dynamic_cast<FreeTransform*>(rig.engine());
    ASSERT_TRUE(e);
    const Layer* source = rig.originalLayer(id);
    e->restInterval = 20;
    preview(e, 15);
    EXPECT_TRUE(e->ViewFirstPending());
    QTest::qWait(100);
    ASSERT_TRUE(settle(*rig.graph));
    EXPECT_FALSE(e->ViewFirstPending());
    EXPECT_TRUE(sameLayer(*rig.layer(id), *wholePreview(source, e->xform, kDoc)));
    EXPECT_TRUE(sameOver(rig.graph->Composite().level(0).plane, freshComposite(rig.ws.Document())));

    e->restInterval = 600000;
    preview(e, 40);
    ASSERT_TRUE(settle(*rig.graph));
    EXPECT_TRUE(e->ViewFirstPending());
    EXPECT_FALSE(sameLayer(*rig.layer(id), *wholePreview(source, e->xform, kDoc)));
    rig.window.SetImagePivotZoom(Nemro::DPoint(650, 500), 0.3);
    ASSERT_TRUE(settle(*rig.graph));
    ASSERT_GT(rig.graph->ShownLevel(), 0);
    EXPECT_FALSE(e->PreviewOutdated());
    // The document's part of the layer is the whole preview's (the rest, outside, not seen).
    EXPECT_TRUE(e->ViewFirstPending());
    EXPECT_TRUE(sameLayerOver(*rig.layer(id), *wholePreview(source, e->xform, kDoc), RectT<int>(kDoc)));
    // On at the reduced level: no view-first state, the layer's pixels left alone.
    preview(e, 41);
    ASSERT_TRUE(settle(*rig.graph));
    EXPECT_FALSE(e->ViewFirstPending());
    const shared_ptr<Layer> held(static_cast<Layer*>(rig.layer(id)->Clone()));
    preview(e, 42);
    ASSERT_TRUE(settle(*rig.graph));
    EXPECT_FALSE(e->ViewFirstPending());
    EXPECT_TRUE(sameLayer(*rig.layer(id), *held));
    rig.cancel();
    ASSERT_TRUE(settle(*rig.graph));
    EXPECT_TRUE(sameLayer(*rig.layer(id), *rig.originalLayer(id)));
}

// A corner drag at 100 % on a layer larger than the view, with the update timer's previews
// between the moves (view-first, their rests on their own timer; or whole with the path before)
// and without: the same state, and the bicubic transform bit for bit, colours under transparent
// pixels included (the previews reuse the plane the commit renders into).
TEST(ViewFirstEnd, MouseDragResultDoesNotDependOnPreviews)
{
    const RectT<int> r(100, 90, 1200, 950);
    EditorRig rig(kDoc, DS::TypeUInt8, true, {layerOver(r, 11)});
    for (const bool viewFirst : {true, false}) {
        xformPathOptions.change([&](XFormPathOptions& o) { o.viewFirstPreviews = viewFirst; });
        std::vector<shared_ptr<Layer>> results;
        std::vector<sDocXForm> states;
        for (bool previews : {false, true}) {
            rig.load(kDoc, DS::TypeUInt8, true, {layerOver(r, 11)});
            rig.window.SetImagePivotZoom(Nemro::DPoint(1150, 900), 1.0);
            ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
            ASSERT_TRUE(settle(*rig.graph));
            auto* e = dynamic_cast<FreeTransform*>(rig.engine());
            ASSERT_TRUE(e);
            const PointT<double> corner = e->xform.ContentsToScreen(e->handlePoints[4]);
            const QPoint at(int(std::lround(corner.x)), int(std::lround(corner.y)));
            ASSERT_TRUE(rig.viewport()->rect().contains(at));
            Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseMove, at);
            Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseButtonPress, at);
            ASSERT_EQ(e->dragState, 1);
            bool partial = false;
            for (int i = 1; i <= 5; ++i) {
                Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseMove, at + QPoint(-9 * i, -5 * i));
                if (previews) {
                    for (int t = 0; t < 40 && !e->ViewFirstPending(); ++t) QTest::qWait(10);
                    if (!viewFirst) QTest::qWait(200);
                    partial = partial || e->ViewFirstPending();
                }
            }
            EXPECT_EQ(partial, previews && viewFirst);
            Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseButtonRelease, at + QPoint(-45, -25));
            EXPECT_EQ(e->dragState, 0);
            EXPECT_FALSE(e->ViewFirstPending());
            states.push_back(e->xform);
            ASSERT_TRUE(settle(*rig.graph));
            EXPECT_TRUE(sameOver(rig.graph->Composite().level(0).plane, freshComposite(rig.ws.Document())));
            rig.ok();
            results.push_back(shared_ptr<Layer>(static_cast<Layer*>(rig.layer(rig.ids[0])->Clone())));
        }
        ASSERT_EQ(states.size(), 2u);
        EXPECT_TRUE(states[0] == states[1]);
        EXPECT_TRUE(sameLayer(*results[0], *results[1])) << (viewFirst ? "view-first" : "path before");
        EXPECT_TRUE(sameLayer(*results[0], *transformedCopy(rig.originalLayer(rig.ids[0]), states[0], kDoc)));
    }
    xformPathOptions.set({});
}

}  // namespace ViewFirstPreviewTestLocal
}  // namespace XFormTest
