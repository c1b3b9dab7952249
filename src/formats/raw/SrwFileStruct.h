// The state of the Samsung SRW reader for one file during one operation: a TIFF file whose IFD0
// names the camera, whose sub-directory "SubIFD1" describes the raw mosaic (size, depth, strips or
// a table of row offsets, colour-filter pattern, compression) and whose EXIF directory holds the
// exposure and the Samsung maker note (a bare directory of Samsung entries: white-balance levels,
// lens type and more).
//
// ReadMetaData turns the tags into the development state and the strip cursor, with the per-camera
// margins, compressions and white levels; SetCodec picks the row codec by the compression number;
// ReadImage reads one raw row per image row, ReadImage2 two rows at a time with the top-right and
// bottom-left samples of every 2 x 2 cell traded (the compressed form with row offsets). Both read
// the samples little-endian whatever the file's byte order, and reset the codec at every seek.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>

#include "formats/raw/RawFileStruct.h"

namespace Nemro::Document::FileFormat {

class SrwFileStruct : public RawFileStruct {
public:
    explicit SrwFileStruct(QIODevice* device);
    ~SrwFileStruct() override;

    bool ReadMetaData(PContainerNode root) override;
    void ReadMakerNote(PContainerNode root, unsigned offset, unsigned length, VisitedOffsets* visited) override;
    void SetMakerNoteDescription(PDataNode node) override;
    // Minimum and maximum focal length, then the largest aperture at each; empty for an unknown id.
    static std::list<float> GetLensType(uint32_t id);

    void SetCodec() override;
    using BaseReadWrite::SetCodec;
    // ReadImage2 for the compressed form with row offsets (compression 32768), else ReadImage.
    void ReadRawImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    void ReadImage2(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void SetMatrix() override;

    std::pair<QByteArray, QByteArray> PreviewDirectories() const override
    {
        return {"/TMP/IFD1/SubIFD2", "/TMP/IFD0/SubIFD0"};
    }

    // The per-camera tables (by ModelCrc) with the model text each key is made from.
    static const RawCameraMatrix* Matrices(size_t& count);
    static const char* const* MatrixModels(size_t& count);
    struct CameraRow {
        uint32_t key;
        int32_t top, left, right, bottom;  // -1 keeps the value
        uint32_t compression;              // 0 keeps it
        uint32_t whiteLevel;               // 0 keeps it
    };
    static const CameraRow* Cameras(size_t& count);
    static const char* const* CameraModels(size_t& count);

private:
    template <bool pairs>
    void readMosaic(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void applyCamera();
};

}  // namespace Nemro::Document::FileFormat
