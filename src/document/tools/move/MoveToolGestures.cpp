// The move tool's gestures: press, drag and release; arrow keys; the live application by the
// apply timer; automatic scrolling; Escape, Delete and the context popup keys.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>

#include "document/UserCommands.h"
#include "document/layers/LayerGroup.h"
#include "document/tools/brush/PanelRows.h"
#include "document/layers/Selection.h"
#include "document/tools/move/MoveTool.h"
#include "document/tools/move/MoveToolCut.h"
#include "document/tools/move/MoveToolVisitors.h"
#include "document/workspace/WorkSpace.h"
#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"

namespace Nemro::Document::Tool {

using DataView::PointT;
using DataView::RectT;

namespace {

// Translation changes of up to about a millionth of a pixel count as no movement.
constexpr double kTranslationEpsilon = 9.999999974752427e-07;

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int rhaInt(double v) { return int(std::round(v)); }

}  // namespace

void MoveTool::stopTimers()
{
    m_applyTimer.stop();
    m_scrollTimer.stop();
}

// Takes the piece off the screen but keeps it in m_cut, so that a later drag can float it again.
// Call it after ApplyTransform(true), because FinalizeTransform needs working, and before the
// transaction is committed or rolled back.
void MoveTool::clearVirtualLayer()
{
    if (m_cut && m_cut->placed) {
        if (Document::WorkSpace* ws = rwWorkSpace()) ws->ClearVirtualLayer(m_cut->piece.get());
        m_cut->placed = false;
        m_cut->working = nullptr;
    }
}

// The pointer is borrowed from m_layerBuffers. Null is a valid answer, and TranslateFromStates
// then uses a temporary buffer.
BufferMgr* MoveTool::buffersOf(unsigned id)
{
    for (auto& e : m_layerBuffers)
        if (e.first == id) return e.second.get();
    return nullptr;
}

// Opens the transaction and resets the bookkeeping, but touches no layer yet: the layers are
// prepared by the first ApplyTransform, so a click without a drag cuts nothing. The caller must
// have checked that a writable workspace exists.
void MoveTool::beginMoveGesture(int busyMode)
{
    Document::WorkSpace* ws = rwWorkSpace();
    m_transactionOpen = true;
    ws->BeginTransaction(QString::fromLatin1(QT_TRANSLATE_NOOP("UndoRedo", "Move Tool")), IconName(), busyMode);
    // The bounds of the other visible layers become snap targets when the view snaps to layers.
    DataView::ImageWindow* w = ImageWindow();
    // Arrow-key gestures come with BM_CommandMerge and skip this, since they do not snap to
    // layers.
    if (const DataView::Assistant* a = w ? w->GetAssistant() : nullptr;
        a && a->SnapEnabled() && (int(a->GetSnapMode()) & 0x20) && busyMode == BM_Command)
        ws->SnapLayersToImageWindow(m_movable.layers);
    m_appliedOnce = false;
    m_pressPrepared = false;
    // m_lastApplied follows the drag and tells the timer whether there is anything new.
    // m_pressState stays fixed as the origin from which offsets are measured.
    m_lastApplied = m_state;
    m_pressState = m_lastApplied;
    m_appliedOffset = PointT<int>(0, 0);
    UpdateDecorations();
    if (!m_applyTimer.isActive()) {
        // Each gesture starts again at 32 ms, whatever a slow earlier one had stretched the
        // interval to.
        m_applyInterval = 32;
        m_applyTimer.start(m_applyInterval, this);
    }
}

// ---- mouse ------------------------------------------------------------------------------------

void MoveTool::OnMousePress(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                            Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (button == Qt::RightButton) {
        if (buttons == Qt::RightButton && !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) &&
            m_viewport && m_viewport->rect().contains(QPoint(pos.x, pos.y))) {
            handled = true;
            // Deferred with a zero timer, so that the context UI opens after this handler has
            // returned.
            QTimer::singleShot(0, this, &MoveTool::ExecContextUI);
        }
        return;
    }
    if (button != Qt::LeftButton) return;
    // One gesture at a time: a press during a drag or a key move is ignored.
    if (m_pressed || m_keyMoving || !m_viewport) return;
    const DataView::SizeT<int> base = m_viewport->BaseImageSize();
    if (base.width < 1 || base.height < 1) return;
    Document::WorkSpace* ws = rwWorkSpace();
    if (!ws) return;
    const bool shift = modifiers & Qt::ShiftModifier;
    // The mode is worked out again for this point and Shift state, because the checks below depend
    // on it.
    UpdateTransformModeByMouse(pos, shift);
    m_pressed = true;
    handled = true;
    // Paired with EndSnapping. The refusing branches below call it themselves and also clear
    // m_pressed; otherwise OnMouseRelease does so.
    BeginSnapping();
    m_pressPos = pos;

