/*
 * Draws the rulers along the image and turns drags that start on a ruler or in the corner into
 * guide and origin changes. A ruler keeps its scale in a pixmap and redraws it when it is marked
 * dirty or resized; the mouse marker is painted on top each time. A press selects a tool in the
 * window, after which mouse events are posted on to the master viewport, so the tool receives the
 * whole drag there. DragTarget turns the pointer into an image position for the origin tool, which
 * sets the origin in the Assistant on release. Units, colours and origin are read from the
 * Assistant.
 */
#include "dataview/Rulers.h"

#include <cmath>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"

namespace Nemro::DataView {

using GPU::FastViewport;

// ---------------------------------------------------------------------------------------------
// Painting

namespace {

// A ruler label: the distance from the origin, so the marks left of or above it read without a
// sign (..., 100, 50, 0, 50, 100, ...).
QString rulerLabel(double v)
{
    // The fraction is cut off, so -49.7 reads 49. Larger values are capped first, because
    // converting a double that does not fit into long long is undefined.
    const double a = std::fabs(v);
    return QString::number(a < 9.0e18 ? (long long)a : (long long)9.0e18);
}

}  // namespace

// Draws the scale of one viewport into the part of the pixmap that starts at pixel o along the
// ruler. A split view calls it twice on the same pixmap, with o = 0 first, because that call also
// draws the border lines for the full length. Without a viewport or an assistant the pixmap is
// left untouched.
void PaintRulerSection(QPixmap& pixmap, Qt::Orientation orientation, FastViewport* V, int o, Assistant* assistant,
                       const RulersScheme& scheme, double dpiX, double dpiY)
{
    if (!V || !assistant) return;
    const double s = StyleScale();
    const bool top = orientation == Qt::Horizontal;
    const SizeT<int> base = V->BaseImageSize();
    // With no image the ruler still shows a scale, at zoom 1 and measured from the viewport's own
    // edge.
    double z = 1;
    RectT<int> R(0, 0, V->width(), V->height());
    if (base.width > 0 && base.height > 0) {
        z = V->ImageZoom();
        R = V->Image2Viewport(RectT<int>(0, 0, base.width, base.height));
    }
    const double dpi = top ? dpiX : dpiY;
    const double O = top ? assistant->Origin().x : assistant->Origin().y;
    const double S = top ? R.left : R.top;
    const double extent = top ? R.right - R.left : R.bottom - R.top;
    const double u = ScreenUnitLength(scheme.units, dpi, z, extent);
    int step = 1, sub1 = 1, sub2 = 1;
    // The unit length is divided by the style scale, so an enlarged interface gets the same
    // density of marks relative to its larger text.
    GetSteps(scheme.units, u / s, step, sub1, sub2);
    const double M = u * step;
    // Written as a negation so that NaN is refused too. A step of zero would never move the loops
    // below forward.
    if (!(M > 0) || !std::isfinite(M)) return;
    // Pixel distances of the main, middle and small marks. With 0.5 pixels per unit, a step of
    // 100, and 5 and 2 subdivisions, they are 50, 10 and 5 pixels.
    const double M1 = M / sub1, M2 = M1 / sub2;
    QPainter p(&pixmap);
    QFont font = p.font();
    const int px = std::max(1, int(10 * s));
    font.setPixelSize(px);
    p.setFont(font);
    const int len1 = int(4 * s), len2 = int(3 * s);
    // Z is where the origin lies in view pixels, and the first mark is chosen one step early, so
    // that the small marks and label reaching in from outside are drawn. With Z = -230, one pixel
    // per unit and a step of 100, v starts at 100 and pos at -129; the next marks are 200 at -29
    // and 300 at 71.
    const double Z = S + O * z;
    double v = (-std::trunc(Z / u / step) - 1) * step;
    double pos = v * u + Z + 1.0;
    const int W = pixmap.width(), H = pixmap.height();
    const QBrush bg(scheme.bg_color);
    const int extentV = top ? V->width() : V->height();
    // A view is a few thousand pixels long; the guard stops a degenerate step from looping.
    int guard = 0;
    if (top) {
        // The clip keeps the early first mark of a second section out of the section before it.
        p.setClipRect(QRect(o, 0, extentV + 1, H));
        // The fill ends one row before the edge, which leaves the border line there intact when
        // the second section is painted.
        p.fillRect(QRect(QPoint(o, 0), QPoint(o + extentV, H - 2)), bg);
        while (pos < extentV + 1 && guard++ < 100000) {
            const int x = int(std::trunc(o + pos));
            p.drawLine(x, 0, x, H - 1);
            p.drawText(int(std::trunc(x + 2.5)), int(std::trunc(px - 2 * s)), rulerLabel(v));
            for (int i = 0; i < sub1; ++i) {
                const double c = x + i * M1;
                if (i > 0) p.drawLine(int(std::trunc(c + 0.5)), H - len1, int(std::trunc(c + 0.5)), H - 1);
                // Small marks closer than 3.5 pixels would run together, so they are left out.
                if (M2 > 3.5 && sub2 >= 2)
                    for (int j = 1; j < sub2; ++j) {
                        const int cx = int(std::trunc(c + j * M2 + 0.5));
                        p.drawLine(cx, H - len2, cx, H - 1);
                    }
            }
            pos += M, v += step;
        }
    } else {
        p.setClipRect(QRect(0, o, W, extentV + 1));
        p.fillRect(QRect(QPoint(0, o), QPoint(W - 2, o + extentV)), bg);
        const QFontMetrics fm(font);
        while (pos < extentV + 1 && guard++ < 100000) {
            const int y = int(std::trunc(o + pos));
            p.drawLine(0, y, W - 1, y);
            const QString label = rulerLabel(v);
            p.save();
            // The text is turned to read upwards, so its start is moved down by its own width. The
            // label then ends just below its mark.
            p.translate(px - 2 * s, y + fm.horizontalAdvance(label) + 2.5);
            p.rotate(270);
            p.drawText(0, 0, label);
            p.restore();
            for (int i = 0; i < sub1; ++i) {
                const double c = y + i * M1;
                if (i > 0) p.drawLine(W - len1, int(std::trunc(c + 0.5)), W - 1, int(std::trunc(c + 0.5)));
                if (M2 > 3.5 && sub2 >= 2)
                    for (int j = 1; j < sub2; ++j) {
                        const int cy = int(std::trunc(c + j * M2 + 0.5));
                        p.drawLine(W - len2, cy, W - 1, cy);
                    }
            }
            pos += M, v += step;
        }
    }
    // The first section draws the border over the whole pixmap. A later section paints background
    // over the gap before it instead: if the first view is 400 pixels long, o is 403 and pixels
    // 401 to 403 are filled.
    if (o == 0) {
        p.setClipping(false);
        QColor faint = scheme.mark_color;
        faint.setAlpha(85);
        if (top) {
            p.setPen(scheme.mark_color);
            p.drawLine(0, H - 1, W - 1, H - 1);
            p.setPen(faint);
            p.drawLine(0, 0, 0, H - 2);
        } else {
            p.setPen(scheme.mark_color);
            p.drawLine(W - 1, 0, W - 1, H - 1);
            p.setPen(faint);
            p.drawLine(0, 0, W - 2, 0);
        }
    } else {
        p.setClipping(false);
        if (top) p.fillRect(QRect(QPoint(o - 2, 0), QPoint(o, H - 2)), bg);
        else p.fillRect(QRect(QPoint(0, o - 2), QPoint(W - 2, o)), bg);
    }
}

// ---------------------------------------------------------------------------------------------
// Ruler

Ruler::Ruler(Qt::Orientation orientation, Assistant* assistant, QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_assistant(assistant)
{
    using Slot = void (Ruler::*)();
    // The position in this array is the unit code: index 0 is pixels and index 6 percent. The
    // texts in RetranslateActions and the numbers passed to setUnits follow the same order, so all
    // three have to change together.
    const Slot handlers[7] = {&Ruler::OnActionSetPixels_triggered,      &Ruler::OnActionSetInches_triggered,
                           &Ruler::OnActionSetCentimeters_triggered, &Ruler::OnActionSetMillimeters_triggered,
                           &Ruler::OnActionSetPoints_triggered,      &Ruler::OnActionSetPicas_triggered,
                           &Ruler::OnActionSetPercent_triggered};
    for (int i = 0; i < 7; ++i) {
        m_actions[i] = new QAction(this);
        connect(m_actions[i], &QAction::triggered, this, handlers[i]);
        m_actions[i]->setCheckable(true);
    }
    RetranslateActions();
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &Ruler::showContextMenu);
}

void Ruler::RetranslateActions()
{
    static const char* texts[7] = {"Pixels", "Inches", "Centimeters", "Millimeters", "Points", "Picas", "Percent"};
    for (int i = 0; i < 7; ++i) m_actions[i]->setText(QCoreApplication::translate("Rulers", texts[i]));
}

// The choice is stored in the Assistant and not in the ruler; the check marks are brought up to
// date when the menu is next opened.
void Ruler::setUnits(int u)
{
    if (m_assistant) m_assistant->SetRulerUnits(u);
}
void Ruler::OnActionSetPixels_triggered() { setUnits(0); }
void Ruler::OnActionSetInches_triggered() { setUnits(1); }
void Ruler::OnActionSetCentimeters_triggered() { setUnits(2); }
void Ruler::OnActionSetMillimeters_triggered() { setUnits(3); }
void Ruler::OnActionSetPoints_triggered() { setUnits(4); }
void Ruler::OnActionSetPicas_triggered() { setUnits(5); }
void Ruler::OnActionSetPercent_triggered() { setUnits(6); }

void Ruler::showContextMenu(const QPoint& pos)
{
    QMenu menu(this);
    const int units = m_assistant ? m_assistant->SchemeRulers().units : 0;
    for (int i = 0; i < 7; ++i) {
        // setChecked does not emit triggered, so marking the current unit does not set it again.
        m_actions[i]->setChecked(i == units);
        menu.addAction(m_actions[i]);
    }
    menu.exec(mapToGlobal(pos));
}

void Ruler::paintEvent(QPaintEvent*)
{
    if (!m_window || !m_assistant) return;
    // The scale is costly compared with the marker, so it is redrawn only after a change. Anything
    // that alters zoom, origin, units or split has to set m_dirty, since a change of size is the
    // sole one noticed here.
    if (m_dirty || m_cache.size() != size()) {
        m_cache = QPixmap(width(), height());
        m_cache.fill(m_assistant->SchemeRulers().bg_color);
        const int mode = m_window->SplitMode();
        const bool swapped = m_window->SplitSwapped();
        // Picks the viewport at the start of the ruler. In a divided view that is the slave, or
        // the master when the sides are swapped; the other one follows in the second section.
        FastViewport* first = mode == 0   ? m_window->MasterViewport()
                              : mode == 1 ? m_window->VisibleMasterViewport()
                              : swapped   ? m_window->MasterViewport()
                                          : m_window->SlaveViewport();
        const RulersScheme& sc = m_assistant->SchemeRulers();
        const PointT<double> dpi = m_assistant->GetRulersDPI();
        PaintRulerSection(m_cache, m_orientation, first, 0, m_assistant, sc, dpi.x, dpi.y);
        const int dir = m_window->SplitDirection();
        // A second section is needed only on the ruler that runs along the split: the horizontal
        // one for direction 0, the vertical one for direction 1. The other ruler has one scale for
        // both views.
        if (mode == 2 && first &&
            ((dir == 0 && m_orientation == Qt::Horizontal) || (dir == 1 && m_orientation == Qt::Vertical))) {
            FastViewport* other = swapped ? m_window->SlaveViewport() : m_window->MasterViewport();
            const int E = dir == 0 ? first->width() : first->height();
            // The extra 3 pixels leave room for the gap between the two viewports.
            PaintRulerSection(m_cache, m_orientation, other, E + 3, m_assistant, sc, dpi.x, dpi.y);
        }
        m_dirty = false;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_cache);
    p.setPen(QPen(m_assistant->SchemeRulers().mouse_color, 1));
    // m_mouse holds screen coordinates, and a coordinate of 0 means that no marker is drawn. The
    // line goes onto the widget and not into the cache, so moving the mouse does not redraw the
    // scale.
    const QPoint mp = mapFromGlobal(QPoint(m_mouse.x, m_mouse.y));
    if (m_orientation == Qt::Horizontal && m_mouse.x != 0) p.drawLine(mp.x(), 0, mp.x(), height() - 1);
    if (m_orientation == Qt::Vertical && m_mouse.y != 0) p.drawLine(0, mp.y(), width() - 1, mp.y());
}

namespace {
// Passes a mouse event on to the master viewport. The position goes through screen coordinates to
// become the viewport's own, and can be negative while the pointer is still over a ruler. Qt takes
// ownership of a posted event and delivers it later, which is why a new object is made and not
// deleted here.
void postMouseTo(ImageWindow* window, QMouseEvent* e, QEvent::Type type)
{
    FastViewport* m = window ? window->MasterViewport() : nullptr;
    if (!m) return;
    const QPoint local = m->mapFromGlobal(e->globalPos());
    QCoreApplication::postEvent(m, new QMouseEvent(type, QPointF(local), QPointF(e->globalPos()), e->button(),
                                                   e->buttons(), e->modifiers()));
}

void postKeyTo(ImageWindow* window, QKeyEvent* e)
{
    FastViewport* m = window ? window->MasterViewport() : nullptr;
    if (!m) return;
    // The copy carries no text and counts as a single press, even when the original was an
    // automatic repeat.
    QCoreApplication::postEvent(m, new QKeyEvent(e->type(), e->key(), e->modifiers(), QString(), false, 1));
}
}  // namespace

void Ruler::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_window || !m_assistant || !m_assistant->GuideTool()) return;
    // Orientation and tool are set at once, while the press is only queued, so the tool is in
    // place when the viewport receives it.
    m_assistant->SetGuideOrient(m_orientation);
    m_window->SetGuideTool(m_assistant->GuideTool());
    postMouseTo(m_window, e, QEvent::MouseButtonPress);
}

