// The state of the DNG reader for one file during one operation: the TIFF stream and its tag tree,
// the camera-sensor development state, and what only DNG has (version, black-level deltas, opcode
// lists, hue/saturation maps and the look table), with the steps that read and develop the raw
// image: tag reading, codec choice, raw sample reading, white level estimate, camera colour and
// the hue/saturation conversion.
//
// Everything the file gives is treated as hostile: sizes, counts and offsets are checked against
// what the file holds before anything is allocated, and a value that cannot be honoured either
// refuses the file (ReadMetaData false or FileFormatError) or is left out.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>

#include "datastorage/foundation/Progress.h"
#include "datastorage/pixels/PixelPlane.h"
#include "formats/base/DataNode.h"
#include "formats/FileFormatBase.h"
#include "formats/TiffFileStruct.h"
#include "camera/CameraSensor.h"

namespace Nemro::Document::FileFormat {

// A list whose lookup past its end gives 0.
template <typename T>
class SafeVector : public std::vector<T> {
public:
    T operator[](size_t i) const { return i < this->size() ? std::vector<T>::operator[](i) : T(0); }
    T& at(size_t i) { return std::vector<T>::operator[](i); }
};

// n values of type T back to back.
template <int n, typename T>
struct PIXEL {
    T v[n];
};

// One opcode record of an opcode list; Apply changes a plane in place. `whiteLevel` is the scale of
// 16-bit samples.
class OpcodeData {
public:
    virtual ~OpcodeData() = default;
    virtual void Apply(DataStorage::PixelPlane& plane, unsigned short whiteLevel) = 0;
    // The samples Apply visits on `plane` at most (the list's work budget adds them up).
    virtual uint64_t Cost(const DataStorage::PixelPlane& plane) const = 0;
    // Samples visited (and list entries read) by the Apply calls so far.
    uint64_t Work = 0;
};

struct Opcode {
    std::shared_ptr<OpcodeData> Data;
};

using OpcodeList = std::list<Opcode>;

// Thrown (as FileFormatError) when an opcode list holds an opcode the reader cannot apply and the
// file does not mark it optional.
class DngFileStruct : public TiffFileStruct, public CameraSensor {
public:
    struct HSBModify {
        float hueShift;
        float saturationScale;
        float valueScale;
    };

    // Largest map or look table (entries) and largest raster side accepted.
    static constexpr uint32_t kMaxMapEntries = 1u << 20;
    static constexpr uint32_t kMaxSide = 1u << 17;

    explicit DngFileStruct(QIODevice* device);
    ~DngFileStruct() override;

    bool ReadMetaData(PContainerNode tree) override;
    // The opcode records of one opcode-list tag. Never throws for damaged data: the records before
    // the damage are kept. A required opcode of an unknown id is remembered (UnknownRequiredOpcode)
    // and refused when the list is applied.
    OpcodeList CreateOpcodeList(QByteArray data);
    // Applies a list to the plane; throws FileFormatError for a required opcode that could not be read.
    void ApplyOpcodes(const OpcodeList& list, DataStorage::PixelPlane& plane);

    void SetCodec();
    using BaseReadWrite::SetCodec;
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    template <typename Source, typename Dest, int n, typename Layout>
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

    // The raw plane reduced by blocks of two rows and two columns (four columns for staggered
    // four-by-four mosaics and under the packing of two samples per stored pixel), read straight
    // from the strips or tiles: each colour of a result pixel is the value of the block's last site
    // of that colour, less the black-level deltas (DngReduced.cpp). Picks the reader by the sample
    // type, samples per pixel and layout; needs SetCodec first.
    void ReadReducedImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // One reduced reader: stored sample type T, plane sample type U, N colour planes, layout SC,
    // columns per result pixel F. Replaces `out` by a plane of `channels` (N colour channels, or
    // "Damaged file!") of the reduced size. A tile that cannot be read is "Read error!"; a strip
    // that cannot be read ends the plane with the rows read so far.
    template <typename T, typename U, int N, typename SC, int F>
    void ReadReducedImage(DataStorage::PixelPlane& out, DataStorage::ChannelSet channels,
                          DataStorage::ProgressData* progress);
    // Active columns per column of the reduced plane (2 or 4).
    uint32_t ReducedFactor() const;

