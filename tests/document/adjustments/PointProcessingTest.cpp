// The point-processing drivers: tile ranges, per-tile checks and progress steps, the stop
// request, the pixels visited and the border flags the neighbour driver hands out.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PointProcessing.h"

namespace PointProcessingTestLocal {

using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;

struct Counting : SimplePointProcessingT<Counting, ProgressIsolation> {
    int tiles = 0;
    std::vector<std::pair<PointT<int>, unsigned>> pixels;
    int answer = 1;
    int checkTile(const PointT<int>&)
    {
        ++tiles;
        return answer;
    }
    void prepareForProcessing(const PointT<int>&) {}
    void processPoint(unsigned i) { pixels.push_back({m_tile, i}); }
};

struct Neighbours : PointProcessingWithNeighborsT<Neighbours, ProgressIsolation> {
    std::vector<std::pair<unsigned, uint32_t>> seen;
    void prepareForProcessing(const PointT<int>&) {}
    template <bool Border>
    void processPoint(unsigned i, Nemro::Flags<PositionOnBorder> f)
    {
        uint32_t bits = 0;
        for (PositionOnBorder b : {OnTopBorder, OnBottomBorder, OnLeftBorder, OnRightBorder})
            if (f.testAny(b)) bits |= b;
        EXPECT_EQ(Border, bits != 0);
        seen.push_back({i, bits});
    }
};

TEST(PointProcessing, TilesPixelsAndProgressSteps)
{
    ProgressData progress;
    Counting k;
    k.processRectImpl(RectT<int>(10, 10, 140, 80), &progress);
    EXPECT_EQ(k.tiles, 6);  // columns 0..2, rows 0..1
    EXPECT_EQ(k.pixels.size(), size_t(130 * 70));
    // Every pixel once, at its tile and index.
    std::set<std::pair<int, int>> where;
    for (const auto& [tile, i] : k.pixels) where.insert({tile.x * 64 + int(i & 63), tile.y * 64 + int(i >> 6)});
    EXPECT_EQ(where.size(), size_t(130 * 70));
    EXPECT_EQ(*where.begin(), std::make_pair(10, 10));
    EXPECT_EQ(*where.rbegin(), std::make_pair(139, 79));

    // A declined tile still counts as a step; an empty rectangle still visits one tile.
    Counting none;
    none.answer = 0;
    none.processRectImpl(RectT<int>(0, 0, 64, 64), nullptr);
    EXPECT_EQ(none.tiles, 1);
    EXPECT_TRUE(none.pixels.empty());
    Counting empty;
    empty.processRectImpl(RectT<int>(70, 5, 70, 5), nullptr);
    EXPECT_EQ(empty.tiles, 1);
    EXPECT_TRUE(empty.pixels.empty());
}

TEST(PointProcessing, FullWidthTilesRunAsOneSequence)
{
    Counting k;
    k.processRectImpl(RectT<int>(64, 3, 128, 9), nullptr);
    ASSERT_EQ(k.pixels.size(), size_t(64 * 6));
    for (size_t n = 0; n < k.pixels.size(); ++n) EXPECT_EQ(k.pixels[n].second, unsigned(3 * 64 + n));
}

TEST(PointProcessing, AStopRequestEndsAfterOneTile)
{
    ProgressData progress;
    progress.setStop(true);
    Counting k;
    k.processRectImpl(RectT<int>(0, 0, 300, 300), &progress);
    EXPECT_EQ(k.tiles, 1);
    EXPECT_EQ(progress.depth(), 0);  // the range was closed
}

// With nested ranges switched off the drivers neither open ranges nor re-estimate: the owner's
// estimate stays, each tile is one of its steps and the record shows done / estimate.
TEST(PointProcessing, AFlatRecordCountsTheTilesInItsOwnRange)
{
    ProgressData progress;
    progress.setNestedRangesOff(true);
    progress.setEstimate(12);
    Counting k;
    k.processRectImpl(RectT<int>(10, 10, 140, 80), &progress);  // six tiles
    EXPECT_EQ(progress.depth(), 0);
    EXPECT_EQ(progress.estimate(), 12);
    EXPECT_EQ(progress.doneCount(), 6);
    EXPECT_DOUBLE_EQ(progress.fraction(), 0.5);
    Nemro::Detail::tRegion<int> region(RectT<int>(0, 0, 64, 64));
    region.Include(RectT<int>(64, 0, 128, 192));
    k.process(region, &progress);  // four tiles more, no part started
    EXPECT_EQ(progress.depth(), 0);
    EXPECT_DOUBLE_EQ(progress.width(), 1.0);
    EXPECT_DOUBLE_EQ(progress.position(), 0.0);
    EXPECT_EQ(progress.doneCount(), 10);
    EXPECT_DOUBLE_EQ(progress.fraction(), 10.0 / 12.0);
    // Switched on again, the same walk opens its own range.
    progress.setNestedRangesOff(false);
    ProgressData nested;
    Counting j;
    nested.setEstimate(12);
    j.processRectImpl(RectT<int>(10, 10, 140, 80), &nested);
    EXPECT_EQ(nested.estimate(), 12);  // restored when the range closed
    EXPECT_DOUBLE_EQ(nested.fraction(), 1.0);
}

TEST(PointProcessing, NeighbourDriverFlagsTheClippedTileEdges)
{
    // One pixel wide: every pixel has the left and the right flag.
    Neighbours one;
    one.processRectImpl(RectT<int>(5, 2, 6, 7), nullptr);
    ASSERT_EQ(one.seen.size(), 5u);
    for (const auto& [i, bits] : one.seen) EXPECT_TRUE((bits & OnLeftBorder) && (bits & OnRightBorder)) << i;
    EXPECT_TRUE(one.seen.front().second & OnTopBorder);
    EXPECT_TRUE(one.seen.back().second & OnBottomBorder);
    // Across a tile border the edge pixels of each clipped tile are flagged, inner ones not.
    Neighbours two;
    two.processRectImpl(RectT<int>(60, 0, 68, 3), nullptr);
    ASSERT_EQ(two.seen.size(), 24u);
    int inner = 0;
    for (const auto& [i, bits] : two.seen) inner += bits == 0;
    EXPECT_EQ(inner, 2 + 2);  // the middle row's middle pixels of both clipped tiles
}

}  // namespace PointProcessingTestLocal
