/*
 * Reads and writes TIFF images by driving a TiffFileStruct that lives for one call. Most loading
 * methods check the device with CanLoadFile, then call ReadMetaData, which fills the node tree
 * that the profile, thumbnail, mask and metadata steps work from. LoadPlane, LoadHeader and Save
 * run inside GuardFormatOperation, while the probing methods use quietly, which only keeps the
 * error text. Saving passes the options whole to WriteData.
 */
#include "formats/FileFormatTiff.h"

#include <QFileDevice>
#include <QIODevice>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "formats/base/FileFormatError.h"
#include "formats/FileSaveOptions.h"
#include "formats/JpegFileStruct.h"
#include "formats/base/ProgressHelper.h"
#include "formats/TiffFileStruct.h"
#include "formats/FormatSlots.h"

namespace Nemro::Document::FileFormat {

namespace FileFormatTiffLocal {

// Runs a probing slot: a thrown error becomes the last error text, without a log line.
template <typename Body, typename R>
R quietly(QString& lastError, R failure, Body&& body)
{
    // The body can fail in two ways: a throw sets lastError and returns the failure value, while a
    // body that returns its own failure leaves lastError as it was.
    try {
        return body();
    } catch (const FileFormatError& e) {
        lastError = e.Message();
    } catch (...) {
        lastError = CaughtUnknownText();
    }
    return failure;
}

}  // namespace FileFormatTiffLocal

FileFormatBase* CreateFileFormatTiff() { return new FileFormatTiff; }

FileFormatTiff::~FileFormatTiff() = default;

QByteArray FileFormatTiff::GetExtension() const { return "tif"; }
QString FileFormatTiff::GetFilter() const { return QStringLiteral("Tagged Image File Format (*.tif *.tiff)"); }
BaseCaps FileFormatTiff::GetBaseCaps() const { return BaseCaps(CapSave | CapAlpha | CapProfile | CapExif); }
int FileFormatTiff::GetFormatId() const { return 4; }

// These four spaces are kept and anything else becomes RGB. TrueChannelSet repeats the same list
// in its own condition, so the two must change together.
DS::ColorSpace FileFormatTiff::TrueColorSpace(DS::ColorSpace space) const
{
    switch (space) {
    case DS::ColorSpaceGray:
    case DS::ColorSpaceRGB:
    case DS::ColorSpaceCMYK:
    case DS::ColorSpaceLab: return space;
    default: return DS::ColorSpaceRGB;
    }
}

// Double is narrowed to float, so floating-point images stay floating-point. Types other than
// these and 16-bit integers become 8-bit.
DS::ChannelType FileFormatTiff::TrueChannelType(DS::ChannelType type) const
{
    if (type == DS::TypeDouble || type == DS::TypeFloat) return DS::TypeFloat;
    if (type == DS::TypeUInt16) return DS::TypeUInt16;
    return DS::TypeUInt8;
}

DS::ChannelSet FileFormatTiff::TrueChannelSet(const DS::ChannelSet& set) const
{
    const DS::ColorSpace space = set.colorSpace();
    const DS::ColorSpace kept =
        space == DS::ColorSpaceLab || space == DS::ColorSpaceCMYK || space == DS::ColorSpaceGray ? space : DS::ColorSpaceRGB;
    return DS::ChannelSet::standardChannels(kept, true);
}

// A device that is not yet readable is opened here and stays open for the caller. A null device
// fails without setting an error text.
bool FileFormatTiff::CanLoadFile(QIODevice* device) const
{
    if (!device) return false;
    if (!(device->isOpen() && device->isReadable()) && !device->open(QIODevice::ReadOnly)) {
        SetLastError(FormatText("Can not open file"));
        return false;
    }
    // TIFF directories and pixel data are reached through file offsets, so a device that cannot
    // seek is of no use.
    if (device->isSequential()) {
        SetLastError(FormatText("File is sequential!"));
        return false;
    }
    // The content first: a BigTIFF file is named as such whatever its name.
    device->seek(0);
    const QByteArray head = device->peek(4);
    // II marks little-endian and MM big-endian numbers, followed by 42 in that byte order. The
    // explicit length 4 matters: these bytes include a zero, at which a plain C string would end.
    const bool little = head == QByteArray("II\x2A\x00", 4), big = head == QByteArray("MM\x00\x2A", 4);
    if (!little && !big) {
        // BigTIFF carries 43 in place of 42, which allows a more exact message than a bad format.
        if (head == QByteArray("II\x2B\x00", 4) || head == QByteArray("MM\x00\x2B", 4))
            SetLastError(FormatText("BigTIFF files are not supported"));
        else
            SetLastError(FormatText("Bad File Format"));
        return false;
    }
    // Many camera raw formats begin with the same four bytes, so for a file the name decides too:
    // photo.TIF passes and photo.dng is refused. A device that is not a file, such as a memory
    // buffer, is judged by content alone.
    if (const auto* file = qobject_cast<QFileDevice*>(device)) {
        const QString name = file->fileName().toLower();
        if (!name.endsWith(QLatin1String("tif")) && !name.endsWith(QLatin1String("tiff"))) {
            SetLastError(FormatText("Bad File Format"));
            return false;
        }
    }
    return true;
}

bool FileFormatTiff::LoadPlane(QIODevice* device, DS::PixelPlane& plane, DS::ProfilePtr& profile,
                               shared_ptr<MetaData>& metadata, QImage* preview, DS::ProgressData* progress) const
{
    if (!CanLoadFile(device)) return false;
    return GuardFormatOperation("FileFormatTiff::LoadPlane()", m_lastError, [&] {
        TiffFileStruct tiff(device);
        PContainerNode root;
        // This comes first because the profile lookup, the colour space and the pixel reading
        // below depend on the directory it finds.
        if (!tiff.ReadMetaData(root)) throw FileFormatError(FormatText("Damaged file!"));
        DS::ProfilePtr loaded;
        // Without a usable embedded profile, the registry profile for the directory's colour space
        // is used.
        if (!tiff.LoadICCProfile(root, loaded)) loaded = RegistryProfile(tiff.DirectoryColorSpace());
        // The planes are read into locals so that a failure leaves the caller's plane alone.
        DS::PixelPlane image;
        if (!preview) {
            tiff.ReadScaledImage(image, 1, progress);
        } else {
            DS::PixelPlane reduced;
            // One pass fills both the full image and the reduced one, so the preview needs no
            // second decoding.
            tiff.ReadImage(image, reduced, TwoMaxThumbnailSize, progress);
            reduced.setProfile(loaded);
            DS::ThumbnailToQImage(*preview, reduced, 256);
        }
        if (metadata) {
            // The standard entries join the tree before it is converted, so they reach the
            // caller's metadata with the rest. A null metadata pointer skips both steps.
            tiff.AddStdContainer(root);
            NodeContainerToMetaData(metadata, root);
        }
        CheckMonotone(image);
        // Plane and profile are handed over together, after all reading is done. Metadata and
        // preview have been filled by then, so those two may have changed even if a later step
        // throws.
        plane.swap(image);
        profile = loaded;
        return true;
    });
}

bool FileFormatTiff::LoadHeader(QIODevice* device, ImageHeader& header) const
{
    if (!CanLoadFile(device)) return false;
    return GuardFormatOperation("FileFormatTiff::LoadHeader()", m_lastError, [&] {
        TiffFileStruct tiff(device);
        PContainerNode root;
        if (!tiff.ReadMetaData(root)) throw FileFormatError(FormatText("Damaged file!"));
        DS::ProfilePtr loaded;
        if (!tiff.LoadICCProfile(root, loaded)) loaded = RegistryProfile(tiff.DirectoryColorSpace());
        // The result is built in a local header and assigned at the end, so a failure leaves the
        // caller's other fields as they were.
        ImageHeader read;
        tiff.PlaneLayout(read);
        if (header.metadata) {
            tiff.AddStdContainer(root);
            NodeContainerToMetaData(header.metadata, root);
        }
        // The caller's metadata pointer is carried over, because the assignment below replaces the
        // whole header and would otherwise drop it.
        read.metadata = header.metadata;
        read.profile = loaded;
        // Set after PlaneLayout, so the caller gets the sample count of the file's directory
        // whatever the layout put there.
        read.samplesPerPixel = int32_t(tiff.Directory().samplesPerPixel);
        header = read;
        return true;
    });
}

bool FileFormatTiff::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    // The caller must supply the metadata object; a null pointer fails without an error text of
    // its own.
    if (!CanLoadFile(device) || !metadata) return false;
    return FileFormatTiffLocal::quietly(m_lastError, false, [&] {
        TiffFileStruct tiff(device);
        PContainerNode root;
        if (!tiff.ReadMetaData(root)) return false;
        tiff.AddStdContainer(root);
        NodeContainerToMetaData(metadata, root);
        return true;
    });
}

