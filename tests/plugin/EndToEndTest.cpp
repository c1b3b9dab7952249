// Whole filter runs: quorvane-host loads libQuorvanePlugin.so, which starts the window-free
// test editor (it inverts the colour channels) and serves its pixel requests.
#include "HostImage.h"
#include "PluginTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <unistd.h>

using namespace PluginTest;
using Nemro::HostApp::ColorModel;
using Nemro::HostApp::HostImage;

namespace {

#ifdef QUORVANE_TEST_EDITOR_PATH
const QString Editor = QUORVANE_TEST_EDITOR_PATH;
#else
// With an empty path the EndToEnd and HostRuns fixtures skip their tests; the
// HostRunsWithoutEditor tests never read Editor, so they run either way.
const QString Editor;
#endif

// Builds a repeatable noise image: std::mt19937 yields the same sequence for the same seed on
// every platform, so a failing pixel can be reproduced.
HostImage makeImage(ColorModel model, int bits, bool alpha, int width, int height, unsigned seed)
{
    HostImage image;
    image.model = model;
    image.bits = bits;
    image.alpha = alpha;
    image.width = width;
    image.height = height;
    // The buffer is sized from rowBytes(), which can only look at the image itself, so the model,
    // depth, alpha and width have to be set before this line and the buffer has to exist before
    // setSample writes to it.
    image.data.assign(static_cast<std::size_t>(image.rowBytes() * height), 0);
    std::mt19937 rng(seed);
    // 16-bit samples run from 0 to 32768 inclusive, not to 65535. The modulus below is therefore
    // max + 1: rng() % 256 reaches 255, and rng() % 32769 reaches 32768.
    const unsigned max = bits == 8 ? 255 : 32768;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int p = 0; p < image.planes(); ++p)
                image.setSample(x, y, p, rng() % (max + 1));
    return image;
}

// Compares every plane of every pixel until enough have failed. The ASSERT lines come first so
// that images of different shape are never sampled; a failed ASSERT leaves only this function, and
// the calling test carries on.
void expectInverted(const HostImage& in, const HostImage& out, bool inverted)
{
    ASSERT_EQ(out.width, in.width);
    ASSERT_EQ(out.height, in.height);
    ASSERT_EQ(out.planes(), in.planes());
    ASSERT_EQ(out.bits, in.bits);
    const unsigned max = in.bits == 8 ? 255 : 32768;
    // Limits the flood of messages when a whole image is wrong. The count is tested between
    // pixels, not between planes, so the pixel that reaches five is still reported in full.
    int bad = 0;
    for (int y = 0; y < in.height && bad < 5; ++y)
        for (int x = 0; x < in.width && bad < 5; ++x)
            for (int p = 0; p < in.planes(); ++p) {
                const unsigned v = in.sample(x, y, p);
                // Colour planes come first and alpha after them. Alpha is expected unchanged even
                // when the colours are inverted.
                const bool colour = p < in.colorPlanes();
                // Inversion mirrors a sample within its range: 8-bit 200 becomes 255 - 200 = 55,
                // and 16-bit 12345 becomes 32768 - 12345 = 20423.
                const unsigned expected = colour && inverted ? max - v : v;
                const unsigned got = out.sample(x, y, p);
                // 8-bit samples must match exactly, while 16-bit ones may be one step off: for an
                // expected 20423, the values 20422 to 20424 pass.
                const unsigned tolerance = in.bits == 8 ? 0 : 1;
                // Both values are unsigned, so the smaller is taken from the larger; 10 - 12 would
                // wrap to a huge number instead of giving 2.
                if ((got > expected ? got - expected : expected - got) > tolerance) {
                    ADD_FAILURE() << "pixel (" << x << "," << y << ") plane " << p << ": got " << got
                                  << ", expected " << expected;
                    ++bad;
                }
            }
}

// One row of the format table below. A row fixes both the pixel layout and the file format, since
// the input and the output use the same extension.
struct Case {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // characters that GoogleTest accepts there, such as letters and digits.
    const char* name;
    ColorModel model;
    int bits;
    bool alpha;
    const char* extension;
    bool channelPorts;
};