void Ruler::mouseMoveEvent(QMouseEvent* e)
{
    // During a move button() is empty, so the held button has to be read from buttons().
    if (!(e->buttons() & Qt::LeftButton) || !m_window || !m_assistant || !m_assistant->GuideTool()) return;
    postMouseTo(m_window, e, QEvent::MouseMove);
    if (!m_cursorChanged) {
        // A vertical ruler produces a guide that moves sideways, hence the horizontal split
        // cursor. The flag limits the change to once per drag and tells the release to undo it.
        setCursor(m_orientation == Qt::Vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
        m_cursorChanged = true;
    }
}

void Ruler::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_window) return;
    if (m_cursorChanged) {
        setCursor(Qt::ArrowCursor);
        m_cursorChanged = false;
    }
    postMouseTo(m_window, e, QEvent::MouseButtonRelease);
}

void Ruler::keyPressEvent(QKeyEvent* e) { postKeyTo(m_window, e); }
void Ruler::keyReleaseEvent(QKeyEvent* e) { postKeyTo(m_window, e); }

// ---------------------------------------------------------------------------------------------
// Drag target shared by the origin and guide tools

void DragTarget(const AbstractTool* tool, ImageWindow* window, const PointT<int>& P, Qt::KeyboardModifiers modifiers,
                PointT<double>& image, PointT<double>& view)
{
    // Gives the pointer position in image and in view coordinates, after adjustment. Shift rounds,
    // Control leaves the raw position, and otherwise the tool may snap to guides; Shift wins when
    // both keys are held. Without a viewport both results are the raw point.
    FastViewport* m = window ? window->MasterViewport() : nullptr;
    view = PointT<double>(P.x, P.y);
    if (!m) {
        image = view;
        return;
    }
    image = m->Viewport2Image(view);
    if (modifiers & Qt::ShiftModifier) {
        // Cuts towards zero to a multiple of 10, so 127.8 becomes 120. The view position is then
        // calculated back, so that what is drawn matches the value used.
        image = PointT<double>(std::trunc(image.x / 10) * 10, std::trunc(image.y / 10) * 10);
        view = m->Image2Viewport(image);
    } else if (modifiers & Qt::ControlModifier) {
    } else if (tool->CanSnap()) {
        // SnapToGuides returns a shift to be added, not a position.
        const PointT<double> s = tool->SnapToGuides(image);
        image = PointT<double>(image.x + s.x, image.y + s.y);
        view = m->Image2Viewport(image);
    }
}

