// The host never dies of its editor: quorvane-host and the real plug-in against an editor that
// misbehaves on purpose (QuorvaneHostileEditor), against a host that is killed at random
// moments, and against a disk that fills up. Each run must end (no crash, no hang) with a
// clear result and leave no semaphore set, shared file or process behind.
#include "HostImage.h"
#include "PluginTestSupport.h"

#include "RPC/MappedFile.h"
#include "platform/PluginInterface.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <lcms2.h>
#include <tiffio.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <random>
#include <sys/sem.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace PluginTest;
using Nemro::HostApp::ColorModel;
using Nemro::HostApp::HostImage;

namespace {

const QString Hostile = QUORVANE_HOSTILE_EDITOR_PATH;
#ifdef QUORVANE_TEST_EDITOR_PATH
const QString TestEditor = QUORVANE_TEST_EDITOR_PATH;
#else
const QString TestEditor;
#endif

HostImage noise(int width, int height, unsigned seed)
{
    HostImage image;
    image.model = ColorModel::RGB;
    image.width = width;
    image.height = height;
    image.data.resize(static_cast<std::size_t>(image.rowBytes() * height));
    std::mt19937 rng(seed);
    for (auto& b : image.data)
        b = static_cast<std::uint8_t>(rng());
    return image;
}

QString writeInput(const Sandbox& box, int width = 64, int height = 48)
{
    const QString path = box.file("in.png");
    std::string error;
    EXPECT_TRUE(Nemro::HostApp::writeImage(path.toStdString(), noise(width, height, 7), error)) << error;
    return path;
}

QProcessEnvironment environment(const Sandbox& box, const QString& editor, const QStringList& extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", box.data());
    env.insert("XDG_RUNTIME_DIR", box.runtime());
    env.insert("QUORVANE_EDITOR", editor);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("NEMRO_RPC_LOG");
    for (const QString& e : extra)
        env.insert(e.section('=', 0, 0), e.section('=', 1));
    return env;
}

struct HostRunResult {
    bool finished = false;
    bool crashed = false; // ended by a signal
    int exitCode = -1;
    qint64 milliseconds = 0;
    QString output;
    QString result; // the last "result = N"
};

HostRunResult finish(QProcess& process, QElapsedTimer& clock, int timeoutMs)
{
    HostRunResult run;
    run.finished = process.waitForFinished(timeoutMs);
    run.milliseconds = clock.elapsed();
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.output = QString::fromLocal8Bit(process.readAll());
    QRegularExpression re("^result = (-?\\d+)$", QRegularExpression::MultilineOption);
    auto it = re.globalMatch(run.output);
    while (it.hasNext())
        run.result = it.next().captured(1);
    return run;
}

HostRunResult runHostile(const Sandbox& box, const QStringList& arguments, const QString& editor,
            const QStringList& extra = {}, int timeoutMs = 60000, const QString& program = QUORVANE_HOST_PATH)
{
    QProcess process;
    process.setProcessEnvironment(environment(box, editor, extra));
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    return finish(process, clock, timeoutMs);
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The files of the runtime folder and of the plug-in's private folder in it.
QStringList runtimeFiles(const Sandbox& box)
{
    return filesIn(box.runtime()) + filesIn(box.runtime() + "/nemro");
}

// Waits for leftovers to go (the editor needs up to a poll period to notice, and longer to
// start on a loaded machine).
bool runtimeEmpty(const Sandbox& box)
{
    return waitUntil([&] { return runtimeFiles(box).isEmpty(); });
}

bool noProcessLeft(const Sandbox& box)
{
    return waitUntil([&] { return noProcessIn(box); });
}

bool termBlocked(qint64 pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigBlk:") && (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1)
            return true;
    return false;
}

// Waits until the process's main thread blocks SIGTERM (it then takes it on its own thread).
// Polled finely: the kill moments that follow are measured from here.
bool blocksTerm(qint64 pid)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        if (termBlocked(pid))
            return true;
        QThread::usleep(500);
    }
    return false;
}

struct Misbehaviour {
    const char* name;
    const char* mode;
    QStringList environment;
    QString result; // expected result; empty: any
    int exitCode;
    const char* outputHas; // expected text in the output, or nullptr
    const char* logHas = nullptr; // expected text in the plug-in's log, or nullptr
};

QString logs(const Sandbox& box)
{
    QString all;
    const QString folder = box.data() + "/NEMRO/Logs";
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile f(folder + "/" + name);
        if (f.open(QIODevice::ReadOnly))
            all += QString::fromLocal8Bit(f.readAll());
    }
    return all;
}

class HostileEditor : public ::testing::TestWithParam<Misbehaviour> {};

