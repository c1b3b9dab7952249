// PSD and PSB files: the bytes go through every reading slot of the PSD format (probe, image
// facts, metadata, thumbnail sizes and thumbnail, the merged plane with its preview, and the
// layered document with editable text and shapes layers), which runs the header, resource,
// descriptor, layer record, channel data, engine data and merged image readers and the layer
// builders. A damaged file gives an error, never a crash, a hang or a huge allocation.
#include <cstddef>
#include <cstdint>

#include "FuzzFormat.h"
#include "FuzzGuiApplication.h"
#include "formats/psd/FileFormatPSD.h"

namespace FF = Nemro::Document::FileFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FF::FileFormatPSD& format = [] () -> const FF::FileFormatPSD& {
        FuzzGui::makeApplication("fuzz_psd_reader");
        static FF::FileFormatPSD psd;
        psd.SetOptionFlags(FF::FileFormatPSD::editableTextAndShapes);
        return psd;
    }();
    return FuzzFormat::EveryReadingSlot(format, data, size, true);
}
