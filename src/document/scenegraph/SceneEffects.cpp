// The layer effects of a render node: effect nodes and their caches, the node's local changes
// with the reach of its effects, the effect-source margin and the effect passes of a render step.
#include <algorithm>

#include "datastorage/pixels/DataChannel.h"
#include "document/scenegraph/SceneNodes.h"

namespace Nemro::Document::Detail {

using namespace DataStorage;

namespace {

constexpr int kMinTop = 512;

float ScaleOfLevel(int level) { return level <= 0 ? 1.0f : 1.0f / float(int64_t(1) << std::min(level, 30)); }

// The layer's effects of one priority, in the layer's order.
std::vector<const LayerEffect*> EffectsOf(const Layer* l, int priority)
{
    std::vector<const LayerEffect*> out;
    if (!l) return out;
    for (const auto& e : l->Effects())
        if (e && int(e->Priority()) == priority) out.push_back(e.get());
    return out;
}

// The effect of the layer with the kind `type` (any priority) that comes `occurrence` effects of
// that kind after the first (0: the first), or null. A layer read from a file may hold several
// effects of one kind; the k-th node of a kind stands for the k-th effect of that kind.
const shared_ptr<LayerEffect>* EffectOfType(const Layer* l, int type, int occurrence = 0)
{
    if (!l) return nullptr;
    for (const auto& e : l->Effects())
        if (e && e->Type() == type && occurrence-- == 0) return &e;
    return nullptr;
}

// How many entries before index i of `list` have the kind of entry i.
template <typename List, typename KindOf>
int OccurrenceBefore(const List& list, size_t i, KindOf kindOf)
{
    int n = 0;
    for (size_t j = 0; j < i; ++j) n += kindOf(list[j]) == kindOf(list[i]);
    return n;
}

void BuildEffectNodes(const Layer* l, int priority, EffectNodeList& list)
{
    list.clear();
    for (const LayerEffect* e : EffectsOf(l, priority)) {
        EffectNodePtr n(new cEffectNodeSG);
        n->mEffectType = e->Type();
        n->mDisabled = e->IsDisabled();
        n->mChangesSourceAlpha = priority == LayerEffect::Above && e->IsChangedSourceAlpha();
        list.push_back(n);
    }
}

// The old list holds one node per effect of the layer, of the same kinds in the same order.
bool ListMatches(const EffectNodeList& list, const std::vector<const LayerEffect*>& effects)
{
    if (list.size() != effects.size()) return false;
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i] || list[i]->mEffectType != effects[i]->Type()) return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Effect nodes

void cEffectNodeSG::SwapWithOld(cEffectNodeSG* old)
{
    if (!old || old == this) return;
    mCache.swap(old->mCache);
    std::swap(mDisabled, old->mDisabled);
    std::swap(mChangesSourceAlpha, old->mChangesSourceAlpha);
    std::swap(mEffect, old->mEffect);
    std::swap(mEffectCombiner, old->mEffectCombiner);
}

bool cEffectNodeSG::FitCache(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile)
{
    if (mCache.levelCount() > 0 && mCache.level(0).plane.size() == size &&
        mCache.level(0).plane.pixelFormat(FilterColor | FilterAuxiliary) == format) {
        if (mCache.profile().get() == profile.get()) return true;
        mCache.setProfile(profile);  // every level becomes stale
        return false;
    }
    PyramidPP fresh(format, size, profile, kMinTop);
    mCache.swap(fresh);
    return false;
}

// ---------------------------------------------------------------------------------------------
// The node's side

bool cBaseNodeSG::ChangesSourceAlpha(bool enabledOnly) const
{
    for (const EffectNodePtr& n : mEffectNodes[LayerEffect::Above])
        if (n->mChangesSourceAlpha && (!enabledOnly || !n->mDisabled)) return true;
    return false;
}

void cBaseNodeSG::KeepExtraChannel(const PixelFormat& format)
{
    if (mCache.levelCount() == 0) return;
    const bool need = ChangesSourceAlpha(false);
    const bool has = mCache.level(0).plane.hasChannel(Extra);
    if (need == has) return;
    mEffectsDirty |= CacheChannelSet();
    if (has) {
        mCache.dropChannel(Extra);
    } else {
        const ChannelType t = format.hasChannel(Alpha) ? format.channelType(Alpha) : format.commonType();
        mCache.addChannel(Extra, t);
        // Extra is written with Alpha wherever the alpha is recomputed; it keeps no dirt of its own.
        for (int i = 0; i < mCache.levelCount(); ++i) mCache.level(i).dirty.clear(Extra);
    }
}

void cBaseNodeSG::InitEffectsCache(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile,
                                   cBaseNodeSG* old)
{
    bool changed = false;
    const Layer* L = mLayer.data();
    if (!old) {
        for (int p = 0; p < 3; ++p) {
            EffectNodeList fresh;
            BuildEffectNodes(L, p, fresh);
            if (!mEffectNodes[p].empty()) changed = true;
            mEffectNodes[p].swap(fresh);
        }
    } else {
        const Layer* R = old == this ? mInitLayer.data() : old->mLayer.data();
        if (L == R) {
            if (old != this)
                for (int p = 0; p < 3; ++p) mEffectNodes[p].swap(old->mEffectNodes[p]);
        } else {
            for (int p = 0; p < 3; ++p) {
                const std::vector<const LayerEffect*> le = EffectsOf(L, p);
                const std::vector<const LayerEffect*> re = EffectsOf(R, p);
                EffectNodeList& previous = old->mEffectNodes[p];
                bool reuse = R && le.size() == re.size() && ListMatches(previous, le);
                bool disabledChange = false;
                const auto typeOf = [](const LayerEffect* e) { return e->Type(); };
                for (size_t k = 0; reuse && k < le.size(); ++k) {
                    const LayerEffect* a = le[k];
                    // The counterpart: the effect of R of a's kind and a's occurrence of it.
                    int occurrence = OccurrenceBefore(le, k, typeOf);
                    size_t j = 0;
                    for (; j < re.size(); ++j)
                        if (re[j]->Type() == a->Type() && occurrence-- == 0) break;
                    if (j != k) {
                        reuse = false;
                        break;
                    }
                    const LayerEffect* b = re[k];
                    if (a == b) continue;
                    if (!a->IsEqualParameters(b)) reuse = false;
                    else if (a->IsDisabled() != b->IsDisabled()) disabledChange = true;
                }
                if (reuse) {
                    if (old != this) mEffectNodes[p].swap(previous);
                    if (disabledChange) changed = true;
                    continue;
                }
                EffectNodeList fresh;
                BuildEffectNodes(L, p, fresh);
                if (fresh.size() != previous.size()) changed = true;
                const auto kindOf = [](const EffectNodePtr& n) { return n->mEffectType; };
                for (size_t i = 0; i < fresh.size(); ++i) {
                    // The old node of the same kind and the same occurrence of it.
                    int occurrence = OccurrenceBefore(fresh, i, kindOf);
                    size_t j = 0;
                    for (; j < previous.size(); ++j)
                        if (previous[j]->mEffectType == fresh[i]->mEffectType && occurrence-- == 0) break;
                    if (j < previous.size()) {
                        if (i != j) changed = true;
                        fresh[i]->SwapWithOld(previous[j].get());
                    } else {
                        changed = true;
                    }
                }
                mEffectNodes[p].swap(fresh);
            }
        }
    }
    // Every cache, new, reused or taken over, must fit the document as it is now.
    for (EffectNodeList& list : mEffectNodes)
        for (EffectNodePtr& n : list)
            if (!n->FitCache(format, size, profile)) changed = true;
    if (changed) mEffectsDirty |= format.channels();
}

int cBaseNodeSG::ApplyLocalDirty(ChannelsDirty& out, ChannelsDirty& local, bool parentShown)
{
    mEffectMargin.clear();
    const Layer* l = mLayer.data();
    const RectT<int> whole = WholeRect();
    const bool shown = parentShown && l && l->IsCommonVisible();
    if (shown != mShown) {
        mShown = shown;
        ChannelsDirty D = local;
        if (!mSourceDataBounds.isEmpty()) D.Include(Alpha, mSourceDataBounds);
        if (!mEffectsOff) {
            for (EffectNodeList& list : mEffectNodes)
                for (EffectNodePtr& n : list) {
                    if (n->mDisabled || !n->mEffect) continue;
                    ChannelsDirty E = D;
                    n->mEffect->EvalLayerDirty(whole, D.channels(), E);
                    if (n->mChangesSourceAlpha) D.Include(E);
                    else out.Include(E);
                }
        }
        out.Include(D);
        // What changed while the node was hidden never reached its cache: the whole content
        // is made again once it shows.
        if (shown && !mSourceDataBounds.isEmpty()) local.Include(CacheChannelSet(), mSourceDataBounds);
    }
    if (!mShown) return 0;

    if (!mBlendDirty.isEmpty()) {
        ChannelSet S = mBlendDirty;
        if (S.contains(Mask) || (mCombiner && mCombiner->Mode() == LayerCombiner::Dissolve)) {
            S = mBlendChannels;
            S.addChannel(Alpha);
        }
        S &= CacheChannelSet();
        if (!S.isEmpty()) local.Include(S, mSourceDataBounds);
        mBlendDirty.clear();
    }
    if (mCombinerFilter) {
        // "Blend If" on the layers below tests the composite under the layer: wherever a node
        // below changed (`out` so far), the coverage it shapes is made again.
        if (!mCombinerFilter->mUnderLayer.isNeutral() && !out.isEmpty() && !mSourceDataBounds.isEmpty()) {
            tRegion<int> below = out.TotalDirty();
            below.ClipTo(mSourceDataBounds);
            ChannelSet S = mBlendChannels;
            S &= CacheChannelSet();
            if (!below.isEmpty() && !S.isEmpty()) local.Include(S, below);
        }
        const tRegion<int> t = local.TotalDirty(mBlendChannels);
        if (!t.isEmpty()) local.Include(Alpha, t);
    }

    // The effects' state follows the layer. A node whose effect the layer no longer holds is
    // treated as disabled: it has nothing to render.
    bool effectsChanged = false;
    const bool off = l->IsAllEffectsDisabled();
    if (off != mEffectsOff) {
        mEffectsOff = off;
        effectsChanged = true;
    }
    if (!mEffectsOff) {
        const auto kindOf = [](const EffectNodePtr& n) { return n->mEffectType; };
        for (EffectNodeList& list : mEffectNodes)
            for (size_t i = 0; i < list.size(); ++i) {
                EffectNodePtr& n = list[i];
                const shared_ptr<LayerEffect>* e = EffectOfType(l, n->mEffectType, OccurrenceBefore(list, i, kindOf));
                const bool disabled = !e || (*e)->IsDisabled();
                if (disabled != n->mDisabled) {
                    n->mDisabled = disabled;
                    effectsChanged = true;
                }
                if (!disabled) {
                    n->mEffect = *e;
                    n->mEffectCombiner = (*e)->Combiner();
                } else if (n->mEffect) {
                    n->mCache.ClearDirty();
                    n->mEffect = shared_ptr<LayerEffect>();
                    n->mEffectCombiner = shared_ptr<LayerCombiner>();
                }
            }
    }
    if (effectsChanged) mEffectsDirty |= CacheChannelSet();
    if (!mEffectsDirty.isEmpty()) {
        const ChannelSet S = mEffectsDirty & CacheChannelSet();
        if (!S.isEmpty()) local.Include(S, whole);
        mEffectsDirty.clear();
    }

    int count = 0;
    if (!mEffectsOff && !local.isEmpty()) {
        for (int p = 0; p < 3; ++p)
            for (EffectNodePtr& n : mEffectNodes[p]) {
                if (n->mDisabled || !n->mEffect) continue;
                // The effect's own result changes wherever the changes reach it.
                ChannelsDirty E = local;
                n->mEffect->EvalLayerDirty(whole, mBlendChannels, E);
                n->mCache.InvalidateData(E);
                if (p == LayerEffect::Above) local.Include(E);
                else out.Include(E);
                ++count;
            }
    }
    mCache.InvalidateData(local);
    out.Include(local);
    return count;
}

void cBaseNodeSG::ExpandEffectSourceBounds(int level, const RectT<int>& area, RectT<int>& bounds)
{
    if (!mShown || mEffectsOff || level < 0 || level >= mCache.levelCount() || mCache.level(level).dirty.isEmpty())
        return;
    const float scale = ScaleOfLevel(level);
    const RectT<int> entry = bounds;
    RectT<int> r = bounds;
    for (EffectNodeList& list : mEffectNodes)
        for (EffectNodePtr& n : list) {
            if (n->mDisabled || !n->mEffect) continue;
            const RectT<int> e = n->mEffect->ExpandSourceBounds(area, scale);
            if (e.isEmpty()) continue;
            if (r.isEmpty()) r = e;
            else r |= e;
        }
    if (!r.isEmpty()) r &= RectT<int>(mCache.level(level).plane.size());
    tRegion<int> margin(r);
    if (!entry.isEmpty()) margin.Exclude(entry);
    mEffectMargin = margin;
    bounds = r;
}

void cBaseNodeSG::ApplyEffects(int from, int to, PyramidLevelPP& target, const ChannelsDirty& dirty,
                               RectT<int>& changed, const std::atomic<int>& stop, Buffers& buffers)
{
    if (mEffectsOff) return;
    const int n = target.index;
    if (n < 0 || n >= mCache.levelCount()) return;
    PyramidLevelPP& L = mCache.level(n);
    const float scale = ScaleOfLevel(n);
    Channel a = (from <= LayerEffect::Above && ChangesSourceAlpha(true) && L.plane.hasChannel(Extra)) ? Channel(Extra)
                                                                                                     : Channel(Alpha);
    for (int p = std::max(from, 0); p <= std::min(to, 2); ++p) {
        if (stop.load(std::memory_order_relaxed)) return;
        if (mEffectNodes[p].empty()) continue;
        tRegion<int> T;
        ChannelSet C;
        PixelPlane* destination = nullptr;
        if (p == LayerEffect::Above) {
            T = L.dirty.TotalDirty();
            T.ClipTo(dirty.TotalDirty());
            C = L.dirty.channels();
            C.removeChannel(Alpha);
            destination = &L.plane;
        } else {
            T = dirty.TotalDirty();
            C = dirty.channels();
            destination = &target.plane;
        }
        for (EffectNodePtr& node : mEffectNodes[p]) {
            if (stop.load(std::memory_order_relaxed)) return;
            if (node->mDisabled || !node->mEffect || n >= node->mCache.levelCount()) continue;
            PyramidLevelPP& EL = node->mCache.level(n);
            ChannelsDirty E = EL.dirty;
            if (!E.isEmpty()) E.ClipTo(dirty);
            const DataChannel* alpha = L.plane.channelReadOnly(a);
            if (!alpha) continue;
            node->mEffect->Apply(E, *alpha, scale, EL.plane, changed, stop, buffers);
            if (node->mChangesSourceAlpha) a = Alpha;
            if (stop.load(std::memory_order_relaxed)) return;
            if (!mEffectMargin.isEmpty()) E.Exclude(E.channels(), mEffectMargin);
            EL.dirty.Exclude(E);
            // Onto the composite only inside the rectangle the node reports as drawn (as the
            // effect widened it): what lies outside is erased by the job, so writing there
            // would make a result depend on what was drawn before.
            tRegion<int> region = T;
            if (p != LayerEffect::Above) region.ClipTo(changed);
            if (node->mEffectCombiner && !region.isEmpty() && !C.isEmpty())
                node->mEffectCombiner->Apply(*destination, region, EL.plane, PointT<int>(0, 0), C,
                                             EL.plane.channelReadOnly(Alpha), false);
        }
    }
}

}  // namespace Nemro::Document::Detail
