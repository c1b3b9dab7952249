// Writes Panasonic RW2 files for the tests from the format's layout: the "II" 0x55 (or "MM" 0x55)
// header, IFD0 with the Panasonic tags (sensor size and borders, filter code, depth, compression,
// levels, white balance, preview) and the standard ones, an EXIF directory, and the raw data in one
// of the stored forms: unpacked 16-bit words (the value shifted to the top of the word), 12-bit
// samples packed two in three bytes with every sixteenth byte a filler, or Panasonic's compressed
// blocks (groups of 14 samples in 16 bytes, blocks of 16384 bytes whose two parts are exchanged at
// the split).
#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "RawTiffWriter.h"

namespace Rw2Writer {

enum class Storage { Unpacked, Packed12, Compressed };

// The compressed stream of the samples (rows of `width`), as one run of codes across rows: 8 + 4
// bits for the first two samples of a group of 14, 2 shift bits before samples 2, 5, 8 and 11
// (always 0), then 8-bit deltas from the sample two places left. The codes are placed where the
// reader takes them: a bit counter running down from the top of each 16384-byte block, 16-byte
// chunks in order, each chunk read from its last byte down. Throws when a sample cannot be coded
// that way (the test scenes keep same-colour neighbours within 127 of each other and at least 128).
inline QByteArray CompressPanasonic(const std::vector<uint16_t>& samples, uint32_t width, uint32_t split)
{
    std::vector<QByteArray> blocks;
    uint32_t position = 0;
    auto put = [&](uint32_t v, int n) {
        if (position == 0) blocks.push_back(QByteArray(16385, '\0'));
        position = (position - uint32_t(n)) & 0x1FFFFu;
        const uint32_t byte = (position >> 3) ^ 0x3FF0u;
        const uint32_t w = v << (position & 7);
        QByteArray& b = blocks.back();
        b[int(byte)] = char(uint8_t(b[int(byte)]) | (w & 0xFF));
        b[int(byte) + 1] = char(uint8_t(b[int(byte) + 1]) | ((w >> 8) & 0xFF));
    };
    const size_t rows = width ? samples.size() / width : 0;
    for (size_t r = 0; r < rows; ++r) {
        int32_t pred[2] = {0, 0};
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t i = x % 14;
            if (i == 0) pred[0] = pred[1] = 0;
            if (i % 3 == 2) put(0, 2);
            const int32_t v = samples[r * width + x];
            const int p = int(i & 1);
            if (i < 2) {
                if (v < 16 || v > 4095) throw std::runtime_error("first samples of a group need 16..4095");
                put(uint32_t(v) >> 4, 8);
                put(uint32_t(v) & 15u, 4);
            } else {
                const int32_t d = v - pred[p];
                if (pred[p] < 128 || d < -127 || d > 127) throw std::runtime_error("sample not codable");
                put(uint32_t(d + 128), 8);
            }
            pred[p] = v;
        }
    }
    QByteArray stored;
    for (const QByteArray& block : blocks) {
        stored.append(block.mid(int(split), 16384 - int(split)));
        stored.append(block.left(int(split)));
    }
    return stored;
}

// 12-bit samples two in three bytes (b0 + 256 (b1 & 15), (b1 >> 4) + 16 b2), every sixteenth byte
// of the stream a filler.
inline QByteArray PackPanasonic12(const std::vector<uint16_t>& samples)
{
    QByteArray plain;
    for (size_t i = 0; i + 1 < samples.size() || i < samples.size(); i += 2) {
        const uint32_t a = samples[i] & 0xFFFu;
        const uint32_t b = i + 1 < samples.size() ? samples[i + 1] & 0xFFFu : 0u;
        plain.append(char(a & 0xFF));
        plain.append(char((a >> 8) | ((b & 15u) << 4)));
        plain.append(char(b >> 4));
    }
    QByteArray out;
    for (int i = 0; i < plain.size(); ++i) {
        if (out.size() % 16 == 15) out.append('\x5A');
        out.append(plain[i]);
    }
    return out;
}

struct Options {
    bool big = false;
    uint32_t width = 64, height = 48;  // SensorWidth, SensorHeight
    std::optional<uint32_t> top, left, imageWidth, imageHeight;
    std::optional<uint32_t> filters = 1;
    uint32_t bits = 12;
    Storage storage = Storage::Unpacked;
    std::optional<uint32_t> compression = 34316;
    std::optional<uint32_t> compressionParam;
    std::optional<QByteArray> make = QByteArray("Panasonic");
    std::optional<QByteArray> model = QByteArray("DMC-TEST");
    std::optional<uint32_t> orientation;
    std::optional<uint32_t> iso;
    std::vector<uint32_t> black;     // three values: BlackLevelRed, Green, Blue
    std::vector<uint32_t> wbLevels;  // WBRedLevel, WBGreenLevel, WBBlueLevel
    uint32_t rowsPerStrip = 0;       // 0: one strip; else StripOffsets and RowsPerStrip (unpacked only)
    bool stripOffsetsTag = false;    // StripOffsets as well as RawDataOffset
    bool tiffStrips = false;         // StripOffsets and StripByteCounts instead of RawDataOffset
    QByteArray preview;              // JpgFromRaw bytes
    std::optional<std::pair<uint32_t, uint32_t>> exposure;  // ExposureTime as a rational
    std::vector<RawTiffWriter::Entry> entries;  // in place of (or besides) those written for IFD0
};