    // A guide under the pointer takes precedence over the layers. An index past the end of the
    // list is discarded, and the press goes on as an ordinary one.
    if (m_guideIndex >= 0) {
        const auto& guides = ImageWindow()->GetAssistant()->GetGuidelines();
        if (m_guideIndex < int(guides.size())) {
            m_guideDrag = true;
            m_savedGuidePosition = guides[size_t(m_guideIndex)].position;
            return;
        }
        m_guideIndex = -1;
    }
    QWidget* parent = ImageWindow();
    if (m_target == TargetNone) {
        // Cleared before the message box, which runs its own event loop and may receive the button
        // release in place of this tool.
        m_pressed = false;
        EndSnapping();
        if (!m_message.isEmpty()) QMessageBox::critical(parent, Name(), m_message, QMessageBox::Ok);
        return;
    }
    if (m_autoSelect && m_target != TargetSelection &&
        (m_movable.layers.empty() || (m_mode & 0xFF) == 0 || (m_mode & 0x4001) == 1)) {
        ActiveLayers found;
        if (TestAutoSelectLayers(pos, shift, found) == 1) {
            // Several hits that replace fewer than two active layers are put in the order in which
            // the visitor meets them in the layer tree.
            if (found.layers.size() >= 2 && m_movable.layers.size() < 2) {
                std::vector<unsigned> sorted;
                MakeSortedLayers sorter(&found, &sorted);
                if (const auto& root = ws->Document()->Root()) root->Accept(&sorter);
                found.layers = sorted;
            }
            if (found != m_movable) {
                // The cut was decided for the previous layers and does not carry over to the new
                // ones.
                m_mode &= ~unsigned(ModeCut);
                // m_pressed reads false while SetActiveLayers runs, so code that reacts to the
                // change sees no press under way. It is set again to let the same press continue
                // as a drag.
                m_pressed = false;
                ws->SetActiveLayers(found);
                m_pressed = true;
                // The transform mode belonged to the box of the old layers. Without this reset the
                // press would end in free transform further down.
                if (m_mode & 0x400E) {
                    m_mode = ModeMove;
                    setCursorId(int(m_mode), m_cursorMove);
                }
            }
        }
    }
    // m_content holds left, top, right and bottom; a box without width or height has nothing to
    // move.
    if (!(m_content[2] > m_content[0] && m_content[3] > m_content[1])) {
        m_pressed = false;
        EndSnapping();
        QMessageBox::critical(parent, Name(), trBrushes("There are no suitable layers for moving"), QMessageBox::Ok);
        return;
    }
    // Checked before the transaction opens, so a refusal has nothing to roll back.
    if (const unsigned locked = movesLockedTransparency()) {
        m_pressed = false;
        EndSnapping();
        QMessageBox::critical(parent, Name(), WorkSpace()->LayerRefusalText("Layer alpha channel locked", locked),
                              QMessageBox::Ok);
        return;
    }
    // These modes hand over to free transform once this handler has returned. No move transaction
    // is opened for them.
    if (m_mode & 0x400E) {
        m_pressed = false;
        EndSnapping();
        QTimer::singleShot(0, this, &MoveTool::emitFreeTransform);
        return;
    }
    beginMoveGesture(BM_Command);
}

void MoveTool::OnMouseDblClick(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton,
                               bool& handled, unsigned long, const TabletInfo*)
{
    handled = true;
}

