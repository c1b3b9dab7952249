// Both ends of the channel: the test process is the plug-in (master broker) and a forked
// child acts as the editor (slave broker).

#include "RPC/PathOptions.h"
#include "RPC/RpcCopy.h"
#include "RPC/RpcLog.h"
#include "RPC/RpcMasterBroker.h"
#include "RPC/RpcSemaphore.h"
#include "RPC/RpcSlaveBroker.h"
#include "RPC/RpcStream.h"
#include "RpcTestSupport.h"
#include "platform/Alert.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Nemro::RPC;

namespace {

pid_t g_child = -1;
bool childProbe()
{
    return Nemro::Platform::processIsAlive(g_child);
}

void quietAlert(const std::string&, const std::string&) {}

unsigned char patternByte(std::uint64_t i, std::uint32_t seed)
{
    std::uint64_t x = (i + 1) * 0x9E3779B97F4A7C15ull ^ seed;
    x ^= x >> 29;
    return static_cast<unsigned char>(x ^ (x >> 17));
}

std::vector<unsigned char> pattern(std::uint64_t n, std::uint32_t seed)
{
    std::vector<unsigned char> v(n);
    for (std::uint64_t i = 0; i < n; ++i)
        v[i] = patternByte(i, seed);
    return v;
}

bool matchesPattern(const unsigned char* p, std::uint64_t n, std::uint32_t seed)
{
    for (std::uint64_t i = 0; i < n; ++i)
        if (p[i] != patternByte(i, seed))
            return false;
    return true;
}

bool exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

template <class F>
std::string errorText(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

#define CHILD_CHECK(cond)                                                                          \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            RpcTest::ForkedChild::report(std::string("child check failed at line ") +              \
                                         std::to_string(__LINE__) + ": " #cond);                   \
            return 50;                                                                             \
        }                                                                                          \
    } while (0)

// The editor's side of the connection: waits for M2S_Init and answers S2M_Inited. Returns
// false on any surprise; afterwards the pad holds the plug-in's next message.
bool slaveHandshake(std::int32_t* entryPoint = nullptr)
{
    if (!RpcSlaveBroker::slave_wait(100) || RpcSlaveBroker::message_code() != M2S_Init)
        return false;
    Msg_Init init;
    RpcSlaveBroker::load_message(init);
    if (entryPoint)
        *entryPoint = init.entry_point;
    Msg_Inited inited;
    inited.pid = static_cast<std::int32_t>(::getpid());
    return RpcSlaveBroker::send_message(S2M_Inited, inited);
}

class Brokers : public ::testing::Test {
protected:
    void SetUp() override
    {
        Nemro::Platform::setAlertHandler(&quietAlert);
        SetupLogFiles(log().c_str(), nullptr);
        path = dir.path() + "/nemro-channel";
        ASSERT_TRUE(RpcMasterBroker::initBroker(path));
        pad = RpcMasterBroker::pad();
        ASSERT_NE(pad, nullptr);
        masterSem = pad->master_semaphore_;
        slaveSem = pad->slave_semaphore_;
        RpcMasterBroker::setChildRunningProbe(&childProbe);
    }

    // A fresh channel at the same path after the last one was removed.
    void reopen()
    {
        RpcMasterBroker::doneBroker();
        ASSERT_TRUE(RpcMasterBroker::initBroker(path));
        pad = RpcMasterBroker::pad();
        masterSem = pad->master_semaphore_;
        slaveSem = pad->slave_semaphore_;
    }

    void TearDown() override
    {
        if (child.pid() > 0) {
            child.kill();
            child.wait();
        }
        RpcMasterBroker::doneBroker();
        RpcMasterBroker::setChildRunningProbe(nullptr);
        g_child = -1;
        // The stream switches a test set, back to their defaults.
        setCopyThreads(0);
        setAnswerSpinMicroseconds(-1);
        setRpcPathOptions({});
        streamTesting::setPace(streamTesting::Pace::Measured);
        streamTesting::setStageCopyHook(nullptr);
        // Nothing may be left behind: no semaphore set, no file.
        EXPECT_FALSE(RpcTest::semaphoreSetExists(masterSem));
        EXPECT_FALSE(RpcTest::semaphoreSetExists(slaveSem));
        EXPECT_FALSE(exists(path));
        EXPECT_TRUE(dir.empty());
        SetupLogFiles(nullptr, nullptr);
        Nemro::Platform::setAlertHandler(nullptr);
    }

    std::string log() const { return logDir.path() + "/thunk.log"; }

    // Runs body in a forked editor after the slave broker has opened the channel.
    void startSlave(std::function<int()> body)
    {
        const std::string name = path;
        child.start([name, body] {
#if RPC_TEST_UNDER_TSAN
            // The editor copies on its own thread there; the plug-in's copy threads stay under
            // test.
            setCopyThreads(1);
#endif
            RpcSlaveBroker::initBroker(name.c_str());
            return body();
        });
        g_child = child.pid();
    }

    RpcTest::TempFolder dir;
    RpcTest::TempFolder logDir;
    std::string path;
    RpcMsgPad* pad = nullptr;
    int masterSem = 0;
    int slaveSem = 0;
    RpcTest::ForkedChild child;
};

} // namespace

TEST_F(Brokers, ChannelIsPrivateAndComplete)
{
    EXPECT_GT(masterSem, 0);
    EXPECT_GT(slaveSem, 0);
    EXPECT_NE(masterSem, slaveSem);
    EXPECT_EQ(RpcTest::semaphoreSetMode(masterSem), 0600);
    EXPECT_EQ(RpcTest::semaphoreSetMode(slaveSem), 0600);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(static_cast<std::uint64_t>(st.st_size), RpcMsgPad::MappingSize + 1u);
    EXPECT_EQ(pad->get_msg_id(), 2u);
    EXPECT_EQ(pad->get_master_pid(), static_cast<std::int32_t>(::getpid()));
    EXPECT_NO_THROW(pad->check_version());
    // A second initBroker keeps the channel.
    EXPECT_TRUE(RpcMasterBroker::initBroker(dir.path() + "/other"));
    EXPECT_EQ(RpcMasterBroker::pad(), pad);
    EXPECT_FALSE(exists(dir.path() + "/other"));
}

TEST_F(Brokers, PingPong)
{
    startSlave([] {
        std::int32_t entry = -1;
        CHILD_CHECK(RpcSlaveBroker::initBroker("ignored when open"));
        CHILD_CHECK(slaveHandshake(&entry));
        CHILD_CHECK(entry == 1);
        CHILD_CHECK(!RpcSlaveBroker::pixel_data_swap_needed());
        CHILD_CHECK(RpcSlaveBroker::max_block_size() == 0x400000);
        CHILD_CHECK(Nemro::Glue::host_id == static_cast<std::uint64_t>(::getppid()));
        // Broken sends are refused before the pad is touched.
        std::vector<unsigned char> big(0x400001);
        const std::string tooBig = errorText([&] { RpcSlaveBroker::send_message(S2M_Progress, big.data(), big.size()); });
        CHILD_CHECK(tooBig.find(", send_message: buff_len <= RpcMsgPad::MaxDataSize") != std::string::npos);
        const std::string badCode = errorText([] { RpcSlaveBroker::send_message(S2M_First, nullptr, 0); });
        CHILD_CHECK(badCode.find("S2M_First < id && id < S2M_Last") != std::string::npos);
        const std::string noBuffer = errorText([] { RpcSlaveBroker::send_message(S2M_Progress, nullptr, 4); });
        CHILD_CHECK(noBuffer.find(", send_message: buff") != std::string::npos);
        for (;;) {
            const int code = RpcSlaveBroker::message_code();
            if (code == M2S_Stop) {
                CHILD_CHECK(RpcSlaveBroker::pad()->master_error());
                RpcSlaveBroker::doneBroker();
                return 0;
            }
            CHILD_CHECK(code == M2S_About);
            Msg_About about;
            RpcSlaveBroker::load_message(about);
            Msg_AboutReturn reply;
            reply.data = about.data * 2;
            reply.result = static_cast<std::int16_t>(about.result + 1);
            CHILD_CHECK(RpcSlaveBroker::send_message(S2M_Return, reply));
        }
    });
    ASSERT_TRUE(RpcMasterBroker::connectToChild(1));
    Msg_Inited inited;
    RpcMasterBroker::load_message(inited);
    EXPECT_EQ(inited.pid, child.pid());
    for (int i = 0; i < 200; ++i) {
        Msg_About about;
        about.data = std::int64_t(i) * 1000003;
        about.result = static_cast<std::int16_t>(i);
        ASSERT_TRUE(RpcMasterBroker::send_message(M2S_About, about));
        ASSERT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_Return));
        ASSERT_EQ(RpcMasterBroker::message_size(), 24u);
        Msg_AboutReturn reply;
        RpcMasterBroker::load_message(reply);
        ASSERT_EQ(reply.data, about.data * 2);
        ASSERT_EQ(reply.result, i + 1);
    }
    RpcMasterBroker::notify_master_error();
    RpcMasterBroker::disconnectFromChild();
    // The stop code is written without touching the size of the last message.
    EXPECT_EQ(pad->get_msg_id(), static_cast<std::uint32_t>(M2S_Stop));
    EXPECT_EQ(pad->get_data_size(), 24u);
    // As the plug-in does, the channel goes right after the stop code.
    RpcMasterBroker::doneBroker();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

