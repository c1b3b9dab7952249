// Whole-plane work split over the worker pool gives the same bits on one thread as on many:
// blur, histograms, rescaling, colour conversion of planes and pyramid level builds, on every
// sample type, sizes around the tile size and large ones, flat tiles beside noise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "datastorage/filters/Bluring.h"
#include "datastorage/filters/Histogram.h"
#include "datastorage/foundation/PathOptions.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PathOptions.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pyramid/AffineTransform.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/pyramid/PathOptions.h"
#include "datastorage/pyramid/PlaneRescale.h"
#include "datastorage/pyramid/ScaleData.h"
#include "PlaneNoise.h"
#include "support/Random.h"

namespace ThreadCountTestLocal {

using namespace Nemro::DataStorage;
using Nemro::ISize;
using Nemro::TestSupport::Random;

namespace {

// Flattens a plane into one byte string so that two planes can be compared bit for bit, with no
// tolerance for float samples. Channels follow each other in the order channelSet gives them, each
// as rows without padding, so two results are comparable only when their planes have the same
// format and size.
std::vector<unsigned char> planeBytes(const PixelPlane& plane)
{
    std::vector<unsigned char> all;
    for (Channel id : plane.channelSet(FilterAll)) {
        const DataChannel* c = plane.channelReadOnly(id);
        const int es = channelTypeSize(c->type());
        // The cast comes first so that the whole product is computed in size_t. A 63x65 channel of
        // 16-bit samples takes 63 * 65 * 2 = 8190 bytes, with a row stride of 126.
        std::vector<unsigned char> buf(std::size_t(c->width()) * c->height() * es);
        getData(*c, c->bounds(), buf.data(), unsigned(c->width() * es));
        all.insert(all.end(), buf.begin(), buf.end());
    }
    return all;
}

// Runs `work` with one thread, three and every thread, and expects the same result from each.
template <typename Result>
void expectSameOnAnyThreads(const std::function<Result()>& work, const std::string& what)
{
    // The thread count is global to the process, so it is saved here and put back at the end for
    // the tests that follow. The one-thread result is the reference. work runs three times in all,
    // so it has to build its own output on each call; a destination kept between calls would carry
    // one run's pixels into the next. The check is an EXPECT, which does not return early, so a
    // mismatch still reaches the restoring call.
    const int saved = workThreadCount();
    setWorkThreadCount(1);
    const Result one = work();
    for (int threads : {3, 64}) {
        setWorkThreadCount(threads);
        EXPECT_TRUE(work() == one) << what << ", " << threads << " threads";
    }
    setWorkThreadCount(saved);
}

// Tiles are 64 pixels on a side. 63x65 is one tile wide and two high with a last row of one pixel,
// 65x64 is two wide and one high, and 1100x900 spans 18 x 15 = 270 tiles, enough to be shared
// among many threads.
const std::vector<ISize> kSizes = {ISize(1, 1), ISize(63, 65), ISize(65, 64), ISize(1100, 900)};

// Text for failure messages: the numeric sample type and the size, ending for example in "63x65".
std::string label(int type, ISize s) { return "type " + std::to_string(type) + " " + std::to_string(s.width) + "x" + std::to_string(s.height); }

}  // namespace

TEST(ThreadCount, BlurIsTheSameOnAnyNumberOfThreads)
{
    // The seed is fixed, so a failure can be repeated with the same noise.
    Random rng(1501);
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat})
        for (ISize size : kSizes) {
            // Made once outside the lambda, so the runs with 1, 3 and 64 threads all blur the same
            // source.
            const PixelPlane src = ChannelTest::noisyRgbPlane(rng, type, size, true);
            for (float sigma : {1.5f, 12.0f}) {
                expectSameOnAnyThreads<std::vector<unsigned char>>(
                    [&] {
                        // Each run starts from a copy of the source, so pixels that a run failed
                        // to write would hold source values and not the output of the run before.
                        PixelPlane dst(src);
                        const RectT<int> all = src.bounds();
                        // The sample type is known only at run time while the blur takes it as a
                        // template argument, hence one branch for each type. The two sigmas
                        // differ, 1.5 with 0.75 and 12 with 6, so the two directions do not share
                        // one kernel width.
                        if (type == TypeUInt8)
                            Bluring_CLT<unsigned char, PixelPlane, PixelPlane>(src, dst, {sigma, sigma * 0.5f}, all, ChannelSet{Red, Green, Blue, Alpha}, all, nullptr, true, true);
                        else if (type == TypeUInt16)
                            Bluring_CLT<unsigned short, PixelPlane, PixelPlane>(src, dst, {sigma, sigma * 0.5f}, all, ChannelSet{Red, Green, Blue, Alpha}, all, nullptr, true, true);
                        else
                            Bluring_CLT<float, PixelPlane, PixelPlane>(src, dst, {sigma, sigma * 0.5f}, all, ChannelSet{Red, Green, Blue, Alpha}, all, nullptr, true, true);
                        return planeBytes(dst);
                    },
                    "blur " + label(type, size));
            }
        }
}

