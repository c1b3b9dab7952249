// The rulers along the top and left edge of the image window, the corner square between them
// and the tool that moves the rulers' origin.
#pragma once

#include <QAction>
#include <QPixmap>
#include <QWidget>

#include "dataview/ViewTool.h"
#include "gpu/Decoration.h"

namespace Nemro::DataView {

class Assistant;
class ImageWindow;
struct RulersScheme;

// Draws the ticks and labels of one viewport's section of a ruler into the pixmap.
void PaintRulerSection(QPixmap& pixmap, Qt::Orientation orientation, GPU::FastViewport* viewport, int offset,
                       Assistant* assistant, const RulersScheme& scheme, double dpiX, double dpiY);

// A ruler strip for one orientation. Two kinds of change reach it: MarkDirty records that the
// drawn scale is out of date, while SetMousePosition asks for a repaint and leaves that record
// alone, so a moving pointer does not count as a change to the scale.
class Ruler : public QWidget {
    Q_OBJECT

public:
    Ruler(Qt::Orientation orientation, Assistant* assistant, QWidget* parent);
    // The window is held as a plain pointer that starts null. The class declares no destructor
    // that would release it, so its lifetime belongs to the caller.
    void SetWindow(ImageWindow* w) { m_window = w; }
    void RetranslateActions();
    // update() only queues a paint event, and Qt merges requests made before it is delivered, so
    // several changes in a row do not each cause a paint. The flag carries the need to redraw
    // across to that paint.
    void MarkDirty()
    {
        m_dirty = true;
        update();
    }
    bool IsDirty() const { return m_dirty; }
    // The position is stored exactly as given, in the caller's global coordinates, with no mapping
    // to the widget here.
    void SetMousePosition(const PointT<int>& global)
    {
        m_mouse = global;
        update();
    }
    PointT<int> MousePosition() const { return m_mouse; }
    Qt::Orientation Orientation() const { return m_orientation; }
    // The index is not checked, so i must lie in 0 to 6.
    QAction* UnitAction(int i) const { return m_actions[i]; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private slots:
    void OnActionSetPixels_triggered();
    void OnActionSetInches_triggered();
    void OnActionSetCentimeters_triggered();
    void OnActionSetMillimeters_triggered();
    void OnActionSetPoints_triggered();
    void OnActionSetPicas_triggered();
    void OnActionSetPercent_triggered();
    void showContextMenu(const QPoint& pos);

private:
    void postMouse(QMouseEvent* e);
    void setUnits(int u);

    Qt::Orientation m_orientation;
    PointT<int> m_mouse;
    QPixmap m_cache;
    bool m_dirty = true;
    Assistant* m_assistant;
    ImageWindow* m_window = nullptr;
    bool m_cursorChanged = false;
    // Seven entries, as many as the unit codes 0 to 6 that loadRulersScheme accepts. The array has
    // no initialiser, so its entries are not usable until they have been assigned.
    QAction* m_actions[7];
};

// Sets the rulers' origin by a drag from the rulers' corner (a crosshair follows the mouse).
class SetOriginTool : public AbstractTool {
public:
    explicit SetOriginTool(Assistant* assistant);
    ~SetOriginTool() override;

    void OnConnectImageWindow(ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    // 3 sets bits 0 and 1, so the tool works in the viewports of split indexes 0 and 1, where the
    // base class covers index 0 alone.
    int GetViewportMask() const override { return 3; }
    // The base class requires this method and calls it on enter and leave. With an empty body
    // those events leave the cursor alone.
    void UpdateCursor(eCursorUpdateMode) override {}
    void OnMousePress(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseRelease(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseMove(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool& handled,
                     unsigned long time, const TabletInfo* tablet) override;
    void OnMouseWheel(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta,
                      Qt::Orientation orientation, bool& handled, unsigned long time) override;
    void OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long time) override;
    void OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                      unsigned long time) override;
    // 143 is 128 + 8 + 4 + 2 + 1: centres, guides, selection, grid and image. Layers (32) and
    // points (64) are left out, so they stay off for this tool even when the assistant has them
    // enabled.
    SnapModes GetSnapMode() const override { return SnapModes(143); }
    bool Pressed() const { return m_pressed; }
    // A reference to the tool's own member, valid only while the tool exists.
    const GPU::Decoration& Crosshair() const { return m_cross; }

private:
    GPU::Decoration m_cross;
    Assistant* m_assistant;
    PointT<int> m_last;
    bool m_pressed = false;
};

// The target of a drag over the master viewport: the image point (stepped to multiples of 10
// with Shift, free with Control, else snapped when snapping applies) and its viewport point.
void DragTarget(const AbstractTool* tool, ImageWindow* window, const PointT<int>& pos,
                Qt::KeyboardModifiers modifiers, PointT<double>& image, PointT<double>& view);

// Qt keeps sending mouse moves to the widget that took the press until the release, so a drag
// begun on this square continues to arrive here after the pointer has left it.
class CornerWidget : public QWidget {
    Q_OBJECT

public:
    CornerWidget(QWidget* parent, Assistant* assistant);
    ~CornerWidget() override;
    void SetWindow(ImageWindow* w) { m_window = w; }
    // The pointer leads to a member of this widget: callers must not delete it or keep it after
    // the widget is gone.
    SetOriginTool* OriginTool() { return &m_tool; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    Assistant* m_assistant;
    ImageWindow* m_window = nullptr;
    // Held by value, so it is built after m_assistant and m_window and destroyed before them.
    SetOriginTool m_tool;
};

}  // namespace Nemro::DataView
