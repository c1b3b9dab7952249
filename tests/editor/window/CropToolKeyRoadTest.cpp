// A brush's hot key while a crop frame waits, on the real road (quorvane-host -> QuorvanePlugin ->
// Quorvane under Xvfb, driven by xdotool): the window does not put the brush's panel under the
// frame; it asks whether to crop first, as the tool bar's buttons do, and a kept crop keeps its
// panel and crops with Return.

#include "HostImage.h"
#include "PluginTestSupport.h"
#include "WindowRoad.h"

#include <gtest/gtest.h>

#include <QDir>
#include <string>

using namespace PluginTest;
using Nemro::HostApp::HostImage;

namespace {

// The road on a 160 x 120 image of one colour, the question answered as ANSWER says ("keep" or
// "no"); the driver's output and the image the host wrote.
struct KeyRoad {
    HostImage input = WindowRoad::plainImage(160, 120, false, 90, 140, 190);
    HostImage result;
    std::string output;
    bool read = false;

    void run(const Sandbox& box, const char* answer)
    {
        const QString in = box.file("in.png");
        const QString out = box.file("out.png");
        std::string error;
        ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;
        ASSERT_TRUE(QDir().mkpath(box.file("shots")));
        const WindowRoad::DriverRun road = WindowRoad::runDriver(
            box, CROP_TOOL_KEY_DRIVER, in, out,
            WindowRoad::quoted(box.file("shots")) + " 90 140 190 " + answer, 240);
        output = road.output;
        ASSERT_TRUE(road.succeeded()) << output;
        ASSERT_NE(output.find("question asked: Crop Tool"), std::string::npos) << output;
        ASSERT_NE(output.find("result = 0"), std::string::npos) << output;
        ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
        read = true;
    }
};

} // namespace

TEST(CropToolKeyRoad, ABrushKeyAsksFirstAndAKeptCropStillCrops)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    KeyRoad road;
    road.run(box, "keep");
    ASSERT_TRUE(road.read);
    const std::string& output = road.output;
    const HostImage& input = road.input;
    const HostImage& result = road.result;
    ASSERT_NE(output.find("crop editor open"), std::string::npos) << output;
    EXPECT_NE(output.find("crop panel kept"), std::string::npos) << output;
    ASSERT_EQ(result.width, input.width);
    ASSERT_EQ(result.height, input.height);
    // The crop (about 90 x 80) at the top left corner in the image's colour, zero beyond.
    int width = 0, height = 0;
    while (width < result.width && result.sample(width, 0, 0) == 90) ++width;
    while (height < result.height && result.sample(0, height, 0) == 90) ++height;
    EXPECT_NEAR(width, 90, 3) << output;
    EXPECT_NEAR(height, 80, 3) << output;
    long differ = 0;
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x)
            for (int p = 0; p < 3; ++p) {
                const bool covered = x < width && y < height;
                differ += result.sample(x, y, p) != (covered ? input.sample(x, y, p) : 0u);
            }
    EXPECT_EQ(differ, 0) << output;
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

// The same question answered No: the box closes and, with no window manager to give the keyboard
// back, the editor's window takes it again by itself, so the next tool key (M) chooses the move
// tool instead of going to the root window.
TEST(CropToolKeyRoad, AfterTheQuestionClosesTheWindowHoldsTheKeyboardAgain)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    KeyRoad road;
    road.run(box, "no");
    ASSERT_TRUE(road.read);
    EXPECT_NE(road.output.find("keyboard back"), std::string::npos) << road.output;
    EXPECT_NE(road.output.find("move tool chosen"), std::string::npos) << road.output;
    // No crop was made: the image comes back whole.
    EXPECT_EQ(road.result.width, road.input.width);
    EXPECT_EQ(road.result.height, road.input.height);
    EXPECT_EQ(road.result.data, road.input.data);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
