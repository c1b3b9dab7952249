// The part every camera raw file structure shares: a TIFF-structured byte stream (TagsFileStruct)
// and the camera development state (CameraSensor), the fields that the readers of the four
// maker formats hold alike (image area, resolution, compression, the strip cursor) and the
// services built on them: the standard document information, image facts, embedded JPEG
// previews (sizes and thumbnails), strip-wise raw row reading, the one-colour-per-pixel mosaic
// reader with its statistics, the camera colour-matrix lookup and the development steps that the
// format objects run.
//
// A format derives its structure from RawFileStruct, reads its own metadata in ReadMetaData and
// overrides the steps where it differs (header, codec choice, raw reader, demosaicing, reported
// size, preview places). Everything the file gives is hostile: sizes are checked against what the
// file can hold before a plane is made, offsets and counts are bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QString>

#include "datastorage/foundation/Progress.h"
#include "datastorage/pixels/PixelPlane.h"
#include "formats/base/DataNode.h"
#include "formats/FileFormatBase.h"
#include "formats/base/ProgressHelper.h"
#include "formats/TagsFileStruct.h"
#include "camera/CameraSensor.h"

namespace Nemro::Document::FileFormat {

class JpegFileStruct;

// The side in pixels of the box the raw readers fit their thumbnail into.
inline constexpr int RawThumbnailSize = 160;

// The default XYZ-to-camera matrix (ten-thousandths), for both illuminants of a model that has
// no entry in its format's matrix table.
extern const int kRawDefaultMatrix[9];

// One camera of a format's colour-matrix table: the lookup key and the two XYZ-to-camera matrices
// (ten-thousandths, row by row: camera red, green, blue by CIE X, Y, Z) for 2850 K and 6500 K.
// `hasMatrix1` false: no 2850 K matrix is known for the camera, so the 6500 K matrix serves at
// every temperature (the two matrices are made equal, as for a model without an entry).
struct RawCameraMatrix {
    uint32_t key;
    bool hasMatrix1;
    int matrix1[9];
    int matrix2[9];
};

// Crop margins of a camera (sensor rows or samples outside the image area).
struct RawCameraMargins {
    uint32_t key;
    uint32_t top;
    uint32_t left;
    uint32_t right;
    uint32_t bottom;
};

class RawFileStruct : public TagsFileStruct, public CameraSensor {
public:
    // Largest raw side (rows or samples per row) accepted from a file.
    static constexpr uint32_t kMaxSide = 1u << 16;

    // Over the device; `className` names the structure in the constructor's error ("Can not
    // create <className>!"), thrown for a null device and, when `tiffMark` is set, for a file that
    // does not begin with "II" or "MM" (the byte-order mark becomes the stream's byte order). The
    // device is left at offset 0.
    RawFileStruct(QIODevice* device, const char* className, bool tiffMark);
    ~RawFileStruct() override;

    // ---- the steps of the format objects (each format overrides where it differs) -------------

    // The maker's header before the TIFF data (RAF); true when there is none.
    virtual bool ReadHeader() { return true; }
    // Installs the row codec of the file's compression.
    virtual void SetCodec() = 0;
    using BaseReadWrite::SetCodec;
    // The raw reader of the undeveloped data (LoadRawData and LoadPlane): the mosaic plane.
    virtual void ReadRawImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // The plain mosaic reader; by default ReadMosaicImage with the codec reset at every seek.
    virtual void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // Sets ColorMatrix1 and ColorMatrix2 for the model.
    virtual void SetMatrix() = 0;
    // The demosaicing of the development (with its progress weights) and whatever turn the
    // layout needs before the orientation is applied. By default weight 0.47 and the 2 x 2
    // DeMosaic over CFAPattern.
    virtual void DeMosaicImage(DataStorage::PixelPlane& plane, ProgressHelper& helper,
                               DataStorage::ProgressData* progress);
    // Width and height of the developed image before the orientation turn (image facts and
    // LoadMetaInfo); by default the image area.
    virtual std::pair<uint32_t, uint32_t> ReportedSize() const { return {imageWidth, imageHeight}; }
    // The refusals the raw reader makes from the metadata before it reads a sample.
    virtual void CheckReadable() const {}
    // The embedded previews: the sizes (as stored) and a thumbnail of at most `size` pixels.
    // By default the two directories of PreviewDirectories(): sizes of the second, then the
    // first; the thumbnail from the first when it is large enough, else from the second.
    virtual QList<Detail::SizeT<int>> GetSizesOfImages(PContainerNode root);
    virtual bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned size,
                               DataStorage::ProgressData* progress);
    // The directory containers searched for "JPEGInterchangeFormatArray" by the default preview
    // services: the small preview first, the larger fallback second.
    virtual std::pair<QByteArray, QByteArray> PreviewDirectories() const { return {"/TMP/IFD1", "/TMP/IFD2"}; }