bool FileFormatTiff::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device)) return false;
    return FileFormatTiffLocal::quietly(m_lastError, false, [&] {
        TiffFileStruct tiff(device);
        return tiff.GetImageInfo(info);
    });
}

QList<Detail::SizeT<int>> FileFormatTiff::GetThumbnailSizes(QIODevice* device) const
{
    QList<Detail::SizeT<int>> list;
    if (!CanLoadFile(device)) return list;
    return FileFormatTiffLocal::quietly(m_lastError, list, [&] {
        TiffFileStruct tiff(device);
        PContainerNode root;
        QList<Detail::SizeT<int>> sizes;
        if (!tiff.ReadMetaData(root)) return sizes;
        // The selector 3 is the same one LoadThumbnail passes. Keep the two equal, or the sizes
        // listed here may not belong to the images that it chooses from.
        for (const auto& s : tiff.GetSizesOfImages(root, 3)) sizes.append(Detail::SizeT<int>(s.first, s.second));
        return sizes;
    });
}

bool FileFormatTiff::LoadThumbnail(QIODevice* device, QImage& image, unsigned int size, DS::ProgressData* progress) const
{
    if (!CanLoadFile(device)) return false;
    return FileFormatTiffLocal::quietly(m_lastError, false, [&] {
        TiffFileStruct tiff(device);
        PContainerNode root;
        if (!tiff.ReadMetaData(root)) return false;
        DS::PixelPlane plane;
        // The wanted size is used twice: here for loading a plane, and below for the final
        // conversion to an image.
        if (!tiff.LoadThumbnail(root, plane, 3, size, progress)) return false;
        return DS::ThumbnailToQImage(image, plane, int(size));
    });
}

