// Entry of the camera raw formats (PEF, RAF, RW2, SRW) into the catalogue's camera raw group, which
// the registry keeps switched off: the file tool `quorvane-file` calls RegisterRawFormats().
#pragma once

namespace Nemro::Document::FileFormat {

void RegisterRawFormats();

}  // namespace Nemro::Document::FileFormat
