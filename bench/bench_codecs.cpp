// Strip codecs beside libtiff on the same strips: LZW, Deflate and PackBits encoding and
// decoding of 8-bit rows (libtiff through an in-memory client; ours decoding our strips and
// libtiff's, told the strip's size as the TIFF loader tells it), and the TIFF JPEG decoder beside
// libjpeg on a 4:2:0 YCbCr stream (and beside its own reference paths).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <QBuffer>
#include <jpeglib.h>
#include <tiffio.h>

#include "formats/TiffFileStruct.h"
#include "formats/codecs/PackBitsCodec.h"
#include "formats/codecs/PathOptions.h"
#include "formats/codecs/TiffJpegCodec.h"
#include "formats/codecs/TiffLZWCodec.h"
#include "formats/codecs/ZipCodecs.h"

namespace FF = Nemro::Document::FileFormat;
namespace C = FF::Codecs;

namespace {
// The width counts bytes, 6144 to a row, as 2048 pixels of three samples would take. Both sides
// describe the data as 6144 one-sample 8-bit pixels, so a strip is 6144 x 64 = 393216 bytes.
constexpr int kWidth = 2048 * 3, kRows = 64;

// Built on the first call and shared by reference afterwards, so every encoder sees the same bytes
// and nobody may change them.
const std::vector<unsigned char>& strip()
{
    static const std::vector<unsigned char> data = [] {
        std::vector<unsigned char> v(size_t(kWidth) * kRows);
        // The waves give 128 plus or minus 100 and the remainder adds 0 to 4, so a value stays
        // within 28..232 and never wraps in a byte. At y = 0, x = 1 it is 128 + 2.49 + 2, stored
        // as 132. The remainder changes with every x, which breaks up the long runs the smooth
        // waves would otherwise give.
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kWidth; ++x)
                v[size_t(y) * kWidth + x] = static_cast<unsigned char>(128 + 100 * std::sin(x / 40.0) * std::cos(y / 9.0) +
                                                                      ((x * 7 + y * 13) % 5));
        return v;
    }();
    return data;
}

// Whatever is neither LZW nor Adobe Deflate gets PackBits, so a new compression needs its own line
// here before it is registered below.
std::shared_ptr<C::TiffCodec> ours(int compression, FF::TiffFileStruct* file)
{
    if (compression == COMPRESSION_LZW) return std::make_shared<C::TiffLZWCodec>(file);
    if (compression == COMPRESSION_ADOBE_DEFLATE) return std::make_shared<C::TiffZipCodec>(file);
    return std::make_shared<C::TiffPackBitsCodec>(file);
}

QByteArray encodeOurs(int compression)
{
    QByteArray out;
    QBuffer device(&out);
    device.open(QIODevice::WriteOnly);
    FF::TiffFileStruct file(&device, 0x4949);
    // The directory is filled in before the codec is built on this file, and the codec is attached
    // before the first row is written.
    file.Directory().width = kWidth;
    file.Directory().bitsPerSample = 8;
    auto codec = ours(compression, &file);
    file.SetCodec(codec);
    for (int r = 0; r < kRows; ++r) file.WriteEncoded(strip().data() + size_t(r) * kWidth, kWidth);
    // The flush must follow the last row and precede the return: what the codec writes at this
    // point goes through the device into `out` and belongs to the strip.
    codec->FlushData();
    return out;
}

// libtiff over a growable memory file.
struct MemoryFile {
    std::vector<unsigned char> bytes;
    // The position may lie past the end after a seek: a read there returns 0 bytes, and a write
    // first grows `bytes`, with zeros in the gap.
    toff_t pos = 0;
};
// A request is cut to what is left: with 100 bytes, position 90 and n = 20 it returns 10. The
// subtraction is done in signed numbers, so a position past the end gives a negative rest, which
// the outer max turns into 0.
tsize_t memRead(thandle_t h, tdata_t buf, tsize_t n)
{
    auto* m = static_cast<MemoryFile*>(h);
    const tsize_t left = tsize_t(m->bytes.size()) - tsize_t(m->pos);
    n = std::max<tsize_t>(0, std::min(n, left));
    std::memcpy(buf, m->bytes.data() + m->pos, size_t(n));
    m->pos += toff_t(n);
    return n;
}
tsize_t memWrite(thandle_t h, tdata_t buf, tsize_t n)
{
    auto* m = static_cast<MemoryFile*>(h);
    // The vector only ever grows here. A write at an earlier position, such as a header patched at
    // the end, keeps the bytes behind it.
    if (m->pos + toff_t(n) > m->bytes.size()) m->bytes.resize(size_t(m->pos + toff_t(n)));
    std::memcpy(m->bytes.data() + m->pos, buf, size_t(n));
    m->pos += toff_t(n);
    return n;
}
// The offset is unsigned, so a step backwards arrives wrapped around, and the addition wraps it
// back to the intended position.
toff_t memSeek(thandle_t h, toff_t off, int whence)
{
    auto* m = static_cast<MemoryFile*>(h);
    m->pos = whence == SEEK_SET ? off : whence == SEEK_CUR ? m->pos + off : m->bytes.size() + off;
    return m->pos;
}
// Closing leaves the bytes alone. The MemoryFile belongs to the caller, who can open it again for
// reading after TIFFClose.
int memClose(thandle_t) { return 0; }
toff_t memSize(thandle_t h) { return static_cast<MemoryFile*>(h)->bytes.size(); }
// Returning 0 tells libtiff that the file cannot be mapped, so it reads through memRead instead.
int memMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void memUnmap(thandle_t, tdata_t, toff_t) {}

