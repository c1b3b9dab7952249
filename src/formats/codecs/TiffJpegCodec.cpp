/*
 * Decodes and encodes the JPEG data of TIFF strips and tiles, one band of MCUs at a time. For
 * reading, the constructors gather tables, Reset reads each strip's header and clears the entropy
 * state, and DecodeRow hands out rows of a band that DecodeStrip fills through ReadMCU. Subsampled
 * images go through float planes instead, with one band decoded ahead so that composeBand can
 * interpolate chroma across the border. For writing, PreEncodeStrip emits the headers, EncodeRow
 * codes each band once it is full, and FlushData codes the remainder and closes the stream. Both
 * directions share bandBuffer, the DC predictors and the row counters.
 */
#include "formats/codecs/TiffJpegCodec.h"

#include <QBuffer>
#include <algorithm>
#include <emmintrin.h>
#include <immintrin.h>
#include <cmath>
#include <cstring>

#include "formats/BaseReadWrite.h"
#include "formats/base/FileFormatError.h"
#include "formats/TiffFileStruct.h"
#include "formats/codecs/PathOptions.h"

namespace Nemro::Document::FileFormat::Codecs {

namespace {
[[noreturn]] void damaged() { throw FileFormatError(FormatText("Damaged file!")); }

// Maps a position in zigzag order to the index in a block stored row by row: position 2 is index
// 8, the first entry of the second row. Quantisation tables and the running position k stay in
// zigzag order throughout, and only the coefficient arrays given to the inverse transform are in
// natural order.
constexpr unsigned char kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                       12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                       35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                       58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// dct holds frequency k at sample n in entry n * 8 + k, and odct is its transpose, so a pass can
// step over eight neighbouring outputs for one coefficient.
struct Tables {
    TiffJpegCodec::float8X8 dct{}, odct{};
    Tables()
    {
        for (int n = 0; n < 8; ++n)
            for (int k = 0; k < 8; ++k) {
                // These factors make the matrix orthonormal, so the same numbers serve the forward
                // and the inverse transform. The constant term is 1 / sqrt(8), about 0.3536, and
                // applied in both directions of a block it scales the DC by 1/8.
                const double v = k == 0 ? 1.0 / std::sqrt(8.0) : 0.5 * std::cos((2 * n + 1) * k * M_PI / 16.0);
                dct[size_t(n * 8 + k)] = float(v);
                odct[size_t(k * 8 + n)] = float(v);
            }
    }
};
const Tables kTables;

// Keeps the stream big-endian while a header is read, and restores its order on every way out.
struct BigEndianScope {
    BaseReadWrite& s;
    unsigned short order;
    explicit BigEndianScope(BaseReadWrite& stream) : s(stream), order(stream.ByteOrder()) { s.SetByteOrder(0x4D4D); }
    ~BigEndianScope() { s.SetByteOrder(order); }
};
}  // namespace

const TiffJpegCodec::float8X8& TiffJpegCodec::DCT() { return kTables.dct; }

// The directory's geometry is a starting point: readFrame overwrites width, rowsPerStrip,
// bitsPerSample and the sampling factors with the frame's own. unitWidth, unitRows and
// directoryBits keep the directory's values so that Reset can compare the two.
TiffJpegCodec::TiffJpegCodec(TiffFileStruct* file) : TiffCodec(file)
{
    const TiffDirectoryFields& d = file->Directory();
    photometric = d.photometric;
    oldStyle = d.compression == 6;
    // Zero switches off the depth check in Reset for old-style data. The minimum keeps a depth
    // such as 264 from wrapping to 8 and matching by accident.
    directoryBits = oldStyle ? 0 : std::uint8_t(std::min<unsigned>(d.bitsPerSample, 255));
    unitWidth = width;
    unitRows = rowsPerStrip;
    // A factor of zero is taken as 1, since InitBuffer divides by eight times the horizontal one.
    maxHSampling = d.ycbcrSubsampling[0] ? d.ycbcrSubsampling[0] : 1;
    maxVSampling = d.ycbcrSubsampling[1] ? d.ycbcrSubsampling[1] : 1;
    // At least one component, so that the writes to element 0 below have a place even when the
    // sample count is zero.
    const int n = std::max<int>(1, samplesPerPixel);
    hSampling.assign(size_t(n), 1);
    vSampling.assign(size_t(n), 1);
    hSampling[0] = std::uint8_t(maxHSampling);
    vSampling[0] = std::uint8_t(maxVSampling);
    // ReferenceBlackWhite other than the full range (studio-swing YCbCr): each component's codes
    // are stretched to the full range before the YCbCr conversion, as libtiff's conversion does
    // it (luma to 0..255 from its black and white, chroma to +-127 around its middle). Old-style
    // JPEG only: there the YCbCr conversion is the TIFF reader's, while new-style JPEG leaves it
    // to the JPEG data, which are full range whatever the tag says.
    if (oldStyle && d.hasReferenceBlackWhite && d.bitsPerSample == 8) {
        const float* rbw = d.referenceBlackWhite;
        const float full[6] = {0, 255, 128, 255, 128, 255};
        // The full-range values would stretch nothing, so the per-sample pass in ReadMCU stays off
        // for them.
        if (!std::equal(rbw, rbw + 6, full)) {
            for (int c = 0; c < 3; ++c) {
                const float black = rbw[2 * c], span = rbw[2 * c + 1] - rbw[2 * c];
                // A component whose pair is not finite is skipped and keeps its initial scale and
                // offset; a span of zero is replaced by 1 below to avoid the division.
                if (!std::isfinite(black) || !std::isfinite(span)) continue;
                // Decoded samples are level-shifted by 128.
                rbwScale[c] = (c == 0 ? 255.0f : 127.0f) / (span != 0 ? span : 1.0f);
                // For luma codes 16 to 235 the scale is 255 / 219, about 1.1644, and the offset
                // 112 * 1.1644 - 128, about 2.41. Code 16 arrives level-shifted as -112 and
                // becomes -128, full black; code 235 arrives as 107 and becomes 127, full white.
                rbwOffset[c] = (128.0f - black) * rbwScale[c] - (c == 0 ? 128.0f : 0.0f);
            }
            rbwStretch = true;
        }
    }
}

// Delegates first so that the geometry stands, then reads the tables from a buffer in memory,
// leaving the position of the file's stream alone.
TiffJpegCodec::TiffJpegCodec(TiffFileStruct* file, const QByteArray& tables) : TiffJpegCodec(file)
{
    QByteArray bytes = tables;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&device, 0x4D4D);
    try {
        ReadJpegHeader(&stream);
    } catch (const FileFormatError&) {
        // What was read stays; the strips may carry their own tables.
    }
}

// Old-style files may give each table as a bare file offset, with no marker or length in front.
// The position in each list becomes the table's number, and entries past the fourth are ignored.
// The readers take the offset by reference, hence the local copies.
TiffJpegCodec::TiffJpegCodec(TiffFileStruct* file, const std::vector<unsigned>& q, const std::vector<unsigned>& dc,
                             const std::vector<unsigned>& ac)
    : TiffJpegCodec(file)
{
    for (size_t i = 0; i < q.size() && i < 4; ++i) {
        unsigned long long at = q[i];
        ReadDQTable(int(i), at);
    }
    for (size_t i = 0; i < dc.size() && i < 4; ++i) {
        unsigned long long at = dc[i];
        ReadDCTable(int(i), at);
    }
    for (size_t i = 0; i < ac.size() && i < 4; ++i) {
        unsigned long long at = ac[i];
        ReadACTable(int(i), at);
    }
}

// Reads 64 one-byte entries in zigzag order. With no frame header to name the tables, component id
// is pointed at table id; a frame header read later replaces that selector.
void TiffJpegCodec::ReadDQTable(int id, unsigned long long& offset)
{
    std::vector<short> table(64);
    for (short& v : table) v = m_stream->GetChar(offset);
    quantTables[id] = std::move(table);
    if (id < 4) quantSelector[id] = unsigned(id);
}

// Sixteen counts, one for each code length, are followed by the symbols. The counts can add up to
// 4080, but a symbol is one byte, so no more than 256 are read. The component of the same number
// is pointed at the table until a scan header says otherwise.
void TiffJpegCodec::ReadDCTable(int id, unsigned long long& offset)
{
    unsigned char counts[16];
    unsigned total = 0;
    for (unsigned char& c : counts) total += (c = m_stream->GetChar(offset));
    if (total > 256) total = 256;
    std::vector<unsigned char> values(total);
    for (unsigned char& v : values) v = m_stream->GetChar(offset);
    dcTables[id] = HuffmanTree::BuildTree(counts, values.data(), values.size());
    if (id < 4) dcSelector[id] = unsigned(id);
}

void TiffJpegCodec::ReadACTable(int id, unsigned long long& offset)
{
    unsigned char counts[16];
    unsigned total = 0;
    for (unsigned char& c : counts) total += (c = m_stream->GetChar(offset));
    if (total > 256) total = 256;
    std::vector<unsigned char> values(total);
    for (unsigned char& v : values) v = m_stream->GetChar(offset);
    acTables[id] = HuffmanTree::BuildTree(counts, values.data(), values.size());
    if (id < 4) acSelector[id] = unsigned(id);
}

// Reads the tables of one segment, which may hold several. A table takes 1 class byte, 16 counts
// and n symbols, so fewer than 18 bytes cannot hold one with a symbol. A DC table of 12 symbols
// (29 bytes) and an AC table of 162 (179 bytes) share a payload of 208 and take two rounds.
bool TiffJpegCodec::readHuffmanSegment(BaseReadWrite& s, int payload)
{
    if (payload < 18) {
        s.Skip(std::max(payload, 0));
        return false;
    }
    while (payload > 0) {
        const unsigned tc = s.GetChar();
        unsigned char counts[16];
        int n = 0;
        for (unsigned char& c : counts) n += (c = s.GetChar());
        // The counts must fit the symbols the segment holds.
        if (n > 256 || n > payload - 17) return false;
        std::vector<unsigned char> values(static_cast<size_t>(n));
        if (n && s.ReadBuffer(values.data(), n) != n) throw FileFormatError(FormatText("Read error!"));
        HuffmanTree tree = HuffmanTree::BuildTree(counts, values.data(), values.size());
        // Bit 4 tells AC from DC and the low four bits are the table's number; a number defined
        // again replaces the earlier table.
        if (tc & 0x10) acTables[int(tc & 15)] = tree;
        else dcTables[int(tc & 15)] = tree;
        payload -= 17 + n;
    }
    return true;
}

// The upper half of the first byte chooses 16-bit or 8-bit entries, so a table uses 1 + 128 or 1 +
// 64 bytes of the payload. Several tables may follow one another, and they stay in zigzag order.
bool TiffJpegCodec::readQuantSegment(BaseReadWrite& s, int payload)
{
    while (payload > 0) {
        const unsigned pq = s.GetChar();
        std::vector<short> table(64);
        if (pq & 0x10) {
            for (short& v : table) v = static_cast<short>(s.ReadWord());
            payload -= 129;
        } else {
            for (short& v : table) v = s.GetChar();
            payload -= 65;
        }
        quantTables[int(pq & 15)] = std::move(table);
    }
    return true;
}

