// The move tool's panel: settings round trip, defaults, the context popup with cancel and accept,
// and the right-click and keyboard openings.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <algorithm>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "ToolFixture.h"
#include "support/ContextCatalogue.h"
#include "datastorage/foundation/Settings.h"
#include "document/tools/move/MoveTool.h"
#include "support/PanelTeardown.h"

using namespace ToolTest;
using Nemro::Document::Tool::MoveTool;

namespace {

QCheckBox* box(MoveTool& t, const char* name) { return t.MakePropertyUI()->findChild<QCheckBox*>(QLatin1String(name)); }
QComboBox* group(MoveTool& t) { return t.MakePropertyUI()->findChild<QComboBox*>(QStringLiteral("cbSelectGroup")); }

// The shown context popup, without waiting.
QWidget* shownPopup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("MoveToolContextUI") && w->isVisible()) return w;
    return nullptr;
}

// The context popup once it is shown (null when none comes).
QWidget* openPopup()
{
    QWidget* popup = nullptr;
    waitFor([&] { return (popup = shownPopup()) != nullptr; });
    return popup;
}

}  // namespace

TEST(MovePanel, SettingsRoundTripAndDefaultsWhenAbsent)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath("t.ini"), QSettings::IniFormat);
    TSettings<QSettings> settings(&store);
    SmartPtr<MoveTool> fresh(new MoveTool(true));
    EXPECT_FALSE(fresh->SelectGroup());  // a new tool starts without group selection
    fresh->RestoreParameters(settings);  // nothing stored: all three come up true
    EXPECT_TRUE(fresh->AutoSelect());
    EXPECT_TRUE(fresh->SelectGroup());
    EXPECT_TRUE(fresh->ShowBounds());

    box(*fresh, "ui_chAutoSelect")->setChecked(false);
    box(*fresh, "chShowBounds")->setChecked(false);
    group(*fresh)->setCurrentIndex(group(*fresh)->findData(0));
    fresh->SaveParameters(settings);
    SmartPtr<MoveTool> other(new MoveTool(true));
    other->RestoreParameters(settings);
    EXPECT_FALSE(other->AutoSelect());
    EXPECT_FALSE(other->SelectGroup());
    EXPECT_FALSE(other->ShowBounds());
    EXPECT_FALSE(group(*other)->isEnabled());  // greyed while auto-select is off

    QTest::mouseClick(other->MakePropertyUI()->findChild<QPushButton*>(QStringLiteral("Defaults")), Qt::LeftButton);
    EXPECT_TRUE(other->AutoSelect());
    EXPECT_TRUE(other->SelectGroup());
    EXPECT_TRUE(other->ShowBounds());
    EXPECT_TRUE(group(*other)->isEnabled());
}

TEST(MovePanel, DefaultsHintComesFromTheBrushesCatalogue)
{
    Nemro::TestSupport::ContextCatalogue catalogue("Brushes", QStringLiteral("B:"));
    QCoreApplication::installTranslator(&catalogue);
    SmartPtr<MoveTool> tool(new MoveTool(true));
    auto* defaults = tool->MakePropertyUI()->findChild<QPushButton*>(QStringLiteral("Defaults"));
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->text(), QStringLiteral("B:Defaults"));
    EXPECT_EQ(defaults->statusTip(), QStringLiteral("B:All_HINT_Defaults"));
    QCoreApplication::removeTranslator(&catalogue);
}

