#include "formats/JpegFileStruct.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

#include <QBuffer>
#include <QDateTime>
#include <QIODevice>
#include <QSettings>
#include <QTextCodec>
#include <QtDebug>

#include "cmm/Profile.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pixels/TileDescriptor.h"
#include "datastorage/pixels/TileMemory.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "formats/base/FileFormatError.h"
#include "formats/FileSaveOptions.h"
#include "formats/JpegYccRows.h"
#include "formats/PathOptions.h"
#include "formats/PlaneBandWriter.h"
#include "formats/base/ProgressHelper.h"
#include "formats/TagsFileStruct.h"
#include "formats/FormatSlots.h"

extern "C" {
#include <jerror.h>
}

namespace Nemro::Document::FileFormat {

namespace DS = Nemro::DataStorage;

namespace {

// The XMP namespace identifier of an APP1 segment (28 characters, then a zero byte).
constexpr char kXmpId[] = "http://ns.adobe.com/xap/1.0/";
constexpr int kXmpIdLength = 28;
// The memory the kept comments of one file may take (their texts, as UTF-16 with the decoded
// bytes, and a metadata node each, counted as kCommentOverhead).
constexpr uint64_t kCommentBudget = uint64_t(16) << 20;
constexpr uint64_t kCommentOverhead = 512;
constexpr unsigned kIccChunk = 65519;

JpegFileStruct* self(j_common_ptr cinfo) { return static_cast<JpegFileStruct*>(cinfo->client_data); }

MyJpegSourceMgr* manager(j_decompress_ptr cinfo) { return self(reinterpret_cast<j_common_ptr>(cinfo))->sourceManager; }

// ---- guards: each arms the return point, makes one library call and answers whether it ended
// normally. They hold no C++ object, so the jump back from error_exit skips no destructor. ----

bool guardCreateDecompress(JpegFileStruct* s)
{
    if (setjmp(s->jumpBuffer)) return false;
    jpeg_create_decompress(s->decompressor);
    return true;
}

bool guardCreateCompress(JpegFileStruct* s)
{
    if (setjmp(s->jumpBuffer)) return false;
    jpeg_create_compress(s->compressor);
    return true;
}

bool guardReadHeader(JpegFileStruct* s, bool require, bool processors, int* result)
{
    if (setjmp(s->jumpBuffer)) return false;
    if (processors) {
        jpeg_set_marker_processor(s->decompressor, JPEG_APP0 + 1, &JpegFileStruct::ExifMarkerParserMethod);
        jpeg_set_marker_processor(s->decompressor, JPEG_APP0 + 2, &JpegFileStruct::ICCMarkerParserMethod);
        jpeg_set_marker_processor(s->decompressor, JPEG_COM, &JpegFileStruct::ComMarkerParserMethod);
        jpeg_set_marker_processor(s->decompressor, JPEG_APP0 + 13, &JpegFileStruct::App13MarkerParserMethod);
    }
    *result = jpeg_read_header(s->decompressor, require ? TRUE : FALSE);
    return true;
}

bool guardSetMarkerProcessor(JpegFileStruct* s, int marker, jpeg_marker_parser_method routine)
{
    if (setjmp(s->jumpBuffer)) return false;
    jpeg_set_marker_processor(s->decompressor, marker, routine);
    return true;
}

bool guardStartDecompress(JpegFileStruct* s, bool* result)
{
    if (setjmp(s->jumpBuffer)) return false;
    *result = jpeg_start_decompress(s->decompressor) != 0;
    return true;
}

bool guardReadScanlines(JpegFileStruct* s, JSAMPARRAY rows, unsigned count, unsigned* result)
{
    if (setjmp(s->jumpBuffer)) return false;
    *result = jpeg_read_scanlines(s->decompressor, rows, count);
    return true;
}

bool guardReadRawData(JpegFileStruct* s, JSAMPIMAGE planes, unsigned count, unsigned* result)
{
    if (setjmp(s->jumpBuffer)) return false;
    *result = jpeg_read_raw_data(s->decompressor, planes, count);
    return true;
}

bool guardFinishDecompress(JpegFileStruct* s, bool* result)
{
    if (setjmp(s->jumpBuffer)) return false;
    *result = jpeg_finish_decompress(s->decompressor) != 0;
    return true;
}

bool guardSetDefaults(JpegFileStruct* s)
{
    if (setjmp(s->jumpBuffer)) return false;
    jpeg_set_defaults(s->compressor);
    return true;
}

bool guardSetQuality(JpegFileStruct* s, int quality)
{
    if (setjmp(s->jumpBuffer)) return false;
    jpeg_set_quality(s->compressor, quality, TRUE);
    return true;
}

bool guardStartCompress(JpegFileStruct* s, int all)
{
    if (setjmp(s->jumpBuffer)) return false;
    jpeg_start_compress(s->compressor, all ? TRUE : FALSE);
    return true;
}

bool guardWriteMarker(JpegFileStruct* s, int marker, const unsigned char* data, unsigned length)
{
    if (setjmp(s->jumpBuffer)) return false;
    jpeg_write_marker(s->compressor, marker, data, length);
    return true;
}

bool guardWriteMarkerBytes(JpegFileStruct* s, int marker, const unsigned char* head, unsigned headLength,
                           const unsigned char* data, unsigned length)
{
    if (setjmp(s->jumpBuffer)) return false;
    jpeg_write_m_header(s->compressor, marker, headLength + length);
    for (unsigned i = 0; i < headLength; ++i) jpeg_write_m_byte(s->compressor, head[i]);
    for (unsigned i = 0; i < length; ++i) jpeg_write_m_byte(s->compressor, data[i]);
    return true;
}

bool guardWriteScanlines(JpegFileStruct* s, unsigned char** rows, unsigned count, unsigned* result)
{
    if (setjmp(s->jumpBuffer)) return false;
    *result = jpeg_write_scanlines(s->compressor, rows, count);
    return true;
}

bool guardFinishCompress(JpegFileStruct* s)
{
    if (setjmp(s->jumpBuffer)) return false;
    jpeg_finish_compress(s->compressor);
    return true;
}

// ---- source callbacks ----

void refill(MyJpegSourceMgr* m)
{
    m->source.next_input_byte = m->buffer;
    long long n = 0;
    try {
        n = m->read(reinterpret_cast<char*>(m->buffer), sizeof m->buffer);
    } catch (...) {
        n = 0;
    }
    if (n > 0) {
        m->source.bytes_in_buffer = size_t(n);
    } else {
        // The data ended (or could not be read): an end-of-image marker stands in for the rest.
        m->buffer[0] = 0xFF;
        m->buffer[1] = JPEG_EOI;
        m->source.bytes_in_buffer = 2;
        m->hitEnd = true;
    }
}

void initSourceCb(j_decompress_ptr cinfo)
{
    MyJpegSourceMgr* m = manager(cinfo);
    try {
        m->seek(0);
    } catch (...) {
    }
    m->source.bytes_in_buffer = 0;
    m->hitEnd = false;
    // A new header read collects the markers anew.
    m->iccChunks.clear();
    m->iccSeen.clear();
    m->exifData.clear();
    m->comments.clear();
    m->commentCost = 0;
    m->commentsLeftOut = 0;
    m->extendedXmpLeftOut = false;
    m->iptcData.clear();
    m->xmpData.clear();
}

boolean fillInputBufferCb(j_decompress_ptr cinfo)
{
    refill(manager(cinfo));
    return TRUE;
}

void skipInputDataCb(j_decompress_ptr cinfo, long count)
{
    if (count <= 0) return;
    MyJpegSourceMgr* m = manager(cinfo);
    size_t left = size_t(count);
    while (left > m->source.bytes_in_buffer) {
        left -= m->source.bytes_in_buffer;
        refill(m);
        if (m->hitEnd) {
            // Nothing more to skip over.
            return;
        }
    }
    m->source.next_input_byte += left;
    m->source.bytes_in_buffer -= left;
}

void termSourceCb(j_decompress_ptr cinfo)
{
    MyJpegSourceMgr* m = manager(cinfo);
    if (m->hitEnd) return;
    try {
        m->seek(m->pos() - (long long)m->source.bytes_in_buffer);
    } catch (...) {
    }
}

// ---- destination callbacks ----

FileJpegDestMgr* destination(j_compress_ptr cinfo) { return reinterpret_cast<FileJpegDestMgr*>(cinfo->dest); }

void initDestinationCb(j_compress_ptr) {}

bool writeAll(FileJpegDestMgr* d, size_t n)
{
    if (n == 0) return true;
    qint64 written = -1;
    try {
        written = d->device->write(reinterpret_cast<const char*>(d->buffer), qint64(n));
    } catch (...) {
        written = -1;
    }
    return written == qint64(n);
}

boolean emptyOutputBufferCb(j_compress_ptr cinfo)
{
    FileJpegDestMgr* d = destination(cinfo);
    if (!writeAll(d, sizeof d->buffer)) {
        d->failed = true;
        cinfo->err->msg_code = JERR_FILE_WRITE;
        cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    }
    d->dest.next_output_byte = d->buffer;
    d->dest.free_in_buffer = sizeof d->buffer;
    return TRUE;
}

void termDestinationCb(j_compress_ptr cinfo)
{
    FileJpegDestMgr* d = destination(cinfo);
    if (!writeAll(d, sizeof d->buffer - d->dest.free_in_buffer)) {
        d->failed = true;
        cinfo->err->msg_code = JERR_FILE_WRITE;
        cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    }
    d->dest.next_output_byte = d->buffer;
    d->dest.free_in_buffer = sizeof d->buffer;
}

// ---- marker reading ----

int nextByte(j_decompress_ptr cinfo)
{
    jpeg_source_mgr* src = cinfo->src;
    if (src->bytes_in_buffer == 0) src->fill_input_buffer(cinfo);
    --src->bytes_in_buffer;
    return *src->next_input_byte++;
}

void skipBytes(j_decompress_ptr cinfo, long long n)
{
    while (n > 0) {
        jpeg_source_mgr* src = cinfo->src;
        if (src->bytes_in_buffer == 0) src->fill_input_buffer(cinfo);
        const long long step = std::min<long long>(n, (long long)src->bytes_in_buffer);
        src->next_input_byte += step;
        src->bytes_in_buffer -= size_t(step);
        n -= step;
        // A segment cut off by the end of the data ends here.
        if (manager(cinfo)->hitEnd) return;
    }
}

void readBytes(j_decompress_ptr cinfo, QByteArray& out, long long n)
{
    while (n > 0) {
        jpeg_source_mgr* src = cinfo->src;
        if (src->bytes_in_buffer == 0) src->fill_input_buffer(cinfo);
        if (manager(cinfo)->hitEnd) return;
        const long long step = std::min<long long>(n, (long long)src->bytes_in_buffer);
        out.append(reinterpret_cast<const char*>(src->next_input_byte), int(step));
        src->next_input_byte += step;
        src->bytes_in_buffer -= size_t(step);
        n -= step;
    }
}

long long segmentPayload(j_decompress_ptr cinfo)
{
    const int hi = nextByte(cinfo);
    const int lo = nextByte(cinfo);
    const long long length = (hi << 8) | lo;
    return length < 2 ? 0 : length - 2;
}

void parseExif(j_decompress_ptr cinfo)
{
    MyJpegSourceMgr* m = manager(cinfo);
    long long r = segmentPayload(cinfo);
    if (r <= 5) return skipBytes(cinfo, r);
    QByteArray tag;
    readBytes(cinfo, tag, 4);
    r -= 4;
    if (tag == "Exif") {
        skipBytes(cinfo, 2);
        m->exifData.clear();
        readBytes(cinfo, m->exifData, r - 2);
        return;
    }
    if (r + 4 <= 28 || tag != QByteArray(kXmpId, 4)) return skipBytes(cinfo, r);
    readBytes(cinfo, tag, kXmpIdLength - 4);
    r -= kXmpIdLength - 4;
    if (tag == QByteArray(kXmpId, kXmpIdLength) && r >= 1) {
        skipBytes(cinfo, 1);
        m->xmpData.clear();
        readBytes(cinfo, m->xmpData, r - 1);
        return;
    }
    // The extension of a packet too large for one segment ("http://ns.adobe.com/xmp/extension/"
    // and a zero): not read, and said so.
    static const QByteArray extension("http://ns.adobe.com/xmp/extension/", 35);
    if (tag == extension.left(kXmpIdLength) && r >= extension.size() - kXmpIdLength) {
        QByteArray rest;
        readBytes(cinfo, rest, extension.size() - kXmpIdLength);
        r -= extension.size() - kXmpIdLength;
        if (rest == extension.mid(kXmpIdLength)) m->extendedXmpLeftOut = true;
    }
    skipBytes(cinfo, r);
}

void parseIcc(j_decompress_ptr cinfo)
{
    MyJpegSourceMgr* m = manager(cinfo);
    long long r = segmentPayload(cinfo);
    if (r <= 13) return skipBytes(cinfo, r);
    QByteArray tag;
    readBytes(cinfo, tag, 11);
    if (tag != "ICC_PROFILE") return skipBytes(cinfo, r - 11);
    skipBytes(cinfo, 1);
    const unsigned sequence = unsigned(nextByte(cinfo));
    const unsigned count = unsigned(nextByte(cinfo));
    if (m->iccChunks.empty() && count > 0) {
        m->iccChunks.resize(count);
        m->iccSeen.assign(count, false);
    }
    const unsigned index = sequence - 1;
    if (index >= m->iccChunks.size()) return skipBytes(cinfo, r - 14);
    // A repeated chunk replaces the earlier one instead of being glued to it.
    m->iccChunks[index].clear();
    readBytes(cinfo, m->iccChunks[index], r - 14);
    m->iccSeen[index] = true;
}

QString commentText(const QByteArray& bytes)
{
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    if (utf8) {
        QTextCodec::ConverterState state;
        const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
        if (state.invalidChars == 0 && state.remainingChars == 0) return text;
    }
    return QString::fromLatin1(bytes);
}

void parseCom(j_decompress_ptr cinfo)
{
    MyJpegSourceMgr* m = manager(cinfo);
    const long long r = segmentPayload(cinfo);
    // Each comment kept costs its text and a metadata node: past the budget the rest are
    // counted and stepped over (a file of millions of empty comments stays small in memory).
    const uint64_t cost = uint64_t(r) * 3 + kCommentOverhead;
    if (m->commentCost + cost > kCommentBudget) {
        ++m->commentsLeftOut;
        return skipBytes(cinfo, r);
    }
    m->commentCost += cost;
    QByteArray bytes;
    readBytes(cinfo, bytes, r);
    m->comments.push_back(commentText(bytes));
}

void parseApp13(j_decompress_ptr cinfo)
{
    MyJpegSourceMgr* m = manager(cinfo);
    long long r = segmentPayload(cinfo);
    if (r <= 24) return skipBytes(cinfo, r);
    QByteArray signature;
    while (signature.size() < 16 && r > 0) {
        const int c = nextByte(cinfo);
        --r;
        signature.append(char(c));
        if (c == 0) break;
    }
    if (!signature.startsWith("Photoshop")) return skipBytes(cinfo, r);
    // Walk the image resources until the IPTC-NAA one.
    while (r >= 12 && !m->hitEnd) {
        QByteArray type;
        readBytes(cinfo, type, 4);
        r -= 4;
        if (type != "8BIM") break;
        const int id = (nextByte(cinfo) << 8) | nextByte(cinfo);
        r -= 2;
        const int nameLength = nextByte(cinfo);
        --r;
        const long long nameBytes = nameLength | 1;
        skipBytes(cinfo, std::min(nameBytes, r));
        r -= std::min(nameBytes, r);
        if (r < 4) break;
        unsigned long long d = 0;
        for (int i = 0; i < 4; ++i) d = (d << 8) | unsigned(nextByte(cinfo));
        r -= 4;
        const long long padded = (long long)((d + 1) & ~1ull);
        if (id == 0x0404 && d > 0) {
            const long long take = std::min<long long>(padded, r);
            m->iptcData.clear();
            readBytes(cinfo, m->iptcData, take);
            // The pad byte is not part of the records.
            if ((long long)d < m->iptcData.size()) m->iptcData.truncate(int(d));
            r -= take;
            break;
        }
        const long long skip = std::min<long long>(padded, r);
        skipBytes(cinfo, skip);
        r -= skip;
    }
    skipBytes(cinfo, r);
}

// Runs a marker processor's body; an exception inside it becomes a library error raised only
// after the handler has left (nothing of the body is alive when error_exit jumps).
template <void (*Body)(j_decompress_ptr)>
int runProcessor(j_decompress_ptr cinfo)
{
    bool failed = false;
    try {
        Body(cinfo);
    } catch (...) {
        failed = true;
    }
    if (failed) {
        cinfo->err->msg_code = JERR_OUT_OF_MEMORY;
        cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    }
    return 1;
}

}  // namespace

int JpegFileStruct::ScreenResolution()
{
    QSettings* s = FileOptionsStore();
    if (!s) return 72;
    s->beginGroup(QStringLiteral("Units"));
    const int r = s->value(QStringLiteral("ScreenResolution"), 72).toInt();
    s->endGroup();
    return r > 0 ? r : 72;
}

namespace {

// Where stored pixel (x, y) comes from for output pixel (ox, oy) of an oriented image.
void sourceOf(unsigned orientation, int ox, int oy, int w, int h, int& x, int& y)
{
    switch (orientation) {
    case 2: x = w - 1 - ox; y = oy; break;
    case 3: x = w - 1 - ox; y = h - 1 - oy; break;
    case 4: x = ox; y = h - 1 - oy; break;
    case 5: x = oy; y = ox; break;
    case 6: x = oy; y = h - 1 - ox; break;
    case 7: x = w - 1 - oy; y = h - 1 - ox; break;
    case 8: x = w - 1 - oy; y = ox; break;
    default: x = ox; y = oy; break;
    }
}

}  // namespace

namespace JpegFileStructLocal {

// The rows of each component that one call of the library's raw output gives (a block row, with
// no subsampling and at full size).
constexpr unsigned kRawRows = DCTSIZE;

// How the decode of the header just read can take the library's raw YCbCr planes and turn them
// into RGB itself, at full size: three full-resolution components (Full), or full-resolution luma
// with chroma halved both ways (HalvedChroma, 4:2:0), which is doubled as the library's smooth
// upsampling doubles it (the library takes plain repetition instead when chroma is two samples
// wide or less: those go through its RGB rows). Not at all (None) otherwise.
enum class RawYcc { None, Full, HalvedChroma };

RawYcc rawYccDecodes(const jpeg_decompress_struct* d, unsigned scale)
{
    if (scale != 1 || d->num_components != 3 || d->jpeg_color_space != JCS_YCbCr || d->out_color_space != JCS_RGB)
        return RawYcc::None;
    const jpeg_component_info* c = d->comp_info;
    bool chromaFull = true;
    for (int i = 1; i < 3; ++i)
        if (c[i].h_samp_factor != 1 || c[i].v_samp_factor != 1) chromaFull = false;
    if (!chromaFull) return RawYcc::None;
    if (c[0].h_samp_factor == 1 && c[0].v_samp_factor == 1 && d->max_h_samp_factor == 1 && d->max_v_samp_factor == 1)
        return RawYcc::Full;
    if (c[0].h_samp_factor == 2 && c[0].v_samp_factor == 2 && d->max_h_samp_factor == 2 && d->max_v_samp_factor == 2 &&
        d->do_fancy_upsampling && !d->CCIR601_sampling && (d->image_width + 1) / 2 > 2)
        return RawYcc::HalvedChroma;
    return RawYcc::None;
}

// The R, G and B tiles of the tile row that rows y .. y + rows - 1 of `plane` lie in, open for
// writing: out[3 * tx + c] is channel c's row y in tile column tx. A band that covers a whole tile
// overwrites it without reading it first.
struct BandWriters {
    using Writer = DS::DataChannel::TileReadWrite;
    std::vector<std::optional<Writer>> writers;
    std::vector<unsigned char*> out;

