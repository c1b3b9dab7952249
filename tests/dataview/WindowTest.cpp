// The image window: fits, scroll bars, zoom steps at a point, event routing to the current tool
// with pen data, the wheel, the local hand tool and the deferred view update.
#include <cmath>

#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabletEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "Fixtures.h"
#include "gpu/ImageScale.h"

using namespace NemroTest;

// The view is 500 x 500 and the image 100000 x 100, so the two axes want very different zooms: 500
// / 100000 = 0.005 across and 500 / 100 = 5 down. A fit of the whole image takes the smaller one.
// Each step below starts from the zoom the step before left, so their order matters.
TEST(WindowFit, FitsAgainstTheTable)
{
    WindowFixture f(500, 500, 100000, 100);
    // With the limit on, 0.005 is raised to the smallest zoom, 0.01, so the image's width still
    // overflows the view. The same fit with the limit off gives the plain 0.005.
    f.window->Fit2Viewport(true);
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 0.01);
    f.window->Fit2Viewport(false);
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 0.005);
    f.window->FitWidth2Viewport(false);
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 0.005);
    f.window->FitHeight2Viewport(true);
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 5.0);
    // Empty rectangle: nothing changes.
    f.window->FitRect2Viewport(IRect(10, 10, 10, 10), true);
    // The zoom is still the 5.0 left by the height fit, which shows that the empty rectangle was
    // ignored rather than fitted with a division by zero.
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 5.0);
    // A rectangle with extent on one axis only fits that axis.
    f.window->FitRect2Viewport(IRect(0, 10, 250, 10), false);
    // The rectangle runs from x 0 to 250 with no height, so the width alone decides: 500 / 250 =
    // 2.
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 2.0);
    // Fit rounding: 500 / 300 rounds to three decimals with the limit, is cut to six without.
    f.window->FitRect2Viewport(IRect(0, 0, 300, 60), true);
    // Width wants 500 / 300 = 1.6666..., height 500 / 60 = 8.33..., and the smaller is used. With
    // the limit it rounds up to 1.667; without it the digits after the sixth are dropped, which
    // gives 1.666666 and not 1.666667.
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 1.667);
    f.window->FitRect2Viewport(IRect(0, 0, 300, 60), false);
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 1.666666);
}

// A filled fit takes the larger of the two axis zooms, so the view is covered and the other axis
// may overflow. When that zoom would enlarge the image, the result is 1.0 instead. The two blocks
// cover one case each, with a window of their own.
TEST(WindowFit, FilledResetsSmallImagesAndFillsLargeOnes)
{
    {
        WindowFixture f(500, 400, 300, 1000);
        // The zoom is first moved away from 1.0, so that the 1.0 expected below has to come from
        // the fit. Here the axes want 500 / 300 = 1.67 and 400 / 1000 = 0.4; the larger is above
        // 1, so the zoom is reset.
        f.window->SetImageZoom(0.5);
        f.window->FitFilled2Viewport();
        EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 1.0);
        // In x the 300 pixel image is narrower than the 500 pixel view and sits centred, at 150.
        // In y the pivot may lie between 200 and 800 at zoom 1, and 500 is the middle of the
        // image.
        EXPECT_EQ(f.window->ImagePivot(), PointT<double>(150, 500 - 0));  // clamped in y: view 400 of 1000
    }
    {
        WindowFixture f(500, 400, 2000, 1000);
        f.window->FitFilled2Viewport();
        // The width would need 500 / 2000 = 0.25 and the height 400 / 1000 = 0.4. At 0.4 the image
        // is 800 x 400 view pixels: the height fits exactly and the width overflows the 500 pixel
        // view.
        EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 0.4);  // the height fit is the larger zoom
    }
}

TEST(WindowScroll, BarsFollowTheView)
{
    WindowFixture f(600, 400, 2000, 1000);
    // The requested pivot (0, 0) cannot be the view's centre, because that would show empty space
    // beside an image larger than the view. It is held back until the image's corner meets the
    // view's corner, so the bar reads 0 below.
    f.window->SetImagePivotZoom(DPoint(0, 0), 0.5);
    QScrollBar* h = f.window->HorizontalScrollBar();
    QScrollBar* v = f.window->VerticalScrollBar();
    EXPECT_EQ(h->minimum(), 0);
    // The bars count hundredths of a view pixel. At zoom 0.5 the image is 1000 x 500 view pixels
    // in a 600 x 400 view, which leaves 400 and 100 pixels to scroll: 40000 and 10000. A page is
    // the view itself, 600 and 400 pixels, or 60000 and 40000.
    EXPECT_EQ(h->maximum(), 40000);
    EXPECT_EQ(v->maximum(), 10000);
    EXPECT_EQ(h->pageStep(), 60000);
    EXPECT_EQ(v->pageStep(), 40000);
    EXPECT_EQ(h->singleStep(), 50);
    EXPECT_EQ(h->value(), 0);
    // Moving the bar pans: value v puts the image origin v / 100 view pixels left of the edge.
    h->setValue(20000);
    // 20000 on the bar is 200 view pixels. The view's centre lies 300 further on, and dividing 500
    // by the zoom 0.5 gives image x 1000.
    EXPECT_NEAR(f.window->ImagePivot().x, (200 + 300) / 0.5, 1e-9);
    // Asking for the image's far corner is held to the last position that keeps the view filled,
    // which must agree with both bars' maximum.
    f.window->SetImagePivot(DPoint(2000, 1000));
    EXPECT_EQ(h->value(), 40000);
    EXPECT_EQ(v->value(), 10000);
}

