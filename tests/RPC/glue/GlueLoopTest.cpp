// The editor's message loop and state machine against a fake plug-in: normal runs, and every
// way the loop ends (M2S_Stop, an unexpected code, removed semaphores, a host that is gone).

#include "FakeMaster.h"

#include "RPC/RpcMasterBroker.h"
#include "RPC/glue/GlueRecord.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace Nemro::RPC;
using GlueTest::FakeMaster;
namespace PI = Nemro::Platform;

namespace {

// Runs a master-side step that may end in the master's own error once the editor has gone.
template <class F>
bool survives(F&& f)
{
    try {
        return f();
    } catch (const std::exception&) {
        return false;
    }
}

// Answers each selector with 100 + selector and counts the data word up; Prepare also sets
// the record's memory fields as a filter would.
void countingEntry(std::int16_t selector, void* record, std::intptr_t* data, std::int16_t* result)
{
    *result = static_cast<std::int16_t>(100 + selector);
    *data += 1;
    if (selector == PI::filterSelectorPrepare) {
        auto* r = static_cast<PI::FilterRecord*>(record);
        r->maxSpace = 20971520;
        r->bufferSpace = 0;
    }
}

TEST(GlueLoop, FilterRunEndsAfterFinishAndStop)
{
    FakeMaster master;
    master.image.init(8, 8, 3, 1);
    ASSERT_TRUE(master.start(&countingEntry));
    Msg_FilterRecord snap = master.snapshot(PI::plugInModeRGBColor);
    snap.data = 40;
    const std::uint32_t codes[] = {M2S_Parameters, M2S_Prepare, M2S_Start, M2S_Finish};
    const int selectors[] = {1, 2, 3, 5};
    for (int i = 0; i < 4; ++i) {
        Msg_FilterRecordChanges changes;
        ASSERT_TRUE(master.runSelector(codes[i], snap, &changes)) << i;
        EXPECT_EQ(changes.result, 100 + selectors[i]);
        EXPECT_EQ(changes.data, 41);
    }
    master.stop();
    EXPECT_EQ(master.finish(), 0);
}

TEST(GlueLoop, AboutAloneEndsTheRun)
{
    FakeMaster master;
    ASSERT_TRUE(master.start(&countingEntry));
    Msg_AboutReturn reply;
    ASSERT_TRUE(master.runAbout(&reply));
    EXPECT_EQ(reply.size(), 24u);
    EXPECT_EQ(reply.result, 100);
    EXPECT_EQ(reply.data, 78);
    master.stop();
    EXPECT_EQ(master.finish(), 0);
}

TEST(GlueLoop, StopBetweenSelectorsEndsTheLoopNormally)
{
    FakeMaster master;
    master.image.init(4, 4, 1, 1);
    ASSERT_TRUE(master.start(&countingEntry));
    ASSERT_TRUE(master.runSelector(M2S_Parameters, master.snapshot(PI::plugInModeGrayScale)));
    master.stop();
    EXPECT_EQ(master.finish(), 0);
}

TEST(GlueLoop, UnexpectedCodeEndsTheProcessWithStatus15)
{
    FakeMaster master;
    ASSERT_TRUE(master.start(&countingEntry));
    survives([] { return RpcMasterBroker::send_message(M2S_Void, nullptr, 0); });
    EXPECT_EQ(master.finish(), 15);
    EXPECT_NE(GlueTest::readFile(master.logPath).find("Unexpected message id = 11"), std::string::npos);
}

TEST(GlueLoop, SecondEntryPointEndsTheProcessAtTheFirstSelector)
{
    FakeMaster master;
    master.image.init(4, 4, 1, 1);
    ASSERT_TRUE(master.start(&countingEntry, 1));
    EXPECT_FALSE(survives([&] { return master.runSelector(M2S_Parameters, master.snapshot(PI::plugInModeGrayScale)); }));
    EXPECT_EQ(master.finish(), 15);
}

TEST(GlueLoop, UnknownEntryPointIndexFailsTheConnection)
{
    FakeMaster master;
    EXPECT_FALSE(survives([&] { return master.start(&countingEntry, 7); }));
    EXPECT_EQ(master.finish(), 15);
    EXPECT_NE(GlueTest::readFile(master.logPath).find("Error connecting to master"), std::string::npos);
}

TEST(GlueLoop, FirstMessageOtherThanInitFailsTheConnection)
{
    FakeMaster master;
    master.startChild(&countingEntry);
    Msg_About about;
    survives([&] { return RpcMasterBroker::send_message(M2S_About, about); });
    EXPECT_EQ(master.finish(), 15);
}

TEST(GlueLoop, RemovedSemaphoresEndTheWaitingEditorWithStatus15)
{
    FakeMaster master;
    ASSERT_TRUE(master.start(&countingEntry));
    RpcMasterBroker::doneBroker(); // removes both semaphores while the editor waits
    EXPECT_EQ(master.finish(), 15);
}

TEST(GlueLoop, HostProcessGoneWhileWaitingEndsTheEditorWithStatus1)
{
    // A stand-in host process whose id the pad publishes; it ends after the connection.
    const pid_t host = ::fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        ::pause();
        std::_Exit(0);
    }
    FakeMaster master;
    master.hostPid = host;
    ASSERT_TRUE(master.start(&countingEntry));
    ::kill(host, SIGKILL);
    ::waitpid(host, nullptr, 0);
    EXPECT_EQ(master.finish(), 1);
}

