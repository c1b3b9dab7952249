// Render nodes of the scene graph: one node per layer of the document snapshot that the graph
// shows. A node keeps a cache pyramid of its rendered layer (document size, one level per
// pyramid level, per-channel dirty regions per level), scaled copies of the layer's raster and
// mask in document coordinates, and the dirt that edits reported since the last validation.
//
// Life of a node: the tree builder makes it; InitCache sets its caches up or takes them over
// from the node that rendered the same layer in the previous tree; every validation calls
// CollectDirty on the interface thread, which folds the node's dirt into its cache levels and
// reports what the composite above must redo; the render job then calls Render for one level
// on the work thread, bottom-most node first. Invalidate* may be called while the job runs:
// they touch only mDirty / mEffectsDirty / mBlendDirty, which Render never reads.
#pragma once

#include <atomic>
#include <vector>

#include <QPointer>

#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/RefCounted.h"
#include "datastorage/foundation/Region.h"
#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/ChannelsDirty.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pyramid/PyramidPP.h"
#include "document/layers/Adjustment.h"
#include "document/layers/Layer.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/LayerEffect.h"
#include "document/workspace/DocumentData.h"

namespace Nemro::Document::Detail {

using DataStorage::ChannelsDirty;
using DataStorage::ChannelSet;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;
using DataStorage::ProfilePtr;
using DataStorage::PyramidLevelPP;
using DataStorage::PyramidPP;
using DataStorage::PyramidScaledPP;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;
using Buffers = Scriptable::tBufferMgr<PixelPlane>;

// Node kinds as the tree builder gives them.
enum eNodeKind : int32_t {
    NodeGroup = 0,
    NodeAdjust = 2,
    NodeRaster = 3,
    NodeArtistic = 4,
    NodeText = 5,
    NodeShapes = 6,
};

// A rectangle of level 0 at level `level`: left and top divided by 2^level rounding down,
// right and bottom rounding up.
RectT<int> RectAtLevel(const RectT<int>& r, int level);

// Copies between planes that a caller collects and then runs together: every channel of every
// copy one item of a single gathering of the worker pool's ranged calls (gatherRanges), so that
// the threads go from one copy's tiles to the next's without a call's wake-ups and tail each.
// Each copy writes what copy(dst, dirty, src, offset) writes; the destinations must be distinct
// channels, and nothing reads them, or writes them or the sources, until run() returns.
class PlaneCopies {
public:
    PlaneCopies() = default;
    PlaneCopies(const PlaneCopies&) = delete;
    PlaneCopies& operator=(const PlaneCopies&) = delete;
    // The copies still collected are dropped: the callers run them.
    ~PlaneCopies() = default;

    void add(PixelPlane& dst, const ChannelsDirty& dirty, const PixelPlane& src, const PointT<int>& offset);
    // Every copy collected, then none is left.
    void run();
    bool empty() const { return mItems.empty(); }

    // The collection that the source copies of the dirty collections on this thread go to while
    // one lives (null: they copy at once, as without one).
    class Collecting {
    public:
        explicit Collecting(PlaneCopies* copies) : mSaved(sCurrent) { sCurrent = copies; }
        ~Collecting() { sCurrent = mSaved; }
        Collecting(const Collecting&) = delete;
        Collecting& operator=(const Collecting&) = delete;

    private:
        PlaneCopies* mSaved;
    };
    static PlaneCopies* current() { return sCurrent; }

private:
    struct Item {
        PixelPlane* dst;
        ChannelsDirty dirty;
        PixelPlane src;  // shares the source's channels
        PointT<int> offset;
    };
    std::vector<Item> mItems;
    static thread_local PlaneCopies* sCurrent;
};

// The render node of one layer effect inside its layer's node: the effect's rendered result,
// one cache level per level of the layer's cache, each with its own dirty record.
class cEffectNodeSG : public RefCounted<MultiThreadedLocks> {
public:
    cEffectNodeSG() { mCache.SetEmpty(); }
    cEffectNodeSG(const cEffectNodeSG&) = delete;
    cEffectNodeSG& operator=(const cEffectNodeSG&) = delete;
    // Exchanges cache, flags, effect and combiner; the type stays.
    void SwapWithOld(cEffectNodeSG* old);
    // The cache fits the format, size and profile (a differing profile alone is set): true;
    // otherwise a fresh cache replaces it and the result is false.
    bool FitCache(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile);

