/*
 * Reads and writes JPEG images for the document. The loading methods first pass the device through
 * CanLoadFile, then open a new JpegFileStruct on it, read the header, and take metadata, profile
 * and pixels from that object as each needs. Pictures for previews come from an embedded thumbnail
 * if there is one, else from a decode reduced by the factor ScaleFor picks. Saving runs in
 * libjpeg's fixed order: parameters, start, metadata and profile markers, rows, finish. Failures
 * end as a false or empty result with a text in the last error, while lesser losses are reported
 * through AddWarning and leave the result good.
 */
#include "formats/FileFormatJpeg.h"

#include <QBuffer>
#include <QDateTime>
#include <QIODevice>
#include <QRegularExpression>
#include <QSettings>
#include <QtDebug>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pixels/TileDescriptor.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "formats/base/FileFormatError.h"
#include "formats/FileSaveOptions.h"
#include "formats/JpegFileStruct.h"
#include "formats/PathOptions.h"
#include "formats/base/ProgressHelper.h"
#include "formats/TagsFileStruct.h"
#include "formats/FormatSlots.h"

namespace Nemro::Document::FileFormat {

namespace {

// Valid only once ReadHeader has run, because libjpeg picks out_color_space from the header.
// Whatever is neither grey nor CMYK counts as RGB.
DS::ColorSpace spaceOf(const jpeg_decompress_struct* d)
{
    switch (d->out_color_space) {
    case JCS_GRAYSCALE: return DS::ColorSpaceGray;
    case JCS_CMYK: return DS::ColorSpaceCMYK;
    default: return DS::ColorSpaceRGB;
    }
}

// The embedded profile (EXIF's, else the APP2 chunks') when it fits the decoded space, else the
// registry's profile of that space.
DS::ProfilePtr chooseProfile(JpegFileStruct& jpeg, PContainerNode root)
{
    // Stays null when neither source has a profile, and that null is what sends the choice to the
    // registry below.
    DS::ProfilePtr profile;
    if (!jpeg.LoadExifICCProfile(root, profile)) jpeg.LoadICCProfile(profile);
    const DS::ColorSpace space = spaceOf(jpeg.decompressor);
    if (profile)
        FileFormatBase::VerificationProfile(profile, space);
    else
        profile = RegistryProfile(space);
    return profile;
}


// Finds or makes TMP/FileHints under root and notes the format there. The conversion into metadata
// comes last, so that the hints and the standard container are carried over with the rest of the
// tree.
void addFileHints(JpegFileStruct& jpeg, PContainerNode root, shared_ptr<MetaData>& metadata)
{
    PContainerNode tmp = root.GetSubContainer("TMP");
    if (!tmp.HoldsAnything()) {
        tmp = PContainerNode("TMP");
        root.AddNode(tmp);
    }
    PContainerNode hints = tmp.GetSubContainer("FileHints");
    if (!hints.HoldsAnything()) {
        hints = PContainerNode("FileHints");
        tmp.AddNode(hints);
    }
    hints.AddNode(PDataNode("FileFormat", QStringLiteral("JPEG")));
    jpeg.AddStdContainer(root);
    NodeContainerToMetaData(metadata, root);
}

// What reading errors become in the slots that probe a file.
QString probeMessage(const FileFormatError& e)
{
    // The cases are told apart by the wording of the error text, so a change of that wording makes
    // a case fall through to the raw message at the end.
    if (e.Message().contains(QLatin1String("Not a JPEG file"))) return FormatText("Bad File Format");
    // The decoder reads 8-bit samples only: a JPEG file of another precision is named as such.
    static const QRegularExpression precision(QStringLiteral("Unsupported JPEG data precision (\\d+)"));
    // For example, "Unsupported JPEG data precision 12" captures "12" and becomes "12-bit JPEG is
    // not supported".
    const QRegularExpressionMatch m = precision.match(e.Message());
    if (m.hasMatch()) return FormatText("%1-bit JPEG is not supported").arg(m.captured(1));
    // Neither are the lossless and hierarchical processes (their frame markers name them).
    static const QRegularExpression process(QStringLiteral("Unsupported JPEG process: SOF type 0x([0-9a-fA-F]{2})"));
    const QRegularExpressionMatch p = process.match(e.Message());
    if (p.hasMatch()) {
        // The two hex digits are the frame marker's low byte: "0xc3" gives 0xC3, a lossless frame,
        // and "0xC5" a hierarchical one. 0xC7 and 0xCF are both lossless and hierarchical and are
        // reported as hierarchical. Other markers keep the original message.
        const int marker = p.captured(1).toInt(nullptr, 16);
        if (marker == 0xC3 || marker == 0xCB) return FormatText("Lossless JPEG is not supported");
        if ((marker >= 0xC5 && marker <= 0xC7) || (marker >= 0xCD && marker <= 0xCF))
            return FormatText("Hierarchical JPEG is not supported");
    }
    return e.Message();
}

}  // namespace

// The caller owns the new object; FileFormatManager deletes the formats it holds in its
// destructor.
FileFormatBase* CreateFileFormatJpeg() { return new FileFormatJpeg; }

FileFormatJpeg::~FileFormatJpeg() = default;

QByteArray FileFormatJpeg::GetExtension() const { return "jpg"; }
// The manager cuts its extension table out of this text, so the parentheses, the "*." and the
// blank between patterns matter: this one yields "jpg" and "jpeg".
QString FileFormatJpeg::GetFilter() const { return QStringLiteral("Joint Photographic Experts Group (*.jpg *.jpeg)"); }
// GetCodec offers a format for saving only if it has CapSave. The other two are what Save asks the
// options about before it keeps the profile or the EXIF data.
BaseCaps FileFormatJpeg::GetBaseCaps() const { return BaseCaps(CapSave | CapProfile | CapExif); }
// GetCodec passes over this format for saving when the longer side of the image is above this
// bound.
uint32_t FileFormatJpeg::GetMaxSaveSide() const { return 65535; }
int FileFormatJpeg::GetFormatId() const { return 3; }

DS::ColorSpace FileFormatJpeg::TrueColorSpace(DS::ColorSpace space) const
{
    // Grey and CMYK are stored as they are; any other space becomes RGB.
    return space == DS::ColorSpaceGray || space == DS::ColorSpaceCMYK ? space : DS::ColorSpaceRGB;
}
DS::ChannelType FileFormatJpeg::TrueChannelType(DS::ChannelType) const { return DS::TypeUInt8; }
DS::ChannelSet FileFormatJpeg::TrueChannelSet(const DS::ChannelSet& set) const
{
    return DS::ChannelSet::standardChannels(TrueColorSpace(set.colorSpace()), false);
}

// Returns the largest reduction that still leaves at least one side no shorter than t, so the
// picture is later shrunk to t rather than enlarged. For 1000x600 and t = 256, 8 gives 125x75 and
// 4 gives 250x150, both too small, and 2 gives 500x300, so the result is 2. An image already
// smaller than t gets 1. t must not be 0 for the choice to mean anything, as every size would then
// pass at 8.
unsigned FileFormatJpeg::ScaleFor(unsigned w, unsigned h, unsigned t)
{
    for (unsigned s : {8u, 4u, 2u})
        if (w / s >= t || h / s >= t) return s;
    return 1;
}

// Opens the device for reading if it is not readable yet and leaves it open, which the loading
// methods rely on when they build their own JpegFileStruct over it. A refusal leaves its reason in
// the last error, except when the device is null or cannot be opened.
bool FileFormatJpeg::CanLoadFile(QIODevice* device) const
{
    if (!device) return false;
    if (!(device->isOpen() && device->isReadable()) && !device->open(QIODevice::ReadOnly)) return false;
    try {
        JpegFileStruct jpeg(device, false);
        try {
            // A JPEG file cut inside its headers is taken: its load says it is damaged.
            if (jpeg.ReadHeader(false, false) == JPEG_HEADER_OK || jpeg.headerCut) return true;
        } catch (const FileFormatError&) {
            // A cut header can also surface as an exception, so the flag is looked at here as
            // well. Any other error goes on to the outer handler, which words it for the user.
            if (jpeg.headerCut) return true;
            throw;
        }
        SetLastError(FormatText("Bad File Format"));
    } catch (const FileFormatError& e) {
        SetLastError(probeMessage(e));
    } catch (...) {
        SetLastError(CaughtUnknownText());
    }
    return false;
}

// Decodes the whole image at full size into plane, then sets the profile. Metadata and preview are
// optional: a null pointer skips that part.
bool FileFormatJpeg::LoadPlane(QIODevice* device, DS::PixelPlane& plane, DS::ProfilePtr& profile,
                               shared_ptr<MetaData>& metadata, QImage* preview, DS::ProgressData* progress) const
{
    if (!CanLoadFile(device)) return false;
    return GuardFormatOperation("FileFormatJpeg::LoadPlane()", m_lastError, [&] {
        JpegFileStruct jpeg(device, false);
        if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK) return false;
        PContainerNode root;
        jpeg.GetResolution();
        jpeg.ReadMetaData(root);
        // The metadata is read before this call, while the header's state is still fresh and
        // before the orientation is handed to the decoder.
        jpeg.ReadScaledImage(plane, 1, true, jpeg.orientation, progress);
        profile = chooseProfile(jpeg, root);
        if (metadata) addFileHints(jpeg, root, metadata);
        if (preview) {
            DS::PixelPlane small;
            if (jpeg.LoadThumbnail(root, small, 256, nullptr)) {
                DS::ThumbnailToQImage(*preview, small, 256);
            } else {
                // The full decode above has used up the decompressor's image, so the header must
                // be read again before a second, reduced decode can start.
                jpeg.ReadHeader(true, false);
                const unsigned scale = ScaleFor(unsigned(plane.width()), unsigned(plane.height()), TwoMaxThumbnailSize);
                jpeg.ReadScaledImage(small, scale, false, jpeg.orientation, nullptr);
                // The reduced picture comes from the same pixels, so it takes the profile already
                // chosen for the plane.
                small.setProfile(profile);
                DS::ThumbnailToQImage(*preview, small, 256);
            }
            CheckMonotone(plane);
        }
        // Collected last, so that warnings raised while the preview was decoded are passed on too.
        for (const QString& warning : jpeg.libraryWarnings) AddWarning(warning);
        return true;
    });
}

