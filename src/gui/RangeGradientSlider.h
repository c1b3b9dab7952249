// A horizontal bar with a two-colour gradient and several handles holding positions 0..1; in glue
// mode handles come in pairs that can be split with Control.
#pragma once

#include <QBrush>
#include <QPixmap>
#include <QWidget>
#include <vector>

namespace Nemro::GUI {

class RangeGradientSlider : public QWidget {
    Q_OBJECT

public:
    explicit RangeGradientSlider(QWidget* parent = nullptr);
    ~RangeGradientSlider() override;

    void setPointList(const std::vector<float>& positions);
    void setColors(int i, const QColor& fill, const QColor& outline);
    void setBrushColors(const QColor& left, const QColor& right);
    void setGlueMode(bool glue);
    void setCanOverlap(bool overlap);
    void setUsedDefferedValueChanged(bool used) { m_useDeferred = used; }
    float getPos(int i) const { return m_positions[size_t(i)]; }
    int Points() const { return int(m_positions.size()); }
    void updSlider(int i, float pos, bool split);

    // Geometry at the current size: margin m, travel length L, handle height.
    int margin() const;
    int travel() const;
    int handleCentreX(int i) const;

signals:
    void valueChanged(int index, float position);
    void defferedValueChanged();
    void valueCommit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int partner(int i) const;
    bool collapsed(int i) const;
    bool usable() const;
    void dropImages();
    QPixmap handleImage(int i, int side) const;  // side: 0 full, 1 left half, 2 right half

    bool m_glueMode = false;
    std::vector<float> m_positions;
    std::vector<int> m_order;
    std::vector<QColor> m_fill, m_line;
    std::vector<bool> m_disabled;
    std::vector<QPixmap> m_pixmaps;
    int m_pressed = -1;
    int m_pressedPartner = -1;
    float m_pressedStart = 0, m_partnerStart = 0;
    int m_grabOffset = 0;
    bool m_firstMove = false;
    bool m_canOverlap = false;
    QBrush m_barBrush = QBrush(Qt::transparent);
    QColor m_left = Qt::black, m_right = Qt::white;
    int m_barBrushWidth = -1;
    bool m_useDeferred = false;
    int m_timerId = 0;
    int m_ticks = 0;
};

}  // namespace Nemro::GUI
