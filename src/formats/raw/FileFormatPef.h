// The Pentax PEF format (id 14, "pef"): raw files read (never written) and developed into an RGB
// plane with the registry's sRGB profile, metadata and a preview.
#pragma once

#include "formats/raw/PefFileStruct.h"
#include "formats/raw/RawFormat.h"

namespace Nemro::Document::FileFormat {

class FileFormatPef final : public RawFormat<PefFileStruct> {
public:
    FileFormatPef();
    // A TIFF file whose first directory's Model begins with "PENTAX" and whose EXIF directory has
    // a MakerNote entry.
    bool CanLoadFile(QIODevice* device) const override;
};

}  // namespace Nemro::Document::FileFormat
