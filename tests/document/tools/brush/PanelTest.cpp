// The colour brushes' panels on the offscreen platform, driven by synthesised events: the rows
// each tool shows, the short panel that mirrors them both ways, "Defaults", and the settings
// each tool keeps, read back from a hostile store without harm.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QTimer>
#include <QToolButton>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QPointer>
#include <algorithm>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "datastorage/foundation/Settings.h"
#include "document/layers/EditRefusals.h"
#include "document/tools/brush/ColorBrushTools.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "gui/ParamRows.h"
#include "gui/PopupSlider.h"
#include "support/PanelTeardown.h"

#include <QTranslator>

// The program's catalogues, compiled into the shell library.
static void initTranslations() { Q_INIT_RESOURCE(translations); }

namespace Nemro::Document::Tool {
namespace {

// Types a value into a row's spin box as a user would and commits it with Enter.
void type(QSpinBox* box, const QString& text)
{
    // The old number is selected first so that the typed digits replace it; without that, typing
    // 40 would insert the digits into the text already there. Enter ends the edit, and callers
    // read the tool right after this returns.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Enter);
}

// Keeps a tool together with its full panel for the length of a test. The tool is held by a smart
// pointer while the panel is a plain pointer that no test deletes; the panel must not be used once
// the tool has been let go.
template <typename T>
struct Holder {
    // Declared before the panel because members are initialised in the order of declaration, and
    // the panel's initialiser calls the tool. Swapping the two would call through a pointer that
    // does not exist yet.
    SmartPtr<T> tool{new T};
    QWidget* panel = tool->MakePropertyUI();
    template <typename W>
    W* row(const char* name) const
    {
        // Looks for both the object name and the widget type, and yields null when either differs.
        // Tests that use the result directly rely on the row being there under that exact name.
        return panel->findChild<W*>(name);
    }
};

// The panels are never shown here, so isVisible() would be false for every row. isHidden() still
// tells a row that was hidden on purpose from one that would appear with its panel.
TEST(BrushPanel, RowsOfEachTool)
{
    struct Case {
        // A hidden row exists in the panel but is switched off for this tool, while an absent one
        // was never built under that name. The two need separate lists because a lookup succeeds
        // for the first and returns null for the second.
        SmartPtr<c_ColorBrushTool> tool;
        std::vector<const char*> shown, hidden, absent;
    };
    // The eraser has a Strength row where the pencil, the brush and the spray have Opacity. The
    // settings test shows that it still ends in maskParams.opacity: a Strength of 35 is read back
    // as 0.35.
    Case cases[] = {
        {SmartPtr<c_ColorBrushTool>(new ColorPenTool),
         {"Diameter", "Opacity", "BlendMode", "Spacing", "Aspect", "Rotate", "isEllipse", "FadeOpacity"},
         {"Hardness", "Pressure", "Noise", "AutoRepeat", "Drawspot", "DropDensity", "Sampling"},
         {"Strength"}},
        {SmartPtr<c_ColorBrushTool>(new ColorBrushTool),
         {"Diameter", "Hardness", "Opacity", "Pressure", "BlendMode", "Noise", "AutoRepeat", "FadePressure"},
         {"Drawspot", "DropSize", "Tolerance"},
         {"Strength"}},
        {SmartPtr<c_ColorBrushTool>(new EraseBrushTool),
         {"Diameter", "Hardness", "Strength", "Sampling", "Tolerance"},
         {"DropThick"},
         {"Opacity", "BlendMode"}},
        {SmartPtr<c_ColorBrushTool>(new SprayBrushTool),
         {"Diameter", "Opacity", "DropDensity", "DropSize", "DropThick", "AutoRepeat"},
         {"Hardness", "Spacing", "Aspect", "Rotate", "isEllipse", "Sampling"},
         {"BlendMode"}},
    };
    for (Case& c : cases) {
        QWidget* panel = c.tool->MakePropertyUI();
        ASSERT_TRUE(panel);
        // Asking again must give the same widget, because the twin and the tests keep pointers to
        // its rows. A second build would leave them reading a panel that the user no longer sees.
        EXPECT_EQ(c.tool->MakePropertyUI(), panel) << "built once";
        for (const char* n : c.shown) {
            QWidget* w = panel->findChild<QWidget*>(n);
            ASSERT_TRUE(w) << c.tool->Name().toStdString() << " " << n;
            EXPECT_FALSE(w->isHidden()) << c.tool->Name().toStdString() << " " << n;
        }
        for (const char* n : c.hidden) {
            QWidget* w = panel->findChild<QWidget*>(n);
            ASSERT_TRUE(w) << n;
            EXPECT_TRUE(w->isHidden()) << c.tool->Name().toStdString() << " " << n;
        }
        // The search is by name for a widget of whatever type, so a control of another kind under
        // the same name would fail the test too.
        for (const char* n : c.absent) EXPECT_FALSE(panel->findChild<QWidget*>(n)) << c.tool->Name().toStdString() << " " << n;
        EXPECT_TRUE(panel->findChild<QPushButton*>("Defaults"));
    }
}

// Edits go in as key presses and clicks, or through the combo's own index, and are then read from
// the tool's parameters. This covers the whole way from a control's signal to the stored value,
// with the units changed on the way.
TEST(BrushPanel, SyntheticEditsReachTheToolAndItsNextStroke)
{
    Holder<ColorBrushTool> h;
    QSpinBox* diameter = h.row<PowerParam>("Diameter")->spinBox();
    diameter->setFocus();
    // The diameter starts at 50, so one step up gives the 51 expected below.
    QTest::keyClick(diameter, Qt::Key_Up);
    QTest::keyClick(diameter, Qt::Key_Enter);
    EXPECT_EQ(h.tool->params.diameter, 51);
    // The row works in percent and the tool in fractions, so 40 typed here becomes 0.4.
    type(h.row<NemroParam>("Opacity")->spinBox(), "40");
    EXPECT_FLOAT_EQ(h.tool->maskParams.opacity, 0.4f);
    QComboBox* mode = h.row<QComboBox>("BlendMode");
    // The item is found by its attached data, not by its place in the list, so 11 is the blend
    // mode itself. Reordering the items does not change what this selects.
    mode->setCurrentIndex(mode->findData(11));
    EXPECT_EQ(h.tool->maskParams.blendMode, 11);
    // These check boxes stand for numbers in the tool, not flags: Noise on is stored as 100 and
    // AutoRepeat on as 200. The repeat timer uses that 200 as its interval in milliseconds, and 0
    // means off.
    QTest::mouseClick(h.row<QCheckBox>("Noise"), Qt::LeftButton);
    EXPECT_EQ(h.tool->maskParams.noise, 100);
    QTest::mouseClick(h.row<QCheckBox>("AutoRepeat"), Qt::LeftButton);
    EXPECT_EQ(h.tool->params.autoRepeat, 200);
}

TEST(BrushPanel, ShortPanelMirrorsTheFullPanelBothWays)
{
    Holder<EraseBrushTool> h;
    // The full panel was already built by the holder, and its rows are the sources the short panel
    // copies. A second call must return the same top-bar widget, just as the full panel is built
    // once.
    QWidget* top = h.tool->MakeShortPropertyUI();
    ASSERT_TRUE(top);
    EXPECT_EQ(h.tool->MakeShortPropertyUI(), top);
    auto* shortSize = top->findChild<GUI::PopupSlider*>("Diameter");
    auto* shortSampling = top->findChild<QCheckBox*>("Sampling");
    auto* shortTolerance = top->findChild<GUI::PopupSlider*>("Tolerance");
    ASSERT_TRUE(shortSize && shortSampling && shortTolerance);
    // The twin's panel is only a part of the top-bar widget, which also carries the menu with the
    // full panel. The absence of Spacing is therefore checked in the inner panel, where the full
    // panel's own rows cannot be found by mistake.
    QWidget* shortPanel = h.tool->twin().shortPanel();
    ASSERT_TRUE(shortPanel && top->isAncestorOf(shortPanel));
    EXPECT_FALSE(shortPanel->findChild<QWidget*>("Spacing")) << "not in the eraser's short list";
    EXPECT_TRUE(shortPanel->isAncestorOf(shortSize));
    EXPECT_EQ(shortSize->value(), 50);
    EXPECT_FALSE(shortTolerance->isEnabled()) << "Tolerance follows Sampling";

    // Full panel to short panel.
    QTest::mouseClick(h.row<QCheckBox>("Sampling"), Qt::LeftButton);
    // One click in the full panel must have three effects: the tool's flag changes, the copy gets
    // its tick, and the copied Tolerance row becomes usable. Checking the tool alone would miss a
    // copy that is out of step.
    EXPECT_TRUE(h.tool->sampling());
    EXPECT_TRUE(shortSampling->isChecked());
    EXPECT_TRUE(shortTolerance->isEnabled());

    // Short panel to full panel and the tool.
    shortSize->lineEdit()->selectAll();
    // The text 50 is selected beforehand, so the digits replace it, and Enter commits the number
    // as in a spin box.
    QTest::keyClicks(shortSize->lineEdit(), "120");
    QTest::keyClick(shortSize->lineEdit(), Qt::Key_Enter);
    // The edit passes through the row of the full panel on its way to the tool, so both ends are
    // checked. Since the tool reads its values from the full panel, a row left at 50 could bring
    // the old size back at the next reading.
    EXPECT_EQ(h.row<PowerParam>("Diameter")->intValue(), 120);
    EXPECT_EQ(h.tool->params.diameter, 120);
    QTest::mouseClick(shortSampling, Qt::LeftButton);
    EXPECT_FALSE(h.tool->sampling());
    EXPECT_FALSE(h.row<NemroParam>("Tolerance")->isEnabled());
    EXPECT_FALSE(shortTolerance->isEnabled());
    EXPECT_FALSE(shortPanel->findChild<QLabel*>("Tolerance_label")->isEnabled()) << "the label follows its row";

    // A row hidden in the full panel is hidden in the short one with its label and its separator.
    h.row<NemroParam>("Tolerance")->hide();
    // Hiding a row changes no value, so the test asks for the copy itself. The copy carries
    // visibility as well as values and the enabled state.
    h.tool->twin().CopyParamsToShort();
    EXPECT_TRUE(shortTolerance->isHidden());
    EXPECT_TRUE(shortPanel->findChild<QLabel*>("Tolerance_label")->isHidden());
    const QList<QFrame*> lines = shortPanel->findChildren<QFrame*>();
    int hiddenLines = 0;
    // QLabel derives from QFrame, so the search also returns the labels; the test for a vertical
    // line leaves the separators. Each match adds 1, and the result must be 1: the separator of
    // the hidden row goes and the others stay.
    for (QFrame* f : lines) hiddenLines += f->frameShape() == QFrame::VLine && f->isHidden();
    EXPECT_EQ(hiddenLines, 1);
    h.row<NemroParam>("Tolerance")->show();
    // Showing the source and copying again must bring the copy back, so hiding is a state that is
    // followed in both directions rather than a removal.
    h.tool->twin().CopyParamsToShort();
    EXPECT_FALSE(shortTolerance->isHidden());
}

TEST(BrushPanel, FrameLayoutAroundTheRowsAndDefaults)
{
    Holder<ColorBrushTool> h;
    auto* outer = qobject_cast<QVBoxLayout*>(h.panel->layout());
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->contentsMargins(), QMargins(6, 2, 6, 2));
    EXPECT_EQ(outer->spacing(), 2);
    ASSERT_EQ(outer->count(), 3) << "the rows, the gap and Defaults; nothing stretches below";
    // The outer layout holds another layout as its first item, not a widget, so the rows are
    // reached through layout(). Its object name is what other code can search for, and it is
    // therefore checked along with the margins.
    auto* rows = qobject_cast<QVBoxLayout*>(outer->itemAt(0)->layout());
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->objectName(), "paramsLayout");
    EXPECT_EQ(rows->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(rows->spacing(), 2);
    ASSERT_TRUE(outer->itemAt(1)->spacerItem());
    EXPECT_EQ(outer->itemAt(1)->sizeHint().height(), 5);
    auto* defaults = h.row<QPushButton>("Defaults");
    ASSERT_TRUE(defaults);
    EXPECT_EQ(outer->itemAt(2)->widget(), defaults);
    EXPECT_EQ(outer->itemAt(2)->alignment(), Qt::AlignRight);
    EXPECT_EQ(h.panel->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(h.panel->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    // Laid out wide: Defaults keeps its own width at the right margin, the rows span the width
    // inside the side margins, and the button sits 5 pixels plus the spacing below the rows.
    h.panel->resize(420, h.panel->sizeHint().height());
    h.panel->show();
    // Geometry is settled when the pending show and layout events are handled. Reading the
    // rectangles before this could give sizes from before the resize.
    QCoreApplication::processEvents();
    const QRect button = defaults->geometry();
    EXPECT_EQ(button.width(), defaults->sizeHint().width());
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1: with a width of
    // 420 and a margin of 6 the button ends at 413. The bottom edge below follows the same rule.
    EXPECT_EQ(button.right(), 420 - 6 - 1);
    EXPECT_EQ(button.bottom(), h.panel->height() - 2 - 1);
    const QRect diameter = h.row<PowerParam>("Diameter")->geometry();
    EXPECT_EQ(diameter.left(), 6);
    EXPECT_EQ(diameter.top(), 2);
    EXPECT_EQ(diameter.right(), 420 - 6 - 1);
    // Finds the lowest pixel of the rows that are in use. Hidden rows are skipped because the
    // layout does not place them, so their geometry says nothing about where the rows end.
    int rowsBottom = 0;
    for (int i = 0; i < rows->count(); ++i)
        if (QWidget* w = rows->itemAt(i)->widget(); w && !w->isHidden()) rowsBottom = std::max(rowsBottom, w->geometry().bottom());
    // Counts the free pixels between the last row and the button. The least is 7, the gap of 5
    // plus one spacing of 2, and the most is 9, with the spacing counted on both sides of the gap.
    EXPECT_GE(button.top() - rowsBottom - 1, 5 + 2);
    EXPECT_LE(button.top() - rowsBottom - 1, 5 + 2 + 2);
}

TEST(BrushPanel, BlendModeRowKeepsItsLabelNarrow)
{
    Holder<ColorBrushTool> h;
    auto* frame = qobject_cast<QFrame*>(h.tool->blendRowFrame());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->frameShape(), QFrame::NoFrame);
    auto* row = qobject_cast<QHBoxLayout*>(frame->layout());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->spacing(), 5);
    EXPECT_EQ(row->contentsMargins(), QMargins(0, 0, 0, 0));
    QComboBox* combo = h.tool->blendCombo();
    auto* label = frame->findChild<QLabel*>();
    ASSERT_TRUE(combo && label);
    // The combo's window title is never seen as a window's title; it carries the row's name. The
    // label beside the combo and the label in the short panel must show the same text, so the
    // title is the one place to set it.
    EXPECT_EQ(combo->windowTitle(), label->text());
    EXPECT_EQ(frame->statusTip(), combo->statusTip());
    h.panel->resize(500, h.panel->sizeHint().height());
    h.panel->show();
    QCoreApplication::processEvents();
    // At a panel width of 500 there is far more room than the row needs. A label that shared the
    // extra width would push the combo away from its text, so it may not grow beyond its own size
    // hint.
    EXPECT_LE(label->width(), label->sizeHint().width()) << "the combo takes the rest of the row";
    EXPECT_EQ(combo->geometry().left() - label->geometry().right() - 1, 5);
    EXPECT_EQ(combo->geometry().right(), frame->width() - 1);
}

// A family that sets a text of its own after the shared ones.
class RenamingBrush : public ColorBrushTool {
public:
    // Retranslate() is protected, so this gives the test a way to trigger it. The call is virtual
    // and therefore runs the override below, as a real change of language would.
    void languageChanged() { Retranslate(); }

protected:
    void Retranslate() override
    {
        // The shared texts come first, because the base would otherwise overwrite the family's own
        // text. The row is tested for null since a change of language can arrive before the panel
        // has been built.
        ColorBrushTool::Retranslate();
        if (diameterRow()) diameterRow()->setText("Family size");
    }
};

TEST(BrushPanel, ShortPanelTakesTheTextsEveryLevelSetAfterALanguageChange)
{
    SmartPtr<RenamingBrush> tool(new RenamingBrush);
    tool->MakePropertyUI();
    tool->MakeShortPropertyUI();
    auto* label = tool->twin().shortPanel()->findChild<QLabel*>("Diameter_label");
    ASSERT_TRUE(label);
    tool->diameterRow()->setStatusTip("size hint");
    tool->languageChanged();
    // The labels are read after the event queue has run, which leaves room for a copy that is
    // posted rather than made at once. A copy made inside the base's Retranslate() would carry the
    // shared text instead of "Family size".
    QCoreApplication::processEvents();
    EXPECT_EQ(label->text(), "Family size") << "the copy runs after the family's own texts";
    // Compared with the row's present tip and not with the "size hint" set above, since setting
    // the texts again may replace that tip. What matters is that the label and its source agree.
    EXPECT_EQ(label->statusTip(), tool->diameterRow()->statusTip());
    EXPECT_EQ(tool->twin().shortPanel()->findChild<QLabel*>("BlendMode_label")->text(), tool->blendCombo()->windowTitle());
}

TEST(BrushPanel, TopBarButtonDropsTheFullPanelAndComesBackUnchecked)
{
    Holder<ColorBrushTool> h;
    auto* top = qobject_cast<CombinedTopUIWidget*>(h.tool->MakeShortPropertyUI());
    ASSERT_TRUE(top && top->menu());
    QToolButton* button = top->toolButton();
    EXPECT_EQ(button->objectName(), "btnTool");
    EXPECT_EQ(button->property("nemroIcon").toString(), "tools/brush");
    EXPECT_EQ(button->property("nemroShape").toString(), "ToolType");
    EXPECT_TRUE(top->menu()->isAncestorOf(h.panel) || h.panel->parentWidget()) << "the full panel lives in the menu";
    bool shown = false;
    // The timer is armed before the click because the click does not return while the menu is
    // open. It fires inside that wait, notes that the menu is visible and closes it; without the
    // close the test would hang.
    QTimer::singleShot(100, [&] {
        shown = top->menu()->isVisible();
        top->menu()->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(shown);
    // Opening the menu presses a button that may be checked by it, so the state is read once the
    // menu has closed. A button left checked would look as if the menu were still open.
    EXPECT_FALSE(button->isChecked());
}

TEST(BrushPanel, DefaultsButtonRestoresEachToolsDefaults)
{
    Holder<SprayBrushTool> spray;
    // The spray starts with auto-repeat on, unlike the brush, so one click turns it off and gives
    // 0. That puts the value away from its default before the Defaults button is pressed.
    QTest::mouseClick(spray.row<QCheckBox>("AutoRepeat"), Qt::LeftButton);
    EXPECT_EQ(spray.tool->params.autoRepeat, 0);
    type(spray.row<NemroParam>("DropSize")->spinBox(), "30");
    EXPECT_EQ(spray.tool->dropSize(), 30);
    QTest::mouseClick(spray.row<QPushButton>("Defaults"), Qt::LeftButton);
    EXPECT_EQ(spray.tool->params.autoRepeat, 200) << "Defaults turns the spray's auto-repeat on";
    EXPECT_EQ(spray.tool->dropSize(), 6);
    EXPECT_EQ(spray.tool->params.diameter, 50);

    Holder<ColorPenTool> pen;
    // The pencil is moved to 300 for the same reason: a Defaults button that did nothing would
    // leave 300 and fail, whereas a tool still at 50 would pass either way.
    type(pen.row<PowerParam>("Diameter")->spinBox(), "300");
    EXPECT_EQ(pen.tool->params.diameter, 300);
    QTest::mouseClick(pen.row<QPushButton>("Defaults"), Qt::LeftButton);
    EXPECT_EQ(pen.tool->params.diameter, 50);
    EXPECT_TRUE(pen.row<QCheckBox>("Drawspot")->isChecked()) << "the pencil always draws spots";
    EXPECT_EQ(pen.tool->drawMethod, AbstractBrushTool::DrawSpots);
}

TEST(BrushPanel, SettingsRoundTripPerToolAndHostileValues)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath("tools.ini"), QSettings::IniFormat);
    TSettings<QSettings> settings(&store);
    {
        // The first eraser lives in a scope of its own and is gone before the second is made. The
        // values read back can then have come from the store alone.
        Holder<EraseBrushTool> eraser;
        eraser.row<PowerParam>("Diameter")->setValue(77);
        eraser.row<NemroParam>("Strength")->setIntValue(35);
        QTest::mouseClick(eraser.row<QCheckBox>("Sampling"), Qt::LeftButton);
        // The tool writes bare keys such as Strength, and the caller chooses the group they land
        // in. Saving and restoring must open the same group, and each beginGroup needs its
        // endGroup, or later keys would be nested one level too deep.
        settings.beginGroup("Eraser");
        eraser.tool->SaveParameters(settings);
        settings.endGroup();
    }
    EXPECT_TRUE(store.contains("Eraser/Strength"));
    EXPECT_FALSE(store.contains("Eraser/Opacity")) << "the eraser's strength has its own key";
    EXPECT_FALSE(store.contains("Eraser/DropSize"));
    {
        Holder<EraseBrushTool> eraser;
        settings.beginGroup("Eraser");
        eraser.tool->RestoreParameters(settings);
        settings.endGroup();
        EXPECT_EQ(eraser.tool->params.diameter, 77);
        // The row was set to 35 percent and the tool holds a fraction, so the value returns as
        // 0.35.
        EXPECT_FLOAT_EQ(eraser.tool->maskParams.opacity, 0.35f);
        EXPECT_TRUE(eraser.tool->sampling());
    }

    // A store written by hand: wrong kinds read as defaults, numbers are kept in range, an
    // unknown blend mode leaves the tool's mode alone.
    store.setValue("Brush/Diameter", "lots");
    // Hardness 5000 is cut to 100 and spacing -3 is raised to 0.05, so a spacing of zero or below
    // never reaches the tool from here. The text in Diameter gives the default of 50.
    store.setValue("Brush/Hardness", 5000);
    store.setValue("Brush/Spacing", -3);
    store.setValue("Brush/BlendMode", 999);
    Holder<ColorBrushTool> brush;
    settings.beginGroup("Brush");
    brush.tool->RestoreParameters(settings);
    settings.endGroup();
    EXPECT_EQ(brush.tool->params.diameter, 50);
    EXPECT_EQ(brush.tool->params.hardness, 100);
    EXPECT_FLOAT_EQ(brush.tool->params.spacing, 0.05f);
    // An index of -1 is a combo with nothing selected, since no item carries 999. The tool must
    // not take that as a mode: it keeps 2, the one it had before the restore.
    EXPECT_EQ(brush.row<QComboBox>("BlendMode")->currentIndex(), -1);
    EXPECT_EQ(brush.tool->maskParams.blendMode, 2);

    Holder<SprayBrushTool> spray;
    // A size of 3 is a valid number but below the spray's smallest, so it is raised to 10. Only
    // the diameter is stored in this group, which makes the missing AutoRepeat key part of the
    // same case.
    store.setValue("Spray/Diameter", 3);
    settings.beginGroup("Spray");
    spray.tool->RestoreParameters(settings);
    settings.endGroup();
    EXPECT_EQ(spray.tool->params.diameter, 10) << "the spray's size starts at 10";
    EXPECT_EQ(spray.tool->params.autoRepeat, 200) << "a missing AutoRepeat is on for the spray";
}

TEST(BrushPanel, CloneCopiesTheFamilysParameters)
{
    SmartPtr<SprayBrushTool> spray(new SprayBrushTool);
    // The values differ from the defaults, such as a drop size of 12 against 6, so a clone that
    // was merely newly built would fail. The second argument is read back as the drop size and the
    // third as the intensity.
    spray->setDrops(50, 12, 70);
    spray->params.diameter = 80;
    SmartPtr<WorkSpaceTool> c = spray->Clone();
    // The cast proves that the clone is a spray and not one of its bases. The pointer it gives
    // owns nothing; the smart pointer above it keeps the clone alive for the checks.
    auto* copy = dynamic_cast<SprayBrushTool*>(c.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->dropSize(), 12);
    EXPECT_EQ(copy->dropIntensity(), 70);
    EXPECT_EQ(copy->params.diameter, 80);
    EXPECT_EQ(copy->iconName, "tools/spray");
    SmartPtr<EraseBrushTool> eraser(new EraseBrushTool);
    eraser->setSampling(true, 44);
    SmartPtr<WorkSpaceTool> e = eraser->Clone();
    EXPECT_EQ(dynamic_cast<EraseBrushTool*>(e.get())->tolerance(), 44);
    EXPECT_TRUE(dynamic_cast<EraseBrushTool*>(e.get())->eraserFlag);
    // The tip kind and the tip builder's shape go with the copy.
    SmartPtr<ColorBrushTool> brush(new ColorBrushTool);
    // Nothing here builds a panel, so changing the tip kind and cloning must both work without
    // one.
    brush->setMaskMode(MaskPen);
    brush->params.angle = 90;
    brush->params.elliptic = false;
    brush->maskParams.noise = 100;
    SmartPtr<WorkSpaceTool> b = brush->Clone();
    auto* brushCopy = dynamic_cast<ColorBrushTool*>(b.get());
    ASSERT_TRUE(brushCopy);
    // The parameters were set on the original, but these checks read the clone's stroke and its
    // tip. Copying the parameters alone would not be enough: the tip builder has to be brought up
    // to date as well, or the clone would paint with the default shape.
    EXPECT_EQ(brushCopy->stroke()->tipKind, int(MaskPen));
    EXPECT_FALSE(brushCopy->hardnessOutlineFlag);
    EXPECT_EQ(brushCopy->stroke()->tip.noise, 100);
    EXPECT_FALSE(brushCopy->stroke()->tip.elliptic);
    // The parameter is in degrees and the tip in radians: 90 degrees is half of pi, about
    // 1.5707963.
    EXPECT_NEAR(brushCopy->stroke()->tip.angle, 1.5707963, 1e-6);
}

TEST(BrushPanel, EnglishCatalogueGivesTheRowsTheirTextsAndHints)
{
    // Resources that come from a linked library can need registering by hand before a path
    // starting with ":/" opens. The helper stands outside the namespaces because Q_INIT_RESOURCE
    // has to be used at global scope.
    initTranslations();
    QTranslator english;
    ASSERT_TRUE(english.load(":/translate/Translations/nemrolib_en.qm"));
    // Installed before the tools are made, so the texts they set while building their panels
    // already come from the catalogue.
    QCoreApplication::installTranslator(&english);
    {
        Holder<EraseBrushTool> eraser;
        EXPECT_EQ(eraser.row<PowerParam>("Diameter")->getText(), "Size, px");
        EXPECT_TRUE(eraser.row<PowerParam>("Diameter")->statusTip().contains("the eraser leaves behind"));
        EXPECT_EQ(eraser.row<NemroParam>("Strength")->getText(), "Strength, %");
        EXPECT_TRUE(eraser.row<NemroParam>("Strength")->statusTip().contains("more transparent"));
        EXPECT_EQ(eraser.row<NemroParam>("Aspect")->getText(), "Aspect, %");
        // Every hint key has its English text: a row never shows the bare key.
        EXPECT_NE(eraser.row<NemroParam>("FadeOpacity")->statusTip(), "All_HINT_FadeStrength");
        EXPECT_TRUE(eraser.row<NemroParam>("FadeOpacity")->statusTip().contains("fades out"));
        Holder<ColorBrushTool> brush;
        // A disambiguation the catalogue lacks takes the entry without it.
        EXPECT_EQ(brush.row<NemroParam>("Rotate")->getText(), QString::fromUtf8("Angle, \u00b0"));
        EXPECT_TRUE(brush.row<PowerParam>("Diameter")->statusTip().contains("a line drawn with the brush."));
        EXPECT_EQ(brush.row<QCheckBox>("isEllipse")->text(), "Round Brush");
        EXPECT_TRUE(brush.tool->Description().contains("soft borders"));
        EXPECT_TRUE(brush.row<QPushButton>("Defaults")->statusTip().contains("Alt+D"));
    }
    // The tools above are destroyed at the end of their scope, before this line, so they get no
    // change of language at the end. Leaving the translator in place would give later tests
    // English texts where they may expect the keys.
    QCoreApplication::removeTranslator(&english);
}

// The English catalogue says each refusal in the sentence the user reads (not the bare key). The
// blend-mode row's label shares its entry with the sponge's mode row (Saturate, Desaturate), so it
// reads "Mode:" for both.
TEST(BrushPanel, EnglishCatalogueSaysTheRefusalSentencesAndTheModeLabel)
{
    initTranslations();
    QTranslator english;
    ASSERT_TRUE(english.load(":/translate/Translations/nemrolib_en.qm"));
    QCoreApplication::installTranslator(&english);
    const struct {
        const char* key;
        const char* english;
    } cases[] = {
        {"Empty layer data inadmissible", "Invalid layer data"},
        {"This tool can't edit a selection", "This tool cannot edit a selection."},
        {"Can't changing empty selection", "Can't change empty selection"},
        {"Can't changing locked selection", "Can't change locked selection"},
        {"No layer selected", "No layer selected"},
        {"More than one layer selected", "More than one layer selected"},
        {"All layer data locked", "The layer is locked! To edit the layer please unlock it. "},
        {"Artistic tools can't work on mask", "Artistic brushes are not applicable to the layer mask"},
        {"Layer mask data locked", "The layer mask is locked."},
        {"Layer inaccessible", "The layer (or the group) is invisible! To edit this layer please make it visible."},
        {"Layer data has non-artistic type", "Select an artistic layer to use the artistic tools!"},
        {"Layer data has non-raster type", "Please select a raster layer!"},
        {"Layer color data locked", "Colors are locked on this layer."},
        {"Layer alpha channel locked", "Alpha channel is locked on this layer."},
        {"Need select the all color channels", "You must select all color channels"},
        {"Color channel disabled in 'Blending Options'", "This color channel is disabled in\"'Blending Options\""},
    };
    // Each sentence is asked for twice, once straight from the "Brushes" context and once through
    // EditRefusalText(). Both must give the same result, so a helper that used another context
    // would be caught even with a complete catalogue.
    for (const auto& c : cases) {
        EXPECT_EQ(QCoreApplication::translate("Brushes", c.key).toStdString(), c.english) << c.key;
        EXPECT_EQ(EditRefusalText(c.key).toStdString(), c.english) << c.key;
    }
    {
        Holder<ColorBrushTool> brush;
        // The title and the visible label are checked separately because they are two widgets'
        // texts that merely have to agree.
        EXPECT_EQ(brush.tool->blendCombo()->windowTitle(), "Mode:");
        auto* label = qobject_cast<QFrame*>(brush.tool->blendRowFrame())->findChild<QLabel*>();
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), "Mode:");
    }
    QCoreApplication::removeTranslator(&english);
}

