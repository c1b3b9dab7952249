#include "shell/KeyboardReturn.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

KeyboardReturn::KeyboardReturn(QObject* parent) : QObject(parent) {}

namespace {

bool isPlainWindow(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window;
}

} // namespace

QWidget* KeyboardReturn::returnTarget(const QWidget* closing)
{
    if (QWidget* parent = closing->parentWidget()) {
        QWidget* window = parent->window();
        if (window != closing && window->isVisible() && !window->isMinimized())
            return window;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != closing && isPlainWindow(w) && w->isVisible() && !w->isMinimized())
            return w;
    return nullptr;
}

bool KeyboardReturn::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Hide && type != QEvent::Show) || !watched->isWidgetType())
        return false;
    auto* closing = static_cast<QWidget*>(watched);
    if (!closing->isWindow())
        return false;
    if (type == QEvent::Show) {
        const Qt::WindowType kind = closing->windowType();
        if (kind != Qt::ToolTip && kind != Qt::Popup && kind != Qt::SplashScreen)
            ++m_windowsShown;
        return false;
    }
    QWindow* handle = closing->windowHandle();
    // Only a window that held the keyboard hands it on: a hidden window that never had it (a tool
    // tip, a window of the program behind another program's) leaves the keyboard where it is.
    if (!handle || QGuiApplication::focusWindow() != handle)
        return false;
    QPointer<QWidget> target = returnTarget(closing);
    if (!target)
        return false;
    QPointer<QWindow> closed = handle;
    const unsigned shownBefore = m_windowsShown;
    // After the hide has run its course: a window that the closing one opened on its way out (the
    // next question) takes the keyboard itself.
    QTimer::singleShot(0, this, [this, target, closed, shownBefore] {
        if (!target || !target->isVisible() || m_windowsShown != shownBefore)
            return;
        QWindow* focus = QGuiApplication::focusWindow();
        const bool elsewhere = focus && focus != closed && focus != target->windowHandle() && focus->isVisible();
        if (!elsewhere)
            target->activateWindow();
    });
    return false;
}
