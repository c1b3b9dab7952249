/*
 * Loads and saves Photoshop documents, leaving the byte-level work to PsdFileStruct. The loading
 * methods check the header through CanLoadFile(), then run inside GuardFormatOperation(), parse
 * the file's sections in order and turn them into a document, a plane, a header or a thumbnail,
 * reading no more sections than the result needs. Saving takes two steps: FinalizeSaveOptions()
 * puts layer records into the options, and Save() writes the sections in file order from those
 * records and the options' plane. For the PSB class just the extension, filter, side limit, format
 * id and version are defined here.
 */
#include "formats/psd/FileFormatPSD.h"

#include <cmath>

#include <QBuffer>
#include <QDateTime>
#include <QCoreApplication>
#include <QIODevice>
#include <QtDebug>

#include "cmm/ManagerCMM_Profile.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "formats/base/FileFormatError.h"
#include "formats/FileSaveOptions.h"
#include "formats/JpegFileStruct.h"
#include "formats/TagsFileStruct.h"
#include "formats/base/ProgressHelper.h"
#include "formats/psd/PsdFileStruct.h"
#include "formats/FormatSlots.h"
#include "formats/psd/PsdLayerVisitor.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/RasterLayer.h"

namespace Nemro::Document::FileFormat {

namespace FileFormatPSDLocal {

// Reader, header, colour mode data, image resources and layer information (the layer records
// and their channels only with `layers`), then the profile.
void openSequence(PsdFileStruct& psd, PContainerNode root, DS::ProgressData* progress, DS::ProfilePtr* profile,
                  bool layers)
{
    // The calls follow the file's layout and each needs the one before: colorModeDataEnd is where
    // the image resources start, imageResourcesEnd where the layer section starts.
    psd.StartProgress(progress);
    psd.ReadFileHeader();
    psd.ReadColorModeData(26);
    psd.ReadImageResources(psd.colorModeDataEnd, root);
    psd.ReadLayerAndMaskInfo(psd.imageResourcesEnd, layers);
    // Callers that need no profile pass null. Otherwise a file from which no profile can be loaded
    // gets the registry's one for its colour space, so a failed load is not an error here.
    if (profile && !psd.LoadICCProfile(*profile)) *profile = RegistryProfile(psd.colorSpace);
}

// Adds the file hint and the standard section to the tree, then converts the tree into `metadata`.
// It belongs after openSequence(), which fills both `root` and the fields of `psd`.
void completeMetadata(PsdFileStruct& psd, PContainerNode root, shared_ptr<MetaData>& metadata)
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
    hints.AddNode(PDataNode("FileFormat", QStringLiteral("PSD")));
    psd.AddStdContainer(root);
    NodeContainerToMetaData(metadata, root);
}

// Without metadata or an STD section the result is an invalid QVariant. Its toString() is empty
// and its toDateTime() invalid, so the callers' own tests then leave the tag out.
QVariant stdValue(const shared_ptr<MetaData>& metadata, const char* name)
{
    if (!metadata) return QVariant();
    const auto& section = metadata->GetSection("STD");
    return section ? section->GetValue(name) : QVariant();
}

// The first image directory of the EXIF resource, with its EXIF and GPS directories; empty
// when EXIF is not kept.
PContainerNode exifTree(const FileSaveOptionsPSD& o, const PsdFileStruct& psd, const DS::PixelPlane& plane)
{
    const shared_ptr<MetaData>& metadata = o.metadata;
    if (!metadata || !o.Keeps(CapExif)) return PContainerNode();
    PContainerNode ifd0("IFD0");
    MetaDataSectionToNodeContainer(ifd0, metadata->GetSection("TMP/IFD0"));
    const QString make = stdValue(metadata, "Make").toString(), model = stdValue(metadata, "Model").toString();
    const QString author = stdValue(metadata, "Author").toString();
    const QString copyright = stdValue(metadata, "Copyright").toString();
    if (!make.isEmpty()) ifd0.AddNode(PDataNode("Make", make));
    if (!model.isEmpty()) ifd0.AddNode(PDataNode("Model", model));
    ifd0.AddNode(PDataNode("Orientation", 1u));
    ifd0.AddNode(PDataNode("Software", QString::fromLatin1(NemroSoftware)));
    ifd0.AddNode(PDataNode("DateTime", QDateTime::currentDateTime()));
    // Save() must have settled the resolution fields of `psd` before it calls this function, since
    // they are copied here.
    ifd0.AddNode(PDataNode("XResolution", psd.xResolution));
    ifd0.AddNode(PDataNode("YResolution", psd.yResolution));
    ifd0.AddNode(PDataNode("ResolutionUnit", unsigned(psd.resolutionUnit)));
    if (!author.isEmpty()) ifd0.AddNode(PDataNode("Artist", author));
    if (!copyright.isEmpty()) ifd0.AddNode(PDataNode("Copyright", copyright));
    PContainerNode exif("EXIF");
    MetaDataSectionToNodeContainer(exif, metadata->GetSection("EXIF"));
    // The version is worked out from the tags in the container, so the metadata's EXIF section has
    // to be copied in first.
    exif.AddNode(PDataNode("ExifVersion", TagsFileStruct::ExifVersionFor(exif)));
    exif.AddNode(PDataNode("PixelXDimension", unsigned(plane.width())));
    exif.AddNode(PDataNode("PixelYDimension", unsigned(plane.height())));
    // In EXIF, 1 stands for sRGB and 65535 for uncalibrated. Without a profile, colour mode 3
    // (RGB) counts as sRGB. With one, its description alone decides: a text starting with "sRGB"
    // gives 1, another text or none gives 65535.
    unsigned colourSpace = psd.colorMode == 3 ? 1 : 65535;
    if (plane.profile()) {
        const QString* description = plane.profile()->Tag<QString>(CMM::icSigProfileDescriptionTag);
        colourSpace = description && description->startsWith(QLatin1String("sRGB")) ? 1 : 65535;
    }
    exif.AddNode(PDataNode("ColorSpace", colourSpace));
    const QDateTime created = stdValue(metadata, "CreationDate").toDateTime();
    if (created.isValid()) exif.AddNode(PDataNode("DateTimeOriginal", created));
    ifd0.AddNode(exif);
    PContainerNode gps("GPS");
    MetaDataSectionToNodeContainer(gps, metadata->GetSection("GPS"));
    // An empty GPS directory is left out. The EXIF one needs no such test, as it holds at least
    // the version and the image size.
    if (gps.HoldsAnything()) ifd0.AddNode(gps);
    return ifd0;
}

}  // namespace FileFormatPSDLocal

