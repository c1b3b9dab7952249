/*
 * Lets the user shape several curves with the mouse and keeps each in two forms: control points in
 * 0..1 and one height in pixels per column. RebuildCurve links them, deriving heights from points
 * or rescaling those drawn by hand. Mouse positions pass through curvePos into coordinates that
 * count upward from the bottom left, and paintEvent flips its painter to match. Moves find out
 * whether the pointer is near the active curve, a press then grabs, adds or deletes a point, and
 * the release settles it. ChangedByMouse reports edits, including those made through setters.
 */
#include "gui/CurvesWidget.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "datastorage/qtbridge/QImageBridge.h"
#include "gui/SplineFunc.h"
#include "style/Palette.h"
#include "style/StyleManager.h"

namespace Nemro::GUI {

using Nemro::Detail::PointT;

namespace CurvesWidgetLocal {

inline bool near(float a, float b) { return std::fabs(a - b) <= 1e-6f; }

bool isIdentity(const std::vector<PointT<float>>& p)
{
    // An empty list or a lone point counts as identity too, so SetSplinePoints treats it like the
    // plain diagonal.
    return p.size() < 2 ||
           (p.size() == 2 && near(p[0].x, 0) && near(p[0].y, 0) && near(p[1].x, 1) && near(p[1].y, 1));
}

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int rnd(double v) { return int(v < 0 ? v - 0.5 : v + 0.5); }

double scale() { return Nemro::Style::StyleManager::StyleScale(); }

}  // namespace CurvesWidgetLocal


CurvesWidget::CurvesWidget(QWidget* parent) : QFrame(parent)
{
    // Moves must arrive with no button down: they set m_nearCurve, without which a left press
    // captures nothing.
    setMouseTracking(true);
    setFrameShape(QFrame::StyledPanel);
    m_penCursor = new QCursor(DataStorage::LoadResourceCursor("pen_cursor.png", 2, 19));
}

CurvesWidget::~CurvesWidget() { delete m_penCursor; }

QSize CurvesWidget::sizeHint() const
{
    const int s = 256 + 2 * frameWidth();
    return QSize(s, s);
}

// The new curve has no points, so RebuildCurve gives it the diagonal. The returned index stays
// valid, because curves are only ever appended.
int CurvesWidget::AddCurve(const QColor& colour, bool makeActive)
{
    CurveData c;
    c.pen = QPen(colour);
    c.pen.setCosmetic(true);
    m_curves.push_back(c);
    const int i = int(m_curves.size()) - 1;
    RebuildCurve(i);
    if (makeActive && m_active != i) {
        m_active = i;
        m_dragging = m_changed = false;
        update();
    }
    return i;
}

void CurvesWidget::SetActiveCurve(int i)
{
    if (i == m_active) return;
    // A drag belongs to the curve it began on, so it ends here. An index out of range leaves no
    // curve active, and the mouse handlers then do nothing.
    m_dragging = m_changed = false;
    m_active = valid(i) ? i : -1;
    update();
}

void CurvesWidget::SetVisible(int i, bool visible)
{
    if (!valid(i) || m_curves[size_t(i)].visible == visible) return;
    m_curves[size_t(i)].visible = visible;
    update();
}

void CurvesWidget::SetBackgroundPixmap(const QPixmap& pixmap)
{
    m_background = pixmap;
    update();
}

// Leaves at least two points, ordered by x. A lone (0.5, 0.8) becomes (0, 0), (0.5, 0.8), (1, 1),
// while a lone point at x = 0 only gains (1, 1). Points with equal x keep their given order.
void CurvesWidget::NormalizePoints(CurveData& c)
{
    if (c.points.empty()) {
        c.points = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    } else if (c.points.size() == 1) {
        if (!CurvesWidgetLocal::near(c.points[0].x, 0.0f)) c.points.insert(c.points.begin(), PointT<float>(0.0f, 0.0f));
        if (!CurvesWidgetLocal::near(c.points.back().x, 1.0f)) c.points.push_back(PointT<float>(1.0f, 1.0f));
    } else {
        std::stable_sort(c.points.begin(), c.points.end(),
                         [](const PointT<float>& a, const PointT<float>& b) { return a.x < b.x; });
    }
    c.followsPoints = true;
}

void CurvesWidget::RebuildCurve(int i)
{
    if (!valid(i)) return;
    CurveData& c = m_curves[size_t(i)];
    if (c.mode == MODE_SPLINE || c.followsPoints) {
        NormalizePoints(c);
        SplineFunc(c.points, c.values, m_W, m_H);
        return;
    }
    // A curve drawn by hand is not derived from points, so a new height stretches its columns:
    // interpolated across, scaled upward. A height of 100 in an area of 256 becomes 200 in one of
    // 512.
    if (m_oldH >= 1 && m_oldH != m_H && !c.values.empty() && m_W > 0) {
        const std::vector<int> old = c.values;
        c.values.assign(size_t(m_W), 0);
        for (int k = 0; k < m_W; ++k) {
            const double p = m_W > 1 ? double(old.size() - 1) * k / (m_W - 1) : 0.0;
            // At the last column p equals old.size() - 1, so b is held there to stay inside the
            // vector.
            const size_t a = size_t(p), b = std::min(a + 1, old.size() - 1);
            const double v = old[a] + (old[b] - old[a]) * (p - double(a));
            c.values[size_t(k)] = int(v * m_H / m_oldH);
        }
    }
}

void CurvesWidget::SetMode(int i, MODE mode)
{
    if (!valid(i) || m_curves[size_t(i)].mode == mode) return;
    CurveData& c = m_curves[size_t(i)];
    c.mode = mode;
    setCursor(mode == MODE_PEN ? *m_penCursor : QCursor(Qt::ArrowCursor));
    // Heights that follow the points already agree with them, so switching needs no conversion.
    if (c.followsPoints) {
        update();
        emit ChangedByMouse(i);
        return;
    }
    if (mode == MODE_SPLINE) {
        // A hand-made curve becomes at most 11 points: its ends and one per tenth.
        std::vector<PointT<float>> pts;
        // The ends come from the control points, which free-hand drawing leaves alone, not from
        // the drawn heights.
        if (!c.points.empty()) pts.push_back(c.points.front());
        int col = 1;
        const int last = int(c.values.size()) - 2;
        // With 256 columns the first tenth is 25.6, so column 26 is taken and its point gets x =
        // 26 / 256, about 0.102.
        for (int k = 1; k <= 9; ++k) {
            while (col <= last && double(col) < double(k) * m_W / 10.0) ++col;
            if (col > last) break;
            pts.push_back(PointT<float>(float(col) / float(m_W), float(c.values[size_t(col)]) / float(m_H)));
        }
        if (c.points.size() >= 2) pts.push_back(c.points.back());
        c.points = pts;
        RebuildCurve(i);
        update();
        emit ChangedByMouse(i);
    }
}

std::vector<PointT<float>> CurvesWidget::GetSplinePoints(int i) const
{
    return valid(i) ? m_curves[size_t(i)].points : std::vector<PointT<float>>();
}

void CurvesWidget::SetSplinePoints(int i, const std::vector<PointT<float>>& points)
{
    if (!valid(i)) return;
    CurveData& c = m_curves[size_t(i)];
    if (CurvesWidgetLocal::isIdentity(points)) {
        if (c.mode == MODE_PEN && c.values.empty()) return;
        if (c.mode == MODE_SPLINE && CurvesWidgetLocal::isIdentity(c.points)) return;
        // In a curve that follows its points, RebuildCurve turns the empty list into the diagonal.
        c.points.clear();
    } else {
        // A list equal to the stored one sends no signal, so a slot that writes back what
        // GetSplinePoints returned does not loop here.
        bool same = points.size() == c.points.size();
        for (size_t k = 0; same && k < points.size(); ++k)
            same = CurvesWidgetLocal::near(points[k].x, c.points[k].x) && CurvesWidgetLocal::near(points[k].y, c.points[k].y);
        if (same) return;
        c.points = points;
    }
    RebuildCurve(i);
    update();
    emit ChangedByMouse(i);
}

void CurvesWidget::GetCurvePoints(int i, std::vector<float>& out) const
{
    out.clear();
    if (!valid(i) || m_H <= 0) return;
    // The top row of an area 256 high reads 255 / 256, about 0.996, not 1.
    for (int v : m_curves[size_t(i)].values) out.push_back(float(v) / float(m_H));
}

const std::vector<int>& CurvesWidget::Values(int i) const
{
    // Gives a bad index something to refer to. A reference to real heights holds only until a
    // curve is added.
    static const std::vector<int> none;
    return valid(i) ? m_curves[size_t(i)].values : none;
}

// Spreads any number of samples over the existing columns by linear interpolation and detaches the
// heights from the control points, which stay as they were. With three samples and 256 columns,
// column 255 reads exactly the third.
void CurvesWidget::SetCurvePoints(int i, const std::vector<float>& samples)
{
    if (!valid(i)) return;
    CurveData& c = m_curves[size_t(i)];
    if (!samples.empty() && !c.values.empty()) {
        const size_t n = c.values.size();
        for (size_t k = 0; k < n; ++k) {
            const double p = n > 1 ? double(samples.size() - 1) * double(k) / double(n - 1) : 0.0;
            const size_t a = std::min(size_t(p), samples.size() - 1), b = std::min(a + 1, samples.size() - 1);
            double s = samples[a] + (double(samples[b]) - samples[a]) * (p - double(a));
            s = s > 0.0 ? (s < 1.0 ? s : 1.0) : 0.0;  // NaN gives 0
            // A sample of 1 gives m_H, one row too many, so it is held at m_H - 1: 255 for a
            // height of 256.
            c.values[k] = std::clamp(int(m_H * s), 0, std::max(m_H - 1, 0));
        }
    }
    c.followsPoints = false;
    update();
    emit ChangedByMouse(i);
}

float CurvesWidget::ShiftFirstPoint(float x)
{
    CurveData* c = active();
    if (!c || c->points.size() < 2) return 0.0f;
    // Stays 0.01 short of the second point to keep the order by x: with that point at 0.5, a
    // request for 0.7 gives 0.49. The caller gets back the x really applied.
    const float nx = x < 0.0f ? 0.0f : std::min(x, c->points[1].x - 0.01f);
    if (std::fabs(nx - c->points[0].x) > 1e-6f) {
        c->points[0].x = nx;
        RebuildCurve(m_active);
        update();
        emit ChangedByMouse(m_active);
    }
    return nx;
}

float CurvesWidget::ShiftLastPoint(float x)
{
    CurveData* c = active();
    if (!c || c->points.size() < 2) return 0.0f;
    const size_t n = c->points.size();
    // Mirrors ShiftFirstPoint: with the point before at 0.6, a request for 0.3 gives 0.61.
    const float lo = c->points[n - 2].x + 0.01f;
    const float nx = x < lo ? lo : std::min(x, 1.0f);
    if (std::fabs(nx - c->points[n - 1].x) > 1e-6f) {
        c->points[n - 1].x = nx;
        RebuildCurve(m_active);
        update();
        emit ChangedByMouse(m_active);
    }
    return nx;
}

// Changes, adds or deletes one point of the active curve. A point within one column of x takes the
// new y and keeps its own x; a y outside 0..1, or NaN, deletes it. With 256 columns the tolerance
// is about 0.0039, so x = 0.502 hits a point at 0.5.
void CurvesWidget::SetSplineValue(float x, float y)
{
    CurveData* c = active();
    // x == x is false only for NaN, which std::clamp would let through.
    if (!c || !(x == x)) return;
    x = std::clamp(x, 0.0f, 1.0f);
    const float tol = 1.0f / float(std::max(m_W, 1));
    const bool outside = !(y >= 0.0f && y <= 1.0f);
    for (size_t k = 0; k < c->points.size(); ++k) {
        if (std::fabs(c->points[k].x - x) > tol) continue;
        if (std::fabs(c->points[k].y - y) <= tol) return;
        if (outside) c->points.erase(c->points.begin() + long(k));
        else c->points[k].y = y;
        RebuildCurve(m_active);
        update();
        emit ChangedByMouse(m_active);
        return;
    }
    if (outside) return;
    auto at = std::find_if(c->points.begin(), c->points.end(), [&](const PointT<float>& p) { return p.x > x; });
    c->points.insert(at, PointT<float>(x, y));
    RebuildCurve(m_active);
    update();
    emit ChangedByMouse(m_active);
}

float CurvesWidget::GetSplineValue(float x) const
{
    if (!valid(m_active)) return 0.0f;
    const std::vector<int>& v = m_curves[size_t(m_active)].values;
    if (v.empty() || m_H <= 0) return 0.0f;
    // NaN fails x > 0 and reads column 0. With 256 columns, x = 0.5 gives 127.5, which is cut to
    // column 127.
    const float cx = x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
    return float(v[size_t(float(v.size() - 1) * cx)]) / float(m_H);
}

// Replaces each height of a hand-made curve by the mean of up to seven columns, three on either
// side; column 0 averages four. It reads from a copy, or smoothed neighbours would leak into the
// next mean. A lone 70 among zeros becomes seven tens.
void CurvesWidget::Smooth(int i)
{
    if (!valid(i) || m_curves[size_t(i)].followsPoints) return;
    CurveData& c = m_curves[size_t(i)];
    const std::vector<int> old = c.values;
    const int n = int(old.size());
    for (int k = 0; k < n; ++k) {
        int sum = 0, count = 0;
        for (int j = std::max(0, k - 3); j <= std::min(n - 1, k + 3); ++j) {
            sum += old[size_t(j)];
            ++count;
        }
        c.values[size_t(k)] = CurvesWidgetLocal::rnd(double(sum) / count);
    }
    if (c.visible) update();
    emit ChangedByMouse(i);
}

// --- painting ---------------------------------------------------------------------------------

void CurvesWidget::DrawGrid(QPainter& p) const
{
    // Both sizes are at least 1, since a step of 0 would never end these loops. At a width of 256
    // the full lines fall at 64, 128 and 192, the faint ones at 32, 96, 160 and 224, and the
    // dashed ones at 16, 48, 80 and so on.
    const double stepX = m_W / 4.0, stepY = m_H / 4.0;
    const QPen pen = p.pen();
    for (double x = stepX; x < m_W - 1; x += stepX) p.drawLine(int(x), 0, int(x), m_H - 1);
    for (double y = stepY; y < m_H - 1; y += stepY) p.drawLine(0, int(y), m_W - 1, int(y));
    const double opacity = p.opacity();
    p.setOpacity(0.4);
    for (double x = stepX / 2; x < m_W - 1; x += stepX) p.drawLine(int(x), 0, int(x), m_H - 1);
    for (double y = stepY / 2; y < m_H - 1; y += stepY) p.drawLine(0, int(y), m_W - 1, int(y));
    QPen dashed = pen;
    dashed.setStyle(Qt::DashLine);
    p.setPen(dashed);
    for (double x = stepX / 4; x < m_W - 1; x += stepX / 2) p.drawLine(int(x), 0, int(x), m_H - 1);
    for (double y = stepY / 4; y < m_H - 1; y += stepY / 2) p.drawLine(0, int(y), m_W - 1, int(y));
    p.setOpacity(opacity);
    p.setPen(pen);
}

void CurvesWidget::PaintOneCurve(QPainter& p, const CurveData& c, bool isActive) const
{
    if (c.values.empty()) return;
    QPen pen = c.pen;
    if (!isActive) {
        QColor col = pen.color();
        col.setAlphaF(0.5);
        pen.setColor(col);
    }
    p.setPen(pen);
    for (size_t k = 0; k + 1 < c.values.size(); ++k)
        p.drawLine(int(k), c.values[k], int(k + 1), c.values[k + 1]);
    // Handles are shown for the active spline curve only; pen heights need not pass through the
    // points.
    if (!isActive || c.mode != MODE_SPLINE) return;
    const int r = int(2 * CurvesWidgetLocal::scale());
    for (const PointT<float>& pt : c.points) {
        const int x = int((m_W - 1) * pt.x), y = int((m_H - 1) * pt.y);
        if (m_figure == PF_CIRCLE) p.drawEllipse(QRect(x - r, y - r, 2 * r, 2 * r));
        else if (m_figure == PF_SQUARE) p.drawRect(QRect(x - r, y - r, 2 * r, 2 * r));
        else if (m_figure == PF_CROSS) {
            p.drawLine(x - 2 * r, y, x + 2 * r, y);
            p.drawLine(x, y - 2 * r, x, y + 2 * r);
        }
    }
}

void CurvesWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.save();
    p.setClipRect(contentsRect());
    // Drawn before the painter is flipped, or the picture would stand on its head. Only the
    // exposed part is copied, unscaled.
    if (!m_background.isNull())
        p.drawPixmap(event->rect() & contentsRect(), m_background,
                     (event->rect() & contentsRect()).translated(-contentsRect().topLeft()));
    m_gridPen = QPen(Nemro::Style::Skin::getColor(Nemro::Style::Skin::ChartGrid, QColor(0xbb, 0xbb, 0xbb)));
    m_gridPen.setCosmetic(true);
    const int fw = frameWidth();
    // From here (0, 0) is the bottom left pixel of the area and y grows upward: height 0 lands in
    // row fw + m_H - 1, height m_H - 1 in row fw.
    p.translate(fw, fw + m_H - 1);
    p.scale(1, -1);
    p.setPen(m_gridPen);
    DrawGrid(p);
    for (int i = 0; i < int(m_curves.size()); ++i)
        if (i != m_active && m_curves[size_t(i)].visible) PaintOneCurve(p, m_curves[size_t(i)], false);
    if (valid(m_active) && m_curves[size_t(m_active)].visible) PaintOneCurve(p, m_curves[size_t(m_active)], true);
    p.restore();
}

