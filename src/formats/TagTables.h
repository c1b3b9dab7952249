// The catalogue binding the value names of TIFF-structured metadata to directory entries: for
// each name the tag number, the field types it is written with (bit n = TIFF field type n, bit
// 14 the date-time kind) and the count the standard prescribes (0: any).
#pragma once

#include <cstdint>

#include <QByteArray>

namespace Nemro::Document::FileFormat {

struct TAG {
    uint16_t tag;
    uint32_t typeMask;
    uint32_t count;
    const char* name;
};

// The date-time code of a value node's "Type": one value that is a date and time.
constexpr int kDateTimeType = 14;
constexpr uint32_t kDateTimeMask = 1u << kDateTimeType;

extern const TAG IFDtags[];
extern const int IFDtagsCount;
extern const TAG EXIFtags[];
extern const int EXIFtagsCount;
extern const TAG InteroperabilityIFDtags[];
extern const int InteroperabilityIFDtagsCount;
extern const TAG GPStags[];
extern const int GPStagsCount;
// The entries of the program's private directory (never searched by name).
const TAG* PrivateIFDTable(int* count);

// The first row whose name equals `name` byte for byte; null when none.
const TAG* FindTagByName(const TAG* table, int count, const QByteArray& name);
// The table of a directory container: "EXIF", "GPS", "Interoperability", else the image one.
const TAG* TableForDirectory(const QByteArray& directory, int* count);
// The field type an entry of that type mask is written with; 0 for no valid mask.
int TypeOfMask(uint32_t typeMask);

}  // namespace Nemro::Document::FileFormat
