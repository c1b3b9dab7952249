// PSD and PSB files: the bytes go through every reading slot of the PSD format (probe, image
// facts, metadata, thumbnail sizes and thumbnail, the merged plane with its preview, and the
// layered document with editable text and shapes layers), which runs the header, resource,
// descriptor, layer record, channel data, engine data and merged image readers and the layer
// builders. A damaged file gives an error, never a crash, a hang or a huge allocation.
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

#include "FuzzFormat.h"
#include "document/fileformat/psd/FileFormatPSD.h"

namespace FF = Nemro::Document::FileFormat;

namespace {
// Text layers are laid out with the toolkit's fonts, which need a GUI application.
bool makeApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_psd_reader";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    return true;
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__has_feature)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FF::FileFormatPSD& format = [] () -> const FF::FileFormatPSD& {
        makeApplication();
        static FF::FileFormatPSD psd;
        psd.SetOptionFlags(FF::FileFormatPSD::editableTextAndShapes);
        return psd;
    }();
    return FuzzFormat::EveryReadingSlot(format, data, size, true);
}
