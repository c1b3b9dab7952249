/*
 * Reads and writes the native document format, a signature followed by blocks that a tag table
 * describes. A load first passes CanLoadFile, then builds a root block over everything behind the
 * signature and lets that block do the parsing. LoadPlane, LoadData, LoadMetaInfo and LoadHeader
 * gather their results in locals and hand them to the caller only at the end. Saving takes three
 * steps in order: create the options, fill them with one of the FinalizeSaveOptions overloads,
 * then call Save, which writes only what the options hold.
 */
#include "formats/native/FileFormatNemro.h"

#include <QIODevice>

#include "cmm/ManagerCMM_Profile.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "formats/base/FileFormatError.h"
#include "formats/FileSaveOptions.h"
#include "formats/base/ProgressHelper.h"
#include "formats/native/NemroFileStruct.h"
#include "formats/FormatSlots.h"

namespace Nemro::Document::FileFormat {

using Detail::PointT;
using Detail::SizeT;

namespace FileFormatNemroLocal {

// Turns any exception into false plus a last error, so none leaves the query methods that use it.
// A false returned by the body passes through without setting an error.
template <typename Body>
bool quietly(const FileFormatBase& format, Body&& body)
{
    try {
        return body();
    } catch (const FileFormatError& e) {
        format.SetLastError(e.Message());
    } catch (...) {
        format.SetLastError(CaughtUnknownText());
    }
    return false;
}

// The file's root block, after the signature.
struct Opened {
    explicit Opened(QIODevice* device) : file(device)
    {
        file.ReadSignature();
        const long long start = file.Position();
        // The root block runs from the current position to the end of the device: with the
        // signature ending at 8 in a file of 1000 bytes, it covers 992. ReadSignature must come
        // first, since it moves the position there.
        root = std::make_unique<BlockFileStruct>(&file, uint64_t(start), uint64_t(file.Size() - start));
    }
    // The root block is given a pointer to this member. Declared first, it is built before the
    // block and destroyed after it, so the two must not change places.
    NemroFileStruct file;
    std::unique_ptr<BlockFileStruct> root;
};

// The values every load puts into the metadata. The file keeps no resolution of its own.
void writeDefaults(shared_ptr<MetaData>& metadata, SizeT<int> size)
{
    // The handle is taken by reference, so an object created here reaches the caller. Callers that
    // must not create metadata test for it before calling.
    if (!metadata) metadata = shared_ptr<MetaData>(new MetaData);
    metadata.ExclusiveData();
    // Bound by reference so that ExclusiveData and the writes act on the section held by the
    // metadata, not on a separate handle.
    shared_ptr<MetaDataSection>& std = metadata->rwGetSection("/STD");
    if (std) {
        std.ExclusiveData();
        std->SetValue("XResolution", 72.0);
        std->SetValue("YResolution", 72.0);
        std->SetValue("ResolutionUnit", 2);
        std->SetValue("Width", size.width);
        std->SetValue("Height", size.height);
    }
    shared_ptr<MetaDataSection>& hints = metadata->rwGetSection("/TMP/FileHints");
    if (hints) {
        hints.ExclusiveData();
        hints->SetValue("FileFormat", QStringLiteral("Nemro"));
    }
}

}  // namespace FileFormatNemroLocal

using namespace FileFormatNemroLocal;

FileFormatBase* CreateFileFormatNemro() { return new FileFormatNemro; }

FileFormatNemro::~FileFormatNemro() = default;

QByteArray FileFormatNemro::GetExtension() const { return "nemro"; }
QString FileFormatNemro::GetFilter() const { return QStringLiteral("NEMRO Document (*.nemro)"); }
// Sets all 31 bits below the sign bit, so the native format claims every capability and none is
// reported as lost for want of support.
BaseCaps FileFormatNemro::GetBaseCaps() const { return BaseCaps(QFlag(0x7FFFFFFF)); }
int FileFormatNemro::GetFormatId() const { return 0; }

// Leaves the device open and at position 0, where the signature is then read. A device that is
// open but not readable is closed and reopened for reading.
bool FileFormatNemro::CanLoadFile(QIODevice* device) const
{
    if (!device) return false;
    if (!device->isOpen() || !device->isReadable()) {
        if (device->isOpen()) device->close();
        if (!device->open(QIODevice::ReadOnly)) {
            SetLastError(FormatText("Can not open file"));
            return false;
        }
    }
    // peek does not consume the bytes, so the position stays at 0. A file shorter than the
    // signature yields fewer bytes and fails the comparison.
    if (!device->seek(0) || device->peek(8) != NemroSignature()) {
        SetLastError(FormatText("Bad File Format"));
        return false;
    }
    return true;
}

bool FileFormatNemro::LoadPlane(QIODevice* device, DS::PixelPlane& plane, DS::ProfilePtr& profile,
                                shared_ptr<MetaData>& metadata, QImage* thumbnail, DS::ProgressData* progress) const
{
    if (!CanLoadFile(device)) return false;
    return GuardFormatOperation("FileFormatNemro::LoadPlane()", m_lastError, [&] {
        Opened opened(device);
        QImage ownThumbnail;
        DS::PixelPlane read;
        // Profile and metadata start from the caller's values, so these remain in force unless
        // ReadBlocks replaces them. A profile missing on both sides is filled in below from the
        // registry, by the colour space of the plane just read.
        DS::ProfilePtr readProfile = profile;
        shared_ptr<MetaData> readMetadata = metadata;
        // ReadBlocks gets a real image to write to even when the caller wants no thumbnail.
        opened.root->ReadBlocks(read, readProfile, readMetadata, thumbnail ? thumbnail : &ownThumbnail, progress);
        if (!readProfile) readProfile = RegistryProfile(read.channelSet(DS::FilterColor).colorSpace());
        // Defaults are written only when the file or the caller has metadata, because
        // writeDefaults would otherwise create an object nobody asked for.
        if (readMetadata || metadata) writeDefaults(readMetadata, read.size());
        CheckMonotone(read);
        read.setProfile(readProfile);
        plane.swap(read);
        profile = readProfile;
        metadata = readMetadata;
        return true;
    });
}

// Appends the file's snapshots to the caller's list instead of replacing it, while the list's
// shared metadata is replaced. Warnings are collected aside and added only once the load has
// succeeded.
bool FileFormatNemro::LoadData(QIODevice* device, snapshots_t& snapshots, DS::ProgressData* progress) const
{
    if (!CanLoadFile(device)) return false;
    return GuardFormatOperation("FileFormatNemro::LoadData()", m_lastError, [&] {
        Opened opened(device);
        snapshots_t read;
        QStringList warnings;
        opened.root->ReadBlocks(read, progress, &warnings);
        if (read.records.empty()) throw FileFormatError(FormatText("Damaged file!"));
        // A negative index means that the file names no active snapshot; the last one then
        // receives the default values.
        SnapshotInfo& current =
            read.activeIndex >= 0 ? read.records[size_t(read.activeIndex)] : read.records.back();
        shared_ptr<MetaData> metadata = current.document->GetMetaData();
        writeDefaults(metadata, current.document->Size());
        // writeDefaults may have created a new metadata object, so the handle has to be given back
        // to the document.
        current.document->SetMetaData(metadata);
        // The caller's list changes only when the whole file has been read.
        const size_t before = snapshots.records.size();
        for (SnapshotInfo& s : read.records) snapshots.records.push_back(s);
        // The index counts from the start of the file's own snapshots and is moved past those
        // already in the list: with 2 present, index 1 becomes 3. A missing one stays -1.
        snapshots.activeIndex = read.activeIndex >= 0 ? int32_t(before) + read.activeIndex : -1;
        snapshots.metadata = read.metadata;
        for (const QString& w : warnings) AddWarning(w);
        return true;
    });
}

bool FileFormatNemro::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    if (!CanLoadFile(device) || !metadata) return false;
    return quietly(*this, [&] {
        Opened opened(device);
        SizeT<int> size;
        // Works on a copy of the metadata object, so a read that fails half-way leaves the
        // caller's values alone.
        shared_ptr<MetaData> read(new MetaData(*metadata));
        if (!opened.root->ReadMetaInfo(read, size)) return false;
        writeDefaults(read, size);
        metadata = read;
        return true;
    });
}

