/*
 * Builds the editor's menu actions, keeps their texts in the current language and switches them
 * between an idle and a running state. The constructor only hooks up the language signal.
 * initActions then creates the actions, finds or makes a menu bar and hands over to createMenu,
 * where QuorvaneActionSet adds its own entries before createBaseMenu appends the Help menu.
 * ActionWrapper carries a saved enabled and visible state per action, which setMenuState fills
 * when a run starts and uses up when it ends. Pointers of actions that the chosen mode lacks stay
 * null, so later steps test them.
 */
#include "app/ActionSet.h"

#include "gui/WarningDlg.h"
#include "platform/Display.h"
#include "settings/AppVars.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

namespace Nemro {

namespace {

// The text is both the lookup key and the fallback: without a translation it comes back unchanged.
// The strings passed by initActions and translateMenu must therefore stay identical.
QString menuText(const char* text)
{
    return QCoreApplication::translate("MacMenu", text);
}

// A sheet or drawer: window flags with both the window bit and the sheet bit.
bool sheetActive()
{
    // A plain dialog has flags 0x3, which masks to 0x1 and does not count; a sheet (0x5) and a
    // drawer (0x7) both mask to 0x5. With no active window the answer is false.
    QWidget* active = QApplication::activeWindow();
    return active && (int(active->windowFlags()) & 0x5) == 0x5;
}

} // namespace

ActionWrapper::~ActionWrapper() = default;

void ActionWrapper::setVisible(bool visible)
{
    // State 2 means nothing is left to restore. A call made during a run thus outlives it, because
    // restoreActionState skips this action's visibility. Code in ActionSet that must not disturb
    // the saved state calls QAction::setVisible directly.
    hiddenState = 2;
    if (isVisible() != visible)
        QAction::setVisible(visible);
}

void ActionWrapper::setEnabled(bool enabled)
{
    // As in setVisible, this drops the saved value: an action saved as disabled and enabled
    // through here in mid-run stays enabled afterwards.
    disabledState = 2;
    QAction::setEnabled(enabled);
}

void ActionWrapper::connect(QToolButton* button, QObject* receiver, const char* slot)
{
    // setDefaultAction makes the button take its icon and tips from the action, so the button's
    // own are read first and then given to the action, which passes them back. Without this order
    // the button would lose them. Each call adds another connection, so repeating it for the same
    // receiver runs the slot more than once per trigger.
    const QIcon icon = button->icon();
    const QString tip = button->toolTip(), status = button->statusTip();
    button->setDefaultAction(this);
    QObject::connect(this, SIGNAL(triggered()), receiver, slot);
    setIcon(icon);
    setToolTip(tip);
    setStatusTip(status);
}

void ActionWrapper::becomeDefaultFor(QToolButton* button)
{
    // The same rescue of the button's look as in connect, for an action whose trigger is already
    // handled elsewhere.
    const QIcon icon = button->icon();
    const QString tip = button->toolTip(), status = button->statusTip();
    button->setDefaultAction(this);
    setIcon(icon);
    setToolTip(tip);
    setStatusTip(status);
}

QString MacMenuStrings::File()
{
    return QCoreApplication::translate("MacMenuBar", "File");
}

QString MacMenuStrings::Help_item()
{
    return QCoreApplication::translate("MacMenuStrings", "%1 &help...")
        .arg(QStringLiteral("NEMRO ") + AppVars::applicationName());
}

QString MacMenuStrings::About()
{
    return QCoreApplication::translate("MacMenuStrings", "About %1...")
        .arg(QStringLiteral("NEMRO ") + AppVars::applicationName());
}

QString MacMenuStrings::Quit()
{
    return QCoreApplication::translate("MacMenuStrings", "Quit %1").arg(QStringLiteral("NEMRO ") + AppVars::applicationName());
}

// The set has no QObject parent, so the owner widget does not delete it. The signal is looked up
// by name first because a plain QApplication does not have it, and a string-based connect to a
// missing signal only fails with a warning at run time.
ActionSet::ActionSet(QWidget* owner, bool applyMode) : QObject(nullptr), m_applyMode(applyMode), m_owner(owner)
{
    if (QCoreApplication::instance() &&
        QCoreApplication::instance()->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
        QObject::connect(QCoreApplication::instance(), SIGNAL(languageChanged(QString)), this,
                         SLOT(OnLanguageChanged(QString)));
}

ActionSet::~ActionSet()
{
    // A main window's menu bar belongs to that window and is left alone; only the bar made in
    // initActions for other owners is deleted here.
    if (m_ownMenuBar)
        delete m_menuBar;
    // Its parent is the application, so it would outlive this set if it were not deleted here. The
    // actions from makeAction are children of the set and go with it.
    delete m_quit;
}

ActionWrapper* ActionSet::makeAction(const QString& text)
{
    auto* a = new ActionWrapper(this);
    a->setText(text);
    a->setIconVisibleInMenu(false);
    return a;
}

// Call once, after construction and before any run state or menu use. Apply mode creates Apply
// instead of Open, Save and Print; Apply and Save can share the Save shortcut because they never
// exist together.
void ActionSet::initActions()
{
    if (m_applyMode) {
        actionApply = makeAction(menuText("Apply"));
        actionApply->setShortcut(QKeySequence::Save);
    } else {
        actionOpen = makeAction(menuText("&Open..."));
        actionOpen->setShortcut(QKeySequence::Open);
        actionSave = makeAction(menuText("&Save..."));
        actionSave->setShortcut(QKeySequence::Save);
        actionPrint = makeAction(menuText("&Print..."));
        actionPrint->setShortcut(QKeySequence::Print);
    }
    actionRun = makeAction(menuText("&Run"));
    actionRun->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    actionRun->setCheckable(true);
    actionCancel = makeAction(menuText("Cancel"));
    // The qualified calls go past ActionWrapper, so these starting values do not count as explicit
    // changes that would mark the state as 2.
    actionCancel->QAction::setEnabled(false);
    actionCancel->QAction::setVisible(false);
    actionHelp = makeAction(MacMenuStrings::Help_item());
    actionHelp->setShortcut(QKeySequence::HelpContents);
    actionSite = makeAction(menuText("NEMRO web-site"));
    actionAbout = makeAction(MacMenuStrings::About());
    actionAbout->setMenuRole(QAction::AboutRole);
    actionPreferences = makeAction(menuText("Preferences..."));
    // A permanently disabled twin of Run that takes its place in view while a run is going on.
    actionRunIndicator = makeAction(menuText("&Run"));
    actionRunIndicator->QAction::setEnabled(false);
    QObject::connect(actionHelp, &QAction::triggered, this, &ActionSet::showHelp);
    QObject::connect(actionSite, &QAction::triggered, this, &ActionSet::visitSite);
    QObject::connect(actionAbout, &QAction::triggered, this, [this] { showAbout(); });
    // The owner's own menu bar: there is no application-wide one on this platform.
    if (auto* window = qobject_cast<QMainWindow*>(m_owner)) {
        m_menuBar = window->menuBar();
    } else {
        m_menuBar = new QMenuBar(nullptr);
        m_ownMenuBar = true;
    }
    // Needs the actions and m_menuBar from above, and must come before the loop below, since
    // m_quit is only created inside it by createBaseMenu.
    createMenu();
    // The shortcuts act wherever the owner has focus.
    if (m_owner)
        for (QAction* a : {static_cast<QAction*>(actionApply), static_cast<QAction*>(actionOpen),
                           static_cast<QAction*>(actionSave), static_cast<QAction*>(actionPrint),
                           static_cast<QAction*>(actionRun), static_cast<QAction*>(actionHelp), m_quit})
            if (a)
                m_owner->addAction(a);
}

// Menus appear in the order they are added, so a derived createMenu adds its own first to keep
// Help last.
void ActionSet::createBaseMenu()
{
    m_helpMenu = m_menuBar->addMenu(menuText("&Help"));
    m_quit = new QAction(MacMenuStrings::Quit(), QCoreApplication::instance());
    QObject::connect(m_quit, &QAction::triggered, this, &ActionSet::quitTriggered);
    m_quit->setMenuRole(QAction::QuitRole);
    m_quit->setIconVisibleInMenu(false);
    // Ctrl+Q whatever key scheme the platform theme reports.
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // This entry is an action of its own, not actionPreferences. It stays enabled during a run,
    // but optionsTriggered forwards to actionPreferences only while that one is enabled, so
    // choosing it then does nothing.
    m_preferencesEntry = m_helpMenu->addAction(actionPreferences->text(), this, &ActionSet::optionsTriggered);
    m_preferencesEntry->setMenuRole(QAction::PreferencesRole);
    m_preferencesEntry->setIconVisibleInMenu(false);
    m_helpMenu->addAction(actionHelp);
    m_helpMenu->addAction(actionSite);
    m_helpMenu->addAction(actionAbout);
    actionAbout->setMenuRole(QAction::AboutRole);
    m_helpMenu->addSeparator();
    m_helpMenu->addAction(m_quit);
}

// Only texts are replaced; shortcuts, roles and states are kept. The null tests cover the actions
// missing in the current mode.
void ActionSet::translateMenu()
{
    if (m_helpMenu)
        m_helpMenu->setTitle(menuText("&Help"));
    if (actionApply)
        actionApply->setText(menuText("Apply"));
    if (actionOpen)
        actionOpen->setText(menuText("&Open..."));
    if (actionSave)
        actionSave->setText(menuText("&Save..."));
    if (actionPrint)
        actionPrint->setText(menuText("&Print..."));
    if (actionRun)
        actionRun->setText(menuText("&Run"));
    if (actionRunIndicator)
        actionRunIndicator->setText(menuText("&Run"));
    if (actionHelp)
        actionHelp->setText(MacMenuStrings::Help_item());
    if (actionSite)
        actionSite->setText(menuText("NEMRO web-site"));
    if (actionAbout)
        actionAbout->setText(MacMenuStrings::About());
    if (actionPreferences)
        actionPreferences->setText(menuText("Preferences..."));
    // The Help menu's own entries follow the language too.
    if (m_preferencesEntry)
        m_preferencesEntry->setText(menuText("Preferences..."));
    if (m_quit)
        m_quit->setText(MacMenuStrings::Quit());
    if (actionCancel)
        actionCancel->setText(menuText("Cancel"));
}

// Stores 0 for visible or enabled and 1 for hidden or disabled, overwriting whatever was there,
// including a 2 left by an explicit change.
void ActionSet::saveActionState(ActionWrapper* action)
{
    if (!action)
        return;
    action->hiddenState = action->isVisible() ? 0 : 1;
    action->disabledState = action->isEnabled() ? 0 : 1;
}

// Applies a saved value once and resets it to 2, so a second restore changes nothing. For example,
// Save disabled before a run is stored as 1, gets disabled for the run, and is set to disabled
// again here, while Run stored as 0 becomes enabled.
void ActionSet::restoreActionState(ActionWrapper* action)
{
    if (!action)
        return;
    if (action->disabledState != 2) {
        const bool enabled = action->disabledState == 0;
        action->disabledState = 2;
        action->QAction::setEnabled(enabled);
    }
    if (action->hiddenState != 2) {
        const bool visible = action->hiddenState == 0;
        action->hiddenState = 2;
        if (action->isVisible() != visible)
            action->QAction::setVisible(visible);
    }
}

// Calls with true and false must alternate: a second true in a row would save the states of the
// run itself, and the later restore would leave the actions disabled.
void ActionSet::setMenuState(bool running, bool)
{
    ActionWrapper* const all[] = {actionHelp, actionSite, actionAbout, actionPreferences, actionCancel, actionApply,
                                  actionOpen, actionSave, actionPrint, actionRun, actionRunIndicator};
    if (running) {
        // Must come before anything is disabled or hidden, or the idle state would be lost.
        for (ActionWrapper* a : all)
            saveActionState(a);
        for (ActionWrapper* a : {actionHelp, actionSite, actionAbout, actionPreferences, actionApply, actionOpen,
                                 actionSave, actionPrint, actionRun})
            if (a)
                a->QAction::setEnabled(false);
        if (actionCancel)
            actionCancel->QAction::setEnabled(true);
    } else {
        for (ActionWrapper* a : all)
            restoreActionState(a);
    }
    // These three follow the running flag alone. The lines stand after the restore so that they
    // override any visibility it brought back, and after the save so that the idle visibility is
    // what was recorded.
    if (actionRun)
        actionRun->QAction::setVisible(!running);
    if (actionRunIndicator)
        actionRunIndicator->QAction::setVisible(running);
    if (actionCancel)
        actionCancel->QAction::setVisible(running);
}

void ActionSet::setRunMode(bool running)
{
    setMenuState(running, false);
}

void ActionSet::showHelp()
{
    // The separator is added only when missing, so a program in the root folder gives
    // /help/index.html and not a doubled slash.
    QString folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    const QString page = folder + QStringLiteral("help/index.html");
    // A missing help page, or a desktop without a program that opens it, is said, not hidden.
    QString problem;
    // Opening is tried only when the file exists, which keeps the two messages apart: page not
    // installed, or no program to show it.
    if (!QFileInfo(page).isFile())
        problem = QCoreApplication::translate("MacMenu", "The help pages are not installed: %1 was not found.")
                      .arg(QDir::toNativeSeparators(page));
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        problem = QCoreApplication::translate("MacMenu", "No program to show the help page %1 was found.")
                      .arg(QDir::toNativeSeparators(page));
    if (problem.isEmpty())
        return;
    std::fprintf(stderr, "%s: %s\n", qPrintable(Nemro::AppVars::applicationName()), qPrintable(problem));
    WarningDlg::MsgBox(m_owner, problem, QCoreApplication::translate("MacMenu", "Help"), QDialogButtonBox::Ok);
}

void ActionSet::showAbout()
{
    if (sheetActive())
        return;
    // The box runs modally inside showAboutBox, so the owner sees no application-wide events until
    // it closes. Putting the filter back makes the owner the first to be asked, ahead of filters
    // installed earlier.
    if (QCoreApplication::instance() && m_owner)
        QCoreApplication::instance()->removeEventFilter(m_owner);
    showAboutBox(m_owner);
    if (QCoreApplication::instance() && m_owner)
        QCoreApplication::instance()->installEventFilter(m_owner);
}

void ActionSet::quitTriggered()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isWindow() && w->isVisible()) {
            // Deletion on close is turned off because the loop walks a list of plain pointers: a
            // window deleted while another closes would leave a dangling entry. Nothing is forced,
            // so a window that refuses its close event stays open.
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->close();
        }
}

