// The TIFF codec base and the PackBits, Deflate and LZW strip codecs against libtiff: files drawn
// by ImageMagick and compressed by tiffcp are decoded strip by strip, and strips written by our
// encoders are decoded by libtiff.
#include <map>
#include <memory>

#include <zlib.h>

#include "CodecTestSupport.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/PackBitsCodec.h"
#include "formats/codecs/TiffLZWCodec.h"
#include "formats/codecs/ZipCodecs.h"

using namespace CodecTest;
namespace C = FF::Codecs;

namespace {

// Picks the codec by the TIFF compression value. Both Deflate values share one codec, and anything
// not listed gets the plain base codec, which is how uncompressed strips are tested.
std::shared_ptr<C::TiffCodec> codecFor(uint16_t compression, FF::TiffFileStruct* file)
{
    switch (compression) {
    case COMPRESSION_PACKBITS: return std::make_shared<C::TiffPackBitsCodec>(file);
    case COMPRESSION_LZW: return std::make_shared<C::TiffLZWCodec>(file);
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return std::make_shared<C::TiffZipCodec>(file);
    default: return std::make_shared<C::TiffCodec>(file);
    }
}

// Decodes every strip of `s` with our codec (rows of bytes or 16-bit words) and compares with
// libtiff's decoding.
void expectStripsDecodeLikeLibtiff(const TiffStrips& s, const std::string& what)
{
    for (size_t k = 0; k < s.raw.size(); ++k) {
        // In a real file other data follows a strip. The extra bytes make sure a decoder stops by
        // itself and does not rely on the device ending with the strip. Each strip has its own
        // stream and codec, so nothing carries over from the one before.
        Memory m(s.raw[k] + QByteArray("trailing bytes", 14));
        FF::TiffFileStruct file(&m.device, s.bigEndian ? 0x4D4D : 0x4949);
        fillDirectory(file.Directory(), s);
        auto codec = codecFor(s.compression, &file);
        file.SetCodec(codec);
        file.Seek(0);
        codec->Reset();
        // The last strip may be shorter. With 37 rows in strips of 9, strip 4 has 37 - 36 = 1 row.
        const uint32_t rows = std::min<uint32_t>(s.rowsPerStrip, s.length - uint32_t(k) * s.rowsPerStrip);
        const int samples = int(s.width * s.samples);
        QByteArray got;
        for (uint32_t r = 0; r < rows; ++r) {
            // 16-bit samples are read as words so that the stream's byte order is applied. libtiff
            // also returns them in the machine's order, so the bytes can be compared for either
            // kind of file.
            if (s.bits == 16) {
                std::vector<unsigned short> row(static_cast<size_t>(samples));
                ASSERT_EQ(file.ReadDecoded(row.data(), unsigned(samples)), samples) << what << " strip " << k;
                got.append(reinterpret_cast<const char*>(row.data()), samples * 2);
            } else {
                std::vector<unsigned char> row(codec->RowBytes());
                ASSERT_EQ(file.ReadDecoded(row.data(), unsigned(row.size())), int(row.size())) << what;
                got.append(reinterpret_cast<const char*>(row.data()), int(row.size()));
            }
        }
        ASSERT_EQ(got, s.decoded[k]) << what << " strip " << k;
    }
}

// Writes a stripped TIFF whose strips are the given raw bytes; libtiff decodes it back.
bool writeRawTiff(const QString& path, const TiffStrips& shape, const std::vector<QByteArray>& strips)
{
    // The second letter of the mode fixes the file's byte order: b for big-endian, l for
    // little-endian.
    TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), shape.bigEndian ? "wb" : "wl");
    if (!t) return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, shape.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, shape.length);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, shape.bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, shape.samples);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, shape.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, shape.rowsPerStrip);
    TIFFSetField(t, TIFFTAG_COMPRESSION, shape.compression);
    // Raw strips are stored as given, without libtiff compressing them, so the compression tag set
    // above must already describe the bytes. The tags come first because libtiff needs the layout
    // before it accepts strips.
    for (size_t k = 0; k < strips.size(); ++k)
        TIFFWriteRawStrip(t, tstrip_t(k), const_cast<char*>(strips[k].constData()), tmsize_t(strips[k].size()));
    // Closing writes the directory; until then the file cannot be read back.
    TIFFClose(t);
    return true;
}

