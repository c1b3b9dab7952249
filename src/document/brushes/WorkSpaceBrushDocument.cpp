/*
 * Gives the brush its view of a workspace: queries about the document, its layers, masks and
 * selection, and the edits of a stroke. Queries read through m_ws at each call and fall back to an
 * empty value, null or false when there is no document. Writable planes, masks and rasters are
 * handed out only inside a transaction, so beginTransaction comes first. The invalidate methods
 * pass changed regions on to the workspace and also gather them until takeInvalidated collects
 * them.
 */
#include "document/brushes/WorkSpaceBrushDocument.h"

#include <QPointF>

#include "document/layers/MetaData.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/Selection.h"
#include "document/workspace/WorkSpace.h"

namespace Nemro::Document::Tool {

using namespace Nemro::DataStorage;

namespace {
const char* const kSection = "/TMP/TOOL_AbstractBrush";
const char* const kLastPoint = "LastNodeInfo";
}  // namespace

// Hands each gathered region over once. The count in m_invalidations is left as it is.
tRegion<int> WorkSpaceBrushDocument::takeInvalidated()
{
    tRegion<int> r = m_invalidated;
    m_invalidated.clear();
    return r;
}

EditTargetState WorkSpaceBrushDocument::editTargetState(bool viewHasImage) const
{
    EditTargetState s;
    s.viewHasImage = viewHasImage;
    s.working = workingChannels();
    const auto& doc = m_ws.Document();
    // Without a document only the view flag and the working channels are filled in; the other
    // fields keep their defaults.
    if (!doc) return s;
    if (m_ws.ActiveSelection()) {
        const shared_ptr<Selection>& sel = doc->GetSelection(m_ws.ActiveSelection(), false);
        s.selectionExists = bool(sel);
        // Kept apart from selectionExists because a selection can be there without a raster.
        s.selectionHasRaster = sel && sel->Raster().data();
        s.selectionLocked = sel && sel->IsLocked();
    }
    const auto& layers = m_ws.GetActiveLayers().layers;
    s.activeLayerCount = int(layers.size());
    // An id is given only for exactly one active layer. With three active the count is 3 and the
    // id 0, so callers can tell none from several by the count.
    s.activeLayerId = layers.size() == 1 ? layers.front() : 0;
    if (const auto& layer = doc->GetLayer(s.activeLayerId)) {
        s.locks = int(doc->TotalLayerLocks(s.activeLayerId));
        s.layerKind = int(layer->Type());
        s.layerVisible = doc->IsLayerVisible(s.activeLayerId);
        s.capabilities = int(layer->Capabilities());
        s.blendChannels = layer->BlendChannels();
    }
    return s;
}

ChannelSet WorkSpaceBrushDocument::workingChannels() const
{
    // Channels set on this object win over the document's, and hold even when there is no
    // document.
    if (m_working) return *m_working;
    const auto& doc = m_ws.Document();
    return doc ? doc->ChannelSet() : ChannelSet();
}

SizeT<int> WorkSpaceBrushDocument::documentSize() const
{
    const auto& doc = m_ws.Document();
    return doc ? doc->Size() : SizeT<int>();
}

ChannelSet WorkSpaceBrushDocument::documentChannels() const
{
    const auto& doc = m_ws.Document();
    return doc ? doc->ChannelSet() : ChannelSet();
}

ProfilePtr WorkSpaceBrushDocument::documentProfile() const
{
    const auto& doc = m_ws.Document();
    return doc ? doc->Profile() : ProfilePtr();
}

unsigned WorkSpaceBrushDocument::activeLayer() const
{
    const auto& layers = m_ws.GetActiveLayers().layers;
    return layers.size() == 1 ? layers.front() : 0;
}

int WorkSpaceBrushDocument::totalLayerLocks(unsigned layerId) const
{
    const auto& doc = m_ws.Document();
    return doc ? int(doc->TotalLayerLocks(layerId)) : 0;
}

PointT<int> WorkSpaceBrushDocument::layerOffset(unsigned layerId) const
{
    const auto& doc = m_ws.Document();
    // A missing document yields a null layer here, so the one test below covers both cases.
    const auto& layer = doc ? doc->GetLayer(layerId) : shared_ptr<Layer>::rwNull();
    return layer ? layer->Offset() : PointT<int>();
}

PointT<int> WorkSpaceBrushDocument::layerMaskOffset(unsigned layerId) const
{
    const auto& doc = m_ws.Document();
    const auto& layer = doc ? doc->GetLayer(layerId) : shared_ptr<Layer>::rwNull();
    return layer ? layer->MaskOffset() : PointT<int>();
}

// The result owns nothing: the local layer pointer ends with the call, so the plane must be kept
// alive by another owner, such as the document. The same goes for layerMask and for the raster in
// SelectionInfo.
const PixelPlane* WorkSpaceBrushDocument::rasterLayerPlane(unsigned layerId) const
{
    const auto& doc = m_ws.Document();
    if (!doc) return nullptr;
    const shared_ptr<RasterLayer> layer = doc->Get<RasterLayer>(layerId);
    return layer ? layer->Plane().data() : nullptr;
}

const DataChannel* WorkSpaceBrushDocument::layerMask(unsigned layerId) const
{
    const auto& doc = m_ws.Document();
    const auto& layer = doc ? doc->GetLayer(layerId) : shared_ptr<Layer>::rwNull();
    return layer && layer->HasMask() ? layer->Mask().data() : nullptr;
}

// `out` is written only when the answer is true. Even then its raster can be null, so it needs its
// own test.
bool WorkSpaceBrushDocument::activeSelection(bool nonEmpty, SelectionInfo& out) const
{
    const auto& doc = m_ws.Document();
    if (!doc || !m_ws.ActiveSelection()) return false;
    const shared_ptr<Selection>& sel = doc->GetSelection(m_ws.ActiveSelection(), nonEmpty);
    if (!sel) return false;
    out.id = sel->Id();
    out.raster = sel->Raster().data();
    out.offset = sel->Offset();
    out.locked = sel->IsLocked();
    out.opacityBounds = sel->OpacityBounds();
    return true;
}

bool WorkSpaceBrushDocument::lastPoint(float& x, float& y) const
{
    const auto& doc = m_ws.Document();
    if (!doc) return false;
    const auto& section = doc->MetaData_GetSection(kSection);
    if (!section) return false;
    const QVariant v = section->GetValue(kLastPoint);
    // A value that was never set, or is of another type, would convert to the point (0, 0) and
    // pass for a real one; the type test turns it into false, with x and y left untouched.
    if (v.userType() != QMetaType::QPointF) return false;
    const QPointF p = v.toPointF();
    x = float(p.x()), y = float(p.y());
    return true;
}

// Does nothing outside a transaction. The value must stay a QPointF under the same section and
// key, as lastPoint accepts no other type.
void WorkSpaceBrushDocument::setLastPoint(float x, float y)
{
    if (!m_ws.InTransaction()) return;
    shared_ptr<MetaDataSection>& section = m_ws.MetaData_rwGetSection(kSection);
    if (section) section->SetValue(kLastPoint, QPointF(x, y));
}

bool WorkSpaceBrushDocument::inTransaction() const { return m_ws.InTransaction(); }

// This call, commit and rollback go straight to the workspace; whether a transaction is already
// open is for the caller to ask through inTransaction.
void WorkSpaceBrushDocument::beginTransaction(const QString& name, const QString& info, int mode)
{
    m_ws.BeginTransaction(name, info, mode);
}

void WorkSpaceBrushDocument::commit() { m_ws.Commit(); }

void WorkSpaceBrushDocument::rollback() { m_ws.Rollback(); }

// Null has two meanings here: no transaction is open, or the layer could not be had as a raster
// layer. A caller must test the pointer before drawing.
PixelPlane* WorkSpaceBrushDocument::rwRasterLayerPlane(unsigned layerId)
{
    if (!m_ws.InTransaction()) return nullptr;
    shared_ptr<RasterLayer>& layer = m_ws.rwGet<RasterLayer>(m_ws.rwDocument(), layerId, -1);
    if (!layer) return nullptr;
    return layer->rwPlane().exclusiveData();
}

DataChannel* WorkSpaceBrushDocument::rwLayerMask(unsigned layerId)
{
    if (!m_ws.InTransaction()) return nullptr;
    shared_ptr<Layer>& layer = m_ws.rwGetLayer(m_ws.rwDocument(), layerId, -1);
    // A mask is not created on demand: a layer without one gives null even inside a transaction.
    if (!layer || !layer->HasMask()) return nullptr;
    return layer->rwMask().exclusiveData();
}

DataChannel* WorkSpaceBrushDocument::rwSelectionRaster(unsigned selectionId)
{
    if (!m_ws.InTransaction()) return nullptr;
    shared_ptr<Selection>& sel = m_ws.rwGetSelection(m_ws.rwDocument(), selectionId, -1);
    if (!sel) return nullptr;
    return sel->rwRaster().exclusiveData();
}

// The region goes two ways, into the gathered total and on to the workspace. Regions of layers and
// selections end up in the same total, so whoever takes it cannot tell which target a part came
// from.
void WorkSpaceBrushDocument::invalidateLayer(unsigned layerId, const ChannelSet& channels, const tRegion<int>& region,
                                             bool opacityBounds)
{
    m_invalidated |= region;
    ++m_invalidations;
    // Straight to the scene graph: no workspace change is announced, so the brush keeps its
    // copies of the target while the stroke runs.
    m_ws.InvalidateLayer(layerId, channels, region, opacityBounds);
}

void WorkSpaceBrushDocument::invalidateSelection(unsigned selectionId, const tRegion<int>& region, bool opacityBounds)
{
    m_invalidated |= region;
    ++m_invalidations;
    m_ws.InvalidateSelection(selectionId, region, opacityBounds);
}

}  // namespace Nemro::Document::Tool
