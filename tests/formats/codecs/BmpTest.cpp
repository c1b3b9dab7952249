// The BMP row codecs: the run-length escapes byte by byte, RLE8 files written by ImageMagick
// decoded to its colours, our RLE8 rows read back by ImageMagick, and bit-field pixels.
#include <cstring>

#include <QFile>

#include "CodecTestSupport.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/BmpCodecs.h"

using namespace CodecTest;
namespace C = FF::Codecs;

namespace {
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

QByteArray rle8(const QByteArray& row)
{
    Memory m;
    FF::BaseReadWrite s(&m.device, 0x4949);
    C::RLE8 codec(&s);
    const int written = codec.EncodeRow(reinterpret_cast<const unsigned char*>(row.constData()), row.size());
    EXPECT_EQ(written, m.data.size());
    return m.data;
}

uint32_t le32(const QByteArray& b, int at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

void putLe(QByteArray& b, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

QByteArray toolOutput(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}
}  // namespace

TEST(Rle8, DecodingEscapes)
{
    Memory m(hex("03410000" "01070002" "0201" "0003112233" "00" "C855" "0001"));
    FF::BaseReadWrite s(&m.device, 0x4949);
    C::RLE8 codec(&s);
    unsigned char row[10];
    ASSERT_EQ(codec.DecodeRow(row, 5), 5);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(row), 5), hex("4141410000"));
    // A run of one, then a delta of 2 + 1 row: the next row starts with three zeros.
    ASSERT_EQ(codec.DecodeRow(row, 4), 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(row), 4), hex("07000000"));
    std::memset(row, 0xEE, sizeof row);
    // Three pending zeros, an absolute run of 3 with its pad byte, a run of 200 cut at the end.
    ASSERT_EQ(codec.DecodeRow(row, 10), 10);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(row), 10), hex("00000011223355555555"));
    // End of bitmap.
    EXPECT_EQ(codec.DecodeRow(row, 4), 0);
    // Data ended: the bytes completed.
    Memory t(hex("0261"));
    FF::BaseReadWrite ts(&t.device, 0x4949);
    C::RLE8 cut(&ts);
    EXPECT_EQ(cut.DecodeRow(row, 4), 2);
    Memory u(hex("0261000311"));
    FF::BaseReadWrite us(&u.device, 0x4949);
    C::RLE8 cut2(&us);
    EXPECT_EQ(cut2.DecodeRow(row, 8), 3);
    // End of bitmap after two bytes.
    Memory e(hex("02330001"));
    FF::BaseReadWrite es(&e.device, 0x4949);
    C::RLE8 ended(&es);
    EXPECT_EQ(ended.DecodeRow(row, 8), 2);
}

TEST(Rle8, HugeDeltasOnlyCarryZeros)
{
    Memory m(hex("0002FFFF"));
    FF::BaseReadWrite s(&m.device, 0x4949);
    C::RLE8 codec(&s);
    std::vector<unsigned char> row(1000, 0xEE);
    // 255 + 255 x 1000 zeros: 255 whole rows, then 255 zeros and the end of the data.
    for (int r = 0; r < 255; ++r) ASSERT_EQ(codec.DecodeRow(row.data(), 1000), 1000);
    EXPECT_EQ(std::count(row.begin(), row.end(), 0), 1000);
    EXPECT_EQ(codec.DecodeRow(row.data(), 1000), 255);
}

TEST(Rle8, EncodedLayouts)
{
    EXPECT_EQ(rle8(QByteArray(10, 5)), hex("0A050000"));
    EXPECT_EQ(rle8(hex("0102030405")), hex("00050102030405000000"));
    EXPECT_EQ(rle8(hex("0102")), hex("010101020000"));
    EXPECT_EQ(rle8(QByteArray(300, 7)), hex("FF072D070000"));
    EXPECT_EQ(rle8(hex("80808080")), hex("04800000"));
    EXPECT_EQ(rle8(hex("0102030909090904")), hex("000301020300" "0409" "0104" "0000"));
    EXPECT_EQ(rle8(QByteArray()), hex("0000"));
}

TEST(Rle4, Decoding)
{
    Memory m(hex("04AB" "000512345000" "0000" "0002" "0300" "0001"));
    FF::BaseReadWrite s(&m.device, 0x4949);
    C::RLE4 codec(&s);
    unsigned char row[4];
    ASSERT_EQ(codec.DecodeRow(row, 2), 2);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(row), 2), hex("ABAB"));
    // An absolute run of 5 pixels (3 bytes, padded to 4), then end of line.
    ASSERT_EQ(codec.DecodeRow(row, 4), 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(row), 4), hex("12345000"));
    // A delta of 3 pixels, then the end of the bitmap: one whole byte of the row.
    EXPECT_EQ(codec.DecodeRow(row, 4), 1);
}

