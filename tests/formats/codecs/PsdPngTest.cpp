// The PSD channel codecs (PackBits, zip, zip with prediction) and the PNG image-data codec:
// the byte layouts of the PSD format, every sample type against libtiff and zlib, and zlib as reference.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include <zlib.h>

#include "CodecTestSupport.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/PathOptions.h"
#include "formats/codecs/PackBitsCodec.h"
#include "formats/codecs/ZipCodecs.h"

using namespace CodecTest;
namespace C = FF::Codecs;

namespace {
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

QByteArray packBits(const QByteArray& row)
{
    Memory m;
    FF::BaseReadWrite s(&m.device, 0x4D4D);
    C::PackBitsCodec codec(&s);
    const int written = codec.EncodeRow(reinterpret_cast<const unsigned char*>(row.constData()), row.size());
    EXPECT_EQ(written, m.data.size());
    return m.data;
}

QByteArray inflateAll(const QByteArray& z, int windowBits = 15)
{
    z_stream zs{};
    EXPECT_EQ(inflateInit2(&zs, windowBits), Z_OK);
    QByteArray out(1 << 20, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.constData()));
    zs.avail_in = uInt(z.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(int(zs.total_out));
    inflateEnd(&zs);
    return out;
}
}  // namespace

TEST(PackBits, EncodedLayouts)
{
    EXPECT_EQ(packBits(hex("41414142")), hex("FE410042"));
    EXPECT_EQ(packBits(hex("41424344")), hex("0341424344"));
    EXPECT_EQ(packBits(hex("414242")), hex("0041FF42"));
    EXPECT_EQ(packBits(hex("4142434444")), hex("02414243FF44"));
    EXPECT_EQ(packBits(hex("41")), hex("0041"));
    // Single literals between pairs: the most a row can grow (four bytes for every three).
    EXPECT_EQ(packBits(hex("41424243444545")), hex("0041FF42014344FF45"));
    QByteArray growing;
    for (int i = 0; i < 3000; ++i) growing.append(char(i % 3 == 0 ? 0x10 + (i / 3) % 7 : 0x60 + (i / 3) % 5));
    EXPECT_EQ(packBits(growing).size(), 4000);
    EXPECT_EQ(packBits(QByteArray(300, 'v')), hex("8176") + hex("8176") + hex("D576"));
    QByteArray distinct;
    for (int i = 0; i < 200; ++i) distinct.append(char(i));
    const QByteArray packed = packBits(distinct);
    ASSERT_EQ(packed.size(), 202);
    EXPECT_EQ(uint8_t(packed[0]), 0x7F);
    EXPECT_EQ(uint8_t(packed[129]), 0x47);
}

TEST(PackBits, DecodedLayouts)
{
    Memory m(hex("FEAA8002616263FB55"));
    FF::BaseReadWrite s(&m.device, 0x4D4D);
    C::PackBitsCodec codec(&s);
    unsigned char row[6];
    ASSERT_EQ(codec.DecodeRow(row, 6), 6);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(row), 6), hex("AAAAAA616263"));
    // A repeat of 6 cut at the end of a row of 3; the rest is dropped.
    ASSERT_EQ(codec.DecodeRow(row, 3), 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(row), 3), hex("555555"));
    EXPECT_EQ(codec.DecodeRow(row, 0), 0);
    try {
        codec.DecodeRow(row, 1);
        ADD_FAILURE() << "read past the data";
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.Message(), "Read error!");
    }
}

namespace {

// The samples of a row as the stream stores them: bytes as they are, 16-bit and float samples
// whole in the stream's byte order.
template <typename T>
QByteArray inOrder(const T* row, int n, unsigned short order)
{
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        unsigned char b[sizeof(T)];
        std::memcpy(b, row + i, sizeof(T));
        if (order == 0x4D4D) std::reverse(b, b + sizeof(T));
        out.append(reinterpret_cast<const char*>(b), int(sizeof(T)));
    }
    return out;
}