// --- mouse -----------------------------------------------------------------------------------

QPoint CurvesWidget::curvePos(const QPoint& e) const
{
    // Inverse of the paint transform: with a frame of 1 and a widget 258 high, row 256 becomes y =
    // 0. Positions outside the area come out negative or too large, so check them before using
    // them as an index.
    const int fw = frameWidth();
    return QPoint(e.x() - fw, (height() - 1 - fw) - e.y());
}

bool CurvesWidget::IsNearCurve(int x, int y) const
{
    if (!valid(m_active)) return false;
    const std::vector<int>& v = m_curves[size_t(m_active)].values;
    const int d = int(15 * CurvesWidgetLocal::scale());
    // Accepts a segment within d columns that reaches the band from y - d to y + d, even when both
    // its ends lie outside: with d = 15, a step from 0 to 200 is near y = 100.
    for (int k = std::max(0, x - d + 1); k < x + d && k <= int(v.size()) - 2; ++k) {
        const int a = v[size_t(k)], b = v[size_t(k + 1)];
        if ((a >= y - d || b >= y - d) && (a <= y + d || b <= y + d)) return true;
    }
    return false;
}

// Picks the point to grab and on success sets m_grabbed and its column limits, so a caller that
// only asks must restore m_grabbed. Left of the first point or right of the last, that end point
// is taken at whatever distance; in between, the nearest one inside the radius.
bool CurvesWidget::IsNearPoint(int x, int y)
{
    CurveData* c = active();
    if (!c || c->points.size() < 2) return false;
    const auto& P = c->points;
    const int n = int(P.size());
    if (x >= 0 && P[0].x * m_W > x) {
        m_grabbed = 0;
        m_limitLeft = 0;
        m_limitRight = int(m_W * P[1].x - 1);
        return true;
    }
    if (x < m_W && P[size_t(n - 1)].x * m_W < x) {
        m_grabbed = n - 1;
        m_limitLeft = int(m_W * P[size_t(n - 2)].x + 1);
        m_limitRight = m_W - 1;
        return true;
    }
    const double r = 3 * CurvesWidgetLocal::scale();
    int best = -1;
    double bestD = r * r;
    for (int k = 0; k < n; ++k) {
        const double dx = P[size_t(k)].x * m_W - x, dy = P[size_t(k)].y * m_H - y;
        const double d2 = dx * dx + dy * dy;
        if (d2 < bestD) {
            bestD = d2;
            best = k;
        }
    }
    if (best < 0) return false;
    m_grabbed = best;
    // Keeps the point a column clear of its neighbours: between 0.25 and 0.5 at a width of 256 it
    // may use columns 65 to 127.
    m_limitLeft = best == 0 ? 0 : int(m_W * P[size_t(best - 1)].x + 1);
    m_limitRight = best == n - 1 ? m_W - 1 : int(m_W * P[size_t(best + 1)].x - 1);
    return true;
}

