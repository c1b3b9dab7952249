/*
 * Drives the slider-and-spin-box rows with typed text, clicks, wheel turns and direct calls, and
 * checks which value arrives and which signal reports it. Two kinds of report run through the
 * tests: a live one while a value moves, and a commit when editing ends, the button is released or
 * a timer runs out. QSignalSpy counts tell them apart, so a spy is created after the setup calls
 * whose signals should not count. Number conversions between slider positions, integers and
 * doubles are checked by tables. The focus test at the end uses a real window, because focus
 * passes between the widgets of one window.
 */
#include <algorithm>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <climits>

#include "GuiTestSupport.h"
#include "gui/ParamRows.h"

using Nemro::GUI::SkinnedSlider;

namespace {

// Qt widgets cannot be constructed before a QApplication exists, so the application is requested
// before each test body runs.
class ParamRows : public ::testing::Test {
protected:
    void SetUp() override { GuiTest::app(); }
};

// Types a value into a spin box and presses Return, as a user does.
void typeAndEnter(QAbstractSpinBox* box, const QString& text) {
    box->setFocus();
    // Selecting everything first makes the typed digits replace the old number instead of being
    // inserted into it.
    box->selectAll();
    QTest::keyClicks(box, text);
    // Return ends the editing, and that is the moment the rows commit. Without it the spin box
    // would only hold text.
    QTest::keyClick(box, Qt::Key_Return);
}

// Checks both directions of the linear mapping. An integer position p becomes dmin + (p - min) *
// (dmax - dmin) / (max - min), and a double goes back by the inverse, rounded half up. When either
// range is empty the number passes through unscaled, so there is no division by zero.
TEST_F(ParamRows, SkinnedSliderScaleTable) {
    struct Case {
        int min, max;
        double dmin, dmax;
        int position;
        double expectDouble;
        double input;
        int expectInt;
    };
    // In the -50..50 row, -0.53 lies 0.235 of the way from -1 to 1, which gives -50 + 23.5 = -26.5
    // and rounds up to -26. In the reversed row, 0.25 lies 0.75 of the way from 1 down to 0, which
    // gives 10 + 7.5 = 17.5 and so 18.
    const Case cases[] = {
        {0, 100, 0.0, 1.0, 50, 0.5, 0.333, 33},
        {0, 100, 0.0, 1.0, 100, 1.0, 1.0, 100},
        {0, 100, 0.0, 1.0, 0, 0.0, 0.005, 1},       // 0.5 rounds up
        {0, 0, 0.0, 1.0, 0, 0.0, 2.6, 3},           // min == max passes the number through
        {0, 0, 0.0, 1.0, 0, 0.0, -2.5, -2},         // half up for negatives too
        {0, 100, 5.0, 5.0, 7, 7.0, -2.5, -2},       // no double scale
        {-50, 50, -1.0, 1.0, 25, 0.5, -0.53, -26},
        {10, 20, 1.0, 0.0, 15, 0.5, 0.25, 18},      // reversed scale
    };
    for (const Case& c : cases) {
        SkinnedSlider s;
        s.setRange(c.min, c.max);
        s.doubleMinimum = c.dmin;
        s.doubleMaximum = c.dmax;
        EXPECT_DOUBLE_EQ(s.convertIntToDouble(c.position), c.expectDouble) << c.min << ".." << c.max;
        EXPECT_EQ(s.convertDoubleToInt(c.input), c.expectInt) << c.input;
    }
}

// A range change alters what a position means without moving it: position 50 on a 0..10 scale
// reads 5.0 in 0..100 but 2.5 in 0..200. No valueDoubleChanged follows, so code that changes the
// range has to read the double again itself.
TEST_F(ParamRows, SkinnedSliderReportsDoubleValueButNotRangeChanges) {
    SkinnedSlider s;
    s.setRange(0, 100);
    QSignalSpy spy(&s, &SkinnedSlider::valueDoubleChanged);
    s.setValue(40);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(spy.at(0).at(0).toDouble(), 0.0);  // no scale yet
    s.doubleMinimum = 0.0;
    s.doubleMaximum = 10.0;
    // The double goes through the scale to a position, 5.0 of 0..10 being 50 of 0..100, and the
    // signal then carries the double for that position.
    s.setDoubleValue(5.0);
    ASSERT_EQ(s.value(), 50);
    EXPECT_DOUBLE_EQ(spy.last().at(0).toDouble(), 5.0);
    const int before = spy.count();
    s.setRange(0, 200);
    EXPECT_EQ(spy.count(), before);
}

// Typed numbers go to the nearest multiple of the step when they are committed: 12 is 2 away from
// 10 and 3 away from 15, so it becomes 10, while 13 becomes 15. Negative numbers mirror this. The
// signal, the row and the spin box must all agree on the snapped number.
TEST_F(ParamRows, StepSnappingAtCommit) {
    struct Case {
        QString typed;
        int committed;
    };
    const Case cases[] = {{"12", 10}, {"13", 15}, {"-12", -10}, {"-13", -15}, {"100", 100}};
    for (const Case& c : cases) {
        NemroParam row;
        row.setIntRange(-100, 100);
        row.setSteps(5);
        row.show();
        QSignalSpy committed(&row, QOverload<int>::of(&NemroParam::valueChanged));
        typeAndEnter(row.spinBox(), c.typed);
        // At least one commit is required and the last one is compared, so the test does not
        // depend on how many times Return ends the editing.
        ASSERT_GE(committed.count(), 1) << c.typed.toStdString();
        EXPECT_EQ(committed.last().at(0).toInt(), c.committed) << c.typed.toStdString();
        EXPECT_EQ(row.intValue(), c.committed);
        EXPECT_EQ(row.spinBox()->value(), c.committed);
    }
}

// One commit sends three overloads of valueChanged in a fixed order: double, int, then text. The
// double is the scaled value, 25 of 0..100 on 0.0..1.0 being 0.25. Listeners that rely on one
// another depend on this order, and NemroParamDouble uses a different one.
TEST_F(ParamRows, CommitOrderAndOnlyOncePerChange) {
    NemroParam row;
    row.setRange(0, 100, 0.0, 1.0);
    row.show();
    QStringList order;
    QObject::connect(&row, QOverload<double>::of(&NemroParam::valueChanged), [&](double d) { order << QString("d%1").arg(d); });
    QObject::connect(&row, QOverload<int>::of(&NemroParam::valueChanged), [&](int i) { order << QString("i%1").arg(i); });
    QObject::connect(&row, QOverload<const QString&>::of(&NemroParam::valueChanged), [&](const QString& s) { order << "s" + s; });
    typeAndEnter(row.spinBox(), "25");
    EXPECT_EQ(order, (QStringList{"d0.25", "i25", "s25"}));
    order.clear();
    // Invoking the signal by name ends the editing without keys or focus, so only the row's own
    // check for a changed value decides whether a commit follows.
    QMetaObject::invokeMethod(row.spinBox(), "editingFinished");
    EXPECT_TRUE(order.isEmpty());  // nothing changed since the last commit
    // The value 25 still fits in 0..50, yet the next end of editing commits again. PowerParam
    // differs here: it commits after a range change only if the value was clamped.
    row.setIntRange(0, 50);
    QMetaObject::invokeMethod(row.spinBox(), "editingFinished");
    EXPECT_EQ(order.size(), 3);  // a range change makes the next end of editing commit
}

// Setting a value from code reports through sliderChanged and never through the commit signal. An
// equal value reports nothing. 500 is clamped to 100 and counts as the second live change.
TEST_F(ParamRows, ProgrammaticSetEmitsOnlyLiveChanges) {
    NemroParam row;
    row.setIntRange(0, 100);
    QSignalSpy live(&row, &NemroParam::sliderChanged);
    QSignalSpy committed(&row, QOverload<int>::of(&NemroParam::valueChanged));
    row.setIntValue(30);
    EXPECT_EQ(live.count(), 1);
    row.setIntValue(30);
    EXPECT_EQ(live.count(), 1);
    row.setIntValue(500);
    EXPECT_EQ(row.intValue(), 100);
    EXPECT_EQ(row.spinBox()->value(), 100);
    EXPECT_EQ(committed.count(), 0);
    // With signals blocked the row still takes the value 10, and the live count stays at 2.
    row.blockSignals(true);
    row.setIntValue(10);
    row.blockSignals(false);
    EXPECT_EQ(live.count(), 2);
    EXPECT_EQ(row.intValue(), 10);
}

// A double range with equal ends means "no new scale", not "scale to zero". Position 40 on
// 0.0..2.0 reads 40 * 2 / 100 = 0.8, and the later call with 0.0, 0.0 leaves that reading alone.
// Before a first scale has been given the double is 0.0.
TEST_F(ParamRows, RangeWithoutScaleKeepsPreviousScale) {
    NemroParam row;
    row.setRange(0, 100, 0.0, 0.0);
    row.setIntValue(40);
    EXPECT_DOUBLE_EQ(row.doubleValue(), 0.0);
    row.setRange(0, 100, 0.0, 2.0);
    EXPECT_DOUBLE_EQ(row.doubleValue(), 0.8);
    row.setRange(0, 100, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(row.doubleValue(), 0.8);
}

// The slider and the spin box stay in step on a disabled row, so it shows the right number once it
// is enabled. Only the outgoing signals are held back, both the live one and the commit.
TEST_F(ParamRows, DisabledRowFollowsInputButEmitsNothing) {
    NemroParam row;
    row.setIntRange(0, 100);
    row.show();
    QSignalSpy live(&row, &NemroParam::sliderChanged);
    QSignalSpy committed(&row, QOverload<int>::of(&NemroParam::valueChanged));
    row.setEnabled(false);
    row.sliderBox()->setValue(20);
    EXPECT_EQ(row.spinBox()->value(), 20);
    QMetaObject::invokeMethod(row.spinBox(), "editingFinished");
    EXPECT_EQ(live.count(), 0);
    EXPECT_EQ(committed.count(), 0);
}

TEST_F(ParamRows, SliderDragGivesLiveValuesAndCommitOnRelease) {
    NemroParam row;
    row.resize(300, 60);
    row.setIntRange(0, 100);
    row.show();
    QSignalSpy live(&row, &NemroParam::sliderChanged);
    QSignalSpy committed(&row, QOverload<int>::of(&NemroParam::valueChanged));
    NemroSlider* slider = row.sliderBox();
    slider->setPageStep(10);
    // A click in the groove away from the handle moves by a page.
    const QPoint right(slider->width() - 3, slider->height() / 2);
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, right);
    EXPECT_GE(live.count(), 1);
    ASSERT_EQ(committed.count(), 1);
    // The commit is compared with the row's own value rather than a fixed number, so the test
    // holds however far the style moves the handle for the click.
    EXPECT_EQ(committed.last().at(0).toInt(), row.intValue());
}

// The spin box step is one slider step expressed in doubles: 0.0..2.0 over 200 positions gives
// 0.01, and ten positions give 0.1. Typing 1.25 therefore lands on position 125. This row reports
// the int first, then the double, then the text.
TEST_F(ParamRows, DoubleRowSpinStepAndCommit) {
    NemroParamDouble row;
    row.setIntRange(0, 200);
    row.setDoubleRange(0.0, 2.0, 2);
    EXPECT_DOUBLE_EQ(row.spinBox()->singleStep(), 0.01);
    row.setSteps(10);
    EXPECT_DOUBLE_EQ(row.spinBox()->singleStep(), 0.1);
    row.setIntRange(5, 5);  // an empty slider range leaves the step and divides by nothing
    EXPECT_DOUBLE_EQ(row.spinBox()->singleStep(), 0.1);
    row.setIntRange(0, 200);
    row.setSteps(1);
    row.show();
    QStringList order;
    QObject::connect(&row, QOverload<int>::of(&NemroParamDouble::valueChanged), [&](int i) { order << QString("i%1").arg(i); });
    QObject::connect(&row, QOverload<double>::of(&NemroParamDouble::valueChanged), [&](double d) { order << QString("d%1").arg(d); });
    QObject::connect(&row, QOverload<const QString&>::of(&NemroParamDouble::valueChanged), [&](const QString& s) { order << "s" + s; });
    typeAndEnter(row.spinBox(), "1.25");
    EXPECT_EQ(row.intValue(), 125);
    EXPECT_EQ(order, (QStringList{"i125", "d1.25", "s1.25"}));
    row.setDoubleValue(0.5);
    EXPECT_EQ(row.intValue(), 50);
    EXPECT_DOUBLE_EQ(row.spinBox()->value(), 0.5);
}

TEST_F(ParamRows, WheelTurnsCommitOnceAfterRest) {
    NemroSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.resize(200, 20);
    slider.show();
    QSignalSpy now(&slider, &NemroSlider::calculateNowSignal);
    // The rest time is half a second; a loaded machine may stretch the pauses between turns
    // past it, and then a commit between them is right.
    QElapsedTimer longestPause;
    qint64 longest = 0;
    // Each event carries 120, one wheel notch, and moves the slider by 1, so three turns end at 3.
    for (int i = 0; i < 3; ++i) {
        QWheelEvent wheel(QPointF(100, 10), QPointF(slider.mapToGlobal(QPoint(100, 10))), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // The timer is first started after the first turn, so it may only be read from the second
        // turn on.
        if (i > 0) longest = std::max(longest, longestPause.elapsed());
        QApplication::sendEvent(&slider, &wheel);
        longestPause.start();
        QTest::qWait(50);
    }
    // The limit lies a little under the half second of rest, so a run that came close to it counts
    // as rested and the strict counts below are skipped.
    const bool rested = std::max(longest, longestPause.elapsed()) >= 450;
    if (!rested) {
        EXPECT_EQ(now.count(), 0);
    }
    EXPECT_EQ(slider.value(), 3);
    ASSERT_TRUE(GuiTest::waitFor([&] { return now.count() > 0; }, 2000));
    // The extra wait gives a second commit time to show up, because the turns together must
    // produce only one.
    QTest::qWait(100);
    if (!rested) {
        EXPECT_EQ(now.count(), 1);
    }
}

// ---- power curve ----

TEST_F(ParamRows, PowerCurveTable) {
    struct Case {
        int min, max, threshold;
        int sliderMax;
        std::vector<std::pair<int, int>> valueToSlider;
    };
    // Below the threshold each value gets ten positions: in 1..300 with threshold 100, value 100
    // sits at 99 * 10 = 990, and the slider ends at twice that, 1980. Above it values lie closer:
    // 150 sits 250 positions further, five per value. At that rate 300 would reach 1990, so it is
    // held at 1980. A threshold at the minimum, or at the middle as in 0..30, gives one position
    // per value.
    const Case cases[] = {
        {1, 300, 100, 1980, {{1, 0}, {2, 10}, {100, 990}, {101, 995}, {150, 1240}, {199, 1485}, {300, 1980}}},
        {10, 1000, 100, 1800, {{10, 0}, {100, 900}, {999, 1800}, {1000, 1800}}},
        {0, 100, 0, 100, {{0, 0}, {37, 37}, {100, 100}}},
        {0, 30, 15, 30, {{0, 0}, {15, 15}, {30, 30}}},
        {5, 5, 5, 0, {{5, 0}}},
        {5, 5, 100, 0, {{5, 0}}},
    };
    for (const Case& c : cases) {
        PowerParam row;
        row.setRange(c.min, c.max, c.threshold);
        EXPECT_EQ(row.sliderBox()->maximum(), c.sliderMax) << c.min << ".." << c.max << " t" << c.threshold;
        for (auto [v, s] : c.valueToSlider)
            EXPECT_EQ(row.sboxToSlider(v), s) << "value " << v;
    }
    PowerParam row;
    row.setRange(1, 300, 100);
    EXPECT_EQ(row.sliderToSbox(995), 101);
    EXPECT_EQ(row.sliderToSbox(1240), 150);
    EXPECT_EQ(row.sliderToSbox(1980), 300);
    EXPECT_EQ(row.sliderToSbox(15), 3);  // (15 + 5) / 10 + 1
    row.setRange(10, 1000, 100);
    // The values 999 and 1000 share position 1800, so the way back has to choose, and the end of
    // the slider must give the end of the range.
    EXPECT_EQ(row.sliderToSbox(1800), 1000);
    // Every slider position maps into the range and back monotonically.
    int previous = INT_MIN;
    for (int s = 0; s <= 1800; ++s) {
        const int v = row.sliderToSbox(s);
        ASSERT_GE(v, 10);
        ASSERT_LE(v, 1000);
        ASSERT_GE(v, previous);
        previous = v;
    }
}

// Ranges whose width does not fit an int. INT_MIN..INT_MAX spans 2^32 - 1, so the slider's maximum
// is held at INT_MAX, and a calculation that wrapped round would show as a negative position.
TEST_F(ParamRows, PowerCurveExtremeRanges) {
    PowerParam row;
    row.setRange(INT_MIN, INT_MAX, 0);
    EXPECT_EQ(row.sliderBox()->maximum(), INT_MAX);
    EXPECT_GE(row.sboxToSlider(INT_MAX), 0);
    EXPECT_LE(row.sliderToSbox(INT_MAX), INT_MAX);
    row.setRange(0, INT_MAX, INT_MAX / 2);
    EXPECT_GE(row.sboxToSlider(INT_MAX / 3), 0);
    // A threshold in a range wider than an int: positions stay on the slider and in order.
    row.setRange(INT_MIN, INT_MAX, INT_MIN + 100);
    // The threshold lies 100 above the minimum: 100 * 10 positions below it, doubled, make 2000.
    // The value 50 above the minimum sits at 500, and the other four billion values share the
    // upper half.
    EXPECT_EQ(row.sliderBox()->maximum(), 2000);
    EXPECT_EQ(row.sboxToSlider(INT_MIN + 50), 500);
    int before = -1;
    for (int v : {INT_MIN, INT_MIN + 100, INT_MIN + 1000, -1, 0, 1, INT_MAX / 2, INT_MAX - 1, INT_MAX}) {
        const int s = row.sboxToSlider(v);
        EXPECT_GE(s, before) << v;
        EXPECT_LE(s, 2000) << v;
        before = s;
    }
    EXPECT_EQ(row.sboxToSlider(INT_MAX), 2000);
    EXPECT_EQ(row.sliderToSbox(2000), INT_MAX);
    row.setRange(0, 1000000, 1000);
    EXPECT_EQ(row.sliderBox()->maximum(), 20000);
    EXPECT_EQ(row.sliderToSbox(20000), 1000000);
    EXPECT_EQ(row.sboxToSlider(1000000), 20000);
}

// After the range changes, the slider is placed anew for the same value: 150 in 1..1000 with
// threshold 200 sits at (150 - 1) * 10 = 1490. Whether a commit follows depends on the value
// alone, so it comes only when 150 is clamped to 100.
TEST_F(ParamRows, PowerRangeChangeKeepsValueAndRemaps) {
    PowerParam row;
    row.setRange(1, 300, 100);
    row.setValue(150);
    QSignalSpy committed(&row, &PowerParam::valueChanged);
    row.setRange(1, 1000, 200);
    EXPECT_EQ(row.intValue(), 150);
    EXPECT_EQ(row.sliderBox()->value(), 1490);
    QMetaObject::invokeMethod(row.spinBox(), "editingFinished");
    EXPECT_EQ(committed.count(), 0);  // the value did not change: no new commit
    row.setRange(1, 100, 50);         // clamps the value: the next end of editing commits
    QMetaObject::invokeMethod(row.spinBox(), "editingFinished");
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(committed.at(0).at(0).toInt(), 100);
}

// Setting the value the row already has is silent, and setting a new one is a live change without
// a commit. 50 sits at (50 - 1) * 10 = 490. Typing moves the slider through the same mapping and
// commits once.
TEST_F(ParamRows, PowerSetValueAndSpinEdits) {
    PowerParam row;
    row.setRange(1, 300, 100);
    row.show();
    QSignalSpy live(&row, &PowerParam::sliderChanged);
    QSignalSpy committed(&row, &PowerParam::valueChanged);
    row.setValue(row.intValue());
    EXPECT_EQ(live.count(), 0);
    row.setValue(50);
    EXPECT_EQ(live.count(), 1);
    EXPECT_EQ(row.sliderBox()->value(), 490);
    EXPECT_EQ(committed.count(), 0);
    typeAndEnter(row.spinBox(), "120");
    EXPECT_EQ(row.sliderBox()->value(), row.sboxToSlider(120));
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(committed.at(0).at(0).toInt(), 120);
}

TEST_F(ParamRows, PowerRepeatTimerCommitsWhileHeld) {
    PowerParam row;
    row.resize(300, 60);
    row.setRange(0, 100, 0);
    row.setRepeatTime(200);
    row.show();
    QSignalSpy committed(&row, &PowerParam::valueChanged);
    QSlider* slider = row.sliderBox();
    // QSlider::initStyleOption is protected, so the option is filled by hand. The style needs the
    // range and the position to say where the handle is, and the press must hit the handle to
    // start a drag.
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.orientation = slider->orientation();
    opt.minimum = slider->minimum();
    opt.maximum = slider->maximum();
    opt.sliderPosition = opt.sliderValue = slider->value();
    const QPoint handle = slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider).center();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle);
    GuiTest::sendMouse(slider, QEvent::MouseMove, handle + QPoint(60, 0), Qt::NoButton, Qt::LeftButton);
    ASSERT_NE(row.intValue(), 0);
    // The button is still down here, so this commit can only come from the repeat timer.
    ASSERT_TRUE(GuiTest::waitFor([&] { return committed.count() > 0; }, 2000));
    EXPECT_EQ(committed.count(), 1);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, handle + QPoint(60, 0));
    QTest::qWait(300);
    EXPECT_EQ(committed.count(), 1);  // same value at release: nothing more

    row.setRepeatTime(100);  // at 100 ms the timer is not used
    const int before = committed.count();
    row.setValue(10);
    // The wait covers more than two periods of 100 ms, so a running timer would have had time to
    // commit the new value.
    QTest::qWait(250);
    EXPECT_EQ(committed.count(), before);
}

}  // namespace

