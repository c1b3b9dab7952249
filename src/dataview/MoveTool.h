// The image window's own hand and zoom tool: pans by dragging with the left button and, while
// Control or Alt is held, zooms one step in or out at the clicked point.
#pragma once

#include <QCursor>

#include "dataview/ViewTool.h"

namespace Nemro::DataView {

class MoveTool : public AbstractTool {
public:
    MoveTool();
    ~MoveTool() override;

    void OnConnectImageWindow(ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    int GetViewportMask() const override { return 3; }
    void UpdateCursor(eCursorUpdateMode mode) override;
    void OnImageZoom(double zoom) override;
    void OnMousePress(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseRelease(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseDblClick(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                         Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseMove(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool& handled,
                     unsigned long time, const TabletInfo* tablet) override;
    void OnMouseWheel(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta,
                      Qt::Orientation orientation, bool& handled, unsigned long time) override;
    void OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long time) override;
    void OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                      unsigned long time) override;

    void DoZoomIn(const PointT<int>& at, bool slow);
    void DoZoomOut(const PointT<int>& at, bool slow);

    int ZoomMode() const { return m_zoomMode; }
    bool Grabbing() const { return m_grabbing; }
    // Which cursor the tool shows: 0 open hand, 1 closed hand, 2 zoom limit, 3 zoom in, 4 zoom out.
    int CursorKind() const;

private:
    void doZoom(const PointT<int>& at, bool slow, bool in);

    int m_zoomMode = 0;
    bool m_grabbing = false;
    PointT<int> m_last, m_press;
    PointT<double> m_startPivot;
    RectT<int> m_startRect;
    QCursor m_cursors[5];
    bool m_cursorsLoaded = false;
};

}  // namespace Nemro::DataView
