// The crop editor on the real road, as a user crops: quorvane-host loads the plug-in, which starts
// Quorvane under Xvfb; xdotool picks the crop tool (Alt+C), drags a crop rectangle over the whole
// image (the tool keeps it inside the image), nudges the frame with the arrow keys, crops with
// Return or cancels with Escape, and presses Apply. A crop of the whole image moved 10 pixels to
// the right comes back as the image shifted 10 pixels to the left; a smaller dragged rectangle
// comes back at the image's top left corner with zero beyond it; a cancelled crop leaves the
// image as it was.

#include "HostImage.h"
#include "PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace PluginTest;
using Nemro::HostApp::ColorModel;
using Nemro::HostApp::HostImage;

namespace {

struct CropRun {
    int status = -1;
    std::string output;
    std::vector<int> results;
};

CropRun runCrop(const Sandbox& box, const QString& in, const QString& out, const char* from, const char* to,
                const char* keys)
{
    const std::string log = box.file("crop.log").toStdString();
    const std::string command =
        "env -u QT_QPA_PLATFORM -u NEMRO_NO_DIALOGS -u NEMRO_RPC_LOG XDG_DATA_HOME='" + box.data().toStdString() +
        "' XDG_RUNTIME_DIR='" + box.runtime().toStdString() + "' XDG_CONFIG_HOME='" + box.file("config").toStdString() +
        "' CROP_SHOT='" + box.file("window.png").toStdString() + "' QUORVANE_EDITOR='" QUORVANE_EDITOR_PATH "' timeout 180 bash '" XVFB_EXEC "' bash '" CROP_DRIVER "' '"
        QUORVANE_HOST_PATH "' '" QUORVANE_PLUGIN_PATH "' '" + in.toStdString() + "' '" + out.toStdString() +
        "' '" + from + "' '" + to + "' '" + keys + "' > '" + log + "' 2>&1";
    CropRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream f(log);
    run.output.assign(std::istreambuf_iterator<char>(f), {});
    const std::regex re("^result = (-?\\d+)$", std::regex::multiline);
    for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), re); it != std::sregex_iterator(); ++it)
        run.results.push_back(std::stoi((*it)[1]));
    return run;
}

// The document size the window's title names after the crop ("title: ... 90x80)"), as
// (whole, width, height); empty when the driver printed no title.
std::smatch titleSize(const std::string& output)
{
    static const std::regex re("^title: .*, (\\d+)x(\\d+)\\)$", std::regex::multiline);
    std::smatch m;
    std::regex_search(output, m, re);
    return m;
}

HostImage picture()
{
    HostImage input;
    input.model = ColorModel::RGB;
    input.bits = 8;
    input.alpha = false;
    input.width = 160;
    input.height = 120;
    input.data.assign(static_cast<std::size_t>(input.rowBytes() * input.height), 0);
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x) {
            input.setSample(x, y, 0, unsigned(x));
            input.setSample(x, y, 1, unsigned(y * 2));
            input.setSample(x, y, 2, unsigned((x * 7 + y * 3) % 256));
        }
    return input;
}

}  // namespace

TEST(CropRoad, ANudgedFrameOverTheWholeImageShiftsTheImage)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HostImage input = picture();
    const QString in = box.file("in.png"), out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;
    std::string keys;
    for (int i = 0; i < 10; ++i) keys += "Right ";
    keys += "Return";
    // The view shows the image at 100 % about the middle of the view (window x 145..305, y
    // 280..400 with the panels of this build): a Ctrl+click on it proposes the whole image.
    const CropRun run = runCrop(box, in, out, "225,340", "225,340", keys.c_str());
    ASSERT_EQ(run.results, std::vector<int>{0}) << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    HostImage output;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), output, error)) << error;
    ASSERT_EQ(output.width, input.width);
    ASSERT_EQ(output.height, input.height);
    long differ = 0;
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x + 10 < input.width; ++x)
            for (int p = 0; p < 3; ++p) differ += output.sample(x, y, p) != input.sample(x + 10, y, p);
    long unchanged = 0;
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x)
            for (int p = 0; p < 3; ++p) unchanged += output.sample(x, y, p) == input.sample(x, y, p);
    EXPECT_EQ(differ, 0) << run.output << " unchanged " << unchanged;
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

TEST(CropRoad, ADraggedSmallerCropComesBackAtTheImagesCorner)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HostImage input = picture();
    const QString in = box.file("in.png"), out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;
    // A crop rectangle dragged from about image point (25, 20) to (115, 100) and cropped: the
    // host's image keeps its size, the cropped part lands at its top left corner and the rest
    // is zero.
    const CropRun run = runCrop(box, in, out, "170,300", "260,380", "Return");
    ASSERT_EQ(run.results, std::vector<int>{0}) << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    HostImage output;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), output, error)) << error;
    ASSERT_EQ(output.width, input.width);
    ASSERT_EQ(output.height, input.height);
    // The picture's red is x and its green 2 y: the corner pixel names where the crop began, and
    // no pixel of the crop has red 0 (it starts right of x = 0) nor green 0 (below y = 0).
    const int left = int(output.sample(0, 0, 0)), top = int(output.sample(0, 0, 1)) / 2;
    EXPECT_NEAR(left, 25, 3);
    EXPECT_NEAR(top, 20, 3);
    int width = 0, height = 0;
    while (width < output.width && output.sample(width, 0, 0) != 0) ++width;
    while (height < output.height && output.sample(0, height, 1) != 0) ++height;
    EXPECT_NEAR(width, 90, 3);
    EXPECT_NEAR(height, 80, 3);
    long differ = 0;
    for (int y = 0; y < output.height; ++y)
        for (int x = 0; x < output.width; ++x)
            for (int p = 0; p < 3; ++p) {
                const bool covered = x < width && y < height;
                differ += output.sample(x, y, p) != (covered ? input.sample(left + x, top + y, p) : 0u);
            }
    EXPECT_EQ(differ, 0) << run.output;
    // The window's title names the cropped size, and Apply said before it wrote that the host
    // keeps its size with black beyond the crop.
    const std::smatch size = titleSize(run.output);
    ASSERT_EQ(size.size(), 3u) << run.output;
    EXPECT_EQ(std::stoi(size[1]), width) << run.output;
    EXPECT_EQ(std::stoi(size[2]), height) << run.output;
    EXPECT_NE(run.output.find("apply question asked"), std::string::npos) << run.output;
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

TEST(CropRoad, ACancelledCropLeavesTheImage)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HostImage input = picture();
    const QString in = box.file("in.png"), out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;
    // A crop rectangle dragged over part of the image, nudged and then cancelled.
    const CropRun run = runCrop(box, in, out, "170,300", "260,380", "Right Right Right Escape");
    ASSERT_EQ(run.results, std::vector<int>{0}) << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    HostImage output;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), output, error)) << error;
    ASSERT_EQ(output.width, input.width);
    ASSERT_EQ(output.height, input.height);
    EXPECT_EQ(output.data, input.data);
    // Nothing to say before Apply: the image is the host's, whole and opaque.
    const std::smatch size = titleSize(run.output);
    ASSERT_EQ(size.size(), 3u) << run.output;
    EXPECT_EQ(std::stoi(size[1]), input.width) << run.output;
    EXPECT_EQ(std::stoi(size[2]), input.height) << run.output;
    EXPECT_EQ(run.output.find("apply question asked"), std::string::npos) << run.output;
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