TEST(BrushPanel, TipKindChangeMovesTheHardnessRowAndOutline)
{
    Holder<ColorBrushTool> h;
    NemroParam* hardness = h.row<NemroParam>("Hardness");
    ASSERT_TRUE(hardness);
    EXPECT_FALSE(hardness->isHidden());
    EXPECT_TRUE(h.tool->hardnessOutlineFlag);
    // One change of tip kind has four effects: the stroke gets the new kind, the Hardness row is
    // hidden and disabled, and the hardness outline is switched off. Going back to MaskBrush has
    // to undo the last three.
    h.tool->setMaskMode(MaskPen);
    EXPECT_EQ(h.tool->stroke()->tipKind, int(MaskPen));
    EXPECT_TRUE(hardness->isHidden());
    EXPECT_FALSE(hardness->isEnabled());
    EXPECT_FALSE(h.tool->hardnessOutlineFlag);
    // Reading the panel keeps the row as the tip kind wants it.
    h.row<NemroParam>("Opacity")->setIntValue(50);
    // Reading the panel could switch rows on again from their values alone. Opacity is changed
    // first so that there is something new to read, and the Hardness row must stay hidden all the
    // same.
    h.tool->propertyUpdated();
    EXPECT_TRUE(hardness->isHidden());
    h.tool->setMaskMode(MaskBrush);
    EXPECT_FALSE(hardness->isHidden());
    EXPECT_TRUE(hardness->isEnabled());
    EXPECT_TRUE(h.tool->hardnessOutlineFlag);
}

