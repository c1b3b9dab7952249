// Loading and saving a 24-megapixel image through the PNG and JPEG formats beside the libraries a
// user would otherwise pick: libpng at the same zlib level (6) with its adaptive filters, and
// libjpeg-turbo alone at quality 90 with optimised Huffman tables, as our JPEG writer uses. Ours
// include moving the pixels into and out of the tiled plane; the libraries work on one buffer.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QVector>
#include <png.h>

extern "C" {
#include <jpeglib.h>
}

#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/FileFormatBMP.h"
#include "formats/FileFormatJpeg.h"
#include "formats/FileFormatPNG.h"
#include "formats/FileSaveOptions.h"
#include "formats/PathOptions.h"
#include "formats/codecs/PathOptions.h"

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

namespace {

// Both sizes are baked into the row offsets and buffer sizes below: an RGB row is 18000 bytes and
// an RGBA row 24000, so a whole picture is 72 or 96 million bytes.
constexpr int kWidth = 6000, kHeight = 4000;

// A photograph-like picture: smooth gradients and shapes with some noise, alpha in soft areas.
const std::vector<unsigned char>& pixels(int channels)
{
    // Each picture is computed once and kept for the whole run, so the references handed out stay
    // valid. Only 3 and 4 are meaningful channel counts: anything but 4 shares the rgb vector,
    // whose size is fixed by its first caller.
    static std::vector<unsigned char> rgba, rgb;
    std::vector<unsigned char>& v = channels == 4 ? rgba : rgb;
    if (!v.empty()) return v;
    v.resize(size_t(kWidth) * kHeight * size_t(channels));
    // The fixed seed makes the picture the same in every run. The generator steps once per pixel
    // whatever the channel count, so the RGB and RGBA pictures carry the same noise and the same
    // colours.
    unsigned s = 1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            s = s * 1103515245u + 12345u;
            // The low bits of such a generator repeat with short periods, so the noise comes from
            // bits 16 and up, reduced to -3..3. For the first pixel s is 1103527590, s >> 16 is
            // 16838, and 16838 % 7 - 3 gives 0.
            const int noise = int((s >> 16) % 7) - 3;
            unsigned char* p = v.data() + (size_t(y) * kWidth + x) * size_t(channels);
            const double r = std::sin(x / 300.0) * std::cos(y / 200.0);
            p[0] = static_cast<unsigned char>(std::clamp(128 + int(100 * r) + noise, 0, 255));
            // The clamp is needed at the edges: at x = 5999 the gradient is 254, and noise of 3
            // would make 257, which wraps to 1 in a byte. At x = 0 negative noise would wrap to a
            // bright value.
            p[1] = static_cast<unsigned char>(std::clamp(x * 255 / kWidth + noise, 0, 255));
            p[2] = static_cast<unsigned char>(std::clamp(y * 255 / kHeight + noise, 0, 255));
            // Alpha follows squares of 500 pixels: every third diagonal of squares is half
            // transparent with noise (125 to 131), the rest opaque. Square (0, 0) has sum 0 and is
            // soft; square (1, 0) has sum 1 and is opaque.
            if (channels == 4) p[3] = static_cast<unsigned char>((x / 500 + y / 500) % 3 == 0 ? 128 + noise : 255);
        }
    return v;
}

// Builds a new plane from the cached picture on each call. The benchmarks call it ahead of their
// timed loops, so this copy into the plane is not part of a save's time.
DS::PixelPlane plane(int channels)
{
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, channels == 4);
    DS::PixelPlane p(set, DS::TypeUInt8, SizeT<int>(kWidth, kHeight));
    const DS::PixelFormat format(set, DS::TypeUInt8);
    // The source stride is in bytes and the rows are packed without padding, which is how pixels()
    // lays them out.
    DS::setData(p, p.bounds(), pixels(channels).data(), unsigned(kWidth * channels), format);
    return p;
}

