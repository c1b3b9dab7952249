/*
 * Paints four limits as shaded bands with handles and lets the user drag them round a ring on
 * which 1 joins 0. A press picks a handle or a band and starts a timer; moves go through
 * ShiftPoint, which shifts a limit and pushes its neighbours; the timer and the release turn
 * counted moves into defferedValueChanged. Positions are fractions of the width, so a resize needs
 * no conversion. The grabbed handle, the grabbed band and the timer id use -1 for none.
 */
#include "gui/HueSaturationSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>

namespace Nemro::GUI {

HueSaturationSlider::HueSaturationSlider(QWidget* parent) : QWidget(parent)
{
    setMaximumHeight(8);
}

void HueSaturationSlider::setPositions(const std::array<float, 4>& positions)
{
    // Setting positions sends no signal, so a listener to valueChanged can write them back without
    // a loop. The four numbers are stored as given.
    if (positions == m_positions) return;
    m_positions = positions;
    update();
}

void HueSaturationSlider::turnOn()
{
    if (m_turnedOn) return;
    m_turnedOn = true;
    update();
}

void HueSaturationSlider::turnOff()
{
    // A drag under way is not ended here: its moves are ignored from now on, and the release still
    // stops the timer.
    if (!m_turnedOn) return;
    m_turnedOn = false;
    update();
}

void HueSaturationSlider::MakeHandles(int h)
{
    // For a height of 8, q is 2 and each image is 5 wide and 8 high. The inner handle points up at
    // its middle column; the outer ones have their tall side towards the range.
    const int q = h / 4;
    auto make = [&](const QPolygon& poly) {
        QImage img(2 * q + 1, std::max(h, 1), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setPen(Qt::black);
        p.setBrush(QColor(200, 200, 200));
        p.drawPolygon(poly, Qt::OddEvenFill);
        return img;
    };
    m_inner = make(QPolygon({QPoint(0, h - 1), QPoint(0, 2 * q), QPoint(q, -1), QPoint(2 * q, 2 * q), QPoint(2 * q, h - 1)}));
    m_outerStart = make(QPolygon({QPoint(0, h - 1), QPoint(0, 2 * q - 1), QPoint(2 * q - 1, 0), QPoint(2 * q - 1, h - 1)}));
    m_outerEnd = make(QPolygon({QPoint(1, h - 1), QPoint(1, 0), QPoint(2 * q, 2 * q - 1), QPoint(2 * q, h - 1)}));
}

void HueSaturationSlider::paintEvent(QPaintEvent* event)
{
    if (!m_turnedOn) {
        QWidget::paintEvent(event);
        return;
    }
    const int w = width(), h = height();
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    int x[4];
    for (int k = 0; k < 4; ++k) x[k] = int(m_positions[size_t(k)] * float(w));
    auto band = [&](int a, int b, const QColor& c) {
        if (b > a) p.fillRect(QRect(a, 0, b - a, h), c);
        else {
            // The band runs past the end of the bar: from 0.9 to 0.1 on 200 pixels it fills 180 to
            // 200 and then 0 to 20.
            p.fillRect(QRect(a, 0, w - a, h), c);
            p.fillRect(QRect(0, 0, b, h), c);
        }
    };
    band(x[0], x[1], QColor(150, 150, 150));
    band(x[2], x[3], QColor(150, 150, 150));
    band(x[1], x[2], QColor(120, 120, 120));
    if (m_inner.height() != h) MakeHandles(h);
    // The offsets of 2 put the tall side of the start handle on the first pixel of its band and
    // that of the end handle on the last pixel.
    p.drawImage(x[0] + 2 - m_outerStart.width(), 0, m_outerStart);
    p.drawImage(int(x[1] - m_inner.width() / 2.0), 0, m_inner);
    p.drawImage(int(x[2] - m_inner.width() / 2.0), 0, m_inner);
    p.drawImage(x[3] - 2, 0, m_outerEnd);
}

void HueSaturationSlider::ShiftPoint(int index, float delta, int start)
{
    // start sets how many limits may move: 0 allows five steps, 2 three, 4 one. With 0.2, 0.3,
    // 0.5, 0.7 and limit 1 moved by 0.25, it goes to 0.55. The gap was 0.2, so limit 2 gets 0.25 +
    // 0.01 - 0.2 = 0.06 and lands on 0.56. Its own gap of 0.2 is wide enough, so the rest becomes
    // 0 and the walk ends.
    int i = index;
    for (int step = start; step <= 4; ++step) {
        if (delta == 0.0f) return;
        float gap;
        int j;
        if (delta > 0) {
            j = (i + 1) % 4;
            gap = m_positions[size_t(j)] - m_positions[size_t(i)];
        } else {
            j = (i + 3) % 4;
            gap = m_positions[size_t(i)] - m_positions[size_t(j)];
        }
        // Neighbours across the seam: from 0.9 to 0.1 the difference is -0.8, a gap of 0.2. Equal
        // limits count as a full turn apart.
        if (gap <= 0.0f) gap += 1.0f;
        float& v = m_positions[size_t(i)];
        v += delta;
        if (v < 0.0f || v > 1.0f) v -= std::floor(v); // back onto the circle, whatever the turn
        // Works with the gap from before the move and keeps 0.01 between the two limits.
        delta = delta > 0 ? std::max(0.0f, delta + 0.01f - gap) : std::min(0.0f, delta + gap - 0.01f);
        i = j;
    }
}

void HueSaturationSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_turnedOn || width() <= 0) return;
    const float w = float(width());
    const float x = float(event->pos().x()) / w;
    if (m_inner.height() != height()) MakeHandles(height());
    // e is the two pixels by which paintEvent lets the outer handles reach over their limits, so
    // the hit areas follow the images.
    const float hw = float(m_inner.width() + 2) / w, e = 2.0f / w;
    const auto& P = m_positions;
    auto inside = [&](float lo, float hi) { return x > lo && x < hi; };
    m_grabbedHandle = -1;
    m_grabbedBand = -1;
    // Handles are tested before bands because they lie over them; where handles overlap, the lower
    // index wins.
    if (inside(P[0] - hw + e, P[0] + e)) m_grabbedHandle = 0;
    else if (inside(P[1] - hw / 2, P[1] + hw / 2)) m_grabbedHandle = 1;
    else if (inside(P[2] - hw / 2, P[2] + hw / 2)) m_grabbedHandle = 2;
    else if (inside(P[3] - e, P[3] - e + hw)) m_grabbedHandle = 3;
    else
        for (int b = 0; b < 3; ++b) {
            const float a = P[size_t(b)], z = P[size_t(b + 1)];
            const bool hit = z > a ? (x > a && x < z) : (x > a || x < z);
            if (hit) {
                m_grabbedBand = b;
                break;
            }
        }
    if (m_grabbedHandle < 0 && m_grabbedBand < 0) return;
    m_lastX = x;
    if (m_timerId < 0) {
        m_timerId = startTimer(32);
        // Starts at 1, so the first tick, or a release before it, sends defferedValueChanged even
        // for a press without a move.
        m_pendingChanges = 1;
    }
}

