// The thin bar under a hue spectrum that shows and edits the four limits of one hue range on a
// circular scale 0..1: outer start, inner start, inner end, outer end. A limit or one of the
// three bands between them is dragged; limits push their neighbours instead of crossing them.
// Every move reports valueChanged(); defferedValueChanged() comes at most every 32 ms during a
// drag and once more at the release.
#pragma once

#include <QImage>
#include <QWidget>
#include <array>

namespace Nemro::GUI {

class HueSaturationSlider : public QWidget {
    Q_OBJECT
public:
    explicit HueSaturationSlider(QWidget* parent = nullptr);

    void setPositions(const std::array<float, 4>& positions);
    const std::array<float, 4>& positions() const { return m_positions; }
    void turnOn();
    void turnOff();
    bool isTurnedOn() const { return m_turnedOn; }

signals:
    void valueChanged();
    void defferedValueChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void MakeHandles(int height);
    void ShiftPoint(int index, float delta, int start);

    std::array<float, 4> m_positions{0.2f, 0.3f, 0.5f, 0.7f};
    bool m_turnedOn = true;
    int m_grabbedHandle = -1;
    int m_grabbedBand = -1;
    float m_lastX = 0.0f;
    int m_timerId = -1;
    int m_pendingChanges = 0;
    QImage m_outerStart, m_inner, m_outerEnd;
};

}  // namespace Nemro::GUI
