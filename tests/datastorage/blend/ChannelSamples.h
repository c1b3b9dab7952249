// Typed access to single samples of channels for the blend tests: values travel as doubles
// holding the sample itself (an 8-bit or 16-bit integer, or a float).
#pragma once

#include <cstdint>
#include <cstring>

#include "datastorage/pixels/DataChannel.h"

namespace Nemro::BlendTest {

using Nemro::DataStorage::DataChannel;
using Nemro::Detail::RectT;

// The bytes of value v as a sample of type code t.
inline void encode(int t, double v, unsigned char* out)
{
    if (t == -1) {
        const uint8_t s = uint8_t(v);
        std::memcpy(out, &s, 1);
    } else if (t == -2) {
        const uint16_t s = uint16_t(v);
        std::memcpy(out, &s, 2);
    } else {
        const float s = float(v);
        std::memcpy(out, &s, 4);
    }
}

inline double decode(int t, const unsigned char* in)
{
    if (t == -1) return in[0];
    if (t == -2) {
        uint16_t s;
        std::memcpy(&s, in, 2);
        return s;
    }
    float s;
    std::memcpy(&s, in, 4);
    return s;
}

inline void setSample(DataChannel& c, int x, int y, double v)
{
    unsigned char b[8] = {};
    encode(c.type(), v, b);
    Nemro::DataStorage::setData(c, RectT<int>(x, y, x + 1, y + 1), b, unsigned(c.elementSize()));
}

inline double sample(const DataChannel& c, int x, int y)
{
    unsigned char b[8] = {};
    Nemro::DataStorage::getData(c, RectT<int>(x, y, x + 1, y + 1), b, unsigned(c.elementSize()));
    return decode(c.type(), b);
}

inline float floatSample(const DataChannel& c, int x, int y)
{
    unsigned char b[8] = {};
    Nemro::DataStorage::getData(c, RectT<int>(x, y, x + 1, y + 1), b, 4);
    float f;
    std::memcpy(&f, b, 4);
    return f;
}

inline void fillAll(DataChannel& c, double v)
{
    unsigned char b[8] = {};
    encode(c.type(), v, b);
    c.fillRect(c.bounds(), b);
}

inline double maxOf(int t) { return t == -1 ? 255.0 : (t == -2 ? 65535.0 : 1.0); }

inline uint32_t bitsOf(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

}  // namespace Nemro::BlendTest
