// TIFF reading where a fault would hide: the preview read in the same pass (its reduction factor
// at the limits and its pixels), horizontal differencing on samples under eight bits and of 9 to
// 15 bits (also when only every other pixel is kept), YCbCr rows with reversed bit order, and the
// transparency mask of a second directory, float Lab samples. Files are written at test time by libtiff or byte by
// byte.
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <tiffio.h>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "formats/FileFormatTiff.h"
#include "formats/FileSaveOptions.h"
#include "formats/TiffFileStruct.h"
#include "support/DenseChannel.h"

namespace TiffCoverageLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::SizeT;

namespace {

// The 8-bit samples of a plane's colour and alpha channels, pixel by pixel.
std::vector<unsigned char> bytesOf(const DS::PixelPlane& plane)
{
    // The rows are requested without gaps, so sample k of pixel (x, y) is at (y * width + x) *
    // samples + k. The tests below count on four samples a pixel for RGB and two for gray, with
    // alpha last even when the file stores none.
    const DS::PixelFormat format = plane.pixelFormat(3);
    std::vector<unsigned char> out(std::size_t(plane.width()) * plane.height() * format.pixelSize());
    DS::getData(plane, {0, 0, plane.width(), plane.height()}, out.data(), unsigned(plane.width() * format.pixelSize()), format);
    return out;
}

// An 8-bit RGB file of random samples, in strips of 7 rows or in tiles; its samples.
std::vector<unsigned char> writeRgb(const QString& path, unsigned w, unsigned h, unsigned tile, unsigned seed)
{
    // The fixed seed makes the samples repeatable, and they do not depend on the tile argument:
    // strips and tiles of one size hold the same picture.
    std::mt19937 rng(seed);
    std::vector<unsigned char> s(std::size_t(w) * h * 3);
    for (auto& v : s) v = static_cast<unsigned char>(rng());
    TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    if (tile) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, tile);
        TIFFSetField(t, TIFFTAG_TILELENGTH, tile);
        std::vector<unsigned char> block(std::size_t(tile) * tile * 3);
        for (unsigned ty = 0; ty < h; ty += tile)
            for (unsigned tx = 0; tx < w; tx += tile) {
                for (unsigned r = 0; r < tile; ++r)
                    for (unsigned c = 0; c < tile; ++c)
                        for (unsigned k = 0; k < 3; ++k) {
                            // Tiles are written whole, so positions past the image repeat its last
                            // column or row. For a width of 30, the second tile covers columns 16
                            // to 31, and columns 30 and 31 copy column 29.
                            const unsigned x = std::min(tx + c, w - 1), y = std::min(ty + r, h - 1);
                            block[(std::size_t(r) * tile + c) * 3 + k] = s[(std::size_t(y) * w + x) * 3 + k];
                        }
                TIFFWriteTile(t, block.data(), tx, ty, 0, 0);
            }
    } else {
        // Seven is no multiple of the preview factors 2, 4 and 8, so the kept rows fall at
        // changing places in their strips: with factor 8, rows 0, 8 and 16 are rows 0, 1 and 2 of
        // strips 0, 1 and 2.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 7);
        for (unsigned y = 0; y < h; ++y) TIFFWriteScanline(t, &s[std::size_t(y) * w * 3], y, 0);
    }
    TIFFClose(t);
    return s;
}

// A little-endian file of one uncompressed strip: the entries (tag, type, count, value or
// offset) sorted by the caller, the strip behind the directory.
QByteArray tiffFile(std::vector<std::array<std::uint32_t, 4>> entries, const QByteArray& strip)
{
    auto u16 = [](QByteArray& b, std::uint32_t v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](QByteArray& b, std::uint32_t v) { u16(b, v & 0xFFFF), u16(b, v >> 16); };
    // The strip starts after the 8-byte header, the 2-byte count, 12 bytes an entry and the 4-byte
    // link to the next directory. The two entries added below must be counted already: 8 entries
    // from the caller make 10, which gives 8 + 2 + 120 + 4 = 134.
    const std::uint32_t dataAt = 8 + 2 + 12 * std::uint32_t(entries.size() + 2) + 4;
    entries.push_back({273, 4, 1, dataAt});
    entries.push_back({279, 4, 1, std::uint32_t(strip.size())});
    // Arrays compare by their first element, the tag, so this puts 273 and 279 in their places and
    // gives the ascending order TIFF asks for, even when the caller added entries out of order.
    std::sort(entries.begin(), entries.end());
    QByteArray b("II*\0", 4);
    u32(b, 8);
    u16(b, std::uint32_t(entries.size()));
    for (const auto& e : entries) {
        u16(b, e[0]);
        u16(b, e[1]);
        u32(b, e[2]);
        // Short values fill the 4-byte value field from its start. Two of them arrive packed in
        // one number, the first in the low half: 0x00020002 becomes the bytes 02 00 02 00. Longer
        // lists would need an offset in the last element instead.
        if (e[1] == 3 && e[2] == 1) u16(b, e[3]), u16(b, 0);
        else if (e[1] == 3 && e[2] == 2) u16(b, e[3] & 0xFFFF), u16(b, e[3] >> 16);
        else u32(b, e[3]);
    }
    u32(b, 0);
    return b + strip;
}