// Each call starts from the translation at the press and adds the pointer's whole path, so
// rounding and snap shifts do not pile up. At a zoom of 2, 50 viewport pixels are 25 image pixels,
// and a press translation of 10 becomes 35.
void MoveTool::UpdateShapeByMouse(const PointT<int>& viewPos)
{
    const PointT<double> p0 = m_viewport->Viewport2Image(PointT<double>(m_pressPos.x, m_pressPos.y));
    const PointT<double> p1 = m_viewport->Viewport2Image(PointT<double>(viewPos.x, viewPos.y));
    const PointT<double> base = m_pressState.translation;
    PointT<double> t(base.x + p1.x - p0.x, base.y + p1.y - p0.y);
    if (CanSnap()) {
        // The probe carries the unsnapped position. Its eight handles are offered to the guides,
        // and the shift that comes back is added once: 35 with a shift of -2 gives 33.
        sDocXForm probe = m_state;
        probe.translation = t;
        probe.UpdateMatrices();
        std::vector<PointT<double>> points;
        for (int i = 0; i < 8; ++i) points.push_back(probe.ContentsToImage(m_handles[i]));
        const PointT<double> s = SnapToGuides(points);
        t = PointT<double>(base.x + p1.x + s.x - p0.x, base.y + p1.y + s.y - p0.y);
    }
    const PointT<double> cur = m_state.translation;
    if (std::fabs(t.x - cur.x) > kTranslationEpsilon || std::fabs(t.y - cur.y) > kTranslationEpsilon) {
        m_state.translation = t;
        m_state.UpdateMatrices();
        UpdateDecorations();
    }
}

void MoveTool::OnMouseMove(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                           bool& handled, unsigned long, const TabletInfo*)
{
    if (!m_viewport) return;
    if (!m_pressed) {
        if (!m_keyMoving) UpdateTransformModeByMouse(pos, modifiers & Qt::ShiftModifier);
        return;
    }
    // A move without the left button does not drag, even if the release has not arrived yet.
    if (!(buttons & Qt::LeftButton)) return;
    handled = true;
    if (m_guideDrag) {
        guideDrag(pos);
        return;
    }
    if (!m_transactionOpen) return;
    UpdateShapeByMouse(pos);
    DataView::ImageWindow* w = ImageWindow();
    if (w && w->VirtImageLargerViewport() && (m_mode & 0xFF) != 0) {
        // Reset on each move, so that bringing the pointer back into the view stops the scrolling
        // below.
        m_scrollStep = PointT<double>(0, 0);
        const RectT<double> r = w->ImageViewRect(false);
        const PointT<double> q = m_viewport->Viewport2Image(PointT<double>(pos.x, pos.y));
        const DataView::SizeT<int> size = m_viewport->BaseImageSize();
        if (!r.contains(q)) {
            // The step is about six viewport pixels expressed in image pixels: 12 at a zoom of 0.5
            // and 3 at a zoom of 2.
            const double n = std::round(6.0 / m_viewport->ImageZoom());
            double dx = 0, dy = 0;
            // Scrolls towards a side only while the image continues beyond the visible edge there.
            if (q.x > r.right && r.right < size.width) dx = n;
            else if (q.x < r.left && r.left > 0) dx = -n;
            if (q.y > r.bottom && r.bottom < size.height) dy = n;
            else if (q.y < r.top && r.top > 0) dy = -n;
            if (dx != 0 || dy != 0) {
                m_scrollStep = PointT<double>(dx, dy);
                m_lastDragPos = pos;
                // Remembers which image point the press refers to; the scroll timer needs it to
                // find the press position again after the view has moved.
                m_pressImagePoint = m_viewport->Viewport2Image(m_pressPos);
            }
        }
        if (std::fabs(m_scrollStep.x) <= kTranslationEpsilon && std::fabs(m_scrollStep.y) <= kTranslationEpsilon)
            m_scrollTimer.stop();
        else if (!m_scrollTimer.isActive())
            m_scrollTimer.start(32, this);
    }
}

void MoveTool::OnMouseRelease(const PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                              Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo*)
{
    if (button != Qt::LeftButton || !m_pressed) return;
    bool ignored = false;
    // Takes in the final pointer position. The left button is passed explicitly because
    // OnMouseMove ignores moves without it, and m_pressed must still be true for the same reason.
    OnMouseMove(pos, Qt::LeftButton, modifiers, ignored, time, nullptr);
    handled = true;
    m_pressed = false;
    if (m_guideDrag) {
        guideRelease(pos);
    } else if (m_transactionOpen) {
        // The order matters. The timers stop first, since the move just above may have started
        // scrolling; then the last step is applied and the piece merged, the virtual layer is
        // removed, and the transaction is committed.
        stopTimers();
        ApplyTransform(true);
        clearVirtualLayer();
        m_transactionOpen = false;
        rwWorkSpace()->Commit();
        UpdateDecorations();
    }
    HandlesToSnapPoints();
    EndSnapping();
}

