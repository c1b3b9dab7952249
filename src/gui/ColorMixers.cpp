/*
 * Draws two mouse-driven pickers and turns mouse positions back into the numbers they show. In
 * both, painting and hit testing are inverse mappings with the same constants, so a radius changed
 * in one must be changed in the other. Edits made during a drag repaint at once but only set
 * m_pending; the release handler then emits changed once for the whole gesture. A setParams call
 * outside a drag emits it immediately, and equal parameters cause neither repaint nor signal.
 */
#include "gui/ColorMixers.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <cstring>

#include "gui/ColorPalette.h"

namespace Nemro::GUI {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Wedge {
    float start;
    QColor inner, outer;
};
// Indexed by Component. The start angles are screen degrees with y pointing down, so they run
// clockwise: Red covers -60 to 0, the upper right, which is sector 0 in kSector. Both tables must
// describe the same layout.
const Wedge kWedges[6] = {
    {-60, QColor(255, 0, 0), QColor(200, 100, 100)},  {60, QColor(0, 255, 0), QColor(100, 200, 100)},
    {-180, QColor(0, 0, 255), QColor(100, 100, 200)}, {120, QColor(0, 255, 255), QColor(100, 200, 200)},
    {-120, QColor(255, 0, 255), QColor(200, 100, 200)}, {0, QColor(255, 255, 0), QColor(200, 200, 100)},
};
// Sector (counter-clockwise from the right) to component.
const int kSector[6] = {GrayMixer::Red, GrayMixer::Magenta, GrayMixer::Blue,
                        GrayMixer::Cyan, GrayMixer::Green, GrayMixer::Yellow};

float scale() { return float(interfaceScale()); }

// Maps a weight of -2..3 to a radius of 12..55 before scaling. At scale 1, the default 0.5 gives
// 2.5 / 5 * 43 + 12 = 33.5, rounded to 34.
int radiusOf(float v, float s) { return int(std::floor(((v + 2.0f) / 5.0f * 43.0f + 12.0f) * s + 0.5f)); }

}  // namespace

// Compares bits, so 0 and -0 count as different, and a NaN equals one with the same bits.
bool GrayMixer::Params::operator==(const Params& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }

GrayMixer::GrayMixer(QWidget* parent) : QWidget(parent) {}

void GrayMixer::setParams(const Params& params) {
    if (params == m_params)
        return;
    m_params = params;
    update();
    if (m_dragging)
        m_pending = true;
    else
        emit changed();
}

QSize GrayMixer::sizeHint() const {
    const float s = scale();
    return QSize(int(s * 55), int(s * 55 * 0.866f));
}

QPoint GrayMixer::centre() const { return QPoint((width() - 1) / 2, (height() - 1) / 2); }

// Radii are measured along the wedge's two edges and joined by straight lines, so the wedge is
// split at rho into two four-sided parts. The split line is light on a wider dark one.
void GrayMixer::drawComponent(QPainter* p, QPoint c, Component comp, float value, float s) {
    const float a = kWedges[comp].start * kPi / 180.0f, b = a + 60.0f * kPi / 180.0f;
    const float rho = float(radiusOf(value, s)), r0 = 12.0f * s, r1 = 55.0f * s;
    auto P = [&](float rr, float phi) { return QPointF(c.x() + rr * std::cos(phi), c.y() + rr * std::sin(phi)); };
    p->setPen(Qt::NoPen);
    p->setBrush(kWedges[comp].inner);
    const QPointF inner[] = {P(r0, a), P(r0, b), P(rho, b), P(rho, a)};
    p->drawPolygon(inner, 4);
    p->setBrush(kWedges[comp].outer);
    const QPointF outer[] = {P(rho, b), P(rho, a), P(r1, a), P(r1, b)};
    p->drawPolygon(outer, 4);
    const QPoint e1 = P(rho, b).toPoint(), e2 = P(rho, a).toPoint();
    p->setPen(QPen(palette().color(QPalette::Dark), 3, Qt::SolidLine, Qt::FlatCap));
    p->drawLine(e1, e2);
    p->setPen(QPen(palette().color(QPalette::Light), 1));
    p->drawLine(e1, e2);
}

