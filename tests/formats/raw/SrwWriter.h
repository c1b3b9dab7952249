// Writes Samsung SRW files for the tests from the format's layout: IFD0 (Make, Model, orientation)
// with two sub-directories (a preview directory "SubIFD0" and the raw directory "SubIFD1": size,
// depth, compression, strips, CFA pattern, the row-offset table tags 40976 / 40977) and an EXIF
// directory whose MakerNote is a bare Samsung directory with offsets counted from its first byte.
#pragma once

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "RawTiffWriter.h"

namespace SrwWriter {

struct Options {
    bool big = false;
    uint32_t width = 64, height = 48, bits = 12;
    std::optional<uint32_t> compression = 32769;
    std::optional<QByteArray> make = QByteArray("SAMSUNG");
    std::optional<QByteArray> model = QByteArray("NX-TEST");
    std::optional<uint32_t> orientation;
    QByteArray cfa = QByteArray("\x00\x01\x01\x02", 4);  // empty: no CFAPattern
    // Row-offset table: its offsets (relative to the first strip), or none.
    std::optional<std::vector<uint32_t>> rowOffsets;
    std::optional<uint32_t> tableOffsetValue;  // the value of tag 40976 when not the table's position
    std::optional<uint32_t> tableLength;       // the value of tag 40977 when not 4 x the offsets
    std::optional<uint32_t> loneTableTag;      // tag 40976 with this value and no 40977 (no table)
    // Several strips: their starts inside the raw data and the rows of each (one strip when empty).
    std::vector<uint32_t> stripStarts;
    uint32_t rowsPerStrip = 0;
    // Maker-note entries: WB_RGGBLevelsUncorrected, WB_RGGBLevelsBlack, LensType and extra ids.
    std::vector<uint32_t> wbLevels, wbBlack;
    std::vector<uint32_t> encryptionKey;  // EncryptionKey (0xA020), 11 values
    std::optional<uint32_t> lensType;
    std::vector<uint16_t> extraIds;
    bool makerNote = true;
    QByteArray rawMakerNote;  // the maker note's bytes as given, instead of the entries above
    QByteArray preview;  // JPEG of the preview directory SubIFD0
    // Entries in place of (or besides) those written for the raw directory and the maker note.
    std::vector<RawTiffWriter::Entry> rawEntries, noteEntries;
};

inline QByteArray MakerNote(const Options& o)
{
    using namespace RawTiffWriter;
    Directory d;
    d.push_back(Undefined(1, QByteArray("0100")));
    if (o.lensType) d.push_back(Short(0xA003, {*o.lensType}));
    if (!o.encryptionKey.empty()) d.push_back(Long(0xA020, o.encryptionKey));
    if (!o.wbLevels.empty()) d.push_back(Long(0xA021, o.wbLevels));
    if (!o.wbBlack.empty()) d.push_back(Long(0xA028, o.wbBlack));
    for (uint16_t id : o.extraIds) d.push_back(Short(id, {7}));
    for (const Entry& e : o.noteEntries) Replace(d, e);
    const std::vector<uint32_t> none;
    return WriteDirectory(d, o.big, 0, 0, 0, none, none, none);
}

// `raw` is the stored raw data (one strip, or the rows the row-offset table points into).
inline QByteArray Write(const Options& o, const QByteArray& raw)
{
    using namespace RawTiffWriter;
    File f;
    f.big = o.big;
    const int strip = f.AddBlob(raw);
    int table = -1;
    if (o.rowOffsets) {
        Bytes b{false, {}};  // the table is little-endian whatever the file's order
        for (uint32_t v : *o.rowOffsets) b.u32(v);
        table = f.AddBlob(b.data);
    }
    const int note = o.makerNote ? f.AddBlob(o.rawMakerNote.isEmpty() ? MakerNote(o) : o.rawMakerNote) : -1;
    int jpeg = -1;
    if (!o.preview.isEmpty()) jpeg = f.AddBlob(o.preview);

    Directory rawDir;
    rawDir.push_back(Long(254, {0}));
    rawDir.push_back(Long(256, {o.width}));
    rawDir.push_back(Long(257, {o.height}));
    rawDir.push_back(Short(258, {o.bits}));
    if (o.compression) rawDir.push_back(Short(259, {*o.compression}));
    rawDir.push_back(Short(262, {32803}));
    if (o.stripStarts.empty()) {
        rawDir.push_back(BlobOffset(273, strip));
        rawDir.push_back(Short(277, {1}));
        rawDir.push_back(Long(278, {o.height}));
        rawDir.push_back(BlobLength(279, strip));
    } else {
        // The raw data is the first blob, right after the 8-byte header.
        std::vector<uint32_t> at, length;
        for (size_t i = 0; i < o.stripStarts.size(); ++i) {
            at.push_back(8 + o.stripStarts[i]);
            const uint32_t end = i + 1 < o.stripStarts.size() ? o.stripStarts[i + 1] : uint32_t(raw.size());
            length.push_back(end - o.stripStarts[i]);
        }
        rawDir.push_back(Long(273, at));
        rawDir.push_back(Short(277, {1}));
        rawDir.push_back(Long(278, {o.rowsPerStrip}));
        rawDir.push_back(Long(279, length));
    }
    rawDir.push_back(Short(33421, {2, 2}));
    if (!o.cfa.isEmpty()) {
        Entry e = Undefined(33422, o.cfa);
        e.type = BYTE;
        rawDir.push_back(e);
    }
    if (o.rowOffsets) {
        if (o.tableOffsetValue) rawDir.push_back(Long(40976, {*o.tableOffsetValue}));
        else rawDir.push_back(BlobOffset(40976, table));
        rawDir.push_back(Long(40977, {o.tableLength ? *o.tableLength : uint32_t(o.rowOffsets->size() * 4)}));
    }
    if (o.loneTableTag) rawDir.push_back(Long(40976, {*o.loneTableTag}));
    for (const Entry& e : o.rawEntries) Replace(rawDir, e);
    Directory previewDir;
    previewDir.push_back(Long(254, {1}));
    if (jpeg >= 0) {
        previewDir.push_back(BlobOffset(513, jpeg));
        previewDir.push_back(BlobLength(514, jpeg));
    }
    const int previewId = f.AddDirectory(previewDir);
    const int rawId = f.AddDirectory(rawDir);
    Directory exif;
    exif.push_back(RawTiffWriter::Rational(0x829A, {1, 125}));
    exif.push_back(RawTiffWriter::Rational(0x829D, {40, 10}));
    exif.push_back(Short(0x8827, {800}));
    if (note >= 0) exif.push_back(BlobEntry(0x927C, note));
    exif.push_back(RawTiffWriter::Rational(0x920A, {300, 10}));
    const int exifId = f.AddDirectory(exif);

    Directory ifd0;
    ifd0.push_back(Long(254, {1}));
    if (o.make) ifd0.push_back(Ascii(271, *o.make));
    if (o.model) ifd0.push_back(Ascii(272, *o.model));
    if (o.orientation) ifd0.push_back(Short(274, {*o.orientation}));
    ifd0.push_back(SubDirectory(330, previewId));
    ifd0.push_back(SubDirectory(330, rawId));
    ifd0.push_back(SubDirectory(0x8769, exifId));
    f.chain.push_back(ifd0);
    return f.Write();
}

// 16-bit little-endian words.
inline QByteArray Words(const std::vector<uint16_t>& s) { return RawTiffWriter::Pack16(s, false); }

// 12-bit samples, two in three bytes, least significant bits first: b0 = s0 low 8, b1 = s0 high 4
// | s1 low 4 << 4, b2 = s1 high 8.
inline QByteArray Pack12Low(const std::vector<uint16_t>& s)
{
    QByteArray out;
    for (size_t i = 0; i < s.size(); i += 2) {
        const uint32_t a = s[i] & 0xFFFu, b = i + 1 < s.size() ? s[i + 1] & 0xFFFu : 0u;
        out.append(char(a & 0xFF));
        out.append(char((a >> 8) | ((b & 15u) << 4)));
        out.append(char(b >> 4));
    }
    return out;
}

// Samsung's compressed rows (the form of the row-offset table): per row, blocks of 16 samples with
// a direction bit (0: from the block before), four length codes (3: a new 4-bit length, here 13)
// and the 16 differences, even positions first, each from the sample two (even) or one (odd)
// places before the block (128 in the first block); bits most significant first in 32-bit
// little-endian words, each row on a word of its own. `offsets` receives each row's offset.
// The rows are stored with the top-right and bottom-left samples of every 2 x 2 cell traded.
inline QByteArray CompressSamsung(const std::vector<uint16_t>& scene, uint32_t width, std::vector<uint32_t>& offsets)
{
    const size_t height = width ? scene.size() / width : 0;
    std::vector<uint16_t> s = scene;
    for (size_t y = 0; y + 1 < height; y += 2)
        for (size_t x = 0; x + 1 < width; x += 2) std::swap(s[y * width + x + 1], s[(y + 1) * width + x]);
    QByteArray out;
    offsets.clear();
    for (size_t y = 0; y < height; ++y) {
        offsets.push_back(uint32_t(out.size()));
        uint64_t acc = 0;
        int bits = 0;
        auto put = [&](uint32_t v, int n) {
            acc = (acc << n) | (v & ((1u << n) - 1u));
            bits += n;
            while (bits >= 32) {
                const uint32_t w = uint32_t(acc >> (bits - 32));
                for (int k = 0; k < 4; ++k) out.append(char((w >> (8 * k)) & 0xFF));
                bits -= 32;
            }
        };
        const uint16_t* row = s.data() + y * width;
        for (uint32_t b = 0; b < width; b += 16) {
            put(0, 1);
            for (int c = 0; c < 4; ++c) put(3, 2);
            for (int c = 0; c < 4; ++c) put(13, 4);
            for (int step = 0; step < 16; ++step) {
                const uint32_t k = step < 8 ? 2 * step : 2 * (step - 8) + 1;
                const int pred = b > 0 ? row[b - ((k & 1) ? 1 : 2)] : 128;
                put(uint32_t(int(row[b + k]) - pred) & 0x1FFFu, 13);
            }
        }
        if (bits > 0) put(0, 32 - bits);
    }
    return out;
}

// Bits most significant first.
struct MsbBits {
    QByteArray out;
    uint64_t acc = 0;
    int bits = 0;
    void put(uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i) {
            acc = (acc << 1) | ((v >> i) & 1u);
            if (++bits == 8) {
                out.append(char(acc & 0xFF));
                acc = 0;
                bits = 0;
            }
        }
    }
    void flush()
    {
        if (bits > 0) put(0, 8 - bits);
    }
};