// The handle keeps a pointer to `m`, so `m` must stay in place until TIFFClose. The position is
// reset because an earlier write leaves it wherever that one ended.
TIFF* openMemory(MemoryFile& m, const char* mode)
{
    m.pos = 0;
    return TIFFClientOpen("memory", mode, &m, memRead, memWrite, memSeek, memClose, memSize, memMap, memUnmap);
}

void writeLibtiff(MemoryFile& m, int compression)
{
    // Clearing keeps the vector's capacity, so repeated writes into the same MemoryFile need not
    // allocate it again.
    m.bytes.clear();
    TIFF* t = openMemory(m, "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kRows);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    // All rows go into one strip, which is why strip 0 is the whole image for the readers below.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kRows);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    TIFFWriteEncodedStrip(t, 0, const_cast<unsigned char*>(strip().data()), tmsize_t(strip().size()));
    // Closing also writes the directory, so the encoding time of libtiff includes the file around
    // the strip.
    TIFFClose(t);
}

void BM_OursEncode(benchmark::State& state)
{
    size_t bytes = 0;
    // Each iteration builds the buffer, file and codec anew, and that set-up is part of the time.
    for (auto _ : state) bytes = size_t(encodeOurs(int(state.range(0))).size());
    // Throughput is counted in uncompressed bytes, here and in the decoders, so figures of
    // different compressions compare directly; the compressed size goes into `out`.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(strip().size()));
    state.counters["out"] = double(bytes);
}

// libtiff's strip of the same rows (its encoder's bytes, without the file around them).
QByteArray libtiffStrip(int compression)
{
    MemoryFile m;
    writeLibtiff(m, compression);
    TIFF* t = openMemory(m, "r");
    const tmsize_t size = TIFFRawStripSize(t, 0);
    QByteArray raw(int(size), '\0');
    TIFFReadRawStrip(t, 0, raw.data(), size);
    TIFFClose(t);
    return raw;
}

void BM_LibtiffEncode(benchmark::State& state)
{
    MemoryFile m;
    for (auto _ : state) writeLibtiff(m, int(state.range(0)));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(strip().size()));
    // The size comes from a separate write after the timed loop and leaves out header and
    // directory, so it compares with the size our encoder reports.
    state.counters["out"] = double(libtiffStrip(int(state.range(0))).size());
}

// Our decoder over `data`, the strip of kRows rows of kWidth bytes, told the strip's stored size
// as the TIFF loader tells it (`whole`; Deflate then inflates the strip in one piece) or not.
void decodeOurs(benchmark::State& state, int compression, QByteArray data, bool whole = true)
{
    std::vector<unsigned char> row(kWidth);
    for (auto _ : state) {
        QBuffer device(&data);
        device.open(QIODevice::ReadOnly);
        FF::TiffFileStruct file(&device, 0x4949);
        file.Directory().width = kWidth;
        file.Directory().bitsPerSample = 8;
        file.Directory().rowsPerStrip = kRows;
        auto codec = ours(compression, &file);
        file.SetCodec(codec);
        // The order is fixed: attach the codec, reset it, tell it the size if wanted, then read
        // the rows from the top.
        codec->Reset();
        if (whole) codec->SetChunkSize(std::uint64_t(data.size()));
        for (int r = 0; r < kRows; ++r) benchmark::DoNotOptimize(file.ReadDecoded(row.data(), kWidth));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(strip().size()));
}

// The strip is encoded while the arguments are evaluated, before the timed loop starts.
void BM_OursDecode(benchmark::State& state) { decodeOurs(state, int(state.range(0)), encodeOurs(int(state.range(0)))); }

