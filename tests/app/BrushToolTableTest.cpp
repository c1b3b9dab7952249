// The colour brushes in the main window's tool table: where they stand, their reduced panels, the
// panel colour they paint with, the window's brush hot keys acting on their panels, and every
// record of the hot-key table with its default keys.

#include "AppTestSupport.h"
#include "LocalHost.h"
#include "app/HotKeys.h"
#include "app/PluginUI.h"
#include "app/ToolPalette.h"
#include "document/tools/brush/ColorBrushTools.h"
#include "gui/ParamRows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QTest>

namespace PI = Nemro::Platform;
namespace Tool = Nemro::Document::Tool;
using namespace Nemro::AppTest;

TEST(BrushToolTable, TheColourBrushesStandFirstAndPaintWithThePanelColour)
{
    // The application comes first because Qt widgets cannot exist without one. Locals are
    // destroyed in reverse order, so it also outlives the host and the window below.
    ApplicationFixture app;
    LocalHost host;
    std::int16_t result = 1;
    host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
    {
        // The window has a block of its own so that it goes while the host record, the result and
        // the application still exist, and before the key list is cleared.
        PluginUI window(nullptr, &host.record, &result);
        window.show();
        // Shortcuts that belong to a window match only while that window is active, so it is
        // activated and its events are processed before the key clicks below.
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        QApplication::processEvents();
        const PluginUI::ToolIds& ids = window.toolIds();
        Nemro::GuiTool::ToolPalette* palette = window.palette();
        // The palette hands out tools by id as a more general type. A tool of another class gives
        // null here, and the assertion below stops the test before anything is dereferenced.
        auto* brush = dynamic_cast<Tool::ColorBrushTool*>(palette->getRTool(ids.colorBrush).get());
        auto* pen = dynamic_cast<Tool::ColorPenTool*>(palette->getRTool(ids.colorPen).get());
        auto* spray = dynamic_cast<Tool::SprayBrushTool*>(palette->getRTool(ids.spray).get());
        ASSERT_TRUE(brush && pen && spray);
        EXPECT_EQ(window.CurrentTool().get(), brush) << "the palette's first tool is current";
        // The casts to the shared base give the braced list a single element type, which the loop
        // needs.
        for (Tool::c_ColorBrushTool* t : {static_cast<Tool::c_ColorBrushTool*>(brush),
                                          static_cast<Tool::c_ColorBrushTool*>(pen),
                                          static_cast<Tool::c_ColorBrushTool*>(spray)})
            EXPECT_TRUE(t->reducedPanel);

        // The colour is set on the window but read from the tools, so the check fails if the
        // window does not pass it on.
        window.setPanelColour(Nemro::DataStorage::ColorExchange(QColor(250, 10, 20)));
        for (Tool::c_ColorBrushTool* t : {static_cast<Tool::c_ColorBrushTool*>(brush),
                                          static_cast<Tool::c_ColorBrushTool*>(spray)})
            EXPECT_EQ(t->paintColor().GetQColor().red(), 250);

        // "]" grows the current brush by 5 through its panel's Diameter row.
        QTest::keyClick(&window, Qt::Key_BracketRight);
        // The diameter starts at 50, so one step of 5 gives 55. The fixture's temporary settings
        // folder keeps a diameter stored elsewhere from shifting this sum.
        EXPECT_EQ(brush->params.diameter, 55);
        // Alt+D presses the panel's "Defaults".
        QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);
        // The key press before this moved the diameter away from 50; without that step the check
        // would pass even if Alt+D did nothing.
        EXPECT_EQ(brush->params.diameter, 50);
    }
    // The list outlives the window, while its records hold pointers to the window and its objects,
    // so they are dropped before anything can follow them.
    hotKeyList.clear();
}