// The preview is filled by a full-size read only; a scaled read leaves it empty.
struct Read {
    DS::PixelPlane image, preview;
};

Read readImage(QIODevice* device, unsigned limit, unsigned scale = 1)
{
    // Errors thrown by the reader pass through to the calling test, which has the context to
    // report them.
    FF::TiffFileStruct tiff(device);
    FF::PContainerNode root;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(tiff.ReadMetaData(root));
    Read r;
    if (scale == 1) tiff.ReadImage(r.image, r.preview, limit, nullptr);
    else tiff.ReadScaledImage(r.image, scale, nullptr);
    return r;
}

}  // namespace

// The preview factor is 8, 4, 2 or 1: the largest whose reduced sides are not both below the
// limit; the preview's sides are the image's divided by it, rounded up, and its pixels are the
// image's on multiples of the factor, in strips and in tiles.
TEST(TiffPreview, FactorAtItsLimitsAndPixelsOnTheGrid)
{
    struct Case {
        unsigned w, h, limit, factor;
    };
    // The pairs stand on either side of a switch of factor. 800 / 8 is exactly 100, not below the
    // limit, so 8 holds; 799 / 8 is 99.875, below it, so the factor drops to 4. Comparing sides
    // already rounded up would wrongly keep 8 for 799. In 65 x 63 with limit 8 the width alone is
    // enough to hold the factor at 8.
    const Case cases[] = {
        {800, 30, 100, 8}, {30, 800, 100, 8}, {799, 799, 100, 4}, {400, 30, 100, 4}, {399, 399, 100, 2},
        {200, 1, 100, 2},  {199, 199, 100, 1}, {65, 63, 8, 8},     {63, 63, 8, 4},    {1, 1, 1, 1},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases)
        for (unsigned tile : {0u, 16u}) {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " limit " << c.limit << " tile " << tile);
            const QString path = dir.filePath(QStringLiteral("p.tif"));
            // The seed comes from the size alone, so the strip and the tile run of a case compare
            // against equal samples. The file of the previous run is overwritten.
            const std::vector<unsigned char> s = writeRgb(path, c.w, c.h, tile, c.w * 7 + c.h);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const Read r = readImage(&f, c.limit);
            ASSERT_EQ(r.image.width(), int(c.w));
            ASSERT_EQ(r.image.height(), int(c.h));
            // Rounding up counts the pixel kept from an incomplete last group: 799 columns at
            // factor 4 give 200, the last one taken from column 796.
            const unsigned pw = (c.w + c.factor - 1) / c.factor, ph = (c.h + c.factor - 1) / c.factor;
            ASSERT_EQ(r.preview.width(), int(pw));
            ASSERT_EQ(r.preview.height(), int(ph));
            const std::vector<unsigned char> image = bytesOf(r.image), preview = bytesOf(r.preview);
            // Four samples a pixel although the file has three: the alpha is supplied by the
            // reader.
            ASSERT_EQ(image.size(), std::size_t(c.w) * c.h * 4);
            // The full image is checked against the written samples first, so that the preview can
            // then be compared with the image itself.
            for (unsigned y = 0; y < c.h; ++y)
                for (unsigned x = 0; x < c.w; ++x)
                    for (unsigned k = 0; k < 3; ++k)
                        ASSERT_EQ(image[(std::size_t(y) * c.w + x) * 4 + k], s[(std::size_t(y) * c.w + x) * 3 + k]);
            // All four samples are compared here, so the alpha of the preview has to match that of
            // the image too.
            for (unsigned j = 0; j < ph; ++j)
                for (unsigned i = 0; i < pw; ++i)
                    for (unsigned k = 0; k < 4; ++k)
                        ASSERT_EQ(preview[(std::size_t(j) * pw + i) * 4 + k],
                                  image[(std::size_t(j * c.factor) * c.w + i * c.factor) * 4 + k])
                            << i << "," << j << " sample " << k;
        }
}

