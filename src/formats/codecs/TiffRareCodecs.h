// Read-only codecs of rare TIFF compressions: ThunderScan 4-bit grey (32809), and SGILog
// luminance (34676 with LogL), LogLuv 32-bit (34676) and LogLuv 24-bit (34677) delivered as
// 16-bit display values, linear light square-rooted and scaled to 0..65535.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/codecs/TiffCodec.h"

namespace Nemro::Document::FileFormat::Codecs {

class TiffThunderScanCodec : public TiffCodec {
public:
    explicit TiffThunderScanCodec(TiffFileStruct* file) : TiffCodec(file) {}
    using TiffCodec::DecodeRow;
    int DecodeRow(unsigned char* buffer, int count) override;
    void ReadRow(unsigned char* row, int width);
};

class TiffSGILogCodec : public TiffCodec {
public:
    explicit TiffSGILogCodec(TiffFileStruct* file) : TiffCodec(file) {}
    using TiffCodec::DecodeRow;
    int DecodeRow(unsigned short* buffer, int count) override;
    void ReadRow(unsigned short* row, int n);
    static unsigned short LogL16ToDisplay(unsigned value);

private:
    std::vector<std::uint32_t> values;
};

class TiffSGILog32Codec : public TiffCodec {
public:
    explicit TiffSGILog32Codec(TiffFileStruct* file) : TiffCodec(file) {}
    void Reset() override;
    using TiffCodec::DecodeRow;
    int DecodeRow(unsigned short* buffer, int count) override;
    void ReadRow(unsigned short* row, int n);
    static void Luv32toRGB(unsigned value, RGBstruct<unsigned short>& out);

private:
    std::vector<std::uint32_t> packedValues;
};

// LogLuv 24-bit: three bytes a pixel, 10 bits of log luminance over a 14-bit chromaticity cell
// code; rows are stored as they are, without run-length planes.
class TiffSGILog24Codec : public TiffCodec {
public:
    explicit TiffSGILog24Codec(TiffFileStruct* file) : TiffCodec(file) {}
    using TiffCodec::DecodeRow;
    int DecodeRow(unsigned short* buffer, int count) override;
    static void Luv24toRGB(unsigned value, RGBstruct<unsigned short>& out);

    // One band of v of the chromaticity code: where its u cells start, how many it has, and how
    // many cells lie in the bands before it.
    struct UvRow {
        float firstU;
        std::uint16_t cellCount;
        std::uint16_t cellsBefore;
    };
    static const UvRow uv_row[163];
};

// The byte planes of an SGILog row, most significant first, into `values`.
void ReadLogPlanes(BaseReadWrite& stream, std::vector<std::uint32_t>& values, int planes);

}  // namespace Nemro::Document::FileFormat::Codecs