// The prediction of PSD's zip with prediction, applied to one row of plain samples (as
// inOrder gives them): each byte of an 8-bit row and each 16-bit sample minus the one before
// it; a float row split into four byte planes, the most significant byte of every sample first,
// and those bytes, all of them in that sequence, each minus the one before.
QByteArray predicted(const QByteArray& plain, int bytesPerSample, unsigned short order)
{
    const int n = plain.size() / bytesPerSample;
    QByteArray out(plain.size(), '\0');
    auto at = [&](int i) { return uchar(plain[i]); };
    if (bytesPerSample == 1) {
        for (int i = 0; i < n; ++i) out[i] = char(at(i) - (i ? at(i - 1) : 0));
    } else if (bytesPerSample == 2) {
        auto word = [&](int i) {
            return order == 0x4D4D ? unsigned(at(2 * i) << 8 | at(2 * i + 1)) : unsigned(at(2 * i + 1) << 8 | at(2 * i));
        };
        for (int i = 0; i < n; ++i) {
            const unsigned d = (word(i) - (i ? word(i - 1) : 0)) & 0xFFFF;
            out[2 * i + (order == 0x4D4D ? 0 : 1)] = char(d >> 8);
            out[2 * i + (order == 0x4D4D ? 1 : 0)] = char(d & 0xFF);
        }
    } else {
        QByteArray planes(plain.size(), '\0');
        for (int i = 0; i < n; ++i)
            for (int p = 0; p < 4; ++p) planes[p * n + i] = plain[4 * i + (order == 0x4D4D ? p : 3 - p)];
        for (int k = 0; k < planes.size(); ++k) out[k] = char(uchar(planes[k]) - (k ? uchar(planes[k - 1]) : 0));
    }
    return out;
}

// The inverse of `predicted`, as a reader of the format undoes it.
QByteArray unpredicted(const QByteArray& stored, int bytesPerSample, unsigned short order)
{
    const int n = stored.size() / bytesPerSample;
    QByteArray out(stored.size(), '\0');
    if (bytesPerSample == 1) {
        unsigned char s = 0;
        for (int i = 0; i < n; ++i) out[i] = char(s = uchar(s + uchar(stored[i])));
    } else if (bytesPerSample == 2) {
        const int hi = order == 0x4D4D ? 0 : 1, lo = 1 - hi;
        unsigned s = 0;
        for (int i = 0; i < n; ++i) {
            s = (s + (unsigned(uchar(stored[2 * i + hi])) << 8 | uchar(stored[2 * i + lo]))) & 0xFFFF;
            out[2 * i + hi] = char(s >> 8);
            out[2 * i + lo] = char(s & 0xFF);
        }
    } else {
        QByteArray planes(stored.size(), '\0');
        unsigned char s = 0;
        for (int k = 0; k < planes.size(); ++k) planes[k] = char(s = uchar(s + uchar(stored[k])));
        for (int i = 0; i < n; ++i)
            for (int p = 0; p < 4; ++p) out[4 * i + (order == 0x4D4D ? p : 3 - p)] = planes[p * n + i];
    }
    return out;
}

// libtiff's PackBits decoder over rows encoded one at a time: each row's bytes the strip of an
// 8-bit grey TIFF one row high; the decoded rows, concatenated (empty where libtiff fails).
QByteArray libtiffUnpackRows(const std::vector<QByteArray>& packed, int rowBytes)
{
    QTemporaryDir dir;
    const QByteArray file = dir.filePath("packbits.tif").toLocal8Bit();
    TIFF* t = TIFFOpen(file.constData(), "w");
    if (!t) return {};
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(rowBytes));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(packed.size()));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISBLACK));
    TIFFSetField(t, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_PACKBITS));
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(1));
    for (size_t r = 0; r < packed.size(); ++r)
        TIFFWriteRawStrip(t, tstrip_t(r), const_cast<char*>(packed[r].constData()), tmsize_t(packed[r].size()));
    TIFFClose(t);
    t = TIFFOpen(file.constData(), "r");
    if (!t) return {};
    QByteArray out;
    QByteArray row(rowBytes, '\0');
    for (size_t r = 0; r < packed.size(); ++r) {
        if (TIFFReadEncodedStrip(t, tstrip_t(r), row.data(), tmsize_t(rowBytes)) != rowBytes) {
            TIFFClose(t);
            return {};
        }
        out += row;
    }
    TIFFClose(t);
    return out;
}

