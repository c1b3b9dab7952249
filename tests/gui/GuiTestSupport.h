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

// Runs the event loop until `done` holds; false only when it still does not after `ms` and at
// least half a minute (a hang): a loaded machine may take many times the usual time.
template <class F>
bool waitFor(F done, int ms = 2000);

}  // namespace GuiTest

#include <QElapsedTimer>
#include <QTest>

template <class F>
bool GuiTest::waitFor(F done, int ms) {
    const qint64 bound = ms > 30000 ? ms : 30000;
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > bound)
            return false;
        QTest::qWait(5);
    }
    return true;
}