// Horizontal differencing on 1, 2 and 4-bit samples, gray alone and with an alpha sample: every
// sample is the running sum of the differences modulo its range, also where the scaled reader
// keeps only every other pixel of a row. Rows of odd width end in padding bits.
TEST(TiffPredictor, DifferencesUnderEightBitsSumAlongTheRow)
{
    struct Case {
        unsigned bits, samples;
    };
    // Thirteen pixels leave padding in most of the layouts: 13 bits need 2 bytes with 3 bits
    // spare, 26 bits need 4 bytes with 6 spare, 52 bits need 7 bytes with 4 spare. Two 4-bit
    // samples fill 13 bytes exactly.
    const unsigned w = 13, h = 3;
    // Predictor 1 stores the samples themselves and serves as the control: if it fails too, the
    // unpacking is at fault and not the summing.
    for (const unsigned predictor : {1u, 2u})
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{4, 1}, Case{2, 2}, Case{4, 2}}) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.samples << " samples, predictor " << predictor);
        const unsigned mask = (1u << c.bits) - 1;
        std::mt19937 rng(c.bits * 10 + c.samples);
        std::vector<unsigned> v(std::size_t(w) * h * c.samples);
        for (auto& x : v) x = rng() & mask;
        // Pack the differences, most significant bit first, each row to a whole byte.
        QByteArray strip;
        for (unsigned y = 0; y < h; ++y) {
            unsigned acc = 0, n = 0;
            for (unsigned x = 0; x < w; ++x)
                for (unsigned k = 0; k < c.samples; ++k) {
                    const std::size_t i = (std::size_t(y) * w + x) * c.samples + k;
                    // The difference is taken to the same sample of the pixel on the left,
                    // c.samples back, and wraps in the sample's range. In 2 bits, 1 after 3 is
                    // stored as (1 - 3) & 3 = 2, and the reader's 3 + 2 = 5 is 1 again modulo 4.
                    // The first pixel of each row is stored as it is, so no sum runs on from one
                    // row to the next.
                    const unsigned d = x == 0 || predictor == 1 ? v[i] : (v[i] - v[i - c.samples]) & mask;
                    acc = (acc << c.bits) | d;
                    n += c.bits;
                    // The sizes 1, 2 and 4 divide 8, so the count meets 8 exactly and no sample is
                    // split between bytes. This packing would not do for 9 to 15 bits, which use
                    // packRow.
                    if (n == 8) strip.append(char(acc)), acc = 0, n = 0;
                }
            // An incomplete last byte is moved up so that its samples start at the top bit: five
            // 1-bit samples are shifted by 3. The next row then begins on a new byte.
            if (n) strip.append(char(acc << (8 - n)));
        }
        std::vector<std::array<std::uint32_t, 4>> e = {{256, 3, 1, w},        {257, 3, 1, h},         {259, 3, 1, 1},
                                                      {262, 3, 1, 1},        {277, 3, 1, c.samples}, {278, 3, 1, h},
                                                      {317, 3, 1, predictor}};
        // BitsPerSample has one value for each sample; for two samples both are packed into the
        // value field, the first in the low half, as tiffFile expects.
        e.push_back({258, 3, c.samples, c.bits | (c.samples == 2 ? c.bits << 16 : 0)});
        // Tag 338 declares the second sample as an extra one, which the reader is expected to
        // return as alpha.
        if (c.samples == 2) e.push_back({338, 3, 1, 2});
        QBuffer buffer;
        buffer.setData(tiffFile(e, strip));
        // Exact, because 1, 3 and 15 all divide 255: the factors are 255, 85 and 17, so a 4-bit 7
        // becomes 119 and no rounding can blur the comparison.
        const auto scaleOf = [&](unsigned value) { return unsigned(value * 255 / mask); };
        for (unsigned scale : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale);
            // Opening again for each scale puts the position back to the start; the close after
            // the read makes that possible.
            buffer.open(QIODevice::ReadOnly);
            Read r;
            try {
                r = readImage(&buffer, 1, scale);
            } catch (const FF::FileFormatError& err) {
                FAIL() << err.Message().toStdString();
            }
            buffer.close();
            // At scale 2 the 13 columns give 7, from columns 0 to 12, and the 3 rows give 2, from
            // rows 0 and 2.
            const unsigned sw = (w + scale - 1) / scale, sh = (h + scale - 1) / scale;
            ASSERT_EQ(r.image.width(), int(sw));
            ASSERT_EQ(r.image.height(), int(sh));
            ASSERT_EQ(r.image.colorChannelType(), DS::TypeUInt8);
            const std::vector<unsigned char> got = bytesOf(r.image);
            ASSERT_EQ(got.size(), std::size_t(sw) * sh * 2);
            for (unsigned y = 0; y < sh; ++y)
                for (unsigned x = 0; x < sw; ++x) {
                    // Indexes the written samples at the full-size position of the kept pixel. A
                    // reader that summed only the kept pixels would miss the differences of the
                    // odd columns and fail here.
                    const std::size_t i = (std::size_t(y * scale) * w + x * scale) * c.samples;
                    EXPECT_EQ(got[(std::size_t(y) * sw + x) * 2], scaleOf(v[i])) << x << "," << y;
                    // A file without an alpha sample has to read as opaque, 255.
                    EXPECT_EQ(got[(std::size_t(y) * sw + x) * 2 + 1], c.samples == 2 ? scaleOf(v[i + 1]) : 255u) << x << "," << y;
                }
        }
    }
}

