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
    void SetUp() override { GuiTest::app(); }
};

struct Fixture {
    Fixture() {
        slider.resize(109, 20);  // m = 4, L = 100
        slider.show();
    }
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
    GuiTest::sendMouse(&f.slider, QEvent::MouseMove, f.at(0.95f), Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(&f.slider, Qt::LeftButton, Qt::NoModifier, f.at(0.95f));
    EXPECT_FLOAT_EQ(f.slider.getPos(1), 0.8f);
    EXPECT_EQ(commit.count(), 1);
    EXPECT_GE(moved.count(), 1);
    f.slider.setCanOverlap(true);
    f.slider.updSlider(0, 0.9f, false);
    EXPECT_FLOAT_EQ(f.slider.getPos(0), 0.9f);
    f.slider.setCanOverlap(false);
    EXPECT_FLOAT_EQ(f.slider.getPos(0), 0.8f);
    EXPECT_FLOAT_EQ(f.slider.getPos(2), 0.9f);
    // Clamping and no-op moves.
    moved.clear();
    f.slider.updSlider(2, 7.0f, false);
    EXPECT_FLOAT_EQ(f.slider.getPos(2), 1.0f);
    f.slider.updSlider(2, 1.0f, false);
    EXPECT_EQ(moved.count(), 1);
    f.slider.updSlider(2, std::nanf(""), false);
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
    f.slider.setGlueMode(true);
    f.slider.setPointList({0.3f, 0.3f, 0.7f, 0.7f});
    QTest::mousePress(&f.slider, Qt::LeftButton, Qt::NoModifier, f.at(0.3f));
    GuiTest::sendMouse(&f.slider, QEvent::MouseMove, f.at(0.4f), Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(&f.slider, Qt::LeftButton, Qt::NoModifier, f.at(0.4f));
    EXPECT_NEAR(f.slider.getPos(0), 0.4f, 0.011f);
    EXPECT_NEAR(f.slider.getPos(1), 0.4f, 0.011f);
    // With Control the half on the pointer's side is grabbed: right of centre is the odd half.
    const QPoint right = f.at(f.slider.getPos(1)) + QPoint(2, 0);
    QTest::mousePress(&f.slider, Qt::LeftButton, Qt::ControlModifier, right);
    GuiTest::sendMouse(&f.slider, QEvent::MouseMove, right + QPoint(10, 0), Qt::NoButton, Qt::LeftButton,
                       Qt::ControlModifier);
    QTest::mouseRelease(&f.slider, Qt::LeftButton, Qt::ControlModifier, right + QPoint(10, 0));
    EXPECT_NEAR(f.slider.getPos(0), 0.4f, 0.011f);
    EXPECT_GT(f.slider.getPos(1), 0.45f);
    f.slider.grab();
}

TEST_F(RangeSlider, BarWithoutTravelIgnoresPresses) {
    RangeGradientSlider slider;
    slider.setPointList({0.0f, 1.0f});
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
