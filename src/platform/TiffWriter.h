#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Nemro::Platform {

// Photometric interpretations of TiffImage.
enum class TiffPhotometric { Gray, RGB, CMYK };

// An interleaved image in memory: rows of width pixels of samplesPerPixel samples of
// bitsPerSample (8 or 16) bits, rowBytes apart. Samples beyond the photometric's colour
// channels are stored as unassociated extra samples (alpha).
struct TiffImage {
    const void* data = nullptr;
    std::int64_t rowBytes = 0;
    int width = 0;
    int height = 0;
    int samplesPerPixel = 0;
    int bitsPerSample = 8;
    TiffPhotometric photometric = TiffPhotometric::RGB;
    // Written when both are above 0: pixels per unit (1 none, 2 inch, 3 centimetre).
    double xResolution = 0;
    double yResolution = 0;
    int resolutionUnit = 2;
    // The embedded colour profile (an ICC profile's bytes), written when not empty.
    const std::vector<std::uint8_t>* iccProfile = nullptr;
};

// Writes the image as an LZW-compressed TIFF file (strips). False with a reason in error
// when the image description is inconsistent or the file cannot be written. progress, when
// set, is told the share of the rows written (0 to 1) every few rows and 1 after the last.
bool writeTiff(const std::string& path, const TiffImage& image, std::string* error = nullptr,
               const std::function<void(double)>& progress = {});

} // namespace Nemro::Platform
