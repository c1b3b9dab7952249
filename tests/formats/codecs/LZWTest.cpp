// The LZW strip codec: exact code streams, both code orders against an independent LZW model
// (and libtiff), rows that split a string, and damaged strips.
#include <cstring>
#include <map>

#include <QFile>
#include <string>

#include "CodecTestSupport.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/TiffLZWCodec.h"

using namespace CodecTest;
namespace C = FF::Codecs;

namespace {

// Packs codes of the given widths, most or least significant bit first.
QByteArray pack(const std::vector<std::pair<unsigned, unsigned>>& codes, bool lsbFirst)
{
    QByteArray out;
    uint64_t buffer = 0;
    unsigned count = 0;
    for (const auto& [code, width] : codes) {
        if (lsbFirst) {
            buffer |= uint64_t(code) << count;
            count += width;
            while (count >= 8) {
                out.append(char(buffer & 0xFF));
                buffer >>= 8;
                count -= 8;
            }
        } else {
            buffer = (buffer << width) | code;
            count += width;
            while (count >= 8) {
                out.append(char((buffer >> (count - 8)) & 0xFF));
                count -= 8;
            }
        }
    }
    if (count) out.append(char(lsbFirst ? (buffer & 0xFF) : ((buffer << (8 - count)) & 0xFF)));
    return out;
}

unsigned bitsOf(unsigned v)
{
    unsigned b = 0;
    for (; v; v >>= 1) ++b;
    return b;
}

// A plain dictionary LZW coder: Clear first, a new Clear whenever the table would pass
// `limit` entries, widths growing as the reader's table does (one entry later in old style).
QByteArray modelLZW(const std::vector<unsigned char>& data, bool oldStyle, unsigned limit = 4094)
{
    const unsigned early = oldStyle ? 0 : 1;
    std::vector<std::pair<unsigned, unsigned>> codes;
    std::map<std::string, unsigned> dict;
    unsigned next = 258, width = 9;
    int emitted = -1;  // codes since the last Clear
    auto put = [&](unsigned code) {
        codes.push_back({code, width});
        ++emitted;
        if (emitted >= 1) width = std::min(12u, bitsOf(258 + unsigned(emitted) + early));
    };
    auto clear = [&]() {
        codes.push_back({256, width});
        dict.clear();
        next = 258;
        width = 9;
        emitted = -1;
    };
    clear();
    std::string w;
    for (unsigned char c : data) {
        std::string wc = w + char(c);
        if (w.empty() || (wc.size() == 1) || dict.count(wc)) {
            w = wc;
            continue;
        }
        put(w.size() == 1 ? (unsigned char)w[0] : dict[w]);
        dict[wc] = next++;
        w = std::string(1, char(c));
        if (next >= limit) {
            put(w.size() == 1 ? (unsigned char)w[0] : dict[w]);
            w.clear();
            clear();
        }
    }
    if (!w.empty()) put(w.size() == 1 ? (unsigned char)w[0] : dict[w]);
    codes.push_back({257, width});
    return pack(codes, oldStyle);
}

std::string damageOf(const QByteArray& strip, int rowSize, int rows)
{
    Memory m(strip);
    FF::TiffFileStruct file(&m.device, 0x4949);
    auto codec = std::make_shared<C::TiffLZWCodec>(&file);
    file.SetCodec(codec);
    try {
        codec->Reset();
        std::vector<unsigned char> row(static_cast<size_t>(rowSize));
        for (int r = 0; r < rows; ++r)
            if (file.ReadDecoded(row.data(), unsigned(rowSize)) != rowSize) return "short";
    } catch (const FF::FileFormatError& e) {
        return e.Message().toStdString();
    }
    return "";
}

QByteArray decodeAll(const QByteArray& strip, int rowSize, int rows, bool* oldStyle = nullptr)
{
    Memory m(strip);
    FF::TiffFileStruct file(&m.device, 0x4949);
    auto codec = std::make_shared<C::TiffLZWCodec>(&file);
    file.SetCodec(codec);
    codec->Reset();
    if (oldStyle) *oldStyle = codec->OldStyle();
    QByteArray out;
    std::vector<unsigned char> row(static_cast<size_t>(rowSize));
    for (int r = 0; r < rows; ++r) {
        EXPECT_EQ(file.ReadDecoded(row.data(), unsigned(rowSize)), rowSize);
        out.append(reinterpret_cast<const char*>(row.data()), rowSize);
    }
    return out;
}

}  // namespace

