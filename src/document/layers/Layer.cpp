/*
 * Holds what layers have in common: flags, offsets, mask, blend settings, effects, cached bounds
 * and thumbnails. Setters mark the bounds dirty, and the getters recompute them on the next
 * request. The flags, bounds and thumbnails change even in const methods and are guarded by
 * m_cacheLock. That mutex is not recursive, so methods here release it before they call another
 * one that takes it. Validation fits a layer to its document by reframing the mask, correcting the
 * blend channels and tagging untagged thumbnails.
 */
#include "document/layers/Layer.h"

#include "datastorage/pixels/Bounds.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/LayerPlacementOps.h"

namespace Nemro::Document {

using namespace Nemro::DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace {
const PixelPlane& emptyPlane()
{
    // One plane shared by all callers, so RasterPlane can return a reference that stays valid.
    static const PixelPlane plane;
    return plane;
}
const char kThumbnailKey[] = "Thumbnail";
}  // namespace

// ---- thumbnail caches ------------------------------------------------------------------

namespace ThumbnailCache {

QString Tag(const std::vector<QImage>& cache)
{
    // The first image is the base and speaks for the whole cache; SetTag writes the tag to the
    // scaled copies too, so that they agree.
    return cache.empty() ? QString() : cache.front().text(QLatin1String(kThumbnailKey));
}

void SetTag(std::vector<QImage>& cache, const QString& tag)
{
    for (QImage& image : cache) image.setText(QLatin1String(kThumbnailKey), tag);
}

// A negative size asks for the base as stored. Other sizes are matched on the longer side, so 128
// finds both 128 x 96 and 96 x 128. A size not found is scaled from the base and kept, so the
// cache grows by one image for each new size until Update clears it.
bool Get(std::vector<QImage>& cache, QImage& out, int size, bool nullBaseGivesFalse)
{
    if (cache.empty()) {
        out = QImage();
        return false;
    }
    if (size < 0) {
        out = cache.front();
        return true;
    }
    for (const QImage& image : cache) {
        if (std::max(image.width(), image.height()) == size) {
            out = image;
            return true;
        }
    }
    const QImage& base = cache.front();
    if (base.isNull()) {
        out = QImage();
        return !nullBaseGivesFalse;
    }
    QImage scaled = CheatScaled_FitToSize(base, size);
    // `base` refers into the vector, so it must not be used after push_back, which may move the
    // images.
    scaled.setText(QLatin1String(kThumbnailKey), base.text(QLatin1String(kThumbnailKey)));
    cache.push_back(scaled);
    out = scaled;
    return true;
}

void Update(std::vector<QImage>& cache, const QImage& image, const QString& tag)
{
    // The scaled copies belong to the old image and go with it.
    cache.clear();
    if (image.isNull() && tag.isEmpty()) return;
    QImage base = image;
    // Only larger images are scaled; smaller ones keep their size.
    if (!base.isNull() && std::max(base.width(), base.height()) > Layer::kThumbnailBaseSize)
        base = CheatScaled_FitToSize(base, Layer::kThumbnailBaseSize);
    base.setText(QLatin1String(kThumbnailKey), tag);
    cache.push_back(base);
}

}  // namespace ThumbnailCache

// ---- construction ----------------------------------------------------------------------

Layer::Layer() : m_state(LayerState(kInitialState)) {}

// Written out because a mutex cannot be copied: the new layer gets its own. The cached members are
// copied in the body, under the other layer's lock, since its const methods may be changing them
// at the same time.
Layer::Layer(const Layer& other)
    : Scriptable(other),
      m_id(other.m_id),
      m_name(other.m_name),
      m_locks(other.m_locks),
      m_offset(other.m_offset),
      m_maskOffset(other.m_maskOffset),
      m_mask(other.m_mask),
      m_combiner(other.m_combiner),
      m_blendChannels(other.m_blendChannels),
      m_combinerFilter(other.m_combinerFilter),
      m_effects(other.m_effects)
{
    std::lock_guard<std::mutex> lock(other.m_cacheLock);
    m_state = other.m_state;
    m_opacityBounds = other.m_opacityBounds;
    m_maskBounds = other.m_maskBounds;
    m_thumbnails = other.m_thumbnails;
    m_maskThumbnails = other.m_maskThumbnails;
}

Layer::~Layer() = default;

// ---- flags -------------------------------------------------------------------------------

LayerState Layer::State() const
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    return m_state;
}

