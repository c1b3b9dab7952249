/*
 * Keeps a tree of render nodes in step with a document, composites it at one pyramid level per job
 * and passes the result to the image pyramid. BuildTree() makes or re-points the nodes and
 * InitCaches() fits their caches; later edits mark areas dirty and call RequestValidation(), which
 * queues a Validate(). Validate() gathers the dirt, refreshes the selection and overlay pyramids
 * and runs EvalJob(), on the job thread or in place. EvalJob() reports to SignalFromWorkThread(),
 * which ends the job and starts a pending validation. The job reads the node lists, so it must be
 * stopped or waited for before they change.
 */
#include "document/scenegraph/SceneGraph.h"
#include "document/scenegraph/PathOptions.h"
#include "document/scenegraph/ThumbnailThread.h"

#include <cmath>
#include <memory>

#include <QCoreApplication>
#include <QMutexLocker>

#include "datastorage/foundation/PaintStages.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/ArtisticLayer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/ShapesLayer.h"
#include "document/layers/TextLayer.h"

namespace Nemro::Document {

// constinit makes the compiler prove that the value is set before any dynamic initialization, so
// static objects of other translation units can read the options whatever their order.
constinit DataStorage::PathOptionsWord<ScenePathOptions> scenePathOptions;

}  // namespace Nemro::Document

namespace Nemro::Document::Detail {

using namespace DataStorage;

namespace {

// The channels that take part in compositing. Formats and channel sets of the composite, the image
// and the caches are compared through this one filter; comparing one side unfiltered could report
// a mismatch and rebuild pyramids for nothing.
constexpr ChannelFilter kDocFilter = FilterColor | FilterAuxiliary;

bool SameFormat(const PixelFormat& a, const PixelFormat& b) { return a == b; }

}  // namespace

namespace SceneGraphLocal {

// Ends the level previews of the nodes (groups searched below) that are not at `level`.
void EndOtherLevelPreviews(NodeList& nodes, int level)
{
    for (NodePtr& n : nodes) {
        if (!n) continue;
        // A preview counts in either state: already in force at another level, or still pending
        // for another level. One that is in force at this level and has a pending successor for a
        // different level is ended too.
        if ((n->mPreviewLevel >= 0 && n->mPreviewLevel != level) || (n->mPreviewPending && n->mPreviewNextLevel != level))
            n->EndLevelPreview();
        if (auto* g = dynamic_cast<cGroupLayerSG*>(n.get())) EndOtherLevelPreviews(g->mChildren, level);
    }
}

// One node of a run that combines alone: the area of the level it composites and the
// rectangle it covers.
struct CombinePart {
    // A plain pointer: the node is owned by the graph's list, which stays unchanged while the job
    // that made the part runs.
    cBaseRasterLayerSG* node;
    tRegion<int> region;
    RectT<int> contribution;
};

// The parts composited onto the level in their order, block by block on the worker pool: a block
// of 64 rows and 512 columns (on the tile grid, so that every tile whole in a part's area is
// whole in its piece) takes every part in turn. Each piece is what the part's combine over its
// whole area computes there: the result of the node-by-node walk, bit for bit.
void CombineInBlocks(PyramidLevelPP& level, const std::vector<CombinePart>& parts, const ChannelSet& channels)
{
    // 512 columns are eight tiles of 64, so with a start on the tile grid each block border is
    // also a tile border, and two blocks never write into the same tile.
    constexpr int kBlockRows = 64, kBlockColumns = 512;
    RectT<int> box;
    // Parts without an area add nothing to the box. If no part has one, the function leaves before
    // it takes any channel for writing.
    for (const CombinePart& p : parts)
        if (!p.region.isEmpty()) box |= p.region.BoundsBox();
    if (box.isEmpty()) return;
    // The composite's channels taken for writing here, once, before the threads write into them.
    for (Channel c : level.plane.channelSet(kDocFilter)) level.plane.channelReadWrite(c);
    // The caches are only read during the pass: where a part covers a good share of its plane,
    // its channels' tiles are opened without the slot locks (settled once here).
    std::vector<std::unique_ptr<DataChannel::ReadScope>> scopes;
    for (const CombinePart& p : parts) {
        const PixelPlane& cache = p.node->mCache.level(level.index).plane;
        // A quarter of the plane is the limit: in a cache of 1000 x 1000 pixels a part must cover
        // at least 250000 before a scope is opened for its channels. Smaller parts read tile by
        // tile as usual. The scopes live until the function returns, so they outlast the parallel
        // pass.
        if (p.region.area() * 4 < int64_t(cache.size().width) * cache.size().height) continue;
        for (Channel c : cache.channelSet(kDocFilter))
            if (const DataChannel* channel = cache.channelReadOnly(c))
                scopes.push_back(std::make_unique<DataChannel::ReadScope>(channel));
    }
    // The start is rounded down to the tile grid and the counts are rounded up. A box from 100 to
    // 1100 gives left = 64 and (1100 - 64 + 511) / 512 = 3 columns: 64..576, 576..1088 and
    // 1088..1100. The first block begins before the box, which does no harm, because each part is
    // cut to its own region below.
    const int left = box.left - box.left % 64, top = box.top - box.top % 64;
    const int64_t columns = (int64_t(box.right) - left + kBlockColumns - 1) / kBlockColumns;
    const int64_t rows = (int64_t(box.bottom) - top + kBlockRows - 1) / kBlockRows;
    parallelFor(columns * rows, [&](int64_t k) {
        // The shared tiles that the composite's writes give up are released a run at a time.
        const DataChannel::ReleaseBatch batch;
        const int x = left + int(k % columns) * kBlockColumns, y = top + int(k / columns) * kBlockRows;
        const RectT<int> block(x, y, std::min(box.right, x + kBlockColumns), std::min(box.bottom, y + kBlockRows));
        // The order of the parts is the stacking order and must be kept within a block. Blocks do
        // not overlap, so the order in which the workers take them has no influence.
        for (const CombinePart& p : parts) {
            const tRegion<int> piece = p.region & block;
            if (!piece.isEmpty()) p.node->CombineOnto(level.plane, level.index, piece, channels);
        }
    });
}

}  // namespace SceneGraphLocal

// ---------------------------------------------------------------------------------------------
// Tree building visitor

BuildSceneGraph::BuildSceneGraph(NodeList* list) : mList(list)
{
    // A group has to be entered before its children are visited: EnterLayerGroup() sets up the
    // list and the parent that add() then uses for them.
    stop = false;
    groupsFirst = true;
    forward = false;
}

BuildSceneGraph::~BuildSceneGraph()
{
    while (!mParentStack.empty()) mParentStack.pop_back();
    mParent.reset();
}

// Takes over the new node and appends it to the list being filled at the moment. At the top level
// there is no parent and the parent id is 0. mInitLayer and mLayer start out equal;
// UpdateLayersPtr() later moves mLayer alone.
void BuildSceneGraph::add(cBaseNodeSG* node, int kind, const Layer* layer)
{
    node->mKind = kind;
    node->mParentId = mParent ? mParent->mLayerId : 0;
    node->mLayerId = layer->Id();
    node->mInitLayer = layer;
    node->mLayer = layer;
    mList->push_back(NodePtr(node));
}

// Starts a nested list by swapping. The group node is first appended to the outer list; the swap
// then parks that whole outer list in node->mChildren and leaves *mList empty for the children.
// ExitLayerGroup() swaps back. Between the two calls mChildren holds the outer nodes, so nothing
// may read it. The group with id 0, the root, gets no node and its children land in the top-level
// list.
void BuildSceneGraph::EnterLayerGroup(const LayerGroup* group)
{
    if (group->Id() == 0) return;
    mParentStack.push_back(mParent);
    auto* node = new cGroupLayerSG;
    add(node, NodeGroup, group);
    // A second handle made from the raw pointer, after the one in add(). That works only with a
    // reference count kept in the node itself.
    mParent = NodePtr(node);
    std::swap(*mList, node->mChildren);
}

void BuildSceneGraph::ExitLayerGroup(const LayerGroup* group)
{
    // The same test for id 0 as on entry keeps the two calls paired; the comparison of ids ignores
    // an exit that does not belong to the group now open.
    if (group->Id() == 0 || !mParent || mParent->mLayerId != group->Id()) return;
    auto* node = static_cast<cGroupLayerSG*>(mParent.get());
    std::swap(*mList, node->mChildren);
    mParent = mParentStack.back();
    mParentStack.pop_back();
    // After the swap the last entry of *mList is the group's own node. A group that produced no
    // nodes is taken out again, so the later passes never meet an empty group.
    if (node->mChildren.empty()) mList->pop_back();
}

void BuildSceneGraph::VisitAdjustLayer(const AdjustLayer* layer) { add(new cAdjustLayerSG, NodeAdjust, layer); }
void BuildSceneGraph::VisitRasterLayer(const RasterLayer* layer) { add(new cRasterLayerSG, NodeRaster, layer); }
void BuildSceneGraph::VisitArtisticLayer(const ArtisticLayer* layer) { add(new cArtisticLayerSG, NodeArtistic, layer); }
void BuildSceneGraph::VisitShapesLayer(const ShapesLayer* layer) { add(new cShapesLayerSG, NodeShapes, layer); }
void BuildSceneGraph::VisitTextLayer(const TextLayer* layer) { add(new cTextLayerSG, NodeText, layer); }

// ---------------------------------------------------------------------------------------------
// Construction

cSceneGraph::cSceneGraph()
{
    mComposite.SetEmpty();
    // Queued, so that a validation runs from the event loop after the current edit has finished,
    // not in the middle of it.
    connect(this, &cSceneGraph::DeferredValidate, this, qOverload<>(&cSceneGraph::Validate), Qt::QueuedConnection);
    InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), false, QThread::NormalPriority);
}

cSceneGraph::~cSceneGraph()
{
    // The waits below process events: a validation queued to the graph must not run on it while
    // it goes (it would wait for the render job being stopped), so the queued calls are dropped
    // first and the graph's own job ends before the thumbnail thread's.
    dropQueuedValidations();
    StopJobContext();
    mThumbnails.reset();
    mNodes.clear();
}

