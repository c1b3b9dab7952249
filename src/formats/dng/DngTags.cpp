// Construction of the DNG reader state and the reading of the tags of a DNG file: the raw
// directory, sizes and margins, sample layout, levels, the colour-filter pattern, the colour
// matrices, the hue/saturation maps, the opcode lists and a few EXIF values.
#include <algorithm>
#include <cmath>

#include <zlib.h>

#include "formats/base/CheckedProduct.h"
#include "formats/base/FileFormatError.h"
#include "formats/dng/DngFileStruct.h"

namespace Nemro::Document::FileFormat {

namespace DngTagsLocal {

// A tag counts as present when it has values or just attributes, so a present tag may still hold
// no values. Code that needs a certain number of values therefore tests Count() as well.
bool present(const PDataNode& node) { return node.Count() > 0 || !node.Attributes().isEmpty(); }
double dbl(const PDataNode& node, int i) { return node.GetValue(i).toDouble(); }
uint32_t u32(const PDataNode& node, int i)
{
    const QVariant v = node.GetValue(i);
    if (v.type() == QVariant::Double) {
        // Values beyond 64 bits (infinities, not-a-number) read as 0.
        const double d = v.toDouble();
        return std::isfinite(d) && std::fabs(d) < 9.2e18 ? uint32_t(int64_t(d)) : 0u;
    }
    return v.toUInt();
}
int32_t s32(const PDataNode& node, int i) { return node.GetValue(i).toInt(); }

// Colour temperature in kelvin for an EXIF light source code: 17 gives 2850 and 21 gives 6500. The
// zero entries inside the table mean the same as a code outside it, an unknown light.
double lightTemperature(int code)
{
    static const double table[25] = {0,    5500, 4200, 2850, 5500, 0,    0,    0,    0,    5500, 6500, 7500, 6400,
                                     5000, 4200, 3450, 0,    2850, 5500, 6500, 5500, 6500, 7500, 5000, 3200};
    return code >= 1 && code <= 24 ? table[code] : 0.0;
}

// The temperature of an illuminant tag's code; a file may store the code in any numeric type,
// and a value that is no code (fractional, out of range, not a number) is an unknown light.
double illuminantTemperature(const PDataNode& node)
{
    const double v = dbl(node, 0);
    // Not-a-number fails the comparisons and lands in the unknown branch, so the cast to int sees
    // whole values from 1 to 24.
    return v >= 1 && v <= 24 && v == std::floor(v) ? lightTemperature(int(v)) : 0.0;
}

// A matrix of up to four rows of three columns from the tag's values, row by row.
MatrixDynamic<double> rowsOf3(const PDataNode& node)
{
    // The row count follows from the number of values: 9 give three rows, 12 give four. An
    // incomplete last row is dropped, and fewer than 3 values give a matrix of height 0, which
    // callers must expect.
    const int r = std::min(node.Count() / 3, 4);
    MatrixDynamic<double> m(Detail::SizeT<int>(3, r));
    for (int i = 0; i < r; ++i)
        for (int c = 0; c < 3; ++c) m(i, c) = dbl(node, 3 * i + c);
    return m;
}

// Four-colour data is held here with planes 1 and 2 exchanged against the order in the file. The
// columns of the forward matrix and the entries of AsShotNeutral get the same exchange, so a plane
// index means the same colour in all of them. Matrices with another number of rows stay as they
// are.
void swapRows12(MatrixDynamic<double>& m)
{
    if (m.height() != 4) return;
    for (int c = 0; c < m.width(); ++c) std::swap(m(1, c), m(2, c));
}

// Scales the whole matrix by one factor so that the largest camera response to the profile white
// becomes 1. A largest response of 2.0 multiplies each entry by 0.5; the ratios between planes do
// not change.
void normaliseColorMatrix(MatrixDynamic<double>& m)
{
    if (m.height() == 0) return;
    const std::vector<double> w = m * PCStoXYZ();
    const double mx = *std::max_element(w.begin(), w.end());
    // A matrix already within one percent of 1 keeps its stored values, and one whose largest
    // response is zero or negative is left alone, since dividing by it would destroy or invert the
    // matrix.
    if (mx > 0 && (mx < 0.99 || mx > 1.01)) m = (1.0 / mx) * m;
}

// Three rows of up to four columns, scaled so that the camera's equal-value white maps to D50.
// Empty when a row sums to 0 (the white would not map anywhere).
MatrixDynamic<double> forwardMatrix(const PDataNode& node)
{
    // The tag holds three rows whose length is the number of planes, so 9 values mean three
    // columns and 12 mean four. This is the transpose of the layout rowsOf3 reads: here row 1 of a
    // four-plane matrix starts at value 4.
    const int n = std::min(node.Count() / 3, 4);
    MatrixDynamic<double> m(Detail::SizeT<int>(n, 3));
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < n; ++c) m(k, c) = dbl(node, k * n + c);
    if (n == 4)
        for (int k = 0; k < 3; ++k) std::swap(m(k, 1), m(k, 2));
    if (n == 0) return MatrixDynamic<double>();
    const std::vector<double> d50 = PCStoXYZ();
    for (int k = 0; k < 3; ++k) {
        double sum = 0;
        for (int c = 0; c < n; ++c) sum += m(k, c);
        // Leaving here also keeps the division below from producing infinities. One bad row
        // discards the whole matrix, because a partly scaled one would tint the image.
        if (sum == 0 || !std::isfinite(sum)) return MatrixDynamic<double>();
        // Each row ends up summing to its component of the white. With a component of 0.8, the row
        // 1, 2, 1 sums to 4 and becomes 0.2, 0.4, 0.2.
        for (int c = 0; c < n; ++c) m(k, c) = m(k, c) * d50[size_t(k)] / sum;
    }
    return m;
}

// With two values dims[2] keeps what it held before, and with fewer than two nothing is written.
// The values are not judged here; readMapTag checks them before it multiplies or indexes with
// them.
bool readDims(const PDataNode& node, uint32_t dims[3])
{
    if (node.Count() < 2) return false;
    dims[0] = uint32_t(s32(node, 0));
    dims[1] = uint32_t(s32(node, 1));
    if (node.Count() >= 3) dims[2] = uint32_t(s32(node, 2));
    return true;
}

// Margins that replace those of the file for one camera model. The order is top, left, right,
// bottom, whereas the ActiveArea tag gives top, left, bottom, right; new rows must follow the
// order here.
struct MarginFix {
    // CRC-32 of the trimmed Latin-1 model name, compared with ModelCrc.
    uint32_t hash;
    int top, left, right, bottom;  // -1 keeps the margin
    uint32_t width;                // 0 keeps ImageWidth
};

// A 0 in a margin column sets that margin to 0, while -1 leaves it alone. The first row sets top
// 36 and left 264 and clears the other two; the second changes the right margin to 12 and nothing
// else. The last row is the one that also replaces the image width.
const MarginFix kMarginFixes[] = {
    {0x03940000, 36, 264, 0, 0, 0},     {0x089E076B, -1, -1, 12, -1, 0},   {0x116072F6, -1, -1, 16, -1, 0},
    {0x9DA95C9F, -1, -1, 16, -1, 0},    {0x31A97B11, -1, -1, 96, -1, 0},   {0x3A38D375, -1, -1, 32, -1, 0},
    {0x9915C45A, -1, -1, 32, -1, 0},    {0xC647DD5E, -1, -1, 32, -1, 0},   {0xD51E525B, -1, -1, 32, -1, 0},
    {0xE32C8282, -1, -1, 32, -1, 0},    {0xF1992D6C, -1, -1, 32, -1, 0},   {0x3CC800D2, -1, 2, 8, -1, 0},
    {0x4BCF3044, -1, 2, 8, -1, 0},      {0xA2AC9571, -1, 2, 8, -1, 0},     {0xE053F992, -1, 2, 8, -1, 0},
    {0x56B2F368, 0, 0, 16, 0, 0},       {0x5C2790EC, 50, 72, 0, 0, 0},     {0x72C6E418, -1, -1, 176, 12, 0},
    {0x740ABC7D, -1, -1, 82, -1, 0},    {0x76E933D0, -1, -1, 34, -1, 0},   {0x772B59E7, -1, -1, 34, -1, 0},
    {0xD5F60769, -1, -1, 34, -1, 0},    {0x771339D2, -1, -1, 24, -1, 0},   {0xF3DF9335, -1, -1, 24, -1, 0},
    {0x80361455, 64, 160, 2, 2, 0},     {0x8C2EFBDF, 64, 160, 2, 2, 0},    {0x879E790B, 42, 136, 0, 0, 0},
    {0xA8BDBD37, -1, -1, 40, 8, 0},     {0xAC89F5DC, 16, 96, 24, 10, 0},   {0xAD1BDA31, 2, -1, 52, 12, 0},
    {0xB399FA35, 36, 92, 28, 20, 0},    {0xB4B93760, 18, 96, 0, 0, 0},     {0xC7188D4A, 18, 96, 0, 0, 0},
    {0xCE02742E, 18, 96, 0, 0, 0},      {0xE6CF1C66, 18, 96, 0, 0, 0},     {0xCA8F089C, 28, 120, 16, 10, 0},
    {0xCD86A040, 28, 120, 16, 10, 0},   {0xE2EEE8B5, -1, -1, 26, -1, 0},   {0xF752EF87, -1, -1, 26, -1, 0},
    {0xFC50365B, 0, 0, 64, 0, 5264},
};

// Accepts a directory as the main image when bits 0 and 2 of NewSubfileType are clear; TIFF uses
// them for reduced-resolution images and transparency masks. So 0 passes, 1 and 4 do not, and a
// directory without the tag is not accepted either.
bool qualifies(const PContainerNode& ifd)
{
    const PDataNode t = ifd.GetDataNode("NewSubfileType");
    if (!present(t)) return false;
    return (s32(t, 0) & 5) == 0;
}

}  // namespace DngTagsLocal

