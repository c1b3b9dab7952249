// Fills of a channel with the full value of its sample type.
#pragma once

#include <cstdint>

#include "datastorage/pixels/DataChannel.h"

namespace Nemro::DataStorage {

// Fills `rect` of `channel` (clipped to it) with its type's full value: 255, 65535 or 1.0 (an
// opaque Alpha).
inline void fillFullValue(DataChannel& channel, const Detail::RectT<int>& rect)
{
    const std::uint8_t max8 = 255;
    const std::uint16_t max16 = 65535;
    const float maxF = 1.0f;
    const void* value = channel.type() == TypeUInt16 ? static_cast<const void*>(&max16)
                        : channel.type() == TypeFloat ? static_cast<const void*>(&maxF)
                                                      : static_cast<const void*>(&max8);
    channel.fillRect(rect, value);
}

}  // namespace Nemro::DataStorage
