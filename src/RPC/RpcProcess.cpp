/*
 * Creates the process-wide RPC state on first use and resets its session part, closing both
 * brokers first.
 */
#include "RPC/RpcProcess.h"

#include "RPC/MappedFile.h"
#include "RPC/RpcCopy.h"
#include "RPC/RpcMasterBroker.h"
#include "RPC/RpcSemaphore.h"
#include "RPC/RpcSlaveBroker.h"

namespace Nemro::RPC {

// Defaulted here because the header only forward-declares the classes its unique_ptr members own,
// and deleting them needs complete types.
RpcProcess::RpcProcess() = default;
RpcProcess::~RpcProcess() = default;

RpcProcess& RpcProcess::instance()
{
    static RpcProcess state;
    return state;
}

void RpcProcess::restart() noexcept
{
    RpcMasterBroker::doneBroker();
    RpcMasterBroker::setChildRunningProbe(nullptr);
    RpcSlaveBroker::doneBroker();
    RpcProcess& p = instance();
    {
        std::lock_guard<std::mutex> lock(p.logs.mutex);
        p.logs.thunk.clear();
        p.logs.app.clear();
        p.logs.thunkSet = false;
        p.logs.appSet = false;
    }
    p.versionProvider.store(nullptr);
}

} // namespace Nemro::RPC
