// The native file's snapshots, layer headers, layer groups, raster layers and thumbnails, and the
// reading of a whole file's blocks.
#include "formats/native/NemroFileStruct.h"

#include <algorithm>
#include <cstring>

#include <QBuffer>
#include <QColor>
#include <QTextDocument>

#include "cmm/Profile.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/ArtisticLayer.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/LayerEffects.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/Selection.h"
#include "document/layers/ShapesLayer.h"
#include "document/layers/TextLayer.h"
#include "formats/FormatSlots.h"
#include "formats/JpegFileStruct.h"
#include "formats/base/FileFormatError.h"
#include "formats/base/ProgressHelper.h"
#include "formats/native/NemroFileStructLocal.h"

namespace Nemro::Document::FileFormat {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

using namespace NemroFileStructLocal;

// ---- snapshots and layers: writing ------------------------------------------------------

uint64_t NemroFileStruct::WriteLayerHeader(const PNemroLayerStruct& r)
{
    // The header has no tags or lengths for its fields: ReadLayerHeader takes them in this same
    // order, and the headers of the special layers begin with it.
    uint64_t total = WriteLong(r->id);
    total += WriteText(r->name);
    total += WriteLong(r->state);
    total += WriteLong(r->locks);
    // Negative offsets keep their bits: -5 is stored as 0xFFFFFFFB, and the reader's cast to int
    // gives -5 again.
    total += WriteLong(uint32_t(r->offset.x));
    total += WriteLong(uint32_t(r->offset.y));
    total += WriteLong(uint32_t(r->maskOffset.x));
    total += WriteLong(uint32_t(r->maskOffset.y));
    // Channels are stored as one bit per id, for ids 0 to 24: a set of the channels 0 and 2
    // becomes 5.
    total += WriteLong(channelMask(r->blendChannels));
    total += WriteLong(r->combinerMode);
    total += WriteFloat(r->opacity);
    for (uint8_t b : r->blendIf) PutChar(b);
    PutChar(r->active ? 1 : 0);
    // The 9 stands for the eight blendIf bytes and the active byte, which PutChar wrote without
    // adding to the total.
    return total + 9;
}

// Writes one layer as header, pieces and table, and calls itself for the children, so a whole tree
// goes out from its root. The result covers all of these bytes and becomes the length in the
// parent's table.
uint64_t NemroFileStruct::WriteLayer(const PNemroLayerStruct& record)
{
    uint64_t total = record->blockTag == TagArtisticLayer ? WriteArtisticLayerHeader(record)
                     : record->blockTag == TagAdjustLayer ? WriteAdjustLayerHeader(record)
                     : record->blockTag == TagTextLayer   ? WriteTextLayerHeader(record)
                     : record->blockTag == TagShapesLayer ? WriteShapesLayerHeader(record)
                                                          : WriteLayerHeader(record);
    Entries entries;
    // The piece is already written when add is called, since its length is the argument. Pieces
    // are therefore entered in the order written, and one of length 0 gets no entry because the
    // readers refuse empty pieces.
    const auto add = [&](uint32_t tag, uint64_t n) {
        if (!n) return;
        entries.emplace_back(tag, int64_t(n));
        total += n;
    };
    if (record->mask) add(TagLayerMask, WriteDataChannel(*record->mask.constData()));
    if (!record->effects.empty()) add(TagLayerEffects, WriteLayerEffects(record->effects));
    if (record->blockTag == TagRasterLayer && record->rasterPlane) add(TagLayerPlane, WritePixelPlane(*record->rasterPlane.constData()));
    if (record->blockTag == TagArtisticLayer && record->artisticData) {
        const ArtisticLayer::sDataHolder& h = *record->artisticData.constData();
        // A layer never painted has no paint pieces; the reader takes that as no paint.
        if (h.paint) add(TagArtisticPlane, WritePixelPlane(*h.paint.constData()));
        if (h.height) add(TagArtisticChannel1, WriteDataChannel(*h.height.constData()));
        if (h.auxiliary) add(TagArtisticChannel2, WriteDataChannel(*h.auxiliary.constData()));
        if (h.texture) add(TagArtisticChannel3, WriteDataChannel(*h.texture.constData()));
    }
    if (record->blockTag == TagTextLayer && record->textData && record->textData->document) {
        const QTextDocument* d = record->textData->document;
        add(TagTextFont, WriteFont(d->defaultFont()));
        add(TagTextDocument, WriteTextBlock(d->toHtml()));
    }
    if (record->blockTag == TagShapesLayer && record->shapesData) {
        const ShapesLayer::sDataHolder& h = *record->shapesData.constData();
        add(TagGradientData, WriteGradientData(h.params.gradient));
        add(TagGradientOverlay, WriteGradientOverlay(h.params.placement));
        if (h.shapes) add(TagShapes, WriteShapes(h.shapes));
    }
    if (record->blockTag == TagAdjustLayer && record->adjustment) add(TagAdjustmentParams, WriteAdjustmentParams(record->adjustment));
    // The order of the children is the stacking order: ReadLayerGroup adds the layers one after
    // the other as the table lists them.
    for (const PNemroLayerStruct& child : record->children) add(child->blockTag, WriteLayer(child));
    return total + WriteTagsTable(entries);
}

// The fixed fields come first, then the metadata, profile, root group and selections as tagged
// pieces. Without the profile piece, ReadSnapshot takes a profile from RegistryProfile instead.
uint64_t NemroFileStruct::WriteSnapshot(const SnapshotStruct& s, bool withExif, bool withProfile)
{
    uint64_t total = WriteText(s.name);
    total += WriteLong(uint32_t(s.size.width));
    total += WriteLong(uint32_t(s.size.height));
    total += WriteLong(channelMask(s.channels));
    // The type is a signed byte: -1 is stored as 0xFF, and the readers cast it back through
    // int8_t.
    PutChar(uint8_t(int8_t(s.channelType)));
    total += 1;
    total += WriteLong(s.activeSelection);
    Entries entries;
    const auto add = [&](uint32_t tag, uint64_t n) {
        if (!n) return;
        entries.emplace_back(tag, int64_t(n));
        total += n;
    };
    add(TagSnapshotMetaData, WriteMetaData(s.metaData, withExif));
    if (withProfile) add(TagProfile, WriteProfile(s.profile));
    if (s.root) add(TagLayerGroup, WriteLayer(s.root));
    // Selections are written in list order, and ReadSnapshot puts each below the one before it, so
    // this order must be kept.
    for (const shared_ptr<Selection>& selection : s.selections) add(TagSelection, WriteSelection(selection));
    return total + WriteTagsTable(entries);
}

// The thumbnail is stored as an ordinary 8-bit RGB pixel plane, which lets ReadThumbnail use
// ReadPixelPlane. An image that cannot be converted returns 0 before anything is written.
uint64_t NemroFileStruct::WriteThumbnail(const QImage& image)
{
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeUInt8, SizeT<int>(0, 0));
    if (!DS::QImage2DataStorage(plane, image, false, true)) return 0;
    return WritePixelPlane(plane);
}

