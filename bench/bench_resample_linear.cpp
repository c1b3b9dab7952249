// Nearest, bilinear and box rescaling and affine rotations of an RGB image beside OpenCV and,
// where installed, libvips on the same samples in the same run. Arguments: workload, source size
// in megapixels (square; negative: the side in pixels), sample depth (8, 16 or 32 for float) and
// threads (n, or 0 for every processor; libvips always runs on one thread). Items are destination
// pixels.
//
// Workloads:
//   0  channel bilinear x0.5 (`bilinearTransform` of each channel with a scaling map; boxes of
//      2 x 2 first) vs OpenCV `resize` INTER_LINEAR (no boxes: not like for like) and
//      INTER_AREA, libvips `resize` linear (which also shrinks by boxes first)
//   1  channel bilinear x2 vs OpenCV INTER_LINEAR, libvips `resize` linear
//   2  channel nearest (`scaleData` nearest) x2 vs OpenCV INTER_NEAREST, libvips nearest
//   3  channel nearest x0.5
//   4  channel box means x0.5 (`scaleData` boxed) vs OpenCV INTER_AREA, libvips `shrink`
//   5  plane box reduction x0.5 for export (`reduceBoxed` per channel) vs the same peers
//   6  plane area reduction x0.7 for export (`rescaleSumming`) vs OpenCV INTER_AREA, libvips
//      `resize` linear
//   7  plane rotation 30 degrees about the centre, nearest (`nearestTransform`) vs OpenCV
//      `warpAffine` INTER_NEAREST, libvips `affine` nearest
//   8  plane rotation 30 degrees, bilinear vs warpAffine INTER_LINEAR, libvips `affine` bilinear
//      (and `BM_OursPerPixel`: ours through the per-pixel loops, before and after in one run)
//   9  plane rotation 30 degrees, bicubic vs warpAffine INTER_CUBIC, libvips `affine` bicubic
//  10  plane bilinear x0.5 (the plane form of workload 0)
//  11  plane bilinear x2 (the plane form of workload 1)
//  12  plane bilinear x2 of an RGBA plane whose alpha varies (no tile opaque; some pixels 0) into
//      an RGBA plane: colour weighted by alpha, alpha interpolated; vs OpenCV `resize`
//      INTER_LINEAR of the four channels (OpenCV does not weight by alpha: not like for like, but
//      the speed a user compares with), libvips `resize` linear of the four bands (no weights either)
//  13  plane rotation 30 degrees, bilinear, of the same RGBA plane vs `warpAffine` INTER_LINEAR of
//      the four channels, libvips `affine` bilinear
//      (and for both `BM_OursPerPixelWeighted`: ours without the alpha-weighted rows, the
//      per-pixel loop before them, in the same run; `BM_OursEightScaled`: their eight-pixel AVX2 form;
//      for 12 `BM_OursEarlierWeighted`: the weighted rows in their form before the row pairs;
//      for 11 and 12 `BM_OursWideTaps`: the rows' taps without the narrow form, the path before)
//  14  plane rotation 30 degrees, bicubic, of the same RGBA plane vs `warpAffine` INTER_CUBIC of the
//      four channels (not weighted by alpha either), libvips `affine` bicubic (and
//      `BM_OursPerPixelWeighted`: ours through the per-pixel loop, in the same run; `BM_OursEightScaled`:
//      the eight-pixel AVX2 form)
//  15  plane bilinear x0.4 of the same RGBA plane into an RGBA plane (the source blocks reduced by
//      2 x 2 boxes weighted by alpha first) vs OpenCV `resize` INTER_AREA of the four channels (not
//      weighted by alpha), libvips `resize` linear of the four bands
//  16  the same, bicubic, vs the same INTER_AREA, libvips `resize` cubic
//      (and for 14 and 16 `BM_OursEarlierWindowed`: ours with every weighted bicubic tap gathered
//      and the 2 x 2 box means row by row, the forms before the windowed taps and paired boxes)
//      (and for 11, 15 and 16 `BM_OursEarlierBoxed`: ours with the box reductions sample by sample
//      and opaque whole tiles copied before they are written, the paths before, in the same run)
// (`BM_OursSeparateCalls`: workloads 0 to 5 with each channel's call a call of the pool of its own,
// the path before `gatherRanges`)
// (`BM_OursNarrowShards`: workloads 0 to 5 and 12 with the tile memory's threads on 8 shards, the
// split before)
// (`BM_OursFreshBuffers`: the affine parts' buffers made afresh every call, the path before their
// shelf; `BM_OursBefore`: the three above off together)
// (`BM_OursLockedOpens`: ours with the locked tile opens before `DataChannel::ReadScope`, any workload)
// (`BM_OursEarlierQuarter`: workloads 1 and 11 with the float rows where the integer rows of quarter
// fractions would run, the rows before; `BM_OursEightEarlierQuarter`: the same in the eight-pixel AVX2 form)
// (`BM_OursGetDataBlocks`: workloads 1, 11 and 12 with the source blocks copied by getData, the
// path before the masked block copies; `BM_OursEarlierBorders`: workload 11 with its border tiles'
// pixels on the exact rows and the per-pixel loop; `BM_OursTileSteps`: workload 11 with every opaque
// tile stepping its own columns; `BM_OursCallerFill`: workload 11 with the destination filled on the
// caller before the parts; `BM_OursFilledHalfTiles`: workload 10 with every tile of the fused
// rows' parts filled first; `BM_OursMappedCells`: workloads 11 and 12 with the border pixels' cells
// mapped again; `BM_OursFreshStates`: workloads 11 and 12 with each part's rows' states made afresh;
// `BM_OursEarlierX2`: the six off, the code before)
// (`BM_OursOwnTables`: workload 1 with each part buffer's own column and row tables, the path
// before the tables shared by a call's parts; `BM_OursCallerDrops`: workloads 1, 11 and 12 with the
// kept part buffers' tables dropped by the caller after its parts, the path before;
// `BM_OursEarlierSetups`: workloads 1, 2, 3, 11 and 12 with the three off together)
// (`BM_OursEarlierRowLoop`: workload 1 with the rows the sixteen-pixel rows wrote visited again)
// (`BM_OursEarlierScaled`: workloads 1 and 11 without the sixteen-pixel rows of axis-aligned maps, the rows
// before them; `BM_OursEightScaled`: with their eight-pixel AVX2 form)
// (and, for workloads 0 and 10, `BM_OursEarlierHalving`: ours without the fused x0.5 rows, the
// paths before them, in the same run, and `BM_OursPlainHalfRows` and `BM_OursAVX2HalfRows`: the fused rows plain and at most with AVX2; `BM_OursPlainPartRows`: the
// parts of tiles the whole-tile rows leave on the plain rows without AVX-512, the path before;
// `BM_OursGeneralHalfEdges`: the last column and row of even sources on the general paths, the
// path before; `BM_OursEarlierHalfEdges`: both; `BM_OursLoopedHalfRows`: the whole-tile AVX2
// rows with their loops, the form before; `BM_OursEarlierHalfRounds`: all three)
// (`BM_OursEarlierReductions`: workloads 0, 3, 4, 5 and 10 without the next tile's source rows
// fetched ahead and the box means without their AVX-512 rows, the paths before)
// (`BM_OursEarlierRelease`: workloads 0, 3, 4, 5 and 10 with the dropped destination channels'
// tiles released one by one on the caller, the path before; `BM_OursEvenParts`: with the parts
// of a call all of one size, the split before; `BM_OursLockedFresh`: with the fresh tiles of
// whole-tile writers made under the slot lock, the path before; `BM_OursBlockFirstChecks`: workloads
// 0 and 10 with each fused tile's source block tested for one value from its first tile on, the
// path before; `BM_OursEarlierOpens`: both; `BM_OursEarlierFill`: workloads 0 and 10 with the
// destination's fill looking at every tile under its lock; `BM_OursEarlierCalls`: all three, the
// code before; `BM_OursEarlierWriterOpens`: workloads 0, 1, 2, 11 and 12 with every writer's open
// reading the shared tile's counter and no fetch of the next free descriptor slot, the paths
// before; `BM_OursEarlierDescriptors`: workloads 0, 1 and 3 with the tiles' descriptors from
// the global heap and the dropped blocks sorted, the paths before the descriptor pool and the chains)
// (`BM_OursEarlierNearest`: workloads 2 and 3 with the columns built per tile and the rows by
// 16-byte shuffles, the path before; `BM_OursTileColumns`: only the columns per tile;
// `BM_OursUnpairedRuns`: only the 8-bit permutes one run at a time; `BM_OursRowByRow`: the permute
// rows one destination row per call, the form before the spans of rows of one source tile row;
// `BM_OursSpanAlone`: the spans without the next span's first rows fetched by their last rows;
// `BM_OursFreshPlans`: every call making its own column and row tables, the path before the kept plans;
// `BM_OursCachedStores`: whole 16- and 32-bit destination tiles of reductions by ordinary stores,
// the path before their non-temporal stores; `BM_OursNoWriteFetches`: their span rows without the
// destination rows asked for ahead; `BM_OursEarlierStores`: both, the stores before)
// (`BM_OursKeptDestination`: workloads 0, 3, 4 and 5 writing into the same
// destination channels on every iteration, so that no fresh tile is made and none dropped: what
// the destination tiles' making and release cost; `BM_OursColdSource` and `BM_OpenCVColdSource`:
// workloads 0, 3, 4, 5 and 10 with the source dropped from the caches before every iteration, untimed)
// (`BM_OursSeparateDrops`: workloads 1, 2, 11 and 12 with the destination channels dropped one
// after another, each its own call of the pool; `BM_OursEarlierDrops`: that, every large drop on
// the pool whether its threads are awake or not, and each new channel taking the zero tile slot
// by slot: the paths before)
// (`BM_OursPoolBefore`: workloads 0-5, 7 and 10-12 with the pool's threads claiming every item one
// at a time, the path before chunked claims; `BM_OursTracedPoolBefore` the same with the trace)
// (`BM_OpenCVKeptDestination`: OpenCV writing into the matrix of the call before, without the page
// faults of a fresh matrix of 32 MiB or more)
// (`BM_OursPerPixelCubic`: workload 9 with the opaque pieces pixel by pixel, the path before the
// bicubic rows of opaque pieces)
// (`BM_OursPlaneParts`: workloads 7, 8, 10 and 11 with each plane part mapping every colour channel
// of its tiles, the path before the parts by channel; `BM_OursTracedPlaneParts`: the same traced)
// (`BM_OursUnboundedThreads`: workloads 0, 3, 4, 5, 10 and 11 with every call open to every thread
// of the pool, the path before the reductions took the threads their bytes are worth;
// `BM_OursReductionShare`: workloads 0 and 10 with the cost a reduction counts for each thread
// it takes set by a fifth argument, in KiB moved; `BM_OursThreadSweep` and `BM_OpenCVThreadSweep`:
// workloads 0, 10 and 11 in 8-bit on 2 to 14 threads, where a call stops gaining from more)
#include "ResampleBenchSupport.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <immintrin.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "datastorage/foundation/PathOptions.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PathOptions.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pixels/TileDescriptor.h"
#include "datastorage/pixels/TileMemory.h"
#include "datastorage/pyramid/AffineTransform.h"
#include "datastorage/pyramid/BoxHalving.h"
#include "datastorage/pyramid/HalfBilinear.h"
#include "datastorage/pyramid/PathOptions.h"
#include "datastorage/pyramid/PlaneRescale.h"
#include "datastorage/pyramid/ScaleData.h"

