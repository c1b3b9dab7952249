/*
 * Builds save-option objects for several image formats from a colour space, a channel type and
 * capability flags, then checks the values they derive. The objects and the tests share one
 * QSettings store: a constructor reads stored user choices and corrects unusable ones, and the
 * destructor writes the current values back. Order therefore matters throughout, because an object
 * that is still alive can later overwrite a key set by hand. Two tests drop the last reference on
 * a worker thread and then run the interface thread's events themselves, since the write and the
 * page's deletion wait for them.
 */
#include <QCoreApplication>
#include <QSettings>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include "TestFormats.h"
#include "formats/FileSaveOptions.h"

using namespace Nemro::FormatTest;
using Nemro::Detail::SizeT;

namespace {

const StubFormat format(2, "Portable Network Graphics (*.png)", 0x7);

QSettings& store()
{
    return *FF::FileOptionsStore();
}

// Each test starts from an empty "FileOptions" group.
class SaveOptions : public testing::Test {
protected:
    void SetUp() override
    {
        // store() dereferences this pointer unchecked. A fatal failure in SetUp makes GoogleTest
        // skip the test body, so no test reaches store() with null.
        ASSERT_NE(FF::FileOptionsStore(), nullptr);
        // Removing a group name removes the keys below it too, including those written by option
        // objects of an earlier test.
        store().remove(QStringLiteral("FileOptions"));
    }
};

}  // namespace

TEST_F(SaveOptions, BitsPerSampleOfEveryTypeCode)
{
    EXPECT_EQ(FF::BitsPerSample(DS::TypeUInt8), 8);
    EXPECT_EQ(FF::BitsPerSample(DS::TypeUInt16), 16);
    EXPECT_EQ(FF::BitsPerSample(DS::TypeFloat), 32);
    EXPECT_EQ(FF::BitsPerSample(DS::TypeDouble), 64);
    // A bare code without a named constant here still gets eight bits per unit: 3 x 8 = 24.
    EXPECT_EQ(FF::BitsPerSample(3), 24);
}

TEST_F(SaveOptions, JpegNeverKeepsAlphaAndClampsQuality)
{
    {
        // The caller offers alpha, yet it must be missing from the used flags and be reported as a
        // lost feature instead.
        FF::FileSaveOptionsJpeg o(&format, DS::ColorSpaceRGB, DS::TypeUInt8, FF::BaseCaps(FF::CapAlpha), {}, false);
        EXPECT_FALSE(o.used.testFlag(FF::CapAlpha));
        EXPECT_TRUE(o.OptionsToLostFeatures().testFlag(FF::LostAlpha));
        EXPECT_EQ(o.quality, 90u);
        EXPECT_EQ(o.jpegColorSpace, 2);
    }
    struct Case {
        QVariant stored;
        uint32_t quality;
    };
    // 250 is cut to 100, while 0 must survive as a real choice and not turn into the default of
    // 90. Each object writes its quality back when its pass ends, so the key is set anew before
    // every construction.
    for (const Case& c : {Case{250, 100}, Case{0, 0}, Case{55, 55}}) {
        store().setValue("FileOptions/Jpeg/Quality", c.stored);
        FF::FileSaveOptionsJpeg o(&format, DS::ColorSpaceCMYK, DS::TypeUInt8, {}, {}, false);
        EXPECT_EQ(o.quality, c.quality) << c.stored.toInt();
        EXPECT_EQ(o.jpegColorSpace, 4);
    }
    FF::FileSaveOptionsJpeg gray(&format, DS::ColorSpaceGray, DS::TypeUInt8, {}, {}, false);
    EXPECT_EQ(gray.jpegColorSpace, 1);
}

