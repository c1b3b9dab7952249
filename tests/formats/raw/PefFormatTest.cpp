// The PEF format object: the probe, image facts, metadata, preview sizes and thumbnails, the raw
// data, the developed plane (against dcraw and LibRaw with the same white balance), the
// keep-raw-data option, cancelling, the maker-note values exiftool reads, the camera tables'
// keys and the file tool.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <zlib.h>

#include "HeaderCheck.h"
#include "DngTestUtil.h"
#include "PefWriter.h"
#include "datastorage/foundation/Progress.h"
#include "formats/raw/FileFormatPef.h"
#include "formats/raw/PefFileStruct.h"
#include "document/layers/MetaData.h"

using namespace Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
using Nemro::Document::MetaData;
using MetaPtr = Nemro::Document::shared_ptr<MetaData>;

#include "support/PixelPlaneMetaType.h"

namespace PefFormatTestLocal {

// Sample values run from 300 to 3799, so they stay above the black level of 128 that basic() sets
// and below the 12-bit top of 4095. Example: x = 100, y = 0 gives 3700 % 3500 = 200, stored as
// 500. At the small sizes used here the modulo never wraps, so the picture is one smooth slope.
std::vector<uint16_t> ramp(uint32_t w, uint32_t h)
{
    // The product is taken in size_t, as a 32-bit product of width and height could overflow for
    // large sizes.
    std::vector<uint16_t> s(size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) s[size_t(y) * w + x] = uint16_t(300 + (x * 37 + y * 11) % 3500);
    return s;
}

// The common starting file; each test changes only the fields it is about. The four white point
// values stand in the order red, green, green, blue, so red is weighted 2000 / 1000 = 2 against
// green and blue 1.5. The sample count must stay width times height, so a test that wants another
// size passes it here instead of changing the fields later.
PefWriter::Pef basic(uint32_t w = 64, uint32_t h = 48)
{
    PefWriter::Pef p;
    p.width = w;
    p.height = h;
    p.samples = ramp(w, h);
    p.whitePoint = {2000, 1000, 1000, 1500};
    p.blackLevel = {128};
    return p;
}

// One flat colour for the whole picture, so that a thumbnail still shows which preview it came
// from after scaling and lossy coding.
QByteArray jpeg(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    image.save(&b, "JPEG", 90);
    return b.data();
}

// A read-only memory file. The calls under test move the read position, so the tests make a new
// Device for each call that has to start at the beginning.
struct Device {
    QBuffer buffer;
    explicit Device(const QByteArray& bytes)
    {
        // The data has to be set before the open: QBuffer ignores setData on an open buffer.
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
    }
};

// A missing section and a missing value both give an invalid QVariant. Tests for absence therefore
// check isValid(), while a toUInt() on a missing value gives 0 and fails the comparison with a
// real size.
QVariant stdValue(const MetaPtr& meta, const char* name)
{
    const auto& section = meta->GetSection("STD");
    return section && section->IsExistValue(name) ? section->GetValue(name) : QVariant();
}

// The same lookup as stdValue for a section given by its full path, with the same invalid QVariant
// when the section or the value is not there.
QVariant sectionValue(const MetaPtr& meta, const char* path, const char* name)
{
    const auto& section = meta->GetSection(path);
    return section && section->IsExistValue(name) ? section->GetValue(name) : QVariant();
}

TEST(PefFormat, Constants)
{
    const FileFormatPef format;
    EXPECT_EQ(format.GetExtension(), QByteArray("pef"));
    EXPECT_EQ(format.GetFilter(), QStringLiteral("Pentax raw format(*.pef)"));
    EXPECT_EQ(format.GetFormatId(), 14);
    EXPECT_EQ(uint32_t(format.GetBaseCaps()), 0u);
    // The format only reads: saving is refused, and neither call below hands out save options.
    EXPECT_FALSE(format.Save(SaveOptionsPtr(), nullptr));
    EXPECT_FALSE(format.CreateSaveOptions(DS::ColorSpaceRGB, -2, Nemro::Detail::SizeT<int>(4, 4), BaseCaps(), LostFeatures()));
    EXPECT_FALSE(
        format.CreateNativeSaveOptions(DS::ColorSpaceRGB, -2, Nemro::Detail::SizeT<int>(4, 4), BaseCaps(), LostFeatures()));
}

// Each case builds a minimal big-endian TIFF of one directory and an Exif subdirectory, without
// any image data, so the answer can depend only on the model text and the maker note entry. The
// second half checks directories that run past the end of the file, and devices that are null,
// missing or of another format.
TEST(PefFormat, ProbeNeedsAPentaxModelAndAMakerNote)
{
    using RawTiffWriter::Ascii;
    using RawTiffWriter::BlobEntry;
    using RawTiffWriter::Directory;
    using RawTiffWriter::File;
    using RawTiffWriter::Long;
    using RawTiffWriter::Short;
    using RawTiffWriter::SubDirectory;
    // Each row differs from an accepted file in one respect, so a failure names the condition that
    // broke. Two rows check that the probe is not too strict: a model number straight after the
    // blank, and directory entries out of order.
    struct Case {
        const char* name;
        QByteArray model;
        bool makerNote;
        bool exifFirst;
        bool accepted;
    } cases[] = {
        {"pentax", "PENTAX K-5", true, false, true},     {"model number after a blank", "PENTAX 645Z", true, false, true},
        {"no maker note", "PENTAX K-5", false, false, false}, {"other model", "NIKON D70", true, false, false},
        {"entries in other order", "PENTAX K-5", true, true, true}, {"short model inside the entry", "PENT", true, false, false},
    };
    for (const Case& c : cases) {
        File f;
        f.big = true;
        // The explicit length of 8 keeps the zero bytes; without it QByteArray would stop at the
        // first one and store just "AOC".
        const int note = f.AddBlob(QByteArray("AOC\0MM\0\0", 8));
        Directory exif = {Short(0x8827, {100})};
        // The maker note is placed between two ordinary Exif entries, so the probe has to walk the
        // subdirectory to find it and cannot rely on it being the first or the last entry.
        if (c.makerNote) exif.push_back(BlobEntry(0x927C, note));
        exif.push_back(Short(0xA001, {1}));
        const int e = f.AddDirectory(exif);
        Directory ifd0 = {Long(256, {8}), Ascii(0x110, c.model)};
        // Tag 0x8769 in front of 256 and 0x110 breaks the ascending tag order that TIFF asks for.
        // The probe must still accept such a file, so it may not stop searching at the first tag
        // above the one it wants.
        if (c.exifFirst) ifd0.insert(ifd0.begin(), SubDirectory(0x8769, e));
        else ifd0.push_back(SubDirectory(0x8769, e));
        f.chain.push_back(ifd0);
        Device d(f.Write());
        const FileFormatPef format;
        EXPECT_EQ(format.CanLoadFile(&d.buffer), c.accepted) << c.name;
        // The error text is checked for refusals only; an accepted file makes no promise here
        // about LastError.
        if (!c.accepted) {
            EXPECT_EQ(format.LastError(), QStringLiteral("Bad File Format")) << c.name;
        }
    }
    {
        // Both marks stand early in IFD0, but the directory claims more entries than the file
        // holds: a directory that cannot be read to its end refuses the file, on a buffer (whose
        // seeks stop at its end) and on a file (whose reads do).
        File f;
        f.big = true;
        const int note = f.AddBlob(QByteArray("AOC\0MM\0\0", 8));
        const int e = f.AddDirectory({Short(0x8827, {100}), BlobEntry(0x927C, note)});
        // The model and the Exif pointer come first, so a probe that stopped as soon as it had
        // seen both would wrongly accept the damaged copies below.
        f.chain.push_back({Ascii(0x110, "PENTAX K-5"), SubDirectory(0x8769, e), Long(256, {8})});
        const QByteArray whole = f.Write();
        // The undamaged file is tried first. Without this check the refusals below could come from
        // some other flaw in the built file and would prove nothing about the entry count.
        Device intact(whole);
        ASSERT_TRUE(FileFormatPef().CanLoadFile(&intact.buffer));
        // char may be signed, so a byte from 0x80 upwards would be sign-extended and spoil the
        // shifts and ORs below; the step through unsigned char prevents that.
        auto byte = [](const QByteArray& b, int i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])); };
        // Bytes 4 to 7 of a big-endian TIFF header hold the offset of the first directory, highest
        // byte first. The directory itself starts with a 16-bit entry count, followed by entries
        // of 12 bytes each.
        const int ifd0 = int(byte(whole, 4) << 24 | byte(whole, 5) << 16 | byte(whole, 6) << 8 | byte(whole, 7));
        const unsigned entries = byte(whole, ifd0) << 8 | byte(whole, ifd0 + 1);
        // The first count whose last entry no longer fits into the file, and one far past it.
        const unsigned fit = unsigned(whole.size() - ifd0 - 2) / 12;
        // Example: with 100 bytes from the directory to the end of the file, fit is (100 - 2) / 12
        // = 8. A count of 9 would need 2 + 9 * 12 = 110 bytes and is the first that cannot be
        // read. The unsigned subtraction cannot wrap, because the intact file holds all its
        // entries and so entries is at most fit.
        for (unsigned extra : {fit + 1 - entries, fit + 40 - entries}) {
            QByteArray cut = whole;
            const unsigned count = entries + extra;
            // Only the two count bytes change, written back in big-endian order; the file keeps
            // its length and its real entries.
            cut[ifd0] = char(count >> 8);
            cut[ifd0 + 1] = char(count);
            const FileFormatPef format;
            Device d(cut);
            EXPECT_FALSE(format.CanLoadFile(&d.buffer)) << extra;
            EXPECT_EQ(format.LastError(), QStringLiteral("Bad File Format")) << extra;
            // The extra count goes into the name, so the two rounds use different files.
            const QString path = QDir::temp().filePath(QStringLiteral("pef-probe-%1.pef").arg(extra));
            {
                // The inner scope closes the file, which flushes the bytes to disk before the
                // probe reads them.
                QFile out(path);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(cut);
            }
            // The file is handed over unopened, so the probe has to open it by itself. The
            // expected text is the one for a bad format, which shows that the opening worked and
            // the content was refused.
            QFile in(path);
            EXPECT_FALSE(format.CanLoadFile(&in)) << extra;
            EXPECT_EQ(format.LastError(), QStringLiteral("Bad File Format")) << extra;
            // Closed before the removal, since some platforms do not delete a file that is still
            // open.
            in.close();
            QFile::remove(path);
        }
    }
    const FileFormatPef format;
    // A null device is refused without touching the last error, so a marker text set beforehand
    // must survive the call. The cases after it do replace the text.
    format.SetLastError(QStringLiteral("before"));
    EXPECT_FALSE(format.CanLoadFile(nullptr));
    EXPECT_EQ(format.LastError(), QStringLiteral("before"));
    QFile missing(QStringLiteral("/nonexistent/dir/file.pef"));
    EXPECT_FALSE(format.CanLoadFile(&missing));
    EXPECT_EQ(format.LastError(), QStringLiteral("Can not open file"));
    // Just the eight-byte PNG signature: a file with neither TIFF header is refused with the same
    // text as a TIFF of another camera.
    Device png(QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_FALSE(format.CanLoadFile(&png.buffer));
    EXPECT_EQ(format.LastError(), QStringLiteral("Bad File Format"));
}

