// Writes DNG files from the published DNG tag layout for the tests, the fuzz seeds and the
// benchmark: one raw image (strips or tiles, 8 to 16-bit integer or 16/24/32-bit float samples,
// little- or big-endian), optionally behind a reduced preview in IFD0, with the colour, level,
// opcode and map tags the caller sets. Payloads of compressed strips or tiles can be supplied by
// the caller (`chunks`), otherwise the samples are stored uncompressed (bit-packed, most
// significant bit first, each row starting on a byte).
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QByteArray>

namespace DngWriter {

// Builds a TIFF-structured file in memory. The caller fills a File with samples and tags, and
// Write adds the image tags, cuts the samples into strips or tiles through packRows, serialises
// one or two directories and appends the pixel data. Directory values are encoded as they are set,
// in the byte order the Ifd was constructed with. Data positions are known last, so the offset
// tags go out as zeros and are overwritten in place once the data has been laid down. Opcodes
// builds its byte string separately, to be stored as the value of a tag.
struct Entry {
    uint16_t type = 0;
    // Counts values of the type, not bytes: three SHORTs have count 3 and six bytes, one RATIONAL
    // has count 1 and eight.
    uint32_t count = 0;
    QByteArray bytes;  // in the file's byte order
};

// Collects the tags of one directory. Setting a tag again replaces its earlier value.
class Ifd {
public:
    explicit Ifd(bool big) : m_big(big) {}
    // Writes the low 16 bits of v; higher bits are dropped without a check.
    void put16(QByteArray& b, uint32_t v) const
    {
        if (m_big) {
            b.append(char(v >> 8));
            b.append(char(v));
        } else {
            b.append(char(v));
            b.append(char(v >> 8));
        }
    }
    // 0x01020304 goes out as 01 02 03 04 in a big-endian file and as 04 03 02 01 in a
    // little-endian one.
    void put32(QByteArray& b, uint32_t v) const
    {
        if (m_big) {
            for (int s = 24; s >= 0; s -= 8) b.append(char(v >> s));
        } else {
            for (int s = 0; s <= 24; s += 8) b.append(char(v >> s));
        }
    }
    void put64(QByteArray& b, uint64_t v) const
    {
        if (m_big) {
            for (int s = 56; s >= 0; s -= 8) b.append(char(v >> s));
        } else {
            for (int s = 0; s <= 56; s += 8) b.append(char(v >> s));
        }
    }
    // The count is the number of bytes, so the type has to be one whose values are a single byte
    // wide, such as 1 (BYTE) or 7 (UNDEFINED).
    void bytes(uint16_t tag, uint16_t type, const std::vector<uint8_t>& v)
    {
        m_entries[tag] = {type, uint32_t(v.size()), QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size()))};
    }
    void bytes(uint16_t tag, uint16_t type, const QByteArray& v) { m_entries[tag] = {type, uint32_t(v.size()), v}; }
    void ascii(uint16_t tag, const std::string& s)
    {
        // The terminating NUL is stored and counted, as TIFF asks of ASCII values: "Synthetic"
        // gives count 10.
        QByteArray b(s.c_str(), int(s.size()) + 1);
        m_entries[tag] = {2, uint32_t(b.size()), b};
    }
    void shorts(uint16_t tag, const std::vector<uint32_t>& v)
    {
        Entry e{3, uint32_t(v.size()), {}};
        for (uint32_t x : v) put16(e.bytes, x);
        m_entries[tag] = e;
    }
    void longs(uint16_t tag, const std::vector<uint32_t>& v)
    {
        Entry e{4, uint32_t(v.size()), {}};
        for (uint32_t x : v) put32(e.bytes, x);
        m_entries[tag] = e;
    }
    // SRATIONAL values with a denominator of 10000 (RATIONAL when `unsignedRational`).
    void rationals(uint16_t tag, const std::vector<double>& v, bool unsignedRational = false)
    {
        Entry e{uint16_t(unsignedRational ? 5 : 10), uint32_t(v.size()), {}};
        for (double x : v) {
            // Adding half with the sign of x before the truncating cast rounds to the nearest
            // step: -1.5 becomes -15000.5 and then -15000. The scaled value has to fit 32 signed
            // bits, so x must stay below about 214748 in magnitude.
            put32(e.bytes, uint32_t(int32_t(x * 10000.0 + (x >= 0 ? 0.5 : -0.5))));
            put32(e.bytes, 10000);
        }
        m_entries[tag] = e;
    }
    void floats(uint16_t tag, const std::vector<float>& v)
    {
        Entry e{11, uint32_t(v.size()), {}};
        for (float x : v) {
            uint32_t bits;
            // The bit pattern is taken as an integer so that put32 can order its bytes like those
            // of other values.
            std::memcpy(&bits, &x, 4);
            put32(e.bytes, bits);
        }
        m_entries[tag] = e;
    }
    void doubles(uint16_t tag, const std::vector<double>& v)
    {
        Entry e{12, uint32_t(v.size()), {}};
        for (double x : v) {
            uint64_t bits;
            std::memcpy(&bits, &x, 8);
            put64(e.bytes, bits);
        }
        m_entries[tag] = e;
    }
    void remove(uint16_t tag) { m_entries.erase(tag); }
    bool has(uint16_t tag) const { return m_entries.count(tag) != 0; }
    // Mutable access to the ordered map; Write walks it to serialise the directory.
    std::map<uint16_t, Entry>& entries() { return m_entries; }