TEST(ThreadCount, HistogramsAreTheSameOnAnyNumberOfThreads)
{
    Random rng(1502);
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat})
        for (ISize size : kSizes)
            for (bool alpha : {false, true}) {
                const PixelPlane plane = ChannelTest::noisyRgbPlane(rng, type, size, alpha);
                expectSameOnAnyThreads<std::vector<std::vector<int32_t>>>(
                    [&] {
                        // The histogram object is built inside the lambda, so each thread count
                        // has to gather its counts anew and cannot return ones kept from an
                        // earlier run.
                        HistogramData h;
                        h.Init(ChannelSet{Red, Green, Blue, HistogramLuminosity, HistogramCombined}, false);
                        h.Validate(plane, nullptr);
                        std::vector<std::vector<int32_t>> bins;
                        // Collects the bins of each entry in stats, in index order. Comparing the
                        // nested vectors also compares the number of histograms and the number of
                        // bins in each, besides the counts.
                        for (std::size_t i = 0; i < h.stats.size(); ++i) bins.push_back(h.GetByIndex(int(i)).bins);
                        return bins;
                    },
                    "histogram " + label(type, size));
            }
}

// Every channel rescaling method, enlarging and reducing, whole channels and parts of them.
TEST(ThreadCount, ChannelRescalingIsTheSameOnAnyNumberOfThreads)
{
    Random rng(1503);
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat, TypeDouble})
        for (ISize size : kSizes) {
            // The noise plane is not asked for double samples. For TypeDouble a float plane is
            // made, and its Red channel is widened below; for the other types that channel is used
            // as it is.
            const PixelPlane plane = ChannelTest::noisyRgbPlane(rng, type == TypeDouble ? TypeFloat : type, size, false);
            DataChannel src(size, type);
            if (type == TypeDouble) {
                std::vector<float> f(std::size_t(size.width) * size.height);
                getData(*plane.channelReadOnly(Red), plane.bounds(), f.data(), unsigned(size.width * 4));
                // Going from float to double is exact, so the double channel holds the same noise
                // values. The strides change with the sample size, 4 bytes for each sample when
                // reading and 8 when writing.
                const std::vector<double> d(f.begin(), f.end());
                setData(src, src.bounds(), d.data(), unsigned(size.width * 8));
            } else {
                src = *plane.channelReadOnly(Red);
            }
            const RectT<int> all = src.bounds();
            // Half sizes round up, so an odd last column or row still gets a destination pixel:
            // 65x64 gives 33x32, and 1x1 stays 1x1.
            const RectT<int> half(0, 0, (size.width + 1) / 2, (size.height + 1) / 2);
            // One rescaling call as a table row: the size of the new destination, the rectangles
            // to write and to read, and the scaleData instantiation. The instantiations share one
            // signature, so a plain function pointer is enough to choose the method.
            struct Case {
                const char* name;
                ISize to;
                RectT<int> dstRect, srcRect;
                bool (*scale)(DataChannel*, const DataChannel*, const RectT<int>&, const RectT<int>&);
            };
            // Both sides of up come to twice the source plus one, so 63x65 becomes 127x131 and the
            // ratio is not a whole number. down divides by three rounding up, so 65x64 becomes
            // 22x22 and no side falls to zero.
            const ISize up(size.width * 2 + 1, size.height * 2 - 1 + 2), down((size.width + 2) / 3, (size.height + 2) / 3);
            // Rectangles are left, top, right, bottom, with right and bottom exclusive. The last
            // row leaves out destination column 0 and source row 0: for 1100x900 it fills columns
            // 1 to 366 of a 367x300 channel from source rows 1 to 899. For a 1x1 source both of
            // its rectangles are empty, so that case also covers a call with nothing to do.
            const Case cases[] = {
                {"halve mean", half.size(), half, all, &scaleData<ScaleHalveMean>},
                {"halve pick", half.size(), half, all, &scaleData<ScaleHalvePick>},
                {"nearest up", up, RectT<int>(0, 0, up.width, up.height), all, &scaleData<ScaleNearest>},
                {"bicubic up", up, RectT<int>(0, 0, up.width, up.height), all, &scaleData<ScaleBicubic>},
                {"bicubic down", down, RectT<int>(0, 0, down.width, down.height), all, &scaleData<ScaleBicubic>},
                {"boxed down", down, RectT<int>(0, 0, down.width, down.height), all, &scaleData<ScaleBoxed>},
                {"boxed half", half.size(), half, all, &scaleData<ScaleBoxed>},
                {"boxed part", down, RectT<int>(1, 0, down.width, down.height), RectT<int>(0, 1, size.width, size.height), &scaleData<ScaleBoxed>},
            };
            for (const Case& c : cases)
                expectSameOnAnyThreads<std::vector<unsigned char>>(
                    [&] {
                        // A new destination for each run. The whole channel is read back,
                        // including what lies outside dstRect, so a stray write beyond the
                        // rectangle that depends on the thread count shows up as well.
                        DataChannel dst(c.to, type);
                        c.scale(&dst, &src, c.dstRect, c.srcRect);
                        const int es = channelTypeSize(type);
                        std::vector<unsigned char> bytes(std::size_t(c.to.width) * c.to.height * es);
                        getData(dst, dst.bounds(), bytes.data(), unsigned(c.to.width * es));
                        return bytes;
                    },
                    std::string(c.name) + " " + label(type, size));
        }
}

