// The hot-key table: records, installation, contexts, tooltip suffixes, stored keys, and the main
// window's records, which go with the window.

#include "AppTestSupport.h"
#include "LocalHost.h"
#include "app/HotKeys.h"
#include "app/PluginUI.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace PI = Nemro::Platform;
namespace Doc = Nemro::Document;

namespace {
// Guard for the globals these tests share: toolTable is off while it lives. Its destructor also
// runs when a failed ASSERT returns early, so records and the flag never leak into the next test.
struct ClearTable {
    ClearTable() { PluginUI::toolTable = false; }
    ~ClearTable()
    {
        hotKeyList.clear();
        PluginUI::toolTable = true;
    }
};
} // namespace

TEST(HotKeys, HotkeyTextReplacesItsOwnSuffixOnly)
{
    const QList<QKeySequence> b{QKeySequence(Qt::Key_B)};
    struct Case {
        const char* text;
        QList<QKeySequence> keys;
        const char* expected;
    };
    // A short bracketed ending is replaced even when it names no key, as "(abc)" shows. "(long
    // words)" stays and gets a second suffix, and " (Z)" with nothing before it counts as the text
    // itself. With no keys the old suffix just goes.
    const Case cases[] = {
        {"Brush", b, "Brush (B)"},
        {"Brush (Z)", b, "Brush (B)"},
        {"Brush (Ctrl+Shift+Z)", b, "Brush (B)"},
        {"Brush (Z)", {}, "Brush"},
        {"Brush (long words)", b, "Brush (long words) (B)"},
        {"Brush (abc)", b, "Brush (B)"},
        {" (Z)", b, " (Z) (B)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(makeHotkeyText(QString::fromLatin1(c.text), c.keys), QString::fromLatin1(c.expected)) << c.text;
}

TEST(HotKeys, InstallationContextsAndStoredKeys)
{
    Nemro::AppTest::ApplicationFixture app;
    ClearTable clear;
    QWidget window;
    QToolButton button(&window);
    QSignalSpy clicked(&button, &QToolButton::clicked);
    QAction given(&window);
    // The shortcut must be set before the record is built, because the record takes both its keys
    // and its default keys from the action it is given.
    given.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    hotKeyList.clear();
    hotKeyList.append(s_actionDef(1, nullptr, "Given", &given, -1));
    hotKeyList.append(s_actionDef(4, &button, "Raster", QKeySequence(Qt::Key_B), 0));
    // Raster and Artistic share B on purpose: they belong to contexts 0 and 1, and only one of the
    // two is enabled at a time. Given has context -1 and stays enabled in both.
    hotKeyList.append(s_actionDef(5, nullptr, "Artistic", QKeySequence(Qt::Key_B), &button, SLOT(click()), 1));
    EXPECT_EQ(hotKeyList[0].keys, QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_S)});
    EXPECT_EQ(hotKeyList[0].defaultKeys, hotKeyList[0].keys);
    initApplicationHotkeys(&window);
    // Neither record was built with an action, so initApplicationHotkeys must have made them; the
    // lines below dereference both.
    ASSERT_TRUE(hotKeyList[1].action && hotKeyList[2].action);
    // The button without receiver is clicked by its key.
    hotKeyList[1].action->trigger();
    EXPECT_EQ(clicked.count(), 1);
    switchHotkeysContext(1);
    EXPECT_FALSE(hotKeyList[1].action->isEnabled());
    EXPECT_TRUE(hotKeyList[2].action->isEnabled());
    EXPECT_TRUE(given.isEnabled());
    switchHotkeysContext(0);
    EXPECT_TRUE(hotKeyList[1].action->isEnabled());
    EXPECT_FALSE(hotKeyList[2].action->isEnabled());

    // No subgroups stored: nothing changes.
    app.app->settings()->setValue(QStringLiteral("Hotkeys/geometry"), 1);
    // The geometry value makes the Hotkeys group exist without a child group, and such a load must
    // not wipe Raster's B.
    HotkeysUI::loadHotkeys();
    EXPECT_EQ(hotKeyList[1].keys, QList<QKeySequence>{QKeySequence(Qt::Key_B)});
    // A record saved without keys loads without keys, not with its defaults.
    hotKeyList[1].keys.clear();
    hotKeyList[2].keys = {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_G)};
    HotkeysUI::saveHotkeys();
    // An empty key list is stored as the word "no" under the record's context and name, which
    // tells it apart from a record never saved.
    EXPECT_EQ(app.app->settings()->value(QStringLiteral("Hotkeys/Context0/Raster/keys")).toString(), QStringLiteral("no"));
    // Memory now holds the opposite of what was saved, so the load has to overwrite both records:
    // B must vanish and the two Artistic keys must return in order.
    hotKeyList[1].keys = hotKeyList[1].defaultKeys;
    hotKeyList[2].keys.clear();
    HotkeysUI::loadHotkeys();
    EXPECT_TRUE(hotKeyList[1].keys.isEmpty());
    EXPECT_EQ(hotKeyList[2].keys, (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_G)}));
}

TEST(HotKeys, TheWindowsRecordsGoWithTheWindow)
{
    ClearTable clear;
    // The second round would find records left by the first, as a wrong count or a stale entry at
    // index 0.
    for (int round = 0; round < 2; ++round) {
        Nemro::AppTest::ApplicationFixture app;
        Nemro::AppTest::LocalHost host;
        host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
        std::int16_t result = 0;
        {
            PluginUI::toolTable = false;
            PluginUI window(nullptr, &host.record, &result);
            // Control panel (6), zoom (2) and the brush, selection and clipboard commands (10),
            // before the records of the tools the palette has.
            int commands = 0;
            for (const s_actionDef& d : hotKeyList)
                commands += d.group == 1 || d.group == 3;
            ASSERT_EQ(commands, 18);
            EXPECT_EQ(hotKeyList[0].object, window.form().btnOK);
            EXPECT_EQ(hotKeyList[0].action, window.applyAction());
            EXPECT_EQ(hotKeyList[0].keys, QList<QKeySequence>{QKeySequence(QKeySequence::Save)});
            EXPECT_TRUE(hotKeyList[3].keys.isEmpty()); // About starts without a key
            EXPECT_TRUE(window.form().btnOK->toolTip().endsWith(
                QStringLiteral(" (") + QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText) + ")"));
            // Ctrl+Z undoes through the undo button.
            window.show();
            // Qt matches a window's shortcuts only while that window is active, so the key click
            // further down depends on this.
            QApplication::setActiveWindow(&window);
            Doc::WorkSpace& ws = window.WorkSpace();
            ws.BeginTransaction(QStringLiteral("Lock"), QString(), Doc::BM_Command);
            ws.SetLayerLocks(ws.Document()->Root()->GetChildren().front()->Id(), Doc::LayerLocks(Doc::LockPosition));
            ws.Commit();
            // Without this check the last expectation could pass although nothing was undone.
            ASSERT_TRUE(ws.IsChangedStatus());
            QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_FALSE(ws.IsChangedStatus());
        }
        // The window's destructor has just run at the end of the inner block, while the guard
        // outside the loop has not, so the window itself must have emptied the list.
        EXPECT_TRUE(hotKeyList.isEmpty());
    }
}
