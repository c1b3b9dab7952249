// PNG files with code of our own (zlib only inflates and deflates): PngFileStruct walks the
// chunks, validates IHDR (with the colour type and bit depth combinations the PNG standard
// allows, and sizes within kPngMaxPixels) and reads PLTE, pHYs, bKGD, tRNS, tIME and the colour
// profile (iCCP, sRGB, cHRM with gAMA), unfilters and filters rows, loads rows into pixel planes
// and writes the chunks of a save. PngProxy presents the data of all IDAT chunks as one stream
// (checking their CRCs) and cuts a written stream into IDAT chunks.
//
// Image data that ends before the last row is an error ("Damaged file!"); palette indices
// beyond the palette give black; colour-keyed pixels (tRNS) load transparent, bKGD being only a
// display suggestion. tIME is read and written as UTC.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include "datastorage/foundation/Progress.h"
#include "datastorage/pixels/PixelPlane.h"
#include "formats/BaseReadWrite.h"

class QIODevice;

namespace Nemro::Document::FileFormat {

// The largest image the reader accepts, in pixels.
constexpr unsigned long long kPngMaxPixels = 1ull << 31;
// The largest inflated iCCP profile; a larger one is dropped (no profile).
constexpr unsigned long long kPngMaxProfileBytes = 32ull << 20;

// The chunk types as the number their four letters form read big-endian.
constexpr uint32_t PngChunk(char a, char b, char c, char d)
{
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) | uint8_t(d);
}

class PngFileStruct : public BaseReadWrite {
public:
    // The stable sort's comparator of the filter choice: y's entropy above x's.
    struct Greater {
        bool operator()(const std::pair<int, float>& x, const std::pair<int, float>& y) const
        {
            return y.second > x.second;
        }
    };

    explicit PngFileStruct(QIODevice* device);
    ~PngFileStruct() override;

    // ---- reading ----------------------------------------------------------------------
    void ReadHeader();
    void ReadIHDR();
    void ReadPLTE();
    void ReadpHYs();
    bool ReadbKGD();
    bool ReadtRNS();
    bool ReadtIME();
    // An empty handle stays empty when the file yields no profile; an sRGB chunk gives a private
    // copy of the registry's sRGB carrying the chunk's intent.
    void ReadProfile(DataStorage::ProfilePtr& profile);
    // What the reading skipped: the ancillary chunks that were damaged.
    QStringList warnings;
    bool ReadScanLine(unsigned char* row, unsigned int byteCount);
    bool ReadScanLine(unsigned short* row, unsigned int sampleCount);

    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::PixelPlane& reduced, unsigned int thumbnailSize,
                   DataStorage::ProgressData* progress);
    void ReadScaledImage(DataStorage::PixelPlane& plane, unsigned int factor, DataStorage::ProgressData* progress);
    // The reduction (8, 4, 2 or 1) whose reduced side still reaches `size`.
    static unsigned int ReductionFor(unsigned int width, unsigned int height, unsigned int size);

    // The full-size loader with its point-sampled reduced copy, and the scaled loader.
    template <typename T, typename View>
    void Processing(DataStorage::PixelPlane& plane, DataStorage::PixelPlane& reduced, unsigned int factor,
                    bool transparency, DataStorage::ProgressData* progress);
    template <typename T, typename View>
    void Processing(DataStorage::PixelPlane& plane, unsigned int factor, bool transparency,
                    DataStorage::ProgressData* progress);

    // ---- writing ----------------------------------------------------------------------
    void WriteHeader();
    void WritetIME();
    void WritetEXt();
    void WritepHYs(unsigned int x, unsigned int y);
    // False (nothing written) when the profile cannot be serialised or compressed.
    bool WriteProfile(const DataStorage::ProfilePtr& profile);
    void WriteIEND();
    unsigned int WriteScanline(const unsigned char* row, unsigned int count);
    unsigned int WriteScanline(const unsigned short* row, unsigned int count);
    template <typename T, typename Packer>
    void WriteImage(const DataStorage::PixelPlane& plane, bool alpha, int level, DataStorage::ProgressData* progress);

    // The profile name made a PNG keyword: printable Latin-1, single inner spaces, no space at
    // either end, 1 to 79 bytes ("P" when nothing is left).
    static QByteArray Keyword(const QString& text);
    // Whether a bit depth is one the PNG standard allows for the colour type.
    static bool AllowedDepth(unsigned colorType, unsigned bitDepth);

    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colorType = 0;
    uint8_t compressionMethod = 0;
    uint8_t filterMethod = 0;
    uint8_t interlaceMethod = 0;
    uint8_t samplesPerPixel = 0;
    double resolutionX = 72.0;
    double resolutionY = 72.0;
    uint8_t resolutionUnit = 2;
    uint8_t backgroundIndex = 0;
    uint16_t backgroundGray = 0;
    uint16_t transparentGray = 0;
    uint16_t backgroundRed = 0, backgroundGreen = 0, backgroundBlue = 0;
    uint16_t transparentRed = 0, transparentGreen = 0, transparentBlue = 0;
    std::vector<uint8_t> paletteAlpha;
    DataStorage::ColorSpace colorSpace = DataStorage::ColorSpaceNone;
    DataStorage::ChannelType channelType = 0;
    // Where the first chunk of each type a reader looks at lies (its length field).
    std::multimap<uint32_t, unsigned long long> chunks;
    // Where every IDAT chunk lies, in file order.
    std::vector<unsigned long long> idatChunks;
    std::vector<RGBstruct<uint8_t>> palette;
    std::vector<uint8_t> scanline;
    std::vector<uint8_t> priorRow;
    std::vector<uint8_t> filterCandidates[5];
    QDateTime modificationTime;
    bool hasCgBI = false;

