/*
 * Keeps the cached images of a document's layer tree current and composites them onto a target.
 * InitCache takes over caches from an earlier node and marks what differs between two layer
 * states. CollectDirty then brings changed layer and mask pixels into level pyramids and hands the
 * changed areas from the lowest node upwards. Render recomputes the stale part of one pyramid
 * level and blends it onto the target. The steps run in that order, since Render reads bounds and
 * blend settings that CollectDirty stores. An interrupted recomputation keeps its dirty marks, so
 * a later render repeats it.
 */
#include "document/scenegraph/SceneNodes.h"

#include <algorithm>
#include <limits>

#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "cmm/ColorTransfer.h"
#include "document/layers/AdjustLayer.h"

namespace Nemro::Document::Detail {

using namespace DataStorage;

namespace {

// Passed as the last argument to the cache and source pyramids. The adjustment node builds its
// work pyramid with a literal 512 and reuses it while its level count equals the cache's, so the
// two numbers have to change together.
constexpr int kNodesMinTop = 512;

ChannelSet CacheChannelsOf(const PyramidPP& p)
{
    // A pyramid without levels has no plane to ask, so it yields an empty set. Extra is dropped
    // below because it holds a node's private alpha or constant coverage, not image content to be
    // marked dirty.
    if (p.levelCount() == 0) return ChannelSet();
    ChannelSet s = p.level(0).plane.channelSet(FilterColor | FilterAuxiliary);
    s.removeChannel(Extra);
    return s;
}

PixelFormat Level0Format(const PyramidScaledPP& p)
{
    if (p.levelCount() == 0) return PixelFormat();
    return p.level(0).plane.pixelFormat(FilterColor | FilterAuxiliary);
}

// Makes `p` fit the format, size and profile: 0 it did, -1 only the profile was set, 1 rebuilt.
int PrepareSourcePyramid(PyramidScaledPP& p, const PixelFormat& format, const SizeT<int>& size,
                         const ProfilePtr& profile)
{
    const bool has = p.levelCount() > 0;
    if (has && p.level(0).plane.size() == size && Level0Format(p) == format) {
        // Profiles are compared as objects: an equal profile held by another object still gives
        // -1. Callers single out the result 1, because then the old pixels are gone and the bounds
        // that described them must be reset.
        if (p.profile().get() != profile.get()) {
            p.setProfile(profile);
            return -1;
        }
        return 0;
    }
    PyramidScaledPP fresh(format, size, profile, kNodesMinTop);
    p = fresh;
    return 1;
}

RectT<int> ClampTo(RectT<int> r, const SizeT<int>& size)
{
    if (r.isEmpty()) return r;
    // A rectangle wholly outside comes out inverted: with a width of 100, 150..200 becomes
    // 150..100. Callers therefore test the result for emptiness before relying on it.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, size.width);
    r.bottom = std::min(r.bottom, size.height);
    return r;
}

// Moved by an offset in 64-bit arithmetic and kept inside the int range: offsets come from
// documents and may be anything.
RectT<int> Translated(RectT<int> r, const PointT<int>& d)
{
    if (r.isEmpty()) return r;
    auto clampInt = [](int64_t v) {
        // Half the int range is used so that a width or height still fits an int afterwards: from
        // -1073741824 to 1073741823 is exactly 2147483647.
        return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
    };
    return RectT<int>(clampInt(int64_t(r.left) + d.x), clampInt(int64_t(r.top) + d.y),
                      clampInt(int64_t(r.right) + d.x), clampInt(int64_t(r.bottom) + d.y));
}

void Widen(RectT<int>& changed, const RectT<int>& r)
{
    // An empty rectangle may still carry coordinates; joining it would stretch the changed area
    // towards a place where nothing was drawn.
    if (r.isEmpty()) return;
    changed |= r;
}

// r := op(a, b) over the region, with the driver's zero fill outside what it can compute.
void RunMul(DataChannel& r, const tRegion<int>& region, const DataChannel& a, const DataChannel& b)
{
    DataProcessingPtr op = GetDataProcessing_mul(r.type(), a.type(), b.type());
    // With no operation for this combination of channel types, the result channel keeps its
    // previous content.
    if (!op) return;
    DataProcessingResult res;
    res.channel = &r;
    res.region = region;
    res.fillOutside = true;
    res.outsideValue = 0;
    DataProcessing(*op, res, DataProcessingArgument{&a, {}}, DataProcessingArgument{&b, {}}, nullptr);
}

// The layer's alpha in the cache, dithered by the opacity.
void RunDissolve(DataChannel& alpha, const tRegion<int>& region, float opacity)
{
    // The same channel is source and result, so the opacity is worked into the alpha in place.
    // Running it twice on one area would dither the alpha twice, which is why callers first
    // restore the alpha there.
    DataProcessingPtr op = GetDataProcessing_alpha_dissolve(alpha.type(), alpha.type(), 0);
    if (!op) return;
    op->setOpacity(opacity);
    DataProcessingResult res;
    res.channel = &alpha;
    res.region = region;
    res.fillOutside = true;
    DataProcessing(*op, res, DataProcessingArgument{&alpha, {}}, nullptr);
}

}  // namespace

// Converts level-0 coordinates to a coarser level, rounding outwards so that every touched pixel
// is covered. Integer division rounds towards zero, hence the separate branches for negative
// values. At level 2 the step is 4: the span -5..5 becomes -2..2, which stands for -8..8 at level
// 0.
RectT<int> RectAtLevel(const RectT<int>& r, int level)
{
    if (level <= 0) return r;
    const int s = 1 << level;
    auto down = [s](int v) { return v >= 0 ? v / s : -((-v + s - 1) / s); };
    auto up = [s](int v) { return v >= 0 ? (v + s - 1) / s : -((-v) / s); };
    return RectT<int>(down(r.left), down(r.top), up(r.right), up(r.bottom));
}

namespace SceneNodesLocal {

// A rectangle of level `level` in level-0 coordinates, clipped to the level-0 size.
RectT<int> RectAtLevel0(const RectT<int>& r, int level, const SizeT<int>& size0)
{
    if (r.isEmpty()) return r;
    // Multiplication is used because coordinates may be negative. The clip matters at the right
    // and bottom edges: at level 2 a right edge of 26 gives 104, which is cut to 101 when the
    // image is 101 wide.
    const RectT<int> up(r.left * (1 << level), r.top * (1 << level), r.right * (1 << level), r.bottom * (1 << level));
    return up & RectT<int>(size0);
}

}  // namespace SceneNodesLocal

// ---------------------------------------------------------------------------------------------
// Base

const cBaseNodeSG* cBaseNodeSG::LayerNode(unsigned id) const
{
    // A node whose layer pointer is null is not reported even when the id matches, so a caller
    // that gets a node can rely on its layer.
    return (mLayerId == id && mLayer) ? this : nullptr;
}

bool cBaseNodeSG::Invalidate(const ChannelSet& channels, const RectT<int>& rect)
{
    return mDirty.Include(channels, rect);
}

bool cBaseNodeSG::Invalidate(const ChannelSet& channels, const tRegion<int>& region)
{
    return mDirty.Include(channels, region);
}

void cBaseNodeSG::Invalidate(const ChannelSet& channels, int effect)
{
    // The value -1 stands for the blend settings. Any other index marks the effects as a whole;
    // which effect it was is not kept.
    if (effect == -1) mBlendDirty |= channels;
    else mEffectsDirty |= channels;
}

void cBaseNodeSG::UpdateInitLayerPtr()
{
    // mInitLayer is the earlier state that RestoreDirty compares with when a node is its own
    // predecessor. Once it equals mLayer, that comparison finds no change.
    if (mInitLayer != mLayer) mInitLayer = mLayer;
}

void cBaseNodeSG::ReinitLayerPtrs(const DocumentData* document)
{
    // The current pointer is saved before it is replaced. RestoreDirty later needs both, the old
    // one as the state the cache shows and the new one as the state it should show.
    mInitLayer = mLayer;
    const Layer* l = document ? document->GetLayer(mLayerId).get() : nullptr;
    if (mLayer.data() != l) mLayer = l;
}

// Exchanges caches, source copies, bounds and dirty marks, but not the layer pointers. That keeps
// old->mLayer available to RestoreDirty as the state the taken-over pixels belong to. Preview
// fields and children are not exchanged here either; the InitCache methods deal with them.
void cBaseNodeSG::SwapWithOld(cBaseNodeSG* old)
{
    if (!old || old == this) return;
    mCache.swap(old->mCache);
    std::swap(mEffectMargin, old->mEffectMargin);
    mDirty.swap(old->mDirty);
    std::swap(mEffectsDirty, old->mEffectsDirty);
    std::swap(mBlendDirty, old->mBlendDirty);
    std::swap(mShown, old->mShown);
    std::swap(mEffectsOff, old->mEffectsOff);
    std::swap(mSourceMask, old->mSourceMask);
    std::swap(mSourceMaskBounds, old->mSourceMaskBounds);
    std::swap(mSourceData, old->mSourceData);
    std::swap(mSourceDataBounds, old->mSourceDataBounds);
}

ChannelSet cBaseNodeSG::CacheChannelSet() const { return CacheChannelsOf(mCache); }

SizeT<int> cBaseNodeSG::CacheSize() const
{
    return mCache.levelCount() ? mCache.level(0).plane.size() : SizeT<int>(0, 0);
}

// Tells whether the cache can be kept for this format, size and profile. Extra is left out of the
// comparison, so a cache carrying that working channel still matches the document's format; a node
// that depends on Extra has to check for it separately. The profile must be the same object.
bool cBaseNodeSG::CacheFits(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile) const
{
    if (mCache.levelCount() == 0 || !(mCache.level(0).plane.size() == size) ||
        mCache.profile().get() != profile.get())
        return false;
    PixelFormat f = mCache.level(0).plane.pixelFormat(FilterColor | FilterAuxiliary);
    if (f.hasChannel(Extra)) {
        f.removeChannel(Extra);
        f.buildTables();
    }
    return f == format;
}

SmartPtr<LayerCombinerFilter> cBaseNodeSG::LayerCombinerFilterOf() const
{
    const Layer* l = mLayer.data();
    if (!l) return SmartPtr<LayerCombinerFilter>();
    const auto& f = l->CombinerFilter();
    // A filter with both ranges neutral is reported as none, so the render code can treat a
    // non-null mCombinerFilter as work to do.
    if (!f || (f->mThisLayer.isNeutral() && f->mUnderLayer.isNeutral())) return SmartPtr<LayerCombinerFilter>();
    return f.handle();
}

void cBaseNodeSG::CreateCache(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile)
{
    // The fresh cache belongs to the present layer state, so later comparisons start from here.
    mInitLayer = mLayer;
    PyramidPP fresh(format, size, profile, kNodesMinTop);
    mCache.swap(fresh);
    ChannelSet s = CacheChannelSet();
    const Layer* l = mLayer.data();
    // Mask is not a cache channel and has to be added by hand; without it SyncSourceMask would
    // return early and no mask copy would be made.
    if (l && l->HasMask()) s.addChannel(Mask);
    mDirty.Include(s, WholeRect());
}

// Adds to mDirty what differs between the layer now and before. It returns -1 when nothing
// differs, 1 when marks were made that need no further comparison, and 0 when the caller still has
// to compare content this method does not know, such as pixels or adjustment parameters. With
// maskOnly it stops after the mask and returns 1 or -1. Run it after SwapWithOld, otherwise the
// marks land in the state that is handed away.
int cBaseNodeSG::RestoreDirty(const cBaseNodeSG* old, bool maskOnly)
{
    const RectT<int> whole = WholeRect();
    const Layer* L = mLayer.data();
    if (!old || !old->mInitLayer || !old->mLayer) {
        if (maskOnly && !(L && L->HasMask())) return -1;
        ChannelSet s = CacheChannelSet();
        if (L && L->HasMask()) s.addChannel(Mask);
        mDirty.Include(s, whole);
        return 1;
    }
    // A node that continues itself compares with the pointer saved in mInitLayer; one that
    // replaces another compares with that node's own layer.
    const Layer* R = old == this ? mInitLayer.data() : old->mLayer.data();
    if (!L || !R) {
        mDirty.Include(CacheChannelSet(), whole);
        return 1;
    }
    // Layer states are compared by object here: the same object means that nothing is marked.
    if (L == R) return -1;

    // Mask.
    // A mask at another offset is drawn again even when it is the same channel object (a mask
    // moved, or such a move undone): its old and new places both change.
    int maskResult = -1;
    const bool maskMoved = L->HasMask() && R->HasMask() && !(L->MaskOffset() == R->MaskOffset());
    if (L->Mask().data() != R->Mask().data() || maskMoved) {
        if (L->HasMask() && R->HasMask() && L->MaskOffset() == R->MaskOffset()) {
            tRegion<int> diff;
            L->Mask()->fastAddDifferences(*R->Mask(), diff);
            if (!diff.isEmpty()) {
                // Differences are found in the mask's own coordinates, while dirty areas are kept
                // in document coordinates. With an offset of 30, a difference at 10..20 is marked
                // at 40..50.
                diff.translate(L->MaskOffset());
                diff.ClipTo(whole);
                mDirty.Include(Mask, diff);
                maskResult = 1;
            }
        } else {
            if (!whole.isEmpty()) mDirty.Include(Mask, whole);
            maskResult = 1;
        }
    }
    if (maskOnly) return maskResult;

    // Offset.
    if (!(L->Offset() == R->Offset())) {
        // All cache channels are now marked over the whole image, so the blend and effect
        // comparisons below are passed over.
        mDirty.Include(CacheChannelSet(), whole);
        return 0;
    }

    // Blending.
    const LayerCombiner* ca = L->Combiner().get();
    const LayerCombiner* cb = R->Combiner().get();
    // Two combiners are equal when they are the same object, which includes both being absent, or
    // when their parameters match. The filters are looked at only after that, and a neutral filter
    // counts as no filter.
    bool equal = ca == cb || (ca && cb && ca->IsEqualParameters(cb));
    if (equal) {
        auto neutral = [](const Layer* l) -> const LayerCombinerFilter* {
            const auto& f = l->CombinerFilter();
            if (!f || (f->mThisLayer.isNeutral() && f->mUnderLayer.isNeutral())) return nullptr;
            return f.data();
        };
        const LayerCombinerFilter* fa = neutral(L);
        const LayerCombinerFilter* fb = neutral(R);
        equal = fa == fb || (fa && fb && fa->IsEqualParameters(fb));
    }
    if (!equal) {
        mBlendDirty |= CacheChannelSet();
    } else if (!(L->BlendChannels() == R->BlendChannels())) {
        ChannelSet a = L->BlendChannels(), b = R->BlendChannels();
        // Only channels switched on or off are marked: going from {0, 1, 2} to {0, 1} marks
        // channel 2 and leaves the other two alone.
        ChannelSet both = a & b;
        for (Channel c : a | b)
            if (!both.contains(c)) mBlendDirty.addChannel(c);
    }

    // Effects.
    bool effectsChanged = L->Effects().size() != R->Effects().size() ||
                          L->IsAllEffectsDisabled() != R->IsAllEffectsDisabled();
    // Effects are compared position by position, so exchanging two different effects counts as a
    // change, and so does a new parameter in a disabled one.
    for (size_t i = 0; !effectsChanged && i < L->Effects().size(); ++i) {
        const LayerEffect* a = L->Effects()[i].get();
        const LayerEffect* b = R->Effects()[i].get();
        if (a == b) continue;
        if (!a || !b || a->IsDisabled() != b->IsDisabled() || !a->IsEqualParameters(b)) effectsChanged = true;
    }
    if (effectsChanged) mEffectsDirty |= CacheChannelSet();
    return 0;
}

bool cBaseNodeSG::HasEnabledEffects() const
{
    const Layer* l = mLayer.data();
    if (!l || l->IsAllEffectsDisabled()) return false;
    for (const auto& e : l->Effects())
        if (e && !e->IsDisabled()) return true;
    return false;
}

// Copies the layer's blend set-up into the node, where rendering reads it. Each CollectDirty calls
// this first, which also undoes the replacement combiner a group may have put in place during the
// previous collection.
void cBaseNodeSG::TakeBlendSettings()
{
    const Layer* l = mLayer.data();
    mCombiner = l ? l->Combiner() : shared_ptr<LayerCombiner>();
    // A layer without blending set-up is drawn as the blending options show it: Normal at full
    // opacity (a group without one stays pass-through).
    if (!mCombiner && l && mKind != NodeGroup) {
        // Made once and then kept, so mCombiner refers to the same object from one collection to
        // the next.
        if (!mDefaultCombiner) mDefaultCombiner = shared_ptr<LayerCombiner>(new LayerCombiner);
        mCombiner = mDefaultCombiner;
    }
    mCombinerFilter = LayerCombinerFilterOf();
    mBlendChannels = l ? l->BlendChannels() : ChannelSet();
    // The layer lists Mask among its blend channels to say that the mask takes part. The flag is
    // read before the entry is removed, and the remaining set then names only channels that can be
    // composited.
    mUseMask = mBlendChannels.contains(Mask);
    mBlendChannels.removeChannel(Mask);
}

// Brings the node's copy of the mask up to date from the Mask entries in mDirty and removes those
// entries. The result is reported as Alpha dirt, because a mask alters the layer's coverage and
// not its colours.
void cBaseNodeSG::SyncSourceMask(ChannelsDirty& out)
{
    if (!mDirty.channels().contains(Mask)) return;
    const Layer* l = mLayer.data();
    const RectT<int> whole = WholeRect();
    if (!l || !l->HasMask()) {
        mDirty.clear(Mask);
        // Losing a mask uncovers the layer everywhere, so the whole image is reported, but only if
        // a copy had been in use.
        if (mSourceMask.levelCount() > 0) {
            if (!whole.isEmpty()) out.Include(Alpha, whole);
            mSourceMask.SetEmpty();
            mSourceMaskBounds = RectT<int>();
        }
        return;
    }
    const DataChannel& mask = *l->Mask();
    // A rebuilt copy holds nothing of the old mask. Resetting the bounds keeps the code below from
    // erasing an area that no longer has content.
    if (PrepareSourcePyramid(mSourceMask, PixelFormat({int(Mask)}, ChannelType(mask.type())), CacheSize(),
                             ProfilePtr()) == 1)
        mSourceMaskBounds = RectT<int>();
    const RectT<int> oldBounds = mSourceMaskBounds;
    const RectT<int> nb = Translated(l->MaskOpacityBounds(), l->MaskOffset());
    if (!nb.isEmpty()) mSourceMaskBounds = ClampTo(nb, CacheSize());
    // The render code takes empty bounds to mean that there is no mask and would leave the alpha
    // unmasked. A mask that covers nothing inside the image therefore keeps one pixel of bounds,
    // and the layer is clipped to it.
    if (mSourceMaskBounds.isEmpty()) mSourceMaskBounds = RectT<int>(0, 0, 1, 1);

    // Taken before mDirty is reduced below: the copy needs only the pixels that remain, but the
    // nodes above must hear of the erased ones too.
    tRegion<int> changed = mDirty[Mask];
    PixelPlane& level0 = mSourceMask.level(0).plane;
    if (!oldBounds.isEmpty()) {
        // A mask that covers nothing any more keeps its bounds, but none of the old content
        // stays in the copy.
        tRegion<int> gone(oldBounds);
        if (!nb.isEmpty()) gone.Exclude(mSourceMaskBounds);
        if (!gone.isEmpty()) {
            changed |= gone;
            fill(level0, gone, nullptr, PixelFormat({int(Mask)}, ChannelType(mask.type())));
            // The erased part is finished and needs no copy from the mask.
            mDirty.Exclude(Mask, gone);
        }
    }
    out.Include(Alpha, changed);
    if (!mDirty.isEmpty()) {
        tRegion<int> r = mDirty[Mask];
        r.ClipTo(mSourceMaskBounds);
        mDirty.clear(Mask);
        if (!r.isEmpty()) mDirty.Include(Mask, r);
    }
    if (!nb.isEmpty() && !mDirty[Mask].isEmpty()) {
        tRegion<int> r = mDirty[Mask];
        // Blocks of 64 line up in the mask and in the copy only when both offsets are multiples of
        // 64: 128 qualifies, 130 does not. The clip afterwards keeps the aligned region inside the
        // image.
        if (l->MaskOffset().x % 64 == 0 && l->MaskOffset().y % 64 == 0) {
            r.AlignTo(64, false);
            r.ClipTo(RectT<int>(level0.size()));
        }
        copy(level0, r, mask, Mask, l->MaskOffset());
    }
    mDirty.clear(Mask);
    // Level 0 has just been written; the coarser levels are refreshed later, when a render calls
    // ValidateData on them.
    mSourceMask.InvalidateData(changed, level0.channelSet(FilterColor | FilterAuxiliary), false);
}

// Copies the dirty parts of the layer's plane into mSourceData, which is placed in document
// coordinates. It follows SyncSourceMask, since it ends by clearing all of mDirty and would
// otherwise drop unprocessed Mask entries. It also needs an existing cache, whose format, size and
// profile it takes over.
void cBaseNodeSG::SyncSourceData(const PixelPlane& src, ChannelsDirty& out)
{
    if (mDirty.isEmpty()) return;
    const Layer* l = mLayer.data();
    if (!l || src.size().width <= 0 || src.size().height <= 0) {
        if (mSourceData.levelCount() > 0) {
            // Reported before SetEmpty, because both the channel set and the old bounds describe
            // the plane about to be dropped.
            out.Include(mSourceData.level(0).plane.channelSet(FilterColor | FilterAuxiliary), mSourceDataBounds);
            mSourceData.SetEmpty();
        }
        mDirty.clear();
        mSourceDataBounds = RectT<int>();
        return;
    }
    PixelFormat format = mCache.levelCount() ? mCache.level(0).plane.pixelFormat(FilterColor | FilterAuxiliary)
                                             : PixelFormat();
    format.removeChannel(Extra);
    format.buildTables();
    if (PrepareSourcePyramid(mSourceData, format, CacheSize(), mCache.profile()) == 1) mSourceDataBounds = RectT<int>();
    PixelPlane& level0 = mSourceData.level(0).plane;

    // Read after the possible reset above, so a rebuilt copy has no old area to erase.
    const RectT<int> oldBounds = mSourceDataBounds;
    mSourceDataBounds = ClampTo(Translated(l->OpacityBounds(), l->Offset()), level0.size());

    // A separate record of everything that changed. mDirty shrinks to what must be copied, while
    // this one grows by the erased areas and is what the nodes above receive.
    ChannelsDirty changed = mDirty;
    if (!oldBounds.isEmpty()) {
        tRegion<int> gone(oldBounds);
        gone.Exclude(mSourceDataBounds);
        if (!gone.isEmpty()) {
            // Where the layer used to be and no longer is, erasing the alpha is enough: the
            // colours that remain there have no coverage.
            changed.Include(Alpha, gone);
            fill(level0, gone, nullptr, PixelFormat({int(Alpha)}, ChannelType(level0.channelType(Alpha))));
            mDirty.Exclude(Alpha, gone);
        }
    }
    // With a collector set for this thread the copy is postponed. The collector keeps the address
    // of level0, so this pyramid must not be rebuilt or emptied before run() has finished.
    if (!mDirty.isEmpty()) {
        if (l->Offset().x % 64 == 0 && l->Offset().y % 64 == 0) mDirty.AlignTo(64, false);
        mDirty.ClipTo(RectT<int>(level0.size()));
        // The dirt is in document coordinates; the layer plane sits at the layer offset.
        if (PlaneCopies* copies = PlaneCopies::current()) copies->add(level0, mDirty, src, l->Offset());
        else copy(level0, mDirty, src, l->Offset());
    }
    mDirty.clear();
    changed.ClipTo(RectT<int>(level0.size()));
    mSourceData.InvalidateData(changed, false);
    // New coverage alters every composited colour, so the colours are reported wherever Alpha
    // changed. This comes after InvalidateData, because the colours in the source pyramid itself
    // did not change there.
    if (!changed[Alpha].isEmpty()) changed.Include(level0.channelSet(FilterColor), changed[Alpha]);
    out.Include(changed);
}

// Tells whether a ready-made image of one coarse level may stand in that level of the source copy.
// Level 0 is refused, as it holds the layer's own pixels, and so is any node with pending dirt,
// since real changes go first. Masks, enabled effects, Dissolve and a blend filter are refused
// because they rework the alpha or the image after the source copy.
bool cBaseNodeSG::AcceptsLevelPreview(int level, const PixelPlane& plane) const
{
    const Layer* l = mLayer.data();
    if (mKind != NodeRaster || !l || !mShown || level <= 0 || !mDirty.isEmpty()) return false;
    if (l->HasMask() || HasEnabledEffects() || mCombinerFilter) return false;
    if (mCombiner && mCombiner->Mode() == LayerCombiner::Dissolve) return false;
    if (level >= mSourceData.levelCount() || level >= mCache.levelCount() || mSourceData.level(0).size() != CacheSize())
        return false;
    const PixelPlane& target = mSourceData.level(level).plane;
    return plane.width() > 0 && plane.height() > 0 &&
           plane.pixelFormat(FilterColor | FilterAuxiliary) == target.pixelFormat(FilterColor | FilterAuxiliary);
}

void cBaseNodeSG::EndLevelPreview()
{
    // Drops a preview that is still waiting. One already written is undone by marking the whole
    // source dirty. mPreviewLevel stays set, because CollectDirty reads it to refresh the coarser
    // levels as well and resets it to -1 afterwards.
    mPreviewPending = false;
    mPreviewPlane = PixelPlane();
    // The collection sees the dirt and takes the layer's pixels again.
    if (mPreviewLevel >= 0 && mSourceData.levelCount() > 0)
        mDirty.Include(mSourceData.level(0).plane.channelSet(FilterColor | FilterAuxiliary), WholeRect());
}

// ---------------------------------------------------------------------------------------------
// Collected copies

thread_local PlaneCopies* PlaneCopies::sCurrent = nullptr;

void PlaneCopies::add(PixelPlane& dst, const ChannelsDirty& dirty, const PixelPlane& src, const PointT<int>& offset)
{
    if (!dirty.isEmpty()) mItems.push_back({&dst, dirty, src, offset});
}

void PlaneCopies::run()
{
    if (mItems.empty()) return;
    // Moving the items out first leaves the collector empty for new entries. The local list no
    // longer grows, so the pointers kept in the parts below stay valid.
    std::vector<Item> items;
    items.swap(mItems);
    // One call a destination channel: its rectangles one after another in that call, as the
    // plane copy takes them (two rectangles of one channel may meet in a tile).
    struct Part {
        Item* item;
        Channel id;
        const DataChannel* src;
    };
    std::vector<Part> parts;
    for (Item& item : items) {
        for (Channel id : item.dirty.channels()) {
            if (!item.dst->hasChannel(id) || !item.src.hasChannel(id)) continue;
            const tRegion<int>& region = item.dirty[id];
            if (region.isEmpty()) continue;
            // The region is moved into source coordinates before the test. With a source 0..80
            // wide, a region at 100..200 and an offset of 150 gives -50..50 and is copied; an
            // offset of 250 gives -150..-50 and is skipped.
            if ((region.BoundsBox().translated(-item.offset.x, -item.offset.y) & item.src.bounds()).isEmpty()) continue;
            if (const DataChannel* s = item.src.channelReadOnly(id)) parts.push_back({&item, id, s});
        }
    }
    DataStorage::gatherRanges(int(parts.size()), [&](int k) {
        const Part& p = parts[size_t(k)];
        copy(*p.item->dst, p.item->dirty[p.id], *p.src, p.id, p.item->offset);
    });
}

// ---------------------------------------------------------------------------------------------
// Raster kinds

void cBaseRasterLayerSG::InitCache(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile,
                                   cBaseNodeSG* old, int)
{
    // Runs before SwapWithOld, while the old node still holds its own state.
    InitEffectsCache(format, size, profile, old);
    if (!old) {
        CreateCache(format, size, profile);
        KeepExtraChannel(format);
        return;
    }
    // A source copy taken over with a level preview in it is taken from the layer again.
    const int previewLevel = old->mPreviewLevel;
    // The preview fields are not part of SwapWithOld. The level number is saved and the fields are
    // cleared on both nodes, which may be the same object.
    old->mPreviewLevel = -1;
    old->mPreviewPending = false;
    old->mPreviewPlane = PixelPlane();
    mPreviewPending = false;
    mPreviewPlane = PixelPlane();
    if (old != this) SwapWithOld(old);
    mPreviewLevel = -1;
    // A cache taken over must still fit the document.
    if (!CacheFits(format, size, profile)) {
        // Source copies of the wrong size or format go together with the cache. CreateCache then
        // marks everything dirty, so the saved preview level is not needed any more.
        mSourceData.SetEmpty();
        mSourceMask.SetEmpty();
        mSourceDataBounds = mSourceMaskBounds = RectT<int>();
        CreateCache(format, size, profile);
        KeepExtraChannel(format);
        return;
    }
    // Comes after the swap, so the differences are added to the dirty marks that belong to the
    // cache now held here.
    RestoreRasterDirty(old);
    if (previewLevel >= 0) {
        // The copy taken over still contains the preview. Setting the level again lets
        // EndLevelPreview mark it, and the next collection replaces it with the layer's pixels.
        mPreviewLevel = previewLevel;
        EndLevelPreview();
    }
    KeepExtraChannel(format);
}

void cBaseRasterLayerSG::RestoreRasterDirty(const cBaseNodeSG* old)
{
    // Only 0 leads to the pixel comparison: -1 means that no difference was found, and 1 means
    // that the marks made are sufficient.
    if (RestoreDirty(old, false) != 0) return;
    const Layer* L = mLayer.data();
    const Layer* R = old == this ? mInitLayer.data() : old->mLayer.data();
    if (!L || !R) return;
    const PixelPlane& np = L->RasterPlane();
    const PixelPlane& op = R->RasterPlane();
    if (&np == &op) return;
    const RectT<int> whole = WholeRect();
    for (Channel c : np.channelSet(FilterAll)) {
        const DataChannel* a = np.channelReadOnly(c);
        const DataChannel* b = op.channelReadOnly(c);
        // A channel that both planes have is compared for differences. One that the old plane
        // lacked counts as changed over its full size. The result is in layer coordinates and is
        // moved by the layer offset before it is marked.
        tRegion<int> diff;
        if (a && b) a->fastAddDifferences(*b, diff);
        else if (a) diff = RectT<int>(a->size());
        if (diff.isEmpty()) continue;
        if (!(L->Offset() == PointT<int>(0, 0))) diff.translate(L->Offset());
        diff.ClipTo(whole);
        mDirty.Include(c, diff);
    }
}

// Gathers what changed in this layer, refreshes the source copies and reports the areas to the
// parent. The mask goes first, since its entries leave mDirty and the preview test below asks
// whether anything else is dirty.
void cBaseRasterLayerSG::CollectDirty(ChannelsDirty& out, bool parentShown, bool)
{
    TakeBlendSettings();
    ChannelsDirty local;
    SyncSourceMask(local);
    const Layer* l = mLayer.data();
    // A waiting preview is used only while the layer has no changes of its own; otherwise it is
    // dropped and the real pixels are taken.
    if (mPreviewPending && mDirty.isEmpty() && mSourceData.levelCount() > mPreviewNextLevel) {
        ApplyLevelPreview(local);
    } else {
        mPreviewPending = false;
        mPreviewPlane = PixelPlane();
        // A preview stays until the layer changes or the preview is ended.
        const bool ending = mPreviewLevel >= 0 && !mDirty.isEmpty();
        if (ending) EndLevelPreview();
        // A node without a layer passes this empty plane, and SyncSourceData then drops the copy
        // and reports the area it covered.
        static const PixelPlane empty;
        SyncSourceData(l ? l->RasterPlane() : empty, local);
        if (ending) {
            // Level 0 may have been stale before the preview, and then passes no marks up.
            for (int i = 1; i < mSourceData.levelCount(); ++i)
                mSourceData.level(i).dirty.Include(mSourceData.level(i).plane.channelSet(FilterColor | FilterAuxiliary),
                                                   mSourceData.level(i).bounds());
            // The preview may have differed from the layer anywhere, so the whole image is
            // composited again.
            local.Include(CacheChannelSet(), WholeRect());
            mPreviewLevel = -1;
        }
    }
    ApplyLocalDirty(out, local, parentShown);
}

void cBaseRasterLayerSG::ApplyLevelPreview(ChannelsDirty& out)
{
    // Writes the waiting preview into one level of the source copy. Finer levels keep the layer's
    // pixels, and coarser ones are marked so that they are derived from the preview.
    const int L = mPreviewNextLevel;
    PyramidLevelScaledPP& level = mSourceData.level(L);
    PixelPlane& P = level.plane;
    const RectT<int> whole(P.size());
    const SizeT<int> size0 = mSourceData.level(0).size();
    const ChannelSet channels = P.channelSet(FilterColor | FilterAuxiliary);
    const RectT<int> placed = RectT<int>(mPreviewOffset, mPreviewPlane.size()) & whole;
    // The area rewritten: the whole level when the preview starts (the level then no longer
    // depends on the levels below), else the previous preview's and this one's.
    RectT<int> area = whole;
    if (mPreviewLevel == L) {
        // The bounds left by the previous preview are added to the new position, so that its
        // remains are erased when the new one is smaller or lies elsewhere.
        area = RectAtLevel(mSourceDataBounds, L);
        Widen(area, placed);
        area &= whole;
    }
    if (!area.isEmpty()) {
        fill(P, area, nullptr, PixelFormat({int(Alpha)}, ChannelType(P.channelType(Alpha))));
        if (!placed.isEmpty())
            copy(P, mPreviewPlane, channels,
                 tRegion<int>(placed.translated(PointT<int>(-mPreviewOffset.x, -mPreviewOffset.y))), mPreviewOffset);
        // Without this, ValidateData would find the level dirty and could derive it again from the
        // finer levels, overwriting the preview.
        level.dirty.Exclude(channels, area);
        // Dirty areas are passed on in level-0 coordinates. An area 10..20 at level 2 becomes
        // 40..80 there, and 5..10 at level 3.
        const RectT<int> area0 = SceneNodesLocal::RectAtLevel0(area, L, size0);
        for (int i = L + 1; i < mSourceData.levelCount(); ++i)
            mSourceData.level(i).dirty.Include(channels, RectAtLevel(area0, i));
        out.Include(channels, area0);
    }
    mSourceDataBounds = SceneNodesLocal::RectAtLevel0(placed, L, size0);
    mPreviewLevel = L;
    mPreviewPending = false;
    mPreviewPlane = PixelPlane();
}

// True when drawing the layer takes nothing beyond blending its cache onto the target: no blend
// filter, a combiner that is not pass-through, and no active effect.
bool cBaseRasterLayerSG::CombinesAlone() const
{
    if (mCombinerFilter || !mCombiner || mCombiner->Mode() == LayerCombiner::PassThrough) return false;
    if (!mEffectsOff)
        for (const EffectNodeList& list : mEffectNodes)
            for (const EffectNodePtr& n : list)
                if (!n->mDisabled && n->mEffect) return false;
    return true;
}

// Draws in three stages: PrepareCombine refreshes the cache and draws the effects from Below to
// Above, the layer is blended, and the emboss family follows on top of it. `changed` is widened
// only on a full run, because adjustment layers above draw only inside that area.
void cBaseRasterLayerSG::Render(PyramidLevelPP& target, const ChannelsDirty& dirty, bool, RectT<int>& changed,
                                const std::atomic<int>& stop, Buffers& buffers)
{
    RectT<int> contribution;
    if (!PrepareCombine(target, dirty, contribution, stop, buffers)) return;
    tRegion<int> region = dirty.TotalDirty();
    region.ClipTo(contribution);
    CombineOnto(target.plane, target.index, region, dirty.channels());
    ApplyEffects(LayerEffect::EmbossFamily, LayerEffect::EmbossFamily, target, dirty, contribution, stop, buffers);
    if (stop.load(std::memory_order_relaxed)) return;
    Widen(changed, contribution);
}

void cBaseRasterLayerSG::CombineOnto(PixelPlane& target, int level, const tRegion<int>& region,
                                     const ChannelSet& channels) const
{
    if (region.isEmpty() || !mCombiner || level < 0 || level >= mCache.levelCount()) return;
    const ChannelSet chosen = mBlendChannels & channels;
    // Written as a negated comparison, so that an opacity that is not a number also ends here.
    if (!(mCombiner->OpacityCoeff() > 0.0f) || chosen.isEmpty()) return;
    const PixelPlane& cp = mCache.level(level).plane;
    mCombiner->Apply(target, region, cp, PointT<int>(0, 0), chosen, cp.channelReadOnly(Alpha), false);
}

// Brings the cache at the target's level up to date for the requested area, draws the effects that
// precede the blend, and returns in `contribution` where the layer can show. It returns false when
// there is nothing to draw or a stop was requested; on a stop the dirty marks remain, so
// unfinished pixels are computed again.
bool cBaseRasterLayerSG::PrepareCombine(PyramidLevelPP& target, const ChannelsDirty& dirty, RectT<int>& contribution,
                                        const std::atomic<int>& stop, Buffers& buffers, PlaneCopies* copies)
{
    if (!mShown || mSourceData.levelCount() == 0 || mCache.levelCount() == 0) return false;
    const int L = target.index;
    if (L >= mCache.levelCount() || L >= mSourceData.levelCount()) return false;
    PyramidLevelPP& cache = mCache.level(L);
    PixelPlane& cp = cache.plane;
    const RectT<int> maskBounds =
        (L > 0 && !mSourceMaskBounds.isEmpty()) ? RectAtLevel(mSourceMaskBounds, L) : mSourceMaskBounds;
    // Only pixels that are both stale and requested are recomputed. Stale pixels outside the
    // request stay marked for a later render.
    ChannelsDirty pending = cache.dirty;
    pending.ClipTo(dirty);
    const PixelPlane& sp = mSourceData.level(L).ValidateData(pending);
    contribution = L > 0 ? RectAtLevel(mSourceDataBounds, L) : mSourceDataBounds;
    // With the mask applied the layer covers nothing outside the mask's bounds; the clip holds
    // whether or not this call recomputes the alpha, so that every render of the same state
    // writes the same pixels.
    if (mUseMask && !maskBounds.isEmpty() && mSourceMask.levelCount() > L) contribution &= maskBounds;
    // Remembered here because Alpha is removed from `pending` when the mask is multiplied in, and
    // has to be put back before the marks are cleared.
    const tRegion<int> alphaArea = pending[Alpha];

    if (!pending.isEmpty()) {
        pending.clear(Extra);
        // With an effect that changes the source alpha, the layer's own alpha is made in Extra
        // (the channel objects are exchanged, no pixels move) and Alpha restarts from it.
        const bool exchange = ChangesSourceAlpha(true) && cp.hasChannel(Extra);
        if (exchange) cp.swapChannel(Alpha, cp, Extra);
        // A stop between the two exchanges has to undo the first one. Otherwise Alpha and Extra
        // would stay exchanged in the cache and the next render would start from the wrong
        // channel.
        auto stopped = [&] {
            if (!stop.load(std::memory_order_relaxed)) return false;
            if (exchange) cp.swapChannel(Alpha, cp, Extra);
            return true;
        };
        if (!alphaArea.isEmpty() && !maskBounds.isEmpty() && mUseMask && mSourceMask.levelCount() > L) {
            // The masked alpha is written directly by the multiplication below. Left in `pending`,
            // Alpha would be overwritten by the plain copy of the source that follows.
            pending.clear(Alpha);
            const PixelPlane& mp = mSourceMask.level(L).ValidateData(
                alphaArea, mSourceMask.level(L).plane.channelSet(FilterColor | FilterAuxiliary));
            RunMul(*cp.channelReadWrite(Alpha), alphaArea, *sp.channelReadOnly(Alpha), *mp.channelReadOnly(Mask));
            if (stopped()) return false;
        }
        // Left to the caller only where nothing below reads what it writes.
        const bool dissolve = mCombiner && mCombiner->Mode() == LayerCombiner::Dissolve && !alphaArea.isEmpty();
        if (copies && !exchange && !dissolve && !mCombinerFilter) copies->add(cp, pending, sp, PointT<int>(0, 0));
        else copy(cp, pending, sp, PointT<int>(0, 0));
        if (stopped()) return false;
        if (dissolve) {
            RunDissolve(*cp.channelReadWrite(Alpha), alphaArea, mCombiner->OpacityCoeff());
            if (stopped()) return false;
        }
        if (mCombinerFilter) {
            // The filter also reads target.plane, so the layers below must have been rendered into
            // the target before this point.
            const tRegion<int> colours = pending.TotalDirty(cp.channelSet(FilterColor));
            if (!colours.isEmpty())
                mCombinerFilter->Apply(*cp.channelReadWrite(Alpha), colours, cp, PointT<int>(0, 0), target.plane,
                                       PointT<int>(0, 0));
            if (stopped()) return false;
        }
        if (exchange) {
            // After this the finished own alpha lies in Extra, and Alpha is the buffer that held
            // it before. Copying Extra back gives the effects a fresh starting alpha to change,
            // while the own alpha survives for later renders.
            cp.swapChannel(Alpha, cp, Extra);
            if (!alphaArea.isEmpty()) copy(cp, alphaArea, *cp.channelReadOnly(Extra), Alpha, PointT<int>(0, 0));
        }
    }
    ApplyEffects(LayerEffect::Below, LayerEffect::Above, target, dirty, contribution, stop, buffers);
    if (stop.load(std::memory_order_relaxed)) return false;
    // Alpha was computed as well, so it goes back into the set of areas about to be marked as
    // done.
    if (!pending.channels().contains(Alpha)) {
        pending.clear(Alpha);
        if (!alphaArea.isEmpty()) pending.Include(Alpha, alphaArea);
    }
    // The margin is taken out of the finished area and thus stays dirty, so the next render that
    // asks for it computes it again. It is cleared because it applies to this pass only.
    if (!mEffectMargin.isEmpty()) {
        pending.Exclude(pending.channels(), mEffectMargin);
        mEffectMargin.clear();
    }
    cache.dirty.Exclude(pending);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Adjustment

void cAdjustLayerSG::InitCache(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile,
                               cBaseNodeSG* old, int moved)
{
    // Builds the cache with an additional Extra channel that holds full coverage at every level.
    // Render uses it wherever no mask, Dissolve or blend filter shapes the coverage, and exchanges
    // it with the target's Alpha, so it takes Alpha's type when the format has one.
    auto create = [&] {
        PixelFormat f = format;
        f.addChannel(Extra, format.hasChannel(Alpha) ? format.channelType(Alpha) : format.commonType());
        f.buildTables();
        CreateCache(f, size, profile);
        const uint8_t full = 255;
        for (int i = 0; i < mCache.levelCount(); ++i) {
            PyramidLevelPP& level = mCache.level(i);
            fill(level.plane, level.bounds(), &full, PixelFormat({int(Extra)}, TypeUInt8));
            // The constant is complete on every level and must not count as waiting for data.
            level.dirty.clear(Extra);
        }
    };
    if (!old) {
        create();
        return;
    }
    if (old != this) SwapWithOld(old);
    // CacheFits ignores Extra, so its presence is asked for separately. A cache taken from another
    // kind of node may match in all else and still lack it.
    if (!CacheFits(format, size, profile) || !mCache.level(0).plane.hasChannel(Extra)) {
        mSourceMask.SetEmpty();
        mSourceMaskBounds = RectT<int>();
        mWorkCache.SetEmpty();
        create();
        return;
    }
    RestoreAdjustDirty(old, moved != 0);
}

void cAdjustLayerSG::SwapWithOld(cBaseNodeSG* old)
{
    if (!old || old == this) return;
    cBaseNodeSG::SwapWithOld(old);
    // A predecessor of another kind has no work cache or buffers to give, and then only the common
    // state is exchanged.
    if (auto* o = dynamic_cast<cAdjustLayerSG*>(old)) {
        mWorkCache.swap(o->mWorkCache);
        mBuffers.Swap(o->mBuffers);
    }
}

void cAdjustLayerSG::RestoreAdjustDirty(const cBaseNodeSG* old, bool maskOnly)
{
    const int r = RestoreDirty(old, maskOnly);
    // The common comparison knows nothing of the adjustment itself, so it is compared here, first
    // as an object and then by its parameters. Gaining or losing one also redoes the whole image.
    if (r == 0) {
        const Layer* L = mLayer.data();
        const Layer* R = old == this ? mInitLayer.data() : (old ? old->mLayer.data() : nullptr);
        auto adjustmentOf = [](const Layer* l) -> const Adjustment* {
            if (!l || l->Type() != LayerTypeAdjustment) return nullptr;
            return static_cast<const AdjustLayer*>(l)->GetAdjustment().get();
        };
        const Adjustment* a = adjustmentOf(L);
        const Adjustment* b = adjustmentOf(R);
        if (a != b && (!a || !b || !a->IsEqualParameters(b))) mDirty.Include(CacheChannelSet(), WholeRect());
    } else if (r == -1 && maskOnly) {
        // Moved among its siblings: what lies below it is different now.
        mDirty.Include(CacheChannelSet(), WholeRect());
    }
}

// On entry `out` holds what the nodes below have reported, so siblings must be collected from
// bottom to top. All of it becomes dirt of this node too, because its cache contains the adjusted
// backdrop.
void cAdjustLayerSG::CollectDirty(ChannelsDirty& out, bool parentShown, bool)
{
    const Layer* l = mLayer.data();
    // The type is checked before the cast. Any other layer leaves a null pointer, and Render then
    // draws nothing.
    mAdjustment = (l && l->Type() == LayerTypeAdjustment) ? static_cast<const AdjustLayer*>(l)->GetAdjustment().get()
                                                          : nullptr;
    TakeBlendSettings();
    // Everything that changed below the adjustment layer so far must be adjusted again.
    ChannelsDirty local = out;
    // mDirty serves as input and output at once. That works because the method removes only Mask
    // entries from it, while its results arrive as Alpha entries.
    SyncSourceMask(mDirty);
    mSourceDataBounds = WholeRect();
    local.Include(mDirty);
    mDirty.clear();
    if (!local.isEmpty() && mCache.levelCount() > 0) {
        ChannelSet cs = CacheChannelSet();
        ChannelType t = ChannelType(mCache.level(0).plane.colorChannelType());
        ProfilePtr p = mCache.profile();
        bool mixes = local.channels().contains(Alpha);
        if (const Adjustment* a = mAdjustment.data()) {
            // The call rewrites the channel set, type and profile into the adjustment's working
            // format. If it returns true or picks other channels, one changed channel can affect
            // the others.
            if (a->MakeOriginDataFormat(cs, t, p)) mixes = true;
            if (!(cs == CacheChannelSet())) mixes = true;
            // A result pixel that reads its neighbourhood changes beyond the dirty area, and
            // computed in place it would read adjusted pixels there: such an adjustment is
            // computed again over the whole image.
            if (a->SourceReach() > 0) {
                const tRegion<int> all = local.TotalDirty();
                if (!all.isEmpty())
                    local.Include(mCache.level(0).plane.channelSet(FilterColor), tRegion<int>(WholeRect()));
            }
        }
        // The adjustment may mix channels, and a change of coverage needs every colour channel
        // composited again.
        if (mixes) {
            // All colours are marked over the joined area: a change in a single colour at 0..50
            // then marks every colour channel at 0..50.
            const tRegion<int> all = local.TotalDirty();
            if (!all.isEmpty()) local.Include(mCache.level(0).plane.channelSet(FilterColor), all);
        }
    }
    ApplyLocalDirty(out, local, parentShown);
}

// Works in two parts. The first refreshes this node's cache, which holds the backdrop after
// adjustment and the coverage in Alpha. The second blends that cache onto the target. It leaves
// `changed` as it is, since an adjustment adds no area of its own.
void cAdjustLayerSG::Render(PyramidLevelPP& target, const ChannelsDirty& dirty, bool, RectT<int>& changed,
                            const std::atomic<int>& stop, Buffers&)
{
    (void)changed;
    const Adjustment* adjustment = mAdjustment.data();
    if (!mShown || !adjustment || mCache.levelCount() == 0) return;
    const int n = target.index;
    if (n < 0 || n >= mCache.levelCount()) return;
    PyramidLevelPP& L = mCache.level(n);
    PixelPlane& P = L.plane;
    PixelPlane& Q = target.plane;
    if (!P.hasChannel(Extra) || !P.hasChannel(Alpha) || !Q.hasChannel(Alpha)) return;
    auto stopped = [&] { return stop.load(std::memory_order_relaxed) != 0; };

    RectT<int> M = mSourceMaskBounds;
    if (n > 0 && !M.isEmpty()) M = RectAtLevel(M, n);
    ChannelsDirty D1 = dirty;
    if (mUseMask) D1.ClipTo(M);
    const bool maskCoverage = mUseMask && !M.isEmpty() && mSourceMask.levelCount() > n;
    const bool dissolve = mCombiner && mCombiner->Mode() == LayerCombiner::Dissolve;

    // D1 is the request, limited to the mask where it takes part, and D2 is the stale part of it.
    // Compositing below uses D1, so it runs even when the cache is current.
    ChannelsDirty D2 = L.dirty;
    D2.ClipTo(D1);
    D2.clear(Extra);
    if (!D2.isEmpty()) {
        // Coverage: the mask where it takes part, else full; then Dissolve and "Blend If".
        const tRegion<int> A = D2[Alpha];
        if (!A.isEmpty()) {
            if (maskCoverage) {
                const PixelPlane& mp = mSourceMask.level(n).ValidateData(
                    A, mSourceMask.level(n).plane.channelSet(FilterColor | FilterAuxiliary));
                copy(P, A, *mp.channelReadOnly(Mask), Alpha, PointT<int>(0, 0));
            } else {
                copy(P, A, *P.channelReadOnly(Extra), Alpha, PointT<int>(0, 0));
            }
            if (stopped()) return;
            // Alpha now holds the coverage. If it stayed in the set, copying the backdrop would
            // replace it with the target's alpha.
            D2.clear(Alpha);
        }
        // The backdrop's colours.
        copy(P, D2, Q, PointT<int>(0, 0));
        if (stopped()) return;
        if (dissolve && !A.isEmpty()) {
            RunDissolve(*P.channelReadWrite(Alpha), A, mCombiner->OpacityCoeff());
            if (stopped()) return;
        }
        if (mCombinerFilter && !A.isEmpty()) {
            mCombinerFilter->Apply(*P.channelReadWrite(Alpha), A, P, PointT<int>(0, 0), Q, PointT<int>(0, 0));
            if (stopped()) return;
        }
        // Put back so that the adjustment is told of the alpha area and the dirty marks for it are
        // cleared at the end.
        if (!A.isEmpty()) D2.Include(Alpha, A);

        // The adjustment, in its working format.
        const ChannelSet cacheChannels = CacheChannelSet();
        ChannelSet cs = cacheChannels;
        ChannelType t = ChannelType(P.colorChannelType());
        ProfilePtr p = P.profile();
        adjustment->MakeOriginDataFormat(cs, t, p);
        // When the adjustment accepts the cache's own type, channels and profile it runs in place,
        // and the work pyramid is given up.
        if (t == ChannelType(P.colorChannelType()) && cs == cacheChannels && p.get() == P.profile().get()) {
            if (mWorkCache.levelCount() > 0) mWorkCache.SetEmpty();
            adjustment->Apply(P, P, D2, n, nullptr, mBuffers);
        } else {
            const SizeT<int> size0 = mCache.level(0).plane.size();
            bool reuse = false;
            if (mWorkCache.levelCount() > 0 && mWorkCache.level(0).plane.size() == size0 &&
                ChannelType(mWorkCache.level(0).plane.colorChannelType()) == t &&
                mWorkCache.level(0).plane.channelSet(FilterColor | FilterAuxiliary) == cs &&
                mWorkCache.levelCount() == mCache.levelCount()) {
                reuse = true;
                // A new profile alone needs no rebuild, since the area is filled again from the
                // cache before the adjustment reads it.
                if (mWorkCache.profile().get() != p.get()) mWorkCache.setProfile(p);
            }
            if (!reuse) {
                PyramidPP fresh(cs, t, size0, p, 512);
                mWorkCache.swap(fresh);
            }
            if (n >= mWorkCache.levelCount()) return;
            PixelPlane& W = mWorkCache.level(n).plane;
            // Other channels call for a colour conversion, which needs all channels of a pixel, so
            // the joined area is converted. With equal channels, copying the dirty areas channel
            // by channel is enough.
            if (!(cs == cacheChannels)) {
                const tRegion<int> T = D2.TotalDirty();
                CMM::copy(W, P, T, PointT<int>(0, 0));
                if (stopped()) return;
                adjustment->Apply(W, W, ChannelsDirty(W.channelSet(FilterColor | FilterAuxiliary), T), n, nullptr,
                                  mBuffers);
                if (stopped()) return;
                // The conversion back writes every cache channel over the whole joined area, and
                // the set of finished areas has to say the same.
                D2.Include(cacheChannels, T);
                CMM::copy(P, W, T, PointT<int>(0, 0));
            } else {
                copy(W, D2, P, PointT<int>(0, 0));
                if (stopped()) return;
                adjustment->Apply(W, W, D2, n, nullptr, mBuffers);
                if (stopped()) return;
                copy(P, D2, W, PointT<int>(0, 0));
            }
        }
        // Tested before the marks are cleared, so an adjustment cut short is computed again by the
        // next render.
        if (stopped()) return;
        L.dirty.Exclude(D2);
    }

    // Compositing: the adjusted colours over the backdrop, which looks fully opaque to the
    // combiner; the composite keeps its own alpha.
    tRegion<int> T = D1.TotalDirty();
    // Limits drawing to where the nodes below have drawn. With nothing beneath it, an adjustment
    // layer has no effect.
    T.ClipTo(changed);
    if (T.isEmpty() || !mCombiner) return;
    ChannelSet C = dirty.channels() & mBlendChannels;
    C.removeChannel(Alpha);
    if (!(mCombiner->OpacityCoeff() > 0.0f) || C.isEmpty()) return;
    // The coverage is the cache's Alpha where a mask, Dissolve or "Blend If" shapes it; the
    // constant Extra otherwise.
    const bool shaped = maskCoverage || dissolve || mCombinerFilter;
    const Channel coverage = shaped ? Channel(Alpha) : Channel(Extra);
    // The target's alpha is parked in Extra while the combiner sees the constant full alpha in its
    // place. The constant is then found under Q's Alpha, which is why the coverage pointer is
    // chosen after the exchange.
    Q.swapChannel(Alpha, P, Extra);
    const DataChannel* a = coverage == Alpha ? P.channelReadOnly(Alpha) : Q.channelReadOnly(Alpha);
    mCombiner->Apply(Q, T, P, PointT<int>(0, 0), C, a, false);
    // Restores the target's own alpha. No stop is tested between the two exchanges, so they always
    // come in pairs.
    Q.swapChannel(Alpha, P, Extra);
}

// ---------------------------------------------------------------------------------------------
// Group

cGroupLayerSG::~cGroupLayerSG()
{
    while (!mChildren.empty()) mChildren.pop_back();
}

const cBaseNodeSG* cGroupLayerSG::LayerNode(unsigned id) const
{
    // The group itself is tested first, then each child's subtree in order; the first match ends
    // the search.
    if (mLayerId == id && mLayer) return this;
    for (const NodePtr& c : mChildren)
        if (const cBaseNodeSG* n = c->LayerNode(id)) return n;
    return nullptr;
}

void cGroupLayerSG::UpdateInitLayerPtr()
{
    // An unchanged pointer ends the walk for the whole subtree, whereas ReinitLayerPtrs below
    // visits each child regardless.
    if (mInitLayer == mLayer) return;
    mInitLayer = mLayer;
    for (NodePtr& c : mChildren) c->UpdateInitLayerPtr();
}

void cGroupLayerSG::ReinitLayerPtrs(const DocumentData* document)
{
    cBaseNodeSG::ReinitLayerPtrs(document);
    for (NodePtr& c : mChildren) c->ReinitLayerPtrs(document);
}

void cGroupLayerSG::InitCache(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile,
                              cBaseNodeSG* old, int)
{
    InitEffectsCache(format, size, profile, old);
    if (!old) {
        for (NodePtr& c : mChildren) c->InitCache(format, size, profile, nullptr, 0);
        CreateCache(format, size, profile);
        KeepExtraChannel(format);
        return;
    }
    bool moved = false;
    if (old == this) {
        for (NodePtr& c : mChildren) c->InitCache(format, size, profile, c.get(), 0);
    } else {
        auto* og = dynamic_cast<cGroupLayerSG*>(old);
        const NodeList empty;
        const NodeList& oc = og ? og->mChildren : empty;
        // A different number of children alters the group's image even if the remaining ones kept
        // their places.
        moved = oc.size() != mChildren.size();
        for (size_t i = 0; i < mChildren.size(); ++i) {
            // Predecessors are matched by layer id and must be of the same kind; otherwise the
            // child starts without one and builds a new cache. The displacement is the new index
            // minus the old: a child now at 2 and formerly at 0 gets 2, which tells an adjustment
            // layer that a different backdrop lies below it.
            cBaseNodeSG* prev = nullptr;
            int displacement = 0;
            for (size_t j = 0; j < oc.size(); ++j) {
                if (oc[j]->mLayerId == mChildren[i]->mLayerId) {
                    if (oc[j]->mKind == mChildren[i]->mKind) {
                        prev = oc[j].get();
                        displacement = int(i) - int(j);
                    }
                    break;
                }
            }
            if (displacement != 0) moved = true;
            mChildren[i]->InitCache(format, size, profile, prev, displacement);
        }
        // Exchanges the group's own cache and marks only. The children have already taken theirs
        // from the matched predecessors.
        SwapWithOld(old);
    }
    if (!CacheFits(format, size, profile)) {
        mSourceMask.SetEmpty();
        mSourceMaskBounds = RectT<int>();
        CreateCache(format, size, profile);
        KeepExtraChannel(format);
        return;
    }
    // With moved children only the mask is compared. If that finds no difference, the next line
    // marks the whole cache, because another order or number of children gives another image.
    const int r = RestoreDirty(old, moved);
    if (r != 1 && moved) mDirty.Include(CacheChannelSet(), WholeRect());
    // Kept whatever the blend mode: a pass-through group with enabled effects is drawn isolated.
    KeepExtraChannel(format);
}

// Collects the group's own changes, passes one growing set through the children from bottom to
// top, and reports the total. That order is what lets an adjustment layer inside the group see
// everything that changed beneath it.
void cGroupLayerSG::CollectDirty(ChannelsDirty& out, bool parentShown, bool)
{
    TakeBlendSettings();
    ChannelsDirty local;
    SyncSourceMask(local);
    mSourceDataBounds = WholeRect();
    local.Include(mDirty);
    mDirty.clear();
    ApplyLocalDirty(out, local, parentShown);
    // A pass-through group that carries enabled effects is drawn isolated (Normal, opacity 1):
    // decided by the layer's own state, so that the result does not depend on which areas
    // happen to be dirty in this validation.
    if (IsPassThrough() && HasEnabledEffects())
        mCombiner = shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Normal, 1.0f));
    if (IsPassThrough()) {
        // The children of a pass-through group composite onto the backdrop, so what changed
        // below the group reaches them as their `out`: a pass-through group with a mask nested
        // here must redo its fade wherever the backdrop changed, however deep it sits. With a
        // mask of its own the group's copy of the backdrop is redone inside the mask's bounds.
        ChannelsDirty below = out;
        if (mUseMask) below.ClipTo(mSourceMaskBounds);
        local.Include(below);
    }
    for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->CollectDirty(local, mShown, i == 0);
    // Done after the children, so that the group's cache is marked for their changes as well as
    // for its own.
    mCache.InvalidateData(local);
    out.Include(local);
}