// Image facts and metadata report the size as the picture is seen, while the raw data keeps the
// size as the sensor stored it. A 64 by 48 file with orientation 6 is therefore 48 by 64 in the
// first two blocks and 64 wide in the third.
TEST(PefFormat, ImageFactsAndMetadataTurnWithTheOrientation)
{
    for (uint32_t orientation : {1u, 6u, 8u}) {
        PefWriter::Pef p = basic(64, 48);
        p.orientation = orientation;
        const QByteArray bytes = PefWriter::Write(p);
        const FileFormatPef format;
        // Orientations 5 to 8 of the TIFF tag exchange rows and columns; 1 to 4 leave width and
        // height as they are.
        const bool turned = orientation >= 5;
        {
            Device d(bytes);
            ImageInfoStruct info;
            ASSERT_TRUE(format.GetImageInfo(&d.buffer, info));
            EXPECT_EQ(info.width, turned ? 48 : 64);
            EXPECT_EQ(info.height, turned ? 64 : 48);
            EXPECT_EQ(info.bitsPerSample, 12);
            // One sample a pixel, because the file stores the sensor mosaic, although the colour
            // space is already given as the RGB of the developed picture.
            EXPECT_EQ(info.samplesPerPixel, 1);
            EXPECT_EQ(info.colorSpace, int(DS::ColorSpaceRGB));
        }
        {
            Device d(bytes);
            MetaPtr meta(new MetaData());
            ASSERT_TRUE(format.LoadMetaInfo(&d.buffer, meta));
            EXPECT_EQ(stdValue(meta, "Width").toUInt(), turned ? 48u : 64u);
            EXPECT_EQ(stdValue(meta, "Height").toUInt(), turned ? 64u : 48u);
            EXPECT_EQ(stdValue(meta, "Model").toString(), QStringLiteral("PENTAX K-S2"));
            EXPECT_EQ(stdValue(meta, "Make").toString(), QStringLiteral("PENTAX Corporation"));
            EXPECT_FALSE(stdValue(meta, "Author").isValid());
            EXPECT_DOUBLE_EQ(stdValue(meta, "XResolution").toDouble(), 300.0);
            EXPECT_EQ(sectionValue(meta, "/TMP/FileHints", "FileFormat").toString(), QStringLiteral("PEF"));
            EXPECT_EQ(sectionValue(meta, "/TMP/MakerNote", "WhitePoint").toList().size(), 4);
            // Reading only the metadata must not add a tone curve to the raw filter's section; the
            // test that keeps the raw data expects one there.
            EXPECT_FALSE(sectionValue(meta, "/TMP/FILTER_Raw", "ToneCurve").isValid());
        }
        {
            Device d(bytes);
            MetaPtr meta(new MetaData());
            DS::PixelPlane plane;
            DS::ProfilePtr profile;
            ASSERT_TRUE(format.LoadRawData(&d.buffer, plane, profile, meta, nullptr)) << format.LastError().toStdString();
            EXPECT_EQ(plane.width(), 64);
            // Here even the "STD" width is the unturned one, so that the metadata agrees with the
            // plane delivered beside it.
            EXPECT_EQ(stdValue(meta, "Width").toUInt(), 64u);
            EXPECT_TRUE(sectionValue(meta, "/TMP/FILTER_Raw", "ColorMatrix1").isValid());
            // An empty metadata handle is allowed when loading raw data, since the plane is still
            // a result. LoadMetaInfo has nothing else to deliver and must return false for it.
            MetaPtr none;
            Device again(bytes);
            EXPECT_TRUE(format.LoadRawData(&again.buffer, plane, profile, none, nullptr));
            Device third(bytes);
            EXPECT_FALSE(format.LoadMetaInfo(&third.buffer, none));
        }
    }
}