    BandWriters(DS::PixelPlane& plane, DS::DataChannel* const (&channels)[3], int y, unsigned rows)
    {
        constexpr int side = DS::TileDescriptor::Side;
        const int across = plane.tilesAcross();
        const int firstTile = (y / side) * across;
        const int top = y % side;
        writers.resize(size_t(across) * 3);
        out.resize(size_t(across) * 3);
        for (int tx = 0; tx < across; ++tx) {
            const int width = std::min(side, plane.width() - tx * side);
            const Writer::Samples samples =
                width == side && top == 0 && rows == unsigned(side) ? Writer::OverwriteAll : Writer::KeepSamples;
            for (int c = 0; c < 3; ++c) {
                std::optional<Writer>& w = writers[size_t(tx) * 3 + size_t(c)];
                w.emplace(channels[c], firstTile + tx, Writer::CheckAtOnce, samples);
                out[size_t(tx) * 3 + size_t(c)] = w->dataT<unsigned char>() + top * side;
            }
        }
    }
};

// Rows y .. y + rows - 1 of a band of the raw planes (Y, Cb, Cr one after the other, each
// TileDescriptor::Side rows of `stride` bytes) into the R, G and B channels of `plane`, converted
// on the way. Every tile of the band is opened first and the rows go across them a few at a time,
// so that the planes are read in order. A tile the band covers whole is not copied before it is
// written; every tile gets the full single-value check, as setData gives it.
void storeYccBand(DS::PixelPlane& plane, const unsigned char* band, size_t stride, int y, unsigned rows)
{
    constexpr int side = DS::TileDescriptor::Side;
    constexpr unsigned step = 8;
    DS::DataChannel* channels[3] = {plane.channelReadWrite(DS::Red), plane.channelReadWrite(DS::Green),
                                    plane.channelReadWrite(DS::Blue)};
    if (!channels[0] || !channels[1] || !channels[2]) return;
    const unsigned char* luma = band;
    const unsigned char* cb = band + stride * side;
    const unsigned char* cr = band + 2 * stride * side;
    const int across = plane.tilesAcross();
    BandWriters bw(plane, channels, y, rows);
    const std::vector<unsigned char*>& out = bw.out;
    for (unsigned i0 = 0; i0 < rows; i0 += step)
        for (int tx = 0; tx < across; ++tx) {
            const int left = tx * side, width = std::min(side, plane.width() - left);
            unsigned char* const* o = &out[size_t(tx) * 3];
            for (unsigned i = i0; i < std::min(rows, i0 + step); ++i) {
                const size_t at = i * stride + size_t(left);
                JpegYcc::rows(luma + at, cb + at, cr + at, o[0] + i * side, o[1] + i * side, o[2] + i * side, width);
            }
        }
}

// The layout of a band of raw planes with chroma halved both ways: a tile row of luma rows,
// then for Cb and then Cr the chroma rows the band's output rows need (the one above the band,
// the band's own and the one below it), each with kChromaLead bytes before its first sample, so
// that the upsampling finds a copy of the edge column on either side.
struct HalvedBandLayout {
    static constexpr size_t kChromaLead = 16;
    static constexpr unsigned kChromaRows = DS::TileDescriptor::Side / 2 + 2;
    size_t lumaStride = 0;
    size_t chromaStride = 0;
    int chromaWidth = 0;   // the component's samples across (the rest is the blocks' fill)
    int chromaHeight = 0;  // and down

