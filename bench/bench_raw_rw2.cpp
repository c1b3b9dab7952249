// Full load of a 24-megapixel Panasonic RW2 (12-bit, Panasonic's compressed form) beside LibRaw on
// the same bytes: the developed image (our road; LibRaw's unpack, bilinear and AHD development, as
// dcraw_emu runs them) and the raw road alone (our linearised raw data; LibRaw's unpack).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>

#include <cmath>

#include "Rw2Writer.h"
#include "RawLoadBench.h"
#include "formats/raw/FileFormatRw2.h"

#ifdef NEMRO_HAVE_LIBRAW
#include <libraw/libraw.h>
#endif

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;

namespace {

constexpr uint32_t W = 6006, H = 4000;  // a width of whole groups of 14

const QByteArray& file()
{
    static const QByteArray bytes = [] {
        std::vector<uint16_t> samples(size_t(W) * H);
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x) {
                const double t = 0.5 + 0.4 * std::sin(x * 0.013 + y * 0.002) * std::cos(y * 0.011);
                const double gain = (x & 1) == (y & 1) ? 1.0 : ((y & 1) ? 0.7 : 0.55);
                samples[size_t(y) * W + x] = uint16_t(200 + t * 3400 * gain + ((x * 7 + y * 13) % 23));
            }
        Rw2Writer::Options o;
        o.width = W;
        o.height = H;
        o.model = QByteArray("DMC-GH4");  // its crop: 192 columns on the right
        o.storage = Rw2Writer::Storage::Compressed;
        o.compressionParam = 4;
        o.black = {128, 128, 128};
        o.wbLevels = {520, 256, 420};
        return Rw2Writer::Write(o, samples);
    }();
    return bytes;
}

void BM_Rw2LoadPlane(benchmark::State& state) { RawLoadBench::developed<FF::FileFormatRw2>(state, file()); }
BENCHMARK(BM_Rw2LoadPlane)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Rw2LoadRawData(benchmark::State& state) { RawLoadBench::rawData<FF::FileFormatRw2>(state, file()); }
BENCHMARK(BM_Rw2LoadRawData)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

#ifdef NEMRO_HAVE_LIBRAW
void BM_Rw2LibRaw(benchmark::State& state) { RawLoadBench::libRaw(state, file()); }
BENCHMARK(BM_Rw2LibRaw)->Arg(-1)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

}  // namespace
