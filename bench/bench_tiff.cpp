// TIFF load and save of a 6000 x 4000 16-bit RGB image (uncompressed, LZW and Deflate with the
// horizontal predictor) beside libtiff decoding the same file into a buffer. The files are
// written by libtiff once into a temporary folder. The metadata of a file whose GPS directory
// holds 4000, 30000 or 65535 entries, beside libtiff reading that directory (4000: libtiff
// takes no more than 4096), and of a file whose first directory is followed by a chain of 1000
// or 16000 more.
//
// The `*Photo` rows do the same on a photograph with grain (PhotoBenchData.h: a packaged
// photograph scaled to 6000 x 4000 with noise added, as a user's scan or camera file is, where
// the smooth waves of the other rows compress far better than real pixels), ours on one thread
// (last argument 1), as libtiff runs, and on every processor (0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <QFile>
#include <QTemporaryDir>
#include <tiffio.h>

#include "PhotoBenchData.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/PathOptions.h"
#include "formats/FileFormatTiff.h"
#include "formats/FileSaveOptions.h"

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;

namespace BenchTiffLocal {

constexpr unsigned kWidth = 6000, kHeight = 4000;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// 0: none, 1: LZW with predictor, 2: Deflate with predictor.
QString fixture(int kind)
{
    static QString paths[3];
    if (!paths[kind].isEmpty()) return paths[kind];
    const QString path = folder().path() + QString("/bench%1.tif").arg(kind);
    TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
    TIFFSetField(t, TIFFTAG_COMPRESSION, kind == 0 ? COMPRESSION_NONE : kind == 1 ? COMPRESSION_LZW : COMPRESSION_ADOBE_DEFLATE);
    if (kind) TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    std::vector<uint16_t> row(kWidth * 3);
    for (unsigned y = 0; y < kHeight; ++y) {
        for (unsigned x = 0; x < kWidth; ++x)
            for (unsigned c = 0; c < 3; ++c)
                row[x * 3 + c] = uint16_t(32768 + 20000 * std::sin(x / 300.0 + c) * std::cos(y / 200.0) + ((x * 7 + y) & 63));
        TIFFWriteScanline(t, row.data(), y, 0);
    }
    TIFFClose(t);
    paths[kind] = path;
    return path;
}

void loadWithOurs(benchmark::State& state, const QString& path)
{
    FF::FileFormatTiff format;
    for (auto _ : state) {
        QFile file(path);
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> none;
        if (!format.LoadPlane(&file, plane, profile, none, nullptr, nullptr)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(plane.width());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 6);
}

void ours(benchmark::State& state) { loadWithOurs(state, fixture(int(state.range(0)))); }

void loadWithLibtiff(benchmark::State& state, const QString& path)
{
    std::vector<uint16_t> image(std::size_t(kWidth) * kHeight * 3);
    for (auto _ : state) {
        TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
        for (unsigned y = 0; y < kHeight; ++y) TIFFReadScanline(t, image.data() + std::size_t(y) * kWidth * 3, y, 0);
        TIFFClose(t);
        benchmark::DoNotOptimize(image.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 6);
}

void libtiff(benchmark::State& state) { loadWithLibtiff(state, fixture(int(state.range(0)))); }

// The file of the last save is removed outside the timed region: truncating 144 MB of page cache
// on open costs more than the save itself on a busy disk, and varies with the writeback in flight.
void dropOutput(benchmark::State& state, const QString& path)
{
    state.PauseTiming();
    QFile::remove(path);
    state.ResumeTiming();
}

// range(2) 1: 256 x 256 tiles instead of strips of 16 rows. range(1) 1: the row by row writer the band writer replaced; 2: the band writer encoding its strips
// one after another on this thread (0: groups of strips encoded on the worker pool).
void saveWithOurs(benchmark::State& state, const QString& source, const QString& out, int64_t writer, bool tiles)
{
    FF::FileFormatTiff format;
    QFile in(source);
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> none;
    format.LoadPlane(&in, plane, profile, none, nullptr, nullptr);
    for (auto _ : state) {
        dropOutput(state, out);
        QFile file(out);
        file.open(QIODevice::WriteOnly);
        auto* options = new FF::FileSaveOptionsTiff(&format, DS::ColorSpaceRGB, DS::TypeUInt16, {int(kWidth), int(kHeight)},
                                                    FF::BaseCaps(FF::CapProfile), FF::LostFeatures(), false);
        const FF::SaveOptionsPtr held(options);
        options->plane = plane;
        options->device = &file;
        options->compression = uint16_t(state.range(0) == 0 ? 1 : state.range(0) == 1 ? 5 : 8);
        options->division = tiles ? 2 : 1;
        options->tileWidth = options->tileHeight = 256;
        options->rowsPerStrip = 16;
        options->rowByRowWrite = writer == 1;
        FF::formatPathOptions.change([&](FF::FormatPathOptions& o) { o.pooledTiffChunks = writer != 2; });
        if (!format.Save(held, nullptr)) state.SkipWithError("save failed");
        FF::formatPathOptions.set({});
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 6);
}

void oursSave(benchmark::State& state)
{
    saveWithOurs(state, fixture(0), folder().path() + "/saved.tif", state.range(1), state.range(2) != 0);
}

void libtiffSave(benchmark::State& state)
{
    // The pixels our save writes (the fixture's), so both compress the same data.
    std::vector<uint16_t> image(std::size_t(kWidth) * kHeight * 3);
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x)
            for (unsigned c = 0; c < 3; ++c)
                image[(std::size_t(y) * kWidth + x) * 3 + c] =
                    uint16_t(32768 + 20000 * std::sin(x / 300.0 + c) * std::cos(y / 200.0) + ((x * 7 + y) & 63));
    const QString out = folder().path() + "/libtiff-saved.tif";
    for (auto _ : state) {
        dropOutput(state, out);
        TIFF* t = TIFFOpen(out.toLocal8Bit().constData(), "w");
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, kHeight);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
        const int kind = int(state.range(0));
        TIFFSetField(t, TIFFTAG_COMPRESSION, kind == 0 ? COMPRESSION_NONE : kind == 1 ? COMPRESSION_LZW : COMPRESSION_ADOBE_DEFLATE);
        for (unsigned y = 0; y < kHeight; ++y) TIFFWriteScanline(t, image.data() + std::size_t(y) * kWidth * 3, y, 0);
        TIFFClose(t);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 6);
}

// A one-pixel file whose GPS directory holds `entries` entries (all tag numbers from 0 up),
// as a hostile or broken writer makes it.
QString gpsFixture(unsigned entries)
{
    const QString path = folder().path() + QString("/gps%1.tif").arg(entries);
    if (QFile::exists(path)) return path;
    const uint32_t gps = 8 + 2 + 12 * 8 + 4, pixel = gps + 2 + 12 * entries + 4;
    QByteArray b("II\x2a\x00\x08\x00\x00\x00", 8);
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    };
    auto entry = [&](uint32_t tag, uint32_t type, uint32_t value) {
        put(tag, 2);
        put(type, 2);
        put(1, 4);
        put(value, 4);
    };
    put(8, 2);
    const uint32_t ifd0[8][3] = {{256, 3, 1}, {257, 3, 1}, {258, 3, 8}, {262, 3, 1}, {273, 4, pixel}, {278, 3, 1}, {279, 4, 1}, {34853, 4, gps}};
    for (const auto& e : ifd0) entry(e[0], e[1], e[2]);
    put(0, 4);
    put(entries, 2);
    for (uint32_t i = 0; i < entries; ++i) entry(i, 3, i & 0xFFFF);
    put(0, 4);
    b.append(char(0x80));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(b);
    return path;
}

