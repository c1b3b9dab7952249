// The zoom tool: a click zooms one step in (Alt: out) about the clicked point, a dragged
// rectangle fits that part of the image into the view, and Control held turns it into the hand
// for a pan. It never changes the document.
#pragma once

#include <QButtonGroup>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include "document/tools/view/ViewCursors.h"
#include "document/workspace/WorkSpaceTool.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"

namespace Nemro::Document::Tool {

class ZoomTool : public WorkSpaceTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/zoom")
    Q_CLASSINFO("ToolName", "Zoom Tool")
    Q_CLASSINFO("ToolDescription", "HINT_ZoomTool")
public:
    ZoomTool();
    ~ZoomTool() override;

    SmartPtr<WorkSpaceTool> Clone() const override;
    void SaveParameters(ISettings& settings) const override;
    void RestoreParameters(ISettings& settings) override;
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

    void DoZoomIn(const DataView::PointT<double>& at, bool slow);
    void DoZoomOut(const DataView::PointT<double>& at, bool slow);

    bool ZoomInverse() const { return zoomInverse; }
    bool RectShown() const { return zoomRect.IsVisibleFlag(); }
    const GPU::Decoration& ZoomRect() const { return zoomRect; }
    // The cursor last set: 0 open hand, 1 closed hand, 2 zoom limit, 3 zoom in, 4 zoom out,
    // 5 arrow, -1 none.
    int CursorKind() const { return cursors.last(); }

public Q_SLOTS:
    virtual void Retranslate();
    void OnZoomClicked(int id);
    void OnFitToView();
    void OnActualSize();

private:
    // Outside a press, the temporary modes follow the keys the system reports as held (their
    // presses or releases may have gone to another window).
    void takeKeys(Qt::KeyboardModifiers held);
    void startPan(const DataView::PointT<int>& pos);
    void panTo(const DataView::PointT<int>& pos);
    void endPan();
    DataView::PointT<double> snapped(const DataView::PointT<double>& p) const;
    void setCursor(int kind);

    mutable QPointer<QWidget> shortUI;
    mutable QPointer<QWidget> panel;
    mutable QToolButton* btnZoomIn = nullptr;
    mutable QToolButton* btnZoomOut = nullptr;
    mutable QButtonGroup* zoomGroup = nullptr;
    mutable QPushButton* btnFitToView = nullptr;
    mutable QPushButton* btnActualSize = nullptr;
    bool pressed = false;
    bool altHeld = false;
    bool zoomInverse = false;
    bool handKeyHeld = false;
    bool handDrag = false;
    DataView::PointT<int> lastPos;
    DataView::RectT<int> pressViewRect;
    DataView::PointT<double> rectStart;
    GPU::Decoration zoomRect;
    QPointer<GPU::FastViewport> rectViewport;
    ViewDetail::ViewCursors cursors;
};

}  // namespace Nemro::Document::Tool