private:
    bool m_big;
    // Sorted by tag number, which gives the ascending order TIFF requires of directory entries
    // however the caller set them.
    std::map<uint16_t, Entry> m_entries;
};

// Big-endian opcode list bytes.
class Opcodes {
public:
    // The byte order is fixed here, because DNG stores opcode lists big-endian even in a
    // little-endian file.
    void u32(uint32_t v)
    {
        for (int s = 24; s >= 0; s -= 8) m_body.append(char(v >> s));
    }
    void f64(double d)
    {
        uint64_t b;
        std::memcpy(&b, &d, 8);
        for (int s = 56; s >= 0; s -= 8) m_body.append(char(b >> s));
    }
    void f32(float f)
    {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        u32(b);
    }
    // Starts an opcode; its parameter bytes follow until the next begin() or bytes().
    void begin(uint32_t id, uint32_t flags = 0, uint32_t version = 0x01030000)
    {
        // The previous opcode's length has to be filled in before m_lengthAt moves on to the new
        // one.
        close();
        m_count++;
        u32(id);
        u32(version);
        u32(flags);
        // Remembers where the length field starts; the zero written next holds its place until
        // close() knows the size.
        m_lengthAt = m_body.size();
        u32(0);
    }
    // Closes the last opcode and puts the opcode count in front. A second call gives the same
    // bytes, since close() then finds nothing open.
    QByteArray bytes()
    {
        close();
        QByteArray out;
        for (int s = 24; s >= 0; s -= 8) out.append(char(m_count >> s));
        return out + m_body;
    }

private:
    void close()
    {
        if (m_lengthAt < 0) return;
        // The four bytes of the length field are not part of the length. For a first opcode with
        // one f64 the field is at 12 and the body ends at 24, so the length is 24 - 12 - 4 = 8.
        const uint32_t n = uint32_t(m_body.size() - m_lengthAt - 4);
        for (int i = 0; i < 4; ++i) m_body[m_lengthAt + i] = char(n >> (24 - 8 * i));
        m_lengthAt = -1;
    }
    QByteArray m_body;
    uint32_t m_count = 0;
    // Position of the open opcode's length field in m_body, or -1 when no opcode is open.
    int m_lengthAt = -1;
};

struct Raw {
    uint32_t width = 0, height = 0;
    uint32_t spp = 1;
    uint32_t bits = 16;
    uint32_t sampleFormat = 1;  // 3: float (bits 16, 24 or 32)
    // May be shorter than the image needs: packRows writes 0 for samples that are not there.
    std::vector<double> samples;  // row-major, spp interleaved; integers or float values
    uint32_t tileWidth = 0, tileLength = 0;  // both non-zero: tiled
    uint32_t rowsPerStrip = 0;               // 0: one strip
    uint32_t compression = 1;
    // Compressed payloads, one per strip or tile in order; empty: uncompressed samples.
    std::vector<QByteArray> chunks;
};

