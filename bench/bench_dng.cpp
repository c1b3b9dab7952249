// Full load of a 24-megapixel lossless JPEG DNG (14-bit Bayer, 256 x 256 tiles) beside LibRaw on
// the same bytes: the developed image (our road; LibRaw's unpack, bilinear and AHD development)
// and the raw road alone (our linearised raw data; LibRaw's unpack); and the thumbnail of the raw
// data (our reduced readers, the full read with block means they replaced, and LibRaw's half-size
// development, which is what dcraw_emu -h does).
//
// The `*Photo` rows load the same kind of file made from a photograph with grain
// (PhotoBenchData.h: a packaged photograph scaled to 6000 x 4000 with noise, sampled through the
// RGGB mosaic into 14 bits), whose lossless JPEG differences are as wide as a camera's, where
// the smooth waves above code in few bits.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>

#include <cmath>

#include "DngWriter.h"
#include "PhotoBenchData.h"
#include "RawLoadBench.h"
#include "RawTestSupport.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/dng/DngFileStruct.h"
#include "formats/dng/FileFormatDng.h"

#include <QImage>

#ifdef NEMRO_HAVE_LIBRAW
#include <libraw/libraw.h>
#endif

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;

namespace {

constexpr uint32_t W = 6000, H = 4000, Tile = 256;

template <class Sample>
QByteArray losslessDng(const Sample& sample)
{
    {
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
    }
}

const QByteArray& file()
{
    static const QByteArray bytes = losslessDng([](uint32_t x, uint32_t y) {
        const double t = 0.5 + 0.4 * std::sin(x * 0.013 + y * 0.002) * std::cos(y * 0.011);
        return unsigned(512 + t * 15000 + ((x * 7 + y * 13) % 23));
    });
    return bytes;
}

// The photograph through the RGGB mosaic, black level 512, white 16383.
const QByteArray& photoFile()
{
    static const QByteArray bytes = [] {
        const BenchPhoto::Photo p = BenchPhoto::makePhoto(int(W), int(H), 9);
        return losslessDng([&](uint32_t x, uint32_t y) {
            const unsigned c = (y & 1) == 0 ? ((x & 1) == 0 ? 0u : 1u) : ((x & 1) == 0 ? 1u : 2u);
            return 512 + unsigned(p.rgb[(size_t(y) * W + x) * 3 + c]) * 15871u / 65535u;
        });
    }();
    return bytes;
}

// The same scene as uncompressed 16-bit strips of 64 rows, where decoding costs little.
const QByteArray& plainFile()
{
    static const QByteArray bytes = [] {
        DngWriter::File f;
        f.raw.width = W;
        f.raw.height = H;
        f.raw.bits = 16;
        f.raw.rowsPerStrip = 64;
        DngWriter::SetCamera(f);
        f.ifd0.rationals(50721, {0.6722, -0.0635, -0.0963, -0.4287, 1.2460, 0.2028, -0.0908, 0.2162, 0.5668});
        f.ifd0.rationals(50728, {0.48, 1.0, 0.66}, true);
        f.ifd0.longs(50714, {512});
        f.ifd0.longs(50717, {65535});
        f.raw.samples.resize(size_t(W) * H);
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x) f.raw.samples[size_t(y) * W + x] = 512 + ((x * 7 + y * 13) % 4093) * 15;
        return DngWriter::Write(f);
    }();
    return bytes;
}

// Argument 0: the lossless JPEG tiles; 1: the uncompressed strips.
const QByteArray& fileOf(int64_t which) { return which ? plainFile() : file(); }