// Every record of the hot-key table of a window with the whole tool table: its group, name,
// object, default keys, slot and context, in the table's order.
TEST(BrushToolTable, EveryHotkeyRecordWithItsDefaultKeys)
{
    ApplicationFixture app;
    LocalHost host;
    std::int16_t result = 1;
    host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
    {
        // This window is not shown: constructing it is enough to fill hotKeyList. The form,
        // palette and actions are read only to get the expected pointers.
        PluginUI window(nullptr, &host.record, &result);
        const PluginUI::ToolIds& ids = window.toolIds();
        Nemro::GuiTool::ToolPalette* palette = window.palette();
        const Ui_PluginUIClass& form = window.form();
        Nemro::QuorvaneActionSet& actions = window.ActionSet();
        using K = QKeySequence;
        // About and Preferences have no default keys, so their records must hold an empty list,
        // not a list with one empty sequence.
        const QList<K> none;
        auto one = [](int key) { return QList<K>{K(key)}; };
        // Both lambdas return QObject* so that tools, menus and form buttons fit the same column
        // and compare directly with the record's object.
        auto tool = [&](int id) -> QObject* { return palette->getToolAction(id); };
        auto menu = [&](int id) -> QObject* { return palette->getMenuAction(id); };
        // One expected record. A null action or slot means that the field is not compared, while a
        // null object is compared as it stands. Context is -1 in groups 1 to 3, 0 in group 4 and 1
        // in group 5.
        struct Row {
            int group;
            const char* name;
            QObject* object;
            QAction* action;
            QList<K> keys;
            const char* slot;
            int context;
        };
        // Rows are matched to records by position, so a new hot key needs its row at the same
        // place. Context lets a key serve twice: B is Color Brush in context 0 and Oil Brush in
        // context 1, and P, A, E and R are shared the same way.
        const Row rows[] = {
            {1, "Save Image", form.btnOK, actions.actionApply, {K(K::Save)}, nullptr, -1},
            {1, "Action Undo", form.btnUndo, nullptr, one(Qt::CTRL | Qt::Key_Z), nullptr, -1},
            {1, "Action Redo", form.btnRedo, nullptr, one(Qt::CTRL | Qt::Key_Y), nullptr, -1},
            {1, "About", form.btnInfo, actions.actionAbout, none, nullptr, -1},
            {1, "Help", form.btnHelp, actions.actionHelp, {K(K::HelpContents)}, nullptr, -1},
            {1, "Preferences", form.btnOption, actions.actionPreferences, none, nullptr, -1},
            {2, "Selection Tools", menu(ids.selectionMenu), nullptr, one(Qt::Key_V), "hotSelectTool", -1},
            {2, "Crop Tool", tool(ids.crop), nullptr, one(Qt::ALT | Qt::Key_C), nullptr, -1},
            {2, "Move Tool", tool(ids.move), nullptr, one(Qt::Key_M), nullptr, -1},
            {2, "Text Tool", tool(ids.text), nullptr, one(Qt::Key_T), nullptr, -1},
            {2, "Eye Dropper", tool(ids.eyeDropper), nullptr, one(Qt::Key_I), nullptr, -1},
            {2, "Hand Tool", tool(ids.hand), nullptr, one(Qt::ALT | Qt::Key_H), nullptr, -1},
            {2, "Zoom Tool", tool(ids.zoom), nullptr, one(Qt::Key_Z), nullptr, -1},
            {3, "Zoom In", nullptr, nullptr,
             {K(Qt::Key_Plus), K(Qt::CTRL | Qt::Key_Plus), K(Qt::Key_Equal), K(Qt::CTRL | Qt::Key_Equal)}, "zoomIn", -1},
            {3, "Zoom Out", nullptr, nullptr,
             {K(Qt::Key_Minus), K(Qt::CTRL | Qt::Key_Minus), K(Qt::Key_Underscore), K(Qt::CTRL | Qt::Key_Underscore)},
             "zoomOut", -1},
            {3, "Brush Size Decrement", nullptr, nullptr, one(Qt::Key_BracketLeft), "hotBrushDec", -1},
            {3, "Brush Size Increment", nullptr, nullptr, one(Qt::Key_BracketRight), "hotBrushInc", -1},
            {3, "Brush Defaults", nullptr, nullptr, one(Qt::ALT | Qt::Key_D), "hotDefaults", -1},
            {3, "Brush Set Toggle", nullptr, nullptr, one(Qt::Key_Q), "hotSwitchPanel", -1},
            {3, "Clear Select", nullptr, nullptr, one(Qt::Key_Delete), "hotSelectDel", -1},
            {3, "Select All", nullptr, nullptr, one(Qt::CTRL | Qt::Key_A), "hotSelectAll", -1},
            {3, "Deselect", nullptr, nullptr, one(Qt::CTRL | Qt::Key_D), "hotDeselect", -1},
            {3, "Selection Inverse", nullptr, nullptr, one(Qt::CTRL | Qt::SHIFT | Qt::Key_I), "hotSelectInverse", -1},
            {3, "Copy To Clipboard", nullptr, nullptr, one(Qt::CTRL | Qt::Key_C), "hotClipboardCopy", -1},
            {3, "Paste From Clipboard", nullptr, nullptr, one(Qt::CTRL | Qt::Key_V), "hotClipboardPaste", -1},
            {4, "Color Brush", tool(ids.colorBrush), nullptr, one(Qt::Key_B), "hotStdBrush", 0},
            {4, "Color Pen", tool(ids.colorPen), nullptr, one(Qt::Key_P), "hotStdPen", 0},
            {4, "Spray Tool", tool(ids.spray), nullptr, one(Qt::Key_A), "hotStdSpray", 0},
            {4, "Eraser-History Tools", menu(ids.eraserMenu), nullptr, one(Qt::Key_E), "hotStdEraser", 0},
            {4, "Clone Stamp", tool(ids.cloneStamp), nullptr, one(Qt::Key_S), "hotStdStamp", 0},
            {4, "Velanthe", tool(ids.healingBrush), nullptr, one(Qt::Key_H), "hotStdHealing", 0},
            {4, "Blur-Sharpen-Smudge Tools", menu(ids.blurMenu), nullptr, one(Qt::Key_R), "hotStdBlur", 0},
            {4, "Lighten-Darken-Saturation Tools", menu(ids.dodgeMenu), nullptr, one(Qt::Key_L), "hotStdRepaint", 0},
            {5, "Oil Brush", tool(ids.oilBrush), nullptr, one(Qt::Key_B), "hotArtBrush", 1},
            {5, "Roller", tool(ids.roller), nullptr, one(Qt::Key_R), "hotArtRoller", 1},
            {5, "Felt-tip Marker", tool(ids.felt), nullptr, one(Qt::Key_F), "hotArtFelt", 1},
            {5, "Chalk", tool(ids.chalk), nullptr, one(Qt::Key_C), "hotArtChalk", 1},
            {5, "Artistic Pen", tool(ids.artPen), nullptr, one(Qt::Key_P), "hotArtPen", 1},
            {5, "Artistic Spray", tool(ids.artSpray), nullptr, one(Qt::Key_A), "hotArtGun", 1},
            {5, "Artistic Eraser", tool(ids.artEraser), nullptr, one(Qt::Key_E), "hotArtEraser", 1},
        };
        // This has to be an assertion that stops the test, because the loop runs over hotKeyList
        // and indexes rows with the same number; a longer list would read past the array.
        ASSERT_EQ(hotKeyList.size(), int(std::size(rows)));
        for (int i = 0; i < hotKeyList.size(); ++i) {
            const s_actionDef& d = hotKeyList[i];
            const Row& r = rows[i];
            SCOPED_TRACE(r.name);
            EXPECT_STREQ(d.name, r.name);
            EXPECT_EQ(d.group, r.group);
            EXPECT_EQ(d.context, r.context);
            // Group 3 holds commands without an object. For the others null is ruled out first,
            // since a failed lookup here and a null in the record would otherwise compare equal
            // and pass.
            if (r.group != 3) {
                ASSERT_NE(r.object, nullptr) << "the tool table has the record's tool or menu";
            }
            EXPECT_EQ(d.object, r.object);
            // Installing the keys gives the other records actions (and buttons their click).
            if (r.action) EXPECT_EQ(d.action, r.action);
            // The lists compare element by element, so the order counts as well: Zoom In must list
            // Plus before Ctrl+Plus.
            EXPECT_EQ(d.defaultKeys, r.keys);
            // Qt's SLOT macro puts a "1" before the signature, so "hotBrushInc" is expected as
            // "1hotBrushInc()". Rows without a slot leave receiver and slot unchecked.
            if (r.slot) {
                EXPECT_EQ(d.receiver, &window);
                EXPECT_EQ(QByteArray(d.slot), "1" + QByteArray(r.slot) + "()");
            }
        }
        // The keys are the group numbers used in the rows above, so a new group needs a title here
        // too.
        const QMap<int, QString> titles{{1, "Control Panel"}, {2, "Other Tools"}, {3, "Commands"},
                                        {4, "Raster Tools"}, {5, "Artistic Tools"}};
        EXPECT_EQ(HotkeysUI::groupNames_, titles);
    }
    hotKeyList.clear();
}
