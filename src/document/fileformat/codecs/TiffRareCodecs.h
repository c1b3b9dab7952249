// Read-only codecs of rare TIFF compressions: ThunderScan 4-bit grey (32809), and SGILog
// luminance (34676 with LogL) and LogLuv 32-bit (34676) delivered as 16-bit display values,
// linear light square-rooted and scaled to 0..65535.
#pragma once

#include <cstdint>
#include <vector>

#include "document/fileformat/codecs/TiffCodec.h"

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

// The byte planes of an SGILog row, most significant first, into `values`.
void ReadLogPlanes(BaseReadWrite& stream, std::vector<std::uint32_t>& values, int planes);

}  // namespace Nemro::Document::FileFormat::Codecs
