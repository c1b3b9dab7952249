// The bridge to libjpeg: one object wraps one decompression (over a device, or over a region of
// another stream reader) or one compression (to a device), with the program's own source and
// destination managers, the marker processors that keep EXIF, XMP, ICC, comments and IPTC, the
// metadata built from them, the scaled decode into a pixel plane and the marker writers of a save.
//
// libjpeg reports errors through error_exit, which must not return. Every library call runs in a
// small guard function that holds no C++ object: error_exit formats the message into the object
// and longjmps back to that guard, which answers false; the caller throws FileFormatError only
// after the guard has returned, so no C++ destructor is ever jumped over. The callbacks the
// library calls (source, destination, marker processors) catch their own exceptions and leave
// their frame before they raise the library error.
#pragma once

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

extern "C" {
#include <jpeglib.h>
}

#include "datastorage/foundation/Progress.h"
#include "datastorage/pixels/PixelPlane.h"
#include "formats/BaseReadWrite.h"
#include "formats/base/DataNode.h"
#include "formats/FileFormatBase.h"

class QIODevice;

namespace Nemro::Document::FileFormat {

// The software identification the writers store ("Software").
inline constexpr const char* NemroSoftware = "Quorvane";
// The limit of the reduced copy a full load reads for its preview.
inline constexpr uint32_t TwoMaxThumbnailSize = 512;

// The largest decoded image the reader accepts, in pixels (a 65500 x 65500 frame header alone
// would otherwise ask for tens of gigabytes).
constexpr unsigned long long kJpegMaxPixels = 1ull << 31;
// The most 8 x 8 blocks an arithmetic-coded frame may declare without the data to show them (at
// one bit a block, as Huffman-coded frames always have): 128 M samples, a coefficient buffer of
// 256 MiB. The arithmetic coder codes a flat block in a tiny fraction of a bit and leaves the
// trailing zero bytes of a scan out, so a flat image of this size can be a header alone.
constexpr unsigned long long kJpegArithmeticTrustedBlocks = 1ull << 21;
// The blocks the scans of one decode may pass over in all: kJpegScanWorkAllowance (a flat
// 16384 x 16384 colour frame of ten scans, about 34 million, arithmetic-coded in a few hundred
// bytes, stays within it) and kJpegScanBlocksPerByte for each byte of the file (flat
// Huffman-coded progressive files take under 30 a byte, photographs a few).
constexpr unsigned long long kJpegScanWorkAllowance = 1ull << 26;
constexpr unsigned long long kJpegScanBlocksPerByte = 64;
// The most scans a frame may have: a progressive file has about ten (one per coefficient band
// and bit of each component in the finest script the library writes, a few thousand), and every
// scan is a pass over the whole coefficient buffer, so that thousands of empty scans over a
// large frame cost minutes.
constexpr int kJpegMaxScans = 500;

// The input of the decompressor: a 4096-byte buffer over a stream, plus the marker data the
// processors collect.
class MyJpegSourceMgr {
public:
    MyJpegSourceMgr();
    virtual ~MyJpegSourceMgr();
    MyJpegSourceMgr(const MyJpegSourceMgr&) = delete;
    MyJpegSourceMgr& operator=(const MyJpegSourceMgr&) = delete;

    virtual bool seek(long long position) = 0;
    virtual long long pos() = 0;
    virtual long long read(char* data, long long max) = 0;
    virtual bool getChar(unsigned char& c) = 0;
    // The bytes of the JPEG data from its start to the end of the stream.
    virtual long long size() = 0;