TEST_F(SaveOptions, PngDepthColourTypeAndCompression)
{
    store().setValue("FileOptions/PNG/Compression", 12);
    const FF::BaseCaps alpha(FF::CapAlpha);
    {
        // Float samples are reduced to 8 bits, whereas the 16-bit source below keeps its depth.
        // Alpha adds 4 to the colour type: 6 here, 2 once it is switched off.
        FF::FileSaveOptionsPNG o(&format, DS::ColorSpaceRGB, DS::TypeFloat, alpha, {}, false);
        EXPECT_EQ(o.compression, 9u);
        EXPECT_EQ(o.bitDepth, 8u);
        EXPECT_EQ(o.colorType, 6);
        EXPECT_TRUE(o.resolution);
        EXPECT_FALSE(o.interlaced);
    }
    // Set only after the block above has closed: its object writes UsedAlpha on destruction and
    // would replace this value.
    store().setValue("FileOptions/PNG/UsedAlpha", false);
    FF::FileSaveOptionsPNG noAlpha(&format, DS::ColorSpaceRGB, DS::TypeUInt16, alpha, {}, false);
    EXPECT_EQ(noAlpha.colorType, 2);
    EXPECT_EQ(noAlpha.bitDepth, 16u);
    FF::FileSaveOptionsPNG gray(&format, DS::ColorSpaceGray, DS::TypeUInt8, {}, {}, false);
    EXPECT_EQ(gray.colorType, 0);
    FF::FileSaveOptionsPNG indexed(&format, DS::ColorSpaceIndexed, DS::TypeUInt8, alpha, {}, false);
    EXPECT_EQ(indexed.colorType, 3);
}

TEST_F(SaveOptions, BmpCompressesOnlyGrayImages)
{
    store().setValue("FileOptions/BMP/Compress", true);
    FF::FileSaveOptionsBMP gray(&format, DS::ColorSpaceGray, DS::TypeUInt8, {}, {}, false);
    EXPECT_TRUE(gray.compress);
    EXPECT_TRUE(gray.compressAllowed);
    EXPECT_EQ(gray.bitsPerPixel, 8u);
    // The stored Compress is true, but a colour image must ignore it. Bits per pixel are channels
    // times 8: 3 gives 24, 4 with alpha gives 32, and no colour space gives 0.
    FF::FileSaveOptionsBMP rgb(&format, DS::ColorSpaceRGB, DS::TypeUInt8, {}, {}, false);
    EXPECT_FALSE(rgb.compress);
    EXPECT_EQ(rgb.bitsPerPixel, 24u);
    FF::FileSaveOptionsBMP rgba(&format, DS::ColorSpaceRGB, DS::TypeUInt8, FF::BaseCaps(FF::CapAlpha), {}, false);
    EXPECT_EQ(rgba.bitsPerPixel, 32u);
    FF::FileSaveOptionsBMP none(&format, DS::ColorSpaceNone, DS::TypeUInt8, {}, {}, false);
    EXPECT_EQ(none.bitsPerPixel, 0u);
}

TEST_F(SaveOptions, OwnFormatKeepsLayersOwnContentAndAlpha)
{
    FF::FileSaveOptionsNemro o(&format, DS::ColorSpaceRGB, DS::TypeUInt16, {}, {}, false);
    // The capability argument is empty, so none of these five bits comes from the caller.
    // Comparing the whole number, 0x6E, also catches an extra bit.
    EXPECT_EQ(uint32_t(o.used), 0x2u | 0x4u | 0x8u | 0x20u | 0x40u);
    EXPECT_EQ(o.bitsPerSample, 16);
    EXPECT_EQ(o.writeCodec, FF::CodecZipPrediction);
    EXPECT_TRUE(o.writeThumbnail);
    FF::FileSaveOptionsPSD psb(&format, DS::ColorSpaceCMYK, DS::TypeUInt8, {}, {}, 2, false);
    EXPECT_EQ(psb.version, 2);
    EXPECT_EQ(psb.bitsPerSample, 8);
}

TEST_F(SaveOptions, DestructionWritesTheKeysAndTheLastOneWins)
{
    {
        // Both objects are built before anything is written. The inner one dies first and stores
        // 40 with Exif off; the outer one then stores its own 70 and its own Exif flag, so nothing
        // of the inner one's choices is merged in.
        FF::FileSaveOptionsJpeg first(&format, DS::ColorSpaceRGB, DS::TypeUInt8, {}, {}, false);
        {
            FF::FileSaveOptionsJpeg second(&format, DS::ColorSpaceRGB, DS::TypeUInt8, {}, {}, false);
            second.quality = 40;
            second.SetUsedExif(false);
        }
        EXPECT_EQ(store().value("FileOptions/Jpeg/Quality").toInt(), 40);
        first.quality = 70;
    }
    EXPECT_EQ(store().value("FileOptions/Jpeg/Quality").toInt(), 70);
    EXPECT_TRUE(store().value("FileOptions/Jpeg/UsedExif").toBool());
    EXPECT_TRUE(store().contains("FileOptions/Jpeg/UsedProfile"));

    { FF::FileSaveOptionsPNG png(&format, DS::ColorSpaceRGB, DS::TypeUInt8, {}, {}, false); }
    for (const char* key : {"UsedAlpha", "UsedProfile", "Interlaced", "Resolution", "Compression"})
        EXPECT_TRUE(store().contains(QStringLiteral("FileOptions/PNG/") + key)) << key;
    { FF::FileSaveOptionsHDR hdr(&format, DS::ColorSpaceRGB, DS::TypeFloat, {}, {}, false); }
    EXPECT_FALSE(store().childGroups().contains("HDR"));
}