// Odd sides, 65 by 63, leave the last row and column with half a mosaic cell, and orientation 6
// turns the result to 63 by 65. All three compression values must give the same kind of plane.
TEST(PefFormat, DevelopedPlaneIsOpaqueSixteenBitRgbWithTheSrgbProfile)
{
    for (uint32_t compression : {1u, 32773u, 65535u}) {
        PefWriter::Pef p = basic(65, 63);
        p.compression = compression;
        // The uncompressed file carries 14-bit samples and the other two 12-bit ones, so both
        // depths pass through the development.
        p.bits = compression == 1 ? 14 : 12;
        p.orientation = 6;
        Device d(PefWriter::Write(p));
        const FileFormatPef format;
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        MetaPtr meta(new MetaData());
        ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr)) << format.LastError().toStdString();
        // The header is checked against this plane and this metadata tree, which works only
        // because the raw data option is off: a kept raw plane would make the trees differ.
        HeaderCheck::expectHeaderAsPlane(format, PefWriter::Write(p), plane, profile, meta);
        EXPECT_EQ(plane.width(), 63);
        EXPECT_EQ(plane.height(), 65);
        EXPECT_EQ(plane.channelType(DS::Red), -2);
        ASSERT_TRUE(plane.hasChannel(DS::Alpha));
        const std::vector<double> alpha = DngTestUtil::planeValues(plane, {DS::Alpha});
        // ASSERT instead of EXPECT, so that a wrong alpha channel stops at its first pixel and
        // does not report thousands of them.
        for (double a : alpha) ASSERT_EQ(a, 65535.0);
        EXPECT_TRUE(profile);
        EXPECT_EQ(stdValue(meta, "Width").toUInt(), 63u);
        EXPECT_EQ(sectionValue(meta, "/TMP/FileHints", "FileFormat").toString(), QStringLiteral("PEF"));
        EXPECT_FALSE(sectionValue(meta, "/TMP/FILTER_Raw", "rawData").isValid());
    }
}

