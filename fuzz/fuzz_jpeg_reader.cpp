// JPEG files: the bytes go through every reading slot of the JPEG format (probe, image facts,
// metadata, thumbnail sizes, the EXIF or reduced thumbnail, the full load with its preview),
// which runs libjpeg over the program's own source manager and marker processors and then the
// metadata, profile and thumbnail readers. A damaged file gives an error, never a crash, a hang
// or a huge allocation.
#include <cstddef>
#include <cstdint>

#include "FuzzFormat.h"
#include "formats/FileFormatJpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzFormat::EveryReadingSlot<Nemro::Document::FileFormat::FileFormatJpeg>(data, size);
}