// ImageMagick's RLE8 files decode to its own colours. (ImageMagick reads its own one- and two-pixel
// wide RLE8 files wrongly, so the narrowest width here is 3.)
TEST(Rle8, ImageMagickFiles)
{
    if (!haveTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    QTemporaryDir dir;
    for (int width : {3, 63, 64, 65, 600}) {
        const QString path = dir.filePath("rle.bmp");
        ASSERT_TRUE(run("convert", {"-seed", "3", "-size", QString("%1x17").arg(width), "plasma:", "-colors", "60",
                                    "-type", "Palette", "-compress", "RLE", "BMP3:" + path}));
        const QByteArray file = readAll(path);
        ASSERT_EQ(le32(file, 30), 1u) << "not RLE8";
        const uint32_t offset = le32(file, 10), headerSize = le32(file, 14);
        const int w = int(le32(file, 18)), h = int(le32(file, 22));
        const QByteArray rgb = toolOutput("convert", {path, "-depth", "8", "rgb:-"});
        ASSERT_EQ(rgb.size(), w * h * 3);
        Memory m(file);
        FF::BaseReadWrite s(&m.device, 0x4949);
        s.Seek(offset);
        C::RLE8 codec(&s);
        // Rows are read at the file's row stride, a multiple of four bytes.
        const int stride = (w + 3) & ~3;
        std::vector<unsigned char> row(static_cast<size_t>(stride));
        for (int y = h - 1; y >= 0; --y) {
            ASSERT_EQ(codec.DecodeRow(row.data(), stride), stride);
            for (int x = 0; x < w; ++x) {
                const int entry = int(14 + headerSize + 4 * row[size_t(x)]);
                const int at = (y * w + x) * 3;
                ASSERT_EQ(uint8_t(rgb[at]), uint8_t(file[entry + 2])) << width << " " << x << "," << y;
                ASSERT_EQ(uint8_t(rgb[at + 1]), uint8_t(file[entry + 1]));
                ASSERT_EQ(uint8_t(rgb[at + 2]), uint8_t(file[entry]));
            }
        }
    }
}

// Our RLE8 rows in a grey-palette BMP, read by ImageMagick.
TEST(Rle8, ImageMagickReadsOurRows)
{
    if (!haveTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    QTemporaryDir dir;
    for (int width : {1, 63, 64, 65, 700}) {
        const int height = 9;
        const auto pixels = randomBytes(size_t(width) * height, unsigned(width), 256);
        Memory data;
        FF::BaseReadWrite s(&data.device, 0x4949);
        C::RLE8 codec(&s);
        for (int y = height - 1; y >= 0; --y) codec.EncodeRow(pixels.data() + y * width, width);
        s.PutChar(0);
        s.PutChar(1);
        QByteArray file("BM");
        const uint32_t offset = 14 + 40 + 1024;
        putLe(file, offset + uint32_t(data.data.size()), 4);
        putLe(file, 0, 4);
        putLe(file, offset, 4);
        putLe(file, 40, 4);
        putLe(file, uint32_t(width), 4);
        putLe(file, uint32_t(height), 4);
        putLe(file, 1, 2);
        putLe(file, 8, 2);
        putLe(file, 1, 4);
        putLe(file, uint32_t(data.data.size()), 4);
        putLe(file, 2835, 4);
        putLe(file, 2835, 4);
        putLe(file, 256, 4);
        putLe(file, 0, 4);
        for (int i = 0; i < 256; ++i) putLe(file, uint32_t(i) * 0x010101u, 4);
        file += data.data;
        const QString path = dir.filePath("ours.bmp");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        const QByteArray grey = toolOutput("convert", {path, "-depth", "8", "-colorspace", "Gray", "gray:-"});
        EXPECT_EQ(grey, bytesOf(pixels)) << width;
    }
}

TEST(BitFields, Pixels)
{
    Memory m(hex("0000FF0000FF0000FF00000000000000" "56341200"));
    FF::BaseReadWrite s(&m.device, 0x4949);
    C::BitFields32 codec(&s);
    unsigned char out[4];
    ASSERT_EQ(codec.DecodeRow(out, 4), 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out), 4), hex("563412FF"));
    EXPECT_EQ(codec.DecodeRow(out, 3), 3);
    EXPECT_THROW(codec.DecodeRow(out, 4), FF::FileFormatError);

    // Every 5-5-5 value widens as v << 3 | v >> 2.
    QByteArray words;
    for (int v = 0; v < 32768; ++v) putLe(words, uint32_t(v), 2);
    Memory w(words);
    FF::BaseReadWrite ws(&w.device, 0x4949);
    C::BitFields16 five(&ws, 0x7C00, 0x03E0, 0x001F, 0);
    std::vector<unsigned char> row(32768 * 4);
    ASSERT_EQ(five.DecodeRow(row.data(), int(row.size())), int(row.size()));
    for (int v = 0; v < 32768; ++v) {
        auto widen = [](int c) { return (c << 3) | (c >> 2); };
        ASSERT_EQ(row[size_t(v) * 4], widen(v & 31)) << v;
        ASSERT_EQ(row[size_t(v) * 4 + 1], widen((v >> 5) & 31));
        ASSERT_EQ(row[size_t(v) * 4 + 2], widen((v >> 10) & 31));
        ASSERT_EQ(row[size_t(v) * 4 + 3], 255);
    }
    EXPECT_EQ(row[0x4210 * 4], 132);
}

// A row filled by its runs and then ended by its end-of-line escape: the escape is this row's,
// and the next row is the next row's data, not zeros.
TEST(Rle8, FullRowsKeepTheirEndOfLine)
{
    const auto pixels = randomBytes(64 * 5, 2, 5);
    Memory m;
    FF::BaseReadWrite s(&m.device, 0x4949);
    C::RLE8 codec(&s);
    for (int y = 0; y < 5; ++y) codec.EncodeRow(pixels.data() + y * 64, 64);
    s.Seek(0);
    std::vector<unsigned char> row(64);
    for (int y = 0; y < 5; ++y) {
        ASSERT_EQ(codec.DecodeRow(row.data(), 64), 64);
        EXPECT_EQ(std::memcmp(row.data(), pixels.data() + y * 64, 64), 0) << y;
    }
    Memory four(hex("04AB0000" "04CD0000"));
    FF::BaseReadWrite fs(&four.device, 0x4949);
    C::RLE4 rle4(&fs);
    unsigned char two[2];
    ASSERT_EQ(rle4.DecodeRow(two, 2), 2);
    ASSERT_EQ(rle4.DecodeRow(two, 2), 2);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(two), 2), hex("CDCD"));
}
