// Row codecs of Panasonic, Pentax, Samsung and Sony raw files: each replaces the 16-bit
// DecodeRow (and Reset where said), is called once per row in order and keeps what it carries
// between rows itself. The end of the data ends a row early (the samples delivered, or 0 where
// said); no error of the stream leaves DecodeRow. Neighbours outside the rows decoded so far
// count as 0.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/codecs/BaseCodec.h"
#include "formats/codecs/Huffman.h"
#include "formats/codecs/RawBitReader.h"

namespace Nemro::Document::FileFormat::Codecs {

// Groups of 14 samples of 8-bit deltas from 16 KiB blocks read back to front; `loadFlags`
// (8200 or 0) bytes of each block come first in the file. A code that would come from past the
// end of the data ends the row there.
//
// A whole group whose codes all lie in a complete block (the bit position above the longest
// group, 176 bits) is decoded straight from the block; every other sample goes through GetBits,
// as DecodeRowBitwise takes all of them.
class PanasonicCodec : public BaseCodec {
public:
    PanasonicCodec(BaseReadWrite* stream, unsigned loadFlags);
    unsigned GetBits(unsigned n);
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int n) override;
    // The same rows, every code through GetBits.
    int DecodeRowBitwise(unsigned short* row, int n);

private:
    // Samples [x, end) of a row through GetBits (x % 14 is the place in the group); returns
    // where the data ended (end when they did not).
    int decodeChecked(unsigned short* row, int x, int end);
    // A whole group of 14 from the block, when groupFits().
    void decodeGroup(unsigned short* out);
    bool groupFits() const { return bitPosition > kLongestGroup && firstPart + secondPart == 16384; }

    // The most bits one group of 14 reads: 2 shift bits four times, 12 bits per sample.
    static constexpr std::uint32_t kLongestGroup = 4 * 2 + 14 * 12;
    bool plainBits = false;
    // One byte more than a block: a code at the very end of a block reads a zero there.
    unsigned char block[16385] = {};
    std::uint32_t bitPosition = 0;
    std::uint32_t loadFlags;
    std::uint32_t shift = 0;
    std::uint32_t pred[2] = {};
    std::uint32_t nonzero[2] = {};
    // Bytes of the block that hold data: [loadFlags, loadFlags + firstPart) and [0, secondPart).
    std::uint32_t firstPart = 0;
    std::uint32_t secondPart = 0;
};

// 16-bit words shifted down to `bits`, zero samples filled in from their neighbours.
class PanasonicUnpacked : public BaseCodec {
public:
    PanasonicUnpacked(BaseReadWrite* stream, unsigned bits);
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int n) override;

private:
    unsigned bits;
};

// Huffman-coded differences predicted from the sample two columns left, the first two columns
// from the same column two rows up.
//
// The rows are read from blocks of the stream (ReadBuffer) into a 64-bit window refilled several
// bytes at a time; codes of up to kLookupBits bits are found with one table lookup, longer ones by
// walking the tree over the window. A row ends early, at the sample whose code or difference
// needs bits past the end of the data or whose category is above 16, as the byte-wise reader
// ended it. Reset, which must follow every seek of the stream, drops the window and the block.
class PentaxHuffmanCodec : public BaseCodec {
public:
    // The table of the file in counts (16) and values form; a table that builds no tree throws
    // "Damaged file!".
    PentaxHuffmanCodec(BaseReadWrite* stream, std::vector<unsigned char>& counts, std::vector<unsigned char>& values);
    void Reset() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int n) override;

    static constexpr unsigned kLookupBits = 12;

protected:
    explicit PentaxHuffmanCodec(BaseReadWrite* stream) : BaseCodec(stream) {}
    // The same rows through the byte-wise bit reader (GetChar per byte, the tree walked bit by
    // bit), which keeps no data of the stream beyond the bits of its last byte.
    int DecodeRowBytewise(unsigned short* row, int n);

    RawBitReader bits;
    std::uint32_t rowCounter = 0;
    std::uint16_t vpred[2][2] = {};
    std::shared_ptr<HuffmanNode> tree;

private:
    void buildLookup();
    // Tops the window up to at least 57 bits a byte at a time, reading the next block where
    // the block ends; fewer bits only at the end of the data.
    void refill();
    bool nextBlock();
    // A code longer than the lookup table at the top of the window, by walking the tree: its
    // symbol and its length in bits; a length above windowBits when the window ends inside it.
    unsigned symbol(unsigned& length) const;

    // Per index of the next kLookupBits bits: bit 24 set when the code is resolved, bits 16..20
    // its length, bits 0..15 its symbol.
    std::vector<std::uint32_t> lookup;
    std::vector<unsigned char> block;
    std::size_t blockPos = 0;
    std::size_t blockEnd = 0;
    bool ended = false;
    // The next windowBits bits of the data, most significant first; the bits below them are 0.
    std::uint64_t window = 0;
    unsigned windowBits = 0;
};

// The same with Samsung's fixed table, through the byte-wise reader: the bits left over from one
// strip continue into the next.
class SamsungHuffmanCodec : public PentaxHuffmanCodec {
public:
    explicit SamsungHuffmanCodec(BaseReadWrite* stream);
    void Reset() override {}
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int n) override { return DecodeRowBytewise(row, n); }
};

// Blocks of 16 samples with adaptive lengths from 32-bit words in the stream's byte order.
class SamsungCodec : public BaseCodec {
public:
    explicit SamsungCodec(BaseReadWrite* stream) : BaseCodec(stream) {}
    using BaseCodec::DecodeRow;
    // n, or 0 when the data fails.
    int DecodeRow(unsigned short* row, int n) override;

protected:
    unsigned getBits(unsigned k);

    std::uint64_t wordBuffer = 0;
    std::int32_t bitCount = 0;
    std::uint32_t rowCounter = 0;
    std::vector<std::uint16_t> rowMinus1, rowMinus2;
};

// Blocks of 16 samples with prediction modes and a magnitude scale; Reset reads the header.
class SamsungCodec5 : public SamsungCodec {
public:
    explicit SamsungCodec5(BaseReadWrite* stream) : SamsungCodec(stream) {}
    void Reset() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int n) override;

private:
    std::uint8_t options = 0;
    std::uint16_t initial = 0;
};

// A Huffman-coded running sum along a line, even positions first, then odd ones.
class SonyHuffmanCodec : public BaseCodec {
public:
    explicit SonyHuffmanCodec(BaseReadWrite* stream);
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int n) override;

private:
    RawBitReader bits;
    std::uint16_t sum = 0;
    std::shared_ptr<HuffmanNode> tree;
};

// 16-pixel blocks of 7-bit deltas between a maximum and a minimum, through a tone curve of
// 4096 entries made from six curve points (the identity when there are fewer).
class Sony8Bit : public BaseCodec {
public:
    Sony8Bit(BaseReadWrite* stream, std::vector<unsigned>& curvePoints);
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int n) override;

private:
    unsigned bitsLsb(unsigned k);
    std::uint8_t currentByte = 0;
    std::uint8_t bitIndex = 8;
    std::vector<std::uint16_t> curve;
};

}  // namespace Nemro::Document::FileFormat::Codecs
