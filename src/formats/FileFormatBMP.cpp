/*
 * Reads and writes BMP files by driving a BmpFileStruct, which each operation builds anew over the
 * caller's device. Reading passes CanLoadFile first, then fills the struct from both headers, and
 * after that asks it for the profile, the pixels or the metadata, since these rest on header
 * fields. Saving fills the same struct from the options, writes provisional headers, streams the
 * rows and then goes back to write the headers again with the final size. No image state stays in
 * the format object between calls.
 */
#include "formats/FileFormatBMP.h"

#include <cmath>

#include <QIODevice>
#include <QtDebug>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "formats/BmpFileStruct.h"
#include "formats/base/FileFormatError.h"
#include "formats/FileSaveOptions.h"
#include "formats/JpegFileStruct.h"
#include "formats/base/ProgressHelper.h"
#include "formats/FormatSlots.h"
#include "formats/PathOptions.h"

namespace Nemro::Document::FileFormat {

namespace FileFormatBMPLocal {

// BMP counts pixels per metre, the metadata per centimetre (unit 3): 2835 a metre becomes 28.35.
// If either axis is zero or negative, both are replaced by 72 per inch (unit 2), so the two axes
// always share one unit.
void addMetadata(const BmpFileStruct& bmp, shared_ptr<MetaData>& metadata)
{
    double x = bmp.xPelsPerMeter / 100.0, y = bmp.yPelsPerMeter / 100.0;
    int unit = 3;
    if (!(x > 0 && y > 0)) {
        x = y = 72.0;
        unit = 2;
    }
    PContainerNode root;
    PContainerNode std = ChildContainer(root, "STD");
    std.AddNode(PDataNode("XResolution", x));
    std.AddNode(PDataNode("YResolution", y));
    std.AddNode(PDataNode("ResolutionUnit", unit));
    std.AddNode(PDataNode("Width", bmp.Width()));
    std.AddNode(PDataNode("Height", bmp.Height()));
    // The hint goes under TMP, a section that FileFormatBase::CollectFeatures leaves out, so it
    // does not count as a feature that another format would lose.
    ChildContainer(ChildContainer(root, "TMP"), "FileHints").AddNode(PDataNode("FileFormat", QStringLiteral("BMP")));
    NodeContainerToMetaData(metadata, root);
}

// The facts GetImageInfo gives, from the headers read.
void imageInfo(const BmpFileStruct& bmp, ImageInfoStruct& info)
{
    // Height() is the magnitude, so a top-down file, whose header height is negative, reports a
    // positive height here.
    info.width = int32_t(bmp.Width());
    info.height = int32_t(bmp.Height());
    info.colorSpace = bmp.colorSpace;
    switch (bmp.bitCount) {
    case 1:
    case 4:
    case 8:
        info.bitsPerSample = bmp.bitCount;
        info.samplesPerPixel = 1;
        break;
    // A 16-bit pixel is reported as four samples of 4 bits; the channel masks are not consulted
    // here.
    case 16:
        info.bitsPerSample = 4;
        info.samplesPerPixel = 4;
        break;
    case 24:
        info.bitsPerSample = 8;
        info.samplesPerPixel = 3;
        break;
    case 32:
        info.bitsPerSample = 8;
        info.samplesPerPixel = 4;
        break;
    // Another bit count leaves both sample fields as the caller initialised them.
    default: break;
    }
}

// Must run before the struct is asked for sizes, profile, codec or pixels: a new BmpFileStruct has
// zero in its header fields.
void readHeaders(BmpFileStruct& bmp)
{
    bmp.GetFileHeader();
    bmp.GetInfoHeader();
}

}  // namespace FileFormatBMPLocal

// The caller owns the returned object.
FileFormatBase* CreateFileFormatBMP() { return new FileFormatBMP; }

FileFormatBMP::~FileFormatBMP() = default;

QByteArray FileFormatBMP::GetExtension() const { return "bmp"; }
QString FileFormatBMP::GetFilter() const { return QStringLiteral("Windows Bitmap (*.bmp)"); }
// With just these two bits, CollectFeatures flags a document's own profile, EXIF data, layers and
// snapshots as lost for BMP.
BaseCaps FileFormatBMP::GetBaseCaps() const { return BaseCaps(CapSave | CapAlpha); }
// The largest value of the signed 32-bit width and height fields of the header.
uint32_t FileFormatBMP::GetMaxSaveSide() const { return 2147483647u; }
int FileFormatBMP::GetFormatId() const { return 1; }

// Gray stays gray and each other space becomes RGB. CollectFeatures compares the result with its
// argument, so CMYK or Lab raises LostColorSpace.
DS::ColorSpace FileFormatBMP::TrueColorSpace(DS::ColorSpace space) const
{
    return space == DS::ColorSpaceGray ? DS::ColorSpaceGray : DS::ColorSpaceRGB;
}
DS::ChannelType FileFormatBMP::TrueChannelType(DS::ChannelType) const { return DS::TypeUInt8; }
// Gray is given without alpha and RGB with it. ConvertDataToCaps takes the colour channels from
// this set but then lets the source plane decide about alpha.
DS::ChannelSet FileFormatBMP::TrueChannelSet(const DS::ChannelSet& set) const
{
    return set.colorSpace() == DS::ColorSpaceGray ? DS::ChannelSet::standardChannels(DS::ColorSpaceGray, false)
                                                  : DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true);
}

