// Creates a guideline by dragging it out of a ruler: a line follows the mouse over the master
// viewport (stepping, free or snapping) and the guideline is added on release inside the view.
#pragma once

#include "dataview/Assistant.h"
#include "dataview/ViewTool.h"
#include "gpu/Decoration.h"

namespace Nemro::DataView {

class GuideTool : public AbstractTool {
public:
    GuideTool();
    ~GuideTool() override;

    void OnConnectImageWindow(ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    int GetViewportMask() const override { return 3; }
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
    SnapModes GetSnapMode() const override;

    // Stores a new guideline; the document's tool records it as an undoable change.
    virtual void SaveGuideline(const Guideline& g);
    virtual void BeginTransaction() {}
    virtual void Commit() {}
    virtual void Rollback() {}

    void UnsetTool();
    bool Pressed() const { return m_pressed; }
    const GPU::Decoration& Line() const { return m_line; }

private:
    void collapse();
    void finish();

    GPU::Decoration m_line;
    PointT<int> m_last;
    bool m_pressed = false;
};

}  // namespace Nemro::DataView
