// The Samsung SRW reader: construction, the tags of the raw directory and the row-offset table, the
// maker note and its names, the lens table, the per-camera table, the codec choice and the two
// mosaic readers.
#include "formats/raw/SrwFileStruct.h"

#include <algorithm>
#include <vector>

#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "formats/FormatSlots.h"
#include "formats/base/ProgressHelper.h"
#include "formats/base/SampleTypes.h"
#include "formats/base/SaturatedInteger.h"
#include "formats/codecs/MakerRawCodecs.h"
#include "formats/codecs/RawPackedCodecs.h"

namespace Nemro::Document::FileFormat {

namespace SrwLocal {

// Separates a tag that exists from one that does not, so that a missing tag leaves its field at
// the default. Attributes alone are enough, so code that needs values has to check Count() as
// well, or loop up to it as the strip offsets do.
bool present(const PDataNode& node) { return node.Count() > 0 || !node.Attributes().isEmpty(); }

// A tag stored as a fraction or a floating value converts as SaturatedInteger says (not-a-number
// 0, truncated, held to the type's range).
uint32_t u32(const PDataNode& node, int i = 0)
{
    // The type test keeps a fractional value away from QVariant's own conversion, which would
    // round it: 11.6 gives 11 here and not 12.
    const QVariant v = node.GetValue(i);
    if (v.type() == QVariant::Double) return SaturatedInteger<uint32_t>(v.toDouble());
    return v.toUInt();
}

// The signed form, used for the white-balance and black levels of the maker note, which are
// subtracted from each other and may be negative.
int32_t s32(const PDataNode& node, int i = 0)
{
    const QVariant v = node.GetValue(i);
    if (v.type() == QVariant::Double) return SaturatedInteger<int32_t>(v.toDouble());
    return v.toInt();
}

// Cuts the bytes at the first zero and trims the rest. The Model text has to come out exactly as
// the tables' model names spell it, because its key is what finds the camera's rows.
QString text(const PDataNode& node)
{
    const QVariant v = node.GetValue(0);
    if (v.type() == QVariant::ByteArray) {
        QByteArray bytes = v.toByteArray();
        const int zero = bytes.indexOf('\0');
        if (zero >= 0) bytes.truncate(zero);
        return QString::fromLatin1(bytes).trimmed();
    }
    return v.toString().trimmed();
}

// Links a maker-note id to the name under which the entry is stored and later looked up.
struct TagName {
    uint32_t id;
    const char* name;
};

// These names hold for the maker note alone. The ids 40976 and 40977 also occur in the raw
// directory, where they locate the row-offset table and are looked up as "Unknown (40976)" and
// "Unknown (40977)"; applying this list to that directory would break the lookup. ReadMetaData
// also depends on the spelling of LensType, WB_RGGBLevelsUncorrected and WB_RGGBLevelsBlack.
const TagName kMakerNoteTags[] = {
    {1, "MakerNoteVersion"},
    {67, "CameraTemperature"},
    {40961, "FirmwareName"},
    {40963, "LensType"},
    {40964, "LensFirmware"},
    {40976, "SensorAreas"},
    {40977, "ColorSpace"},
    {40978, "SmartRange"},
    {40979, "ExposureCompensation"},
    {40980, "ISO"},
    {40984, "ExposureTime"},
    {40985, "FNumber"},
    {40986, "FocalLengthIn35mmFormat"},
    {40992, "EncryptionKey"},
    {40993, "WB_RGGBLevelsUncorrected"},
    {40994, "WB_RGGBLevelsAuto"},
    {40995, "WB_RGGBLevelsIlluminator1"},
    {40996, "WB_RGGBLevelsIlluminator2"},
    {41000, "WB_RGGBLevelsBlack"},
    {41008, "ColorMatrix"},
    {41009, "ColorMatrixSRGB"},
    {41010, "ColorMatrixAdobeRGB"},
    {41024, "ToneCurve1"},
    {41025, "ToneCurve2"},
    {41026, "ToneCurve3"},
    {41027, "ToneCurve4"},
};

// Lens id -> minimum and maximum focal length (mm), largest aperture at each.
const float kLenses[12][4] = {
    {30, 30, 2.0f, 2.0f}, {18, 55, 3.5f, 5.6f}, {50, 200, 4.0f, 5.6f}, {20, 50, 3.5f, 5.6f},
    {20, 20, 2.8f, 2.8f}, {18, 200, 3.5f, 6.3f}, {60, 60, 2.8f, 2.8f}, {16, 16, 2.4f, 2.4f},
    {85, 85, 1.4f, 1.4f}, {45, 45, 1.8f, 1.8f}, {45, 45, 1.8f, 1.8f}, {12, 24, 4.0f, 5.6f},
};

// Colour matrices, XYZ to camera, ten-thousandths, row by row; first 2850 K (illuminant A), then
// 6500 K (D65). The 6500 K values are the DNG ColorMatrix2 values of the Adobe DNG Converter as the
// adobe_coeff table of dcraw 9.28 lists them; the 2850 K values are the illuminant A matrices of
// dnglab's camera definitions (rawler/data/cameras/samsung/*.toml, commit ab646bc9); EK-GN120 uses
// the NX2000 pair. The NX10 and NX1000 families are the pairs the reader's own calibration gives.
const RawCameraMatrix kMatrices[] = {
    {0x9DEEB8CF, true, {10403, -4669, 771, -1188, 8362, 3373, 179, 636, 5147}, {10648, -3897, -1055, -2022, 10573, 1668, -492, 1611, 4742}},  // EX2F
    {0xAAAC415F, true, {9379, -3215, -445, -2366, 10377, 2308, -233, 843, 4835}, {8898, -2498, -994, -3144, 11328, 2066, -760, 1381, 4576}},  // EX1
    {0xA6F9AEBE, true, {13298, -6099, -296, -5243, 16153, -1235, -508, 1220, 7758}, {10686, -4042, -1052, -3595, 13238, 276, -464, 1259, 5931}},  // NX1
    {0xF467175C, true, {13298, -6099, -296, -5243, 16153, -1235, -508, 1220, 7758}, {10686, -4042, -1052, -3595, 13238, 276, -464, 1259, 5931}},  // NX500
    {0x0B259D50, true, {8306, -3396, -291, -4093, 11851, 2540, -400, 1133, 5868}, {7557, -2522, -739, -4679, 12949, 1894, -840, 1777, 5311}},  // NX2000
    {0x867964A6, true, {8306, -3396, -291, -4093, 11851, 2540, -400, 1133, 5868}, {7557, -2522, -739, -4679, 12949, 1894, -840, 1777, 5311}},  // EK-GN120
    {0xEA92DA86, true, {8306, -3396, -291, -4093, 11851, 2540, -400, 1133, 5868}, {7557, -2522, -739, -4679, 12949, 1894, -840, 1777, 5311}},  // NX30
    {0xF0EA6BEE, true, {8306, -3396, -291, -4093, 11851, 2540, -400, 1133, 5868}, {7557, -2522, -739, -4679, 12949, 1894, -840, 1777, 5311}},  // NX300
    {0xB399FA35, true, {9174, -4272, -50, -4962, 13161, 1969, -507, 1152, 6086}, {8060, -2933, -761, -4504, 12890, 1762, -630, 1489, 5227}},  // NX3000
    {0x05AC4120, true, {12389, -4375, -380, -566, 8728, 2203, 308, 1234, 4957}, {12093, -3557, -1155, -1000, 9534, 1733, -22, 1787, 4576}},  // WB2000
    {0xD8A4B804, true, {11681, -4928, -648, -5013, 13274, 1891, -444, 1358, 9125}, {10332, -3234, -1168, -6111, 14639, 1520, -1352, 2647, 8331}},  // NX10
    {0xAFA38892, true, {11681, -4928, -648, -5013, 13274, 1891, -444, 1358, 9125}, {10332, -3234, -1168, -6111, 14639, 1520, -1352, 2647, 8331}},  // NX11
    {0xF36EBF80, true, {11681, -4928, -648, -5013, 13274, 1891, -444, 1358, 9125}, {10332, -3234, -1168, -6111, 14639, 1520, -1352, 2647, 8331}},  // NX100
    {0x199032BE, true, {7824, -3107, -673, -4586, 12734, 2046, -398, 1084, 6592}, {6933, -2268, -753, -4921, 13387, 1647, -803, 1641, 6096}},  // NX1000
    {0xF389EBC7, true, {7824, -3107, -673, -4586, 12734, 2046, -398, 1084, 6592}, {6933, -2268, -753, -4921, 13387, 1647, -803, 1641, 6096}},  // NX20
    {0xE8333098, true, {7824, -3107, -673, -4586, 12734, 2046, -398, 1084, 6592}, {6933, -2268, -753, -4921, 13387, 1647, -803, 1641, 6096}},  // NX210
    {0xF12801D9, true, {7824, -3107, -673, -4586, 12734, 2046, -398, 1084, 6592}, {6933, -2268, -753, -4921, 13387, 1647, -803, 1641, 6096}},  // NX200
};
// The model texts in the row order of kMatrices. A new matrix row needs its text at the same
// position.
const char* const kMatrixModels[] = {"EX2F", "EX1", "NX1", "NX500", "NX2000", "EK-GN120", "NX30", "NX300", "NX3000", "WB2000", "NX10", "NX11", "NX100", "NX1000", "NX20", "NX210", "NX200"};

// Used for the EX1 row of kCameras and in applyCamera, where this camera has a second set of
// margins for its wide frame. One constant keeps the two places in step.
constexpr uint32_t kEx1Key = 0xAAAC415Fu;
// Margins (top before its rounding), compression and white level by camera; -1 and 0 keep.
const SrwFileStruct::CameraRow kCameras[] = {
    {0xD8A4B804, 4, 8, 8, -1, 0, 0},       // NX10
    {0xF36EBF80, 4, 8, 8, -1, 0, 0},       // NX100
    {0xAFA38892, 4, 8, 8, -1, 0, 0},       // NX11
    {0x9DEEB8CF, 4, -1, 107, 18, 0, 0},    // EX2F
    {0xF389EBC7, 2, 46, 58, 56, 32771, 0}, // NX20
    {0xE8333098, 2, 46, 58, 56, 32771, 0}, // NX210
    {0x199032BE, 2, 46, 58, 24, 32771, 0}, // NX1000
    {0xF12801D9, 2, 46, 58, 56, 32769, 4095}, // NX200
    {0x05AC4120, 14, -1, 56, 24, 0, 4095}, // WB2000
    {0xB399FA35, 36, 92, 28, 20, 0, 0},    // NX3000
    {0x867964A6, -1, -1, 10, 18, 0, 0},    // EK-GN120
    {0xEA92DA86, -1, -1, 10, 18, 0, 0},    // NX30
    {0xF0EA6BEE, -1, -1, 10, 18, 0, 0},    // NX300
    {0x0B259D50, -1, -1, -1, 18, 0, 0},    // NX2000
    {kEx1Key, 2, -1, 8, 20, 0, 0},         // EX1 (narrow; the wide frame in applyCamera)
};
// The model texts in the row order of kCameras, which differs from the order of the matrix table.
// NX1 and NX500 have matrices but no row here, so their margins, compression and white level come
// from the tags and defaults.
const char* const kCameraModels[] = {"NX10",   "NX100",  "NX11",   "EX2F",     "NX20", "NX210", "NX1000", "NX200",
                                     "WB2000", "NX3000", "EK-GN120", "NX30", "NX300", "NX2000", "EX1"};

// A table and its name list that differ in length stop the build. The order of the entries is not
// compared.
static_assert(sizeof(kMatrices) / sizeof(kMatrices[0]) == sizeof(kMatrixModels) / sizeof(kMatrixModels[0]));
static_assert(sizeof(kCameras) / sizeof(kCameras[0]) == sizeof(kCameraModels) / sizeof(kCameraModels[0]));

// Restores the stream's byte order when a read ends, by return or by error.
class ByteOrderScope {
public:
    // The old order is saved in the initialiser list, before the body sets the new one. The stream
    // is held by reference, so it has to outlive this object.
    ByteOrderScope(BaseReadWrite& stream, unsigned short order) : m_stream(stream), m_saved(stream.ByteOrder())
    {
        stream.SetByteOrder(order);
    }
    ~ByteOrderScope() { m_stream.SetByteOrder(m_saved); }
    // A copy would put the saved order back a second time, at a moment when the stream may already
    // be in use with another one.
    ByteOrderScope(const ByteOrderScope&) = delete;
    ByteOrderScope& operator=(const ByteOrderScope&) = delete;

private:
    BaseReadWrite& m_stream;
    unsigned short m_saved;
};

}  // namespace SrwLocal

// ---- tables -------------------------------------------------------------------------------------

const RawCameraMatrix* SrwFileStruct::Matrices(size_t& count)
{
    // The count follows from the array, so adding a row needs no edit here. The array is static
    // and stays owned by this code; the functions below follow the same pattern.
    count = sizeof(SrwLocal::kMatrices) / sizeof(SrwLocal::kMatrices[0]);
    return SrwLocal::kMatrices;
}

const char* const* SrwFileStruct::MatrixModels(size_t& count)
{
    count = sizeof(SrwLocal::kMatrixModels) / sizeof(SrwLocal::kMatrixModels[0]);
    return SrwLocal::kMatrixModels;
}

const SrwFileStruct::CameraRow* SrwFileStruct::Cameras(size_t& count)
{
    count = sizeof(SrwLocal::kCameras) / sizeof(SrwLocal::kCameras[0]);
    return SrwLocal::kCameras;
}

const char* const* SrwFileStruct::CameraModels(size_t& count)
{
    count = sizeof(SrwLocal::kCameraModels) / sizeof(SrwLocal::kCameraModels[0]);
    return SrwLocal::kCameraModels;
}

// Gives shortest focal length, longest focal length and the largest aperture at each end, as four
// numbers. Lens ids start at 1 and the table at 0: id 2 reads row 1 and gives 18, 55, 3.5, 5.6. An
// id of 0 or above 12 gives an empty list.
std::list<float> SrwFileStruct::GetLensType(uint32_t id)
{
    if (id < 1 || id > 12) return {};
    const float* l = SrwLocal::kLenses[id - 1];
    return {l[0], l[1], l[2], l[3]};
}

// ---- structure and metadata ---------------------------------------------------------------------

SrwFileStruct::SrwFileStruct(QIODevice* device) : RawFileStruct(device, "SrwFileStruct", true) {}

SrwFileStruct::~SrwFileStruct() = default;

// Names a maker-note node by its id. An unlisted id gets the generic unknown-tag name, so the
// entry remains in the tree and can still be found by its number.
void SrwFileStruct::SetMakerNoteDescription(PDataNode node)
{
    const uint32_t id = node.GetAttribute("Id").toUInt();
    for (const SrwLocal::TagName& t : SrwLocal::kMakerNoteTags) {
        if (t.id == id) {
            node.SetName(t.name);
            return;
        }
    }
    node.SetName(UnknownTagName(node));
}

// Reads the entries of the Samsung maker note into the MakerNote container under TMP, where
// ReadMetaData looks for them. An offset that cannot be reached, a count of 0 and a damaged note
// are not errors: the file is read on without the entries.
void SrwFileStruct::ReadMakerNote(PContainerNode root, unsigned offset, unsigned, VisitedOffsets*)
{
    // The position is kept because this runs in the middle of reading another directory, which has
    // to go on where it stopped.
    const long long back = Position();
    try {
        if (!Seek(offset)) {
            Seek(static_cast<unsigned long long>(back));
            return;
        }
        const unsigned n = ReadWord();
        if (n != 0) {
            PContainerNode note = ChildContainer(ChildContainer(root, "TMP"), "MakerNote");
            // The values of all entries together cannot be more than the file holds: entries that
            // would pass that (many entries pointing at one large block) are left out.
            static const unsigned kSize[14] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
            // The limit is the file's own size, with a negative size taken as 0. In a file of 1000
            // bytes, two entries that each claim 600 bytes do not both fit: the first is read, the
            // second is left out.
            const unsigned long long budget = static_cast<unsigned long long>(std::max<long long>(0, Size()));
            unsigned long long used = 0;
            for (unsigned i = 0; i < n; ++i) {
                const long long at = Position();
                // The type follows the two bytes of the id, hence the 2. Type and count are looked
                // at ahead of GetTiffTag, so that an oversized entry is turned down before its
                // values are loaded.
                unsigned long long pos = static_cast<unsigned long long>(at) + 2;
                const unsigned type = ReadWord(pos);
                const unsigned long long count = ReadLong(pos);
                // The bytes the entry claims: 10 values of type 5 at 8 bytes make 80. A type
                // outside the table is reckoned at one byte a value. The product is made in 64
                // bits, so a 32-bit count times 8 cannot overflow.
                const unsigned long long bytes = count * (type < 14 ? kSize[type] : 1u);
                // Up to four bytes are stored inside the entry itself, as TIFF lays down, so they
                // cost nothing from the budget.
                if (bytes > 4) {
                    if (used + bytes > budget) {
                        // A directory entry is 12 bytes long: id 2, type 2, count 4 and value or
                        // offset 4. Seeking past it is needed because continue skips the
                        // GetTiffTag call for this entry.
                        Seek(static_cast<unsigned long long>(at) + 12);
                        continue;
                    }
                    used += bytes;
                }
                PDataNode entry;
                GetTiffTag(entry, int(offset));
                SetMakerNoteDescription(entry);
                note.AddNode(entry);
            }
        }
    } catch (const FileFormatError&) {
        // A damaged maker note keeps the entries read before the damage.
    }
    // Placed after the catch block, so the position is put back after a damaged note as well as
    // after a complete one.
    Seek(static_cast<unsigned long long>(back));
}

// Applies the camera's row over what the tags gave. A margin is replaced when the row holds 0 or
// more, so 0 is a real margin and -1 means keep; for compression and white level 0 means keep. A
// model without a row changes nothing.
void SrwFileStruct::applyCamera()
{
    size_t n = 0;
    const CameraRow* rows = Cameras(n);
    for (size_t i = 0; i < n; ++i) {
        const CameraRow& row = rows[i];
        if (row.key != ModelCrc) continue;
        if (row.key == SrwLocal::kEx1Key && ImageWidth >= 3689) {
            // The wide frame: an image area of 3668 x 2738 (a frame smaller than that is refused
            // by the image-area check).
            MarginTop = 10;
            // With a width of 3700 the right margin becomes 32. For the height, the top margin of
            // 10 grows to 12 in ReadMetaData's rounding, and 12 + 2738 = 2750 explains the number
            // below: a frame of 2760 rows gets a bottom margin of 10. A frame under 2750 rows gets
            // its full height as margin, which leaves no picture.
            MarginRight = ImageWidth - 3668;
            MarginBottom = ImageLength >= 2750 ? ImageLength - 2750 : ImageLength;
            return;
        }
        // The value is not final: ReadMetaData rounds it afterwards, so the 4 of the NX10 ends as
        // 6 and the 14 of the WB2000 as 16.
        if (row.top >= 0) MarginTop = uint32_t(row.top);
        if (row.left >= 0) MarginLeft = uint32_t(row.left);
        if (row.right >= 0) MarginRight = uint32_t(row.right);
        if (row.bottom >= 0) MarginBottom = uint32_t(row.bottom);
        // This wins over the Compression tag and over the 32768 that the row-offset table sets,
        // and so decides both the codec and which mosaic reader runs.
        if (row.compression) compression = row.compression;
        if (row.whiteLevel) WhiteLevel = row.whiteLevel;
        return;
    }
}

// Collects the state in layers: defaults, the first directory, the raw directory with its
// row-offset table, EXIF, the maker note and, last, the camera's table row. Later layers override
// earlier ones, so their order matters. It returns false if the directories can't be read or the
// first one is empty.
bool SrwFileStruct::ReadMetaData(PContainerNode root)
{
    using namespace SrwLocal;
    if (!TagsFileStruct::ReadMetaData(root)) return false;
    ColorPlanes = 3;
    Orientation = 1;
    // The depth assumed when the raw directory does not give one.
    BitsPerSample = 12;
    MosaicType = 5;
    CFARepeatRows = CFARepeatCols = 2;

    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (!ifd0.HoldsAnything()) return false;
    PDataNode t;
    if (present(t = ifd0.GetDataNode("Orientation"))) Orientation = uint16_t(u32(t));
    if (present(t = ifd0.GetDataNode("Make"))) Make = text(t);
    if (present(t = ifd0.GetDataNode("Model"))) {
        Model = text(t);
        // applyCamera and SetMatrix find their rows by this key, so it is set before either runs.
        ModelCrc = ModelKey(Model);
    }
    if (present(t = ifd0.GetDataNode("Artist"))) Artist = text(t);
    if (present(t = ifd0.GetDataNode("Copyright"))) Copyright = text(t);
    if (present(t = ifd0.GetDataNode("ResolutionUnit"))) resolutionUnit = u32(t);
    if (present(t = ifd0.GetDataNode("XResolution"))) xResolution = t.GetValue(0).toDouble();
    if (present(t = ifd0.GetDataNode("YResolution"))) yResolution = t.GetValue(0).toDouble();

    const PContainerNode raw = ifd0.GetSubContainer("SubIFD1");
    if (raw.HoldsAnything()) {
        if (present(t = raw.GetDataNode("ImageWidth"))) ImageWidth = u32(t);
        // Read before the strips, because the height is the default for the rows per strip and the
        // upper limit for the number of row offsets.
        if (present(t = raw.GetDataNode("ImageLength"))) ImageLength = u32(t);
        if (present(t = raw.GetDataNode("BitsPerSample"))) BitsPerSample = u32(t);
        stripOffsets.clear();
        if (present(t = raw.GetDataNode("StripOffsets")))
            for (int i = 0; i < t.Count(); ++i) stripOffsets.push_back(u32(t, i));
        rowsPerStrip = present(t = raw.GetDataNode("RowsPerStrip")) ? u32(t) : ImageLength;
        if (present(t = raw.GetDataNode("CFAPattern"))) {
            // The repeat pattern row by row, copied to fill at least the 16 bytes of the layout.
            const QByteArray p = t.GetValue(0).toByteArray();
            // A pattern of 4 bytes is written 4 times to give 16. CfaRgb turns the codes of the
            // tag into the colour numbers the readers use. An empty value leaves CFAPattern alone.
            if (!p.isEmpty()) {
                const int n = p.size();
                CFAPattern = QByteArray(std::max(16, n), '\0');
                const int copies = CFAPattern.size() / n;
                for (int r = 0; r < copies; ++r)
                    for (int i = 0; i < n; ++i) CFAPattern[r * n + i] = char(CfaRgb(static_cast<unsigned char>(p[i])));
            }
        }
        if (present(t = raw.GetDataNode("Compression"))) compression = u32(t);
        // Cameras with this table store each raw row at its own offset. The node carries the
        // generic name because the general TIFF names do not cover the id, and the text has to
        // match that name exactly. The pattern from the tag is dropped here, so the default layout
        // further down takes its place.
        const PDataNode table = raw.GetDataNode("Unknown (40976)");
        if (present(table)) {
            CFAPattern.clear();
            const uint32_t at = u32(table);
            const PDataNode length = raw.GetDataNode("Unknown (40977)");
            if (at != 0 && present(length)) {
                // One offset per raw row, relative to the first strip; never more rows than the
                // raw frame has.
                const uint32_t n = std::min(u32(length) / 4u, ImageLength);
                if (n != 0) {
                    const long long back = Position();
                    // The table is little-endian whatever the file's own byte order is; 0x4949 is
                    // the TIFF mark for that. The old order comes back at the end of this block,
                    // also if a read fails.
                    SrwLocal::ByteOrderScope order(*this, 0x4949);
                    if (!Seek(at)) throw FileFormatError(FormatText("Read error!"));
                    // Taken before the strip list is replaced, since the offsets in the table
                    // count from the first strip. Without strips they count from the start of the
                    // file.
                    const uint32_t base = stripOffsets.empty() ? 0u : stripOffsets.front();
                    std::vector<uint32_t> rows;
                    // The reservation is held to the number of offsets that can still follow in
                    // the file, so a large row count in a small file does not claim memory for
                    // rows that do not exist.
                    rows.reserve(std::min<uint32_t>(n, uint32_t(std::max<long long>(0, Size() - at) / 4 + 1)));
                    for (uint32_t i = 0; i < n; ++i) rows.push_back(ReadLong() + base);
                    // From here on each row is a strip of its own, which is why the rows per strip
                    // become 1. The 32768 picks SamsungCodec in SetCodec and the pairwise reader
                    // in ReadRawImage; these settings belong together.
                    stripOffsets.swap(rows);
                    rowsPerStrip = 1;
                    compression = 32768;
                    Seek(static_cast<unsigned long long>(back));
                }
            }
        }
    }

    const PContainerNode exif = root.GetSubContainer("EXIF");
    if (exif.HoldsAnything()) {
        if (present(t = exif.GetDataNode("ExposureTime"))) ExposureTime = float(t.GetValue(0).toDouble());
        if (present(t = exif.GetDataNode("FNumber"))) FNumber = float(t.GetValue(0).toDouble());
        if (present(t = exif.GetDataNode("FocalLength"))) FocalLength = float(t.GetValue(0).toDouble());
        if (present(t = exif.GetDataNode("ISOSpeedRatings"))) ISO = u32(t);
        // Both tags go into one field, ApertureValue last, so it replaces the maximum when both
        // are there.
        if (present(t = exif.GetDataNode("MaxApertureValue"))) ApertureValue = float(t.GetValue(0).toDouble());
        if (present(t = exif.GetDataNode("ApertureValue"))) ApertureValue = float(t.GetValue(0).toDouble());
    }

    const PContainerNode note = root.FindContainer("/TMP/MakerNote");
    if (note.HoldsAnything()) {
        const PDataNode levels = note.GetDataNode("WB_RGGBLevelsUncorrected");
        if (present(levels)) {
            const PDataNode black = note.GetDataNode("WB_RGGBLevelsBlack");
            int64_t d[4];
            // The black level is taken off each of the four levels, or 0 if the note has none. The
            // subtraction is done in 64 bits, because the difference of two 32-bit values may not
            // fit in 32.
            for (int i = 0; i < 4; ++i) d[i] = int64_t(s32(levels, i)) - (present(black) ? s32(black, i) : 0);
            // A level equal to its black (a zero divisor among them) leaves the balance alone.
            if (d[0] != 0 && d[1] != 0 && d[2] != 0 && d[3] != 0) {
                // The levels come as red, green, green, blue. Red is divided by the first green
                // and blue by the second: 2176, 1152, 1152, 1664 with a black of 128 leave 2048,
                // 1024, 1024, 1536, which gives 2.0 for red and 1.5 for blue.
                WhiteBalance[0] = float(d[0]) / float(d[1]);
                WhiteBalance[2] = float(d[3]) / float(d[2]);
            }
        }
        if (present(t = note.GetDataNode("LensType"))) LensInfo = GetLensType(u32(t));
    }

    // Depths outside 8..16 would give no usable white level (or shift past 32 bits).
    ClampBitsPerSample(12);
    // After the tags, so that the table can override them, and before the rounding, because the
    // table's top margins are meant to pass through it.
    applyCamera();
    // Moves the top margin to the next even number above it: 0 becomes 2, 3 becomes 4 and 4
    // becomes 6. An even margin keeps the two-row colour pattern in phase and makes the pairwise
    // reader start on the first row of a pair.
    MarginTop = (MarginTop + 2u) & ~1u;
    // Reached when the tag is missing or the row-offset table has cleared the pattern. The word is
    // read two bits at a time from the low end, giving 1, 0, 2, 1: green and red over blue and
    // green.
    if (CFAPattern.isEmpty()) {
        CFAPattern = QByteArray(16, '\0');
        for (int i = 0; i < 16; ++i) CFAPattern[i] = char((0x61616161u >> (2 * i)) & 3u);
    }
    Temperature1 = 2850.0;
    Temperature2 = 6500.0;
    AsShotNeutral.assign(ColorPlanes, 1.0);
    // Reciprocals of the balance factors, so red 2.0 becomes 0.5. The maker-note block stores no
    // zero factor, which keeps its values usable as divisors here.
    for (uint32_t i = 0; i < ColorPlanes && i < 4; ++i) AsShotNeutral[i] = 1.0 / double(WhiteBalance[i]);
    // Margins that leave no image inside the raw frame, or a frame larger than the file can hold
    // at four bits a sample, refuse the file instead of wrapping into a huge plane.
    SetImageArea(4.0);
    MovingMosaic();
    // Last, because the cursor depends on the offsets and rows per strip, which the row-offset
    // table may have replaced.
    RewindStrips();
    return true;
}

// ---- raw data -----------------------------------------------------------------------------------

void SrwFileStruct::SetCodec()
{
    // The value has passed through the row-offset table and applyCamera by now, so it can differ
    // from the Compression tag. 32769 creates no codec and leaves the current setting as it is. A
    // value outside this list ends the read with an error that names it.
    switch (compression) {
    case 32768: SetCodec(std::make_shared<Codecs::SamsungCodec>(this)); break;
    case 32769: break;
    case 32770: SetCodec(std::make_shared<Codecs::Raw12Bit>(this)); break;
    case 32771: SetCodec(std::make_shared<Codecs::Raw12BitR>(this)); break;
    case 32772: SetCodec(std::make_shared<Codecs::SamsungHuffmanCodec>(this)); break;
    case 32773: SetCodec(std::make_shared<Codecs::SamsungCodec5>(this)); break;
    default: throw FileFormatError(FormatText("Unsupported compression: %1").arg(compression));
    }
}

void SrwFileStruct::ReadRawImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    // The test must agree with SetCodec: 32768 is the value that gets SamsungCodec, whose rows
    // have to be put together in pairs.
    if (compression == 32768) ReadImage2(plane, progress);
    else ReadImage(plane, progress);
}

