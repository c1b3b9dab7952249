// The PEF structure's construction and metadata: the first directory (raw size, strips,
// compression, texts, resolution), the EXIF shot data and colour-filter pattern, the maker note's
// white point, black levels, model id and lens, the crop margins of the camera and the image area.
#include <cmath>

#include "formats/base/FileFormatError.h"
#include "formats/raw/PefFileStruct.h"

namespace Nemro::Document::FileFormat {

namespace PefMetaDataLocal {

// Crop margins by model key: each camera under its maker-note model id and under the CRC-32 of
// its trimmed EXIF model text (named in the comment).
const RawCameraMargins kMargins[] = {
    {76450, 0, 0, 0, 2},    {1182854711, 0, 0, 0, 2},     // PENTAX *ist DS
    {76830, 0, 0, 40, 8},   {2831007031u, 0, 0, 40, 8},   // PENTAX K10D
    {77050, 0, 0, 40, 8},   {1111515562, 0, 0, 40, 8},    // PENTAX K200D
    {77171, 0, 0, 40, 8},   {648372955, 0, 0, 40, 8},     // PENTAX K-m
    {77010, 0, 0, 176, 12}, {2868577134u, 0, 0, 176, 12}, // PENTAX K20D
    {77240, 2, 0, 52, 12},  {2904283697u, 2, 0, 52, 12},  // PENTAX K-7
    {77310, 0, 0, 44, 0},   {1266189872, 0, 0, 44, 0},    // PENTAX K-x
    {77420, 0, 0, 44, 0},   {2880270126u, 0, 0, 44, 0},   // PENTAX K-r
    {77430, 0, 10, 32, 0},  {1125497629, 0, 10, 32, 0},   // PENTAX K-5
    {78370, 28, 58, 0, 12}, {2779301057u, 28, 58, 0, 12}, // PENTAX K-70
    {78380, 28, 52, 28, 0}, {1569458938, 28, 52, 28, 0},  // PENTAX KP
};

bool present(const PDataNode& node) { return node.Count() > 0; }

QString trimmedText(const PDataNode& node) { return node.GetValue(0).toString().trimmed(); }

}  // namespace PefMetaDataLocal

PefFileStruct::PefFileStruct(QIODevice* device) : RawFileStruct(device, "PefFileStruct", true) {}

PefFileStruct::~PefFileStruct() = default;

const RawCameraMargins* PefFileStruct::Margins(size_t& count)
{
    count = std::size(PefMetaDataLocal::kMargins);
    return PefMetaDataLocal::kMargins;
}

bool PefFileStruct::ReadMetaData(PContainerNode root)
{
    using namespace PefMetaDataLocal;
    if (!TagsFileStruct::ReadMetaData(root)) return false;
    ColorPlanes = 3;
    Orientation = 1;
    BitsPerSample = 12;
    stripIndex = 0;
    MosaicType = 5;
    CFARepeatRows = 2;
    CFARepeatCols = 2;

    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (!ifd0.HoldsAnything()) return false;
    if (PDataNode n = ifd0.GetDataNode("Orientation"); present(n)) Orientation = uint16_t(n.GetValue(0).toUInt());
    if (PDataNode n = ifd0.GetDataNode("Make"); present(n)) Make = trimmedText(n);
    if (PDataNode n = ifd0.GetDataNode("Model"); present(n)) {
        Model = trimmedText(n);
        ModelCrc = ModelKey(Model);
    }
    if (PDataNode n = ifd0.GetDataNode("Artist"); present(n)) Artist = trimmedText(n);
    if (PDataNode n = ifd0.GetDataNode("Copyright"); present(n)) Copyright = trimmedText(n);
    if (PDataNode n = ifd0.GetDataNode("ImageWidth"); present(n)) ImageWidth = n.GetValue(0).toUInt();
    if (PDataNode n = ifd0.GetDataNode("ImageLength"); present(n)) ImageLength = n.GetValue(0).toUInt();
    if (PDataNode n = ifd0.GetDataNode("BitsPerSample"); present(n)) BitsPerSample = n.GetValue(0).toUInt();
    const PDataNode rows = ifd0.GetDataNode("RowsPerStrip");
    rowsPerStrip = present(rows) ? rows.GetValue(0).toUInt() : ImageLength;
    if (PDataNode n = ifd0.GetDataNode("StripOffsets"); present(n)) {
        stripOffsets.resize(size_t(n.Count()));
        for (int i = 0; i < n.Count(); ++i) stripOffsets[size_t(i)] = n.GetValue(i).toUInt();
    }
    if (PDataNode n = ifd0.GetDataNode("Compression"); present(n)) compression = n.GetValue(0).toUInt();
    if (PDataNode n = ifd0.GetDataNode("ResolutionUnit"); present(n)) resolutionUnit = n.GetValue(0).toUInt();
    if (PDataNode n = ifd0.GetDataNode("XResolution"); present(n)) xResolution = n.GetValue(0).toDouble();
    if (PDataNode n = ifd0.GetDataNode("YResolution"); present(n)) yResolution = n.GetValue(0).toDouble();

    const PContainerNode exif = root.GetSubContainer("EXIF");
    if (exif.HoldsAnything()) {
        if (PDataNode n = exif.GetDataNode("ExposureTime"); present(n)) ExposureTime = float(n.GetValue(0).toDouble());
        if (PDataNode n = exif.GetDataNode("FNumber"); present(n)) FNumber = float(n.GetValue(0).toDouble());
        if (PDataNode n = exif.GetDataNode("FocalLength"); present(n)) FocalLength = float(n.GetValue(0).toDouble());
        if (PDataNode n = exif.GetDataNode("ISOSpeedRatings"); present(n)) ISO = n.GetValue(0).toUInt();
        if (PDataNode n = exif.GetDataNode("MaxApertureValue"); present(n))
            ApertureValue = float(n.GetValue(0).toDouble());
        if (PDataNode n = exif.GetDataNode("ApertureValue"); present(n)) ApertureValue = float(n.GetValue(0).toDouble());
        const QByteArray cfa = exif.GetDataNode("CFAPattern").GetValue(0).toByteArray();
        if (cfa.size() >= 8) {
            CFAPattern.resize(16);
            for (int i = 0; i < 16; ++i) CFAPattern[i] = char(CfaRgb(static_cast<unsigned char>(cfa[4 + (i & 3)])));
        }
    }

    const PContainerNode note = root.FindContainer("/TMP/MakerNote");
    if (note.HoldsAnything()) {
        if (PDataNode n = note.GetDataNode("WhitePoint"); present(n)) {
            const float v[4] = {float(n.GetValue(0).toUInt()), float(n.GetValue(1).toUInt()),
                                float(n.GetValue(2).toUInt()), float(n.GetValue(3).toUInt())};
            // A quotient without a positive, finite value (zero divisor or zero level) would make
            // the neutral infinite: that factor keeps its default.
            auto usable = [](float q) { return std::isfinite(q) && q > 0.0f; };
            if (usable(v[0] / v[1])) WhiteBalance[0] = v[0] / v[1];
            if (usable(v[3] / v[2])) WhiteBalance[2] = v[3] / v[2];
        }
        if (PDataNode n = note.GetDataNode("BlackLevel"); present(n)) {
            BlackLevel.assign(ColorPlanes, uint16_t(n.GetValue(0).toUInt()));
            if (uint32_t(n.Count()) >= ColorPlanes && ColorPlanes >= 2)
                for (uint32_t i = 1; i < ColorPlanes; ++i) BlackLevel[i] = uint16_t(n.GetValue(int(i)).toUInt());
        }
        if (PDataNode n = note.GetDataNode("ModelID"); present(n)) ModelCrc = n.GetValue(0).toUInt();
        if (PDataNode n = note.GetDataNode("LensType"); present(n)) {
            const unsigned key = (unsigned(n.GetUCharValue(0)) << 8) | n.GetUCharValue(1);
            LensInfo = GetLensType(key);
        }
    }

    // Sample widths outside 8..16 bits cannot come from the codecs: the white level follows the
    // clamped width.
    ClampBitsPerSample(12);
    size_t count = 0;
    const RawCameraMargins* table = Margins(count);
    if (const RawCameraMargins* m = FindMargins(table, count, ModelCrc)) {
        MarginTop = m->top;
        MarginLeft = m->left;
        MarginRight = m->right;
        MarginBottom = m->bottom;
    }
    hasPattern = CFAPattern.size() >= 16;
    MovingMosaic();
    Temperature1 = 2850.0;
    Temperature2 = 6500.0;
    AsShotNeutral.assign(ColorPlanes, 1.0);
    for (uint32_t i = 0; i < ColorPlanes && i < 4; ++i) AsShotNeutral[i] = 1.0 / double(WhiteBalance[i]);
    // Margins that leave no image area and frames the file cannot hold are refused here.
    SetImageArea(1.0);
    rowInStrip = rowsPerStrip;
    return true;
}

}  // namespace Nemro::Document::FileFormat
