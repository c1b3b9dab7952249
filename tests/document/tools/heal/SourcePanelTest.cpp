// The source brushes' panel, settings and artistic cloning, driven through synthesised events:
// the rows, short panel and popup lists of each mode, panel changes that reach the next stroke,
// a popup cancel that restores the opening values, settings that round-trip and survive stray
// values, the artistic cloning group (strokes collected in the document's record, "Run" healing
// them in one step, Control strokes painting back), and the history brush on a layer that the
// first state lacks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <set>

#include "SourceToolsRig.h"
#include "datastorage/foundation/Settings.h"
#include "document/heal/HealingBrushRecord.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "gui/ParamRows.h"

static void initTranslations() { Q_INIT_RESOURCE(translations); }

namespace Nemro::BrushTest {
namespace {

template <typename T = QWidget>
T* control(QWidget* panel, const char* name)
{
    return panel ? panel->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

void clickBox(QWidget* box)
{
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->isVisible());
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

void key(QWidget* to, QEvent::Type type, int k, Qt::KeyboardModifiers mods)
{
    QKeyEvent e(type, k, mods);
    QApplication::sendEvent(to, &e);
}

// The names of the shown controls of a panel (rows, boxes and buttons with an object name).
std::set<QString> shownNames(QWidget* panel)
{
    std::set<QString> out;
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->isHidden() || !w->isVisibleTo(panel)) continue;
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<NemroParam*>(w) ||
            qobject_cast<PowerParam*>(w) || qobject_cast<QAbstractButton*>(w))
            out.insert(w->objectName());
    }
    return out;
}

TEST(SourcePanel, RowsAndShortPanelOfEachMode)
{
    struct Case {
        c_HealingBrushTool* tool;
        bool reduced;
        std::set<QString> shown;       // the full panel's shown controls
        std::set<QString> shortShown;  // the short panel's
    };
    const std::set<QString> brushRows{"Diameter", "Spacing", "Aspect", "Rotate", "isEllipse", "Defaults"};
    std::vector<Case> cases = {
        {new HistoryBrushTool, false, {}, {"Diameter", "Hardness", "Strength"}},
        {new CloneStampTool, false, {}, {"Diameter", "Hardness", "Opacity", "AlignedMode", "BlendMode"}},
        {new HealingBrushTool, false, {}, {"Diameter", "AlignedMode", "PauseMode", "RunButton"}},
        {new HealingBrushTool, true, {}, {"Diameter", "AlignedMode", "PauseMode", "RunButton"}},
    };
    cases[0].shown = {"Diameter", "Hardness", "Strength", "Pressure", "Spacing", "Aspect", "Rotate", "isEllipse",
                      "Noise", "FadeOpacity", "FadePressure", "Defaults"};
    cases[1].shown = {"Diameter", "Hardness", "Opacity", "Pressure", "BlendMode", "AlignedMode", "FlipHor", "FlipVert",
                      "Scaling, %", "Spacing", "Aspect", "Rotate", "isEllipse", "Noise", "FadeOpacity",
                      "FadePressure", "Defaults"};
    cases[2].shown = {"Diameter", "AlignedMode", "FlipHor", "FlipVert", "Scaling, %", "PauseMode", "RunButton",
                      "Spacing", "Aspect", "Rotate", "isEllipse", "Defaults"};
    cases[3].shown = {"Diameter", "AlignedMode", "FlipHor", "FlipVert", "Scaling, %", "PauseMode", "RunButton",
                      "Defaults"};
    for (Case& c : cases) {
        SmartPtr<c_HealingBrushTool> tool(c.tool);
        tool->reducedPanel = c.reduced;
        QWidget* panel = tool->MakePropertyUI();
        ASSERT_TRUE(panel);
        const std::set<QString> shown = shownNames(panel);
        EXPECT_EQ(shown, c.shown) << tool->metaObject()->className() << " reduced " << c.reduced;
        // "Undo" exists but is never shown.
        ASSERT_TRUE(control(panel, "UndoButton"));
        EXPECT_FALSE(control<QToolButton>(panel, "RunButton")->icon().isNull());
        EXPECT_FALSE(control<QToolButton>(panel, "UndoButton")->icon().isNull());
        EXPECT_TRUE(control(panel, "UndoButton")->isHidden());
        QWidget* top = tool->MakeShortPropertyUI();
        ASSERT_TRUE(top);
        std::set<QString> shortNames = shownNames(tool->twin().shortPanel());
        EXPECT_EQ(shortNames, c.shortShown) << tool->metaObject()->className();
        // The scaling row's range and the history brush's strength label.
        if (auto* scaling = control<PowerParam>(panel, "Scaling, %")) {
            int min = 0, max = 0, threshold = 0;
            scaling->getRange(min, max, threshold);
            EXPECT_EQ(min, 20);
            EXPECT_EQ(max, 400);
            EXPECT_EQ(scaling->intValue(), 100);
        }
        if (tool->drawMode() == HealingHistory)
            EXPECT_EQ(control<NemroParam>(panel, "Strength")->getText(), "Strength, %");
        if (tool->drawMode() == HealingClone)
            EXPECT_EQ(control<QCheckBox>(panel, "FlipHor")->text(), "Horizontal Flip");  // no catalogue loaded
        (void)brushRows;
    }
}