    size_t bandBytes() const { return DS::TileDescriptor::Side * lumaStride + 2 * kChromaRows * chromaStride; }
    // Row `local` (0: the row above the band) of chroma component c (0 Cb, 1 Cr), at its first sample.
    size_t chroma(int c, unsigned local) const
    {
        return DS::TileDescriptor::Side * lumaStride + (size_t(c) * kChromaRows + local) * chromaStride + kChromaLead;
    }
};

// Rows y .. y + rows - 1 of a band laid out by HalvedBandLayout into the R, G and B channels of
// `plane`: chroma doubled as the library does it, then converted as storeYccBand converts. Output
// row Y takes chroma row Y / 2 and the one above it (even Y) or below it (odd Y), the edge row
// standing in for the rows beyond the image.
void storeHalvedBand(DS::PixelPlane& plane, const unsigned char* band, const HalvedBandLayout& l, int y, unsigned rows)
{
    constexpr int side = DS::TileDescriptor::Side;
    constexpr unsigned step = 8;
    DS::DataChannel* channels[3] = {plane.channelReadWrite(DS::Red), plane.channelReadWrite(DS::Green),
                                    plane.channelReadWrite(DS::Blue)};
    if (!channels[0] || !channels[1] || !channels[2]) return;
    const int across = plane.tilesAcross();
    const int chromaTop = y / 2 - 1;  // the chroma row of local row 0
    BandWriters bw(plane, channels, y, rows);
    const std::vector<unsigned char*>& out = bw.out;
    alignas(64) unsigned char edge[3][side];
    for (unsigned i0 = 0; i0 < rows; i0 += step)
        for (int tx = 0; tx < across; ++tx) {
            const int left = tx * side, width = std::min(side, plane.width() - left);
            unsigned char* const* o = &out[size_t(tx) * 3];
            for (unsigned i = i0; i < std::min(rows, i0 + step); ++i) {
                const int row = y + int(i);
                const int near = row / 2;
                const int far = std::clamp(row % 2 ? near + 1 : near - 1, 0, l.chromaHeight - 1);
                const unsigned nearLocal = unsigned(near - chromaTop), farLocal = unsigned(far - chromaTop);
                const size_t at = size_t(left / 2);
                const unsigned char* const chroma[4] = {band + l.chroma(0, nearLocal) + at, band + l.chroma(0, farLocal) + at,
                                                        band + l.chroma(1, nearLocal) + at, band + l.chroma(1, farLocal) + at};
                const unsigned char* luma = band + i * l.lumaStride + size_t(left);
                if (width == side) {
                    JpegYcc::halvedRows(luma, chroma, o[0] + i * side, o[1] + i * side, o[2] + i * side, side / 2);
                } else {
                    // An edge tile keeps what it holds beyond the image.
                    JpegYcc::halvedRows(luma, chroma, edge[0], edge[1], edge[2], side / 2);
                    for (int c = 0; c < 3; ++c) std::memcpy(o[c] + i * side, edge[c], size_t(width));
                }
            }
        }
}

}  // namespace JpegFileStructLocal

// ---- source managers ----

MyJpegSourceMgr::MyJpegSourceMgr()
{
    std::memset(&source, 0, sizeof source);
    source.init_source = initSourceCb;
    source.fill_input_buffer = fillInputBufferCb;
    source.skip_input_data = skipInputDataCb;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = termSourceCb;
    source.next_input_byte = buffer;
    source.bytes_in_buffer = 0;
}

MyJpegSourceMgr::~MyJpegSourceMgr() = default;

bool FileJpegSourceMgr::seek(long long position) { return device->seek(position); }
long long FileJpegSourceMgr::pos() { return device->pos(); }
long long FileJpegSourceMgr::read(char* data, long long max) { return device->read(data, max); }
bool FileJpegSourceMgr::getChar(unsigned char& c) { return device->getChar(reinterpret_cast<char*>(&c)); }
long long FileJpegSourceMgr::size() { return device->isSequential() ? device->bytesAvailable() : device->size(); }

ExternalJpegSourceMgr::ExternalJpegSourceMgr(BaseReadWrite* reader, unsigned int offset) : reader(reader), offset(offset)
{
    reader->Seek(offset);
}
bool ExternalJpegSourceMgr::seek(long long position) { return reader->Seek((unsigned long long)(position + offset)); }
long long ExternalJpegSourceMgr::pos() { return reader->Position() - offset; }
long long ExternalJpegSourceMgr::read(char* data, long long max)
{
    return reader->ReadBuffer(reinterpret_cast<unsigned char*>(data), max);
}
bool ExternalJpegSourceMgr::getChar(unsigned char& c) { return reader->ReadBuffer(&c, 1) == 1; }
long long ExternalJpegSourceMgr::size() { return std::max<long long>(0, reader->Size() - offset); }

// ---- the object ----

void JpegFileStruct::initError(j_common_ptr common)
{
    common->client_data = this;
    common->err = jpeg_std_error(&errorManager);
    errorManager.error_exit = &JpegFileStruct::MyErrorExit;
    errorManager.output_message = &JpegFileStruct::MyOutputMessage;
    errorMessage[0] = 0;
}

void JpegFileStruct::initSource(MyJpegSourceMgr* m)
{
    sourceManager = m;
    decompressor->src = &m->source;
}

JpegFileStruct::JpegFileStruct(QIODevice* device, bool) : BaseReadWrite(device, 0x4D4D)
{
    if (!device) throw FileFormatError(FormatText("Can not create JpegFileStruct!"));
    decompressor = static_cast<jpeg_decompress_struct*>(std::calloc(1, sizeof(jpeg_decompress_struct)));
    if (!decompressor) throw std::bad_alloc();
    initError(reinterpret_cast<j_common_ptr>(decompressor));
    if (!guardCreateDecompress(this)) {
        std::free(decompressor);
        decompressor = nullptr;
        throwLibraryError();
    }
    auto* m = new FileJpegSourceMgr(device);
    m->seek(0);
    initSource(m);
    scanWatch.progress_monitor = &JpegFileStruct::ScanWatch;
    decompressor->progress = &scanWatch;
}

JpegFileStruct::JpegFileStruct(BaseReadWrite* reader, unsigned int offset) : BaseReadWrite(nullptr, 0x4D4D)
{
    decompressor = static_cast<jpeg_decompress_struct*>(std::calloc(1, sizeof(jpeg_decompress_struct)));
    if (!decompressor) throw std::bad_alloc();
    initError(reinterpret_cast<j_common_ptr>(decompressor));
    if (!guardCreateDecompress(this)) {
        std::free(decompressor);
        decompressor = nullptr;
        throwLibraryError();
    }
    initSource(new ExternalJpegSourceMgr(reader, offset));
    scanWatch.progress_monitor = &JpegFileStruct::ScanWatch;
    decompressor->progress = &scanWatch;
}

JpegFileStruct::JpegFileStruct(QIODevice* device) : BaseReadWrite(nullptr, 0x4D4D)
{
    compressor = static_cast<jpeg_compress_struct*>(std::calloc(1, sizeof(jpeg_compress_struct)));
    if (!compressor) throw std::bad_alloc();
    initError(reinterpret_cast<j_common_ptr>(compressor));
    if (!guardCreateCompress(this)) {
        std::free(compressor);
        compressor = nullptr;
        throwLibraryError();
    }
    destinationManager = static_cast<FileJpegDestMgr*>(std::calloc(1, sizeof(FileJpegDestMgr)));
    if (!destinationManager) throw std::bad_alloc();
    destinationManager->dest.init_destination = initDestinationCb;
    destinationManager->dest.empty_output_buffer = emptyOutputBufferCb;
    destinationManager->dest.term_destination = termDestinationCb;
    destinationManager->dest.next_output_byte = destinationManager->buffer;
    destinationManager->dest.free_in_buffer = sizeof destinationManager->buffer;
    destinationManager->device = device;
    destinationManager->failed = false;
    compressor->dest = &destinationManager->dest;
}

// The compressor's whole-image coefficient arrays in memory of their own: the library asks its
// memory manager for them through the manager's methods, which PopulateCoefficientsAhead points
// here. Each array is one anonymous mapping; once the library has asked for them all (its
// realize call, in StartCompress) and has first written to them, a helper thread gives the
// mappings their pages in the order the compressor's first pass writes them, a few block rows of
// every array at a time (at most about 1 MiB a call, so that a thread mapping memory meanwhile
// waits little). The methods run inside the library's calls: they hold no object with a
// destructor when they report an error (the library's error exit jumps back over them).
struct JpegCoefficientStore {
    struct Array {
        JDIMENSION blocksPerRow = 0;
        JDIMENSION rows = 0;
        JDIMENSION maxAccess = 0;
        JBLOCKARRAY rowPointers = nullptr;  // in the library's image pool
        void* mapping = nullptr;
        size_t bytes = 0;
    };
    // Block rows of each array populated per step, fewer where they pass kStepBytes.
    static constexpr JDIMENSION kStepRows = 8;
    static constexpr size_t kStepBytes = size_t(1) << 20;

