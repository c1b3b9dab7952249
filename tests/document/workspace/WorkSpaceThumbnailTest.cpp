// Thumbnail passes: which requests become jobs, what is announced without a job, storing the
// finished images (also after their snapshot died), the newest available thumbnail, and the
// switch that turns requests off.
#include <gtest/gtest.h>

#include <QMetaObject>
#include <QPointF>
#include <QPointer>

#include "document/layers/AdjustLayer.h"
#include "document/layers/MetaData.h"
#include "document/layers/RasterLayer.h"
#include "document/workspace/WorkSpace.h"

namespace WorkSpaceThumbnailTestLocal {

using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

namespace {

// A finished job arriving from the renderer, as its connection delivers it.
void deliverThumbnailJob(WorkSpace& ws, int code, const ThumbnailJob* job)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(&ws, "SignalFromThumbnailThread", Qt::DirectConnection, Q_ARG(int, code),
                                          Q_ARG(const void*, job)));
}

// Records thumbnail requests the way the scene graph does and keeps the jobs handed to it.
struct ThumbGraph : RenderGraph {
    std::vector<std::shared_ptr<ThumbnailJob>> jobs;
    bool enabled = false;
    void request(const shared_ptr<DocumentData>& d, unsigned id, int code)
    {
        if (!GenerateThumbnail() || code > 0) return;
        auto* doc = const_cast<DocumentData*>(d.get());
        if (code == 0 || code == -4) ThumbnailRequests().push_back({0, doc, 0});
        if (code == -1 || code == -3) ThumbnailRequests().push_back({0, doc, id});
        if (code == -2 || code == -3) ThumbnailRequests().push_back({1, doc, id});
    }
    int BuildTree(const shared_ptr<DocumentData>&, unsigned, const ActiveLayers&, int) override { return 0; }
    void UpdateLayersPtr(unsigned id, const Layer*, bool, const shared_ptr<DocumentData>& d, int code) override
    {
        request(d, id, code);
    }
    void ResetDocument() override {}
    void GenLayersThumbnail(const shared_ptr<DocumentData>& d, unsigned id, int code) override { request(d, id, code); }
    void UpdateInitLayerPtr() override {}
    void Clear() override {}
    bool IsValid() const override { return true; }
    bool IsInitialised() const override { return false; }  // every source comes from the objects
    void Validate(bool) override {}
    void SetActiveLayer(unsigned, bool) override {}
    bool SetWorkingChannels(const DS::ChannelSet&) override { return false; }
    DS::ChannelSet WorkingChannels() const override { return DS::ChannelSet{DS::Red, DS::Green, DS::Blue}; }
    int SetActiveSelection(const Selection*) override { return 0; }
    void UpdateSelectionPtr(unsigned, const Selection*, bool, const shared_ptr<DocumentData>&, int) override {}
    void GenOthersThumbnail(int, const shared_ptr<DocumentData>&, unsigned) override {}
    void InvalidateLayerEffects(unsigned, int, const DS::ChannelSet&) override {}
    void FillThumbnailJob(const std::shared_ptr<ThumbnailJob>& job) override { jobs.push_back(job); }
    void EnableThumbnailJobs(bool on) override { enabled = on; }
};

// Top first: 1 raster, 2 raster, 3 adjustment; 64 x 64.
struct Fixture {
    ThumbGraph* graph;
    WorkSpace ws;
    std::vector<std::pair<int, int>> ready;
    explicit Fixture(ThumbGraph* g = new ThumbGraph) : graph(g), ws(std::unique_ptr<RenderGraph>(g))
    {
        QObject::connect(&ws, &WorkSpace::ThumbnailReady, [this](int k, int id) { ready.push_back({k, id}); });
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize({64, 64});
        d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
        unsigned below = 0;
        for (int i = 0; i < 3; ++i) {
            Layer* raw = i < 2 ? static_cast<Layer*>(new RasterLayer) : new AdjustLayer;
            if (i < 2) {
                Layer::PlanePtr plane(new DS::PixelPlane(d->ChannelSet(), DS::TypeUInt8, SizeT<int>(64, 64)));
                static_cast<RasterLayer*>(raw)->SetPlane(plane);
            }
            shared_ptr<Layer> l(raw);
            below = d->internalAddLayer(l, 0, below, InsertBelow);
        }
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
        graph->ThumbnailRequests().clear();
        graph->jobs.clear();
    }
    // Renders every pending job at once and hands it back; `liveOnly` drops a job whose snapshot
    // or object is gone before it is rendered, as the renderer does when it takes its next job.
    void finishJobs(bool liveOnly = false)
    {
        auto jobs = std::move(graph->jobs);
        graph->jobs.clear();
        for (auto& job : jobs) {
            if (liveOnly && (job->document.isNull() || job->object.isNull())) continue;
            job->image = QImage(8, 8, QImage::Format_ARGB32);
            job->image.fill(qRgba(1, 2, 3, 255));
            deliverThumbnailJob(ws, job->kind, job.get());
        }
    }
    void touch(unsigned id, int code)
    {
        ws.BeginTransaction("touch", QString(), BM_Command);
        ws.rwGetLayer(ws.rwDocument(), id, code);
        ws.Commit();
    }
};

