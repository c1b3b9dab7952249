// The real road with the editor's window, as a user runs it: quorvane-host loads the plug-in,
// which starts Quorvane; the window opens under Xvfb and xdotool presses Apply (Ctrl+S) or
// closes it (Ctrl+Q). Apply gives every sample back unchanged; closing gives the cancelled
// result and leaves the output unwritten; no editor process, shared file or semaphore set is
// left behind.

#include "HostImage.h"
#include "PluginTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

using namespace PluginTest;
using Nemro::HostApp::ColorModel;
using Nemro::HostApp::HostImage;

namespace {

HostImage makeImage(ColorModel model, int bits, bool alpha, int width, int height, unsigned seed)
{
    HostImage image;
    image.model = model;
    image.bits = bits;
    image.alpha = alpha;
    image.width = width;
    image.height = height;
    image.data.assign(static_cast<std::size_t>(image.rowBytes() * height), 0);
    std::mt19937 rng(seed);
    const unsigned max = bits == 8 ? 255 : 32768;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int p = 0; p < image.planes(); ++p)
                image.setSample(x, y, p, rng() % (max + 1));
    return image;
}

struct RoadRun {
    int status = -1;
    std::string output;
    std::vector<int> results;
};

// One road under its own Xvfb; the screenshot of the window goes to `shot` when given.
RoadRun runRoad(const Sandbox& box, const QString& in, const QString& out, const QString& shot, const char* action)
{
    const std::string log = box.file("road.log").toStdString();
    const std::string command =
        "env -u QT_QPA_PLATFORM -u NEMRO_NO_DIALOGS -u NEMRO_RPC_LOG XDG_DATA_HOME='" + box.data().toStdString() +
        "' XDG_RUNTIME_DIR='" + box.runtime().toStdString() + "' XDG_CONFIG_HOME='" +
        box.file("config").toStdString() + "' QUORVANE_EDITOR='" QUORVANE_EDITOR_PATH "' bash '" XVFB_EXEC "' bash '" XVFB_DRIVER
        "' '" QUORVANE_HOST_PATH "' '" QUORVANE_PLUGIN_PATH "' '" + in.toStdString() + "' '" + out.toStdString() +
        "' '" + shot.toStdString() + "' " + action + " > '" + log + "' 2>&1";
    RoadRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream f(log);
    run.output.assign(std::istreambuf_iterator<char>(f), {});
    const std::regex re("^result = (-?\\d+)$", std::regex::multiline);
    for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), re); it != std::sregex_iterator(); ++it)
        run.results.push_back(std::stoi((*it)[1]));
    return run;
}

// A plain RGB image without alpha, 8 bits, every sample `value`.
HostImage plainRgb8(int width, int height, unsigned char value)
{
    HostImage image;
    image.model = ColorModel::RGB;
    image.bits = 8;
    image.alpha = false;
    image.width = width;
    image.height = height;
    image.data.assign(static_cast<std::size_t>(image.rowBytes() * height), value);
    return image;
}

struct AppliedRun {
    RoadRun run;
    HostImage output;
    std::string failure;  // empty when the run applied and gave back an image of the input's layout
};

// The host's side of a run that ends in Apply: `input` is written as in.<extension>, the road
// runs `action` (the window's screenshot to `shot` when given) and out.<extension> is read back.
// The run must end with the one result 0 and its driver's success.
AppliedRun applyRoad(const Sandbox& box, const HostImage& input, const char* action, const char* extension = "png",
                     const QString& shot = QString())
{
    AppliedRun a;
    const QString in = box.file(QString("in.") + extension);
    const QString out = box.file(QString("out.") + extension);
    std::string error;
    if (!Nemro::HostApp::writeImage(in.toStdString(), input, error)) {
        a.failure = "writing the input: " + error;
        return a;
    }
    a.run = runRoad(box, in, out, shot, action);
    if (a.run.results != std::vector<int>{0} || a.run.status != 0) {
        a.failure = "exit " + std::to_string(a.run.status) + "\n" + a.run.output;
        return a;
    }
    if (!Nemro::HostApp::readImage(out.toStdString(), a.output, error)) {
        a.failure = "reading the output: " + error + "\n" + a.run.output;
        return a;
    }
    if (a.output.width != input.width || a.output.height != input.height || a.output.planes() != input.planes() ||
        a.output.bits != input.bits)
        a.failure = "the output's layout differs";
    return a;
}

struct Case {
    const char* name;
    ColorModel model;
    int bits;
    bool alpha;
    const char* extension;
};

