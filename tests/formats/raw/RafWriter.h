// Writes Fujifilm RAF files for the tests from the RAF layout: the header with its offsets, the
// JPEG preview (an Exif APP1 segment right after SOI, as the cameras write it), the record
// directory (big-endian records of id, size and data) and one or two raw areas, each a TIFF
// structure whose first directory points to the Fuji directory (sizes, bit depth, image offset
// and length, black levels, white balance) followed by the sensor samples as stored.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include <QByteArray>
#include <jpeglib.h>

#include "RawTiffWriter.h"

namespace RafWriter {

// The TIFF writer's names, declared here so that they win over any other namespace in view.
using RawTiffWriter::Ascii;
using RawTiffWriter::BlobLength;
using RawTiffWriter::BlobOffset;
using RawTiffWriter::Bytes;
using RawTiffWriter::Directory;
using RawTiffWriter::File;
using RawTiffWriter::IFD;
using RawTiffWriter::Long;
using RawTiffWriter::LONG;
using RawTiffWriter::Pack16;
using RawTiffWriter::Rational;
using RawTiffWriter::Short;
using RawTiffWriter::SubDirectory;

// A baseline JPEG of a w x h colour gradient, with `app1` (an Exif payload without its marker)
// as the first segment after SOI when given.
inline QByteArray Jpeg(int w, int h, const QByteArray& app1 = QByteArray())
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    c.write_JFIF_header = FALSE;
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    if (!app1.isEmpty())
        jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.constData()), unsigned(app1.size()));
    std::vector<unsigned char> row(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            row[size_t(x) * 3] = static_cast<unsigned char>(x * 255 / std::max(1, w - 1));
            row[size_t(x) * 3 + 1] = static_cast<unsigned char>(y * 255 / std::max(1, h - 1));
            row[size_t(x) * 3 + 2] = 96;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray bytes(reinterpret_cast<const char*>(out), int(size));
    free(out);
    return bytes;
}

// One record of the record directory: id and the data bytes (big-endian numbers).
struct Record {
    uint16_t id;
    QByteArray data;
};
inline Record Words(uint16_t id, std::vector<uint16_t> v)
{
    Bytes b{true, {}};
    for (uint16_t x : v) b.u16(x);
    return {id, b.data};
}
inline Record Raw(uint16_t id, const QByteArray& bytes) { return {id, bytes}; }
// RawImageSize2: 32-bit little-endian values.
inline Record LittleLongs(uint16_t id, std::vector<uint32_t> v)
{
    Bytes b{false, {}};
    for (uint32_t x : v) b.u32(x);
    return {id, b.data};
}

struct Frame {
    // The stored sensor data and what the Fuji directory says about them.
    QByteArray data;
    uint32_t width = 0, height = 0, bits = 14;
    bool bigTiff = false;          // byte order of the raw area's TIFF structure
    int packed = -1;               // the "Packed" entry (-1: none)
    std::vector<uint32_t> black;   // "BlackLevel" (empty: none)
    std::vector<uint32_t> wb;      // "WhiteBalance" G, R, B (empty: none)
    uint32_t declaredLength = 0;   // "ImageLength" (0: the data's size)
    bool bare = false;             // the samples alone, without a TIFF structure
    // The cameras' order: TIFF header, first directory and Fuji directory, then the samples
    // (otherwise the samples come first and the directories after them).
    bool samplesLast = false;
};

struct Raf {
    QByteArray make = "FUJIFILM";
    QByteArray model = "X-T2";
    uint16_t orientation = 1;
    bool bigExif = false;
    int previewWidth = 320, previewHeight = 240;
    // EXIF thumbnail in IFD1 (0: none).
    int thumbWidth = 0, thumbHeight = 0;
    QByteArray thumbBytes;  // the EXIF thumbnail's bytes as they are (a damaged one)
    std::vector<Record> records;
    std::vector<Frame> frames;
    uint32_t secondFrameHeader = 0;
    bool writeSecondArea = true;  // header words 120..135 (the preview then lies after them)
    uint32_t recordCount = 0;     // 0: the number of records
    QByteArray artist, copyright;