TEST(SourcePanel, ReducedHealingPopupHoldsItsSixControlsAndRun)
{
    Messages messages;
    auto* healing = new HealingBrushTool;
    healing->reducedPanel = true;
    WindowRig rig(healing);
    rig.tool->ExecContextUI();
    QWidget* popup = rig.tool->twin().contextPanel();
    ASSERT_TRUE(popup);
    EXPECT_EQ(shownNames(popup), (std::set<QString>{"Diameter", "AlignedMode", "FlipHor", "FlipVert", "Scaling, %",
                                                    "PauseMode", "RunButton", "Defaults"}));
    // "Run" follows the panel's state: disabled while no group is open.
    ASSERT_TRUE(rig.tool->popupRunButton());
    EXPECT_FALSE(rig.tool->popupRunButton()->isEnabled());
    key(popup, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(rig.tool->twin().contextPanel());
    EXPECT_FALSE(rig.tool->popupRunButton());
}

TEST(SourcePanel, PanelChangesReachTheNextStroke)
{
    Messages messages;
    WindowRig rig(new CloneStampTool);
    QWidget* panel = rig.tool->MakePropertyUI();
    panel->show();
    QApplication::processEvents();
    // Mirror left-right in the full panel, aligned in the top bar's short panel.
    clickBox(control(panel, "FlipHor"));
    EXPECT_EQ(rig.tool->flipMode, 1);
    QWidget* top = rig.tool->MakeShortPropertyUI();
    top->show();
    QApplication::processEvents();
    QWidget* shortAligned = rig.tool->twin().shortControlOf(control(panel, "AlignedMode"));
    clickBox(shortAligned);
    EXPECT_TRUE(rig.tool->aligned);
    EXPECT_TRUE(control<QCheckBox>(panel, "AlignedMode")->isChecked());

    rig.click(rig.at(40, 40), Qt::AltModifier);
    const PointT<int> S = rig.tool->sourcePoint();
    rig.click(rig.at(100, 70));
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.ws.CanUndo(); }));
    const PointT<int> D = rig.tool->referencePoint();
    // Mirrored about the source point: target D + k takes the source at S - k - 1 in x.
    for (int dy = -3; dy <= 3; ++dy)
        for (int k = -3; k <= 3; ++k)
            ASSERT_EQ(rig.pixel(Green, D.x + k, D.y + dy), rig.was(Green, S.x - k - 1, S.y + dy)) << k << ", " << dy;
    // Scaling typed into the row's spin box reaches the tool.
    auto* scaling = control<PowerParam>(panel, "Scaling, %");
    scaling->spinBox()->selectAll();
    QTest::keyClicks(scaling->spinBox(), "250");
    QTest::keyClick(scaling->spinBox(), Qt::Key_Return);
    EXPECT_EQ(scaling->intValue(), 250);
    EXPECT_FLOAT_EQ(rig.tool->scale, 2.5f);
    EXPECT_TRUE(messages.texts.empty());
    rig.ws.Undo();
    EXPECT_TRUE(samePlanes(rig.layer(), rig.original));
}