using namespace FileFormatPSDLocal;

FileFormatBase* CreateFileFormatPSD() { return new FileFormatPSD; }
FileFormatBase* CreateFileFormatPSB() { return new FileFormatPSB; }

FileFormatPSD::~FileFormatPSD() = default;

QByteArray FileFormatPSD::GetExtension() const { return "psd"; }
QString FileFormatPSD::GetFilter() const { return QStringLiteral("Photoshop Format (*.psd)"); }
BaseCaps FileFormatPSD::GetBaseCaps() const { return BaseCaps(0x2F); }
uint32_t FileFormatPSD::GetMaxSaveSide() const { return 30000; }
QString FileFormatPSD::TooLargeText() const
{
    // The text below sends the user to PSB, which helps only someone saving a PSD, so another
    // extension gets the general text.
    if (GetExtension() != "psd") return FileFormatBase::TooLargeText();
    return FormatText("PSD files hold at most 30,000 pixels a side; PSB files hold up to 300,000");
}
int FileFormatPSD::GetFormatId() const { return 5; }

QByteArray FileFormatPSB::GetExtension() const { return "psb"; }
QString FileFormatPSB::GetFilter() const { return QStringLiteral("Large Document Photoshop Format (*.psb)"); }
uint32_t FileFormatPSB::GetMaxSaveSide() const { return 300000; }
int FileFormatPSB::GetFormatId() const { return 19; }

// Gives the colour space an image is stored in. Save() has a mode number for just these four and
// throws on others, so a case added here needs one there as well.
DS::ColorSpace FileFormatPSD::TrueColorSpace(DS::ColorSpace space) const
{
    switch (space) {
    case DS::ColorSpaceGray:
    case DS::ColorSpaceRGB:
    case DS::ColorSpaceCMYK:
    case DS::ColorSpaceLab: return space;
    default: return DS::ColorSpaceRGB;
    }
}

