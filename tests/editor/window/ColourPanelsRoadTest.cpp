// The colour panels in the real editor window, used as a person would: quorvane-host loads the
// plug-in, which starts Quorvane under Xvfb; xdotool opens the "Swatches" tab, clicks the red
// swatch and goes back to the "Color" tab, where the colour panel's current colour must be red
// (found in a screenshot), and so must the tool palette's colour well; Apply stores the shared
// current colour in the settings.

#include "HostImage.h"
#include "PluginTestSupport.h"

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

using namespace PluginTest;
using Nemro::HostApp::ColorModel;
using Nemro::HostApp::HostImage;

TEST(ColourPanelsRoad, PickingARedSwatchMakesTheColourPanelRed)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    HostImage image;
    image.model = ColorModel::RGB;
    image.bits = 8;
    image.alpha = false;
    image.width = 65;
    image.height = 40;
    image.data.assign(static_cast<std::size_t>(image.rowBytes() * image.height), 90);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), image, error)) << error;
    ASSERT_TRUE(QDir().mkpath(box.file("shots")));
    const std::string log = box.file("road.log").toStdString();
    const std::string command =
        "env -u QT_QPA_PLATFORM -u NEMRO_NO_DIALOGS -u NEMRO_RPC_LOG XDG_DATA_HOME='" + box.data().toStdString() +
        "' XDG_RUNTIME_DIR='" + box.runtime().toStdString() + "' XDG_CONFIG_HOME='" + box.file("config").toStdString() +
        "' QUORVANE_EDITOR='" QUORVANE_EDITOR_PATH "' bash '" XVFB_EXEC "' bash '" PICK_SWATCH_DRIVER
        "' '" QUORVANE_HOST_PATH "' '" QUORVANE_PLUGIN_PATH "' '" + in.toStdString() + "' '" + out.toStdString() + "' '" +
        box.file("shots").toStdString() + "' > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream f(log);
    const std::string output{std::istreambuf_iterator<char>(f), {}};
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("panel colour block"), std::string::npos) << output;
    EXPECT_NE(output.find("tool well block"), std::string::npos) << output;
    EXPECT_NE(output.find("result = 0"), std::string::npos) << output;

    // The shared current colour the panels wrote when the window closed.
    QSettings settings(box.file("config/NEMRO/Quorvane.conf"), QSettings::IniFormat);
    settings.beginGroup("Components/SharedColorSet/currentColor");
    EXPECT_EQ(settings.value("colorSpace").toInt(), 2);
    EXPECT_EQ(settings.value("R").toDouble(), 1.0);
    EXPECT_EQ(settings.value("G").toDouble(), 0.0);
    EXPECT_EQ(settings.value("B").toDouble(), 0.0);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