void MoveTool::OnMouseWheel(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                            int delta, Qt::Orientation, bool& handled, unsigned long time)
{
    // During a snapping drag the wheel changes the snap shift, and the repeated move applies it at
    // once. Otherwise the event is left unhandled.
    if (!m_pressed || !CanSnap()) return;
    CreateSnapShift(delta, modifiers & Qt::ShiftModifier);
    bool ignored = false;
    OnMouseMove(pos, buttons, modifiers, ignored, time, nullptr);
    handled = true;
}

// ---- timers -----------------------------------------------------------------------------------

void MoveTool::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_scrollTimer.timerId()) {
        DataView::ImageWindow* w = ImageWindow();
        if (!w || !m_viewport) {
            m_scrollTimer.stop();
            return;
        }
        if (m_scrollStep.x == 0 && m_scrollStep.y == 0) return;
        const PointT<double> pivot = w->ImagePivot();
        w->SetImagePivot(DPoint(pivot.x + m_scrollStep.x, pivot.y + m_scrollStep.y), true);
        // After the scroll the pressed image point lies elsewhere in the viewport. At a zoom of
        // 0.5, a step of 12 takes m_pressPos from 100 to 94, so a pointer resting at 400 is 306
        // away instead of 300 and the content moves 12 image pixels further.
        const PointT<int> back = m_viewport->Image2Viewport(m_pressImagePoint);
        // An unchanged position means that the view did not scroll, so the timer has no more work.
        if (back == m_pressPos) {
            m_scrollStep = PointT<double>(0, 0);
            m_scrollTimer.stop();
        } else {
            m_pressPos = back;
            UpdateShapeByMouse(m_lastDragPos);
        }
        return;
    }
    if (event->timerId() == m_applyTimer.timerId()) {
        if (!m_transactionOpen) {
            m_applyTimer.stop();
            return;
        }
        if (m_state != m_lastApplied) {
            QElapsedTimer clock;
            clock.start();
            ApplyTransform(false);
            const qint64 elapsed = clock.elapsed();
            // Slow applications stretch the interval. At 32 ms, one that takes 100 gives an
            // average of 66, which is over 1.3 times 32, and the timer restarts at 66. A following
            // one of 70 gives 68, within 30 percent, and the timer is left alone. Times up to 32
            // ms do not change the interval.
            if (elapsed > 32) {
                const int avg = int((elapsed + m_applyInterval) / 2);
                if (avg < 0.7 * m_applyInterval || avg > 1.3 * m_applyInterval) {
                    m_applyInterval = avg;
                    m_applyTimer.start(m_applyInterval, this);
                }
            }
            m_lastApplied = m_state;
        }
        return;
    }
    WorkSpaceTool::timerEvent(event);
}

// ---- application ------------------------------------------------------------------------------

void MoveTool::ApplyTransform(bool final)
{
    if (!final) m_appliedOnce = true;
    else if (!m_appliedOnce && m_state == m_lastApplied) return;
    Document::WorkSpace* ws = rwWorkSpace();
    if (!ws || !ws->Document()) return;
    InitPressState();
    // Both ends are rounded and the part already applied is subtracted, so the integer steps add
    // up to the rounded total. For offsets of 0.4, 1.2 and 2.6 the totals are 1 and 3 and the
    // steps 1 and 2; rounding each step by itself could drift.
    const PointT<double> o0 = m_pressState.InImageOffsetLT();
    const PointT<double> o1 = m_state.InImageOffsetLT();
    const PointT<int> total(rhaInt(o1.x) - rhaInt(o0.x), rhaInt(o1.y) - rhaInt(o0.y));
    const PointT<int> delta(total.x - m_appliedOffset.x, total.y - m_appliedOffset.y);
    m_appliedOffset = total;
    int flags = 0;
    const XFormStrategies strategy(final ? 0 : 2);
    const DataView::SizeT<int> docSize = ws->Document()->Size();
    // The final call enters even without a step, because the change flags for the selection are
    // raised only then.
    if (m_selection && !m_selection->IsLocked() && (delta.x != 0 || delta.y != 0 || final)) {
        const unsigned id = m_selection->Id();
        if (!m_writableSelection) {
            // Fetched once per gesture, at the first real change. m_selection is moved to the same
            // object so that both pointers agree.
            shared_ptr<Selection>& s = ws->rwGetSelection(ws->rwDocument(), id, 0);
            m_writableSelection = s.get();
            m_selection = s;
        }
        if (m_writableSelection && (delta.x != 0 || delta.y != 0)) {
            RectT<int> region = m_writableSelection->OpacityBounds().translated(m_writableSelection->Offset());
            m_writableSelection->Translate(delta, docSize, m_selectionBuffers, strategy);
            // The old and the new extent are joined, so the area left behind is redrawn as well.
            region |= m_writableSelection->OpacityBounds().translated(m_writableSelection->Offset());
            ws->InvalidateSelection(id, region, false);
        }
        if (final) flags |= 0x600;
    }
    flags |= TranslateFromStates(delta, final);
    // Runs after the translation, so that the piece is merged at its final place. The front state
    // is the one that Init redirected to the piece.
    if (final && m_cut && (m_mode & ModeCut) && !m_layerStates.empty())
        flags |= m_cut->FinalizeTransform(ws, m_layerStates.front());
    // Interim steps leave flags at 0, so the change message goes out just once, at the end of the
    // gesture.
    if (flags) ws->SendWorkSpaceChanges(WorkSpaceChangeFlags(flags));
}

