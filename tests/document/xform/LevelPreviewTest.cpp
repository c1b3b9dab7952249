// A drag's preview while the view shows a reduced pyramid level: rendered at that level only and
// shown by the scene graph, it must show what the full-size nearest preview shows at that level
// (within a pixel of its geometry and the smooth content's own step), leave the layer alone, and
// give way to the committed result or the original pixels on OK and Cancel.
#include <QThread>
#include <algorithm>
#include <cstdlib>

#include "EditorFixture.h"
#include "document/scenegraph/SceneGraph.h"

namespace XFormTest {
namespace LevelPreviewTestLocal {

using Nemro::Document::Detail::cSceneGraph;
using Nemro::TestSupport::DenseChannel;

struct FixedViewport : RenderViewport {
    double zoom = 1.0;
    RectT<double> view;
    double ImageZoom() const override { return zoom; }
    RectT<double> ImageViewRect() const override { return view; }
};

// A layer over `rect` of smooth ramps (red along x, green along y, blue along both) across the
// whole document, opaque.
snapshots_t rampDocument(SizeT<int> size, const RectT<int>& rect, int type, unsigned& id)
{
    shared_ptr<DocumentData> d(new DocumentData);
    d->SetSize(size);
    d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
    d->SetChannelType(type);
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), type, rect.size(),
                         SmartPtr<CMM::cProfile>());
    const double top = type == DS::TypeUInt8 ? 255.0 : 65535.0;
    for (DS::Channel c : plane.channelSet(DS::FilterAll)) {
        std::vector<uint16_t> v16(size_t(rect.width()) * rect.height());
        std::vector<uint8_t> v8(v16.size());
        for (int y = 0; y < rect.height(); ++y)
            for (int x = 0; x < rect.width(); ++x) {
                const double dx = double(x + rect.left) / size.width, dy = double(y + rect.top) / size.height;
                const double f = c == DS::Red ? dx : c == DS::Green ? dy : c == DS::Blue ? (dx + dy) / 2 : 1.0;
                const size_t i = size_t(y) * rect.width() + x;
                v16[i] = uint16_t(std::lround(f * 65535.0));
                v8[i] = uint8_t(std::lround(f * 255.0));
            }
        (void)top;
        if (type == DS::TypeUInt8) DS::setData(*plane.channelReadWrite(c), RectT<int>(rect.size()), v8.data(), unsigned(rect.width()));
        else DS::setData(*plane.channelReadWrite(c), RectT<int>(rect.size()), v16.data(), unsigned(rect.width() * 2));
    }
    auto* layer = new RasterLayer;
    layer->SetPlane(DS::PixelPlane::shared_ptr_t(new DS::PixelPlane(plane)));
    layer->SetOffset(rect.topLeft());
    shared_ptr<Layer> l(layer);
    id = d->internalAddLayer(l, 0, 0, InsertAbove);
    snapshots_t s;
    s.records.push_back({d, QString()});
    return s;
}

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

// The composite level `level` a fresh graph shows for `doc` at `zoom`.
DS::PixelPlane shownByFreshGraph(const shared_ptr<DocumentData>& doc, double zoom, int level)
{
    cSceneGraph g;
    ActiveLayers active;
    g.BuildTree(doc, 0, active, 1);
    g.Validate(false);
    FixedViewport vp;
    vp.zoom = zoom;
    vp.view = RectT<double>(0, 0, doc->Size().width, doc->Size().height);
    g.SetImageViewport(&vp);
    for (const shared_ptr<Layer>& l : doc->Root()->GetChildren())
        g.InvalidateLayer(l->Id(), DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), nullptr);
    g.Validate(true);
    EXPECT_TRUE(settle(g));
    EXPECT_EQ(g.ShownLevel(), level);
    DS::PixelPlane out(g.Composite().level(level).plane);
    g.StopJobContext();
    g.SetImageViewport(nullptr);
    return out;
}

// The document with layer `id` replaced by `layer`.
shared_ptr<DocumentData> withLayer(const shared_ptr<DocumentData>& doc, unsigned id, const shared_ptr<Layer>& layer)
{
    shared_ptr<DocumentData> e(new DocumentData(*doc));
    e->rwRoot().ExclusiveData();
    shared_ptr<Layer>& h = e->rwRoot()->rwGetChild(id);
    h = layer;
    return e;
}

