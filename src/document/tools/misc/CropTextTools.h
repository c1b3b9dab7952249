// The crop and text tools: each chooses a rectangle (or a point, or an existing text layer) on
// the canvas and hands it to the main window through createEditor, from a zero-delay timer so
// that the main window opens its editor after the mouse event has been handled.
#pragma once

#include <QCursor>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "document/layers/LayerGroup.h"
#include "document/workspace/WorkSpaceTool.h"
#include "gpu/Decoration.h"

namespace Nemro::Document {
// A declaration is enough here because the header only passes and stores pointers to TextLayer; a
// source file that calls its members needs the full definition.
class TextLayer;
}

namespace Nemro::Document::Tool {

using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

// The drag rectangle shared by both tools, in viewport pixels of the master view.
class RectDragTool : public WorkSpaceTool {
    Q_OBJECT
public:
    RectDragTool();
    ~RectDragTool() override;

    int GetViewportMask() const override { return 1; }
    QWidget* MakeShortPropertyUI() const override;
    // A double click is marked handled and has no other effect in this class.
    void OnMouseDblClick(const DataView::PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton,
                         bool& handled, unsigned long, const TabletInfo*) override
    {
        handled = true;
    }
    void OnMouseWheel(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      int delta, Qt::Orientation orientation, bool& handled, unsigned long time) override;
    void OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long time) override;
    // Does nothing and leaves `handled` untouched, unlike the double click above, so a key release
    // is not claimed by the tool.
    void OnKeyRelease(unsigned, Qt::KeyboardModifiers, bool, bool&, unsigned long) override {}

    bool Pressed() const { return m_pressed; }
    const GPU::Decoration& Frame() const { return m_frame; }

protected:
    bool masterReady() const;
    PointT<double> snapped(const PointT<double>& p) const;
    // Follows a drag; `limit` keeps the frame within the image's size on screen.
    void dragTo(const PointT<int>& pos, bool limit);
    // The frame's bounds in whole image pixels, rounded outward; empty without a shown frame.
    RectT<int> takeFrame();
    void connectFrame();
    void disconnectFrame();

    // Mutable because the const MakeShortPropertyUI has to be able to fill it. The QPointer turns
    // null by itself when the widget is deleted elsewhere.
    mutable QPointer<QWidget> m_shortUI;
    bool m_pressed = false;
    PointT<double> m_rectStart;
    GPU::Decoration m_frame;
    RectT<double> m_frameRect;
};

// The Q_CLASSINFO pairs are stored in the meta-object and looked up by their text at run time, so
// the compiler does not notice a misspelt or renamed key.
class CropTool : public RectDragTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/crop")
    Q_CLASSINFO("ToolName", "Crop Tool")
    Q_CLASSINFO("ToolDescription", "HINT_CropTool")
public:
    CropTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    void OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseMove(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                     bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseRelease(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;

    // Set by the main window: a dragged frame is never larger on screen than the image.
    bool limitToImage = false;
    // Returns a reference to the member, so the caller sees later changes; copy it if the value
    // must outlast the next drag or the tool itself.
    const RectT<int>& CropRect() const { return m_cropRect; }

Q_SIGNALS:
    // QRect's right() and bottom() name the last pixel inside, while RectT's right and bottom lie
    // one past it. Convert by position, width and height rather than by copying the edges.
    void createEditor(QRect cropBounds);

public Q_SLOTS:
    void ExecFilter();

private:
    QCursor m_cropCursor;
    RectT<int> m_cropRect;
};

class FnIsTouchTextLayer : public LayerVisitor {
public:
    // Keeps the skip pointer without owning it, so that layer must outlive the visitor; the point
    // is copied.
    FnIsTouchTextLayer(const TextLayer* skip, const PointT<int>& point) : m_skip(skip), m_point(point) {}
    void VisitTextLayer(const TextLayer* layer) override;
    // Static, so one layer can be tested without building a visitor. The point is in image pixels,
    // whereas CheckCursorPos takes viewport pixels; convert before calling.
    static bool IsTouch(const TextLayer* layer, const PointT<int>& imagePoint);
    // Starts null, so a traversal that sets nothing reads as "no layer found".
    const TextLayer* result = nullptr;

private:
    const TextLayer* m_skip;
    PointT<int> m_point;
};

class TextTool : public RectDragTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/text")
    Q_CLASSINFO("ToolName", "Text Tool")
    Q_CLASSINFO("ToolDescription", "HINT_TextTool")
public:
    TextTool();
    ~TextTool() override;
    SmartPtr<WorkSpaceTool> Clone() const override;
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    // Zooming, panning or resizing can bring another layer under a pointer that has not moved, and
    // no mouse move event reports that. Hence this tool overrides these three handlers as well as
    // the mouse ones.
    void OnImageZoom(double) override;
    void OnViewportMove(const DataView::PointT<double>&) override;
    void OnViewportSize(const DataView::SizeT<int>&) override;
    void OnEnterEvent(const DataView::PointT<int>& pos) override;
    void OnLeaveEvent(const DataView::PointT<int>& pos) override;
    void OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseMove(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                     bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseRelease(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;

    bool CheckCursorPos(const PointT<int>& viewPos);
    bool CheckCursorPos();
    const TextLayer* HoverLayer() const;
    const RectT<int>& TextRect() const { return m_textRect; }

Q_SIGNALS:
    // The layer travels as a number and not as a pointer, so the signal itself carries nothing
    // that dangles if the layer is deleted before a receiver acts.
    void createEditor(QRect fixedBounds, uint editLayerId);

public Q_SLOTS:
    void ExecFilter();

private:
    void checkAndUpdate(const PointT<int>& pos);

    QCursor m_createCursor;
    QCursor m_editCursor;
    RectT<int> m_textRect;
    // This pointer and m_hoverRaw describe the hovered layer together. The QPointer becomes null
    // when the object is destroyed, but the raw pointer keeps its old address, so test this one
    // before dereferencing the other.
    QPointer<QObject> m_hoverLayer;
    const TextLayer* m_hoverRaw = nullptr;
};

}  // namespace Nemro::Document::Tool