void cSceneGraph::dropQueuedValidations()
{
    // Two steps are needed: the disconnect stops new calls from the graph's signals to itself, and
    // removing the posted events takes away the calls already waiting. Nothing connects them
    // again, so afterwards DeferredValidate no longer leads to a validation. It is meant for the
    // end of the graph's life.
    disconnect(this, nullptr, this, nullptr);
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

void cSceneGraph::StopJobs()
{
    // The graph stays whole meanwhile: a render job's last report may still arrive and be
    // announced, but no validation queued to the graph starts another job.
    dropQueuedValidations();
    if (mThumbnails) mThumbnails->StopJobContext();
    StopJobContext();
}

// Returns the graph to its empty state. The job is stopped first, because it reads the nodes and
// the backdrop that are dropped here. The stop flag this leaves set is cleared last, so that the
// next job does not end at once.
void cSceneGraph::Clear()
{
    SetEnableJobContext(false);
    mState = SGEmpty;
    mBuiltRoot = nullptr;
    mDocument = nullptr;
    mNodes.clear();
    DropBackdrop();
    mReorderedArea.clear();
    mJobLevel = 0;
    mValidatedRoot = nullptr;
    mValidatedDocument = nullptr;
    mRequestedLevel = -1;
    mPriorityRect = RectT<int>();
    setStopFlags(0);
}

const cBaseNodeSG* cSceneGraph::LayerNode(unsigned id) const
{
    for (const NodePtr& n : mNodes)
        if (const cBaseNodeSG* r = n->LayerNode(id)) return r;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Tree building

int cSceneGraph::BuildTree(const shared_ptr<DocumentData>& document, unsigned selectionId, const ActiveLayers& active,
                           int mode)
{
    if (!document) return 0;
    const DocumentData* doc = document.get();
    const LayerGroup* root = doc->Root().get();
    // The flag is taken off the mode before the mode is compared below. Forgetting the built root
    // makes the shortcut for an unchanged tree fail, so the full way is taken.
    if (mode & BuildInTransaction) {
        mode &= ~BuildInTransaction;
        mBuiltRoot = nullptr;
    }
    // Without nodes there is nothing to restore or complete, so any mode becomes a full build.
    const int effective = (mode == BuildUpdate || mState < SGNodes) ? int(BuildUpdate) : mode;
    if (mDocument.data() != doc) mDocument = doc;
    // Only a single selected layer counts as the active one; none or several give id 0.
    const unsigned candidate = active.layers.size() == 1 ? active.layers.front() : 0;
    const Selection* selection = doc->GetSelection(selectionId, false).get();

    // The composite always carries Alpha: layers composite onto transparency even in a
    // document without an alpha channel of its own.
    ChannelSet compositeChannels = doc->ChannelSet().filter(kDocFilter);
    compositeChannels.addChannel(Alpha);
    const bool compositeMatches = mComposite.levelCount() > 0 && mComposite.level(0).plane.size() == doc->Size() &&
                                  mComposite.level(0).plane.channelSet(kDocFilter) == compositeChannels &&
                                  mComposite.level(0).plane.channelType(Channel(0)) == ChannelType(doc->SampleType()) &&
                                  mComposite.profile().get() == doc->Profile().get();
    // The shortcut compares addresses: the same root object means the same tree. That holds only
    // if the places that change the document forget or renew mBuiltRoot, as UpdateLayersPtr() and
    // ResetDocument() do.
    if (mBuiltRoot == root && root && mState >= SGCaches && compositeMatches) {
        unsigned result = 0;
        if (mActiveSelection.data() != selection) {
            if (mWorkingMode == 3) {
                result = unsigned(SetActiveSelection(selection));
            } else {
                const Selection* previous = mActiveSelection.data();
                mActiveSelectionId = selectionId;
                mActiveSelection = selection;
                result = InitSelection(doc->Size(), previous);
                RequestValidation();
            }
        }
        if (mWorkingMode == 2 && mActiveLayerId != candidate)
            result |= unsigned(SetActiveLayer(candidate ? doc->GetLayer(candidate).get() : nullptr, 0));
        return int(result);
    }

    mBuiltRoot = root;
    mActiveLayerId = candidate;
    mActiveLayer = candidate ? doc->GetLayer(candidate).get() : nullptr;
    const Selection* previous = mActiveSelection.data();
    mActiveSelectionId = selectionId;
    mActiveSelection = selection;
    unsigned result = InitSelection(doc->Size(), previous);
    // New selection dirt means the last validation no longer holds, even when the nodes themselves
    // do not change.
    if (!mSelectionDirty.isEmpty() && mState == SGValidated) mState = SGCaches;

    NodeList oldList;
    bool rebuilt = false;
    if (effective == BuildUpdate) {
        NodeList fresh;
        fresh.reserve(mNodes.size());
        // The new list is built while a job may still be running, since it touches none of the old
        // nodes. The job is stopped only before the lists are exchanged, which keeps the stop
        // short.
        BuildSceneGraph visitor(&fresh);
        if (root) root->Accept(&visitor);
        SetEnableJobContext(false);
        DropBackdrop();
        if (fresh.empty()) {
            mNodes.clear();
            mState = SGNoNodes;
            return int(result);
        }
        std::swap(mNodes, fresh);
        // The old nodes are kept until InitCaches() has run, so that the new ones can take over
        // their caches; then oldList is cleared.
        oldList.swap(fresh);
        rebuilt = true;
        mState = mState < SGCaches ? SGNodes : SGCaches;
    } else if (effective == BuildRestore) {
        // The job reads the nodes' layers and caches: it stops before they are re-pointed.
        SetEnableJobContext(false);
        for (NodePtr& n : mNodes) n->ReinitLayerPtrs(doc);
    } else if (effective == BuildComplete) {
        SetEnableJobContext(false);
    }
    PixelFormat format(compositeChannels, ChannelType(doc->SampleType()));
    // The list passed tells InitCaches() what happened: the graph's own list means the nodes are
    // the same, another list means they were rebuilt and may take over from it.
    result |= InitCaches(format, doc->Size(), doc->Profile(), rebuilt ? &oldList : &mNodes);
    oldList.clear();
    return int(result);
}

// Fits the composite and the nodes' caches to the document's format, size and profile. A composite
// that no longer fits is replaced and every node starts without an old one. One that fits stays,
// and the nodes start fresh, inherit from oldList by layer id, or refit in place. Where the order
// or number of nodes may have changed, the whole composite becomes dirty. Returns 4 if the working
// channels changed.
unsigned cSceneGraph::InitCaches(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile,
                                 NodeList* oldList)
{
    if (mState < SGNodes) return 0;
    // Nodes taken over from another list, fresh caches or a new composite: the backdrop no
    // longer shows what the nodes render.
    if (oldList != &mNodes) DropBackdrop();
    const ChannelSet compositeChannels =
        mComposite.levelCount() ? mComposite.level(0).plane.channelSet(kDocFilter) : ChannelSet();
    // With the same channel set as before, the user's working channels are put in force again,
    // which also checks that their layer or mask still exists. With another set they are reset to
    // all channels of the document.
    ChannelSet reapply = format.channels() == compositeChannels ? mWorkingChannels : format.channels();
    bool whole = false;
    if (mComposite.levelCount() > 0 && mComposite.level(0).plane.size() == size &&
        SameFormat(mComposite.level(0).plane.pixelFormat(kDocFilter), format)) {
        if (mComposite.profile().get() != profile.get()) {
            SetEnableJobContext(false);
            mComposite.setProfile(profile);
            DropBackdrop();
        }
        mState = SGCaches;
        if (!oldList || oldList->empty()) {
            for (NodePtr& n : mNodes) n->InitCache(format, size, profile, nullptr, 0);
            whole = true;
        } else if (oldList != &mNodes) {
            if (mNodes.empty()) {
                whole = true;
            } else {
                SetEnableJobContext(false);
                bool moved = oldList->size() != mNodes.size();
                for (size_t i = 0; i < mNodes.size(); ++i) {
                    cBaseNodeSG* old = nullptr;
                    int offset = 0;
                    // The id decides and the kind must agree: a layer that kept its id but became
                    // another kind finds no old node and starts afresh. The offset tells the node
                    // how far it moved. If the layer at position 3 was at position 1 before, the
                    // offset is 2.
                    for (size_t j = 0; j < oldList->size(); ++j) {
                        if ((*oldList)[j]->mLayerId == mNodes[i]->mLayerId) {
                            if ((*oldList)[j]->mKind == mNodes[i]->mKind) {
                                old = (*oldList)[j].get();
                                offset = int(i) - int(j);
                            }
                            break;
                        }
                    }
                    mNodes[i]->InitCache(format, size, profile, old, offset);
                    if (offset != 0) moved = true;
                }
                // A node at another position changes what covers what, although its own pixels are
                // the same, and no node would report that as dirt. So the whole area is composited
                // again.
                if (moved) whole = true;
            }
        } else {
            for (NodePtr& n : mNodes) n->InitCache(format, size, profile, n.get(), 0);
        }
    } else {
        SetEnableJobContext(false);
        DropBackdrop();
        PyramidPP fresh(format, size, profile, 512);
        mComposite.swap(fresh);
        // The bounds of what was drawn belong to the old composite's pixels. A fresh composite
        // holds nothing yet, so an empty rectangle per level is right; EvalJob() indexes this
        // vector by level.
        mLevelBounds.assign(size_t(mComposite.levelCount()), RectT<int>());
        mState = SGCaches;
        for (NodePtr& n : mNodes) n->InitCache(format, size, profile, nullptr, 0);
        whole = true;
    }
    if (whole) DropBackdrop();
    // Besides the dirt in the composite itself, this makes the next Validate() see dirt before it
    // reaches the first node, which puts the changed position at 0.
    if (whole && mComposite.levelCount() > 0) mReorderedArea = RectT<int>(mComposite.level(0).plane.size());
    if (whole && mComposite.levelCount() > 0)
        mComposite.InvalidateData(RectT<int>(mComposite.level(0).plane.size()),
                                  mComposite.level(0).plane.channelSet(kDocFilter));
    unsigned result = 0;
    if (!reapply.isEmpty() && internalSetWorkingChannels(reapply)) result = 4u;  // the working channels changed
    RequestValidation();
    return result;
}

// ---------------------------------------------------------------------------------------------
// Pointer updates, invalidation

void cSceneGraph::UpdateLayersPtr(unsigned id, const Layer* layer, bool replaced,
                                  const shared_ptr<DocumentData>& document, int code)
{
    if (mState < SGNodes || !document) return;
    mDocument = document.get();
    if (!replaced) {
        if (code > 0) return;
        mBuiltRoot = nullptr;
        GenLayersThumbnail(document, id, code);
        return;
    }
    // A replaced layer comes with replaced parent groups, so the layer and its parents are
    // followed together, from the inside outwards.
    std::vector<const Layer*> chain{layer};
    std::vector<const LayerGroup*> groups;
    document->GetParentsToLayer(id, groups, true);
    for (const LayerGroup* g : groups) chain.push_back(g);
    for (const Layer* obj : chain) {
        if (!obj) continue;
        if (obj->Id() == mActiveLayerId && mActiveLayer.data() != obj) mActiveLayer = obj;
        auto* node = const_cast<cBaseNodeSG*>(LayerNode(obj->Id()));
        if (!node) continue;
        // The first node that already points to the current object ends the walk: the groups
        // further out are then taken to be current as well.
        if (node->mLayer.data() == obj) break;
        node->mLayer = obj;
    }
    if (code > 0) {
        // Only a root that was known is renewed. If it had been forgotten, it stays so and the
        // next BuildTree() goes the full way.
        if (mBuiltRoot) mBuiltRoot = document->Root().get();
        return;
    }
    mBuiltRoot = nullptr;
    GenLayersThumbnail(document, id, code);
}

void cSceneGraph::ResetDocument()
{
    if (mState >= SGNodes) mBuiltRoot = nullptr;
}

// Queues a request once. A request for a layer or mask also puts one for the whole document
// (ThumbnailLayer with id 0) in front, unless that is queued already, because such a change shows
// in the document's picture too. A selection leaves the picture alone and is queued by itself.
void cSceneGraph::AddThumbnailInfo(eThumbnailType type, const DocumentData* document, unsigned id)
{
    std::vector<ThumbnailRequest>& requests = ThumbnailRequests();
    bool documentQueued = false;
    for (const ThumbnailRequest& r : requests) {
        if (r.document.data() != document) continue;
        if (r.kind == type && r.id == id) return;
        if (r.kind == ThumbnailLayer && r.id == 0) documentQueued = true;
    }
    auto* doc = const_cast<DocumentData*>(document);
    if (type != ThumbnailSelection && !documentQueued) {
        requests.push_back({ThumbnailLayer, doc, 0});
        if (id == 0) return;
    }
    requests.push_back({type, doc, id});
}

void cSceneGraph::GenLayersThumbnail(const shared_ptr<DocumentData>& document, unsigned id, int code)
{
    if (code > 0 || !GenerateThumbnail() || !document) return;
    // The sign only says that thumbnails are wanted; the low two bits of the amount say which. A
    // code of -3 queues layer and mask, -2 the mask alone, and 0 or -4 only the document.
    const int m = code < 0 ? -code : code;
    if ((m & 3) == 0) {
        AddThumbnailInfo(ThumbnailLayer, document.get(), 0);
        return;
    }
    if (m & 1) AddThumbnailInfo(ThumbnailLayer, document.get(), id);
    if (m & 2) AddThumbnailInfo(ThumbnailMask, document.get(), id);
}

void cSceneGraph::GenOthersThumbnail(int, const shared_ptr<DocumentData>& document, unsigned id)
{
    if (GenerateThumbnail() && document) AddThumbnailInfo(ThumbnailSelection, document.get(), id);
}

void cSceneGraph::InitThumbnailJobs(const QObject* receiver, const char* slot)
{
    mThumbnails = std::make_unique<ThumbnailThread>();
    mThumbnails->InitJobContext(receiver, slot, false, QThread::LowPriority);
}

void cSceneGraph::ConnectValidated(const QObject* receiver, const char* slot)
{
    connect(this, SIGNAL(Validated(const DocumentData*)), receiver, slot);
}

void cSceneGraph::FillThumbnailJob(const std::shared_ptr<ThumbnailJob>& job)
{
    if (mThumbnails && job) mThumbnails->FillJobData(job.get());
}

void cSceneGraph::EnableThumbnailJobs(bool on)
{
    if (mThumbnails) mThumbnails->SetEnableJobContext(on);
}

void cSceneGraph::WaitThumbnailJobs()
{
    if (mThumbnails) mThumbnails->WaitEndProcessing(true);
}

bool cSceneGraph::ThumbnailJobInProcessing() const { return mThumbnails && mThumbnails->JobInProcessing(); }

// Hands out a plane to draw a thumbnail from, or false if there is none that is up to date. For
// the document it is the smallest level of the composite without dirt, for the active selection
// its pyramid, for a layer or mask the smallest level of the node's source copy.
bool cSceneGraph::ThumbnailSource(int32_t type, unsigned id, PixelPlane& out) const
{
    if (type == ThumbnailLayer && id == 0) {
        // From the smallest level upwards, since a thumbnail needs few pixels. A level with dirt
        // is passed over: its pixels may be old or half composited.
        for (int i = mComposite.levelCount() - 1; i >= 0; --i) {
            if (!mComposite.level(i).dirty.isEmpty()) continue;
            out = mComposite.level(i).plane;
            return true;
        }
        return false;
    }
    if (type == ThumbnailSelection) {
        if (id != mActiveSelectionId || !mActiveSelection || mSelectionPyramid.levelCount() == 0 ||
            !mSelectionDirty.isEmpty())
            return false;
        const DataChannel* c = mSelectionPyramid.channelReadOnly(DataStorage::Selection);
        if (!c) return false;
        out = PixelPlane(*c, DataStorage::Selection);
        return true;
    }
    const cBaseNodeSG* node = LayerNode(id);
    if (!node) return false;
    const PyramidScaledPP& p = type == ThumbnailMask ? node->mSourceMask : node->mSourceData;
    if (p.levelCount() == 0) return false;
    const auto& level = p.level(p.levelCount() - 1);
    // The smallest level may lag behind level 0, so it is brought up to date over its whole area
    // before it is handed out.
    out = level.ValidateData(RectT<int>(level.size()), level.plane.channelSet(kDocFilter));
    return true;
}

namespace {

// The cache format the source copies are made in (as the node's SyncSourceData makes them).
PixelFormat SourceFormatOf(const cBaseNodeSG& node)
{
    // The node's cache may carry Extra for effects that change the source alpha. The source copies
    // do not have it, so it must go before two formats are compared, or a layer with such an
    // effect would never match its own copies.
    if (node.mCache.levelCount() == 0) return PixelFormat();
    PixelFormat f = node.mCache.level(0).plane.pixelFormat(FilterColor | FilterAuxiliary);
    if (f.hasChannel(Extra)) {
        f.removeChannel(Extra);
        f.buildTables();
    }
    return f;
}

template <class Visit>
void VisitNodes(const NodeList& list, const Visit& visit)
{
    for (const NodePtr& n : list) {
        if (!n) continue;
        visit(*n);
        if (n->mKind == NodeGroup)
            if (const auto* g = dynamic_cast<const cGroupLayerSG*>(n.get())) VisitNodes(g->mChildren, visit);
    }
}

}  // namespace

std::vector<SourceCopy> cSceneGraph::SourceCopies() const
{
    std::vector<SourceCopy> copies;
    // A running job may be reading and refreshing the same copies, so nothing is handed out until
    // it is done. An empty result therefore does not mean that the document has no raster layers.
    if (mState < SGCaches || JobRunning() || JobInProcessing()) return copies;
    VisitNodes(mNodes, [&](const cBaseNodeSG& n) {
        // Raster layers only: their copies are all the layer's pixels the node keeps.
        const Layer* l = n.mLayer.data();
        // Only a node whose copy is exactly its layer qualifies: no dirt still to be copied in, no
        // level preview in force or pending, and a copy of the cache's full size.
        if (n.mKind != NodeRaster || !l || !n.mDirty.isEmpty() || n.mPreviewLevel >= 0 || n.mPreviewPending ||
            n.mSourceData.levelCount() == 0 || n.mCache.levelCount() == 0 ||
            !(n.mSourceData.level(0).size() == n.CacheSize()))
            return;
        SourceCopy c;
        c.id = n.mLayerId;
        c.layer = l;
        c.kind = n.mKind;
        c.format = SourceFormatOf(n);
        c.size = n.CacheSize();
        c.profile = n.mCache.profile();
        c.data = n.mSourceData;
        c.dataBounds = n.mSourceDataBounds;
        c.mask = n.mSourceMask;
        c.maskBounds = n.mSourceMaskBounds;
        copies.push_back(std::move(c));
    });
    return copies;
}

// The counterpart of SourceCopies(): nodes take copies made earlier in place of copying their
// layer's pixels again, and the number that did is returned. The layer must be the very same
// object, and kind, format, size and profile must agree; a copy that fails any of these is skipped
// and its node copies from the layer as usual.
int cSceneGraph::AdoptSourceCopies(const std::vector<SourceCopy>& copies)
{
    if (mState < SGCaches) return 0;
    int adopted = 0;
    for (const SourceCopy& c : copies) {
        auto* n = const_cast<cBaseNodeSG*>(LayerNode(c.id));
        if (!n || n->mKind != c.kind || n->mLayer.data() != c.layer || n->mPreviewLevel >= 0 ||
            !n->CacheFits(c.format, c.size, c.profile) || !(SourceFormatOf(*n) == c.format))
            continue;
        n->mSourceData = c.data;
        n->mSourceDataBounds = c.dataBounds;
        n->mSourceMask = c.mask;
        n->mSourceMaskBounds = c.maskBounds;
        // The copies hold the layer's pixels: nothing is to be copied in from it.
        n->mDirty.clear();
        ++adopted;
    }
    return adopted;
}

void cSceneGraph::UpdateInitLayerPtr()
{
    for (NodePtr& n : mNodes) n->UpdateInitLayerPtr();
}

// A null area stands for the whole node, while an empty rectangle marks nothing and queues
// nothing. Unknown ids are ignored as well.
void cSceneGraph::InvalidateLayer(unsigned id, const ChannelSet& channels, const RectT<int>* area)
{
    if (mState < SGCaches || channels.isEmpty()) return;
    auto* node = const_cast<cBaseNodeSG*>(LayerNode(id));
    if (!node) return;
    const RectT<int> r = area ? *area : node->WholeRect();
    if (r.isEmpty()) return;
    node->Invalidate(channels, r);
    RequestValidation();
}

void cSceneGraph::InvalidateLayer(unsigned id, const ChannelSet& channels, const tRegion<int>& area)
{
    if (mState < SGCaches || channels.isEmpty() || area.isEmpty()) return;
    auto* node = const_cast<cBaseNodeSG*>(LayerNode(id));
    if (!node) return;
    node->Invalidate(channels, area);
    RequestValidation();
}

// The level that the viewport's zoom asks for. It is 0 as long as there is no viewport or the
// image pyramid does not have the composite's size, format and profile.
int cSceneGraph::ShownLevel() const
{
    if (!mImageViewport || mComposite.levelCount() == 0 || !ImageMatchesComposite()) return 0;
    double zoom = mImageViewport->ImageZoom();
    return std::max(0, mComposite.GetLevelForScale(zoom));
}

// Lets a layer show a ready plane at one reduced level instead of its own pixels. It is refused
// for level 0, while an overlay is worked on, at a level other than the shown one, and when a zoom
// has already asked for another level, because Validate() would end the preview straight away. The
// plane is only stored as pending here and the next validation follows.
bool cSceneGraph::SetLevelPreview(unsigned id, int level, const PixelPlane& plane, const PointT<int>& offset)
{
    if (mState < SGCaches || level <= 0 || mWorkingMode > 1 || level != ShownLevel() || mRequestedLevel >= 0)
        return false;
    auto* node = const_cast<cBaseNodeSG*>(LayerNode(id));
    if (!node || !node->AcceptsLevelPreview(level, plane)) return false;
    node->mPreviewPlane = plane;
    node->mPreviewOffset = offset;
    node->mPreviewNextLevel = level;
    node->mPreviewPending = true;
    RequestValidation();
    return true;
}

void cSceneGraph::EndLevelPreview(unsigned id)
{
    auto* node = const_cast<cBaseNodeSG*>(LayerNode(id));
    if (!node || (node->mPreviewLevel < 0 && !node->mPreviewPending)) return;
    node->EndLevelPreview();
    if (mState >= SGCaches) RequestValidation();
}

void cSceneGraph::InvalidateLayerEffects(unsigned id, int effect, const ChannelSet& channels)
{
    if (mState < SGCaches || channels.isEmpty()) return;
    auto* node = const_cast<cBaseNodeSG*>(LayerNode(id));
    if (!node) return;
    node->Invalidate(channels, effect);
    RequestValidation();
}

// A null area marks the whole selection. Calls for a selection other than the active one are
// dropped, since the pyramid holds only that one.
void cSceneGraph::InvalidateSelection(unsigned id, const RectT<int>* area)
{
    if (id != mActiveSelectionId || mState < SGCaches) return;
    if (area) {
        if (area->isEmpty()) return;
        mSelectionDirty.Include(*area);
    } else {
        if (mSelectionPyramid.levelCount() == 0) return;
        mSelectionDirty = RectT<int>(mSelectionPyramid.level(0).size());
    }
    RequestValidation();
}

void cSceneGraph::InvalidateSelection(unsigned id, const tRegion<int>& area)
{
    if (id != mActiveSelectionId || mState < SGCaches || area.isEmpty()) return;
    // The caller may pass mSelectionDirty itself, only to queue a validation. Adding the region to
    // itself would change it during the walk over its rectangles.
    if (&area != &mSelectionDirty) {
        if (mSelectionDirty.isEmpty()) mSelectionDirty = area;
        else
            for (const auto& r : area) mSelectionDirty.Include(r);
    }
    RequestValidation();
}

// ---------------------------------------------------------------------------------------------
// Node exchange: a layer turned into pixels, the temporary floating layer

namespace {

// Searches depth first. The list and index are written only on a hit, so after a miss the caller
// still has the values it set before.
bool findIn(NodeList& list, unsigned id, NodeList*& found, int& index)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->mLayerId == id) {
            found = &list;
            index = int(i);
            return true;
        }
        if (auto* g = dynamic_cast<cGroupLayerSG*>(list[i].get()))
            if (findIn(g->mChildren, id, found, index)) return true;
    }
    return false;
}

}  // namespace

