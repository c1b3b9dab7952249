// Tool tabs and modal editors: an editor opened by the crop and text hand-over, its parameters,
// closing it by choosing a tool, an editor that refuses to be left or cannot work on the
// document, the history moving into a tool's or editor's isolation group, the question about a
// tool's paused work, the layer kind that follows the tool set, and the stored tab order.

#include "ToolWindow.h"
#include "document/UserCommands.h"
#include "document/tools/brush/ColorBrushTools.h"
#include "document/layers/ArtisticLayer.h"
#include "document/layers/RasterLayer.h"
#include "gui/Rollup.h"
#include "gui/WarningDlg.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Nemro::AppTest;

namespace {

// The editors the hand-over made, newest last.
std::vector<Nemro::SmartPtr<RecordingEditor>> g_editors;
QString g_incompatible;

Nemro::SmartPtr<Doc::WorkSpaceFilter> makeCrop(const Nemro::Detail::RectT<int>& rect)
{
    Nemro::SmartPtr<RecordingEditor> e(new RecordingEditor);
    e->rect = rect;
    e->incompatible = g_incompatible;
    g_editors.push_back(e);
    return Nemro::SmartPtr<Doc::WorkSpaceFilter>(e.get());
}

Nemro::SmartPtr<Doc::WorkSpaceFilter> makeText(const Nemro::Detail::RectT<int>& rect, unsigned layer)
{
    Nemro::SmartPtr<RecordingEditor> e(new RecordingEditor);
    e->rect = rect;
    e->layer = layer;
    g_editors.push_back(e);
    return Nemro::SmartPtr<Doc::WorkSpaceFilter>(e.get());
}

// The window's own text editor maker, given back after each test.
const PluginUI::TextEditorMaker windowTextMaker = PluginUI::textEditorMaker;

struct EditorWindow : ToolWindow {
    EditorWindow()
    {
        g_editors.clear();
        g_incompatible.clear();
        PluginUI::cropEditorMaker = makeCrop;
        PluginUI::textEditorMaker = makeText;
    }
    ~EditorWindow()
    {
        window.reset();
        g_editors.clear();
        PluginUI::cropEditorMaker = nullptr;
        PluginUI::textEditorMaker = windowTextMaker;
    }
    Doc::WorkSpaceFilter* wsFilter() { return window->WorkSpace().CurrentFilter().get(); }
};

} // namespace

TEST(PluginUITabs, ACropDragOpensTheEditorOnTheRectangleWithExclusiveEdges)
{
    EditorWindow f;
    f.open();
    // A drag from (10, 20) to (109, 219) inclusive.
    f.window->OnCreateCropEditor(QRect(QPoint(10, 20), QPoint(109, 219)));
    ASSERT_EQ(g_editors.size(), 1u);
    RecordingEditor* e = g_editors.back().get();
    EXPECT_EQ(e->rect, (Nemro::Detail::RectT<int>(10, 20, 110, 220)));
    EXPECT_EQ(e->restored, 1);
    EXPECT_EQ(f.wsFilter(), e);
    // Installing the editor took the tool out of the workspace; the window keeps it.
    EXPECT_EQ(f.wsTool(), nullptr);
    EXPECT_NE(f.window->CurrentTool().get(), nullptr);
    // No panel: the empty placeholder with an empty title.
    EXPECT_EQ(f.window->form().boxToolParams->content(), f.window->form().labelNoParams);
    EXPECT_EQ(f.window->toolParamsTitle(), QString());

    // Choosing another tool on the palette closes the editor, storing its parameters.
    e->width = 42;
    ToolPalette* p = f.palette();
    QTest::mouseClick(f.button(p->getToolAction(g_placed.c)), Qt::LeftButton);
    EXPECT_EQ(f.wsFilter(), nullptr);
    EXPECT_EQ(e->saved, 1);
    EXPECT_EQ(f.wsTool(), p->getRTool(g_placed.c).get());
    EXPECT_EQ(f.window->toolParamsTitle(), QStringLiteral("Tool C"));
    EXPECT_EQ(f.settings()->value(QStringLiteral("Filters/Parameters/RecordingEditor/width")).toInt(), 42);
    // The next editor starts from them.
    f.window->OnCreateCropEditor(QRect(0, 0, 4, 4));
    ASSERT_EQ(g_editors.size(), 2u);
    EXPECT_EQ(g_editors.back()->width, 42);
}