TEST(MovePanel, ContextPopupCancelRestoresAndAcceptKeeps)
{
    Fixture f({100, 100}, {{0, false, RectT<int>(10, 10, 60, 60), RectT<int>(10, 10, 60, 60), 1}});
    SmartPtr<MoveTool> tool(new MoveTool(true));
    f.setTool(tool);
    ASSERT_TRUE(tool->ShowBounds());
    ASSERT_TRUE(tool->Frame().IsVisibleFlag());
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        const QPoint at = f.viewOf(80, 80);
        f.press(at, Qt::NoModifier, Qt::RightButton);
        f.release(at, Qt::NoModifier, Qt::RightButton);
        QWidget* popup = openPopup();
        ASSERT_NE(popup, nullptr);
        auto* copy = popup->findChild<QCheckBox*>(QStringLiteral("chShowBounds"));
        ASSERT_NE(copy, nullptr);
        copy->setChecked(false);
        EXPECT_FALSE(tool->ShowBounds());
        EXPECT_FALSE(tool->Frame().IsVisibleFlag());
        EXPECT_FALSE(box(*tool, "chShowBounds")->isChecked());
        if (accept) QTest::keyClick(popup, Qt::Key_Return);
        else QTest::keyClick(popup, Qt::Key_Escape);
        // The popup goes (deleted later): only the list of shown windows is asked.
        ASSERT_TRUE(waitFor([&] { return shownPopup() == nullptr; }));
        EXPECT_EQ(tool->ShowBounds(), !accept);
        EXPECT_EQ(box(*tool, "chShowBounds")->isChecked(), !accept);
        EXPECT_EQ(tool->Frame().IsVisibleFlag(), !accept);
        if (accept) box(*tool, "chShowBounds")->setChecked(true);
    }
}

TEST(MovePanel, RightClickWithAModifierOpensNoPopup)
{
    Fixture f({100, 100}, {{0, false, RectT<int>(10, 10, 60, 60), {}, 1}});
    SmartPtr<MoveTool> tool(new MoveTool(true));
    f.setTool(tool);
    const QPoint at = f.viewOf(80, 80);
    f.press(at, Qt::ShiftModifier, Qt::RightButton);
    f.release(at, Qt::ShiftModifier, Qt::RightButton);
    QTest::qWait(20);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String("MoveToolContextUI") && w->isVisible());
}

TEST(MovePanel, DeleteKeyDeletesTheMovableLayersOutsideAGesture)
{
    Fixture f({100, 100}, {{0, false, RectT<int>(10, 10, 60, 60), {}, 1}, {0, false, RectT<int>(0, 0, 10, 10), {}, 2}});
    SmartPtr<MoveTool> tool(new MoveTool(true));
    box(*tool, "ui_chAutoSelect")->setChecked(false);
    f.setTool(tool);
    f.key(Qt::Key_Right, true);  // during a gesture Delete does nothing
    f.tap(Qt::Key_Delete);
    EXPECT_NE(f.layer(1), nullptr);
    f.key(Qt::Key_Right, false);
    f.tap(Qt::Key_Delete);
    EXPECT_EQ(f.layer(1), nullptr);
    EXPECT_NE(f.layer(2), nullptr);
}