// Every sample of `shown` lies within the samples of `reference` in its 3 x 3 neighbourhood,
// widened by `tol` (colours only where both are opaque: colours under transparency are not
// seen; coverage free on the reference's edges); at most `edgeBudget` alpha samples differ from
// the reference at their own place.
::testing::AssertionResult showsWithinAPixel(const DS::PixelPlane& shown, const DS::PixelPlane& reference, int tol,
                                             int edgeBudget)
{
    if (!(shown.size() == reference.size())) return ::testing::AssertionFailure() << "sizes differ";
    const DenseChannel sa = DenseChannel::fromChannel(*shown.channelReadOnly(DS::Alpha));
    const DenseChannel ra = DenseChannel::fromChannel(*reference.channelReadOnly(DS::Alpha));
    const bool wide = sa.elementSize() == 2;
    auto value = [wide](const DenseChannel& d, int x, int y) {
        return wide ? int(d.value<uint16_t>(x, y)) : int(d.value<uint8_t>(x, y));
    };
    const int opaque = wide ? 65535 : 255;
    const int w = sa.width(), h = sa.height();
    int alphaMoved = 0, shownCovered = 0;
    for (DS::Channel c : {DS::Alpha, DS::Red, DS::Green, DS::Blue}) {
        const DenseChannel s = DenseChannel::fromChannel(*shown.channelReadOnly(c));
        const DenseChannel r = DenseChannel::fromChannel(*reference.channelReadOnly(c));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool colour = c != DS::Alpha;
                if (colour && value(sa, x, y) != opaque) continue;
                int lo = INT32_MAX, hi = INT32_MIN;
                for (int j = std::max(0, y - 1); j <= std::min(h - 1, y + 1); ++j)
                    for (int i = std::max(0, x - 1); i <= std::min(w - 1, x + 1); ++i) {
                        if (colour && value(ra, i, j) != opaque) continue;
                        lo = std::min(lo, value(r, i, j));
                        hi = std::max(hi, value(r, i, j));
                    }
                const int v = value(s, x, y);
                if (colour && lo > hi) continue;  // no opaque reference pixel around: an edge
                // On an edge (covered and uncovered reference pixels around) a point sample may
                // take any coverage: a feature thinner than a level pixel shows whole or not at all.
                const bool edge = !colour && lo < opaque && hi > 0;
                if (!edge && (v < lo - tol || v > hi + tol))
                    return ::testing::AssertionFailure() << "channel " << int(c) << " at " << x << "," << y << ": " << v
                                                         << " outside " << lo << ".." << hi << " (+-" << tol << ")";
                if (!colour) {
                    if (std::abs(v - value(r, x, y)) > tol) ++alphaMoved;
                    if (v) ++shownCovered;
                }
            }
    }
    if (alphaMoved > edgeBudget)
        return ::testing::AssertionFailure() << alphaMoved << " alpha samples differ in place, budget " << edgeBudget;
    return ::testing::AssertionSuccess() << shownCovered << " covered, " << alphaMoved << " on the edges";
}

struct Case {
    const char* name;
    SizeT<int> size;
    double zoom;
    int level;
    double angle;
    RectT<int> rect;
    int type;
};

void rotatePreview(Transform* e, double angle)
{
    e->mode = XF_Rotate;
    e->BeginUpdateTransform(false);
    e->xform.angle = float(angle);
    e->xform.UpdateMatrices();
    e->ApplyTransform(false);
}

class LevelPreview : public ::testing::TestWithParam<Case> {};