// Ties the value stored in the compression tag to the name tiffcp takes for it after -c.
struct Case {
    uint16_t compression;
    const char* tiffcpName;
};
// Used in both directions: files compressed by tiffcp and decoded here, and strips encoded here
// and decoded by libtiff.
const Case kCases[] = {{COMPRESSION_NONE, "none"},
                       {COMPRESSION_PACKBITS, "packbits"},
                       {COMPRESSION_LZW, "lzw"},
                       {COMPRESSION_ADOBE_DEFLATE, "zip"}};

}  // namespace

TEST(TiffCodecs, DecodeStripsCompressedByTiffcp)
{
    if (!haveTool("convert") || !haveTool("tiffcp")) GTEST_SKIP() << "ImageMagick or tiffcp missing";
    QTemporaryDir dir;
    for (int width : {1, 63, 64, 65, 700}) {
        for (int depth : {8, 16}) {
            const QString source = dir.filePath(QString("src-%1-%2.tif").arg(width).arg(depth));
            // 37 rows, cut into strips of 9 below, give four full strips and a last one of a
            // single row.
            ASSERT_TRUE(run("convert", {"-seed", "5", "-size", QString("%1x37").arg(width), "plasma:fractal",
                                        "-depth", QString::number(depth), "-compress", "none", source}));
            for (const Case& c : kCases) {
                // The same picture is written little-endian and big-endian, which matters most for
                // the 16-bit samples.
                for (const char* order : {"-L", "-B"}) {
                    const QString out = dir.filePath(QString("%1-%2-%3-%4.tif").arg(width).arg(depth).arg(c.tiffcpName).arg(order));
                    ASSERT_TRUE(run("tiffcp", {"-c", c.tiffcpName, order, "-r", "9", source, out}));
                    TiffStrips s;
                    ASSERT_TRUE(readTiff(out, s));
                    // Makes sure tiffcp used the compression asked for; otherwise a case could
                    // pass while testing another codec.
                    ASSERT_EQ(s.compression, c.compression);
                    expectStripsDecodeLikeLibtiff(s, out.toStdString());
                }
            }
        }
    }
}

TEST(TiffCodecs, LibtiffDecodesOurStrips)
{
    QTemporaryDir dir;
    for (int width : {1, 63, 64, 65, 2000}) {
        for (int depth : {8, 16}) {
            for (bool big : {false, true}) {
                for (const Case& c : kCases) {
                    TiffStrips shape;
                    shape.width = uint32_t(width);
                    // 23 rows in strips of 10 give strips of 10, 10 and 3 rows, so a short last
                    // strip is covered.
                    shape.length = 23;
                    shape.rowsPerStrip = 10;
                    shape.samples = 3;
                    shape.bits = uint16_t(depth);
                    shape.compression = c.compression;
                    shape.bigEndian = big;
                    const int samples = width * 3;
                    const auto bytes = randomBytes(size_t(samples) * size_t(depth / 8) * shape.length,
                                                   unsigned(width * 31 + depth + big), depth == 16 ? 256 : 7);
                    std::vector<QByteArray> strips;
                    for (uint32_t first = 0; first < shape.length; first += shape.rowsPerStrip) {
                        // A new stream, directory and codec for each strip means that m.data ends
                        // up holding exactly the bytes of that strip, with no compressor state
                        // from the previous one.
                        Memory m;
                        FF::TiffFileStruct file(&m.device, big ? 0x4D4D : 0x4949);
                        fillDirectory(file.Directory(), shape);
                        auto codec = codecFor(c.compression, &file);
                        file.SetCodec(codec);
                        const uint32_t rows = std::min(shape.rowsPerStrip, shape.length - first);
                        // The codec is told the number of rows before the first of them is
                        // encoded, and for the last strip that is 3, not 10.
                        codec->PreEncodeStrip(rows);
                        for (uint32_t r = first; r < first + rows; ++r) {
                            const unsigned char* row = bytes.data() + size_t(r) * size_t(samples) * size_t(depth / 8);
                            // Rows of 16-bit samples are passed as words, so they go out in the
                            // file's byte order. libtiff turns them back when reading, and the
                            // result can be compared with the original bytes.
                            if (depth == 16) file.WriteEncoded(reinterpret_cast<const unsigned short*>(row), unsigned(samples));
                            else file.WriteEncoded(row, unsigned(samples));
                        }
                        // A compressor such as Deflate holds back output until it is finished, so
                        // the strip's bytes may only be taken after the flush.
                        codec->FlushData();
                        strips.push_back(m.data);
                    }
                    const QString path = dir.filePath("ours.tif");
                    ASSERT_TRUE(writeRawTiff(path, shape, strips));
                    TiffStrips back;
                    ASSERT_TRUE(readTiff(path, back));
                    QByteArray all;
                    // The strips are joined in order, so their rows make up the whole picture
                    // again.
                    for (const QByteArray& d : back.decoded) all += d;
                    ASSERT_EQ(all, bytesOf(bytes)) << c.tiffcpName << " width " << width << " depth " << depth << " big " << big;
                }
            }
        }
    }
}

