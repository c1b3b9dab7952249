// The host's files on the real road, as a user runs it: quorvane-host reads an image file made
// by ImageMagick (or by the host's own writer), loads the plug-in, which starts Quorvane under
// Xvfb; xdotool paints or presses Apply. A CMYK file shows and comes back in its own inks (white
// paint is no ink), unedited files come back sample for sample, and a host killed or
// interrupted while it writes its output leaves no file.

#include "HostImage.h"
#include "PluginTestSupport.h"

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

#include <tiffio.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace PluginTest;
using Nemro::HostApp::ColorModel;
using Nemro::HostApp::HostImage;

namespace {

struct DriverRun {
    int status = -1;
    std::string output;
    std::vector<int> results;
};

// One driver under its own Xvfb: DRIVER HOST PLUGIN IN OUT followed by rest.
DriverRun runDriver(const Sandbox& box, const char* driver, const QString& in, const QString& out, const std::string& rest)
{
    const std::string log = box.file("road.log").toStdString();
    const std::string command =
        "env -u QT_QPA_PLATFORM -u NEMRO_NO_DIALOGS -u NEMRO_RPC_LOG XDG_DATA_HOME='" + box.data().toStdString() +
        "' XDG_RUNTIME_DIR='" + box.runtime().toStdString() + "' XDG_CONFIG_HOME='" + box.file("config").toStdString() +
        "' QUORVANE_EDITOR='" QUORVANE_EDITOR_PATH "' timeout 240 bash '" XVFB_EXEC "' bash '" + driver + "' '" +
        QUORVANE_HOST_PATH "' '" QUORVANE_PLUGIN_PATH "' '" + in.toStdString() + "' '" + out.toStdString() + "' " +
        rest + " > '" + log + "' 2>&1";
    DriverRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream f(log);
    run.output.assign(std::istreambuf_iterator<char>(f), {});
    const std::regex re("^result = (-?\\d+)$", std::regex::multiline);
    for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), re); it != std::sregex_iterator(); ++it)
        run.results.push_back(std::stoi((*it)[1]));
    return run;
}

bool shell(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

// The stored samples of a TIFF file, row after row, as libtiff reads them.
std::vector<std::uint8_t> storedSamples(const QString& path)
{
    std::vector<std::uint8_t> out;
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
    if (!tif)
        return out;
    uint32_t h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize64(tif)));
    for (uint32_t y = 0; y < h; ++y) {
        if (TIFFReadScanline(tif, row.data(), y, 0) != 1)
            return {};
        out.insert(out.end(), row.begin(), row.end());
    }
    TIFFClose(tif);
    return out;
}

QStringList filesIn(const Sandbox& box)
{
    return QDir(box.dir.path()).entryList(QDir::NoDotAndDotDot | QDir::Files | QDir::Hidden);
}

} // namespace

// A CMYK photograph-like file (ImageMagick's plasma in CMYK, 8-bit with and without alpha, and
// 16-bit) comes back from Apply with every stored byte as it was; so does an RGBA file whose transparent parts
// (a whole tile and more, and scattered pixels) have colour under them.
TEST(HostFilesRoad, UneditedCmykAndRgbaFilesComeBackSampleForSample)
{
    const auto semaphoresBefore = semaphoreSets();
    struct Case {
        const char* name;
        const char* extra;
    };
    // 16-bit files hold values the host's range cannot: unedited, they come back as stored too.
    for (const Case c : {Case{"cmyk", " -depth 8"}, Case{"cmyka", " -alpha set -channel A -fx 'i/w' +channel -depth 8"},
                         Case{"cmyk16", " -depth 16"}}) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        const QString in = box.file("in.tif"), out = box.file("out.tif");
        ASSERT_TRUE(shell("convert -seed 7 -size 130x67 plasma:fractal -colorspace CMYK" + std::string(c.extra) +
                          " -compress lzw '" + in.toStdString() + "'"));
        const std::vector<std::uint8_t> stored = storedSamples(in);
        ASSERT_FALSE(stored.empty());
        const DriverRun run = runDriver(box, XVFB_DRIVER, in, out, "'' apply");
        ASSERT_EQ(run.results, std::vector<int>{0}) << run.output;
        ASSERT_EQ(run.status, 0) << run.output;
        const std::vector<std::uint8_t> back = storedSamples(out);
        ASSERT_EQ(back.size(), stored.size());
        long wrong = 0;
        for (std::size_t i = 0; i < stored.size(); ++i)
            wrong += back[i] != stored[i];
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    }
    {
        Sandbox box;
        HostImage input;
        input.model = ColorModel::RGB;
        input.alpha = true;
        input.width = 150;
        input.height = 67;
        input.data.assign(static_cast<std::size_t>(input.rowBytes() * input.height), 0);
        std::mt19937 rng(3);
        for (int y = 0; y < input.height; ++y)
            for (int x = 0; x < input.width; ++x)
                for (int p = 0; p < 4; ++p)
                    input.setSample(x, y, p, p == 3 && (x < 80 || (x + y) % 4 == 0) ? 0 : 1 + rng() % 255);
        const QString in = box.file("in.png"), out = box.file("out.png");
        std::string error;
        ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;
        const DriverRun run = runDriver(box, XVFB_DRIVER, in, out, "'' apply");
        ASSERT_EQ(run.results, std::vector<int>{0}) << run.output;
        HostImage output;
        ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), output, error)) << error;
        ASSERT_EQ(output.data.size(), input.data.size());
        long wrong = 0;
        for (std::size_t i = 0; i < input.data.size(); ++i)
            wrong += output.data[i] != input.data[i];
        EXPECT_EQ(wrong, 0) << "samples changed, colour under transparent pixels among them";
        EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    }
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

