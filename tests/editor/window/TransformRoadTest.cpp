// The real road with the transform editor: quorvane-host loads the plug-in, which starts
// Quorvane; under Xvfb xdotool drags the move tool's corner handle (the transform editor opens
// and shrinks the layer in the view), then either cancels with Escape, after which the host's
// image comes back exactly as it went in, or confirms with Return, after which it is the
// project's own bicubic transform of the input through the same scale; then presses Apply.

#include "HostImage.h"
#include "datastorage/pixels/DataChannel.h"
#include "document/layers/RasterLayer.h"
#include "PluginTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

using namespace PluginTest;
using Nemro::HostApp::ColorModel;
using Nemro::HostApp::HostImage;

TEST(TransformRoad, ACancelledCornerDragLeavesTheImageAsItWas)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    HostImage image;
    image.model = ColorModel::RGB;
    image.bits = 8;
    image.alpha = true;
    image.width = 200;
    image.height = 150;
    image.data.assign(static_cast<std::size_t>(image.rowBytes() * image.height), 0);
    const unsigned colour[4] = {30, 160, 210, 255};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int p = 0; p < 4; ++p) image.setSample(x, y, p, colour[p]);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), image, error)) << error;
    ASSERT_TRUE(QDir().mkpath(box.file("shots")));
    const std::string log = box.file("road.log").toStdString();
    const std::string command =
        "env -u QT_QPA_PLATFORM -u NEMRO_NO_DIALOGS -u NEMRO_RPC_LOG XDG_DATA_HOME='" + box.data().toStdString() +
        "' XDG_RUNTIME_DIR='" + box.runtime().toStdString() + "' XDG_CONFIG_HOME='" + box.file("config").toStdString() +
        "' QUORVANE_EDITOR='" QUORVANE_EDITOR_PATH "' timeout 180 bash '" XVFB_EXEC "' bash '" TRANSFORM_DRIVER
        "' '" QUORVANE_HOST_PATH "' '" QUORVANE_PLUGIN_PATH "' '" + in.toStdString() + "' '" + out.toStdString() + "' '" +
        box.file("shots").toStdString() + "' 30 160 210 > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream f(log);
    const std::string output{std::istreambuf_iterator<char>(f), {}};
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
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

// The same drag confirmed with Return: the host's image is the project's own bicubic transform of
// the input through the scale the drag gives (the aspect lock keeps the vertical ratio: the
// press one pixel inside the corner at contents row 149 ends 32 view pixels higher at 100 %).
TEST(TransformRoad, AConfirmedCornerDragGivesTheInProcessTransform)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    HostImage image;
    image.model = ColorModel::RGB;
    image.bits = 8;
    image.alpha = true;
    image.width = 200;
    image.height = 150;
    image.data.assign(static_cast<std::size_t>(image.rowBytes() * image.height), 0);
    const unsigned colour[4] = {30, 160, 210, 255};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int p = 0; p < 4; ++p) image.setSample(x, y, p, colour[p]);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), image, error)) << error;
    ASSERT_TRUE(QDir().mkpath(box.file("shots")));
    const std::string log = box.file("road.log").toStdString();
    const std::string command =
        "env -u QT_QPA_PLATFORM -u NEMRO_NO_DIALOGS -u NEMRO_RPC_LOG XDG_DATA_HOME='" + box.data().toStdString() +
        "' XDG_RUNTIME_DIR='" + box.runtime().toStdString() + "' XDG_CONFIG_HOME='" + box.file("config").toStdString() +
        "' QUORVANE_EDITOR='" QUORVANE_EDITOR_PATH "' timeout 180 bash '" XVFB_EXEC "' bash '" TRANSFORM_DRIVER
        "' '" QUORVANE_HOST_PATH "' '" QUORVANE_PLUGIN_PATH "' '" + in.toStdString() + "' '" + out.toStdString() + "' '" +
        box.file("shots").toStdString() + "' 30 160 210 ok > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream f(log);
    const std::string output{std::istreambuf_iterator<char>(f), {}};
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("transform kept"), std::string::npos) << output;
    EXPECT_NE(output.find("result = 0"), std::string::npos) << output;

    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    ASSERT_EQ(result.width, image.width);
    ASSERT_EQ(result.height, image.height);
    ASSERT_EQ(result.planes(), 4);
    // The in-process transform of the same parameters.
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
    long differ = 0, covered = 0;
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
            covered += want[3] != 0;
            if (want[3] == 0) {
                differ += result.sample(xx, y, 3) != 0;
                continue;
            }
            for (int p = 0; p < 4; ++p) differ += result.sample(xx, y, p) != want[p];
        }
    EXPECT_GT(covered, 100 * 80);
    EXPECT_EQ(differ, 0);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
