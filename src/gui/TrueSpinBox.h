// Spin boxes that report a settled value: ButtonReleased follows every value change while no
// mouse button is held on the box, and once after the release while one is.
#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTimer>

namespace Nemro::GUI {

class TrueSpinBox : public QSpinBox {
    Q_OBJECT

public:
    explicit TrueSpinBox(QWidget* parent = nullptr);

signals:
    void ButtonReleased(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void onChanged();
    void checkRelease();
    QTimer m_releaseTimer;
    bool m_held = false;
    bool m_changedWhileHeld = false;
};

class TrueSpinBoxDbl : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit TrueSpinBoxDbl(QWidget* parent = nullptr);

signals:
    void ButtonReleased(double value);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void onChanged();
    void checkRelease();
    QTimer m_releaseTimer;
    bool m_held = false;
    bool m_changedWhileHeld = false;
};

}  // namespace Nemro::GUI
