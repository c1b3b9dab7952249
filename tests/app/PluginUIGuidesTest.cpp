// The main window's guides menu: the switches from and to the settings, the snap targets, the
// enabled state of the entries and clearing the document's guidelines as one history step.

#include "AppTestSupport.h"
#include "LocalHost.h"
#include "app/PluginUI.h"
#include "dataview/ImageWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSettings>

namespace PluginUIGuidesTestLocal {

namespace PI = Nemro::Platform;
namespace DV = Nemro::DataView;
namespace Doc = Nemro::Document;

namespace {

// Members are destroyed in reverse order, so the PluginUI goes first, while the host record, the
// result and the application it was given are still alive. Keep `window` declared last.
struct Window {
    Nemro::AppTest::ApplicationFixture app;
    Nemro::AppTest::LocalHost host;
    std::int16_t result = 1;
    std::unique_ptr<PluginUI> window;
    // Separate from construction so that a test can drop the window and build a second one on the
    // same host and settings.
    void open()
    {
        host.setUp(PI::plugInModeRGBColor, 16, 16, 3, false, 1);
        window = std::make_unique<PluginUI>(nullptr, &host.record, &result);
    }
    // Looks through the top-level entries first, then one level of submenus, and returns the first
    // exact text match or null. The loop walks its own list of actions, so appending to `all` does
    // not disturb it.
    QAction* entry(const QString& text)
    {
        QList<QAction*> all = window->guidesMenu()->actions();
        for (QAction* a : window->guidesMenu()->actions())
            if (a->menu())
                all += a->menu()->actions();
        for (QAction* a : all)
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // Emits the menu's signal by hand, which lets the entries' enabled state be checked without
    // opening a popup.
    void aboutToShow() { emit window->guidesMenu()->aboutToShow(); }
};

} // namespace

TEST(PluginUIGuides, FirstStartAndSnapTargets)
{
    Window f;
    f.open();
    EXPECT_TRUE(f.window->rulersShown());
    EXPECT_FALSE(f.window->gridShown());
    EXPECT_TRUE(f.window->guidelinesShown());
    // The targets are bit flags: 9 is 1 + 8. Switching Document off below leaves 8, and switching
    // Layers on adds 0x20, giving 0x28.
    EXPECT_EQ(int(f.window->snapTargets()), 9);
    ASSERT_TRUE(f.entry("Guidelines") && f.entry("Document") && f.entry("Grid") && f.entry("Layers"));
    EXPECT_TRUE(f.entry("Guidelines")->isChecked());
    EXPECT_TRUE(f.entry("Document")->isChecked());
    EXPECT_FALSE(f.entry("Grid")->isChecked());
    EXPECT_FALSE(f.entry("Selection")->isChecked());
    // With the grid hidden its snap entry is disabled; no guideline placed: no lock, no clearing.
    f.aboutToShow();
    EXPECT_FALSE(f.entry("Grid")->isEnabled());
    EXPECT_FALSE(f.entry("Lock Guidelines")->isEnabled());
    EXPECT_FALSE(f.entry("Clear Guidelines")->isEnabled());
    // Qt menus show a literal ampersand only when it is doubled, and entry() compares the raw
    // text, so either spelling passes.
    EXPECT_TRUE(f.entry("Rulers & Grid Option") || f.entry("Rulers && Grid Option"));

    f.entry("Document")->trigger();
    EXPECT_EQ(int(f.window->snapTargets()), 8);
    f.entry("Layers")->trigger();
    EXPECT_EQ(int(f.window->snapTargets()), 0x28);
    // The mask keeps bits 0 to 3 and bit 5, so other bits in the assistant's mode do not affect
    // the comparison.
    EXPECT_EQ(int(f.window->form().mainView->GetAssistant()->GetSnapMode()) & 0x2F, 0x28);
}

TEST(PluginUIGuides, SwitchesAreStoredAndComeBack)
{
    Window f;
    f.open();
    f.entry("Show Rulers")->trigger();
    f.entry("Show Grid")->trigger();
    EXPECT_FALSE(f.window->rulersShown());
    EXPECT_TRUE(f.window->gridShown());
    EXPECT_FALSE(f.window->form().mainView->GetAssistant()->RulersEnabled());
    // Both switches now differ from their first-start state, so the window built below passes only
    // if it takes them from what was stored.
    f.window.reset();
    QSettings* s = f.app.app->settings();
    EXPECT_FALSE(s->value(QStringLiteral("Viewport/RulersEnabled")).toBool());
    EXPECT_TRUE(s->value(QStringLiteral("Viewport/GridEnabled")).toBool());
    EXPECT_TRUE(s->value(QStringLiteral("Viewport/SnapEnabled")).toBool());
    EXPECT_EQ(s->value(QStringLiteral("Viewport/SnapModeSettings")).toInt(), 9);
    f.window = std::make_unique<PluginUI>(nullptr, &f.host.record, &f.result);
    EXPECT_FALSE(f.window->rulersShown());
    EXPECT_TRUE(f.window->gridShown());
    f.aboutToShow();
    EXPECT_TRUE(f.entry("Grid")->isEnabled());
}

TEST(PluginUIGuides, ClearingGuidelinesIsOneUndoableStep)
{
    Window f;
    f.open();
    Doc::WorkSpace& ws = f.window->WorkSpace();
    ws.BeginTransaction(QStringLiteral("Guides"), QString(), Doc::BM_Command);
    {
        // This is a reference to the document's own pointer, so ExclusiveData acts on that pointer
        // before the write. The braces end its use before the commit.
        Doc::shared_ptr<Doc::MetaDataSection>& section = ws.MetaData_rwGetSection("/NEMRO");
        ASSERT_TRUE(section);
        section.ExclusiveData();
        // Of the pieces 10, abc, an empty one and 20.5, only two are numbers, hence the two
        // guidelines expected below.
        section->SetValue("GuidelinesHorz", QStringLiteral("10;abc;;20.5;"));
    }
    ws.Commit();
    ws.GuidesToImageWindow();
    ASSERT_EQ(f.window->form().mainView->GetAssistant()->GetGuidelines().size(), 2u);
    f.aboutToShow();
    ASSERT_TRUE(f.entry("Clear Guidelines")->isEnabled());
    f.entry("Clear Guidelines")->trigger();
    EXPECT_TRUE(f.window->form().mainView->GetAssistant()->GetGuidelines().empty());
    EXPECT_FALSE(ws.Document()->MetaData_GetSection("/NEMRO")->IsExistValue("GuidelinesHorz"));
    ASSERT_TRUE(ws.CanUndo());
    // A single undo must restore both the stored value and the view's two guidelines.
    ws.Undo();
    EXPECT_TRUE(ws.Document()->MetaData_GetSection("/NEMRO")->IsExistValue("GuidelinesHorz"));
    EXPECT_EQ(f.window->form().mainView->GetAssistant()->GetGuidelines().size(), 2u);
    // Nothing while a transaction is open.
    ws.Redo();
    ws.BeginTransaction(QStringLiteral("Open"), QString(), Doc::BM_Command);
    const bool canUndoBefore = ws.CanUndo();
    f.entry("Clear Guidelines")->trigger();
    EXPECT_EQ(ws.CanUndo(), canUndoBefore);
    // Closes the open transaction before the fixture destroys the window.
    ws.Rollback();
}

TEST(InvokeGuides, StoredValuesReadOnlyTheirNumbers)
{
    std::vector<DV::Guideline> guides;
    // Each call appends to the vector: two guides here, none from the empty string, one from the
    // last call, three in all.
    Doc::_InvokeGuides(Qt::Horizontal, QStringLiteral("10;;abc;20.5;"), guides);
    Doc::_InvokeGuides(Qt::Vertical, QString(), guides);
    Doc::_InvokeGuides(Qt::Vertical, QStringLiteral("33.3333;"), guides);
    ASSERT_EQ(guides.size(), 3u);
    EXPECT_DOUBLE_EQ(guides[0].position, 10);
    EXPECT_DOUBLE_EQ(guides[1].position, 20.5);
    EXPECT_EQ(guides[1].orientation, int(Qt::Horizontal));
    // Passing 33.3333 through a float would lose enough digits to fail this check.
    EXPECT_DOUBLE_EQ(guides[2].position, 33.3333);
    EXPECT_EQ(guides[2].orientation, int(Qt::Vertical));
}

}  // namespace PluginUIGuidesTestLocal
