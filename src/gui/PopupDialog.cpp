/*
 * Runs the popup's life from show to automatic close and works out where it fits on a screen.
 * Showing installs an application-wide event filter and hiding removes it, so outside clicks and
 * wheel turns are noticed only while the popup is up. Those and window deactivation lead to
 * Deactivate(), which decides whether the popup may stay, and then to closeNow(), which accepts
 * it. m_signalEmitted marks a popup that has finished, from done() until the next show or
 * ResetSignalEmitted().
 */
#include "gui/PopupDialog.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QVariant>

namespace Nemro::GUI {

namespace {

// Whether `ancestor` is `w` or one of its parents, across window boundaries (a dialog opened
// from the frame is a window of its own).
bool isWithin(const QWidget* ancestor, const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

}  // namespace

PopupDialog::PopupDialog(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint) {}

void PopupDialog::ShowInPosition(const QPoint& pos) {
    move(pos);
    show();
    Activate();
}

void PopupDialog::Activate() {
    raise();
    activateWindow();
}

void PopupDialog::done(int result) {
    // Set before the base call, which hides the dialog and emits finished(): slots then already
    // see the flag, and a deactivation caused by the hiding returns early in Deactivate().
    m_signalEmitted = true;
    QDialog::done(result);
}

bool PopupDialog::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        m_signalEmitted = false;
        qApp->installEventFilter(this);
        break;
    case QEvent::Hide: qApp->removeEventFilter(this); break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_ignoreKeyboard)
            return true;
        if ((key->key() == Qt::Key_Return && key->modifiers() == Qt::NoModifier) ||
            (key->key() == Qt::Key_Enter && key->modifiers() == Qt::KeypadModifier)) {
            accept();
            return true;
        }
        break;
    }
    case QEvent::WindowDeactivate:
        // While eventFilter() is activating another window the check runs at once, so the popup
        // can close before the pressed widget gets its event. Otherwise it waits for the event
        // loop, when activeWindow() names the new window.
        if (m_activatingOther)
            Deactivate();
        else
            QTimer::singleShot(0, this, &PopupDialog::Deactivate);
        break;
    default: break;
    }
    return QDialog::event(event);
}

bool PopupDialog::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::Wheel) && watched->isWidgetType()) {
        auto* receiver = static_cast<QWidget*>(watched);
        if (!isWithin(this, receiver)) {
            m_activatingOther = true;
            if (QWidget* w = receiver->window())
                w->activateWindow();
            m_activatingOther = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PopupDialog::Deactivate() {
    if (m_signalEmitted || !isVisible())
        return;
    QWidget* active = QApplication::activeWindow();
    // With no active window the user has gone to another application, so none of the exceptions
    // below apply.
    if (active) {
        if (active == this || property("IgnoreAll").isValid())
            return;
        if (auto* ignored = property("IgnoreWidget").value<QWidget*>()) {
            if (active == ignored)
                return;
            if (ignored->isVisible() && QRect(ignored->mapToGlobal(QPoint(0, 0)), ignored->size()).contains(QCursor::pos()))
                return;
        }
        if (isWithin(this, active))
            return;
    }
    if (m_delayClose) {
        // One pending timer is enough; further deactivations before it fires must not start a
        // second one.
        if (!m_closeTimerId)
            m_closeTimerId = startTimer(16);
        return;
    }
    closeNow();
}

void PopupDialog::closeNow() {
    // The nearest enclosing popup makes its own check first, so a nested chain closes together
    // unless an outer one has a reason to stay.
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* outer = qobject_cast<PopupDialog*>(p)) {
            outer->Deactivate();
            break;
        }
    accept();
}

void PopupDialog::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_closeTimerId) {
        killTimer(m_closeTimerId);
        m_closeTimerId = 0;
        closeNow();
        return;
    }
    QDialog::timerEvent(event);
}

void PopupDialog::paintEvent(QPaintEvent* event) {
    {
        // The inner scope ends this painter before the base class paints.
        QPainter p(this);
        QStyleOptionFrame option;
        option.initFrom(this);
        QApplication::style()->drawPrimitive(QStyle::PE_FrameMenu, &option, &p, this);
    }
    QDialog::paintEvent(event);
}

QRect PopupRectInArea(const QPoint& pos, QSize size, const QRect& avail) {
    // With avail 1920 wide from 0 (right() is 1919), x 1800 and width 200 give dx = min(0, -82),
    // so x becomes 1718 and two columns stay free.
    const int dx = std::min(std::max(avail.left() + 2 - pos.x(), 0), avail.right() - 1 - (pos.x() + size.width()));
    const int dy = std::min(std::max(avail.top() + 2 - pos.y(), 0), avail.bottom() - 1 - (pos.y() + size.height()));
    return QRect(QPoint(pos.x() + dx, pos.y() + dy), size);
}

QRect GetPopupRectHint(const QPoint& pos, QWidget* popup) {
    if (!popup)
        return QRect();
    QSize size = popup->sizeHint();
    size = size.expandedTo(popup->minimumSize()).boundedTo(popup->maximumSize());
    QScreen* screen = QGuiApplication::screenAt(pos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return PopupRectInArea(pos, size, avail);
}

}  // namespace Nemro::GUI
