// Four-channel cases shared by the blend reference and fault tests: channels filled from a
// function and read back as values, random samples with the ends of the range over-represented,
// the documented sample conversions, and tile-shaped images placed at two offsets to show that
// results do not depend on the tiling.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChannelSamples.h"
#include "support/Random.h"

namespace Nemro::BlendTest {

using Nemro::Detail::SizeT;

struct Channel4 {
    DataChannel cb, ab, cs, as;
};

inline void fillFrom(DataChannel& c, const std::function<double(int, int)>& value)
{
    const int w = c.width(), h = c.height(), es = c.elementSize();
    std::vector<unsigned char> b(size_t(w) * h * es);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) encode(c.type(), value(x, y), &b[(size_t(y) * w + x) * es]);
    Nemro::DataStorage::setData(c, c.bounds(), b.data(), unsigned(w * es));
}

inline std::vector<double> readAll(const DataChannel& c)
{
    const int w = c.width(), h = c.height(), es = c.elementSize();
    std::vector<unsigned char> b(size_t(w) * h * es);
    Nemro::DataStorage::getData(c, c.bounds(), b.data(), unsigned(w * es));
    std::vector<double> v(size_t(w) * h);
    for (size_t i = 0; i < v.size(); ++i) v[i] = decode(c.type(), &b[i * es]);
    return v;
}

// A sample of type t: 0 and the maximum one time in ten each, else uniform over the range
// (floats exactly representable as float).
inline double randomValue(TestSupport::Random& rng, int t)
{
    if (t == -3) {
        const int pick = rng.uniform(0, 9);
        if (pick == 0) return 0.0;
        if (pick == 1) return 1.0;
        return double(float(rng.uniformReal(0.0, 1.0)));
    }
    const int pick = rng.uniform(0, 9);
    if (pick == 0) return 0;
    if (pick == 1) return maxOf(t);
    return rng.uniform(0, int(maxOf(t)));
}

// Backdrop colour and alpha of type x, source colour of type s, source alpha of type a, every
// sample random.
inline Channel4 randomChannels(TestSupport::Random& rng, const SizeT<int>& size, int x, int s, int a)
{
    Channel4 c{DataChannel(size, x), DataChannel(size, x), DataChannel(size, s), DataChannel(size, a)};
    fillFrom(c.cb, [&](int, int) { return randomValue(rng, x); });
    fillFrom(c.ab, [&](int, int) { return randomValue(rng, x); });
    fillFrom(c.cs, [&](int, int) { return randomValue(rng, s); });
    fillFrom(c.as, [&](int, int) { return randomValue(rng, a); });
    return c;
}

// Every combination of the n values `v` in the four 16-bit samples of a (n * n)^2 square.
inline Channel4 extremeChannels16(const double* v, int n)
{
    const SizeT<int> size(n * n, n * n);
    Channel4 c{DataChannel(size, -2), DataChannel(size, -2), DataChannel(size, -2), DataChannel(size, -2)};
    fillFrom(c.cb, [&](int x, int) { return v[x / n]; });
    fillFrom(c.ab, [&](int x, int) { return v[x % n]; });
    fillFrom(c.cs, [&](int, int y) { return v[y / n]; });
    fillFrom(c.as, [&](int, int y) { return v[y % n]; });
    return c;
}

// One sample converted straight from one type to another (the documented conversions).
inline double convertSample(int from, int to, double v)
{
    if (from == to) return v;
    if (from == -1 && to == -2) return v * 257;
    if (from == -2 && to == -1) return std::floor((v + 127) / 257);
    if (to == -3) return double(float(v) * (from == -1 ? 1.0f / 255.0f : 1.0f / 65535.0f));
    const float t = float(v) * float(maxOf(to));
    return std::min(maxOf(to), std::max(0.0, std::trunc(double(t + 0.5f))));
}

inline std::string typesText(int r, int x, int s, int a)
{
    return "<" + std::to_string(r) + ", " + std::to_string(x) + ", " + std::to_string(s) + ", " + std::to_string(a) +
           ">";
}

// Random images of four channels whose 64 x 64 areas are partly one value: the source alpha 0
// in every third area, the backdrop alpha at its maximum or 0 in others, so that some tiles
// hold one value and take the drivers' shortcuts. `at` places them in channels of another size
// at an offset (zero outside), so the same pixels fall on other tile borders.
class TiledImages {
public:
    TiledImages(TestSupport::Random& rng, const SizeT<int>& size, int x, int s, int a)
        : m_size(size), m_types{x, x, s, a}
    {
        for (int k = 0; k < 4; ++k) {
            m_img[k].resize(size_t(size.width) * size.height);
            for (int y = 0; y < size.height; ++y)
                for (int px = 0; px < size.width; ++px) {
                    const int area = (px / 64) + 3 * (y / 64);
                    double v = randomValue(rng, m_types[k]);
                    if (k == 3 && area % 3 == 0) v = 0;
                    if (k == 1 && area % 4 == 1) v = maxOf(x);
                    if (k == 1 && area == 2) v = 0;
                    m_img[k][size_t(y) * size.width + px] = v;
                }
        }
    }

    Channel4 at(const SizeT<int>& size, int dx, int dy) const
    {
        Channel4 c{DataChannel(size, m_types[0]), DataChannel(size, m_types[1]), DataChannel(size, m_types[2]),
                   DataChannel(size, m_types[3])};
        DataChannel* ch[4] = {&c.cb, &c.ab, &c.cs, &c.as};
        for (int k = 0; k < 4; ++k)
            fillFrom(*ch[k], [&](int px, int y) {
                px -= dx;
                y -= dy;
                if (px < 0 || y < 0 || px >= m_size.width || y >= m_size.height) return 0.0;
                return m_img[k][size_t(y) * m_size.width + px];
            });
        return c;
    }

private:
    SizeT<int> m_size;
    int m_types[4];
    std::vector<double> m_img[4];
};

// Asserts that `shifted` (channels of width `bigWidth` holding the image at dx, dy) equals `one`
// pixel for pixel; float results bit for bit.
inline void expectSameAtOffset(const std::vector<double>& one, const SizeT<int>& size, const std::vector<double>& shifted,
                               int bigWidth, int dx, int dy, int r)
{
    for (int y = 0; y < size.height; ++y)
        for (int px = 0; px < size.width; ++px) {
            const double p = one[size_t(y) * size.width + px];
            const double q = shifted[size_t(y + dy) * bigWidth + px + dx];
            if (r == -3) {
                ASSERT_EQ(bitsOf(float(p)), bitsOf(float(q))) << px << "," << y;
            } else {
                ASSERT_EQ(p, q) << px << "," << y;
            }
        }
}

}  // namespace Nemro::BlendTest
