// Bayer demosaic of a 24-megapixel float mosaic, on one thread and on all, beside LibRaw's AHD and
// bilinear interpolation (dcraw_process with user_qual 3 and 0) of the same 16-bit mosaic; the
// SuperCCD (with its turn), EXR and X-Trans demosaics of the same size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "camera/CameraSensor.h"

#ifdef NEMRO_HAVE_LIBRAW
#include <libraw/libraw.h>
#endif

using namespace Nemro;
using namespace Nemro::DataStorage;
using Nemro::Document::FileFormat::CameraSensor;
using Nemro::Document::FileFormat::DemosaicOptions;

namespace {

// Spreads one synthetic set of sensor samples over float planes and times how fast the missing
// colours are filled in. The samples are generated once and shared; each engine benchmark lays
// them out under its own colour pattern before its loop, while the LibRaw one reads the 16-bit
// samples directly. The demosaic calls work on the plane they are given, so each iteration takes a
// new copy of the source with the clock stopped. The pattern handed to the demosaic has to agree
// with the one that laid out the plane.
constexpr int kW = 6000, kH = 4000;

const std::vector<uint16_t>& counts()
{
    // Built on the first call and then shared, so the callers, which ask for it before their
    // loops, never time the generation. Values lie between 2000 and 24880: a wave scaled to 0 to
    // 20000 plus a texture of at most 96 * 30 = 2880, which keeps the cast to 16 bits from
    // wrapping.
    static const std::vector<uint16_t> raw = [] {
        std::vector<uint16_t> v(size_t(kW) * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                v[size_t(y) * kW + size_t(x)] =
                    uint16_t(2000 + 20000 * (0.5 + 0.5 * std::sin(x / 37.0 + y / 53.0)) + ((x * 7 + y * 13) % 97) * 30);
        return v;
    }();
    return raw;
}

QByteArray rggb()
{
    QByteArray p;
    // The length is given because the literal starts with a zero byte and would count as empty if
    // measured as a C string. The bytes 0, 1, 1, 2 are the channels of a 2x2 cell read row by row,
    // as mosaicPlane places them.
    for (int i = 0; i < 4; ++i) p.append("\x00\x01\x01\x02", 4);
    return p;
}

PixelPlane mosaicPlane()
{
    const auto& raw = counts();
    PixelPlane plane(ChannelSet{Red, Green, Blue}, -3, Detail::SizeT<int>(kW, kH));
    const PixelFormat f(ChannelSet{Red, Green, Blue}, -3);
    std::vector<float> row(size_t(kW) * 3);
    for (int y = 0; y < kH; ++y) {
        // The row buffer is reused and the colours move from row to row: x = 0 is channel 0 when y
        // = 0 but channel 1 when y = 1. Without clearing, samples of the row above would remain
        // beside the new ones.
        std::fill(row.begin(), row.end(), 0.0f);
        for (int x = 0; x < kW; ++x) {
            // One odd coordinate gives green (1), two odd ones blue (2), none red (0); pixel (3,
            // 1) is therefore blue.
            const int c = ((x & 1) + (y & 1) == 1) ? 1 : ((y & 1) ? 2 : 0);
            row[size_t(x) * 3 + size_t(c)] = raw[size_t(y) * kW + size_t(x)] / 65535.0f;
        }
        // The stride of 12 bytes per pixel is three 4-byte floats, matching the interleaved row
        // buffer.
        setData(plane, Detail::RectT<int>(0, y, kW, y + 1), row.data(), kW * 12u, f);
    }
    return plane;
}

void BM_BayerDemosaic(benchmark::State& state)
{
    const bool parallel = state.range(0) != 0;
    const PixelPlane source = mosaicPlane();
    const QByteArray pattern = rggb();
    DemosaicOptions options;
    options.parallel = parallel;
    for (auto _ : state) {
        state.PauseTiming();
        // A plane that has already been demosaiced is no longer a mosaic, so the source itself
        // must stay untouched.
        PixelPlane plane(source);
        state.ResumeTiming();
        CameraSensor::DeMosaic(plane, pattern, nullptr, options);
        benchmark::DoNotOptimize(plane.width());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
    state.SetLabel(parallel ? "all threads" : "one thread");
}
// Wall-clock time is needed for the threaded run, since the processor time of the benchmark's own
// thread would leave out work done by other threads.
BENCHMARK(BM_BayerDemosaic)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The SuperCCD demosaic and its 45-degree turn, and the EXR demosaic, over the same samples (laid
// out in their own patterns: the work per pixel does not depend on the values). Both stream the
// plane on one thread.
PixelPlane patternPlane(const QByteArray& pattern, int period, bool exr)
{
    const auto& raw = counts();
    PixelPlane plane(ChannelSet{Red, Green, Blue}, -3, Detail::SizeT<int>(kW, kH));
    const PixelFormat f(ChannelSet{Red, Green, Blue}, -3);
    std::vector<float> row(size_t(kW) * 3);
    for (int y = 0; y < kH; ++y) {
        std::fill(row.begin(), row.end(), 0.0f);
        for (int x = 0; x < kW; ++x) {
            // The EXR pattern has eight rows of two entries, each entry covering two columns: at y
            // = 1, x = 2 and x = 3 both read entry 3. Otherwise the pattern is a square of side
            // period: with period 4, x = 5 and y = 6 read entry 2 * 4 + 1 = 9. Entries must be 0
            // to 2, because they index into the pixel's three floats.
            const int c = exr ? pattern[(y & 7) * 2 + ((x >> 1) & 1)] : pattern[(y % period) * period + x % period];
            row[size_t(x) * 3 + size_t(c)] = raw[size_t(y) * kW + size_t(x)] / 65535.0f;
        }
        setData(plane, Detail::RectT<int>(0, y, kW, y + 1), row.data(), kW * 12u, f);
    }
    return plane;
}

void BM_SuperCCDDemosaicAndTurn(benchmark::State& state)
{
    const QByteArray pattern("\x01\x00\x01\x02\x01\x02\x01\x00\x01\x00\x01\x02\x01\x02\x01\x00", 16);
    const PixelPlane source = patternPlane(pattern, 4, false);
    for (auto _ : state) {
        state.PauseTiming();
        PixelPlane plane(source);
        state.ResumeTiming();
        CameraSensor::FujiDeMosaic(plane, pattern, nullptr);
        // The turn takes the demosaiced plane as its input, so it has to come second; its time is
        // added to that of the demosaic.
        if (state.range(0)) CameraSensor::Turn45(plane, nullptr);
        benchmark::DoNotOptimize(plane.width());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
    state.SetLabel(state.range(0) ? "demosaic and turn" : "demosaic");
}
BENCHMARK(BM_SuperCCDDemosaicAndTurn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExrDemosaic(benchmark::State& state)
{
    QByteArray pattern;
    for (int r = 0; r < 8; ++r) pattern.append(r % 2 ? "\x02\x01" : "\x01\x00", 2);
    // The period is 0 because the EXR branch never reads it; with exr false the same value would
    // divide by zero.
    const PixelPlane source = patternPlane(pattern, 0, true);
    for (auto _ : state) {
        state.PauseTiming();
        PixelPlane plane(source);
        state.ResumeTiming();
        CameraSensor::FujiDeMosaicEXR(plane, pattern, nullptr);
        benchmark::DoNotOptimize(plane.width());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_ExrDemosaic)->Unit(benchmark::kMillisecond)->UseRealTime();

// The X-Trans demosaic of the same samples, in bands on one thread and on all.
void BM_XTransDemosaic(benchmark::State& state)
{
    const char* rows = "GGRGGBGGBGGRBRGRBGGGBGGRGGRGGBRBGBRG";
    QByteArray pattern;
    // Six letters make one row of the 6x6 cell, which holds 20 greens, 8 reds and 8 blues. A
    // letter other than R or G becomes blue.
    for (int i = 0; i < 36; ++i) pattern.append(char(rows[i] == 'R' ? 0 : rows[i] == 'G' ? 1 : 2));
    const PixelPlane source = patternPlane(pattern, 6, false);
    DemosaicOptions options;
    options.parallel = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        PixelPlane plane(source);
        state.ResumeTiming();
        CameraSensor::FujiDeMosaic6x6(plane, pattern, nullptr, options);
        benchmark::DoNotOptimize(plane.width());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
    state.SetLabel(options.parallel ? "all threads" : "one thread");
}
BENCHMARK(BM_XTransDemosaic)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef NEMRO_HAVE_LIBRAW
void BM_LibRawDemosaic(benchmark::State& state)
{
    const int quality = int(state.range(0));
    // A private copy, because open_bayer takes a non-const pointer while the shared samples are
    // const.
    std::vector<uint16_t> raw = counts();
    for (auto _ : state) {
        state.PauseTiming();
        LibRaw proc;
        proc.open_bayer(reinterpret_cast<unsigned char*>(raw.data()), unsigned(raw.size() * 2), kW, kH, 0, 0, 0, 0, 0,
                        LIBRAW_OPENBAYER_RGGB, 0, 0, 0);
        proc.unpack();
        // These settings must be in place before dcraw_process reads them. Raw output colour,
        // linear gamma and no automatic brightening keep work other than interpolation small,
        // though the call still does more than interpolate.
        proc.imgdata.params.user_qual = quality;
        proc.imgdata.params.output_bps = 16;
        proc.imgdata.params.no_auto_bright = 1;
        proc.imgdata.params.output_color = 0;
        proc.imgdata.params.gamm[0] = proc.imgdata.params.gamm[1] = 1.0;
        state.ResumeTiming();
        proc.dcraw_process();
        benchmark::DoNotOptimize(proc.imgdata.image);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
    state.SetLabel(quality == 3 ? "LibRaw AHD" : "LibRaw bilinear");
}
BENCHMARK(BM_LibRawDemosaic)->Arg(3)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
