// The artistic brushes on the real road, as a user paints: quorvane-host loads the plug-in, which
// starts Quorvane under Xvfb with the artistic pen as the stored current tool; xdotool switches the
// tool sets twice (Q, Q: the artistic set's hot keys are on), chooses the oil brush (B), which puts
// an artistic layer on the image, drags a stroke across the image, presses Apply and confirms the
// merge of the layers. The host's image comes back painted along the stroke and untouched away
// from it.

#include "HostImage.h"
#include "PluginTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace PluginTest;
using Nemro::HostApp::ColorModel;
using Nemro::HostApp::HostImage;

namespace {

struct PaintRun {
    int status = -1;
    std::string output;
    std::vector<int> results;
};

PaintRun runPaint(const Sandbox& box, const QString& in, const QString& out, const char* keys, const char* points)
{
    const std::string log = box.file("paint.log").toStdString();
    const std::string command =
        "env -u QT_QPA_PLATFORM -u NEMRO_NO_DIALOGS -u NEMRO_RPC_LOG XDG_DATA_HOME='" + box.data().toStdString() +
        "' XDG_RUNTIME_DIR='" + box.runtime().toStdString() + "' XDG_CONFIG_HOME='" + box.file("config").toStdString() +
        "' QUORVANE_EDITOR='" QUORVANE_EDITOR_PATH "' timeout 180 bash '" XVFB_EXEC "' bash '" PAINT_DRIVER
        "' '" QUORVANE_HOST_PATH "' '" QUORVANE_PLUGIN_PATH "' '" + in.toStdString() + "' '" + out.toStdString() +
        "' '" + box.file("window.png").toStdString() + "' '" + keys + "' '" + points + "' > '" + log + "' 2>&1";
    PaintRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream f(log);
    run.output.assign(std::istreambuf_iterator<char>(f), {});
    const std::regex re("^result = (-?\\d+)$", std::regex::multiline);
    for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), re); it != std::sregex_iterator(); ++it)
        run.results.push_back(std::stoi((*it)[1]));
    return run;
}

} // namespace

TEST(ArtisticRoad, OilBrushStrokePaintsTheImageAlongThePath)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    // A light, smooth picture: dark paint shows on it.
    HostImage input;
    input.model = ColorModel::RGB;
    input.bits = 8;
    input.alpha = false;
    input.width = 256;
    input.height = 192;
    input.data.assign(static_cast<std::size_t>(input.rowBytes() * input.height), 0);
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x) {
            input.setSample(x, y, 0, 200 + unsigned(x) % 50);
            input.setSample(x, y, 1, 210 + unsigned(y) % 40);
            input.setSample(x, y, 2, 230);
        }
    // The settings as a previous session left them: the artistic pen was the current tool.
    QDir().mkpath(box.file("config/NEMRO"));
    QFile conf(box.file("config/NEMRO/Quorvane.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[Tools]\nActive=@ByteArray(Nemro::Document::Tool::ArtPenTool)\n");
    conf.close();
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;
    // The window shows the image fitted and centred in the view, whose left edge depends on the
    // tool palette's width (about x 150..170 in window coordinates; the image's top about y 245).
    // The stroke runs inside the view from x 200 to 390 at rows 333..343 (image rows about
    // 90..100), so a palette or panel of another width moves it along the image but keeps it on
    // the image and off the rulers.
    std::string points;
    for (int i = 0; i <= 19; ++i)
        points += std::to_string(200 + 10 * i) + "," + std::to_string(333 + i / 2) + " ";
    const PaintRun run = runPaint(box, in, out, "q q b", points.c_str());
    ASSERT_EQ(run.results, std::vector<int>{0}) << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    HostImage output;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), output, error)) << error;
    ASSERT_EQ(output.width, input.width);
    ASSERT_EQ(output.height, input.height);
    // Along the stroke (image rows 80..120) much is painted; the rows far above and below it are
    // untouched.
    long changedOnPath = 0, changedAway = 0;
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x)
            for (int p = 0; p < 3; ++p) {
                const bool changed = output.sample(x, y, p) != input.sample(x, y, p);
                if (y >= 80 && y < 120) changedOnPath += changed;
                if (y < 20 || y >= 172) changedAway += changed;
            }
    EXPECT_GT(changedOnPath, 3 * 150 * 20) << run.output;
    EXPECT_EQ(changedAway, 0);
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
