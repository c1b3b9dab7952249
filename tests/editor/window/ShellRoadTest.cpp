// The main window's keys and view helpers on the real road, as a user drives them: quorvane-host
// loads the plug-in, which starts Quorvane under Xvfb; xdotool presses Alt+H (the hand tool's key,
// which the Help menu's mnemonic shares), drags a guideline out of the top ruler (and undoes and
// redoes it), or picks a colour from the image with the colour dialog's eye dropper; each run
// ends with Apply and gives the host its image back unchanged.

#include "HostImage.h"
#include "PluginTestSupport.h"

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

using namespace PluginTest;
using Nemro::HostApp::ColorModel;
using Nemro::HostApp::HostImage;

namespace {

struct ShellRun {
    int status = -1;
    std::string output;
};

// An RGB image of one colour, 300 x 220 (larger than a tile, not a multiple of one).
HostImage solidImage(unsigned char r, unsigned char g, unsigned char b)
{
    HostImage image;
    image.model = ColorModel::RGB;
    image.bits = 8;
    image.alpha = false;
    image.width = 300;
    image.height = 220;
    image.data.resize(static_cast<std::size_t>(image.rowBytes() * image.height));
    for (std::size_t i = 0; i + 2 < image.data.size(); i += 3) {
        image.data[i] = r;
        image.data[i + 1] = g;
        image.data[i + 2] = b;
    }
    return image;
}

ShellRun runShell(const Sandbox& box, const char* step, const HostImage& image)
{
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    EXPECT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), image, error)) << error;
    EXPECT_TRUE(QDir().mkpath(box.file("shots")));
    const std::string log = box.file("road.log").toStdString();
    const std::string rgb = std::to_string(image.data[0]) + "' '" + std::to_string(image.data[1]) + "' '" +
                            std::to_string(image.data[2]);
    const std::string command =
        "env -u QT_QPA_PLATFORM -u NEMRO_NO_DIALOGS -u NEMRO_RPC_LOG XDG_DATA_HOME='" + box.data().toStdString() +
        "' XDG_RUNTIME_DIR='" + box.runtime().toStdString() + "' XDG_CONFIG_HOME='" + box.file("config").toStdString() +
        "' QUORVANE_EDITOR='" QUORVANE_EDITOR_PATH "' timeout 240 bash '" XVFB_EXEC "' bash '" SHELL_ROAD_DRIVER
        "' '" + step + "' '" QUORVANE_HOST_PATH "' '" QUORVANE_PLUGIN_PATH "' '" + in.toStdString() + "' '" +
        out.toStdString() + "' '" + box.file("shots").toStdString() + "' '" + rgb + "' > '" + log + "' 2>&1";
    ShellRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream f(log);
    run.output.assign(std::istreambuf_iterator<char>(f), {});
    return run;
}

// The host's output is the input, sample for sample.
void expectUnchanged(const Sandbox& box, const HostImage& in)
{
    HostImage out;
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::readImage(box.file("out.png").toStdString(), out, error)) << error;
    EXPECT_EQ(out.width, in.width);
    EXPECT_EQ(out.height, in.height);
    EXPECT_TRUE(out.data == in.data);
}

} // namespace

TEST(ShellRoad, AltHMakesTheHandToolCurrent)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HostImage image = solidImage(90, 90, 90);
    const ShellRun run = runShell(box, "hand", image);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result = 0"), std::string::npos) << run.output;
    // The window stores its current tool when it closes.
    QSettings settings(box.file("config/NEMRO/Quorvane.conf"), QSettings::IniFormat);
    EXPECT_EQ(settings.value("Tools/Active").toByteArray(), QByteArray("Nemro::Document::Tool::HandTool"))
        << run.output;
    expectUnchanged(box, image);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

TEST(ShellRoad, AGuidelineDraggedOutOfTheTopRulerIsAnUndoableStep)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HostImage image = solidImage(90, 90, 90);
    const ShellRun run = runShell(box, "guide", image);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("guideline block"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("undo took the guideline"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("redo brought the guideline back"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("result = 0"), std::string::npos) << run.output;
    // A guideline is no pixel: the host gets its image back as it was.
    expectUnchanged(box, image);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

TEST(ShellRoad, TheColourDialogsEyeDropperTakesTheImagesColour)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HostImage image = solidImage(200, 30, 60);
    const ShellRun run = runShell(box, "pick", image);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result = 0"), std::string::npos) << run.output;
    // The colour the panels share, stored when the window closed: the image's.
    QSettings settings(box.file("config/NEMRO/Quorvane.conf"), QSettings::IniFormat);
    settings.beginGroup("Components/SharedColorSet/currentColor");
    EXPECT_EQ(settings.value("colorSpace").toInt(), 2) << run.output;
    EXPECT_NEAR(settings.value("R").toDouble(), 200 / 255.0, 0.5 / 255) << run.output;
    EXPECT_NEAR(settings.value("G").toDouble(), 30 / 255.0, 0.5 / 255) << run.output;
    EXPECT_NEAR(settings.value("B").toDouble(), 60 / 255.0, 0.5 / 255) << run.output;
    expectUnchanged(box, image);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
