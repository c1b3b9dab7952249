// The native document file: a signature and a tree of blocks, each block a header, tagged pieces
// and a tag table guarded by a CRC-32. NemroFileStruct writes a whole file in one forward pass;
// BlockFileStruct reads one block through a window that never reads outside it. Every raster is
// a record of tile indices into one shared tile dump at the end of the root block, so a tile
// shared by many channels, layers and snapshots is stored and decoded once.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <memory>
#include <utility>
#include <vector>

#include <QFont>
#include <QImage>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "formats/BaseReadWrite.h"
#include "formats/FileFormatBase.h"
#include "formats/FileSaveOptions.h"
#include "datastorage/pixels/ColorExchange.h"
#include "document/layers/Adjustment.h"
#include "document/layers/ArtisticLayer.h"
#include "document/layers/LayerEffect.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/ShapesLayer.h"
#include "document/layers/TextLayer.h"
#include "document/layers/MetaData.h"
#include "document/workspace/DocumentData.h"

namespace Nemro::Document {
class Adjustment_Levels;
class Adjustment_Curves;
}  // namespace Nemro::Document

namespace Nemro::Document::FileFormat {

namespace DS = Nemro::DataStorage;

enum NemroTag : uint32_t {
    TagImagePlane = 0x800001,
    TagLayerPlane = 0x800002,
    TagThumbnailJpeg = 0x800003,
    TagSnapshotMetaData = 0x800004,
    TagMetaDataSection = 0x800005,
    TagLayerGroup = 0x800006,
    TagRasterLayer = 0x800007,
    TagTextLayer = 0x800009,
    TagAdjustLayer = 0x80000A,
    TagShapesLayer = 0x80000B,
    TagArtisticLayer = 0x80000C,
    TagSnapshot = 0x80000D,
    TagSelection = 0x80000E,
    TagMetaData = 0x80000F,
    TagLayerEffects = 0x800010,
    TagEffectColorOverlay = 0x0E,
    TagEffectColorStroke = 0x0F,
    TagEffectDropShadow = 0x10,
    TagEffectBevel = 0x11,
    TagEffectEmboss = 0x12,
    TagEffectScarf = 0x13,
    TagEffectInnerGlow = 0x14,
    TagEffectInnerShadow = 0x15,
    TagEffectOuterGlow = 0x16,
    TagEffectSatin = 0x18,
    TagThumbnail = 0x800013,
    TagChannelOld = 0x02,
    TagProfile = 0x03,
    TagMetaDataValue = 0x04,
    TagLayerMaskOld = 0x05,
    TagTilesOld = 0x0D,
    TagTextDocument = 0x07,
    TagTextFont = 0x08,
    TagArtisticPlane = 0x09,
    TagArtisticChannel1Old = 0x0A,
    TagArtisticChannel2Old = 0x0B,
    TagArtisticChannel3Old = 0x0C,
    TagChannel = 0x19,
    TagLayerMask = 0x1A,
    TagArtisticChannel1 = 0x1B,
    TagArtisticChannel2 = 0x1C,
    TagArtisticChannel3 = 0x1D,
    TagTiles = 0x1E,
    TagGradientData = 0x1F,
    TagGradientOverlay = 0x20,
    TagShapes = 0x21,
    TagAdjustmentParams = 0x22,
};

// The eight signature bytes of a native file.
QByteArray NemroSignature();

// One layer as the writer stores it.
struct NemroLayerStruct;
using PNemroLayerStruct = std::shared_ptr<NemroLayerStruct>;
struct NemroLayerStruct {
    uint32_t id = 0;
    QString name;
    uint32_t blockTag = TagLayerGroup;
    uint32_t state = 1;
    uint32_t locks = 0;
    Detail::PointT<int> offset;
    Detail::PointT<int> maskOffset;
    DS::ChannelSet blendChannels;
    uint32_t combinerMode = 2;
    float opacity = 1.0f;
    uint8_t blendIf[8] = {0, 0, 255, 255, 0, 0, 255, 255};
    // A counted handle, so that the plane lives as long as the record.
    DS::PixelPlane::shared_ptr_t rasterPlane;
    bool active = false;
    DS::DataChannel::shared_ptr_t mask;
    ArtisticLayer::HolderPtr artisticData;
    shared_ptr<Adjustment> adjustment;
    TextLayer::HolderPtr textData;
    SharedPtr<ShapesLayer::sDataHolder> shapesData;
    std::vector<shared_ptr<LayerEffect>> effects;
    std::vector<PNemroLayerStruct> children;
};
inline PNemroLayerStruct MakeNemroLayer() { return std::make_shared<NemroLayerStruct>(); }

// Builds the record tree of a layer tree; children come last to first.
class NemroLayerVisitor : public LayerVisitor {
public:
    explicit NemroLayerVisitor(const ActiveLayers& active);
    void EnterLayerGroup(const LayerGroup* group) override;
    void ExitLayerGroup(const LayerGroup* group) override;
    void VisitRasterLayer(const RasterLayer* layer) override;
    void VisitArtisticLayer(const ArtisticLayer* layer) override;
    void VisitAdjustLayer(const AdjustLayer* layer) override;
    void VisitTextLayer(const TextLayer* layer) override;
    void VisitShapesLayer(const ShapesLayer* layer) override;
    using LayerVisitor::VisitLayer;
    void VisitLayer(PNemroLayerStruct& record, const Layer* layer);

