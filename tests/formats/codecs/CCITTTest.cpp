// The facsimile decoders against libtiff: bilevel images drawn by ImageMagick, coded by tiffcp
// as T.4 (one- and two-dimensional, both fill orders) and T.6, decoded strip by strip; modified
// Huffman rows by hand; damaged and truncated data.
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CodecTestSupport.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/TiffCCITTCodecs.h"

using namespace CodecTest;
namespace C = FF::Codecs;

namespace {
std::shared_ptr<C::TiffCCITTCodec> make(uint16_t compression, FF::TiffFileStruct* file)
{
    switch (compression) {
    case COMPRESSION_CCITTRLE: return std::make_shared<C::TiffCCITTRLECodec>(file);
    case COMPRESSION_CCITTRLEW: return std::make_shared<C::TiffCCITTRLEWCodec>(file);
    case COMPRESSION_CCITTFAX3: return std::make_shared<C::TiffCCITT_T4Codec>(file);
    default: return std::make_shared<C::TiffCCITT_T6Codec>(file);
    }
}

QByteArray decodeStrip(const QByteArray& strip, uint16_t compression, uint32_t width, int rows, uint32_t t4 = 0,
                       uint16_t fillOrder = 1, int* got = nullptr)
{
    Memory m(strip);
    FF::TiffFileStruct file(&m.device, 0x4949);
    auto& d = file.Directory();
    d.width = width;
    d.bitsPerSample = 1;
    d.samplesPerPixel = 1;
    d.t4Options = t4;
    d.fillOrder = fillOrder;
    auto codec = make(compression, &file);
    file.SetCodec(codec);
    codec->Reset();
    const int rowBytes = int((width + 7) / 8);
    QByteArray out(rowBytes * rows, '\0');
    const int n = file.ReadDecoded(reinterpret_cast<unsigned char*>(out.data()), unsigned(out.size()));
    if (got) *got = n;
    return out.left(std::max(n, 0));
}
}  // namespace

TEST(CCITT, TiffcpStripsDecodeLikeLibtiff)
{
    if (!haveTool("convert") || !haveTool("tiffcp")) GTEST_SKIP() << "ImageMagick or tiffcp missing";
    QTemporaryDir dir;
    struct {
        const char* tiffcp;
        const char* fill;
    } cases[] = {{"g3", "msb2lsb"}, {"g3:1d", "lsb2msb"}, {"g3:2d", "msb2lsb"}, {"g3:2d:fill", "lsb2msb"},
                 {"g4", "msb2lsb"}, {"g4", "lsb2msb"}};
    for (int w : {1, 7, 63, 64, 65, 1728, 2600}) {
        const QString source = dir.filePath("bw.tif");
        ASSERT_TRUE(run("convert", {"-seed", "4", "-size", QString("%1x50").arg(w), "plasma:", "-threshold", "50%",
                                    "-monochrome", "-type", "bilevel", "-depth", "1", "-compress", "none", source}));
        for (const auto& c : cases) {
            const QString out = dir.filePath("fax.tif");
            ASSERT_TRUE(run("tiffcp", {"-c", c.tiffcp, "-f", c.fill, "-r", "20", source, out}));
            TiffStrips s;
            ASSERT_TRUE(readTiff(out, s));
            TIFF* t = TIFFOpen(out.toLocal8Bit().constData(), "r");
            uint32_t t4 = 0;
            TIFFGetField(t, TIFFTAG_GROUP3OPTIONS, &t4);
            TIFFClose(t);
            for (size_t k = 0; k < s.raw.size(); ++k) {
                const int rows = int(std::min<uint32_t>(s.rowsPerStrip, s.length - uint32_t(k) * s.rowsPerStrip));
                const QByteArray got = decodeStrip(s.raw[k], s.compression, s.width, rows, t4, s.fillOrder);
                ASSERT_EQ(got.toHex().toStdString(), s.decoded[k].toHex().toStdString())
                    << c.tiffcp << " " << c.fill << " width " << w << " strip " << k;
            }
        }
    }
}