using namespace Nemro::DataStorage;
using Nemro::DAffineTransform;
using Nemro::IRect;
using Nemro::ISize;
using ResampleBench::sideOf;

namespace {

const Channel kRGB[3] = {Red, Green, Blue};

int bytesOf(int depth) { return depth == 8 ? 1 : (depth == 16 ? 2 : 4); }
int typeOf(int depth) { return depth == 8 ? TypeUInt8 : (depth == 16 ? TypeUInt16 : TypeFloat); }
int cvTypeOf(int depth) { return depth == 8 ? CV_8UC3 : (depth == 16 ? CV_16UC3 : CV_32FC3); }
int cvTypeOf(int depth, int bands) { return bands == 4 ? (depth == 8 ? CV_8UC4 : (depth == 16 ? CV_16UC4 : CV_32FC4)) : cvTypeOf(depth); }
// Workloads 12 to 16 resample RGBA planes whose alpha varies.
int bandsOf(int64_t workload) { return workload >= 12 ? 4 : 3; }

// Smooth noise with edges (no tile holds one value), interleaved RGB at the given depth.
const std::vector<uint8_t>& interleaved(int side, int depth)
{
    static std::map<std::pair<int, int>, std::vector<uint8_t>> cache;
    auto it = cache.find({side, depth});
    if (it != cache.end()) return it->second;
    const size_t count = size_t(side) * side * 3;
    std::vector<uint8_t> v(count * size_t(bytesOf(depth)));
    std::mt19937 rng(11);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int c = 0; c < 3; ++c) {
                const int level = ((x * (c + 1) / 37 + y / 53) % 2) * 128 + int(rng() & 127);
                const size_t i = (size_t(y) * side + x) * 3 + size_t(c);
                if (depth == 8) v[i] = uint8_t(level);
                else if (depth == 16) reinterpret_cast<uint16_t*>(v.data())[i] = uint16_t(level * 257);
                else reinterpret_cast<float*>(v.data())[i] = float(level) / 255.0f;
            }
    return cache.emplace(std::make_pair(side, depth), std::move(v)).first->second;
}

// The same colour with an alpha band that varies everywhere: bands of 0..223 with noise (no pixel
// opaque, a few transparent).
const std::vector<uint8_t>& interleavedRGBA(int side, int depth)
{
    static std::map<std::pair<int, int>, std::vector<uint8_t>> cache;
    auto it = cache.find({side, depth});
    if (it != cache.end()) return it->second;
    const std::vector<uint8_t>& rgb = interleaved(side, depth);
    const size_t bytes = size_t(bytesOf(depth)), pixels = size_t(side) * side;
    std::vector<uint8_t> v(pixels * 4 * bytes);
    std::mt19937 rng(12);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const size_t p = size_t(y) * side + x;
            std::memcpy(v.data() + p * 4 * bytes, rgb.data() + p * 3 * bytes, 3 * bytes);
            const int level = ((x / 29 + y / 41) % 3) * 80 + int(rng() & 63);
            uint8_t* a = v.data() + (p * 4 + 3) * bytes;
            if (depth == 8) *a = uint8_t(level);
            else if (depth == 16) *reinterpret_cast<uint16_t*>(a) = uint16_t(level * 257);
            else *reinterpret_cast<float*>(a) = float(level) / 255.0f;
        }
    return cache.emplace(std::make_pair(side, depth), std::move(v)).first->second;
}

const std::vector<uint8_t>& interleaved(int side, int depth, int bands)
{
    return bands == 4 ? interleavedRGBA(side, depth) : interleaved(side, depth);
}

PixelFormat rgbFormat(int depth)
{
    PixelFormat f;
    for (Channel c : kRGB) f.addChannel(c, typeOf(depth));
    return f;
}

const PixelPlane& plane(int side, int depth)
{
    static std::map<std::pair<int, int>, PixelPlane> cache;
    auto it = cache.find({side, depth});
    if (it != cache.end()) return it->second;
    const PixelFormat format = rgbFormat(depth);
    PixelPlane p(format, ISize(side, side));
    setData(p, IRect(0, 0, side, side), interleaved(side, depth).data(), unsigned(side * format.pixelSize()), format);
    return cache.emplace(std::make_pair(side, depth), std::move(p)).first->second;
}

const PixelPlane& planeRGBA(int side, int depth)
{
    static std::map<std::pair<int, int>, PixelPlane> cache;
    auto it = cache.find({side, depth});
    if (it != cache.end()) return it->second;
    PixelFormat format = rgbFormat(depth);
    format.addChannel(Alpha, typeOf(depth));
    PixelPlane p(format, ISize(side, side));
    setData(p, IRect(0, 0, side, side), interleavedRGBA(side, depth).data(), unsigned(side * format.pixelSize()), format);
    return cache.emplace(std::make_pair(side, depth), std::move(p)).first->second;
}

double factorOf(int64_t workload)
{
    switch (workload) {
    case 1:
    case 2:
    case 11:
    case 12: return 2.0;
    case 6: return 0.7;
    case 15:
    case 16: return 0.4;
    case 7:
    case 8:
    case 9:
    case 13:
    case 14: return 1.0;
    default: return 0.5;
    }
}

int targetSide(int side, int64_t workload) { return int(std::floor(side * factorOf(workload))); }

DAffineTransform rotationAboutCentre(int side, double degrees)
{
    const double c = side / 2.0;
    return DAffineTransform::translation(-c, -c) * DAffineTransform::rotation(degrees * M_PI / 180.0) *
           DAffineTransform::translation(c, c);
}

void useThreads(benchmark::State& state) { ResampleBench::useThreads(state, 3); }

// The bytes a call must move at the least: every source sample read once, every destination
// sample written once (bytes_per_second is then the rate against the memory's bandwidth).
void setMovedBytes(benchmark::State& state, int64_t workload, int side, int to, int depth)
{
    const int64_t samples = (int64_t(side) * side + int64_t(to) * to) * bandsOf(workload);
    state.SetBytesProcessed(state.iterations() * samples * bytesOf(depth));
}