void CurvesWidget::CapturePoint(int x, int y)
{
    CurveData* c = active();
    if (!c) return;
    m_grabbed = -1;
    if (IsNearPoint(x, y)) {
        c->points[size_t(m_grabbed)] = PointT<float>(float(x) / m_W, float(y) / m_H);
        m_dragging = true;
        return;
    }
    const float px = float(x) / m_W;
    auto at = std::find_if(c->points.begin(), c->points.end(), [&](const PointT<float>& p) { return p.x > px; });
    // A new point must lie between two others, so that idx - 1 exists and the end points stay the
    // ends.
    if (at == c->points.begin() || at == c->points.end()) return;
    const int idx = int(at - c->points.begin());
    // Read before the insertion, after which idx is the new point and no longer its right
    // neighbour.
    m_limitLeft = int(c->points[size_t(idx - 1)].x * m_W + 1);
    m_limitRight = int(c->points[size_t(idx)].x * m_W - 1);
    c->points.insert(at, PointT<float>(px, float(y) / m_H));
    m_grabbed = idx;
    m_changed = true;
    m_dragging = true;
}

void CurvesWidget::mousePressEvent(QMouseEvent* event)
{
    CurveData* c = active();
    if (!c) return;
    const QPoint pos = curvePos(event->pos());
    // m_last is also where the pen's first line starts in handleMove.
    if (pos != m_last) {
        m_last = pos;
        emit MousePosChanged(pos);
    }
    m_pressed = true;
    const int x = pos.x(), y = pos.y();
    if (c->mode == MODE_PEN) {
        if (x < 0 || x > m_W - 1 || y < 0 || y > m_H - 1 || x >= int(c->values.size())) return;
        c->values[size_t(x)] = y;
        c->followsPoints = false;
        update();
        // One timer serves the whole stroke, so that timerEvent and the release report changes
        // instead of every pixel drawn.
        if (m_timer < 0) m_timer = startTimer(200);
        m_pendingChange = true;
        m_drawnSinceTick = false;
        return;
    }
    m_changed = false;
    if (event->button() == Qt::RightButton) {
        // Only inner points can be deleted, and not during a drag. The signal waits for the
        // button's release, which looks at m_changed.
        if (!m_dragging && IsNearPoint(x, y) && m_grabbed > 0 && m_grabbed < int(c->points.size()) - 1) {
            c->points.erase(c->points.begin() + m_grabbed);
            m_changed = true;
        }
        m_grabbed = -1;
    } else if (event->button() == Qt::LeftButton) {
        // m_nearCurve was set by the last move before the press.
        if (m_nearCurve) CapturePoint(x, y);
    } else {
        return;
    }
    RebuildCurve(m_active);
    update();
}