TEST(PluginUITabs, TheTextHandOverPassesTheLayerAndAnEditorPanelShowsWithItsName)
{
    EditorWindow f;
    f.open();
    auto* panel = new QLabel(QStringLiteral("editor panel"), f.window.get());
    PluginUI::TextEditorMaker maker = [](const Nemro::Detail::RectT<int>& r, unsigned layer) {
        auto e = makeText(r, layer);
        return e;
    };
    PluginUI::textEditorMaker = maker;
    f.window->OnCreateTextLayerEditor(QRect(0, 0, 5, 5), 7);
    ASSERT_EQ(g_editors.size(), 1u);
    EXPECT_EQ(g_editors.back()->layer, 7u);
    EXPECT_EQ(g_editors.back()->rect, (Nemro::Detail::RectT<int>(0, 0, 5, 5)));
    // Closing with a panel-showing editor: open a second one with a panel.
    f.window->SetTabFilter(Nemro::SmartPtr<Doc::WorkSpaceFilter>());
    g_editors.back()->panel = panel;
    f.window->SetTabFilter(Nemro::SmartPtr<Doc::WorkSpaceFilter>(g_editors.back().get()));
    EXPECT_EQ(f.window->form().boxToolParams->content(), panel);
    EXPECT_EQ(f.window->toolParamsTitle(), QStringLiteral("Recording Editor"));
}

TEST(PluginUITabs, ALanguageChangeKeepsTheOpenEditorsNameOverItsPanel)
{
    EditorWindow f;
    f.open();
    const QString toolName = f.window->CurrentTool()->Name();
    ASSERT_FALSE(toolName.isEmpty());
    // An editor with a panel: the box shows the panel under the editor's name, before and after
    // the interface changes its language.
    QPointer<QLabel> panel = new QLabel(QStringLiteral("editor panel"), f.window.get());
    f.window->OnCreateCropEditor(QRect(0, 0, 4, 4));
    ASSERT_EQ(g_editors.size(), 1u);
    f.window->SetTabFilter(Nemro::SmartPtr<Doc::WorkSpaceFilter>());
    g_editors.back()->panel = panel.data();
    f.window->SetTabFilter(Nemro::SmartPtr<Doc::WorkSpaceFilter>(g_editors.back().get()));
    ASSERT_EQ(f.window->form().boxToolParams->content(), panel.data());
    const QString editorName = g_editors.back()->Name();
    ASSERT_EQ(f.window->toolParamsTitle(), editorName);
    f.app.app->switchLanguage(QStringLiteral("de"));
    EXPECT_EQ(f.window->form().boxToolParams->content(), panel.data());
    EXPECT_EQ(f.window->toolParamsTitle(), g_editors.back()->Name());
    EXPECT_NE(f.window->toolParamsTitle(), f.window->CurrentTool()->Name());

    // An editor without a panel keeps the empty placeholder's empty title.
    f.window->SetTabFilter(Nemro::SmartPtr<Doc::WorkSpaceFilter>());
    g_editors.back()->panel = nullptr;
    f.window->SetTabFilter(Nemro::SmartPtr<Doc::WorkSpaceFilter>(g_editors.back().get()));
    ASSERT_EQ(f.window->form().boxToolParams->content(), f.window->form().labelNoParams);
    f.app.app->switchLanguage(QStringLiteral("en"));
    EXPECT_EQ(f.window->toolParamsTitle(), QString());

    // Closed, the box names the current tool again in the language in force.
    f.window->SetTabFilter(Nemro::SmartPtr<Doc::WorkSpaceFilter>());
    f.app.app->switchLanguage(QStringLiteral("de"));
    EXPECT_EQ(f.window->toolParamsTitle(), f.window->CurrentTool()->Name());
    f.app.app->switchLanguage(QStringLiteral("en"));
    delete panel.data();
}