TEST(LZW, TheSmallestStreamBothWays)
{
    const QByteArray stream("\x80\x10\x48\x50\x28\x08", 6);
    EXPECT_EQ(decodeAll(stream, 4, 1), "ABAB");
    Memory m;
    FF::TiffFileStruct file(&m.device, 0x4949);
    auto codec = std::make_shared<C::TiffLZWCodec>(&file);
    file.SetCodec(codec);
    const unsigned char row[4] = {'A', 'B', 'A', 'B'};
    EXPECT_EQ(file.WriteEncoded(row, 4), 4);
    EXPECT_EQ(codec->FlushData(), 0);
    EXPECT_EQ(m.data, stream);

    Memory e;
    FF::TiffFileStruct empty(&e.device, 0x4949);
    C::TiffLZWCodec none(&empty);
    none.FlushData();
    EXPECT_EQ(e.data, QByteArray("\x80\x80", 2));
}

// A row that the end code cuts short, and every row after it, fails as libtiff fails it ("Not
// enough data at scanline"); the rows before it are whole.
TEST(LZW, RowsSplitStringsAndRowsPastTheEndFail)
{
    const QByteArray stream("\x80\x10\x48\x50\x28\x08", 6);
    EXPECT_EQ(decodeAll(stream, 1, 4), "ABAB");
    EXPECT_EQ(decodeAll(stream, 2, 2), "ABAB");
    EXPECT_EQ(decodeAll(stream, 3, 1), "ABA");
    // Rows of 3: "ABA", then "B" and the end code.
    EXPECT_EQ(damageOf(stream, 3, 2), "Read error!");
    EXPECT_EQ(damageOf(stream, 3, 3), "Read error!");
    // Whole rows, then one more that meets the end code at once.
    EXPECT_EQ(damageOf(stream, 1, 5), "Read error!");
    EXPECT_EQ(damageOf(stream, 4, 2), "Read error!");
    EXPECT_EQ(damageOf(stream, 1, 4), "");
}

// The model's streams, both orders, long enough for every code width and several Clears;
// libtiff reads the same streams to the same bytes.
TEST(LZW, BothCodeOrdersAgainstAModelAndLibtiff)
{
    QTemporaryDir dir;
    for (bool oldStyle : {false, true}) {
        for (int levels : {3, 40, 256}) {
            const auto data = randomBytes(65 * 300, unsigned(levels), levels);
            const QByteArray stream = modelLZW(data, oldStyle);
            bool detected = !oldStyle;
            EXPECT_EQ(decodeAll(stream, 65, 300, &detected), bytesOf(data)) << oldStyle << " " << levels;
            EXPECT_EQ(detected, oldStyle);

            TiffStrips shape;
            shape.width = 65;
            shape.length = 300;
            shape.rowsPerStrip = 300;
            shape.bits = 8;
            shape.compression = COMPRESSION_LZW;
            const QString path = dir.filePath("model.tif");
            TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "wl");
            ASSERT_TRUE(t);
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 65);
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, 300);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 300);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            TIFFWriteRawStrip(t, 0, const_cast<char*>(stream.constData()), tmsize_t(stream.size()));
            TIFFClose(t);
            TiffStrips back;
            ASSERT_TRUE(readTiff(path, back));
            EXPECT_EQ(back.decoded[0], bytesOf(data)) << "libtiff, old style " << oldStyle;
        }
    }
}

TEST(LZW, OurEncoderRoundTripsLongStrips)
{
    for (int levels : {2, 17, 256}) {
        const auto data = randomBytes(1000 * 97, unsigned(levels) + 9, levels);
        Memory m;
        FF::TiffFileStruct file(&m.device, 0x4949);
        auto codec = std::make_shared<C::TiffLZWCodec>(&file);
        file.SetCodec(codec);
        for (int r = 0; r < 97; ++r) file.WriteEncoded(data.data() + r * 1000, 1000);
        codec->FlushData();
        EXPECT_EQ(decodeAll(m.data, 1000, 97), bytesOf(data));
    }
}

