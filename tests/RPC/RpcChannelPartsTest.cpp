// The building blocks of the channel: mapped file, pad, semaphores and fixed messages.

#include "RPC/MappedFile.h"
#include "RPC/RpcLog.h"
#include "RPC/RpcMessages.h"
#include "RPC/RpcMsgPad.h"
#include "RPC/RpcSemaphore.h"
#include "RpcTestSupport.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Nemro::RPC;

namespace {

// Asks lstat, so a symbolic link reports its own length and not that of its target. A path that
// cannot be read gives ~0, which no expected size equals, so a missing file fails the comparison
// and does not pass for an empty one.
std::uint64_t fileSize(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return ~0ull;
    return static_cast<std::uint64_t>(st.st_size);
}

// Looks at the folder entry itself: a link whose target is gone still counts as existing.
bool exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Turns the outcome of f into text, so one comparison checks both that it threw and what it said.
// The fixed "(no error)" makes a call that wrongly succeeds show up as a plain mismatch. Anything
// not derived from std::exception passes through to the test framework.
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

} // namespace

TEST(MappedFile, CreateMakesPrivateZeroFilledFileAndRemovesIt)
{
    RpcTest::TempFolder dir;
    const std::string path = dir.path() + "/shared";
    {
        MappedFile file(path, RpcMsgPad::MappingSize);
        ASSERT_NE(file.data(), nullptr);
        EXPECT_EQ(file.size(), RpcMsgPad::MappingSize);
        // The file is one byte longer than the size asked for. The creating form leaves that byte
        // out of size(), while the opening form below reports the whole file length.
        EXPECT_EQ(fileSize(path), RpcMsgPad::MappingSize + 1u);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // The mask drops the file type bits, leaving the permissions: read and write for the
        // owner, nothing for group and others.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        const auto* bytes = static_cast<const unsigned char*>(file.data());
        std::vector<unsigned char> zero(RpcMsgPad::MappingSize, 0);
        EXPECT_EQ(std::memcmp(bytes, zero.data(), zero.size()), 0);
        // Written after the zero check, so the second mapping has something to prove that it
        // shares the memory: index 99 is the last of these 100 bytes.
        std::memset(file.data(), 0x5A, 100);

        // The open form sees the same bytes and the whole file length.
        MappedFile view(path);
        EXPECT_EQ(view.size(), RpcMsgPad::MappingSize + 1u);
        EXPECT_EQ(static_cast<const unsigned char*>(view.data())[99], 0x5A);
    }
    // Both mappings ended with the block above, which is what takes the file away. The folder must
    // be empty too, so nothing else may be left beside it.
    EXPECT_FALSE(exists(path));
    EXPECT_TRUE(dir.empty());
}

TEST(MappedFile, CreateReplacesOnlyALeftOverFile)
{
    RpcTest::TempFolder dir;
    const std::string path = dir.path() + "/shared";
    {
        // Another live instance's file at the path: the create fails and leaves it whole.
        MappedFile first(path, 4096);
        std::memset(first.data(), 0x77, 4096);
        // The second create asks for another size on purpose: had it resized or emptied the file
        // before failing, the length would no longer be 4096 + 1 = 4097, or the last mapped byte
        // would have lost its 0x77.
        EXPECT_EQ(errorText([&] { MappedFile second(path, 8192); }), "master open failed");
        EXPECT_EQ(fileSize(path), 4097u);
        EXPECT_EQ(static_cast<const unsigned char*>(first.data())[4095], 0x77);
    }
    // A left-over file whose owner is gone (nobody holds its lock) is replaced by a fresh,
    // zero-filled one.
    {
        // The stream is a temporary and closes at the end of the statement, so the 100 bytes are
        // in the file before the create runs. They are not zero, so any that survived could be
        // told from fresh content.
        std::ofstream(path) << std::string(100, 'x');
    }
    MappedFile second(path, 8192);
    EXPECT_EQ(fileSize(path), 8193u);
    const auto* bytes = static_cast<const unsigned char*>(second.data());
    // Probes 17 places, 0, 511, 1022 and so on up to 8176. The first lies inside the old 100
    // bytes, the others in the part that the new file adds.
    for (int i = 0; i < 8192; i += 511)
        ASSERT_EQ(bytes[i], 0) << i;
}