    int32_t mEffectType = -1;
    PyramidPP mCache{PixelFormat(), SizeT<int>(0, 0), ProfilePtr(), -1};
    bool mDisabled = false;
    bool mChangesSourceAlpha = false;
    shared_ptr<LayerEffect> mEffect;
    shared_ptr<LayerCombiner> mEffectCombiner;
};

using EffectNodePtr = SmartPtr<cEffectNodeSG>;
using EffectNodeList = std::vector<EffectNodePtr>;

class cBaseNodeSG : public RefCounted<MultiThreadedLocks> {
public:
    cBaseNodeSG()
    {
        mCache.SetEmpty();
        mSourceMask.SetEmpty();
        mSourceData.SetEmpty();
    }
    ~cBaseNodeSG() override = default;
    cBaseNodeSG(const cBaseNodeSG&) = delete;
    cBaseNodeSG& operator=(const cBaseNodeSG&) = delete;

    // This node when it renders layer `id` and its layer still exists; groups search below.
    virtual const cBaseNodeSG* LayerNode(unsigned id) const;
    virtual bool Invalidate(const ChannelSet& channels, const RectT<int>& rect);
    virtual bool Invalidate(const ChannelSet& channels, const tRegion<int>& region);
    // effect -1: the blending with the backdrop; any other value: the layer's effects.
    virtual void Invalidate(const ChannelSet& channels, int effect);
    virtual void UpdateInitLayerPtr();
    virtual void ReinitLayerPtrs(const DocumentData* document);
    virtual void InitCache(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile,
                           cBaseNodeSG* old, int moved) = 0;
    virtual void CollectDirty(ChannelsDirty& out, bool parentShown, bool first) = 0;
    virtual void ExpandEffectSourceBounds(int level, const RectT<int>& area, RectT<int>& bounds);
    virtual void SwapWithOld(cBaseNodeSG* old);
    virtual void SyncSourceMask(ChannelsDirty& out);
    virtual void SyncSourceData(const PixelPlane& src, ChannelsDirty& out);
    virtual void Render(PyramidLevelPP& target, const ChannelsDirty& dirty, bool first, RectT<int>& changed,
                        const std::atomic<int>& stop, Buffers& buffers) = 0;
    // Whether Render is the making of the node's cache and one combine onto the target, the target
    // read by nothing before the combine (a raster kind without enabled effects or "Blend If"):
    // the walk may then make the caches of several such nodes first and composite them together,
    // area by area. Decided by the last dirty collection.
    virtual bool CombinesAlone() const { return false; }

    // A level preview (SetLevelPreview): the plane waiting for the next dirty collection, its
    // offset and level. mPreviewLevel stays set while the source copy's level holds a preview in
    // place of the layer's pixels (the levels below it then hold the layer's older pixels).
    // Set on the interface thread; Render reads only the source copy.
    PixelPlane mPreviewPlane;
    PointT<int> mPreviewOffset{0, 0};
    int mPreviewNextLevel = -1;
    int mPreviewLevel = -1;
    bool mPreviewPending = false;
    // Whether this node can show a level preview of `plane` at `level` (a shown raster layer
    // without mask, effects, Blend If or Dissolve whose source copy has that level and format).
    bool AcceptsLevelPreview(int level, const PixelPlane& plane) const;
    // Drops a preview: the source copy is taken from the layer again, whole.
    void EndLevelPreview();