TEST(SourcePanel, PopupCancelRestoresTheOpeningValues)
{
    Messages messages;
    WindowRig rig(new CloneStampTool);
    QWidget* panel = rig.tool->MakePropertyUI();
    rig.tool->ExecContextUI();
    QWidget* popup = rig.tool->twin().contextPanel();
    ASSERT_TRUE(popup);
    QApplication::processEvents();
    clickBox(control(popup, "FlipVert"));
    clickBox(control(popup, "AlignedMode"));
    EXPECT_EQ(rig.tool->flipMode, 2);
    EXPECT_TRUE(rig.tool->aligned);
    EXPECT_TRUE(control<QCheckBox>(panel, "FlipVert")->isChecked());
    key(popup, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(rig.tool->flipMode, 0);
    EXPECT_FALSE(rig.tool->aligned);
    EXPECT_FALSE(control<QCheckBox>(panel, "FlipVert")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(panel, "AlignedMode")->isChecked());
    // Accepting keeps the popup's values.
    rig.tool->ExecContextUI();
    popup = rig.tool->twin().contextPanel();
    ASSERT_TRUE(popup);
    clickBox(control(popup, "FlipHor"));
    key(popup, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(rig.tool->flipMode, 1);
}

TEST(SourcePanel, SettingsRoundTripAndStrayValuesFallBack)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath("tools.ini"), QSettings::IniFormat);
    TSettings<QSettings> settings(&store);
    // Each mode writes exactly its keys.
    struct Written {
        c_HealingBrushTool* tool;
        int keys;
    };
    for (Written w : {Written{new HistoryBrushTool, 11}, Written{new CloneStampTool, 16}, Written{new HealingBrushTool, 10}}) {
        SmartPtr<c_HealingBrushTool> tool(w.tool);
        tool->SaveParameters(settings);  // no panel yet: nothing
        EXPECT_EQ(store.allKeys().size(), 0);
        tool->RestoreParameters(settings);
        tool->SaveParameters(settings);
        EXPECT_EQ(store.allKeys().size(), w.keys) << tool->metaObject()->className();
        store.clear();
    }
    {
        // Values round-trip.
        SmartPtr<c_HealingBrushTool> a(new CloneStampTool);
        QWidget* panel = a->MakePropertyUI();
        control<PowerParam>(panel, "Scaling, %")->setValue(37);
        control<QCheckBox>(panel, "FlipVert")->setChecked(true);
        control<QCheckBox>(panel, "AlignedMode")->setChecked(true);
        control<PowerParam>(panel, "Diameter")->setValue(77);
        auto* blend = control<QComboBox>(panel, "BlendMode");
        blend->setCurrentIndex(blend->count() - 1);
        const int code = blend->currentData().toInt();
        a->SaveParameters(settings);
        SmartPtr<c_HealingBrushTool> b(new CloneStampTool);
        b->RestoreParameters(settings);
        EXPECT_FLOAT_EQ(b->scale, 0.37f);
        EXPECT_EQ(b->flipMode, 2);
        EXPECT_TRUE(b->aligned);
        EXPECT_EQ(b->params.diameter, 77);
        EXPECT_EQ(b->maskParams.blendMode, code);
        store.clear();
    }
    // Stray values: out of range, of the wrong kind, unknown codes.
    struct Stray {
        const char* key;
        QVariant stored;
        int scalePercent;   // expected "Scaling, %" afterwards (or -1)
        int alignedState;   // expected aligned (0/1) or -1
        int blendIndexNone; // 1: no blend mode item selected
    };
    const Stray strays[] = {
        {"Scaling, %", 500, 400, -1, 0},
        {"Scaling, %", 0, 20, -1, 0},
        {"Scaling, %", -7, 20, -1, 0},
        {"Scaling, %", "abc", 100, -1, 0},
        {"Scaling, %", "1e999", 100, -1, 0},
        {"Scaling, %", "99999999999999999999", 400, -1, 0},
        {"Scaling, %", 150.7, 150, -1, 0},
        {"AlignedMode", "maybe", -1, 0, 0},
        {"AlignedMode", "true", -1, 1, 0},
        {"AlignedMode", 1, -1, 1, 0},
        {"AlignedMode", QVariant(QStringList{"a", "b"}), -1, 0, 0},
        {"BlendMode", 1, -1, -1, 1},
        {"BlendMode", "x", -1, -1, 0},
    };
    for (const Stray& s : strays) {
        store.clear();
        store.setValue(s.key, s.stored);
        SmartPtr<c_HealingBrushTool> tool(new CloneStampTool);
        tool->RestoreParameters(settings);
        QWidget* panel = tool->propertyPanelWidget();
        ASSERT_TRUE(panel);
        if (s.scalePercent >= 0) EXPECT_EQ(control<PowerParam>(panel, "Scaling, %")->intValue(), s.scalePercent) << s.key;
        if (s.alignedState >= 0) EXPECT_EQ(tool->aligned, s.alignedState == 1) << s.stored.toString().toStdString();
        auto* blend = control<QComboBox>(panel, "BlendMode");
        if (s.blendIndexNone) EXPECT_EQ(blend->currentIndex(), -1);
        else EXPECT_EQ(blend->currentData().toInt(), 2);
        EXPECT_EQ(tool->params.diameter, 50);
    }
    // The history brush's strength is kept under "Strength"; an "Opacity" key is not read.
    store.clear();
    store.setValue("Opacity", 10);
    store.setValue("Strength", 35);
    SmartPtr<c_HealingBrushTool> history(new HistoryBrushTool);
    history->RestoreParameters(settings);
    EXPECT_FLOAT_EQ(history->maskParams.opacity, 0.35f);
    store.clear();
}