std::string misbehaviourName(const ::testing::TestParamInfo<Misbehaviour>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(HostileEditor, HostSurvivesEndsClearlyAndLeavesNothing)
{
    const Misbehaviour& m = GetParam();
    Sandbox box;
    const QString input = writeInput(box);
    const QString output = box.file("out.png");
    QStringList extra = m.environment;
    extra << QString("QUORVANE_HOSTILE=%1").arg(m.mode);
    // A parameter text that names a FIFO nobody writes to: a reader that opened it would
    // hang for good.
    const QString fifo = box.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    for (QString& e : extra)
        e.replace("@FIFO@", fifo);
    const auto semaphoresBefore = semaphoreSets();

    const HostRunResult run = runHostile(box, {QUORVANE_PLUGIN_PATH, input, output}, Hostile, extra, 60000);
    ASSERT_TRUE(run.finished) << "the host hung\n" << run.output.toStdString();
    EXPECT_FALSE(run.crashed) << run.output.toStdString();
    if (!m.result.isEmpty()) {
        EXPECT_EQ(run.result, m.result) << run.output.toStdString();
    }
    EXPECT_EQ(run.exitCode, m.exitCode) << run.output.toStdString();
    if (m.outputHas) {
        EXPECT_TRUE(run.output.contains(m.outputHas)) << run.output.toStdString();
    }
    if (m.logHas) {
        EXPECT_TRUE(logs(box).contains(m.logHas)) << logs(box).toStdString();
    }
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
    EXPECT_TRUE(runtimeEmpty(box)) << runtimeFiles(box).join(' ').toStdString();
    EXPECT_TRUE(noProcessLeft(box));
    // A failed run writes nothing.
    if (m.exitCode != 0) {
        EXPECT_FALSE(QFile::exists(output));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileEditor,
    ::testing::Values(
        Misbehaviour{"Polite", "polite", {}, "0", 0, nullptr},
        // Never answers the first message: given up after the connect wait, reported as an
        // editor that did not connect.
        Misbehaviour{"SilentAtConnect", "silent", {"QUORVANE_CONNECT_TIMEOUT=2"}, "-30100", 1,
                     "Error connecting to child"},
        // Parameter texts that would crash or hang the reader are refused (and logged); the
        // call itself goes on.
        Misbehaviour{"DeeplyNestedParameters", "deep-params", {}, "0", 0, "parameters sent",
                     "parameters refused: <unspecified file>(65): nesting too deep"},
        Misbehaviour{"ParametersIncludeAFifo", "include-params", {"QUORVANE_HOSTILE_ARG=@FIFO@"}, "0", 0,
                     "parameters sent", "directives are not allowed"},
        Misbehaviour{"ParametersIncludeDevZero", "include-params", {"QUORVANE_HOSTILE_ARG=/dev/zero"}, "0", 0,
                     "parameters sent", "directives are not allowed"},
        // The shared file cannot be shrunk or grown under the host's mapping.
        Misbehaviour{"ShrinksTheSharedFile", "truncate", {}, "0", 0, "shrinking refused"},
        Misbehaviour{"HugeRectangleAllPlanes", "huge-rect", {}, "-30100", 1, "beyond the image's 3 planes"},
        Misbehaviour{"HugeRectangle", "huge-rect", {"QUORVANE_HOSTILE_ARG=2"}, "-30100", 1,
                     "rectangle too large"},
        // An empty rectangle ends the run with its reason: the channel has no empty stream, so
        // serving one would leave the editor waiting on its request and the host on the editor.
        Misbehaviour{"EmptyRectangle", "empty-rect", {}, "-30100", 1, "empty rectangle"}),
    misbehaviourName);

TEST(HostileEditorTiming, SilentAtConnectIsGivenUpAfterTheConnectWait)
{
    Sandbox box;
    const QString input = writeInput(box);
    const HostRunResult run = runHostile(box, {QUORVANE_PLUGIN_PATH, input}, Hostile,
                            {"QUORVANE_HOSTILE=silent", "QUORVANE_CONNECT_TIMEOUT=2"});
    ASSERT_TRUE(run.finished);
    EXPECT_GE(run.milliseconds, 2000);
    // Well below the default wait of a minute, whatever the load.
    EXPECT_LT(run.milliseconds, 40000);
}

// Once connected, an editor may take as long as its user needs; a host that is then asked to
// end (SIGTERM, SIGINT) ends its session cleanly.
TEST(HostileEditorTiming, ConnectedEditorMayTakeItsTimeAndTheHostEndsCleanlyOnSignals)
{
    for (int sig : {SIGTERM, SIGINT}) {
        Sandbox box;
        const QString input = writeInput(box);
        const QString output = box.file("out.png");
        const auto semaphoresBefore = semaphoreSets();
        QProcess process;
        process.setProcessEnvironment(environment(
            box, Hostile, {"QUORVANE_HOSTILE=connected-silent", "QUORVANE_CONNECT_TIMEOUT=1"}));
        process.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        process.start(QUORVANE_HOST_PATH, {QUORVANE_PLUGIN_PATH, input, output});
        ASSERT_TRUE(process.waitForStarted());
        // Once the editor has connected (it says so), and well past the connect wait, the
        // host still waits for its editor.
        QByteArray early;
        ASSERT_TRUE(waitUntil([&] {
            process.waitForReadyRead(100);
            early += process.readAll();
            return early.contains("hostile: staying silent") || process.state() == QProcess::NotRunning;
        })) << early.toStdString();
        ASSERT_TRUE(early.contains("hostile: staying silent")) << early.toStdString();
        EXPECT_FALSE(process.waitForFinished(3000)) << process.readAll().toStdString();
        ::kill(static_cast<pid_t>(process.processId()), sig);
        clock.restart();
        // A host that ignored the signal would wait for its silent editor for good.
        const HostRunResult run = finish(process, clock, 60000);
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, 128 + sig) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains("interrupted")) << run.output.toStdString();
        EXPECT_FALSE(QFile::exists(output));
        EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
        EXPECT_TRUE(runtimeEmpty(box));
        EXPECT_TRUE(noProcessLeft(box));
    }
}