template <typename T>
void runOurs(int64_t workload, const PixelPlane& src, int to)
{
    const int side = src.width();
    const DAffineTransform scale = DAffineTransform::scaling(double(side) / to, double(side) / to);
    switch (workload) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
        // The three channels' calls as one call of the pool (gatherRanges; BM_OursSeparateCalls
        // runs them one after another, the path before).
        const int type = src.channelReadOnly(Red)->type();
        DataChannel dsts[3] = {DataChannel(ISize(to, to), type), DataChannel(ISize(to, to), type),
                               DataChannel(ISize(to, to), type)};
        gatherRanges(3, [&](int i) {
            const DataChannel* s = src.channelReadOnly(kRGB[i]);
            DataChannel& dst = dsts[i];
            if (workload <= 1) bilinearTransform<T>(*s, dst, dst.bounds(), scale, nullptr, T(0));
            else if (workload == 4) scaleData<ScaleBoxed>(&dst, s, dst.bounds(), src.bounds());
            else if (workload == 5) reduceBoxed<T>(s, &dst, 2, 2, nullptr);
            else scaleData<ScaleNearest>(&dst, s, dst.bounds(), src.bounds());
        });
        benchmark::DoNotOptimize(&dsts[0]);
        // Dropped together, as a plane's channels are (PixelPathOptions::gatheredDrops false: one
        // after another, as their destructors drop them).
        DataChannel* const dropped[3] = {&dsts[0], &dsts[1], &dsts[2]};
        DataChannel::releaseTogether(dropped, 3);
        break;
    }
    case 6: {
        PixelPlane dst(rgbFormat(8 * int(sizeof(T))), ISize(to, to));
        rescaleSumming<T, PixelPlane, PixelPlane>(src, dst, nullptr, false);
        benchmark::DoNotOptimize(&dst);
        break;
    }
    case 10:
    case 11: {
        PixelPlane dst(src.pixelFormat(FilterColor), ISize(to, to));
        bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, dst.bounds(), scale, nullptr, nullptr);
        benchmark::DoNotOptimize(&dst);
        break;
    }
    case 12:
    case 13:
    case 14:
    case 15:
    case 16: {
        PixelPlane dst(src.pixelFormat(FilterAll), ISize(to, to));
        const DAffineTransform m = workload == 12 || workload >= 15 ? scale : rotationAboutCentre(side, 30.0);
        if (workload == 14 || workload == 16) bicubicTransform<T, PixelPlane, PixelPlane>(src, dst, dst.bounds(), m, nullptr, nullptr);
        else bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, dst.bounds(), m, nullptr, nullptr);
        benchmark::DoNotOptimize(&dst);
        break;
    }
    default: {
        PixelPlane dst(src.pixelFormat(FilterColor), ISize(to, to));
        const DAffineTransform m = rotationAboutCentre(side, 30.0);
        if (workload == 7) nearestTransform<T, PixelPlane, PixelPlane>(src, dst, dst.bounds(), m, nullptr, nullptr);
        if (workload == 8) bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, dst.bounds(), m, nullptr, nullptr);
        if (workload == 9) bicubicTransform<T, PixelPlane, PixelPlane>(src, dst, dst.bounds(), m, nullptr, nullptr);
        benchmark::DoNotOptimize(&dst);
        break;
    }
    }
}

// One call of the workload on samples of `depth` bits.
void runOursAt(int depth, int64_t workload, const PixelPlane& src, int to)
{
    if (depth == 8) runOurs<uint8_t>(workload, src, to);
    else if (depth == 16) runOurs<uint16_t>(workload, src, to);
    else runOurs<float>(workload, src, to);
}

// Writes the lines of [p, p + bytes) back to memory and drops them from every cache.
void flushLines(const void* p, size_t bytes)
{
    const char* c = static_cast<const char*>(p);
    for (size_t i = 0; i < bytes; i += 64) _mm_clflush(c + i);
    _mm_mfence();
}

// Drops every tile of the plane's colour channels (and alpha) from the caches.
void flushPlane(const PixelPlane& src)
{
    for (Channel c : {Red, Green, Blue, Alpha}) {
        const DataChannel* ch = src.channelReadOnly(c);
        if (!ch) continue;
        for (int n = 0; n < ch->tileCount(); ++n) {
            const DataChannel::TileReadOnly reader(ch, n);
            if (reader.data()) flushLines(reader.data(), size_t(ch->elementSize()) * 4096);
        }
    }
}

// Ours; `coldSource`: the source dropped from the caches before every iteration (untimed).
void runOursBench(benchmark::State& state, bool coldSource)
{
    useThreads(state);
    const int64_t workload = state.range(0);
    const int depth = int(state.range(2));
    const int side = sideOf(state.range(1)), to = targetSide(side, workload);
    const PixelPlane& src = bandsOf(workload) == 4 ? planeRGBA(side, depth) : plane(side, depth);
    for (auto _ : state) {
        if (coldSource) {
            state.PauseTiming();
            flushPlane(src);
            state.ResumeTiming();
        }
        runOursAt(depth, workload, src, to);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(to) * to);
    setMovedBytes(state, workload, side, to, depth);
}

void BM_Ours(benchmark::State& state) { runOursBench(state, false); }

// Ours with the given paths switched off for the run (each the path before a change, kept behind
// its testing switch), switched on again after it, for before and after in the same run;
// `coldSource` as in runOursBench.
using PathSwitch = void (*)(bool);
// A pixel library option as a switch: PIXEL_PATH(pooledRelease).
#define PIXEL_PATH(field) \
    [](bool on) { pixelPathOptions.change([on](PixelPathOptions& o) { o.field = on; }); }
// A worker pool option as a switch: POOL_PATH(gatheredRanges).
#define POOL_PATH(field) \
    [](bool on) { poolPathOptions.change([on](PoolPathOptions& o) { o.field = on; }); }
// A resampling option as a switch: PYRAMID_PATH(keptPartBuffers).
#define PYRAMID_PATH(field) \
    [](bool on) { pyramidPathOptions.change([on](PyramidPathOptions& o) { o.field = on; }); }
void oursWithout(benchmark::State& state, std::initializer_list<PathSwitch> off, bool coldSource = false)
{
    for (PathSwitch set : off) set(false);
    runOursBench(state, coldSource);
    for (PathSwitch set : off) set(true);
}

// Ours with the channels' calls of workloads 0 to 5 one after another, each its own call of the
// pool (the path before gatherRanges), for before and after in the same run.
void BM_OursSeparateCalls(benchmark::State& state)
{
    oursWithout(state, {POOL_PATH(gatheredRanges)});
}

// Ours with the tile memory's threads on its first 8 shards (the split before), for before and
// after in the same run.
void BM_OursNarrowShards(benchmark::State& state)
{
    oursWithout(state, {PIXEL_PATH(wideShards)});
}

// Ours with every call making its parts' buffers afresh (the path before their shelf).
void BM_OursFreshBuffers(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(keptPartBuffers)});
}

// All of the above off: the code before, for workloads 0 to 5 and 12.
void BM_OursBefore(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(keptPartBuffers),
                        PIXEL_PATH(wideShards),
                        POOL_PATH(gatheredRanges)});
}

// Ours with the eight- and sixteen-pixel bilinear runs turned off (the per-pixel loops they
// replace), for before and after in the same run.
void BM_OursPerPixel(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(gatheredRows)});
}

// Ours with the alpha-weighted rows turned off (the per-pixel loop they replace), for before and
// after of workloads 12 to 14 in the same run.
void BM_OursPerPixelWeighted(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(weightedRows)});
}

// Ours with the alpha-weighted rows of axis-aligned maps in the form before their pairs (one
// destination row a pass, the alpha weights divided, tiles with alpha 0 among their taps copied
// before they are written), for before and after of workload 12 in the same run.
void BM_OursEarlierWeighted(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(weightedRowPairs)});
}

// Ours with the sixteen-column rows' taps from two conversions of 16 samples and a two-register
// permutation also where one conversion holds them all (the path before the narrow taps), for
// before and after of workloads 11 and 12 in the same run.
void BM_OursWideTaps(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(narrowTaps)});
}

// Ours with the per-row loop after the sixteen-pixel rows of axis-aligned channel maps visiting
// the rows those wrote (the code before they were skipped), for before and after in the same run.
void BM_OursEarlierRowLoop(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(skipWrittenRows)});
}

// Ours with the source blocks copied by getData (the path before the masked block copies), for
// workloads 1, 11 and 12, before and after in the same run.
void BM_OursGetDataBlocks(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(maskedBlocks)});
}

// Workload 11 with the border tiles' pixels on the exact integer rows and the per-pixel loop (the
// path before their sixteen-pixel rows); `BM_OursTileSteps`: with every opaque tile stepping its
// own columns (the path before the kept columns); `BM_OursEarlierX2`: every switch above that
// the x2 maps 1, 11 and 12 take off together, the code before.
void BM_OursEarlierBorders(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(edgeScaledRows)});
}

void BM_OursTileSteps(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(keptStepColumns)});
}

// Workloads 7 and 11 with the destination's fill of the whole rectangle on the caller before the
// parts (the path before the fill in the parts).
void BM_OursCallerFill(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(fillInParts)});
}

// Workload 10 with every tile of the fused rows' parts filled whole before it is mapped (the path
// before the parts left the tiles they write whole unfilled and filled only the pixels outside
// the fused part of the others).
void BM_OursFilledHalfTiles(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(unfilledHalfTiles), PYRAMID_PATH(halfRemainderFills)});
}

// Workloads 11 and 12 with the per-pixel border cells mapped again (the path before the table cells).
void BM_OursMappedCells(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(tableCells)});
}

// Workloads 11 and 12 with every part making its rows' states afresh (the path before they were
// kept with the parts' buffers).
void BM_OursFreshStates(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(keptRowStates)});
}

