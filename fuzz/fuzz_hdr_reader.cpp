// Radiance HDR files: the bytes go through every reading slot of the HDR format (probe, image facts,
// metadata, thumbnail sizes, the reduced thumbnail, the full load with its preview and without):
// header lines, the resolution line's axis orders, flat and run-length scanlines, the tone curve
// and the turn upright.
// A damaged file gives an error, never a crash, a hang or a huge allocation.
#include <cstddef>
#include <cstdint>

#include "FuzzFormat.h"
#include "formats/FileFormatHDR.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzFormat::EveryReadingSlot<Nemro::Document::FileFormat::FileFormatHDR>(data, size);
}