bool cSceneGraph::FindLayerNode(unsigned id, NodeList*& list, int& index)
{
    list = &mNodes;
    index = -1;
    return findIn(mNodes, id, list, index);
}

// Replaces a node of any kind by a raster node at the same place in its list and makes the raster
// layer the active one. The new node gets no old caches, since those of another kind would not fit
// it. Returns 4 if the working channels changed.
int cSceneGraph::ChangeNodeLayerToRasterLayer(unsigned id, const RasterLayer* raster)
{
    NodeList* list = nullptr;
    int index = -1;
    if (!raster || !FindLayerNode(id, list, index) || mComposite.levelCount() == 0) return 0;
    mActiveLayerId = id;
    if (id != 0 && mActiveLayer.data() != raster) mActiveLayer = raster;
    auto* node = new cRasterLayerSG;
    node->mKind = NodeRaster;
    node->mParentId = (*list)[size_t(index)]->mParentId;
    node->mLayerId = raster->Id();
    node->mInitLayer = raster;
    node->mLayer = raster;
    // The job walks these lists. Waiting lets it finish, and the mutex then keeps the job's data
    // to this thread while the list changes.
    WaitEndProcessing(true);
    QMutexLocker lock(JobMutex());
    DropBackdrop();
    (*list)[size_t(index)] = NodePtr(node);
    const PixelPlane& base = mComposite.level(0).plane;
    node->InitCache(base.pixelFormat(kDocFilter), base.size(), mComposite.profile(), nullptr, 0);
    const bool changed = internalSetWorkingChannels(mWorkingChannels);
    RequestValidation();
    return changed ? 4 : 0;
}