TEST_F(SaveOptions, OptionsDroppedOnAWorkerThreadWriteOnTheInterfaceThread)
{
    FF::SaveOptionsPtr options(new FF::FileSaveOptionsJpeg(&format, DS::ColorSpaceRGB, DS::TypeUInt8, {}, {}, false));
    // 33 differs from the default of 90, so finding it in the store later proves that this object
    // wrote it.
    static_cast<FF::FileSaveOptionsJpeg*>(options.get())->quality = 33;
    // The lambda takes over the reference, so assigning an empty pointer inside it releases the
    // last one on the worker. It is mutable because it changes its own capture.
    QThread* worker = QThread::create([held = std::move(options)]() mutable { held = FF::SaveOptionsPtr(); });
    worker->start();
    worker->wait();
    delete worker;
    // Nothing was written from the worker; the interface thread writes when it runs its events.
    EXPECT_FALSE(store().contains("FileOptions/Jpeg/Quality"));
    // Delivers the write that the worker's release left waiting for this thread.
    QCoreApplication::processEvents();
    EXPECT_EQ(store().value("FileOptions/Jpeg/Quality").toInt(), 33);
}

TEST_F(SaveOptions, TiffReadsAndReplacesStoredValues)
{
    auto compression = [](const FF::FileSaveOptionsTiff& o) { return int(o.compression); };
    // The returned object is a temporary that dies with the statement using it, writing its
    // corrected values back. Each stored value under test must therefore be set right before its
    // own build call.
    auto build = [](DS::ChannelType type) {
        return std::make_unique<FF::FileSaveOptionsTiff>(&format, DS::ColorSpaceRGB, type, SizeT<int>(100, 100),
                                                         FF::BaseCaps(), FF::LostFeatures(), false);
    };
    // Each row holds the stored code, the channel type and the code expected. 7 is kept for 8-bit
    // samples but becomes 1 for 16-bit ones, and 65541 is cut to its low 16 bits, 65541 - 65536 =
    // 5.
    const std::tuple<QVariant, DS::ChannelType, int> compressions[] = {
        {32946, DS::TypeUInt8, 8}, {6, DS::TypeUInt8, 1},      {7, DS::TypeUInt16, 1},
        {7, DS::TypeUInt8, 7},     {32773, DS::TypeUInt8, 32773}, {65536 + 5, DS::TypeUInt8, 5}};
    for (const auto& [stored, type, expected] : compressions) {
        store().setValue("FileOptions/Tiff/Compression", stored);
        EXPECT_EQ(compression(*build(type)), expected) << stored.toInt();
    }
    // 0 is not an accepted byte order and is replaced by 18761, while 19789 below is kept.
    // Likewise Planar 3 falls back to 1 and Quality 101 is cut to 100.
    store().setValue("FileOptions/Tiff/Format", 0);
    EXPECT_EQ(build(DS::TypeUInt8)->byteOrder, 18761);
    store().setValue("FileOptions/Tiff/Format", 19789);
    EXPECT_EQ(build(DS::TypeUInt8)->byteOrder, 19789);
    store().setValue("FileOptions/Tiff/Planar", 3);
    EXPECT_EQ(build(DS::TypeUInt8)->planar, 1);
    store().setValue("FileOptions/Tiff/Quality", 101);
    EXPECT_EQ(build(DS::TypeUInt8)->quality, 100u);
}