// libtiff's PackBits encoder (which codes every row on its own) over rows of `rowBytes` bytes:
// the strip's raw bytes.
QByteArray libtiffPackRows(const QByteArray& rows, int rowBytes)
{
    QTemporaryDir dir;
    const QByteArray file = dir.filePath("packbits.tif").toLocal8Bit();
    const int count = rows.size() / rowBytes;
    TIFF* t = TIFFOpen(file.constData(), "w");
    if (!t) return {};
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(rowBytes));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(count));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISBLACK));
    TIFFSetField(t, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_PACKBITS));
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(count));
    for (int r = 0; r < count; ++r) {
        QByteArray row = rows.mid(r * rowBytes, rowBytes);
        TIFFWriteScanline(t, row.data(), uint32_t(r), 0);
    }
    TIFFClose(t);
    TiffStrips strips;
    if (!readTiff(QString::fromLocal8Bit(file), strips) || strips.raw.size() != 1) return {};
    return strips.raw[0];
}

QByteArray deflated(const QByteArray& data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(int(size), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                        uLong(data.size()), 6),
              Z_OK);
    out.resize(int(size));
    return out;
}

}  // namespace

// Every sample type through every PSD codec, widths 1, 63, 64, 65 and large, both byte orders,
// against outside coders both ways: the rows our encoder writes as libtiff's PackBits decoder
// and zlib (with the format's prediction undone by its rule) read them, and rows that libtiff's
// PackBits encoder and zlib (of rows predicted by the rule) write as our decoder reads them.
TEST(PsdCodecs, RowsAgainstLibtiffAndZlib)
{
    for (int kind = 0; kind < 3; ++kind) {
        for (unsigned short order : {0x4949, 0x4D4D}) {
            for (int width : {1, 63, 64, 65, 3000}) {
                SCOPED_TRACE(::testing::Message() << "kind " << kind << " order " << std::hex << order << std::dec
                                                  << " width " << width);
                const auto bytes = randomBytes(size_t(width) * 4 * 5, unsigned(width + kind), 11);
                const unsigned char* b = bytes.data();
                const auto* w = reinterpret_cast<const unsigned short*>(bytes.data());
                const auto* f = reinterpret_cast<const float*>(bytes.data());
                // The rows' plain stored bytes, 5 of each sample size (1, 2 and 4 bytes).
                std::vector<QByteArray> plain;
                for (int r = 0; r < 5; ++r) plain.push_back(inOrder(b + r * width, width, order));
                for (int r = 0; r < 5; ++r) plain.push_back(inOrder(w + r * width, width, order));
                for (int r = 0; r < 5; ++r) plain.push_back(inOrder(f + r * width, width, order));
                auto sampleBytes = [](int r) { return r < 5 ? 1 : r < 10 ? 2 : 4; };
                auto make = [&](FF::BaseReadWrite* st) -> C::PCodec {
                    if (kind == 0) return std::make_shared<C::PackBitsCodec>(st);
                    if (kind == 1) return std::make_shared<C::ZipCodec>(st);
                    return std::make_shared<C::ZipPredCodec>(st);
                };

                // Ours to theirs.
                Memory m;
                FF::BaseReadWrite s(&m.device, order);
                s.SetCodec(make(&s));
                std::vector<int> rowSizes;
                for (int r = 0; r < 5; ++r) rowSizes.push_back(s.WriteEncoded(b + r * width, unsigned(width)));
                for (int r = 0; r < 5; ++r) rowSizes.push_back(s.WriteEncoded(w + r * width, unsigned(width)));
                for (int r = 0; r < 5; ++r) rowSizes.push_back(s.WriteEncoded(f + r * width, unsigned(width)));
                int written = 0;
                for (int n : rowSizes) written += n;
                written += s.GetCodec()->FlushData();
                EXPECT_EQ(written, m.data.size());
                if (kind == 0) {
                    int at = 0;
                    for (int group = 0; group < 3; ++group) {
                        std::vector<QByteArray> packed;
                        QByteArray expected;
                        for (int r = 5 * group; r < 5 * group + 5; ++r) {
                            packed.push_back(m.data.mid(at, rowSizes[size_t(r)]));
                            at += rowSizes[size_t(r)];
                            expected += plain[size_t(r)];
                        }
                        EXPECT_EQ(libtiffUnpackRows(packed, plain[size_t(5 * group)].size()), expected) << "group " << group;
                    }
                    EXPECT_EQ(at, m.data.size());
                } else {
                    const QByteArray inflated = inflateAll(m.data);
                    QByteArray expected, got;
                    int at = 0;
                    for (int r = 0; r < 15; ++r) {
                        const int n = plain[size_t(r)].size();
                        const QByteArray stored = inflated.mid(at, n);
                        at += n;
                        expected += plain[size_t(r)];
                        got += kind == 2 ? unpredicted(stored, sampleBytes(r), order) : stored;
                    }
                    EXPECT_EQ(at, inflated.size());
                    EXPECT_TRUE(got == expected);
                }

                // Theirs to ours, the stream followed by bytes of something else.
                QByteArray outside;
                if (kind == 0) {
                    for (int group = 0; group < 3; ++group) {
                        QByteArray rows;
                        for (int r = 5 * group; r < 5 * group + 5; ++r) rows += plain[size_t(r)];
                        const QByteArray strip = libtiffPackRows(rows, plain[size_t(5 * group)].size());
                        ASSERT_FALSE(strip.isEmpty());
                        outside += strip;
                    }
                } else {
                    QByteArray stored;
                    for (int r = 0; r < 15; ++r)
                        stored += kind == 2 ? predicted(plain[size_t(r)], sampleBytes(r), order) : plain[size_t(r)];
                    outside = deflated(stored);
                }
                Memory in(outside + "tail");
                FF::BaseReadWrite t(&in.device, order);
                t.SetCodec(make(&t));
                std::vector<unsigned char> rb(static_cast<size_t>(width));
                std::vector<unsigned short> rw(static_cast<size_t>(width));
                std::vector<float> rf(static_cast<size_t>(width));
                for (int r = 0; r < 5; ++r) {
                    ASSERT_EQ(t.ReadDecoded(rb.data(), unsigned(width)), width);
                    ASSERT_EQ(std::memcmp(rb.data(), b + r * width, size_t(width)), 0) << "bytes " << r;
                }
                for (int r = 0; r < 5; ++r) {
                    ASSERT_EQ(t.ReadDecoded(rw.data(), unsigned(width)), width);
                    ASSERT_EQ(std::memcmp(rw.data(), w + r * width, size_t(width) * 2), 0) << "words " << r;
                }
                for (int r = 0; r < 5; ++r) {
                    ASSERT_EQ(t.ReadDecoded(rf.data(), unsigned(width)), width);
                    ASSERT_EQ(std::memcmp(rf.data(), f + r * width, size_t(width) * 4), 0) << "floats " << r;
                }
                t.GetCodec()->FlushData();
                EXPECT_EQ(t.Read(4), "tail");
            }
        }
    }
}

