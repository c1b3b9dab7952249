#include "formats/codecs/TiffLZWCodec.h"

#include <cstring>
#include <memory>

#include "formats/BaseReadWrite.h"
#include "formats/base/FileFormatError.h"

namespace Nemro::Document::FileFormat::Codecs {

namespace {
constexpr int kHashSize = 9001;

[[noreturn]] void damaged() { throw FileFormatError(FormatText("Damaged file!")); }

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
    codeBits = 0;
    bitCount = 0;
    codeBitCount = 0;
    endOfInformation = false;
    const unsigned char b0 = m_stream->GetChar();
    const unsigned char b1 = m_stream->GetChar();
    m_stream->Skip(-2);
    // A standard strip begins with Clear, 0x80; the old style puts Clear least significant bit
    // first: 00, then a byte whose lowest bit is set whatever the next code.
    oldStyle = b0 == 0 && (b1 & 1);
    earlyChange = oldStyle ? 0 : 1;
    if (table.empty()) {
        table.assign(kMaxEntries, Entry{0, 0, 1});
        for (int i = 0; i < 256; ++i) table[std::size_t(i)].value = std::uint64_t(i);
    }
    entries = kFirstFree;
    started = true;
    // A new strip starts where the stream stands (the caller has sought it): nothing read ahead
    // of the previous one counts.
    inPos = inLen = 0;
    // The history's memory stays for the next strip.
    historyEnd = consumed = 0;
    prevEntry = -1;
    prevAt = 0;
}

void TiffLZWCodec::refill()
{
    if (inBuffer.size() != kInputChunk) inBuffer.resize(kInputChunk);
    const long long got = m_stream->ReadBuffer(inBuffer.data(), static_cast<long long>(kInputChunk));
    if (got <= 0) throw FileFormatError(FormatText("Read error!"));
    inPos = 0;
    inLen = std::size_t(got);
}

// Codes until the history holds `want` bytes past what the rows took, or the end of
// information (false). Every code's string is appended to the strip's history (the bytes decoded
// since the last Clear), where every table entry is a run of earlier output: the string of the
// previous code and the first byte of the next one. The state lives in locals inside the loop
// and goes back to the members on every way out, the throws included.
bool TiffLZWCodec::fill(std::size_t want) { return oldStyle ? fillCodes<true>(want) : fillCodes<false>(want); }

// Codes are cut from a 64-bit buffer. While eight bytes of the input chunk remain it takes as
// many whole bytes as fit in one load; near the chunk's end it takes one byte at a time, and only
// when the next code needs it, so that a refill never happens with a whole unused byte in the
// buffer: the bytes read past the end code all lie in the current chunk and go back to it.
template <bool Lsb>
bool TiffLZWCodec::fillCodes(std::size_t want)
{
    std::uint64_t buffer = codeBits;
    std::uint32_t count = codeBitCount, width = codeWidth, size = entries;
    std::size_t end = historyEnd, at = prevAt;
    int prev = prevEntry;
    Entry* t = table.data();
    const unsigned char* input = inBuffer.data();
    std::size_t pos = inPos, len = inLen;
    auto store = [&] {
        codeBits = buffer, codeBitCount = count, codeWidth = width, entries = size;
        historyEnd = end, prevAt = at, prevEntry = prev;
        inPos = pos;
    };
    // Room for one more string of any length (at most 4096 bytes) and the word copies' slack.
    constexpr std::size_t kRoom = kMaxEntries + 16;
    if (historyCapacity < end + kRoom) growHistory(end + kRoom + 65536);
    unsigned char* h = history.get();
    std::size_t limit = historyCapacity - kRoom;
    auto code = [&]() __attribute__((always_inline)) -> unsigned {
        if (len - pos >= 8) {
            // Topped up on every code, without a test of the count: at least one byte fits,
            // as a code leaves at most 54 bits.
            std::uint64_t word;
            std::memcpy(&word, input + pos, 8);
            const std::uint32_t take = (63 - count) >> 3;
            if constexpr (Lsb) {
                buffer |= (word & ((std::uint64_t(1) << (8 * take)) - 1)) << count;
            } else {
                word = __builtin_bswap64(word);
                buffer = (buffer << (8 * take)) | ((word >> 1) >> (63 - 8 * take));
            }
            pos += take;
            count += 8 * take;
        } else {
            while (count < width) {
                if (pos == len) {
                    store();
                    refill();
                    input = inBuffer.data();
                    pos = inPos;
                    len = inLen;
                }
                const std::uint64_t b = input[pos++];
                if constexpr (Lsb) buffer |= b << count;
                else buffer = (buffer << 8) | b;
                count += 8;
            }
        }
        const std::uint32_t mask = (1u << width) - 1u;
        count -= width;
        if constexpr (Lsb) {
            const unsigned c = unsigned(buffer) & mask;
            buffer >>= width;
            return c;
        } else {
            return unsigned(buffer >> count) & mask;
        }
    };
    // The bits past the end code: its whole bytes go back to the input chunk.
    auto giveBack = [&] {
        const std::uint32_t bytes = count / 8;
        pos -= bytes;
        count -= 8 * bytes;
        if constexpr (Lsb) buffer &= (std::uint64_t(1) << count) - 1;
    };
    // The string lies wholly before the end, so a 16-byte piece loaded before its store never
    // needs a byte this copy has yet to write.
    auto copy = [&](std::size_t from, std::uint32_t length) __attribute__((always_inline)) {
        struct Chunk {
            unsigned char b[16];
        };
        for (std::uint32_t i = 0; i < length; i += 16) {
            Chunk chunk;
            std::memcpy(&chunk, h + from + i, 16);
            std::memcpy(h + end + i, &chunk, 16);
        }
        end += length;
    };
    bool more = true;
    while (end - consumed < want) {
        if (end > limit) {
            store();
            growHistory(historyCapacity * 2);
            h = history.get();
            limit = historyCapacity - kRoom;
        }
        const unsigned c = code();
        if (c == unsigned(kClear)) {
            size = kFirstFree;
            width = 9;
            // The entries that pointed into the history are gone: only what the rows have not
            // yet taken stays.
            if (consumed > 0) {
                std::memmove(h, h + consumed, end - consumed);
                end -= consumed;
                consumed = 0;
            }
            const unsigned c2 = code();
            if (c2 == unsigned(kEnd)) {
                giveBack();
                more = false;
                break;
            }
            if (c2 >= 256) {
                store();
                damaged();
            }
            at = end;
            h[end++] = static_cast<unsigned char>(c2);
            prev = int(c2);
            continue;
        }
        if (c == unsigned(kEnd)) {
            giveBack();
            more = false;
            break;
        }
        if (prev < 0) {
            store();
            throw FileFormatError(FormatText("Read error!"));
        }
        if (c > size) {
            store();
            damaged();
        }
        if (size >= std::uint32_t(kMaxEntries)) {
            // The table is full. Old-style encoders go on without a Clear: their 12-bit codes
            // name the strings already there, and each would define an entry that no code can
            // name. libtiff's table has room for kOldStyleEntries of them; beyond those, and in
            // a standard stream, the strip is damaged.
            if (!oldStyle || size >= std::uint32_t(kOldStyleEntries)) {
                store();
                damaged();
            }
            ++size;
            const std::size_t start = end;
            if (c < 256) h[end++] = static_cast<unsigned char>(c);
            else copy(t[c].offset, t[c].length);
            at = start;
            prev = int(c);
            continue;
        }
        // Each entry keeps the first eight bytes of its string: a string of up to eight bytes
        // goes out in one store, without reading the history just written.
        const Entry& p = t[prev];
        const Entry& e = t[c];
        const std::uint64_t first = (c == size ? p.value : e.value) & 0xFFu;
        t[size] = Entry{p.value | (p.length < 8 ? first << (8 * p.length) : 0), std::uint32_t(at), p.length + 1};
        ++size;
        width = std::min<std::uint32_t>(12, bitsOf(size + earlyChange));
        const std::size_t start = end;
        const std::uint32_t length = e.length;
        std::memcpy(h + end, &e.value, 8);
        // The rest of a longer string in eight-byte pieces: the code being defined reads its
        // own first byte, written by the store above, eight or more bytes back.
        if (length > 8) {
            const unsigned char* from = h + e.offset;
            for (std::uint32_t i = 8; i < length; i += 8) {
                std::uint64_t piece;
                std::memcpy(&piece, from + i, 8);
                std::memcpy(h + end + i, &piece, 8);
            }
        }
        end += length;
        at = start;
        prev = int(c < size - 1 ? c : size - 1);
    }
    store();
    return more;
}

void TiffLZWCodec::growHistory(std::size_t capacity)
{
    // Not zero-filled: only bytes below historyEnd are ever read.
    std::unique_ptr<unsigned char[]> bigger(new unsigned char[capacity]);
    if (historyEnd > 0) std::memcpy(bigger.get(), history.get(), historyEnd);
    history = std::move(bigger);
    historyCapacity = capacity;
}

int TiffLZWCodec::DecodeRow(unsigned char* row, int n) { return decodeLZW(row, n); }

int TiffLZWCodec::decodeLZW(unsigned char* row, int n)
{
    if (n <= 0) return 0;
    if (!started) Reset();
    const std::size_t want = std::size_t(n);
    if (endOfInformation) {
        std::memset(row, 0, want);
        return n;
    }
    if (historyEnd - consumed < want && !fill(want)) endOfInformation = true;
    const std::size_t have = std::min(want, historyEnd - consumed);
    std::memcpy(row, history.get() + consumed, have);
    consumed += have;
    if (endOfInformation) {
        // The stream stands right after the compressed data again.
        if (inLen > inPos) m_stream->Skip(-static_cast<long long>(inLen - inPos));
        inPos = inLen = 0;
        if (have < want) std::memset(row + have, 0, want - have);
    }
    return n;
}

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
    if (prefixCode == 0xFFFF) {
        clearHash();
        putCode(kClear);
        prefixCode = row[0];
        inCount += 1;
        i = 1;
    }
    // The coder's state in locals for the byte loop; the members are brought up to date before
    // a table reset (which goes through the members) and at the end.
    std::uint32_t prefix = prefixCode, width = codeWidth, buffer = bitBuffer, count = bitCount;
    std::int32_t free = nextFree, top = maxCode, in = inCount, out = outCount, next = checkpoint;
    LZWHashSlot* const slots = hashTable.data();
    constexpr std::size_t kLocal = 4096;
    unsigned char bytes[kLocal + 8];
    std::size_t used = 0;
    auto drain = [&] {
        outBuffer.insert(outBuffer.end(), bytes, bytes + used);
        used = 0;
        if (outBuffer.size() >= kOutputChunk) writeOut();
    };
    auto store = [&] {
        drain();
        prefixCode = std::uint16_t(prefix), codeWidth = width, bitBuffer = buffer, bitCount = count;
        nextFree = std::uint16_t(free), maxCode = top, inCount = in, outCount = out, checkpoint = next;
    };
    auto load = [&] {
        width = codeWidth, buffer = bitBuffer, count = bitCount;
        free = nextFree, top = maxCode, in = inCount, out = outCount, next = checkpoint;
    };
    for (; i < n; ++i) {
        const unsigned b = row[i];
        in += 1;
        const std::int32_t key = std::int32_t((b << 12) + prefix);
        int h = int((b << 5) ^ prefix);
        if (h > kHashSize - 1) h -= kHashSize;
        bool found = false;
        if (slots[h].key == key) {
            found = true;
        } else if (slots[h].key >= 0) {
            const int d = h == 0 ? 1 : kHashSize - h;
            for (;;) {
                h -= d;
                if (h < 0) h += kHashSize;
                if (slots[h].key == key) {
                    found = true;
                    break;
                }
                if (slots[h].key < 0) break;
            }
        }
        if (found) {
            prefix = slots[h].code;
            continue;
        }
        // The prefix's code, most significant bit first.
        buffer = (buffer << width) | prefix;
        count += width - 8;
        bytes[used++] = static_cast<unsigned char>(buffer >> count);
        if (count >= 8) {
            count -= 8;
            bytes[used++] = static_cast<unsigned char>(buffer >> count);
        }
        out += std::int32_t(width);
        if (used >= kLocal) drain();
        slots[h] = LZWHashSlot{key, std::uint16_t(free)};
        prefix = b;
        const int assigned = free;
        free += 1;
        if (free >= 4094) {
            store();
            resetTable();
            load();
        } else if (assigned >= top) {
            width += 1;
            top = (1 << width) - 1;
        } else if (in >= next) {
            next = in + 10000;
            std::int32_t rat;
            if (in < 0x800000) rat = out ? std::int32_t((std::int64_t(in) * 256) / out) : 0x7FFFFFFF;
            else rat = (out / 256) ? in / (out / 256) : 0x7FFFFFFF;
            if (rat <= ratio) {
                store();
                resetTable();
                load();
            } else {
                ratio = rat;
            }
        }
    }
    store();
    return n;
}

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