// Samsung's Huffman rows: each sample a difference, coded as a JPEG category from the fixed
// table (code words left-aligned in 16 bits) and its extra bits; the first two samples of a row
// are predicted from the same column two rows up (0 at first), the others from the sample two
// places to the left. The bits run on across rows, most significant first, without stuffing.
inline QByteArray CompressSamsungHuffman(const std::vector<uint16_t>& scene, uint32_t width)
{
    static const unsigned lengths[14] = {6, 5, 4, 4, 3, 2, 2, 3, 4, 7, 8, 9, 10, 10};
    static const unsigned words[14] = {0xD000, 0xD800, 0xF000, 0xC000, 0x0000, 0x8000, 0x4000,
                                       0x2000, 0xE000, 0xD400, 0xD600, 0xD700, 0xD780, 0xD7C0};
    const size_t height = width ? scene.size() / width : 0;
    MsbBits w;
    int vpred[2][2] = {};
    for (size_t y = 0; y < height; ++y) {
        const uint16_t* row = scene.data() + y * width;
        for (uint32_t x = 0; x < width; ++x) {
            const int pred = x < 2 ? vpred[y & 1][x] : row[x - 2];
            if (x < 2) vpred[y & 1][x] = row[x];
            const int d = int(row[x]) - pred;
            int s = 0;
            while ((std::abs(d) >> s) != 0) ++s;
            w.put(words[s] >> (16 - lengths[s]), int(lengths[s]));
            if (s > 0) w.put(uint32_t(d >= 0 ? d : d + (1 << s) - 1), s);
        }
    }
    w.flush();
    w.out.append(QByteArray(8, '\0'));
    return w.out;
}

