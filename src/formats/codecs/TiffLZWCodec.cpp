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
    if (!packedTable && table.empty()) {
        table.assign(kMaxEntries, Entry{0, 0, 1});
        for (int i = 0; i < 256; ++i) table[std::size_t(i)].value = std::uint64_t(i);
    }
    if (packedTable && packed.empty()) {
        // Single bytes: the byte and eight times the length 1.
        packed.assign(kMaxEntries, 0);
        for (int i = 0; i < 256; ++i) packed[std::size_t(i)] = std::uint64_t(i) | (std::uint64_t(8) << 56);
        longOffset.assign(kMaxEntries, 0);
        longLength.assign(kMaxEntries, 0);
    }
    // The packed decoder counts no entries before the first Clear.
    entries = packedTable ? 0 : kFirstFree;
    fullEntries = 0;
    bitPos = 0;
    prevPacked = 0;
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
bool TiffLZWCodec::fill(std::size_t want)
{
    if (packedTable) return oldStyle ? fillPacked<true>(want) : fillPacked<false>(want);
    return oldStyle ? fillCodes<true>(want) : fillCodes<false>(want);
}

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

// The decoder of fillCodes on the packed table, with as little work a code as it can: a code
// is read straight from the input chunk at its bit position while four bytes from its first
// one lie in the chunk; a string of up to seven bytes is one load of its entry and one
// eight-byte store into the history; the previous code's entry, from which the next one is
// made, stays in a register; and the rare cases (Clear and the end code, a code equal to the
// next free one or beyond it, a full table, no string yet) leave the common path at two tests.
// For those last two, `entries` is 0: the previous entry is then 0 before the first Clear, and
// the count of entries goes on in fullEntries once the table is full.
template <bool Lsb>
bool TiffLZWCodec::fillPacked(std::size_t want)
{
    // The old style widens the codes one entry later.
    constexpr std::uint32_t early = Lsb ? 0 : 1;
    constexpr std::uint64_t kUnit = std::uint64_t(8) << 56;
    constexpr std::uint64_t kBytes = (std::uint64_t(1) << 56) - 1;
    constexpr std::uint32_t kLongShift = 64;
    std::uint64_t bit = bitPos, pv = prevPacked;
    std::uint32_t width = codeWidth, size = entries, full = fullEntries;
    // The size at which the codes widen next, or the table fills.
    std::uint32_t event = width < 12 ? (1u << width) - early : std::uint32_t(kMaxEntries);
    std::size_t end = historyEnd, at = prevAt, taken = consumed;
    std::uint64_t* const t = packed.data();
    std::uint32_t* const offsets = longOffset.data();
    std::uint16_t* const lengths = longLength.data();
    const unsigned char* input = inBuffer.data();
    std::size_t len = inLen;
    // Below this bit position a code's four bytes lie in the chunk.
    auto fastEndOf = [](std::size_t n) -> std::uint64_t { return n >= 4 ? 8 * std::uint64_t(n - 3) : 0; };
    std::uint64_t fastEnd = fastEndOf(len);
    auto store = [&] {
        bitPos = bit, prevPacked = pv;
        codeWidth = width, entries = size, fullEntries = full;
        historyEnd = end, prevAt = at, consumed = taken;
        inPos = std::size_t((bit + 7) >> 3);
    };
    constexpr std::size_t kRoom = kMaxEntries + 16;
    if (historyCapacity < end + kRoom) growHistory(end + kRoom + 65536);
    unsigned char* h = history.get();
    std::size_t limit = historyCapacity - kRoom;
    // The rows are filled once the history reaches `stop`; it grows once it passes `limit`.
    std::size_t stop = taken + want;
    std::size_t bound = std::min(stop, limit + 1);
    // Near the chunk's end a code is put together a byte at a time, and the next chunk is read
    // only when the code needs a bit of it: the stream then stands on the byte after the end
    // code's last bit.
    auto slowCode = [&]() -> unsigned {
        unsigned c = 0, need = width;
        while (need > 0) {
            if ((bit >> 3) == len) {
                store();
                refill();
                input = inBuffer.data();
                len = inLen;
                bit = 0;
                fastEnd = fastEndOf(len);
            }
            const unsigned b = input[bit >> 3];
            const unsigned used = unsigned(bit & 7), take = std::min(8 - used, need);
            if constexpr (Lsb) c |= ((b >> used) & ((1u << take) - 1u)) << (width - need);
            else c = (c << take) | ((b >> (8 - used - take)) & ((1u << take) - 1u));
            bit += take;
            need -= take;
        }
        return c;
    };
    auto code = [&]() __attribute__((always_inline)) -> unsigned {
        if (__builtin_expect(bit < fastEnd, 1)) {
            std::uint32_t word;
            std::memcpy(&word, input + (bit >> 3), 4);
            unsigned c;
            if constexpr (Lsb) c = (word >> (bit & 7)) & ((1u << width) - 1u);
            else c = (__builtin_bswap32(word) << (bit & 7)) >> (32 - width);
            bit += width;
            return c;
        }
        return slowCode();
    };
    // The entry of the previous string and the byte `first`. The top byte holds eight times the
    // length, or 64 for a string of eight or more bytes, whose place and length are apart: its
    // first seven bytes are the previous string's, which lies in the history from `at` to `end`.
    auto make = [&](std::uint64_t first) __attribute__((always_inline)) -> std::uint64_t {
        const std::uint32_t shift = std::uint32_t(pv >> 56);
        if (__builtin_expect(shift < 56, 1)) return (pv + kUnit) | (first << shift);
        lengths[size] = std::uint16_t(end - at + 1);
        offsets[size] = std::uint32_t(at);
        return (pv & kBytes) | (std::uint64_t(kLongShift) << 56);
    };
    // Entry c's string (entry value v) at the end of the history. A long string's first seven
    // bytes go out with its entry, the rest in eight-byte pieces from its place, which lies at
    // least seven bytes back: a piece never needs a byte a later piece writes (the first piece
    // of a string that is its own previous code plus a byte reads that byte from the store).
    auto put = [&](unsigned c, std::uint64_t v) __attribute__((always_inline)) {
        std::memcpy(h + end, &v, 8);
        const std::uint32_t shift = std::uint32_t(v >> 56);
        if (__builtin_expect(shift < kLongShift, 1)) {
            end += shift >> 3;
            return;
        }
        const unsigned char* from = h + offsets[c];
        const std::uint32_t length = lengths[c];
        for (std::uint32_t i = 7; i < length; i += 8) {
            std::uint64_t piece;
            std::memcpy(&piece, from + i, 8);
            std::memcpy(h + end + i, &piece, 8);
        }
        end += length;
    };
    // After an entry is defined: the codes widen, or the table is full.
    auto grown = [&] {
        if (__builtin_expect(++size == event, 0)) {
            if (size == std::uint32_t(kMaxEntries)) {
                full = size;
                size = 0;
            } else {
                ++width;
                event = width < 12 ? (1u << width) - early : std::uint32_t(kMaxEntries);
            }
        }
    };
    bool more = true;
    for (;;) {
        if (__builtin_expect(end >= bound, 0)) {
            if (end >= stop) break;
            store();
            growHistory(historyCapacity * 2);
            h = history.get();
            limit = historyCapacity - kRoom;
            bound = std::min(stop, limit + 1);
        }
        const unsigned c = code();
        if (__builtin_expect(c - unsigned(kClear) < 2u, 0)) {
            if (c == unsigned(kEnd)) {
                more = false;
                break;
            }
            size = kFirstFree;
            width = 9;
            event = (1u << width) - early;
            // The entries that pointed into the history are gone: only what the rows have not
            // yet taken stays.
            if (taken > 0) {
                std::memmove(h, h + taken, end - taken);
                end -= taken;
                stop -= taken;
                taken = 0;
                bound = std::min(stop, limit + 1);
            }
            const unsigned c2 = code();
            if (c2 == unsigned(kEnd)) {
                more = false;
                break;
            }
            if (c2 >= 256) {
                store();
                damaged();
            }
            at = end;
            h[end++] = static_cast<unsigned char>(c2);
            pv = t[c2];
            continue;
        }
        const std::size_t start = end;
        if (__builtin_expect(c >= size, 0)) {
            if (size == 0) {
                if (pv == 0) {
                    store();
                    throw FileFormatError(FormatText("Read error!"));
                }
                // The table is full: as in fillCodes, only an old-style stream goes on, defining
                // entries no code can name.
                if (!oldStyle || full >= std::uint32_t(kOldStyleEntries)) {
                    store();
                    damaged();
                }
                ++full;
                pv = t[c];
                put(c, pv);
                at = start;
                continue;
            }
            if (c > size) {
                store();
                damaged();
            }
            // The entry being defined: the previous string and its own first byte.
            const std::uint64_t made = make(pv & 0xFFu);
            t[size] = made;
            grown();
            put(c, made);
            at = start;
            pv = made;
            continue;
        }
        const std::uint64_t v = t[c];
        t[size] = make(v & 0xFFu);
        grown();
        put(c, v);
        at = start;
        pv = v;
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
    // Rows asked for past the end code have no data: the strip is cut short.
    if (endOfInformation) throw FileFormatError(FormatText("Read error!"));
    if (historyEnd - consumed < want && !fill(want)) endOfInformation = true;
    const std::size_t have = std::min(want, historyEnd - consumed);
    std::memcpy(row, history.get() + consumed, have);
    consumed += have;
    if (endOfInformation) {
        // The stream stands right after the compressed data again.
        if (inLen > inPos) m_stream->Skip(-static_cast<long long>(inLen - inPos));
        inPos = inLen = 0;
        if (have < want) throw FileFormatError(FormatText("Read error!"));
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