// Takes the frame header's geometry in place of the directory's. Everything sized from it, such as
// the band buffer, is wrong until InitBuffer runs again, which Reset sees to.
void TiffJpegCodec::readFrame(BaseReadWrite& s)
{
    const unsigned precision = s.GetChar();
    const unsigned rows = s.ReadWord();
    const unsigned x = s.ReadWord();
    const unsigned nf = s.GetChar();
    bitsPerSample = static_cast<std::uint8_t>(precision);
    rowsPerStrip = rows;
    width = x;
    samplesPerPixel = static_cast<std::uint8_t>(nf);
    // At most 255 * 255 * 65535 bits, about 533 million bytes, so the narrowing loses nothing.
    rowBytes = static_cast<std::uint32_t>(StoredRowBytes(precision, nf, x));
    maxHSampling = maxVSampling = 1;
    hSampling.assign(nf, 1);
    vSampling.assign(nf, 1);
    unsigned char ids[4] = {};
    for (unsigned c = 0; c < nf; ++c) {
        const unsigned char id = s.GetChar();
        const unsigned sampling = s.GetChar();
        const unsigned tq = s.GetChar();
        // Selectors and ids have room for four components, but the loop reads all nf entries to
        // leave the stream at the end of the segment. validateFrame turns down a count above four.
        if (c < 4) {
            ids[c] = id;
            quantSelector[c] = tq;
        }
        // The upper half of the byte is horizontal, the lower vertical: 0x21 means two blocks
        // across and one down.
        hSampling[c] = std::uint8_t(sampling >> 4);
        vSampling[c] = std::uint8_t(sampling & 15);
        maxHSampling = std::max<std::uint32_t>(maxHSampling, hSampling[c]);
        maxVSampling = std::max<std::uint32_t>(maxVSampling, vSampling[c]);
    }
    // Some writers spell the colour space in the component ids. The letters RGB keep
    // colourTransform from converting when no stronger hint exists, and the letters CMYK keep
    // writePixels from treating the data as YCCK.
    rgbComponentIds = nf >= 3 && ids[0] == 'R' && ids[1] == 'G' && ids[2] == 'B';
    cmyk = nf == 4 && ids[0] == 'C' && ids[1] == 'M' && ids[2] == 'Y' && ids[3] == 'K';
    validateFrame();
}

// Records the verdict in frameInvalid instead of throwing, so Reset can first report a kind of
// frame it does not decode. The flag is assigned afresh, so a bad strip does not condemn the next
// one.
void TiffJpegCodec::validateFrame()
{
    const size_t nf = hSampling.size();
    frameInvalid = nf == 0 || nf == 2 || nf > 4 || (bitsPerSample != 8 && bitsPerSample != 12) || width == 0 ||
                   width > 65535;
    for (size_t c = 0; c < nf && !frameInvalid; ++c)
        if (hSampling[c] == 0 || vSampling[c] == 0 || hSampling[c] > 4 || vSampling[c] > 4) frameInvalid = true;
    if (frameInvalid) return;
    if (nf == 1) {
        // A single-component scan codes one block per MCU whatever its factors.
        maxHSampling = maxVSampling = 1;
        hSampling[0] = vSampling[0] = 1;
        return;
    }
    // Luma (and K) at the largest factors, the chroma at one block per MCU.
    if (hSampling[0] != maxHSampling || vSampling[0] != maxVSampling) frameInvalid = true;
    // ReadMCU and composeBand use only block 0 of each chroma component, which holds because of
    // this test: factors 2x2, 1x1, 1x1 pass, while 2x2, 2x1, 2x1 are refused.
    for (size_t c = 1; c < 3; ++c)
        if (hSampling[c] != 1 || vSampling[c] != 1) frameInvalid = true;
    if (nf == 4 && (hSampling[3] != maxHSampling || vSampling[3] != maxVSampling)) frameInvalid = true;
}

// Handles one segment whose marker has just been read. Cases that return have dealt with the
// payload themselves, and cases that break leave it to the skip at the end. With stripHeader
// false, as for a stream of tables, frame, scan and restart segments are passed over that way.
TiffJpegCodec::Segment TiffJpegCodec::readSegment(BaseReadWrite& s, unsigned short marker, bool stripHeader)
{
    // The length counts its own two bytes but not the marker.
    const int length = s.ReadWord();
    const int payload = length - 2;
    switch (marker) {
    case 0xFFC0:
    case 0xFFC1:
        if (!stripHeader) break;
        // A frame that can be decoded clears the kind remembered from an earlier one. Reset does
        // not clear it, so a kind found in an interchange header still takes effect at the first
        // strip.
        unsupportedFrame = 0;
        readFrame(s);
        return Segment::Continue;
    case 0xFFC2: case 0xFFC3: case 0xFFC5: case 0xFFC6: case 0xFFC7:
    case 0xFFC9: case 0xFFCA: case 0xFFCB: case 0xFFCD: case 0xFFCE: case 0xFFCF:
    case 0xFFDE:
        // Progressive, lossless, arithmetic-coded and hierarchical frames are not decoded;
        // Reset refuses them by their kind.
        if (stripHeader) unsupportedFrame = marker;
        break;
    case 0xFFC4: return readHuffmanSegment(s, payload) ? Segment::Continue : Segment::Fail;
    case 0xFFDB: readQuantSegment(s, payload); return Segment::Continue;
    case 0xFFDA: {
        if (!stripHeader) break;
        const unsigned ns = s.GetChar();
        if (ns == 0 || ns > 4) frameInvalid = true;
        for (unsigned i = 0; i < ns; ++i) {
            // The component id is dropped: the scan's entries are taken to be in the order of the
            // frame's components.
            s.GetChar();
            const unsigned t = s.GetChar();
            if (i < 4) {
                dcSelector[i] = t >> 4;
                acSelector[i] = t & 15;
            }
        }
        // What is left are the three bytes of spectral range and bit position. For three
        // components the payload is 10, the count and the pairs take 7, and 3 are skipped, which
        // puts the stream on the first entropy-coded byte.
        const int rest = payload - int(2 * ns + 1);
        if (rest < 0) frameInvalid = true;
        else s.Skip(rest);
        return Segment::Scan;
    }
    case 0xFFDD:
        if (!stripHeader) break;
        // The interval is in MCUs, and zero means no restarts.
        restartInterval = s.ReadWord();
        s.Skip(std::max(payload - 2, 0));
        return Segment::Continue;
    case 0xFFE0:
        if (stripHeader && payload >= 14) {
            const QByteArray p = s.Read(payload);
            if (p.startsWith("JFIF")) jfifSeen = true;
            return Segment::Continue;
        }
        break;
    case 0xFFEE:
        if (stripHeader && payload >= 12) {
            const QByteArray p = s.Read(payload);
            adobeSeen = true;
            // The transform code comes after a five-letter name and three 16-bit fields, so at
            // byte 5 + 6 = 11. colourTransform and writePixels read it together with adobeSeen.
            adobeTransform = p.size() > 11 ? static_cast<unsigned char>(p[11]) : 0;
            return Segment::Continue;
        }
        break;
    default: break;
    }
    if (payload > 0) s.Skip(payload);
    return Segment::Continue;
}

// Reads a stream of tables alone: a start marker, table segments and an end marker. The result is
// true only when the end marker is reached.
bool TiffJpegCodec::ReadJpegHeader(BaseReadWrite* stream)
{
    BaseReadWrite& s = *stream;
    BigEndianScope scope(s);
    if (s.Size() < 3) return false;
    if (s.ReadWord() != 0xFFD8) {
        // Steps back over the two bytes so that the stream stands where it was found.
        s.Skip(-2);
        return false;
    }
    long long remaining = s.Size() - 2;
    while (remaining > 0) {
        const unsigned short marker = s.ReadWord();
        if (marker == 0xFFD9) return true;
        if ((marker >> 8) != 0xFF) break;
        const long long before = s.Position();
        if (readSegment(s, marker, false) == Segment::Fail) return false;
        remaining -= s.Position() - before;
    }
    return false;
}

// Collects what an old-style interchange stream says before its entropy-coded data: tables, frame
// and scan selectors. Strips that carry no header of their own are then decoded with these.
void TiffJpegCodec::ReadInterchangeFormat(const QByteArray& stream)
{
    QByteArray bytes = stream;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    BaseReadWrite s(&device, 0x4D4D);
    try {
        if (s.ReadWord() != 0xFFD8) return;
        // A segment needs at least two bytes of marker and two of length.
        while (s.Position() + 4 <= s.Size()) {
            const unsigned short marker = s.ReadWord();
            if ((marker >> 8) != 0xFF || marker == 0xFFD9) return;
            const Segment r = readSegment(s, marker, true);
            if (r == Segment::Fail || r == Segment::Scan) return;
        }
    } catch (const FileFormatError&) {
        // What was read stays.
    }
}

// True means that a scan header was read. Reset ignores the result, because a strip may begin
// straight with entropy-coded data and rely on the headers read earlier.
bool TiffJpegCodec::ReadJpegHeader()
{
    BaseReadWrite& s = *m_stream;
    BigEndianScope scope(s);
    // A strip that starts with a marker carries JPEG data with its markers: from SOI, or (an
    // old-style strip after the interchange header) straight from its tables or its scan header;
    // a restart marker at the start is passed over. Entropy-coded data starts otherwise: within
    // it 0xFF is followed only by a stuffed zero or a restart marker.
    unsigned short marker = s.ReadWord();
    if (marker >= 0xFFD0 && marker <= 0xFFD7) return false;
    if ((marker >> 8) != 0xFF || marker == 0xFF00 || marker == 0xFFFF) {
        s.Skip(-2);
        return false;
    }
    if (marker == 0xFFD8) marker = s.ReadWord();
    for (;;) {
        if ((marker >> 8) != 0xFF || marker == 0xFFD9) return false;
        const Segment r = readSegment(s, marker, true);
        if (r == Segment::Fail) return false;
        if (r == Segment::Scan) return true;
        marker = s.ReadWord();
    }
}

void TiffJpegCodec::Reset()
{
    restartInterval = 0;
    adobeTransform = 0;
    jfifSeen = adobeSeen = rgbComponentIds = cmyk = false;
    failed = false;
    // Judges the geometry already held, for a strip without a frame header. If the header has one,
    // readFrame runs the check again on the new values, so this call has to come first.
    validateFrame();
    ReadJpegHeader();
    // Looked at before frameInvalid, so that a progressive or lossless file is reported by its
    // kind and not as damaged.
    switch (unsupportedFrame) {
    case 0: break;
    case 0xFFC2: case 0xFFCA:
        throw FileFormatError(FormatText("Progressive JPEG compression in TIFF files is not supported"));
    case 0xFFC3: case 0xFFCB:
        throw FileFormatError(FormatText("Lossless JPEG compression in TIFF files is not supported"));
    case 0xFFC9:
        throw FileFormatError(FormatText("Arithmetic-coded JPEG compression in TIFF files is not supported"));
    default:
        throw FileFormatError(FormatText("Hierarchical JPEG compression in TIFF files is not supported"));
    }
    if (frameInvalid) damaged();
    // The frame's precision is the directory's depth (libtiff: "Improper JPEG data precision"):
    // the loaders unpack rows of that depth.
    if (directoryBits && bitsPerSample != directoryBits) damaged();
    // Nor may a new-style frame be larger than its strip or tile (libtiff: "JPEG strip/tile size
    // exceeds expected dimensions"): its rows would not be the unit's rows.
    if (!oldStyle && ((unitWidth && width > unitWidth) || (unitRows && rowsPerStrip > unitRows))) damaged();
    // 255 for 8 bits and 4095 for 12.
    maxSample = (1u << bitsPerSample) - 1u;
    // Joins the level shift with the half that makes truncation round: (256 + 1) * 0.5 = 128.5 for
    // 8 bits and 2048.5 for 12.
    sampleOffset = float((1u << bitsPerSample) + 1u) * 0.5f;
    // Has to follow the header, since the frame may have changed the width, the depth or the
    // sampling.
    InitBuffer();
    const CodecPathOptions options = codecPathOptions();
    plainEntropy = options.plainJpegEntropy;
    plainIdct = options.plainInverseDct;
    plainRows = options.plainJpegRows;
    // The plain reader keeps its bits in bitBuffer and the fast one in bitWord. Both are emptied,
    // and the bytes buffered in input are dropped too, because they were read for the previous
    // strip.
    bitCount = 0;
    bitBuffer = 0;
    bitWord = 0;
    bitsInWord = 0;
    lastSymbolBits = 0;
    inputPos = inputLen = 0;
    dcPredictor.assign(hSampling.size(), 0);
    restartCounter = 0;
    currentRow = 0;
    // With currentRow at 0, a last row of -1 makes the first DecodeRow decode a band.
    bandLastRow = -1;
}

