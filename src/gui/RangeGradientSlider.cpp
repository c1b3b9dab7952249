/*
 * A gradient bar with draggable handles whose positions are fractions from 0 to 1 of the bar's
 * travel. Mouse presses pick a handle, and moves and the release turn pixels into a fraction for
 * updSlider, which applies the limits and emits valueChanged. In glue mode handles 0-1, 2-3 and so
 * on form pairs, drawn as two halves that can join into one handle. m_order holds the stacking,
 * topmost first, and both painting and hit testing follow it. Handle images and the gradient are
 * cached and rebuilt in paintEvent.
 */
#include "gui/RangeGradientSlider.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>

#include "gui/ColorPalette.h"
#include "gui/StyleSeam.h"

namespace Nemro::GUI {

namespace {

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundAway(double v) { return int(v < 0 ? v - 0.5 : v + 0.5); }
bool same(float a, float b) { return std::fabs(a - b) <= 1e-6f; }

}  // namespace

RangeGradientSlider::RangeGradientSlider(QWidget* parent) : QWidget(parent) { setPointList({0.0f}); }

RangeGradientSlider::~RangeGradientSlider() {
    if (m_timerId)
        killTimer(m_timerId);
}

int RangeGradientSlider::margin() const { return roundAway(4 * interfaceScale()); }
// At scale 1 a width of 109 leaves 109 - 1 - 8 = 100 pixels of travel, and a handle at 0.5 is
// centred on x = 4 + 50 = 54.
int RangeGradientSlider::travel() const { return width() - 1 - 2 * margin(); }
int RangeGradientSlider::handleCentreX(int i) const {
    return margin() + roundAway(double(m_positions[size_t(i)]) * travel());
}

// At scale 1 the smallest usable widget is 10 by 6 pixels.
bool RangeGradientSlider::usable() const {
    const int m = margin();
    // A bar without travel takes no presses (and nothing divides by its length).
    return !(width() - 1 - m < m || height() - 1 - m < roundAway(interfaceScale())) && travel() > 0;
}

// Positions are clamped but not sorted, so without overlap the caller should pass them in
// ascending order. Colours and disabled flags go back to their defaults.
void RangeGradientSlider::setPointList(const std::vector<float>& positions) {
    const size_t n = positions.size();
    m_positions = positions;
    m_order.resize(n);
    m_fill.assign(n, Qt::white);
    m_line.assign(n, Qt::black);
    m_disabled.assign(n, false);
    m_pixmaps.resize(n);
    for (size_t i = 0; i < n; ++i) {
        m_positions[i] = std::clamp(m_positions[i], 0.0f, 1.0f);
        m_order[i] = int(i);
    }
    // A drag in progress is dropped, as its index may not exist in the new list.
    m_pressed = m_pressedPartner = -1;
    update();
}

void RangeGradientSlider::setColors(int i, const QColor& fill, const QColor& outline) {
    if (i < 0 || i >= Points())
        return;
    m_fill[size_t(i)] = fill;
    m_line[size_t(i)] = outline;
    // A null pixmap has the wrong size, which makes the next paint draw it again.
    m_pixmaps[size_t(i)] = QPixmap();
}

void RangeGradientSlider::setBrushColors(const QColor& left, const QColor& right) {
    if (left == m_left && right == m_right)
        return;
    m_left = left;
    m_right = right;
    // No real width is -1, so the next paint rebuilds the gradient.
    m_barBrushWidth = -1;
}

void RangeGradientSlider::dropImages() {
    for (QPixmap& p : m_pixmaps)
        p = QPixmap();
}

void RangeGradientSlider::setGlueMode(bool glue) {
    if (glue == m_glueMode)
        return;
    m_glueMode = glue;
    dropImages();
}

void RangeGradientSlider::setCanOverlap(bool overlap) {
    if (overlap == m_canOverlap)
        return;
    m_canOverlap = overlap;
    dropImages();
    // updSlider takes its limits from the neighbouring indices, which works only on ascending
    // positions. Just the positions move; colours stay with their index.
    if (!overlap)
        std::sort(m_positions.begin(), m_positions.end());
}

// Even handles pair with the next one, odd handles with the one before. With five points, handle 4
// has no partner and gets -1.
int RangeGradientSlider::partner(int i) const {
    if (!m_glueMode)
        return -1;
    const int q = (i % 2 == 0) ? i + 1 : i - 1;
    return q >= 0 && q < Points() ? q : -1;
}

bool RangeGradientSlider::collapsed(int i) const {
    const int q = partner(i);
    return q >= 0 && same(m_positions[size_t(i)], m_positions[size_t(q)]);
}

// Side 0 is the whole handle, 1 its left half and 2 its right half. The tip is at x = m, so the
// image is 2 * m + 1 wide with the handle's position in its middle column. The short line at the
// foot marks a whole handle in glue mode.
QPixmap RangeGradientSlider::handleImage(int i, int side) const {
    const double s = interfaceScale();
    const int m = margin(), h = std::max(1, roundAway(8 * s));
    QImage img(2 * m + 1, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(m_line[size_t(i)]);
    p.setBrush(m_fill[size_t(i)]);
    QPolygon poly;
    poly << QPoint(m, 0);
    if (side != 2)
        poly << QPoint(0, m) << QPoint(0, h - 1);
    poly << QPoint(m, h - 1);
    if (side != 1)
        poly << QPoint(2 * m, h - 1) << QPoint(2 * m, m);
    p.drawPolygon(poly, Qt::OddEvenFill);
    if (m_glueMode && side == 0)
        p.drawLine(m, h - 1 - roundAway(3 * s), m, h - 1);
    p.end();
    return QPixmap::fromImage(img);
}

void RangeGradientSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().brush(QPalette::Window));
    const double s = interfaceScale();
    const int m = margin(), W = width(), H = height(), d = roundAway(s);
    if (W - 1 - m < m || H - 1 - m < d)
        return;
    const QRect bar(QPoint(m, d), QPoint(W - 1 - m, H - 1 - m));
    p.setPen(skinColor(SkinColor(12), QColor(135, 131, 126)));
    p.drawLine(bar.left() - d, bar.top() - d, bar.right() + d, bar.top() - d);
    p.drawLine(bar.left() - d, bar.top() - d, bar.left() - d, bar.bottom() + d);
    p.setPen(skinColor(SkinColor(13), QColor(255, 255, 255)));
    p.drawLine(bar.right() + d, bar.top() - d, bar.right() + d, bar.bottom() + d);
    p.drawLine(bar.left() - d, bar.bottom() + d, bar.right() + d, bar.bottom() + d);
    const int L = travel();
    if (m_barBrushWidth != L + 1) {
        QLinearGradient g(0, 0, L + 1, 0);
        g.setColorAt(0, m_left);
        g.setColorAt(1, m_right);
        m_barBrush = QBrush(g);
        m_barBrushWidth = L + 1;
    }
    p.save();
    // Moves the gradient's origin to the left end of the bar; the rectangle is shifted back to
    // match.
    p.translate(m, 0);
    p.fillRect(bar.translated(-m, 0), m_barBrush);
    p.restore();
    const int h = std::max(1, roundAway(8 * s));
    const QSize size(2 * m + 1, h);
    for (int i = 0; i < Points(); ++i) {
        // Catches both dropped images and a change of interface scale.
        if (m_pixmaps[size_t(i)].size() == size)
            continue;
        if (!m_glueMode) {
            if (i > 0 && m_fill[size_t(i)] == m_fill[size_t(i - 1)] && m_line[size_t(i)] == m_line[size_t(i - 1)] &&
                m_pixmaps[size_t(i - 1)].size() == size)
                m_pixmaps[size_t(i)] = m_pixmaps[size_t(i - 1)];
            else
                m_pixmaps[size_t(i)] = handleImage(i, 0);
        } else if (i % 2 == 0) {
            m_pixmaps[size_t(i)] = handleImage(i, partner(i) < 0 || collapsed(i) ? 0 : 1);
        } else {
            // The left half of a joined pair draws the whole handle, so the right one gets an
            // empty image. It still has the full size, or it would be rebuilt at each paint.
            m_pixmaps[size_t(i)] = collapsed(i) ? QPixmap(size) : handleImage(i, 2);
            if (collapsed(i))
                m_pixmaps[size_t(i)].fill(Qt::transparent);
        }
    }
    // Back to front, so the first entry of m_order ends up on top.
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        const int i = *it;
        if (m_glueMode && i % 2 == 1 && collapsed(i))
            continue;
        // The image starts m pixels left of its centre, which cancels the margin: position * L is
        // already the left edge.
        p.drawPixmap(roundAway(double(m_positions[size_t(i)]) * L), H - h, m_pixmaps[size_t(i)]);
    }
}

