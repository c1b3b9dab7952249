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