TEST(MappedFile, LeftOversOfGoneOwnersAreRemovedAndLiveFilesKept)
{
    RpcTest::TempFolder dir;
    const std::string live = dir.path() + "/nemro-live";
    // Has to stay alive until the end of the test: its hold on the file is what makes the sweep
    // below pass it over.
    MappedFile owner(live, 4096);
    // A file whose owner process ended without cleaning up: created and locked in a child
    // that is killed.
    const std::string gone = dir.path() + "/nemro-gone";
    RpcTest::ForkedChild child;
    child.start([gone] {
        // SIGKILL ends the child before any destructor can run, so the file stays in the folder
        // while the kernel releases the lock of the dead process. The return below is never
        // reached.
        MappedFile f(gone, 4096);
        ::kill(::getpid(), SIGKILL);
        return 0;
    });
    // The sweep must not start earlier: until the child has ended, its file may not exist yet or
    // may still be locked.
    child.wait();
    ASSERT_TRUE(exists(gone));
    std::ofstream(dir.path() + "/other") << "x";
    // One of three files goes. The live one has the prefix but an owner, "other" has no owner but
    // lacks the prefix, and only the killed child's file meets both conditions.
    EXPECT_EQ(MappedFile::removeLeftovers(dir.path(), "nemro-"), 1);
    EXPECT_FALSE(exists(gone));
    EXPECT_TRUE(exists(live));
    EXPECT_TRUE(exists(dir.path() + "/other"));
}

TEST(MappedFile, MemoryFileCannotBeResizedByTheEditor)
{
    MappedFile file(MappedFile::Memory{}, 4096);
    // This form has no name in any folder, so there is no path to report. The other side gets a
    // path made from the descriptor number, which isInheritedPath reads back.
    EXPECT_TRUE(file.path().empty());
    const std::string editorPath = file.editorPath();
    int fd = -1;
    ASSERT_TRUE(MappedFile::isInheritedPath(editorPath, &fd));
    EXPECT_EQ(fd, file.descriptor());
    std::memset(file.data(), 0x3C, 4096);

    // The open form reaches it through the descriptor; neither side can shrink or grow it.
    MappedFile view(editorPath);
    EXPECT_EQ(view.size(), 4097u);
    EXPECT_EQ(static_cast<const unsigned char*>(view.data())[4095], 0x3C);
    // Shrinking to 0 and growing to 1 MiB must both fail. If the file could shrink, touching the
    // mapped pages past its new end would raise SIGBUS in the process that holds the mapping.
    EXPECT_NE(::ftruncate(view.descriptor(), 0), 0);
    EXPECT_NE(::ftruncate(view.descriptor(), 1 << 20), 0);
    // Opening with O_TRUNC is another way to cut a file to nothing, so it has to be refused as
    // well. The byte check after it shows that the content outlived all three attempts.
    EXPECT_LT(::open(editorPath.c_str(), O_RDWR | O_TRUNC), 0);
    EXPECT_EQ(static_cast<const unsigned char*>(file.data())[4095], 0x3C);
    // Refused are a path without a number, one with characters after the number, and one that
    // names the descriptors of another process.
    EXPECT_FALSE(MappedFile::isInheritedPath("/proc/self/fd/"));
    EXPECT_FALSE(MappedFile::isInheritedPath("/proc/self/fd/1x"));
    EXPECT_FALSE(MappedFile::isInheritedPath("/proc/1/fd/3"));
}