// Opens the device if it is not already open for reading and leaves it open, since the reading
// methods go on to use it after this check.
bool FileFormatBMP::CanLoadFile(QIODevice* device) const
{
    if (!device) return false;
    if (!(device->isOpen() && device->isReadable()) && !device->open(QIODevice::ReadOnly)) {
        SetLastError(FormatText("Can not open file"));
        return false;
    }
    // The test looks at the start of the file wherever the caller left the position, and peek()
    // does not consume the two bytes.
    device->seek(0);
    if (device->peek(2) != QByteArray("BM")) {
        SetLastError(FormatText("Bad File Format"));
        return false;
    }
    return true;
}

bool FileFormatBMP::LoadPlane(QIODevice* device, DS::PixelPlane& plane, DS::ProfilePtr& profile,
                              shared_ptr<MetaData>& metadata, QImage* thumbnail, DS::ProgressData* progress) const
{
    if (!CanLoadFile(device)) return false;
    return GuardFormatOperation("FileFormatBMP::LoadPlane()", m_lastError, [&] {
        BmpFileStruct bmp(device);
        FileFormatBMPLocal::readHeaders(bmp);
        // Metadata is filled only for a caller that brought an object to receive it.
        if (metadata) FileFormatBMPLocal::addMetadata(bmp, metadata);
        // A file without a usable embedded profile gets the registry's profile for its colour
        // space.
        if (!bmp.LoadICCProfile(profile)) profile = RegistryProfile(bmp.colorSpace);
        if (thumbnail) {
            DS::PixelPlane reduced;
            // One call yields both the full plane and the reduced copy, so the pixels are not
            // requested a second time for the thumbnail. The copy is a separate plane and needs
            // its profile set before it is converted.
            bmp.ReadImage(plane, reduced, TwoMaxThumbnailSize, progress);
            reduced.setProfile(profile);
            DS::ThumbnailToQImage(*thumbnail, reduced, 256);
        } else {
            // Scale 1 is the full size.
            bmp.ReadScaledImage(plane, 1, progress);
        }
        CheckMonotone(plane);
        return true;
    });
}

bool FileFormatBMP::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    // Without a metadata object there is nowhere to put the result, which counts as failure.
    if (!CanLoadFile(device) || !metadata) return false;
    return RunQuietly(*this, [&] {
        BmpFileStruct bmp(device);
        FileFormatBMPLocal::readHeaders(bmp);
        FileFormatBMPLocal::addMetadata(bmp, metadata);
        return true;
    });
}

bool FileFormatBMP::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device)) return false;
    return RunQuietly(*this, [&] {
        BmpFileStruct bmp(device);
        FileFormatBMPLocal::readHeaders(bmp);
        FileFormatBMPLocal::imageInfo(bmp, info);
        return true;
    });
}

bool FileFormatBMP::LoadHeader(QIODevice* device, ImageHeader& header) const
{
    if (!CanLoadFile(device)) return false;
    return GuardFormatOperation("FileFormatBMP::LoadHeader()", m_lastError, [&] {
        BmpFileStruct bmp(device);
        FileFormatBMPLocal::readHeaders(bmp);
        if (header.metadata) FileFormatBMPLocal::addMetadata(bmp, header.metadata);
        if (!bmp.LoadICCProfile(header.profile)) header.profile = RegistryProfile(bmp.colorSpace);
        bmp.SetCodec(bmp.compression, bmp.bitCount);
        header.size = Detail::SizeT<int>(int(bmp.Width()), int(bmp.Height()));
        // Alpha is announced for every file here, whatever its bit count.
        header.channels = DS::ChannelSet::standardChannels(bmp.colorSpace, true);
        header.type = DS::TypeUInt8;
        // Goes through imageInfo() so that samplesPerPixel agrees with what GetImageInfo reports:
        // 1 for up to 8 bits, 3 for 24, 4 for 16 and 32.
        ImageInfoStruct info;
        FileFormatBMPLocal::imageInfo(bmp, info);
        header.samplesPerPixel = info.samplesPerPixel;
        return true;
    });
}

