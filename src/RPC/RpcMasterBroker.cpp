#include "RPC/RpcMasterBroker.h"

#include "RPC/MappedFile.h"
#include "RPC/PathOptions.h"
#include "RPC/RpcLog.h"
#include "RPC/RpcProcess.h"
#include "RPC/RpcSemaphore.h"
#include "RPC/RpcStream.h"
#include "platform/Process.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace Nemro::RPC {

namespace {

const char Source[] = "../RPC/RpcMasterBroker";
const char TooLarge[] = "RpcMasterBroker: data size > RpcMsgPad::MaxDataStreamSize";
constexpr int LivenessPollMs = 100;

using MasterState = RpcProcess::Master;

MasterState& state()
{
    return RpcProcess::instance().master;
}

bool childRunning()
{
    const RpcMasterBroker::ChildRunningProbe probe = state().probe.load();
    return probe ? probe() : true;
}

bool masterSend(std::uint32_t code, const void* buffer, std::uint64_t length, int timeout_ms,
                 Detail::WhileWaiting* work);

bool sendForStream(std::uint32_t code, const void* buffer, std::uint64_t length,
                   Detail::WhileWaiting* work)
{
    return masterSend(code, buffer, length, -1, work);
}

Detail::StreamSide streamSide()
{
    return Detail::StreamSide{
        true,
        Source,
        TooLarge,
        M2S_DataStream,
        M2S_ClearToSend,
        S2M_DataStream,
        S2M_ClearToSend,
        "first_pass || message_code() == S2M_ClearToSend",
        "message_code() == S2M_DataStream",
        "pad()->get_msg_block() == block_number",
        state().pad,
        &sendForStream,
    };
}

// Checks a row transfer and gives its total size. The limits are checked before any memory is
// touched or allocated.
std::uint64_t rowTotal(std::uint32_t rowsize, std::uint32_t rows, std::int64_t rowbytes,
                       const char* function)
{
    const std::uint64_t size2 = std::uint64_t(rows) * rowsize;
    NEMRO_RPC_ASSERT(size2 < 0xFFFFFFFFull, Source, function,
                     "size2 < (size_t)std::numeric_limits<unsigned>::max()");
    NEMRO_RPC_ASSERT(size2 >= rows && size2 >= rowsize, Source, function,
                     "size2 >= rows && size2 >= rowsize");
    NEMRO_RPC_ASSERT(rowbytes >= static_cast<std::int64_t>(rowsize), Source, function,
                     "rowbytes >= rowsize");
    if (size2 > RpcMsgPad::MaxDataStreamSize)
        throw std::runtime_error(TooLarge);
    return size2;
}

} // namespace

void RpcMasterBroker::setChildRunningProbe(ChildRunningProbe probe)
{
    state().probe.store(probe);
}

namespace {

using channelTesting::SemaphoreStage;
std::atomic<void (*)(SemaphoreStage)> g_semaphoreHook{nullptr};

void semaphoreHook(SemaphoreStage stage)
{
    if (void (*hook)(SemaphoreStage) = g_semaphoreHook.load(std::memory_order_relaxed))
        hook(stage);
}

// Makes both semaphore sets and publishes their ids in the pad. The caller holds the lock.
void createSemaphoresLocked(MasterState& s)
{
    // Built in locals: when the second set fails, the first is removed as it is destroyed.
    // Each set is made under a key that is in the pad before the set exists: a host killed
    // before the ids are published leaves its editor the keys to remove the sets by.
    std::uint32_t* keys = s.pad->semaphore_keys();
    auto masterSemaphore = std::make_unique<RpcSemaphore>(0, RpcSemaphore::Create, keys);
    semaphoreHook(SemaphoreStage::FirstMade);
    auto slaveSemaphore = std::make_unique<RpcSemaphore>(0, RpcSemaphore::Create, keys + 2);
    semaphoreHook(SemaphoreStage::BothMade);
    s.pad->publish_semaphores(masterSemaphore->id(), slaveSemaphore->id());
    s.masterSemaphore = std::move(masterSemaphore);
    s.slaveSemaphore = std::move(slaveSemaphore);
}

bool initWith(const std::function<std::unique_ptr<MappedFile>()>& makeFile, RpcMasterBroker::Semaphores when)
{
    writeDebugLog("RpcMasterBrocker::initBroker(), byte order = %d\n", 1234);
    MasterState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file)
        return true;

    // Built in locals: when a step fails, the objects made before it remove the semaphores
    // and delete the file as they are destroyed.
    std::unique_ptr<MappedFile> file = makeFile();
    RpcMsgPad* pad = static_cast<RpcMsgPad*>(file->data());
    pad->init(static_cast<std::int32_t>(Nemro::Platform::currentProcessId()));
    s.file = std::move(file);
    s.pad = pad;
    s.stopped = false;
    if (when == RpcMasterBroker::Semaphores::Now) {
        try {
            createSemaphoresLocked(s);
        } catch (...) {
            s.pad = nullptr;
            s.file.reset();
            throw;
        }
    }
    writeDebugLog("RpcMasterBrocker::initBroker() - done\n");
    return true;
}

} // namespace