// Picks the topmost enabled handle under the pointer, brings it and its partner to the front and
// records the starting positions that the release compares with.
void RangeGradientSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_pressed >= 0 || Points() == 0 || !usable())
        return;
    const int m = margin(), L = travel();
    m_pressed = m_pressedPartner = -1;
    m_grabOffset = 0;
    m_firstMove = false;
    const int x = std::clamp(event->x() - m, 0, L);
    const int r = m + 1;
    const bool control = event->modifiers() & Qt::ControlModifier;
    for (int i : m_order) {
        if (m_disabled[size_t(i)])
            continue;
        const int c = roundAway(double(L) * m_positions[size_t(i)]);
        const int q = partner(i);
        // A single handle, or a joined pair without Control, is grabbed on either side of its
        // centre. No partner is recorded here; updSlider moves a joined pair together.
        if (q < 0 || (m_glueMode && !control && collapsed(i))) {
            if (c - r <= x && x <= c + r) {
                m_pressed = i;
                m_pressedStart = m_partnerStart = m_positions[size_t(i)];
                m_grabOffset = c - x;
                break;
            }
            continue;
        }
        // Each half reacts on its own side only, so with Control the side pressed decides which
        // half of a joined pair is taken.
        auto inZone = [&](int k) {
            const int ck = roundAway(double(L) * m_positions[size_t(k)]);
            return k % 2 == 0 ? (ck - r <= x && x <= ck) : (ck <= x && x <= ck + r);
        };
        int hit = -1, other = -1;
        if (inZone(i))
            hit = i, other = q;
        else if (!m_disabled[size_t(q)] && inZone(q))
            hit = q, other = i;
        if (hit >= 0) {
            m_pressed = hit;
            m_pressedPartner = other;
            m_pressedStart = m_positions[size_t(hit)];
            m_partnerStart = m_positions[size_t(other)];
            // Keeps the handle from jumping to the pointer. With L = 100, a handle at 50 grabbed
            // at 47 has offset 3, and moving to 57 gives (57 + 3) / 100 = 0.6.
            m_grabOffset = roundAway(double(L) * m_positions[size_t(hit)]) - x;
            break;
        }
    }
    if (m_pressed < 0)
        return;
    m_firstMove = true;
    // At the ends of the bar the grabbed half can be stuck against a handle of the next pair. An
    // even handle at 1 is held by its left neighbour at 1, so that neighbour, which can still move
    // left, takes the drag; at 0 the same happens mirrored.
    if (m_glueMode) {
        const int i = m_pressed;
        int swap = -1;
        if (i % 2 == 0 && m_positions[size_t(i)] == 1.0f && i >= 1 && m_positions[size_t(i - 1)] == 1.0f &&
            !m_disabled[size_t(i - 1)])
            swap = i - 1;
        else if (i % 2 == 1 && same(m_positions[size_t(i)], 0.0f) && i < Points() - 1 &&
                 same(m_positions[size_t(i + 1)], m_positions[size_t(i)]) && !m_disabled[size_t(i + 1)])
            swap = i + 1;
        if (swap >= 0) {
            m_pressed = swap;
            m_pressedPartner = -1;
            m_pressedStart = m_positions[size_t(swap)];
            m_grabOffset = roundAway(double(L) * m_positions[size_t(swap)]) - x;
            m_firstMove = false;
        }
    }
    const std::vector<int> before = m_order;
    m_order.erase(std::find(m_order.begin(), m_order.end(), m_pressed));
    m_order.insert(m_order.begin(), m_pressed);
    const int q = partner(m_pressed);
    if (m_glueMode && q >= 0) {
        m_order.erase(std::find(m_order.begin(), m_order.end(), q));
        m_order.insert(m_order.begin() + 1, q);
    }
    if (m_order != before)
        update();
    if (m_useDeferred) {
        m_ticks = 0;
        if (!m_timerId)
            m_timerId = startTimer(32);
    }
}