// The three results are the types that Save() writes, as 16, 32 and 8 bits. Double loses precision
// to float, and a type not listed ends up as 8 bits.
DS::ChannelType FileFormatPSD::TrueChannelType(DS::ChannelType type) const
{
    switch (type) {
    case DS::TypeUInt16: return DS::TypeUInt16;
    case DS::TypeFloat:
    case DS::TypeDouble: return DS::TypeFloat;
    default: return DS::TypeUInt8;
    }
}

DS::ChannelSet FileFormatPSD::TrueChannelSet(const DS::ChannelSet& set) const
{
    // Of the given set only the colour space and the presence of alpha count; other channels do
    // not carry over.
    return DS::ChannelSet::standardChannels(TrueColorSpace(set.colorSpace()), set.contains(DS::Alpha));
}

bool FileFormatPSD::CanLoadFile(QIODevice* device) const
{
    if (!device) return false;
    // A device that is not open for reading is opened here and stays open, because the loading
    // methods read from it right after this check.
    if (!(device->isOpen() && device->isReadable()) && !device->open(QIODevice::ReadOnly)) {
        SetLastError(FormatText("Can not open file"));
        return false;
    }
    if (!device->seek(0)) {
        SetLastError(FormatText("Bad File Format"));
        return false;
    }
    // peek() leaves the position at 0, so the reader that follows starts at the header again. A
    // file shorter than 12 bytes fails the size test before anything is compared.
    const QByteArray head = device->peek(12);
    static const char psd[] = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
    static const char psb[] = {'8', 'B', 'P', 'S', 0, 2, 0, 0, 0, 0, 0, 0};
    // Both headers are accepted here, so the PSD class also opens files of the large variant.
    if (head.size() == 12 && (std::memcmp(head.constData(), psd, 12) == 0 || std::memcmp(head.constData(), psb, 12) == 0))
        return true;
    SetLastError(FormatText("Bad File Format"));
    return false;
}

bool FileFormatPSD::LoadData(QIODevice* device, snapshots_t& snapshots, DS::ProgressData* progress) const
{
    if (!CanLoadFile(device)) return false;
    return GuardFormatOperation("FileFormatPSD::LoadData()", m_lastError, [&] {
        PsdFileStruct psd(device, 1);
        PContainerNode root;
        DS::ProfilePtr profile;
        openSequence(psd, root, progress, &profile, true);
        // Set before GetLayers() below turns the records into layers; one option switches both
        // text and shapes.
        psd.loadTextLayers = psd.loadShapesLayers = (m_optionFlags & editableTextAndShapes) != 0;

        QImage thumbnail;
        // With merged transparency the stored thumbnail is not used and `thumbnail` stays null.
        // The flat branch below then makes one from the image, while the layered branch sets none.
        if (!psd.hasMergedTransparency) {
            DS::PixelPlane small;
            if (psd.LoadThumbnail(small, RawThumbnailSize, nullptr)) DS::ThumbnailToQImage(thumbnail, small, 160);
        }
        shared_ptr<MetaData> metadata(new MetaData);
        completeMetadata(psd, root, metadata);

        shared_ptr<DocumentData> document(new DocumentData);
        document.ExclusiveData();
        document->SetChannelSet(DS::ChannelSet::standardChannels(psd.colorSpace, true));
        document->SetChannelType(psd.channelType);
        document->SetSize(Detail::SizeT<int>(int(psd.width), int(psd.height)));
        document->SetProfile(profile);
        document->SetMetaData(metadata);

        ActiveLayers active;
        // A file without layer records becomes a document with a single raster layer made from the
        // merged image.
        if (psd.layers.empty()) {
            DS::PixelPlane::shared_ptr_t plane(new DS::PixelPlane);
            if (!thumbnail.isNull()) {
                psd.ReadScaledImage(*plane.exclusiveData(), 1);
            } else {
                DS::PixelPlane reduced;
                // One read yields both the full plane and a reduced one for the missing thumbnail,
                // so the image data need not be decoded twice.
                psd.ReadImage(*plane.exclusiveData(), reduced, TwoMaxThumbnailSize);
                reduced.setProfile(profile);
                DS::ThumbnailToQImage(thumbnail, reduced, 256);
            }
            CheckMonotone(*plane.exclusiveData());
            auto* raster = new RasterLayer;
            // `layer` owns the object from here on; `raster` just gives access to the setters of
            // the derived class and must not be deleted.
            shared_ptr<Layer> layer(raster);
            raster->SetLayerLocks(LayerLocks(5));
            raster->SetName(QCoreApplication::translate("Document", "Background"));
            raster->SetBlendChannels(document->ChannelSet());
            raster->SetPlane(plane);
            raster->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
            // The document hands out the id, so the layer has to be added before it can be made
            // active or given a thumbnail.
            const unsigned id = document->internalAddLayer(layer, 0, 0, InsertAbove);
            active.SetSingleActiveLayer(id);
            if (!thumbnail.isNull()) {
                // Entry 0 is the one the layered branch fills too. Here the layer shows the same
                // picture as the whole document, so one image serves both.
                document->UpdateThumbnail(ThumbnailLayer, 0, thumbnail, QString());
                document->UpdateThumbnail(ThumbnailLayer, id, thumbnail, QString());
            }
        } else {
            psd.CheckMergedImage();
            psd.GetLayers(*document, active);
            if (!thumbnail.isNull()) document->UpdateThumbnail(ThumbnailLayer, 0, thumbnail, QString());
        }
        // When neither branch named an active layer, the document's own choice is used, for the
        // document and the snapshot alike.
        if (active.layers.empty()) active = document->GetActiveLayers();
        document->SetActiveLayers(active);
        SnapshotInfo info{document, QString()};
        info.SetActiveLayers(active);
        snapshots.records.push_back(info);
        // Passed on at the very end, so a load that throws earlier reports its error without these
        // warnings.
        for (const QString& warning : psd.warnings) AddWarning(warning);
        return true;
    });
}