// The stored raw data of the samples (rows of options.width).
inline QByteArray RawBytes(const Options& o, const std::vector<uint16_t>& samples)
{
    switch (o.storage) {
    case Storage::Compressed:
        return CompressPanasonic(samples, o.width, (o.compressionParam.value_or(4) == 3) ? 0u : 8200u);
    case Storage::Packed12: return PackPanasonic12(samples);
    case Storage::Unpacked:
    default: {
        std::vector<uint16_t> shifted(samples.size());
        for (size_t i = 0; i < samples.size(); ++i) shifted[i] = uint16_t(samples[i] << (16 - std::min(o.bits, 16u)));
        return RawTiffWriter::Pack16(shifted, o.big);
    }
    }
}

inline QByteArray Write(const Options& o, const std::vector<uint16_t>& samples)
{
    using namespace RawTiffWriter;
    File f;
    f.big = o.big;
    f.magic = 0x55;
    const QByteArray raw = RawBytes(o, samples);
    std::vector<int> strips;
    if (o.rowsPerStrip && o.storage == Storage::Unpacked) {
        const int rowBytes = int(o.width) * 2;
        for (uint32_t y = 0; y < o.height; y += o.rowsPerStrip)
            strips.push_back(f.AddBlob(raw.mid(int(y) * rowBytes, int(std::min(o.rowsPerStrip, o.height - y)) * rowBytes)));
    } else {
        strips.push_back(f.AddBlob(raw));
    }
    int preview = -1;
    if (!o.preview.isEmpty()) preview = f.AddBlob(o.preview);
    Directory exif;
    if (o.exposure) exif.push_back(RawTiffWriter::Rational(0x829A, {o.exposure->first, o.exposure->second}));
    exif.push_back(RawTiffWriter::Rational(0x829D, {28, 10}));
    exif.push_back(RawTiffWriter::Rational(0x920A, {250, 10}));
    const int exifDir = f.AddDirectory(exif);

    Directory ifd;
    ifd.push_back(Undefined(1, QByteArray("0310")));
    ifd.push_back(Short(2, {o.width}));
    ifd.push_back(Short(3, {o.height}));
    if (o.top) ifd.push_back(Short(4, {*o.top}));
    if (o.left) ifd.push_back(Short(5, {*o.left}));
    if (o.imageHeight) ifd.push_back(Short(6, {*o.imageHeight}));
    if (o.imageWidth) ifd.push_back(Short(7, {*o.imageWidth}));
    if (o.filters) ifd.push_back(Short(9, {*o.filters}));
    ifd.push_back(Short(10, {o.bits}));
    if (o.compression) ifd.push_back(Short(11, {*o.compression}));
    if (o.iso) ifd.push_back(Short(23, {*o.iso}));
    if (o.black.size() >= 3)
        for (int i = 0; i < 3; ++i) ifd.push_back(Short(uint16_t(28 + i), {o.black[size_t(i)]}));
    if (o.wbLevels.size() >= 3)
        for (int i = 0; i < 3; ++i) ifd.push_back(Short(uint16_t(36 + i), {o.wbLevels[size_t(i)]}));
    if (o.compressionParam) ifd.push_back(Short(45, {*o.compressionParam}));
    if (preview >= 0) ifd.push_back(BlobEntry(46, preview));
    if (o.make) ifd.push_back(Ascii(271, *o.make));
    if (o.model) ifd.push_back(Ascii(272, *o.model));
    if (o.orientation) ifd.push_back(Short(274, {*o.orientation}));
    // The strips are the first blobs: from offset 8, each on an even position.
    std::vector<uint32_t> stripPos;
    {
        uint32_t pos = 8;
        for (int id : strips) {
            pos += pos & 1;
            stripPos.push_back(pos);
            pos += uint32_t(f.blobs[size_t(id)](pos).size());
        }
    }
    if (strips.size() > 1 || o.stripOffsetsTag || o.tiffStrips) {
        ifd.push_back(Long(273, stripPos));
        ifd.push_back(Long(278, {o.rowsPerStrip ? o.rowsPerStrip : o.height}));
    }
    if (o.tiffStrips) {
        std::vector<uint32_t> counts;
        for (int id : strips) counts.push_back(uint32_t(f.blobs[size_t(id)](0).size()));
        ifd.push_back(Long(279, counts));
    } else {
        ifd.push_back(BlobOffset(280, strips[0]));
    }
    ifd.push_back(SubDirectory(0x8769, exifDir));
    for (const Entry& e : o.entries) Replace(ifd, e);
    std::stable_sort(ifd.begin(), ifd.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    f.chain.push_back(ifd);
    return f.Write();
}

}  // namespace Rw2Writer
