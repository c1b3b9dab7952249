// The artistic brushes in the main window with its own tool table: a chosen brush shows its
// property panel in the tool options with the values the settings kept (out-of-range ones
// clamped), edits and the brush-size hot keys reach the tool, and the window stores them again
// when it goes.

#include "ToolWindow.h"
#include "document/tools/artistic/MixingBrushTools.h"
#include "document/tools/artistic/TrackBrushTools.h"
#include "gui/ParamRows.h"
#include "gui/Rollup.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QSpinBox>

using namespace Nemro::AppTest;
namespace Tool = Nemro::Document::Tool;

namespace {

// The real tool table, nothing placed after it.
struct TableWindow : ToolWindow {
    TableWindow()
    {
        PluginUI::extraTools = nullptr;
        PluginUI::toolTable = true;
        presetActive = false;
    }
};

// Chooses a tool of the artistic set by clicking its palette button, as the user does.
void chooseArtistic(TableWindow& f, const char* className)
{
    ToolPalette* p = f.palette();
    if (p->getActivePalette() != f.window->artisticPalette())
        f.chooseFromMenu(f.button(p->switchAction()), p->paletteAction(f.window->artisticPalette()));
    const int id = p->FindTool(className);
    ASSERT_GT(id, 0) << className;
    QTest::mouseClick(f.button(p->getToolAction(id)), Qt::LeftButton);
    QApplication::processEvents();
}

} // namespace

TEST(ArtisticToolOptions, TheChosenBrushShowsItsPanelWithTheKeptValuesAndStoresItsEdits)
{
    TableWindow f;
    QSettings* s = f.settings();
    s->setValue(QStringLiteral("Tools/OilBrushTool/Diameter"), 120);
    s->setValue(QStringLiteral("Tools/OilBrushTool/Pressure"), 900); // out of range
    s->setValue(QStringLiteral("Tools/OilBrushTool/Damping"), false);
    s->setValue(QStringLiteral("Tools/ArtChalkTool/Strength"), QStringLiteral("strong")); // no number
    f.open();

    chooseArtistic(f, "Nemro::Document::Tool::OilBrushTool");
    auto* oil = qobject_cast<Tool::c_TrackBrushTool*>(f.wsTool());
    ASSERT_NE(oil, nullptr);
    QWidget* panel = oil->MakePropertyUI();
    EXPECT_EQ(f.window->form().boxToolParams->content(), panel) << "the tool options show the brush's panel";
    EXPECT_EQ(f.window->toolParamsTitle(), oil->Name());
    EXPECT_EQ(oil->diameterRow()->intValue(), 120);
    EXPECT_EQ(oil->pressureRow()->intValue(), 100);
    EXPECT_FALSE(oil->dampingBox()->isChecked());
    EXPECT_EQ(oil->params.diameter, 120);
    EXPECT_FLOAT_EQ(oil->fill, 1.0f);
    EXPECT_EQ(oil->mixing, 0.0f);

    // An edit in the panel, then the brush-size hot key (steps of 5).
    QSpinBox* loading = oil->loadingRow()->spinBox();
    loading->setFocus();
    loading->selectAll();
    QTest::keyClicks(loading, QStringLiteral("20"));
    QTest::keyClick(loading, Qt::Key_Enter);
    EXPECT_FLOAT_EQ(oil->reserve, 0.2f);
    f.window->hotBrushInc();
    EXPECT_EQ(oil->params.diameter, 125);

    chooseArtistic(f, "Nemro::Document::Tool::ArtChalkTool");
    auto* chalk = qobject_cast<Tool::c_MixingBrushTool*>(f.wsTool());
    ASSERT_NE(chalk, nullptr);
    EXPECT_EQ(f.window->form().boxToolParams->content(), chalk->MakePropertyUI());
    EXPECT_EQ(chalk->strengthRow()->intValue(), 100) << "a stored value that is no number reads as the default";

    f.window.reset();
    s->beginGroup(QStringLiteral("Tools/OilBrushTool"));
    EXPECT_EQ(s->value(QStringLiteral("Diameter")).toInt(), 125);
    EXPECT_EQ(s->value(QStringLiteral("Pressure")).toInt(), 100);
    EXPECT_EQ(s->value(QStringLiteral("Loading")).toInt(), 20);
    EXPECT_FALSE(s->value(QStringLiteral("Damping")).toBool());
    s->endGroup();
}