// A stream size, and the copy threads and answer spin both sides use (the editor is forked
// after they are set). Threads 1 with no spin is the channel's first form.
struct StreamCase {
    std::uint64_t size;
    int threads;
    int spinUs;
};

std::string streamCaseName(const ::testing::TestParamInfo<StreamCase>& info)
{
    return "Size" + std::to_string(info.param.size) + "Threads" + std::to_string(info.param.threads) +
           "Spin" + std::to_string(info.param.spinUs);
}

// Brokers whose plug-in side copies on the case's number of threads.
template <class Case>
class ThreadedBrokers : public Brokers, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        Brokers::SetUp();
        setCopyThreads(this->GetParam().threads);
    }
};

class BrokerStreams : public ThreadedBrokers<StreamCase> {
protected:
    void SetUp() override
    {
        ThreadedBrokers::SetUp();
        setAnswerSpinMicroseconds(GetParam().spinUs);
    }
};

TEST_P(BrokerStreams, PluginToEditor)
{
    const std::uint64_t size = GetParam().size;
    startSlave([size] {
        CHILD_CHECK(slaveHandshake());
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_Start);
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_LoadHandleMemory, &size, sizeof size));
        std::vector<unsigned char> buffer(size + 1, 0xEE);
        if (size == 0) {
            CHILD_CHECK(!RpcSlaveBroker::receive_data_block(buffer.data(), 0));
            CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_Void);
        } else {
            CHILD_CHECK(RpcSlaveBroker::receive_data_block(buffer.data(), size));
            CHILD_CHECK(matchesPattern(buffer.data(), size, 7));
            CHILD_CHECK(buffer[size] == 0xEE);
        }
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_Return, nullptr, 0));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_Stop);
        return 0;
    });
    ASSERT_TRUE(RpcMasterBroker::connectToChild());
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Start, nullptr, 0));
    ASSERT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_LoadHandleMemory));
    ASSERT_EQ(RpcMasterBroker::message_size(), 8u);
    std::uint64_t requested = 0;
    std::memcpy(&requested, pad->payload(), 8);
    ASSERT_EQ(requested, size);
    const std::vector<unsigned char> data = pattern(size, 7);
    const unsigned char none = 0;
    ASSERT_TRUE(RpcMasterBroker::send_data_block(size ? data.data() : &none, size));
    if (size == 0) {
        ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Void, nullptr, 0));
    } else {
        // Blocks are numbered from 0; no clear-to-send follows the last one.
        EXPECT_EQ(pad->get_msg_block(), (size - 1) / RpcMsgPad::MaxDataSize);
    }
    EXPECT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_Return));
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

TEST_P(BrokerStreams, EditorToPlugin)
{
    const std::uint64_t size = GetParam().size;
    startSlave([size] {
        CHILD_CHECK(slaveHandshake());
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_StoreHandleMemory, &size, sizeof size));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_ClearToSend);
        const std::vector<unsigned char> data = pattern(size, 11);
        const unsigned char none = 0;
        CHILD_CHECK(RpcSlaveBroker::send_data_block(size ? data.data() : &none, size));
        if (size == 0)
            CHILD_CHECK(RpcSlaveBroker::send_message(S2M_Progress, nullptr, 0));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_Void);
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_Return, nullptr, 0));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_Stop);
        return 0;
    });
    ASSERT_TRUE(RpcMasterBroker::connectToChild());
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Start, nullptr, 0));
    ASSERT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_StoreHandleMemory));
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_ClearToSend, nullptr, 0));
    std::vector<unsigned char> buffer(size + 1, 0xEE);
    if (size == 0) {
        EXPECT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_Progress));
        EXPECT_FALSE(RpcMasterBroker::receive_data_block(buffer.data(), std::uint64_t(0)));
    } else {
        ASSERT_TRUE(RpcMasterBroker::receive_data_block(buffer.data(), size));
        EXPECT_TRUE(matchesPattern(buffer.data(), size, 11));
        EXPECT_EQ(buffer[size], 0xEE);
    }
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Void, nullptr, 0));
    EXPECT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_Return));
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

std::vector<StreamCase> streamCases()
{
    const std::uint64_t area = RpcMsgPad::MaxDataSize;
    std::vector<StreamCase> cases;
    for (const std::uint64_t size : {std::uint64_t(0), std::uint64_t(1), area - 1, area, area + 1,
                                     3 * area + 12345, 5 * area, 7 * area + 777777})
        for (const int threads : {1, 3})
            cases.push_back({size, threads, DefaultAnswerSpinUs});
    // The copies on the calling thread alone and the hand-shake that sleeps at once.
    for (const std::uint64_t size : {area - 1, 3 * area + 12345})
        cases.push_back({size, 1, 0});
    cases.push_back({5 * area + 1, 2, 0});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sizes, BrokerStreams, ::testing::ValuesIn(streamCases()), streamCaseName);

// The overlapped copies of a stream (RpcStream.h) against the earlier form of the channel: in
// one session the same stream goes first with the overlapped copies off, then on at a given
// pace; both sides switch together. Both copies arrive whole, with nothing written past them,
// and the last block has the same number. Alternate changes the form block by block, so the
// stage is taken up and left in the middle of a stream.
struct OverlapCase {
    std::uint64_t size;
    int threads;
    streamTesting::Pace pace;
};

const char* paceName(streamTesting::Pace pace)
{
    switch (pace) {
    case streamTesting::Pace::Measured:
        return "Measured";
    case streamTesting::Pace::Free:
        return "Free";
    case streamTesting::Pace::Busy:
        return "Busy";
    case streamTesting::Pace::Alternate:
        return "Alternate";
    }
    return "?";
}

std::string overlapCaseName(const ::testing::TestParamInfo<OverlapCase>& info)
{
    return "Size" + std::to_string(info.param.size) + "Threads" + std::to_string(info.param.threads) +
           paceName(info.param.pace);
}

// Sets both switches of the stream form in this process.
void useForm(bool overlapped, streamTesting::Pace pace)
{
    changeRpcPathOptions([&](RpcPathOptions& o) { o.overlappedCopies = overlapped; });
    streamTesting::setPace(pace);
}

using OverlappedStreams = ThreadedBrokers<OverlapCase>;

TEST_P(OverlappedStreams, PluginToEditorGivesTheBytesOfTheEarlierForm)
{
    const OverlapCase c = GetParam();
    const std::uint64_t size = c.size;
    startSlave([c] {
        CHILD_CHECK(slaveHandshake());
        std::vector<unsigned char> buffer(c.size + 1);
        for (const bool overlapped : {false, true}) {
            useForm(overlapped, c.pace);
            std::fill(buffer.begin(), buffer.end(), 0xEE);
            CHILD_CHECK(RpcSlaveBroker::send_message(S2M_LoadHandleMemory, nullptr, 0));
            if (c.size == 0) {
                CHILD_CHECK(!RpcSlaveBroker::receive_data_block(buffer.data(), 0));
            } else {
                CHILD_CHECK(RpcSlaveBroker::receive_data_block(buffer.data(), c.size));
                CHILD_CHECK(matchesPattern(buffer.data(), c.size, 3));
            }
            CHILD_CHECK(buffer[c.size] == 0xEE);
        }
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_Return, nullptr, 0));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_Stop);
        return 0;
    });
    ASSERT_TRUE(RpcMasterBroker::connectToChild());
    const std::vector<unsigned char> data = pattern(size, 3);
    const unsigned char none = 0;
    std::uint32_t lastBlock[2] = {};
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Start, nullptr, 0));
    for (const bool overlapped : {false, true}) {
        useForm(overlapped, c.pace);
        // The editor's request; after the first stream it answered the last block.
        ASSERT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_LoadHandleMemory));
        ASSERT_TRUE(RpcMasterBroker::send_data_block(size ? data.data() : &none, size));
        if (size == 0) {
            ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Void, nullptr, 0));
        }
        lastBlock[overlapped] = pad->get_msg_block();
    }
    EXPECT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_Return));
    EXPECT_EQ(lastBlock[1], lastBlock[0]);
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

