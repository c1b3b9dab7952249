#include "document/xform/FreeTransform.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/MetaData.h"
#include "document/workspace/RenderGraph.h"
#include "document/workspace/WorkSpace.h"

namespace Nemro::Document::XFormUtils {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace {

constexpr double kTol = 1e-6;

int rhaInt(double v) { return int(std::lround(v)); }

bool sameLinear(const sDocXForm& a, const sDocXForm& b)
{
    return std::fabs(a.angle - b.angle) <= 1e-6f && std::fabs(a.scale.x - b.scale.x) <= kTol &&
           std::fabs(a.scale.y - b.scale.y) <= kTol && std::fabs(a.shear.x - b.shear.x) <= kTol &&
           std::fabs(a.shear.y - b.shear.y) <= kTol;
}

RectT<int> unite(const RectT<int>& a, const RectT<int>& b)
{
    if (b.isEmpty()) return a;
    if (a.isEmpty()) return b;
    return RectT<int>(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom));
}

RectT<int> layerRect(const Layer* l)
{
    if (const auto* g = dynamic_cast<const LayerGroup*>(l)) return g->ChildrenOpacityBounds().translated(g->Offset());
    return l->OpacityBounds().translated(l->Offset());
}

RectT<int> maskRect(const Layer* l) { return l->MaskOpacityBounds().translated(l->MaskOffset()); }

// A number as the guides store it: general format, shortest precision.
QString guideNumber(double v) { return QString::number(v, 'g', -1); }

}  // namespace

FreeTransform::FreeTransform(WorkSpace* ws, const DocumentData* source, shared_ptr<DocumentData>& doc,
                             const ActiveLayers& targets, const sXFromLParam& request)
    : Transform(ws, doc, request, false), sourceDocument(source), activeLayers(targets)
{
}

FreeTransform::~FreeTransform()
{
    for (XFormUndoItem* i : undoItems) delete i;
    undoItems.clear();
}

unsigned FreeTransform::selectionId() const { return workSpace ? workSpace->ActiveSelection() : 0; }

bool FreeTransform::InitWithoutViewport()
{
    UpdateContentRect();
    return true;
}

bool FreeTransform::InitContentViewport(DataView::ImageWindow* w)
{
    if (w) {
        Transform::InitContentViewport(w);
        DataView::Assistant* a = w->GetAssistantRW();
        if (a && (int(a->GetSnapMode()) & 0x20) && sourceDocument && sourceDocument->Root()) {
            // The other visible layers' rectangles are snap targets.
            std::vector<unsigned> moving = params.target == 0 ? std::vector<unsigned>() : activeLayers.layers;
            std::vector<RectT<double>> rects;
            std::vector<const Layer*> stack{sourceDocument->Root().get()};
            while (!stack.empty()) {
                const Layer* l = stack.back();
                stack.pop_back();
                if (std::find(moving.begin(), moving.end(), l->Id()) != moving.end() && l->Id() != 0) continue;
                if (const auto* g = dynamic_cast<const LayerGroup*>(l)) {
                    if (g->Id() != 0 && !g->IsCommonVisible()) continue;
                    for (const shared_ptr<Layer>& c : g->GetChildren())
                        if (c) stack.push_back(c.get());
                    continue;
                }
                if (!l->IsCommonVisible()) continue;
                const RectT<int> b = layerRect(l);
                if (!b.isEmpty()) rects.emplace_back(b.left, b.top, b.right, b.bottom);
            }
            a->SetSnapLayers(rects);
        }
        UpdateContentRect();
        UpdateTransformModeByMouse();
        HandlesToSnapPoints();
        return true;
    }
    if (!imageWindow) return true;
    SetSnapPoints({});
    if (DataView::Assistant* a = imageWindow->GetAssistantRW(); a && workSpace && !workSpace->InTransaction())
        a->SetSnapLayers({});
    Transform::InitContentViewport(nullptr);
    return true;
}

SizeT<int> FreeTransform::MaxDataSize() const
{
    return document ? document->Size() : SizeT<int>(0, 0);
}

