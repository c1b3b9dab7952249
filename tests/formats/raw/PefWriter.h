// Writes Pentax PEF files for the tests from the PEF layout: IFD0 with the raw strips (16-bit
// samples, packed 12-bit or Pentax Huffman-coded), the EXIF directory with the shot data, the
// colour-filter pattern and the MakerNote entry, the Pentax maker note ("AOC" form with offsets
// from the file start, or "PENTAX" form with offsets from the note) and optional JPEG previews
// in IFD1 and IFD2.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "RawTiffWriter.h"

namespace PefWriter {

// Named one by one: test files that also use the reader's namespace see no two of a name.
using RawTiffWriter::Ascii;
using RawTiffWriter::BitWriter;
using RawTiffWriter::BlobEntry;
using RawTiffWriter::BlobLength;
using RawTiffWriter::BlobOffset;
using RawTiffWriter::Bytes;
using RawTiffWriter::Directory;
using RawTiffWriter::Entry;
using RawTiffWriter::File;
using RawTiffWriter::Long;
using RawTiffWriter::Pack12;
using RawTiffWriter::Pack16;
using RawTiffWriter::Rational;
using RawTiffWriter::Short;
using RawTiffWriter::SubDirectory;
using RawTiffWriter::Undefined;
using RawTiffWriter::WriteDirectory;
using RawTiffWriter::LONG;

// The Huffman table of the tests: code counts per length 1..16 and the difference lengths in
// code order (a canonical code, as the camera writes).
inline const std::vector<uint8_t>& TableCounts()
{
    static const std::vector<uint8_t> c = {0, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0};
    return c;
}
inline const std::vector<uint8_t>& TableValues()
{
    static const std::vector<uint8_t> v = {3, 4, 2, 5, 1, 6, 0, 7, 8, 9, 10, 11, 12, 13, 14};
    return v;
}

struct Code {
    uint32_t bits = 0;
    int length = 0;
};

// Canonical codes of the table, by difference length.
inline std::vector<Code> Codes()
{
    std::vector<Code> codes(17);
    uint32_t code = 0;
    size_t k = 0;
    for (int len = 1; len <= 16; ++len) {
        for (int i = 0; i < TableCounts()[size_t(len - 1)]; ++i) codes[TableValues()[k++]] = {code++, len};
        code <<= 1;
    }
    return codes;
}

// The maker note's HuffmanTable value: word w with (w + 12) & 15 = n, 12 unused bytes, the n
// 16-bit code words (left-aligned to 12 bits) by difference length, then the n code lengths.
inline QByteArray HuffmanTableValue(bool big)
{
    const std::vector<Code> codes = Codes();
    const unsigned n = unsigned(TableValues().size());
    Bytes b{big, {}};
    b.u16(uint16_t((n + 16 - 12) & 15));
    b.data.append(QByteArray(12, '\0'));
    for (unsigned i = 0; i < n; ++i) b.u16(uint16_t(codes[i].bits << (12 - codes[i].length)));
    for (unsigned i = 0; i < n; ++i) b.u8(uint8_t(codes[i].length));
    return b.data;
}

// Rows `row0` .. `row0 + rows - 1` of a w-wide frame coded as the Pentax codec reads them: per
// sample the Huffman code of the difference's bit length, then the difference (JPEG style); the
// first two samples of a row predicted from the same column two rows up (0 above the frame), the
// others from the sample two places left.
inline QByteArray HuffmanEncode(const std::vector<uint16_t>& s, uint32_t w, uint32_t row0, uint32_t rows)
{
    const std::vector<Code> codes = Codes();
    BitWriter out;
    for (uint32_t y = row0; y < row0 + rows; ++y) {
        int hpred[2] = {};
        for (uint32_t x = 0; x < w; ++x) {
            const int v = s[size_t(y) * w + x];
            const int pred = x < 2 ? (y >= 2 ? s[size_t(y - 2) * w + x] : 0) : hpred[x & 1];
            const int diff = v - pred;
            int len = 0;
            while ((std::abs(diff) >> len) != 0) ++len;
            out.put(codes[size_t(len)].bits, codes[size_t(len)].length);
            if (len) out.put(uint32_t(diff < 0 ? diff + (1 << len) - 1 : diff), len);
            hpred[x & 1] = v;
        }
    }
    return out.finish();
}

struct Pef {
    bool big = true;
    uint32_t width = 64, height = 48;
    uint32_t bits = 12;            // BitsPerSample written (0: none)
    uint32_t compression = 65535;  // 1, 32773, 65535
    uint32_t rowsPerStrip = 0;     // 0: one strip, no RowsPerStrip entry
    std::vector<uint16_t> samples;  // width x height raw samples
    QByteArray make = "PENTAX Corporation";
    QByteArray model = "PENTAX K-S2";
    uint32_t orientation = 0;       // 0: no entry
    QByteArray cfa = QByteArray("\x00\x01\x01\x02", 4);  // EXIF CFAPattern codes (2 x 2)
    bool withCfa = true;
    // Maker note.
    bool makerNote = true;
    bool formA = true;               // "AOC" (offsets from the file) or "PENTAX" (from the note)
    bool noteBig = true;             // the note's byte-order mark
    std::vector<uint32_t> whitePoint;  // 0x0201, four values
    std::vector<uint32_t> blackLevel;  // 0x0200
    int64_t modelId = -1;              // 0x0005
    std::vector<uint32_t> lensType;    // 0x003F bytes
    bool huffmanTable = true;          // 0x0220 (written when compression is 65535)
    QByteArray huffmanValue;           // replaces the table when not empty
    std::vector<Entry> extraNote;      // further maker-note entries
    // Previews (JPEG streams) of IFD1 and IFD2.
    QByteArray preview1, preview2;
    double exposure[2] = {1, 125};
    double fNumber[2] = {56, 10};
};

// The raw strips' bytes for one strip of `rows` rows starting at `row`.
inline QByteArray StripBytes(const Pef& p, uint32_t row, uint32_t rows)
{
    if (p.compression == 65535) return HuffmanEncode(p.samples, p.width, row, rows);
    std::vector<uint16_t> part(p.samples.begin() + ptrdiff_t(size_t(row) * p.width),
                               p.samples.begin() + ptrdiff_t(size_t(row + rows) * p.width));
    // Packed rows follow each other without padding; a strip ends on a byte.
    if (p.compression == 32773) return Pack12(part);
    return Pack16(part, p.big);
}

// The maker note's bytes at file position `pos`.
inline QByteArray MakerNote(const Pef& p, uint32_t pos)
{
    Directory d;
    if (p.modelId >= 0) d.push_back(Long(0x0005, {uint32_t(p.modelId)}));
    if (!p.lensType.empty()) d.push_back(RawTiffWriter::Byte(0x003F, p.lensType));
    if (!p.blackLevel.empty()) d.push_back(Short(0x0200, p.blackLevel));
    if (!p.whitePoint.empty()) d.push_back(Short(0x0201, p.whitePoint));
    if (p.compression == 65535 && p.huffmanTable)
        d.push_back(Undefined(0x0220, p.huffmanValue.isEmpty() ? HuffmanTableValue(p.noteBig) : p.huffmanValue));
    for (const Entry& e : p.extraNote) d.push_back(e);
    QByteArray head = p.formA ? QByteArray("AOC\0", 4) : QByteArray("PENTAX \0", 8);
    head += p.noteBig ? "MM" : "II";
    const uint32_t dirAt = pos + uint32_t(head.size());
    // Form A values count from the file start, form B from the note's start.
    const uint32_t base = p.formA ? 0 : pos;
    return head + WriteDirectory(d, p.noteBig, dirAt, base, 0, {}, {}, {});
}

inline QByteArray Write(const Pef& p)
{
    File f;
    f.big = p.big;
    const uint32_t rps = p.rowsPerStrip ? p.rowsPerStrip : p.height;
    std::vector<int> strips;
    for (uint32_t row = 0; row < p.height; row += rps)
        strips.push_back(f.AddBlob(StripBytes(p, row, std::min(rps, p.height - row))));
    int note = -1;
    if (p.makerNote) note = f.AddBlob([p](uint32_t pos) { return MakerNote(p, pos); });
    int jpeg1 = p.preview1.isEmpty() ? -1 : f.AddBlob(p.preview1);
    int jpeg2 = p.preview2.isEmpty() ? -1 : f.AddBlob(p.preview2);

    Directory exif = {Rational(0x829A, {uint32_t(p.exposure[0]), uint32_t(p.exposure[1])}),
                      Rational(0x829D, {uint32_t(p.fNumber[0]), uint32_t(p.fNumber[1])}), Short(0x8827, {200})};
    if (note >= 0) exif.push_back(BlobEntry(0x927C, note));
    if (p.withCfa) {
        Bytes cfa{p.big, {}};
        cfa.u16(2);
        cfa.u16(2);
        exif.push_back(Undefined(0xA302, cfa.data + p.cfa));
    }
    const int exifDir = f.AddDirectory(exif);

    Directory ifd0 = {Long(0x0100, {p.width}), Long(0x0101, {p.height})};
    if (p.bits) ifd0.push_back(Short(0x0102, {p.bits}));
    ifd0.push_back(Short(0x0103, {p.compression}));
    if (!p.make.isEmpty()) ifd0.push_back(Ascii(0x010F, p.make));
    ifd0.push_back(Ascii(0x0110, p.model));
    // StripOffsets: one LONG per strip, resolved at write time.
    if (strips.size() == 1) {
        ifd0.push_back(BlobOffset(0x0111, strips[0]));
    } else {
        Entry e;
        e.tag = 0x0111;
        e.type = LONG;
        e.count = uint32_t(strips.size());
        ifd0.push_back(e);  // patched below through a blob of offsets
    }
    if (p.orientation) ifd0.push_back(Short(0x0112, {p.orientation}));
    if (p.rowsPerStrip) ifd0.push_back(Long(0x0116, {p.rowsPerStrip}));
    ifd0.push_back(Rational(0x011A, {300, 1}));
    ifd0.push_back(Rational(0x011B, {300, 1}));
    ifd0.push_back(Short(0x0128, {2}));
    ifd0.push_back(SubDirectory(0x8769, exifDir));
    f.chain.push_back(ifd0);
    if (jpeg1 >= 0 || jpeg2 >= 0) {
        Directory ifd1 = {Long(0x0100, {160}), Long(0x0101, {120})};
        if (jpeg1 >= 0) {
            ifd1.push_back(BlobOffset(0x0201, jpeg1));
            ifd1.push_back(BlobLength(0x0202, jpeg1));
        }
        f.chain.push_back(ifd1);
    }
    if (jpeg2 >= 0) f.chain.push_back({BlobOffset(0x0201, jpeg2), BlobLength(0x0202, jpeg2)});

    if (strips.size() > 1) {
        // The offsets list: a blob after the others holding the strips' positions, which the
        // blobs' layout (header, then each blob on an even position) gives.
        File g = f;
        const int list = g.AddBlob([strips, p, &f](uint32_t) {
            Bytes b{p.big, {}};
            uint32_t pos = 8;
            for (size_t i = 0; i < f.blobs.size(); ++i) {
                pos += pos & 1;
                const QByteArray bytes = f.blobs[i](pos);
                for (int s : strips)
                    if (int(i) == s) b.u32(pos);
                pos += uint32_t(bytes.size());
            }
            return b.data;
        });
        for (Entry& e : g.chain[0])
            if (e.tag == 0x0111) e.blob = list;
        // A LONG list stored outside the entry: the entry's value is the list's position.
        for (Entry& e : g.chain[0])
            if (e.tag == 0x0111) {
                e.blobLength = -1;
                e.count = uint32_t(strips.size());
            }
        return g.Write();
    }
    return f.Write();
}

}  // namespace PefWriter