// Saves into memory with the settings the library peers use. `alpha` has to agree with the plane:
// callers pass true with a plane of four channels and false with one of three.
QByteArray saveOurs(const FF::FileFormatBase& format, const DS::PixelPlane& source, bool alpha)
{
    FF::SaveOptionsPtr options = format.CreateNativeSaveOptions(
        DS::ColorSpaceRGB, DS::TypeUInt8, SizeT<int>(kWidth, kHeight),
        alpha ? FF::BaseCaps(FF::CapAlpha | FF::CapProfile) : FF::BaseCaps(FF::CapProfile), FF::LostFeatures());
    options->used = options->caps;
    // The casts pick the setting by the options' actual type: level 6 matches
    // png_set_compression_level in libpngSave, quality 90 matches jpeg_set_quality in libjpegSave.
    // For BMP neither cast matches and the options stay as created.
    if (auto* png = dynamic_cast<FF::FileSaveOptionsPNG*>(options.get())) png->compression = 6;
    if (auto* jpeg = dynamic_cast<FF::FileSaveOptionsJpeg*>(options.get())) jpeg->quality = 90;
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    options->plane = source;
    // The options hold a plain pointer to this local buffer, so they must not be used for saving
    // after this function returns.
    options->device = &device;
    // A failed save is reported on stderr only; the caller still gets whatever bytes were written
    // up to then.
    if (!format.Save(options, nullptr)) std::fprintf(stderr, "save failed: %s\n", qPrintable(format.LastError()));
    return bytes;
}

// One complete load, from the encoded bytes to a filled plane. The plane is a local, so releasing
// it is part of the measured time too.
bool loadOurs(const FF::FileFormatBase& format, const QByteArray& bytes)
{
    // QBuffer needs a QByteArray it may modify. The copy shares its data with `bytes` until
    // someone writes to it, so it adds no copying of the file to the load.
    QByteArray copy = bytes;
    QBuffer device(&copy);
    DS::PixelPlane p;
    DS::ProfilePtr profile;
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> metadata;
    return format.LoadPlane(&device, p, profile, metadata, nullptr, nullptr);
}

// ---- libpng ---------------------------------------------------------------------------

struct Sink {
    // Receives the encoded file; libpng delivers it in many pieces, which pngWrite appends in
    // order.
    std::vector<unsigned char> bytes;
};
void pngWrite(png_structp png, png_bytep data, png_size_t n)
{
    auto* s = static_cast<Sink*>(png_get_io_ptr(png));
    s->bytes.insert(s->bytes.end(), data, data + n);
}
// Has nothing to flush, but must be given: with a null flush function libpng may fall back to its
// own, which treats the I/O pointer as a FILE.
void pngFlush(png_structp) {}

// A read cursor over encoded bytes that it does not own; pos counts the bytes already handed to
// libpng and never passes size.
struct Source {
    const unsigned char* data;
    size_t size, pos;
};
void pngRead(png_structp png, png_bytep out, png_size_t n)
{
    auto* s = static_cast<Source*>(png_get_io_ptr(png));
    // png_error does not return: it jumps back to the setjmp in libpngLoad, so a truncated file
    // never reaches the memcpy.
    if (s->pos + n > s->size) png_error(png, "end of data");
    std::memcpy(out, s->data + s->pos, n);
    s->pos += n;
}

// Encodes the packed RGBA picture into the sink and returns 1, or 0 after a libpng error.
int libpngSave(const unsigned char* rgba, Sink* sink)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping here, so this must stand before the calls that can fail.
    // Both pointers are set before the setjmp and left alone until the cleanup, so they still hold
    // their values after a jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_set_write_fn(png, sink, pngWrite, pngFlush);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed RGBA, 24000 bytes apart, matching the 8-bit RGBA header set above.
    for (int y = 0; y < kHeight; ++y) png_write_row(png, const_cast<png_bytep>(rgba + size_t(y) * kWidth * 4));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return 1;
}

