#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Nemro::HostApp {

enum class ColorModel { Gray, RGB, CMYK };

// An interleaved image as the host keeps it: colour samples then alpha, 8-bit (0..255) or
// 16-bit samples in the host range 0..32768.
struct HostImage {
    int width = 0;
    int height = 0;
    ColorModel model = ColorModel::RGB;
    bool alpha = false;
    int bits = 8;
    std::vector<std::uint8_t> data;

    int colorPlanes() const { return model == ColorModel::Gray ? 1 : model == ColorModel::RGB ? 3 : 4; }
    int planes() const { return colorPlanes() + (alpha ? 1 : 0); }
    int bytesPerSample() const { return bits / 8; }
    std::int64_t rowBytes() const { return std::int64_t(width) * planes() * bytesPerSample(); }
    // Sample of plane p at (x, y), and its setter (8-bit or host-range 16-bit values).
    unsigned sample(int x, int y, int p) const;
    void setSample(int x, int y, int p, unsigned value);
};

// Reads PNG, JPEG, BMP and other formats of the toolkit (8-bit, and 16-bit PNG), or TIFF
// (8 and 16-bit integer and 32-bit float samples, the latter as 16-bit; gray, RGB and CMYK,
// with or without alpha; every orientation, turned into display order). What it cannot read
// as it is meant (other sample formats, ink sets other than CMYK) is refused. False with
// error on failure.
bool readImage(const std::string& path, HostImage& image, std::string& error);
// Writes TIFF for ".tif"/".tiff", otherwise through the toolkit (PNG keeps 16 bits; CMYK
// needs TIFF). The image is written to a temporary file beside path, which replaces path
// only when it was written completely; on failure path is untouched and nothing is left.
bool writeImage(const std::string& path, const HostImage& image, std::string& error);

} // namespace Nemro::HostApp
