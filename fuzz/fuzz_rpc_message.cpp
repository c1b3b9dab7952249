// RPC messages read from the shared file, at both ends: the editor loads every message it
// receives (start, about, automation, the filter-record snapshot, which it then decodes into
// its emulated host record) and the plug-in loads the editor's record changes and applies them
// to a host record. Hostile size words, counts and rectangles give an error, never a crash.
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <exception>

#include "FuzzChannel.h"
#include "RPC/FilterRecordSnapshot.h"
#include "RPC/HostRequestMessages.h"
#include "RPC/RpcMessages.h"
#include "RPC/RpcSlaveBroker.h"
#include "RPC/glue/GlueRecord.h"

using namespace Nemro::RPC;

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

template <class M, class Then>
void loadSlave(Then then)
{
    try {
        M message;
        RpcSlaveBroker::load_message(message);
        then(message);
    } catch (const std::exception&) {
    }
}

template <class M, class Then>
void loadMaster(Then then)
{
    try {
        M message;
        RpcMasterBroker::load_message(message);
        then(message);
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RpcMsgPad* pad = [] {
        qInstallMessageHandler(&quiet);
        RpcMsgPad* p = FuzzChannel::open();
        // The editor's end maps the same file.
        std::string name = FuzzChannel::openedPath();
        if (!RpcSlaveBroker::initBroker(name.c_str())) std::abort();
        return p;
    }();
    if (!FuzzChannel::place(pad, data, size)) return 0;

    (void)RpcSlaveBroker::message_code();
    (void)RpcSlaveBroker::message_size();
    auto nothing = [](const auto&) {};
    loadSlave<Msg_Init>(nothing);
    loadSlave<Msg_About>(nothing);
    loadSlave<Msg_Automation>(nothing);
    loadSlave<Msg_Int32>(nothing);
    loadSlave<Msg_Token>(nothing);
    loadSlave<Msg_FilterRecord>([](const Msg_FilterRecord& m) { Nemro::Glue::initFilterRecord(m); });
    loadMaster<Msg_Inited>(nothing);
    loadMaster<Msg_AboutReturn>(nothing);
    loadMaster<Msg_FilterRecordChanges>([](const Msg_FilterRecordChanges& m) {
        Nemro::Platform::FilterRecord record{};
        unsigned char errorBuffer[256] = {};
        std::string error;
        (void)applyFilterRecordChanges(m, record, errorBuffer, &error);
    });
    return 0;
}