    // Channels of the cache's level 0 (colour and 13..16) without Extra.
    ChannelSet CacheChannelSet() const;
    // The layer's "Blend If" filter, null when it has none or when both ranges are neutral.
    SmartPtr<LayerCombinerFilter> LayerCombinerFilterOf() const;
    SizeT<int> CacheSize() const;
    // The cache has levels of that size and profile and, Extra aside, that format.
    bool CacheFits(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile) const;
    RectT<int> WholeRect() const { return RectT<int>(CacheSize()); }

    int32_t mKind = -1;
    unsigned mParentId = 0;
    unsigned mLayerId = 0;
    QPointer<const Layer> mInitLayer;
    QPointer<const Layer> mLayer;
    PyramidPP mCache{PixelFormat(), SizeT<int>(0, 0), ProfilePtr(), -1};
    tRegion<int> mEffectMargin;
    ChannelsDirty mDirty;
    ChannelSet mEffectsDirty;
    ChannelSet mBlendDirty;
    bool mShown = true;
    bool mEffectsOff = false;
    PyramidScaledPP mSourceMask{PixelFormat(), SizeT<int>(0, 0), ProfilePtr(), -1};
    RectT<int> mSourceMaskBounds;
    PyramidScaledPP mSourceData{PixelFormat(), SizeT<int>(0, 0), ProfilePtr(), -1};
    RectT<int> mSourceDataBounds;
    ChannelSet mBlendChannels;
    bool mUseMask = false;
    EffectNodeList mEffectNodes[3];
    shared_ptr<LayerCombiner> mCombiner;
    // Normal at opacity 1, for a layer that has no combiner of its own.
    shared_ptr<LayerCombiner> mDefaultCombiner;
    SmartPtr<LayerCombinerFilter> mCombinerFilter;

protected:
    void CreateCache(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile);
    // 1 the whole node or the mask was marked, -1 nothing compared or nothing changed, 0 compared.
    int RestoreDirty(const cBaseNodeSG* old, bool maskOnly);
    // The tail of every dirty collection: visibility, blend changes, Blend If, the effects'
    // state and reach, then the cache levels are marked over `local` and `out` gains it.
    // Returns the enabled effect nodes whose caches were marked.
    int ApplyLocalDirty(ChannelsDirty& out, ChannelsDirty& local, bool parentShown);
    // Builds the effect nodes of the layer, or takes them over (with their caches) from `old`
    // (another node, or this one compared with the layer its cache was made from).
    void InitEffectsCache(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile,
                          cBaseNodeSG* old);
    // Renders the enabled effects of priorities from..to at the level of `target` and
    // composites them: 0 and 2 onto `target`, 1 into this node's cache level.
    void ApplyEffects(int from, int to, PyramidLevelPP& target, const ChannelsDirty& dirty, RectT<int>& changed,
                      const std::atomic<int>& stop, Buffers& buffers);
    // Some effect node of priority 1 changes the source alpha (enabled only, or any).
    bool ChangesSourceAlpha(bool enabledOnly) const;
    // Adds or drops the cache's Extra channel as the effects need it (the layer's alpha before
    // the effects that change it); a change marks every effect dirty.
    void KeepExtraChannel(const PixelFormat& format);
    // Takes the layer's combiner, filter and blend channels (first step of a dirty collection).
    void TakeBlendSettings();
    bool HasEnabledEffects() const;
    bool IsPassThrough() const { return !mCombiner || mCombiner->Mode() == LayerCombiner::PassThrough; }
};

using NodePtr = SmartPtr<cBaseNodeSG>;
using NodeList = std::vector<NodePtr>;

// Raster, artistic, text and shapes layers: the layer's RasterPlane() with mask, Dissolve and
// "Blend If" applied to its alpha, composited with the layer's combiner.
class cBaseRasterLayerSG : public cBaseNodeSG {
public:
    void InitCache(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile, cBaseNodeSG* old,
                   int moved) override;
    void CollectDirty(ChannelsDirty& out, bool parentShown, bool first) override;
    void Render(PyramidLevelPP& target, const ChannelsDirty& dirty, bool first, RectT<int>& changed,
                const std::atomic<int>& stop, Buffers& buffers) override;
    bool CombinesAlone() const override;
    // The two halves of Render. PrepareCombine makes the cache level of `target` current over
    // `dirty` (with the effects below the combine): false when the node draws nothing (hidden, no
    // cache at that level) or the job stopped, else `contribution` is the rectangle it covers.
    // With `copies`, the copy of the source copy into the cache level may be left to it (the
    // caller runs it before anything reads the cache; the cache's dirt is already taken off).
    bool PrepareCombine(PyramidLevelPP& target, const ChannelsDirty& dirty, RectT<int>& contribution,
                        const std::atomic<int>& stop, Buffers& buffers, PlaneCopies* copies = nullptr);
    // The cache level `level` composited onto `target` over `region` (inside what the preparation
    // gave), the layer's blend channels among `channels`. Calls for distinct regions of one
    // target may run at once.
    void CombineOnto(PixelPlane& target, int level, const tRegion<int>& region, const ChannelSet& channels) const;

protected:
    void RestoreRasterDirty(const cBaseNodeSG* old);
    // Writes the pending level preview into the source copy and marks what it changed.
    void ApplyLevelPreview(ChannelsDirty& out);
};

class cRasterLayerSG : public cBaseRasterLayerSG {};
class cArtisticLayerSG : public cBaseRasterLayerSG {};
class cTextLayerSG : public cBaseRasterLayerSG {};
class cShapesLayerSG : public cBaseRasterLayerSG {};

// An adjustment layer: its cache holds, per level, the adjusted backdrop in the colour
// channels, the adjustment's coverage in Alpha and a constant full-coverage Extra channel; the
// adjusted copy is composited over the backdrop with the layer's combiner, never changing the
// composite's alpha.
class cAdjustLayerSG : public cBaseNodeSG {
public:
    void InitCache(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile, cBaseNodeSG* old,
                   int moved) override;
    void CollectDirty(ChannelsDirty& out, bool parentShown, bool first) override;
    void SwapWithOld(cBaseNodeSG* old) override;
    void Render(PyramidLevelPP& target, const ChannelsDirty& dirty, bool first, RectT<int>& changed,
                const std::atomic<int>& stop, Buffers& buffers) override;

