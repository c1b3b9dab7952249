/*
 * Decodes and encodes TIFF LZW strips, passing codes of 9 to 12 bits through a small bit buffer.
 * On the way in, Reset looks at the first bytes of a strip to choose the bit order, then each
 * DecodeRow pulls codes, grows the string table as it goes and carries a string cut by the end of
 * the row over to the next call. On the way out, EncodeRow follows the longest known string
 * through a hash table and FlushData closes the strip. Both directions use the same bit buffer and
 * code width, so decoding and encoding must not be mixed within a strip.
 */
#include "document/fileformat/codecs/TiffLZWCodec.h"

#include <cstring>

#include "document/fileformat/BaseReadWrite.h"
#include "document/fileformat/FileFormatError.h"

namespace Nemro::Document::FileFormat::Codecs {

namespace {
constexpr int kHashSize = 9001;

[[noreturn]] void damaged() { throw FileFormatError(FormatText("Damaged file!")); }

// Number of bits needed to write v: 511 gives 9, 512 gives 10. Zero is tested first because
// __builtin_clz is undefined for it.
std::uint32_t bitsOf(std::uint32_t v)
{
    return v ? 32u - std::uint32_t(__builtin_clz(v)) : 0u;
}

constexpr std::size_t kInputChunk = 4096;
constexpr std::size_t kOutputChunk = 16384;
}  // namespace

TiffLZWCodec::TiffLZWCodec(TiffFileStruct* file) : TiffCodec(file) {}

void TiffLZWCodec::Reset()
{
    codeWidth = 9;
    bitBuffer = 0;
    bitCount = 0;
    endOfInformation = false;
    const unsigned char b0 = m_stream->GetChar();
    const unsigned char b1 = m_stream->GetChar();
    m_stream->Skip(-2);
    // A standard strip begins with Clear, 0x80; the old style puts Clear least significant bit
    // first: 00, then a byte whose lowest bit is set whatever the next code.
    oldStyle = b0 == 0 && (b1 & 1);
    // Standard strips widen their codes one entry early: with 511 entries, 511 + 1 needs 10 bits,
    // while the old style stays at 9 bits until the table holds 512.
    earlyChange = oldStyle ? 0 : 1;
    if (table.empty()) {
        table.reserve(kMaxEntries);
        for (std::uint32_t i = 0; i < std::uint32_t(kFirstFree); ++i) table.push_back(LZWEntry{-1, 1, i, i});
    }
    // Strings of the former strip are cut off; the entries below kFirstFree stay and are built
    // just once per object.
    table.resize(kFirstFree);
    // A new strip starts where the stream stands (the caller has sought it): nothing read ahead
    // of the previous one counts.
    inPos = inLen = 0;
    pendingDone = 0;
    pendingEntry = -1;
    prevEntry = -1;
}

// Reads up to one chunk, which may run past the end of the strip; decodeLZW hands the surplus back
// at the end code. A short read is accepted, an empty one throws.
void TiffLZWCodec::refill()
{
    if (inBuffer.size() != kInputChunk) inBuffer.resize(kInputChunk);
    const long long got = m_stream->ReadBuffer(inBuffer.data(), static_cast<long long>(kInputChunk));
    if (got <= 0) throw FileFormatError(FormatText("Read error!"));
    inPos = 0;
    inLen = std::size_t(got);
}

// At most 7 bits are left over from the code before, so one or two more bytes complete a code.
// With nothing left and 9-bit codes, two bytes are read and 7 bits stay; the next code then needs
// one byte and leaves 6.
inline unsigned TiffLZWCodec::nextCode()
{
    const std::uint32_t mask = (1u << codeWidth) - 1u;
    if (oldStyle) {
        bitBuffer |= std::uint32_t(nextByte()) << bitCount;
        bitCount += 8;
        if (bitCount < codeWidth) {
            bitBuffer |= std::uint32_t(nextByte()) << bitCount;
            bitCount += 8;
        }
        const unsigned code = bitBuffer & mask;
        bitBuffer >>= codeWidth;
        bitCount -= codeWidth;
        return code;
    }
    bitBuffer = (bitBuffer << 8) | nextByte();
    bitCount += 8;
    if (bitCount < codeWidth) {
        bitBuffer = (bitBuffer << 8) | nextByte();
        bitCount += 8;
    }
    bitCount -= codeWidth;
    return (bitBuffer >> bitCount) & mask;
}

// Entries link back to their prefix, so a string comes out last byte first. For 5 bytes with from
// 2 and count 2, position 4 is passed over, 3 and 2 go to out[1] and out[0], and the walk stops.
void TiffLZWCodec::copyString(int e, std::uint32_t from, std::uint32_t count, unsigned char* out) const
{
    // Walk back from the last byte; write only the bytes inside [from, from + count).
    std::uint32_t index = table[size_t(e)].length;
    if (from == 0 && count == index) {
        // The whole string, the common case: no bounds to test.
        const LZWEntry* entries = table.data();
        unsigned char* p = out + count;
        while (e >= 0) {
            *--p = static_cast<unsigned char>(entries[e].value);
            e = entries[e].prefix;
        }
        return;
    }
    const std::uint32_t end = from + count;
    while (e >= 0 && index > from) {
        --index;
        if (index < end) out[index - from] = static_cast<unsigned char>(table[size_t(e)].value);
        e = table[size_t(e)].prefix;
    }
}

int TiffLZWCodec::DecodeRow(unsigned char* row, int n) { return decodeLZW(row, n); }

int TiffLZWCodec::decodeLZW(unsigned char* row, int n)
{
    if (n <= 0) return 0;
    if (table.empty()) Reset();
    if (endOfInformation) {
        std::memset(row, 0, size_t(n));
        return n;
    }
    std::uint32_t r = std::uint32_t(n);
    unsigned char* out = row;
    // A string the last row had no room for goes first. If it still does not fit, only pendingDone
    // moves on: 10 bytes with 4 done and a row of 3 leave 7 done, and no code is read.
    if (pendingDone > 0) {
        const std::uint32_t length = table[size_t(pendingEntry)].length;
        const std::uint32_t left = length - pendingDone;
        if (left > r) {
            copyString(pendingEntry, pendingDone, r, out);
            pendingDone += r;
            return n;
        }
        copyString(pendingEntry, pendingDone, left, out);
        out += left;
        r -= left;
        pendingDone = 0;
    }
    while (r > 0) {
        unsigned c = nextCode();
        // The code behind a Clear must be a plain byte or the end. It has no predecessor, so it
        // adds no table entry.
        if (c == kClear) {
            table.resize(kFirstFree);
            codeWidth = 9;
            const unsigned c2 = nextCode();
            if (c2 == kEnd) {
                endOfInformation = true;
                break;
            }
            if (c2 >= 256) damaged();
            *out++ = static_cast<unsigned char>(c2);
            --r;
            prevEntry = int(c2);
            continue;
        }
        if (c == kEnd) {
            endOfInformation = true;
            break;
        }
        if (prevEntry < 0) throw FileFormatError(FormatText("Read error!"));
        const std::uint32_t size = std::uint32_t(table.size());
        if (c > size) damaged();
        // Keeps the table within the room Reset reserved, so the push below does not move the
        // entries while prev refers to one.
        if (size >= std::uint32_t(kMaxEntries)) damaged();
        const LZWEntry& prev = table[size_t(prevEntry)];
        // A code equal to the table size names the entry about to be added: the previous string
        // plus its own first byte. After "ab" it stands for "aba".
        const std::uint32_t last = c < size ? table[c].first : prev.first;
        table.push_back(LZWEntry{prevEntry, prev.length + 1, last, prev.first});
        const int current = c < size ? int(c) : int(size);
        codeWidth = std::min<std::uint32_t>(12, bitsOf(std::uint32_t(table.size()) + earlyChange));
        if (c < 256) {
            *out++ = static_cast<unsigned char>(c);
            --r;
        } else {
            const std::uint32_t length = table[size_t(current)].length;
            if (length <= r) {
                copyString(current, 0, length, out);
                out += length;
                r -= length;
            } else {
                copyString(current, 0, r, out);
                pendingEntry = current;
                pendingDone = r;
                r = 0;
                prevEntry = current;
                break;
            }
        }
        prevEntry = current;
    }
    if (endOfInformation) {
        // The stream stands right after the compressed data again.
        if (inLen > inPos) m_stream->Skip(-static_cast<long long>(inLen - inPos));
        inPos = inLen = 0;
        if (r > 0) std::memset(out, 0, r);
    }
    return n;
}

// Fewer than 8 bits wait between calls. With 7 waiting, a 9-bit code makes 16, so two bytes go out
// and nothing stays; with none waiting, one byte goes out and 1 bit stays. outCount counts bits,
// not bytes.
void TiffLZWCodec::putCode(unsigned code)
{
    // Whole bytes collect in the output buffer, which goes to the stream when it fills and at
    // the end of the strip.
    bitBuffer = (bitBuffer << codeWidth) | code;
    bitCount += codeWidth - 8;
    outBuffer.push_back(static_cast<unsigned char>(bitBuffer >> bitCount));
    if (bitCount >= 8) {
        bitCount -= 8;
        outBuffer.push_back(static_cast<unsigned char>(bitBuffer >> bitCount));
    }
    outCount += std::int32_t(codeWidth);
    if (outBuffer.size() >= kOutputChunk) writeOut();
}

void TiffLZWCodec::writeOut()
{
    if (outBuffer.empty()) return;
    m_stream->WriteBuffer(outBuffer.data(), static_cast<long long>(outBuffer.size()));
    outBuffer.clear();
}

void TiffLZWCodec::clearHash()
{
    for (LZWHashSlot& slot : hashTable) slot.key = -1;
}

void TiffLZWCodec::resetTable()
{
    clearHash();
    ratio = 0;
    inCount = 0;
    outCount = 0;
    // Clear goes out at the old width, which the decoder is still reading with; only then does the
    // width fall back to 9.
    putCode(kClear);
    codeWidth = 9;
    maxCode = 511;
    nextFree = kFirstFree;
}

int TiffLZWCodec::EncodeRow(const unsigned char* row, int n)
{
    if (hashTable.size() != size_t(kHashSize)) hashTable.assign(size_t(kHashSize), LZWHashSlot{-1, 0});
    if (n <= 0) return 0;
    int i = 0;
    // 0xFFFF means that no string is open: a strip starts here, with a Clear and its first byte as
    // the prefix.
    if (prefixCode == 0xFFFF) {
        clearHash();
        putCode(kClear);
        prefixCode = row[0];
        inCount += 1;
        i = 1;
    }
    for (; i < n; ++i) {
        const unsigned b = row[i];
        inCount += 1;
        // The byte sits above the 12 bits of the prefix code, so each pair has its own key and
        // none equals -1, the mark of an empty slot. Byte 65 after prefix 66 gives key 266306 and
        // slot 2080 ^ 66 = 2146.
        const std::int32_t key = std::int32_t((b << 12) + prefixCode);
        int h = int((b << 5) ^ prefixCode);
        if (h > kHashSize - 1) h -= kHashSize;
        bool found = false;
        if (hashTable[size_t(h)].key == key) {
            found = true;
        } else if (hashTable[size_t(h)].key >= 0) {
            // The step depends on the first slot, and 9001 is prime, so the search can reach every
            // slot; fewer than 4094 entries leave free ones to stop at. From 2146 the step is 6855
            // and the next slot 4292.
            const int d = h == 0 ? 1 : kHashSize - h;
            for (;;) {
                h -= d;
                if (h < 0) h += kHashSize;
                if (hashTable[size_t(h)].key == key) {
                    found = true;
                    break;
                }
                if (hashTable[size_t(h)].key < 0) break;
            }
        }
        if (found) {
            prefixCode = hashTable[size_t(h)].code;
            continue;
        }
        putCode(prefixCode);
        hashTable[size_t(h)] = LZWHashSlot{key, nextFree};
        prefixCode = static_cast<std::uint16_t>(b);
        const int assigned = nextFree;
        nextFree = static_cast<std::uint16_t>(nextFree + 1);
        if (nextFree >= 4094) {
            resetTable();
        } else if (assigned >= maxCode) {
            // The decoder runs one entry behind: when 511 is assigned here it holds 511 entries
            // and widens too, so both sides change to 10 bits at the same code.
            codeWidth += 1;
            maxCode = (1 << codeWidth) - 1;
        } else if (inCount >= checkpoint) {
            // The ratio is input bytes times 256 over output bits: 10000 bytes in 40000 bits give
            // 64. If it has not risen since the last check, the table is started anew.
            checkpoint = inCount + 10000;
            std::int32_t rat;
            if (inCount < 0x800000) rat = outCount ? std::int32_t((std::int64_t(inCount) * 256) / outCount) : 0x7FFFFFFF;
            else rat = (outCount / 256) ? inCount / (outCount / 256) : 0x7FFFFFFF;
            if (rat <= ratio) resetTable();
            else ratio = rat;
        }
    }
    return n;
}

// Must end each strip: it writes the open string, the end code and the last bits, padded with
// zeros on the right (3 waiting bits move left by 5). All encoder state then returns to its start,
// so the next EncodeRow begins with a Clear.
int TiffLZWCodec::FlushData()
{
    if (prefixCode != 0xFFFF) putCode(prefixCode);
    putCode(kEnd);
    if (bitCount > 0) outBuffer.push_back(static_cast<unsigned char>(bitBuffer << (8 - bitCount)));
    writeOut();
    bitBuffer = 0;
    bitCount = 0;
    codeWidth = 9;
    clearHash();
    maxCode = 511;
    nextFree = kFirstFree;
    checkpoint = 10000;
    prefixCode = 0xFFFF;
    inCount = outCount = ratio = 0;
    return 0;
}

}  // namespace Nemro::Document::FileFormat::Codecs
