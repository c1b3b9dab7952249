// The reader of one PSD or PSB file (big-endian): header, colour mode data, image resources,
// descriptors, the layer and mask information with its layer records and channel data, the
// merged image and the embedded thumbnail, and the builders that turn the layer records into a
// document's layer tree.
//
// Every length, count and size in the file is checked against the section that holds it and
// against the file's size before anything is allocated for it; a damaged file ends the read with
// a FileFormatError, never with a read outside the file or an allocation the file cannot fill.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <type_traits>
#include <memory>
#include <set>
#include <vector>

#include <QByteArray>
#include <QStringList>

#include "cmm/Profile.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/pixels/ColorExchange.h"
#include "datastorage/pixels/PixelPlane.h"
#include "formats/BaseReadWrite.h"
#include "formats/FileFormatBase.h"
#include "formats/base/DataNode.h"
#include "formats/psd/PsdLayerStruct.h"
#include "document/workspace/DocumentData.h"

class QIODevice;

namespace Nemro::Document::FileFormat {

class PsdFileStruct;

// The PSD writer's sample conversions, applied to every sample before it reaches the row codec
// (the other writers' packers are in SaveArray.h; these take a flag instead of a channel). `invert` is set
// for the colour channels of a CMYK file, which stores ink as 0.
struct PsdSample8 {
    static unsigned char convert(unsigned char v, bool) { return v; }
};
struct PsdSample8Inv {
    static unsigned char convert(unsigned char v, bool invert) { return invert ? (unsigned char)(255 - v) : v; }
};
struct PsdSample16 {
    static unsigned short convert(unsigned short v, bool) { return v; }
};
struct PsdSample16Inv {
    static unsigned short convert(unsigned short v, bool invert) { return invert ? (unsigned short)(65535 - v) : v; }
};
struct PsdSampleFloat {
    // Stored as it is (outside 0..1 and NaN too): the file's samples are floats as well.
    static float convert(float v, bool) { return v; }
};

// The merged image of a file with transparency holds its colour matted with white: a stored
// sample is the colour over white paper, white + (colour - white) x alpha. `over` mattes a
// sample, `under` takes the matte off again (an alpha of 0 keeps the white); `white` is the
// value of white in the channel (no ink for CMYK, the middle for the a and b of Lab).
template <typename T>
struct PsdMatte {
    static constexpr double top = std::is_floating_point_v<T> ? 1.0 : double(std::numeric_limits<T>::max());
    // The white of a channel of the program's samples: `ink` for CMYK, `middle` for Lab's a and b.
    static double white(bool ink, bool middle)
    {
        if (ink) return 0.0;
        if (!middle) return top;
        return std::is_floating_point_v<T> ? 0.5 : std::floor(top / 2) + 1;
    }
    static T cast(double v)
    {
        if constexpr (std::is_floating_point_v<T>) {
            return T(v);
        } else {
            return T(std::clamp(std::floor(v + 0.5), 0.0, top));
        }
    }
    static T over(T sample, T alpha, double white)
    {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(sample) || std::isnan(alpha)) return sample;
        }
        const double a = std::clamp(double(alpha) / top, 0.0, 1.0);
        return cast(white + (double(sample) - white) * a);
    }
    static T under(T sample, T alpha, double white)
    {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(sample) || std::isnan(alpha)) return sample;
        }
        const double a = std::clamp(double(alpha) / top, 0.0, 1.0);
        if (!(a > 0.0)) return sample;
        // Floats are taken off exactly (the writer keeps samples outside 0..1); integers end at
        // their range.
        if constexpr (std::is_floating_point_v<T>) return cast(white + (double(sample) - white) / a);
        return cast(std::clamp(white + (double(sample) - white) / a, 0.0, top));
    }
};

// Progress of a read: nothing here; the engine below reports the read position.
class BaseProgressEngine {
public:
    virtual ~BaseProgressEngine() = default;
    virtual void Next() {}
};

// Reports the reader's position as whole percent of the file and turns the user's stop into
// FileFormatError("Canceled by user").
class ProgressEngine : public BaseProgressEngine {
public:
    ProgressEngine(const BaseReadWrite* reader, DataStorage::ProgressData* progress);
    void Next() override;

private:
    const BaseReadWrite* m_reader;
    DataStorage::ProgressData* m_progress;
    uint64_t m_total;
    uint32_t m_last = 0;
};

// The 28-byte header of the thumbnail resource.
struct PsdThumbnailInfo {
    uint32_t format = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t widthBytes = 0;
    uint32_t totalSize = 0;
    uint32_t compressedSize = 0;
    uint16_t bitsPerPixel = 0;
    uint16_t planes = 0;
};

