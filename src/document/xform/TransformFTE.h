// The transform engine as the transform editor's on-canvas part: it turns the view's mouse and
// key events into drags, keyboard nudges, commits, inner undo, OK and Cancel, scrolls the view
// while a drag leaves the visible image, and reports every redraw of the frame to the panel.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

#include "dataview/ImageWindow.h"
#include "document/xform/TransformEditor.h"
#include "gpu/FastViewport.h"

#include <QToolButton>

namespace Nemro::Document::Filters {

// Nested decoration redraws of every wrapped engine.
inline int decorationDepth = 0;

// The wrapped engine T owns the working state, and dragState decides which input is heard: 0 is
// idle, 1 a mouse drag, 2 a keyboard nudge. In state 3 mouse events and arrow keys are swallowed
// without effect. Code that leaves state 1 or 2 must also stop the timers it started.
template <class T>
class TransformFTE : public T {
public:
    template <class... Args>
    explicit TransformFTE(TransformEditor* owner, Args&&... args) : T(std::forward<Args>(args)...), editor(owner)
    {
    }
    ~TransformFTE() override = default;

    // Not owned, and tested for null before each use, so the engine also runs without an editor.
    TransformEditor* editor;

    bool eventFilter(QObject* watched, QEvent* event) override;

    void UpdateDecorations() override
    {
        // A pivot redraw that runs inside T::UpdateDecorations finds the depth above 0 and stays
        // quiet, so the panel gets the one report made below. The report is made before the depth
        // drops again.
        ++decorationDepth;
        T::UpdateDecorations();
        if (editor && editor->panel) {
            // The comparison takes the whole mode, handle bits included: a bare XF_Scale (4)
            // passes 4 | 1 | 2 | 8 = 15.
            int m = int(this->mode) | 1;
            if (this->mode == XFormUtils::XF_Scale) m |= 2 | 8;
            editor->ParamsToUI(m);
        }
        --decorationDepth;
    }
    void UpdatePivotDecorations() override
    {
        // Named by its class, so an override of this method in T does not run.
        XFormUtils::Transform::UpdatePivotDecorations();
        if (decorationDepth == 0 && editor && editor->panel) editor->ParamsToUI(1);
    }

private:
    bool mouseEvent(QMouseEvent* e);
    bool keyPress(QKeyEvent* e);
    bool keyRelease(QKeyEvent* e);
    // Ends a keyboard nudge: applied and recorded as one inner undo step.
    void endNudge();
    void aspectLockRule(Qt::KeyboardModifiers modifiers);
    void stepAutoScroll(const Detail::PointT<int>& pos);
    void reapplyAlt();
};

template <class T>
bool TransformFTE<T>::eventFilter(QObject* watched, QEvent* event)
{
    // Events of other watched objects pass through untouched; a true result from the handlers
    // below stops the event before the viewport sees it.
    if (!this->viewport || watched != this->viewport) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return mouseEvent(static_cast<QMouseEvent*>(event));
    case QEvent::KeyPress: return keyPress(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease: return keyRelease(static_cast<QKeyEvent*>(event));
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::EnabledChange:
        // The arrow's release goes wherever the keyboard went: the nudge ends here.
        if (event->type() != QEvent::EnabledChange || !this->viewport->isEnabled()) endNudge();
        return false;
    default: return false;
    }
}

// Callers need not check that a nudge is running, since any other state returns at once. The state
// is cleared first, so a focus loss raised while the transform is applied cannot enter the
// sequence a second time.
template <class T>
void TransformFTE<T>::endNudge()
{
    if (this->dragState != 2) return;
    this->dragState = 0;
    this->SetUpdateXFormTimer(false);
    this->ApplyTransform(true);
    this->HandlesToSnapPoints();
    this->LocalCommit();
    // The nudge had forced the mode to XF_Move; the mouse position decides it again.
    if (this->imageWindow) this->UpdateTransformModeByMouse();
}

// With the lock on, pulling a middle handle without Shift is taken as a wish to scale one axis, so
// the lock is released. Corner handles carry no centre bit and keep it. The axis is stored as 0
// for the left and right handles and 1 for top and bottom. The flag is cleared before the check
// box, so a handler run by setChecked already sees the lock off.
template <class T>
void TransformFTE<T>::aspectLockRule(Qt::KeyboardModifiers modifiers)
{
    using namespace XFormUtils;
    if (!editor || !editor->aspectLock) return;
    if (!(this->mode & XF_Scale) || !(this->mode & (XF_HCenter | XF_VCenter)) || (modifiers & Qt::ShiftModifier)) return;
    editor->aspectLock = false;
    editor->lastScaleAxis = (this->mode & XF_VCenter) ? 0 : 1;
    if (editor->panel && editor->ui && editor->ui->chScaleAspect) editor->ui->chScaleAspect->setChecked(false);
}

template <class T>
bool TransformFTE<T>::mouseEvent(QMouseEvent* e)
{
    using namespace XFormUtils;
    const QEvent::Type type = e->type();
    // A press while nudging: the arrow's release never came (it went to another window), so the
    // nudge ends and the press starts what it starts.
    if (this->dragState == 2 && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) endNudge();
    if (this->dragState == 2 || this->dragState == 3) return true;
    const Detail::PointT<int> pos(e->pos().x(), e->pos().y());
    // Both flags are read afresh from each event, which overrides whatever the key handlers left
    // in them.
    this->altMode = (e->modifiers() & Qt::AltModifier) != 0;
    this->keepAspect = (e->modifiers() & Qt::ShiftModifier) || (editor && editor->aspectLock);
    if (this->dragState == 0) {
        // The mode must be current before the press is judged, because the press acts on the
        // handle under it.
        this->UpdateTransformModeByMouse(pos);
        if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && e->button() == Qt::LeftButton) {
            const auto& r = this->contentRect;
            const Detail::SizeT<int> base = this->viewport->BaseImageSize();
            // With no transform under the mouse, empty contents or an empty image there is nothing
            // to drag: the press is consumed and the state stays 0.
            if (XFormKind(this->mode) == 0 || !(r.left < r.right && r.top < r.bottom) || base.width <= 0 ||
                base.height <= 0)
                return true;
            if (this->CanSnap()) this->BeginSnapping();
            this->dragState = 1;
            this->pressPos = pos;
            this->pressAnchor = this->xform.ContentsToScreen(Detail::PointT<int>(0, 0));
            this->BeginUpdateTransform(true);
            aspectLockRule(e->modifiers());
        }
        return true;
    }
    // A mouse drag. A move without the left button: its release went elsewhere, and the drag
    // ends here as at a release.
    const bool lost = type == QEvent::MouseMove && !(e->buttons() & Qt::LeftButton);
    if (type == QEvent::MouseMove && !lost) {
        this->UpdateShapeByMouse(pos);
        if (this->mode & (XF_Rotate | XF_Scale)) this->TransformModeCursor(pos);
        // The shape update changes only the working transform and its frame; the apply is left to
        // the timer or to the release.
        this->RestartUpdateXFormTimer();
        if (XFormKind(this->mode) != 0 && !(this->mode & XF_Pivot) && this->imageWindow &&
            this->imageWindow->VirtImageLargerViewport())
            stepAutoScroll(pos);
        return true;
    }
    if (lost || (type == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton)) {
        // Scrolling stops before the last position is evaluated, so the view does not move under
        // the final step.
        this->SetAutoScrollTimer(false);
        this->UpdateShapeByMouse(pos);
        // Asked again with the release's modifiers: a drag begun with Shift and ended without it
        // drops the lock only now.
        aspectLockRule(e->modifiers());
        this->dragState = 0;
        // A pivot drag leaves the layer transform alone, so there is nothing to apply, but its
        // step is still committed below.
        if (!(this->mode & XF_Pivot)) {
            this->SetUpdateXFormTimer(false);
            this->ApplyTransform(true);
            this->HandlesToSnapPoints();
        }
        this->LocalCommit();
        // Only now may the mode change, since the steps above still read the mode of the drag.
        this->UpdateTransformModeByMouse(pos);
        this->EndSnapping();
    }
    return true;
}