// Modified Huffman rows: an all-white row of 1728 (make-up 1728, terminating 0), and a row of
// 3 white, 2 black, 3 white; each row starts on a fresh byte (RLE) or 16-bit word (RLEW).
TEST(CCITT, ModifiedHuffmanRows)
{
    // 010011011 00110101 | pad ; 1000 11 1000 | pad
    const QByteArray rle = QByteArray::fromHex("4d9a80" "8e00");
    Memory m(rle);
    int got = 0;
    const QByteArray white = decodeStrip(rle.left(3), COMPRESSION_CCITTRLE, 1728, 1, 0, 1, &got);
    EXPECT_EQ(got, 216);
    EXPECT_EQ(white, QByteArray(216, '\0'));
    const QByteArray small = decodeStrip(QByteArray::fromHex("8e00"), COMPRESSION_CCITTRLE, 8, 1);
    EXPECT_EQ(small, QByteArray::fromHex("18"));
    // Two rows of 8, ten bits of codes each: RLE starts each row on a byte, RLEW on a word.
    EXPECT_EQ(decodeStrip(QByteArray::fromHex("8e008e00"), COMPRESSION_CCITTRLE, 8, 2), QByteArray::fromHex("1818"));
    EXPECT_EQ(decodeStrip(QByteArray::fromHex("8e008e00"), COMPRESSION_CCITTRLEW, 8, 2), QByteArray::fromHex("1818"));
    // Eight white (10011) in one byte: RLE reads the next row from the next byte, RLEW from the
    // next word.
    EXPECT_EQ(decodeStrip(QByteArray::fromHex("98" "8e00"), COMPRESSION_CCITTRLE, 8, 2), QByteArray::fromHex("0018"));
    EXPECT_EQ(decodeStrip(QByteArray::fromHex("9800" "8e00"), COMPRESSION_CCITTRLEW, 8, 2), QByteArray::fromHex("0018"));
    // Fill order 2: every byte bit-reversed.
    EXPECT_EQ(decodeStrip(QByteArray::fromHex("71007100"), COMPRESSION_CCITTRLE, 8, 2, 0, 2), QByteArray::fromHex("1818"));
}

// Modified Huffman strips written by libtiff (Compression 2) from rows of random runs, short and
// long (make-up codes up to the extended ones), in both fill orders, decoded as libtiff decodes
// them. (libtiff's strips of Compression 32771 do not decode in libtiff itself: the hand-made
// rows above cover the 16-bit alignment.)
TEST(CCITT, LibtiffModifiedHuffmanStripsDecodeLikeLibtiff)
{
    QTemporaryDir dir;
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const uint16_t compression = COMPRESSION_CCITTRLE;
    for (uint16_t fillOrder : {uint16_t(FILLORDER_MSB2LSB), uint16_t(FILLORDER_LSB2MSB)})
        for (uint32_t w : {1u, 7u, 63u, 64u, 65u, 1728u, 2600u, 5000u}) {
            const QString path = dir.filePath("rle.tif");
            const uint32_t rows = 40, rowsPerStrip = 16, rowBytes = (w + 7) / 8;
            TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "w");
            ASSERT_TRUE(t);
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, rows);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
            TIFFSetField(t, TIFFTAG_FILLORDER, fillOrder);
            ASSERT_EQ(TIFFSetField(t, TIFFTAG_COMPRESSION, compression), 1);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
            std::vector<unsigned char> row(rowBytes);
            for (uint32_t y = 0; y < rows; ++y) {
                std::fill(row.begin(), row.end(), 0);
                bool black = next() & 1;
                for (uint32_t x = 0; x < w;) {
                    // Mostly short runs, some up to a few thousand pixels.
                    const uint32_t r = (next() % 8 == 0) ? 1 + next() % 3000 : 1 + next() % 70;
                    for (uint32_t k = x; k < std::min(w, x + r); ++k)
                        if (black) row[k >> 3] |= static_cast<unsigned char>(0x80u >> (k & 7));
                    x += r;
                    black = !black;
                }
                ASSERT_EQ(TIFFWriteScanline(t, row.data(), y, 0), 1);
            }
            TIFFClose(t);
            TiffStrips s;
            ASSERT_TRUE(readTiff(path, s));
            ASSERT_EQ(s.compression, compression);
            for (size_t k = 0; k < s.raw.size(); ++k) {
                const int n = int(std::min<uint32_t>(rowsPerStrip, rows - uint32_t(k) * rowsPerStrip));
                int got = 0;
                const QByteArray decoded = decodeStrip(s.raw[k], compression, w, n, 0, fillOrder, &got);
                EXPECT_EQ(got, n * int(rowBytes));
                ASSERT_EQ(decoded.toHex().toStdString(), s.decoded[k].toHex().toStdString())
                    << "fill order " << fillOrder << " width " << w << " strip " << k;
            }
        }
}

