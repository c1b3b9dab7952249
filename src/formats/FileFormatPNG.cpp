/*
 * Reads and writes PNG images by driving a PngFileStruct that lives for one call and holds the
 * header and chunk values of one file. The loading methods go through CanLoadFile, call
 * ReadHeader, and only then use its fields or read the profile, pixels and metadata. LoadPlane,
 * LoadHeader and Save run inside GuardFormatOperation, the probing methods inside RunQuietly.
 * Saving takes its input from a FileSaveOptionsPNG and writes the chunks in file order, with the
 * profile before the image data and IEND last.
 */
#include "formats/FileFormatPNG.h"

#include <cmath>

#include <QIODevice>
#include <QtDebug>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "formats/base/FileFormatError.h"
#include "formats/FileSaveOptions.h"
#include "formats/JpegFileStruct.h"
#include "formats/PngFileStruct.h"
#include "formats/base/ProgressHelper.h"
#include "formats/SaveArray.h"
#include "formats/FormatSlots.h"

namespace Nemro::Document::FileFormat {

namespace {

// Whether a metadata section or one below it holds an entry.
bool holdsEntries(const shared_ptr<MetaDataSection>& section, int depth = 0)
{
    // A null section counts as empty, so the result of GetSection can be passed in unchecked. The
    // depth limit ends the recursion in a very deep or circular tree: depths 0 to 64 are searched,
    // and anything below counts as empty.
    if (!section || depth > 64) return false;
    if (!section->Entries().empty()) return true;
    for (const auto& sub : section->Subsections())
        if (holdsEntries(sub, depth + 1)) return true;
    return false;
}

}  // namespace

namespace FileFormatPNGLocal {

// Needs a png whose ReadHeader has run. The values are gathered in a node tree first and handed to
// the metadata in one call at the end. DateTime is added only when ReadtIME succeeds, so a missing
// node means that the file gave no time.
void addMetadata(PngFileStruct& png, shared_ptr<MetaData>& metadata)
{
    PContainerNode root;
    PContainerNode std = ChildContainer(root, "STD");
    std.AddNode(PDataNode("XResolution", png.resolutionX));
    std.AddNode(PDataNode("YResolution", png.resolutionY));
    std.AddNode(PDataNode("ResolutionUnit", int(png.resolutionUnit)));
    std.AddNode(PDataNode("Width", unsigned(png.width)));
    std.AddNode(PDataNode("Height", unsigned(png.height)));
    PContainerNode tmp = ChildContainer(root, "TMP");
    ChildContainer(tmp, "FileHints").AddNode(PDataNode("FileFormat", QStringLiteral("PNG")));
    if (png.ReadtIME()) ChildContainer(tmp, "IFD0").AddNode(PDataNode("DateTime", png.modificationTime));
    NodeContainerToMetaData(metadata, root);
}

}  // namespace FileFormatPNGLocal

FileFormatBase* CreateFileFormatPNG() { return new FileFormatPNG; }

FileFormatPNG::~FileFormatPNG() = default;

QByteArray FileFormatPNG::GetExtension() const { return "png"; }
QString FileFormatPNG::GetFilter() const { return QStringLiteral("Portable Network Graphics (*.png)"); }
BaseCaps FileFormatPNG::GetBaseCaps() const { return BaseCaps(CapSave | CapAlpha | CapProfile); }
uint32_t FileFormatPNG::GetMaxSaveSide() const { return FileFormatBase::GetMaxSaveSide(); }
int FileFormatPNG::GetFormatId() const { return 2; }

// PNG has no CMYK or Lab colour type, so those become RGB. Save refuses a plane in any space but
// these two, so a new value here needs a matching change there.
DS::ColorSpace FileFormatPNG::TrueColorSpace(DS::ColorSpace space) const
{
    return space == DS::ColorSpaceGray ? DS::ColorSpaceGray : DS::ColorSpaceRGB;
}
// Only 16-bit integers keep their depth; a float image is mapped to 8 bits, not to 16.
DS::ChannelType FileFormatPNG::TrueChannelType(DS::ChannelType type) const
{
    return type == DS::TypeUInt16 ? DS::TypeUInt16 : DS::TypeUInt8;
}
DS::ChannelSet FileFormatPNG::TrueChannelSet(const DS::ChannelSet& set) const
{
    return DS::ChannelSet::standardChannels(TrueColorSpace(set.colorSpace()), true);
}

// A device that is not yet readable is opened here and stays open for the caller. A null device
// fails without setting an error text.
bool FileFormatPNG::CanLoadFile(QIODevice* device) const
{
    if (!device) return false;
    if (!(device->isOpen() && device->isReadable()) && !device->open(QIODevice::ReadOnly)) {
        SetLastError(FormatText("Can not open file"));
        return false;
    }
    // Probing starts at the beginning wherever the device stood. The peek below does not advance,
    // so the reader that follows still meets the signature.
    device->seek(0);
    // A file shorter than eight bytes yields a shorter array and fails the same comparison.
    if (device->peek(8) != QByteArray("\x89PNG\r\n\x1a\n", 8)) {
        SetLastError(FormatText("Bad File Format"));
        return false;
    }
    return true;
}

// Do not rely on the caller's plane or profile after a false return: the profile is replaced
// before the pixels are read, and the pixels are decoded directly into the plane.
bool FileFormatPNG::LoadPlane(QIODevice* device, DS::PixelPlane& plane, DS::ProfilePtr& profile,
                              shared_ptr<MetaData>& metadata, QImage* thumbnail, DS::ProgressData* progress) const
{
    if (!CanLoadFile(device)) return false;
    return GuardFormatOperation("FileFormatPNG::LoadPlane()", m_lastError, [&] {
        PngFileStruct png(device);
        png.ReadHeader();
        DS::ProfilePtr read;
        png.ReadProfile(read);
        // A null pointer, not a return value, tells that no embedded profile was read. The
        // registry profile for the file's colour space then takes its place, which needs the
        // header to be read already.
        profile = read ? read : RegistryProfile(png.colorSpace);
        if (thumbnail) {
            DS::PixelPlane reduced;
            // One pass over the file fills both the full plane and the reduced one, so the preview
            // costs no second decoding.
            png.ReadImage(plane, reduced, TwoMaxThumbnailSize, progress);
            // The reduced plane is a fresh local, so it is given the profile before it is
            // converted for display.
            reduced.setProfile(profile);
            DS::ThumbnailToQImage(*thumbnail, reduced, 256);
        } else {
            png.ReadScaledImage(plane, 1, progress);
        }
        if (metadata) FileFormatPNGLocal::addMetadata(png, metadata);
        CheckMonotone(plane);
        // Warnings are passed on last, so a load that throws reports its error without them.
        for (const QString& warning : png.warnings) AddWarning(warning);
        return true;
    });
}

// Describes the image without decoding its pixels. header.metadata works both ways: a null pointer
// on entry means that the caller wants no metadata, and none is collected.
bool FileFormatPNG::LoadHeader(QIODevice* device, ImageHeader& header) const
{
    if (!CanLoadFile(device)) return false;
    return GuardFormatOperation("FileFormatPNG::LoadHeader()", m_lastError, [&] {
        PngFileStruct png(device);
        png.ReadHeader();
        DS::ProfilePtr read;
        png.ReadProfile(read);
        header.profile = read ? read : RegistryProfile(png.colorSpace);
        header.size = Detail::SizeT<int>(int(png.width), int(png.height));
        header.channels = DS::ChannelSet::standardChannels(png.colorSpace, true);
        header.type = png.channelType;
        header.samplesPerPixel = png.samplesPerPixel;
        if (header.metadata) FileFormatPNGLocal::addMetadata(png, header.metadata);
        for (const QString& warning : png.warnings) AddWarning(warning);
        return true;
    });
}

bool FileFormatPNG::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    // The caller must supply the metadata object. With a good file and a null pointer the call
    // fails without an error text of its own.
    if (!CanLoadFile(device) || !metadata) return false;
    return RunQuietly(*this, [&] {
        PngFileStruct png(device);
        png.ReadHeader();
        FileFormatPNGLocal::addMetadata(png, metadata);
        return true;
    });
}