// Pyramid levels are built by halving: every level the same on any number of threads.
TEST(ThreadCount, PyramidLevelsAreTheSameOnAnyNumberOfThreads)
{
    Random rng(1504);
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat}) {
        // 1300x700 covers 21 x 11 tiles, with the last column and the last row of tiles only
        // partly filled.
        const PixelPlane plane = ChannelTest::noisyRgbPlane(rng, type, ISize(1300, 700), true);
        expectSameOnAnyThreads<std::vector<std::vector<unsigned char>>>(
            [&] {
                // The pyramid is both built and read inside the lambda, so the levels are computed
                // under the thread count being tested, whether that happens in the constructor or
                // on first access.
                DataPyramid pyramid(plane);
                std::vector<std::vector<unsigned char>> levels;
                for (int i = 0; i < pyramid.levelCount(); ++i) {
                    const PyramidLevel& level = pyramid.level(i);
                    for (Channel id : {Red, Green, Blue, Alpha}) {
                        const DataChannel* c = level.channelReadOnly(level.bounds(), id);
                        // A channel that a level does not have is skipped. If it were absent at
                        // one thread count only, the list of byte strings would be shorter there
                        // and the comparison would fail.
                        if (!c) continue;
                        const int es = channelTypeSize(c->type());
                        std::vector<unsigned char> bytes(std::size_t(c->width()) * c->height() * es);
                        getData(*c, c->bounds(), bytes.data(), unsigned(c->width() * es));
                        levels.push_back(std::move(bytes));
                    }
                }
                return levels;
            },
            "pyramid " + label(type, ISize(1300, 700)));
    }
}

// The plane's bytes followed by the channel's rows.
std::vector<unsigned char> planeAndChannelBytes(const PixelPlane& plane, const DataChannel& ch)
{
    // Lets one comparison cover both overloads of a transform, the one on a plane and the one on a
    // single channel. The two outputs keep a fixed order, so equal strings mean that both are
    // equal.
    std::vector<unsigned char> bytes = planeBytes(plane);
    const int es = channelTypeSize(ch.type());
    const ISize size = ch.size();
    std::vector<unsigned char> c(std::size_t(size.width) * size.height * es);
    getData(ch, ch.bounds(), c.data(), unsigned(size.width * es));
    bytes.insert(bytes.end(), c.begin(), c.end());
    return bytes;
}

// One affine kernel (0 nearest, 1 bilinear, 2 bicubic) over a channel (fill 0) and a plane.
template <typename T>
void transformBoth(int kernel, const DataChannel& s, DataChannel& ch, const PixelPlane& src, PixelPlane& dst,
                   const RectT<int>& r, const Nemro::tAffineTransform<double>& m)
{
    // T has to match the sample type of the channels and planes passed in; the callers pick it
    // from the run-time type. Only the rectangle r is requested, so repeated calls with separate
    // rectangles can build up one pair of outputs. Values of kernel other than 0 and 1 take the
    // bicubic branch.
    if (kernel == 0) {
        nearestTransform<T>(s, ch, r, m, nullptr, T(0));
        nearestTransform<T, PixelPlane, PixelPlane>(src, dst, r, m, nullptr, nullptr);
    } else if (kernel == 1) {
        bilinearTransform<T>(s, ch, r, m, nullptr, T(0));
        bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, r, m, nullptr, nullptr);
    } else {
        bicubicTransform<T>(s, ch, r, m, nullptr, T(0), true);
        bicubicTransform<T, PixelPlane, PixelPlane>(src, dst, r, m, nullptr, nullptr);
    }
}

