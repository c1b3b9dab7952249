// Spin boxes that announce a final value with ButtonReleased: at once for typing, keys and the
// wheel; while a mouse button is down on the box (its arrows), once within 300 ms after the
// release, also when the value did not change.
#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>

namespace Nemro::GUI {

class TrueSpinBox : public QSpinBox {
    Q_OBJECT

public:
    explicit TrueSpinBox(QWidget* parent = nullptr);

signals:
    void ButtonReleased(int value);

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private slots:
    void onValueChanged(int value);

private:
    int m_holdTimer = 0;
    bool m_pressed = false;
};

class TrueSpinBoxDbl : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit TrueSpinBoxDbl(QWidget* parent = nullptr);

signals:
    void ButtonReleased(double value);

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private slots:
    void onValueChanged(double value);

private:
    int m_holdTimer = 0;
    bool m_pressed = false;
};

}  // namespace Nemro::GUI