void HueSaturationSlider::mouseMoveEvent(QMouseEvent* event)
{
    if ((m_grabbedHandle < 0 && m_grabbedBand < 0) || !m_turnedOn || width() <= 0) return;
    const float x = float(event->pos().x()) / float(width());
    // A move longer than the bar (the pointer far beyond its ends) goes as the same drag in
    // moves of at most half a turn each, which the pushing and the wrap are made for.
    for (float rest = x - m_lastX; rest != 0.0f;) {
        const float d = std::clamp(rest, -0.5f, 0.5f);
        // Set to exactly 0 with the last part so that the loop ends: 1.2 goes as 0.5, 0.5 and 0.2.
        rest = std::abs(rest) <= 0.5f ? 0.0f : rest - d;
        if (m_grabbedHandle >= 0) {
            ShiftPoint(m_grabbedHandle, d, 0);
        } else if (m_grabbedBand == 1) {
            // Each limit moves by d in a single step, so nothing is pushed and the distances stay.
            for (int k = 0; k < 4; ++k) ShiftPoint(k, d, 4);
        } else {
            const int b = m_grabbedBand;
            if (d > 0) {
                // The leading limit may push two more. Those three steps stop short of the
                // trailing limit, which then moves by d on its own, so the band keeps its width
                // and no limit moves twice.
                ShiftPoint((b + 1) % 4, d, 2);
                ShiftPoint(b, d, 4);
            } else {
                ShiftPoint(b, d, 2);
                ShiftPoint((b + 1) % 4, d, 4);
            }
        }
    }
    m_lastX = x;
    update();
    emit valueChanged();
    ++m_pendingChanges;
}

void HueSaturationSlider::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    if (m_pendingChanges >= 1) {
        m_pendingChanges = 0;
        emit defferedValueChanged();
    }
}

void HueSaturationSlider::mouseReleaseEvent(QMouseEvent*)
{
    // The release of any button ends the drag. Moves since the last tick are reported here,
    // because no further tick follows.
    if (m_timerId >= 0) {
        killTimer(m_timerId);
        m_timerId = -1;
        if (m_pendingChanges > 0) emit defferedValueChanged();
        m_pendingChanges = 0;
    }
    m_grabbedHandle = -1;
    m_grabbedBand = -1;
}

}  // namespace Nemro::GUI