// With white (C, M, Y, K all 0) as the current colour, a brush stroke across a CMYK file with
// ink everywhere comes back as no ink along the stroke; nothing gains ink.
TEST(HostFilesRoad, WhitePaintOnACmykFileIsNoInk)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const QString in = box.file("in.tif"), out = box.file("out.tif");
    const int width = 500, height = 400;
    ASSERT_TRUE(shell("convert -size 500x400 xc:'cmyk(153,102,76,51)' -depth 8 -compress lzw '" + in.toStdString() + "'"));
    const std::vector<std::uint8_t> stored = storedSamples(in);
    ASSERT_EQ(stored.size(), std::size_t(width) * height * 4);
    ASSERT_EQ(stored[0], 153); // the file stores ink
    {
        QDir().mkpath(box.file("config/NEMRO"));
        QSettings settings(box.file("config/NEMRO/Quorvane.conf"), QSettings::IniFormat);
        settings.beginGroup("Components/SharedColorSet/currentColor");
        settings.setValue("colorSpace", 3);
        for (const char* k : {"C", "M", "Y", "K"})
            settings.setValue(k, 0.0);
    }
    const DriverRun run = runDriver(box, XVFB_DRIVER, in, out, "'' brush");
    ASSERT_EQ(run.results, std::vector<int>{0}) << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::uint8_t> back = storedSamples(out);
    ASSERT_EQ(back.size(), stored.size());
    // The changed pixels lie in one band; along its middle row most pixels hold no ink at all,
    // and no changed pixel holds more ink than before.
    int top = height, bottom = -1, left = width, right = -1;
    long more = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool changed = false;
            for (int p = 0; p < 4; ++p) {
                const std::size_t i = (std::size_t(y) * width + x) * 4 + p;
                changed |= back[i] != stored[i];
                more += back[i] > stored[i];
            }
            if (changed) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
        }
    ASSERT_GE(bottom, top) << "the stroke reached the host\n" << run.output;
    EXPECT_EQ(more, 0) << "white paint added ink";
    EXPECT_LE(bottom - top + 1, 51);
    EXPECT_GE(right - left + 1, 100);
    const int mid = (top + bottom) / 2;
    int clean = 0;
    for (int x = left; x <= right; ++x) {
        const std::size_t i = (std::size_t(mid) * width + x) * 4;
        clean += back[i] <= 1 && back[i + 1] <= 1 && back[i + 2] <= 1 && back[i + 3] <= 1;
    }
    // (The brush's soft ends at both ends of the row are partly white.)
    EXPECT_GE(clean, (right - left + 1) * 3 / 4) << "the stroke's row is white (no ink)";
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

// After Apply, while the host writes its output, SIGTERM ends it with 143 and SIGKILL as it
// does; either way no output and no temporary file is left (an old output stays as it was).
TEST(HostFilesRoad, AHostStoppedWhileWritingLeavesNoFile)
{
    const auto semaphoresBefore = semaphoreSets();
    for (const char* sig : {"TERM", "KILL"}) {
        SCOPED_TRACE(sig);
        Sandbox box;
        const QString in = box.file("in.tif"), out = box.file("out.tif");
        ASSERT_TRUE(shell("convert -seed 3 -size 90x70 plasma:fractal -colorspace CMYK -depth 8 '" + in.toStdString() + "'"));
        const bool replacing = std::string(sig) == "KILL";
        if (replacing)
            std::ofstream(out.toStdString()) << "old";
        const DriverRun run = runDriver(box, SIGNAL_DRIVER, in, out, sig);
        ASSERT_EQ(run.status, 0) << run.output;
        ASSERT_NE(run.output.find("host writing"), std::string::npos) << run.output;
        const std::string expected = std::string("host status ") + (replacing ? "137" : "143");
        EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
        QStringList files = filesIn(box);
        files.removeAll("road.log");
        files.removeAll("host.log");
        EXPECT_EQ(files, replacing ? (QStringList{"in.tif", "out.tif"}) : QStringList{"in.tif"});
        if (replacing) {
            std::ifstream f(out.toStdString());
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "old");
        }
        EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    }
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