void ActionSet::visitSite()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + AppVars::companyDomain() + QStringLiteral("?ref=8bf")));
}

void ActionSet::optionsTriggered()
{
    if (sheetActive())
        return;
    if (actionPreferences && actionPreferences->isEnabled())
        actionPreferences->trigger();
}

void ActionSet::OnLanguageChanged(const QString&)
{
    // The texts are looked up afresh, so the new translator must already be installed when the
    // signal arrives; the language name itself is not needed.
    translateMenu();
}

QuorvaneActionSet::QuorvaneActionSet(QWidget* window, bool pluginMode) : ActionSet(window, pluginMode) {}

void QuorvaneActionSet::createMenu()
{
    // Made in both modes, though only the File menu shows it. In apply mode fileMenu stays null,
    // which translateMenu allows for.
    newAction = makeAction(QCoreApplication::translate("MacMenu_Quorvane", "&New..."));
    newAction->setShortcut(QKeySequence::New);
    if (!m_applyMode) {
        fileMenu = m_menuBar->addMenu(MacMenuStrings::File());
        fileMenu->addAction(actionOpen);
        fileMenu->addAction(newAction);
        fileMenu->addSeparator();
        fileMenu->addAction(actionSave);
        fileMenu->addSeparator();
        fileMenu->addAction(actionPrint);
    }
    createBaseMenu();
}

