// The Fujifilm RAF structure: header, record directory, raw-area directories, preview metadata and
// the layout derived from them.
#include "formats/raw/RafFileStruct.h"

#include <algorithm>
#include <cstring>

#include "formats/base/FileFormatError.h"
#include "formats/FormatSlots.h"
#include "formats/JpegFileStruct.h"

namespace Nemro::Document::FileFormat {

namespace RafFileStructLocal {

// Restores the stream's byte order when a scope ends, also by an exception.
class OrderGuard {
public:
    // The old order is saved in the initialiser list, before the body sets the new one; saved any
    // later, the destructor would restore the order just set.
    OrderGuard(BaseReadWrite& stream, unsigned short order) : m_stream(stream), m_saved(stream.ByteOrder())
    {
        stream.SetByteOrder(order);
    }
    ~OrderGuard() { m_stream.SetByteOrder(m_saved); }
    // A copy would run the destructor a second time and could reset the order in the middle of a
    // later read.
    OrderGuard(const OrderGuard&) = delete;
    OrderGuard& operator=(const OrderGuard&) = delete;

private:
    BaseReadWrite& m_stream;
    unsigned short m_saved;
};

// Per-model settings that override what the file says.
struct ModelSetting {
    // Compared with ModelCrc, which ReadMetaData computes from the camera's model text.
    uint32_t key;
    // -1 keeps the margin derived from the file; 0 is a real setting and removes the margin.
    int left = -1;
    int right = -1;
    // Clears all four margins, and is applied after left and right, so it wins over them.
    bool noMargins = false;
    // Multiplied into the red and blue factors of WhiteBalance, so 1 leaves the file's balance as
    // it is.
    float redScale = 1.0f;
    float blueScale = 1.0f;
    // Sixteen two-bit plane numbers, lowest bits first; 0 means no override. It has an effect only
    // when the file brings no colour-pattern record.
    uint32_t patternWord = 0;
};

// ReadMetaData walks the whole table and does not stop at a match, so a key entered twice would
// apply its scale factors twice. A row such as {key, 4, 52} sets the left margin to 4 and the
// right to 52 and leaves top and bottom as the file gave them.
const ModelSetting kModelSettings[] = {
    {0x8F993FFEu, 4, 52},                       // X100S
    {0x11FDAA5Du, 4, 52},                       // X100T
    {0x5AB1C722u, 4, 52},                       // X-E2
    {0xF55A1FE0u, 4, 52},                       // X-E2S
    {0x9B58AC89u, 34, 32},                      // FinePix F600EXR
    {0xA152CDF9u, 34, 32},                      // FinePix F800EXR
    {0xD52C5157u, 34, 32},                      // FinePix F550EXR
    {0xE224A33Cu, 34, 32},                      // FinePix F770EXR
    {0xE99E1A5Du, 34, 32},                      // FinePix HS20EXR
    {0xD4FE33EDu, 34, 32},                      // FinePix HS30EXR
    {0x49DA32B0u, -1, -1, true},                // X-A3
    {0x92E413BCu, -1, -1, false, 0.9009f, 0.884955f},  // FinePix S5000
    {0x5DB42419u, -1, -1, false, 0.9009f, 0.884955f},  // FinePix F700
    {0x44AF1558u, -1, -1, false, 0.9009f, 0.884955f},  // FinePix F710
    {0x7398358Au, -1, -1, false, 0.9009f, 0.884955f},  // FinePixS2Pro
    {0xE9FF7807u, -1, -1, false, 1.0f, 1.0f, 0x61616161u},  // FinePix X100
    {0xDF20234Fu, -1, -1, false, 1.0f, 1.0f, 0x16161616u},  // X-S1
    {0x15CCF982u, -1, -1, false, 1.0f, 1.0f, 0x16161616u},  // FinePix HS10 HS11
    {0x7D6A9104u, -1, -1, false, 1.0f, 1.0f, 0x16161616u},  // X10
    {0x6A134EA3u, -1, -1, false, 1.0f, 1.0f, 0x16161616u},  // XF1
    {0x5BBEC64Du, -1, 64, false, 1.0f, 1.0f, 0x16161616u},  // FinePix HS50EXR
    {0x6214470Au, -1, -1, false, 1.0f, 1.0f, 0x49494949u},  // GFX 50S
};

QString text(const PDataNode& node)
{
    // Trailing NULs go first because trimmed() removes white space only. What is left also feeds
    // ModelKey, where one stray character would give another key and miss the model table.
    QString t = node.GetValue(0).toString();
    while (t.endsWith(QChar(0))) t.chop(1);
    return t.trimmed();
}

uint32_t number(const PDataNode& node, int i = 0) { return node.GetValue(i).toUInt(); }

}  // namespace RafFileStructLocal

QString RafFileStruct::CompressedMessage() const
{
    const QString model = Model.trimmed();
    return FormatText("Unsupported compression: %1")
        .arg(model.isEmpty() ? QStringLiteral("Fuji") : QStringLiteral("Fuji %1").arg(model));
}

QString RafFileStruct::ShortDataMessage() const
{
    if (compressedHeader) return CompressedMessage();
    // Too few bytes for the samples and not the compressed form: the data were cut out.
    return FormatText("The sensor data are missing: %1 bytes for %2 x %3 samples")
        .arg(rawLength)
        .arg(ImageWidth)
        .arg(ImageLength);
}

RafFileStruct::RafFileStruct(QIODevice* device) : RawFileStruct(device, "RafFileStruct", false)
{
    // The header words and the record directory are read big-endian. Only readRawArea and the
    // 0xC000 record change the order, each through an OrderGuard that puts this one back.
    SetByteOrder(0x4D4D);
    imageWidth = 64;
    imageHeight = 64;
}

RafFileStruct::~RafFileStruct() = default;

// ---- header --------------------------------------------------------------------------------

bool RafFileStruct::ReadHeader()
{
    // The position is restored on success as well as on failure. The clamp to 0 keeps a negative
    // position from turning into a huge unsigned offset.
    const long long back = Position();
    try {
        const QString cut = FormatText("Read error!");
        // From byte 84 on the words follow each other without gaps: preview offset and length,
        // directory offset, one word that is skipped, then raw offset and length at 100 and 104.
        // Dropping an unused read would shift all words after it.
        if (!Seek(84)) throw FileFormatError(cut);
        jpegOffset = ReadLong();
        jpegLength = ReadLong();
        directoryOffset = ReadLong();
        ReadLong();
        rawOffset = ReadLong();
        rawLength = ReadLong();
        // When the preview starts at or before byte 120, there is no second set of words here.
        // secondRawOffset then stays 0, which means a single frame unless SubIFD1 names another
        // one later.
        if (jpegOffset > 120) {
            if (!Seek(120)) throw FileFormatError(cut);
            secondFrameHeader = ReadLong();
            ReadLong();
            secondRawOffset = ReadLong();
            secondRawLength = ReadLong();
        }
        unsigned char head[32];
        unsigned long long at = jpegOffset;
        const long long got = ReadBuffer(head, 32, at);
        // Looks for the big-endian mark of the EXIF block near the start of the preview; in a JPEG
        // that opens with its EXIF segment the mark is at byte 12. The bound uses the bytes really
        // read, so a short or failed read is not searched past its end. The result lasts only if
        // no raw area starts with a byte-order mark, since readRawArea overwrites it.
        for (long long i = 0; i + 1 < got; ++i)
            if (head[i] == 'M' && head[i + 1] == 'M') rawByteOrder = 0x4D4D;
    } catch (...) {
        Seek(static_cast<unsigned long long>(std::max(0LL, back)));
        return false;
    }
    Seek(static_cast<unsigned long long>(std::max(0LL, back)));
    return true;
}

// ---- record directory ----------------------------------------------------------------------

void RafFileStruct::GetTag(PDataNode node, int)
{
    using namespace RafFileStructLocal;
    // A record is a two-byte id, a two-byte data size and the data. The node is passed by value
    // but acts as a handle: ReadMakerNote uses its own node afterwards and finds the values in it.
    const unsigned id = ReadWord();
    const unsigned size = ReadWord();
    node.SetAttribute("Id", QVariant::fromValue<uint>(id));
    node.SetAttribute("Length", QVariant::fromValue<uint>(size));
    const long long start = Position();
    // How many words are read depends on the id, not on the stored size; the seek at the end
    // brings the stream back in step when the two differ.
    auto words = [&](int n) {
        for (int i = 0; i < n; ++i) node.AddValue(QVariant::fromValue<uint>(ReadWord()));
    };
    switch (id) {
    case 0x0100:
    case 0x0110:
    case 0x0111:
    case 0x0112:
    case 0x0113:
    case 0x0121:
    case 0x0141: words(2); break;
    case 0x0130:
    case 0x0131: {
        // The size comes from a 16-bit word, so this allocation stays below 64 KB even for damaged
        // input. Size 0 stores an empty array.
        QByteArray bytes(int(size), '\0');
        if (size && ReadBuffer(reinterpret_cast<unsigned char*>(bytes.data()), size) != static_cast<long long>(size))
            throw FileFormatError(FormatText("Bad tag!"));
        node.AddValue(bytes);
        break;
    }
    case 0x1005: words(1); break;
    case 0x2FF0: words(4); break;
    case 0xC000: {
        // This record alone holds little-endian values. The guard ends with the case block, so the
        // next record head is read big-endian again.
        OrderGuard little(*this, 0x4949);
        for (int i = 0; i < 4; ++i) node.AddValue(QVariant::fromValue<uint>(ReadLong()));
        break;
    }
    // Other ids keep just their id and length, and the seek below skips their data.
    default: break;
    }
    // The next record starts `size` bytes after this one's data, whatever was read.
    if (!Seek(static_cast<unsigned long long>(start) + size)) throw FileFormatError(FormatText("Seek error!"));
}

void RafFileStruct::SetMakerNoteDescription(PDataNode node)
{
    // ReadMetaData looks the records up by these names, so a name changed here must be changed
    // there too.
    switch (node.GetAttribute("Id").toUInt()) {
    case 0x0100: node.SetName("RawImageFullSize"); break;
    case 0x0121: node.SetName("RawImageSize"); break;
    case 0x0130: node.SetName("FujiLayout"); break;
    case 0x0131: node.SetName("CFAPattern"); break;
    case 0x1005: node.SetName("ColorTemperature"); break;
    case 0x1034: node.SetName("EXRMode"); break;
    case 0x2FF0: node.SetName("WB_GRGBLevels"); break;
    case 0xC000: node.SetName("RawImageSize2"); break;
    default: node.SetName(UnknownTagName(node)); break;
    }
}

void RafFileStruct::SetDescription(PDataNode node)
{
    switch (node.GetAttribute("Id").toUInt()) {
    case 0xF000: node.SetName("FujiIFD"); break;
    case 0xF001: node.SetName("ImageWidth"); break;
    case 0xF002: node.SetName("ImageHeight"); break;
    case 0xF003: node.SetName("BitsPerSample"); break;
    case 0xF006: node.SetName("Packed"); break;
    case 0xF007: node.SetName("ImageOffset"); break;
    // This is the byte count of the sensor data and ends up in rawLength. The number of rows is
    // ImageHeight, which goes into the member called ImageLength.
    case 0xF008: node.SetName("ImageLength"); break;
    case 0xF00A: node.SetName("BlackLevel"); break;
    case 0xF00E: node.SetName("WhiteBalance"); break;
    default: TagsFileStruct::SetDescription(node); break;
    }
}

void RafFileStruct::ReadMakerNote(PContainerNode root, unsigned offset, unsigned, VisitedOffsets*)
{
    const long long back = Position();
    try {
        if (Seek(offset)) {
            const uint32_t count = ReadLong();
            // Limits what a damaged count can do: with 0 or with 256 and more no container is
            // made, and ReadMetaData goes on without the records.
            if (count != 0 && count < 256) {
                PContainerNode notes = ChildContainer(ChildContainer(root, "TMP"), "MakerNote");
                for (uint32_t i = 0; i < count; ++i) {
                    PDataNode node;
                    // The node joins the container only after it was read and named, so a record
                    // that throws halfway is left out while those before it stay.
                    GetTag(node, 0);
                    SetMakerNoteDescription(node);
                    notes.AddNode(node);
                }
            }
        }
    } catch (...) {
        // A damaged directory keeps the records read before the damage.
    }
    Seek(static_cast<unsigned long long>(std::max(0LL, back)));
}

// ---- metadata ------------------------------------------------------------------------------

void RafFileStruct::readRawArea(PContainerNode root, uint32_t offset)
{
    using namespace RafFileStructLocal;
    if (!Seek(offset)) throw FileFormatError(FormatText("Seek error!"));
    // Both bytes of a valid mark are equal, so it reads the same in either byte order. Without a
    // mark the area is taken to have no directory and is skipped without an error; only a failed
    // seek throws.
    const unsigned short mark = ReadWord();
    if (mark != 0x4949 && mark != 0x4D4D) return;
    OrderGuard order(*this, mark);
    // Set to little-endian for either mark, replacing what ReadHeader found in the preview.
    rawByteOrder = 0x4949;
    // The word after the mark is read only to reach the offset of the first directory.
    ReadWord();
    PContainerNode tmp = ChildContainer(root, "TMP");
    const uint32_t first = ReadLong();
    VisitedOffsets visited;
    // Offsets in a TIFF structure count from its byte-order mark, not from the start of the file,
    // so the start of the area is passed along as their base.
    ReadIFD(root, tmp, first, "IFD", visited, offset);
}

// Gathers all sources into `root` first (raw areas, preview, record directory) and then derives
// the layout. Later sources overwrite earlier ones: defaults, the raw directory, the maker-note
// records, and last the model table. Margins, bit depth and balance must be final before the image
// area and the neutral are computed. An unreadable preview gives false; a frame or margins that
// cannot be right throw.
bool RafFileStruct::ReadMetaData(PContainerNode root)
{
    using namespace RafFileStructLocal;
    const QString damaged = FormatText("Damaged file!");
    BitsPerSample = 14;
    ColorPlanes = 3;
    MosaicType = 5;
    CFARepeatRows = 2;
    CFARepeatCols = 2;

    readRawArea(root, rawOffset);
    if (secondRawOffset != 0) readRawArea(root, secondRawOffset);

    {
        // The preview supplies the EXIF data and camera texts looked up below, so it must be read
        // before them.
        JpegFileStruct preview(this, jpegOffset);
        if (preview.ReadHeader(true, true) != 1) return false;
        if (!preview.ReadMetaData(root)) return false;
    }

    ReadMakerNote(root, directoryOffset, 0, nullptr);

    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (ifd0.HoldsAnything()) {
        auto node = [&](const char* name) { return ifd0.GetDataNode(name); };
        if (node("Orientation").Count() > 0) Orientation = uint16_t(number(node("Orientation")));
        if (node("Make").Count() > 0) Make = text(node("Make"));
        if (node("Model").Count() > 0) Model = text(node("Model"));
        // Must follow the model text: this key selects the row of the model table, and the S2Pro
        // flag steers the margins here and the swapped sides in ReportedSize.
        ModelCrc = ModelKey(Model);
        s2ProLayout = ModelCrc == kS2ProKey;
        if (node("Artist").Count() > 0) Artist = text(node("Artist"));
        if (node("Copyright").Count() > 0) Copyright = text(node("Copyright"));
        if (node("ResolutionUnit").Count() > 0) resolutionUnit = number(node("ResolutionUnit"));
        if (node("XResolution").Count() > 0) xResolution = node("XResolution").GetValue(0).toDouble();
        if (node("YResolution").Count() > 0) yResolution = node("YResolution").GetValue(0).toDouble();

        const PContainerNode fuji = ifd0.GetSubContainer("SubIFD0");
        if (fuji.HoldsAnything()) {
            auto entry = [&](const char* name) { return fuji.GetDataNode(name); };
            if (entry("ImageWidth").Count() > 0) ImageWidth = number(entry("ImageWidth"));
            if (entry("ImageHeight").Count() > 0) ImageLength = number(entry("ImageHeight"));
            if (entry("BitsPerSample").Count() > 0) BitsPerSample = number(entry("BitsPerSample"));
            if (entry("Packed").Count() > 0) packedOrder = number(entry("Packed")) != 0;
            // From here on rawOffset points at the samples instead of the start of the raw area.
            // readRawArea needs the header's value, so it has to run earlier; the same holds for
            // secondRawOffset below.
            if (entry("ImageOffset").Count() > 0) rawOffset = entry("ImageOffset").GetAttribute("Offset").toUInt();
            if (entry("ImageLength").Count() > 0) rawLength = number(entry("ImageLength"));
            const PDataNode wb = entry("WhiteBalance");
            if (wb.Count() >= 3) {
                // Stored as green, red, blue. 300, 600, 450 gives a red factor of 2.0 and a blue
                // factor of 1.5, with green as the reference.
                const float g = float(number(wb, 0)), r = float(number(wb, 1)), b = float(number(wb, 2));
                // A zero green would make the factors infinite: such a balance is ignored.
                if (g != 0 && r != 0 && b != 0) {
                    WhiteBalance[0] = r / g;
                    WhiteBalance[2] = b / g;
                }
            }
            const PDataNode black = entry("BlackLevel");
            if (black.Count() > 0) {
                BlackLevel.resize(size_t(black.Count()));
                for (int i = 0; i < black.Count(); ++i) BlackLevel[size_t(i)] = uint16_t(number(black, i));
            }
        }
        const PContainerNode second = ifd0.GetSubContainer("SubIFD1");
        if (second.HoldsAnything() && second.GetDataNode("ImageOffset").Count() > 0)
            secondRawOffset = second.GetDataNode("ImageOffset").GetAttribute("Offset").toUInt();
    }

    const PContainerNode exif = root.GetSubContainer("EXIF");
    if (exif.HoldsAnything()) {
        auto real = [&](const char* name, float& out) {
            const PDataNode n = exif.GetDataNode(name);
            if (n.Count() > 0) out = n.GetValue(0).toFloat();
        };
        real("ExposureTime", ExposureTime);
        real("FNumber", FNumber);
        real("FocalLength", FocalLength);
        if (exif.GetDataNode("ISOSpeedRatings").Count() > 0) ISO = number(exif.GetDataNode("ISOSpeedRatings"));
        // The maximum aperture is only a fallback: the next line overwrites it when the file has
        // the actual value.
        real("MaxApertureValue", ApertureValue);
        real("ApertureValue", ApertureValue);
    }

    // Read from the lowest bits in pairs, 0x94 gives planes 0, 1, 1, 2: red, green, green, blue.
    // The four equal bytes repeat this to sixteen entries.
    uint32_t patternWord = 0x94949494u;
    m_patternRecord = 0;
    const PContainerNode notes = root.FindContainer("/TMP/MakerNote");
    if (notes.HoldsAnything()) {
        const PDataNode layout = notes.GetDataNode("FujiLayout");
        if (layout.Count() > 0) {
            const QByteArray bytes = layout.GetValue(0).toByteArray();
            const unsigned b = bytes.isEmpty() ? 0u : static_cast<unsigned char>(bytes[0]);
            // Bit 3 clear means SuperCCD; bits 2 and 3 both set mean the 6 x 6 pattern, so the two
            // exclude each other. 0x0C is 6 x 6, 0x08 the plain mosaic, and 0x80 SuperCCD with
            // interleaved rows.
            superCcdLayout = (b & 0x08) == 0;
            Mosaic6x6 = (b & 0x0C) == 0x0C;
            if (superCcdLayout) {
                interleavedRows = (b & 0x80) != 0;
                // Gives two rows of four columns, 0, 1, 2, 1 and 2, 1, 0, 1, matching the 2 x 4
                // repeat set for this layout further down.
                patternWord = 0x46644664u;
                if (!interleavedRows) CFALayout = 2;
            }
        }
        const PDataNode cfa = notes.GetDataNode("CFAPattern");
        const QByteArray codes = cfa.Count() > 0 ? cfa.GetValue(0).toByteArray() : QByteArray();
        // An empty pattern record counts as absent (the pattern word stands).
        if (!codes.isEmpty()) {
            // Code 3 is the second green and shares plane 1. The mask with 3 keeps any byte of the
            // file inside this table.
            static const char kToPlane[4] = {0, 1, 2, 1};
            const int n = codes.size();
            // A 36-byte record keeps its length; a 4-byte one is repeated four times to reach 16.
            QByteArray pattern(std::max(16, n), '\0');
            // Copies of the record, last byte first, repeated over the whole pattern.
            for (int i = 0; i < pattern.size(); ++i)
                pattern[i] = kToPlane[static_cast<unsigned char>(codes[n - 1 - (i % n)]) & 3u];
            CFAPattern = pattern;
            m_patternRecord = n;
        }
        const PDataNode full = notes.GetDataNode("RawImageFullSize");
        // Height comes first here. These values replace the size given by the raw directory.
        if (full.Count() >= 2) {
            ImageLength = number(full, 0);
            ImageWidth = number(full, 1);
        }
        const PDataNode size = notes.GetDataNode("RawImageSize");
        const PDataNode size2 = notes.GetDataNode("RawImageSize2");
        if (size.Count() >= 2) {
            // Signed 64-bit values let the differences below go negative, to be clamped to 0,
            // where unsigned ones would wrap to huge margins.
            const int64_t a = number(size, 0), b = number(size, 1);
            int64_t h = a, w = b;
            if (s2ProLayout) {
                h = b / 2;
                w = 2 * a;
                BitsPerSample = 12;
            } else if (interleavedRows) {
                // The record counts interleaved rows as one: 1500 and 4000 describe an area 3000
                // raw rows high and 2000 columns wide.
                h = 2 * a;
                w = b / 2;
            }
            // The surplus is split evenly: 4032 raw rows for an image of 4000 give 16 above and 16
            // below.
            const int64_t dh = (int64_t(ImageLength) - h) / 2, dw = (int64_t(ImageWidth) - w) / 2;
            MarginTop = MarginBottom = uint32_t(std::max<int64_t>(0, dh));
            MarginLeft = MarginRight = uint32_t(std::max<int64_t>(0, dw));
        } else if (size2.Count() > 0) {
            // Indices past the end read as 0, so a short record cannot be overrun.
            auto value = [&](int i) -> uint32_t { return i < size2.Count() ? number(size2, i) : 0u; };
            int i = 0;
            bool rightOnly = Mosaic6x6;
            // Leading values above 10000 are passed over as no image size: 12000, 4936, 3296 gives
            // width 4936 and height 3296. Width comes first in this record, unlike in
            // RawImageFullSize.
            if (value(0) > 10000) {
                rightOnly = true;
                i = 1;
                while (i < size2.Count() && value(i) > 10000) ++i;
            }
            const int64_t w = value(i), h = value(i + 1);
            MarginTop = MarginBottom = uint32_t(std::max<int64_t>(0, (int64_t(ImageLength) - h) / 2));
            const int64_t d = std::max<int64_t>(0, int64_t(ImageWidth) - w);
            if (rightOnly) {
                // The whole surplus lies on the right; the left margin is not touched.
                MarginRight = uint32_t(d);
            } else {
                MarginLeft = MarginRight = uint32_t(d / 2);
            }
        }
        const PDataNode wb = notes.GetDataNode("WB_GRGBLevels");
        if (wb.Count() >= 4) {
            const float g = float(number(wb, 0)), r = float(number(wb, 1)), g2 = float(number(wb, 2)),
                        b = float(number(wb, 3));
            // Red is divided by the first green and blue by the second, replacing the balance of
            // the raw directory. Only the greens are checked here; a red or blue of 0 is caught
            // where the neutral is computed.
            if (g != 0 && g2 != 0) {
                WhiteBalance[0] = r / g;
                WhiteBalance[2] = b / g2;
            }
        }
    }

    // Bit depths outside 8..16 are clamped; the white point follows.
    ClampBitsPerSample(14);

    // Runs after all values of the file so that the table wins, and before the pattern, the
    // neutral and the image area that use the results.
    for (const ModelSetting& s : kModelSettings) {
        if (s.key != ModelCrc) continue;
        if (s.left >= 0) MarginLeft = uint32_t(s.left);
        if (s.right >= 0) MarginRight = uint32_t(s.right);
        if (s.noMargins) MarginTop = MarginLeft = MarginRight = MarginBottom = 0;
        WhiteBalance[0] *= s.redScale;
        WhiteBalance[2] *= s.blueScale;
        if (s.patternWord) patternWord = s.patternWord;
    }

    if (CFAPattern.isEmpty()) {
        CFAPattern = QByteArray(16, '\0');
        // Entry i takes bits 2i and 2i + 1. 0x16161616 gives 2, 1, 1, 0 four times over.
        for (int i = 0; i < 16; ++i) CFAPattern[i] = char((patternWord >> (2 * i)) & 3u);
    }

    // Less than one byte a sample. The frame size must be final here, as the maker note may have
    // replaced it.
    compressedData = rawLength < ImageWidth * ImageLength;
    // Fujifilm's compressed data begin with their own header: the signature "IS" and version 1.
    // Less data than a sample a byte without it are what is left of a file whose data were cut out.
    compressedHeader = false;
    // Looks only when both the stated length and the file itself hold 16 bytes at that place; the
    // sum is made in 64 bits so that a large offset cannot wrap.
    if (compressedData && rawLength >= 16 && uint64_t(rawOffset) + 16 <= uint64_t(std::max<long long>(0, Size()))) {
        const long long at = Position();
        unsigned long long pos = rawOffset;
        // The three declarators are evaluated from left to right and each call moves `pos` on, so
        // their order must stay.
        const unsigned char s0 = GetChar(pos), s1 = GetChar(pos), version = GetChar(pos);
        compressedHeader = s0 == 'I' && s1 == 'S' && version == 1;
        Seek(static_cast<unsigned long long>(at));
    }
    // Less than two bytes a sample: 6000 x 4000 samples of 14 bits take 42,000,000 bytes packed
    // but 48,000,000 as whole words. Compressed data set this flag too.
    packedData = rawLength < 2u * ImageWidth * ImageLength;
    Temperature1 = 2850.0;
    Temperature2 = 6500.0;
    AsShotNeutral.assign(ColorPlanes, 1.0);
    // The neutral is the reciprocal of the balance, so a red factor of 2.0 gives 0.5. A factor of
    // 0 gives 1.0 instead of infinity.
    for (uint32_t i = 0; i < ColorPlanes && i < 4; ++i)
        AsShotNeutral[i] = WhiteBalance[i] != 0 ? 1.0 / WhiteBalance[i] : 1.0;

    // A SuperCCD layout takes precedence: a second frame is then not used. The two scales multiply
    // to 1, so they change the aspect and keep the area.
    if (superCcdLayout) {
        MosaicEXR = false;
        DefaultScaleH = 0.70710677f;
        DefaultScaleV = 1.4142135f;
    } else {
        MosaicEXR = secondRawOffset != 0;
        if (MosaicEXR) {
            DefaultScaleH = 0.70710677f;
            DefaultScaleV = 1.4142135f;
        }
    }
    if (Mosaic6x6) {
        MosaicType = 4;
        CFARepeatRows = CFARepeatCols = 6;
    } else if (superCcdLayout) {
        MosaicType = 2;
        CFARepeatRows = 2;
        CFARepeatCols = 4;
    }

    // The raw frame and its margins: a frame the file cannot hold, or margins that leave no image
    // area, are damage (compressed frames are refused later, before anything is allocated).
    SetImageArea(compressedData ? 0.0 : 8.0);
    // Two raw rows make one output row: 2000 x 3000 becomes 4000 x 1500. This must follow
    // SetImageArea, and a single row would halve to 0, hence the check.
    if (interleavedRows) {
        imageHeight /= 2;
        imageWidth *= 2;
        if (imageHeight == 0) throw FileFormatError(damaged);
    }

    MovingMosaic();

    // Index 0 is the first frame and index 1, present only for EXR, the second.
    stripOffsets.push_back(rawOffset);
    if (MosaicEXR) {
        MosaicType = 3;
        stripOffsets.push_back(secondRawOffset);
        // The two frames are woven column by column, so the output has twice the columns.
        imageWidth *= 2;
    }
    stripIndex = 0;
    // Each frame is one single strip holding all rows.
    rowsPerStrip = rowInStrip = ImageLength;
    return true;
}

// ---- services ------------------------------------------------------------------------------

std::pair<uint32_t, uint32_t> RafFileStruct::ReportedSize() const
{
    // Adding 0.5 rounds to the nearest pixel: 4000 x 1500 with the SuperCCD scales is reported as
    // 2828 x 2121.
    uint32_t w = uint32_t(float(imageWidth) * DefaultScaleH + 0.5f);
    uint32_t h = uint32_t(float(imageHeight) * DefaultScaleV + 0.5f);
    if (s2ProLayout) std::swap(w, h);
    return {w, h};
}

QList<Detail::SizeT<int>> RafFileStruct::GetSizesOfImages(PContainerNode root)
{
    auto jpeg = OpenJpeg(jpegOffset, false);
    if (jpeg->header != 1) return {};
    return jpeg->decoder().GetSizesOfImages(root);
}

bool RafFileStruct::LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned size,
                                  DataStorage::ProgressData* progress)
{
    const PDataNode small = PreviewNode(root, "/TMP/IFD1");
    if (small.Count() > 0) {
        auto jpeg = OpenJpeg(small, true);
        // The small EXIF thumbnail serves only if its longer side reaches `size`: 160 x 120 is
        // enough for 128 but not for 256, which goes on to the full preview. That one is used
        // whatever its size.
        if (std::max(jpeg->Width(), jpeg->Height()) >= size) {
            ReadJpegThumbnail(*jpeg, plane, size, progress);
            return true;
        }
    }
    auto jpeg = OpenJpeg(jpegOffset, true);
    if (jpeg->header != 1) return false;
    ReadJpegThumbnail(*jpeg, plane, size, progress);
    return true;
}

}  // namespace Nemro::Document::FileFormat