TEST_P(OverlappedStreams, EditorToPluginGivesTheBytesOfTheEarlierForm)
{
    const OverlapCase c = GetParam();
    const std::uint64_t size = c.size;
    startSlave([c] {
        CHILD_CHECK(slaveHandshake());
        const std::vector<unsigned char> data = pattern(c.size, 13);
        const unsigned char none = 0;
        for (const bool overlapped : {false, true}) {
            useForm(overlapped, c.pace);
            CHILD_CHECK(RpcSlaveBroker::send_message(S2M_StoreHandleMemory, nullptr, 0));
            CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_ClearToSend);
            CHILD_CHECK(RpcSlaveBroker::send_data_block(c.size ? data.data() : &none, c.size));
            if (c.size == 0)
                CHILD_CHECK(RpcSlaveBroker::send_message(S2M_Progress, nullptr, 0));
            CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_Void);
        }
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_Return, nullptr, 0));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_Stop);
        return 0;
    });
    ASSERT_TRUE(RpcMasterBroker::connectToChild());
    std::vector<unsigned char> buffer(size + 1);
    std::uint32_t lastBlock[2] = {};
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Start, nullptr, 0));
    for (const bool overlapped : {false, true}) {
        useForm(overlapped, c.pace);
        ASSERT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_StoreHandleMemory));
        ASSERT_TRUE(RpcMasterBroker::send_message(M2S_ClearToSend, nullptr, 0));
        std::fill(buffer.begin(), buffer.end(), 0xEE);
        if (size == 0) {
            EXPECT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_Progress));
            EXPECT_FALSE(RpcMasterBroker::receive_data_block(buffer.data(), std::uint64_t(0)));
        } else {
            ASSERT_TRUE(RpcMasterBroker::receive_data_block(buffer.data(), size));
            EXPECT_TRUE(matchesPattern(buffer.data(), size, 13)) << (overlapped ? "overlapped" : "earlier");
        }
        EXPECT_EQ(buffer[size], 0xEE);
        lastBlock[overlapped] = pad->get_msg_block();
        ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Void, nullptr, 0));
    }
    EXPECT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_Return));
    EXPECT_EQ(lastBlock[1], lastBlock[0]);
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

std::vector<OverlapCase> overlapCases()
{
    using streamTesting::Pace;
    const std::uint64_t area = RpcMsgPad::MaxDataSize;
    std::vector<OverlapCase> cases;
    // One block or none: the overlapped form is not taken.
    for (const std::uint64_t size : {0, 1, 2, 63, 64, 65, 127, 129, 4095, 4096, 4097})
        cases.push_back({size, 3, Pace::Alternate});
    cases.push_back({area - 1, 3, Pace::Alternate});
    cases.push_back({area, 3, Pace::Alternate});
    for (const std::uint64_t size : {area + 1, 2 * area, 3 * area + 12345, 5 * area - 1})
        for (const int threads : {1, 3})
            for (const Pace pace : {Pace::Free, Pace::Busy, Pace::Alternate, Pace::Measured})
                cases.push_back({size, threads, pace});
    // 256 MiB, as the image data of a large document goes (not under ThreadSanitizer, where it
    // takes a minute and passes the hand-overs of the shorter streams again).
    if (!RPC_TEST_UNDER_TSAN) {
        cases.push_back({std::uint64_t(256) << 20, 2, Pace::Alternate});
        cases.push_back({std::uint64_t(256) << 20, 2, Pace::Free});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sizes, OverlappedStreams, ::testing::ValuesIn(overlapCases()), overlapCaseName);

// The host's rows to the editor, the stage filled straight from the rows.
class OverlappedRows : public Brokers, public ::testing::WithParamInterface<streamTesting::Pace> {};

TEST_P(OverlappedRows, HostRowsReachTheEditorWhole)
{
    const streamTesting::Pace pace = GetParam();
    struct Rows {
        std::uint32_t rowSize, gap, rows;
    };
    const Rows shapes[] = {{4099, 61, 2600}, {1, 3, 2 * RpcMsgPad::MaxDataSize + 5},
                           {3 * 256 * 1024 + 3, 13, 9}};
    startSlave([&shapes, pace] {
        CHILD_CHECK(slaveHandshake());
        useForm(true, pace);
        for (const Rows& r : shapes) {
            const std::uint64_t size = std::uint64_t(r.rowSize) * r.rows;
            std::vector<unsigned char> buffer(size + 1, 0xEE);
            CHILD_CHECK(RpcSlaveBroker::send_message(S2M_LoadHandleMemory, nullptr, 0));
            CHILD_CHECK(RpcSlaveBroker::receive_data_block(buffer.data(), size));
            CHILD_CHECK(matchesPattern(buffer.data(), size, 21));
            CHILD_CHECK(buffer[size] == 0xEE);
        }
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_Return, nullptr, 0));
        return 0;
    });
    useForm(true, pace);
    ASSERT_TRUE(RpcMasterBroker::connectToChild());
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Start, nullptr, 0));
    for (const Rows& r : shapes) {
        ASSERT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_LoadHandleMemory));
        const std::uint64_t rowBytes = std::uint64_t(r.rowSize) + r.gap;
        std::vector<unsigned char> host(rowBytes * r.rows, 0x5A);
        for (std::uint64_t i = 0; i < std::uint64_t(r.rowSize) * r.rows; ++i)
            host[(i / r.rowSize) * rowBytes + i % r.rowSize] = patternByte(i, 21);
        ASSERT_TRUE(RpcMasterBroker::send_data_block(host.data(), r.rowSize, r.rows,
                                                     static_cast<std::int64_t>(rowBytes)));
    }
    EXPECT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_Return));
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

INSTANTIATE_TEST_SUITE_P(Paces, OverlappedRows,
                         ::testing::Values(streamTesting::Pace::Free, streamTesting::Pace::Busy,
                                           streamTesting::Pace::Alternate),
                         [](const ::testing::TestParamInfo<streamTesting::Pace>& info) {
                             return std::string(paceName(info.param));
                         });

// An answer that comes while a side still copies into or out of its stage stays posted: the
// side finds it when it turns to wait. The copy here waits until the peer has answered before
// it starts, on both sides.
std::atomic<int> g_lateCopies{0};

void copyAfterTheEditorAnswered()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!isSlaveCode(RpcMasterBroker::pad()->get_msg_id()) && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    g_lateCopies.fetch_add(1);
}

void copyAfterThePluginAnswered()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!isMasterCode(RpcSlaveBroker::pad()->get_msg_id()) && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    g_lateCopies.fetch_add(1);
}

class LateStageCopies : public Brokers, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        Brokers::SetUp();
        setCopyThreads(GetParam());
        useForm(true, streamTesting::Pace::Free);
        g_lateCopies = 0;
    }
};

TEST_P(LateStageCopies, AnswersThatComeFirstAreNotLost)
{
    const std::uint64_t area = RpcMsgPad::MaxDataSize;
    const std::uint64_t size = 4 * area + 99;
    startSlave([size] {
        streamTesting::setStageCopyHook(&copyAfterThePluginAnswered);
        g_lateCopies = 0;
        CHILD_CHECK(slaveHandshake());
        std::vector<unsigned char> buffer(size);
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_LoadHandleMemory, nullptr, 0));
        CHILD_CHECK(RpcSlaveBroker::receive_data_block(buffer.data(), size));
        CHILD_CHECK(matchesPattern(buffer.data(), size, 17));
        const std::vector<unsigned char> data = pattern(size, 19);
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_StoreHandleMemory, nullptr, 0));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_ClearToSend);
        CHILD_CHECK(RpcSlaveBroker::send_data_block(data.data(), size));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_Void);
        // Four blocks drained late and four filled late.
        CHILD_CHECK(g_lateCopies.load() == 8);
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_Return, nullptr, 0));
        return 0;
    });
    streamTesting::setStageCopyHook(&copyAfterTheEditorAnswered);
    ASSERT_TRUE(RpcMasterBroker::connectToChild());
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Start, nullptr, 0));
    ASSERT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_LoadHandleMemory));
    const std::vector<unsigned char> data = pattern(size, 17);
    ASSERT_TRUE(RpcMasterBroker::send_data_block(data.data(), size));
    ASSERT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_StoreHandleMemory));
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_ClearToSend, nullptr, 0));
    std::vector<unsigned char> buffer(size);
    ASSERT_TRUE(RpcMasterBroker::receive_data_block(buffer.data(), size));
    EXPECT_TRUE(matchesPattern(buffer.data(), size, 19));
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Void, nullptr, 0));
    EXPECT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_Return));
    EXPECT_EQ(g_lateCopies.load(), 8);
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

INSTANTIATE_TEST_SUITE_P(Threads, LateStageCopies, ::testing::Values(1, 3));

// An editor that dies in the middle of a stream, in whichever form the stream goes: it crashes
// on a page it may not touch, two blocks in (writing the block it received, or reading the
// block it is about to send). The plug-in's side of the stream fails instead of waiting on.
class StreamPeerDies : public Brokers, public ::testing::WithParamInterface<streamTesting::Pace> {
protected:
    void SetUp() override
    {
        Brokers::SetUp();
        useForm(true, GetParam());
    }