void CurvesWidget::handleMove(const QPoint& pos, Qt::MouseButtons buttons)
{
    CurveData* c = active();
    if (!c) return;
    const QPoint prev = m_last;
    if (pos != m_last) {
        m_last = pos;
        emit MousePosChanged(pos);
    }
    const int x = pos.x(), y = pos.y();
    if (c->mode == MODE_PEN) {
        if (!m_pressed || !(buttons & Qt::LeftButton)) return;
        auto inside = [&](const QPoint& p) { return p.x() >= 0 && p.x() <= m_W - 1 && p.y() >= 0 && p.y() <= m_H - 1; };
        // LineFromPoints indexes the heights without checks, so both ends have to lie inside.
        if (!inside(prev) || !inside(pos) || x >= int(c->values.size()) || prev.x() >= int(c->values.size())) return;
        c->followsPoints = false;
        LineFromPoints(prev, pos);
        update();
        m_drawnSinceTick = true;
        return;
    }
    if (!m_dragging || m_grabbed < 0) {
        if (x >= 1 && x <= m_W && y >= 1 && y <= m_H) {
            m_nearCurve = IsNearCurve(x, y);
            if (m_nearCurve) {
                // IsNearPoint is asked only for the cursor's shape here, so the m_grabbed it sets
                // is undone.
                const int keep = m_grabbed;
                setCursor(IsNearPoint(x, y) ? Qt::SizeAllCursor : Qt::CrossCursor);
                m_grabbed = keep;
                return;
            }
        }
        m_nearCurve = false;
        setCursor(Qt::ArrowCursor);
        return;
    }
    const int n = int(c->points.size());
    PointT<float>& p = c->points[size_t(m_grabbed)];
    if (m_grabbed > 0 && m_grabbed < n - 1) {
        if (x > 0 && x < m_W + 1 && y > 0 && y < m_H + 1) {
            // std::clamp needs a lower bound not above the upper one. Neighbours at columns 64 and
            // 65 give the limits 65 and 64, so the upper is lifted to 65.
            p.x = float(std::clamp(x, m_limitLeft, std::max(m_limitLeft, m_limitRight))) / m_W;
            p.y = float(y) / m_H;
        } else {
            // Dragging an inner point out of the area deletes it; the reference p must not be used
            // after this.
            c->points.erase(c->points.begin() + m_grabbed);
            m_grabbed = -1;
            m_dragging = false;
        }
    } else {
        // End points cannot be dragged off: both coordinates are held within the area.
        p.x = float(std::clamp(x, m_limitLeft, std::max(m_limitLeft, m_limitRight))) / m_W;
        p.y = float(std::clamp(y, 0, m_H)) / m_H;
    }
    m_changed = true;
    RebuildCurve(m_active);
    update();
    emit ChangedByMouse(m_active);
}