// A graph whose pyramids show the document, as in the editor window: a layer's change asks for
// the document thumbnail too, and the composite may be not ready (every level still dirty) when
// a request is served.
struct CompositeGraph : ThumbGraph {
    bool compositeReady = true;
    QObject* validatedReceiver = nullptr;
    void UpdateLayersPtr(unsigned id, const Layer* l, bool replaced, const shared_ptr<DocumentData>& d,
                         int code) override
    {
        if (code < 0) request(d, 0, 0);
        ThumbGraph::UpdateLayersPtr(id, l, replaced, d, code);
    }
    bool IsInitialised() const override { return true; }
    bool HasLayerNode(unsigned) const override { return true; }
    bool ThumbnailSource(int32_t kind, unsigned id, DS::PixelPlane& out) const override
    {
        if (kind == ThumbnailLayer && id == 0 && !compositeReady) return false;
        out = DS::PixelPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceCMYK, false), DS::TypeUInt16,
                             SizeT<int>(64, 64));
        return true;
    }
    void ConnectValidated(const QObject* receiver, const char*) override
    {
        validatedReceiver = const_cast<QObject*>(receiver);
    }
};

// A composite graph that, like the scene graph, shows the snapshot it was last pointed at (null
// once that snapshot is gone) and is valid only once its render has ended.
struct FollowingGraph : CompositeGraph {
    QPointer<const DocumentData> shown;
    bool valid = true;
    void UpdateLayersPtr(unsigned id, const Layer* l, bool replaced, const shared_ptr<DocumentData>& d,
                         int code) override
    {
        shown = d.get();
        CompositeGraph::UpdateLayersPtr(id, l, replaced, d, code);
    }
    bool IsValid() const override { return valid; }
    const DocumentData* ShownDocument() const override { return shown.data(); }
};

}  // namespace

// A stroke's last write goes to the working snapshot's metadata while the render job still holds
// the copy that the stroke's layer write made: that write detaches the snapshot once more, and
// the held copy dies when the job lets go of it. The commit points the graph at the committed
// snapshot, so the validation that follows names it and the document's thumbnail is served from
// the composite rather than dropped.
TEST(WorkSpaceThumbnails, TheGraphFollowsASnapshotThatAMetadataWriteDetached)
{
    auto* graph = new FollowingGraph;
    Fixture f(graph);
    graph->valid = false;  // the view is being rendered
    f.ws.BeginTransaction("stroke", QString(), BM_Stroke);
    ASSERT_TRUE(f.ws.rwGetLayer(f.ws.rwDocument(), 1, -1));
    shared_ptr<DocumentData> held = f.ws.Document();  // the render job's hold
    shared_ptr<MetaDataSection>& section = f.ws.MetaData_rwGetSection("/TMP/STROKE");
    ASSERT_TRUE(section);
    section->SetValue("LastPoint", QPointF(3, 4));
    ASSERT_NE(f.ws.Document().get(), held.get()) << "the metadata write did not detach the snapshot";
    held = shared_ptr<DocumentData>();
    f.ws.Commit();
    EXPECT_EQ(graph->shown.data(), f.ws.Document().get()) << "the graph names a snapshot that is gone";
    EXPECT_TRUE(graph->jobs.empty()) << "nothing is served before the render has ended";

    graph->valid = true;
    ASSERT_NE(graph->validatedReceiver, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(graph->validatedReceiver, "SG_Validated", Qt::DirectConnection,
                                          Q_ARG(const DocumentData*, graph->shown.data())));
    std::vector<unsigned> ids;
    for (const auto& job : graph->jobs) ids.push_back(job->id);
    EXPECT_EQ(ids, (std::vector<unsigned>{0u, 1u})) << "the document's and the layer's thumbnails are made";
    f.finishJobs();
    EXPECT_FALSE(f.ws.Document()->Root()->GetThumbnailTag(false).isEmpty());
    EXPECT_EQ(f.ready.back(), std::make_pair(0, 1));
}