void BM_OursEarlierX2(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(keptRowStates),
                        PYRAMID_PATH(tableCells),
                        PYRAMID_PATH(fillInParts),
                        PYRAMID_PATH(maskedBlocks),
                        PYRAMID_PATH(edgeScaledRows),
                        PYRAMID_PATH(keptStepColumns)});
}

// Workload 1 with every part buffer making its own column and row tables (the path before the
// tables shared by the parts of a call).
void BM_OursOwnTables(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(sharedAxisTables)});
}

// Workloads 1, 11 and 12 with the kept part buffers' tables dropped by the caller after its parts
// (the path before their drop by the next call's parts).
void BM_OursCallerDrops(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(tablesDroppedInParts)});
}

// The three above off together (fresh nearest plans, each part buffer's own tables, the caller
// dropping kept tables): the set-ups before, for workloads 1, 2, 3, 11 and 12.
void BM_OursEarlierSetups(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(nearestKeptPlans),
                        PYRAMID_PATH(sharedAxisTables),
                        PYRAMID_PATH(tablesDroppedInParts)});
}

// Ours with the tile opens before scoped reads: every read open through a slot lock and a read
// lock of the tile, and writers that lock a shared tile before they replace it.
void BM_OursLockedOpens(benchmark::State& state)
{
    oursWithout(state, {PIXEL_PATH(readScopes)});
}

// Ours with the sixteen-pixel rows of axis-aligned bilinear maps turned off (the exact integer
// rows and four-pixel float rows they replace), for before and after of workload 1 in the same run.
void BM_OursEarlierScaled(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(scaledRows)});
}

// Workloads 1 and 11 with the float rows where their fractions are quarters (the integer rows of
// quarter fractions off), the rows before, for before and after in the same run.
void BM_OursEarlierQuarter(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(quarterRows)});
}

// The same in the eight-pixel AVX2 form (as on processors without AVX-512), beside
// BM_OursEightScaled.
void BM_OursEightEarlierQuarter(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(quarterRows), PYRAMID_PATH(wideRows)});
}

// Workloads 1 and 11 with the eight-pixel AVX2 rows of axis-aligned maps, 12 to 14 with the
// eight-pixel weighted runs (as on processors without AVX-512).
void BM_OursEightScaled(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(wideRows)});
}

// Ours with the fused rows of the map x -> 2x turned off (the paths they replace), for before and
// after of workloads 0 and 10 in the same run.
void BM_OursEarlierHalving(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(halfRows)});
}

// Ours with the box reductions of the source blocks sample by sample and opaque whole bilinear
// tiles copied before they are written (the paths before), for workloads 11, 15 and 16.
void BM_OursEarlierBoxed(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(boxedRows), PYRAMID_PATH(opaqueWholeTiles)});
}

// Ours with the bicubic forms before the windowed taps and paired boxes: every weighted bicubic
// tap gathered from the interleaved block, the 2 x 2 box means row by row (workloads 14 and 16).
void BM_OursEarlierWindowed(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(windowedTaps), PYRAMID_PATH(pairedBoxes)});
}

// The fused rows in their plain form (as on processors without AVX-512), workloads 0 and 10.
void BM_OursPlainHalfRows(benchmark::State& state)
{
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.halfRowForm = HalfBilinear::PlainRows; });
    BM_Ours(state);
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.halfRowForm = HalfBilinear::BestRows; });
}

// The fused rows at most with AVX2 (as on processors without AVX-512), workloads 0 and 10.
void BM_OursAVX2HalfRows(benchmark::State& state)
{
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.halfRowForm = HalfBilinear::AVX2Rows; });
    BM_Ours(state);
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.halfRowForm = HalfBilinear::BestRows; });
}

// The fused rows' parts of tiles that the whole-tile rows do not take on the plain rows where
// AVX-512 is missing (the path before the AVX2 part rows), workloads 0 and 10.
void BM_OursPlainPartRows(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(halfPartRows)});
}

// The last column and row of even sources on the general paths (the path before the fused rows
// repeated the last box), workloads 0 and 10; `BM_OursEarlierHalfEdges`: that and the plain part
// rows, the code before both.
void BM_OursGeneralHalfEdges(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(halfEdgeRows)});
}

void BM_OursEarlierHalfEdges(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(halfEdgeRows), PYRAMID_PATH(halfPartRows)});
}

// The whole-tile AVX2 rows with their loops (the form before the unrolled loops), workloads 0 and
// 10; `BM_OursEarlierHalfRounds`: that and the two above, the code before all three.
void BM_OursLoopedHalfRows(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(halfUnrolledRows)});
}

void BM_OursEarlierHalfRounds(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(halfEdgeRows), PYRAMID_PATH(halfPartRows), PYRAMID_PATH(halfUnrolledRows)});
}

// Ours with the x0.5 reductions reading their source tiles as before (workloads 0, 3, 4, 5 and
// 10 without the next tile's sources fetched ahead; the box means without their AVX-512 rows),
// for before and after in the same run.
void BM_OursEarlierReductions(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(boxWideRows),
                        PYRAMID_PATH(boxFetchAhead),
                        PYRAMID_PATH(halfFetchAhead),
                        PYRAMID_PATH(nearestFetchAhead)});
}

// Ours with every destination tile building its own column runs and gathering its rows by the
// 16-byte shuffles (the path before the per-call column plans and the permute rows), workloads 2
// and 3; `BM_OursTileColumns`: the permute rows with the columns built per tile;
// `BM_OursUnpairedRuns`: each permute of 8-bit samples within one run.
void BM_OursEarlierNearest(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(nearestColumnPlans), PYRAMID_PATH(nearestWideGathers)});
}

void BM_OursUnpairedRuns(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(nearestPairedRuns)});
}

// Ours with the permute rows gathered one destination row per call (the form before the spans of
// rows that read one source tile row), workloads 2 and 3.
void BM_OursRowByRow(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(nearestSpanRows)});
}

// Ours without the first rows of the next span fetched by the last rows of a span.
void BM_OursSpanAlone(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(nearestSpanFetches)});
}

// Ours with every nearest call making its own column and row tables (the path before the kept
// plans, which the channels of a plane share), workloads 2 and 3.
void BM_OursFreshPlans(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(nearestKeptPlans)});
}

void BM_OursTileColumns(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(nearestColumnPlans)});
}

// Ours with the whole destination tiles of 16- and 32-bit nearest reductions written by ordinary
// stores (the path before their non-temporal stores), workloads 2 and 3.
void BM_OursCachedStores(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(nearestStreamedTiles)});
}

// Ours without the destination rows asked for ahead by the 16- and 32-bit span rows (the path
// before), workloads 2 and 3.
void BM_OursNoWriteFetches(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(nearestWriteFetches)});
}

// Both off: the stores before, workloads 2 and 3.
void BM_OursEarlierStores(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(nearestStreamedTiles), PYRAMID_PATH(nearestWriteFetches)});
}

// Ours with the destination channels' tiles released one by one on the caller when it drops
// them (the path before), for workloads 0, 3, 4, 5 and 10, before and after in the same run.
void BM_OursEarlierRelease(benchmark::State& state)
{
    oursWithout(state, {PIXEL_PATH(pooledRelease)});
}

// Ours with the destination channels (of workloads 0 to 5) or a plane's channels dropped one
// after another, each in its own call of the pool, the path before the gathered drops.
void BM_OursSeparateDrops(benchmark::State& state)
{
    oursWithout(state, {PIXEL_PATH(gatheredDrops)});
}

// Ours with the separate drops, every large drop on the pool whether or not its threads are awake
// and the zero tile taken slot by slot by each new channel: the paths before, together.
void BM_OursEarlierDrops(benchmark::State& state)
{
    oursWithout(state, {PIXEL_PATH(gatheredDrops),
                        PIXEL_PATH(costedDrops),
                        PIXEL_PATH(oneStepZeroFill)});
}

// Ours with the parts of a call all of one size (the split before the shorter last parts).
void BM_OursEvenParts(benchmark::State& state)
{
    oursWithout(state, {POOL_PATH(taperedRanges)});
}

// Ours with fillRect looking at every destination tile under its slot lock (the path before).
void BM_OursEarlierFill(benchmark::State& state)
{
    oursWithout(state, {PIXEL_PATH(fillPassOver)});
}

// Ours with a writer that overwrites a shared tile whole making its fresh tile under the slot
// lock (the path before), for workloads 0, 3, 4, 5 and 10.
void BM_OursLockedFresh(benchmark::State& state)
{
    oursWithout(state, {PIXEL_PATH(freshTilesBeforeLock)});
}

// Ours with the single-value test of a fused tile's source block looking at the block from its
// first tile on (the path before), for workloads 0 and 10.
void BM_OursBlockFirstChecks(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(coreFirstChecks)});
}

// Both: the code before them.
void BM_OursEarlierOpens(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(coreFirstChecks), PIXEL_PATH(freshTilesBeforeLock)});
}

// All three: the code before, for workloads 0, 3, 4, 5 and 10.
void BM_OursEarlierCalls(benchmark::State& state)
{
    oursWithout(state, {POOL_PATH(taperedRanges), PIXEL_PATH(pooledRelease), PIXEL_PATH(fillPassOver)});
}