TEST(GlueLoop, BadSnapshotEndsTheProcessWithAClearError)
{
    FakeMaster master;
    master.image.init(4, 4, 1, 1);
    ASSERT_TRUE(master.start(&countingEntry));
    Msg_FilterRecord snap = master.snapshot(PI::plugInModeGrayScale);
    snap.inRect[2] = 70000; // beyond the record's 16-bit fields
    EXPECT_FALSE(survives([&] { return master.runSelector(M2S_Start, snap); }));
    EXPECT_EQ(master.finish(), 15);
    EXPECT_NE(GlueTest::readFile(master.logPath).find("rectangle beyond 16 bits"), std::string::npos);
}

} // namespace

namespace {

// Records what the automation entry was handed and changes the action parameters as a
// scripted filter would.
std::int32_t recordingAutomation(const char* arg1, const char* arg2, void* message)
{
    auto* m = static_cast<Nemro::Glue::AutomationMessage*>(message);
    if (std::string(arg1) != "first" || std::string(arg2) != "second" || m->checkCode != 0x5350436B ||
        reinterpret_cast<std::uintptr_t>(m->self) != 0x1111 ||
        reinterpret_cast<std::uintptr_t>(m->globals) != 0x2222 || !m->basicSuite ||
        !m->actionParameters || m->actionParameters->playInfo != 3 ||
        reinterpret_cast<std::uintptr_t>(m->actionParameters->descriptor) != 0x3333)
        return -1;
    m->actionParameters->recordInfo = 9;
    m->actionParameters->descriptor = reinterpret_cast<PI::PIActionDescriptor>(std::uintptr_t{0x4444});
    return 42;
}

} // namespace

TEST(GlueLoop, AutomationCallsTheAutomationEntryAndReturnsItsResults)
{
    // Set before the editor loop is forked, so the child calls it.
    const Nemro::Glue::AutomationEntryPoint saved = Nemro::Glue::automation_entry;
    Nemro::Glue::automation_entry = &recordingAutomation;
    FakeMaster master;
    const bool started = master.start(&countingEntry);
    Nemro::Glue::automation_entry = saved;
    ASSERT_TRUE(started);
    Msg_Automation automation;
    std::strcpy(automation.arg1, "first");
    std::strcpy(automation.arg2, "second");
    automation.self = 0x1111;
    automation.globals = 0x2222;
    automation.play_info = 3;
    automation.record_info = 1;
    automation.descriptor = 0x3333;
    automation.has_params = 1;
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Automation, automation));
    ASSERT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_AutomationFinish));
    Msg_AutomationFinish finish;
    RpcMasterBroker::load_message(finish);
    EXPECT_EQ(finish.result, 42);
    EXPECT_EQ(finish.has_params, 1u);
    EXPECT_EQ(finish.record_info, 9);
    EXPECT_EQ(finish.descriptor, 0x4444u);
    // The machine is back at rest: a selector still runs.
    master.image.init(4, 4, 1, 1);
    ASSERT_TRUE(master.runSelector(M2S_Parameters, master.snapshot(PI::plugInModeGrayScale)));
    master.stop();
    EXPECT_EQ(master.finish(), 0);
}