inline uint16_t halfBits(float f)
{
    uint32_t x;
    std::memcpy(&x, &f, 4);
    const uint32_t sign = (x >> 16) & 0x8000u;
    int e = int((x >> 23) & 0xFF) - 127 + 15;
    uint32_t m = x & 0x7FFFFFu;
    // An exponent field of all ones is infinity or NaN. A NaN keeps a fraction bit, since without
    // one it would turn into infinity.
    if (((x >> 23) & 0xFF) == 0xFF) return uint16_t(sign | 0x7C00u | (m ? 0x200u : 0));
    // Magnitudes from 65536 up have no half value and become infinity.
    if (e >= 31) return uint16_t(sign | 0x7C00u);
    // Subnormal halves: the implicit leading one is made explicit and shifted into the fraction.
    // For 2^-24, e is -9 and the shift 23, which leaves 1, the smallest half above zero. Below e =
    // -10 even rounding gives 0, so just the sign is kept.
    if (e <= 0) {
        if (e < -10) return uint16_t(sign);
        m |= 0x800000u;
        const int shift = 14 - e;
        uint32_t h = m >> shift;
        if ((m >> (shift - 1)) & 1u) ++h;
        return uint16_t(sign | h);
    }
    uint32_t h = sign | (uint32_t(e) << 10) | (m >> 13);
    // Bit 12 is the highest one dropped. A carry may run into the exponent, which is the right
    // result: 65520 goes from 0x7BFF to 0x7C00, infinity.
    if (m & 0x1000u) ++h;
    return uint16_t(h);
}

// DNG 24-bit float: sign, 7-bit exponent (bias 63), 16-bit fraction; exact for the values the
// tests use (no rounding of longer fractions).
inline uint32_t float24Bits(float f)
{
    // Zero needs its own path: its exponent field would be rebiased to -64, which masks to 64 and
    // would read as 2.0.
    if (f == 0) return 0;
    uint32_t x;
    std::memcpy(&x, &f, 4);
    const uint32_t sign = x >> 31;
    const int e = int((x >> 23) & 0xFF) - 127 + 63;
    const uint32_t frac = (x & 0x7FFFFFu) >> 7;
    // 1.0 has e = 63 and no fraction, so it gives 0x3F0000.
    return (sign << 23) | (uint32_t(e & 0x7F) << 16) | frac;
}

// The uncompressed bytes of a run of rows of `rowSamples` samples each.
inline QByteArray packRows(const Raw& raw, const Ifd& order, bool big, size_t first, size_t rows, size_t rowSamples,
                           size_t stride, size_t columnsPresent)
{
    // `first` is the index of the run's first sample and `stride` the distance between rows in
    // raw.samples, while `rowSamples` is how many samples a row puts out. Pixels from
    // `columnsPresent` on are written as 0, which fills the part of a tile beyond the image.
    QByteArray out;
    for (size_t r = 0; r < rows; ++r) {
        // The accumulator starts anew with each row, so bits never carry from one row into the
        // next.
        uint64_t acc = 0;
        int have = 0;
        for (size_t i = 0; i < rowSamples; ++i) {
            double v = 0;
            const size_t column = i / raw.spp;
            if (column < columnsPresent) {
                const size_t at = first + r * stride + i;
                if (at < raw.samples.size()) v = raw.samples[at];
            }
            if (raw.sampleFormat == 3) {
                if (raw.bits == 16) {
                    order.put16(out, halfBits(float(v)));
                } else if (raw.bits == 24) {
                    const uint32_t b = float24Bits(float(v));
                    if (big) {
                        out.append(char(b >> 16)), out.append(char(b >> 8)), out.append(char(b));
                    } else {
                        out.append(char(b)), out.append(char(b >> 8)), out.append(char(b >> 16));
                    }
                } else {
                    const float f = float(v);
                    uint32_t b;
                    std::memcpy(&b, &f, 4);
                    order.put32(out, b);
                }
                continue;
            }
            const uint32_t s = uint32_t(v);
            if (raw.bits == 16) {
                order.put16(out, s);
            } else if (raw.bits == 8) {
                out.append(char(s));
            } else if (raw.bits == 32) {
                order.put32(out, s);
            } else if (raw.bits == 24) {
                // The unwanted top byte comes first in big-endian order and last in little-endian
                // order.
                QByteArray b;
                order.put32(b, s);
                out += big ? b.mid(1) : b.left(3);
            } else {
                // Other depths are packed bit by bit. With 12 bits, 0xABC and 0xDEF give AB, then
                // CD and EF, four bits waiting in between. Bytes already written stay in the upper
                // bits of acc and do no harm, since the casts below keep the low eight.
                acc = (acc << raw.bits) | (s & ((1u << raw.bits) - 1));
                have += int(raw.bits);
                while (have >= 8) {
                    out.append(char(acc >> (have - 8)));
                    have -= 8;
                }
            }
        }
        // The last bits of a row are moved to the top of a byte and followed by zeros: a lone
        // 12-bit 0xABC ends as AB C0.
        if (have > 0) out.append(char(acc << (8 - have)));
    }
    return out;
}

struct File {
    bool big = false;
    // Where the raw image lives: IFD0 (NewSubfileType 0) or, with a preview, SubIFD0.
    bool rawInSubIfd = false;
    uint32_t previewWidth = 0, previewHeight = 0;  // an 8-bit RGB preview in IFD0
    Raw raw;
    Ifd ifd0{false};
    Ifd rawIfd{false};