// Fills the header without decoding any pixels. The metadata is filled only if the caller put a
// MetaData object into the header beforehand.
bool FileFormatJpeg::LoadHeader(QIODevice* device, ImageHeader& header) const
{
    if (!CanLoadFile(device)) return false;
    return GuardFormatOperation("FileFormatJpeg::LoadHeader()", m_lastError, [&] {
        JpegFileStruct jpeg(device, false);
        if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK) return false;
        PContainerNode root;
        jpeg.GetResolution();
        jpeg.ReadMetaData(root);
        jpeg.CheckFrame();
        unsigned w = jpeg.Width(), h = jpeg.Height();
        // Orientations 5 to 8 turn the image by a quarter, so its sides change places: a 4000x3000
        // frame with orientation 6 is reported as 3000x4000.
        if (jpeg.orientation >= 5 && jpeg.orientation <= 8) std::swap(w, h);
        header.size = Detail::SizeT<int>(int(w), int(h));
        header.channels = DS::ChannelSet::standardChannels(spaceOf(jpeg.decompressor), true);
        header.type = DS::TypeUInt8;
        header.samplesPerPixel = jpeg.decompressor->num_components;
        header.profile = chooseProfile(jpeg, root);
        if (header.metadata) addFileHints(jpeg, root, header.metadata);
        for (const QString& warning : jpeg.libraryWarnings) AddWarning(warning);
        return true;
    });
}

