#pragma once

// Small helpers the pixel tests share: a sample type's type code and full value, a channel made
// of samples, a channel's samples as bytes, and sample equality that counts any two NaNs as the
// same sample.

#include "datastorage/pixels/DataChannel.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace ChannelTest {

// TypeUInt8, TypeUInt16, TypeFloat or TypeDouble for uint8_t, uint16_t, float or double.
template <typename T>
constexpr int typeCode()
{
    using namespace Nemro::DataStorage;
    if constexpr (std::is_same_v<T, uint8_t>) return TypeUInt8;
    else if constexpr (std::is_same_v<T, uint16_t>) return TypeUInt16;
    else if constexpr (std::is_same_v<T, float>) return TypeFloat;
    else {
        static_assert(std::is_same_v<T, double>, "a sample type of the engine");
        return TypeDouble;
    }
}

// The full value of samples of type T: 1 for floating-point samples, the largest integer else.
template <typename T>
constexpr T kFull = std::is_floating_point_v<T> ? T(1) : std::numeric_limits<T>::max();

// A w x h channel of T's type holding v, row after row.
template <typename T>
Nemro::DataStorage::DataChannel channelOf(int w, int h, const std::vector<T>& v)
{
    Nemro::DataStorage::DataChannel c(Nemro::ISize(w, h), typeCode<T>());
    setData(c, c.bounds(), v.data(), unsigned(w * int(sizeof(T))));
    return c;
}

// Every sample of the channel, row after row.
inline std::vector<unsigned char> bytesOf(const Nemro::DataStorage::DataChannel& channel)
{
    std::vector<unsigned char> out(size_t(channel.width()) * size_t(channel.height()) * size_t(channel.elementSize()));
    if (!out.empty())
        getData(channel, channel.bounds(), out.data(), unsigned(channel.width() * channel.elementSize()));
    return out;
}

// The same bits, or both NaN (which NaN an addition keeps is not fixed).
template <typename T>
bool sameSample(T a, T b)
{
    if constexpr (std::is_floating_point_v<T>)
        if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

} // namespace ChannelTest
