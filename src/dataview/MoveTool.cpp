/*
 * Turns mouse and key events into panning and single-step zooming of the connected window.
 * m_zoomMode picks the action: 0 pans, 1 zooms in and -1 zooms out. A left press over a loaded
 * image starts a grab in any mode. Moves pan only in mode 0, while in the other two the release
 * performs the zoom.
 */
#include "dataview/MoveTool.h"

#include <cmath>

#include "dataview/ImageWindow.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "gpu/ImageScale.h"

namespace Nemro::DataView {

MoveTool::MoveTool() = default;
MoveTool::~MoveTool() = default;

void MoveTool::OnConnectImageWindow(ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    UpdateCursor(CursorRefresh);
}

void MoveTool::OnDisconnectImageWindow()
{
    // Cleared so that a key or button still held does not carry over to the next window.
    m_zoomMode = 0;
    m_grabbing = false;
    AbstractTool::OnDisconnectImageWindow();
}

// The result indexes m_cursors, so it must stay within 0 to 4. Without a window the limit cannot
// be tested and the plain zoom cursor is chosen.
int MoveTool::CursorKind() const
{
    if (m_zoomMode == -1)
        return m_window && m_window->ImageZoom() <= Nemro::ImageScale::MaxZoomOut() ? 2 : 4;
    if (m_zoomMode == 1)
        return m_window && m_window->ImageZoom() >= Nemro::ImageScale::MaxZoomIn() ? 2 : 3;
    return m_grabbing ? 1 : 0;
}

void MoveTool::UpdateCursor(eCursorUpdateMode mode)
{
    if (mode == CursorRefresh && !IsToolCursorVisible()) return;
    GPU::FastViewport* a = ImageWindowActiveViewport();
    if (!a) return;
    if (mode == CursorHide) {
        a->SetCursor(QCursor(Qt::ArrowCursor));
        return;
    }
    // Loaded once, after the checks above, so a tool whose cursor is never shown loads nothing.
    if (!m_cursorsLoaded) {
        using DataStorage::LoadResourceCursor;
        m_cursors[0] = LoadResourceCursor("HandOpen.png", -1, -1);
        m_cursors[1] = LoadResourceCursor("HandClose.png", -1, -1);
        m_cursors[2] = LoadResourceCursor("ZoomNone.png", 6, 6);
        m_cursors[3] = LoadResourceCursor("ZoomIn.png", 6, 6);
        m_cursors[4] = LoadResourceCursor("ZoomOut.png", 6, 6);
        m_cursorsLoaded = true;
    }
    a->SetCursor(m_cursors[CursorKind()]);
}

void MoveTool::OnImageZoom(double)
{
    // The new zoom may have reached or left a limit, which only the zoom cursors show.
    if (m_zoomMode != 0) UpdateCursor(CursorRefresh);
}

void MoveTool::OnKeyPress(unsigned key, Qt::KeyboardModifiers, bool autoRepeat, bool& handled, unsigned long)
{
    if (autoRepeat) return;
    if (key == Qt::Key_Escape) {
        handled = true;
        // Escape abandons the grab: the release that follows finds m_grabbing false and neither
        // pans nor zooms. The view stays where the drag left it.
        m_zoomMode = 0;
        m_grabbing = false;
        UpdateCursor(CursorRefresh);
    } else if (key == Qt::Key_Control || key == Qt::Key_Alt) {
        // Ignored during a grab, so a pan cannot turn into a zoom before its release.
        if (m_grabbing) return;
        handled = true;
        m_zoomMode = key == Qt::Key_Control ? 1 : -1;
        UpdateCursor(CursorRefresh);
    }
}

void MoveTool::OnKeyRelease(unsigned key, Qt::KeyboardModifiers, bool autoRepeat, bool& handled, unsigned long)
{
    if (autoRepeat) return;
    if (key == Qt::Key_Escape) {
        handled = true;
    } else if ((key == Qt::Key_Control || key == Qt::Key_Alt) && m_zoomMode != 0) {
        handled = true;
        m_zoomMode = 0;
        UpdateCursor(CursorRefresh);
    }
}

void MoveTool::OnMousePress(const PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
                            bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton || !m_window || !m_window->BaseImageExist()) return;
    m_grabbing = true;
    handled = true;
    if (m_zoomMode == 0) {
        // The drag is measured from this fixed point and pivot, and the rectangle lets the release
        // tell whether the view moved.
        m_last = m_press = pos;
        m_startPivot = m_window->ImagePivot();
        const RectT<double> r = m_window->ImageViewRect(true);
        m_startRect = RectT<int>(int(r.left), int(r.top), int(r.right), int(r.bottom));
        UpdateCursor(CursorRefresh);
    }
}

