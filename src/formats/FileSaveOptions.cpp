/*
 * Builds the choices a save starts from, one class for each format, out of the image's colour
 * space, sample type and features plus the user's last choices. A constructor loads the stored
 * choices first, then derives the values that depend on them and on the image, and makes the
 * option page last when one is wanted. The destructors of the classes with stored options put the
 * final state back. All of them share one settings store, the application's or a replacement set
 * beforehand, and writes from other threads are queued to the interface thread.
 */
#include "formats/FileSaveOptions.h"

#include <algorithm>

#include <QCoreApplication>
#include <QMetaObject>
#include <QSettings>
#include <QThread>

#include "formats/base/FileFormatError.h"
#include "formats/SaveOptionPages.h"
#include "shell/NemroApplication.h"

namespace Nemro::Document::FileFormat {

uint16_t BitsPerSample(DS::ChannelType type)
{
    if (type < 0) return type >= -4 ? uint16_t(8u << unsigned(-type - 1)) : 0;
    return uint16_t(8 * type);
}

namespace {
// Borrowed pointer: nothing here deletes the store, so whoever sets it keeps it alive until it is
// replaced or set back to null.
QSettings* g_ownStore = nullptr;
}

void SetFileOptionsStore(QSettings* store)
{
    g_ownStore = store;
}

// The replacement store wins over the application's. Callers must handle null: the readers then
// keep their member defaults and the writers drop the values.
QSettings* FileOptionsStore()
{
    if (g_ownStore) return g_ownStore;
    auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance());
    return app ? app->settings() : nullptr;
}

// The list is taken by value so that it can be moved into the posted call, which may run after the
// options object is gone.
void WriteFileOptions(std::vector<std::pair<QString, QVariant>> values)
{
    auto write = [](const std::vector<std::pair<QString, QVariant>>& list) {
        // The store is looked up when the write runs, not when it is posted, so a store replaced
        // in between receives the values.
        QSettings* store = FileOptionsStore();
        if (!store) return;
        for (const auto& [key, value] : list) store->setValue(key, value);
    };
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // The settings store belongs to the interface thread; options dropped by a save thread
    // hand their values over to it.
    if (QThread::currentThread() == app->thread()) {
        write(values);
    } else {
        QMetaObject::invokeMethod(app, [write, values = std::move(values)]() { write(values); }, Qt::QueuedConnection);
    }
}

namespace {

using Values = std::vector<std::pair<QString, QVariant>>;

bool readBool(QSettings* s, const char* key, bool fallback)
{
    return s->value(QLatin1String(key), fallback).toBool();
}

// A stored value that does not convert to a number comes back as 0, not as the fallback, which
// serves a missing key. Callers therefore still check the range.
uint32_t readUInt(QSettings* s, const char* key, uint32_t fallback)
{
    return s->value(QLatin1String(key), fallback).toUInt();
}

void put(Values& out, const char* key, const QVariant& value)
{
    out.emplace_back(QLatin1String(key), value);
}

}  // namespace

// ---- own format ------------------------------------------------------------------------

FileSaveOptionsNemro::FileSaveOptionsNemro(const FileFormatBase* format, DS::ColorSpace space, DS::ChannelType type,
                                           BaseCaps caps, LostFeatures lost, bool withPage)
    : FileSaveOptionsBase(format, caps, lost), colorSpace(space), bitsPerSample(0)
{
    LoadOptions();
    bitsPerSample = BitsPerSample(type);
    // The page receives this object, so it is made after the last value is set.
    if (withPage) page = new SaveOptionsNemro(this);
}

// Runs while the members still exist. The values written are those at the end of the object's
// life, whether or not a file was saved.
FileSaveOptionsNemro::~FileSaveOptionsNemro() { SaveOptions(); }

void FileSaveOptionsNemro::LoadOptions()
{
    QSettings* s = FileOptionsStore();
    if (!s) return;
    SetUsedProfile(readBool(s, "FileOptions/Nemro/UsedProfile", true));
    SetUsedExif(readBool(s, "FileOptions/Nemro/UsedExif", true));
    SetUsedLayers(true);
    SetUsedNemroSpecific(true);
    SetUsedAlpha(true);
}

void FileSaveOptionsNemro::SaveOptions()
{
    Values v;
    put(v, "FileOptions/Nemro/UsedProfile", used.testFlag(CapProfile));
    put(v, "FileOptions/Nemro/UsedExif", used.testFlag(CapExif));
    WriteFileOptions(std::move(v));
}

