// A photograph like a user's, made at run time at any size: the largest photograph that a Debian
// package installed here ships (scikit-image's "coffee.png", 600 x 400, from python3-skimage;
// then its "chelsea.png" or "astronaut.png"), scaled smoothly to the size, in 16 bits, with
// grain added to every sample (about 1.5 % of full scale, the sum of four uniform draws, so
// close to Gaussian). Without any of them, a synthetic texture of the same size: waves of
// several scales in each channel with the same grain. Each sample is 16-bit, RGB interleaved.
#pragma once

#include <QImage>
#include <QString>

#include <cmath>
#include <cstdint>
#include <vector>

namespace BenchPhoto {

struct Photo {
    int width = 0, height = 0;
    std::vector<uint16_t> rgb;  // width * height * 3 samples
    QString source;             // the photograph's path, or "synthetic"
};

inline const char* const PhotoPaths[] = {
    "/usr/lib/python3/dist-packages/skimage/data/coffee.png",
    "/usr/lib/python3/dist-packages/skimage/data/chelsea.png",
    "/usr/lib/python3/dist-packages/skimage/data/astronaut.png",
};

// The grain: a small, fast generator (the data must be made in well under a second).
struct Grain {
    uint64_t state;
    explicit Grain(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // About N(0, 1000): the sum of four uniform bytes, centred.
    int next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const uint64_t v = state;
        const int sum = int(v & 255) + int((v >> 8) & 255) + int((v >> 16) & 255) + int((v >> 24) & 255);
        return (sum - 510) * 1000 / 147;
    }
};

inline uint16_t clamp16(int v) { return uint16_t(v < 0 ? 0 : v > 65535 ? 65535 : v); }

inline Photo makePhoto(int width, int height, unsigned seed = 1)
{
    Photo p;
    p.width = width;
    p.height = height;
    p.rgb.resize(std::size_t(width) * std::size_t(height) * 3);
    Grain grain(seed);
    for (const char* path : PhotoPaths) {
        QImage source(QString::fromLatin1(path));
        if (source.isNull()) continue;
        const QImage big = source.convertToFormat(QImage::Format_RGBX64)
                               .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (big.width() != width || big.height() != height) continue;
        for (int y = 0; y < height; ++y) {
            const auto* in = reinterpret_cast<const uint16_t*>(big.constScanLine(y));
            uint16_t* out = p.rgb.data() + std::size_t(y) * std::size_t(width) * 3;
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c) out[x * 3 + c] = clamp16(int(in[x * 4 + c]) + grain.next());
        }
        p.source = QString::fromLatin1(path);
        return p;
    }
    for (int y = 0; y < height; ++y) {
        uint16_t* out = p.rgb.data() + std::size_t(y) * std::size_t(width) * 3;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const double v = 32768 + 12000 * std::sin(x / 310.0 + c) * std::cos(y / 190.0) +
                                 5000 * std::sin((x + 2 * y) / 37.0 + 2 * c) + 2500 * std::sin((3 * x - y) / 7.3 + c);
                out[x * 3 + c] = clamp16(int(v) + grain.next());
            }
    }
    p.source = "synthetic";
    return p;
}

}  // namespace BenchPhoto
