/*
 * Draws and handles the mouse for the colour fields, converting colours for display only in what
 * is drawn, so the stored colours stay unconverted. Labels and cells share one drag path: a left
 * press arms dragPending, and a move past the start distance disarms it and calls startColorDrag.
 * The two pickers cache their gradients as pixmaps and turn mouse positions into numbers through
 * pick. ColorPicker::setColor and the three-argument strip setter are silent, while the
 * two-argument one emits newHsv.
 */
#include "gui/ColorFields.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

#include "cmm/ColorExchangeIO.h"
#include "gui/StyleSeam.h"

namespace Nemro::GUI {

using Nemro::DataStorage::ColorExchange;

// An invalid QColor becomes black before the display conversion, so painting and the drag image
// have a colour to work with.
QColor GetDisplayColor(const QWidget* widget, const ColorExchange& color) {
    QColor c = color.GetQColor();
    if (!c.isValid())
        c = Qt::black;
    return displayColor(c, widget);
}

QPixmap colorDragPixmap(const QWidget* widget, const ColorExchange& color) {
    QPixmap pm(16, 16);
    pm.fill(GetDisplayColor(widget, color));
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 14, 14);
    return pm;
}

QMimeData* makeColorMimeData(const ColorExchange& color) {
    return new Nemro::CMM::DragAndDropColorExchange(color);
}

namespace {

// QDrag takes over the mime data, and exec does not return until the drag ends. Callers clear
// dragPending first, because the release that ends a drag does not reach the source widget as a
// normal mouse release.
void startColorDrag(QWidget* source, const ColorExchange& color) {
    auto* drag = new QDrag(source);
    drag->setMimeData(makeColorMimeData(color));
    drag->setPixmap(colorDragPixmap(source, color));
    drag->setHotSpot(QPoint(7, 7));
    drag->exec(Qt::CopyAction);
}

// The comparison is strict: at a start distance of 10, a move of (6, 4) sums to 10 and starts no
// drag, while (6, 5) does.
bool farEnough(const QPoint& a, const QPoint& b) {
    return (a - b).manhattanLength() > QApplication::startDragDistance();
}

}  // namespace

// ---- labels ----

ColorLabel::ColorLabel(QWidget* parent) : QFrame(parent) {}

void ColorLabel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.fillRect(contentsRect() & event->rect(), GetDisplayColor(this, color));
}

void ColorLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragPending = true;
        pressPos = event->pos();
        event->accept();
    }
}

void ColorLabel::mouseMoveEvent(QMouseEvent* event) {
    if (dragPending && farEnough(pressPos, event->pos())) {
        dragPending = false;
        startColorDrag(this, color);
    }
}

void ColorLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        dragPending = false;
}

void ColorLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit takeMyColor(color);
}

// ---- cells ----

ColorCell::ColorCell(QWidget* parent) : QFrame(parent) {
    color = ColorExchange(QColor(Qt::white));
    setAcceptDrops(true);
    setFixedSize(18, 18);
    setFrameStyle(int(QFrame::StyledPanel) | int(QFrame::Plain));
}

void ColorCell::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.fillRect(contentsRect(), GetDisplayColor(this, color));
}

// The right button resets the cell to white without a signal. The left button arms the drag and
// reports the cell as active; the colour itself is reported on release, if no drag began
// meanwhile.
void ColorCell::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        color = ColorExchange(QColor(Qt::white));
        update();
    } else if (event->button() == Qt::LeftButton) {
        dragPending = true;
        pressPos = event->pos();
        event->accept();
        emit activeCell();
    }
}

void ColorCell::mouseMoveEvent(QMouseEvent* event) {
    if (dragPending && farEnough(pressPos, event->pos())) {
        dragPending = false;
        startColorDrag(this, color);
    }
}

void ColorCell::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragPending) {
        dragPending = false;
        emit colorSelected(color);
    }
}

void ColorCell::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData() && event->mimeData()->hasFormat(QStringLiteral("application/nemro-color-drag&drop")))
        event->accept();
    else
        event->ignore();
}

void ColorCell::dropEvent(QDropEvent* event) {
    // dragEnterEvent checked just the format name, so the cast is tested here; on null the cell
    // keeps its colour. A drop stores the colour without emitting colorSelected.
    const ColorExchange* c = Nemro::CMM::cast_to_ColorExchange(event->mimeData());
    if (!c)
        return;
    color = *c;
    event->acceptProposedAction();
    update();
}

// ---- hue/saturation field ----

