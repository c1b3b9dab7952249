#include "gui/TrueSpinBox.h"

#include <QTimerEvent>

namespace Nemro::GUI {

TrueSpinBox::TrueSpinBox(QWidget* parent) : QSpinBox(parent) {
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, &TrueSpinBox::onValueChanged);
}

void TrueSpinBox::onValueChanged(int value) {
    if (!m_pressed)
        emit ButtonReleased(value);
}

void TrueSpinBox::mousePressEvent(QMouseEvent* event) {
    m_pressed = true;
    if (m_holdTimer)
        killTimer(m_holdTimer);
    m_holdTimer = startTimer(300);
    QSpinBox::mousePressEvent(event);
}

void TrueSpinBox::mouseReleaseEvent(QMouseEvent* event) {
    m_pressed = false;
    QSpinBox::mouseReleaseEvent(event);
}

void TrueSpinBox::timerEvent(QTimerEvent* event) {
    if (m_holdTimer && event->timerId() == m_holdTimer) {
        killTimer(m_holdTimer);
        m_holdTimer = 0;
        if (m_pressed)
            m_holdTimer = startTimer(300);
        else
            emit ButtonReleased(value());
    }
    QSpinBox::timerEvent(event);
}

TrueSpinBoxDbl::TrueSpinBoxDbl(QWidget* parent) : QDoubleSpinBox(parent) {
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &TrueSpinBoxDbl::onValueChanged);
}

void TrueSpinBoxDbl::onValueChanged(double value) {
    if (!m_pressed)
        emit ButtonReleased(value);
}

void TrueSpinBoxDbl::mousePressEvent(QMouseEvent* event) {
    m_pressed = true;
    if (m_holdTimer)
        killTimer(m_holdTimer);
    m_holdTimer = startTimer(300);
    QDoubleSpinBox::mousePressEvent(event);
}

void TrueSpinBoxDbl::mouseReleaseEvent(QMouseEvent* event) {
    m_pressed = false;
    QDoubleSpinBox::mouseReleaseEvent(event);
}

void TrueSpinBoxDbl::timerEvent(QTimerEvent* event) {
    if (m_holdTimer && event->timerId() == m_holdTimer) {
        killTimer(m_holdTimer);
        m_holdTimer = 0;
        if (m_pressed)
            m_holdTimer = startTimer(300);
        else
            emit ButtonReleased(value());
    }
    QDoubleSpinBox::timerEvent(event);
}

}  // namespace Nemro::GUI
