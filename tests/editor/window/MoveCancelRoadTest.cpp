// Escape in a move drag on the real road (quorvane-host -> QuorvanePlugin -> Quorvane under
// Xvfb, driven by xdotool): the navigator, which draws the image's changes a moment after the
// view, shows the layer back where it was as soon as the view does, and the host gets its image
// back unchanged.

#include "HostImage.h"
#include "PluginTestSupport.h"
#include "WindowRoad.h"

#include <gtest/gtest.h>

#include <QDir>
#include <string>

using namespace PluginTest;
using Nemro::HostApp::HostImage;

TEST(MoveCancelRoad, TheNavigatorShowsACancelledDragUndoneAsSoonAsTheView)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HostImage image = WindowRoad::plainImage(200, 150, true, 30, 160, 210);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), image, error)) << error;
    ASSERT_TRUE(QDir().mkpath(box.file("shots")));
    const WindowRoad::DriverRun run = WindowRoad::runDriver(
        box, MOVE_CANCEL_DRIVER, in, out, WindowRoad::quoted(box.file("shots")) + " 30 160 210", 180);
    const std::string& output = run.output;
    ASSERT_TRUE(run.succeeded()) << output;
    EXPECT_NE(output.find("navigator shows the drag"), std::string::npos) << output;
    EXPECT_NE(output.find("view back"), std::string::npos) << output;
    EXPECT_NE(output.find("navigator back at once"), std::string::npos) << output;
    EXPECT_NE(output.find("result = 0"), std::string::npos) << output;

    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    ASSERT_EQ(result.width, image.width);
    ASSERT_EQ(result.height, image.height);
    ASSERT_EQ(result.planes(), image.planes());
    long changed = 0;
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x)
            for (int p = 0; p < result.planes(); ++p) changed += result.sample(x, y, p) != image.sample(x, y, p);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