bool FileFormatNemro::LoadHeader(QIODevice* device, ImageHeader& header) const
{
    if (!CanLoadFile(device)) return false;
    return GuardFormatOperation("FileFormatNemro::LoadHeader()", m_lastError, [&] {
        Opened opened(device);
        ImageHeader read;
        // The caller's metadata handle is carried into the fresh header, which later replaces the
        // caller's as a whole; without this line the handle would be lost.
        read.metadata = header.metadata;
        if (!opened.root->ReadHeader(read)) return false;
        if (!read.profile) read.profile = RegistryProfile(read.channels.filter(DS::FilterColor).colorSpace());
        if (read.metadata) writeDefaults(read.metadata, read.size);
        header = read;
        return true;
    });
}

bool FileFormatNemro::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device)) return false;
    return quietly(*this, [&] {
        Opened opened(device);
        return opened.root->GetImageInfo(info);
    });
}

QList<SizeT<int>> FileFormatNemro::GetThumbnailSizes(QIODevice* device) const
{
    QList<SizeT<int>> sizes;
    if (!CanLoadFile(device)) return sizes;
    // If the body fails, the right-hand side of the || empties the list, so the caller gets all
    // sizes or none.
    quietly(*this, [&] {
        NemroFileStruct file(device);
        file.ReadSignature();
        file.ReadWord();
        const long long start = file.Position();
        BlockFileStruct root(&file, uint64_t(start), uint64_t(file.Size() - start));
        sizes = root.GetSizesOfImages();
        return true;
    }) || (sizes.clear(), false);
    return sizes;
}

