/*
 * Couples a split image view to its scroll bars and passes its input to the tool in charge. An
 * application-wide event filter catches Qt events, makes up for key and button releases that never
 * arrived, then calls the local tool while one is active and the connected tool otherwise; keys
 * the tool leaves unhandled go on to the filter. In the other direction, view signals refresh the
 * bars and notify the tools at once, while one timer gathers bursts of changes into a settled
 * update. The released and pressed masks keep the connected tool's button and modifier pairs
 * matched when a local tool comes and goes.
 */
#include "dataview/ImageWindow.h"

#include <sys/time.h>

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabletEvent>
#include <QTimer>
#include <QWheelEvent>

#include "dataview/Assistant.h"
#include "dataview/Navigator.h"
#include "gpu/ImageScale.h"
#include "platform/KeyState.h"

namespace Nemro::DataView {

using GPU::FastViewport;

namespace {
bool g_usingNemroStyle = true;
StyleScaleFn g_styleScale = nullptr;
// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3, where a plain floor(v + 0.5)
// would give -2. Mapped coordinates therefore round alike on both sides of the origin.
double windowRha(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }
}  // namespace

bool UsingNemroStyle() { return g_usingNemroStyle; }
void SetUsingNemroStyle(bool on) { g_usingNemroStyle = on; }
void SetStyleScaleProvider(StyleScaleFn fn) { g_styleScale = fn; }
// Falls back to 1.0 without a provider and for a result that is zero, negative or not a number, so
// a caller may divide by it.
double StyleScale()
{
    const double s = g_styleScale ? g_styleScale() : 1.0;
    return s > 0 ? s : 1.0;
}

// Wall-clock milliseconds, or 0 if the clock can't be read: 5 s and 250000 µs give 5250. Tablet
// samples and the mouse events compared with them in Find take their times from here, so the
// limits there are in milliseconds.
unsigned long ToolClock()
{
    timeval tv;
    if (gettimeofday(&tv, nullptr) != 0) return 0;
    return (unsigned long)(tv.tv_sec) * 1000ul + (unsigned long)(tv.tv_usec) / 1000ul;
}

// ---------------------------------------------------------------------------------------------
// Tablet cache

const TabletInfo* Tablet2MouseCache::Find(const QMouseEvent* event, unsigned long time)
{
    // Pairs a mouse event with the pen sample that routeViewportEvent stored for the same kind of
    // event: slot 0 for moves, 1 for presses, 2 for releases. Null means that no fitting sample
    // was found and the event counts as plain mouse input.
    const QEvent::Type t = event->type();
    const int index = t == QEvent::MouseButtonPress ? 1 : t == QEvent::MouseButtonRelease ? 2 : 0;
    // A double click reads the press slot and needs a sample that a press has already claimed
    // (state 2). With a sample stamped 1000 it succeeds at 1059 and fails at 1060.
    if (t == QEvent::MouseButtonDblClick) {
        Entry& e = entries[1];
        return e.state == 2 && time < e.time + 60 ? &e.info : nullptr;
    }
    Entry& e = entries[index];
    // State 1 is a sample not yet claimed. Moving it to 2 lets one mouse event use it once, so a
    // later real mouse event doesn't inherit old pressure or tilt.
    if (e.state == 1 && time < e.time + 150) {
        e.state = 2;
        if (index == 1) penButtons = event->buttons();
        else if (index == 2) penButtons &= ~Qt::MouseButtons(event->button());
        return &e.info;
    }
    // A release without a fresh sample of its own still belongs to the pen if the pen pressed that
    // button. It gets the newer of the last move and press samples, the move winning a tie.
    if (index == 2 && (penButtons & event->button())) {
        penButtons &= ~Qt::MouseButtons(event->button());
        return entries[0].time >= entries[1].time ? &entries[0].info : &entries[1].info;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Construction

ImageWindow::ImageWindow(QWidget* parent) : QFrame(parent)
{
    setObjectName("ImageWindow");
    m_tablet = new Tablet2MouseCache();
    m_multi = new MultiViewport(nullptr);
    m_multi->setObjectName("ImageWindowMuliViewport");
    // The master view has to exist before the layout and the focus proxy are set up, since both
    // build on it or on the MultiViewport that holds it.
    auto* master = new FastViewport(this);
    master->setObjectName("ImageWindowMasterViewport");
    master->setFocus(Qt::OtherFocusReason);
    master->setAttribute(Qt::WA_MouseTracking, hasMouseTracking());
    m_multi->SetViewport(SplitFirst, master);
    m_layout = new ImageWindowLayout(this, m_multi);
    m_assistant = new Assistant(this);
    m_layout->SetAssistant(m_assistant);
    if (UsingNemroStyle()) setAutoFillBackground(true);
    setMouseTracking(true);
    m_multi->setMouseTracking(true);
    setFocusPolicy(Qt::WheelFocus);
    setFocusProxy(master);
    m_tabGroup = new QButtonGroup(this);
    m_tabGroup->addButton(m_layout->TabButton(0), 0);
    m_tabGroup->addButton(m_layout->TabButton(1), 1);
    m_layout->RetranslateTabs();
    connect(m_tabGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            QOverload<int>::of(&ImageWindow::onTabClicked));
    UpdateScrolls();
    for (QScrollBar* b : {m_layout->HScroll(), m_layout->VScroll()}) {
        // Fires when a bar is moved by the user. UpdateScrolls blocks the bars' signals while it
        // writes to them, so the two slots don't call each other in a circle.
        connect(b, &QScrollBar::valueChanged, this, &ImageWindow::UpdateViewport);
        connect(b, &QScrollBar::sliderPressed, this, &ImageWindow::BeginDragScrolls);
        connect(b, &QScrollBar::sliderReleased, this, &ImageWindow::EndDragScrolls);
    }
    connect(m_multi, &MultiViewport::SetBaseImage, this, &ImageWindow::UpdateScrolls);
    connect(m_multi, &MultiViewport::ImageZoomed, this, &ImageWindow::ImageZoomed);
    connect(m_multi, &MultiViewport::ViewportSized, this, &ImageWindow::ViewportSized);
    connect(m_multi, &MultiViewport::ViewportMoved, this, &ImageWindow::ViewportMoved);
    // Installed on the application, not on the views, because the navigator, the divider and popup
    // windows are watched as well. eventFilter therefore sees events of unrelated objects and must
    // sort them out.
    qApp->installEventFilter(this);
    // The signal is looked up by name because QApplication itself doesn't declare it. With an
    // application class that lacks it, no connection is tried.
    if (qApp->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
        connect(qApp, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
}

// The order matters. The event filter goes first so that no event is routed into a half-destroyed
// window; tool and filter are then disconnected while the views and the assistant still exist.
// Pointers are nulled after deletion because the accessors and eventFilter test them.
ImageWindow::~ImageWindow()
{
    qApp->removeEventFilter(this);
    SetTool(nullptr);
    SetFilter(nullptr);
    delete m_assistant;
    m_assistant = nullptr;
    if (m_deferredTimer) killTimer(m_deferredTimer);
    m_deferredTimer = 0;
    // Must come before m_multi is deleted, because the navigator is synchronised with it and is
    // told here to let go.
    SetNavigator(nullptr);
    delete m_multi;
    m_multi = nullptr;
    delete m_tablet;
    m_tablet = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Viewports and mapping

FastViewport* ImageWindow::MasterViewport() const { return m_multi ? m_multi->Viewport(SplitFirst) : nullptr; }
FastViewport* ImageWindow::SlaveViewport() const { return m_multi ? m_multi->Viewport(SplitSecond) : nullptr; }
FastViewport* ImageWindow::VisibleMasterViewport() const
{
    return m_multi ? m_multi->Viewport(m_multi->VisibleMasterIndex()) : nullptr;
}
FastViewport* ImageWindow::ActiveViewport() const { return m_multi ? m_multi->ActiveViewport() : nullptr; }
QScrollBar* ImageWindow::HorizontalScrollBar() const { return m_layout->HScroll(); }
QScrollBar* ImageWindow::VerticalScrollBar() const { return m_layout->VScroll(); }

// Compares the image's own pixel size with the view, whatever the zoom; one larger side is enough.
// VirtImageLargerViewport is the test for the size as displayed.
bool ImageWindow::ImageLargerViewport() const
{
    if (!m_multi) return false;
    const SizeT<int> b = m_multi->BaseImageSize(), s = m_multi->size();
    return b.width > s.width || b.height > s.height;
}

bool ImageWindow::VirtImageLargerViewport() const
{
    if (!m_multi) return false;
    // The displayed size is cut to whole pixels before comparing, so a width of 800.9 doesn't
    // count as larger than a view of 800.
    const SizeT<double> v = m_multi->VirtImageSize();
    const SizeT<int> s = m_multi->size();
    return int(v.width) > s.width || int(v.height) > s.height;
}

RectT<double> ImageWindow::ImageViewRect(bool clip) const
{
    return m_multi ? m_multi->ImageViewRect(clip) : RectT<double>();
}

// Without a MultiViewport the mappings answer with the origin or an empty rectangle instead of
// failing, so a caller can't tell that case from a real result at 0, 0.
PointT<double> ImageWindow::Image2Viewport(const PointT<double>& p) const
{
    return m_multi ? m_multi->Image2Viewport(p, true) : PointT<double>(0, 0);
}

PointT<double> ImageWindow::Viewport2Image(const PointT<double>& p) const
{
    return m_multi ? m_multi->Viewport2Image(p, true) : PointT<double>(0, 0);
}

PointT<int> ImageWindow::Image2Viewport(const PointT<int>& p) const
{
    const PointT<double> v = Image2Viewport(PointT<double>(p.x, p.y));
    return PointT<int>(int(windowRha(v.x)), int(windowRha(v.y)));
}

// Floors instead of rounding, so a position anywhere inside a magnified pixel yields that pixel:
// 3.8 gives 3, and -0.2 gives -1, which is outside the image. Rounding would pick the neighbour,
// 4, in the first case.
PointT<int> ImageWindow::Viewport2Image(const PointT<int>& p) const
{
    const PointT<double> v = Viewport2Image(PointT<double>(p.x, p.y));
    return PointT<int>(int(std::floor(v.x)), int(std::floor(v.y)));
}

RectT<int> ImageWindow::Image2Viewport(const RectT<int>& r) const
{
    if (!m_multi) return RectT<int>();
    const RectT<double> v = m_multi->Image2Viewport(RectT<double>(r.left, r.top, r.right, r.bottom), true);
    return RectT<int>(int(windowRha(v.left)), int(windowRha(v.top)), int(windowRha(v.right)), int(windowRha(v.bottom)));
}

// Edges are rounded to the nearest pixel boundary, unlike the floored point version: an edge at
// 3.8 becomes 4 here, while a point at 3.8 becomes 3. Don't mix the two when comparing results.
RectT<int> ImageWindow::Viewport2Image(const RectT<int>& r) const
{
    if (!m_multi) return RectT<int>();
    const RectT<double> v = m_multi->Viewport2Image(RectT<double>(r.left, r.top, r.right, r.bottom), true);
    return RectT<int>(int(windowRha(v.left)), int(windowRha(v.top)), int(windowRha(v.right)), int(windowRha(v.bottom)));
}

// The result is in the active view's coordinates, or in this window's if there is no active view.
QPoint ImageWindow::CurrentMousePosition() const
{
    if (FastViewport* a = ActiveViewport()) return a->mapFromGlobal(QCursor::pos());
    return mapFromGlobal(QCursor::pos());
}

// The position isn't limited to the view. It can be negative or beyond the far edge, which is why
// SetLocalTool tests it before it reports an enter.
PointT<int> ImageWindow::pointerIn(QWidget**) const
{
    const QPoint p = CurrentMousePosition();
    return PointT<int>(p.x(), p.y());
}

// ---------------------------------------------------------------------------------------------
// Forwarding slots

#define NEMRO_FORWARD(call)              \
    if (!m_multi) return;                \
    m_multi->call;                       \
    EmitDefferedUpdate(false);

// The slots built on this macro do nothing without a MultiViewport. Otherwise they change the view
// first and then ask for the settled update with the short delay.
void ImageWindow::Reset() { NEMRO_FORWARD(Reset()) }
void ImageWindow::FitRect2Viewport(IRect r, bool limit) { NEMRO_FORWARD(FitRect2Viewport(r, limit)) }
void ImageWindow::Fit2Viewport(bool limit) { NEMRO_FORWARD(Fit2Viewport(limit)) }
void ImageWindow::FitWidth2Viewport(bool limit) { NEMRO_FORWARD(FitWidth2Viewport(limit)) }
void ImageWindow::FitHeight2Viewport(bool limit) { NEMRO_FORWARD(FitHeight2Viewport(limit)) }
void ImageWindow::FitFilled2Viewport(bool limit) { NEMRO_FORWARD(FitFilled2Viewport(limit)) }
void ImageWindow::SetImagePivot(DPoint pivot, bool limit) { NEMRO_FORWARD(SetImagePivot(pivot, limit)) }
void ImageWindow::SetImageZoom(double zoom, bool limit) { NEMRO_FORWARD(SetImageZoom(zoom, limit)) }
void ImageWindow::SetImagePivotZoom(DPoint pivot, double zoom, bool limit)
{
    NEMRO_FORWARD(SetImagePivotZoom(pivot, zoom, limit))
}
void ImageWindow::SetImageScale(DPoint scale, bool limit) { NEMRO_FORWARD(SetImageScale(scale, limit)) }
void ImageWindow::SetImagePivotScale(DPoint pivot, DPoint scale, bool limit)
{
    NEMRO_FORWARD(SetImagePivotScale(pivot, scale, limit))
}
#undef NEMRO_FORWARD

// ---------------------------------------------------------------------------------------------
// Tools, filter and local tool

void ImageWindow::SetTool(AbstractTool* tool)
{
    // Ends a local tool before anything else, even if the same tool is set again. The enter and
    // move that SetLocalTool replays at its end still go to the old tool, since m_tool hasn't
    // changed yet.
    SetLocalTool(0);
    if (tool == m_tool) return;
    if (m_tool) {
        // The navigator link is taken down before the window link, the reverse of the order in
        // which they are made below.
        if (m_tool->NavigatorLink()) m_tool->OnDisconnectNavigator();
        m_tool->OnDisconnectImageWindow();
    }
    m_tool = tool;
    // Held keys and half-finished button pairs belong to the previous tool. If they were kept, the
    // new tool would get releases for keys it never saw pressed, or lose its first press.
    m_heldKeys.clear();
    m_releasedButtons = m_pressedButtons = Qt::NoButton;
    m_releasedModifiers = m_pressedModifiers = Qt::NoModifier;
    if (m_tool) {
        m_tool->OnConnectImageWindow(this);
        // A hidden navigator isn't linked now; eventFilter links it when it is shown.
        if (m_navigator && m_navigator->isVisible()) m_tool->OnConnectNavigator(m_navigator);
    }
}

// Setting a filter disconnects the current tool, even when the filter is null or unchanged. To
// have both, call this first and SetTool afterwards, as SetTool leaves the filter alone.
void ImageWindow::SetFilter(AbstractFilter* filter)
{
    SetLocalTool(0);
    if (m_tool) {
        if (m_tool->NavigatorLink()) m_tool->OnDisconnectNavigator();
        m_tool->OnDisconnectImageWindow();
        m_tool = nullptr;
    }
    m_heldKeys.clear();
    m_releasedButtons = m_pressedButtons = Qt::NoButton;
    m_releasedModifiers = m_pressedModifiers = Qt::NoModifier;
    if (filter == m_filter) return;
    if (m_filter) {
        if (m_filter->NavigatorLink()) m_filter->OnDisconnectNavigator();
        m_filter->OnDisconnectImageWindow();
    }
    m_filter = filter;
    if (m_filter) {
        m_filter->OnConnectImageWindow(this);
        if (m_navigator && m_navigator->isVisible()) m_filter->OnConnectNavigator(m_navigator);
    }
}

// A positive mode starts the local tool. Zero ends it and forgets the input state; a negative mode
// ends it and works out which buttons and modifiers changed meanwhile, so that the connected tool
// can carry on with a drag. Starting while one is active, or ending when none is, has no effect.
void ImageWindow::SetLocalTool(int mode)
{
    if (mode > 0) {
        if (!m_localActive) {
            // The guide and origin tools come through SetGuideTool with their own pointer.
            AbstractTool* local = m_localTool ? m_localTool : &m_moveTool;
            // Takes one from the tool cursor counter, which SetToolCursorVisible(true, true) gives
            // back on every way out below. Leaving out one of those calls would keep the tool's
            // cursor hidden for good.
            if (--m_toolCursorCounter == 0 && m_cursorCounter > 0) {
                if (m_tool) m_tool->UpdateCursor(CursorHide);
                else if (m_filter) m_filter->UpdateCursor(CursorHide);
            }
            m_localActive = true;
            m_localTool = local;
            m_enterBalance = 0;
            // Remembers the pointer, modifiers and buttons as the connected tool last knew them.
            // The end of the local tool compares the new state with these.
            m_savedPosition = pointerIn();
            m_releasedModifiers = QApplication::keyboardModifiers();
            m_releasedButtons = QApplication::mouseButtons();
            m_localTool->OnConnectImageWindow(this);
        }
        return;
    }
    if (!m_localActive) return;
    if (mode == 0) {
        // With m_entered cleared, the next press or enter in a view reports an enter again, unless
        // the replay below has already done so.
        m_enterBalance = 0;
        m_entered = nullptr;
        m_releasedButtons = m_pressedButtons = Qt::NoButton;
        m_releasedModifiers = m_pressedModifiers = Qt::NoModifier;
    }
    m_localTool->OnDisconnectImageWindow();
    // Clearing the pointer also makes the next plain start fall back to m_moveTool rather than
    // reuse a guide tool set earlier.
    m_localTool = nullptr;
    m_localActive = false;
    // The connected tool doesn't take part in the active view, so it gets its cursor count back
    // but no replayed events.
    if (m_tool && !(m_tool->GetViewportMask() & viewportBit())) {
        SetToolCursorVisible(true, true);
        return;
    }
    if (!m_tool && !m_filter) {
        SetToolCursorVisible(true, true);
        return;
    }
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    const Qt::MouseButtons buttons = QApplication::mouseButtons();
    if (mode < 0) {
        const Qt::MouseButtons savedB = m_releasedButtons;
        const Qt::KeyboardModifiers savedM = m_releasedModifiers;
        // A button held at the start and let go meanwhile lands in the released mask, and one
        // pressed meanwhile and still down lands in the pressed mask. If left was held and the
        // user let it go and pressed right, released is left and pressed is right; a button held
        // throughout is in neither. Modifiers work the same way.
        m_releasedButtons = savedB & ~buttons;
        m_pressedButtons = buttons & ~savedB;
        m_releasedModifiers = savedM & ~mods;
        m_pressedModifiers = mods & ~savedM;
    }
    const PointT<int> pos = pointerIn();
    FastViewport* active = ActiveViewport();
    // The enter is replayed only if the pointer is inside the active view now; m_entered then
    // keeps a following press or Qt enter event from reporting it twice.
    if (m_tool && active && pos.x >= 0 && pos.y >= 0 && pos.x < active->width() && pos.y < active->height()) {
        m_entered = active;
        m_tool->OnEnterEvent(pos);
    }
    SetToolCursorVisible(true, true);
    // The tool missed the moves made under the local tool, so one move without pen data brings it
    // to the current position.
    if (pos != m_savedPosition && m_tool) {
        bool handled = false;
        m_tool->OnMouseMove(pos, adjButtons(buttons), adjModifiers(mods), handled, ToolClock(), nullptr);
    }
    // The balance counts enters minus leaves during the local tool. Below zero, the pointer has
    // left the view on the whole and the tool still has to be told. Mode 0 reset the balance
    // above, so this leave follows a negative mode.
    if (m_enterBalance < 0) {
        m_enterBalance = 0;
        if (m_tool) m_tool->OnLeaveEvent(pos);
    }
}

// Stores the pointer first, because SetLocalTool(1) uses m_localTool if it is set and the hand
// otherwise. A tool offered while another local tool is active is ignored; null ends whichever one
// is active.
void ImageWindow::SetGuideTool(AbstractTool* tool)
{
    if (tool) {
        if (m_localActive) return;
        m_localTool = tool;
        SetLocalTool(1);
    } else {
        SetLocalTool(0);
    }
}

// Two counters decide together, and the cursor shows while both are above zero. Callers may nest:
// going from 1 to 0 hides it, 0 to -1 and back to 0 does nothing, and 0 to 1 shows it again,
// provided the other counter is positive. Hide and show calls must therefore balance.
void ImageWindow::SetToolCursorVisible(bool visible, bool toolCounter)
{
    int& c = toolCounter ? m_toolCursorCounter : m_cursorCounter;
    const int other = toolCounter ? m_cursorCounter : m_toolCursorCounter;
    const int before = c;
    c += visible ? 1 : -1;
    if (visible && before == 0 && c == 1 && other > 0) {
        const eCursorUpdateMode mode = toolCounter ? CursorShow : CursorRefresh;
        if (m_tool) {
            m_tool->UpdateCursor(mode);
        } else if (FastViewport* a = ActiveViewport()) {
            // Without a tool the view gets a plain arrow first, and a filter may then replace it.
            a->SetCursor(QCursor(Qt::ArrowCursor));
            if (m_filter) m_filter->UpdateCursor(mode);
        }
    } else if (!visible && c == 0 && other > 0) {
        if (m_tool) m_tool->UpdateCursor(CursorHide);
        else if (m_filter) m_filter->UpdateCursor(CursorHide);
    }
}

// ---------------------------------------------------------------------------------------------
// Deferred and immediate view notifications

void ImageWindow::EmitDefferedUpdate(bool slow)
{
    // A timer already running isn't pushed back, so a steady stream of changes still produces
    // updates. The exception is the long wait after a resize (state 2), which is dropped in favour
    // of the shorter delay.
    if (m_deferredTimer) {
        if (m_deferredState != 2) return;
        m_deferredState = 0;
        killTimer(m_deferredTimer);
        m_deferredTimer = 0;
    }
    m_deferredTimer = startTimer(slow ? 100 : 30);
}

// Reports that the view has settled, but only when the active view, its scale or its visible
// rectangle differs from the last report. A scroll that ends where it began causes no work in the
// tools.
void ImageWindow::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_deferredTimer) return;
    if (m_deferredState == 2) m_deferredState = 0;
    killTimer(m_deferredTimer);
    m_deferredTimer = 0;
    FastViewport* a = ActiveViewport();
    if (!a) {
        // Forgetting the last view makes the next report go out even if the same view returns
        // unchanged.
        m_settledViewport = nullptr;
        return;
    }
    const PointT<double> s = a->ImageScale();
    const RectT<double> r = a->ImageViewRect(nullptr, true);
    if (a == m_settledViewport && s == m_settledScale && r.left == m_settledRect.left && r.top == m_settledRect.top &&
        r.right == m_settledRect.right && r.bottom == m_settledRect.bottom)
        return;
    m_settledViewport = a;
    m_settledScale = s;
    m_settledRect = r;
    // Masks hold one bit per view: index 0 is 1 and index 1 is 2, so a mask of 3 covers both.
    const int bit = 1 << m_multi->FindIndexByObject(a);
    if (m_localActive && m_localTool && (m_localTool->GetViewportMask() & bit)) m_localTool->OnDeferredUpdate();
    if (m_tool && (m_tool->GetViewportMask() & bit)) m_tool->OnDeferredUpdate();
    if (m_filter && (m_filter->GetViewportMask() & bit)) m_filter->OnDeferredUpdate();
    emit DefferedUpdate();
}

// The bars are brought up to date before the tools are told. A non-zero mask is enough to be
// notified here, whichever view is active, whereas the settled update asks for the active view's
// bit.
void ImageWindow::ImageZoomed(double zoom)
{
    UpdateScrolls();
    if (m_localActive && m_localTool && m_localTool->GetViewportMask()) m_localTool->OnImageZoom(zoom);
    if (m_tool && m_tool->GetViewportMask()) m_tool->OnImageZoom(zoom);
    if (m_filter && m_filter->GetViewportMask()) m_filter->OnImageZoom(zoom);
}

void ImageWindow::ViewportMoved(DPoint pivot)
{
    UpdateScrolls();
    if (m_localActive && m_localTool && m_localTool->GetViewportMask()) m_localTool->OnViewportMove(pivot);
    if (m_tool && m_tool->GetViewportMask()) m_tool->OnViewportMove(pivot);
    if (m_filter && m_filter->GetViewportMask()) m_filter->OnViewportMove(pivot);
}

void ImageWindow::ViewportSized(ISize size)
{
    UpdateScrolls();
    if (m_localActive && m_localTool && m_localTool->GetViewportMask()) m_localTool->OnViewportSize(size);
    if (m_tool && m_tool->GetViewportMask()) m_tool->OnViewportSize(size);
    if (m_filter && m_filter->GetViewportMask()) m_filter->OnViewportSize(size);
    // State 1 is set by a view's Resize event. The first size signal after it replaces a pending
    // timer with a 500 ms one and enters state 2, where further size signals leave that timer
    // alone; timerEvent goes back to 0. Dragging a window edge thus doesn't trigger an update per
    // step.
    if (m_deferredState == 1) {
        if (m_deferredTimer) killTimer(m_deferredTimer);
        m_deferredTimer = startTimer(500);
        m_deferredState = 2;
    }
}

void ImageWindow::NavigatorSized(ISize size)
{
    const int bit = viewportBit();
    if (m_localActive && m_localTool) {
        if (m_localTool->GetViewportMask() & bit) {
            m_localTool->OnNavigatorSize(size);
            if (m_tool) m_tool->OnNavigatorSize(size);
        }
    } else if (m_tool && (m_tool->GetViewportMask() & bit)) {
        m_tool->OnNavigatorSize(size);
    }
    if (m_filter && (m_filter->GetViewportMask() & bit)) m_filter->OnNavigatorSize(size);
}

// ---------------------------------------------------------------------------------------------
// Navigator, progress widget, tabs

void ImageWindow::SetNavigator(Navigator* navigator)
{
    if (navigator == m_navigator) return;
    if (m_navigator) {
        if (m_tool && m_tool->NavigatorLink()) m_tool->OnDisconnectNavigator();
        if (m_filter && m_filter->NavigatorLink()) m_filter->OnDisconnectNavigator();
        // Both connections have to go, the navigator's own and that of its viewport. Otherwise the
        // old navigator would go on reporting sizes to the tools.
        disconnect(m_navigator, nullptr, this, nullptr);
        disconnect(m_navigator->Viewport(), nullptr, this, nullptr);
        m_navigator->SetSyncViewport(nullptr);
    }
    m_navigator = navigator;
    if (!m_navigator) return;
    connect(m_navigator, &QObject::destroyed, this, &ImageWindow::NavigatorDestoryed);
    connect(m_navigator->Viewport(), &FastViewport::ViewportSized, this, &ImageWindow::NavigatorSized);
    m_navigator->SetSyncViewport(m_multi);
    // Tools are linked only to a visible navigator. For a hidden one the link waits for its Show
    // event in eventFilter.
    if (m_navigator->isVisible()) connectNavigatorTo(true);
}

// Skips a tool or filter that is already linked, so repeated Show events don't connect it twice.
void ImageWindow::connectNavigatorTo(bool)
{
    if (!m_navigator) return;
    if (m_filter && !m_filter->NavigatorLink()) m_filter->OnConnectNavigator(m_navigator);
    if (m_tool && !m_tool->NavigatorLink()) m_tool->OnConnectNavigator(m_navigator);
}

void ImageWindow::disconnectNavigatorFromAll()
{
    if (m_tool && m_tool->NavigatorLink()) m_tool->OnDisconnectNavigator();
    if (m_filter && m_filter->NavigatorLink()) m_filter->OnDisconnectNavigator();
}

// QObject sends this signal from its destructor, when the Navigator part no longer exists. The
// pointer is therefore just compared and cleared, without the calls into the navigator that
// SetNavigator(nullptr) would make.
void ImageWindow::NavigatorDestoryed(QObject* object)
{
    if (object != m_navigator) return;
    disconnectNavigatorFromAll();
    m_navigator = nullptr;
}

void ImageWindow::SetProgressWidget(QWidget* widget, int delayMs)
{
    if (widget == m_layout->ProgressWidget()) return;
    m_layout->SetProgressWidget(widget);
    // The delayed call carries no widget: the layout shows what it holds when the timer fires.
    // Setting null starts no timer.
    if (m_layout->ProgressWidget()) QTimer::singleShot(delayMs, this, &ImageWindow::ShowProgressWidget);
}

void ImageWindow::ShowProgressWidget() { m_layout->ShowProgressWidget(); }

// With notify false the tab changes without telling the tool, the filter or listeners of the
// signal.
void ImageWindow::onTabClicked(int index, bool notify)
{
    if (m_localActive) {
        // The button group has already checked the clicked button, so the current one is checked
        // again to keep the display in step with the view that stays.
        if (QAbstractButton* b = m_tabGroup->button(m_layout->CurrentTabIndex())) b->setChecked(true);
        return;
    }
    if (index == m_layout->CurrentTabIndex()) return;
    m_layout->OnTabClicked(eSplitIndex(index));
    if (notify) {
        // Read after the layout has switched, so the masks are tested against the view that is
        // active then.
        const int bit = viewportBit();
        if (m_tool && (m_tool->GetViewportMask() & bit)) m_tool->OnSplitTabChanged(index);
        if (m_filter && (m_filter->GetViewportMask() & bit)) m_filter->OnSplitTabChanged(index);
        emit SplitTabbedIndexChanged(index);
    }
}

void ImageWindow::OnMenuSplitDivider(QAction* action)
{
    // The menu entries carry whole percentages, so 33 becomes a factor of 0.33.
    if (m_layout->SplitterCanDrag()) m_layout->SetDivideFactor(action->data().toInt() / 100.0);
}

void ImageWindow::Retranslate()
{
    m_layout->RetranslateTabs();
    if (m_assistant) m_assistant->RetranslateActions();
}

bool ImageWindow::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseTrackingChange:
        if (m_multi) m_multi->setMouseTracking(hasMouseTracking());
        return true;
    case QEvent::ContextMenu:
        // A menu request from the mouse is ignored, leaving the right button to the tools. The
        // menu key, or a custom context menu policy, still gets Qt's normal handling.
        if (static_cast<QContextMenuEvent*>(e)->reason() != QContextMenuEvent::Keyboard &&
            contextMenuPolicy() != Qt::CustomContextMenu) {
            e->ignore();
            return true;
        }
        break;
    case QEvent::Paint:
        m_layout->OnPaint(static_cast<QPaintEvent*>(e));
        return true;
    default:
        break;
    }
    return QFrame::event(e);
}

// ---------------------------------------------------------------------------------------------
// Scroll bars

void ImageWindow::UpdateScrolls()
{
    QScrollBar* hb = m_layout->HScroll();
    QScrollBar* vb = m_layout->VScroll();
    // Setting range and value would otherwise emit valueChanged, and UpdateViewport would move the
    // view to the rounded bar position. The earlier blocking state is restored at the end, so a
    // caller that had blocked the bars keeps them blocked.
    const bool hbBlocked = hb->blockSignals(true), vbBlocked = vb->blockSignals(true);
    if (!m_multi || !m_multi->BaseImageExist()) {
        hb->setRange(0, 0);
        vb->setRange(0, 0);
    } else {
        const SizeT<int> S = m_multi->size();
        const SizeT<double> V = m_multi->VirtImageSize();
        const PointT<double> sc = m_multi->ImageScale();
        // Hundredths of a view pixel while the image, the view and the margins fit the bars'
        // int range with room to spare; a larger image at a high zoom is counted in coarser
        // units, so that the bars still reach its far end.
        constexpr double maxScrollUnits = 1 << 29;
        // An image 10000 pixels wide on screen in a view of 800 has an extent of 11600, and
        // 1160000 units fit, so the unit stays 100. At 10000000 in a view of 1000 the extent is
        // 10002000 and the unit drops to about 53.7 per view pixel. The two axes are worked out
        // separately.
        auto unitFor = [&](double image, int view) {
            const double extent = std::abs(image) + 2.0 * std::abs(double(view));
            return extent * 100.0 <= maxScrollUnits ? 100.0 : maxScrollUnits / extent;
        };
        m_scrollUnitX = unitFor(V.width, S.width);
        m_scrollUnitY = unitFor(V.height, S.height);
        const double ux = m_scrollUnitX, uy = m_scrollUnitY;
        const int vw = int(windowRha(V.width * ux)), vh = int(windowRha(V.height * uy));
        const int W100 = int(windowRha(S.width * ux)), H100 = int(windowRha(S.height * uy));
        // The bar value is how far the image origin lies before the view's edge: an origin at -250
        // gives 25000 at 100 units per pixel. The clamp comes before the conversion because a
        // double beyond the int range can't be converted reliably.
        const PointT<double> o = m_multi->Image2Viewport(PointT<double>(0, 0), false);
        const int px = int(windowRha(std::clamp(-o.x * ux, -maxScrollUnits, maxScrollUnits)));
        const int py = int(windowRha(std::clamp(-o.y * uy, -maxScrollUnits, maxScrollUnits)));
        // One step of the bar is one image pixel, 200 units at a scale of 2. Far zoomed out this
        // would round to 0 and the arrows would stop working, hence the minimum of 1.
        const int sx = std::max(1, int(windowRha(sc.x * ux))), sy = std::max(1, int(windowRha(sc.y * uy)));
        int mx = 0, my = 0;
        // An image larger than half the view gets a margin of half a view on both sides. With a
        // 500 pixel image in an 800 pixel view the range is -40000 to 10000, that is -400 to 100
        // pixels, which lets the view's centre travel from one image edge to the other.
        if (FastViewport::UseOuterBounds) {
            if (2 * vw > W100) mx = W100 / 2;
            if (2 * vh > H100) my = H100 / 2;
        }
        if (m_assistant) m_assistant->Update(true, true, true);
        // The range must be set before the value, because Qt limits a value to the range in force
        // at that moment. If the image is smaller than the view and has no margin, the upper end
        // falls below the lower one and Qt makes the range a single value.
        hb->setRange(-mx, vw - W100 + mx);
        vb->setRange(-my, vh - H100 + my);
        hb->setValue(px);
        vb->setValue(py);
        hb->setPageStep(W100);
        vb->setPageStep(H100);
        hb->setSingleStep(sx);
        vb->setSingleStep(sy);
    }
    hb->blockSignals(hbBlocked);
    vb->blockSignals(vbBlocked);
}

// Turns the bar values back into the image point at the view's centre, using the units
// UpdateScrolls stored. A value of 25000 at 100 units in a view 800 wide is 250 + 400 = 650 view
// pixels, which at a scale of 2 is image column 325.
void ImageWindow::UpdateViewport()
{
    if (!m_multi || !m_multi->BaseImageExist()) return;
    const SizeT<int> S = m_multi->size();
    const PointT<double> sc = m_multi->ImageScale();
    const DPoint pivot((m_layout->HScroll()->value() / m_scrollUnitX + S.width / 2.0) / sc.x,
                       (m_layout->VScroll()->value() / m_scrollUnitY + S.height / 2.0) / sc.y);
    m_multi->SetImagePivot(pivot, true);
    // While the slider is held the settled update is withheld; EndDragScrolls asks for it once the
    // slider is let go.
    if (!m_scrollDrag) EmitDefferedUpdate(true);
}

void ImageWindow::BeginDragScrolls() { m_scrollDrag = true; }

void ImageWindow::EndDragScrolls()
{
    m_scrollDrag = false;
    EmitDefferedUpdate(false);
}

// ---------------------------------------------------------------------------------------------
// Event routing

bool ImageWindow::accepts(const AbstractTool* t) const { return t && (t->GetViewportMask() & viewportBit()); }

bool ImageWindow::acceptsFilter(const AbstractFilter* f) const
{
    return f && (f->GetViewportMask() & viewportBit());
}

// Gives 0 for an index below 0 or above 30, so no mask matches and the shift stays within an int.
// Without a MultiViewport it answers as for the first view.
int ImageWindow::viewportBit() const
{
    const int a = m_multi ? int(m_multi->ActiveIndex()) : 0;
    return a >= 0 && a < 31 ? 1 << a : 0;
}

// Returning true keeps the event from its receiver, false lets it through. The navigator, the
// divider and the scroll bar joint are dealt with first, then events of the views go to
// routeViewportEvent; of the rest, just certain top-level windows matter.
bool ImageWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_multi) return false;
    if (m_navigator && watched == m_navigator) {
        // The tools' links follow the navigator's visibility, and the event itself goes on to the
        // navigator.
        if (event->type() == QEvent::Hide) disconnectNavigatorFromAll();
        else if (event->type() == QEvent::Show) connectNavigatorTo(true);
        return false;
    }
    if (watched == m_layout->DividerLine() && m_layout->SplitterCanDrag()) {
        const QEvent::Type t = event->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseMove &&
            t != QEvent::MouseButtonDblClick)
            return false;
        auto* me = static_cast<QMouseEvent*>(event);
        if (t == QEvent::MouseButtonPress) {
            // Compares the whole set of buttons, so a press while another button is down neither
            // opens the menu nor starts a drag.
            if (me->buttons() == Qt::RightButton) {
                QMenu menu(this);
                for (int v : {25, 33, 50, 66, 75}) {
                    QAction* a = menu.addAction(QString("%1%").arg(v, 0, 10, QLatin1Char(' ')));
                    a->setData(v);
                }
                connect(&menu, &QMenu::triggered, this, &ImageWindow::OnMenuSplitDivider);
                menu.exec(QCursor::pos());
            } else if (me->buttons() == Qt::LeftButton) {
                m_layout->StartDragSplitter(PointT<int>(me->pos().x(), me->pos().y()));
            }
        } else if (t == QEvent::MouseButtonDblClick) {
            m_layout->SetDivideFactor(0.5);
        } else if (m_layout->IsDraggingSplitter()) {
            // The divider moves along with the drag, so its own coordinates would shift under the
            // pointer. Moves and the release are given in this window's coordinates, whereas the
            // press passes the position within the divider.
            const QPoint p = m_layout->DividerLine()->mapTo(this, me->pos());
            if (t == QEvent::MouseMove) m_layout->DragSplitter(PointT<int>(p.x(), p.y()));
            else m_layout->StopDragSplitter(PointT<int>(p.x(), p.y()));
        }
        return true;
    }
    if (FastViewport::UseOuterBounds && m_layout->Joint() && watched == m_layout->Joint() &&
        event->type() == QEvent::MouseButtonDblClick) {
        if (!m_multi->BaseImageExist()) return false;
        // Centres the image only if it fits the view and some bar still has room to move, as the
        // outer margins allow. A 640 by 480 image gets the pivot 320, 240.
        if (VirtImageLargerViewport()) return false;
        QScrollBar* hb = m_layout->HScroll();
        QScrollBar* vb = m_layout->VScroll();
        if (hb->minimum() == hb->maximum() && vb->minimum() == vb->maximum()) return false;
        const SizeT<int> b = m_multi->BaseImageSize();
        m_multi->SetImagePivot(DPoint(b.width * 0.5, b.height * 0.5), true);
        return false;
    }
    const eSplitIndex vi = m_multi->FindIndexByObject(watched);
    if (vi == SplitNone) {
        if (!isVisible() || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        // The mask ignores bit 2, so window types that differ only there pass together: 9 and 11
        // both yield 9, while 13 stays 13 and is left out.
        if ((int(w->windowFlags()) & 0xD) != 9) return false;
        if (event->type() == QEvent::Show) {
            ++m_popupCount;
        } else if (event->type() == QEvent::Hide) {
            // Stops at zero, because a window may have been shown while this one was hidden, and
            // that Show wasn't counted.
            m_popupCount = m_popupCount <= 1 ? 0 : m_popupCount - 1;
        } else if (event->type() == QEvent::MouseMove && m_popupCount > 0) {
            // While such a window is open, moves over it are also given to the tool, converted to
            // the active view's coordinates. The window still receives the event, so the tool's
            // handled flag has no effect here.
            AbstractTool* t = currentTool();
            if (!t) return false;
            auto* me = static_cast<QMouseEvent*>(event);
            const unsigned long time = ToolClock();
            const QPoint p = ActiveViewport() ? ActiveViewport()->mapFromGlobal(me->globalPos())
                                              : mapFromGlobal(me->globalPos());
            const TabletInfo* pen = m_tablet->Find(me, time);
            bool handled = false;
            if (m_localActive)
                t->OnMouseMove(PointT<int>(p.x(), p.y()), me->buttons(), me->modifiers(), handled, time, pen);
            else
                t->OnMouseMove(PointT<int>(p.x(), p.y()), adjButtons(me->buttons()), adjModifiers(me->modifiers()),
                               handled, time, pen);
        }
        return false;
    }
    return routeViewportEvent(m_multi->Viewport(vi), event);
}

