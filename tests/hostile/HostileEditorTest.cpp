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
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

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
                     "rectangle too large"}),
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