TEST(MappedFile, OpenOfMissingFileFails)
{
    RpcTest::TempFolder dir;
    EXPECT_EQ(errorText([&] { MappedFile f(dir.path() + "/none"); }), "slave open failed");
}

TEST(MappedFile, CreateRefusesFoldersOthersCanWriteAndLinks)
{
    RpcTest::TempFolder dir;
    // Anyone could now add or swap files in the folder, so the create has to refuse it, and
    // without leaving a file behind.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    EXPECT_EQ(errorText([&] { MappedFile f(dir.path() + "/shared", 4096); }), "master open failed");
    EXPECT_TRUE(dir.empty());
    // Private again, so that the failures below come from the link and not from the folder's mode.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);

    // A link at the path is never followed, and its target is left alone.
    const std::string target = dir.path() + "/target";
    const std::string link = dir.path() + "/shared";
    { MappedFile keep(target, 16); ASSERT_EQ(::link(target.c_str(), (target + "2").c_str()), 0); }
    // The mapping above removes its own name when it ends, but the hard link "target2" keeps the
    // file. The symbolic link therefore leads to a real file that a careless create could damage.
    ASSERT_EQ(::symlink((target + "2").c_str(), link.c_str()), 0);
    EXPECT_EQ(errorText([&] { MappedFile f(link, 4096); }), "master open failed");
    // Still 16 + 1 bytes, although the refused create asked for 4096.
    EXPECT_EQ(fileSize(target + "2"), 17u);
    // The open form does not follow links either.
    EXPECT_EQ(errorText([&] { MappedFile f(link); }), "slave open failed");
}

TEST(PlatformFolders, PrivateRuntimeFolderIsPrivate)
{
    const std::string folder = Nemro::Platform::privateRuntimeFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(Nemro::Platform::isPrivateFolder(folder));
    RpcTest::TempFolder dir;
    EXPECT_TRUE(Nemro::Platform::isPrivateFolder(dir.path()));
    // Group members may now list and enter the folder but not write to it, and that alone is
    // enough for it not to count as private.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0750), 0);
    EXPECT_FALSE(Nemro::Platform::isPrivateFolder(dir.path()));
    EXPECT_FALSE(Nemro::Platform::isPrivateFolder(dir.path() + "/missing"));
}

TEST(RpcMsgPad, LayoutInitAndAccessors)
{
    // The header is ten 32-bit words, 40 bytes in all, so payload() must point just past this
    // array. That address is only compared, never read.
    alignas(8) unsigned char memory[40] = {};
    auto* pad = reinterpret_cast<RpcMsgPad*>(memory);
    pad->init(4321);
    // Reads the pad as plain words, so the test pins the position of each field. Going through the
    // accessors alone would not notice two fields that had changed places.
    const auto* w = reinterpret_cast<const std::uint32_t*>(memory);
    EXPECT_EQ(w[2], 4u);
    EXPECT_EQ(w[3], 0x400000u);
    EXPECT_EQ(w[4], 4321u);
    EXPECT_EQ(w[5], 1234u);
    EXPECT_EQ(w[6], 2u);
    EXPECT_EQ(w[7], 0u);
    EXPECT_EQ(w[8], 0u);
    EXPECT_EQ(w[9], 0u);
    pad->set_msg_id(259);
    pad->set_data_size(24);
    pad->set_msg_block(3);
    EXPECT_EQ(w[6], 259u);
    EXPECT_EQ(w[7], 24u);
    EXPECT_EQ(w[8], 3u);
    EXPECT_FALSE(pad->master_error());
    pad->set_master_error();
    // The error mark is stored as -1, with all 32 bits set, not as 1.
    EXPECT_EQ(static_cast<std::int32_t>(w[9]), -1);
    EXPECT_TRUE(pad->master_error());
    EXPECT_EQ(pad->get_master_pid(), 4321);
    EXPECT_FALSE(pad->stream_swap_needed());
    EXPECT_NO_THROW(pad->check_version());
    EXPECT_EQ(pad->payload(), memory + 40);
}