bool RpcMasterBroker::initBroker(const std::string& path, Semaphores when)
{
    return initWith([&] { return std::make_unique<MappedFile>(path, RpcMsgPad::MappingSize); }, when);
}

bool RpcMasterBroker::initBroker(Semaphores when)
{
    return initWith([] {
        return std::make_unique<MappedFile>(MappedFile::Memory{}, RpcMsgPad::MappingSize);
    }, when);
}

void RpcMasterBroker::createSemaphores()
{
    MasterState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.pad)
        throw std::runtime_error("RpcMasterBroker: no channel to make semaphores for");
    if (!s.masterSemaphore)
        createSemaphoresLocked(s);
}

std::string RpcMasterBroker::editorPath()
{
    MasterState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.file ? s.file->editorPath() : std::string();
}

int RpcMasterBroker::inheritedDescriptor()
{
    MasterState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.file && s.file->path().empty() ? s.file->descriptor() : -1;
}

int RpcMasterBroker::connectTimeoutMs()
{
    if (const char* text = std::getenv("QUORVANE_CONNECT_TIMEOUT"); text && *text) {
        char* end = nullptr;
        const long seconds = std::strtol(text, &end, 10);
        if (end && *end == 0 && seconds >= 1 && seconds <= 3600)
            return static_cast<int>(seconds * 1000);
    }
    return DefaultConnectTimeoutMs;
}

void RpcMasterBroker::doneBroker() noexcept
{
    writeDebugLog("doneBroker()\n");
    MasterState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.masterSemaphore.reset();
    s.slaveSemaphore.reset();
    s.pad = nullptr;
    s.file.reset();
    s.stopped = false;
}

bool RpcMasterBroker::connectToChild(std::int32_t entry_point, int timeout_ms)
{
    writeDebugLog("RpcMasterBroker::connectToChild() ...\n");
    Msg_Init init;
    init.entry_point = entry_point;
    if (send_message_within(M2S_Init, &init, init.size(), timeout_ms < 0 ? connectTimeoutMs() : timeout_ms) &&
        message_code() == static_cast<int>(S2M_Inited)) {
        writeDebugLog("RpcMasterBroker::connectToChild() ... OK\n");
        return true;
    }
    writeDebugLog("RpcMasterBroker::connectToChild() ... failed\n");
    writeDebugLog("*** Received message code: %d wanted: %d \n", message_code(),
                  static_cast<int>(S2M_Inited));
    return false;
}

void RpcMasterBroker::disconnectFromChild() noexcept
{
    writeDebugLog("RpcMasterBroker::disconnectFromChild()...started\n");
    MasterState& s = state();
    if (s.pad)
        s.pad->set_msg_id(M2S_Stop);
    if (s.slaveSemaphore) {
        try {
            s.slaveSemaphore->post();
        } catch (const std::exception& e) {
            writeError("RpcMasterBroker::disconnectFromChild() : %s\n", e.what());
        }
    }
    writeDebugLog("RpcMasterBroker::disconnectFromChild()...finished\n");
}

bool RpcMasterBroker::send_message(std::uint32_t code, const void* buffer, std::uint64_t length)
{
    return send_message_within(code, buffer, length, -1);
}

bool RpcMasterBroker::send_message_within(std::uint32_t code, const void* buffer, std::uint64_t length,
                                          int timeout_ms)
{
    return masterSend(code, buffer, length, timeout_ms, nullptr);
}

namespace {

bool masterSend(std::uint32_t code, const void* buffer, std::uint64_t length, int timeout_ms,
                 Detail::WhileWaiting* work)
{
    const std::uint32_t id = code;
    NEMRO_RPC_ASSERT(M2S_First < id && id < M2S_Last, Source, "send_message",
                     "M2S_First < id && id < M2S_Last");
    MasterState& s = state();
    RpcMsgPad* pad = s.pad;
    if (!pad || !s.slaveSemaphore) {
        writeDebugLog(pad ? "no semaphores yet\n" : "mfile_ == 0\n");
        return false;
    }
    write_message(*pad, "RpcMasterBroker", Source, code, buffer, length);
    s.slaveSemaphore->post();
    // The editor works on the message meanwhile; its answer stays posted until it is taken.
    if (work && work->run) {
        work->run(work->context);
        work->done = true;
    }

    if (!childRunning()) {
        writeDebugLog("RpcMasterBroker: child is not running anymore\n");
        return false;
    }
    // Woken by the editor's answer or by stop_master; an editor that died without answering
    // is noticed by the probe.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    if (!work || !work->sleep)
        spinForAnswer(*pad, true, answerSpinMicroseconds());
    while (!s.masterSemaphore->wait_for(LivenessPollMs)) {
        if (!childRunning()) {
            if (s.masterSemaphore->try_wait())
                break; // it answered just before it ended
            writeDebugLog("RpcMasterBroker: child is not running anymore\n");
            return false;
        }
        if (timeout_ms >= 0 && std::chrono::steady_clock::now() >= deadline) {
            if (s.masterSemaphore->try_wait())
                break; // it answered at the last moment
            writeError("RpcMasterBroker: no answer from the editor within %d ms\n", timeout_ms);
            return false;
        }
    }

    std::uint32_t answer = pad->get_msg_id();
    if (isMasterCode(answer)) {
        writeDebugLog("___ master sync: yield ___\n");
        if (s.masterSemaphore->try_wait())
            s.masterSemaphore->post();
        answer = pad->get_msg_id();
    }
    writeDebugLog("slave msg %d [%d]\n", static_cast<int>(answer), static_cast<int>(pad->get_data_size()));
    if (isSlaveCode(answer))
        return true;
    if (!childRunning()) {
        writeDebugLog("RpcMasterBroker: child is not running anymore (disconnected from master)\n");
        return false;
    }
    // stop_master's wake, posted while the worker was busy with the editor's last answer (the
    // editor was ending: its first thread had gone while the others still ran), was taken by
    // this send.
    if (s.stopped) {
        writeError("RpcMasterBroker: interrupted\n");
        return false;
    }
    throw std::runtime_error("RpcMasterBroker: Synchronization error");
}

} // namespace