// Sizes the buffers for whole MCUs. A width of 100 with factors 2x2 is padded to 112, so an 8-bit
// row of three samples takes 336 bytes and the band 336 * 16 = 5376.
void TiffJpegCodec::InitBuffer()
{
    const std::uint64_t mcuWidth = 8ull * maxHSampling;
    const std::uint64_t padded = (std::uint64_t(width) + mcuWidth - 1) / mcuWidth * mcuWidth;
    paddedRowBytes = size_t(StoredRowBytes(bitsPerSample, samplesPerPixel, padded));
    bandBuffer.assign(paddedRowBytes * 8 * maxVSampling, 0);
    blocks.assign(hSampling.size(), {});
    for (size_t c = 0; c < hSampling.size(); ++c) blocks[c].assign(size_t(hSampling[c]) * vSampling[c], float8X8{});
    // Only the decoding path looks at this. When set, MCUs are gathered in planes and turned into
    // pixels a whole band at a time.
    interpolateChroma = hSampling.size() >= 3 && (maxHSampling > 1 || maxVSampling > 1);
    bandNow.valid = bandNext.valid = false;
    if (!interpolateChroma) return;
    const std::size_t mcus = size_t(padded / mcuWidth);
    for (size_t c = 0; c < hSampling.size(); ++c) {
        // Each component's plane has its own resolution: at width 100 and 2x2 there are 7 MCUs,
        // giving 112 luma columns and 56 chroma columns.
        planeWidth[c] = mcus * 8 * hSampling[c];
        for (BandPlanes* b : {&bandNow, &bandNext}) b->plane[c].assign(planeWidth[c] * 8 * vSampling[c], 0.0f);
    }
    for (int k = 0; k < 2; ++k) {
        chromaAbove[k].assign(planeWidth[1], 0.0f);
        chromaScratch[k].assign(planeWidth[1], 0.0f);
        chromaFull[k].assign(size_t(padded), 0.0f);
    }
}

// Returns the number of bytes delivered, which is less than count only when decoding fails.
// Nothing of the failed band is handed out, and later calls return 0 until Reset clears the flag.
int TiffJpegCodec::DecodeRow(unsigned char* buffer, int count)
{
    if (rowBytes == 0 || failed || bandBuffer.empty()) return 0;
    if (count < 1) return count;
    int delivered = 0;
    const int bandHeight = int(8 * maxVSampling);
    for (;;) {
        if (currentRow > bandLastRow) {
            try {
                if (interpolateChroma) nextInterpolatedBand();
                else DecodeStrip();
            } catch (...) {
                failed = true;
                return delivered;
            }
            bandLastRow += bandHeight;
        }
        // One call may cover several rows. Each round moves on by a whole row even when it copies
        // less: with rows of 300 bytes, a request for 1000 copies 300, 300, 300 and 100 and uses
        // up four rows.
        const int n = std::min<int>(count - delivered, int(rowBytes));
        // The row within the band: with bands of 16 and bandLastRow at 31, row 20 gives 20 - 16 =
        // 4.
        const int bandRow = currentRow - (bandLastRow - bandHeight + 1);
        // Band rows are paddedRowBytes apart but only rowBytes are copied, which leaves out the
        // columns that pad the last MCU.
        std::memcpy(buffer + delivered, bandBuffer.data() + size_t(bandRow) * paddedRowBytes, size_t(n));
        ++currentRow;
        delivered += n;
        if (delivered >= count) return count;
    }
}

// Decodes one band, meaning one row of MCUs, despite the wider name. The tables are resolved at
// each band, and a component without a quantisation table or with an empty Huffman table ends the
// decoding.
void TiffJpegCodec::DecodeStrip()
{
    const size_t nc = hSampling.size();
    for (size_t c = 0; c < nc && c < 4; ++c) {
        auto qt = quantTables.find(int(quantSelector[c]));
        if (qt == quantTables.end()) damaged();
        const auto dc = dcTables.find(int(dcSelector[c]));
        const auto ac = acTables.find(int(acSelector[c]));
        if (dc == dcTables.end() || ac == acTables.end() || dc->second.IsEmpty() || ac->second.IsEmpty()) damaged();
        dcTree[c] = &dc->second;
        acTree[c] = &ac->second;
        // A flat copy in zigzag order spares readBlockFast a map lookup for each block.
        for (int z = 0; z < 64; ++z) quantZ[c][z] = qt->second[size_t(z)];
    }
    if (!plainEntropy) {
        // Tables of earlier strips stay cached; a stream that keeps defining new ones starts afresh.
        if (lookaheads.size() > 16) lookaheads.clear();
        for (size_t c = 0; c < nc && c < 4; ++c) {
            // The tables sit behind unique pointers, so adding one for a later component does not
            // move those already pointed to. The clearing above comes before the first pointer is
            // taken.
            dcFast[c] = &lookahead(*dcTree[c], false);
            acFast[c] = &lookahead(*acTree[c], true);
        }
    }
    const std::uint32_t mcuWidth = 8 * maxHSampling;
    const std::uint32_t mcus = (width + mcuWidth - 1) / mcuWidth;
    // Bytes of one MCU in a band row: 3 samples of 8 bits over 16 columns make 48, and 3 of 12
    // bits over 8 columns make 36.
    const size_t step = size_t(samplesPerPixel) * mcuWidth * bitsPerSample / 8;
    mcuOffset = 0;
    for (std::uint32_t m = 0; m < mcus; ++m) {
        mcuIndex = m;
        ReadMCU();
        if (restartInterval) {
            // The counter is a member because an interval may run across bands. At its end the DC
            // prediction starts again from zero and the padding bits are dropped; the marker
            // itself is stepped over when the next bytes are fetched.
            if (++restartCounter >= restartInterval) {
                std::fill(dcPredictor.begin(), dcPredictor.end(), short(0));
                restartCounter = 0;
                // With 11 bits left, 3 are padding and the whole byte stays; with 5 left, all are
                // padding.
                if (plainEntropy) bitCount = bitCount >= 8 ? 8 : 0;
                else restartBits();
            }
        }
        mcuOffset += step;
    }
}

// Moves the bytes not yet taken to the front and reads more behind them, so that a 0xFF at the end
// of the buffer comes to lie next to the byte that explains it. False means that fewer than need
// bytes remain.
bool TiffJpegCodec::refillInput(std::size_t need)
{
    // The entropy-coded data is read 4 KiB at a time behind the bytes not yet taken; the end of
    // the data is where a read gives nothing.
    if (input.size() != 4096) input.resize(4096);
    const std::size_t kept = inputLen - inputPos;
    if (kept && inputPos) std::memmove(input.data(), input.data() + inputPos, kept);
    inputPos = 0;
    inputLen = kept;
    const long long got = m_stream->ReadBuffer(input.data() + kept, static_cast<long long>(input.size() - kept));
    if (got > 0) inputLen += std::size_t(got);
    return inputLen >= need;
}

// Undoes the byte stuffing: 0xFF 0x00 comes back as 0xFF. A restart marker is passed over, and an
// end marker yields a zero byte. The bit order is corrected before the comparison, since markers
// in a reversed file are reversed as well.
unsigned TiffJpegCodec::fetchByte()
{
    for (;;) {
        const unsigned b = fillOrderTable[nextInput()];
        if (b != 0xFF) return b;
        const unsigned b2 = fillOrderTable[nextInput()];
        if (b2 == 0xD9) return 0;
        if (b2 >= 0xD0 && b2 <= 0xD7) continue;
        return 0xFF;
    }
}

// The unread bits are the low bitCount bits of bitBuffer, the next one highest. Spent bits stay
// above them until shifted out, so the mask is needed. With 5 bits held and 7 wanted, one byte
// makes 13, and the result is taken from bit 6 upwards.
unsigned TiffJpegCodec::GetBits(unsigned n)
{
    if (n == 0) return 0;
    while (bitCount < n) {
        bitBuffer = (bitBuffer << 8) | fetchByte();
        bitCount += 8;
    }
    bitCount -= n;
    return (bitBuffer >> bitCount) & ((1u << n) - 1u);
}

// Looks at the next 8 bits first. A non-zero length means that the code fits in them, and only
// that many are used up; otherwise all 8 are spent and the tree is followed bit by bit.
unsigned TiffJpegCodec::GetHufValue(const HuffmanTree& tree)
{
    if (bitCount < 8) {
        bitBuffer = (bitBuffer << 8) | fetchByte();
        bitCount += 8;
    }
    const HuffmanTableEntry& e = tree.Node(int((bitBuffer >> (bitCount - 8)) & 0xFF));
    if (e.length) {
        bitCount -= e.length;
        return e.value;
    }
    bitCount -= 8;
    const HuffmanNode* node = e.node;
    while (node && !node->IsLeaf()) {
        if (bitCount == 0) {
            // Replacing the buffer is correct here because no unread bit is left in it.
            bitBuffer = fetchByte();
            bitCount = 8;
        }
        --bitCount;
        node = ((bitBuffer >> bitCount) & 1) ? node->right : node->left;
    }
    // Bits that lead to no leaf give symbol 0.
    return node ? (node->value & 0xFF) : 0;
}

namespace {
// Values whose top bit is clear stand for negative numbers. With 3 bits, 4 to 7 are themselves and
// 0 to 3 become -7 to -4, so 2 gives 2 - 8 + 1 = -5.
inline int extend(unsigned v, unsigned s) { return s && v < (1u << (s - 1)) ? int(v) - int(1u << s) + 1 : int(v); }
}  // namespace

// The plain reader of one block, in zigzag order. It returns how many leading entries it set; the
// rest of the array is left as it was, so dequantise must read no further than that.
int TiffJpegCodec::ReadBlock(short* coefficients, int c)
{
    const HuffmanTree& dc = dcTables.at(int(dcSelector[c]));
    const HuffmanTree& ac = acTables.at(int(acSelector[c]));
    const unsigned s = GetHufValue(dc) & 15;
    const int d = s ? extend(GetBits(s), s) : 0;
    // The DC value is coded as the difference from the previous block of the same component.
    dcPredictor[size_t(c)] = static_cast<short>(dcPredictor[size_t(c)] + d);
    coefficients[0] = dcPredictor[size_t(c)];
    int k = 1;
    while (k <= 63) {
        const unsigned rs = GetHufValue(ac);
        // Symbol 0 ends the block, and the remaining coefficients are zero.
        if (rs == 0) return k;
        const int r = int(rs >> 4);
        if (k < 63 && r > 0) {
            // A run that would pass the end is cut: from k = 60 a run of 15 skips 3, and the value
            // goes to position 63. Symbol 0xF0 needs no case of its own, since 15 zeros and a
            // value of size 0 make its 16 zeros.
            const int z = std::min(r, 63 - k);
            std::fill(coefficients + k, coefficients + k + z, short(0));
            k += z;
        }
        const unsigned size = rs & 15;
        coefficients[k] = static_cast<short>(extend(GetBits(size), size));
        ++k;
    }
    return 64;
}