TEST(TiffCodecBase, FillOrderAndByteOrder)
{
    // Fill order 2 stores the lowest bit first, so each byte is mirrored on reading: 01 becomes
    // 80, F0 becomes 0F, and 35, binary 00110101, becomes AC, binary 10101100.
    Memory m(QByteArray("\x01\xF0\x35", 3));
    FF::TiffFileStruct file(&m.device, 0x4949);
    file.Directory().fillOrder = 2;
    file.Directory().width = 3;
    file.Directory().bitsPerSample = 8;
    file.SetCodec(std::make_shared<C::TiffCodec>(&file));
    unsigned char row[3];
    ASSERT_EQ(file.ReadDecoded(row, 3), 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(row), 3), QByteArray("\x80\x0F\xAC", 3));

    Memory w;
    FF::TiffFileStruct out(&w.device, 0x4D4D);
    out.Directory().fillOrder = 2;
    out.SetCodec(std::make_shared<C::TiffCodec>(&out));
    const float f[1] = {1.0f};
    // Writing does not mirror: the bytes come out as they are passed in, even with fill order 2
    // set. The float is written high byte first, 3F 80 00 00.
    out.WriteEncoded(row, 3);
    out.WriteEncoded(f, 1);
    EXPECT_EQ(w.data, QByteArray("\x80\x0F\xAC\x3F\x80\x00\x00", 7));
    // Putting the value into big-endian order must not alter the caller's array.
    EXPECT_EQ(f[0], 1.0f);

    Memory b(QByteArray("\x01\x02\x03\x12\x34\x56", 6));
    FF::TiffFileStruct be(&b.device, 0x4D4D);
    be.SetCodec(std::make_shared<C::TiffCodec>(&be));
    FF::uint24 v;
    // The first three bytes make one 24-bit value. Of the remaining 12 34 56 only 12 34 fills a
    // word, so asking for two words gives 1, and asking again gives 0.
    ASSERT_EQ(be.ReadDecoded(&v, 1), 1);
    EXPECT_EQ(v.Value(), 0x010203u);
    unsigned short words[2];
    EXPECT_EQ(be.ReadDecoded(words, 2), 1);
    EXPECT_EQ(words[0], 0x1234);
    EXPECT_EQ(be.ReadDecoded(words, 2), 0);
}

