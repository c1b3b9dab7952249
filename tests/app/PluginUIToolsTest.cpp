// The main window's tools: the palette in the window, tools chosen by clicking the palette, the
// tool options box, the current tool and the menus' choices kept in the settings.

#include "AppTestSupport.h"
#include "LocalHost.h"
#include "TestTools.h"
#include "ToolWindow.h"
#include "app/HotKeys.h"
#include "app/PluginUI.h"
#include "app/ToolPalette.h"
#include "gui/ColorWidget.h"
#include "gui/Rollup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace PI = Nemro::Platform;
namespace Doc = Nemro::Document;
using Nemro::GuiTool::ToolPalette;
using namespace Nemro::AppTest;


TEST(PluginUITools, ThePaletteStandsLeftWithTwoSetsAndTheColourWellLast)
{
    ToolWindow f;
    f.open();
    ToolPalette* p = f.palette();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(f.window->toolBarArea(p), Qt::LeftToolBarArea);
    EXPECT_FALSE(p->isMovable());
    EXPECT_FALSE(p->isFloatable());
    EXPECT_EQ(f.window->standardPalette(), 1);
    EXPECT_EQ(f.window->artisticPalette(), 2);
    EXPECT_EQ(p->paletteAction(1)->text(), QStringLiteral("Standard Tools"));
    EXPECT_EQ(p->paletteAction(2)->statusTip(), QStringLiteral("Tool set for artistic layer"));
    // The placed tools follow the tool table's entries in order.
    EXPECT_GT(g_placed.a, 0);
    EXPECT_EQ(g_placed.b, g_placed.a + 1);
    EXPECT_EQ(g_placed.c, g_placed.b + 1);
    const QList<QAction*> actions = p->actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(p->widgetForAction(actions.back()), f.window->toolColorWell());
    EXPECT_EQ(f.window->toolColorWell()->size(), QSize(29, 29));
    EXPECT_EQ(f.window->toolColorWell()->clickMode, 0);
    EXPECT_FALSE(f.window->toolColorWell()->emptyOnRightClick);
}

TEST(PluginUITools, TheFirstToolIsCurrentAfterTheFirstShowAndClicksChooseTools)
{
    ToolWindow f;
    f.presetActive = false;
    f.open();
    ToolPalette* p = f.palette();
    // Without a remembered tool the palette's first entry is current.
    const auto& first = p->getRTool(p->FindTool(""));
    EXPECT_EQ(f.window->CurrentTool().get(), first.get());
    EXPECT_EQ(f.wsTool(), first.get());
    EXPECT_EQ(f.window->toolParamsTitle(), first->Name());
    if (first.get() == p->getRTool(g_placed.a).get())
        EXPECT_TRUE(p->getMenuAction(g_placed.menu)->isChecked());

    QTest::mouseClick(f.button(p->getToolAction(g_placed.c)), Qt::LeftButton);
    EXPECT_EQ(f.wsTool(), p->getRTool(g_placed.c).get());
    EXPECT_EQ(f.window->toolParamsTitle(), QStringLiteral("Tool C"));
    EXPECT_EQ(f.window->form().boxToolParams->content(), g_placed.panelC.data());
    EXPECT_FALSE(p->getMenuAction(g_placed.menu)->isChecked());

    // The menu's button chooses the tool it shows.
    QTest::mouseClick(f.button(p->getMenuAction(g_placed.menu)), Qt::LeftButton);
    EXPECT_EQ(f.wsTool(), p->getRTool(g_placed.a).get());
    EXPECT_EQ(f.window->form().boxToolParams->content(), f.window->form().labelNoParams);

    // The menu's second tool, from the menu.
    QMenu* menu = p->getMenuAction(g_placed.menu)->menu();
    ASSERT_NE(menu, nullptr);
    f.chooseFromMenu(f.button(p->getMenuAction(g_placed.menu)), menu->actions().at(1));
    EXPECT_EQ(f.wsTool(), p->getRTool(g_placed.b).get());
    EXPECT_EQ(p->getActiveTool(g_placed.menu), g_placed.b);

    // The artistic set through the switch's menu, then its tool.
    f.chooseFromMenu(f.button(p->switchAction()), p->paletteAction(2));
    EXPECT_EQ(p->getActivePalette(), 2);
    EXPECT_EQ(f.wsTool(), p->getRTool(g_placed.b).get());
    QTest::mouseClick(f.button(p->getToolAction(g_placed.artA)), Qt::LeftButton);
    EXPECT_EQ(f.wsTool(), p->getRTool(g_placed.artA).get());
    // The shared tool keeps the artistic set shown.
    QTest::mouseClick(f.button(p->getToolAction(g_placed.d)), Qt::LeftButton);
    EXPECT_EQ(f.wsTool(), p->getRTool(g_placed.d).get());
    EXPECT_EQ(p->getActivePalette(), 2);
}