TEST(LZW, DamagedStripsFail)
{
    // No Clear first.
    EXPECT_EQ(damageOf(pack({{65, 9}, {257, 9}}, false), 2, 1), "Read error!");
    // A code beyond the next free one (258 is free, 300 is not).
    EXPECT_EQ(damageOf(pack({{256, 9}, {65, 9}, {300, 9}, {257, 9}}, false), 8, 1), "Damaged file!");
    // The next free code itself is the string of the previous code plus its first byte.
    EXPECT_EQ(decodeAll(pack({{256, 9}, {65, 9}, {258, 9}, {257, 9}}, false), 3, 1), "AAA");
    // A Clear followed by a code that names no single byte.
    EXPECT_EQ(damageOf(pack({{256, 9}, {258, 9}, {257, 9}}, false), 2, 1), "Damaged file!");
    EXPECT_EQ(damageOf(pack({{256, 9}, {256, 9}, {257, 9}}, false), 2, 1), "Damaged file!");
    // Truncated before the end code.
    EXPECT_EQ(damageOf(QByteArray("\x80\x10", 2), 4, 1), "Read error!");
    EXPECT_EQ(damageOf(QByteArray("\x80", 1), 4, 1), "Read error!");
}

// A stream that keeps adding strings without a Clear: the table stops at 4096 entries and the
// strip fails instead of growing past 12-bit codes.
TEST(LZW, TheTableNeverPassesTwelveBitCodes)
{
    std::vector<std::pair<unsigned, unsigned>> codes = {{256, 9}, {65, 9}};
    unsigned size = 258;
    while (size < 5000) {
        codes.push_back({65, std::min(12u, bitsOf(size + 1))});
        ++size;
    }
    EXPECT_EQ(damageOf(pack(codes, false), 100000, 1), "Damaged file!");
    // Up to 4096 entries the same stream decodes.
    codes.resize(size_t(2 + 4096 - 258));
    codes.push_back({257, 12});
    EXPECT_EQ(damageOf(pack(codes, false), int(codes.size()) - 2, 1), "");
}

// Old-style strips are told by their first two bytes, 00 and a byte with its lowest bit set:
// Clear least significant bit first, whatever code follows it.
TEST(LZW, OldStyleWhateverTheSecondCode)
{
    const QByteArray stream = pack({{256, 9}, {65, 9}, {66, 9}, {257, 9}}, true);
    ASSERT_EQ(stream.left(2), QByteArray("\x00\x83", 2));
    bool oldStyle = false;
    EXPECT_EQ(decodeAll(stream, 2, 1, &oldStyle), "AB");
    EXPECT_TRUE(oldStyle);
}

