#include "document/xform/TextTransform.h"

#include <QTextDocument>
#include <cmath>

#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"

namespace Nemro::Document::XFormUtils {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace {

int rhaInt(double v) { return int(std::lround(v)); }

bool sameSize(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::min(std::fabs(a), std::fabs(b)); }

}  // namespace

TextTransform::TextTransform(WorkSpace* ws, shared_ptr<DocumentData>& doc, Selection*, Layer* layer,
                             const sXFromLParam& request)
    : Transform(ws, doc, request, true), textLayer(layer)
{
    if (auto* t = dynamic_cast<TextLayer*>(layer)) dataHolder = t->rwDataHolder().exclusiveData();
    showHandles = fixedBox();
    overflowMark.BeginConstruct(9, 1.0f, true, 4);
    const PointT<double> cross[4] = {{0, -2.5}, {0, 2.5}, {-2.5, 0}, {2.5, 0}};
    overflowMark.DrawLines(cross, 4, true, 0);
    overflowMark.EndConstruct();
}

TextTransform::~TextTransform() = default;

bool TextTransform::InitWithoutViewport()
{
    rasterUpdatePending = false;
    xform.Set(viewport, textLayer->GetXForm(scratchBuffers, true));
    xform.UpdateMatrices();
    appliedXForm = startXForm = xform;
    UpdateContentRect();
    return true;
}

bool TextTransform::InitContentViewport(DataView::ImageWindow* w)
{
    if (w) {
        Transform::InitContentViewport(w);
        // The other visible layers' rectangles are snap targets while the text moves.
        if (DataView::Assistant* a = w->GetAssistantRW(); a && workSpace && (int(a->GetSnapMode()) & 0x20))
            workSpace->SnapLayersToImageWindow({textLayer->Id()});
        InitWithoutViewport();
        if (viewport) viewport->Connect(&overflowMark, GPU::eInsertMode(1), nullptr);
        UpdateContentRect();
        UpdateTransformModeByMouse();
        HandlesToSnapPoints();
        return true;
    }
    if (!imageWindow) return true;
    if (dataHolder && dataHolder->document) {
        // The transform steps belong to this engine: they go with it.
        dataHolder->document->setUndoRedoEnabled(false);
        dataHolder->document->setUndoRedoEnabled(true);
    }
    if (viewport) viewport->Disconnect(&overflowMark);
    SetSnapPoints({});
    if (workSpace && !workSpace->InTransaction()) workSpace->SnapLayersToImageWindow();
    Transform::InitContentViewport(nullptr);
    return true;
}

void TextTransform::UpdateContentRect()
{
    const SizeT<int> s = dataHolder ? dataHolder->BoundsSize() : SizeT<int>(0, 0);
    Transform::UpdateContentRect(RectT<double>(0, 0, s.width, s.height));
}

bool TextTransform::overflows() const
{
    if (!fixedBox() || !dataHolder->document) return false;
    const QSizeF s = dataHolder->document->size();
    return int(s.width()) > dataHolder->boxSize.width || int(s.height()) > dataHolder->boxSize.height;
}

void TextTransform::updateOverflowMark()
{
    if (fixedBox()) {
        overflowMark.SetTransform(handleDeco[4].Transform());
        overflowMark.SetVisible(overflows());
    } else {
        overflowMark.SetVisible(false);
    }
}

void TextTransform::UpdateDecorations()
{
    Transform::UpdateDecorations();
    if (viewport) updateOverflowMark();
}

SizeT<int> TextTransform::MaxDataSize() const
{
    const SizeT<int> p = textLayer->RasterPlane().size();
    if (p.width > 0 && p.height > 0) return p;
    return document ? document->Size() : SizeT<int>(0, 0);
}

void TextTransform::SetFixedSize(const SizeT<int>& size)
{
    if (!dataHolder) return;
    dataHolder->boxSize = size;
    showHandles = fixedBox();
    if (!dataHolder->document) return;
    const QSizeF want = fixedBox() ? QSizeF(size.width, -1) : QSizeF(-1, -1);
    const QSizeF now = dataHolder->document->pageSize();
    if (!sameSize(now.width(), want.width()) || !sameSize(now.height(), want.height()))
        dataHolder->document->setPageSize(want);
}

void TextTransform::updateRasterPlane(const Detail::tRegion<int>& region, Detail::tRegion<int>& changed)
{
    if (!dataHolder || !document) return;
    QAbstractTextDocumentLayout::PaintContext context;
    context.cursorPosition = -1;
    textLayer->SetDirtyOpacityBounds();
    dataHolder->UpdateRasterPlane(region, document->Size(), context, &changed);
}

void TextTransform::invalidate(const Detail::tRegion<int>& area)
{
    if (!workSpace || !document) return;
    workSpace->InvalidateLayer(textLayer->Id(), document->ChannelSet(), area, true);
}

void TextTransform::ApplyTransform(bool commit)
{
    if (!dataHolder) return;
    dirtyRegion = Detail::tRegion<int>();
    const PointT<int> oldOffset = textLayer->Offset();
    Detail::tRegion<int> area;
    area.Include(textLayer->OpacityBounds().translated(oldOffset));
    const PointT<double> lt = xform.InImageOffsetLT();
    const PointT<int> newOffset(rhaInt(lt.x), rhaInt(lt.y));
    sXFromState work = xform;
    bool changed = false;
    bool render = false;
    if (mode & XF_Move) {
        if (newOffset == oldOffset) return;
        textLayer->Translate(PointT<int>(newOffset.x - oldOffset.x, newOffset.y - oldOffset.y), SizeT<int>(0, 0),
                             scratchBuffers, XFormStrategies(2));
        area.Include(textLayer->OpacityBounds().translated(textLayer->Offset()));
        pending.changes |= 2;
        changed = true;
    } else if (fixedBox() && (mode & XF_Scale) && !fullTransform) {
        const double rx = work.scale.x / startXForm.scale.x, ry = work.scale.y / startXForm.scale.y;
        const int w = rhaInt(std::fabs(rx) * (contentRect.right - contentRect.left));
        const int h = rhaInt(std::fabs(ry) * (contentRect.bottom - contentRect.top));
        if (w <= 0 || h <= 0) return;
        work.scale = PointT<double>(rx < 0 ? -startXForm.scale.x : startXForm.scale.x,
                                    ry < 0 ? -startXForm.scale.y : startXForm.scale.y);
        work.ContentsResize(newOffset, SizeT<int>(w, h));
        if (SizeT<int>(w, h) == dataHolder->BoundsSize() && newOffset == oldOffset) {
            if (commit) {
                xform = work;
                UpdateContentRect();
            }
            return;
        }
        dataHolder->scale = work.scale;
        SetFixedSize(SizeT<int>(w, h));
        pending.changes |= 0x10;
        render = true;
    } else {
        work.ChangePivot(PointT<double>((contentRect.left + contentRect.right) / 2, (contentRect.top + contentRect.bottom) / 2));
        const bool same = std::fabs(work.angle - dataHolder->angle) <= 1e-6f &&
                          std::fabs(work.scale.x - dataHolder->scale.x) <= 1e-6 &&
                          std::fabs(work.scale.y - dataHolder->scale.y) <= 1e-6 &&
                          std::fabs(work.shear.x - dataHolder->shear.x) <= 1e-6 &&
                          std::fabs(work.shear.y - dataHolder->shear.y) <= 1e-6 && newOffset == oldOffset;
        if (same) {
            if (commit) xform = work;
            return;
        }
        dataHolder->angle = work.angle;
        dataHolder->scale = work.scale;
        dataHolder->shear = work.shear;
        render = true;
    }
    if (render) {
        textLayer->SetOffset(newOffset);
        Detail::tRegion<int> rendered;
        updateRasterPlane(Detail::tRegion<int>(), rendered);
        for (const RectT<int>& r : rendered.rects()) area.Include(r.translated(newOffset));
        pending.changes |= 3;
        changed = true;
    }
    if (changed) {
        invalidate(area);
        rasterUpdatePending = false;
        if (commit) {
            xform = work;
            UpdateContentRect();
        }
    }
}

void TextTransform::BeginUpdateTransform(bool interactive)
{
    pending.changes = 0;
    pending.pivot = pivotOffset;
    if (mode & XF_Pivot) {
        SetUpdateXFormTimer(false);
        return;
    }
    if (dataHolder) {
        pending.antialias = dataHolder->antialias;
        pending.fixedSize = dataHolder->boxSize;
        pending.angle = dataHolder->angle;
        pending.scale = dataHolder->scale;
        pending.shear = dataHolder->shear;
    }
    pending.position = PointT<double>(textLayer->Offset().x, textLayer->Offset().y);
    appliedXForm = xform;
    startXForm = appliedXForm;
    // The pivot of the drag; Alt does not move it here.
    const bool alt = altMode;
    altMode = false;
    ChangeCurrentPivot();
    altMode = alt;
    if (imageWindow && interactive) SetUpdateXFormTimer(true);
}

void TextTransform::RollbackUpdateTransform()
{
    if (mode & XF_Pivot) return;
    SetAutoScrollTimer(false);
    SetUpdateXFormTimer(false);
    xform = startXForm;
    if (pending.changes != 0) {
        dragState = 0;
        ApplyHistory(pending, 0);
        pending.changes = 0;
    }
}

void TextTransform::ApplyHistory(XFormUndoItem& item, int swap)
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
    if (!dataHolder) return;
    dirtyRegion = Detail::tRegion<int>();
    Detail::tRegion<int> area;
    area.Include(textLayer->OpacityBounds().translated(textLayer->Offset()));
    if (item.changes & 1) {
        if (swap) {
            std::swap(dataHolder->angle, item.angle);
            std::swap(dataHolder->scale, item.scale);
            std::swap(dataHolder->shear, item.shear);
        } else {
            dataHolder->angle = item.angle;
            dataHolder->scale = item.scale;
            dataHolder->shear = item.shear;
        }
    }
    if (item.changes & 0x10) {
        const SizeT<int> previous = dataHolder->boxSize;
        SetFixedSize(item.fixedSize);
        if (swap) item.fixedSize = previous;
    }
    if (item.changes & 2) {
        const PointT<int> previous = textLayer->Offset();
        textLayer->SetOffset(PointT<int>(int(std::trunc(item.position.x)), int(std::trunc(item.position.y))));
        if (swap) item.position = PointT<double>(previous.x, previous.y);
    }
    if (item.changes & 8) {
        if (swap) std::swap(dataHolder->antialias, item.antialias);
        else dataHolder->antialias = item.antialias;
        dataHolder->UpdateAntialias();
    }
    Detail::tRegion<int> rendered;
    updateRasterPlane(Detail::tRegion<int>(), rendered);
    for (const RectT<int>& r : rendered.rects()) area.Include(r.translated(textLayer->Offset()));
    invalidate(area);
    rasterUpdatePending = false;
    contentRect = RectT<double>(0, 0, 0, 0);
    xform.Set(viewport, textLayer->GetXForm(scratchBuffers, true));
    xform.UpdateMatrices();
    UpdateContentRect();
    if (imageWindow) UpdateTransformModeByMouse();
    else mode = XF_None;
    emit MenuActionStateChanged(1);
}

