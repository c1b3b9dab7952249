/*
 * Paints a two-colour gradient groove with a pointer image as thumb, and moves the slider value
 * straight to the pointer position. OnStyleChanged() derives the pixel sizes and the scaled thumb,
 * on which the geometry methods, painting and mouse mapping all rest. The gradient is cached in
 * m_background together with its grey copy; a change of colour, style or size clears m_background,
 * and the next paintEvent() rebuilds both.
 */
#include "gui/ColorSlider.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "gui/ColorPalette.h"
#include "gui/ParamRows.h"
#include "gui/StyleSeam.h"

// Q_INIT_RESOURCE declares an external function, so it has to be expanded outside any namespace;
// that is why this helper stands up here.
static void initColorSliderResources()
{
    Q_INIT_RESOURCE(ColorSlider);
}

namespace Nemro::GUI {

namespace {

// Fallback thumb of 9 by 8 pixels for when the resource image cannot be loaded. ARGB32 keeps the
// area around the triangle transparent.
QImage builtInThumb() {
    static const char* const xpm[] = {"9 8 3 1",   "  c None",  "! c black", "# c white", "    !    ", "   !#!   ",
                                      "  !###!  ", " !#####! ", "!#######!", "!#######!", "!#######!", "!!!!!!!!!"};
    return QImage(xpm).convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

// The order matters: the resource must be registered before the image is loaded, and
// OnStyleChanged() must set m_thumbHalf and m_frameWidth before the minimum height is computed
// from them.
ColorSlider::ColorSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    initColorSliderResources();
    m_thumbSource = QImage(QStringLiteral(":/png/ColorSliderThumb3x.png"));
    if (m_thumbSource.isNull())
        m_thumbSource = builtInThumb();
    OnStyleChanged();
    setMinimumHeight(m_thumbHalf + 2 * m_frameWidth + 1);
    adjustSize();
}

void ColorSlider::OnStyleChanged() {
    const double s = interfaceScale();
    m_grooveHeight = roundHalfUp(5 * s);
    m_frameWidth = roundHalfUp(s);
    // Scaling starts from the untouched source, so repeated style changes do not add up blur. At
    // scale 2 the thumb is 18 by 16 and the groove 10 high.
    m_thumb = m_thumbSource.scaled(std::max(1, roundHalfUp(9 * s)), std::max(1, roundHalfUp(8 * s)),
                                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_thumbHalf = m_thumb.height() / 2;
    m_background = QImage();
}

void ColorSlider::setColor(const QColor& start, const QColor& end) {
    m_start = start;
    m_end = end;
    m_background = QImage();
    update();
}

// Half a thumb of room at each end keeps the thumb inside the widget. With width 100 and a 9 pixel
// thumb the margin is 4 and the groove 92 long, so thumbX() runs from 0 to 91.
int ColorSlider::sideMargin() const { return std::max(m_thumb.width() / 2, m_frameWidth); }

// Becomes zero or negative when the widget is too low; painting checks for that.
int ColorSlider::grooveHeight() const { return std::min(height() - 2 * m_frameWidth - m_thumbHalf, m_grooveHeight); }

int ColorSlider::grooveTop() const {
    return std::max(m_frameWidth, (height() - m_thumbHalf - grooveHeight()) / 2);
}

int ColorSlider::thumbX() const {
    const int m = sideMargin(), n = grooveLength();
    const int range = maximum() - minimum();
    // An empty range puts the thumb at the start.
    const float t = range != 0 ? float(n - 1) * float(sliderPosition() - minimum()) / float(range) : 0.0f;
    return m - m_thumb.width() / 2 + roundHalfUp(double(t));
}

// Inverse of thumbX() for a horizontal slider: with width 100, margin 4 and range 0 to 100,
// coordinate 49 gives 45 / 91 of the range, which rounds to 49. Positions beyond the ends are
// clamped, and a widget without room yields the minimum. The range is taken in double because the
// int difference could overflow.
int ColorSlider::mouseToValue(int c) const {
    const bool horizontal = orientation() == Qt::Horizontal;
    const int len = horizontal ? m_thumb.width() : m_thumb.height();
    const int extent = horizontal ? width() : height();
    const int k = std::max(len / 2, m_frameWidth);
    const int span = extent - 1 - 2 * k;
    float t = span > 0 ? float(c - k) / float(span) : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return minimum() + roundHalfUp(double(float(double(maximum()) - double(minimum())) * t));
}

void ColorSlider::makeBackgroundImage() {
    // At least one pixel per side, so that the image is not null.
    m_background = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32);
    m_background.fill(Qt::transparent);
    const int m = sideMargin(), n = grooveLength(), gh = grooveHeight(), y0 = grooveTop();
    if (n > 0 && gh > 0) {
        std::vector<QRgb> row(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const float t = n > 1 ? float(i) / float(n - 1) : 0.0f;
            auto mix = [t](int a, int b) { return std::clamp(roundHalfUp(a + (b - a) * double(t)), 0, 255); };
            row[size_t(i)] = qRgb(mix(m_start.red(), m_end.red()), mix(m_start.green(), m_end.green()),
                                  mix(m_start.blue(), m_end.blue()));
        }
        // Colours are mixed first and converted for the display afterwards, as one row that is
        // then drawn as vertical lines.
        convertForDisplay(row.data(), n, this);
        QPainter p(&m_background);
        for (int i = 0; i < n; ++i) {
            p.setPen(QColor(row[size_t(i)]));
            p.drawLine(m + i, y0, m + i, y0 + gh - 1);
        }
        const int f = m_frameWidth;
        if (f > 0) {
            QRect frame(QPoint(m, y0), QPoint(m + n - 1, y0 + gh - 1));
            // Pushes the frame outside the gradient. For f = 1 the left line falls on m - 1 and
            // the right one on m + n, since drawRect() reaches one pixel past the rectangle.
            frame.adjust(-((f + 1) / 2), -((f + 1) / 2), f / 2, f / 2);
            p.setPen(QPen(m_frame, f, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.setBrush(Qt::NoBrush);
            p.drawRect(frame);
        }
    }
    // Two thirds of the alpha makes the disabled groove fainter: 255 becomes 170. The thumb has no
    // grey version.
    m_grey = greyImage(m_background, 2, 3);
}

bool ColorSlider::event(QEvent* event) {
    if (event->type() == QEvent::StyleChange)
        OnStyleChanged();
    return QSlider::event(event);
}

void ColorSlider::pointerTo(const QPoint& pos) {
    const int v = mouseToValue(orientation() == Qt::Horizontal ? pos.x() : pos.y());
    if (v != value())
        setValue(v);
}

// The event is not passed to QSlider, so a click jumps to the pointer instead of moving by a page
// step.
void ColorSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled())
        pointerTo(event->pos());
}

void ColorSlider::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) && isEnabled())
        pointerTo(event->pos());
}

void ColorSlider::paintEvent(QPaintEvent*) {
    const int m = sideMargin();
    if (!(width() > 2 * m) || grooveHeight() <= 0 || width() <= 0 || height() <= 0 || m_thumb.width() < 1 ||
        m_thumb.height() < 1)
        return;
    if (m_background.isNull() || m_background.size() != size())
        makeBackgroundImage();
    QPainter p(this);
    p.drawImage(0, 0, isEnabled() ? m_background : m_grey);
    // Half of the thumb hangs below the groove frame and the rest overlaps it. At height 20 and
    // scale 1 the groove covers rows 5 to 9 and the thumb starts at 5 + 5 + 1 + 4 - 8 = 7.
    const int y = grooveTop() + grooveHeight() + m_frameWidth + m_thumbHalf - m_thumb.height();
    p.drawImage(thumbX(), y, m_thumb);
}

void ColorSlider::resizeEvent(QResizeEvent* event) {
    QSlider::resizeEvent(event);
    m_background = QImage();
}

}  // namespace Nemro::GUI
