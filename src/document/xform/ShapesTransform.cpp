/*
 * Carries a layer's selected vector shapes through a transform frame and renders the layer again
 * from the result. prepare() fixes the start state: the selection box, the frame and a copy of the
 * shapes. ApplyTransform() then writes coordinates computed from that copy into the live shapes,
 * corrects the layer offset and calls render(). Undo, redo and rollback put a recorded frame state
 * back through ApplyHistory(), which restores the start shapes and runs ApplyTransform() once
 * more. The shape pointers taken in the constructor and the start copy are shared by nearly every
 * step, so prepare() has to run before a change is applied.
 */
#include "document/xform/ShapesTransform.h"

#include <QApplication>
#include <QMessageBox>
#include <cmath>

#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "style/StyleApplication.h"

namespace Nemro::Document::XFormUtils {

using Detail::PointT;
using Detail::RectT;

namespace {

// The application's interface scale (1 without an application object that keeps one).
double appScale()
{
    const Nemro::Style::IStyleApplication* app = Nemro::Style::styleApplication();
    const double scale = app ? app->styleScale() : 1.0;
    // NaN, an infinity, zero and negative values count as 1 too, so the handles keep a usable
    // size.
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

}  // namespace

ShapesTransform::ShapesTransform(WorkSpace* ws, shared_ptr<DocumentData>& doc, Selection*, Layer* layer,
                                 const sXFromLParam& request)
    : Transform(ws, doc, request, true), shapesLayer(layer)
{
    // A layer of another type leaves dataHolder and shapesData null, and the later methods test
    // for that. Both are plain pointers into the layer's holder, taken once here.
    if (auto* s = dynamic_cast<ShapesLayer*>(layer)) {
        ShapesLayer::HolderPtr& holder = s->rwDataHolder();
        dataHolder = holder.exclusiveData();
        if (dataHolder && dataHolder->shapes) shapesData = dataHolder->shapes.exclusiveData();
    }
    // The signal is looked up by name first because a plain QApplication lacks it, and a
    // string-based connect to a missing signal fails with a runtime warning.
    if (QCoreApplication* app = QCoreApplication::instance())
        if (app->metaObject()->indexOfSignal("styleScaleChanged(double)") >= 0)
            connect(app, SIGNAL(styleScaleChanged(double)), this, SLOT(Rescale()));
    shapeDecorations.SetHandlesScale(appScale());
}

ShapesTransform::~ShapesTransform()
{
    shapeDecorations.Disconnect();
    // The undo items belong to this object from appendUndoItem() on.
    for (XFormUndoItem* i : undoItems) delete i;
}

void ShapesTransform::Rescale() { shapeDecorations.SetHandlesScale(appScale()); }

int ShapesTransform::PointId(const std::vector<Shape_Elements::Element>& e, int j)
{
    // For element kinds 0, 2, 3, 3 the ids are 0, 0, 3, 3: the kind 2 element takes the id before
    // it, the kind 3 right after it takes the next one, and the last, which follows a 3, keeps its
    // own.
    const int kind = e[size_t(j)].kind;
    if (kind == 2) return j - 1;
    if (kind == 3 && j > 0 && e[size_t(j) - 1].kind == 2) return j + 1;
    return j;
}

RectT<double> ShapesTransform::SelectionBox(const ShapeSelection* selection, const Shapes* shapes, bool points,
                                            BufferMgr& buffers)
{
    return SlectionBoundsBox(selection, shapes, points, buffers);
}

void ShapesTransform::prepare(GPU::FastViewport* view)
{
    const ShapeSelection* map = selectionMap();
    // One path with selected points is enough to switch to point mode. Paths whose id set is empty
    // then stay where they are.
    pointMode = false;
    if (map)
        for (const auto& [index, ids] : *map)
            if (!ids.empty()) pointMode = true;
    selectionBox = SelectionBox(map, shapesData, pointMode, scratchBuffers);
    const sDocXForm X = shapesLayer->GetXForm(scratchBuffers, true);
    xform.Set(view, X);
    xform.UpdateMatrices();
    originalOffset = shapesLayer->Offset();
    // Copied only after UpdateMatrices(), so that both saved states carry matrices that match
    // their values.
    appliedXForm = startXForm = xform;
    originalShapes = shapesData ? SmartPtr<Shapes>(new Shapes(*shapesData)) : SmartPtr<Shapes>();
}

bool ShapesTransform::InitWithoutViewport()
{
    prepare(nullptr);
    UpdateContentRect();
    return true;
}

bool ShapesTransform::InitContentViewport(DataView::ImageWindow* w)
{
    // A window opens the session, null closes it. Closing when no window was attached does nothing
    // and still returns true.
    if (w) {
        Transform::InitContentViewport(w);
        // The other visible layers' rectangles are snap targets while this one moves.
        if (DataView::Assistant* a = w->GetAssistantRW(); a && workSpace && (int(a->GetSnapMode()) & 0x20))
            workSpace->SnapLayersToImageWindow({shapesLayer->Id()});
        const ShapeSelection* map = selectionMap();
        bool points = false;
        if (map)
            for (const auto& [index, ids] : *map)
                if (!ids.empty()) points = true;
        shapeDecorations.SetHandlesVisible(points);
        const RectT<double> box = SelectionBox(map, shapesData, points, scratchBuffers);
        // Written as a negation so that NaN bounds are refused as well. A horizontal line from
        // (10, 20) to (90, 20) has top and bottom both 20 and ends here, before prepare() replaces
        // the start state.
        if (!(box.left < box.right && box.top < box.bottom)) {
            QMessageBox::critical(nullptr, QCoreApplication::translate("DocumentFilters", "Shape Transform"),
                                      QCoreApplication::translate("DocumentFilters",
                                                                  "Selection bound box doesn't contain any pixels"));
            return false;
        }
        prepare(viewport);
        if (shapesData) shapeDecorations.UpdateShapes(shapesData);
        if (map) shapeDecorations.UpdateSelection(*map);
        if (viewport) shapeDecorations.Connect(viewport);
        UpdateContentRect();
        UpdateTransformModeByMouse();
        HandlesToSnapPoints();
        return true;
    }
    if (!imageWindow) return true;
    shapeDecorations.Disconnect();
    SetSnapPoints({});
    // Called without a layer list here, which ends the exclusion of the moving layer made on
    // opening; left alone while a transaction runs.
    if (workSpace && !workSpace->InTransaction()) workSpace->SnapLayersToImageWindow();
    Transform::InitContentViewport(nullptr);
    return true;
}

void ShapesTransform::UpdateContentRect() { Transform::UpdateContentRect(selectionBox); }

void ShapesTransform::UpdateDecorations()
{
    Transform::UpdateDecorations();
    if (!viewport || !originalShapes) return;
    const sDocXForm X = shapesLayer->GetXForm(scratchBuffers, true);
    // The left factor acts first: xform.forward takes a shape point into the image, X.inverse
    // brings it back to the layer's own coordinates. While the frame equals the layer's transform,
    // D is the identity and the outlines stay put.
    const tAffineTransform<double> D = xform.forward * X.inverse;
    if (pointMode) shapeDecorations.TransformPoints(originalShapes.get(), D);
    else shapeDecorations.TransformShapes(originalShapes.get(), D);
    shapeDecorations.UpdateTransform(X.forward * viewport->Image2Viewport(nullptr));
}

Detail::SizeT<int> ShapesTransform::MaxDataSize() const
{
    return document ? document->Size() : Detail::SizeT<int>(0, 0);
}

void ShapesTransform::render()
{
    if (!dataHolder || !document) return;
    shapesLayer->SetDirtyOpacityBounds();
    dataHolder->UpdateRasterPlane(Detail::tRegion<int>(), document->Size(), shapesLayer->Offset(), scratchBuffers, nullptr);
    if (workSpace) workSpace->InvalidateLayer(shapesLayer->Id(), true);
}

void ShapesTransform::ApplyTransform(bool final)
{
    // A call that is not final leaves the shapes alone; UpdateDecorations() shows the change
    // meanwhile.
    if (!final || !shapesData || !originalShapes) return;
    const ShapeSelection* map = selectionMap();
    if (!map) return;
    const sDocXForm X = shapesLayer->GetXForm(scratchBuffers, true);
    const tAffineTransform<double> M = xform.forward * X.inverse;
    auto& paths = shapesData->rwPaths();
    const auto& source = originalShapes->Paths();
    if (pointMode) {
        for (size_t i = 0; i < paths.size() && i < source.size(); ++i) {
            auto it = map->find(int(i));
            if (it == map->end() || it->second.empty() || !paths[i] || !source[i]) continue;
            const auto& from = source[i]->Elements();
            Shape_Elements* path = paths[i].exclusiveData();
            auto& to = path->rwElements();
            for (int j = 0; j < int(to.size()) && j < int(from.size()); ++j) {
                // Control points follow their anchor. With kinds 0, 2, 3, 3 and only id 0
                // selected, elements 0 and 1 move while 2 and 3 stay.
                if (!it->second.count(PointId(from, j))) continue;
                const PointT<double> q = M.map(PointT<double>(from[size_t(j)].x, from[size_t(j)].y));
                to[size_t(j)].x = q.x;
                to[size_t(j)].y = q.y;
            }
            path->SetDirtyBoundsBox(true);
        }
    } else {
        // Here every selected path moves whole. Entries whose index has no path in both the live
        // shapes and the copy are skipped.
        for (auto it = map->rbegin(); it != map->rend(); ++it) {
            const int i = it->first;
            if (i < 0 || i >= int(paths.size()) || i >= int(source.size()) || !paths[size_t(i)] || !source[size_t(i)]) continue;
            const auto& from = source[size_t(i)]->Elements();
            Shape_Elements* path = paths[size_t(i)].exclusiveData();
            auto& to = path->rwElements();
            for (size_t j = 0; j < to.size() && j < from.size(); ++j) {
                const PointT<double> q = M.map(PointT<double>(from[j].x, from[j].y));
                to[j].x = q.x;
                to[j].y = q.y;
            }
            path->SetDirtyBoundsBox(true);
        }
    }
    // Has to come before render(), which places the plane by the layer's offset. X is still the
    // transform read before the points changed.
    UpdateShapeLayerOffset(dataHolder, shapesLayer, X, scratchBuffers);
    render();
    // Marks the running change as applied: RollbackUpdateTransform() restores shapes only when
    // this is not zero, and ApplyHistory() tests its lowest bit.
    pending.changes |= 0x3;
    if (viewport) {
        shapeDecorations.UpdateShapes(shapesData);
        UpdateDecorations();
    }
}

void ShapesTransform::BeginUpdateTransform(bool interactive)
{
    pending.changes = 0;
    pending.pivot = pivotOffset;
    // A pivot drag needs only the old pivot offset recorded above, as no shape changes.
    if (mode & XF_Pivot) {
        SetUpdateXFormTimer(false);
        return;
    }
    // Positions are recorded for the frame's own pivot (centre plus offset), so that a step can be
    // exchanged back whatever pivot the drag then chose.
    xform.ChangePivot(PointT<double>((contentRect.left + contentRect.right) / 2 + pivotOffset.x,
                                     (contentRect.top + contentRect.bottom) / 2 + pivotOffset.y));
    pending.angle = xform.angle;
    pending.scale = xform.scale;
    pending.shear = xform.shear;
    pending.position = xform.translation;
    appliedXForm = xform;
    startXForm = appliedXForm;
    ChangeCurrentPivot();
    if (imageWindow && interactive) SetUpdateXFormTimer(true);
}

void ShapesTransform::RollbackUpdateTransform()
{
    if (mode & XF_Pivot) return;
    SetUpdateXFormTimer(false);
    SetAutoScrollTimer(false);
    xform = startXForm;
    if (pending.changes != 0) {
        dragState = 0;
        ApplyHistory(pending, 0);
        // Cleared after the call, because ApplyHistory() runs ApplyTransform(), which sets the
        // flags again.
        pending.changes = 0;
    }
}

void ShapesTransform::ApplyHistory(XFormUndoItem& item, int swap)
{
    const PointT<double> centre((contentRect.left + contentRect.right) / 2, (contentRect.top + contentRect.bottom) / 2);
    if (item.changes & 0x4) {
        // With swap the item receives the state it replaces, so one item serves undo and redo in
        // turn. If the angle is 30 and the item holds 0, undo leaves 0 in the frame and 30 in the
        // item, and redo exchanges them back. Without swap the item stays unchanged.
        if (swap) std::swap(pivotOffset, item.pivot);
        else pivotOffset = item.pivot;
        xform.ChangePivot(PointT<double>(centre.x + pivotOffset.x, centre.y + pivotOffset.y));
        handlePoints[8] = xform.pivot;
        if (imageWindow) UpdatePivotDecorations();
        emit MenuActionStateChanged(1);
        return;
    }
    if (item.changes & 1) {
        xform.ChangePivot(PointT<double>(centre.x + pivotOffset.x, centre.y + pivotOffset.y));
        if (swap) {
            std::swap(xform.angle, item.angle);
            std::swap(xform.scale, item.scale);
            std::swap(xform.shear, item.shear);
            std::swap(xform.translation, item.position);
        } else {
            xform.angle = item.angle;
            xform.scale = item.scale;
            xform.shear = item.shear;
            xform.translation = item.position;
        }
        xform.UpdateMatrices();
    }
    // The item holds a whole frame state, not a step from the present one. Offset and paths
    // therefore return to the start first, and ApplyTransform() reads the layer's transform from
    // there.
    shapesLayer->SetOffset(originalOffset);
    if (shapesData && originalShapes && shapesData != originalShapes.get()) shapesData->rwPaths() = originalShapes->Paths();
    ApplyTransform(true);
    emit MenuActionStateChanged(1);
}

void ShapesTransform::appendUndoItem(XFormUndoItem* item)
{
    // A new step discards those that could be redone: with three items and undoPos 1, two are
    // deleted, and the new one becomes the second.
    if (undoPos < int(undoItems.size())) clearUndoRedoStacks(2);
    undoItems.push_back(item);
    ++undoPos;
}

void ShapesTransform::undo()
{
    if (undoPos != 0) {
        SetUpdateXFormTimer(false);
        // undoPos counts the done steps, so the last one sits just below it: from 3, item 2 is
        // undone. redo() uses the item at undoPos and counts up afterwards.
        --undoPos;
        undoItems[size_t(undoPos)]->undo();
        UpdateRasterPlane();
    }
    emit MenuActionStateChanged(0);
}

void ShapesTransform::redo()
{
    if (undoPos < int(undoItems.size())) {
        SetUpdateXFormTimer(false);
        undoItems[size_t(undoPos)]->redo();
        ++undoPos;
        UpdateRasterPlane();
    }
    emit MenuActionStateChanged(0);
}

void ShapesTransform::clearUndoRedoStacks(int which)
{
    if (which & 2) {
        for (size_t i = size_t(undoPos); i < undoItems.size(); ++i) delete undoItems[i];
        undoItems.resize(size_t(undoPos));
    }
    if (which & 1) {
        for (int i = 0; i < undoPos; ++i) delete undoItems[size_t(i)];
        // The steps left to redo move to the front, where undoPos 0 points at the first. With five
        // items and undoPos 3, the old items 3 and 4 become 0 and 1.
        undoItems.erase(undoItems.begin(), undoItems.begin() + undoPos);
        undoPos = 0;
    }
}

void ShapesTransform::UpdateRasterPlane()
{
    render();
    emit MenuActionStateChanged(0);
}

}  // namespace Nemro::Document::XFormUtils
