/*
 * Reads a layered image file section by section: header, colour mode data, image resources, layer
 * records with their channels, merged image. Each section records where it ended, and that
 * position leads to the next one; the merged image cannot start until the layer section has set
 * layerAndMaskInfoEnd. The header comes first, since version, colour space and sample type decide
 * how later lengths and samples are read. Reads are held inside their block by need and seekTo,
 * which throw FileFormatError. Pixel rows pass through a codec, are converted and stored, and step
 * the progress, where a cancel is noticed.
 */
#include "formats/psd/PsdFileStruct.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QBuffer>
#include <QSet>
#include <QCoreApplication>
#include <QIODevice>

#include "cmm/Profile.h"
#include "document/layers/MetaData.h"
#include "datastorage/pixels/ChannelFill.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/combiner/LayerCombinerBase.h"
#include "formats/base/FileFormatError.h"
#include "formats/JpegFileStruct.h"
#include "formats/TagsFileStruct.h"
#include "formats/codecs/PackBitsCodec.h"
#include "formats/codecs/ZipCodecs.h"
#include "formats/psd/PsdEngineData.h"
#include "formats/psd/PsdShapes.h"

namespace Nemro::Document::FileFormat {

namespace DS = Nemro::DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace PsdFileStructLocal {

// The signatures that may open a tagged block. Image resources and the blend part of a layer
// record accept the first one only.
constexpr uint32_t Sig8BIM = 0x3842494D;
constexpr uint32_t Sig8B64 = 0x38423634;

[[noreturn]] void damaged() { throw FileFormatError(FormatText("Damaged file!")); }
[[noreturn]] void readError() { throw FileFormatError(FormatText("Read error!")); }

// A cancel travels as the same exception type as damage and differs only by its message. Code that
// swallows damage has to ask this first and rethrow, and the text must stay equal to the one
// ProgressEngine::Next throws.
bool isCancel(const FileFormatError& e) { return e.Message() == FormatText("Canceled by user"); }

// Negative ids mean the same in every colour space; the others index the colour channels of the
// space. Id 3 is Black in CMYK but ChannelNone in RGB. ChannelNone marks an entry whose bytes are
// passed over without being decoded.
DS::Channel mapChannel(int id, DS::ColorSpace space)
{
    switch (id) {
    case -3: return DS::Extra;
    case -2: return DS::Mask;
    case -1: return DS::Alpha;
    default: break;
    }
    static const DS::Channel gray[] = {DS::Gray};
    static const DS::Channel rgb[] = {DS::Red, DS::Green, DS::Blue};
    static const DS::Channel cmyk[] = {DS::Cyan, DS::Magenta, DS::Yellow, DS::Black};
    static const DS::Channel lab[] = {DS::L, DS::A, DS::B};
    switch (space) {
    case DS::ColorSpaceGray: return id == 0 ? gray[0] : DS::ChannelNone;
    case DS::ColorSpaceRGB: return id >= 0 && id < 3 ? rgb[id] : DS::ChannelNone;
    case DS::ColorSpaceCMYK: return id >= 0 && id < 4 ? cmyk[id] : DS::ChannelNone;
    case DS::ColorSpaceLab: return id >= 0 && id < 3 ? lab[id] : DS::ChannelNone;
    default: return DS::ChannelNone;
    }
}

bool isAdjustmentKey(uint32_t key)
{
    static const uint32_t keys[] = {PsdKey("PtFl"), PsdKey("blnc"), PsdKey("blwh"), PsdKey("brit"), PsdKey("curv"),
                                    PsdKey("expA"), PsdKey("grdm"), PsdKey("hue "), PsdKey("hue2"), PsdKey("levl"),
                                    PsdKey("mixr"), PsdKey("nvrt"), PsdKey("phfl"), PsdKey("post"), PsdKey("selc"),
                                    PsdKey("thrs"), PsdKey("vibA")};
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// Global blocks whose length is 64-bit in PSB files.
bool wideGlobalKey(uint32_t key)
{
    // The question matters only for version 2: in version 1 these blocks have 4-byte lengths too.
    static const uint32_t keys[] = {PsdKey("LMsk"), PsdKey("Lr16"), PsdKey("Lr32"), PsdKey("Layr"), PsdKey("Mt16"),
                                    PsdKey("Mt32"), PsdKey("Mtrn"), PsdKey("Alph"), PsdKey("FMsk"), PsdKey("lnk2"),
                                    PsdKey("FEid"), PsdKey("FXid"), PsdKey("PxCD")};
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// Bytes of one sample in memory, not in the file: 1-bit images are widened to 8-bit samples, so
// they count as 1 here.
int sampleBytes(DS::ChannelType type)
{
    switch (type) {
    case DS::TypeUInt16: return 2;
    case DS::TypeFloat: return 4;
    default: return 1;
    }
}


// One decoded row of `n` samples of T; a short row is a read error.
template <typename T>
void decodeRow(BaseReadWrite& reader, T* row, unsigned n)
{
    if (n == 0) return;
    if (reader.ReadDecoded(row, n) < int(n)) readError();
}

// Samples of one decoded row in the program's form: integer CMYK colour samples inverted; floats
// stay as they are (outside 0..1 and NaN too), as the writer keeps them.
template <typename T>
void convertRow(T* row, unsigned n, bool invert)
{
    if constexpr (!std::is_same_v<T, float>) {
        // For 8-bit samples 30 becomes 225 and 0 becomes 255. Applying it twice gives the stored
        // value back, so a row must pass here exactly once.
        if (invert)
            for (unsigned i = 0; i < n; ++i) row[i] = T(std::numeric_limits<T>::max() - row[i]);
    }
}

// Run-length rows decoded from the channel's bytes in memory; rows of 16 and 32-bit samples are
// big-endian bytes, turned into the machine's order.
class MemoryPackBits {
public:
    explicit MemoryPackBits(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    template <typename T>
    void row(T* out, unsigned n)
    {
        unsigned char* bytes = reinterpret_cast<unsigned char*>(out);
        const size_t total = size_t(n) * sizeof(T);
        const auto* in = reinterpret_cast<const unsigned char*>(m_bytes.constData());
        const size_t size = size_t(m_bytes.size());
        size_t done = 0;
        // Decodes until the row is full. The position lives on between calls, so rows have to be
        // asked for in file order. A header of 2 copies three bytes, a header of -3 repeats the
        // next byte four times, and -128 does nothing.
        while (done < total) {
            if (m_pos >= size) readError();
            const int header = int(int8_t(in[m_pos++]));
            if (header >= 0) {
                // A literal that crosses the end of the row is cut there, and its bytes past the
                // row stay unread, as the run-length codec leaves them in its stream.
                const size_t count = size_t(header) + 1;
                const size_t take = std::min(count, total - done);
                if (m_pos + take > size) readError();
                std::memcpy(bytes + done, in + m_pos, take);
                m_pos += take;
                done += take;
            } else if (header != -128) {
                const size_t count = size_t(1 - header);
                if (m_pos >= size) readError();
                const unsigned char v = in[m_pos++];
                // A run longer than the rest of the row is cut, and its surplus does not carry
                // over to the next row.
                const size_t take = std::min(count, total - done);
                std::memset(bytes + done, v, take);
                done += take;
            }
        }
        if constexpr (sizeof(T) == 2) {
            for (unsigned i = 0; i < n; ++i) std::swap(bytes[2 * i], bytes[2 * i + 1]);
        } else if constexpr (sizeof(T) == 4) {
            for (unsigned i = 0; i < n; ++i) {
                std::swap(bytes[4 * i], bytes[4 * i + 3]);
                std::swap(bytes[4 * i + 1], bytes[4 * i + 2]);
            }
        }
    }
    // Lets readChannel place the stream just behind the bytes that the rows really used, since
    // decoding from memory does not move the stream.
    size_t Consumed() const { return m_pos; }

private:
    QByteArray m_bytes;
    size_t m_pos = 0;
};

}  // namespace PsdFileStructLocal

using namespace PsdFileStructLocal;

// Gives the mode number that compositeRecords hands to LayerCombinerBase. An unknown key falls
// back to 2, the same as "norm", so a layer with a strange mode still loads. Two keys share the
// number 12.
int PsdBlendMode(uint32_t key)
{
    switch (key) {
    case PsdKey("pass"): return 1;
    case PsdKey("norm"): return 2;
    case PsdKey("diss"): return 3;
    case PsdKey("dark"): return 10;
    case PsdKey("mul "): return 11;
    case PsdKey("idiv"):
    case PsdKey("lbrn"): return 12;
    case PsdKey("lite"): return 20;
    case PsdKey("scrn"): return 21;
    case PsdKey("div "): return 22;
    case PsdKey("lddg"): return 23;
    case PsdKey("over"): return 30;
    case PsdKey("sLit"): return 31;
    case PsdKey("hLit"): return 32;
    case PsdKey("diff"): return 40;
    case PsdKey("smud"): return 41;
    case PsdKey("fsub"): return 42;
    case PsdKey("fdiv"): return 43;
    default: return 2;
    }
}

// ---- progress -------------------------------------------------------------------------------

ProgressEngine::ProgressEngine(const BaseReadWrite* reader, DS::ProgressData* progress)
    : m_reader(reader), m_progress(progress), m_total(uint64_t(std::max<long long>(reader->Size(), 1)))
{
}

// Called once for each row. The percentage comes from the stream position, which may jump back
// after a seek, so only a rise above the highest value so far is reported: with 40 reported and
// the stream at 43 percent, done receives 3. The total is at least 1, so an empty file cannot
// cause a division by zero.
void ProgressEngine::Next()
{
    if (m_progress->isStopped()) throw FileFormatError(FormatText("Canceled by user"));
    const uint64_t pos = uint64_t(std::max<long long>(m_reader->Position(), 0));
    const uint32_t percent = uint32_t(pos * 100 / m_total);
    if (percent > m_last) {
        m_progress->done(int64_t(percent - m_last));
        m_last = percent;
    }
}

namespace PsdFileStructLocal {
// The engine over a progress record with its own nested range.
class IsolatedEngine : public ProgressEngine {
public:
    IsolatedEngine(const BaseReadWrite* reader, DS::ProgressData* progress)
        : ProgressEngine(reader, progress), m_range(progress)
    {
        // The member m_range is built before this body runs, so the estimate of 100 belongs to the
        // nested range and matches the percentages that Next reports.
        progress->setEstimate(100);
    }

private:
    DS::ProgressDataIsolation m_range;
};
}  // namespace PsdFileStructLocal

// ---- construction -----------------------------------------------------------------------------

PsdFileStruct::PsdFileStruct(QIODevice* device, unsigned short fileVersion)
    : BaseReadWrite(device, 0x4D4D), version(fileVersion), progress(new BaseProgressEngine)
{
    if (!device) throw FileFormatError(FormatText("Can not create PsdFileStruct!"));
    // A negative size becomes 0, and then each check against m_size that asks for bytes fails
    // instead of wrapping to a huge unsigned number.
    m_size = uint64_t(std::max<long long>(Size(), 0));
    Seek(0);
}

PsdFileStruct::~PsdFileStruct() = default;

void PsdFileStruct::StartProgress(DS::ProgressData* record)
{
    // The old engine goes first, so that its nested range is closed before a new one is opened,
    // possibly on the same record.
    progress.reset();
    if (record)
        progress.reset(new IsolatedEngine(this, record));
    else
        progress.reset(new BaseProgressEngine);
}

// An unknown number still installs the raw codec and reports false. The callers here reject
// numbers above 3 before they come this far, so they do not look at the result.
bool PsdFileStruct::SetCodec(unsigned int compression)
{
    using namespace Codecs;
    switch (compression) {
    case 0: BaseReadWrite::SetCodec(PCodec(new BaseCodec(this))); return true;
    case 1: BaseReadWrite::SetCodec(PCodec(new PackBitsCodec(this))); return true;
    case 2: BaseReadWrite::SetCodec(PCodec(new ZipCodec(this))); return true;
    case 3: BaseReadWrite::SetCodec(PCodec(new ZipPredCodec(this))); return true;
    default: BaseReadWrite::SetCodec(PCodec(new BaseCodec(this))); return false;
    }
}

// Makes sure that `bytes` more bytes lie before `end`. The test subtracts instead of adding,
// because pos + bytes could wrap around for a huge 64-bit length and pass. Called before lengths
// from the file are used to read or allocate.
void PsdFileStruct::need(uint64_t bytes, uint64_t end)
{
    const long long pos = Position();
    if (pos < 0 || uint64_t(pos) > end || bytes > end - uint64_t(pos)) readError();
}

// The end of the file itself is a valid target: a section may end there, and the next need then
// fails if anything more is wanted.
void PsdFileStruct::seekTo(uint64_t pos)
{
    if (pos > m_size || !Seek(pos)) readError();
}

// An id has two forms: a length of 0 followed by a four-byte code, or a length followed by that
// many characters. Zero bytes are removed from the second form only, so a four-byte code stays
// exactly four bytes.
QByteArray PsdFileStruct::readId(uint64_t end)
{
    need(4, end);
    const uint32_t length = ReadLong();
    const uint32_t n = length == 0 ? 4 : length;
    need(n, end);
    QByteArray id = Read(n);
    if (uint32_t(id.size()) != n) readError();
    if (length != 0) id.replace('\0', QByteArray());
    return id;
}

// The count is in UTF-16 units, hence the doubling, done in 64 bits so that it cannot wrap. Zero
// units are dropped wherever they stand, which also removes a terminator. The reserve is capped at
// 4096 units and longer texts simply grow.
QString PsdFileStruct::readUnicode(uint64_t end)
{
    need(4, end);
    const uint32_t count = ReadLong();
    need(uint64_t(count) * 2, end);
    QString text;
    text.reserve(int(std::min<uint32_t>(count, 4096)));
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned short unit = ReadWord();
        if (unit != 0) text.append(QChar(unit));
    }
    return text;
}

// ---- header and colour mode data ----------------------------------------------------------------

void PsdFileStruct::ReadFileHeader()
{
    seekTo(0);
    // The fixed header: 4 bytes signature, 2 version, 6 passed over, 2 channel count, 4 height, 4
    // width, 2 depth and 2 colour mode make 26.
    need(26, m_size);
    if (ReadLong() != 0x38425053) throw FileFormatError(FormatText("Bad File Format"));
    version = ReadWord();
    if (version != 1 && version != 2) throw FileFormatError(FormatText("Bad File Format"));
    for (int i = 0; i < 6; ++i) GetChar();
    channelCount = ReadWord();
    height = ReadLong();
    width = ReadLong();
    depth = ReadWord();
    colorMode = ReadWord();
    // The limits of the format, checked before anything is sized by them.
    if (channelCount < 1 || channelCount > MaxChannels || width < 1 || height < 1 || width > MaxSide() ||
        height > MaxSide())
        throw FileFormatError(FormatText("Damaged file!"));

    // Indexed by the colour mode. Mode 2 is listed as RGB because readMergedImage expands its
    // palette indexes to RGB. The ColorSpaceNone entries, and modes of 10 and above, are refused
    // just below.
    static const DS::ColorSpace spaces[] = {DS::ColorSpaceGray, DS::ColorSpaceGray, DS::ColorSpaceRGB,
                                            DS::ColorSpaceRGB,  DS::ColorSpaceCMYK, DS::ColorSpaceNone,
                                            DS::ColorSpaceNone, DS::ColorSpaceNone, DS::ColorSpaceGray,
                                            DS::ColorSpaceLab};
    colorSpace = colorMode < 10 ? spaces[colorMode] : DS::ColorSpaceNone;
    if (colorSpace == DS::ColorSpaceNone) throw FileFormatError(FormatText("Unsupported color space!"));
    // Depth 1 shares the 8-bit sample type: readMergedImage expands each bit to 0 or 255.
    switch (depth) {
    case 1:
    case 8: channelType = DS::TypeUInt8; break;
    case 16: channelType = DS::TypeUInt16; break;
    case 32: channelType = DS::TypeFloat; break;
    default: channelType = 0; throw FileFormatError(FormatText("Unsupported bit depth!"));
    }
}

void PsdFileStruct::ReadColorModeData(uint64_t position)
{
    seekTo(position);
    need(4, m_size);
    const uint32_t length = ReadLong();
    need(length, m_size);
    // Start of the image resources: the length field's own 4 bytes are added to the data. Set
    // before the return for an empty section, because the position is needed in that case too.
    colorModeDataEnd = position + uint64_t(length) + 4;
    if (length == 0) return;
    const QByteArray data = Read(length);
    if (uint32_t(data.size()) != length) readError();
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    // 768 bytes are three tables of 256 entries, all reds first, then greens, then blues. Any
    // other length is kept as raw bytes and leaves the palette empty, which startMergedImage
    // checks for indexed images.
    if (length == 768) {
        paletteRed.assign(bytes, bytes + 256);
        paletteGreen.assign(bytes + 256, bytes + 512);
        paletteBlue.assign(bytes + 512, bytes + 768);
    } else {
        colorModeData.assign(bytes, bytes + length);
    }
}

// ---- image resources ----------------------------------------------------------------------------

bool PsdFileStruct::ReadImageResources(uint64_t position, PContainerNode root)
{
    walkResources(position, &root, false);
    hasMergedTransparency = MergedAlpha();
    return hasMergedTransparency;
}

void PsdFileStruct::FindThumbnailResource(uint64_t position)
{
    try {
        // There is no tree to fill here. The list of wanted ids in walkResources leaves out the
        // resources that write to the root, so the null pointer is not followed; an id added to
        // that list must not need the root.
        walkResources(position, nullptr, true);
    } catch (const FileFormatError&) {
        // The thumbnail walk stops quietly at whatever it cannot read.
    }
}

bool PsdFileStruct::MergedAlpha() const
{
    // The evidence comes from two sections: the transparency index and the alpha identifiers from
    // the resources, the negative count from the layers. The answer may therefore turn true later,
    // which is why hasMergedTransparency is set again after the layer section.
    return transparencyIndex >= 0 || negativeLayerCount || (!alphaIdentifiers.empty() && *alphaIdentifiers.begin() == 0);
}

void PsdFileStruct::walkResources(uint64_t position, PContainerNode* root, bool thumbnailOnly)
{
    seekTo(position);
    need(4, m_size);
    const uint32_t length = ReadLong();
    if (uint64_t(length) > m_size - uint64_t(Position())) readError();
    const uint64_t end = position + 4 + length;
    // Noted before the walk, so that the layer section can be found even if the thumbnail walk
    // stops early. layersComposite also starts its second read from here.
    imageResourcesEnd = end;
    // A section without resources is valid: nothing to walk.
    if (length == 0) return;
    // 12 bytes are the smallest resource: 4 signature, 2 id, 2 for an empty padded name, 4 size.
    // An unknown signature ends the walk without an error.
    while (uint64_t(Position()) + 12 <= end) {
        if (ReadLong() != Sig8BIM) break;
        const uint16_t id = ReadWord();
        const unsigned n = GetChar();
        // The name and its length byte together take an even number of bytes. A length of 0 is
        // followed by 1 byte, a length of 3 by 3, a length of 4 by 5.
        const unsigned nameBytes = (n & 1) ? n : n + 1;
        need(nameBytes, end);
        Skip(nameBytes);
        need(4, end);
        const uint32_t dataSize = ReadLong();
        const uint64_t start = uint64_t(Position());
        const uint64_t left = end - start;
        if (dataSize > left) {
            if (thumbnailOnly) return;
            readError();
        }
        // Rounded up to even; a missing pad byte at the very end of the section is forgiven.
        const uint32_t size = uint32_t(std::min<uint64_t>(uint64_t(dataSize) + (dataSize & 1), left));
        const uint64_t next = start + size;
        if (size > 0) {
            // The thumbnail walk takes only the thumbnail and what gives its colours and
            // transparency a meaning; other resources are stepped over by their size.
            const bool wanted = !thumbnailOnly || id == 1036 || id == 1039 || id == 1046 || id == 1047 || id == 1053;
            if (wanted) {
                switch (id) {
                case 1005:
                    if (size >= 16) readResolution();
                    break;
                case 1024:
                    if (size >= 2) targetLayerIndex = ReadWord();
                    break;
                case 1026:
                    for (uint32_t i = 0; i < size / 2; ++i) layerGroupIds.push_back(ReadWord());
                    break;
                case 1028: {
                    const QByteArray block = Read(size);
                    TagsFileStruct tags(nullptr, 0x4D4D);
                    tags.ParseIPTC(*root, block);
                    break;
                }
                case 1032: readGuides(*root, size); break;
                case 1036: readThumbnailInfo(size); break;
                case 1039: {
                    iccProfile = Read(size);
                    if (uint32_t(iccProfile.size()) != size) {
                        iccProfile.clear();
                        if (thumbnailOnly) return;
                        readError();
                    }
                    break;
                }
                case 1046:
                    if (size >= 2) indexedColorCount = ReadWord();
                    break;
                case 1047:
                    if (size >= 2) transparencyIndex = int16_t(ReadWord());
                    break;
                case 1053:
                    for (uint32_t i = 0; i < size / 4; ++i) alphaIdentifiers.insert(ReadLong());
                    break;
                case 1058:
                case 1059: readEXIF(*root, size); break;
                case 1060: {
                    const QByteArray packet = Read(size);
                    PContainerNode xmp("XMP");
                    xmp.AddNode(PDataNode("XMLPacket", packet));
                    root->AddNode(xmp);
                    break;
                }
                case 1069: {
                    const unsigned count = ReadWord();
                    // The 2-byte count is part of the size: with a size of 10 and a count of 5
                    // only two ids are read, since a third would need 14 bytes.
                    for (unsigned i = 0; i < count && (i + 1) * 4 + 2 <= size; ++i) selectedLayerIds.insert(ReadLong());
                    break;
                }
                default: break;
                }
            }
        }
        // The cases above may leave part of a resource unread, so the next one is found from its
        // start and size, not from where the stream happens to stand.
        if (!Seek(next)) {
            if (thumbnailOnly) return;
            readError();
        }
    }
}

void PsdFileStruct::readResolution()
{
    // Both values are pixels per inch whatever the unit words say: those only name the unit the
    // resolution is shown in (1 inch, 2 centimetre). A centimetre display unit gives the
    // resolution per centimetre, as the metadata's unit then says.
    const uint32_t hRes = ReadLong();
    const uint16_t hUnit = ReadWord();
    ReadWord();
    const uint32_t vRes = ReadLong();
    ReadWord();
    ReadWord();
    // The values are fixed point with 16 fraction bits: 4718592 / 65536 gives 72 pixels per inch.
    // With a centimetre unit this becomes 72 / 2.54, about 28.35.
    xResolution = hRes / 65536.0;
    yResolution = vRes / 65536.0;
    // The horizontal unit decides for both directions. The results are the metadata's numbers: 3
    // for centimetre, 2 for inch.
    resolutionUnit = hUnit == 2 ? 3 : 2;
    if (resolutionUnit == 3) {
        xResolution /= 2.54;
        yResolution /= 2.54;
    }
}

void PsdFileStruct::readGuides(PContainerNode root, uint32_t size)
{
    if (size < 16) return;
    ReadLong();
    ReadLong();
    ReadLong();
    uint32_t count = ReadLong();
    // After the 16-byte head each guide takes 5 bytes, 4 for its position and 1 for its direction.
    // The loop is held by the declared count and by the bytes really there, so a false count ends
    // early without an error.
    uint32_t left = size - 16;
    QString horizontal, vertical;
    while (count > 0 && left >= 5) {
        // Signed, so a guide may lie left of or above the image. A stored 48 means 48 x 0.03125 =
        // 1.5 pixels.
        const int32_t location = int32_t(ReadLong());
        const unsigned direction = GetChar();
        // Positions are in 1/32 pixel: exact in a double.
        const QString text = GuidePositionText(location * 0.03125);
        (direction != 0 ? horizontal : vertical) += text;
        --count;
        left -= 5;
    }
    if (horizontal.isEmpty() && vertical.isEmpty()) return;
    // An existing container is reused, so that values already in it are kept; a new one is added
    // only when none holds anything. Files without guides returned earlier and get no empty
    // container.
    PContainerNode nemro = root.GetSubContainer("NEMRO");
    if (!nemro.HoldsAnything()) {
        nemro = PContainerNode("NEMRO");
        root.AddNode(nemro);
    }
    if (!horizontal.isEmpty()) nemro.AddNode(PDataNode("GuidelinesHorz", horizontal));
    if (!vertical.isEmpty()) nemro.AddNode(PDataNode("GuidelinesVert", vertical));
}

void PsdFileStruct::readThumbnailInfo(uint32_t size)
{
    // A resource too short for its own header holds no thumbnail.
    if (size < 28) return;
    // The fields must be read in this order: six longs and two words fill the 28 bytes, and
    // whatever follows is the compressed picture that LoadThumbnail decodes.
    PsdThumbnailInfo info;
    info.format = ReadLong();
    info.width = ReadLong();
    info.height = ReadLong();
    info.widthBytes = ReadLong();
    info.totalSize = ReadLong();
    info.compressedSize = ReadLong();
    info.bitsPerPixel = ReadWord();
    info.planes = ReadWord();
    thumbnailInfo = info;
    thumbnailData = Read(size - 28);
}

void PsdFileStruct::readEXIF(PContainerNode root, uint32_t size)
{
    // The buffer reads from this array in place, so the array has to outlive both the buffer and
    // the tag reader. The declaration order takes care of that.
    QByteArray block = Read(size);
    QBuffer buffer(&block);
    if (!buffer.open(QIODevice::ReadOnly)) return;
    TagsFileStruct tags(&buffer, 0x4D4D);
    tags.ReadMetaData(root);
}

// Without profile data the caller's pointer is left as it was. Otherwise it is replaced even when
// loading fails, so the result has to be checked before the profile is used.
bool PsdFileStruct::LoadICCProfile(DS::ProfilePtr& profile) const
{
    if (iccProfile.isEmpty()) return false;
    DS::ProfilePtr p(new CMM::cProfile());
    const bool ok = p->Load(reinterpret_cast<const unsigned char*>(iccProfile.constData()),
                            (unsigned long)iccProfile.size());
    profile = p;
    return ok;
}

void PsdFileStruct::AddStdContainer(PContainerNode root)
{
    // Run this after the header, the resolution and the metadata have been read: it only gathers
    // what is there at the time. Texts that are missing or blank after trimming get no node.
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    auto text = [&](const char* name) {
        const PDataNode node = ifd0.GetDataNode(name);
        // A node with neither values nor attributes stands for one that was not found, so its
        // first value is not asked for.
        if (node.Count() == 0 && node.Attributes().isEmpty()) return QString();
        return node.GetValue(0).toString().trimmed();
    };
    const QString make = text("Make"), model = text("Model"), artist = text("Artist"), copyright = text("Copyright");
    PContainerNode std = root.GetSubContainer("STD");
    if (!std.HoldsAnything()) {
        std = PContainerNode("STD");
        root.AddNode(std);
    }
    std.AddNode(PDataNode("XResolution", xResolution));
    std.AddNode(PDataNode("YResolution", yResolution));
    std.AddNode(PDataNode("ResolutionUnit", unsigned(resolutionUnit)));
    std.AddNode(PDataNode("Width", unsigned(width)));
    std.AddNode(PDataNode("Height", unsigned(height)));
    if (!make.isEmpty()) std.AddNode(PDataNode("Make", make));
    if (!model.isEmpty()) std.AddNode(PDataNode("Model", model));
    if (!artist.isEmpty()) std.AddNode(PDataNode("Author", artist));
    if (!copyright.isEmpty()) std.AddNode(PDataNode("Copyright", copyright));
}

// ---- descriptors --------------------------------------------------------------------------------

void PsdFileStruct::ReadDescriptor(PContainerNode parent, uint64_t end, int depth)
{
    // Each nested object or list raises the depth by one, so a file cannot drive the recursion of
    // ReadDescriptor and ReadKey without end.
    if (depth > MaxDescriptorDepth) damaged();
    // The display name is read only to move the stream past it; the container is named by the
    // class id.
    readUnicode(end);
    const QByteArray classId = readId(end);
    PContainerNode container(classId);
    // Added before its items are read: if a later item is damaged, the items read until then
    // remain under the parent. This relies on `container` and the added node being the same node.
    parent.AddNode(container);
    need(4, end);
    const uint32_t count = ReadLong();
    // Every item takes at least a key of one byte with its length and a type.
    if (uint64_t(count) * 9 > end - uint64_t(Position())) damaged();
    QSet<QByteArray> keys;
    for (uint32_t i = 0; i < count; ++i) {
        const QByteArray key = readId(end);
        // A key met again replaces its earlier item.
        const bool fresh = !keys.contains(key);
        keys.insert(key);
        ReadKey(key, container, end, depth, fresh);
    }
}

// Reads one item, starting at its 4-byte type code and leaving the stream right behind it. Most
// types carry no overall length, so even the items that are not kept must be parsed exactly, or
// the next key would be read from the wrong place.
void PsdFileStruct::ReadKey(const QByteArray& key, PContainerNode& container, uint64_t end, int depth, bool fresh)
{
    const auto add = [&](const auto& node) {
        if (fresh) container.AppendNewNode(node);
        else container.AddNode(node);
    };
    if (depth > MaxDescriptorDepth) damaged();
    need(4, end);
    const uint32_t type = ReadLong();
    switch (type) {
    case PsdKey("Objc"): {
        PContainerNode child(key);
        ReadDescriptor(child, end, depth + 1);
        add(child);
        break;
    }
    // Nothing of this object is kept, but its size is known only by reading it through.
    case PsdKey("GlbO"): {
        PContainerNode dropped(key);
        ReadDescriptor(dropped, end, depth + 1);
        break;
    }
    case PsdKey("TEXT"): add(PDataNode(key, readUnicode(end))); break;
    case PsdKey("UntF"): {
        need(12, end);
        const QByteArray unit = Read(4);
        const double value = ReadDouble();
        // The unit becomes a node name: key "Wdth" with unit "#Pxl" and value 3 gives a container
        // "Wdth" holding "#Pxl" = 3. Readers can tell the unit without an extra field.
        PContainerNode child(key);
        child.AddNode(PDataNode(unit, value));
        add(child);
        break;
    }
    case PsdKey("UnFl"): {
        need(8, end);
        Read(4);
        const uint32_t count = ReadLong();
        need(uint64_t(count) * 8, end);
        Skip(int64_t(count) * 8);
        break;
    }
    case PsdKey("VlLs"): {
        need(4, end);
        const uint32_t count = ReadLong();
        // Each list item has at least its 4-byte type code, so 1000 items declared with 100 bytes
        // left are refused before the loop starts.
        if (uint64_t(count) * 4 > end - uint64_t(Position())) damaged();
        PContainerNode child(key);
        // List items have no keys in the file and get their index as name: "0", "1", "2". Indexes
        // cannot repeat, so the items are appended as fresh.
        for (uint32_t i = 0; i < count; ++i) ReadKey(QByteArray::number(i, 10), child, end, depth + 1, true);
        add(child);
        break;
    }
    case PsdKey("bool"):
        need(1, end);
        add(PDataNode(key, int(GetChar())));
        break;
    case PsdKey("doub"):
        need(8, end);
        add(PDataNode(key, ReadDouble()));
        break;
    case PsdKey("enum"): {
        const QByteArray typeId = readId(end);
        const QByteArray valueId = readId(end);
        // The type of the enumeration becomes the node's name and the chosen member its value, one
        // level below the key.
        PContainerNode child(key);
        child.AddNode(PDataNode(typeId, valueId));
        add(child);
        break;
    }
    case PsdKey("long"):
        need(4, end);
        add(PDataNode(key, unsigned(ReadLong())));
        break;
    case PsdKey("comp"):
        need(8, end);
        Skip(8);
        break;
    case PsdKey("tdta"): {
        need(4, end);
        const uint32_t length = ReadLong();
        // Checked before the read, so a false length cannot ask for more memory than the block
        // holds.
        need(length, end);
        const uint64_t start = uint64_t(Position());
        const QByteArray data = Read(length);
        try {
            EPSParser parser(data);
            parser.GetTree(key, container);
        } catch (const FileFormatError&) {
            // Engine data that cannot be parsed leaves no node; the descriptor goes on.
        }
        // The place comes from the length, not from the parser, which works on its own copy of the
        // bytes. Engine data that failed to parse therefore does not disturb the items after it.
        seekTo(start + length);
        break;
    }
    case PsdKey("alis"): {
        need(4, end);
        const uint32_t length = ReadLong();
        need(length, end);
        Skip(length);
        break;
    }
    case PsdKey("type"):
    case PsdKey("GlbC"):
        readUnicode(end);
        readId(end);
        break;
    // A reference is a list of steps, and each form has a layout of its own. They are read only to
    // get past them and add no node. An unknown form has no known size and ends the descriptor as
    // damaged.
    case PsdKey("obj "): {
        need(4, end);
        const uint32_t count = ReadLong();
        if (uint64_t(count) * 4 > end - uint64_t(Position())) damaged();
        for (uint32_t i = 0; i < count; ++i) {
            need(4, end);
            switch (ReadLong()) {
            case PsdKey("prop"): readUnicode(end); readId(end); readId(end); break;
            case PsdKey("Clss"): readUnicode(end); readId(end); break;
            case PsdKey("Enmr"): readUnicode(end); readId(end); readId(end); readId(end); break;
            case PsdKey("rele"): readUnicode(end); readId(end); need(4, end); ReadLong(); break;
            case PsdKey("Idnt"):
            case PsdKey("indx"): need(4, end); ReadLong(); break;
            case PsdKey("name"): readUnicode(end); readId(end); readUnicode(end); break;
            default: damaged();
            }
        }
        break;
    }
    default:
        // A type whose length cannot be known: the rest of the block is not read from garbage.
        damaged();
    }
}

// ---- layer and mask information -----------------------------------------------------------------

void PsdFileStruct::ReadLayerAndMaskInfo(uint64_t position, bool records)
{
    // Version 2 files use 8-byte lengths for the section and the layer info. The size of the field
    // has to be right here, or everything after it is misread.
    const bool wide = version == 2;
    seekTo(position);
    need(wide ? 8 : 4, m_size);
    const uint64_t length = readLength(wide);
    const uint64_t start = uint64_t(Position());
    if (length > m_size - start) readError();
    const uint64_t end = start + length;
    // Set before anything can return, because the merged image starts here even in a file without
    // layers.
    layerAndMaskInfoEnd = end;
    if (length == 0) return;

    need(wide ? 8 : 4, end);
    const uint64_t infoLength = readLength(wide);
    const uint64_t infoStart = uint64_t(Position());
    if (infoLength > end - infoStart) damaged();
    if (!records) {
        // The sign of the layer count alone: a negative count makes the merged image's first
        // extra channel its transparency.
        if (infoLength >= 2) negativeLayerCount = int16_t(ReadWord()) < 0;
        hasMergedTransparency = MergedAlpha();
        return;
    }
    if (infoLength > 0) {
        const uint64_t infoEnd = infoStart + infoLength;
        // The number of records already present; the calls below handle only those appended after
        // it. Their order is fixed: readLayerStruct leaves the stream at the first channel's
        // bytes, noteChannelData computes offsets from that place without moving, and
        // readLayerData decodes from it.
        const size_t first = layers.size();
        readLayerStruct(infoEnd);
        noteChannelData(first);
        if (layerPixels) readLayerData(infoEnd, first);
        // Goes by the declared length, so padding after the channels, or channels left unread
        // because layerPixels is off, make no difference.
        seekTo(infoEnd);
    }
    if (uint64_t(Position()) + 4 <= end) {
        const uint32_t maskLength = ReadLong();
        if (maskLength > end - uint64_t(Position())) damaged();
        // The global mask info is passed over. The tagged blocks behind it may hold further layer
        // records.
        Skip(maskLength);
        readAdditionalLayerInfo(end - uint64_t(Position()), end);
    }
    hasMergedTransparency = MergedAlpha();
}

void PsdFileStruct::readAdditionalLayerInfo(uint64_t length, uint64_t end)
{
    uint64_t consumed = 0;
    while (consumed < length && uint64_t(Position()) + 12 <= end) {
        const uint32_t signature = ReadLong();
        if (signature != Sig8BIM && signature != Sig8B64) break;
        const uint32_t key = ReadLong();
        const bool wide = version == 2 && wideGlobalKey(key);
        // The 8-byte length applies only to the keys named in wideGlobalKey; other blocks keep 4
        // bytes in version 2 as well.
        need(wide ? 8 : 4, end);
        const uint64_t dataLength = readLength(wide);
        const uint64_t start = uint64_t(Position());
        const uint64_t available = end - start;
        if (dataLength > available) damaged();
        // Blocks are padded to a multiple of 4: a length of 10 takes 12 bytes. The padding is cut
        // at the end of the section, so a last block without it still passes.
        const uint64_t rounded = std::min<uint64_t>((dataLength + 3) & ~uint64_t(3), available);
        // The header counts too: signature, key and length make 12 bytes, or 16 with an 8-byte
        // length.
        consumed += (wide ? 16 : 12) + rounded;
        // These blocks hold a layer structure like the one in the layer info, so they go through
        // the same three calls and their records are appended to `layers`. Their end is the
        // unpadded length.
        if (key == PsdKey("Lr16") || key == PsdKey("Lr32")) {
            const uint64_t blockEnd = start + dataLength;
            const size_t first = layers.size();
            readLayerStruct(blockEnd);
            noteChannelData(first);
            if (layerPixels) readLayerData(blockEnd, first);
        }
        seekTo(start + rounded);
    }
}

uint64_t PsdFileStruct::readLayerStruct(uint64_t end)
{
    const bool wide = version == 2;
    need(2, end);
    const int16_t signedCount = int16_t(ReadWord());
    if (signedCount < 0) negativeLayerCount = true;
    // Widened to int before the sign is dropped, so -32768 gives 32768 instead of overflowing.
    const int count = std::abs(int(signedCount));
    uint64_t declared = 2;
    const int64_t limit = int64_t(MaxSide());
    for (int i = 0; i < count; ++i) {
        PSDLayerStruct record;
        // The index serves as id until an "lyid" block replaces it, which happens only when the
        // file lists selected layers.
        record.id = uint32_t(i);
        need(18, end);
        // The file gives top, left, bottom, right, while the rectangles and `outside` take left,
        // top, right, bottom. Mixing up the two orders would transpose layers without any error.
        const int32_t top = int32_t(ReadLong()), left = int32_t(ReadLong());
        const int32_t bottom = int32_t(ReadLong()), right = int32_t(ReadLong());
        const auto outside = [&](int64_t l, int64_t t, int64_t r, int64_t b) { return RectOutside(l, t, r, b, limit); };
        if (outside(left, top, right, bottom)) damaged();
        record.bounds = RectT<int>(left, top, right, bottom);
        record.offset = PointT<int>(left, top);
        record.shapesOffset = record.offset;
        const unsigned channels = ReadWord();
        if (channels > MaxChannels) damaged();
        need(uint64_t(channels) * (wide ? 10 : 6), end);
        bool transparency = false;
        for (unsigned c = 0; c < channels; ++c) {
            ChannelStruct entry;
            entry.psdId = int16_t(ReadWord());
            entry.length = readLength(wide);
            // An entry with an unknown id is kept as ChannelNone. Its length is still needed to
            // find the channels behind it.
            entry.channel = mapChannel(entry.psdId, colorSpace);
            if (entry.channel == DS::Alpha) transparency = true;
            record.channels.push_back(entry);
        }
        declared += 18 + uint64_t(channels) * (wide ? 10 : 6);
        if (!transparency) {
            // No transparency channel: the record starts out as a locked background. A stored
            // name, or a nonzero "lspf" block, replaces these defaults later.
            record.locks = 5;
            record.name = QCoreApplication::translate("Document", "Background");
        }
        // 4 bytes signature, 4 blend mode, 4 single bytes for opacity, clipping, flags and filler,
        // and 4 for the length of the extra data.
        need(16, end);
        if (ReadLong() != Sig8BIM) return declared;
        record.blendMode = PsdBlendMode(ReadLong());
        record.opacity = float(GetChar() / 255.0);
        record.clipping = GetChar();
        record.flags = GetChar();
        if (!(record.flags & 0x08) || !(record.flags & 0x10)) record.nameSource = PsdKey("layr");
        if (record.flags & 0x01) record.locks |= 4;
        // The file flag 0x02 means hidden, while bit 1 of the state means shown, hence the
        // negation.
        if (!(record.flags & 0x02)) record.state |= 1;
        GetChar();
        const uint32_t extraLength = ReadLong();
        need(extraLength, end);
        const uint64_t extraEnd = uint64_t(Position()) + extraLength;

        // Layer mask data: none, or the rectangle, default colour and flags followed by whatever
        // the flags add (mask parameters, the real mask), of which only the 36-byte form's real
        // mask rectangle is read.
        need(4, extraEnd);
        const uint32_t maskLength = ReadLong();
        need(maskLength, extraEnd);
        const uint64_t maskEnd = uint64_t(Position()) + maskLength;
        // No mask data counts as usable. The flag only turns false for data that exist but give no
        // rectangle within reach.
        bool maskUsable = maskLength == 0;
        if (maskLength >= 18) {
            const int32_t mt = int32_t(ReadLong()), ml = int32_t(ReadLong());
            const int32_t mb = int32_t(ReadLong()), mr = int32_t(ReadLong());
            record.maskColor = GetChar();
            record.maskFlags = GetChar();
            if (!outside(ml, mt, mr, mb)) {
                maskUsable = true;
                record.maskRect = RectT<int>(ml, mt, mr, mb);
                if (!(record.maskFlags & 0x01)) record.state |= 2;
            }
            // 36 bytes are the 18 just read, 2 more bytes and a second rectangle of 16. A bad
            // second rectangle is ignored and the first one stays in use.
            if (maskLength == 36 && maskUsable) {
                GetChar();
                GetChar();
                const int32_t rt = int32_t(ReadLong()), rl = int32_t(ReadLong());
                const int32_t rb = int32_t(ReadLong()), rr = int32_t(ReadLong());
                if (!outside(rl, rt, rr, rb)) record.realMaskRect = RectT<int>(rl, rt, rr, rb);
            }
        }
        if (!maskUsable) {
            // Mask data too short for its rectangle, or a rectangle beyond reach: the mask is left
            // out.
            for (ChannelStruct& entry : record.channels)
                if (entry.channel == DS::Mask || entry.channel == DS::Extra) entry.channel = DS::ChannelNone;
        }
        seekTo(maskEnd);

        // Blending ranges.
        need(4, extraEnd);
        const uint32_t rangesLength = ReadLong();
        need(rangesLength, extraEnd);
        const uint64_t rangesEnd = uint64_t(Position()) + rangesLength;
        auto readRange = [&](BlendingRange& r) {
            r.blackLow = GetChar();
            r.blackHigh = GetChar();
            r.whiteLow = GetChar();
            r.whiteHigh = GetChar();
            r.MakeMonotone();
        };
        if (rangesLength >= 8) {
            readRange(record.grayRanges.source);
            readRange(record.grayRanges.destination);
            // Each pair of ranges takes 8 bytes and the first pair is the grey one: 40 bytes leave
            // four channel pairs. A length that is no multiple of 8 yields the grey pair alone.
            if (rangesLength % 8 == 0) {
                const size_t n = rangesLength / 8 - 1;
                if (record.channelRanges.size() < n) record.channelRanges.resize(n);
                for (size_t c = 0; c < n; ++c) {
                    readRange(record.channelRanges[c].source);
                    readRange(record.channelRanges[c].destination);
                }
            }
        }
        seekTo(rangesEnd);

        // Pascal name padded to a multiple of 4 with its length byte.
        need(1, extraEnd);
        const unsigned nameLength = GetChar();
        // Bytes that follow the length byte, so that both together are a multiple of 4. A name of
        // 5 takes 7 bytes (8 in all), an empty name takes 3.
        const unsigned nameField = ((nameLength + 1 + 3) & ~3u) - 1;
        need(nameField, extraEnd);
        const QByteArray name = Read(nameLength);
        Skip(int64_t(nameField) - name.size());
        // A record without transparency is a background; the name the file gives it is kept
        // all the same (files from other programs name opaque layers of their own).
        if (transparency || !name.isEmpty()) record.name = QString::fromLocal8Bit(name);

        ShapesLayer::HolderPtr holder(new ShapesLayer::sDataHolder);
        holder.exclusiveData()->params.fillMode = 1;
        const QByteArray index = QByteArray::number(i, 10);
        record.typeData.SetName(index);
        record.solidColorData.SetName(index);
        record.gradientData.SetName(index);
        record.strokeData.SetName(index);
        // Collected anew for each record. The warnings are written after all blocks are read,
        // because a "luni" block may still change the name they quote. Equal texts are added only
        // once.
        damagedKeys.clear();
        readRecordBlocks(record, holder, extraEnd);
        seekTo(extraEnd);
        for (const uint32_t key : damagedKeys) {
            const char code[4] = {char(key >> 24), char(key >> 16), char(key >> 8), char(key)};
            const QString text = FormatText("The damaged '%1' block of the layer \"%2\" was skipped.")
                                     .arg(QString::fromLatin1(code, 4), record.name);
            if (!warnings.contains(text)) warnings.append(text);
        }
        // The document blends a layer by its grey ranges alone: ranges of single channels are
        // left out, and the load says so.
        if (std::any_of(record.channelRanges.begin(), record.channelRanges.end(),
                        [](const BlendingRanges& r) { return !r.IsDefault(); })) {
            const QString text =
                FormatText("The blending ranges of single channels of the layer \"%1\" were left out.").arg(record.name);
            if (!warnings.contains(text)) warnings.append(text);
        }

        // Done after the blocks, since colour, gradient and stroke may come in any order and each
        // of these calls needs its finished tree.
        GetSolidColor(*holder.exclusiveData(), record.solidColorData);
        GetGradient(*holder.exclusiveData(), record.gradientData);
        GetVectorStrokeData(*holder.exclusiveData(), record);
        // Only these two name sources make a shapes layer. Its fill and pen follow the enabled
        // flags, and its offset is that of the shapes instead of the pixel rectangle.
        if (record.nameSource == PsdKey("cont") || record.nameSource == PsdKey("shap")) {
            ShapesLayer::sDataHolder* h = holder.exclusiveData();
            if (!record.fillEnabled) h->params.fillMode = 0;
            h->params.penMode = record.strokeEnabled ? 1 : 0;
            record.shapesData = holder;
            record.offset = record.shapesOffset;
        } else if (holder->shapes && !holder->shapes->Paths().empty()) {
            // Only a shapes layer holds paths: the record's pixels keep their own place and its
            // vector mask is left out.
            const QString text = FormatText("The vector mask of the layer \"%1\" was left out.").arg(record.name);
            if (!warnings.contains(text)) warnings.append(text);
        }
        layers.push_back(record);
        declared += 16 + extraLength;
    }
    return declared;
}

// Reads the tagged blocks of one record. Damage inside a block costs only that block, but a block
// length that leaves the record is thrown outside the try and fails the load, because the next
// block could no longer be found.
void PsdFileStruct::readRecordBlocks(PSDLayerStruct& record, ShapesLayer::HolderPtr& holder, uint64_t end)
{
    while (uint64_t(Position()) + 12 <= end) {
        const uint32_t signature = ReadLong();
        if (signature != Sig8BIM && signature != Sig8B64) break;
        const uint32_t key = ReadLong();
        const uint32_t length = ReadLong();
        const uint64_t start = uint64_t(Position());
        if (length > end - start) damaged();
        const uint64_t blockEnd = start + length;
        bool overrun = false;
        try {
            switch (key) {
            case PsdKey("luni"): {
                const QString name = readUnicode(blockEnd);
                // Replaces the name read earlier in the local 8-bit encoding, so letters outside
                // that encoding are kept.
                record.name = name;
                break;
            }
            case PsdKey("lnsr"):
                if (length >= 4) record.nameSource = ReadLong();
                break;
            case PsdKey("lyid"):
                if (length >= 4) {
                    const uint32_t id = ReadLong();
                    // File ids are wanted only to match the ids of resource 1069, so the image
                    // resources must be read before the layers for this to work.
                    if (!selectedLayerIds.empty()) record.id = id;
                }
                break;
            case PsdKey("lspf"):
                if (length >= 4) {
                    const uint32_t value = ReadLong();
                    // The bits are reordered: 1 becomes 4, 2 stays 2 and 4 becomes 1, so a value
                    // of 3 gives 6. With the top bit set the result is 16 alone. Zero leaves the
                    // locks set so far.
                    if (value != 0)
                        record.locks = (value & 0x80000000u)
                                           ? 16
                                           : ((value & 1) ? 4 : 0) | ((value & 2) ? 2 : 0) | ((value & 4) ? 1 : 0);
                }
                break;
            case PsdKey("lsct"):
                if (length >= 4) {
                    record.sectionType = ReadLong();
                    // Longer blocks carry a blend mode of their own for the group, which replaces
                    // the one in the record's fixed part.
                    if (length >= 12 && ReadLong() == Sig8BIM) record.blendMode = PsdBlendMode(ReadLong());
                }
                break;
            case PsdKey("brst"):
                for (uint32_t i = 0; i < length / 4; ++i) record.blendRestrictions.insert(ReadLong());
                break;
            case PsdKey("TySh"):
                // The type data are read as far as they go, up to the record's end: contents that
                // run past the block's own length are a damaged file, not a damaged block.
                // Whatever stops them once they have gone past the block's end (the record's end,
                // or bytes after the block that are no type data) is that damage too.
                try {
                    readLayerTextData(record, end);
                } catch (const FileFormatError& e) {
                    if (isCancel(e)) throw;
                    if (e.Message() != FormatText("Read error!") && uint64_t(Position()) <= blockEnd) throw;
                    overrun = true;
                }
                if (uint64_t(Position()) > blockEnd) overrun = true;
                break;
            case PsdKey("SoCo"): readDescriptorBlock(record.solidColorData, blockEnd, false); break;
            case PsdKey("GdFl"): readDescriptorBlock(record.gradientData, blockEnd, false); break;
            case PsdKey("vstk"): readDescriptorBlock(record.strokeData, blockEnd, false); break;
            case PsdKey("vscg"): {
                // The first word tells which kind of fill follows; the rest is laid out as in the
                // separate "SoCo" and "GdFl" blocks and goes into the same trees.
                need(4, blockEnd);
                const uint32_t content = ReadLong();
                if (content == PsdKey("SoCo"))
                    readDescriptorBlock(record.solidColorData, blockEnd, false);
                else if (content == PsdKey("GdFl"))
                    readDescriptorBlock(record.gradientData, blockEnd, false);
                break;
            }
            case PsdKey("vmsk"):
            case PsdKey("vsms"): readVectorMask(*holder.exclusiveData(), record, blockEnd); break;
            default:
                if (isAdjustmentKey(key)) record.adjustmentKey = key;
                break;
            }
        } catch (const FileFormatError& e) {
            if (isCancel(e)) throw;
            // The block is damaged: what it gave so far stays, the next block is read in place,
            // and the load says which block of which layer was left out.
            ++damagedBlocks;
            damagedKeys.push_back(key);
        }
        // Thrown after the catch, which would otherwise take it for an ordinary damaged block and
        // go on.
        if (overrun) damaged();
        // Many blocks are read in part or not at all; the next one is found from this block's
        // length.
        seekTo(blockEnd);
    }
}

void PsdFileStruct::readDescriptorBlock(PContainerNode container, uint64_t end, bool)
{
    // A 4-byte word stands in front of the descriptor and is not kept.
    need(4, end);
    ReadLong();
    ReadDescriptor(container, end, 0);
}

void PsdFileStruct::readLayerTextData(PSDLayerStruct& record, uint64_t end)
{
    // Checks the fixed part in one go: a word, six doubles of the transform, another word and a
    // long.
    need(2 + 48 + 2 + 4, end);
    ReadWord();
    PDataNode transform("Transform");
    for (int i = 0; i < 6; ++i) transform.AddValue(ReadDouble());
    record.typeData.AddNode(transform);
    ReadWord();
    ReadLong();
    // Two descriptors follow, each behind its own leading words, and both are added to typeData.
    // Nodes are added as they are read, so text that was read survives damage in the second
    // descriptor.
    ReadDescriptor(record.typeData, end, 0);
    need(6, end);
    ReadWord();
    ReadLong();
    ReadDescriptor(record.typeData, end, 0);
    need(16, end);
    PDataNode rectangle("Rectangle");
    for (int i = 0; i < 4; ++i) rectangle.AddValue(ReadFloat());
    record.typeData.AddNode(rectangle);
}

void PsdFileStruct::readVectorMask(ShapesLayer::sDataHolder& holder, PSDLayerStruct& record, uint64_t end)
{
    need(8, end);
    ReadLong();
    ReadLong();
    std::vector<ShapeKnots> paths;
    // Records have a fixed 26 bytes: 2 for the selector and 24 of content. Each case must use up
    // exactly 24, or the records after it are read out of step.
    while (uint64_t(Position()) + 26 <= end) {
        const unsigned selector = ReadWord();
        switch (selector) {
        case 0:
        case 3: {
            const unsigned count = ReadWord();
            const unsigned operation = ReadWord();
            ShapeKnots knots;
            // Selector 0 starts a closed subpath and 3 an open one. The knots that follow are
            // added to the latest path. The declared count only sizes the reserve, capped at 1024,
            // so a false count costs little.
            knots.closed = selector == 0;
            knots.createMode = operation == 3 ? 2 : operation == 2 ? 1 : 0;
            knots.knots.reserve(std::min(count, 1024u));
            paths.push_back(knots);
            Skip(20);
            break;
        }
        case 1:
        case 2:
        case 4:
        case 5: {
            double v[6];
            // Fixed point with 24 fraction bits: 8388608 is 0.5. BuildVectorShapes receives the
            // image's width and height along with these fractions.
            for (double& value : v) value = int32_t(ReadLong()) / 16777216.0;
            // A knot before any subpath record has no path to go to.
            if (!paths.empty()) {
                BezierKnot knot;
                // Each pair in the file has the vertical value first, so the two are swapped here.
                knot.preceding = {v[1], v[0]};
                knot.anchor = {v[3], v[2]};
                knot.leaving = {v[5], v[4]};
                paths.back().knots.push_back(knot);
            }
            break;
        }
        default: Skip(24); break;
        }
    }
    BuildVectorShapes(holder, paths, width, height, record.shapesOffset);
}

void PsdFileStruct::noteChannelData(size_t firstRecord)
{
    uint64_t at = uint64_t(Position());
    // Keeps channelData[i] in step with layers[i]: the entries of earlier records stay, and stale
    // ones from this record on are dropped.
    channelData.resize(firstRecord);
    for (size_t r = firstRecord; r < layers.size(); ++r) {
        channelData.push_back(at);
        // Capped at the file size for each entry, so that a few huge 64-bit lengths cannot wrap
        // the sum back to a position that looks valid.
        for (const ChannelStruct& entry : layers[r].channels) at += std::min<uint64_t>(entry.length, m_size);
    }
}

uint64_t PsdFileStruct::readLayerData(uint64_t end, size_t firstRecord)
{
    const uint64_t start = uint64_t(Position());
    uint64_t offset = 0;
    for (size_t r = firstRecord; r < layers.size(); ++r) {
        PSDLayerStruct& record = layers[r];
        for (ChannelStruct& entry : record.channels) {
            // Written as a subtraction that cannot go below zero, so neither a large offset nor a
            // large length can wrap around.
            if (entry.length > end - start - std::min(offset, end - start)) readError();
            const uint64_t channelStart = start + offset;
            const uint64_t channelEnd = channelStart + entry.length;
            // Moved on before any skip below: a channel that is not decoded still takes up its
            // bytes.
            offset += entry.length;
            if (entry.channel == DS::ChannelNone || entry.length < 2) continue;
            RectT<int> rect = record.bounds;
            if (entry.channel == DS::Mask || entry.channel == DS::Extra) {
                rect = entry.channel == DS::Extra && !record.realMaskRect.isEmpty() ? record.realMaskRect
                                                                                     : record.maskRect;
                // Mask bytes without a rectangle of their own are read with the layer's bounds. At
                // least 3 bytes are asked for, the compression word and one byte of data.
                if (rect.isEmpty() && entry.length >= 3) rect = record.bounds;
            }
            seekTo(channelStart);
            if (rect.isEmpty()) continue;
            // The channel is made only for a size its bytes can fill.
            const unsigned compression = ReadWord();
            checkCodedSize(entry.length - 2, uint64_t(rect.width()) * uint64_t(rect.height()) * uint64_t(sampleBytes(channelType)),
                           compression);
            // The compression was read ahead only for the size check. readChannel reads it itself,
            // so the stream goes back to the start of the channel.
            seekTo(channelStart);
            DS::DataChannel::shared_ptr_t data(new DS::DataChannel(rect.size(), channelType));
            // The real mask is passed as Mask, because readChannel spares only Alpha and Mask from
            // the CMYK inversion. Its data still land in the Extra entry.
            readChannel(*data.exclusiveData(), entry.channel == DS::Extra ? DS::Mask : entry.channel, channelEnd);
            entry.data = data;
        }
    }
    seekTo(start + std::min(offset, end - start));
    return offset;
}

void PsdFileStruct::checkCodedSize(uint64_t available, uint64_t rawBytes, unsigned compression) const
{
    // The most a byte of each compression can stand for: what the data can fill is all that is
    // allocated for it.
    uint64_t most = 0;
    switch (compression) {
    case 0: most = available; break;
    // The densest run-length code is 2 bytes for 128, that is 64 for each byte. For deflate the
    // limit is 1032 to 1. So 100 run-length bytes can stand for 6400 raw ones at most, and a
    // larger image is refused before it is allocated.
    case 1: most = available * 64; break;
    default: most = available * 1032; break;
    }
    if (rawBytes > most) readError();
}

void PsdFileStruct::readChannel(DS::DataChannel& channel, DS::Channel id, uint64_t end)
{
    need(2, end);
    const unsigned compression = ReadWord();
    if (compression > 3) damaged();
    SetCodec(compression);
    const unsigned w = unsigned(channel.width()), h = unsigned(channel.height());
    const int s = sampleBytes(channelType);
    if (compression == 1) {
        // The table of row byte counts is checked and passed over. Rows are decoded one after
        // another here, so their separate lengths are not needed.
        const uint64_t table = uint64_t(h) * (version == 2 ? 4 : 2);
        need(table, end);
        Skip(int64_t(table));
    }
    checkCodedSize(end - uint64_t(Position()), uint64_t(w) * h * s, compression);
    // Transparency and masks keep their values in CMYK files; only the ink channels are stored the
    // other way round.
    const bool invert = colorSpace == DS::ColorSpaceCMYK && id != DS::Alpha && id != DS::Mask;
    std::unique_ptr<MemoryPackBits> memory;
    const uint64_t dataStart = uint64_t(Position());
    if (compression == 1) {
        // The run-length bytes are fetched in one read and decoded from memory. The stream goes
        // back to the start at once and is moved on by Consumed after the last row.
        memory.reset(new MemoryPackBits(Read(int64_t(end - dataStart))));
        seekTo(dataStart);
    }
    // Rows are gathered a band of tiles high and stored together, so that every tile is written
    // and checked for a single value once.
    auto rows = [&](auto sample) {
        using T = decltype(sample);
        const unsigned band = std::min(h, 64u);
        // One spare sample keeps the buffer from being empty when the channel has no width.
        std::vector<T> strip(size_t(w) * band + 1, T(0));
        for (unsigned y0 = 0; y0 < h; y0 += band) {
            // The last band may be lower: a height of 150 is stored as 64, 64 and 22 rows.
            const unsigned n = std::min(band, h - y0);
            for (unsigned r = 0; r < n; ++r) {
                T* row = strip.data() + size_t(r) * w;
                if (memory)
                    memory->row(row, w);
                else
                    decodeRow(*this, row, w);
                convertRow(row, w, invert);
                progress->Next();
            }
            DS::setData(channel, RectT<int>(0, int(y0), int(w), int(y0 + n)), strip.data(), w * unsigned(s));
        }
    };
    switch (channelType) {
    case DS::TypeUInt16: rows(uint16_t(0)); break;
    case DS::TypeFloat: rows(float(0)); break;
    default: rows(uint8_t(0)); break;
    }
    if (memory) seekTo(dataStart + memory->Consumed());
    GetCodec()->FlushData();
    // Rows that reach into the next channel are damage, not data.
    if (compression < 2 && uint64_t(Position()) > end) readError();
}

// ---- merged image -------------------------------------------------------------------------------

unsigned PsdFileStruct::ReductionFor(uint32_t w, uint32_t h, unsigned side)
{
    // Finds the strongest halving that still leaves a side of at least `side`. For 4000 x 3000 and
    // a side of 500 the tests halve to 2000, 1000, 500 and 250; only 250 is below 500, so the
    // factor is 8 and the reduced image is 500 x 375. Factors end at 32.
    unsigned shift = 1;
    for (unsigned f = 1; f <= 16; f *= 2, ++shift)
        if ((w >> shift) < side && (h >> shift) < side) return f;
    return 32;
}

void PsdFileStruct::ReadImage(DS::PixelPlane& full, DS::PixelPlane& reduced, unsigned maxSide)
{
    readMergedImage(&full, &reduced, ReductionFor(width, height, maxSide));
}

void PsdFileStruct::ReadScaledImage(DS::PixelPlane& plane, unsigned scale)
{
    if (scale <= 1)
        readMergedImage(&plane, nullptr, 1);
    else
        readMergedImage(nullptr, &plane, scale);
}

PsdFileStruct::MergedStart PsdFileStruct::startMergedImage()
{
    // The merged image is found through the end of the layer section, so ReadLayerAndMaskInfo must
    // have run, at least without records.
    if (layerAndMaskInfoEnd == 0) readError();
    const bool indexed = colorMode == 2;
    if (indexed && (depth != 8 || paletteRed.size() != 256))
        throw FileFormatError(FormatText(depth != 8 ? "Unsupported bit depth!" : "Damaged file!"));
    if (depth == 1 && colorMode != 0) throw FileFormatError(FormatText("Unsupported bit depth!"));

    const unsigned colours = unsigned(DS::ChannelSet::standardChannels(colorSpace, false).count());
    const unsigned fileColours = indexed ? 1u : colours;
    if (channelCount < fileColours) damaged();
    MergedStart start;
    // Signs of transparency are not enough: the file also needs a channel beyond its colours. RGB
    // with such a channel gives 4 file channels.
    start.alpha = MergedAlpha() && channelCount > fileColours;
    // An indexed image gets its alpha from the palette index, not from a channel, so its count of
    // file channels stays 1.
    if (indexed) start.alpha = transparencyIndex >= 0;
    start.fileChannels = fileColours + (start.alpha && !indexed ? 1u : 0u);

    seekTo(layerAndMaskInfoEnd);
    need(2, m_size);
    start.compression = ReadWord();
    if (start.compression > 3) damaged();
    const unsigned w = width, h = height;
    // Rows of single bits are rounded up to whole bytes: 10 pixels take 2 bytes.
    start.rowBytes = depth == 1 ? (w + 7) / 8 : w * depth / 8;
    if (start.compression == 1) {
        // The table lists the rows of all channels in the file, also those that will not be
        // decoded, so it is sized by channelCount and not by fileChannels.
        const uint64_t table = uint64_t(channelCount) * h * (version == 2 ? 4 : 2);
        need(table, m_size);
        Skip(int64_t(table));
    }
    checkCodedSize(m_size - uint64_t(Position()), uint64_t(start.rowBytes) * h * start.fileChannels, start.compression);
    return start;
}

void PsdFileStruct::MergedLayout(ImageHeader& header)
{
    // Runs the checks of the real read without decoding anything, so a file refused there at the
    // start is refused here too. The channels include alpha, as readMergedImage makes them.
    startMergedImage();
    header.size = SizeT<int>(int(width), int(height));
    header.channels = DS::ChannelSet::standardChannels(colorSpace, true);
    header.type = channelType;
}

void PsdFileStruct::readMergedImage(DS::PixelPlane* full, DS::PixelPlane* reduced, unsigned step)
{
    step = std::max(1u, step);
    const bool indexed = colorMode == 2;
    const MergedStart start = startMergedImage();
    const bool alpha = start.alpha;
    const unsigned fileChannels = start.fileChannels, rowBytes = start.rowBytes;
    SetCodec(start.compression);
    std::vector<DS::Channel> targets;
    for (DS::Channel id : DS::ChannelSet::standardChannels(colorSpace, false)) targets.push_back(id);
    const unsigned w = width, h = height;

    const DS::ChannelSet planeChannels = DS::ChannelSet::standardChannels(colorSpace, true);
    // Rounded up, so that the last partial step still gets a pixel: width 10 with step 4 gives 3
    // columns, taken from 0, 4 and 8.
    const unsigned rw = (w + step - 1) / step, rh = (h + step - 1) / step;
    if (full) {
        DS::PixelPlane made(planeChannels, channelType, SizeT<int>(int(w), int(h)));
        full->swap(made);
    }
    if (reduced) {
        DS::PixelPlane made(planeChannels, channelType, SizeT<int>(int(rw), int(rh)));
        reduced->swap(made);
    }
    const int s = sampleBytes(channelType);
    const bool invert = colorSpace == DS::ColorSpaceCMYK;

    // One converted row of one channel into both planes.
    auto store = [&](DS::Channel id, unsigned y, const void* row, auto sample) {
        using T = decltype(sample);
        if (full) DS::setData(*full->channelWriteOnly(id), RectT<int>(0, int(y), int(w), int(y) + 1), row, w * s);
        // The reduced plane takes each step-th pixel of each step-th row without averaging. Both
        // planes are filled from the same decoded row, so the file is read only once.
        if (reduced && y % step == 0) {
            std::vector<T> small(rw);
            const T* in = static_cast<const T*>(row);
            for (unsigned x = 0; x < rw; ++x) small[x] = in[size_t(x) * step];
            DS::setData(*reduced->channelWriteOnly(id), RectT<int>(0, int(y / step), int(rw), int(y / step) + 1),
                        small.data(), rw * s);
        }
    };

    if (indexed) {
        std::vector<uint8_t> index(w + 1), r(w), g(w), b(w), a(w);
        for (unsigned y = 0; y < h; ++y) {
            decodeRow(*this, index.data(), w);
            for (unsigned x = 0; x < w; ++x) {
                const uint8_t i = index[x];
                // The index needs no check: startMergedImage has made sure that the palette has
                // 256 entries, and a byte cannot point past them.
                r[x] = paletteRed[i];
                g[x] = paletteGreen[i];
                b[x] = paletteBlue[i];
                a[x] = transparencyIndex >= 0 && i == transparencyIndex ? 0 : 255;
            }
            store(DS::Red, y, r.data(), uint8_t(0));
            store(DS::Green, y, g.data(), uint8_t(0));
            store(DS::Blue, y, b.data(), uint8_t(0));
            if (alpha) store(DS::Alpha, y, a.data(), uint8_t(0));
            progress->Next();
        }
    } else {
        // The file holds the channels one after another, each with all its rows, so they have to
        // be decoded in this order. Channels behind the ones counted here are not reached.
        for (unsigned c = 0; c < fileChannels; ++c) {
            const DS::Channel id = c < targets.size() ? targets[c] : DS::Alpha;
            const bool inv = invert && id != DS::Alpha;
            auto rows = [&](auto sample) {
                using T = decltype(sample);
                std::vector<T> row(size_t(w) + 1, T(0));
                for (unsigned y = 0; y < h; ++y) {
                    decodeRow(*this, row.data(), w);
                    convertRow(row.data(), w, inv);
                    store(id, y, row.data(), sample);
                    progress->Next();
                }
            };
            if (depth == 1) {
                std::vector<uint8_t> bits(rowBytes + 1), row(w);
                for (unsigned y = 0; y < h; ++y) {
                    decodeRow(*this, bits.data(), rowBytes);
                    // The highest bit is the leftmost pixel, and a set bit is black. Pixel 10 is
                    // in byte 1 under the mask 0x80 >> 2 = 0x20.
                    for (unsigned x = 0; x < w; ++x) row[x] = (bits[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
                    store(id, y, row.data(), uint8_t(0));
                    progress->Next();
                }
            } else if (depth == 16) {
                rows(uint16_t(0));
            } else if (depth == 32) {
                rows(float(0));
            } else {
                rows(uint8_t(0));
            }
        }
    }
    if (alpha && !indexed) {
        // The colour was stored matted with white: taken off again with the alpha. Files of
        // other programs (ImageMagick's) may hold straight colour, which stays as it is; float
        // data are always matted.
        const DS::PixelPlane* sample = full ? full : reduced;
        // Decided once, on the plane as it was stored, and applied to both planes. The step is 1
        // for the full plane because its coordinates are already those of the image.
        if (sample && (channelType == DS::TypeFloat || mattedWithWhite(*sample, full ? 1u : step)))
            for (DS::PixelPlane* plane : {full, reduced})
                if (plane) unmatte(*plane);
    }
    if (!alpha) {
        // The planes are made with an alpha channel in any case, so without one in the file it is
        // filled as fully opaque.
        for (DS::PixelPlane* plane : {full, reduced})
            if (plane) DS::fillFullValue(*plane->channelWriteOnly(DS::Alpha), plane->bounds());
    }
}

namespace PsdFileStructLocal {

// Evenly spread positions 0 .. size - 1, at most `most` of them, ascending.
std::vector<unsigned> spread(unsigned size, unsigned most)
{
    std::vector<unsigned> out;
    const unsigned n = std::min(size, most);
    // Ten positions with at most four wanted give 0, 2, 5 and 7. The product is formed in 64 bits
    // so that it cannot wrap, and a size of 0 skips the loop and its division.
    for (unsigned i = 0; i < n; ++i) out.push_back(unsigned(uint64_t(i) * size / n));
    return out;
}

// Big-endian samples of a raw row in the machine's order.
template <typename T>
void fromBigEndian(const QByteArray& bytes, T* out, unsigned n)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (unsigned i = 0; i < n; ++i) {
        if constexpr (sizeof(T) == 1) {
            out[i] = T(b[i]);
        } else {
            // Joins two bytes whatever the sample type, so only 8 and 16-bit samples may come
            // here. Those are the types compositeRecords is used with.
            out[i] = T((unsigned(b[2 * i]) << 8) | b[2 * i + 1]);
        }
    }
}

}  // namespace PsdFileStructLocal

// Decodes only the rows of one channel that are listed in `ys` and hands each to `use` with its
// index in that list. The rows are in image coordinates, `rect` is the channel's place in the
// image. They must ascend without repeats, because a compressed stream is decoded forwards once
// and compared with the next wanted row.
template <typename T>
void PsdFileStruct::sampleChannelRows(uint64_t start, uint64_t end, const RectT<int>& rect, bool invert,
                                      const std::vector<unsigned>& ys,
                                      const std::function<void(size_t, const T*)>& use)
{
    const unsigned w = unsigned(rect.width()), h = unsigned(rect.height());
    seekTo(start);
    need(2, end);
    const unsigned compression = ReadWord();
    if (compression > 3) damaged();
    std::vector<T> row(size_t(w) + 1, T(0));
    const size_t rowBytes = size_t(w) * sizeof(T);
    // The sampled rows of the channel: their index in `ys` and their row in the channel.
    std::vector<std::pair<size_t, unsigned>> wanted;
    for (size_t i = 0; i < ys.size(); ++i)
        if (int(ys[i]) >= rect.top && int(ys[i]) < rect.bottom) wanted.emplace_back(i, unsigned(int(ys[i]) - rect.top));
    if (wanted.empty()) return;
    auto deliver = [&](size_t i) {
        convertRow(row.data(), w, invert);
        use(i, row.data());
    };
    if (compression == 0) {
        for (const auto& [i, y] : wanted) {
            // Uncompressed rows have a fixed size, so the row is found by arithmetic behind the
            // 2-byte compression word.
            seekTo(start + 2 + uint64_t(y) * rowBytes);
            need(rowBytes, end);
            fromBigEndian(Read(int64_t(rowBytes)), row.data(), w);
            deliver(i);
        }
    } else if (compression == 1) {
        // The row byte counts find each sampled row without decoding the rows before it.
        const bool wide = version == 2;
        const unsigned entry = wide ? 4 : 2;
        need(uint64_t(h) * entry, end);
        // The table in one read (each row's count through the stream costs a call a row).
        const QByteArray table = Read(int64_t(uint64_t(h) * entry));
        if (uint64_t(table.size()) != uint64_t(h) * entry) readError();
        const auto* t = reinterpret_cast<const unsigned char*>(table.constData());
        std::vector<uint64_t> offsets(size_t(h) + 1, 0);
        for (unsigned y = 0; y < h; ++y) {
            const unsigned char* e = t + size_t(y) * entry;
            const uint64_t count = wide ? (uint64_t(e[0]) << 24 | uint64_t(e[1]) << 16 | uint64_t(e[2]) << 8 | e[3])
                                        : (uint64_t(e[0]) << 8 | e[1]);
            // Running sums of the row sizes: counts of 10, 12 and 8 give the offsets 0, 10, 22 and
            // 30, so row 1 is the 12 bytes from offset 10.
            offsets[y + 1] = offsets[y] + count;
        }
        const uint64_t data = uint64_t(Position());
        for (const auto& [i, y] : wanted) {
            const uint64_t count = offsets[y + 1] - offsets[y];
            if (count > end - std::min(end, data + offsets[y])) readError();
            seekTo(data + offsets[y]);
            // A decoder for this row alone: it holds just the row's own bytes, so a damaged row
            // throws instead of reading on into the next one.
            MemoryPackBits rows(Read(int64_t(count)));
            rows.row(row.data(), w);
            deliver(i);
        }
    } else {
        // Compressed as one stream: decoded up to the last sampled row.
        SetCodec(compression);
        size_t next = 0;
        for (unsigned y = 0; y < h && next < wanted.size(); ++y) {
            decodeRow(*this, row.data(), w);
            if (wanted[next].second != y) continue;
            deliver(wanted[next].first);
            ++next;
        }
        GetCodec()->FlushData();
    }
}

// Composites the layers at the sampled positions alone, laid out as a single row of pixels, with
// the combiners of the program. `out` receives n colours and then the alpha for each position,
// scaled to 0..1. False means that the layers allow no statement about the merged image.
template <typename T>
bool PsdFileStruct::compositeRecords(const std::vector<std::vector<unsigned>>& xs, const std::vector<unsigned>& ys,
                                     std::vector<double>& out)
{
    constexpr double top = PsdMatte<T>::top;
    std::vector<DS::Channel> ids;
    for (DS::Channel id : DS::ChannelSet::standardChannels(colorSpace, false)) ids.push_back(id);
    const size_t n = ids.size();
    // The positions as one row of samples: position j of row i at first[i] + j.
    std::vector<size_t> first(ys.size() + 1, 0);
    // Rows may have different numbers of positions: sizes of 3, 0 and 2 give the starts 0, 3, 3
    // and 5.
    for (size_t i = 0; i < ys.size(); ++i) first[i + 1] = first[i] + xs[i].size();
    const size_t count = first.back();
    out.assign(count * (n + 1), 0.0);
    if (count == 0) return false;
    // Only records composited by a blend mode over what lies below can be composited here:
    // groups other than pass-through or full Normal, clipping, masks, adjustments and the
    // dissolve's pattern say nothing.
    for (const PSDLayerStruct& record : layers) {
        if (record.sectionType == 1 || record.sectionType == 2) {
            // A hidden group hides layers whose own flags may say they are shown, so the result
            // would be wrong; the attempt is given up.
            if (record.flags & 0x02) return false;
            if (record.blendMode != 1 && (record.blendMode != 2 || record.opacity < 1.0f)) return false;
            continue;
        }
        // Hidden layers and other section records are passed over before the refusals below, so a
        // hidden adjustment or clipped layer does not stop the attempt.
        if (record.sectionType != 0 || (record.flags & 0x02)) continue;
        if (record.adjustmentKey != 0 || record.clipping != 0) return false;
        if (record.blendMode == LayerCombinerBase::Dissolve || record.blendMode == LayerCombinerBase::PassThrough)
            return false;
        for (const ChannelStruct& entry : record.channels)
            if ((entry.channel == DS::Mask || entry.channel == DS::Extra) && entry.length > 2) return false;
    }
    DS::ChannelSet set;
    for (DS::Channel id : ids) set.addChannel(id);
    set.addChannel(DS::Alpha);
    const SizeT<int> size(int(count), 1);
    const RectT<int> whole(0, 0, int(count), 1);
    // What lies below: transparent to start with.
    DS::PixelPlane below(set, channelType, size);
    const T zero = T(0);
    for (DS::Channel id : set) below.channelWriteOnly(id)->fillRect(whole, &zero);
    bool any = false;
    std::vector<T> row(count), alpha(count);
    std::vector<std::vector<T>> colour(n, std::vector<T>(count));
    // Records are combined in file order, each over the result of those before it, and `below`
    // carries that result from one to the next.
    for (size_t r = 0; r < layers.size() && r < channelData.size(); ++r) {
        const PSDLayerStruct& record = layers[r];
        // Pixel records that are shown; dividers, groups and adjustments add no pixels of their own.
        if (record.sectionType != 0 || record.adjustmentKey != 0 || (record.flags & 0x02)) continue;
        const RectT<int>& bounds = record.bounds;
        if (bounds.isEmpty()) continue;
        // Outside the layer: no coverage. Inside: opaque unless the record has transparency.
        for (size_t i = 0; i < ys.size(); ++i)
            for (size_t j = 0; j < xs[i].size(); ++j) {
                const bool inside = int(ys[i]) >= bounds.top && int(ys[i]) < bounds.bottom && int(xs[i][j]) >= bounds.left &&
                                    int(xs[i][j]) < bounds.right;
                alpha[first[i] + j] = inside ? T(top) : T(0);
            }
        for (auto& c : colour) std::fill(c.begin(), c.end(), T(0));
        // The start of this record's channel bytes as noted by noteChannelData. It must be moved
        // on by the length of each entry, also of those skipped.
        uint64_t at = channelData[r];
        std::vector<bool> found(n, false);
        bool covers = false;
        for (const ChannelStruct& entry : record.channels) {
            const uint64_t start = at;
            at += entry.length;
            if (entry.length < 2 || entry.length > m_size || start > m_size - entry.length) continue;
            // k is the place of the colour channel in `ids`; k == n means it is none of them.
            // Alpha then goes to its own row, and masks and unknown channels are left out.
            const auto k = size_t(std::find(ids.begin(), ids.end(), entry.channel) - ids.begin());
            if (k == n && entry.channel != DS::Alpha) continue;
            if (k < n) found[k] = true;
            const bool invert = colorSpace == DS::ColorSpaceCMYK && k < n;
            std::vector<T>& into = k < n ? colour[k] : alpha;
            sampleChannelRows<T>(start, start + entry.length, bounds, invert, ys, [&](size_t yi, const T* samples) {
                for (size_t j = 0; j < xs[yi].size(); ++j) {
                    const int x = int(xs[yi][j]);
                    if (x < bounds.left || x >= bounds.right) continue;
                    into[first[yi] + j] = samples[x - bounds.left];
                    covers = true;
                }
            });
        }
        // A record is left out if it touches no sampled position or lacks one of the colour
        // channels.
        if (!covers || std::find(found.begin(), found.end(), false) != found.end()) continue;
        DS::PixelPlane over(set, channelType, size);
        for (size_t k = 0; k < n; ++k) DS::setData(*over.channelWriteOnly(ids[k]), whole, colour[k].data(), unsigned(count * sizeof(T)));
        DS::setData(*over.channelWriteOnly(DS::Alpha), whole, alpha.data(), unsigned(count * sizeof(T)));
        const CombinerFunction combine = LayerCombinerBase::FunctionOfMode(record.blendMode);
        if (!combine) return false;
        combine(below, Nemro::Detail::tRegion<int>(whole), over, PointT<int>(0, 0), set, over.channelReadOnly(DS::Alpha), true,
                std::clamp(record.opacity, 0.0f, 1.0f));
        any = true;
    }
    if (!any) return false;
    for (size_t k = 0; k <= n; ++k) {
        DS::getData(*below.channelReadOnly(k < n ? ids[k] : DS::Alpha), whole, row.data(), unsigned(count * sizeof(T)));
        for (size_t i = 0; i < count; ++i) out[i * (n + 1) + k] = double(row[i]) / top;
    }
    return true;
}

// Reads the layer records a second time in the middle of a merged image read and composites them.
// The members that the second read changes are set aside first and put back on each way out, so
// the caller's layers, warnings and stream position are as before.
bool PsdFileStruct::layersComposite(const std::vector<std::vector<unsigned>>& xs, const std::vector<unsigned>& ys,
                                    std::vector<double>& out)
{
    // The records are read again on their own, and the state of the read that asked is kept.
    std::vector<PSDLayerStruct> keptLayers;
    keptLayers.swap(layers);
    std::vector<uint64_t> keptData;
    keptData.swap(channelData);
    const QStringList keptWarnings = warnings;
    const int keptDamaged = damagedBlocks;
    const bool keptPixels = layerPixels, keptNegative = negativeLayerCount, keptTransparency = hasMergedTransparency;
    const uint64_t keptEnd = layerAndMaskInfoEnd;
    const int64_t keptPosition = Position();
    auto restore = [&] {
        layers.swap(keptLayers);
        channelData.swap(keptData);
        warnings = keptWarnings;
        damagedBlocks = keptDamaged;
        layerPixels = keptPixels;
        negativeLayerCount = keptNegative;
        hasMergedTransparency = keptTransparency;
        layerAndMaskInfoEnd = keptEnd;
        Seek(uint64_t(keptPosition));
    };
    bool any = false;
    // Only records and channel positions are wanted; decoding all layer pixels for a few samples
    // would be wasted work.
    layerPixels = false;
    try {
        ReadLayerAndMaskInfo(imageResourcesEnd, true);
        // Float data do not get here, as mattedWithWhite answers for them without sampling.
        any = channelType == DS::TypeUInt16 ? compositeRecords<uint16_t>(xs, ys, out)
                                             : compositeRecords<uint8_t>(xs, ys, out);
    } catch (const FileFormatError& e) {
        if (isCancel(e)) {
            restore();
            throw;
        }
        // Records that cannot be read tell nothing about the merged image.
        any = false;
    }
    restore();
    return any;
}

// Decides in three steps whether the merged colour was blended with white. Without partly
// transparent pixels the question does not matter. If the layers can be composited, the reading
// nearer to them wins. Otherwise one sample that matting could not have produced proves straight
// colour.
bool PsdFileStruct::mattedWithWhite(const DS::PixelPlane& plane, unsigned step)
{
    const DS::DataChannel* alphaChannel = plane.channelReadOnly(DS::Alpha);
    if (!alphaChannel) return true;
    const DS::ChannelSet colours = DS::ChannelSet::standardChannels(colorSpace, false);
    const size_t n = size_t(colours.count());
    const unsigned w = unsigned(plane.width()), h = unsigned(plane.height());
    auto decide = [&](auto sample) {
        using T = decltype(sample);
        constexpr double top = PsdMatte<T>::top;
        const T opaque = T(top), clear = T(0);
        // The rows holding partly transparent pixels: tiles of one value opaque or clear hold
        // none and are passed over unread.
        std::vector<unsigned> partRows;
        std::vector<T> band(size_t(w) * 64 + 1);
        for (unsigned y0 = 0; y0 < h; y0 += 64) {
            const unsigned y1 = std::min(h, y0 + 64);
            bool anyPart = false;
            for (unsigned x0 = 0; x0 < w && !anyPart; x0 += 64) {
                const RectT<int> tile(int(x0), int(y0), int(std::min(w, x0 + 64)), int(y1));
                T value = T(0);
                anyPart = !(alphaChannel->isMonotone(tile, &value) && (value == opaque || value == clear));
            }
            if (!anyPart) continue;
            DS::getData(*alphaChannel, RectT<int>(0, int(y0), int(w), int(y1)), band.data(), unsigned(w * sizeof(T)));
            for (unsigned y = y0; y < y1; ++y) {
                const T* a = band.data() + size_t(y - y0) * w;
                for (unsigned x = 0; x < w; ++x)
                    if (a[x] != opaque && a[x] != clear) {
                        partRows.push_back(y);
                        break;
                    }
            }
        }
        // Matting leaves opaque and clear pixels as they are: without partly transparent pixels
        // the colour reads the same either way.
        if (partRows.empty()) return false;
        std::vector<unsigned> ys;
        // At most MatteSampleRows rows, spread over the rows that hold partly transparent pixels
        // instead of over the whole image, so that each one adds something.
        for (unsigned i : spread(unsigned(partRows.size()), MatteSampleRows)) ys.push_back(partRows[i]);
        std::vector<std::vector<unsigned>> xs(ys.size());
        std::vector<double> merged;
        std::vector<T> row(size_t(w) + 1);
        std::vector<std::vector<T>> values(n + 1, std::vector<T>(size_t(w) + 1));
        for (size_t yi = 0; yi < ys.size(); ++yi) {
            const RectT<int> rect(0, int(ys[yi]), int(w), int(ys[yi]) + 1);
            DS::getData(*alphaChannel, rect, values[n].data(), unsigned(w * sizeof(T)));
            std::vector<unsigned> part;
            for (unsigned x = 0; x < w; ++x)
                if (values[n][x] != opaque && values[n][x] != clear) part.push_back(x);
            for (unsigned i : spread(unsigned(part.size()), MatteSampleColumns)) xs[yi].push_back(part[i]);
            size_t k = 0;
            for (DS::Channel id : colours) DS::getData(*plane.channelReadOnly(id), rect, values[k++].data(), unsigned(w * sizeof(T)));
            // One group of n colours and then the alpha for each position, the same layout as the
            // output of compositeRecords, so both can be walked with one index.
            for (unsigned x : xs[yi])
                for (size_t c = 0; c <= n; ++c) merged.push_back(double(values[c][x]));
        }
        const size_t count = merged.size() / (n + 1);
        std::vector<double> whites;
        for (size_t k = 0; k < n; ++k)
            whites.push_back(PsdMatte<T>::white(colorSpace == DS::ColorSpaceCMYK, colorSpace == DS::ColorSpaceLab && k > 0));

        // With layers: the reading of the merged image nearer to the composite of the layers.
        std::vector<unsigned> fullYs;
        std::vector<std::vector<unsigned>> fullXs(xs.size());
        for (size_t yi = 0; yi < ys.size(); ++yi) {
            // Sampled positions of a reduced plane are multiplied back to image coordinates,
            // matching the pixels that readMergedImage picked. With a step of 8, column 5 is
            // column 40 of the image.
            fullYs.push_back(std::min(ys[yi] * step, height - 1));
            for (unsigned x : xs[yi]) fullXs[yi].push_back(std::min(x * step, width - 1));
        }
        std::vector<double> composite;
        if (layersComposite(fullXs, fullYs, composite) && composite.size() == merged.size()) {
            double offMatted = 0, offStraight = 0;
            bool compared = false;
            for (size_t i = 0; i < count; ++i) {
                const double* m = &merged[i * (n + 1)];
                const double* c = &composite[i * (n + 1)];
                const double a = m[n] / top;
                // Fully clear or opaque pixels cannot tell the two readings apart, and where the
                // layers give no coverage there is no colour to compare with.
                if (!(a > 0.0 && a < 1.0) || !(c[n] > 0.0)) continue;
                compared = true;
                for (size_t k = 0; k < n; ++k) {
                    // Undoes the matting for the test: a stored 178 at alpha 0.5 with white 255
                    // gives 255 + (178 - 255) / 0.5 = 101. The distance of 101 and of the stored
                    // 178 from the layers' colour are summed over the samples.
                    const double matted = std::clamp(whites[k] + (m[k] - whites[k]) / a, 0.0, top);
                    offMatted += std::abs(matted - c[k] * top);
                    offStraight += std::abs(m[k] - c[k] * top);
                }
            }
            if (compared) return offMatted <= offStraight;
        }

        // Without them: a colour c matted with white w at alpha a is w + (c - w) x a, between
        // w x (1 - a) and w x (1 - a) + top x a. The sample and its alpha are each rounded to a
        // level: up to a level apart from that range, half a level more allowed.
        const double slack = 1.5 * top / 255.0;
        for (size_t i = 0; i < count; ++i) {
            const double* m = &merged[i * (n + 1)];
            const double alpha = std::clamp(m[n] / top, 0.0, 1.0);
            for (size_t k = 0; k < n; ++k) {
                // With white 255 and alpha 0.5 matted colour lies between 127.5 and 255. A stored
                // 100 is below that even with the slack of 1.5, so the colour must be straight.
                const double low = whites[k] * (1.0 - alpha), high = low + top * alpha;
                if (m[k] < low - slack || m[k] > high + slack) return false;
            }
        }
        return true;
    };
    switch (channelType) {
    case DS::TypeUInt16: return decide(uint16_t(0));
    case DS::TypeFloat: return true;
    default: return decide(uint8_t(0));
    }
}

// Takes the white out of the colour channels in place, band by band, using the plane's own alpha,
// which stays unchanged. It must run only once on a plane, since a second pass would remove the
// white again.
void PsdFileStruct::unmatte(DS::PixelPlane& plane) const
{
    const DS::DataChannel* alphaChannel = plane.channelReadOnly(DS::Alpha);
    if (!alphaChannel) return;
    const DS::ChannelSet colours = DS::ChannelSet::standardChannels(colorSpace, false);
    const unsigned w = unsigned(plane.width()), h = unsigned(plane.height());
    auto rows = [&](auto sample) {
        using T = decltype(sample);
        const unsigned band = std::min(h, 64u);
        std::vector<T> a(size_t(w) * band + 1), c(size_t(w) * band + 1);
        for (unsigned y0 = 0; y0 < h; y0 += band) {
            const unsigned n = std::min(band, h - y0);
            const RectT<int> rect(0, int(y0), int(w), int(y0 + n));
            DS::getData(*alphaChannel, rect, a.data(), unsigned(w * sizeof(T)));
            // Counts the colour channels, because in Lab the second and third have another white
            // than the first.
            unsigned k = 0;
            for (DS::Channel id : colours) {
                const double white =
                    PsdMatte<T>::white(colorSpace == DS::ColorSpaceCMYK, colorSpace == DS::ColorSpaceLab && k > 0);
                ++k;
                DS::DataChannel* channel = plane.channelReadWrite(id);
                DS::getData(*channel, rect, c.data(), unsigned(w * sizeof(T)));
                for (size_t i = 0; i < size_t(w) * n; ++i) c[i] = PsdMatte<T>::under(c[i], a[i], white);
                DS::setData(*channel, rect, c.data(), unsigned(w * sizeof(T)));
            }
        }
    };
    switch (channelType) {
    case DS::TypeUInt16: rows(uint16_t(0)); break;
    case DS::TypeFloat: rows(float(0)); break;
    default: rows(uint8_t(0)); break;
    }
}

// Tells whether the file has enough bytes for the merged colours, without decoding any. It asks
// for the colour channels alone, not for a transparency channel, and does not look at the palette.
void PsdFileStruct::CheckMergedImage()
{
    if (layerAndMaskInfoEnd == 0) readError();
    seekTo(layerAndMaskInfoEnd);
    need(2, m_size);
    const unsigned compression = ReadWord();
    if (compression > 3) damaged();
    const uint64_t table = compression == 1 ? uint64_t(channelCount) * height * (version == 2 ? 4 : 2) : 0;
    // Has to come before the subtraction below, which would wrap to a huge number if the table did
    // not fit.
    need(table, m_size);
    const uint64_t available = m_size - uint64_t(Position()) - table;
    const unsigned colours = colorMode == 2 ? 1u : unsigned(DS::ChannelSet::standardChannels(colorSpace, false).count());
    const uint64_t rowBytes = depth == 1 ? (uint64_t(width) + 7) / 8 : uint64_t(width) * depth / 8;
    checkCodedSize(available, rowBytes * height * colours, compression);
}

// Decodes the embedded JPEG found by the resource walk. False means that there is none, that its
// longer side is under minSide, or that it cannot be decoded.
bool PsdFileStruct::LoadThumbnail(DS::PixelPlane& out, unsigned minSide, DS::ProgressData* record)
{
    if (thumbnailData.isEmpty()) return false;
    try {
        QByteArray bytes = thumbnailData;
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::ReadOnly)) return false;
        JpegFileStruct jpeg(&buffer, false);
        if (jpeg.ReadHeader(true, false) != JPEG_HEADER_OK) return false;
        if (std::max(jpeg.Width(), jpeg.Height()) < minSide) return false;
        jpeg.ReadScaledImage(out, 1, false, 1, record);
        return true;
    } catch (...) {
        // No exception leaves this method, whatever was thrown while decoding. The caller sees
        // only false and should then not use `out`.
        return false;
    }
}

}  // namespace Nemro::Document::FileFormat
