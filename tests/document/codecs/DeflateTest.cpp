// The TIFF Deflate strips against zlib: zlib's streams decode, ours inflate with zlib, the
// stream stands right after the compressed data, and damaged data is zlib's error.
#include <zlib.h>

#include "CodecTestSupport.h"
#include "document/fileformat/FileFormatError.h"
#include "document/fileformat/codecs/ZipCodecs.h"

using namespace CodecTest;
namespace C = FF::Codecs;

namespace {
// size goes in as the capacity, which compressBound makes large enough for the worst case, and
// comes back as the real length, to which the buffer is then cut.
QByteArray zlibCompress(const QByteArray& plain, int level = Z_DEFAULT_COMPRESSION)
{
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray out(int(size), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(plain.constData()), uLong(plain.size()), level),
              Z_OK);
    out.resize(int(size));
    return out;
}

// size must be at least the plain length, otherwise zlib reports a full buffer instead of Z_OK. A
// shorter result shrinks the array, so the caller's comparison fails on length too.
QByteArray zlibUncompress(const QByteArray& z, int size)
{
    QByteArray out(size, '\0');
    uLongf got = uLongf(size);
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &got, reinterpret_cast<const Bytef*>(z.constData()),
                         uLong(z.size())),
              Z_OK);
    out.resize(int(got));
    return out;
}
}  // namespace

TEST(TiffDeflate, ZlibStripsDecodeAndTheStreamStopsAfterThem)
{
    for (int width : {1, 63, 64, 65, 5000}) {
        const auto data = randomBytes(size_t(width) * 20, unsigned(width));
        // Level 9 here and level 1 below give two different streams for the same plain bytes, so
        // one expected value serves both strips.
        QByteArray file = zlibCompress(bytesOf(data), 9);
        // This is where the second strip begins. Input the codec has read ahead must not leave the
        // position beyond it, or the next strip would start in the middle of its data.
        const int end = file.size();
        file += zlibCompress(bytesOf(data), 1);  // a second strip right behind
        Memory m(file);
        FF::TiffFileStruct tiff(&m.device, 0x4949);
        auto codec = std::make_shared<C::TiffZipCodec>(&tiff);
        tiff.SetCodec(codec);
        for (int strip = 0; strip < 2; ++strip) {
            // Each strip is a complete zlib stream with its own header, so the decoder has to
            // start afresh for it.
            codec->Reset();
            QByteArray got;
            std::vector<unsigned char> row(static_cast<size_t>(width));
            for (int r = 0; r < 20; ++r) {
                ASSERT_EQ(tiff.ReadDecoded(row.data(), unsigned(width)), width);
                got.append(reinterpret_cast<const char*>(row.data()), width);
            }
            EXPECT_EQ(got, bytesOf(data));
            // After 20 rows all plain bytes are out, but the stream's closing checksum may still
            // be unread, so the position is compared only after one more read has returned 0.
            if (strip == 0) {
                // The end of the data is only seen by a further read.
                EXPECT_EQ(tiff.ReadDecoded(row.data(), 1), 0);
                EXPECT_EQ(tiff.Position(), end);
            }
        }
    }
}

TEST(TiffDeflate, OurStripsInflateWithZlib)
{
    // 15600 bytes make 40 rows of 195 unsigned shorts, 195 being 65 times 3.
    const auto data = randomBytes(65 * 3 * 2 * 40, 3);
    for (unsigned short order : {0x4949, 0x4D4D}) {
        Memory m;
        FF::TiffFileStruct tiff(&m.device, order);
        auto codec = std::make_shared<C::TiffZipCodec>(&tiff);
        tiff.SetCodec(codec);
        int written = 0;
        const auto* words = reinterpret_cast<const unsigned short*>(data.data());
        for (int r = 0; r < 40; ++r) written += tiff.WriteEncoded(words + r * 195, 195);
        // The compressor may hold output back until it is flushed, so the returned counts add up
        // to the size of the file only once this last one is included.
        written += codec->FlushData();
        EXPECT_EQ(written, m.data.size());
        QByteArray expect = bytesOf(data);
        // For this order the samples are stored high byte first, so on a little-endian machine
        // each pair is swapped before compression: 12 34 in memory inflates as 34 12.
        if (order == 0x4D4D)
            for (int i = 0; i + 1 < expect.size(); i += 2) {
                const char a = expect[i];
                expect[i] = expect[i + 1];
                expect[i + 1] = a;
            }
        EXPECT_EQ(zlibUncompress(m.data, expect.size()), expect);
    }
}

TEST(TiffDeflate, DamagedDataIsZlibsError)
{
    const auto data = randomBytes(4000, 8);
    QByteArray z = zlibCompress(bytesOf(data));
    QByteArray flipped = z;
    // zlib requires the first two bytes, read as one big-endian number, to be a multiple of 31.
    // The default header 0x789C is 31 times 996; the flip makes it 0x78C9, which leaves a
    // remainder of 14.
    flipped[1] = char(flipped[1] ^ 0x55);  // header check fails
    Memory m(flipped);
    FF::TiffFileStruct tiff(&m.device, 0x4949);
    auto codec = std::make_shared<C::TiffZipCodec>(&tiff);
    tiff.SetCodec(codec);
    codec->Reset();
    unsigned char row[100];
    try {
        tiff.ReadDecoded(row, 100);
        // Reached only when nothing was thrown, so silently accepted data fails the test.
        ADD_FAILURE() << "accepted";
    } catch (const FF::FileFormatError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    // Truncated: short rows, no error, no read past the data.
    Memory t(z.left(z.size() / 2));
    FF::TiffFileStruct cut(&t.device, 0x4949);
    auto c2 = std::make_shared<C::TiffZipCodec>(&cut);
    cut.SetCodec(c2);
    c2->Reset();
    int total = 0;
    for (int r = 0; r < 40; ++r) {
        const int got = cut.ReadDecoded(row, 100);
        // The bytes of the short row are not added, so a single short row keeps the total at 3900
        // or less, while 40 full rows would reach 4000.
        if (got < 100) break;
        total += got;
    }
    EXPECT_LT(total, 4000);
    // Empty strip.
    Memory e;
    FF::TiffFileStruct empty(&e.device, 0x4949);
    auto c3 = std::make_shared<C::TiffZipCodec>(&empty);
    empty.SetCodec(c3);
    c3->Reset();
    // With no input at all, not even a header, the result is a count of 0 and not an exception,
    // unlike the damaged header above.
    EXPECT_EQ(empty.ReadDecoded(row, 100), 0);
}
