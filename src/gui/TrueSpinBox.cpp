#include "gui/TrueSpinBox.h"

#include <QApplication>

namespace Nemro::GUI {

TrueSpinBox::TrueSpinBox(QWidget* parent) : QSpinBox(parent) {
    m_releaseTimer.setSingleShot(true);
    m_releaseTimer.setInterval(300);
    connect(&m_releaseTimer, &QTimer::timeout, this, &TrueSpinBox::checkRelease);
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, &TrueSpinBox::onChanged);
}

void TrueSpinBox::mousePressEvent(QMouseEvent* event) {
    m_held = true;
    m_releaseTimer.start();
    QSpinBox::mousePressEvent(event);
}

void TrueSpinBox::onChanged() {
    if (m_held)
        m_changedWhileHeld = true;
    else
        emit ButtonReleased(value());
}

void TrueSpinBox::checkRelease() {
    if (QApplication::mouseButtons() != Qt::NoButton) {
        m_releaseTimer.start();
        return;
    }
    m_held = false;
    if (m_changedWhileHeld) {
        m_changedWhileHeld = false;
        emit ButtonReleased(value());
    }
}

TrueSpinBoxDbl::TrueSpinBoxDbl(QWidget* parent) : QDoubleSpinBox(parent) {
    m_releaseTimer.setSingleShot(true);
    m_releaseTimer.setInterval(300);
    connect(&m_releaseTimer, &QTimer::timeout, this, &TrueSpinBoxDbl::checkRelease);
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &TrueSpinBoxDbl::onChanged);
}

void TrueSpinBoxDbl::mousePressEvent(QMouseEvent* event) {
    m_held = true;
    m_releaseTimer.start();
    QDoubleSpinBox::mousePressEvent(event);
}

void TrueSpinBoxDbl::onChanged() {
    if (m_held)
        m_changedWhileHeld = true;
    else
        emit ButtonReleased(value());
}

void TrueSpinBoxDbl::checkRelease() {
    if (QApplication::mouseButtons() != Qt::NoButton) {
        m_releaseTimer.start();
        return;
    }
    m_held = false;
    if (m_changedWhileHeld) {
        m_changedWhileHeld = false;
        emit ButtonReleased(value());
    }
}

}  // namespace Nemro::GUI
