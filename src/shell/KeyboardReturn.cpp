#include "shell/KeyboardReturn.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

KeyboardReturn::KeyboardReturn(QObject* parent) : QObject(parent)
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &KeyboardReturn::focusWindowChanged);
}

QWidget* KeyboardReturn::returnTarget(const QWidget* closing)
{
    if (QWidget* parent = closing->parentWidget()) {
        QWidget* window = parent->window();
        if (window != closing && window->isVisible() && !window->isMinimized())
            return window;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != closing && w->windowType() == Qt::Window && w->isVisible() && !w->isMinimized())
            return w;
    return nullptr;
}

void KeyboardReturn::giveBack(QWidget* target, QWindow* closed, unsigned shownBefore)
{
    if (!target || !target->isVisible() || target->isMinimized() || m_windowsShown != shownBefore)
        return;
    QWindow* focus = QGuiApplication::focusWindow();
    if (focus && focus != closed && focus != target->windowHandle() && focus->isVisible())
        return;
    target->activateWindow();
}

namespace {

// Set on a window once it has held the keyboard.
const char* const HeldKeyboard = "nemroHeldKeyboard";

} // namespace

void KeyboardReturn::focusWindowChanged(QWindow* focus)
{
    if (focus && focus->isVisible()) {
        focus->setProperty(HeldKeyboard, true);
        // The keyboard has found a window: a later loss is not the hide's.
        if (focus != m_closed)
            m_target = nullptr;
        return;
    }
    if (!m_target || !m_sinceHide.isValid() || m_sinceHide.elapsed() > LateLossMs)
        return;
    // The toolkit handed the keyboard to the window that has just gone (the X server gives it to
    // the root window next), or the program lost it after a window that had held it, or had just
    // been clicked, hid.
    if (focus ? focus != m_closed : !m_closedHeld)
        return;
    QPointer<QWidget> target = m_target;
    QPointer<QWindow> closed = m_closed;
    const unsigned shownBefore = m_shownAtHide;
    m_target = nullptr;
    QTimer::singleShot(0, this, [this, target, closed, shownBefore] { giveBack(target, closed, shownBefore); });
}

bool KeyboardReturn::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress && watched->isWidgetType()) {
        m_pressed = static_cast<QWidget*>(watched)->window()->windowHandle();
        m_sincePress.start();
        return false;
    }
    if ((type != QEvent::Hide && type != QEvent::Show) || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow())
        return false;
    const Qt::WindowType kind = window->windowType();
    if (type == QEvent::Show) {
        if (kind != Qt::ToolTip && kind != Qt::Popup && kind != Qt::SplashScreen)
            ++m_windowsShown;
        return false;
    }
    // A tool tip or a pop-up never takes the keyboard from the window below.
    QWindow* handle = window->windowHandle();
    if (!handle || kind == Qt::ToolTip || kind == Qt::Popup)
        return false;
    QPointer<QWidget> target = returnTarget(window);
    if (!target)
        return false;
    m_closed = handle;
    // A window that never held the keyboard nor was just clicked (one behind another program's)
    // hands nothing on when the program loses the keyboard: a click on its OK button gives it the
    // keyboard, reported (if at all) only after the click has closed it.
    m_closedHeld = handle->property(HeldKeyboard).toBool() ||
                   (m_pressed == handle && m_sincePress.isValid() && m_sincePress.elapsed() <= LateLossMs);
    m_target = target;
    m_shownAtHide = m_windowsShown;
    m_sinceHide.start();
    if (QGuiApplication::focusWindow() != handle)
        return false;
    // The closing window held the keyboard: it goes back once the hide has run its course (a
    // window that the closing one opened on its way out, the next question, takes it itself).
    QPointer<QWindow> closed = handle;
    const unsigned shownBefore = m_windowsShown;
    m_target = nullptr;
    QTimer::singleShot(0, this, [this, target, closed, shownBefore] { giveBack(target, closed, shownBefore); });
    return false;
}
