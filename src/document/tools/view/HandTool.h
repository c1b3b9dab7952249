// The hand tool: a left-button drag pans the view; while Control or Alt is held a click zooms one
// step in or out around the released point. It never changes the document.
#pragma once

#include <QPointer>
#include <QWidget>

#include "document/tools/view/ViewCursors.h"
#include "document/workspace/WorkSpaceTool.h"

namespace Nemro::Document::Tool {

class HandTool : public WorkSpaceTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/hand")
    Q_CLASSINFO("ToolName", "Hand Tool")
    Q_CLASSINFO("ToolDescription", "HINT_HandTool")
public:
    HandTool();
    ~HandTool() override;

    SmartPtr<WorkSpaceTool> Clone() const override;
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    int GetViewportMask() const override { return 3; }
    QWidget* MakeShortPropertyUI() const override;
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    void OnImageZoom(double zoom) override;
    void OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseRelease(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseDblClick(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                         Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseMove(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                     bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseWheel(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      int delta, Qt::Orientation orientation, bool& handled, unsigned long time) override;
    void OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long time) override;
    void OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                      unsigned long time) override;
    void OnEnterEvent(const DataView::PointT<int>& pos) override;

    void DoZoomIn(const DataView::PointT<int>& at, bool slow);
    void DoZoomOut(const DataView::PointT<int>& at, bool slow);

    // State seen by tests and the window: 0 pan, 1 zoom in, -1 zoom out.
    int ZoomMode() const { return zoomMode; }
    bool Pressed() const { return pressed; }
    // The cursor last set: 0 open hand, 1 closed hand, 2 zoom limit, 3 zoom in, 4 zoom out,
    // 5 arrow, -1 none.
    int CursorKind() const { return cursors.last(); }

private:
    // Outside a press, the temporary modes follow the keys the system reports as held (their
    // presses or releases may have gone to another window).
    void takeKeys(Qt::KeyboardModifiers held);
    void doZoom(const DataView::PointT<int>& at, bool slow, bool in);
    void panTo(const DataView::PointT<int>& pos);
    void setCursor(int kind);

    mutable QPointer<QWidget> shortUI;
    int zoomMode = 0;
    bool pressed = false;
    DataView::PointT<int> lastPos;
    DataView::RectT<int> pressViewRect;
    ViewDetail::ViewCursors cursors;
};

}  // namespace Nemro::Document::Tool