// The stored bytes before Deflate, as PSD readers expect them.
TEST(PsdCodecs, StoredLayouts)
{
    auto stored = [](int kind, auto row, int n) {
        Memory m;
        FF::BaseReadWrite s(&m.device, 0x4D4D);
        C::PCodec codec = kind == 1 ? C::PCodec(std::make_shared<C::ZipCodec>(&s))
                                    : C::PCodec(std::make_shared<C::ZipPredCodec>(&s));
        s.SetCodec(codec);
        s.WriteEncoded(row, unsigned(n));
        codec->FlushData();
        return inflateAll(m.data);
    };
    const unsigned char bytes[3] = {0x10, 0x20, 0x25};
    EXPECT_EQ(stored(2, bytes, 3), hex("101005"));
    const float one[1] = {1.0f};
    EXPECT_EQ(stored(2, one, 1), hex("3F418000"));
    // Without prediction a float is one big-endian sample, both ways.
    EXPECT_EQ(stored(1, one, 1), hex("3F800000"));
    const unsigned short words[2] = {0x0102, 0x0304};
    EXPECT_EQ(stored(2, words, 2), hex("01020202"));
}

TEST(PngZip, RawAndWrappedStreams)
{
    const auto data = randomBytes(70000, 4);
    for (bool raw : {false, true}) {
        Memory m;
        FF::BaseReadWrite s(&m.device, 0x4D4D);
        {
            auto codec = std::make_shared<C::PngZipCodec>(&s, raw, 6);
            s.SetCodec(codec);
            for (int r = 0; r < 70; ++r) s.WriteEncoded(data.data() + r * 1000, 1000);
            s.SetCodec(nullptr);  // the codec's end finishes the zlib stream
        }
        const QByteArray plain = inflateAll(m.data, 15);
        EXPECT_EQ(plain, bytesOf(data));
        if (raw) {
            // A raw Deflate stream made by zlib, decoded in raw mode.
            z_stream zs{};
            deflateInit2(&zs, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
            QByteArray z(100000, '\0');
            zs.next_in = const_cast<Bytef*>(data.data());
            zs.avail_in = uInt(data.size());
            zs.next_out = reinterpret_cast<Bytef*>(z.data());
            zs.avail_out = uInt(z.size());
            ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
            z.resize(int(zs.total_out));
            deflateEnd(&zs);
            Memory in(z);
            FF::BaseReadWrite t(&in.device, 0x4D4D);
            t.SetCodec(std::make_shared<C::PngZipCodec>(&t, true, -1));
            std::vector<unsigned char> row(1000);
            for (int r = 0; r < 70; ++r) {
                ASSERT_EQ(t.ReadDecoded(row.data(), 1000), 1000);
                ASSERT_EQ(std::memcmp(row.data(), data.data() + r * 1000, 1000), 0);
            }
            EXPECT_EQ(t.ReadDecoded(row.data(), 1000), 0);
        }
    }
    Memory idle;
    {
        FF::BaseReadWrite s(&idle.device, 0x4D4D);
        s.SetCodec(std::make_shared<C::PngZipCodec>(&s, false, 6));
    }
    EXPECT_TRUE(idle.data.isEmpty());
}

// A device that refuses writes once the rows are in: the failure comes from FlushData as an
// error; a codec destroyed with an unfinished stream only logs it.
TEST(PngZip, FinishingOnAFullDeviceIsReportedByFlushData)
{
    QByteArray data;
    QBuffer device(&data);
    device.open(QIODevice::ReadWrite);
    FF::BaseReadWrite s(&device, 0x4D4D);
    const auto rows = randomBytes(100, 1);
    {
        auto codec = std::make_shared<C::PngZipCodec>(&s, false, 6);
        codec->EncodeRow(rows.data(), 100);
        device.close();
        device.open(QIODevice::ReadOnly);
        EXPECT_THROW(codec->FlushData(), FF::FileFormatError);
    }
    {
        auto codec = std::make_shared<C::ZipCodec>(&s);
        device.close();
        device.open(QIODevice::ReadWrite);
        codec->EncodeRow(rows.data(), 100);
        device.close();
        device.open(QIODevice::ReadOnly);
    }  // destroyed unfinished: no exception leaves the destructor
    SUCCEED();
}

namespace PsdPngTestLocal {

// A reader that hands out at most `piece` bytes a read, as a chunked channel (PNG's IDAT run
// with small chunks) does.
class PieceReader : public FF::BaseReadWrite {
public:
    PieceReader(QIODevice* device, long long piece) : FF::BaseReadWrite(device, 0x4D4D), m_piece(piece) {}
    using FF::BaseReadWrite::ReadBuffer;
    long long ReadBuffer(unsigned char* out, long long n) override
    {
        return FF::BaseReadWrite::ReadBuffer(out, std::min(n, m_piece));
    }

private:
    long long m_piece;
};

// What each DecodeRow call of a whole read gives: the bytes produced, or the error's text.
std::vector<std::string> outcomes(const QByteArray& z, long long piece, int rowBytes, bool closeAtEnd,
                                  std::vector<unsigned char>* produced)
{
    std::vector<std::string> seen;
    Memory m(z);
    PieceReader s(&m.device, piece);
    std::unique_ptr<C::BaseCodec> codec;
    if (closeAtEnd) codec = std::make_unique<C::PngZipCodec>(&s, false, 6);
    else codec = std::make_unique<C::ZipCodec>(&s);
    std::vector<unsigned char> row(static_cast<size_t>(rowBytes), 0);
    for (int call = 0; call < 80000 / rowBytes + 3; ++call) {
        try {
            const int n = codec->DecodeRow(row.data(), rowBytes);
            seen.push_back(std::to_string(n));
            if (produced) produced->insert(produced->end(), row.begin(), row.begin() + n);
        } catch (const FF::FileFormatError& e) {
            seen.push_back("error " + e.Message().toStdString());
        }
    }
    return seen;
}

}  // namespace PsdPngTestLocal

// A wrapped stream's check value, summed by libdeflate beside zlib's inflate, fails at the very
// call, with the very text, where zlib's own check fails, whatever the trailer's damage and
// however the input arrives (the trailer split over reads of one byte up to whole buffers), and
// an intact stream gives every byte.
TEST(ZlibStream, TheOwnCheckValueFailsWhereZlibsCheckFails)
{
    using namespace PsdPngTestLocal;
    const auto data = randomBytes(70000, 11);
    z_stream zs{};
    ASSERT_EQ(deflateInit(&zs, 6), Z_OK);
    QByteArray good(100000, '\0');
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(good.data());
    zs.avail_out = uInt(good.size());
    ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    good.resize(int(zs.total_out));
    deflateEnd(&zs);

    std::vector<std::pair<std::string, QByteArray>> streams = {{"intact", good}};
    for (int k = 1; k <= 4; ++k) {
        QByteArray bad = good;
        bad[bad.size() - k] = char(bad[bad.size() - k] ^ 0x10);
        streams.emplace_back("trailer byte -" + std::to_string(k), bad);
    }
    QByteArray header = good;
    header[1] = char(header[1] ^ 1);
    streams.emplace_back("header check", header);
    streams.emplace_back("cut in the trailer", good.left(good.size() - 2));
    streams.emplace_back("trailing bytes", good + QByteArray("\x01\x02\x03", 3));
    for (const auto& st : streams)
        for (long long piece : {1ll, 3ll, 5ll, 4096ll})
            for (int rowBytes : {1, 999, 70000, 80000})
                for (bool closeAtEnd : {true, false}) {
                    if (rowBytes == 1 && piece > 5) continue;  // the slow combination adds nothing
                    SCOPED_TRACE(st.first + " piece " + std::to_string(piece) + " row " + std::to_string(rowBytes) +
                                 (closeAtEnd ? " PNG" : " PSD"));
                    std::vector<unsigned char> ours, theirs;
                    const auto fast = outcomes(st.second, piece, rowBytes, closeAtEnd, &ours);
                    FF::Codecs::codecPathOptions.change(
                        [](FF::Codecs::CodecPathOptions& o) { o.adlerByLibdeflate = false; });
                    const auto reference = outcomes(st.second, piece, rowBytes, closeAtEnd, &theirs);
                    FF::Codecs::codecPathOptions.set({});
                    EXPECT_EQ(fast, reference);
                    EXPECT_TRUE(ours == theirs);
                    if (st.first == "intact") {
                        EXPECT_TRUE(ours == data);
                    }
                }
    // The damaged trailers are reported at all (by both).
    const auto seen = outcomes(streams[1].second, 4096, 80000, true, nullptr);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "error incorrect data check"), seen.end());
}