TEST(RpcMsgPad, VersionAndByteOrderChecks)
{
    RpcMsgPad pad{};
    pad.init(1);
    pad.version_ = 3;
    EXPECT_EQ(errorText([&] { pad.check_version(); }), "Incompatible RpcDataVersion 3 [expected:4]");
    // 1234 is 0x000004D2, and its bytes in reverse order give 0xD2040000. A pad filled in with the
    // opposite byte order would show this value in place of 1234.
    pad.bo_mark_ = swapped32(1234);
    EXPECT_EQ(pad.bo_mark_, 0xD2040000u);
    EXPECT_TRUE(pad.stream_swap_needed());
    EXPECT_EQ(swapped32(0x11223344), 0x44332211u);
}

// Block copies out of the data area, plain and written around the caches, for every alignment of
// both ends and the sizes around the vector steps: the bytes arrive and nothing beside them moves.
TEST(RpcMsgPad, PayloadCopiesEveryAlignmentAndSize)
{
    const std::size_t sizes[] = {0, 1, 15, 16, 17, 63, 64, 65, 4095, 4096, 4097, 3 * 4096 + 77, (1u << 20) + 13};
    // The spare bytes leave room for the offsets: the largest size ends at (1 << 20) + 13 + 33 in
    // dst, and what lies beyond is left to check for stray writes.
    std::vector<unsigned char> src((1u << 20) + 64), dst((1u << 20) + 128);
    // i * 131 alone repeats every 256 bytes, so a copy taken from the wrong block could still
    // match. The added i >> 9 changes the pattern every 512 bytes.
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<unsigned char>(i * 131 + (i >> 9));
    for (const bool streaming : {false, true}) {
        for (const std::size_t n : sizes) {
            for (const std::size_t dOff : {0u, 1u, 7u, 8u, 15u, 16u, 33u}) {
                for (const std::size_t sOff : {0u, 3u, 16u}) {
                    // Filled anew for each case, since bytes left by an earlier copy would look
                    // like stray writes.
                    std::fill(dst.begin(), dst.end(), 0xA5);
                    copyPayload(dst.data() + dOff, src.data() + sOff, n, streaming);
                    ASSERT_EQ(std::memcmp(dst.data() + dOff, src.data() + sOff, n), 0)
                        << n << " " << dOff << " " << sOff << " " << streaming;
                    const auto untouched = [](unsigned char b) { return b == 0xA5; };
                    ASSERT_TRUE(std::all_of(dst.begin(), dst.begin() + dOff, untouched)) << n << " " << dOff;
                    ASSERT_TRUE(std::all_of(dst.begin() + dOff + n, dst.end(), untouched)) << n << " " << dOff;
                }
            }
        }
    }
}

TEST(RpcSemaphore, CreateOpenPostWait)
{
    int id = 0;
    {
        RpcSemaphore sem(0, RpcSemaphore::Create);
        id = sem.id();
        EXPECT_GT(id, 0);
        EXPECT_EQ(RpcTest::semaphoreSetMode(id), 0600);
        // A new semaphore starts at zero, so this reports false and does not block.
        EXPECT_FALSE(sem.try_wait());
        sem.post();
        sem.post();
        // Two posts allow exactly two waits, whichever call takes them. The third finds the count
        // at zero and returns false when its time is up.
        EXPECT_TRUE(sem.try_wait());
        EXPECT_TRUE(sem.wait_for(1));
        EXPECT_FALSE(sem.wait_for(1));
        {
            RpcSemaphore opened(id, RpcSemaphore::Open);
            opened.post();
        }
        // The opening side's object leaves the set alone.
        EXPECT_TRUE(RpcTest::semaphoreSetExists(id));
        // Takes the post made through the other object. Without a time limit, this would hang if
        // that post had been lost when the object ended.
        sem.wait();
        sem.post();
        EXPECT_TRUE(sem.timed_wait(100));
    }
    // The creating object is gone now, and the set went with it.
    EXPECT_FALSE(RpcTest::semaphoreSetExists(id));
}

