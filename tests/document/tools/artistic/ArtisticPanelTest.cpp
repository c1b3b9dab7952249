// The artistic brushes' panels on the offscreen platform, driven by synthesised events: the rows
// of each tool, the short panel that mirrors them both ways, "Defaults", the English texts, and
// the settings each tool keeps, read back from a hostile store without harm.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <functional>

#include "datastorage/foundation/Settings.h"
#include "document/tools/artistic/MixingBrushTools.h"
#include "document/tools/artistic/TrackBrushTools.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "gui/ParamRows.h"
#include "gui/PopupSlider.h"

// The program's catalogues, compiled into the shell library.
static void initTranslations() { Q_INIT_RESOURCE(translations); }

namespace Nemro::Document::Tool {
namespace {

// Types a value into a row's spin box as a user would and commits it with Enter.
void type(QSpinBox* box, const QString& text)
{
    box->setFocus();
    // With the old number selected, the first key replaces it; otherwise the typed digits would
    // join those already in the box.
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Enter);
}

// Maps the short names used in the tables below to new tools, which the caller has to take over. A
// name that matches none of the comparisons gives the pen, so a misspelt name in a table would
// test the pen.
ArtisticBrushTool* makeTool(const QString& name)
{
    if (name == "spray") return new OilGunTool;
    if (name == "eraser") return new OilEraseTool;
    if (name == "chalk") return new ArtChalkTool;
    if (name == "oil") return new OilBrushTool;
    if (name == "roller") return new OilRollerTool;
    if (name == "felt") return new ArtFeltTool;
    return new ArtPenTool;
}

// Keeps a tool together with its full panel. The panel is built in the constructor, so a test that
// calls RestoreParameters afterwards also checks that restored values reach rows that already
// exist. Only the tool is held by a smart pointer; the panel is a plain pointer that nothing here
// deletes.
struct Panel {
    SmartPtr<ArtisticBrushTool> tool;
    QWidget* panel;
    // The panel's initialiser uses the tool, so the tool member must stay declared before the
    // panel member.
    explicit Panel(const QString& name) : tool(makeTool(name)), panel(tool->MakePropertyUI()) {}
    template <typename W>
    W* row(const char* name) const
    {
        // Searches the whole subtree by object name and gives null when no child has both that
        // name and the type W.
        return panel->findChild<W*>(name);
    }
    // The names of the panel's value controls in layout order.
    QStringList rows() const
    {
        QStringList names;
        // Direct children only, so that widgets inside a row are not listed as rows of their own;
        // the casts below then drop labels and buttons such as "Defaults".
        for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (qobject_cast<NemroParam*>(w) || qobject_cast<PowerParam*>(w) || qobject_cast<QCheckBox*>(w))
                names << w->objectName();
        return names;
    }
};

// The controls of the tool's top-bar short panel in layout order.
QStringList shortControls(const ArtisticBrushTool& tool)
{
    QStringList names;
    // Called for its effect: the short panel is asked for before twin().shortPanel() is
    // dereferenced in the loop. That search covers the whole subtree, unlike rows().
    tool.MakeShortPropertyUI();
    for (QWidget* w : tool.twin().shortPanel()->findChildren<QWidget*>()) {
        if (qobject_cast<GUI::PopupSlider*>(w) || qobject_cast<QCheckBox*>(w)) names << w->objectName();
    }
    return names;
}

TEST(ArtisticPanel, RowsRangesAndShortPanelOfEachTool)
{
    struct Case {
        const char* tool;
        QStringList rows;
        // What getRange should report for the Diameter row. A threshold of 0 marks a row without a
        // linear part, which is compared with minD instead: the chalk's expected threshold is 3.
        int minD, maxD, threshold;
        QStringList shortRows;
    };
    // The short panel leaves rows out: DropDensity and DropSize for the spray, Loading for the oil
    // brush and the roller, Tilting and Noising for the pen.
    const Case cases[] = {
        {"spray", {"Diameter", "DropDensity", "DropSize"}, 10, 300, 100, {"Diameter"}},
        {"eraser", {"Diameter", "Strength"}, 1, 300, 100, {"Diameter", "Strength"}},
        {"chalk", {"Diameter", "Strength"}, 3, 200, 0, {"Diameter", "Strength"}},
        {"oil", {"Diameter", "Pressure", "Loading", "Damping"}, 1, 300, 100, {"Diameter", "Pressure", "Damping"}},
        {"roller", {"Diameter", "Pressure", "Loading", "Damping"}, 10, 300, 100, {"Diameter", "Pressure", "Damping"}},
        {"felt", {"Diameter", "Pressure"}, 3, 100, 0, {"Diameter", "Pressure"}},
        {"pen", {"Diameter", "Pressure", "Tilting", "Noising"}, 3, 100, 0, {"Diameter", "Pressure"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        Panel p(c.tool);
        ASSERT_TRUE(p.panel);
        EXPECT_EQ(p.tool->MakePropertyUI(), p.panel) << "built once";
        EXPECT_EQ(p.rows(), c.rows);
        auto* d = p.row<PowerParam>("Diameter");
        ASSERT_TRUE(d);
        // These starting values match no case in the table, so a getRange that left one of them
        // unwritten would fail the checks.
        int lo = 0, hi = 0, th = -1;
        d->getRange(lo, hi, th);
        EXPECT_EQ(lo, c.minD);
        EXPECT_EQ(hi, c.maxD);
        // A row without a linear part reports its minimum as the threshold.
        EXPECT_EQ(th, c.threshold ? c.threshold : c.minD);
        // Each tool starts at 50, which lies inside every range in the table; the smallest maximum
        // is 100.
        EXPECT_EQ(d->intValue(), 50);
        for (const QString& n : c.rows) {
            QWidget* w = p.row<QWidget>(n.toLatin1().constData());
            // Only rows with a spin box are really measured. A row without one, such as the
            // Damping check box, compares 45 with 45 and passes.
            EXPECT_GE(w->findChild<QSpinBox*>() ? w->findChild<QSpinBox*>()->minimumWidth() : 45, 45) << n.toStdString();
        }
        EXPECT_TRUE(p.row<QPushButton>("Defaults"));
        EXPECT_EQ(shortControls(*p.tool), c.shortRows);
    }
}

// Each block reads rows before it edits them, so that construction values are seen, then compares
// the tool's own fields with what was typed. Mixing brushes keep whole numbers (64 stays 64),
// while track brushes keep percentages as fractions (80 becomes 0.8).
TEST(ArtisticPanel, RowsShowTheConstructionValuesAndEditsReachTheTool)
{
    {
        Panel p("spray");
        auto* spray = static_cast<c_MixingBrushTool*>(p.tool.get());
        EXPECT_EQ(p.row<NemroParam>("DropDensity")->intValue(), 25);
        EXPECT_EQ(p.row<NemroParam>("DropSize")->intValue(), 12) << "the value of construction, before any defaults";
        type(p.row<NemroParam>("DropDensity")->spinBox(), "70");
        type(p.row<NemroParam>("DropSize")->spinBox(), "21");
        QSpinBox* d = p.row<PowerParam>("Diameter")->spinBox();
        d->setFocus();
        // One arrow step from the construction value of 50 has to give exactly 51, so this row is
        // tested by stepping instead of typing.
        QTest::keyClick(d, Qt::Key_Up);
        QTest::keyClick(d, Qt::Key_Enter);
        EXPECT_EQ(spray->dropDensity, 70);
        EXPECT_EQ(spray->dropSize, 21);
        EXPECT_EQ(spray->params.diameter, 51);
    }
    {
        Panel p("chalk");
        auto* chalk = static_cast<c_MixingBrushTool*>(p.tool.get());
        EXPECT_EQ(p.row<NemroParam>("Strength")->intValue(), 0);
        type(p.row<NemroParam>("Strength")->spinBox(), "64");
        EXPECT_EQ(chalk->strength, 64);
    }
    {
        Panel p("oil");
        auto* oil = static_cast<c_TrackBrushTool*>(p.tool.get());
        EXPECT_EQ(p.row<NemroParam>("Pressure")->intValue(), 50);
        EXPECT_TRUE(p.row<QCheckBox>("Damping")->isChecked());
        type(p.row<NemroParam>("Pressure")->spinBox(), "80");
        type(p.row<NemroParam>("Loading")->spinBox(), "10");
        // The box is ticked at construction, as checked above, so one click switches mixing off
        // and the field becomes exactly 0.
        QTest::mouseClick(p.row<QCheckBox>("Damping"), Qt::LeftButton);
        EXPECT_FLOAT_EQ(oil->fill, 0.8f);
        EXPECT_FLOAT_EQ(oil->reserve, 0.1f);
        EXPECT_EQ(oil->mixing, 0.0f);
    }
    {
        Panel p("pen");
        auto* pen = static_cast<c_TrackBrushTool*>(p.tool.get());
        EXPECT_EQ(pen->mixing, 0.0f);
        // The tilt is signed: the minus sign is typed as a key too, and -35 arrives as -0.35.
        type(p.row<NemroParam>("Tilting")->spinBox(), "-35");
        type(p.row<NemroParam>("Noising")->spinBox(), "20");
        EXPECT_FLOAT_EQ(pen->tilt, -0.35f);
        EXPECT_FLOAT_EQ(pen->grain, 0.2f);
        EXPECT_EQ(pen->mixing, 0.0f) << "the pen's paint stays dry";
    }
}

// Both panels belong to one tool. An edit in either has to show in the other, and the tool's field
// has to follow whichever side was used: 33 goes from the full panel to the bar, then the check
// box and 90 go from the bar to the full panel.
TEST(ArtisticPanel, ShortPanelMirrorsTheFullPanelBothWays)
{
    Panel p("roller");
    auto* roller = static_cast<c_TrackBrushTool*>(p.tool.get());
    QWidget* top = p.tool->MakeShortPropertyUI();
    ASSERT_TRUE(qobject_cast<CombinedTopUIWidget*>(top));
    EXPECT_EQ(qobject_cast<CombinedTopUIWidget*>(top)->toolButton()->property("nemroIcon").toString(), "tools/roller");
    QWidget* bar = p.tool->twin().shortPanel();
    // The bar has to sit inside the combined top widget, not beside it.
    ASSERT_TRUE(bar && top->isAncestorOf(bar));
    auto* shortPressure = bar->findChild<GUI::PopupSlider*>("Pressure");
    auto* shortMixing = bar->findChild<QCheckBox*>("Damping");
    ASSERT_TRUE(shortPressure && shortMixing);
    type(p.row<NemroParam>("Pressure")->spinBox(), "33");
    EXPECT_EQ(shortPressure->value(), 33) << "the full panel's edit shows in the top bar";
    QTest::mouseClick(shortMixing, Qt::LeftButton);
    EXPECT_FALSE(p.row<QCheckBox>("Damping")->isChecked()) << "the top bar's edit reaches the full panel";
    EXPECT_EQ(roller->mixing, 0.0f);
    // The slider is edited through its text field, which still shows 33; selecting that first
    // makes the result 90 and not a mix of both numbers.
    shortPressure->lineEdit()->selectAll();
    QTest::keyClicks(shortPressure->lineEdit(), "90");
    QTest::keyClick(shortPressure->lineEdit(), Qt::Key_Enter);
    EXPECT_EQ(p.row<NemroParam>("Pressure")->intValue(), 90);
    EXPECT_FLOAT_EQ(roller->fill, 0.9f);
}

TEST(ArtisticPanel, DefaultsButtonGivesEachFamilysDefaults)
{
    {
        Panel p("spray");
        auto* spray = static_cast<c_MixingBrushTool*>(p.tool.get());
        type(p.row<PowerParam>("Diameter")->spinBox(), "120");
        type(p.row<NemroParam>("DropDensity")->spinBox(), "90");
        QTest::mouseClick(p.row<QPushButton>("Defaults"), Qt::LeftButton);
        EXPECT_EQ(spray->params.diameter, 50);
        EXPECT_EQ(spray->dropDensity, 25);
        // DropSize was not edited above. It goes from its construction value of 12 to the default
        // of 6, so the button must write this field and not merely undo edits.
        EXPECT_EQ(spray->dropSize, 6);
        EXPECT_EQ(p.row<NemroParam>("DropSize")->intValue(), 6);
    }
    {
        Panel p("eraser");
        auto* eraser = static_cast<c_MixingBrushTool*>(p.tool.get());
        // No edit comes first: the button alone has to bring the strength to 100.
        QTest::mouseClick(p.row<QPushButton>("Defaults"), Qt::LeftButton);
        EXPECT_EQ(eraser->strength, 100);
    }
    {
        Panel p("oil");
        auto* oil = static_cast<c_TrackBrushTool*>(p.tool.get());
        type(p.row<NemroParam>("Pressure")->spinBox(), "5");
        type(p.row<NemroParam>("Loading")->spinBox(), "95");
        // Unticks the box first, so that the button has something to restore in both the box and
        // the field.
        QTest::mouseClick(p.row<QCheckBox>("Damping"), Qt::LeftButton);
        QTest::mouseClick(p.row<QPushButton>("Defaults"), Qt::LeftButton);
        EXPECT_FLOAT_EQ(oil->fill, 0.5f);
        EXPECT_FLOAT_EQ(oil->reserve, 0.5f);
        EXPECT_EQ(oil->mixing, 1.0f);
        EXPECT_TRUE(p.row<QCheckBox>("Damping")->isChecked());
    }
    {
        Panel p("pen");
        auto* pen = static_cast<c_TrackBrushTool*>(p.tool.get());
        type(p.row<NemroParam>("Tilting")->spinBox(), "60");
        type(p.row<NemroParam>("Noising")->spinBox(), "60");
        QTest::mouseClick(p.row<QPushButton>("Defaults"), Qt::LeftButton);
        EXPECT_EQ(pen->tilt, 0.0f);
        EXPECT_EQ(pen->grain, 0.0f);
        // Mixing defaults differ within the family: 1 for the oil brush, but 0 for the pen, which
        // has no Damping row.
        EXPECT_EQ(pen->mixing, 0.0f);
    }
}

TEST(ArtisticPanel, AToolWithoutAPanelStoresNothing)
{
    // A tool whose settings were never restored holds its construction values (a strength of 0,
    // a drop size of 12): saving them would overwrite the user's stored values.
    QTemporaryDir dir;
    // An ini file in a temporary directory keeps the test away from the settings of the user who
    // runs it.
    QSettings store(dir.filePath("tools.ini"), QSettings::IniFormat);
    TSettings<QSettings> settings(&store);
    for (const char* name : {"spray", "eraser", "chalk", "oil", "roller", "felt", "pen"}) {
        SCOPED_TRACE(name);
        // Keys saved by the previous tool would otherwise make the check for an empty store fail.
        store.clear();
        SmartPtr<ArtisticBrushTool> tool(makeTool(name));
        tool->SaveParameters(settings);
        EXPECT_TRUE(store.allKeys().isEmpty());
        // The two saves differ only in this call: building the panel is enough to let the tool
        // store its values, even without a restore.
        tool->MakePropertyUI();
        tool->SaveParameters(settings);
        EXPECT_FALSE(store.allKeys().isEmpty());
    }
}

TEST(ArtisticPanel, SettingsRoundTripThroughThePanelAndHostileValuesAreClamped)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath("tools.ini"), QSettings::IniFormat);
    TSettings<QSettings> settings(&store);

    // Values edited in the panels come back in a new tool's panel.
    struct Edit {
        const char* tool;
        std::vector<std::pair<const char*, int>> rows;
        // How many keys a save writes. It can exceed the edited rows: the oil brush and the roller
        // also store Damping, which gives 4 keys for 3 edits.
        int keys;
    };
    // Several values sit on a row's limit, such as Diameter 1 for the eraser and 200 for the
    // chalk, or Tilting -100 for the pen, so the limits themselves have to survive the round trip.
    const Edit edits[] = {
        {"spray", {{"Diameter", 140}, {"DropDensity", 3}, {"DropSize", 50}}, 3},
        {"eraser", {{"Diameter", 1}, {"Strength", 0}}, 2},
        {"chalk", {{"Diameter", 200}, {"Strength", 45}}, 2},
        {"oil", {{"Diameter", 299}, {"Pressure", 100}, {"Loading", 0}}, 4},
        {"roller", {{"Diameter", 10}, {"Pressure", 1}, {"Loading", 77}}, 4},
        {"felt", {{"Diameter", 100}, {"Pressure", 12}}, 2},
        {"pen", {{"Diameter", 3}, {"Pressure", 99}, {"Tilting", -100}, {"Noising", 100}}, 4},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.tool);
        store.clear();
        Panel p(e.tool);
        // The store is empty here, so this brings in the defaults; the edits must come after it or
        // they would be overwritten.
        p.tool->RestoreParameters(settings);
        for (const auto& [name, value] : e.rows) {
            // Diameter is a PowerParam and the other edited rows are NemroParams; asking for the
            // wrong type would find nothing.
            if (QString(name) == "Diameter") type(p.row<PowerParam>(name)->spinBox(), QString::number(value));
            else type(p.row<NemroParam>(name)->spinBox(), QString::number(value));
        }
        p.tool->SaveParameters(settings);
        // childKeys counts keys at the top level, so this also checks that the values are not put
        // in a group.
        EXPECT_EQ(store.childKeys().size(), e.keys);
        // A second tool with a panel of its own can show the edited values only if they came
        // through the store.
        Panel back(e.tool);
        back.tool->RestoreParameters(settings);
        for (const auto& [name, value] : e.rows) {
            const int shown = QString(name) == "Diameter" ? back.row<PowerParam>(name)->intValue()
                                                          : back.row<NemroParam>(name)->intValue();
            EXPECT_EQ(shown, value) << name;
        }
        // Relies on Diameter being the first row of each entry in the table.
        EXPECT_EQ(back.tool->params.diameter, e.rows[0].second);
    }

