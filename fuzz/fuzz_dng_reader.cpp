// DNG files: the bytes go through every reading slot of the DNG format (probe, image facts,
// metadata, thumbnail sizes and thumbnail, the developed plane with and without its preview) and
// the raw-data load, which run the tag reading, the codec choice, the raw sample readers, the
// opcode lists, the white level estimate, the camera colour and the development. A damaged file
// gives an error, never a crash, a hang or a huge allocation.
#include <QBuffer>

#include <cstddef>
#include <cstdint>

#include "FuzzFormat.h"
#include "formats/dng/FileFormatDng.h"

namespace FF = Nemro::Document::FileFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FF::FileFormatDng format;
    FuzzFormat::EveryReadingSlot(format, data, size);
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), int(size));
    if (!buffer.open(QIODevice::ReadOnly)) return 0;
    Nemro::DataStorage::PixelPlane raw;
    Nemro::DataStorage::ProfilePtr profile;
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> metadata(new Nemro::Document::MetaData());
    format.LoadRawData(&buffer, raw, profile, metadata, nullptr);
    return 0;
}