TEST(SourcePanel, DefaultsButtonSetsTheTableDefaults)
{
    SmartPtr<c_HealingBrushTool> tool(new CloneStampTool);
    QWidget* panel = tool->MakePropertyUI();
    panel->show();
    control<PowerParam>(panel, "Scaling, %")->setValue(300);
    control<QCheckBox>(panel, "FlipHor")->setChecked(true);
    control<PowerParam>(panel, "Diameter")->setValue(9);
    auto* defaults = control<QAbstractButton>(panel, "Defaults");
    QTest::mouseClick(defaults, Qt::LeftButton);
    EXPECT_FLOAT_EQ(tool->scale, 1.0f);
    EXPECT_EQ(tool->flipMode, 0);
    EXPECT_EQ(tool->params.diameter, 50);
    EXPECT_FLOAT_EQ(tool->maskParams.opacity, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Artistic cloning

struct ArtisticRig : WindowRig {
    QWidget* panel;
    ArtisticRig() : WindowRig(new HealingBrushTool)
    {
        panel = tool->MakePropertyUI();
        panel->show();
        QApplication::processEvents();
    }
    QCheckBox* pause() const { return control<QCheckBox>(panel, "PauseMode"); }
    QToolButton* run() const { return control<QToolButton>(panel, "RunButton"); }
    Document::Tool::HealingBrushDataHolder::ptr_t record() const { return readHealingRecord(ws.Document().get()); }
};

TEST(HealingArtisticCloning, StrokesAreCollectedAndRunHealsThemInOneStep)
{
    Messages messages;
    ArtisticRig rig;
    EXPECT_FALSE(rig.run()->isEnabled());
    clickBox(rig.pause());
    const int group = rig.tool->artisticGroup();
    ASSERT_GE(group, 1);
    EXPECT_TRUE(rig.run()->isEnabled());
    EXPECT_EQ(rig.ws.History().ActiveGroupId(), group);
    rig.click(rig.at(20, 30), Qt::AltModifier);
    rig.stroke({rig.at(90, 60), rig.at(110, 62)});
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.record(); }));
    rig.stroke({rig.at(100, 90), rig.at(104, 95)});
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.record() && rig.record()->painted.BoundsBox().bottom > 90; }));
    // The strokes only cloned: around the first press the pixels are the source's.
    const PointT<int> S = rig.tool->sourcePoint(), D = rig.tool->referencePoint();
    EXPECT_EQ(rig.pixel(Red, D.x, D.y), rig.was(Red, S.x, S.y));
    const PixelPlane cloned = rig.layer();
    auto record = rig.record();
    ASSERT_TRUE(record);
    EXPECT_TRUE(recordHasWork(record.get()));
    const RectT<int> box = record->painted.BoundsBox();
    EXPECT_EQ(record->mask.size(), rig.size);

    QTest::mouseClick(rig.run(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.tool->artisticGroup() != group; }));
    // A new group goes on at once, the box stays checked, the record is gone with the old group.
    EXPECT_GE(rig.tool->artisticGroup(), 1);
    EXPECT_TRUE(rig.pause()->isChecked());
    EXPECT_TRUE(rig.run()->isEnabled());
    EXPECT_FALSE(rig.record());
    // The heal changed painted pixels and nothing outside the box grown by 2.
    int changed = 0;
    for (int y = 0; y < rig.size.height; ++y)
        for (int x = 0; x < rig.size.width; ++x) {
            const bool inside = x >= box.left - 2 && x < box.right + 2 && y >= box.top - 2 && y < box.bottom + 2;
            const double now = rig.pixel(Red, x, y), before = sampleAt(*cloned.channelReadOnly(Red), x, y);
            if (!inside) ASSERT_EQ(now, before) << x << ", " << y;
            else changed += now != before;
        }
    EXPECT_GT(changed, 20);
    EXPECT_TRUE(messages.texts.empty());
}

