/*
 * Keeps a colour value in m_color and what is painted in m_display, and reports changes through
 * signals. Emptiness is nothing more than a zero alpha in m_display, so an emptied well still
 * remembers its colour. New colours arrive through setColor(), which drops also use, or through
 * onColorSelected(); both refresh m_display before emitting, so slots see the new state.
 */
#include "gui/ColorWidget.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "cmm/ColorExchangeIO.h"
#include "gui/StyleSeam.h"

namespace Nemro::GUI {

using Nemro::DataStorage::ColorExchange;

namespace {

const char* const kColorMime = "application/nemro-color-drag&drop";

const ColorExchange& transparentValue() {
    static const ColorExchange value{QColor(Qt::transparent)};
    return value;
}

}  // namespace

// Shared by all wells: assigning another function replaces the dialog everywhere. It must not be
// null, as callColorDlg() calls it unchecked.
ColorDialogFunc ColorWidget::myColorDialogFunc = &ColorWidget::QColorDialogFunc;

ColorWidget::ColorWidget(QWidget* parent) : QWidget(parent) {
    // Registers the type under the name used in the signal signatures, which queued connections
    // need to copy the argument.
    qRegisterMetaType<ColorExchange>("Nemro::DataStorage::ColorExchange");
    setMouseTracking(true);
    setAcceptDrops(true);
}

void ColorWidget::QColorDialogFunc(const ColorExchange& colour, QWidget* receiver, const QString& title) {
    runDefaultColorDialog(colour, receiver, title);
}

void ColorWidget::refreshDisplay() {
    QColor shown = m_color.GetQColor();
    if (!shown.isValid())
        shown = Qt::black;
    m_display = Nemro::GUI::displayColor(shown, this);
}

void ColorWidget::setColor(ColorExchange colour) {
    // An equal colour is skipped unless the well is empty; then it must go through to make the
    // well show it again.
    if (colour.IsEqual(m_color, true) && !isEmpty())
        return;
    m_color = colour;
    refreshDisplay();
    update();
    emit colorChanged(m_color);
    if (index >= 0)
        emit changed(index);
}

// Presets the colour of an empty well without showing it or emitting anything. Hover signals,
// GetColor() and the dialog then start from this value.
void ColorWidget::setDefColor(const ColorExchange& colour) {
    if (isEmpty())
        m_color = colour;
}

// Emits changed() but not colorChanged(), since m_color stays as it was.
void ColorWidget::setEmptyColor() {
    if (isEmpty())
        return;
    m_display.setAlpha(0);
    update();
    if (index >= 0)
        emit changed(index);
}

void ColorWidget::setStyleOption(const sBorderDef& border) {
    m_border = border.normalised();
    update();
}

bool ColorWidget::GetColor(int, int, ColorExchange& out) const {
    out = m_color;
    return true;
}

void ColorWidget::callColorDlg() {
    myColorDialogFunc(m_color, this, QCoreApplication::translate("ColorDialog", "Select Color"));
}

// Unlike setColor(), this also emits when the same colour is chosen again. The transparent value
// is ignored and leaves the well as it is.
void ColorWidget::onColorSelected(ColorExchange colour) {
    if (colour.IsEqual(transparentValue(), false))
        return;
    m_color = colour;
    refreshDisplay();
    update();
    emit colorSelected(m_color);
    emit colorChanged(m_color);
    if (index >= 0)
        emit changed(index);
}

bool ColorWidget::event(QEvent* event) {
    // Right click empties the well in this mode, so the context menu event is swallowed and does
    // not reach a parent.
    if (event->type() == QEvent::ContextMenu && emptyOnRightClick) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void ColorWidget::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled())
        return;
    if (event->button() == Qt::LeftButton && (clickMode == 1 || clickMode == 2) && !isEmpty())
        emit colorSelected(m_color);
    QWidget::mousePressEvent(event);
}

void ColorWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!isEnabled())
        return;
    // The button must be released inside the well, so moving off it first cancels the emptying.
    if (event->button() == Qt::RightButton && emptyOnRightClick && rect().contains(event->pos())) {
        m_display.setAlpha(0);
        update();
        if (index >= 0)
            emit changed(index);
    } else if (event->button() == Qt::LeftButton && clickMode == 0) {
        // The zero timer lets this handler finish before the dialog opens, and it does not fire if
        // the well is destroyed first.
        QTimer::singleShot(0, this, &ColorWidget::callColorDlg);
    }
    QWidget::mouseReleaseEvent(event);
}

void ColorWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!isEnabled())
        return;
    if (event->button() == Qt::LeftButton && clickMode == 1)
        QTimer::singleShot(0, this, &ColorWidget::callColorDlg);
}

void ColorWidget::enterEvent(QEvent*) {
    if (isEnabled())
        emit colorHoverEnter(m_color);
}

void ColorWidget::leaveEvent(QEvent*) {
    if (isEnabled())
        emit colorHoverLeave();
}

void ColorWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor c = isEnabled() ? m_display : disabledGrey(m_display);
    // The null image selects the solid colour; an empty well has alpha 0 and shows no fill.
    paintBorderedContent(p, this, m_border, nullptr, c);
}

bool ColorWidget::acceptsDrag(const QMimeData* data) {
    return data && data->hasFormat(QLatin1String(kColorMime)) && Nemro::CMM::cast_to_ColorExchange(data);
}

void ColorWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptsDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Going through setColor(), a drop emits colorChanged() and changed() but not colorSelected().
void ColorWidget::dropEvent(QDropEvent* event) {
    const ColorExchange* colour = Nemro::CMM::cast_to_ColorExchange(event->mimeData());
    if (!colour) {
        event->ignore();
        return;
    }
    setColor(*colour);
    event->acceptProposedAction();
}

}  // namespace Nemro::GUI
