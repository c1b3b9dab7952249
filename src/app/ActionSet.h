#pragma once

// The editor's menu bar and the commands it always carries: Help, the maker's web site, About,
// Preferences, Quit, the document commands of the top bar (Apply, or Open, Save and Print) and a
// run mode with Run and Cancel. Its actions can take over the look of a tool button, so that one
// command is reachable from the menu bar, a shortcut and a button. Linux has no application-wide
// menu bar: the menus go into the owning main window's own menu bar, and Quit (which the
// platform's application menu would hold) ends the Help menu.

#include <QAction>
#include <QObject>
#include <QString>

class QMenu;
class QMenuBar;
class QToolButton;
class QWidget;

namespace Nemro {

class ActionWrapper : public QAction {
    Q_OBJECT
public:
    explicit ActionWrapper(QObject* parent) : QAction(parent) {}
    ~ActionWrapper() override;

    // The saved states: 0 shown/enabled, 1 hidden/disabled, 2 nothing saved.
    int hiddenState = 2;
    int disabledState = 2;

    // Forget a saved state, then change.
    void setVisible(bool visible);
    void setEnabled(bool enabled);
    // The button's icon and tips go to the action, which becomes the button's default action;
    // connect also connects triggered() to the receiver's slot (a SLOT() string).
    void connect(QToolButton* button, QObject* receiver, const char* slot);
    void becomeDefaultFor(QToolButton* button);
};

class MacMenuStrings {
public:
    static QString File();
    static QString Help_item();
    static QString About();
    static QString Quit();
};

class ActionSet : public QObject {
    Q_OBJECT
public:
    ActionSet(QWidget* owner, bool applyMode);
    ~ActionSet() override;

    virtual void initActions();
    virtual void createBaseMenu();
    virtual void createMenu() = 0;
    virtual void setMenuState(bool running, bool second);
    virtual void translateMenu();

    void saveActionState(ActionWrapper* action);
    void restoreActionState(ActionWrapper* action);

    bool applyMode() const { return m_applyMode; }
    QWidget* owner() const { return m_owner; }
    QMenuBar* menuBar() const { return m_menuBar; }
    QMenu* helpMenu() const { return m_helpMenu; }
    QAction* quitAction() const { return m_quit; }
    QAction* preferencesEntry() const { return m_preferencesEntry; }

    ActionWrapper* actionOpen = nullptr;
    ActionWrapper* actionSave = nullptr;
    ActionWrapper* actionPrint = nullptr;
    ActionWrapper* actionApply = nullptr;
    ActionWrapper* actionRun = nullptr;
    ActionWrapper* actionCancel = nullptr;
    ActionWrapper* actionHelp = nullptr;
    ActionWrapper* actionSite = nullptr;
    ActionWrapper* actionAbout = nullptr;
    ActionWrapper* actionPreferences = nullptr;
    ActionWrapper* actionRunIndicator = nullptr;

public slots:
    void setRunMode(bool running);
    void showHelp();
    virtual void showAbout();
    void quitTriggered();
    void visitSite();
    void optionsTriggered();
    void OnLanguageChanged(const QString& language);

protected:
    ActionWrapper* makeAction(const QString& text);
    bool m_applyMode = true;
    QWidget* m_owner = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_quit = nullptr;
    QAction* m_preferencesEntry = nullptr;
    QMenuBar* m_menuBar = nullptr;
    bool m_ownMenuBar = false;
};

class QuorvaneActionSet : public ActionSet {
    Q_OBJECT
public:
    QuorvaneActionSet(QWidget* window, bool pluginMode);

    void createMenu() override;
    void translateMenu() override;

    ActionWrapper* newAction = nullptr;
    QMenu* fileMenu = nullptr;

public slots:
    void showAbout() override;
};

// The program's About box (name, version and a button that closes it), modal over parent; with
// no person to see it the two values go to standard error.
void showAboutBox(QWidget* parent);

} // namespace Nemro