TEST(PluginUITabs, EditorsDoNotOpenDuringWorkOrWhenTheyCannotWork)
{
    EditorWindow f;
    f.open();
    Doc::WorkSpace& ws = f.window->WorkSpace();
    // An open transaction.
    ws.BeginTransaction(QStringLiteral("Work"), QString(), Doc::BM_Command);
    f.window->OnCreateCropEditor(QRect(0, 0, 4, 4));
    ws.Rollback();
    EXPECT_TRUE(g_editors.empty());
    // An open isolation group.
    const int group = ws.CreateIsolationGroup(QStringLiteral("Group"), QString(), nullptr, Doc::UndoRedo::SyncKeepAll);
    f.window->OnCreateCropEditor(QRect(0, 0, 4, 4));
    EXPECT_TRUE(g_editors.empty());
    ws.EndIsolationGroup(group, false);
    // An editor that cannot work on this document says why and opens nothing.
    g_incompatible = QStringLiteral("Not for this document");
    f.window->OnCreateCropEditor(QRect(0, 0, 4, 4));
    ASSERT_EQ(g_editors.size(), 1u);
    EXPECT_EQ(g_editors.back()->restored, 0);
    EXPECT_EQ(f.wsFilter(), nullptr);
    EXPECT_NE(f.wsTool(), nullptr);
    // Without an editor of that kind in the program nothing opens either.
    PluginUI::cropEditorMaker = nullptr;
    f.window->OnCreateCropEditor(QRect(0, 0, 4, 4));
    EXPECT_EQ(f.wsFilter(), nullptr);
}

TEST(PluginUITabs, AnEditorThatRefusesToBeLeftStaysAndThePaletteShowsTheCurrentTool)
{
    EditorWindow f;
    f.open();
    ToolPalette* p = f.palette();
    f.window->OnCreateCropEditor(QRect(0, 0, 4, 4));
    ASSERT_EQ(g_editors.size(), 1u);
    RecordingEditor* e = g_editors.back().get();
    e->handlesLeave = true;
    e->allowLeave = false;
    QTest::mouseClick(f.button(p->getToolAction(g_placed.c)), Qt::LeftButton);
    EXPECT_EQ(e->leaveAsked, 1);
    EXPECT_EQ(f.wsFilter(), e);
    EXPECT_EQ(p->FindAction(p->getMenuAction(g_placed.menu), nullptr), 3);
    EXPECT_TRUE(p->getMenuAction(g_placed.menu)->isChecked());
    EXPECT_FALSE(p->getToolAction(g_placed.c)->isChecked());
    // Choosing the current tool leaves the editor alone without asking.
    QTest::mouseClick(f.button(p->getMenuAction(g_placed.menu)), Qt::LeftButton);
    EXPECT_EQ(e->leaveAsked, 1);
    EXPECT_EQ(f.wsFilter(), e);
    // Allowed, it closes.
    e->allowLeave = true;
    QTest::mouseClick(f.button(p->getToolAction(g_placed.c)), Qt::LeftButton);
    EXPECT_EQ(f.wsFilter(), nullptr);
    EXPECT_EQ(f.wsTool(), p->getRTool(g_placed.c).get());
}

TEST(PluginUITabs, TheWorkspacesRequestClosesTheEditor)
{
    EditorWindow f;
    f.open();
    f.window->OnCreateCropEditor(QRect(0, 0, 4, 4));
    ASSERT_NE(f.wsFilter(), nullptr);
    f.window->WorkSpace().RequestRemove_NIG_Filter();
    QApplication::processEvents();
    EXPECT_EQ(f.wsFilter(), nullptr);
    EXPECT_EQ(g_editors.back()->saved, 1);
    EXPECT_EQ(f.wsTool(), f.window->CurrentTool().get());
}

TEST(PluginUITabs, TheHistoryInsideAToolsGroupMakesThatToolCurrentWithoutAsking)
{
    EditorWindow f;
    f.open();
    ToolPalette* p = f.palette();
    Doc::WorkSpace& ws = f.window->WorkSpace();
    const int group =
        ws.CreateIsolationGroup(QStringLiteral("Strokes"), QString(), "Nemro::AppTest::ToolC", Doc::UndoRedo::SyncKeepAll);
    EXPECT_EQ(f.wsTool(), p->getRTool(g_placed.c).get());
    EXPECT_TRUE(p->getToolAction(g_placed.c)->isChecked());
    // Leaving every group closes an open editor; the tool stays.
    ws.EndIsolationGroup(group, false);
    EXPECT_EQ(f.wsTool(), p->getRTool(g_placed.c).get());

    // A group of an editor class that the palette has no tool of opens that editor.
    Doc::UserCommands::RegisterFilter(QStringLiteral("Nemro::AppTest::RecordingEditor"),
                                      []() -> Doc::WorkSpaceFilter* { return new RecordingEditor; });
    const int editorGroup = ws.CreateIsolationGroup(QStringLiteral("Edit"), QString(),
                                                    "Nemro::AppTest::RecordingEditor", Doc::UndoRedo::SyncKeepAll);
    ASSERT_NE(f.wsFilter(), nullptr);
    EXPECT_STREQ(f.wsFilter()->metaObject()->className(), "Nemro::AppTest::RecordingEditor");
    ws.EndIsolationGroup(editorGroup, false);
    EXPECT_EQ(f.wsFilter(), nullptr);
    EXPECT_EQ(f.wsTool(), p->getRTool(g_placed.c).get());
}

