// The real road with the transform editor: quorvane-host loads the plug-in, which starts
// Quorvane; under Xvfb xdotool drags the move tool's corner handle (the transform editor opens
// and shrinks the layer in the view), then either cancels with Escape, after which the host's
// image comes back exactly as it went in, or confirms with Return, after which it is the
// project's own bicubic transform of the input through the same scale; then presses Apply.

#include "HostImage.h"
#include "datastorage/pixels/DataChannel.h"
#include "document/layers/RasterLayer.h"
#include "PluginTestSupport.h"
#include "WindowRoad.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace PluginTest;
using Nemro::HostApp::ColorModel;
using Nemro::HostApp::HostImage;

TEST(TransformRoad, ACancelledCornerDragLeavesTheImageAsItWas)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const unsigned colour[4] = {30, 160, 210, 255};
    const HostImage image = WindowRoad::plainImage(200, 150, true, colour[0], colour[1], colour[2]);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), image, error)) << error;
    ASSERT_TRUE(QDir().mkpath(box.file("shots")));
    const WindowRoad::DriverRun run = WindowRoad::runDriver(box, TRANSFORM_DRIVER, in, out, WindowRoad::quoted(box.file("shots")) + " 30 160 210", 180);
    const std::string& output = run.output;
    ASSERT_TRUE(run.succeeded()) << output;
    EXPECT_NE(output.find("image shrunk"), std::string::npos) << output;
    EXPECT_NE(output.find("image back"), std::string::npos) << output;
    EXPECT_NE(output.find("result = 0"), std::string::npos) << output;

    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    ASSERT_EQ(result.width, image.width);
    ASSERT_EQ(result.height, image.height);
    ASSERT_EQ(result.planes(), 4);
    long changed = 0;
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x)
            for (int p = 0; p < 4; ++p) changed += result.sample(x, y, p) != image.sample(x, y, p);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

namespace TransformRoadCorner {

// How the host's `result` differs from the project's own bicubic transform of the plain `image`
// of `colour` through the scale the corner drag of transform-cancel.sh gives (the aspect lock
// keeps the vertical ratio: the press one pixel inside the corner at contents row 149 ends 32
// view pixels higher at 100 %): the samples that differ, and the pixels the transform covers.
struct Difference {
    long differ = 0;
    long covered = 0;
};

Difference fromCornerTransform(const HostImage& image, const unsigned colour[4], const HostImage& result)
{
    namespace DS = Nemro::DataStorage;
    using Nemro::Detail::PointT;
    using Nemro::Detail::RectT;
    using Nemro::Detail::SizeT;
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8,
                         SizeT<int>(image.width, image.height), Nemro::SmartPtr<Nemro::CMM::cProfile>());
    const DS::Channel ids[4] = {DS::Red, DS::Green, DS::Blue, DS::Alpha};
    for (int p = 0; p < 4; ++p) {
        const uint8_t v = uint8_t(colour[p]);
        plane.channelReadWrite(ids[p])->fillRect(RectT<int>(0, 0, image.width, image.height), &v);
    }
    Nemro::Document::RasterLayer source;
    source.SetPlane(DS::PixelPlane::shared_ptr_t(new DS::PixelPlane(plane)));
    Nemro::Document::RasterLayer expected(source);
    Nemro::Document::sDocXForm x;
    x.ContentsResize(PointT<int>(0, 0), SizeT<int>(image.width, image.height));
    x.ChangePivot(PointT<double>(0, 0));
    const double s = (149.0 - 32.0) / 149.0;
    x.scale = PointT<double>(s, s);
    x.UpdateMatrices();
    Nemro::Document::BufferMgr buffers;
    expected.Transform(&source, x, SizeT<int>(image.width, image.height), buffers, Nemro::Document::XFormStrategies(), nullptr);
    const DS::PixelPlane& e = expected.RasterPlane();
    Difference d;
    for (int y = 0; y < image.height; ++y)
        for (int xx = 0; xx < image.width; ++xx) {
            const int u = xx - expected.Offset().x, v = y - expected.Offset().y;
            unsigned want[4] = {0, 0, 0, 0};
            if (u >= 0 && v >= 0 && u < e.size().width && v < e.size().height)
                for (int p = 0; p < 4; ++p) {
                    uint8_t b = 0;
                    DS::getData(*e.channelReadOnly(ids[p]), RectT<int>(u, v, u + 1, v + 1), &b, 1);
                    want[p] = b;
                }
            d.covered += want[3] != 0;
            if (want[3] == 0) {
                d.differ += result.sample(xx, y, 3) != 0;
                continue;
            }
            for (int p = 0; p < 4; ++p) d.differ += result.sample(xx, y, p) != want[p];
        }
    return d;
}

} // namespace TransformRoadCorner