    // ---- the shared services ------------------------------------------------------------

    // The container "STD" of the root: resolution, the image area's size, make, model, author,
    // copyright (the last four only when not empty); other values of an existing "STD" stay.
    void AddStdContainer(PContainerNode root);
    // Image facts after the structure's own ReadMetaData on a fresh tree: ReportedSize turned by
    // the orientation, BitsPerSample, one sample per pixel, RGB. False (info untouched) when the
    // metadata cannot be read; false (info filled) when the image area is empty.
    bool GetImageInfo(ImageInfoStruct& info);

    // The model key: zlib crc32 (start 0) of the Latin-1 bytes of the text trimmed of white space;
    // 0 for an empty text.
    static uint32_t ModelKey(const QString& model);
    // The row of `key` in a table, or null.
    static const RawCameraMatrix* FindMatrix(const RawCameraMatrix* rows, size_t count, uint32_t key);
    static const RawCameraMargins* FindMargins(const RawCameraMargins* rows, size_t count, uint32_t key);
    // ColorMatrix1 and ColorMatrix2 (3 columns, ColorPlanes rows, only the first three rows
    // written) from the table row of ModelCrc, or the default matrix for both.
    void SetMatrixFromTable(const RawCameraMatrix* rows, size_t count);

    // Sets the image area from the raw size and the margins after checking them: a raw size of
    // zero or above kMaxSide, margins that leave no image area, and a raw frame larger than what
    // the file's bytes could encode at `minBitsPerSample` bits per sample are "Damaged file!".
    void SetImageArea(double minBitsPerSample = 1.0);
    // BitsPerSample limited to 8..16 (0 means the default `fallback`), WhiteLevel from it.
    void ClampBitsPerSample(uint32_t fallback);