bool FileFormatPNG::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device)) return false;
    return RunQuietly(*this, [&] {
        PngFileStruct png(device);
        png.ReadHeader();
        info.width = int32_t(png.width);
        info.height = int32_t(png.height);
        info.bitsPerSample = png.bitDepth;
        info.samplesPerPixel = png.samplesPerPixel;
        info.colorSpace = png.colorSpace;
        return true;
    });
}

// The full image is the one size offered, because LoadThumbnail makes its result by reducing it.
// The size is appended only after ReadHeader returns, so a damaged file gives an empty list.
QList<Detail::SizeT<int>> FileFormatPNG::GetThumbnailSizes(QIODevice* device) const
{
    QList<Detail::SizeT<int>> list;
    if (!CanLoadFile(device)) return list;
    RunQuietly(*this, [&] {
        PngFileStruct png(device);
        png.ReadHeader();
        list.append(Detail::SizeT<int>(int(png.width), int(png.height)));
        return true;
    });
    return list;
}

bool FileFormatPNG::LoadThumbnail(QIODevice* device, QImage& image, unsigned int size, DS::ProgressData* progress) const
{
    if (!CanLoadFile(device)) return false;
    return RunQuietly(*this, [&] {
        PngFileStruct png(device);
        png.ReadHeader();
        DS::ProfilePtr profile;
        png.ReadProfile(profile);
        DS::PixelPlane plane;
        // The reduction is chosen from the image's and the wanted size, so a large image need not
        // be decoded in full for a small thumbnail.
        png.ReadScaledImage(plane, PngFileStruct::ReductionFor(png.width, png.height, size), progress);
        // The space is taken from the decoded plane, since that is what the profile must fit.
        const DS::ColorSpace space = plane.channelSet(DS::FilterColor).colorSpace();
        if (profile)
            FileFormatBase::VerificationProfile(profile, space);
        else
            profile = RegistryProfile(space);
        plane.setProfile(profile);
        return DS::ThumbnailToQImage(image, plane, int(size));
    });
}