TEST(TiffCodecBase, RowBytesByLayout)
{
    // 5 pixels of 3 samples at 16 bits take 30 bytes, but with separate planes a row holds one
    // sample per pixel, 10 bytes. Nine 1-bit pixels round up to 2 bytes. The tiled row is 16
    // pixels of 4 bytes, 64.
    struct {
        uint32_t bits, samples, width;
        uint16_t planar;
        bool tiled;
        uint32_t rowBytes;
    } cases[] = {{16, 3, 5, 1, false, 30}, {16, 3, 5, 2, false, 10}, {1, 1, 9, 1, false, 2}, {8, 4, 16, 1, true, 64}};
    for (const auto& c : cases) {
        Memory m;
        FF::TiffFileStruct file(&m.device, 0x4949);
        auto& d = file.Directory();
        d.bitsPerSample = c.bits;
        d.samplesPerPixel = c.samples;
        d.width = c.width;
        d.planarConfiguration = c.planar;
        d.rowsPerStrip = 7;
        if (c.tiled) {
            d.tiled = true;
            d.tileWidth = 16;
            d.tileLength = 32;
            // The image is made much wider than the tile, so a codec that measured rows by the
            // image width would give 4000 bytes instead of 64.
            d.width = 1000;
        }
        C::TiffCodec codec(&file);
        EXPECT_EQ(codec.RowBytes(), c.rowBytes);
        EXPECT_EQ(codec.Width(), c.tiled ? 16u : c.width);
        EXPECT_EQ(codec.RowsPerStrip(), c.tiled ? 32u : 7u);
    }
}

// 64 bits per sample, 255 samples and a width of 2^32 - 1 overflow 32-bit arithmetic; the
// codec refuses such a directory instead of reading rows of a wrapped size.
TEST(TiffCodecBase, OversizeRowsAreRefused)
{
    Memory m;
    FF::TiffFileStruct file(&m.device, 0x4949);
    file.Directory().bitsPerSample = 64;
    file.Directory().samplesPerPixel = 255;
    file.Directory().width = 0xFFFFFFFFu;
    try {
        C::TiffCodec codec(&file);
        // Reached only if the constructor accepts the directory, as the size is meant to be
        // checked there, before any row is read.
        ADD_FAILURE() << "accepted";
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.Message(), "Damaged file!");
    }
    // One byte per pixel now, but a row of 2^31 bytes is one more than a signed 32-bit count can
    // express, and such counts are what the row functions return.
    file.Directory().samplesPerPixel = 1;
    file.Directory().bitsPerSample = 8;
    file.Directory().width = 0x80000000u;
    EXPECT_THROW(C::TiffCodec{&file}, FF::FileFormatError);
}

// Half-float rows of a Deflate strip are decompressed, not read raw.
TEST(TiffCodecBase, HalfFloatRowsGoThroughTheCompression)
{
    // Four half floats, low byte first: 3C00 is 1, C000 is -2, 7C00 is infinity and 0001 is the
    // smallest subnormal, 2^-24.
    const unsigned char plain[8] = {0x00, 0x3C, 0x00, 0xC0, 0x00, 0x7C, 0x01, 0x00};
    uLongf size = compressBound(8);
    QByteArray z(int(size), '\0');
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(z.data()), &size, plain, 8), Z_OK);
    // compressBound gives only an upper limit; compress has set size to the length really used,
    // and the buffer is cut to it.
    z.resize(int(size));
    Memory m(z);
    FF::TiffFileStruct file(&m.device, 0x4949);
    auto codec = std::make_shared<C::TiffZipCodec>(&file);
    file.SetCodec(codec);
    codec->Reset();
    FF::float16 h[4];
    ASSERT_EQ(file.ReadDecoded(h, 4), 4);
    EXPECT_EQ(FF::ToFloat(h[0]), 1.0f);
    EXPECT_EQ(FF::ToFloat(h[1]), -2.0f);
    EXPECT_TRUE(std::isinf(FF::ToFloat(h[2])));
    EXPECT_EQ(FF::ToFloat(h[3]), std::ldexp(1.0f, -24));
}