// ---- collecting the states and the frame ------------------------------------------------------

void FreeTransform::GroupFillLayerState(const LayerGroup* group, bool all)
{
    for (const shared_ptr<Layer>& child : group->GetChildren()) {
        if (!child) continue;
        const Layer* c = child.get();
        if (!all && (!c->IsCommonVisible() || (c->Locks() & (LockPosition | LockAll)))) continue;
        sXFormLayerState s;
        s.layerId = c->Id();
        s.layer = c;
        if (const auto* g = dynamic_cast<const LayerGroup*>(c)) GroupFillLayerState(g, all);
        else s.parts |= 1;
        if (c->HasMask() && (c->IsMaskLinked() || all)) s.parts |= 2;
        if (s.parts) layerStates.push_back(std::move(s));
    }
}

void FreeTransform::UpdateContentRect()
{
    const unsigned sid = selectionId();
    sourceSelection = nullptr;
    if (sid && sourceDocument) {
        const shared_ptr<Selection>& s = sourceDocument->GetSelection(sid, false);
        sourceSelection = s.get();
    }
    layerStates.clear();
    RectT<int> frame;
    const SizeT<int> docSize = sourceDocument ? sourceDocument->Size() : SizeT<int>(0, 0);
    if (params.target == 4) {
        if (sourceDocument && sourceDocument->Root()) {
            for (const shared_ptr<Layer>& child : sourceDocument->Root()->GetChildren()) {
                if (!child) continue;
                sXFormLayerState s;
                s.layerId = child->Id();
                s.layer = child.get();
                if (child->HasMask()) s.parts = 2;
                if (const auto* g = dynamic_cast<const LayerGroup*>(child.get())) GroupFillLayerState(g, true);
                else s.parts |= 1;
                if (s.parts) layerStates.push_back(std::move(s));
            }
        }
        xform.Set(viewport, PointT<int>(0, 0), docSize);
        frame = RectT<int>(0, 0, docSize.width, docSize.height);
    } else {
        if (params.target == 0) {
            if (sourceSelection) frame = sourceSelection->OpacityBounds().translated(sourceSelection->Offset());
        } else if (sourceDocument) {
            for (unsigned id : activeLayers.layers) {
                const Layer* L = sourceDocument->GetLayer(id).get();
                if (!L) continue;
                sXFormLayerState s;
                s.layerId = id;
                s.layer = L;
                if (params.target == 1) {
                    s.parts = 2;
                    if (L->HasMask()) frame = maskRect(L);
                } else {
                    if (L->HasMask() && L->IsMaskLinked()) s.parts |= 2;
                    if (const auto* g = dynamic_cast<const LayerGroup*>(L)) GroupFillLayerState(g, false);
                    else s.parts |= 1;
                    frame = unite(frame, layerRect(L));
                }
                if (s.parts) layerStates.push_back(std::move(s));
            }
        }
        floatingTest(frame);
        sDocXForm fresh;
        if (!frame.isEmpty()) fresh.ContentsResize(frame.topLeft(), frame.size());
        else fresh.UpdateMatrices();
        xform.Set(viewport, fresh);
        if (params.target >= 1 && params.target <= 3 && sourceSelection && !cutMode && !frame.isEmpty()) {
            const RectT<int> s = sourceSelection->OpacityBounds().translated(sourceSelection->Offset());
            if (!s.intersects(xform.contents)) sourceSelection = nullptr;
        }
    }
    applyState = 0;
    appliedXForm = xform;
    startXForm = appliedXForm;
    appliedOffset = PointT<int>(0, 0);
    m_fullSinceBegin = false;
    Transform::UpdateContentRect(frame.isEmpty() ? RectT<double>(0, 0, 0, 0)
                                                 : RectT<double>(0, 0, frame.width(), frame.height()));
}

// ---- applying ---------------------------------------------------------------------------------

Layer* FreeTransform::writableLayer(sXFormLayerState& state)
{
    // Fetched on every apply: the handle stays the same once the layer is the working
    // snapshot's own, and a snapshot copied meanwhile cannot leave a stale pointer behind.
    shared_ptr<Layer>& l = workSpace->rwGetLayer(document, state.layerId, -state.parts);
    if (l) l.ExclusiveData();
    state.rwLayer = l.get();
    return state.rwLayer;
}