    QByteArray Exif() const
    {
        File t;
        t.big = bigExif;
        const int exif = t.AddDirectory({Rational(0x829A, {1, 125}), Rational(0x829D, {56, 10}), Short(0x8827, {400}),
                                         Rational(0x9202, {50, 10}), Rational(0x9205, {40, 10}),
                                         Rational(0x920A, {230, 10})});
        Directory ifd0{Ascii(0x010F, make), Ascii(0x0110, model), Short(0x0112, {orientation}),
                       Rational(0x011A, {300, 1}), Rational(0x011B, {240, 1}), Short(0x0128, {2})};
        if (!artist.isEmpty()) ifd0.push_back(Ascii(0x013B, artist));
        if (!copyright.isEmpty()) ifd0.push_back(Ascii(0x8298, copyright));
        ifd0.push_back(SubDirectory(0x8769, exif));
        t.chain.push_back(ifd0);
        if (thumbWidth > 0 || !thumbBytes.isEmpty()) {
            const int thumb = t.AddBlob(thumbBytes.isEmpty() ? Jpeg(thumbWidth, thumbHeight) : thumbBytes);
            t.chain.push_back({BlobOffset(0x0201, thumb), BlobLength(0x0202, thumb)});
        }
        return QByteArray("Exif\0\0", 6) + t.Write();
    }