// The host is killed (SIGKILL, which nothing can catch, or SIGTERM) at random moments of a
// filter run. Once the editor has noticed, no semaphore set and no shared file is left, no
// editor runs on, and the output is either absent or a whole image, with no partial file
// beside it.
TEST(HostKilled, AtRandomMomentsLeavesNothingBehind)
{
    const QString editor = TestEditor.isEmpty() ? Hostile : TestEditor;
    Sandbox box;
    const QString input = writeInput(box, 200, 150);
    const auto semaphoresBefore = semaphoreSets();
    // One whole run tells how long a run takes here; the kills fall within that time.
    QElapsedTimer clock;
    clock.start();
    const HostRunResult whole = runHostile(box, {QUORVANE_PLUGIN_PATH, input, box.file("whole.png")}, editor,
                                           {"QUORVANE_TEST_FILTER=invert"});
    ASSERT_EQ(whole.exitCode, 0) << whole.output.toStdString();
    // The load of the machine changes from run to run: a run that ends before its kill
    // narrows the span, so the kills keep falling within the runs.
    unsigned span = static_cast<unsigned>(std::max<qint64>(whole.milliseconds, 20)) * 1000;
    std::mt19937 rng(2024);
    const int trials = 30;
    int killed = 0, ended = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const QString output = box.file(QString("out%1.png").arg(trial));
        QProcess process;
        process.setProcessEnvironment(environment(box, editor, {"QUORVANE_TEST_FILTER=invert"}));
        process.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer runClock;
        runClock.start();
        process.start(QUORVANE_HOST_PATH, {QUORVANE_PLUGIN_PATH, input, output});
        ASSERT_TRUE(process.waitForStarted());
        const int sig = trial % 2 ? SIGTERM : SIGKILL;
        // A SIGTERM before the host has even reached its main function ends it like any
        // program; from there on the host handles it.
        if (sig == SIGTERM) {
            ASSERT_TRUE(blocksTerm(process.processId())) << "trial " << trial;
        }
        QThread::usleep(rng() % (span / 2 + 1));
        ::kill(static_cast<pid_t>(process.processId()), sig);
        ASSERT_TRUE(process.waitForFinished(20000)) << "trial " << trial;
        const bool bySignal = process.exitStatus() != QProcess::NormalExit;
        if (sig == SIGTERM) {
            EXPECT_FALSE(bySignal) << "trial " << trial << ": SIGTERM must end the host cleanly";
        }
        if (bySignal || process.exitCode() == 128 + SIGTERM) {
            ++killed;
        } else {
            ++ended;
            span = std::min(span, static_cast<unsigned>(std::max<qint64>(runClock.elapsed(), 20)) * 1000);
        }
        if (QFile::exists(output)) {
            HostImage out;
            std::string error;
            EXPECT_TRUE(Nemro::HostApp::readImage(output.toStdString(), out, error))
                << "trial " << trial << ": a partial output: " << error;
        }
    }
    // Nor is any part of an output left beside the outputs (a hidden temporary file).
    QStringList hidden;
    for (const QString& name : filesIn(box.dir.path()))
        if (name.startsWith('.'))
            hidden << name;
    EXPECT_TRUE(hidden.isEmpty()) << hidden.join(' ').toStdString();
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
    EXPECT_TRUE(runtimeEmpty(box)) << runtimeFiles(box).join(' ').toStdString();
    EXPECT_TRUE(noProcessLeft(box));
    EXPECT_GT(killed, trials / 4) << "the kills came too late to test anything";
    std::printf("%d runs killed, %d ended before the kill\n", killed, ended);
}

