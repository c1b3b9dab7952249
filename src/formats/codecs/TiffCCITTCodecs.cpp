#include "formats/codecs/TiffCCITTCodecs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/BaseReadWrite.h"
#include "formats/base/FileFormatError.h"
#include "formats/TiffFileStruct.h"

namespace Nemro::Document::FileFormat::Codecs {

namespace {
struct Code {
    unsigned run;
    const char* bits;
};

// ITU-T T.4 tables 1 to 3: terminating codes, make-up codes and the extended make-up codes.
const Code kWhiteCodes[] = {
    {0, "00110101"}, {1, "000111"}, {2, "0111"}, {3, "1000"}, {4, "1011"}, {5, "1100"}, {6, "1110"}, {7, "1111"},
    {8, "10011"}, {9, "10100"}, {10, "00111"}, {11, "01000"}, {12, "001000"}, {13, "000011"}, {14, "110100"},
    {15, "110101"}, {16, "101010"}, {17, "101011"}, {18, "0100111"}, {19, "0001100"}, {20, "0001000"},
    {21, "0010111"}, {22, "0000011"}, {23, "0000100"}, {24, "0101000"}, {25, "0101011"}, {26, "0010011"},
    {27, "0100100"}, {28, "0011000"}, {29, "00000010"}, {30, "00000011"}, {31, "00011010"}, {32, "00011011"},
    {33, "00010010"}, {34, "00010011"}, {35, "00010100"}, {36, "00010101"}, {37, "00010110"}, {38, "00010111"},
    {39, "00101000"}, {40, "00101001"}, {41, "00101010"}, {42, "00101011"}, {43, "00101100"}, {44, "00101101"},
    {45, "00000100"}, {46, "00000101"}, {47, "00001010"}, {48, "00001011"}, {49, "01010010"}, {50, "01010011"},
    {51, "01010100"}, {52, "01010101"}, {53, "00100100"}, {54, "00100101"}, {55, "01011000"}, {56, "01011001"},
    {57, "01011010"}, {58, "01011011"}, {59, "01001010"}, {60, "01001011"}, {61, "00110010"}, {62, "00110011"},
    {63, "00110100"}};
const Code kWhiteMakeUp[] = {
    {64, "11011"}, {128, "10010"}, {192, "010111"}, {256, "0110111"}, {320, "00110110"}, {384, "00110111"},
    {448, "01100100"}, {512, "01100101"}, {576, "01101000"}, {640, "01100111"}, {704, "011001100"},
    {768, "011001101"}, {832, "011010010"}, {896, "011010011"}, {960, "011010100"}, {1024, "011010101"},
    {1088, "011010110"}, {1152, "011010111"}, {1216, "011011000"}, {1280, "011011001"}, {1344, "011011010"},
    {1408, "011011011"}, {1472, "010011000"}, {1536, "010011001"}, {1600, "010011010"}, {1664, "011000"},
    {1728, "010011011"}};
const Code kBlackCodes[] = {
    {0, "0000110111"}, {1, "010"}, {2, "11"}, {3, "10"}, {4, "011"}, {5, "0011"}, {6, "0010"}, {7, "00011"},
    {8, "000101"}, {9, "000100"}, {10, "0000100"}, {11, "0000101"}, {12, "0000111"}, {13, "00000100"},
    {14, "00000111"}, {15, "000011000"}, {16, "0000010111"}, {17, "0000011000"}, {18, "0000001000"},
    {19, "00001100111"}, {20, "00001101000"}, {21, "00001101100"}, {22, "00000110111"}, {23, "00000101000"},
    {24, "00000010111"}, {25, "00000011000"}, {26, "000011001010"}, {27, "000011001011"}, {28, "000011001100"},
    {29, "000011001101"}, {30, "000001101000"}, {31, "000001101001"}, {32, "000001101010"}, {33, "000001101011"},
    {34, "000011010010"}, {35, "000011010011"}, {36, "000011010100"}, {37, "000011010101"}, {38, "000011010110"},
    {39, "000011010111"}, {40, "000001101100"}, {41, "000001101101"}, {42, "000011011010"}, {43, "000011011011"},
    {44, "000001010100"}, {45, "000001010101"}, {46, "000001010110"}, {47, "000001010111"}, {48, "000001100100"},
    {49, "000001100101"}, {50, "000001010010"}, {51, "000001010011"}, {52, "000000100100"}, {53, "000000110111"},
    {54, "000000111000"}, {55, "000000100111"}, {56, "000000101000"}, {57, "000001011000"}, {58, "000001011001"},
    {59, "000000101011"}, {60, "000000101100"}, {61, "000001011010"}, {62, "000001100110"}, {63, "000001100111"}};
const Code kBlackMakeUp[] = {
    {64, "0000001111"}, {128, "000011001000"}, {192, "000011001001"}, {256, "000001011011"},
    {320, "000000110011"}, {384, "000000110100"}, {448, "000000110101"}, {512, "0000001101100"},
    {576, "0000001101101"}, {640, "0000001001010"}, {704, "0000001001011"}, {768, "0000001001100"},
    {832, "0000001001101"}, {896, "0000001110010"}, {960, "0000001110011"}, {1024, "0000001110100"},
    {1088, "0000001110101"}, {1152, "0000001110110"}, {1216, "0000001110111"}, {1280, "0000001010010"},
    {1344, "0000001010011"}, {1408, "0000001010100"}, {1472, "0000001010101"}, {1536, "0000001011010"},
    {1600, "0000001011011"}, {1664, "0000001100100"}, {1728, "0000001100101"}};
const Code kExtendedMakeUp[] = {
    {1792, "00000001000"}, {1856, "00000001100"}, {1920, "00000001101"}, {1984, "000000010010"},
    {2048, "000000010011"}, {2112, "000000010100"}, {2176, "000000010101"}, {2240, "000000010110"},
    {2304, "000000010111"}, {2368, "000000011100"}, {2432, "000000011101"}, {2496, "000000011110"},
    {2560, "000000011111"}};

struct Tables {
    std::vector<TIFFFaxTabEnt> main = std::vector<TIFFFaxTabEnt>(128), white = std::vector<TIFFFaxTabEnt>(4096),
                               black = std::vector<TIFFFaxTabEnt>(8192);
    // Every index whose low bits are the code (first bit at bit 0) holds its entry.
    static void put(std::vector<TIFFFaxTabEnt>& table, unsigned indexBits, const char* bits, std::uint8_t state,
                    std::uint32_t param)
    {
        const unsigned width = unsigned(std::strlen(bits));
        unsigned code = 0;
        for (unsigned i = 0; i < width; ++i)
            if (bits[i] == '1') code |= 1u << i;
        for (unsigned high = 0; high < (1u << (indexBits - width)); ++high)
            table[(high << width) | code] = TIFFFaxTabEnt{state, std::uint8_t(width), 0, param};
    }
    Tables()
    {
        using S = TiffCCITTCodec;
        put(main, 7, "0001", S::Pass, 0);
        put(main, 7, "001", S::Horizontal, 0);
        put(main, 7, "1", S::Vertical0, 0);
        put(main, 7, "011", S::VerticalRight, 1);
        put(main, 7, "000011", S::VerticalRight, 2);
        put(main, 7, "0000011", S::VerticalRight, 3);
        put(main, 7, "010", S::VerticalLeft, 1);
        put(main, 7, "000010", S::VerticalLeft, 2);
        put(main, 7, "0000010", S::VerticalLeft, 3);
        put(main, 7, "0000001", S::Extension, 0);
        put(main, 7, "0000000", S::EOL, 0);
        for (const Code& c : kWhiteCodes) put(white, 12, c.bits, S::WhiteTerminating, c.run);
        for (const Code& c : kWhiteMakeUp) put(white, 12, c.bits, S::WhiteMakeUp, c.run);
        for (const Code& c : kBlackCodes) put(black, 13, c.bits, S::BlackTerminating, c.run);
        for (const Code& c : kBlackMakeUp) put(black, 13, c.bits, S::BlackMakeUp, c.run);
        for (const Code& c : kExtendedMakeUp) {
            put(white, 12, c.bits, S::MakeUp, c.run);
            put(black, 13, c.bits, S::MakeUp, c.run);
        }
        put(white, 12, "00000000000", S::EOL, 0);
        put(black, 13, "00000000000", S::EOL, 0);
    }
};
const Tables kTables;

struct RowFailed {};
}  // namespace

const TIFFFaxTabEnt* const TIFFFaxMainTable = kTables.main.data();
const TIFFFaxTabEnt* const TIFFFaxWhiteTable = kTables.white.data();
const TIFFFaxTabEnt* const TIFFFaxBlackTable = kTables.black.data();

TiffCCITTCodec::TiffCCITTCodec(TiffFileStruct* file) : TiffCodec(file)
{
    runLimit = (size_t(width) + 31) / 32 * 32 + 3;
    const size_t first = std::min<size_t>(runLimit, 4099);
    current.assign(first, 0);
    reference.assign(first, 0);
    Reset();
}

void TiffCCITTCodec::roomFor(std::size_t n)
{
    if (n > current.size()) current.resize(std::min(runLimit, std::max(n, current.size() * 2)), 0);
}

void TiffCCITTCodec::Reset()
{
    accumulator = 0;
    available = phantom = 0;
    consumedBits = 0;
    reference[0] = width;
    reference[1] = 0;
    referenceCount = 2;
    eol = false;
    stalled = false;
}

unsigned TiffCCITTCodec::GetBits(unsigned n)
{
    while (available < n) {
        unsigned b = 0;
        if (phantom == 0) {
            try {
                b = kBitReversed[fillOrderTable[m_stream->GetChar()]];
            } catch (const FileFormatError&) {
                phantom = 8;
            }
        } else {
            // Past the end only zero bits stand in for look-ahead; consuming them fails.
            phantom += 8;
        }
        accumulator |= std::uint64_t(b) << available;
        available += 8;
    }
    return unsigned(accumulator & ((1u << n) - 1u));
}

void TiffCCITTCodec::consume(unsigned n)
{
    const unsigned real = phantom ? available - std::min(available, phantom) : available;
    if (n > real) throw FileFormatError(FormatText("Read error!"));
    available -= n;
    accumulator >>= n;
    consumedBits += n;
    if (phantom) phantom = std::min(phantom, available);
}

const TIFFFaxTabEnt& TiffCCITTCodec::lookup(const TIFFFaxTabEnt* table, unsigned bits)
{
    const TIFFFaxTabEnt& e = table[GetBits(bits)];
    if (e.Width) consume(e.Width);
    return e;
}

bool TiffCCITTCodec::setRun(std::int64_t x)
{
    const std::int64_t run = runLength + x;
    if (x < 0 || run < 0 || currentCount + 1 >= runLimit) {
        rowEnded = true;
        return false;
    }
    roomFor(currentCount + 1);
    current[currentCount++] = std::uint32_t(std::min<std::int64_t>(run, 0xFFFFFFFF));
    a0 += x;
    runLength = 0;
    return true;
}

void TiffCCITTCodec::startRow()
{
    a0 = 0;
    runLength = 0;
    currentCount = 0;
    rowEnded = false;
}

bool TiffCCITTCodec::decodeRun(bool white)
{
    for (;;) {
        const TIFFFaxTabEnt& e = white ? lookup(TIFFFaxWhiteTable, 12) : lookup(TIFFFaxBlackTable, 13);
        if (e.State == (white ? WhiteTerminating : BlackTerminating)) return setRun(e.Param);
        if (e.State == (white ? WhiteMakeUp : BlackMakeUp) || e.State == MakeUp) {
            a0 += e.Param;
            runLength += e.Param;
            continue;
        }
        if (e.State == EOL) eol = true;
        return false;
    }
}

void TiffCCITTCodec::EXPAND1D()
{
    for (;;) {
        if (!decodeRun(true) || a0 >= std::int64_t(width)) return;
        if (!decodeRun(false) || a0 >= std::int64_t(width)) return;
        if (currentCount >= 2 && current[currentCount - 1] == 0 && current[currentCount - 2] == 0) currentCount -= 2;
    }
}

std::int64_t TiffCCITTCodec::nextReference()
{
    if (referenceIndex >= referenceCount) return std::int64_t(width) * 2 + 1;
    return reference[referenceIndex++];
}

void TiffCCITTCodec::EXPAND2D()
{
    const std::int64_t w = width;
    while (a0 < w) {
        const TIFFFaxTabEnt& e = lookup(TIFFFaxMainTable, 7);
        const bool coded = e.State == Pass || e.State == Horizontal || (e.State >= Vertical0 && e.State <= VerticalLeft);
        if (coded && currentCount > 0)
            while (b1 <= a0 && b1 < w) {
                b1 += nextReference();
                b1 += nextReference();
            }
        switch (e.State) {
        case Pass:
            b1 += nextReference();
            runLength += b1 - a0;
            a0 = b1;
            b1 += nextReference();
            break;
        case Horizontal: {
            const bool blackFirst = currentCount & 1;
            if (!decodeRun(!blackFirst) || !decodeRun(blackFirst)) return;
            break;
        }
        case Vertical0:
            if (!setRun(b1 - a0)) return;
            b1 += nextReference();
            break;
        case VerticalRight:
            if (!setRun(b1 - a0 + e.Param)) return;
            b1 += nextReference();
            break;
        case VerticalLeft:
            if (!setRun(b1 - a0 - e.Param)) return;
            if (referenceIndex == 0) {
                rowEnded = true;
                return;
            }
            b1 -= reference[--referenceIndex];
            break;
        case Extension: setRun(w - a0); return;
        case EOL:
            setRun(std::max<std::int64_t>(w - a0, 0));
            GetBits(4);
            consume(4);
            eol = true;
            return;
        default: return;
        }
        if (rowEnded) return;
    }
    if (runLength) {
        if (a0 + runLength >= w) {
            setRun(0);
        } else if (GetBits(1) & 1) {
            consume(1);
            setRun(0);
        }
    }
}

void TiffCCITTCodec::CLEANUP_RUNS()
{
    const std::int64_t w = width;
    rowEnded = false;
    if (runLength) {
        if (currentCount + 1 < runLimit) {
            roomFor(currentCount + 1);
            current[currentCount++] = std::uint32_t(std::min<std::int64_t>(runLength, 0xFFFFFFFF));
        }
        runLength = 0;
    }
    if (a0 != w) {
        while (a0 > w && currentCount > 0) a0 -= current[--currentCount];
        if (a0 < 0) a0 = 0;
        // Room for two more runs is always kept.
        currentCount = std::min(currentCount, runLimit - 3);
        roomFor(currentCount + 2);
        if (a0 < w) {
            if (currentCount & 1) current[currentCount++] = 0;
            current[currentCount++] = std::uint32_t(w - a0);
        } else if (a0 > w) {
            current[currentCount++] = std::uint32_t(w);
            current[currentCount++] = 0;
        }
        a0 = w;
    }
}

void TiffCCITTCodec::fill(unsigned char* row)
{
    std::uint64_t x = 0;
    const std::uint64_t w = width;
    for (size_t i = 0; i < currentCount && x < w; ++i) {
        const std::uint64_t run = std::min<std::uint64_t>(current[i], w - x);
        const bool black = i & 1;
        std::uint64_t k = x;
        const std::uint64_t end = x + run;
        // The partial byte at the start, whole bytes, the partial byte at the end.
        while (k < end && (k & 7)) {
            const unsigned char mask = static_cast<unsigned char>(0x80u >> (k & 7));
            if (black) row[k >> 3] |= mask;
            else row[k >> 3] &= static_cast<unsigned char>(~mask);
            ++k;
        }
        if (end - k >= 8) {
            const std::uint64_t bytes = (end - k) >> 3;
            std::memset(row + (k >> 3), black ? 0xFF : 0x00, size_t(bytes));
            k += bytes << 3;
        }
        while (k < end) {
            const unsigned char mask = static_cast<unsigned char>(0x80u >> (k & 7));
            if (black) row[k >> 3] |= mask;
            else row[k >> 3] &= static_cast<unsigned char>(~mask);
            ++k;
        }
        x = end;
    }
}

void TiffCCITTCodec::keepChangingElement()
{
    // The imaginary changing element after the row, for the row coded against it.
    if (currentCount < runLimit) {
        roomFor(currentCount + 1);
        current[currentCount++] = 0;
    }
}

void TiffCCITTCodec::swapRows()
{
    std::swap(current, reference);
    referenceCount = currentCount;
    currentCount = 0;
}

void TiffCCITTCodec::alignTo(unsigned bits)
{
    // The next row starts on the next boundary of the strip's bits.
    const unsigned drop = unsigned((bits - consumedBits % bits) % bits);
    if (!drop) return;
    GetBits(std::min(drop, 16u));
    const unsigned real = phantom ? available - std::min(available, phantom) : available;
    const unsigned n = std::min(drop, real);
    available -= n;
    accumulator >>= n;
    consumedBits += drop;
    if (phantom) phantom = std::min(phantom, available);
}

void TiffCCITTCodec::SYNC_EOL()
{
    if (!eol) {
        while (GetBits(11) != 0) consume(1);
    }
    while (GetBits(8) == 0) consume(8);
    while ((GetBits(1) & 1) == 0) consume(1);
    consume(1);
    eol = false;
}

template <typename Row>
int TiffCCITTCodec::decodeRows(unsigned char* row, int n, Row one)
{
    if (rowBytes == 0 || n <= 0) return 0;
    int done = 0;
    while (done + int(rowBytes) <= n) {
        // Past a row that read nothing the strip holds no more rows: as at the end of the data.
        if (stalled) return done;
        try {
            startRow();
            if (!one(row + done)) return done;
        } catch (const FileFormatError&) {
            CLEANUP_RUNS();
            return done;
        }
        done += int(rowBytes);
    }
    return done < n ? done : n;
}

void TiffCCITTCodec::modifiedHuffmanRow(unsigned char* out, unsigned alignment)
{
    const std::uint64_t before = consumedBits;
    EXPAND1D();
    CLEANUP_RUNS();
    fill(out);
    // A row that read nothing leaves the bit position as it was: every later row would stop at the
    // same code without reading, however many rows the header claims.
    if (consumedBits == before) stalled = true;
    alignTo(alignment);
}

int TiffCCITTRLECodec::DecodeRow(unsigned char* row, int n)
{
    return decodeRows(row, n, [this](unsigned char* out) {
        modifiedHuffmanRow(out, 8);
        return true;
    });
}

int TiffCCITTRLEWCodec::DecodeRow(unsigned char* row, int n)
{
    return decodeRows(row, n, [this](unsigned char* out) {
        modifiedHuffmanRow(out, 16);
        return true;
    });
}

TiffCCITT_T4Codec::TiffCCITT_T4Codec(TiffFileStruct* file) : TiffCCITTCodec(file), t4Options(file->Directory().t4Options) {}

int TiffCCITT_T4Codec::DecodeRow(unsigned char* row, int n)
{
    return decodeRows(row, n, [this](unsigned char* out) {
        SYNC_EOL();
        if (t4Options & 1) {
            const unsigned tag = GetBits(1) & 1;
            consume(1);
            referenceIndex = 0;
            b1 = nextReference();
            if (tag) EXPAND1D();
            else EXPAND2D();
            CLEANUP_RUNS();
            fill(out);
            keepChangingElement();
            swapRows();
        } else {
            EXPAND1D();
            CLEANUP_RUNS();
            fill(out);
        }
        return true;
    });
}

int TiffCCITT_T6Codec::DecodeRow(unsigned char* row, int n)
{
    return decodeRows(row, n, [this](unsigned char* out) {
        if (eol) return false;
        referenceIndex = 0;
        b1 = nextReference();
        EXPAND2D();
        if (eol) return false;
        CLEANUP_RUNS();
        fill(out);
        keepChangingElement();
        swapRows();
        return true;
    });
}

}  // namespace Nemro::Document::FileFormat::Codecs