    // size bytes whose pages from `from` on cannot be touched.
    static unsigned char* fencedBuffer(std::uint64_t size, std::uint64_t from)
    {
        void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED || ::mprotect(static_cast<unsigned char*>(p) + from, size - from, PROT_NONE) != 0)
            return nullptr;
        return static_cast<unsigned char*>(p);
    }
};

TEST_P(StreamPeerDies, WhileReceiving)
{
    const std::uint64_t area = RpcMsgPad::MaxDataSize;
    const std::uint64_t size = 5 * area;
    startSlave([size, area] {
        CHILD_CHECK(slaveHandshake());
        unsigned char* buffer = fencedBuffer(size, 2 * area);
        CHILD_CHECK(buffer != nullptr);
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_LoadHandleMemory, nullptr, 0));
        RpcSlaveBroker::receive_data_block(buffer, size);
        return 0; // not reached
    });
    ASSERT_TRUE(RpcMasterBroker::connectToChild());
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Start, nullptr, 0));
    ASSERT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_LoadHandleMemory));
    const std::vector<unsigned char> data = pattern(size, 23);
    EXPECT_FALSE(RpcMasterBroker::send_data_block(data.data(), size));
    EXPECT_NE(child.wait(), 0);
}

TEST_P(StreamPeerDies, WhileSending)
{
    const std::uint64_t area = RpcMsgPad::MaxDataSize;
    const std::uint64_t size = 5 * area;
    startSlave([size, area] {
        CHILD_CHECK(slaveHandshake());
        unsigned char* data = fencedBuffer(size, 2 * area);
        CHILD_CHECK(data != nullptr);
        std::memset(data, 0x42, 2 * area);
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_StoreHandleMemory, nullptr, 0));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_ClearToSend);
        RpcSlaveBroker::send_data_block(data, size);
        return 0; // not reached
    });
    ASSERT_TRUE(RpcMasterBroker::connectToChild());
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Start, nullptr, 0));
    ASSERT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_StoreHandleMemory));
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_ClearToSend, nullptr, 0));
    // The host's rows stay as they were.
    const std::uint32_t rowSize = 1000, gap = 24, rows = static_cast<std::uint32_t>(size / rowSize);
    std::vector<unsigned char> host(std::size_t(rowSize + gap) * rows, 0xEE);
    EXPECT_FALSE(RpcMasterBroker::receive_data_block(host.data(), rowSize, rows, std::int64_t(rowSize + gap)));
    EXPECT_EQ(std::count(host.begin(), host.end(), 0xEE), std::ptrdiff_t(host.size()));
    EXPECT_NE(child.wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(Paces, StreamPeerDies,
                         ::testing::Values(streamTesting::Pace::Free, streamTesting::Pace::Busy,
                                           streamTesting::Pace::Alternate),
                         [](const ::testing::TestParamInfo<streamTesting::Pace>& info) {
                             return std::string(paceName(info.param));
                         });

// The streaming thread's wait for a processor is read out of the kernel's schedstat line; a
// line that is not two decimal numbers first gives nothing.
TEST(StreamPace, RunQueueWaitIsReadOnlyFromAWellFormedLine)
{
    struct Case {
        const char* text;
        bool ok;
        std::uint64_t wait;
    };
    const Case cases[] = {
        {"146435 6679099 2\n", true, 6679099},
        {"0 0 0\n", true, 0},
        {"1 18446744073709551615 3\n", true, 18446744073709551615ull},
        {"1 18446744073709551616 3\n", false, 0},
        {"146435\n", false, 0},
        {"146435 ", false, 0},
        {"146435  12 1\n", false, 0},
        {" 1 2 3\n", false, 0},
        {"-1 2 3\n", false, 0},
        {"1 x 3\n", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        std::uint64_t wait = 77;
        EXPECT_EQ(Detail::parseRunQueueWait(c.text, std::strlen(c.text), &wait), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(wait, c.wait) << c.text;
        }
    }
    // The length bounds the read: no byte past it is looked at.
    const char text[] = "12 345";
    std::uint64_t wait = 0;
    ASSERT_TRUE(Detail::parseRunQueueWait(text, 5, &wait));
    EXPECT_EQ(wait, 34u);
}

// A streaming thread that shares its processor with a thread that never sleeps stands ready
// for a large part of the stream: the process then judges the machine busy, and the next
// blocks go the quiet way, without the stage (fewer blocks than all but the last come into it).
std::atomic<int> g_stagedBlocks{0};

void countStagedBlock()
{
    g_stagedBlocks.fetch_add(1);
}

TEST_F(Brokers, AStreamThatWaitsForItsProcessorFindsTheMachineBusy)
{
    useForm(true, streamTesting::Pace::Measured);
    const std::uint64_t blocks = 24;
    const std::uint64_t size = blocks * RpcMsgPad::MaxDataSize;
    startSlave([size] {
        CHILD_CHECK(slaveHandshake());
        std::vector<unsigned char> buffer(size);
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_LoadHandleMemory, nullptr, 0));
        CHILD_CHECK(RpcSlaveBroker::receive_data_block(buffer.data(), size));
        CHILD_CHECK(matchesPattern(buffer.data(), size, 29));
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_Return, nullptr, 0));
        return 0;
    });
    ASSERT_TRUE(RpcMasterBroker::connectToChild());
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Start, nullptr, 0));
    ASSERT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_LoadHandleMemory));
    const std::vector<unsigned char> data = pattern(size, 29);
    // This thread and a spinning one on one processor.
    cpu_set_t previous;
    ASSERT_EQ(::sched_getaffinity(0, sizeof previous, &previous), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    int cpu = 0;
    while (!CPU_ISSET(cpu, &previous))
        ++cpu;
    CPU_SET(cpu, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    std::atomic<bool> stop{false};
    std::thread spinner([&] {
        ::sched_setaffinity(0, sizeof one, &one);
        while (!stop.load(std::memory_order_relaxed)) {
        }
    });
    g_stagedBlocks = 0;
    streamTesting::setStageCopyHook(&countStagedBlock);
    const bool sent = RpcMasterBroker::send_data_block(data.data(), size);
    streamTesting::setStageCopyHook(nullptr);
    stop = true;
    spinner.join();
    ::sched_setaffinity(0, sizeof previous, &previous);
    ASSERT_TRUE(sent);
    EXPECT_GT(g_stagedBlocks.load(), 0);
    EXPECT_LT(g_stagedBlocks.load(), int(blocks) - 1 - 8);
    EXPECT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_Return));
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

// Row transfers of the plug-in, straight between the host's rows and the data area: rows of
// rowSize bytes rowBytes apart, so long that they take several blocks.
struct RowCase {
    std::uint32_t rowSize;
    std::uint32_t gap; // rowBytes - rowSize
    std::uint32_t rows;
    int threads;
};

std::string rowCaseName(const ::testing::TestParamInfo<RowCase>& info)
{
    return "Row" + std::to_string(info.param.rowSize) + "Gap" + std::to_string(info.param.gap) +
           "Rows" + std::to_string(info.param.rows) + "Threads" + std::to_string(info.param.threads);
}

class RowStreams : public ThreadedBrokers<RowCase> {
protected:
    std::uint64_t total() const { return std::uint64_t(GetParam().rowSize) * GetParam().rows; }
    std::uint64_t rowBytes() const { return std::uint64_t(GetParam().rowSize) + GetParam().gap; }
};

TEST_P(RowStreams, HostRowsToEditor)
{
    const RowCase c = GetParam();
    const std::uint64_t size = total();
    startSlave([size] {
        CHILD_CHECK(slaveHandshake());
        std::vector<unsigned char> buffer(size + 1, 0xEE);
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_LoadHandleMemory, nullptr, 0));
        CHILD_CHECK(RpcSlaveBroker::receive_data_block(buffer.data(), size));
        CHILD_CHECK(matchesPattern(buffer.data(), size, 5));
        CHILD_CHECK(buffer[size] == 0xEE);
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_Return, nullptr, 0));
        return 0;
    });
    ASSERT_TRUE(RpcMasterBroker::connectToChild());
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Start, nullptr, 0));
    ASSERT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_LoadHandleMemory));
    // The host's rows: the stream's bytes row by row, other bytes in the gaps.
    std::vector<unsigned char> host(rowBytes() * c.rows, 0x5A);
    for (std::uint64_t i = 0; i < size; ++i)
        host[(i / c.rowSize) * rowBytes() + i % c.rowSize] = patternByte(i, 5);
    ASSERT_TRUE(RpcMasterBroker::send_data_block(host.data(), c.rowSize, c.rows,
                                                 static_cast<std::int64_t>(rowBytes())));
    EXPECT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_Return));
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