void RangeGradientSlider::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressed < 0 || !usable())
        return;
    updSlider(m_pressed, float(event->x() - margin() + m_grabOffset) / float(travel()),
              event->modifiers() & Qt::ControlModifier);
}

// Applies the last position, then commits only if the handle or its recorded partner ended away
// from its start. Dragging out and back therefore commits nothing.
void RangeGradientSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (m_pressed < 0 || event->button() != Qt::LeftButton)
        return;
    if (usable())
        updSlider(m_pressed, float(event->x() - margin() + m_grabOffset) / float(travel()),
                  event->modifiers() & Qt::ControlModifier);
    if (m_useDeferred && m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    const bool moved = !same(m_positions[size_t(m_pressed)], m_pressedStart) ||
                       (m_pressedPartner >= 0 && !same(m_positions[size_t(m_pressedPartner)], m_partnerStart));
    m_pressed = m_pressedPartner = -1;
    if (!moved)
        return;
    if (m_useDeferred)
        emit defferedValueChanged();
    emit valueCommit();
}

void RangeGradientSlider::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timerId)
        return;
    // Four ticks of 32 ms make about 128 ms. updSlider resets the count at each change, so the
    // signal comes once the handle has rested that long, and repeats while it is held.
    if (++m_ticks % 4 == 0)
        emit defferedValueChanged();
}

