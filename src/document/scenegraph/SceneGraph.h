// The render graph of one open document: one render node per layer of the snapshot's layer
// tree, a composite cache of the whole document at every pyramid level, the image pyramid that
// the views show, the selection pyramid and the background composite job.
//
// Everything here is called on the interface thread. A validation collects the dirt of every
// node into the composite cache and then recomposites the dirty areas of one level: at once on
// the calling thread at level 0 (Validate(false), or whenever no image viewport is attached),
// or as a job on the graph's work thread at the level that the viewport shows, the visible part
// first. Results reach the image pyramid on the interface thread inside the job's blocking
// signal; the end is announced by Validated(snapshot).
//
// The job reads the node lists, the nodes' caches and the composite cache; every change of
// those stops the job first (SetEnableJobContext(false)). Edits meanwhile only mark the nodes'
// own dirt, which the job does not read.
#pragma once

#include <algorithm>
#include <atomic>
#include <vector>

#include <QObject>
#include <QPointer>

#include "datastorage/pyramid/DataPyramid.h"
#include "document/layers/Selection.h"
#include "document/scenegraph/SceneNodes.h"
#include "document/workspace/RenderGraph.h"
#include "document/workspace/WorkJob.h"

namespace Nemro::Document {

enum eDrawExtraMode : int32_t {
    DrawMask = 0,
    DrawInvertedMask = 1,
    DrawOnBack = 2,
    DrawOnWhite = 3,
    DrawDirect = 4,
    DrawDirect3Map = 5,
};

}  // namespace Nemro::Document

namespace Nemro::Document::Detail {

// How far the graph is built: nothing yet; from a document without layers (no nodes); nodes
// without caches; caches set up, waiting for a validation; validated (the composite shows the
// document).
enum eSGState : int32_t { SGEmpty = 0, SGNoNodes = 1, SGNodes = 2, SGCaches = 3, SGValidated = 4 };

class BuildSceneGraph : public LayerVisitor {
public:
    explicit BuildSceneGraph(NodeList* list);
    ~BuildSceneGraph() override;

    void EnterLayerGroup(const LayerGroup* group) override;
    void ExitLayerGroup(const LayerGroup* group) override;
    void VisitAdjustLayer(const AdjustLayer* layer) override;
    void VisitRasterLayer(const RasterLayer* layer) override;
    void VisitArtisticLayer(const ArtisticLayer* layer) override;
    void VisitShapesLayer(const ShapesLayer* layer) override;
    void VisitTextLayer(const TextLayer* layer) override;

private:
    void add(cBaseNodeSG* node, int kind, const Layer* layer);

    NodeList* mList;
    NodePtr mParent;
    NodeList mParentStack;
};

class ThumbnailThread;

// A node's copies of its layer's pixels and mask at every level, with their records of what is
// stale, taken for another graph of the same layers (copying shares the channels).
struct SourceCopy {
    unsigned id = 0;
    const Layer* layer = nullptr;
    int32_t kind = -1;
    PixelFormat format;
    SizeT<int> size{0, 0};
    ProfilePtr profile;
    PyramidScaledPP data{PixelFormat(), SizeT<int>(0, 0), ProfilePtr(), -1};
    RectT<int> dataBounds;
    PyramidScaledPP mask{PixelFormat(), SizeT<int>(0, 0), ProfilePtr(), -1};
    RectT<int> maskBounds;
};

class cSceneGraph : public QObject, public WorkJobContext, public RenderGraph {
    Q_OBJECT
public:
    cSceneGraph();
    ~cSceneGraph() override;