TEST(BrushPanel, HostOpacityActionSetsTheOpacityRow)
{
    Holder<ColorBrushTool> h;
    // Runs through the codes by number, including those this test never names. Just 0 and 8 may be
    // accepted; a newly accepted code would make the host offer an action the brush does not
    // expect.
    for (int a = 0; a <= 9; ++a)
        EXPECT_EQ(h.tool->CanDoHostMenuAction(WorkSpaceTool::eActionType(a), nullptr), a == 0 || a == 8) << a;
    struct Case {
        int percent;
        float opacity;
    } cases[] = {{40, 0.4f}, {150, 1.0f}, {0, 0.01f}};
    for (const Case& c : cases) {
        // The action takes its percentage through a pointer, so the value needs a variable of its
        // own that outlives the call.
        int v = c.percent;
        // The call returns false even when it has set the opacity, so the result cannot be used to
        // tell whether anything happened. The limits are 1 and 100 percent: 150 gives 1.0 and 0
        // gives 0.01.
        EXPECT_FALSE(h.tool->DoHostMenuAction(WorkSpaceTool::ActionCommand, &v));
        EXPECT_FLOAT_EQ(h.tool->maskParams.opacity, c.opacity) << c.percent;
    }
    // Were it applied, 70 would give 0.7. The opacity has to stay at 0.01, left there by the last
    // case of the loop, both for another action and for the hidden row further down.
    int v = 70;
    EXPECT_FALSE(h.tool->DoHostMenuAction(WorkSpaceTool::ActionTransform, &v));
    EXPECT_FLOAT_EQ(h.tool->maskParams.opacity, 0.01f);
    // A hidden opacity row is left alone.
    h.row<NemroParam>("Opacity")->setVisible(false);
    EXPECT_FALSE(h.tool->DoHostMenuAction(WorkSpaceTool::ActionCommand, &v));
    EXPECT_FLOAT_EQ(h.tool->maskParams.opacity, 0.01f);
}

