// Keys let go in another window on the real road (quorvane-host -> QuorvanePlugin -> Quorvane
// under Xvfb, driven by xdotool, the keyboard really moving to another X window): Alt held in the
// zoom tool and released elsewhere leaves the next click a zoom in, and the space bar's hand held
// and released elsewhere leaves the next click the zoom tool's.

#include "HostImage.h"
#include "PluginTestSupport.h"
#include "WindowRoad.h"

#include <gtest/gtest.h>

#include <QDir>
#include <string>

using namespace PluginTest;
using Nemro::HostApp::HostImage;

TEST(LostReleaseRoad, KeysLetGoInAnotherWindowEndWhatTheyHeld)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HostImage input = WindowRoad::plainImage(240, 180, false, 60, 170, 120);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;
    ASSERT_TRUE(QDir().mkpath(box.file("shots")));
    const WindowRoad::DriverRun run = WindowRoad::runDriver(
        box, LOST_RELEASE_DRIVER, in, out, WindowRoad::quoted(box.file("shots")) + " 60 170 120", 300);
    const std::string& output = run.output;
    ASSERT_TRUE(run.succeeded()) << output;
    EXPECT_NE(output.find("alt click zooms in"), std::string::npos) << output;
    EXPECT_NE(output.find("space click zooms in"), std::string::npos) << output;
    EXPECT_NE(output.find("result = 0"), std::string::npos) << output;
    // The view's zoom changes no pixel.
    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    ASSERT_EQ(result.width, input.width);
    ASSERT_EQ(result.height, input.height);
    long differ = 0;
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x)
            for (int p = 0; p < 3; ++p) differ += result.sample(x, y, p) != input.sample(x, y, p);
    EXPECT_EQ(differ, 0);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
