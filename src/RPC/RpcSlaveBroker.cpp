#include "RPC/RpcSlaveBroker.h"

#include "RPC/MappedFile.h"
#include "RPC/RpcLog.h"
#include "RPC/RpcProcess.h"
#include "RPC/RpcSemaphore.h"
#include "RPC/RpcStream.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace Nemro::RPC {

namespace {

const char Source[] = "../RPC/RpcSlaveBroker";
// How often a waiting editor looks whether the host process is still there.
constexpr int LivenessPollMs = 100;
// How long a starting editor waits for its host to publish the semaphore sets: as long as the
// plug-in waits for the editor's first answer.
constexpr int SemaphoreWaitMs = 60000;

using SlaveState = RpcProcess::Slave;

SlaveState& state()
{
    return RpcProcess::instance().slave;
}

RpcMsgPad* requirePad()
{
    RpcMsgPad* pad = state().pad;
    if (!pad) {
        writeDebugLog("mfile_ == 0\n");
        throw std::runtime_error("RpcSlaveBroker: channel is not open");
    }
    return pad;
}

// The host process is gone, so nobody else will remove its channel: the semaphore sets and
// a named shared file go now (a memory file goes with the last descriptor). A named file is
// removed only while its name still leads to the file this side has mapped.
void removeOrphanedChannel() noexcept
{
    SlaveState& s = state();
    if (s.masterSemaphore && s.masterSemaphore->removeOrphan())
        writeDebugLog("### Slave: removed the host's semaphore set %d\n", s.masterSemaphore->id());
    if (s.slaveSemaphore && s.slaveSemaphore->removeOrphan())
        writeDebugLog("### Slave: removed the host's semaphore set %d\n", s.slaveSemaphore->id());
    if (s.file && !s.path.empty() && !MappedFile::isInheritedPath(s.path)) {
        struct stat mapped {};
        struct stat named {};
        if (::fstat(s.file->descriptor(), &mapped) == 0 && ::lstat(s.path.c_str(), &named) == 0 &&
            mapped.st_dev == named.st_dev && mapped.st_ino == named.st_ino &&
            ::unlink(s.path.c_str()) == 0)
            writeDebugLog("### Slave: removed the host's shared file\n");
    }
}

// The sets that a host made under the keys in the pad but never published.
void removeUnpublishedSets(const RpcMsgPad& pad) noexcept
{
    const std::uint32_t* keys = pad.semaphore_keys();
    for (int i = 0; i < RpcMsgPad::SemaphoreKeyWords; ++i) {
        const std::uint32_t key = std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(keys[i])).load(std::memory_order_acquire);
        if (RpcSemaphore::removeUnused(key))
            writeDebugLog("### Slave: removed an unpublished semaphore set of the host\n");
    }
}

// After M2S_Stop the plug-in removes its semaphore sets at once. Until it has, a host that is
// killed would leave them to nobody: this side stays until they are gone, or removes them
// itself when the host is gone first. A host that is alive but does not remove them within
// StopRemovalWaitMs is left to do so later.
constexpr int StopRemovalWaitMs = 2000;