// The caller must supply an existing MetaData object; a null one is refused even if the file is
// good.
bool FileFormatJpeg::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    if (!CanLoadFile(device) || !metadata) return false;
    try {
        JpegFileStruct jpeg(device, false);
        if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK) return false;
        PContainerNode root;
        if (!jpeg.ReadMetaData(root)) return false;
        addFileHints(jpeg, root, metadata);
        return true;
    } catch (const FileFormatError& e) {
        SetLastError(e.Message());
    } catch (...) {
        SetLastError(CaughtUnknownText());
    }
    return false;
}

bool FileFormatJpeg::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device)) return false;
    try {
        JpegFileStruct jpeg(device, false);
        if (jpeg.ReadHeader(false, true) != JPEG_HEADER_OK) {
            // CanLoadFile lets through a file cut inside its headers, so this is where such a file
            // is reported as damaged and not as a foreign format.
            SetLastError(jpeg.headerCut ? FormatText("Damaged file!") : FormatText("Bad File Format"));
            return false;
        }
        return jpeg.GetImageInfo(info);
    } catch (const FileFormatError& e) {
        SetLastError(e.Message());
    } catch (...) {
        SetLastError(CaughtUnknownText());
    }
    return false;
}

QList<Detail::SizeT<int>> FileFormatJpeg::GetThumbnailSizes(QIODevice* device) const
{
    QList<Detail::SizeT<int>> list;
    if (!CanLoadFile(device)) return list;
    try {
        JpegFileStruct jpeg(device, false);
        if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK) {
            SetLastError(FormatText("Bad File Format"));
            return list;
        }
        // The image's own size is the answer when there is no metadata; if metadata is read, the
        // list from GetSizesOfImages replaces it entirely.
        list.append(Detail::SizeT<int>(int(jpeg.Width()), int(jpeg.Height())));
        PContainerNode root;
        if (jpeg.ReadMetaData(root)) list = jpeg.GetSizesOfImages(root);
    } catch (const FileFormatError& e) {
        SetLastError(probeMessage(e));
    } catch (...) {
        SetLastError(CaughtUnknownText());
    }
    return list;
}