    // Linearisation of the raw plane: integer samples through the table, float samples by their
    // black and white levels.
    void LinearizeRaw(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

    template <int C, typename Layout, int S>
    void FindWhiteLevel(const DataStorage::PixelPlane& plane);
    // The instance for a full-size (reduced = false) or reduced plane.
    void EstimateWhiteLevel(const DataStorage::PixelPlane& plane, bool reduced);

    void PreTransform();
    void Transform(DataStorage::PixelPlane& plane);
    static void ApplyHueSatMap(DataStorage::PixelPlane& plane, const uint32_t dims[3],
                               const std::vector<HSBModify>& table);

    bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned size,
                       DataStorage::ProgressData* progress);
    bool GetImageInfo(ImageInfoStruct& info);
    QList<Detail::SizeT<int>> GetSizesOfImages(PContainerNode tree);
    void AddStdContainer(PContainerNode tree);
    // Width and height of the developed image: scaled, then exchanged for orientations 5..8.
    std::pair<uint32_t, uint32_t> OrientedScaledSize() const;
    // Refuses ("Image too large") a developed plane, its channels and Alpha at the development's
    // sample size, above the memory limit: DefaultScale can make it many times the raw image.
    void CheckDevelopedSize() const;

    // Active-area size (the plane's size).
    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    void SetSize(uint32_t w, uint32_t h) { m_width = w; m_height = h; }

    // TIFF fields of the raw directory.
    uint32_t Compression = 1;
    uint32_t SamplesPerPixel = 1;
    uint32_t PhotometricInterpretation = 0;
    uint32_t SampleFormat = 1;
    uint32_t Predictor = 1;
    uint32_t TileWidth = 0;
    uint32_t TileLength = 0;
    uint32_t RowsPerStrip = 0;
    uint32_t StripIndex = 0;
    uint32_t StripRow = 0;
    std::vector<uint32_t> StripOffsets;
    std::vector<uint32_t> StripByteCounts;
    double XResolution = 72.0;
    double YResolution = 72.0;
    uint16_t ResolutionUnit = 2;

    // DNG fields.
    uint32_t DNGVersion = 0;
    bool UseAutoNeutral = false;
    bool SwapColumnPairs = false;
    bool NoColorMatrix = false;
    SafeVector<short> BlackLevelDeltaH;
    SafeVector<short> BlackLevelDeltaV;
    OpcodeList OpcodeList1;
    OpcodeList OpcodeList2;
    OpcodeList OpcodeList3;
    uint32_t ProfileHueSatMapDims[3] = {0, 0, 1};
    uint32_t ProfileLookTableDims[3] = {0, 0, 1};
    std::vector<HSBModify> HueSatMap;
    std::vector<HSBModify> ProfileHueSatMapData1;
    std::vector<HSBModify> ProfileHueSatMapData2;
    std::vector<HSBModify> ProfileLookTableData;
    // Float data: the sample value of full white and of black (the DNG defaults 1 and 0).
    double FloatWhiteLevel = 1.0;
    double FloatBlackLevel = 0.0;
    // The id of the first required opcode that could not be read (0: none).
    uint32_t UnknownRequiredOpcode = 0;
    // A mosaic pattern whose repeat the Bayer and four-colour readers cannot index.
    bool UnsupportedPattern = false;

private:
    bool readMapTag(const PContainerNode& ifd, const char* name, const uint32_t dims[3], std::vector<HSBModify>& map);
    template <typename Source, typename Dest, int n, typename Layout>
    void readTiles(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    template <typename Source, typename Dest, int n, typename Layout>
    void readStrips(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    template <typename T, typename U>
    void dispatchReduced(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    template <typename Source, typename Dest>
    void dispatchRead(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    bool nextUnit();
    bool isCompressed() const;
    // Uncompressed integer samples of fewer than 16 bits other than 8, packed without gaps.
    bool packedDepth() const;

    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_blackRepeatRows = 0;
    uint32_t m_blackRepeatCols = 0;
};

// The per-pixel operation of a hue/saturation map or look table on a plane's Red, Green and Blue
// (32-bit float samples), in place: each pixel goes to hue, saturation and value, takes the
// table's interpolated hue shift and saturation and value scales, and comes back to RGB. The
// table stays the caller's and must outlive the operation.
class ProcessingHueSatMap {
public:
    ProcessingHueSatMap(DataStorage::PixelPlane& plane, unsigned hueDivisions, unsigned saturationDivisions,
                        unsigned valueDivisions, const std::vector<DngFileStruct::HSBModify>& table);
    // One pixel (r, g, b) in place.
    void processPoint(float* px) const;
    // Every pixel of the plane, row by row. Nothing is done when the divisions do not index the
    // table (H >= 1, S >= 2, V >= 1, H x S x V entries) or the plane lacks Red, Green or Blue.
    void process();

private:
    // The pixel step, inlined into the row loop of process.
    inline void mapPixel(float* px) const;

    DataStorage::PixelPlane& m_plane;
    const std::vector<DngFileStruct::HSBModify>& m_table;
    uint32_t m_hueDivisions, m_saturationDivisions, m_valueDivisions;
    float m_hueScale, m_saturationScale, m_valueScale;
    size_t m_hueStep, m_valueStep;
};

// The channel set of a raw plane of the structure.
DataStorage::ChannelSet DngRawChannels(const DngFileStruct& dng);

}  // namespace Nemro::Document::FileFormat
