// TIFF and JPEG loading on a photograph with grain, beside libtiff and libjpeg-turbo in the same
// run. Smooth synthetic pictures favour the predictors and the entropy coders; a camera's picture
// has grain in every sample. The picture: a photograph shipped by scikit-image (coffee.png,
// 600 x 400, or the Grace Hopper portrait of matplotlib as JPEG when that is missing), read with
// our PNG or JPEG format, enlarged to 6000 x 4000 with our bicubic rescaling, with Gaussian grain
// (fixed seed; sigma 3 levels at 8 bits, 3 * 257 at 16 bits) added. The TIFF files (strips of 16
// rows, none / LZW / Deflate, the latter two with the horizontal predictor) and the JPEG files
// (quality 90, 4:2:0 and 4:4:4) are written by libtiff and libjpeg-turbo once into a temporary
// folder. The rows labelled /threads:1 run our worker pool on one thread, as libtiff and
// libjpeg-turbo run; the rows with threads:0 use every processor.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <tiffio.h>

extern "C" {
#include <jpeglib.h>
}

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PathOptions.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/PlaneRescale.h"
#include "formats/FileFormatJpeg.h"
#include "formats/FileFormatPNG.h"
#include "formats/FileFormatTiff.h"
#include "formats/FileSaveOptions.h"
#include "formats/PathOptions.h"

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::SizeT;

namespace BenchPhotoLocal {

constexpr int kWidth = 6000, kHeight = 4000;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The photograph as an 8-bit RGB plane, or an empty plane when no photograph is installed.
DS::PixelPlane photograph()
{
    struct Source {
        const char* path;
        bool png;
    };
    const Source sources[] = {{"/usr/lib/python3/dist-packages/skimage/data/coffee.png", true},
                              {"/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg", false}};
    for (const Source& s : sources) {
        QFile file(s.path);
        if (!file.exists()) continue;
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> none;
        FF::FileFormatPNG png;
        FF::FileFormatJpeg jpeg;
        const FF::FileFormatBase& format = s.png ? static_cast<const FF::FileFormatBase&>(png) : jpeg;
        if (format.LoadPlane(&file, plane, profile, none, nullptr, nullptr) && plane.colorChannelType() == DS::TypeUInt8) return plane;
    }
    return {};
}

// The enlarged photograph with grain, interleaved RGB: 8 bits (bytes) or 16 bits (host order).
const std::vector<unsigned char>& pixels(int bits)
{
    static std::vector<unsigned char> rgb8, rgb16;
    std::vector<unsigned char>& v = bits == 8 ? rgb8 : rgb16;
    if (!v.empty()) return v;
    static const std::vector<unsigned char> enlarged = [] {
        std::vector<unsigned char> out;
        const DS::PixelPlane small = photograph();
        if (small.width() <= 0) return out;
        DS::PixelPlane big(DS::ChannelSet{DS::Red, DS::Green, DS::Blue}, DS::TypeUInt8, SizeT<int>(kWidth, kHeight));
        DS::rescaleBicubic<uint8_t, DS::PixelPlane, DS::PixelPlane>(&small, &big, nullptr, false);
        out.resize(size_t(kWidth) * kHeight * 3);
        DS::getData(big, big.bounds(), out.data(), unsigned(kWidth * 3),
                    DS::PixelFormat(DS::ChannelSet{DS::Red, DS::Green, DS::Blue}, DS::TypeUInt8));
        return out;
    }();
    if (enlarged.empty()) return v;
    std::mt19937 random(bits);
    std::normal_distribution<float> grain(0.0f, bits == 8 ? 3.0f : 3.0f * 257.0f);
    const size_t n = enlarged.size();
    v.resize(n * size_t(bits / 8));
    for (size_t i = 0; i < n; ++i) {
        const float value = (bits == 8 ? float(enlarged[i]) : float(enlarged[i]) * 257.0f) + grain(random);
        if (bits == 8) {
            v[i] = static_cast<unsigned char>(std::clamp(value + 0.5f, 0.0f, 255.0f));
        } else {
            const uint16_t s = static_cast<uint16_t>(std::clamp(value + 0.5f, 0.0f, 65535.0f));
            std::memcpy(v.data() + 2 * i, &s, 2);
        }
    }
    return v;
}

size_t imageBytes(int bits) { return size_t(kWidth) * kHeight * 3 * size_t(bits / 8); }

uint16_t tiffCompression(int kind) { return kind == 0 ? COMPRESSION_NONE : kind == 1 ? COMPRESSION_LZW : COMPRESSION_ADOBE_DEFLATE; }

bool libtiffWrite(const QString& path, int bits, int kind)
{
    const std::vector<unsigned char>& image = pixels(bits);
    if (image.empty()) return false;
    TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!t) return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
    TIFFSetField(t, TIFFTAG_COMPRESSION, tiffCompression(kind));
    if (kind) TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    const size_t rowBytes = size_t(kWidth) * 3 * size_t(bits / 8);
    bool ok = true;
    std::vector<unsigned char> row(rowBytes);  // libtiff's predictor works in place on the row
    for (int y = 0; y < kHeight && ok; ++y) {
        std::memcpy(row.data(), image.data() + rowBytes * size_t(y), rowBytes);
        ok = TIFFWriteScanline(t, row.data(), uint32_t(y), 0) == 1;
    }
    TIFFClose(t);
    return ok;
}