    jpeg_source_mgr source;
    unsigned char buffer[4096];
    std::vector<QByteArray> iccChunks;
    // Whether the chunk of each slot came at all (an empty chunk is still a chunk).
    std::vector<bool> iccSeen;
    QByteArray exifData;
    std::vector<QString> comments;
    // What the kept comments are charged, and how many were left out past the budget.
    uint64_t commentCost = 0;
    uint64_t commentsLeftOut = 0;
    // Set when the file holds extended XMP segments (which are not read).
    bool extendedXmpLeftOut = false;
    QByteArray iptcData;
    QByteArray xmpData;
    // Set when the stream ran out and an end-of-image marker was supplied in its place.
    bool hitEnd = false;
    // Set when reading the stream threw; the callback then raises a library error.
    bool failed = false;
};

class FileJpegSourceMgr : public MyJpegSourceMgr {
public:
    explicit FileJpegSourceMgr(QIODevice* device) : device(device) {}
    bool seek(long long position) override;
    long long pos() override;
    long long read(char* data, long long max) override;
    bool getChar(unsigned char& c) override;
    long long size() override;
    QIODevice* device;
};

class ExternalJpegSourceMgr : public MyJpegSourceMgr {
public:
    ExternalJpegSourceMgr(BaseReadWrite* reader, unsigned int offset);
    bool seek(long long position) override;
    long long pos() override;
    long long read(char* data, long long max) override;
    bool getChar(unsigned char& c) override;
    long long size() override;
    BaseReadWrite* reader;
    unsigned int offset;
};

struct FileJpegDestMgr {
    jpeg_destination_mgr dest;
    QIODevice* device;
    unsigned char buffer[4096];
    // Set when the device took fewer bytes than it was given.
    bool failed;
};

class ProgressHelper;
struct JpegCoefficientStore;

class JpegFileStruct : public BaseReadWrite {
public:
    // Decompression over a device (read from its position 0); the flag only tells this form
    // apart from the compressing one.
    JpegFileStruct(QIODevice* device, bool);
    // Decompression of the JPEG stream that starts at byte `offset` of a reader.
    JpegFileStruct(BaseReadWrite* reader, unsigned int offset);
    // Compression to a device open for writing.
    explicit JpegFileStruct(QIODevice* device);
    ~JpegFileStruct() override;
    JpegFileStruct(const JpegFileStruct&) = delete;
    JpegFileStruct& operator=(const JpegFileStruct&) = delete;

    long long Position() const override;
    bool Seek(unsigned long long pos) override;
    unsigned char GetChar() override;

    // ---- decompression ----------------------------------------------------------------
    int ReadHeader(bool requireImage, bool withMarkerProcessors);
    void SetMarkerProcessor(int marker, jpeg_marker_parser_method routine);
    bool StartDecompress();
    unsigned ReadScanlines(JSAMPARRAY rows, unsigned count);
    // The next rows of the components' samples (raw output); `count` at least one iMCU row.
    unsigned ReadRawData(JSAMPIMAGE planes, unsigned count);
    bool FinishDecompress();
    unsigned Width() const;
    unsigned Height() const;
    // Decodes the stream whose header was read into a new 8-bit Gray, RGB or CMYK plane reduced
    // by 1, 2, 4 or 8, with an opaque Alpha when asked, turned upright by the EXIF orientation.
    void ReadScaledImage(DataStorage::PixelPlane& plane, unsigned scale, bool withAlpha, unsigned orientation,
                         DataStorage::ProgressData* progress);

    // ---- markers and metadata ---------------------------------------------------------
    static int ExifMarkerParserMethod(j_decompress_ptr cinfo);
    static int ICCMarkerParserMethod(j_decompress_ptr cinfo);
    static int ComMarkerParserMethod(j_decompress_ptr cinfo);
    static int App13MarkerParserMethod(j_decompress_ptr cinfo);
    bool ReadMetaData(PContainerNode root);
    void GetResolution();
    void AddStdContainer(PContainerNode root);
    bool LoadICCProfile(DataStorage::ProfilePtr& profile);
    bool LoadExifICCProfile(PContainerNode root, DataStorage::ProfilePtr& profile) const;
    bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned size,
                       DataStorage::ProgressData* progress);
    QList<Detail::SizeT<int>> GetSizesOfImages(PContainerNode root);
    bool GetImageInfo(ImageInfoStruct& info);
    // The refusals of a full-size decode that the header decides (a frame larger than its data
    // can hold, a size out of bounds), made without decoding.
    void CheckFrame() const;