bool FileFormatNemro::LoadThumbnail(QIODevice* device, QImage& image, unsigned int size, DS::ProgressData*) const
{
    if (!CanLoadFile(device)) return false;
    return quietly(*this, [&] {
        Opened opened(device);
        // The cap of 1,048,576 keeps the conversion to int positive; an unsigned 4,294,967,295
        // would otherwise arrive as -1.
        return opened.root->LoadThumbnail(&image, int(std::min(size, 1u << 20)));
    });
}

// Differs from CreateSaveOptions only in the last argument, false here and true there. The image
// size plays no part in either.
SaveOptionsPtr FileFormatNemro::CreateNativeSaveOptions(DS::ColorSpace space, DS::ChannelType type, const SizeT<int>&,
                                                        BaseCaps caps, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsNemro(this, space, type, caps, lost, false));
}

SaveOptionsPtr FileFormatNemro::CreateSaveOptions(DS::ColorSpace space, DS::ChannelType type, const SizeT<int>&,
                                                  BaseCaps caps, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsNemro(this, space, type, caps, lost, true));
}

// Turns each document into a plain record that Save can write without going back to the layer
// objects. Options of another type are left untouched.
void FileFormatNemro::FinalizeSaveOptions(SaveOptionsPtr& options, const snapshots_t& snapshots,
                                          const DS::PixelPlane& plane) const
{
    auto* o = dynamic_cast<FileSaveOptionsNemro*>(options.get());
    if (!o) return;
    o->snapshots.clear();
    for (const SnapshotInfo& info : snapshots.records) {
        const shared_ptr<DocumentData>& document = info.document;
        // Records without a document are dropped, so the options can hold fewer snapshots than the
        // list that came in.
        if (!document) continue;
        // The visitor walks the document's layer tree and builds the matching tree of layer
        // records, which is taken from visitor.root below. Whatever it had to skip is reported
        // through the lost flags.
        NemroLayerVisitor visitor(info.ActiveLayers());
        if (document->Root()) document->Root()->Accept(&visitor);
        SnapshotStruct s;
        s.document = document;
        s.name = info.name;
        s.size = document->Size();
        s.channels = document->ChannelSet();
        s.channelType = DS::ChannelType(document->SampleType());
        s.profile = document->Profile();
        s.metaData = document->GetMetaData();
        s.selections = document->Selections();
        s.activeSelection = document->ActiveSelection();
        s.root = visitor.root;
        if (visitor.skipped) o->lost |= LostNemroSpecific;
        o->snapshots.push_back(s);
    }
    o->plane = plane;
    const int count = int(o->snapshots.size());
    // An index outside the list falls back to the last snapshot: -1 with 3 snapshots gives 2. With
    // none, std::max keeps the result at 0, as -1 would turn into a huge unsigned value.
    o->currentSnapshot = uint32_t(snapshots.activeIndex >= 0 && snapshots.activeIndex < count ? snapshots.activeIndex
                                                                                               : std::max(count - 1, 0));
    o->snapshotsMetaData = snapshots.metadata;
    o->metadata = snapshots.records.empty() || !snapshots.records.back().document
                      ? shared_ptr<MetaData>()
                      : snapshots.records.back().document->GetMetaData();
    // Clearing first keeps an image from an earlier call out of the file. If it stays null, Save
    // makes the thumbnail from the flat plane instead.
    o->thumbnail = QImage();
    if (o->writeThumbnail && !snapshots.records.empty() && snapshots.records.back().document &&
        snapshots.records.back().document->Root()) {
        QImage image;
        if (snapshots.records.back().document->Root()->GetThumbnail(image, false, -1)) o->thumbnail = image;
    }
}