    Array arrays[MAX_COMPONENTS];
    int count = 0;
    bool realized = false;
    bool started = false;
    jpeg_memory_mgr library{};  // the library's own methods
    std::atomic<bool> stop{false};
    std::thread populator;

    JpegCoefficientStore() = default;
    JpegCoefficientStore(const JpegCoefficientStore&) = delete;
    JpegCoefficientStore& operator=(const JpegCoefficientStore&) = delete;
    ~JpegCoefficientStore()
    {
        stop.store(true, std::memory_order_relaxed);
        if (populator.joinable()) populator.join();
        for (int i = 0; i < count; ++i)
            if (arrays[i].mapping) ::munmap(arrays[i].mapping, arrays[i].bytes);
    }

    static JpegCoefficientStore* of(j_common_ptr cinfo)
    {
        return static_cast<JpegFileStruct*>(cinfo->client_data)->coefficientStore.get();
    }
    Array* ours(jvirt_barray_ptr handle)
    {
        for (int i = 0; i < count; ++i)
            if (reinterpret_cast<jvirt_barray_ptr>(&arrays[i]) == handle) return &arrays[i];
        return nullptr;
    }

    static jvirt_barray_ptr request(j_common_ptr cinfo, int pool, boolean preZero, JDIMENSION blocksPerRow,
                                    JDIMENSION rows, JDIMENSION maxAccess)
    {
        JpegCoefficientStore* s = of(cinfo);
        // Arrays asked for after the others were placed, or beyond the table, stay the library's.
        if (pool != JPOOL_IMAGE || s->realized || s->count == MAX_COMPONENTS)
            return s->library.request_virt_barray(cinfo, pool, preZero, blocksPerRow, rows, maxAccess);
        Array& a = s->arrays[s->count++];
        a.blocksPerRow = blocksPerRow;
        a.rows = rows;
        a.maxAccess = maxAccess;
        // Fresh anonymous pages read as zero: arrays asked for zeroed need nothing more.
        return reinterpret_cast<jvirt_barray_ptr>(&a);
    }

    static void realize(j_common_ptr cinfo)
    {
        JpegCoefficientStore* s = of(cinfo);
        s->library.realize_virt_arrays(cinfo);
        if (s->realized) return;
        s->realized = true;
        for (int i = 0; i < s->count; ++i) {
            Array& a = s->arrays[i];
            if (a.blocksPerRow == 0 || a.rows == 0) continue;
            const size_t rowBytes = size_t(a.blocksPerRow) * sizeof(JBLOCK);
            a.bytes = rowBytes * a.rows;
            void* p = ::mmap(nullptr, a.bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED) {
                a.bytes = 0;
                ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
            }
            a.mapping = p;
            a.rowPointers = static_cast<JBLOCKARRAY>(
                s->library.alloc_small(cinfo, JPOOL_IMAGE, size_t(a.rows) * sizeof(JBLOCKROW)));
            auto* row = static_cast<unsigned char*>(p);
            for (JDIMENSION r = 0; r < a.rows; ++r) a.rowPointers[r] = reinterpret_cast<JBLOCKROW>(row + r * rowBytes);
        }
    }

    // Started at the compressor's first access rather than when the arrays are placed: the
    // markers (a thumbnail among them, on the worker pool) are written in between, and the
    // threads started for them map their stacks, which waits while the kernel populates.
    void startPopulating()
    {
        started = true;
        try {
            populator = std::thread([this] { populate(); });
        } catch (...) {
            // No thread: the compressor's writes fault the pages in as they come.
        }
    }

