#pragma once

// The editor's procedures in place of the host's: each service that needs the host becomes one
// synchronous request to the plug-in; buffers and a few others are answered inside the editor.

#include "RPC/RpcMessages.h"
#include "platform/PluginInterface.h"

#include <cstdint>
#include <cstring>

namespace Nemro::Glue {

struct FilterRecordBlock;
namespace PI = Nemro::Platform;

// Fills the record's procedure tables, the basic suite and the handle, UI hooks and ZString
// suites of the block.
void fillHostProcs(FilterRecordBlock& block);

PI::Boolean glueTestAbort();
void glueProgress(PI::int32 done, PI::int32 total);
void glueHostProc(PI::int16 selector, std::intptr_t* data);
void glueProcessEvent(void* event);
PI::OSErr glueDisplayPixels(const PI::PSPixelMap* source, const PI::VRect* srcRect,
                            PI::int32 dstRow, PI::int32 dstCol, void* platformContext);
PI::OSErr glueColorServices(PI::ColorServicesInfo* info);

// Handle services (also used by the descriptor procedures and the host image exchange).
PI::Handle glueNewPIHandle(PI::int32 size);
void glueDisposePIHandle(PI::Handle h);
PI::int32 glueGetPIHandleSize(PI::Handle h);
PI::OSErr glueSetPIHandleSize(PI::Handle h, PI::int32 size);
// The first lock reads the handle's bytes from the host into a local copy; the last unlock
// writes them back. Null when the host's handle cannot be copied (a negative size or one
// beyond what a data stream carries).
PI::Ptr glueLockPIHandle(PI::Handle h, PI::Boolean moveHigh);
void glueUnlockPIHandle(PI::Handle h);
// The number of bytes behind the address glueLockPIHandle gave for h while h is locked here:
// its local copy's size (or the current text's). The host may tell another size when asked
// again, so readers of a locked handle go no further than this. -1 when h is not locked here.
PI::int32 lockedHandleSize(PI::Handle h);
// Number of handles with a local copy (for tests).
int lockedHandleCount();

// Handle tokens: the handle's value in the plug-in's process, unchanged.
inline PI::Handle FixHandle_New(std::uint64_t token)
{
    return reinterpret_cast<PI::Handle>(static_cast<std::uintptr_t>(token));
}
inline std::uint64_t FixHandle_Map(PI::Handle h)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(h));
}

// Reports "Not implemented: <name>" and throws Nemro::RPC::not_implemented.
[[noreturn]] void notImplemented(const char* name);

// A fixed message of N bytes (N a multiple of 4) whose fields are written and read at their
// byte offsets, as the request and reply layouts give them.
template <unsigned N>
struct FixedMsg : Nemro::RPC::SimpleMsgBase {
    static_assert(N >= 4 && N % 4 == 0);
    unsigned char body[N - 4] = {};
    FixedMsg() { size_ = N; }

    template <class T>
    void put(unsigned offset, T value)
    {
        std::memcpy(body + offset - 4, &value, sizeof value);
    }
    template <class T>
    T get(unsigned offset) const
    {
        T value;
        std::memcpy(&value, body + offset - 4, sizeof value);
        return value;
    }
    unsigned char* at(unsigned offset) { return body + offset - 4; }
};

// Sends a request and checks the reply code: a wrong one is a protocol error (function and
// condition name it). Without payload when message is null.
void glueRequest(std::uint32_t code, const Nemro::RPC::SimpleMsgBase* message,
                 std::uint32_t replyCode, const char* function, const char* condition);
// Loads the reply in the pad (fixed-message size rules).
void loadReplyInto(Nemro::RPC::SimpleMsgBase& reply);
template <unsigned R>
FixedMsg<R> loadReply()
{
    FixedMsg<R> reply;
    loadReplyInto(reply);
    return reply;
}

} // namespace Nemro::Glue