// The byte order given to the base class is provisional. Both valid marks consist of two equal
// bytes, so the mark reads the same in either order and can then set the real one before any other
// number is read. The final seek puts the device back at the start.
DngFileStruct::DngFileStruct(QIODevice* device) : TiffFileStruct(device, 0x4949), CameraSensor()
{
    if (!Seek(0)) throw FileFormatError(FormatText("Read error!"));
    const unsigned short mark = ReadWord();
    if (mark != 0x4949 && mark != 0x4D4D) throw FileFormatError(FormatText("Can not create DngFileStruct!"));
    SetByteOrder(mark);
    Seek(0);
}

DngFileStruct::~DngFileStruct() = default;

// Expands one hue/saturation/value table into a full array in which saturation runs fastest, then
// hue, then value. On false the map is untouched. The caller must have read the dimensions first.
bool DngFileStruct::readMapTag(const PContainerNode& ifd, const char* name, const uint32_t dims[3],
                               std::vector<HSBModify>& map)
{
    using namespace DngTagsLocal;
    const PDataNode node = ifd.GetDataNode(name);
    if (!present(node)) return false;
    const uint32_t H = dims[0], S = dims[1], V = dims[2];
    // Divisions the conversion cannot index, or a table that does not hold them, are skipped.
    if (H < 1 || S < 2 || V < 1) return false;
    // Three 32-bit divisions can multiply past 64 bits: the product is checked before use.
    if (!ProductAtMost({H, S, V}, kMaxMapEntries)) return false;
    const uint64_t entries = uint64_t(H) * S * V;
    const uint64_t c = uint64_t(node.Count());
    // A file may leave out the entries of zero saturation. With 90 hues, 30 saturations and 1
    // value, the full form has 8100 numbers and the short form 3 * 29 * 90 = 7830. S is at least 2
    // here, so the two counts cannot coincide.
    const bool shortForm = c == 3 * uint64_t(S - 1) * H * V;
    if (!shortForm && c != 3 * entries) return false;
    map.clear();
    map.reserve(size_t(entries));
    // Index of the next unread number. It stands still for entries the short form omits, so it
    // cannot be computed from h, s and v alone.
    int k = 0;
    for (uint32_t v = 0; v < V; ++v)
        for (uint32_t h = 0; h < H; ++h)
            for (uint32_t s = 0; s < S; ++s) {
                HSBModify e{0, 0, 0};
                // In the short form the zero-saturation entry stays all zero for the moment; its
                // value scale of 0 marks it to be filled in at s == 1.
                if (!(shortForm && s == 0)) {
                    e.hueShift = float(dbl(node, k));
                    e.saturationScale = float(dbl(node, k + 1));
                    // At zero saturation the value scale is fixed at 1 whatever the file says, so
                    // neutral colours keep their brightness.
                    e.valueScale = s == 0 ? 1.0f : float(dbl(node, k + 2));
                    k += 3;
                }
                // Saturation runs fastest, so map.back() is the zero-saturation entry of the same
                // hue and value. In the full form its value scale is already 1 and it stays; in
                // the short form it takes hue shift and saturation scale from this entry.
                if (s == 1) {
                    HSBModify& prev = map.back();
                    if (!(prev.valueScale == 1.0f)) prev = {e.hueShift, e.saturationScale, 1.0f};
                }
                map.push_back(e);
            }
    return true;
}