    const ActiveLayers& activeLayers;
    std::vector<std::vector<PNemroLayerStruct>*> groupStack;
    PNemroLayerStruct root = MakeNemroLayer();
    // Layers of kinds this writer does not store yet.
    int skipped = 0;
};

class NemroFileStruct : public BaseReadWrite {
public:
    explicit NemroFileStruct(QIODevice* device);
    ~NemroFileStruct() override;

    using Entries = std::vector<std::pair<uint32_t, int64_t>>;

    bool ReadSignature();
    uint64_t WriteTagsTable(const Entries& entries);
    uint64_t WriteText(const QString& text);
    uint64_t WriteTextBlock(const QString& text);

    void SetWriteCodec(eCodecType type);
    uint64_t WriteDataChannel(const DS::DataChannel& channel);
    uint64_t WriteMonotoneDataChannel(const DS::DataChannel& channel);
    uint64_t WritePixelPlane(const DS::PixelPlane& plane);
    uint64_t WriteTiles(Entries& rootEntries, DS::ProgressData* progress);
    bool HasTiles() const { return !tileList.empty(); }

    uint64_t WriteMetaData(const shared_ptr<MetaData>& metadata, bool external);
    uint64_t WriteMetaDataSection(const shared_ptr<MetaDataSection>& section);
    uint64_t WriteMetaDataValue(const MetaDataSection::Entry& entry);
    uint64_t WriteProfile(const DS::ProfilePtr& profile);

    uint64_t WriteSnapshot(const SnapshotStruct& snapshot, bool withExif, bool withProfile);
    uint64_t WriteLayer(const PNemroLayerStruct& record);
    uint64_t WriteLayerHeader(const PNemroLayerStruct& record);
    uint64_t WriteThumbnail(const QImage& image);
    uint64_t WriteColor(const DS::ColorExchange& colour);
    uint64_t WriteArtisticLayerHeader(const PNemroLayerStruct& record);
    uint64_t WriteAdjustLayerHeader(const PNemroLayerStruct& record);
    uint64_t WriteAdjustmentParams(const shared_ptr<Adjustment>& adjustment);
    uint64_t WriteLevelsParams(const Adjustment_Levels& levels);
    uint64_t WriteCurvesParams(const Adjustment_Curves& curves);
    uint64_t WriteSelection(const shared_ptr<Selection>& selection);
    uint64_t WriteFont(const QFont& font);
    uint64_t WriteShapesLayerHeader(const PNemroLayerStruct& record);
    uint64_t WriteShapes(const SharedPtr<Shapes>& shapes);
    uint64_t WriteGradientData(const DS::GradientData& gradient);
    uint64_t WriteGradientOverlay(const DS::GradientOverlayPolar& overlay);
    uint64_t WriteTextLayerHeader(const PNemroLayerStruct& record);
    uint64_t WriteLayerEffects(const std::vector<shared_ptr<LayerEffect>>& effects);

private:
    eCodecType currentKind() const;
    uint64_t writeIndex(uint32_t index);
    uint64_t writeTile(const DS::DataChannel& holder);

