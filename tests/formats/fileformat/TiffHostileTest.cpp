// TIFF files that declare more than their data holds: codecs that decode one depth only, strips,
// tiles and images whose declared size no stored byte backs, and directories whose values take
// far more memory than the file's bytes. Each is refused (or read) within a memory bound counted
// from the C library's heap, and libtiff is the reference for what is refused and what is read.
// Files are written byte by byte or by libtiff at test time.
#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <malloc.h>
#include <tiffio.h>
#include <zlib.h>

#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "formats/FileFormatTiff.h"
#include "formats/TiffFileStruct.h"

namespace TiffHostileLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;

namespace {

// The C library's count of heap bytes in use: small blocks and blocks mapped apart (the
// program's operator new takes both from malloc).
long long heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return (long long)(m.uordblks + m.hblkhd);
}

// The most heap in use above the start while `body` runs, sampled on another thread (a buffer
// of hundreds of megabytes is zero-filled for far longer than a sample takes).
long long peakHeap(const std::function<void()>& body)
{
    const long long before = heapInUse();
    std::atomic<bool> done{false};
    std::atomic<long long> peak{0};
    std::thread watch([&] {
        while (!done.load()) {
            peak = std::max(peak.load(), heapInUse() - before);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    body();
    peak = std::max(peak.load(), heapInUse() - before);
    done = true;
    watch.join();
    return peak.load();
}

constexpr uint32_t kData = 0xFFFFFFFFu;  // an entry value standing for the data's offset

struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
};

// A little-endian file: one directory of the entries (in tag order), then the data; an entry
// whose value is kData points at the data.
QByteArray tiffFile(const std::vector<Entry>& entries, const QByteArray& data)
{
    QByteArray b("II\x2a\x00\x08\x00\x00\x00", 8);
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    };
    const uint32_t at = 8 + 2 + 12 * uint32_t(entries.size()) + 4;
    put(uint32_t(entries.size()), 2);
    for (const Entry& e : entries) {
        put(e.tag, 2);
        put(e.type, 2);
        put(e.count, 4);
        const uint32_t v = e.value == kData ? at : e.value;
        put(v, e.type == 3 && e.count == 1 ? 2 : 4);
        if (e.type == 3 && e.count == 1) put(0, 2);
    }
    put(0, 4);
    return b + data;
}

// A grey image of strips (one strip unless `rowsPerStrip` says otherwise) over the data.
QByteArray stripFile(uint32_t w, uint32_t h, uint32_t bits, uint32_t compression, const QByteArray& data,
                     uint32_t byteCount = 0)
{
    return tiffFile({{256, 4, 1, w},
                     {257, 4, 1, h},
                     {258, 3, 1, bits},
                     {259, 3, 1, compression},
                     {262, 3, 1, 1},
                     {273, 4, 1, kData},
                     {277, 3, 1, 1},
                     {278, 4, 1, h},
                     {279, 4, 1, byteCount ? byteCount : uint32_t(data.size())}},
                    data);
}

struct Loaded {
    bool ok = false;
    QString error;
    DS::PixelPlane plane;
};

// The file read as the editor and the file tool read it: the format object with its own limits.
Loaded load(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    FF::FileFormatTiff format;
    Loaded out;
    DS::ProfilePtr profile;
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> none;
    out.ok = format.LoadPlane(&buffer, out.plane, profile, none, nullptr, nullptr);
    out.error = format.LastError();
    return out;
}

// libtiff's decoding of the first strip or tile: its bytes, or empty when libtiff refuses it.
QByteArray libtiffUnit(const QString& path, bool tiled, tmsize_t size)
{
    QByteArray out;
    const TIFFErrorHandler error = TIFFSetErrorHandler(nullptr), warning = TIFFSetWarningHandler(nullptr);
    if (TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r")) {
        out.resize(int(size));
        const tmsize_t got = tiled ? TIFFReadEncodedTile(t, 0, out.data(), size) : TIFFReadEncodedStrip(t, 0, out.data(), size);
        if (got <= 0) out.clear();
        else out.resize(int(got));
        TIFFClose(t);
    }
    TIFFSetErrorHandler(error);
    TIFFSetWarningHandler(warning);
    return out;
}

QString written(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QByteArray deflated(const QByteArray& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray out(int(size), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()),
                        uLong(raw.size()), 9),
              Z_OK);
    out.resize(int(size));
    return out;
}

