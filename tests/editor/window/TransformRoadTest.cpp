// The real road with the transform editor: quorvane-host loads the plug-in, which starts
// Quorvane; under Xvfb xdotool drags the move tool's corner handle (the transform editor opens
// and shrinks the layer in the view), cancels it with Escape and presses Apply. The host's image
// comes back exactly as it went in.

#include "HostImage.h"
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