    static JBLOCKARRAY access(j_common_ptr cinfo, jvirt_barray_ptr handle, JDIMENSION start, JDIMENSION rows,
                              boolean writable)
    {
        JpegCoefficientStore* s = of(cinfo);
        Array* a = s->ours(handle);
        if (!a) return s->library.access_virt_barray(cinfo, handle, start, rows, writable);
        if (!a->rowPointers || uint64_t(start) + rows > a->rows || rows > a->maxAccess)
            ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
        if (!s->started) s->startPopulating();
        return a->rowPointers + start;
    }

    void populate()
    {
        const size_t page = size_t(::sysconf(_SC_PAGESIZE));
        JDIMENSION most = 0;
        size_t widest = 1;
        for (int i = 0; i < count; ++i) {
            most = std::max(most, arrays[i].rows);
            widest = std::max(widest, size_t(arrays[i].blocksPerRow) * sizeof(JBLOCK));
        }
        const JDIMENSION step = JDIMENSION(std::clamp<size_t>(kStepBytes / widest, 1, kStepRows));
        for (JDIMENSION r = 0; r < most; r += step)
            for (int i = 0; i < count; ++i) {
                if (stop.load(std::memory_order_relaxed)) return;
                const Array& a = arrays[i];
                if (!a.mapping || r >= a.rows) continue;
                const size_t rowBytes = size_t(a.blocksPerRow) * sizeof(JBLOCK);
                const JDIMENSION n = std::min(step, a.rows - r);
                // The kernel takes whole pages: the step's rows widened to the pages they touch.
                const size_t begin = size_t(r) * rowBytes / page * page;
                const size_t end = std::min(a.bytes, (size_t(r + n) * rowBytes + page - 1) / page * page);
                if (!DS::TileSampleArena::populatePages(static_cast<unsigned char*>(a.mapping) + begin, end - begin))
                    return;
            }
    }
};

void JpegFileStruct::PopulateCoefficientsAhead()
{
    if (!compressor || coefficientStore) return;
    coefficientStore = std::make_unique<JpegCoefficientStore>();
    jpeg_memory_mgr* m = compressor->mem;
    coefficientStore->library = *m;
    m->request_virt_barray = &JpegCoefficientStore::request;
    m->realize_virt_arrays = &JpegCoefficientStore::realize;
    m->access_virt_barray = &JpegCoefficientStore::access;
}

JpegFileStruct::~JpegFileStruct()
{
    if (decompressor) {
        jpeg_destroy_decompress(decompressor);
        delete sourceManager;
        std::free(decompressor);
    }
    if (compressor) {
        jpeg_destroy_compress(compressor);
        std::free(destinationManager);
        std::free(compressor);
    }
}

void JpegFileStruct::MyErrorExit(j_common_ptr cinfo)
{
    JpegFileStruct* s = self(cinfo);
    cinfo->err->format_message(cinfo, s->errorMessage);
    std::longjmp(s->jumpBuffer, 1);
}

void JpegFileStruct::MyOutputMessage(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, text);
    FormatLogDebug("JpegFileStruct: %s", text);
    JpegFileStruct* s = self(cinfo);
    const QString warning = QString::fromLocal8Bit(text);
    if (!s->libraryWarnings.contains(warning)) s->libraryWarnings.append(warning);
}

void JpegFileStruct::ScanWatch(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor) return;
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    JpegFileStruct* s = self(cinfo);
    if (d->input_scan_number > kJpegMaxScans) {
        s->tooManyScans = true;
        std::longjmp(s->jumpBuffer, 1);
    }
    // Each scan is a pass over the blocks of its components: what they add up to is bounded by
    // what the file's data can back (kJpegScanBlocksPerByte a byte beyond an allowance that a
    // real image, however flat, stays within).
    if (d->input_scan_number < s->watchedScan) s->watchedScan = 0, s->scanWork = 0;
    if (d->input_scan_number == s->watchedScan || d->comps_in_scan <= 0) return;
    s->watchedScan = d->input_scan_number;
    for (int i = 0; i < d->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i)
        if (const jpeg_component_info* c = d->cur_comp_info[i])
            s->scanWork += (unsigned long long)c->width_in_blocks * c->height_in_blocks;
    const long long bytes = s->sourceManager ? s->sourceManager->size() : 0;
    if (s->scanWork > kJpegScanWorkAllowance + kJpegScanBlocksPerByte * (unsigned long long)std::max(0ll, bytes)) {
        s->tooMuchScanWork = true;
        std::longjmp(s->jumpBuffer, 1);
    }
}

void JpegFileStruct::throwLibraryError() const
{
    if (destinationManager && destinationManager->failed) throw FileFormatError(FormatText("Write error!"));
    if (tooManyScans)
        throw FileFormatError(FormatText("The JPEG file has more scans than the %1 it may have").arg(kJpegMaxScans));
    if (tooMuchScanWork) throw FileFormatError(FormatText("The JPEG file has more scans than its data can back"));
    // The library's memory ran out (its pools, the coefficient store): said as the other formats say it.
    if (errorManager.msg_code == JERR_OUT_OF_MEMORY) throw FileFormatError(FormatText("Not enough memory"));
    throw FileFormatError(QString::fromLocal8Bit(errorMessage));
}

long long JpegFileStruct::Position() const { return sourceManager ? sourceManager->pos() : 0; }

bool JpegFileStruct::Seek(unsigned long long pos) { return sourceManager && sourceManager->seek((long long)pos); }

unsigned char JpegFileStruct::GetChar()
{
    unsigned char c = 0;
    if (!sourceManager || !sourceManager->getChar(c)) throw FileFormatError(FormatText("Read error!"));
    return c;
}

int JpegFileStruct::ReadHeader(bool requireImage, bool withMarkerProcessors)
{
    int result = 0;
    // A header read after an unfinished decode starts the stream over (the library's states
    // 200 and 201 are "created" and "reading the header").
    if (decompressor->global_state > 201) jpeg_abort_decompress(decompressor);
    headerCut = false;
    const bool read = guardReadHeader(this, requireImage, withMarkerProcessors, &result);
    // Data that ran out inside the headers of a JPEG file (its start-of-image marker seen): the
    // file is damaged, whatever the library made of the end-of-image marker put in their place
    // (an error, headers without an image, or a scan header of those bytes).
    const bool ran = sourceManager && sourceManager->hitEnd;
    headerCut = ran && (read || decompressor->err->msg_code != JERR_NO_SOI);
    if (headerCut && (!read || result == JPEG_HEADER_OK)) throw FileFormatError(FormatText("Damaged file!"));
    if (!read) throwLibraryError();
    return result;
}

void JpegFileStruct::SetMarkerProcessor(int marker, jpeg_marker_parser_method routine)
{
    if (!guardSetMarkerProcessor(this, marker, routine)) throwLibraryError();
}

bool JpegFileStruct::StartDecompress()
{
    bool result = false;
    if (!guardStartDecompress(this, &result)) throwLibraryError();
    return result;
}

unsigned JpegFileStruct::ReadScanlines(JSAMPARRAY rows, unsigned count)
{
    unsigned result = 0;
    if (!guardReadScanlines(this, rows, count, &result)) throwLibraryError();
    return result;
}

unsigned JpegFileStruct::ReadRawData(JSAMPIMAGE planes, unsigned count)
{
    unsigned result = 0;
    if (!guardReadRawData(this, planes, count, &result)) throwLibraryError();
    return result;
}

bool JpegFileStruct::FinishDecompress()
{
    bool result = false;
    if (!guardFinishDecompress(this, &result)) throwLibraryError();
    return result;
}

unsigned JpegFileStruct::Width() const { return decompressor ? decompressor->image_width : 0; }
unsigned JpegFileStruct::Height() const { return decompressor ? decompressor->image_height : 0; }