std::vector<unsigned char> greyOf(const DS::PixelPlane& plane)
{
    const DS::Channel list[] = {DS::Gray, DS::Channel(-1)};
    const DS::PixelFormat format(list, DS::TypeUInt8);
    std::vector<unsigned char> out(std::size_t(plane.width()) * plane.height());
    DS::getData(plane, {0, 0, plane.width(), plane.height()}, out.data(), unsigned(plane.width()), format);
    return out;
}

}  // namespace

// The bit-stream codecs decode one depth: ThunderScan 4-bit samples, the facsimile codes 1-bit
// ones. Other depths are refused as libtiff refuses them (ThunderScan rows of another depth
// wrote past the row); the depth each decodes reads as libtiff reads it.
TEST(TiffHostile, BitStreamCodecsRefuseTheDepthsTheyDoNotDecode)
{
    QTemporaryDir dir;
    // ThunderScan raw values 3 and 9 for a row of 2 pixels, then runs that fill long rows.
    QByteArray thunder = QByteArray::fromHex("c3c9");
    const QByteArray runs = QByteArray(66000, char(0x3F));
    // A white row in modified Huffman: the white make-up code of 64 and a 0 run (an 8-pixel
    // wide row: the terminating code of 8 white, 10011).
    struct Case {
        uint32_t compression, bits, width;
        QByteArray data;
        bool refused;
    } cases[] = {
        {32809, 4, 2, thunder, false},
        {32809, 1, 4096, thunder + runs, true},
        {32809, 2, 4096, thunder + runs, true},
        {32809, 8, 4096, thunder + runs, true},
        {32809, 16, 4096, thunder + runs, true},
        {2, 1, 8, QByteArray::fromHex("98"), false},
        {2, 2, 8, QByteArray::fromHex("98"), true},
        {3, 4, 8, QByteArray::fromHex("00198000"), true},
        {4, 8, 8, QByteArray::fromHex("ff"), true},
        {32771, 2, 8, QByteArray::fromHex("9800"), true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "compression " << c.compression << ", " << c.bits << " bits");
        const QByteArray bytes = stripFile(c.width, 1, c.bits, c.compression, c.data);
        const QString path = written(dir, qPrintable(QString("codec%1.tif").arg(index++)), bytes);
        const QByteArray reference = libtiffUnit(path, false, tmsize_t((c.width * c.bits + 7) / 8));
        const Loaded l = load(bytes);
        if (c.refused) {
            EXPECT_TRUE(reference.isEmpty()) << "libtiff refuses it too";
            EXPECT_FALSE(l.ok);
            EXPECT_EQ(l.error.toStdString(), "Unsupported bit depth!");
            continue;
        }
        ASSERT_FALSE(reference.isEmpty());
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        const std::vector<unsigned char> grey = greyOf(l.plane);
        ASSERT_EQ(grey.size(), std::size_t(c.width));
        for (uint32_t x = 0; x < c.width; ++x) {
            const unsigned stored = (static_cast<unsigned char>(reference[int(x * c.bits / 8)]) >> (8 - c.bits - x * c.bits % 8)) &
                                    ((1u << c.bits) - 1);
            EXPECT_EQ(grey[x], stored * 255 / ((1u << c.bits) - 1)) << x;
        }
    }
}

