// Loading and saving a layered PSD: 20 RGB layers with transparency, 8-bit, run-length compressed, on a
// 6000 x 4000 canvas, opened as a document by the PSD format beside ImageMagick's convert reading
// every layer of the same file (a separate process, so its time includes its start). The file is
// written once per run into a temporary folder; PSD_BENCH_SIDE=<w>x<h> picks another canvas.
// Saving: the loaded document written back with its 20 layers (RLE) by the PSD format, beside
// ImageMagick's convert writing the same layers with RLE (its time includes reading the file).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "document/fileformat/FileSaveOptions.h"
#include "document/fileformat/psd/FileFormatPSD.h"

namespace FF = Nemro::Document::FileFormat;

namespace {

constexpr int kLayers = 20;

void put16(QByteArray& b, unsigned v) { b.append(char(v >> 8)).append(char(v)); }
void put32(QByteArray& b, uint32_t v) { put16(b, v >> 16); put16(b, v & 0xFFFF); }

QByteArray packBits(const unsigned char* row, int n)
{
    QByteArray out;
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 128 && row[i + run] == row[i]) ++run;
        if (run >= 3) {
            out.append(char(1 - run)).append(char(row[i]));
            i += run;
            continue;
        }
        int lit = 0;
        while (i + lit < n && lit < 128) {
            if (i + lit + 2 < n && row[i + lit] == row[i + lit + 1] && row[i + lit] == row[i + lit + 2]) break;
            ++lit;
        }
        out.append(char(lit - 1)).append(reinterpret_cast<const char*>(row + i), lit);
        i += lit;
    }
    return out;
}

// One layer channel: flat areas (long runs) and a textured band, as photographs and paintings mix.
QByteArray channel(int w, int h, int layer, int c)
{
    QByteArray data;
    put16(data, 1);
    std::vector<QByteArray> rows(static_cast<size_t>(h));
    std::vector<unsigned char> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool textured = ((x + layer * 97) / 512 + y / 384) % 3 == 0;
            row[size_t(x)] = textured ? (unsigned char)(128 + 90 * std::sin((x + c * 31) / 23.0) + ((x * 7 + y * 3) & 7))
                                      : (unsigned char)(c < 0 ? 255 : 40 * c + layer);
        }
        rows[size_t(y)] = packBits(row.data(), w);
    }
    for (const QByteArray& r : rows) put16(data, unsigned(r.size()));
    for (const QByteArray& r : rows) data.append(r);
    return data;
}

QString makeFile(const QTemporaryDir& dir, int w, int h)
{
    QByteArray records, data;
    put16(records, kLayers);
    for (int l = 0; l < kLayers; ++l) {
        put32(records, 0), put32(records, 0), put32(records, uint32_t(h)), put32(records, uint32_t(w));
        put16(records, 4);
        for (int c : {-1, 0, 1, 2}) {
            const QByteArray ch = channel(w, h, l, c);
            put16(records, uint16_t(int16_t(c)));
            put32(records, uint32_t(ch.size()));
            data.append(ch);
        }
        records.append("8BIMnorm");
        records.append(char(255)).append(char(0)).append(char(0)).append(char(0));
        const QByteArray name = QByteArray("Layer ") + QByteArray::number(l + 1);
        QByteArray extra;
        put32(extra, 0);
        put32(extra, 0);
        extra.append(char(name.size())).append(name);
        while ((extra.size() - 8) % 4) extra.append('\0');
        put32(records, uint32_t(extra.size()));
        records.append(extra);
    }
    QByteArray info = records + data;
    if (info.size() % 2) info.append('\0');
    QByteArray file("8BPS");
    put16(file, 1);
    file.append(QByteArray(6, '\0'));
    put16(file, 3), put32(file, uint32_t(h)), put32(file, uint32_t(w)), put16(file, 8), put16(file, 3);
    put32(file, 0), put32(file, 0);
    put32(file, uint32_t(info.size() + 8));
    put32(file, uint32_t(info.size()));
    file.append(info);
    put32(file, 0);
    // Merged image: raw, grey.
    put16(file, 0);
    file.append(QByteArray(w * h * 3, '\x60'));
    const QString path = dir.filePath("layers.psd");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(file);
    return path;
}

struct Fixture {
    QTemporaryDir dir;
    QString path;
    int w = 6000, h = 4000;
    Fixture()
    {
        if (const char* side = std::getenv("PSD_BENCH_SIDE")) std::sscanf(side, "%dx%d", &w, &h);
        path = makeFile(dir, w, h);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_PsdLoadData(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench_psd";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    Fixture& f = fixture();
    FF::FileFormatPSD format;
    for (auto _ : state) {
        QFile file(f.path);
        file.open(QIODevice::ReadOnly);
        Nemro::Document::snapshots_t snapshots;
        if (!format.LoadData(&file, snapshots, nullptr)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(snapshots.records.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(f.w) * f.h * kLayers);
}
BENCHMARK(BM_PsdLoadData)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImageMagickConvert(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QProcess p;
        p.start(QStringLiteral("convert"), {f.path, QStringLiteral("null:")});
        if (!p.waitForStarted(20000) || !p.waitForFinished(-1) || p.exitCode() != 0) {
            state.SkipWithError("ImageMagick's convert failed or is not installed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(f.w) * f.h * kLayers);
}
BENCHMARK(BM_ImageMagickConvert)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_PsdSaveData(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench_psd";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    Fixture& f = fixture();
    FF::FileFormatPSD format;
    Nemro::Document::snapshots_t snapshots;
    {
        QFile file(f.path);
        file.open(QIODevice::ReadOnly);
        if (!format.LoadData(&file, snapshots, nullptr) || snapshots.records.empty()) {
            state.SkipWithError("load failed");
            return;
        }
    }
    const auto& document = *snapshots.records[0].document;
    Nemro::DataStorage::PixelPlane composite(document.ChannelSet(), document.SampleType(), document.Size());
    const QString out = f.dir.filePath("saved.psd");
    for (auto _ : state) {
        FF::SaveOptionsPtr options = format.CreateNativeSaveOptions(
            Nemro::DataStorage::ColorSpaceRGB, Nemro::DataStorage::TypeUInt8, document.Size(),
            FF::BaseCaps(FF::CapLayers | FF::CapAlpha), FF::LostFeatures());
        options->SetUsedLayers(true);
        options->SetUsedAlpha(true);
        format.FinalizeSaveOptions(options, snapshots, composite);
        QFile file(out);
        file.open(QIODevice::ReadWrite | QIODevice::Truncate);
        options->device = &file;
        if (!format.Save(options, nullptr)) state.SkipWithError("save failed");
        file.close();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(f.w) * f.h * kLayers);
}
BENCHMARK(BM_PsdSaveData)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImageMagickSave(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString out = f.dir.filePath("magick.psd");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QProcess p;
        p.start(QStringLiteral("convert"), {f.path, QStringLiteral("-compress"), QStringLiteral("RLE"), out});
        if (!p.waitForStarted(20000) || !p.waitForFinished(-1) || p.exitCode() != 0) {
            state.SkipWithError("ImageMagick's convert failed or is not installed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(f.w) * f.h * kLayers);
}
BENCHMARK(BM_ImageMagickSave)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
