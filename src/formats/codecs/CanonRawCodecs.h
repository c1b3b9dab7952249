// Huffman decoders of Canon raw files, delivering 16-bit samples.
//
// CanonHuffmanCodec decodes the lossless JPEG rows of a CR2 file (the reader parses the JPEG
// header and passes the DHT payload and the frame's values) as one continuous sequence of
// samples; every row is predicted from the left neighbour, its first sample from the first
// sample of the row above. CRWHuffmanCodec decodes the blocks of 64 samples of a CRW file, with
// the two low bits per sample from their own area when the image is 12-bit.
//
// Damaged tables (no tree, fewer tables than the components use, more than six components)
// throw "Damaged file!" from the constructors; rows cut short by the end of the data return the
// samples delivered.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/codecs/BaseCodec.h"
#include "formats/codecs/Huffman.h"
#include "formats/codecs/RawBitReader.h"

namespace Nemro::Document::FileFormat::Codecs {

class CanonHuffmanCodec : public BaseCodec {
public:
    // `extraLuma`: (H x V - 1) mod 4 of the frame's first component.
    CanonHuffmanCodec(BaseReadWrite* stream, std::vector<unsigned char>& table, int initial, unsigned width,
                      unsigned components, unsigned extraLuma);
    void Reset() override { bits.Clear(); }
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int n) override;
    void ReadScanline();
    unsigned GetBits(unsigned n) { return bits.Bits(*m_stream, n); }

private:
    RawBitReader bits;
    std::uint32_t extra;
    std::uint32_t rowCursor;
    std::vector<std::shared_ptr<HuffmanNode>> trees;
    std::uint32_t tableIndex[6] = {};
    std::uint32_t running[6] = {};
    std::uint32_t firstColumn[6] = {};
    std::uint32_t width;
    std::uint32_t components;
    std::vector<std::uint16_t> rowBuffer;
};

class CRWHuffmanCodec : public BaseCodec {
public:
    // Without low bits (10-bit data); `table` 0 to 2 (above 2 counts as 2).
    CRWHuffmanCodec(BaseReadWrite* stream, unsigned width, unsigned table);
    // With low bits (12-bit data): the stream stands at the low-bits area of width x height / 4
    // bytes, which the Huffman data follows.
    CRWHuffmanCodec(BaseReadWrite* stream, unsigned width, unsigned height, unsigned table);
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int n) override;
    void GetBuffer();
    unsigned GetBits(unsigned n) { return bits.Bits(*m_stream, n); }

private:
    void buildTrees(unsigned table);

    RawBitReader bits;
    std::uint32_t width;
    std::shared_ptr<HuffmanNode> dcTree, acTree;
    std::uint16_t block[64] = {};
    std::int32_t carry = 0;
    std::int32_t base[2] = {512, 512};
    std::uint32_t cursor = 64;
    std::uint32_t counter = 0;
    std::uint64_t lowBitsPos = 0;
    bool lowBits = false;
};

}  // namespace Nemro::Document::FileFormat::Codecs
