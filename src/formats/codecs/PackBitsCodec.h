// PackBits run lengths: the channel codec of PSD files (big-endian 16-bit and float rows) and the
// TIFF PackBits strip codec. A row never continues a run from the previous row.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/codecs/TiffCodec.h"

namespace Nemro::Document::FileFormat::Codecs {

// One row of n bytes from the stream (header -128 skipped, runs cut at the end of the row);
// returns n. The data ending before the row is full throws the stream's "Read error!".
int PackBitsDecode(BaseReadWrite& stream, unsigned char* row, int n);
// One row of n bytes to the stream; returns the bytes written.
int PackBitsEncode(BaseReadWrite& stream, const unsigned char* row, int n);

class PackBitsCodec : public BaseCodec {
public:
    explicit PackBitsCodec(BaseReadWrite* stream) : BaseCodec(stream) {}

    using BaseCodec::DecodeRow;
    using BaseCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int n) override;
    int DecodeRow(unsigned short* row, int n) override;
    int DecodeRow(float* row, int n) override;
    int EncodeRow(const unsigned char* row, int n) override;
    int EncodeRow(const unsigned short* row, int n) override;
    int EncodeRow(const float* row, int n) override;

private:
    std::vector<std::uint16_t> swap16;
    std::vector<std::uint32_t> swap32;
};

// Decoding reads the strip through a buffer of its own, refilled 16 KiB at a time: a strip or
// tile begins with Reset at the position the caller has sought, and the bytes read ahead of the
// previous one are dropped.
class TiffPackBitsCodec : public TiffCodec {
public:
    explicit TiffPackBitsCodec(TiffFileStruct* file) : TiffCodec(file) {}

    void Reset() override;
    using TiffCodec::DecodeRow;
    using TiffCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int n) override;
    int EncodeRow(const unsigned char* row, int n) override;

private:
    unsigned char nextByte()
    {
        if (inPos == inLen) refill();
        return inBuffer[inPos++];
    }
    void refill();

    std::vector<unsigned char> inBuffer;
    std::size_t inPos = 0;
    std::size_t inLen = 0;
};

}  // namespace Nemro::Document::FileFormat::Codecs