// Affine transforms of channels and planes with every kernel: a rotation, a strong reduction
// (box pre-reduction) and an enlargement, partly outside the source.
TEST(ThreadCount, AffineTransformsAreTheSameOnAnyNumberOfThreads)
{
    Random rng(1506);
    using M = Nemro::tAffineTransform<double>;
    const M rot = M::rotation(0.5);
    // The matrices lead from destination to source, as the halving matrices further down show.
    // Scaling by 3.3 therefore reduces: destination column 100 reads near source column 330, and
    // columns from about 273 on fall beyond the 900-pixel width. The factors near 0.4 enlarge, and
    // their offset of -20 places the first destination pixel left of the source.
    const M maps[] = {M(rot.m11, rot.m12, rot.m21, rot.m22, 300.0, -200.0), M::scaling(3.3, 2.7), M(0.4, 0.05, -0.03, 0.45, -20.0, 10.0)};
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat}) {
        const PixelPlane src = ChannelTest::noisyRgbPlane(rng, type, ISize(900, 700), true);
        const ISize to(1000, 800);
        for (const M& m : maps)
            for (int kernel = 0; kernel < 3; ++kernel) {
                expectSameOnAnyThreads<std::vector<unsigned char>>(
                    [&] {
                        // Both outputs are new for each run and the transforms cover their full
                        // bounds, with pixels that map outside the source compared along with the
                        // rest.
                        PixelPlane dst(src.pixelFormat(FilterAll), to);
                        const RectT<int> all = dst.bounds();
                        DataChannel ch(to, type);
                        const DataChannel& s = *src.channelReadOnly(Red);
                        // The argument only carries a type: decltype(zero) becomes the template
                        // argument of transformBoth, and the value itself is not used.
                        auto run = [&](auto zero) { transformBoth<decltype(zero)>(kernel, s, ch, src, dst, all, m); };
                        if (type == TypeUInt8) run(uint8_t());
                        else if (type == TypeUInt16) run(uint16_t());
                        else run(float());
                        return planeAndChannelBytes(dst, ch);
                    },
                    "affine kernel " + std::to_string(kernel) + " " + label(type, to));
            }
    }
}

// Parts of an affine transform take runs of tiles that may end inside a tile row: a result made
// one destination tile per call (each call a part of its own) equals the whole call's.
TEST(ThreadCount, AffineTransformsTileByTileEqualTheWholeCall)
{
    Random rng(1508);
    using M = Nemro::tAffineTransform<double>;
    const M rot = M::rotation(0.5);
    const M maps[] = {M(rot.m11, rot.m12, rot.m21, rot.m22, 60.0, -40.0), M::scaling(2.3, 1.7)};
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat}) {
        const PixelPlane src = ChannelTest::noisyRgbPlane(rng, type, ISize(260, 190), true);
        // 193 = 3 * 64 + 1 and 130 = 2 * 64 + 2, so there are 4 x 3 tiles, the last column one
        // pixel wide and the last row two pixels high.
        const ISize to(193, 130);  // tiles cut by both edges
        for (const M& m : maps)
            for (int kernel = 0; kernel < 3; ++kernel) {
                // Builds the result with one call over the whole destination or with one call for
                // each tile. Both ways run under the thread count already in force, since this
                // test changes how the work is cut into calls and not the number of threads.
                const auto result = [&](bool byTiles) {
                    PixelPlane dst(src.pixelFormat(FilterAll), to);
                    DataChannel ch(to, type);
                    const DataChannel& s = *src.channelReadOnly(Red);
                    std::vector<RectT<int>> rects;
                    if (!byTiles) rects.push_back(dst.bounds());
                    else
                        for (int y = 0; y < to.height; y += 64)
                            for (int x = 0; x < to.width; x += 64) rects.push_back(RectT<int>(x, y, x + 64, y + 64) & dst.bounds());
                    auto run = [&](auto zero) {
                        // All rectangles write into the same dst and ch, so a call that touched
                        // pixels outside its own rectangle could spoil a neighbour that is already
                        // done.
                        for (const RectT<int>& r : rects) transformBoth<decltype(zero)>(kernel, s, ch, src, dst, r, m);
                    };
                    if (type == TypeUInt8) run(uint8_t());
                    else if (type == TypeUInt16) run(uint16_t());
                    else run(float());
                    return planeAndChannelBytes(dst, ch);
                };
                EXPECT_TRUE(result(false) == result(true)) << "affine kernel " << kernel << " " << label(type, to);
            }
    }
}

