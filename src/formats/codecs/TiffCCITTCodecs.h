// Bilevel TIFF data in the facsimile codes of ITU-T T.4 and T.6: modified Huffman rows on byte
// (Compression 2) or 16-bit (32771) boundaries, T.4 with EOLs, one- or two-dimensional (3), and
// T.6 (4). Rows are one bit per pixel, first pixel in the most significant bit, white 0. Codes
// are found by lookups in tables filled from the T.4 code lists; a row never stores more runs
// than its run list holds, and a row that would ends there. Data that ends inside a row ends the
// call with the rows completed before it.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/codecs/TiffCodec.h"

namespace Nemro::Document::FileFormat::Codecs {

struct TIFFFaxTabEnt {
    std::uint8_t State;
    std::uint8_t Width;
    std::uint16_t pad;
    std::uint32_t Param;
};
extern const TIFFFaxTabEnt* const TIFFFaxMainTable;   // 128 entries, next 7 bits
extern const TIFFFaxTabEnt* const TIFFFaxWhiteTable;  // 4096 entries, next 12 bits
extern const TIFFFaxTabEnt* const TIFFFaxBlackTable;  // 8192 entries, next 13 bits

class TiffCCITTCodec : public TiffCodec {
public:
    enum State : std::uint8_t {
        Invalid = 0, Pass, Horizontal, Vertical0, VerticalRight, VerticalLeft, Extension,
        WhiteTerminating, BlackTerminating, WhiteMakeUp, BlackMakeUp, MakeUp, EOL
    };

    explicit TiffCCITTCodec(TiffFileStruct* file);
    void Reset() override;
    using TiffCodec::DecodeRow;

protected:
    unsigned GetBits(unsigned n);
    void consume(unsigned n);
    const TIFFFaxTabEnt& lookup(const TIFFFaxTabEnt* table, unsigned bits);
    void SYNC_EOL();
    void EXPAND1D();
    void EXPAND2D();
    void CLEANUP_RUNS();
    void startRow();
    void fill(unsigned char* row);
    void swapRows();
    void keepChangingElement();
    void alignTo(unsigned bits);
    // One modified Huffman row painted into `out`; the next row starts on the next `alignment` bits.
    void modifiedHuffmanRow(unsigned char* out, unsigned alignment);
    // Decodes rows with `one` until n bytes; catches the end of the data.
    template <typename Row>
    int decodeRows(unsigned char* row, int n, Row one);

    std::uint64_t accumulator = 0;
    unsigned available = 0, phantom = 0;
    std::uint64_t consumedBits = 0;  // since Reset: rows align to this
    std::int64_t a0 = 0, b1 = 0, runLength = 0;
    bool eol = false;
    // A modified Huffman row began with a code no table knows and read no bit (the row is painted
    // as one with an invalid code): the strip's data ends there, its later rows are not decoded.
    bool stalled = false;
    bool rowEnded = false;  // the run list is full or a run went backwards
    // The runs of the row being decoded and of the row above. A row of the image's width holds at
    // most `runLimit` entries; the lists grow as runs arrive (a header's width is only a claim, and
    // the runs a strip can code are bounded by its bits), so a huge width takes no memory up front.
    std::vector<std::uint32_t> current, reference;
    std::size_t runLimit = 0;
    std::size_t currentCount = 0, referenceCount = 0, referenceIndex = 0;

    // current holds at least n entries (n <= runLimit).
    void roomFor(std::size_t n);

    bool setRun(std::int64_t x);
    bool decodeRun(bool white);
    std::int64_t nextReference();
};

class TiffCCITTRLECodec : public TiffCCITTCodec {
public:
    explicit TiffCCITTRLECodec(TiffFileStruct* file) : TiffCCITTCodec(file) {}
    int DecodeRow(unsigned char* row, int n) override;
};

class TiffCCITTRLEWCodec : public TiffCCITTCodec {
public:
    explicit TiffCCITTRLEWCodec(TiffFileStruct* file) : TiffCCITTCodec(file) {}
    int DecodeRow(unsigned char* row, int n) override;
};

class TiffCCITT_T4Codec : public TiffCCITTCodec {
public:
    explicit TiffCCITT_T4Codec(TiffFileStruct* file);
    int DecodeRow(unsigned char* row, int n) override;

private:
    std::uint32_t t4Options;
};

class TiffCCITT_T6Codec : public TiffCCITTCodec {
public:
    explicit TiffCCITT_T6Codec(TiffFileStruct* file) : TiffCCITTCodec(file) {}
    int DecodeRow(unsigned char* row, int n) override;
};

}  // namespace Nemro::Document::FileFormat::Codecs
