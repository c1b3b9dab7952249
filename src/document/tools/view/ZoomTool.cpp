/*
 * Steps the zoom on a click, fits a dragged rectangle to the viewport, or pans when Control is
 * held. The press picks the gesture from the key flags, moves feed the pan or the rectangle, and
 * the release carries it out. zoomInverse holds the direction chosen with the panel's buttons, and
 * Alt flips it while held. The zoomRect overlay is connected to the viewport in which the drag
 * runs, and its visible flag is what tells a rectangle from a click at release.
 */
#include "document/tools/view/ZoomTool.h"


#include <QApplication>
#include <QGuiApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <cmath>

#include "datastorage/foundation/Settings.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "document/tools/view/ViewToolCommon.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gpu/ImageScale.h"
#include "gui/StyleSeam.h"

namespace Nemro::Document::Tool {

namespace {
using enum ViewDetail::ViewCursors::Kind;
const char* const kZoomInverseKey = "ZoomInverse";

QFrame* separator()
{
    auto* f = new QFrame;
    f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    f->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    f->setMinimumHeight(18);
    return f;
}
}  // namespace

ZoomTool::ZoomTool()
{
    ViewDetail::InitIcons();

    // The overlay is constructed once; OnMouseMove later only updates its corners and shows it.
    zoomRect.BeginConstruct(8, 1.0f, false, 4);
    zoomRect.SetLineColor(Qt::white);
    zoomRect.DrawArea(0, 0, -1, -1, false, true, 1);
    zoomRect.EndConstruct();

    if (QCoreApplication* app = QCoreApplication::instance()) {
        // The signal is looked up by name at run time, because a plain QCoreApplication does not
        // have it and the string-based connect would then fail with a warning.
        if (app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
            connect(app, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
    }
}

ZoomTool::~ZoomTool()
{
    // The overlay is a member of this tool, so it is detached before it is destroyed and the
    // viewport is not left with its address.
    if (rectViewport) rectViewport->Disconnect(&zoomRect);
    // The entry may be delivering the event that ended the tool (a click on its buttons): it
    // goes when the event loop next runs.
    if (shortUI && !shortUI->parent()) shortUI->deleteLater();
    if (panel && !panel->parent()) panel->deleteLater();
}

// The clone is freshly constructed: the chosen zoom direction and the key state are not copied
// from this tool.
SmartPtr<WorkSpaceTool> ZoomTool::Clone() const { return SmartPtr<WorkSpaceTool>(new ZoomTool); }

void ZoomTool::SaveParameters(ISettings& settings) const { settings.setValue(kZoomInverseKey, zoomInverse); }

void ZoomTool::RestoreParameters(ISettings& settings)
{
    // The button group exists only once the panel has been built, so the panel is made before the
    // stored value is applied.
    if (!MakeShortPropertyUI()) return;
    const bool inverse = settings.value(kZoomInverseKey, false).toBool();
    QAbstractButton* b = zoomGroup->button(inverse ? 1 : 0);
    {
        const QSignalBlocker block(b);
        // Checking a button from code does not emit idClicked, so OnZoomClicked does not run;
        // zoomInverse is set and the cursor refreshed by hand below.
        b->setChecked(true);
    }
    zoomInverse = inverse;
    UpdateCursor(DataView::CursorRefresh);
}

void ZoomTool::OnConnectImageWindow()
{
    if (ImageWindowActiveViewport()) UpdateCursor(DataView::CursorRefresh);
}

void ZoomTool::OnDisconnectImageWindow()
{
    handDrag = handKeyHeld = altHeld = false;
    if (rectViewport) rectViewport->Disconnect(&zoomRect);
    // Forgetting the viewport makes the next rectangle drag connect the overlay again. A kept
    // pointer could compare equal to the active viewport and the connection would be skipped.
    rectViewport = nullptr;
}

// Builds the panel and its top-bar entry on demand and caches each on its own. The method is
// const, hence the const_cast to get a receiver for the slots.
QWidget* ZoomTool::MakeShortPropertyUI() const
{
    if (!panel) {
        auto* p = new QWidget;
        p->setObjectName(QStringLiteral("ZoomToolPanel"));
        auto* row = new QHBoxLayout(p);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        btnZoomIn = new QToolButton(p);
        btnZoomIn->setObjectName(QStringLiteral("btnZoomIn"));
        btnZoomIn->setCheckable(true);
        GUI::setStyleIcon(btnZoomIn, "tools/zoom_in", "ToolButton");
        btnZoomOut = new QToolButton(p);
        btnZoomOut->setObjectName(QStringLiteral("btnZoomOut"));
        btnZoomOut->setCheckable(true);
        GUI::setStyleIcon(btnZoomOut, "tools/zoom_out", "ToolButton");
        btnFitToView = new QPushButton(p);
        btnFitToView->setObjectName(QStringLiteral("btnFitToView"));
        btnActualSize = new QPushButton(p);
        btnActualSize->setObjectName(QStringLiteral("btnActualSize"));
        row->addWidget(btnZoomIn);
        row->addWidget(btnZoomOut);
        row->addWidget(separator());
        row->addWidget(btnFitToView);
        row->addWidget(separator());
        row->addWidget(btnActualSize);
        zoomGroup = new QButtonGroup(p);
        zoomGroup->setExclusive(true);
        // The ids carry meaning: 0 is zoom in and 1 is zoom out, as OnZoomClicked and
        // RestoreParameters expect.
        zoomGroup->addButton(btnZoomIn, 0);
        zoomGroup->addButton(btnZoomOut, 1);
        zoomGroup->button(zoomInverse ? 1 : 0)->setChecked(true);
        auto* self = const_cast<ZoomTool*>(this);
        connect(btnFitToView, &QPushButton::clicked, self, &ZoomTool::OnFitToView);
        connect(btnActualSize, &QPushButton::clicked, self, &ZoomTool::OnActualSize);
        connect(zoomGroup, &QButtonGroup::idClicked, self, &ZoomTool::OnZoomClicked);
        // The panel must be stored before Retranslate is called, since that returns early without
        // one and the buttons would stay without text.
        panel = p;
        self->Retranslate();
    }
    // The top-bar entry: the tool button, then the zoom controls.
    if (!shortUI) shortUI = new CombinedTopUIWidget(nullptr, panel, IconName());
    return shortUI;
}

void ZoomTool::Retranslate()
{
    if (!panel) return;
    btnZoomIn->setToolTip(QCoreApplication::translate("ZoomTool", "Zoom In"));
    btnZoomOut->setToolTip(QCoreApplication::translate("ZoomTool", "Zoom Out"));
    btnFitToView->setText(QCoreApplication::translate("ZoomTool", "Fit to View"));
    const QString actual = QCoreApplication::translate("ZoomTool", "Actual Size");
    // The source text is a key; its English display text is "100%".
    btnActualSize->setText(actual == QLatin1String("Actual Size") ? QStringLiteral("100%") : actual);
}

void ZoomTool::OnZoomClicked(int id)
{
    const bool inverse = id == 1;
    // An exclusive group also reports a click on the button that is already checked; nothing
    // changes then.
    if (inverse == zoomInverse) return;
    zoomInverse = inverse;
    UpdateCursor(DataView::CursorRefresh);
}

void ZoomTool::OnFitToView()
{
    DataView::ImageWindow* w = ImageWindow();
    if (w && w->BaseImageExist()) w->Fit2Viewport(true);
}

void ZoomTool::OnActualSize()
{
    DataView::ImageWindow* w = ImageWindow();
    if (w && w->BaseImageExist()) w->Reset();
}

void ZoomTool::setCursor(int kind)
{
    cursors.set(ImageWindowActiveViewport(), kind);
}

void ZoomTool::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    GPU::FastViewport* a = ImageWindowActiveViewport();
    if (!a) return;
    if (mode == DataView::CursorRefresh && !IsToolCursorVisible()) return;
    if (mode == DataView::CursorHide) {
        setCursor(kArrow);
        return;
    }
    const double zoom = a->ImageZoom();
    // Either flag shows the hand. handKeyHeld keeps it after a pan has ended with Control still
    // down, and handDrag keeps it when Control is let go in the middle of a pan.
    if (handDrag || handKeyHeld)
        setCursor(pressed ? kClosed : kOpen);
    else if (zoomInverse == altHeld)
        setCursor(zoom >= Nemro::ImageScale::MaxZoomIn() ? kZoomNone : kZoomIn);
    else
        setCursor(Nemro::ImageScale::MaxZoomOut() >= zoom ? kZoomNone : kZoomOut);
}

void ZoomTool::OnImageZoom(double) { UpdateCursor(DataView::CursorRefresh); }

// Snapping works in image coordinates: the view point is converted, SnapToGuides returns a shift
// to add to it, and the result is converted back to view pixels.
DataView::PointT<double> ZoomTool::snapped(const DataView::PointT<double>& p) const
{
    if (!CanSnap()) return p;
    DataView::ImageWindow* w = ImageWindow();
    DataView::PointT<double> i = w->Viewport2Image(p);
    const DataView::PointT<double> s = SnapToGuides(i);
    i.x += s.x;
    i.y += s.y;
    return w->Image2Viewport(i);
}

void ZoomTool::startPan(const DataView::PointT<int>& pos)
{
    lastPos = pos;
    // Kept for endPan, which compares it with the rectangle visible at the end of the drag.
    pressViewRect = ViewDetail::TruncatedViewRect(ImageWindow());
    UpdateCursor(DataView::CursorRefresh);
}

void ZoomTool::panTo(const DataView::PointT<int>& pos)
{
    DataView::ImageWindow* w = ImageWindow();
    const DataView::PointT<double> c = w->ImagePivot();
    const DataView::PointT<double> s = w->ImageScale();
    // A drag of 30 view pixels to the right at scale 3 lowers the pivot by 10 image pixels, which
    // keeps the grabbed image point under the pointer.
    w->SetImagePivot(DPoint(c.x + (lastPos.x - pos.x) / s.x, c.y + (lastPos.y - pos.y) / s.y), true);
    lastPos = pos;
}

void ZoomTool::endPan()
{
    DataView::ImageWindow* w = ImageWindow();
    // The deferred update is requested only if a side of the visible rectangle has changed in
    // whole pixels; a smaller shift needs none.
    if (w && ViewDetail::TruncatedViewRect(w) != pressViewRect) {
        w->EmitDefferedUpdate(false);
        pressViewRect = DataView::RectT<int>();
    }
    UpdateCursor(DataView::CursorRefresh);
}

// Brings the key flags in line with the keys held, outside a press only. The key that set the
// current mode keeps it while held; otherwise Control wins over Alt. With both held, an Alt mode
// stays, while a tool with no mode starts the hand. The two modes are never both set here.
void ZoomTool::takeKeys(Qt::KeyboardModifiers held)
{
    if (pressed) return;
    const bool alt = held & Qt::AltModifier, control = held & Qt::ControlModifier;
    bool hand = handKeyHeld && control, option = altHeld && alt;
    if (!hand && !option) {
        hand = control;
        option = !control && alt;
    }
    // handDrag is compared as well because the end of a pan clears it while handKeyHeld may stay
    // set; the two are then made equal again.
    if (hand == handKeyHeld && hand == handDrag && option == altHeld) return;
    handKeyHeld = handDrag = hand;
    altHeld = option;
    UpdateCursor(DataView::CursorRefresh);
}

void ZoomTool::OnEnterEvent(const DataView::PointT<int>& pos)
{
    takeKeys(QGuiApplication::queryKeyboardModifiers());
    WorkSpaceTool::OnEnterEvent(pos);
}

void ZoomTool::OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                            Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    DataView::ImageWindow* w = ImageWindow();
    if (button != Qt::LeftButton || !w || !w->BaseImageExist()) return;
    // Must run before pressed is set, because takeKeys leaves the flags alone during a press.
    takeKeys(modifiers);
    pressed = true;
    handled = true;
    if (!handDrag) handDrag = handKeyHeld;
    if (handDrag) {
        startPan(pos);
        return;
    }
    BeginSnapping();
    const DataView::PointT<double> p = snapped(DataView::PointT<double>(pos.x, pos.y));
    // The start corner is cut to a whole view pixel, for example 12.7 to 12; the moving corner
    // keeps its fraction.
    rectStart = DataView::PointT<double>(std::trunc(p.x), std::trunc(p.y));
    UpdateCursor(DataView::CursorRefresh);
}

void ZoomTool::OnMouseDblClick(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                               Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                               unsigned long time, const TabletInfo* tablet)
{
    // The second press of a double click arrives here instead of as a press, so it is passed on
    // and quick clicks are not lost.
    OnMousePress(pos, buttons, modifiers, button, handled, time, tablet);
}

void ZoomTool::OnMouseMove(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers,
                           bool& handled, unsigned long, const TabletInfo*)
{
    // Left must be the only button down. With Alt held the gesture stays a click, so no rectangle
    // is started.
    if (buttons != Qt::LeftButton || !pressed || altHeld || !ImageWindow()) return;
    handled = true;
    if (handDrag) {
        panTo(pos);
        return;
    }
    const DataView::PointT<double> p = snapped(DataView::PointT<double>(pos.x, pos.y));
    const double dx = std::fabs(rectStart.x - p.x);
    const double dy = std::fabs(rectStart.y - p.y);
    // A rectangle starts once either side reaches 20 view pixels: 25 by 3 starts one, 15 by 15 is
    // still a click. Once visible it follows the pointer even when it shrinks below that.
    if (dx < 20 && dy < 20 && !zoomRect.IsVisibleFlag()) return;
    const double left = std::min(p.x, rectStart.x);
    const double top = std::min(p.y, rectStart.y);
    const double right = left + dx;
    const double bottom = top + dy;
    GPU::FastViewport* active = ImageWindowActiveViewport();
    // The overlay belongs to one viewport at a time, so it leaves the previous one before it joins
    // the active one.
    if (active != rectViewport) {
        if (rectViewport) rectViewport->Disconnect(&zoomRect);
        rectViewport = active;
        if (rectViewport) rectViewport->Connect(&zoomRect, GPU::InsertAbove, nullptr);
    }
    zoomRect.BeginUpdate();
    // The far corner is passed one pixel short: a drag from x = 10 to 40 gives 10 and 39.
    zoomRect.UpdateArea(1, left, top, right - 1, bottom - 1, false);
    zoomRect.SetVisible(true);
    zoomRect.EndUpdate();
}

void ZoomTool::OnMouseRelease(const DataView::PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                              Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo*)
{
    if (button != Qt::LeftButton || !pressed) return;
    bool ignored = false;
    // Replays the release point as a last move while pressed is still set. The left button is
    // passed explicitly because OnMouseMove demands it. A jump past the threshold with no move in
    // between thus still gives a rectangle.
    OnMouseMove(pos, Qt::LeftButton, modifiers, ignored, time, nullptr);
    pressed = false;
    handled = true;
    DataView::ImageWindow* w = ImageWindow();
    if (handDrag) {
        // handKeyHeld is left as it is, so with Control still down the hand cursor stays and the
        // next press pans again.
        handDrag = false;
        endPan();
    } else if (!zoomRect.IsVisibleFlag()) {
        const DataView::PointT<double> p = snapped(DataView::PointT<double>(pos.x, pos.y));
        if (zoomInverse == altHeld) DoZoomIn(p, false);
        else DoZoomOut(p, false);
    } else {
        const DataView::RectT<double> b = zoomRect.ScreenBounds();
        if (w && b.left < b.right && b.top < b.bottom) {
            const DataView::RectT<int> img = w->Image2Viewport(w->BaseImageRect());
            // The rectangle is clipped to the image in view pixels, so empty margins around the
            // image do not take part in the fit.
            DataView::RectT<double> r(std::max(b.left, double(img.left)), std::max(b.top, double(img.top)),
                                      std::min(b.right, double(img.right)), std::min(b.bottom, double(img.bottom)));
            // A rectangle that does not reach into the image has no part to fit: it is ignored
            // rather than fitted as an inverted rectangle.
            if (r.left < r.right && r.top < r.bottom) {
                // Rounded outward so that partly covered pixels are included: 10.3 to 20.2 becomes
                // 10 to 21.
                const DataView::RectT<int> v(int(std::floor(r.left)), int(std::floor(r.top)),
                                             int(std::ceil(r.right)), int(std::ceil(r.bottom)));
                const DataView::RectT<int> i = w->Viewport2Image(v);
                w->FitRect2Viewport(IRect(i.left, i.top, i.right, i.bottom), true);
                w->EmitDefferedUpdate(false);
            }
        }
        // Hidden whether or not anything was fitted; if the flag stayed set, the next plain click
        // would be handled as a rectangle.
        zoomRect.SetVisible(false);
    }
    EndSnapping();
}

// During a rectangle drag the wheel changes the snap shift instead of reaching the view, and the
// move is replayed at the same position so that the rectangle takes up the new shift at once. In
// other states the event is left unhandled.
void ZoomTool::OnMouseWheel(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                            Qt::KeyboardModifiers modifiers, int delta, Qt::Orientation, bool& handled,
                            unsigned long time)
{
    if (!pressed || handDrag || !CanSnap()) return;
    CreateSnapShift(delta, modifiers & Qt::ShiftModifier);
    bool ignored = false;
    OnMouseMove(pos, buttons, modifiers, ignored, time, nullptr);
    handled = true;
}

void ZoomTool::OnKeyPress(unsigned key, Qt::KeyboardModifiers, bool autoRepeat, bool& handled, unsigned long)
{
    if (autoRepeat) return;
    if (pressed) {
        // During a press other keys are ignored, so pressing Control or Alt cannot switch a
        // gesture that is already running.
        if (key != Qt::Key_Escape) return;
        handled = true;
        EndSnapping();
        zoomRect.SetVisible(false);
        // Clearing pressed makes the later button release return early, so an abandoned rectangle
        // or click does not zoom.
        handDrag = handKeyHeld = pressed = altHeld = false;
        UpdateCursor(DataView::CursorRefresh);
        return;
    }
    if (key == Qt::Key_Control) {
        // The first key held wins: Control is ignored while Alt is active, and Alt while the hand
        // is, which keeps the two modes apart.
        if (altHeld) return;
        handled = true;
        handKeyHeld = handDrag = true;
        UpdateCursor(DataView::CursorRefresh);
    } else if (key == Qt::Key_Alt) {
        if (handDrag || handKeyHeld) return;
        handled = true;
        altHeld = true;
        UpdateCursor(DataView::CursorRefresh);
    }
}

void ZoomTool::OnKeyRelease(unsigned key, Qt::KeyboardModifiers, bool autoRepeat, bool& handled, unsigned long)
{
    if (autoRepeat) return;
    if (key == Qt::Key_Alt && altHeld) {
        handled = true;
        altHeld = false;
        UpdateCursor(DataView::CursorRefresh);
    }
    if (key == Qt::Key_Control && (handKeyHeld || handDrag)) {
        handled = true;
        handKeyHeld = false;
        // A pan under way outlives the key: handDrag stays set until the button release ends the
        // drag.
        if (!pressed) handDrag = false;
        UpdateCursor(DataView::CursorRefresh);
    }
}

// The position is in view pixels and may be fractional, since a snapped point is passed in. The
// cursor is refreshed only after a real step, which may have reached the limit.
void ZoomTool::DoZoomIn(const DataView::PointT<double>& at, bool slow)
{
    DataView::ImageWindow* w = ImageWindow();
    if (w && ViewDetail::ZoomStepAt(w, at, true, slow)) UpdateCursor(DataView::CursorRefresh);
}

void ZoomTool::DoZoomOut(const DataView::PointT<double>& at, bool slow)
{
    DataView::ImageWindow* w = ImageWindow();
    if (w && ViewDetail::ZoomStepAt(w, at, false, slow)) UpdateCursor(DataView::CursorRefresh);
}

}  // namespace Nemro::Document::Tool
