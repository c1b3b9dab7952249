/*
 * Carries one brush stroke on an artistic layer from opening the transaction to a single history
 * step or none. updateDataInfo() takes the layer and its offset and marks the target stale; the
 * next TransactionBegin() then rebuilds mask and edit bounds before it opens the working buffers.
 * Dabs write through canvas() and collect rectangles in m_changed, which InvalidateLayer()
 * renders, reports and adds to m_strokeRegion. Commit and rollback both end in endStroke(), which
 * drops the pointers into the holder.
 */
#include "document/artistic/ArtisticBrushTarget.h"

#include <algorithm>
#include <cstdint>

#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"

namespace Nemro::Document::Tool {

using namespace Nemro::DataStorage;

namespace {

RectT<int> alignOut64(const RectT<int>& r)
{
    // The shift floors negative values too, where a division would round toward zero: -1 becomes
    // -64 and not 0, so the rectangle never shrinks.
    auto down = [](int v) { return int((int64_t(v) >> 6) << 6); };
    auto up = [](int v) { return int(((int64_t(v) + 63) >> 6) << 6); };
    return RectT<int>(down(r.left), down(r.top), up(r.right), up(r.bottom));
}

RectT<int> intersect(const RectT<int>& a, const RectT<int>& b)
{
    const RectT<int> r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                       std::min(a.bottom, b.bottom));
    return r.isEmpty() ? RectT<int>() : r;
}

// result = a + (b - a) * mask over `box`.
void mixLinear(DataChannel& result, const DataChannel& a, const DataChannel& b, const DataChannel& mask,
               const RectT<int>& box)
{
    DataProcessingPtr op = GetDataProcessing_ipol3(result.type(), a.type(), b.type(), mask.type());
    if (!op) return;
    op->setOpacity(1.0f);
    DataProcessingResult res;
    res.channel = &result;
    res.region = tRegion<int>(box);
    DataProcessing(*op, res, DataProcessingArgument{&a, {}}, DataProcessingArgument{&b, {}},
                   DataProcessingArgument{&mask, {}}, nullptr);
}

}  // namespace

void ArtisticCanvas::addChanged(const RectT<int>& r) const
{
    if (!changed || r.isEmpty()) return;
    // Clipping follows the alignment because a tile may reach past the clip: 70..100 widens to
    // 64..128 and ends as 64..120 when the edit bounds stop at 120.
    const RectT<int> a = intersect(alignOut64(r), editBounds);
    if (!a.isEmpty()) changed->Include(a);
}

ArtisticBrushTarget::~ArtisticBrushTarget()
{
    m_snapshot.reset();
    m_selectionMask = DataChannel();
}

void ArtisticBrushTarget::clearData()
{
    m_selectionMask = DataChannel();
    m_stale = true;
}

void ArtisticBrushTarget::updateDataInfo()
{
    m_stale = true;
    if (!m_document) return;
    const ChannelSet working = m_document->workingChannels();
    m_layerId = m_document->activeLayer();
    m_selectionTarget = working.contains(DataStorage::Selection);
    if (m_selectionTarget) {
        BrushDocument::SelectionInfo sel;
        const bool has = m_document->activeSelection(false, sel);
        m_targetOffset = has ? sel.offset : PointT<int>();
        m_locks = has && sel.locked ? LockMask : 0;
    } else {
        m_targetOffset = m_document->layerOffset(m_layerId);
        m_locks = m_document->totalLayerLocks(m_layerId);
    }
}

void ArtisticBrushTarget::rebuildTarget(const PixelPlane& holderPlane)
{
    const SizeT<int> S = holderPlane.size();
    BrushDocument::SelectionInfo sel;
    const bool selected = m_document->activeSelection(true, sel) && sel.raster;
    // Moves selection coordinates into layer paint coordinates with the offset updateDataInfo()
    // took: a selection at x = 100 over a layer at x = 30 lands at 70.
    const PointT<int> at(sel.offset.x - m_targetOffset.x, sel.offset.y - m_targetOffset.y);
    if (selected && S.width >= 1 && S.height >= 1) {
        // A mask of fitting size and type is reused, but is blanked first: the copy below covers
        // no more than the selection raster, and the previous selection would remain around it.
        if (m_selectionMask.size() == S && m_selectionMask.type() == sel.raster->type())
            m_selectionMask.fillRect(m_selectionMask.bounds(), nullptr);
        else
            m_selectionMask = DataChannel(S, sel.raster->type());
        m_selectionMask.copy(*sel.raster, sel.raster->bounds(), at);
    } else {
        // maskInUse() tests for this empty mask; the stroke then paints straight into the holder's
        // buffers.
        m_selectionMask = DataChannel();
    }

    m_editBounds = RectT<int>();
    if (S.width >= 1 && S.height >= 1) {
        const SizeT<int> doc = m_document->documentSize();
        // The edit bounds are the part of the plane inside the document. With offset -20, plane
        // width 500 and document width 300 they run from 20 to 320; 64-bit differences cannot
        // overflow before the clamp.
        const int64_t ox = m_targetOffset.x, oy = m_targetOffset.y;
        RectT<int> b;
        b.left = int(std::clamp<int64_t>(-ox, 0, S.width));
        b.top = int(std::clamp<int64_t>(-oy, 0, S.height));
        b.right = int(std::clamp<int64_t>(int64_t(doc.width) - ox, 0, S.width));
        b.bottom = int(std::clamp<int64_t>(int64_t(doc.height) - oy, 0, S.height));
        m_editBounds = b.isEmpty() ? RectT<int>() : b;
    }
    if (selected && !m_editBounds.isEmpty()) {
        const RectT<int>& ob = sel.opacityBounds;
        m_editBounds = intersect(m_editBounds, RectT<int>(ob.left + at.x, ob.top + at.y, ob.right + at.x, ob.bottom + at.y));
    }
}