const Case Cases[] = {
    {"Gray8", ColorModel::Gray, 8, false, "png"},   {"GrayAlpha8", ColorModel::Gray, 8, true, "png"},
    {"Gray16", ColorModel::Gray, 16, false, "tif"}, {"GrayAlpha16", ColorModel::Gray, 16, true, "tif"},
    {"Rgb8", ColorModel::RGB, 8, false, "png"},     {"Rgba8", ColorModel::RGB, 8, true, "png"},
    {"Rgb16", ColorModel::RGB, 16, false, "tif"},   {"Rgba16", ColorModel::RGB, 16, true, "png"},
    {"Cmyk8", ColorModel::CMYK, 8, false, "tif"},   {"Cmyka8", ColorModel::CMYK, 8, true, "tif"},
    {"Cmyk16", ColorModel::CMYK, 16, false, "tif"}, {"Cmyka16", ColorModel::CMYK, 16, true, "tif"},
};

template <typename Job>
std::vector<std::string> runAll(int count, Job job)
{
    std::vector<std::string> failures;
    std::mutex lock;
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i; (i = next++) < count;) {
                std::string failure = job(i);
                if (!failure.empty()) {
                    std::lock_guard<std::mutex> g(lock);
                    failures.push_back(std::move(failure));
                }
            }
        });
    for (auto& t : threads)
        t.join();
    return failures;
}

bool nothingLeft(const Sandbox& box, std::string& why)
{
    const QStringList left =
        QDir(box.runtime()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System);
    if (!(left.isEmpty() || QDir(box.runtime() + "/nemro").isEmpty())) {
        why = "the shared file is left behind: " + left.join(' ').toStdString();
        return false;
    }
    // The display server of the run may still be on its way out.
    if (waitUntil([&] { return noProcessIn(box); }))
        return true;
    why = "a process of the run is still there";
    return false;
}

} // namespace

TEST(WindowRoad, ApplyWithoutEditsGivesBackEverySample)
{
    const auto semaphoresBefore = semaphoreSets();
    const auto failures = runAll(int(std::size(Cases)), [](int i) -> std::string {
        const Case& c = Cases[i];
        Sandbox box;
        // Tile borders both ways: 64-pixel tiles.
        const HostImage input = makeImage(c.model, c.bits, c.alpha, 130, 67, 11 + unsigned(i));
        const AppliedRun applied = applyRoad(box, input, "apply", c.extension, i == 0 ? box.file("window.png") : QString());
        if (!applied.failure.empty())
            return std::string(c.name) + ": " + applied.failure;
        const HostImage& output = applied.output;
        long wrong = 0;
        for (int y = 0; y < input.height; ++y)
            for (int x = 0; x < input.width; ++x)
                for (int p = 0; p < input.planes(); ++p)
                    wrong += output.sample(x, y, p) != input.sample(x, y, p);
        if (wrong)
            return std::string(c.name) + ": " + std::to_string(wrong) + " samples differ";
        if (i == 0) {
            // The editor window showed the image: the screenshot is a window-sized picture.
            const QImage shot(box.file("window.png"));
            if (shot.width() < 690 || shot.height() < 600)
                return std::string(c.name) + ": no screenshot of the window";
        }
        std::string why;
        if (!nothingLeft(box, why))
            return std::string(c.name) + ": " + why;
        return std::string();
    });
    for (const auto& f : failures)
        ADD_FAILURE() << f;
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

TEST(WindowRoad, ClosingTheWindowCancelsAndLeavesTheImageAlone)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HostImage input = makeImage(ColorModel::RGB, 8, true, 70, 65, 3);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;
    const QByteArray before = [&] {
        QFile f(in);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const RoadRun run = runRoad(box, in, out, QString(), "quit");
    EXPECT_EQ(run.results, std::vector<int>{-128}) << run.output;
    EXPECT_FALSE(QFile::exists(out)) << run.output;
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    std::string why;
    EXPECT_TRUE(nothingLeft(box, why)) << why;
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

TEST(WindowRoad, ABrushStrokePaintsExactlyAlongTheDragAndApplyGivesItToTheHost)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    // A plain mid-grey image: the stroke (the panel colour, black at first) darkens what it covers.
    const HostImage input = plainRgb8(500, 400, 128);
    const AppliedRun applied = applyRoad(box, input, "brush");
    ASSERT_TRUE(applied.failure.empty()) << applied.failure;
    const HostImage& output = applied.output;
    const RoadRun& run = applied.run;

    // The changed pixels: every one darker (never lighter), all within one horizontal band no
    // higher than the brush (diameter 50) around the drag's row, and the band's middle row
    // painted over a long run of columns.
    int top = input.height, bottom = -1, left = input.width, right = -1;
    long changed = 0, lighter = 0;
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x) {
            bool differs = false;
            for (int p = 0; p < input.planes(); ++p) {
                const unsigned o = output.sample(x, y, p), i = input.sample(x, y, p);
                differs |= o != i;
                lighter += o > i;
            }
            if (!differs)
                continue;
            ++changed;
            top = std::min(top, y), bottom = std::max(bottom, y);
            left = std::min(left, x), right = std::max(right, x);
        }
    ASSERT_GT(changed, 0) << "the stroke reached the host\n" << run.output;
    EXPECT_EQ(lighter, 0);
    EXPECT_LE(bottom - top + 1, 51) << "rows " << top << ".." << bottom;
    EXPECT_GE(right - left + 1, 100) << "columns " << left << ".." << right;
    const int mid = (top + bottom) / 2;
    int painted = 0;
    for (int x = left; x <= right; ++x)
        painted += output.sample(x, mid, 0) < 128;
    EXPECT_GE(painted, (right - left + 1) * 9 / 10) << "the drag's row is painted along the stroke";
    // Outside the band's box nothing changed (counted above: the box holds every change).
    std::string why;
    EXPECT_TRUE(nothingLeft(box, why)) << why;
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

TEST(WindowRoad, ADodgeStrokeLightensOnlyAlongTheDragAndApplyGivesItToTheHost)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    // A plain dark-grey image: the dodge brush (midtones, strength 30 %) lightens what it covers.
    const HostImage input = plainRgb8(500, 400, 64);
    const AppliedRun applied = applyRoad(box, input, "dodge");
    ASSERT_TRUE(applied.failure.empty()) << applied.failure;
    const HostImage& output = applied.output;
    const RoadRun& run = applied.run;

    // Every changed pixel is lighter, never darker, with its three samples equal (a grey stays
    // grey), and all lie in one band no higher than the brush (diameter 50) around the drag.
    int top = input.height, bottom = -1, left = input.width, right = -1;
    long changed = 0, darker = 0, tinted = 0;
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x) {
            bool differs = false;
            for (int p = 0; p < input.planes(); ++p) {
                const unsigned o = output.sample(x, y, p), i = input.sample(x, y, p);
                differs |= o != i;
                darker += o < i;
            }
            tinted += output.sample(x, y, 0) != output.sample(x, y, 1) || output.sample(x, y, 1) != output.sample(x, y, 2);
            if (!differs)
                continue;
            ++changed;
            top = std::min(top, y), bottom = std::max(bottom, y);
            left = std::min(left, x), right = std::max(right, x);
        }
    ASSERT_GT(changed, 0) << "the stroke reached the host\n" << run.output;
    EXPECT_EQ(darker, 0);
    EXPECT_EQ(tinted, 0);
    EXPECT_LE(bottom - top + 1, 51) << "rows " << top << ".." << bottom;
    EXPECT_GE(right - left + 1, 100) << "columns " << left << ".." << right;
    std::string why;
    EXPECT_TRUE(nothingLeft(box, why)) << why;
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