private:
    // Seeks to the first chunk of `type`; false when there is none.
    bool seekChunk(uint32_t type);
    // Exactly n bytes from the device, "Read error!" otherwise.
    void readBytes(unsigned char* out, long long n);
    uint32_t readType(uint32_t& crc);
    void checkCrc(uint32_t crc);
    // The data of the first chunk of `type` when its length lies in [least, most], the data lie
    // inside the file and its CRC holds; false otherwise (or when there is no such chunk).
    bool readChunkData(uint32_t type, uint32_t least, uint32_t most, QByteArray& data);
    // Notes a damaged ancillary chunk in `warnings`.
    void skipDamaged(const char* type);
    void writeChunk(uint32_t type, const QByteArray& data);
    unsigned int writeFiltered(const uint8_t* row, unsigned int n, unsigned int bpp);
    void unfilter(uint8_t* row, unsigned int n, unsigned int bpp);
    template <typename T, typename View>
    void load(DataStorage::PixelPlane& plane, DataStorage::PixelPlane* reduced, unsigned int factor, bool scaled,
              bool transparency, DataStorage::ProgressData* progress);
    template <typename Loader>
    void withImageData(Loader&& loader);
};

// The data of the IDAT chunks as one stream, in either direction.
class PngProxy : public BaseReadWrite {
public:
    explicit PngProxy(QIODevice* device);
    ~PngProxy() override;

    long long ReadBuffer(unsigned char* buffer, long long count) override;
    using BaseReadWrite::ReadBuffer;
    long long WriteBuffer(const unsigned char* buffer, long long count) override;
    using BaseReadWrite::WriteBuffer;
    // Closes the open IDAT chunk (writing); a write failure throws "Write error!".
    void Close();

    uint32_t nextChunk = 0;
    uint32_t chunkBytes = 0;
    uint32_t crc = 0;
    uint32_t chunkStart = 0;
    std::vector<unsigned long long> chunkPositions;

private:
    void closeChunk();
};

}  // namespace Nemro::Document::FileFormat
