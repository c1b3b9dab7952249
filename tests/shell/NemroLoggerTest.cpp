// The editor log: which toolkit messages are kept, their prefixes, the header of the first line
// of a process, appending to an existing file, and the abort after a fatal message.

#include "shell/NemroLogger.h"

#include "RPC/RpcLog.h"
#include "datastorage/foundation/Allocation.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each test passes messages to the logger and then looks in the three places they can land: the
// log file, standard error and the system log. The fixture gives each test a new folder, a logger
// whose header is still due, and a writer that collects system log text in this vector. send()
// joins the pieces for one message, with StderrCapture turning standard error into a readable
// file. The logger's settings are shared by the whole process, so the fixture saves the writer and
// the switches and puts them back.
std::vector<std::string> g_systemLog;
void captureSystemLog(const char* text)
{
    g_systemLog.push_back(text);
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, so a test sees "no log written" as
    // "".
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Redirects standard error into a file while it lives.
class StderrCapture {
public:
    explicit StderrCapture(const std::string& path) : path_(path)
    {
        std::fflush(stderr);
        // The duplicate keeps the real standard error open; dup2 below closes the original
        // descriptor.
        saved_ = ::dup(STDERR_FILENO);
        // O_TRUNC lets tests reuse one path: text from an earlier capture is gone before the next
        // begins.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StderrCapture() { restore(); }
    std::string text()
    {
        // Ends the capture before reading, so pending text is flushed into the file and later test
        // failures print to the real standard error again.
        restore();
        return readFile(path_);
    }

private:
    void restore()
    {
        // saved_ is -1 once the stream is back, so the destructor does nothing after text() has
        // been called.
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
    }
    std::string path_;
    int saved_ = -1;
};

// Anchored at the start only, so message lines may follow the header. The revision may be any run
// of non-blank characters.
const char* HeaderPattern =
    "^\\n\\n\\nAPPLICATION: Quorvane\\nREVISION:    \\S+\\nDATE:        "
    "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\n\\n";

class EditorLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array, and dir is
        // taken from it only afterwards.
        char pattern[] = "/tmp/nemro-logtest-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        logPath = dir + "/Nemro_1.log";
        errPath = dir + "/stderr.txt";
        NemroLogger::SetLogFileName(logPath.c_str());
        // The header is written once per process. Without this reset only the first test to log
        // something would see it.
        NemroLogger::resetHeaderForTests();
        NemroLogger::setIdentity("Quorvane", "0.1.0");
        previousWriter = NemroLogger::setSystemLogWriter(&captureSystemLog);
        g_systemLog.clear();
        savedSwitches = Nemro::Thunk::appSym.switches;
    }
    void TearDown() override
    {
        Nemro::Thunk::appSym.switches = savedSwitches;
        NemroLogger::setSystemLogWriter(previousWriter);
        NemroLogger::SetLogFileName(nullptr);
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    // Sends one message and returns what reached the file and standard error.
    std::pair<std::string, std::string> send(QtMsgType type, const char* text)
    {
        StderrCapture capture(errPath);
        NemroLogger::nemroMessageOutput(type, text);
        // The first value is the whole log file so far, the second only what this one message put
        // on standard error.
        return {readFile(logPath), capture.text()};
    }

    std::string dir, logPath, errPath;
    NemroLogger::SystemLogWriter previousWriter = nullptr;
    std::uint32_t savedSwitches = 0;
};

TEST_F(EditorLog, KeepsOnlyCriticalFatalAndUnknownTypesWithTheirPrefixes)
{
    struct Case {
        // An int rather than QtMsgType, so that the table can hold 7, which names no message type.
        int type;
        const char* text;
        const char* line; // null: nothing written anywhere
    };
    // Text that already ends in a newline gets no second one. QtInfoMsg has the value 4 and is
    // treated like an unknown type, hence "U[4] :".
    const Case cases[] = {
        {QtDebugMsg, "debug text", nullptr},
        {QtWarningMsg, "warning text", nullptr},
        {QtCriticalMsg, "abc", " C: abc\n"},
        {QtCriticalMsg, "ends in newline\n", " C: ends in newline\n"},
        {7, "x", "U[7] :x\n"},
        {QtInfoMsg, "info", "U[4] :info\n"},
    };
    // The header goes first, once; afterwards each case adds exactly its line.
    NemroLogger::nemroMessageOutput(QtCriticalMsg, "first");
    std::string before = readFile(logPath);
    for (const Case& c : cases) {
        g_systemLog.clear();
        auto [file, err] = send(static_cast<QtMsgType>(c.type), c.text);
        // The old content must still be the start of the file; only then is the rest after
        // before.size() what this case added.
        ASSERT_EQ(file.compare(0, before.size(), before), 0) << c.text;
        const std::string added = file.substr(before.size());
        if (!c.line) {
            EXPECT_EQ(added, "") << c.text;
            EXPECT_EQ(err, "") << c.text;
            EXPECT_TRUE(g_systemLog.empty()) << c.text;
        } else {
            EXPECT_EQ(added, c.line);
            EXPECT_EQ(err, c.line);
            ASSERT_EQ(g_systemLog.size(), 1u);
            EXPECT_EQ(g_systemLog[0], c.line);
        }
        before = file;
    }
}

TEST_F(EditorLog, HeaderPrecedesOnlyTheFirstKeptMessageAndNeverReachesTheSystemLog)
{
    auto [file1, err1] = send(QtCriticalMsg, "one");
    const QRegularExpression header(QString::fromLatin1(HeaderPattern));
    EXPECT_TRUE(header.match(QString::fromStdString(file1)).hasMatch()) << file1;
    EXPECT_TRUE(header.match(QString::fromStdString(err1)).hasMatch()) << err1;
    // " C: one\n" is 8 characters long, so this compares exactly the last line.
    EXPECT_EQ(file1.substr(file1.size() - 8), " C: one\n");
    EXPECT_EQ(file1, err1);

    auto [file2, err2] = send(QtCriticalMsg, "two");
    EXPECT_EQ(file2, file1 + " C: two\n");
    EXPECT_EQ(err2, " C: two\n");
    EXPECT_EQ(g_systemLog, (std::vector<std::string>{" C: one\n", " C: two\n"}));
}

TEST_F(EditorLog, DroppedMessagesDoNotUseUpTheHeader)
{
    send(QtWarningMsg, "dropped");
    auto [file, err] = send(QtCriticalMsg, "kept");
    // rfind with position 0 can match only at the start of the file, which makes it a "begins
    // with" test.
    EXPECT_EQ(file.rfind("\n\n\nAPPLICATION: ", 0), 0u) << file;
}

TEST_F(EditorLog, AppendsToAnExistingFile)
{
    {
        std::ofstream out(logPath);
        out << "earlier run\n";
    }
    auto [file, err] = send(QtCriticalMsg, "abc");
    // The header depends on the process and not on the file being empty: its three newlines follow
    // the one that ends the earlier run.
    EXPECT_EQ(file.rfind("earlier run\n\n\n\nAPPLICATION: ", 0), 0u) << file;
    EXPECT_EQ(file.substr(file.size() - 8), " C: abc\n");
}

TEST_F(EditorLog, CriticalMessagesNeedTheirSwitch)
{
    // 7 & ~2 is 5, so only the bit with value 2 is cleared, and that alone silences critical
    // messages.
    Nemro::Thunk::appSym.switches = 7 & ~2u;
    auto [file, err] = send(QtCriticalMsg, "abc");
    EXPECT_EQ(file, "");
    EXPECT_EQ(err, "");
    EXPECT_TRUE(g_systemLog.empty());
}

TEST_F(EditorLog, UnwritableFileStillReachesStandardErrorAndSystemLog)
{
    const std::string missing = dir + "/no/such/folder/log.txt";
    NemroLogger::SetLogFileName(missing.c_str());
    auto [file, err] = send(QtCriticalMsg, "abc");
    EXPECT_NE(err.find(" C: abc\n"), std::string::npos);
    EXPECT_EQ(g_systemLog, std::vector<std::string>{" C: abc\n"});
}

using EditorLogDeath = EditorLog;

TEST_F(EditorLogDeath, FatalMessageIsWrittenThenAborts)
{
    struct Case {
        QtMsgType type;
        const char* text;
        const char* line;
    };
    // The two connect texts are sent as a warning and a debug message, types that are otherwise
    // dropped. Their wording alone makes them fatal.
    const Case cases[] = {
        {QtFatalMsg, "", " F: \n"},
        {QtFatalMsg, "broken", " F: broken\n"},
        {QtWarningMsg, "QObject::connect: No such signal A::b()", " F: QObject::connect: No such signal A::b()\n"},
        {QtDebugMsg, "Object::connect: no slot", " F: Object::connect: no slot\n"},
    };
    for (const Case& c : cases) {
        ::unlink(logPath.c_str());
        // The statement runs in a child process, so the abort spares the test program. Vectors
        // filled there are lost to the parent, which leaves the file as evidence. The parent's
        // header state is untouched too, so each child writes the header again and only the end of
        // the file is compared.
        EXPECT_EXIT(
            {
                NemroLogger::setSystemLogWriter(&captureSystemLog);
                NemroLogger::nemroMessageOutput(c.type, c.text);
            },
            ::testing::KilledBySignal(SIGABRT), "");
        const std::string file = readFile(logPath);
        // Guards the unsigned subtraction below, which would wrap around for a file shorter than
        // the line.
        ASSERT_GE(file.size(), std::string(c.line).size()) << c.text;
        EXPECT_EQ(file.substr(file.size() - std::string(c.line).size()), c.line) << c.text;
    }
}

TEST_F(EditorLog, ToolkitHandlerFormWritesTheSameLines)
{
    StderrCapture capture(errPath);
    NemroLogger::install();
    qCritical("from qCritical %d", 5);
    qWarning("dropped");
    // Gives messages back to Qt's default handler, so later tests do not log through this one.
    qInstallMessageHandler(nullptr);
    const std::string err = capture.text();
    EXPECT_NE(err.find(" C: from qCritical 5\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("dropped"), std::string::npos);
}

// The installed logger takes the report of a failed allocation as a critical message: into the
// file, onto standard error and into the system log, with the size asked for.
TEST_F(EditorLog, FailedAllocationIsReportedAsACriticalMessage)
{
    // Only the bit for critical messages is set, which shows that the report needs no other
    // switch.
    Nemro::Thunk::appSym.switches = 2;
    const std::string expected = " C: hostAwareAllocate( 123456789 ) : Out of Memory\n";
    {
        StderrCapture capture(errPath);
        NemroLogger::install();
        Nemro::reportOutOfMemory(123456789);
        const std::string err = capture.text();
        EXPECT_NE(err.find(expected), std::string::npos) << err;
    }
    const std::string file = readFile(logPath);
    ASSERT_GE(file.size(), expected.size());
    EXPECT_EQ(file.substr(file.size() - expected.size()), expected) << file;
    EXPECT_TRUE(QRegularExpression(QString::fromLatin1(HeaderPattern)).match(QString::fromStdString(file)).hasMatch());
    ASSERT_EQ(g_systemLog.size(), 1u);
    EXPECT_EQ(g_systemLog[0], expected);

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // A real failed allocation: the exception still reaches the caller after the report.
    volatile std::size_t hugeSize = std::size_t(1) << 46;
    // Reading the size through a volatile keeps the compiler from treating it as a known constant.
    // 1 << 46 bytes are 64 TiB.
    const std::size_t huge = hugeSize;
    bool thrown = false;
    {
        StderrCapture capture(errPath);
        try {
            void* p = ::operator new(huge);
            ::operator delete(p);
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
        // Called only to put standard error back; the text is not needed.
        capture.text();
    }
    EXPECT_TRUE(thrown);
    EXPECT_NE(readFile(logPath).find(" C: hostAwareAllocate( " + std::to_string(huge) + " ) : Out of Memory\n"),
              std::string::npos);
#endif
    qInstallMessageHandler(nullptr);
    Nemro::setOutOfMemoryReporter(nullptr);
}

} // namespace