    // A store edited by hand: numbers outside a row's range are brought into it, anything that is
    // no number reads as the default.
    struct Hostile {
        const char* tool;
        const char* key;
        QVariant stored;
        int shown;
    };
    // The long numbers are chosen around integer widths. 4294967346 is 2^32 + 50 and would read as
    // a plausible 50 if cut to 32 bits, but has to give the maximum, 300. Likewise -4294967246
    // would turn into 50 and has to give 0. A twenty-digit number exceeds 64 bits and gives the
    // default of 50, while "1e9" counts as a number and is brought down to 100.
    const Hostile hostile[] = {
        {"spray", "Diameter", 100000, 300},        {"spray", "Diameter", -7, 10},
        {"spray", "DropSize", 0, 1},               {"spray", "DropDensity", "lots", 25},
        {"spray", "DropSize", "", 6},              {"eraser", "Strength", 2147483647, 100},
        {"chalk", "Diameter", 1, 3},               {"chalk", "Strength", "1e9", 100},
        {"oil", "Pressure", -1, 0},                {"roller", "Loading", 101, 100},
        {"roller", "Diameter", "9999999999999", 300},
        {"roller", "Diameter", "4294967346", 300}, {"oil", "Pressure", "-4294967246", 0},
        {"oil", "Pressure", "99999999999999999999", 50}, {"felt", "Diameter", 500, 100},
        {"pen", "Tilting", -1000, -100},           {"pen", "Noising", QVariant(QStringList{"a", "b"}), 0},
    };
    for (const Hostile& h : hostile) {
        SCOPED_TRACE(std::string(h.tool) + " " + h.key + " " + h.stored.toString().toStdString());
        store.clear();
        // Only the key under test is planted; the tool's other rows find nothing stored.
        store.setValue(h.key, h.stored);
        Panel p(h.tool);
        p.tool->RestoreParameters(settings);
        QWidget* w = p.row<QWidget>(h.key);
        // The key may name either kind of row, so the cast decides which intValue is read.
        const int shown = qobject_cast<PowerParam*>(w) ? static_cast<PowerParam*>(w)->intValue()
                                                       : static_cast<NemroParam*>(w)->intValue();
        EXPECT_EQ(shown, h.shown);
    }
    // The colour mixing box: stored texts as a settings file holds them; anything else is on.
    const std::pair<QVariant, bool> mixing[] = {
        {false, false}, {true, true}, {"false", false}, {"0", false}, {"1", true}, {"maybe", true}, {42, true},
    };
    // The table follows QVariant's own reading of text as a truth value: "0" and "false" are off,
    // while "maybe" is on, and so is any non-zero number such as 42.
    for (const auto& [stored, on] : mixing) {
        SCOPED_TRACE(stored.toString().toStdString());
        store.clear();
        store.setValue("Damping", stored);
        Panel p("oil");
        p.tool->RestoreParameters(settings);
        EXPECT_EQ(p.row<QCheckBox>("Damping")->isChecked(), on);
        // Box and field have to agree, with exactly 1 for on and 0 for off.
        EXPECT_EQ(static_cast<c_TrackBrushTool*>(p.tool.get())->mixing, on ? 1.0f : 0.0f);
    }
}