    // RenderGraph. Build modes (eBuildMode): BuildUpdate rebuilds the node tree, BuildComplete
    // keeps it and sets the caches up again, BuildRestore keeps it and re-points every node at the
    // new snapshot's layers; BuildInTransaction forgets the last built root first.
    int BuildTree(const shared_ptr<DocumentData>& document, unsigned selectionId, const ActiveLayers& active,
                  int mode) override;
    void UpdateLayersPtr(unsigned id, const Layer* layer, bool replaced, const shared_ptr<DocumentData>& document,
                         int code) override;
    void ResetDocument() override;
    void GenLayersThumbnail(const shared_ptr<DocumentData>& document, unsigned id, int code) override;
    void UpdateInitLayerPtr() override;
    void Clear() override;
    bool IsValid() const override { return mState == SGValidated; }
    const DocumentData* ShownDocument() const override { return mDocument.data(); }
    void SetActiveLayer(unsigned id, bool mask) override;
    int SetActiveLayerFlags(unsigned id, bool mask) override;
    bool SetWorkingChannels(const DataStorage::ChannelSet& channels) override;
    DataStorage::ChannelSet WorkingChannels() const override { return mWorkingChannels; }
    int SetActiveSelection(const Selection* selection) override;
    void UpdateSelectionPtr(unsigned id, const Selection* selection, bool replaced,
                            const shared_ptr<DocumentData>& document, int code) override;
    void GenOthersThumbnail(int kind, const shared_ptr<DocumentData>& document, unsigned id) override;
    void InvalidateLayerEffects(unsigned id, int effect, const DataStorage::ChannelSet& channels) override;
    const DataStorage::DataPyramid* ImagePyramid() const override { return &mImagePyramid; }
    const DataStorage::DataPyramid* SelectionPyramid() const override { return &mSelectionPyramid; }
    // The overlay of working modes 2 and 3: one 8-bit channel (id Alpha) at document size.
    const DataStorage::DataPyramid* ExtraPyramid() const override { return &mExtraPyramid; }
    void SetImageViewport(RenderViewport* viewport) override { mImageViewport = viewport; }
    void SetNavigatorViewport(GPU::FastViewport* viewport) override { mNavigatorViewport = viewport; }
    void ViewportChanged() override { ViewportPanned(); }
    void InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels, const RectT<int>* area) override;
    void InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels, const tRegion<int>& area) override;
    int ShownLevel() const override;
    bool SetLevelPreview(unsigned id, int level, const DataStorage::PixelPlane& plane,
                         const PointT<int>& offset) override;
    void EndLevelPreview(unsigned id) override;
    void InvalidateSelection(unsigned id, const RectT<int>* area) override;
    // The region itself is marked (not its bounding box): copied when nothing was dirty yet,
    // else each of its rectangles included.
    void InvalidateSelection(unsigned id, const tRegion<int>& area) override;
    void PlaceVirtualLayer(unsigned id, const RasterLayer* layer) override;
    void ClearVirtualLayer(const RasterLayer* layer) override;
    int ChangeNodeLayerToRasterLayer(unsigned id, const RasterLayer* raster) override;
    bool HasLayerNode(unsigned id) const override { return LayerNode(id) != nullptr; }
    unsigned GraphActiveSelection() const override { return mActiveSelection ? mActiveSelectionId : 0; }
    // The plane a thumbnail of the validated snapshot is drawn from: the coarsest clean level of
    // the composite (kind 0, id 0), of the layer node's data copy (kind 0) or mask copy (kind 1),
    // or the active selection (kind 2). False when the graph holds none.
    bool ThumbnailSource(int32_t kind, unsigned id, PixelPlane& out) const override;
    void InitThumbnailJobs(const QObject* receiver, const char* slot) override;
    void ConnectValidated(const QObject* receiver, const char* slot) override;
    void FillThumbnailJob(const std::shared_ptr<ThumbnailJob>& job) override;
    void EnableThumbnailJobs(bool on) override;
    void WaitThumbnailJobs() override;
    void StopJobs() override;
    // The list (the top-level list or a group's children) holding the node of `id`, and its index.
    bool FindLayerNode(unsigned id, NodeList*& list, int& index);

    // The source copies of every node whose layer has nothing waiting to be copied in. Empty while
    // the render job runs (it writes them).
    std::vector<SourceCopy> SourceCopies() const;
    // After BuildTree and before the first validation: every node of the same id, kind and layer
    // whose caches have the copy's format, size and profile takes the copy instead of copying
    // its layer's pixels again, so that a validation at a level the copies hold rebuilds none of
    // the levels below it. Returns the number of nodes that took one.
    int AdoptSourceCopies(const std::vector<SourceCopy>& copies);

    // Job context.
    void SetEnableJobContext(bool enable) override;

    // Reading (tests, the workspace).
    int State() const { return mState; }
    int WorkingMode() const override { return mWorkingMode; }
    const PyramidPP& Composite() const { return mComposite; }
    const NodeList& Nodes() const { return mNodes; }
    const cBaseNodeSG* LayerNode(unsigned id) const;
    const DocumentData* ValidatedDocument() const { return mValidatedDocument; }
    // The area of the selection pyramid still to be refreshed.
    const tRegion<int>& SelectionDirty() const { return mSelectionDirty; }
    bool AsyncJob() const { return mAsyncJob; }
    bool RenderJobRunning() const override { return mAsyncJob && JobInProcessing(); }
    int PendingValidations() const { return mPendingValidations; }
    // Whether the thumbnail renderer has a job handed to it that it has not finished.
    bool ThumbnailJobInProcessing() const;
    // The backdrop the render job keeps (see below): the first top-level node not in it (0 when
    // there is none) and the bytes of the samples over its area (tiles shared with the
    // composite counted too).
    size_t BackdropPosition() const { return mBackdrop.level >= 0 ? mBackdrop.below.size() : 0; }
    int64_t BackdropBytes() const;
    // The renders that started from the backdrop since the graph was made.
    int BackdropStarts() const { return mBackdropStarts; }
    // Forces the level of the next asynchronous job (-1: from the viewport's zoom).
    void SetRequestedLevel(int level) { mRequestedLevel = level; }
    // The composite level that synchronous validations render (0 unless set; the coarsest level
    // when there are fewer). The other levels are left as they are.
    void SetSyncLevel(int level) { mSyncLevel = std::max(level, 0); }
    int SyncLevel() const;
    int DrawExtraMode() const override;
    // Makes the layer (or none) the active layer; editMask while the workspace edits its mask.
    // Returns 4 when the working channels fell back to the document's.
    int SetActiveLayer(const Layer* layer, int editMask);
    // Store the draw mode of one kind of overlay; true when the extra pyramid shows that kind
    // now and must be reconnected with the new draw effect.
    // The workspace's form of the three below: 13 alpha, 14 mask, 15 selection; other channels
    // and modes outside 0..5 change nothing.
    bool SetDrawExtraMode(DataStorage::Channel channel, int mode) override;
    bool SetDrawExtraMode_Alpha(eDrawExtraMode mode);
    bool SetDrawExtraMode_Mask(eDrawExtraMode mode);
    bool SetDrawExtraMode_Selection(eDrawExtraMode mode);
    eDrawExtraMode DrawExtraMode_Alpha() const { return mAlphaDrawMode; }
    eDrawExtraMode DrawExtraMode_Mask() const { return mMaskDrawMode; }
    eDrawExtraMode DrawExtraMode_Selection() const { return mSelectionDrawMode; }

    // Thumbnails. Requests are queued in arrival order without duplicates in the render
    // graph's request list; a layer's image or mask request brings the document's image request
    // first. The workspace takes them over once the snapshot is validated.
    void AddThumbnailInfo(eThumbnailType type, const DocumentData* document, unsigned id);