// `expand`: palette indexes into their RGB entries (and alpha where the file has tRNS).
int libpngLoad(const unsigned char* data, size_t size, unsigned char* out, bool expand = false)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Lives on this function's stack while libpng keeps its address, so all reading has to finish
    // before the return.
    Source src = {data, size, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    png_set_read_fn(png, &src, pngRead);
    png_read_info(png, info);
    // Transformations must be asked for after png_read_info and before png_read_update_info, which
    // applies them to the row size.
    if (expand) png_set_expand(png);
    png_read_update_info(png, info);
    // Taken after the update, so it describes the expanded rows: a palette row of 6000 index bytes
    // becomes 18000 bytes of RGB, or 24000 with alpha. `out` must hold this many bytes for every
    // row.
    const size_t rowBytes = png_get_rowbytes(png, info);
    for (unsigned y = 0; y < png_get_image_height(png, info); ++y) png_read_row(png, out + rowBytes * y, nullptr);
    // Reads on through the end of the file, so the chunks after the pixels are processed as well.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return 1;
}

// ---- libjpeg-turbo ----------------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};
// Replaces libjpeg's default handler, which ends the process. A handler must not return to the
// library, hence the jump to the caller's setjmp.
void jpegExit(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); }

// Encodes the packed RGB picture into memory that the library allocates. The caller passes *out as
// null and *size as 0, and releases the result with free.
int libjpegSave(const unsigned char* rgb, unsigned char** out, unsigned long* size)
{
    jpeg_compress_struct c;
    JpegError err;
    c.err = jpeg_std_error(&err.mgr);
    // Must follow jpeg_std_error, which fills in every handler and would overwrite this one.
    err.mgr.error_exit = jpegExit;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&c);
        return 0;
    }
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, out, size);
    c.image_width = kWidth;
    c.image_height = kHeight;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // Reads in_color_space to choose the file's colour space and tables, so the input description
    // has to be set before it, and the settings of our own after it.
    jpeg_set_defaults(&c);
    // Optimised Huffman tables need the statistics of the whole picture, so the library makes a
    // further pass over the coefficients before it writes them.
    c.optimize_coding = TRUE;
    jpeg_set_quality(&c, 90, TRUE);
    // The editor writes full-resolution chroma (4:4:4): the peer does the same work.
    c.comp_info[0].h_samp_factor = 1;
    // The defaults give luma factors of 2 x 2 against 1 x 1 for chroma, which halves chroma both
    // ways. With luma at 1 x 1 all three components have the same resolution.
    c.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    // jpeg_write_scanlines advances next_scanline itself; the loop keeps no counter of its own.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(c.next_scanline) * kWidth * 3);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return 1;
}

// Decodes into `out`, which must hold output_width x output_components bytes for every row: 18000
// x 4000 for the files used here. Returns 0 after a library error.
int libjpegLoad(const unsigned char* data, unsigned long size, unsigned char* out)
{
    jpeg_decompress_struct d;
    JpegError err;
    d.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegExit;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&d);
        return 0;
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, const_cast<unsigned char*>(data), size);
    jpeg_read_header(&d, TRUE);
    // The output dimensions and component count used by the loop are settled by this call.
    jpeg_start_decompress(&d);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = out + size_t(d.output_scanline) * d.output_width * d.output_components;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return 1;
}

// ---- benchmarks -------------------------------------------------------------------------