// The same write while the render job holds the copy, but the job ends after the commit with
// nothing changed since it began: the graph announces the copy it rendered, which the job still
// holds and lets go of right after. The requests, made for that copy, are served for the
// committed snapshot that the graph shows now: jobs of the dying copy would be dropped unrendered
// with it, and the document's and the layer's thumbnails would keep the pictures before the
// stroke until some later change.
TEST(WorkSpaceThumbnails, ARenderOfTheDetachedCopyEndingAfterTheCommitServesTheCommittedSnapshot)
{
    auto* graph = new FollowingGraph;
    Fixture f(graph);
    graph->valid = false;  // the view is being rendered
    f.ws.BeginTransaction("stroke", QString(), BM_Stroke);
    ASSERT_TRUE(f.ws.rwGetLayer(f.ws.rwDocument(), 1, -1));
    shared_ptr<DocumentData> held = f.ws.Document();  // the render job's hold
    shared_ptr<MetaDataSection>& section = f.ws.MetaData_rwGetSection("/TMP/STROKE");
    ASSERT_TRUE(section);
    section->SetValue("LastPoint", QPointF(3, 4));
    ASSERT_NE(f.ws.Document().get(), held.get()) << "the metadata write did not detach the snapshot";
    f.ws.Commit();
    ASSERT_EQ(graph->shown.data(), f.ws.Document().get());
    EXPECT_TRUE(graph->jobs.empty()) << "nothing is served before the render has ended";

    graph->valid = true;
    f.ready.clear();
    ASSERT_NE(graph->validatedReceiver, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(graph->validatedReceiver, "SG_Validated", Qt::DirectConnection,
                                          Q_ARG(const DocumentData*, held.get())));
    held = shared_ptr<DocumentData>();  // the job lets go of the copy: it dies
    std::vector<unsigned> ids;
    for (const auto& job : graph->jobs) ids.push_back(job->id);
    EXPECT_EQ(ids, (std::vector<unsigned>{0u, 1u})) << "the document's and the layer's thumbnails are made";
    for (const auto& job : graph->jobs) EXPECT_EQ(job->document.data(), f.ws.Document().get()) << job->id;
    f.finishJobs(true);
    EXPECT_FALSE(f.ws.Document()->Root()->GetThumbnailTag(false).isEmpty()) << "the document's picture is lost";
    EXPECT_FALSE(f.ws.Document()->GetLayer(1)->GetThumbnailTag(false).isEmpty()) << "the layer's picture is lost";
    EXPECT_EQ(f.ready, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}})) << "the panels are told of both";
    EXPECT_TRUE(graph->ThumbnailRequests().empty());
}

TEST(WorkSpaceThumbnails, DocumentThumbnailWaitsForTheComposite)
{
    auto* graph = new CompositeGraph;
    Fixture f(graph);
    ASSERT_EQ(f.graph, graph);
    auto* doc = const_cast<DocumentData*>(f.ws.Document().get());
    f.graph->ThumbnailRequests().push_back({0, doc, 0});
    f.ws.GenerateThumbnails(doc);
    ASSERT_EQ(f.graph->jobs.size(), 1u);
    f.finishJobs();
    ASSERT_FALSE(f.ws.Document()->Root()->GetThumbnailTag(false).isEmpty());

    // A stroke ends: its layer's levels and every composite level are dirty when the commit asks
    // for the thumbnails.
    graph->compositeReady = false;
    f.ready.clear();
    f.touch(1, -1);
    for (const auto& job : f.graph->jobs) {
        EXPECT_NE(job->id, 0u) << "the composite is not ready: no document job yet";
        EXPECT_GT(job->source.width(), 0) << "a job for " << job->id << " without pixels";
    }
    EXPECT_EQ(f.graph->jobs.size(), 1u);
    f.finishJobs();
    EXPECT_EQ(f.ready, (std::vector<std::pair<int, int>>{{0, 1}})) << "the panels were told of the layer only";
    QImage shown;
    f.ws.GetActualThumbnail(ThumbnailLayer, 0, shown, -1);
    EXPECT_FALSE(shown.isNull()) << "the earlier picture of the document stays shown";

    // The composite is validated: the waiting request is served from it.
    graph->compositeReady = true;
    ASSERT_NE(graph->validatedReceiver, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(graph->validatedReceiver, "SG_Validated", Qt::DirectConnection,
                                          Q_ARG(const DocumentData*, f.ws.Document().get())));
    ASSERT_EQ(f.graph->jobs.size(), 1u);
    EXPECT_EQ(f.graph->jobs.front()->id, 0u);
    EXPECT_GT(f.graph->jobs.front()->source.width(), 0);
    f.finishJobs();
    EXPECT_FALSE(f.ws.Document()->Root()->GetThumbnailTag(false).isEmpty());
    EXPECT_EQ(f.ready.back(), std::make_pair(0, 0));
}

