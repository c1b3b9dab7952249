// Full load of a 24-megapixel Pentax PEF (6000 x 4000, 12-bit Pentax Huffman-coded Bayer data)
// beside LibRaw on the same bytes: the developed image (our road; LibRaw's unpack, bilinear and
// AHD development) and the raw road alone (our linearised raw data; LibRaw's unpack).
// The `*Photo` rows do the same on a file made from a photograph with grain (PhotoBenchData.h,
// sampled through the RGGB mosaic into 12 bits), whose Huffman codes are as long as a camera's.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <string>

#include "formats/base/ProgressHelper.h"

#include "PefWriter.h"
#include "PhotoBenchData.h"
#include "RawLoadBench.h"
#include "formats/raw/FileFormatPef.h"

#ifdef NEMRO_HAVE_LIBRAW
#include <libraw/libraw.h>
#endif

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;

namespace {

constexpr uint32_t W = 6000, H = 4000;

PefWriter::Pef pefOf()
{
    PefWriter::Pef p;
    p.width = W;
    p.height = H;
    p.bits = 12;
    p.compression = 65535;
    p.model = "PENTAX K-S2";
    p.whitePoint = {2100, 1000, 1000, 1450};
    p.blackLevel = {128, 128, 128, 128};
    p.samples.resize(size_t(W) * H);
    return p;
}

const QByteArray& pefFile()
{
    static const QByteArray bytes = [] {
        PefWriter::Pef p = pefOf();
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x) {
                const double t = 0.5 + 0.4 * std::sin(x * 0.013 + y * 0.002) * std::cos(y * 0.011);
                p.samples[size_t(y) * W + x] = uint16_t(128 + t * 3800 + ((x * 7 + y * 13) % 23));
            }
        return PefWriter::Write(p);
    }();
    return bytes;
}

// The photograph through the RGGB mosaic, black level 128, up to 4095.
const QByteArray& photoPef()
{
    static const QByteArray bytes = [] {
        PefWriter::Pef p = pefOf();
        const BenchPhoto::Photo photo = BenchPhoto::makePhoto(int(W), int(H), 11);
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x) {
                const unsigned c = (y & 1) == 0 ? ((x & 1) == 0 ? 0u : 1u) : ((x & 1) == 0 ? 1u : 2u);
                p.samples[size_t(y) * W + x] = uint16_t(128 + unsigned(photo.rgb[(size_t(y) * W + x) * 3 + c]) * 3967u / 65535u);
            }
        return PefWriter::Write(p);
    }();
    return bytes;
}

void BM_PefLoadPlanePhoto(benchmark::State& state) { RawLoadBench::developed<FF::FileFormatPef>(state, photoPef()); }
BENCHMARK(BM_PefLoadPlanePhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PefLoadRawDataPhoto(benchmark::State& state) { RawLoadBench::rawData<FF::FileFormatPef>(state, photoPef()); }
BENCHMARK(BM_PefLoadRawDataPhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PefLoadPlane(benchmark::State& state) { RawLoadBench::developed<FF::FileFormatPef>(state, pefFile()); }
BENCHMARK(BM_PefLoadPlane)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PefLoadRawData(benchmark::State& state) { RawLoadBench::rawData<FF::FileFormatPef>(state, pefFile()); }
BENCHMARK(BM_PefLoadRawData)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The development's steps one by one (milliseconds per step as counters, and as "<step>_MB" the
// peak memory up to the end of the step over what was resident before), for finding where the
// time and the memory of the full load go.
void BM_PefSteps(benchmark::State& state)
{
    const QByteArray& bytes = pefFile();
    using Clock = std::chrono::steady_clock;
    double t[8] = {};
    double peak[8] = {};
    for (auto _ : state) {
        const RawLoadBench::PeakMemory memory;
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        FF::PefFileStruct pef(&buffer);
        FF::PContainerNode root;
        pef.ReadMetaData(root);
        pef.SetCodec();
        DS::PixelPlane plane;
        auto mark = Clock::now();
        auto lap = [&](int i) {
            const auto now = Clock::now();
            t[i] += std::chrono::duration<double, std::milli>(now - mark).count();
            peak[i] = std::max(peak[i], memory.megabytes());
            mark = Clock::now();
        };
        pef.ReadImage(plane, nullptr);
        lap(0);
        pef.BuildLinearizationTable();
        pef.Linearize(plane, nullptr);
        lap(1);
        pef.SetMatrix();
        pef.PreTransform();
        FF::CameraSensor::SetWhiteBalance(plane, pef.WhiteBalance, nullptr);
        lap(2);
        FF::CameraSensor::DeMosaic(plane, pef.CFAPattern, nullptr);
        lap(3);
        FF::CameraSensor::Rotate(plane, pef.Orientation);
        FF::CameraSensor::Transform(plane, pef.CameraToPCS);
        lap(4);
        FF::CameraSensor::SetToneCurve(plane, pef.ToneCurve, nullptr);
        lap(5);
        FF::CheckMonotone(plane);
        lap(6);
        benchmark::DoNotOptimize(plane.width());
    }
    const char* names[] = {"read", "linearize", "balance", "demosaic", "transform", "tone", "monotone"};
    for (int i = 0; i < 7; ++i) {
        state.counters[names[i]] = t[i] / double(state.iterations());
        state.counters[std::string(names[i]) + "_MB"] = peak[i];
    }
    state.SetLabel("ours: steps (ms)");
}
BENCHMARK(BM_PefSteps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

#ifdef NEMRO_HAVE_LIBRAW
void BM_LibRawPef(benchmark::State& state) { RawLoadBench::libRaw(state, pefFile()); }
BENCHMARK(BM_LibRawPef)->Arg(-1)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LibRawPefPhoto(benchmark::State& state) { RawLoadBench::libRaw(state, photoPef()); }
BENCHMARK(BM_LibRawPefPhoto)->Arg(-1)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

}  // namespace