// The metadata of that file into a document's metadata, beside libtiff reading the directory.
void oursGpsDirectory(benchmark::State& state)
{
    const QString path = gpsFixture(unsigned(state.range(0)));
    FF::FileFormatTiff format;
    for (auto _ : state) {
        QFile file(path);
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> metadata(new Nemro::Document::MetaData);
        if (!format.LoadMetaInfo(&file, metadata)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(metadata.get());
    }
}

void libtiffGpsDirectory(benchmark::State& state)
{
    const QString path = gpsFixture(unsigned(state.range(0)));
    const TIFFErrorHandler error = TIFFSetErrorHandler(nullptr), warning = TIFFSetWarningHandler(nullptr);
    for (auto _ : state) {
        TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
        toff_t offset = 0;
        if (!t || TIFFGetField(t, TIFFTAG_GPSIFD, &offset) != 1 || !TIFFReadGPSDirectory(t, offset))
            state.SkipWithError("read failed");
        if (t) TIFFClose(t);
    }
    TIFFSetErrorHandler(error);
    TIFFSetWarningHandler(warning);
}

// A one-pixel file whose first directory is followed by a chain of `count` directories of one
// entry each, as a hostile writer makes it.
QString chainFixture(unsigned count)
{
    const QString path = folder().path() + QString("/chain%1.tif").arg(count);
    if (QFile::exists(path)) return path;
    const uint32_t first = 8 + 2 + 12 * 7 + 4, pixel = first + count * 18;
    QByteArray b("II\x2a\x00\x08\x00\x00\x00", 8);
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    };
    auto entry = [&](uint32_t tag, uint32_t type, uint32_t value) {
        put(tag, 2);
        put(type, 2);
        put(1, 4);
        put(value, 4);
    };
    put(7, 2);
    const uint32_t ifd0[7][3] = {{256, 3, 1}, {257, 3, 1}, {258, 3, 8}, {262, 3, 1}, {273, 4, pixel}, {278, 3, 1}, {279, 4, 1}};
    for (const auto& e : ifd0) entry(e[0], e[1], e[2]);
    put(first, 4);
    for (uint32_t k = 0; k < count; ++k) {
        put(1, 2);
        entry(305, 3, k & 0xFFFF);
        put(k + 1 < count ? first + (k + 1) * 18 : 0, 4);
    }
    b.append(char(0x80));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(b);
    return path;
}

