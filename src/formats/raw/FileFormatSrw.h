// The Samsung SRW format object (id 17, "srw"): read only, recognised by a Make beginning with
// "SAMSUNG" in IFD0 and a MakerNote in the EXIF directory.
#pragma once

#include "formats/raw/RawFormat.h"
#include "formats/raw/SrwFileStruct.h"

namespace Nemro::Document::FileFormat {

class FileFormatSRW final : public RawFormat<SrwFileStruct> {
public:
    FileFormatSRW();
    bool CanLoadFile(QIODevice* device) const override;
};

}  // namespace Nemro::Document::FileFormat