void RangeGradientSlider::updSlider(int i, float pos, bool split) {
    if (i < 0 || i >= Points())
        return;
    // Infinity and NaN become 0, since clamping would let NaN through.
    float v = std::clamp(std::isfinite(pos) ? pos : 0.0f, 0.0f, 1.0f);
    if (same(v, m_positions[size_t(i)]))
        return;
    // The handle that takes the new position: i, or its partner when a split turns round.
    int target = i;
    const int q = m_canOverlap ? -1 : partner(i);
    const bool wasCollapsed = q >= 0 && same(m_positions[size_t(i)], m_positions[size_t(q)]);
    if (!m_canOverlap) {
        const int n = Points();
        float lo, hi;
        // Limits keep the order. A paired handle may pass its partner but not the next pair: with
        // 0.2, 0.4, 0.7, 0.9, handle 0 may go up to 0.7, and moving it to 0.6 pushes handle 1 to
        // 0.6 as well.
        if (!m_glueMode || (i % 2 == 0 && q < 0)) {
            lo = i > 0 ? m_positions[size_t(i - 1)] : 0.0f;
            hi = i + 1 < n ? m_positions[size_t(i + 1)] : 1.0f;
        } else if (i % 2 == 0) {
            lo = i > 0 ? m_positions[size_t(i - 1)] : 0.0f;
            hi = i + 2 < n ? m_positions[size_t(i + 2)] : 1.0f;
        } else {
            lo = i >= 2 ? m_positions[size_t(i - 2)] : 0.0f;
            hi = i + 1 < n ? m_positions[size_t(i + 1)] : 1.0f;
        }
        // Unlike std::clamp this is defined even when lo is above hi, and then gives hi.
        v = std::min(hi, std::max(lo, v));
        if (same(v, m_positions[size_t(i)]))
            return;
        if (q >= 0) {
            float& pq = m_positions[size_t(q)];
            if (!same(v, pq)) {
                const bool onSide = (i % 2 == 0) ? v < pq : v > pq;
                if (onSide) {
                    // Without Control a joined pair stays joined; with it, the partner is left
                    // behind and the pair splits.
                    if (wasCollapsed && !split)
                        pq = v;
                } else if (wasCollapsed && m_firstMove && split) {
                    // Splitting a collapsed pair towards its other half: that half is the one
                    // pulled out while the grabbed one stays, and the drag goes on with it.
                    std::swap(m_pressed, m_pressedPartner);
                    // The starts change places too, so the release still compares each handle with
                    // its own start.
                    std::swap(m_pressedStart, m_partnerStart);
                    target = q;
                } else {
                    pq = v;
                }
            }
        }
        // Cleared only by a move that changes something, so a split can still turn round after
        // tiny movements.
        m_firstMove = false;
    }
    m_positions[size_t(target)] = v;
    // Joining or splitting a pair changes both halves' shapes.
    if (q >= 0 && wasCollapsed != same(m_positions[size_t(i)], m_positions[size_t(q)])) {
        m_pixmaps[size_t(i)] = QPixmap();
        m_pixmaps[size_t(q)] = QPixmap();
    }
    update();
    if (m_pressed >= 0 && m_useDeferred)
        m_ticks = 0;
    // Sent once with one index, even when the partner was moved to the same value; listeners that
    // need both must read both.
    emit valueChanged(target, v);
}

}  // namespace Nemro::GUI
