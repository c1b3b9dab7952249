#include "RPC/PathOptions.h"

namespace Nemro::RPC {

namespace {
static_assert(std::atomic<RpcPathOptions>::is_always_lock_free, "the options are one word");
// Constant-initialised: valid before any static constructor runs.
constinit std::atomic<RpcPathOptions> g_options{RpcPathOptions{}};
}  // namespace

RpcPathOptions rpcPathOptions() { return g_options.load(std::memory_order_relaxed); }

void setRpcPathOptions(const RpcPathOptions& options) { g_options.store(options, std::memory_order_relaxed); }

}  // namespace Nemro::RPC