TEST(MovePanel, TopBarShortPanelAndFullPanelStayInStepBothWays)
{
    Fixture f({100, 100}, {{0, false, RectT<int>(10, 10, 60, 60), RectT<int>(10, 10, 60, 60), 1}});
    SmartPtr<MoveTool> tool(new MoveTool(true));
    f.setTool(tool);
    QTemporaryDir dir;
    QSettings store(dir.filePath("t.ini"), QSettings::IniFormat);
    TSettings<QSettings> settings(&store);
    tool->RestoreParameters(settings);
    QWidget* top = tool->MakeShortPropertyUI();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(tool->MakeShortPropertyUI(), top);  // built once
    ASSERT_NE(top->findChild<QToolButton*>(QStringLiteral("btnTool")), nullptr);
    EXPECT_TRUE(top->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^bnAlign"))).isEmpty());
    // The full panel rides in the tool button's menu; the short copies sit beside the button.
    QCheckBox* fullBounds = box(*tool, "chShowBounds");
    QCheckBox* shortBounds = nullptr;
    QCheckBox* shortAuto = nullptr;
    QComboBox* shortGroup = nullptr;
    for (QCheckBox* c : top->findChildren<QCheckBox*>()) {
        if (c == fullBounds || c == box(*tool, "ui_chAutoSelect")) continue;
        if (c->objectName() == QLatin1String("chShowBounds")) shortBounds = c;
        if (c->objectName() == QLatin1String("ui_chAutoSelect")) shortAuto = c;
    }
    for (QComboBox* c : top->findChildren<QComboBox*>())
        if (c != group(*tool) && c->objectName() == QLatin1String("cbSelectGroup")) shortGroup = c;
    ASSERT_TRUE(shortBounds && shortAuto && shortGroup);
    EXPECT_TRUE(shortBounds->isChecked());
    EXPECT_EQ(shortGroup->currentText(), QStringLiteral("Group"));

    // Short to tool, full panel and settings.
    QTest::mouseClick(shortBounds, Qt::LeftButton);
    EXPECT_FALSE(tool->ShowBounds());
    EXPECT_FALSE(fullBounds->isChecked());
    EXPECT_FALSE(tool->Frame().IsVisibleFlag());
    QTest::mouseClick(shortAuto, Qt::LeftButton);
    EXPECT_FALSE(tool->AutoSelect());
    EXPECT_FALSE(group(*tool)->isEnabled());
    EXPECT_FALSE(shortGroup->isEnabled());  // greyed in both places
    QTest::mouseClick(shortAuto, Qt::LeftButton);
    EXPECT_TRUE(shortGroup->isEnabled());
    shortGroup->setFocus();
    QTest::keyClick(shortGroup, Qt::Key_Down);  // "Layer"
    EXPECT_FALSE(tool->SelectGroup());
    EXPECT_EQ(group(*tool)->currentData().toInt(), 0);
    tool->SaveParameters(settings);
    EXPECT_FALSE(store.value("ShowBounds").toBool());
    EXPECT_TRUE(store.value("AutoSelect").toBool());
    EXPECT_FALSE(store.value("SelectGroup").toBool());

    // Full to short, Defaults included.
    QTest::mouseClick(tool->MakePropertyUI()->findChild<QPushButton*>(QStringLiteral("Defaults")), Qt::LeftButton);
    EXPECT_TRUE(shortBounds->isChecked());
    EXPECT_EQ(shortGroup->currentText(), QStringLiteral("Group"));
    EXPECT_TRUE(tool->Frame().IsVisibleFlag());
    QTest::mouseClick(box(*tool, "ui_chAutoSelect"), Qt::LeftButton);
    EXPECT_FALSE(shortAuto->isChecked());
    EXPECT_FALSE(shortGroup->isEnabled());
    // Settings read back reach the short panel too.
    tool->RestoreParameters(settings);
    EXPECT_FALSE(shortBounds->isChecked());
    EXPECT_TRUE(shortAuto->isChecked());
    EXPECT_EQ(shortGroup->currentText(), QStringLiteral("Layer"));
}

// The main window may let the tool go while one of its panels still delivers the event that led
// there: the panel must outlive that delivery and go when the event loop next runs. Each case
// clicks a check box of one panel and destroys the tool from a slot of that click.
TEST(MovePanel, AToolGoneWhileItsPanelDeliversAClickLeavesThePanelUntilTheEventLoopRuns)
{
    struct Case {
        const char* name;
        bool topBar;  // the box of the top-bar entry (which holds the full panel) or of the full panel alone
        const char* box;
    };
    for (const Case c : {Case{"top bar", true, "chShowBounds"}, Case{"top bar auto select", true, "ui_chAutoSelect"},
                         Case{"full panel", false, "chShowBounds"}}) {
        SCOPED_TRACE(c.name);
        SmartPtr<MoveTool> tool(new MoveTool(true));
        QPointer<QWidget> full = tool->MakePropertyUI();
        QPointer<QWidget> top = c.topBar ? tool->MakeShortPropertyUI() : nullptr;
        QWidget* shown = c.topBar ? top.data() : full.data();
        shown->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        Nemro::TestSupport::expectPanelOutlivesAClickThatEndsItsOwner(
            shown, Nemro::TestSupport::visibleButton(shown, full, c.box), [&] { tool.reset(); }, true);
        EXPECT_FALSE(tool);
        EXPECT_FALSE(full);
    }
}