bool FileFormatPSD::LoadPlane(QIODevice* device, DS::PixelPlane& plane, DS::ProfilePtr& profile,
                              shared_ptr<MetaData>& metadata, QImage* preview, DS::ProgressData* progress) const
{
    if (!CanLoadFile(device)) return false;
    return GuardFormatOperation("FileFormatPSD::LoadPlane()", m_lastError, [&] {
        PsdFileStruct psd(device, 1);
        PContainerNode root;
        // The merged image alone: the layers are neither decoded nor checked.
        openSequence(psd, root, progress, &profile, false);
        DS::PixelPlane loaded;
        // Three ways to the image: without a preview the plane alone is read; with a usable stored
        // thumbnail that becomes the preview; otherwise one read gives the plane and a reduced
        // copy from which the preview is made.
        if (!preview) {
            psd.ReadScaledImage(loaded, 1);
        } else {
            DS::PixelPlane temporary;
            if (psd.LoadThumbnail(temporary, 256, nullptr)) {
                DS::ThumbnailToQImage(*preview, temporary, 256);
                psd.ReadScaledImage(loaded, 1);
            } else {
                psd.ReadImage(loaded, temporary, TwoMaxThumbnailSize);
                temporary.setProfile(profile);
                DS::ThumbnailToQImage(*preview, temporary, 256);
            }
        }
        if (metadata) completeMetadata(psd, root, metadata);
        CheckMonotone(loaded);
        // Swapped in as the last step, so a read that throws leaves the caller's plane as it was.
        // `profile`, `preview` and `metadata` have no such protection and may already have
        // changed.
        plane.swap(loaded);
        return true;
    });
}

bool FileFormatPSD::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    // Metadata is the whole result here, so a null pointer is refused, whereas LoadPlane() and
    // LoadHeader() take null to mean that none is wanted.
    if (!CanLoadFile(device) || !metadata) return false;
    return GuardFormatOperation("FileFormatPSD::LoadMetaInfo()", m_lastError, [&] {
        PsdFileStruct psd(device, 1);
        PContainerNode root;
        openSequence(psd, root, nullptr, nullptr, false);
        completeMetadata(psd, root, metadata);
        return true;
    });
}

bool FileFormatPSD::LoadHeader(QIODevice* device, ImageHeader& header) const
{
    if (!CanLoadFile(device)) return false;
    return GuardFormatOperation("FileFormatPSD::LoadHeader()", m_lastError, [&] {
        PsdFileStruct psd(device, 1);
        PContainerNode root;
        DS::ProfilePtr profile;
        openSequence(psd, root, nullptr, &profile, false);
        psd.MergedLayout(header);
        // Follows MergedLayout(), so that the file's own channel count stands in the header
        // whatever the layout put there.
        header.samplesPerPixel = int32_t(psd.channelCount);
        header.profile = profile;
        if (header.metadata) completeMetadata(psd, root, header.metadata);
        return true;
    });
}

