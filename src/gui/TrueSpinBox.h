// Spin boxes that announce a final value with ButtonReleased: at once for typing, keys and the
// wheel; while a mouse button is down on the box (its arrows), once within 300 ms after the
// release, also when the value did not change.
#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>

namespace Nemro::GUI {

// The press-and-hold part both boxes share: while a button is down the hold timer restarts
// every 300 ms; the first tick after the release announces the value.
template <class Box>
class HoldingSpinBox : public Box {
public:
    explicit HoldingSpinBox(QWidget* parent) : Box(parent) {}

protected:
    bool isHeld() const { return m_pressed; }
    virtual void announce() = 0;

    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_holdTimer = 0;
    bool m_pressed = false;
};

extern template class HoldingSpinBox<QSpinBox>;
extern template class HoldingSpinBox<QDoubleSpinBox>;

class TrueSpinBox : public HoldingSpinBox<QSpinBox> {
    Q_OBJECT

public:
    explicit TrueSpinBox(QWidget* parent = nullptr);

signals:
    void ButtonReleased(int value);

protected:
    void announce() override { emit ButtonReleased(value()); }

private slots:
    void onValueChanged(int value);
};

class TrueSpinBoxDbl : public HoldingSpinBox<QDoubleSpinBox> {
    Q_OBJECT

public:
    explicit TrueSpinBoxDbl(QWidget* parent = nullptr);

signals:
    void ButtonReleased(double value);

protected:
    void announce() override { emit ButtonReleased(value()); }

private slots:
    void onValueChanged(double value);
};

}  // namespace Nemro::GUI