// The metadata of that file into a document's metadata: 16 times the directories should cost
// about 16 times the time.
void oursDirectoryChain(benchmark::State& state)
{
    const QString path = chainFixture(unsigned(state.range(0)));
    FF::FileFormatTiff format;
    for (auto _ : state) {
        QFile file(path);
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> metadata(new Nemro::Document::MetaData);
        if (!format.LoadMetaInfo(&file, metadata)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(metadata.get());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

const BenchPhoto::Photo& photo()
{
    static const BenchPhoto::Photo p = BenchPhoto::makePhoto(int(kWidth), int(kHeight), 5);
    return p;
}

void writeWithLibtiff(const QString& path, int kind, const uint16_t* image, bool predictor)
{
    TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
    TIFFSetField(t, TIFFTAG_COMPRESSION, kind == 0 ? COMPRESSION_NONE : kind == 1 ? COMPRESSION_LZW : COMPRESSION_ADOBE_DEFLATE);
    if (kind && predictor) TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    for (unsigned y = 0; y < kHeight; ++y)
        TIFFWriteScanline(t, const_cast<uint16_t*>(image) + std::size_t(y) * kWidth * 3, y, 0);
    TIFFClose(t);
}

QString photoFixture(int kind)
{
    static QString paths[3];
    if (!paths[kind].isEmpty()) return paths[kind];
    const QString path = folder().path() + QString("/photo%1.tif").arg(kind);
    writeWithLibtiff(path, kind, photo().rgb.data(), true);
    paths[kind] = path;
    return path;
}

// range(1): 1 one thread for ours, 0 every processor.
struct OursThreads {
    int saved = DS::workThreadCount();
    explicit OursThreads(const benchmark::State& state)
    {
        if (state.range(1) == 1) DS::setWorkThreadCount(1);
    }
    ~OursThreads() { DS::setWorkThreadCount(saved); }
};

void oursPhoto(benchmark::State& state)
{
    const QString path = photoFixture(int(state.range(0)));
    const OursThreads threads(state);
    loadWithOurs(state, path);
    state.SetLabel(photo().source.toStdString());
}

void libtiffPhoto(benchmark::State& state) { loadWithLibtiff(state, photoFixture(int(state.range(0)))); }

// Ours saving the photograph, then libtiff with the same settings (no predictor, as the saves
// above).
void oursSavePhoto(benchmark::State& state)
{
    const OursThreads threads(state);
    const QString out = folder().path() + "/saved-photo.tif";
    saveWithOurs(state, photoFixture(0), out, 0, false);
    state.SetLabel(QString("%1, %2 bytes").arg(photo().source).arg(QFile(out).size()).toStdString());
}

void libtiffSavePhoto(benchmark::State& state)
{
    const QString out = folder().path() + "/libtiff-saved-photo.tif";
    const uint16_t* image = photo().rgb.data();
    for (auto _ : state) {
        dropOutput(state, out);
        writeWithLibtiff(out, int(state.range(0)), image, false);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 6);
    state.SetLabel(QString("%1 bytes").arg(QFile(out).size()).toStdString());
}

}  // namespace BenchTiffLocal

BENCHMARK(BenchTiffLocal::ours)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BenchTiffLocal::libtiff)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BenchTiffLocal::oursSave)->ArgsProduct({{0, 1, 2}, {0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BenchTiffLocal::libtiffSave)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BenchTiffLocal::oursGpsDirectory)->Arg(4000)->Arg(30000)->Arg(65535)->Unit(benchmark::kMillisecond)->UseRealTime();
// libtiff refuses directories of more than 4096 entries.
BENCHMARK(BenchTiffLocal::oursDirectoryChain)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BenchTiffLocal::libtiffGpsDirectory)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
// The photograph: for each compression ours on one thread, on every processor, then libtiff.
BENCHMARK(BenchTiffLocal::oursPhoto)->ArgsProduct({{0}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BenchTiffLocal::libtiffPhoto)->Args({0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BenchTiffLocal::oursPhoto)->ArgsProduct({{1}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BenchTiffLocal::libtiffPhoto)->Args({1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BenchTiffLocal::oursPhoto)->ArgsProduct({{2}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BenchTiffLocal::libtiffPhoto)->Args({2})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BenchTiffLocal::oursSavePhoto)->ArgsProduct({{0}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BenchTiffLocal::libtiffSavePhoto)->Args({0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BenchTiffLocal::oursSavePhoto)->ArgsProduct({{1}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BenchTiffLocal::libtiffSavePhoto)->Args({1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BenchTiffLocal::oursSavePhoto)->ArgsProduct({{2}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BenchTiffLocal::libtiffSavePhoto)->Args({2})->Unit(benchmark::kMillisecond)->UseRealTime();
