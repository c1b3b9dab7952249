// Camera raw files (PEF, RAF, RW2, SRW): the bytes go through every reading slot of each raw
// format object (probe, image facts, metadata, preview sizes and thumbnail, the developed plane
// with and without its preview) and the raw-data load. A damaged file gives an error, never a
// crash, a hang or a huge allocation. Each format adds its include and one line below its marker.
#include <QBuffer>

#include <cstddef>
#include <cstdint>

#include "FuzzFormat.h"

// PEF include
#include "formats/raw/FileFormatPef.h"

// RAF include
#include "formats/raw/FileFormatRaf.h"

// RW2 include
#include "formats/raw/FileFormatRw2.h"

// SRW include
#include "formats/raw/FileFormatSrw.h"

namespace FF = Nemro::Document::FileFormat;

namespace {

template <class Format>
void everySlot(const uint8_t* data, size_t size)
{
    static const Format format;
    FuzzFormat::EveryReadingSlot(format, data, size);
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), int(size));
    if (!buffer.open(QIODevice::ReadOnly)) return;
    Nemro::DataStorage::PixelPlane raw;
    Nemro::DataStorage::ProfilePtr profile;
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> metadata(new Nemro::Document::MetaData());
    format.LoadRawData(&buffer, raw, profile, metadata, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // PEF
    everySlot<FF::FileFormatPef>(data, size);

    // RAF
    everySlot<FF::FileFormatRaf>(data, size);

    // RW2
    everySlot<FF::FileFormatRw2>(data, size);

    // SRW
    everySlot<FF::FileFormatSRW>(data, size);
    return 0;
}
