// The interfaces through which the image window reaches the objects that react to pointer,
// tablet, wheel and key input and to view changes: the interactive tool and the view filter of
// a modal editor. Also the pen data handed to tools with mouse events.
#pragma once

#include <cstdint>
#include <vector>

#include <QFlags>
#include <Qt>

#include "datastorage/foundation/Geometry.h"

namespace Nemro {

// Pen data of the tablet event that belongs to a mouse event.
struct TabletInfo {
    int32_t z = 0;
    float pressure = 0;
    float tangentialPressure = 0;
    int32_t xTilt = 0;
    int32_t yTilt = 0;
    float rotation = 0;
    int32_t device = 0;
    int32_t pointerType = 0;
};

namespace GPU {
class FastViewport;
}

namespace DataView {

using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

class ImageWindow;
class Navigator;

// Argument of every cursor update: 0 refresh (only when the tool's cursor is shown), 1 show,
// 2 hide (the arrow instead of the tool's cursor).
enum eCursorUpdateMode : int { CursorRefresh = 0, CursorShow = 1, CursorHide = 2 };

// Snap targets (1..64) and tool options (128..512).
enum eSnapMode : int {
    SnapImage = 1,
    SnapGrid = 2,
    SnapSelection = 4,
    SnapGuides = 8,
    SnapReserved = 16,
    SnapLayers = 32,
    SnapPoints = 64,
    SnapCentres = 128,
    SnapNoX = 256,
    SnapNoY = 512,
};
Q_DECLARE_FLAGS(SnapModes, eSnapMode)

// Milliseconds from the system clock (seconds x 1000 + microseconds / 1000); 0 when the clock
// cannot be read.
unsigned long ToolClock();

class AbstractTool {
public:
    virtual ~AbstractTool();

    virtual void OnConnectImageWindow(ImageWindow* window);
    virtual void OnDisconnectImageWindow();
    virtual void OnConnectNavigator(Navigator* navigator) { m_navigator = navigator; }
    virtual void OnDisconnectNavigator() { m_navigator = nullptr; }
    // Bit i set: the tool works in the viewport of split index i.
    virtual int GetViewportMask() const { return 1; }
    virtual bool AllowsLocalToolWhilePressed() const { return false; }
    virtual void UpdateCursor(eCursorUpdateMode mode) = 0;
    virtual void ReservedHook() {}
    virtual void OnSplitTabChanged(int) {}
    virtual void OnDeferredUpdate() {}
    virtual void OnImageZoom(double) {}
    virtual void OnViewportMove(const PointT<double>&) {}
    virtual void OnViewportSize(const SizeT<int>&) {}
    virtual void OnNavigatorSize(const SizeT<int>&) {}
    virtual void OnEnterEvent(const PointT<int>&) { UpdateCursor(CursorRefresh); }
    virtual void OnLeaveEvent(const PointT<int>&) { UpdateCursor(CursorHide); }
    virtual void OnMousePress(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool&,
                              unsigned long, const TabletInfo*) {}
    virtual void OnMouseRelease(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool&,
                                unsigned long, const TabletInfo*) {}
    virtual void OnMouseDblClick(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool&,
                                 unsigned long, const TabletInfo*) {}
    virtual void OnMouseMove(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, bool&, unsigned long,
                             const TabletInfo*) {}
    virtual void OnMouseWheel(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, int, Qt::Orientation, bool&,
                              unsigned long) {}
    virtual void OnKeyPress(unsigned, Qt::KeyboardModifiers, bool, bool&, unsigned long) {}
    virtual void OnKeyRelease(unsigned, Qt::KeyboardModifiers, bool, bool&, unsigned long) {}
    virtual bool CanSnap() const;
    virtual SnapModes GetSnapMode() const { return SnapModes(15); }

    GPU::FastViewport* ImageWindowMasterViewport() const;
    GPU::FastViewport* ImageWindowActiveViewport() const;
    bool IsToolCursorVisible() const;
    ImageWindow* Window() const { return m_window; }
    Navigator* NavigatorLink() const { return m_navigator; }

    // Snapping helpers (reach the window's assistant; do nothing without a window).
    void SetSnapPoints(const std::vector<PointT<double>>& points);
    void BeginSnapping();
    void ResetSnapShift();
    void EndSnapping();
    void CreateSnapShift(int delta, bool preferX);
    PointT<double> SnapToGuides(const PointT<double>& p) const;
    PointT<double> SnapToGuides(const RectT<double>& r) const;
    PointT<double> SnapToGuides(const std::vector<PointT<double>>& points) const;
    PointT<double> WheelShift() const { return m_wheelShift; }
    PointT<int> SnappedAxes() const { return m_snapped; }

protected:
    Navigator* m_navigator = nullptr;
    ImageWindow* m_window = nullptr;
    mutable PointT<double> m_wheelShift;
    mutable PointT<int> m_snapped;
};

class AbstractFilter {
public:
    virtual ~AbstractFilter();

    virtual void OnConnectImageWindow(ImageWindow* window);
    virtual void OnDisconnectImageWindow();
    virtual void OnConnectNavigator(Navigator* navigator) { m_navigator = navigator; }
    virtual void OnDisconnectNavigator() { m_navigator = nullptr; }
    virtual int GetViewportMask() const = 0;
    virtual void UpdateCursor(eCursorUpdateMode mode) = 0;
    virtual void ReservedHook() = 0;
    virtual void OnSplitTabChanged(int index) = 0;
    virtual void OnDeferredUpdate() = 0;
    virtual void OnImageZoom(double zoom) = 0;
    virtual void OnViewportMove(const PointT<double>& pivot) = 0;
    virtual void OnViewportSize(const SizeT<int>& size) = 0;
    virtual void OnNavigatorSize(const SizeT<int>& size) = 0;
    virtual void OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                            unsigned long time) = 0;
    virtual void OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                              unsigned long time) = 0;

    GPU::FastViewport* ImageWindowViewport() const;
    ImageWindow* Window() const { return m_window; }
    Navigator* NavigatorLink() const { return m_navigator; }

protected:
    Navigator* m_navigator = nullptr;
    ImageWindow* m_window = nullptr;
};

}  // namespace DataView
}  // namespace Nemro

Q_DECLARE_OPERATORS_FOR_FLAGS(Nemro::DataView::SnapModes)