// kind 0: none, 1: LZW with predictor, 2: Deflate with predictor.
QString tiffFixture(int bits, int kind)
{
    static QString paths[2][3];
    QString& path = paths[bits == 16][kind];
    if (!path.isEmpty()) return path;
    const QString name = folder().path() + QString("/photo%1-%2.tif").arg(bits).arg(kind);
    if (libtiffWrite(name, bits, kind)) path = name;
    return path;
}

void useThreads(benchmark::State& state, int arg)
{
    DS::setWorkThreadCount(state.range(arg) > 0 ? int(state.range(arg)) : 1 << 20);
}

// range(0) bits, range(1) kind, range(2) threads (0: every processor), range(3) 0: the path
// before uncompressed strips were read in place (row by row into a row buffer, then copied into
// the band) and before the plane's new tiles were written without copying the zero tile first;
// 2: in place, but the rows split into the channels by the 16-byte shuffles (no 64-byte permutes).
void BM_TiffLoad_Ours(benchmark::State& state)
{
    const int bits = int(state.range(0));
    const QString path = tiffFixture(bits, int(state.range(1)));
    if (path.isEmpty()) return state.SkipWithError("no photograph installed");
    useThreads(state, 2);
    FF::FileFormatTiff format;
    FF::formatPathOptions.change([&](FF::FormatPathOptions& o) { o.inPlaceTiffStrips = state.range(3) != 0; });
    DS::pixelPathOptions.change([&](DS::PixelPathOptions& o) {
        o.overwrittenTilesUncopied = state.range(3) != 0;
        o.widePixelSplits = state.range(3) != 2;
    });
    for (auto _ : state) {
        QFile file(path);
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> none;
        if (!format.LoadPlane(&file, plane, profile, none, nullptr, nullptr)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(plane.width());
    }
    FF::formatPathOptions.set({});
    DS::pixelPathOptions.change([](DS::PixelPathOptions& o) {
        o.overwrittenTilesUncopied = true;
        o.widePixelSplits = true;
    });
    DS::setWorkThreadCount(1 << 20);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(imageBytes(bits)));
    state.counters["fileMB"] = double(QFileInfo(path).size()) / 1e6;
}

