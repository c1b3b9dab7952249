// The camera raw formats of this folder, entered into the camera raw group in format-id order.
// Each format adds its include and its line after its own marker.
#include "formats/raw/RawFormats.h"

#include "formats/FormatCatalogue.h"

// PEF includes
#include "formats/raw/FileFormatPef.h"

// RAF includes
#include "formats/raw/FileFormatRaf.h"

// RW2 includes
#include "formats/raw/FileFormatRw2.h"

// SRW includes
#include "formats/raw/FileFormatSrw.h"

namespace Nemro::Document::FileFormat {

namespace RawFormatsLocal {

template <class Format>
FileFormatBase* create()
{
    return new Format;
}

}  // namespace RawFormatsLocal

void RegisterRawFormats()
{
    using RawFormatsLocal::create;
    // PEF
    AddGroupFormat(FormatGroup::Raw, &create<FileFormatPef>);

    // RAF
    AddGroupFormat(FormatGroup::Raw, &create<FileFormatRaf>);

    // RW2
    AddGroupFormat(FormatGroup::Raw, &create<FileFormatRw2>);

    // SRW
    AddGroupFormat(FormatGroup::Raw, &create<FileFormatSRW>);
}

}  // namespace Nemro::Document::FileFormat
