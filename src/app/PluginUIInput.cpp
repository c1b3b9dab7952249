// Keyboard and wheel routing of the main window that no single widget can decide on its own:
// a tool's hot key wins over a menu mnemonic on the same key, a field of the side column or the
// top bar gives the keyboard back to the image once its value is entered or dropped, and the
// wheel changes a field of the window only when the user gave that field the focus (a click or
// Tab); over any other field it scrolls what holds the field, or does nothing.

#include "app/HotKeys.h"
#include "app/PluginUI.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

namespace {

// The hot-key action bound to the key, enabled now; null when none is.
QAction* hotKeyAction(const QKeySequence& key)
{
    for (const s_actionDef& d : hotKeyList) {
        QAction* a = d.action ? d.action : qobject_cast<QAction*>(d.object);
        if (!a || !a->isEnabled())
            continue;
        for (const QKeySequence& k : a->shortcuts())
            if (k == key)
                return a;
    }
    return nullptr;
}

// Whether the wheel over `w` changes what it shows: a combo box, a spin box, a slider (not a
// scroll bar) or a tab bar.
bool isWheelField(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           (qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w)) ||
           qobject_cast<const QTabBar*>(w);
}

// The control a wheel over `w` would change: the field that is `w` or holds it, below `top`;
// null when there is none.
QWidget* wheelEditedControl(QWidget* w, const QWidget* top)
{
    for (QWidget* c = w; c && c != top; c = c->parentWidget()) {
        if (isWheelField(c))
            return c;
        if (c->isWindow())
            return nullptr;
    }
    return nullptr;
}

// Whether a focus given for `reason` is the user's own choice of the widget.
bool userFocusReason(Qt::FocusReason reason)
{
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

} // namespace

bool PluginUI::routeInput(QObject* object, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Shortcut: {
        // A key that is both a hot key and a mnemonic of the menu bar is delivered as ambiguous
        // to one of them; the hot key is what the user asked for.
        auto* se = static_cast<QShortcutEvent*>(event);
        if (!se->isAmbiguous() || QApplication::activeWindow() != this)
            return false;
        if (QAction* a = hotKeyAction(se->key())) {
            if (QGuiApplication::mouseButtons() == Qt::NoButton)
                a->trigger();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter && ke->key() != Qt::Key_Escape)
            return false;
        QWidget* focus = QApplication::focusWidget();
        if (object != focus || !focus || focus->window() != this || !panelHoldsKeys(focus))
            return false;
        // The field takes the key first (Enter commits what was typed); then the keys go back
        // to the image, so that the next letter chooses a tool instead of going into the field.
        QTimer::singleShot(0, this, &PluginUI::giveKeysToImage);
        return false;
    }
    case QEvent::Show: {
        // The toolkit gives a field with the wheel focus policy the keyboard focus on a wheel
        // turn, before any filter sees the turn; the fields of this window take the focus from a
        // click or Tab only, so that the wheel over them leaves the keys where they are.
        auto* w = qobject_cast<QWidget*>(object);
        if (w && isWheelField(w) && (w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus && w->window() == this)
            w->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    case QEvent::FocusIn: {
        auto* w = qobject_cast<QWidget*>(object);
        if (!w || w->window() != this)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (userFocusReason(reason))
            m_userFocus = w;
        else if (w != m_userFocus || (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason))
            // Focus coming back to the same widget from a closed popup or another window keeps
            // the user's choice; focus the program gives does not count.
            m_userFocus = nullptr;
        return false;
    }
    case QEvent::Wheel: {
        auto* w = qobject_cast<QWidget*>(object);
        if (!w || w->window() != this)
            return false;
        QWidget* control = wheelEditedControl(w, this);
        if (!control)
            return false;
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus == m_userFocus && (focus == control || control->isAncestorOf(focus)))
            return false;
        // The side column scrolls with its vertical bar; the top bar's tool entry scrolls
        // sideways in its own scroll area; a field elsewhere scrolls the scroll area that holds
        // it, if any.
        QWidget* column = ui.scrollArea ? ui.scrollArea->widget() : nullptr;
        QWidget* scrolled = nullptr;
        if (column && column->isAncestorOf(control)) {
            scrolled = ui.scrollArea->verticalScrollBar();
        } else {
            // A scroll area takes the wheel through its viewport.
            for (QWidget* p = control->parentWidget(); p && p != this && !scrolled; p = p->parentWidget())
                if (auto* area = qobject_cast<QAbstractScrollArea*>(p); area && area->viewport()->isAncestorOf(control))
                    scrolled = area->viewport();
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

bool PluginUI::panelHoldsKeys(const QWidget* widget) const
{
    return widget && widget != ui.mainView && !ui.mainView->isAncestorOf(widget) &&
           ((ui.frameRight && ui.frameRight->isAncestorOf(widget)) ||
            (ui.serviceTopPanel && ui.serviceTopPanel->isAncestorOf(widget)) ||
            (ui.topBar && ui.topBar->isAncestorOf(widget)));
}

void PluginUI::giveKeysToImage()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && !panelHoldsKeys(focus))
        return;
    Nemro::GPU::FastViewport* viewport = ui.mainView->ActiveViewport();
    if (!viewport)
        viewport = ui.mainView->MasterViewport();
    if (viewport)
        viewport->setFocus(Qt::OtherFocusReason);
    else
        ui.mainView->setFocus(Qt::OtherFocusReason);
}