QList<Detail::SizeT<int>> FileFormatBMP::GetThumbnailSizes(QIODevice* device) const
{
    QList<Detail::SizeT<int>> list;
    if (!CanLoadFile(device)) return list;
    RunQuietly(*this, [&] {
        BmpFileStruct bmp(device);
        FileFormatBMPLocal::readHeaders(bmp);
        // The single entry is the size of the image itself, as LoadThumbnail makes its thumbnail
        // from the main pixels. If the headers cannot be read, this line is not reached and the
        // list stays empty.
        list.append(Detail::SizeT<int>(int(bmp.Width()), int(bmp.Height())));
        return true;
    });
    return list;
}

bool FileFormatBMP::LoadThumbnail(QIODevice* device, QImage& image, unsigned int size, DS::ProgressData* progress) const
{
    if (!CanLoadFile(device)) return false;
    return RunQuietly(*this, [&] {
        BmpFileStruct bmp(device);
        FileFormatBMPLocal::readHeaders(bmp);
        DS::PixelPlane plane;
        // The rows are reduced by 1, 2, 4 or 8 while they are read, so a large image need not be
        // held at full size; ThumbnailToQImage then brings the plane to the requested size.
        bmp.ReadScaledImage(plane, BmpFileStruct::ScaleFor(bmp.Width(), bmp.Height(), size), progress);
        DS::ProfilePtr profile;
        bmp.LoadICCProfile(profile);
        // The space is taken from the plane just read, so the profile is checked against the
        // channels that will really be converted. One that does not fit is replaced by
        // VerificationProfile.
        const DS::ColorSpace space = plane.channelSet(DS::FilterColor).colorSpace();
        if (profile)
            FileFormatBase::VerificationProfile(profile, space);
        else
            profile = RegistryProfile(space);
        plane.setProfile(profile);
        return DS::ThumbnailToQImage(image, plane, int(size));
    });
}

// Differs from CreateSaveOptions only in the last constructor argument, false here and true there.
SaveOptionsPtr FileFormatBMP::CreateNativeSaveOptions(DS::ColorSpace space, DS::ChannelType type,
                                                      const Detail::SizeT<int>&, BaseCaps caps, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsBMP(this, space, type, caps, lost, false));
}

SaveOptionsPtr FileFormatBMP::CreateSaveOptions(DS::ColorSpace space, DS::ChannelType type, const Detail::SizeT<int>&,
                                                BaseCaps caps, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsBMP(this, space, type, caps, lost, true));
}