ColorPicker::ColorPicker(QWidget* parent) : QFrame(parent) {
    setColor(150, 255);
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ColorPicker::sizeHint() const { return QSize(220 + 2 * frameWidth(), 200 + 2 * frameWidth()); }

// Relative to the contents rectangle, with full saturation at the top. For 220 x 200 contents, hue
// 150 and saturation 255 give x = 150 * 219 / 360 = 91 and y = 0.
QPoint ColorPicker::markerPoint() const {
    const QRect c = contentsRect();
    const int cw1 = std::max(c.width() - 1, 1), ch1 = std::max(c.height() - 1, 1);
    return QPoint(m_hue * cw1 / 360, (255 - m_sat) * ch1 / 255);
}

void ColorPicker::setColor(int hue, int sat) {
    hue = std::clamp(hue, 0, 359);
    sat = std::clamp(sat, 0, 255);
    if (hue == m_hue && sat == m_sat)
        return;
    // The old marker's rectangle must be taken before m_hue and m_sat change. Its offset of 9 and
    // size of 20 match the cross drawn in paintEvent, so a larger cross needs larger rectangles
    // here or it leaves traces.
    const QPoint offset = contentsRect().topLeft() - QPoint(9, 9);
    const QRect before(markerPoint() + offset, QSize(20, 20));
    m_hue = hue;
    m_sat = sat;
    update(before);
    update(QRect(markerPoint() + offset, QSize(20, 20)));
}

void ColorPicker::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    const int w = std::max(width() - 2 * frameWidth(), 0), h = std::max(height() - 2 * frameWidth(), 0);
    QImage img(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    const int cw1 = std::max(w - 1, 1), ch1 = std::max(h - 1, 1);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // The last column computes to 360, which fromHsv does not accept, so it wraps to 0: at
            // width 220, x = 219 gives 219 * 360 / 219 = 360.
            int hue = x * 360 / cw1;
            if (hue >= 360)
                hue = 0;
            line[x] = QColor::fromHsv(hue, std::clamp(255 - y * 255 / ch1, 0, 255), 200).rgb();
        }
        convertForDisplay(line, img.width(), this);
    }
    m_field = QPixmap::fromImage(img);
}

void ColorPicker::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    const QPoint origin = contentsRect().topLeft();
    p.drawPixmap(origin, m_field);
    const QPoint P = origin + markerPoint();
    p.fillRect(P.x() - 9, P.y(), 20, 2, Qt::black);
    p.fillRect(P.x(), P.y() - 9, 2, 20, Qt::black);
}

void ColorPicker::pick(const QPoint& pos) {
    const QRect c = contentsRect();
    const QPoint p = pos - c.topLeft();
    const int cw1 = std::max(c.width() - 1, 1), ch1 = std::max(c.height() - 1, 1);
    // A drag can leave the widget, so these numbers can fall outside their ranges; setColor clamps
    // them and the signal carries the clamped members. It is emitted even if nothing changed.
    setColor(p.x() * 360 / cw1, 255 - p.y() * 255 / ch1);
    emit newCol(m_hue, m_sat);
}

void ColorPicker::mousePressEvent(QMouseEvent* event) { pick(event->pos()); }
void ColorPicker::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons())
        pick(event->pos());
}

// ---- value strip ----

ColorLuminancePicker::ColorLuminancePicker(QWidget* parent) : QWidget(parent) {}

// Inverse of heightOf: y = 4 is 255 and y = height() - 5 is 0. The result is not clamped; at
// height 200, y = 0 gives 255 + 1020 / 191 = 260, so pick limits it before storing.
int ColorLuminancePicker::valueAt(int y) const {
    const int span = std::max(height() - 9, 1);
    return 255 - (y - 4) * 255 / span;
}

int ColorLuminancePicker::heightOf(int value) const { return 4 + (255 - value) * (height() - 9) / 255; }

void ColorLuminancePicker::setColor(int hue, int sat, int val) {
    m_hue = hue;
    m_sat = sat;
    m_val = val;
    m_strip = QPixmap();
    update();
}

void ColorLuminancePicker::setColor(int hue, int sat) {
    m_hue = hue;
    m_sat = sat;
    m_strip = QPixmap();
    update();
    emit newHsv(m_hue, m_sat, m_val);
}

void ColorLuminancePicker::pick(int y) {
    const int v = valueAt(y);
    if (v == m_val)
        return;
    m_val = std::clamp(v, 0, 255);
    m_strip = QPixmap();
    update();
    emit newHsv(m_hue, m_sat, m_val);
}

void ColorLuminancePicker::mousePressEvent(QMouseEvent* event) { pick(event->y()); }
void ColorLuminancePicker::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons())
        pick(event->y());
}

void ColorLuminancePicker::paintEvent(QPaintEvent*) {
    const int W = width(), H = height();
    if (W < 8 || H < 10)
        return;
    const QSize size(W - 7, H - 8);
    // The strip is rebuilt after a setter or pick has cleared it, or when a resize changed the
    // wanted size.
    if (m_strip.isNull() || m_strip.size() != size) {
        QImage img(size, QImage::Format_RGB32);
        const int span = std::max(H - 9, 1);
        for (int y = 0; y < size.height(); ++y) {
            // Row y is painted 4 pixels lower, so its value agrees with valueAt(y + 4): the first
            // row is 255 and the last, H - 9, is 0.
            const QRgb c = QColor::fromHsv(std::clamp(m_hue, 0, 359), std::clamp(m_sat, 0, 255),
                                           std::clamp(255 - y * 255 / span, 0, 255))
                               .rgb();
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            std::fill(line, line + size.width(), c);
            convertForDisplay(line, size.width(), this);
        }
        m_strip = QPixmap::fromImage(img);
    }
    QPainter p(this);
    p.drawPixmap(1, 4, m_strip);
    const QRect r(0, 3, W - 5, H - 6);
    qDrawShadePanel(&p, r, palette(), true, 1);
    p.eraseRect(W - 5, 0, 5, H);
    const int y = heightOf(m_val);
    const QColor ink = palette().color(QPalette::WindowText);
    p.setPen(ink);
    p.setBrush(ink);
    // The tip touches the panel's edge at the row of the current value; the five columns to its
    // right were cleared for it.
    const QPoint tri[] = {QPoint(W - 5, y), QPoint(W, y + 5), QPoint(W, y - 5)};
    p.drawPolygon(tri, 3);
}

}  // namespace Nemro::GUI