TEST(PefFormat, KeepRawDataStoresTheLinearPlane)
{
    Device d(PefWriter::Write(basic()));
    FileFormatPef format;
    // The option belongs to the format object and has to be set before the load, which is why this
    // object is not const as it is in the other tests.
    format.SetOptionFlags(RawFormatBase::KeepRawData);
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    MetaPtr meta(new MetaData());
    ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
    const QVariant raw = sectionValue(meta, "/TMP/FILTER_Raw", "rawData");
    ASSERT_TRUE(raw.isValid());
    // The plane travels inside a QVariant, so value() gives an empty plane if the stored type is
    // another one; the width check below would then fail.
    const DS::PixelPlane kept = raw.value<DS::PixelPlane>();
    EXPECT_EQ(kept.width(), 64);
    // The kept plane has channel type -3, whereas the developed plane has -2: it is the linear
    // stage, taken before the conversion to 16-bit output. The tone curve is stored with it.
    EXPECT_EQ(kept.channelType(DS::Red), -3);
    EXPECT_TRUE(sectionValue(meta, "/TMP/FILTER_Raw", "ToneCurve").isValid());
    // An empty metadata handle: no raw data, the load still succeeds.
    MetaPtr none;
    Device again(PefWriter::Write(basic()));
    EXPECT_TRUE(format.LoadPlane(&again.buffer, plane, profile, none, nullptr, nullptr));
}

// The small preview is red and the large one blue, so the colour of the result tells the source.
// Up to 160 pixels the red one is large enough; for 200 and 400 the blue one has to serve.
TEST(PefFormat, ThumbnailsComeFromTheFirstPreviewLargeEnoughOrTheSecond)
{
    PefWriter::Pef p = basic();
    p.preview1 = jpeg(160, 120, qRgb(200, 0, 0));
    p.preview2 = jpeg(640, 480, qRgb(0, 0, 200));
    const QByteArray bytes = PefWriter::Write(p);
    const FileFormatPef format;
    {
        Device d(bytes);
        const QList<Nemro::Detail::SizeT<int>> sizes = format.GetThumbnailSizes(&d.buffer);
        ASSERT_EQ(sizes.size(), 2);
        // The sizes come with the second preview first, so the larger picture leads the list.
        EXPECT_EQ(sizes[0].width, 640);
        EXPECT_EQ(sizes[1].width, 160);
    }
    struct Case {
        unsigned size;
        bool red;
    } cases[] = {{100, true}, {160, true}, {200, false}, {400, false}};
    for (const Case& c : cases) {
        Device d(bytes);
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&d.buffer, image, c.size, nullptr)) << c.size;
        // The result may be smaller than asked but never larger, measured on its longer side.
        EXPECT_LE(std::max(image.width(), image.height()), int(c.size));
        const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
        // Red and blue are compared with each other and not with the exact colours, which JPEG
        // coding and scaling may shift a little.
        EXPECT_EQ(qRed(centre) > qBlue(centre), c.red) << c.size;
    }
    // Only the small preview, asked for more: none.
    p.preview2.clear();
    {
        // A 160 pixel preview is not enlarged to meet a request for 200; the call fails instead.
        Device d(PefWriter::Write(p));
        QImage image;
        EXPECT_FALSE(format.LoadThumbnail(&d.buffer, image, 200, nullptr));
    }
    // No previews at all.
    p.preview1.clear();
    {
        Device d(PefWriter::Write(p));
        EXPECT_TRUE(format.GetThumbnailSizes(&d.buffer).isEmpty());
        Device e(PefWriter::Write(p));
        QImage image;
        EXPECT_FALSE(format.LoadThumbnail(&e.buffer, image, 100, nullptr));
        // The development's thumbnail stays as it was.
        Device f(PefWriter::Write(p));
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        MetaPtr meta(new MetaData());
        // The 3 by 3 size matches no preview, so a width of 3 after the load shows that the image
        // was left alone.
        QImage thumb(3, 3, QImage::Format_RGB32);
        ASSERT_TRUE(format.LoadPlane(&f.buffer, plane, profile, meta, &thumb, nullptr));
        EXPECT_EQ(thumb.width(), 3);
    }
}

TEST(PefFormat, ADamagedPreviewCostsTheThumbnailNotTheDevelopment)
{
    PefWriter::Pef p = basic();
    QByteArray broken = jpeg(640, 480, qRgb(0, 0, 200));
    // Forty bytes keep the JPEG start marker but end before any picture data, so the preview looks
    // like a JPEG and fails on decoding.
    broken.truncate(40);
    p.preview2 = broken;
    const FileFormatPef format;
    Device d(PefWriter::Write(p));
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    MetaPtr meta(new MetaData());
    QImage thumb(3, 3, QImage::Format_RGB32);
    // The same damage has two outcomes: the development succeeds and leaves the caller's image as
    // it was, while a direct request for the thumbnail fails.
    ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, &thumb, nullptr)) << format.LastError().toStdString();
    EXPECT_EQ(plane.width(), 64);
    EXPECT_EQ(thumb.width(), 3);
    // The thumbnail slot itself reports the damage.
    Device e(PefWriter::Write(p));
    QImage image;
    EXPECT_FALSE(format.LoadThumbnail(&e.buffer, image, 100, nullptr));
}