// ---- snapshots and layers ------------------------------------------------------------------

PNemroLayerStruct BlockFileStruct::ReadLayerHeader()
{
    // The values are taken as they stand in the file; applyLayerHeader limits the opacity and
    // decides whether the blend ranges need a filter.
    PNemroLayerStruct r = MakeNemroLayer();
    r->id = ReadLong();
    r->name = ReadText();
    r->state = ReadLong();
    r->locks = ReadLong();
    r->offset.x = int(ReadLong());
    r->offset.y = int(ReadLong());
    r->maskOffset.x = int(ReadLong());
    r->maskOffset.y = int(ReadLong());
    r->blendChannels = maskChannels(ReadLong());
    r->combinerMode = ReadLong();
    r->opacity = ReadFloat();
    for (uint8_t& b : r->blendIf) b = GetChar();
    r->active = GetChar() != 0;
    return r;
}

namespace NemroFileStructLocal {

// Applies the fields that the layer kinds share. The id, the active flag and the block tag are
// left to the calling reader, as they concern the layer's place in the document.
void applyLayerHeader(Layer& layer, const PNemroLayerStruct& r)
{
    layer.SetName(r->name);
    layer.SetState(LayerState(int32_t(r->state)));
    layer.SetLayerLocks(LayerLocks(int32_t(r->locks)));
    layer.SetOffset(r->offset);
    layer.SetMaskOffset(r->maskOffset);
    layer.SetBlendChannels(r->blendChannels);
    float opacity = r->opacity;
    // The negated test also catches NaN, for which any comparison is false. Written as opacity <
    // 0, it would let NaN through both tests. So NaN and -0.5 become 0, and 1.7 becomes 1.
    if (!(opacity >= 0.0f)) opacity = 0.0f;
    if (opacity > 1.0f) opacity = 1.0f;
    layer.SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(int(r->combinerMode), opacity)));
    // These ranges are the neutral setting, for which no filter is set on the layer.
    static const uint8_t defaults[8] = {0, 0, 255, 255, 0, 0, 255, 255};
    if (std::memcmp(r->blendIf, defaults, 8) != 0) {
        SharedPtr<LayerCombinerFilter> filter(new LayerCombinerFilter);
        LayerCombinerFilter* f = filter.exclusiveData();
        // Bytes 0 to 3 go to mThisLayer and bytes 4 to 7 to mUnderLayer. Stored bytes 10, 20, 200,
        // 255 at the front give mThisLayer minFrom 10, minTo 20, maxFrom 200 and maxTo 255.
        LayerCombinerFilter::sParam* p[2] = {&f->mThisLayer, &f->mUnderLayer};
        for (int i = 0; i < 2; ++i) {
            p[i]->minFrom = r->blendIf[4 * i + 0];
            p[i]->minTo = r->blendIf[4 * i + 1];
            p[i]->maxFrom = r->blendIf[4 * i + 2];
            p[i]->maxTo = r->blendIf[4 * i + 3];
        }
        layer.SetCombinerFilter(filter);
    }
}

}  // namespace NemroFileStructLocal

