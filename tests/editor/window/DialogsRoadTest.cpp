// The editor's dialogs in the real window, used as a person would: quorvane-host loads the
// plug-in, which starts Quorvane under Xvfb; xdotool turns the wheel over the preferences'
// fields, none of them clicked, and the dialog shows what it showed before (the language, scale
// and style lists keep their choices); Escape closes it and Apply gives the image back.

#include "HostImage.h"
#include "PluginTestSupport.h"
#include "WindowRoad.h"

#include <QDir>

#include <gtest/gtest.h>

#include <string>

using namespace PluginTest;
using Nemro::HostApp::HostImage;

TEST(DialogsRoad, TheWheelOverThePreferencesFieldsNobodyClickedChangesNothing)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HostImage image = WindowRoad::plainImage(200, 150, true, 30, 160, 210);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), image, error)) << error;
    ASSERT_TRUE(QDir().mkpath(box.file("shots")));
    const WindowRoad::DriverRun run =
        WindowRoad::runDriver(box, WHEEL_DIALOGS_DRIVER, in, out, WindowRoad::quoted(box.file("shots")), 180);
    ASSERT_TRUE(run.succeeded()) << run.output;
    EXPECT_NE(run.output.find("preferences: Preferences"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("preferences as before"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("result = 0"), std::string::npos) << run.output;
    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    EXPECT_EQ(result.width, image.width);
    EXPECT_EQ(result.height, image.height);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
