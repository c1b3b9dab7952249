// Row codecs of DNG strips and tiles: baseline (lossy) JPEG through the JPEG library, PackBits
// runs and Deflate with the horizontal and floating-point predictors. The reader seeks the
// stream to every strip or tile and calls Reset there.
#pragma once

#include <cstdint>
#include <memory>

#include "formats/codecs/ZipCodecs.h"

namespace Nemro::Document::FileFormat {
class JpegFileStruct;
}

namespace Nemro::Document::FileFormat::Codecs {

// One baseline JPEG stream per tile: Reset starts its decompression at the stream's position,
// DecodeRow(row, n) reads the whole tile (n bytes, component-interleaved scanlines one after
// the other). A frame whose scanlines do not fit the n bytes is refused with a short count.
class TileLossyJpegCodec : public BaseCodec {
public:
    explicit TileLossyJpegCodec(BaseReadWrite* stream);
    ~TileLossyJpegCodec() override;
    void Reset() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned char* row, int n) override;

protected:
    std::unique_ptr<JpegFileStruct> jpeg;
    bool started = false;
};

// One baseline JPEG stream per strip: each DecodeRow reads one scanline of at most n bytes
// (0 when it is longer or the stream fails).
class StripLossyJpegCodec : public TileLossyJpegCodec {
public:
    explicit StripLossyJpegCodec(BaseReadWrite* stream) : TileLossyJpegCodec(stream) {}
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned char* row, int n) override;
};

// PackBits packets; every row starts with a packet of its own (the rest of a packet that runs
// past the row is dropped) and -128 is a run of 129 bytes. 16-bit samples follow the stream's
// byte order.
class DNGPackBitsCodec : public BaseCodec {
public:
    explicit DNGPackBitsCodec(BaseReadWrite* stream) : BaseCodec(stream) {}
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned char* row, int n) override;
    int DecodeRow(unsigned short* row, int n) override;
};

// One zlib stream per strip or tile (Reset ends the running one). `predictor` is undone over
// rows of `rowLength` bytes (one image row for strips, one tile row for tiles):
// - 1: none; samples are in the stream's byte order.
// - 2, 34892, 34893: horizontal differences of whole samples (the sample width of the row form
//   read), between a sample and the one 1, 2 or 4 pixels to its left (`samplesPerPixel`
//   samples to a pixel), modulo the sample width.
// - 3, 34894, 34895: the floating-point arrangement: byte differences at a distance of 1, 2 or
//   4 pixels over the row's bytes, which then hold the samples as byte planes, most
//   significant first.
// Other predictors give 0 for every row. A row cut short by the end of the compressed data
// gives the count of samples produced; zlib's failures are thrown with its own message.
class DNGZipCodec : public BaseCodec {
public:
    DNGZipCodec(BaseReadWrite* stream, unsigned predictor, unsigned rowLength, unsigned samplesPerPixel = 1);

    void Reset() override { m_zlib.Abandon(); }
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned char* row, int n) override;
    int DecodeRow(unsigned short* row, int n) override;
    int DecodeRow(uint24* row, int n) override;
    int DecodeRow(unsigned int* row, int n) override;
    int DecodeRow(float16* row, int n) override;
    int DecodeRow(float24* row, int n) override;
    int DecodeRow(float* row, int n) override;

private:
    // Decodes n samples of `width` bytes each into `bytes`; the samples produced.
    int decode(unsigned char* bytes, int n, unsigned width);

    ZlibStream m_zlib;
    std::uint32_t predictor;
    std::uint32_t rowLength;
    std::uint32_t samplesPerPixel;
};

}  // namespace Nemro::Document::FileFormat::Codecs
