// A tool palette menu in the real editor window, used as a user of an image editor uses it:
// quorvane-host loads the plug-in, which starts Quorvane under Xvfb; xdotool presses the
// selection tools' button and holds it until the menu opens, goes onto the ellipse entry in one
// step and releases there. The menu closes, and the tool picked is the ellipse: a drag over the
// image selects an ellipse, which Delete clears, and Apply gives back an elliptical hole.

#include "HostImage.h"
#include "PluginTestSupport.h"
#include "WindowRoad.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace PluginTest;
using Nemro::HostApp::HostImage;

TEST(PaletteMenuRoad, ReleasingADragFromAHeldPressOnAnEntryPicksIt)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HostImage input = WindowRoad::plainImage(400, 300, true, 40, 90, 160);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;
    ASSERT_TRUE(QDir().mkpath(box.file("shots")));
    const WindowRoad::DriverRun run =
        WindowRoad::runDriver(box, MENU_DRAG_DRIVER, in, out, WindowRoad::quoted(box.file("shots")) + " 40 90 160", 240);
    const std::string& output = run.output;
    ASSERT_TRUE(run.succeeded()) << output;
    ASSERT_NE(output.find("menu "), std::string::npos) << output;
    EXPECT_NE(output.find("menu closed"), std::string::npos) << output;
    ASSERT_NE(output.find("result = 0"), std::string::npos) << output;

    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    ASSERT_EQ(result.width, input.width);
    ASSERT_EQ(result.height, input.height);
    ASSERT_EQ(result.planes(), 4);
    // The hole Delete made: an ellipse fills about pi/4 of its bounding box, and leaves the box's
    // corners as they were (a rectangle, the menu's first entry, would fill all of it).
    int left = input.width, top = input.height, right = -1, bottom = -1;
    long cleared = 0;
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x)
            if (result.sample(x, y, 3) != 255) {
                ++cleared;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    ASSERT_GT(cleared, 0) << "nothing was cleared\n" << output;
    ASSERT_GE(right - left + 1, 40);
    ASSERT_GE(bottom - top + 1, 40);
    const double fill = double(cleared) / (double(right - left + 1) * (bottom - top + 1));
    EXPECT_GT(fill, 0.70);
    EXPECT_LT(fill, 0.86) << "the cleared shape fills its box: not an ellipse";
    for (int y : {top, bottom})
        for (int x : {left, right})
            EXPECT_EQ(result.sample(x, y, 3), 255u) << "corner " << x << "," << y;
    EXPECT_EQ(result.sample((left + right) / 2, (top + bottom) / 2, 3), 0u);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