// The strip codec's PackBits rows are those of the plain stream decoder, packet by packet, at
// widths around the 16-byte moves and the tile edge, over strips longer than the codec's 16 KiB
// buffer: runs and literals of every length, no-op headers, literals cut by the row end (their
// rest stays in the strip), and data that ends inside a row (the same error).
TEST(TiffPackBits, StripRowsAreThePlainDecodersRowsAndErrors)
{
    // The fixed seed gives the same packets on each run, so a failure can be repeated.
    std::mt19937 rng(17);
    for (int width : {1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 1000}) {
        // Variant 0 is used as built, 1 loses some bytes at its end, 2 is cut near the 16 KiB
        // mark, and 3 has longer short packets, up to 40 bytes instead of 16.
        for (int variant = 0; variant < 4; ++variant) {
            QByteArray packed;
            // 40000 bytes pass the buffer's 16384 twice, so packets fall across its edge more than
            // once.
            while (packed.size() < 40000) {
                // Odd kinds below 7 are runs, even ones literals, and 7 is a no-op. Kinds 0 to 3
                // are short, while 4 to 6 may have any length up to 128.
                const unsigned kind = rng() % 8;
                const int length = kind < 4 ? 1 + int(rng() % (variant == 3 ? 40 : 16)) : 1 + int(rng() % 128);
                if (kind == 7) {
                    packed.append(char(0x80));  // no-op
                } else if (kind % 2) {
                    // A run of n is headed by 1 - n as a signed byte: 2 gives FF and 128 gives 81.
                    // The length is at least 2 because 1 would give 0, the header of a one-byte
                    // literal.
                    packed.append(char(1 - std::max(2, length)));
                    packed.append(char(rng()));
                } else {
                    // A literal of n bytes is headed by n - 1, so 128 bytes give 7F.
                    packed.append(char(length - 1));
                    for (int i = 0; i < length; ++i) packed.append(char(rng()));
                }
            }
            if (variant == 1) packed.chop(int(rng() % 200));  // ends inside some packet
            if (variant == 2) packed.truncate(16384 + int(rng() % 300));  // around the buffer's edge
            // The two bytes of a run yield at most 128. The eight extra rows ask for more than the
            // strip can hold, so decoding has to run into its end.
            const int rows = packed.size() * 64 / width + 8;  // runs expand at most 64 times
            // Decodes the same packets with either codec, collecting the rows, and returns the
            // error's message, or an empty string if there was none. Rows read before the error
            // stay in out.
            auto decodeAll = [&](bool strip, std::vector<QByteArray>& out) -> QString {
                Memory m(packed);
                FF::TiffFileStruct file(&m.device, 0x4949);
                file.Directory().width = unsigned(width);
                file.Directory().bitsPerSample = 8;
                std::shared_ptr<C::BaseCodec> codec;
                if (strip) codec = std::make_shared<C::TiffPackBitsCodec>(&file);
                else codec = std::make_shared<C::PackBitsCodec>(&file);
                file.SetCodec(codec);
                codec->Reset();
                std::vector<unsigned char> row(static_cast<size_t>(width));
                try {
                    for (int r = 0; r < rows; ++r) {
                        // Clearing the row keeps bytes of the previous row from passing as newly
                        // decoded ones.
                        std::fill(row.begin(), row.end(), 0);
                        const int got = file.ReadDecoded(row.data(), unsigned(width));
                        // The row is stored with the length returned, so a difference in the count
                        // shows up in the comparison as well.
                        out.emplace_back(reinterpret_cast<const char*>(row.data()), got);
                    }
                } catch (const FF::FileFormatError& e) {
                    return e.Message();
                }
                return QString();
            };
            std::vector<QByteArray> plain, buffered;
            const QString plainError = decodeAll(false, plain), bufferedError = decodeAll(true, buffered);
            // Names the failing combination in the messages of the checks that follow.
            SCOPED_TRACE("width " + std::to_string(width) + " variant " + std::to_string(variant));
            EXPECT_EQ(bufferedError, plainError);
            EXPECT_FALSE(plainError.isEmpty());  // every strip ends before the rows asked for
            // Equal numbers of rows mean that both decoders failed at the same row; the loop below
            // also relies on it when indexing.
            ASSERT_EQ(buffered.size(), plain.size());
            for (size_t r = 0; r < plain.size(); ++r) ASSERT_EQ(buffered[r], plain[r]) << "row " << r;
        }
    }
}