class PsdFileStruct : public BaseReadWrite {
public:
    // Largest sides of PSD and PSB files, and the most channels a file may name.
    static constexpr uint32_t MaxSidePSD = 30000;
    static constexpr uint32_t MaxSidePSB = 300000;
    static constexpr uint16_t MaxChannels = 56;
    // Deepest nesting of descriptors and layer groups that is read.
    static constexpr int MaxDescriptorDepth = 32;
    static constexpr int MaxGroupDepth = 100;

    PsdFileStruct(QIODevice* device, unsigned short version);
    ~PsdFileStruct() override;
    PsdFileStruct(const PsdFileStruct&) = delete;
    PsdFileStruct& operator=(const PsdFileStruct&) = delete;

    void StartProgress(DataStorage::ProgressData* progress);
    BaseProgressEngine& Progress() { return *progress; }
    // The row codec of a compression code: 0 raw, 1 PackBits, 2 zip, 3 zip with prediction;
    // any other code installs the raw codec and answers false.
    bool SetCodec(unsigned int compression);

    // ---- sections ----------------------------------------------------------------------
    void ReadFileHeader();
    void ReadColorModeData(uint64_t position);
    bool ReadImageResources(uint64_t position, PContainerNode root);
    void FindThumbnailResource(uint64_t position);
    // Without `records` only the section's end is found (the merged image follows it): a read of
    // the merged image alone neither decodes nor checks the layers.
    void ReadLayerAndMaskInfo(uint64_t position, bool records = true);
    bool LoadICCProfile(DataStorage::ProfilePtr& profile) const;
    void AddStdContainer(PContainerNode root);
    uint32_t MaxSide() const { return version == 2 ? MaxSidePSB : MaxSidePSD; }
    // Whether a layer or mask rectangle lies outside what a file of sides up to `limit` holds:
    // inverted, wider or taller than the limit, or a corner more than four limits from the origin.
    static bool RectOutside(int64_t l, int64_t t, int64_t r, int64_t b, int64_t limit)
    {
        return r < l || b < t || r - l > limit || b - t > limit || std::abs(l) > 4 * limit || std::abs(t) > 4 * limit ||
               std::abs(r) > 4 * limit || std::abs(b) > 4 * limit;
    }

    // ---- descriptors (bounded by `end`, the end of the enclosing block) ----------------
    void ReadDescriptor(PContainerNode parent, uint64_t end, int depth = 0);
    // `fresh`: no child of the container has the key's name yet, so the item is appended without
    // a search (long descriptors and lists then read in time proportional to their size).
    void ReadKey(const QByteArray& key, PContainerNode& container, uint64_t end, int depth, bool fresh = false);

    // ---- merged image and thumbnail ----------------------------------------------------
    // The reduction (1, 2, 4 ... 32) for a preview of about `side`.
    static unsigned ReductionFor(uint32_t width, uint32_t height, unsigned side);
    void ReadImage(DataStorage::PixelPlane& full, DataStorage::PixelPlane& reduced, unsigned maxSide);
    void ReadScaledImage(DataStorage::PixelPlane& plane, unsigned scale);
    bool LoadThumbnail(DataStorage::PixelPlane& out, unsigned minSide, DataStorage::ProgressData* progress);
    // Refuses a file whose merged image data cannot fill the document: every document-sized
    // raster the layers need is then backed by the file's own bytes.
    void CheckMergedImage();
    // Whether the merged image's first extra channel is its transparency.
    bool MergedAlpha() const;
    // The plane ReadScaledImage at scale 1 makes (size, channels, sample type) without decoding
    // it; throws what the read throws before its first row.
    void MergedLayout(ImageHeader& header);

    // ---- layers -----------------------------------------------------------------------
    // The layer tree of `layers` into the document, groups bracketed by their divider records.
    void GetLayers(DocumentData& document, ActiveLayers& active);
    void GetRasterLayer(DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active, unsigned parentId);
    bool GetAdjustmentLayer(DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active,
                            unsigned parentId);
    bool GetShapesLayer(DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active, unsigned parentId);
    bool GetTextLayer(DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active, unsigned parentId);
    void GetLayerGroup(DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active, LayerGroup* group);
    void ReadMask(Layer& layer, const DocumentData& document, const ChannelStruct& entry, const PSDLayerStruct& record);

