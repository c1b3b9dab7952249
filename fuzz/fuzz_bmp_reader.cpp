// BMP files: the bytes go through every reading slot of the BMP format (probe, image facts, metadata,
// thumbnail sizes, the reduced thumbnail, the full load with its preview and without): headers of
// every version, colour tables, the sRGB and embedded profiles and the plain, RLE8, RLE4 and
// bit-field row loaders.
// A damaged file gives an error, never a crash, a hang or a huge allocation.
#include <cstddef>
#include <cstdint>

#include "FuzzFormat.h"
#include "formats/FileFormatBMP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzFormat::EveryReadingSlot<Nemro::Document::FileFormat::FileFormatBMP>(data, size);
}