// Deflate through the zlib stream, as a strip of unknown size is read.
void BM_OursDecodeStreamed(benchmark::State& state)
{
    decodeOurs(state, int(state.range(0)), encodeOurs(int(state.range(0))), false);
}

// The strips libtiff decodes below, so that both decode the same bytes.
void BM_OursDecodeLibtiffStrip(benchmark::State& state)
{
    decodeOurs(state, int(state.range(0)), libtiffStrip(int(state.range(0))));
}

void BM_LibtiffDecode(benchmark::State& state)
{
    MemoryFile m;
    writeLibtiff(m, int(state.range(0)));
    std::vector<unsigned char> out(strip().size());
    // The file is written and opened once outside the loop, so only the decoding of strip 0 is
    // timed, again and again on one handle.
    TIFF* t = openMemory(m, "r");
    for (auto _ : state) benchmark::DoNotOptimize(TIFFReadEncodedStrip(t, 0, out.data(), tmsize_t(out.size())));
    TIFFClose(t);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(strip().size()));
}

// 4:2:0 baseline streams made by libjpeg: 1536 x 1024 pixels (size 0) and 6000 x 4000 (size 1).
constexpr int kJpegW[2] = {1536, 6000}, kJpegH[2] = {1024, 4000};

QByteArray makeJpegStream(int w, int h)
{
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    // The strip is repeated to fill the image: the small size takes 1536 x 1024 x 3 = 4718592
    // bytes, exactly 12 strips. An image row has 4608 bytes against the strip's 6144, so the two
    // kinds of rows do not line up.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = strip()[i % strip().size()];
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // Starting from null makes libjpeg allocate the output itself and replace the buffer as it
    // grows. Pointer and size are final only after jpeg_finish_compress, and the buffer is then
    // ours to free.
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, which must be set before. For RGB input they choose
    // YCbCr with chroma halved both ways, the 4:2:0 these benchmarks need. They also set a
    // quality, so jpeg_set_quality has to come after.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 85, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = rgb.data() + size_t(c.next_scanline) * w * 3;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray out(reinterpret_cast<char*>(mem), int(size));
    free(mem);
    return out;
}

// Two separate statics, so that a run of the small size alone never builds the large image.
// Callers also index kJpegW and kJpegH with `size`, so it must be 0 or 1.
const QByteArray& jpegStream(int size)
{
    static const QByteArray small = makeJpegStream(kJpegW[0], kJpegH[0]);
    if (size == 0) return small;
    static const QByteArray large = makeJpegStream(kJpegW[1], kJpegH[1]);
    return large;
}

// First argument 0: the production paths; 1: the reference paths of the entropy decoder and the band rows
// (the byte-at-a-time reader walking its trees, the rows four pixels at a time), the decoder as
// it was before them. Second argument: the stream's size (0: 1536 x 1024, 1: 6000 x 4000).
void BM_OursJpegDecode(benchmark::State& state)
{
    C::CodecPathOptions paths;
    paths.plainJpegEntropy = paths.plainJpegRows = state.range(0) == 1;
    // The options are shared state outside this function; they are set before any codec is made
    // and put back to their defaults after the loop, so that later benchmarks do not inherit the
    // reference paths.
    C::codecPathOptions.set(paths);
    const int size = int(state.range(1)), w = kJpegW[size], h = kJpegH[size];
    QByteArray data = jpegStream(size);
    std::vector<unsigned char> row(size_t(w) * 3);
    for (auto _ : state) {
        QBuffer device(&data);
        device.open(QIODevice::ReadOnly);
        FF::TiffFileStruct file(&device, 0x4949);
        file.Directory().width = unsigned(w);
        file.Directory().samplesPerPixel = 3;
        file.Directory().bitsPerSample = 8;
        file.Directory().photometric = 6;
        auto codec = std::make_shared<C::TiffJpegCodec>(&file);
        file.SetCodec(codec);
        codec->Reset();
        for (int r = 0; r < h; ++r) benchmark::DoNotOptimize(file.ReadDecoded(row.data(), unsigned(row.size())));
    }
    C::codecPathOptions.set({});
    // Items are pixels, for both JPEG decoders: 1536 x 1024 = 1572864 per iteration at size 0.
    state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
}