void BM_PngSave_Ours(benchmark::State& state)
{
    FF::FileFormatPNG format;
    const DS::PixelPlane p = plane(4);
    size_t bytes = 0;
    // Each iteration is a complete save; the size of the last one is reported in millions of
    // bytes, so that speed can be read against the compression reached.
    for (auto _ : state) bytes = size_t(saveOurs(format, p, true).size());
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_PngSave_Libpng(benchmark::State& state)
{
    const std::vector<unsigned char>& rgba = pixels(4);
    size_t bytes = 0;
    for (auto _ : state) {
        Sink sink;
        // Reserves 64 MiB so that output up to that size is appended without regrowing the vector.
        // The sink is new in each iteration, so its allocation is timed.
        sink.bytes.reserve(size_t(64) << 20);
        libpngSave(rgba.data(), &sink);
        bytes = sink.bytes.size();
    }
    state.counters["MB"] = double(bytes) / 1e6;
}

// The file all the loads of the RGBA picture decode, ours and libpng's alike. It is written by our
// own writer on the first call, which the benchmarks make before their timed loops.
const QByteArray& pngFile()
{
    static const QByteArray file = [] {
        FF::FileFormatPNG format;
        return saveOurs(format, plane(4), true);
    }();
    return file;
}

void BM_PngLoad_Ours(benchmark::State& state)
{
    FF::FileFormatPNG format;
    const QByteArray& file = pngFile();
    for (auto _ : state) benchmark::DoNotOptimize(loadOurs(format, file));
}

// A palette image of the same size as a drawing is: flat areas of 16 colours and a disc of
// black, one pixel in a hundred another entry; written by Qt's PNG writer (libpng) as 8-bit
// palette indexes.
const QByteArray& palettePngFile()
{
    static const QByteArray file = [] {
        QImage image(kWidth, kHeight, QImage::Format_Indexed8);
        QVector<QRgb> table;
        for (int i = 0; i < 256; ++i) table.push_back(qRgb((i * 37) % 256, (i * 91) % 256, (i * 53) % 256));
        table[0] = qRgb(0, 0, 0);
        image.setColorTable(table);
        uint32_t s = 2;
        for (int y = 0; y < kHeight; ++y) {
            uchar* line = image.scanLine(y);
            for (int x = 0; x < kWidth; ++x) {
                s = s * 1103515245u + 12345u;
                const long dx = x - kWidth / 2, dy = y - kHeight / 2;
                // Cells of 500 x 400 pixels give sums from 0 to 20, wrapped to the entries 0 to
                // 15. At x = 5999, y = 3999 the sum is 11 + 9 = 20, so the entry is 4.
                uchar v = uchar((x / 500 + y / 400) % 16);
                // The disc has a radius of 1500 pixels about the centre (3000, 2000). Comparing
                // squares avoids a root, and the largest sum, 13 million, fits a 32-bit long.
                if (dx * dx + dy * dy < 1500l * 1500l) v = 0;
                // Comes after the disc so that the specks fall inside it too and break up its runs
                // of equal indexes.
                if ((s >> 16) % 100 == 0) v = 7;
                line[x] = v;
            }
        }
        QByteArray bytes;
        QBuffer device(&bytes);
        device.open(QIODevice::WriteOnly);
        image.save(&device, "PNG");
        return bytes;
    }();
    return file;
}

// range(0) 0: the rows one at a time, each pixel expanded on its own (the path before bands).
void BM_PngLoad_OursPalette(benchmark::State& state)
{
    FF::FileFormatPNG format;
    const QByteArray& file = palettePngFile();
    // The options object is shared by the benchmarks of this program, so the change has to be made
    // before the loop and undone after it.
    FF::formatPathOptions.change([&](FF::FormatPathOptions& o) { o.pngExpandedRowBands = state.range(0) != 0; });
    for (auto _ : state) benchmark::DoNotOptimize(loadOurs(format, file));
    // Puts back the default options as a whole, not just the flag changed above, so the next
    // benchmark starts from the defaults.
    FF::formatPathOptions.set({});
    state.counters["fileMB"] = double(file.size()) / 1e6;
}

void BM_PngLoad_LibpngPalette(benchmark::State& state)
{
    const QByteArray& file = palettePngFile();
    // Room for four bytes per pixel, enough whether or not expansion yields alpha. The vector is
    // zeroed here and reused, so its pages are already in memory when the timing starts.
    std::vector<unsigned char> out(size_t(kWidth) * kHeight * 4 + 16);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            libpngLoad(reinterpret_cast<const unsigned char*>(file.constData()), size_t(file.size()), out.data(), true));
}

// The load before libdeflate's check value: zlib sums and checks the image data itself.
void BM_PngLoad_OursZlibCheck(benchmark::State& state)
{
    FF::FileFormatPNG format;
    const QByteArray& file = pngFile();
    FF::Codecs::codecPathOptions.change([](FF::Codecs::CodecPathOptions& o) { o.adlerByLibdeflate = false; });
    for (auto _ : state) benchmark::DoNotOptimize(loadOurs(format, file));
    FF::Codecs::codecPathOptions.set({});
}