void CurvesWidget::mouseMoveEvent(QMouseEvent* event)
{
    // A move with the left button up while a point drag or a pen stroke runs: its release went
    // elsewhere (the widget was hidden, or another window took the mouse), and it ends here as
    // that release would have ended it.
    const CurveData* c = active();
    const bool running = c && (c->mode == MODE_PEN ? m_pressed : m_dragging);
    if (running && !(event->buttons() & Qt::LeftButton)) {
        QMouseEvent release(QEvent::MouseButtonRelease, event->localPos(), event->windowPos(), event->screenPos(),
                            Qt::LeftButton, event->buttons(), event->modifiers());
        mouseReleaseEvent(&release);
        return;
    }
    handleMove(curvePos(event->pos()), event->buttons());
}

void CurvesWidget::LineFromPoints(const QPoint& a, const QPoint& b)
{
    CurveData* c = active();
    if (!c) return;
    const int x1 = a.x(), x2 = b.x(), y1 = a.y(), y2 = b.y();
    if (x1 == x2) {
        c->values[size_t(x1)] = y1;
        return;
    }
    const int step = x2 > x1 ? 1 : -1;
    // Sets both end columns and those between, in either direction, because fast moves skip
    // columns: (10, 20) to (14, 40) writes 20, 25, 30, 35, 40.
    for (int j = 0; j != x2 - x1 + step; j += step)
        c->values[size_t(x1 + j)] = int(double(j) / (x2 - x1) * (y2 - y1) + y1);
}

