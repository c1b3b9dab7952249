// Thumbnails (the request list, the renderer and what it draws against the composite scaled
// down), the isolation of pass-through groups that carry effects, and the asynchronous job:
// requests while it runs, a synchronous validation that cuts it off.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/Selection.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/scenegraph/ThumbnailThread.h"
#include "document/workspace/WorkSpace.h"
#include "support/DenseChannel.h"

#include "SceneTestSupport.h"

namespace SceneGraphJobTestLocal {

using namespace Nemro::Document;
using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;
using Nemro::Document::Detail::cSceneGraph;
using Nemro::Document::Detail::ThumbnailThread;

namespace {

using SceneTestSupport::app;

shared_ptr<DocumentData> makeDoc(SizeT<int> size)
{
    shared_ptr<DocumentData> d(new DocumentData);
    d->SetChannelSet(ChannelSet::standardChannels(ColorSpaceRGB, true));
    d->SetChannelType(TypeUInt8);
    d->SetSize(size);
    return d;
}

// An opaque layer of one colour over `rect` (document coordinates), the rest transparent.
shared_ptr<Layer> flatLayer(const RectT<int>& rect, uint8_t r, uint8_t g, uint8_t b, int mode = LayerCombiner::Normal,
                            float opacity = 1.0f)
{
    auto* l = new RasterLayer;
    ChannelSet cs = ChannelSet::standardChannels(ColorSpaceRGB, true);
    PixelPlane::shared_ptr_t plane(new PixelPlane(cs, TypeUInt8, rect.size()));
    const uint8_t px[4] = {r, g, b, 255};
    fill(*plane.exclusiveData(), RectT<int>(rect.size()), px, plane->pixelFormat(FilterAll));
    l->SetPlane(plane);
    l->SetOffset(rect.topLeft());
    l->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(mode, opacity)));
    l->SetBlendChannels(cs);
    return shared_ptr<Layer>(l);
}

void validate(cSceneGraph& g, const shared_ptr<DocumentData>& d, int mode = 1)
{
    ActiveLayers active;
    g.BuildTree(d, 0, active, mode);
    g.Validate(false);
}

class Receiver : public QObject {
    Q_OBJECT
public:
    std::vector<QImage> images;
    std::vector<int> types;
    std::vector<int> codes;
public Q_SLOTS:
    void SignalFromThumbnailThread(int code, const void* data)
    {
        const auto* job = static_cast<const Nemro::Document::ThumbnailJob*>(data);
        images.push_back(job->image);
        types.push_back(job->kind);
        codes.push_back(code);
    }
};

// ---------------------------------------------------------------------------------------------
// Thumbnails

// A mask moved (the same mask object at another offset, its old and new places invalidated as
// the move tool does) and the move undone and redone, through the workspace and its graph: each
// state shows as a fresh render of the document does.
TEST(WorkspaceGraph, AMaskMovedAndTheMoveUndoneEqualAFreshRender)
{
    app();
    {
        auto* graph = new cSceneGraph;
        WorkSpace ws{std::unique_ptr<RenderGraph>(graph)};
        shared_ptr<DocumentData> d = makeDoc(SizeT<int>(256, 128));
        shared_ptr<Layer> under = flatLayer(RectT<int>(0, 0, 256, 128), 20, 220, 90);
        shared_ptr<Layer> top = flatLayer(RectT<int>(0, 0, 256, 128), 200, 40, 10);
        // A mask of 100 x 128: 255 on its left half, 0 on its right half.
        DataChannel::shared_ptr_t m(new DataChannel(SizeT<int>(100, 128), TypeUInt8));
        const uint8_t on = 255, off = 0;
        m.exclusiveData()->fillRect(RectT<int>(0, 0, 50, 128), &on);
        m.exclusiveData()->fillRect(RectT<int>(50, 0, 100, 128), &off);
        top->SetMask(m);
        top->SetMaskOffset(PointT<int>(10, 0));
        ChannelSet blend = top->BlendChannels();
        blend.addChannel(Mask);
        top->SetBlendChannels(blend);
        d->internalAddLayer(under, 0, 0, InsertAbove);
        d->internalAddLayer(top, 0, 0, InsertAbove);
        const unsigned id = top->Id();
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
        d = shared_ptr<DocumentData>();
        graph->Validate(false);
        auto sameAsFresh = [&](const char* when) {
            graph->Validate(false);
            cSceneGraph fresh;
            validate(fresh, ws.Document());
            for (Channel ch : {Red, Green, Blue, Alpha})
                ASSERT_TRUE(Nemro::TestSupport::sameSamples(
                    *graph->Composite().level(0).plane.channelReadOnly(ch),
                    Nemro::TestSupport::DenseChannel::fromChannel(*fresh.Composite().level(0).plane.channelReadOnly(ch))))
                    << when << " channel " << ch;
        };
        sameAsFresh("start");
        ws.BeginTransaction("move mask", QString(), BM_Command);
        Layer* l = ws.rwGetLayer(ws.rwDocument(), id, -1).get();
        ASSERT_EQ(l->Mask().data(), m.data());
        l->SetMaskOffset(PointT<int>(140, 0));
        ws.InvalidateLayer(id, ChannelSet{Mask}, RectT<int>(10, 0, 110, 128), false);
        ws.InvalidateLayer(id, ChannelSet{Mask}, RectT<int>(140, 0, 240, 128), false);
        ws.Commit();
        sameAsFresh("moved");
        ws.Undo();
        sameAsFresh("undone");
        ws.Redo();
        sameAsFresh("redone");
    }
}

TEST(Thumbnails, RequestsBringTheDocumentImageFirstAndHaveNoDuplicates)
{
    app();
    cSceneGraph g;
    shared_ptr<DocumentData> d = makeDoc(SizeT<int>(10, 10));
    g.GenLayersThumbnail(d, 7, -3);   // image and mask of layer 7
    g.GenLayersThumbnail(d, 7, -1);   // again: nothing new
    g.GenLayersThumbnail(d, 9, -4);   // the document only
    g.GenLayersThumbnail(d, 9, 1);    // positive: nothing
    g.GenOthersThumbnail(2, d, 3);
    const std::vector<Nemro::Document::ThumbnailRequest>& r = g.ThumbnailRequests();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].kind, ThumbnailLayer);
    EXPECT_EQ(r[0].id, 0u);
    EXPECT_EQ(r[1].kind, ThumbnailLayer);
    EXPECT_EQ(r[1].id, 7u);
    EXPECT_EQ(r[2].kind, ThumbnailMask);
    EXPECT_EQ(r[3].kind, ThumbnailSelection);
    EXPECT_EQ(r[3].id, 3u);
    g.SetGenerateThumbnail(false);
    g.GenLayersThumbnail(d, 11, -1);
    EXPECT_EQ(g.ThumbnailRequests().size(), 4u);
}

