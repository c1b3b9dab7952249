// The file structure of Fujifilm RAF files: the RAF header with the positions of the JPEG
// preview, the record directory and the raw areas; the record directory ("/TMP/MakerNote"); the
// TIFF-structured raw area with its Fuji directory; the EXIF data of the preview. From them the
// layout of the sensor data: crop margins, the size of the raw plane, the sensor layout (plain
// Bayer, SuperCCD with one or two raw rows per output row, X-Trans, two-frame EXR), the colour
// pattern, the raw frames and their packing. The readers decode the frames into the mosaic plane.
//
// Everything the file gives is hostile: sizes and margins are checked before a plane is made, the
// pattern must cover its layout, and compressed data are refused before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>

#include <QList>

#include "formats/raw/RawFileStruct.h"

namespace Nemro::Document::FileFormat {

class RafFileStruct : public RawFileStruct {
public:
    // Model key of the Fujifilm FinePix S2Pro, whose image is reported turned.
    static constexpr uint32_t kS2ProKey = 0x7398358Au;
    // The refusal of compressed sensor data, naming the file's own camera model ("Fuji" alone
    // when the file names none).
    QString CompressedMessage() const;
    // The refusal of sensor data shorter than a byte a sample: compressed data refused for their
    // compression, others as missing.
    QString ShortDataMessage() const;
    void CheckReadable() const override { checkReadable(); }

    explicit RafFileStruct(QIODevice* device);
    ~RafFileStruct() override;

    // The header words; false (position restored) when the header is cut short.
    bool ReadHeader() override;
    bool ReadMetaData(PContainerNode root) override;
    // The record directory at the absolute `offset` into "/TMP/MakerNote".
    void ReadMakerNote(PContainerNode root, unsigned offset, unsigned length, VisitedOffsets* visited) override;
    void SetMakerNoteDescription(PDataNode node) override;
    void SetDescription(PDataNode node) override;
    // One record of the record directory at the stream position into `node`.
    void GetTag(PDataNode node, int unused);

    void SetCodec() override;
    using RawFileStruct::SetCodec;
    void SetMatrix() override;

    // The reader of the sensor layout.
    void ReadRawImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    // Plain mosaic (2 x 8 layout), SuperCCD with one raw row per output row (4 x 4), X-Trans (6 x 6).
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    void ReadFujiImage2(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void ReadFujiImage6x6(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // SuperCCD with two raw rows per output row: the first fills the even, the second the odd columns.
    void ReadFujiImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // Two frames woven column by column.
    void ReadFujiImageEXR(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

    void DeMosaicImage(DataStorage::PixelPlane& plane, ProgressHelper& helper,
                       DataStorage::ProgressData* progress) override;
    // The image area scaled by the pixel aspect of the sensor, exchanged for the S2Pro.
    std::pair<uint32_t, uint32_t> ReportedSize() const override;
    // The JPEG preview inside the RAF container (and the EXIF thumbnail of "/TMP/IFD1").
    QList<Detail::SizeT<int>> GetSizesOfImages(PContainerNode root) override;
    bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned size,
                       DataStorage::ProgressData* progress) override;

    // The colour-matrix table (for the tests: every key against its model text).
    struct MatrixRow {
        const char* model;
        RawCameraMatrix matrix;
    };
    static const MatrixRow* MatrixTable(size_t& count);

    uint32_t jpegOffset = 0;
    uint32_t jpegLength = 0;
    uint32_t directoryOffset = 0;
    uint32_t secondFrameHeader = 0;
    uint32_t rawOffset = 0;
    uint32_t rawLength = 0;
    uint32_t secondRawOffset = 0;
    uint32_t secondRawLength = 0;
    uint16_t rawByteOrder = 0x4949;
    bool interleavedRows = false;
    bool superCcdLayout = false;
    bool packedData = false;
    bool s2ProLayout = false;
    bool packedOrder = true;
    bool compressedData = false;
    // Whether data shorter than a sample a byte begin as Fujifilm's compressed data do.
    bool compressedHeader = false;

private:
    template <class Layout>
    void readMosaic(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // Refuses compressed data and layouts the plane cannot hold, before a plane is made.
    void checkReadable() const;
    void readRawArea(PContainerNode root, uint32_t offset);

    // Bytes of the file's own colour-pattern record (0: none, the pattern word made the pattern).
    int m_patternRecord = 0;
};

}  // namespace Nemro::Document::FileFormat