namespace {

// The decoder this codec had before it copied strings from the strip's history: table entries
// as prefix chains walked back byte by byte. Kept here as the reference the codec must match row
// for row, error for error.
class ChainLZW {
public:
    explicit ChainLZW(const QByteArray& data) : m_data(data)
    {
        const unsigned char b0 = byteAt(0), b1 = byteAt(1);
        oldStyle = b0 == 0 && (b1 & 1);
        earlyChange = oldStyle ? 0 : 1;
        for (std::uint32_t i = 0; i < 258; ++i) table.push_back(Entry{-1, 1, i, i});
    }
    // The row's bytes, or the error text a read would throw.
    std::string row(std::vector<unsigned char>& out)
    {
        try {
            decode(out.data(), std::uint32_t(out.size()));
        } catch (const FF::FileFormatError& e) {
            return e.Message().toStdString();
        }
        return {};
    }

private:
    struct Entry {
        int prefix;
        std::uint32_t length, value, first;
    };
    unsigned char byteAt(int i) const { return i < m_data.size() ? static_cast<unsigned char>(m_data[i]) : 0; }
    unsigned char nextByte()
    {
        if (m_pos >= m_data.size()) throw FF::FileFormatError("Read error!");
        return static_cast<unsigned char>(m_data[m_pos++]);
    }
    unsigned nextCode()
    {
        const std::uint32_t mask = (1u << width) - 1u;
        if (oldStyle) {
            buffer |= std::uint32_t(nextByte()) << count;
            count += 8;
            if (count < width) {
                buffer |= std::uint32_t(nextByte()) << count;
                count += 8;
            }
            const unsigned c = buffer & mask;
            buffer >>= width;
            count -= width;
            return c;
        }
        buffer = (buffer << 8) | nextByte();
        count += 8;
        if (count < width) {
            buffer = (buffer << 8) | nextByte();
            count += 8;
        }
        count -= width;
        return (buffer >> count) & mask;
    }
    void copyString(int e, std::uint32_t from, std::uint32_t n, unsigned char* out) const
    {
        std::uint32_t index = table[size_t(e)].length;
        const std::uint32_t end = from + n;
        while (e >= 0 && index > from) {
            --index;
            if (index < end) out[index - from] = static_cast<unsigned char>(table[size_t(e)].value);
            e = table[size_t(e)].prefix;
        }
    }
    void decode(unsigned char* out, std::uint32_t r)
    {
        // Rows past the end code are cut short: the strip fails.
        if (ended) throw FF::FileFormatError("Read error!");
        if (pendingDone > 0) {
            const std::uint32_t left = table[size_t(pending)].length - pendingDone;
            if (left > r) {
                copyString(pending, pendingDone, r, out);
                pendingDone += r;
                return;
            }
            copyString(pending, pendingDone, left, out);
            out += left;
            r -= left;
            pendingDone = 0;
        }
        while (r > 0) {
            const unsigned c = nextCode();
            if (c == 256) {
                table.resize(258);
                width = 9;
                const unsigned c2 = nextCode();
                if (c2 == 257) {
                    ended = true;
                    break;
                }
                if (c2 >= 256) throw FF::FileFormatError("Damaged file!");
                *out++ = static_cast<unsigned char>(c2);
                --r;
                prev = int(c2);
                continue;
            }
            if (c == 257) {
                ended = true;
                break;
            }
            if (prev < 0) throw FF::FileFormatError("Read error!");
            const std::uint32_t size = std::uint32_t(table.size());
            if (c > size || size >= 4096) throw FF::FileFormatError("Damaged file!");
            const Entry& p = table[size_t(prev)];
            const std::uint32_t last = c < size ? table[c].first : p.first;
            table.push_back(Entry{prev, p.length + 1, last, p.first});
            const int current = c < size ? int(c) : int(size);
            width = std::min<std::uint32_t>(12, bitsOf(std::uint32_t(table.size()) + earlyChange));
            const std::uint32_t length = table[size_t(current)].length;
            if (length <= r) {
                copyString(current, 0, length, out);
                out += length;
                r -= length;
            } else {
                copyString(current, 0, r, out);
                pending = current;
                pendingDone = r;
                r = 0;
            }
            prev = current;
        }
        if (ended && r > 0) throw FF::FileFormatError("Read error!");
    }

    QByteArray m_data;
    int m_pos = 0;
    std::vector<Entry> table;
    std::uint32_t buffer = 0, count = 0, width = 9, earlyChange = 1, pendingDone = 0;
    int pending = -1, prev = -1;
    bool oldStyle = false, ended = false;
};

}  // namespace

// Rows of every length over strips of both code orders, with and without Clears, cut short and
// damaged: the codec gives what the chain decoder gives, row for row and error for error.
TEST(LZW, HistoryDecoderGivesTheChainDecodersRowsAndErrors)
{
    std::mt19937 rng(17);
    struct Source {
        std::vector<unsigned char> data;
        unsigned limit;
    };
    std::vector<Source> sources;
    for (size_t n : {size_t(1), size_t(63), size_t(64), size_t(65), size_t(5000), size_t(70000)}) {
        std::vector<unsigned char> runs(n), noise = randomBytes(n, unsigned(n));
        for (size_t i = 0; i < n; ++i) runs[i] = static_cast<unsigned char>((i / 7) % 5 + (i % 3));
        sources.push_back({runs, 4094});
        sources.push_back({noise, 4094});
        sources.push_back({runs, 600});  // Clears often
    }
    int cases = 0;
    for (const Source& src : sources)
        for (bool oldStyle : {false, true}) {
            const QByteArray good = modelLZW(src.data, oldStyle, src.limit);
            std::vector<QByteArray> variants = {good, good.left(good.size() / 2), good.left(good.size() - 1)};
            QByteArray flipped = good;
            if (flipped.size() > 3) flipped[flipped.size() / 2 + 1] = char(flipped[flipped.size() / 2 + 1] ^ 0x5A);
            variants.push_back(flipped);
            for (const QByteArray& bytes : variants)
                for (int rowLength : {1, 7, 64, 1000}) {
                    Memory m(bytes);
                    FF::TiffFileStruct tiff(&m.device, 0x4949);
                    auto codec = std::make_shared<C::TiffLZWCodec>(&tiff);
                    tiff.SetCodec(codec);
                    codec->Reset();
                    ChainLZW reference(bytes);
                    const size_t rows = src.data.size() / size_t(rowLength) + 2;
                    for (size_t r = 0; r < rows; ++r) {
                        std::vector<unsigned char> want(static_cast<size_t>(rowLength)), got(want.size());
                        const std::string error = reference.row(want);
                        std::string gotError;
                        try {
                            ASSERT_EQ(tiff.ReadDecoded(got.data(), unsigned(rowLength)), rowLength);
                        } catch (const FF::FileFormatError& e) {
                            gotError = e.Message().toStdString();
                        }
                        ASSERT_EQ(gotError, error) << src.data.size() << " row " << r << " of " << rowLength;
                        if (!error.empty()) break;
                        ASSERT_EQ(got, want) << src.data.size() << " row " << r << " of " << rowLength;
                    }
                    ++cases;
                }
        }
    EXPECT_EQ(cases, 6 * 3 * 2 * 4 * 4);
}