TEST_P(RowStreams, EditorToHostRows)
{
    const RowCase c = GetParam();
    const std::uint64_t size = total();
    startSlave([size] {
        CHILD_CHECK(slaveHandshake());
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_StoreHandleMemory, nullptr, 0));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_ClearToSend);
        const std::vector<unsigned char> data = pattern(size, 9);
        CHILD_CHECK(RpcSlaveBroker::send_data_block(data.data(), size));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_Void);
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_Return, nullptr, 0));
        return 0;
    });
    ASSERT_TRUE(RpcMasterBroker::connectToChild());
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Start, nullptr, 0));
    ASSERT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_StoreHandleMemory));
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_ClearToSend, nullptr, 0));
    std::vector<unsigned char> host(rowBytes() * c.rows, 0xEE);
    ASSERT_TRUE(RpcMasterBroker::receive_data_block(host.data(), c.rowSize, c.rows,
                                                    static_cast<std::int64_t>(rowBytes())));
    std::uint64_t wrong = 0;
    for (std::uint64_t row = 0; row < c.rows; ++row) {
        for (std::uint64_t x = 0; x < rowBytes(); ++x) {
            const unsigned char want =
                x < c.rowSize ? patternByte(row * c.rowSize + x, 9) : static_cast<unsigned char>(0xEE);
            wrong += host[row * rowBytes() + x] != want;
        }
    }
    EXPECT_EQ(wrong, 0u);
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Void, nullptr, 0));
    EXPECT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_Return));
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowStreams,
    ::testing::Values(RowCase{1, 1, 2 * RpcMsgPad::MaxDataSize + 5, 3},    // one byte a row
                      RowCase{63, 1, RpcMsgPad::MaxDataSize / 63 + 1, 1},  // just over one area
                      RowCase{64, 64, RpcMsgPad::MaxDataSize / 64, 3},     // exactly one area
                      RowCase{65, 3, RpcMsgPad::MaxDataSize / 65 * 3, 2},
                      RowCase{4099, 61, 2600, 1},                          // 2.5 areas, odd rows
                      RowCase{4099, 61, 2600, 3},
                      RowCase{3 * 256 * 1024 + 3, 13, 9, 3}),              // rows longer than a piece
    rowCaseName);

TEST_F(Brokers, RowForms)
{
    startSlave([] {
        CHILD_CHECK(slaveHandshake());
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_GetRectData, nullptr, 0));
        unsigned char rows[30];
        CHILD_CHECK(RpcSlaveBroker::receive_data_block(rows, sizeof rows));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 10; ++c)
                CHILD_CHECK(rows[r * 10 + c] == r * 16 + c);
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_SetRectData, nullptr, 0));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_ClearToSend);
        for (int i = 0; i < 30; ++i)
            rows[i] = static_cast<unsigned char>(100 + i);
        CHILD_CHECK(RpcSlaveBroker::send_data_block(rows, sizeof rows));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_Void);
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_Return, nullptr, 0));
        return 0;
    });
    ASSERT_TRUE(RpcMasterBroker::connectToChild());
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Start, nullptr, 0));
    ASSERT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_GetRectData));
    unsigned char image[48];
    for (int i = 0; i < 48; ++i)
        image[i] = static_cast<unsigned char>(i);
    ASSERT_TRUE(RpcMasterBroker::send_data_block(image, 10, 3, 16));
    ASSERT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_SetRectData));
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_ClearToSend, nullptr, 0));
    unsigned char out[48];
    std::memset(out, 0xEE, sizeof out);
    ASSERT_TRUE(RpcMasterBroker::receive_data_block(out, 10, 3, 16));
    for (int i = 0; i < 48; ++i) {
        const int r = i / 16, c = i % 16;
        if (r < 3 && c < 10)
            EXPECT_EQ(out[i], 100 + r * 10 + c) << i;
        else
            EXPECT_EQ(out[i], 0xEE) << i;
    }
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Void, nullptr, 0));
    EXPECT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_Return));
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

TEST_F(Brokers, RowFormLimits)
{
    unsigned char buffer[64] = {};
    struct Case {
        std::uint32_t rowSize, rows;
        std::int64_t rowBytes;
        const char* condition;
    };
    const Case cases[] = {
        {0x10000, 0x10000, 0x10000, "size2 < (size_t)std::numeric_limits<unsigned>::max()"},
        {10, 0, 16, "size2 >= rows && size2 >= rowsize"},
        {0, 3, 16, "size2 >= rows && size2 >= rowsize"},
        {16, 3, 10, "rowbytes >= rowsize"},
        {16, 3, -16, "rowbytes >= rowsize"},
    };
    for (const Case& c : cases) {
        const std::string r = errorText([&] { RpcMasterBroker::receive_data_block(buffer, c.rowSize, c.rows, c.rowBytes); });
        EXPECT_NE(r.find(std::string(", receive_data_block: ") + c.condition), std::string::npos) << r;
        const std::string s = errorText([&] { RpcMasterBroker::send_data_block(buffer, c.rowSize, c.rows, c.rowBytes); });
        EXPECT_NE(s.find(std::string(", send_data_block: ") + c.condition), std::string::npos) << s;
    }
}

TEST(BrokerLimits, OversizeStreamsAreRefused)
{
    const char* master = "RpcMasterBroker: data size > RpcMsgPad::MaxDataStreamSize";
    const char* slave = "RpcSlaveBroker: data size > RpcMsgPad::MaxDataStreamSize";
    unsigned char small[16] = {};
    const std::uint64_t over = std::uint64_t(RpcMsgPad::MaxDataStreamSize) + 1;
    EXPECT_EQ(errorText([&] { RpcMasterBroker::send_data_block(small, over); }), master);
    EXPECT_EQ(errorText([&] { RpcMasterBroker::receive_data_block(small, over); }), master);
    EXPECT_EQ(errorText([&] { RpcSlaveBroker::send_data_block(small, over); }), slave);
    EXPECT_EQ(errorText([&] { RpcSlaveBroker::receive_data_block(small, over); }), slave);
    EXPECT_EQ(errorText([&] { RpcSlaveBroker::send_data_block(small, 1ull << 40); }), slave);
    // Absent buffers and empty receives do nothing.
    EXPECT_FALSE(RpcMasterBroker::send_data_block(nullptr, 10));
    EXPECT_FALSE(RpcSlaveBroker::receive_data_block(small, 0));
    EXPECT_TRUE(RpcSlaveBroker::send_data_block(small, 0));
    // Not open yet.
    EXPECT_FALSE(RpcSlaveBroker::slave_wait(5000));
    EXPECT_FALSE(RpcMasterBroker::send_message(M2S_Void, nullptr, 0));
    RpcMasterBroker::stop_master(); // no semaphore: only its log line
    const std::string badCode = errorText([] { RpcMasterBroker::send_message(S2M_Return, nullptr, 0); });
    EXPECT_NE(badCode.find("../RPC/RpcMasterBroker:"), std::string::npos) << badCode;
    EXPECT_NE(badCode.find(", send_message: M2S_First < id && id < M2S_Last"), std::string::npos) << badCode;
}

// A row transfer over the stream limit is refused before its staging buffer is allocated: with
// the address space capped, an allocation would fail with a different error.
TEST(BrokerLimits, OversizeRowTransferIsRefusedBeforeAllocating)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the cap leaves";
#endif
    RpcTest::ForkedChild child;
    child.start([] {
        rlimit limit{};
        CHILD_CHECK(::getrlimit(RLIMIT_AS, &limit) == 0);
        std::ifstream status("/proc/self/status");
        std::string line;
        std::uint64_t vmKiB = 0;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0)
                vmKiB = std::stoull(line.substr(7));
        CHILD_CHECK(vmKiB > 0);
        limit.rlim_cur = (vmKiB << 10) + (256u << 20);
        CHILD_CHECK(::setrlimit(RLIMIT_AS, &limit) == 0);
        // The cap works (volatile: clang may otherwise assume the unused allocation succeeds).
        void* volatile big = std::malloc(std::size_t(1) << 30);
        CHILD_CHECK(big == nullptr);
        std::free(big);

        unsigned char small[16] = {};
        const char* tooLarge = "RpcMasterBroker: data size > RpcMsgPad::MaxDataStreamSize";
        // 0x4001 rows of 64 KiB: just over 1 GiB, with a stride that needs staging.
        CHILD_CHECK(errorText([&] { RpcMasterBroker::receive_data_block(small, 0x10000, 0x4001, 0x10001); }) == tooLarge);
        CHILD_CHECK(errorText([&] { RpcMasterBroker::send_data_block(small, 0x10000, 0x4001, 0x10001); }) == tooLarge);
        return 0;
    });
    EXPECT_EQ(child.wait(), 0) << child.error();
}

