// Subsampled YCbCr TIFF data (PhotometricInterpretation 6), uncompressed or LZW, delivered as
// RGB rows of 3 bytes per pixel. The conversion is libtiff's: YCbCrCoefficients and
// ReferenceBlackWhite are honoured, chroma is repeated over its data unit. Only 8-bit data of
// three samples is taken; other directories are refused with "Damaged file!".
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "formats/codecs/TiffLZWCodec.h"

namespace Nemro::Document::FileFormat::Codecs {

// libtiff's fixed-point YCbCr to RGB tables.
class YCbCrToRgb {
public:
    YCbCrToRgb(const float coefficients[3], const float referenceBlackWhite[6]);
    void Convert(unsigned y, unsigned cb, unsigned cr, unsigned char* rgb) const;

private:
    std::int32_t yTab[256], crR[256], cbB[256], crG[256], cbG[256];
};

// The band of converted rows both codecs share.
class YCbCrBands {
public:
    YCbCrBands(TiffFileStruct* file, std::uint32_t width, std::uint32_t rowBytes);
    void Reset();
    // `source` fills n stored bytes and returns how many it gave.
    int DecodeRow(unsigned char* buffer, int count, const std::function<int(unsigned char*, int)>& source);

private:
    void decodeBand(const std::function<int(unsigned char*, int)>& source);

    YCbCrToRgb convert;
    std::uint32_t hSubsampling, vSubsampling, width, rowBytes;
    std::size_t paddedRowBytes;
    std::vector<unsigned char> mcuBytes, bandBuffer;
    int currentRow = 0, bandLastRow = -1;
    bool failed = false;
};

class TiffYCbCrCodec : public TiffCodec {
public:
    explicit TiffYCbCrCodec(TiffFileStruct* file);
    void Reset() override;
    using TiffCodec::DecodeRow;
    int DecodeRow(unsigned char* buffer, int count) override;

private:
    YCbCrBands bands;
};

class TiffLZWYCbCrCodec : public TiffLZWCodec {
public:
    explicit TiffLZWYCbCrCodec(TiffFileStruct* file);
    void Reset() override;
    using TiffLZWCodec::DecodeRow;
    int DecodeRow(unsigned char* buffer, int count) override;

private:
    YCbCrBands bands;
};

}  // namespace Nemro::Document::FileFormat::Codecs
