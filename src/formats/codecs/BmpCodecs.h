// BMP row codecs: RLE8 (decoding and encoding), RLE4 (decoding) and bit-field pixels of 16 and
// 32 bits turned into blue, green, red, alpha bytes.
//
// The run-length decoders return the row's size when it was completed (an end-of-line escape
// completes it with zeros) and fewer when the bitmap ended or the data ran out; a delta escape
// that reaches past the row carries its zeros into the following rows. The bit-field decoders
// let the stream's "Read error!" through.
#pragma once

#include <cstdint>

#include "formats/codecs/BaseCodec.h"

namespace Nemro::Document::FileFormat::Codecs {

class RLE8 : public BaseCodec {
public:
    explicit RLE8(BaseReadWrite* stream) : BaseCodec(stream) {}
    using BaseCodec::DecodeRow;
    using BaseCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int n) override;
    int EncodeRow(const unsigned char* row, int n) override;

private:
    int decode(unsigned char* row, int n, int& p);
    std::uint64_t pending = 0;
};

class RLE4 : public BaseCodec {
public:
    explicit RLE4(BaseReadWrite* stream) : BaseCodec(stream) {}
    using BaseCodec::DecodeRow;
    // n is the number of bytes of the unpacked row: 2 n pixels.
    int DecodeRow(unsigned char* row, int n) override;

private:
    std::uint64_t decode(unsigned char* row, std::uint64_t pixels, std::uint64_t& q, bool& ended);
    std::uint64_t pending = 0;
};

class BitFields32 : public BaseCodec {
public:
    // Reads the red, green, blue and alpha masks at the stream's position.
    explicit BitFields32(BaseReadWrite* stream);
    // The masks given (the BMP reader takes them from the header).
    BitFields32(BaseReadWrite* stream, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a);
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned char* row, int n) override;

protected:
    void setMasks(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a);
    void pixel(std::uint32_t v, unsigned char* out) const;

    std::uint32_t masks[4] = {};
    std::int32_t shifts[4] = {};
};

class BitFields16 : public BitFields32 {
public:
    explicit BitFields16(BaseReadWrite* stream);
    BitFields16(BaseReadWrite* stream, unsigned short red, unsigned short green, unsigned short blue,
                unsigned short alpha);
    int DecodeRow(unsigned char* row, int n) override;
};

}  // namespace Nemro::Document::FileFormat::Codecs