bool ArtisticBrushTarget::TransactionBegin(int mode, const NodeInfo* node)
{
    (void)node;
    if (!m_document || !m_holders || m_document->inTransaction() || m_inTransaction || !m_permitted) return false;
    if (m_document->workingChannels().contains(DataStorage::Selection)) return false;
    // The edit-permission check keeps other layer kinds out; a layer that vanished meanwhile
    // refuses the stroke instead of being read.
    ArtisticLayer::HolderPtr snapshot = m_holders->artisticHolder(m_layerId);
    if (!snapshot) return false;
    m_snapshot = snapshot;

    // Mask and bounds outlive a stroke and are rebuilt only when stale, so a changed selection
    // must be announced through updateDataInfo() or clearData().
    if (m_stale) {
        m_stale = false;
        rebuildTarget(m_snapshot->plane);
    }

    // The snapshot has to be taken before this point: it stays the "before" side of the mask mix
    // while the writable holder changes.
    m_document->beginTransaction(m_historyName, m_historyInfo, mode);
    m_holder = m_holders->rwArtisticHolder(m_layerId);
    if (!m_holder) {
        m_document->rollback();
        m_snapshot.reset();
        return false;
    }
    m_color = m_holder->paint.exclusiveData();
    m_relief = m_holder->height.exclusiveData();
    m_mark = m_holder->auxiliary.exclusiveData();
    // The three buffers form a set of one size, so if even one is missing all are created anew.
    // The pointers are fetched again because the reset replaced what they led to.
    if (!m_color || !m_relief || !m_mark) {
        const SizeT<int> S = m_holder->plane.size();
        m_holder->paint.reset(new PixelPlane(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, S));
        m_holder->height.reset(new DataChannel(S, TypeFloat));
        m_holder->auxiliary.reset(new DataChannel(S, TypeUInt8));
        m_color = m_holder->paint.exclusiveData();
        m_relief = m_holder->height.exclusiveData();
        m_mark = m_holder->auxiliary.exclusiveData();
    }
    // Dabs gather at full strength in these copies and the mask is applied afresh each time, so
    // overlapping dabs do not push past the mask's share.
    if (maskInUse()) {
        m_ownColor = *m_color;
        m_ownRelief = *m_relief;
        m_ownMark = *m_mark;
    }
    // Cleared here and not in endStroke(), so strokeRegion() still answers after a stroke until
    // the next one opens.
    m_strokeRegion.clear();
    m_changed.clear();
    m_inTransaction = true;
    return true;
}

ArtisticCanvas ArtisticBrushTarget::canvas()
{
    ArtisticCanvas c;
    if (!m_inTransaction) return c;
    const bool own = maskInUse();
    c.color = own ? &m_ownColor : m_color;
    c.relief = own ? &m_ownRelief : m_relief;
    c.mark = own ? &m_ownMark : m_mark;
    c.editBounds = m_editBounds;
    c.changed = &m_changed;
    return c;
}

