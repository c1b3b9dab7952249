/*
 * Checks the holders that open tiles of a channel by tile position and hand out samples from them,
 * including diagonal neighbours that lie in other tiles. Expected values come from a dense model
 * or from the sample array the channel was loaded with. A holder must be bound to a channel and
 * prepared before it is read; preparing again, unpreparing or rebinding gives up the tiles it had
 * open. Several tests therefore watch lock counts, live tile counts and tile pointers, not just
 * sample values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "datastorage/pixels/PositionHolders.h"
#include "support/DenseChannel.h"
#include "support/Printers.h"
#include "support/Random.h"

namespace PositionHoldersTestLocal {

using namespace Nemro;
using namespace Nemro::DataStorage;
using Nemro::TestSupport::DenseChannel;
using Nemro::TestSupport::Random;

namespace {

// A channel of random samples with some tiles set to a single value, and its dense model.
template <typename T>
void makeChannel(uint64_t seed, const ISize& size, DataChannel& channel, DenseChannel& model)
{
    const int type = std::is_same_v<T, float> ? -3 : -1;
    channel = DataChannel(size, type);
    model = DenseChannel(size, type);
    Random rng(seed);
    std::vector<T> samples(size_t(size.width) * size.height);
    // Floats are thousandths between 0 and 1 and bytes use their full range. The same array then
    // goes into both the channel and the model.
    for (T& s : samples) s = std::is_same_v<T, float> ? T(rng.uniform(0, 1000) / 1000.0) : T(rng.uniform(0, 255));
    const unsigned stride = unsigned(size.width * sizeof(T));
    setData(channel, IRect(size), samples.data(), stride);
    model.setData(IRect(size), samples.data(), stride);
    // Every third tile holds one value.
    for (int n = 0; n < channel.tileCount(); n += 3) {
        // The parity of n alternates the flat values: tile 0 gets 0, tile 3 gets 7, tile 6 gets 0
        // again. Both zero and nonzero flat tiles thus sit beside noisy ones.
        const T v = T(n % 2 ? 7 : 0);
        channel.tileFill(n, &v);
        model.fill(channel.tileRect(n), &v);
    }
}

// Works in coordinates within a full 64 x 64 tile, so a corner carries two flags: (63, 63) gives
// bottom and right. The channel's own edge inside a partial tile raises no flag; callers have to
// check that separately.
Flags<PositionOnBorder> bordersOf(int x, int y)
{
    Flags<PositionOnBorder> f;
    if (y == 0) f |= OnTopBorder;
    if (y == 63) f |= OnBottomBorder;
    if (x == 0) f |= OnLeftBorder;
    if (x == 63) f |= OnRightBorder;
    return f;
}

template <typename T>
void checkEveryNeighbour(const ISize& size, uint64_t seed)
{
    DataChannel channel;
    DenseChannel model;
    makeChannel<T>(seed, size, channel, model);
    RODataChannelPosHolderWithNeighbors holder(&channel);
    const IRect inside(size);
    int checked = 0;
    for (int ty = 0; ty < channel.tilesDown(); ++ty)
        for (int tx = 0; tx < channel.tilesAcross(); ++tx) {
            // Takes the tile's column and row, not a pixel position.
            holder.prepare(PointT<int>(tx, ty));
            ASSERT_TRUE(holder.isOpen());
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const int gx = tx * 64 + x, gy = ty * 64 + y;
                    // Tiles at the right and bottom may be partial; positions in them beyond the
                    // channel have no sample in the model.
                    if (!inside.contains(gx, gy)) continue;
                    const unsigned index = unsigned(y * 64 + x);
                    const auto flags = bordersOf(x, y);
                    ASSERT_EQ(holder.elementT<T>(index), model.value<T>(gx, gy));
                    // The three lookups run for each pixel before it is known whether the
                    // neighbour exists, so they are also called at the channel's edges. Results
                    // for neighbours outside the channel are left unread by the check below.
                    struct { int dx, dy; const T& got; const char* name; } probes[] = {
                        {+1, -1, holder.elementNE_T<T>(index, flags), "NE"},
                        {-1, +1, holder.elementSW_T<T>(index, flags), "SW"},
                        {+1, +1, holder.elementSE_T<T>(index, flags), "SE"},
                    };
                    for (const auto& p : probes) {
                        if (!inside.contains(gx + p.dx, gy + p.dy)) continue;
                        ASSERT_EQ(p.got, model.value<T>(gx + p.dx, gy + p.dy))
                            << p.name << " of (" << gx << ", " << gy << ") seed " << seed;
                        ++checked;
                    }
                    // The interior forms agree wherever the neighbour is in the same tile.
                    if (x < 63 && y > 0 && inside.contains(gx + 1, gy - 1)) {
                        // With false as second argument the lookup is used without border flags,
                        // so it is tried just where the neighbour shares the tile. The extra
                        // parentheses keep the macro from splitting its arguments at the
                        // template's comma.
                        ASSERT_EQ((holder.elementNE_T<T, false>(index, {})), model.value<T>(gx + 1, gy - 1));
                    }
                    if (x > 0 && y < 63 && inside.contains(gx - 1, gy + 1)) {
                        ASSERT_EQ((holder.elementSW_T<T, false>(index, {})), model.value<T>(gx - 1, gy + 1));
                    }
                    if (x < 63 && y < 63 && inside.contains(gx + 1, gy + 1)) {
                        ASSERT_EQ((holder.elementSE_T<T, false>(index, {})), model.value<T>(gx + 1, gy + 1));
                    }
                }
        }
    // Guards against a pass in which the neighbour comparisons were all skipped.
    EXPECT_GT(checked, 0);
}

TEST(PositionHolders, EveryNeighbourMatchesTheDenseModel)
{
    // Sizes on, just below and just past tile borders.
    const ISize sizes[] = {{64, 64}, {65, 65}, {128, 130}, {150, 140}, {63, 129}, {193, 64}, {2, 200}};
    // Seeds run from 1 to 14, one for each pairing of size and type, and the failure message
    // prints the seed.
    uint64_t seed = 1;
    for (const ISize& s : sizes) {
        SCOPED_TRACE(testing::Message() << "size " << s);
        checkEveryNeighbour<uint8_t>(s, seed++);
        checkEveryNeighbour<float>(s, seed++);
    }
}

TEST(PositionHolders, PrepareOpensOnlyTilesInsideTheGrid)
{
    DataChannel channel(ISize(200, 150), -1);  // 4 x 3 tiles
    RODataChannelPosHolderWithNeighbors h(&channel);
    using S = RODataChannelPosHolderWithNeighbors;
    h.prepare(PointT<int>(0, 0));
    EXPECT_EQ(h.tile(S::Current).number(), 0);
    EXPECT_FALSE(h.tile(S::Above).isOpen());
    EXPECT_FALSE(h.tile(S::Left).isOpen());
    EXPECT_EQ(h.tile(S::Right).number(), 1);
    EXPECT_EQ(h.tile(S::Below).number(), 4);

    // Tiles are numbered row by row, four to a row, so (3, 2) is 2 * 4 + 3 = 11, with 7 above and
    // 10 to the left. As the last tile of the grid it has nothing right or below.
    h.prepare(PointT<int>(3, 2));
    EXPECT_EQ(h.currentTile(), PointT<int>(3, 2));
    EXPECT_EQ(h.tile(S::Current).number(), 11);
    EXPECT_EQ(h.tile(S::Above).number(), 7);
    EXPECT_EQ(h.tile(S::Left).number(), 10);
    EXPECT_FALSE(h.tile(S::Right).isOpen());
    EXPECT_FALSE(h.tile(S::Below).isOpen());

    // One step past the right, bottom, left and top. Neighbours inside the grid must stay closed
    // as well: (4, 0) has tile 3 on its left, but with no current tile nothing is opened.
    for (PointT<int> outside : {PointT<int>(4, 0), PointT<int>(0, 3), PointT<int>(-1, 1), PointT<int>(1, -1)}) {
        h.prepare(outside);
        for (int s = 0; s < 5; ++s) EXPECT_FALSE(h.tile(S::Slot(s)).isOpen()) << outside << " slot " << s;
    }

    h.prepare(PointT<int>(1, 1));
    const TileDescriptor* t = channel.pointer_by_number(5);  // the shared zero tile
    // The tiles of a new channel are one shared zero tile, so the current slot and its four
    // neighbours lock the same object five times. Other holders of it may add to the count, hence
    // at least five.
    EXPECT_GE(t->readLocks(), 5);
    h.unprepare();
    for (int s = 0; s < 5; ++s) EXPECT_FALSE(h.tile(S::Slot(s)).isOpen());

    RODataChannelPositionHolder ro(&channel);
    ro.prepare(PointT<int>(4, 0));
    EXPECT_FALSE(ro.isOpen());
    ro.prepare(PointT<int>(3, 1));
    EXPECT_EQ(ro.tile().number(), 7);
}

// The diagonal neighbour of a border corner lies in a tile the holder does not keep open with
// the four edge neighbours; the reference handed out must stay usable even when the channel
// drops that tile meanwhile.
TEST(PositionHolders, DiagonalNeighbourStaysLockedWhileTheReferenceIsUsed)
{
    DataChannel channel(ISize(128, 128), -1);
    std::vector<uint8_t> samples(128 * 128);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 7 + 3);
    setData(channel, IRect(0, 0, 128, 128), samples.data(), 128);

    RODataChannelPosHolderWithNeighbors h(&channel);
    h.prepare(PointT<int>(0, 0));
    // Element 4095 is (63, 63) of tile 0, so its neighbour is channel pixel (64, 64), whose sample
    // is 8256 * 7 + 3 modulo 256 = 195.
    const uint8_t& se = h.elementSE_T<uint8_t>(4095, OnBottomBorder | OnRightBorder);
    EXPECT_EQ(se, samples[64 * 128 + 64]);  // element 0 of tile (1, 1)
    TileDescriptor* diagonal = channel.pointer_by_number(3);
    EXPECT_EQ(diagonal->readLocks(), 1);
    // The reference points into the tile's own storage, so it is good for no longer than that tile
    // lives.
    EXPECT_EQ(&se, diagonal->data());

    // The channel lets go of that tile; the holder's lock keeps it alive.
    const int64_t live = TileDescriptor::liveCount();
    const uint8_t zero = 0;
    channel.tileFill(3, &zero);
    // The fill swaps the channel's tile for another one. A steady count shows that the old tile
    // was not freed, and the next check that its sample is unchanged.
    EXPECT_EQ(TileDescriptor::liveCount(), live);
    EXPECT_EQ(se, samples[64 * 128 + 64]);

    // Other diagonal lookups of the same tile do not invalidate it.
    const uint8_t& sw = h.elementSW_T<uint8_t>(63 * 64 + 10, OnBottomBorder);
    EXPECT_EQ(sw, samples[64 * 128 + 9]);
    EXPECT_EQ(se, samples[64 * 128 + 64]);

    h.unprepare();
    // Unpreparing drops the last hold on the detached tile, which is freed then; se must not be
    // read after this point.
    EXPECT_EQ(TileDescriptor::liveCount(), live - 1);
}

TEST(PositionHolders, CornerSamplesReadTheDiagonalTiles)
{
    DataChannel channel(ISize(192, 192), -3);
    std::vector<float> samples(192 * 192);
    // Each sample equals its own index, so a wrong read tells where it came from. The largest,
    // 36863, is exact in a float.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = float(i);
    setData(channel, IRect(0, 0, 192, 192), samples.data(), 192 * 4);
    RODataChannelPosHolderWithNeighbors h(&channel);
    h.prepare(PointT<int>(1, 1));
    auto at = [&](int x, int y) { return samples[size_t(y) * 192 + x]; };
    // The centre tile covers pixels 64 to 127 both ways. The first three lookups leave it through
    // a corner; the others cross a single edge, such as element 383 at (127, 69), whose upper
    // right neighbour is (128, 68).
    EXPECT_EQ(h.elementSE_T<float>(4095, OnBottomBorder | OnRightBorder), at(128, 128));
    EXPECT_EQ(h.elementNE_T<float>(63, OnTopBorder | OnRightBorder), at(128, 63));
    EXPECT_EQ(h.elementSW_T<float>(4032, OnBottomBorder | OnLeftBorder), at(63, 128));
    EXPECT_EQ(h.elementNE_T<float>(10, OnTopBorder), at(64 + 11, 63));
    EXPECT_EQ(h.elementNE_T<float>(64 * 5 + 63, OnRightBorder), at(128, 64 + 4));
    EXPECT_EQ(h.elementSW_T<float>(64 * 5, OnLeftBorder), at(63, 64 + 6));
    EXPECT_EQ(h.elementSE_T<float>(64 * 5 + 63, OnRightBorder), at(128, 64 + 6));
    EXPECT_EQ(h.elementSE_T<float>(64 * 63 + 5, OnBottomBorder), at(64 + 6, 128));
}

TEST(PositionHolders, WriteHolderLeavesAFlatTileForTheLazyCheck)
{
    DataChannel channel(ISize(256, 64), -1);
    std::vector<uint8_t> noise(256 * 64);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 31 + 1);
    setData(channel, IRect(0, 0, 256, 64), noise.data(), 256);
    // Sharing the tiles with a copy forces the write holder to detach before it writes.
    DataChannel original(channel);

    RWDataChannelPositionHolder w(&channel);
    w.prepare(PointT<int>(1, 0));
    ASSERT_TRUE(w.isOpen());
    EXPECT_NE(w.tile().tile(), original.pointer_by_number(1));  // made private first
    std::memset(w.data(), 42, 4096);
    // Moving on closes tile 1. It is now flat at 42, but closing just marks it unchecked and
    // leaves the search for a single value to a later reader.
    w.prepare(PointT<int>(2, 0));
    EXPECT_EQ(channel.pointer_by_number(1)->state(), TileDescriptor::Unchecked);
    // Unbinding closes tile 2 too, so no tile is still open for writing when the reader starts.
    w.setChannel(nullptr);
    EXPECT_FALSE(w.isOpen());

    // The next reader finds the single value and shares the cached tile.
    RODataChannelPositionHolder r(&channel);
    r.prepare(PointT<int>(1, 0));
    EXPECT_EQ(r.elementT<uint8_t>(100), 42);
    r.setChannel(nullptr);
    TilePtr cached;
    const uint8_t v = 42;
    MonotoneCache::getMonotone(cached, 1, &v);
    // Pointer equality shows that the channel dropped its private tile for the cached one, not
    // merely that the values match.
    EXPECT_EQ(channel.pointer_by_number(1), cached.get());
    // The copy kept its samples.
    uint8_t s = 0;
    getData(original, IRect(64, 0, 65, 1), &s, 1);
    EXPECT_EQ(s, noise[64]);
}

TEST(PositionHolders, SetChannelReleasesTheOpenTile)
{
    DataChannel a(ISize(64, 64), -1), b(ISize(64, 64), -1);
    const uint8_t one = 1;
    b.fillRect(IRect(0, 0, 64, 64), &one);
    RODataChannelPositionHolder r(&a);
    r.prepare(PointT<int>(0, 0));
    const TileDescriptor* ta = a.pointer_by_number(0);
    // The tile of a new channel is the shared zero tile, which others may have locked, so the test
    // compares against this count instead of a fixed number.
    const int locks = ta->readLocks();
    r.setChannel(&b);
    EXPECT_EQ(ta->readLocks(), locks - 1);
    // Binding to a new channel opens nothing by itself; prepare has to be called again even for
    // the same position.
    EXPECT_FALSE(r.isOpen());
    r.prepare(PointT<int>(0, 0));
    EXPECT_EQ(r.elementT<uint8_t>(4095), 1);
    RODataChannelPositionHolder unbound;
    // Without a channel, prepare is allowed and leaves the holder closed.
    unbound.prepare(PointT<int>(0, 0));
    EXPECT_FALSE(unbound.isOpen());
}

}  // namespace

}  // namespace PositionHoldersTestLocal