// Puts a floating layer's node right above the node of layer id, in the same list, so that it
// composites within the same group. If that layer was active, the floating one becomes active in
// its place. ClearVirtualLayer() undoes this and relies on the two being neighbours.
void cSceneGraph::PlaceVirtualLayer(unsigned id, const RasterLayer* layer)
{
    NodeList* list = nullptr;
    int index = -1;
    if (!layer || !FindLayerNode(id, list, index) || mComposite.levelCount() == 0) return;
    auto* node = new cRasterLayerSG;
    node->mKind = NodeRaster;
    node->mParentId = (*list)[size_t(index)]->mParentId;
    node->mLayerId = layer->Id();
    node->mInitLayer = layer;
    node->mLayer = layer;
    WaitEndProcessing(true);
    QMutexLocker lock(JobMutex());
    DropBackdrop();
    list->insert(list->begin() + index + 1, NodePtr(node));
    const PixelPlane& base = mComposite.level(0).plane;
    node->InitCache(base.pixelFormat(kDocFilter), base.size(), mComposite.profile(), nullptr, 0);
    if (mActiveLayerId == id) {
        mActiveLayerId = layer->Id();
        mActiveLayer = layer;
    }
    RequestValidation();
}

void cSceneGraph::ClearVirtualLayer(const RasterLayer* layer)
{
    NodeList* list = nullptr;
    int index = -1;
    // At index 0 there is no node below that the floating layer could have covered.
    if (!layer || !FindLayerNode(layer->Id(), list, index) || index == 0) return;
    // The floating node was put right above the covered one; only that pair is undone.
    if ((*list)[size_t(index)]->mLayer.data() != layer) return;
    const NodePtr covered = (*list)[size_t(index) - 1];
    if (mActiveLayerId == layer->Id()) {
        mActiveLayerId = covered->mLayerId;
        mActiveLayer = covered->mLayer;
    }
    WaitEndProcessing(true);
    QMutexLocker lock(JobMutex());
    DropBackdrop();
    // This handle keeps the node alive after the erase, since its bounds are still read below.
    const NodePtr gone = (*list)[size_t(index)];
    list->erase(list->begin() + index);
    // What the floating pixels covered is rendered again: the whole node area.
    if (mState >= SGCaches) {
        RectT<int> whole = gone->WholeRect();
        if (!gone->mSourceDataBounds.isEmpty()) whole = gone->mSourceDataBounds;
        covered->Invalidate(covered->CacheChannelSet(), covered->WholeRect());
        // The gone node can no longer report dirt, so the area it covered is marked here by hand:
        // in the composite, and in mReorderedArea for the next collection.
        mComposite.InvalidateData(whole, mComposite.level(0).plane.channelSet(kDocFilter));
        mReorderedArea |= tRegion<int>(whole & RectT<int>(mComposite.level(0).plane.size()));
        RequestValidation();
    }
}

// ---------------------------------------------------------------------------------------------
// Active layer, working channels, selection

int cSceneGraph::DrawExtraMode() const
{
    // Mode 3 shows the selection and mode 2 the mask or alpha of the active layer, each with its
    // own stored way of drawing. In mode 1 no overlay is shown and the value says nothing about
    // one.
    if (mWorkingMode == 3) return mSelectionDrawMode;
    if (mWorkingMode == 2) {
        if (mWorkingChannels.contains(Mask)) return mMaskDrawMode;
        if (mWorkingChannels.contains(Alpha)) return mAlphaDrawMode;
    }
    return DrawDirect;
}

SizeT<int> cSceneGraph::BaseSize() const
{
    return mComposite.levelCount() ? mComposite.level(0).plane.size() : SizeT<int>(0, 0);
}

ChannelSet cSceneGraph::DocumentChannels() const
{
    if (mComposite.levelCount()) return mComposite.level(0).plane.channelSet(kDocFilter);
    return mDocument ? mDocument->ChannelSet().filter(kDocFilter) : ChannelSet();
}

