// The colour brushes in the main window's tool table: where they stand, their reduced panels, the
// panel colour they paint with, and the window's brush hot keys acting on their panels.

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
    ApplicationFixture app;
    LocalHost host;
    std::int16_t result = 1;
    host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
    {
        PluginUI window(nullptr, &host.record, &result);
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        QApplication::processEvents();
        const PluginUI::ToolIds& ids = window.toolIds();
        Nemro::GuiTool::ToolPalette* palette = window.palette();
        auto* brush = dynamic_cast<Tool::ColorBrushTool*>(palette->getRTool(ids.colorBrush).get());
        auto* pen = dynamic_cast<Tool::ColorPenTool*>(palette->getRTool(ids.colorPen).get());
        auto* spray = dynamic_cast<Tool::SprayBrushTool*>(palette->getRTool(ids.spray).get());
        ASSERT_TRUE(brush && pen && spray);
        EXPECT_EQ(window.CurrentTool().get(), brush) << "the palette's first tool is current";
        for (Tool::c_ColorBrushTool* t : {static_cast<Tool::c_ColorBrushTool*>(brush),
                                          static_cast<Tool::c_ColorBrushTool*>(pen),
                                          static_cast<Tool::c_ColorBrushTool*>(spray)})
            EXPECT_TRUE(t->reducedPanel);

        window.setPanelColour(Nemro::DataStorage::ColorExchange(QColor(250, 10, 20)));
        for (Tool::c_ColorBrushTool* t : {static_cast<Tool::c_ColorBrushTool*>(brush),
                                          static_cast<Tool::c_ColorBrushTool*>(spray)})
            EXPECT_EQ(t->paintColor().GetQColor().red(), 250);

        // "]" grows the current brush by 5 through its panel's Diameter row.
        QTest::keyClick(&window, Qt::Key_BracketRight);
        EXPECT_EQ(brush->params.diameter, 55);
        // Alt+D presses the panel's "Defaults".
        QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);
        EXPECT_EQ(brush->params.diameter, 50);
    }
    hotKeyList.clear();
}
