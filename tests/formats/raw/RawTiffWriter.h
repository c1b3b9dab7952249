// Writes TIFF-structured camera raw files for the tests from the TIFF layout: a header, a chain of
// image directories, directories that entries point to (EXIF, maker-note directories) and data
// blocks (strips, maker notes, JPEG previews) whose file positions entries carry. Either byte
// order; the 16-bit word after the byte-order mark may be other than 42 (RW2 writes 0x55).
//
//   RawTiffWriter::File f;                       // little-endian
//   const int strip = f.AddBlob(samples);        // data block
//   const int exif = f.AddDirectory({ ... });    // a directory reached through an entry
//   f.chain.push_back({Long(256, {w}), BlobOffset(273, strip), SubDirectory(0x8769, exif), ...});
//   QByteArray bytes = f.Write();
//
// A blob may be made from its own file position (maker notes whose offsets count from the file).
// Entries of a directory are written in the order given (the tests choose the order).
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <vector>

namespace RawTiffWriter {

enum Type : uint16_t {
    BYTE = 1, ASCII = 2, SHORT = 3, LONG = 4, RATIONAL = 5, SBYTE = 6, UNDEFINED = 7, SSHORT = 8, SLONG = 9,
    SRATIONAL = 10, FLOAT = 11, DOUBLE = 12, IFD = 13
};

// Byte-order aware appending.
struct Bytes {
    bool big = false;
    QByteArray data;
    void u8(uint8_t v) { data.append(char(v)); }
    void u16(uint16_t v)
    {
        if (big) { u8(uint8_t(v >> 8)); u8(uint8_t(v)); }
        else { u8(uint8_t(v)); u8(uint8_t(v >> 8)); }
    }
    void u32(uint32_t v)
    {
        if (big) { u16(uint16_t(v >> 16)); u16(uint16_t(v)); }
        else { u16(uint16_t(v)); u16(uint16_t(v >> 16)); }
    }
    void put32(int at, uint32_t v)
    {
        Bytes b{big, {}};
        b.u32(v);
        data.replace(at, 4, b.data);
    }
};

// One directory entry. `values` are the value bytes in the file's byte order, made by the
// helpers below at write time (the order is known then); `blob`/`blobLength`/`directory` make
// the value the file position (from `base`) or the size of a blob, or the position of a directory.
struct Entry {
    uint16_t tag = 0;
    uint16_t type = LONG;
    uint32_t count = 1;
    std::function<QByteArray(bool big)> values;
    int blob = -1;
    int blobLength = -1;
    int directory = -1;
};

inline Entry Numbers(uint16_t tag, uint16_t type, std::vector<uint32_t> v)
{
    Entry e;
    e.tag = tag;
    e.type = type;
    e.count = uint32_t(v.size());
    e.values = [type, v](bool big) {
        Bytes b{big, {}};
        for (uint32_t x : v) {
            if (type == SHORT || type == SSHORT) b.u16(uint16_t(x));
            else if (type == BYTE || type == SBYTE || type == UNDEFINED) b.u8(uint8_t(x));
            else b.u32(x);
        }
        return b.data;
    };
    return e;
}
inline Entry Short(uint16_t tag, std::vector<uint32_t> v) { return Numbers(tag, SHORT, std::move(v)); }
inline Entry Long(uint16_t tag, std::vector<uint32_t> v) { return Numbers(tag, LONG, std::move(v)); }
inline Entry Byte(uint16_t tag, std::vector<uint32_t> v) { return Numbers(tag, BYTE, std::move(v)); }
inline Entry Undefined(uint16_t tag, const QByteArray& bytes)
{
    Entry e;
    e.tag = tag;
    e.type = UNDEFINED;
    e.count = uint32_t(bytes.size());
    e.values = [bytes](bool) { return bytes; };
    return e;
}
// ASCII with its terminating zero.
inline Entry Ascii(uint16_t tag, const QByteArray& text)
{
    Entry e = Undefined(tag, text + '\0');
    e.type = ASCII;
    return e;
}
// RATIONAL pairs (numerator, denominator, ...).
inline Entry Rational(uint16_t tag, std::vector<uint32_t> pairs)
{
    Entry e = Numbers(tag, RATIONAL, pairs);
    e.count = uint32_t(pairs.size() / 2);
    return e;
}
// SRATIONAL pairs (numerator, denominator, ...).
inline Entry SRational(uint16_t tag, const std::vector<int32_t>& pairs)
{
    std::vector<uint32_t> bits;
    for (int32_t v : pairs) bits.push_back(uint32_t(v));
    Entry e = Numbers(tag, SRATIONAL, bits);
    e.count = uint32_t(pairs.size() / 2);
    return e;
}
// DOUBLE values (IEEE binary64 in the file's byte order).
inline Entry Double(uint16_t tag, std::vector<double> v)
{
    Entry e;
    e.tag = tag;
    e.type = DOUBLE;
    e.count = uint32_t(v.size());
    e.values = [v](bool big) {
        Bytes b{big, {}};
        for (double x : v) {
            uint64_t bits;
            std::memcpy(&bits, &x, 8);
            if (big) { b.u32(uint32_t(bits >> 32)); b.u32(uint32_t(bits)); }
            else { b.u32(uint32_t(bits)); b.u32(uint32_t(bits >> 32)); }
        }
        return b.data;
    };
    return e;
}
// Entries that hold a fraction or a floating value where the readers expect an integer, with
// the integers they stand for under the readers' rule (not-a-number 0, truncated toward zero,
// held to the type's range): the infinities, not-a-number, values past every integer range and
// 2^32 + 0.5, as DOUBLE, RATIONAL (1/0 is +infinity, 0/0 nothing) and SRATIONAL values. `entry`
// makes the entry of that value followed by plain `rest` values of the same type.
struct FloatingInteger {
    const char* name;
    std::function<Entry(uint16_t tag, const std::vector<uint32_t>& rest)> entry;
    uint32_t asU32;
    int32_t asS32;
    int64_t asS64;
};
inline std::vector<FloatingInteger> FloatingIntegers()
{
    const double inf = std::numeric_limits<double>::infinity();
    const uint32_t u32max = std::numeric_limits<uint32_t>::max();
    const int32_t s32max = std::numeric_limits<int32_t>::max(), s32min = std::numeric_limits<int32_t>::min();
    const int64_t s64max = std::numeric_limits<int64_t>::max(), s64min = std::numeric_limits<int64_t>::min();
    auto dbl = [](double v) {
        return [v](uint16_t tag, const std::vector<uint32_t>& rest) {
            std::vector<double> all{v};
            for (uint32_t r : rest) all.push_back(double(r));
            return Double(tag, all);
        };
    };
    auto rational = [](uint32_t p, uint32_t q) {
        return [p, q](uint16_t tag, const std::vector<uint32_t>& rest) {
            std::vector<uint32_t> pairs{p, q};
            for (uint32_t r : rest) pairs.insert(pairs.end(), {r, 1});
            return Rational(tag, pairs);
        };
    };
    auto srational = [](int32_t p, int32_t q) {
        return [p, q](uint16_t tag, const std::vector<uint32_t>& rest) {
            std::vector<int32_t> pairs{p, q};
            for (uint32_t r : rest) pairs.insert(pairs.end(), {int32_t(r), 1});
            return SRational(tag, pairs);
        };
    };
    return {
        {"DOUBLE +inf", dbl(inf), u32max, s32max, s64max},
        {"DOUBLE -inf", dbl(-inf), 0, s32min, s64min},
        {"DOUBLE NaN", dbl(std::numeric_limits<double>::quiet_NaN()), 0, 0, 0},
        {"DOUBLE -1e300", dbl(-1e300), 0, s32min, s64min},
        {"DOUBLE 1e300", dbl(1e300), u32max, s32max, s64max},
        {"DOUBLE 4294967296.5", dbl(4294967296.5), u32max, s32max, 4294967296},
        {"DOUBLE -2.5", dbl(-2.5), 0, -2, -2},
        {"DOUBLE 40.75", dbl(40.75), 40, 40, 40},
        {"RATIONAL 1/0", rational(1, 0), u32max, s32max, s64max},
        {"RATIONAL 0/0", rational(0, 0), 0, 0, 0},
        {"RATIONAL 4294967295/1", rational(4294967295u, 1), u32max, s32max, 4294967295},
        {"SRATIONAL -1/0", srational(-1, 0), 0, s32min, s64min},
        {"SRATIONAL 7/-2", srational(7, -2), 0, -3, -3},
    };
}
// LONG value(s) that are the file positions of blobs (StripOffsets, JPEGInterchangeFormat ...).
inline Entry BlobOffset(uint16_t tag, int blob, uint16_t type = LONG)
{
    Entry e;
    e.tag = tag;
    e.type = type;
    e.blob = blob;
    return e;
}
inline Entry BlobLength(uint16_t tag, int blob)
{
    Entry e;
    e.tag = tag;
    e.blobLength = blob;
    return e;
}
// An entry whose value is the position of a directory (EXIF pointer 0x8769 and the like); a
// MakerNote directory is rather written as a blob.
inline Entry SubDirectory(uint16_t tag, int directory, uint16_t type = LONG)
{
    Entry e;
    e.tag = tag;
    e.type = type;
    e.directory = directory;
    return e;
}
// An UNDEFINED entry whose bytes are a blob placed elsewhere (the MakerNote entry: count = the
// blob's size, value = its position).
inline Entry BlobEntry(uint16_t tag, int blob)
{
    Entry e;
    e.tag = tag;
    e.type = UNDEFINED;
    e.blob = blob;
    e.blobLength = blob;
    return e;
}

using Directory = std::vector<Entry>;

// `e` in place of the directory's entry of the same tag, or added at the end.
inline void Replace(Directory& d, const Entry& e)
{
    for (Entry& old : d)
        if (old.tag == e.tag) {
            old = e;
            return;
        }
    d.push_back(e);
}

// Serialises a directory at file position `at` (offsets count from `base`): count, entries,
// next-directory word `next`, then the values that do not fit an entry. `blobPos`/`blobSize`/
// `dirPos` resolve the references.
inline QByteArray WriteDirectory(const Directory& dir, bool big, uint32_t at, uint32_t base, uint32_t next,
                                 const std::vector<uint32_t>& blobPos, const std::vector<uint32_t>& blobSize,
                                 const std::vector<uint32_t>& dirPos)
{
    Bytes head{big, {}};
    Bytes extra{big, {}};
    const uint32_t dataStart = at + 2 + 12 * uint32_t(dir.size()) + 4;
    head.u16(uint16_t(dir.size()));
    for (const Entry& e : dir) {
        head.u16(e.tag);
        head.u16(e.type);
        if (e.blob >= 0 && e.blobLength >= 0) {
            head.u32(blobSize[size_t(e.blob)]);
            head.u32(blobPos[size_t(e.blob)] - base);
            continue;
        }
        if (e.blob >= 0 || e.blobLength >= 0 || e.directory >= 0) {
            // A blob holding a list of values (count > 1) is pointed to like any outside value.
            head.u32(e.blob >= 0 ? e.count : 1);
            const uint32_t v = e.blob >= 0 ? blobPos[size_t(e.blob)] - base
                               : e.blobLength >= 0 ? blobSize[size_t(e.blobLength)]
                                                   : dirPos[size_t(e.directory)] - base;
            if (e.type == SHORT) { head.u16(uint16_t(v)); head.u16(0); }
            else head.u32(v);
            continue;
        }
        head.u32(e.count);
        QByteArray v = e.values ? e.values(big) : QByteArray();
        if (v.size() <= 4) {
            v.append(QByteArray(4 - v.size(), '\0'));
            head.data.append(v);
        } else {
            head.u32(dataStart + uint32_t(extra.data.size()) - base);
            extra.data.append(v);
            if (extra.data.size() & 1) extra.u8(0);
        }
    }
    head.u32(next);
    return head.data + extra.data;
}

struct File {
    bool big = false;
    uint16_t magic = 42;
    // Offsets inside the structure count from `base` (the file position of its header).
    uint32_t base = 0;
    std::vector<Directory> chain;
    std::vector<Directory> directories;
    std::vector<std::function<QByteArray(uint32_t position)>> blobs;