    // ---- writing (PsdWriter.cpp) ------------------------------------------------------
    // Each section writer returns the bytes it wrote; a short write throws "Write error!".
    void WriteFileHeader();
    uint64_t WriteColorModeData();
    void MakeThumbnail(const DataStorage::PixelPlane& plane);
    uint64_t WriteImageResources(const shared_ptr<MetaData>& metadata, const PContainerNode& exif, bool layersOrAlpha);
    uint64_t WriteLayerAndMaskInfo();
    uint64_t WriteLayerInfo();
    uint64_t WriteAdditionalLayerInfo();
    uint64_t WriteLayerStruct();
    uint64_t WriteLayerData(unsigned compression);
    // One layer channel's data block (an empty one for `empty`) written by `out` at the file's
    // depth as WriteChannel writes it; sets the channel's length and returns it.
    uint64_t encodeLayerChannel(PsdFileStruct& out, ChannelStruct& channel, bool empty, unsigned compression) const;
    uint64_t WriteLayerMaskData(const PSDLayerStruct& record);
    uint64_t WriteLayerBlendingRanges(const PSDLayerStruct& record);
    uint64_t WriteLayerName(const QString& name);
    uint64_t WriteLayerTags(const PSDLayerStruct& record);
    // One channel's data block: compression word, row counts for RLE, the rows.
    template <typename T, typename Conversion>
    uint64_t WriteChannel(const DataStorage::DataChannel& channel, unsigned compression);
    // The merged image section of the plane's colour channels (and extra channels with `alpha`).
    template <typename T, typename Conversion>
    void WriteImage(const DataStorage::PixelPlane& plane, bool alpha, unsigned compression,
                    DataStorage::ProgressData* progress);
    // Descriptors: node trees whose items carry their type in the attribute "Type".
    uint64_t WriteDescriptor(const PContainerNode& descriptor);
    uint64_t WriteKeyName(const QByteArray& name);
    uint64_t WriteKey(const PDataNode& item);
    uint64_t WriteKey(const PContainerNode& item);
    uint64_t WriteEnum(const PContainerNode& item);
    uint64_t WriteUntF(const PContainerNode& item);
    uint64_t WriteList(const PContainerNode& item);
    // Text engine data ("tdta"): a length, two line feeds and the tree in engine data syntax.
    uint64_t WriteRawData(const PContainerNode& item);
    // The type tool data of a text record ("TySh"), even in length; nothing without type data.
    uint64_t WriteLayerTextData(const PSDLayerStruct& record);
    // The colour object "Clr " of a colour; writes nothing.
    static PContainerNode PutColor(const DataStorage::ColorExchange& colour);
    uint64_t WriteSolidColor(const DataStorage::ColorExchange& colour);
    uint64_t WriteGradient(const PSDLayerStruct& record);
    uint64_t WriteVectorStrokeData(const PSDLayerStruct& record);
    uint64_t WriteVectorMask(const PSDLayerStruct& record);
    // The subpath records of one path in document pixels: one record per subpath with a
    // segment; subpaths without one are left out.
    uint64_t WriteElements(const Shape_Elements* path);

    // The single-byte form of a layer name: ISO 8859-1, other characters as '?', at most 255
    // bytes (the full name goes into the Unicode name block).
    static QByteArray PascalName(const QString& name);
    // The most layer records a file holds (the count is a signed 16-bit field).
    static constexpr size_t MaxLayerRecords = 32767;

    // ---- state --------------------------------------------------------------------------
    DataStorage::ColorSpace colorSpace = DataStorage::ColorSpaceNone;
    DataStorage::ChannelType channelType = 0;
    unsigned short version;
    uint16_t channelCount = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    uint16_t depth = 0;
    uint16_t colorMode = 0;
    double xResolution = 72.0;
    double yResolution = 72.0;
    int resolutionUnit = 2;
    uint64_t colorModeDataEnd = 0;
    uint64_t imageResourcesEnd = 0;
    uint64_t layerAndMaskInfoEnd = 0;
    std::vector<uint8_t> paletteRed, paletteGreen, paletteBlue;
    std::vector<uint8_t> colorModeData;
    QByteArray iccProfile;
    QByteArray thumbnailData;
    PsdThumbnailInfo thumbnailInfo;
    int16_t transparencyIndex = -1;
    uint16_t indexedColorCount = 0xFFFF;
    std::set<uint32_t> alphaIdentifiers;
    std::vector<PSDLayerStruct> layers;
    uint16_t targetLayerIndex = 0;
    std::vector<uint16_t> layerGroupIds;
    std::set<uint32_t> selectedLayerIds;
    bool hasMergedTransparency = false;
    // The layer section's count was negative (read with the layers, or its sign alone).
    bool negativeLayerCount = false;
    bool loadTextLayers = false;
    bool loadShapesLayers = false;
    // Whether reading the layer records decodes their channels too (off: the records alone).
    bool layerPixels = true;
    // Blocks of layer records whose descriptors could not be read (skipped to their end), and
    // one warning per damaged block naming its key and its layer.
    int damagedBlocks = 0;
    QStringList warnings;

private:
    // The keys of the damaged blocks of the record being read.
    std::vector<uint32_t> damagedKeys;
    // Reads that refuse to leave the file or the given end.
    void need(uint64_t bytes, uint64_t end);
    void seekTo(uint64_t pos);
    uint64_t fileSize() const { return m_size; }
    uint64_t readLength(bool wide) { return wide ? ReadLongLong() : ReadLong(); }
    QByteArray readId(uint64_t end);
    QString readUnicode(uint64_t end);