// ---- The entropy decoder of production

bool TiffJpegCodec::pullByte(unsigned& out)
{
    // fetchByte's bytes and markers; false (nothing of a pair taken) where the data ends.
    for (;;) {
        if (inputPos == inputLen && !refillInput(1)) return false;
        const unsigned b = fillOrderTable[input[inputPos]];
        if (b != 0xFF) {
            ++inputPos;
            out = b;
            return true;
        }
        // inputPos has not moved yet, so refillInput keeps the 0xFF and puts its partner behind
        // it.
        if (inputLen - inputPos < 2 && !refillInput(2)) return false;
        const unsigned b2 = fillOrderTable[input[inputPos + 1]];
        inputPos += 2;
        if (b2 == 0xD9) {
            out = 0;
            return true;
        }
        if (b2 >= 0xD0 && b2 <= 0xD7) continue;
        out = 0xFF;
        return true;
    }
}

namespace TiffJpegCodecLocal {
// How many of the first `n` bytes of the big-endian word `w` come before its first 0xFF byte.
inline int bytesBeforeFF(std::uint64_t w, int n)
{
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t x = ~w;
    // The high bit of each byte of x that is zero (of each 0xFF byte of w), with no carries
    // between bytes.
    const std::uint64_t ff = ~(((x & low7) + low7) | x | low7);
    // For bytes 12 34 FF the highest bit set is bit 47, and 16 leading zeros shifted by 3 give 2
    // bytes. The zero case is kept apart because the count of leading zeros is undefined for it.
    return ff ? std::min(n, __builtin_clzll(ff) >> 3) : n;
}
}  // namespace TiffJpegCodecLocal

// Tops the word up to at least 57 bits, or to whatever the data still has. It does not report the
// end; needBits does that when bits are really missing.
void TiffJpegCodec::fillBits()
{
    // Entry 1 is 1 in the identity table and 0x80 in the reversed one. Only unreversed bytes can
    // be loaded eight at a time without going through the table.
    const bool plainOrder = fillOrderTable[1] == 1;
    while (bitsInWord <= 56) {
        if (plainOrder && inputLen - inputPos >= 8) {
            // The whole bytes that fit, up to the first 0xFF, at once.
            std::uint64_t w;
            std::memcpy(&w, input.data() + inputPos, 8);
            w = __builtin_bswap64(w);
            // With 20 bits held there is room for 44, so up to 5 whole bytes are taken.
            const int n = TiffJpegCodecLocal::bytesBeforeFF(w, (64 - bitsInWord) >> 3);
            if (n) {
                // Eight bytes fit only when the word is empty, and are assigned directly because
                // shifting a 64-bit value by 64 is undefined.
                bitWord = n == 8 ? w : (bitWord << (8 * n)) | (w >> (64 - 8 * n));
                bitsInWord += 8 * n;
                inputPos += std::size_t(n);
                continue;
            }
        }
        // Reached when a 0xFF is next, when the bit order is reversed, or when fewer than 8 bytes
        // are buffered.
        unsigned b;
        if (!pullByte(b)) return;
        bitWord = (bitWord << 8) | b;
        bitsInWord += 8;
    }
}

// Throws when the data ends before n bits are there. DecodeRow turns the exception into a short
// count.
void TiffJpegCodec::needBits(int n)
{
    if (bitsInWord >= n) return;
    fillBits();
    if (bitsInWord < n) throw FileFormatError(FormatText("Read error!"));
}

// Does not check the supply: needBits has to be called first for the same number of bits.
unsigned TiffJpegCodec::takeBits(int n)
{
    if (n == 0) return 0;
    bitsInWord -= n;
    return unsigned(bitWord >> bitsInWord) & ((1u << n) - 1u);
}

// codeBits returns the length of the code without the value that follows. The callers add the size
// of the value and keep the sum in lastSymbolBits for restartBits.
unsigned TiffJpegCodec::decodeSlow(const HuffmanTree& tree, int& codeBits)
{
    // GetHufValue on the word: the 8-bit table, then the tree a bit at a time.
    needBits(8);
    const HuffmanTableEntry& e = tree.Node(int((bitWord >> (bitsInWord - 8)) & 0xFF));
    if (e.length) {
        bitsInWord -= e.length;
        codeBits = e.length;
        return e.value;
    }
    bitsInWord -= 8;
    codeBits = 8;
    const HuffmanNode* node = e.node;
    while (node && !node->IsLeaf()) {
        needBits(1);
        --bitsInWord;
        ++codeBits;
        node = ((bitWord >> bitsInWord) & 1) ? node->right : node->left;
    }
    return node ? (node->value & 0xFF) : 0;
}

// Packs a code, and its value where that fits too, into one table entry. In a window of 11 bits, a
// 4-bit code for symbol 0x13 has run 1 and size 3; 4 + 3 fits, so the value is taken by shifting
// right by 4 and the entry uses up 7 bits.
TiffJpegCodec::FastEntry TiffJpegCodec::makeEntry(unsigned p, int window, int len, unsigned symbol, bool ac)
{
    // The code of `symbol` takes the first `len` of the `window` bits of p; its value follows.
    if (ac && symbol == 0) return FastEntry{0, kEndOfBlock, std::uint8_t(len)};
    const int size = int(symbol & 15);
    const std::uint8_t run = ac ? std::uint8_t(symbol >> 4) : 0;
    if (len + size <= window) {
        const unsigned v = size ? (p >> (window - len - size)) & ((1u << size) - 1u) : 0;
        return FastEntry{std::int16_t(size ? extend(v, unsigned(size)) : 0), run, std::uint8_t(len + size)};
    }
    // The value does not fit in the window. The entry then stores its size in place of the value,
    // and only the code's bits are used up.
    return FastEntry{std::int16_t(size), std::uint8_t(run | kPendingValue), std::uint8_t(len)};
}

namespace TiffJpegCodecLocal {
// decodeSlow's walk down the tree with the bits of p from bit `len` of `window` on; false when
// it reaches the window's end at an inner node.
bool walk(unsigned p, int window, int& len, const HuffmanNode*& node)
{
    while (node && !node->IsLeaf()) {
        if (len == window) return false;
        const unsigned bit = (p >> (window - 1 - len)) & 1;
        ++len;
        node = bit ? node->right : node->left;
    }
    return true;
}
}  // namespace TiffJpegCodecLocal

// Finds or builds the lookup tables for a tree. The class is part of the key because the same tree
// gives different entries for DC and AC: run and end of block mean something only for AC.
const TiffJpegCodec::Lookahead& TiffJpegCodec::lookahead(const HuffmanTree& tree, bool ac)
{
    for (const auto& l : lookaheads)
        if (l->ac == ac && l->tree.Root() == tree.Root()) return *l;
    auto made = std::make_unique<Lookahead>();
    made->tree = tree;
    made->ac = ac;
    constexpr int K = kLookahead, L = kLongCode - kLookahead;
    auto symbolOf = [](const HuffmanNode* node) { return node ? unsigned(node->value & 0xFF) : 0u; };
    for (unsigned p = 0; p < (1u << K); ++p) {
        // What decodeSlow takes and gives for these bits: the 8-bit table, then the tree.
        const HuffmanTableEntry& e = tree.Node(int(p >> (K - 8)));
        FastEntry& out = made->entries[p];
        if (e.length) {
            out = makeEntry(p, K, e.length, e.value, ac);
            continue;
        }
        const HuffmanNode* node = e.node;
        int len = 8;
        if (TiffJpegCodecLocal::walk(p, K, len, node)) {
            out = makeEntry(p, K, len, symbolOf(node), ac);
            continue;
        }
        // A code longer than the first table: the second table goes on from its node.
        const std::size_t index = made->longCodes.size() >> L;
        made->longCodes.resize(made->longCodes.size() + (1u << L));
        // Tries every continuation of the first K bits. One that still reaches no leaf within
        // kLongCode bits gets an entry with zero bits, which sends the reader to decodeSlow.
        for (unsigned q = 0; q < (1u << L); ++q) {
            const unsigned w = (p << L) | q;
            const HuffmanNode* n = node;
            int l = K;
            made->longCodes[(index << L) + q] = TiffJpegCodecLocal::walk(w, kLongCode, l, n)
                                                    ? makeEntry(w, kLongCode, l, symbolOf(n), ac)
                                                    : FastEntry{0, 0, 0};
        }
        // Zero bits in the first table mean that value is the number of a second table, not a
        // coefficient.
        out = FastEntry{std::int16_t(index), 0, 0};
    }
    lookaheads.push_back(std::move(made));
    return *lookaheads.back();
}

// Gives in one pass what ReadBlock and dequantise give in two. The result is again the number of
// zigzag positions covered, by which inverseDct recognises a block with nothing but its DC.
int TiffJpegCodec::readBlockFast(float* F, int c)
{
    // F: the block's dequantised coefficients in natural order, zero on entry. Whenever 32 bits
    // (the longest code and value of the tables) are buffered, no table step below can run out
    // of data; the tree walks ask for their bits themselves. The word
    // and its count live in registers here and go back to the members around every call.
    constexpr int K = kLookahead, L = kLongCode - kLookahead;
    constexpr unsigned mask = (1u << K) - 1u, longMask = (1u << L) - 1u;
    const std::int32_t* qz = quantZ[c];
    std::uint64_t word = bitWord;
    int bits = bitsInWord;
    auto refill = [&] {
        bitWord = word;
        bitsInWord = bits;
        fillBits();
        word = bitWord;
        bits = bitsInWord;
    };
    // The entry of the code at the front: the first table's, or the second's for a long code.
    auto entry = [&](const Lookahead& t) {
        FastEntry e = t.entries[unsigned(word >> (bits - K)) & mask];
        // The cast to an unsigned 16-bit number undoes the sign of the field before it is used as
        // an index.
        if (e.bits == 0) e = t.longCodes[(std::size_t(std::uint16_t(e.value)) << L) + (unsigned(word >> (bits - kLongCode)) & longMask)];
        return e;
    };
    auto value = [&](int size) {
        if (size == 0) return 0;
        bits -= size;
        return extend(unsigned(word >> bits) & ((1u << size) - 1u), unsigned(size));
    };
    // The DC difference through the tree, its value's bits asked for explicitly: a code walked
    // from the tree's root again after its first 8 bits can take 24 bits, and its value then
    // more than the 32 buffered.
    auto slowDc = [&] {
        bitWord = word;
        bitsInWord = bits;
        int codeBits;
        const int s = int(decodeSlow(*dcTree[c], codeBits) & 15);
        needBits(s);
        word = bitWord;
        bits = bitsInWord;
        return value(s);
    };
    int d = 0;
    if (bits < 32) refill();
    // With fewer than 32 bits the table step might read bits that are not there, so an empty entry
    // sends the DC difference through slowDc, which checks each demand.
    const FastEntry e = bits >= 32 ? entry(*dcFast[c]) : FastEntry{};
    if (e.bits == 0) {
        d = slowDc();
    } else {
        bits -= e.bits;
        d = (e.run & kPendingValue) ? value(e.value) : e.value;
    }
    dcPredictor[size_t(c)] = static_cast<short>(dcPredictor[size_t(c)] + d);
    F[0] = float(qz[0] * std::int32_t(dcPredictor[size_t(c)]));
    const Lookahead& table = *acFast[c];
    int k = 1;
    for (;;) {
        // Checked before each symbol. Still being short after a refill means that the data is
        // running out, and readBlockRest finishes the block from position k.
        if (bits < 32) {
            refill();
            if (bits < 32) {
                bitWord = word;
                bitsInWord = bits;
                return readBlockRest(F, c, k);
            }
        }
        const FastEntry e = entry(table);
        int r, v;
        // A run below kPendingValue carries neither flag, so one comparison recognises the common
        // case in which code and value came from the table together.
        if (e.run < kPendingValue && e.bits) {
            bits -= e.bits;
            r = e.run;
            v = e.value;
            lastSymbolBits = e.bits;
        } else if (e.run & kEndOfBlock) {
            bits -= e.bits;
            lastSymbolBits = e.bits;
            bitWord = word;
            bitsInWord = bits;
            return k;
        } else {
            int size, codeBits;
            if (e.bits) {
                bits -= e.bits;
                codeBits = e.bits;
                r = e.run & 15;
                size = e.value;
            } else {
                // The code is longer than both tables cover. Nothing of it has been used up yet,
                // so decodeSlow starts again at its first bit.
                bitWord = word;
                bitsInWord = bits;
                const unsigned rs = decodeSlow(*acTree[c], codeBits);
                if (rs == 0) {
                    lastSymbolBits = codeBits;
                    return k;
                }
                r = int(rs >> 4);
                size = int(rs & 15);
                needBits(size);  // as for the DC difference above
                word = bitWord;
                bits = bitsInWord;
            }
            v = value(size);
            lastSymbolBits = codeBits + size;
        }
        // The same cut at position 63 as in ReadBlock. The skipped positions need no writing
        // because F was zero on entry.
        k = std::min(k + r, 63);
        F[kZigzag[k]] = float(qz[k] * v);
        // After position 63 no end-of-block code follows, so the block is complete here.
        if (++k > 63) {
            bitWord = word;
            bitsInWord = bits;
            return 64;
        }
    }
}