void SrwFileStruct::ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    readMosaic<false>(plane, progress);
}

void SrwFileStruct::ReadImage2(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    readMosaic<true>(plane, progress);
}

// Reads the cropped mosaic into a full-size plane, with pairs fixed at compile time. Without pairs
// a raw row is an image row; with pairs two raw rows are decoded together and their samples are
// spread over two image rows. The codec has to be set and the strips rewound beforehand.
template <bool pairs>
void SrwFileStruct::readMosaic(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    const QString damaged = FormatText("Damaged file!");
    // Ensures that MarginLeft + x stays inside a raw row for each x of the picture. The 64-bit sum
    // keeps a very large margin from wrapping round.
    if (uint64_t(MarginLeft) + imageWidth > ImageWidth) throw FileFormatError(damaged);
    {
        DataStorage::PixelPlane fresh(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpaceRGB, true), -2,
                                      Detail::SizeT<int>(int(imageWidth), int(imageHeight)), DataStorage::ProfilePtr());
        plane.swap(fresh);
    }
    const SensorColor layout(CFAPattern);
    // The rows add to the histograms, so counts from an earlier read must be gone first.
    ResetHistograms();
    SrwLocal::ByteOrderScope order(*this, 0x4949);
    BufferedReads ahead(*this);
    ProgressHelper helper(progress);
    helper.setEstimate(int(imageHeight));
    // One sample past the row: the partner of a last even column of a row without right margin
    // reads 0 there.
    std::vector<unsigned short> a(size_t(ImageWidth) + 1, 0), b(size_t(ImageWidth) + 1, 0);
    std::vector<RGBstruct<unsigned short>> out(imageWidth);
    const DataStorage::PixelFormat format(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpaceRGB, false),
                                          -2);
    // Rows above the picture are decoded and dropped, which brings the strip cursor to the first
    // visible row.
    for (uint32_t i = 0; i < MarginTop; ++i)
        ReadWholeRawRow(a.data(), true);
    uint32_t* histogram[3] = {RawHistograms[0].data(), RawHistograms[1].data(), RawHistograms[2].data()};
    // Writes one image row. The sample function is given a column of the raw frame, margin
    // included, and hides from this code whether the value comes from one buffer or two. The value
    // goes into the channel of its mosaic colour, the other two stay 0, and it is counted in that
    // colour's histogram.
    auto writeRow = [&](uint32_t y, auto sample) {
        for (uint32_t x = 0; x < imageWidth; ++x) {
            const unsigned c = std::min<unsigned>(layout(x, y, 0), 2u);
            const unsigned short s = sample(MarginLeft + x);
            ++histogram[c][s];
            RGBstruct<unsigned short>& p = out[x];
            p.R = c == 0 ? s : 0;
            p.G = c == 1 ? s : 0;
            p.B = c == 2 ? s : 0;
        }
        DataStorage::setData(plane, Detail::RectT<int>(0, int(y), int(imageWidth), int(y) + 1), out.data(),
                             unsigned(out.size() * sizeof(RGBstruct<unsigned short>)), format);
        helper.NextStep();
    };
    if constexpr (!pairs) {
        for (uint32_t y = 0; y < imageHeight; ++y) {
            ReadWholeRawRow(a.data(), true);
            writeRow(y, [&](uint32_t col) { return a[col]; });
        }
    } else {
        // An odd height leaves a last pass with one image row. Its odd columns still need the
        // second raw row, so that row is read as well.
        for (uint32_t y = 0; y < imageHeight; y += 2) {
            ReadWholeRawRow(a.data(), true);
            // The partner of a last unpaired row may lie below the raw frame: zeros then.
            if (y + 1 < imageHeight || uint64_t(MarginTop) + y + 1 < ImageLength)
                ReadWholeRawRow(b.data(), true);
            else if (!ReadRawRow(b.data(), true))
                std::fill(b.begin(), b.end(), 0);
            // A raw row holds its samples turned by a cell: columns 0 and 1 of the upper image row
            // are a[0] and b[0], and those of the lower row are a[1] and b[1]. For columns 2 and 3
            // they are a[2], b[2] and a[3], b[3].
            writeRow(y, [&](uint32_t col) { return (col & 1) ? b[col - 1] : a[col]; });
            if (y + 1 < imageHeight) writeRow(y + 1, [&](uint32_t col) { return (col & 1) ? b[col] : a[col + 1]; });
        }
    }
    // Comes after the last row, when the histograms are complete.
    FinishStatistics();
}

// Hands the whole matrix table to the base class, which needs the camera key that ReadMetaData has
// set.
void SrwFileStruct::SetMatrix()
{
    size_t n = 0;
    const RawCameraMatrix* rows = Matrices(n);
    SetMatrixFromTable(rows, n);
}

}  // namespace Nemro::Document::FileFormat