// On a full disk (here: a file-size limit) the old output stays as it was, no temporary file
// is left, and the host says why.
TEST(HostOutput, FullDiskLeavesTheOldFileUntouched)
{
    Sandbox box;
    // About 4.7 MB as PNG or TIFF, above the limit of 4.1 MiB (which leaves room for the
    // plug-in's 4 MiB channel).
    const QString input = writeInput(box, 1250, 1250);
    for (const char* name : {"out.png", "out.tif"}) {
        const QString output = box.file(name);
        const QByteArray old = "the user's old file";
        {
            QFile f(output);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        const HostRunResult run = runHostile(box,
                                {"-c", "ulimit -f 8400 && exec \"$0\" \"$@\"", QUORVANE_HOST_PATH,
                                 QUORVANE_PLUGIN_PATH, input, output},
                                // Qt's PNG writer loses its row buffer when a write fails;
                                // under LeakSanitizer that leak is not the host's.
                                Hostile, {"QUORVANE_HOSTILE=polite", "ASAN_OPTIONS=detect_leaks=0"}, 60000,
                                "/bin/sh");
        ASSERT_TRUE(run.finished);
        EXPECT_FALSE(run.crashed) << run.output.toStdString();
        EXPECT_EQ(run.result, "0") << "exit " << run.exitCode << ": " << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains("cannot write the image")) << run.output.toStdString();
        QFile f(output);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), old);
        QStringList left = filesIn(box.dir.path());
        left.removeAll("in.png");
        left.removeAll("out.png");
        left.removeAll("out.tif");
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }
    // With room, the output replaces the old file.
    const QString output = box.file("out.png");
    const HostRunResult run = runHostile(box, {QUORVANE_PLUGIN_PATH, input, output}, Hostile, {"QUORVANE_HOSTILE=polite"});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    HostImage out;
    std::string error;
    EXPECT_TRUE(Nemro::HostApp::readImage(output.toStdString(), out, error)) << error;
    EXPECT_EQ(out.width, 1250);
}

// Two instances of the plug-in in one process (two copies of the library, as two hosts of one
// process would load them) run at the same moment: each has its own channel, neither disturbs
// the other.
TEST(PluginInstances, TwoCopiesInOneProcessRunAtOnce)
{
    Sandbox box;
    const QString copies[2] = {box.file("a/libQuorvanePlugin.so"), box.file("b/libQuorvanePlugin.so")};
    using Entry = void (*)(short, Nemro::Platform::FilterRecord*, std::intptr_t*, short*);
    Entry entries[2] = {};
    void* libraries[2] = {};
    for (int i = 0; i < 2; ++i) {
        QDir().mkpath(QFileInfo(copies[i]).path());
        ASSERT_TRUE(QFile::copy(QUORVANE_PLUGIN_PATH, copies[i]));
        libraries[i] = ::dlopen(copies[i].toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(libraries[i], nullptr) << ::dlerror();
        entries[i] = reinterpret_cast<Entry>(::dlsym(libraries[i], "ENTRYPOINT"));
        ASSERT_NE(entries[i], nullptr);
    }
    ASSERT_NE(entries[0], entries[1]);
    ::setenv("XDG_DATA_HOME", box.data().toLocal8Bit().constData(), 1);
    ::setenv("XDG_RUNTIME_DIR", box.runtime().toLocal8Bit().constData(), 1);
    ::setenv("QUORVANE_EDITOR", Hostile.toLocal8Bit().constData(), 1);
    ::setenv("QUORVANE_HOSTILE", "polite", 1);
    const auto semaphoresBefore = semaphoreSets();
    for (int round = 0; round < 5; ++round) {
        short results[2] = {-1, -1};
        std::atomic<int> ready{0};
        auto about = [&](int i) {
            Nemro::Platform::AboutRecord record{};
            std::intptr_t data = 0;
            ++ready;
            while (ready < 2) {
            }
            entries[i](Nemro::Platform::filterSelectorAbout, reinterpret_cast<Nemro::Platform::FilterRecord*>(&record), &data,
                       &results[i]);
        };
        std::thread first(about, 0), second(about, 1);
        first.join();
        second.join();
        EXPECT_EQ(results[0], 0) << "round " << round;
        EXPECT_EQ(results[1], 0) << "round " << round;
    }
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
    EXPECT_TRUE(runtimeEmpty(box));
    EXPECT_TRUE(noProcessLeft(box));
    ::unsetenv("QUORVANE_EDITOR");
    ::unsetenv("QUORVANE_HOSTILE");
}

// A plug-in start removes the named shared files that hosts left when they were killed (nobody
// holds their lock), never a file whose owner lives.
TEST(PluginInstances, StartRemovesLeftOversOfGoneHostsOnly)
{
    Sandbox box;
    const QString folder = box.runtime() + "/nemro";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 0700), 0);
    const std::string leftover = (folder + "/nemro-0000DEAD-1-00000000").toStdString();
    std::ofstream(leftover) << std::string(4096, '\0');
    const std::string live = (folder + "/nemro-live").toStdString();
    {
        Nemro::RPC::MappedFile owner(live, 4096);
        const QString input = writeInput(box);
        const HostRunResult run = runHostile(box, {QUORVANE_PLUGIN_PATH, input}, Hostile, {"QUORVANE_HOSTILE=polite"});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_FALSE(QFile::exists(QString::fromStdString(leftover)));
        EXPECT_TRUE(QFile::exists(QString::fromStdString(live)));
    }
    EXPECT_TRUE(runtimeEmpty(box)) << runtimeFiles(box).join(' ').toStdString();
}