    // The raw area in the cameras' order: header, the first directory (one entry pointing to the
    // Fuji directory), the Fuji directory with its outside values, then the samples.
    static QByteArray CameraArea(const Frame& f)
    {
        std::vector<std::pair<uint16_t, std::vector<uint32_t>>> entries = {
            {0xF001, {f.width}}, {0xF002, {f.height}}, {0xF003, {f.bits}}};
        if (f.packed >= 0) entries.push_back({0xF006, {uint32_t(f.packed)}});
        entries.push_back({0xF007, {0}});
        entries.push_back({0xF008, {f.declaredLength ? f.declaredLength : uint32_t(f.data.size())}});
        if (!f.black.empty()) entries.push_back({0xF00A, f.black});
        if (!f.wb.empty()) entries.push_back({0xF00E, f.wb});
        const uint32_t fujiAt = 8 + 2 + 12 + 4;
        uint32_t outside = fujiAt + 2 + 12 * uint32_t(entries.size()) + 4;
        std::vector<uint32_t> valueAt;
        for (const auto& e : entries) {
            valueAt.push_back(e.second.size() > 1 ? outside : 0);
            if (e.second.size() > 1) outside += 4 * uint32_t(e.second.size());
        }
        const uint32_t samplesAt = (outside + 15) & ~15u;
        Bytes b{f.bigTiff, {}};
        b.data = f.bigTiff ? QByteArray("MM") : QByteArray("II");
        b.u16(42);
        b.u32(8);
        b.u16(1);
        b.u16(0xF000);
        b.u16(IFD);
        b.u32(1);
        b.u32(fujiAt);
        b.u32(0);
        b.u16(uint16_t(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            b.u16(entries[i].first);
            b.u16(LONG);
            b.u32(uint32_t(entries[i].second.size()));
            b.u32(entries[i].first == 0xF007 ? samplesAt : valueAt[i] ? valueAt[i] : entries[i].second[0]);
        }
        b.u32(0);
        for (const auto& e : entries)
            if (e.second.size() > 1)
                for (uint32_t v : e.second) b.u32(v);
        while (uint32_t(b.data.size()) < samplesAt) b.u8(0);
        b.data.append(f.data);
        return b.data;
    }

    QByteArray Area(const Frame& f, uint32_t at) const
    {
        if (f.bare) return f.data;
        if (f.samplesLast) return CameraArea(f);
        File t;
        t.big = f.bigTiff;
        t.base = at;
        const int samples = t.AddBlob(f.data);
        Directory fuji{Long(0xF001, {f.width}), Long(0xF002, {f.height}), Long(0xF003, {f.bits})};
        if (f.packed >= 0) fuji.push_back(Long(0xF006, {uint32_t(f.packed)}));
        fuji.push_back(BlobOffset(0xF007, samples));
        if (f.declaredLength) fuji.push_back(Long(0xF008, {f.declaredLength}));
        else fuji.push_back(BlobLength(0xF008, samples));
        if (!f.black.empty()) fuji.push_back(Long(0xF00A, f.black));
        if (!f.wb.empty()) fuji.push_back(Long(0xF00E, f.wb));
        const int dir = t.AddDirectory(fuji);
        t.chain.push_back({SubDirectory(0xF000, dir, IFD)});
        return t.Write();
    }

    QByteArray Write() const
    {
        Bytes out{true, {}};
        out.data = QByteArray("FUJIFILMCCD-RAW 0201FF383501");
        out.data.append(model.leftJustified(32, '\0', true));
        out.data.append("0100");
        while (out.data.size() < 160) out.u8(0);
        const uint32_t jpegAt = writeSecondArea ? 160 : 112;
        if (!writeSecondArea) out.data.truncate(112);
        const QByteArray jpeg = Jpeg(previewWidth, previewHeight, Exif());
        out.data.append(jpeg);
        while (out.data.size() & 3) out.u8(0);
        const uint32_t dirAt = uint32_t(out.data.size());
        out.u32(recordCount ? recordCount : uint32_t(records.size()));
        for (const Record& r : records) {
            out.u16(r.id);
            out.u16(uint16_t(r.data.size()));
            out.data.append(r.data);
        }
        const uint32_t dirLength = uint32_t(out.data.size()) - dirAt;
        std::vector<uint32_t> areaAt, areaLength;
        for (const Frame& f : frames) {
            while (out.data.size() & 15) out.u8(0);
            areaAt.push_back(uint32_t(out.data.size()));
            const QByteArray area = Area(f, areaAt.back());
            areaLength.push_back(uint32_t(area.size()));
            out.data.append(area);
        }
        out.put32(84, jpegAt);
        out.put32(88, uint32_t(jpeg.size()));
        out.put32(92, dirAt);
        out.put32(96, dirLength);
        if (!frames.empty()) {
            out.put32(100, areaAt[0]);
            out.put32(104, areaLength[0]);
        }
        if (writeSecondArea) {
            out.put32(120, secondFrameHeader);
            if (frames.size() > 1) {
                out.put32(128, areaAt[1]);
                out.put32(132, areaLength[1]);
            }
        }
        return out.data;
    }
};

// ---- sample storage ------------------------------------------------------------------------

// 12- or 14-bit samples packed into 32-bit words, most significant bits first (`msbFirst`) or
// least significant first; the words in the byte order.
inline QByteArray PackWords(const std::vector<uint16_t>& s, int bits, bool msbFirst, bool big)
{
    Bytes b{big, {}};
    uint64_t acc = 0;
    int n = 0;
    for (uint16_t v : s) {
        const uint64_t x = v & ((1u << bits) - 1u);
        if (msbFirst) acc = (acc << bits) | x;
        else acc |= x << n;
        n += bits;
        while (n >= 32) {
            if (msbFirst) {
                b.u32(uint32_t(acc >> (n - 32)));
                acc &= (n - 32) ? ((uint64_t(1) << (n - 32)) - 1) : 0;
            } else {
                b.u32(uint32_t(acc));
                acc >>= 32;
            }
            n -= 32;
        }
    }
    if (n > 0) b.u32(msbFirst ? uint32_t(acc << (32 - n)) : uint32_t(acc));
    return b.data;
}

}  // namespace RafWriter
