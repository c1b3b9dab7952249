// The names of TIFF-structured directory entries by tag number (image, EXIF, Interoperability,
// DNG and the Kodak private directories; GPS and the private directory have their own).
#pragma once

#include <cstdint>

namespace Nemro::Document::FileFormat {

// The tag's name; null for a number without one.
const char* TagName(uint32_t tag);
int TagNameCount();

}  // namespace Nemro::Document::FileFormat