// ---------------------------------------------------------------------------------------------
// Origin tool and corner

SetOriginTool::SetOriginTool(Assistant* assistant) : m_assistant(assistant)
{
    // Id 1 is the vertical line of the cross and id 2 the horizontal one; the updates below rely
    // on these numbers.
    m_cross.BeginConstruct(9, 1.0f, false, 4);
    m_cross.DrawLine(0, 0, 0, 0, true, 1);
    m_cross.DrawLine(0, 0, 0, 0, true, 2);
    m_cross.EndConstruct();
}

// m_cross is a member and dies with the tool, so the viewport must no longer refer to it. The test
// covers the usual case in which OnDisconnectImageWindow has already detached it.
SetOriginTool::~SetOriginTool()
{
    if (FastViewport* m = ImageWindowMasterViewport())
        if (m->IsConnected(&m_cross)) m->Disconnect(&m_cross);
}

void SetOriginTool::OnConnectImageWindow(ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    if (FastViewport* m = ImageWindowMasterViewport()) m->Connect(&m_cross, GPU::InsertAbove, nullptr);
    UpdateCursor(CursorRefresh);
}

void SetOriginTool::OnDisconnectImageWindow()
{
    if (FastViewport* m = ImageWindowMasterViewport())
        if (m->IsConnected(&m_cross)) m->Disconnect(&m_cross);
    AbstractTool::OnDisconnectImageWindow();
}

