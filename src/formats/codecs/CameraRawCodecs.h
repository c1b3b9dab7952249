// Row codecs of camera makers' raw files (Fujifilm, Leaf, Nikon, Olympus): each replaces the
// 16-bit DecodeRow, is called once per row in order from the top, and keeps what it carries
// between rows itself. The end of the data ends a row early (the samples delivered, or 0 where
// said); no error of the stream leaves DecodeRow.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/codecs/BaseCodec.h"
#include "formats/codecs/Huffman.h"
#include "formats/codecs/RawBitReader.h"

namespace Nemro::Document::FileFormat::Codecs {

// Rows that are the sum of two blocks of n 16-bit words each.
class FujiCodec : public BaseCodec {
public:
    explicit FujiCodec(BaseReadWrite* stream) : BaseCodec(stream) {}
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int n) override;
};

// The compressed layout of the newest Fujifilm cameras: refused by Reset.
class FujiHuffmanCodec : public BaseCodec {
public:
    explicit FujiHuffmanCodec(BaseReadWrite* stream) : BaseCodec(stream) {}
    void Reset() override;
};

// Lossless JPEG with restart markers, header read at construction. A header without a frame,
// with more than six components, a too short segment or a table that builds no tree leaves
// the decoder without a frame: every row is empty. A restart interval of 0 means none.
class LeafJpegCodec : public BaseCodec {
public:
    explicit LeafJpegCodec(BaseReadWrite* stream);
    bool ReadJpegHeader();
    const unsigned short* ReadJpegRow();
    unsigned GetBits(unsigned n) { return bits.Bits(*m_stream, n); }
    using BaseCodec::DecodeRow;
    // One frame row: min(n, components x width) samples; 0 when the data fails.
    int DecodeRow(unsigned short* row, int n) override;

private:
    RawBitReader bits;
    std::uint16_t height = 0, width = 0, restartInterval = 1;
    std::uint8_t precision = 0, components = 0, sraw = 0, predictor = 0;
    std::vector<std::shared_ptr<HuffmanNode>> trees;
    const HuffmanNode* tableOf[6] = {};
    std::vector<std::uint16_t> rowBuffer;
    std::int32_t vpred[6] = {};
    std::uint32_t jrow = 0;
};

// Nikon's Huffman-coded differences through the file's tone curve. `treeIndex` 0 to 5 names the
// code table; from `splitRow` on (0: never) the next table serves.
class NikonHuffmanCodec : public BaseCodec {
public:
    NikonHuffmanCodec(BaseReadWrite* stream, unsigned treeIndex, unsigned splitRow, unsigned short* vpred,
                      std::vector<unsigned short>& curve);
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int n) override;

private:
    void buildTree(unsigned index);

    RawBitReader bits;
    std::uint32_t treeIndex, splitRow;
    std::uint16_t vpred[2][2] = {};
    std::uint32_t rowCounter = 0;
    std::int32_t maxIndex = 0;
    std::vector<std::uint16_t> curve;
    std::shared_ptr<HuffmanNode> tree;
};

// 12-bit samples two in three bytes, most significant bits first, with a padding byte after
// every 15 data bytes.
class Nikon12Bit : public BaseCodec {
public:
    explicit Nikon12Bit(BaseReadWrite* stream) : BaseCodec(stream) {}
    unsigned short Get12Bits();
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int n) override;

private:
    unsigned char nextByte();
    bool phase = false;
    std::uint8_t heldByte = 0;
    std::uint32_t byteCount = 0;
};

// Olympus's adaptive-length differences predicted from the samples two columns left and two
// rows up. Rows are at most `width` samples (the row buffers' size).
class OlympusHuffmanCodec : public BaseCodec {
public:
    OlympusHuffmanCodec(BaseReadWrite* stream, unsigned width);
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int n) override;

private:
    RawBitReader bits;
    std::uint32_t width;
    std::vector<std::uint16_t> rowMinus2, rowMinus1;
};

}  // namespace Nemro::Document::FileFormat::Codecs