TEST(ArtisticPanel, EnglishCatalogueGivesTheRowsTheirTextsAndHints)
{
    // Has to run before the load below: resources linked in from a library may not be registered
    // until this is called, and the ":/" path would then not be found.
    initTranslations();
    QTranslator english;
    ASSERT_TRUE(english.load(":/translate/Translations/nemrolib_en.qm"));
    // Installed before any panel is built, so that texts set during construction already come from
    // the catalogue.
    QCoreApplication::installTranslator(&english);
    {
        Panel spray("spray");
        EXPECT_EQ(spray.row<PowerParam>("Diameter")->getText(), "Size, px");
        EXPECT_TRUE(spray.row<PowerParam>("Diameter")->statusTip().contains("(in pixels)"));
        EXPECT_EQ(spray.row<NemroParam>("DropDensity")->getText(), "Drop Density");
        EXPECT_TRUE(spray.row<NemroParam>("DropDensity")->statusTip().contains("more drops"));
        EXPECT_TRUE(spray.row<NemroParam>("DropSize")->statusTip().contains("rough edges"));
        Panel chalk("chalk");
        EXPECT_EQ(chalk.row<NemroParam>("Strength")->getText(), "Strength, %");
        EXPECT_TRUE(chalk.row<NemroParam>("Strength")->statusTip().contains("sharper edges"));
        Panel oil("oil");
        EXPECT_EQ(oil.row<NemroParam>("Pressure")->getText(), "Relief, %");
        EXPECT_TRUE(oil.row<NemroParam>("Pressure")->statusTip().contains("relief"));
        EXPECT_EQ(oil.row<NemroParam>("Loading")->getText(), "Paint Reserve, %");
        EXPECT_EQ(oil.row<QCheckBox>("Damping")->text(), "Color Mixing");
        EXPECT_TRUE(oil.row<QCheckBox>("Damping")->statusTip().contains("mix"));
        Panel roller("roller");
        // The same row name has another text here: Pressure reads "Relief, %" on the oil brush and
        // "Fill, %" on the roller.
        EXPECT_EQ(roller.row<NemroParam>("Pressure")->getText(), "Fill, %");
        Panel pen("pen");
        EXPECT_EQ(pen.row<NemroParam>("Tilting")->getText(), "Tilt, %");
        EXPECT_EQ(pen.row<NemroParam>("Noising")->getText(), "Grain, %");
        // The top bar's labels follow the panel's texts.
        oil.tool->MakeShortPropertyUI();
        // A label in the short panel is found by its row's name with "_label" added.
        auto* label = oil.tool->twin().shortPanel()->findChild<QLabel*>("Pressure_label");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), "Relief, %");
    }
    // The block above has destroyed its tools by now, and the tests that follow get untranslated
    // texts again.
    QCoreApplication::removeTranslator(&english);
}

}  // namespace
}  // namespace Nemro::Document::Tool