TEST(WindowRoad, ASmudgeStrokeSmearsOnlyAlongTheDragAndApplyGivesItToTheHost)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    // Black and white stripes 16 columns wide: the smudge brush (R three times: blur, sharpen,
    // smudge; diameter 50, strength 50 %) drags each stripe's paint into the next one.
    HostImage input = plainRgb8(500, 400, 0);
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x)
            if ((x / 16) % 2)
                for (int p = 0; p < input.planes(); ++p)
                    input.data[static_cast<std::size_t>(y * input.rowBytes() + x * input.planes() + p)] = 255;
    const AppliedRun applied = applyRoad(box, input, "smudge");
    ASSERT_TRUE(applied.failure.empty()) << applied.failure;
    const HostImage& output = applied.output;
    const RoadRun& run = applied.run;

    // Changed pixels lie in one band no higher than the brush around the drag, grey stays grey,
    // and black pixels only get lighter, white ones only darker.
    int top = input.height, bottom = -1, left = input.width, right = -1;
    long changed = 0, wrongWay = 0, tinted = 0;
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x) {
            const unsigned i = input.sample(x, y, 0), o = output.sample(x, y, 0);
            tinted += output.sample(x, y, 0) != output.sample(x, y, 1) || output.sample(x, y, 1) != output.sample(x, y, 2);
            if (o == i)
                continue;
            ++changed;
            wrongWay += i == 0 ? o < i : o > i;
            top = std::min(top, y), bottom = std::max(bottom, y);
            left = std::min(left, x), right = std::max(right, x);
        }
    ASSERT_GT(changed, 0) << "the stroke reached the host\n" << run.output;
    {
        // The tool that painted: the window saved it as its active tool.
        std::ifstream conf(box.file("config/NEMRO/Quorvane.conf").toStdString());
        const std::string text((std::istreambuf_iterator<char>(conf)), {});
        EXPECT_NE(text.find("Active=@ByteArray(Nemro::Document::Tool::SmudgeBrushTool)"), std::string::npos) << text;
    }
    EXPECT_EQ(wrongWay, 0);
    EXPECT_EQ(tinted, 0);
    EXPECT_LE(bottom - top + 1, 51) << "rows " << top << ".." << bottom;
    EXPECT_GE(right - left + 1, 50) << "columns " << left << ".." << right;
    std::string why;
    EXPECT_TRUE(nothingLeft(box, why)) << why;
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