void BM_TiffLoad_Libtiff(benchmark::State& state)
{
    const int bits = int(state.range(0));
    const QString path = tiffFixture(bits, int(state.range(1)));
    if (path.isEmpty()) return state.SkipWithError("no photograph installed");
    for (auto _ : state) {
        // Fresh memory for each load, as every loader's result is.
        std::unique_ptr<unsigned char[]> image(new unsigned char[imageBytes(bits)]);
        const size_t rowBytes = size_t(kWidth) * 3 * size_t(bits / 8);
        TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
        for (int y = 0; y < kHeight; ++y) TIFFReadScanline(t, image.get() + rowBytes * size_t(y), uint32_t(y), 0);
        TIFFClose(t);
        benchmark::DoNotOptimize(image.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(imageBytes(bits)));
}

// The same into one buffer kept from load to load: no page of the result is touched afresh.
void BM_TiffLoad_LibtiffReusedBuffer(benchmark::State& state)
{
    const int bits = int(state.range(0));
    const QString path = tiffFixture(bits, int(state.range(1)));
    if (path.isEmpty()) return state.SkipWithError("no photograph installed");
    std::vector<unsigned char> image(imageBytes(bits));
    const size_t rowBytes = size_t(kWidth) * 3 * size_t(bits / 8);
    for (auto _ : state) {
        TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
        for (int y = 0; y < kHeight; ++y) TIFFReadScanline(t, image.data() + rowBytes * size_t(y), uint32_t(y), 0);
        TIFFClose(t);
        benchmark::DoNotOptimize(image.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(imageBytes(bits)));
}

void dropOutput(benchmark::State& state, const QString& path)
{
    state.PauseTiming();
    QFile::remove(path);
    state.ResumeTiming();
}

// Uncompressed save of the photograph; range(0) bits, range(1) threads, range(2) 1: the strips
// packed and written one after another on this thread (0: groups of strips packed on the worker
// pool while this thread writes the last group); range(3) 0: the path before bands of whole tile
// rows and 64-byte joins (the strips written on this thread read from the plane strip by strip,
// their rows joined with 16-byte shuffles); range(4) 0: the path before the file's blocks were
// reserved for the strips and the rows joined with 32-byte shuffles (AVX2) where the processor
// has no 64-byte permutes; range(4) 2: the blocks reserved on a file system held in memory too
// (the path before; TMPDIR=/dev/shm puts the files there).
void BM_TiffSave_Ours(benchmark::State& state)
{
    const int bits = int(state.range(0));
    const std::vector<unsigned char>& image = pixels(bits);
    if (image.empty()) return state.SkipWithError("no photograph installed");
    const DS::ChannelSet set{DS::Red, DS::Green, DS::Blue};
    const DS::ChannelType type = bits == 8 ? DS::TypeUInt8 : DS::TypeUInt16;
    DS::PixelPlane plane(set, type, SizeT<int>(kWidth, kHeight));
    DS::setData(plane, plane.bounds(), image.data(), unsigned(kWidth * 3 * (bits / 8)), DS::PixelFormat(set, type));
    useThreads(state, 1);
    FF::FileFormatTiff format;
    const QString out = folder().path() + "/saved.tif";
    for (auto _ : state) {
        dropOutput(state, out);
        QFile file(out);
        file.open(QIODevice::WriteOnly);
        auto* options = new FF::FileSaveOptionsTiff(&format, DS::ColorSpaceRGB, type, {kWidth, kHeight},
                                                    FF::BaseCaps(FF::CapProfile), FF::LostFeatures(), false);
        const FF::SaveOptionsPtr held(options);
        options->plane = plane;
        options->device = &file;
        options->compression = 1;
        options->rowsPerStrip = 16;
        FF::formatPathOptions.change([&](FF::FormatPathOptions& o) {
            o.pooledTiffChunks = state.range(2) == 0;
            o.tileRowTiffBands = state.range(3) != 0;
            o.reservedTiffStripBlocks = state.range(4) != 0;
            o.memoryFilesUnreserved = state.range(4) != 2;
        });
        DS::pixelPathOptions.change([&](DS::PixelPathOptions& o) {
            o.widePixelJoins = state.range(3) != 0;
            o.avx2PixelJoins = state.range(3) != 0 && state.range(4) != 0;
        });
        if (!format.Save(held, nullptr)) state.SkipWithError("save failed");
        FF::formatPathOptions.set({});
        DS::pixelPathOptions.change([](DS::PixelPathOptions& o) {
            o.widePixelJoins = true;
            o.avx2PixelJoins = true;
        });
    }
    DS::setWorkThreadCount(1 << 20);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(imageBytes(bits)));
}

void BM_TiffSave_Libtiff(benchmark::State& state)
{
    const int bits = int(state.range(0));
    if (pixels(bits).empty()) return state.SkipWithError("no photograph installed");
    const QString out = folder().path() + "/libtiff-saved.tif";
    for (auto _ : state) {
        dropOutput(state, out);
        if (!libtiffWrite(out, bits, 0)) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(imageBytes(bits)));
}

// ---- JPEG ------------------------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};
void jpegExit(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); }

// The 8-bit photograph at quality 90, chroma halved both ways (4:2:0, a camera's file) or full.
const QByteArray& jpegFile(bool subsampled)
{
    static QByteArray files[2];
    QByteArray& file = files[subsampled];
    if (!file.isEmpty()) return file;
    const std::vector<unsigned char>& rgb = pixels(8);
    if (rgb.empty()) return file;
    jpeg_compress_struct c;
    JpegError err;
    c.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegExit;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&c);
        std::free(out);
        return file;
    }
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = kWidth;
    c.image_height = kHeight;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = subsampled ? 2 : 1;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + size_t(c.next_scanline) * kWidth * 3);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    file = QByteArray(reinterpret_cast<const char*>(out), int(size));
    std::free(out);
    return file;
}