TEST(PluginUITools, TheCurrentToolAndTheMenusChoicesComeBackAtTheNextStart)
{
    ToolWindow f;
    f.open();
    ToolPalette* p = f.palette();
    f.window->SetTabTool(p->getRTool(g_placed.c), true);
    p->SetDefMenuTool(g_placed.b);
    const int savedBefore = static_cast<RecordingTool*>(p->getRTool(g_placed.c).get())->saved;
    EXPECT_EQ(savedBefore, 0);
    f.window.reset();
    QSettings* s = f.settings();
    s->beginGroup(QStringLiteral("Tools"));
    EXPECT_EQ(s->value(QStringLiteral("Active")).toByteArray(), QByteArray("Nemro::AppTest::ToolC"));
    // The placed menu is the last one: its choice is the last check entry.
    const int checks = s->value(QStringLiteral("CheckCount")).toInt();
    ASSERT_GE(checks, 1);
    EXPECT_EQ(s->value(QStringLiteral("Check%1").arg(checks - 1)).toByteArray(), QByteArray("Nemro::AppTest::ToolB"));
    s->endGroup();

    f.open();
    p = f.palette();
    EXPECT_EQ(f.wsTool(), p->getRTool(g_placed.c).get());
    EXPECT_EQ(p->getActiveTool(g_placed.menu), g_placed.b);
    // Each tool read its parameters from its group.
    for (int id : {g_placed.a, g_placed.b, g_placed.c, g_placed.artA, g_placed.d})
        EXPECT_EQ(static_cast<RecordingTool*>(p->getRTool(id).get())->restored, 1);
}

TEST(PluginUITools, StoredNamesOfNoToolAndHostileCountsKeepTheDefaults)
{
    ToolWindow f;
    QSettings* s = f.settings();
    s->setValue(QStringLiteral("Tools/Active"), QByteArray("Nemro::Document::Tool::NoSuchTool"));
    s->setValue(QStringLiteral("Tools/CheckCount"), 2000000000);
    s->setValue(QStringLiteral("Tools/Check0"), QByteArray(""));
    s->setValue(QStringLiteral("Tools/Check1"), QByteArray("Nemro::AppTest::ToolC"));
    s->setValue(QStringLiteral("restoreToolsParam"), false);
    f.open();
    ToolPalette* p = f.palette();
    // A name of no tool leaves the palette's first entry current.
    EXPECT_EQ(f.wsTool(), p->getRTool(p->FindTool("")).get());
    EXPECT_EQ(p->getActiveTool(g_placed.menu), g_placed.a);
    for (int id : {g_placed.a, g_placed.b, g_placed.c, g_placed.artA, g_placed.d})
        EXPECT_EQ(static_cast<RecordingTool*>(p->getRTool(id).get())->restored, 0);
    // Without restoreToolsParam no tool writes its group, and old ones are gone.
    s->setValue(QStringLiteral("Tools/ToolA/old"), 1);
    f.window.reset();
    EXPECT_FALSE(s->contains(QStringLiteral("Tools/ToolA/old")));
    EXPECT_TRUE(s->contains(QStringLiteral("Tools/Active")));
}

namespace {
Nemro::AppTest::ColourTool* g_colourTool = nullptr;
void placeColourTool(PluginUI& w, ToolPalette&)
{
    g_colourTool = new ColourTool;
    w.placeTool(g_colourTool, w.standardPalette(), false, true);
    // A tool without the colour slot placed as a colour tool is left alone.
    w.placeTool(new ToolA, w.standardPalette(), false, true);
}
} // namespace

TEST(PluginUITools, ColourToolsGetThePanelsColourAtOnceAndOnEveryChange)
{
    ToolWindow f;
    PluginUI::extraTools = placeColourTool;
    f.open();
    ASSERT_NE(g_colourTool, nullptr);
    EXPECT_EQ(g_colourTool->colours, 1);
    Nemro::DataStorage::ColorExchange red(QColor(255, 0, 0));
    f.window->setPanelColour(red);
    EXPECT_EQ(g_colourTool->colours, 2);
    EXPECT_TRUE(g_colourTool->colourSeen.IsEqual(red, false));
    EXPECT_TRUE(f.window->toolColorWell()->color().IsEqual(red, false));
    // Without a colour panel the well's own choice is the tools' colour.
    Nemro::DataStorage::ColorExchange blue(QColor(0, 0, 255));
    emit f.window->toolColorWell()->colorSelected(blue);
    EXPECT_TRUE(g_colourTool->colourSeen.IsEqual(blue, false));
}

TEST(PluginUITools, ALongCommandDisablesThePalette)
{
    ToolWindow f;
    f.open();
    Doc::WorkSpace& ws = f.window->WorkSpace();
    ws.EmitWorkSpaceBusy(true, Doc::BM_LongCommand);
    EXPECT_FALSE(f.palette()->isEnabled());
    ws.EmitWorkSpaceBusy(false, Doc::BM_LongCommand);
    EXPECT_TRUE(f.palette()->isEnabled());
    ws.EmitWorkSpaceBusy(true, Doc::BM_Panel);
    EXPECT_TRUE(f.palette()->isEnabled());
    ws.EmitWorkSpaceBusy(false, Doc::BM_Panel);
}