// Works on the members alone, so readBlockFast has to write its local word and count back before
// the call. The positions before k are already in F.
int TiffJpegCodec::readBlockRest(float* F, int c, int k)
{
    // The data is about to end: every code and value asks for its bits as the plain reader does.
    const std::int32_t* qz = quantZ[c];
    for (;;) {
        int codeBits;
        const unsigned rs = decodeSlow(*acTree[c], codeBits);
        if (rs == 0) {
            lastSymbolBits = codeBits;
            return k;
        }
        const int size = int(rs & 15);
        needBits(size);
        const int v = size ? extend(takeBits(size), unsigned(size)) : 0;
        lastSymbolBits = codeBits + size;
        k = std::min(k + int(rs >> 4), 63);
        F[kZigzag[k]] = float(qz[k] * v);
        if (++k > 63) return 64;
    }
}

void TiffJpegCodec::restartBits()
{
    // The plain reader keeps the last byte it fetched when 8 or more of its bits are unused, and
    // none otherwise. It had fetched the bytes up to its last demand: the 8 bits a code lookup
    // asks for from where the last code began, or the bits taken since, whichever reaches
    // further; the word holds all of them (and more).
    const int taken = (-bitsInWord) & 7;  // bits taken of the byte the reader is in
    const int ahead = std::max(0, 8 - lastSymbolBits);
    const int buffered = ((taken + ahead + 7) & ~7) - taken;
    const int drop = buffered >= 8 ? buffered - 8 : buffered;
    needBits(drop);
    bitsInWord -= drop;
}

namespace TiffJpegCodecLocal {

#if defined(__x86_64__)
// The inverse DCT's two passes below with each row of eight sums in one AVX register: the same
// products (multiplied, then added: no fused operation) added in the same order. A row of zero
// coefficients is left out whole, and a row that has any takes all eight products.
__attribute__((target("avx"))) void inverseDctAvx(float* out, const float* F, const float* D, const float* Dt)
{
    __m256 T[8];
    int used[8];
    int n = 0;
    for (int u = 0; u < 8; ++u) {
        const __m256i row = _mm256_castps_si256(_mm256_loadu_ps(F + u * 8));
        // The row is compared with itself: the test is true when all its bits are zero.
        if (_mm256_testz_si256(row, row)) continue;
        __m256 acc = _mm256_setzero_ps();
        for (int v = 0; v < 8; ++v)
            acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_broadcast_ss(F + u * 8 + v), _mm256_loadu_ps(Dt + v * 8)));
        T[n] = acc;
        used[n++] = u;
    }
    for (int y = 0; y < 8; ++y) {
        __m256 acc = _mm256_setzero_ps();
        // The kept rows are packed at the front of T, and used gives back their frequency. If rows
        // 0 and 3 have coefficients, n is 2 and the factors come from columns 0 and 3 of D.
        for (int i = 0; i < n; ++i) acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_broadcast_ss(D + y * 8 + used[i]), T[i]));
        _mm256_storeu_ps(out + y * 8, acc);
    }
}

// inverseDctAvx is compiled for AVX whatever the rest of the build targets, so it may be called
// only after this test.
bool hasAvx()
{
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}
#endif

}  // namespace TiffJpegCodecLocal

// The first pass sums over the columns' frequencies into T and the second over the rows'
// frequencies into out. The samples stay centred on zero; q and its vector forms add the level
// shift.
void TiffJpegCodec::inverseDct(float* out, const float* F, int count, bool plain)
{
    // Both passes sum their eight products in frequency order from 0 for every output. Zero
    // products may be left out or not: adding a zero to a sum that started at +0 never changes
    // its bits (the products are finite and the sums never -0). A block of its DC alone is the
    // one product of each pass.
    const float* D = kTables.dct.data();
    const float* Dt = kTables.odct.data();
    // A DC of 80 gives 80 * 0.3536 * 0.3536, which is 10 in all 64 samples.
    if (count <= 1) {
        float t[8];
        for (int x = 0; x < 8; ++x) t[x] = F[0] * Dt[x];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) out[y * 8 + x] = D[y * 8] * t[x];
        return;
    }
#if defined(__x86_64__)
    // Both ways have to give the same bits, so the order of the sums must be kept alike in any
    // change to either.
    if (!plain && TiffJpegCodecLocal::hasAvx()) {
        TiffJpegCodecLocal::inverseDctAvx(out, F, D, Dt);
        return;
    }
#endif
    float T[64];
    bool rowUsed[8];
    for (int u = 0; u < 8; ++u) {
        float acc[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        bool any = false;
        for (int v = 0; v < 8; ++v) {
            const float f = F[u * 8 + v];
            if (f == 0.0f) continue;
            any = true;
            for (int x = 0; x < 8; ++x) acc[x] += f * Dt[v * 8 + x];
        }
        rowUsed[u] = any;
        for (int x = 0; x < 8; ++x) T[u * 8 + x] = acc[x];
    }
    for (int y = 0; y < 8; ++y) {
        float acc[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        for (int u = 0; u < 8; ++u) {
            if (!rowUsed[u]) continue;
            const float d = D[y * 8 + u];
            for (int x = 0; x < 8; ++x) acc[x] += d * T[u * 8 + x];
        }
        for (int x = 0; x < 8; ++x) out[y * 8 + x] = acc[x];
    }
}

namespace TiffJpegCodecLocal {
// A block's dequantised coefficients in natural order from its zigzag-ordered ones, of which the
// first `count` are read.
void dequantise(float* F, const short* coefficients, const std::vector<short>& quant, int count)
{
    // All 64 entries are cleared first because the first count zigzag positions are scattered over
    // the block.
    for (int i = 0; i < 64; i += 4) _mm_storeu_ps(F + i, _mm_setzero_ps());
    for (int z = 0; z < count; ++z) F[kZigzag[z]] = float(std::int32_t(quant[size_t(z)]) * std::int32_t(coefficients[z]));
}
}  // namespace TiffJpegCodecLocal

void TiffJpegCodec::DecodeDCT(float8X8& out, const short* coefficients, const std::vector<short>& quant, int count)
{
    // Only the coefficients the block set are dequantised (most blocks end after a few).
    float F[64];
    // Both arrays end at 64 entries, so a count from outside is held to that.
    count = std::clamp(count, 0, 64);
    TiffJpegCodecLocal::dequantise(F, coefficients, quant, count);
    inverseDct(out.data(), F, count, codecPathOptions().plainInverseDct);
}

inline unsigned TiffJpegCodec::q(float v) const
{
    // sampleOffset brings in the level shift and the rounding: for 8 bits, 0 becomes 128.5 and is
    // cut to 128, and -128 becomes 0.5 and is cut to 0.
    const float f = v + sampleOffset;
    // The bounds are tested on the float, because converting one outside the integer's range is
    // undefined.
    const unsigned i = f <= 0 ? 0u : (f >= 65535.0f ? 65535u : unsigned(f));
    return std::min(i, maxSample);
}

namespace TiffJpegCodecLocal {
#if defined(__x86_64__)
bool hasAvx2()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

__attribute__((target("avx2"))) inline __m256i quantise8(__m256 v, __m256 offset, __m256 top)
{
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(_mm256_add_ps(v, offset), _mm256_setzero_ps()), top));
}

// The band rows of one MCU of 8-bit grey or YCbCr, every component at one block, eight pixels
// at a time: each value's arithmetic as q() and the SSE2 rows have it (no fused products), the
// clamp to 0..maxSample before the truncation.
__attribute__((target("avx2"))) void mcuRowsAvx2(unsigned char* band, std::size_t stride, const float* luma,
                                                 const float* cb, const float* cr, bool grey, float sampleOffset,
                                                 float maxSample)
{
    const __m256 offset = _mm256_set1_ps(sampleOffset), top = _mm256_set1_ps(maxSample);
    const __m256 kR = _mm256_set1_ps(1.402f), kGb = _mm256_set1_ps(0.34414f), kGr = _mm256_set1_ps(0.71414f),
                 kB = _mm256_set1_ps(1.772f);
    // Each 32-bit lane holds R, G and B in its low three bytes. The shuffle closes the gaps, so
    // four pixels fill the low 12 bytes and the rest become zero.
    const __m128i pack3 = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    for (int r = 0; r < 8; ++r) {
        unsigned char* out = band + std::size_t(r) * stride;
        if (grey) {
            const __m256i v = quantise8(_mm256_loadu_ps(luma + r * 8), offset, top);
            // The two halves are narrowed as separate 128-bit values, which keeps the pixels in
            // order; the 256-bit pack would interleave its lanes.
            const __m128i w = _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(w, w));
            continue;
        }
        {
            const __m256 Y = _mm256_loadu_ps(luma + r * 8), Cb = _mm256_loadu_ps(cb + r * 8), Cr = _mm256_loadu_ps(cr + r * 8);
            const __m256i R = quantise8(_mm256_add_ps(Y, _mm256_mul_ps(kR, Cr)), offset, top);
            const __m256i G = quantise8(_mm256_sub_ps(_mm256_sub_ps(Y, _mm256_mul_ps(kGb, Cb)), _mm256_mul_ps(kGr, Cr)), offset, top);
            const __m256i B = quantise8(_mm256_add_ps(Y, _mm256_mul_ps(kB, Cb)), offset, top);
            const __m256i px = _mm256_or_si256(R, _mm256_or_si256(_mm256_slli_epi32(G, 8), _mm256_slli_epi32(B, 16)));
            const __m128i lo = _mm_shuffle_epi8(_mm256_castsi256_si128(px), pack3);
            const __m128i hi = _mm_shuffle_epi8(_mm256_extracti128_si256(px, 1), pack3);
            // 24 bytes: the first store's last four are the second's first.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lo);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 12), hi);
            // The last four bytes are copied on their own so that exactly 24 are written. A full
            // store would run into the next MCU, or past the buffer at the last one.
            const int last = _mm_extract_epi32(hi, 2);
            std::memcpy(out + 20, &last, 4);
        }
    }
}
#endif
}  // namespace TiffJpegCodecLocal