namespace {

// Packs samples of `bits` bits most significant bit first into whole-byte rows.
std::vector<unsigned char> packRow(const unsigned* v, unsigned count, unsigned bits)
{
    // Rounded up to whole bytes and cleared, since the loop only sets bits; the padding at the end
    // stays zero. Thirteen 9-bit samples are 117 bits, so 15 bytes.
    std::vector<unsigned char> row((std::size_t(count) * bits + 7) / 8, 0);
    std::size_t at = 0;
    // Going bit by bit needs no special case for samples that cross a byte border. At 9 bits,
    // sample 1 starts at bit 9, which is mask 0x40 of byte 1.
    for (unsigned i = 0; i < count; ++i)
        for (int b = int(bits) - 1; b >= 0; --b, ++at)
            if ((v[i] >> b) & 1u) row[at / 8] |= static_cast<unsigned char>(0x80u >> (at % 8));
    return row;
}

// The inverse of packRow for one sample. The index counts samples and not pixels, so RGB callers
// pass x * 3 + j; at 9 bits, sample 1 is gathered from bits 9 to 17, in bytes 1 and 2.
unsigned unpackSample(const unsigned char* row, unsigned i, unsigned bits)
{
    unsigned v = 0;
    for (unsigned b = 0; b < bits; ++b) {
        const std::size_t at = std::size_t(i) * bits + b;
        v = (v << 1) | ((row[at / 8] >> (7 - at % 8)) & 1u);
    }
    return v;
}

// Writes an LZW file through libtiff whose directory names Predictor `predictor` (the rows as
// given: libtiff itself differences only whole bytes and words).
void writeLzw(const QString& path, unsigned w, unsigned h, unsigned spp, unsigned bits, unsigned planar,
              const std::vector<std::vector<unsigned char>>& rows, unsigned predictor)
{
    // The assertions here are fatal but only leave this function, so callers have to look at
    // HasFatalFailure() before they use the file.
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    ASSERT_TRUE(t);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, spp == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, planar);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // Set although 1 is the default, so that the directory holds an entry to patch below. With any
    // other value here libtiff would apply its own predictor to rows that are differenced already.
    TIFFSetField(t, TIFFTAG_PREDICTOR, 1);
    // Two rows a strip split the test's 5 rows into three strips, the last one with a single row.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 2);
    // In the separate layout every plane carries one sample, and the rows come plane by plane:
    // with 5 rows, row 2 of plane 1 is rows[7].
    const unsigned planes = planar == 2 ? spp : 1;
    for (unsigned p = 0; p < planes; ++p)
        for (unsigned y = 0; y < h; ++y)
            ASSERT_EQ(TIFFWriteScanline(t, const_cast<unsigned char*>(rows[p * h + y].data()), y, uint16_t(p)), 1);
    TIFFClose(t);
    if (predictor == 1) return;
    // The Predictor entry of the (little-endian, classic) directory set to `predictor`.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    // Reads n bytes with the lowest first, starting from the highest one. The cast to an unsigned
    // byte keeps values from 0x80 up from being sign-extended.
    const auto le = [&](int at, int n) {
        unsigned v = 0;
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | uint8_t(b[at + i]);
        return v;
    };
    // libtiff writes in the byte order of the machine by default; the patch below understands only
    // little-endian files with 4-byte offsets, so anything else stops here.
    ASSERT_EQ(b.left(4), QByteArray("II*\0", 4));
    const int ifd = int(le(4, 4)), count = int(le(ifd, 2));
    bool patched = false;
    for (int e = 0; e < count; ++e) {
        const int at = ifd + 2 + 12 * e;
        if (le(at, 2) == 317) {
            // The value is 8 bytes into the entry, after tag, type and count. Changing its low
            // byte is enough, because the value written was 1 and its other byte is zero.
            b[at + 8] = char(predictor);
            patched = true;
        }
    }
    ASSERT_TRUE(patched);
    // Reading left the position at the end. The length has not changed, so writing from the start
    // replaces the file completely.
    f.seek(0);
    f.write(b);
}

}  // namespace

