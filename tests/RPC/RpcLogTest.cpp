/*
 * Checks logging, code conversion and error reports against exact text, reading back what reached
 * the log file and the alert handler. The log paths, the role letter, the alert handler and the
 * main bundle belong to the whole process, so the tests that change them here set them back at
 * their end. The debug switch keeps the result of its first look, so its cases run in a forked
 * child that starts this program again and answers with an exit status and a log file.
 */
#include "RPC/RpcLog.h"
#include "RpcTestSupport.h"
#include "platform/Alert.h"
#include "platform/Bundle.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

using namespace Nemro::RPC;

namespace {

// A file that cannot be opened reads as an empty string, so a log that was never written fails the
// comparison with its expected text.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The handler gets nothing but the two texts, so it leaves them here for the test. Each alert
// overwrites the one before.
std::string g_lastAlertTitle;
std::string g_lastAlertText;
void recordAlert(const std::string& title, const std::string& text)
{
    g_lastAlertTitle = title;
    g_lastAlertText = text;
}

} // namespace

TEST(RpcLog, AppSymLayoutAndNames)
{
    // The offsets follow from the texts and their closing zeros: the role letter takes byte 0,
    // "Nemro_" 7 bytes up to 8, "NemroRPC_" 10 up to 18 and ".log" 5 up to 23. The number then
    // starts at the next multiple of four, 24.
    const auto* base = reinterpret_cast<const char*>(&Nemro::Thunk::appSym);
    EXPECT_EQ(base[0], 'S');
    EXPECT_STREQ(base + 1, "Nemro_");
    EXPECT_STREQ(base + 8, "NemroRPC_");
    EXPECT_STREQ(base + 18, ".log");
    EXPECT_EQ(*reinterpret_cast<const std::uint32_t*>(base + 24), 7u);
}

TEST(RpcLog, CodeAsString)
{
    // The highest byte comes first, so 0x41 gives the leading 'A'. A single byte that is not
    // printable ASCII, such as 0xA9 in the last case, turns the whole value into eight hex digits.
    EXPECT_EQ(code_as_string(0x41424344), "ABCD");
    EXPECT_EQ(code_as_string(1), "0x00000001");
    EXPECT_EQ(code_as_string(0x41A94344), "0x41A94344");
}

TEST(RpcLog, CodeFromString)
{
    EXPECT_EQ(code_from_string("0x0000001F"), 31u);
    // Exactly four characters are a code, even when they look hexadecimal.
    EXPECT_EQ(code_from_string("0x1f"), 0x30783166u);
    EXPECT_EQ(code_from_string("ABCD"), 0x41424344u);
    // Neither four characters long nor a readable hex number, so the result is 0. The same goes
    // for a 0x prefix with no hex digit after it.
    EXPECT_EQ(code_from_string("abc"), 0u);
    EXPECT_EQ(code_from_string("0xZZZ"), 0u);
}

TEST(RpcLog, UnsignedConstant)
{
    EXPECT_EQ(unsigned_constant(0x41424344), "'ABCD'");
    EXPECT_EQ(unsigned_constant(0x1F), "0x1F");
}

TEST(RpcLog, CopyStr255)
{
    unsigned char src[256];
    unsigned char dst[256];
    std::memset(dst, 0xEE, sizeof dst);
    // The first byte is the length and the text follows it. For length 3 the copy writes five
    // bytes: the length, the text and a closing zero at index 4.
    src[0] = 3;
    std::memcpy(src + 1, "abc", 3);
    copyStr255(dst, src);
    EXPECT_EQ(dst[0], 3);
    EXPECT_EQ(std::memcmp(dst + 1, "abc", 3), 0);
    EXPECT_EQ(dst[4], 0);
    EXPECT_EQ(dst[5], 0xEE) << "only length + 2 bytes are written";

    // The longest text fills all 256 bytes, which leaves no room for a closing zero.
    src[0] = 255;
    for (int i = 1; i < 256; ++i)
        src[i] = static_cast<unsigned char>('a' + i % 26);
    std::memset(dst, 0xEE, sizeof dst);
    copyStr255(dst, src);
    EXPECT_EQ(std::memcmp(dst, src, 256), 0);
}

