// The plug-in's end of a real channel (shared file and semaphores in a private temporary
// folder) for the fuzz targets, and the placing of one input into the shared file: the first
// 12 bytes are the pad's message code, payload size and block words (the size word is stored
// as given, however large), the rest is the payload (at most the mapping's data area).
#pragma once

#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RPC/RpcLog.h"
#include "RPC/RpcMasterBroker.h"
#include "RPC/RpcMsgPad.h"
#include "RPC/RpcSemaphore.h"
#include "platform/Alert.h"

namespace FuzzChannel {

inline void quietAlert(const std::string&, const std::string&) {}
inline bool editorGone() { return false; }

inline std::string& openedPath()
{
    static std::string path;
    return path;
}

// Opens the channel (again, when a request has closed it); the folder and the semaphores go when
// the process ends.
inline Nemro::RPC::RpcMsgPad* open()
{
    static QTemporaryDir* dir = new QTemporaryDir;
    static const bool once = [] {
        Nemro::Platform::setAlertHandler(&quietAlert);
        Nemro::RPC::SetupLogFiles(nullptr, nullptr);
        openedPath() = dir->filePath(QStringLiteral("channel")).toStdString();
        std::atexit([] { Nemro::RPC::RpcMasterBroker::doneBroker(); });
        return true;
    }();
    (void)once;
    if (!Nemro::RPC::RpcMasterBroker::pad()) {
        if (!Nemro::RPC::RpcMasterBroker::initBroker(openedPath())) std::abort();
        Nemro::RPC::RpcMasterBroker::setChildRunningProbe(&editorGone);
    }
    return Nemro::RPC::RpcMasterBroker::pad();
}

inline std::uint32_t word(const std::uint8_t* data, std::size_t size, std::size_t at)
{
    std::uint32_t w = 0;
    if (at + 4 <= size) std::memcpy(&w, data + at, 4);
    return w;
}

// Places the input into the shared file; false when it is too short to hold the header.
inline bool place(Nemro::RPC::RpcMsgPad* pad, const std::uint8_t* data, std::size_t size)
{
    if (size < 12) return false;
    pad->set_msg_id(word(data, size, 0));
    pad->set_data_size(word(data, size, 4));
    pad->set_msg_block(word(data, size, 8));
    const std::size_t n = std::min<std::size_t>(size - 12, Nemro::RPC::RpcMsgPad::MaxDataSize);
    std::memset(pad->payload(), 0, std::min<std::size_t>(4096, Nemro::RPC::RpcMsgPad::MaxDataSize));
    std::memcpy(pad->payload(), data + 12, n);
    return true;
}

// Takes back every post made to a semaphore of the channel nobody waits on.
inline void drain(std::int32_t id)
{
    Nemro::RPC::RpcSemaphore semaphore(id, Nemro::RPC::RpcSemaphore::Open);
    while (semaphore.try_wait()) {
    }
}

}  // namespace FuzzChannel