void SetOriginTool::OnMousePress(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton,
                                 bool& handled, unsigned long, const TabletInfo*)
{
    m_pressed = true;
    handled = true;
    // Both lines shrink to a point, so the cross of an earlier drag does not flash up; the first
    // move gives it its place. Snapping begun here is ended by the release.
    m_cross.BeginUpdate();
    m_cross.UpdateLine(1, 0, 0, 0, 0);
    m_cross.UpdateLine(2, 0, 0, 0, 0);
    m_cross.EndUpdate();
    m_cross.SetVisible(true);
    BeginSnapping();
}

void SetOriginTool::OnMouseMove(const PointT<int>& P, Qt::MouseButtons, Qt::KeyboardModifiers modifiers, bool& handled,
                                unsigned long, const TabletInfo*)
{
    if (!m_window) return;
    handled = true;
    // Kept so that the key handlers can repeat the move without a new mouse position.
    m_last = P;
    PointT<double> I, T;
    DragTarget(this, m_window, P, modifiers, I, T);
    FastViewport* m = ImageWindowMasterViewport();
    const double W = m ? m->width() : 0, H = m ? m->height() : 0;
    m_cross.BeginUpdate();
    m_cross.UpdateLine(1, T.x, 0, T.x, H);
    m_cross.UpdateLine(2, 0, T.y, W, T.y);
    m_cross.EndUpdate();
}

