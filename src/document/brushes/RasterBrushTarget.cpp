/*
 * Carries one brush stroke from the choice of its target to the document's history. updateDataInfo
 * settles what is edited and marks the tool-side copies stale; TransactionBegin rebuilds stale
 * copies and then opens the document. While the stroke runs, changed rectangles gather in
 * m_changed, and InvalidateLayer copies them into the document and adds them to m_strokeRegion.
 * Commit then copies that region from target to source, rollback from source to target, so the
 * next stroke can start from the same planes without a refresh.
 */
#include "document/brushes/RasterBrushTarget.h"

#include "datastorage/foundation/PaintStages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "datastorage/pixels/PlaneTransfer.h"

namespace Nemro::Document::Tool {

using namespace Nemro::DataStorage;

namespace {

ChannelSet singleChannel(Channel id)
{
    ChannelSet s;
    s.addChannel(id);
    return s;
}

}  // namespace

// Lock flags narrow a raster target alone: selection and mask return before m_locks is looked at.
ChannelSet RasterBrushTarget::writableChannels() const
{
    if (m_kind == SelectionTarget) return singleChannel(Selection);
    if (m_kind == MaskTarget) return singleChannel(Mask);
    ChannelSet s = m_working;
    if (m_locks & LockTransparency) s.removeChannel(Alpha);
    if (m_locks & LockColors) s -= s.filter(ChannelFilter(1));
    return s;
}

void RasterBrushTarget::clearData()
{
    ++m_sourceGeneration;
    m_workingType = 0;
    m_source = PixelPlane();
    m_target = PixelPlane();
    m_selectionMask = DataChannel();
    // Spots must not reach a target that is gone: the bounds come back with the next refresh.
    m_editBounds = RectT<int>();
    m_stale = true;
}

void RasterBrushTarget::updateDataInfo()
{
    // Set before the document check, so the next begin rebuilds the copies even if nothing else is
    // updated here.
    m_stale = true;
    if (!m_document) return;
    m_working = m_document->workingChannels();
    m_layerId = m_document->activeLayer();
    BrushDocument::SelectionInfo sel;
    // Selection is tested before Mask, so a working set holding both edits the selection.
    if (m_working.contains(Selection)) {
        m_kind = SelectionTarget;
        const bool has = m_document->activeSelection(false, sel);
        m_selectionId = has ? sel.id : 0;
        m_targetOffset = has ? sel.offset : PointT<int>();
        m_locks = has && sel.locked ? LockMask : 0;
    } else if (m_working.contains(Mask)) {
        m_kind = MaskTarget;
        m_targetOffset = m_document->layerMaskOffset(m_layerId);
        m_locks = m_document->totalLayerLocks(m_layerId);
    } else {
        m_kind = RasterTarget;
        m_targetOffset = m_document->layerOffset(m_layerId);
        m_locks = m_document->totalLayerLocks(m_layerId);
    }
}

void RasterBrushTarget::refreshCopies()
{
    ++m_sourceGeneration;
    if (m_kind == RasterTarget) {
        // TransactionBegin has already found the target, so the pointer is used directly; any new
        // caller must make that check first.
        const PixelPlane* layer = m_document->rasterLayerPlane(m_layerId);
        ProfilePtr profile = layer->profile();
        if (m_working.colorSpace() == 0) profile = ProfilePtr();
        const int type = layer->channelType(Channel(0));
        // The plane is reallocated only when size, sample type or channel set differ; otherwise
        // its storage is reused and the copy below overwrites it.
        if (!(m_source.size() == layer->size() && m_source.channelType(Channel(0)) == type &&
              m_source.channelSet(ChannelFilter(7)) == m_working)) {
            m_source = PixelPlane(m_working, type, layer->size(), profile);
        }
        // A reused plane may still carry the profile of an earlier layer.
        if (m_source.profile() != profile) m_source.setProfile(profile);
        copy(m_source, *layer, m_working, layer->bounds(), PointT<int>(0, 0));
    } else {
        const Channel id = m_kind == MaskTarget ? Mask : Selection;
        const DataChannel* channel = nullptr;
        BrushDocument::SelectionInfo sel;
        if (m_kind == MaskTarget) channel = m_document->layerMask(m_layerId);
        else if (m_document->activeSelection(false, sel)) channel = sel.raster;
        const ChannelSet set = singleChannel(id);
        if (!(m_source.size() == channel->size() && m_source.channelType(Channel(0)) == channel->type() &&
              m_source.channelSet(ChannelFilter(7)) == set)) {
            m_source = PixelPlane(set, channel->type(), channel->size(), ProfilePtr());
        }
        copy(m_source, *channel, id, channel->bounds(), PointT<int>(0, 0));
    }

    BrushDocument::SelectionInfo sel;
    const bool clipped = m_kind != SelectionTarget && m_document->activeSelection(true, sel) && sel.raster;
    // For a selection target the old mask is left as it is; selectionMaskInUse() rules it out for
    // that kind.
    if (m_kind != SelectionTarget) {
        if (clipped) {
            // A reused mask is filled over first, because the copy below covers only the selection
            // raster's own rectangle and samples outside it would keep an earlier selection.
            if (m_selectionMask.size() == m_source.size() && m_selectionMask.type() == sel.raster->type())
                m_selectionMask.fillRect(m_selectionMask.bounds(), nullptr);
            else
                m_selectionMask = DataChannel(m_source.size(), sel.raster->type());
            // The difference of the two offsets places the raster in target coordinates: a
            // selection at x 100 over a layer at x 30 lands at 70.
            const PointT<int> at(sel.offset.x - m_targetOffset.x, sel.offset.y - m_targetOffset.y);
            m_selectionMask.copy(*sel.raster, sel.raster->bounds(), at);
        } else {
            m_selectionMask = DataChannel();
        }
    }

    m_target = m_source;
    m_workingType = m_source.channelType(Channel(0));
    // A working set of alpha alone gives false: alpha counts here only beside other channels.
    m_alphaInUse = m_working.contains(Alpha) && m_working.count() > 1;

    const int w = m_source.width(), h = m_source.height();
    m_editBounds = RectT<int>(0, 0, w, h);
    if (w > 0 && h > 0) {
        const SizeT<int> doc = m_document->documentSize();
        // 64-bit arithmetic keeps the differences with extreme offsets from overflowing int. With
        // offset x -20, a document 100 wide and a plane 200 wide, left is 20 and right is min(120,
        // 200) = 120, the part of the plane that lies on the document.
        const int64_t ox = m_targetOffset.x, oy = m_targetOffset.y;
        m_editBounds.left = int(std::max<int64_t>(0, -ox));
        m_editBounds.top = int(std::max<int64_t>(0, -oy));
        m_editBounds.right = int(std::min<int64_t>(int64_t(doc.width) - ox, w));
        m_editBounds.bottom = int(std::min<int64_t>(int64_t(doc.height) - oy, h));
    }
    if (clipped && !m_editBounds.isEmpty()) {
        // The opacity bounds get the same shift as the mask above, so that both are in target
        // coordinates before the intersection.
        RectT<int> ob = sel.opacityBounds;
        const int dx = sel.offset.x - m_targetOffset.x, dy = sel.offset.y - m_targetOffset.y;
        ob = RectT<int>(ob.left + dx, ob.top + dy, ob.right + dx, ob.bottom + dy);
        const RectT<int> cut(std::max(m_editBounds.left, ob.left), std::max(m_editBounds.top, ob.top),
                             std::min(m_editBounds.right, ob.right), std::min(m_editBounds.bottom, ob.bottom));
        m_editBounds = cut.isEmpty() ? RectT<int>() : cut;
    }
    // A layer wholly off the document can leave right below left (offset x 500, document width
    // 100: right is -400); empty results become the default rectangle.
    if (m_editBounds.isEmpty()) m_editBounds = RectT<int>();
}

bool RasterBrushTarget::TransactionBegin(int mode, const NodeInfo* node)
{
    (void)node;
    if (!m_document || m_document->inTransaction() || m_inTransaction || !m_permitted) return false;
    ++m_sourceGeneration;

    // A target that is not there (no raster layer, no mask, no selection raster) refuses the
    // stroke instead of being read.
    BrushDocument::SelectionInfo sel;
    switch (m_kind) {
    case RasterTarget:
        if (!m_document->rasterLayerPlane(m_layerId)) return false;
        break;
    case MaskTarget:
        if (!m_document->layerMask(m_layerId)) return false;
        break;
    case SelectionTarget:
        if (!m_document->activeSelection(false, sel) || !sel.raster) return false;
        // rwSelectionRaster and invalidateSelection find the selection by this id, so it is read
        // afresh for each stroke.
        m_selectionId = sel.id;
        break;
    }

    // Copies left by the last commit or rollback are reused unless marked stale, so a change to
    // the target made outside a stroke needs updateDataInfo or clearData before the next begin.
    if (m_stale) {
        m_stale = false;
        refreshCopies();
    }

    m_document->beginTransaction(m_historyName, m_historyInfo, mode);
    // Both are cleared first, so that a pointer from an earlier stroke cannot pass the check
    // below; at most one is then set.
    m_documentPlane = nullptr;
    m_documentChannel = nullptr;
    if (m_kind == SelectionTarget) m_documentChannel = m_document->rwSelectionRaster(m_selectionId);
    else if (m_kind == MaskTarget) m_documentChannel = m_document->rwLayerMask(m_layerId);
    else m_documentPlane = m_document->rwRasterLayerPlane(m_layerId);
    if (!m_documentPlane && !m_documentChannel) {
        // The transaction is already open here and must be closed before the stroke is refused.
        m_document->rollback();
        return false;
    }
    m_strokeRegion.clear();
    m_changed.clear();
    m_inTransaction = true;
    return true;
}

void RasterBrushTarget::InvalidateLayer(const NodeInfo* node)
{
    (void)node;
    if (m_changed.isEmpty() || !m_document) return;
    if (m_kind == SelectionTarget || m_kind == MaskTarget) {
        if (m_documentChannel)
            copy(*m_documentChannel, m_target, m_kind == MaskTarget ? Mask : Selection, m_changed, PointT<int>(0, 0));
    } else if (m_documentPlane) {
        // Locked channels the drawing may have touched in the target plane are held back from the
        // document here.
        copy(*m_documentPlane, m_target, writableChannels(), m_changed, PointT<int>(0, 0));
    }
    if (m_strokeRegion.isEmpty()) m_strokeRegion = m_changed;
    else m_strokeRegion |= m_changed;

    // The shift to document coordinates is made on a copy; m_changed stays in target coordinates.
    tRegion<int> report = m_changed;
    report.translate(m_targetOffset);
    if (m_kind == SelectionTarget) m_document->invalidateSelection(m_selectionId, report, true);
    else m_document->invalidateLayer(m_layerId, m_working, report, true);
    m_changed.clear();
    DataStorage::PaintStages::mark(DataStorage::PaintStage::StrokeShown);
}

void RasterBrushTarget::TransactionCommit(const NodeInfo* node)
{
    ++m_sourceGeneration;
    m_inTransaction = false;
    if (m_document && m_document->inTransaction()) {
        // Must come before the test of m_strokeRegion, which receives the last pass only through
        // this call.
        InvalidateLayer(node);
        if (!m_strokeRegion.isEmpty()) {
            copy(m_source, m_target, writableChannels(), m_strokeRegion, PointT<int>(0, 0));
            m_document->commit();
        } else {
            m_document->rollback();
        }
    }
    // m_strokeRegion is kept, still readable after the commit until the next begin clears it.
    m_changed.clear();
    if (node && m_sets) m_sets->erase(node->stroke);
    m_documentPlane = nullptr;
    m_documentChannel = nullptr;
}

void RasterBrushTarget::TransactionRollback(const NodeInfo* node)
{
    ++m_sourceGeneration;
    if (!m_inTransaction) return;
    m_inTransaction = false;
    // Everything the stroke wrote into the target plane: what already reached the document and
    // what the last pass changed but had not shown yet.
    tRegion<int> written = m_strokeRegion;
    written |= m_changed;
    // Takes all channels of the source plane, not just the writable ones, so that locked channels
    // the drawing wrote are restored too.
    if (!written.isEmpty()) copy(m_target, m_source, m_source.channelSet(ChannelFilter(7)), written, PointT<int>(0, 0));
    if (m_document && m_document->inTransaction()) m_document->rollback();
    m_changed.clear();
    m_strokeRegion.clear();
    if (node && m_sets) m_sets->erase(node->stroke);
    m_documentPlane = nullptr;
    m_documentChannel = nullptr;
}

RectT<int> RasterBrushTarget::aligned64(const RectT<int>& r)
{
    // Floor and ceil on doubles round negatives outward as well: -1 goes down to -64, where
    // integer division would give 0. Left 10 and right 65 become 0 and 128.
    auto down = [](int v) { return int(std::floor(v / 64.0)) * 64; };
    auto up = [](int v) { return int(std::ceil(v / 64.0)) * 64; };
    return RectT<int>(down(r.left), down(r.top), up(r.right), up(r.bottom));
}

void RasterBrushTarget::invertSample(unsigned char* sample, int type)
{
    if (type == DataStorage::TypeUInt8) {
        *sample = uint8_t(255 - *sample);
    } else if (type == DataStorage::TypeUInt16) {
        uint16_t v;
        std::memcpy(&v, sample, 2);
        v = uint16_t(65535 - v);
        std::memcpy(sample, &v, 2);
    } else {
        float v;
        std::memcpy(&v, sample, 4);
        v = 1.0f - v;
        std::memcpy(sample, &v, 4);
    }
}

}  // namespace Nemro::Document::Tool