TEST_F(Brokers, OneGibStreamIsAllowed)
{
    // No editor runs: the first block goes out and the send reports the missing editor. The
    // stream's bytes are a whole 1 GiB (untouched pages that read as zeros): the sender may read
    // its next block while it waits for the answer.
    const std::size_t streamBytes = std::size_t(RpcMsgPad::MaxDataStreamSize);
    void* whole = ::mmap(nullptr, streamBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(whole, MAP_FAILED);
    std::memset(whole, 1, RpcMsgPad::MaxDataSize);
    EXPECT_FALSE(RpcMasterBroker::send_data_block(whole, std::uint64_t(streamBytes)));
    ::munmap(whole, streamBytes);
    std::vector<unsigned char> block(RpcMsgPad::MaxDataSize, 1);
    EXPECT_EQ(pad->get_msg_id(), static_cast<std::uint32_t>(M2S_DataStream));
    EXPECT_EQ(pad->get_msg_block(), 0u);
    EXPECT_EQ(pad->get_data_size(), RpcMsgPad::MaxDataSize);
    // Payload limits of single messages.
    const std::string big = errorText([&] { RpcMasterBroker::send_message(M2S_Void, block.data(), RpcMsgPad::MaxDataSize + 1ull); });
    EXPECT_NE(big.find(", send_message: buff_len <= RpcMsgPad::MaxDataSize"), std::string::npos) << big;
    const std::string none = errorText([&] { RpcMasterBroker::send_message(M2S_Void, nullptr, 1); });
    EXPECT_NE(none.find(", send_message: buff"), std::string::npos) << none;
}

class BrokerVersions : public Brokers, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(BrokerVersions, MismatchIsReported)
{
    pad->version_ = GetParam();
    startSlave([] { return 0; });
    EXPECT_EQ(child.wait(), 100);
    EXPECT_EQ(child.error(), "Incompatible RpcDataVersion " + std::to_string(GetParam()) + " [expected:4]");
}

INSTANTIATE_TEST_SUITE_P(Versions, BrokerVersions, ::testing::Values(0u, 3u, 5u));

TEST_F(Brokers, SlaveRefusesBadPad)
{
    // A semaphore id of 0 means no semaphore.
    pad->slave_semaphore_ = 0;
    startSlave([] { return 0; });
    EXPECT_EQ(child.wait(), 100);
    EXPECT_NE(child.error().find(", RpcSemaphore: id_or_name"), std::string::npos) << child.error();
    pad->slave_semaphore_ = slaveSem;

    // A file too short for the pad and one data area.
    const std::string shortFile = dir.path() + "/short";
    {
        std::ofstream out(shortFile);
        out << std::string(100, '\0');
    }
    RpcTest::ForkedChild other;
    other.start([shortFile] {
        RpcSlaveBroker::initBroker(shortFile.c_str());
        return 0;
    });
    EXPECT_EQ(other.wait(), 100);
    EXPECT_EQ(other.error(), "RpcSlaveBroker: shared file is too small");
    ::unlink(shortFile.c_str());
}

TEST_F(Brokers, RemovedSemaphoreSetEndsTheEditorsWait)
{
    startSlave([] {
        CHILD_CHECK(slaveHandshake()); // the answer never comes: the sets are removed
        return 0;
    });
    ASSERT_TRUE(RpcMasterBroker::connectToChild());
    RpcMasterBroker::doneBroker();
    EXPECT_EQ(child.wait(), 100);
    EXPECT_EQ(child.error(), "RpcSemaphore::wait() failed");
}

TEST_F(Brokers, EditorEndsWhenTheHostIsGone)
{
    const std::string logPath = log();
    startSlave([] {
        // The host ends while the editor waits for its answer.
        const int answerSemaphore = RpcSlaveBroker::pad()->slave_semaphore_;
        const pid_t host = ::fork();
        if (host == 0) {
            std::_Exit(RpcTest::waitForWaiter(answerSemaphore) ? 0 : 1);
        }
        Nemro::Glue::host_id = static_cast<std::uint64_t>(host);
        Msg_Inited inited;
        RpcSlaveBroker::send_message(S2M_Inited, inited);
        return 60;
    });
    EXPECT_EQ(child.wait(), 1);
    EXPECT_NE(readFile(logPath).find("\nSlave: host is not running anymore\n"), std::string::npos);
    // Nobody else would remove the gone host's channel: the editor did.
    EXPECT_FALSE(RpcTest::semaphoreSetExists(masterSem));
    EXPECT_FALSE(RpcTest::semaphoreSetExists(slaveSem));
    EXPECT_FALSE(exists(path));
    reopen();

    // A host that is already gone when the editor sends.
    RpcTest::ForkedChild second;
    const std::string name = path;
    second.start([name] {
        RpcSlaveBroker::initBroker(name.c_str());
        Nemro::Glue::host_id = static_cast<std::uint64_t>(RpcTest::makeZombie());
        RpcSlaveBroker::send_message(S2M_Inited, nullptr, 0);
        return 60;
    });
    EXPECT_EQ(second.wait(), 1);
    EXPECT_FALSE(RpcTest::semaphoreSetExists(masterSem));
    EXPECT_FALSE(exists(path));
    reopen();
    // slave_wait gives up instead of waiting for ever, and removes the channel too.
    RpcTest::ForkedChild third;
    third.start([name] {
        RpcSlaveBroker::initBroker(name.c_str());
        Nemro::Glue::host_id = static_cast<std::uint64_t>(RpcTest::makeZombie());
        CHILD_CHECK(!RpcSlaveBroker::slave_wait(20));
        return 0;
    });
    EXPECT_EQ(third.wait(), 0) << third.error();
    EXPECT_FALSE(RpcTest::semaphoreSetExists(slaveSem));
    EXPECT_FALSE(exists(path));
}

// A plug-in that starts its editor before it makes the semaphore sets: the editor waits for
// their ids, and the run goes on as usual once they come.
TEST_F(Brokers, EditorWaitsForSemaphoresMadeAfterItStarted)
{
    RpcMasterBroker::doneBroker();
    ASSERT_TRUE(RpcMasterBroker::initBroker(path, RpcMasterBroker::Semaphores::Later));
    pad = RpcMasterBroker::pad();
    ASSERT_NE(pad, nullptr);
    EXPECT_FALSE(pad->semaphores_published());
    EXPECT_EQ(pad->master_semaphore_, 0);
    EXPECT_EQ(pad->slave_semaphore_, 0);
    // Nothing can be sent before the sets exist.
    EXPECT_FALSE(RpcMasterBroker::send_message(M2S_About, nullptr, 0));
    startSlave([] {
        std::int32_t entry = -1;
        CHILD_CHECK(slaveHandshake(&entry));
        CHILD_CHECK(entry == 7);
        return 0;
    });
    // Made a little after the editor started, so that it finds none at first on most
    // machines; on one that starts the editor later the run is the same without the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    RpcMasterBroker::createSemaphores();
    masterSem = pad->master_semaphore_;
    slaveSem = pad->slave_semaphore_;
    EXPECT_GT(masterSem, 0);
    EXPECT_GT(slaveSem, 0);
    EXPECT_NE(masterSem, slaveSem);
    EXPECT_EQ(RpcTest::semaphoreSetMode(masterSem), 0600);
    EXPECT_EQ(RpcTest::semaphoreSetMode(slaveSem), 0600);
    // A second call keeps the sets.
    RpcMasterBroker::createSemaphores();
    EXPECT_EQ(pad->master_semaphore_, masterSem);
    EXPECT_EQ(pad->slave_semaphore_, slaveSem);
    EXPECT_TRUE(RpcMasterBroker::connectToChild(7));
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

// The host is gone before it made the sets (killed between starting its editor and making
// them): the editor ends instead of waiting, removes the named file, and there is no set that
// anybody would have to remove.
TEST_F(Brokers, EditorOfAHostGoneBeforeItsSemaphoresEnds)
{
    const std::string logPath = log();
    RpcMasterBroker::doneBroker();
    ASSERT_TRUE(RpcMasterBroker::initBroker(path, RpcMasterBroker::Semaphores::Later));
    pad = RpcMasterBroker::pad();
    const std::int32_t realHost = pad->master_pid_;
    pad->master_pid_ = static_cast<std::int32_t>(RpcTest::makeZombie());
    startSlave([] { return 60; });
    EXPECT_EQ(child.wait(), 1) << child.error();
    EXPECT_NE(readFile(logPath).find("\nSlave: host is not running anymore\n"), std::string::npos);
    EXPECT_FALSE(exists(path));
    pad->master_pid_ = realHost;

    // A channel that names no host at all is refused.
    RpcMasterBroker::doneBroker();
    ASSERT_TRUE(RpcMasterBroker::initBroker(path, RpcMasterBroker::Semaphores::Later));
    pad = RpcMasterBroker::pad();
    pad->master_pid_ = 0;
    startSlave([] { return 60; });
    EXPECT_EQ(child.wait(), 100);
    EXPECT_EQ(child.error(), "RpcSlaveBroker: the channel names no host");
    // The fixture's checks want the sets of a whole channel.
    RpcMasterBroker::createSemaphores();
    masterSem = pad->master_semaphore_;
    slaveSem = pad->slave_semaphore_;
}

namespace {

// The new semaphore sets whose last change was made by process pid.
std::vector<int> setsChangedBy(pid_t pid)
{
    std::vector<int> ids;
    std::ifstream in("/proc/sysvipc/sem");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        long key = 0, id = 0;
        if ((fields >> key >> id) && ::semctl(static_cast<int>(id), 0, GETPID) == pid)
            ids.push_back(static_cast<int>(id));
    }
    return ids;
}

// Removes the sets a failed test left and says how many there were.
std::size_t removeAll(const std::vector<int>& ids)
{
    for (int id : ids)
        ::semctl(id, 0, IPC_RMID);
    return ids.size();
}

channelTesting::SemaphoreStage g_killAt = channelTesting::SemaphoreStage::FirstMade;

// Ends the process at once, as a kill would, at the chosen moment of the semaphore making.
void killAtStage(channelTesting::SemaphoreStage stage)
{
    if (stage == g_killAt)
        std::_Exit(0);
}

} // namespace

class HostKilledWhileMakingSemaphores : public Brokers,
                                        public ::testing::WithParamInterface<channelTesting::SemaphoreStage> {};

// The host is killed after it made one or both semaphore sets but before it published their
// ids: its editor, which alone is left to do it, removes them (and the named file).
TEST_P(HostKilledWhileMakingSemaphores, EditorRemovesTheSets)
{
    RpcMasterBroker::doneBroker();
    const std::string name = dir.path() + "/nemro-killed";
    g_killAt = GetParam();
    RpcTest::ForkedChild host;
    host.start([name] {
        channelTesting::setSemaphoreStageHook(&killAtStage);
        RpcMasterBroker::initBroker(name, RpcMasterBroker::Semaphores::Later);
        RpcMasterBroker::createSemaphores();
        return 60; // not reached
    });
    const pid_t hostPid = host.pid();
    ASSERT_EQ(host.wait(), 0) << host.error();
    const std::size_t made = GetParam() == channelTesting::SemaphoreStage::FirstMade ? 1 : 2;
    ASSERT_EQ(setsChangedBy(hostPid).size(), made);
    ASSERT_TRUE(exists(name));

    RpcTest::ForkedChild editor;
    editor.start([name] {
        RpcSlaveBroker::initBroker(name.c_str());
        return 60;
    });
    EXPECT_EQ(editor.wait(), 1) << editor.error();
    EXPECT_EQ(removeAll(setsChangedBy(hostPid)), 0u) << "semaphore sets left behind";
    EXPECT_FALSE(exists(name));
    ::unlink(name.c_str());
}

INSTANTIATE_TEST_SUITE_P(Stages, HostKilledWhileMakingSemaphores,
                         ::testing::Values(channelTesting::SemaphoreStage::FirstMade,
                                           channelTesting::SemaphoreStage::BothMade));

// The host is killed after it wrote M2S_Stop and before it removed its semaphore sets, while
// its editor is closing its side: the editor stays until the sets are gone, and as the host
// is gone first, removes them itself.
TEST_F(Brokers, EditorStaysUntilAStoppedChannelIsRemoved)
{
    RpcMasterBroker::doneBroker();
    const std::string name = dir.path() + "/nemro-stopped";
    int closing[2];
    ASSERT_EQ(::pipe(closing), 0);
    RpcTest::ForkedChild host;
    host.start([name, closing] {
        RpcMasterBroker::initBroker(name);
        RpcMasterBroker::setChildRunningProbe(nullptr);
        RpcTest::ForkedChild editor;
        editor.start([name, closing] {
            CHILD_CHECK(RpcSlaveBroker::initBroker(name.c_str()));
            CHILD_CHECK(slaveHandshake());
            CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_Stop);
            CHILD_CHECK(::write(closing[1], "c", 1) == 1);
            RpcSlaveBroker::doneBroker();
            return 0;
        });
        const RpcMsgPad* pad = RpcMasterBroker::pad();
        RpcTest::ForkedChild::report(std::to_string(pad->master_semaphore_) + " " +
                                     std::to_string(pad->slave_semaphore_));
        CHILD_CHECK(RpcMasterBroker::connectToChild());
        RpcMasterBroker::disconnectFromChild();
        // Killed once the editor closes its side, before doneBroker.
        char c = 0;
        CHILD_CHECK(::read(closing[0], &c, 1) == 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::_Exit(0);
    });
    EXPECT_EQ(host.wait(), 0) << host.error();
    ::close(closing[0]);
    ::close(closing[1]);
    std::istringstream ids(host.error());
    int master = 0, slave = 0;
    ASSERT_TRUE(ids >> master >> slave) << host.error();
    const bool removed = RpcTest::waitUntilGone(master) && RpcTest::waitUntilGone(slave);
    EXPECT_TRUE(removed) << "semaphore sets left behind";
    if (!removed)
        removeAll({master, slave});
    EXPECT_TRUE(RpcTest::waitUntil([&] { return !exists(name); }));
    ::unlink(name.c_str());
}

TEST(BrokerSemaphores, NeedAChannel)
{
    RpcMasterBroker::doneBroker();
    EXPECT_EQ(errorText([] { RpcMasterBroker::createSemaphores(); }),
              "RpcMasterBroker: no channel to make semaphores for");
}

TEST_F(Brokers, EditorLeavesALiveHostsChannelAlone)
{
    // An editor whose host runs ends without touching the channel.
    startSlave([] {
        CHILD_CHECK(RpcSlaveBroker::slave_wait(100));
        return 0;
    });
    ASSERT_FALSE(RpcMasterBroker::connectToChild());
    EXPECT_TRUE(RpcTest::semaphoreSetExists(masterSem));
    EXPECT_TRUE(RpcTest::semaphoreSetExists(slaveSem));
    EXPECT_TRUE(exists(path));
}

TEST_F(Brokers, PluginNoticesAnEditorThatEnded)
{
    startSlave([] {
        CHILD_CHECK(RpcSlaveBroker::slave_wait(100));
        return 0; // ends without answering M2S_Init
    });
    EXPECT_FALSE(RpcMasterBroker::connectToChild());
    // A later send returns at once.
    EXPECT_FALSE(RpcMasterBroker::send_message(M2S_About, nullptr, 0));
    EXPECT_EQ(child.wait(), 0) << child.error();
}

TEST_F(Brokers, StopMasterWakesTheWorker)
{
    startSlave([] {
        CHILD_CHECK(RpcSlaveBroker::slave_wait(100)); // M2S_Init, left unanswered
        CHILD_CHECK(RpcSlaveBroker::slave_wait(100));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_Stop);
        return 0;
    });
    const int masterSemaphore = masterSem;
    std::thread host([masterSemaphore] {
        // Stops the worker while it waits for the editor's answer.
        EXPECT_TRUE(RpcTest::waitForWaiter(masterSemaphore));
        RpcMasterBroker::stop_master();
    });
    EXPECT_FALSE(RpcMasterBroker::connectToChild());
    host.join();
    EXPECT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_ChildGone));
    EXPECT_EQ(RpcMasterBroker::message_size(), 0u);
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

