#pragma once

// Gray images with alpha in PNG files, which the toolkit reads as colour and cannot write: the
// colour type of a PNG file's header, and a writer for 8- and 16-bit gray + alpha.

#include <cstdint>
#include <string>
#include <vector>

namespace Nemro::HostApp {

// True when path is a PNG file whose header says gray with alpha (colour type 4).
bool isGrayAlphaPng(const std::string& path);

// Writes width x height pixels of interleaved gray and alpha samples (8-bit, or 16-bit in
// native byte order) as a PNG file; false with error on failure.
bool writeGrayAlphaPng(const std::string& path, int width, int height, int bits,
                       const std::vector<std::uint16_t>& samples, std::string& error);

} // namespace Nemro::HostApp
