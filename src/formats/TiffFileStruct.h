// The TIFF reader and writer structure: a TIFF-structured byte stream with the geometry and
// coding parameters of its selected image directory (the fields the row codecs read), the choice
// of the main directory and its codec, metadata, profile, image and thumbnail reading, and the
// writer of one flattened image with a thumbnail.
//
// Classic TIFF only: offsets are 32-bit. A directory whose offset or byte-count lists are shorter
// than its geometry needs, whose samples per pixel cannot hold its channels, or whose row or tile
// sizes do not fit 31 bits is refused ("Damaged file!"); tiles of any side are read, multiples of
// 16 or not;
// an image above the memory limit is refused before any plane is made ("Image too large").
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>

#include "datastorage/foundation/Progress.h"
#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelPlane.h"
#include "formats/FileFormatBase.h"
#include "formats/base/SampleTypes.h"
#include "formats/TagsFileStruct.h"

namespace Nemro::Document::FileFormat {

class FileSaveOptionsTiff;

// The fields of one image directory, with the TIFF defaults of absent tags.
struct TiffDirectoryFields {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t rowsPerStrip = 0;  // the reader puts ImageLength here when the tag is absent
    std::uint32_t tileWidth = 0;
    std::uint32_t tileLength = 0;
    std::uint32_t tileDepth = 1;
    bool tiled = false;
    std::uint32_t samplesPerPixel = 1;
    std::uint32_t bitsPerSample = 1;
    std::uint16_t planarConfiguration = 1;
    std::uint16_t fillOrder = 1;
    std::uint16_t photometric = 2;
    std::uint16_t ycbcrSubsampling[2] = {1, 1};  // horizontal, vertical
    std::uint32_t t4Options = 0;
    std::uint16_t compression = 1;
    std::uint16_t sampleFormat = 1;
    std::uint16_t predictor = 1;
    std::uint16_t orientation = 1;
    std::uint16_t inkSet = 1;
    std::vector<std::uint32_t> extraSamples;
    std::vector<std::uint32_t> chunkOffsets;
    std::vector<std::uint32_t> chunkByteCounts;
    std::vector<RGBstruct<unsigned short>> colorMap;
    QByteArray jpegTables;
    // Old-style JPEG: the stream JPEGInterchangeFormat points to (its tables and frame).
    QByteArray jpegInterchange;
    std::vector<std::uint32_t> jpegQTables, jpegDCTables, jpegACTables;
    // YCbCrCoefficients (Kr, Kg, Kb) and ReferenceBlackWhite, with their defaults.
    float ycbcrCoefficients[3] = {0.299f, 0.587f, 0.114f};
    float referenceBlackWhite[6] = {0, 255, 128, 255, 128, 255};
    bool hasReferenceBlackWhite = false;
    double xResolution = 72.0;
    double yResolution = 72.0;
    std::uint16_t resolutionUnit = 2;
    // Writing: the document colour space code of the image (3 = CMYK) and the JPEG quality.
    int colorSpace = 0;
    int jpegQuality = 75;
};

class TiffFileStruct : public TagsFileStruct {
public:
    // The largest plane (in bytes of its channels, Alpha included) a reader makes by default.
    static constexpr unsigned long long kDefaultMemoryLimit = 1ull << 34;
    // The pixels an image may declare whatever its file's size, and the pixels each byte of the
    // file buys beyond them ("Image too large" past both), counted in the planes' whole tiles:
    // the facsimile codes paint a white row of any width from one bit, so a few kilobytes could
    // declare gigapixels. A scanned page holds far more data than that (an A0 page at 600 dpi,
    // 558 megapixels, needs 34 KB).
    static constexpr unsigned long long kPixelFloor = 1ull << 28;
    static constexpr unsigned long long kPixelsPerFileByte = 16384;

    // Reading: the byte order comes from the file's header. Throws "Can not create
    // TiffFileStruct!" without a device.
    explicit TiffFileStruct(QIODevice* device);
    // Writing (and the codecs' own use): the given byte order. Throws without a device.
    TiffFileStruct(QIODevice* device, unsigned short byteOrder);
    ~TiffFileStruct() override;

    TiffDirectoryFields& Directory() { return m_directory; }
    const TiffDirectoryFields& Directory() const { return m_directory; }
    unsigned int Width() const { return m_directory.width; }
    unsigned int Height() const { return m_directory.height; }

    // The limit of the planes the readers make ("Image too large" beyond it).
    void SetMemoryLimit(unsigned long long bytes) { m_memoryLimit = bytes; }
    unsigned long long MemoryLimit() const { return m_memoryLimit; }

    // ---- directories ---------------------------------------------------------------------
    // The image tags of one directory container into the fields; false for an unusable
    // directory, FileFormatError for a damaged one.
    bool SetDirectory(const PContainerNode& directory, unsigned int defaultOrientation);
    // Installs the row codec of the directory's compression.
    void SetCodec();
    using BaseReadWrite::SetCodec;
    // The colour space the directory's photometric interpretation gives (none when unsupported).
    DataStorage::ColorSpace DirectoryColorSpace() const;