// An image too large at its zoom for hundredths of a view pixel in the bars' int range: the bars
// still reach its far end and follow the view over the whole image on both axes.
TEST(WindowScroll, BarsReachTheFarEndOfAVeryLargeImageAtTheLargestZoom)
{
    // Both axes run through the same steps, since each bar has its own range. At zoom 64 the long
    // side is 400000 * 64 = 25.6 million view pixels; in hundredths that is 2.56 billion, above
    // the int maximum of 2147483647, so the scale used for ordinary images would overflow.
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide" : "tall");
        const int w = wide ? 400000 : 100, h = wide ? 100 : 400000;
        WindowFixture f(600, 400, w, h);
        QScrollBar* bar = wide ? f.window->HorizontalScrollBar() : f.window->VerticalScrollBar();
        const int view = wide ? 600 : 400;
        auto along = [&](const PointT<double>& p) { return wide ? p.x : p.y; };
        f.window->SetImagePivotZoom(DPoint(w, h), 64);
        // The position is read back rather than taken from the request, because the pivot is held
        // half a view away from the edge: 300 / 64 = 4.6875 image pixels for the wide image, 200 /
        // 64 = 3.125 for the tall one.
        const double far = along(f.window->ImagePivot());
        EXPECT_NEAR(far, 400000 - view / 2.0 / 64, 0.5);
        // An overflowed range could turn negative or collapse. This check has to come before the
        // comparison with the maximum, which an empty range would also satisfy.
        EXPECT_LT(bar->minimum(), bar->maximum());
        EXPECT_EQ(bar->value(), bar->maximum()) << "the bar stops short of the image's end";
        // Moving the bar pans over the whole image: its middle and its end.
        bar->setValue(bar->minimum() + (bar->maximum() - bar->minimum()) / 2);
        EXPECT_NEAR(along(f.window->ImagePivot()), 200000, 1.0);
        bar->setValue(bar->maximum());
        EXPECT_NEAR(along(f.window->ImagePivot()), far, 1.0);
        bar->setValue(bar->minimum());
        EXPECT_NEAR(along(f.window->ImagePivot()), view / 2.0 / 64, 1.0);
    }
}

TEST(WindowZoom, ZoomStepsAtAPoint)
{
    WindowFixture f(800, 600, 2000, 2000);
    f.window->SetImagePivotZoom(DPoint(400, 300), 1.0);
    // At zoom 1 in an 800 x 600 view, (400, 300) is the smallest pivot that needs no clamping. The
    // image's origin is then at the view's origin, which the numbers below rely on.
    ASSERT_EQ(f.window->ImagePivot(), PointT<double>(400, 300));
    MoveTool* t = f.window->OwnMoveTool();
    f.window->SetTool(t);
    const PointT<double> at = f.window->Image2Viewport(PointT<double>(100, 50));
    t->DoZoomIn(PointT<int>(int(at.x), int(at.y)), false);
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 1.25);
    // The image point (100, 50) must stay at its place in the view while the zoom goes from 1 to
    // 1.25. Its distance to the pivot shrinks by that factor: 100 + 300 / 1.25 = 340 and 50 + 250
    // / 1.25 = 250.
    EXPECT_NEAR(f.window->ImagePivot().x, 340, 0.5);
    EXPECT_NEAR(f.window->ImagePivot().y, 250, 0.5);
    // At the limits nothing changes.
    f.window->SetImageZoom(64);
    t->DoZoomIn(PointT<int>(10, 10), false);
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 64);
    f.window->SetImageZoom(0.01);
    t->DoZoomOut(PointT<int>(10, 10), false);
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 0.01);
    f.window->SetTool(nullptr);
}