// The English catalogue: the history shows the artistic cloning group by its short English name,
// and a red-only channel selection is refused with the English refusal text.
TEST(HealingArtisticCloning, EnglishCatalogueNamesTheGroupAndTheChannelRefusal)
{
    initTranslations();
    QTranslator english;
    ASSERT_TRUE(english.load(":/translate/Translations/nemrolib_en.qm"));
    QCoreApplication::installTranslator(&english);
    {
        Messages messages;
        ArtisticRig rig;
        clickBox(rig.pause());
        const int group = rig.tool->artisticGroup();
        ASSERT_GE(group, 1);
        const Document::UndoRedo* g = rig.ws.History().FindGroup(group);
        ASSERT_TRUE(g);
        int index = -1;
        const Document::UndoRedo* parent = rig.ws.History().State().root->GetParent(g, index);
        ASSERT_TRUE(parent && index >= 0);
        EXPECT_EQ(Document::UndoRedo::DisplayText(parent->entries[size_t(index)].name), "(AC Mode) Velanthe Brush");
        clickBox(rig.pause());
        ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.tool->artisticGroup() < 1; }));

        rig.ws.SetWorkingChannels(DataStorage::ChannelSet{DataStorage::Red});
        QApplication::processEvents();
        EXPECT_FALSE(rig.tool->isEnabled());
        EXPECT_EQ(rig.tool->refusalText(), "You must select all color channels");
    }
    QCoreApplication::removeTranslator(&english);
}

TEST(HealingArtisticCloning, SwitchingOffWithNothingPaintedDropsTheGroup)
{
    Messages messages;
    ArtisticRig rig;
    clickBox(rig.pause());
    ASSERT_GE(rig.tool->artisticGroup(), 1);
    clickBox(rig.pause());
    EXPECT_EQ(rig.tool->artisticGroup(), 0);
    EXPECT_EQ(rig.ws.History().ActiveGroupId(), 0);
    EXPECT_FALSE(rig.run()->isEnabled());
    EXPECT_FALSE(rig.ws.CanUndo());
    EXPECT_TRUE(samePlanes(rig.layer(), rig.original));
}

TEST(HealingArtisticCloning, EachStrokeChangesTheRecordOfItsOwnStepOnly)
{
    Messages messages;
    ArtisticRig rig;
    clickBox(rig.pause());
    rig.click(rig.at(20, 30), Qt::AltModifier);
    rig.stroke({rig.at(90, 60), rig.at(110, 62)});
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.record(); }));
    // Kept in the document's metadata as the counted holder handle.
    const QVariant value =
        rig.ws.Document()->MetaData_GetSection(kHealingRecordSection)->GetValue(kHealingRecordValue);
    EXPECT_EQ(value.userType(), QMetaType::type("Nemro::Document::VariantDataHolder::ptr_t"));
    const RectT<int> first = rig.record()->painted.BoundsBox();
    rig.stroke({rig.at(100, 90), rig.at(104, 95)});
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.record() && rig.record()->painted.BoundsBox().bottom > 90; }));
    ASSERT_NE(rig.record()->painted.BoundsBox(), first);
    // The second stroke wrote its own copy: undoing it brings back the first stroke's record.
    rig.ws.Undo();
    ASSERT_TRUE(rig.record());
    EXPECT_EQ(rig.record()->painted.BoundsBox(), first);
    uint8_t fixed = 0;
    tRegion<int> outside(rig.record()->mask.bounds());
    outside.Exclude(first);
    EXPECT_TRUE(rig.record()->mask.isMonotone(outside, &fixed));
    EXPECT_EQ(fixed, 1);
}

