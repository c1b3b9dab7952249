// The layers panel in the real editor window, used as a person would: quorvane-host loads the
// plug-in, which starts Quorvane under Xvfb; xdotool clicks the eye of the only layer's row, the
// image disappears from the view, and Apply gives the host a fully transparent image of the same
// size; a host without alpha gets black, and Apply says so before it writes. The wheel over the
// panel's fields and the top bar's, not clicked, changes nothing; the keys go back to the image
// after Return in the Opacity field.

#include "HostImage.h"
#include "PluginTestSupport.h"
#include "WindowRoad.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

using namespace PluginTest;
using Nemro::HostApp::ColorModel;
using Nemro::HostApp::HostImage;

namespace {

struct HideRun {
    std::string output;
    HostImage result;
};

// A 65 x 40 image of (200, 40, 40), with alpha when `alpha`, through hide-layer.sh.
HideRun runHide(const Sandbox& box, bool alpha)
{
    HostImage image;
    image.model = ColorModel::RGB;
    image.bits = 8;
    image.alpha = alpha;
    image.width = 65;  // one pixel past a tile
    image.height = 40;
    image.data.assign(static_cast<std::size_t>(image.rowBytes() * image.height), 0);
    const unsigned colour[4] = {200, 40, 40, 255};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int p = 0; p < image.planes(); ++p) image.setSample(x, y, p, colour[p]);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    EXPECT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), image, error)) << error;
    EXPECT_TRUE(QDir().mkpath(box.file("shots")));
    const std::string log = box.file("road.log").toStdString();
    const std::string command =
        "env -u QT_QPA_PLATFORM -u NEMRO_NO_DIALOGS -u NEMRO_RPC_LOG XDG_DATA_HOME='" + box.data().toStdString() +
        "' XDG_RUNTIME_DIR='" + box.runtime().toStdString() + "' XDG_CONFIG_HOME='" + box.file("config").toStdString() +
        "' QUORVANE_EDITOR='" QUORVANE_EDITOR_PATH "' timeout 180 bash '" XVFB_EXEC "' bash '" HIDE_LAYER_DRIVER
        "' '" QUORVANE_HOST_PATH "' '" QUORVANE_PLUGIN_PATH "' '" + in.toStdString() + "' '" + out.toStdString() + "' '" +
        box.file("shots").toStdString() + "' 200 40 40 > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    HideRun run;
    std::ifstream f(log);
    run.output.assign(std::istreambuf_iterator<char>(f), {});
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.output;
    EXPECT_NE(run.output.find("image hidden"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("result = 0"), std::string::npos) << run.output;
    EXPECT_TRUE(Nemro::HostApp::readImage(out.toStdString(), run.result, error)) << error << run.output;
    EXPECT_EQ(run.result.width, image.width);
    EXPECT_EQ(run.result.height, image.height);
    return run;
}

}  // namespace

TEST(LayersPanelRoad, HidingTheOnlyLayerWithItsEyeGivesATransparentImage)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HideRun run = runHide(box, true);
    const HostImage& result = run.result;
    ASSERT_EQ(result.planes(), 4);
    long opaque = 0;
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x) opaque += result.sample(x, y, 3) != 0;
    EXPECT_EQ(opaque, 0) << "pixels still covered after the layer was hidden";
    // The host takes the transparency the window shows: nothing to ask.
    EXPECT_EQ(run.output.find("apply question asked"), std::string::npos) << run.output;
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

// A host without alpha cannot take the transparency the window shows: Apply says that the host
// gets black there before it writes, and the host gets black.
TEST(LayersPanelRoad, HidingTheOnlyLayerOfAnImageWithoutAlphaIsSaidBeforeApplyWritesBlack)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HideRun run = runHide(box, false);
    const HostImage& result = run.result;
    ASSERT_EQ(result.planes(), 3);
    EXPECT_NE(run.output.find("apply question asked"), std::string::npos) << run.output;
    long notBlack = 0;
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x)
            for (int p = 0; p < 3; ++p) notBlack += result.sample(x, y, p) != 0;
    EXPECT_EQ(notBlack, 0);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