void cSceneGraph::PrepareExtraPyramid()
{
    const SizeT<int> size = BaseSize();
    // The overlay has one format for all its sources: a single 8-bit Alpha channel without a
    // profile, in the size of the composite. Selection, mask and layer alpha are all copied into
    // that channel.
    const PixelFormat format({int(Alpha)}, TypeUInt8);
    if (mExtraPyramid.levelCount() > 0 && mExtraPyramid.level(0).size() == size &&
        mExtraPyramid.level(0).pixelFormat(kDocFilter) == format) {
        if (mExtraPyramid.profile()) {
            mExtraPyramid.setProfile(ProfilePtr());
            mExtraBounds = RectT<int>();
        }
        return;
    }
    DataPyramid fresh(format, size, ProfilePtr());
    mExtraPyramid.swap(fresh);
    // A fresh pyramid holds no overlay, so Validate() must find no old bounds to clear.
    mExtraBounds = RectT<int>();
}

// Changes the active layer and returns 4 if the working channels fell back to those of the
// document. While a mask or alpha is worked on (mode 2), the same channel stays in force only if
// the new layer has a node and can offer it; for a mask, editMask must be set as well.
int cSceneGraph::SetActiveLayer(const Layer* layer, int editMask)
{
    const unsigned id = layer ? layer->Id() : 0;
    if (id == mActiveLayerId) {
        if (mActiveLayer.data() != layer) mActiveLayer = layer;
        return 0;
    }
    mActiveLayerId = id;
    mActiveLayer = layer;
    if (mWorkingMode == 2) {
        bool stays = layer && LayerNode(id);
        if (stays && mWorkingChannels.contains(Mask)) stays = editMask != 0 && layer->HasMask();
        if (stays && mWorkingChannels.contains(Alpha)) stays = layer->Capabilities().testFlag(CapabilityPixels);
        if (stays) {
            // The overlay now shows another layer's channel, so none of its present pixels can be
            // kept.
            mExtraDirty = RectT<int>(BaseSize());
            RequestValidation();
            return 0;
        }
        if (internalSetWorkingChannels(DocumentChannels()) && mState == SGCaches) RequestValidation();
        return 4;
    }
    RequestValidation();
    return 0;
}

void cSceneGraph::SetActiveLayer(unsigned id, bool mask) { SetActiveLayerFlags(id, mask); }

int cSceneGraph::SetActiveLayerFlags(unsigned id, bool mask)
{
    const Layer* l = (id && mDocument) ? mDocument->GetLayer(id).get() : nullptr;
    return SetActiveLayer(l, mask ? 1 : 0);
}

// Checks the requested channels and derives the working mode: 1 for color channels, 2 for the mask
// or alpha of the active layer, 3 for the selection. A set with color must have the document's
// color space. Without color there must be exactly one extra channel, and if its source does not
// exist, all document channels are taken instead. False means refused or unchanged alike; a
// refusal leaves the state as it was.
bool cSceneGraph::internalSetWorkingChannels(const ChannelSet& requested)
{
    const ChannelSet s = requested.filter(kDocFilter);
    const ChannelSet c = s.filter(FilterColor);
    const ChannelSet e = s.filter(FilterAuxiliary);
    const ChannelSet docChannels = DocumentChannels();
    ChannelSet next;
    int mode = 1;
    if (!c.isEmpty()) {
        const int docSpace = int(docChannels.incompleteColorSpace());
        const int space = int(c.incompleteColorSpace());
        if (space != docSpace) {
            qCritical("Set working channels from different color space ( old: %d, new: %d)\n", docSpace, space);
            return false;
        }
        next = s;
    } else if (e.isEmpty()) {
        qCritical("Set empty working channels\n");
        return false;
    } else if (e.count() > 1) {
        qCritical("Working extra channels must be one\n");
        return false;
    } else {
        const Channel x = e.front();
        const Layer* layer = mActiveLayer.data();
        const bool hasNode = layer && LayerNode(mActiveLayerId);
        if (x == DataStorage::Selection && mActiveSelection && mActiveSelection->Raster()) {
            next = e;
            mode = 3;
        } else if (x == Mask && hasNode && layer->HasMask()) {
            next = e;
            mode = 2;
        } else if (x == Alpha && hasNode && layer->Capabilities().testFlag(CapabilityPixels)) {
            next = e;
            mode = 2;
        } else {
            next = docChannels;
            mode = 1;
        }
    }
    const bool changed = !(next == mWorkingChannels);
    const bool modeChanged = mode != mWorkingMode;
    mWorkingMode = mode;
    mWorkingChannels = next;
    if (mode >= 2) {
        PrepareExtraPyramid();
        // The mode is compared too, so that the overlay is redone in full when its source changes.
        // In mode 1 there is no overlay and old dirt is dropped.
        if (changed || modeChanged) mExtraDirty = RectT<int>(BaseSize());
    } else {
        mExtraDirty.clear();
    }
    return changed;
}

bool cSceneGraph::SetWorkingChannels(const ChannelSet& channels)
{
    // The filtered set is compared, as that is the form in which mWorkingChannels is stored.
    if (channels.filter(kDocFilter) == mWorkingChannels) return false;
    if (!internalSetWorkingChannels(channels)) return false;
    RequestValidation();
    return true;
}

// Stores the way one overlay is drawn. Only if that overlay is showing is it marked to be made
// again, and true is returned. No validation is queued here, so the result is the caller's sign
// that one is due.
bool cSceneGraph::SetDrawExtraMode(eDrawExtraMode& stored, eDrawExtraMode mode, bool showing)
{
    if (stored == mode) return false;
    stored = mode;
    if (!showing) return false;
    PrepareExtraPyramid();
    mExtraDirty = RectT<int>(BaseSize());
    return true;
}

bool cSceneGraph::SetDrawExtraMode(DataStorage::Channel channel, int mode)
{
    if (mode < DrawMask || mode > DrawDirect3Map) return false;
    const auto m = eDrawExtraMode(mode);
    switch (channel) {
    case Alpha: return SetDrawExtraMode_Alpha(m);
    case Mask: return SetDrawExtraMode_Mask(m);
    case DataStorage::Selection: return SetDrawExtraMode_Selection(m);
    default: return false;
    }
}

bool cSceneGraph::SetDrawExtraMode_Alpha(eDrawExtraMode mode)
{
    return SetDrawExtraMode(mAlphaDrawMode, mode, mWorkingMode == 2 && mWorkingChannels.contains(Alpha));
}

bool cSceneGraph::SetDrawExtraMode_Mask(eDrawExtraMode mode)
{
    return SetDrawExtraMode(mMaskDrawMode, mode, mWorkingMode == 2 && mWorkingChannels.contains(Mask));
}

bool cSceneGraph::SetDrawExtraMode_Selection(eDrawExtraMode mode)
{
    return SetDrawExtraMode(mSelectionDrawMode, mode,
                            mWorkingMode == 3 && mWorkingChannels.contains(DataStorage::Selection));
}

// Finds what of the selection pyramid is out of date after the selection object changed. If both
// objects have rasters at the same offset, only their differences are marked, and nothing at all
// if they share one raster. In the other cases the whole area is marked. The caller passes null
// for previous when the pyramid does not hold that selection's pixels.
void cSceneGraph::RestoreSelectionDirty(const Selection* previous)
{
    const Selection* sel = mActiveSelection.data();
    const SizeT<int> size = mSelectionPyramid.levelCount() ? mSelectionPyramid.level(0).size() : SizeT<int>(0, 0);
    const RectT<int> whole(size);
    if (previous && sel && previous->Offset() == sel->Offset()) {
        const DataChannel* a = sel->Raster().data();
        const DataChannel* b = previous->Raster().data();
        if (a == b) return;
        if (a && b) {
            tRegion<int> diff;
            a->fastAddDifferences(*b, diff);
            // The differences are in the raster's coordinates; the offset moves them into the
            // document's. A change at x = 10 in a raster placed at 64 is marked at 74.
            diff.translate(sel->Offset());
            diff.ClipTo(RectT<int>(BaseSize()));
            if (diff.isEmpty()) return;
            if (mSelectionDirty.isEmpty()) mSelectionDirty = diff;
            else
                for (const auto& r : diff) mSelectionDirty.Include(r);
            return;
        }
    }
    mSelectionDirty = whole;
}

// Prepares the pyramid for the active selection and returns 8 when a selection appeared or went
// away, 0 when one followed another. The old object serves for a comparison only if the pyramid
// still has the right size and both have the same id; otherwise everything is copied anew.
unsigned cSceneGraph::InitSelection(const SizeT<int>& size, const Selection* previous)
{
    if (!mActiveSelection) return previous ? 8u : 0u;
    const Selection* prev = previous;
    if (mSelectionPyramid.levelCount() == 0 || !(mSelectionPyramid.level(0).size() == size)) {
        DataPyramid fresh(ChannelSet{int(DataStorage::Selection)}, TypeUInt8, size, ProfilePtr());
        mSelectionPyramid.swap(fresh);
        mSelectionBounds = RectT<int>();
        prev = nullptr;
    } else if (prev && prev->Id() != mActiveSelection->Id()) {
        prev = nullptr;
    }
    RestoreSelectionDirty(prev);
    return previous ? 0u : 8u;
}

// With the same id only the object is exchanged and the differences are marked. With another id
// the pyramid is prepared again, unless the selection was being worked on (mode 3) and the new one
// has no raster: then the working channels return to those of the document and 4 is returned.
int cSceneGraph::SetActiveSelection(const Selection* selection)
{
    const unsigned id = selection ? selection->Id() : 0;
    const Selection* previous = mActiveSelection.data();
    if (id == mActiveSelectionId) {
        if (previous == selection) return 0;
        mActiveSelection = selection;
        RestoreSelectionDirty(previous);
        RequestValidation();
        return 0;
    }
    mActiveSelectionId = id;
    mActiveSelection = selection;
    if (mWorkingMode == 3 && (!selection || !selection->Raster())) {
        if (internalSetWorkingChannels(DocumentChannels()) && mState == SGCaches) RequestValidation();
        return 4;
    }
    const unsigned r = InitSelection(BaseSize(), previous);
    RequestValidation();
    return int(r);
}