// range(0) 1: 4:2:0, 0: 4:4:4; range(1) threads.
void BM_JpegLoad_Ours(benchmark::State& state)
{
    const QByteArray& bytes = jpegFile(state.range(0) != 0);
    if (bytes.isEmpty()) return state.SkipWithError("no photograph installed");
    useThreads(state, 1);
    FF::FileFormatJpeg format;
    for (auto _ : state) {
        QByteArray copy = bytes;
        QBuffer device(&copy);
        DS::PixelPlane p;
        DS::ProfilePtr profile;
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> metadata;
        if (!format.LoadPlane(&device, p, profile, metadata, nullptr, nullptr)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(p.width());
    }
    DS::setWorkThreadCount(1 << 20);
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

// libjpeg-turbo's RGB rows into fresh memory for each load (as every loader's result is), or
// (range(1) 1) into one buffer kept from load to load.
void BM_JpegLoad_Libjpeg(benchmark::State& state)
{
    const bool kept = state.range(1) != 0;
    std::unique_ptr<unsigned char[]> buffer;
    const QByteArray& bytes = jpegFile(state.range(0) != 0);
    if (bytes.isEmpty()) return state.SkipWithError("no photograph installed");
    if (kept) {
        buffer.reset(new unsigned char[imageBytes(8) + 16]);
        std::memset(buffer.get(), 0, imageBytes(8) + 16);
    }
    for (auto _ : state) {
        std::unique_ptr<unsigned char[]> fresh;
        if (!kept) fresh.reset(new unsigned char[imageBytes(8) + 16]);
        unsigned char* out = kept ? buffer.get() : fresh.get();
        jpeg_decompress_struct d;
        JpegError err;
        d.err = jpeg_std_error(&err.mgr);
        err.mgr.error_exit = jpegExit;
        if (setjmp(err.jump)) {
            jpeg_destroy_decompress(&d);
            state.SkipWithError("load failed");
            break;
        }
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(bytes.constData()), (unsigned long)bytes.size());
        jpeg_read_header(&d, TRUE);
        jpeg_start_decompress(&d);
        while (d.output_scanline < d.output_height) {
            JSAMPROW row = out + size_t(d.output_scanline) * d.output_width * d.output_components;
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        benchmark::DoNotOptimize(out);
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

}  // namespace BenchPhotoLocal

using namespace BenchPhotoLocal;

// {bits, kind, threads}
// The TIFF rows' CPU column is the process's time too: the save makes its thumbnail on a thread
// of its own.
BENCHMARK(BM_TiffLoad_Ours)
    ->ArgNames({"bits", "kind", "threads", "inPlace"})
    ->ArgsProduct({{8, 16}, {0, 1, 2}, {1, 0}, {1}})
    ->Args({8, 0, 1, 0})
    ->Args({16, 0, 1, 0})
    ->Args({8, 0, 1, 2})
    ->Args({16, 0, 1, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_TiffLoad_Libtiff)->ArgNames({"bits", "kind"})->ArgsProduct({{8, 16}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_TiffLoad_LibtiffReusedBuffer)->ArgNames({"bits", "kind"})->ArgsProduct({{8, 16}, {0}})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_TiffSave_Ours)
    ->ArgNames({"bits", "threads", "serial", "tileRows", "reserved"})
    ->ArgsProduct({{8, 16}, {1, 0}, {0, 1}, {1}, {1}})
    ->Args({8, 1, 0, 0, 1})
    ->Args({16, 1, 0, 0, 1})
    ->Args({8, 1, 1, 1, 0})
    ->Args({16, 1, 1, 1, 0})
    ->Args({8, 1, 0, 1, 2})
    ->Args({16, 1, 0, 1, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_TiffSave_Libtiff)->ArgNames({"bits"})->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
// The JPEG rows' CPU column is the process's (every thread's) time: the loader's band writer
// converts on a helper thread of its own, and on a shared machine that time is steadier than the
// wall clock.
BENCHMARK(BM_JpegLoad_Ours)->ArgNames({"sub420", "threads"})->ArgsProduct({{1, 0}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_JpegLoad_Libjpeg)->ArgNames({"sub420", "kept"})->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