// Removes inner points only. Resetting m_grabbed and rebuilding the heights are left to the
// caller.
void CurvesWidget::deleteGrabbed()
{
    CurveData* c = active();
    if (!c || m_grabbed <= 0 || m_grabbed >= int(c->points.size()) - 1) return;
    c->points.erase(c->points.begin() + m_grabbed);
}

void CurvesWidget::mouseReleaseEvent(QMouseEvent* event)
{
    CurveData* c = active();
    if (!c) return;
    if (c->mode == MODE_PEN) {
        m_pressed = false;
        // Without a timer no stroke began inside the area, so there is nothing to report.
        if (m_timer < 0) {
            update();
            return;
        }
        killTimer(m_timer);
        m_timer = -1;
        // Sends what the timer has not reported yet, so the end of a stroke is not lost.
        if (m_drawnSinceTick || m_pendingChange) emit ChangedByMouse(m_active);
        m_drawnSinceTick = m_pendingChange = false;
        update();
        return;
    }
    // Applies the final position first. This can delete the point and clear m_dragging, and
    // handleMove has then already sent the signal.
    handleMove(curvePos(event->pos()), event->buttons() | event->button());
    m_pressed = false;
    if (event->button() == Qt::RightButton) {
        if (m_changed) emit ChangedByMouse(m_active);
    } else if (event->button() == Qt::LeftButton && m_dragging) {
        const int n = int(c->points.size());
        if (m_grabbed > 0 && m_grabbed < n) {
            // An inner point that ended at or beyond a neighbour's x is dropped: one x cannot have
            // two heights.
            const bool pastNext = m_grabbed + 1 < n && c->points[size_t(m_grabbed)].x >= c->points[size_t(m_grabbed + 1)].x;
            const bool pastPrev = c->points[size_t(m_grabbed - 1)].x >= c->points[size_t(m_grabbed)].x;
            if ((pastNext || pastPrev) && m_grabbed < n - 1) deleteGrabbed();
        }
        m_dragging = false;
        m_grabbed = -1;
        RebuildCurve(m_active);
        update();
        emit ChangedByMouse(m_active);
    }
}