// ---- BMP -------------------------------------------------------------------------------

FileSaveOptionsBMP::FileSaveOptionsBMP(const FileFormatBase* format, DS::ColorSpace space, DS::ChannelType,
                                       BaseCaps caps, LostFeatures lost, bool withPage)
    : FileSaveOptionsBase(format, caps, lost)
{
    // Comes first because the branches below ask whether alpha is kept, which depends on the
    // choice read here.
    LoadOptions();
    // A range test: it relies on the order of the ColorSpace values and takes in every space
    // numbered between RGB and Indexed. A stored wish for compression is overridden here.
    if (space >= DS::ColorSpaceRGB && space <= DS::ColorSpaceIndexed) {
        bitsPerPixel = Keeps(CapAlpha) ? 32 : 24;
        compressAllowed = false;
        compress = false;
    } else if (space == DS::ColorSpaceGray) {
        // The gray table holds no alpha: a gray image whose alpha is kept is stored in 32 bits.
        bitsPerPixel = Keeps(CapAlpha) ? 32 : 8;
        compressAllowed = bitsPerPixel == 8;
        if (!compressAllowed) compress = false;
    } else {
        bitsPerPixel = 0;
        compressAllowed = false;
        compress = false;
    }
    if (withPage) page = new SaveOptionsBMP(this);
}

FileSaveOptionsBMP::~FileSaveOptionsBMP() { SaveOptions(); }

void FileSaveOptionsBMP::LoadOptions()
{
    QSettings* s = FileOptionsStore();
    if (!s) return;
    SetUsedAlpha(readBool(s, "FileOptions/BMP/UsedAlpha", true));
    compress = readBool(s, "FileOptions/BMP/Compress", false);
    flipped = readBool(s, "FileOptions/BMP/Flipped", false);
}

void FileSaveOptionsBMP::SaveOptions()
{
    Values v;
    put(v, "FileOptions/BMP/UsedAlpha", used.testFlag(CapAlpha));
    put(v, "FileOptions/BMP/Compress", compress);
    put(v, "FileOptions/BMP/Flipped", flipped);
    WriteFileOptions(std::move(v));
}

// ---- HDR -------------------------------------------------------------------------------

FileSaveOptionsHDR::FileSaveOptionsHDR(const FileFormatBase* format, DS::ColorSpace, DS::ChannelType, BaseCaps caps,
                                       LostFeatures lost, bool)
    : FileSaveOptionsBase(format, caps, lost)
{
}

// ---- JPEG ------------------------------------------------------------------------------

FileSaveOptionsJpeg::FileSaveOptionsJpeg(const FileFormatBase* format, DS::ColorSpace space, DS::ChannelType,
                                         BaseCaps caps, LostFeatures lost, bool withPage)
    : FileSaveOptionsBase(format, caps, lost)
{
    LoadOptions();
    jpegColorSpace = space == DS::ColorSpaceGray ? 1 : space == DS::ColorSpaceCMYK ? 4 : 2;
    if (withPage) page = new SaveOptionsJpeg(this);
}

FileSaveOptionsJpeg::~FileSaveOptionsJpeg() { SaveOptions(); }

void FileSaveOptionsJpeg::LoadOptions()
{
    // Stands before the store check so that alpha is off even when there is no store to read.
    SetUsedAlpha(false);
    QSettings* s = FileOptionsStore();
    if (!s) return;
    SetUsedProfile(readBool(s, "FileOptions/Jpeg/UsedProfile", true));
    SetUsedExif(readBool(s, "FileOptions/Jpeg/UsedExif", true));
    quality = std::min<uint32_t>(readUInt(s, "FileOptions/Jpeg/Quality", 90), 100);
}

void FileSaveOptionsJpeg::SaveOptions()
{
    Values v;
    put(v, "FileOptions/Jpeg/UsedProfile", used.testFlag(CapProfile));
    put(v, "FileOptions/Jpeg/UsedExif", used.testFlag(CapExif));
    put(v, "FileOptions/Jpeg/Quality", quality);
    WriteFileOptions(std::move(v));
}

// ---- PNG -------------------------------------------------------------------------------

FileSaveOptionsPNG::FileSaveOptionsPNG(const FileFormatBase* format, DS::ColorSpace space, DS::ChannelType type,
                                       BaseCaps caps, LostFeatures lost, bool withPage)
    : FileSaveOptionsBase(format, caps, lost), colorSpace(space)
{
    LoadOptions();
    bitDepth = type == DS::TypeUInt16 ? 16 : 8;
    colorType = ColorTypeFor();
    if (withPage) page = new SaveOptionsPNG(this);
}