Q_SIGNALS:
    void DeferredValidate();
    void Validated(const DocumentData* document);

public Q_SLOTS:
    void Validate(bool async) override;
    void Validate() { Validate(true); }
    void ViewportZoomed(double zoom) override;
    void ViewportPanned();
    virtual void SignalFromWorkThread(int code, const void* data);

protected:
    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;

private:
    unsigned InitCaches(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile,
                        NodeList* oldList);
    void RequestValidation();
    void FillAsyncData();
    bool ImageMatchesComposite() const;
    unsigned InitSelection(const SizeT<int>& size, const Selection* previous);
    bool internalSetWorkingChannels(const DataStorage::ChannelSet& channels);
    void RestoreSelectionDirty(const Selection* previous);
    void PrepareExtraPyramid();
    bool SetDrawExtraMode(eDrawExtraMode& stored, eDrawExtraMode mode, bool showing);
    SizeT<int> BaseSize() const;
    DataStorage::ChannelSet DocumentChannels() const;
    bool JobRunning() const;
    // No validation queued to the graph runs any more, and none is queued again.
    void dropQueuedValidations();
    void sendSignal(int code, const void* data);
    int stopFlags() const { return mStopFlags.load(std::memory_order_acquire); }
    void orStopFlags(int f) { mStopFlags.fetch_or(f, std::memory_order_acq_rel); }
    void setStopFlags(int f) { mStopFlags.store(f, std::memory_order_release); }
    // The backdrop: forgotten, its memory released.
    void DropBackdrop();
    // Whether the backdrop holds the composite of its nodes over `area` at `level`, those nodes
    // still the first of the top-level list.
    bool BackdropHolds(int level, const tRegion<int>& area) const;
    // The composite of level `level` over `area`, made of nodes 0..position-1 whose contribution
    // rectangle is `bounds`, kept as the backdrop (added to it when it is of the same nodes).
    void KeepBackdrop(const PyramidLevelPP& level, const tRegion<int>& area, const RectT<int>& bounds,
                      size_t position);

    const LayerGroup* mBuiltRoot = nullptr;
    NodeList mNodes;
    unsigned mActiveLayerId = 0;
    QPointer<const Layer> mActiveLayer;
    DataStorage::ChannelSet mWorkingChannels;
    int32_t mWorkingMode = 1;
    QPointer<const DocumentData> mDocument;
    eSGState mState = SGEmpty;
    bool mValidateQueued = false;
    PyramidPP mComposite{PixelFormat(), SizeT<int>(0, 0), ProfilePtr(), -1};
    std::vector<RectT<int>> mLevelBounds;
    DataStorage::DataPyramid mImagePyramid;
    DataStorage::DataPyramid mNavigatorPyramid;
    RenderViewport* mImageViewport = nullptr;
    GPU::FastViewport* mNavigatorViewport = nullptr;
    unsigned mActiveSelectionId = 0;
    QPointer<const Selection> mActiveSelection;
    tRegion<int> mSelectionDirty;
    RectT<int> mSelectionBounds;
    DataStorage::DataPyramid mSelectionPyramid;
    const DocumentData* mValidatedDocument = nullptr;
    const LayerGroup* mValidatedRoot = nullptr;
    eDrawExtraMode mAlphaDrawMode = DrawDirect;
    eDrawExtraMode mMaskDrawMode = DrawMask;
    eDrawExtraMode mSelectionDrawMode = DrawInvertedMask;
    tRegion<int> mExtraDirty;
    RectT<int> mExtraBounds;
    DataStorage::DataPyramid mExtraPyramid;
    // Job data.
    bool mAsyncJob = false;
    // Stop word: 0 run, flag 1 stop (context disabled), flag 2 restart. Written atomically;
    // the render steps poll it.
    std::atomic<int> mStopFlags{0};
    std::atomic<int> mPendingValidations{0};
    std::atomic<int> mJobPasses{-1};
    int32_t mJobLevel = 0;
    int32_t mRequestedLevel = -1;
    int32_t mSyncLevel = 0;
    RectT<int> mPriorityRect;
    std::atomic<bool> mBackgroundPass{false};
    // The snapshot the job renders, held strongly so that its layers live as long as the job.
    shared_ptr<DocumentData> mJobDocument;
    Buffers mBuffers;
    // The backdrop: the composite of level `level` made of the top-level nodes `below` (the
    // first nodes of the list, in order) over `area`, as the render job left it after the last
    // of them, with their contribution rectangle `bounds`. A validation that finds one of them
    // changed drops it; a render whose area it holds starts there, at the node above them. Made
    // at the node that the last validation found to be the lowest one changed
    // (mChangedPosition); read and written by the render job, and by the interface thread while
    // no job runs.
    struct Backdrop {
        PixelPlane plane;
        int level = -1;
        NodeList below;
        tRegion<int> area;
        RectT<int> bounds;
    };
    Backdrop mBackdrop;
    size_t mChangedPosition = 0;
    // What the composite redoes because nodes came, went or moved: the next dirty collection
    // starts with it, so that every node that composites its backdrop into its cache (adjustment
    // layers, pass-through groups with a mask) redoes it there too.
    tRegion<int> mReorderedArea;
    int mBackdropStarts = 0;
    // The thumbnail renderer, created when the workspace names its receiver.
    std::unique_ptr<ThumbnailThread> mThumbnails;
};

}  // namespace Nemro::Document::Detail
