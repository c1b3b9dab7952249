// The state of the Panasonic RW2 reader for one file during one operation: a TIFF-structured file
// with the magic 0x55 whose first directory carries Panasonic's private tags (sensor size, borders,
// levels, white balance, colour-filter code, compression), the exposure data in EXIF and an
// embedded JPEG preview ("JpgFromRaw").
//
// ReadMetaData turns the tags into the development state and the strip cursor; SetCodec picks the
// row codec by "Compression" x 10 + "CompressionParam"; ReadImage reads the cropped mosaic at full
// size and ReadScaledImage at half size (one RGB pixel per 2 x 2 cell), which also serves as the
// thumbnail of a file without a preview. The row codec is not reset at a strip change: the
// Panasonic streams run on across strips.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include <QList>

#include "formats/raw/RawFileStruct.h"

namespace Nemro::Document::FileFormat {

class Rw2FileStruct : public RawFileStruct {
public:
    // The key of a file without "Compression": the unpacked 16-bit layout.
    static constexpr uint32_t kDefaultCompressionKey = 34316;

    explicit Rw2FileStruct(QIODevice* device);
    ~Rw2FileStruct() override;

    bool ReadMetaData(PContainerNode root) override;
    void SetDescription(PDataNode node) override;

    void SetCodec() override;
    using BaseReadWrite::SetCodec;
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    // The half-size plane (Red, Green, Blue; the mean of the two greens); the number of output rows
    // that were read (0 when the data end before the first).
    uint32_t ReadScaledImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void SetMatrix() override;

    // The "JpgFromRaw" preview, else the half-size development of the raw data.
    QList<Detail::SizeT<int>> GetSizesOfImages(PContainerNode root) override;
    bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned size,
                       DataStorage::ProgressData* progress) override;

    // The per-camera tables (by ModelCrc) with the model text each key is made from.
    static const RawCameraMatrix* Matrices(size_t& count);
    static const char* const* MatrixModels(size_t& count);
    struct CropRow {
        uint32_t key;
        uint32_t top, left, right, bottom;  // kKeep leaves the margin as the tags gave it
    };
    static constexpr uint32_t kKeep = 0xFFFFFFFFu;
    static const CropRow* Crops(size_t& count);
    static const char* const* CropModels(size_t& count);

    // "Compression" x 10 + "CompressionParam".
    uint32_t compressionKey = kDefaultCompressionKey;

private:
    void applyCrop();
};

}  // namespace Nemro::Document::FileFormat