// A strip of one row whose stored bytes cannot hold the declared width is refused before any
// buffer of that width is made (the strip band was 64 rows of it, whatever the height); a row
// that its Deflate data does fill (at nearly the largest Deflate ratio) is read.
TEST(TiffHostile, StripBuffersFollowWhatTheDataFills)
{
    QTemporaryDir dir;
    const uint32_t wide = 1u << 22;
    struct Case {
        const char* name;
        uint32_t compression;
        QByteArray data;
        const char* error;
    } cases[] = {
        {"raw.tif", 1, QByteArray(16, char(0x40)), "Read error!"},
        {"packbits.tif", 32773, QByteArray::fromHex("81408140814081408140"), "Read error!"},
        {"deflate-short.tif", 8, deflated(QByteArray(4096, char(0x40))), "Read error!"},
        {"deflate.tif", 8, deflated(QByteArray(1 << 16, char(0x40))), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t w = *c.error ? wide : 1u << 16;
        const QByteArray bytes = stripFile(w, 1, 8, c.compression, c.data);
        const QString path = written(dir, c.name, bytes);
        const QByteArray reference = libtiffUnit(path, false, tmsize_t(w));
        Loaded l;
        const long long peak = peakHeap([&] { l = load(bytes); });
        if (*c.error) {
            EXPECT_EQ(l.error.toStdString(), c.error);
            EXPECT_LT(peak, 16ll << 20);
            EXPECT_NE(reference.size(), int(wide)) << "libtiff cannot fill the row either";
            continue;
        }
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        ASSERT_EQ(reference, QByteArray(int(w), char(0x40)));
        const std::vector<unsigned char> grey = greyOf(l.plane);
        ASSERT_EQ(grey.size(), std::size_t(w));
        EXPECT_TRUE(std::all_of(grey.begin(), grey.end(), [](unsigned char v) { return v == 0x40; }));
    }
}

// The bound takes the data up to the end of the file where a byte count is bogus, as libtiff
// does: an uncompressed strip whose count is 0 or too small, and a PackBits strip whose count is
// 0, read as libtiff reads them.
TEST(TiffHostile, BogusByteCountsAreReadAsLibtiffReadsThem)
{
    QTemporaryDir dir;
    QByteArray raw;
    for (int i = 0; i < 32; ++i) raw.append(char(i * 7));
    QByteArray packed;  // a literal run of each row
    for (int y = 0; y < 4; ++y) packed += QByteArray(1, char(7)) + raw.mid(8 * y, 8);
    struct Case {
        const char* name;
        uint32_t compression;
        QByteArray data;
        uint32_t count;
    } cases[] = {{"zero.tif", 1, raw, 0}, {"small.tif", 1, raw, 5}, {"packbits-zero.tif", 32773, packed, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = stripFile(8, 4, 8, c.compression, c.data, 1);
        // The count's value in the directory: entry 279 is the last of nine.
        const int at = 8 + 2 + 12 * 8 + 8;
        for (int k = 0; k < 4; ++k) bytes[at + k] = char((c.count >> (8 * k)) & 0xFF);
        const QString path = written(dir, c.name, bytes);
        const QByteArray reference = libtiffUnit(path, false, 32);
        ASSERT_EQ(reference, raw) << "libtiff reads it";
        const Loaded l = load(bytes);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        const std::vector<unsigned char> grey = greyOf(l.plane);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(grey.data()), int(grey.size())), raw);
    }
}