void BM_DngLoadPlane(benchmark::State& state) { RawLoadBench::developed<FF::FileFormatDng>(state, file()); }
BENCHMARK(BM_DngLoadPlane)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DngLoadRawData(benchmark::State& state) { RawLoadBench::rawData<FF::FileFormatDng>(state, file()); }
BENCHMARK(BM_DngLoadRawData)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DngLoadPlanePhoto(benchmark::State& state) { RawLoadBench::developed<FF::FileFormatDng>(state, photoFile()); }
BENCHMARK(BM_DngLoadPlanePhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DngLoadRawDataPhoto(benchmark::State& state) { RawLoadBench::rawData<FF::FileFormatDng>(state, photoFile()); }
BENCHMARK(BM_DngLoadRawDataPhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DngThumbnail(benchmark::State& state)
{
    const QByteArray& bytes = fileOf(state.range(0));
    FF::FileFormatDng format;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        QImage image;
        if (!format.LoadThumbnail(&buffer, image, 4096, nullptr)) state.SkipWithError("thumbnail failed");
        benchmark::DoNotOptimize(image.width());
    }
    state.SetLabel("ours: developed thumbnail (reduced read)");
}
BENCHMARK(BM_DngThumbnail)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DngReducedRead(benchmark::State& state)
{
    const QByteArray& bytes = fileOf(state.range(0));
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        FF::DngFileStruct dng(&buffer);
        FF::PContainerNode root;
        if (!dng.ReadMetaData(root)) state.SkipWithError("metadata");
        dng.SetCodec();
        DS::PixelPlane plane;
        dng.ReadReducedImage(plane, nullptr);
        benchmark::DoNotOptimize(plane.width());
    }
    state.SetLabel("ours: reduced raw plane");
}
BENCHMARK(BM_DngReducedRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What the thumbnail did before the reduced readers: the full raw plane, then the mean of each
// two-by-two block's samples of every colour.
void BM_DngReducedReadReplaced(benchmark::State& state)
{
    const QByteArray& bytes = fileOf(state.range(0));
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        FF::DngFileStruct dng(&buffer);
        FF::PContainerNode root;
        if (!dng.ReadMetaData(root)) state.SkipWithError("metadata");
        dng.SetCodec();
        DS::PixelPlane full;
        dng.ReadImage(full, nullptr);
        const int w = full.width() / 2, h = full.height() / 2, n = 3;
        DS::PixelPlane reduced(full.channelSet(DS::FilterAll), -2, Nemro::Detail::SizeT<int>(w, h));
        const DS::PixelFormat fmt = full.pixelFormat(DS::FilterColor);
        const FF::SensorColor layout(dng.CFAPattern);
        std::vector<uint16_t> rows(size_t(full.width()) * n * 2), out(size_t(w) * n);
        for (int y = 0; y < h; ++y) {
            DS::getData(full, Nemro::Detail::RectT<int>(0, 2 * y, full.width(), 2 * y + 2), rows.data(),
                        unsigned(full.width() * n * 2), fmt);
            for (int x = 0; x < w; ++x) {
                double sum[3] = {0, 0, 0};
                int count[3] = {0, 0, 0};
                for (int r = 0; r < 2; ++r)
                    for (int c = 0; c < 2; ++c)
                        for (int k = 0; k < n; ++k)
                            if (layout(unsigned(2 * x + c), unsigned(2 * y + r), 0) == k) {
                                sum[k] += rows[(size_t(r) * full.width() + size_t(2 * x + c)) * n + size_t(k)];
                                ++count[k];
                            }
                for (int k = 0; k < n; ++k)
                    out[size_t(x) * n + size_t(k)] = uint16_t(count[k] ? sum[k] / count[k] + 0.5 : 0);
            }
            DS::setData(reduced, Nemro::Detail::RectT<int>(0, y, w, y + 1), out.data(), unsigned(w * n * 2), fmt);
        }
        benchmark::DoNotOptimize(reduced.width());
    }
    state.SetLabel("replaced: full raw plane, then block means");
}
BENCHMARK(BM_DngReducedReadReplaced)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

#ifdef NEMRO_HAVE_LIBRAW
// LibRaw's half-size development (dcraw_emu -h): one pixel per two-by-two block.
void BM_LibRawHalfSize(benchmark::State& state)
{
    const QByteArray& bytes = fileOf(state.range(0));
    for (auto _ : state) {
        LibRaw proc;
        proc.imgdata.params.output_bps = 16;
        proc.imgdata.params.half_size = 1;
        proc.imgdata.params.use_camera_wb = 1;
        if (proc.open_buffer(const_cast<char*>(bytes.constData()), size_t(bytes.size())) != LIBRAW_SUCCESS ||
            proc.unpack() != LIBRAW_SUCCESS) {
            state.SkipWithError("LibRaw failed");
            break;
        }
        proc.dcraw_process();
        int err = 0;
        libraw_processed_image_t* image = proc.dcraw_make_mem_image(&err);
        benchmark::DoNotOptimize(image);
        LibRaw::dcraw_clear_mem(image);
    }
    state.SetLabel("LibRaw: half-size development (dcraw_emu -h)");
}
BENCHMARK(BM_LibRawHalfSize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LibRaw(benchmark::State& state) { RawLoadBench::libRaw(state, file()); }
BENCHMARK(BM_LibRaw)->Arg(-1)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LibRawPhoto(benchmark::State& state) { RawLoadBench::libRaw(state, photoFile()); }
BENCHMARK(BM_LibRawPhoto)->Arg(-1)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

}  // namespace
