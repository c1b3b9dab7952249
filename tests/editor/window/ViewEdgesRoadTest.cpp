// The edges of a small image in the real editor window, looked at as a person would: quorvane-host
// loads the plug-in, which starts Quorvane under Xvfb, and view-edges.sh drives it with xdotool.
// Zoomed to 400 % or more, the eyedropper clicked in the screen pixels just left of the image's
// first column or just above its first row picks nothing, while its first pixel picks its colour.

#include "HostImage.h"
#include "PluginTestSupport.h"
#include "WindowRoad.h"

#include <QDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ViewEdgesRoadLocal {

using namespace PluginTest;
using Nemro::HostApp::HostImage;

constexpr unsigned kRed = 200, kGreen = 40, kBlue = 40;

struct EdgesRun {
    WindowRoad::DriverRun driver;
    HostImage image;
};

// A 40 x 30 image of one colour through view-edges.sh STEP.
EdgesRun runEdges(const Sandbox& box, const std::string& step)
{
    EdgesRun run;
    run.image = WindowRoad::plainImage(40, 30, false, kRed, kGreen, kBlue);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    EXPECT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), run.image, error)) << error;
    EXPECT_TRUE(QDir().mkpath(box.file("shots")));
    const std::string arguments = WindowRoad::quoted(box.file("shots")) + " " + step + " " + std::to_string(kRed) +
                                  " " + std::to_string(kGreen) + " " + std::to_string(kBlue) + " " +
                                  std::to_string(run.image.width);
    run.driver = WindowRoad::runDriver(box, VIEW_EDGES_DRIVER, in, out, arguments, 240);
    return run;
}

// Apply gave the host its image back, sample for sample.
void expectUnchanged(const Sandbox& box, const HostImage& in)
{
    HostImage out;
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::readImage(box.file("out.png").toStdString(), out, error)) << error;
    EXPECT_EQ(out.width, in.width);
    EXPECT_EQ(out.height, in.height);
    EXPECT_TRUE(out.data == in.data);
}

} // namespace ViewEdgesRoadLocal


TEST(ViewEdgesRoad, TheEyedropperBesideTheFirstColumnOrRowOfAZoomedImagePicksNothing)
{
    const auto semaphoresBefore = PluginTest::semaphoreSets();
    PluginTest::Sandbox box;
    const ViewEdgesRoadLocal::EdgesRun run = ViewEdgesRoadLocal::runEdges(box, "pick");
    ASSERT_TRUE(run.driver.succeeded()) << run.driver.output;
    EXPECT_NE(run.driver.output.find("clicked beside the image"), std::string::npos) << run.driver.output;
    EXPECT_NE(run.driver.output.find("current colour unchanged"), std::string::npos) << run.driver.output;
    EXPECT_NE(run.driver.output.find("first pixel picked"), std::string::npos) << run.driver.output;
    EXPECT_NE(run.driver.output.find("result = 0"), std::string::npos) << run.driver.output;
    ViewEdgesRoadLocal::expectUnchanged(box, run.image);
    EXPECT_TRUE(PluginTest::waitUntil([&] { return PluginTest::noProcessIn(box); }));
    EXPECT_TRUE(PluginTest::noNewSemaphoreSets(semaphoresBefore));
}