bool RpcMasterBroker::send_message(std::uint32_t code, const SimpleMsgBase& message)
{
    return send_message(code, &message, message.size());
}

int RpcMasterBroker::message_code()
{
    RpcMsgPad* pad = state().pad;
    if (!pad) {
        writeDebugLog("mfile_ == 0\n");
        return 0;
    }
    return static_cast<int>(pad->get_msg_id());
}

std::uint32_t RpcMasterBroker::message_size()
{
    RpcMsgPad* pad = state().pad;
    if (!pad) {
        writeDebugLog("mfile_ == 0\n");
        return 0;
    }
    return pad->get_data_size();
}

void RpcMasterBroker::load_message(SimpleMsgBase& message)
{
    RpcMsgPad* pad = state().pad;
    if (!pad) {
        writeDebugLog("mfile_ == 0\n");
        throw std::runtime_error("RpcMasterBroker: channel is not open");
    }
    SimpleMsgBase::load(message, pad->payload(), pad->get_data_size());
}

bool RpcMasterBroker::receive_data_block(void* buffer, std::uint64_t size)
{
    return Detail::receiveStream(streamSide(), buffer, size);
}

bool RpcMasterBroker::send_data_block(const void* data, std::uint64_t size)
{
    return Detail::sendStream(streamSide(), data, size);
}

bool RpcMasterBroker::receive_data_block(void* buffer, std::uint32_t row_size, std::uint32_t rows,
                                         std::int64_t row_bytes)
{
    const std::uint64_t total = rowTotal(row_size, rows, row_bytes, "receive_data_block");
    if (row_bytes == static_cast<std::int64_t>(row_size))
        return receive_data_block(buffer, total);
    // The rows are often the host's image: they are written only once the whole stream has
    // arrived, so a stream that breaks off leaves them as they were.
    if (!buffer)
        return false;
    std::unique_ptr<unsigned char[]> temporary(new unsigned char[total]);
    if (!receive_data_block(temporary.get(), total))
        return false;
    const Detail::StreamRows target{static_cast<unsigned char*>(buffer), row_size,
                                    static_cast<std::uint64_t>(row_bytes)};
    Detail::copyRows(target, 0, temporary.get(), static_cast<std::size_t>(total), false, false);
    return true;
}

bool RpcMasterBroker::send_data_block(const void* data, std::uint32_t row_size, std::uint32_t rows,
                                      std::int64_t row_bytes)
{
    const std::uint64_t total = rowTotal(row_size, rows, row_bytes, "send_data_block");
    if (row_bytes == static_cast<std::int64_t>(row_size))
        return send_data_block(data, total);
    // Straight from the caller's rows into the data area, block by block.
    const Detail::StreamRows source{const_cast<unsigned char*>(static_cast<const unsigned char*>(data)),
                                    row_size, static_cast<std::uint64_t>(row_bytes)};
    return Detail::sendStream(streamSide(), source, total);
}

void RpcMasterBroker::notify_master_error() noexcept
{
    writeDebugLog("RpcMasterBroker::notify_master_error()\n");
    if (RpcMsgPad* pad = state().pad)
        pad->set_master_error();
}

void RpcMasterBroker::stop_master() noexcept
{
    writeDebugLog("Going to stop master...\n");
    MasterState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.masterSemaphore)
        return;
    s.stopped = true;
    s.pad->set_msg_id(S2M_ChildGone);
    s.pad->set_data_size(0);
    try {
        s.masterSemaphore->post();
    } catch (const std::exception& e) {
        writeError("RpcMasterBroker::stop_master() : %s\n", e.what());
    }
}

RpcMsgPad* RpcMasterBroker::pad()
{
    return state().pad;
}

void channelTesting::setSemaphoreStageHook(void (*hook)(SemaphoreStage))
{
    g_semaphoreHook.store(hook, std::memory_order_relaxed);
}

} // namespace Nemro::RPC