// Runs once per gesture, from the first ApplyTransform, and lists what has to move. The pointers
// of the previous gesture are dropped because they belong to its snapshot.
void MoveTool::InitPressState()
{
    if (m_pressPrepared) return;
    m_pressPrepared = true;
    m_writableSelection = nullptr;
    m_layerStates.clear();
    if (m_target == TargetSelection) return;
    Document::WorkSpace* ws = rwWorkSpace();
    const DocumentData* doc = ws->Document().get();
    for (unsigned id : m_movable.layers) {
        const Layer* L = doc->GetLayer(id).get();
        if (!L) continue;
        int parts = 0;
        // In parts, 1 stands for pixels and 2 for the mask. A raster layer with a linked mask gets
        // 3; with the mask as target and unlinked it gets 2. A group adds its children and gets an
        // entry of its own only for its mask.
        if (m_target != TargetLayerMask || L->IsMaskLinked()) {
            if (const auto* g = dynamic_cast<const LayerGroup*>(L)) {
                GroupFillPressState(g);
            } else {
                const int type = L->Type();
                if (type == LayerTypeRaster || type == LayerTypeText || type == LayerTypeShapes ||
                    type == LayerTypeArtistic)
                    parts = 1;
            }
        }
        if (L->HasMask() && (m_target == TargetLayerMask || L->IsMaskLinked())) parts |= 2;
        if (parts) m_layerStates.push_back({id, nullptr, parts, buffersOf(id)});
    }
    if ((m_mode & ModeCut) && !m_layerStates.empty()) {
        sXFormLayerState& first = m_layerStates.front();
        // A cut lifts either pixels or a mask, so a 3 is narrowed to one of them here. A linked
        // mask therefore stays behind when pixels are cut.
        if (m_target == TargetLayerMask) first.parts = 2;
        else if (first.parts != 1) first.parts = 1;
        if (!m_cut) m_cut = std::make_unique<sStateCUT>();
        else m_cut->DropIfStale(doc, first);
        // Init may point this local copy at a trimmed selection, so m_selection is fetched again
        // from the document afterwards.
        const Selection* sel = m_selection.get();
        m_cut->Init(ws, sel, m_writableSelection, first);
        if (m_writableSelection) m_selection = ws->Document()->GetSelection(m_writableSelection->Id());
    }
}

// Walks the group recursively. Hidden children and those with a position lock stay where they are,
// along with whatever is inside them. A nested group gets an entry only for its linked mask.
void MoveTool::GroupFillPressState(const LayerGroup* group)
{
    for (const shared_ptr<Layer>& child : group->GetChildren()) {
        const Layer* c = child.get();
        if (!c || !c->IsCommonVisible() || (c->Locks() & LayerLocks(LockPosition | LockAll))) continue;
        int parts = 0;
        if (const auto* g = dynamic_cast<const LayerGroup*>(c)) {
            GroupFillPressState(g);
            if (c->HasMask() && c->IsMaskLinked()) parts = 2;
        } else {
            parts = 1;
            if (c->HasMask() && c->IsMaskLinked()) parts |= 2;
        }
        if (parts) m_layerStates.push_back({c->Id(), nullptr, parts, buffersOf(c->Id())});
    }
}