void GrayMixer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const float s = scale();
    const QPoint c = centre();
    for (int i = 0; i < 6; ++i)
        drawComponent(&p, c, Component(i), m_params.v[i], s);
    const int r = int(12 * s), R = int(55 * s);
    // 14189 / 16384 is about 0.866, the sine of 60 degrees, and gives the height of the hexagon's
    // corners in integers: R = 55 becomes 47 and r = 12 becomes 10.
    const int dR = R * 14189 / 16384, dr = r * 14189 / 16384;
    const int cx = c.x(), cy = c.y();
    const QLine diameters[] = {QLine(cx + R, cy, cx - R, cy), QLine(cx + R / 2, cy - dR, cx - R / 2, cy + dR),
                               QLine(cx - R / 2, cy - dR, cx + R / 2, cy + dR)};
    p.setPen(QPen(palette().color(QPalette::Midlight), 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLines(diameters, 3);
    p.setPen(QPen(Qt::black, 1));
    p.drawLines(diameters, 3);
    auto hexagon = [&](int rr, int dd) {
        QPolygon h;
        h << QPoint(cx + rr, cy) << QPoint(cx + rr / 2, cy - dd) << QPoint(cx - rr / 2, cy - dd) << QPoint(cx - rr, cy)
          << QPoint(cx - rr / 2, cy + dd) << QPoint(cx + rr / 2, cy + dd);
        return h;
    };
    // Filled after the diameters so that it hides their crossing.
    p.setBrush(Qt::darkGray);
    p.drawPolygon(hexagon(r, dr));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(hexagon(R, dR));
}

void GrayMixer::hitTest(QPoint p, int& component, float& weight) const {
    const float s = scale();
    // Negating y makes the angle counter-clockwise, as kSector expects; the correction below
    // brings it to 0..2 pi.
    float alpha = std::atan2(float(-p.y()), float(p.x()));
    if (alpha < 0)
        alpha += 2 * kPi;
    // The clamp keeps an angle rounded up to a full turn from indexing past kSector.
    const int k = std::clamp(int(alpha / (kPi / 3)), 0, 5);
    component = kSector[k];
    const float len = std::sqrt(float(p.x()) * p.x() + float(p.y()) * p.y());
    // Projects the point on the sector's middle axis and divides by cos 30, which gives the radius
    // at the wedge's edges of the parallel line through it, undoing radiusOf. At scale 1, (0, -40)
    // lies at 90 degrees in sector 1, Magenta: 40 / 0.866 rounds to 46, and the weight is 34 * 5 /
    // 43 - 2, about 1.95.
    const float rho = std::floor(len * std::cos(alpha - (k * kPi / 3 + kPi / 6)) / std::cos(kPi / 6) + 0.5f);
    weight = std::clamp((rho - 12 * s) * 5 / (43 * s) - 2, -2.0f, 3.0f);
}

void GrayMixer::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    int c;
    float v;
    hitTest(event->pos() - centre(), c, v);
    m_edited = c;
    event->accept();
    // hitTest gives exactly -2 in the centre hexagon, and a press there resets all six weights to
    // 0.5. A drag that reaches the centre does not reset; mouseMoveEvent stores -2 for the pressed
    // component.
    if (v == -2.0f) {
        Params neutral;
        if (m_params == neutral)
            return;
        m_params = neutral;
    } else {
        if (m_params.v[c] == v)
            return;
        m_params.v[c] = v;
    }
    update();
    m_pending = true;
}

void GrayMixer::mouseMoveEvent(QMouseEvent* event) {
    if (m_edited < 0)
        return;
    int c;
    float v;
    hitTest(event->pos() - centre(), c, v);
    // The drag stays with the component that was pressed; over another sector the weights hold
    // still.
    if (c != m_edited || m_params.v[c] == v)
        return;
    m_params.v[c] = v;
    update();
    if (m_dragging)
        m_pending = true;
    else
        emit changed();
}

void GrayMixer::mouseReleaseEvent(QMouseEvent* event) {
    m_dragging = false;
    // Both flags are cleared before the signal, so a setParams call from a directly connected slot
    // emits right away instead of waiting for another release.
    if (m_pending) {
        m_pending = false;
        emit changed();
        event->accept();
    }
    m_edited = -1;
}

// ---- hue/saturation disc ----

HueSaturationWidget::HueSaturationWidget(QWidget* parent) : QWidget(parent) {}

void HueSaturationWidget::store(const Params& p) {
    m_params = p;
    update();
    if (m_dragging)
        m_pending = true;
    else
        emit changed();
}

void HueSaturationWidget::setParams(const Params& params) {
    if (params == m_params)
        return;
    store(params);
}

