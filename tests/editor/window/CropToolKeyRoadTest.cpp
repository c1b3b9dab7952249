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

TEST(CropToolKeyRoad, ABrushKeyAsksFirstAndAKeptCropStillCrops)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HostImage input = WindowRoad::plainImage(160, 120, false, 90, 140, 190);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;
    ASSERT_TRUE(QDir().mkpath(box.file("shots")));
    const WindowRoad::DriverRun run =
        WindowRoad::runDriver(box, CROP_TOOL_KEY_DRIVER, in, out, WindowRoad::quoted(box.file("shots")) + " 90 140 190", 240);
    const std::string& output = run.output;
    ASSERT_TRUE(run.succeeded()) << output;
    ASSERT_NE(output.find("crop editor open"), std::string::npos) << output;
    EXPECT_NE(output.find("question asked: Crop Tool"), std::string::npos) << output;
    EXPECT_NE(output.find("crop panel kept"), std::string::npos) << output;
    ASSERT_NE(output.find("result = 0"), std::string::npos) << output;
    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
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
    const HostImage input = WindowRoad::plainImage(160, 120, false, 90, 140, 190);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;
    ASSERT_TRUE(QDir().mkpath(box.file("shots")));
    const WindowRoad::DriverRun run = WindowRoad::runDriver(
        box, CROP_TOOL_KEY_DRIVER, in, out, WindowRoad::quoted(box.file("shots")) + " 90 140 190 no", 240);
    const std::string& output = run.output;
    ASSERT_TRUE(run.succeeded()) << output;
    ASSERT_NE(output.find("question asked: Crop Tool"), std::string::npos) << output;
    EXPECT_NE(output.find("keyboard back"), std::string::npos) << output;
    EXPECT_NE(output.find("move tool chosen"), std::string::npos) << output;
    ASSERT_NE(output.find("result = 0"), std::string::npos) << output;
    // No crop was made: the image comes back whole.
    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    EXPECT_EQ(result.width, input.width);
    EXPECT_EQ(result.height, input.height);
    EXPECT_EQ(result.data, input.data);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