int MoveTool::TranslateFromStates(const PointT<int>& delta, bool final)
{
    if (m_layerStates.empty()) return 0;
    Document::WorkSpace* ws = rwWorkSpace();
    const DataView::SizeT<int> docSize = ws->Document()->Size();
    const XFormStrategies strategy(final ? 0 : 2);
    int flags = 0;
    for (sXFormLayerState& s : m_layerStates) {
        // The layer is made writable at first use and the pointer is reused for the rest of the
        // gesture. A cut piece arrives with its pointer set, and an id without a layer is skipped.
        if (!s.layer) {
            shared_ptr<Layer>& h = ws->rwGetLayer(ws->rwDocument(), s.id, -s.parts);
            s.layer = h.get();
            if (!s.layer) continue;
        }
        if (delta.x == 0 && delta.y == 0) {
            // The last step is often zero, as the timer has already applied the move. The flags
            // are still needed, because the interim steps reported none.
            if (final) flags |= 0xC0;
            continue;
        }
        BufferMgr scratch;
        BufferMgr& buffers = s.buffers ? *s.buffers : scratch;
        RectT<int> region;
        DataStorage::ChannelSet channels;
        if (s.parts & 1) {
            region |= s.layer->OpacityBounds().translated(s.layer->Offset());
            s.layer->Translate(delta, docSize, buffers, strategy);
            region |= s.layer->OpacityBounds().translated(s.layer->Offset());
            channels |= s.layer->RasterPlane().channelSet(DataStorage::FilterAll);
            if (final) flags |= 0xC0;
        }
        if ((s.parts & 2) && s.layer->HasMask()) {
            region |= s.layer->MaskOpacityBounds().translated(s.layer->MaskOffset());
            s.layer->TranslateMask(delta, docSize, buffers, strategy);
            region |= s.layer->MaskOpacityBounds().translated(s.layer->MaskOffset());
            channels.addChannel(DataStorage::Mask);
            if (final) flags |= 0xC0;
        }
        ws->InvalidateLayer(s.id, channels, region, false);
    }
    return flags;
}

// ---- keys -------------------------------------------------------------------------------------

unsigned MoveTool::movesLockedTransparency() const
{
    // Returns the id of a raster layer whose transparency is locked, or 0 when none stands in the
    // way. Moving a mask or a selection does not change the pixels, so other targets pass.
    if (m_target != TargetLayer && m_target != TargetLayers) return 0;
    const Document::WorkSpace* ws = WorkSpace();
    const DocumentData* doc = ws ? ws->Document().get() : nullptr;
    if (!doc) return 0;
    // A linked mask moved alone (mask selected) leaves the pixels where they are.
    if (m_movable.layers.size() == 1 && m_movable.maskSelected) return 0;
    std::vector<const Layer*> stack;
    for (unsigned id : m_movable.layers)
        if (const Layer* l = doc->GetLayer(id).get()) stack.push_back(l);
    // The stack takes groups apart down to their layers. The last one pushed is tested first: if 3
    // and 7 are both active and locked, 7 is returned.
    while (!stack.empty()) {
        const Layer* l = stack.back();
        stack.pop_back();
        if (const auto* g = dynamic_cast<const LayerGroup*>(l)) {
            for (const shared_ptr<Layer>& c : g->GetChildren())
                if (c) stack.push_back(c.get());
            continue;
        }
        if (l->Type() == LayerTypeRaster && (doc->TotalLayerLocks(l->Id()) & LockTransparency)) return l->Id();
    }
    return 0;
}

// Flags and timers are cleared before the rollback, so that nothing applies a further step to a
// closing transaction. The layer states and the writable selection are dropped because they point
// into the discarded snapshot.
void MoveTool::endGestureByRollback()
{
    m_pressed = m_keyMoving = false;
    m_moveKey = -1;
    if (m_guideDrag) guideCancel();
    if (m_transactionOpen) {
        m_transactionOpen = false;
        stopTimers();
        clearVirtualLayer();
        rwWorkSpace()->Rollback();
    }
    m_layerStates.clear();
    m_writableSelection = nullptr;
    EndSnapping();
    UpdateCursor(DataView::CursorRefresh);
    UpdateDecorations();
}