TEST(HealingArtisticCloning, SwitchingOffHealsTheCollectedArea)
{
    Messages messages;
    ArtisticRig rig;
    clickBox(rig.pause());
    rig.click(rig.at(20, 30), Qt::AltModifier);
    rig.stroke({rig.at(90, 60), rig.at(110, 62)});
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.record(); }));
    const PixelPlane cloned = rig.layer();
    clickBox(rig.pause());
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.tool->artisticGroup() == 0; }));
    EXPECT_FALSE(rig.pause()->isChecked());
    EXPECT_EQ(rig.ws.History().ActiveGroupId(), 0);
    EXPECT_FALSE(samePlanes(rig.layer(), cloned));
    // The kept group is one step of the top level: one undo returns to the first state.
    rig.ws.Undo();
    EXPECT_TRUE(samePlanes(rig.layer(), rig.original));
}

TEST(HealingArtisticCloning, RefusedSwitchOffHealKeepsTheModeOn)
{
    Messages messages;
    ArtisticRig rig;
    clickBox(rig.pause());
    const int group = rig.tool->artisticGroup();
    rig.click(rig.at(20, 30), Qt::AltModifier);
    rig.stroke({rig.at(90, 60), rig.at(110, 62)});
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.record(); }));
    // The layer locked meanwhile: the heal cannot open its transaction, nothing is solved or
    // committed, and the mode stays on with its group.
    rig.ws.BeginTransaction("Lock", QString(), 0);
    rig.ws.SetLayerLocks(rig.layerId, Doc::LayerLocks(Doc::LockAll));
    rig.ws.Commit();
    const PixelPlane before = rig.layer();
    clickBox(rig.pause());
    EXPECT_FALSE(rig.pause()->isChecked());
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.pause()->isChecked(); }));
    EXPECT_EQ(rig.tool->artisticGroup(), group);
    EXPECT_EQ(rig.ws.History().ActiveGroupId(), group);
    EXPECT_TRUE(samePlanes(rig.layer(), before));
    EXPECT_TRUE(recordHasWork(rig.record().get()));
}

