// Loading and saving a layered PSD: 20 RGB layers with transparency, 8-bit, run-length compressed, on a
// 6000 x 4000 canvas, opened as a document by the PSD format beside ImageMagick's convert and GIMP's
// gimp-console reading every layer of the same file. The file is written once per run into a
// temporary folder (PSD_BENCH_DIR=<folder> keeps it there between runs); PSD_BENCH_SIDE=<w>x<h>
// picks another canvas.
// BM_PsdLoadPlane reads the merged image alone (the file tool's conversion, previews) beside
// BM_ImageMagickMerged, ImageMagick's convert of "file.psd[0]". BM_PsdLoadPlaneTranslucent reads the
// merged image of 10 translucent layers (the matte decision against their composite) and of the same
// merged image in a flat file, beside BM_ImageMagickMergedTranslucent. BM_PsdLoadManyLayers opens
// documents of 1,000 to 30,000 one-pixel layers: the layer tree is built in time that grows with
// the count alone.
// Saving: the loaded document written back with its 20 layers (RLE) by the PSD format, beside
// ImageMagick and GIMP writing the same layers with RLE; "parallel:0" is the PSD writer before its
// layer channels went onto the worker pool (each encoded onto the file in turn).
// The peers are separate processes. BM_ImageMagickConvert and BM_ImageMagickSave are whole runs
// (start, read, and for the save the write); the "Net" variants subtract what the run without the
// measured step costs, the median of three runs measured before the benchmark starts: its start-up
// for a load, its start-up and load for a save. BM_GimpStartup is gimp-console starting and quitting;
// BM_GimpLoad and BM_GimpSave are net in the same way. ImageMagick runs under a policy of the
// benchmark's own (MAGICK_CONFIGURE_PATH) that gives it the memory, map and disk a 20-layer
// 6000 x 4000 file needs: Debian's policy.xml refuses it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include "formats/FileSaveOptions.h"
#include "formats/psd/PathOptions.h"
#include "formats/psd/FileFormatPSD.h"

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

// An 8-bit RGB file of the layer records and channel data `info`, its merged image raw and grey.
QByteArray rgbFile(int w, int h, QByteArray info)
{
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
    put16(file, 0);
    file.append(QByteArray(w * h * 3, '\x60'));
    return file;
}

void makeFile(const QString& path, int w, int h)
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
    const QByteArray file = rgbFile(w, h, records + data);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(file);
}