// Rewrites the box from the snapshot and the working copies, not from the holder's own pixels, so
// it can run many times per stroke. Under a mask of 128, alpha 0 painted to 200 gives 100; when a
// later dab raises the copy to 255 the result is 128, not a mix on top of 100.
void ArtisticBrushTarget::composeThroughMask(const RectT<int>& box)
{
    const DataChannel& mask = m_selectionMask;
    // "Before" is the paint as the stroke found it; a layer without paint starts from zeros.
    const PixelPlane* beforePlane = m_snapshot ? m_snapshot->paint.data() : nullptr;
    const DataChannel* beforeRelief = m_snapshot ? m_snapshot->height.data() : nullptr;
    const DataChannel* beforeMark = m_snapshot ? m_snapshot->auxiliary.data() : nullptr;

    const DataChannel* wa = m_ownColor.channelReadOnly(Alpha);
    DataChannel zeroAlpha;
    const DataChannel* ba = beforePlane ? beforePlane->channelReadOnly(Alpha) : nullptr;
    if (!ba) {
        zeroAlpha = DataChannel(m_ownColor.size(), wa ? wa->type() : TypeUInt8);
        ba = &zeroAlpha;
    }
    for (Channel c : m_color->channelSet(ChannelFilter(1))) {
        DataChannel* hc = m_color->channelReadWrite(c);
        const DataChannel* wc = m_ownColor.channelReadOnly(c);
        if (!hc || !wc || !wa) continue;
        DataChannel zero;
        const DataChannel* bc = beforePlane ? beforePlane->channelReadOnly(c) : nullptr;
        if (!bc) {
            zero = DataChannel(wc->size(), wc->type());
            bc = &zero;
        }
        // Colour is stored straight, so its mix also takes both alphas; a plain mix would drag in
        // the meaningless colour of fully transparent pixels.
        DataProcessingPtr op = GetDataProcessing_ipol5(hc->type(), bc->type(), wc->type(), mask.type());
        if (!op) continue;
        op->setOpacity(1.0f);
        DataProcessingResult res;
        res.channel = hc;
        res.region = tRegion<int>(box);
        DataProcessing(*op, res, DataProcessingArgument{bc, {}}, DataProcessingArgument{ba, {}},
                       DataProcessingArgument{wc, {}}, DataProcessingArgument{wa, {}},
                       DataProcessingArgument{&mask, {}}, nullptr);
    }
    if (DataChannel* ha = m_color->channelReadWrite(Alpha); ha && wa) mixLinear(*ha, *ba, *wa, mask, box);

    // Outside the changed area the working copies equal the paint the stroke began with, so the
    // mix there leaves the holder as it is: the changed box is all that needs the work.
    for (auto [holder, working, before] : {std::make_tuple(m_relief, &m_ownRelief, beforeRelief),
                                           std::make_tuple(m_mark, &m_ownMark, beforeMark)}) {
        DataChannel zero;
        if (!before) {
            zero = DataChannel(working->size(), working->type());
            before = &zero;
        }
        mixLinear(*holder, *before, *working, mask, box);
    }
}

void ArtisticBrushTarget::InvalidateLayer(const NodeInfo* node)
{
    (void)node;
    if (m_changed.isEmpty() || !m_document || !m_holder) return;
    // Mixing and rendering use the bounding box, while the document is told the exact region. The
    // mix comes first because rendering needs the holder's paint up to date.
    const RectT<int> box = m_changed.BoundsBox();
    if (maskInUse()) composeThroughMask(box);
    m_holder->UpdateRasterPlane(box, m_buffers);
    if (m_strokeRegion.isEmpty()) m_strokeRegion = m_changed;
    else m_strokeRegion |= m_changed;
    tRegion<int> report = m_changed;
    report.translate(m_targetOffset);
    m_document->invalidateLayer(m_layerId, m_document->documentChannels(), report, true);
    m_changed.clear();
}

void ArtisticBrushTarget::endStroke(const NodeInfo* node)
{
    if (node && m_sets) m_sets->erase(node->stroke);
    m_snapshot.reset();
    m_ownColor = PixelPlane();
    m_ownRelief = DataChannel();
    m_ownMark = DataChannel();
    m_holder = nullptr;
    m_color = nullptr;
    m_relief = nullptr;
    m_mark = nullptr;
    m_changed.clear();
}

void ArtisticBrushTarget::TransactionCommit(const NodeInfo* node)
{
    m_inTransaction = false;
    if (m_document && m_document->inTransaction()) {
        // Has to run before the test below, since it moves the last dabs from m_changed into
        // m_strokeRegion. A stroke with a single dab not yet shown would otherwise count as empty
        // and be rolled back.
        InvalidateLayer(node);
        if (!m_strokeRegion.isEmpty()) m_document->commit();
        else m_document->rollback();
    }
    endStroke(node);
}

void ArtisticBrushTarget::TransactionRollback(const NodeInfo* node)
{
    // Without an open stroke nothing happens, so a transaction begun by someone else is not rolled
    // back here.
    if (!m_inTransaction) return;
    m_inTransaction = false;
    if (m_document && m_document->inTransaction()) m_document->rollback();
    endStroke(node);
}

}  // namespace Nemro::Document::Tool