TEST_F(Brokers, ConnectFailsOnAWrongAnswer)
{
    startSlave([] {
        CHILD_CHECK(RpcSlaveBroker::slave_wait(100));
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_Return, nullptr, 0));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_Stop);
        return 0;
    });
    EXPECT_FALSE(RpcMasterBroker::connectToChild());
    EXPECT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_Return));
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

TEST_F(Brokers, EditorSendAfterStopThrows)
{
    startSlave([] {
        CHILD_CHECK(slaveHandshake());
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_Stop);
        const std::uint32_t sizeBefore = RpcSlaveBroker::message_size();
        const std::uint64_t value = 5;
        const std::string error = errorText([&] { RpcSlaveBroker::send_message(S2M_Return, &value, 8); });
        CHILD_CHECK(error == "send_message: M2S_Stop encountered");
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_Stop);
        CHILD_CHECK(RpcSlaveBroker::message_size() == sizeBefore);
        return 0;
    });
    ASSERT_TRUE(RpcMasterBroker::connectToChild());
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

TEST_F(Brokers, EditorReportsSynchronizationError)
{
    startSlave([] {
        CHILD_CHECK(slaveHandshake());
        return 0;
    });
    ASSERT_TRUE(RpcMasterBroker::connectToChild());
    // Answer with an editor code, as a broken plug-in would.
    pad->set_msg_id(300);
    RpcSemaphore(slaveSem, RpcSemaphore::Open).post();
    EXPECT_EQ(child.wait(), 100);
    EXPECT_EQ(child.error(), "RpcSlaveBroker: Synchronization error");
}