int FileFormatPSD::CountLayers(QIODevice* device) const
{
    if (!CanLoadFile(device)) return -1;
    // -1 stands for failure and stays distinct from 0, which is a possible count.
    int count = -1;
    const bool read = GuardFormatOperation("FileFormatPSD::CountLayers()", m_lastError, [&] {
        PsdFileStruct psd(device, 1);
        // Has to be set before openSequence() reads the layer section. The records are enough for
        // counting, so the pixels are not asked for.
        psd.layerPixels = false;
        PContainerNode root;
        openSequence(psd, root, nullptr, nullptr, true);
        // Every record but the group brackets becomes a layer; a file without records one.
        count = 0;
        // Records with section types 3, 0, 0, 1 are a group with two layers and give 2. A file
        // holding nothing but brackets gives 0, since its record list is not empty.
        for (const PSDLayerStruct& record : psd.layers)
            if (record.sectionType < 1 || record.sectionType > 3) ++count;
        if (psd.layers.empty()) count = 1;
        return true;
    });
    return read ? count : -1;
}

bool FileFormatPSD::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device)) return false;
    return GuardFormatOperation("FileFormatPSD::GetImageInfo()", m_lastError, [&] {
        PsdFileStruct psd(device, 1);
        // The header alone answers this, so the cost does not grow with the file.
        psd.ReadFileHeader();
        info.width = int32_t(psd.width);
        info.height = int32_t(psd.height);
        info.bitsPerSample = psd.depth;
        info.samplesPerPixel = psd.channelCount;
        info.colorSpace = psd.colorSpace;
        return true;
    });
}

QList<Detail::SizeT<int>> FileFormatPSD::GetThumbnailSizes(QIODevice* device) const
{
    QList<Detail::SizeT<int>> list;
    if (!CanLoadFile(device)) return list;
    const bool read = GuardFormatOperation("FileFormatPSD::GetThumbnailSizes()", m_lastError, [&] {
        PsdFileStruct psd(device, 1);
        psd.ReadFileHeader();
        // The full image size comes first. A second entry follows only when a stored thumbnail
        // exists and both its sides lie between 1 and RawThumbnailSize.
        list.append(Detail::SizeT<int>(int(psd.width), int(psd.height)));
        psd.ReadColorModeData(26);
        psd.FindThumbnailResource(psd.colorModeDataEnd);
        const PsdThumbnailInfo& t = psd.thumbnailInfo;
        if (!psd.thumbnailData.isEmpty() && t.width >= 1 && t.width <= RawThumbnailSize && t.height >= 1 &&
            t.height <= RawThumbnailSize)
            list.append(Detail::SizeT<int>(int(t.width), int(t.height)));
        return true;
    });
    // The full size may already be in the list when a later step fails. Emptying it makes failure
    // look the same wherever it happens.
    if (!read) list.clear();
    return list;
}

bool FileFormatPSD::LoadThumbnail(QIODevice* device, QImage& image, unsigned int size, DS::ProgressData* progress) const
{
    if (!CanLoadFile(device)) return false;
    return GuardFormatOperation("FileFormatPSD::LoadThumbnail()", m_lastError, [&] {
        PsdFileStruct psd(device, 1);
        psd.ReadFileHeader();
        psd.ReadColorModeData(26);
        psd.FindThumbnailResource(psd.colorModeDataEnd);
        DS::PixelPlane plane;
        // A stored thumbnail that can be used ends the work here; decoding the merged image is the
        // slower fallback.
        if (psd.LoadThumbnail(plane, size, progress)) return DS::ThumbnailToQImage(image, plane, int(size));
        // The fallback starts from the end of the image resources. An offset of 0 means that this
        // end is not known, so the image cannot be located.
        if (psd.imageResourcesEnd == 0) throw FileFormatError(FormatText("Read error!"));
        // The merged image, found without reading the layers.
        const bool wide = psd.version == 2;
        if (!psd.Seek(psd.imageResourcesEnd)) throw FileFormatError(FormatText("Read error!"));
        const unsigned long long length = wide ? psd.ReadLongLong() : psd.ReadLong();
        // Computed by hand because ReadLayerAndMaskInfo() is skipped. The section starts with its
        // own length, 4 bytes wide or 8 in version 2: with resources ending at 1000 and a length
        // of 500, the section ends at 1504, or at 1508 in version 2.
        psd.layerAndMaskInfoEnd = psd.imageResourcesEnd + (wide ? 8 : 4) + length;
        psd.ReadScaledImage(plane, PsdFileStruct::ReductionFor(psd.width, psd.height, size));
        DS::ProfilePtr profile;
        if (psd.LoadICCProfile(profile))
            VerificationProfile(profile, plane.channelSet(DS::FilterColor).colorSpace());
        else
            profile = RegistryProfile(plane.channelSet(DS::FilterColor).colorSpace());
        plane.setProfile(profile);
        return DS::ThumbnailToQImage(image, plane, int(size));
    });
}