    void walkResources(uint64_t position, PContainerNode* root, bool thumbnailOnly);
    void readResolution();
    void readGuides(PContainerNode root, uint32_t size);
    void readThumbnailInfo(uint32_t size);
    void readEXIF(PContainerNode root, uint32_t size);

    uint64_t readLayerStruct(uint64_t end);
    uint64_t readLayerData(uint64_t end, size_t firstRecord);
    void readAdditionalLayerInfo(uint64_t length, uint64_t end);
    void readRecordBlocks(PSDLayerStruct& record, ShapesLayer::HolderPtr& holder, uint64_t end);
    void readDescriptorBlock(PContainerNode container, uint64_t end, bool contentKey);
    void readLayerTextData(PSDLayerStruct& record, uint64_t end);
    void readVectorMask(ShapesLayer::sDataHolder& holder, PSDLayerStruct& record, uint64_t end);
    void readChannel(DataStorage::DataChannel& channel, DataStorage::Channel id, uint64_t end);
    // The shared steps of every builder: blend channels (with the mask from `maskEntry`), then
    // insertion under the parent and the active-layer test.
    void blendChannelsAndMask(Layer& layer, const DocumentData& document, const PSDLayerStruct& record,
                              const ChannelStruct* maskEntry);
    unsigned insert(DocumentData& document, shared_ptr<Layer>& layer, const PSDLayerStruct& record,
                    ActiveLayers& active, unsigned parentId);
    void markActive(const PSDLayerStruct& record, ActiveLayers& active, unsigned id) const;
    // A new layer's id: the next of the ids that follow the document's largest when the first
    // layer of the file is inserted.
    void giveLayerId(const DocumentData& document, shared_ptr<Layer>& layer);
    void checkCodedSize(uint64_t available, uint64_t rawBytes, unsigned compression) const;
    // The merged image's data checked and its first row found (the codec not yet set).
    struct MergedStart {
        bool alpha = false;
        unsigned fileChannels = 0, rowBytes = 0, compression = 0;
    };
    MergedStart startMergedImage();
    void readMergedImage(DataStorage::PixelPlane* full, DataStorage::PixelPlane* reduced, unsigned step);
    // Whether the merged colour of a plane with alpha (every `step`-th pixel of the image) was
    // matted with white. Only partly transparent pixels tell (matting leaves the others as they
    // are), wherever they lie: a bounded sample of them (rows spread over the rows that hold
    // any, pixels spread over each row's) decides. With layers, the reading nearer to their
    // composite wins; without them, false when a sample lies where no matted colour can lie.
    bool mattedWithWhite(const DataStorage::PixelPlane& plane, unsigned step);
    static constexpr unsigned MatteSampleRows = 16, MatteSampleColumns = 1024;
    // The composite of the shown pixel records, by the layer combiner of their blend modes, at
    // the image positions xs[i] of row ys[i] (ys ascending), straight colour and alpha from 0 to 1
    // per position in that order; false when the records add no pixel there or cannot be
    // composited here (or read). The caller's read state is kept.
    bool layersComposite(const std::vector<std::vector<unsigned>>& xs, const std::vector<unsigned>& ys,
                         std::vector<double>& out);
    template <typename T>
    bool compositeRecords(const std::vector<std::vector<unsigned>>& xs, const std::vector<unsigned>& ys,
                          std::vector<double>& out);
    // The rows `ys` (image rows) of one layer channel whose data lie at start .. end, handed to
    // `use` with their index in `ys`; rows outside `rect` are not read.
    template <typename T>
    void sampleChannelRows(uint64_t start, uint64_t end, const Detail::RectT<int>& rect, bool invert,
                           const std::vector<unsigned>& ys, const std::function<void(size_t, const T*)>& use);
    // The file position of each record's first channel data.
    void noteChannelData(size_t firstRecord);
    std::vector<uint64_t> channelData;
    void unmatte(DataStorage::PixelPlane& plane) const;

    uint64_t writeLayerInfoBody(unsigned compression);
    uint64_t writeResource(uint16_t id, const QByteArray& data);
    void patchLength(long long at, uint64_t length, bool wide);

    std::unique_ptr<BaseProgressEngine> progress;
    uint64_t m_size = 0;
    unsigned nextLayerId = 0;
};

// The layer combiner code of a PSD blend key (Normal for keys without a mode of their own).
int PsdBlendMode(uint32_t key);

}  // namespace Nemro::Document::FileFormat