// Whole-plane reductions by area sums and channel box reductions.
TEST(ThreadCount, PlaneReductionsAreTheSameOnAnyNumberOfThreads)
{
    Random rng(1507);
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat})
        for (ISize size : {ISize(65, 63), ISize(1500, 1100)}) {
            const PixelPlane src = ChannelTest::noisyRgbPlane(rng, type, size, true);
            // The ratios are uneven on purpose of the area sums: 65x63 becomes 26x21, so a
            // destination pixel covers 2.5 source columns and 3 rows. The lower bound of 1 keeps a
            // side from becoming zero.
            const ISize to(std::max(1, size.width * 2 / 5), std::max(1, size.height / 3));
            expectSameOnAnyThreads<std::vector<unsigned char>>(
                [&] {
                    PixelPlane dst(src.pixelFormat(FilterAll), to);
                    // The sizes round up to leave a pixel for an incomplete last box. With factors
                    // 3 and 2, 65x63 becomes 22x32, where the last column has only two source
                    // columns left and the last row one source row.
                    DataChannel boxed(ISize((size.width + 2) / 3, (size.height + 1) / 2), type);
                    DataChannel halved(ISize((size.width + 1) / 2, (size.height + 1) / 2), type);
                    if (type == TypeUInt8) {
                        rescaleSumming<uint8_t, PixelPlane, PixelPlane>(src, dst, nullptr, true);
                        reduceBoxed<uint8_t>(src.channelReadOnly(Red), &boxed, 3, 2, nullptr);
                        reduceBoxed<uint8_t>(src.channelReadOnly(Red), &halved, 2, 2, nullptr);
                    } else if (type == TypeUInt16) {
                        rescaleSumming<uint16_t, PixelPlane, PixelPlane>(src, dst, nullptr, true);
                        reduceBoxed<uint16_t>(src.channelReadOnly(Red), &boxed, 3, 2, nullptr);
                        reduceBoxed<uint16_t>(src.channelReadOnly(Red), &halved, 2, 2, nullptr);
                    } else {
                        rescaleSumming<float, PixelPlane, PixelPlane>(src, dst, nullptr, true);
                        reduceBoxed<float>(src.channelReadOnly(Red), &boxed, 3, 2, nullptr);
                        reduceBoxed<float>(src.channelReadOnly(Red), &halved, 2, 2, nullptr);
                    }
                    std::vector<unsigned char> bytes = planeBytes(dst);
                    const int es = channelTypeSize(type);
                    // The two box reductions follow the plane in a fixed order, so one byte string
                    // covers the three results.
                    for (const DataChannel* r : {&boxed, &halved}) {
                        std::vector<unsigned char> c(std::size_t(r->width()) * r->height() * es);
                        getData(*r, r->bounds(), c.data(), unsigned(r->width() * es));
                        bytes.insert(bytes.end(), c.begin(), c.end());
                    }
                    return bytes;
                },
                "reductions " + label(type, size));
        }
}