void MoveTool::OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                          unsigned long)
{
    if (!m_viewport || !WorkSpace()) return;
    // Runs before the auto-repeat test, since a held arrow key moves on by its repeats. The keys
    // below react to the first press only.
    if (!m_pressed) MoveWithKeys(key, modifiers);
    if (autoRepeat) return;
    Document::WorkSpace* ws = rwWorkSpace();
    switch (key) {
    case Qt::Key_Escape:
        handled = true;
        if (m_pressed || m_keyMoving) endGestureByRollback();
        break;
    case Qt::Key_Delete:
        if (!m_pressed && !m_transactionOpen &&
            UserCommands::CanDelete(ws, m_movable, UserCommands::eDeleteMode(0)))
            UserCommands::Delete(ws, m_movable, true, UserCommands::eDeleteMode(0));
        break;
    case Qt::Key_Shift:
        if (!m_pressed && !m_keyMoving && !m_handlesAvailable && ws->ActiveSelection()) {
            PointT<int> p;
            cursorInViewport(&p);
            UpdateTransformModeByMouse(p, true);
        }
        break;
    case Qt::Key_F10:
    case Qt::Key_Menu:
        if ((key == Qt::Key_Menu || (modifiers & Qt::ShiftModifier)) && cursorInViewport()) {
            handled = true;
            QTimer::singleShot(0, this, &MoveTool::ExecContextUI);
        }
        break;
    default:
        break;
    }
    // During a key move other keys are swallowed as well.
    if (m_keyMoving) handled = true;
}

void MoveTool::MoveWithKeys(unsigned key, Qt::KeyboardModifiers modifiers)
{
    // Only the arrow that began the gesture continues it; other keys are ignored until it is
    // released.
    if (m_keyMoving && int(key) != m_moveKey) return;
    if (!(m_content[2] > m_content[0] && m_content[3] > m_content[1])) return;
    int step = (modifiers & Qt::ShiftModifier) ? 10 : 1;
    const double zoom = m_viewport->ImageZoom();
    // Below full size the step grows so that it stays visible: at a zoom of 0.5 it is 2, or 20
    // with Shift, and at 0.3 it is 3. Above full size it remains one image pixel.
    if (zoom < 1.0) step = int(step / zoom);
    PointT<int> d;
    switch (key) {
    case Qt::Key_Left: d = {-step, 0}; break;
    case Qt::Key_Right: d = {step, 0}; break;
    case Qt::Key_Up: d = {0, -step}; break;
    case Qt::Key_Down: d = {0, step}; break;
    default: return;
    }
    if (!m_transactionOpen) {
        if (movesLockedTransparency()) return;
        // The mode has to be settled before the gesture begins, because InitPressState reads the
        // cut flag from it. A cut is considered only for a single layer with a selection.
        m_mode = ModeMove;
        if (m_selection && (m_target == TargetLayerMask || m_target == TargetLayer) && m_movable.layers.size() == 1)
            cutDecision(PointT<int>(), false, false);
        m_keyMoving = true;
        m_moveKey = int(key);
        beginMoveGesture(BM_CommandMerge);
    }
    // Only the state changes here. The apply timer brings it to the layers, so several quick
    // repeats can be applied as one step.
    m_state.translation.x += d.x;
    m_state.translation.y += d.y;
    m_state.UpdateMatrices();
    UpdateDecorations();
}

void MoveTool::OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                            unsigned long)
{
    if (!m_viewport) return;
    // Auto-repeat sends release events too; just the real release of the starting key ends the
    // gesture.
    if (m_keyMoving && !autoRepeat && int(key) == m_moveKey) {
        handled = true;
        m_keyMoving = false;
        m_moveKey = -1;
        if (m_transactionOpen) {
            // Applies whatever the timer has not reached yet, then follows the order of the mouse
            // release: merge, remove the virtual layer, commit.
            ApplyTransform(true);
            m_applyTimer.stop();
            clearVirtualLayer();
            m_transactionOpen = false;
            rwWorkSpace()->Commit();
        }
        PointT<int> p;
        cursorInViewport(&p);
        // The key move had forced ModeMove, so the mode is worked out again for the pointer's
        // position.
        UpdateTransformModeByMouse(p, modifiers & Qt::ShiftModifier);
        UpdateDecorations();
        return;
    }
    // Counterpart of the Shift press in OnKeyPress: the mode returns to the one without Shift,
    // even if the mouse has not moved.
    if (key == Qt::Key_Shift && !autoRepeat && !m_pressed && !m_keyMoving && !m_handlesAvailable && WorkSpace() &&
        WorkSpace()->ActiveSelection()) {
        PointT<int> p;
        cursorInViewport(&p);
        UpdateTransformModeByMouse(p, false);
    }
}

}  // namespace Nemro::Document::Tool