namespace LayersPanelRoadLocal {

// The saved settings of a finished road.
std::string savedSettings(const Sandbox& box)
{
    std::ifstream conf(box.file("config/NEMRO/Quorvane.conf").toStdString());
    return std::string((std::istreambuf_iterator<char>(conf)), {});
}

} // namespace LayersPanelRoadLocal

// Three notches of the wheel over the top bar's Opacity field and three over the blend-mode box,
// neither clicked: the column scrolls under the pointer, and once it is back at its top the
// column (blend mode "Normal", opacity 100) and the top bar (brush opacity 100, no history step
// behind the undo button) show what they showed before; Apply gives the image back and the brush
// opacity saved for the next start is still 100.
TEST(LayersPanelRoad, TheWheelOverFieldsNobodyClickedChangesAndSavesNothing)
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
        WindowRoad::runDriver(box, WHEEL_DRIVER, in, out, WindowRoad::quoted(box.file("shots")), 180);
    ASSERT_TRUE(run.succeeded()) << run.output;
    EXPECT_NE(run.output.find("column scrolled"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("column as before"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("top bar as before"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("result = 0"), std::string::npos) << run.output;
    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    ASSERT_EQ(result.width, image.width);
    ASSERT_EQ(result.height, image.height);
    ASSERT_EQ(result.planes(), 4);
    long changed = 0;
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x)
            for (int p = 0; p < 4; ++p) changed += result.sample(x, y, p) != image.sample(x, y, p);
    EXPECT_EQ(changed, 0);
    const std::string settings = LayersPanelRoadLocal::savedSettings(box);
    EXPECT_NE(settings.find("\nColorBrushTool\\Opacity=100\n"), std::string::npos) << settings;
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

// A blend mode chosen from its list with the mouse, then 70 typed into the Opacity field and
// Return: the keys are the image's again, with the pointer still over the field. M chooses the
// move tool (saved as the active tool), the digit after it does not reach the field, which still
// shows 70, and the host gets the layer at 70 % opacity.
TEST(LayersPanelRoad, ReturnInTheOpacityFieldAfterABlendModeGivesTheKeysBackToTheImage)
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
        WindowRoad::runDriver(box, BLEND_KEYS_DRIVER, in, out, WindowRoad::quoted(box.file("shots")), 180);
    ASSERT_TRUE(run.succeeded()) << run.output;
    EXPECT_NE(run.output.find("blend mode chosen"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("field shows 70"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("result = 0"), std::string::npos) << run.output;
    const std::string settings = LayersPanelRoadLocal::savedSettings(box);
    EXPECT_NE(settings.find("Active=@ByteArray(Nemro::Document::Tool::MoveTool)"), std::string::npos) << settings;
    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    ASSERT_EQ(result.width, image.width);
    ASSERT_EQ(result.height, image.height);
    ASSERT_EQ(result.planes(), 4);
    // Multiply over nothing leaves the colour; 70 % of 255 is 178.5.
    long wrong = 0;
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x) {
            for (int p = 0; p < 3; ++p) wrong += result.sample(x, y, p) != image.sample(x, y, p);
            wrong += result.sample(x, y, 3) != 178 && result.sample(x, y, 3) != 179;
        }
    EXPECT_EQ(wrong, 0) << "alpha " << result.sample(0, 0, 3);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

// 77 typed into the top bar's Size field (the colour brush's) and dropped with Escape, then a click
// elsewhere: the field shows what it showed before, and the size saved at Apply is still 50.
TEST(LayersPanelRoad, EscapeInTheTopBarsSizeFieldDropsWhatWasTyped)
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
        WindowRoad::runDriver(box, ESCAPE_FIELD_DRIVER, in, out, WindowRoad::quoted(box.file("shots")), 180);
    ASSERT_TRUE(run.succeeded()) << run.output;
    EXPECT_NE(run.output.find("typed"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("field as before"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("result = 0"), std::string::npos) << run.output;
    const std::string settings = LayersPanelRoadLocal::savedSettings(box);
    EXPECT_NE(settings.find("\nColorBrushTool\\Diameter=50\n"), std::string::npos) << settings;
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