namespace NemroFileStructLocal {

void readMask(BlockFileStruct& block, TilesDump& dump, const std::vector<TableElement>& table, long long headerEnd,
              Layer& layer, bool acceptOld, DS::ProgressData* progress)
{
    const TableElement* e = findTag(table, TagLayerMask);
    bool old = false;
    // The older tag is tried when the caller allows it and the current one is absent. The flag
    // then tells ReadDataChannel which of the two forms it is decoding.
    if (!e && acceptOld) {
        e = findTag(table, TagLayerMaskOld);
        old = true;
    }
    if (!e) return;
    DS::DataChannel::shared_ptr_t mask(new DS::DataChannel);
    block.Piece(*e, headerEnd)->ReadDataChannel(dump, *mask.exclusiveData(), progress, old);
    layer.SetMask(mask);
    QImage image;
    // The size is tested first, so that a huge mask is not rendered just for a thumbnail. The
    // limit of 65536 tiles is reached, for example, at 16384 x 16384, or 256 x 256 tiles.
    if (tilesOf(mask->size()) <= kMaxRenderTiles && DS::ThumbnailToQImage(image, mask.constData(), QColor(Qt::white), 256))
        layer.UpdateThumbnail(image, true, QString());
}

// Adds the effects in the order they are read; a layer without this piece is left as it is.
void readEffects(BlockFileStruct& block, const std::vector<TableElement>& table, long long headerEnd, Layer& layer)
{
    const TableElement* e = findTag(table, TagLayerEffects);
    if (!e) return;
    std::vector<shared_ptr<LayerEffect>> effects;
    block.Piece(*e, headerEnd)->ReadLayerEffects(effects);
    for (const shared_ptr<LayerEffect>& effect : effects) layer.AddEffect(effect, -1);
}

}  // namespace NemroFileStructLocal

// Reads a group and, through recursion, what lies in it. Each entry of the table is read from its
// own piece by the reader for its tag, and unknown tags are passed over.
void BlockFileStruct::ReadLayerGroup(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId,
                                     DS::ProgressData* progress, int depth)
{
    if (depth > kMaxDepth) fail("Damaged file!");
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const PNemroLayerStruct record = ReadLayerHeader();
    const long long headerEnd = Position();
    unsigned id = 0;
    // A record id of 0 marks the root of the tree: no layer is made for it, and its children are
    // added under parent 0.
    if (record->id != 0) {
        auto* group = new LayerGroup;
        shared_ptr<Layer> layer(group);
        applyLayerHeader(*group, record);
        readMask(*this, dump, table, headerEnd, *group, true, nullptr);
        readEffects(*this, table, headerEnd, *group);
        // The group has to be in the document before its children are read, because they need its
        // new id as their parent.
        id = document.internalAddLayer(layer, parentId, 0, InsertAbove);
        if (record->active) active.layers.push_back(id);
    }
    ProgressHelper helper(progress);
    // Each entry counts for an equal part of the progress, whatever its size: with four entries,
    // 0.25 each. The test for an empty table avoids a division by zero.
    const double share = table.empty() ? 1.0 : 1.0 / double(table.size());
    for (const TableElement& e : table) {
        auto piece = Piece(e, headerEnd);
        switch (e.tag) {
        case TagLayerGroup:
            helper.setComplexity(share);
            piece->ReadLayerGroup(dump, document, active, id, helper.Progress(), depth + 1);
            break;
        case TagRasterLayer:
            helper.setComplexity(share);
            piece->ReadRasterLayer(dump, document, active, id, helper.Progress());
            break;
        case TagArtisticLayer:
            helper.setComplexity(share);
            piece->ReadArtisticLayer(dump, document, active, id, helper.Progress());
            break;
        case TagAdjustLayer: piece->ReadAdjustLayer(dump, document, active, id); break;
        case TagTextLayer: piece->ReadTextLayer(dump, document, active, id); break;
        case TagShapesLayer: piece->ReadShapesLayer(dump, document, active, id); break;
        default: break;
        }
    }
}

