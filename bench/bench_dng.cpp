// Full load of a 24-megapixel lossless JPEG DNG (14-bit Bayer, 256 x 256 tiles) beside LibRaw on
// the same bytes: the developed image (our road; LibRaw's unpack, bilinear and AHD development)
// and the raw road alone (our linearised raw data; LibRaw's unpack).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>

#include <cmath>

#include "DngWriter.h"
#include "RawTestSupport.h"
#include "document/fileformat/dng/FileFormatDng.h"

#ifdef NEMRO_HAVE_LIBRAW
#include <libraw/libraw.h>
#endif

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;

namespace {

constexpr uint32_t W = 6000, H = 4000, Tile = 256;

const QByteArray& file()
{
    static const QByteArray bytes = [] {
        DngWriter::File f;
        f.raw.width = W;
        f.raw.height = H;
        f.raw.bits = 14;
        f.raw.tileWidth = f.raw.tileLength = Tile;
        f.raw.compression = 7;
        DngWriter::SetCamera(f);
        f.ifd0.rationals(50721, {0.6722, -0.0635, -0.0963, -0.4287, 1.2460, 0.2028, -0.0908, 0.2162, 0.5668});
        f.ifd0.rationals(50728, {0.48, 1.0, 0.66}, true);
        f.ifd0.longs(50714, {512});
        f.ifd0.longs(50717, {16383});
        auto sample = [](uint32_t x, uint32_t y) {
            const double t = 0.5 + 0.4 * std::sin(x * 0.013 + y * 0.002) * std::cos(y * 0.011);
            return unsigned(512 + t * 15000 + ((x * 7 + y * 13) % 23));
        };
        for (uint32_t ty = 0; ty < H; ty += Tile)
            for (uint32_t tx = 0; tx < W; tx += Tile) {
                RawTest::LosslessJpeg j;
                j.width = Tile / 2;
                j.height = Tile;
                j.components = 2;
                j.precision = 14;
                j.samples.resize(size_t(Tile) * Tile);
                for (uint32_t r = 0; r < Tile; ++r)
                    for (uint32_t c = 0; c < Tile; ++c)
                        j.samples[size_t(r) * Tile + c] = (ty + r < H && tx + c < W) ? sample(tx + c, ty + r) : 0;
                const std::vector<unsigned char> s = RawTest::encodeLossless(j);
                f.raw.chunks.push_back(QByteArray(reinterpret_cast<const char*>(s.data()), int(s.size())));
            }
        return DngWriter::Write(f);
    }();
    return bytes;
}

void BM_DngLoadPlane(benchmark::State& state)
{
    const QByteArray& bytes = file();
    FF::FileFormatDng format;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta;
        if (!format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(plane.width());
    }
    state.SetLabel("ours: developed");
}
BENCHMARK(BM_DngLoadPlane)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DngLoadRawData(benchmark::State& state)
{
    const QByteArray& bytes = file();
    FF::FileFormatDng format;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta;
        if (!format.LoadRawData(&buffer, plane, profile, meta, nullptr)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(plane.width());
    }
    state.SetLabel("ours: decoded and linearised");
}
BENCHMARK(BM_DngLoadRawData)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

#ifdef NEMRO_HAVE_LIBRAW
// quality < 0: unpack only; otherwise LibRaw's development at that interpolation quality.
void BM_LibRaw(benchmark::State& state)
{
    const QByteArray& bytes = file();
    const int quality = int(state.range(0));
    for (auto _ : state) {
        LibRaw proc;
        proc.imgdata.params.output_bps = 16;
        proc.imgdata.params.user_qual = quality;
        proc.imgdata.params.use_camera_wb = 1;
        if (proc.open_buffer(const_cast<char*>(bytes.constData()), size_t(bytes.size())) != LIBRAW_SUCCESS ||
            proc.unpack() != LIBRAW_SUCCESS) {
            state.SkipWithError("LibRaw failed");
            break;
        }
        if (quality >= 0) {
            proc.dcraw_process();
            int err = 0;
            libraw_processed_image_t* image = proc.dcraw_make_mem_image(&err);
            benchmark::DoNotOptimize(image);
            LibRaw::dcraw_clear_mem(image);
        }
    }
    state.SetLabel(quality < 0 ? "LibRaw: unpack" : quality == 0 ? "LibRaw: developed, bilinear" : "LibRaw: developed, AHD");
}
BENCHMARK(BM_LibRaw)->Arg(-1)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

}  // namespace
