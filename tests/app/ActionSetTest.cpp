// The editor's menu bar and common actions: apply mode, run mode's saved states, the Quit and
// Preferences commands, translation, and the product's New command.

#include "AppTestSupport.h"
#include "app/ActionSet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>

using Nemro::ActionWrapper;
using Nemro::QuorvaneActionSet;

namespace {

struct Set {
    Nemro::AppTest::ApplicationFixture app;
    QMainWindow window;
    QuorvaneActionSet set{&window, true};
    Set() { set.initActions(); }
};

} // namespace

TEST(ActionSet, ApplyModeHasApplyAndTheHelpMenuInTheWindowsOwnMenuBar)
{
    Set f;
    EXPECT_EQ(f.set.actionOpen, nullptr);
    EXPECT_EQ(f.set.actionSave, nullptr);
    EXPECT_EQ(f.set.actionPrint, nullptr);
    ASSERT_NE(f.set.actionApply, nullptr);
    EXPECT_EQ(f.set.actionApply->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(f.set.fileMenu, nullptr);
    ASSERT_EQ(f.set.menuBar(), f.window.menuBar());
    const QList<QAction*> menus = f.window.menuBar()->actions();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus.front()->menu(), f.set.helpMenu());
    const QList<QAction*> entries = f.set.helpMenu()->actions();
    EXPECT_TRUE(entries.contains(f.set.actionHelp));
    EXPECT_TRUE(entries.contains(f.set.actionSite));
    EXPECT_TRUE(entries.contains(f.set.actionAbout));
    EXPECT_TRUE(entries.contains(f.set.quitAction()));
    EXPECT_TRUE(entries.contains(f.set.preferencesEntry()));
    EXPECT_EQ(f.set.actionAbout->menuRole(), QAction::AboutRole);
    EXPECT_EQ(f.set.quitAction()->menuRole(), QAction::QuitRole);
    EXPECT_TRUE(f.set.actionRun->isCheckable());
    EXPECT_FALSE(f.set.actionCancel->isEnabled());
    EXPECT_FALSE(f.set.actionCancel->isVisible());
    // The product's New command is in no menu and bound to no widget.
    ASSERT_NE(f.set.newAction, nullptr);
    EXPECT_TRUE(f.set.newAction->associatedWidgets().isEmpty());
}

TEST(ActionSet, RunModeRestoresEachActionsEarlierState)
{
    Set f;
    f.set.actionHelp->QAction::setVisible(false);
    f.set.actionSite->QAction::setEnabled(false);
    f.set.setRunMode(true);
    EXPECT_FALSE(f.set.actionApply->isEnabled());
    EXPECT_FALSE(f.set.actionAbout->isEnabled());
    EXPECT_TRUE(f.set.actionCancel->isEnabled());
    EXPECT_TRUE(f.set.actionCancel->isVisible());
    EXPECT_TRUE(f.set.actionRunIndicator->isVisible());
    EXPECT_FALSE(f.set.actionRun->isVisible());
    // Changed through the wrapper while running: the change stays.
    f.set.actionHelp->setVisible(true);
    f.set.setRunMode(false);
    EXPECT_TRUE(f.set.actionHelp->isVisible());
    EXPECT_FALSE(f.set.actionSite->isEnabled());
    EXPECT_TRUE(f.set.actionApply->isEnabled());
    EXPECT_TRUE(f.set.actionAbout->isEnabled());
    EXPECT_FALSE(f.set.actionCancel->isVisible());
    EXPECT_FALSE(f.set.actionRunIndicator->isVisible());
    EXPECT_TRUE(f.set.actionRun->isVisible());
}

TEST(ActionSet, PreferencesEntryTriggersOnlyAnEnabledPreferencesAction)
{
    Set f;
    QSignalSpy spy(f.set.actionPreferences, &QAction::triggered);
    f.set.preferencesEntry()->trigger();
    EXPECT_EQ(spy.count(), 1);
    f.set.actionPreferences->setEnabled(false);
    f.set.preferencesEntry()->trigger();
    EXPECT_EQ(spy.count(), 1);
}

TEST(ActionSet, QuitClosesEveryWindowWithoutDeletingIt)
{
    Set f;
    auto* other = new QWidget;
    other->setAttribute(Qt::WA_DeleteOnClose, true);
    QPointer<QWidget> guard(other);
    f.window.show();
    other->show();
    f.set.quitAction()->trigger();
    EXPECT_FALSE(f.window.isVisible());
    ASSERT_TRUE(guard);
    EXPECT_FALSE(other->isVisible());
    EXPECT_FALSE(other->testAttribute(Qt::WA_DeleteOnClose));
    delete other;
}

TEST(ActionSet, TranslationLeavesTheQuitTextAndFollowsTheButtonsLook)
{
    Set f;
    const QString quit = f.set.quitAction()->text();
    f.set.actionApply->setText(QStringLiteral("x"));
    f.set.translateMenu();
    EXPECT_EQ(f.set.actionApply->text(), QStringLiteral("Apply"));
    EXPECT_EQ(f.set.quitAction()->text(), quit);
    EXPECT_EQ(quit, QStringLiteral("Quit NEMRO Quorvane"));
    EXPECT_EQ(f.set.actionAbout->text(), QStringLiteral("About NEMRO Quorvane..."));

    // A bound button keeps its own look and triggers the receiver.
    QToolButton button;
    button.setToolTip(QStringLiteral("Apply the edits"));
    QSignalSpy spy(f.set.actionApply, &QAction::triggered);
    QObject receiver;
    f.set.actionApply->connect(&button, &receiver, SLOT(deleteLater()));
    EXPECT_EQ(button.defaultAction(), f.set.actionApply);
    EXPECT_EQ(f.set.actionApply->toolTip(), QStringLiteral("Apply the edits"));
    button.click();
    EXPECT_EQ(spy.count(), 1);
}

TEST(ActionSet, ASheetInFrontBlocksAboutAndPreferences)
{
    Set f;
    QSignalSpy preferences(f.set.actionPreferences, &QAction::triggered);
    QWidget sheet(nullptr, Qt::Sheet);
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    ASSERT_EQ(QApplication::activeWindow(), &sheet);

    // Without a screen the About box writes the name and version to standard error.
    testing::internal::CaptureStderr();
    f.set.actionAbout->trigger();
    const std::string aboutWithSheet = testing::internal::GetCapturedStderr();
    EXPECT_EQ(aboutWithSheet.find("Quorvane"), std::string::npos) << aboutWithSheet;
    f.set.preferencesEntry()->trigger();
    EXPECT_EQ(preferences.count(), 0);

    sheet.hide();
    QApplication::setActiveWindow(&f.window);
    testing::internal::CaptureStderr();
    f.set.actionAbout->trigger();
    const std::string about = testing::internal::GetCapturedStderr();
    EXPECT_NE(about.find("Quorvane"), std::string::npos);
    f.set.preferencesEntry()->trigger();
    EXPECT_EQ(preferences.count(), 1);
}