// Reads a pixel layer: header, plane, thumbnail, mask and effects, and adds it to the document
// last, when it is complete.
void BlockFileStruct::ReadRasterLayer(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId,
                                      DS::ProgressData* progress)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const PNemroLayerStruct record = ReadLayerHeader();
    const long long headerEnd = Position();
    auto* raster = new RasterLayer;
    shared_ptr<Layer> layer(raster);
    applyLayerHeader(*raster, record);
    ProgressHelper helper(progress);
    // With two or more table entries a mask is likely, and a fifth of the progress is kept for it;
    // otherwise the plane gets the whole.
    const double maskShare = table.size() >= 2 ? 0.2 : 0.0;
    const TableElement* planeEntry = findTag(table, TagLayerPlane);
    helper.setComplexity(1.0 - maskShare);
    DS::PixelPlane::shared_ptr_t plane(new DS::PixelPlane);
    // A layer without pixels (an empty plane) is written without a plane entry.
    if (planeEntry)
        Piece(*planeEntry, headerEnd)->ReadPixelPlane(dump, *plane.exclusiveData(), helper.Progress());
    else
        *plane.exclusiveData() = DS::PixelPlane(document.ChannelSet(), document.SampleType(), SizeT<int>(0, 0), document.Profile());
    // The plane takes the document's profile whether it was read or made empty.
    plane.exclusiveData()->setProfile(document.Profile());
    raster->SetPlane(plane);
    {
        const DS::PixelPlane& p = *plane.constData();
        // Past the size a thumbnail is worth scanning for, the layer gets one when it is shown.
        if (tilesOf(document.Size()) <= kMaxRenderTiles) {
            // The cost is charged before the plane is allocated, as tiles times channels. A
            // document of 1000 x 1000 has 16 x 16 tiles, so four channels charge 1024.
            dump.Charge(tilesOf(document.Size()) * p.channelCount());
            DS::PixelPlane thumb(p.channelSet(DS::FilterAll), p.colorChannelType(), document.Size(), p.profile());
            // The pixels are copied into a plane of the document's size at the layer's offset, so
            // the thumbnail shows the layer where it lies in the document.
            DS::copy(thumb, p, p.channelSet(DS::FilterAll), p.bounds(), record->offset);
            QImage image;
            if (DS::ThumbnailToQImage(image, thumb, 256)) raster->UpdateThumbnail(image, false, QString());
        }
    }
    helper.setComplexity(maskShare);
    readMask(*this, dump, table, headerEnd, *raster, true, helper.Progress());
    readEffects(*this, table, headerEnd, *raster);
    const unsigned id = document.internalAddLayer(layer, parentId, 0, InsertAbove);
    if (record->active) active.layers.push_back(id);
}