// The same drag confirmed with Return: the host's image is the project's own bicubic transform of
// the input through the scale the drag gives.
TEST(TransformRoad, AConfirmedCornerDragGivesTheInProcessTransform)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const unsigned colour[4] = {30, 160, 210, 255};
    const HostImage image = WindowRoad::plainImage(200, 150, true, colour[0], colour[1], colour[2]);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), image, error)) << error;
    ASSERT_TRUE(QDir().mkpath(box.file("shots")));
    const WindowRoad::DriverRun run = WindowRoad::runDriver(box, TRANSFORM_DRIVER, in, out, WindowRoad::quoted(box.file("shots")) + " 30 160 210 ok", 180);
    const std::string& output = run.output;
    ASSERT_TRUE(run.succeeded()) << output;
    EXPECT_NE(output.find("transform kept"), std::string::npos) << output;
    EXPECT_NE(output.find("result = 0"), std::string::npos) << output;

    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    ASSERT_EQ(result.width, image.width);
    ASSERT_EQ(result.height, image.height);
    ASSERT_EQ(result.planes(), 4);
    const TransformRoadCorner::Difference d = TransformRoadCorner::fromCornerTransform(image, colour, result);
    EXPECT_GT(d.covered, 100 * 80);
    EXPECT_EQ(d.differ, 0);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

// While the transform editor is open, the wheel over its panel's X field, which the user has not
// clicked, scrolls the panel column and leaves the field: the view and the column show what they
// showed before once the column is back at its top, and the confirmed transform is the drag's
// alone, as without the wheel.
TEST(TransformRoad, TheWheelOverTheTransformPanelScrollsItAndLeavesTheTransform)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const unsigned colour[4] = {30, 160, 210, 255};
    const HostImage image = WindowRoad::plainImage(200, 150, true, colour[0], colour[1], colour[2]);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), image, error)) << error;
    ASSERT_TRUE(QDir().mkpath(box.file("shots")));
    const WindowRoad::DriverRun run = WindowRoad::runDriver(box, TRANSFORM_DRIVER, in, out, WindowRoad::quoted(box.file("shots")) + " 30 160 210 wheel", 240);
    const std::string& output = run.output;
    ASSERT_TRUE(run.succeeded()) << output;
    EXPECT_NE(output.find("column scrolled"), std::string::npos) << output;
    EXPECT_NE(output.find("view as before"), std::string::npos) << output;
    EXPECT_NE(output.find("column as before"), std::string::npos) << output;
    EXPECT_NE(output.find("transform kept"), std::string::npos) << output;
    EXPECT_NE(output.find("result = 0"), std::string::npos) << output;

    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    ASSERT_EQ(result.width, image.width);
    ASSERT_EQ(result.height, image.height);
    ASSERT_EQ(result.planes(), 4);
    const TransformRoadCorner::Difference d = TransformRoadCorner::fromCornerTransform(image, colour, result);
    EXPECT_GT(d.covered, 100 * 80);
    EXPECT_EQ(d.differ, 0) << "the layer is not where the drag alone puts it";
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

namespace TransformRoadLocal {

// A 200 x 150 RGBA image: a solid band along the top (the drivers find the image by it), below
// it a smooth ramp in red and green with a dark square of sharp edges, so that a turn moves
// every kind of detail the bicubic kernel sees.
constexpr unsigned kBand[3] = {30, 160, 210};

HostImage turnSource()
{
    HostImage image;
    image.model = ColorModel::RGB;
    image.bits = 8;
    image.alpha = true;
    image.width = 200;
    image.height = 150;
    image.data.assign(static_cast<std::size_t>(image.rowBytes() * image.height), 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            unsigned rgb[3] = {kBand[0], kBand[1], kBand[2]};
            if (y >= 30) {
                rgb[0] = unsigned(x * 255 / 199);
                rgb[1] = unsigned((y - 30) * 255 / 119);
                rgb[2] = unsigned(64 + (x + y) % 64);
                if (x >= 70 && x < 130 && y >= 60 && y < 110) rgb[0] = rgb[1] = rgb[2] = 20;
            }
            for (int p = 0; p < 3; ++p) image.setSample(x, y, p, rgb[p]);
            image.setSample(x, y, 3, 255);
        }
    return image;
}

// The angle the transform frame takes from a drag that turns round the pivot from `press` to
// `release` (offsets from the pivot in view pixels): the difference of the two directions in
// degrees, wrapped into -180..180 and kept to hundredths, in the frame's own precision.
float dragAngle(int px, int py, int rx, int ry)
{
    const double a0 = std::atan2(double(py), double(px)), a1 = std::atan2(double(ry), double(rx));
    float a = float((a1 - a0) * 57.295780181884766);
    while (a < -180.f) a += 360.f;
    while (a > 180.f) a -= 360.f;
    return float(std::round(double(a) * 100.0) / 100.0);
}

WindowRoad::DriverRun runRotate(Sandbox& box, const QString& in, const QString& out, const char* press, const char* release,
                    const char* end)
{
    EXPECT_TRUE(QDir().mkpath(box.file("shots")));
    return WindowRoad::runDriver(box, ROTATE_DRIVER, in, out,
                                 WindowRoad::quoted(box.file("shots")) + " 30 160 210 200 150 " + press + " " + release +
                                     " " + end,
                                 240);
}

} // namespace TransformRoadLocal