void cGroupLayerSG::ExpandEffectSourceBounds(int level, const RectT<int>& area, RectT<int>& bounds)
{
    // A hidden group adds nothing, and neither do its children, whatever their own visibility.
    if (!mShown) return;
    cBaseNodeSG::ExpandEffectSourceBounds(level, area, bounds);
    for (NodePtr& c : mChildren) c->ExpandEffectSourceBounds(level, area, bounds);
}

// Draws in one of three ways. A pass-through group without a mask lets its children draw straight
// onto the target. With a mask, they draw onto a copy of the backdrop, which is then faded into
// the target. Any other group draws into an empty plane that is masked, given its effects and
// blended like a single layer.
void cGroupLayerSG::Render(PyramidLevelPP& target, const ChannelsDirty& dirty, bool, RectT<int>& changed,
                           const std::atomic<int>& stop, Buffers& buffers)
{
    if (!mShown || mCache.levelCount() == 0) return;
    const int L = target.index;
    if (L >= mCache.levelCount()) return;
    PyramidLevelPP& cache = mCache.level(L);
    PixelPlane& gp = cache.plane;
    const RectT<int> maskBounds =
        (L > 0 && !mSourceMaskBounds.isEmpty()) ? RectAtLevel(mSourceMaskBounds, L) : mSourceMaskBounds;
    ChannelsDirty pending = cache.dirty;
    pending.ClipTo(dirty);
    RectT<int> contribution;

    // Resetting the plane and drawing the children again concerns whole pixels, so any stale
    // channel makes all cache channels stale over the joined area.
    auto widenPending = [&] {
        const tRegion<int> all = pending.TotalDirty();
        if (!all.isEmpty()) pending.Include(CacheChannelSet(), all);
    };

    if (IsPassThrough() && !mUseMask) {
        for (size_t i = 0; i < mChildren.size() && !stop; ++i)
            mChildren[i]->Render(target, dirty, i == 0, contribution, stop, buffers);
        if (stop) return;
        // The group's plane is not written in this mode, so the marks for the requested area are
        // dropped without computing anything.
        cache.dirty.Exclude(dirty);
    } else if (IsPassThrough()) {
        widenPending();
        copy(gp, pending, target.plane, PointT<int>(0, 0));
        if (stop) return;
        for (size_t i = 0; i < mChildren.size() && !stop; ++i)
            mChildren[i]->Render(cache, pending, i == 0, contribution, stop, buffers);
        if (stop) return;
        contribution &= maskBounds;
        // The fade covers every requested pixel inside the mask's bounds; the group plane is
        // current there (the dirty collection redoes it wherever the backdrop changed).
        tRegion<int> fade = dirty.TotalDirty();
        fade.ClipTo(maskBounds);
        if (!fade.isEmpty() && mSourceMask.levelCount() > L) {
            const PixelPlane& mp = mSourceMask.level(L).ValidateData(
                fade, mSourceMask.level(L).plane.channelSet(FilterColor | FilterAuxiliary));
            const DataChannel& mask = *mp.channelReadOnly(Mask);
            const float opacity = mCombiner ? mCombiner->OpacityCoeff() : 1.0f;
            const DataChannel* ta = target.plane.channelReadOnly(Alpha);
            const DataChannel* ga = gp.channelReadOnly(Alpha);
            const ChannelSet chosen = mBlendChannels & dirty.channels();
            if (ta && ga) {
                // Colours read the target's alpha, so they go first and the alpha last.
                DataChannel taCopy(*ta);
                // Each colour is faded between the target and the group plane, using both alphas
                // and the mask. The target's alpha is read from the copy, and a channel without an
                // operation for its types keeps the target's values.
                for (Channel c : chosen) {
                    if (int(c) > 12 || stop) break;
                    if (!target.plane.hasChannel(c) || !gp.hasChannel(c)) continue;
                    DataChannel* tc = target.plane.channelReadWrite(c);
                    DataProcessingPtr op = GetDataProcessing_ipol5(tc->type(), tc->type(), gp.channelType(c), mask.type());
                    if (!op) continue;
                    op->setOpacity(opacity);
                    DataProcessingResult res;
                    res.channel = tc;
                    res.region = fade;
                    DataProcessing(*op, res, DataProcessingArgument{tc, {}}, DataProcessingArgument{&taCopy, {}},
                                   DataProcessingArgument{gp.channelReadOnly(c), {}}, DataProcessingArgument{ga, {}},
                                   DataProcessingArgument{&mask, {}}, nullptr);
                }
                if (stop) return;
                if (chosen.contains(Alpha)) {
                    DataChannel* tac = target.plane.channelReadWrite(Alpha);
                    DataProcessingPtr op = GetDataProcessing_ipol3(tac->type(), tac->type(), ga->type(), mask.type());
                    if (op) {
                        op->setOpacity(opacity);
                        DataProcessingResult res;
                        res.channel = tac;
                        res.region = fade;
                        DataProcessing(*op, res, DataProcessingArgument{tac, {}}, DataProcessingArgument{ga, {}},
                                       DataProcessingArgument{&mask, {}}, nullptr);
                    }
                }
            }
        }
        // Reached only without a stop, when the children have finished drawing into the plane for
        // this area.
        cache.dirty.Exclude(pending);
    } else {
        if (!pending.isEmpty()) {
            // The area must be blank in all channels first. Otherwise the children would be
            // composited over their own earlier result.
            widenPending();
            fill(gp, pending, nullptr, gp.pixelFormat(FilterColor | FilterAuxiliary));
        }
        for (size_t i = 0; i < mChildren.size() && !stop; ++i)
            mChildren[i]->Render(cache, pending, i == 0, contribution, stop, buffers);
        if (stop) return;
        const tRegion<int> alphaArea = pending[Alpha];
        if (!pending.isEmpty()) {
            pending.clear(Extra);
            // The children rendered into Alpha; with an effect that changes the source alpha the
            // group's own alpha is finished in Extra and Alpha restarts from it.
            const bool exchange = ChangesSourceAlpha(true) && gp.hasChannel(Extra);
            if (exchange) gp.swapChannel(Alpha, gp, Extra);
            auto stopped = [&] {
                if (!stop.load(std::memory_order_relaxed)) return false;
                if (exchange) gp.swapChannel(Alpha, gp, Extra);
                return true;
            };
            // Unlike a raster layer, the group has no source copy to start from. After the
            // exchange the children's alpha lies in Extra, so it is copied into the channel where
            // the own alpha is finished.
            if (exchange && !alphaArea.isEmpty())
                copy(gp, alphaArea, *gp.channelReadOnly(Extra), Alpha, PointT<int>(0, 0));
            if (!alphaArea.isEmpty() && !maskBounds.isEmpty() && mUseMask && mSourceMask.levelCount() > L) {
                const PixelPlane& mp = mSourceMask.level(L).ValidateData(
                    alphaArea, mSourceMask.level(L).plane.channelSet(FilterColor | FilterAuxiliary));
                DataChannel* a = gp.channelReadWrite(Alpha);
                // The product is written into the same channel it starts from, so the unmasked
                // alpha is kept as a separate input.
                DataChannel before(*a);
                RunMul(*a, alphaArea, before, *mp.channelReadOnly(Mask));
                if (stopped()) return;
            }
            if (mCombinerFilter) {
                const tRegion<int> colours = pending.TotalDirty(gp.channelSet(FilterColor));
                if (!colours.isEmpty())
                    mCombinerFilter->Apply(*gp.channelReadWrite(Alpha), colours, gp, PointT<int>(0, 0), target.plane,
                                           PointT<int>(0, 0));
                if (stopped()) return;
            }
            if (exchange) {
                gp.swapChannel(Alpha, gp, Extra);
                // Alpha again starts from the finished own alpha, ready to be changed by the
                // effects, while Extra keeps the unaltered one.
                if (!alphaArea.isEmpty()) copy(gp, alphaArea, *gp.channelReadOnly(Extra), Alpha, PointT<int>(0, 0));
            }
        }
        if (mUseMask && !maskBounds.isEmpty() && mSourceMask.levelCount() > L) contribution &= maskBounds;
        ApplyEffects(LayerEffect::Below, LayerEffect::Above, target, dirty, contribution, stop, buffers);
        if (stop) return;
        if (!mEffectMargin.isEmpty()) {
            pending.Exclude(pending.channels(), mEffectMargin);
            mEffectMargin.clear();
        }
        // The plane is complete for this area now. A stop during the emboss effects below spoils
        // only the target, and the cache can be reused.
        cache.dirty.Exclude(pending);
        tRegion<int> region = dirty.TotalDirty();
        region.ClipTo(contribution);
        if (!region.isEmpty()) {
            ChannelSet channels = mBlendChannels & dirty.channels();
            if (mCombiner && mCombiner->OpacityCoeff() > 0.0f && !channels.isEmpty())
                mCombiner->Apply(target.plane, region, gp, PointT<int>(0, 0), channels, gp.channelReadOnly(Alpha),
                                 false);
        }
        ApplyEffects(LayerEffect::EmbossFamily, LayerEffect::EmbossFamily, target, dirty, contribution, stop, buffers);
        if (stop) return;
    }
    // Tells the nodes above where this group has drawn. The early returns on a stop skip it, so an
    // unfinished group does not enlarge the area.
    Widen(changed, contribution);
}

}  // namespace Nemro::Document::Detail
