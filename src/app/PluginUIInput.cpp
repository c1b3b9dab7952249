// Keyboard and wheel routing of the main window that no single widget can decide on its own:
// a tool's hot key wins over a menu mnemonic on the same key, a field of the side column or the
// top bar gives the keyboard back to the image once its value is entered or dropped, and the
// wheel over a field of the side column that the user did not choose scrolls the column (the
// rule itself is the one every window of the editor keeps: gui/WheelFields.h).

#include "app/HotKeys.h"
#include "app/PluginUI.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gui/WheelFields.h"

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
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus)) {
            if (ke->key() == Qt::Key_Escape && ke->modifiers() == Qt::NoModifier && spin == m_editedField &&
                m_editedFieldValue.isValid()) {
                // Escape drops what was typed: the box takes back the value it had when the
                // user began to edit it (a box that follows the typing has already shown the
                // typed value), before the focus leaving it commits the text.
                spin->setProperty("value", m_editedFieldValue);
            } else if (ke->key() != Qt::Key_Escape) {
                // Enter commits: the new value is the one Escape goes back to.
                QTimer::singleShot(0, this, [this, field = QPointer<QAbstractSpinBox>(spin)] {
                    if (field && field == m_editedField)
                        m_editedFieldValue = field->property("value");
                });
            }
        }
        // The field takes the key first (Enter commits what was typed); then the keys go back
        // to the image, so that the next letter chooses a tool instead of going into the field.
        QTimer::singleShot(0, this, &PluginUI::giveKeysToImage);
        return false;
    }
    case QEvent::FocusIn: {
        // The value a spin box of the panels had when the user began to edit it.
        auto* spin = qobject_cast<QAbstractSpinBox*>(object);
        if (spin && spin != m_editedField && spin->window() == this && panelHoldsKeys(spin)) {
            m_editedField = spin;
            m_editedFieldValue = spin->property("value");
        }
        return false;
    }
    case QEvent::FocusOut:
        if (object == m_editedField && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            m_editedField = nullptr;
        return false;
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

QWidget* PluginUI::wheelScrollTarget(QWidget* control) const
{
    // The side column scrolls with its vertical bar, whatever scroll area inside it holds the
    // field; elsewhere the field's nearest scroll area scrolls (the top bar's tool entry
    // sideways in its own).
    QWidget* column = ui.scrollArea ? ui.scrollArea->widget() : nullptr;
    if (column && column->isAncestorOf(control))
        return ui.scrollArea->verticalScrollBar();
    return nullptr;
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