// Horizontal differencing on 9 to 15-bit samples, gray and RGB, contiguous and separate: the
// file written with the differences reads as the file written with the samples, whose samples
// libtiff reads back as given; every sample is the raw value scaled to 16 bits, also where the
// scaled reader keeps only every other pixel of a row (the sums run over every pixel).
TEST(TiffPredictor, NineToFifteenBitsReadAsTheUndifferencedFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const unsigned w = 13, h = 5;
    struct Case {
        unsigned spp, planar;
    };
    for (unsigned bits = 9; bits <= 15; ++bits)
        for (const Case c : {Case{1, 1}, Case{3, 1}, Case{3, 2}}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << c.spp << " samples, planar " << c.planar);
            const unsigned mask = (1u << bits) - 1;
            std::mt19937 rng(bits * 7 + c.spp + c.planar);
            std::vector<unsigned> v(std::size_t(w) * h * c.spp);
            // About a quarter of the samples are set to the largest value or to 0, so that
            // differences often wrap: at 9 bits, 0 after 511 is stored as (0 - 511) & 511 = 1.
            for (auto& x : v) x = (rng() % 4 == 0) ? (rng() % 2 ? mask : 0) : rng() & mask;
            // Sample k of pixel (x, y).
            const auto at = [&](unsigned x, unsigned y, unsigned k) { return v[(std::size_t(y) * w + x) * c.spp + k]; };
            // Contiguous RGB is one plane with 39 samples a row, separate RGB three planes with 13
            // samples a row. The loops below cover both layouts with these two numbers.
            const unsigned planes = c.planar == 2 ? c.spp : 1, perRow = c.planar == 2 ? 1 : c.spp;
            std::vector<std::vector<unsigned char>> plainRows, differencedRows;
            for (unsigned p = 0; p < planes; ++p)
                for (unsigned y = 0; y < h; ++y) {
                    std::vector<unsigned> plain, differences;
                    for (unsigned x = 0; x < w; ++x)
                        for (unsigned j = 0; j < perRow; ++j) {
                            const unsigned k = c.planar == 2 ? p : j;
                            plain.push_back(at(x, y, k));
                            // The left neighbour is the same sample k in either layout; in a
                            // contiguous row it is three samples back, in a separate plane just
                            // one.
                            differences.push_back(x == 0 ? at(x, y, k) : (at(x, y, k) - at(x - 1, y, k)) & mask);
                        }
                    plainRows.push_back(packRow(plain.data(), unsigned(plain.size()), bits));
                    differencedRows.push_back(packRow(differences.data(), unsigned(differences.size()), bits));
                }
            const QString plainPath = dir.filePath(QStringLiteral("plain.tif"));
            const QString predictedPath = dir.filePath(QStringLiteral("predicted.tif"));
            writeLzw(plainPath, w, h, c.spp, bits, c.planar, plainRows, 1);
            writeLzw(predictedPath, w, h, c.spp, bits, c.planar, differencedRows, 2);
            // A failed assertion in writeLzw returns only from that function; without this check
            // the test would go on with an incomplete file.
            if (HasFatalFailure()) return;
            // libtiff reads the plain file's samples back as written.
            {
                // Confirms the packed input through a second reader, so that a mistake in packRow
                // cannot pass for one in the reader under test.
                TIFF* t = TIFFOpen(QFile::encodeName(plainPath).constData(), "r");
                ASSERT_TRUE(t);
                std::vector<unsigned char> row(std::size_t(TIFFScanlineSize(t)));
                for (unsigned p = 0; p < planes; ++p)
                    for (unsigned y = 0; y < h; ++y) {
                        ASSERT_EQ(TIFFReadScanline(t, row.data(), y, uint16_t(p)), 1);
                        for (unsigned x = 0; x < w; ++x)
                            for (unsigned j = 0; j < perRow; ++j)
                                ASSERT_EQ(unpackSample(row.data(), x * perRow + j, bits), at(x, y, c.planar == 2 ? p : j));
                    }
                TIFFClose(t);
            }
            for (unsigned scale : {1u, 2u}) {
                SCOPED_TRACE(testing::Message() << "scale " << scale);
                // Holds the plain file's samples at index 0 and the differenced file's at index 1.
                std::vector<std::vector<unsigned short>> readings;
                for (const QString& path : {plainPath, predictedPath}) {
                    QFile f(path);
                    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                    Read r;
                    try {
                        r = readImage(&f, 1, scale);
                    } catch (const FF::FileFormatError& err) {
                        FAIL() << err.Message().toStdString();
                    }
                    ASSERT_EQ(r.image.colorChannelType(), DS::TypeUInt16);
                    // The colour filter leaves out alpha, so a pixel has exactly c.spp samples,
                    // unlike the bytes from bytesOf.
                    const DS::PixelFormat format = r.image.pixelFormat(DS::FilterColor);
                    std::vector<unsigned short> s(std::size_t(r.image.width()) * r.image.height() * c.spp);
                    DS::getData(r.image, {0, 0, r.image.width(), r.image.height()}, s.data(),
                                unsigned(r.image.width() * format.pixelSize()), format);
                    readings.push_back(s);
                }
                const unsigned sw = (w + scale - 1) / scale, sh = (h + scale - 1) / scale;
                ASSERT_EQ(readings[0].size(), std::size_t(sw) * sh * c.spp);
                EXPECT_EQ(readings[1], readings[0]);
                // The raw value is scaled with the fraction dropped: at 9 bits, 511 gives 65535
                // and 256 gives 32831. The product stays within 32 bits even at 15 bits, where
                // 32767 * 65535 is below 2^31.
                for (unsigned y = 0; y < sh; ++y)
                    for (unsigned x = 0; x < sw; ++x)
                        for (unsigned k = 0; k < c.spp; ++k)
                            ASSERT_EQ(readings[1][(std::size_t(y) * sw + x) * c.spp + k],
                                      at(x * scale, y * scale, k) * 65535u / mask)
                                << x << "," << y << " sample " << k;
            }
        }
}