void Layer::SetState(LayerState state)
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    m_state = state;
}

void Layer::SetCommonVisible(bool visible)
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    m_state.setFlag(LayerVisible, visible);
}

void Layer::SetMaskLinked(bool linked)
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    m_state.setFlag(LayerMaskLinked, linked);
}

void Layer::SetAllEffectsDisabled(bool disabled)
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    m_state.setFlag(LayerEffectsDisabled, disabled);
}

bool Layer::IsVisible() const
{
    // A layer without blend channels counts as invisible even when its visibility flag is set.
    return IsCommonVisible() && !m_blendChannels.isEmpty();
}

// ---- bounds ------------------------------------------------------------------------------

void Layer::SetOffset(const PointT<int>& offset)
{
    m_offset = offset;
    SetDirtyOpacityBounds();
}

void Layer::SetMaskOffset(const PointT<int>& offset)
{
    m_maskOffset = offset;
    SetDirtyMaskOpacityBounds();
}

RectT<int> Layer::OpacityBounds() const
{
    bool stale;
    {
        std::lock_guard<std::mutex> lock(m_cacheLock);
        // The empty flag counts as stale too, so a layer that had nothing to scan is asked again
        // each time and notices new content.
        stale = m_state & (LayerBoundsEmpty | LayerBoundsDirty);
    }
    if (stale) DoOpacityBounds(nullptr);
    std::lock_guard<std::mutex> lock(m_cacheLock);
    return m_opacityBounds;
}

void Layer::SetDirtyOpacityBounds() const
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    m_state |= LayerBoundsDirty;
}

// With `valid` false the rectangle is stored but the flags stay, so bounds that were marked stale
// are still recomputed on the next request.
void Layer::SetOpacityBounds(const RectT<int>& bounds, bool valid) const
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    m_opacityBounds = bounds;
    if (valid) m_state &= ~LayerState(LayerBoundsEmpty | LayerBoundsDirty);
}

void Layer::SetDirtyMaskOpacityBounds() const
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    m_state |= LayerMaskBoundsDirty;
}

void Layer::SetMaskOpacityBounds(const RectT<int>& bounds, bool valid) const
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    m_maskBounds = bounds;
    if (valid) m_state &= ~LayerState(LayerMaskBoundsEmpty | LayerMaskBoundsDirty);
}

RectT<int> Layer::scanBounds(const DataChannel& alpha, const RectT<int>& rect) const
{
    return NormalizedRect(opacityBounds(alpha, rect));
}

void Layer::storeBounds(const RectT<int>& bounds) const
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    m_opacityBounds = bounds;
    m_state &= ~LayerState(LayerBoundsEmpty | LayerBoundsDirty);
}

// Updates the bounds from `alpha`, scanning as little as it can when `changed` tells where pixels
// were altered. The shortcuts trust the old bounds outside that rectangle, so a change beyond it
// has to be passed as well or needs a full scan.
void Layer::DoOpacityBounds(const DataChannel* alpha, const RectT<int>* changed) const
{
    if (!alpha || alpha->width() <= 0 || alpha->height() <= 0) {
        std::lock_guard<std::mutex> lock(m_cacheLock);
        // Already recorded as empty, so there is nothing to store.
        if (m_state & LayerBoundsEmpty) return;
        m_state = (m_state & ~LayerState(LayerBoundsEmpty | LayerBoundsDirty)) | LayerBoundsEmpty;
        m_opacityBounds = RectT<int>();
        return;
    }
    LayerState state;
    RectT<int> B;
    {
        // Copied so that the scan runs without the lock; storeBounds takes it again.
        std::lock_guard<std::mutex> lock(m_cacheLock);
        state = m_state;
        B = m_opacityBounds;
    }
    if (!changed || changed->isEmpty() || (state & LayerBoundsEmpty)) {
        storeBounds(scanBounds(*alpha, alpha->bounds()));
        return;
    }
    const RectT<int>& C = *changed;
    if (B.isEmpty()) {
        // Nothing was opaque before, so new opaque pixels can only lie inside C.
        storeBounds(scanBounds(*alpha, C));
    } else if (C.left > B.left && C.right < B.right && C.top > B.top && C.bottom < B.bottom) {
        // A change strictly inside cannot move an edge: with B from 0 to 100 and C from 10 to 20
        // on both axes, B stays. If C touches an edge, erasing there could shrink B, so the next
        // case scans again.
        std::lock_guard<std::mutex> lock(m_cacheLock);
        m_state &= ~LayerState(LayerBoundsDirty);
    } else if (B.right > C.left && B.left < C.right && B.bottom > C.top && B.top < C.bottom) {
        // Both the old edges and the changed area may have moved, so their union is scanned.
        storeBounds(scanBounds(*alpha, B | C));
    } else {
        const RectT<int> N = scanBounds(*alpha, C);
        if (N.isEmpty()) return;
        // C lies apart from B and cannot shrink it, so the two are joined: B from 0 to 10 and
        // opaque pixels from 22 to 25 give 0 to 25.
        storeBounds(B | N);
    }
}

