// The tile codecs of the native document format: one self-contained zlib stream per tile, plain
// (NemroZipCodec) or behind a leading zero byte for whole 4096-sample tiles (NemroZipPredCodec),
// and the lossy transform codec (NemroLossyCodec) of 16 x 16 DCT blocks with fixed quantisation.
//
// Decoding reads one zlib stream and leaves the stream right behind it: the bytes read ahead
// are given back with one seek. zlib's failures throw FileFormatError with zlib's message; data
// that ends early gives a short count.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/codecs/BaseCodec.h"

namespace Nemro::Document::FileFormat::Codecs {

class NemroZipCodec : public BaseCodec {
public:
    explicit NemroZipCodec(BaseReadWrite* stream);

    using BaseCodec::DecodeRow;
    using BaseCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int n) override;
    int DecodeRow(unsigned short* row, int n) override;
    int DecodeRow(float* row, int n) override;
    int DecodeRow(double* row, int n) override;
    int EncodeRow(const unsigned char* row, int n) override;
    int EncodeRow(const unsigned short* row, int n) override;
    int EncodeRow(const float* row, int n) override;
    int EncodeRow(const double* row, int n) override;

protected:
    int inflateBytes(unsigned char* row, int n);
    int deflateBytes(const unsigned char* row, int n);
    bool bigEndian() const;

    std::vector<unsigned char> chunk;
    std::vector<std::uint16_t> swap16;
    std::vector<std::uint32_t> swap32;
    std::vector<std::uint64_t> swap64;

private:
    template <typename T>
    int decodeWide(T* row, int n);
    template <typename T, typename S>
    int encodeWide(const T* row, int n, std::vector<S>& scratch);
};

class NemroZipPredCodec : public NemroZipCodec {
public:
    static constexpr int kTileSamples = 4096;
    explicit NemroZipPredCodec(BaseReadWrite* stream) : NemroZipCodec(stream) {}

    using NemroZipCodec::DecodeRow;
    using NemroZipCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int n) override;
    int DecodeRow(unsigned short* row, int n) override;
    int DecodeRow(float* row, int n) override;
    int DecodeRow(double* row, int n) override;
    int EncodeRow(const unsigned char* row, int n) override;
    int EncodeRow(const unsigned short* row, int n) override;
    int EncodeRow(const float* row, int n) override;
    int EncodeRow(const double* row, int n) override;

private:
    template <typename T>
    int decodeTile(T* row, int n);
    template <typename T>
    int encodeTile(const T* row, int n);
    std::vector<unsigned char> tile;
};

// One 64 x 64 tile per call (n = 4096; other lengths decode nothing and fail to encode).
// Samples outside their type's range are clamped before the transform, so no coefficient wraps;
// a tile whose coefficients end early decodes from zeros in their place and reports the number
// of coefficients it had.
class NemroLossyCodec : public NemroZipCodec {
public:
    static constexpr int kTileSamples = 4096;
    explicit NemroLossyCodec(BaseReadWrite* stream);

    using NemroZipCodec::DecodeRow;
    using NemroZipCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int n) override;
    int DecodeRow(unsigned short* row, int n) override;
    int DecodeRow(float* row, int n) override;
    int DecodeRow(double* row, int n) override;
    int EncodeRow(const unsigned char* row, int n) override;
    int EncodeRow(const unsigned short* row, int n) override;
    int EncodeRow(const float* row, int n) override;
    int EncodeRow(const double* row, int n) override;

    void EncodeDCT();
    void DecodeDCT();

    // The level-shifted samples before EncodeDCT, the coefficients after it (and the reverse).
    float* Block() { return block.data(); }

private:
    template <typename T, typename Shift>
    int encodeTile(const T* row, int n, Shift shift);
    template <typename T, typename Unshift>
    int decodeTile(T* row, int n, Unshift unshift);

    std::vector<unsigned char> coefficients;
    std::vector<float> block;
    std::vector<float> work;
};

}  // namespace Nemro::Document::FileFormat::Codecs