// Hue grows clockwise from the right, as y points down: a point straight below the centre gives
// 0.25.
void HueSaturationWidget::newValByPos(const QPoint& pos) {
    const int x = pos.x() - (width() - 1) / 2, y = pos.y() - (height() - 1) / 2;
    Params p;
    p.hue = float(std::atan2(double(y), double(x)) / (2 * M_PI));
    if (p.hue < 0)
        p.hue += 1.0f;
    if (p.hue >= 1.0f)
        p.hue = 0.0f;
    const double radius = (std::min(width(), height()) - 1) * 0.5;
    const double q = radius > 0 ? std::sqrt(double(x) * x + double(y) * y) / radius : 1.0;
    // The inner tenth of the radius is neutral and the rest is stretched over 0..1: q = 0.55 gives
    // 0.45 / 0.9 = 0.5. Beyond the rim it stays at 1, so dragging outside still turns the hue.
    p.saturation = q >= 1 ? 1.0f : (q < 0.1 ? 0.0f : float((q - 0.1) / 0.9));
    if (p == m_params)
        return;
    store(p);
}

void HueSaturationWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    newValByPos(event->pos());
}

void HueSaturationWidget::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        newValByPos(event->pos());
}

void HueSaturationWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    if (m_pending) {
        m_pending = false;
        emit changed();
    }
}

void HueSaturationWidget::paintEvent(QPaintEvent*) {
    const int D = std::min(width(), height()) - 1;
    if (D <= 0)
        return;
    const float h = D / 2.0f;
    // The disc does not depend on the parameters, so moving the marker reuses it until the
    // diameter changes.
    if (m_disc.size() != QSize(D, D)) {
        QImage img(D, D, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        for (int j = 0; j < D; ++j) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(j));
            for (int i = 0; i < D; ++i) {
                const int dx = int(i - h), dy = int(j - h);
                const float d = std::sqrt(float(dx * dx + dy * dy));
                if (d > h)
                    continue;
                const float q = d / h;
                if (q < 0.1f || (q - 0.1f) / 0.9f <= 0) {
                    line[i] = qRgb(128, 128, 128);
                    continue;
                }
                float H = std::atan2(float(dy), float(dx)) / (2 * kPi) * 6;
                if (H < 0)
                    H += 6;
                const float S = std::min((q - 0.1f) / 0.9f, 1.0f);
                // The largest and smallest channels lie evenly around 0.5, and the third moves
                // between them with the hue. For H = 2.5 and S = 0.5, green is 0.75, red 0.25 and
                // blue 0.25 + 0.5 * 0.5 = 0.5, giving (64, 191, 128).
                const float mx = 0.5f + S / 2, mn = 0.5f - S / 2;
                float r = mn, g = mn, b = mn;
                if (H <= 1 || H > 5) {
                    if (H > 5)
                        H -= 6;
                    r = mx;
                    if (H >= 0)
                        g = mn + S * H;
                    else
                        b = mn - S * H;
                } else if (H <= 3) {
                    g = mx;
                    const float t = H - 2;
                    if (t >= 0)
                        b = mn + S * t;
                    else
                        r = mn - S * t;
                } else {
                    b = mx;
                    const float t = H - 4;
                    if (t >= 0)
                        r = mn + S * t;
                    else
                        g = mn - S * t;
                }
                auto ch = [](float v) { return std::clamp(int(v * 255 + 0.5f), 0, 255); };
                line[i] = qRgba(ch(r), ch(g), ch(b), 255);
            }
        }
        m_disc = img;
    }
    QPainter p(this);
    const int left = (width() - D) / 2, top = (height() - D) / 2;
    p.drawImage(left, top, m_disc);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen rim(Qt::black, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    p.setPen(rim);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(left + 0.5, top + 0.5, D, D));
    const QPointF c((width() - 1) / 2, (height() - 1) / 2);
    const double d0 = 0.1 * D;
    p.setPen(QPen(Qt::black, 0.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.drawEllipse(c, d0 / 2, d0 / 2);
    const double angle = 2 * M_PI * m_params.hue;
    // Reverses the stretch in newValByPos, so a saturation of 0.5 sits at 0.55 of the radius; zero
    // goes to the exact centre, not to the edge of the neutral circle.
    const double f = m_params.saturation > 0 ? m_params.saturation * 0.9 + 0.1 : 0.0;
    const double marker = 5 * interfaceScale();
    p.setPen(rim);
    p.setBrush(Qt::white);
    p.drawEllipse(c + QPointF(h * f * std::cos(angle), h * f * std::sin(angle)), marker / 2, marker / 2);
}

}  // namespace Nemro::GUI