bool FileFormatBMP::Save(const SaveOptionsPtr& options, DS::ProgressData* progress) const
{
    // Null options and options made by another format both fail the cast and end in the same error
    // as a missing device.
    const auto* o = dynamic_cast<const FileSaveOptionsBMP*>(options.get());
    if (!o || !o->device) {
        SetLastError(FormatText("Can not open file"));
        return false;
    }
    const DS::PixelPlane& plane = o->plane;
    const DS::ColorSpace space = plane.channelSet(3).colorSpace();
    if (space != DS::ColorSpaceGray && space != DS::ColorSpaceRGB) {
        FormatLogCritical("FileFormatBMP::Save() : Unsupported color space\n");
        SetLastError(FormatText("Unsupported color space!"));
        return false;
    }
    // The depths that the row formats and row sizes below are written for.
    const unsigned bits = o->bitsPerPixel;
    if (bits != 8 && bits != 24 && bits != 32) {
        SetLastError(FormatText("Unsupported bit depth!"));
        return false;
    }
    return GuardFormatOperation("FileFormatBMP::Save()", m_lastError, [&] {
        // Without 32 bits there is no room for the alpha: the image is composited onto white.
        DS::PixelPlane flattened;
        // CollectFeatures sets CapAlpha only if some alpha is not fully opaque, so an opaque alpha
        // channel is left out without compositing and without the warning.
        const bool flatten = bits != 32 && o->caps.testFlag(CapAlpha) && plane.hasChannel(DS::Alpha);
        if (flatten) {
            flattened = plane;
            UniteWithWhite(flattened);
            AddWarning(FormatText("The transparency was composited onto white."));
        }
        const DS::PixelPlane& pixels = flatten ? flattened : plane;
        BmpFileStruct bmp(o->device);
        const int w = plane.width(), h = plane.height();
        bmp.headerSize = 40;
        bmp.width = w;
        bmp.planes = 1;
        bmp.bitCount = uint16_t(bits);
        // Run-length coding applies to 8 bits only; with 24 or 32 the compress option has no
        // effect.
        const bool rle = o->compress && bits == 8;
        bmp.compression = rle ? 1 : 0;
        if (rle) bmp.SetCodec(1, bits);
        bmp.imageSize = 0;
        // Pixels per metre: an inch is 0.0254 m.
        double x = JpegFileStruct::ScreenResolution(), y = x;
        bool perInch = true;
        const QVariant sx = StdValue(o->metadata, "XResolution"), sy = StdValue(o->metadata, "YResolution"),
                       su = StdValue(o->metadata, "ResolutionUnit");
        // The stored resolution is used only when both axes and the unit are present; otherwise
        // the screen resolution in pixels per inch stands.
        if (sx.isValid() && sy.isValid() && su.isValid()) {
            x = sx.toDouble();
            y = sy.toDouble();
            // Unit 2 means inches; any other unit is taken as centimetres.
            perInch = su.toUInt() == 2;
        }
        // 72 per inch is 72 / 0.0254 = 2834.6, rounded to 2835; 28.35 per centimetre gives the
        // same 2835. The clamp keeps the cast to int32_t in range, and a NaN or infinity becomes
        // 0, which the check below replaces.
        auto perMetre = [](double v, bool inch) {
            const double m = std::round(inch ? v / 0.0254 : v * 100.0);
            return int32_t(std::isfinite(m) ? std::clamp(m, 0.0, 2147483647.0) : 0.0);
        };
        bmp.xPelsPerMeter = perMetre(x, perInch);
        bmp.yPelsPerMeter = perMetre(y, perInch);
        // A resolution that rounds to no pixel a metre (or none that is a number) is none: the
        // default instead.
        if (bmp.xPelsPerMeter <= 0 || bmp.yPelsPerMeter <= 0)
            bmp.xPelsPerMeter = bmp.yPelsPerMeter = perMetre(JpegFileStruct::ScreenResolution(), true);
        bmp.colorsUsed = 0;
        bmp.colorsImportant = 0;
        // The sign of the height tells readers the row order: negative is top-down, positive
        // bottom-up. The loops below choose y by the same flag, and the two must agree or the
        // image is stored upside down.
        bmp.height = o->flipped ? -h : h;
        const bool gray = space == DS::ColorSpaceGray && bits == 8;
        // The headers take 14 + 40 = 54 bytes; a gray file adds 256 table entries of 4 bytes, 54 +
        // 1024 = 1078.
        bmp.pixelOffset = gray ? 1078 : 54;
        // The length is not known until the rows are encoded, so this first header just takes up
        // its place in the file.
        bmp.fileSize = 0;
        bmp.WriteHeader();
        // Entry i is the gray of level i, so each pixel byte can be the gray sample itself.
        if (gray) {
            unsigned char table[1024];
            for (int i = 0; i < 256; ++i) {
                table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = static_cast<unsigned char>(i);
                table[4 * i + 3] = 0;
            }
            bmp.WriteBuffer(table, 1024);
        }
        ProgressHelper helper(progress);
        helper.setEstimate(h);
        // BMP stores blue first; Channel(-1) ends each list.
        static const DS::Channel bgr[] = {DS::Blue, DS::Green, DS::Red, DS::Channel(-1)};
        static const DS::Channel bgra[] = {DS::Blue, DS::Green, DS::Red, DS::Alpha,
                                           DS::Channel(-1)};
        const DS::PixelFormat format = bits == 8    ? DS::PixelFormat(DS::ChannelSet::standardChannels(DS::ColorSpaceGray, false), DS::TypeUInt8)
                                       : bits == 24 ? DS::PixelFormat(bgr, DS::TypeUInt8)
                                                    : DS::PixelFormat(bgra, DS::TypeUInt8);
        // BMP rows are padded to a multiple of 4 bytes. For w = 5 that is 8 bytes at 8 bits, 16
        // (from 15) at 24 bits, and 20 at 32 bits, which needs no padding.
        const size_t rowBytes = bits == 8 ? ((size_t(w) + 3) & ~size_t(3)) : bits == 24 ? ((size_t(w) * 3 + 3) & ~size_t(3)) : size_t(w) * 4;
        std::vector<unsigned char> row(rowBytes, 0);
        // A plane without alpha supplies no alpha bytes, and zeros left there would mean a
        // transparent image, so they are preset to 255.
        const bool opaqueAlpha = bits == 32 && !pixels.channelReadOnly(DS::Alpha);
        // A gray image in 32 bits: its gray and alpha, spread over blue, green, red and alpha.
        const bool grayInColour = bits == 32 && space == DS::ColorSpaceGray;
        const DS::PixelFormat grayAlpha(DS::ChannelSet::standardChannels(DS::ColorSpaceGray, true), DS::TypeUInt8);
        std::vector<unsigned char> grayRow(grayInColour ? size_t(w) * 2 : 0);
        unsigned long long written = 0;
        // Bands of whole tile rows: the plane's tiles are each opened once instead of once a row.
        // A band row starts as the row buffer does (zero padding, opaque alpha) and the pixels
        // overwrite the same bytes.
        const unsigned bandRows = unsigned(std::min(h, 64));
        // Bands are limited to 16 MiB of buffer: at 32 bits and 64 rows a width of 65536 still
        // fits exactly, and anything wider goes row by row.
        if (formatPathOptions().bmpTileRowBands && !grayInColour && rowBytes * bandRows <= (16u << 20)) {
            std::vector<unsigned char> band(rowBytes * bandRows, 0);
            if (opaqueAlpha)
                for (size_t k = 3; k < band.size(); k += 4) band[k] = 255;
            int top = -1;
            for (int i = 0; i < h; ++i) {
                const int y = o->flipped ? i : h - 1 - i;
                // top is the first row of the 64-row tile band that holds y. With h = 100 written
                // bottom-up, y = 99 loads rows 64 to 99 and y = 63 loads rows 0 to 63. As y moves
                // one way only, each band is fetched once; the initial -1 forces the first fetch.
                if (y - y % 64 != top) {
                    top = y - y % 64;
                    DS::getData(pixels, Detail::RectT<int>(0, top, w, std::min(h, top + 64)), band.data(),
                                unsigned(rowBytes), format);
                }
                // The run-length codec takes the w pixels without padding, while a plain row goes
                // out with its padding bytes.
                written += unsigned(bmp.WriteEncoded(band.data() + size_t(y - top) * rowBytes,
                                                     rle ? unsigned(w) : unsigned(rowBytes)));
                helper.NextStep();
            }
        } else {
            for (int i = 0; i < h; ++i) {
                const int y = o->flipped ? i : h - 1 - i;
                // The buffer is reused, so it is reset to zero padding and opaque alpha before
                // each row is laid over it.
                std::fill(row.begin(), row.end(), 0);
                if (opaqueAlpha)
                    for (int xx = 0; xx < w; ++xx) row[size_t(xx) * 4 + 3] = 255;
                if (grayInColour) {
                    // As above, 255 stands for the alpha of a plane that has none.
                    for (int xx = 0; xx < w; ++xx) grayRow[size_t(xx) * 2 + 1] = 255;
                    DS::getData(pixels, Detail::RectT<int>(0, y, w, y + 1), grayRow.data(), unsigned(grayRow.size()),
                                grayAlpha);
                    for (int xx = 0; xx < w; ++xx) {
                        unsigned char* p = &row[size_t(xx) * 4];
                        p[0] = p[1] = p[2] = grayRow[size_t(xx) * 2];
                        p[3] = grayRow[size_t(xx) * 2 + 1];
                    }
                } else {
                    DS::getData(pixels, Detail::RectT<int>(0, y, w, y + 1), row.data(), unsigned(row.size()), format);
                }
                written += unsigned(bmp.WriteEncoded(row.data(), rle ? unsigned(w) : unsigned(row.size())));
                helper.NextStep();
            }
        }
        // The size field has 32 bits; a longer file records the largest value instead of a wrapped
        // one.
        bmp.fileSize = uint32_t(std::min<unsigned long long>(bmp.pixelOffset + written, 0xFFFFFFFFull));
        // Going back over the provisional header requires a device that can seek.
        if (!bmp.Seek(0)) throw FileFormatError(FormatText("Write error!"));
        bmp.WriteHeader();
        return true;
    });
}

}  // namespace Nemro::Document::FileFormat