class EndToEnd : public ::testing::TestWithParam<Case> {
protected:
    // A skip raised in SetUp keeps the test body from running at all, so no body has to check for
    // an editor itself.
    void SetUp() override
    {
        if (Editor.isEmpty())
            GTEST_SKIP() << "no test editor in this build";
    }
};

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

} // namespace

// One full pass for each table row: write a noise image, let the host filter it, read the result
// back and compare, then look for what the run could leave behind: shared files, semaphore sets
// and processes.
TEST_P(EndToEnd, FilterRunInvertsTheColourChannelsAndLeavesNothingBehind)
{
    const Case& c = GetParam();
    Sandbox box;
    // This baseline has to be taken before the host starts. Sets that other programs already hold
    // are then not blamed on this run.
    const auto semaphoresBefore = semaphoreSets();
    // Large enough for several blocks of the channel (the editor reads 64-pixel tiles).
#if defined(__SANITIZE_THREAD__)
    // Qt 5.15 converts an image of 64 KiB or more in slices on its global thread pool, handed
    // over through Qt's own futex-based semaphore, which ThreadSanitizer cannot see in the
    // uninstrumented Qt libraries: this process and quorvane-host would report races inside
    // Qt. Below that size (as 32-bit pixels) Qt converts on the calling thread.
    const HostImage input = makeImage(c.model, c.bits, c.alpha, 130, 120, 7);
#else
    // Neither side is a multiple of 64: 300 = 4 x 64 + 44 and 170 = 2 x 64 + 42, so the 5 x 3
    // tiles include cut ones at the right and bottom edges. At four bytes a pixel this makes
    // 204000 bytes, whereas 130 x 120 comes to 62400, just under 65536.
    const HostImage input = makeImage(c.model, c.bits, c.alpha, 300, 170, 7);
#endif
    const QString in = box.file(QString("in.") + c.extension);
    const QString out = box.file(QString("out.") + c.extension);
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;

    QStringList args;
    // Options go in front of the plugin path and the two image paths.
    if (c.channelPorts)
        args << "--channel-ports";
    args << QUORVANE_PLUGIN_PATH << in << out;
    const HostRun run = runHost(box, args, Editor);
    // The list holds one result for each run, so this also checks that there was exactly one. It
    // is an ASSERT because the steps below need the output file of a successful run.
    ASSERT_EQ(run.results, QStringList{"0"}) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0);

    HostImage output;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), output, error)) << error;
    expectInverted(input, output, true);

    // Two outcomes pass: a wholly empty runtime directory, with hidden entries and system ones
    // such as sockets counted, or a nemro directory in which isEmpty() finds no entry. The
    // directory itself may stay.
    EXPECT_TRUE(QDir(box.runtime()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries |
                                              QDir::Hidden | QDir::System).isEmpty() ||
                QDir(box.runtime() + "/nemro").isEmpty())
        << "the shared file is left behind";
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
    EXPECT_TRUE(noProcessIn(box));
}

// Every row becomes a test of its own. The CMYK rows use TIFF because PNG has no CMYK colour type.
// The rows ending in Ports repeat formats from above with --channel-ports, so that both ways of
// passing pixels are held to the same result.
INSTANTIATE_TEST_SUITE_P(
    Formats, EndToEnd,
    ::testing::Values(Case{"Rgb8", ColorModel::RGB, 8, false, "png", false},
                      Case{"Rgba8", ColorModel::RGB, 8, true, "png", false},
                      Case{"Rgb16", ColorModel::RGB, 16, false, "png", false},
                      Case{"Rgba16", ColorModel::RGB, 16, true, "png", false},
                      Case{"Gray8", ColorModel::Gray, 8, false, "png", false},
                      Case{"Gray16", ColorModel::Gray, 16, false, "tif", false},
                      Case{"Cmyk8", ColorModel::CMYK, 8, false, "tif", false},
                      Case{"Cmyka16", ColorModel::CMYK, 16, true, "tif", false},
                      Case{"Rgb8Ports", ColorModel::RGB, 8, false, "png", true},
                      Case{"Rgba8Ports", ColorModel::RGB, 8, true, "png", true},
                      Case{"Rgba16Ports", ColorModel::RGB, 16, true, "tif", true},
                      Case{"Gray16Ports", ColorModel::Gray, 16, false, "tif", true}),
    caseName);