// The last constructor argument is all that separates this from CreateSaveOptions: false here,
// true there. The image size is not used by either.
SaveOptionsPtr FileFormatPNG::CreateNativeSaveOptions(DS::ColorSpace space, DS::ChannelType type,
                                                      const Detail::SizeT<int>&, BaseCaps caps, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsPNG(this, space, type, caps, lost, false));
}

SaveOptionsPtr FileFormatPNG::CreateSaveOptions(DS::ColorSpace space, DS::ChannelType type, const Detail::SizeT<int>&,
                                                BaseCaps caps, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsPNG(this, space, type, caps, lost, true));
}

bool FileFormatPNG::Save(const SaveOptionsPtr& options, DS::ProgressData* progress) const
{
    // Null options and options built for another format both give a null pointer here, and both
    // are reported as a file that cannot be opened.
    const auto* o = dynamic_cast<const FileSaveOptionsPNG*>(options.get());
    if (!o || !o->device) {
        SetLastError(FormatText("Can not open file"));
        return false;
    }
    const DS::PixelPlane& plane = o->plane;
    // Alpha is written only if the options keep it and the plane has such a channel; either one
    // missing gives an opaque file.
    const bool alpha = o->Keeps(CapAlpha) && plane.channelReadOnly(DS::Alpha) != nullptr;
    const DS::ColorSpace space = plane.channelSet(DS::FilterColor).colorSpace();
    // Nothing is converted here: the plane must already be Gray or RGB. The check comes before the
    // first write, so a refused plane leaves the device untouched.
    if (space != DS::ColorSpaceGray && space != DS::ColorSpaceRGB) {
        FormatLogCritical("FileFormatPNG::Save() : Unsupported color space\n");
        SetLastError(FormatText("Unsupported color space!"));
        return false;
    }
    return GuardFormatOperation("FileFormatPNG::Save()", m_lastError, [&] {
        if (plane.width() <= 0 || plane.height() <= 0) throw FileFormatError(FormatText("Damaged file!"));
        PngFileStruct png(o->device);
        png.width = uint32_t(plane.width());
        png.height = uint32_t(plane.height());
        // Any depth other than 16 is written as 8.
        png.bitDepth = o->bitDepth == 16 ? 16 : 8;
        // The colour type is a sum of flags, 2 for colour and 4 for alpha: RGB with alpha gives 6,
        // Gray with alpha 4, plain Gray 0. samplesPerPixel below must agree with it, here 4, 2 and
        // 1.
        png.colorType = uint8_t((space == DS::ColorSpaceRGB ? 2 : 0) + (alpha ? 4 : 0));
        png.compressionMethod = 0;
        png.filterMethod = 0;
        png.interlaceMethod = o->interlaced ? 1 : 0;
        png.samplesPerPixel = uint8_t((space == DS::ColorSpaceRGB ? 3 : 1) + (alpha ? 1 : 0));
        png.WriteHeader();
        // The standard keeps tIME in UTC.
        png.modificationTime = QDateTime::currentDateTimeUtc();
        png.WritetIME();
        png.WritetEXt();
        if (o->resolution) {
            const double screen = JpegFileStruct::ScreenResolution();
            double x = screen, y = screen;
            bool perInch = true;
            const QVariant sx = StdValue(o->metadata, "XResolution"), sy = StdValue(o->metadata, "YResolution"),
                           su = StdValue(o->metadata, "ResolutionUnit");
            // A resolution of zero (or none that is a number) stands for no resolution: the
            // default is written instead.
            if (sx.isValid() && sy.isValid() && su.isValid() && sx.toDouble() > 0 && sy.toDouble() > 0 &&
                std::isfinite(sx.toDouble()) && std::isfinite(sy.toDouble())) {
                // The three values are taken together or not at all, so a stored number is never
                // paired with a default unit. Unit 2 means inches; any other value is treated as
                // centimetres.
                x = sx.toDouble();
                y = sy.toDouble();
                perInch = su.toInt() == 2;
            }
            // pHYs counts pixels per metre. 72 per inch gives 72 / 0.0254 = 2834.6, rounded to
            // 2835; 40 per centimetre gives 4000. The upper bound is the largest four-byte integer
            // PNG allows.
            auto perMetre = [](double v, bool inch) {
                const double m = inch ? v / 0.0254 : v * 100.0;
                return unsigned(std::clamp(std::round(m), 0.0, 2147483647.0));
            };
            // A value can pass the test above and still vanish here: 0.01 per inch is 0.39 per
            // metre and rounds to 0. One such axis replaces both.
            unsigned mx = perMetre(x, perInch), my = perMetre(y, perInch);
            // A resolution that rounds to no pixel a metre is none either: the default instead.
            if (mx == 0 || my == 0) mx = my = perMetre(screen, true);
            png.WritepHYs(mx, my);
        }
        // When the profile is not kept, or the plane has none, the registry profile of the colour
        // space is written instead. PNG requires this chunk ahead of the image data.
        const DS::ProfilePtr profile =
            o->Keeps(CapProfile) && plane.profile() ? plane.profile() : RegistryProfile(space);
        // A profile that cannot be written does not fail the save; it is only logged.
        if (!png.WriteProfile(profile))
            FormatLogWarning("FileFormatPNG::Save() : the colour profile could not be compressed; the file has no iCCP chunk");
        // Nine is the highest zlib level, so a larger setting such as 12 is cut to 9.
        const int level = int(std::min<uint32_t>(o->compression, 9));
        // The sample type must match the bit depth already written in the header, or readers would
        // expect rows of another length.
        if (png.bitDepth == 16)
            png.WriteImage<unsigned short, SaveArray16>(plane, alpha, level, progress);
        else
            png.WriteImage<unsigned char, SaveArray8>(plane, alpha, level, progress);
        png.WriteIEND();
        // The file keeps the resolution, the profile and the software's name: the metadata it has
        // no chunk for is named.
        QStringList left;
        if (o->metadata) {
            // GPS entries are reported under EXIF, so either section alone adds that name once.
            if (holdsEntries(o->metadata->GetSection("EXIF")) || holdsEntries(o->metadata->GetSection("GPS")))
                left << QStringLiteral("EXIF");
            // An XMP section counts only if its packet holds bytes.
            if (const auto& xmp = o->metadata->GetSection("XMP"); xmp && !xmp->GetValue("XMLPacket").toByteArray().isEmpty())
                left << QStringLiteral("XMP");
            if (holdsEntries(o->metadata->GetSection("IPTC"))) left << QStringLiteral("IPTC");
        }
        // Left-out metadata is a warning, not a failure: the save still returns true.
        if (!left.isEmpty())
            AddWarning(FormatText("Metadata that this writer does not write into PNG files was left out: %1").arg(left.join(QStringLiteral(", "))));
        return true;
    });
}

}  // namespace Nemro::Document::FileFormat
