// The colour picker: alpha-weighted means of a small square, the opacity rule, edges, and no pick
// without a data source.
#include <QSignalSpy>
#include <cmath>

#include <gtest/gtest.h>

#include "Fixtures.h"
#include "dataview/EyeDropperTool.h"

using namespace NemroTest;
using Nemro::DataStorage::ColorExchange;

namespace {

struct PickFixture : ::testing::Test {
    WindowFixture f{100, 100, 20, 20};
    DataStorage::PixelPlane plane;
    EyeDropperTool tool;

    void SetUp() override
    {
        qRegisterMetaType<ColorExchange>("Nemro::DataStorage::ColorExchange");
        qRegisterMetaType<IPoint>("Nemro::IPoint");
        f.window->SetImageZoom(1.0);
        f.window->SetTool(&tool);
    }
    void TearDown() override { f.window->SetTool(nullptr); }
    void setImage(const QImage& img)
    {
        DataStorage::QImage2DataStorage<DataStorage::PixelPlane>(plane, img, false, true);
        tool.SetDataSource(&plane);
    }
    // Clicks the view pixel over image pixel (x, y).
    void clickImage(int x, int y)
    {
        const PointT<int> v = f.window->Image2Viewport(PointT<int>(x, y));
        sendMouse(f.vp(), QEvent::MouseButtonPress, QPoint(v.x, v.y), Qt::LeftButton, Qt::LeftButton);
        sendMouse(f.vp(), QEvent::MouseButtonRelease, QPoint(v.x, v.y), Qt::LeftButton, Qt::NoButton);
    }
};

}  // namespace

TEST_F(PickFixture, AlphaWeightedMeanOfTheSquare)
{
    QImage img(20, 20, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 255, 255));
    img.setPixel(10, 10, qRgba(255, 0, 0, 0));  // transparent pixels are skipped ...
    img.setPixel(9, 10, qRgba(255, 0, 0, 128));  // ... half-transparent ones weigh half
    setImage(img);
    QSignalSpy press(&tool, &EyeDropperTool::mousePress);
    clickImage(10, 10);
    ASSERT_EQ(press.count(), 1);
    const ColorExchange c = press[0][0].value<ColorExchange>();
    const double a = 128 / 255.0;
    EXPECT_NEAR(c.components[0], a / (7 + a), 1e-5);  // red
    EXPECT_NEAR(c.components[2], 7 / (7 + a), 1e-5);  // blue
    EXPECT_FLOAT_EQ(c.components[3], 1.0f);           // reported opaque
    EXPECT_EQ(press[0][1].value<IPoint>(), IPoint(10, 10));
}

TEST_F(PickFixture, CornerAveragesTheInsidePartAndTransparencyPicksNothing)
{
    QImage img(20, 20, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 0, 0));
    img.setPixel(0, 0, qRgba(255, 0, 0, 255));
    img.setPixel(1, 0, qRgba(0, 255, 0, 255));
    setImage(img);
    QSignalSpy press(&tool, &EyeDropperTool::mousePress);
    QSignalSpy requested(&tool, &EyeDropperTool::colorRequested);
    clickImage(0, 0);  // 2 x 2 inside: mean alpha 0.5, colour the mean of red and green
    ASSERT_EQ(press.count(), 1);
    const ColorExchange c = press[0][0].value<ColorExchange>();
    EXPECT_NEAR(c.components[0], 0.5, 1e-6);
    EXPECT_NEAR(c.components[1], 0.5, 1e-6);
    clickImage(15, 15);  // fully transparent: no pick
    EXPECT_EQ(press.count(), 1);
    EXPECT_EQ(requested.count(), 2);
    // Just at 10/255 on average picks; below does not.
    img.fill(qRgba(0, 0, 0, 0));
    img.setPixel(10, 10, qRgba(0, 0, 255, 90));  // 90 / 9 = 10
    setImage(img);
    clickImage(10, 10);
    EXPECT_EQ(press.count(), 2);
    img.setPixel(10, 10, qRgba(0, 0, 255, 89));
    setImage(img);
    clickImage(10, 10);
    EXPECT_EQ(press.count(), 2);
}

