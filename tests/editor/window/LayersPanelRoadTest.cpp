// The layers panel in the real editor window, used as a person would: quorvane-host loads the
// plug-in, which starts Quorvane under Xvfb; xdotool clicks the eye of the only layer's row, the
// image disappears from the view, and Apply gives the host a fully transparent image of the same
// size.

#include "HostImage.h"
#include "PluginTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

using namespace PluginTest;
using Nemro::HostApp::ColorModel;
using Nemro::HostApp::HostImage;

TEST(LayersPanelRoad, HidingTheOnlyLayerWithItsEyeGivesATransparentImage)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    HostImage image;
    image.model = ColorModel::RGB;
    image.bits = 8;
    image.alpha = true;
    image.width = 65;  // one pixel past a tile
    image.height = 40;
    image.data.assign(static_cast<std::size_t>(image.rowBytes() * image.height), 0);
    const unsigned colour[4] = {200, 40, 40, 255};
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
        "' QUORVANE_EDITOR='" QUORVANE_EDITOR_PATH "' timeout 180 bash '" XVFB_EXEC "' bash '" HIDE_LAYER_DRIVER
        "' '" QUORVANE_HOST_PATH "' '" QUORVANE_PLUGIN_PATH "' '" + in.toStdString() + "' '" + out.toStdString() + "' '" +
        box.file("shots").toStdString() + "' 200 40 40 > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream f(log);
    const std::string output{std::istreambuf_iterator<char>(f), {}};
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("image hidden"), std::string::npos) << output;
    EXPECT_NE(output.find("result = 0"), std::string::npos) << output;

    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    ASSERT_EQ(result.width, image.width);
    ASSERT_EQ(result.height, image.height);
    ASSERT_EQ(result.planes(), 4);
    long opaque = 0;
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x) opaque += result.sample(x, y, 3) != 0;
    EXPECT_EQ(opaque, 0) << "pixels still covered after the layer was hidden";
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