// The document's thumbnail, drawn by the thumbnail thread from the graph's clean composite
// level, is the composite scaled down: inside flat areas it holds their colour.
TEST(Thumbnails, DocumentThumbnailIsTheCompositeScaledDown)
{
    app();
    const SizeT<int> size(1024, 512);
    shared_ptr<DocumentData> d = makeDoc(size);
    shared_ptr<Layer> a = flatLayer(RectT<int>(0, 0, 512, 512), 200, 40, 10);
    shared_ptr<Layer> b = flatLayer(RectT<int>(256, 128, 768, 384), 20, 220, 90, LayerCombiner::Normal, 0.5f);
    d->internalAddLayer(a, 0, 0, InsertAbove);
    d->internalAddLayer(b, 0, 0, InsertAbove);
    cSceneGraph g;
    validate(g, d);
    PixelPlane source;
    ASSERT_TRUE(g.ThumbnailSource(ThumbnailLayer, 0, source));

    Receiver receiver;
    ThumbnailThread thread;
    thread.InitJobContext(&receiver, SLOT(SignalFromThumbnailThread(int, const void*)), false, QThread::LowPriority);
    Nemro::Document::ThumbnailJob job;
    job.kind = ThumbnailLayer;
    job.document = d.get();
    job.object = const_cast<LayerGroup*>(d->Root().get());
    job.source = source;
    thread.FillJobData(&job);
    thread.SetEnableJobContext(true);
    QElapsedTimer t;
    t.start();
    while (receiver.images.empty() && t.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    ASSERT_EQ(receiver.images.size(), 1u);
    QImage img = receiver.images[0].convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(img.width(), 256);
    ASSERT_EQ(img.height(), 128);
    // Reference colours from the composite itself at the centre of each area.
    const PixelPlane& c = g.Composite().level(0).plane;
    auto at = [&](Channel ch, int x, int y) {
        return int(Nemro::TestSupport::DenseChannel::fromChannel(*c.channelReadOnly(ch)).value<uint8_t>(x, y));
    };
    struct Probe { int x, y; };
    for (const Probe p : {Probe{40, 40}, Probe{100, 64}, Probe{160, 64}, Probe{230, 100}}) {
        const int dx = p.x * 4 + 2, dy = p.y * 4 + 2;
        const QRgb q = img.pixel(p.x, p.y);
        EXPECT_NEAR(qAlpha(q), at(Alpha, dx, dy), 2) << p.x << "," << p.y;
        if (at(Alpha, dx, dy) == 255) {
            EXPECT_NEAR(qRed(q), at(Red, dx, dy), 2) << p.x << "," << p.y;
            EXPECT_NEAR(qGreen(q), at(Green, dx, dy), 2) << p.x << "," << p.y;
            EXPECT_NEAR(qBlue(q), at(Blue, dx, dy), 2) << p.x << "," << p.y;
        }
    }
    // A layer's thumbnail comes from its node's data copy, a mask's from the mask copy.
    PixelPlane layerSource;
    EXPECT_TRUE(g.ThumbnailSource(ThumbnailLayer, a->Id(), layerSource));
    EXPECT_GT(layerSource.size().width, 0);
    EXPECT_FALSE(g.ThumbnailSource(ThumbnailMask, a->Id(), layerSource));
    thread.StopJobContext();
}

// Jobs with nothing to draw still deliver an image: 256 x 256, fully transparent white for a
// layer's or the document's image, opaque black for a mask and a selection. Queued together, the
// newest is rendered first; each goes out with the code 0 and its kind in the job.
TEST(Thumbnails, JobsWithoutPixelsDeliverTheStandInImagesNewestFirst)
{
    app();
    shared_ptr<DocumentData> d = makeDoc(SizeT<int>(10, 10));
    shared_ptr<Layer> layer = flatLayer(RectT<int>(0, 0, 10, 10), 1, 2, 3);
    d->internalAddLayer(layer, 0, 0, InsertAbove);
    shared_ptr<Nemro::Document::Selection> sel(new Nemro::Document::Selection);
    Receiver receiver;
    ThumbnailThread thread;
    thread.InitJobContext(&receiver, SLOT(SignalFromThumbnailThread(int, const void*)), false, QThread::LowPriority);
    QObject* objects[3] = {layer.get(), layer.get(), sel.get()};
    for (int kind : {int(ThumbnailLayer), int(ThumbnailMask), int(ThumbnailSelection)}) {
        Nemro::Document::ThumbnailJob job;
        job.kind = kind;
        job.document = d.get();
        job.object = objects[kind];
        thread.FillJobData(&job);
    }
    thread.SetEnableJobContext(true);
    QElapsedTimer t;
    t.start();
    while (receiver.images.size() < 3 && t.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    thread.StopJobContext();
    ASSERT_EQ(receiver.images.size(), 3u);
    EXPECT_EQ(receiver.types, (std::vector<int>{ThumbnailSelection, ThumbnailMask, ThumbnailLayer}));
    EXPECT_EQ(receiver.codes, (std::vector<int>{0, 0, 0}));
    for (size_t i = 0; i < 3; ++i) {
        const QImage img = receiver.images[i].convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(img.size(), QSize(256, 256)) << i;
        const QRgb want = receiver.types[i] == ThumbnailLayer ? qRgba(255, 255, 255, 0) : qRgba(0, 0, 0, 255);
        EXPECT_EQ(img.pixel(0, 0), want) << i;
        EXPECT_EQ(img.pixel(255, 255), want) << i;
    }
}

// The workspace built on the real graph: after the document is shown, every layer's
// thumbnail and the document's arrive through the graph's renderer and hold the layer's colour.
TEST(Thumbnails, WaitingForTheRendererReturnsAfterItsJobIsDelivered)
{
    app();
    const SizeT<int> size(130, 65);
    shared_ptr<DocumentData> d = makeDoc(size);
    shared_ptr<Layer> layer = flatLayer(RectT<int>(0, 0, 130, 65), 200, 40, 10);
    d->internalAddLayer(layer, 0, 0, InsertAbove);
    cSceneGraph g;
    validate(g, d);
    PixelPlane source;
    ASSERT_TRUE(g.ThumbnailSource(ThumbnailLayer, 0, source));
    Receiver receiver;
    g.InitThumbnailJobs(&receiver, SLOT(SignalFromThumbnailThread(int, const void*)));
    g.EnableThumbnailJobs(true);
    auto job = std::make_shared<Nemro::Document::ThumbnailJob>();
    job->kind = ThumbnailLayer;
    job->document = d.get();
    job->object = const_cast<LayerGroup*>(d->Root().get());
    job->source = source;
    g.FillThumbnailJob(job);
    // The renderer hands its result over through a blocking signal, so it can only arrive while
    // the wait processes events.
    g.WaitThumbnailJobs();
    ASSERT_EQ(receiver.images.size(), 1u);
    const QImage image = receiver.images[0].convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgba(200, 40, 10, 255));
}

TEST(Thumbnails, WorkspaceOnTheGraphReceivesLayerAndDocumentThumbnails)
{
    app();
    auto* graph = new cSceneGraph;
    WorkSpace ws{std::unique_ptr<RenderGraph>(graph)};
    std::vector<std::pair<int, int>> ready;
    QObject::connect(&ws, &WorkSpace::ThumbnailReady, [&](int k, int id) { ready.push_back({k, id}); });
    shared_ptr<DocumentData> d = makeDoc(SizeT<int>(130, 65));
    shared_ptr<Layer> a = flatLayer(RectT<int>(0, 0, 130, 65), 200, 40, 10);
    shared_ptr<Layer> b = flatLayer(RectT<int>(65, 0, 130, 65), 20, 220, 90);
    d->internalAddLayer(a, 0, 0, InsertAbove);
    d->internalAddLayer(b, 0, 0, InsertAbove);
    const unsigned ida = a->Id(), idb = b->Id();
    snapshots_t s;
    s.records.push_back({d, QString()});
    ws.SetDocuments(s, "doc", true);
    // Layers taken for writing ask for their thumbnails (and the document's).
    ws.BeginTransaction("touch", QString(), BM_Command);
    ws.rwGetLayer(ws.rwDocument(), ida, -1);
    ws.rwGetLayer(ws.rwDocument(), idb, -1);
    ws.Commit();
    auto has = [&](int kind, int id) {
        for (const auto& r : ready)
            if (r.first == kind && r.second == id) return true;
        return false;
    };
    QElapsedTimer t;
    t.start();
    while (!(has(ThumbnailLayer, int(ida)) && has(ThumbnailLayer, int(idb)) && has(ThumbnailLayer, 0)) &&
           t.elapsed() < 20000) {
        graph->Validate(false);
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    ASSERT_TRUE(has(ThumbnailLayer, int(ida)));
    ASSERT_TRUE(has(ThumbnailLayer, int(idb)));
    ASSERT_TRUE(has(ThumbnailLayer, 0));
    QImage la, lb, doc;
    ws.GetActualThumbnail(ThumbnailLayer, ida, la, -1);
    ws.GetActualThumbnail(ThumbnailLayer, idb, lb, -1);
    ws.GetActualThumbnail(ThumbnailLayer, 0, doc, -1);
    ASSERT_FALSE(la.isNull());
    ASSERT_FALSE(lb.isNull());
    ASSERT_FALSE(doc.isNull());
    la = la.convertToFormat(QImage::Format_ARGB32);
    lb = lb.convertToFormat(QImage::Format_ARGB32);
    doc = doc.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(la.pixel(la.width() / 4, la.height() / 2), qRgba(200, 40, 10, 255));
    EXPECT_EQ(lb.pixel(lb.width() * 3 / 4, lb.height() / 2), qRgba(20, 220, 90, 255));
    EXPECT_EQ(qAlpha(lb.pixel(lb.width() / 4, lb.height() / 2)), 0) << "layer b covers the right half only";
    EXPECT_EQ(doc.pixel(doc.width() / 4, doc.height() / 2), qRgba(200, 40, 10, 255));
    EXPECT_EQ(doc.pixel(doc.width() * 3 / 4, doc.height() / 2), qRgba(20, 220, 90, 255));
}

// Documents replaced while their thumbnails are being rendered: the jobs of a dropped document
// end without touching it (its snapshot and layers are gone), and the shown document's thumbnails
// still arrive with its own colours. Sizes 1, 63, 64, 65 and a large one are mixed in.
TEST(Thumbnails, DocumentsDroppedWhileTheirThumbnailsRenderLeaveOnlyTheShownOnesResults)
{
    app();
    auto* graph = new cSceneGraph;
    WorkSpace ws{std::unique_ptr<RenderGraph>(graph)};
    std::vector<std::pair<int, int>> ready;
    QObject::connect(&ws, &WorkSpace::ThumbnailReady, [&](int k, int id) { ready.push_back({k, id}); });
    const int sides[] = {1, 63, 64, 65, 700};
    unsigned shownLayer = 0;
    uint8_t shownRed = 0;
    for (int round = 0; round < 20; ++round) {
        const int side = sides[round % 5];
        const uint8_t red = uint8_t(10 + round * 12);
        shared_ptr<DocumentData> d = makeDoc(SizeT<int>(side, side));
        shared_ptr<Layer> a = flatLayer(RectT<int>(0, 0, side, side), red, 40, 10);
        d->internalAddLayer(a, 0, 0, InsertAbove);
        shownLayer = a->Id();
        shownRed = red;
        a = shared_ptr<Layer>();
        snapshots_t s;
        s.records.push_back({d, QString()});
        d = shared_ptr<DocumentData>();
        ws.SetDocuments(s, "doc", true);
        // The job of the document that went, which the load waited for, has reported meanwhile
        // (its layer has the same id): only what follows belongs to the shown document.
        ready.clear();
        s = snapshots_t();
        ws.BeginTransaction("touch", QString(), BM_Command);
        ws.rwGetLayer(ws.rwDocument(), shownLayer, -1);
        ws.Commit();
        // Hand the jobs over, then drop the document at once (every other round after a few
        // events, so that some jobs are mid-way).
        graph->Validate(false);
        if (round % 2) QCoreApplication::processEvents();
    }
    auto has = [&](int kind, int id) {
        for (const auto& r : ready)
            if (r.first == kind && r.second == id) return true;
        return false;
    };
    QElapsedTimer t;
    t.start();
    while (!has(ThumbnailLayer, int(shownLayer)) && t.elapsed() < 30000) {
        graph->Validate(false);
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    ASSERT_TRUE(has(ThumbnailLayer, int(shownLayer)));
    QImage image;
    ws.GetActualThumbnail(ThumbnailLayer, shownLayer, image, -1);
    ASSERT_FALSE(image.isNull());
    image = image.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgba(shownRed, 40, 10, 255));
}

// A workspace that goes while a thumbnail job reports: the report that reaches it during its
// destruction is not passed on to its listeners, which may have gone before it (here the
// listener's state is marked gone before the workspace's destructor runs).
TEST(Thumbnails, AWorkspaceGoingAwayPassesNoLateThumbnailsOn)
{
    app();
    int late = 0, ready = 0;
    bool gone = false;
    for (int round = 0; round < 3 && late == 0; ++round) {
        gone = false;
        auto* graph = new cSceneGraph;
        WorkSpace ws{std::unique_ptr<RenderGraph>(graph)};
        QObject::connect(&ws, &WorkSpace::ThumbnailReady, [&](int, int) { gone ? ++late : ++ready; });
        shared_ptr<DocumentData> d = makeDoc(SizeT<int>(300, 200));
        shared_ptr<Layer> a = flatLayer(RectT<int>(0, 0, 300, 200), 90, 40, 10);
        d->internalAddLayer(a, 0, 0, InsertAbove);
        const unsigned id = a->Id();
        a = shared_ptr<Layer>();
        snapshots_t s;
        s.records.push_back({d, QString()});
        d = shared_ptr<DocumentData>();
        ws.SetDocuments(s, "doc", true);
        s = snapshots_t();
        const int before = ready;
        QElapsedTimer t;
        t.start();
        while (ready == before && t.elapsed() < 20000) {
            ws.BeginTransaction("touch", QString(), BM_Command);
            ws.rwGetLayer(ws.rwDocument(), id, -1);
            ws.Commit();
            graph->Validate(false);
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        ASSERT_GT(ready, before);
        // Another job, whose report waits for the interface thread while nothing processes
        // events; then the listener goes, then the workspace.
        ws.BeginTransaction("touch", QString(), BM_Command);
        ws.rwGetLayer(ws.rwDocument(), id, -1);
        ws.Commit();
        graph->Validate(false);
        QThread::msleep(300);
        gone = true;
    }
    EXPECT_EQ(late, 0);
}

// A thumbnail job handed out and not finished (its report waits for the interface thread) when
// the workspace lets its document go: loading other documents returns with the renderer idle,
// and a workspace that goes takes in the report of the job its renderer runs before its graph
// goes.
TEST(Thumbnails, AWorkspaceEndsItsRunningThumbnailJobBeforeItsDocumentOrGraphGoes)
{
    app();
    struct WatchedGraph : cSceneGraph {
        std::function<void()> goes;
        ~WatchedGraph() override
        {
            if (goes) goes();
        }
    };
    // True when the job had ended as the workspace let its document go.
    auto ended = [](bool destroy) {
        auto* graph = new WatchedGraph;
        auto ws = std::make_unique<WorkSpace>(std::unique_ptr<RenderGraph>(graph));
        int ready = 0;
        QObject::connect(ws.get(), &WorkSpace::ThumbnailReady, [&](int, int) { ++ready; });
        shared_ptr<DocumentData> d = makeDoc(SizeT<int>(300, 200));
        shared_ptr<Layer> a = flatLayer(RectT<int>(0, 0, 300, 200), 90, 40, 10);
        const unsigned id = d->internalAddLayer(a, 0, 0, InsertAbove);
        a = shared_ptr<Layer>();
        snapshots_t s;
        s.records.push_back({d, QString()});
        d = shared_ptr<DocumentData>();
        ws->SetDocuments(s, "doc", true);
        s = snapshots_t();
        // The renderer at work once.
        QElapsedTimer t;
        t.start();
        while (ready == 0 && t.elapsed() < 20000) {
            ws->BeginTransaction("touch", QString(), BM_Command);
            ws->rwGetLayer(ws->rwDocument(), id, -1);
            ws->Commit();
            graph->Validate(false);
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        EXPECT_GT(ready, 0);
        // One job, of the document thumbnail, handed out; nothing processes events from here.
        ws->BeginTransaction("touch", QString(), BM_Command);
        ws->rwGetParentGroup(ws->rwDocument(), id, 0);
        ws->Commit();
        graph->Validate(false);
        const LayerGroup* root = ws->Document()->Root().get();
        EXPECT_TRUE(root->GetThumbnailTag(false).isEmpty());
        EXPECT_TRUE(graph->ThumbnailJobInProcessing());
        if (!destroy) {
            snapshots_t next;
            next.records.push_back({makeDoc(SizeT<int>(50, 40)), QString()});
            ws->SetDocuments(next, "other", true);
            return !graph->ThumbnailJobInProcessing();
        }
        // The job renders meanwhile, then waits with its report.
        QThread::msleep(300);
        bool reported = false;
        graph->goes = [&] { reported = !root->GetThumbnailTag(false).isEmpty(); };
        ws.reset();
        return reported;
    };
    EXPECT_TRUE(ended(false)) << "loading another document";
    // The renderer may not have reached the job within the sleep: a job not begun is dropped.
    bool destroyed = false;
    for (int round = 0; round < 3 && !destroyed; ++round) destroyed = ended(true);
    EXPECT_TRUE(destroyed) << "the workspace goes";
}

// ---------------------------------------------------------------------------------------------
// Groups

class TestEffect : public LayerEffect {
public:
    int Type() const override { return 1; }
    ePriority Priority() const override { return Above; }
    Scriptable* Clone() const override { return new TestEffect(*this); }
};

// A pass-through group holding a Multiply layer multiplies onto the layers below it; with an
// enabled effect the group is isolated (Normal, opacity 1), so the Multiply layer composites
// onto transparency and the group lays it over the backdrop as it is.
TEST(Groups, PassThroughWithEffectsIsIsolatedByTheLayersState)
{
    app();
    const SizeT<int> size(64, 64);
    auto render = [&](bool withEffect) {
        shared_ptr<DocumentData> d = makeDoc(size);
        shared_ptr<Layer> below = flatLayer(RectT<int>(0, 0, 64, 64), 200, 200, 200);
        d->internalAddLayer(below, 0, 0, InsertAbove);
        auto* grp = new LayerGroup;
        grp->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::PassThrough, 1.0f)));
        grp->SetBlendChannels(ChannelSet::standardChannels(ColorSpaceRGB, true));
        if (withEffect) grp->AddEffect(shared_ptr<LayerEffect>(new TestEffect), 0);
        shared_ptr<Layer> gh(grp);
        const unsigned gid = d->internalAddLayer(gh, 0, 0, InsertAbove);
        shared_ptr<Layer> top = flatLayer(RectT<int>(0, 0, 64, 64), 100, 100, 100, LayerCombiner::Multiply);
        d->internalAddLayer(top, gid, 0, InsertAbove);
        cSceneGraph g;
        validate(g, d);
        return Nemro::TestSupport::DenseChannel::fromChannel(*g.Composite().level(0).plane.channelReadOnly(Red))
            .value<uint8_t>(10, 10);
    };
    EXPECT_NEAR(render(false), 200 * 100 / 255, 1);
    EXPECT_EQ(render(true), 100);
}

// ---------------------------------------------------------------------------------------------
// The asynchronous job

struct FakeViewport : RenderViewport {
    double zoom = 1.0;
    RectT<double> view;
    double ImageZoom() const override { return zoom; }
    RectT<double> ImageViewRect() const override { return view; }
};

// Validate(false) while a job is set stops it without a further signal and renders level 0 on
// the calling thread; Validated names the snapshot when the call returns.
TEST(AsyncJob, SynchronousValidationCutsTheJobOff)
{
    app();
    const SizeT<int> size(2048, 2048);
    shared_ptr<DocumentData> d = makeDoc(size);
    for (int i = 0; i < 6; ++i) {
        shared_ptr<Layer> l = flatLayer(RectT<int>(i * 100, i * 50, 2048, 2048), uint8_t(40 * i), 90, 200,
                                        i % 2 ? LayerCombiner::Multiply : LayerCombiner::Normal, 0.7f);
        d->internalAddLayer(l, 0, 0, InsertAbove);
    }
    cSceneGraph g;
    validate(g, d);
    FakeViewport vp;
    vp.zoom = 1.0;
    vp.view = RectT<double>(0, 0, 2048, 2048);
    g.SetImageViewport(&vp);
    std::vector<const DocumentData*> validated;
    QObject::connect(&g, &cSceneGraph::Validated, [&](const DocumentData* doc) { validated.push_back(doc); });

    shared_ptr<DocumentData> e(new DocumentData(*d));
    e->rwRoot().ExclusiveData();
    shared_ptr<Layer>& h = e->rwRoot()->rwGetChild(d->Root()->GetChildren().back()->Id());
    h.ExclusiveData();
    h->SetCommonVisible(false);
    ActiveLayers active;
    g.BuildTree(e, 0, active, 1);
    g.Validate(true);  // the job starts on the work thread
    EXPECT_TRUE(g.AsyncJob());
    g.Validate(false);
    EXPECT_FALSE(g.AsyncJob());
    ASSERT_FALSE(validated.empty());
    EXPECT_EQ(validated.back(), e.get());
    EXPECT_TRUE(g.IsValid());
    EXPECT_EQ(g.PendingValidations(), 0);
    EXPECT_EQ(g.ImagePyramid()->baseLevelIndex(), 0);
    cSceneGraph fresh;
    validate(fresh, e);
    for (Channel ch : ChannelSet{int(Red), int(Alpha)})
        EXPECT_TRUE(Nemro::TestSupport::sameSamples(
            *g.Composite().level(0).plane.channelReadOnly(ch),
            Nemro::TestSupport::DenseChannel::fromChannel(*fresh.Composite().level(0).plane.channelReadOnly(ch))));
    // Nothing else arrives later.
    const size_t count = validated.size();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(validated.size(), count);
    g.StopJobContext();
}

// Requests while a job runs are folded into one follow-up validation, which ends valid.
TEST(AsyncJob, RequestsWhileRunningFoldIntoOneFollowUp)
{
    app();
    const SizeT<int> size(1500, 1500);
    shared_ptr<DocumentData> d = makeDoc(size);
    std::vector<unsigned> ids;
    for (int i = 0; i < 4; ++i) {
        shared_ptr<Layer> l = flatLayer(RectT<int>(i * 64, 0, 1500, 1500), 30, uint8_t(50 * i), 100,
                                        LayerCombiner::Screen, 0.6f);
        ids.push_back(d->internalAddLayer(l, 0, 0, InsertAbove));
    }
    cSceneGraph g;
    validate(g, d);
    FakeViewport vp;
    vp.view = RectT<double>(0, 0, 300, 300);  // a small view: a priority pass and a background pass
    g.SetImageViewport(&vp);
    int validatedCount = 0;
    QObject::connect(&g, &cSceneGraph::Validated, [&](const DocumentData*) { ++validatedCount; });
    for (int i = 0; i < 5; ++i) {
        const RectT<int> r(0, 0, 1500, 1500);
        g.InvalidateLayer(ids[size_t(i % 4)], ChannelSet::standardChannels(ColorSpaceRGB, true), &r);
        QCoreApplication::processEvents();
    }
    QElapsedTimer t;
    t.start();
    while (!g.IsValid() && t.elapsed() < 30000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    ASSERT_TRUE(g.IsValid());
    EXPECT_GE(validatedCount, 1);
    EXPECT_EQ(g.PendingValidations(), 0);
    // The level 0 now rendered synchronously equals a fresh graph's.
    g.Validate(false);
    cSceneGraph fresh;
    validate(fresh, d);
    EXPECT_TRUE(Nemro::TestSupport::sameSamples(
        *g.Composite().level(0).plane.channelReadOnly(Green),
        Nemro::TestSupport::DenseChannel::fromChannel(*fresh.Composite().level(0).plane.channelReadOnly(Green))));
    g.StopJobContext();
}

// A validation started while the work thread is still inside a job whose last signal was
// handled is rendered in full: the ended job leaves the new one alone, and no announcement of
// the graph as valid comes before the new dirt is rendered.
TEST(AsyncJob, AValidationStartedAsAJobEndsIsRenderedInFull)
{
    app();
    const SizeT<int> size(640, 640);
    shared_ptr<DocumentData> d = makeDoc(size);
    std::vector<unsigned> ids;
    for (int i = 0; i < 3; ++i) {
        shared_ptr<Layer> l = flatLayer(RectT<int>(i * 64, 0, 640, 640), 30, uint8_t(60 * i), 100,
                                        LayerCombiner::Screen, 0.6f);
        ids.push_back(d->internalAddLayer(l, 0, 0, InsertAbove));
    }
    cSceneGraph g;
    validate(g, d);
    FakeViewport vp;
    vp.view = RectT<double>(0, 0, 640, 640);  // the whole image: one pass at level 0
    g.SetImageViewport(&vp);
    const RectT<int> all(0, 0, 640, 640);
    const ChannelSet rgba = ChannelSet::standardChannels(ColorSpaceRGB, true);
    std::vector<bool> cleanWhenAnnounced;
    bool restarted = false;
    QObject::connect(&g, &cSceneGraph::Validated, [&](const DocumentData*) {
        cleanWhenAnnounced.push_back(g.Composite().level(0).dirty.isEmpty());
        if (restarted) return;
        restarted = true;
        g.InvalidateLayer(ids[1], rgba, &all);
        // The queued validation runs here, before the work thread has left the ended job, as
        // when that thread is held up just after its last signal.
        QCoreApplication::removePostedEvents(&g, QEvent::MetaCall);
        g.Validate(true);
    });
    g.InvalidateLayer(ids[0], rgba, &all);
    QCoreApplication::removePostedEvents(&g, QEvent::MetaCall);
    g.Validate(true);
    ASSERT_TRUE(g.AsyncJob());
    QElapsedTimer t;
    t.start();
    while ((cleanWhenAnnounced.size() < 2 || !g.IsValid()) && t.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    ASSERT_GE(cleanWhenAnnounced.size(), 2u);
    for (size_t i = 0; i < cleanWhenAnnounced.size(); ++i) EXPECT_TRUE(cleanWhenAnnounced[i]) << "announcement " << i;
    EXPECT_TRUE(g.IsValid());
    EXPECT_TRUE(g.Composite().level(0).dirty.isEmpty());
    EXPECT_EQ(g.PendingValidations(), 0);
    g.StopJobContext();
}

// ---------------------------------------------------------------------------------------------
// Working channels and overlays

struct OverlayFixture {
    shared_ptr<DocumentData> d = makeDoc(SizeT<int>(200, 150));
    unsigned layerId = 0, selectionId = 0;
    cSceneGraph g;

    OverlayFixture()
    {
        app();
        shared_ptr<Layer> l = flatLayer(RectT<int>(30, 20, 130, 90), 10, 20, 30);
        layerId = d->internalAddLayer(l, 0, 0, InsertAbove);
        shared_ptr<Nemro::Document::Selection> sel(new Nemro::Document::Selection);
        DataChannel::shared_ptr_t raster(new DataChannel(SizeT<int>(50, 40), TypeUInt8));
        const uint8_t v = 200;
        raster.exclusiveData()->fillRect(RectT<int>(0, 0, 50, 40), &v);
        sel->SetRaster(raster);
        sel->SetOffset(PointT<int>(70, 60));
        selectionId = d->AddSelection(sel, 0, InsertAbove);
        ActiveLayers active;
        active.layers = {layerId};
        g.BuildTree(d, selectionId, active, 1);
        g.Validate(false);
    }
    uint8_t extraAt(int x, int y) const
    {
        return Nemro::TestSupport::DenseChannel::fromChannel(*g.ExtraPyramid()->channelReadOnly(Alpha))
            .value<uint8_t>(x, y);
    }
};

TEST(WorkingChannels, RefusedRequestsChangeNothing)
{
    OverlayFixture f;
    const ChannelSet before = f.g.WorkingChannels();
    f.g.SetWorkingChannels(ChannelSet{int(Alpha), int(Mask)});
    EXPECT_EQ(f.g.WorkingChannels(), before);
    f.g.SetWorkingChannels(ChannelSet{int(Cyan)});
    EXPECT_EQ(f.g.WorkingChannels(), before);
    EXPECT_EQ(f.g.WorkingMode(), 1);
    f.g.SetWorkingChannels(ChannelSet{int(Red), int(Alpha)});
    EXPECT_EQ(f.g.WorkingMode(), 1);
    EXPECT_EQ(f.g.WorkingChannels(), (ChannelSet{int(Red), int(Alpha)}));
    // The layer has no mask: editing the mask falls back to the document channels.
    f.g.SetWorkingChannels(ChannelSet{int(Mask)});
    EXPECT_EQ(f.g.WorkingMode(), 1);
    EXPECT_EQ(f.g.WorkingChannels(), ChannelSet::standardChannels(ColorSpaceRGB, true));
    EXPECT_EQ(f.g.DrawExtraMode(), DrawDirect);
}

TEST(WorkingChannels, TheAnswerTellsWhetherTheWorkingChannelsChanged)
{
    OverlayFixture f;
    Nemro::Document::RenderGraph& graph = f.g;
    const ChannelSet document = ChannelSet::standardChannels(ColorSpaceRGB, true);
    struct Case {
        ChannelSet request;
        bool changed;
        ChannelSet after;
    } const cases[] = {
        {ChannelSet{int(Alpha), int(Mask)}, false, document},  // refused: two extra channels
        {ChannelSet{int(Cyan)}, false, document},              // refused: another colour space
        {ChannelSet{int(Red), int(Alpha)}, true, ChannelSet{int(Red), int(Alpha)}},
        {ChannelSet{int(Red), int(Alpha)}, false, ChannelSet{int(Red), int(Alpha)}},  // already in force
        {ChannelSet{int(Mask)}, true, document},   // no mask: falls back to the document channels
        {ChannelSet{int(Mask)}, false, document},  // falls back to what is already in force
        {ChannelSet{int(Alpha)}, true, ChannelSet{int(Alpha)}},
        {document, true, document},
    };
    ASSERT_EQ(f.g.WorkingChannels(), document);
    for (const Case& c : cases) {
        EXPECT_EQ(graph.SetWorkingChannels(c.request), c.changed);
        EXPECT_EQ(f.g.WorkingChannels(), c.after);
    }
}

TEST(WorkingChannels, AlphaOfTheActiveLayerIsShownInTheExtraPyramid)
{
    OverlayFixture f;
    f.g.SetWorkingChannels(ChannelSet{int(Alpha)});
    EXPECT_EQ(f.g.WorkingMode(), 2);
    EXPECT_EQ(f.g.DrawExtraMode(), DrawDirect);
    EXPECT_FALSE(f.g.SetDrawExtraMode_Mask(DrawOnWhite));  // not the kind shown
    EXPECT_TRUE(f.g.SetDrawExtraMode_Alpha(DrawMask));
    EXPECT_EQ(f.g.DrawExtraMode(), DrawMask);
    f.g.Validate(false);
    ASSERT_EQ(f.g.ExtraPyramid()->level(0).size(), SizeT<int>(200, 150));
    EXPECT_EQ(f.extraAt(30, 20), 255);
    EXPECT_EQ(f.extraAt(129, 89), 255);
    EXPECT_EQ(f.extraAt(29, 20), 0);
    EXPECT_EQ(f.extraAt(130, 89), 0);
    // Another active layer without alpha of its own (none at all) falls back to colour.
    EXPECT_EQ(f.g.SetActiveLayer(nullptr, 0), 4);
    EXPECT_EQ(f.g.WorkingMode(), 1);
}

TEST(WorkingChannels, TheWorkspacesDrawModeReachesTheShownChannelOnly)
{
    OverlayFixture f;
    f.g.SetWorkingChannels(ChannelSet{int(Alpha)});
    Nemro::Document::RenderGraph& graph = f.g;
    EXPECT_FALSE(graph.SetDrawExtraMode(Nemro::DataStorage::Mask, DrawOnWhite));  // not the kind shown
    EXPECT_FALSE(graph.SetDrawExtraMode(Red, DrawMask));
    EXPECT_FALSE(graph.SetDrawExtraMode(Alpha, 6));
    EXPECT_FALSE(graph.SetDrawExtraMode(Alpha, -1));
    EXPECT_EQ(f.g.DrawExtraMode(), DrawDirect);
    EXPECT_TRUE(graph.SetDrawExtraMode(Alpha, DrawOnBack));
    EXPECT_EQ(f.g.DrawExtraMode(), DrawOnBack);
    EXPECT_FALSE(graph.SetDrawExtraMode(Alpha, DrawOnBack));  // unchanged
}

TEST(WorkingChannels, SelectionIsShownInTheExtraPyramid)
{
    OverlayFixture f;
    f.g.SetWorkingChannels(ChannelSet{int(Nemro::DataStorage::Selection)});
    EXPECT_EQ(f.g.WorkingMode(), 3);
    EXPECT_EQ(f.g.DrawExtraMode(), DrawInvertedMask);
    f.g.Validate(false);
    EXPECT_EQ(f.extraAt(70, 60), 200);
    EXPECT_EQ(f.extraAt(119, 99), 200);
    EXPECT_EQ(f.extraAt(69, 60), 0);
    const auto sel = Nemro::TestSupport::DenseChannel::fromChannel(
        *f.g.SelectionPyramid()->channelReadOnly(Nemro::DataStorage::Selection));
    EXPECT_EQ(sel.value<uint8_t>(70, 60), 200);
    EXPECT_EQ(sel.value<uint8_t>(120, 100), 0);
    // A change of the selection while it is shown reaches the overlay as well: a new
    // selection under the same id.
    shared_ptr<Nemro::Document::Selection> moved(new Nemro::Document::Selection);
    DataChannel::shared_ptr_t raster(new DataChannel(SizeT<int>(50, 40), TypeUInt8));
    const uint8_t v = 90;
    raster.exclusiveData()->fillRect(RectT<int>(0, 0, 50, 40), &v);
    moved->SetRaster(raster);
    moved->SetOffset(PointT<int>(70, 60));
    moved->SetId(f.selectionId);
    f.g.SetActiveSelection(moved.get());
    f.g.Validate(false);
    EXPECT_EQ(f.extraAt(70, 60), 90);
    EXPECT_EQ(f.extraAt(119, 99), 90);
    // Without an active selection the selection can no longer be edited.
    EXPECT_EQ(f.g.SetActiveSelection(nullptr), 4);
    EXPECT_EQ(f.g.WorkingMode(), 1);
}


// A selection replaced by a smaller one under the same id (an inverted selection turned back, a
// deselected one drawn anew): the shown selection is the new one everywhere, inside the new
// bounds as well as in the ring around them that the old one covered.
TEST(WorkingChannels, TheSelectionPyramidFollowsASelectionThatShrinks)
{
    OverlayFixture f;
    const SizeT<int> size(200, 150);
    // The new selection: a triangle inside the box (70, 60)-(130, 110).
    auto triangle = [](int x, int y) { return x >= 70 && y >= 60 && y < 110 && x < 70 + (y - 60) + 10; };
    struct sCase {
        const char* name;
        uint8_t before;  // the old selection's value everywhere but the new bounds
        uint8_t inside;  // its value inside the new bounds
    } cases[] = {{"inverse of the triangle", 255, 0}, {"everything", 255, 255}, {"feathered", 180, 90}};
    for (const sCase& c : cases) {
        shared_ptr<Nemro::Document::Selection> wide(new Nemro::Document::Selection);
        DataChannel::shared_ptr_t all(new DataChannel(size, TypeUInt8));
        all.exclusiveData()->fillRect(RectT<int>(size), &c.before);
        for (int y = 60; y < 110; ++y)
            for (int x = 70; x < 130; ++x) {
                const uint8_t v = triangle(x, y) ? c.inside : c.before;
                all.exclusiveData()->fillRect(RectT<int>(x, y, x + 1, y + 1), &v);
            }
        wide->SetRaster(all);
        wide->SetId(f.selectionId);
        f.g.SetActiveSelection(wide.get());
        f.g.Validate(false);
        shared_ptr<Nemro::Document::Selection> small(new Nemro::Document::Selection);
        DataChannel::shared_ptr_t shape(new DataChannel(size, TypeUInt8));
        for (int y = 60; y < 110; ++y)
            for (int x = 70; x < 130; ++x) {
                const uint8_t v = triangle(x, y) ? 255 : 0;
                shape.exclusiveData()->fillRect(RectT<int>(x, y, x + 1, y + 1), &v);
            }
        small->SetRaster(shape);
        small->SetId(f.selectionId);
        f.g.SetActiveSelection(small.get());
        f.g.Validate(false);
        const auto shown = Nemro::TestSupport::DenseChannel::fromChannel(
            *f.g.SelectionPyramid()->channelReadOnly(Nemro::DataStorage::Selection));
        long wrong = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                wrong += shown.value<uint8_t>(x, y) != (triangle(x, y) ? 255 : 0);
        EXPECT_EQ(wrong, 0) << c.name;
        f.g.SetActiveSelection(nullptr);
    }
}

// A region of the selection marked as shown again is marked as it is: two far-apart pieces stay
// two pieces, not the box around them; pieces are added to what is dirty already; a region of
// another selection, or an empty one, marks nothing.
TEST(WorkingChannels, ARegionOfTheSelectionIsMarkedAsItIs)
{
    OverlayFixture f;
    ASSERT_TRUE(f.g.SelectionDirty().isEmpty());
    tRegion<int> two(RectT<int>(0, 0, 10, 10));
    two.Include(RectT<int>(150, 120, 160, 130));
    Nemro::Document::RenderGraph& graph = f.g;
    graph.InvalidateSelection(f.selectionId + 1, two);
    EXPECT_TRUE(f.g.SelectionDirty().isEmpty());
    graph.InvalidateSelection(f.selectionId, tRegion<int>());
    EXPECT_TRUE(f.g.SelectionDirty().isEmpty());
    graph.InvalidateSelection(f.selectionId, two);
    EXPECT_EQ(f.g.SelectionDirty().area(), 200);
    EXPECT_FALSE(f.g.SelectionDirty().intersects(RectT<int>(50, 50, 60, 60)));
    graph.InvalidateSelection(f.selectionId, tRegion<int>(RectT<int>(5, 5, 20, 10)));
    EXPECT_EQ(f.g.SelectionDirty().area(), 200 + 50);
    EXPECT_FALSE(f.g.SelectionDirty().intersects(RectT<int>(50, 50, 60, 60)));
    f.g.Validate(false);
    EXPECT_TRUE(f.g.SelectionDirty().isEmpty());
}

// A layer mask painted out wholly (every value 0, so that it covers nothing any more) hides
// its layer: the copy of the mask that the node keeps follows it, also where the old mask was
// opaque. Mask sizes around the tile edge, the mask at the document's corner and at an offset.
TEST(LayerMask, AMaskPaintedOutWhollyHidesItsLayer)
{
    app();
    struct sCase {
        int side;
        PointT<int> offset;
    } cases[] = {{1, {0, 0}}, {63, {0, 0}}, {64, {0, 0}}, {65, {0, 0}}, {65, {64, 0}}, {40, {7, 9}}};
    for (const sCase& c : cases) {
        const SizeT<int> size(130, 100);
        shared_ptr<DocumentData> d = makeDoc(size);
        shared_ptr<Layer> bottom = flatLayer(RectT<int>(size), 200, 10, 10);
        d->internalAddLayer(bottom, 0, 0, InsertAbove);
        shared_ptr<Layer> top = flatLayer(RectT<int>(size), 10, 10, 200);
        DataChannel::shared_ptr_t mask(new DataChannel(SizeT<int>(c.side, c.side), TypeUInt8));
        const uint8_t full = 255;
        mask.exclusiveData()->fillRect(RectT<int>(0, 0, c.side, c.side), &full);
        top->SetMask(mask);
        top->SetMaskOffset(c.offset);
        ChannelSet blend = top->BlendChannels();
        blend.addChannel(Mask);
        top->SetBlendChannels(blend);
        const unsigned id = d->internalAddLayer(top, 0, 0, InsertAbove);
        cSceneGraph g;
        validate(g, d);
        auto blueAt = [&](const cSceneGraph& graph, int x, int y) {
            return Nemro::TestSupport::DenseChannel::fromChannel(*graph.Composite().level(0).plane.channelReadOnly(Blue))
                .value<uint8_t>(x, y);
        };
        ASSERT_EQ(blueAt(g, c.offset.x, c.offset.y), 200) << c.side;

        shared_ptr<DocumentData> e(new DocumentData(*d));
        e->rwRoot().ExclusiveData();
        shared_ptr<Layer>& h = e->rwRoot()->rwGetChild(id);
        h.ExclusiveData();
        DataChannel::shared_ptr_t zero(new DataChannel(SizeT<int>(c.side, c.side), TypeUInt8));
        const uint8_t none = 0;
        zero.exclusiveData()->fillRect(RectT<int>(0, 0, c.side, c.side), &none);
        h->SetMask(zero);
        for (int mode : {1, 4}) {
            cSceneGraph edited;
            validate(edited, d);
            validate(edited, e, mode);
            cSceneGraph fresh;
            validate(fresh, e);
            EXPECT_EQ(blueAt(fresh, c.offset.x, c.offset.y), 10) << c.side;
            for (Channel ch : ChannelSet{int(Red), int(Blue), int(Alpha)})
                EXPECT_TRUE(Nemro::TestSupport::sameSamples(
                    *edited.Composite().level(0).plane.channelReadOnly(ch),
                    Nemro::TestSupport::DenseChannel::fromChannel(*fresh.Composite().level(0).plane.channelReadOnly(ch))))
                    << "side " << c.side << " offset " << c.offset.x << " mode " << mode << " channel " << ch;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The temporary floating layer

TEST(FloatingLayer, PlacedAboveTheCoveredLayerAndClearedAgain)
{
    app();
    const SizeT<int> size(160, 130);
    shared_ptr<DocumentData> d = makeDoc(size);
    shared_ptr<Layer> a = flatLayer(RectT<int>(0, 0, 160, 130), 200, 10, 10);
    shared_ptr<Layer> b = flatLayer(RectT<int>(40, 40, 120, 100), 10, 10, 200, LayerCombiner::Normal, 0.5f);
    const unsigned ida = d->internalAddLayer(a, 0, 0, InsertAbove);
    d->internalAddLayer(b, 0, 0, InsertAbove);
    cSceneGraph g;
    validate(g, d);
    const auto before = Nemro::TestSupport::DenseChannel::fromChannel(*g.Composite().level(0).plane.channelReadOnly(Red));

    // The floating pixels: a layer outside the document, composited between a and b.
    shared_ptr<Layer> floating = flatLayer(RectT<int>(10, 70, 90, 125), 20, 240, 20);
    floating->SetId(999);
    g.PlaceVirtualLayer(ida, static_cast<const RasterLayer*>(floating.get()));
    g.Validate(false);
    shared_ptr<DocumentData> withFloat(new DocumentData(*d));
    shared_ptr<Layer> copy(static_cast<Layer*>(floating->Clone()));
    copy->SetId(0);
    withFloat->internalAddLayer(copy, 0, ida, InsertAbove);
    cSceneGraph fresh;
    validate(fresh, withFloat);
    for (Channel ch : ChannelSet{int(Red), int(Green), int(Alpha)})
        EXPECT_TRUE(Nemro::TestSupport::sameSamples(
            *g.Composite().level(0).plane.channelReadOnly(ch),
            Nemro::TestSupport::DenseChannel::fromChannel(*fresh.Composite().level(0).plane.channelReadOnly(ch))))
            << "channel " << ch;

    g.ClearVirtualLayer(static_cast<const RasterLayer*>(floating.get()));
    g.Validate(false);
    EXPECT_TRUE(Nemro::TestSupport::sameSamples(*g.Composite().level(0).plane.channelReadOnly(Red), before));
}

// ---------------------------------------------------------------------------------------------
// Dissolve, structure and format changes

TEST(Dissolve, LayerAlphaIsDitheredByTheOpacity)
{
    app();
    const SizeT<int> size(128, 128);
    shared_ptr<DocumentData> d = makeDoc(size);
    shared_ptr<Layer> l = flatLayer(RectT<int>(0, 0, 128, 128), 255, 0, 0, LayerCombiner::Dissolve, 0.5f);
    d->internalAddLayer(l, 0, 0, InsertAbove);
    cSceneGraph g;
    validate(g, d);
    const auto a = Nemro::TestSupport::DenseChannel::fromChannel(*g.Composite().level(0).plane.channelReadOnly(Alpha));
    int opaque = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const int v = a.value<uint8_t>(x, y);
            ASSERT_TRUE(v == 0 || v == 255) << x << "," << y << " " << v;
            opaque += v == 255;
        }
    EXPECT_NEAR(opaque / double(128 * 128), 0.5, 0.05);
}

// Moving a top-level layer: every node takes its cache over, the whole composite is redone and
// equals a fresh render; a new document size recreates the composite cache.
TEST(TreeBuilding, ReorderAndResize)
{
    app();
    const SizeT<int> size(100, 90);
    shared_ptr<DocumentData> d = makeDoc(size);
    shared_ptr<Layer> a = flatLayer(RectT<int>(0, 0, 70, 60), 200, 10, 10);
    shared_ptr<Layer> b = flatLayer(RectT<int>(30, 30, 100, 90), 10, 200, 10, LayerCombiner::Normal, 0.6f);
    const unsigned ida = d->internalAddLayer(a, 0, 0, InsertAbove);
    const unsigned idb = d->internalAddLayer(b, 0, 0, InsertAbove);
    cSceneGraph g;
    validate(g, d);
    const auto* nodeA = g.LayerNode(ida);

    shared_ptr<DocumentData> e(new DocumentData(*d));
    e->rwRoot().ExclusiveData();
    shared_ptr<Layer> moved = e->rwRoot()->UnlinkChild(ida);
    e->rwRoot()->AddChild(moved, idb, InsertAbove);
    validate(g, e);
    EXPECT_NE(g.LayerNode(ida), nodeA);  // a new node, which took the old cache over
    ASSERT_EQ(g.Nodes().size(), 2u);
    EXPECT_EQ(g.Nodes()[1]->mLayerId, ida);
    cSceneGraph fresh;
    validate(fresh, e);
    for (Channel ch : ChannelSet{int(Red), int(Green), int(Alpha)})
        EXPECT_TRUE(Nemro::TestSupport::sameSamples(
            *g.Composite().level(0).plane.channelReadOnly(ch),
            Nemro::TestSupport::DenseChannel::fromChannel(*fresh.Composite().level(0).plane.channelReadOnly(ch))));

    shared_ptr<DocumentData> bigger(new DocumentData(*e));
    bigger->SetSize(SizeT<int>(300, 200));
    validate(g, bigger);
    EXPECT_EQ(g.Composite().level(0).plane.size(), SizeT<int>(300, 200));
    EXPECT_EQ(g.ImagePyramid()->level(0).size(), SizeT<int>(300, 200));
    cSceneGraph fresh2;
    validate(fresh2, bigger);
    EXPECT_TRUE(Nemro::TestSupport::sameSamples(
        *g.Composite().level(0).plane.channelReadOnly(Red),
        Nemro::TestSupport::DenseChannel::fromChannel(*fresh2.Composite().level(0).plane.channelReadOnly(Red))));
}

// A layer without a combiner of its own is drawn as Normal at full opacity, as its blending
// options show it.
TEST(Groups, LayerWithoutCombinerCompositesAsNormal)
{
    app();
    shared_ptr<DocumentData> d = makeDoc(SizeT<int>(32, 32));
    shared_ptr<Layer> below = flatLayer(RectT<int>(0, 0, 32, 32), 10, 20, 30);
    d->internalAddLayer(below, 0, 0, InsertAbove);
    shared_ptr<Layer> top = flatLayer(RectT<int>(8, 8, 24, 24), 200, 100, 50);
    top->SetCombiner(shared_ptr<LayerCombiner>());
    d->internalAddLayer(top, 0, 0, InsertAbove);
    cSceneGraph g;
    validate(g, d);
    const auto red = Nemro::TestSupport::DenseChannel::fromChannel(*g.Composite().level(0).plane.channelReadOnly(Red));
    EXPECT_EQ(red.value<uint8_t>(10, 10), 200);
    EXPECT_EQ(red.value<uint8_t>(2, 2), 10);
}

// An effect whose render, once armed, holds its node's step until the job's stop word is set
// and then returns at once, as every step of a render must.
class StallingEffect : public LayerEffect {
public:
    static inline std::atomic<int> calls{0};
    static inline std::atomic<int> stallAt{0};  // the call that stalls; 0: none
    static inline std::atomic<bool> stalled{false};
    int Type() const override { return 1; }
    ePriority Priority() const override { return Above; }
    Scriptable* Clone() const override { return new StallingEffect(*this); }
    void Apply(const ChannelsDirty&, const DataChannel&, float, PixelPlane&, RectT<int>&,
               const std::atomic<int>& stop, Scriptable::tBufferMgr<PixelPlane>&) const override
    {
        if (++calls != stallAt) return;
        stalled = true;
        QElapsedTimer t;
        t.start();
        while (stop.load() == 0 && t.elapsed() < 20000) QThread::msleep(1);
    }
};

// A stop set while a node renders ends the pass where it is: its area stays dirty in the job's
// level and no signal tells of it. Stopped for good (the job context disabled), the job sends
// nothing, counts no request and nothing is announced; cut short by a request during the
// background pass, it ends with its final signal after the passes it finished, and a new
// validation follows instead of an announcement that the graph is valid.
TEST(AsyncJob, AStopDuringARenderLeavesTheUnfinishedPassDirtyAndUnannounced)
{
    app();
    for (const bool disable : {true, false}) {
        SCOPED_TRACE(disable ? "job context disabled" : "a request during the background pass");
        const SizeT<int> size(1024, 1024);
        shared_ptr<DocumentData> d = makeDoc(size);
        shared_ptr<Layer> l = flatLayer(RectT<int>(0, 0, 1024, 1024), 30, 60, 90);
        l->AddEffect(shared_ptr<LayerEffect>(new StallingEffect), 0);
        const unsigned id = d->internalAddLayer(l, 0, 0, InsertAbove);
        cSceneGraph g;
        validate(g, d);
        FakeViewport vp;
        // The whole image in view: one pass; a corner of it: the visible part, then the rest.
        vp.view = disable ? RectT<double>(0, 0, 1024, 1024) : RectT<double>(0, 0, 200, 200);
        g.SetImageViewport(&vp);
        int validated = 0, deferred = 0;
        bool cornerClean = false, restDirty = false;
        QObject::connect(&g, &cSceneGraph::Validated, [&](const DocumentData*) { ++validated; });
        QObject::connect(&g, &cSceneGraph::DeferredValidate, [&] {
            if (deferred++) return;
            const tRegion<int> dirt = g.Composite().level(0).dirty.TotalDirty();
            cornerClean = !dirt.intersects(RectT<int>(0, 0, 192, 192));
            restDirty = dirt.intersects(RectT<int>(960, 960, 1024, 1024));
        });
        const ChannelSet rgba = ChannelSet::standardChannels(ColorSpaceRGB, true);
        const RectT<int> all(0, 0, 1024, 1024);
        g.InvalidateLayer(id, rgba, &all);
        QCoreApplication::removePostedEvents(&g, QEvent::MetaCall);
        StallingEffect::stalled = false;
        StallingEffect::stallAt = StallingEffect::calls + (disable ? 1 : 2);
        g.Validate(true);
        ASSERT_TRUE(g.AsyncJob());
        validated = deferred = 0;
        QElapsedTimer t;
        t.start();
        while (!StallingEffect::stalled && t.elapsed() < 20000) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        ASSERT_TRUE(StallingEffect::stalled);
        if (disable) {
            const tRegion<int> before = g.Composite().level(0).dirty.TotalDirty();
            g.SetEnableJobContext(false);
            for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
            EXPECT_FALSE(g.JobInProcessing());
            EXPECT_EQ(g.Composite().level(0).dirty.TotalDirty().area(), before.area());
            EXPECT_TRUE(g.Composite().level(0).dirty.TotalDirty().intersects(RectT<int>(960, 960, 1024, 1024)));
            EXPECT_EQ(g.PendingValidations(), 0);
            EXPECT_EQ(validated, 0);
            EXPECT_EQ(deferred, 0);
            EXPECT_FALSE(g.IsValid());
        } else {
            const RectT<int> corner(0, 0, 10, 10);
            g.InvalidateLayer(id, rgba, &corner);  // the background pass stops at once
            EXPECT_EQ(g.PendingValidations(), 1);
            t.restart();
            while (deferred == 0 && validated == 0 && t.elapsed() < 20000) {
                QCoreApplication::processEvents();
                QThread::msleep(1);
            }
            EXPECT_EQ(validated, 0);
            ASSERT_EQ(deferred, 1);
            EXPECT_TRUE(cornerClean);  // the finished pass
            EXPECT_TRUE(restDirty);    // the stopped one
        }
        // The next validation renders everything and announces it.
        StallingEffect::stallAt = 0;
        if (disable) g.Validate(true);
        t.restart();
        while (!g.IsValid() && t.elapsed() < 20000) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        ASSERT_TRUE(g.IsValid());
        EXPECT_EQ(validated, 1);
        EXPECT_TRUE(g.Composite().level(0).dirty.isEmpty());
        g.StopJobContext();
    }
}

// The job keeps the snapshot it renders alive: the workspace may drop it meanwhile, and the
// snapshot announced by Validated is still whole.
TEST(AsyncJob, HoldsTheSnapshotItRenders)
{
    app();
    const SizeT<int> size(1024, 1024);
    shared_ptr<DocumentData> d = makeDoc(size);
    for (int i = 0; i < 3; ++i) {
        shared_ptr<Layer> l = flatLayer(RectT<int>(i * 64, 0, 1024, 1024), 30, 60, uint8_t(90 * i),
                                        LayerCombiner::Multiply, 0.8f);
        d->internalAddLayer(l, 0, 0, InsertAbove);
    }
    cSceneGraph g;
    validate(g, d);
    FakeViewport vp;
    vp.view = RectT<double>(0, 0, 1024, 1024);
    g.SetImageViewport(&vp);
    bool whole = false;
    int announced = 0;
    QObject::connect(&g, &cSceneGraph::Validated, [&](const DocumentData* doc) {
        ++announced;
        whole = doc && doc->Size() == size && doc->Root() && doc->Root()->GetChildren().size() == 3;
    });
    shared_ptr<DocumentData> e(new DocumentData(*d));
    e->rwRoot().ExclusiveData();
    shared_ptr<Layer>& h = e->rwRoot()->rwGetChild(d->Root()->GetChildren().front()->Id());
    h.ExclusiveData();
    h->SetCommonVisible(false);
    ActiveLayers active;
    g.BuildTree(e, 0, active, 1);
    // The validation that the tree building queued is run here instead, so that the snapshot
    // is dropped while the job renders it.
    QCoreApplication::removePostedEvents(&g, QEvent::MetaCall);
    g.Validate(true);
    ASSERT_TRUE(g.AsyncJob());
    QPointer<const DocumentData> watch(e.get());
    e = shared_ptr<DocumentData>();
    QElapsedTimer t;
    t.start();
    while (announced == 0 && t.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    ASSERT_EQ(announced, 1);
    EXPECT_TRUE(whole);
    EXPECT_TRUE(watch.isNull());  // released once the job ended
    g.StopJobContext();
}

}  // namespace

}  // namespace SceneGraphJobTestLocal

#include "SceneGraphJobTest.moc"