void FreeTransform::ApplyTransform(bool final)
{
    if (!workSpace || !document) return;
    if (final) {
        if (applyState == 0 && appliedXForm == xform) return;
        appliedXForm = startXForm;
    } else {
        applyState = 1;
    }
    const XFormStrategies strategy(final ? 0 : 2);
    if (cutMode && !floatingLayer) cutOut();

    bool pureMove = false;
    PointT<int> move(0, 0);
    if (applyState != 2 && !m_fullSinceBegin && sameLinear(xform, appliedXForm)) {
        const PointT<double> a = xform.InImageOffsetLT(), b = startXForm.InImageOffsetLT();
        const PointT<int> d(rhaInt(a.x) - rhaInt(b.x), rhaInt(a.y) - rhaInt(b.y));
        move = PointT<int>(d.x - appliedOffset.x, d.y - appliedOffset.y);
        appliedOffset = d;
        pureMove = true;
    }
    if (!pureMove) m_fullSinceBegin = true;

    SizeT<int> size = sourceDocument->Size();
    bool canvasChanged = false;
    int32_t changes = 0;
    if (params.target == 4) {
        const bool flip = (params.mode & XF_Scale) && (params.value.x == 0.0 || params.value.y == 0.0);
        if (!flip) {
            SizeT<int> next;
            const double a = std::fabs(double(xform.angle));
            if (sameLinear(xform, appliedXForm) && std::fabs(a - 90) <= kTol) {
                next = SizeT<int>(size.height, size.width);
            } else if (sameLinear(xform, appliedXForm) && std::fabs(a - 180) <= kTol) {
                next = size;
            } else {
                const RectT<double> r = xform.ContentsToImage(
                    RectT<double>(0, 0, xform.contents.width(), xform.contents.height()));
                next = SizeT<int>(rhaInt(r.right) - rhaInt(r.left), rhaInt(r.bottom) - rhaInt(r.top));
            }
            if (next.width <= 0 || next.height <= 0) return;
            if (!(next == size)) {
                const bool quarter = std::fabs(a - 90) <= kTol && std::fabs(xform.scale.x - 1) <= kTol &&
                                     std::fabs(xform.scale.y - 1) <= kTol && std::fabs(xform.shear.x) <= kTol &&
                                     std::fabs(xform.shear.y) <= kTol;
                if (quarter) {
                    xform.pivot = PointT<double>(0, 0);
                    xform.translation = xform.angle > 0 ? PointT<double>(next.width, 0) : PointT<double>(0, next.height);
                    xform.contents = RectT<int>(0, 0, next.width, next.height);
                } else {
                    const PointT<double> c(next.width * 0.5, next.height * 0.5);
                    const PointT<double> p0 = startXForm.translation;
                    xform.pivot = c;
                    xform.translation = c;
                    const int l = int(std::trunc(p0.x - c.x)), t = int(std::trunc(p0.y - c.y));
                    xform.contents = RectT<int>(l, t, l + next.width, t + next.height);
                }
                xform.UpdateMatrices();
                document.ExclusiveData();
                document->SetSize(next);
                size = next;
                canvasChanged = true;
                changes |= WSC_RebuildTree;
            }
        }
        // The guides follow the content whenever the image is transformed, also when the canvas
        // keeps its size (a half turn, a quarter turn of a square, a flip).
        transformGuides(size, changes);
    }

    // The selection.
    const unsigned sid = selectionId();
    if (sourceSelection && (!sourceSelection->IsLocked() || params.target == 4)) {
        if (!workSelection) {
            shared_ptr<Selection>& s = workSpace->rwGetSelection(document, sid, 0);
            if (s) s.ExclusiveData();
            workSelection = s.get();
        }
        if (workSelection) {
            Detail::tRegion<int> region;
            region.Include(workSelection->OpacityBounds().translated(workSelection->Offset()));
            if (pureMove) workSelection->Translate(move, size, selectionBuffers, strategy);
            else workSelection->Transform(sourceSelection, xform, size, selectionBuffers, strategy, nullptr);
            region.Include(workSelection->OpacityBounds().translated(workSelection->Offset()));
            workSpace->InvalidateSelection(sid, region, false);
            if (canvasChanged && workSpace->Graph()) workSpace->Graph()->GenOthersThumbnail(2, document, sid);
            if (final) changes |= WSC_SelectionContent | WSC_ActiveSelection;
        }
    }

    // The layers.
    if (!layerStates.empty()) pending.changes |= 1;
    for (sXFormLayerState& state : layerStates) {
        Layer* L = writableLayer(state);
        if (!L) continue;
        Detail::tRegion<int> region;
        DataStorage::ChannelSet channels;
        if (state.parts & 1) {
            region.Include(layerRect(L));
            if (pureMove) L->Translate(move, size, state.buffers, strategy);
            else L->Transform(state.layer, xform, size, state.buffers, strategy, nullptr);
            region.Include(layerRect(L));
            channels |= L->RasterPlane().channelSet(DataStorage::FilterAll);
            changes |= WSC_LayerContent | WSC_LayerProperties;
        }
        if (state.parts & 2) {
            region.Include(maskRect(L));
            if (pureMove) L->TranslateMask(move, size, state.buffers, strategy);
            else L->TransformMask(state.layer, xform, size, state.buffers, strategy, nullptr);
            region.Include(maskRect(L));
            channels.addChannel(DataStorage::Mask);
            changes |= WSC_LayerContent | WSC_LayerProperties;
        }
        workSpace->InvalidateLayer(state.layerId, channels, region, false);
        if (canvasChanged && workSpace->Graph()) workSpace->Graph()->GenLayersThumbnail(document, state.layerId, -state.parts);
    }
    if (changes) workSpace->SendWorkSpaceChanges(WorkSpaceChangeFlags(changes));
}