TEST(PefFormat, StoppedProgressCancelsTheLoad)
{
    Device d(PefWriter::Write(basic()));
    const FileFormatPef format;
    DS::ProgressData progress;
    // The stop is set before the load starts, so the first check of the progress must end it. The
    // plane has to stay empty: a partly developed picture may not reach the caller.
    progress.setStop(true);
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    MetaPtr meta(new MetaData());
    EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, &progress));
    EXPECT_EQ(format.LastError(), QStringLiteral("Canceled by user"));
    EXPECT_EQ(plane.width(), 0);
}

TEST(PefFormat, DamagedFilesGiveAnErrorText)
{
    const FileFormatPef format;
    PefWriter::Pef p = basic();
    // Without its Huffman table the compressed image cannot be decoded. The load must say so with
    // a text and must leave the plane empty.
    p.huffmanTable = false;
    Device d(PefWriter::Write(p));
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    MetaPtr meta(new MetaData());
    EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
    EXPECT_EQ(format.LastError(), QStringLiteral("Damaged file!"));
    EXPECT_EQ(plane.width(), 0);
    // Every cut of a file is refused or read, never a crash.
    const QByteArray whole = PefWriter::Write(basic());
    // The step of 7 shares no factor with the 12 bytes of a directory entry, so the cuts fall on
    // every position inside an entry over time. The first round is an empty file. Return values
    // are ignored on purpose, as a cut near the end may still be readable.
    for (int cut = 0; cut < whole.size(); cut += 7) {
        Device c(whole.left(cut));
        format.LoadPlane(&c.buffer, plane, profile, meta, nullptr, nullptr);
        Device i(whole.left(cut));
        ImageInfoStruct info;
        format.GetImageInfo(&i.buffer, info);
    }
}

// Maker-note values as exiftool reads them from the same files.
TEST(PefFormat, MakerNoteValuesMatchExiftool)
{
    if (!DngTestUtil::tool("exiftool")) GTEST_SKIP() << "no exiftool";
    // All four pairs of note form and byte order are written, with the note in the same byte order
    // as the file.
    for (bool formA : {true, false})
        for (bool big : {true, false}) {
            PefWriter::Pef p = basic();
            p.formA = formA;
            p.big = big;
            p.noteBig = big;
            // This number is the model id listed for the K-5 in the camera table below, so it has
            // to come back unchanged as ModelCrc.
            p.modelId = 77430;
            // The two bytes form the lens table key 4 * 256 + 27 = 1051, whose row is 28 to 300 mm
            // at f/3.5 to f/6.3. The LensInfo check further down relies on this.
            p.lensType = {4, 27};
            p.whitePoint = {2345, 1000, 1000, 1789};
            // Four different levels, so that a swapped order or one value repeated four times
            // would show.
            p.blackLevel = {510, 511, 512, 513};
            const QByteArray bytes = PefWriter::Write(p);
            const std::string path = DngTestUtil::tempPath("note.pef"), json = path + ".json";
            DngTestUtil::save(path, bytes);
            // The -j option gives JSON and -n plain numbers in place of names, so that the values
            // can be compared as stored.
            ASSERT_EQ(std::system(("exiftool -j -n -Pentax:all '" + path + "' > '" + json + "' 2>/dev/null").c_str()), 0);
            QFile f(QString::fromStdString(json));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QJsonObject tool = QJsonDocument::fromJson(f.readAll()).array().at(0).toObject();
            Device d(bytes);
            // The file reader is used directly and not through the format object, as the maker
            // note nodes and the reader's own fields are compared.
            PefFileStruct pef(&d.buffer);
            PContainerNode root;
            ASSERT_TRUE(pef.ReadMetaData(root));
            const PContainerNode note = root.FindContainer("/TMP/MakerNote");
            // exiftool prints a list of numbers as one text with blanks between them; this builds
            // the same text from a node.
            auto joined = [](const PDataNode& n) {
                QStringList parts;
                for (int i = 0; i < n.Count(); ++i) parts << QString::number(n.GetValue(i).toUInt());
                return parts.join(' ');
            };
            EXPECT_EQ(tool.value("PentaxModelID").toInt(), int(note.GetDataNode("ModelID").GetValue(0).toUInt()));
            EXPECT_EQ(tool.value("WhitePoint").toString(), joined(note.GetDataNode("WhitePoint")));
            EXPECT_EQ(tool.value("BlackPoint").toString(), joined(note.GetDataNode("BlackLevel")));
            const QByteArray lens = note.GetDataNode("LensType").GetValue(0).toByteArray();
            // The bytes pass through uint8_t because a plain char above 127 could turn negative.
            EXPECT_EQ(tool.value("LensType").toString(),
                      QStringLiteral("%1 %2").arg(uint8_t(lens[0])).arg(uint8_t(lens[1])));
            EXPECT_EQ(pef.LensInfo, (std::list<float>{28.0f, 300.0f, 3.5f, 6.3f}));
            // Despite its name, ModelCrc holds the model id when the maker note carries one; the
            // tables accept either kind of key.
            EXPECT_EQ(pef.ModelCrc, 77430u);
            std::remove(path.c_str());
            std::remove(json.c_str());
        }
}