// Fixture for the single scenarios that need a working test editor. Scenarios that bring their own
// wrong editor path belong to HostRunsWithoutEditor, which has no skip.
class HostRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (Editor.isEmpty())
            GTEST_SKIP() << "no test editor in this build";
    }
};

// The about call takes no image paths, and it too has to end without a leftover process or
// semaphore set.
TEST_F(HostRuns, AboutReturnsZeroAndStopsTheEditor)
{
    Sandbox box;
    const auto before = semaphoreSets();
    const HostRun run = runHost(box, {"--about", QUORVANE_PLUGIN_PATH}, Editor);
    EXPECT_EQ(run.results, QStringList{"0"}) << run.output.toStdString();
    EXPECT_TRUE(noNewSemaphoreSets(before));
    EXPECT_TRUE(noProcessIn(box));
}

TEST_F(HostRuns, TwoRunsInOneHostEachStartAnEditor)
{
    Sandbox box;
    // 70 x 70 is slightly more than one 64-pixel tile each way, giving 2 x 2 tiles. With 8-bit
    // samples the comparison has no tolerance, so two inversions must restore each value exactly:
    // 200, then 55, then 200.
    const HostImage input = makeImage(ColorModel::RGB, 8, false, 70, 70, 3);
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(box.file("in.png").toStdString(), input, error));
    const HostRun run = runHost(box, {"--runs", "2", QUORVANE_PLUGIN_PATH, box.file("in.png"),
                                      box.file("out.png")}, Editor);
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces. The one-element lists elsewhere do without them.
    EXPECT_EQ(run.results, (QStringList{"0", "0"})) << run.output.toStdString();
    HostImage output;
    ASSERT_TRUE(Nemro::HostApp::readImage(box.file("out.png").toStdString(), output, error));
    expectInverted(input, output, false); // inverted twice
    EXPECT_TRUE(noProcessIn(box));
}

TEST_F(HostRuns, CancelledStartGivesMinus128AndLeavesNothingBehind)
{
    Sandbox box;
    const HostImage input = makeImage(ColorModel::RGB, 16, true, 90, 70, 9);
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(box.file("in.tif").toStdString(), input, error));
    const auto before = semaphoreSets();
    // The extra environment entry makes the test editor cancel. The -128 has to reach the host as
    // it is, distinct from the -30100 expected when an editor is missing or dies.
    const HostRun run = runHost(box, {QUORVANE_PLUGIN_PATH, box.file("in.tif"), box.file("out.tif")},
                                Editor, {"QUORVANE_TEST_FILTER=cancel"});
    EXPECT_EQ(run.results, QStringList{"-128"}) << run.output.toStdString();
    EXPECT_TRUE(noNewSemaphoreSets(before));
    EXPECT_TRUE(noProcessIn(box));
}

TEST_F(HostRuns, HostWithoutAdvanceStateOrChannelPortsGets30101)
{
    Sandbox box;
    const HostImage input = makeImage(ColorModel::RGB, 8, false, 16, 16, 1);
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(box.file("in.png").toStdString(), input, error));
    const auto before = semaphoreSets();
    // --channel-ports is left out as well, so the host offers neither way to move pixels. The
    // refusal has its own code, -30101, and must come before any output file exists.
    const HostRun run = runHost(box, {"--no-advance-state", QUORVANE_PLUGIN_PATH,
                                      box.file("in.png"), box.file("out.png")}, Editor);
    EXPECT_EQ(run.results, QStringList{"-30101"}) << run.output.toStdString();
    EXPECT_FALSE(QFile::exists(box.file("out.png")));
    EXPECT_TRUE(noNewSemaphoreSets(before));
    EXPECT_TRUE(noProcessIn(box));
}

