// The host image exchange, beside memcpy of the same bytes: interleaved pixel rows into a tiled
// pixel plane and back (getData / setData, RGB and RGBA, every depth), and the editor's host
// bridge reading and writing a whole host image one channel and one 64 x 64 tile at a time
// (Host2DataStorage / DataStorage2Host) through an in-process advanceState that hands out
// pointers into the host's planes, as the emulated record does from its prefetched blocks.
// Bytes counted are the interleaved image's bytes. Sides 1024, 2048, 4096 and 8192 (1, 4, 16
// and 64 Mpx).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "RPC/glue/HostExchange.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pixels/TileMemory.h"

namespace PI = Nemro::Platform;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::RectT;

namespace {

// Sample values valid for the type: any 8/16-bit bits, floats in 0..1.
std::vector<unsigned char> randomSamples(std::size_t count, int type)
{
    std::vector<unsigned char> v(count * DS::channelTypeSize(type));
    std::uint32_t x = 7; // xorshift: plenty for noise, and quick to make
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    if (type == DS::TypeFloat) {
        auto* f = reinterpret_cast<float*>(v.data());
        for (std::size_t i = 0; i < count; ++i)
            f[i] = float(next() % 65536) / 65535.0f;
    } else {
        for (auto& b : v)
            b = static_cast<unsigned char>(next() >> 7);
    }
    return v;
}

DS::PixelFormat formatOf(int channels, int type)
{
    return channels == 4 ? DS::PixelFormat({DS::Red, DS::Green, DS::Blue, DS::Alpha}, type)
                         : DS::PixelFormat({DS::Red, DS::Green, DS::Blue}, type);
}

const char* typeName(int type)
{
    return type == DS::TypeUInt8 ? "8-bit" : type == DS::TypeUInt16 ? "16-bit" : "float";
}

void BM_Memcpy(benchmark::State& state)
{
    const int side = int(state.range(0));
    const std::size_t bytes = std::size_t(side) * side * 4;
    std::vector<unsigned char> a(bytes, 1), b(bytes, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}
BENCHMARK(BM_Memcpy)->Arg(1024)->Arg(2048)->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond);

// Interleaved rows into a plane (setData) or out of it (getData); args: side, channels, type.
void BM_Interleaved(benchmark::State& state, bool intoPlane)
{
    const int side = int(state.range(0)), channels = int(state.range(1)), type = int(state.range(2));
    const DS::PixelFormat format = formatOf(channels, type);
    const std::size_t pixels = std::size_t(side) * side;
    std::vector<unsigned char> buffer = randomSamples(pixels * channels, type);
    DS::PixelPlane plane(format, DS::SizeT<int>(side, side));
    const RectT<int> all(0, 0, side, side);
    const unsigned stride = unsigned(side * format.pixelSize());
    DS::setData(plane, all, buffer.data(), stride, format);
    for (auto _ : state) {
        if (intoPlane)
            DS::setData(plane, all, buffer.data(), stride, format);
        else
            DS::getData(plane, all, buffer.data(), stride, format);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(buffer.size()));
    state.SetLabel(std::string(channels == 4 ? "RGBA " : "RGB ") + typeName(type));
}
void interleavedArgs(benchmark::internal::Benchmark* b)
{
    for (int type : {DS::TypeUInt8, DS::TypeUInt16, DS::TypeFloat})
        for (int channels : {3, 4})
            b->Args({4096, channels, type});
    for (int side : {1024, 2048, 8192})
        b->Args({side, 4, DS::TypeUInt8});
}
BENCHMARK_CAPTURE(BM_Interleaved, setData, true)->Apply(interleavedArgs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Interleaved, getData, false)->Apply(interleavedArgs)->Unit(benchmark::kMillisecond);

// A host that keeps its image as planes (as the emulated record's prefetched blocks are) and
// serves advanceState with pointers into them.
struct PlaneHost {
    PI::FilterRecord record{};
    int side = 0, bytes = 1;
    std::vector<std::vector<unsigned char>> planes;