FileSaveOptionsPNG::~FileSaveOptionsPNG() { SaveOptions(); }

uint8_t FileSaveOptionsPNG::ColorTypeFor() const
{
    // Indexed is tested first because its type ignores alpha. The other results are 0 for Gray, 2
    // for colour, 4 for Gray with alpha and 6 for colour with alpha.
    if (colorSpace == DS::ColorSpaceIndexed) return 3;
    return uint8_t((Keeps(CapAlpha) ? 4 : 0) + (colorSpace != DS::ColorSpaceGray ? 2 : 0));
}

void FileSaveOptionsPNG::LoadOptions()
{
    QSettings* s = FileOptionsStore();
    if (!s) return;
    SetUsedAlpha(readBool(s, "FileOptions/PNG/UsedAlpha", true));
    SetUsedProfile(readBool(s, "FileOptions/PNG/UsedProfile", true));
    interlaced = readBool(s, "FileOptions/PNG/Interlaced", false);
    resolution = readBool(s, "FileOptions/PNG/Resolution", true);
    compression = std::min<uint32_t>(readUInt(s, "FileOptions/PNG/Compression", 6), 9);
}

void FileSaveOptionsPNG::SaveOptions()
{
    Values v;
    put(v, "FileOptions/PNG/UsedAlpha", used.testFlag(CapAlpha));
    put(v, "FileOptions/PNG/UsedProfile", used.testFlag(CapProfile));
    put(v, "FileOptions/PNG/Interlaced", interlaced);
    put(v, "FileOptions/PNG/Resolution", resolution);
    put(v, "FileOptions/PNG/Compression", compression);
    WriteFileOptions(std::move(v));
}

// ---- PSD and PSB -----------------------------------------------------------------------

FileSaveOptionsPSD::FileSaveOptionsPSD(const FileFormatBase* format, DS::ColorSpace space, DS::ChannelType type,
                                       BaseCaps caps, LostFeatures lost, unsigned short v, bool withPage)
    : FileSaveOptionsBase(format, caps, lost), colorSpace(space), bitsPerSample(0), version(v)
{
    LoadOptions();
    bitsPerSample = BitsPerSample(type);
    if (withPage) page = new SaveOptionsPSD(this);
}

FileSaveOptionsPSD::~FileSaveOptionsPSD() { SaveOptions(); }

// PSD and PSB share these keys, since the version is not part of them: the choices made for one
// are the starting point of the other.
void FileSaveOptionsPSD::LoadOptions()
{
    QSettings* s = FileOptionsStore();
    if (!s) return;
    SetUsedAlpha(readBool(s, "FileOptions/PSD/UsedAlpha", true));
    SetUsedProfile(readBool(s, "FileOptions/PSD/UsedProfile", true));
    SetUsedExif(readBool(s, "FileOptions/PSD/UsedExif", true));
    SetUsedLayers(readBool(s, "FileOptions/PSD/UsedLayers", true));
}

void FileSaveOptionsPSD::SaveOptions()
{
    Values v;
    put(v, "FileOptions/PSD/UsedAlpha", used.testFlag(CapAlpha));
    put(v, "FileOptions/PSD/UsedProfile", used.testFlag(CapProfile));
    put(v, "FileOptions/PSD/UsedExif", used.testFlag(CapExif));
    put(v, "FileOptions/PSD/UsedLayers", used.testFlag(CapLayers));
    WriteFileOptions(std::move(v));
}

// ---- TIFF ------------------------------------------------------------------------------