// ------------------------------------------------------------------ the host's colour profiles

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes savedProfile(cmsHPROFILE profile)
{
    cmsUInt32Number size = cmsSaveProfileToIOhandler(profile, nullptr);
    Bytes bytes(size);
    EXPECT_TRUE(size > 0 && cmsSaveProfileToMem(profile, bytes.data(), &size));
    cmsCloseProfile(profile);
    return bytes;
}

Bytes srgbProfile()
{
    return savedProfile(cmsCreate_sRGBProfile());
}

Bytes grayProfile()
{
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    const Bytes bytes = savedProfile(cmsCreateGrayProfile(cmsD50_xyY(), curve));
    cmsFreeToneCurve(curve);
    return bytes;
}

// A printer profile of CMYK with Lab as its connection space (curves and two-point tables both
// ways).
Bytes cmykProfile()
{
    cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(p, 2.1);
    cmsSetDeviceClass(p, cmsSigOutputClass);
    cmsSetColorSpace(p, cmsSigCmykData);
    cmsSetPCS(p, cmsSigLabData);
    auto table = [](int in, int out) {
        cmsPipeline* lut = cmsPipelineAlloc(nullptr, cmsUInt32Number(in), cmsUInt32Number(out));
        cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, cmsUInt32Number(in), nullptr));
        cmsPipelineInsertStage(lut, cmsAT_END,
                               cmsStageAllocCLut16bit(nullptr, 2, cmsUInt32Number(in), cmsUInt32Number(out), nullptr));
        cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, cmsUInt32Number(out), nullptr));
        return lut;
    };
    cmsPipeline* toLab = table(4, 3);
    cmsWriteTag(p, cmsSigAToB0Tag, toLab);
    cmsPipeline* fromLab = table(3, 4);
    cmsWriteTag(p, cmsSigBToA0Tag, fromLab);
    cmsWriteTag(p, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(toLab);
    cmsPipelineFree(fromLab);
    return savedProfile(p);
}

std::uint32_t be32(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

void putBe32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// An sRGB profile of exactly `size` bytes: a private tag of padding after its own tags.
Bytes paddedProfile(std::size_t size)
{
    const Bytes base = srgbProfile();
    const std::uint32_t count = be32(base, 128);
    const std::size_t table = 132 + std::size_t(count) * 12;
    EXPECT_GE(size, base.size() + 12);
    Bytes out(base.begin(), base.begin() + std::ptrdiff_t(table));
    out.resize(table + 12);
    out.insert(out.end(), base.begin() + std::ptrdiff_t(table), base.end());
    for (std::uint32_t i = 0; i < count; ++i)
        putBe32(out, 132 + std::size_t(i) * 12 + 4, be32(out, 132 + std::size_t(i) * 12 + 4) + 12);
    putBe32(out, table, 0x71706164); // 'qpad'
    putBe32(out, table + 4, std::uint32_t(out.size()));
    putBe32(out, table + 8, std::uint32_t(size - out.size()));
    putBe32(out, 128, count + 1);
    std::fill(out.begin() + 84, out.begin() + 100, 0); // no profile id
    out.resize(size, 0x5A);
    putBe32(out, 0, std::uint32_t(size));
    return out;
}

Bytes randomBytes(std::size_t n)
{
    std::mt19937 rng(103);
    Bytes b(n);
    for (auto& v : b)
        v = static_cast<std::uint8_t>(rng());
    return b;
}

// A noisy 8-bit TIFF of the model, written by libtiff with the profile (none when empty).
void writeTiffWithProfile(const QString& path, ColorModel model, const Bytes& profile, int width = 40, int height = 30)
{
    const int samples = model == ColorModel::Gray ? 1 : model == ColorModel::RGB ? 3 : 4;
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, model == ColorModel::Gray  ? PHOTOMETRIC_MINISBLACK
                                           : model == ColorModel::RGB ? PHOTOMETRIC_RGB
                                                                      : PHOTOMETRIC_SEPARATED);
    if (model == ColorModel::CMYK)
        TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
    if (!profile.empty())
        TIFFSetField(tif, TIFFTAG_ICCPROFILE, std::uint32_t(profile.size()), profile.data());
    std::mt19937 rng(7);
    std::vector<std::uint8_t> row(std::size_t(width * samples));
    for (int y = 0; y < height; ++y) {
        for (auto& v : row)
            v = static_cast<std::uint8_t>(rng());
        ASSERT_EQ(TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0), 1);
    }
    TIFFClose(tif);
}