// Tries the embedded thumbnail first, as it spares decoding the image. Both ways end in
// ThumbnailToQImage, which gets the wanted size.
bool FileFormatJpeg::LoadThumbnail(QIODevice* device, QImage& image, unsigned int size, DS::ProgressData* progress) const
{
    if (!CanLoadFile(device)) return false;
    try {
        JpegFileStruct jpeg(device, false);
        if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK) return false;
        PContainerNode root;
        DS::PixelPlane plane;
        if (jpeg.ReadMetaData(root) && jpeg.LoadThumbnail(root, plane, size, progress))
            return DS::ThumbnailToQImage(image, plane, int(size));
        // No second ReadHeader is needed here, unlike in LoadPlane, since no image decode has run
        // yet. A 6000x4000 image asked for at 256 gets scale 8 and is decoded at 750x500.
        const unsigned scale = ScaleFor(jpeg.Width(), jpeg.Height(), size);
        jpeg.ReadScaledImage(plane, scale, false, jpeg.orientation, progress);
        plane.setProfile(chooseProfile(jpeg, root));
        return DS::ThumbnailToQImage(image, plane, int(size));
    } catch (const FileFormatError& e) {
        SetLastError(e.Message());
    } catch (...) {
        SetLastError(CaughtUnknownText());
    }
    return false;
}

// Differs from CreateSaveOptions only in the last flag. The manager calls this one for silent
// saves, which may run off the interface thread and so must not build a page. The image size plays
// no part in either.
SaveOptionsPtr FileFormatJpeg::CreateNativeSaveOptions(DS::ColorSpace space, DS::ChannelType type,
                                                       const Detail::SizeT<int>&, BaseCaps caps, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsJpeg(this, space, type, caps, lost, false));
}

SaveOptionsPtr FileFormatJpeg::CreateSaveOptions(DS::ColorSpace space, DS::ChannelType type, const Detail::SizeT<int>&,
                                                 BaseCaps caps, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsJpeg(this, space, type, caps, lost, true));
}

