#include "RPC/RpcMessages.h"

#include "RPC/RpcLog.h"

#include <cstring>
#include <stdexcept>

namespace Nemro::RPC {

void SimpleMsgBase::load(SimpleMsgBase& message, const void* buffer, std::uint64_t total)
{
    const std::uint32_t expected = message.size_;
    std::uint32_t size_in_buffer = 0;
    if (total >= sizeof size_in_buffer)
        std::memcpy(&size_in_buffer, buffer, sizeof size_in_buffer);
    if (size_in_buffer != total || size_in_buffer != expected) {
        writeDebugLog("SimpleMsgBase::load()  : expected %08X, size in buffer %08X, total %d\n",
                      expected, size_in_buffer, static_cast<int>(total));
    }
    if (total < sizeof size_in_buffer || size_in_buffer > total)
        throw std::runtime_error("SimpleMsgBase::load failed -- small buffer");
    if (size_in_buffer != expected || expected < sizeof(SimpleMsgBase))
        throw std::runtime_error("SimpleMsgBase::load failed -- invalid size");
    std::memcpy(&message, buffer, size_in_buffer);
}

} // namespace Nemro::RPC