    QPointer<const Adjustment> mAdjustment;
    // The backdrop in the adjustment's working format, only while that differs from the cache's.
    PyramidPP mWorkCache{PixelFormat(), SizeT<int>(0, 0), ProfilePtr(), -1};
    Buffers mBuffers;

private:
    void RestoreAdjustDirty(const cBaseNodeSG* old, bool maskOnly);
};

// A group: isolated (a combiner other than Pass Through) into its own cache, then composited;
// pass-through without mask straight onto the caller's composite; pass-through with a mask
// onto a copy of the backdrop, faded into the caller's composite by mask x opacity.
class cGroupLayerSG : public cBaseNodeSG {
public:
    ~cGroupLayerSG() override;
    const cBaseNodeSG* LayerNode(unsigned id) const override;
    void UpdateInitLayerPtr() override;
    void ReinitLayerPtrs(const DocumentData* document) override;
    void InitCache(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile, cBaseNodeSG* old,
                   int moved) override;
    void CollectDirty(ChannelsDirty& out, bool parentShown, bool first) override;
    void ExpandEffectSourceBounds(int level, const RectT<int>& area, RectT<int>& bounds) override;
    void Render(PyramidLevelPP& target, const ChannelsDirty& dirty, bool first, RectT<int>& changed,
                const std::atomic<int>& stop, Buffers& buffers) override;

    NodeList mChildren;
};

}  // namespace Nemro::Document::Detail
