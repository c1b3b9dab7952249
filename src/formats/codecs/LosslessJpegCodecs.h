// Lossless JPEG (the predictive process with Huffman coding, frame marker SOF3) of raw strips
// and tiles, one complete JPEG stream per strip or tile.
//
// JpegCodec is the decoder core: Reset reads the header of the stream at the stream's position
// (the reader seeks to the strip or tile first), ReadJpegRow decodes the rows in order.
// TileJpegCodec delivers a whole tile in one DecodeRow call, StripJpegCodec any number of
// samples from the continuous sequence of decoded rows. Samples are 16-bit; the 8-bit rows take
// the low byte.
//
// Frames of up to six components (the components of the frame plus the extra luma samples of a
// subsampled first component) are decoded. A header whose frame or scan segment is too short,
// whose frame has no component or more than six, or whose Huffman table builds no tree throws
// "Damaged file!" from Reset; a stream that does not start like a JPEG stream leaves the codec
// without a frame and its rows empty (count 0). Rows report the end or damage of their data by
// a short count; restart intervals are not supported.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/codecs/BaseCodec.h"
#include "formats/codecs/Huffman.h"

namespace Nemro::Document::FileFormat::Codecs {

class JpegCodec : public BaseCodec {
public:
    // `dng10`: a difference of category 16 reads 16 further bits (the convention of the first
    // DNG files) instead of meaning -32768 by itself.
    JpegCodec(BaseReadWrite* stream, bool dng10);
    ~JpegCodec() override;

    // Reads the header of the stream at the current position; see HeaderRead().
    void Reset() override;
    // True when the scan header was reached.
    bool ReadJpegHeader();
    bool HeaderRead() const { return ready; }
    // Decodes row `jrow` (rows in order from 0) and returns its width x components samples.
    const unsigned short* ReadJpegRow(int jrow);
    // The next n (0 to 16) bits of the entropy-coded data.
    unsigned GetBits(unsigned n);

    unsigned Width() const { return width; }
    unsigned Height() const { return height; }
    unsigned Components() const { return components; }
    unsigned Predictor() const { return predictor; }
    unsigned Precision() const { return precision; }

    struct Lookup;

protected:
    unsigned SamplesPerRow() const { return unsigned(width) * components; }

    bool ready = false;
    std::uint8_t precision = 0;
    std::uint8_t extraLuma = 0;
    std::uint8_t predictor = 0;
    std::uint8_t components = 0;
    std::uint16_t height = 0;
    std::uint16_t width = 0;
    std::uint32_t rowCursor = 0;

private:
    void fill();
    unsigned char nextByte(bool& ok);
    int decodeDifference(const Lookup& table);
    template <int Psv>
    void plainRow(std::uint16_t* cur, const std::uint16_t* prev);
    [[noreturn]] void damaged() const;

    bool dng10;
    std::uint32_t firstColumn[6] = {};
    std::vector<std::shared_ptr<HuffmanNode>> trees;
    std::vector<std::shared_ptr<Lookup>> lookups;
    const Lookup* tableOf[6] = {};
    std::vector<std::uint16_t> rowBuffer;

    // Entropy-coded bits: the newest byte in the low bits; `padBits` zero bits were appended
    // past the end of the data and must never be consumed.
    std::uint64_t bitBuffer = 0;
    int bitCount = 0;
    int padBits = 0;
    bool dataEnded = false;
    unsigned char input[4096];
    int inPos = 0;
    int inLen = 0;
};

class TileJpegCodec : public JpegCodec {
public:
    TileJpegCodec(BaseReadWrite* stream, bool dng10) : JpegCodec(stream, dng10) {}
    using BaseCodec::DecodeRow;
    // Decodes every row of the tile's stream into `row` (at most n samples); n when all rows
    // were decoded.
    int DecodeRow(unsigned char* row, int n) override;
    int DecodeRow(unsigned short* row, int n) override;

private:
    template <typename T>
    int decodeTile(T* row, int n);
};

class StripJpegCodec : public JpegCodec {
public:
    StripJpegCodec(BaseReadWrite* stream, bool dng10) : JpegCodec(stream, dng10) {}
    void Reset() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned char* row, int n) override;
    int DecodeRow(unsigned short* row, int n) override;

private:
    template <typename T>
    int decodeStrip(T* row, int n);

    const unsigned short* currentRow = nullptr;
    std::uint16_t rowCounter = 0;
};

}  // namespace Nemro::Document::FileFormat::Codecs
