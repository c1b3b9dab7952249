// PNG files: the bytes go through every reading slot of the PNG format (probe, image facts, metadata,
// thumbnail sizes, the reduced thumbnail, the full load with its preview and without), which walks
// the chunks, checks IHDR, PLTE, tRNS, bKGD, tIME and the profile chunks (iCCP inflation included),
// and inflates and unfilters the IDAT stream through the row loaders of every depth and interlace.
// A damaged file gives an error, never a crash, a hang or a huge allocation.
#include <cstddef>
#include <cstdint>

#include "FuzzFormat.h"
#include "formats/FileFormatPNG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzFormat::EveryReadingSlot<Nemro::Document::FileFormat::FileFormatPNG>(data, size);
}
