#include "FakeMaster.h"

#include "RPC/RpcLog.h"
#include "RPC/RpcMasterBroker.h"
#include "RPC/glue/GlueAPI.h"
#include "platform/Alert.h"
#include "platform/Process.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace Nemro::RPC;

namespace GlueTest {

namespace {

pid_t g_child = -1;
bool childProbe()
{
    return Nemro::Platform::processIsAlive(g_child);
}
void quietAlert(const std::string&, const std::string&) {}

} // namespace

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void HostImage::init(int w, int h, int p, int b)
{
    width = w;
    height = h;
    planes = p;
    bytes = b;
    data.assign(std::size_t(w) * h * p * b, 0);
    mask.assign(std::size_t(w) * h, 0);
}

FakeMaster::FakeMaster()
{
    Nemro::Platform::setAlertHandler(&quietAlert);
    path = dir_.path() + "/nemro-glue";
    logPath = dir_.path() + "/NemroRPC_1.log";
    SetupLogFiles(logPath.c_str(), nullptr);
}

FakeMaster::~FakeMaster()
{
    if (child.pid() > 0) {
        child.kill();
        child.wait();
    }
    if (open_)
        RpcMasterBroker::doneBroker();
    RpcMasterBroker::setChildRunningProbe(nullptr);
    g_child = -1;
}

void FakeMaster::startChild(Nemro::Glue::FilterEntryPoint entry)
{
    if (!open_) {
        RpcMasterBroker::initBroker(path);
        open_ = true;
    }
    if (hostPid)
        RpcMasterBroker::pad()->master_pid_ = hostPid;
    const std::string file = path;
    child.start([entry, file]() {
        Nemro::Glue::setFilterEntryPoint(entry);
        return Nemro::Glue::work_as_slave(file.c_str());
    });
    g_child = child.pid();
    RpcMasterBroker::setChildRunningProbe(&childProbe);
}

bool FakeMaster::start(Nemro::Glue::FilterEntryPoint entry, std::int32_t index)
{
    startChild(entry);
    return RpcMasterBroker::connectToChild(index);
}

Msg_FilterRecord FakeMaster::snapshot(int imageMode) const
{
    Msg_FilterRecord m;
    m.hasResourceProcs = m.hasHandleProcs = m.hasAdvanceState = m.hasColorServices = 1;
    m.hasPropertyProcs = m.hasSPBasic = 1;
    m.imageSizeH = image.width;
    m.imageSizeV = image.height;
    m.planes = image.planes;
    m.filterRect[2] = image.height;
    m.filterRect[3] = image.width;
    m.wholeSizeH = image.width;
    m.wholeSizeV = image.height;
    m.imageMode = static_cast<std::int16_t>(imageMode);
    m.imageHRes = 72 << 16;
    m.imageVRes = 72 << 16;
    m.depth = image.bytes * 8;
    return m;
}

bool FakeMaster::runSelector(std::uint32_t code, const Msg_FilterRecord& snapshot,
                             Msg_FilterRecordChanges* changes)
{
    if (!RpcMasterBroker::send_message(code, snapshot))
        return false;
    if (!serve())
        return false;
    if (RpcMasterBroker::message_size() != sizeof(Msg_FilterRecordChanges))
        return false;
    Msg_FilterRecordChanges c;
    RpcMasterBroker::load_message(c);
    if (changes)
        *changes = c;
    return true;
}

bool FakeMaster::runAbout(Msg_AboutReturn* reply)
{
    Msg_About about;
    about.data = 77;
    about.result = 5;
    if (!RpcMasterBroker::send_message(M2S_About, about) || !serve())
        return false;
    Msg_AboutReturn r;
    RpcMasterBroker::load_message(r);
    if (reply)
        *reply = r;
    return true;
}

void FakeMaster::stop()
{
    // As the plug-in ends a run: the stop code, then the channel goes at once, before the
    // editor has ended (an editor told to stop waits until the channel is gone).
    RpcMasterBroker::disconnectFromChild();
    RpcMasterBroker::doneBroker();
    open_ = false;
}

int FakeMaster::finish()
{
    const int status = child.wait();
    return status;
}

bool FakeMaster::serve()
{
    for (;;) {
        const std::uint32_t code = static_cast<std::uint32_t>(RpcMasterBroker::message_code());
        if (code == S2M_Return)
            return true;
        requests.push_back(code);
        switch (code) {
        case S2M_GetRectData:
        case S2M_SetRectData: {
            Msg_RectData r;
            RpcMasterBroker::load_message(r);
            rectRequests.push_back({r.left, r.top, r.right, r.bottom, r.loPlane, r.hiPlane, r.rectNumber});
            const bool mask = r.rectNumber == RPC_MaskRect;
            const int b = mask ? 1 : image.bytes;
            const int planes = r.hiPlane - r.loPlane + 1;
            const std::size_t width = std::size_t(r.right - r.left);
            const std::size_t height = std::size_t(r.bottom - r.top);
            if (r.left < 0 || r.top < 0 || r.right > image.width || r.bottom > image.height ||
                width == 0 || height == 0 || (!mask && r.hiPlane >= image.planes))
                return false;
            std::vector<unsigned char> buf(width * height * planes * b);
            std::size_t at = 0;
            if (code == S2M_GetRectData) {
                for (std::size_t y = 0; y < height; ++y)
                    for (std::size_t x = 0; x < width; ++x)
                        for (int p = 0; p < planes; ++p, at += b) {
                            const int px = r.left + int(x), py = r.top + int(y);
                            if (mask)
                                buf[at] = image.mask[px + std::size_t(image.width) * py];
                            else
                                std::memcpy(&buf[at], image.sample(px, py, r.loPlane + p), b);
                        }
                if (!RpcMasterBroker::send_data_block(buf.data(), buf.size()))
                    return false;
            } else {
                if (!RpcMasterBroker::send_message(M2S_ClearToSend, nullptr, 0) ||
                    !RpcMasterBroker::receive_data_block(buf.data(), buf.size()))
                    return false;
                for (std::size_t y = 0; y < height; ++y)
                    for (std::size_t x = 0; x < width; ++x)
                        for (int p = 0; p < planes; ++p, at += b)
                            std::memcpy(image.sample(r.left + int(x), r.top + int(y), r.loPlane + p),
                                        &buf[at], b);
                if (!RpcMasterBroker::send_message(M2S_Void, nullptr, 0))
                    return false;
            }
            break;
        }
        case S2M_TestAbort: {
            Nemro::Glue::FixedMsg<8> m;
            if (!RpcMasterBroker::send_message(M2S_Boolean, m))
                return false;
            break;
        }
        case S2M_Progress:
            if (!RpcMasterBroker::send_message(M2S_Void, nullptr, 0))
                return false;
            break;
        case S2M_ReadParameters: {
            Nemro::Glue::FixedMsg<8> m;
            m.put<std::int32_t>(4, static_cast<std::int32_t>(parameterText.size()));
            if (!RpcMasterBroker::send_message(M2S_Int32, m))
                return false;
            if (RpcMasterBroker::message_code() != static_cast<int>(S2M_ClearToSend))
                return false;
            const char zero = 0;
            const bool ok = parameterText.empty()
                                ? RpcMasterBroker::send_data_block(&zero, 1)
                                : RpcMasterBroker::send_data_block(parameterText.data(), parameterText.size());
            if (!ok)
                return false;
            break;
        }
        case S2M_WriteParameters: {
            Nemro::Glue::FixedMsg<8> m;
            RpcMasterBroker::load_message(m);
            const std::uint32_t n = m.get<std::uint32_t>(4);
            std::string text(n ? n : 1, '\0');
            if (!RpcMasterBroker::send_message(M2S_ClearToSend, nullptr, 0) ||
                !RpcMasterBroker::receive_data_block(text.data(), text.size()))
                return false;
            writtenParameters = n ? text : std::string();
            wroteParameters = true;
            Nemro::Glue::FixedMsg<16> reply;
            reply.put<std::uint64_t>(8, writtenToken);
            if (!RpcMasterBroker::send_message(M2S_Handle, reply))
                return false;
            break;
        }
        case S2M_GetPIHandleSize: {
            Nemro::Glue::FixedMsg<16> m;
            RpcMasterBroker::load_message(m);
            Nemro::Glue::FixedMsg<8> reply;
            std::int32_t size = static_cast<std::int32_t>(handles[m.get<std::uint64_t>(8)].size());
            if (!sizeAnswers.empty()) {
                size = sizeAnswers.front();
                sizeAnswers.erase(sizeAnswers.begin());
            }
            reply.put<std::int32_t>(4, size);
            if (!RpcMasterBroker::send_message(M2S_Int32, reply))
                return false;
            break;
        }
        case S2M_LoadHandleMemory: {
            Nemro::Glue::FixedMsg<16> m;
            RpcMasterBroker::load_message(m);
            const std::string& bytes = handles[m.get<std::uint64_t>(8)];
            if (!RpcMasterBroker::send_data_block(bytes.data(), bytes.size()))
                return false;
            break;
        }
        case S2M_StoreHandleMemory: {
            Nemro::Glue::FixedMsg<16> m;
            RpcMasterBroker::load_message(m);
            std::string& bytes = handles[m.get<std::uint64_t>(8)];
            if (!RpcMasterBroker::send_message(M2S_ClearToSend, nullptr, 0) ||
                !RpcMasterBroker::receive_data_block(bytes.data(), bytes.size()) ||
                !RpcMasterBroker::send_message(M2S_Void, nullptr, 0))
                return false;
            break;
        }
        case S2M_GetProperty: {
            Nemro::Glue::FixedMsg<40> m;
            RpcMasterBroker::load_message(m);
            const auto found = properties.find(m.get<std::uint32_t>(12));
            Nemro::Glue::FixedMsg<40> reply;
            reply.put<std::uint64_t>(24, found == properties.end() ? 0 : found->second);
            reply.put<std::int16_t>(32, found == properties.end() ? -1 : 0);
            if (!RpcMasterBroker::send_message(M2S_PropertyReply, reply))
                return false;
            break;
        }
        case S2M_DisposePIHandle: {
            if (!RpcMasterBroker::send_message(M2S_Void, nullptr, 0))
                return false;
            break;
        }
        case S2M_AcquireOrReleaseSuite: {
            Nemro::Glue::FixedMsg<268> m;
            RpcMasterBroker::load_message(m);
            lastSuiteName.assign(reinterpret_cast<const char*>(m.at(5)), strnlen(reinterpret_cast<const char*>(m.at(5)), 256));
            Nemro::Glue::FixedMsg<8> reply;
            if (!RpcMasterBroker::send_message(M2S_AcquireOrReleaseSuiteReply, reply))
                return false;
            break;
        }
        default:
            return false;
        }
    }
}

} // namespace GlueTest
