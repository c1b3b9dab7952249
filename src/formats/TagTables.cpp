/*
 * Holds the constant tag tables of the image, EXIF, Interoperability, GPS and private directories,
 * with the lookups over them. A name is resolved in three steps: TableForDirectory picks the table
 * by container name, FindTagByName scans it for the row, and TypeOfMask turns the row's mask into
 * one field type. For "ExposureTime" in "EXIF" that gives tag 33434, mask 32 and type 5. The
 * private table has internal linkage and is reached through PrivateIFDTable. Nothing here changes
 * at run time, so pointers to rows stay valid for the whole run.
 */
#include "formats/TagTables.h"

#include <cstring>

namespace Nemro::Document::FileFormat {

namespace {
// Each single mask is 1 shifted by the TIFF type number: SHORT is type 3, so 1 << 3 = 8. The two
// mixed masks are sums, BYTE_SHORT = 2 + 8 and SHORT_LONG = 8 + 16, for entries that may have
// either type.
constexpr uint32_t BYTE = 2, ASCII = 4, SHORT = 8, BYTE_SHORT = 10, LONG = 16, SHORT_LONG = 24, RATIONAL = 32,
                   UNDEFINED = 128, SRATIONAL = 1024, IFD = 8192, DATETIME = kDateTimeMask;
}

// The rows are not strictly in tag order (33723 stands before 33432), so a search has to be
// linear. A const array is local to its file by default; the extern declaration in the included
// header is what makes this one visible elsewhere. The count of 20 for DateTime is the 19
// characters of yyyy:MM:dd HH:mm:ss and the closing zero.
const TAG IFDtags[] = {
    {254, LONG, 1, "NewSubfileType"},
    {256, LONG, 1, "ImageWidth"},
    {257, LONG, 1, "ImageLength"},
    {258, SHORT, 0, "BitsPerSample"},
    {259, SHORT, 1, "Compression"},
    {262, SHORT, 1, "PhotometricInterpretation"},
    {263, SHORT, 1, "Thresholding"},
    {264, SHORT, 1, "CellWidth"},
    {265, SHORT, 1, "CellLength"},
    {266, SHORT, 1, "FillOrder"},
    {269, ASCII, 0, "DocumentName"},
    {270, ASCII, 0, "ImageDescription"},
    {271, ASCII, 0, "Make"},
    {272, ASCII, 0, "Model"},
    {273, LONG, 0, "StripOffsets"},
    {274, SHORT, 1, "Orientation"},
    {277, SHORT, 1, "SamplesPerPixel"},
    {278, LONG, 1, "RowsPerStrip"},
    {279, LONG, 0, "StripByteCounts"},
    {280, SHORT, 0, "MinSampleValue"},
    {281, SHORT, 0, "MaxSampleValue"},
    {282, RATIONAL, 0, "XResolution"},
    {283, RATIONAL, 0, "YResolution"},
    {284, SHORT, 1, "PlanarConfiguration"},
    {285, ASCII, 0, "PageName"},
    {286, RATIONAL, 0, "XPosition"},
    {287, RATIONAL, 0, "YPosition"},
    {290, SHORT, 1, "GrayResponseUnit"},
    {296, SHORT, 1, "ResolutionUnit"},
    {305, ASCII, 0, "Software"},
    {306, DATETIME, 20, "DateTime"},
    {315, ASCII, 0, "Artist"},
    {316, ASCII, 0, "HostComputer"},
    {318, RATIONAL, 2, "WhitePoint"},
    {319, RATIONAL, 6, "PrimaryChromaticities"},
    {321, SHORT, 2, "HalftoneHints"},
    {322, LONG, 1, "TileWidth"},
    {323, LONG, 1, "TileLength"},
    {324, LONG, 0, "TileOffsets"},
    {325, LONG, 0, "TileByteCounts"},
    {332, SHORT, 1, "InkSet"},
    {333, ASCII, 0, "InkNames"},
    {334, SHORT, 1, "NumberOfInks"},
    {336, BYTE_SHORT, 0, "DotRange"},
    {337, ASCII, 0, "TargetPrinter"},
    {338, SHORT, 0, "ExtraSamples"},
    {339, SHORT, 0, "SampleFormat"},
    {347, UNDEFINED, 0, "JPEGTables"},
    {530, SHORT, 2, "YCbCrSubSampling"},
    {531, SHORT, 1, "YCbCrPositioning"},
    {532, RATIONAL, 6, "ReferenceBlackWhite"},
    {700, BYTE, 0, "XMLPacket"},
    {33723, UNDEFINED, 0, "IPTCNAA"},
    {33432, ASCII, 0, "Copyright"},
    {34665, LONG, 1, "Exif IFD Pointer"},
    {34675, UNDEFINED, 0, "InterColorProfile"},
    {34853, LONG, 1, "GPSIFD"},
};
// Computed here because other files see the array without its size and cannot use sizeof on it. A
// new row is counted without further change.
const int IFDtagsCount = int(sizeof(IFDtags) / sizeof(IFDtags[0]));

// Counts of ASCII rows include the closing zero: an offset such as +01:00 has six characters and
// so a count of 7. The UNDEFINED version entries have none, their 4 being four plain characters.
const TAG EXIFtags[] = {
    {33434, RATIONAL, 1, "ExposureTime"},
    {33437, RATIONAL, 1, "FNumber"},
    {34850, SHORT, 1, "ExposureProgram"},
    {34852, ASCII, 0, "SpectralSensitivity"},
    {34855, SHORT, 0, "ISOSpeedRatings"},
    {34856, UNDEFINED, 0, "OECF"},
    {34864, SHORT, 1, "SensitivityType"},
    {34865, LONG, 1, "StandardOutputSensitivity"},
    {34866, LONG, 1, "RecommendedExposureIndex"},
    {34867, LONG, 1, "ISOSpeed"},
    {34868, LONG, 1, "ISOSpeedLatitudeyyy"},
    {34869, LONG, 1, "ISOSpeedLatitudezzz"},
    {36864, UNDEFINED, 4, "ExifVersion"},
    {36867, DATETIME, 20, "DateTimeOriginal"},
    {36868, DATETIME, 20, "DateTimeDigitized"},
    {36880, ASCII, 7, "OffsetTime"},
    {36881, ASCII, 7, "OffsetTimeOriginal"},
    {36882, ASCII, 7, "OffsetTimeDigitized"},
    {37121, UNDEFINED, 4, "ComponentsConfiguration"},
    {37122, RATIONAL, 1, "CompressedBitsPerPixel"},
    {37377, SRATIONAL, 1, "ShutterSpeedValue"},
    {37378, RATIONAL, 1, "ApertureValue"},
    {37379, SRATIONAL, 1, "BrightnessValue"},
    {37380, SRATIONAL, 1, "ExposureBiasValue"},
    {37381, RATIONAL, 1, "MaxApertureValue"},
    {37382, RATIONAL, 1, "SubjectDistance"},
    {37383, SHORT, 1, "MeteringMode"},
    {37384, SHORT, 1, "LightSource"},
    {37385, SHORT, 1, "Flash"},
    {37386, RATIONAL, 1, "FocalLength"},
    {37396, SHORT, 0, "SubjectArea"},
    {37510, UNDEFINED, 0, "UserComment"},
    {37520, ASCII, 0, "SubSecTime"},
    {37521, ASCII, 0, "SubSecTimeOriginal"},
    {37522, ASCII, 0, "SubSecTimeDigitized"},
    {40960, UNDEFINED, 4, "FlashpixVersion"},
    {40961, SHORT, 1, "ColorSpace"},
    {40962, SHORT_LONG, 1, "PixelXDimension"},
    {40963, SHORT_LONG, 1, "PixelYDimension"},
    {40964, ASCII, 13, "RelatedSoundFile"},
    {40965, IFD, 1, "InteroperabilityIFD"},
    {41483, RATIONAL, 1, "FlashEnergy"},
    {41484, UNDEFINED, 0, "SpatialFrequencyResponse"},
    {41486, RATIONAL, 1, "FocalPlaneXResolution"},
    {41487, RATIONAL, 1, "FocalPlaneYResolution"},
    {41488, SHORT, 1, "FocalPlaneResolutionUnit"},
    {41492, SHORT, 2, "SubjectLocation"},
    {41493, RATIONAL, 1, "ExposureIndex"},
    {41495, SHORT, 1, "SensingMethod"},
    {41728, UNDEFINED, 1, "FileSource"},
    {41729, UNDEFINED, 1, "SceneType"},
    {41730, UNDEFINED, 0, "CFAPattern"},
    {41985, SHORT, 1, "CustomRendered"},
    {41986, SHORT, 1, "ExposureMode"},
    {41987, SHORT, 1, "WhiteBalance"},
    {41988, RATIONAL, 1, "DigitalZoomRatio"},
    {41989, SHORT, 1, "FocalLengthIn35mmFilm"},
    {41990, SHORT, 1, "SceneCaptureType"},
    {41991, SHORT, 1, "GainControl"},
    {41992, SHORT, 1, "Contrast"},
    {41993, SHORT, 1, "Saturation"},
    {41994, SHORT, 1, "Sharpness"},
    {41995, UNDEFINED, 0, "DeviceSettingDescription"},
    {41996, SHORT, 1, "SubjectDistanceRange"},
    {42016, ASCII, 33, "ImageUniqueID"},
    {42032, ASCII, 0, "CameraOwnerName"},
    {42033, ASCII, 0, "BodySerialNumber"},
    {42034, RATIONAL, 4, "LensSpecification"},
    {42035, ASCII, 0, "LensMake"},
    {42036, ASCII, 0, "LensModel"},
    {42037, ASCII, 0, "LensSerialNumber"},
    {42240, RATIONAL, 1, "Gamma"},
};
const int EXIFtagsCount = int(sizeof(EXIFtags) / sizeof(EXIFtags[0]));

// Tags 1 and 2 also exist in the GPS table with other meanings. A tag number identifies an entry
// only together with its directory, which is why these rows cannot be merged into another table.
const TAG InteroperabilityIFDtags[] = {
    {1, ASCII, 0, "InteroperabilityIndex"},
    {2, UNDEFINED, 4, "InteroperabilityVersion"},
    {4096, ASCII, 0, "RelatedImageFileFormat"},
    {4097, SHORT_LONG, 1, "RelatedImageWidth"},
    {4098, SHORT_LONG, 1, "RelatedImageLength"},
};
const int InteroperabilityIFDtagsCount = int(sizeof(InteroperabilityIFDtags) / sizeof(InteroperabilityIFDtags[0]));

// The tags run from 0 to 31 without a gap, and SetGPSDescription relies on that: it refuses
// numbers from 32 up and takes a name for granted below. A row for tag 32 needs that limit raised
// as well. A count of 2 in the Ref rows is one letter and its closing zero.
const TAG GPStags[] = {
    {0, BYTE, 4, "GPSVersionID"},
    {1, ASCII, 2, "GPSLatitudeRef"},
    {2, RATIONAL, 3, "GPSLatitude"},
    {3, ASCII, 2, "GPSLongitudeRef"},
    {4, RATIONAL, 3, "GPSLongitude"},
    {5, BYTE, 1, "GPSAltitudeRef"},
    {6, RATIONAL, 1, "GPSAltitude"},
    {7, RATIONAL, 3, "GPSTimeStamp"},
    {8, ASCII, 0, "GPSSatellites"},
    {9, ASCII, 2, "GPSStatus"},
    {10, ASCII, 2, "GPSMeasureMode"},
    {11, RATIONAL, 1, "GPSDOP"},
    {12, ASCII, 2, "GPSSpeedRef"},
    {13, RATIONAL, 1, "GPSSpeed"},
    {14, ASCII, 2, "GPSTrackRef"},
    {15, RATIONAL, 1, "GPSTrack"},
    {16, ASCII, 2, "GPSImgDirectionRef"},
    {17, RATIONAL, 1, "GPSImgDirection"},
    {18, ASCII, 0, "GPSMapDatum"},
    {19, ASCII, 2, "GPSDestLatitudeRef"},
    {20, RATIONAL, 3, "GPSDestLatitude"},
    {21, ASCII, 2, "GPSDestLongitudeRef"},
    {22, RATIONAL, 3, "GPSDestLongitude"},
    {23, ASCII, 2, "GPSDestBearingRef"},
    {24, RATIONAL, 1, "GPSDestBearing"},
    {25, ASCII, 2, "GPSDestDistanceRef"},
    {26, RATIONAL, 1, "GPSDestDistance"},
    {27, UNDEFINED, 0, "GPSProcessingMethod"},
    {28, UNDEFINED, 0, "GPSAreaInformation"},
    {29, ASCII, 11, "GPSDateStamp"},
    {30, SHORT, 1, "GPSDifferential"},
    {31, RATIONAL, 1, "GPSHPositioningError"},
};
const int GPStagsCount = int(sizeof(GPStags) / sizeof(GPStags[0]));

namespace {
// One spelling of every private name serves reading and writing ("LayerId" for 0xF003).
const TAG PrivateIFDtags[] = {
    {61441, ASCII, 0, "Description"},
    {61442, UNDEFINED, 0, "LayerName"},
    {61443, LONG, 1, "LayerId"},
    {61444, LONG, 1, "LayerOwnerId"},
    {61445, LONG, 1, "LayerType"},
    {61446, LONG, 1, "LayerState"},
    {61447, LONG, 1, "LayerLocks"},
    {61448, LONG, 1, "LayerBlendModeKey"},
    {61449, BYTE, 0, "LayerBlendChannels"},
    {61450, RATIONAL, 1, "LayerOpacity"},
    {61451, BYTE, 4, "LayerBlendSourceRange"},
    {61452, BYTE, 4, "LayerBlendDestinationRange"},
    {61453, LONG, 1, "LayerSelected"},
    {61472, LONG, 1, "ArtisticBackType"},
    {61473, RATIONAL, 1, "ArtisticTextureScale"},
    {61474, RATIONAL, 1, "ArtisticTextureRough"},
    {61475, RATIONAL, 1, "ArtisticColorOpacity"},
    {61476, RATIONAL, 1, "ArtisticColorTrans"},
    {61477, SRATIONAL, 5, "ArtisticBackColor1"},
    {61478, SRATIONAL, 5, "ArtisticBackColor2"},
    {61479, BYTE, 0, "ArtisticPaintColor"},
    {61480, BYTE, 0, "ArtisticPaintBump"},
    {61481, BYTE, 0, "ArtisticPaintDamp"},
    {61482, BYTE, 0, "ArtisticTextureBump"},
};
}  // namespace

// The table is static, so the caller must not free it. The count is the only way to know where it
// ends, as there is no closing row.
const TAG* PrivateIFDTable(int* count)
{
    // A null count is accepted here, unlike in TableForDirectory.
    if (count) *count = int(sizeof(PrivateIFDtags) / sizeof(PrivateIFDtags[0]));
    return PrivateIFDtags;
}

// Returns a pointer into the given table, not a copy. The comparison is case-sensitive, and a
// count of 0 gives null.
const TAG* FindTagByName(const TAG* table, int count, const QByteArray& name)
{
    for (int i = 0; i < count; ++i) {
        const size_t length = std::strlen(table[i].name);
        // Comparing the lengths first keeps memcmp inside both texts and stops a prefix from
        // matching: "GPSLatitude" does not find "GPSLatitudeRef".
        if (size_t(name.size()) == length && std::memcmp(name.constData(), table[i].name, length) == 0) return &table[i];
    }
    return nullptr;
}

// The count must not be null, since each branch writes through it. The names are compared exactly,
// so "IFD0", "SubIFD1" and also "exif" in small letters get the image table.
const TAG* TableForDirectory(const QByteArray& directory, int* count)
{
    if (directory == "EXIF") {
        *count = EXIFtagsCount;
        return EXIFtags;
    }
    if (directory == "GPS") {
        *count = GPStagsCount;
        return GPStags;
    }
    if (directory == "Interoperability") {
        *count = InteroperabilityIFDtagsCount;
        return InteroperabilityIFDtags;
    }
    *count = IFDtagsCount;
    return IFDtags;
}

// Compares the whole mask and does not test single bits, so a new combination of types needs its
// own case or it yields 0.
int TypeOfMask(uint32_t typeMask)
{
    switch (typeMask) {
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    // Byte or short is written as SHORT, the wider of the two, which holds the values of both.
    case 10: return 3;
    case 16: return 4;
    // Short or long is written as LONG for the same reason: a width of 70000 would not fit into 16
    // bits.
    case 24: return 4;
    case 32: return 5;
    case 64: return 6;
    case 128: return 7;
    case 256: return 8;
    case 512: return 9;
    case 1024: return 10;
    case 2048: return 11;
    case 4096: return 12;
    case 8192: return 13;
    // The date-time kind exists only inside the program; in the file it is ASCII text, type 2.
    case kDateTimeMask: return 2;
    default: return 0;
    }
}

}  // namespace Nemro::Document::FileFormat
