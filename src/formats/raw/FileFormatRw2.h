// The Panasonic RW2 format object (id 16, "rw2", also offered for "raw"): read only, recognised
// by its first four bytes.
#pragma once

#include "formats/raw/RawFormat.h"
#include "formats/raw/Rw2FileStruct.h"

namespace Nemro::Document::FileFormat {

class FileFormatRw2 final : public RawFormat<Rw2FileStruct> {
public:
    FileFormatRw2();
    // "IIU" and a zero byte, or "MM", a zero byte and "U".
    bool CanLoadFile(QIODevice* device) const override;
};

}  // namespace Nemro::Document::FileFormat