// Every key of the camera tables is a model id or the CRC-32 of a model text, and both keys of
// a camera give the same row.
TEST(PefFormat, TableKeysAreModelIdsAndCrcOfTheModelTexts)
{
    // The text is hashed exactly as written here, so a changed blank or letter gives another key
    // and the table row is no longer found.
    struct Camera {
        const char* text;
        uint32_t id;
    } cameras[] = {{"PENTAX *ist D", 76180},      {"PENTAX *ist DS", 76450}, {"PENTAX K100D Super", 76706},
                   {"PENTAX K10D", 76830},        {"PENTAX K20D", 77010},    {"PENTAX K200D", 77050},
                   {"PENTAX K-m", 77171},         {"PENTAX K-7", 77240},     {"PENTAX K-x", 77310},
                   {"PENTAX K-r", 77420},         {"PENTAX K-5", 77430},     {"PENTAX K-S2", 77860},
                   {"PENTAX K-70", 78370},        {"PENTAX KP", 78380}};
    size_t nm = 0, nx = 0;
    const RawCameraMargins* margins = PefFileStruct::Margins(nm);
    const RawCameraMatrix* matrices = PefFileStruct::Matrices(nx);
    std::set<uint32_t> keys;
    for (const Camera& c : cameras) {
        // The length comes from strlen, so the closing zero byte is not part of the checksum.
        // ModelKey must hash in the same way, or the text keys would miss their rows.
        const uint32_t crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(c.text), uInt(std::strlen(c.text))));
        EXPECT_EQ(RawFileStruct::ModelKey(QString::fromLatin1(c.text)), crc);
        keys.insert(crc);
        keys.insert(c.id);
        const RawCameraMargins* a = RawFileStruct::FindMargins(margins, nm, c.id);
        const RawCameraMargins* b = RawFileStruct::FindMargins(margins, nm, crc);
        // A camera may lack a row, but then it must lack it under both keys. A row added for the
        // id alone fails here.
        EXPECT_EQ(a == nullptr, b == nullptr) << c.text;
        if (a && b) {
            EXPECT_TRUE(a->top == b->top && a->left == b->left && a->right == b->right && a->bottom == b->bottom);
        }
        const RawCameraMatrix* x = RawFileStruct::FindMatrix(matrices, nx, c.id);
        const RawCameraMatrix* y = RawFileStruct::FindMatrix(matrices, nx, crc);
        EXPECT_EQ(x == nullptr, y == nullptr) << c.text;
        if (x && y) {
            EXPECT_TRUE(std::equal(x->matrix2, x->matrix2 + 9, y->matrix2));
        }
    }
    // The reverse direction: a table key that belongs to none of the cameras above is reported
    // with its number. A new table row therefore needs its camera in the list too.
    for (size_t i = 0; i < nm; ++i) EXPECT_TRUE(keys.count(margins[i].key)) << margins[i].key;
    for (size_t i = 0; i < nx; ++i) EXPECT_TRUE(keys.count(matrices[i].key)) << matrices[i].key;
    // The counts fit two keys a camera: 22 is eleven cameras with margins and 26 is thirteen with
    // matrices, out of the fourteen listed. They have to be raised by two for each camera added.
    EXPECT_EQ(nm, 22u);
    EXPECT_EQ(nx, 26u);
    // Telling rows: the K10D pair, the KP's missing row, and an unlisted key.
    auto matrixOf = [&](uint32_t key, Nemro::MatrixDynamic<double>& m1, Nemro::MatrixDynamic<double>& m2) {
        Device d(PefWriter::Write(basic()));
        PefFileStruct pef(&d.buffer);
        // The metadata is never read here, so the two fields that SetMatrix needs are set by hand.
        // This lets any key be tried without writing a file for it.
        pef.ColorPlanes = 3;
        pef.ModelCrc = key;
        pef.SetMatrix();
        m1 = pef.ColorMatrix1;
        m2 = pef.ColorMatrix2;
    };
    Nemro::MatrixDynamic<double> a1, a2, b1, b2;
    matrixOf(76830, a1, a2);
    // The same camera asked for by its id and by the checksum of its text; all nine elements must
    // agree.
    matrixOf(2831007031u, b1, b2);
    EXPECT_EQ(a1.width(), 3);
    EXPECT_EQ(a1.height(), 3);
    EXPECT_DOUBLE_EQ(a1(0, 0), 1.1035);
    EXPECT_DOUBLE_EQ(a2(2, 2), 0.9705);
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(a1.data()[i], b1.data()[i]);
    // A key without a row still gets a usable matrix, the same one in both places, so the
    // development does not fail for an unknown camera.
    matrixOf(78380, a1, a2);
    EXPECT_DOUBLE_EQ(a1(0, 0), 1.9627);
    EXPECT_DOUBLE_EQ(a1(2, 2), 1.3492);
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(a1.data()[i], a2.data()[i]);
    // No public 2850 K matrix: the 6500 K one at every temperature.
    matrixOf(77010, a1, a2);
    EXPECT_DOUBLE_EQ(a1(0, 0), 0.9427);
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(a1.data()[i], a2.data()[i]);
}