// Reads the blocks of one MCU in their coded order, component by component and row by row within
// each: for 2x2 luma that is four luma blocks, then one Cb and one Cr. After the transform the
// samples go either to the planes or directly to the band as pixels.
void TiffJpegCodec::ReadMCU()
{
    const size_t nc = hSampling.size();
    short coefficients[64];
    alignas(32) float F[64];
    for (size_t c = 0; c < nc; ++c) {
        const std::vector<short>& quant = quantTables.at(int(quantSelector[c]));
        for (float8X8& block : blocks[c]) {
            int count;
            if (plainEntropy) {
                count = std::clamp(ReadBlock(coefficients, int(c)), 0, 64);
                TiffJpegCodecLocal::dequantise(F, coefficients, quant, count);
            } else {
                // readBlockFast writes only the coefficients it meets, so the ones left from the
                // previous block must be cleared.
                std::memset(F, 0, sizeof F);
                count = readBlockFast(F, int(c));
            }
            inverseDct(block.data(), F, count, plainIdct);
        }
    }
    const bool ycc = colourTransform();
    // The stretch works on YCbCr samples and so has to come before any conversion or
    // interpolation; photometric 6 is YCbCr.
    if (rbwStretch && ycc && photometric == 6 && bitsPerSample != 12)
        for (size_t c = 0; c < 3; ++c)
            for (float8X8& block : blocks[c])
                for (float& v : block) v = v * rbwScale[c] + rbwOffset[c];
    // The pixels of subsampled data need neighbouring MCUs, so nothing goes to bandBuffer here;
    // composeBand fills it once the band is complete.
    if (interpolateChroma) {
        storeMcuPlanes();
        return;
    }
    // Every component at one block an MCU here (subsampled chroma goes through the planes).
    if (bitsPerSample != 12 && (nc == 1 || (nc == 3 && ycc))) {
#if defined(__x86_64__)
        if (!plainRows && TiffJpegCodecLocal::hasAvx2()) {
            TiffJpegCodecLocal::mcuRowsAvx2(bandBuffer.data() + mcuOffset, paddedRowBytes, blocks[0][0].data(),
                                            nc == 1 ? nullptr : blocks[1][0].data(), nc == 1 ? nullptr : blocks[2][0].data(),
                                            nc == 1, sampleOffset, float(maxSample));
            return;
        }
#endif
    }
    const float* rows[4] = {};
    for (int r = 0; r < 8; ++r) {
        for (size_t c = 0; c < nc; ++c) rows[c] = blocks[c][0].data() + r * 8;
        writePixels(bandBuffer.data() + size_t(r) * paddedRowBytes + mcuOffset, rows, 8);
    }
}

// Decides whether three components are YCbCr, the strongest hint first: a JFIF segment, an Adobe
// transform of 0 or 1, the letters RGB as component ids, and last the photometric tag, where 2
// means RGB. An Adobe transform of 2 says nothing about three components and falls through to the
// tag.
bool TiffJpegCodec::colourTransform() const
{
    if (hSampling.size() != 3) return false;
    if (jfifSeen) return true;
    if (adobeSeen && adobeTransform <= 1) return adobeTransform == 1;
    if (!adobeSeen && rgbComponentIds) return false;
    return photometric != 2;
}

void TiffJpegCodec::writePixels(unsigned char* out, const float* const* rows, int columns) const
{
    const size_t nc = hSampling.size();
    const bool ycc = colourTransform();
    // Four components are converted only when the Adobe segment says transform 2 and the ids do
    // not spell CMYK.
    const bool ycck = nc == 4 && adobeSeen && adobeTransform == 2 && !cmyk;
    int px = 0;
    if (bitsPerSample == 8 && nc == 3 && ycc && !plainRows) {
        // Four pixels at a time in SSE2 with each value's arithmetic as q() and the scalar
        // expressions below have it (no fused products): clamping to 0..maxSample before the
        // truncation gives q()'s value for every finite sample.
        const __m128 offset = _mm_set1_ps(sampleOffset), top = _mm_set1_ps(float(maxSample));
        const __m128 zero = _mm_setzero_ps();
        auto quantise = [&](__m128 v) { return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_add_ps(v, offset), zero), top)); };
        // Takes whole groups of four; px goes on into the scalar loop, which finishes what is
        // left.
        for (; px + 4 <= columns; px += 4) {
            const __m128 Y = _mm_loadu_ps(rows[0] + px), Cb = _mm_loadu_ps(rows[1] + px), Cr = _mm_loadu_ps(rows[2] + px);
            alignas(16) std::int32_t R[4], G[4], B[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(R), quantise(_mm_add_ps(Y, _mm_mul_ps(_mm_set1_ps(1.402f), Cr))));
            _mm_store_si128(reinterpret_cast<__m128i*>(G), quantise(_mm_sub_ps(_mm_sub_ps(Y, _mm_mul_ps(_mm_set1_ps(0.34414f), Cb)),
                                                                               _mm_mul_ps(_mm_set1_ps(0.71414f), Cr))));
            _mm_store_si128(reinterpret_cast<__m128i*>(B), quantise(_mm_add_ps(Y, _mm_mul_ps(_mm_set1_ps(1.772f), Cb))));
            for (int k = 0; k < 4; ++k) {
                out[0] = static_cast<unsigned char>(R[k]);
                out[1] = static_cast<unsigned char>(G[k]);
                out[2] = static_cast<unsigned char>(B[k]);
                out += 3;
            }
        }
    }
    unsigned values[4];
    bool high = true;  // 12-bit packing: the next value starts a byte
    for (; px < columns; ++px) {
        if (nc == 1) {
            values[0] = q(rows[0][px]);
        } else {
            const float Y = rows[0][px], Cb = rows[1][px], Cr = rows[2][px];
            if (ycc || ycck) {
                values[0] = q(Y + 1.402f * Cr);
                values[1] = q(Y - 0.34414f * Cb - 0.71414f * Cr);
                values[2] = q(Y + 1.772f * Cb);
            } else {
                values[0] = q(Y);
                values[1] = q(Cb);
                values[2] = q(Cr);
            }
            if (nc == 4) {
                values[3] = q(rows[3][px]);
                // The conversion yields RGB, and the ink values are its complement. K is stored as
                // it is and stays out of the loop.
                if (ycck)
                    for (int k = 0; k < 3; ++k) values[k] = maxSample - values[k];
            }
        }
        for (size_t k = 0; k < nc; ++k) {
            const unsigned v = values[k];
            // Two 12-bit values share three bytes: 0xABC and 0x123 become AB C1 23. The first
            // value assigns the middle byte, which clears what an earlier band left, and the
            // second adds its upper four bits. Callers pass multiples of 8 columns, so each call
            // starts and ends on a byte.
            if (bitsPerSample == 12) {
                if (high) {
                    *out++ = static_cast<unsigned char>(v >> 4);
                    *out = static_cast<unsigned char>((v & 15) << 4);
                } else {
                    *out++ |= static_cast<unsigned char>(v >> 8);
                    *out++ = static_cast<unsigned char>(v & 0xFF);
                }
                high = !high;
            } else {
                *out++ = static_cast<unsigned char>(v);
            }
        }
    }
}

void TiffJpegCodec::storeMcuPlanes()
{
    // The range of a level-shifted sample: -128 to 127 for 8 bits and -2048 to 2047 for 12.
    const float low = -float((maxSample + 1) / 2), high = float(maxSample / 2);
    for (size_t c = 0; c < hSampling.size(); ++c) {
        const size_t h = hSampling[c], stride = planeWidth[c];
        float* plane = decodeInto->plane[c].data() + size_t(mcuIndex) * 8 * h;
        for (size_t b = 0; b < blocks[c].size(); ++b) {
            // Blocks are numbered row by row within the MCU. With h = 2, block 3 lies 8 rows down
            // and 8 columns to the right.
            float* at = plane + (b / h) * 8 * stride + (b % h) * 8;
            // Clamped to the sample range, as libjpeg's samples are before they are interpolated
            // (those of old-style strips as they were: libtiff reads them its own way).
            for (int r = 0; r < 8; ++r)
                for (int x = 0; x < 8; ++x) {
                    const float v = blocks[c][b][size_t(r * 8 + x)];
                    at[size_t(r) * stride + size_t(x)] = oldStyle ? v : std::clamp(v, low, high);
                }
        }
    }
}

// Keeps one band decoded ahead, because the lowest chroma row of a band is blended with the first
// row of the next. The planes move from bandNext to bandNow, so after the first band each call
// decodes one new band.
void TiffJpegCodec::nextInterpolatedBand()
{
    const int bandHeight = int(8 * maxVSampling);
    const int band = (bandLastRow + 1) / bandHeight;
    if (band == 0) {
        decodeInto = &bandNow;
        DecodeStrip();
    } else {
        // The band was decoded ahead (or could not be: the data ended there).
        if (!bandNext.valid) damaged();
        // The last chroma row of the outgoing band has to be saved before the swap, since its
        // planes are then reused for the next decoding.
        for (int k = 0; k < 2; ++k)
            std::memcpy(chromaAbove[k].data(), bandNow.plane[k + 1].data() + 7 * planeWidth[1], planeWidth[1] * sizeof(float));
        std::swap(bandNow, bandNext);
        bandNext.valid = false;
    }
    bandNow.valid = true;
    // With 40 rows and bands of 16, band 2 reaches 48 and is the last. A row count of zero is
    // unknown, and then the end of the data decides.
    bool last = rowsPerStrip != 0 && std::uint64_t(band + 1) * std::uint64_t(bandHeight) >= rowsPerStrip;
    if (!last) {
        // A failure ahead is held back: the current band is still composed and delivered, and the
        // next call finds bandNext invalid and reports it.
        try {
            decodeInto = &bandNext;
            DecodeStrip();
            bandNext.valid = true;
        } catch (...) {
            // This band is the last one decoded: its own last chroma row ends it.
            last = true;
        }
    }
    composeBand(band, last);
}