SaveOptionsPtr FileFormatPSD::CreateNativeSaveOptions(DS::ColorSpace space, DS::ChannelType type,
                                                      const Detail::SizeT<int>&, BaseCaps caps, LostFeatures lost) const
{
    // FileVersion() is 1 for PSD and 2 for PSB; Save() takes the version from the options when it
    // sets up the writer. The two creating methods differ in the last argument alone.
    return SaveOptionsPtr(new FileSaveOptionsPSD(this, space, type, caps, lost, FileVersion(), false));
}

SaveOptionsPtr FileFormatPSD::CreateSaveOptions(DS::ColorSpace space, DS::ChannelType type, const Detail::SizeT<int>&,
                                                BaseCaps caps, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsPSD(this, space, type, caps, lost, FileVersion(), true));
}

void FileFormatPSD::FinalizeSaveOptions(SaveOptionsPtr& options, const snapshots_t& snapshots,
                                        const DS::PixelPlane& plane) const
{
    // The base class goes first, as the tests below look at the options it has completed.
    FileFormatBase::FinalizeSaveOptions(options, snapshots, plane);
    auto* o = dynamic_cast<FileSaveOptionsPSD*>(options.get());
    const SnapshotInfo* current = CurrentSnapshot(snapshots);
    if (!o || !current || !current->document) return;
    // With neither layers nor transparency to keep, the file is written flat and needs no records.
    if (!o->Keeps(CapLayers) && !o->Keeps(CapAlpha)) return;
    const DocumentData& document = *current->document;
    const bool editable = (m_optionFlags & editableTextAndShapes) != 0;
    // The visitor walks the layer tree of the current snapshot and collects one list of records
    // and one set of active ids. The canvas rectangle, sample type and profile come from the
    // document, not from `plane`.
    PsdLayerVisitor visitor(document.ChannelSet(),
                            Detail::RectT<int>(0, 0, document.Size().width, document.Size().height),
                            current->ActiveLayers(), DS::ChannelType(document.SampleType()), document.Profile(), editable, editable);
    document.Root()->Accept(&visitor);
    // Swapped and not copied, as the records can be large and the visitor is dropped right after.
    o->layerRecords.swap(visitor.records);
    o->activeLayerIds.swap(visitor.activeRecords);
}

void FileFormatPSD::FinalizeSaveOptions(SaveOptionsPtr& options, const DS::PixelPlane& plane,
                                        const DS::ProfilePtr& profile, const shared_ptr<MetaData>& metadata) const
{
    FileFormatBase::FinalizeSaveOptions(options, plane, profile, metadata);
    auto* o = dynamic_cast<FileSaveOptionsPSD*>(options.get());
    // A bare plane has no layer tree. With transparency it is saved as a single layer record made
    // from the options' plane; without, no record is needed and the file stays flat.
    if (!o || !o->Keeps(CapAlpha)) return;
    PSDLayerStruct record;
    PsdLayerVisitor::VisitPixelPlane(record, o->plane);
    o->layerRecords.push_back(record);
    o->activeLayerIds.insert(1);
}

