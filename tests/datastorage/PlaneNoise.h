#pragma once

// Test images for the pixel tests: random samples of any type (floats with their specials now and
// then) and planes painted with them, some tiles flat.

#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "support/Random.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace ChannelTest {

// One sample of the type from a random draw: noise, and for floats now and then an infinity, a
// NaN, a denormal or a value whose repeated sums round.
inline void randomSample(Nemro::TestSupport::Random& rng, int type, unsigned char* p)
{
    using namespace Nemro::DataStorage;
    if (type == TypeUInt8) {
        *p = (unsigned char)rng.uniform(0, 255);
    } else if (type == TypeUInt16) {
        const uint16_t v = (uint16_t)rng.uniform(0, 65535);
        std::memcpy(p, &v, 2);
    } else {
        double v = rng.uniformReal(-0.5, 1.5);
        switch (rng.uniform(0, 40)) {
        case 0: v = std::numeric_limits<double>::infinity(); break;
        case 1: v = -std::numeric_limits<double>::infinity(); break;
        case 2: v = std::numeric_limits<double>::quiet_NaN(); break;
        case 3: v = type == TypeFloat ? double(std::numeric_limits<float>::denorm_min()) * 3 : 1e-310; break;
        case 4: v = type == TypeFloat ? double(std::numeric_limits<float>::max()) : 1e308; break;
        case 5: v = 1.0 + (type == TypeFloat ? double(std::numeric_limits<float>::epsilon()) : 2.2e-16); break;
        default: break;
        }
        if (type == TypeFloat) {
            const float f = float(v);
            std::memcpy(p, &f, 4);
        } else {
            std::memcpy(p, &v, 8);
        }
    }
}

// Noise over the rectangle, with every third tile (counted in the plane) flat at a random value.
inline void paint(Nemro::TestSupport::Random& rng, Nemro::DataStorage::PixelPlane& plane, const Nemro::IRect& rect)
{
    using namespace Nemro::DataStorage;
    for (Channel id : plane.channelSet(FilterAll)) {
        DataChannel* ch = plane.channelReadWrite(id);
        const int es = ch->elementSize(), type = ch->type();
        const Nemro::IRect r = rect & plane.bounds();
        if (r.isEmpty()) continue;
        std::vector<unsigned char> flat(size_t(es) * 16);
        for (int k = 0; k < 16; ++k) randomSample(rng, type, flat.data() + size_t(k) * es);
        std::vector<unsigned char> buf(size_t(r.width()) * r.height() * es);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                unsigned char* p = buf.data() + (size_t(y - r.top) * r.width() + (x - r.left)) * es;
                const int tile = x / 64 + 5 * (y / 64) + int(id);
                if (tile % 3 == 0) std::memcpy(p, flat.data() + size_t(tile % 16) * es, size_t(es));
                else randomSample(rng, type, p);
            }
        setData(*ch, r, buf.data(), unsigned(r.width() * es));
    }
}

// An RGB plane (with alpha when asked) of noise in [0, 1] and whole tiles of one value: every
// fourth tile of a colour channel flat, alpha zero, opaque or varying by tile.
inline Nemro::DataStorage::PixelPlane noisyRgbPlane(Nemro::TestSupport::Random& rng, int type, Nemro::ISize size, bool alpha)
{
    using namespace Nemro::DataStorage;
    PixelFormat f;
    for (Channel id : {Red, Green, Blue}) f.addChannel(id, type);
    if (alpha) f.addChannel(Alpha, type);
    PixelPlane plane(f, size);
    for (int e = 0; e < f.count(); ++e) {
        const int id = f.entry(e).channel, es = channelTypeSize(type);
        std::vector<unsigned char> buf(std::size_t(size.width) * size.height * es);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const int tile = (x / 64) + 3 * (y / 64);
                unsigned char* p = buf.data() + (std::size_t(y) * size.width + x) * es;
                double v = rng.uniformReal(0, 1);
                if (id == Alpha) v = tile % 3 == 0 ? 0.0 : (tile % 3 == 1 ? 1.0 : v);
                else if ((tile + id) % 4 == 0) v = 0.25 * (id % 4);
                if (type == TypeUInt8) {
                    *p = (unsigned char)std::lround(v * 255);
                } else if (type == TypeUInt16) {
                    const uint16_t w = (uint16_t)std::lround(v * 65535);
                    std::memcpy(p, &w, 2);
                } else {
                    const float w = float(v);
                    std::memcpy(p, &w, 4);
                }
            }
        setData(*plane.channelReadWrite(Channel(id)), plane.bounds(), buf.data(), unsigned(size.width * es));
    }
    return plane;
}

} // namespace ChannelTest