// Reductions by 2 whose parts take a number of tiles that depends on the call's size (channel
// nearest, and the fused x0.5 rows of channel and plane bilinear: about a sixteenth of the
// call's tiles, at least 4, about 16 at most), for destinations of one tile, of 72 (parts of 4),
// 121 (parts of 8) and 324 tiles (parts of 17), with edges that cut tiles: on 1, 3 and 64 threads,
// in parts of one size and with the last parts shorter (parallelTaperedRanges), the bilinear
// results equal the paths before the fused rows on one thread (which split the tiles their own
// way), nearest equals the per-sample rule, and the box means and the export box reduction
// equal their parts of one size on one thread.
TEST(ThreadCount, HalvingsInPartsSizedByTheCallGiveTheReferenceOnAnyNumberOfThreads)
{
    Random rng(1509);
    using M = Nemro::tAffineTransform<double>;
#ifdef __SANITIZE_THREAD__
    // ThreadSanitizer slows code down a great deal, so its build runs fewer sizes, though still
    // one pixel, a single destination tile (129x127 halves to 64x63) and a destination of many
    // tiles.
    const std::vector<ISize> sizes = {ISize(1, 1), ISize(129, 127), ISize(1300, 1290)};
#else
    const std::vector<ISize> sizes = {ISize(1, 1), ISize(63, 65), ISize(129, 127), ISize(1100, 1000), ISize(1300, 1290),
                                      ISize(2200, 2180)};
#endif
    // Rounds to the nearest integer with halves going away from zero: 0.5 gives 1 and -0.5 gives
    // -1. A plain cast would cut both to 0.
    auto roundAway = [](float v) { return v >= 0.0f ? int(v + 0.5f) : int(v - 0.5f); };
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat})
        for (ISize size : sizes)
            for (bool alpha : {false, true}) {
                const PixelPlane src = ChannelTest::noisyRgbPlane(rng, type, size, alpha);
                const DataChannel& ch = *src.channelReadOnly(Blue);
                const int es = channelTypeSize(type);
                // Rounds down here, so an odd source does not halve exactly, and a one-pixel side
                // stays at 1.
                const ISize half(std::max(1, size.width / 2), std::max(1, size.height / 2));
                // The scale is the true ratio of the sides and not a constant 2: 129x127 into
                // 64x63 gives 129 / 64 = 2.015625 across and about 2.0159 down, while 1100x1000
                // gives exactly 2 both ways.
                const M halving = M::scaling(double(size.width) / half.width, double(size.height) / half.height);
                // Computes the channel and the plane result under whatever path options and thread
                // count are set at the moment of the call. The same lambda can thus produce the
                // reference and the results checked against it, and changing an option between
                // calls is what makes them differ in path.
                auto bilinears = [&] {
                    PixelPlane plane(src.pixelFormat(FilterAll), half);
                    DataChannel channel(half, type);
                    auto run = [&](auto zero) {
                        using T = decltype(zero);
                        bilinearTransform<T>(ch, channel, channel.bounds(), halving, nullptr, T(0));
                        bilinearTransform<T, PixelPlane, PixelPlane>(src, plane, plane.bounds(), halving, nullptr, nullptr);
                    };
                    if (type == TypeUInt8) run(uint8_t());
                    else if (type == TypeUInt16) run(uint16_t());
                    else run(float());
                    return planeAndChannelBytes(plane, channel);
                };
                // The box means of the channel and its export reduction, side by side.
                auto boxes = [&] {
                    DataChannel means(half, type), reduced(half, type);
                    scaleData<ScaleBoxed>(&means, &ch, means.bounds(), ch.bounds());
                    if (type == TypeUInt8) reduceBoxed<uint8_t>(&ch, &reduced, 2, 2, nullptr);
                    else if (type == TypeUInt16) reduceBoxed<uint16_t>(&ch, &reduced, 2, 2, nullptr);
                    else reduceBoxed<float>(&ch, &reduced, 2, 2, nullptr);
                    // Room for two results of equal size. For 64x63 with 16-bit samples each takes
                    // 8064 bytes, so the export reduction starts at byte 8064 of 16128.
                    std::vector<unsigned char> bytes(std::size_t(half.width) * half.height * es * 2);
                    getData(means, means.bounds(), bytes.data(), unsigned(half.width * es));
                    getData(reduced, reduced.bounds(), bytes.data() + bytes.size() / 2, unsigned(half.width * es));
                    return bytes;
                };
                const int saved = workThreadCount();
                setWorkThreadCount(1);
                // The order of these steps matters. The bilinear reference is taken with halfRows
                // off, then the option is turned on and stays on; if it stayed off, the loop below
                // would compare the earlier path with itself.
                pyramidPathOptions.change([&](PyramidPathOptions& o) { o.halfRows = false; });
                const std::vector<unsigned char> earlier = bilinears();
                pyramidPathOptions.change([&](PyramidPathOptions& o) { o.halfRows = true; });
                // The box reference needs parts of one size, so tapering is turned off before
                // boxes() runs. The thread count is still 1 from above.
                poolPathOptions.change([&](PoolPathOptions& o) { o.taperedRanges = false; });
                const std::vector<unsigned char> boxesOnOne = boxes();
                std::vector<unsigned char> samples(std::size_t(size.width) * size.height * es);
                getData(ch, ch.bounds(), samples.data(), unsigned(size.width * es));
                std::vector<unsigned char> rule(std::size_t(half.width) * half.height * es);
                // Nearest is checked against a rule computed here from the raw samples, without
                // calling the scaler, so an error shared by all thread counts would also be found.
                const float sx = float(size.width) / float(half.width), sy = float(size.height) / float(half.height);
                for (int y = 0; y < half.height; ++y)
                    for (int x = 0; x < half.width; ++x) {
                        // Maps the centre of a destination pixel to the source and rounds it. At
                        // an exact ratio of 2, x = 0 gives 0.5 * 2 - 0.5 = 0.5, which rounds to 1,
                        // so the odd columns are picked. For 129 into 64, the last x = 63 gives
                        // about 127.49 and picks 127, inside the source without clamping.
                        const int cx = roundAway((float(x) + 0.5f) * sx - 0.5f), cy = roundAway((float(y) + 0.5f) * sy - 0.5f);
                        // Copies the es bytes of one sample unchanged, which serves the three
                        // sample types alike and keeps float bits exact.
                        std::memcpy(&rule[(std::size_t(y) * half.width + x) * es],
                                    &samples[(std::size_t(cy) * size.width + cx) * es], std::size_t(es));
                    }
                const std::string what = label(type, size) + (alpha ? " with alpha, " : ", ");
                // Parts of one size, and the last parts shorter (parallelTaperedRanges).
                for (bool tapered : {false, true})
                    for (int threads : {1, 3, 64}) {
                        // Each combination sets both global settings again, six in all. The
                        // one-thread rounds matter too: there a bilinear mismatch points to the
                        // fused rows or the split into parts and not to threads running together.
                        poolPathOptions.change([&](PoolPathOptions& o) { o.taperedRanges = tapered; });
                        setWorkThreadCount(threads);
                        const std::string how = what + (tapered ? "shorter last parts, " : "") + std::to_string(threads) + " threads";
                        // Compared bit for bit with the other path, so even a last-bit rounding
                        // difference in float samples fails.
                        EXPECT_TRUE(bilinears() == earlier) << "bilinear " << how;
                        DataChannel nearest(half, type);
                        scaleData<ScaleNearest>(&nearest, &ch, nearest.bounds(), ch.bounds());
                        std::vector<unsigned char> got(rule.size());
                        getData(nearest, nearest.bounds(), got.data(), unsigned(half.width * es));
                        EXPECT_TRUE(got == rule) << "nearest " << how;
                        EXPECT_TRUE(boxes() == boxesOnOne) << "box means " << how;
                    }
                // Puts back tapering and the thread count before the next case, whose bilinear
                // reference is computed before it sets tapering itself.
                poolPathOptions.change([&](PoolPathOptions& o) { o.taperedRanges = true; });
                setWorkThreadCount(saved);
            }
}