// Only exchanges the pointer and, for code 0, queues a thumbnail. No area is marked dirty here;
// that is left to InvalidateSelection().
void cSceneGraph::UpdateSelectionPtr(unsigned id, const Selection* selection, bool replaced,
                                     const shared_ptr<DocumentData>& document, int code)
{
    if (!replaced || id != mActiveSelectionId) return;
    if (document && mDocument.data() != document.get()) mDocument = document.get();
    if (mActiveSelection.data() != selection) mActiveSelection = selection;
    if (code == 0 && GenerateThumbnail() && document) AddThumbnailInfo(ThumbnailSelection, document.get(), id);
}

// ---------------------------------------------------------------------------------------------
// Validation

void cSceneGraph::RequestValidation()
{
    if (mValidateQueued || mState < SGCaches || mPendingValidations != 0) return;
    if (mAsyncJob && JobInProcessing() && mJobPasses != -1) {
        // Flag 2 cuts short only the background pass. The pass over the visible area is left to
        // finish, so the screen keeps being updated while edits arrive quickly.
        if (mBackgroundPass) orStopFlags(2);
        ++mPendingValidations;
        return;
    }
    mState = SGCaches;
    mValidateQueued = true;
    emit DeferredValidate();
}

// Whether the image pyramid can be updated from the composite in place. Profiles are compared by
// address, so an equal profile in another object counts as a change.
bool cSceneGraph::ImageMatchesComposite() const
{
    if (mImagePyramid.levelCount() == 0 || mComposite.levelCount() == 0) return false;
    const PixelPlane& c = mComposite.level(0).plane;
    return mImagePyramid.level(0).size() == c.size() &&
           mImagePyramid.level(0).pixelFormat(kDocFilter) == c.pixelFormat(kDocFilter) &&
           mImagePyramid.profile().get() == c.profile().get();
}

// Collects what changed since the last validation and has it rendered. Asynchronous work needs a
// viewport and an image that matches the composite; otherwise the call renders at once on this
// thread and the result is ready on return. The dirt is moved step by step: from the nodes into
// the composite, then through the selection pyramid and the overlay, and then the job is set.
void cSceneGraph::Validate(bool asyncFlag)
{
    if (mState < SGCaches && mState != SGValidated) return;
    mValidateQueued = false;
    const bool async = asyncFlag && mImageViewport && ImageMatchesComposite();
    if (mState == SGValidated) {
        // A validated graph has nothing to do, except that a synchronous call may need a finer
        // level than the image holds. The smaller the index, the finer the level.
        if (mPendingValidations == 0 && (async || mImagePyramid.baseLevelIndex() <= SyncLevel())) return;
        mState = SGCaches;
    }
    if (mAsyncJob) {
        // A synchronous call cannot wait its turn behind the job, so it stops it and then does the
        // work itself. Dirt the job did not finish is still in the composite and is picked up
        // here.
        if (!async && JobInProcessing()) {
            SetEnableJobContext(false);
            mPendingValidations = 0;
        } else if (JobInProcessing() && mJobPasses != -1) {
            if (mBackgroundPass) orStopFlags(2);
            ++mPendingValidations;
            return;
        }
    }
    mAsyncJob = async;

    // A level preview holds for its level only: at any other the layer's own pixels are shown.
    {
        const int level = !async ? SyncLevel()
                          : mRequestedLevel >= 0 ? std::min(mRequestedLevel, mComposite.levelCount() - 1)
                                                 : ShownLevel();
        SceneGraphLocal::EndOtherLevelPreviews(mNodes, level);
    }

    // Dirt of every node into the composite cache.
    ChannelsDirty collected;
    // Included before any node is asked: with a reordered area the dirt is not empty at node 0
    // already, so the position found below is 0 and the backdrop goes.
    if (!mReorderedArea.isEmpty() && mComposite.levelCount() > 0)
        collected.Include(mComposite.level(0).plane.channelSet(kDocFilter), mReorderedArea);
    mReorderedArea.clear();
    size_t changedPosition = mNodes.size();
    {
        // The nodes' copies of their layers' pixels are run together once every node has
        // collected its dirt (nothing in the collection reads them).
        PlaneCopies copies;
        const PlaneCopies::Collecting collecting(scenePathOptions().gatheredCopies ? &copies : nullptr);
        for (size_t i = 0; i < mNodes.size(); ++i) {
            mNodes[i]->CollectDirty(collected, true, i == 0);
            // The position of the lowest node that brought dirt. If nodes 0 and 1 are clean and
            // node 2 is not, it is 2: a backdrop of two nodes still holds, one of three does not.
            if (changedPosition == mNodes.size() && !collected.isEmpty()) changedPosition = i;
        }
        copies.run();
    }
    // Nodes below it unchanged: the backdrop of those stays; one of them changed: it goes.
    if (changedPosition < mNodes.size()) {
        if (changedPosition < BackdropPosition()) DropBackdrop();
        mChangedPosition = changedPosition;
    }
    if (mComposite.levelCount() > 0) {
        collected.ClipTo(RectT<int>(mComposite.level(0).plane.size()));
        const ChannelSet all = mComposite.level(0).plane.channelSet(kDocFilter);
        const tRegion<int> total = collected.TotalDirty();
        // All channels are marked over the total area, even if only one changed, because the area
        // is erased and composited again as a whole.
        if (!total.isEmpty()) mComposite.InvalidateData(total, all);
    }
    // A changed alpha or mask of any layer may be the one the overlay shows.
    if (mWorkingMode == 2 && !collected[Alpha].isEmpty()) mExtraDirty |= collected[Alpha];

    // Selection pyramid.
    if (mActiveSelection && !mSelectionDirty.isEmpty() && mSelectionPyramid.levelCount() > 0) {
        // The overlay of working mode 3 shows the selection pyramid: it follows the same areas.
        if (mWorkingMode == 3) mExtraDirty |= mSelectionDirty;
        const Selection* sel = mActiveSelection.data();
        const SizeT<int> size = mSelectionPyramid.level(0).size();
        RectT<int> nb = sel->OpacityBounds();
        // The bounds are moved into document coordinates and cut to the pyramid, since a selection
        // may reach beyond the document's edge.
        if (!nb.isEmpty()) {
            nb = RectT<int>(nb.left + sel->Offset().x, nb.top + sel->Offset().y, nb.right + sel->Offset().x,
                            nb.bottom + sel->Offset().y);
            nb &= RectT<int>(size);
        }
        // The part of the old bounds outside the new ones is cleared, the rest is copied. If the
        // bounds move from 0..100 to 50..150, the strip 0..50 is cleared and the dirt is then cut
        // to 50..150.
        const RectT<int> ob = mSelectionBounds;
        mSelectionBounds = nb;
        const PixelFormat selFormat({int(DataStorage::Selection)}, TypeUInt8);
        if (!ob.isEmpty()) {
            tRegion<int> gone(ob);
            if (!nb.isEmpty()) gone.Exclude(nb);
            if (!gone.isEmpty()) {
                fill(mSelectionPyramid, gone, nullptr, selFormat);
                // Only the cleared area itself is done: the box around it may hold the new
                // bounds, whose pixels are still to be copied.
                for (const auto& r : gone) mSelectionDirty.Exclude(r);
            }
        }
        if (nb.isEmpty()) mSelectionDirty.clear();
        else mSelectionDirty.ClipTo(nb);
        if (!mSelectionDirty.isEmpty() && sel->Raster()) {
            // With an offset in steps of 64 the raster's tiles and the pyramid's tiles lie on the
            // same grid, so the area can follow tile borders. With any other offset a whole tile
            // here is not a whole tile there, and the area stays as it is.
            if (sel->Offset().x % 64 == 0 && sel->Offset().y % 64 == 0) {
                mSelectionDirty.AlignTo(64, false);
                mSelectionDirty.ClipTo(RectT<int>(size));
            }
            copy(mSelectionPyramid, mSelectionDirty, *sel->Raster(), DataStorage::Selection, sel->Offset());
        }
        mSelectionPyramid.NotifyChanges();
        mSelectionDirty.clear();
    }

    // Extra pyramid: the selection or one channel of the active layer, in working modes 2 and 3.
    if (mWorkingMode > 1 && mExtraPyramid.levelCount() > 0) {
        const RectT<int> oldBounds = mExtraBounds;
        const DataChannel* source = nullptr;
        PointT<int> origin(0, 0);
        if (mWorkingMode == 3) {
            if (!mExtraDirty.isEmpty()) {
                mExtraBounds = mSelectionBounds;
                source = mSelectionPyramid.levelCount() ? mSelectionPyramid.channelReadOnly(DataStorage::Selection)
                                                        : nullptr;
            }
        } else if (const cBaseNodeSG* node = LayerNode(mActiveLayerId)) {
            const bool mask = mWorkingChannels.contains(Mask);
            const PyramidScaledPP& copyOf = mask ? node->mSourceMask : node->mSourceData;
            if (copyOf.levelCount() > 0) {
                const Channel c = mask ? Mask : Alpha;
                const auto& level0 = copyOf.level(0);
                // The node's copy may itself be behind in this channel. Its dirt belongs to the
                // overlay's area as well, and ValidateData() below brings the copy up to date
                // before it is read.
                if (!level0.dirty[c].isEmpty()) mExtraDirty |= level0.dirty[c];
                if (!mExtraDirty.isEmpty()) {
                    mExtraBounds = mask ? node->mSourceMaskBounds : node->mSourceDataBounds;
                    source = level0.ValidateData(mExtraDirty, level0.plane.channelSet(kDocFilter)).channelReadOnly(c);
                }
            }
        }
        if (!mExtraDirty.isEmpty()) {
            const PixelFormat extraFormat({int(Alpha)}, TypeUInt8);
            // The same order as for the selection: clear what the new bounds no longer cover, cut
            // the dirt to them, then copy. If there is no source, nothing is copied, but the old
            // overlay is still cleared.
            if (!oldBounds.isEmpty()) {
                tRegion<int> gone(oldBounds);
                if (!mExtraBounds.isEmpty()) gone.Exclude(mExtraBounds);
                if (!gone.isEmpty()) {
                    fill(mExtraPyramid, gone, nullptr, extraFormat);
                    for (const auto& r : gone) mExtraDirty.Exclude(r);
                }
            }
            if (mExtraBounds.isEmpty()) mExtraDirty.clear();
            else mExtraDirty.ClipTo(mExtraBounds);
            if (source && !mExtraDirty.isEmpty()) {
                mExtraDirty.AlignTo(64, false);
                mExtraDirty.ClipTo(RectT<int>(mExtraPyramid.level(0).size()));
                copy(mExtraPyramid, mExtraDirty, *source, Alpha, origin);
            }
            mExtraDirty.clear();
            mExtraPyramid.NotifyChanges();
        }
    }

    // Overlay drawn in place of the composite: nothing to composite.
    if (!GenerateThumbnail() && mWorkingMode > 1 &&
        (DrawExtraMode() == DrawDirect || DrawExtraMode() == DrawDirect3Map)) {
        // The validation counts as done although the composite was not rendered. Its dirt stays
        // recorded in the composite and is worked off by the first validation after the overlay is
        // left.
        mPendingValidations = 0;
        mState = SGValidated;
        mValidatedDocument = mDocument.data();
        mValidatedRoot = mValidatedDocument ? mValidatedDocument->Root().get() : nullptr;
        emit Validated(mValidatedDocument);
        return;
    }

    if (async) {
        setStopFlags(0);
        // Enabled before the fill: the base's enabling takes the job mutex that the fill holds.
        WorkJobContext::SetEnableJobContext(true);
        FillJobData(nullptr);
        return;
    }
    // The synchronous job has no priority area, as the caller waits for the whole level anyway:
    // one pass if the level is dirty, none if it is clean. EvalJob() then runs and reports within
    // this call.
    mJobLevel = SyncLevel();
    mRequestedLevel = -1;
    mPriorityRect = RectT<int>();
    setStopFlags(0);
    mJobDocument = shared_ptr<DocumentData>(const_cast<DocumentData*>(mDocument.data()));
    mBackgroundPass = false;
    mJobPasses = (mComposite.levelCount() > 0 && !mComposite.level(mJobLevel).dirty.isEmpty()) ? 1 : 0;
    EvalJob();
}