namespace {

// Bit i moves to bit 7 - i: 0x01 becomes 0x80 and 0x16 becomes 0x68. Applying it twice gives the
// byte back.
unsigned char reversed(unsigned char b)
{
    unsigned char r = 0;
    for (int i = 0; i < 8; ++i) r = static_cast<unsigned char>(r | (((b >> i) & 1) << (7 - i)));
    return r;
}

// A YCbCr file with 2 x 2 subsampling, uncompressed, its data units written as they are or with
// every byte's bits reversed (fill order 2).
void writeYCbCr(const QString& path, unsigned w, unsigned h, const std::vector<unsigned char>& units, bool reverse)
{
    TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
    // One strip holds the whole image, since the data units are handed over in a single raw write.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    // The tag only describes the bytes; the reversal below has to agree with it.
    TIFFSetField(t, TIFFTAG_FILLORDER, reverse ? FILLORDER_LSB2MSB : FILLORDER_MSB2LSB);
    std::vector<unsigned char> bytes = units;
    if (reverse)
        for (auto& b : bytes) b = reversed(b);
    // A raw write stores the bytes as given. libtiff neither packs the units nor turns their bits,
    // so the file holds just what was prepared here.
    TIFFWriteRawStrip(t, 0, bytes.data(), tmsize_t(bytes.size()));
    TIFFClose(t);
}

}  // namespace

// Fill order 2 reverses the bits of every byte of a YCbCr strip: the file reads exactly as the
// same data in fill order 1, and both as libtiff's own RGBA conversion of the reversed file.
TEST(TiffYCbCr, ReversedBitOrderReadsAsTheStraightOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The sizes cover even sides, two odd sides with units cut off at the right and bottom edges,
    // and a wide image whose last row of units is half used.
    for (const SizeT<int> size : {SizeT<int>(10, 6), SizeT<int>(9, 5), SizeT<int>(66, 3)}) {
        const unsigned w = unsigned(size.width), h = unsigned(size.height);
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        std::mt19937 rng(w * 31 + h);
        // Units at the edges count whole: 9 x 5 pixels need 5 * 3 = 15 units, or 90 bytes.
        const std::size_t unitsCount = std::size_t((w + 1) / 2) * ((h + 1) / 2);
        std::vector<unsigned char> units(unitsCount * 6);
        for (std::size_t u = 0; u < unitsCount; ++u) {
            // Each unit is four luma samples followed by one Cb and one Cr. Luma runs from 40 to
            // 219 and chroma from 100 to 155, not far from the neutral 128.
            for (int k = 0; k < 4; ++k) units[u * 6 + k] = static_cast<unsigned char>(40 + rng() % 180);
            units[u * 6 + 4] = static_cast<unsigned char>(100 + rng() % 56);
            units[u * 6 + 5] = static_cast<unsigned char>(100 + rng() % 56);
        }
        const QString straight = dir.filePath(QStringLiteral("fo1.tif")), flipped = dir.filePath(QStringLiteral("fo2.tif"));
        writeYCbCr(straight, w, h, units, false);
        writeYCbCr(flipped, w, h, units, true);
        std::vector<unsigned char> ours[2];
        for (int i = 0; i < 2; ++i) {
            QFile f(i ? flipped : straight);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            try {
                const Read r = readImage(&f, 1);
                ASSERT_EQ(r.image.width(), int(w));
                ASSERT_EQ(r.image.height(), int(h));
                ours[i] = bytesOf(r.image);
            } catch (const FF::FileFormatError& err) {
                FAIL() << err.Message().toStdString();
            }
        }
        // The two files must agree to the last bit; the tolerance further down applies only to the
        // comparison with another decoder.
        ASSERT_EQ(ours[0], ours[1]);
        TIFF* t = TIFFOpen(flipped.toLocal8Bit().constData(), "r");
        ASSERT_NE(t, nullptr);
        std::vector<std::uint32_t> rgba(std::size_t(w) * h);
        // Top-left orientation puts the first row first, as in our own samples. The plain RGBA
        // call would start with the bottom row, and index p would name different pixels.
        ASSERT_EQ(TIFFReadRGBAImageOriented(t, w, h, rgba.data(), ORIENTATION_TOPLEFT, 0), 1);
        TIFFClose(t);
        int worst = 0;
        for (std::size_t p = 0; p < rgba.size(); ++p) {
            const int ref[3] = {int(TIFFGetR(rgba[p])), int(TIFFGetG(rgba[p])), int(TIFFGetB(rgba[p]))};
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int(ours[1][p * 4 + k]) - ref[k]));
        }
        // Two steps are allowed for, because the two conversions to RGB may round differently.
        EXPECT_LE(worst, 2);
    }
}

