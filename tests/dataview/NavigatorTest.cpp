// The navigator: attached to the window's split-view object, its zoom field, buttons and slider
// drive the main view, and a click in the overview centres the main view there.
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

#include "Fixtures.h"
#include "dataview/Navigator.h"
#include "gpu/ImageScale.h"

using namespace NemroTest;

TEST(NavigatorTest, ZoomBarAndOverviewDriveTheMainView)
{
    WindowFixture f(400, 300, 4000, 3000);
    Navigator nav;
    nav.resize(220, 220);
    nav.show();
    QTest::qWaitForWindowExposed(&nav);
    EXPECT_FALSE(nav.ZoomEdit()->isEnabled());  // no image yet
    f.window->SetNavigator(&nav);
    auto overview = solidPyramid(400, 300);
    nav.Viewport()->Connect(overview.get(), PointT<double>(0, 0), 0, 1.0f);
    QApplication::processEvents();
    EXPECT_TRUE(nav.ZoomEdit()->isEnabled());
    nav.CalcSyncViewportScale();
    EXPECT_EQ(nav.SyncScale(), PointT<double>(10, 10));

    auto type = [&](const QString& text) {
        nav.ZoomEdit()->setEditText(text);
        emit nav.ZoomEdit()->lineEdit()->editingFinished();
    };
    type("150");
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 1.5);
    type("12.34%");
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 0.123);
    type("letters");
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 0.123);
    EXPECT_EQ(nav.ZoomEdit()->currentText(), QString("letters"));
    f.window->SetImageZoom(1.0);
    EXPECT_EQ(nav.ZoomEdit()->currentText(), QString("100%"));
    EXPECT_EQ(nav.ZoomSlider()->value(), 80000);
    nav.ZoomButtonIn()->click();
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 1.25);
    nav.ZoomButtonOut()->click();
    nav.ZoomButtonOut()->click();
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 0.66);
    EXPECT_EQ(nav.ZoomEdit()->currentText(), QString("66%"));
    nav.ZoomSlider()->setValue(int(Nemro::ImageScale(2.0).AsPos() * 160000));
    EXPECT_NEAR(f.window->ImageZoom(), 2.0, 0.001);

    // A click outside the frame centres the main view on the clicked point.
    f.window->SetImageZoom(1.0);
    const PointT<double> target = nav.Viewport()->Image2Viewport(PointT<double>(300, 200));
    const QPoint at(int(target.x), int(target.y));
    sendMouse(nav.Viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(nav.Viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    const PointT<double> clicked = nav.Viewport()->Viewport2Image(PointT<double>(at.x(), at.y()));
    EXPECT_NEAR(f.window->ImagePivot().x, clicked.x * 10, 1.0);
    EXPECT_NEAR(f.window->ImagePivot().y, clicked.y * 10, 1.0);

    nav.Viewport()->Disconnect(overview.get());
    f.window->SetNavigator(nullptr);
}

TEST(NavigatorTest, ListChoicesArriveQueuedAndTheFrameDragsWithoutAJump)
{
    WindowFixture f(400, 300, 4000, 3000);
    Navigator nav;
    nav.resize(220, 220);
    nav.show();
    QTest::qWaitForWindowExposed(&nav);
    f.window->SetNavigator(&nav);
    auto overview = solidPyramid(400, 300);
    nav.Viewport()->Connect(overview.get(), PointT<double>(0, 0), 0, 1.0f);
    QApplication::processEvents();
    f.window->SetImageZoom(1.0);
    ASSERT_EQ(nav.ZoomEdit()->currentIndex(), 0);

    // The arrow keys walk the list (over the separator) and choose at once; the choice is acted
    // on once the event loop has run.
    QTest::keyClick(nav.ZoomEdit(), Qt::Key_Down);
    EXPECT_EQ(nav.ZoomEdit()->currentText(), QString("25%"));
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 1.0);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 0.25);
    QTest::keyClick(nav.ZoomEdit(), Qt::Key_Up);  // "Fit image": 4000 x 3000 into 400 x 300
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(f.window->ImageZoom(), 0.1);
    EXPECT_EQ(nav.ZoomEdit()->currentText(), QString("10%"));

    // Pressing inside the frame keeps the main view where it is; moving then pans it by the
    // overview distance times the scale between the two images.
    f.window->SetImagePivotZoom(DPoint(1000, 1000), 1.0);
    QApplication::processEvents();
    const PointT<double> start = f.window->ImagePivot();
    const PointT<double> centre = nav.Viewport()->Image2Viewport(PointT<double>(start.x / 10, start.y / 10));
    // Off the frame's centre, so that a press taken as a miss would move the view there.
    const QPoint at(int(centre.x) + 5, int(centre.y) + 3);
    sendMouse(nav.Viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(nav.Dragging());
    EXPECT_EQ(f.window->ImagePivot(), start);
    const QPoint to = at + QPoint(7, 5);
    sendMouse(nav.Viewport(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    const PointT<double> a = nav.Viewport()->Viewport2Image(PointT<double>(at.x(), at.y()));
    const PointT<double> b = nav.Viewport()->Viewport2Image(PointT<double>(to.x(), to.y()));
    // The main view holds its pivot to whole pixels.
    EXPECT_NEAR(f.window->ImagePivot().x, start.x + (b.x - a.x) * 10, 1.0);
    EXPECT_NEAR(f.window->ImagePivot().y, start.y + (b.y - a.y) * 10, 1.0);
    sendMouse(nav.Viewport(), QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(nav.Dragging());

    nav.Viewport()->Disconnect(overview.get());
    f.window->SetNavigator(nullptr);
}

TEST(NavigatorTest, ShadeCoversWhatTheMainViewDoesNotShow)
{
    WindowFixture f(400, 300, 4000, 3000);
    Navigator nav;
    nav.resize(220, 220);
    nav.show();
    QTest::qWaitForWindowExposed(&nav);
    f.window->SetNavigator(&nav);
    auto overview = solidPyramid(400, 300);
    nav.Viewport()->Connect(overview.get(), PointT<double>(0, 0), 0, 1.0f);
    QApplication::processEvents();
    auto shown = [&] {
        int n = 0;
        for (int id = 1; id <= 4; ++id) n += nav.Shade().IsVisible(id) ? 1 : 0;
        return n;
    };
    // A part in the middle of the image: four pieces around the frame.
    f.window->SetImagePivotZoom(DPoint(2000, 1500), 1.0);
    QApplication::processEvents();
    EXPECT_TRUE(nav.Frame().IsVisibleFlag());
    EXPECT_TRUE(nav.Shade().IsVisibleFlag());
    EXPECT_EQ(shown(), 4);
    // The top-left corner: only the right and bottom pieces are left.
    f.window->SetImagePivotZoom(DPoint(0, 0), 1.0);
    QApplication::processEvents();
    EXPECT_EQ(shown(), 2);
    // The whole image in view: nothing to shade.
    f.window->Fit2Viewport();
    QApplication::processEvents();
    EXPECT_EQ(shown(), 0);

    nav.Viewport()->Disconnect(overview.get());
    f.window->SetNavigator(nullptr);
}
