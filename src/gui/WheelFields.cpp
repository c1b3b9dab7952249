#include "gui/WheelFields.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>
#include <QWidget>

namespace Nemro::GUI {

WheelFieldRule::WheelFieldRule(QObject* parent)
    : QObject(parent)
{
}

WheelFieldRule::~WheelFieldRule()
{
    if (m_installed && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void WheelFieldRule::install()
{
    if (m_installed || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    m_installed = true;
}

void WheelFieldRule::setScrollTarget(QWidget* window, ScrollTarget target)
{
    if (!window)
        return;
    if (!m_targets.contains(window) && !m_userFocus.contains(window))
        connect(window, &QObject::destroyed, this, &WheelFieldRule::forget);
    m_targets.insert(window, std::move(target));
}

bool WheelFieldRule::isWheelField(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           (qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w)) ||
           qobject_cast<const QTabBar*>(w);
}

QWidget* WheelFieldRule::wheelEditedControl(QWidget* w)
{
    for (QWidget* c = w; c; c = c->parentWidget()) {
        if (isWheelField(c))
            return c;
        if (c->isWindow())
            return nullptr;
    }
    return nullptr;
}

bool WheelFieldRule::isUserFocusReason(int reason)
{
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

QWidget* WheelFieldRule::userFocus(const QWidget* window) const
{
    QWidget* w = m_userFocus.value(window).data();
    return w && w->window() == window ? w : nullptr;
}

bool WheelFieldRule::ruledWindow(const QWidget* window)
{
    // A popup (a combo box's list, a value field's drop-down slider) is part of the field that
    // opened it, and the field's owner handles its wheel.
    if (!window || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
        return false;
    for (const QWidget* p = window->parentWidget(); p; p = p->parentWidget())
        if (isWheelField(p))
            return false;
    return true;
}

void WheelFieldRule::forget(QObject* window)
{
    m_userFocus.remove(window);
    m_targets.remove(window);
}

bool WheelFieldRule::eventFilter(QObject* object, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show: {
        // The toolkit gives a field with the wheel focus policy the keyboard focus on a wheel
        // turn, before any filter sees the turn; fields take the focus from a click or Tab only,
        // so that the wheel over them leaves the keys where they are.
        auto* w = qobject_cast<QWidget*>(object);
        if (w && isWheelField(w) && (w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus && ruledWindow(w->window()))
            w->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    case QEvent::FocusIn: {
        auto* w = qobject_cast<QWidget*>(object);
        if (!w || !ruledWindow(w->window()))
            return false;
        QWidget* window = w->window();
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (!m_userFocus.contains(window) && !m_targets.contains(window))
            connect(window, &QObject::destroyed, this, &WheelFieldRule::forget);
        QPointer<QWidget>& chosen = m_userFocus[window];
        if (isUserFocusReason(reason))
            chosen = w;
        else if (w != chosen || (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason))
            // Focus coming back to the same widget from a closed popup or another window keeps
            // the user's choice; focus the program gives does not count.
            chosen = nullptr;
        return false;
    }
    case QEvent::Wheel: {
        auto* w = qobject_cast<QWidget*>(object);
        if (!w)
            return false;
        QWidget* window = w->window();
        if (!ruledWindow(window))
            return false;
        QWidget* control = wheelEditedControl(w);
        if (!control)
            return false;
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus == userFocus(window) && (focus == control || control->isAncestorOf(focus)))
            return false;
        QWidget* scrolled = nullptr;
        if (auto t = m_targets.find(window); t != m_targets.end() && *t)
            scrolled = (*t)(control);
        // A scroll area takes the wheel through its viewport.
        for (QWidget* p = control->parentWidget(); p && !scrolled; p = p->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(p); area && area->viewport()->isAncestorOf(control))
                scrolled = area->viewport();
            if (p->isWindow())
                break;
        }
        if (scrolled) {
            auto* we = static_cast<QWheelEvent*>(event);
            QWheelEvent copy(QPointF(scrolled->mapFromGlobal(we->globalPosition().toPoint())), we->globalPosition(),
                             we->pixelDelta(), we->angleDelta(), we->buttons(), we->modifiers(), we->phase(),
                             we->inverted(), we->source());
            QApplication::sendEvent(scrolled, &copy);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace Nemro::GUI
