/*
 * Reads and writes Radiance HDR pictures, leaving the byte work to an HdrFileStruct that each
 * operation builds on the caller's device. The loading methods first pass CanLoadFile, which
 * checks the signature and rewinds, then read the header text, then the resolution line, and only
 * then pixels. That order matters because the file is laid out that way and the size is known only
 * after the resolution line. Queries for facts or metadata stop before the pixels. Save writes the
 * same text header, then the image.
 */
#include "formats/FileFormatHDR.h"

#include <QIODevice>
#include <QtDebug>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "formats/base/FileFormatError.h"
#include "formats/FileSaveOptions.h"
#include "formats/HdrFileStruct.h"
#include "formats/JpegFileStruct.h"
#include "formats/base/ProgressHelper.h"
#include "formats/FormatSlots.h"

namespace Nemro::Document::FileFormat {

namespace FileFormatHDRLocal {

// Callers run this after ReadResolutionString, because width and height are copied into the tree.
// The tree goes into the metadata last, once the header's own nodes and the ones added here are in
// place.
void completeTree(const HdrFileStruct& hdr, PContainerNode root, shared_ptr<MetaData>& metadata)
{
    ChildContainer(ChildContainer(root, "TMP"), "FileHints").AddNode(PDataNode("FileFormat", QStringLiteral("HDR")));
    PContainerNode std = ChildContainer(root, "STD");
    std.AddNode(PDataNode("XResolution", hdr.resolutionX));
    std.AddNode(PDataNode("YResolution", hdr.resolutionY));
    std.AddNode(PDataNode("ResolutionUnit", unsigned(hdr.resolutionUnit)));
    std.AddNode(PDataNode("Width", unsigned(hdr.width)));
    std.AddNode(PDataNode("Height", unsigned(hdr.height)));
    NodeContainerToMetaData(metadata, root);
}

}  // namespace FileFormatHDRLocal

// The caller receives a raw pointer from new and owns the object.
FileFormatBase* CreateFileFormatHDR() { return new FileFormatHDR; }

FileFormatHDR::~FileFormatHDR() = default;

QByteArray FileFormatHDR::GetExtension() const { return "hdr"; }
QString FileFormatHDR::GetFilter() const { return QStringLiteral("High Dynamic Range Image File (*.hdr)"); }
// Alpha, profile, Exif, snapshots and layers are not claimed, so using them counts as something
// this format cannot store.
BaseCaps FileFormatHDR::GetBaseCaps() const { return BaseCaps(CapSave); }
// A side of 32767 pixels still fits, 32768 does not.
uint32_t FileFormatHDR::GetMaxSaveSide() const { return 32767; }
int FileFormatHDR::GetFormatId() const { return 6; }

// Lab stays Lab; every other space is answered with RGB.
DS::ColorSpace FileFormatHDR::TrueColorSpace(DS::ColorSpace space) const
{
    return space == DS::ColorSpaceLab ? DS::ColorSpaceLab : DS::ColorSpaceRGB;
}
DS::ChannelType FileFormatHDR::TrueChannelType(DS::ChannelType) const { return DS::TypeFloat; }
// The set is rebuilt from the colour space alone, so extra channels in the given set do not carry
// over, and alpha is included even if the set had none.
DS::ChannelSet FileFormatHDR::TrueChannelSet(const DS::ChannelSet& set) const
{
    return DS::ChannelSet::standardChannels(TrueColorSpace(set.colorSpace()), true);
}

// Has side effects the loaders rely on: a closed device is opened and stays open, and the position
// is left at 0, since peek does not advance it. A null device gives false without setting an error
// text.
bool FileFormatHDR::CanLoadFile(QIODevice* device) const
{
    if (!device) return false;
    if (!(device->isOpen() && device->isReadable()) && !device->open(QIODevice::ReadOnly)) {
        SetLastError(FormatText("Can not open file"));
        return false;
    }
    // The signature test and the loaders need to go back to the start, which a sequential device
    // cannot do.
    if (device->isSequential()) {
        SetLastError(FormatText("File is sequential!"));
        return false;
    }
    device->seek(0);
    // The signature is 10 characters plus the line feed, 11 bytes. A shorter file yields fewer
    // bytes and fails the comparison, as does a first line ending in a carriage return.
    if (device->peek(11) != QByteArray("#?RADIANCE\n")) {
        SetLastError(FormatText("Bad File Format"));
        return false;
    }
    return true;
}

bool FileFormatHDR::LoadPlane(QIODevice* device, DS::PixelPlane& plane, DS::ProfilePtr& profile,
                              shared_ptr<MetaData>& metadata, QImage* thumbnail, DS::ProgressData* progress) const
{
    if (!CanLoadFile(device)) return false;
    return GuardFormatOperation("FileFormatHDR::LoadPlane()", m_lastError, [&] {
        HdrFileStruct hdr(device);
        PContainerNode root;
        hdr.ReadFileHeader(root);
        // The profile is handed back before the size is read, so it may already be set when a bad
        // resolution line makes the load return false.
        hdr.SetProfile(profile);
        if (!hdr.ReadResolutionString()) return false;
        hdr.SetCodec();
        if (thumbnail) {
            DS::PixelPlane reduced;
            // One pass over the pixels fills both the full plane and the reduced one, so a wanted
            // thumbnail needs no second decode.
            hdr.ReadImage(plane, reduced, TwoMaxThumbnailSize, progress);
            reduced.setProfile(profile);
            DS::ThumbnailToQImage(*thumbnail, reduced, 256);
        } else {
            hdr.ReadScaledImage(plane, 1, progress);
        }
        if (metadata) FileFormatHDRLocal::completeTree(hdr, root, metadata);
        CheckMonotone(plane);
        return true;
    });
}

// Follows LoadPlane up to the resolution line, so it refuses the same files there, and stops
// before a codec is chosen. Channels and type have to match what LoadPlane produces.
bool FileFormatHDR::LoadHeader(QIODevice* device, ImageHeader& header) const
{
    if (!CanLoadFile(device)) return false;
    return GuardFormatOperation("FileFormatHDR::LoadHeader()", m_lastError, [&] {
        HdrFileStruct hdr(device);
        PContainerNode root;
        hdr.ReadFileHeader(root);
        DS::ProfilePtr profile;
        hdr.SetProfile(profile);
        if (!hdr.ReadResolutionString()) return false;
        header.size = Detail::SizeT<int>(int(hdr.width), int(hdr.height));
        header.channels = DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true);
        header.type = DS::TypeFloat;
        // Counts what the file stores: three colour mantissas and a shared exponent. The fourth
        // sample is not the alpha listed in the channels above.
        header.samplesPerPixel = 4;
        header.profile = profile;
        if (header.metadata) FileFormatHDRLocal::completeTree(hdr, root, header.metadata);
        return true;
    });
}