void TextTransform::appendUndoItem(XFormUndoItem* item)
{
    if (dataHolder && dataHolder->document) dataHolder->document->appendUndoItem(item);
    else delete item;
}

bool TextTransform::isUndoAvailable() const
{
    return dataHolder && dataHolder->document && dataHolder->document->isUndoAvailable();
}

bool TextTransform::isRedoAvailable() const
{
    return dataHolder && dataHolder->document && dataHolder->document->isRedoAvailable();
}

void TextTransform::undo()
{
    if (!dataHolder || !dataHolder->document) return;
    SetUpdateXFormTimer(false);
    dataHolder->document->undo();
    UpdateRasterPlane();
}

void TextTransform::redo()
{
    if (!dataHolder || !dataHolder->document) return;
    SetUpdateXFormTimer(false);
    dataHolder->document->redo();
    UpdateRasterPlane();
}

void TextTransform::UpdateRasterPlane()
{
    if (!rasterUpdatePending) return;
    rasterUpdatePending = false;
    if (dirtyRegion.isEmpty() || !dataHolder) return;
    const RectT<int> bb = dirtyRegion.BoundsBox();
    if (bb.width() == 16000 && bb.height() == 16000) {
        dirtyRegion = Detail::tRegion<int>();
    } else if (fixedBox()) {
        dirtyRegion.ClipTo(RectT<int>(0, 0, dataHolder->boxSize.width, dataHolder->boxSize.height));
        if (dirtyRegion.isEmpty()) return;
        const RectT<int> c = dirtyRegion.BoundsBox();
        if (c.width() == dataHolder->boxSize.width && c.height() == dataHolder->boxSize.height)
            dirtyRegion = Detail::tRegion<int>();
    }
    Detail::tRegion<int> area;
    if (fixedBox()) {
        if (viewport && overflowMark.IsVisibleFlag() != overflows()) updateOverflowMark();
    } else {
        const SizeT<int> s = dataHolder->BoundsSize();
        const RectT<double> r = xform.ContentsToImage(RectT<double>(0, 0, s.width, s.height));
        const PointT<int> offset(rhaInt(r.left), rhaInt(r.top));
        xform.ContentsResize(offset, SizeT<int>(int(r.right - r.left), int(r.bottom - r.top)));
        if (!(offset == textLayer->Offset())) {
            area.Include(textLayer->OpacityBounds().translated(textLayer->Offset()));
            textLayer->SetOffset(offset);
            dirtyRegion = Detail::tRegion<int>();
        }
        UpdateContentRect();
    }
    Detail::tRegion<int> changed;
    updateRasterPlane(dirtyRegion, changed);
    for (const RectT<int>& r : changed.rects()) area.Include(r.translated(textLayer->Offset()));
    invalidate(area);
    dirtyRegion = Detail::tRegion<int>();
    emit MenuActionStateChanged(0);
}

}  // namespace Nemro::Document::XFormUtils