    int AddBlob(const QByteArray& bytes)
    {
        blobs.push_back([bytes](uint32_t) { return bytes; });
        return int(blobs.size()) - 1;
    }
    int AddBlob(std::function<QByteArray(uint32_t position)> make)
    {
        blobs.push_back(std::move(make));
        return int(blobs.size()) - 1;
    }
    int AddDirectory(Directory d)
    {
        directories.push_back(std::move(d));
        return int(directories.size()) - 1;
    }

    // The whole structure: header, blobs (each on an even position), then the directories.
    QByteArray Write() const
    {
        Bytes out{big, {}};
        out.data.append(big ? "MM" : "II");
        out.u16(magic);
        out.u32(0);  // IFD0, patched below
        std::vector<uint32_t> blobPos, blobSize;
        for (const auto& make : blobs) {
            if (out.data.size() & 1) out.u8(0);
            const uint32_t pos = base + uint32_t(out.data.size());
            const QByteArray bytes = make(pos);
            blobPos.push_back(pos);
            blobSize.push_back(uint32_t(bytes.size()));
            out.data.append(bytes);
        }
        // Directory positions: sizes first (values do not depend on positions).
        auto sizeOf = [&](const Directory& d) {
            std::vector<uint32_t> zeros(blobs.size() + 1, 0), dz(directories.size() + 1, 0);
            return uint32_t(WriteDirectory(d, big, 0, 0, 0, zeros, zeros, dz).size());
        };
        uint32_t pos = base + uint32_t(out.data.size());
        pos += pos & 1;
        std::vector<uint32_t> dirPos, chainPos;
        for (const Directory& d : directories) {
            dirPos.push_back(pos);
            pos += sizeOf(d);
            pos += pos & 1;
        }
        for (const Directory& d : chain) {
            chainPos.push_back(pos);
            pos += sizeOf(d);
            pos += pos & 1;
        }
        auto place = [&](const Directory& d, uint32_t at, uint32_t next) {
            while (base + uint32_t(out.data.size()) < at) out.u8(0);
            out.data.append(WriteDirectory(d, big, at, base, next, blobPos, blobSize, dirPos));
        };
        for (size_t i = 0; i < directories.size(); ++i) place(directories[i], dirPos[i], 0);
        for (size_t i = 0; i < chain.size(); ++i)
            place(chain[i], chainPos[i], i + 1 < chain.size() ? chainPos[i + 1] - base : 0);
        if (!chain.empty()) out.put32(4, chainPos[0] - base);
        return out.data;
    }
};

// ---- sample packings ---------------------------------------------------------------------

// 16-bit samples in the byte order.
inline QByteArray Pack16(const std::vector<uint16_t>& s, bool big)
{
    Bytes b{big, {}};
    for (uint16_t v : s) b.u16(v);
    return b.data;
}

// 12-bit samples, two in three bytes, most significant bits first (a row of odd length ends
// with a half-filled group).
inline QByteArray Pack12(const std::vector<uint16_t>& s)
{
    QByteArray out;
    uint32_t acc = 0;
    int bits = 0;
    for (uint16_t v : s) {
        acc = (acc << 12) | (v & 0xFFFu);
        bits += 12;
        while (bits >= 8) {
            out.append(char((acc >> (bits - 8)) & 0xFF));
            bits -= 8;
        }
    }
    if (bits > 0) out.append(char((acc << (8 - bits)) & 0xFF));
    return out;
}

// An MSB-first bit writer (for Huffman-coded test data).
struct BitWriter {
    QByteArray out;
    uint64_t acc = 0;
    int bits = 0;
    void put(uint32_t value, int n)
    {
        for (int i = n - 1; i >= 0; --i) {
            acc = (acc << 1) | ((value >> i) & 1u);
            if (++bits == 8) {
                out.append(char(acc & 0xFF));
                acc = 0;
                bits = 0;
            }
        }
    }
    QByteArray finish()
    {
        if (bits) put(0, 8 - bits);
        return out;
    }
};

}  // namespace RawTiffWriter