RectT<int> Layer::MaskOpacityBounds() const
{
    bool stale;
    {
        std::lock_guard<std::mutex> lock(m_cacheLock);
        stale = m_state & (LayerMaskBoundsEmpty | LayerMaskBoundsDirty);
        if (!stale) return m_maskBounds;
    }
    // Holds a reference of its own while the mask is scanned without the lock.
    const MaskPtr mask = m_mask;
    if (mask && mask->width() > 0 && mask->height() > 0) {
        const RectT<int> b = NormalizedRect(opacityBounds(*mask, mask->bounds()));
        std::lock_guard<std::mutex> lock(m_cacheLock);
        m_maskBounds = b;
        // A fully transparent mask clears the flags as well, so its empty bounds are kept and not
        // scanned for again.
        m_state &= ~LayerState(LayerMaskBoundsEmpty | LayerMaskBoundsDirty);
        return m_maskBounds;
    }
    std::lock_guard<std::mutex> lock(m_cacheLock);
    if (!(m_state & LayerMaskBoundsEmpty)) {
        m_state = (m_state & ~LayerState(LayerMaskBoundsEmpty | LayerMaskBoundsDirty)) | LayerMaskBoundsEmpty;
        m_maskBounds = RectT<int>();
    }
    return m_maskBounds;
}

// ---- mask ----------------------------------------------------------------------------------

void Layer::SetMask(const MaskPtr& mask)
{
    SetDirtyMaskOpacityBounds();
    m_mask = mask;
    // A mask without area is stored as no mask, so a null test is enough elsewhere.
    if (m_mask && (m_mask->width() <= 0 || m_mask->height() <= 0)) m_mask.reset();
}

// Marks the bounds dirty at the time of the call, since later writes through the reference are not
// seen. Code that reads the bounds and then goes on writing has to call this again.
Layer::MaskPtr& Layer::rwMask()
{
    SetDirtyMaskOpacityBounds();
    return m_mask;
}

void Layer::SetCombiner(const shared_ptr<LayerCombiner>& combiner)
{
    m_combiner = combiner;
}

void Layer::SetBlendChannels(const ChannelSet& channels)
{
    m_blendChannels = channels;
}

void Layer::SetCombinerFilter(const SharedPtr<LayerCombinerFilter>& filter)
{
    m_combinerFilter = filter;
}

// ---- effects ---------------------------------------------------------------------------------

int Layer::AddEffect(const shared_ptr<LayerEffect>& effect, int position)
{
    // Becomes the index of an appended effect. With three effects, position 1 inserts and returns
    // 1, while -1 or 3 appends and returns 3.
    const int count = int(m_effects.size());
    if (position >= 0 && position < count) {
        m_effects.insert(m_effects.begin() + position, effect);
        return position;
    }
    m_effects.push_back(effect);
    return count;
}

shared_ptr<LayerEffect>& Layer::rwEffect(int index)
{
    // A bad index gives the shared null pointer, so callers have to test the result.
    if (index < 0 || index >= int(m_effects.size())) return shared_ptr<LayerEffect>::rwNull();
    return m_effects[size_t(index)];
}

int Layer::EffectsCount(LayerEffect::ePriority priority) const
{
    // This total includes null entries, which the count by priority leaves out.
    if (priority == LayerEffect::AllPriorities) return int(m_effects.size());
    int n = 0;
    for (const auto& e : m_effects)
        if (e && e->Priority() == priority) ++n;
    return n;
}

// ---- thumbnails --------------------------------------------------------------------------------

QString Layer::GetThumbnailTag(bool mask) const
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    return ThumbnailCache::Tag(mask ? m_maskThumbnails : m_thumbnails);
}

