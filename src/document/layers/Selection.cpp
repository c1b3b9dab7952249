/*
 * Holds a raster at a document offset, with its opacity bounds and thumbnails cached beside it.
 * The bounds are in raster coordinates, so a new raster makes them stale but a new offset alone
 * does not; OpacityBounds rescans on demand. Moves and validation follow a plan from PlanMove,
 * then replace raster, offset and bounds in that order. m_cacheLock guards the flags, bounds and
 * thumbnails, but not m_raster or m_offset.
 */
#include "document/layers/Selection.h"

#include "datastorage/pixels/Bounds.h"
#include "document/layers/Layer.h"
#include "document/layers/LayerPlacementOps.h"

namespace Nemro::Document {

using namespace Nemro::DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

Selection::Selection()
{
    setObjectName(QStringLiteral("Selection"));
}

Selection::Selection(const Selection& other)
    : Scriptable(other), m_id(other.m_id), m_name(other.m_name), m_offset(other.m_offset), m_raster(other.m_raster)
{
    // The source's const methods can refresh these caches, so they are read under its lock; the
    // copy has a mutex of its own.
    std::lock_guard<std::mutex> lock(other.m_cacheLock);
    m_state = other.m_state;
    m_bounds = other.m_bounds;
    m_thumbnails = other.m_thumbnails;
}

uint32_t Selection::State() const
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    return m_state;
}

void Selection::SetLocked(bool locked)
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    m_state = locked ? (m_state | Locked) : (m_state & ~uint32_t(Locked));
}

void Selection::SetOffset(const PointT<int>& offset)
{
    m_offset = offset;
    SetDirtyOpacityBounds();
}

Selection::RasterPtr& Selection::rwRaster()
{
    // Marked before the caller writes through the reference: a bounds read between this call and
    // the write clears the mark and caches the old rectangle.
    SetDirtyOpacityBounds();
    return m_raster;
}

void Selection::SetRaster(const RasterPtr& raster)
{
    SetDirtyOpacityBounds();
    m_raster = raster;
    if (m_raster && (m_raster->width() <= 0 || m_raster->height() <= 0)) m_raster.reset();
}

void Selection::SetDirtyOpacityBounds() const
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    m_state |= BoundsDirty;
}

void Selection::SetOpacityBounds(const RectT<int>& bounds, bool valid) const
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    m_bounds = bounds;
    if (valid) m_state &= ~uint32_t(BoundsEmpty | BoundsDirty);
}

RectT<int> Selection::OpacityBounds() const
{
    {
        std::lock_guard<std::mutex> lock(m_cacheLock);
        if (!(m_state & (BoundsEmpty | BoundsDirty))) return m_bounds;
    }
    // The scan runs without the lock, which is taken again only to store the result, so a long
    // scan does not hold up other cache users.
    const RasterPtr raster = m_raster;
    if (raster && raster->width() > 0 && raster->height() > 0) {
        const RectT<int> b = NormalizedRect(opacityBounds(*raster, raster->bounds()));
        std::lock_guard<std::mutex> lock(m_cacheLock);
        m_bounds = b;
        m_state &= ~uint32_t(BoundsEmpty | BoundsDirty);
        return b;
    }
    std::lock_guard<std::mutex> lock(m_cacheLock);
    // Without a raster BoundsEmpty stays set, which keeps the early return above closed until a
    // raster has been scanned.
    if (!(m_state & BoundsEmpty)) {
        m_state = (m_state & ~uint32_t(BoundsEmpty | BoundsDirty)) | BoundsEmpty;
        m_bounds = RectT<int>();
    }
    return m_bounds;
}