void BM_PngLoad_Libpng(benchmark::State& state)
{
    const QByteArray& file = pngFile();
    std::vector<unsigned char> out(size_t(kWidth) * kHeight * 4 + 16);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            libpngLoad(reinterpret_cast<const unsigned char*>(file.constData()), size_t(file.size()), out.data()));
}

void BM_JpegSave_Ours(benchmark::State& state)
{
    FF::FileFormatJpeg format;
    const DS::PixelPlane p = plane(3);
    size_t bytes = 0;
    for (auto _ : state) bytes = size_t(saveOurs(format, p, false).size());
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_JpegSave_Libjpeg(benchmark::State& state)
{
    const std::vector<unsigned char>& rgb = pixels(3);
    size_t bytes = 0;
    for (auto _ : state) {
        // Reset for every iteration: a pointer left from the previous one would be taken by
        // jpeg_mem_dest as a buffer to write into.
        unsigned char* out = nullptr;
        unsigned long size = 0;
        libjpegSave(rgb.data(), &out, &size);
        bytes = size;
        // The library allocated the buffer with malloc, so free is the match for it, not delete.
        std::free(out);
    }
    state.counters["MB"] = double(bytes) / 1e6;
}

// The file shared by the JPEG load benchmarks, so their times compare decoders on identical input.
// It is encoded by our writer on first use.
const QByteArray& jpegFile()
{
    static const QByteArray file = [] {
        FF::FileFormatJpeg format;
        return saveOurs(format, plane(3), false);
    }();
    return file;
}

void BM_JpegLoad_Ours(benchmark::State& state)
{
    FF::FileFormatJpeg format;
    const QByteArray& file = jpegFile();
    for (auto _ : state) benchmark::DoNotOptimize(loadOurs(format, file));
}

// The load before the raw planes: the library's RGB rows, split into the tiles.
void BM_JpegLoad_OursRgbRows(benchmark::State& state)
{
    FF::FileFormatJpeg format;
    const QByteArray& file = jpegFile();
    FF::formatPathOptions.change([](FF::FormatPathOptions& o) { o.rawYccJpeg = false; });
    for (auto _ : state) benchmark::DoNotOptimize(loadOurs(format, file));
    FF::formatPathOptions.set({});
}

void BM_JpegLoad_Libjpeg(benchmark::State& state)
{
    const QByteArray& file = jpegFile();
    std::vector<unsigned char> out(size_t(kWidth) * kHeight * 3 + 16);
    for (auto _ : state)
        benchmark::DoNotOptimize(libjpegLoad(reinterpret_cast<const unsigned char*>(file.constData()),
                                             (unsigned long)file.size(), out.data()));
}

// The same decode into memory obtained for each load, as every loader's result is: the first
// touch of each page is part of the cost.
void BM_JpegLoad_LibjpegFreshBuffer(benchmark::State& state)
{
    const QByteArray& file = jpegFile();
    for (auto _ : state) {
        // new[] without an initialiser leaves the memory untouched, so the decoder is the first to
        // write the pages. std::make_unique would zero them first and add a pass over the buffer.
        std::unique_ptr<unsigned char[]> out(new unsigned char[size_t(kWidth) * kHeight * 3 + 16]);
        benchmark::DoNotOptimize(libjpegLoad(reinterpret_cast<const unsigned char*>(file.constData()),
                                             (unsigned long)file.size(), out.get()));
    }
}

}  // namespace

// BMP, the I/O floor: our 24-bit file (rows stored bottom-up) loaded, the photograph-like picture
// (argument 0) and a flat one (1, every sample alike, where each tile's check of its samples reads
// the whole tile); beside the rows copied out of the file into one kept buffer, top-down, R and B
// swapped, as any reader must at least do.
const QByteArray& bmpFile(bool flat)
{
    // One slot for each picture, filled on first use; an empty array marks a file not yet made.
    static QByteArray files[2];
    QByteArray& file = files[flat ? 1 : 0];
    if (file.isEmpty()) {
        FF::FileFormatBMP format;
        DS::PixelPlane p = plane(3);
        if (flat) {
            const unsigned char grey[3] = {120, 120, 120};
            // Overwrites the whole photograph with one grey, so the flat file has the same
            // dimensions and row layout as the other.
            DS::fill(p, p.bounds(), grey, DS::PixelFormat(p.channelSet(1), DS::TypeUInt8));
        }
        file = saveOurs(format, p, false);
    }
    return file;
}