// Two runs are asked of one host. The first loses its editor while starting, and the second must
// report the same -30100 rather than hang or succeed.
TEST_F(HostRuns, EditorKilledInStartGives30100NowAndLater)
{
    for (const bool ports : {false, true}) {
        // Each pass gets a fresh sandbox, so the checks for a missing output and an empty nemro
        // directory can't be affected by files of the pass before.
        Sandbox box;
        const HostImage input = makeImage(ColorModel::RGB, 8, true, 200, 100, 5);
        std::string error;
        ASSERT_TRUE(Nemro::HostApp::writeImage(box.file("in.png").toStdString(), input, error));
        const auto before = semaphoreSets();
        QStringList args{"--kill-child-at", "1", "--runs", "2"};
        if (ports)
            args << "--channel-ports";
        args << QUORVANE_PLUGIN_PATH << box.file("in.png") << box.file("out.png");
        const HostRun run = runHost(box, args, Editor);
        EXPECT_EQ(run.results, (QStringList{"-30100", "-30100"})) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_FALSE(QFile::exists(box.file("out.png")));
        // Passes whether the nemro directory was emptied or is not there at all.
        EXPECT_TRUE(QDir(box.runtime() + "/nemro").isEmpty() || !QDir(box.runtime() + "/nemro").exists());
        EXPECT_TRUE(noNewSemaphoreSets(before));
        EXPECT_TRUE(noProcessIn(box));
    }
}

// Needs no built editor, as the path it hands over names a file that is never created in the
// sandbox. The second run checks that the failure repeats in the same host.
TEST(HostRunsWithoutEditor, MissingEditorGives30100AndCleansUp)
{
    Sandbox box;
    const HostImage input = makeImage(ColorModel::Gray, 8, false, 16, 16, 1);
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(box.file("in.png").toStdString(), input, error));
    const auto before = semaphoreSets();
    const HostRun run = runHost(box, {"--runs", "2", QUORVANE_PLUGIN_PATH, box.file("in.png"),
                                      box.file("out.png")},
                                box.file("no-such-editor"));
    EXPECT_EQ(run.results, (QStringList{"-30100", "-30100"})) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("Main module")) << run.output.toStdString();
    EXPECT_TRUE(QDir(box.runtime() + "/nemro").isEmpty() || !QDir(box.runtime() + "/nemro").exists());
    EXPECT_TRUE(noNewSemaphoreSets(before));
}

TEST(HostRunsWithoutEditor, EditorThatIsNoEditorGives30100AndCleansUp)
{
    // /bin/true starts and ends at once without ever answering M2S_Init.
    Sandbox box;
    const HostImage input = makeImage(ColorModel::Gray, 8, false, 16, 16, 1);
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(box.file("in.png").toStdString(), input, error));
    const auto before = semaphoreSets();
    // An exit status of 0 from the child does not count as a start: without an answer the result
    // is still -30100.
    const HostRun run = runHost(box, {QUORVANE_PLUGIN_PATH, box.file("in.png"), box.file("out.png")},
                                "/bin/true");
    EXPECT_EQ(run.results, QStringList{"-30100"}) << run.output.toStdString();
    EXPECT_TRUE(QDir(box.runtime() + "/nemro").isEmpty() || !QDir(box.runtime() + "/nemro").exists());
    EXPECT_TRUE(noNewSemaphoreSets(before));
}