template <class T>
void TransformFTE<T>::stepAutoScroll(const Detail::PointT<int>& pos)
{
    // Starting from zero means that a mouse back inside the visible image switches the timer off
    // at the end.
    this->autoScrollStep = Detail::PointT<double>(0, 0);
    const Detail::RectT<double> r = this->viewport->ImageViewRect(nullptr, false);
    const Detail::PointT<double> p = this->viewport->Viewport2Image(Detail::PointT<double>(pos.x, pos.y));
    if (!(r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom)) {
        const Detail::SizeT<int> base = this->viewport->BaseImageSize();
        const double zoom = this->viewport->ImageZoom();
        // Six screen pixels expressed in image pixels: 12 at zoom 0.5, 3 at zoom 2.
        const int s = int(std::lround(6.0 / zoom));
        // A direction counts only while the image goes on beyond that edge of the view, so
        // scrolling stops at the image border.
        const int dx = (r.right < p.x && r.right < base.width) ? s : (r.left > p.x && r.left > 0) ? -s : 0;
        const int dy = (r.bottom < p.y && r.bottom < base.height) ? s : (r.top > p.y && r.top > 0) ? -s : 0;
        if (dx != 0 || dy != 0) {
            this->autoScrollStep = Detail::PointT<double>(dx, dy);
            this->lastMousePos = pos;
            this->pressImagePos = this->viewport->Viewport2Image(this->pressPos);
        }
    }
    const bool on = std::fabs(this->autoScrollStep.x) > 1e-6 || std::fabs(this->autoScrollStep.y) > 1e-6;
    this->SetAutoScrollTimer(on);
}

