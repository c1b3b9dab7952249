/*
 * A box is held from mouse press to release, and value changes in that time are not announced. A
 * 300 ms timer started by the press restarts itself while the box is held, then calls announce
 * once. Outside a hold, onValueChanged emits at once.
 */
#include "gui/TrueSpinBox.h"

#include <QHideEvent>
#include <QTimerEvent>

namespace Nemro::GUI {

template <class Box>
void HoldingSpinBox<Box>::mousePressEvent(QMouseEvent* event) {
    // Set before the base handles the press, because the base may step the value there and
    // onValueChanged must already see the box as held.
    m_pressed = true;
    if (m_holdTimer)
        this->killTimer(m_holdTimer);
    m_holdTimer = this->startTimer(300);
    Box::mousePressEvent(event);
}

template <class Box>
void HoldingSpinBox<Box>::mouseReleaseEvent(QMouseEvent* event) {
    m_pressed = false;
    Box::mouseReleaseEvent(event);
}

template <class Box>
void HoldingSpinBox<Box>::changeEvent(QEvent* event) {
    // Disabled with the button down: its release never reaches the box.
    if (event->type() == QEvent::EnabledChange && !this->isEnabled())
        m_pressed = false;
    Box::changeEvent(event);
}

template <class Box>
void HoldingSpinBox<Box>::hideEvent(QHideEvent* event) {
    m_pressed = false;
    Box::hideEvent(event);
}

template <class Box>
void HoldingSpinBox<Box>::timerEvent(QTimerEvent* event) {
    if (m_holdTimer && event->timerId() == m_holdTimer) {
        this->killTimer(m_holdTimer);
        m_holdTimer = 0;
        if (m_pressed && (!this->isEnabled() || !this->isVisible()))
            m_pressed = false;
        if (m_pressed)
            m_holdTimer = this->startTimer(300);
        else
            announce();
    }
    // Passed on for every timer, since the base box runs its arrow auto-repeat through this event.
    Box::timerEvent(event);
}

// The template bodies are visible only here, so each base box needs its instantiation.
template class HoldingSpinBox<QSpinBox>;
template class HoldingSpinBox<QDoubleSpinBox>;

TrueSpinBox::TrueSpinBox(QWidget* parent) : HoldingSpinBox<QSpinBox>(parent) {
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, &TrueSpinBox::onValueChanged);
}

void TrueSpinBox::onValueChanged(int value) {
    if (!isHeld())
        emit ButtonReleased(value);
}

TrueSpinBoxDbl::TrueSpinBoxDbl(QWidget* parent) : HoldingSpinBox<QDoubleSpinBox>(parent) {
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &TrueSpinBoxDbl::onValueChanged);
}

void TrueSpinBoxDbl::onValueChanged(double value) {
    if (!isHeld())
        emit ButtonReleased(value);
}

}  // namespace Nemro::GUI