    // ---- compression ------------------------------------------------------------------
    void SetDefaults();
    void SetQuality(int quality);
    // Before StartCompress: the whole-image coefficient arrays the compressor keeps for its
    // optimised Huffman tables are held here rather than by the library's memory manager, and a
    // helper thread gives them their pages ahead of the compressor's first writes (without it the
    // compressor takes a page fault for every 4 KiB it first writes).
    void PopulateCoefficientsAhead();
    void StartCompress(int writeAllTables);
    void WriteMarker(int marker, const unsigned char* data, unsigned int length);
    unsigned WriteScanlines(unsigned char** rows, unsigned int count);
    void FinishCompress();
    static QByteArray MakeThumbnail(const DataStorage::PixelPlane& plane);
    // The APP1 Exif segment; what did not fit is named in `dropped`.
    void WriteExif(const PContainerNode& ifd0, const PContainerNode& ifd1, QStringList* dropped);
    // False (nothing written) when the packet is empty or does not fit one segment.
    bool WriteXMP(const shared_ptr<MetaData>& metadata);
    // False (nothing written) when there are no records or they do not fit one segment.
    bool WriteIPTC(const shared_ptr<MetaData>& metadata);
    // False when the profile needs more than 255 segments (their numbers are single bytes):
    // then nothing is written.
    bool WriteProfile(const unsigned char* data, unsigned int size);

    // The setting "ScreenResolution" of the group "Units": the default resolution (72 when unset).
    static int ScreenResolution();

    static void MyErrorExit(j_common_ptr cinfo);
    static void MyOutputMessage(j_common_ptr cinfo);
    // The decompressor's progress call: ends the decode once the input is past kJpegMaxScans.
    static void ScanWatch(j_common_ptr cinfo);

    double xResolution = 72.0;
    double yResolution = 72.0;
    int resolutionUnit = 2;
    unsigned short orientation = 1;
    QString model;
    QString make;
    QString artist;
    QString copyright;
    jpeg_decompress_struct* decompressor = nullptr;
    jpeg_compress_struct* compressor = nullptr;
    jpeg_error_mgr errorManager;
    jpeg_progress_mgr scanWatch{};
    // Set when the decode stopped at a scan past kJpegMaxScans.
    bool tooManyScans = false;
    // The blocks the scans so far pass over, the last scan counted, and whether the decode
    // stopped because they came to more than the file's size backs.
    unsigned long long scanWork = 0;
    int watchedScan = 0;
    bool tooMuchScanWork = false;
    MyJpegSourceMgr* sourceManager = nullptr;
    FileJpegDestMgr* destinationManager = nullptr;
    std::jmp_buf jumpBuffer;
    char errorMessage[JMSG_LENGTH_MAX];
    // The library's warnings (corrupt data it stepped over) since this structure was made.
    QStringList libraryWarnings;
    // Set by ReadHeader when the data ended inside the headers of a JPEG file.
    bool headerCut = false;

private:
    void initError(j_common_ptr common);
    void initSource(MyJpegSourceMgr* manager);
    [[noreturn]] void throwLibraryError() const;
    // The rest of ReadScaledImage for a decode into raw planes with chroma halved both ways: the
    // bands doubled, converted and written into `result` (threaded: on the band writer's helper).
    void readHalvedChroma(DataStorage::PixelPlane& result, bool threaded, ProgressHelper& helper);
    void writeMarkerBytes(int marker, const QByteArray& payload);
    friend struct JpegCoefficientStore;
    // Set by PopulateCoefficientsAhead; released after the compressor.
    std::unique_ptr<JpegCoefficientStore> coefficientStore;
};

}  // namespace Nemro::Document::FileFormat