// Writes the plane of the options to their device, which must be set by now:
// FileFormatManager::Save points it at a temporary file when the caller gave none. Options of
// another format, or null ones, fail the cast and are refused.
bool FileFormatJpeg::Save(const SaveOptionsPtr& options, DS::ProgressData* progress) const
{
    const auto* o = dynamic_cast<const FileSaveOptionsJpeg*>(options.get());
    if (!o || !o->device) {
        SetLastError(FormatText("Can not open file"));
        return false;
    }
    int components = 0;
    DS::ColorSpace space = DS::ColorSpaceNone;
    // The component count and the space must agree, as the row size, the pixel conversion, the
    // EXIF values and the default profile all follow from them.
    switch (o->jpegColorSpace) {
    case JCS_GRAYSCALE: components = 1; space = DS::ColorSpaceGray; break;
    case JCS_RGB: components = 3; space = DS::ColorSpaceRGB; break;
    case JCS_CMYK: components = 4; space = DS::ColorSpaceCMYK; break;
    default:
        FormatLogCritical("FileFormatJpeg::Save() : Unsupported color space\n");
        SetLastError(FormatText("Unsupported color space!"));
        return false;
    }
    return GuardFormatOperation("FileFormatJpeg::Save()", m_lastError, [&] {
        const DS::PixelPlane& plane = o->plane;
        const shared_ptr<MetaData>& metadata = o->metadata;
        JpegFileStruct jpeg(o->device);
        jpeg_compress_struct* c = jpeg.compressor;
        // A negative side becomes 0 instead of wrapping round to a huge unsigned value.
        c->image_width = JDIMENSION(std::max(0, plane.width()));
        c->image_height = JDIMENSION(std::max(0, plane.height()));
        c->in_color_space = J_COLOR_SPACE(o->jpegColorSpace);
        c->input_components = components;
        // The defaults depend on the input colour space, so that is set first. The settings below
        // must come after, or the defaults would overwrite them.
        jpeg.SetDefaults();
        // Builds Huffman tables fitted to the image, which costs an extra pass but makes the file
        // smaller without changing the pixels.
        c->optimize_coding = TRUE;
        // Capped while still unsigned, so that a huge value gives 100 and cannot turn negative in
        // the conversion to int.
        jpeg.SetQuality(int(std::min<uint32_t>(o->quality, 100)));
        c->write_Adobe_marker = TRUE;

        // Resolution: the document's when it names all three values, else the screen's.
        const int d = JpegFileStruct::ScreenResolution();
        double xres = d, yres = d;
        unsigned unit = 2;
        const QVariant sx = StdValue(metadata, "XResolution"), sy = StdValue(metadata, "YResolution"),
                       su = StdValue(metadata, "ResolutionUnit");
        if (sx.isValid() && sy.isValid() && su.isValid()) {
            xres = sx.toDouble();
            yres = sy.toDouble();
            unit = su.toUInt();
        }
        // JFIF keeps whole dots a unit (the fraction dropped): a resolution that comes to none
        // there (or none that is a number) is written as the default, in the EXIF data too.
        auto density = [](double v) { return std::isfinite(v) ? std::floor(std::clamp(v, 0.0, 65535.0)) : 0.0; };
        // One unusable axis resets both, so the pair stays consistent: 0.4 by 300 floors to 0 by
        // 300 and both become the screen's value in dots per inch. With 300.7, JFIF gets 300 while
        // EXIF keeps 300.7.
        if (density(xres) == 0 || density(yres) == 0) {
            xres = yres = d;
            unit = 2;
        }
        // The two standards number their units differently: EXIF's 2, the inch, is JFIF's 1, and
        // EXIF's 3, the centimetre, is JFIF's 2.
        c->density_unit = unit == 2 ? 1 : 2;
        c->X_density = UINT16(density(xres));
        c->Y_density = UINT16(density(yres));

        if (formatPathOptions().populatedJpegCoefficients) jpeg.PopulateCoefficientsAhead();
        // libjpeg takes extra markers only between this call and the first row, so EXIF, XMP, IPTC
        // and the profile must all be written in that stretch.
        jpeg.StartCompress(1);

        const bool keepExif = o->Keeps(CapExif);
        // Names of the metadata blocks that did not fit, gathered so that the user gets a single
        // warning.
        QStringList dropped;
        if (metadata) {
            PContainerNode ifd0("IFD0");
            const QString makeText = StdValue(metadata, "Make").toString();
            const QString modelText = StdValue(metadata, "Model").toString();
            const QString author = StdValue(metadata, "Author").toString();
            const QString copyrightText = StdValue(metadata, "Copyright").toString();
            // IFD0 describes the image whatever the EXIF option; the option keeps the EXIF and GPS
            // sub-IFDs, XMP and IPTC.
            if (!makeText.isEmpty()) ifd0.AddNode(PDataNode("Make", makeText));
            if (!modelText.isEmpty()) ifd0.AddNode(PDataNode("Model", modelText));
            // The pixels are written just as the plane holds them, and LoadPlane already gave the
            // source's orientation to the decoder. Repeating another value here would make viewers
            // turn the image a second time.
            ifd0.AddNode(PDataNode("Orientation", 1u));
            ifd0.AddNode(PDataNode("Software", QString::fromLatin1(NemroSoftware)));
            ifd0.AddNode(PDataNode("DateTime", QDateTime::currentDateTime()));
            ifd0.AddNode(PDataNode("XResolution", xres));
            ifd0.AddNode(PDataNode("YResolution", yres));
            ifd0.AddNode(PDataNode("ResolutionUnit", unit));
            // The library samples the chroma of the stored YCbCr centred; EXIF readers want to
            // be told so.
            ifd0.AddNode(PDataNode("YCbCrPositioning", 1u));
            if (!author.isEmpty()) ifd0.AddNode(PDataNode("Artist", author));
            if (!copyrightText.isEmpty()) ifd0.AddNode(PDataNode("Copyright", copyrightText));
            if (keepExif) {
                PContainerNode exif("EXIF");
                // The document's section goes in before the rest, because the EXIF version is
                // worked out from the container's content and FlashpixVersion is added only if the
                // section brought none.
                MetaDataSectionToNodeContainer(exif, metadata->GetSection("EXIF"));
                exif.AddNode(PDataNode("ExifVersion", TagsFileStruct::ExifVersionFor(exif)));
                if (exif.GetDataNode("FlashpixVersion").Count() == 0)
                    exif.AddNode(PDataNode("FlashpixVersion", QByteArray("0100")));
                // What the stored components are (Y, Cb, Cr; Y alone for grey), which EXIF asks
                // of every compressed image; its codes have none for the inks of CMYK.
                if (space != DS::ColorSpaceCMYK)
                    exif.AddNode(PDataNode("ComponentsConfiguration", space == DS::ColorSpaceGray
                                                                           ? QByteArray("\x01\x00\x00\x00", 4)
                                                                           : QByteArray("\x01\x02\x03\x00", 4)));
                // Taken from the plane and not from the document's metadata, whose size may be
                // that of an earlier state of the image.
                exif.AddNode(PDataNode("PixelXDimension", unsigned(plane.width())));
                exif.AddNode(PDataNode("PixelYDimension", unsigned(plane.height())));
                // EXIF knows 1 for sRGB and 65535 for uncalibrated. Without a profile, RGB counts
                // as sRGB. With one, its description decides: "sRGB IEC61966-2.1" gives 1, while
                // another name or no description gives 65535.
                unsigned colourSpace = space == DS::ColorSpaceRGB ? 1 : 65535;
                if (plane.profile()) {
                    const QString* description = plane.profile()->Tag<QString>(CMM::icSigProfileDescriptionTag);
                    colourSpace = description && description->startsWith(QLatin1String("sRGB")) ? 1 : 65535;
                }
                exif.AddNode(PDataNode("ColorSpace", colourSpace));
                const QDateTime created = StdValue(metadata, "CreationDate").toDateTime();
                if (created.isValid()) exif.AddNode(PDataNode("DateTimeOriginal", created));
                ifd0.AddNode(exif);
                PContainerNode gps("GPS");
                MetaDataSectionToNodeContainer(gps, metadata->GetSection("GPS"));
                // An empty GPS directory is not written.
                if (gps.HoldsAnything()) ifd0.AddNode(gps);
            }
            // IFD1 describes the embedded thumbnail, not the image; compression 6 marks it as JPEG
            // data.
            PContainerNode ifd1("IFD1");
            ifd1.AddNode(PDataNode("Orientation", 1u));
            ifd1.AddNode(PDataNode("XResolution", 72.0));
            ifd1.AddNode(PDataNode("YResolution", 72.0));
            ifd1.AddNode(PDataNode("ResolutionUnit", 2u));
            ifd1.AddNode(PDataNode("Compression", 6u));
            ifd1.AddNode(PDataNode("JPEGInterchangeFormatArray", JpegFileStruct::MakeThumbnail(plane)));
            // Checked only now that IFD0 and its sub-directories are complete, so that values in
            // any of them are reported.
            for (const QString& text : TagsFileStruct::LeftOutTexts(TagsFileStruct::UnwritableValues(ifd0)))
                AddWarning(text);
            jpeg.WriteExif(ifd0, ifd1, &dropped);
            if (keepExif) {
                const auto& xmp = metadata->GetSection("XMP");
                // False may also mean that there was nothing to write, so XMP counts as dropped
                // only if the document really has a packet.
                if (!jpeg.WriteXMP(metadata) && xmp && xmp->GetValue("XMLPacket").toByteArray().size() > 0)
                    dropped.append(QStringLiteral("XMP"));
                if (!jpeg.WriteIPTC(metadata) && metadata->GetSection("IPTC")) {
                    // The same distinction for IPTC: the block is built again just to see whether
                    // it holds any bytes.
                    const bool any = !TagsFileStruct::WriteIPTC(metadata).isEmpty();
                    if (any) dropped.append(QStringLiteral("IPTC"));
                }
            }
        }
        // Metadata that does not fit costs a log line and a warning, but the image is still saved.
        if (!dropped.isEmpty()) {
            FormatLogWarning("FileFormatJpeg::Save() : left out, too large for a JPEG segment: %s",
                             dropped.join(QStringLiteral(", ")).toLocal8Bit().constData());
            AddWarning(FormatText("Metadata too large for a JPEG segment was left out: %1")
                           .arg(dropped.join(QStringLiteral(", "))));
        }

        // Profile: the plane's when kept, else the default one of the space.
        DS::ProfilePtr profile = plane.profile() && o->Keeps(CapProfile) ? plane.profile() : RegistryProfile(space);
        if (profile) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            if (!profile->Save(buffer) && bytes.isEmpty())
                FormatLogWarning("FileFormatJpeg::Save() : the colour profile could not be written");
            buffer.close();
            if (!jpeg.WriteProfile(reinterpret_cast<const unsigned char*>(bytes.constData()), unsigned(bytes.size())))
                AddWarning(FormatText("The colour profile is larger than a JPEG file holds and was left out"));
        }

        ProgressHelper helper(progress);
        // One step per row, matching the NextStep call made for each row below.
        helper.setEstimate(int(c->image_height));
        const DS::PixelFormat format(DS::ChannelSet::standardChannels(space, false), DS::TypeUInt8);
        // The plane is read a band of one tile row at a time (its tiles opened once per band), and
        // the band goes to the compressor row by row.
        const size_t rowBytes = size_t(c->image_width) * size_t(components);
        // An image lower than a tile needs a buffer of its own height only. If a tile had 256
        // rows, a 600-row image would go out in bands of 256, 256 and 88.
        const unsigned bandRows = std::min<unsigned>(c->image_height, unsigned(DS::TileDescriptor::Side));
        std::vector<unsigned char> band(rowBytes * bandRows);
        std::vector<unsigned char*> rows(bandRows);
        // By convention, CMYK samples in a file with the Adobe marker are stored inverted, and
        // readers turn them back. Marker and inversion must therefore go together.
        const bool invert = space == DS::ColorSpaceCMYK && c->write_Adobe_marker;
        while (c->next_scanline < c->image_height) {
            // libjpeg moves next_scanline on as it accepts rows, so it serves as both the loop
            // counter and the top of the next band.
            const unsigned y = c->next_scanline;
            const unsigned count = std::min(bandRows, c->image_height - y);
            DS::getData(plane, Detail::RectT<int>(0, int(y), plane.width(), int(y + count)), band.data(),
                        unsigned(rowBytes), format);
            // No ink, 0, is stored as 255, and 200 as 55. The whole buffer is turned, including
            // old rows below a short last band, but those are not written.
            if (invert)
                for (unsigned char& v : band) v = 255 - v;
            for (unsigned i = 0; i < count; ++i) {
                rows[i] = band.data() + size_t(i) * rowBytes;
                helper.NextStep();
            }
            // The compressor may take fewer rows than offered, so the rest is offered again from
            // where it stopped. A call that takes none would repeat forever and is treated as a
            // write error.
            for (unsigned done = 0; done < count;) {
                const unsigned written = jpeg.WriteScanlines(rows.data() + done, count - done);
                if (written == 0) throw FileFormatError(FormatText("Write error!"));
                done += written;
            }
        }
        // With optimised coding the tables depend on the whole image, so much of the output is
        // written only here. Success may be returned only after this call.
        jpeg.FinishCompress();
        return true;
    });
}

}  // namespace Nemro::Document::FileFormat