FileSaveOptionsTiff::FileSaveOptionsTiff(const FileFormatBase* format, DS::ColorSpace space, DS::ChannelType type,
                                         const Detail::SizeT<int>& size, BaseCaps caps, LostFeatures lost,
                                         bool withPage)
    : FileSaveOptionsBase(format, caps, lost), colorSpace(space)
{
    // Negative sides count as 0, and 64-bit arithmetic keeps the pixel count of a huge image from
    // overflowing.
    const int64_t width = std::max(0, size.width), height = std::max(0, size.height);
    smallImage = width * height < 5000000;
    minRowsPerStrip = 1;
    // No strip holds more than 32 MiB of pixels. An image without width or without standard
    // channels gets no strips at all.
    const int64_t channels = DS::ChannelSet::standardChannels(space, true).count();
    const int64_t bytes = DS::channelTypeSize(type);
    maxRowsPerStrip = 0;
    // Four channels of 4 bytes at width 10000 give 33554432 / 4 / 4 / 10000 = 209 rows; one-byte
    // samples would give 838 and are cut to 320. The result is also 0 when a single row exceeds
    // the limit, as with four one-byte channels at width 9000000.
    if (width > 0 && channels > 0 && bytes > 0)
        maxRowsPerStrip = uint32_t(std::min<int64_t>(320, ((33554432 / channels) / bytes) / width));
    stripsAllowed = maxRowsPerStrip != 0;

    LoadOptions();
    // The layout values are set from the image after loading, so each new object starts with these
    // and not with the ones SaveOptions wrote. A large image gets division 1, or 2 when strips are
    // not allowed.
    division = smallImage ? 0 : stripsAllowed ? 1 : 2;
    tileWidth = tileHeight = 64;
    // Starts at 20 rows, or at the limit if that is lower: a limit of 7 gives 7. The inner maximum
    // keeps the value at 1 when the limit is 0.
    rowsPerStrip = std::min<uint32_t>(20, std::max<uint32_t>(1, maxRowsPerStrip));

    // A bit mask: 16 is the bit for JPEG, so 31 includes it and 15 does not. This needs the alpha
    // choice from LoadOptions.
    allowedCompressions = (type == DS::TypeUInt8 && !Keeps(CapAlpha)) ? 31 : 15;
    if (compression == 7 && !(allowedCompressions & 16)) {
        compression = 1;
        warnings.append(FormatText("JPEG compression holds only 8-bit images without alpha: the image is written "
                                   "uncompressed instead"));
    }
    bitsPerSample = BitsPerSample(type);
    if (withPage) page = new SaveOptionsTiff(this);
}

FileSaveOptionsTiff::~FileSaveOptionsTiff() { SaveOptions(); }

void FileSaveOptionsTiff::LoadOptions()
{
    QSettings* s = FileOptionsStore();
    if (!s) return;
    SetUsedAlpha(readBool(s, "FileOptions/Tiff/UsedAlpha", true));
    SetUsedProfile(readBool(s, "FileOptions/Tiff/UsedProfile", true));
    SetUsedExif(readBool(s, "FileOptions/Tiff/UsedExif", true));
    planar = uint16_t(readUInt(s, "FileOptions/Tiff/Planar", 1));
    if (planar != 1 && planar != 2) planar = 1;
    quality = std::min<uint32_t>(readUInt(s, "FileOptions/Tiff/Quality", 100), 100);
    compression = uint16_t(readUInt(s, "FileOptions/Tiff/Compression", 1));
    // 32946 is the older TIFF code for Deflate and is turned into the current one, 8. The others
    // that pass are 1 none, 5 LZW, 7 JPEG and 32773 PackBits; an unlisted code becomes
    // uncompressed.
    if (compression == 32946)
        compression = 8;
    else if (compression != 1 && compression != 5 && compression != 7 && compression != 8 && compression != 32773)
        compression = 1;
    // 18761 is 0x4949, the TIFF mark II of little-endian files, and 19789 is 0x4D4D, the mark MM
    // of big-endian ones.
    byteOrder = uint16_t(readUInt(s, "FileOptions/Tiff/Format", 18761));
    if (byteOrder != 18761 && byteOrder != 19789) byteOrder = 18761;
}

void FileSaveOptionsTiff::SaveOptions()
{
    Values v;
    put(v, "FileOptions/Tiff/UsedAlpha", used.testFlag(CapAlpha));
    put(v, "FileOptions/Tiff/UsedProfile", used.testFlag(CapProfile));
    put(v, "FileOptions/Tiff/UsedExif", used.testFlag(CapExif));
    put(v, "FileOptions/Tiff/UsedLayers", used.testFlag(CapLayers));
    put(v, "FileOptions/Tiff/Planar", planar);
    put(v, "FileOptions/Tiff/Quality", quality);
    put(v, "FileOptions/Tiff/Compression", compression);
    put(v, "FileOptions/Tiff/Division", division);
    put(v, "FileOptions/Tiff/Format", byteOrder);
    put(v, "FileOptions/Tiff/TileWidth", tileWidth);
    put(v, "FileOptions/Tiff/TileHeight", tileHeight);
    put(v, "FileOptions/Tiff/RowsPerStrip", rowsPerStrip);
    WriteFileOptions(std::move(v));
}

}  // namespace Nemro::Document::FileFormat
