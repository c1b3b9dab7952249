/*
 * Lets the user choose one colour through a button that paints it as a swatch. A click goes
 * through a replaceable function pointer to a dialog, and the dialog answers through the button's
 * onColorSelected slot, which stores the colour, repaints and announces the change. A transparent
 * answer means that nothing was chosen.
 */
#include "gui/ColorButton.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

#include "gui/StyleSeam.h"

namespace Nemro::GUI {

using Nemro::DataStorage::ColorExchange;

// The connection is made by signature text because the receiver is known only as a QWidget. The
// full type name also sets this signal apart from QColorDialog's own colorSelected(QColor). A null
// receiver leaves the dialog without parent and connection.
DefaultColorDialog::DefaultColorDialog(const QColor& initial, QWidget* receiver, const QString& title)
    : QColorDialog(initial, receiver) {
    setWindowTitle(title);
    if (receiver)
        connect(this, SIGNAL(colorSelected(Nemro::DataStorage::ColorExchange)), receiver,
                SLOT(onColorSelected(Nemro::DataStorage::ColorExchange)));
}

// Emits before the base class closes the dialog, so the receiver's slot runs while exec() has not
// yet returned. Rejecting emits nothing.
void DefaultColorDialog::done(int result) {
    if (result == QDialog::Accepted) {
        const QColor c = currentColor();
        emit colorSelected(ColorExchange(c.isValid() ? c : QColor(Qt::transparent)));
    }
    QColorDialog::done(result);
}

// Blocks in exec() until the dialog closes; an invalid start colour becomes black.
void runDefaultColorDialog(const ColorExchange& colour, QWidget* receiver, const QString& title) {
    QColor initial = colour.GetQColor();
    if (!initial.isValid())
        initial = Qt::black;
    DefaultColorDialog dialog(initial, receiver, title);
    dialog.exec();
}

}  // namespace Nemro::GUI

using Nemro::DataStorage::ColorExchange;

// Must point to a function at all times, as showDialog calls it without a test.
Nemro::GUI::ColorDialogFunc colorButton::myColorDialogFunc = &colorButton::QColorDialogFunc;

colorButton::colorButton(QWidget* parent) : QToolButton(parent) {
    qRegisterMetaType<ColorExchange>("Nemro::DataStorage::ColorExchange");
    m_color = Nemro::GUI::skinColor(Nemro::GUI::SkinColor::ColorButton1, QColor(192, 220, 192, 255));
    m_display = Nemro::GUI::displayColor(m_color, this);
    // Two by two squares of three pixels: (0,0) and (3,3) are white, (3,0) and (0,3) grey. Six
    // pixels are one full period, so the pixmap tiles without a seam as a brush.
    QImage checker(6, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            checker.setPixel(x, y, ((x / 3) % 2 == (y / 3) % 2) ? qRgb(255, 255, 255) : qRgb(204, 204, 204));
    m_checker = QPixmap::fromImage(checker);
    connect(this, &QToolButton::clicked, this, &colorButton::showDialog);
}

void colorButton::QColorDialogFunc(const ColorExchange& colour, QWidget* receiver, const QString& title) {
    Nemro::GUI::runDefaultColorDialog(colour, receiver, title);
}

// An equal colour returns early, without repaint or signal. With alpha 0, m_display keeps its
// former value, which paintEvent does not use in that case. The signal carries the ARGB bits as a
// signed int: opaque red, 0xFFFF0000, arrives as -65536.
void colorButton::SetButtonColor(const QColor& colour) {
    if (colour == m_color)
        return;
    m_color = colour;
    if (colour.alpha() != 0)
        m_display = Nemro::GUI::displayColor(colour, this);
    update();
    if (!signalsBlocked())
        emit valueChanged(int(colour.rgba()));
}

// The top byte is ignored and the colour made opaque, so 0x00FF0000 gives opaque red.
void colorButton::setColor(int rgb) {
    QColor c = QColor::fromRgb(QRgb(unsigned(rgb)));
    c.setAlpha(255);
    SetButtonColor(c);
}

void colorButton::showDialog() {
    if (!isEnabled())
        return;
    myColorDialogFunc(ColorExchange(m_color), this, QCoreApplication::translate("ColorDialog", "Select Color"));
}

void colorButton::onColorSelected(ColorExchange colour) {
    if (colour.IsEqual(ColorExchange(QColor(Qt::transparent)), false))
        return;
    const QColor c = colour.GetQColor();
    if (c.isValid())
        SetButtonColor(c);
}

// The base handler is not called, so the second press of a double click does not press the button
// again.
void colorButton::mouseDoubleClickEvent(QMouseEvent*) {
    if (!signalsBlocked())
        emit mouseDblClickEvent();
}

void colorButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = contentsRect();
    QBrush brush;
    if (!isEnabled())
        brush = palette().brush(QPalette::Window);
    else if (m_color.alpha() != 0)
        brush = QBrush(m_display);
    else
        brush = QBrush(m_checker);
    if (Nemro::GUI::usingNemroStyle()) {
        p.setPen(palette().color(QPalette::Active, QPalette::Mid));
        p.setBrush(brush);
        p.drawRect(QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.right() - 2, r.bottom() - 2)));
        p.setPen(palette().color(QPalette::Active, QPalette::Midlight));
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel beyond a QRect's right and bottom edge, hence the
        // reduced corners: for contents 0 to 19 the rectangle ends at 18 and the line lands on 19.
        p.drawRect(QRect(QPoint(r.left(), r.top()), QPoint(r.right() - 1, r.bottom() - 1)));
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    const QColor pen = isEnabled() ? Qt::black : Qt::gray;
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The half-pixel shift centres the antialiased pen on whole pixels, which keeps straight edges
    // sharp.
    p.drawRoundedRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, r.height() - 1), 4, 4);
    if (isEnabled() && m_color.alpha() == 0)
        brush = QBrush(Qt::gray, Qt::DiagCrossPattern);
    p.setBrush(brush);
    p.drawRoundedRect(QRectF(r.left() + 2.5, r.top() + 2.5, r.width() - 5, r.height() - 5), 4, 4);
}