void MoveTool::OnMouseDblClick(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                               Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet)
{
    // Qt sends a double click in place of the second press, so without this every other fast click
    // would be lost.
    OnMousePress(pos, buttons, modifiers, button, handled, time, tablet);
}

void MoveTool::OnMouseMove(const PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers, bool& handled,
                           unsigned long, const TabletInfo*)
{
    if (!m_grabbing || m_zoomMode != 0 || !m_window) return;
    handled = true;
    const PointT<double> s = m_window->ImageScale();
    // Works from the press and not from the last move, so rounded or limited steps do not add up.
    // At scale 2, a drag 30 pixels to the right lowers the pivot's x by 15 image pixels.
    m_window->SetImagePivot(DPoint(m_startPivot.x + (m_press.x - pos.x) / s.x,
                                            m_startPivot.y + (m_press.y - pos.y) / s.y),
                                     true);
    m_last = pos;
}

void MoveTool::OnMouseRelease(const PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                              Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo*)
{
    if (button != Qt::LeftButton || !m_grabbing) return;
    // The last move may lag behind the release point, so the rest is panned first, while
    // m_grabbing is still true; OnMouseMove would return at once otherwise.
    if (pos != m_last) {
        bool h = false;
        OnMouseMove(pos, Qt::LeftButton, modifiers, h, time, nullptr);
    }
    m_grabbing = false;
    handled = true;
    if (m_zoomMode == -1) DoZoomOut(pos, false);
    else if (m_zoomMode == 1) DoZoomIn(pos, false);
    else if (m_window) {
        const RectT<double> r = m_window->ImageViewRect(true);
        const RectT<int> now(int(r.left), int(r.top), int(r.right), int(r.bottom));
        // Compared in whole image pixels, so a plain click emits no update.
        if (now.left != m_startRect.left || now.top != m_startRect.top || now.right != m_startRect.right ||
            now.bottom != m_startRect.bottom) {
            m_window->EmitDefferedUpdate(false);
            m_startRect = RectT<int>();
        }
        UpdateCursor(CursorRefresh);
    }
}

void MoveTool::OnMouseWheel(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, int, Qt::Orientation,
                            bool& handled, unsigned long)
{
    if (m_grabbing) handled = true;
}

void MoveTool::doZoom(const PointT<int>& at, bool slow, bool in)
{
    if (!m_window) return;
    const double z = m_window->ImageZoom();
    const double z2 = in ? Nemro::ImageScale(z).ZoomIn().value() : Nemro::ImageScale(z).ZoomOut().value();
    if (z2 == z) return;
    const PointT<double> p = m_window->Viewport2Image(PointT<double>(at.x, at.y));
    const PointT<double> c = m_window->ImagePivot();
    // Keeps the image point under the pointer in place. With p.x 100, c.x 200 and the zoom going
    // from 1 to 2, the new pivot is 150: 50 image pixels at zoom 2 span the same 100 screen pixels
    // as before.
    m_window->SetImagePivotZoom(DPoint(p.x + (c.x - p.x) * z / z2, p.y + (c.y - p.y) * z / z2), z2, true);
    m_window->EmitDefferedUpdate(slow);
    UpdateCursor(CursorRefresh);
}

void MoveTool::DoZoomIn(const PointT<int>& at, bool slow) { doZoom(at, slow, true); }
void MoveTool::DoZoomOut(const PointT<int>& at, bool slow) { doZoom(at, slow, false); }

}  // namespace Nemro::DataView