TEST_F(PickFixture, NoDataSourceReportsNoPickAndOutsideAsksNothing)
{
    QSignalSpy press(&tool, &EyeDropperTool::mousePress);
    QSignalSpy requested(&tool, &EyeDropperTool::colorRequested);
    QSignalSpy released(&tool, &EyeDropperTool::mouseRelease);
    clickImage(5, 5);
    EXPECT_EQ(press.count(), 0);
    EXPECT_EQ(requested.count(), 1);
    EXPECT_EQ(released.count(), 1);
    clickImage(-3, 5);  // outside the image: not even a request
    EXPECT_EQ(requested.count(), 1);
    ColorExchange out;
    out.components[0] = 0.25f;
    EXPECT_FALSE(tool.MarkColor(PointT<int>(5, 5), out));
    EXPECT_FLOAT_EQ(out.components[0], 0.25f);  // untouched
}

TEST_F(PickFixture, DragReportsColoursAndPointTypesFollowModifiers)
{
    QImage img(20, 20, QImage::Format_ARGB32);
    img.fill(qRgba(10, 20, 30, 255));
    setImage(img);
    tool.SetPointTypesEnabled(true);
    QSignalSpy selected(&tool, &EyeDropperTool::colorSelected);
    QSignalSpy types(&tool, &EyeDropperTool::pointTypeChanged);
    QSignalSpy points(&tool, &EyeDropperTool::pointSelected);
    const PointT<int> v = f.window->Image2Viewport(PointT<int>(4, 4));
    sendMouse(f.vp(), QEvent::MouseButtonPress, QPoint(v.x, v.y), Qt::LeftButton, Qt::LeftButton);
    sendMouse(f.vp(), QEvent::MouseMove, QPoint(v.x + 1, v.y), Qt::NoButton, Qt::LeftButton);
    sendMouse(f.vp(), QEvent::MouseMove, QPoint(v.x + 2, v.y), Qt::NoButton, Qt::LeftButton);
    sendMouse(f.vp(), QEvent::MouseButtonRelease, QPoint(v.x + 2, v.y), Qt::LeftButton, Qt::NoButton,
              Qt::ShiftModifier);
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(points.count(), 1);
    ASSERT_GE(types.count(), 1);
    EXPECT_EQ(types.last()[0].toInt(), 1);
    // As X11 reports it: the state before the press; Qt adds the key's own modifier.
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(f.vp(), &alt);
    EXPECT_EQ(tool.PointType(), 2);
}

TEST(EyeDropperMeta, MetaObjectCastsToTheToolInterface)
{
    // The picker is a QObject whose meta-object also answers for its tool base under the base's
    // qualified name, so code holding it as a QObject reaches the tool interface by name.
    EyeDropperTool tool;
    QObject* object = &tool;
    EXPECT_EQ(object->qt_metacast("Nemro::DataView::EyeDropperTool"), static_cast<void*>(&tool));
    EXPECT_EQ(object->qt_metacast("DataView::AbstractTool"),
              static_cast<void*>(static_cast<AbstractTool*>(&tool)));
    EXPECT_NE(object->qt_metacast("DataView::AbstractTool"), static_cast<void*>(object));
}

// At zoom 4 and above the view pixels left of and above the image's first column and row lie
// outside the image: they ask for no colour, while the first view pixel over the image picks.
TEST_F(PickFixture, ViewPixelsJustLeftOfOrAboveTheImageAreOutsideAtEveryZoom)
{
    QImage img(20, 20, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 255, 255));
    setImage(img);
    for (double zoom : {1.0, 4.0, 8.0, 16.0}) {
        SCOPED_TRACE(zoom);
        f.window->SetImagePivotZoom(DPoint(10, 10), zoom, false);
        QSignalSpy requested(&tool, &EyeDropperTool::colorRequested);
        const PointT<double> corner = f.vp()->Image2Viewport(PointT<double>(0, 0));
        const int x0 = int(std::ceil(corner.x)), y0 = int(std::ceil(corner.y));
        auto click = [&](int x, int y) {
            sendMouse(f.vp(), QEvent::MouseButtonPress, QPoint(x, y), Qt::LeftButton, Qt::LeftButton);
            sendMouse(f.vp(), QEvent::MouseButtonRelease, QPoint(x, y), Qt::LeftButton, Qt::NoButton);
        };
        for (int d = 1; d < int(zoom); ++d) {
            click(x0 - d, y0 + 2);
            click(x0 + 2, y0 - d);
        }
        EXPECT_EQ(requested.count(), 0);
        click(x0, y0);
        EXPECT_EQ(requested.count(), 1);
    }
}