// Builds a complete document from a snapshot and appends it to the records as the last step. An
// error thrown on the way therefore adds no half-read snapshot.
void BlockFileStruct::ReadSnapshot(TilesDump& dump, snapshots_t& snapshots, DS::ProgressData* progress)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const QString name = ReadText();
    const uint32_t width = ReadLong(), height = ReadLong();
    const DS::ChannelSet channels = maskChannels(ReadLong());
    const int type = int8_t(GetChar());
    const uint32_t activeSelection = ReadLong();
    const long long headerEnd = Position();
    // The sizes are unsigned here, so a negative stored value shows up as a huge one and is
    // refused. A side of 0 passes, unlike in ReadHeader.
    if (width > kMaxSide || height > kMaxSide || type < -4 || type >= 0) fail("Damaged file!");
    shared_ptr<DocumentData> document(new DocumentData);
    // Channels, type, size and profile must be set before the layers are read: the layer readers
    // ask the document for them to make empty planes, render shapes and size thumbnails.
    document->SetChannelSet(channels);
    document->SetChannelType(type);
    document->SetSize(SizeT<int>(int(width), int(height)));
    shared_ptr<MetaData> metadata(new MetaData);
    if (const TableElement* e = findTag(table, TagSnapshotMetaData)) Piece(*e, headerEnd)->ReadMetaData(dump, metadata);
    // This has to follow ReadMetaData, which puts a new object into the pointer when it has read
    // something. Without a metadata piece the document gets an empty object.
    document->SetMetaData(metadata);
    DS::ProfilePtr profile;
    const TableElement* pe = findTag(table, TagProfile);
    // A missing profile and one that does not load are treated alike: the document gets the
    // registered profile for its color space.
    if (pe && Piece(*pe, headerEnd)->ReadProfile(profile)) document->SetProfile(profile);
    else document->SetProfile(RegistryProfile(channels.colorSpace()));
    const TableElement* root = findTag(table, TagLayerGroup);
    if (!root) fail("Damaged file!");
    ActiveLayers active;
    Piece(*root, headerEnd)->ReadLayerGroup(dump, *document, active, 0, progress, 0);
    // Each selection goes below the one added before it, which keeps the file's order. If the
    // stored active id is 0 or matches no added selection, activeId stays 0.
    unsigned previous = 0, activeId = 0;
    for (const TableElement& e : table) {
        // Every entry gets its reader, so that an empty piece of any tag is refused.
        auto piece = Piece(e, headerEnd);
        if (e.tag != TagSelection) continue;
        shared_ptr<Selection> selection(new Selection);
        piece->ReadSelection(dump, *selection);
        previous = document->AddSelection(selection, previous, InsertBelow);
        if (activeSelection != 0 && activeSelection == previous) activeId = previous;
    }
    document->SetActiveSelection(activeId);
    SnapshotInfo info;
    info.document = document;
    info.name = name;
    if (!active.layers.empty()) info.SetActiveLayers(active);
    snapshots.records.push_back(info);
}

// The light form for callers that need just the profile, metadata and size: layers and selections
// are not touched. A missing piece leaves the caller's value as it was.
void BlockFileStruct::ReadSnapshot(TilesDump& dump, DS::ProfilePtr& profile, shared_ptr<MetaData>& metadata,
                                   SizeT<int>* size)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    // The name, channels, type and active selection are read just to step over them. These calls
    // must follow the order in WriteSnapshot, or headerEnd would be wrong.
    ReadText();
    const uint32_t width = ReadLong(), height = ReadLong();
    ReadLong();
    GetChar();
    ReadLong();
    const long long headerEnd = Position();
    // Large sizes are cut to the limit here, not refused: a stored width of 4000000000 gives
    // 300000.
    if (size) *size = SizeT<int>(int(std::min<uint32_t>(width, kMaxSide)), int(std::min<uint32_t>(height, kMaxSide)));
    if (const TableElement* e = findTag(table, TagProfile)) Piece(*e, headerEnd)->ReadProfile(profile);
    if (const TableElement* e = findTag(table, TagSnapshotMetaData)) {
        if (!metadata) metadata = shared_ptr<MetaData>(new MetaData);
        Piece(*e, headerEnd)->ReadMetaData(dump, metadata);
    }
}

void BlockFileStruct::ReadThumbnail(TilesDump& tiles, QImage* image, int size)
{
    DS::PixelPlane plane;
    ReadPixelPlane(tiles, plane, nullptr);
    // Making the image scans the whole plane, so the size is tested before that step.
    if (tilesOf(plane.size()) > kMaxRenderTiles) fail("Damaged file!");
    if (!image || !DS::ThumbnailToQImage(*image, plane, size)) fail("Damaged file!");
}

namespace NemroFileStructLocal {

// The JPEG decompressor over the piece's bytes in memory, so that nothing is read past the
// piece; its header read.
struct PieceJpeg {
    explicit PieceJpeg(QByteArray data) : bytes(std::move(data)), buffer(&bytes)
    {
        buffer.open(QIODevice::ReadOnly);
        jpeg = std::make_unique<JpegFileStruct>(&buffer, false);
    }
    // The order of these members matters: the buffer points at the bytes and the decompressor at
    // the buffer. They are built in this order and destroyed in reverse, so neither outlives what
    // it points to.
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<JpegFileStruct> jpeg;
};

}  // namespace NemroFileStructLocal