    // The strip cursor: one raw row of ImageWidth samples into `row`. Seeks to the next strip
    // after RowsPerStrip rows (resetting the codec when `resetCodec`); false when the strips are
    // exhausted, a seek fails or the codec delivers a short row.
    bool ReadRawRow(unsigned short* row, bool resetCodec = true);
    // The same for a row the image needs: a failed fetch throws FileFormatError("Read error!").
    void ReadWholeRawRow(unsigned short* row, bool resetCodec = true);
    // Restarts the strip cursor: the next row read seeks to the first strip.
    void RewindStrips();
    // The mosaic reader: a new 16-bit Red, Green, Blue, Alpha plane of the image area, each
    // pixel's raw sample in the channel of its CFAPattern colour (SensorColor layout), the
    // histograms of the three colours, the black-level estimates when the file gave none, and
    // the automatic white balance. Rows that cannot be read end the reading quietly (the rest
    // of the plane stays 0); "Canceled by user" and codec errors pass.
    void ReadMosaicImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress, bool resetCodec = true);
    // The statistics after a mosaic read: three black-level estimates (quarter, half, quarter of
    // `samples`, by default the image area's) when BlackLevel is empty, then AutoNeutral from
    // the histograms.
    void FinishStatistics() { FinishStatistics(imageWidth * imageHeight); }
    void FinishStatistics(uint32_t samples);
    // Three empty histograms of 65536 counters.
    void ResetHistograms();

    // ---- embedded JPEG previews ---------------------------------------------------------

    // The reduction (8, 4, 2 or 1) of a w x h JPEG for a thumbnail of `size` pixels.
    static unsigned ReductionFactor(unsigned w, unsigned h, unsigned size);
    // A decoder over the bytes of the node's first value, or over the stream at a file offset,
    // with its header read (image required or not). Decoder errors throw FileFormatError.
    class Jpeg;
    std::unique_ptr<Jpeg> OpenJpeg(const PDataNode& node, bool requireImage);
    std::unique_ptr<Jpeg> OpenJpeg(unsigned long long offset, bool requireImage);
    // Decodes a JPEG whose header was read into `plane` at the reduction for `size`, turned by
    // the orientation.
    void ReadJpegThumbnail(Jpeg& jpeg, DataStorage::PixelPlane& plane, unsigned size,
                           DataStorage::ProgressData* progress);
    // The JPEG of a directory container ("JPEGInterchangeFormatArray"); an empty node when absent.
    static PDataNode PreviewNode(PContainerNode root, const QByteArray& path);

    // ---- read-ahead for byte-wise codecs --------------------------------------------------

    // While a guard lives, GetChar() is served from a read-ahead buffer of the device (the raw
    // codecs read their data a byte at a time); every other read, every seek and Position() see
    // the stream exactly as without it, and the guard's end puts the device at the logical
    // position. ReadMosaicImage reads under one.
    class BufferedReads {
    public:
        explicit BufferedReads(RawFileStruct& stream);
        ~BufferedReads();
        BufferedReads(const BufferedReads&) = delete;
        BufferedReads& operator=(const BufferedReads&) = delete;

    private:
        RawFileStruct& m_stream;
        bool m_outer;
    };

    long long Position() const override;
    bool Seek(unsigned long long pos) override;
    unsigned char GetChar() override;
    unsigned char GetChar(unsigned long long& pos) override;
    void ungetChar(unsigned char c) override;
    unsigned short ReadWord() override;
    unsigned short ReadWord(unsigned long long& pos) override;
    unsigned int ReadLong() override;
    unsigned int ReadLong(unsigned long long& pos) override;
    unsigned long long ReadLongLong() override;
    unsigned long long ReadLongLong(unsigned long long& pos) override;
    float ReadFloat() override;
    float ReadFloat(unsigned long long& pos) override;
    double ReadDouble() override;
    double ReadDouble(unsigned long long& pos) override;
    long long ReadBuffer(unsigned char* out, long long n) override;
    long long ReadBuffer(unsigned short* out, long long n) override;
    long long ReadBuffer(uint24* out, long long n) override;
    long long ReadBuffer(unsigned int* out, long long n) override;
    long long ReadBuffer(unsigned long long* out, long long n) override;
    long long ReadBuffer(float16* out, long long n) override;
    long long ReadBuffer(float24* out, long long n) override;
    long long ReadBuffer(float* out, long long n) override;
    long long ReadBuffer(double* out, long long n) override;
    long long ReadBuffer(unsigned char* out, long long n, unsigned long long& pos) override;

    // ---- fields the four formats share ----------------------------------------------------

    uint32_t imageWidth = 0;
    uint32_t imageHeight = 0;
    double xResolution = 72.0;
    double yResolution = 72.0;
    uint32_t resolutionUnit = 2;
    uint32_t compression = 0;
    // The strip cursor.
    std::vector<uint32_t> stripOffsets;
    uint32_t stripIndex = 0;
    uint32_t rowsPerStrip = 0;
    uint32_t rowInStrip = 0;

private:
    // Puts the device back at the logical position and empties the read-ahead.
    void dropReadAhead();

    bool m_buffered = false;
    std::vector<unsigned char> m_ahead;
    size_t m_aheadPos = 0;
    size_t m_aheadLen = 0;
    unsigned long long m_aheadStart = 0;
};

// The decoder of one embedded JPEG and the memory device it may read from.
class RawFileStruct::Jpeg {
public:
    Jpeg(const QByteArray& bytes);
    Jpeg(BaseReadWrite* reader, unsigned long long offset);
    ~Jpeg();
    JpegFileStruct& decoder() { return *m_decoder; }
    unsigned Width() const;
    unsigned Height() const;
    int header = 0;

private:
    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<JpegFileStruct> m_decoder;
};

}  // namespace Nemro::Document::FileFormat
