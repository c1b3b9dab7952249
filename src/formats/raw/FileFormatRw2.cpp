/*
 * Supplies the RW2 constants and a probe for two four-byte signatures.
 */
#include "formats/raw/FileFormatRw2.h"

namespace Nemro::Document::FileFormat {

namespace FileFormatRw2Local {
const RawFormatRow kRow{"rw2", "Panasonic raw format(*.rw2 *.raw)", 16, CapExif, "RW2", "FileFormatRw2"};
}

FileFormatRw2::FileFormatRw2() : RawFormat(FileFormatRw2Local::kRow) {}

bool FileFormatRw2::CanLoadFile(QIODevice* device) const
{
    // The explicit length 4 keeps the zero bytes, where a plain C string would end.
    return ProbeSignature(device, {QByteArray("IIU\0", 4), QByteArray("MM\0U", 4)});
}

}  // namespace Nemro::Document::FileFormat