void CurvesWidget::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    CurveData* c = active();
    // Leaving in mid-drag deletes an inner point, as handleMove does outside the area; an end
    // point stays.
    if (c && m_dragging && c->mode == MODE_SPLINE && m_grabbed > 0 && m_grabbed < int(c->points.size()) - 1) {
        deleteGrabbed();
        RebuildCurve(m_active);
        update();
        emit ChangedByMouse(m_active);
    }
    m_dragging = false;
    m_nearCurve = false;
    m_grabbed = -1;
}

// Reports a stroke once drawing pauses: a tick that finds new pixels only marks them pending, and
// the next quiet tick sends the signal. Drawing that goes on until 500 ms is noted at 200, 400 and
// 600 and reported at 800.
void CurvesWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer) return QFrame::timerEvent(event);
    if (m_drawnSinceTick) {
        m_drawnSinceTick = false;
        m_pendingChange = true;
    } else if (m_pendingChange) {
        m_pendingChange = false;
        emit ChangedByMouse(m_active);
    }
}

void CurvesWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Saved before the new sizes are set, because RebuildCurve scales hand-made heights by m_H /
    // m_oldH.
    m_oldW = m_W;
    m_oldH = m_H;
    const int fw = frameWidth();
    // Kept above 0, as points and heights are divided by these sizes.
    m_W = std::max(1, width() - 2 * fw);
    m_H = std::max(1, height() - 2 * fw);
    for (int i = 0; i < int(m_curves.size()); ++i) RebuildCurve(i);
    // Sent after the rebuild, so a slot reads the new sizes and heights.
    emit Resized();
}

// --- gradient bar ----------------------------------------------------------------------------

GradientWidget::GradientWidget(QWidget* parent) : QFrame(parent) {}

// A bar at least as wide as it is high runs from black on the left to white on the right, a taller
// one from white at the top to black at the bottom; m_reversed swaps the ends. No repaint is
// requested, so a caller outside a resize needs its own update() to show the change.
void GradientWidget::UpdateBrush()
{
    const int w = width(), h = height();
    QLinearGradient g;
    if (w >= h) {
        g = QLinearGradient(QPointF(1, 0), QPointF(w - 2, 0));
        g.setColorAt(0, m_reversed ? Qt::white : Qt::black);
        g.setColorAt(1, m_reversed ? Qt::black : Qt::white);
    } else {
        g = QLinearGradient(QPointF(0, 1), QPointF(0, h - 2));
        g.setColorAt(0, m_reversed ? Qt::black : Qt::white);
        g.setColorAt(1, m_reversed ? Qt::white : Qt::black);
    }
    m_brush = QBrush(g);
}

void GradientWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    UpdateBrush();
}

void GradientWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.fillRect(contentsRect(), m_brush);
}

}  // namespace Nemro::GUI