// Ours with the tiles' descriptors from the global heap and the dropped tiles' blocks sorted
// before they are given back (the paths before the descriptor pool and the chains), for
// workloads 0, 1 and 3, before and after in the same run.
void BM_OursEarlierDescriptors(benchmark::State& state)
{
    oursWithout(state, {PIXEL_PATH(pooledDescriptors), PIXEL_PATH(chainedRelease)});
}

// Ours with every writer's open reading the shared tile's counter and no fetch of the next free
// descriptor slot (the paths before `batchHeldShared` and `nextSlotFetched`), workloads 0, 1, 2,
// 11 and 12, before and after in the same run.
void BM_OursEarlierWriterOpens(benchmark::State& state)
{
    oursWithout(state, {PIXEL_PATH(batchHeldShared), PIXEL_PATH(nextSlotFetched)});
}

// Each of the two alone, to tell their shares apart.
void BM_OursHeapDescriptors(benchmark::State& state)
{
    oursWithout(state, {PIXEL_PATH(pooledDescriptors)});
}

void BM_OursSortedRelease(benchmark::State& state)
{
    oursWithout(state, {PIXEL_PATH(chainedRelease)});
}

// Ours writing into the same destination channels on every iteration (their tiles made by the
// first one and kept): what the fresh destination tiles and their release cost, for workloads 0
// to 5 (an experiment beside BM_Ours, not a result the user sees).
void BM_OursKeptDestination(benchmark::State& state)
{
    useThreads(state);
    const int64_t workload = state.range(0);
    const int depth = int(state.range(2));
    const int side = sideOf(state.range(1)), to = targetSide(side, workload);
    const PixelPlane& src = plane(side, depth);
    const DAffineTransform scale = DAffineTransform::scaling(double(side) / to, double(side) / to);
    const int type = src.channelReadOnly(Red)->type();
    DataChannel dsts[3] = {DataChannel(ISize(to, to), type), DataChannel(ISize(to, to), type),
                           DataChannel(ISize(to, to), type)};
    const auto once = [&](auto zero) {
        using T = decltype(zero);
        gatherRanges(3, [&](int i) {
            const DataChannel* s = src.channelReadOnly(kRGB[i]);
            DataChannel& dst = dsts[i];
            if (workload <= 1) bilinearTransform<T>(*s, dst, dst.bounds(), scale, nullptr, T(0));
            else if (workload == 4) scaleData<ScaleBoxed>(&dst, s, dst.bounds(), src.bounds());
            else if (workload == 5) reduceBoxed<T>(s, &dst, 2, 2, nullptr);
            else scaleData<ScaleNearest>(&dst, s, dst.bounds(), src.bounds());
        });
    };
    for (auto _ : state) {
        if (depth == 8) once(uint8_t(0));
        else if (depth == 16) once(uint16_t(0));
        else once(0.0f);
        benchmark::DoNotOptimize(&dsts[0]);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(to) * to);
}

// OpenCV's interpolation for the workload; `area` picks INTER_AREA for the reductions of
// workloads 0, 3 and 10.
int openCVFlag(int64_t workload, bool area)
{
    int flag = cv::INTER_LINEAR;
    if (workload == 2 || workload == 3 || workload == 7) flag = cv::INTER_NEAREST;
    if (workload == 4 || workload == 5 || workload == 6 || workload >= 15 || area) flag = cv::INTER_AREA;
    if (workload == 9 || workload == 14) flag = cv::INTER_CUBIC;
    return flag;
}

// OpenCV's counterpart with the interpolation `flag`; `coldSource`: the source dropped from the
// caches before every iteration (untimed); `keptDestination`: every call writes into the matrix
// of the call before (no fresh pages; a fresh matrix of 32 MiB or more comes from the kernel each
// call, page faults and all, where ours takes its tiles from memory it keeps).
void runOpenCV(benchmark::State& state, int flag, bool coldSource, bool keptDestination = false)
{
    const int64_t workload = state.range(0);
    const int depth = int(state.range(2));
    const int side = sideOf(state.range(1)), to = targetSide(side, workload);
    cv::setNumThreads(state.range(3) > 0 ? int(state.range(3)) : -1);
    const int bands = bandsOf(workload);
    const std::vector<uint8_t>& samples = interleaved(side, depth, bands);
    cv::Mat src(side, side, cvTypeOf(depth, bands), const_cast<uint8_t*>(samples.data()));
    const DAffineTransform m = rotationAboutCentre(side, 30.0);
    cv::Mat M(2, 3, CV_64F);
    M.at<double>(0, 0) = m.m11;
    M.at<double>(0, 1) = m.m21;
    M.at<double>(0, 2) = m.m11 * 0.5 + m.m21 * 0.5 + m.m31 - 0.5;
    M.at<double>(1, 0) = m.m12;
    M.at<double>(1, 1) = m.m22;
    M.at<double>(1, 2) = m.m12 * 0.5 + m.m22 * 0.5 + m.m32 - 0.5;
    cv::Mat kept;
    for (auto _ : state) {
        if (coldSource) {
            state.PauseTiming();
            flushLines(samples.data(), samples.size());
            state.ResumeTiming();
        }
        cv::Mat fresh;
        cv::Mat& dst = keptDestination ? kept : fresh;
        if ((workload >= 7 && workload <= 9) || workload == 13 || workload == 14)
            cv::warpAffine(src, dst, M, cv::Size(to, to), flag | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar::all(255));
        else
            cv::resize(src, dst, cv::Size(to, to), 0, 0, flag);
        benchmark::DoNotOptimize(dst.data);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(to) * to);
    setMovedBytes(state, workload, side, to, depth);
}

void BM_OpenCV(benchmark::State& state) { runOpenCV(state, openCVFlag(state.range(0), false), false); }
void BM_OpenCVArea(benchmark::State& state) { runOpenCV(state, openCVFlag(state.range(0), true), false); }
void BM_OpenCVKeptDestination(benchmark::State& state) { runOpenCV(state, openCVFlag(state.range(0), false), false, true); }

// Workloads 0 to 5 and 10 (ours) and the same (OpenCV, INTER_AREA for the reductions but the
// nearest ones) with the source dropped from the caches before every iteration (untimed): beside
// BM_Ours and BM_OpenCV, how warm each one's source was.
void BM_OursColdSource(benchmark::State& state) { runOursBench(state, true); }

// The same with the fused x0.5 rows' next tiles not fetched ahead (the path before), workloads
// 0 and 10, cold and warm, before and after in the same run.
void BM_OursColdHalfNoFetch(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(halfFetchAhead)}, true);
}

void BM_OursHalfNoFetch(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(halfFetchAhead)});
}

// The fused x0.5 rows with ordinary stores into whole destination tiles (the path before their
// streamed stores), workloads 0 and 10, warm and cold.
void BM_OursCachedHalfStores(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(halfStreamedTiles)});
}

void BM_OursColdCachedHalfStores(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(halfStreamedTiles)}, true);
}

// The nearest workloads with INTER_NEAREST, the others with INTER_AREA.
void BM_OpenCVColdSource(benchmark::State& state)
{
    const int64_t workload = state.range(0);
    runOpenCV(state, workload == 2 || workload == 3 ? int(cv::INTER_NEAREST) : openCVFlag(workload, true), true);
}

#ifdef NEMRO_HAVE_VIPS
void BM_Vips(benchmark::State& state)
{
    ResampleBench::startVips("bench_resample_linear");
    const int64_t workload = state.range(0);
    const int depth = int(state.range(2));
    const int side = sideOf(state.range(1)), to = targetSide(side, workload);
    const int bands = bandsOf(workload);
    const std::vector<uint8_t>& data = interleaved(side, depth, bands);
    const VipsBandFormat format = depth == 8 ? VIPS_FORMAT_UCHAR : (depth == 16 ? VIPS_FORMAT_USHORT : VIPS_FORMAT_FLOAT);
    bool ok = false;
    const DAffineTransform f = rotationAboutCentre(side, 30.0).inverted(&ok);
    for (auto _ : state) {
        VipsImage* in = vips_image_new_from_memory(data.data(), data.size(), side, side, bands, format);
        VipsImage* out = nullptr;
        int failed = 0;
        const double s = double(to) / double(side);
        if (workload == 4 || workload == 5) {
            failed = vips_shrink(in, &out, 2.0, 2.0, nullptr);
        } else if ((workload >= 7 && workload <= 9) || workload == 13 || workload == 14) {
            VipsInterpolate* interp =
                vips_interpolate_new(workload == 7 ? "nearest" : (workload == 9 || workload == 14 ? "bicubic" : "bilinear"));
            VipsArrayInt* area = vips_array_int_newv(4, 0, 0, to, to);
            failed = vips_affine(in, &out, f.m11, f.m21, f.m12, f.m22, "interpolate", interp, "oarea", area, "odx", f.m31,
                                 "ody", f.m32, nullptr);
            vips_area_unref(VIPS_AREA(area));
            g_object_unref(interp);
        } else {
            const VipsKernel k = (workload == 2 || workload == 3) ? VIPS_KERNEL_NEAREST
                                 : (workload == 16 ? VIPS_KERNEL_CUBIC : VIPS_KERNEL_LINEAR);
            failed = vips_resize(in, &out, s, "kernel", k, nullptr);
        }
        ResampleBench::finishVips(state, failed, in, out);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(to) * to);
}
#endif

