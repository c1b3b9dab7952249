/*
 * Implements a colour well that a left click arms as an eye-dropper. While armed it filters the
 * whole application's events: input for its own form mostly passes, most other mouse and keyboard
 * input is swallowed, and the pointer changes over the image. A left press elsewhere reads a
 * colour from another colour-giving widget or from the image, stores it, announces it and disarms
 * the well. The armed well is held in one static pointer shared by all wells, so arming one
 * disarms the previous one. Each path out of the armed state has to remove both the event filter
 * and the override cursor.
 */
#include "document/colorpanels/ColorWidget2.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <vector>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "document/layers/Layer.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "dataview/ImageWindow.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "gui/ColorDialog.h"
#include "style/Palette.h"

namespace Nemro::GUI {

using Nemro::DataStorage::ColorExchange;

ColorWidget2* ColorWidget2::selectedColorWidget = nullptr;

namespace {

// Built on the first call, so it does not depend on the order in which static objects are
// initialised.
const ColorExchange& transparentColour() {
    static const ColorExchange value{QColor(Qt::transparent)};
    return value;
}

// The pyramid of the active layer, or of its mask while the mask is being edited.
const Nemro::DataStorage::DataPyramid* activePyramid(const Nemro::Document::WorkSpace* ws) {
    if (!ws || !ws->Graph())
        return nullptr;
    // A single active layer selects its own pyramid; with none or several there is no one layer to
    // read, and SG_DataPyramid() is used instead.
    const auto& active = ws->GetActiveLayers();
    if (active.layers.size() != 1)
        return ws->SG_DataPyramid();
    return ws->Graph()->LayerPyramid(active.layers.front(), active.maskSelected != 0);
}

Nemro::GPU::FastViewport* activeViewport(const Nemro::Document::WorkSpace* ws) {
    if (!ws || !ws->ImageWindow())
        return nullptr;
    return ws->ImageWindow()->ActiveViewport();
}

}  // namespace

ColorWidget2::ColorWidget2(QWidget* parent) : ColorWidget(parent) {
    m_eyeDropper = Nemro::DataStorage::LoadResourceCursor("EyeDrop_32x32.png", 2, 15);
}

ColorWidget2::~ColorWidget2() {
    // The armed-well pointer never outlives its well.
    if (selectedColorWidget == this)
        disarm();
    else
        popCursor();
}

// Override cursors form a stack for the whole application. The flag makes this well remove exactly
// the one it pushed, so repeated calls do not pop a cursor set by other code.
void ColorWidget2::popCursor() {
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

// Undoes Select and can be called in any state: the static pointer is cleared only while it names
// this well, so another armed well stays armed.
void ColorWidget2::disarm() {
    qApp->removeEventFilter(this);
    popCursor();
    if (selectedColorWidget == this)
        selectedColorWidget = nullptr;
    update();
}

// The previous well is disarmed while the pointer still names it; once overwritten, nothing would
// lead back to its filter and cursor.
void ColorWidget2::Select() {
    if (selectedColorWidget && selectedColorWidget != this)
        selectedColorWidget->disarm();
    selectedColorWidget = this;
    qApp->installEventFilter(this);
    update();
}

// The first click arms and the second disarms. The second one arrives here because OnMousePress
// lets presses inside the form through.
void ColorWidget2::mousePressEvent(QMouseEvent* event) {
    if (isEnabled() && event->button() == Qt::LeftButton) {
        if (isArmed())
            disarm();
        else
            Select();
    }
    QWidget::mousePressEvent(event);
}

// Emptying waits for the release and needs the pointer still over the well, so dragging off before
// letting go cancels it.
void ColorWidget2::mouseReleaseEvent(QMouseEvent* event) {
    if (isEnabled() && event->button() == Qt::RightButton && rect().contains(event->pos()) && emptyOnRightClick)
        setEmptyColor();
    QWidget::mouseReleaseEvent(event);
}

void ColorWidget2::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    // The first press of a double click has already armed an idle well, so it is disarmed before
    // the dialog opens; otherwise the filter would swallow the dialog's input.
    if (isArmed())
        disarm();
    ColorDialog* dialog = ColorDialog::ShowColorDialog(color(), this, QCoreApplication::translate("ColorDialog", "Select Color"), m_ws);
    (void)dialog;
}

// The transparent colour is ignored, leaving the well unchanged and sending no signal. For other
// colours the well is set first, so a listener that reads it finds the new value.
void ColorWidget2::onColorSelected(const ColorExchange& colour) {
    if (colour.IsEqual(transparentColour(), false))
        return;
    setColor(colour);
    emit colorSelected(colour);
}

// A hidden well must not stay armed: its application filter would go on swallowing input with
// nothing on screen to click for disarming.
void ColorWidget2::hideEvent(QHideEvent* event) {
    if (isArmed())
        disarm();
    else
        popCursor();
    ColorWidget::hideEvent(event);
}

void ColorWidget2::paintEvent(QPaintEvent* event) {
    ColorWidget::paintEvent(event);
    if (!isArmed())
        return;
    sBorderDef b;
    getStyleOption(b);
    const double w = b.width;
    QPainter p(this);
    p.setPen(QPen(Nemro::Style::Skin::getColor(Nemro::Style::Skin::ColorWidget2Pen, QColor(200, 0, 0)), 1, Qt::SolidLine,
                  Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // The half-pixel offsets put the one-pixel pen on whole pixels. With border width 1, a 20 by
    // 20 well gives the rectangle (0.5, 1.5) of size 19 by 17, drawn over what the base class
    // painted.
    p.drawRect(QRectF(w - 0.5, w + 0.5, width() - 2 * w + 1, height() - 2 * w - 1));
}

// The form is the well's parent widget with everything below it. isAncestorOf stops at window
// boundaries, so a dialog or popup opened from the form counts as outside, and without a parent
// nothing is inside.
bool ColorWidget2::insideForm(QObject* target) const {
    QWidget* form = parentWidget();
    auto* widget = qobject_cast<QWidget*>(target);
    if (!form || !widget)
        return false;
    return widget == form || form->isAncestorOf(widget);
}

bool ColorWidget2::overImage(const QPoint& global, QWidget** viewport, QPoint* local) const {
    Nemro::GPU::FastViewport* vp = activeViewport(m_ws);
    // widgetAt returns the topmost widget, so a panel or another window covering the viewport at
    // this point rules out a pick.
    if (!vp || QApplication::widgetAt(global) != vp)
        return false;
    const QPoint p = vp->mapFromGlobal(global);
    const auto size = vp->BaseImageSize();
    Nemro::Detail::RectT<int> r = vp->Image2Viewport(Nemro::Detail::RectT<int>(0, 0, size.width, size.height));
    // The image may reach past the viewport when zoomed in, so its rectangle is cut to the visible
    // part: one spanning -20 to 180 in a viewport 150 wide becomes 0 to 150. The output arguments
    // are written only on success.
    if (!r.isEmpty()) {
        r.left = std::max(r.left, 0);
        r.top = std::max(r.top, 0);
        r.right = std::min(r.right, vp->width());
        r.bottom = std::min(r.bottom, vp->height());
    }
    if (!r.contains(p.x(), p.y()))
        return false;
    *viewport = vp;
    *local = p;
    return true;
}

bool ColorWidget2::OnHoverEnter(QObject* target, QEvent* event) { return OnHoverMove(target, event); }

// Widgets that offer colours themselves get their hover events untouched; for other targets the
// event is used to steer the cursor and then swallowed.
bool ColorWidget2::OnHoverMove(QObject* target, QEvent* event) {
    if (qobject_cast<IColorExchanger*>(target))
        return false;
    auto* hover = static_cast<QHoverEvent*>(event);
    QPoint global = QCursor::pos();
    if (auto* widget = qobject_cast<QWidget*>(target))
        global = widget->mapToGlobal(hover->pos());
    cursorAt(global);
    return true;
}

void ColorWidget2::cursorAt(const QPoint& global) {
    QWidget* vp = nullptr;
    QPoint local;
    if (overImage(global, &vp, &local)) {
        // Runs on every pointer move, so the cursor is pushed only on entering the image; a push
        // per move would pile up on the stack and popCursor would remove just one.
        if (!m_cursorSet) {
            QApplication::setOverrideCursor(m_eyeDropper);
            m_cursorSet = true;
        }
    } else {
        popCursor();
    }
}

// Reads one pixel from level 0 of the shown pyramid. The picked argument stays untouched when
// there is no level or the point lies outside it.
bool ColorWidget2::pickShown(Nemro::GPU::FastViewport* viewport, const QPoint& local, ColorExchange& picked) const {
    const Nemro::DataStorage::DataPyramid* pyramid = Nemro::Document::ShownPyramid(m_ws);
    if (!pyramid || pyramid->levelCount() == 0)
        return false;
    const Nemro::Detail::PointT<int> at = viewport->Viewport2Image(Nemro::Detail::PointT<int>(local.x(), local.y()), pyramid);
    const Nemro::DataStorage::PyramidLevel& level = pyramid->level(0);
    // A rectangle of one pixel, such as (10, 20, 11, 21) for the point (10, 20), cut to the
    // level's bounds; an empty result means the point missed the data.
    const Nemro::Detail::RectT<int> pixel = Nemro::Detail::RectT<int>(at.x, at.y, at.x + 1, at.y + 1) & level.bounds();
    if (pixel.isEmpty())
        return false;
    ColorExchange colour(level.pixelFormat(3), level.profile(), nullptr);
    // The read asks for the format the ColorExchange reports, so the values match the components
    // they are copied into. The loop stops at five, the size of px.
    const Nemro::DataStorage::PixelFormat pf = colour.PF();
    float px[5] = {0, 0, 0, 0, 1};
    Nemro::DataStorage::getData(level, pixel, px, unsigned(pf.pixelSize()), pf);
    for (int i = 0; i < pf.count() && i < 5; ++i)
        colour.components[i] = px[i];
    picked = colour;
    return true;
}

// Tries the sources in order: the shown pyramid alone when m_picksShown is set, then the active
// pyramid, then the layer's own data. A false result makes OnMousePress leave the well armed for
// another try.
bool ColorWidget2::pickAt(Nemro::GPU::FastViewport* viewport, const QPoint& local, ColorExchange& picked) const {
    using Nemro::DataStorage::PixelFormat;
    if (m_picksShown)
        return pickShown(viewport, local, picked);
    const Nemro::DataStorage::DataPyramid* pyramid = activePyramid(m_ws);
    if (pyramid) {
        const Nemro::Detail::PointT<int> at =
            viewport->Viewport2Image(Nemro::Detail::PointT<int>(local.x(), local.y()), pyramid);
        PixelFormat format;
        if (pyramid->levelCount() > 0)
            format = pyramid->baseLevel().pixelFormat(3);
        picked = ColorExchange(format, pyramid->profile(), nullptr);
        if (pyramid->levelCount() > 0)
            Nemro::DataStorage::getData(pyramid->baseLevel(), Nemro::Detail::RectT<int>(at.x, at.y, at.x + 1, at.y + 1),
                                        picked.components, unsigned(sizeof(picked.components)), picked.PF());
        return true;
    }
    // A render graph that keeps no pyramid per layer: the active layer's own raster (or mask),
    // placed at its offset in the document.
    if (!m_ws || !m_ws->Document())
        return false;
    const auto& active = m_ws->GetActiveLayers();
    if (active.layers.size() != 1)
        return false;
    const Nemro::Document::Layer* layer = m_ws->Document()->GetLayer(active.layers.front()).get();
    if (!layer)
        return false;
    const Nemro::Detail::PointT<int> at = viewport->Viewport2Image(Nemro::Detail::PointT<int>(local.x(), local.y()));
    if (active.maskSelected != 0 && layer->HasMask()) {
        const Nemro::DataStorage::DataChannel& mask = *layer->Mask();
        // Document coordinates become mask coordinates by subtracting the offset: a point at (120,
        // 50) with offset (100, 30) reads (20, 20). The raster below is handled in the same way
        // with the layer's offset.
        const Nemro::Detail::PointT<int> p{at.x - layer->MaskOffset().x, at.y - layer->MaskOffset().y};
        const PixelFormat format(Nemro::DataStorage::ChannelSet{Nemro::DataStorage::Mask}, mask.type());
        // Eight zeroed, aligned bytes hold one mask sample of up to that width, whatever type the
        // mask has.
        alignas(8) unsigned char sample[8] = {};
        Nemro::DataStorage::getData(mask, Nemro::Detail::RectT<int>(p.x, p.y, p.x + 1, p.y + 1), sample, sizeof(sample));
        picked = ColorExchange(format, Nemro::DataStorage::ProfilePtr(), sample);
        return true;
    }
    const Nemro::DataStorage::PixelPlane& plane = layer->RasterPlane();
    picked = ColorExchange(plane.pixelFormat(3), plane.profile(), nullptr);
    const Nemro::Detail::PointT<int> p{at.x - layer->Offset().x, at.y - layer->Offset().y};
    Nemro::DataStorage::getData(plane, Nemro::Detail::RectT<int>(p.x, p.y, p.x + 1, p.y + 1), picked.components,
                                unsigned(sizeof(picked.components)), picked.PF());
    return true;
}

// Returning true swallows the press, false delivers it. Outside the form it is swallowed even when
// nothing is picked, so a miss or another button triggers nothing underneath and the well stays
// armed.
bool ColorWidget2::OnMousePress(QObject* target, QEvent* event) {
    if (insideForm(target))
        return false;
    auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton)
        return true;
    // Asked before the image test, since such a widget supplies its own colour from a position in
    // its own coordinates.
    if (auto* exchanger = qobject_cast<IColorExchanger*>(target)) {
        ColorExchange picked;
        if (exchanger->GetColor(press->pos().x(), press->pos().y(), picked)) {
            setColor(picked);
            emit colorSelected(picked);
            disarm();
        }
        return true;
    }
    QWidget* vp = nullptr;
    QPoint local;
    if (!overImage(press->globalPos(), &vp, &local))
        return true;
    // The cast holds because overImage stores nothing but the active FastViewport in vp.
    auto* viewport = static_cast<Nemro::GPU::FastViewport*>(vp);
    ColorExchange picked;
    if (!pickAt(viewport, local, picked))
        return true;
    setColor(picked);
    emit colorSelected(picked);
    disarm();
    return true;
}

// A QShortcut is judged by its parent widget; a QAction can sit in several menus or toolbars and
// counts as inside when one of them belongs to the form.
bool ColorWidget2::shortcutInsideForm(QObject* target) const {
    if (auto* shortcut = qobject_cast<QShortcut*>(target))
        return insideForm(shortcut->parentWidget());
    if (auto* action = qobject_cast<QAction*>(target)) {
        for (QWidget* widget : action->associatedWidgets())
            if (insideForm(widget))
                return true;
        return false;
    }
    return insideForm(target);
}

// Sees every event of the application's main thread while the well is armed; true stops the event,
// false lets it go on. The shortcut test has to come before the widget test, because actions and
// shortcut objects are not widgets and would otherwise pass.
bool ColorWidget2::eventFilter(QObject* watched, QEvent* event) {
    // A shortcut goes to its action or shortcut object, not to a widget: one of the form passes,
    // every other is swallowed, so no command of the window runs while the well is armed.
    if (event->type() == QEvent::Shortcut)
        return !shortcutInsideForm(watched);
    // The windowing system's events reach the window first and its widgets next: only the
    // widget's copy is judged, or a press on the well itself (the second click that disarms it or
    // opens the dialog) would be swallowed before the well sees it.
    if (!watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
        return true;
    case QEvent::MouseButtonPress:
        return OnMousePress(watched, event);
    case QEvent::HoverEnter:
        return OnHoverEnter(watched, event);
    case QEvent::HoverMove:
        return OnHoverMove(watched, event);
    case QEvent::HoverLeave:
        if (qobject_cast<IColorExchanger*>(watched))
            return false;
        popCursor();
        return true;
    case QEvent::ShortcutOverride:
        // Escape belongs to the armed well wherever the focus is: it disarms the well (below) and
        // reaches no shortcut (a dialog's cancel, an editor's end of editing).
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        // Taken as the focus widget's own key, so the shortcut map fires nothing; the key press
        // that follows is swallowed below.
        if (insideForm(watched))
            return false;
        event->accept();
        return true;
    case QEvent::MouseMove:
    case QEvent::Enter:
        if (insideForm(watched))
            return false;
        // The view sends no hover events: the pointer's real moves (the view tracks the mouse)
        // and its entering a widget steer the eye-dropper cursor.
        if (!qobject_cast<IColorExchanger*>(watched))
            cursorAt(event->type() == QEvent::MouseMove ? static_cast<QMouseEvent*>(event)->globalPos() : QCursor::pos());
        return true;
    case QEvent::Leave:
        if (insideForm(watched))
            return false;
        // Only leaving the image view takes the cursor away; a Leave from some other widget says
        // nothing about the pointer being over the image.
        if (watched == activeViewport(m_ws))
            popCursor();
        return true;
    case QEvent::KeyPress:
        // Checked before the form test, so Escape disarms even while a field of the form has the
        // focus. Other keys still reach the form, which keeps its fields editable.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            disarm();
            return true;
        }
        return !insideForm(watched);
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
        return !insideForm(watched);
    // Events not listed, such as painting, timers and the wheel, pass, so the windows keep working
    // while the well waits for a pick.
    default:
        return false;
    }
}

}  // namespace Nemro::GUI
