// Writes Samsung SRW files for the tests from the format's layout: IFD0 (Make, Model, orientation)
// with two sub-directories (a preview directory "SubIFD0" and the raw directory "SubIFD1": size,
// depth, compression, strips, CFA pattern, the row-offset table tags 40976 / 40977) and an EXIF
// directory whose MakerNote is a bare Samsung directory with offsets counted from its first byte.
#pragma once

#include <QByteArray>

#include <cstdint>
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
    // Maker-note entries: WB_RGGBLevelsUncorrected, WB_RGGBLevelsBlack, LensType and extra ids.
    std::vector<uint32_t> wbLevels, wbBlack;
    std::vector<uint32_t> encryptionKey;  // EncryptionKey (0xA020), 11 values
    std::optional<uint32_t> lensType;
    std::vector<uint16_t> extraIds;
    bool makerNote = true;
    QByteArray rawMakerNote;  // the maker note's bytes as given, instead of the entries above
    QByteArray preview;  // JPEG of the preview directory SubIFD0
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
    rawDir.push_back(BlobOffset(273, strip));
    rawDir.push_back(Short(277, {1}));
    rawDir.push_back(Long(278, {o.height}));
    rawDir.push_back(BlobLength(279, strip));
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

}  // namespace SrwWriter
