// The curve editor of the curves panel (several curves over a grid and a background picture,
// the active one edited by control points or drawn free-hand) and the gradient bar beside it.
#pragma once

#include <QFrame>
#include <QPen>
#include <QPixmap>
#include <vector>

#include "datastorage/foundation/Geometry.h"

namespace Nemro::GUI {

// One curve in two forms, points and heights; followsPoints tells whether the second is derived
// from the first.
struct CurveData {
    // Control points in 0..1 with y upward, ordered by x once NormalizePoints has run.
    std::vector<Nemro::Detail::PointT<float>> points;
    // Heights in pixels, indexed by column, with 0 at the bottom.
    std::vector<int> values;
    int mode = 0;
    bool visible = true;
    // Cleared by the pen and by SetCurvePoints. In MODE_SPLINE, RebuildCurve derives the heights
    // whatever this says and sets it again.
    bool followsPoints = true;
    QPen pen;
};

// Owns the curves and addresses them by the index AddCurve returned. A bad index changes no curve
// and gives an empty or default result. At most one curve is active, and only that one answers to
// the mouse.
class CurvesWidget : public QFrame {
    Q_OBJECT
public:
    enum MODE { MODE_SPLINE = 0, MODE_PEN = 1 };
    enum ePointFigure { PF_CIRCLE = 1, PF_SQUARE = 2, PF_CROSS = 3 };

    explicit CurvesWidget(QWidget* parent = nullptr);
    ~CurvesWidget() override;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    // Together with hasHeightForWidth this asks layouts for a square.
    int heightForWidth(int w) const override { return w; }

    int AddCurve(const QColor& colour, bool makeActive);
    void SetActiveCurve(int i);
    int ActiveCurve() const { return m_active; }
    int CurveCount() const { return int(m_curves.size()); }
    void SetVisible(int i, bool visible);
    bool IsVisible(int i) const { return valid(i) && m_curves[size_t(i)].visible; }
    void SetPointFigure(ePointFigure figure) { m_figure = figure; }
    void SetBackgroundPixmap(const QPixmap& pixmap);
    const QPixmap& BackgroundPixmap() const { return m_background; }
    void SetMode(int i, MODE mode);
    MODE Mode(int i) const { return valid(i) ? MODE(m_curves[size_t(i)].mode) : MODE_SPLINE; }
    std::vector<Nemro::Detail::PointT<float>> GetSplinePoints(int i) const;
    void SetSplinePoints(int i, const std::vector<Nemro::Detail::PointT<float>>& points);
    void GetCurvePoints(int i, std::vector<float>& out) const;
    void SetCurvePoints(int i, const std::vector<float>& samples);
    const std::vector<int>& Values(int i) const;
    float ShiftFirstPoint(float x);
    float ShiftLastPoint(float x);
    void SetSplineValue(float x, float y);
    // The active curve at x, which is limited to 0..1 (never a read outside the curve).
    float GetSplineValue(float x) const;
    void Smooth(int i);

    // The curve area in pixels.
    int AreaWidth() const { return m_W; }
    int AreaHeight() const { return m_H; }

Q_SIGNALS:
    void MousePosChanged(QPoint pos);
    // Sent by the point, sample and mode setters as well as by the mouse, so a slot that calls
    // them can be entered again.
    void ChangedByMouse(int curve);
    void Resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    bool valid(int i) const { return i >= 0 && i < int(m_curves.size()); }
    // Null when no curve is active. It points into m_curves, so AddCurve can invalidate it.
    CurveData* active() { return valid(m_active) ? &m_curves[size_t(m_active)] : nullptr; }
    void RebuildCurve(int i);
    static void NormalizePoints(CurveData& c);
    QPoint curvePos(const QPoint& widgetPos) const;
    bool IsNearCurve(int x, int y) const;
    bool IsNearPoint(int x, int y);
    void CapturePoint(int x, int y);
    void DrawGrid(class QPainter& p) const;
    void PaintOneCurve(QPainter& p, const CurveData& c, bool isActive) const;
    void LineFromPoints(const QPoint& a, const QPoint& b);
    void handleMove(const QPoint& pos, Qt::MouseButtons buttons);
    void deleteGrabbed();

    std::vector<CurveData> m_curves;
    int m_active = -1;
    // The curve area without the frame, and its size before the last resize.
    int m_W = 256, m_H = 256, m_oldW = 256, m_oldH = 256;
    ePointFigure m_figure = PF_CIRCLE;
    QPixmap m_background;
    QPen m_gridPen;
    // Owned, and deleted in the destructor.
    QCursor* m_penCursor = nullptr;
    // The last mouse position in curve coordinates, not widget ones.
    QPoint m_last{-1, -1};
    bool m_pressed = false, m_dragging = false, m_changed = false, m_nearCurve = false;
    // The grabbed point, -1 for none, and the columns it may move between.
    int m_grabbed = -1, m_limitLeft = 0, m_limitRight = 0;
    // Runs during a pen stroke; -1 when stopped.
    int m_timer = -1;
    // Pixels drawn since the last tick, and a change waiting to be reported.
    bool m_drawnSinceTick = false, m_pendingChange = false;
};

// Fills itself with a gradient between black and white along its longer side, prepared in m_brush
// so that painting only fills.
class GradientWidget : public QFrame {
    Q_OBJECT
public:
    explicit GradientWidget(QWidget* parent = nullptr);
    // Takes effect at the next UpdateBrush (every resize runs it).
    void SetReversed(bool reversed) { m_reversed = reversed; }
    bool Reversed() const { return m_reversed; }
    void UpdateBrush();
    const QBrush& Brush() const { return m_brush; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QBrush m_brush;
    bool m_reversed = false;
};

}  // namespace Nemro::GUI