void JpegFileStruct::readHalvedChroma(DS::PixelPlane& result, bool threaded, ProgressHelper& helper)
{
    using JpegFileStructLocal::HalvedBandLayout;
    jpeg_decompress_struct* d = decompressor;
    const unsigned h = d->output_height;
    constexpr unsigned side = DS::TileDescriptor::Side;
    constexpr unsigned imcuRows = 2 * DCTSIZE;  // luma rows of one call
    constexpr unsigned chromaRows = DCTSIZE;
    HalvedBandLayout l;
    l.chromaWidth = int((d->output_width + 1) / 2);
    l.chromaHeight = int((h + 1) / 2);
    // Luma rows hold the library's whole MCUs (two blocks of luma to each of chroma), rounded up
    // to tiles; chroma rows the MCUs' blocks or a tile row's upsampling reads, whichever is wider,
    // and a vector's reach beyond that.
    const size_t mcuColumns =
        size_t(std::max(d->comp_info[1].width_in_blocks, (d->comp_info[0].width_in_blocks + 1) / 2)) * DCTSIZE;
    l.lumaStride = (2 * mcuColumns + side - 1) / side * side;
    const size_t chromaReach = std::max(mcuColumns, size_t(result.tilesAcross()) * side / 2);
    l.chromaStride = (HalvedBandLayout::kChromaLead + chromaReach + 32 + 63) / 64 * 64;
    const size_t bandBytes = l.bandBytes();
    DS::PixelPlane& target = result;
    PlaneBandWriter writer(bandBytes, threaded, [&target, l](const unsigned char* band, int y, unsigned rows) {
        JpegFileStructLocal::storeHalvedBand(target, band, l, y, rows);
    });
    // The first call of the next band, decoded before the band it follows is handed over (that
    // band's last output row needs its first chroma row); and the last chroma rows of the band
    // handed over, which the next band's first output row needs.
    const size_t carryChroma = size_t(chromaRows) * l.chromaStride;
    std::vector<unsigned char> carry(imcuRows * l.lumaStride + 2 * carryChroma);
    std::vector<unsigned char> above(2 * l.chromaStride);
    bool carried = false;
    JSAMPROW rowsOf[3][imcuRows];
    JSAMPARRAY planes[3] = {rowsOf[0], rowsOf[1], rowsOf[2]};
    // One call into luma rows from `luma` and chroma rows from `cb` and `cr` (their first samples).
    auto decode = [&](unsigned char* luma, size_t lumaStride, unsigned char* cb, unsigned char* cr) {
        for (unsigned i = 0; i < imcuRows; ++i) rowsOf[0][i] = luma + i * lumaStride;
        for (unsigned i = 0; i < chromaRows; ++i) {
            rowsOf[1][i] = cb + i * l.chromaStride;
            rowsOf[2][i] = cr + i * l.chromaStride;
        }
        if (ReadRawData(planes, imcuRows) == 0) throw FileFormatError(FormatText("Damaged file!"));
    };
    const size_t lead = HalvedBandLayout::kChromaLead;
    for (unsigned y = 0; y < h;) {
        const unsigned count = std::min(side, h - y);
        unsigned char* band = writer.band();
        unsigned done = 0;
        if (carried) {
            std::memcpy(band, carry.data(), imcuRows * l.lumaStride);
            for (int c = 0; c < 2; ++c)
                std::memcpy(band + l.chroma(c, 1) - lead, carry.data() + imcuRows * l.lumaStride + c * carryChroma,
                            carryChroma);
            done = imcuRows;
        }
        for (; done < count; done += imcuRows)
            decode(band + done * l.lumaStride, l.lumaStride, band + l.chroma(0, 1 + done / 2),
                   band + l.chroma(1, 1 + done / 2));
        if (y > 0)
            for (int c = 0; c < 2; ++c) std::memcpy(band + l.chroma(c, 0) - lead, above.data() + c * l.chromaStride, l.chromaStride);
        carried = y + side < h;
        if (carried) {
            unsigned char* chroma = carry.data() + imcuRows * l.lumaStride;
            decode(carry.data(), l.lumaStride, chroma + lead, chroma + carryChroma + lead);
            for (int c = 0; c < 2; ++c) {
                std::memcpy(band + l.chroma(c, HalvedBandLayout::kChromaRows - 1) - lead, chroma + c * carryChroma,
                            l.chromaStride);
                std::memcpy(above.data() + c * l.chromaStride, band + l.chroma(c, side / 2) - lead, l.chromaStride);
            }
        }
        // The edge columns repeated on either side of every chroma row.
        for (int c = 0; c < 2; ++c)
            for (unsigned r = 0; r < HalvedBandLayout::kChromaRows; ++r) {
                unsigned char* row = band + l.chroma(c, r);
                row[-1] = row[0];
                row[l.chromaWidth] = row[l.chromaWidth - 1];
            }
        for (unsigned i = 0; i < count; ++i) helper.NextStep();
        writer.write(int(y), count);
        y += count;
    }
    writer.finish();
}

void JpegFileStruct::ReadScaledImage(DS::PixelPlane& plane, unsigned scale, bool withAlpha, unsigned orient,
                                     DS::ProgressData* progress)
{
    jpeg_decompress_struct* d = decompressor;
    // Every Huffman-coded block takes at least one bit: a frame that claims more blocks than the
    // data can hold is a damaged (or hostile) header, refused before anything is allocated (the
    // library's coefficient buffers of a progressive frame come with the start of the decode).
    // Arithmetic-coded frames are held to the same bound once they are larger than a flat image
    // whose data the coder can leave out altogether.
    {
        unsigned long long blocks = 0;
        for (int i = 0; i < d->num_components; ++i)
            blocks += (unsigned long long)d->comp_info[i].width_in_blocks * d->comp_info[i].height_in_blocks;
        const long long bytes = sourceManager->size();
        const bool bounded = !d->arith_code || blocks > kJpegArithmeticTrustedBlocks;
        if (bounded && bytes >= 0 && (unsigned long long)bytes * 8 < blocks)
            throw FileFormatError(FormatText("Damaged file!"));
    }
    d->scale_num = 1;
    d->scale_denom = scale;
    const bool oriented = orient >= 2 && orient <= 8;
    // YCbCr with full-resolution or 4:2:0 chroma comes as the library's raw planes, turned into
    // RGB while the bands go into the plane's tiles (the library's upsampling, its interleaved rows
    // and their split are skipped).
    using JpegFileStructLocal::RawYcc;
    const RawYcc rawKind =
        !oriented && formatPathOptions().rawYccJpeg ? JpegFileStructLocal::rawYccDecodes(d, scale) : RawYcc::None;
    const bool raw = rawKind != RawYcc::None;
    d->raw_data_out = raw ? TRUE : FALSE;
    StartDecompress();
    const unsigned w = d->output_width;
    const unsigned h = d->output_height;
    if (w == 0 || h == 0 || (unsigned long long)w * h > kJpegMaxPixels || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu)
        throw FileFormatError(FormatText("Damaged file!"));

    ProgressHelper helper(progress);
    helper.setEstimate(int(h));

    DS::ColorSpace space;
    switch (d->out_color_space) {
    case JCS_GRAYSCALE: space = DS::ColorSpaceGray; break;
    case JCS_RGB: space = DS::ColorSpaceRGB; break;
    case JCS_CMYK: space = DS::ColorSpaceCMYK; break;
    default: throw FileFormatError(FormatText("Unsupported color space!"));
    }
    const int components = d->output_components;
    const bool invert = space == DS::ColorSpaceCMYK && d->saw_Adobe_marker;
    const bool transposed = orient >= 5 && orient <= 8;
    const int ow = int(transposed ? h : w);
    const int oh = int(transposed ? w : h);
    DS::PixelPlane result(DS::ChannelSet::standardChannels(space, withAlpha), DS::TypeUInt8, Detail::SizeT<int>(ow, oh));
    const DS::PixelFormat format(DS::ChannelSet::standardChannels(space, false), DS::TypeUInt8);
    const size_t rowBytes = size_t(w) * size_t(components);
    // Rows are decoded a band of one tile row at a time and the band is handed to the plane in one
    // piece: the tiles of a band are opened once, not once per scanline.
    const unsigned bandRows = std::min<unsigned>(h, unsigned(DS::TileDescriptor::Side));
    // An oriented image is gathered whole and written turned. Otherwise a large image's bands go
    // into the plane on a helper thread while the library decodes the next band.
    std::vector<unsigned char> whole;
    if (oriented) whole.resize(rowBytes * h);
    const bool threadedBands =
        PlaneBandWriter::worthThreading((unsigned long long)rowBytes * h, (unsigned long long)rowBytes * bandRows);
    if (rawKind == RawYcc::HalvedChroma) {
        readHalvedChroma(result, threadedBands, helper);
    } else if (raw) {
        // Each plane of a band holds a whole tile row of rows (the last band's rows beyond the
        // image take the library's last iMCU row), each row the library's whole blocks rounded
        // up to a tile's width.
        const size_t side = DS::TileDescriptor::Side;
        const size_t stride = (size_t(d->comp_info[0].width_in_blocks) * DCTSIZE + side - 1) / side * side;
        const size_t bandBytes = 3 * side * stride;
        DS::PixelPlane& target = result;
        PlaneBandWriter writer(bandBytes, threadedBands,
                               [&target, stride](const unsigned char* band, int y, unsigned rows) {
                                   JpegFileStructLocal::storeYccBand(target, band, stride, y, rows);
                               });
        JSAMPROW rowsOf[3][JpegFileStructLocal::kRawRows];
        JSAMPARRAY planes[3] = {rowsOf[0], rowsOf[1], rowsOf[2]};
        for (unsigned y = 0; y < h;) {
            const unsigned count = std::min(bandRows, h - y);
            unsigned char* base = writer.band();
            for (unsigned done = 0; done < count;) {
                for (size_t c = 0; c < 3; ++c)
                    for (unsigned i = 0; i < JpegFileStructLocal::kRawRows; ++i)
                        rowsOf[c][i] = base + (c * side + done + i) * stride;
                const unsigned got = ReadRawData(planes, JpegFileStructLocal::kRawRows);
                if (got == 0) throw FileFormatError(FormatText("Damaged file!"));
                for (unsigned i = done; i < std::min(count, done + got); ++i) helper.NextStep();
                done += got;
            }
            writer.write(int(y), count);
            y += count;
        }
        writer.finish();
    } else {
        PlaneBandWriter writer(result, format, rowBytes, oriented ? 0 : bandRows, !oriented && threadedBands);
        std::vector<JSAMPROW> rows(bandRows);
        for (unsigned y = 0; y < h;) {
            const unsigned count = std::min(bandRows, h - y);
            unsigned char* base = oriented ? whole.data() + size_t(y) * rowBytes : writer.band();
            for (unsigned i = 0; i < count; ++i) rows[i] = base + size_t(i) * rowBytes;
            for (unsigned done = 0; done < count;) {
                const unsigned got = ReadScanlines(rows.data() + done, count - done);
                if (got == 0) throw FileFormatError(FormatText("Damaged file!"));
                for (unsigned i = done; i < done + got; ++i) {
                    if (invert)
                        for (unsigned char *v = rows[i], *end = rows[i] + rowBytes; v < end; ++v) *v = 255 - *v;
                    helper.NextStep();
                }
                done += got;
            }
            if (!oriented) writer.write(int(y), count);
            y += count;
        }
        writer.finish();
    }
    // Data that ran out while the image still needed it: the library completed the image with
    // its fill and warned ("Corrupt JPEG data: premature end of data segment"), which reaches the
    // user with the load's other warnings.
    if (oriented) {
        const unsigned outBand = std::min<unsigned>(unsigned(oh), unsigned(DS::TileDescriptor::Side));
        std::vector<unsigned char> out(size_t(ow) * size_t(components) * outBand);
        const size_t outRow = size_t(ow) * size_t(components);
        for (int oy0 = 0; oy0 < oh; oy0 += int(outBand)) {
            const int n = std::min(int(outBand), oh - oy0);
            for (int oy = oy0; oy < oy0 + n; ++oy) {
                unsigned char* dst = out.data() + size_t(oy - oy0) * outRow;
                for (int ox = 0; ox < ow; ++ox) {
                    int sx = 0, sy = 0;
                    sourceOf(orient, ox, oy, int(w), int(h), sx, sy);
                    std::memcpy(dst + size_t(ox) * components,
                                whole.data() + size_t(sy) * rowBytes + size_t(sx) * components, size_t(components));
                }
            }
            DS::setData(result, Detail::RectT<int>(0, oy0, ow, oy0 + n), out.data(), unsigned(outRow), format);
        }
    }
    if (withAlpha) {
        const unsigned char opaque = 255;
        result.channelWriteOnly(DS::Alpha)->fillRect(result.bounds(), &opaque);
    }
    // Arithmetic-coded data may end at a marker without a word from the library (the standard
    // lets its decoder go on with zeros there): data that ran out before the image was whole get
    // the warning the library gives Huffman-coded data.
    if (decompressor->arith_code && sourceManager && sourceManager->hitEnd) {
        decompressor->err->msg_code = JWRN_HIT_MARKER;
        MyOutputMessage(reinterpret_cast<j_common_ptr>(decompressor));
    }
    FinishDecompress();
    plane.swap(result);
}