TEST(RpcLog, CopyBundleInfo)
{
    using Nemro::Platform::Bundle;
    EXPECT_EQ(Nemro::Thunk::CopyBundleInfo(nullptr, "CFBundleName"), "[no bundle]");
    const Bundle noInfo("/opt/quorvane");
    EXPECT_EQ(Nemro::Thunk::CopyBundleInfo(&noInfo, "CFBundleName"), "[no info]");
    QVariantMap info;
    info["CFBundleName"] = QStringLiteral("Quorvane");
    // QVariant would readily turn this number into text, so "[not a string]" shows that the stored
    // type is what counts.
    info["Count"] = 3;
    const Bundle bundle("/opt/quorvane", info);
    EXPECT_EQ(Nemro::Thunk::CopyBundleInfo(&bundle, "CFBundleName"), "Quorvane");
    EXPECT_EQ(Nemro::Thunk::CopyBundleInfo(&bundle, "CFBundleVersion"), "[No value for CFBundleVersion]");
    EXPECT_EQ(Nemro::Thunk::CopyBundleInfo(&bundle, "Count"), "[not a string]");
}

TEST(RpcLog, ProcessLiveness)
{
    EXPECT_TRUE(processIsRunningSlave(currentProcessNumber()));
    EXPECT_FALSE(processIsRunningSlave(0));
    EXPECT_TRUE(processIsEmpty(0));
    EXPECT_FALSE(processIsEmpty(1));
    EXPECT_EQ(processToNumberSlave(processFromNumberSlave(1234)), 1234u);
    // An ended child that was not reaped yet is gone for us.
    const pid_t zombie = RpcTest::makeZombie();
    EXPECT_FALSE(processIsRunningSlave(static_cast<std::uint64_t>(zombie)));
    ::waitpid(zombie, nullptr, 0);
    EXPECT_FALSE(processIsRunningSlave(static_cast<std::uint64_t>(zombie)));
    // Cut down to a pid_t this would be -1, which is no single process, so it must not be reported
    // as running.
    EXPECT_FALSE(processIsRunningSlave(0xFFFFFFFFFFFFFFFFull));
}