// Wraps a bare plane as a one-snapshot document: a layer group with id 0 holding a single raster
// layer with id 1. Files saved this way thus have the same structure as those with real layers.
void FileFormatNemro::FinalizeSaveOptions(SaveOptionsPtr& options, const DS::PixelPlane& plane,
                                          const DS::ProfilePtr& profile, const shared_ptr<MetaData>& metadata) const
{
    auto* o = dynamic_cast<FileSaveOptionsNemro*>(options.get());
    if (!o) return;
    o->plane = plane;
    o->metadata = metadata;
    PNemroLayerStruct raster = MakeNemroLayer();
    raster->id = 1;
    raster->blockTag = TagRasterLayer;
    raster->state = 11;
    raster->blendChannels = plane.channelSet(DS::FilterAll);
    // The layer owns its own PixelPlane object through the shared pointer, so it does not depend
    // on the lifetime of the caller's argument.
    raster->rasterPlane = DS::PixelPlane::shared_ptr_t(new DS::PixelPlane(plane));
    PNemroLayerStruct group = MakeNemroLayer();
    group->id = 0;
    group->blockTag = TagLayerGroup;
    group->state = 43;
    group->combinerMode = 1;
    group->children.push_back(raster);
    SnapshotStruct s;
    s.size = plane.size();
    s.channels = plane.channelSet(DS::FilterAll);
    s.channelType = DS::ChannelType(plane.colorChannelType());
    s.profile = profile;
    s.metaData = metadata;
    s.root = group;
    o->snapshots.clear();
    o->snapshots.push_back(s);
    o->currentSnapshot = 0;
    o->thumbnail = QImage();
}

// Writes in a set order: signature, current snapshot number, the blocks, then the tag table. The
// table comes last because its entries are collected from the sizes the block writers return.
bool FileFormatNemro::Save(const SaveOptionsPtr& options, DS::ProgressData* progress) const
{
    const auto* o = dynamic_cast<const FileSaveOptionsNemro*>(options.get());
    if (!o || !o->device) {
        SetLastError(FormatText("Write error!"));
        return false;
    }
    return GuardFormatOperation("FileFormatNemro::Save()", m_lastError, [&] {
        NemroFileStruct file(o->device);
        const QByteArray signature = NemroSignature();
        if (file.WriteBuffer(reinterpret_cast<const unsigned char*>(signature.constData()), 8) != 8)
            throw FileFormatError(FormatText("Write error!"));
        file.WriteWord(uint16_t(o->currentSnapshot));
        NemroFileStruct::Entries entries;
        const auto add = [&](uint32_t tag, uint64_t n) {
            // A writer that returns 0 has produced no block, so it gets no entry.
            if (n) entries.emplace_back(tag, int64_t(n));
        };
        if (o->writeThumbnail) {
            // The lossy codec is meant for the thumbnail alone. The codec chosen in the options
            // must be set again before the image plane is written, or pixel data would be stored
            // with loss.
            file.SetWriteCodec(CodecLossy);
            QImage image = o->thumbnail;
            if (image.isNull()) DS::ThumbnailToQImage(image, o->plane, 256);
            if (!image.isNull()) add(TagThumbnail, file.WriteThumbnail(image));
        }
        file.SetWriteCodec(o->writeCodec);
        add(TagImagePlane, file.WritePixelPlane(o->plane));
        add(TagMetaData, file.WriteMetaData(o->snapshotsMetaData, false));
        // Whether EXIF data and profiles are kept is decided once from the options and applies to
        // all snapshots alike.
        const bool withExif = o->Keeps(CapExif);
        const bool withProfile = o->Keeps(CapProfile);
        for (const SnapshotStruct& s : o->snapshots) add(TagSnapshot, file.WriteSnapshot(s, withExif, withProfile));
        // Asked only after the plane and all snapshots have been handed to the file. WriteTiles
        // also receives the entries, so it has to run before the table is written.
        if (file.HasTiles()) file.WriteTiles(entries, progress);
        file.WriteTagsTable(entries);
        return true;
    });
}

}  // namespace Nemro::Document::FileFormat