namespace {
// Keys without a modifier bit give NoModifier; for those releaseLostKeys can't go by the modifier
// state and may ask the keyboard instead.
Qt::KeyboardModifiers modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Meta: return Qt::MetaModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    case Qt::Key_NumLock: return Qt::KeypadModifier;
    default: return Qt::NoModifier;
    }
}
}  // namespace

// The result becomes that of eventFilter, so true keeps the event from the view. The current tool
// is fetched before the switch and must be fetched again after any call that can end the local
// tool.
bool ImageWindow::routeViewportEvent(FastViewport* vp, QEvent* event)
{
    const unsigned long time = ToolClock();
    AbstractTool* cur = currentTool();
    const eSplitIndex vi = m_multi->FindIndexByObject(vp);
    switch (event->type()) {
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove: {
        // Samples are stored only while the connected tool is in charge and takes part in the
        // active view. State 1 offers the sample to the mouse event that follows, and returning
        // false lets the pen event continue so that Qt can produce it.
        if (!m_localActive && accepts(m_tool)) {
            auto* te = static_cast<QTabletEvent*>(event);
            const int idx = event->type() == QEvent::TabletPress ? 1 : event->type() == QEvent::TabletRelease ? 2 : 0;
            Tablet2MouseCache::Entry& e = m_tablet->entries[idx];
            e.time = time;
            e.state = 1;
            e.info.z = te->z();
            e.info.pressure = float(te->pressure());
            e.info.tangentialPressure = float(te->tangentialPressure());
            e.info.rotation = float(te->rotation());
            e.info.xTilt = te->xTilt();
            e.info.yTilt = te->yTilt();
            e.info.device = int(te->deviceType());
            e.info.pointerType = int(te->pointerType());
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        // The space bar's hand whose release went to another window ends before the press, which
        // then goes, with its release, to the tool.
        if (endLostSpaceHand()) m_pressedButtons &= ~Qt::MouseButtons(me->button());
        // Done before the press is delivered, so the tool doesn't see a click with a modifier that
        // was let go elsewhere.
        releaseLostKeys(me->modifiers(), false);
        cur = currentTool();
        // Remembered even if no tool accepts the press. MouseMove compares this set with the
        // buttons really down to find releases that never arrived.
        m_pressedInView |= me->button();
        if (cur && !accepts(cur)) return false;
        const PointT<int> pos(me->pos().x(), me->pos().y());
        // A press can come without an Enter event before it, for instance after a local tool was
        // ended with mode 0. The view is made active and the tool told of the enter first, so a
        // press doesn't come before its enter.
        if (vp != m_entered) {
            if (vi != m_multi->ActiveIndex()) m_multi->SetActiveIndex(vi);
            if (cur) cur->OnEnterEvent(pos);
            m_entered = vp;
        }
        const TabletInfo* pen = m_tablet->Find(me, time);
        bool handled = false;
        if (m_localActive) {
            m_localTool->OnMousePress(pos, me->buttons(), me->modifiers(), me->button(), handled, time, pen);
            return handled;
        }
        // The tool saw this button go down but not up, as that happened under the local tool. For
        // it the button is still held, so this press is dropped and the next release completes the
        // pair.
        if (m_releasedButtons & me->button()) {
            m_releasedButtons &= ~Qt::MouseButtons(me->button());
            return false;
        }
        if (!m_tool) return false;
        m_tool->OnMousePress(pos, adjButtons(me->buttons()), adjModifiers(me->modifiers()), me->button(), handled,
                             time, pen);
        return handled;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        m_pressedInView &= ~Qt::MouseButtons(me->button());
        if (cur && !accepts(cur)) return false;
        const PointT<int> pos(me->pos().x(), me->pos().y());
        const TabletInfo* pen = m_tablet->Find(me, time);
        bool handled = false;
        if (m_localActive) {
            m_localTool->OnMouseRelease(pos, me->buttons(), me->modifiers(), me->button(), handled, time, pen);
            return handled;
        }
        // The press went to the local tool, so the connected tool must not get a release without a
        // press.
        if (m_pressedButtons & me->button()) {
            m_pressedButtons &= ~Qt::MouseButtons(me->button());
            return false;
        }
        if (!m_tool) return false;
        m_tool->OnMouseRelease(pos, adjButtons(me->buttons()), adjModifiers(me->modifiers()), me->button(), handled,
                               time, pen);
        return handled;
    }
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (!cur || !accepts(cur)) return false;
        const TabletInfo* pen = m_tablet->Find(me, time);
        bool handled = false;
        cur->OnMouseDblClick(PointT<int>(me->pos().x(), me->pos().y()), me->buttons(), me->modifiers(), me->button(),
                             handled, time, pen);
        return handled;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        endLostSpaceHand();
        releaseLostKeys(me->modifiers(), false);
        cur = currentTool();
        // If left and right were pressed here and the move reports right alone, left is missing
        // its release, perhaps because it went to another window.
        const Qt::MouseButtons missed = m_pressedInView & ~me->buttons();
        if (missed) {
            Qt::MouseButtons still = m_pressedInView;
            for (unsigned bit = 1; bit && bit <= unsigned(Qt::MaxMouseButton); bit <<= 1) {
                if (!(unsigned(missed) & bit)) continue;
                // A release event lists the buttons still down without the released one, so the
                // set shrinks with each bit that is made up for.
                still &= ~Qt::MouseButtons(int(bit));
                QMouseEvent release(QEvent::MouseButtonRelease, me->localPos(), me->windowPos(), me->screenPos(),
                                    Qt::MouseButton(bit), still, me->modifiers());
                // Goes through the normal filter path, so the made-up release obeys the same masks
                // as a real one and also clears its bit in m_pressedInView.
                eventFilter(vp, &release);
            }
            cur = currentTool();
        }
        // Moving over the view gives it the keyboard, so tool keys work without a click.
        if (FastViewport* a = ActiveViewport()) a->setFocus(Qt::MouseFocusReason);
        const TabletInfo* pen = m_tablet->Find(me, time);
        if (m_assistant) m_assistant->SetMouse(PointT<int>(me->globalPos().x(), me->globalPos().y()));
        if (cur && !accepts(cur)) return false;
        bool handled = false;
        const PointT<int> pos(me->pos().x(), me->pos().y());
        if (m_localActive) {
            m_localTool->OnMouseMove(pos, me->buttons(), me->modifiers(), handled, time, pen);
            return handled;
        }
        if (!m_tool) return false;
        m_tool->OnMouseMove(pos, adjButtons(me->buttons()), adjModifiers(me->modifiers()), handled, time, pen);
        return handled;
    }
    case QEvent::Wheel: {
        FastViewport* a = ActiveViewport();
        if (!a) return false;
        auto* we = static_cast<QWheelEvent*>(event);
        const PointT<int> pos(int(we->position().x()), int(we->position().y()));
        const QPoint ad = we->angleDelta();
        const bool horizontal = ad.x() != 0 && ad.y() == 0;
        const int delta = horizontal ? ad.x() : ad.y();
        const Qt::Orientation orient = horizontal ? Qt::Horizontal : Qt::Vertical;
        bool handled = false;
        // The tool has first refusal: a wheel turn it handles doesn't move the view. Otherwise the
        // scrolling or zooming below applies.
        const bool toolAccepts = cur && accepts(cur);
        if (toolAccepts) {
            if (m_localActive)
                cur->OnMouseWheel(pos, we->buttons(), we->modifiers(), delta, orient, handled, time);
            else
                cur->OnMouseWheel(pos, adjButtons(we->buttons()), adjModifiers(we->modifiers()), delta, orient, handled,
                                  time);
            if (handled) return true;
        }
        const SizeT<int> base = a->BaseImageSize();
        if (base.width <= 0 || base.height <= 0) return true;
        // A turn of no angle (the end of a swipe, a pixel-only report) neither scrolls nor zooms.
        if (delta == 0) return true;
        // Adjusted modifiers are used where the connected tool would see them, or where there is
        // no tool; a local tool works with the real ones.
        const Qt::KeyboardModifiers mods =
            (!m_localActive && (!m_tool || accepts(m_tool))) ? adjModifiers(we->modifiers()) : we->modifiers();
        if (mods & Qt::AltModifier) {
            const double z = a->ImageZoom();
            const double z2 = delta < 0 ? Nemro::ImageScale(z).ZoomOut().value() : Nemro::ImageScale(z).ZoomIn().value();
            // No further zoom step in this direction, so neither the view nor the settled update
            // is touched.
            if (z2 == z) return false;
            // Keeps the image point under the pointer in place. Going from zoom 1 to 2 with that
            // point at 100 and the pivot at 300, the new pivot is 100 + 200 * 1 / 2 = 200, and the
            // distance to the centre stays 200 view pixels.
            const PointT<double> q = m_multi->Viewport2Image(PointT<double>(pos.x, pos.y), true);
            const PointT<double> p = m_multi->ImagePivot();
            m_multi->SetImagePivotZoom(DPoint(q.x + (p.x - q.x) * z / z2, q.y + (p.y - q.y) * z / z2), z2, true);
        } else {
            // A turn scrolls 20 view pixels whatever the size of its angle. Dividing by the scale
            // converts that to image pixels, 10 at a scale of 2, so the speed on screen is the
            // same at any zoom.
            const double step = delta < 0 ? 20 : -20;
            const PointT<double> sc = m_multi->ImageScale();
            PointT<double> pv = m_multi->ImagePivot();
            // A sideways wheel (a tilt, a sideways swipe) and Control scroll horizontally.
            if (horizontal || (mods & Qt::ControlModifier)) pv.x += step / sc.x;
            else pv.y += step / sc.y;
            m_multi->SetImagePivot(pv, true);
        }
        EmitDefferedUpdate(true);
        return false;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(event);
        const bool press = event->type() == QEvent::KeyPress;
        bool handled = false;
        // Comes before the early returns below, so the record of keys the display has seen down is
        // kept up whichever tool is active.
        noteDisplayKey(ke->key(), press, ke->isAutoRepeat());
        if (ke->key() == Qt::Key_Space) {
            if (press) {
                if (m_noLocalTool || m_localActive) return false;
                if (m_tool && !m_tool->AllowsLocalToolWhilePressed() &&
                    (QApplication::mouseButtons() & Qt::LeftButton))
                    return false;
                if (m_multi->ActiveIndex() > 1) return false;
                // If the hand has ended in another way while the space bar is still down, key
                // repeat must not start it again.
                if (ke->isAutoRepeat()) return true;
                SetLocalTool(1);
                // SetLocalTool has just stored the buttons held at the start. If left was already
                // down, the hand gets a press at the saved position and can drag at once without a
                // new click.
                if (m_releasedButtons & Qt::LeftButton)
                    m_localTool->OnMousePress(m_savedPosition, m_releasedButtons, m_releasedModifiers, Qt::LeftButton,
                                              handled, time, nullptr);
                return true;
            }
            // The space bar ends only the hand it started; a guide tool stays active. Repeated
            // releases are swallowed, since the key is still down.
            if (!m_localActive || m_localTool != &m_moveTool) return false;
            if (ke->isAutoRepeat()) return true;
            SetLocalTool(-1);
            return true;
        }
        if (m_localActive) {
            if (accepts(m_localTool)) {
                if (press) m_localTool->OnKeyPress(ke->key(), ke->modifiers(), ke->isAutoRepeat(), handled, time);
                else m_localTool->OnKeyRelease(ke->key(), ke->modifiers(), ke->isAutoRepeat(), handled, time);
            }
            return handled;
        }
        if (m_ignoreKeys) return false;
        const Qt::KeyboardModifiers bit = modifierOfKey(ke->key());
        // The same bookkeeping as for buttons. A modifier let go under the local tool has its next
        // press dropped, and one pressed there has its release dropped, because the connected tool
        // didn't see the other half.
        Qt::KeyboardModifiers& swallow = press ? m_releasedModifiers : m_pressedModifiers;
        if (bit && (swallow & bit)) {
            swallow &= ~bit;
            return false;
        }
        return deliverKey(press, ke->key(), adjModifiers(ke->modifiers()), ke->isAutoRepeat(), time);
    }
    case QEvent::FocusIn:
        // Keys let go while another window had the keyboard: the system's state tells.
        releaseLostKeys(QGuiApplication::queryKeyboardModifiers(), false);
        return false;
    case QEvent::FocusOut: {
        // The keyboard moves to another widget or window, and with it the releases of the keys held
        // now: end what they hold (the temporary hand of the space bar too). A move between this
        // window's own views keeps them.
        QWidget* next = QApplication::focusWidget();
        if (next && next != vp && m_multi->FindIndexByObject(next) != SplitNone) return false;
        endHeldInput();
        return false;
    }
    case QEvent::Hide:
    case QEvent::EnabledChange:
        // A hidden or disabled view won't get the releases of what is held now, so they are made
        // up at once. Being enabled again needs nothing.
        if (event->type() == QEvent::Hide || !vp->isEnabled()) endHeldInput();
        return false;
    case QEvent::Enter: {
        endLostSpaceHand();
        releaseLostKeys(QGuiApplication::queryKeyboardModifiers(), false);
        if (vi != m_multi->ActiveIndex()) m_multi->SetActiveIndex(vi);
        if (FastViewport* a = ActiveViewport()) a->setFocus(Qt::MouseFocusReason);
        if (vp == m_entered) return false;
        const PointT<int> pos = pointerIn();
        if (m_localActive) {
            // Counted, not just passed on, so that SetLocalTool can tell at the end whether the
            // connected tool still needs a leave. m_entered stays as it was when the local tool
            // began.
            ++m_enterBalance;
            if (accepts(m_localTool)) m_localTool->OnEnterEvent(pos);
        } else {
            if (accepts(m_tool)) m_tool->OnEnterEvent(pos);
            m_entered = vp;
        }
        return false;
    }
    case QEvent::Leave: {
        if (m_assistant) m_assistant->SetMouse(PointT<int>(0, 0));
        const PointT<int> pos = pointerIn();
        if (m_localActive) {
            --m_enterBalance;
            if (accepts(m_localTool)) m_localTool->OnLeaveEvent(pos);
        } else {
            if (accepts(m_tool)) m_tool->OnLeaveEvent(pos);
            m_entered = nullptr;
        }
        return false;
    }
    case QEvent::Resize:
        // Opens the resize cycle that ViewportSized continues. An empty view has nothing to settle
        // and stays in state 0.
        if (m_deferredState == 0 && m_multi->BaseImageExist()) m_deferredState = 1;
        if (m_layout->ProgressWidget() && m_layout->ProgressWidget()->isVisible()) m_layout->RefreshProgressPosition();
        return false;
    default:
        return false;
    }
}

