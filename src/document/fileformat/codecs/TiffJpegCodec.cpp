/*
 * Decodes the JPEG-compressed strips of a TIFF image into rows of packed samples. The constructors
 * take the geometry and any shared tables from the image directory; Reset then has to run before
 * the first DecodeRow of a strip, because it reads the strip's own header and sizes the buffers.
 * DecodeRow copies rows out of bandBuffer, which DecodeStrip refills with one row of MCUs at a
 * time through ReadMCU, ReadBlock and DecodeDCT. Tables stay from strip to strip, while the bit
 * position, DC predictors and row counters start anew.
 */
#include "document/fileformat/codecs/TiffJpegCodec.h"

#include <QBuffer>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/fileformat/BaseReadWrite.h"
#include "document/fileformat/FileFormatError.h"
#include "document/fileformat/TiffFileStruct.h"

namespace Nemro::Document::FileFormat::Codecs {

namespace {
// Leaves Reset as an exception, but DecodeRow catches it and answers with a short byte count
// instead.
[[noreturn]] void damaged() { throw FileFormatError(FormatText("Damaged file!")); }

// Entry z is the place (row * 8 + column) of the z-th coefficient of the stream: entry 2 is 8, so
// the third coefficient belongs to row 1, column 0.
constexpr unsigned char kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                       12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                       35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                       58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Filled once at program start, so that decoding a block computes no cosine.
struct Tables {
    TiffJpegCodec::float8X8 dct{}, odct{};
    Tables()
    {
        for (int n = 0; n < 8; ++n)
            for (int k = 0; k < 8; ++k) {
                // The orthonormal basis, sample n by frequency k: 0.3536 for k = 0, and 0.5 *
                // cos(pi / 16) = 0.4904 for n = 0, k = 1. Because it is orthonormal, the transpose
                // kept in odct is also its inverse.
                const double v = k == 0 ? 1.0 / std::sqrt(8.0) : 0.5 * std::cos((2 * n + 1) * k * M_PI / 16.0);
                dct[size_t(n * 8 + k)] = float(v);
                odct[size_t(k * 8 + n)] = float(v);
            }
    }
};
const Tables kTables;

// Keeps the stream big-endian while a header is read, and restores its order on every way out.
struct BigEndianScope {
    // JPEG stores its two-byte values high byte first whatever the byte order of the TIFF file
    // around it, and the file's own stream must go back to its order afterwards.
    BaseReadWrite& s;
    unsigned short order;
    explicit BigEndianScope(BaseReadWrite& stream) : s(stream), order(stream.ByteOrder()) { s.SetByteOrder(0x4D4D); }
    ~BigEndianScope() { s.SetByteOrder(order); }
};
}  // namespace

const TiffJpegCodec::float8X8& TiffJpegCodec::DCT() { return kTables.dct; }

TiffJpegCodec::TiffJpegCodec(TiffFileStruct* file) : TiffCodec(file)
{
    const TiffDirectoryFields& d = file->Directory();
    photometric = d.photometric;
    // A zero factor becomes 1, since the factors later divide pixel positions and size the
    // buffers.
    maxHSampling = d.subsamplingH ? d.subsamplingH : 1;
    maxVSampling = d.subsamplingV ? d.subsamplingV : 1;
    // At least one component, so that element 0 below exists even when the directory gives no
    // samples.
    const int n = std::max<int>(1, samplesPerPixel);
    hSampling.assign(size_t(n), 1);
    vSampling.assign(size_t(n), 1);
    hSampling[0] = std::uint8_t(maxHSampling);
    vSampling[0] = std::uint8_t(maxVSampling);
}

// Takes the tables shared by all strips from an abbreviated JPEG stream held in a directory field.
TiffJpegCodec::TiffJpegCodec(TiffFileStruct* file, const QByteArray& tables) : TiffJpegCodec(file)
{
    // QBuffer needs a byte array it may modify, and this copy has to outlive the device and the
    // stream built on it.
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

// Takes the tables from separate file offsets, one per component, of which the first four are
// used. Each offset is copied first because the readers take it by non-const reference.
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

// The 64 values stay in stream (zigzag) order; DecodeDCT reorders them together with the
// coefficients. Table id also becomes the selector of component id, which holds until a frame
// header names another.
void TiffJpegCodec::ReadDQTable(int id, unsigned long long& offset)
{
    std::vector<short> table(64);
    for (short& v : table) v = m_stream->GetChar(offset);
    quantTables[id] = std::move(table);
    if (id < 4) quantSelector[id] = unsigned(id);
}

void TiffJpegCodec::ReadDCTable(int id, unsigned long long& offset)
{
    unsigned char counts[16];
    unsigned total = 0;
    for (unsigned char& c : counts) total += (c = m_stream->GetChar(offset));
    // Sixteen counts of up to 255 could add up to 4080, but a symbol is one byte, so no more than
    // 256 values are read.
    if (total > 256) total = 256;
    std::vector<unsigned char> values(total);
    for (unsigned char& v : values) v = m_stream->GetChar(offset);
    dcTables[id] = HuffmanTree::BuildTree(counts, values.data(), values.size());
    // Component id uses the table of the same number unless the scan header of the strip assigns
    // another.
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

// One segment may hold several tables, each of 1 + 16 + n bytes, and a table replaces an earlier
// one with the same id. False means that the segment is malformed; tables read before the bad one
// are kept.
bool TiffJpegCodec::readHuffmanSegment(BaseReadWrite& s, int payload)
{
    // The smallest useful table is a class byte, 16 counts and one symbol, 18 bytes together.
    if (payload < 18) {
        s.Skip(std::max(payload, 0));
        return false;
    }
    while (payload > 0) {
        // Bit 4 selects AC over DC and the low four bits are the table id: 0x11 is AC table 1.
        const unsigned tc = s.GetChar();
        unsigned char counts[16];
        int n = 0;
        for (unsigned char& c : counts) n += (c = s.GetChar());
        // The counts must fit the symbols the segment holds.
        if (n > 256 || n > payload - 17) return false;
        std::vector<unsigned char> values(static_cast<size_t>(n));
        if (n && s.ReadBuffer(values.data(), n) != n) throw FileFormatError(FormatText("Read error!"));
        HuffmanTree tree = HuffmanTree::BuildTree(counts, values.data(), values.size());
        if (tc & 0x10) acTables[int(tc & 15)] = tree;
        else dcTables[int(tc & 15)] = tree;
        // With a payload of 29 and 12 symbols, 17 + 12 = 29 bytes are used and the loop ends.
        payload -= 17 + n;
    }
    return true;
}

bool TiffJpegCodec::readQuantSegment(BaseReadWrite& s, int payload)
{
    while (payload > 0) {
        const unsigned pq = s.GetChar();
        std::vector<short> table(64);
        // The flag selects 16-bit values: the table then takes 1 + 128 bytes instead of 1 + 64.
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

// The strip's frame header overrides the geometry that came from the directory, including
// rowBytes, which decides how much DecodeRow delivers per row.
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
    rowBytes = static_cast<std::uint32_t>(StoredRowBytes(precision, nf, x));
    maxHSampling = maxVSampling = 1;
    hSampling.assign(nf, 1);
    vSampling.assign(nf, 1);
    unsigned char ids[4] = {};
    // All nf components are read, even beyond the four that are kept, so that the stream stays in
    // step; validateFrame rejects such a frame afterwards.
    for (unsigned c = 0; c < nf; ++c) {
        const unsigned char id = s.GetChar();
        const unsigned sampling = s.GetChar();
        const unsigned tq = s.GetChar();
        if (c < 4) {
            ids[c] = id;
            quantSelector[c] = tq;
        }
        // The high half is the horizontal factor, the low half the vertical one: 0x21 is 2 across
        // and 1 down.
        hSampling[c] = std::uint8_t(sampling >> 4);
        vSampling[c] = std::uint8_t(sampling & 15);
        maxHSampling = std::max<std::uint32_t>(maxHSampling, hSampling[c]);
        maxVSampling = std::max<std::uint32_t>(maxVSampling, vSampling[c]);
    }
    // Components named by these letters tell ReadMCU that no colour conversion was applied, unless
    // a JFIF or APP14 segment decides first.
    rgbComponentIds = nf >= 3 && ids[0] == 'R' && ids[1] == 'G' && ids[2] == 'B';
    cmyk = nf == 4 && ids[0] == 'C' && ids[1] == 'M' && ids[2] == 'Y' && ids[3] == 'K';
    validateFrame();
}

// Sets a flag instead of throwing, because it also judges the directory's geometry, which a frame
// header may still replace; Reset throws once the header has been read. The layouts it accepts are
// those that the block indexing in ReadMCU can address.
void TiffJpegCodec::validateFrame()
{
    const size_t nf = hSampling.size();
    // Two components are refused because ReadMCU reads a third whenever there is more than one.
    // Accepting just 8 and 12 bits keeps the shifts in Reset and the packing in ReadMCU within
    // range.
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
    // Factors 2x2, 1x1, 1x1 pass; 2x2, 2x1, 1x1 do not, as ReadMCU reads one block of each chroma
    // component.
    for (size_t c = 1; c < 3; ++c)
        if (hSampling[c] != 1 || vSampling[c] != 1) frameInvalid = true;
    if (nf == 4 && (hSampling[3] != maxHSampling || vSampling[3] != maxVSampling)) frameInvalid = true;
}

// Reads one segment after its marker. With stripHeader false just the Huffman and quantization
// tables take effect, and frame, scan, restart and application segments are skipped.
TiffJpegCodec::Segment TiffJpegCodec::readSegment(BaseReadWrite& s, unsigned short marker, bool stripHeader)
{
    // The stored length counts its own two bytes, so the payload is 2 less.
    const int length = s.ReadWord();
    const int payload = length - 2;
    switch (marker) {
    case 0xFFC0:
    case 0xFFC1:
        if (!stripHeader) break;
        readFrame(s);
        return Segment::Continue;
    case 0xFFC4: return readHuffmanSegment(s, payload) ? Segment::Continue : Segment::Fail;
    case 0xFFDB: readQuantSegment(s, payload); return Segment::Continue;
    case 0xFFDA: {
        if (!stripHeader) break;
        const unsigned ns = s.GetChar();
        if (ns == 0 || ns > 4) frameInvalid = true;
        for (unsigned i = 0; i < ns; ++i) {
            // The component id is passed over: selectors are assigned by position in the scan, not
            // by id.
            s.GetChar();
            const unsigned t = s.GetChar();
            if (i < 4) {
                dcSelector[i] = t >> 4;
                acSelector[i] = t & 15;
            }
        }
        // For three components the payload is 10 and 7 bytes are used; the 3 left (spectral range
        // and approximation) are skipped, which leaves the stream at the first byte of coded data.
        const int rest = payload - int(2 * ns + 1);
        if (rest < 0) frameInvalid = true;
        else s.Skip(rest);
        return Segment::Scan;
    }
    case 0xFFDD:
        if (!stripHeader) break;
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
            // Byte 11 of the APP14 payload is the colour transform: 0 for none, 1 for YCbCr, 2 for
            // YCCK.
            adobeTransform = p.size() > 11 ? static_cast<unsigned char>(p[11]) : 0;
            return Segment::Continue;
        }
        break;
    default: break;
    }
    if (payload > 0) s.Skip(payload);
    return Segment::Continue;
}

// Reads a stream of tables and answers true only on reaching the end marker. Tables stored before
// a failure stay in place.
bool TiffJpegCodec::ReadJpegHeader(BaseReadWrite* stream)
{
    BaseReadWrite& s = *stream;
    BigEndianScope scope(s);
    if (s.Size() < 3) return false;
    if (s.ReadWord() != 0xFFD8) {
        // Steps back over the two bytes, so the caller finds the stream where it was.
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

// Reads the header of a strip up to and including its scan segment. Without a start marker the
// position is restored, so that a strip of bare coded data is decoded with the tables and geometry
// of the directory.
bool TiffJpegCodec::ReadJpegHeader()
{
    BaseReadWrite& s = *m_stream;
    BigEndianScope scope(s);
    if (s.ReadWord() != 0xFFD8) {
        s.Skip(-2);
        return false;
    }
    for (;;) {
        const unsigned short marker = s.ReadWord();
        if ((marker >> 8) != 0xFF) return false;
        const Segment r = readSegment(s, marker, true);
        if (r == Segment::Fail) return false;
        if (r == Segment::Scan) return true;
    }
}

void TiffJpegCodec::Reset()
{
    restartInterval = 0;
    adobeTransform = 0;
    jfifSeen = adobeSeen = rgbComponentIds = cmyk = false;
    failed = false;
    // Judged afresh before the header is read, since an earlier strip may have left the flag set;
    // a frame header in this strip repeats the check on its own values.
    validateFrame();
    ReadJpegHeader();
    if (frameInvalid) damaged();
    // Computed after the header, which may have changed the sample depth.
    maxSample = (1u << bitsPerSample) - 1u;
    // The level shift and the half for rounding in one addend: 128.5 for 8 bits, 2048.5 for 12.
    sampleOffset = float((1u << bitsPerSample) + 1u) * 0.5f;
    InitBuffer();
    bitCount = 0;
    bitBuffer = 0;
    dcPredictor.assign(hSampling.size(), 0);
    restartCounter = 0;
    currentRow = 0;
    // Puts currentRow past the band, so that the first DecodeRow decodes one.
    bandLastRow = -1;
}

void TiffJpegCodec::InitBuffer()
{
    const std::uint64_t mcuWidth = 8ull * maxHSampling;
    // Rounded up to whole MCUs, so that ReadMCU can write the last one without clipping: width 100
    // with 16-pixel MCUs becomes 112.
    const std::uint64_t padded = (std::uint64_t(width) + mcuWidth - 1) / mcuWidth * mcuWidth;
    paddedRowBytes = size_t(StoredRowBytes(bitsPerSample, samplesPerPixel, padded));
    bandBuffer.assign(paddedRowBytes * 8 * maxVSampling, 0);
    blocks.assign(hSampling.size(), {});
    for (size_t c = 0; c < hSampling.size(); ++c) blocks[c].assign(size_t(hSampling[c]) * vSampling[c], float8X8{});
}

// Delivers count bytes, which may span several rows, and returns how many were written. After a
// decoding error it returns what it had, and later calls return 0 until Reset.
int TiffJpegCodec::DecodeRow(unsigned char* buffer, int count)
{
    if (rowBytes == 0 || failed || bandBuffer.empty()) return 0;
    if (count < 1) return count;
    int delivered = 0;
    const int bandHeight = int(8 * maxVSampling);
    for (;;) {
        if (currentRow > bandLastRow) {
            try {
                DecodeStrip();
            } catch (...) {
                failed = true;
                return delivered;
            }
            bandLastRow += bandHeight;
        }
        const int n = std::min<int>(count - delivered, int(rowBytes));
        // With 16-row bands, row 18 finds bandLastRow at 31 and so reads band row 18 - 16 = 2.
        const int bandRow = currentRow - (bandLastRow - bandHeight + 1);
        std::memcpy(buffer + delivered, bandBuffer.data() + size_t(bandRow) * paddedRowBytes, size_t(n));
        // Moves on a whole row even when count ends inside it, so callers should ask for whole
        // rows.
        ++currentRow;
        delivered += n;
        if (delivered >= count) return count;
    }
}

// Decodes one row of MCUs, not a whole strip, into bandBuffer.
void TiffJpegCodec::DecodeStrip()
{
    const size_t nc = hSampling.size();
    // Checked before any bits are read, because ReadBlock and ReadMCU look the tables up with
    // at(), which throws on a missing key.
    for (size_t c = 0; c < nc && c < 4; ++c) {
        auto qt = quantTables.find(int(quantSelector[c]));
        if (qt == quantTables.end()) damaged();
        const auto dc = dcTables.find(int(dcSelector[c]));
        const auto ac = acTables.find(int(acSelector[c]));
        if (dc == dcTables.end() || ac == acTables.end() || dc->second.IsEmpty() || ac->second.IsEmpty()) damaged();
    }
    const std::uint32_t mcuWidth = 8 * maxHSampling;
    const std::uint32_t mcus = (width + mcuWidth - 1) / mcuWidth;
    const size_t step = size_t(samplesPerPixel) * mcuWidth * bitsPerSample / 8;
    mcuOffset = 0;
    for (std::uint32_t m = 0; m < mcus; ++m) {
        ReadMCU();
        if (restartInterval) {
            // The counter runs on across bands, as the interval counts MCUs and may end anywhere
            // in a row.
            if (++restartCounter >= restartInterval) {
                std::fill(dcPredictor.begin(), dcPredictor.end(), short(0));
                restartCounter = 0;
                // Drops the padding bits before the restart marker but keeps a byte that
                // GetHufValue fetched ahead from behind it: with 13 bits left, 5 are padding and 8
                // belong to the next interval.
                bitCount = bitCount >= 8 ? 8 : 0;
            }
        }
        mcuOffset += step;
    }
}

// Returns the next byte of coded data, put into normal bit order. A stuffed FF 00 yields 0xFF,
// restart markers are stepped over, and an end marker yields 0.
unsigned TiffJpegCodec::fetchByte()
{
    for (;;) {
        const unsigned b = fillOrderTable[m_stream->GetChar()];
        if (b != 0xFF) return b;
        const unsigned b2 = fillOrderTable[m_stream->GetChar()];
        if (b2 == 0xD9) return 0;
        if (b2 >= 0xD0 && b2 <= 0xD7) continue;
        return 0xFF;
    }
}

// The low bitCount bits of bitBuffer are the unread ones, oldest on top, so the value is taken
// from just above those that remain.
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

// Looks up 8 bits at once. A non-zero length means that the code fits in them, and just that many
// bits are consumed; otherwise all 8 are, and the walk goes on bit by bit from the node the entry
// names.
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
            bitBuffer = fetchByte();
            bitCount = 8;
        }
        --bitCount;
        node = ((bitBuffer >> bitCount) & 1) ? node->right : node->left;
    }
    return node ? (node->value & 0xFF) : 0;
}

namespace {
// Values with a clear top bit stand for negatives: for s = 3, 5 stays 5 while 2 becomes 2 - 8 + 1
// = -5.
inline int extend(unsigned v, unsigned s) { return s && v < (1u << (s - 1)) ? int(v) - int(1u << s) + 1 : int(v); }
}  // namespace

// Fills all 64 coefficients in zigzag order, not yet dequantized. The DC value is coded as a
// difference from the previous block of the same component, so blocks must be read in stream
// order.
void TiffJpegCodec::ReadBlock(short* coefficients, int c)
{
    const HuffmanTree& dc = dcTables.at(int(dcSelector[c]));
    const HuffmanTree& ac = acTables.at(int(acSelector[c]));
    const unsigned s = GetHufValue(dc) & 15;
    const int d = s ? extend(GetBits(s), s) : 0;
    dcPredictor[size_t(c)] = static_cast<short>(dcPredictor[size_t(c)] + d);
    coefficients[0] = dcPredictor[size_t(c)];
    int k = 1;
    while (k <= 63) {
        const unsigned rs = GetHufValue(ac);
        // End of block: the remaining coefficients are zero and have to be cleared, as the caller
        // reuses the array.
        if (rs == 0) {
            std::fill(coefficients + k, coefficients + 64, short(0));
            return;
        }
        const int r = int(rs >> 4);
        if (k < 63 && r > 0) {
            // Limits a run so that the coefficient after it still lands inside the block. The code
            // 0xF0 needs no case of its own: 15 zeros and then a coefficient of size 0 make 16
            // zeros.
            const int z = std::min(r, 63 - k);
            std::fill(coefficients + k, coefficients + k + z, short(0));
            k += z;
        }
        const unsigned size = rs & 15;
        coefficients[k] = static_cast<short>(extend(GetBits(size), size));
        ++k;
    }
}

// Dequantizes, then applies the inverse transform as two one-dimensional passes, along the rows
// and then down the columns, which takes 1024 multiplications instead of 4096. The result is still
// centred on zero: a lone DC product of 80 gives 10 everywhere.
void TiffJpegCodec::DecodeDCT(float8X8& out, const short* coefficients, const std::vector<short>& quant)
{
    float F[64];
    for (int z = 0; z < 64; ++z) F[kZigzag[z]] = float(std::int32_t(quant[size_t(z)]) * std::int32_t(coefficients[z]));
    float T[64];
    const float* D = kTables.dct.data();
    for (int u = 0; u < 8; ++u)
        for (int x = 0; x < 8; ++x) {
            float sum = 0;
            for (int v = 0; v < 8; ++v) sum += F[u * 8 + v] * D[x * 8 + v];
            T[u * 8 + x] = sum;
        }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            float sum = 0;
            for (int u = 0; u < 8; ++u) sum += D[y * 8 + u] * T[u * 8 + x];
            out[size_t(y * 8 + x)] = sum;
        }
}

unsigned TiffJpegCodec::q(float v) const
{
    const float f = v + sampleOffset;
    // Bounded before the conversion, since converting a float outside the range of unsigned is
    // undefined.
    const unsigned i = f <= 0 ? 0u : (f >= 65535.0f ? 65535u : unsigned(f));
    return std::min(i, maxSample);
}

void TiffJpegCodec::ReadMCU()
{
    const size_t nc = hSampling.size();
    short coefficients[64];
    // The blocks of all components are decoded before any pixel is written, because each pixel
    // combines samples from several of them.
    for (size_t c = 0; c < nc; ++c) {
        const std::vector<short>& quant = quantTables.at(int(quantSelector[c]));
        for (float8X8& block : blocks[c]) {
            ReadBlock(coefficients, int(c));
            DecodeDCT(block, coefficients, quant);
        }
    }
    bool ycc = false;
    if (nc == 3) {
        // What the strip says about itself outranks the directory: JFIF means YCbCr, then the
        // APP14 transform decides, then the component letters.
        ycc = photometric != 2;
        if (jfifSeen) ycc = true;
        else if (adobeSeen) ycc = adobeTransform == 1 ? true : adobeTransform == 0 ? false : ycc;
        else if (rgbComponentIds) ycc = false;
    }
    const bool ycck = nc == 4 && adobeSeen && adobeTransform == 2 && !cmyk;
    const int rows = int(8 * maxVSampling);
    const int columns = int(8 * maxHSampling);
    unsigned values[4];
    for (int r = 0; r < rows; ++r) {
        unsigned char* out = bandBuffer.data() + size_t(r) * paddedRowBytes + mcuOffset;
        bool high = true;  // 12-bit packing: the next value starts a byte
        for (int px = 0; px < columns; ++px) {
            // In a 2x2 MCU, row 9 and column 13 give luma block 2 * 1 + 1 = 3, sample row 1,
            // column 5. The chroma sample is row 4, column 6 of its single block, repeated over
            // 2x2 pixels.
            const int b = px / 8, x = px % 8;
            auto luma = [&](size_t c) { return blocks[c][size_t(int(maxHSampling) * (r / 8) + b)][size_t((r % 8) * 8 + x)]; };
            auto chroma = [&](size_t c) {
                return blocks[c][0][size_t((r / int(maxVSampling)) * 8 + (8 * b + x) / int(maxHSampling))];
            };
            if (nc == 1) {
                values[0] = q(luma(0));
            } else {
                const float Y = luma(0), Cb = chroma(1), Cr = chroma(2);
                if (ycc || ycck) {
                    // Chroma is still centred on zero here, so no 128 is subtracted; q adds the
                    // level shift after the sum.
                    values[0] = q(Y + 1.402f * Cr);
                    values[1] = q(Y - 0.34414f * Cb - 0.71414f * Cr);
                    values[2] = q(Y + 1.772f * Cb);
                } else {
                    values[0] = q(Y);
                    values[1] = q(Cb);
                    values[2] = q(Cr);
                }
                if (nc == 4) {
                    values[3] = q(luma(3));
                    // The conversion yields the complements of C, M and Y, so they are inverted; K
                    // is stored as it is.
                    if (ycck)
                        for (int k = 0; k < 3; ++k) values[k] = maxSample - values[k];
                }
            }
            for (size_t k = 0; k < nc; ++k) {
                const unsigned v = values[k];
                // Two 12-bit values fill three bytes: 0xABC and 0xDEF become AB CD EF. An MCU row
                // holds an even number of values, so the next MCU starts on a byte boundary.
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
}

}  // namespace Nemro::Document::FileFormat::Codecs