template <class T>
void TransformFTE<T>::reapplyAlt()
{
    using namespace XFormUtils;
    // Moves do not depend on Alt. Scale and skew go back to the start state before the pivot is
    // chosen again, because their drags measure from xform.pivot; a rotation only changes its
    // rounding.
    if (!(this->mode & (XF_Rotate | XF_Scale | XF_Skew))) return;
    if (this->mode & (XF_Scale | XF_Skew)) {
        this->xform = this->startXForm;
        this->ChangeCurrentPivot();
    }
    this->UpdateShapeByMouse();
}

template <class T>
bool TransformFTE<T>::keyPress(QKeyEvent* e)
{
    using namespace XFormUtils;
    const int key = e->key();
    if (this->dragState == 1) {
        if (key == Qt::Key_Alt) {
            this->altMode = true;
            reapplyAlt();
        } else if (key == Qt::Key_Shift) {
            this->keepAspect = true;
            // Scaling is the only drag that reads keepAspect, so other drags need no new shape.
            if (this->mode & XF_Scale) this->UpdateShapeByMouse();
        } else if (key == Qt::Key_Escape) {
            // The drag ends here, whether or not a preview had reached the document: the mouse
            // that goes on moving or is released does not take it up again.
            if (this->mode & XF_Pivot) {
                // Bit 0x4 is set once the pivot has really moved; only then is there an old
                // position to put back. Clearing the bits leaves no pivot change pending.
                if (this->pending.changes & 0x4) this->ApplyHistory(this->pending, 0);
                this->pending.changes = 0;
            } else {
                this->RollbackUpdateTransform();
            }
            this->dragState = 0;
            this->SetAutoScrollTimer(false);
            this->UpdateDecorations();
            this->UpdateTransformModeByMouse();
            this->EndSnapping();
        }
        return true;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (editor) editor->OnOk();
        return true;
    case Qt::Key_Space: return false;
    case Qt::Key_Escape:
        // Each Escape takes back one inner step; the editor is cancelled only when none is left.
        if (this->isUndoAvailable()) this->undo();
        else if (editor) editor->OnCancel();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (this->dragState == 3) return true;
        int step = (e->modifiers() & Qt::ShiftModifier) ? 10 : 1;
        const double zoom = this->viewport->ImageZoom();
        // Below zoom 1 the step grows so that the frame still visibly moves: at zoom 0.5 it is 2
        // image pixels, or 20 with Shift. The fraction is dropped, so zoom 0.3 gives 3.
        if (zoom < 1) step = int(step / zoom);
        Detail::PointT<int> d(0, 0);
        if (key == Qt::Key_Left) d.x = -step;
        else if (key == Qt::Key_Right) d.x = step;
        else if (key == Qt::Key_Up) d.y = -step;
        else d.y = step;
        if (this->dragState == 0) {
            this->mode = XF_Move;
            this->dragState = 2;
            T::BeginUpdateTransform(true);
            // During a nudge pressPos is no mouse position but the sum of the steps in image
            // pixels. Three presses of Right at step 1 make it (3, 0), and the translation is
            // always the start plus this sum. Key repeats find state 2 and keep adding.
            this->pressPos = Detail::PointT<int>(0, 0);
        }
        if (this->dragState == 2) {
            this->pressPos = Detail::PointT<int>(this->pressPos.x + d.x, this->pressPos.y + d.y);
            this->xform.translation = Detail::PointT<double>(this->startXForm.translation.x + this->pressPos.x,
                                                             this->startXForm.translation.y + this->pressPos.y);
            this->xform.UpdateMatrices();
            this->UpdateDecorations();
        }
        return true;
    }
    default: return true;
    }
}

template <class T>
bool TransformFTE<T>::keyRelease(QKeyEvent* e)
{
    using namespace XFormUtils;
    const int key = e->key();
    // A held key can send releases marked as auto-repeat; ending on those would cut one nudge into
    // many undo steps.
    if ((key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) &&
        !e->isAutoRepeat() && this->dragState == 2) {
        endNudge();
        return true;
    }
    if (key == Qt::Key_Shift) {
        if (this->keepAspect) this->keepAspect = false;
        // With the editor's lock on, the ratio stays bound without Shift, so the shape is not
        // recomputed here.
        if (this->dragState == 1 && editor && !editor->aspectLock && (this->mode & XF_Scale)) this->UpdateShapeByMouse();
        return true;
    }
    if (key == Qt::Key_Alt) {
        if (this->altMode) this->altMode = false;
        if (this->dragState == 1) reapplyAlt();
        return true;
    }
    // Matches the key press: Space is left to the viewport except during a mouse drag.
    if (key == Qt::Key_Space && this->dragState != 1) return false;
    return true;
}

}  // namespace Nemro::Document::Filters