// Our coder follows libtiff's (its hash, its ratio checkpoints and table resets): the strips are
// libtiff's byte for byte, however the rows cut the strip.
TEST(LZW, EncodedStripsAreLibtiffsBytes)
{
    QTemporaryDir dir;
    for (int levels : {2, 17, 256})
        for (int width : {1, 63, 64, 65, 3000}) {
            const int rows = std::max(3, 200000 / width / (levels == 256 ? 4 : 1));
            const auto data = randomBytes(size_t(width) * size_t(rows), unsigned(levels * 31 + width), levels);
            Memory m;
            FF::TiffFileStruct file(&m.device, 0x4949);
            auto codec = std::make_shared<C::TiffLZWCodec>(&file);
            file.SetCodec(codec);
            for (int r = 0; r < rows; ++r) file.WriteEncoded(data.data() + size_t(r) * size_t(width), unsigned(width));
            codec->FlushData();

            const QString path = dir.filePath("libtiff.tif");
            TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "wl");
            ASSERT_TRUE(t);
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, rows);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            TIFFWriteEncodedStrip(t, 0, const_cast<unsigned char*>(data.data()), tmsize_t(data.size()));
            TIFFClose(t);
            t = TIFFOpen(path.toLocal8Bit().constData(), "r");
            ASSERT_TRUE(t);
            const tmsize_t size = TIFFRawStripSize(t, 0);
            QByteArray raw(int(size), '\0');
            ASSERT_EQ(TIFFReadRawStrip(t, 0, raw.data(), size), size);
            TIFFClose(t);
            EXPECT_EQ(m.data, raw) << levels << " levels, width " << width;
        }
}

// The decoder reads the compressed bits several bytes ahead; once the end code is read, the
// bytes it took past it go back: the stream stands right after the strip, whatever the strip's
// length against the 4 KiB input chunks, the code order, and the row length.
TEST(LZW, TheStreamStandsRightAfterTheEndCode)
{
    int cases = 0;
    for (size_t n : {size_t(1), size_t(63), size_t(64), size_t(65), size_t(4093), size_t(70000)})
        for (bool runs : {false, true})
            for (bool oldStyle : {false, true})
                for (int rowLength : {1, 64, 4099}) {
                    std::vector<unsigned char> data = randomBytes(n, unsigned(n) + 5);
                    if (runs)
                        for (size_t i = 0; i < n; ++i) data[i] = static_cast<unsigned char>((i / 11) % 3);
                    const QByteArray strip = modelLZW(data, oldStyle);
                    Memory m(strip + QByteArray("trailing bytes of the next strip", 32));
                    FF::TiffFileStruct file(&m.device, 0x4949);
                    auto codec = std::make_shared<C::TiffLZWCodec>(&file);
                    file.SetCodec(codec);
                    codec->Reset();
                    std::vector<unsigned char> row(static_cast<size_t>(rowLength));
                    QByteArray got;
                    // The rows the data fills, then one more: that one meets the end code
                    // and fails.
                    for (size_t r = 0; r < n / size_t(rowLength); ++r) {
                        ASSERT_EQ(file.ReadDecoded(row.data(), unsigned(rowLength)), rowLength);
                        got.append(reinterpret_cast<const char*>(row.data()), rowLength);
                    }
                    EXPECT_THROW(file.ReadDecoded(row.data(), unsigned(rowLength)), FF::FileFormatError);
                    const size_t whole = n / size_t(rowLength) * size_t(rowLength);
                    EXPECT_EQ(got, bytesOf(data).left(int(whole))) << n << " " << runs << " " << oldStyle << " " << rowLength;
                    EXPECT_EQ(file.Position(), strip.size()) << n << " " << runs << " " << oldStyle << " " << rowLength;
                    ++cases;
                }
    EXPECT_EQ(cases, 6 * 2 * 2 * 3);
}