bool Layer::GetThumbnail(QImage& out, bool mask, int size) const
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    // Without a mask the cached mask images are not handed out, even if some remain.
    if (mask && !m_mask) {
        out = QImage();
        return false;
    }
    // Needs the lock even though the method is const, because Get may add a scaled image.
    return ThumbnailCache::Get(mask ? m_maskThumbnails : m_thumbnails, out, size, true);
}

void Layer::UpdateThumbnail(const QImage& image, bool mask, const QString& tag) const
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    std::vector<QImage>& cache = mask ? m_maskThumbnails : m_thumbnails;
    if (mask && !m_mask) {
        cache.clear();
        return;
    }
    ThumbnailCache::Update(cache, image, tag);
}

// Takes over the thumbnails of another layer if they carry `currentTag`, and stores them under
// `newTag`. On a mismatch or an empty cache the layer keeps its own. The two locks are held one
// after the other, never together, so two layers can take from each other without a deadlock and a
// layer can even take from itself.
bool Layer::TakeThumbnails(const Layer& other, bool mask, const QString& currentTag, const QString& newTag) const
{
    std::vector<QImage> copy;
    {
        std::lock_guard<std::mutex> lock(other.m_cacheLock);
        const std::vector<QImage>& cache = mask ? other.m_maskThumbnails : other.m_thumbnails;
        if (cache.empty() || ThumbnailCache::Tag(cache) != currentTag) return false;
        copy = cache;
    }
    ThumbnailCache::SetTag(copy, newTag);
    std::lock_guard<std::mutex> lock(m_cacheLock);
    (mask ? m_maskThumbnails : m_thumbnails) = std::move(copy);
    return true;
}

// ---- generated content ---------------------------------------------------------------------

void Layer::Rasterize(PixelPlane& out, PointT<int>& offset) const
{
    // Both outputs stay untouched for a layer that is not generated, so callers should set them
    // beforehand.
    if (!(Capabilities() & CapabilityGenerated)) return;
    out = RasterPlane();
    offset = m_offset;
}

const PixelPlane& Layer::RasterPlane() const
{
    return emptyPlane();
}

// ---- geometry ------------------------------------------------------------------------------------

void Layer::Translate(const PointT<int>& delta, const SizeT<int>&, BufferMgr&, XFormStrategies)
{
    // The sum is made in 64 bits because two int values can overflow. Clamping to 2^30 on either
    // side leaves room to add a size: an offset already at 1073741824 stays there when moved by
    // 100.
    const int64_t x = int64_t(m_offset.x) + delta.x, y = int64_t(m_offset.y) + delta.y;
    constexpr int64_t lim = int64_t(1) << 30;
    m_offset = PointT<int>(int(std::clamp(x, -lim, lim)), int(std::clamp(y, -lim, lim)));
}

sDocXForm Layer::GetXForm(BufferMgr&, bool withOffset) const
{
    sDocXForm xf;
    // The default transform returned here has empty contents, which callers can test with
    // IsEmpty().
    if (OpacityBounds().isEmpty()) return xf;
    // Covers the whole raster plane, not just its opaque part, so contents coordinates are plane
    // coordinates.
    xf.ContentsResize(withOffset ? m_offset : PointT<int>(0, 0), RasterPlane().size());
    return xf;
}

void Layer::Transform(const Layer*, const sDocXForm&, const SizeT<int>&, BufferMgr&, XFormStrategies, ProgressData*) {}

sDocXForm Layer::GetMaskXForm(bool withOffset) const
{
    sDocXForm xf;
    if (!m_mask) return xf;
    if (MaskOpacityBounds().isEmpty()) return xf;
    xf.ContentsResize(withOffset ? m_maskOffset : PointT<int>(0, 0), m_mask->size());
    return xf;
}

void Layer::TranslateMask(const PointT<int>& delta, const SizeT<int>& doc, BufferMgr&, XFormStrategies strategy)
{
    if (!m_mask) return;
    const sMovePlan plan = PlanMove(m_mask->size(), m_maskOffset, MaskOpacityBounds(), delta, doc, strategy);
    if (plan.offsetOnly) {
        // Set directly, because SetMaskOffset would mark the bounds dirty and cause a needless
        // scan.
        m_maskOffset = plan.offset;  // the bounds stay as they are
        return;
    }
    if (!plan.change) return;
    // SetMask marks the bounds dirty, so the planned bounds have to be stored after it to count as
    // valid.
    SetMask(ReframeChannel(*m_mask, plan.copy, plan.placement.size, plan.placement.shift));
    m_maskOffset = plan.offset;
    SetMaskOpacityBounds(plan.bounds, true);
}