void TiffJpegCodec::composeBand(int band, bool lastBand)
{
    // Chroma rows and columns of the frame's samples (those past them pad the last MCU).
    const int hs = int(maxHSampling), vs = int(maxVSampling);
    // Rounded up: 101 pixels at 2:1 have 51 chroma samples.
    const std::size_t chromaWidth = (std::size_t(width) + size_t(hs) - 1) / size_t(hs), stride = planeWidth[1];
    // An unknown height becomes 2^40 rows, so that it never limits the rows chosen below.
    const std::int64_t chromaHeight = rowsPerStrip ? (std::int64_t(rowsPerStrip) + vs - 1) / vs : std::int64_t(1) << 40;
    // libjpeg interpolates 2:1 horizontally when the chroma is more than two samples wide, 1:2
    // vertically always, and repeats samples for the other ratios. libtiff reads old-style
    // strips as subsampled YCbCr, each chroma sample repeated over its pixels.
    const bool alongRows = !oldStyle && hs == 2 && (vs == 1 || vs == 2) && chromaWidth > 2;
    const bool acrossRows = !oldStyle && vs == 2 && (hs == 1 || alongRows);
    // The last chroma row that may be read. An inner band may reach row top + 8, which lies in
    // bandNext; the last band stops within its own planes, so an invalid bandNext is left alone.
    const std::int64_t top = std::int64_t(band) * 8, bottom = lastBand ? std::min<std::int64_t>(top + 7, chromaHeight - 1)
                                                                       : std::min<std::int64_t>(top + 8, chromaHeight - 1);
    const std::size_t columns = planeWidth[0];
    const float* rows[4] = {};
    for (int r = 0; r < 8 * vs; ++r) {
        const std::int64_t g = top + r / vs;
        for (int k = 0; k < 2; ++k) {
            const float* own = bandNow.plane[k + 1].data() + size_t(r / vs) * stride;
            const float* v = own;
            float* scratch = chromaScratch[k].data();
            if (acrossRows) {
                // The nearer chroma row above or below, a quarter to the row's three quarters.
                const std::int64_t n = std::clamp<std::int64_t>(r % 2 ? g + 1 : g - 1, 0, std::max(bottom, top));
                // Three places can hold the neighbour: the row saved from the previous band, the
                // band decoded ahead, or the current band.
                const float* other = n < top ? chromaAbove[k].data()
                                   : n >= top + 8 ? bandNext.plane[k + 1].data()
                                                  : bandNow.plane[k + 1].data() + size_t(n - top) * stride;
                for (std::size_t x = 0; x < stride; ++x) scratch[x] = (3.0f * own[x] + other[x]) * 0.25f;
                v = scratch;
            }
            float* full = chromaFull[k].data();
            if (alongRows) {
                for (std::size_t x = 0; x < columns; ++x) {
                    // Column 5 lies in chroma sample 2 and takes three quarters of it and one
                    // quarter of sample 3. Columns at either edge find no neighbour and use their
                    // own sample alone.
                    const std::size_t j = std::min(x / 2, chromaWidth - 1);
                    const std::size_t n = x % 2 ? std::min(j + 1, chromaWidth - 1) : (j ? j - 1 : 0);
                    full[x] = (3.0f * v[j] + v[n]) * 0.25f;
                }
            } else {
                for (std::size_t x = 0; x < columns; ++x) full[x] = v[x / size_t(hs)];
            }
            rows[k + 1] = full;
        }
        rows[0] = bandNow.plane[0].data() + size_t(r) * columns;
        // K has luma's sampling factors by validateFrame's rule, so its plane has the same row
        // length.
        if (hSampling.size() == 4) rows[3] = bandNow.plane[3].data() + size_t(r) * columns;
        writePixels(bandBuffer.data() + size_t(r) * paddedRowBytes, rows, int(columns));
    }
}

}  // namespace Nemro::Document::FileFormat::Codecs

// ---- Encoding