namespace {

// An RGB image and, in a second directory, a 1-bit transparency mask of `maskW` x `maskH`.
std::vector<bool> writeWithMask(const QString& path, unsigned w, unsigned h, unsigned maskW, unsigned maskH, bool withMask)
{
    // Creates the file afresh; the mask is then added by opening it for appending, which makes it
    // the second directory.
    writeRgb(path, w, h, 0, 5);
    std::vector<bool> bits(std::size_t(maskW) * maskH);
    // Without a mask the returned bits are all false, and the caller does not look at them.
    if (!withMask) return bits;
    TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "a");
    TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_MASK);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, maskW);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, maskH);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MASK);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 4);
    std::vector<unsigned char> row((maskW + 7) / 8);
    for (unsigned y = 0; y < maskH; ++y) {
        // The loop below only sets bits, so those of the previous row have to be cleared first.
        std::fill(row.begin(), row.end(), 0);
        for (unsigned x = 0; x < maskW; ++x) {
            // The pattern repeats every 7 pixels and so never lines up with the bytes, and a slip
            // by one column or row changes it. In row 0 the pixels 0, 3, 5 and 7 are on, which
            // makes the first byte 0x95.
            const bool on = ((x * 3 + y * 5) % 7) < 3;
            bits[std::size_t(y) * maskW + x] = on;
            if (on) row[x / 8] = static_cast<unsigned char>(row[x / 8] | (0x80 >> (x % 8)));
        }
        TIFFWriteScanline(t, row.data(), y, 0);
    }
    TIFFClose(t);
    return bits;
}

}  // namespace

// The mask of a second directory arrives in the caller's channel as 0 and 255, when its size is
// the channel's; a mask of another size, or none, gives false and leaves the channel alone.
TEST(TiffMask, TransparencyMaskOfTheImagesSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        unsigned maskW, maskH;
        bool withMask, loads;
    };
    const unsigned w = 21, h = 9;
    // A mask of 22 columns takes 3 bytes a row just like one of 21, so the byte count cannot give
    // it away and the sides themselves must be compared.
    for (const Case c : {Case{w, h, true, true}, Case{w + 1, h, true, false}, Case{w, h - 1, true, false}, Case{w, h, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.maskW << "x" << c.maskH << " " << c.withMask);
        const QString path = dir.filePath(QStringLiteral("m.tif"));
        const std::vector<bool> bits = writeWithMask(path, w, h, c.maskW, c.maskH, c.withMask);
        DS::DataChannel::shared_ptr_t mask(new DS::DataChannel(SizeT<int>(int(w), int(h)), DS::TypeUInt8));
        // A value that is neither 0 nor 255 shows any pixel that was touched when loading is
        // expected to return false.
        const unsigned char seventy = 70;
        mask.exclusiveData()->fillRect({0, 0, int(w), int(h)}, &seventy);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        FF::FileFormatTiff format;
        EXPECT_EQ(format.LoadMask(&f, mask), c.loads);
        const auto dense = Nemro::TestSupport::DenseChannel::fromChannel(*mask);
        ASSERT_EQ(dense.width(), int(w));
        ASSERT_EQ(dense.height(), int(h));
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                // After a refused load the whole channel is checked for the old value, so a mask
                // copied in part before the refusal fails as well.
                const unsigned want = c.loads ? (bits[std::size_t(y) * w + x] ? 255u : 0u) : 70u;
                ASSERT_EQ(unsigned(*dense.at(int(x), int(y))), want) << x << "," << y;
            }
    }
}