namespace {

// A strip decoded in rows of `rowLength` bytes, with the packed table or the sixteen-byte one:
// the rows up to the first error, its text, and where the stream stands after the last row.
struct TableRun {
    QByteArray rows;
    std::string error;
    qint64 position = -1;
};

TableRun decodeWithTable(bool packedTable, const QByteArray& strip, int rowLength, size_t rows)
{
    TableRun out;
    Memory m(strip + QByteArray("bytes that follow", 17));
    FF::TiffFileStruct file(&m.device, 0x4949);
    auto codec = std::make_shared<C::TiffLZWCodec>(&file);
    file.SetCodec(codec);
    codec->UsePackedTable(packedTable);
    codec->Reset();
    std::vector<unsigned char> row(static_cast<size_t>(rowLength));
    try {
        for (size_t r = 0; r < rows; ++r) {
            if (file.ReadDecoded(row.data(), unsigned(rowLength)) != rowLength) {
                out.error = "short row";
                break;
            }
            out.rows.append(reinterpret_cast<const char*>(row.data()), rowLength);
        }
    } catch (const FF::FileFormatError& e) {
        out.error = e.Message().toStdString();
    }
    out.position = file.Position();
    return out;
}

// Valid codes picked at random: single bytes, earlier entries and, one time in `selfOdds`, the
// entry being defined, whose strings grow long; a Clear every `clearEvery` codes (0: never, so
// that the table fills). Ends with the end code.
QByteArray randomCodes(unsigned seed, size_t count, bool oldStyle, size_t clearEvery, unsigned selfOdds)
{
    std::mt19937 rng(seed);
    const unsigned early = oldStyle ? 0 : 1;
    std::vector<std::pair<unsigned, unsigned>> codes;
    unsigned size = 0, width = 9;
    for (size_t i = 0; i < count; ++i) {
        if (size == 0 || (clearEvery && i % clearEvery == 0)) {
            codes.push_back({256, width});
            width = 9;
            codes.push_back({unsigned(rng() % 256), width});
            size = 258;
            continue;
        }
        unsigned c;
        if (size < 4096 && rng() % selfOdds == 0) {
            c = size;
        } else {
            c = unsigned(rng() % std::min(size, 4096u));
            if (c == 256 || c == 257) c = unsigned(rng() % 256);
        }
        codes.push_back({c, width});
        ++size;
        width = std::min(12u, bitsOf(size + early));
    }
    codes.push_back({257, width});
    return pack(codes, oldStyle);
}

}  // namespace