// One tile of 8192 x 8192 over a 1 x 1 image: stored bytes that cannot back it are refused before
// its buffers are made; Deflate data that do back it read as libtiff reads them, with buffers of
// one tile row and the part of the tile inside the image.
TEST(TiffHostile, TileBuffersFollowTheDataAndThePartInsideTheImage)
{
    QTemporaryDir dir;
    const uint32_t side = 8192;
    for (bool backed : {false, true}) {
        SCOPED_TRACE(backed ? "backed" : "16 bytes");
        QByteArray raw(int(side * side), '\0');
        raw[0] = char(0x80);
        const QByteArray data = backed ? deflated(raw) : QByteArray(16, char(0x11));
        const QByteArray bytes = tiffFile({{256, 4, 1, 1},
                                           {257, 4, 1, 1},
                                           {258, 3, 1, 8},
                                           {259, 3, 1, 8},
                                           {262, 3, 1, 1},
                                           {277, 3, 1, 1},
                                           {322, 4, 1, side},
                                           {323, 4, 1, side},
                                           {324, 4, 1, kData},
                                           {325, 4, 1, uint32_t(data.size())}},
                                          data);
        const QString path = written(dir, backed ? "backed.tif" : "short.tif", bytes);
        const QByteArray reference = libtiffUnit(path, true, tmsize_t(side) * side);
        Loaded l;
        const long long peak = peakHeap([&] { l = load(bytes); });
        // A tile row (8 KB), one pixel and the Deflate codec's whole-chunk buffer (at most 32 MB,
        // and at most what the stored bytes inflate to), where the tile and its block took 192 MB
        // more.
        EXPECT_LT(peak, backed ? 40ll << 20 : 4ll << 20);
        if (!backed) {
            EXPECT_TRUE(reference.isEmpty());
            EXPECT_EQ(l.error.toStdString(), "Read error!");
            continue;
        }
        ASSERT_EQ(reference.size(), int(side * side));
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        ASSERT_EQ(l.plane.width(), 1);
        EXPECT_EQ(greyOf(l.plane)[0], static_cast<unsigned char>(reference[0]));
    }
}