// Under a file-size limit (SIGXFSZ ignored, so a write past it fails with EFBIG) the channel
// cannot be made: the host says so with the system's reason, as it does for its other write
// failures.
TEST(HostRunsWithoutEditor, AFileSizeLimitIsReportedWithTheSystemsReason)
{
    Sandbox box;
    const HostImage input = makeImage(ColorModel::Gray, 8, false, 16, 16, 1);
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(box.file("in.png").toStdString(), input, error));
    const auto before = semaphoreSets();
    // Starts the process itself instead of calling runHost, because the limit has to be set in a
    // shell that then turns into the host. The test process stays unlimited, and the input is
    // already written.
    QProcess process;
    process.setProcessEnvironment(hostEnvironment(box, "/bin/true"));
    process.setProcessChannelMode(QProcess::MergedChannels);
    // An ignored signal stays ignored across exec, so the host inherits the trap; without it
    // SIGXFSZ would kill the process at the first write past the limit. Bash counts ulimit -f in
    // units of 1024 bytes, so 64 means 65536 bytes. The argument after the script becomes $0, here
    // the host's path, and the others become $@.
    process.start("bash", {"-c", "trap '' XFSZ; ulimit -f 64; exec \"$0\" \"$@\"", QUORVANE_HOST_PATH,
                           QUORVANE_PLUGIN_PATH, box.file("in.png"), box.file("out.png")});
    ASSERT_TRUE(process.waitForFinished(120000));
    const std::string output = QString::fromLocal8Bit(process.readAll()).toStdString();
    EXPECT_NE(output.find("result = -30100"), std::string::npos) << output;
    EXPECT_NE(output.find("master write failed: " + std::string(std::strerror(EFBIG))), std::string::npos) << output;
    EXPECT_FALSE(QFile::exists(box.file("out.png")));
    EXPECT_TRUE(noNewSemaphoreSets(before));
}

// While it writes its output the host tells how far it is on standard error, "Writing OUTPUT:
// N%" with rising percentages up to 100, once the write has taken the interval (here 0, so every
// new percent); with the default second a small output that is quickly written says nothing.
TEST_F(HostRuns, WritingTheOutputPrintsItsProgress)
{
    Sandbox box;
    const HostImage input = makeImage(ColorModel::RGB, 16, false, 64, 400, 21);
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(box.file("in.tif").toStdString(), input, error)) << error;
    for (const char* name : {"out.png", "out.tif"}) {
        SCOPED_TRACE(name);
        const QString out = box.file(name);
        const HostRun run =
            runHost(box, {"--progress-every", "0", QUORVANE_PLUGIN_PATH, box.file("in.tif"), out}, Editor);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        std::vector<int> percents;
        // Takes the number out of each progress line. "Writing " has 8 characters, so skipping 9
        // plus the path's length also drops the colon and leaves " 42%"; chopped(1) makes it "
        // 42", and toInt() ignores the leading space.
        for (const QString& line : run.output.split('\n'))
            if (line.startsWith("Writing " + out + ": ") && line.endsWith('%'))
                percents.push_back(line.mid(9 + out.size()).chopped(1).toInt());
        // Must be an ASSERT, since back() below is undefined on an empty vector.
        ASSERT_GE(percents.size(), 10u) << run.output.toStdString();
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        // is_sorted accepts equal neighbours, so this second check is needed for strictly rising
        // values: 1, 2, 2, 3 passes the first and fails here.
        EXPECT_EQ(std::adjacent_find(percents.begin(), percents.end()), percents.end());
        EXPECT_EQ(percents.back(), 100);
        // The 100 % line has to come before the final message. If that message were absent its
        // index would be -1, and the comparison would fail as well.
        EXPECT_LT(run.output.indexOf(": 100%"), run.output.indexOf("quorvane-host: wrote " + out));
        HostImage output;
        ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), output, error)) << error;
        expectInverted(input, output, true);
        const HostRun quiet = runHost(box, {QUORVANE_PLUGIN_PATH, box.file("in.tif"), out}, Editor);
        EXPECT_EQ(quiet.exitCode, 0) << quiet.output.toStdString();
        // The match is case-sensitive, so the host's ordinary "quorvane-host: writing" line does
        // not count as progress.
        EXPECT_FALSE(quiet.output.contains("Writing ")) << quiet.output.toStdString();
    }
}