// The profile libtiff reads from a TIFF (empty when it has none).
Bytes tiffProfile(const QString& path)
{
    Bytes out;
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
    if (!tif)
        return out;
    std::uint32_t size = 0;
    void* data = nullptr;
    if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &size, &data) == 1 && data)
        out.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    TIFFClose(tif);
    return out;
}

// The ICC segments of a JPEG file (APP2 "ICC_PROFILE"): each one's number and count, and their
// data joined in file order.
struct JpegIcc {
    std::vector<std::pair<int, int>> segments;
    Bytes data;
};

JpegIcc jpegIcc(const QString& path)
{
    QFile f(path);
    JpegIcc icc;
    if (!f.open(QIODevice::ReadOnly))
        return icc;
    const QByteArray b = f.readAll();
    int at = 2;
    while (at + 4 <= b.size() && std::uint8_t(b[at]) == 0xFF) {
        const int marker = std::uint8_t(b[at + 1]);
        if (marker == 0xDA || marker == 0xD9)
            break;
        const int length = std::uint8_t(b[at + 2]) << 8 | std::uint8_t(b[at + 3]);
        if (marker == 0xE2 && length >= 16 && b.mid(at + 4, 12) == QByteArray("ICC_PROFILE", 12)) {
            icc.segments.emplace_back(std::uint8_t(b[at + 16]), std::uint8_t(b[at + 17]));
            icc.data.insert(icc.data.end(), b.begin() + at + 18, b.begin() + at + 2 + length);
        }
        at += 2 + length;
    }
    return icc;
}

// The profile exiftool takes out of a file (empty when none).
Bytes exiftoolProfile(const QString& path)
{
    QProcess p;
    p.start("exiftool", {"-b", "-ICC_Profile", path});
    if (!p.waitForFinished(60000))
        return {};
    const QByteArray b = p.readAllStandardOutput();
    return Bytes(b.begin(), b.end());
}

} // namespace

// A TIFF's profile that is not an ICC profile, is cut short, or is one of another colour space
// than the image's, is dropped with a warning: the filter is not handed it and no output carries
// it. A fitting profile goes to the filter and into the output, TIFF and JPEG alike.
TEST(HostProfile, AnUnfitProfileIsDroppedWithAWarningAndAFitOneKept)
{
    const Bytes srgb = srgbProfile(), gray = grayProfile(), cmyk = cmykProfile();
    for (const Bytes* made : {&srgb, &gray, &cmyk})
        ASSERT_GT(made->size(), 128u);
    Bytes truncated = paddedProfile(18604);
    truncated.resize(9000);
    struct Case {
        const char* name;
        ColorModel model;
        Bytes profile;
        const char* warning; // nullptr: kept
    };
    const Case cases[] = {
        {"random bytes on RGB", ColorModel::RGB, randomBytes(3000), "the colour profile is not an ICC profile"},
        {"cut short on RGB", ColorModel::RGB, truncated,
         "the colour profile is damaged (9000 bytes where its header says 18604)"},
        {"RGB on gray", ColorModel::Gray, srgb, "the colour profile is one of another colour space (RGB) than the image's (gray)"},
        {"RGB on CMYK", ColorModel::CMYK, srgb, "the colour profile is one of another colour space (RGB) than the image's (CMYK)"},
        {"gray on RGB", ColorModel::RGB, gray, "the colour profile is one of another colour space (GRAY) than the image's (RGB)"},
        {"CMYK on gray", ColorModel::Gray, cmyk, "the colour profile is one of another colour space (CMYK) than the image's (gray)"},
        {"RGB on RGB", ColorModel::RGB, srgb, nullptr},
        {"gray on gray", ColorModel::Gray, gray, nullptr},
        {"CMYK on CMYK", ColorModel::CMYK, cmyk, nullptr},
    };
    for (const Case& c : cases) {
        for (const char* extension : {"tif", "jpg"}) {
            if (c.model == ColorModel::CMYK && QLatin1String(extension) == QLatin1String("jpg"))
                continue; // CMYK is written as TIFF only
            Sandbox box;
            const QString input = box.file("in.tif"), output = box.file(QString("out.") + extension);
            writeTiffWithProfile(input, c.model, c.profile);
            const HostRunResult run =
                runHostile(box, {QUORVANE_PLUGIN_PATH, input, output}, Hostile, {"QUORVANE_HOSTILE=profile-size"});
            const std::string what = std::string(c.name) + " to " + extension + ":\n" + run.output.toStdString();
            ASSERT_TRUE(run.finished) << what;
            EXPECT_EQ(run.exitCode, 0) << what;
            const Bytes kept = c.warning ? Bytes() : c.profile;
            EXPECT_TRUE(run.output.contains(QString("hostile: record profile size %1").arg(kept.size()))) << what;
            if (c.warning) {
                EXPECT_TRUE(run.output.contains(QString("quorvane-host: %1: warning: %2; it was left out").arg(input, c.warning)))
                    << what;
            } else {
                EXPECT_FALSE(run.output.contains("warning")) << what;
            }
            if (QLatin1String(extension) == QLatin1String("tif")) {
                EXPECT_EQ(tiffProfile(output), kept) << what;
            } else {
                // The JPEG output carries the profile's own bytes, a grey image's as an RGB one's.
                EXPECT_EQ(exiftoolProfile(output), kept) << what;
            }
        }
    }
}

