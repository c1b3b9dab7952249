// The Fujifilm RAF format object.
#include "formats/raw/FileFormatRaf.h"

namespace Nemro::Document::FileFormat {

namespace FileFormatRafLocal {

// The fields are filled by position, so their order must match RawFormatRow; the constructor below
// hands this row to the RawFormat base.
const RawFormatRow kRow{"raf", "Fujifilm raw format(*.raf)", 15, 8, "RAF", "FileFormatRaf"};

}  // namespace FileFormatRafLocal

FileFormatRaf::FileFormatRaf() : RawFormat(FileFormatRafLocal::kRow) {}

bool FileFormatRaf::CanLoadFile(QIODevice* device) const
{
    return ProbeSignature(device, {QByteArray("FUJIFILM")});
}

}  // namespace Nemro::Document::FileFormat