// The metadata object must already exist; it is filled here, not created.
bool FileFormatHDR::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    if (!CanLoadFile(device) || !metadata) return false;
    return RunQuietly(*this, [&] {
        HdrFileStruct hdr(device);
        PContainerNode root;
        hdr.ReadFileHeader(root);
        if (!hdr.ReadResolutionString()) return false;
        FileFormatHDRLocal::completeTree(hdr, root, metadata);
        return true;
    });
}

bool FileFormatHDR::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device)) return false;
    return RunQuietly(*this, [&] {
        HdrFileStruct hdr(device);
        // The header must still be read to reach the resolution line; the empty node means no tree
        // is wanted.
        hdr.ReadFileHeader(PContainerNode());
        if (!hdr.ReadResolutionString()) return false;
        info.width = int32_t(hdr.width);
        info.height = int32_t(hdr.height);
        // Describes the stored form, 4 samples of 8 bits or 32 bits a pixel, while LoadHeader
        // reports the float type of the loaded plane.
        info.bitsPerSample = 8;
        info.samplesPerPixel = 4;
        info.colorSpace = DS::ColorSpaceRGB;
        return true;
    });
}

// The single size offered is that of the whole picture. The append is the last step, so a failure
// leaves the list empty.
QList<Detail::SizeT<int>> FileFormatHDR::GetThumbnailSizes(QIODevice* device) const
{
    QList<Detail::SizeT<int>> list;
    if (!CanLoadFile(device)) return list;
    RunQuietly(*this, [&] {
        HdrFileStruct hdr(device);
        hdr.ReadFileHeader(PContainerNode());
        if (!hdr.ReadResolutionString()) return false;
        list.append(Detail::SizeT<int>(int(hdr.width), int(hdr.height)));
        return true;
    });
    return list;
}