    // By tile and, for the lossy codec, the part of the tile inside its channel (the rest is filled
    // from the edge before encoding, so the transform does not ring against the unused samples).
    std::map<std::tuple<const DS::TileDescriptor*, int, int>, int> tileIndex;
    // Each registered tile, held by a one-tile channel (so it stays alive), and its codec.
    std::vector<std::pair<DS::DataChannel, eCodecType>> tileList;
};

// The reader's view of the shared tiles of one file.
class TilesDump {
public:
    explicit TilesDump(BaseReadWrite* rootReader) : reader(rootReader) {}
    // Collects the tile entries of the root block's TagTiles and TagTilesOld pieces.
    void Collect(class BlockFileStruct& root, const std::vector<struct TableElement>& table, int64_t headerEnd);
    void ReadTile(DS::DataChannel& channel, int tileNumber, unsigned index);
    // The stored bytes of tile entry `index` and its codec (read through the root reader).
    QByteArray StoredTile(unsigned index, eCodecType& codec);
    // Tile n of `channel` decoded from stored bytes; touches nothing else, so tiles of one
    // channel may be decoded on several threads at once.
    static void DecodeTile(DS::DataChannel& channel, int tileNumber, const QByteArray& bytes, eCodecType codec);
    // Tile n of `channel`, just read, kept as entry `index` for the tiles that share it.
    void Keep(DS::DataChannel& channel, int tileNumber, unsigned index);
    // Counts tiles of the channels and planes a read makes against the budget of one file, so
    // that a small file cannot make huge rasters of shared tiles; past it `refusal` ("Damaged
    // file!" unless the caller names another).
    void Charge(int64_t tiles, const char* refusal = "Damaged file!");
    int64_t budget = int64_t(1) << 26;
    // What the load could not read and left out (each line once), for the format's warnings.
    QStringList warnings;

    struct Entry {
        int64_t offset;
        eCodecType codec;
    };
    BaseReadWrite* reader;
    std::vector<Entry> entries;
    // Every tile read so far, by index and element size.
    std::map<std::pair<unsigned, int>, DS::DataChannel> loaded;
};

struct TableElement {
    uint32_t tag = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
};

class BlockFileStruct : public BaseReadWrite {
public:
    BlockFileStruct(BaseReadWrite* parent, uint64_t start, uint64_t length);
    ~BlockFileStruct() override;

    long long Size() const override { return static_cast<long long>(m_length); }
    long long Position() const override;
    bool Seek(unsigned long long pos) override;
    using BaseReadWrite::GetChar;
    using BaseReadWrite::ReadDouble;
    using BaseReadWrite::ReadFloat;
    using BaseReadWrite::ReadLong;
    using BaseReadWrite::ReadLongLong;
    using BaseReadWrite::ReadWord;
    unsigned char GetChar() override;
    unsigned short ReadWord() override;
    unsigned int ReadLong() override;
    unsigned long long ReadLongLong() override;
    float ReadFloat() override;
    double ReadDouble() override;

    std::vector<TableElement> ReadTable();
    QString ReadText();
    QByteArray ReadByteArray();
    QString ReadTextBlock();
    // The same; `damaged` tells a text that could not be decoded from an empty one.
    QString ReadTextBlock(bool& damaged);
    // The rest of the window from the current position (bounded).
    QByteArray ReadRest();
    // A u32 count and that many bytes, which must lie inside the piece.
    QByteArray ReadCountedBytes();

    void ReadDataChannel(TilesDump& dump, DS::DataChannel& channel, DS::ProgressData* progress, bool old = false);
    void ReadPixelPlane(TilesDump& dump, DS::PixelPlane& plane, DS::ProgressData* progress);