// ---- markers ----

int JpegFileStruct::ExifMarkerParserMethod(j_decompress_ptr cinfo) { return runProcessor<parseExif>(cinfo); }
int JpegFileStruct::ICCMarkerParserMethod(j_decompress_ptr cinfo) { return runProcessor<parseIcc>(cinfo); }
int JpegFileStruct::ComMarkerParserMethod(j_decompress_ptr cinfo) { return runProcessor<parseCom>(cinfo); }
int JpegFileStruct::App13MarkerParserMethod(j_decompress_ptr cinfo) { return runProcessor<parseApp13>(cinfo); }

bool JpegFileStruct::ReadMetaData(PContainerNode root)
{
    bool found = false;
    MyJpegSourceMgr* m = sourceManager;
    auto note = [this](const QString& text) {
        if (!libraryWarnings.contains(text)) libraryWarnings.append(text);
    };
    if (m->commentsLeftOut > 0)
        note(FormatText("Comments past the first %1 were left out (%2 more)")
                 .arg(qulonglong(m->comments.size()))
                 .arg(qulonglong(m->commentsLeftOut)));
    if (m->extendedXmpLeftOut) note(FormatText("The extended XMP data were left out"));
    if (!m->comments.empty()) {
        PContainerNode text = ChildContainer(ChildContainer(root, "TMP"), "TEXT");
        for (size_t i = 0; i < m->comments.size(); ++i)
            text.AddNode(PDataNode(QByteArray::number(qulonglong(i)), m->comments[i]));
        found = true;
    }
    if (!m->exifData.isEmpty()) {
        QBuffer device(&m->exifData);
        device.open(QIODevice::ReadOnly);
        TagsFileStruct tags(&device, 0x4949);
        found = tags.ReadMetaData(root) || found;
        PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
        if (ifd0.HoldsAnything()) {
            const PDataNode o = ifd0.GetDataNode("Orientation");
            if (o.Count() > 0) orientation = (unsigned short)o.GetValue(0).toUInt();
            auto text = [&](const char* name, QString& out) {
                const PDataNode n = ifd0.GetDataNode(name);
                if (n.Count() > 0) {
                    QString t = n.GetValue(0).toString();
                    while (t.endsWith(QChar(0))) t.chop(1);
                    out = t.trimmed();
                }
            };
            text("Make", make);
            text("Model", model);
            text("Artist", artist);
            text("Copyright", copyright);
            const PDataNode xr = ifd0.GetDataNode("XResolution");
            const PDataNode yr = ifd0.GetDataNode("YResolution");
            const PDataNode ru = ifd0.GetDataNode("ResolutionUnit");
            if (xr.Count() > 0 && yr.Count() > 0 && ru.Count() > 0) {
                const double x = xr.GetValue(0).toDouble();
                const double y = yr.GetValue(0).toDouble();
                const unsigned u = ru.GetValue(0).toUInt() & 0xFFFF;
                if ((u == 2 || u == 3) && x > 0 && y > 0) {
                    xResolution = x;
                    yResolution = y;
                    resolutionUnit = int(u);
                }
            }
        }
    }
    if (!m->iptcData.isEmpty()) {
        TagsFileStruct tags(nullptr, 0x4D4D);
        found = tags.ParseIPTC(root, m->iptcData) || found;
    }
    if (!m->xmpData.isEmpty()) {
        ChildContainer(root, "XMP").AddNode(PDataNode("XMLPacket", m->xmpData));
        return true;
    }
    return found;
}

void JpegFileStruct::GetResolution()
{
    const int r = ScreenResolution();
    xResolution = yResolution = r;
    resolutionUnit = 2;
    if (!decompressor->saw_JFIF_marker) return;
    if (decompressor->density_unit == 1 || decompressor->density_unit == 2) {
        resolutionUnit = decompressor->density_unit == 1 ? 2 : 3;
        xResolution = decompressor->X_density;
        yResolution = decompressor->Y_density;
    }
}

void JpegFileStruct::AddStdContainer(PContainerNode root)
{
    PContainerNode std = ChildContainer(root, "STD");
    std.AddNode(PDataNode("XResolution", xResolution));
    std.AddNode(PDataNode("YResolution", yResolution));
    std.AddNode(PDataNode("ResolutionUnit", unsigned(resolutionUnit)));
    std.AddNode(PDataNode("Width", unsigned(decompressor->image_width)));
    std.AddNode(PDataNode("Height", unsigned(decompressor->image_height)));
    if (!make.isEmpty()) std.AddNode(PDataNode("Make", make));
    if (!model.isEmpty()) std.AddNode(PDataNode("Model", model));
    if (!artist.isEmpty()) std.AddNode(PDataNode("Author", artist));
    if (!copyright.isEmpty()) std.AddNode(PDataNode("Copyright", copyright));
}

namespace {
bool loadProfileBytes(const QByteArray& bytes, DS::ProfilePtr& profile)
{
    DS::ProfilePtr p(new CMM::cProfile());
    if (!p->Load(reinterpret_cast<const unsigned char*>(bytes.constData()), (unsigned long)bytes.size())) {
        profile = DS::ProfilePtr();
        return false;
    }
    profile = p;
    return true;
}
}  // namespace

bool JpegFileStruct::LoadICCProfile(DS::ProfilePtr& profile)
{
    MyJpegSourceMgr* m = sourceManager;
    if (m->iccChunks.empty()) return false;
    // A profile with a chunk missing is not glued together from the rest.
    for (bool seen : m->iccSeen)
        if (!seen) return false;
    QByteArray bytes;
    for (const QByteArray& chunk : m->iccChunks) bytes += chunk;
    return loadProfileBytes(bytes, profile);
}

bool JpegFileStruct::LoadExifICCProfile(PContainerNode root, DS::ProfilePtr& profile) const
{
    const PContainerNode exif = root.FindContainer("/EXIF");
    if (!exif.HoldsAnything()) return false;
    const PDataNode n = exif.GetDataNode("InterColorProfile");
    if (n.Count() == 0) return false;
    return loadProfileBytes(n.GetValue(0).toByteArray(), profile);
}

