/*
 * Turns left-button gestures into shifts of the image pivot or single zoom steps. Key events and
 * takeKeys maintain zoomMode, where 0 pans, 1 zooms in and -1 zooms out. A press first takes the
 * mode from its own modifiers, moves shift the pivot in mode 0, and the release either finishes
 * the pan or runs the zoom step. UpdateCursor derives the cursor from zoomMode, pressed and the
 * zoom of the active viewport.
 */
#include "document/tools/view/HandTool.h"

#include <QGuiApplication>

#include "document/tools/brush/TwinPropertyUI.h"
#include "document/tools/view/ViewToolCommon.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gpu/ImageScale.h"

namespace Nemro::Document::Tool {

namespace {
using enum ViewDetail::ViewCursors::Kind;
}

HandTool::HandTool()
{
    ViewDetail::InitIcons();
}

// An entry that has a parent is left to that parent; the QPointer is null if the widget has
// already been destroyed.
HandTool::~HandTool()
{
    // The entry may be delivering the event that ended the tool: it goes when the event loop
    // next runs.
    if (shortUI && !shortUI->parent()) shortUI->deleteLater();
}

SmartPtr<WorkSpaceTool> HandTool::Clone() const { return SmartPtr<WorkSpaceTool>(new HandTool); }

void HandTool::OnConnectImageWindow() { UpdateCursor(DataView::CursorRefresh); }

// Drops the temporary mode and a press under way, so that neither carries over to the next window.
void HandTool::OnDisconnectImageWindow()
{
    zoomMode = 0;
    pressed = false;
}

// Built on the first call and cached. If the widget is destroyed elsewhere the QPointer turns null
// and the next call builds a new one.
QWidget* HandTool::MakeShortPropertyUI() const
{
    // The hand has no options: its top-bar entry is the tool button and its separator only.
    if (!shortUI) {
        auto* w = new CombinedTopUIWidget(nullptr, nullptr, IconName());
        w->setObjectName(QStringLiteral("HandToolShortUI"));
        shortUI = w;
    }
    return shortUI;
}

void HandTool::setCursor(int kind)
{
    cursors.set(ImageWindowActiveViewport(), kind);
}

void HandTool::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    GPU::FastViewport* a = ImageWindowActiveViewport();
    if (!a) return;
    // A plain refresh must not replace the cursor while the tool's own is not showing; hiding
    // still goes through and sets the arrow.
    if (mode == DataView::CursorRefresh && !IsToolCursorVisible()) return;
    if (mode == DataView::CursorHide) {
        setCursor(kArrow);
        return;
    }
    const double zoom = a->ImageZoom();
    if (zoomMode == -1)
        setCursor(Nemro::ImageScale::MaxZoomOut() >= zoom ? kZoomNone : kZoomOut);
    else if (zoomMode == 1)
        setCursor(zoom >= Nemro::ImageScale::MaxZoomIn() ? kZoomNone : kZoomIn);
    else
        setCursor(pressed ? kClosed : kOpen);
}

void HandTool::OnImageZoom(double)
{
    // The hand cursors do not depend on the zoom; the zoom cursors do, because they change at the
    // limits.
    if (zoomMode != 0) UpdateCursor(DataView::CursorRefresh);
}

void HandTool::takeKeys(Qt::KeyboardModifiers held)
{
    if (pressed) return;
    const bool alt = held & Qt::AltModifier, control = held & Qt::ControlModifier;
    int mode = zoomMode;
    // A mode lasts as long as its own key is held, even if the other key joins it. From mode 0 Alt
    // wins: with both keys held, mode 1 stays 1 but mode 0 becomes -1.
    if ((mode == -1 && !alt) || (mode == 1 && !control)) mode = 0;
    if (mode == 0) mode = alt ? -1 : control ? 1 : 0;
    if (mode == zoomMode) return;
    zoomMode = mode;
    UpdateCursor(DataView::CursorRefresh);
}

void HandTool::OnEnterEvent(const DataView::PointT<int>& pos)
{
    // Asks the system for the keys held now, since keyboardModifiers() reflects only the events
    // this application has received.
    takeKeys(QGuiApplication::queryKeyboardModifiers());
    WorkSpaceTool::OnEnterEvent(pos);
}

void HandTool::OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                            Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    DataView::ImageWindow* w = ImageWindow();
    if (button != Qt::LeftButton || !w || !w->BaseImageExist()) return;
    // Has to come before pressed is set, because takeKeys returns at once during a press.
    takeKeys(modifiers);
    pressed = true;
    handled = true;
    if (zoomMode == 0) {
        lastPos = pos;
        pressViewRect = ViewDetail::TruncatedViewRect(w);
        UpdateCursor(DataView::CursorRefresh);
    }
}