// Workload 7 the way it ran before: the nearest-neighbour offset tables four rows a step with
// AVX2, the source blocks copied, the samples gathered one by one and the destination filled on
// the caller before the parts. `BM_OursNarrowOffsets`: only the tables in their AVX2 form (and so
// the blocks copied); `BM_OursSingleGathers`: only the samples one by one from copied blocks;
// `BM_OursCopiedBlocks`: only the blocks copied; `BM_OursCallerFill`: only the fill on the caller.
void BM_OursEarlierRotNearest(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(wideOffsets),
                        PYRAMID_PATH(wideGathers),
                        PYRAMID_PATH(tileTaps),
                        PYRAMID_PATH(fillInParts)});
}

void BM_OursCopiedBlocks(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(tileTaps)});
}

void BM_OursNarrowOffsets(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(wideOffsets)});
}

void BM_OursSingleGathers(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(wideGathers)});
}

// Ours with the pool's trace on: where the threads of the calls wait. Counters (per call unless
// said otherwise): `calls` per iteration, `items`, `item_us` (an item), `first_item_us` (each
// thread's first item of a call), `arrive_us` (a helper's arrival after the call began),
// `late_us` (the last helper's), `slept` (the share of arrivals that came from the futex),
// `woken` (sleepers woken), `missing` (helpers the call took that never arrived), `call_us`,
// `wait_us` (the caller's wait for the others
// after its last item), `tail_us` (the mean thread's idle time after its last item), `head_us`
// and `gaps_us` (the mean thread's time before its first item and between its items),
// `last_item_us` (a thread's last item), `wake_us` (from the call's last item's end to its
// return), `busy` (the
// share of every thread's time in items, over the whole loop), `serial` (the share of the loop
// outside the pool's calls), `gather_us` (gatherRanges from its start to its pool call) and
// `unwind_us` (from the end of that call until gatherRanges returned). Times are medians.
void BM_OursTraced(benchmark::State& state)
{
    using ns_poolTesting::TraceEvent;
    std::vector<TraceEvent> events;
    events.reserve(size_t(1) << 22);
    const int64_t workload = state.range(0);
    const int depth = int(state.range(2));
    const int side = sideOf(state.range(1)), to = targetSide(side, workload);
    const PixelPlane& src = bandsOf(workload) == 4 ? planeRGBA(side, depth) : plane(side, depth);
    useThreads(state);
    const int threads = workThreadCount();
    ns_poolTesting::setTrace(&events);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) runOursAt(depth, workload, src, to);
    const double loop = double((std::chrono::steady_clock::now() - start).count());
    ns_poolTesting::setTrace(nullptr);
    state.SetItemsProcessed(state.iterations() * int64_t(to) * to);

    struct PerCall {
        int64_t begin = 0, end = 0, drained = 0, posted = 0, count = 0, woken = 0;
        std::map<int, int64_t> lastEnd, firstBegin, firstLength, lastBegin, busyTicks;
        std::map<int, int> itemsOf;
        std::vector<int64_t> arrivals;
        int slept = 0;
    };
    std::map<uint32_t, PerCall> calls;
    std::vector<double> itemLengths, gathering, unwinding;
    for (const TraceEvent& e : events) {
        if (e.kind == TraceEvent::Gathering || e.kind == TraceEvent::Unwinding) {
            (e.kind == TraceEvent::Gathering ? gathering : unwinding).push_back(double(e.end - e.begin));
            continue;
        }
        PerCall& c = calls[e.call];
        if (e.kind == TraceEvent::Call) {
            c.begin = e.begin;
            c.end = e.end;
            c.count = e.item;
        } else if (e.kind == TraceEvent::Drained) {
            c.drained = e.begin;
        } else if (e.kind == TraceEvent::Posted) {
            c.posted = e.begin;
            c.woken = e.item;
        } else if (e.kind == TraceEvent::Arrive) {
            c.arrivals.push_back(e.begin);
            c.slept += e.slept;
        } else {
            itemLengths.push_back(double(e.end - e.begin));
            int64_t& last = c.lastEnd[e.thread];
            if (e.end > last) c.lastBegin[e.thread] = e.begin;
            last = std::max(last, e.end);
            c.busyTicks[e.thread] += e.end - e.begin;
            ++c.itemsOf[e.thread];
            auto f = c.firstBegin.find(e.thread);
            if (f == c.firstBegin.end() || e.begin < f->second) {
                c.firstBegin[e.thread] = e.begin;
                c.firstLength[e.thread] = e.end - e.begin;
            }
        }
    }
    // Medians (the machine's preemptions make means meaningless) and sums.
    const auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    const double us = ns_poolTesting::ticksPerMicrosecond();
    // The parts of a call's thread time that are not items: before a thread's first item (head),
    // between its items (gaps), after its last one (tail); the length of each thread's last item,
    // and the caller's return after the call's last item ended (wake).
    std::vector<double> arrive, late, wait, tail, firstItem, span, head, gaps, lastItem, wake;
    double n = 0, inCalls = 0, arrivals = 0, slept = 0, missing = 0, woken = 0, itemTicks = 0;
    for (double l : itemLengths) itemTicks += l;
    for (const auto& [serial, c] : calls) {
        if (c.end == 0) continue;
        n += 1;
        inCalls += double(c.end - c.begin);
        span.push_back(double(c.end - c.begin) / us);
        const int64_t helpers = std::min<int64_t>(threads - 1, c.count - 1);
        missing += double(std::max<int64_t>(0, helpers - int64_t(c.arrivals.size())));
        woken += double(c.woken);
        int64_t latest = c.begin;
        for (int64_t a : c.arrivals) {
            arrive.push_back(double(a - c.begin) / us);
            latest = std::max(latest, a);
        }
        arrivals += double(c.arrivals.size());
        if (!c.arrivals.empty()) late.push_back(double(latest - c.begin) / us);
        slept += c.slept;
        if (c.drained) wait.push_back(double(c.end - c.drained) / us);
        double idle = 0;
        for (const auto& [t, last] : c.lastEnd) idle += double(c.end - last);
        idle += double(std::max<int64_t>(0, threads - int64_t(c.lastEnd.size()))) * double(c.end - c.begin);
        tail.push_back(idle / threads / us);
        double before = 0, between = 0;
        int64_t latestEnd = c.begin;
        for (const auto& [t, last] : c.lastEnd) {
            before += double(c.firstBegin.at(t) - c.begin);
            between += double(last - c.firstBegin.at(t) - c.busyTicks.at(t));
            lastItem.push_back(double(last - c.lastBegin.at(t)) / us);
            latestEnd = std::max(latestEnd, last);
        }
        head.push_back(before / threads / us);
        gaps.push_back(between / threads / us);
        wake.push_back(double(c.end - latestEnd) / us);
        for (const auto& [t, len] : c.firstLength) firstItem.push_back(double(len) / us);
    }
    for (double& l : itemLengths) l /= us;
    for (double& l : gathering) l /= us;
    for (double& l : unwinding) l /= us;
    state.counters["gather_us"] = median(gathering);
    state.counters["unwind_us"] = median(unwinding);
    const auto mean = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    state.counters["calls"] = mean(n, double(state.iterations()));
    state.counters["items"] = mean(double(itemLengths.size()), n);
    state.counters["call_us"] = median(span);
    {
        // The median length of each kind of call (by its items) that a quarter of the iterations or
        // more make: callof_<items>, us; and the pool threads it was open to, helpersof_<items>.
        std::map<int64_t, std::vector<double>> byCount;
        std::map<int64_t, int> helpersOf;
        for (const auto& [serial, c] : calls)
            if (c.end) byCount[c.count].push_back(double(c.end - c.begin) / us);
        for (const TraceEvent& e : events)
            if (e.kind == TraceEvent::Call) helpersOf[e.item] = e.helpers;
        for (auto& [items, v] : byCount)
            if (v.size() * 4 >= size_t(n)) {
                state.counters["callof_" + std::to_string(items)] = median(v);
                state.counters["helpersof_" + std::to_string(items)] = helpersOf[items];
            }
    }
    state.counters["item_us"] = median(itemLengths);
    state.counters["first_item_us"] = median(firstItem);
    state.counters["arrive_us"] = median(arrive);
    state.counters["late_us"] = median(late);
    state.counters["slept"] = mean(slept, arrivals);
    state.counters["woken"] = mean(woken, n);
    state.counters["missing"] = mean(missing, n);
    state.counters["wait_us"] = median(wait);
    state.counters["tail_us"] = median(tail);
    state.counters["head_us"] = median(head);
    state.counters["gaps_us"] = median(gaps);
    state.counters["last_item_us"] = median(lastItem);
    state.counters["wake_us"] = median(wake);
    state.counters["busy"] = mean(itemTicks, loop * threads);
    state.counters["serial"] = mean(loop - inCalls, loop);
    if (events.size() == events.capacity()) state.counters["trace_full"] = 1;
}

// The traced calls with each plane part mapping every colour channel of its tiles (the path before
// the parts by channel), workloads 7, 8, 10 and 11.
void BM_OursTracedPlaneParts(benchmark::State& state)
{
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.channelParts = false; });
    BM_OursTraced(state);
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.channelParts = true; });
}

