// The text panel's colour well on the real road (quorvane-host -> QuorvanePlugin -> Quorvane under
// Xvfb, driven by xdotool): armed by a click, it shows the eye-dropper cursor over the image and
// only there, takes the colour the view shows under the next click on the image (the text layer
// being edited is new and empty, so the image's own colour), and keeps the window's hot keys
// from running commands while it waits.

#include "HostImage.h"
#include "PluginTestSupport.h"
#include "WindowRoad.h"

#include <gtest/gtest.h>

#include <QDir>
#include <string>

using namespace PluginTest;
using Nemro::HostApp::HostImage;

namespace TextPickRoadLocal {

// Light grey left of x = 140, red (200, 30, 40) from there on.
HostImage greyAndRed()
{
    HostImage image = WindowRoad::plainImage(200, 150, true, 230, 230, 230);
    for (int y = 0; y < image.height; ++y)
        for (int x = 140; x < image.width; ++x) {
            image.setSample(x, y, 0, 200);
            image.setSample(x, y, 1, 30);
            image.setSample(x, y, 2, 40);
        }
    return image;
}

} // namespace TextPickRoadLocal

TEST(TextPickRoad, TheWellPicksTheShownColourShowsItsCursorAndHoldsTheHotKeys)
{
    using namespace TextPickRoadLocal;
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HostImage input = greyAndRed();
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;
    ASSERT_TRUE(QDir().mkpath(box.file("shots")));
    const WindowRoad::DriverRun run =
        WindowRoad::runDriver(box, TEXT_PICK_DRIVER, in, out,
                              WindowRoad::quoted(box.file("shots")) + " 230 230 230 140 10,40 '" CURSOR_PROBE "'", 240);
    const std::string& output = run.output;
    ASSERT_TRUE(run.succeeded()) << output;
    // The eye dropper (32 x 32, hot spot 2, 15) over the image, not beside it.
    EXPECT_NE(output.find("cursor over the image: cursor 32x32 hot 2,15\n"), std::string::npos) << output;
    EXPECT_NE(output.find("cursor beside the image: "), std::string::npos) << output;
    EXPECT_EQ(output.find("cursor beside the image: cursor 32x32 hot 2,15\n"), std::string::npos) << output;
    EXPECT_NE(output.find("colour picked"), std::string::npos) << output;
    EXPECT_NE(output.find("panel kept after the hot key"), std::string::npos) << output;
    ASSERT_NE(output.find("result = 0"), std::string::npos) << output;

    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    ASSERT_EQ(result.width, input.width);
    ASSERT_EQ(result.height, input.height);
    // The text over the grey part is the picked red blended over the grey: red stays at 200 or
    // above (black text would darken it), and the text's cores reach the red's low green.
    long changed = 0, notRed = 0;
    int lowestGreen = 255;
    std::string darkest; // the changed pixel of the lowest green, for the message
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < 140; ++x) {
            bool differs = false;
            for (int p = 0; p < 3; ++p) differs = differs || result.sample(x, y, p) != input.sample(x, y, p);
            if (!differs) continue;
            ++changed;
            notRed += result.sample(x, y, 0) < 199;
            if (int(result.sample(x, y, 1)) < lowestGreen) {
                lowestGreen = int(result.sample(x, y, 1));
                darkest = std::to_string(result.sample(x, y, 0)) + "," + std::to_string(result.sample(x, y, 1)) + "," +
                          std::to_string(result.sample(x, y, 2));
            }
        }
    EXPECT_GT(changed, 30) << output;
    EXPECT_EQ(notRed, 0) << "darkest " << darkest << "\n" << output;
    EXPECT_LT(lowestGreen, 100) << "darkest " << darkest << "\n" << output;
    // The red part is as it was.
    long redChanged = 0;
    for (int y = 0; y < input.height; ++y)
        for (int x = 140; x < input.width; ++x)
            for (int p = 0; p < 3; ++p) redChanged += result.sample(x, y, p) != input.sample(x, y, p);
    EXPECT_EQ(redChanged, 0);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
