#pragma once

// The editor's bindable hot keys: one record per command in the process-wide list hotKeyList,
// turned into shortcuts of the main window, enabled per tool-palette context, shown in tooltips
// and stored in the settings group "Hotkeys". The list belongs to the one main window that
// exists: the window empties it when it is built and when it goes.

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QString>

class QObject;
class QWidget;

struct s_actionDef {
    QObject* object = nullptr;
    QAction* action = nullptr;
    const char* name = nullptr;
    QList<QKeySequence> keys;
    QList<QKeySequence> defaultKeys;
    const QObject* receiver = nullptr;
    const char* slot = nullptr;
    int context = -1;
    int group = 0;

    s_actionDef(int group, QObject* target, const char* name, QAction* action, int context);
    s_actionDef(int group, QObject* target, const char* name, const QKeySequence& key, int context);
    s_actionDef(int group, QObject* target, const char* name, const QKeySequence& key, const QObject* receiver,
                const char* member, int context);
    s_actionDef(int group, QObject* target, const char* name, const QList<QKeySequence>& keys,
                const QObject* receiver, const char* member, int context);
};

extern QList<s_actionDef> hotKeyList;

void initApplicationHotkeys(QWidget* window);
void switchHotkeysContext(int context);
QString makeHotkeyText(const QString& text, const QList<QKeySequence>& keys);
void initTooltipHotkeys();
bool initTooltipHotkey(QAction* action);

// The hot-key editor dialog, with the group titles and the stored keys of the table.
#include "app/HotkeysUI.h"
