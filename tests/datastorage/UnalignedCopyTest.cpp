// Channel copies off the tile grid: the AVX-512 rows straight from the source tiles (and the AVX2
// rows where the processor has no AVX-512), the masked rows of partly written tiles and the split
// over the worker pool give the bits and the tile single-value states of the rows joined through
// a band buffer on the caller.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PathOptions.h"
#include "support/Random.h"

namespace UnalignedCopyTestLocal {

using namespace Nemro;
using namespace Nemro::DataStorage;
using Nemro::TestSupport::Random;

namespace {

// Random samples (finite floats), one whole flat tile, a flat area over parts of two tiles and a
// few rows that are flat only in their first and last samples (the writer's quick check).
DataChannel sourceChannel(Random& rng, int type, ISize size)
{
    const int es = channelTypeSize(type);
    DataChannel c(size, type);
    std::vector<unsigned char> bytes(size_t(size.width) * size.height * es);
    for (auto& b : bytes) b = uint8_t(rng.uniform(0, 255));
    if (type == -3)
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4) bytes[i + 3] &= 0x3F;
    if (type == -4)
        for (size_t i = 0; i + 8 <= bytes.size(); i += 8) bytes[i + 7] &= 0x3F;
    setData(c, c.bounds(), bytes.data(), unsigned(size.width * es));
    const std::vector<unsigned char> value(size_t(es), 0x21);
    c.fillRect(IRect(64, 0, 128, 64), value.data());
    c.fillRect(IRect(0, 64, 70, 100), value.data());
    return c;
}

struct Result {
    std::vector<unsigned char> samples;
    std::vector<int> states;    // each tile's single-value state as the copy left it
    std::vector<int> flat;      // then whether each tile reads as flat
};

// Every tile's state and one-value look, and every sample.
Result resultOf(const DataChannel& dst)
{
    Result r;
    for (int n = 0; n < dst.tileCount(); ++n) r.states.push_back(dst.pointer_by_number(n)->state());
    std::vector<unsigned char> value(size_t(std::max(dst.elementSize(), 4)));
    for (int n = 0; n < dst.tileCount(); ++n) r.flat.push_back(dst.getTileMonotoneValue(n, value.data()));
    r.samples.resize(size_t(dst.width()) * dst.height() * dst.elementSize());
    getData(dst, dst.bounds(), r.samples.data(), unsigned(dst.width() * dst.elementSize()));
    return r;
}

Result copied(const DataChannel& dstBefore, const DataChannel& src, IPoint at, bool fast, int threads)
{
    pixelPathOptions.change([&](PixelPathOptions& o) { o.fastUnalignedCopies = fast; });
    const int before = workThreadCount();
    setWorkThreadCount(threads);
    DataChannel dst(dstBefore);  // shares the tiles: every write replaces a shared one
    dst.copy(src, src.bounds(), at);
    setWorkThreadCount(before);
    pixelPathOptions.change([&](PixelPathOptions& o) { o.fastUnalignedCopies = true; });
    return resultOf(dst);
}

// Every sample size, sizes around the tile size and a large one (written around the caches at
// the wide sizes, split over the pool), shifts of one and two tiles' worth on each axis, negative
// ones, and destinations the copy reaches beyond; one thread and several.
TEST(UnalignedCopy, FastRowsGiveTheBitsAndStatesOfTheBandRowsOnAnyNumberOfThreads)
{
    const IPoint offsets[] = {IPoint(1, 0), IPoint(0, 1), IPoint(1, 1), IPoint(63, 63), IPoint(-1, -1), IPoint(65, 130)};
    const int sides[] = {1, 2, 63, 64, 65, 127, 129, 2100};
    Random rng(4242);
    for (const int type : {-1, -2, -3, -4}) {
        for (const int side : sides) {
            const ISize size(side, side + (side > 2 ? 3 : 0));
            const DataChannel src = sourceChannel(rng, type, size);
            // The destination holds other samples; it is the source's size, so that the shifted
            // copy runs past its right and lower edges (and past its left and upper ones at -1).
            const DataChannel dstBefore = sourceChannel(rng, type, ISize(size.width + 1, size.height));
            for (const IPoint& at : offsets) {
                const Result reference = copied(dstBefore, src, at, false, 1);
                for (const int threads : {1, 4}) {
                    const Result fast = copied(dstBefore, src, at, true, threads);
                    EXPECT_TRUE(fast.samples == reference.samples)
                        << "type " << type << " side " << side << " at " << at.x << "," << at.y << " threads " << threads;
                    EXPECT_EQ(fast.states, reference.states)
                        << "type " << type << " side " << side << " at " << at.x << "," << at.y << " threads " << threads;
                    EXPECT_EQ(fast.flat, reference.flat)
                        << "type " << type << " side " << side << " at " << at.x << "," << at.y << " threads " << threads;
                }
            }
        }
    }
}

// The source above with whole rows of the flat tile's value at rows 62 to 66 and 126 to 130 of
// every tile column: at each test offset some destination tiles then begin and end with rows of
// that one value while holding other samples between them (the writer's quick check says
// "maybe flat"), and others are flat throughout. Its tiles settled (as a read scope leaves them),
// so that the copy reads it under a scope.
DataChannel endsFlatSource(Random& rng, int type, ISize size)
{
    DataChannel c = sourceChannel(rng, type, size);
    const std::vector<unsigned char> value(size_t(channelTypeSize(type)), 0x21);
    c.fillRect(IRect(0, 62, size.width, 67), value.data());
    c.fillRect(IRect(0, 126, size.width, 131), value.data());
    { const DataChannel::ReadScope settle(&c); }
    return c;
}

// How a destination holds its tiles before the copy.
enum class Destination {
    Shared,   // the samples of another channel, every tile shared with it
    Private,  // other samples in tiles of its own
    Fresh,    // a new channel: every slot shares the zero tile
    Partly    // a new channel with other samples over a band and one value over another
};

Result copiedInto(Destination kind, const DataChannel& other, const DataChannel& src, IPoint at, bool direct,
                  int threads)
{
    pixelPathOptions.change([&](PixelPathOptions& o) { o.directUnalignedTiles = direct; });
    const int before = workThreadCount();
    setWorkThreadCount(threads);
    DataChannel dst;
    if (kind == Destination::Shared) {
        dst = other;
    } else if (kind == Destination::Fresh) {
        dst = DataChannel(other.size(), other.type());
    } else if (kind == Destination::Partly) {
        dst = DataChannel(other.size(), other.type());
        const IRect band(0, 0, other.width(), std::min(other.height(), 70));
        std::vector<unsigned char> bytes(size_t(band.width()) * band.height() * other.elementSize());
        getData(other, band, bytes.data(), unsigned(band.width() * other.elementSize()));
        setData(dst, band, bytes.data(), unsigned(band.width() * dst.elementSize()));
        const std::vector<unsigned char> value(size_t(dst.elementSize()), 0x5A);
        dst.fillRect(IRect(other.width() / 2, other.height() / 3, other.width(), other.height()), value.data());
    } else {
        std::vector<unsigned char> bytes(size_t(other.width()) * other.height() * other.elementSize());
        getData(other, other.bounds(), bytes.data(), unsigned(other.width() * other.elementSize()));
        dst = DataChannel(other.size(), other.type());
        setData(dst, dst.bounds(), bytes.data(), unsigned(dst.width() * dst.elementSize()));
    }
    dst.copy(src, src.bounds(), at);
    setWorkThreadCount(before);
    pixelPathOptions.change([&](PixelPathOptions& o) { o.directUnalignedTiles = true; });
    return resultOf(dst);
}

// The AVX-512 rows' direct tile work (source samples straight from the slots, shared destination
// tiles replaced without their samples, the quick single-value check on the rows just written)
// against the accessor opens and the writer's own check before it: every sample size, the sizes
// around the tile size and a large one, the test offsets, sources with flat tiles and tiles that
// only begin and end flat, destinations shared, private and fresh, one thread and several.
TEST(UnalignedCopy, DirectTileWorkGivesTheBitsAndStatesOfTheAccessorOpens)
{
    const IPoint offsets[] = {IPoint(1, 0), IPoint(0, 1), IPoint(1, 1), IPoint(63, 63), IPoint(-1, -1), IPoint(65, 130)};
    const int sides[] = {1, 2, 63, 64, 65, 127, 129, 2100};
    const Destination kinds[] = {Destination::Shared, Destination::Private, Destination::Fresh};
    Random rng(5151);
    for (const int type : {-1, -2, -3, -4}) {
        for (const int side : sides) {
            const ISize size(side, side + (side > 2 ? 3 : 0));
            const DataChannel src = endsFlatSource(rng, type, size);
            const DataChannel other = sourceChannel(rng, type, ISize(size.width + 1, size.height));
            for (const IPoint& at : offsets) {
                for (const Destination kind : kinds) {
                    const Result before = copiedInto(kind, other, src, at, false, 1);
                    for (const int threads : {1, 4}) {
                        const Result direct = copiedInto(kind, other, src, at, true, threads);
                        const auto where = [&] {
                            return "type " + std::to_string(type) + " side " + std::to_string(side) + " at " +
                                   std::to_string(at.x) + "," + std::to_string(at.y) + " destination " +
                                   std::to_string(int(kind)) + " threads " + std::to_string(threads);
                        };
                        EXPECT_TRUE(direct.samples == before.samples) << where();
                        EXPECT_EQ(direct.states, before.states) << where();
                        EXPECT_EQ(direct.flat, before.flat) << where();
                    }
                }
            }
        }
    }
}

// The copy of src to `at` in a destination of the kind, in runs of tiles on one and four threads,
// gives the samples, tile states and flat reads of one tile after the other on one thread.
void expectRunsAsOneTileAfterTheOther(Destination kind, const DataChannel& other, const DataChannel& src,
                                      const IPoint& at, const std::string& label)
{
    pixelPathOptions.change([&](PixelPathOptions& o) { o.unalignedTileRuns = false; });
    const Result before = copiedInto(kind, other, src, at, true, 1);
    pixelPathOptions.change([&](PixelPathOptions& o) { o.unalignedTileRuns = true; });
    for (const int threads : {1, 4}) {
        const Result runs = copiedInto(kind, other, src, at, true, threads);
        const std::string where = label + " at " + std::to_string(at.x) + "," + std::to_string(at.y) +
                                  " destination " + std::to_string(int(kind)) + " threads " + std::to_string(threads);
        EXPECT_TRUE(runs.samples == before.samples) << where;
        EXPECT_EQ(runs.states, before.states) << where;
        EXPECT_EQ(runs.flat, before.flat) << where;
    }
}

// Runs of destination tiles (every writer of a run opened, then the rows of all, then every
// writer let go; here at any size of copy) against one tile after the other: every sample size,
// the sizes around the tile size, a larger one and a wide, low one, the offsets 0, 1 and 63 on
// each axis, sources with flat tiles and tiles that only begin and end flat, destinations shared,
// private, fresh and partly written, one thread and several.
TEST(UnalignedCopy, TileRunsGiveTheBitsAndStatesOfOneTileAfterTheOther)
{
    pixelPathOptions.change([&](PixelPathOptions& o) { o.unalignedTileRunsAtAnySize = true; });
    const ISize sizes[] = {ISize(1, 1),     ISize(2, 2),     ISize(63, 66),     ISize(64, 64),    ISize(65, 68),
                           ISize(127, 130), ISize(129, 129), ISize(1000, 1003), ISize(4100, 70)};
    const Destination kinds[] = {Destination::Shared, Destination::Private, Destination::Fresh, Destination::Partly};
    Random rng(6262);
    for (const int type : {-1, -2, -3, -4}) {
        for (const ISize& size : sizes) {
            const DataChannel src = endsFlatSource(rng, type, size);
            const DataChannel other = sourceChannel(rng, type, ISize(size.width + 1, size.height));
            for (const int ox : {0, 1, 63}) {
                for (const int oy : {0, 1, 63}) {
                    const IPoint at(ox, oy);
                    for (const Destination kind : kinds)
                        expectRunsAsOneTileAfterTheOther(kind, other, src, at,
                                                         "type " + std::to_string(type) + " size " +
                                                             std::to_string(size.width) + "x" +
                                                             std::to_string(size.height));
                }
            }
        }
    }
    pixelPathOptions.change([&](PixelPathOptions& o) { o.unalignedTileRunsAtAnySize = false; });
}

// The same where the copy takes its runs by itself: at least 16 MiB of destination samples.
TEST(UnalignedCopy, TileRunsOfLargeCopiesGiveTheBitsAndStatesOfOneTileAfterTheOther)
{
    const struct {
        int type;
        ISize size;
    } cases[] = {{-1, ISize(4100, 4100)}, {-2, ISize(2900, 2900)}, {-3, ISize(2100, 2100)}, {-4, ISize(1500, 1500)}};
    const IPoint offsets[] = {IPoint(1, 1), IPoint(63, 0), IPoint(0, 63)};
    const Destination kinds[] = {Destination::Shared, Destination::Fresh, Destination::Partly};
    Random rng(7373);
    for (const auto& c : cases) {
        const DataChannel src = endsFlatSource(rng, c.type, c.size);
        const DataChannel other = sourceChannel(rng, c.type, c.size);
        for (const IPoint& at : offsets) {
            for (const Destination kind : kinds)
                expectRunsAsOneTileAfterTheOther(kind, other, src, at, "type " + std::to_string(c.type));
        }
    }
}

// Where the processor has AVX2 but not the AVX-512 rows: the 32-byte rows straight from the
// source tiles (and the 32-byte rows of partly written tiles) against the rows joined through a
// band buffer, everything else alike. Every sample size; sizes around the tile size and larger
// ones (copies of 16 MiB or more: in runs of tiles, wide samples written around the caches);
// shifts that put the row boundary at every kind of place in a 32-byte register (inside its
// lower lane, on the lane boundary, inside its upper lane, on a register boundary) and negative
// ones; sources with flat tiles and tiles that only begin and end flat; destinations shared,
// private, fresh and partly written; one thread and several. (Elsewhere both sides take the same
// rows.)
TEST(UnalignedCopy, Avx2RowsGiveTheBitsAndStatesOfTheBandRows)
{
    const struct {
        int type;
        ISize size;
    } cases[] = {{-1, ISize(1, 1)},        {-1, ISize(63, 66)}, {-1, ISize(64, 64)},     {-1, ISize(65, 68)},
                 {-1, ISize(1000, 1003)},  {-2, ISize(1, 1)},   {-2, ISize(65, 68)},     {-2, ISize(129, 129)},
                 {-3, ISize(63, 66)},      {-3, ISize(65, 68)}, {-3, ISize(300, 200)},   {-4, ISize(2, 2)},
                 {-4, ISize(65, 68)},      {-4, ISize(200, 131)}, {-1, ISize(4100, 4100)}, {-2, ISize(2900, 2900)},
                 {-3, ISize(2100, 2100)},  {-4, ISize(1500, 1500)}};
    const IPoint offsets[] = {IPoint(1, 0),  IPoint(0, 1),   IPoint(1, 1),   IPoint(8, 1),   IPoint(15, 63),
                              IPoint(16, 2), IPoint(17, 0),  IPoint(31, 1),  IPoint(32, 1),  IPoint(33, 63),
                              IPoint(63, 63), IPoint(-1, -1), IPoint(65, 130)};
    const Destination kinds[] = {Destination::Shared, Destination::Private, Destination::Fresh, Destination::Partly};
    Random rng(8484);
    for (const auto& c : cases) {
        const bool large = int64_t(c.size.width) * c.size.height * channelTypeSize(c.type) >= (int64_t(16) << 20);
        const DataChannel src = endsFlatSource(rng, c.type, c.size);
        const DataChannel other = sourceChannel(rng, c.type, ISize(c.size.width + 1, c.size.height));
        for (const IPoint& at : offsets) {
            if (large && at != IPoint(1, 1) && at != IPoint(17, 0) && at != IPoint(33, 63)) continue;
            for (const Destination kind : kinds) {
                if (large && kind == Destination::Private) continue;
                pixelPathOptions.change([&](PixelPathOptions& o) { o.avx2UnalignedRows = false; });
                const Result band = copiedInto(kind, other, src, at, true, 1);
                pixelPathOptions.change([&](PixelPathOptions& o) { o.avx2UnalignedRows = true; });
                for (const int threads : {1, 4}) {
                    const Result rows = copiedInto(kind, other, src, at, true, threads);
                    const std::string where = "type " + std::to_string(c.type) + " size " +
                                              std::to_string(c.size.width) + "x" + std::to_string(c.size.height) +
                                              " at " + std::to_string(at.x) + "," + std::to_string(at.y) +
                                              " destination " + std::to_string(int(kind)) + " threads " +
                                              std::to_string(threads);
                    EXPECT_TRUE(rows.samples == band.samples) << where;
                    EXPECT_EQ(rows.states, band.states) << where;
                    EXPECT_EQ(rows.flat, band.flat) << where;
                }
            }
        }
    }
}

// A source copied onto itself reads its samples from before the copy on the pool as well.
TEST(UnalignedCopy, SelfCopyOnThePoolReadsTheOriginalSamples)
{
    Random rng(77);
    for (const int type : {-1, -2, -3}) {
        const DataChannel original = sourceChannel(rng, type, ISize(1100, 900));
        Result results[2];
        for (int k = 0; k < 2; ++k) {
            pixelPathOptions.change([&](PixelPathOptions& o) { o.fastUnalignedCopies = k == 1; });
            const int before = workThreadCount();
            setWorkThreadCount(k == 1 ? 4 : 1);
            DataChannel c(original);
            c.copy(c, IRect(5, 3, 1000, 800), IPoint(70, 1));
            setWorkThreadCount(before);
            pixelPathOptions.change([&](PixelPathOptions& o) { o.fastUnalignedCopies = true; });
            results[k].samples.resize(size_t(c.width()) * c.height() * c.elementSize());
            getData(c, c.bounds(), results[k].samples.data(), unsigned(c.width() * c.elementSize()));
        }
        EXPECT_TRUE(results[0].samples == results[1].samples) << type;
    }
}

}  // namespace

}  // namespace UnalignedCopyTestLocal