// Returns 0 when rect lies wholly inside the bounds, 1 when nothing is left, 2 when it was cut.
// With offset (10, 10) and bounds 0 to 100 on both axes, a rect from 50 to 200 becomes 40 to 190,
// is cut to 40 to 100 and returns as 50 to 110, code 2.
int Selection::IntersectClipping(RectT<int>& rect, bool) const
{
    const RectT<int> b = OpacityBounds();
    if (b.isEmpty() || rect.isEmpty()) {
        rect = RectT<int>();
        return 1;
    }
    RectT<int> r = rect.translated(-m_offset.x, -m_offset.y);
    if (!(r.right > b.left && r.left < b.right && r.bottom > b.top && r.top < b.bottom)) {
        rect = RectT<int>();
        return 1;
    }
    if (r.left >= b.left && r.right <= b.right && r.top >= b.top && r.bottom <= b.bottom) return 0;
    r &= b;
    rect = r.translated(m_offset);
    return 2;
}

sDocXForm Selection::GetXForm(BufferMgr&, bool withOffset) const
{
    sDocXForm xf;
    if (OpacityBounds().isEmpty() || !m_raster) return xf;
    xf.ContentsResize(withOffset ? m_offset : PointT<int>(0, 0), m_raster->size());
    return xf;
}

void Selection::Translate(const PointT<int>& delta, const SizeT<int>& doc, BufferMgr&, XFormStrategies strategy)
{
    if (!m_raster) return;
    const sMovePlan plan = PlanMove(m_raster->size(), m_offset, OpacityBounds(), delta, doc, strategy);
    if (plan.offsetOnly) {
        // Set directly because SetOffset would mark the bounds dirty, though they still hold in
        // raster coordinates.
        m_offset = plan.offset;
        return;
    }
    if (!plan.change) return;
    SetRaster(ReframeChannel(*m_raster, plan.copy, plan.placement.size, plan.placement.shift));
    m_offset = plan.offset;
    // Must follow SetRaster, which marks the bounds dirty; the planned rectangle then saves a
    // rescan.
    SetOpacityBounds(plan.bounds, true);
}

void Selection::Transform(const Selection* source, const sDocXForm& xf, const SizeT<int>& doc, BufferMgr& buffers,
                          XFormStrategies strategy, ProgressData* progress)
{
    if (!source || !source->m_raster) return;
    // A handle of its own keeps the source raster in place even when source is this object and
    // m_raster gets replaced.
    const RasterPtr sourceRaster = source->m_raster;
    PointT<int> offset;
    bool written = false;
    if (!PlacementOps::TransformChannel(*sourceRaster, source->OpacityBounds(), source->GetXForm(buffers, true), xf, doc,
                                        strategy, progress, m_raster, offset, &written)) {
        // A stop while the own raster was written in place leaves it partly changed.
        if (written) SetDirtyOpacityBounds();
        return;
    }
    SetDirtyOpacityBounds();
    SetOffset(offset);
}

void Selection::InitValidation(const DocumentFrame* document) const
{
    // A shared object is left alone, since the const_cast below would change it for its other
    // holders too.
    if (refCount() > 1 || !m_raster || !document) return;
    Selection* self = const_cast<Selection*>(this);
    const sMovePlan plan =
        PlanMove(m_raster->size(), m_offset, OpacityBounds(), PointT<int>(0, 0), document->Size(), XFormStrategies(), true);
    if (plan.change) {
        self->SetRaster(ReframeChannel(*m_raster, plan.copy, plan.placement.size, plan.placement.shift));
        self->m_offset = plan.offset;
        SetOpacityBounds(plan.bounds, true);
    }
    // Locked only now, as the calls above take the same non-recursive mutex. Only thumbnails
    // without a tag get one.
    std::lock_guard<std::mutex> lock(m_cacheLock);
    if (!m_thumbnails.empty() && ThumbnailCache::Tag(m_thumbnails).isEmpty())
        ThumbnailCache::SetTag(m_thumbnails, document->genThumbnailTag(this));
}

bool Selection::GetThumbnail(QImage& out, int size) const
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    return ThumbnailCache::Get(m_thumbnails, out, size, false);
}

void Selection::UpdateThumbnail(const QImage& image, const QString& tag) const
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    ThumbnailCache::Update(m_thumbnails, image, tag);
}

void Selection::ClearThumbnails() const
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    m_thumbnails.clear();
}

QString Selection::GetThumbnailTag() const
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    return ThumbnailCache::Tag(m_thumbnails);
}

}  // namespace Nemro::Document
