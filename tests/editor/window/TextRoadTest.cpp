// The real road with the text tool: quorvane-host loads the plug-in, which starts Quorvane; under
// Xvfb xdotool chooses the text tool, clicks on the image, types a text, picks other tools (which
// keeps the text) and presses Apply. The host's image comes back changed inside one line-shaped
// area, every other sample as it was.

#include "HostImage.h"
#include "PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

using namespace PluginTest;
using Nemro::HostApp::ColorModel;
using Nemro::HostApp::HostImage;

namespace {

std::string driverScript()
{
    std::string path = XVFB_DRIVER;
    return path.substr(0, path.rfind('/') + 1) + "xvfb-text.sh";
}

} // namespace

TEST(TextRoad, TypedTextComesBackInsideItsBounds)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    HostImage input;
    input.model = ColorModel::RGB;
    input.bits = 8;
    input.alpha = true;
    input.width = 400;
    input.height = 300;
    input.data.assign(static_cast<std::size_t>(input.rowBytes() * input.height), 0);
    // A light, even background: the black text shows on it.
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x) {
            for (int p = 0; p < 3; ++p)
                input.setSample(x, y, p, 230);
            input.setSample(x, y, 3, 255);
        }
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;

    const std::string log = box.file("road.log").toStdString();
    const std::string command =
        "env -u QT_QPA_PLATFORM -u NEMRO_NO_DIALOGS -u NEMRO_RPC_LOG XDG_DATA_HOME='" + box.data().toStdString() +
        "' XDG_RUNTIME_DIR='" + box.runtime().toStdString() + "' XDG_CONFIG_HOME='" +
        box.file("config").toStdString() + "' QUORVANE_EDITOR='" QUORVANE_EDITOR_PATH
        "' bash '" XVFB_EXEC "' bash '" + driverScript() + "' '" QUORVANE_HOST_PATH "' '"
        QUORVANE_PLUGIN_PATH "' '" + in.toStdString() + "' '" + out.toStdString() + "' '" +
        box.file("window.png").toStdString() + "' > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream f(log);
    const std::string output((std::istreambuf_iterator<char>(f)), {});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    ASSERT_NE(output.find("result = 0"), std::string::npos) << output;

    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    ASSERT_EQ(result.width, input.width);
    ASSERT_EQ(result.height, input.height);
    int left = input.width, top = input.height, right = -1, bottom = -1;
    long changed = 0;
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x) {
            bool differs = false;
            for (int p = 0; p < result.planes(); ++p)
                differs = differs || result.sample(x, y, p) != input.sample(x, y, p);
            if (!differs)
                continue;
            ++changed;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    ASSERT_GT(changed, 50) << output;
    // One line of text: wider than high and far smaller than the image.
    EXPECT_GT(right - left, 2 * (bottom - top)) << left << "," << top << " " << right << "," << bottom;
    EXPECT_LT(long(right - left + 1) * (bottom - top + 1), long(input.width) * input.height / 4);
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