// JPEG holds a profile in at most 255 segments (their number and count are single bytes): a
// profile of 255 full segments is embedded whole; one byte more is not embedded at all (it would
// be 256 segments whose count reads 0), with a warning, and the image is written without it.
TEST(HostProfile, AProfileLargerThanJpegHoldsIsLeftOutOfTheJpegWithAWarning)
{
    const std::size_t limit = std::size_t(255) * 65519;
    for (const std::size_t size : {limit, limit + 1, limit + 2 * 65519}) {
        Sandbox box;
        const QString input = box.file("in.tif"), output = box.file("out.jpg");
        const Bytes profile = paddedProfile(size);
        writeTiffWithProfile(input, ColorModel::RGB, profile, 16, 8);
        const HostRunResult run = runHostile(box, {QUORVANE_PLUGIN_PATH, input, output}, Hostile, {"QUORVANE_HOSTILE=polite"});
        ASSERT_TRUE(run.finished);
        const std::string what = std::to_string(size) + " bytes:\n" + run.output.toStdString().substr(0, 4000);
        EXPECT_EQ(run.exitCode, 0) << what;
        const JpegIcc icc = jpegIcc(output);
        if (size <= limit) {
            ASSERT_EQ(icc.segments.size(), 255u) << what;
            for (std::size_t i = 0; i < icc.segments.size(); ++i) {
                EXPECT_EQ(icc.segments[i].first, int(i + 1));
                EXPECT_EQ(icc.segments[i].second, 255);
            }
            EXPECT_TRUE(icc.data == profile) << what;
            EXPECT_FALSE(run.output.contains("warning")) << what;
        } else {
            EXPECT_TRUE(icc.segments.empty()) << icc.segments.size() << " segments, the first counting "
                                              << icc.segments.front().second << "\n" << what;
            EXPECT_TRUE(run.output.contains(
                QString("quorvane-host: %1: warning: the colour profile (%2 bytes) is larger than a JPEG file holds "
                        "(16707345 bytes); the image was written without it").arg(output).arg(size)))
                << what;
            QImage image;
            EXPECT_TRUE(image.load(output)) << what;
            EXPECT_EQ(image.width(), 16);
        }
    }
}

// An editor that disposes of the record's profile handle (the host's, which disposes of it when
// the run ends) is refused: the handle stays the host's, whole, and the profile reaches the output.
TEST(HostProfile, TheEditorCannotDisposeOfTheHostsProfileHandle)
{
    Sandbox box;
    const Bytes profile = srgbProfile();
    const QString input = box.file("in.tif"), output = box.file("out.tif");
    writeTiffWithProfile(input, ColorModel::RGB, profile);
    const HostRunResult run =
        runHostile(box, {QUORVANE_PLUGIN_PATH, input, output}, Hostile, {"QUORVANE_HOSTILE=dispose-profile"});
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_FALSE(run.crashed) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(
        QString("hostile: profile handle size after the disposes %1 of %1").arg(profile.size())))
        << run.output.toStdString();
    EXPECT_TRUE(logs(box).contains("disposePIHandle : refused the host's profile handle")) << logs(box).toStdString();
    EXPECT_TRUE(logs(box).contains("disposeRegularPIHandle : refused the host's profile handle"));
    EXPECT_EQ(tiffProfile(output), profile);
    EXPECT_TRUE(runtimeEmpty(box));
    EXPECT_TRUE(noProcessLeft(box));
}

// ------------------------------------------------------------------ the host's output