void QuorvaneActionSet::translateMenu()
{
    ActionSet::translateMenu();
    if (fileMenu)
        fileMenu->setTitle(MacMenuStrings::File());
    if (newAction)
        newAction->setText(QCoreApplication::translate("MacMenu_Quorvane", "&New..."));
}

void QuorvaneActionSet::showAbout()
{
    // The common About: nothing while a sheet is in front, else the box with the owner out of
    // the application's event filters.
    ActionSet::showAbout();
}

void showAboutBox(QWidget* parent)
{
    const QString name = AppVars::applicationName();
    const QString version = AppVars::applicationVersion();
    // Without interactive dialogs the name and version go to standard error, and no modal loop is
    // started that nobody could end.
    if (!Nemro::Platform::interactiveDialogsAvailable()) {
        std::fprintf(stderr, "%s %s\n", qPrintable(name), qPrintable(version));
        return;
    }
    QDialog box(parent);
    box.setObjectName(QStringLiteral("AboutBox"));
    // The menu text is reused as the title without its trailing dots, so "About X..." becomes
    // "About X" in the current language.
    box.setWindowTitle(MacMenuStrings::About().remove(QStringLiteral("...")));
    auto* layout = new QVBoxLayout(&box);
    // The four values are filled in by one arg call, so a percent sign followed by a digit inside
    // a name is not taken for a placeholder.
    auto* label = new QLabel(QStringLiteral("<b>%1 %2</b><br>%3 %4")
                                 .arg(AppVars::companyName(), name,
                                      QCoreApplication::translate("PluginUI", "Version"), version),
                             &box);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.exec();
}

} // namespace Nemro