namespace {

// The pointer rests over a widget: the cursor stands there and the widget has seen it enter.
void pointerOver(QWidget* w, QPoint at) {
    QCursor::setPos(w->mapToGlobal(at));
    // A pointer over a child is also over each of its ancestors, so they get the same event and
    // underMouse() is true up to the window.
    for (QWidget* p = w; p; p = p->parentWidget()) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(p, &enter);
        p->setAttribute(Qt::WA_UnderMouse, true);
    }
}

}  // namespace

// After a drag of the slider the spin box holds the focus with its text selected, so that a
// value can be typed at once; the power-curve row does the same.
TEST_F(ParamRows, SliderDragHandsTheFocusToTheSpinBox) {
    // Both rows stand in one window without overlapping, the second starting at y = 80, so a point
    // on one slider is never over the other row.
    QWidget window;
    window.resize(320, 200);
    auto* row = new NemroParam(&window);
    row->setGeometry(0, 0, 300, 60);
    row->setIntRange(0, 100);
    auto* power = new PowerParam(&window);
    power->setGeometry(0, 80, 300, 60);
    power->setRange(1, 300, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    struct Case {
        QWidget* row;
        QAbstractSpinBox* box;
        QSlider* slider;
    };
    for (const Case& c : {Case{row, row->spinBox(), row->sliderBox()}, Case{power, power->spinBox(), power->sliderBox()}}) {
        // The focus is taken back to the window before each row, otherwise the box could still
        // hold it from an earlier step.
        window.setFocus();
        ASSERT_FALSE(c.box->hasFocus());
        const QPoint right(c.slider->width() - 3, c.slider->height() / 2);
        pointerOver(c.slider, right);
        QTest::mouseClick(c.slider, Qt::LeftButton, Qt::NoModifier, right);
        EXPECT_TRUE(c.box->hasFocus()) << c.row->metaObject()->className();
        auto* edit = c.box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->selectedText(), edit->text()) << c.row->metaObject()->className();
        // Away from the slider the focus stays where it is.
        window.setFocus();
        // The point (310, 190) lies right of and below both rows. The value then changes from code
        // while the pointer is elsewhere, and such a change must not pull the focus away from the
        // user.
        QCursor::setPos(window.mapToGlobal(QPoint(310, 190)));
        c.slider->setValue(c.slider->minimum());
        EXPECT_FALSE(c.box->hasFocus()) << c.row->metaObject()->className();
    }
}