// A write the system refuses (a file-size limit) fails for every kind of output with the
// system's reason; the old output stays as it was and nothing is left beside it.
TEST(HostOutput, ARefusedWriteTellsTheSystemsReasonForEveryFormat)
{
    Sandbox box;
    // Above the limit of 4.1 MiB (which leaves room for the plug-in's 4 MiB channel) in every
    // format, JPEG's too.
    const QString input = writeInput(box, 3000, 3000);
    for (const char* name : {"out.png", "out.tif", "out.jpg", "out.bmp", "out.ppm"}) {
        const QString output = box.file(name);
        const QByteArray old = "the user's old file";
        {
            QFile f(output);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        const HostRunResult run = runHostile(box,
                                             {"-c", "ulimit -f 8400 && exec \"$0\" \"$@\"", QUORVANE_HOST_PATH,
                                              QUORVANE_PLUGIN_PATH, input, output},
                                             Hostile, {"QUORVANE_HOSTILE=polite", "ASAN_OPTIONS=detect_leaks=0"}, 120000,
                                             "/bin/sh");
        ASSERT_TRUE(run.finished);
        EXPECT_FALSE(run.crashed) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 1) << name << ": " << run.output.toStdString();
        const QRegularExpression reason(QString("quorvane-host: %1: cannot write the image: .*File too large\\n")
                                            .arg(QRegularExpression::escape(output)));
        EXPECT_TRUE(run.output.contains(reason)) << name << ": " << run.output.toStdString();
        QFile f(output);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), old) << name;
        QStringList left = filesIn(box.dir.path());
        left.removeAll("in.png");
        left.removeAll(name);
        EXPECT_TRUE(left.isEmpty()) << name << ": " << left.join(' ').toStdString();
        QFile::remove(output);
    }
}

// A full disk (a small memory file system of a private mount, where the system lets the test
// make one) is named for every kind of output, and the disk keeps nothing.
TEST(HostOutput, AFullDiskIsNamedForEveryFormat)
{
    {
        QProcess probe;
        probe.start("unshare", {"-Urm", "true"});
        if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            GTEST_SKIP() << "no private mounts here";
    }
    Sandbox box;
    const QString input = writeInput(box, 256, 256);
    const QString disk = box.file("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    for (const char* name : {"out.png", "out.tif", "out.jpg", "out.bmp", "out.ppm"}) {
        const QString output = disk + "/" + name;
        const HostRunResult run = runHostile(
            box,
            {"-Urm", "sh", "-c",
             "mount -t tmpfs -o size=32k none \"$1\" || exit 99; shift; \"$@\"; code=$?; echo \"left:$(ls -A \"$0\")\"; "
             "exit $code",
             disk, disk, QUORVANE_HOST_PATH, QUORVANE_PLUGIN_PATH, input, output},
            Hostile, {"QUORVANE_HOSTILE=polite", "ASAN_OPTIONS=detect_leaks=0"}, 60000, "unshare");
        ASSERT_TRUE(run.finished);
        ASSERT_NE(run.exitCode, 99) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 1) << name << ": " << run.output.toStdString();
        const QRegularExpression reason(QString("quorvane-host: %1: cannot write the image: .*No space left on device\\n")
                                            .arg(QRegularExpression::escape(output)));
        EXPECT_TRUE(run.output.contains(reason)) << name << ": " << run.output.toStdString();
        EXPECT_TRUE(run.output.contains("left:\n")) << name << ": " << run.output.toStdString();
    }
}

// A host whose standard error nobody reads any more (a closed pipe: every message fails) still
// finishes its run and writes its output.
TEST(HostOutput, AClosedStandardErrorDoesNotEndTheRun)
{
    Sandbox box;
    const QString input = writeInput(box, 300, 200);
    const QString output = box.file("out.png");
    // The editor's own messages go elsewhere: this is about the host.
    const QString editor = box.file("editor.sh");
    {
        QFile script(editor);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QString("#!/bin/sh\nexec \"%1\" \"$@\" 2>/dev/null\n").arg(Hostile).toLocal8Bit());
    }
    ASSERT_EQ(::chmod(editor.toLocal8Bit().constData(), 0755), 0);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ::close(pipeEnds[0]);
    // The child's standard error is the pipe's write end.
    class Process : public QProcess {
    public:
        int errorEnd = -1;

    protected:
        void setupChildProcess() override { ::dup2(errorEnd, STDERR_FILENO); }
    } process;
    const int writeEnd = pipeEnds[1];
    process.errorEnd = writeEnd;
    process.setProcessEnvironment(environment(box, editor, {"QUORVANE_HOSTILE=polite"}));
    process.setStandardOutputFile(box.file("stdout.txt"));
    process.start(QUORVANE_HOST_PATH, {"--progress-every", "0", QUORVANE_PLUGIN_PATH, input, output});
    ASSERT_TRUE(process.waitForFinished(60000));
    ::close(writeEnd);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "ended by signal " << process.exitCode();
    EXPECT_EQ(process.exitCode(), 0);
    QFile out(box.file("stdout.txt"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.readAll().contains("result = 0"));
    HostImage written;
    std::string error;
    EXPECT_TRUE(Nemro::HostApp::readImage(output.toStdString(), written, error)) << error;
    EXPECT_EQ(written.width, 300);
}