    unsigned char* at(int plane, int x, int y)
    {
        return planes[std::size_t(plane)].data() + (std::size_t(y) * side + x) * bytes;
    }
};
PlaneHost* g_host = nullptr;

PI::OSErr planeAdvanceState()
{
    PlaneHost& h = *g_host;
    PI::FilterRecord& r = h.record;
    if (r.inRect.right > r.inRect.left) {
        r.inData = h.at(r.inLoPlane, r.inRect.left, r.inRect.top);
        r.inRowBytes = h.side * h.bytes;
    }
    if (r.outRect.right > r.outRect.left) {
        r.outData = h.at(r.outLoPlane, r.outRect.left, r.outRect.top);
        r.outRowBytes = h.side * h.bytes;
    }
    return 0;
}

const char* pagesName(DS::TileSampleArena::Pages pages)
{
    return pages == DS::TileSampleArena::Pages::Lazy ? " lazy pages" : pages == DS::TileSampleArena::Pages::Huge ? " huge pages" : "";
}

// Args: side, host mode (RGB 8-bit, RGB48, RGB96), optionally how the tile memory's fresh
// chunks get their pages (TileSampleArena::Pages; the default when absent).
// `settleReads` untimed reads come first: with them the timed reads take memory that earlier
// planes gave back to the allocator (the editor's later reads), without them fresh pages from
// the kernel for the first iteration (the chunks that earlier benchmarks left idle are unmapped
// first); with `settleReads` -1 every timed read takes fresh pages (the plane read before is
// dropped and the idle chunks unmapped, untimed), as an editor's first read does.
void BM_HostExchange(benchmark::State& state, bool read, int settleReads)
{
    const int side = int(state.range(0)), mode = int(state.range(1));
    const auto pages = state.range(2) < 0 ? DS::TileSampleArena::Pages::Populated : DS::TileSampleArena::Pages(state.range(2));
    DS::setTileSamplePages(pages);
    DS::releaseIdleTileSamples();
    PlaneHost host;
    host.side = side;
    const int type = mode == PI::plugInModeRGBColor ? DS::TypeUInt8 : mode == PI::plugInModeRGB48 ? DS::TypeUInt16
                                                                                                 : DS::TypeFloat;
    host.bytes = DS::channelTypeSize(type);
    for (int p = 0; p < 3; ++p) {
        host.planes.push_back(randomSamples(std::size_t(side) * side, type));
        if (type == DS::TypeUInt16)
            for (std::size_t i = 0; i < host.planes.back().size(); i += 2)
                host.planes.back()[i + 1] &= 0x7f; // host 16-bit samples are 0..32768
    }
    host.record.imageMode = static_cast<PI::int16>(mode);
    host.record.wholeSize = PI::Point{static_cast<PI::int16>(side), static_cast<PI::int16>(side)};
    host.record.imageSize = host.record.wholeSize;
    host.record.advanceState = &planeAdvanceState;
    g_host = &host;
    Nemro::Host::setFilterRecord(&host.record);
    const RectT<int> all(0, 0, side, side);
    DS::PixelPlane plane;
    bool ok = Nemro::Host::Host2DataStorage(plane, all, false);
    for (int i = 0; i < settleReads; ++i)
        ok = ok && Nemro::Host::Host2DataStorage(plane, all, false);
    for (auto _ : state) {
        if (settleReads < 0) {
            state.PauseTiming();
            plane = DS::PixelPlane();
            DS::releaseIdleTileSamples();
            state.ResumeTiming();
        }
        if (read)
            ok = ok && Nemro::Host::Host2DataStorage(plane, all, false);
        else
            ok = ok && Nemro::Host::DataStorage2Host(plane, all);
        benchmark::ClobberMemory();
    }
    Nemro::Host::setFilterRecord(nullptr);
    g_host = nullptr;
    DS::setTileSamplePages(DS::TileSampleArena::Pages::Populated);
    if (!ok)
        state.SkipWithError("the exchange failed");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * side * side * 3 * host.bytes);
    state.SetLabel(std::string("RGB ") + typeName(type) + pagesName(pages));
}
void hostArgs(benchmark::internal::Benchmark* b)
{
    for (int mode : {int(PI::plugInModeRGBColor), int(PI::plugInModeRGB48), int(PI::plugInModeRGB96)})
        b->Args({4096, mode, -1});
    for (int side : {1024, 2048, 8192})
        b->Args({side, int(PI::plugInModeRGB48), -1});
    // 64 Mpx, where tiles take memory fresh from the kernel, at the other two depths.
    b->Args({8192, int(PI::plugInModeRGBColor), -1});
    b->Args({8192, int(PI::plugInModeRGB96), -1});
}
// Every size and depth with each way of bringing in fresh pages, side by side.
void hostPagesArgs(benchmark::internal::Benchmark* b)
{
    for (int side : {1024, 4096, 8192})
        for (int mode : {int(PI::plugInModeRGBColor), int(PI::plugInModeRGB48), int(PI::plugInModeRGB96)})
            for (int pages : {0, 1, 2})
                b->Args({side, mode, pages});
}
BENCHMARK_CAPTURE(BM_HostExchange, read, true, 0)->Apply(hostArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HostExchange, write, false, 0)->Apply(hostArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HostExchange, read_fresh, true, -1)->Apply(hostPagesArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
// Reads into recycled memory, at 64 Mpx for each host depth.
BENCHMARK_CAPTURE(BM_HostExchange, read_recycled, true, 3)
    ->Args({8192, int(PI::plugInModeRGBColor), -1})
    ->Args({8192, int(PI::plugInModeRGB48), -1})
    ->Args({8192, int(PI::plugInModeRGB96), -1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