// Samsung's strips of 16-sample blocks with prediction modes (the reverse of the block decoder
// with a strip header): a 16-byte header (9 bytes, `options`, a word, `initial`, a word), then
// rows of blocks, each row in 32-bit little-endian words filled most significant bit first and
// padded to 16 bytes. A block has, unless `options` says otherwise: every 64 columns a magnitude
// code (0 keeps it, 1 and 2 take 2 off or add 2, 3 gives 12 bits), a mode bit (1 keeps it) or a
// 3-bit mode, a length bit (1 keeps the four lengths) or four 2-bit length codes (0, 1, 2: the
// length two blocks of this history ago, plus 1, minus 1; 3: a 4-bit length after the codes),
// then 16 signed differences, first the samples of the row's parity (even rows: even columns),
// then the others, lengths by the half of the block. A sample is pred + mag + d (2 mag + 1);
// pred is the sample two columns left (`initial` in the first block) in mode 7 and the first
// two rows, else the mean of two samples of the row above (green) or two rows above (red and
// blue) at the mode's offsets. `scene` holds the wanted samples and receives the coded ones
// (the nearest the magnitude allows; columns past the last whole block are 0); `mags` gives the
// magnitude by row and column, and modes other than 7 are used where their neighbours lie
// inside the rows (`edges`: in every block, a neighbour outside the row counting as 0).
// `starts` receives each strip's start.
inline QByteArray CompressSamsung5(std::vector<uint16_t>& scene, uint32_t width, uint32_t rowsPerStrip, uint8_t options,
                                   uint16_t initial, std::vector<uint32_t>& starts,
                                   const std::function<int(uint32_t, uint32_t)>& mags = {}, bool edges = false)
{
    const uint32_t height = width ? uint32_t(scene.size() / width) : 0;
    static const char first[] = "0224468", second[] = "0244668";
    QByteArray out;
    starts.clear();
    std::vector<uint16_t> done(scene.size(), 0);
    for (uint32_t y = 0; y < height; ++y) {
        if (y % rowsPerStrip == 0) {
            starts.push_back(uint32_t(out.size()));
            out.append(QByteArray(9, '\0'));
            out.append(char(options));
            out.append(QByteArray(2, '\0'));
            out.append(char(initial & 0xFF));
            out.append(char(initial >> 8));
            out.append(QByteArray(2, '\0'));
        }
        const uint32_t parity = y & 1;
        uint16_t* row = done.data() + size_t(y) * width;
        const uint16_t* want = scene.data() + size_t(y) * width;
        QByteArray rowBytes;
        uint64_t acc = 0;
        int bits = 0;
        auto put = [&](uint32_t v, int n) {
            for (int i = n - 1; i >= 0; --i) {
                acc = (acc << 1) | ((v >> i) & 1u);
                if (++bits == 32) {
                    for (int k = 0; k < 4; ++k) rowBytes.append(char((acc >> (8 * k)) & 0xFF));
                    acc = 0;
                    bits = 0;
                }
            }
        };
        int history[3][2];
        for (auto& h : history) h[0] = h[1] = y < 2 ? 7 : 4;
        int mag = 0, pmode = 7;
        int len[4] = {};
        for (uint32_t b = 0; b + 15 < width; b += 16) {
            if (!(options & 4) && (b & 63) == 0) {
                const int m = mags ? mags(y, b) : 0;
                if (m == mag) put(0, 2);
                else if (m == mag - 2) put(1, 2);
                else if (m == mag + 2) put(2, 2);
                else {
                    put(3, 2);
                    put(uint32_t(m), 12);
                }
                mag = m;
            }
            // Modes other than 7 read the rows above from 5 columns before to 5 after the block.
            const bool inside = y >= 2 && (edges || (b >= 16 && b + 21 <= width));
            int mode = inside ? int((b / 16 + y) % 8) : 7;
            if (options & 2) {
                if (mode != 7) mode = 3;
                put(mode == 3 ? 1 : 0, 1);
            } else if (mode == pmode) {
                put(1, 1);
            } else {
                put(0, 1);
                put(uint32_t(mode), 3);
            }
            pmode = mode;
            // The differences in coding order, with the lengths they need.
            int d[2][8], need[4] = {1, 1, 1, 1};
            uint32_t col[2][8];
            int preds[2][8];
            for (uint32_t pass = 0; pass < 2; ++pass)
                for (uint32_t q = (parity ^ pass), i = 0; q < 16; q += 2, ++i) {
                    const uint32_t x = b + q;
                    int pred;
                    if (pmode == 7 || y < 2) {
                        pred = b > 0 ? row[b - 2 + (x & 1)] : initial;
                    } else {
                        const bool green = (x & 1) == parity;
                        auto P = [&](int k) -> int {
                            if (green) k += parity ? -1 : 1;
                            if (k < 0 || k >= int(width)) return 0;
                            return done[size_t(y - (green ? 1 : 2)) * width + size_t(k)];
                        };
                        pred = (P(int(x) - 4 + (first[pmode] - '0')) + P(int(x) - 4 + (second[pmode] - '0')) + 1) >> 1;
                    }
                    const int step = 2 * mag + 1;
                    const double ideal = double(int(want[x]) - pred - mag) / step;
                    int v = int(std::lround(ideal));
                    while (pred + mag + v * step < 0) ++v;
                    while (pred + mag + v * step > 65535) --v;
                    d[pass][i] = v;
                    col[pass][i] = x;
                    preds[pass][i] = pred;
                    int n = 1;
                    while (v < -(1 << (n - 1)) || v >= (1 << (n - 1))) ++n;
                    int& g = need[(q >> 3) + 2 * pass];
                    g = std::max(g, n);
                }
            const bool keep = len[0] >= need[0] && len[1] >= need[1] && len[2] >= need[2] && len[3] >= need[3] &&
                              len[0] > 0 && len[1] > 0 && len[2] > 0 && len[3] > 0;
            if (!(options & 1)) put(keep ? 1 : 0, 1);
            if ((options & 1) || !keep) {
                unsigned code[4];
                for (int c = 0; c < 4; ++c) {
                    const uint32_t g = (parity * 2 + uint32_t(c & 1)) % 3;
                    const int base = history[g][0];
                    if (base - 1 >= need[c] && base - 1 >= 1) code[c] = 2, len[c] = base - 1;
                    else if (base >= need[c]) code[c] = 0, len[c] = base;
                    else if (base + 1 >= need[c]) code[c] = 1, len[c] = base + 1;
                    else code[c] = 3, len[c] = need[c];
                    history[g][0] = history[g][1];
                    history[g][1] = len[c];
                }
                for (unsigned c : code) put(c, 2);
                for (int c = 0; c < 4; ++c)
                    if (code[c] == 3) put(uint32_t(len[c]), 4);
            }
            for (uint32_t pass = 0; pass < 2; ++pass)
                for (uint32_t i = 0; i < 8; ++i) {
                    const uint32_t q = col[pass][i] - b;
                    const int L = len[(q >> 3) + 2 * pass];
                    put(uint32_t(d[pass][i]) & ((1u << L) - 1u), L);
                    row[col[pass][i]] = uint16_t(preds[pass][i] + mag + d[pass][i] * (2 * mag + 1));
                }
        }
        if (bits > 0) put(0, 32 - bits);
        while (rowBytes.size() % 16) rowBytes.append('\0');
        out.append(rowBytes);
    }
    scene = done;
    return out;
}

}  // namespace SrwWriter
