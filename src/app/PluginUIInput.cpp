// Keyboard and wheel routing of the main window that no single widget can decide on its own:
// a tool's hot key wins over a menu mnemonic on the same key, a field of the side column or the
// top bar gives the keyboard back to the image once its value is entered or dropped, and the
// wheel over a control of the side column that the user is not editing scrolls the column.

#include "app/HotKeys.h"
#include "app/PluginUI.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcutEvent>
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

// The control a wheel over `w` would change: the combo box, spin box or slider (not a scroll
// bar) that is `w` or holds it, below `top`; null when there is none.
QWidget* wheelEditedControl(QWidget* w, const QWidget* top)
{
    for (QWidget* c = w; c && c != top; c = c->parentWidget()) {
        if (qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractSpinBox*>(c))
            return c;
        if (qobject_cast<QAbstractSlider*>(c) && !qobject_cast<QScrollBar*>(c))
            return c;
        if (c->isWindow())
            return nullptr;
    }
    return nullptr;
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
    case QEvent::Wheel: {
        auto* w = qobject_cast<QWidget*>(object);
        if (!w || w->window() != this)
            return false;
        // The side column scrolls with its vertical bar; the top bar's tool entry scrolls
        // sideways in its own scroll area.
        QWidget* column = ui.scrollArea ? ui.scrollArea->widget() : nullptr;
        QWidget* entry = m_topToolPlace;
        QWidget* scrolled = nullptr;
        QWidget* control = nullptr;
        if (column && column->isAncestorOf(w)) {
            control = wheelEditedControl(w, column);
            scrolled = ui.scrollArea->verticalScrollBar();
        } else if (entry && entry->isAncestorOf(w)) {
            control = wheelEditedControl(w, entry);
            // A scroll area takes the wheel through its viewport.
            for (QWidget* p = entry->parentWidget(); p && !scrolled; p = p->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(p))
                    scrolled = area->viewport();
        }
        if (!control || !scrolled)
            return false;
        QWidget* focus = QApplication::focusWidget();
        if (focus && (focus == control || control->isAncestorOf(focus)))
            return false;
        auto* we = static_cast<QWheelEvent*>(event);
        QWheelEvent copy(QPointF(scrolled->mapFromGlobal(we->globalPosition().toPoint())), we->globalPosition(),
                         we->pixelDelta(), we->angleDelta(), we->buttons(), we->modifiers(), we->phase(),
                         we->inverted(), we->source());
        QApplication::sendEvent(scrolled, &copy);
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