void SetOriginTool::OnMouseRelease(const PointT<int>& P, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                                   Qt::MouseButton, bool& handled, unsigned long, const TabletInfo*)
{
    if (!m_window) return;
    m_pressed = false;
    handled = true;
    PointT<double> I, T;
    DragTarget(this, m_window, P, modifiers, I, T);
    FastViewport* m = ImageWindowMasterViewport();
    // The adjusted point is tested, so a release outside the viewport leaves the origin unchanged;
    // that is how a drag is abandoned. Inside, the position is rounded to whole pixels: 12.5
    // becomes 13.
    if (m && T.x >= 0 && T.x < m->width() && T.y >= 0 && T.y < m->height() && m_assistant)
        m_assistant->SetOrigin(PointT<int>(int(std::trunc(I.x + 0.5)), int(std::trunc(I.y + 0.5))));
    m_cross.BeginUpdate();
    m_cross.UpdateLine(1, 0, 0, 0, 0);
    m_cross.UpdateLine(2, 0, 0, 0, 0);
    m_cross.EndUpdate();
    EndSnapping();
    // Comes last because it ends the tool: each press in the corner selects it for one drag only.
    if (m_window) m_window->SetGuideTool(nullptr);
}

void SetOriginTool::OnMouseWheel(const PointT<int>& P, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                 int delta, Qt::Orientation, bool& handled, unsigned long time)
{
    if (!m_pressed) return;
    // Turning the wheel during a drag changes the snap shift, and the repeated move shows the
    // effect at once. The flag of that inner call is dropped, as the wheel event counts as handled
    // in any case.
    CreateSnapShift(delta, modifiers & Qt::ShiftModifier);
    bool h = false;
    OnMouseMove(P, buttons, modifiers, h, time, nullptr);
    handled = true;
}