namespace {
bool sameAspect(double w, double h, double tw, double th)
{
    if (h <= 0 || th <= 0) return false;
    const double a = w / h, b = tw / th;
    return (a >= 1 && b >= 1) || (a <= 1 && b <= 1);
}
}  // namespace

bool JpegFileStruct::LoadThumbnail(PContainerNode root, DS::PixelPlane& plane, unsigned size, DS::ProgressData* progress)
{
    const PDataNode n = root.FindContainer("/TMP/IFD1").GetDataNode("JPEGInterchangeFormatArray");
    if (n.Count() == 0) return false;
    QByteArray bytes = n.GetValue(0).toByteArray();
    try {
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        JpegFileStruct thumb(&device, false);
        if (thumb.ReadHeader(true, false) != JPEG_HEADER_OK) return false;
        const unsigned tw = thumb.Width(), th = thumb.Height();
        if (!sameAspect(Width(), Height(), tw, th) || std::max(tw, th) < size) return false;
        thumb.ReadScaledImage(plane, 1, false, orientation, progress);
        return true;
    } catch (...) {
        return false;
    }
}

QList<Detail::SizeT<int>> JpegFileStruct::GetSizesOfImages(PContainerNode root)
{
    QList<Detail::SizeT<int>> list{Detail::SizeT<int>(int(Width()), int(Height()))};
    const PDataNode n = root.FindContainer("/TMP/IFD1").GetDataNode("JPEGInterchangeFormatArray");
    if (n.Count() == 0) return list;
    QByteArray bytes = n.GetValue(0).toByteArray();
    try {
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        JpegFileStruct thumb(&device, false);
        thumb.ReadHeader(false, false);
        const unsigned tw = thumb.Width(), th = thumb.Height();
        if (tw > 0 && th > 0 && sameAspect(Width(), Height(), tw, th)) list.append(Detail::SizeT<int>(int(tw), int(th)));
    } catch (...) {
    }
    return list;
}

void JpegFileStruct::CheckFrame() const
{
    const jpeg_decompress_struct* d = decompressor;
    unsigned long long blocks = 0;
    for (int i = 0; i < d->num_components; ++i)
        blocks += (unsigned long long)d->comp_info[i].width_in_blocks * d->comp_info[i].height_in_blocks;
    const long long bytes = sourceManager->size();
    const bool bounded = !d->arith_code || blocks > kJpegArithmeticTrustedBlocks;
    if (bounded && bytes >= 0 && (unsigned long long)bytes * 8 < blocks) throw FileFormatError(FormatText("Damaged file!"));
    const unsigned long long w = d->image_width, h = d->image_height;
    if (w == 0 || h == 0 || w * h > kJpegMaxPixels || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu)
        throw FileFormatError(FormatText("Damaged file!"));
    switch (d->out_color_space) {
    case JCS_GRAYSCALE:
    case JCS_RGB:
    case JCS_CMYK: break;
    default: throw FileFormatError(FormatText("Unsupported color space!"));
    }
}

bool JpegFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    PContainerNode root;
    ReadMetaData(root);
    unsigned w = decompressor->image_width, h = decompressor->image_height;
    if (orientation >= 5 && orientation <= 8) std::swap(w, h);
    info.width = int32_t(w);
    info.height = int32_t(h);
    info.bitsPerSample = 8;
    info.samplesPerPixel = decompressor->num_components;
    switch (decompressor->out_color_space) {
    case JCS_GRAYSCALE: info.colorSpace = DS::ColorSpaceGray; break;
    case JCS_RGB:
    case JCS_YCbCr: info.colorSpace = DS::ColorSpaceRGB; break;
    case JCS_CMYK: info.colorSpace = DS::ColorSpaceCMYK; break;
    default: info.colorSpace = DS::ColorSpaceNone; break;
    }
    return w != 0 && h != 0;
}

// ---- compression ----

void JpegFileStruct::SetDefaults()
{
    if (!guardSetDefaults(this)) throwLibraryError();
}

void JpegFileStruct::SetQuality(int quality)
{
    if (!guardSetQuality(this, quality)) throwLibraryError();
    compressor->comp_info[0].h_samp_factor = 1;
    compressor->comp_info[0].v_samp_factor = 1;
}

void JpegFileStruct::StartCompress(int writeAllTables)
{
    if (!guardStartCompress(this, writeAllTables)) throwLibraryError();
}

void JpegFileStruct::WriteMarker(int marker, const unsigned char* data, unsigned int length)
{
    if (!guardWriteMarker(this, marker, data, length)) throwLibraryError();
}

void JpegFileStruct::writeMarkerBytes(int marker, const QByteArray& payload)
{
    WriteMarker(marker, reinterpret_cast<const unsigned char*>(payload.constData()), unsigned(payload.size()));
}

unsigned JpegFileStruct::WriteScanlines(unsigned char** rows, unsigned int count)
{
    unsigned result = 0;
    if (!guardWriteScanlines(this, rows, count, &result)) throwLibraryError();
    return result;
}

void JpegFileStruct::FinishCompress()
{
    if (!guardFinishCompress(this)) throwLibraryError();
}

QByteArray JpegFileStruct::MakeThumbnail(const DS::PixelPlane& plane)
{
    QImage image;
    DS::ThumbnailToQImage(image, plane, 256);
    DS::PixelPlane rgb;
    DS::QImage2DataStorage<DS::PixelPlane>(rgb, image.convertToFormat(QImage::Format_ARGB32), false, true);
    FileFormatBase::UniteWithWhite(rgb);
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    JpegFileStruct out(&device);
    jpeg_compress_struct* c = out.compressor;
    c->image_width = JDIMENSION(rgb.width());
    c->image_height = JDIMENSION(rgb.height());
    c->in_color_space = JCS_RGB;
    c->input_components = 3;
    out.SetDefaults();
    c->write_Adobe_marker = TRUE;
    c->density_unit = 1;
    c->X_density = 72;
    c->Y_density = 72;
    c->optimize_coding = TRUE;
    out.SetQuality(90);
    out.StartCompress(1);
    const DS::PixelFormat format(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeUInt8);
    std::vector<unsigned char> row(size_t(rgb.width()) * 3);
    while (c->next_scanline < c->image_height) {
        const int y = int(c->next_scanline);
        DS::getData(rgb, Detail::RectT<int>(0, y, rgb.width(), y + 1), row.data(), unsigned(row.size()), format);
        unsigned char* rows[1] = {row.data()};
        out.WriteScanlines(rows, 1);
    }
    out.FinishCompress();
    device.close();
    return bytes;
}

void JpegFileStruct::WriteExif(const PContainerNode& ifd0, const PContainerNode& ifd1, QStringList* dropped)
{
    const QByteArray payload = TagsFileStruct::MakeExifBlock(ifd0, ifd1, dropped);
    if (payload.isEmpty() || payload.size() > 65530) return;
    writeMarkerBytes(JPEG_APP0 + 1, payload);
}

bool JpegFileStruct::WriteXMP(const shared_ptr<MetaData>& metadata)
{
    if (!metadata) return false;
    const auto& section = metadata->GetSection("XMP");
    if (!section || !section->IsExistValue("XMLPacket")) return false;
    const QByteArray packet = section->GetValue("XMLPacket").toByteArray();
    if (packet.isEmpty() || packet.size() > 65503) return false;
    QByteArray payload(kXmpId, kXmpIdLength);
    payload.append('\0');
    payload += packet;
    writeMarkerBytes(JPEG_APP0 + 1, payload);
    return true;
}

bool JpegFileStruct::WriteIPTC(const shared_ptr<MetaData>& metadata)
{
    const QByteArray records = TagsFileStruct::WriteIPTC(metadata);
    if (records.isEmpty()) return false;
    QByteArray payload("Photoshop 3.0", 14);
    payload += "8BIM";
    payload.append('\x04').append('\x04').append('\0').append('\0');
    const unsigned n = unsigned(records.size());
    payload.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    payload += records;
    if (n & 1) payload.append('\0');
    // A block that does not fit one segment is left out rather than failing the save.
    if (payload.size() > 65533) return false;
    writeMarkerBytes(JPEG_APP0 + 13, payload);
    return true;
}

bool JpegFileStruct::WriteProfile(const unsigned char* data, unsigned int size)
{
    if (size == 0) return true;
    const unsigned count = (size + kIccChunk - 1) / kIccChunk;
    if (count > 255) {
        // Sequence numbers are single bytes: such a profile cannot be embedded.
        FormatLogWarning("JpegFileStruct: a colour profile of %u bytes does not fit 255 segments and is left out", size);
        return false;
    }
    for (unsigned i = 1; i <= count; ++i) {
        const unsigned start = (i - 1) * kIccChunk;
        const unsigned length = std::min(kIccChunk, size - start);
        unsigned char head[14] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 0, 0};
        head[12] = (unsigned char)i;
        head[13] = (unsigned char)count;
        if (!guardWriteMarkerBytes(this, JPEG_APP0 + 2, head, 14, data + start, length)) throwLibraryError();
    }
    return true;
}

}  // namespace Nemro::Document::FileFormat
