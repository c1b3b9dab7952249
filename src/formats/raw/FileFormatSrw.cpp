/*
 * Hands the SRW constants to RawFormat and probes the TIFF Make tag, 0x010F, where the PEF probe
 * tests Model, 0x0110.
 */
#include "formats/raw/FileFormatSrw.h"

namespace Nemro::Document::FileFormat {

namespace FileFormatSrwLocal {
const RawFormatRow kRow{"srw", "Samsung raw format(*.srw)", 17, 0, "SRW", "FileFormatSRW"};
}

FileFormatSRW::FileFormatSRW() : RawFormat(FileFormatSrwLocal::kRow) {}

bool FileFormatSRW::CanLoadFile(QIODevice* device) const { return ProbeTiffMaker(device, 0x010F, "SAMSUNG"); }

}  // namespace Nemro::Document::FileFormat
