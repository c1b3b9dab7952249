// Saving and loading a native document: 20 layers of 16-bit RGB with alpha on a 6000 x 4000
// canvas, zip with prediction, beside writing and reading the same planes as raw bytes through
// zlib alone (level 6, one stream per 64 x 64 tile, as the format stores them). The counters give
// the file sizes. NATIVE_BENCH_SIDE=<w>x<h> picks another canvas.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <zlib.h>

#include "datastorage/pixels/DataChannel.h"
#include "formats/FileSaveOptions.h"
#include "formats/native/FileFormatNemro.h"
#include "document/layers/RasterLayer.h"

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

namespace {

// At the default canvas a layer's four channels take 6000 x 4000 x 2 x 4 = 192 MB of samples, so
// 20 layers come to 3.84 GB; a change here scales memory and run time alike.
constexpr int kLayers = 20;

// Text that does not start with a number leaves the default canvas, and a lone width such as 3000
// gives 3000 x 4000.
SizeT<int> side()
{
    SizeT<int> s(6000, 4000);
    if (const char* v = std::getenv("NATIVE_BENCH_SIDE")) std::sscanf(v, "%dx%d", &s.width, &s.height);
    return s;
}

// Smooth gradients with a textured band, as photographs and paintings mix.
DS::DataChannel channel(SizeT<int> size, int layer, int c)
{
    DS::DataChannel out(size, DS::TypeUInt16);
    std::vector<uint16_t> row(size_t(size.width));
    // The seed depends on layer and channel, so planes differ from one another yet repeat from run
    // to run.
    uint32_t noise = uint32_t(layer * 7919 + c * 104729 + 1);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            // The generator steps on plain pixels too, which keeps each pixel's noise independent
            // of where the textured blocks fall.
            noise = noise * 1664525u + 1013904223u;
            // Blocks of 512 x 384 pixels, one in three textured along diagonals, shifted by 97
            // pixels a layer. In layer 0, (0, 0) gives 0 and is textured, (512, 0) gives 1 and is
            // plain, (1024, 384) gives 3 and is textured.
            const bool textured = ((x + layer * 97) / 512 + y / 384) % 3 == 0;
            const uint16_t base = uint16_t((x * 7 + y * 3 + layer * 1000 + c * 5000) & 0xFFFF);
            // The top byte adds 0 to 255, as the low bits of such a generator repeat after short
            // periods; the sum wraps at 65536.
            row[size_t(x)] = textured ? uint16_t(base + (noise >> 24)) : base;
        }
        DS::setData(out, RectT<int>(0, y, size.width, y + 1), row.data(), unsigned(row.size() * 2));
    }
    return out;
}

// One set of planes feeds both the document that is saved and the zlib loops, so their times and
// sizes compare like with like.
struct Fixture {
    Fixture()
    {
        const SizeT<int> size = side();
        const DS::ChannelSet set = DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true);
        Doc::shared_ptr<Doc::DocumentData> doc(new Doc::DocumentData);
        doc->SetChannelSet(set);
        doc->SetChannelType(DS::TypeUInt16);
        doc->SetSize(size);
        for (int l = 0; l < kLayers; ++l) {
            DS::PixelPlane plane;
            int c = 0;
            for (DS::Channel id : set) plane.addChannel(id, channel(size, l, c++));
            planes.push_back(plane);
            auto* raster = new Doc::RasterLayer;
            // The shared pointer owns the layer; raster remains a plain view of it for the call to
            // SetPlane.
            Doc::shared_ptr<Doc::Layer> layer(raster);
            raster->SetPlane(DS::PixelPlane::shared_ptr_t(new DS::PixelPlane(plane)));
            doc->internalAddLayer(layer, 0, 0, Doc::InsertAbove);
        }
        Doc::SnapshotInfo info;
        info.document = doc;
        snapshots.records.push_back(info);
        snapshots.activeIndex = 0;
        // No compositing takes place: the first layer's plane serves as the merged image handed to
        // the save.
        merged = planes.front();
    }
    Doc::snapshots_t snapshots;
    DS::PixelPlane merged;
    std::vector<DS::PixelPlane> planes;
};