// The mask passed in is also the request: its width, height and type say what is wanted, so it
// must be allocated beforehand. The first matching image wins. Candidates that fail a check are
// passed over, but a thrown error ends the whole search.
bool FileFormatTiff::LoadMask(QIODevice* device, DS::DataChannel::shared_ptr_t& mask) const
{
    if (!CanLoadFile(device) || !mask.data()) return false;
    return FileFormatTiffLocal::quietly(m_lastError, false, [&] {
        TiffFileStruct tiff(device);
        PContainerNode root;
        tiff.ReadMetaData(root);
        const int w = mask->width(), h = mask->height();
        for (const QByteArray& path : tiff.GetListOfImages(root, 4)) {
            const PContainerNode c = root.FindContainer(path);
            // The value 4 is TIFF's code for a transparency mask; other images in the list are
            // skipped.
            if (c.GetDataNode("PhotometricInterpretation").GetValue(0).toUInt() != 4) continue;
            // Comparing the tags first avoids decoding an image of the wrong size.
            if (c.GetDataNode("ImageWidth").GetValue(0).toInt() != w || c.GetDataNode("ImageLength").GetValue(0).toInt() != h)
                continue;
            if (!tiff.SetDirectory(c, 1)) continue;
            // The same struct may already have read an earlier candidate, so the chunk position is
            // set back before each read.
            tiff.currentChunk = 0;
            DS::PixelPlane plane;
            tiff.ReadScaledImage(plane, 1, nullptr);
            // The tags alone are not enough: the decoded plane must also match in size and sample
            // type, since its channel is about to replace the mask's data.
            if (plane.width() != w || plane.height() != h || plane.colorChannelType() != mask->type()) continue;
            // The pixels are swapped in, not copied; the local plane is discarded afterwards.
            mask.exclusiveData()->swap(*plane.channelReadWrite(DS::Gray));
            return true;
        }
        return false;
    });
}

// The last constructor argument is all that separates this from CreateSaveOptions: false here,
// true there.
SaveOptionsPtr FileFormatTiff::CreateNativeSaveOptions(DS::ColorSpace space, DS::ChannelType type,
                                                       const Detail::SizeT<int>& size, BaseCaps caps, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsTiff(this, space, type, size, caps, lost, false));
}

SaveOptionsPtr FileFormatTiff::CreateSaveOptions(DS::ColorSpace space, DS::ChannelType type, const Detail::SizeT<int>& size,
                                                 BaseCaps caps, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsTiff(this, space, type, size, caps, lost, true));
}

bool FileFormatTiff::Save(const SaveOptionsPtr& options, DS::ProgressData* progress) const
{
    // Null options and options of another format both end up as a null pointer and are reported as
    // a file that cannot be opened.
    const auto* o = dynamic_cast<const FileSaveOptionsTiff*>(options.get());
    if (!o || !o->device) {
        SetLastError(FormatText("Can not open file"));
        return false;
    }
    return GuardFormatOperation("FileFormatTiff::Save()", m_lastError, [&] {
        // The byte order is given at construction, before anything is written, because every
        // multi-byte number in the file must follow it.
        TiffFileStruct tiff(o->device, o->byteOrder);
        tiff.WriteData(*o, progress);
        return true;
    });
}

}  // namespace Nemro::Document::FileFormat