    // ---- metadata ------------------------------------------------------------------------
    // Every directory into `root`, then the main image's directory selected.
    bool ReadMetaData(PContainerNode root) override;
    void AddStdContainer(PContainerNode root);
    // The profile of the selected directory, else of IFD0; false (profile null) when there is
    // none or it does not load.
    bool LoadICCProfile(const PContainerNode& root, DataStorage::ProfilePtr& profile);
    bool GetImageInfo(ImageInfoStruct& info);

    // ---- pixels --------------------------------------------------------------------------
    // The full image and, in the same pass, a copy reduced by 8, 4, 2 or 1 (chosen against
    // `previewLimit`), both turned upright.
    void ReadImage(DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview, unsigned int previewLimit,
                   DataStorage::ProgressData* progress);
    // The image reduced by `scale` (every scale-th row and column), turned upright.
    void ReadScaledImage(DataStorage::PixelPlane& image, unsigned int scale, DataStorage::ProgressData* progress);
    // What ReadScaledImage at scale 1 makes of the selected directory, without decoding it: the
    // plane's upright size, channels and sample type. Throws what the read throws before it
    // decodes (an unsupported colour space or depth, a directory that cannot be decoded).
    void PlaneLayout(ImageHeader& header) const;
    // The stored image of the given kinds whose longer side is the smallest that reaches
    // `minimumSize` (else the largest), at its stored size; false when none was read.
    bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned int kinds,
                       unsigned int minimumSize, DataStorage::ProgressData* progress);
    // The preview reduction for a full read against a limit.
    static unsigned int PreviewFactor(unsigned int width, unsigned int height, unsigned int limit);

    // ---- writing -------------------------------------------------------------------------
    void WriteData(const FileSaveOptionsTiff& options, DataStorage::ProgressData* progress);
    void WriteImage(const PContainerNode& directory, const DataStorage::PixelPlane& plane, bool alpha,
                    unsigned short planar, unsigned int rowsPerStrip, unsigned int& nextLinkPosition,
                    DataStorage::ProgressData* progress);
    void WriteImage(const PContainerNode& directory, const DataStorage::PixelPlane& plane, bool alpha,
                    unsigned short planar, Detail::SizeT<int> tileSize, unsigned int& nextLinkPosition,
                    DataStorage::ProgressData* progress);

    // The index of the next strip or tile the loaders read.
    std::uint32_t currentChunk = 0;

    // Bytes read through these with the read bit order on come with their bits reversed: the
    // compressed data of FillOrder 2 for the codecs that take bytes in their usual order.
    unsigned char GetChar() override;
    long long ReadBuffer(unsigned char* out, long long n) override;
    void ungetChar(unsigned char c) override;
    using BaseReadWrite::GetChar;
    using BaseReadWrite::ReadBuffer;
    void SetReadBitsReversed(bool reversed) { m_readBitsReversed = reversed; }

private:
    template <typename Loader>
    void Processing(DataStorage::ColorSpace space, DataStorage::PixelPlane& image, DataStorage::PixelPlane* preview,
                    unsigned int previewLimit, unsigned int scale, DataStorage::ProgressData* progress);
    void readPixels(DataStorage::PixelPlane& image, DataStorage::PixelPlane* preview, unsigned int previewLimit,
                    unsigned int scale, DataStorage::ProgressData* progress);
    void checkGeometry() const;
    // Refuses a directory whose codec cannot decode its samples (the bit-stream codecs decode
    // one depth only).
    void checkCodecDepth() const;
    // Refuses an image of more pixels than its file's size allows.
    void checkPixelBudget() const;
    template <typename T, typename Packer>
    void SaveProcessing(const DataStorage::PixelPlane& plane, bool alpha, unsigned short planar,
                        unsigned int rowsPerStrip, Detail::SizeT<int> tileSize, DataStorage::ProgressData* progress);
    void writeImage(const PContainerNode& directory, const DataStorage::PixelPlane& plane, bool alpha,
                    unsigned short planar, unsigned int rowsPerStrip, Detail::SizeT<int> tileSize,
                    unsigned int& nextLinkPosition, DataStorage::ProgressData* progress);

    TiffDirectoryFields m_directory;
    // Strips packed and encoded a row at a time (the former writer, which the band writer is
    // compared with); set from the save options.
    bool m_rowByRowWrite = false;
    // Strips and tiles encoded one after another on this thread (set from the save options).
    bool m_serialChunks = false;
    // Uncompressed strips written here take their rows from bands of whole tile rows (set from
    // the path options).
    bool m_tileRowBands = true;
    // Uncompressed strips written to a file have its blocks reserved for them before the first
    // strip is written.
    bool m_reservedStripBlocks = true;
    // None is reserved on a file system held in memory (set from the path options).
    bool m_memoryFilesUnreserved = true;
    // The bytes of the next image's one strip, encoded beforehand (the thumbnail's, while the
    // main image was written); null when the strip is to be encoded.
    std::unique_ptr<QByteArray> m_encodedStrip;
    PContainerNode m_chosenDirectory;
    unsigned long long m_memoryLimit = kDefaultMemoryLimit;
    bool m_readBitsReversed = false;
};

}  // namespace Nemro::Document::FileFormat