TEST_F(Brokers, PluginReportsSynchronizationError)
{
    startSlave([] {
        CHILD_CHECK(RpcSlaveBroker::slave_wait(100));
        RpcSlaveBroker::pad()->set_msg_id(M2S_About); // a plug-in code as the answer
        RpcSlaveBroker::master_awake();
        CHILD_CHECK(RpcSlaveBroker::slave_wait(100));
        return 0;
    });
    EXPECT_EQ(errorText([] { RpcMasterBroker::connectToChild(); }), "RpcMasterBroker: Synchronization error");
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

// An editor ended by a signal goes in stages: its first thread is gone (the host's watch sees
// it as ended and stops the worker) while its other threads still run (the worker still sees
// it running). When the stop comes while the worker handles the editor's last answer, the
// worker's next send takes the stop's wake and finds its own message in the pad: that send is
// interrupted, not a synchronization error.
struct SendAfterStop {
    const char* name;
    bool (*send)();
};

class SendsAfterStop : public Brokers, public ::testing::WithParamInterface<SendAfterStop> {};

TEST_P(SendsAfterStop, FailAsInterrupted)
{
    startSlave([] {
        // Its answer to the handshake returns with the worker's next message, which stays
        // unanswered: the editor is ending.
        CHILD_CHECK(slaveHandshake());
        CHILD_CHECK(RpcSlaveBroker::slave_wait(100));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_Stop);
        return 0;
    });
    ASSERT_TRUE(RpcMasterBroker::connectToChild());
    RpcMasterBroker::stop_master();
    bool sent = true;
    const std::string error = errorText([&] { sent = GetParam().send(); });
    EXPECT_EQ(error, "(no error)");
    EXPECT_FALSE(sent);
    const std::string text = readFile(log());
    EXPECT_NE(text.find("RpcMasterBroker: interrupted\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Synchronization error"), std::string::npos) << text;
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

INSTANTIATE_TEST_SUITE_P(
    Brokers, SendsAfterStop,
    ::testing::Values(
        SendAfterStop{"Message", [] { return RpcMasterBroker::send_message(M2S_ClearToSend, nullptr, 0); }},
        SendAfterStop{"DataBlock",
                      [] {
                          static const std::vector<unsigned char> block(1000, 7);
                          return RpcMasterBroker::send_data_block(block.data(), block.size());
                      }}),
    [](const ::testing::TestParamInfo<SendAfterStop>& info) { return std::string(info.param.name); });

// The stop belongs to one channel: on the next one, an editor that wakes the worker without
// an answer is a synchronization error again.
TEST_F(Brokers, AStopEndsWithItsChannel)
{
    RpcMasterBroker::stop_master();
    reopen();
    startSlave([] {
        CHILD_CHECK(RpcSlaveBroker::slave_wait(100));
        RpcSlaveBroker::pad()->set_msg_id(M2S_About);
        RpcSlaveBroker::master_awake();
        CHILD_CHECK(RpcSlaveBroker::slave_wait(100));
        return 0;
    });
    EXPECT_EQ(errorText([] { RpcMasterBroker::connectToChild(); }), "RpcMasterBroker: Synchronization error");
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

// A misbehaving editor can only make the plug-in's receive fail with an error; the host
// process never ends and nothing outside the data area is read.
struct HostileBlock {
    std::uint32_t code;
    std::uint32_t blockSize;
    std::uint32_t blockNumber;
    std::uint32_t maxDataSize; // 0: leave as is
    const char* condition;
};

class HostileStreams : public Brokers, public ::testing::WithParamInterface<HostileBlock> {};

TEST_P(HostileStreams, PluginRefusesTheBlock)
{
    const HostileBlock block = GetParam();
    startSlave([block] {
        CHILD_CHECK(slaveHandshake());
        RpcMsgPad* pad = RpcSlaveBroker::pad();
        if (block.maxDataSize)
            pad->max_data_size_ = block.maxDataSize;
        std::memset(pad->payload(), 0x42, 256);
        pad->set_msg_block(block.blockNumber);
        pad->set_msg_id(block.code);
        pad->set_data_size(block.blockSize);
        RpcSlaveBroker::master_awake();
        CHILD_CHECK(RpcSlaveBroker::slave_wait(100));
        return 0;
    });
    ASSERT_TRUE(RpcMasterBroker::connectToChild());
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Start, nullptr, 0));
    std::vector<unsigned char> buffer(100, 0);
    const std::string error = errorText([&] { RpcMasterBroker::receive_data_block(buffer.data(), buffer.size()); });
    EXPECT_NE(error.find(std::string("../RPC/RpcMasterBroker:")), std::string::npos) << error;
    EXPECT_NE(error.find(std::string(", receive_data_block: ") + block.condition), std::string::npos) << error;
    EXPECT_EQ(buffer, std::vector<unsigned char>(100, 0));
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, HostileStreams,
    ::testing::Values(HostileBlock{S2M_Progress, 10, 0, 0, "message_code() == S2M_DataStream"},
                      HostileBlock{S2M_DataStream, 0, 0, 0, "block_size > 0"},
                      HostileBlock{S2M_DataStream, 0x400001, 0, 0, "block_size <= RpcMsgPad::MaxDataSize"},
                      HostileBlock{S2M_DataStream, 0xFFFFFFFF, 0, 0, "block_size <= RpcMsgPad::MaxDataSize"},
                      HostileBlock{S2M_DataStream, 64, 0, 16, "block_size <= pad()->get_max_data_size()"},
                      HostileBlock{S2M_DataStream, 10, 5, 0, "pad()->get_msg_block() == block_number"},
                      HostileBlock{S2M_DataStream, 200, 0, 0, "block_size <= size"}));

// The host's rows are written only once the whole stream has arrived: a stream that breaks
// off after its first block leaves every row as it was.
TEST_F(Brokers, BrokenRowStreamLeavesTheHostRowsAlone)
{
    const std::uint32_t rowSize = 1000, gap = 24, rows = RpcMsgPad::MaxDataSize / rowSize * 2;
    startSlave([] {
        CHILD_CHECK(slaveHandshake());
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_StoreHandleMemory, nullptr, 0));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_ClearToSend);
        RpcMsgPad* pad = RpcSlaveBroker::pad();
        std::memset(pad->payload(), 0x42, RpcMsgPad::MaxDataSize);
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_DataStream, pad->payload(), RpcMsgPad::MaxDataSize));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_ClearToSend);
        // The second block claims to be the fifth.
        pad->set_msg_block(5);
        pad->set_msg_id(S2M_DataStream);
        pad->set_data_size(10);
        RpcSlaveBroker::master_awake();
        CHILD_CHECK(RpcSlaveBroker::slave_wait(100));
        return 0;
    });
    ASSERT_TRUE(RpcMasterBroker::connectToChild());
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Start, nullptr, 0));
    ASSERT_EQ(RpcMasterBroker::message_code(), static_cast<int>(S2M_StoreHandleMemory));
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_ClearToSend, nullptr, 0));
    std::vector<unsigned char> host(std::size_t(rowSize + gap) * rows, 0xEE);
    const std::string error = errorText([&] {
        RpcMasterBroker::receive_data_block(host.data(), rowSize, rows, std::int64_t(rowSize + gap));
    });
    EXPECT_NE(error.find("pad()->get_msg_block() == block_number"), std::string::npos) << error;
    EXPECT_EQ(std::count(host.begin(), host.end(), 0xEE), std::ptrdiff_t(host.size()));
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
}

TEST_F(Brokers, EditorRefusesABlockOutOfOrder)
{
    startSlave([] {
        CHILD_CHECK(slaveHandshake());
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_LoadHandleMemory, nullptr, 0));
        unsigned char buffer[10];
        RpcSlaveBroker::receive_data_block(buffer, sizeof buffer);
        return 0;
    });
    ASSERT_TRUE(RpcMasterBroker::connectToChild());
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Start, nullptr, 0));
    pad->set_msg_block(1);
    const unsigned char data[10] = {};
    // The editor fails and ends without an answer, which the plug-in notices.
    EXPECT_FALSE(RpcMasterBroker::send_message(M2S_DataStream, data, sizeof data));
    EXPECT_EQ(child.wait(), 100);
    EXPECT_NE(child.error().find("../RPC/RpcSlaveBroker:"), std::string::npos) << child.error();
    EXPECT_NE(child.error().find(", receive_data_block: bnum == block_number"), std::string::npos) << child.error();
}

TEST(BrokerStartUp, FailedStartUpLeavesNothing)
{
    RpcTest::TempFolder dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    EXPECT_EQ(errorText([&] { RpcMasterBroker::initBroker(dir.path() + "/nemro-x"); }), "master open failed");
    EXPECT_EQ(RpcMasterBroker::pad(), nullptr);
    EXPECT_TRUE(dir.empty());
    EXPECT_EQ(errorText([&] { RpcMasterBroker::initBroker("/nonexistent-folder/nemro-x"); }), "master open failed");
    EXPECT_EQ(RpcMasterBroker::pad(), nullptr);
    RpcMasterBroker::doneBroker();
    RpcMasterBroker::disconnectFromChild();
    RpcMasterBroker::notify_master_error();
}