// On a terminal the output's progress is one bar that redraws itself in place and ends at
// 100 % with a line break, not a line a step.
TEST_F(HostRuns, OnATerminalTheOutputsProgressIsOneBar)
{
    // A machine without pseudo-terminals (a container or a chroot without /dev/pts) can show no
    // terminal to the host.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0) GTEST_SKIP() << "no pseudo-terminal can be made here: " << std::strerror(errno);
    ::close(terminal);
    Sandbox box;
    const HostImage input = makeImage(ColorModel::RGB, 16, false, 64, 400, 22);
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(box.file("in.tif").toStdString(), input, error)) << error;
    const QString out = box.file("out.tif");
    // script(1) gives the host a terminal of its own and copies what it shows to its output.
    QProcess process;
    process.setProcessEnvironment(hostEnvironment(box, Editor));
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The single quotes keep each path one word for the shell that script starts. Passing all four
    // values to one arg() call replaces them in a single pass, so a path containing something like
    // %2 is not expanded again.
    const QString command = QString("'%1' --progress-every 0 '%2' '%3' '%4'")
                                .arg(QUORVANE_HOST_PATH, QUORVANE_PLUGIN_PATH, box.file("in.tif"), out);
    // -q drops script's own start and end messages, -e makes it return the command's exit status,
    // which the exitCode() check relies on, and /dev/null discards the recording.
    process.start("script", {"-q", "-e", "-c", command, "/dev/null"});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString shown = QString::fromLocal8Bit(process.readAll());
    EXPECT_EQ(process.exitCode(), 0) << shown.toStdString();
    EXPECT_FALSE(shown.contains("Writing " + out + ": ")) << shown.toStdString();
    const QString full = "Writing " + out + " [" + QString(30, '#') + "] 100%";
    // An ASSERT because the slice below needs both positions to be found. The carriage return in
    // front shows that the full bar was drawn over the line rather than on a new one.
    ASSERT_TRUE(shown.contains("\r" + full)) << shown.toStdString();
    EXPECT_GE(shown.count("\rWriting " + out + " ["), 5) << shown.toStdString();
    // Every redraw stays on the bar's line until 100 %.
    const int first = shown.indexOf("\rWriting ");
    // The slice runs from the first drawing up to the start of the full bar's text, so the line
    // break that ends the finished bar is left out of the check.
    EXPECT_FALSE(shown.mid(first, shown.indexOf(full) - first).contains('\n')) << shown.toStdString();
    HostImage output;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), output, error)) << error;
    expectInverted(input, output, true);
}

// An image's embedded colour profile (ICC bytes, as ImageMagick embeds them) reaches the editor
// in the filter record as the file holds it and comes back in the output; an image without one
// hands none on and gets none.
TEST_F(HostRuns, TheInputsColourProfileReachesTheEditorAndTheOutput)
{
    const QString profile = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";
    if (!QFile::exists(profile))
        GTEST_SKIP() << "no Adobe RGB compatible profile installed";
    QFile source(profile);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray icc = source.readAll();
    // A file that can't be opened reads as empty bytes, so "no profile file was written" compares
    // equal to QByteArray() in the untagged cases.
    auto readAll = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The profile ImageMagick finds in a file (empty for none).
    auto embedded = [&](const QString& path, const QString& into) {
        // Without this an older extract would be read again when convert finds no profile and
        // writes nothing.
        QFile::remove(into);
        QProcess convert;
        convert.setStandardErrorFile(QProcess::nullDevice());
        convert.start("convert", {path, "icc:" + into});
        convert.waitForFinished();
        return readAll(into);
    };
    // Covers 2 input formats x 3 output formats x tagged or not, 12 host runs in all.
    for (const char* in : {"in.png", "in.tif"})
        for (const char* out : {"out.png", "out.tif", "out.jpg"})
            for (const bool tagged : {true, false}) {
                SCOPED_TRACE(std::string(in) + " -> " + out + (tagged ? ", tagged" : ", untagged"));
                Sandbox box;
                QStringList make = {"-size", "65x63", "gradient:#204080-#f0c020", "-depth", "16"};
                if (tagged)
                    make << "-profile" << profile;
                ASSERT_EQ(QProcess::execute("convert", make << box.file(in)), 0);
                // Checks the input before the host sees it, so that a later mismatch can't come
                // from how the input was made.
                ASSERT_EQ(embedded(box.file(in), box.file("in.icc")), tagged ? icc : QByteArray());
                const QString received = box.file("received.icc");
                // The first variable names the file where the test editor puts the profile it
                // received; the second selects the identity filter, as this test compares profiles
                // and not pixels.
                const HostRun run = runHost(box, {QUORVANE_PLUGIN_PATH, box.file(in), box.file(out)}, Editor,
                                            {"QUORVANE_TEST_PROFILE_OUT=" + received, "QUORVANE_TEST_FILTER=identity"});
                ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
                EXPECT_EQ(readAll(received), tagged ? icc : QByteArray());
                EXPECT_EQ(embedded(box.file(out), box.file("out.icc")), tagged ? icc : QByteArray());
            }
}