Fixture& fixture()
{
    // Built at the first call and kept until exit, so later callers reuse the same planes.
    static Fixture f;
    return f;
}

QByteArray save(const FF::FileFormatNemro& format)
{
    Fixture& f = fixture();
    FF::SaveOptionsPtr options =
        format.CreateNativeSaveOptions(DS::ColorSpaceRGB, DS::TypeUInt16, f.merged.size(), format.GetBaseCaps(), {});
    // The cast is unchecked and relies on this format's options being of the Nemro type. Without
    // the thumbnail, neither the time nor the size includes one.
    static_cast<FF::FileSaveOptionsNemro*>(options.get())->writeThumbnail = false;
    format.FinalizeSaveOptions(options, f.snapshots, f.merged);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The options borrow the buffer, which writes straight into bytes; both must live until Save
    // returns.
    options->device = &buffer;
    format.Save(options, nullptr);
    return bytes;
}

void BM_NativeSave(benchmark::State& state)
{
    const FF::FileFormatNemro format;
    size_t size = 0;
    for (auto _ : state) size = size_t(save(format).size());
    state.counters["file_bytes"] = double(size);
}
BENCHMARK(BM_NativeSave)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_NativeLoad(benchmark::State& state)
{
    const FF::FileFormatNemro format;
    // Saved ahead of the loop, so the timing covers loading alone.
    QByteArray bytes = save(format);
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        Doc::snapshots_t loaded;
        format.LoadData(&buffer, loaded, nullptr);
        benchmark::DoNotOptimize(loaded.records.size());
    }
}
BENCHMARK(BM_NativeLoad)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same planes, tile by tile, through zlib alone.
std::vector<QByteArray> zlibTiles()
{
    std::vector<QByteArray> out;
    // 64 x 64 samples of two bytes: the 8192 bytes copied and compressed below.
    std::vector<uint16_t> tile(4096);
    for (const DS::PixelPlane& plane : fixture().planes)
        for (DS::Channel id : plane.channelSet(DS::FilterAll)) {
            const DS::DataChannel& c = *plane.channelReadOnly(id);
            for (int n = 0; n < c.tileCount(); ++n) {
                const DS::DataChannel::TileReadOnly t(&c, n);
                std::memcpy(tile.data(), t.data(), 8192);
                // The worst-case size goes in as capacity and compress2 replaces it with the bytes
                // written, to which the array is then cut.
                uLongf length = compressBound(8192);
                QByteArray z(int(length), 0);
                compress2(reinterpret_cast<Bytef*>(z.data()), &length, reinterpret_cast<const Bytef*>(tile.data()), 8192, 6);
                z.resize(int(length));
                out.push_back(z);
            }
        }
    return out;
}

void BM_ZlibWrite(benchmark::State& state)
{
    size_t size = 0;
    for (auto _ : state) {
        // Restarted each pass, so the counter reports one set of tiles and not the sum of both
        // iterations.
        size = 0;
        for (const QByteArray& z : zlibTiles()) size += size_t(z.size());
    }
    state.counters["file_bytes"] = double(size);
}
BENCHMARK(BM_ZlibWrite)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ZlibRead(benchmark::State& state)
{
    const std::vector<QByteArray> tiles = zlibTiles();
    std::vector<uint16_t> tile(4096);
    for (auto _ : state) {
        for (const QByteArray& z : tiles) {
            // Set anew for each tile, because uncompress reads it as the room available and
            // overwrites it with the size produced.
            uLongf length = 8192;
            uncompress(reinterpret_cast<Bytef*>(tile.data()), &length, reinterpret_cast<const Bytef*>(z.constData()), uLong(z.size()));
        }
        benchmark::DoNotOptimize(tile.data());
    }
}
BENCHMARK(BM_ZlibRead)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