TEST(HealingArtisticCloning, ControlStrokePaintsBackAndLeavesNothingToHeal)
{
    Messages messages;
    ArtisticRig rig;
    clickBox(rig.pause());
    rig.click(rig.at(20, 30), Qt::AltModifier);
    rig.stroke({rig.at(90, 60), rig.at(110, 62)});
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.record(); }));
    ASSERT_FALSE(samePlanes(rig.layer(), rig.original));
    // Control held: the restore flag; a wider tip over the same path paints the group's start
    // content back and marks every pixel of the first stroke fixed again.
    key(rig.viewport(), QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    ASSERT_TRUE(rig.tool->restoreFlag());
    rig.tool->params.diameter = 30;
    rig.stroke({rig.at(90, 60), rig.at(110, 62)}, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return rig.idle() && !recordHasWork(rig.record().get()); }));
    key(rig.viewport(), QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    EXPECT_FALSE(rig.tool->restoreFlag());
    EXPECT_TRUE(samePlanes(rig.layer(), rig.original));
    // "Run" finds nothing to heal: the same group stays open.
    const int group = rig.tool->artisticGroup();
    QTest::mouseClick(rig.run(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
    EXPECT_EQ(rig.tool->artisticGroup(), group);
    EXPECT_TRUE(messages.texts.empty());
}

// Alt (picking the source, the point cursor shown) and Control (painting back) end when their
// release goes to another window (the keyboard moved there), and Control also when the next
// stroke reports it up: that stroke then paints and is collected as any other.
TEST(HealingArtisticCloning, AltAndControlLetGoElsewhereEndSourcePickingAndPaintingBack)
{
    Messages messages;
    ArtisticRig rig;
    clickBox(rig.pause());
    TestSupport::focusView(&rig.window, rig.viewport());
    key(rig.viewport(), QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    ASSERT_TRUE(rig.tool->sourcePicking());
    ASSERT_TRUE(rig.tool->pointCursor()->IsVisibleFlag());
    {
        TestSupport::OtherWindow other;
        other.take();
        other.release(Qt::Key_Alt);
        EXPECT_FALSE(rig.tool->sourcePicking());
        EXPECT_FALSE(rig.tool->pointCursor()->IsVisibleFlag());
    }
    TestSupport::focusView(&rig.window, rig.viewport());
    rig.click(rig.at(20, 30), Qt::AltModifier);
    rig.stroke({rig.at(90, 60), rig.at(110, 62)});
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.record(); }));
    key(rig.viewport(), QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    ASSERT_TRUE(rig.tool->restoreFlag());
    {
        TestSupport::OtherWindow other;
        other.take();
        other.release(Qt::Key_Control);
        EXPECT_FALSE(rig.tool->restoreFlag());
    }
    TestSupport::focusView(&rig.window, rig.viewport());
    key(rig.viewport(), QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    ASSERT_TRUE(rig.tool->restoreFlag());
    rig.stroke({rig.at(100, 90), rig.at(104, 95)});
    EXPECT_FALSE(rig.tool->restoreFlag());
    ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
    EXPECT_FALSE(samePlanes(rig.layer(), rig.original));
}

TEST(HealingArtisticCloning, LeavingTheGroupInTheHistoryEndsTheMode)
{
    Messages messages;
    ArtisticRig rig;
    clickBox(rig.pause());
    const int group = rig.tool->artisticGroup();
    rig.click(rig.at(20, 30), Qt::AltModifier);
    rig.stroke({rig.at(90, 60), rig.at(110, 62)});
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.record(); }));
    rig.ws.Undo();  // the stroke; undo stops at the group's start
    EXPECT_FALSE(rig.record());
    EXPECT_EQ(rig.tool->artisticGroup(), group);
    rig.ws.SetUndoPosition(0, 0);  // the history's first entry, outside the group
    EXPECT_EQ(rig.ws.History().ActiveGroupId(), 0);
    EXPECT_EQ(rig.tool->artisticGroup(), 0);
    EXPECT_FALSE(rig.pause()->isChecked());
    EXPECT_FALSE(rig.run()->isEnabled());
    EXPECT_TRUE(samePlanes(rig.layer(), rig.original));
    // The mode can be entered again at once.
    clickBox(rig.pause());
    EXPECT_GE(rig.tool->artisticGroup(), 1);
    EXPECT_EQ(rig.ws.History().ActiveGroupId(), rig.tool->artisticGroup());
}

TEST(HealingArtisticCloning, HiddenUndoDropsTheGroupsStrokes)
{
    Messages messages;
    ArtisticRig rig;
    clickBox(rig.pause());
    rig.click(rig.at(20, 30), Qt::AltModifier);
    rig.stroke({rig.at(90, 60), rig.at(110, 62)});
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.record(); }));
    auto* undo = control<QToolButton>(rig.panel, "UndoButton");
    ASSERT_TRUE(undo && undo->isHidden() && undo->isEnabled());
    undo->click();  // never shown to the user: only a programmatic click reaches it
    EXPECT_EQ(rig.tool->artisticGroup(), 0);
    EXPECT_EQ(rig.ws.History().ActiveGroupId(), 0);
    EXPECT_FALSE(rig.pause()->isChecked());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(samePlanes(rig.layer(), rig.original));
    EXPECT_FALSE(rig.ws.CanUndo());
}

TEST(HealingArtisticCloning, PauseModeWithoutAnImageGoesBackUnchecked)
{
    SmartPtr<c_HealingBrushTool> tool(new HealingBrushTool);
    QWidget* panel = tool->MakePropertyUI();
    panel->show();
    QApplication::processEvents();
    clickBox(control(panel, "PauseMode"));
    EXPECT_FALSE(control<QCheckBox>(panel, "PauseMode")->isChecked());
    EXPECT_EQ(tool->artisticGroup(), 0);
}

// ---------------------------------------------------------------------------------------------
// The record