// Gives the key to the tool, and to the filter if the tool didn't handle it or doesn't take part
// in this view. A first press enters the key in m_heldKeys once and its release removes it;
// repeats change nothing there.
bool ImageWindow::deliverKey(bool press, int key, Qt::KeyboardModifiers mods, bool autoRepeat, unsigned long time)
{
    if (!autoRepeat) {
        const auto at = std::find(m_heldKeys.begin(), m_heldKeys.end(), key);
        if (press && at == m_heldKeys.end()) m_heldKeys.push_back(key);
        else if (!press && at != m_heldKeys.end()) m_heldKeys.erase(at);
    }
    bool handled = false;
    if (accepts(m_tool)) {
        if (press) m_tool->OnKeyPress(key, mods, autoRepeat, handled, time);
        else m_tool->OnKeyRelease(key, mods, autoRepeat, handled, time);
    }
    if (!handled && acceptsFilter(m_filter)) {
        if (press) m_filter->OnKeyPress(key, mods, autoRepeat, handled, time);
        else m_filter->OnKeyRelease(key, mods, autoRepeat, handled, time);
    }
    return handled;
}

// Makes up the releases that went to another window: for held modifiers missing from the real
// state, for keys the keyboard reports as up, or for everything held if all is set. While a local
// tool is active the keys stay recorded and wait.
void ImageWindow::releaseLostKeys(Qt::KeyboardModifiers real, bool all)
{
    if (m_heldKeys.empty() || m_localActive) return;
    // The keys are collected first because deliverKey removes them from m_heldKeys, which would
    // upset the loop over it.
    std::vector<int> lost;
    Qt::KeyboardModifiers gone;
    for (int key : m_heldKeys) {
        const Qt::KeyboardModifiers bit = modifierOfKey(key);
        // An arrow: the keyboard itself tells, where the display can (a quick switch of windows
        // moves no focus the toolkit reports).
        const bool up = !bit && displaySawDown(key) && Platform::KeyDownNow(key) == std::optional<bool>(false);
        if (all || (bit && !(real & bit)) || up) {
            lost.push_back(key);
            gone |= bit;
        }
    }
    // Modifiers being released are taken out of the reported state. With all set, Shift may still
    // be physically down, and the release would otherwise claim that it is held.
    const Qt::KeyboardModifiers mods = adjModifiers(real) & ~gone;
    for (int key : lost) deliverKey(false, key, mods, false, ToolClock());
}