// A G4 image whose every row is one V0 code (a white row from one bit): 8 KB declare 65000 x
// 65000 pixels, 8 bytes a row of 2^28. They are refused before any row is decoded; a page of real content as large as an
// A0 page at 600 dpi reads (here reduced by 8), pixel for pixel as libtiff wrote it.
TEST(TiffHostile, PixelsAreBoundedByTheFilesSize)
{
    QTemporaryDir dir;
    const uint32_t side = 65000;
    QByteArray rows(int((side + 7) / 8), char(0xFF));
    rows += QByteArray::fromHex("001001");  // EOFB
    const QByteArray bytes = stripFile(side, side, 1, 4, rows);
    ASSERT_LT(bytes.size(), 8300);
    const Loaded huge = load(bytes);
    EXPECT_FALSE(huge.ok);
    EXPECT_EQ(huge.error.toStdString(), "Image too large");
    // One row of 2^28 pixels from 8 bytes: the planes hold it in tiles of 64 rows, 2^34 pixels.
    const Loaded oneRow = load(stripFile(1u << 28, 1, 1, 4, QByteArray(8, char(0xFF))));
    EXPECT_EQ(oneRow.error.toStdString(), "Image too large");
    {
        // The header that the editor reads before the pixels refuses it as well.
        QBuffer buffer;
        buffer.setData(bytes);
        FF::FileFormatTiff format;
        FF::ImageHeader header;
        EXPECT_FALSE(format.LoadHeader(&buffer, header));
        EXPECT_EQ(format.LastError().toStdString(), "Image too large");
    }

    // 19866 x 28087 (A0 at 600 dpi) with lines of text-like marks on every eighth row band.
    const uint32_t w = 19866, h = 28087;
    const QString path = dir.filePath("a0.tif");
    std::vector<unsigned char> row((w + 7) / 8);
    auto rowOf = [&](uint32_t y) {
        std::fill(row.begin(), row.end(), 0);
        if (y % 48 < 24)
            for (uint32_t x = 200 + (y * 7) % 13; x + 40 < w - 200; x += 61 + (x * 31 + y) % 29)
                for (uint32_t k = 0; k < 3 + (x + y) % 17; ++k) row[(x + k) / 8] |= static_cast<unsigned char>(0x80 >> ((x + k) % 8));
    };
    {
        TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "w");
        ASSERT_TRUE(t);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
        for (uint32_t y = 0; y < h; ++y) {
            rowOf(y);
            ASSERT_EQ(TIFFWriteScanline(t, row.data(), y, 0), 1);
        }
        TIFFClose(t);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Far denser than the bound asks (34 KB for this size).
    EXPECT_GT(file.size(), 64 * 1024);
    FF::TiffFileStruct tiff(&file);
    FF::PContainerNode root;
    ASSERT_TRUE(tiff.ReadMetaData(root));
    DS::PixelPlane small;
    tiff.ReadScaledImage(small, 8, nullptr);
    ASSERT_EQ(small.width(), int((w + 7) / 8));
    ASSERT_EQ(small.height(), int((h + 7) / 8));
    const std::vector<unsigned char> grey = greyOf(small);
    int wrong = 0;
    for (uint32_t y = 0; y < h; y += 8) {
        rowOf(y);
        for (uint32_t x = 0; x < w; x += 8) {
            const bool black = row[x / 8] & (0x80 >> (x % 8));
            if (grey[std::size_t(y / 8) * small.width() + x / 8] != (black ? 0 : 255)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Entries that point at one block of 50,000 SHORT values, 700 times over (107 KB): the values
// would take 1.6 GB as numbers. The budget counts the memory they take, so the directory is
// refused once it passes a few times the file's size.
TEST(TiffHostile, DirectoryValuesAreChargedTheMemoryTheyTake)
{
    const uint32_t count = 50000;
    std::vector<Entry> entries = {{256, 4, 1, 1}, {257, 4, 1, 1}, {258, 3, 1, 8}, {262, 3, 1, 1}, {273, 4, 1, 8}};
    for (uint16_t i = 0; i < 700; ++i) entries.push_back({uint16_t(50000 + i), 3, count, kData});
    const QByteArray bytes = tiffFile(entries, QByteArray(int(count * 2), char(0x01)));
    ASSERT_LT(bytes.size(), 110 * 1024);
    QString error;
    bool ok = true;
    const long long peak = peakHeap([&] {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        FF::TiffFileStruct tiff(&buffer);
        FF::PContainerNode root;
        try {
            ok = tiff.ReadMetaData(root);
        } catch (const FF::FileFormatError& e) {
            ok = false;
            error = e.Message();
        }
        if (error.isEmpty()) error = tiff.LastError();
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.toStdString(), "Damaged file!");
    EXPECT_LT(peak, 160ll << 20);
}

// A new-style JPEG frame must match its directory, as libtiff requires: its precision is the
// BitsPerSample the loaders unpack ("Improper JPEG data precision") and it is no larger than its
// strip ("JPEG strip/tile size exceeds expected dimensions"); such strips were decoded as rows of
// another depth or width, without a word.
TEST(TiffHostile, JpegFramesMatchTheirDirectory)
{
    QTemporaryDir dir;
    QByteArray pgm("P5\n16 16\n255\n");
    for (int i = 0; i < 256; ++i) pgm.append(char(i));
    QProcess cjpeg;
    cjpeg.start("cjpeg", {"-grayscale"});
    ASSERT_TRUE(cjpeg.waitForStarted());
    cjpeg.write(pgm);
    cjpeg.closeWriteChannel();
    ASSERT_TRUE(cjpeg.waitForFinished());
    const QByteArray jpeg = cjpeg.readAllStandardOutput();
    ASSERT_GT(jpeg.size(), 100);
    struct Case {
        uint32_t w, bits;
        bool refused;
    } cases[] = {{16, 8, false}, {16, 1, true}, {16, 4, true}, {16, 12, true}, {16, 16, true}, {4, 8, true}};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " wide, " << c.bits << " bits");
        const QByteArray bytes = stripFile(c.w, 16, c.bits, 7, jpeg);
        const QString path = written(dir, qPrintable(QString("jpeg%1.tif").arg(index++)), bytes);
        const QByteArray reference = libtiffUnit(path, false, tmsize_t(16 * 16 * 2));
        const Loaded l = load(bytes);
        EXPECT_EQ(reference.isEmpty(), c.refused) << "libtiff";
        if (c.refused) {
            EXPECT_EQ(l.error.toStdString(), "Damaged file!");
            continue;
        }
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        const std::vector<unsigned char> grey = greyOf(l.plane);
        for (int i = 0; i < 256; ++i) EXPECT_NEAR(int(grey[std::size_t(i)]), int(static_cast<unsigned char>(reference[i])), 2);
    }
}

}  // namespace TiffHostileLocal