TEST(WindowRoad, CloneStampStrokeChangesOnlyTheStrokesPixels)
{
    // The clone stamp as a user takes it: S, an Alt-click for the source, a stroke to its right,
    // Apply. The output differs from the input under the stroke only, and there by content
    // copied from the left (an image whose columns all differ changes where it is cloned).
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    HostImage input = plainRgb8(400, 300, 0);
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x)
            for (int p = 0; p < 3; ++p)
                input.setSample(x, y, p, unsigned((x * 5 + y + p * 60) % 256));
    const AppliedRun applied = applyRoad(box, input, "clone");
    ASSERT_TRUE(applied.failure.empty()) << applied.failure;
    const HostImage& output = applied.output;
    const RoadRun& run = applied.run;
    long changed = 0;
    int top = input.height, bottom = -1;
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x)
            if (output.sample(x, y, 0) != input.sample(x, y, 0)) {
                ++changed;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // A stroke of about 30 pixels with the default 50-pixel tip: a band, not the whole image.
    EXPECT_GT(changed, 200) << run.output;
    EXPECT_LT(changed, input.width * input.height / 4);
    EXPECT_LT(bottom - top, 80);
    std::string why;
    EXPECT_TRUE(nothingLeft(box, why)) << why;
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

TEST(WindowRoad, MovingTheLayerWithTheMoveToolGivesTheOffsetCopy)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    // Large enough to fill the view, so that the drag starts on the image.
    const HostImage input = makeImage(ColorModel::RGB, 8, true, 700, 560, 29);
    HostImage opaque = input;
    for (int y = 0; y < opaque.height; ++y)
        for (int x = 0; x < opaque.width; ++x)
            opaque.setSample(x, y, 3, 255);
    // "m" chooses the move tool; the drag goes 60 screen pixels to the right.
    const AppliedRun applied = applyRoad(box, opaque, "drag:m:60:0");
    ASSERT_TRUE(applied.failure.empty()) << applied.failure;
    const HostImage& output = applied.output;
    // The uncovered strip at the left is transparent; its width is the move in image pixels.
    int dx = 0;
    while (dx < output.width && output.sample(dx, output.height / 2, 3) == 0)
        ++dx;
    ASSERT_GT(dx, 0) << "the layer did not move";
    ASSERT_LT(dx, output.width / 2);
    long wrong = 0;
    for (int y = 0; y < output.height; ++y)
        for (int x = 0; x < output.width; ++x) {
            if (x < dx) {
                wrong += output.sample(x, y, 3) != 0;
                continue;
            }
            for (int p = 0; p < 4; ++p)
                wrong += output.sample(x, y, p) != opaque.sample(x - dx, y, p);
        }
    EXPECT_EQ(wrong, 0) << "moved by " << dx;
    std::string why;
    EXPECT_TRUE(nothingLeft(box, why)) << why;
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

TEST(WindowRoad, ClosingWithEditsAsksAndTheAnswerDecides)
{
    const auto semaphoresBefore = semaphoreSets();
    struct Answer {
        const char* action;
        int result;
        bool written;
    };
    // Cancel keeps the window (Apply follows and writes); "Don't apply" closes with -128.
    const Answer answers[] = {{"edit-close-cancel", 0, true}, {"edit-close-discard", -128, false}};
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.action);
        Sandbox box;
        const HostImage input = makeImage(ColorModel::RGB, 8, false, 67, 65, 5);
        const QString in = box.file("in.png");
        const QString out = box.file("out.png");
        std::string error;
        ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;
        const RoadRun run = runRoad(box, in, out, QString(), a.action);
        EXPECT_NE(run.output.find("close question asked"), std::string::npos) << run.output;
        EXPECT_EQ(run.results, std::vector<int>{a.result}) << run.output;
        EXPECT_EQ(QFile::exists(out), a.written) << run.output;
        if (a.written) {
            HostImage output;
            ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), output, error)) << error;
            long wrong = 0;
            for (int y = 0; y < input.height; ++y)
                for (int x = 0; x < input.width; ++x)
                    for (int p = 0; p < input.planes(); ++p)
                        wrong += output.sample(x, y, p) != input.sample(x, y, p);
            EXPECT_EQ(wrong, 0);
        }
        std::string why;
        EXPECT_TRUE(nothingLeft(box, why)) << why;
    }
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