TEST(PluginUITabs, APausedToolsWorkIsAskedAbout)
{
    struct Case {
        const char* name;
        bool withStep;
        int answer;  // 0: no question expected
        bool switches;
        bool groupLeft;
        bool pauseChecked;
    };
    const Case cases[] = {
        {"no step: the group ends without asking", false, 0, true, true, true},
        {"Yes: the paused work is carried out", true, QDialogButtonBox::Yes, true, false, false},
        {"No: the group is dropped", true, QDialogButtonBox::No, true, true, true},
        {"Cancel: the tool stays", true, QDialogButtonBox::Cancel, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorWindow f;
        f.open();
        ToolPalette* p = f.palette();
        Doc::WorkSpace& ws = f.window->WorkSpace();
        auto* tool = static_cast<RecordingTool*>(p->getRTool(g_placed.d).get());
        auto* panel = new QWidget(f.window.get());
        auto* pause = new QCheckBox(QStringLiteral("Artistic Cloning"), panel);
        pause->setObjectName(QStringLiteral("PauseMode"));
        pause->setChecked(true);
        tool->panel = panel;
        f.window->SetTabTool(p->getRTool(g_placed.d), true);
        ASSERT_EQ(f.wsTool(), tool);
        const int group =
            ws.CreateIsolationGroup(QStringLiteral("Clone"), QString(), "Nemro::AppTest::ToolD", Doc::UndoRedo::SyncKeepAll);
        if (c.withStep) {
            ws.BeginTransaction(QStringLiteral("Stroke"), QString(), Doc::BM_Command);
            ws.SetLayerLocks(ws.Document()->Root()->GetChildren().front()->Id(), Doc::LayerLocks(Doc::LockPosition));
            ws.Commit();
        }
        DialogAnswers answers(c.answer ? std::vector<int>{c.answer} : std::vector<int>{});
        QTest::mouseClick(f.button(p->getToolAction(g_placed.c)), Qt::LeftButton);
        EXPECT_EQ(answers.asked, c.answer ? 1 : 0);
        EXPECT_EQ(f.wsTool() == p->getRTool(g_placed.c).get(), c.switches);
        EXPECT_EQ(ws.History().ActiveGroupId() != group, c.groupLeft);
        EXPECT_EQ(pause->isChecked(), c.pauseChecked);
        if (!c.switches) {
            EXPECT_EQ(f.window->CurrentTool().get(), tool);
            EXPECT_TRUE(p->getToolAction(g_placed.d)->isChecked());
            EXPECT_FALSE(p->getToolAction(g_placed.c)->isChecked());
        }
    }
}

TEST(PluginUITabs, SwitchingTheLayerKindSelectsOrCreatesALayerAsOneStep)
{
    EditorWindow f;
    f.open();
    Doc::WorkSpace& ws = f.window->WorkSpace();
    auto layerCount = [&] { return ws.Document()->Root()->GetChildren().size(); };
    const unsigned raster = ws.GetActiveLayers().layers.front();
    // No artistic layer: one is created and active.
    f.window->switchLayerType(true);
    ASSERT_EQ(layerCount(), 2u);
    const unsigned artistic = ws.GetActiveLayers().layers.front();
    EXPECT_NE(artistic, raster);
    EXPECT_EQ(ws.Document()->GetLayer(artistic)->Type(), Doc::LayerTypeArtistic);
    // Back to raster: the first raster layer becomes the single active one, shown in one step.
    ws.BeginTransaction(QStringLiteral("Hide"), QString(), Doc::BM_Command);
    ws.SetLayerCommonVisible(raster, false);
    ws.Commit();
    f.window->switchLayerType(false);
    EXPECT_EQ(layerCount(), 2u);
    EXPECT_EQ(ws.GetActiveLayers().layers, std::vector<unsigned>{raster});
    EXPECT_TRUE(ws.Document()->GetLayer(raster)->IsVisible());
    // The history's newest step is the switch.
    const Doc::UndoRedo* top = ws.History().ActiveGroup();
    ASSERT_NE(top, nullptr);
    ASSERT_GE(top->current, 0);
    EXPECT_TRUE(top->entries[size_t(top->current)].name.contains(QStringLiteral("Show Raster")));
}

TEST(PluginUITabs, TabOrderFromTheSettings)
{
    struct Case {
        const char* name;
        int color, swatch, layers, channels;
        QStringList colourTabs, layerTabs;
    };
    const Case cases[] = {
        {"defaults", -1, -1, -1, -1, {"Color", "Swatches"}, {"Layers", "Channels"}},
        {"reversed", 1, 0, 1, 0, {"Swatches", "Color"}, {"Channels", "Layers"}},
        {"equal positions keep the named order", 0, 0, 3, 3, {"Color", "Swatches"}, {"Layers", "Channels"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorWindow f;
        QSettings* s = f.settings();
        if (c.color >= 0) {
            s->setValue(QStringLiteral("Tabs/PositionColor"), c.color);
            s->setValue(QStringLiteral("Tabs/PositionSwatch"), c.swatch);
            s->setValue(QStringLiteral("Tabs/PositionLayers"), c.layers);
            s->setValue(QStringLiteral("Tabs/PositionChannel"), c.channels);
            s->setValue(QStringLiteral("Tabs/CurrentTab"), 1);
        }
        f.open();
        auto titles = [](QTabWidget* t) {
            QStringList out;
            for (int i = 0; i < t->count(); ++i)
                out << t->tabText(i);
            return out;
        };
        EXPECT_EQ(titles(f.window->form().tabColorTabs), c.colourTabs);
        EXPECT_EQ(titles(f.window->form().tabLayerTabs), c.layerTabs);
        EXPECT_EQ(f.window->form().tabLayerTabs->currentIndex(), c.color >= 0 ? 1 : 0);
    }
}

namespace {
int g_brush = 0;
void placeColourBrush(PluginUI& w, ToolPalette&)
{
    placeTestTools(w, *w.palette());
    g_brush = w.placeTool(new Nemro::Document::Tool::ColorBrushTool, w.standardPalette(), false, true);
}
} // namespace

TEST(PluginUITabs, ARasterBrushMakesTheFirstRasterLayerActiveWhenAnArtisticOneIs)
{
    EditorWindow f;
    PluginUI::extraTools = placeColourBrush;
    f.open();
    ToolPalette* p = f.palette();
    Doc::WorkSpace& ws = f.window->WorkSpace();
    const unsigned raster = ws.GetActiveLayers().layers.front();
    // The brush placed with its own button on the bar.
    const int brush = g_brush;
    ASSERT_NE(brush, 0);
    // An artistic layer, active alone.
    f.window->switchLayerType(true);
    const unsigned artistic = ws.GetActiveLayers().layers.front();
    ASSERT_NE(artistic, raster);
    // The raster layer hidden, so that showing it is a step.
    ws.BeginTransaction(QStringLiteral("Hide"), QString(), Doc::BM_Command);
    ws.SetLayerCommonVisible(raster, false);
    ws.Commit();
    const Doc::DocumentData* before = ws.Document().get();
    QTest::mouseClick(f.button(p->getToolAction(brush)), Qt::LeftButton);
    EXPECT_EQ(f.wsTool(), p->getRTool(brush).get());
    EXPECT_EQ(ws.GetActiveLayers().layers, std::vector<unsigned>{raster});
    EXPECT_NE(ws.Document().get(), before);
    EXPECT_TRUE(ws.Document()->GetLayer(raster)->IsVisible());
    const Doc::UndoRedo* top = ws.History().ActiveGroup();
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->entries[size_t(top->current)].name.contains(QStringLiteral("Show Raster")));

    // Several layers active: choosing the raster brush again changes no layer.
    QTest::mouseClick(f.button(p->getToolAction(g_placed.c)), Qt::LeftButton);
    Doc::ActiveLayers both;
    both.layers = {raster, artistic};
    ws.SetActiveLayers(both);
    const Doc::DocumentData* state = ws.Document().get();
    QTest::mouseClick(f.button(p->getToolAction(brush)), Qt::LeftButton);
    EXPECT_EQ(f.wsTool(), p->getRTool(brush).get());
    EXPECT_EQ(ws.Document().get(), state);
    EXPECT_EQ(ws.GetActiveLayers().layers.size(), 2u);
}