// A row that starts with a code no table knows (eight zero bits and a one) reads no bit: every
// row after it would stop at the same code, so however many rows the header claims, the strip
// ends there; the rows before it and the row itself (painted white, as libtiff does) are
// delivered.
TEST(CCITT, ModifiedHuffmanRowThatReadsNothingEndsTheStrip)
{
    struct {
        uint16_t compression;
        const char* hex;
    } cases[] = {{COMPRESSION_CCITTRLE, "8e00" "0080"}, {COMPRESSION_CCITTRLEW, "8e00" "0080"},
                 {COMPRESSION_CCITTRLE, "0080"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        const QByteArray strip = QByteArray::fromHex(c.hex);
        const int valid = strip.size() / 2 - 1;
        for (int rows : {1, 2, 1000, 1 << 20}) {
            int got = 0;
            const QByteArray out = decodeStrip(strip, c.compression, 8, rows, 0, 1, &got);
            EXPECT_EQ(got, std::min(rows, valid + 1)) << rows << " rows asked";
            if (valid > 0) EXPECT_EQ(out.left(1), QByteArray::fromHex("18"));
            if (got > valid) EXPECT_EQ(out.at(valid), char(0));
        }
    }
}

TEST(CCITT, DamagedAndTruncatedData)
{
    if (!haveTool("convert") || !haveTool("tiffcp")) GTEST_SKIP() << "ImageMagick or tiffcp missing";
    QTemporaryDir dir;
    const QString source = dir.filePath("bw.tif");
    ASSERT_TRUE(run("convert", {"-seed", "8", "-size", "300x40", "plasma:", "-threshold", "50%", "-monochrome",
                                "-type", "bilevel", "-depth", "1", "-compress", "none", source}));
    for (const char* kind : {"g3", "g3:2d", "g4"}) {
        const QString out = dir.filePath("fax.tif");
        ASSERT_TRUE(run("tiffcp", {"-c", kind, "-r", "40", source, out}));
        TiffStrips s;
        ASSERT_TRUE(readTiff(out, s));
        TIFF* t = TIFFOpen(out.toLocal8Bit().constData(), "r");
        uint32_t t4 = 0;
        TIFFGetField(t, TIFFTAG_GROUP3OPTIONS, &t4);
        TIFFClose(t);
        // Cut in the middle: only whole rows before the cut, each as libtiff decodes it.
        int got = 0;
        const QByteArray half = decodeStrip(s.raw[0].left(s.raw[0].size() / 2), s.compression, 300, 40, t4, 1, &got);
        EXPECT_LT(got, 38 * 40) << kind;
        EXPECT_EQ(got % 38, 0);
        EXPECT_EQ(half, s.decoded[0].left(half.size())) << kind;
        // Flipped bits and junk: never more runs than a row holds, never a crash.
        for (int i = 0; i < s.raw[0].size(); i += 5) {
            QByteArray b = s.raw[0];
            b[i] = char(b[i] ^ 0xA5);
            decodeStrip(b, s.compression, 300, 40, t4);
        }
        decodeStrip(QByteArray(5000, char(0x55)), s.compression, 300, 40, t4);
        decodeStrip(QByteArray(5000, char(0xFF)), s.compression, 300, 40, t4);
    }
}

// A header's width is only a claim: a strip of a few bytes under a width of 2^28 pixels (whose run
// lists would take 2 GiB if made at that width up front) decodes within a 1 GiB address space.
// The sanitizers' shadow memory needs more than that limit, so they skip it.
TEST(CCITT, AHugeClaimedWidthTakesNoMemoryUpFront)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "an address-space limit breaks the sanitizers' shadow memory";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    GTEST_SKIP() << "an address-space limit breaks the sanitizers' shadow memory";
#endif
#endif
    for (uint16_t compression : {uint16_t(COMPRESSION_CCITTRLE), uint16_t(COMPRESSION_CCITTFAX3), uint16_t(COMPRESSION_CCITTFAX4)}) {
        SCOPED_TRACE(compression);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit limit{rlim_t(1) << 30, rlim_t(1) << 30};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
            try {
                decodeStrip(QByteArray(64, char(0x55)), compression, 1u << 28, 1);
                decodeStrip(QByteArray(64, char(0x00)), compression, 1u << 28, 1);
            } catch (const std::bad_alloc&) {
                ::_exit(4);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the decoder died, status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "4: the run lists took the claimed width's memory";
    }
}