// The size comes from the JPEG header alone; no pixels are decoded.
Detail::SizeT<int> BlockFileStruct::GetThumbnailSize()
{
    Seek(0);
    PieceJpeg piece(ReadRest());
    if (piece.jpeg->ReadHeader(false, false) != JPEG_HEADER_OK) fail("Damaged file!");
    return SizeT<int>(int(piece.jpeg->Width()), int(piece.jpeg->Height()));
}

void BlockFileStruct::ReadThumbnailJpeg(QImage* image, int size)
{
    Seek(0);
    PieceJpeg piece(ReadRest());
    if (piece.jpeg->ReadHeader(true, false) != JPEG_HEADER_OK) fail("Damaged file!");
    // The header already gives the dimensions, so an oversized picture is refused before its
    // pixels are decoded.
    if (tilesOf(SizeT<int>(int(piece.jpeg->Width()), int(piece.jpeg->Height()))) > kMaxRenderTiles) fail("Damaged file!");
    DS::PixelPlane plane;
    piece.jpeg->ReadScaledImage(plane, 1, false, 1, nullptr);
    if (!image || !DS::ThumbnailToQImage(*image, plane, size)) fail("Damaged file!");
}

// Reads the file with its layers: thumbnail, document metadata and each snapshot, in table order.
// Records are added behind those the caller already has.
void BlockFileStruct::ReadBlocks(snapshots_t& snapshots, DS::ProgressData* progress, QStringList* warnings)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const unsigned index = ReadWord();
    const long long headerEnd = Position();
    const int count = countTag(table, TagSnapshot);
    if (count == 0) fail("Damaged file!");
    ProgressHelper helper(progress);
    TilesDump dump(this);
    // The tile dump is filled from the top table first, because the plane, channel and metadata
    // readers below all take it as an argument.
    dump.Collect(*this, table, headerEnd);
    QImage thumbnail;
    // The plane form is preferred, and the JPEG form is read when the plane form is absent. A file
    // with neither leaves the image null, which the end of the method tests.
    if (const TableElement* e = findTag(table, TagThumbnail)) Piece(*e, headerEnd)->ReadThumbnail(dump, &thumbnail, 256);
    else if (const TableElement* j = findTag(table, TagThumbnailJpeg)) Piece(*j, headerEnd)->ReadThumbnailJpeg(&thumbnail, 160);
    const size_t before = snapshots.records.size();
    for (const TableElement& e : table) {
        // Every entry gets its reader, so that an empty piece of any tag is refused.
        auto piece = Piece(e, headerEnd);
        if (e.tag == TagMetaData) {
            shared_ptr<MetaData> metadata(new MetaData);
            piece->ReadMetaData(dump, metadata);
            snapshots.metadata = metadata;
        } else if (e.tag == TagSnapshot) {
            helper.setComplexity(1.0 / count);
            piece->ReadSnapshot(dump, snapshots, helper.Progress());
        }
    }
    const size_t read = snapshots.records.size() - before;
    // The stored index counts this file's snapshots, while activeIndex counts all records. With 2
    // records before and a stored 1, the result is 3; an index past those just read gives -1.
    snapshots.activeIndex = index < read ? int32_t(before + index) : -1;
    if (warnings) *warnings += dump.warnings;
    if (!thumbnail.isNull() && !snapshots.records.empty()) {
        // Without a valid active snapshot, the thumbnail goes to the last record. The test above
        // makes sure that there is one.
        const SnapshotInfo& current =
            snapshots.activeIndex >= 0 ? snapshots.records[size_t(snapshots.activeIndex)] : snapshots.records.back();
        current.document->UpdateThumbnail(ThumbnailLayer, 0, thumbnail, QString());
    }
}

