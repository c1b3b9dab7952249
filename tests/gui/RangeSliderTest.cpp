/*
 * Drives a RangeGradientSlider with simulated mouse input and direct calls, then checks the handle
 * positions and the signals it sends. Except for the last test, the slider comes from a Fixture
 * whose fixed width makes one pixel worth 0.01 of the range, so pointer offsets translate directly
 * into expected positions. A drag is a press, one or more moves through GuiTest::sendMouse and a
 * release. Signal spies are attached after the points are set, so whatever the setup sends is not
 * counted.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "GuiTestSupport.h"
#include "gui/RangeGradientSlider.h"

using Nemro::GUI::RangeGradientSlider;

namespace {

class RangeSlider : public ::testing::Test {
protected:
    // Runs before the test body. A widget needs a QApplication when it is constructed, and a
    // slider held as a member of this class would be constructed earlier than this call.
    void SetUp() override { GuiTest::app(); }
};

struct Fixture {
    Fixture() {
        // The width is two margins plus the travel plus one: 2 * 4 + 100 + 1 = 109. The pixel
        // offsets and the 0.011 tolerances in the tests depend on it.
        slider.resize(109, 20);  // m = 4, L = 100
        slider.show();
    }
    // Adding 0.5 before the cast rounds to the nearest pixel: at(0.95f) is 4 + int(95.5) = 99.
    // Plain truncation could lose a pixel when the float product falls just below a whole number.
    QPoint at(float p) const { return QPoint(slider.margin() + int(p * slider.travel() + 0.5f), 15); }
    RangeGradientSlider slider;
};

TEST_F(RangeSlider, HandlesKeepOrderUnlessOverlapAllowed) {
    Fixture f;
    ASSERT_EQ(f.slider.travel(), 100);
    f.slider.setPointList({0.2f, 0.5f, 0.8f});
    QSignalSpy moved(&f.slider, &RangeGradientSlider::valueChanged);
    QSignalSpy commit(&f.slider, &RangeGradientSlider::valueCommit);
    QTest::mousePress(&f.slider, Qt::LeftButton, Qt::NoModifier, f.at(0.5f));
    // Aims handle 1 beyond handle 2. With overlap off it must stop at that neighbour's 0.8 instead
    // of reaching 0.95.
    GuiTest::sendMouse(&f.slider, QEvent::MouseMove, f.at(0.95f), Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(&f.slider, Qt::LeftButton, Qt::NoModifier, f.at(0.95f));
    EXPECT_FLOAT_EQ(f.slider.getPos(1), 0.8f);
    // A whole drag commits once, while the number of live valueChanged signals is left open.
    EXPECT_EQ(commit.count(), 1);
    EXPECT_GE(moved.count(), 1);
    f.slider.setCanOverlap(true);
    f.slider.updSlider(0, 0.9f, false);
    EXPECT_FLOAT_EQ(f.slider.getPos(0), 0.9f);
    // Switching overlap off puts the handles back in order: {0.9, 0.8, 0.8} becomes {0.8, 0.8,
    // 0.9}, so the value given to handle 0 ends up at index 2.
    f.slider.setCanOverlap(false);
    EXPECT_FLOAT_EQ(f.slider.getPos(0), 0.8f);
    EXPECT_FLOAT_EQ(f.slider.getPos(2), 0.9f);
    // Clamping and no-op moves.
    moved.clear();
    // 7.0 is clamped to 1.0 and reported. The following call asks for 1.0 again, which changes
    // nothing, so the signal count stays at one.
    f.slider.updSlider(2, 7.0f, false);
    EXPECT_FLOAT_EQ(f.slider.getPos(2), 1.0f);
    f.slider.updSlider(2, 1.0f, false);
    EXPECT_EQ(moved.count(), 1);
    f.slider.updSlider(2, std::nanf(""), false);
    // A stored NaN would fail this check, because comparisons with NaN are false. The result must
    // be a number no lower than the neighbour's 0.8.
    EXPECT_GE(f.slider.getPos(2), 0.8f);
}

TEST_F(RangeSlider, ClickWithoutMoveCommitsNothing) {
    Fixture f;
    f.slider.setPointList({0.5f});
    QSignalSpy commit(&f.slider, &RangeGradientSlider::valueCommit);
    QTest::mouseClick(&f.slider, Qt::LeftButton, Qt::NoModifier, f.at(0.5f));
    EXPECT_EQ(commit.count(), 0);
}

TEST_F(RangeSlider, GluedPairDragsTogetherAndSplitsWithControl) {
    Fixture f;
    // In glue mode handles 0 and 1 form one pair and handles 2 and 3 the next. Two halves at the
    // same position move as one in a plain drag.
    f.slider.setGlueMode(true);
    f.slider.setPointList({0.3f, 0.3f, 0.7f, 0.7f});
    QTest::mousePress(&f.slider, Qt::LeftButton, Qt::NoModifier, f.at(0.3f));
    GuiTest::sendMouse(&f.slider, QEvent::MouseMove, f.at(0.4f), Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(&f.slider, Qt::LeftButton, Qt::NoModifier, f.at(0.4f));
    // The tolerance is slightly more than one pixel, 1 / 100 = 0.01, which absorbs the rounding
    // between pixels and positions.
    EXPECT_NEAR(f.slider.getPos(0), 0.4f, 0.011f);
    EXPECT_NEAR(f.slider.getPos(1), 0.4f, 0.011f);
    // With Control the half on the pointer's side is grabbed: right of centre is the odd half.
    const QPoint right = f.at(f.slider.getPos(1)) + QPoint(2, 0);
    QTest::mousePress(&f.slider, Qt::LeftButton, Qt::ControlModifier, right);
    // Ten pixels add about 0.1, so the odd half lands near 0.5 while the even half must stay at
    // 0.4.
    GuiTest::sendMouse(&f.slider, QEvent::MouseMove, right + QPoint(10, 0), Qt::NoButton, Qt::LeftButton,
                       Qt::ControlModifier);
    QTest::mouseRelease(&f.slider, Qt::LeftButton, Qt::ControlModifier, right + QPoint(10, 0));
    EXPECT_NEAR(f.slider.getPos(0), 0.4f, 0.011f);
    EXPECT_GT(f.slider.getPos(1), 0.45f);
    // Paints the slider with a split pair. The image is not compared; the call just makes the
    // drawing code run.
    f.slider.grab();
}

// Control-grabbing the left half of a collapsed pair and pulling it right splits the pair from
// the right: the right half follows the pointer, the left half stays, the halves keep their order.
TEST_F(RangeSlider, SplittingACollapsedPairTowardsItsOtherHalfMovesThatHalf) {
    Fixture f;
    f.slider.setGlueMode(true);
    f.slider.setPointList({0.3f, 0.3f, 0.7f, 0.7f});
    QSignalSpy moved(&f.slider, &RangeGradientSlider::valueChanged);
    const QPoint left = f.at(0.3f) - QPoint(2, 0);  // the left half's zone
    QTest::mousePress(&f.slider, Qt::LeftButton, Qt::ControlModifier, left);
    // Moving in steps lets the order of the halves be checked during the drag, not just at its
    // end.
    for (int dx : {4, 8, 12}) {
        GuiTest::sendMouse(&f.slider, QEvent::MouseMove, left + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton,
                           Qt::ControlModifier);
        EXPECT_LE(f.slider.getPos(0), f.slider.getPos(1)) << dx;
    }
    QTest::mouseRelease(&f.slider, Qt::LeftButton, Qt::ControlModifier, left + QPoint(12, 0));
    EXPECT_FLOAT_EQ(f.slider.getPos(0), 0.3f);
    // The pointer ends at pixel 32 + 12 = 44, which is position 0.40. Keeping the 2 pixel grab
    // offset puts the handle at 0.42.
    EXPECT_NEAR(f.slider.getPos(1), 0.42f, 0.011f);  // grabbed 2 pixels left of the centre
    ASSERT_GE(moved.count(), 1);
    for (const QList<QVariant>& call : moved)
        EXPECT_EQ(call.at(0).toInt(), 1);
    // Dragged the other way the left half goes alone.
    const QPoint again = f.at(f.slider.getPos(0)) - QPoint(2, 0);
    // Control is not needed here: the halves now stand apart at 0.3 and 0.42, so a plain press
    // takes the left one alone.
    QTest::mousePress(&f.slider, Qt::LeftButton, Qt::NoModifier, again);
    GuiTest::sendMouse(&f.slider, QEvent::MouseMove, again - QPoint(10, 0), Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(&f.slider, Qt::LeftButton, Qt::NoModifier, again - QPoint(10, 0));
    EXPECT_NEAR(f.slider.getPos(0), 0.2f, 0.011f);
    EXPECT_NEAR(f.slider.getPos(1), 0.42f, 0.011f);
}

TEST_F(RangeSlider, PairPinnedAtTheEndIsReleasedByItsLowerNeighbour) {
    Fixture f;
    f.slider.setGlueMode(true);
    // Handle 1 is pinned at the end by the collapsed pair (2, 3), which cannot move left of it.
    f.slider.setPointList({0.5f, 1.0f, 1.0f, 1.0f});
    QSignalSpy moved(&f.slider, &RangeGradientSlider::valueChanged);
    QSignalSpy commit(&f.slider, &RangeGradientSlider::valueCommit);
    // This is pixel 104 - 3 = 101. Dragging to pixel 84 while keeping the 3 pixel offset gives
    // 0.80 + 0.03 = 0.83.
    const QPoint press = f.at(1.0f) - QPoint(3, 0);  // inside the pair's zone only
    QTest::mousePress(&f.slider, Qt::LeftButton, Qt::NoModifier, press);
    GuiTest::sendMouse(&f.slider, QEvent::MouseMove, f.at(0.8f), Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(&f.slider, Qt::LeftButton, Qt::NoModifier, f.at(0.8f));
    EXPECT_NEAR(f.slider.getPos(1), 0.83f, 0.011f);  // grabbed 3 pixels left of its centre
    EXPECT_FLOAT_EQ(f.slider.getPos(2), 1.0f);
    EXPECT_FLOAT_EQ(f.slider.getPos(3), 1.0f);
    EXPECT_FLOAT_EQ(f.slider.getPos(0), 0.5f);
    ASSERT_GE(moved.count(), 1);
    // The press lands on the pair, yet the signal must name handle 1, the one that really moved.
    // The pair stays at 1.0.
    EXPECT_EQ(moved.last().at(0).toInt(), 1);
    EXPECT_EQ(commit.count(), 1);
}

TEST_F(RangeSlider, DeferredTickAfterAQuietDragAndOnRelease) {
    Fixture f;
    f.slider.setPointList({0.2f, 0.8f});
    f.slider.setUsedDefferedValueChanged(true);
    QSignalSpy deferred(&f.slider, &RangeGradientSlider::defferedValueChanged);
    QSignalSpy commit(&f.slider, &RangeGradientSlider::valueCommit);
    QTest::mousePress(&f.slider, Qt::LeftButton, Qt::NoModifier, f.at(0.2f));
    GuiTest::sendMouse(&f.slider, QEvent::MouseMove, f.at(0.4f), Qt::NoButton, Qt::LeftButton);
    // Read right after the move, before the event loop has had time to run the timer.
    EXPECT_EQ(deferred.count(), 0);
    // Four ticks of 32 ms without a move report the drag's value once.
    EXPECT_TRUE(GuiTest::waitFor([&] { return deferred.count() >= 1; }, 3000));
    QTest::mouseRelease(&f.slider, Qt::LeftButton, Qt::NoModifier, f.at(0.4f));
    // The count is taken after the release, because the release may add a report of its own. Later
    // checks compare against this number.
    const int atRelease = deferred.count();
    EXPECT_EQ(commit.count(), 1);
    // 200 ms is longer than the 4 * 32 = 128 ms quiet period, so a timer still running would show
    // up as an extra report.
    QTest::qWait(200);  // the timer stopped with the release
    EXPECT_EQ(deferred.count(), atRelease);
    // A press and release without a move reports nothing.
    QTest::mouseClick(&f.slider, Qt::LeftButton, Qt::NoModifier, f.at(f.slider.getPos(1)));
    EXPECT_EQ(deferred.count(), atRelease);
    EXPECT_EQ(commit.count(), 1);
}

TEST_F(RangeSlider, BarWithoutTravelIgnoresPresses) {
    RangeGradientSlider slider;
    slider.setPointList({0.0f, 1.0f});
    // With a margin of 4 the travel is w - 9, giving -8, -5, -1 and 0. Turning a pixel into a
    // position has no usable divisor here, so the handle must stay at 0 and painting must still
    // work.
    for (int w : {1, 4, 8, 9}) {  // travel 0 or less
        slider.resize(w, 20);
        slider.show();
        QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(w / 2, 15));
        GuiTest::sendMouse(&slider, QEvent::MouseMove, QPoint(w, 15), Qt::NoButton, Qt::LeftButton);
        QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(w, 15));
        slider.grab();
        EXPECT_FLOAT_EQ(slider.getPos(0), 0.0f) << w;
    }
}

}  // namespace