// Shift means rounding, so pressing it ends snapping and releasing it begins snapping again. Both
// handlers then repeat the last move with the new modifiers, so the cross jumps to its new place
// while the mouse stands still.
void SetOriginTool::OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool, bool&, unsigned long time)
{
    if (!m_pressed) return;
    if (key == Qt::Key_Shift) EndSnapping();
    bool h = false;
    OnMouseMove(m_last, Qt::LeftButton, modifiers, h, time, nullptr);
}

void SetOriginTool::OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool, bool&, unsigned long time)
{
    if (!m_pressed) return;
    if (key == Qt::Key_Shift) BeginSnapping();
    bool h = false;
    OnMouseMove(m_last, Qt::LeftButton, modifiers, h, time, nullptr);
}

// The tool is part of the widget, so the window is given a pointer into this object and has to let
// go of it before the widget is destroyed.
CornerWidget::CornerWidget(QWidget* parent, Assistant* assistant)
    : QWidget(parent), m_assistant(assistant), m_tool(assistant)
{
}

// The window ends any local tool (the origin tool included) before its children go.
CornerWidget::~CornerWidget() = default;

void CornerWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_assistant ? m_assistant->SchemeRulers().bg_color : QColor(Qt::white));
}

void CornerWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    // A double click puts the origin back to the top left corner of the image.
    if (m_assistant) m_assistant->SetOrigin(PointT<int>(0, 0));
}

void CornerWidget::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_window) return;
    // As on a ruler, the tool is selected before the press is posted, so the tool receives the
    // start of the drag.
    m_window->SetGuideTool(&m_tool);
    postMouseTo(m_window, e, QEvent::MouseButtonPress);
}

void CornerWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton)) return;
    setCursor(Qt::CrossCursor);
    // The window is not tested here because postMouseTo returns without posting when it is null.
    postMouseTo(m_window, e, QEvent::MouseMove);
}

void CornerWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_window) return;
    postMouseTo(m_window, e, QEvent::MouseButtonRelease);
    setCursor(Qt::ArrowCursor);
}

void CornerWidget::keyPressEvent(QKeyEvent* e)
{
    if (m_window) postKeyTo(m_window, e);
}
void CornerWidget::keyReleaseEvent(QKeyEvent* e)
{
    if (m_window) postKeyTo(m_window, e);
}

}  // namespace Nemro::DataView