// Works in stages that build on each other: defaults, colour tags of IFD0, choice of the raw
// directory, EXIF values, tags of the raw directory, completion of missing values, refusal of
// unusable combinations, and finally mosaic type and image size. It returns false for a file it
// cannot use and throws for the compressions it names; in both cases fields already read remain
// set.
bool DngFileStruct::ReadMetaData(PContainerNode tree)
{
    using namespace DngTagsLocal;
    if (!TagsFileStruct::ReadMetaData(tree)) return false;

    // Zero stands for not yet known. AnalogBalance sets the count first, ColorMatrix1 fills it in
    // otherwise, and the completion step refuses a count that is still 0.
    ColorPlanes = 0;
    BitsPerSample = 16;
    WhiteLevel = 65535;
    TileWidth = TileLength = 0;
    Compression = 1;
    SamplesPerPixel = 1;
    PhotometricInterpretation = 0;
    SampleFormat = 1;
    Predictor = 1;
    SwapColumnPairs = NoColorMatrix = false;
    PContainerNode raw;
    bool haveRaw = false;
    const PContainerNode ifd0 = tree.FindContainer("/TMP/IFD0");
    bool haveLinearization = false;
    bool haveWhiteLevel = false;
    // Number of pattern bytes the file really stores. CFAPattern is padded to at least 16 bytes,
    // so its size cannot show whether the repeat dimensions are covered.
    int cfaBytes = 0;
    QByteArray cfaCodes;  // the pattern's colour codes as stored, one a site

    if (ifd0.HoldsAnything()) {
        PDataNode t;
        if (present(t = ifd0.GetDataNode("Orientation"))) Orientation = uint16_t(u32(t, 0));
        if (present(t = ifd0.GetDataNode("Make"))) Make = t.GetValue(0).toString().trimmed();
        if (present(t = ifd0.GetDataNode("Model"))) {
            Model = t.GetValue(0).toString().trimmed();
            // The checksum is taken after trimming, so padding around the name does not prevent a
            // match in kMarginFixes.
            const QByteArray latin = Model.toLatin1();
            ModelCrc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(latin.constData()), uInt(latin.size())));
        }
        if (present(t = ifd0.GetDataNode("Artist"))) Artist = t.GetValue(0).toString().trimmed();
        if (present(t = ifd0.GetDataNode("Copyright"))) Copyright = t.GetValue(0).toString().trimmed();
        if (present(t = ifd0.GetDataNode("DNGVersion")))
            DNGVersion = (uint32_t(t.GetUCharValue(0)) << 24) | (uint32_t(t.GetUCharValue(1)) << 16) |
                         (uint32_t(t.GetUCharValue(2)) << 8) | uint32_t(t.GetUCharValue(3));
        if (present(t = ifd0.GetDataNode("AnalogBalance"))) {
            // At most four colour planes exist; a longer balance is not a balance of this image.
            const int n = t.Count();
            if (n >= 1 && n <= 4) {
                ColorPlanes = uint32_t(n);
                std::vector<double> d(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i) d[size_t(i)] = dbl(t, i);
                AnalogBalance = MatrixDynamic<double>::AsDiagonal(d);
            }
        }
        if (present(t = ifd0.GetDataNode("BaselineExposure"))) BaselineExposure = dbl(t, 0);
        if (present(t = ifd0.GetDataNode("ShadowScale"))) ShadowScale = dbl(t, 0);
        if (present(t = ifd0.GetDataNode("ColorimetricReference"))) ColorimetricReference = uint16_t(u32(t, 0));
        // Without a colour matrix the image is treated as a single plane, even if AnalogBalance
        // has just set another count. The unit matrix is a placeholder that the completion step
        // does not multiply.
        if (!present(t = ifd0.GetDataNode("ColorMatrix1"))) {
            ColorMatrix1.MakeUnit(Detail::SizeT<int>(3, 3));
            NoColorMatrix = true;
            ColorPlanes = 1;
        } else {
            ColorMatrix1 = rowsOf3(t);
            // The matrix has one row per camera plane. A tag with fewer than 3 values gives no
            // rows, leaves the count at 0 and so leads to a refusal later.
            if (ColorPlanes == 0) ColorPlanes = uint32_t(ColorMatrix1.height());
            swapRows12(ColorMatrix1);
            normaliseColorMatrix(ColorMatrix1);
        }
        if (!present(t = ifd0.GetDataNode("ColorMatrix2"))) {
            // A profile for a single illuminant uses the same matrix at both ends of the
            // temperature range; Temperature2 falls back to Temperature1 in the same way.
            ColorMatrix2 = ColorMatrix1;
        } else {
            ColorMatrix2 = rowsOf3(t);
            swapRows12(ColorMatrix2);
            normaliseColorMatrix(ColorMatrix2);
        }
        // Must be settled before the colour-filter pattern is read, because it selects the
        // translation of the pattern's colour codes.
        FourColor = ColorPlanes == 4;
        if (present(t = ifd0.GetDataNode("ForwardMatrix1"))) ForwardMatrix1 = forwardMatrix(t);
        if (present(t = ifd0.GetDataNode("ForwardMatrix2"))) ForwardMatrix2 = forwardMatrix(t);
        if (present(t = ifd0.GetDataNode("CalibrationIlluminant1"))) Temperature1 = illuminantTemperature(t);
        if (present(t = ifd0.GetDataNode("CalibrationIlluminant2")))
            Temperature2 = illuminantTemperature(t);
        else
            Temperature2 = Temperature1;
        if (present(t = ifd0.GetDataNode("CameraCalibration1"))) CameraCalibration1 = rowsOf3(t);
        if (present(t = ifd0.GetDataNode("CameraCalibration2"))) CameraCalibration2 = rowsOf3(t);
        if (present(t = ifd0.GetDataNode("ReductionMatrix1"))) ReductionMatrix1 = rowsOf3(t);
        if (present(t = ifd0.GetDataNode("ReductionMatrix2"))) ReductionMatrix2 = rowsOf3(t);
        // A stored neutral takes precedence over a stored white point. With neither, the neutral
        // is to be found automatically, which is requested only if there is a colour matrix.
        if (present(t = ifd0.GetDataNode("AsShotNeutral"))) {
            const int n = std::min(t.Count(), 4);
            AsShotNeutral.assign(size_t(n), 0.0);
            for (int i = 0; i < n; ++i) AsShotNeutral[size_t(i)] = dbl(t, i);
            if (n == 4) std::swap(AsShotNeutral[1], AsShotNeutral[2]);
        } else if (present(t = ifd0.GetDataNode("AsShotWhiteXY"))) {
            AsShotWhiteXY = {dbl(t, 0), dbl(t, 1)};
        } else {
            UseAutoNeutral = !NoColorMatrix;
        }
        if (present(t = ifd0.GetDataNode("LensInfo")))
            for (int i = 0; i < t.Count(); ++i) LensInfo.push_back(float(dbl(t, i)));
        // The dimensions come before the tables that use them, and both hue/saturation maps share
        // one set. The results are ignored because readMapTag itself skips a table whose
        // dimensions do not match.
        readDims(ifd0.GetDataNode("ProfileHueSatMapDims"), ProfileHueSatMapDims);
        readMapTag(ifd0, "ProfileHueSatMapData1", ProfileHueSatMapDims, ProfileHueSatMapData1);
        readMapTag(ifd0, "ProfileHueSatMapData2", ProfileHueSatMapDims, ProfileHueSatMapData2);
        readDims(ifd0.GetDataNode("ProfileLookTableDims"), ProfileLookTableDims);
        readMapTag(ifd0, "ProfileLookTableData", ProfileLookTableDims, ProfileLookTableData);

        // IFD0 is preferred if it is itself the main image; otherwise the first qualifying
        // directory whose name starts with SubIFD is taken and later ones are ignored.
        if (qualifies(ifd0)) {
            raw = ifd0;
            haveRaw = true;
        } else {
            for (int i = 0; i < ifd0.SubContainerCount(); ++i) {
                const PContainerNode sub = ifd0.GetSubContainer(i);
                if (sub.Name().left(6) == "SubIFD" && qualifies(sub)) {
                    raw = sub;
                    haveRaw = true;
                    break;
                }
            }
        }
    }

    const PContainerNode exif = tree.GetSubContainer(QByteArray("EXIF"));
    if (exif.HoldsAnything()) {
        PDataNode t;
        if (present(t = exif.GetDataNode("ExposureTime"))) ExposureTime = float(dbl(t, 0));
        if (present(t = exif.GetDataNode("FNumber"))) FNumber = float(dbl(t, 0));
        if (present(t = exif.GetDataNode("FocalLength"))) FocalLength = float(dbl(t, 0));
        if (present(t = exif.GetDataNode("ISOSpeedRatings"))) ISO = u32(t, 0);
        // Read before ApertureValue, so that the actual aperture replaces the maximum one when
        // both are stored.
        if (present(t = exif.GetDataNode("MaxApertureValue"))) ApertureValue = float(dbl(t, 0));
        if (present(t = exif.GetDataNode("ApertureValue"))) ApertureValue = float(dbl(t, 0));
    }

    if (haveRaw) {
        PDataNode t;
        // Overrides the orientation found in IFD0.
        if (present(t = raw.GetDataNode("Orientation"))) Orientation = uint16_t(u32(t, 0));
        if (present(t = raw.GetDataNode("ImageWidth"))) ImageWidth = u32(t, 0);
        if (present(t = raw.GetDataNode("ImageLength"))) ImageLength = u32(t, 0);
        // Later steps rely on this: the margins subtract from these sides, and ImageLength is the
        // default for RowsPerStrip.
        if (ImageWidth == 0 || ImageLength == 0 || ImageWidth > kMaxSide || ImageLength > kMaxSide) return false;
        if (present(t = raw.GetDataNode("DefaultScale"))) {
            const float h = float(dbl(t, 0)), v = float(dbl(t, 1));
            if (h != 0 && v != 0) {
                DefaultScaleH = h;
                DefaultScaleV = v;
            }
        }
        // The tag gives edges, which are turned into margins. With a width of 6000, a right edge
        // of 5990 gives a margin of 10; 6010 wraps to -10 as a signed number and gives 0; a right
        // edge of 0 also gives 0 instead of cutting away the full width. Top and left are held to
        // half the side.
        if (present(t = raw.GetDataNode("ActiveArea"))) {
            const uint32_t top = u32(t, 0), left = u32(t, 1), bottom = u32(t, 2), right = u32(t, 3);
            MarginTop = std::min(ImageLength / 2, top);
            MarginLeft = std::min(ImageWidth / 2, left);
            MarginBottom = std::min(uint32_t(std::max(int32_t(ImageLength - bottom), 0)), bottom);
            MarginRight = std::min(uint32_t(std::max(int32_t(ImageWidth - right), 0)), right);
        }
        if (present(t = raw.GetDataNode("DefaultCropOrigin")) && t.Count() >= 2)
            for (int i = 0; i < t.Count(); ++i) DefaultCropOrigin.push_back(u32(t, i));
        if (present(t = raw.GetDataNode("DefaultCropSize")) && t.Count() >= 2)
            for (int i = 0; i < t.Count(); ++i) DefaultCropSize.push_back(u32(t, i));
        if (present(t = raw.GetDataNode("PhotometricInterpretation"))) PhotometricInterpretation = u32(t, 0);
        if (present(t = raw.GetDataNode("ResolutionUnit"))) ResolutionUnit = uint16_t(u32(t, 0));
        if (present(t = raw.GetDataNode("XResolution"))) XResolution = dbl(t, 0);
        if (present(t = raw.GetDataNode("YResolution"))) YResolution = dbl(t, 0);
        // These compressions throw, so the message can name them. Other codes are stored without a
        // check here.
        if (present(t = raw.GetDataNode("Compression"))) {
            const uint32_t c = u32(t, 0);
            if (c == 5) throw FileFormatError(FormatText("Unsupported compression: %1").arg(QStringLiteral("LZW")));
            if (c == 6) throw FileFormatError(FormatText("Unsupported compression: %1").arg(QStringLiteral("OldJPEG")));
            if (c == 32946)
                throw FileFormatError(FormatText("Unsupported compression: %1").arg(QStringLiteral("OldDeflate")));
            Compression = c;
        }
        if (present(t = raw.GetDataNode("SampleFormat"))) {
            const uint32_t f = u32(t, 0);
            if (f >= 1 && f <= 3) SampleFormat = f;
        }
        // Unknown predictors keep the default of 1. The number 34892 is a predictor code here; as
        // a PhotometricInterpretation further down it marks linear data.
        if (present(t = raw.GetDataNode("Predictor"))) {
            const uint32_t p = u32(t, 0);
            if ((p >= 1 && p <= 3) || (p >= 34892 && p <= 34895)) Predictor = p;
        }
        if (present(t = raw.GetDataNode("SamplesPerPixel"))) SamplesPerPixel = u32(t, 0);
        // Just the first value counts. It gives the default white: 12 bits make 4095. From 64 bits
        // on all ones are used, since shifting a 64-bit number by 64 is undefined.
        if (present(t = raw.GetDataNode("BitsPerSample"))) BitsPerSample = u32(t, 0);
        // 64-bit arithmetic: 32-bit samples have a white of 2^32 - 1, not 0.
        const uint64_t full = BitsPerSample >= 64 ? ~uint64_t(0) : (uint64_t(1) << BitsPerSample) - 1;
        double whiteTag = double(full);
        if (present(t = raw.GetDataNode("WhiteLevel"))) {
            whiteTag = dbl(t, 0);
            haveWhiteLevel = true;
        }
        if (SampleFormat == 3) {
            // Float samples: full white is 1.0 unless the file says otherwise; the tables of the
            // development keep 16-bit resolution.
            FloatWhiteLevel = haveWhiteLevel && whiteTag > 0 && std::isfinite(whiteTag) ? whiteTag : 1.0;
            WhiteLevel = 65535;
        } else {
            const double w = haveWhiteLevel ? whiteTag : double(full);
            // The lower bound of 1 matters because the linearization table is divided by this
            // level. Untagged 8-bit samples get 255, untagged 32-bit samples are capped at 65535.
            WhiteLevel = uint32_t(std::clamp(std::isfinite(w) ? w : 65535.0, 1.0, 65535.0));
        }
        // Float samples keep their black in FloatBlackLevel and get zeros in the integer list.
        // Integer samples use one level per plane if the tag has enough values; otherwise the
        // first value serves for all planes.
        if (present(t = raw.GetDataNode("BlackLevel"))) {
            if (SampleFormat == 3) {
                FloatBlackLevel = dbl(t, 0);
                BlackLevel.assign(ColorPlanes, 0);
            } else {
                auto level = [&](int i) { return uint16_t(std::clamp(dbl(t, i), 0.0, 65535.0)); };
                BlackLevel.assign(ColorPlanes, level(0));
                if (uint32_t(t.Count()) >= ColorPlanes && ColorPlanes >= 2)
                    for (uint32_t i = 1; i < ColorPlanes; ++i) BlackLevel[i] = level(int(i));
            }
        }
        if (present(t = raw.GetDataNode("BlackLevelRepeatDim"))) {
            m_blackRepeatRows = u32(t, 0);
            m_blackRepeatCols = u32(t, 1);
        }
        auto deltas = [&](const char* name, SafeVector<short>& list) {
            const PDataNode d = raw.GetDataNode(name);
            if (!present(d)) return;
            const int n = std::min(d.Count(), int(kMaxSide));
            list.resize(size_t(n));
            for (int i = 0; i < n; ++i) {
                const double v = dbl(d, i);
                // Rounds to nearest with halves going away from zero, alike for both signs: 2.5
                // becomes 3 and -2.5 becomes -3.
                const double r = v >= 0 ? std::floor(v + 0.5) : -std::floor(-v + 0.5);
                list.at(size_t(i)) = short(std::clamp(std::isfinite(r) ? r : 0.0, -32768.0, 32767.0));
            }
        };
        deltas("BlackLevelDeltaH", BlackLevelDeltaH);
        deltas("BlackLevelDeltaV", BlackLevelDeltaV);
        if (present(t = raw.GetDataNode("CFARepeatPatternDIM")) && t.Count() >= 2) {
            CFARepeatRows = u32(t, 0);
            CFARepeatCols = u32(t, 1);
            Mosaic6x6 = CFARepeatRows == 6 && CFARepeatCols == 6;
        }
        if (present(t = raw.GetDataNode("CFAPattern"))) {
            const QByteArray p = t.GetValue(0).toByteArray();
            const int n = p.size();
            cfaBytes = n;
            cfaCodes.clear();
            for (int i = 0; i < n; ++i) cfaCodes.append(char(FourColor ? CfaGcmy(uchar(p[i])) : CfaRgb(uchar(p[i]))));
            if (n > 0) {
                // The pattern is repeated to fill at least 16 bytes: 4 codes are copied four
                // times, while 36 codes stay a single copy. A length that does not divide 16
                // leaves zeros at the end.
                const int size = std::max(n, 16);
                QByteArray pattern(size, char(0));
                const int copies = size / n;
                for (int c = 0; c < copies; ++c)
                    for (int i = 0; i < n; ++i)
                        pattern[c * n + i] = char(FourColor ? CfaGcmy(uchar(p[i])) : CfaRgb(uchar(p[i])));
                CFAPattern = pattern;
            }
        }
        if (present(t = raw.GetDataNode("CFALayout"))) CFALayout = u32(t, 0);
        // Strip and tile offsets share one list, strips being preferred. TileWidth and TileLength
        // tell later which kind it holds.
        if (present(t = raw.GetDataNode("StripOffsets"))) {
            for (int i = 0; i < t.Count(); ++i) StripOffsets.push_back(u32(t, i));
        } else if (present(t = raw.GetDataNode("TileOffsets"))) {
            for (int i = 0; i < t.Count(); ++i) StripOffsets.push_back(u32(t, i));
        }
        if (present(t = raw.GetDataNode("TileWidth"))) TileWidth = u32(t, 0);
        if (present(t = raw.GetDataNode("TileLength"))) TileLength = u32(t, 0);
        // Without the tag the whole image is one strip.
        if (present(t = raw.GetDataNode("RowsPerStrip")))
            RowsPerStrip = u32(t, 0);
        else
            RowsPerStrip = ImageLength;
        // Entries are stored relative to WhiteLevel, which must therefore be known by now: with a
        // level of 4095, an entry of 4095 becomes 1.0. The table is cut at 65536 entries, as many
        // as a 16-bit sample can address.
        if (present(t = raw.GetDataNode("LinearizationTable")) && t.Count() >= 1 && SampleFormat != 3) {
            const int n = std::min(t.Count(), 65536);
            LinearizationTable.resize(size_t(n));
            for (int i = 0; i < n; ++i) LinearizationTable[size_t(i)] = float(dbl(t, i) / double(WhiteLevel));
            haveLinearization = true;
        }
        if (present(t = raw.GetDataNode("OpcodeList1"))) OpcodeList1 = CreateOpcodeList(t.GetValue(0).toByteArray());
        if (present(t = raw.GetDataNode("OpcodeList2"))) OpcodeList2 = CreateOpcodeList(t.GetValue(0).toByteArray());
        if (present(t = raw.GetDataNode("OpcodeList3"))) OpcodeList3 = CreateOpcodeList(t.GetValue(0).toByteArray());
    }

    // Completion.
    if (StripOffsets.empty() || ColorPlanes == 0) return false;
    if (AnalogBalance.isEmpty()) AnalogBalance.MakeUnit(Detail::SizeT<int>(int(ColorPlanes), int(ColorPlanes)));
    if (CameraCalibration1.isEmpty()) CameraCalibration1.MakeUnit(Detail::SizeT<int>(int(ColorPlanes), int(ColorPlanes)));
    if (CameraCalibration2.isEmpty()) CameraCalibration2 = CameraCalibration1;
    // From here on the colour matrices include calibration and analog balance, which must not be
    // applied to them a second time. Without a colour matrix the product is skipped, as its 3 x 3
    // placeholder does not fit the single plane.
    if (!NoColorMatrix) {
        ColorMatrix1 = AnalogBalance * CameraCalibration1 * ColorMatrix1;
        ColorMatrix2 = AnalogBalance * CameraCalibration2 * ColorMatrix2;
    }
    if (ColorimetricReference != 0) Shadows = 0;
    if (TileWidth != 0 && TileLength != 0) RowsPerStrip = 1;
    if (!haveLinearization) {
        // The ramp runs over the samples' own white, which stays the unit of the black level
        // (8-bit samples without a WhiteLevel tag read as with WhiteLevel 255).
        LinearizationTable.resize(size_t(WhiteLevel) + 1);
        const size_t m = LinearizationTable.size();
        // The last entry is 1.0: a white of 255 gives 256 entries, with entry 255 equal to 1.
        for (size_t i = 0; i < m; ++i) LinearizationTable[i] = m > 1 ? float(i) / float(m - 1) : 0.0f;
    }
    if (BlackLevel.empty()) BlackLevel.assign(ColorPlanes, 0);
    // Comes after ActiveArea so that the table wins, and before the doubling below, so its numbers
    // are in columns as stored. A ModelCrc of 0 means no model to look up.
    for (const MarginFix& fix : kMarginFixes) {
        if (fix.hash != ModelCrc || ModelCrc == 0) continue;
        if (fix.top >= 0) MarginTop = uint32_t(fix.top);
        if (fix.left >= 0) MarginLeft = uint32_t(fix.left);
        if (fix.right >= 0) MarginRight = uint32_t(fix.right);
        if (fix.bottom >= 0) MarginBottom = uint32_t(fix.bottom);
        if (fix.width) ImageWidth = fix.width;
    }
    if (SamplesPerPixel == 2) {
        // BaselineExposure is in stops, so 1 doubles the gain and -1 halves it.
        ExposureGain = std::pow(2.0, BaselineExposure);
        MosaicEXR = CFALayout == 1;
        // The two samples of a pixel are treated as two neighbouring columns of one sample each,
        // so everything measured in columns doubles: a width of 3000 becomes 6000 and a left
        // margin of 8 becomes 16.
        if (MosaicEXR) {
            ImageWidth *= 2;
            MarginLeft *= 2;
            MarginRight *= 2;
            TileWidth *= 2;
            SamplesPerPixel = 1;
            SafeVector<short> doubled;
            doubled.resize(BlackLevelDeltaH.size() * 2);
            // Each column correction serves both columns made from it: 3, -1 becomes 3, 3, -1, -1.
            for (size_t i = 0; i < BlackLevelDeltaH.size(); ++i) doubled.at(2 * i) = doubled.at(2 * i + 1) = BlackLevelDeltaH[i];
            BlackLevelDeltaH.swap(doubled);
            SwapColumnPairs = m_blackRepeatRows == 1 && m_blackRepeatCols == 1;
        }
    } else {
        MosaicEXR = false;
    }
    // Twice kMaxSide, because a width within the limit may just have been doubled.
    if (ImageWidth > 2 * kMaxSide) return false;

    // Combinations of sample layout and colour planes that no reader fits, and mosaics without a
    // pattern their layout can index, are refused.
    const bool linear = PhotometricInterpretation == 34892;
    // Tested after the two-sample layout above may have been reduced to one sample, so these rules
    // see the layout the readers will get.
    if (SamplesPerPixel < 1 || SamplesPerPixel > 4) return false;
    if (SampleFormat != 3 && BitsPerSample == 0) return false;
    if (FourColor && (SamplesPerPixel == 2 || SamplesPerPixel == 3)) return false;
    if (SamplesPerPixel == 4 && !FourColor) return false;
    if (SamplesPerPixel == 3 && (NoColorMatrix || ColorPlanes != 3)) return false;
    if (NoColorMatrix && (SamplesPerPixel != 1 || Mosaic6x6 || MosaicEXR)) return false;
    const bool mosaic = !linear && !NoColorMatrix && SamplesPerPixel <= 2;
    if (mosaic) {
        const int needed = Mosaic6x6 ? 36 : 4;
        // The repeat dimensions are held against the bytes stored in the file, not the padded
        // pattern: a 6 x 6 repeat needs 36 of them. The product is formed in 64 bits so that large
        // dimensions cannot wrap to a small number.
        if (CFAPattern.size() < 16 || uint64_t(CFARepeatRows) * CFARepeatCols > uint64_t(cfaBytes)) return false;
        if (Mosaic6x6 && CFAPattern.size() < needed) return false;
    }
    // A tile may hold at most 2^24 samples: 4096 x 4096 with one sample just passes, with three it
    // does not. The sides are tested first, which keeps the product small.
    if (TileWidth != 0 && TileLength != 0 &&
        (TileWidth > kMaxSide || TileLength > kMaxSide || uint64_t(TileWidth) * TileLength * SamplesPerPixel > (1u << 24)))
        return false;
    if (RowsPerStrip == 0) return false;

    BuildToneCurve(ToneCurve);
    // The factors are the square roots of 1/2 and 2. Their product is 1, so the pixel area stays
    // the same while the aspect changes by two; they replace a DefaultScale from the file.
    if (CFALayout == 2 || MosaicEXR) {
        DefaultScaleH = 0.70710677f;
        DefaultScaleV = 1.4142135f;
    }
    // The first match wins, so the order matters: a four-colour sensor with CFALayout 2 becomes
    // type 1, not 2. Type 0 has no mosaic, and 5 is what remains, the plain Bayer pattern.
    if (linear || NoColorMatrix || SamplesPerPixel >= 3)
        MosaicType = 0;
    else if (FourColor)
        MosaicType = 1;
    else if (CFALayout == 2)
        MosaicType = 2;
    else if (MosaicEXR)
        MosaicType = 3;
    else if (Mosaic6x6)
        MosaicType = 4;
    else
        MosaicType = 5;
    // The Bayer and four-colour readers index a pattern of two columns by eight rows: a pattern of
    // other repeat dimensions is laid out in that grid when it repeats within it (a 4 x 4 Bayer
    // pattern, say); one that does not (columns repeating every four) cannot be demosaiced.
    UnsupportedPattern = false;
    // The stored codes must cover the whole repeat, since the lookup below indexes them directly;
    // this also bounds the loops.
    if ((MosaicType == 1 || MosaicType == 5) && CFARepeatRows > 0 && CFARepeatCols > 0 &&
        uint64_t(CFARepeatRows) * CFARepeatCols <= uint64_t(cfaCodes.size())) {
        const uint64_t R = CFARepeatRows, C = CFARepeatCols;
        auto code = [&](uint64_t y, uint64_t x) { return cfaCodes[int((y % R) * C + x % C)]; };
        bool fits = true;
        // 8 * R rows and 2 * C columns hold a whole number of periods of both the file's pattern
        // and the two by eight grid, so agreement here means agreement everywhere.
        for (uint64_t y = 0; y < 8 * R && fits; ++y)
            for (uint64_t x = 0; x < 2 * C && fits; ++x) fits = code(y, x) == code(y % 8, x % 2);
        if (fits) {
            // Replaces the padded copy, which would misread wider rows. For a 4 x 4 pattern
            // starting with the rows R G R G and G B G B, the copy begins R G R G, but the grid
            // begins R G G B, two sites per row.
            QByteArray grid(16, char(0));
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 2; ++x) grid[y * 2 + x] = code(uint64_t(y), uint64_t(x));
            CFAPattern = grid;
        } else {
            // The file is not refused for this; the flag records it and the size is still set.
            UnsupportedPattern = true;
        }
    }
    const uint32_t h = ImageLength - MarginTop - MarginBottom;
    const uint32_t w = ImageWidth - MarginLeft - MarginRight;
    // The subtractions are unsigned, so margins larger than the image wrap round: 100 - 60 - 60
    // gives 4294967276, which the comparison with the full side catches.
    if (h == 0 || h > ImageLength || w == 0 || w > ImageWidth) return false;
    // At most 2^28 pixels, for instance 16384 x 16384.
    if (uint64_t(w) * h > (uint64_t(1) << 28)) return false;
    SetSize(w, h);
    StripRow = RowsPerStrip;
    return true;
}

}  // namespace Nemro::Document::FileFormat