// Ours with each plane part mapping every colour channel of its tiles (the path before the parts
// by channel), workloads 7, 8, 10 and 11, before and after in the same run.
void BM_OursPlaneParts(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(channelParts)});
}

// The same with the pool's idle threads going to sleep while a call still runs (the path before).
void BM_OursTracedSleepInCalls(benchmark::State& state)
{
    poolPathOptions.change([&](PoolPathOptions& o) { o.lookWhileCallsRun = false; });
    BM_OursTraced(state);
    poolPathOptions.change([&](PoolPathOptions& o) { o.lookWhileCallsRun = true; });
}

// The same with the pool's items claimed one at a time (the path before chunked claims), for
// before and after in the same run.
void BM_OursTracedPoolBefore(benchmark::State& state)
{
    poolPathOptions.change([&](PoolPathOptions& o) { o.chunkedClaims = false; });
    BM_OursTraced(state);
    poolPathOptions.change([&](PoolPathOptions& o) { o.chunkedClaims = true; });
}

// Ours with the opaque plane pieces of bicubic maps pixel by pixel (the path before their
// sixteen- and eight-pixel rows), workload 9, before and after in the same run.
void BM_OursPerPixelCubic(benchmark::State& state)
{
    oursWithout(state, {PYRAMID_PATH(cubicSteppedRows)});
}

// Ours with the pool's idle threads going to sleep while a call still runs (the path before), for
// before and after in the same run.
void BM_OursSleepInCalls(benchmark::State& state)
{
    oursWithout(state, {POOL_PATH(lookWhileCallsRun)});
}

// Ours with the pool's threads claiming every item one at a time (the path before chunked
// claims), for before and after in the same run.
void BM_OursPoolBefore(benchmark::State& state)
{
    oursWithout(state, {POOL_PATH(chunkedClaims)});
}

// Ours with every call open to every thread of the pool (the path before the reductions' calls
// took the threads their bytes are worth), for before and after in the same run.
void BM_OursUnboundedThreads(benchmark::State& state)
{
    oursWithout(state, {POOL_PATH(workBoundThreads)});
}

// Ours with each thread of a reduction costing the time of moving state.range(4) KiB
// (PyramidSizeOptions::reductionThreadKiB), for the cost's choice.
void BM_OursReductionShare(benchmark::State& state)
{
    const PyramidSizeOptions saved = pyramidSizeOptions();
    pyramidSizeOptions.change([&](PyramidSizeOptions& o) { o.reductionThreadKiB = uint16_t(state.range(4)); });
    runOursBench(state, false);
    pyramidSizeOptions.set(saved);
}

// Every workload at 1, 16 and 64 Mpx (64 Mpx in 8-bit only, to keep the memory use moderate),
// three depths, one thread and every processor (the x0.5 reductions 0, 3, 4, 5 and 10 and the x2
// maps 1, 11 and 12 also on five threads, to set beside OpenCV on as many; the x2 maps and channel
// nearest at 4 Mpx too; workloads 0, 1, 9, 10 and 11 in 8-bit at 4 Mpx on six threads, 1 and 11
// also from 1 Mpx). Filter with --benchmark_filter, e.g.
// 'BM_.*/0/16/8/1' for workload 0 at 16 Mpx, 8-bit, one thread.
void cases(benchmark::internal::Benchmark* b, bool threads, bool areaOnly, int64_t only = -1)
{
    for (int64_t w = 0; w <= 16; ++w) {
        if (areaOnly && w != 0 && w != 3 && w != 10) continue;
        if (only >= 0 && w != only) continue;
        const bool upscale = w == 1 || w == 11 || w == 12;
        for (int64_t mp : {1, 4, 16, 64})
            for (int64_t depth : {8, 16, 32}) {
                if (mp == 64 && depth != 8) continue;
                if (mp == 4 && !upscale && w != 2 && w != 3 && w != 7 && w != 10) continue;
                b->Args({w, mp, depth, 1});
                if (threads) b->Args({w, mp, depth, 0});
                if (threads && (w == 0 || w == 2 || w == 3 || w == 4 || w == 5 || w == 7 || w == 10 || upscale)) b->Args({w, mp, depth, 5});
            }
        // 8-bit at 4 Mpx on six threads, ours and OpenCV on the same six processors (run under
        // taskset with six of them): the bilinear x0.5 and x2 maps and the bicubic rotation.
        if (threads && (w == 0 || w == 1 || w == 9 || w == 10 || w == 11)) {
            if (w == 0 || w == 9) b->Args({w, 4, 8, 1});
            b->Args({w, 4, 8, 6});
            if (w == 1 || w == 11) b->Args({w, 1, 8, 6});  // x2 into 4 Mpx
        }
    }
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.1);
}