bool FileFormatPSD::Save(const SaveOptionsPtr& options, DS::ProgressData* progress) const
{
    auto* o = dynamic_cast<FileSaveOptionsPSD*>(options.get());
    // Options made for another format fail the cast and are answered like a missing device.
    if (!o || !o->device) {
        SetLastError(FormatText("Can not open file"));
        return false;
    }
    return GuardFormatOperation("FileFormatPSD::Save()", m_lastError, [&] {
        const DS::PixelPlane& plane = o->plane;
        const bool alpha = o->Keeps(CapAlpha);
        // Transparency alone is enough for a layer section: the plane overload of
        // FinalizeSaveOptions() adds a record for that case.
        const bool layered = alpha || o->Keeps(CapLayers);
        // The depth of the plane as it reaches the writer (after the conversion to the format's
        // capabilities), not the one the options were created with.
        uint16_t depth = 0;
        switch (plane.colorChannelType()) {
        case DS::TypeUInt8: depth = 8; break;
        case DS::TypeUInt16: depth = 16; break;
        case DS::TypeFloat: depth = 32; break;
        default: throw FileFormatError(FormatText("Unsupported bit depth!"));
        }
        const DS::ChannelSet channels = plane.channelSet(alpha ? 3 : 1);
        const DS::ColorSpace space = plane.channelSet(1).colorSpace();
        uint16_t mode = 0;
        // These are the mode numbers of the file header. exifTree() relies on 3 meaning RGB.
        switch (space) {
        case DS::ColorSpaceGray: mode = 1; break;
        case DS::ColorSpaceRGB: mode = 3; break;
        case DS::ColorSpaceCMYK: mode = 4; break;
        case DS::ColorSpaceLab: mode = 9; break;
        default: throw FileFormatError(FormatText("Unsupported color space!"));
        }
        // The limit depends on the class: a plane of 40000 by 100 pixels is refused for PSD and
        // accepted for PSB. An empty plane gets a message of its own.
        if (uint32_t(std::max(plane.width(), plane.height())) > GetMaxSaveSide() || plane.width() < 1 ||
            plane.height() < 1)
            throw FileFormatError(plane.width() < 1 || plane.height() < 1 ? FormatText("Bad image size!") : TooLargeText());
        if (o->layerRecords.size() > PsdFileStruct::MaxLayerRecords) throw FileFormatError(FormatText("Too many layers!"));
        // A layer or mask the format cannot hold would make readers refuse every layer of the file.
        for (const PSDLayerStruct& r : o->layerRecords)
            for (const Detail::RectT<int>& rect : {r.bounds, r.maskRect, r.realMaskRect})
                if (!rect.isEmpty() &&
                    PsdFileStruct::RectOutside(rect.left, rect.top, rect.right, rect.bottom, int64_t(GetMaxSaveSide())))
                    throw FileFormatError(TooLargeText());
        o->bitsPerSample = depth;

        // The checks of depth, colour space, size and layer bounds lie above this point, so a
        // refused image has not put a byte on the device.
        PsdFileStruct psd(o->device, o->version);
        psd.channelCount = uint16_t(channels.count());
        psd.height = uint32_t(plane.height());
        psd.width = uint32_t(plane.width());
        psd.depth = depth;
        psd.colorSpace = space;
        psd.colorMode = mode;
        // Writes the fields set just above, so they have to be complete by now.
        psd.WriteFileHeader();
        psd.WriteColorModeData();

        // These defaults stand unless the metadata has all three resolution values. They have to
        // be settled before exifTree() and WriteImageResources(), which come further down.
        psd.xResolution = psd.yResolution = JpegFileStruct::ScreenResolution();
        psd.resolutionUnit = 2;
        if (o->metadata) {
            // The local variable `std` does not disturb `std::isfinite` below: a name before `::`
            // is looked up among namespaces and types, not variables.
            if (const auto& std = o->metadata->GetSection("STD")) {
                const QVariant x = std->GetValue("XResolution"), y = std->GetValue("YResolution"),
                               u = std->GetValue("ResolutionUnit");
                // A resolution of zero (or none that is a number) stands for no resolution:
                // the default is written instead.
                if (x.isValid() && y.isValid() && u.isValid() && x.toDouble() > 0 && y.toDouble() > 0 &&
                    std::isfinite(x.toDouble()) && std::isfinite(y.toDouble())) {
                    psd.xResolution = x.toDouble();
                    psd.yResolution = y.toDouble();
                    psd.resolutionUnit = int(u.toUInt());
                }
            }
        }

        DS::ProfilePtr profile = o->Keeps(CapProfile) ? plane.profile() : DS::ProfilePtr();
        // When the profile is not kept or the plane has none, the registry's profile for the
        // colour space is embedded instead, provided there is one.
        if (!profile) profile = RegistryProfile(space);
        if (profile) {
            QBuffer buffer(&psd.iccProfile);
            buffer.open(QIODevice::WriteOnly);
            // A failed Save() may have left part of a profile in the buffer; the array is emptied
            // so that no fragment is written.
            if (!profile->Save(buffer)) psd.iccProfile.clear();
        }
        // The thumbnail, like the profile and the alpha fields below, is an image resource and has
        // to be ready before WriteImageResources().
        psd.MakeThumbnail(plane);
        if (layered) {
            psd.layers = o->layerRecords;
            psd.selectedLayerIds = o->activeLayerIds;
        }
        if (alpha) {
            psd.alphaIdentifiers = {0};
            // The same flag is read by LoadData(), which then leaves the stored thumbnail unused.
            psd.hasMergedTransparency = true;
        }
        const PContainerNode exif = exifTree(*o, psd, plane);
        // As the JPEG and TIFF writers say it: what the EXIF resource leaves out, and why.
        if (exif.HoldsAnything())
            for (const QString& text : TagsFileStruct::LeftOutTexts(TagsFileStruct::UnwritableValues(exif))) AddWarning(text);
        psd.WriteImageResources(o->metadata, exif, layered);
        // Also called for a flat file: the section's length is part of the format, and
        // LoadThumbnail() uses it to find the merged image.
        psd.WriteLayerAndMaskInfo();

        const bool cmyk = space == DS::ColorSpaceCMYK;
        // The merged image is the last section. The sample type must match the plane's own type,
        // which is why the switch uses the depth derived from it. At 8 and 16 bits CMYK has
        // inverting sample types, because the format stores full ink as 0.
        switch (depth) {
        case 32: psd.WriteImage<float, PsdSampleFloat>(plane, alpha, 0, progress); break;
        case 16:
            if (cmyk)
                psd.WriteImage<unsigned short, PsdSample16Inv>(plane, alpha, 1, progress);
            else
                psd.WriteImage<unsigned short, PsdSample16>(plane, alpha, 1, progress);
            break;
        default:
            if (cmyk)
                psd.WriteImage<unsigned char, PsdSample8Inv>(plane, alpha, 1, progress);
            else
                psd.WriteImage<unsigned char, PsdSample8>(plane, alpha, 1, progress);
            break;
        }
        return true;
    });
}