TEST(BrushPanel, UncheckingAutoRepeatStopsTheRepeatTimer)
{
    Holder<ColorBrushTool> h;
    QCheckBox* repeat = h.row<QCheckBox>("AutoRepeat");
    QTest::mouseClick(repeat, Qt::LeftButton);
    ASSERT_EQ(h.tool->params.autoRepeat, 200);
    QTimer& timer = h.tool->autoRepeatTimer();
    EXPECT_EQ(timer.interval(), 200);
    EXPECT_FALSE(timer.isSingleShot());
    // Started by hand because no stroke is running in this test.
    timer.start();
    // Setting the interval to 0 would not be enough: a running QTimer with interval 0 keeps firing
    // as fast as the event loop allows. The timer itself has to be stopped when the box is
    // cleared.
    QTest::mouseClick(repeat, Qt::LeftButton);
    EXPECT_EQ(h.tool->params.autoRepeat, 0);
    EXPECT_FALSE(timer.isActive());
}

// A full panel of every kind of control the twin copies, besides the brush rows.
struct KindsPanel {
    // Declared first, and so destroyed last. The controls are its children and are deleted with
    // it, which means the twin further down goes while its sources still exist.
    QWidget full;
    QToolButton* lock = new QToolButton(&full);
    QPushButton* reset = new QPushButton("Reset", &full);
    QLabel* info = new QLabel("Info", &full);
    QSpinBox* count = new QSpinBox(&full);
    QDoubleSpinBox* scale = new QDoubleSpinBox(&full);
    NemroParamDouble* gamma = new NemroParamDouble(&full);
    TwinPropertyUI twin;
    // The leading null stands for a separator. The list comes after the controls because it copies
    // their pointers, which are set in the order of declaration.
    QList<QWidget*> list{nullptr, lock, reset, info, count, scale, gamma};
    KindsPanel()
    {
        // The object names matter: a copy gets the name of its source, and its label that name
        // with "_label" added. The tests find both through them.
        lock->setObjectName("Lock");
        lock->setCheckable(true);
        lock->setProperty("nemroIcon", "tools/lock");
        reset->setObjectName("Reset");
        info->setObjectName("Info");
        count->setObjectName("Count");
        // The range is set before the value because a spin box cuts a value to the range it has at
        // that moment.
        count->setRange(0, 20);
        count->setValue(3);
        scale->setObjectName("Scale");
        scale->setDecimals(2);
        scale->setRange(0.0, 10.0);
        scale->setValue(1.25);
        gamma->setObjectName("Gamma");
        gamma->setIntRange(10, 300);
        // The two ranges describe the same row a hundred to one: 10 to 300 in whole steps is 0.1
        // to 3.0 with two decimals, so the 1.5 set next lies at step 150.
        gamma->setDoubleRange(0.1, 3.0, 2);
        gamma->setDoubleValue(1.5);
    }
};