TEST_F(SaveOptions, TiffDivisionAndStripHeightFollowTheImage)
{
    struct Case {
        int width, height;
        DS::ColorSpace space;
        DS::ChannelType type;
        uint32_t division, maxRows, rows;
        bool strips;
    };
    // The row limit is 32 MiB / (4 x sample bytes x width), at most 320: width 200000 gives
    // 33554432 / 800000 = 41. Width 8388608 gives exactly 1; one pixel more gives 0, which rules
    // strips out. The strip height is 20, lowered to that limit but never below 1.
    const Case cases[] = {
        {2000, 2000, DS::ColorSpaceRGB, DS::TypeUInt8, 0, 320, 20, true},
        {3000, 2000, DS::ColorSpaceRGB, DS::TypeUInt8, 1, 320, 20, true},
        {200000, 30, DS::ColorSpaceRGB, DS::TypeUInt8, 1, 41, 20, true},
        {8388608, 1, DS::ColorSpaceRGB, DS::TypeUInt8, 1, 1, 1, true},
        {8388609, 1, DS::ColorSpaceRGB, DS::TypeUInt8, 2, 0, 1, false},
        // 32 MiB / (4 channels x 8 bytes x 1,048,576) = 1; the 20 rows of a strip would overrun.
        {1048576, 10, DS::ColorSpaceRGB, DS::TypeDouble, 1, 1, 1, true},
        // Guarded divisions: no width, no standard channels.
        {0, 10, DS::ColorSpaceRGB, DS::TypeUInt8, 0, 0, 1, false},
        {10, 10, DS::ColorSpaceNone, DS::TypeUInt8, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        FF::FileSaveOptionsTiff o(&format, c.space, c.type, SizeT<int>(c.width, c.height), {}, {}, false);
        EXPECT_EQ(o.division, c.division) << c.width;
        EXPECT_EQ(o.maxRowsPerStrip, c.maxRows) << c.width;
        EXPECT_EQ(o.rowsPerStrip, c.rows) << c.width;
        EXPECT_EQ(o.stripsAllowed, c.strips) << c.width;
        EXPECT_EQ(o.tileWidth, 64u);
    }
    FF::FileSaveOptionsTiff rgba(&format, DS::ColorSpaceRGB, DS::TypeUInt8, SizeT<int>(10, 10),
                                 FF::BaseCaps(FF::CapAlpha), {}, false);
    // Offering alpha takes one choice out of the mask: 31 - 16 = 15.
    EXPECT_EQ(rgba.allowedCompressions, 15);
    FF::FileSaveOptionsTiff rgb(&format, DS::ColorSpaceRGB, DS::TypeUInt8, SizeT<int>(10, 10), {}, {}, false);
    EXPECT_EQ(rgb.allowedCompressions, 31);
}

TEST_F(SaveOptions, TiffWritesAllTwelveKeysAndNeverReadsTheDerivedOnes)
{
    // Both values are planted to be ignored: a 10 x 10 image must still get division 0 and 20
    // rows, and the destructor then replaces the stored 2 with 0.
    store().setValue("FileOptions/Tiff/Division", 2);
    store().setValue("FileOptions/Tiff/RowsPerStrip", 99);
    {
        FF::FileSaveOptionsTiff o(&format, DS::ColorSpaceRGB, DS::TypeUInt8, SizeT<int>(10, 10), {}, {}, false);
        EXPECT_EQ(o.division, 0u);
        EXPECT_EQ(o.rowsPerStrip, 20u);
    }
    const QStringList keys = {"UsedAlpha", "UsedProfile", "UsedExif", "UsedLayers", "Planar",   "Quality",
                              "Compression", "Division", "Format",   "TileWidth",  "TileHeight", "RowsPerStrip"};
    store().beginGroup("FileOptions/Tiff");
    QStringList written = store().childKeys();
    // The group prefix stays on the shared store until this call; without it the full path looked
    // up below would be resolved inside FileOptions/Tiff.
    store().endGroup();
    written.sort();
    QStringList sorted = keys;
    sorted.sort();
    // Both lists are sorted, so key order is irrelevant and a missing or an additional key fails
    // the comparison.
    EXPECT_EQ(written, sorted);
    EXPECT_EQ(store().value("FileOptions/Tiff/Division").toInt(), 0);
}

TEST_F(SaveOptions, APageDroppedOnAWorkerThreadIsDeletedOnTheInterfaceThread)
{
    FF::SaveOptionsPtr options(new FF::FileSaveOptionsPNG(&format, DS::ColorSpaceRGB, DS::TypeUInt8, {}, {}, true));
    // QPointer becomes null when the widget is destroyed, so the test can watch the page without
    // owning it.
    QPointer<QWidget> page = options->page;
    ASSERT_TRUE(page);
    QThread* worker = QThread::create([held = std::move(options)]() mutable { held = FF::SaveOptionsPtr(); });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_FALSE(page.isNull());  // not touched by the worker
    // processEvents() does not carry out deferred deletions, so they are sent explicitly, for all
    // receivers. The settings write is a separate step that the later processEvents() completes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page.isNull());
    QCoreApplication::processEvents();
    EXPECT_TRUE(store().contains("FileOptions/PNG/Compression"));
}
