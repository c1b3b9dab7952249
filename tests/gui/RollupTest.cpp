/*
 * Checks two collapsible containers: RollupBar, which moves its content into a popup frame while
 * collapsed, and RollupBox, which changes its height under a header. The bar tests follow the
 * content widget between bar and frame, the popup's place for different tool bar areas, the hover
 * delay and the optional outer buttons. The box tests cover heights, clicks, animation, replacing
 * the content and the reach of its event filter. Bars are allocated with new and owned by their
 * parent window, while windows, boxes and outer buttons live on the stack.
 */
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "GuiTestSupport.h"
#include "gui/Rollup.h"

using Nemro::GUI::RollupBar;
using Nemro::GUI::RollupBox;

namespace {

class Rollup : public ::testing::Test {
protected:
    void SetUp() override { GuiTest::app(); }
};

// Returns a label without a parent; the bar or box it is passed to takes it over. The minimum
// height matters to the box tests, which derive the full height from it.
QWidget* makeContent(int w = 120, int h = 40) {
    auto* content = new QLabel("content");
    content->setMinimumSize(w, h);
    return content;
}

TEST_F(Rollup, BarWithoutContent) {
    QWidget window;
    auto* bar = new RollupBar(&window, Qt::TopToolBarArea, nullptr);
    QSignalSpy spy(bar, &RollupBar::expandChanged);
    bar->setExpanded(false);
    bar->setExpanded(false);
    // The signal goes out for every call, even when the second one changes nothing.
    EXPECT_EQ(spy.count(), 2);
    // With no content there is nothing to show, so the frame must stay hidden.
    bar->showPopup();
    EXPECT_FALSE(bar->popupFrame()->isVisible());
}

TEST_F(Rollup, ButtonTogglesAndContentMovesBetweenBarAndPopup) {
    QWidget window;
    window.resize(400, 300);
    QWidget* content = makeContent();
    auto* bar = new RollupBar(&window, Qt::TopToolBarArea, content);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(bar->isExpanded());
    EXPECT_TRUE(content->isVisible());
    QTest::mouseClick(bar->rollupButton(), Qt::LeftButton);
    EXPECT_FALSE(bar->isExpanded());
    EXPECT_FALSE(content->isVisible());
    bar->showPopup();
    EXPECT_TRUE(bar->popupFrame()->isVisible());
    // The popup does not copy the content. It becomes the parent of the same widget, and expanding
    // the bar has to hand it back.
    EXPECT_EQ(content->parentWidget(), bar->popupFrame());
    // Top bar without outer control: the popup hangs below the bar, as wide as the bar.
    EXPECT_EQ(bar->popupFrame()->pos(), bar->mapToGlobal(QPoint(0, bar->height())));
    EXPECT_EQ(bar->popupFrame()->width(), bar->width());
    QTest::mouseClick(bar->rollupButton(), Qt::LeftButton);  // toggling brings the content back
    EXPECT_TRUE(bar->isExpanded());
    EXPECT_FALSE(bar->popupFrame()->isVisible());
    EXPECT_EQ(content->parentWidget(), bar);
    EXPECT_TRUE(content->isVisible());
}

TEST_F(Rollup, PopupPositionsByArea) {
    struct Case {
        Qt::ToolBarArea area;
        bool outer;
    };
    for (Case c : {Case{Qt::LeftToolBarArea, false}, Case{Qt::RightToolBarArea, false}, Case{Qt::BottomToolBarArea, false},
                   Case{Qt::RightToolBarArea, true}, Case{Qt::BottomToolBarArea, true}}) {
        QWidget window;
        window.resize(500, 400);
        auto* bar = new RollupBar(&window, c.area, makeContent());
        // Declared after the window, so it is destroyed first and removes itself from the parent.
        // In the opposite order the window would try to delete a stack object.
        QToolButton outer(&window);
        if (c.outer)
            bar->setOuterControl(&outer, nullptr);
        bar->move(200, 150);
        window.show();
        // Collapsing comes first, since the popup displays the content the expanded bar would
        // otherwise hold.
        bar->setExpanded(false);
        bar->showPopup();
        QWidget* frame = bar->popupFrame();
        ASSERT_TRUE(frame->isVisible());
        // Despite its name this is the actual size of the visible frame, not its size hint.
        const QSize hint = frame->size();
        QPoint expected;
        const int bw = bar->width(), bh = bar->height();
        // Without an outer control the popup sits beside the bar; with one it covers the bar,
        // aligned to its far edge. For a right-hand bar 120 wide and a popup 130 wide, x is -130
        // without and 120 - 130 = -10 with the control. Bottom bars do the same vertically.
        if (c.area == Qt::LeftToolBarArea)
            expected = QPoint(bw, 0);
        else if (c.area == Qt::RightToolBarArea)
            expected = c.outer ? QPoint(bw - hint.width(), 0) : QPoint(-hint.width(), 0);
        else
            expected = c.outer ? QPoint(0, bh - hint.height()) : QPoint(0, -hint.height());
        EXPECT_EQ(frame->pos(), bar->mapToGlobal(expected)) << int(c.area) << c.outer;
        // Hidden before the window and its bar go out of scope at the end of the iteration.
        bar->hidePopup();
    }
}

TEST_F(Rollup, HoverOpensAfterDelayAndSkipsOnceAfterCollapse) {
    QWidget window;
    window.resize(400, 300);
    auto* bar = new RollupBar(&window, Qt::LeftToolBarArea, makeContent());
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(window.isActiveWindow());
    bar->setExpanded(false);
    // Collapsing arms a single skip, so a pointer still resting on the bar does not open the popup
    // at once.
    EXPECT_EQ(RollupBar::skipHoverCounter(), 1);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(bar, &enter);  // skipped
    // Longer than the quarter-second delay, so a popup still hidden here means the hover was
    // skipped and not merely pending.
    QTest::qWait(350);
    EXPECT_FALSE(bar->popupFrame()->isVisible());
    QElapsedTimer sinceEnter;
    // Started before the event is sent and read after the visibility, so the measured time can
    // only be longer than the real wait. A reading below 240 ms therefore proves that the delay
    // had not yet run out.
    sinceEnter.start();
    QApplication::sendEvent(bar, &enter);
    QTest::qWait(100);
    // The popup shows after a quarter of a second; only a wait that a loaded machine did not
    // stretch past that can see it still hidden.
    const bool visible = bar->popupFrame()->isVisible();
    if (sinceEnter.elapsed() < 240) {
        EXPECT_FALSE(visible);
    }
    ASSERT_TRUE(GuiTest::waitFor([&] { return bar->popupFrame()->isVisible(); }, 1000));
    bar->hidePopup();
}

TEST_F(Rollup, DisablingRollupExpandsAndOuterButtons) {
    QWidget window;
    QToolButton first(&window), second(&window);
    auto* bar = new RollupBar(&window, Qt::TopToolBarArea, makeContent());
    // The first button collapses and the second expands. Just one of them is visible at a time,
    // and the bar's own button shows only while the bar is collapsed.
    bar->setOuterControl(&first, &second);
    window.show();
    QTest::mouseClick(&first, Qt::LeftButton);
    EXPECT_FALSE(bar->isExpanded());
    EXPECT_FALSE(first.isVisible());
    EXPECT_TRUE(second.isVisible());
    EXPECT_TRUE(bar->rollupButton()->isVisible());
    QTest::mouseClick(&second, Qt::LeftButton);
    EXPECT_TRUE(bar->isExpanded());
    EXPECT_TRUE(first.isVisible());
    EXPECT_FALSE(bar->rollupButton()->isVisible());
    bar->setExpanded(false);
    // A bar that may not roll up must not stay stuck collapsed, so disabling the feature expands
    // it.
    bar->setEnableRollup(false);
    EXPECT_TRUE(bar->isExpanded());
    bar->setOuterControl(nullptr, nullptr);
    QTest::mouseClick(&first, Qt::LeftButton);  // unbound now
    EXPECT_TRUE(bar->isExpanded());
}

TEST_F(Rollup, BoxHeightsAndToggles) {
    RollupBox box;
    box.setText("Layers");
    // Without this the height would still be changing when it is compared right after a click.
    box.setAnimated(false);
    box.show();
    const int H = box.collapsedHeight();
    EXPECT_EQ(H, 18);
    EXPECT_EQ(box.height(), H);
    box.setContent(makeContent(100, 50), true);
    // Header 18, spacing 6 and content 50 make 74, the height expected after expanding.
    EXPECT_EQ(box.fullHeight(), 18 + 6 + 50);
    QSignalSpy clicked(&box, &RollupBox::expandClicked);
    QSignalSpy changed(&box, &RollupBox::expandChanged);
    // The right button must not toggle the box; the left click that follows does.
    QTest::mouseClick(box.header(), Qt::RightButton);
    EXPECT_FALSE(box.isExpanded());
    QTest::mouseClick(box.header(), Qt::LeftButton);
    EXPECT_TRUE(box.isExpanded());
    EXPECT_EQ(box.height(), 74);
    EXPECT_TRUE(box.expandButton()->isChecked());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_TRUE(clicked.at(0).at(0).toBool());
    QTest::mouseClick(box.expandButton(), Qt::LeftButton);
    EXPECT_FALSE(box.isExpanded());
    EXPECT_EQ(box.height(), H);
    // Qt does not deliver mouse clicks to a disabled widget, so the box keeps its state.
    box.header()->setEnabled(false);
    QTest::mouseClick(box.header(), Qt::LeftButton);
    EXPECT_FALSE(box.isExpanded());
    changed.clear();
    box.setExpanded(false, true);  // the current state: no animation, still announced
    ASSERT_EQ(changed.count(), 1);
    // The signal's second argument tells whether the change is animated. Animation was requested,
    // but there is no height to travel, so it is false.
    EXPECT_FALSE(changed.at(0).at(1).toBool());
}

TEST_F(Rollup, BoxAnimatesUnlessItHoldsTheNavigator) {
    RollupBox box;
    box.setContent(makeContent(100, 50), true);
    box.show();
    QSignalSpy changed(&box, &RollupBox::expandChanged);
    box.setExpanded(true, true);
    EXPECT_TRUE(changed.at(0).at(1).toBool());
    ASSERT_TRUE(GuiTest::waitFor([&] { return box.height() == box.fullHeight(); }, 2000));
    box.setExpanded(false, true);
    // Reverses the collapse while it is running. If the first animation went on, it would keep
    // pulling the height down and the box might not settle at full height.
    box.setExpanded(true, true);  // a second change stops the first animation
    ASSERT_TRUE(GuiTest::waitFor([&] { return box.height() == box.fullHeight(); }, 2000));

    RollupBox withNavigator;
    auto* content = makeContent(100, 50);
    auto* nav = new QWidget(content);
    // The object name is what the box recognises. A widget so named anywhere in the content, here
    // as a child of the label, turns the animation off.
    nav->setObjectName("mainNavigator");
    withNavigator.setContent(content, true);
    withNavigator.show();
    QSignalSpy spy(&withNavigator, &RollupBox::expandChanged);
    withNavigator.setExpanded(true, true);
    EXPECT_FALSE(spy.at(0).at(1).toBool());
    // Compared without waiting, because the full height must be reached inside setExpanded itself.
    EXPECT_EQ(withNavigator.height(), withNavigator.fullHeight());
    EXPECT_FALSE(nav->isHidden());
    withNavigator.setExpanded(false, true);
    // The named widget is hidden explicitly on collapse, not just covered by the closed box.
    EXPECT_TRUE(nav->isHidden());
}

TEST_F(Rollup, NewChildBecomesContentAndOldIsDeletedLater) {
    RollupBox box;
    // Constructing a widget with the box as its parent is enough to make it the content;
    // setContent is not called. QPointer turns null when the widget is deleted, which the checks
    // below use.
    QPointer<QWidget> first = new QLabel("first", &box);
    EXPECT_EQ(box.content(), first.data());
    QPointer<QWidget> second = new QLabel("second", &box);
    EXPECT_EQ(box.content(), second.data());
    // Deferred deletions normally wait for the event loop. Sending them by hand makes the old
    // content disappear at a known point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(second.isNull());
    EXPECT_EQ(second->parentWidget(), box.bodyContainer());
}

// Counts the objects whose events reach the box's filter.
class WatchingBox : public RollupBox {
public:
    // A set of addresses used for identity alone: repeated events from one object leave a single
    // entry.
    QSet<QObject*> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Recorded before the base class handles the event, so objects are noted whatever the
        // filter decides.
        seen.insert(watched);
        return RollupBox::eventFilter(watched, event);
    }
};

TEST_F(Rollup, BoxFiltersOnlyItsOwnWidgets) {
    WatchingBox box;
    box.setContent(makeContent(), true);
    box.show();
    QWidget unrelated;
    unrelated.resize(50, 50);
    unrelated.show();
    // The click, the resizes and the show give the unrelated window plenty of events. A filter
    // installed on the application would see them and put the window into the set.
    QTest::mouseClick(&unrelated, Qt::LeftButton);
    unrelated.resize(60, 60);
    QCoreApplication::processEvents();
    EXPECT_FALSE(box.seen.contains(&unrelated));
    EXPECT_FALSE(box.seen.contains(qApp));
    QTest::mouseClick(box.header(), Qt::LeftButton);
    // The counterpart to the negative checks: an empty set would pass those, so this shows that
    // the recording works.
    EXPECT_TRUE(box.seen.contains(box.header()));
}

}  // namespace
