// One application object for the whole program (offscreen platform) and small event helpers.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace GuiTest {

QApplication* app();

// Sends a mouse event with an explicit button state (QTest's moves carry no buttons).
void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Runs the event loop until `done` holds or `ms` passed.
template <class F>
bool waitFor(F done, int ms = 2000);

}  // namespace GuiTest

#include <QElapsedTimer>
#include <QTest>

template <class F>
bool GuiTest::waitFor(F done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(5);
    }
    return true;
}