// Keeps the wished level within the existing ones: 3 becomes 1 in a composite of two levels, and 0
// is returned when there is none.
int cSceneGraph::SyncLevel() const
{
    return std::max(std::min(int(mSyncLevel), mComposite.levelCount() - 1), 0);
}

// The flag is set before the base is called, so that a running job sees it and leaves its loops
// while the base ends it. Code that changes nodes or caches calls this with false first.
void cSceneGraph::SetEnableJobContext(bool enable)
{
    setStopFlags(enable ? 0 : 1);
    WorkJobContext::SetEnableJobContext(enable);
    if (!enable) {
        // A job that the thread never started is dropped too.
        if (!JobInProcessing()) {
            mJobPasses = -1;
            mBackgroundPass = false;
            mJobDocument.reset();
        }
    }
}

void cSceneGraph::DoFillJobData(const void*) { FillAsyncData(); }

// Sets up the next asynchronous job: the document it keeps alive, the level, the visible area to
// be done first and the number of passes. A level asked for by a zoom goes before the viewport's
// present one and is used up by this.
void cSceneGraph::FillAsyncData()
{
    mJobDocument = shared_ptr<DocumentData>(const_cast<DocumentData*>(mDocument.data()));
    int level = 0;
    if (mRequestedLevel >= 0) {
        level = std::min(mRequestedLevel, mComposite.levelCount() - 1);
        mRequestedLevel = -1;
    } else if (mImageViewport) {
        double zoom = mImageViewport->ImageZoom();
        level = mComposite.GetLevelForScale(zoom);
    }
    mJobLevel = std::max(level, 0);
    const SizeT<int> size0 = mComposite.level(0).plane.size();
    RectT<double> view = mImageViewport ? mImageViewport->ImageViewRect() : RectT<double>();
    const double area = view.isEmpty() ? 0.0 : view.width() * view.height();
    // If more than half of the image is visible, doing the visible part first gains little and the
    // job runs in one pass. In an image of 1000 x 800, a view of 600 x 500 is 300000 of 800000
    // pixels and gets its own pass.
    if (area > double(size0.width) * double(size0.height) * 0.5) {
        mPriorityRect = RectT<int>();
    } else {
        // The view is widened to whole tiles of level 0 before it is taken to the job's level.
        // From 10.5 to 700.2 it becomes 0 to 704.
        auto down64 = [](double v) { return int(std::floor(std::floor(v) / 64.0)) * 64; };
        auto up64 = [](double v) { return int(std::ceil(std::ceil(v) / 64.0)) * 64; };
        RectT<int> r(down64(view.left), down64(view.top), up64(view.right), up64(view.bottom));
        mPriorityRect = RectAtLevel(r, mJobLevel);
    }
    mBackgroundPass = false;
    const bool dirty = !mComposite.level(mJobLevel).dirty.isEmpty();
    if (!mPriorityRect.isEmpty()) mJobPasses = dirty ? 2 : 1;
    else mJobPasses = dirty ? 1 : 0;
}

// A job dropped by SetEnableJobContext() after it was set has -1 here and does not start.
bool cSceneGraph::PrepareJobData() { return mJobPasses != -1; }

// A synchronous job runs on the caller's thread already, so its report is a plain call; only an
// asynchronous one has to be passed to the interface thread.
void cSceneGraph::sendSignal(int code, const void* data)
{
    if (mAsyncJob) SendSignalToGUI(code, data);
    else SignalFromWorkThread(code, data);
}

// Renders the dirty area of the job's level in up to two passes: first the visible part, then the
// rest in the background. Each pass clears or restores its area, composites the nodes from the
// bottom up, takes the finished area off the level's dirt and reports it. The pass number in the
// report equals mJobPasses when the job is complete. Stop flag 1 abandons the job without a last
// report; flag 2 ends it early but still reports, so that a waiting validation can start.
void cSceneGraph::EvalJob()
{
    int p = 0;
    if (mJobPasses >= 1) {
        while (stopFlags() == 0) {
            PyramidLevelPP& L = mComposite.level(mJobLevel);
            if (!L.dirty.isEmpty()) {
                ChannelsDirty D = L.dirty;
                tRegion<int> T = D.TotalDirty();
                const ChannelSet all = L.plane.channelSet(kDocFilter);
                D.Include(all, T);
                // R is the area this pass finishes, D the area it renders. They differ when an
                // effect needs source pixels from around the visible part: D then includes that
                // margin, R does not, and the margin stays dirty for the next pass.
                ChannelsDirty R = D;
                if (!mPriorityRect.isEmpty()) {
                    R.ClipTo(mPriorityRect);
                    RectT<int> E = mPriorityRect;
                    for (NodePtr& n : mNodes) n->ExpandEffectSourceBounds(mJobLevel, mPriorityRect, E);
                    E &= RectT<int>(L.plane.size());
                    D.ClipTo(E);
                    T.ClipTo(E);
                    // Used up by the first pass, so the second one takes all that is left.
                    mPriorityRect = RectT<int>();
                }
                if (!D.isEmpty()) {
                    RectT<int>& B = mLevelBounds[size_t(mJobLevel)];
                    const PixelFormat format = L.plane.pixelFormat(kDocFilter);
                    const ScenePathOptions options = scenePathOptions();
                    const bool backdrop = options.backdrop;
                    // Where the backdrop holds the whole area, the nodes below its position
                    // would render what it holds: the walk starts from it.
                    size_t from = 0;
                    RectT<int> C;
                    // T includes the effects' margin, so the backdrop must hold the margin too. If
                    // it holds only a part, the area is erased and every node is walked.
                    if (backdrop && BackdropHolds(mJobLevel, T)) {
                        copy(L.plane, mBackdrop.plane, all, T, PointT<int>(0, 0));
                        from = mBackdrop.below.size();
                        C = mBackdrop.bounds;
                        ++mBackdropStarts;
                    } else if (!B.isEmpty()) {
                        // Outside B nothing has been drawn on this level, so only the part within
                        // B has to be erased.
                        tRegion<int> erase = T;
                        erase.ClipTo(B);
                        if (!erase.isEmpty()) fill(L.plane, erase, nullptr, format);
                    }
                    // Kept below the lowest node the last validation changed, over the area this
                    // pass finishes.
                    const size_t keepAt =
                        (backdrop && mChangedPosition > from && mChangedPosition < mNodes.size()) ? mChangedPosition
                                                                                                   : 0;
                    for (size_t i = from; i < mNodes.size() && stopFlags() == 0;) {
                        // Kept at the moment when nodes 0 to i - 1 are composited and node i is
                        // not. It is given R, not D, because pixels in the margin may lack what
                        // their own surroundings contribute.
                        if (i == keepAt && keepAt > 0) KeepBackdrop(L, R.TotalDirty(), C, i);
                        // A run of nodes that combine alone (up to the node the backdrop is
                        // kept at): their caches first, then their combines block by block.
                        size_t end = i;
                        if (options.blockWalk)
                            while (end < mNodes.size() && (end == i || end != keepAt) && mNodes[end]->CombinesAlone())
                                ++end;
                        // A run of one gains nothing from blocks and is rendered the ordinary way.
                        // With keepAt at 3 and six nodes that combine alone, the runs are 0..2 and
                        // 3..5: the test of end against i lets the second run begin at keepAt.
                        if (end - i < 2) {
                            mNodes[i]->Render(L, D, i == 0, C, mStopFlags, mBuffers);
                            ++i;
                            continue;
                        }
                        std::vector<SceneGraphLocal::CombinePart> parts;
                        const tRegion<int> area = D.TotalDirty();
                        // The caches' copies of the run's source copies, all in one pool call
                        // (run also when the job stops: the caches' dirt is already taken off).
                        PlaneCopies copies;
                        PlaneCopies* collect = options.gatheredCopies ? &copies : nullptr;
                        for (; i < end && stopFlags() == 0; ++i) {
                            // The cast is unchecked: only nodes of this class may answer true in
                            // CombinesAlone().
                            auto* node = static_cast<cBaseRasterLayerSG*>(mNodes[i].get());
                            RectT<int> contribution;
                            if (!node->PrepareCombine(L, D, contribution, mStopFlags, mBuffers, collect)) continue;
                            tRegion<int> region = area;
                            region.ClipTo(contribution);
                            parts.push_back({node, region, contribution});
                        }
                        copies.run();
                        if (stopFlags() != 0) break;
                        // Comes after copies.run(), since the combines read the caches that those
                        // copies fill. The parts are already in stacking order.
                        SceneGraphLocal::CombineInBlocks(L, parts, D.channels());
                        for (const SceneGraphLocal::CombinePart& part : parts)
                            if (!part.contribution.isEmpty()) C |= part.contribution;
                    }
                    if (stopFlags() == 0 && !(C == B)) {
                        // What earlier renders drew outside the present bounds is cleared, and B
                        // then records the new bounds. If B was 0..100 and C is 0..60, the strip
                        // 60..100 is cleared.
                        tRegion<int> gone(B);
                        if (!C.isEmpty()) gone.Exclude(C);
                        if (!gone.isEmpty()) fill(L.plane, gone, nullptr, format);
                        B = C;
                    }
                }
                // A stopped pass leaves the level's dirt untouched, so the next job renders the
                // area again from the start, however far this one got.
                if (stopFlags() != 0) break;
                L.dirty.Exclude(R);
                // Decided before the report is sent, because the receiver may change mJobPasses. D
                // is a local of this pass, so the receiver must be done with it when sendSignal()
                // returns.
                const bool last = p + 1 == mJobPasses;
                sendSignal(p + 1, &D);
                // After its last signal the interface thread has ended the job and may already
                // have set the next one, whose data this job must not touch.
                if (last || mJobPasses == -1) return;
            }
            if (stopFlags() != 0) break;
            // From here on only pixels out of view are left, and a new request may interrupt the
            // job with flag 2.
            mBackgroundPass = mJobPasses > 1;
            ++p;
            if (p >= mJobPasses) break;
        }
    }
    mBackgroundPass = false;
    if (mJobPasses != -1) {
        if (!(stopFlags() & 1)) {
            // The count is set to the passes really done, so that the report below is recognised
            // as the last one even if the job ended early.
            mJobPasses = p;
            sendSignal(p, nullptr);
        } else {
            mJobPasses = -1;
        }
    }
    if (stopFlags() != 0) mPendingValidations = 0;
}

