#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Nemro::HostApp {

struct HostImage;

// True when path is a PNG file of colour type 4 (gray with alpha), which the toolkit reads as
// colour.
bool isGrayAlphaPng(const std::string& path);

// The ICC profile of a PNG file's iCCP chunk (decompressed), or nothing when it has none or is
// no PNG file.
std::vector<unsigned char> pngIccProfile(const std::string& path);

// Writes image (gray, gray with alpha, RGB or RGBA; 8 or 16 bits, the latter from the host
// range) as a PNG file at the given deflate level, row by row. proceed, when set, is asked
// (with false) every few rows; false ends the write. The image's colour profile goes into an
// iCCP chunk (dropped, with the rest written, when libpng finds it unfit for the colour type). progress, when set, is told the share of the
// rows written (0 to 1) every few rows and 1 after the last. False with error on failure (the file
// is then incomplete: the caller removes it).
bool writePng(const std::string& path, const HostImage& image, int level, const std::function<bool(bool)>& proceed,
              const std::function<void(double)>& progress, std::string& error);

} // namespace Nemro::HostApp
