// TIFF LZW strips and tiles (Compression 5): codes of 9 to 12 bits, most significant bit first,
// or least significant bit first in the old style that begins with the bytes 00 01. The table
// holds at most 4096 strings; a standard stream that would grow it further (an old-style one
// may go on for as many codes as libtiff's table has room for), a code beyond the next free
// one, a strip that does not begin with Clear and a Clear followed by a code that names no
// single byte all fail the strip. Writing always uses the standard order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/codecs/TiffCodec.h"

namespace Nemro::Document::FileFormat::Codecs {

class TiffLZWCodec : public TiffCodec {
public:
    static constexpr int kClear = 256;
    static constexpr int kEnd = 257;
    static constexpr int kFirstFree = 258;
    static constexpr int kMaxEntries = 4096;
    // The codes an old-style stream may send after its table is full count on to this.
    static constexpr int kOldStyleEntries = 4095 + 1024;

    explicit TiffLZWCodec(TiffFileStruct* file);

    void Reset() override;
    int FlushData() override;
    using TiffCodec::DecodeRow;
    using TiffCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int n) override;
    int EncodeRow(const unsigned char* row, int n) override;

    bool OldStyle() const { return oldStyle; }
    // The table the strips from the next Reset on are decoded with: eight-byte entries (true,
    // the default) or the sixteen-byte entries they replaced, which give the same rows.
    void UsePackedTable(bool packed) { packedTable = packed; }

protected:
    // The bytes of a decoded row before any colour conversion.
    int decodeLZW(unsigned char* row, int n);

private:
    struct LZWHashSlot {
        std::int32_t key;
        std::uint16_t code;
    };

    // The next byte of the compressed data, from a buffer refilled 4 KiB at a time.
    unsigned char nextByte()
    {
        if (inPos == inLen) refill();
        return inBuffer[inPos++];
    }
    void refill();
    bool fill(std::size_t want);
    template <bool Lsb>
    bool fillCodes(std::size_t want);
    template <bool Lsb>
    bool fillPacked(std::size_t want);
    void growHistory(std::size_t capacity);
    void putCode(unsigned code);
    void writeOut();
    void clearHash();
    void resetTable();

    // Decoding: entry i's string is table[i].length bytes of the history from table[i].offset
    // (single bytes have length 1), its first eight bytes also in `value`, lowest byte first
    // (zeros past its end); the history holds what the strip decoded since its last Clear, the
    // rows taking it from `consumed`.
    struct Entry {
        std::uint64_t value;
        std::uint32_t offset, length;
    };
    std::vector<Entry> table;
    // The same table in eight bytes an entry: the first seven bytes of the string, lowest byte
    // first (zeros past its end), and in the top byte eight times its length, or 64 for a string
    // of eight or more bytes, whose length and offset in the history are in longLength and
    // longOffset. The packed decoder reads the codes at bitPos, a bit position in the input
    // chunk, and keeps the previous code's entry in prevPacked.
    std::vector<std::uint64_t> packed;
    std::vector<std::uint32_t> longOffset;
    std::vector<std::uint16_t> longLength;
    bool packedTable = true;
    std::uint64_t bitPos = 0, prevPacked = 0;
    std::uint32_t fullEntries = 0;
    std::uint32_t entries = kFirstFree;
    std::unique_ptr<unsigned char[]> history;
    std::size_t historyCapacity = 0, historyEnd = 0, consumed = 0, prevAt = 0;
    int prevEntry = -1;
    bool started = false;
    // Encoding: the bits of the codes put but not yet written out (bitCount of them).
    std::uint32_t bitBuffer = 0;
    std::uint32_t bitCount = 0;
    // Decoding: the compressed bits read but not yet cut into codes (codeBitCount of them, up to
    // 64); apart from the encoder's, so that a codec that decoded can still be flushed.
    std::uint64_t codeBits = 0;
    std::uint32_t codeBitCount = 0;
    std::uint32_t codeWidth = 9;
    std::uint32_t earlyChange = 1;
    bool oldStyle = false;
    bool endOfInformation = false;
    std::int32_t inCount = 0;
    std::int32_t outCount = 0;
    std::int32_t ratio = 0;
    std::int32_t checkpoint = 10000;
    std::int32_t maxCode = 511;
    std::uint16_t prefixCode = 0xFFFF;
    std::uint16_t nextFree = 258;
    std::vector<LZWHashSlot> hashTable;
    std::vector<unsigned char> inBuffer;
    std::vector<unsigned char> outBuffer;
    std::size_t inPos = 0;
    std::size_t inLen = 0;
};

}  // namespace Nemro::Document::FileFormat::Codecs