TEST(HealingRecord, StrokesMarkAndRestoresUnmarkAtEverySize)
{
    for (int side : {1, 63, 64, 65, 200}) {
        const SizeT<int> size(side, side);
        DataChannel track(size, TypeUInt16);
        const uint16_t on = 40000;
        const RectT<int> painted(side / 4, side / 4, side / 4 + std::max(1, side / 2), side / 4 + std::max(1, side / 2));
        track.fillRect(painted, &on);
        HealingBrushDataHolder record;
        EXPECT_FALSE(recordHasWork(&record));
        addStrokeToRecord(record, track, RectT<int>(0, 0, side, side), size, false);
        ASSERT_EQ(record.mask.size(), size);
        EXPECT_TRUE(recordHasWork(&record)) << side;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                ASSERT_EQ(sampleAt(record.mask, x, y), painted.contains(PointT<int>(x, y)) ? 0.0 : 1.0) << side;
        // A restoring stroke over the same track: everything fixed again, nothing to heal.
        addStrokeToRecord(record, track, RectT<int>(0, 0, side, side), size, true);
        EXPECT_FALSE(recordHasWork(&record)) << side;
        EXPECT_FALSE(record.painted.isEmpty());
    }
    // The record travels in a variant of the counted holder handle; other variants, and holders
    // of other classes, carry none.
    EXPECT_FALSE(healingRecordOf(QVariant(5)));
    EXPECT_FALSE(healingRecordOf(QVariant()));
    auto* r = new HealingBrushDataHolder;
    r->painted.Include(RectT<int>(1, 2, 3, 4));
    const auto back = healingRecordOf(QVariant::fromValue(Document::VariantDataHolder::ptr_t(r)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->painted.BoundsBox(), RectT<int>(1, 2, 3, 4));
    struct Other : Document::VariantDataHolder {
        Document::VariantDataHolder* Clone() const override { return new Other(*this); }
    };
    EXPECT_FALSE(healingRecordOf(QVariant::fromValue(Document::VariantDataHolder::ptr_t(new Other))));
}

// ---------------------------------------------------------------------------------------------
// The history brush's source state

TEST(HistoryBrushWindow, LayerAddedLaterPaintsBackItsFirstStateAndOneUndoRestores)
{
    Messages messages;
    for (bool twoLayers : {false, true}) {
        WindowRig rig(new CloneStampTool, {160, 120}, twoLayers);
        // A new layer with a content of its own, added in a step of the history.
        PixelPlane added = opaquePattern(rig.size);
        const uint8_t v = 17;
        added.channelReadWrite(Red)->fillRect(RectT<int>(0, 0, 160, 120), &v);
        rig.ws.BeginTransaction("New Layer", QString(), 0);
        auto* layer = new Doc::RasterLayer;
        layer->SetPlane(PixelPlane::shared_ptr_t(new PixelPlane(added)));
        Doc::shared_ptr<Doc::Layer> l(layer);
        const unsigned newId = rig.ws.internalAddLayer(l, true, 0, rig.layerId, Doc::InsertAbove);
        rig.ws.Commit();
        rig.ws.SetSingleActiveLayer(newId);
        // Clone over it.
        rig.click(rig.at(20, 30), Qt::AltModifier);
        rig.stroke({rig.at(60, 60), rig.at(100, 60)});
        ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
        const PixelPlane before = *rig.ws.RasterLayerPlane(newId);
        SmartPtr<c_HealingBrushTool> history(new HistoryBrushTool);
        history->params.diameter = 12;
        history->params.hardness = 100;
        rig.ws.SetTool(SmartPtr<Doc::WorkSpaceTool>(history.get()));
        rig.tool = history;
        ASSERT_TRUE(history->isEnabled()) << history->refusalText().toStdString();
        ASSERT_EQ(history->historyPlane().size(), rig.size);
        rig.stroke({rig.at(60, 60), rig.at(100, 60)});
        ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
        EXPECT_TRUE(messages.texts.empty());
        // One layer at the start: its content; two: the layer as it was added.
        const PixelPlane& expected = twoLayers ? added : rig.original;
        const PixelPlane& now = *rig.ws.RasterLayerPlane(newId);
        const int y = rig.imageOf(rig.at(60, 60)).y;
        for (int x = rig.imageOf(rig.at(60, 60)).x; x <= rig.imageOf(rig.at(100, 60)).x; ++x)
            for (Channel c : {Red, Green, Blue})
                ASSERT_EQ(sampleAt(*now.channelReadOnly(c), x, y), sampleAt(*expected.channelReadOnly(c), x, y))
                    << x << " two layers " << twoLayers;
        rig.ws.Undo();
        EXPECT_TRUE(samePlanes(*rig.ws.RasterLayerPlane(newId), before));
    }
}

}  // namespace
}  // namespace Nemro::BrushTest