    bool ReadMetaData(TilesDump& dump, shared_ptr<MetaData>& metadata);
    bool ReadMetaDataSection(TilesDump& dump, MetaData& metadata, const QByteArray& parentPath, int depth);
    bool ReadMetaDataValue(TilesDump& dump, MetaData& metadata, const QByteArray& sectionPath);
    bool ReadProfile(DS::ProfilePtr& profile);

    // Warnings of the load go to `warnings`.
    void ReadBlocks(snapshots_t& snapshots, DS::ProgressData* progress, QStringList* warnings = nullptr);
    void ReadBlocks(DS::PixelPlane& plane, DS::ProfilePtr& profile, shared_ptr<MetaData>& metadata, QImage* thumbnail,
                    DS::ProgressData* progress);
    void ReadSnapshot(TilesDump& dump, snapshots_t& snapshots, DS::ProgressData* progress);
    void ReadSnapshot(TilesDump& dump, DS::ProfilePtr& profile, shared_ptr<MetaData>& metadata, Detail::SizeT<int>* size);
    void ReadLayerGroup(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId,
                        DS::ProgressData* progress, int depth);
    void ReadRasterLayer(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId,
                         DS::ProgressData* progress);
    void ReadArtisticLayer(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId,
                           DS::ProgressData* progress);
    void ReadAdjustLayer(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId);
    void ReadSelection(TilesDump& dump, Selection& selection);
    PNemroLayerStruct ReadLayerHeader();
    PNemroLayerStruct ReadArtisticLayerHeader();
    PNemroLayerStruct ReadAdjustLayerHeader();
    DS::ColorExchange ReadColor();
    void ReadAdjustmentParams(shared_ptr<Adjustment>& adjustment);
    // Damaged records (counts beyond the piece, channel ids out of range or not ascending,
    // a spline flag other than 0 or 1, values that are not finite) fail "Damaged file!".
    void ReadLevelsParams(Adjustment_Levels& levels);
    void ReadCurvesParams(Adjustment_Curves& curves);
    void ReadLayerEffects(std::vector<shared_ptr<LayerEffect>>& effects);
    QFont ReadFont();
    PNemroLayerStruct ReadShapesLayerHeader();
    void ReadShapesLayer(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId);
    void ReadShapes(SharedPtr<Shapes>& shapes);
    DS::GradientData ReadGradientData();
    DS::GradientOverlayPolar ReadGradientOverlay();
    PNemroLayerStruct ReadTextLayerHeader();
    void ReadTextLayer(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId);
    bool ReadSnapshotInfo(ImageInfoStruct& info);
    void ReadThumbnail(TilesDump& tiles, QImage* image, int size);
    // The JPEG stream that fills this piece: its size from the header alone, or the whole
    // image rendered at `size`.
    Detail::SizeT<int> GetThumbnailSize();
    void ReadThumbnailJpeg(QImage* image, int size);

    bool GetImageInfo(ImageInfoStruct& info);
    QList<Detail::SizeT<int>> GetSizesOfImages();
    bool LoadThumbnail(QImage* image, int size);
    bool ReadMetaInfo(shared_ptr<MetaData>& metadata, Detail::SizeT<int>& size);
    // What ReadBlocks gives of the image plane but its pixels: its channels, the current
    // snapshot's size and sample type, profile and metadata; the samples a pixel GetImageInfo
    // gives. False where the plane's sample type is not the snapshot's to say.
    bool ReadHeader(ImageHeader& header);

    // A window over one piece of this block.
    std::unique_ptr<BlockFileStruct> Piece(const TableElement& entry, int64_t headerEnd);

private:
    void need(int64_t n) const;

    BaseReadWrite* m_parent;
    uint64_t m_start;
    uint64_t m_length;
};

// Merges the sections and values of `source` into `target`.
void CopyMeta(MetaDataSection& target, const shared_ptr<MetaDataSection>& source);

}  // namespace Nemro::Document::FileFormat

Q_DECLARE_METATYPE(Nemro::DataStorage::DataChannel::shared_ptr_t)
