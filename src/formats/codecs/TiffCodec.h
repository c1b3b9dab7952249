// The base of every TIFF row codec and the codec of uncompressed TIFF data. It takes the
// geometry of the file structure's selected directory, applies FillOrder 2 to uncompressed
// bytes, and turns rows of wider samples into bytes in the file's byte order and back on top of
// the byte operations, so a compression codec only replaces DecodeRow and EncodeRow of bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/codecs/BaseCodec.h"

namespace Nemro::Document::FileFormat {
class TiffFileStruct;
}

namespace Nemro::Document::FileFormat::Codecs {

// Entry i is i with its eight bits in reverse order, and the identity table.
extern const unsigned char* const kBitReversed;
extern const unsigned char* const kBitIdentity;

class TiffCodec : public BaseCodec {
public:
    // Throws "Damaged file!" when one stored row would not fit a row buffer (2^31 bytes).
    explicit TiffCodec(TiffFileStruct* file);
    ~TiffCodec() override;

    using BaseCodec::DecodeRow;
    using BaseCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int n) override;
    int DecodeRow(unsigned short* row, int n) override;
    int DecodeRow(uint24* row, int n) override;
    int DecodeRow(unsigned int* row, int n) override;
    int DecodeRow(unsigned long long* row, int n) override;
    // Half and 24-bit float rows go through the byte operation like every other sample type,
    // so compressed strips are decompressed.
    int DecodeRow(float16* row, int n) override;
    int DecodeRow(float24* row, int n) override;
    int DecodeRow(float* row, int n) override;
    int DecodeRow(double* row, int n) override;

    int EncodeRow(const unsigned char* row, int n) override;
    int EncodeRow(const unsigned short* row, int n) override;
    int EncodeRow(const unsigned int* row, int n) override;
    int EncodeRow(const unsigned long long* row, int n) override;
    int EncodeRow(const float* row, int n) override;
    int EncodeRow(const double* row, int n) override;

    virtual void PreEncodeStrip(unsigned rows);
    virtual void PreEncodeTile(unsigned width, unsigned height);

    std::uint32_t Width() const { return width; }
    std::uint32_t RowsPerStrip() const { return rowsPerStrip; }
    std::uint32_t RowBytes() const { return rowBytes; }
    bool ReverseFillOrder() const { return reverseFillOrder; }

    // The bytes of one stored row of `bits` bits per sample, `samples` samples per pixel and
    // `width` pixels, in 64 bits.
    static std::uint64_t StoredRowBytes(std::uint64_t bits, std::uint64_t samples, std::uint64_t width);

protected:
    TiffFileStruct* File() const;
    bool bigEndian() const;

    const unsigned char* fillOrderTable;
    std::vector<std::uint16_t> swap16;
    std::vector<std::uint32_t> swap32;
    std::vector<std::uint64_t> swap64;
    std::uint32_t maxSample = 0;
    float sampleOffset = 0;
    std::uint32_t rowsPerStrip;
    std::uint8_t samplesPerPixel;
    std::uint8_t bitsPerSample;
    std::uint32_t width;
    std::uint32_t rowBytes;
    bool reverseFillOrder;

private:
    template <typename T>
    int decodeWide(T* row, int n);
    template <typename T, typename Scratch>
    int encodeWide(const T* row, int n, std::vector<Scratch>& scratch);
    TiffFileStruct* m_file;
};

}  // namespace Nemro::Document::FileFormat::Codecs