TEST(PefFormat, LensTableRows)
{
    // The key is the first lens byte times 256 plus the second, so 785 is lens 3 17. The four
    // values are the shortest and longest focal length and the f-numbers at these two ends; a
    // prime lens repeats both.
    struct Row {
        unsigned key;
        float v[4];
    } rows[] = {{785, {85, 85, 2.8f, 2.8f}},   {787, {24, 50, 4, 4}},       {1051, {28, 300, 3.5f, 6.3f}},
                {1281, {24, 24, 2, 2}},        {2066, {8, 16, 4.5f, 5.6f}}, {2259, {560, 560, 5.6f, 5.6f}},
                {5377, {8.5f, 8.5f, 1.9f, 1.9f}}, {5384, {3.8f, 5.9f, 3.7f, 4}}, {5635, {3.2f, 3.2f, 5.6f, 5.6f}},
                {5637, {18, 18, 8, 8}}};
    for (const Row& r : rows) EXPECT_EQ(PefFileStruct::GetLensType(r.key), std::list<float>(r.v, r.v + 4)) << r.key;
    // Unlisted keys give an empty list and not a neighbouring row: 786 lies between two listed
    // keys, and 5638 directly follows the last row above.
    for (unsigned key : {0u, 786u, 5638u, 65535u}) EXPECT_TRUE(PefFileStruct::GetLensType(key).empty()) << key;
    unsigned listed = 0;
    // Every possible pair of bytes is asked once, so a row added or lost anywhere in the table
    // changes the count, even if the samples above do not touch it.
    for (unsigned key = 0; key < 65536; ++key) listed += PefFileStruct::GetLensType(key).empty() ? 0 : 1;
    EXPECT_EQ(listed, 209u);
}

// The linear development (before the tone curve) beside dcraw's and LibRaw's with the same white
// balance, bilinear demosaicing and sRGB output: a scene under the camera's D65 white.
std::vector<double> developLinear(const QByteArray& bytes, std::vector<float>& multipliers)
{
    Device d(bytes);
    PefFileStruct pef(&d.buffer);
    // An empty result marks a file that could not be read; the caller notices it by comparing the
    // size.
    if (!pef.ReadMetaData(PContainerNode())) return {};
    // The order is fixed by what each step uses: the codec before the image is read, the table
    // before Linearize, and SetMatrix and PreTransform before the white balance and the camera
    // transform are taken from the reader.
    pef.SetCodec();
    DS::PixelPlane plane;
    pef.ReadImage(plane, nullptr);
    pef.BuildLinearizationTable();
    pef.Linearize(plane, nullptr);
    pef.SetMatrix();
    pef.PreTransform();
    // The multipliers are handed back so that the other tools develop with the very same numbers
    // and the comparison does not depend on how each derives its white balance.
    multipliers.assign(pef.WhiteBalance, pef.WhiteBalance + 3);
    // The white balance is applied while the plane is still a mosaic, so the interpolation mixes
    // values that are already balanced. The colour transform needs all three colours at each pixel
    // and so comes last.
    CameraSensor::SetWhiteBalance(plane, pef.WhiteBalance, nullptr);
    CameraSensor::DeMosaic(plane, pef.CFAPattern, nullptr);
    CameraSensor::Transform(plane, pef.CameraToPCS);
    std::vector<double> v = DngTestUtil::planeValues(plane, {DS::Red, DS::Green, DS::Blue});
    // The linear values are scaled to 16 bits and clipped, as the tools' output files hold nothing
    // outside 0 to 65535.
    for (double& x : v) x = std::clamp(x * 65535.0, 0.0, 65535.0);
    return v;
}

// Leaves out a border of four pixels on each side, where demosaicing lacks neighbours and programs
// differ in how they fill in. For 160 by 120 this keeps 152 * 112 * 3 = 51072 values, three to a
// pixel in the order red, green, blue.
std::vector<double> interior(const std::vector<double>& v, int w, int h)
{
    std::vector<double> out;
    for (int y = 4; y < h - 4; ++y)
        for (int x = 4; x < w - 4; ++x)
            for (int c = 0; c < 3; ++c) out.push_back(v[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)]);
    return out;
}