bool FileFormatHDR::LoadThumbnail(QIODevice* device, QImage& image, unsigned int size, DS::ProgressData* progress) const
{
    if (!CanLoadFile(device)) return false;
    return RunQuietly(*this, [&] {
        HdrFileStruct hdr(device);
        hdr.ReadFileHeader(PContainerNode());
        if (!hdr.ReadResolutionString()) return false;
        hdr.SetCodec();
        DS::PixelPlane plane;
        // The reduction is derived from the picture's sides and the wanted size, where LoadPlane
        // passes 1 for full size.
        hdr.ReadScaledImage(plane, HdrFileStruct::ReductionFor(hdr.width, hdr.height, size), progress);
        DS::ProfilePtr profile;
        hdr.SetProfile(profile);
        plane.setProfile(profile);
        return DS::ThumbnailToQImage(image, plane, int(size));
    });
}

// The size is ignored here and in CreateSaveOptions; the two differ only in the last argument,
// which asks for the option page.
SaveOptionsPtr FileFormatHDR::CreateNativeSaveOptions(DS::ColorSpace space, DS::ChannelType type,
                                                      const Detail::SizeT<int>&, BaseCaps caps, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsHDR(this, space, type, caps, lost, false));
}

SaveOptionsPtr FileFormatHDR::CreateSaveOptions(DS::ColorSpace space, DS::ChannelType type, const Detail::SizeT<int>&,
                                                BaseCaps caps, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsHDR(this, space, type, caps, lost, true));
}

bool FileFormatHDR::Save(const SaveOptionsPtr& options, DS::ProgressData* progress) const
{
    if (!options || !options->device) {
        SetLastError(FormatText("Can not open file"));
        return false;
    }
    // The pixels are written as red, green and blue: a plane of another space would be lost.
    const DS::ColorSpace space = options->plane.channelSet(DS::FilterColor).colorSpace();
    if (space != DS::ColorSpaceRGB) {
        FormatLogCritical("FileFormatHDR::Save() : Unsupported color space\n");
        SetLastError(FormatText("Unsupported color space!"));
        return false;
    }
    return GuardFormatOperation("FileFormatHDR::Save()", m_lastError, [&] {
        const DS::PixelPlane& plane = options->plane;
        HdrFileStruct hdr(options->device);
        // The first line is the signature CanLoadFile looks for. The empty line after FORMAT ends
        // the header variables, and the resolution line gives height before width: a plane 640
        // wide and 480 high gets "-Y 480 +X 640". Pixel data must follow its line feed directly.
        QByteArray header("#?RADIANCE\n");
        header += "SOFTWARE=";
        header += NemroSoftware;
        header += "\nFORMAT=32-bit_rle_rgbe\n\n-Y ";
        header += QByteArray::number(plane.height());
        header += " +X ";
        header += QByteArray::number(plane.width());
        header += '\n';
        hdr.WriteBuffer(reinterpret_cast<const unsigned char*>(header.constData()), header.size());
        hdr.WriteImage(plane, progress);
        return true;
    });
}

}  // namespace Nemro::Document::FileFormat
