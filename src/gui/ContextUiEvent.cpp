/*
 * Watches a panel's events and reports its closing through accept(bool): Ctrl+Period and Escape
 * give false, while Return, Enter, hiding and losing activation give true. It closes nothing
 * itself, so hiding the panel is left to whoever listens. On the way it drags a movable panel,
 * paints its menu frame and passes status tips on to the owner. Once done is set, a later Hide
 * sends no signal.
 */
#include "gui/ContextUiEvent.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

namespace Nemro::GUI {

ContextUiEvent::ContextUiEvent(QObject* owner) : QObject(owner) {}

bool ContextUiEvent::eventFilter(QObject* watched, QEvent* event) {
    auto* panel = qobject_cast<QWidget*>(watched);
    if (!panel)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (movable && e->button() == Qt::LeftButton) {
            pressed = true;
            lastPosition = e->globalPos();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (movable && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            pressed = false;
        break;
    case QEvent::MouseMove:
        if (movable && pressed) {
            const QPoint now = static_cast<QMouseEvent*>(event)->globalPos();
            // The step is taken between global positions, because local ones shift with the panel:
            // from (500, 300) to (507, 298) moves it by (7, -2).
            panel->move(panel->pos() + (now - lastPosition));
            lastPosition = now;
        }
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        if (mods == Qt::ControlModifier && key->key() == Qt::Key_Period) {
            // Set before the signal, since a directly connected slot may hide the panel and bring
            // a Hide event in here before emit returns.
            done = true;
            emit accept(false);
            return true;
        }
        if (mods == Qt::NoModifier && key->key() == Qt::Key_Escape) {
            done = true;
            emit accept(false);
            return true;
        }
        if (mods == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            done = true;
            emit accept(true);
            return true;
        }
        // Keypad Enter carries KeypadModifier, so the NoModifier test above misses it.
        if ((mods & Qt::KeypadModifier) && key->key() == Qt::Key_Enter) {
            done = true;
            emit accept(true);
            return true;
        }
        break;
    }
    case QEvent::Paint: {
        // The filter runs ahead of the panel's own painting, so the frame lies beneath it.
        QPainter p(panel);
        QStyleOptionFrame option;
        option.initFrom(panel);
        QApplication::style()->drawPrimitive(QStyle::PE_FrameMenu, &option, &p, panel);
        break;
    }
    case QEvent::Hide:
        if (!done) {
            done = true;
            pressed = false;
            emit accept(true);
        }
        break;
    case QEvent::WindowDeactivate: {
        QWidget* popup = QApplication::activePopupWidget();
        bool ownPopup = false;
        // A popup whose parent chain reaches the panel, such as the list of a combo box inside it,
        // does not count as leaving the panel.
        for (QWidget* w = popup; w; w = w->parentWidget())
            if (w == panel) {
                ownPopup = true;
                break;
            }
        if (panel->isVisible() && !ownPopup) {
            done = true;
            emit accept(true);
        }
        break;
    }
    case QEvent::StatusTip:
        if (auto* owner = qobject_cast<QWidget*>(parent())) {
            QStatusTipEvent copy(static_cast<QStatusTipEvent*>(event)->tip());
            QApplication::sendEvent(owner, &copy);
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace Nemro::GUI