TEST(PefFormat, LinearDevelopmentBesideDcrawAndLibRaw)
{
    // One of the two tools is enough; each comparison below runs only if its tool is there.
    if (!DngTestUtil::tool("dcraw") && !DngTestUtil::tool("dcraw_emu")) GTEST_SKIP() << "neither dcraw nor dcraw_emu";
    constexpr int W = 160, H = 120;
    // The K-S2's 6500 K matrix (the one it has): the camera's response to D65 white is the neutral.
    size_t n = 0;
    const RawCameraMatrix* table = PefFileStruct::Matrices(n);
    const RawCameraMatrix* row = RawFileStruct::FindMatrix(table, n, 1245121358u);
    ASSERT_TRUE(row);
    double m[9];
    // The table stores the matrix as integers in ten-thousandths, row by row, leading from XYZ to
    // the camera's colours.
    for (int i = 0; i < 9; ++i) m[i] = row->matrix2[i] / 10000.0;
    const double d65[3] = {0.95047, 1.0, 1.08883};
    double neutral[3];
    for (int r = 0; r < 3; ++r) neutral[r] = m[3 * r] * d65[0] + m[3 * r + 1] * d65[1] + m[3 * r + 2] * d65[2];
    for (double& v : neutral) v /= neutral[1];
    // linear sRGB to XYZ (D65)
    const double toXyz[9] = {0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505};
    for (uint32_t compression : {65535u, 1u}) {
        PefWriter::Pef p;
        p.width = W;
        p.height = H;
        p.compression = compression;
        p.bits = compression == 1 ? 14 : 12;
        const double white = (1 << p.bits) - 1, black = 128;
        p.samples.resize(size_t(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const double t = double(x) / W, s = double(y) / H;
                // Slow gradients with one gentle wave: without sharp edges the demosaicing adds
                // little error of its own, and differences in levels or colour decide the result.
                // All values lie between 0.15 and 0.65.
                const double rgb[3] = {0.15 + 0.5 * t, 0.2 + 0.4 * s + 0.05 * std::sin(x / 9.0), 0.25 + 0.3 * t * s};
                double xyz[3];
                for (int r = 0; r < 3; ++r) xyz[r] = toXyz[3 * r] * rgb[0] + toXyz[3 * r + 1] * rgb[1] + toXyz[3 * r + 2] * rgb[2];
                // The mosaic repeats red, green over green, blue: an even row and column is red,
                // an odd row and column is blue, the other two are green.
                const int c = (y % 2 == 0) ? (x % 2 == 0 ? 0 : 1) : (x % 2 == 0 ? 1 : 2);
                // Only the row of the matrix for this site's colour is used, as a sensor pixel
                // records one colour. The division by 1.3 keeps the samples further away from the
                // white level, where clipping would disturb the comparison.
                const double cam = (m[3 * c] * xyz[0] + m[3 * c + 1] * xyz[1] + m[3 * c + 2] * xyz[2]) / 1.3;
                // The reverse of linearisation: 0.5 at 12 bits becomes 128 + 3967 * 0.5 = 2111.5,
                // stored as 2111. The clamp comes before the cast, as a negative or too large
                // double has no defined uint16_t value.
                p.samples[size_t(y) * W + x] = uint16_t(std::clamp(std::floor(black + (white - black) * cam), 0.0, white));
            }
        p.blackLevel = {128, 128, 128, 128};
        p.whitePoint = {uint32_t(std::lround(10000 / neutral[0])), 10000, 10000, uint32_t(std::lround(10000 / neutral[2]))};
        const QByteArray bytes = PefWriter::Write(p);
        std::vector<float> mul;
        const std::vector<double> ours = developLinear(bytes, mul);
        // Also catches the empty vector that developLinear returns for an unreadable file, before
        // interior() would index into it.
        ASSERT_EQ(ours.size(), size_t(W) * H * 3);
        const std::string path = DngTestUtil::tempPath("develop.pef");
        DngTestUtil::save(path, bytes);
        // The -r option takes four factors in the order red, green, blue, second green, hence the
        // green one twice.
        const std::string r = std::to_string(mul[0]) + " " + std::to_string(mul[1]) + " " + std::to_string(mul[2]) + " " +
                              std::to_string(mul[1]);
        // Measured: about 41 dB with 12-bit samples, 54 dB with 14-bit ones (both tools alike).
        // Most of the gap is the levels: the linearisation scales by the white level and then
        // takes the black away ((s - black) / white), the tools scale by white - black, so ours
        // is darker by black / white (3 % at 12 bits, 0.8 % at 14).
        const double floor = p.bits == 12 ? 38.0 : 50.0;
        if (DngTestUtil::tool("dcraw")) {
            const std::string out = path + ".dcraw.ppm";
            // These options ask for linear 16-bit output, sRGB primaries and bilinear
            // interpolation, matching the steps of developLinear; -c writes the picture to the
            // standard output.
            ASSERT_EQ(std::system(("dcraw -4 -o 1 -q 0 -r " + r + " -c '" + path + "' > '" + out + "' 2>/dev/null").c_str()), 0);
            const DngTestUtil::Pnm pnm = DngTestUtil::readPnm(out);
            ASSERT_EQ(pnm.w, W);
            const double q = DngTestUtil::psnr(interior(ours, W, H), interior(pnm.v, W, H), 65535);
            // The measured value goes into the test report, so a slow decline can be seen before
            // it falls below the limit.
            RecordProperty("psnr_dcraw_" + std::to_string(compression), std::to_string(q));
            EXPECT_GT(q, floor) << "dcraw " << compression;
            std::remove(out.c_str());
        }
        if (DngTestUtil::tool("dcraw_emu")) {
            ASSERT_EQ(std::system(("dcraw_emu -4 -o 1 -q 0 -r " + r + " '" + path + "' >/dev/null 2>&1").c_str()), 0);
            // dcraw_emu has no redirected output here; it writes its picture beside the input,
            // under the input's name with .ppm added.
            const std::string out = path + ".ppm";
            const DngTestUtil::Pnm pnm = DngTestUtil::readPnm(out);
            ASSERT_EQ(pnm.w, W);
            const double q = DngTestUtil::psnr(interior(ours, W, H), interior(pnm.v, W, H), 65535);
            RecordProperty("psnr_libraw_" + std::to_string(compression), std::to_string(q));
            EXPECT_GT(q, floor) << "LibRaw " << compression;
            std::remove(out.c_str());
        }
        std::remove(path.c_str());
    }
}

#ifdef QUORVANE_FILE
// Runs the built program as a user would, and exists only in builds that define the path of that
// program.
TEST(PefFormat, FileToolReadsAPefFile)
{
    const std::string in = DngTestUtil::tempPath("tool.pef"), out = DngTestUtil::tempPath("tool.tif");
    DngTestUtil::save(in, PefWriter::Write(basic(65, 33)));
    ASSERT_EQ(std::system((std::string(QUORVANE_FILE) + " convert '" + in + "' '" + out + "' >/dev/null 2>&1").c_str()), 0);
    QFile f(QString::fromStdString(out));
    EXPECT_TRUE(f.exists());
    // 65 * 33 * 3 = 6435 bytes is one byte for each colour of each pixel, so a file with a header
    // but no picture does not pass.
    EXPECT_GT(f.size(), 65 * 33 * 3);
    std::remove(in.c_str());
    std::remove(out.c_str());
}
#endif

}  // namespace PefFormatTestLocal