TEST(WorkSpaceThumbnails, OnlyTheChangedLayerIsRenderedAgain)
{
    Fixture f;
    f.graph->ThumbnailRequests().push_back({0, const_cast<DocumentData*>(f.ws.Document().get()), 1});
    f.graph->ThumbnailRequests().push_back({0, const_cast<DocumentData*>(f.ws.Document().get()), 2});
    f.ws.GenerateThumbnails(f.ws.Document().get());
    ASSERT_EQ(f.graph->jobs.size(), 2u);
    EXPECT_TRUE(f.graph->enabled);
    f.finishJobs();
    EXPECT_FALSE(f.ws.Document()->GetLayer(2)->GetThumbnailTag(false).isEmpty());

    f.touch(1, -1);
    ASSERT_EQ(f.graph->jobs.size(), 1u);
    EXPECT_EQ(f.graph->jobs.front()->id, 1u);
    EXPECT_FALSE(f.ws.Document()->GetLayer(2)->GetThumbnailTag(false).isEmpty()) << "layer 2 keeps its image";
    EXPECT_TRUE(f.ws.Document()->GetLayer(1)->GetThumbnailTag(false).isEmpty()) << "pending: emptied";

    // While layer 1's thumbnail is pending, the newest available one is that of the state before.
    QImage shown;
    f.ws.GetActualThumbnail(ThumbnailLayer, 1, shown, -1);
    EXPECT_FALSE(shown.isNull());
    f.finishJobs();
    EXPECT_FALSE(f.ws.Document()->GetLayer(1)->GetThumbnailTag(false).isEmpty());
}

TEST(WorkSpaceThumbnails, AnnouncedWithoutJobAndDropped)
{
    Fixture f;
    auto* doc = const_cast<DocumentData*>(f.ws.Document().get());
    f.graph->ThumbnailRequests().push_back({1, doc, 1});   // a layer without mask
    f.graph->ThumbnailRequests().push_back({0, doc, 3});   // an adjustment layer has no image
    f.graph->ThumbnailRequests().push_back({0, doc, 99});  // gone
    f.ws.GenerateThumbnails(doc);
    EXPECT_TRUE(f.graph->jobs.empty());
    EXPECT_EQ(f.ready, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_FALSE(f.graph->enabled);
}

TEST(WorkSpaceThumbnails, ResultsOfADeadSnapshotAreKeptOnlyForLiveObjects)
{
    Fixture f;
    f.touch(1, -1);  // the new snapshot holds a private copy of layer 1
    auto* doc = const_cast<DocumentData*>(f.ws.Document().get());
    f.graph->ThumbnailRequests().push_back({0, doc, 2});  // layer 2 is shared by every snapshot
    f.ws.GenerateThumbnails(doc);
    ASSERT_EQ(f.graph->jobs.size(), 2u);
    auto copyJob = f.graph->jobs[0], sharedJob = f.graph->jobs[1];
    ASSERT_EQ(copyJob->id, 1u);
    f.ws.Undo();  // the working snapshot holds the original layer 1 again
    for (auto& job : {copyJob, sharedJob}) {
        job->document = nullptr;  // as if the snapshot had died
        job->image = QImage(4, 4, QImage::Format_ARGB32);
        job->image.fill(0);
    }
    f.ready.clear();
    deliverThumbnailJob(f.ws, 0, copyJob.get());
    EXPECT_TRUE(f.ready.empty()) << "an object that is not in the working snapshot gets nothing";
    deliverThumbnailJob(f.ws, 0, sharedJob.get());
    EXPECT_EQ(f.ready, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_FALSE(f.ws.Document()->GetLayer(2)->GetThumbnailTag(false).isEmpty());
}

TEST(WorkSpaceThumbnails, SwitchedOffMakesNoRequests)
{
    Fixture f;
    f.ws.SetGenerateThumbnail(false);
    f.touch(1, -1);
    EXPECT_TRUE(f.graph->ThumbnailRequests().empty());
    EXPECT_TRUE(f.graph->jobs.empty());
    EXPECT_TRUE(f.ready.empty());
}

}  // namespace WorkSpaceThumbnailTestLocal