TEST(RpcSemaphore, TimedWaitWaitsUntilPosted)
{
    RpcSemaphore sem(0, RpcSemaphore::Create);
    std::atomic<bool> posted{false};
    std::thread poster([&] {
        // Posts only once the waiter is blocked on the semaphore.
        EXPECT_TRUE(RpcTest::waitForWaiter(sem.id()));
        // Set before the post, so a waiter that has been let through must see true. The other way
        // round, it could wake and look too early.
        posted = true;
        sem.post();
    });
    EXPECT_TRUE(sem.timed_wait(100));
    EXPECT_TRUE(posted.load());
    poster.join();
}

TEST(RpcSemaphore, WaitOnRemovedSetFails)
{
    // Held by pointer so that the set can be removed in the middle of the test, while the opened
    // object lives on.
    auto creator = std::make_unique<RpcSemaphore>(0, RpcSemaphore::Create);
    RpcSemaphore opened(creator->id(), RpcSemaphore::Open);
    std::string error;
    std::thread waiter([&] { error = errorText([&] { opened.wait(); }); });
    // The set goes while the waiter is blocked on it.
    EXPECT_TRUE(RpcTest::waitForWaiter(opened.id()));
    creator.reset();
    // The waiter thread writes the error text, so it may be read only after the join.
    waiter.join();
    EXPECT_EQ(error, "RpcSemaphore::wait() failed");
    // Later calls fail at once and do not wait. The timed form reports under the name of wait(),
    // the others under their own.
    EXPECT_EQ(errorText([&] { opened.wait_for(10); }), "RpcSemaphore::wait() failed");
    EXPECT_EQ(errorText([&] { opened.try_wait(); }), "RpcSemaphore::try_wait() failed");
    EXPECT_EQ(errorText([&] { opened.post(); }), "RpcSemaphore::post() failed");
}

TEST(RpcSemaphore, BadArgumentsAreRefused)
{
    const std::string create = errorText([] { RpcSemaphore s(5, RpcSemaphore::Create); });
    // rfind with position 0 matches only at the start, so this is a prefix test. What follows the
    // colon is left open, and the next check looks for the condition further on.
    EXPECT_EQ(create.rfind("ASSERTION FAILED: ../RPC/RpcSemaphore:", 0), 0u) << create;
    EXPECT_NE(create.find(", RpcSemaphore: id_or_name == 0"), std::string::npos) << create;
    const std::string open = errorText([] { RpcSemaphore s(0, RpcSemaphore::Open); });
    EXPECT_NE(open.find(", RpcSemaphore: id_or_name"), std::string::npos) << open;
    EXPECT_EQ(errorText([] { RpcSemaphore s(7, 2); }), "RpcSemaphore mode error");
}

TEST(RpcMessages, CodeRanges)
{
    // Each limit is tested from both sides: master codes run from 2 to 129, slave codes start at
    // 257 and end before 320.
    EXPECT_FALSE(isMasterCode(1));
    EXPECT_TRUE(isMasterCode(2));
    EXPECT_TRUE(isMasterCode(129));
    EXPECT_FALSE(isMasterCode(130));
    EXPECT_FALSE(isSlaveCode(256));
    EXPECT_TRUE(isSlaveCode(257));
    EXPECT_TRUE(isSlaveCode(S2M_ActionDescriptorProcs_PutBoolean));
    EXPECT_FALSE(isSlaveCode(320));
    EXPECT_EQ(S2M_ChildGone, 316u);
    EXPECT_EQ(M2S_ActionDescriptorProcs_PutBooleanReply, 52u);
    EXPECT_EQ(S2M_ActionControlProcs_SuspendHistory, 314u);
}