// Reads the merged image and the current snapshot's profile and metadata, without building any
// layers.
void BlockFileStruct::ReadBlocks(DS::PixelPlane& plane, DS::ProfilePtr& profile, shared_ptr<MetaData>& metadata,
                                 QImage* thumbnail, DS::ProgressData* progress)
{
    const std::vector<TableElement> table = ReadTable();
    const int count = countTag(table, TagSnapshot);
    if (count == 0) fail("Damaged file!");
    Seek(0);
    const unsigned index = ReadWord();
    // An index out of range falls back to the first snapshot, where the other ReadBlocks gives -1.
    // As count is at least 1 here, nthTag finds an entry below and its result can be used without
    // a null test.
    const int current = int(index) < count ? int(index) : 0;
    const long long headerEnd = Position();
    TilesDump dump(this);
    dump.Collect(*this, table, headerEnd);
    if (thumbnail) {
        if (const TableElement* e = findTag(table, TagThumbnail)) Piece(*e, headerEnd)->ReadThumbnail(dump, thumbnail, 256);
        else if (const TableElement* j = findTag(table, TagThumbnailJpeg)) Piece(*j, headerEnd)->ReadThumbnailJpeg(thumbnail, 160);
    }
    const TableElement* image = findTag(table, TagImagePlane);
    if (!image) fail("Damaged file!");
    Piece(*image, headerEnd)->ReadPixelPlane(dump, plane, progress);
    Piece(*nthTag(table, TagSnapshot, current), headerEnd)->ReadSnapshot(dump, profile, metadata, nullptr);
}

// Collects what is needed to describe the merged image without decoding it. Missing blocks and a
// bad channel mask throw, while a bad size or type returns false with the header unchanged.
bool BlockFileStruct::ReadHeader(ImageHeader& header)
{
    const std::vector<TableElement> table = ReadTable();
    const int count = countTag(table, TagSnapshot);
    if (count == 0) fail("Damaged file!");
    Seek(0);
    const unsigned index = ReadWord();
    const int current = int(index) < count ? int(index) : 0;
    const long long headerEnd = Position();
    const TableElement* image = findTag(table, TagImagePlane);
    if (!image) fail("Damaged file!");
    uint32_t mask = 0;
    {
        auto plane = Piece(*image, headerEnd);
        plane->Seek(0);
        // The first field of a pixel plane is its channel mask. The constant keeps 25 bits, the
        // same range that maskChannels covers.
        mask = plane->ReadLong() & 0x1FFFFFF;
    }
    if (mask == 0 || __builtin_popcount(mask) > 24) fail("Damaged file!");
    auto snapshot = Piece(*nthTag(table, TagSnapshot, current), headerEnd);
    snapshot->Seek(0);
    snapshot->ReadText();
    const uint32_t width = snapshot->ReadLong(), height = snapshot->ReadLong();
    // The channels the snapshot stores: the samples a pixel, as GetImageInfo counts them.
    const int stored = maskChannels(snapshot->ReadLong()).count();
    const int type = int8_t(snapshot->GetChar());
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || type < -4 || type >= 0) return false;
    TilesDump dump(this);
    dump.Collect(*this, table, headerEnd);
    // Starting from the header's own profile keeps that one when the snapshot has no profile
    // piece.
    DS::ProfilePtr profile = header.profile;
    // ReadSnapshot seeks to the start of the piece itself, so the fields read above do not disturb
    // it.
    snapshot->ReadSnapshot(dump, profile, header.metadata, nullptr);
    header.size = SizeT<int>(int(width), int(height));
    header.channels = maskChannels(mask);
    header.type = DS::ChannelType(type);
    header.profile = profile;
    header.samplesPerPixel = stored;
    return true;
}

// Reads the fixed fields alone, without the table, so it is cheap enough for a plain query.
bool BlockFileStruct::ReadSnapshotInfo(ImageInfoStruct& info)
{
    Seek(0);
    ReadText();
    const uint32_t width = ReadLong(), height = ReadLong();
    const DS::ChannelSet channels = maskChannels(ReadLong());
    const int t = int8_t(GetChar());
    if (t < -4) return false;
    info.width = int32_t(std::min<uint32_t>(width, 0x7FFFFFFF));
    info.height = int32_t(std::min<uint32_t>(height, 0x7FFFFFFF));
    info.samplesPerPixel = channels.count();
    info.colorSpace = channels.colorSpace();
    // Negative types double the size at each step: -1 gives 8, -2 gives 16, -3 gives 32 and -4
    // gives 64 bits. A type above 0 counts bytes, so 2 gives 16.
    info.bitsPerSample = t < 0 ? 8 << (-t - 1) : 8 * t;
    ReadLong();
    return true;
}

bool BlockFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const unsigned k = ReadWord();
    const long long headerEnd = Position();
    // There is no fallback to the first snapshot here: an index out of range gives null, and the
    // method returns false.
    const TableElement* e = nthTag(table, TagSnapshot, int(k));
    if (!e) return false;
    return Piece(*e, headerEnd)->ReadSnapshotInfo(info);
}