    // Both directories get the byte order here. Changing `big` afterwards would not reach them,
    // and packed samples and directory values would then disagree.
    explicit File(bool bigEndian = false) : big(bigEndian), ifd0(bigEndian), rawIfd(bigEndian) {}
};

// Image tags of the raw directory from `raw`, and DNGVersion 1.4 with the usual camera tags in
// IFD0 unless the caller set them.
inline QByteArray Write(File& f)
{
    Raw& raw = f.raw;
    Ifd& ifd0 = f.ifd0;
    // The directory that describes the raw image; tags set on the other one do not affect it.
    Ifd& ri = f.rawInSubIfd ? f.rawIfd : f.ifd0;
    if (!ifd0.has(50706)) ifd0.bytes(50706, 1, std::vector<uint8_t>{1, 4, 0, 0});
    if (!ifd0.has(272)) ifd0.ascii(272, "Synthetic");
    if (!ifd0.has(271)) ifd0.ascii(271, "Quorvane");
    if (!ifd0.has(50708)) ifd0.ascii(50708, "Synthetic");
    if (!ri.has(254)) ri.longs(254, {0});
    ri.longs(256, {raw.width});
    ri.longs(257, {raw.height});
    std::vector<uint32_t> bps(raw.spp, raw.bits);
    ri.shorts(258, bps);
    ri.shorts(259, {raw.compression});
    // CFA data for one or two samples per pixel, LinearRaw from three on, unless the caller chose
    // a value.
    if (!ri.has(262)) ri.shorts(262, {raw.spp >= 3 ? 34892u : 32803u});
    ri.shorts(277, {raw.spp});
    if (raw.sampleFormat != 1) ri.shorts(339, std::vector<uint32_t>(raw.spp, raw.sampleFormat));
    ri.shorts(284, {1});

    const bool tiled = raw.tileWidth && raw.tileLength;
    // Supplied payloads are stored as they are, and have to follow the order of the loops below:
    // tiles row by row from the top left, strips from the top.
    std::vector<QByteArray> chunks = raw.chunks;
    if (chunks.empty()) {
        if (tiled) {
            for (uint32_t ty = 0; ty < raw.height; ty += raw.tileLength)
                for (uint32_t tx = 0; tx < raw.width; tx += raw.tileWidth) {
                    QByteArray tile;
                    for (uint32_t r = 0; r < raw.tileLength; ++r) {
                        const uint32_t y = ty + r;
                        // With width 100 and tiles of 64 the second tile has 36 real columns and
                        // 28 of zeros. Rows below the image have none, yet are still written,
                        // because TIFF tiles are stored at full size.
                        const size_t cols = y < raw.height ? std::min(raw.tileWidth, raw.width - tx) : 0;
                        tile += packRows(raw, ri, f.big, (size_t(y) * raw.width + tx) * raw.spp, 1,
                                         size_t(raw.tileWidth) * raw.spp, size_t(raw.width) * raw.spp, cols);
                    }
                    chunks.push_back(tile);
                }
        } else {
            const uint32_t rps = raw.rowsPerStrip ? raw.rowsPerStrip : raw.height;
            for (uint32_t y = 0; y < raw.height; y += rps) {
                const uint32_t rows = std::min(rps, raw.height - y);
                chunks.push_back(packRows(raw, ri, f.big, size_t(y) * raw.width * raw.spp, rows,
                                          size_t(raw.width) * raw.spp, size_t(raw.width) * raw.spp, raw.width));
            }
        }
    }
    if (tiled) {
        ri.longs(322, {raw.tileWidth});
        ri.longs(323, {raw.tileLength});
    } else {
        ri.longs(278, {raw.rowsPerStrip ? raw.rowsPerStrip : raw.height});
    }
    const uint16_t offsetsTag = tiled ? 324 : 273, countsTag = tiled ? 325 : 279;
    std::vector<uint32_t> counts, zeros(chunks.size(), 0);
    for (const QByteArray& c : chunks) counts.push_back(uint32_t(c.size()));
    // One zero per chunk reserves the space, so the directory has its final size before positions
    // are worked out.
    ri.longs(offsetsTag, zeros);
    ri.longs(countsTag, counts);

    QByteArray preview;
    if (f.rawInSubIfd) {
        // At least 1 x 1, so IFD0 has a strip even when no preview size was set.
        const uint32_t pw = std::max(1u, f.previewWidth), ph = std::max(1u, f.previewHeight);
        ifd0.longs(254, {1});
        ifd0.longs(256, {pw});
        ifd0.longs(257, {ph});
        ifd0.shorts(258, {8, 8, 8});
        ifd0.shorts(259, {1});
        ifd0.shorts(262, {2});
        ifd0.shorts(277, {3});
        ifd0.longs(278, {ph});
        for (uint32_t i = 0; i < pw * ph; ++i) preview.append(char(i * 7)), preview.append(char(128)), preview.append(char(200));
        ifd0.longs(273, {0});
        ifd0.longs(279, {uint32_t(preview.size())});
        ifd0.longs(330, {0});
    }

    // Layout: header, IFD0, its values, the raw IFD and its values, then the data.
    QByteArray out(f.big ? "MM" : "II");
    ifd0.put16(out, 42);
    ifd0.put32(out, 8);
    struct Pending {
        int at;
        uint16_t tag;
        bool raw;
    };
    std::vector<Pending> patches;
    auto writeIfd = [&](Ifd& ifd, bool isRaw) {
        auto& entries = ifd.entries();
        const int start = out.size();
        // The directory takes 2 bytes for its count, 12 per entry and 4 for the next offset;
        // longer values follow. Ten entries at offset 8 put the values at 134.
        const int valuesAt = start + 2 + int(entries.size()) * 12 + 4;
        QByteArray dir, values;
        ifd.put16(dir, uint32_t(entries.size()));
        for (auto& [tag, e] : entries) {
            ifd.put16(dir, tag);
            ifd.put16(dir, e.type);
            ifd.put32(dir, e.count);
            // TIFF keeps values of up to four bytes inside the entry, at its left end in either
            // byte order. A single offset is therefore patched in the directory itself, several of
            // them in the value area.
            if (e.bytes.size() <= 4) {
                if (tag == 273 || tag == 324 || tag == 330) patches.push_back({start + dir.size(), tag, isRaw});
                dir += e.bytes.leftJustified(4, '\0');
            } else {
                if (tag == 273 || tag == 324) patches.push_back({valuesAt + values.size(), tag, isRaw});
                ifd.put32(dir, uint32_t(valuesAt + values.size()));
                values += e.bytes;
                // Keeps the next value, and the directory that may follow, on an even offset as
                // TIFF requires.
                if (values.size() % 2) values.append('\0');
            }
        }
        // No further directory in the chain; the raw directory is reached through tag 330 instead.
        ifd.put32(dir, 0);
        out += dir + values;
    };
    writeIfd(ifd0, !f.rawInSubIfd);
    int subAt = 0;
    if (f.rawInSubIfd) {
        subAt = out.size();
        writeIfd(f.rawIfd, true);
    }
    std::vector<uint32_t> offsets;
    for (const QByteArray& c : chunks) {
        offsets.push_back(uint32_t(out.size()));
        out += c;
        // The padding byte is not included in the byte counts, which were taken from the chunks
        // themselves.
        if (out.size() % 2) out.append('\0');
    }
    const uint32_t previewAt = uint32_t(out.size());
    out += preview;
    // Overwrites four bytes without changing the size, so positions already recorded stay valid.
    auto poke = [&](int at, uint32_t v) {
        QByteArray b;
        ifd0.put32(b, v);
        for (int i = 0; i < 4; ++i) out[at + i] = b[i];
    };
    for (const Pending& p : patches) {
        if (p.tag == 330) {
            poke(p.at, uint32_t(subAt));
        } else if (p.raw) {
            for (size_t i = 0; i < offsets.size(); ++i) poke(p.at + int(4 * i), offsets[i]);
        } else {
            poke(p.at, previewAt);
        }
    }
    return out;
}

// A Bayer (pattern 0 1 1 2 unless given) camera file of the usual tags: identity-like colour matrix,
// D65 illuminant, neutral as-shot white.
inline void SetCamera(File& f, std::vector<uint8_t> pattern = {0, 1, 1, 2})
{
    f.ifd0.rationals(50721, {1.0, 0, 0, 0, 1.0, 0, 0, 0, 1.0});
    f.ifd0.shorts(50778, {21});
    f.ifd0.rationals(50728, {1.0, 1.0, 1.0}, true);
    // Reads rawInSubIfd, so that flag has to be set before this call or the mosaic tags land in
    // the wrong directory.
    Ifd& ri = f.rawInSubIfd ? f.rawIfd : f.ifd0;
    ri.shorts(33421, {2, 2});
    ri.bytes(33422, 1, pattern);
}

}  // namespace DngWriter
