// Windows BMP files: the file header, the info header of every version (the 12-byte OS/2 core
// header, 40, 108 and 124 bytes), the colour table, the row codec of the compression (plain,
// RLE8, RLE4, bit fields), the row loaders into 8-bit Gray or RGB planes with alpha, the sRGB
// or embedded profile, and the headers of a save.
//
// What the file declares is bounded before use: sizes within kBmpMaxPixels and sides within
// kBmpMaxSide (the largest side a document has; a wider row would cost its width in memory per
// row buffer even for a thumbnail, whatever few bytes an RLE stream holds) with rows that fit 31
// bits, colours used at most 2^bitcount and at most what lies before the pixels, an embedded
// profile at most what the file holds. Indices beyond the colour table give black.
#pragma once

#include <cstdint>
#include <vector>

#include "datastorage/foundation/Progress.h"
#include "datastorage/pixels/PixelPlane.h"
#include "formats/BaseReadWrite.h"

class QIODevice;

namespace Nemro::Document::FileFormat {

constexpr unsigned long long kBmpMaxPixels = 1ull << 31;
constexpr unsigned long long kBmpMaxSide = 300000;

namespace Private {
struct RGBQUAD {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t reserved;
};
}  // namespace Private

class BmpFileStruct : public BaseReadWrite {
public:
    explicit BmpFileStruct(QIODevice* device);
    ~BmpFileStruct() override;

    // The 14 bytes at offset 0.
    void GetFileHeader();
    void GetInfoHeader();
    void GetPalette();
    bool LoadICCProfile(DataStorage::ProfilePtr& profile);
    void SetCodec(unsigned int compression, unsigned int bitCount);
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::PixelPlane& reduced, unsigned int limit,
                   DataStorage::ProgressData* progress);
    void ReadScaledImage(DataStorage::PixelPlane& plane, unsigned int scale, DataStorage::ProgressData* progress);
    void WriteHeader();

    template <typename View>
    void Processing(DataStorage::PixelPlane& plane, DataStorage::PixelPlane& reduced, unsigned int s, bool withAlpha,
                    DataStorage::ProgressData* progress);
    template <typename View>
    void Processing(DataStorage::PixelPlane& plane, unsigned int s, bool withAlpha, DataStorage::ProgressData* progress);

    // The thumbnail scale (1, 2, 4 or 8) for a limit m.
    static unsigned int ScaleFor(unsigned int width, unsigned int height, unsigned int m);
    // The ICC intent of a BMP intent flag (LCS_GM_*); -1 for none.
    static int IccIntent(uint32_t bmpIntent);

    unsigned int Width() const { return uint32_t(width); }
    unsigned int Height() const { return uint32_t(height < 0 ? -int64_t(height) : int64_t(height)); }

    DataStorage::ColorSpace colorSpace = DataStorage::ColorSpaceNone;
    DataStorage::ChannelType channelType = 0;
    uint16_t signature = 0;
    uint32_t fileSize = 0;
    uint16_t reserved1 = 0;
    uint16_t reserved2 = 0;
    uint32_t pixelOffset = 0;
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t colorsUsed = 0;
    uint32_t colorsImportant = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
    uint32_t colorSpaceType = 0;
    uint32_t endPoints[9] = {};
    uint32_t gamma[3] = {};
    uint32_t intent = 0;
    uint32_t profileData = 0;
    uint32_t profileSize = 0;
    std::vector<Private::RGBQUAD> colorTable;

private:
    template <typename View>
    void load(DataStorage::PixelPlane& plane, DataStorage::PixelPlane* reduced, unsigned int s, bool scaled,
              bool withAlpha, DataStorage::ProgressData* progress);
    template <typename Run>
    void byBitCount(Run&& run);
};

}  // namespace Nemro::Document::FileFormat