BENCHMARK(BM_Ours)->Apply([](benchmark::internal::Benchmark* b) { cases(b, true, false); });
BENCHMARK(BM_OursSeparateCalls)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 1, 2, 3, 4, 5}) cases(b, true, false, w);
});
BENCHMARK(BM_OursNarrowShards)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 1, 2, 3, 4, 5, 12}) cases(b, true, false, w);
});
BENCHMARK(BM_OursFreshBuffers)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 1, 2, 3, 4, 5, 12}) cases(b, true, false, w);
});
BENCHMARK(BM_OursBefore)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 1, 2, 3, 4, 5, 12}) cases(b, true, false, w);
});
BENCHMARK(BM_OursLockedOpens)->Apply([](benchmark::internal::Benchmark* b) { cases(b, true, false); });
BENCHMARK(BM_OursPerPixel)->Apply([](benchmark::internal::Benchmark* b) { cases(b, true, false, 8); });
BENCHMARK(BM_OursPerPixelWeighted)->Apply([](benchmark::internal::Benchmark* b) {
    cases(b, true, false, 12);
    cases(b, true, false, 13);
    cases(b, true, false, 14);
});
BENCHMARK(BM_OursEarlierWeighted)->Apply([](benchmark::internal::Benchmark* b) { cases(b, true, false, 12); });
BENCHMARK(BM_OursWideTaps)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {11, 12}) cases(b, true, false, w);
});
BENCHMARK(BM_OursEarlierScaled)->Apply([](benchmark::internal::Benchmark* b) {
    cases(b, true, false, 1);
    cases(b, true, false, 11);
});
BENCHMARK(BM_OursEarlierQuarter)->Apply([](benchmark::internal::Benchmark* b) {
    cases(b, true, false, 1);
    cases(b, true, false, 11);
});
BENCHMARK(BM_OursEightEarlierQuarter)->Apply([](benchmark::internal::Benchmark* b) {
    cases(b, true, false, 1);
    cases(b, true, false, 11);
});
BENCHMARK(BM_OursGetDataBlocks)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {1, 11, 12}) cases(b, true, false, w);
});
BENCHMARK(BM_OursEarlierBorders)->Apply([](benchmark::internal::Benchmark* b) { cases(b, true, false, 11); });
BENCHMARK(BM_OursTileSteps)->Apply([](benchmark::internal::Benchmark* b) { cases(b, true, false, 11); });
BENCHMARK(BM_OursCallerFill)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {7, 11}) cases(b, true, false, w);
});
BENCHMARK(BM_OursFilledHalfTiles)->Apply([](benchmark::internal::Benchmark* b) { cases(b, true, false, 10); });
BENCHMARK(BM_OursMappedCells)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {11, 12}) cases(b, true, false, w);
});
BENCHMARK(BM_OursFreshStates)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {11, 12}) cases(b, true, false, w);
});
BENCHMARK(BM_OursEarlierX2)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {1, 11, 12}) cases(b, true, false, w);
});
BENCHMARK(BM_OursCallerDrops)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {1, 11, 12}) cases(b, true, false, w);
});
BENCHMARK(BM_OursEarlierSetups)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {1, 2, 3, 11, 12}) cases(b, true, false, w);
});
BENCHMARK(BM_OursOwnTables)->Apply([](benchmark::internal::Benchmark* b) { cases(b, true, false, 1); });
BENCHMARK(BM_OursEarlierRowLoop)->Apply([](benchmark::internal::Benchmark* b) { cases(b, true, false, 1); });
BENCHMARK(BM_OursEightScaled)->Apply([](benchmark::internal::Benchmark* b) {
    cases(b, true, false, 1);
    cases(b, true, false, 11);
    cases(b, true, false, 12);
    cases(b, true, false, 13);
    cases(b, true, false, 14);
});
BENCHMARK(BM_OursEarlierHalving)->Apply([](benchmark::internal::Benchmark* b) {
    cases(b, true, false, 0);
    cases(b, true, false, 10);
});
BENCHMARK(BM_OursEarlierBoxed)->Apply([](benchmark::internal::Benchmark* b) {
    cases(b, true, false, 11);
    cases(b, true, false, 15);
    cases(b, true, false, 16);
});
BENCHMARK(BM_OursEarlierWindowed)->Apply([](benchmark::internal::Benchmark* b) {
    cases(b, true, false, 14);
    cases(b, true, false, 16);
});
BENCHMARK(BM_OursPlainHalfRows)->Apply([](benchmark::internal::Benchmark* b) {
    cases(b, true, false, 0);
    cases(b, true, false, 10);
});
BENCHMARK(BM_OursAVX2HalfRows)->Apply([](benchmark::internal::Benchmark* b) {
    cases(b, true, false, 0);
    cases(b, true, false, 10);
});
BENCHMARK(BM_OursPlainPartRows)->Apply([](benchmark::internal::Benchmark* b) {
    cases(b, true, false, 0);
    cases(b, true, false, 10);
});
BENCHMARK(BM_OursGeneralHalfEdges)->Apply([](benchmark::internal::Benchmark* b) {
    cases(b, true, false, 0);
    cases(b, true, false, 10);
});
BENCHMARK(BM_OursEarlierHalfEdges)->Apply([](benchmark::internal::Benchmark* b) {
    cases(b, true, false, 0);
    cases(b, true, false, 10);
});
BENCHMARK(BM_OursLoopedHalfRows)->Apply([](benchmark::internal::Benchmark* b) {
    cases(b, true, false, 0);
    cases(b, true, false, 10);
});
BENCHMARK(BM_OursEarlierHalfRounds)->Apply([](benchmark::internal::Benchmark* b) {
    cases(b, true, false, 0);
    cases(b, true, false, 10);
});
BENCHMARK(BM_OursEarlierReductions)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 3, 4, 5, 10}) cases(b, true, false, w);
});
BENCHMARK(BM_OursEarlierNearest)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {2, 3}) cases(b, true, false, w);
});
BENCHMARK(BM_OursUnpairedRuns)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {2, 3}) cases(b, true, false, w);
});
BENCHMARK(BM_OursTileColumns)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {2, 3}) cases(b, true, false, w);
});
BENCHMARK(BM_OursRowByRow)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {2, 3}) cases(b, true, false, w);
});
BENCHMARK(BM_OursSpanAlone)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {2, 3}) cases(b, true, false, w);
});
BENCHMARK(BM_OursFreshPlans)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {2, 3}) cases(b, true, false, w);
});
BENCHMARK(BM_OursCachedStores)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {2, 3}) cases(b, true, false, w);
});
BENCHMARK(BM_OursNoWriteFetches)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {2, 3}) cases(b, true, false, w);
});
BENCHMARK(BM_OursEarlierStores)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {2, 3}) cases(b, true, false, w);
});
BENCHMARK(BM_OursEarlierRelease)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 3, 4, 5, 10}) cases(b, true, false, w);
});
BENCHMARK(BM_OursSeparateDrops)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {1, 2, 11, 12}) cases(b, true, false, w);
});
BENCHMARK(BM_OursEarlierDrops)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {1, 2, 11, 12}) cases(b, true, false, w);
});
BENCHMARK(BM_OursEvenParts)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 3, 4, 5, 10}) cases(b, true, false, w);
});
BENCHMARK(BM_OursEarlierFill)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 10}) cases(b, true, false, w);
});
BENCHMARK(BM_OursLockedFresh)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 3, 4, 5, 10}) cases(b, true, false, w);
});
BENCHMARK(BM_OursBlockFirstChecks)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 10}) cases(b, true, false, w);
});
BENCHMARK(BM_OursEarlierOpens)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 3, 4, 5, 10}) cases(b, true, false, w);
});
BENCHMARK(BM_OursEarlierCalls)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 3, 4, 5, 10}) cases(b, true, false, w);
});
BENCHMARK(BM_OursEarlierWriterOpens)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 1, 2, 11, 12}) cases(b, true, false, w);
});
BENCHMARK(BM_OursEarlierDescriptors)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 1, 3}) cases(b, true, false, w);
});
BENCHMARK(BM_OursHeapDescriptors)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 1, 3}) cases(b, true, false, w);
});
BENCHMARK(BM_OursSortedRelease)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 1, 3}) cases(b, true, false, w);
});
BENCHMARK(BM_OursKeptDestination)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 3, 4, 5}) cases(b, true, false, w);
});
BENCHMARK(BM_OursEarlierRotNearest)->Apply([](benchmark::internal::Benchmark* b) { cases(b, true, false, 7); });
BENCHMARK(BM_OursCopiedBlocks)->Apply([](benchmark::internal::Benchmark* b) { cases(b, true, false, 7); });
BENCHMARK(BM_OursNarrowOffsets)->Apply([](benchmark::internal::Benchmark* b) { cases(b, true, false, 7); });
BENCHMARK(BM_OursSingleGathers)->Apply([](benchmark::internal::Benchmark* b) { cases(b, true, false, 7); });
BENCHMARK(BM_OursTraced)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12}) cases(b, true, false, w);
});
BENCHMARK(BM_OursTracedPlaneParts)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {7, 8, 10, 11}) cases(b, true, false, w);
});
BENCHMARK(BM_OursPlaneParts)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {7, 8, 10, 11}) cases(b, true, false, w);
});
BENCHMARK(BM_OursTracedPoolBefore)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 1, 2, 3, 4, 5, 7, 10, 11, 12}) cases(b, true, false, w);
});
BENCHMARK(BM_OursTracedSleepInCalls)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 1, 2, 3, 4}) cases(b, true, false, w);
});
BENCHMARK(BM_OursSleepInCalls)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 1, 2, 3, 4}) cases(b, true, false, w);
});
BENCHMARK(BM_OursPerPixelCubic)->Apply([](benchmark::internal::Benchmark* b) { cases(b, true, false, 9); });
BENCHMARK(BM_OursPoolBefore)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 1, 2, 3, 4, 5, 7, 10, 11, 12}) cases(b, true, false, w);
});
BENCHMARK(BM_OursUnboundedThreads)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 3, 4, 5, 10, 11}) cases(b, true, false, w);
});
BENCHMARK(BM_OursReductionShare)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 10})
        for (int64_t mp : {1, 4, 16})
            for (int64_t kib : {64, 128, 192, 256, 384, 512}) b->Args({w, mp, 8, 0, kib});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.1);
});
BENCHMARK(BM_OpenCV)->Apply([](benchmark::internal::Benchmark* b) { cases(b, true, false); });
// Ours and OpenCV on 2 to 14 threads, 8-bit, 1, 4 and 16 Mpx: where a call stops gaining from
// more threads (workload 10, and the x2 map 11 and channel bilinear x0.5 0 beside it). Ours takes
// its bound on these threads too (BM_OursUnboundedThreads for every thread asked for).
void threadSweep(benchmark::internal::Benchmark* b)
{
    for (int64_t w : {0, 10, 11})
        for (int64_t mp : {1, 4, 16})
            for (int64_t t : {2, 3, 4, 6, 8, 10, 12, 14}) b->Args({w, mp, 8, t});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.1);
}
BENCHMARK(BM_Ours)->Name("BM_OursThreadSweep")->Apply(threadSweep);
BENCHMARK(BM_OpenCV)->Name("BM_OpenCVThreadSweep")->Apply(threadSweep);

BENCHMARK(BM_OpenCVArea)->Apply([](benchmark::internal::Benchmark* b) { cases(b, true, true); });
BENCHMARK(BM_OpenCVKeptDestination)->Apply([](benchmark::internal::Benchmark* b) { cases(b, true, false); });
BENCHMARK(BM_OursColdSource)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 3, 4, 5, 10}) cases(b, true, false, w);
});
BENCHMARK(BM_OursColdHalfNoFetch)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 10}) cases(b, true, false, w);
});
BENCHMARK(BM_OursHalfNoFetch)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 10}) cases(b, true, false, w);
});
BENCHMARK(BM_OursCachedHalfStores)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 10}) cases(b, true, false, w);
});
BENCHMARK(BM_OursColdCachedHalfStores)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 10}) cases(b, true, false, w);
});
BENCHMARK(BM_OpenCVColdSource)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t w : {0, 3, 4, 5, 10}) cases(b, true, false, w);
});
#ifdef NEMRO_HAVE_VIPS
BENCHMARK(BM_Vips)->Apply([](benchmark::internal::Benchmark* b) { cases(b, false, false); });
#endif

// The affine rows on sources of 256 and 512 pixels a side, one thread: source and destination
// mostly stay in the last-level cache, so that the rows' own speed shows through the memory
// traffic of a shared machine (axis-aligned x2 rows 1, 11, 12 and the weighted rows before the
// pairs; rotated nearest 7, and with the blocks copied its gathers through block offsets;
// rotated bilinear 8 and weighted 13).
void cacheSized(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> workloads)
{
    for (int64_t w : workloads)
        for (int64_t side : {-256, -512})
            for (int64_t depth : {8, 16, 32}) b->Args({w, side, depth, 1});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.05);
}
BENCHMARK(BM_Ours)->Name("BM_OursCacheSized")->Apply([](benchmark::internal::Benchmark* b) { cacheSized(b, {1, 7, 8, 11, 12, 13}); });
BENCHMARK(BM_OursEarlierWeighted)->Name("BM_OursEarlierWeightedCacheSized")->Apply([](benchmark::internal::Benchmark* b) {
    cacheSized(b, {12});
});
BENCHMARK(BM_OursCopiedBlocks)->Name("BM_OursCopiedBlocksCacheSized")->Apply([](benchmark::internal::Benchmark* b) {
    cacheSized(b, {7});
});

}  // namespace