// The second argument 0 takes the reference path of the rows (one at a time, each rearranged
// into the plane's channel order first), 1 the bands of whole tile rows production takes.
void BM_BmpLoad_Ours(benchmark::State& state)
{
    FF::FileFormatBMP format;
    const QByteArray& file = bmpFile(state.range(0) != 0);
    FF::formatPathOptions.change([&](FF::FormatPathOptions& o) { o.bmpTileRowBands = state.range(1) != 0; });
    for (auto _ : state) benchmark::DoNotOptimize(loadOurs(format, file));
    FF::formatPathOptions.set({});
}

// Our save of the picture to a 24-bit file (argument 0) or a 32-bit one with alpha (1); the
// second argument as above.
void BM_BmpSave_Ours(benchmark::State& state)
{
    FF::FileFormatBMP format;
    const bool alpha = state.range(0) != 0;
    // The plane has an alpha channel exactly when the save is asked for one, as saveOurs expects.
    const DS::PixelPlane source = plane(alpha ? 4 : 3);
    FF::formatPathOptions.change([&](FF::FormatPathOptions& o) { o.bmpTileRowBands = state.range(1) != 0; });
    for (auto _ : state) benchmark::DoNotOptimize(saveOurs(format, source, alpha).size());
    FF::formatPathOptions.set({});
}

void BM_BmpLoad_RowCopy(benchmark::State& state)
{
    const QByteArray& file = bmpFile(state.range(0) != 0);
    // BMP rows are padded to a multiple of 4 bytes. At this width 18000 already is one; a width of
    // 5999 would give 17997, rounded up to 18000.
    const size_t row = (size_t(kWidth) * 3 + 3) & ~size_t(3);
    std::vector<unsigned char> out(size_t(kWidth) * kHeight * 3);
    // Finds the pixels from the end of the file rather than by parsing the header, which relies on
    // the rows being the last thing in it.
    const auto* data = reinterpret_cast<const unsigned char*>(file.constData()) + (file.size() - row * kHeight);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            // The last stored row is the top of the picture: y = 0 reads stored row 3999, y = 3999
            // reads stored row 0.
            const unsigned char* in = data + row * size_t(kHeight - 1 - y);
            unsigned char* o = out.data() + size_t(y) * kWidth * 3;
            for (int x = 0; x < kWidth; ++x) {
                o[3 * x] = in[3 * x + 2];
                o[3 * x + 1] = in[3 * x + 1];
                o[3 * x + 2] = in[3 * x];
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}

// Runs all four combinations; the names follow the order of the arguments, so range(0) is `flat`
// and range(1) is `bands`.
BENCHMARK(BM_BmpLoad_Ours)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"flat", "bands"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpSave_Ours)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"alpha", "bands"})->Unit(benchmark::kMillisecond);
// Takes only the `flat` argument, as there is no band path to choose in a plain copy.
BENCHMARK(BM_BmpLoad_RowCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Iterations(3) fixes the count instead of letting the library repeat until enough time has
// passed, so each of these times is a mean of three runs. Without MeasureProcessCPUTime the CPU
// column covers the calling thread only; the Time column is the one to compare where helper
// threads take part.
BENCHMARK(BM_PngSave_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PngSave_Libpng)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PngLoad_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PngLoad_OursZlibCheck)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PngLoad_Libpng)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PngLoad_OursPalette)->ArgName("bands")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngLoad_LibpngPalette)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegSave_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JpegSave_Libjpeg)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JpegLoad_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JpegLoad_OursRgbRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JpegLoad_Libjpeg)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JpegLoad_LibjpegFreshBuffer)->Unit(benchmark::kMillisecond)->Iterations(3);