struct Fixture {
    QTemporaryDir tmp;
    QString folder;
    QString path;
    int w = 6000, h = 4000;
    Fixture()
    {
        if (const char* side = std::getenv("PSD_BENCH_SIDE")) std::sscanf(side, "%dx%d", &w, &h);
        folder = tmp.path();
        if (const char* keep = std::getenv("PSD_BENCH_DIR")) {
            folder = QString::fromLocal8Bit(keep);
            QDir().mkpath(folder);
        }
        path = QDir(folder).filePath(QStringLiteral("layers_%1x%2.psd").arg(w).arg(h));
        if (!QFile::exists(path)) makeFile(path, w, h);
    }
    QString filePath(const QString& name) const { return QDir(folder).filePath(name); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The application object the format framework needs, made once.
void application()
{
    static int argc = 1;
    static char name[] = "bench_psd";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

void BM_PsdLoadData(benchmark::State& state)
{
    application();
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

// The merged plane alone, as the file tool's conversion and the previews ask for it (the layers
// are not decoded).
void BM_PsdLoadPlane(benchmark::State& state)
{
    application();
    Fixture& f = fixture();
    FF::FileFormatPSD format;
    for (auto _ : state) {
        QFile file(f.path);
        file.open(QIODevice::ReadOnly);
        Nemro::DataStorage::PixelPlane plane;
        Nemro::DataStorage::ProfilePtr profile;
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> metadata;
        if (!format.LoadPlane(&file, plane, profile, metadata, nullptr, nullptr)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(plane.width());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(f.w) * f.h);
}
BENCHMARK(BM_PsdLoadPlane)->Unit(benchmark::kMillisecond)->UseRealTime();

// A document of many one-pixel layers (Arg: the count) on a 1 x 1 canvas: the time of building the
// layer tree, which grows with the count alone.
QByteArray manyLayers(int count)
{
    QByteArray records, data;
    put16(records, unsigned(count));
    for (int l = 0; l < count; ++l) {
        put32(records, 0), put32(records, 0), put32(records, 1), put32(records, 1);
        put16(records, 4);
        for (int c : {-1, 0, 1, 2}) {
            put16(records, uint16_t(int16_t(c)));
            put32(records, 3);
            put16(data, 0);
            data.append(char(c < 0 ? 255 : l * (c + 1)));
        }
        records.append("8BIMnorm");
        records.append(char(255)).append(char(0)).append(char(0)).append(char(0));
        QByteArray extra;
        put32(extra, 0);
        put32(extra, 0);
        extra.append(char(1)).append('L').append('\0').append('\0');
        put32(records, uint32_t(extra.size()));
        records.append(extra);
    }
    return rgbFile(1, 1, records + data);
}

void BM_PsdLoadManyLayers(benchmark::State& state)
{
    application();
    QByteArray bytes = manyLayers(int(state.range(0)));
    FF::FileFormatPSD format;
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Nemro::Document::snapshots_t snapshots;
        if (!format.LoadData(&buffer, snapshots, nullptr)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(snapshots.records.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PsdLoadManyLayers)->ArgName("layers")->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- a translucent merged image ----------------------------------------------------------------------

// 10 textured layers and a merged image of four channels whose alpha leaves partly transparent pixels
// everywhere, straight colour as ImageMagick writes it (the negative layer count tells the merged
// image's transparency): reading it decides whether the merged colour was matted with white, from
// the partly transparent pixels against the layers' composite. The same merged image in a
// file without layer records (its fourth channel named transparency) is the flat read beside it.
constexpr int kTranslucentLayers = 10;

// A run-length channel of zeros.
QByteArray clearChannel(int w, int h)
{
    QByteArray data;
    put16(data, 1);
    const std::vector<unsigned char> zeros(static_cast<size_t>(w), 0);
    const QByteArray row = packBits(zeros.data(), w);
    for (int y = 0; y < h; ++y) put16(data, unsigned(row.size()));
    for (int y = 0; y < h; ++y) data.append(row);
    return data;
}

QByteArray translucentMerged(int w, int h)
{
    QByteArray merged;
    put16(merged, 0);
    for (int c = 0; c < 4; ++c)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                merged.append(char(c < 3 ? 40 + 50 * c + ((x + y) & 15) : 128 + 100 * std::sin(x / 37.0 + y / 53.0)));
    return merged;
}

QByteArray translucentFile(int w, int h, bool layers)
{
    QByteArray file("8BPS");
    put16(file, 1);
    file.append(QByteArray(6, '\0'));
    put16(file, 4), put32(file, uint32_t(h)), put32(file, uint32_t(w)), put16(file, 8), put16(file, 3);
    put32(file, 0);
    QByteArray info;
    if (layers) {
        put32(file, 0);
        QByteArray records, data;
        put16(records, uint16_t(int16_t(-kTranslucentLayers)));
        for (int l = 0; l < kTranslucentLayers; ++l) {
            put32(records, 0), put32(records, 0), put32(records, uint32_t(h)), put32(records, uint32_t(w));
            put16(records, 4);
            for (int c : {-1, 0, 1, 2}) {
                // Clear everywhere: the decision samples and composites every layer in full, and
                // their composite, adding no coverage, leaves the flat file's rule to decide, so that
                // the two reads differ by the work on the layers alone.
                QByteArray ch = c < 0 ? clearChannel(w, h) : channel(w, h, l, c);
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
        info = records + data;
        if (info.size() % 2) info.append('\0');
        put32(file, uint32_t(info.size() + 8));
        put32(file, uint32_t(info.size()));
        file.append(info);
        put32(file, 0);
    } else {
        // Resource 1053, alpha identifier 0: the fourth channel is the transparency.
        QByteArray res("8BIM");
        put16(res, 1053), put16(res, 0), put32(res, 4), put32(res, 0);
        put32(file, uint32_t(res.size()));
        file.append(res);
        put32(file, 0);
    }
    file.append(translucentMerged(w, h));
    return file;
}

struct TranslucentFixture {
    QString layered, flat;
    TranslucentFixture()
    {
        Fixture& f = fixture();
        layered = f.filePath(QStringLiteral("translucent_%1x%2.psd").arg(f.w).arg(f.h));
        flat = f.filePath(QStringLiteral("translucent_flat_%1x%2.psd").arg(f.w).arg(f.h));
        for (const auto& [path, layers] : {std::pair{layered, true}, std::pair{flat, false}}) {
            if (QFile::exists(path)) continue;
            QFile out(path);
            out.open(QIODevice::WriteOnly);
            out.write(translucentFile(f.w, f.h, layers));
        }
    }
};

const TranslucentFixture& translucent()
{
    static TranslucentFixture t;
    return t;
}

// The merged image of the translucent file (Arg 1) and of its flat twin (Arg 0): what the
// decision against the layers adds to the flat read.
void BM_PsdLoadPlaneTranslucent(benchmark::State& state)
{
    application();
    const QString path = state.range(0) ? translucent().layered : translucent().flat;
    FF::FileFormatPSD format;
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        Nemro::DataStorage::PixelPlane plane;
        Nemro::DataStorage::ProfilePtr profile;
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> metadata;
        if (!format.LoadPlane(&file, plane, profile, metadata, nullptr, nullptr)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(plane.width());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(fixture().w) * fixture().h);
}
BENCHMARK(BM_PsdLoadPlaneTranslucent)->ArgName("layers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the peers -------------------------------------------------------------------------------------

// Seconds one run of `program` takes, or a negative number when it failed.
double timedRun(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    const auto start = std::chrono::steady_clock::now();
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForStarted(20000) || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median3(const std::function<double()>& run)
{
    std::vector<double> t;
    for (int i = 0; i < 3; ++i) {
        const double s = run();
        if (s < 0) return -1;
        t.push_back(s);
    }
    std::sort(t.begin(), t.end());
    return t[1];
}

// One benchmark iteration of a peer: the run's time less `baseline` (0 for a whole run).
template <class Run>
void peerLoop(benchmark::State& state, const Run& run, double baseline, const char* failure)
{
    Fixture& f = fixture();
    if (baseline < 0) {
        state.SkipWithError(failure);
        return;
    }
    for (auto _ : state) {
        const double s = run();
        if (s < 0) {
            state.SkipWithError(failure);
            break;
        }
        state.SetIterationTime(std::max(s - baseline, 1e-6));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(f.w) * f.h * kLayers);
}

struct Magick {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    Magick()
    {
        Fixture& f = fixture();
        const QString config = f.filePath(QStringLiteral("magick-policy"));
        QDir().mkpath(config);
        QFile policy(QDir(config).filePath(QStringLiteral("policy.xml")));
        policy.open(QIODevice::WriteOnly);
        policy.write("<policymap>\n"
                     "  <policy domain=\"resource\" name=\"memory\" value=\"6GiB\"/>\n"
                     "  <policy domain=\"resource\" name=\"map\" value=\"8GiB\"/>\n"
                     "  <policy domain=\"resource\" name=\"disk\" value=\"32GiB\"/>\n"
                     "  <policy domain=\"resource\" name=\"area\" value=\"4GP\"/>\n"
                     "</policymap>\n");
        policy.close();
        env.insert(QStringLiteral("MAGICK_CONFIGURE_PATH"), config);
        env.insert(QStringLiteral("MAGICK_TEMPORARY_PATH"), f.folder);
    }
    double read() const { return timedRun(QStringLiteral("convert"), {fixture().path, QStringLiteral("null:")}, env); }
    double merged() const
    {
        return timedRun(QStringLiteral("convert"), {fixture().path + QStringLiteral("[0]"), QStringLiteral("null:")}, env);
    }
    double start() const { return timedRun(QStringLiteral("convert"), {QStringLiteral("xc:white"), QStringLiteral("null:")}, env); }
    double save() const
    {
        return timedRun(QStringLiteral("convert"),
                        {fixture().path, QStringLiteral("-compress"), QStringLiteral("RLE"),
                         fixture().filePath(QStringLiteral("magick.psd"))},
                        env);
    }
};

const Magick& magick()
{
    static Magick m;
    return m;
}

constexpr const char* kMagickFailed = "ImageMagick's convert failed or is not installed";

void BM_ImageMagickConvert(benchmark::State& state)
{
    peerLoop(state, [] { return magick().read(); }, 0, kMagickFailed);
}
BENCHMARK(BM_ImageMagickConvert)->Unit(benchmark::kMillisecond)->UseManualTime();

// ImageMagick reading the merged image alone ("file.psd[0]"), as a conversion of the picture does.
void BM_ImageMagickMerged(benchmark::State& state)
{
    const Magick& m = magick();
    peerLoop(state, [&] { return m.merged(); }, 0, kMagickFailed);
    state.SetItemsProcessed(state.iterations() * int64_t(fixture().w) * fixture().h);
}
BENCHMARK(BM_ImageMagickMerged)->Unit(benchmark::kMillisecond)->UseManualTime();

// ImageMagick reading the merged image of the translucent file.
void BM_ImageMagickMergedTranslucent(benchmark::State& state)
{
    const Magick& m = magick();
    const QString path = translucent().layered + QStringLiteral("[0]");
    peerLoop(state, [&] { return timedRun(QStringLiteral("convert"), {path, QStringLiteral("null:")}, m.env); }, 0, kMagickFailed);
    state.SetItemsProcessed(state.iterations() * int64_t(fixture().w) * fixture().h);
}
BENCHMARK(BM_ImageMagickMergedTranslucent)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ImageMagickConvertNet(benchmark::State& state)
{
    static const double startup = median3([] { return magick().start(); });
    peerLoop(state, [] { return magick().read(); }, startup, kMagickFailed);
}
BENCHMARK(BM_ImageMagickConvertNet)->Unit(benchmark::kMillisecond)->UseManualTime();

// GIMP's console in batch mode with its settings in the benchmark's folder, no fonts, no data.
struct Gimp {
    QString program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    Gimp()
    {
        for (const char* name : {"gimp-console-2.10", "gimp-console"})
            if (program.isEmpty()) program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        env.insert(QStringLiteral("GIMP2_DIRECTORY"), fixture().filePath(QStringLiteral("gimp-profile")));
        if (!program.isEmpty()) run(QString());  // the first start writes the settings folder
    }
    double run(const QString& script) const
    {
        if (program.isEmpty()) return -1;
        QStringList args{QStringLiteral("-i"), QStringLiteral("-d"), QStringLiteral("-f")};
        if (!script.isEmpty()) args << QStringLiteral("-b") << script;
        args << QStringLiteral("-b") << QStringLiteral("(gimp-quit 0)");
        return timedRun(program, args, env);
    }
    QString load() const
    {
        return QStringLiteral("(gimp-file-load RUN-NONINTERACTIVE \"%1\" \"%1\")").arg(fixture().path);
    }
    QString save() const
    {
        const QString out = fixture().filePath(QStringLiteral("gimp.psd"));
        return QStringLiteral("(let ((img (car (gimp-file-load RUN-NONINTERACTIVE \"%1\" \"%1\")))) "
                              "(file-psd-save RUN-NONINTERACTIVE img (car (gimp-image-get-active-drawable img)) "
                              "\"%2\" \"%2\" 1 0))")
            .arg(fixture().path, out);
    }
};

const Gimp& gimp()
{
    static Gimp g;
    return g;
}

constexpr const char* kGimpFailed = "gimp-console failed or is not installed";

void BM_GimpStartup(benchmark::State& state)
{
    peerLoop(state, [] { return gimp().run(QString()); }, 0, kGimpFailed);
}
BENCHMARK(BM_GimpStartup)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_GimpLoad(benchmark::State& state)
{
    static const double startup = median3([] { return gimp().run(QString()); });
    peerLoop(state, [] { return gimp().run(gimp().load()); }, startup, kGimpFailed);
}
BENCHMARK(BM_GimpLoad)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_PsdSaveData(benchmark::State& state)
{
    application();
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
    const QString out = f.filePath(QStringLiteral("saved.psd"));
    // Argument 1: production (layer channels encoded on the worker pool); 0: the path before it,
    // each channel encoded onto the file in turn.
    FF::psdPathOptions.change([&](FF::PsdPathOptions& o) { o.parallelPsdChannels = state.range(0) != 0; });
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
    FF::psdPathOptions.set({});
    state.SetItemsProcessed(state.iterations() * int64_t(f.w) * f.h * kLayers);
}
BENCHMARK(BM_PsdSaveData)->ArgName("parallel")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImageMagickSave(benchmark::State& state)
{
    peerLoop(state, [] { return magick().save(); }, 0, kMagickFailed);
}
BENCHMARK(BM_ImageMagickSave)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ImageMagickSaveNet(benchmark::State& state)
{
    static const double reading = median3([] { return magick().read(); });
    peerLoop(state, [] { return magick().save(); }, reading, kMagickFailed);
}
BENCHMARK(BM_ImageMagickSaveNet)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_GimpSave(benchmark::State& state)
{
    static const double loading = median3([] { return gimp().run(gimp().load()); });
    peerLoop(state, [] { return gimp().run(gimp().save()); }, loading, kGimpFailed);
}
BENCHMARK(BM_GimpSave)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