// The main window may let a tool go while one of its panels still delivers the event that led
// there: the panel must outlive that delivery and go when the event loop next runs. Each case
// clicks a check box of one panel and destroys the tool from a slot of that click.
TEST(BrushPanel, AToolGoneWhileItsPanelDeliversAClickLeavesThePanelUntilTheEventLoopRuns)
{
    struct Case {
        const char* name;
        bool topBar;  // the box of the top-bar entry (which holds the full panel) or of the full panel alone
    };
    for (const Case c : {Case{"top bar", true}, Case{"full panel", false}}) {
        SCOPED_TRACE(c.name);
        SmartPtr<EraseBrushTool> tool(new EraseBrushTool);
        // QPointer turns null when its widget is deleted, so the test can ask afterwards whether
        // the panel has gone. A plain pointer would dangle.
        QPointer<QWidget> full = tool->MakePropertyUI();
        QPointer<QWidget> top = c.topBar ? tool->MakeShortPropertyUI() : nullptr;
        QWidget* shown = c.topBar ? top.data() : full.data();
        shown->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        // The lambda drops the test's reference to the tool while the click is still being
        // delivered. The window was waited for first so that the click goes to a panel that is
        // really on screen.
        Nemro::TestSupport::expectPanelOutlivesAClickThatEndsItsOwner(
            shown, Nemro::TestSupport::visibleButton(shown, full, "Sampling"), [&] { tool.reset(); }, true);
        EXPECT_FALSE(tool);
        // The full panel must be gone in both cases. With the top-bar entry it sits in that
        // entry's menu and not alone, so its end depends on a different owner.
        EXPECT_FALSE(full);
    }
}