void Layer::TransformMask(const Layer* source, const sDocXForm& xf, const SizeT<int>& doc, BufferMgr&,
                          XFormStrategies strategy, ProgressData* progress)
{
    if (!source || !source->m_mask) return;
    const MaskPtr sourceMask = source->m_mask;  // keeps the source raster alive meanwhile
    PointT<int> offset;
    bool written = false;
    // The new offset is taken over only on success; after a stop the old one stays.
    if (!PlacementOps::TransformChannel(*sourceMask, source->MaskOpacityBounds(), source->GetMaskXForm(true), xf, doc,
                                        strategy, progress, m_mask, offset, &written)) {
        // A stop while the own mask was written in place leaves it partly changed.
        if (written) SetDirtyMaskOpacityBounds();
        return;
    }
    SetDirtyMaskOpacityBounds();
    SetMaskOffset(offset);
}

void Layer::ApplyMask() {}

const shared_ptr<Layer>& Layer::GetChild(unsigned) const
{
    return shared_ptr<Layer>::Null();
}

shared_ptr<Layer>& Layer::rwGetChild(unsigned)
{
    return shared_ptr<Layer>::rwNull();
}

void Layer::Accept(LayerVisitor* visitor) const
{
    if (visitor) visitor->VisitLayer(this);
}

// ---- validation -----------------------------------------------------------------------------------

void Layer::InitValidation(const DocumentFrame* document) const
{
    BaseInitValidation(document);
}

void Layer::BaseInitValidation(const DocumentFrame* document) const
{
    // A layer held elsewhere is left alone, since the changes made through mutableThis() would
    // show up for its other holders.
    if (refCount() > 1 || !document) return;
    Layer* self = mutableThis();

    // The profile of a generated or raster plane that carries none: kinds with a plane of their
    // own give it the document's profile in their validation.

    // The mask covers the whole document on the tile grid.
    if (m_mask) {
        // A zero delta asks only whether the mask needs reframing where it stands.
        const sMovePlan plan = PlanMove(m_mask->size(), m_maskOffset, MaskOpacityBounds(), PointT<int>(0, 0),
                                        document->Size(), XFormStrategies(), true);
        if (plan.change) {
            self->SetMask(ReframeChannel(*m_mask, plan.copy, plan.placement.size, plan.placement.shift));
            self->m_maskOffset = plan.offset;
            SetMaskOpacityBounds(plan.bounds, true);
        }
    }

    // Blend channels.
    const ChannelSet& S = document->ChannelSet();
    // Remembered first, because replacing the set by the document's may drop the Mask channel.
    const bool hadMask = m_blendChannels.contains(DataStorage::Mask);
    ChannelSet blend = m_blendChannels;
    if (blend.incompleteColorSpace() != S.incompleteColorSpace()) {
        // Channels of another colour space mean nothing in this document, so the whole set is
        // replaced: CMYK blend channels in an RGB document become the document's own set.
        if (blend.incompleteColorSpace() != ColorSpaceNone) {
            blend = S;
        } else {
            // Without a colour space, a set of nothing but Alpha and Mask is kept; anything beyond
            // these leads to the document's set.
            ChannelSet others = blend;
            others.removeChannel(Alpha);
            others.removeChannel(DataStorage::Mask);
            if (!others.isEmpty()) blend = S;
        }
    }
    // The Mask channel survives only while there is a mask, and it is not added to a set that
    // lacked it.
    if (hadMask) {
        if (m_mask) blend.addChannel(DataStorage::Mask);
        else blend.removeChannel(DataStorage::Mask);
    }
    // Alpha is always present afterwards, so the set is not empty and IsVisible depends on the
    // visibility flag alone.
    if (!blend.contains(Alpha)) blend.addChannel(Alpha);
    self->m_blendChannels = blend;

    // Thumbnail tags.
    std::lock_guard<std::mutex> lock(m_cacheLock);
    for (std::vector<QImage>* cache : {&m_maskThumbnails, &m_thumbnails}) {
        if (cache->empty() || !ThumbnailCache::Tag(*cache).isEmpty()) continue;
        // Runs with m_cacheLock held, so genThumbnailTag must not call methods of this layer that
        // take the lock, such as State(). Existing tags are kept, since they name the state the
        // image was made from.
        ThumbnailCache::SetTag(*cache, document->genThumbnailTag(this));
    }
}

}  // namespace Nemro::Document