// The resampling calls whose parts open their source tiles under a DataChannel::ReadScope
// (without slot locks or read locks) and write fresh destination tiles that replace the shared
// zero tile: on 1, 2, 3, 8 and 64 threads they give the bits of one thread with every tile
// opened the locked way, and give back every handle of the zero tile their new channels took
// (the writers release the replaced zero tiles in batches). Sizes of one pixel, around a tile
// and of many tiles; every sample type; planes with and without alpha.
TEST(ThreadCount, ScopedTileReadsGiveTheBitsOfLockedOpensOnAnyNumberOfThreads)
{
    Random rng(1508);
    using M = Nemro::tAffineTransform<double>;
#ifdef __SANITIZE_THREAD__
    const ISize large(300, 200);
#else
    // 450x330 spans 8 x 6 tiles with narrow last ones, 2 pixels wide and 10 high; the smaller size
    // above spans 5 x 4.
    const ISize large(450, 330);
#endif
    const std::vector<ISize> sizes = {ISize(1, 1), ISize(63, 63), ISize(64, 64), ISize(65, 65), large};
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat})
        for (ISize size : sizes)
            for (bool alpha : {false, true}) {
                const PixelPlane src = ChannelTest::noisyRgbPlane(rng, type, size, alpha);
                const DataChannel& ch = *src.channelReadOnly(Green);
                const ISize half(std::max(1, size.width / 2), std::max(1, size.height / 2));
                const ISize twice(size.width * 2, size.height * 2);
                const M halving = M::scaling(double(size.width) / half.width, double(size.height) / half.height);
                const double c = size.width / 2.0;
                const M rotation = M::translation(-c, -c) * M::rotation(30.0 * M_PI / 180.0) * M::translation(c, c);
                // Runs the whole set of resampling calls and joins their outputs in a fixed order.
                // The channels and planes are local and die before the lambda returns, leaving
                // only bytes; the handle and descriptor counts checked below rely on that.
                auto work = [&] {
                    std::vector<unsigned char> bytes;
                    const int es = channelTypeSize(type);
                    auto take = [&](const DataChannel& d) {
                        std::vector<unsigned char> b(std::size_t(d.width()) * d.height() * es);
                        getData(d, d.bounds(), b.data(), unsigned(d.width() * es));
                        bytes.insert(bytes.end(), b.begin(), b.end());
                    };
                    auto scaled = [&](ISize to, bool (*scale)(DataChannel*, const DataChannel*, const RectT<int>&,
                                                              const RectT<int>&)) {
                        DataChannel d(to, type);
                        scale(&d, &ch, d.bounds(), ch.bounds());
                        take(d);
                    };
                    scaled(twice, &scaleData<ScaleNearest>);
                    scaled(half, &scaleData<ScaleNearest>);
                    scaled(half, &scaleData<ScaleBoxed>);
                    // This size rounds up while half rounds down: a 65x65 source gives 33x33 here
                    // and 32x32 in the two calls before.
                    scaled(ISize((size.width + 1) / 2, (size.height + 1) / 2), &scaleData<ScaleHalveMean>);
                    auto run = [&](auto zero) {
                        using T = decltype(zero);
                        DataChannel reduced(ISize((size.width + 1) / 2, (size.height + 1) / 2), type);
                        reduceBoxed<T>(&ch, &reduced, 2, 2, nullptr);
                        take(reduced);
                        // The first round halves into the smaller size, and the second rotates by
                        // 30 degrees at the source size, where some destination pixels map outside
                        // the source.
                        for (int k = 0; k < 2; ++k) {
                            const M& m = k == 0 ? halving : rotation;
                            const ISize to = k == 0 ? half : size;
                            DataChannel d(to, type);
                            bilinearTransform<T>(ch, d, d.bounds(), m, nullptr, T(0));
                            take(d);
                            PixelPlane p(src.pixelFormat(FilterAll), to);
                            bilinearTransform<T, PixelPlane, PixelPlane>(src, p, p.bounds(), m, nullptr, nullptr);
                            const std::vector<unsigned char> pb = planeBytes(p);
                            bytes.insert(bytes.end(), pb.begin(), pb.end());
                        }
                        PixelPlane p(src.pixelFormat(FilterAll), size);
                        nearestTransform<T, PixelPlane, PixelPlane>(src, p, p.bounds(), rotation, nullptr, nullptr);
                        const std::vector<unsigned char> pb = planeBytes(p);
                        bytes.insert(bytes.end(), pb.begin(), pb.end());
                    };
                    if (type == TypeUInt8) run(uint8_t());
                    else if (type == TypeUInt16) run(uint16_t());
                    else run(float());
                    return bytes;
                };
                // The zero tile that new channels share: the writers' batched releases give back
                // exactly the handles the calls' channels took.
                const DataChannel probe(ISize(1, 1), type);
                // Nothing is written to the probe, so its only tile is still the shared zero tile.
                // The probe has to outlive the checks below: it keeps this pointer valid, and its
                // own handle is part of the starting count.
                const TileDescriptor* zero = probe.pointer_by_number(0);
                // Taken before the first call of work(), so handles held by the probe and by
                // earlier objects are already counted, and a later difference comes from the calls
                // themselves.
                const int32_t zeroHandles = zero->refCount();
                const int saved = workThreadCount();
                setWorkThreadCount(1);
                // The reference is made with scopes off, on one thread. They are turned on again
                // right after, since the runs in the loop are meant to take the scoped path.
                pixelPathOptions.change([&](PixelPathOptions& o) { o.readScopes = false; });
                const std::vector<unsigned char> locked = work();
                pixelPathOptions.change([&](PixelPathOptions& o) { o.readScopes = true; });
                // Read after the locked run, so descriptors that this first run may leave alive
                // belong to the baseline and are not blamed on the scoped runs.
                const int64_t live = TileDescriptor::liveCount();
                for (int threads : {1, 2, 3, 8, 64}) {
                    setWorkThreadCount(threads);
                    EXPECT_TRUE(work() == locked)
                        << label(type, size) << (alpha ? " with alpha, " : ", ") << threads << " threads";
                    // The count has to match exactly: a handle that is not given back leaves it
                    // higher, and one released twice leaves it lower.
                    EXPECT_EQ(zero->refCount(), zeroHandles) << label(type, size) << ", " << threads << " threads";
                    // An upper bound is enough here. Descriptors left over from a run would raise
                    // the count, while a lower one only means that some tiles alive at the
                    // baseline have gone.
                    EXPECT_LE(TileDescriptor::liveCount(), live) << label(type, size) << ", " << threads << " threads";
                }
                // Only the thread count needs restoring, as readScopes was already switched back
                // on before the loop.
                setWorkThreadCount(saved);
            }
}

}  // namespace ThreadCountTestLocal
