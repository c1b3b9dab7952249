/*
 * Keeps the shortcuts of the program's commands in hotKeyList and applies them to actions,
 * tooltips and settings. loadHotkeys changes only the key lists, so it has to run before
 * initApplicationHotkeys and initTooltipHotkeys for saved keys to show up. initApplicationHotkeys
 * gives entries the actions that switchHotkeysContext later enables or disables.
 */
#include "app/HotKeys.h"

#include "shell/NemroApplication.h"

#include <QCoreApplication>
#include <QSettings>
#include <QToolButton>
#include <QWidget>

QList<s_actionDef> hotKeyList;
QMap<int, QString> HotkeysUI::groupNames_;

s_actionDef::s_actionDef(int g, QObject* target, const char* n, QAction* a, int c)
    : object(target), action(a), name(n), context(c), group(g)
{
    if (a)
        keys = a->shortcuts();
    // loadHotkeys replaces keys but not defaultKeys, so the built-in shortcuts remain known.
    defaultKeys = keys;
}

s_actionDef::s_actionDef(int g, QObject* target, const char* n, const QKeySequence& key, int c)
    : object(target), name(n), keys{key}, defaultKeys{key}, context(c), group(g)
{
}

s_actionDef::s_actionDef(int g, QObject* target, const char* n, const QKeySequence& key, const QObject* r,
                         const char* member, int c)
    : object(target), name(n), keys{key}, defaultKeys{key}, receiver(r), slot(member), context(c), group(g)
{
}

s_actionDef::s_actionDef(int g, QObject* target, const char* n, const QList<QKeySequence>& k, const QObject* r,
                         const char* member, int c)
    : object(target), name(n), keys(k), defaultKeys(k), receiver(r), slot(member), context(c), group(g)
{
}

namespace {

// Qt treats one shortcut held by two objects as ambiguous and triggers neither normally, so the
// target gives up its own before an action takes the keys.
void clearOwnShortcut(QObject* object)
{
    if (auto* button = qobject_cast<QToolButton*>(object))
        button->setShortcut(QKeySequence());
    else if (auto* action = qobject_cast<QAction*>(object))
        action->setShortcuts(QList<QKeySequence>());
}

// Null unless the running application is a NemroApplication; loading and saving then do nothing.
QSettings* store()
{
    if (auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance()))
        return app->settings();
    return nullptr;
}

// Context 0 and the name "Open" give "Context0/Open".
QString subgroup(const s_actionDef& d)
{
    return QStringLiteral("Context%1/%2").arg(d.context).arg(QString::fromLatin1(d.name));
}

} // namespace

void initApplicationHotkeys(QWidget* window)
{
    // A repeated call finds d.action already set for entries that received one, so it renews their
    // keys without making a second connection.
    for (s_actionDef& d : hotKeyList) {
        if (!d.action) {
            bool needAction = true;
            if (auto* target = qobject_cast<QAction*>(d.object)) {
                clearOwnShortcut(target);
                if (!(d.receiver && d.slot)) {
                    // The target carries the keys itself and d.action stays null, so
                    // switchHotkeysContext passes this entry by.
                    target->setShortcuts(d.keys);
                    window->addAction(target);
                    continue;
                }
            } else if (auto* button = qobject_cast<QToolButton*>(d.object)) {
                clearOwnShortcut(button);
                if (!(d.receiver && d.slot)) {
                    d.receiver = button;
                    // The leading digits are the codes that Qt's SLOT() (1) and SIGNAL() (2)
                    // macros put before a signature; the string form of connect needs them.
                    d.slot = "1click()";
                }
            }
            if (needAction) {
                d.action = new QAction(window);
                QObject::connect(d.action, "2triggered()", d.receiver, d.slot);
            }
        } else {
            clearOwnShortcut(d.object);
        }
        d.action->setShortcuts(d.keys);
        window->addAction(d.action);
    }
}

void switchHotkeysContext(int context)
{
    for (s_actionDef& d : hotKeyList)
        if (d.action && d.context != -1)
            d.action->setEnabled(d.context == context);
}