// Lists the sizes of the stored pictures: merged image, plane thumbnail, JPEG thumbnail, leaving
// out those that are absent.
QList<SizeT<int>> BlockFileStruct::GetSizesOfImages()
{
    const std::vector<TableElement> table = ReadTable();
    QList<SizeT<int>> sizes;
    for (uint32_t tag : {uint32_t(TagImagePlane), uint32_t(TagThumbnail)}) {
        const TableElement* e = findTag(table, tag);
        if (!e) continue;
        auto piece = Piece(*e, 0);
        piece->Seek(0);
        // Steps over the channel mask, which stands before the width and height in a pixel plane.
        piece->ReadLong();
        const uint32_t w = piece->ReadLong(), h = piece->ReadLong();
        sizes.append(SizeT<int>(int(std::min<uint32_t>(w, kMaxSide)), int(std::min<uint32_t>(h, kMaxSide))));
    }
    if (const TableElement* e = findTag(table, TagThumbnailJpeg)) sizes.append(Piece(*e, 0)->GetThumbnailSize());
    return sizes;
}

// Small requests are served from a stored thumbnail; larger ones, or files without a thumbnail,
// are rendered from the merged image.
bool BlockFileStruct::LoadThumbnail(QImage* image, int size)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const unsigned k = ReadWord();
    const long long headerEnd = Position();
    TilesDump tiles(this);
    tiles.Collect(*this, table, headerEnd);
    if (size <= 256) {
        if (const TableElement* e = findTag(table, TagThumbnail)) {
            Piece(*e, headerEnd)->ReadThumbnail(tiles, image, size);
            return true;
        }
        if (const TableElement* e = findTag(table, TagThumbnailJpeg)) {
            Piece(*e, headerEnd)->ReadThumbnailJpeg(image, size);
            return true;
        }
    }
    const int count = countTag(table, TagSnapshot);
    if (count == 0) return false;
    DS::ProfilePtr profile;
    shared_ptr<MetaData> metadata;
    // The snapshot is read for its profile, which the plane must have before it is turned into an
    // image.
    Piece(*nthTag(table, TagSnapshot, int(k) < count ? int(k) : 0), headerEnd)->ReadSnapshot(tiles, profile, metadata, nullptr);
    const TableElement* e = findTag(table, TagImagePlane);
    if (!e) return false;
    DS::PixelPlane plane;
    Piece(*e, headerEnd)->ReadPixelPlane(tiles, plane, nullptr);
    plane.setProfile(profile);
    // The limit here is 16 times kMaxRenderTiles: 1048576 tiles, or for example 65536 x 65536.
    // Beyond it the method returns false and does not throw.
    if (tilesOf(plane.size()) > int64_t(1) << 20) return false;
    return image && DS::ThumbnailToQImage(*image, plane, size);
}

// Returns the current snapshot's size and metadata, with the /NEMRO section of the document's own
// metadata merged in.
bool BlockFileStruct::ReadMetaInfo(shared_ptr<MetaData>& metadata, SizeT<int>& size)
{
    const std::vector<TableElement> table = ReadTable();
    const int count = countTag(table, TagSnapshot);
    if (count == 0) return false;
    Seek(0);
    const unsigned index = ReadWord();
    const long long headerEnd = Position();
    TilesDump dump(this);
    dump.Collect(*this, table, headerEnd);
    DS::ProfilePtr profile;
    Piece(*nthTag(table, TagSnapshot, int(index) < count ? int(index) : 0), headerEnd)->ReadSnapshot(dump, profile, metadata, &size);
    if (const TableElement* e = findTag(table, TagMetaData)) {
        shared_ptr<MetaData> document(new MetaData);
        Piece(*e, headerEnd)->ReadMetaData(dump, document);
        const shared_ptr<MetaDataSection>& own = document->GetSection("/NEMRO");
        if (own) {
            // The snapshot may have had no metadata, and an object is then needed to receive the
            // section.
            if (!metadata) metadata = shared_ptr<MetaData>(new MetaData);
            metadata.ExclusiveData();
            shared_ptr<MetaDataSection>& target = metadata->rwGetSection("/NEMRO");
            if (target) {
                target.ExclusiveData();
                // The merge runs after the snapshot was read, so where both hold a value of the
                // same name, the document's is set last.
                CopyMeta(*target, own);
            }
        }
    }
    return true;
}

}  // namespace Nemro::Document::FileFormat
