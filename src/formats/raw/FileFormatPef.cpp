// The PEF format object: its constants and its probe; the reading slots are the raw family's.
#include "formats/raw/FileFormatPef.h"

namespace Nemro::Document::FileFormat {

namespace FileFormatPefLocal {

const RawFormatRow kRow{"pef", "Pentax raw format(*.pef)", 14, 0, "PEF", "FileFormatPef"};

}  // namespace FileFormatPefLocal

FileFormatPef::FileFormatPef() : RawFormat(FileFormatPefLocal::kRow) {}

bool FileFormatPef::CanLoadFile(QIODevice* device) const { return ProbeTiffMaker(device, 0x0110, "PENTAX"); }

}  // namespace Nemro::Document::FileFormat
