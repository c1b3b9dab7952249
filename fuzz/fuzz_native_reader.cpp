// Native document files: the bytes go through every reading slot of the native format (probe,
// image facts, metadata, thumbnail sizes and thumbnail, the merged plane and the whole history of
// snapshots with their layer trees), which runs the block windows, the CRC-guarded tables, the
// tile dump, the channel records, the metadata and profile pieces and the layer readers. A
// damaged file gives an error, never a crash, a hang or a huge allocation.
#include <cstddef>
#include <cstdint>

#include "FuzzFormat.h"
#include "FuzzGuiApplication.h"
#include "formats/native/FileFormatNemro.h"

namespace FF = Nemro::Document::FileFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool application = FuzzGui::makeApplication("fuzz_native_reader");
    (void)application;
    return FuzzFormat::EveryReadingSlot<FF::FileFormatNemro>(data, size, true);
}
