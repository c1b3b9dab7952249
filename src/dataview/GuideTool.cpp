#include "dataview/GuideTool.h"

#include "dataview/ImageWindow.h"
#include "dataview/Rulers.h"

namespace Nemro::DataView {

using GPU::FastViewport;

GuideTool::GuideTool()
{
    m_line.BeginConstruct(2, 1.0f, true, 4);
    m_line.DrawLine(0, 0, 0, 0, true, 1);
    m_line.EndConstruct();
}

GuideTool::~GuideTool()
{
    if (FastViewport* m = ImageWindowMasterViewport())
        if (m->IsConnected(&m_line)) m->Disconnect(&m_line);
}

void GuideTool::OnConnectImageWindow(ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    if (FastViewport* m = ImageWindowMasterViewport()) m->Connect(&m_line, GPU::InsertAbove, nullptr);
    if (m_window && m_window->GetAssistant()) {
        GuidelinesScheme s;
        m_window->GetAssistant()->GetSchemeGuidelines(s);
        m_line.BeginUpdate();
        m_line.UpdateLineColor(1, s.color);
        m_line.UpdateLineStyle(1, s.style);
        m_line.EndUpdate();
    }
}

void GuideTool::OnDisconnectImageWindow()
{
    if (FastViewport* m = ImageWindowMasterViewport())
        if (m->IsConnected(&m_line)) m->Disconnect(&m_line);
    AbstractTool::OnDisconnectImageWindow();
}

SnapModes GuideTool::GetSnapMode() const
{
    SnapModes m(199);
    if (m_window && m_window->GetAssistant()) {
        const int o = m_window->GetAssistant()->GetGuideOrient();
        if (o == Qt::Horizontal) m |= SnapNoX;
        else if (o == Qt::Vertical) m |= SnapNoY;
    }
    return m;
}

void GuideTool::collapse() { m_line.UpdateLine(1, 0, 0, 0, 0); }

void GuideTool::UnsetTool()
{
    if (!m_window) return;
    collapse();
    m_window->SetGuideTool(nullptr);
}

void GuideTool::SaveGuideline(const Guideline& g)
{
    if (!m_window || !m_window->GetAssistantRW()) return;
    std::vector<Guideline> list = m_window->GetAssistant()->GetGuidelines();
    list.push_back(g);
    m_window->GetAssistantRW()->SetGuidelines(list);
}

void GuideTool::OnMousePress(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
                             bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton) return;
    m_pressed = true;
    handled = true;
    collapse();
    BeginTransaction();
    BeginSnapping();
}

void GuideTool::OnMouseMove(const PointT<int>& P, Qt::MouseButtons, Qt::KeyboardModifiers modifiers, bool& handled,
                            unsigned long, const TabletInfo*)
{
    if (!m_window || !m_pressed) return;
    handled = true;
    m_last = P;
    PointT<double> I, T;
    DragTarget(this, m_window, P, modifiers, I, T);
    FastViewport* m = ImageWindowMasterViewport();
    const double W = m ? m->width() : 0, H = m ? m->height() : 0;
    const int o = m_window->GetAssistant() ? m_window->GetAssistant()->GetGuideOrient() : 0;
    if (o == Qt::Horizontal) m_line.UpdateLine(1, 0, T.y - 1, W, T.y - 1);
    else if (o == Qt::Vertical) m_line.UpdateLine(1, T.x - 1, 0, T.x - 1, H);
}

void GuideTool::finish()
{
    EndSnapping();
    if (m_window) {
        collapse();
        m_window->SetGuideTool(nullptr);
    }
}

void GuideTool::OnMouseRelease(const PointT<int>& P, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                               Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton || !m_window || !m_pressed) return;
    m_pressed = false;
    handled = true;
    PointT<double> I, T;
    DragTarget(this, m_window, P, modifiers, I, T);
    FastViewport* m = ImageWindowMasterViewport();
    const double W = m ? m->width() : 0, H = m ? m->height() : 0;
    Assistant* a = m_window->GetAssistantRW();
    const int o = a ? a->GetGuideOrient() : Qt::Horizontal;
    Guideline g;
    bool accepted;
    if (o == Qt::Vertical) {
        g.position = I.x, g.orientation = Qt::Vertical;
        accepted = T.x >= 0 && T.x < W;
    } else {
        g.position = I.y, g.orientation = o;
        accepted = T.y >= 0 && T.y < H;
    }
    if (accepted && a) {
        for (const Guideline& e : a->GetGuidelines())
            if (e == g) accepted = false;
    }
    if (accepted && a) {
        SaveGuideline(g);
        a->SetGuidelinesEnabled(true);
        m_window->EmitInternalAssistantChanged();
        Commit();
    } else {
        Rollback();
    }
    finish();
}

void GuideTool::OnMouseWheel(const PointT<int>& P, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                             int delta, Qt::Orientation, bool& handled, unsigned long time)
{
    if (!m_pressed || !CanSnap()) return;
    CreateSnapShift(delta, modifiers & Qt::ShiftModifier);
    bool h = false;
    OnMouseMove(P, buttons, modifiers, h, time, nullptr);
    handled = true;
}

void GuideTool::OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool, bool& handled, unsigned long time)
{
    handled = true;
    if (key == Qt::Key_Escape && m_pressed) {
        m_pressed = false;
        EndSnapping();  // the snapped edge's highlight goes with the line
        Rollback();
        if (m_window) {
            collapse();
            m_window->SetGuideTool(nullptr);
        }
    } else if (key == Qt::Key_Shift || key == Qt::Key_Control) {
        EndSnapping();
        bool h = false;
        OnMouseMove(m_last, Qt::LeftButton, modifiers, h, time, nullptr);
    }
}

void GuideTool::OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool, bool& handled, unsigned long time)
{
    handled = true;
    if (key == Qt::Key_Shift || key == Qt::Key_Control) {
        BeginSnapping();
        bool h = false;
        OnMouseMove(m_last, Qt::LeftButton, modifiers, h, time, nullptr);
    }
}

}  // namespace Nemro::DataView