// A short panel that no top-bar entry took over goes with its twin, after the click that ended it.
std::vector<QByteArray> ownSlots(const QMetaObject& mo)
{
    // Starts at methodOffset(), which leaves out what the class inherits, and keeps the slots in
    // the order of their declaration. Signals and other methods are skipped, so the result is the
    // list this class adds.
    std::vector<QByteArray> out;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
        if (mo.method(i).methodType() == QMetaMethod::Slot) out.push_back(mo.method(i).methodSignature());
    return out;
}

TEST(BrushPanel, TheBrushBaseListsItsSlotsInOrder)
{
    // Adding, removing or moving a slot changes this list, and with it the method indexes that
    // follow from the order.
    const std::vector<QByteArray> expected{"propertyUpdated()", "setDefaults()",
                                           "SignalFromWorkThread(int,const void*)", "ExecContextUI()",
                                           "CancelEval()", "Retranslate()", "AutoTimerTimeout()", "UpdateStyle()"};
    EXPECT_EQ(ownSlots(AbstractBrushTool::staticMetaObject), expected);
    const QMetaObject& mo = AbstractBrushTool::staticMetaObject;
    EXPECT_EQ(mo.method(mo.indexOfSlot("UpdateStyle()")).access(), QMetaMethod::Public);
    // The meta-cast answers the class's own name and the job-context base.
    SmartPtr<ColorBrushTool> tool(new ColorBrushTool);
    AbstractBrushTool* base = tool.get();
    // With more than one base, the same object can have a different address for each. The result
    // is an untyped pointer, so it is compared with the address of the matching base and not with
    // that of the tool.
    EXPECT_EQ(tool->qt_metacast("Nemro::Document::Tool::AbstractBrushTool"), static_cast<void*>(base));
    EXPECT_EQ(tool->qt_metacast("WorkJobContext"), static_cast<void*>(static_cast<WorkJobContext*>(base)));
}

