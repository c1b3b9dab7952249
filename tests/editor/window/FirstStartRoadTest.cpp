// The first start on the real road: quorvane-host loads the plug-in, which starts Quorvane under
// Xvfb with no settings stored; the window opens wide enough for its whole top bar, so that the
// user finds the OK button in it and applies with a click.

#include "HostImage.h"
#include "PluginTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/wait.h>

using namespace PluginTest;
using Nemro::HostApp::ColorModel;
using Nemro::HostApp::HostImage;

TEST(FirstStartRoad, TheFirstWindowShowsItsOkButtonAndAClickOnItApplies)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    HostImage image;
    image.model = ColorModel::RGB;
    image.bits = 8;
    image.alpha = false;
    image.width = 300;
    image.height = 220;
    image.data.assign(static_cast<std::size_t>(image.rowBytes() * image.height), 0);
    for (std::size_t i = 0; i < image.data.size(); ++i) image.data[i] = static_cast<unsigned char>(i * 7 % 251);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), image, error)) << error;
    ASSERT_TRUE(QDir().mkpath(box.file("shots")));
    const std::string log = box.file("road.log").toStdString();
    const std::string command =
        "env -u QT_QPA_PLATFORM -u NEMRO_NO_DIALOGS -u NEMRO_RPC_LOG XDG_DATA_HOME='" + box.data().toStdString() +
        "' XDG_RUNTIME_DIR='" + box.runtime().toStdString() + "' XDG_CONFIG_HOME='" + box.file("config").toStdString() +
        "' QUORVANE_EDITOR='" QUORVANE_EDITOR_PATH "' timeout 180 bash '" XVFB_EXEC "' bash '" FIRST_START_DRIVER
        "' '" QUORVANE_HOST_PATH "' '" QUORVANE_PLUGIN_PATH "' '" + in.toStdString() + "' '" + out.toStdString() + "' '" +
        box.file("shots").toStdString() + "' > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream f(log);
    const std::string output{std::istreambuf_iterator<char>(f), {}};
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    // The button lies inside the window (found in its screenshot), and the click applied.
    std::smatch window, ok;
    ASSERT_TRUE(std::regex_search(output, window, std::regex("window (\\d+) x (\\d+)"))) << output;
    ASSERT_TRUE(std::regex_search(output, ok, std::regex("ok button at (\\d+) (\\d+)"))) << output;
    EXPECT_LT(std::stoi(ok[1]), std::stoi(window[1])) << output;
    // Within the 1280 x 1024 screen of the test.
    EXPECT_LE(std::stoi(window[1]), 1280) << output;
    EXPECT_NE(output.find("result = 0"), std::string::npos) << output;
    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    EXPECT_TRUE(result.data == image.data);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
