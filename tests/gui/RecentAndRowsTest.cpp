/*
 * Checks the strip of recently used colours, the integer and floating-point parameter rows with
 * their value-to-pixel scales, and the guard that moves a settings object to its root group. Every
 * test gets a fresh INI file in a temporary directory, reached both through the raw QSettings and
 * through a TSettings wrapper around it. Both share one current group, so a group opened on the
 * wrapper must be closed before absolute keys are read from the store. Row tests run the event
 * loop after setting the range, because the scale is rebuilt by a queued pass.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestSupport.h"
#include "cmm/ColorExchangeIO.h"
#include "datastorage/foundation/Settings.h"
#include "gui/ColorWidget.h"
#include "gui/GradientParam.h"
#include "gui/RecentColors.h"
#include "datastorage/foundation/SettingsRootHolder.h"

using Nemro::DataStorage::ColorExchange;
using namespace Nemro::GUI;

namespace {

class RecentAndRows : public ::testing::Test {
protected:
    void SetUp() override {
        GuiTest::app();
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with null
        // store or settings pointers.
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
        settings = std::make_unique<Nemro::TSettings<QSettings>>(store.get());
    }
    // Members are destroyed in reverse order: the wrapper, then the QSettings it points to, then
    // the directory. QSettings writes pending changes when destroyed, so the directory has to
    // outlive it.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<Nemro::TSettings<QSettings>> settings;
};

ColorExchange grey(int v) { return ColorExchange(QColor(v, v, v)); }

// Lists the strip from front to back as grey levels, with -1 for an empty well. Reading the first
// component is enough because grey() sets the three channels equal; scaling by 255 and rounding
// recovers the integer.
std::vector<int> shown(const RecentColors& strip) {
    std::vector<int> out;
    for (ColorWidget* w : strip.wells())
        out.push_back(w->isEmpty() ? -1 : qRound(w->color().components[0] * 255));
    return out;
}

TEST_F(RecentAndRows, PushOrderDeduplicatesAndDrops) {
    RecentColors strip;
    ASSERT_EQ(strip.wells().size(), 5u);
    EXPECT_EQ(strip.wells()[0]->index, 1);
    EXPECT_EQ(strip.wells()[0]->clickMode, 2);
    for (int v : {10, 20, 30})
        strip.PushColor(grey(v));
    EXPECT_EQ(shown(strip), (std::vector<int>{30, 20, 10, -1, -1}));
    EXPECT_EQ(strip.filled(), 3);
    QSignalSpy changed(strip.wells()[0], &ColorWidget::colorChanged);
    strip.PushColor(grey(30));  // already at the front
    // Pushing the colour that is already in front must leave the first well alone, without even a
    // change signal.
    EXPECT_EQ(changed.count(), 0);
    strip.PushColor(grey(10));  // the third entry moves to the front
    EXPECT_EQ(shown(strip), (std::vector<int>{10, 30, 20, -1, -1}));
    EXPECT_EQ(strip.filled(), 3);
    // Starting from {10, 30, 20}, the pushes give {40, 10, 30, 20}, {50, 40, 10, 30, 20} and {60,
    // 50, 40, 10, 30}. The oldest entry, 20, falls off the end.
    for (int v : {40, 50, 60})
        strip.PushColor(grey(v));
    EXPECT_EQ(shown(strip), (std::vector<int>{60, 50, 40, 10, 30}));
    EXPECT_EQ(strip.filled(), 5);
}

TEST_F(RecentAndRows, PickForwardsTheWellsColour) {
    RecentColors strip;
    strip.resize(120, 20);
    strip.show();
    strip.PushColor(grey(77));
    QSignalSpy picked(&strip, &RecentColors::ColorSelected);
    QTest::mouseClick(strip.wells()[0], Qt::LeftButton);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_TRUE(picked.at(0).at(0).value<ColorExchange>().IsEqual(grey(77)));
    QTest::mouseClick(strip.wells()[1], Qt::LeftButton);  // empty well: nothing
    EXPECT_EQ(picked.count(), 1);
}

TEST_F(RecentAndRows, StripWithoutWellsIgnoresPushes) {
    // With no wells there is no front position to write to, so a push must leave the strip empty.
    RecentColors strip(0, nullptr);
    strip.PushColor(grey(1));
    EXPECT_EQ(strip.filled(), 0);
}

TEST_F(RecentAndRows, SaveLoadRoundTripKeepsEmptyEntriesAndCallerGroup) {
    RecentColors strip;
    for (int v : {10, 20, 30})
        strip.PushColor(grey(v));
    QTest::mouseClick(strip.wells()[1], Qt::RightButton);  // empties the middle entry
    // Save is called inside an unrelated group on purpose. The keys must still land under
    // Gradient/RecentColors at the root, and the caller's group must be open again afterwards.
    settings->beginGroup("Panel");
    strip.Save(*settings);
    EXPECT_EQ(settings->group(), "Panel");
    settings->endGroup();
    // The count covers positions and not colours: the emptied middle entry is saved too, marked by
    // its Empty flag.
    EXPECT_EQ(store->value("Gradient/RecentColors/Count").toInt(), 3);
    EXPECT_TRUE(store->value("Gradient/RecentColors/Point_1/Empty").toBool());
    EXPECT_FALSE(store->value("Gradient/RecentColors/Point_0/Empty").toBool());

    RecentColors loaded;
    settings->beginGroup("Other/Place");
    loaded.Load(*settings);
    EXPECT_EQ(settings->group(), "Other/Place");
    settings->endGroup();
    EXPECT_EQ(loaded.filled(), 3);
    EXPECT_EQ(shown(loaded), (std::vector<int>{30, -1, 10, -1, -1}));
    // The next push fills the empty position first.
    loaded.PushColor(grey(99));
    // Only the entries in front of the gap shift: {30, -1, 10} becomes {99, 30, 10}. The 10 keeps
    // its place and the filled count stays 3.
    EXPECT_EQ(shown(loaded), (std::vector<int>{99, 30, 10, -1, -1}));
    EXPECT_EQ(loaded.filled(), 3);
}

TEST_F(RecentAndRows, LoadClampsCountsFromTheSettings) {
    // More entries are stored than the strip has wells. Load must stop at five and keep the first
    // ones, 0 to 40.
    store->setValue("Gradient/RecentColors/Count", 8);
    for (int i = 0; i < 8; ++i) {
        store->beginGroup(QString("Gradient/RecentColors/Point_%1").arg(i));
        // Created while the store is inside the Point_n group, so the colour is written relative
        // to that group.
        Nemro::TSettings<QSettings> inner(store.get());
        Nemro::CMM::SaveColorExchange(inner, "Color", grey(i * 10));
        store->endGroup();
    }
    RecentColors strip;
    strip.Load(*settings);
    EXPECT_EQ(strip.filled(), 5);
    EXPECT_EQ(shown(strip), (std::vector<int>{0, 10, 20, 30, 40}));
    // Zero, a negative number and text that is no number give nothing to load. The colour pushed
    // beforehand shows that Load keeps the current contents in these cases.
    for (QVariant count : {QVariant(0), QVariant(-3), QVariant("junk")}) {
        store->setValue("Gradient/RecentColors/Count", count);
        RecentColors untouched;
        untouched.PushColor(grey(5));
        untouched.Load(*settings);
        EXPECT_EQ(untouched.filled(), 1);
        EXPECT_EQ(shown(untouched)[0], 5);
    }
}

// ---- gradient parameter rows ----

TEST_F(RecentAndRows, ScaleMappingTable) {
    struct Case {
        int workingWidth, span, minimum;
        // Two separate checks share a row: value must map to slider, and position must map to
        // back. They need not be inverses of each other.
        int value, slider;
        int position, back;
    };
    // The mapping is (value - minimum) * (workingWidth - 1) / (span - 1), rounded. In the third
    // row (0 + 100) * 100 / 200 = 50, and back 51 * 200 / 100 - 100 = 2. In the fourth 999 * 10 /
    // 1000 = 9.99 rounds to 10. A width or span of one would make a divisor zero, so these rows
    // expect the minimum or position 0.
    const Case cases[] = {
        {0, 0, 0, 37, 37, 37, 37},        // never set up: one to one
        {101, 101, 0, 50, 50, 50, 50},
        {101, 201, -100, 0, 50, 51, 2},   // two values per pixel
        {11, 1001, 0, 999, 10, 10, 1000},
        {1, 100, 5, 50, 0, 0, 5},         // one pixel wide: no division by zero
        {50, 1, 7, 7, 0, 49, 7},          // one value
    };
    for (const Case& c : cases) {
        Param::DrawingScaleBase s(c.workingWidth, c.span, c.minimum);
        EXPECT_EQ(s.toSliderValue(c.value), c.slider) << c.workingWidth << "/" << c.span;
        EXPECT_EQ(s.fromSliderValue(c.position), c.back) << c.workingWidth << "/" << c.span;
    }
    // The span is one more than the distance between the limits here as well, so 0..1 is passed as
    // 2.0. Then 0.5 * 100 / (2.0 - 1) = 50.
    ParamDbl::DrawingScaleBase d(101, 2.0, 0.0);  // 0..1 over 101 pixels
    EXPECT_EQ(d.toSliderValue(0.5), 50);
    EXPECT_DOUBLE_EQ(d.fromSliderValue(25), 0.25);
    ParamDbl::DrawingScaleBase one(1, 2.0, 3.0);
    EXPECT_EQ(one.toSliderValue(3.5), 0);
    EXPECT_DOUBLE_EQ(one.fromSliderValue(0), 3.0);
}

TEST_F(RecentAndRows, ParamFollowsResizeAndReportsChanges) {
    Param row;
    row.resize(200, 43);
    row.show();
    row.setRange(0, 1000);
    QCoreApplication::processEvents();  // the queued resize pass rebuilds the scale
    const int W = row.ui()->slider->WorkingWidth();
    ASSERT_GT(W, 10);
    EXPECT_EQ(row.scale().workingWidth, W);
    // One slider step per pixel: W pixels give the positions 0 to W - 1.
    EXPECT_EQ(row.ui()->slider->maximum(), W - 1);
    QSignalSpy changed(&row, &Param::valueChanged);
    QSignalSpy finalized(&row, &Param::finalizedValue);
    row.setValue(500);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(finalized.count(), 1);  // through the spin box's ButtonReleased
    row.setValue(501);                 // the same pixel: no live change
    EXPECT_EQ(changed.count(), 1);
    // The final value is still reported when the pixel stays the same, so a listener to
    // finalizedValue gets 501 although valueChanged was silent.
    EXPECT_EQ(finalized.count(), 2);
    // A drag reports every pixel live and the settled value once.
    GeneralSlider* slider = row.ui()->slider;
    const int h = slider->halfHandle();
    // The spin box finishes its editing when it loses the focus to the slider.
    QApplication::setActiveWindow(&row);
    slider->setFocus();
    // Cleared after the focus change, so anything the spin box reports on losing the focus is not
    // counted as part of the drag.
    changed.clear();
    finalized.clear();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(h + 3, 5));
    GuiTest::sendMouse(slider, QEvent::MouseMove, QPoint(h + 8, 5), Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(h + 8, 5));
    // The press moves the handle to the pointer and counts as one change; the move is the second.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(finalized.count(), 1);
    EXPECT_EQ(finalized.at(0).at(0).toInt(), row.value());
}

TEST_F(RecentAndRows, ParamDeferredAfterRest) {
    Param row;
    row.resize(200, 43);
    row.setUsedDefferedValueChanged(true);
    row.show();
    row.setRange(0, 100);
    QCoreApplication::processEvents();
    GeneralSlider* slider = row.ui()->slider;
    const int h = slider->halfHandle();
    QApplication::setActiveWindow(&row);
    slider->setFocus();
    QSignalSpy deferred(&row, &Param::defferedValueChanged);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(h + 20, 5));
    GuiTest::sendMouse(slider, QEvent::MouseMove, QPoint(h + 25, 5), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(deferred.count(), 0);
    ASSERT_TRUE(GuiTest::waitFor([&] { return deferred.count() > 0; }, 1000));
    // The button is still down and the pointer rests. A further 200 ms must not repeat the report.
    QTest::qWait(200);
    EXPECT_EQ(deferred.count(), 1);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(h + 25, 5));
}

TEST_F(RecentAndRows, ParamDblPrecisionAndNarrowRow) {
    ParamDbl row;
    // Precision is limited to 0..16 and the step is ten to the power of minus the precision, so 20
    // gives 1e-16 and -1 gives a step of 1.
    row.setPrecision(20);
    EXPECT_EQ(row.ui()->spinBox->decimals(), 16);
    EXPECT_DOUBLE_EQ(row.ui()->spinBox->singleStep(), 1e-16);
    row.setPrecision(-1);
    EXPECT_EQ(row.ui()->spinBox->decimals(), 0);
    EXPECT_DOUBLE_EQ(row.ui()->spinBox->singleStep(), 1.0);
    // Back to two decimals before the value test, since a spin box without decimals could not show
    // 0.75.
    row.setPrecision(2);
    row.resize(240, 43);
    row.show();
    row.setRange(0.0, 1.0);
    QCoreApplication::processEvents();
    QSignalSpy changed(&row, &ParamDbl::valueChanged);
    row.setValue(0.75);
    EXPECT_DOUBLE_EQ(row.value(), 0.75);
    EXPECT_EQ(row.ui()->slider->value(), row.scale().toSliderValue(0.75));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(RecentAndRows, SettingsRootHolderRestoresGroup) {
    settings->beginGroup("a/b");
    settings->beginGroup("c");
    {
        // Lives for this inner scope only: the constructor moves to the root group and the
        // destructor reopens a/b/c, which the check after the brace relies on.
        Nemro::SettingsRootHolder root(*settings);
        EXPECT_EQ(settings->group(), "");
        settings->setValue("k", 1);
    }
    EXPECT_EQ(settings->group(), "a/b/c");
    // Unwinds the store to its root so that the keys below are absolute. The loop works however
    // many nested levels were reopened.
    while (!store->group().isEmpty())
        store->endGroup();
    EXPECT_EQ(store->value("k", 0).toInt(), 1);
    EXPECT_FALSE(store->contains("a/b/c/k"));
}

}  // namespace
