#include "gui/GeneralSlider.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>

#include "gui/StyleSeam.h"
#include "style/NemroStyle.h"

namespace Nemro::GUI {

GeneralSlider::GeneralSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    readHalfHandle();
    setAttribute(Qt::WA_MouseTracking);
    setTracking(false);
    connect(this, &QSlider::valueChanged, this, &GeneralSlider::OnValueChanged);
}

void GeneralSlider::readHalfHandle() {
    QStyleOptionSlider option;
    initStyleOption(&option);
    m_halfHandle = style()->pixelMetric(QStyle::PM_SliderLength, &option, this) / 2;
}

void GeneralSlider::colorsChanged() {
    ConvertColors();
    SetBackgroundBrush();
    update();
}

void GeneralSlider::set2Colors(const QColor& from, const QColor& to) {
    m_colors = {from, to};
    colorsChanged();
}

void GeneralSlider::setColors(const QColor* colors, int count) {
    m_colors.clear();
    if (colors && count > 0)
        m_colors.assign(colors, colors + count);
    colorsChanged();
}

int GeneralSlider::WorkingWidth() const { return width() - 2 * m_halfHandle; }

void GeneralSlider::SetBackgroundBrush() {
    QLinearGradient g = orientation() == Qt::Horizontal
                            ? QLinearGradient(m_halfHandle, 0, width() - 1 - 2 * m_halfHandle, 0)
                            : QLinearGradient(0, m_halfHandle, 0, height() - 1 - 2 * m_halfHandle);
    const size_t n = m_colors.size();
    if (n == 0) {
        m_background = QBrush(Qt::transparent);
        return;
    }
    if (n == 1) {
        g.setColorAt(0, m_colors[0]);
        g.setColorAt(1, m_colors[0]);
    } else {
        for (size_t i = 0; i < n; ++i)
            g.setColorAt(double(i) / double(n - 1), m_colors[i]);
    }
    m_background = QBrush(g);
}

void GeneralSlider::ConvertColors() {
    if (m_colors.empty())
        return;
    std::vector<QRgb> px(m_colors.size());
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = m_colors[i].rgb();
    // Without a conversion (the display is the default RGB profile) the colours stay as given;
    // after one every colour is the opaque result, also where the values came out the same.
    if (!convertForDisplay(px.data(), int(px.size()), this))
        return;
    for (size_t i = 0; i < px.size(); ++i)
        m_colors[i].setRgb(px[i]);
}

void GeneralSlider::OnValueChanged(int) {
    if (!m_pressed)
        emit finalizedValue(value());
}

bool GeneralSlider::event(QEvent* event) {
    if (event->type() == QEvent::StyleChange) {
        readHalfHandle();
        update();
    }
    // Hidden or disabled with the button down: no release will come, the drag ends here.
    if (event->type() == QEvent::Hide || (event->type() == QEvent::EnabledChange && !isEnabled()))
        endDrag();
    return QSlider::event(event);
}

void GeneralSlider::endDrag() {
    if (!m_pressed)
        return;
    m_pressed = false;
    emit finalizedValue(value());
    update();
}

void GeneralSlider::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setOrientation(width() >= height() ? Qt::Horizontal : Qt::Vertical);
    const int length = orientation() == Qt::Horizontal ? width() : height();
    {
        const QSignalBlocker block(this);
        setRange(0, std::max(0, length - 1 - 2 * m_halfHandle));
    }
    SetBackgroundBrush();
}

int GeneralSlider::valueAt(const QPoint& p) const {
    const bool horizontal = orientation() == Qt::Horizontal;
    const int pos = (horizontal ? p.x() : p.y()) - m_halfHandle;
    const int span = (horizontal ? width() - 1 : height() - 1) - 2 * m_halfHandle;
    // A slider no longer than its handle has no travel.
    if (span <= 0)
        return minimum();
    const long long product = (long long)(maximum() - minimum()) * pos;
    return int(double(minimum()) + double(product) / double(span));
}

// Presses and releases of other buttons change nothing and go no further (not to the parent).
void GeneralSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    m_pressed = true;
    m_hovered = false;
    setValue(valueAt(event->pos()));
    update();
}

void GeneralSlider::mouseMoveEvent(QMouseEvent* event) {
    // A move with the left button up: its release went elsewhere, and the drag ends at the
    // value it reached.
    if (m_pressed && !(event->buttons() & Qt::LeftButton))
        endDrag();
    if (m_pressed) {
        setValue(valueAt(event->pos()));
        if (hasTracking())
            emit finalizedValue(value());
        update();
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const bool hovered = handle.contains(event->pos());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

void GeneralSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    setValue(valueAt(event->pos()));
    m_pressed = false;
    m_hovered = true;
    emit finalizedValue(value());
    update();
}

void GeneralSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The style's own version-2 option: it reads the groove brush from exactly this layout.
    Style::StyleOptionSliderV2 option;
    initStyleOption(&option);
    option.version = Style::StyleOptionSliderV2::Version;
    option.grooveBrush = m_background;
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    if (m_pressed || m_hovered)
        option.activeSubControls = QStyle::SC_SliderHandle;
    if (m_pressed)
        option.state |= QStyle::State_Sunken;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &p, this);
}

}  // namespace Nemro::GUI