// The debug switch is looked at once per process, so each case runs in a fresh process: this
// test program started again for one of the hidden cases below.
namespace {

// Gives the exit status of the case, or -1 if a signal ended it. A null rpcLog removes the
// variable, so the child does not inherit a setting from the environment of the test run.
int runHiddenCase(const char* name, const std::string& log, const char* rpcLog)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("NEMRO_TEST_LOG", log.c_str(), 1);
        if (rpcLog)
            ::setenv("NEMRO_RPC_LOG", rpcLog, 1);
        else
            ::unsetenv("NEMRO_RPC_LOG");
        // The DISABLED_ prefix keeps these cases out of normal runs, so the child needs both the
        // filter and the flag that admits disabled tests.
        const std::string filter = std::string("--gtest_filter=RpcLogHidden.DISABLED_") + name;
        ::execl("/proc/self/exe", "test_RPC", filter.c_str(), "--gtest_also_run_disabled_tests",
                static_cast<char*>(nullptr));
        // Reached only if the program could not be started. _Exit skips the exit handlers copied
        // from the parent, and 127 fails the caller's check for 0.
        std::_Exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(RpcLogHidden, DISABLED_SwitchOnThenUnset)
{
    SetupLogFiles(std::getenv("NEMRO_TEST_LOG"), nullptr);
    writeDebugLog("first %d\n", 1);
    ::unsetenv("NEMRO_RPC_LOG");
    // Still written, because the first line has already settled the switch.
    writeDebugLog("second\n");
    // Unlike the switch, the role is read for every line, so the next one starts with [M].
    Nemro::Thunk::appSym.role = 'M';
    writeDebugLog("third\n");
}

TEST(RpcLogHidden, DISABLED_SwitchOffThenSet)
{
    SetupLogFiles(std::getenv("NEMRO_TEST_LOG"), nullptr);
    writeDebugLog("hidden\n");
    ::setenv("NEMRO_RPC_LOG", "1", 1);
    writeDebugLog("still hidden\n");
    // Errors do not depend on the debug switch, so this is the only line in the log.
    writeError("error %s\n", "shown");
}

TEST(RpcLog, DebugSwitchIsReadOnceAndEmptyValueCounts)
{
    RpcTest::TempFolder dir;
    const std::string log = dir.path() + "/thunk.log";
    ASSERT_EQ(runHiddenCase("SwitchOnThenUnset", log, ""), 0);
    EXPECT_EQ(readFile(log), "[S]: first 1\n[S]: second\n[M]: third\n");

    const std::string log2 = dir.path() + "/thunk2.log";
    ASSERT_EQ(runHiddenCase("SwitchOffThenSet", log2, nullptr), 0);
    EXPECT_EQ(readFile(log2), "[S]: error shown\n");
}

TEST(RpcLog, LinesAreCutAt4096Bytes)
{
    RpcTest::TempFolder dir;
    const std::string log = dir.path() + "/thunk.log";
    SetupLogFiles(log.c_str(), nullptr);
    const std::string big(10000, 'x');
    writeError("%s", big.c_str());
    const std::string text = readFile(log);
    // The limit of 4096 includes the closing zero. The five characters of "[S]: " count too, which
    // leaves 4090 of the 10000 x.
    EXPECT_EQ(text.size(), 4095u);
    EXPECT_EQ(text.substr(0, 6), "[S]: x");
    SetupLogFiles(nullptr, nullptr);
}

TEST(RpcLog, ShowErrorToUserLogsVersionAndCutsLongMessages)
{
    RpcTest::TempFolder dir;
    const std::string log = dir.path() + "/thunk.log";
    SetupLogFiles(log.c_str(), "/tmp/app.log");
    EXPECT_EQ(appLogFile(), "/tmp/app.log");
    Nemro::Platform::setAlertHandler(&recordAlert);
    QVariantMap info;
    info["CFBundleName"] = QStringLiteral("Quorvane");
    info["CFBundleVersion"] = QStringLiteral("1.2");
    Nemro::Platform::Bundle::setMainBundle(Nemro::Platform::Bundle("/opt/quorvane", info));

    showErrorToUser("bad thing %d", 7);
    const std::string version = "[S] Product: \tQuorvane\nVersion: \t\t1.2\n";
    // The log line gets a newline at its end that the alert text lacks.
    EXPECT_EQ(readFile(log), version + "\nbad thing 7\n");
    EXPECT_EQ(g_lastAlertTitle, "RPC Error");
    EXPECT_EQ(g_lastAlertText, version + "\nbad thing 7");

    ::unlink(log.c_str());
    const std::string big(6000, 'y');
    showErrorToUser("%s", big.c_str());
    const std::string text = readFile(log);
    // Product, version and message are cut together to 4093 bytes, and the newline is added after
    // the cut. The last y is therefore at index 4092, and the alert gets 4093 bytes.
    EXPECT_EQ(text.size(), 4094u);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text[4092], 'y');
    EXPECT_EQ(g_lastAlertText.size(), 4093u);
    // The alert shows the text literally.
    show_string_to_user("100% %s %n");
    EXPECT_EQ(g_lastAlertText, "100% %s %n");

    Nemro::Platform::setAlertHandler(nullptr);
    Nemro::Platform::Bundle::setMainBundle(std::nullopt);
    SetupLogFiles(nullptr, nullptr);
}

TEST(RpcLog, AssertionWritesTheLineAndThrows)
{
    RpcTest::TempFolder dir;
    const std::string log = dir.path() + "/thunk.log";
    SetupLogFiles(log.c_str(), nullptr);
    try {
        NEMRO_RPC_ASSERT(1 + 1 == 3, "../RPC/RpcSlaveBroker", "send_message", "buff");
        FAIL() << "no throw";
    } catch (const AssertionError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind("ASSERTION FAILED: ../RPC/RpcSlaveBroker:", 0), 0u) << what;
        EXPECT_NE(what.find(", send_message: buff"), std::string::npos) << what;
        // The log holds the same text as the exception, with only the role prefix and a newline
        // added.
        EXPECT_EQ(readFile(log), "[S]: " + what + "\n");
    }
    SetupLogFiles(nullptr, nullptr);
}