// Records which of these keys the display itself confirmed as down when pressed. A later reading
// of "up" is trusted as a lost release only for them; a key that reached Qt without the display
// seeing it down isn't ended by that reading.
void ImageWindow::noteDisplayKey(int key, bool press, bool autoRepeat)
{
    if (key != Qt::Key_Space && key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up &&
        key != Qt::Key_Down)
        return;
    const auto at = std::find(m_displaySawDown.begin(), m_displaySawDown.end(), key);
    if (!press) {
        if (at != m_displaySawDown.end()) m_displaySawDown.erase(at);
        return;
    }
    if (autoRepeat) return;
    // KeyDownNow returns an optional. An empty one, where the state can't be told, equals neither
    // true nor false, so it is never taken as down here or as up in the checks elsewhere.
    const bool down = Platform::KeyDownNow(key) == std::optional<bool>(true);
    if (down && at == m_displaySawDown.end()) m_displaySawDown.push_back(key);
    else if (!down && at != m_displaySawDown.end()) m_displaySawDown.erase(at);
}

bool ImageWindow::displaySawDown(int key) const
{
    return std::find(m_displaySawDown.begin(), m_displaySawDown.end(), key) != m_displaySawDown.end();
}

// Ends the hand if the space bar was seen down and the keyboard now reports it up. A caller that
// goes on must fetch the current tool again, because true means the connected tool is back in
// charge.
bool ImageWindow::endLostSpaceHand()
{
    if (!m_localActive || m_localTool != &m_moveTool) return false;
    if (!displaySawDown(Qt::Key_Space) || Platform::KeyDownNow(Qt::Key_Space) != std::optional<bool>(false))
        return false;
    SetLocalTool(-1);
    return true;
}

void ImageWindow::endHeldInput()
{
    // The hand has to end first, because releaseLostKeys does nothing while a local tool is
    // active. If a guide tool is the active one, it stays and the held keys remain recorded.
    if (m_localActive && m_localTool == &m_moveTool) SetLocalTool(-1);
    releaseLostKeys(QGuiApplication::queryKeyboardModifiers(), true);
}

}  // namespace Nemro::DataView