// The press just outside the bottom-right corner (8 px right of and below it: away from the
// corner handle, within the frame's turning band) and a drag round the centre to a point about
// 20 degrees further on, confirmed with Return and applied. The host's image is the project's own
// bicubic turn of the input by the angle the frame takes from those two points, through the
// centre. Tolerance: every sample within 1 level of the in-process result (the commit and the
// reference run the same resampling; the level allows for a rounding difference of the two
// threads' schedules), and at least 99 % of them exactly equal; pixels the turned layer leaves
// uncovered are transparent.
TEST(TransformRoad, ATurnDraggedOutsideTheCornerGivesTheInProcessTurn)
{
    using namespace TransformRoadLocal;
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HostImage image = turnSource();
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), image, error)) << error;
    const WindowRoad::DriverRun run = runRotate(box, in, out, "108,83", "73,115", "ok");
    ASSERT_TRUE(run.succeeded()) << run.output;
    EXPECT_NE(run.output.find("turn kept"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("result = 0"), std::string::npos) << run.output;

    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    ASSERT_EQ(result.width, image.width);
    ASSERT_EQ(result.height, image.height);
    ASSERT_EQ(result.planes(), 4);

    namespace DS = Nemro::DataStorage;
    using Nemro::Detail::PointT;
    using Nemro::Detail::RectT;
    using Nemro::Detail::SizeT;
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8,
                         SizeT<int>(image.width, image.height), Nemro::SmartPtr<Nemro::CMM::cProfile>());
    const DS::Channel ids[4] = {DS::Red, DS::Green, DS::Blue, DS::Alpha};
    for (int p = 0; p < 4; ++p) {
        std::vector<uint8_t> samples(static_cast<std::size_t>(image.width * image.height));
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                samples[static_cast<std::size_t>(y * image.width + x)] = uint8_t(image.sample(x, y, p));
        DS::setData(*plane.channelReadWrite(ids[p]), RectT<int>(0, 0, image.width, image.height), samples.data(),
                    image.width);
    }
    Nemro::Document::RasterLayer source;
    source.SetPlane(DS::PixelPlane::shared_ptr_t(new DS::PixelPlane(plane)));
    Nemro::Document::RasterLayer expected(source);
    Nemro::Document::sDocXForm x;
    x.ContentsResize(PointT<int>(0, 0), SizeT<int>(image.width, image.height));
    x.angle = dragAngle(108, 83, 73, 115);
    ASSERT_NEAR(x.angle, 20.05f, 0.005f);
    x.UpdateMatrices();
    Nemro::Document::BufferMgr buffers;
    expected.Transform(&source, x, SizeT<int>(image.width, image.height), buffers, Nemro::Document::XFormStrategies(), nullptr);
    const DS::PixelPlane& e = expected.RasterPlane();
    long off = 0, beyondOne = 0, samples = 0, uncovered = 0;
    for (int y = 0; y < image.height; ++y)
        for (int xx = 0; xx < image.width; ++xx) {
            const int u = xx - expected.Offset().x, v = y - expected.Offset().y;
            unsigned want[4] = {0, 0, 0, 0};
            if (u >= 0 && v >= 0 && u < e.size().width && v < e.size().height)
                for (int p = 0; p < 4; ++p) {
                    uint8_t b = 0;
                    DS::getData(*e.channelReadOnly(ids[p]), RectT<int>(u, v, u + 1, v + 1), &b, 1);
                    want[p] = b;
                }
            if (want[3] == 0) {
                ++uncovered;
                beyondOne += result.sample(xx, y, 3) != 0;
                continue;
            }
            for (int p = 0; p < 4; ++p) {
                const int d = std::abs(int(result.sample(xx, y, p)) - int(want[p]));
                ++samples;
                off += d != 0;
                beyondOne += d > 1;
            }
        }
    std::printf("turn: %ld of %ld samples one level off, %ld pixels uncovered\n", off, samples, uncovered);
    // A turn of 20 degrees uncovers the four corners of the canvas.
    EXPECT_GT(uncovered, 1000);
    EXPECT_EQ(beyondOne, 0);
    EXPECT_LE(off * 100, samples) << off << " of " << samples << " samples differ by one level";
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

// The same turn undone with Escape and the editor cancelled with a second Escape: Apply gives the
// input back, sample for sample.
TEST(TransformRoad, ACancelledTurnLeavesTheImageAsItWas)
{
    using namespace TransformRoadLocal;
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HostImage image = turnSource();
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), image, error)) << error;
    const WindowRoad::DriverRun run = runRotate(box, in, out, "108,83", "73,115", "cancel");
    ASSERT_TRUE(run.succeeded()) << run.output;
    EXPECT_NE(run.output.find("turn undone"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("editor cancelled"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("result = 0"), std::string::npos) << run.output;
    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    ASSERT_EQ(result.width, image.width);
    ASSERT_EQ(result.height, image.height);
    ASSERT_EQ(result.planes(), 4);
    long changed = 0;
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x)
            for (int p = 0; p < 4; ++p) changed += result.sample(x, y, p) != image.sample(x, y, p);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