// The packed table against the sixteen-byte one it replaced, row for row, error for error, and
// the stream's place after the end code: strips that tiffcp compressed (with and without the
// predictor, both byte orders) from grainy pictures ImageMagick drew, of 1, 2, 3 and 4 samples a
// pixel, 8 and 16 bits; and code streams with long strings, full tables, cut short and damaged.
TEST(LZW, PackedTableGivesTheSixteenByteTablesRowsAndErrors)
{
    std::vector<std::pair<QByteArray, std::string>> strips;
    if (haveTool("convert") && haveTool("tiffcp")) {
        QTemporaryDir dir;
        struct Picture {
            int width, height;
            const char* colours;  // ImageMagick's options for the samples
        };
        const Picture pictures[] = {{1, 40, "gray"}, {63, 40, "rgb"}, {64, 40, "rgba"}, {65, 40, "graya"}, {1500, 90, "rgb"}};
        for (const Picture& p : pictures)
            for (int depth : {8, 16}) {
                const QString source = dir.filePath(QString("src-%1-%2.tif").arg(p.width).arg(depth));
                QStringList args = {"-seed", "3", "-size", QString("%1x%2").arg(p.width).arg(p.height), "plasma:fractal",
                                    "-attenuate", "0.4", "+noise", "Gaussian"};
                const QString colours(p.colours);
                if (colours.startsWith("gray")) args << "-colorspace" << "gray";
                if (colours.endsWith("a")) args << "(" << "+clone" << "-colorspace" << "gray" << ")" << "-alpha" << "off" << "-compose" << "copy_opacity" << "-composite";
                else args << "-alpha" << "off";
                args << "-depth" << QString::number(depth) << "-compress" << "none" << source;
                ASSERT_TRUE(run("convert", args));
                for (const char* method : {"lzw", "lzw:2"})
                    for (const char* order : {"-L", "-B"}) {
                        const QString out = dir.filePath("lzw.tif");
                        QFile::remove(out);
                        ASSERT_TRUE(run("tiffcp", {"-c", method, order, "-r", "16", source, out}));
                        TiffStrips s;
                        ASSERT_TRUE(readTiff(out, s));
                        ASSERT_EQ(s.compression, COMPRESSION_LZW);
                        const std::map<QString, uint16_t> samples = {{"gray", 1}, {"graya", 2}, {"rgb", 3}, {"rgba", 4}};
                        ASSERT_EQ(s.samples, samples.at(colours));
                        for (size_t i = 0; i < s.raw.size(); ++i)
                            strips.push_back({s.raw[i], QString("%1x%2 %3 %4 bits %5 %6 strip %7")
                                                            .arg(p.width).arg(p.height).arg(p.colours).arg(depth)
                                                            .arg(method).arg(order).arg(i).toStdString()});
                    }
            }
    } else {
        ADD_FAILURE() << "ImageMagick or tiffcp missing";
    }
    const size_t madeByTools = strips.size();
    unsigned seed = 1;
    for (bool oldStyle : {false, true}) {
        const std::string style = oldStyle ? " old style" : " standard";
        strips.push_back({randomCodes(seed++, 30000, oldStyle, 3000, 40), "random codes" + style});
        strips.push_back({randomCodes(seed++, 30000, oldStyle, 3000, 3), "long strings" + style});
        strips.push_back({randomCodes(seed++, 6000, oldStyle, 0, 50), "a full table" + style});
        // The old style's last entry, and one past it.
        strips.push_back({randomCodes(seed++, 4862, oldStyle, 0, 50), "a table full to its last entry" + style});
        strips.push_back({randomCodes(seed++, 4863, oldStyle, 0, 50), "a table one entry past full" + style});
        strips.push_back({modelLZW(randomBytes(50000, seed++, 4), oldStyle), "model coder" + style});
    }
    // Hostile variants of a few: cut short, a byte changed, codes beyond the table.
    const size_t whole = strips.size();
    for (size_t i = madeByTools > 0 ? madeByTools - 1 : 0; i < whole; ++i) {
        const QByteArray good = strips[i].first;
        const std::string name = strips[i].second;
        for (int cut : {1, 2, 3, 5, 4096, good.size() / 3, good.size() - 2})
            if (cut > 0 && cut < good.size()) strips.push_back({good.left(cut), name + " cut at " + std::to_string(cut)});
        std::mt19937 rng{unsigned(i)};
        for (int flip = 0; flip < 6; ++flip) {
            QByteArray bad = good;
            const int at = int(rng() % unsigned(bad.size()));
            bad[at] = char(bad[at] ^ char(1 + rng() % 255));
            strips.push_back({bad, name + " byte " + std::to_string(at) + " changed"});
        }
    }
    strips.push_back({pack({{256, 9}, {65, 9}, {259, 9}, {257, 9}}, false), "a code past the next free one"});
    strips.push_back({pack({{256, 9}, {65, 9}, {66, 9}, {4000, 10}, {257, 10}}, false), "a code far past the table"});
    strips.push_back({pack({{65, 9}, {66, 9}, {257, 9}}, false), "no Clear first"});
    strips.push_back({pack({{256, 9}, {300, 9}, {257, 9}}, false), "a Clear and then no byte"});
    ASSERT_GT(madeByTools, size_t(100));
    int compared = 0;
    for (const auto& [strip, what] : strips)
        for (int rowLength : {1, 7, 64, 3000, 70000}) {
            const size_t rows = std::min(size_t(strip.size()) * 40, size_t(1) << 21) / size_t(rowLength) + 2;
            const TableRun sixteen = decodeWithTable(false, strip, rowLength, rows);
            const TableRun packed = decodeWithTable(true, strip, rowLength, rows);
            ASSERT_EQ(packed.error, sixteen.error) << what << ", rows of " << rowLength;
            ASSERT_TRUE(packed.rows == sixteen.rows) << what << ", rows of " << rowLength;
            ASSERT_EQ(packed.position, sixteen.position) << what << ", rows of " << rowLength;
            ++compared;
        }
    EXPECT_GT(compared, 1000);
}