// The host says what it does with its files, and a signal while it writes the output
// (here held complete, before it takes its name, by the test hook) ends it without any
// output or temporary file: SIGTERM, SIGINT and SIGHUP with 128 + the signal, SIGKILL as it
// does.
TEST_F(HostRuns, ASignalWhileTheOutputIsWrittenLeavesNoFile)
{
    Sandbox box;
    const HostImage input = makeImage(ColorModel::RGB, 8, true, 100, 70, 12);
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(box.file("in.png").toStdString(), input, error)) << error;
    for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(::strsignal(sig));
        const QString out = box.file("out.png");
        QProcess process;
        process.setProcessEnvironment(hostEnvironment(box, Editor));
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QUORVANE_HOST_PATH, {"--hold-output", "60", QUORVANE_PLUGIN_PATH, box.file("in.png"), out});
        ASSERT_TRUE(process.waitForStarted());
        QByteArray said;
        // The text is gathered over several reads because a message may arrive in pieces. Waiting
        // also ends when the host stops early, in which case the next ASSERT fails and shows what
        // it said.
        ASSERT_TRUE(waitUntil([&] {
            process.waitForReadyRead(50);
            said += process.readAll();
            return said.contains("quorvane-host: writing") || process.state() == QProcess::NotRunning;
        })) << said.toStdString();
        ASSERT_TRUE(said.contains("quorvane-host: writing " + out.toLocal8Bit() + " (100 x 70, RGB 8-bit with alpha)"))
            << said.toStdString();
        ::kill(static_cast<pid_t>(process.processId()), sig);
        ASSERT_TRUE(process.waitForFinished(30000));
        said += process.readAll();
        // SIGKILL can't be caught, so Qt reports a crash and no closing message can be expected.
        // The other three are handled and end in a normal exit: 143 for SIGTERM, 130 for SIGINT
        // and 129 for SIGHUP.
        if (sig == SIGKILL) {
            EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        } else {
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), 128 + sig) << said.toStdString();
            EXPECT_TRUE(said.contains("no output written")) << said.toStdString();
        }
        EXPECT_FALSE(said.contains("wrote")) << said.toStdString();
        // Hidden files are listed too, so a temporary file with a leading dot would show up. After
        // SIGKILL the host can't tidy up any more, so the unfinished output must not have a name
        // in this directory at that moment.
        EXPECT_EQ(QDir(box.dir.path()).entryList(QDir::NoDotAndDotDot | QDir::Files | QDir::Hidden),
                  QStringList{"in.png"});
    }
    // Left alone, the same run writes the output and says so.
    const HostRun run = runHost(box, {QUORVANE_PLUGIN_PATH, box.file("in.png"), box.file("out.png")}, Editor);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("quorvane-host: reading " + box.file("in.png"))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("quorvane-host: wrote " + box.file("out.png"))) << run.output.toStdString();
    HostImage output;
    ASSERT_TRUE(Nemro::HostApp::readImage(box.file("out.png").toStdString(), output, error)) << error;
    expectInverted(input, output, true);
    EXPECT_TRUE(noProcessIn(box));
}