void BM_LibjpegDecode(benchmark::State& state)
{
    const int size = int(state.range(0)), w = kJpegW[size], h = kJpegH[size];
    const QByteArray& data = jpegStream(size);
    std::vector<unsigned char> row(size_t(w) * 3);
    for (auto _ : state) {
        jpeg_decompress_struct d{};
        jpeg_error_mgr err{};
        d.err = jpeg_std_error(&err);
        jpeg_create_decompress(&d);
        // libjpeg reads straight from these bytes without a copy; they live in the static array of
        // jpegStream.
        jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(data.constData()), (unsigned long)data.size());
        jpeg_read_header(&d, TRUE);
        jpeg_start_decompress(&d);
        // The output height is known only after jpeg_start_decompress, and every row must be read
        // before jpeg_finish_decompress, which otherwise raises an error.
        while (d.output_scanline < d.output_height) {
            JSAMPROW p = row.data();
            jpeg_read_scanlines(&d, &p, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
}
}  // namespace

BENCHMARK(BM_OursEncode)->Arg(COMPRESSION_LZW)->Arg(COMPRESSION_ADOBE_DEFLATE)->Arg(COMPRESSION_PACKBITS);
BENCHMARK(BM_LibtiffEncode)->Arg(COMPRESSION_LZW)->Arg(COMPRESSION_ADOBE_DEFLATE)->Arg(COMPRESSION_PACKBITS);
BENCHMARK(BM_OursDecode)->Arg(COMPRESSION_LZW)->Arg(COMPRESSION_ADOBE_DEFLATE)->Arg(COMPRESSION_PACKBITS);
BENCHMARK(BM_OursDecodeStreamed)->Arg(COMPRESSION_ADOBE_DEFLATE);
BENCHMARK(BM_OursDecodeLibtiffStrip)->Arg(COMPRESSION_LZW)->Arg(COMPRESSION_ADOBE_DEFLATE)->Arg(COMPRESSION_PACKBITS);
BENCHMARK(BM_LibtiffDecode)->Arg(COMPRESSION_LZW)->Arg(COMPRESSION_ADOBE_DEFLATE)->Arg(COMPRESSION_PACKBITS);
// Four runs: each of the two paths at each of the two sizes.
BENCHMARK(BM_OursJpegDecode)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- lossless JPEG raw data ---------------------------------------------------------------
// A 24 Mpx (6000 x 4000) 14-bit Bayer mosaic in 256 x 256 lossless JPEG tiles (two components
// of 128 columns, predictor 1, as cameras write them) inside a DNG file: our tile codec over
// every tile beside LibRaw unpacking the same file.
#include "../tests/formats/codecs/RawTestSupport.h"
#include "formats/codecs/LosslessJpegCodecs.h"
#ifdef NEMRO_HAVE_LIBRAW
#include <libraw/libraw.h>
#endif

namespace {
constexpr unsigned kRawW = 6000, kRawH = 4000, kTile = 256;

struct RawFile {
    std::vector<unsigned char> dng;
    std::vector<std::pair<size_t, size_t>> tiles;  // offset and size of each stream in `dng`
    // The samples before encoding, row by row with kRawW to a row; the decoded image is compared
    // with them.
    std::vector<unsigned short> mosaic;
};

const RawFile& rawFile()
{
    static const RawFile file = [] {
        RawFile f;
        f.mosaic.resize(size_t(kRawW) * kRawH);
        // Values run from 500 to 4460, well inside 14 bits and never 0. Odd columns lie 900
        // higher, like a second colour in the row; at y = 0, x = 1 the sum is just under 2000 + 5
        // + 900 + 7 and is cut to 2911.
        for (unsigned y = 0; y < kRawH; ++y)
            for (unsigned x = 0; x < kRawW; ++x)
                f.mosaic[size_t(y) * kRawW + x] = static_cast<unsigned short>(
                    (2000 + 1500 * std::sin(x / 300.0) * std::cos(y / 170.0) + ((x & 1) ? 900 : 0) + ((x * 7 + y * 13) % 61)) );
        // Rounded up, so that partly covered tiles count: 6255 / 256 = 24 across and 4255 / 256 =
        // 16 down, 384 tiles in all.
        const unsigned across = (kRawW + kTile - 1) / kTile, down = (kRawH + kTile - 1) / kTile;
        std::vector<std::vector<unsigned char>> streams;
        for (unsigned ty = 0; ty < down; ++ty)
            for (unsigned tx = 0; tx < across; ++tx) {
                RawTest::LosslessJpeg j;
                // Two components of 128 columns make 256 samples a row, so even and odd mosaic
                // columns fall into different components and each is predicted from its own kind.
                j.width = kTile / 2;
                j.height = kTile;
                j.components = 2;
                j.precision = 14;
                j.samples.resize(size_t(kTile) * kTile);
                // Tiles past the image edge repeat its last column and row.
                for (unsigned y = 0; y < kTile; ++y)
                    for (unsigned x = 0; x < kTile; ++x) {
                        // The last tile across starts at column 5888, so from x = 112 on it
                        // repeats column 5999; the last one down starts at row 3840 and repeats
                        // row 3999 from y = 160 on.
                        const unsigned sx = std::min(tx * kTile + x, kRawW - 1), sy = std::min(ty * kTile + y, kRawH - 1);
                        j.samples[size_t(y) * kTile + x] = f.mosaic[size_t(sy) * kRawW + sx];
                    }
                streams.push_back(RawTest::encodeLossless(j));
            }
        f.dng = RawTest::dngAroundTiles(streams, kRawW, kRawH, true, kTile, kTile, 14);
        // The offsets are worked out from the end of the file, which relies on dngAroundTiles
        // placing the streams last, in order and without gaps. With a file of 1000 bytes and
        // streams of 300 and 200, `at` falls to 500 and the tiles become (500, 300) and (800,
        // 200).
        size_t at = f.dng.size();
        for (auto it = streams.rbegin(); it != streams.rend(); ++it) at -= it->size();
        for (const auto& s : streams) {
            f.tiles.emplace_back(at, s.size());
            at += s.size();
        }
        return f;
    }();
    return file;
}

// Decodes each tile into a scratch buffer and copies its visible part into `image`, which must
// already hold kRawW x kRawH samples.
void decodeOurs(const RawFile& f, std::vector<unsigned short>& image)
{
    // fromRawData does not copy, so `f` must outlive the buffer.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(f.dng.data()), int(f.dng.size()));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    FF::BaseReadWrite stream(&device, 0x4949);
    auto codec = std::make_shared<C::TileJpegCodec>(&stream, false);
    stream.SetCodec(codec);
    std::vector<unsigned short> tile(size_t(kTile) * kTile);
    const unsigned across = (kRawW + kTile - 1) / kTile;
    for (size_t t = 0; t < f.tiles.size(); ++t) {
        stream.Seek(f.tiles[t].first);
        codec->Reset();
        // The count is in 16-bit samples, 65536 for a tile, not in bytes. A short tile ends the
        // decoding and leaves the rest of `image` as it was.
        if (stream.ReadDecoded(tile.data(), unsigned(tile.size())) != int(tile.size())) return;
        // Tiles are numbered row by row: tile 25 is 25 % 24 = 1 across and 25 / 24 = 1 down, so it
        // starts at (256, 256).
        const unsigned x0 = unsigned(t % across) * kTile, y0 = unsigned(t / across) * kTile;
        // Cut to the image: the last column keeps 112 samples and the last row of tiles 160 rows.
        // Without this the padding would run over into the next image row or past the end.
        const unsigned w = std::min(kTile, kRawW - x0), h = std::min(kTile, kRawH - y0);
        for (unsigned y = 0; y < h; ++y)
            std::memcpy(image.data() + size_t(y0 + y) * kRawW + x0, tile.data() + size_t(y) * kTile, w * 2);
    }
}

void BM_OursLosslessJpegDng(benchmark::State& state)
{
    const RawFile& f = rawFile();
    std::vector<unsigned short> image(f.mosaic.size());
    // One untimed decode is checked first. The image starts as zeros and the mosaic holds none, so
    // a tile that was never written shows up as a difference too, and the error keeps the timed
    // loop from running.
    decodeOurs(f, image);
    if (image != f.mosaic) state.SkipWithError("the decoded mosaic differs");
    for (auto _ : state) {
        decodeOurs(f, image);
        benchmark::DoNotOptimize(image.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRawW * kRawH);
}

#ifdef NEMRO_HAVE_LIBRAW
void BM_LibRawLosslessJpegDng(benchmark::State& state)
{
    const RawFile& f = rawFile();
    for (auto _ : state) {
        LibRaw raw;
        // unpack runs only if the file could be opened. Opening is part of every iteration, so
        // parsing the DNG is timed, whereas our decoder takes its tile offsets from RawFile.
        if (raw.open_buffer(const_cast<unsigned char*>(f.dng.data()), f.dng.size()) != LIBRAW_SUCCESS ||
            raw.unpack() != LIBRAW_SUCCESS) {
            state.SkipWithError("LibRaw could not read the file");
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
        benchmark::DoNotOptimize(raw.imgdata.rawdata.raw_image);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRawW * kRawH);
}
// Registered inside the condition, because the function exists only when LibRaw is available.
BENCHMARK(BM_LibRawLosslessJpegDng)->Unit(benchmark::kMillisecond);
#endif
}  // namespace

BENCHMARK(BM_OursLosslessJpegDng)->Unit(benchmark::kMillisecond);