void FreeTransform::transformGuides(const SizeT<int>& size, int32_t& changes)
{
    if (!document || !document->GetMetaData()) return;
    const shared_ptr<MetaDataSection>& section = document->GetMetaData()->GetSection("/NEMRO");
    if (!section) return;
    std::vector<DataView::Guideline> guides;
    _InvokeGuides(Qt::Horizontal, section->GetValue("GuidelinesHorz"), guides);
    _InvokeGuides(Qt::Vertical, section->GetValue("GuidelinesVert"), guides);
    if (guides.empty()) return;
    const tAffineTransform<double> T =
        tAffineTransform<double>::translation(-xform.contents.left, -xform.contents.top) * xform.forward;
    const double a = std::fabs(double(xform.angle));
    QString horz, vert;
    for (const DataView::Guideline& g : guides) {
        const bool horizontal = g.orientation == Qt::Horizontal;
        const PointT<double> p0 = horizontal ? PointT<double>(0, g.position) : PointT<double>(g.position, 0);
        const PointT<double> p1 = horizontal ? PointT<double>(size.width, g.position) : PointT<double>(g.position, size.height);
        const PointT<double> q0 = T.map(p0), q1 = T.map(p1);
        bool toHorizontal;
        if (std::fabs(std::fabs(q0.y) - std::fabs(q1.y)) <= kTol) toHorizontal = true;
        else if (std::fabs(std::fabs(q0.x) - std::fabs(q1.x)) <= kTol) toHorizontal = false;
        else if (a >= 45 && a <= 135) toHorizontal = !horizontal;
        else toHorizontal = horizontal;
        if (toHorizontal) horz += QStringLiteral("%1;").arg(guideNumber(q0.y));
        else vert += QStringLiteral("%1;").arg(guideNumber(q0.x));
    }
    shared_ptr<MetaDataSection>& rw = workSpace->MetaData_rwGetSection("/NEMRO");
    if (!rw) return;
    rw.ExclusiveData();
    rw->SetValue("GuidelinesHorz", QVariant(horz));
    rw->SetValue("GuidelinesVert", QVariant(vert));
    changes |= WSC_Guides;
}