// The preview at the shown level against the full-size nearest preview's level, then OK: the
// layer is the full-quality transform and the view shows exactly what a fresh graph shows.
TEST_P(LevelPreview, ShowsTheFullPreviewsLevelAndGivesWayToTheCommit)
{
    const Case& k = GetParam();
    const SizeT<int> size = k.size;
    EditorRig rig(size, k.type, true, {});
    unsigned id = 0;
    rig.ws.SetDocuments(rampDocument(size, k.rect, k.type, id), QStringLiteral("d"), true);
    rig.ws.SetSingleActiveLayer(id);
    rig.original = rig.ws.Document();
    rig.window.SetImagePivotZoom(Nemro::DPoint(size.width / 2.0, size.height / 2.0), k.zoom);
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    ASSERT_TRUE(settle(*rig.graph));
    ASSERT_EQ(rig.graph->ShownLevel(), k.level);
    Transform* e = rig.engine();
    const Layer* source = rig.originalLayer(id);

    // Two steps, the second replacing the first's pixels.
    rotatePreview(e, k.angle + 7);
    ASSERT_TRUE(settle(*rig.graph));
    rotatePreview(e, k.angle);
    ASSERT_TRUE(settle(*rig.graph));
    // The layer keeps its pixels while the level is previewed.
    EXPECT_TRUE(sameLayer(*rig.layer(id), *source));

    // What the full-size nearest preview showed at this level.
    shared_ptr<Layer> nearest(static_cast<Layer*>(source->Clone()));
    BufferMgr buffers;
    nearest->Transform(source, e->xform, size, buffers, XFormStrategies(2), nullptr);
    const DS::PixelPlane before = shownByFreshGraph(withLayer(rig.original, id, nearest), k.zoom, k.level);
    const DS::PixelPlane shown(rig.graph->Composite().level(k.level).plane);
    const int s = 1 << k.level;
    const int step = k.type == DS::TypeUInt8 ? 1 : 257;
    // A level pixel spans 2^level document pixels of ramps of at most 1 / (the shorter side) of
    // the range a pixel.
    const int tol = (s * (k.type == DS::TypeUInt8 ? 255 : 65535)) / std::min(size.width, size.height) + 2 * step;
    const int perimeter = 2 * (k.rect.width() + k.rect.height()) / s + 8;
    EXPECT_TRUE(showsWithinAPixel(shown, before, tol, 2 * perimeter)) << k.name;

    // OK: the layer is the full-quality result of the same matrix, the view what a fresh graph shows.
    const sDocXForm state = e->xform;
    e->ApplyTransform(true);
    ASSERT_TRUE(settle(*rig.graph));
    EXPECT_TRUE(sameLayer(*rig.layer(id), *transformedCopy(source, state, size)));
    const DS::PixelPlane after = shownByFreshGraph(rig.ws.Document(), k.zoom, k.level);
    for (DS::Channel c : {DS::Alpha, DS::Red, DS::Green, DS::Blue})
        EXPECT_TRUE(Nemro::TestSupport::sameSamples(*rig.graph->Composite().level(k.level).plane.channelReadOnly(c),
                                                    DenseChannel::fromChannel(*after.channelReadOnly(c))))
            << k.name << " channel " << int(c);
    rig.ok();
    EXPECT_TRUE(sameLayer(*rig.layer(id), *transformedCopy(source, state, size)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelPreview,
    ::testing::Values(
        Case{"half, 30 degrees, 65 x 63 across tile borders", {600, 450}, 0.5, 1, 30, RectT<int>(60, 60, 125, 123), DS::TypeUInt8},
        Case{"third, 45 degrees, one tile", {600, 450}, 0.3, 1, 45, RectT<int>(64, 64, 128, 128), DS::TypeUInt8},
        Case{"quarter, 60 degrees, the whole document", {1300, 1000}, 0.25, 2, 60, RectT<int>(0, 0, 1300, 1000), DS::TypeUInt8},
        Case{"fifth, 17.5 degrees, 16-bit", {1300, 1000}, 0.2, 2, 17.5, RectT<int>(130, 70, 963, 641), DS::TypeUInt16},
        Case{"half, 90 degrees, 1 x 1", {600, 450}, 0.5, 1, 90, RectT<int>(200, 150, 201, 151), DS::TypeUInt8}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

// Cancel after level previews: the view shows the original document exactly.
TEST(LevelPreviewEnd, CancelShowsTheOriginalPixels)
{
    const SizeT<int> size(600, 450);
    EditorRig rig(size, DS::TypeUInt8, true, {});
    unsigned id = 0;
    rig.ws.SetDocuments(rampDocument(size, RectT<int>(100, 80, 400, 300), DS::TypeUInt8, id), QStringLiteral("d"), true);
    rig.ws.SetSingleActiveLayer(id);
    rig.original = rig.ws.Document();
    rig.window.SetImagePivotZoom(Nemro::DPoint(300, 225), 0.3);
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    ASSERT_TRUE(settle(*rig.graph));
    ASSERT_EQ(rig.graph->ShownLevel(), 1);
    rotatePreview(rig.engine(), 33);
    ASSERT_TRUE(settle(*rig.graph));
    const DS::PixelPlane original = shownByFreshGraph(rig.original, 0.3, 1);
    EXPECT_FALSE(Nemro::TestSupport::sameSamples(*rig.graph->Composite().level(1).plane.channelReadOnly(DS::Alpha),
                                                 DenseChannel::fromChannel(*original.channelReadOnly(DS::Alpha))));
    rig.cancel();
    ASSERT_TRUE(settle(*rig.graph));
    EXPECT_TRUE(sameLayer(*rig.layer(id), *rig.originalLayer(id)));
    for (DS::Channel c : {DS::Alpha, DS::Red, DS::Green, DS::Blue})
        EXPECT_TRUE(Nemro::TestSupport::sameSamples(*rig.graph->Composite().level(1).plane.channelReadOnly(c),
                                                    DenseChannel::fromChannel(*original.channelReadOnly(c))))
            << "channel " << int(c);
}

// Zoomed to 100 % while the drag's timer runs: the preview is rendered again, in the layer, and
// the view's full-size level shows it.
TEST(LevelPreviewEnd, ZoomDuringTheDragRendersThePreviewAgain)
{
    const SizeT<int> size(600, 450);
    EditorRig rig(size, DS::TypeUInt8, true, {});
    unsigned id = 0;
    rig.ws.SetDocuments(rampDocument(size, RectT<int>(100, 80, 400, 300), DS::TypeUInt8, id), QStringLiteral("d"), true);
    rig.ws.SetSingleActiveLayer(id);
    rig.original = rig.ws.Document();
    rig.window.SetImagePivotZoom(Nemro::DPoint(300, 225), 0.3);
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    ASSERT_TRUE(settle(*rig.graph));
    Transform* e = rig.engine();
    e->mode = XF_Rotate;
    e->BeginUpdateTransform(true);  // as a drag does: the update timer runs
    e->xform.angle = 21;
    e->xform.UpdateMatrices();
    e->ApplyTransform(false);
    e->appliedXForm = e->xform;
    ASSERT_TRUE(settle(*rig.graph));
    EXPECT_TRUE(sameLayer(*rig.layer(id), *rig.originalLayer(id)));
    rig.window.SetImagePivotZoom(Nemro::DPoint(300, 225), 1.0);
    QTest::qWait(400);
    ASSERT_TRUE(settle(*rig.graph));
    ASSERT_EQ(rig.graph->ShownLevel(), 0);
    const Layer* source = rig.originalLayer(id);
    shared_ptr<Layer> nearest(static_cast<Layer*>(source->Clone()));
    BufferMgr buffers;
    nearest->Transform(source, e->xform, size, buffers, XFormStrategies(2), nullptr);
    EXPECT_TRUE(sameLayer(*rig.layer(id), *nearest));
    const DS::PixelPlane shown = shownByFreshGraph(withLayer(rig.original, id, nearest), 1.0, 0);
    for (DS::Channel c : {DS::Alpha, DS::Red, DS::Green, DS::Blue})
        EXPECT_TRUE(Nemro::TestSupport::sameSamples(*rig.graph->Composite().level(0).plane.channelReadOnly(c),
                                                    DenseChannel::fromChannel(*shown.channelReadOnly(c))))
            << "channel " << int(c);
    e->RollbackUpdateTransform();
}

// At 100 % the preview changes the layer with the nearest neighbour, as always.
TEST(LevelPreviewEnd, FullSizeViewPreviewsInTheLayer)
{
    const SizeT<int> size(300, 200);
    EditorRig rig(size, DS::TypeUInt8, true, {});
    unsigned id = 0;
    rig.ws.SetDocuments(rampDocument(size, RectT<int>(40, 30, 200, 150), DS::TypeUInt8, id), QStringLiteral("d"), true);
    rig.ws.SetSingleActiveLayer(id);
    rig.original = rig.ws.Document();
    rig.window.SetImagePivotZoom(Nemro::DPoint(150, 100), 1.0);
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    ASSERT_TRUE(settle(*rig.graph));
    ASSERT_EQ(rig.graph->ShownLevel(), 0);
    rotatePreview(rig.engine(), 25);
    ASSERT_TRUE(settle(*rig.graph));
    const Layer* source = rig.originalLayer(id);
    shared_ptr<Layer> nearest(static_cast<Layer*>(source->Clone()));
    BufferMgr buffers;
    nearest->Transform(source, rig.engine()->xform, size, buffers, XFormStrategies(2), nullptr);
    EXPECT_TRUE(sameLayer(*rig.layer(id), *nearest));
}

}  // namespace LevelPreviewTestLocal
}  // namespace XFormTest