// Replaces an old shortcut suffix instead of adding a second one, so it can be applied repeatedly
// to the same tooltip. Only the first key is shown.
QString makeHotkeyText(const QString& input, const QList<QKeySequence>& keys)
{
    QString text = input;
    const int i = text.lastIndexOf(QLatin1String(" ("));
    if (i > 0) {
        const int j = text.lastIndexOf(QLatin1Char(')'));
        const int p = text.lastIndexOf(QLatin1Char('+'));
        // A bracket counts as a shortcut if it is short or contains a plus. "Brush (B)" (j - i =
        // 3) and "Save (Ctrl+Shift+S)" lose theirs, while "Blur (Gaussian)" (j - i = 10, no plus)
        // keeps it.
        if (j > i && (j - i < 7 || (p > i && p < j)))
            text.truncate(i);
    }
    if (keys.isEmpty())
        return text;
    return text + QStringLiteral(" (") + keys.front().toString(QKeySequence::NativeText) + QLatin1Char(')');
}

void initTooltipHotkeys()
{
    for (s_actionDef& d : hotKeyList) {
        if (auto* button = qobject_cast<QToolButton*>(d.object)) {
            const QString tip = makeHotkeyText(button->toolTip(), d.keys);
            button->setToolTip(tip);
            if (d.action) {
                d.action->setToolTip(tip);
                d.action->setStatusTip(button->statusTip());
            }
        } else if (auto* action = qobject_cast<QAction*>(d.object)) {
            action->setToolTip(makeHotkeyText(action->text(), d.keys));
        } else if (!d.object && d.action) {
            // An entry without an object has no text to borrow, so its name serves as the
            // translation source.
            d.action->setText(QCoreApplication::translate("HotkeysUI", d.name));
        }
    }
}

bool initTooltipHotkey(QAction* action)
{
    // Matches the entry's target, not the action created for it; false means that no entry targets
    // this action.
    for (const s_actionDef& d : hotKeyList)
        if (d.object == action) {
            action->setToolTip(makeHotkeyText(action->text(), d.keys));
            return true;
        }
    return false;
}

void HotkeysUI::loadHotkeys()
{
    QSettings* s = store();
    if (!s)
        return;
    s->beginGroup(QStringLiteral("Hotkeys"));
    // Nothing has been saved yet, so the built-in keys stay.
    if (s->childGroups().isEmpty()) {
        s->endGroup();
        return;
    }
    for (s_actionDef& d : hotKeyList) {
        s->beginGroup(subgroup(d));
        const int n = s->childKeys().size();
        // An entry with no saved values keeps its current keys. One saved without shortcuts holds
        // just "keys" = "no": n is 1, key0 is missing and reads as empty, and the list ends up
        // empty as intended.
        if (n > 0) {
            d.keys.clear();
            for (int k = 0; k < n; ++k) {
                const QKeySequence key =
                    QKeySequence::fromString(s->value(QStringLiteral("key%1").arg(k)).toString(), QKeySequence::PortableText);
                if (!key.isEmpty())
                    d.keys.append(key);
            }
        }
        s->endGroup();
    }
    s->endGroup();
}

void HotkeysUI::saveHotkeys()
{
    QSettings* s = store();
    if (!s)
        return;
    s->beginGroup(QStringLiteral("Hotkeys"));
    // Clears old values first. If a command went from three keys to one, leftover key1 and key2
    // would otherwise be loaded again.
    for (const char* context : {"Context-1", "Context0", "Context1"})
        s->remove(QLatin1String(context));
    for (const s_actionDef& d : hotKeyList) {
        s->beginGroup(subgroup(d));
        if (d.keys.isEmpty()) {
            // Without this marker, loadHotkeys would take the entry for an unsaved one and leave
            // its built-in keys in place.
            s->setValue(QStringLiteral("keys"), QStringLiteral("no"));
        } else {
            for (int k = 0; k < d.keys.size(); ++k)
                s->setValue(QStringLiteral("key%1").arg(k), d.keys[k].toString(QKeySequence::PortableText));
        }
        s->endGroup();
    }
    s->endGroup();
}