namespace Nemro::Document::FileFormat::Codecs {

namespace {
// ITU T.81 Annex K: Tables K.1 and K.2 (natural order), K.3 to K.6.
constexpr unsigned char kLumaQuant[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                          14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                          18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                          49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr unsigned char kChromaQuant[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                            24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                            99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                            99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
constexpr unsigned char kDcLumaBits[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr unsigned char kDcChromaBits[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr unsigned char kDcValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr unsigned char kAcLumaBits[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
constexpr unsigned char kAcLumaValues[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14,
    0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09,
    0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a,
    0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65,
    0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88,
    0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9,
    0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca,
    0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea,
    0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
constexpr unsigned char kAcChromaBits[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr unsigned char kAcChromaValues[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22, 0x32,
    0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16,
    0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39,
    0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
    0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86,
    0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7,
    0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8,
    0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9,
    0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

[[noreturn]] void fixed(const char* text) { throw FileFormatError(QString::fromLatin1(text)); }

// The JPEG size class of a magnitude: 0 gives 0, 5 gives 3 and 255 gives 8.
int significantBits(unsigned v)
{
    int n = 0;
    for (; v; v >>= 1) ++n;
    return n;
}
}  // namespace

// Turns counts and symbols into a code and a length for each symbol. Codes of one length count
// upwards, and the next length goes on from the doubled successor. For the luma DC counts that
// gives 00, then 010 to 110, then 1110.
void TiffJpegCodec::jpeg_make_c_derived_tbl(c_derived_tbl* table, int maxSymbol, const unsigned char* bits,
                                            const unsigned char* values)
{
    std::vector<int> lengths;
    for (int l = 1; l <= 16; ++l)
        for (int k = 0; k < bits[l - 1]; ++k) lengths.push_back(l);
    std::vector<std::uint32_t> codes(lengths.size());
    std::uint32_t code = 0;
    size_t i = 0;
    for (int l = 1; l <= 16; ++l) {
        while (i < lengths.size() && lengths[i] == l) codes[i++] = code++;
        // The next code must still fit the length: no code is all 1-bits.
        if (code >= (1u << l)) fixed("Bad huff table");
        code <<= 1;
    }
    std::memset(table->length, 0, sizeof table->length);
    std::memset(table->code, 0, sizeof table->code);
    for (size_t k = 0; k < lengths.size(); ++k) {
        const int s = values[k];
        // A symbol may have one code only. A length of zero means that the symbol has none, and
        // emit_bits refuses it.
        if (s > maxSymbol || table->length[s]) fixed("Bad huff table");
        table->code[s] = codes[k];
        table->length[s] = static_cast<std::uint8_t>(lengths[k]);
    }
}

// Sets up for writing at the given quality. The frame header has 16 bits for the width, hence the
// limit, and the directory's sampling is used for three components alone.
TiffJpegCodec::TiffJpegCodec(TiffFileStruct* file, unsigned quality) : TiffCodec(file)
{
    const TiffDirectoryFields& d = file->Directory();
    if (!CanEncode(d.samplesPerPixel, d.bitsPerSample) || width == 0 || width > 65535)
        throw FileFormatError(FormatText("Unsupported compression: %1").arg(7));
    cmyk = samplesPerPixel == 4;
    photometric = d.photometric;
    const unsigned q = std::clamp(quality, 1u, 100u);
    // The scale is a percentage of the base tables: quality 25 gives 200, 50 gives 100, 75 gives
    // 50 and 100 gives 0.
    const unsigned scale = q >= 50 ? 200 - 2 * q : 5000 / q;
    for (int id = 0; id < 2; ++id) {
        const unsigned char* base = id ? kChromaQuant : kLumaQuant;
        std::vector<short> table(64);
        for (int z = 0; z < 64; ++z) {
            // A base entry of 16 at scale 50 becomes (800 + 50) / 100 = 8. Entries are held to 1
            // to 255, because EncodeDCT divides by them and the tables are written with one byte
            // each. kZigzag puts them in the order in which the coefficients are coded.
            unsigned t = (unsigned(base[kZigzag[z]]) * scale + 50) / 100;
            t = t < 2 ? 1 : (t >= 255 ? 255 : t);
            table[size_t(z)] = static_cast<short>(t);
        }
        quantTables[id] = std::move(table);
    }
    if (samplesPerPixel != 3) {
        // Gray and CMYK are stored component by component at full resolution: only YCbCr has
        // chroma to subsample, and readers refuse other sampling of other photometrics.
        maxHSampling = maxVSampling = 1;
    } else {
        maxHSampling = d.ycbcrSubsampling[0] ? d.ycbcrSubsampling[0] : 1;
        maxVSampling = d.ycbcrSubsampling[1] ? d.ycbcrSubsampling[1] : 1;
        if (maxHSampling > 4 || maxVSampling > 4) throw FileFormatError(FormatText("Unsupported compression: %1").arg(7));
    }
    hSampling.assign(samplesPerPixel, 1);
    vSampling.assign(samplesPerPixel, 1);
    hSampling[0] = std::uint8_t(maxHSampling);
    vSampling[0] = std::uint8_t(maxVSampling);
    for (unsigned c = 0; c < samplesPerPixel; ++c) {
        // Cb and Cr use the second set of tables; grey and all four CMYK components use the first.
        const unsigned t = samplesPerPixel == 3 && (c == 1 || c == 2) ? 1 : 0;
        quantSelector[c] = dcSelector[c] = acSelector[c] = t;
    }
    if (samplesPerPixel == 4) {
        hSampling[3] = std::uint8_t(maxHSampling);
        vSampling[3] = std::uint8_t(maxVSampling);
    }
    dcLumaTable = std::make_unique<c_derived_tbl>();
    dcChromaTable = std::make_unique<c_derived_tbl>();
    acLumaTable = std::make_unique<c_derived_tbl>();
    acChromaTable = std::make_unique<c_derived_tbl>();
    jpeg_make_c_derived_tbl(dcLumaTable.get(), 15, kDcLumaBits, kDcValues);
    jpeg_make_c_derived_tbl(acLumaTable.get(), 255, kAcLumaBits, kAcLumaValues);
    jpeg_make_c_derived_tbl(dcChromaTable.get(), 15, kDcChromaBits, kDcValues);
    jpeg_make_c_derived_tbl(acChromaTable.get(), 255, kAcChromaBits, kAcChromaValues);
    // Allocated here because PreEncodeStrip does not do it; PreEncodeTile repeats it only when the
    // width changes.
    InitBuffer();
}

// Returns the tables as a short JPEG stream of their own, in the form that ReadJpegHeader takes
// from a buffer. The strips carry none, so a reader cannot decode them without these bytes.
QByteArray TiffJpegCodec::Tables() const
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    BaseReadWrite s(&device, 0x4D4D);
    s.WriteWord(0xFFD8);
    for (const auto& [id, table] : quantTables) {
        const bool wide = std::any_of(table.begin(), table.end(), [](short v) { return v > 255; });
        s.WriteWord(0xFFDB);
        // Two bytes of length, one of number and 64 entries make 67; with 16-bit entries it is
        // 131.
        s.WriteWord(wide ? 131 : 67);
        s.PutChar(static_cast<unsigned char>((wide ? 0x10 : 0) + id));
        for (short v : table) {
            if (wide) s.WriteWord(static_cast<unsigned short>(v));
            else s.PutChar(static_cast<unsigned char>(v));
        }
    }
    auto dht = [&](unsigned char tc, const unsigned char* bits, const unsigned char* values, int n) {
        s.WriteWord(0xFFC4);
        // The fixed part is 2 bytes of length, 1 of class and number and 16 counts.
        s.WriteWord(static_cast<unsigned short>(19 + n));
        s.PutChar(tc);
        s.WriteBuffer(bits, 16);
        s.WriteBuffer(values, n);
    };
    dht(0x00, kDcLumaBits, kDcValues, 12);
    dht(0x10, kAcLumaBits, kAcLumaValues, 162);
    if (quantTables.size() >= 2) {
        dht(0x01, kDcChromaBits, kDcValues, 12);
        dht(0x11, kAcChromaBits, kAcChromaValues, 162);
    }
    s.WriteWord(0xFFD9);
    return bytes;
}

// Writes the start marker, a baseline frame header and the scan header, after which the
// entropy-coded data follows directly. The words are big-endian even in a little-endian file,
// which the scope takes care of.
void TiffJpegCodec::WriteJpegHeader()
{
    BaseReadWrite& s = *m_stream;
    BigEndianScope scope(s);
    const unsigned nf = samplesPerPixel;
    s.WriteWord(0xFFD8);
    s.WriteWord(0xFFC0);
    // 17 bytes for three components and 11 for one.
    s.WriteWord(static_cast<unsigned short>(3 * nf + 8));
    s.PutChar(8);
    s.WriteWord(static_cast<unsigned short>(rowsPerStrip));
    s.WriteWord(static_cast<unsigned short>(width));
    s.PutChar(static_cast<unsigned char>(nf));
    for (unsigned c = 0; c < nf; ++c) {
        s.PutChar(static_cast<unsigned char>(c + 1));
        s.PutChar(static_cast<unsigned char>(16 * hSampling[c] + vSampling[c]));
        s.PutChar(static_cast<unsigned char>(quantSelector[c]));
    }
    s.WriteWord(0xFFDA);
    s.WriteWord(static_cast<unsigned short>(2 * nf + 6));
    s.PutChar(static_cast<unsigned char>(nf));
    for (unsigned c = 0; c < nf; ++c) {
        s.PutChar(static_cast<unsigned char>(c + 1));
        s.PutChar(static_cast<unsigned char>(16 * dcSelector[c] + acSelector[c]));
    }
    // A sequential scan covers coefficients 0 to 63 at full precision.
    s.PutChar(0);
    s.PutChar(63);
    s.PutChar(0);
}

// Starts a strip: headers first, then a clean bit buffer and predictors. The row count must be
// known in advance, because the frame header is written before any row and holds it in 16 bits.
void TiffJpegCodec::PreEncodeStrip(unsigned rows)
{
    if (rows == 0 || rows > 65535) throw FileFormatError(FormatText("Unsupported compression: %1").arg(7));
    rowsPerStrip = rows;
    WriteJpegHeader();
    dcPredictor.assign(hSampling.size(), 0);
    currentRow = 0;
    // While decoding this starts at -1; here the band has to be filled before it is coded, so it
    // names the last row to wait for.
    bandLastRow = int(8 * maxVSampling) - 1;
    bitBuffer = 0;
    bitCount = 0;
    rowsPending = false;
    rowsInBand = 0;
}

void TiffJpegCodec::PreEncodeTile(unsigned tileWidth, unsigned height)
{
    if (tileWidth == 0 || tileWidth > 65535) throw FileFormatError(FormatText("Unsupported compression: %1").arg(7));
    if (tileWidth != width) {
        width = tileWidth;
        // A new width changes the row and the padding, so the band buffer has to be sized again
        // before a row is stored.
        rowBytes = static_cast<std::uint32_t>(StoredRowBytes(8, samplesPerPixel, width));
        InitBuffer();
    }
    PreEncodeStrip(height);
}

// The columns beyond the image and the rows beyond the strip repeat the edge pixels.
void TiffJpegCodec::padBand(int storedRows)
{
    const size_t pixel = samplesPerPixel;
    for (int r = 0; r < storedRows; ++r) {
        unsigned char* row = bandBuffer.data() + size_t(r) * paddedRowBytes;
        // Copies the last real pixel into each padding pixel; the padding is always a whole number
        // of pixels.
        for (size_t at = rowBytes; at + pixel <= paddedRowBytes; at += pixel) std::memcpy(row + at, row + rowBytes - pixel, pixel);
    }
    const int bandRows = int(8 * maxVSampling);
    // Without this the unused rows would still hold the previous band, and the last MCUs would
    // code it.
    for (int r = std::max(storedRows, 1); r < bandRows; ++r)
        std::memcpy(bandBuffer.data() + size_t(r) * paddedRowBytes, bandBuffer.data() + size_t(storedRows - 1) * paddedRowBytes,
                    paddedRowBytes);
}

// Stores rows in the band and codes it as soon as its last row arrives. Rows left in an unfinished
// band are only marked as pending and wait for FlushData.
int TiffJpegCodec::EncodeRow(const unsigned char* row, int count)
{
    if (count < 1) return count;
    const int bandHeight = int(8 * maxVSampling);
    int done = 0;
    while (done < count) {
        const int n = std::min<int>(count - done, int(rowBytes));
        const int bandRow = currentRow - (bandLastRow - bandHeight + 1);
        std::memcpy(bandBuffer.data() + size_t(bandRow) * paddedRowBytes, row + done, size_t(n));
        done += n;
        rowsInBand = bandRow + 1;
        if (currentRow >= bandLastRow) {
            EncodeStrip();
            bandLastRow += bandHeight;
            rowsPending = false;
            rowsInBand = 0;
        } else {
            rowsPending = true;
        }
        ++currentRow;
    }
    return count;
}

// Codes one band. rowsInBand tells padBand how many rows are real; in a full band only the columns
// on the right are filled up.
void TiffJpegCodec::EncodeStrip()
{
    padBand(std::max(rowsInBand, 1));
    const std::uint32_t mcuWidth = 8 * maxHSampling;
    const std::uint32_t mcus = (width + mcuWidth - 1) / mcuWidth;
    const size_t step = size_t(samplesPerPixel) * mcuWidth;
    mcuOffset = 0;
    for (std::uint32_t m = 0; m < mcus; ++m) {
        WriteMCU();
        mcuOffset += step;
    }
}

// Gathers the samples of one MCU from the band, centres them on zero, and transforms and codes
// each block in the order in which ReadMCU reads them.
void TiffJpegCodec::WriteMCU()
{
    const int rows = int(8 * maxVSampling), columns = int(8 * maxHSampling);
    const size_t nc = samplesPerPixel;
    if (nc != 3) {
        // Gray and CMYK: every component as it is (no colour transform), one block each.
        for (size_t c = 0; c < nc; ++c)
            for (int r = 0; r < 8; ++r)
                for (int x = 0; x < 8; ++x)
                    blocks[c][0][size_t(r * 8 + x)] =
                        float(bandBuffer[size_t(r) * paddedRowBytes + mcuOffset + size_t(x) * nc + c]) - 128.0f;
    } else {
        // The chroma samples are sums over several pixels, so they have to start from zero.
        blocks[1][0].fill(0.0f);
        blocks[2][0].fill(0.0f);
        for (int r = 0; r < rows; ++r) {
            const unsigned char* in = bandBuffer.data() + size_t(r) * paddedRowBytes + mcuOffset;
            for (int x = 0; x < columns; ++x) {
                const unsigned char* p = in + size_t(x) * nc;
                const float R = p[0], G = p[1], B = p[2];
                // Luma goes to one of several blocks. At 2x2 the pixel in row 9, column 3 falls in
                // block 2 at entry 1 * 8 + 3 = 11.
                const size_t k = size_t(int(maxHSampling) * (r / 8) + x / 8);
                const size_t at = size_t((r % 8) * 8 + x % 8);
                blocks[0][k][at] = 0.299f * R + 0.587f * G + 0.114f * B - 128.0f;
                // The same pixel adds to chroma entry 4 * 8 + 1 = 33. Chroma is already centred on
                // zero, so only luma subtracts 128.
                const size_t chroma = size_t((r / int(maxVSampling)) * 8 + x / int(maxHSampling));
                blocks[1][0][chroma] += -0.16874f * R - 0.33126f * G + 0.5f * B;
                blocks[2][0][chroma] += 0.5f * R - 0.41869f * G - 0.08131f * B;
            }
        }
        // Turns each sum into the mean of the pixels that share the chroma sample.
        const float area = float(maxHSampling * maxVSampling);
        for (int c = 1; c < 3; ++c)
            for (float& v : blocks[size_t(c)][0]) v /= area;
    }
    short coefficients[64];
    for (size_t c = 0; c < nc; ++c) {
        const std::vector<short>& quant = quantTables.at(int(quantSelector[c]));
        const bool chroma = dcSelector[c] == 1;
        for (const float8X8& block : blocks[c]) {
            EncodeDCT(coefficients, block, quant);
            WriteBlock(coefficients, dcPredictor[c], chroma ? dcChromaTable.get() : dcLumaTable.get(),
                       chroma ? acChromaTable.get() : acLumaTable.get());
        }
    }
}

// Transforms the rows into H, then the columns, and divides by the table in one step. The
// coefficients come out in zigzag order, ready for WriteBlock. A flat block of 10 has a DC of 80
// before the division, the inverse of what inverseDct does.
void TiffJpegCodec::EncodeDCT(short* coefficients, const float8X8& block, const std::vector<short>& quant)
{
    const float* O = kTables.odct.data();
    float H[64];
    for (int y = 0; y < 8; ++y)
        for (int v = 0; v < 8; ++v) {
            float sum = 0;
            for (int x = 0; x < 8; ++x) sum += block[size_t(y * 8 + x)] * O[v * 8 + x];
            H[y * 8 + v] = sum;
        }
    for (int z = 0; z < 64; ++z) {
        const int u = kZigzag[z] / 8, v = kZigzag[z] % 8;
        float sum = 0;
        for (int y = 0; y < 8; ++y) sum += O[u * 8 + y] * H[y * 8 + v];
        // Rounded to nearest: truncation would pull every coefficient toward zero.
        coefficients[z] = static_cast<short>(std::lround(sum / float(quant[size_t(z)])));
    }
}

// Codes the DC as a difference and the other coefficients as pairs of a zero run and a value. The
// predictor belongs to the component and is updated here.
void TiffJpegCodec::WriteBlock(const short* coefficients, short& predictor, const c_derived_tbl* dc,
                               const c_derived_tbl* ac)
{
    const int diff = int(coefficients[0]) - int(predictor);
    predictor = coefficients[0];
    int n = significantBits(unsigned(std::abs(diff)));
    // The DC tables have codes for sizes 0 to 11 only.
    if (n > 11) fixed("Bad DCT coefficient");
    emit_bits(dc->code[n], dc->length[n]);
    // A negative value is sent as the low n bits of itself less one: -5 has size 3 and is sent as
    // 010, which extend turns back into -5.
    if (n > 0) emit_bits(unsigned(diff >= 0 ? diff : diff - 1), n);
    int r = 0;
    for (int k = 1; k < 64; ++k) {
        const int v = coefficients[k];
        if (v == 0) {
            ++r;
            continue;
        }
        // A symbol can hold a run of at most 15, so longer ones are split: 20 zeros are sent as
        // 0xF0 for 16 and a run of 4 with the value.
        while (r > 15) {
            emit_bits(ac->code[0xF0], ac->length[0xF0]);
            r -= 16;
        }
        n = significantBits(unsigned(std::abs(v)));
        if (n > 10) fixed("Bad DCT coefficient");
        // The run is in the upper four bits and the size in the lower: one zero before a value of
        // size 3 is 0x13.
        const int symbol = 16 * r + n;
        emit_bits(ac->code[symbol], ac->length[symbol]);
        emit_bits(unsigned(v >= 0 ? v : v - 1), n);
        r = 0;
    }
    // Trailing zeros become one end-of-block code. A block whose last coefficient is not zero gets
    // none, just as the readers stop by themselves after position 63.
    if (r > 0) emit_bits(ac->code[0], ac->length[0]);
}

// Pending bits sit at the top of a 24-bit window. At most 7 wait between calls and a code has at
// most 16, so 23 bits fit.
void TiffJpegCodec::emit_bits(unsigned code, int size)
{
    if (size == 0) fixed("Invalid Huffman table entry");
    int n = int(bitCount) + size;
    // With 3 bits pending and 4 new ones, n is 7 and the shift 17, which places the new bits
    // directly below the old.
    bitBuffer |= (code & ((1u << size) - 1u)) << (24 - n);
    while (n >= 8) {
        const unsigned char c = static_cast<unsigned char>((bitBuffer >> 16) & 0xFF);
        m_stream->PutChar(c);
        // A 0xFF in the data is followed by a zero, so that a reader does not take it for a
        // marker.
        if (c == 0xFF) m_stream->PutChar(0);
        bitBuffer <<= 8;
        n -= 8;
    }
    bitBuffer &= 0xFFFFFF;
    bitCount = unsigned(n);
}

// Has to follow the last row of each strip: it codes a band that is not full, completes the last
// byte and writes the end marker.
int TiffJpegCodec::FlushData()
{
    if (rowsPending) {
        EncodeStrip();
        rowsPending = false;
        rowsInBand = 0;
    }
    // Seven 1-bits complete a byte that holds between 1 and 7 bits. Those that are too many stay
    // in the buffer and are cleared below.
    if (bitCount > 0) emit_bits(0x7F, 7);
    bitBuffer = 0;
    bitCount = 0;
    BigEndianScope scope(*m_stream);
    m_stream->WriteWord(0xFFD9);
    return 0;
}

}  // namespace Nemro::Document::FileFormat::Codecs