TEST(RpcMessages, FixedLayouts)
{
    Msg_About about;
    about.data = 0x0102030405060708;
    about.result = -2;
    about.plugin_ref = 0x1111;
    unsigned char bytes[40];
    // Copied into plain bytes so that every field can be read at its fixed offset, whatever its
    // type or alignment.
    std::memcpy(bytes, &about, sizeof about);
    std::uint32_t size = 0;
    std::memcpy(&size, bytes, 4);
    EXPECT_EQ(size, 40u);
    std::int64_t data = 0;
    std::memcpy(&data, bytes + 8, 8);
    EXPECT_EQ(data, 0x0102030405060708);
    std::int16_t result = 0;
    std::memcpy(&result, bytes + 16, 2);
    EXPECT_EQ(result, -2);
    std::uint64_t ref = 0;
    std::memcpy(&ref, bytes + 24, 8);
    EXPECT_EQ(ref, 0x1111u);

    Msg_Automation automation;
    automation.has_params = 1;
    automation.descriptor = 77;
    unsigned char a[176];
    std::memcpy(a, &automation, sizeof a);
    // The flag follows the eight-byte descriptor: 160 + 8 = 168.
    EXPECT_EQ(a[168], 1);
    std::uint64_t descriptor = 0;
    std::memcpy(&descriptor, a + 160, 8);
    EXPECT_EQ(descriptor, 77u);

    Msg_AutomationFinish finish;
    finish.result = -9;
    unsigned char f[48];
    std::memcpy(f, &finish, sizeof f);
    std::int32_t r = 0;
    std::memcpy(&r, f + 40, 4);
    EXPECT_EQ(r, -9);

    Msg_Inited inited;
    inited.pid = 99;
    unsigned char i[24];
    std::memcpy(i, &inited, sizeof i);
    std::int32_t pid = 0;
    std::memcpy(&pid, i + 16, 4);
    EXPECT_EQ(pid, 99);
    EXPECT_EQ(Msg_Init().size(), 8u);
    EXPECT_EQ(Msg_AboutReturn().size(), 24u);
}

TEST(RpcMessages, LoadChecksTheSizeWord)
{
    struct Case {
        // What the message says about its own length, while total is what the caller says the
        // buffer holds.
        std::uint32_t sizeWord;
        std::uint64_t total;
        const char* error; // null: loads
    };
    // The message loaded here takes 24 bytes, so only the size word 24 is accepted. The buffer is
    // judged first: 40 in a total of 24 is a small buffer, though 40 is the wrong size as well,
    // while 8 in 8 fits and fails on the size alone.
    const Case cases[] = {
        {24, 24, nullptr},
        {24, 392, nullptr}, // a longer payload is accepted
        {392, 392, "SimpleMsgBase::load failed -- invalid size"},
        {40, 24, "SimpleMsgBase::load failed -- small buffer"},
        {8, 8, "SimpleMsgBase::load failed -- invalid size"},
        {24, 0, "SimpleMsgBase::load failed -- small buffer"},
        {0xFFFFFFFF, 0xFFFFFFFF, "SimpleMsgBase::load failed -- invalid size"},
    };
    for (const Case& c : cases) {
        // Holds the longest real total, 392. The last case only claims more, so it has to be
        // refused by its size word.
        alignas(8) unsigned char buffer[400] = {};
        std::memcpy(buffer, &c.sizeWord, 4);
        const std::int64_t data = 0x7766554433221100;
        std::memcpy(buffer + 8, &data, 8);
        Msg_AboutReturn message;
        const std::string error = errorText([&] { SimpleMsgBase::load(message, buffer, c.total); });
        if (c.error) {
            EXPECT_EQ(error, c.error) << c.sizeWord << " " << c.total;
            EXPECT_EQ(message.data, 0) << "nothing is copied on error";
        } else {
            EXPECT_EQ(error, "(no error)");
            EXPECT_EQ(message.data, data);
        }
    }
}