void HandTool::OnMouseDblClick(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                               Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                               unsigned long time, const TabletInfo* tablet)
{
    // Qt delivers the second press of a quick pair as a double click, so it is treated as a press
    // and fast clicks each count.
    OnMousePress(pos, buttons, modifiers, button, handled, time, tablet);
}

void HandTool::panTo(const DataView::PointT<int>& pos)
{
    DataView::ImageWindow* w = ImageWindow();
    const DataView::PointT<double> c = w->ImagePivot();
    const DataView::PointT<double> s = w->ImageScale();
    // View pixels are divided by the scale to get image pixels: a move from x = 100 to 110 at
    // scale 2 lowers the pivot by 5, so the image follows the pointer.
    w->SetImagePivot(DPoint(c.x + (lastPos.x - pos.x) / s.x, c.y + (lastPos.y - pos.y) / s.y), true);
    lastPos = pos;
}

void HandTool::OnMouseMove(const DataView::PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers, bool& handled,
                           unsigned long, const TabletInfo*)
{
    if (!pressed || zoomMode != 0 || !ImageWindow()) return;
    panTo(pos);
    handled = true;
}

void HandTool::OnMouseRelease(const DataView::PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                              Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo*)
{
    if (button != Qt::LeftButton || !pressed) return;
    bool moved = false;
    // The last move runs while pressed is still true, as OnMouseMove ignores anything else; the
    // pan then ends exactly at the release point.
    OnMouseMove(pos, Qt::LeftButton, modifiers, moved, time, nullptr);
    pressed = false;
    handled = true;
    if (zoomMode == -1) {
        DoZoomOut(pos, false);
    } else if (zoomMode == 1) {
        DoZoomIn(pos, false);
    } else if (DataView::ImageWindow* w = ImageWindow()) {
        // Sides are compared as whole pixels, so a pan that moves the left side from 10.2 to 10.8
        // asks for no update.
        if (ViewDetail::TruncatedViewRect(w) != pressViewRect) {
            w->EmitDefferedUpdate(false);
            pressViewRect = DataView::RectT<int>();
        }
        UpdateCursor(DataView::CursorRefresh);
    }
}

void HandTool::OnMouseWheel(const DataView::PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, int,
                            Qt::Orientation, bool& handled, unsigned long)
{
    if (pressed) handled = true;
}

void HandTool::OnKeyPress(unsigned key, Qt::KeyboardModifiers, bool autoRepeat, bool& handled, unsigned long)
{
    if (autoRepeat) return;
    if (key == Qt::Key_Escape) {
        handled = true;
        // With pressed cleared, the coming button release does nothing. A key that is still held
        // is taken up again by takeKeys on the next enter or press.
        zoomMode = 0;
        pressed = false;
        UpdateCursor(DataView::CursorRefresh);
    } else if ((key == Qt::Key_Control || key == Qt::Key_Alt) && !pressed) {
        handled = true;
        zoomMode = key == Qt::Key_Alt ? -1 : 1;
        UpdateCursor(DataView::CursorRefresh);
    }
}

void HandTool::OnKeyRelease(unsigned key, Qt::KeyboardModifiers, bool autoRepeat, bool& handled, unsigned long)
{
    if (autoRepeat) return;
    if (key == Qt::Key_Escape) {
        handled = true;
    } else if ((key == Qt::Key_Control || key == Qt::Key_Alt) && zoomMode != 0) {
        handled = true;
        zoomMode = 0;
        UpdateCursor(DataView::CursorRefresh);
    }
}

void HandTool::doZoom(const DataView::PointT<int>& at, bool slow, bool in)
{
    DataView::ImageWindow* w = ImageWindow();
    if (!w) return;
    // At the zoom limit nothing has changed; after a real step the cursor may have to switch to
    // the limit shape.
    if (!ViewDetail::ZoomStepAt(w, DataView::PointT<double>(at.x, at.y), in, slow)) return;
    UpdateCursor(DataView::CursorRefresh);
}

void HandTool::DoZoomIn(const DataView::PointT<int>& at, bool slow) { doZoom(at, slow, true); }
void HandTool::DoZoomOut(const DataView::PointT<int>& at, bool slow) { doZoom(at, slow, false); }

}  // namespace Nemro::Document::Tool