// A twin whose change slots a subclass takes over.
class CountingTwin : public TwinPropertyUI {
public:
    int shortChanges = 0;
    void ChangeShortUI() override
    {
        // Counts first and then lets the base do its work. Without the base call the click would
        // be counted but never reach the source check box.
        ++shortChanges;
        TwinPropertyUI::ChangeShortUI();
    }
};

TEST(TwinPanels, TheTwinListsItsVirtualSlotsInOrder)
{
    const std::vector<QByteArray> expected{"AcceptContextUI(bool)", "OnCopyTextsToShort()", "CopyParamsToShort()",
                                           "Retranslate()",         "ChangeContextUI()",    "ChangeShortUI()"};
    EXPECT_EQ(ownSlots(TwinPropertyUI::staticMetaObject), expected);
    // A click in the short panel reaches a subclass's ChangeShortUI.
    QWidget full;
    auto* box = new QCheckBox("Noise", &full);
    box->setObjectName("Noise");
    CountingTwin twin;
    QSignalSpy updated(&twin, &TwinPropertyUI::PropertyUpdated);
    QWidget* panel = twin.MakeShortUI({box});
    auto* copy = panel->findChild<QCheckBox*>("Noise");
    ASSERT_TRUE(copy);
    panel->show();
    // The click goes 4 pixels in from the left edge, onto the box itself. The copy may be wider
    // than its text, and a check box does not react to a click beyond its text, so the middle
    // could miss.
    QTest::mouseClick(copy, Qt::LeftButton, Qt::NoModifier, QPoint(4, copy->height() / 2));
    EXPECT_EQ(twin.shortChanges, 1);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(updated.count(), 1);
    // The panel goes before the twin, which is destroyed at the end of the test. The twin must
    // therefore accept that its short panel was deleted by someone else.
    delete panel;
}

TEST(TwinPanels, AShortPanelOfItsOwnOutlivesAClickThatEndsItsTwin)
{
    QCheckBox source(QStringLiteral("Lock"));
    source.setObjectName("Lock");
    source.show();  // a source hidden in its panel hides its copy
    // Held by a pointer and not as a local object, so that the click can end it halfway. The
    // source lives on the stack and outlives both.
    auto twin = std::make_unique<TwinPropertyUI>();
    QPointer<QWidget> shortPanel = twin->MakeShortUI({&source});
    ASSERT_TRUE(shortPanel && !shortPanel->parent());
    shortPanel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shortPanel.data()));
    Nemro::TestSupport::expectPanelOutlivesAClickThatEndsItsOwner(
        shortPanel, shortPanel->findChild<QCheckBox*>("Lock"), [&] { twin.reset(); });
    EXPECT_FALSE(twin);
    // The twin went during the click, yet the tick had already been passed on to the source.
    EXPECT_TRUE(source.isChecked());
}

TEST(TwinPanels, EveryKindOfControlIsCopiedAndCarriesItsValue)
{
    KindsPanel k;
    QSignalSpy updated(&k.twin, &TwinPropertyUI::PropertyUpdated);
    QWidget* shortPanel = k.twin.MakeShortUI(k.list);
    auto* lock = shortPanel->findChild<QToolButton*>("Lock");
    auto* reset = shortPanel->findChild<QPushButton*>("Reset");
    auto* info = shortPanel->findChild<QLabel*>("Info");
    auto* count = shortPanel->findChild<QSpinBox*>("Count");
    auto* scale = shortPanel->findChild<QDoubleSpinBox*>("Scale");
    // The full panel's row becomes a control of another type in the short panel: a slider that
    // drops down. Looking for a NemroParamDouble here would find nothing.
    auto* gamma = shortPanel->findChild<GUI::PopupSliderDouble*>("Gamma");
    ASSERT_TRUE(lock && reset && info && count && scale && gamma);
    EXPECT_TRUE(lock->isCheckable());
    EXPECT_EQ(info->text(), "Info");
    EXPECT_EQ(count->value(), 3);
    EXPECT_DOUBLE_EQ(scale->value(), 1.25);
    EXPECT_DOUBLE_EQ(gamma->value(), 1.5);
    EXPECT_EQ(gamma->itemText(0), "3.00") << "sized for the largest value";
    EXPECT_TRUE(shortPanel->findChild<QLabel*>("Gamma_label"));

    // Short panel to full panel.
    count->setFocus();
    QTest::keyClick(count, Qt::Key_Up);
    EXPECT_EQ(k.count->value(), 4);
    QTest::mouseClick(lock, Qt::LeftButton);
    EXPECT_TRUE(k.lock->isChecked());
    // One report for the step from 3 to 4 and one for the lock. A further report would mean that
    // writing into the full panel had been answered by another change.
    EXPECT_EQ(updated.count(), 2);
    QSignalSpy resetClicks(k.reset, &QPushButton::clicked);
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(resetClicks.count(), 1) << "a copied push button clicks its source";
    // A push button in the list does not stop the copying of the controls after it.
    k.scale->setValue(2.5);
    // The values are set on the sources, then copied by an explicit call. Both come after the push
    // button in the list, which has no value to copy.
    k.gamma->setDoubleValue(0.75);
    k.twin.CopyParamsToShort();
    EXPECT_DOUBLE_EQ(scale->value(), 2.5);
    EXPECT_DOUBLE_EQ(gamma->value(), 0.75);

    // The popup: a change goes into the full panel; a cancel puts the opening's values back,
    // fractions included, and the tool hears of it once.
    QWidget parent;
    // The popup remembers the values at this point: scale 2.5, count 4 and gamma 0.75. These are
    // what a cancel has to bring back, not the values the panel was first built with.
    QWidget* popup = k.twin.MakeContextUI(k.list, &parent);
    ASSERT_TRUE(popup);
    EXPECT_FALSE(k.twin.contextControlOf(nullptr)) << "a separator has no popup control";
    auto* popupScale = qobject_cast<QDoubleSpinBox*>(k.twin.contextControlOf(k.scale));
    auto* popupGamma = qobject_cast<NemroParamDouble*>(k.twin.contextControlOf(k.gamma));
    auto* popupCount = qobject_cast<QSpinBox*>(k.twin.contextControlOf(k.count));
    ASSERT_TRUE(popupScale && popupGamma && popupCount);
    EXPECT_TRUE(qobject_cast<QToolButton*>(k.twin.contextControlOf(k.lock)));
    EXPECT_TRUE(qobject_cast<QPushButton*>(k.twin.contextControlOf(k.reset)));
    EXPECT_TRUE(qobject_cast<QLabel*>(k.twin.contextControlOf(k.info)));
    EXPECT_DOUBLE_EQ(popupGamma->doubleValue(), 0.75);
    popupScale->setFocus();
    QTest::keyClick(popupScale, Qt::Key_Up);
    // One step of the box is 1, so 2.5 becomes 3.5 in the full panel at once, without waiting for
    // the popup to be accepted.
    EXPECT_DOUBLE_EQ(k.scale->value(), 3.5);
    popupCount->setFocus();
    QTest::keyClick(popupCount, Qt::Key_Up);
    EXPECT_EQ(k.count->value(), 5);
    // Read just before the cancel, because the edits in the popup have sent reports of their own.
    // The cancel puts back two changed values but may add just one report.
    const int before = updated.count();
    popup->show();
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(k.scale->value(), 2.5);
    EXPECT_EQ(k.count->value(), 4);
    EXPECT_DOUBLE_EQ(k.gamma->doubleValue(), 0.75);
    EXPECT_EQ(updated.count(), before + 1);
    // The twin forgets the popup once it has closed, so a later opening starts with new copies and
    // new remembered values.
    EXPECT_FALSE(k.twin.contextPanel());
}