void FileFormatPSD::CollectFeatures(const DS::PixelPlane& plane, const DS::ProfilePtr& profile,
                                    const shared_ptr<MetaData>& metadata, BaseCaps& caps, LostFeatures& lost) const
{
    // The base class judges first; the rest only corrects its verdict on the program's own
    // metadata. Without metadata, or with an empty tree, that verdict stands.
    FileFormatBase::CollectFeatures(plane, profile, metadata, caps, lost);
    if (!metadata || !metadata->Root()) return;
    const MetaDataSection& root = *metadata->Root();
    if (root.Entries().empty() && root.Subsections().empty()) return;
    // What the file keeps: the metadata sections it has resources for, and the program's own
    // section when it holds nothing but the guides.
    bool other = false;
    for (const auto& sub : root.Subsections()) {
        if (!sub) continue;
        const QByteArray name = sub->Name();
        if (name == "EXIF" || name == "IPTC" || name == "XMP" || name == "GPS" || name == "STD" || name == "TMP")
            continue;
        // A NEMRO section with just GuidelinesHorz and GuidelinesVert counts as kept. One further
        // entry, or a subsection, makes it count as lost.
        if (name == "NEMRO" && sub->Subsections().empty() &&
            std::all_of(sub->Entries().begin(), sub->Entries().end(), [](const MetaDataSection::Entry& e) {
                return e.name == "GuidelinesHorz" || e.name == "GuidelinesVert";
            }))
            continue;
        other = true;
    }
    // Both flags are cleared before they are set again, so the result depends on the scan above
    // and not on what the base class found.
    caps &= ~BaseCaps(CapNemroSpecific);
    lost &= ~LostFeatures(LostNemroSpecific);
    if (other) {
        caps |= CapNemroSpecific;
        lost |= LostNemroSpecific;
    }
}

unsigned short FileFormatPSD::FileVersion() const { return 1; }
// Version 2 goes with 8-byte length fields where version 1 has 4-byte ones, as LoadThumbnail()
// shows for the layer section.
unsigned short FileFormatPSB::FileVersion() const { return 2; }

}  // namespace Nemro::Document::FileFormat