// Receives the job's reports. With data, the finished area is taken from the composite into the
// image pyramid. If the code equals the number of passes, the job is over: either the document is
// announced as validated, or a validation that was asked for meanwhile is started instead.
void cSceneGraph::SignalFromWorkThread(int code, const void* data)
{
    if (mComposite.levelCount() == 0) return;
    const int level = std::min(mJobLevel, mComposite.levelCount() - 1);
    const PixelPlane& plane = mComposite.level(level).plane;
    if (data) {
        PaintStages::mark(PaintStage::Composited);
        const auto* D = static_cast<const ChannelsDirty*>(data);
        if (ImageMatchesComposite()) {
            // The image must have the composite's level as its base before it takes pixels from
            // it, as the dirty area is in that level's coordinates.
            if (mImagePyramid.baseLevelIndex() != level) mImagePyramid.SetBaseLevel(level, false);
            if (!D->isEmpty()) mImagePyramid.FastUpdate(plane, D->TotalDirty());
        } else {
            mImagePyramid = plane;
        }
        mImagePyramid.NotifyChanges();
        PaintStages::mark(PaintStage::PyramidUpdated);
    }
    if (code == mJobPasses) {
        if (code == 0 && mImagePyramid.levelCount() > 0) {
            if (!ImageMatchesComposite()) {
                mImagePyramid = plane;
            } else if (mImagePyramid.baseLevelIndex() < level) {
                mImagePyramid.SetBaseLevel(level, true);
            } else if (mImagePyramid.baseLevelIndex() > level) {
                mImagePyramid.SetBaseLevel(level, false);
                mImagePyramid.FastUpdate(plane, tRegion<int>(RectT<int>(plane.size())));
            }
            mImagePyramid.NotifyChanges();
        } else if (code == 0 && mImagePyramid.levelCount() == 0) {
            mImagePyramid = plane;
            mImagePyramid.NotifyChanges();
        }
        mJobPasses = -1;
        mBackgroundPass = false;
        shared_ptr<DocumentData> job;
        // The document is moved out of the member before the signal is sent, so a receiver that
        // starts the next job can set it again. The local handle keeps this document alive until
        // the receivers are done.
        std::swap(job, mJobDocument);
        if (mPendingValidations == 0) {
            mValidatedDocument = job.get();
            mValidatedRoot = job ? job->Root().get() : nullptr;
            mState = SGValidated;
            emit Validated(job.get());
        } else {
            // However many requests were counted, one validation serves them all. Validated is not
            // sent, since the picture is already out of date.
            mPendingValidations = 0;
            mState = SGCaches;
            emit DeferredValidate();
        }
    }
}

void cSceneGraph::DropBackdrop() { mBackdrop = Backdrop(); }

// Whether the stored composite of the lowest nodes can replace rendering them over the whole area.
// Level and size must agree, at least one node must be left to render above, and the nodes below
// must be the very same objects in the same order. The backdrop holds handles to them, so an
// address cannot be taken by a new node meanwhile.
bool cSceneGraph::BackdropHolds(int level, const tRegion<int>& area) const
{
    const size_t n = mBackdrop.below.size();
    if (mBackdrop.level != level || n == 0 || n >= mNodes.size() || level >= mComposite.levelCount()) return false;
    if (!(mBackdrop.plane.size() == mComposite.level(level).plane.size())) return false;
    for (size_t i = 0; i < n; ++i)
        if (mBackdrop.below[i].get() != mNodes[i].get()) return false;
    tRegion<int> rest = area;
    // The known rectangles are taken off one after another; the area is held when nothing remains.
    for (const RectT<int>& r : mBackdrop.area) {
        rest.Exclude(r);
        if (rest.isEmpty()) return true;
    }
    return rest.isEmpty();
}

// Stores the composite of the nodes below position. If the kept backdrop is for the same level,
// nodes, bounds, format and profile, the new area is added to it, so it grows over the passes;
// otherwise a fresh one begins. Validate() drops it when a node below it changes, so the areas
// kept together stay consistent.
void cSceneGraph::KeepBackdrop(const PyramidLevelPP& level, const tRegion<int>& area, const RectT<int>& bounds,
                               size_t position)
{
    if (stopFlags() != 0 || area.isEmpty() || position == 0 || position >= mNodes.size()) return;
    const PixelPlane& P = level.plane;
    const PixelFormat format = P.pixelFormat(kDocFilter);
    bool same = mBackdrop.level == level.index && mBackdrop.below.size() == position && mBackdrop.bounds == bounds &&
                mBackdrop.plane.size() == P.size() && mBackdrop.plane.pixelFormat(kDocFilter) == format &&
                mBackdrop.plane.profile().get() == P.profile().get();
    for (size_t i = 0; same && i < position; ++i) same = mBackdrop.below[i].get() == mNodes[i].get();
    if (!same) {
        Backdrop fresh;
        fresh.plane = PixelPlane(format, P.size(), P.profile());
        fresh.level = level.index;
        fresh.below.assign(mNodes.begin(), mNodes.begin() + std::ptrdiff_t(position));
        fresh.bounds = bounds;
        mBackdrop = std::move(fresh);
    }
    copy(mBackdrop.plane, P, P.channelSet(kDocFilter), area, PointT<int>(0, 0));
    mBackdrop.area |= area;
}

int64_t cSceneGraph::BackdropBytes() const
{
    if (mBackdrop.level < 0) return 0;
    // Counts only the area that was kept, not the full plane.
    return mBackdrop.area.area() * int64_t(mBackdrop.plane.pixelFormat(kDocFilter).pixelSize());
}

bool cSceneGraph::JobRunning() const
{
    // The third test matters near the end: the thread may still be in processing although the last
    // report has already ended the job.
    return mAsyncJob && JobInProcessing() && mJobPasses != -1;
}

// Asks for a finer level when the zoom needs one. If the image starts at level 2 and the zoom
// wants 1, level 1 is requested; for 2 or 3 nothing happens, as those can be made from what is
// there. A request for an equal or finer level that still waits is kept. A running job is followed
// by a validation, otherwise a job is set at once without collecting dirt.
void cSceneGraph::ViewportZoomed(double scale)
{
    if (!(mState > SGNodes || mComposite.levelCount() > 1) || !ImageMatchesComposite()) return;
    const int level = mComposite.GetLevelForScale(scale);
    if (level >= mImagePyramid.baseLevelIndex()) return;
    if (mRequestedLevel >= 0 && level >= mRequestedLevel) return;
    mRequestedLevel = level;
    if (JobRunning()) {
        if (mBackgroundPass) orStopFlags(2);
        ++mPendingValidations;
        return;
    }
    if (mState < SGCaches) return;
    mAsyncJob = true;
    setStopFlags(0);
    WorkJobContext::SetEnableJobContext(true);
    FillJobData(nullptr);
}

// Matters only during the background pass. If the view has moved onto an area that is still dirty,
// the pass is stopped and a validation counted, whose job then takes the new view first. If the
// visible part is finished already, the pass goes on undisturbed.
void cSceneGraph::ViewportPanned()
{
    if (!mBackgroundPass || !mImageViewport || mComposite.levelCount() == 0) return;
    const RectT<double> view = mImageViewport->ImageViewRect();
    if (view.isEmpty()) return;
    auto down64 = [](double v) { return int(std::floor(std::floor(v) / 64.0)) * 64; };
    auto up64 = [](double v) { return int(std::ceil(std::ceil(v) / 64.0)) * 64; };
    const RectT<int> r =
        RectAtLevel(RectT<int>(down64(view.left), down64(view.top), up64(view.right), up64(view.bottom)), mJobLevel);
    const auto& dirty = mComposite.level(mJobLevel).dirty;
    if (dirty.isEmpty() || !dirty.TotalDirty().intersects(r)) return;
    if (JobRunning()) {
        orStopFlags(2);
        ++mPendingValidations;
    }
}

}  // namespace Nemro::Document::Detail
