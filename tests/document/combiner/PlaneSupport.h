// Planes of random samples for the combiner tests, and reading them back as fractions.
#pragma once

#include <cstdint>
#include <vector>

#include "ChannelSamples.h"
#include "datastorage/pixels/PixelPlane.h"
#include "support/Random.h"

namespace Nemro::CombinerTest {

using namespace Nemro::DataStorage;
using Nemro::BlendTest::decode;
using Nemro::BlendTest::encode;
using Nemro::BlendTest::maxOf;
using Nemro::Detail::SizeT;
using Nemro::TestSupport::Random;

// Random samples, tile by tile one value (0, the maximum or any) or varied.
inline void randomize(DataChannel& c, Random& rng)
{
    const int t = c.type(), w = c.width(), h = c.height(), es = c.elementSize();
    std::vector<unsigned char> buffer(size_t(w) * h * es);
    auto value = [&]() -> double {
        // Rounding to float here means the value drawn is exactly one that a float sample can
        // hold.
        if (t == -3) return float(rng.uniformReal(0.0, 1.0));
        return rng.uniform(0, int(maxOf(t)));
    };
    // The division rounds up so that partial tiles at the right and bottom are filled too: a width
    // of 130 gives (130 + 63) / 64 = 3 columns.
    for (int ty = 0; ty < (h + 63) / 64; ++ty)
        for (int tx = 0; tx < (w + 63) / 64; ++tx) {
            const int kind = rng.uniform(0, 4);
            // value() is also drawn for varied tiles, where the result goes unused. Skipping that
            // draw would shift the random sequence and change the data that every fixed seed
            // produces.
            const double one = kind == 0 ? 0.0 : (kind == 1 ? maxOf(t) : value());
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x)
                    encode(t, kind >= 3 ? value() : one, &buffer[(size_t(y) * w + x) * es]);
        }
    setData(c, c.bounds(), buffer.data(), unsigned(w * es));
}

inline std::vector<double> fractions(const DataChannel& c)
{
    const int w = c.width(), h = c.height(), es = c.elementSize();
    std::vector<unsigned char> buffer(size_t(w) * h * es);
    // The buffer is packed without row padding, so the stride is w * es and sample i starts at
    // byte i * es.
    getData(c, c.bounds(), buffer.data(), unsigned(w * es));
    std::vector<double> out(size_t(w) * h);
    for (size_t i = 0; i < out.size(); ++i) out[i] = decode(c.type(), &buffer[i * es]) / maxOf(c.type());
    return out;
}

inline std::vector<double> raw(const DataChannel& c)
{
    std::vector<double> f = fractions(c);
    // This undoes the division in fractions, giving values on the type's own scale, such as 0 to
    // 255 for 8-bit samples.
    for (double& v : f) v *= maxOf(c.type());
    return f;
}

}  // namespace Nemro::CombinerTest
