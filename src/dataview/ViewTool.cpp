/*
 * Connects tools and filters to an image window and gives tools their snapping. Connecting stores
 * the window and has its master viewport remember the cursor, and disconnecting restores the
 * cursor and drops the window. During snapping, SnapToGuides records which axes snapped,
 * CreateSnapShift uses that record to turn wheel movement into a small offset, and the next
 * SnapToGuides subtracts the offset from its result.
 */
#include "dataview/ViewTool.h"

#include <algorithm>

#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"

namespace Nemro::DataView {

AbstractTool::~AbstractTool() = default;

void AbstractTool::OnConnectImageWindow(ImageWindow* window)
{
    // Must come first, since the viewport lookup below goes through m_window.
    m_window = window;
    if (GPU::FastViewport* m = ImageWindowMasterViewport()) m->RememberCursor();
}

void AbstractTool::OnDisconnectImageWindow()
{
    // The viewport is reached through m_window, so the cursor has to be restored before the
    // pointer is cleared.
    if (GPU::FastViewport* m = ImageWindowMasterViewport()) m->RestoreCursor();
    m_window = nullptr;
}

GPU::FastViewport* AbstractTool::ImageWindowMasterViewport() const
{
    return m_window ? m_window->MasterViewport() : nullptr;
}

GPU::FastViewport* AbstractTool::ImageWindowActiveViewport() const
{
    return m_window ? m_window->ActiveViewport() : nullptr;
}

bool AbstractTool::IsToolCursorVisible() const
{
    if (!m_window) return false;
    // The window's main tool needs both counters above zero. A local tool depends on being active
    // and on the general counter instead.
    if (m_window->Tool() == this) return m_window->CursorCounter() > 0 && m_window->ToolCursorCounter() > 0;
    if (m_window->LocalTool() == this) return m_window->LocalToolActive() && m_window->CursorCounter() > 0;
    return false;
}

bool AbstractTool::CanSnap() const
{
    if (!m_window || !m_window->GetAssistant()) return false;
    return m_window->GetAssistant()->CanSnap(GetSnapMode(), m_window->MasterViewport());
}

void AbstractTool::SetSnapPoints(const std::vector<PointT<double>>& points)
{
    if (m_window && m_window->GetAssistantRW()) m_window->GetAssistantRW()->SetSnapPoints(points);
}

void AbstractTool::BeginSnapping() { ResetSnapShift(); }

void AbstractTool::ResetSnapShift()
{
    m_wheelShift = PointT<double>(0, 0);
    m_snapped = PointT<int>(0, 0);
}

void AbstractTool::EndSnapping()
{
    if (m_window && m_window->GetAssistant()) m_window->GetAssistant()->HideSnapHighlight();
}

void AbstractTool::CreateSnapShift(int delta, bool preferX)
{
    // A delta of 120 is one usual wheel notch and moves the shift by 1; 60 moves it by 0.5. The
    // total stays within -5 to 5, so 4.5 plus one notch gives 5.
    const double n = delta / 120.0;
    auto clamp5 = [](double v) { return std::clamp(v, -5.0, 5.0); };
    // One axis moves per call. With both axes snapped, y moves unless preferX is set; with one
    // snapped, that one moves; with none, nothing changes.
    if (m_snapped.y == 1 && !(preferX && m_snapped.x == 1)) m_wheelShift.y = clamp5(m_wheelShift.y + n);
    if (m_snapped.x == 1 && (m_snapped.y == 0 || preferX)) m_wheelShift.x = clamp5(m_wheelShift.x + n);
}

namespace {
template <typename T>
PointT<double> snapWith(const AbstractTool* tool, ImageWindow* w, const T& x, PointT<double>& wheel,
                        PointT<int>& snapped)
{
    if (!w || !w->GetAssistant()) return PointT<double>(0, 0);
    const Assistant* a = w->GetAssistant();
    // The three options are switched on before masking, so the tool alone decides them, while a
    // snap target needs both sides. Assistant modes 8 + 32 with tool mask 143 give 8 + 128.
    const SnapModes mode = (a->GetSnapMode() | SnapCentres | SnapNoX | SnapNoY) & tool->GetSnapMode();
    const PointT<double> s = a->SnapToGuides(x, snapped, mode);
    // An axis that did not snap has factor 0 and loses its shift. With s (7, 3), snapped (1, 0)
    // and wheel (2, 4), the wheel becomes (2, 0) and the result is (5, 3).
    wheel.x = snapped.x * wheel.x;
    wheel.y = snapped.y * wheel.y;
    return PointT<double>(s.x - wheel.x, s.y - wheel.y);
}
}  // namespace

// Although const, this updates the mutable shift and snapped axes that CreateSnapShift reads
// later. Without a window or assistant it returns (0, 0) and leaves both as they were.
PointT<double> AbstractTool::SnapToGuides(const PointT<double>& p) const
{
    return snapWith(this, m_window, p, m_wheelShift, m_snapped);
}

PointT<double> AbstractTool::SnapToGuides(const RectT<double>& r) const
{
    return snapWith(this, m_window, r, m_wheelShift, m_snapped);
}

PointT<double> AbstractTool::SnapToGuides(const std::vector<PointT<double>>& points) const
{
    return snapWith(this, m_window, points, m_wheelShift, m_snapped);
}

AbstractFilter::~AbstractFilter() = default;

void AbstractFilter::OnConnectImageWindow(ImageWindow* window)
{
    m_window = window;
    if (GPU::FastViewport* m = ImageWindowViewport()) m->RememberCursor();
}

void AbstractFilter::OnDisconnectImageWindow()
{
    // Same order as for tools: restore the cursor while the window can still be reached.
    if (GPU::FastViewport* m = ImageWindowViewport()) m->RestoreCursor();
    m_window = nullptr;
}

GPU::FastViewport* AbstractFilter::ImageWindowViewport() const
{
    return m_window ? m_window->MasterViewport() : nullptr;
}

}  // namespace Nemro::DataView