void awaitRemovalAfterStop() noexcept
{
    SlaveState& s = state();
    if (!s.pad || s.pad->get_msg_id() != M2S_Stop || Nemro::Glue::host_id == 0)
        return;
    const auto gone = [&] {
        return (!s.masterSemaphore || !s.masterSemaphore->exists()) &&
               (!s.slaveSemaphore || !s.slaveSemaphore->exists());
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(StopRemovalWaitMs);
    std::chrono::microseconds pause{100};
    while (!gone()) {
        if (!Nemro::Glue::hostIsRunning()) {
            writeDebugLog("### Slave: host is not running anymore\n");
            removeOrphanedChannel();
            return;
        }
        if (std::chrono::steady_clock::now() >= end) {
            writeDebugLog("### Slave: the host keeps its channel after M2S_Stop\n");
            return;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
}

[[noreturn]] void hostGone()
{
    writeDebugLog("### Slave: host is not running anymore\n");
    removeOrphanedChannel();
    showErrorToUser("Slave: host is not running anymore");
    std::fflush(nullptr);
    // The editor's other threads may still run; end without static destructors.
    std::_Exit(1);
}

// The plug-in ends a run by writing M2S_Stop and then removing its semaphore sets at once,
// without waiting for this side: a wait or post that fails on a removed set after M2S_Stop is
// the end of the run, not an error.
bool hostClosedChannel()
{
    RpcMsgPad* pad = state().pad;
    return pad && pad->get_msg_id() == M2S_Stop;
}

bool waitForHost(RpcSemaphore& semaphore, int milliseconds)
{
    try {
        return semaphore.wait_for(milliseconds);
    } catch (const std::runtime_error&) {
        if (!hostClosedChannel())
            throw;
        writeDebugLog("### Slave: the host closed the channel\n");
        return true;
    }
}

bool slaveSend(std::uint32_t code, const void* buffer, std::uint64_t length,
                 Detail::WhileWaiting* work);

bool sendForStream(std::uint32_t code, const void* buffer, std::uint64_t length,
                   Detail::WhileWaiting* work)
{
    return slaveSend(code, buffer, length, work);
}

Detail::StreamSide streamSide()
{
    return Detail::StreamSide{
        false,
        Source,
        "RpcSlaveBroker: data size > RpcMsgPad::MaxDataStreamSize",
        S2M_DataStream,
        S2M_ClearToSend,
        M2S_DataStream,
        M2S_ClearToSend,
        "first_pass || message_code() == M2S_ClearToSend",
        "message_code() == M2S_DataStream",
        "bnum == block_number",
        state().pad,
        &sendForStream,
    };
}

} // namespace

bool RpcSlaveBroker::initBroker(const char* name)
{
    writeDebugLog("RpcSlaveBroker::initBroker(), byte order = %d\n", 1234);
    SlaveState& s = state();
    if (s.file)
        return true;
    NEMRO_RPC_ASSERT(name, Source, "initBroker", "name");

    // The file and both semaphores are taken together: a failure leaves nothing half open.
    auto file = std::make_unique<MappedFile>(name);
    if (file->size() < RpcMsgPad::MappingSize)
        throw std::runtime_error("RpcSlaveBroker: shared file is too small");
    RpcMsgPad* pad = static_cast<RpcMsgPad*>(file->data());
    writeDebugLog("RpcSlaveBroker::initBroker(), file mapped\n");
    // The plug-in starts its editor before it makes the semaphore sets, so that a host killed
    // in between leaves none behind: they may not be there yet.
    if (!pad->semaphores_published()) {
        writeDebugLog("RpcSlaveBroker::initBroker(), waiting for the host's semaphores\n");
        const std::int32_t host = pad->get_master_pid();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(SemaphoreWaitMs);
        std::chrono::microseconds pause{50};
        while (!pad->semaphores_published()) {
            if (host <= 0)
                throw std::runtime_error("RpcSlaveBroker: the channel names no host");
            if (!processIsRunningSlave(static_cast<std::uint64_t>(host))) {
                if (pad->semaphores_published())
                    break; // published just before the host ended: removed below like any orphan
                // Nothing was published, but the host may have been killed while it made the
                // sets: whatever it made under the keys in the pad goes, and a named file.
                removeUnpublishedSets(*pad);
                s.path = name;
                s.file = std::move(file);
                hostGone();
            }
            if (std::chrono::steady_clock::now() >= end)
                throw std::runtime_error("RpcSlaveBroker: the host made no semaphores");
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::microseconds(5000));
        }
    }
    auto masterSemaphore = std::make_unique<RpcSemaphore>(pad->master_semaphore_, RpcSemaphore::Open);
    auto slaveSemaphore = std::make_unique<RpcSemaphore>(pad->slave_semaphore_, RpcSemaphore::Open);
    writeDebugLog("RpcSlaveBroker::initBroker(), semaphores ready\n");
    s.path = name;
    s.file = std::move(file);
    s.masterSemaphore = std::move(masterSemaphore);
    s.slaveSemaphore = std::move(slaveSemaphore);
    s.pad = pad;

    const std::int32_t pid = s.pad->get_master_pid();
    writeDebugLog("RpcSlaveBroker::InitBroker: master pid = %d\n", pid);
    if (Nemro::Glue::host_id == 0) {
        Nemro::Glue::host_id = pid > 0 ? static_cast<std::uint64_t>(pid) : 0;
        writeDebugLog("RpcSlaveBroker::InitBroker: set host_id to pid = %d\n", pid);
    }
    s.pad->check_version();
    return true;
}

void RpcSlaveBroker::doneBroker() noexcept
{
    writeDebugLog("RpcSlaveBroker::doneBroker\n");
    SlaveState& s = state();
    // However the editor found out (a wait, a send, its own look at the host), a channel whose
    // host is gone is removed as this side lets go of it.
    if (s.pad && Nemro::Glue::host_id != 0 && !Nemro::Glue::hostIsRunning())
        removeOrphanedChannel();
    else
        awaitRemovalAfterStop();
    s.masterSemaphore.reset();
    s.slaveSemaphore.reset();
    s.pad = nullptr;
    s.file.reset();
    s.path.clear();
}

bool RpcSlaveBroker::send_message(std::uint32_t code, const void* buffer, std::uint64_t length)
{
    return slaveSend(code, buffer, length, nullptr);
}

namespace {

bool slaveSend(std::uint32_t code, const void* buffer, std::uint64_t length,
                 Detail::WhileWaiting* work)
{
    SlaveState& s = state();
    RpcMsgPad* pad = requirePad();
    if (pad->get_msg_id() == M2S_Stop)
        throw std::runtime_error("send_message: M2S_Stop encountered");
    const std::uint32_t id = code;
    NEMRO_RPC_ASSERT(S2M_First < id && id < S2M_Last, Source, "send_message",
                     "S2M_First < id && id < S2M_Last");
    write_message(*pad, "RpcSlaveBroker", Source, code, buffer, length);
    s.masterSemaphore->post();
    // The plug-in works on the message meanwhile; its answer stays posted until it is taken.
    if (work && work->run) {
        work->run(work->context);
        work->done = true;
    }

    if (!Nemro::Glue::hostIsRunning())
        hostGone();
    if (!work || !work->sleep)
        spinForAnswer(*pad, false, answerSpinMicroseconds());
    while (!waitForHost(*s.slaveSemaphore, LivenessPollMs)) {
        if (!Nemro::Glue::hostIsRunning())
            hostGone();
    }

    std::uint32_t answer = pad->get_msg_id();
    if (isSlaveCode(answer)) {
        writeDebugLog("___ slave sync: yield ___\n");
        if (s.slaveSemaphore->try_wait())
            s.slaveSemaphore->post();
        answer = pad->get_msg_id();
    }
    writeDebugLog("master msg %d [%d]\n", static_cast<int>(answer),
                  static_cast<int>(pad->get_data_size()));
    if (isMasterCode(answer))
        return true;
    writeDebugLog("M2S_First:%d M2S_Last:%d\n", static_cast<int>(M2S_First), static_cast<int>(M2S_Last));
    throw std::runtime_error("RpcSlaveBroker: Synchronization error");
}

} // namespace

bool RpcSlaveBroker::send_message(std::uint32_t code, const SimpleMsgBase& message)
{
    return send_message(code, &message, message.size());
}

int RpcSlaveBroker::message_code()
{
    RpcMsgPad* pad = state().pad;
    return pad ? static_cast<int>(pad->get_msg_id()) : 0;
}

std::uint32_t RpcSlaveBroker::message_size()
{
    RpcMsgPad* pad = state().pad;
    return pad ? pad->get_data_size() : 0;
}

int RpcSlaveBroker::max_block_size()
{
    RpcMsgPad* pad = state().pad;
    return pad ? static_cast<int>(pad->get_max_data_size()) : 0;
}

void RpcSlaveBroker::load_message(SimpleMsgBase& message)
{
    RpcMsgPad* pad = requirePad();
    SimpleMsgBase::load(message, pad->payload(), pad->get_data_size());
}

bool RpcSlaveBroker::receive_data_block(void* buffer, std::uint64_t size)
{
    return Detail::receiveStream(streamSide(), buffer, size);
}

bool RpcSlaveBroker::send_data_block(const void* data, std::uint64_t size)
{
    return Detail::sendStream(streamSide(), data, size);
}

bool RpcSlaveBroker::slave_wait(int milliseconds)
{
    SlaveState& s = state();
    if (!s.slaveSemaphore)
        return false;
    const int slice = milliseconds > 0 && milliseconds < LivenessPollMs ? milliseconds : LivenessPollMs;
    while (!waitForHost(*s.slaveSemaphore, slice)) {
        if (!Nemro::Glue::hostIsRunning()) {
            writeDebugLog("### Slave: host is not running anymore\n");
            removeOrphanedChannel();
            return false;
        }
    }
    return true;
}

void RpcSlaveBroker::master_awake()
{
    SlaveState& s = state();
    if (!s.masterSemaphore)
        return;
    try {
        s.masterSemaphore->post();
    } catch (const std::runtime_error&) {
        if (!hostClosedChannel())
            throw;
    }
}

bool RpcSlaveBroker::pixel_data_swap_needed()
{
    return requirePad()->stream_swap_needed();
}

RpcMsgPad* RpcSlaveBroker::pad()
{
    return state().pad;
}

} // namespace Nemro::RPC