// A float Lab plane is written as CIE L*a*b* values (L* 0 to 100, a* and b* signed around the
// plane's neutral 128/255), as libtiff reads them, and loads back with the plane's samples, with
// and without alpha, in strips and tiles.
TEST(TiffFloatLab, SamplesReadBackAsTheyWereWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::mt19937 rng(4);
    for (const bool alpha : {false, true})
        for (const unsigned division : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << "alpha " << alpha << " division " << division);
            const int w = 19, h = 5;
            DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceLab, alpha), DS::TypeFloat, {w, h});
            const DS::PixelFormat format = plane.pixelFormat(3);
            // Three samples a pixel, or four with alpha.
            const int n = format.count();
            std::vector<float> samples(std::size_t(w) * h * n);
            for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = float(rng() % 1001) / 1000.0f;
            // The first pixel gets fixed values at the ends and the middle of the range: L* 0, a*
            // at the neutral 128/255 and b* at 1, which stand in the file as 0, 0 and 127.
            samples[0] = 0.0f, samples[1] = 128.0f / 255.0f, samples[2] = 1.0f;
            DS::setData(plane, {0, 0, w, h}, samples.data(), unsigned(w * format.pixelSize()), format);
            const QString path = dir.filePath(QStringLiteral("lab%1%2.tif").arg(alpha).arg(division));
            {
                // The file object ends with this block, which closes it and puts its data on disk
                // before libtiff opens the same path.
                FF::FileFormatTiff tiff;
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                auto* made = new FF::FileSaveOptionsTiff(&tiff, DS::ColorSpaceLab, DS::TypeFloat, SizeT<int>(w, h),
                                                         FF::BaseCaps(FF::CapAlpha), FF::LostFeatures(), false);
                // Takes ownership at once, while the plain pointer stays in use for the TIFF
                // fields that the base options type does not offer.
                const FF::SaveOptionsPtr held(made);
                made->plane = plane;
                made->device = &file;
                made->compression = 8;
                made->division = division;
                // With sides of 16 the 19 columns need two tiles, the second with only 3 columns
                // of image, and the 5 rows fill only part of either.
                made->tileWidth = made->tileHeight = 16;
                ASSERT_TRUE(tiff.Save(held, nullptr)) << tiff.LastError().toStdString();
            }
            // What the file holds, through libtiff: CIE L*a*b* floats, the plane's samples.
            TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
            ASSERT_NE(t, nullptr);
            // libtiff stores these tags through the pointers as 16-bit values, so the variables
            // must have exactly this width.
            uint16_t photometric = 0, sampleFormat = 0, spp = 0;
            TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
            TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
            TIFFGetField(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
            EXPECT_EQ(photometric, PHOTOMETRIC_CIELAB);
            EXPECT_EQ(sampleFormat, SAMPLEFORMAT_IEEEFP);
            ASSERT_EQ(int(spp), n);
            // Scanline reading does not work on tiled files, so the stored values are checked for
            // strips only, on the first row; tiles are covered by the round trip below.
            if (!TIFFIsTiled(t)) {
                std::vector<float> row(std::size_t(TIFFScanlineSize(t)) / 4);
                ASSERT_EQ(TIFFReadScanline(t, row.data(), 0, 0), 1);
                for (int i = 0; i < w * n; ++i) {
                    const float v = samples[std::size_t(i)];
                    // L* is scaled by 100, a* and b* are stretched to 255 and moved down by 128,
                    // and alpha is stored unchanged. A sample of 0.5 is 50 as L* and -0.5 as a*.
                    const int c = i % n;
                    EXPECT_NEAR(row[std::size_t(i)], c == 0 ? v * 100.0f : c < 3 ? v * 255.0f - 128.0f : v, 1e-4) << i;
                }
            }
            TIFFClose(t);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            FF::FileFormatTiff tiff;
            DS::PixelPlane back;
            DS::ProfilePtr profile;
            Nemro::Document::shared_ptr<Nemro::Document::MetaData> none;
            ASSERT_TRUE(tiff.LoadPlane(&file, back, profile, none, nullptr, nullptr)) << tiff.LastError().toStdString();
            ASSERT_EQ(back.channelSet(1).colorSpace(), DS::ColorSpaceLab);
            ASSERT_EQ(back.colorChannelType(), DS::TypeFloat);
            const DS::PixelFormat backFormat = back.pixelFormat(3);
            std::vector<float> got(std::size_t(w) * h * backFormat.count());
            DS::getData(back, {0, 0, w, h}, got.data(), unsigned(w * backFormat.pixelSize()), backFormat);
            // The loaded plane may have more samples a pixel than the one written, as an alpha can
            // be supplied on loading. Each side is therefore indexed with its own count, and only
            // the n written channels are compared.
            const int m = backFormat.count();
            for (int p = 0; p < w * h; ++p)
                for (int c = 0; c < n; ++c)
                    ASSERT_NEAR(got[std::size_t(p * m + c)], samples[std::size_t(p * n + c)], 1e-6) << "pixel " << p << " channel " << c;
        }
}

}  // namespace TiffCoverageLocal