// ---- changes and history ----------------------------------------------------------------------

void FreeTransform::BeginUpdateTransform(bool interactive)
{
    pending.changes = 0;
    pending.pivot = pivotOffset;
    if (mode & XF_Pivot) {
        SetUpdateXFormTimer(false);
        return;
    }
    pending.pivot = xform.pivot;
    pending.angle = xform.angle;
    pending.scale = xform.scale;
    pending.shear = xform.shear;
    pending.position = xform.translation;
    appliedXForm = xform;
    startXForm = appliedXForm;
    appliedOffset = PointT<int>(0, 0);
    m_fullSinceBegin = false;
    ChangeCurrentPivot();
    applyState = 0;
    if (imageWindow && interactive) {
        UpdateDecorations();
        SetUpdateXFormTimer(true);
    }
}

void FreeTransform::RollbackUpdateTransform()
{
    if (mode & XF_Pivot) return;
    SetUpdateXFormTimer(false);
    SetAutoScrollTimer(false);
    xform = startXForm;
    if (pending.changes != 0) {
        dragState = 0;
        ApplyHistory(pending, 0);
        pending.changes = 0;
    }
}

void FreeTransform::ApplyHistory(XFormUndoItem& item, int swap)
{
    if (item.changes & 0x4) {
        if (swap) std::swap(pivotOffset, item.pivot);
        else pivotOffset = item.pivot;
        xform.ChangePivot(PointT<double>((contentRect.left + contentRect.right) / 2 + pivotOffset.x,
                                         (contentRect.top + contentRect.bottom) / 2 + pivotOffset.y));
        handlePoints[8] = xform.pivot;
        if (imageWindow) UpdatePivotDecorations();
        emit MenuActionStateChanged(1);
        return;
    }
    if (item.changes & 1) {
        if (swap) {
            std::swap(xform.pivot, item.pivot);
            std::swap(xform.angle, item.angle);
            std::swap(xform.scale, item.scale);
            std::swap(xform.shear, item.shear);
            std::swap(xform.translation, item.position);
        } else {
            xform.pivot = item.pivot;
            xform.angle = item.angle;
            xform.scale = item.scale;
            xform.shear = item.shear;
            xform.translation = item.position;
        }
        xform.UpdateMatrices();
    }
    applyState = 2;
    ApplyTransform(true);
    if (imageWindow) {
        mode = eXFormMode(0xFF);
        UpdateDecorations();
        UpdateTransformModeByMouse();
    } else {
        mode = XF_None;
    }
    emit MenuActionStateChanged(1);
}

void FreeTransform::appendUndoItem(XFormUndoItem* item)
{
    if (undoPos < int(undoItems.size())) clearUndoRedoStacks(2);
    undoItems.push_back(item);
    ++undoPos;
}

void FreeTransform::undo()
{
    if (undoPos != 0) {
        SetUpdateXFormTimer(false);
        --undoPos;
        undoItems[size_t(undoPos)]->undo();
    }
    emit MenuActionStateChanged(0);
}

void FreeTransform::redo()
{
    if (undoPos < int(undoItems.size())) {
        SetUpdateXFormTimer(false);
        undoItems[size_t(undoPos)]->redo();
        ++undoPos;
    }
    emit MenuActionStateChanged(0);
}

void FreeTransform::clearUndoRedoStacks(int which)
{
    if (which & 2) {
        for (size_t i = size_t(undoPos); i < undoItems.size(); ++i) delete undoItems[i];
        undoItems.resize(size_t(undoPos));
    }
    if (which & 1) {
        for (int i = 0; i < undoPos; ++i) delete undoItems[size_t(i)];
        undoItems.erase(undoItems.begin(), undoItems.begin() + undoPos);
        undoPos = 0;
    }
}

// ---- floating mode ----------------------------------------------------------------------------

void FreeTransform::floatingTest(RectT<int>&) {}

void FreeTransform::cutOut() {}

void FreeTransform::Cleanup(bool) {}

}  // namespace Nemro::Document::XFormUtils