// A combo of the full panel appears in the short panel as its title and a copy of the combo,
// the two in a row of their own (no margins, 5 pixels apart) inside the panel's row of 4-pixel
// gaps; hiding the source hides the two and leaves no gap.
TEST(TwinPanels, ShortPanelPutsACombosTitleAndCopyInARowOfTheirOwn)
{
    QWidget full;
    auto* count = new QSpinBox(&full);
    count->setObjectName("Count");
    auto* combo = new QComboBox(&full);
    combo->setObjectName("Mode");
    combo->setWindowTitle("Mode:");
    // The empty text in the middle acts as a separator in the copy. It still takes index 1, so
    // "Two" has index 2 on both sides and a choice can be passed on by its index.
    combo->addItems({"One", QString(), "Two"});
    auto* after = new QSpinBox(&full);
    after->setObjectName("After");
    full.show();
    TwinPropertyUI twin;
    QWidget* panel = twin.MakeShortUI({count, combo, after});
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    auto* label = panel->findChild<QLabel*>("Mode_label");
    auto* copy = panel->findChild<QComboBox*>("Mode");
    auto* countCopy = panel->findChild<QSpinBox*>("Count");
    auto* afterCopy = panel->findChild<QSpinBox*>("After");
    ASSERT_TRUE(label && copy && countCopy && afterCopy);
    EXPECT_EQ(label->text(), "Mode:");
    // right() is the last pixel inside the label, so the free space is the difference less 1.
    EXPECT_EQ(copy->geometry().left() - label->geometry().right() - 1, 5) << "the row's own spacing";
    EXPECT_EQ(label->geometry().left() - countCopy->geometry().right() - 1, 4) << "the panel's spacing";
    auto* row = panel->findChild<QHBoxLayout*>("paramsLayout");
    ASSERT_TRUE(row);
    // Neither widget may sit directly in the panel's row, or the row's spacing of 4 would come
    // between them instead of 5. They are reached through the layout at position 1.
    EXPECT_EQ(row->indexOf(label), -1);
    EXPECT_EQ(row->indexOf(copy), -1);
    ASSERT_EQ(row->count(), 4) << "count, the combo's row, after, the stretch";
    QLayout* own = row->itemAt(1)->layout();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->indexOf(label), 0);
    EXPECT_EQ(own->indexOf(copy), 1);
    EXPECT_EQ(own->contentsMargins(), QMargins(0, 0, 0, 0));

    // Choosing in the copy with the keyboard passes the separator and reaches the source.
    copy->setFocus();
    // A single key press goes from 0 to 2, as the separator cannot be chosen. Index 1 in the
    // source would be its empty item.
    QTest::keyClick(copy, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), 2);

    const int afterLeft = afterCopy->geometry().left();
    combo->hide();
    twin.CopyParamsToShort();
    // The posted layout requests are delivered first, and activate() then makes the layout place
    // its items at once. Without these the positions below could still be those from before the
    // combo was hidden.
    QApplication::sendPostedEvents();
    panel->layout()->activate();
    EXPECT_TRUE(label->isHidden());
    EXPECT_TRUE(copy->isHidden());
    EXPECT_EQ(afterCopy->geometry().left() - countCopy->geometry().right() - 1, 4) << "no gap is left";
    EXPECT_LT(afterCopy->geometry().left(), afterLeft);
}

TEST(TwinPanels, ContainersAndReadyMadeControlsOfTheCaller)
{
    KindsPanel k;
    QWidget shortBox;
    auto* row = new QHBoxLayout(&shortBox);
    // The container's layout bears the name the twin gives its own row, paramsLayout, and the
    // copies go into it. The popup's container below uses the same name for a column.
    row->setObjectName("paramsLayout");
    auto* ownCount = new QSpinBox(&shortBox);
    ownCount->setRange(0, 20);
    // The map goes from a source in the full panel to the control the caller has made for it.
    // Sources it does not mention still get a copy, as Scale does.
    const TwinPropertyUI::ControlMap map{{k.count, ownCount}};
    EXPECT_EQ(k.twin.MakeShortUI(k.list, &shortBox, map), &shortBox);
    EXPECT_EQ(k.twin.shortControlOf(k.count), ownCount);
    EXPECT_EQ(row->indexOf(ownCount), -1) << "the caller places its own control";
    EXPECT_EQ(ownCount->value(), 3) << "but its value follows the full panel";
    EXPECT_TRUE(shortBox.findChild<QDoubleSpinBox*>("Scale"));

    QWidget popupBox;
    auto* column = new QVBoxLayout(&popupBox);
    column->setObjectName("paramsLayout");
    auto* ownScale = new QDoubleSpinBox(&popupBox);
    EXPECT_EQ(k.twin.MakeContextUI(k.list, &popupBox, &popupBox, {{k.scale, ownScale}}), &popupBox);
    EXPECT_EQ(k.twin.contextControlOf(k.scale), ownScale);
    EXPECT_TRUE(popupBox.findChild<QSpinBox*>("Count"));
    // Defaults is not in the list of controls: the popup adds this button itself, in a container
    // of the caller as well.
    EXPECT_TRUE(popupBox.findChild<QPushButton*>("Defaults"));
}

}  // namespace
}  // namespace Nemro::Document::Tool