TEST(WindowZoom, HandDragKeepsTheGrabbedPointUnderThePointer)
{
    WindowFixture f(400, 300, 2000, 2000);
    f.window->SetImagePivotZoom(DPoint(1000, 1000), 2.0);
    f.window->SetTool(f.window->OwnMoveTool());
    QSignalSpy settled(f.window.get(), &ImageWindow::DefferedUpdate);
    // Setting the pivot and zoom above starts a settled update of its own. It is waited out and
    // cleared here, otherwise it would be counted as the drag's.
    QTest::qWait(80);
    settled.clear();
    // At zoom 2 the view point (100, 100) is image point (950, 975). The drag covers 60 x 40 view
    // pixels, so the pivot has to move by 30 x 20 image pixels the other way, to (970, 980), to
    // bring the same point under (160, 140).
    const PointT<double> grabbed = f.window->Viewport2Image(PointT<double>(100, 100));
    sendMouse(f.vp(), QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    sendMouse(f.vp(), QEvent::MouseMove, QPoint(160, 140), Qt::NoButton, Qt::LeftButton);
    sendMouse(f.vp(), QEvent::MouseButtonRelease, QPoint(160, 140), Qt::LeftButton, Qt::NoButton);
    const PointT<double> now = f.window->Viewport2Image(PointT<double>(160, 140));
    EXPECT_NEAR(now.x, grabbed.x, 0.5);
    EXPECT_NEAR(now.y, grabbed.y, 0.5);
    // The settled update comes from a timer: wait for it (a loaded machine can delay it well past
    // its interval), then long enough that a second one would show.
    EXPECT_TRUE(!settled.isEmpty() || settled.wait(5000));
    QTest::qWait(80);
    // The press, the move and the release together count as one burst. The wait just before gives
    // a second signal time to arrive and fail the count.
    EXPECT_EQ(settled.count(), 1);
    // A click without movement changes nothing and settles nothing new.
    settled.clear();
    const PointT<double> before = f.window->ImagePivot();
    sendMouse(f.vp(), QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton, Qt::LeftButton);
    sendMouse(f.vp(), QEvent::MouseButtonRelease, QPoint(50, 50), Qt::LeftButton, Qt::NoButton);
    QTest::qWait(80);
    EXPECT_EQ(f.window->ImagePivot(), before);
    EXPECT_EQ(settled.count(), 0);
    f.window->SetTool(nullptr);
}

TEST(WindowRouting, MouseEventsReachTheToolWithFlooredImagePoints)
{
    // The image is 50 x 40, so the zooms run from 12.5 x 10 view pixels, well inside the 400 x 300
    // view, to 800 x 640, larger than the view. Fractional image coordinates arise on the way,
    // where rounding down and rounding toward zero differ.
    for (double zoom : {0.25, 1.0, 3.0, 16.0}) {
        WindowFixture f(400, 300, 50, 40);
        f.window->SetImageZoom(zoom);
        RecordingTool tool;
        f.window->SetTool(&tool);
        const PointT<double> origin = f.window->Image2Viewport(PointT<double>(0, 0));
        // Flooring the origin and stepping one more pixel back gives a point between one and two
        // view pixels outside the image on both axes, even when the origin falls on a fraction of
        // a pixel.
        const QPoint p(int(std::floor(origin.x)) - 1, int(std::floor(origin.y)) - 1);  // just left of / above the image
        sendMouse(f.vp(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
        sendMouse(f.vp(), QEvent::MouseMove, p + QPoint(5, 7), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
        sendMouse(f.vp(), QEvent::MouseButtonRelease, p + QPoint(5, 7), Qt::LeftButton, Qt::NoButton,
                  Qt::ShiftModifier);
        const auto presses = tool.of("press");
        ASSERT_EQ(presses.size(), 1u) << zoom;
        EXPECT_EQ(presses[0].pos, PointT<int>(p.x(), p.y()));
        EXPECT_EQ(presses[0].button, int(Qt::LeftButton));
        EXPECT_TRUE(presses[0].modifiers & Qt::ShiftModifier);
        EXPECT_FALSE(presses[0].hasPen);
        // The band left of and above the image is never column or row 0.
        const PointT<int> img = f.window->Viewport2Image(presses[0].pos);
        // The integer conversion is compared with the floor of the exact one. At zoom 3 the point
        // lies between -0.33 and -0.67 image pixels: the floor is -1, while truncation would give
        // 0 and report the image's first column.
        const PointT<double> at = f.window->Viewport2Image(PointT<double>(p.x(), p.y()));
        EXPECT_EQ(img, PointT<int>(int(std::floor(at.x)), int(std::floor(at.y)))) << zoom;
        EXPECT_LT(img.x, 0) << zoom;
        EXPECT_LT(img.y, 0) << zoom;
        const auto moves = tool.of("move");
        ASSERT_FALSE(moves.empty());
        EXPECT_EQ(moves.back().pos, PointT<int>(p.x() + 5, p.y() + 7));
        const PointT<double> exact = f.window->Viewport2Image(PointT<double>(p.x() + 5, p.y() + 7));
        EXPECT_EQ(f.window->Viewport2Image(moves.back().pos),
                  PointT<int>(int(std::floor(exact.x)), int(std::floor(exact.y))));
        ASSERT_EQ(tool.of("release").size(), 1u);
        // The tool is declared after the fixture and so is destroyed before it. Detaching it first
        // keeps the window from holding a pointer to a tool that is gone; the other tests with a
        // local tool end the same way.
        f.window->SetTool(nullptr);
    }
}

TEST(WindowRouting, TabletPressureReachesTheMatchingMouseEvent)
{
    // Pen data and mouse events arrive separately: the tablet event comes first and is remembered,
    // and the mouse event that follows picks it up. The order of the sends below is therefore part
    // of the test, as is their closeness in time.
    WindowFixture f(400, 300, 100, 100);
    RecordingTool tool;
    f.window->SetTool(&tool);
    const QPointF pos(50, 60);
    // Each pen value is different, so that a mix-up between two fields, such as the tilts or the
    // two pressures, shows in the checks below.
    QTabletEvent press(QEvent::TabletPress, pos, f.vp()->mapToGlobal(QPoint(50, 60)), QTabletEvent::Stylus,
                       QTabletEvent::Pen, 0.75, 12, -7, 0.25, 33.5, 3, Qt::NoModifier, 42, Qt::LeftButton,
                       Qt::LeftButton);
    QApplication::sendEvent(f.vp(), &press);
    sendMouse(f.vp(), QEvent::MouseButtonPress, QPoint(50, 60), Qt::LeftButton, Qt::LeftButton);
    QTabletEvent move(QEvent::TabletMove, pos, f.vp()->mapToGlobal(QPoint(51, 60)), QTabletEvent::Stylus,
                      QTabletEvent::Pen, 0.5, 1, 2, 0, 0, 0, Qt::NoModifier, 42, Qt::NoButton, Qt::LeftButton);
    QApplication::sendEvent(f.vp(), &move);
    sendMouse(f.vp(), QEvent::MouseMove, QPoint(51, 60), Qt::NoButton, Qt::LeftButton);
    sendMouse(f.vp(), QEvent::MouseMove, QPoint(52, 60), Qt::NoButton, Qt::LeftButton);
    // A release Qt reports without a tablet release still carries the pen's last data.
    sendMouse(f.vp(), QEvent::MouseButtonRelease, QPoint(52, 60), Qt::LeftButton, Qt::NoButton);
    const auto presses = tool.of("press");
    ASSERT_EQ(presses.size(), 1u);
    ASSERT_TRUE(presses[0].hasPen);
    EXPECT_FLOAT_EQ(presses[0].pen.pressure, 0.75f);
    EXPECT_EQ(presses[0].pen.xTilt, 12);
    EXPECT_EQ(presses[0].pen.yTilt, -7);
    EXPECT_FLOAT_EQ(presses[0].pen.tangentialPressure, 0.25f);
    EXPECT_FLOAT_EQ(presses[0].pen.rotation, 33.5f);
    EXPECT_EQ(presses[0].pen.z, 3);
    EXPECT_EQ(presses[0].pen.pointerType, int(QTabletEvent::Pen));
    EXPECT_EQ(presses[0].pen.device, int(QTabletEvent::Stylus));
    const auto moves = tool.of("move");
    // The tool may see more moves than were sent, so the checks count from the end. The size check
    // also guards the index size() - 2, which would wrap around for a shorter list.
    ASSERT_GE(moves.size(), 2u);
    EXPECT_TRUE(moves[moves.size() - 2].hasPen);
    EXPECT_FLOAT_EQ(moves[moves.size() - 2].pen.pressure, 0.5f);
    EXPECT_FALSE(moves.back().hasPen);  // only the first move after one tablet move
    const auto releases = tool.of("release");
    ASSERT_EQ(releases.size(), 1u);
    ASSERT_TRUE(releases[0].hasPen);
    // The press stored 0.75 and the tablet move after it 0.5. The release has no tablet event of
    // its own and takes the newer value.
    EXPECT_FLOAT_EQ(releases[0].pen.pressure, 0.5f);  // the later of move and press
    f.window->SetTool(nullptr);
}

TEST(WindowRouting, TabletCacheMatchesWithinItsWindow)
{
    // The cache is filled by hand and the current time is passed to Find, so the limits are
    // checked to the millisecond without waiting. Entry 1 belongs to presses and entry 0 to moves.
    Tablet2MouseCache cache;
    cache.entries[1].time = 1000;
    cache.entries[1].state = 1;
    cache.entries[1].info.pressure = 0.3f;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(cache.Find(&press, 1200), nullptr);  // 200 ms later: none
    // The same entry, 100 ms old, is still accepted. Finding it does not use it up for presses:
    // the double click below matches it as well.
    const TabletInfo* t = cache.Find(&press, 1100);
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->pressure, 0.3f);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A double click has a shorter window than a press: 59 ms after the tablet press it still
    // matches, at 60 ms it does not.
    EXPECT_NE(cache.Find(&dbl, 1059), nullptr);
    EXPECT_EQ(cache.Find(&dbl, 1060), nullptr);
    // Equal times of move and press: a release without its own entry takes the move's data.
    cache.entries[0].time = 1000;
    cache.entries[0].info.pressure = 0.9f;
    QMouseEvent rel(QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // The release comes four seconds after the entries, far beyond the press window, and still
    // finds data: a release is not bound by that age limit. The pressure tells which entry won,
    // 0.9 from the move against 0.3 from the press.
    t = cache.Find(&rel, 5000);
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->pressure, 0.9f);
    EXPECT_EQ(cache.Find(&rel, 5000), nullptr);  // the pen button was cleared
}

TEST(WindowRouting, WheelScrollsZoomsOrGoesToTheTool)
{
    WindowFixture f(400, 300, 3000, 3000);
    f.window->SetImagePivotZoom(DPoint(1500, 1500), 2.0);
    RecordingTool tool;
    // The tool records each wheel event but leaves it unconsumed, so the view acts on it too. That
    // lets one test check both what the tool received and how the view moved.
    tool.consume = false;
    f.window->SetTool(&tool);
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods, QPoint at = QPoint(100, 100)) {
        QWheelEvent e(QPointF(at), QPointF(f.vp()->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        return QApplication::sendEvent(f.vp(), &e);
    };
    PointT<double> p0 = f.window->ImagePivot();
    wheel(-1, Qt::NoModifier);  // any size scrolls 20 view pixels
    // 20 view pixels at zoom 2 are 10 image pixels. The size of the turn does not count, just its
    // sign: the 480 sent next, four notches' worth, goes back by the same 10 pixels and ends at
    // the start.
    EXPECT_NEAR(f.window->ImagePivot().y - p0.y, 10.0, 1e-9);
    wheel(480, Qt::NoModifier);
    EXPECT_NEAR(f.window->ImagePivot().y - p0.y, 0.0, 1e-9);
    wheel(-120, Qt::ControlModifier);  // Control scrolls horizontally
    EXPECT_NEAR(f.window->ImagePivot().x - p0.x, 10.0, 1e-9);
    ASSERT_EQ(tool.of("wheel").size(), 3u);
    // The tool gets the raw angle of -1, not the fixed scroll step the view makes of it.
    EXPECT_EQ(tool.of("wheel")[0].delta, -1);
    // Alt zooms one step about the pointer.
    const PointT<double> q = f.window->Viewport2Image(PointT<double>(100, 100));
    wheel(120, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 3.0);
    const PointT<double> q2 = f.window->Viewport2Image(PointT<double>(100, 100));
    EXPECT_NEAR(q2.x, q.x, 0.5);
    EXPECT_NEAR(q2.y, q.y, 0.5);
    f.window->SetImageZoom(64);
    // The pivot is read again because the zooms above may have moved it. At the largest zoom the
    // Alt step must leave both zoom and pivot alone; a zoom that stayed but still re-centred on
    // the pointer would fail the second check.
    p0 = f.window->ImagePivot();
    wheel(120, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 64);
    EXPECT_EQ(f.window->ImagePivot(), p0);
    // A tool that consumes the wheel keeps the view still.
    tool.consume = true;
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(f.window->ImagePivot(), p0);
    f.window->SetTool(nullptr);
}

// A sideways wheel (a tilt or a sideways swipe) scrolls sideways, whatever the modifiers other
// than Alt; a turn of no angle neither scrolls nor zooms.
TEST(WindowRouting, ASidewaysWheelScrollsSidewaysAndATurnOfNoAngleDoesNothing)
{
    WindowFixture f(400, 300, 3000, 3000);
    f.window->SetImagePivotZoom(DPoint(1500, 1500), 2.0);
    auto wheel = [&](QPoint angle, Qt::KeyboardModifiers mods) {
        const QPoint at(100, 100);
        QWheelEvent e(QPointF(at), QPointF(f.vp()->mapToGlobal(at)), QPoint(), angle, Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.vp(), &e);
    };
    // dx and dy are the expected pivot shift in image pixels and zoom is the zoom afterwards. One
    // scroll step is 20 view pixels, or 10 image pixels at zoom 2, and a negative angle moves the
    // pivot to larger coordinates. The last row is an ordinary vertical turn for comparison.
    struct Case {
        const char* what;
        QPoint angle;
        Qt::KeyboardModifiers mods;
        double dx, dy, zoom;
    };
    const Case cases[] = {
        {"tilt right", QPoint(-120, 0), Qt::NoModifier, 10, 0, 2},
        {"tilt left", QPoint(120, 0), Qt::NoModifier, -10, 0, 2},
        {"tilt with Control", QPoint(-120, 0), Qt::ControlModifier, 10, 0, 2},
        {"no angle", QPoint(0, 0), Qt::NoModifier, 0, 0, 2},
        {"no angle with Control", QPoint(0, 0), Qt::ControlModifier, 0, 0, 2},
        {"no angle with Alt", QPoint(0, 0), Qt::AltModifier, 0, 0, 2},
        {"down", QPoint(0, -120), Qt::NoModifier, 0, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same view, so that a shift left by one row cannot hide or
        // fake the result of the next.
        f.window->SetImagePivotZoom(DPoint(1500, 1500), 2.0);
        wheel(c.angle, c.mods);
        EXPECT_NEAR(f.window->ImagePivot().x - 1500, c.dx, 1e-9);
        EXPECT_NEAR(f.window->ImagePivot().y - 1500, c.dy, 1e-9);
        EXPECT_DOUBLE_EQ(f.window->ImageZoom(), c.zoom);
    }
}

TEST(WindowRouting, KeysModifiersAndTheViewportMask)
{
    WindowFixture f(400, 300, 100, 100);
    RecordingTool tool;
    f.window->SetTool(&tool);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, "a");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, "a");
    QApplication::sendEvent(f.vp(), &press);
    QApplication::sendEvent(f.vp(), &release);
    ASSERT_EQ(tool.of("keypress").size(), 1u);
    EXPECT_EQ(tool.of("keypress")[0].key, unsigned(Qt::Key_A));
    EXPECT_TRUE(tool.of("keypress")[0].modifiers & Qt::ControlModifier);
    ASSERT_EQ(tool.of("keyrelease").size(), 1u);
    // A tool for the second viewport only gets nothing from the first.
    tool.calls.clear();
    // The mask is one bit per viewport, and 2 leaves out the first, the one these events go to. It
    // is changed while the tool is already set, so it has to be read when an event is routed and
    // not once at connection.
    tool.mask = 2;
    QTest::keyPress(f.vp(), Qt::Key_B);
    sendMouse(f.vp(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouse(f.vp(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(tool.of("keypress").empty());
    EXPECT_TRUE(tool.of("press").empty());
    f.window->SetTool(nullptr);
}

TEST(WindowLocalTool, SpaceSwitchesToTheHandAndBack)
{
    WindowFixture f(400, 300, 2000, 2000);
    RecordingTool tool;
    f.window->SetTool(&tool);
    QTest::keyPress(f.vp(), Qt::Key_Space);
    EXPECT_TRUE(f.window->LocalToolActive());
    EXPECT_EQ(f.window->LocalTool(), f.window->OwnMoveTool());
    // The tool's cursor is withdrawn while the hand is active; the counter returns to 1 when Space
    // is released. A missed or doubled step here would leave the cursor hidden or shown twice.
    EXPECT_EQ(f.window->ToolCursorCounter(), 0);
    // An auto-repeated Space does not restart it.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    // The repeat has to be reported as handled, and the hand stays the active tool. Holding the
    // key down sends such events continuously.
    EXPECT_TRUE(QApplication::sendEvent(f.vp(), &repeat));
    EXPECT_TRUE(f.window->LocalToolActive());
    // Mouse goes to the hand, not to the tool.
    tool.calls.clear();
    sendMouse(f.vp(), QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
    sendMouse(f.vp(), QEvent::MouseButtonRelease, QPoint(20, 20), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(tool.of("press").empty());
    QTest::keyRelease(f.vp(), Qt::Key_Space);
    // Releasing Space ends the local tool, and the window's own tool gets its cursor back without
    // being set again.
    EXPECT_FALSE(f.window->LocalToolActive());
    EXPECT_EQ(f.window->ToolCursorCounter(), 1);
    // The local tool can be switched off.
    f.window->SetDisableLocalTool(true);
    QTest::keyPress(f.vp(), Qt::Key_Space);
    EXPECT_FALSE(f.window->LocalToolActive());
    f.window->SetTool(nullptr);
}

TEST(WindowTools, SetToolAndSetFilter)
{
    WindowFixture f(200, 200, 10, 10);
    // A filter with empty handlers that counts how often it is connected and disconnected. Both
    // overrides call the base class first, so that its own connection handling still runs.
    struct Filter : AbstractFilter {
        int connects = 0, disconnects = 0;
        int GetViewportMask() const override { return 1; }
        void UpdateCursor(eCursorUpdateMode) override {}
        void ReservedHook() override {}
        void OnSplitTabChanged(int) override {}
        void OnDeferredUpdate() override {}
        void OnImageZoom(double) override {}
        void OnViewportMove(const PointT<double>&) override {}
        void OnViewportSize(const SizeT<int>&) override {}
        void OnNavigatorSize(const SizeT<int>&) override {}
        void OnKeyPress(unsigned, Qt::KeyboardModifiers, bool, bool&, unsigned long) override {}
        void OnKeyRelease(unsigned, Qt::KeyboardModifiers, bool, bool&, unsigned long) override {}
        void OnConnectImageWindow(ImageWindow* w) override
        {
            AbstractFilter::OnConnectImageWindow(w);
            ++connects;
        }
        void OnDisconnectImageWindow() override
        {
            AbstractFilter::OnDisconnectImageWindow();
            ++disconnects;
        }
    } filter;
    RecordingTool tool;
    f.window->SetTool(&tool);
    f.window->SetTool(&tool);  // the same tool is not connected again
    EXPECT_EQ(tool.of("connect").size(), 1u);
    // Setting a filter drops the current tool and tells it so. The reverse does not hold: the tool
    // set afterwards leaves the filter in place, and both are active together.
    f.window->SetFilter(&filter);
    EXPECT_EQ(f.window->Tool(), nullptr);
    EXPECT_EQ(tool.of("disconnect").size(), 1u);
    f.window->SetTool(&tool);
    EXPECT_EQ(f.window->Tool(), &tool);
    EXPECT_EQ(f.window->Filter(), &filter);
    EXPECT_TRUE(tool.IsToolCursorVisible());
    RecordingTool other;
    // A tool that was not given to a window has no visible cursor, in contrast to the one just
    // set.
    EXPECT_FALSE(other.IsToolCursorVisible());
    f.window->SetFilter(nullptr);
    EXPECT_EQ(filter.disconnects, 1);
}

TEST(WindowDeferred, OneSettledUpdatePerBurst)
{
    WindowFixture f(300, 300, 2000, 2000);
    RecordingTool tool;
    f.window->SetTool(&tool);
    QSignalSpy settled(f.window.get(), &ImageWindow::DefferedUpdate);
    // The fixture's own start-up changes may still have an update pending. It is left to fire and
    // then cleared, from the spy and from the tool's record.
    QTest::qWait(150);
    settled.clear();
    tool.calls.clear();
    f.window->SetImagePivot(DPoint(500, 500));
    QTest::qWait(10);
    f.window->SetImagePivot(DPoint(600, 600));
    // The signal may have arrived before this line, and QSignalSpy::wait waits for a new one, so
    // the spy is checked first. The second wait then leaves time for an unwanted extra update.
    EXPECT_TRUE(!settled.isEmpty() || settled.wait(5000));
    QTest::qWait(120);
    EXPECT_EQ(settled.count(), 1);
    EXPECT_EQ(tool.of("deferred").size(), 1u);
    // Back where the last settled update left the view: nothing new.
    f.window->SetImagePivot(DPoint(700, 700));
    f.window->SetImagePivot(DPoint(600, 600));
    // The view goes to 700 and back to 600 without the event loop running in between. When the
    // timer fires, the view equals the one last reported, so no signal is sent and the count stays
    // at 1.
    QTest::qWait(120);
    EXPECT_EQ(settled.count(), 1);
    f.window->SetTool(nullptr);
}

TEST(WindowSplit, DividedModeWithOneViewportIsSingleMode)
{
    WindowFixture f(300, 200, 100, 100);
    MultiViewport* mv = f.window->Multi();
    mv->SetSplit(2, 0, false);
    // The requested mode is kept, but the mode in effect is 0 as long as there is no second
    // viewport to divide the window with. Code that acts on the layout has to ask for the
    // effective mode.
    EXPECT_EQ(mv->StoredSplitMode(), 2);
    EXPECT_EQ(f.window->SplitMode(), 0);
    EXPECT_EQ(mv->size(), SizeT<int>(300, 200));
    f.window->SetImagePivotZoom(DPoint(50, 50), 2.0);
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 2.0);
    EXPECT_EQ(f.window->ImagePivot(), PointT<double>(50, 50));
    const PointT<double> v = f.window->Image2Viewport(PointT<double>(50, 50));
    // The pivot is drawn at the centre of the full 300 x 200 view. Had the view been divided, the
    // centre would belong to a part of it.
    EXPECT_EQ(v, PointT<double>(150, 100));
}

TEST(WindowSplit, TabbedSyncScalesByImageSizes)
{
    WindowFixture f(400, 300, 1000, 500);
    MultiViewport* mv = f.window->Multi();
    auto* second = new GPU::FastViewport(f.window.get());
    second->setGeometry(f.vp()->geometry());
    second->show();
    mv->SetViewport(SplitSecond, second);
    auto img2 = solidPyramid(500, 500);
    second->Connect(img2.get(), PointT<double>(0, 0), 0, 1.0f);
    QApplication::processEvents();
    mv->SetSplit(1, 0, false);
    f.window->SetImagePivotZoom(DPoint(500, 250), 1.0);
    mv->InternalSyncViewports(SplitFirst, SplitSecond, false);
    // The second image is shown at the size of the first: 1000 / 500 = 2 across and 500 / 500 = 1
    // down, each times the zoom of 1. The pivot keeps its relative place, so (500, 250) in the
    // first image becomes (250, 250) in the second.
    EXPECT_EQ(second->ImageScale(), PointT<double>(2, 1));
    EXPECT_EQ(second->ImagePivot(), PointT<double>(250, 250));
    // The pyramid is declared after the fixture and is destroyed before the window and its
    // viewports, so it is disconnected while both still exist.
    second->Disconnect(img2.get());
    mv->SetViewport(SplitSecond, nullptr);
}

TEST(WindowZoom, HandToolZoomModesFromKeys)
{
    WindowFixture f(400, 300, 2000, 2000);
    MoveTool* t = f.window->OwnMoveTool();
    f.window->SetTool(t);
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(f.vp(), &ctrl);
    // The key alone switches the hand to zooming, before any mouse event. The event carries no
    // Control modifier, so the mode has to come from the key code.
    EXPECT_EQ(t->ZoomMode(), 1);
    EXPECT_EQ(t->CursorKind(), 3);
    f.window->SetImageZoom(1.0);
    sendMouse(f.vp(), QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    sendMouse(f.vp(), QEvent::MouseButtonRelease, QPoint(100, 100), Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 1.25);
    f.window->SetImageZoom(64);
    // The cursor changes as soon as the zoom reaches its limit, without a mouse or key event in
    // between. The click that follows then leaves the zoom at 64.
    EXPECT_EQ(t->CursorKind(), 2);  // the limit cursor
    sendMouse(f.vp(), QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    sendMouse(f.vp(), QEvent::MouseButtonRelease, QPoint(100, 100), Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 64);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(f.vp(), &up);
    EXPECT_EQ(t->ZoomMode(), 0);
    // Control while dragging does not switch to zooming; Escape ends the grab.
    sendMouse(f.vp(), QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    QApplication::sendEvent(f.vp(), &ctrl);
    // A grab in progress has priority: the same key event that switched the mode above is ignored
    // until the drag is over.
    EXPECT_EQ(t->ZoomMode(), 0);
    EXPECT_TRUE(t->Grabbing());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f.vp(), &esc);
    EXPECT_FALSE(t->Grabbing());
    f.window->SetTool(nullptr);
}

TEST(WindowSplit, SingleModeForwardsEverySignalUnlessLocked)
{
    WindowFixture f(300, 300, 2000, 2000);
    MultiViewport* mv = f.window->Multi();
    QSignalSpy zoomed(mv, &MultiViewport::ImageZoomed);
    QSignalSpy moved(mv, &MultiViewport::ViewportMoved);
    f.window->SetImageZoom(2.0);
    EXPECT_EQ(zoomed.count(), 1);
    EXPECT_DOUBLE_EQ(zoomed[0][0].toDouble(), 2.0);
    f.window->SetImagePivot(DPoint(700, 700));
    // The number of moves is left open, unlike the single zoom signal above.
    EXPECT_GE(moved.count(), 1);
    // The lock holds back the signals, not the change: the zoom becomes 3.0 at once, and the
    // signal is dropped rather than kept for the unlock.
    mv->LockSignalPropagation();
    f.window->SetImageZoom(3.0);
    mv->UnlockSignalPropagation();
    EXPECT_EQ(zoomed.count(), 1);  // nothing replayed
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 3.0);
}

TEST(WindowSplit, DividedGeometryOfTheCombinedView)
{
    WindowFixture f(300, 300, 1000, 1000);
    MultiViewport* mv = f.window->Multi();
    auto* second = new GPU::FastViewport(f.window.get());
    mv->SetViewport(SplitSecond, second);
    mv->SetSplit(2, 0, false);
    ASSERT_EQ(mv->SplitMode(), 2);
    // Not swapped: the second viewport takes the left part, the first the right part.
    const RectT<double> r0 = mv->vmrect(SplitFirst, SizeT<int>(200, 300), SizeT<int>(400, 300));
    const RectT<double> r1 = mv->vmrect(SplitSecond, SizeT<int>(200, 300), SizeT<int>(400, 300));
    // Two parts of 200 x 300 form a combined view of 400 x 300. The rectangle is that combined
    // view in the part's own coordinates: the right part starts 200 pixels in, so the combined
    // view starts at -200 for it and at 0 for the left part. Swapping exchanges the two values.
    EXPECT_EQ(r0.left, -200.0);
    EXPECT_EQ(r0.width(), 400.0);
    EXPECT_EQ(r1.left, 0.0);
    mv->SetSplit(2, 0, true);
    EXPECT_EQ(mv->vmrect(SplitFirst, SizeT<int>(200, 300), SizeT<int>(400, 300)).left, 0.0);
    EXPECT_EQ(mv->vmrect(SplitSecond, SizeT<int>(200, 300), SizeT<int>(400, 300)).left, -200.0);
    // The unit pivot stays inside the image: a view 400 wide at zoom 1 centres no nearer the edge
    // than 200 image pixels; the local pivot is shifted by the part's offset.
    const PointT<double> p =
        mv->UnitPivot2Local(SizeT<int>(200, 300), RectT<double>(0, 0, 400, 300), PointT<double>(10, 500),
                            PointT<double>(1, 1));
    // The combined view is 400 wide, so the requested 10 is first raised to 200. The part's centre
    // is at 100 and the combined centre at 200, which moves the local pivot back by 100, to 100.
    // In y, 500 is within 150 to 850 and both heights are equal, so nothing changes.
    EXPECT_DOUBLE_EQ(p.x, 200 - (200 - 100));
    EXPECT_DOUBLE_EQ(p.y, 500);
    // The split is ended before the second viewport is taken away, so the divided mode is not left
    // with one viewport.
    mv->SetSplit(0, 0, false);
    mv->SetViewport(SplitSecond, nullptr);
}

// The window's minimum size: 131 pixels plus the scroll bar in each direction, plus the rulers
// when they are shown; the window cannot be made smaller (the vertical bar's width once went
// uncounted: a scroll bar has no minimum size hint).
TEST(WindowLayout, MinimumSizeIsTheBarsAndRulersPlus131)
{
    WindowFixture f(300, 200, 500, 400);
    QLayout* layout = f.window->layout();
    ASSERT_TRUE(layout);
    // The bars' own thickness, as the layout gives it to them.
    const QSize bars(f.window->VerticalScrollBar()->width() + 131, f.window->HorizontalScrollBar()->height() + 131);
    // With a bar of zero width the sums below would hold even if the bar were left out of the
    // minimum size.
    ASSERT_GT(f.window->VerticalScrollBar()->width(), 0);
    Assistant* assistant = f.window->GetAssistantRW();
    ASSERT_TRUE(assistant);
    assistant->SetRulersEnabled(false);
    EXPECT_EQ(layout->minimumSize(), bars);
    // A request far below the minimum must be held at it. The event loop runs before the size is
    // read, so that pending layout work is done.
    f.window->resize(10, 10);
    QApplication::processEvents();
    EXPECT_GE(f.window->width(), bars.width());
    EXPECT_GE(f.window->height(), bars.height());
    assistant->SetRulersEnabled(true);
    const int rulers = assistant->RulerSize();
    EXPECT_GT(rulers, 0);
    // The top ruler takes height and the left ruler width, so the same thickness is added once in
    // each direction.
    EXPECT_EQ(layout->minimumSize(), bars + QSize(rulers, rulers));
    f.window->resize(10, 10);
    QApplication::processEvents();
    EXPECT_GE(f.window->width(), bars.width() + rulers);
    EXPECT_GE(f.window->height(), bars.height() + rulers);
}

// Dragging a scroll bar's slider pans at once but sends no settled update while the slider is
// held; its release sends one.
TEST(WindowScroll, SliderHeldPansAtOnceAndSettlesAfterRelease)
{
    WindowFixture f(300, 300, 2000, 2000);
    f.window->SetImagePivotZoom(DPoint(1000, 1000), 1.0);
    QScrollBar* h = f.window->HorizontalScrollBar();
    RecordingTool tool;
    f.window->SetTool(&tool);
    QSignalSpy settled(f.window.get(), &ImageWindow::DefferedUpdate);
    // Updates still pending from the set-up are left to fire and then cleared, so that a signal
    // seen while the slider is held can come from the drag alone.
    QTest::qWait(250);
    settled.clear();
    tool.calls.clear();
    // The slider's handle, where the style draws it.
    QStyleOptionSlider option;
    option.initFrom(h);
    option.subControls = QStyle::SC_All;
    option.orientation = Qt::Horizontal;
    option.state |= QStyle::State_Horizontal;
    option.minimum = h->minimum();
    option.maximum = h->maximum();
    option.sliderPosition = option.sliderValue = h->value();
    option.singleStep = h->singleStep();
    option.pageStep = h->pageStep();
    // The style decides where the handle lies, so its rectangle is asked for instead of assumed.
    // The option has to carry the bar's real range, value and page step, since the handle's place
    // and length follow from them. A press beside the handle would page the bar and not hold the
    // slider.
    const QRect handle = h->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, h);
    ASSERT_FALSE(handle.isEmpty());
    const QPoint at = handle.center();
    const double before = f.window->ImagePivot().x;
    const int value = h->value();
    ASSERT_TRUE(h->isSliderDown() == false);
    sendMouse(h, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(h->isSliderDown());
    // Ten moves of 4 pixels with a pause after each let the event loop run during the drag. A
    // timer that ignored the held slider would get the chance to fire here.
    for (int dx = 4; dx <= 40; dx += 4) {
        sendMouse(h, QEvent::MouseMove, at + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
        QTest::qWait(20);
    }
    EXPECT_GT(h->value(), value);
    EXPECT_GT(f.window->ImagePivot().x, before);  // panned at once
    QTest::qWait(300);
    // The 300 ms before this check are longer than the 250 ms allowed for settling elsewhere in
    // this test, so a late update would have arrived.
    EXPECT_EQ(settled.count(), 0);  // nothing settles while the slider is held
    EXPECT_TRUE(tool.of("deferred").empty());
    // The release is at the place of the last move, so it adds no movement of its own. The update
    // that follows reports the panning done while the slider was held.
    sendMouse(h, QEvent::MouseButtonRelease, at + QPoint(40, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(h->isSliderDown());
    EXPECT_TRUE(!settled.isEmpty() || settled.wait(5000));
    QTest::qWait(250);
    EXPECT_EQ(settled.count(), 1);
    EXPECT_EQ(tool.of("deferred").size(), 1u);
    f.window->SetTool(nullptr);
}
