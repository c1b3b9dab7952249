// The Fujifilm RAF reader (format id 15): files that begin with "FUJIFILM", read through
// RafFileStruct; saving is refused.
#pragma once

#include "formats/raw/RafFileStruct.h"
#include "formats/raw/RawFormat.h"

namespace Nemro::Document::FileFormat {

class FileFormatRaf final : public RawFormat<RafFileStruct> {
public:
    FileFormatRaf();
    bool CanLoadFile(QIODevice* device) const override;
};

}  // namespace Nemro::Document::FileFormat
