// Levels built block by block (several stale levels at once, each block of tiles through every
// level) against the same requests built one whole level after the other
// (PyramidPathOptions::blockBuilds off): every level's samples and validity, bit for bit, for data
// pyramids and scaled pyramids, every sample type, RGBA and single channels, sizes around the
// 64-pixel tiles and large enough for blocks of three levels, whole and offset requests, a
// rebuild after part of level 0 changed, on 1 and several threads; and a destroyed pyramid's
// tiles freed on the pool.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ChannelTestSupport.h"
#include "PlaneNoise.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/TileDescriptor.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/PathOptions.h"
#include "datastorage/pyramid/BoxHalving.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/pyramid/PyramidPP.h"
#include "support/Random.h"

namespace PyramidBlockBuildTestLocal {

using namespace Nemro::DataStorage;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::TestSupport::Random;

namespace {

using ChannelTest::bytesOf;
using ChannelTest::paint;

// Every level's raw samples (no validation) and validity words, channel by channel.
std::vector<std::vector<unsigned char>> snapshot(const DataPyramid& pyramid, const ChannelSet& channels)
{
    std::vector<std::vector<unsigned char>> out;
    for (Channel id : channels)
        for (int i = 0; i < pyramid.levelCount(); ++i) {
            const PyramidLevel& level = pyramid.level(i);
            out.push_back(bytesOf(*level.rawChannel(id)));
            std::vector<unsigned char> words;
            for (int n = 0; n < level.tilesAcross() * level.tilesDown(); ++n)
                words.push_back((unsigned char)((level.validWord(n) >> int(id)) & 1));
            out.push_back(words);
        }
    return out;
}

std::vector<std::vector<unsigned char>> snapshot(const PyramidScaledPP& pyramid, const ChannelSet& channels)
{
    std::vector<std::vector<unsigned char>> out;
    for (Channel id : channels)
        for (int i = 0; i < pyramid.levelCount(); ++i) {
            const PyramidLevelScaledPP& level = pyramid.level(i);
            out.push_back(bytesOf(*level.plane.channelReadOnly(id)));
            const tRegion<int>& stale = level.dirty[id];
            for (const IRect& r : stale) {
                const int v[4] = {r.left, r.top, r.right, r.bottom};
                out.emplace_back(reinterpret_cast<const unsigned char*>(v), reinterpret_cast<const unsigned char*>(v + 4));
            }
        }
    return out;
}

struct Case {
    ISize size;
    bool rgba;
};

// Sizes around the tile size and long thin ones (levels built one after the other: too few tiles
// for blocks), blocks of two levels (2100 x 2050 and 8200 x 300: level 2 has 9 x 9 and 33 x 2
// tiles) and of three (32257 x 130: level 3 has 64 x 1 tiles; single channel).
// Under ThreadSanitizer, which makes these builds some fifty times slower, one case of each
// kind of build: tile-size edges, blocks of two levels and blocks of three.
#if defined(__SANITIZE_THREAD__)
#define PYRAMID_BLOCK_TEST_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PYRAMID_BLOCK_TEST_UNDER_TSAN 1
#endif
#endif
#ifndef PYRAMID_BLOCK_TEST_UNDER_TSAN
#define PYRAMID_BLOCK_TEST_UNDER_TSAN 0
#endif

const std::vector<Case>& cases()
{
#if PYRAMID_BLOCK_TEST_UNDER_TSAN
    static const std::vector<Case> list = {{ISize(65, 65), true}, {ISize(8200, 300), false}, {ISize(32257, 130), false}};
#else
    static const std::vector<Case> list = {
        {ISize(1, 1), true},       {ISize(2, 2), true},        {ISize(63, 63), true},    {ISize(64, 64), true},
        {ISize(65, 65), true},     {ISize(127, 127), true},    {ISize(129, 129), true},  {ISize(4097, 130), true},
        {ISize(130, 4097), false}, {ISize(1100, 900), true},   {ISize(2100, 2050), true}, {ISize(8200, 300), false},
        {ISize(32257, 130), false}};
#endif
    return list;
}

// Sample types and thread counts (under ThreadSanitizer one integer and one float type, and
// three threads beside one).
std::vector<int> types()
{
    if (PYRAMID_BLOCK_TEST_UNDER_TSAN) return {TypeUInt8, TypeFloat};
    return {TypeUInt8, TypeUInt16, TypeFloat, TypeDouble};
}

std::vector<int> threadCounts()
{
    if (PYRAMID_BLOCK_TEST_UNDER_TSAN) return {1, 3};
    return {1, 3, 64};
}

PixelFormat formatOf(int type, bool rgba)
{
    return rgba ? PixelFormat({Red, Green, Blue, Alpha}, ChannelType(type)) : PixelFormat({Red}, ChannelType(type));
}

using Steps = std::vector<std::vector<std::vector<unsigned char>>>;

std::string describe(int type, const Case& k, int threads)
{
    return "type " + std::to_string(type) + ", " + std::to_string(k.size.width) + "x" + std::to_string(k.size.height) +
           (k.rgba ? " RGBA, " : " one channel, ") + std::to_string(threads) + " threads";
}

// The level-by-level build's snapshots are kept as the reference; a block build's are compared with them.
void keepOrCompare(bool blocks, const Steps& steps, Steps& levelByLevel, const std::string& what)
{
    if (!blocks) {
        levelByLevel = steps;
        return;
    }
    ASSERT_EQ(steps.size(), levelByLevel.size()) << what;
    for (size_t s = 0; s < steps.size(); ++s)
        EXPECT_TRUE(steps[s] == levelByLevel[s]) << what << ", step " << s;
}

// For every sample type and case: a painted plane and a copy of it painted again inside
// editOf(size); run(format, plane, edited, edit) gives the snapshots of one build, made level by
// level on one thread (the reference) and block by block on every thread count.
template <typename EditOf, typename Run>
void compareBuilds(Random& rng, const EditOf& editOf, const Run& run)
{
    for (int type : types())
        for (const Case& k : cases()) {
            const PixelFormat format = formatOf(type, k.rgba);
            PixelPlane plane(format, k.size);
            paint(rng, plane, plane.bounds());
            const IRect edit = editOf(k.size) & plane.bounds();
            PixelPlane edited(plane);
            paint(rng, edited, edit);
            Steps levelByLevel;
            for (bool blocks : {false, true})
                for (int threads : threadCounts()) {
                    if (!blocks && threads != 1) continue;
                    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.blockBuilds = blocks; });
                    setWorkThreadCount(threads);
                    keepOrCompare(blocks, run(format, plane, edited, edit), levelByLevel, describe(type, k, threads));
                }
        }
}

// The streamed builds (source under a read scope, replaced tiles given back in batches, runs of
// tiles for levels of few rows, the next tile's sources fetched ahead, here on every source
// whatever its size) against the builds before (PyramidPathOptions::streamedBuilds off): sizes around
// the tile side, 1030 and 2100 x 2050 (blocks of two levels) and a wide thin one, RGBA, RGB and
// one channel, every sample type, level-by-level and block builds, on 1, 3 and 5 threads.
struct StreamCase {
    ISize size;
    int channels;
};

const std::vector<StreamCase>& streamCases()
{
#if PYRAMID_BLOCK_TEST_UNDER_TSAN
    static const std::vector<StreamCase> list = {{ISize(65, 65), 4}, {ISize(1030, 1030), 1}};
#else
    static const std::vector<StreamCase> list = {
        {ISize(1, 1), 4},     {ISize(2, 2), 3},       {ISize(63, 63), 4},       {ISize(64, 64), 3},
        {ISize(65, 65), 4},   {ISize(127, 127), 3},   {ISize(129, 129), 4},     {ISize(1030, 1030), 4},
        {ISize(1030, 1030), 3}, {ISize(2100, 2050), 4}, {ISize(8200, 300), 1}};
#endif
    return list;
}

std::vector<int> streamThreadCounts()
{
    if (PYRAMID_BLOCK_TEST_UNDER_TSAN) return {1, 3};
    return {1, 3, 5};
}

PixelFormat streamFormatOf(int type, int channels)
{
    if (channels == 4) return PixelFormat({Red, Green, Blue, Alpha}, ChannelType(type));
    if (channels == 3) return PixelFormat({Red, Green, Blue}, ChannelType(type));
    return PixelFormat({Red}, ChannelType(type));
}

// For every sample type, case and build kind (level by level, blocks): run(format, plane, edited,
// edit) made the way before on one thread is the reference, the streamed builds on every thread
// count are compared with it.
template <typename EditOf, typename Run>
void compareStreamed(Random& rng, const EditOf& editOf, const Run& run)
{
    for (int type : types())
        for (const StreamCase& k : streamCases()) {
            const PixelFormat format = streamFormatOf(type, k.channels);
            PixelPlane plane(format, k.size);
            paint(rng, plane, plane.bounds());
            const IRect edit = editOf(k.size) & plane.bounds();
            PixelPlane edited(plane);
            paint(rng, edited, edit);
            for (bool blocks : {false, true}) {
                pyramidPathOptions.change([&](PyramidPathOptions& o) { o.blockBuilds = blocks; });
                pyramidPathOptions.change([&](PyramidPathOptions& o) { o.streamedBuilds = false; });
                setWorkThreadCount(1);
                const Steps before = run(format, plane, edited, edit);
                pyramidPathOptions.change([&](PyramidPathOptions& o) { o.streamedBuilds = true; });
                for (int threads : streamThreadCounts()) {
                    setWorkThreadCount(threads);
                    const Steps streamed = run(format, plane, edited, edit);
                    const std::string what = "type " + std::to_string(type) + ", " + std::to_string(k.size.width) + "x" +
                                             std::to_string(k.size.height) + ", " + std::to_string(k.channels) +
                                             " channels, " + (blocks ? "blocks, " : "levels, ") +
                                             std::to_string(threads) + " threads";
                    ASSERT_EQ(streamed.size(), before.size()) << what;
                    for (size_t s = 0; s < before.size(); ++s)
                        EXPECT_TRUE(streamed[s] == before[s]) << what << ", step " << s;
                }
            }
        }
}

}  // namespace

class ThreadsAndBlocksRestored : public ::testing::Test {
protected:
    void TearDown() override
    {
        setWorkThreadCount(m_saved);
        pyramidPathOptions.change([&](PyramidPathOptions& o) { o.blockBuilds = true; });
        pyramidPathOptions.change([&](PyramidPathOptions& o) { o.streamedBuilds = true; });
        pyramidSizeOptions.change([&](PyramidSizeOptions& o) { o.reductionFetchFrom = 23; });
    }
    int m_saved = workThreadCount();
};

using PyramidBlockBuild = ThreadsAndBlocksRestored;

// The coarsest level asked for first (every level below it stale), then an offset rectangle of
// level 1, then an edit of level 0 across tile borders and the coarsest level again, then every
// level whole: after each step every level equals the level-by-level build's.
TEST_F(PyramidBlockBuild, DataPyramidLevelsEqualTheLevelByLevelBuild)
{
    Random rng(7301);
    const auto editOf = [](ISize size) {
        return IRect(size.width / 3, size.height / 4, size.width / 3 + 150, size.height / 4 + 90);
    };
    compareBuilds(rng, editOf, [](const PixelFormat& format, const PixelPlane& plane, const PixelPlane& edited, IRect edit) {
        DataPyramid pyramid(plane);
        const int top = pyramid.levelCount() - 1;
        Steps steps;
        for (Channel c : format.channels()) pyramid.level(top).channelReadOnly(pyramid.level(top).bounds(), c);
        steps.push_back(snapshot(pyramid, format.channels()));
        if (pyramid.levelCount() > 1) {
            const PyramidLevel& one = pyramid.level(1);
            const IRect part(one.width() / 5 + 3, one.height() / 3 + 1, one.width() / 5 + 200, one.height() / 3 + 70);
            for (Channel c : format.channels()) one.channelReadOnly(part, c);
        }
        copy(pyramid, edited, format.channels(), edit, edit.topLeft());
        for (Channel c : format.channels()) pyramid.level(top).channelReadOnly(pyramid.level(top).bounds(), c);
        steps.push_back(snapshot(pyramid, format.channels()));
        for (int i = 1; i <= top; ++i)
            for (Channel c : format.channels()) pyramid.level(i).channelReadOnly(pyramid.level(i).bounds(), c);
        steps.push_back(snapshot(pyramid, format.channels()));
        return steps;
    });
}

namespace {

// The edit of level 0 in the scaled pyramid's cases.
IRect scaledEditOf(ISize size)
{
    return IRect(size.width / 2 - 70, size.height / 3, size.width / 2 + 100, size.height / 3 + 130);
}

// The scaled pyramid's steps: every level rebuilt from the top level after the whole of level 0
// changed, then after the edit of a part of it an offset rectangle of a middle level, then the top
// level, or (`everyLevelLast`) every level from the finest up.
Steps scaledRebuildSteps(const PixelFormat& format, const PixelPlane& source, const PixelPlane& edited, IRect edit,
                         bool everyLevelLast)
{
    PyramidScaledPP pyramid(format, source.size(), ProfilePtr(), -1);
    copy(pyramid.level(0).plane, source, format.channels(), source.bounds(), Nemro::IPoint(0, 0));
    const ChannelSet channels = format.channels();
    const int top = pyramid.levelCount() - 1;
    Steps steps;
    pyramid.InvalidateData(tRegion<int>(source.bounds()), channels, false);
    pyramid.level(top).ValidateData(pyramid.level(top).bounds(), channels);
    steps.push_back(snapshot(pyramid, channels));
    copy(pyramid.level(0).plane, edited, channels, edit, edit.topLeft());
    pyramid.InvalidateData(tRegion<int>(edit), channels, false);
    const PyramidLevelScaledPP& middle = pyramid.level(top / 2);
    middle.ValidateData(IRect(middle.size().width / 4 + 5, 7, middle.size().width / 4 + 140, 90) & middle.bounds(), channels);
    steps.push_back(snapshot(pyramid, channels));
    for (int i = everyLevelLast ? 1 : top; i <= top; ++i) pyramid.level(i).ValidateData(pyramid.level(i).bounds(), channels);
    steps.push_back(snapshot(pyramid, channels));
    return steps;
}

}  // namespace

// The scaled pyramid: every level rebuilt after the whole of level 0 changed (validating the
// top level), then after a part of it changed, and a validation of an offset rectangle of a
// middle level.
TEST_F(PyramidBlockBuild, ScaledPyramidRebuildsEqualTheLevelByLevelBuild)
{
    Random rng(7302);
    compareBuilds(rng, scaledEditOf, [](const PixelFormat& format, const PixelPlane& source, const PixelPlane& edited, IRect edit) {
        return scaledRebuildSteps(format, source, edited, edit, false);
    });
}

// Levels asked for in every order (each level whole from the finest up, from the coarsest down,
// the middle one first and then outward), an offset rectangle of level 1, then level 0 edited
// across tile borders and the levels asked for again from the coarsest: after each step every
// level's samples and validity equal those of the builds before.
TEST_F(PyramidBlockBuild, StreamedDataPyramidBuildsEqualTheBuildsBeforeInEveryOrder)
{
    Random rng(7304);
    pyramidSizeOptions.change([&](PyramidSizeOptions& o) { o.reductionFetchFrom = 0; });
    const auto editOf = [](ISize size) {
        return IRect(size.width / 3 - 20, size.height / 4, size.width / 3 + 150, size.height / 4 + 90);
    };
    compareStreamed(rng, editOf, [](const PixelFormat& format, const PixelPlane& plane, const PixelPlane& edited, IRect edit) {
        Steps steps;
        const ChannelSet channels = format.channels();
        for (int order = 0; order < 3; ++order) {
            DataPyramid pyramid(plane);
            const int n = pyramid.levelCount();
            std::vector<int> levels;
            if (order == 0)
                for (int i = 1; i < n; ++i) levels.push_back(i);
            else if (order == 1)
                for (int i = n - 1; i >= 1; --i) levels.push_back(i);
            else
                for (int d = 0; d < n; ++d) {
                    const int mid = n / 2;
                    if (mid + d < n && mid + d >= 1) levels.push_back(mid + d);
                    if (d > 0 && mid - d >= 1) levels.push_back(mid - d);
                }
            for (size_t j = 0; j < levels.size(); ++j) {
                for (Channel c : channels) pyramid.level(levels[j]).channelReadOnly(pyramid.level(levels[j]).bounds(), c);
                if (j == 0 || j + 1 == levels.size()) steps.push_back(snapshot(pyramid, channels));
            }
            if (order != 2 || n < 2) continue;
            const PyramidLevel& one = pyramid.level(1);
            const IRect part(one.width() / 5 + 3, one.height() / 3 + 1, one.width() / 5 + 200, one.height() / 3 + 70);
            copy(pyramid, edited, channels, edit, edit.topLeft());
            for (Channel c : channels) one.channelReadOnly(part, c);
            steps.push_back(snapshot(pyramid, channels));
            for (int i = n - 1; i >= 1; --i)
                for (Channel c : channels) pyramid.level(i).channelReadOnly(pyramid.level(i).bounds(), c);
            steps.push_back(snapshot(pyramid, channels));
        }
        return steps;
    });
}

// The scaled pyramid: every level rebuilt from the top level, then after an edit of level 0 a
// rectangle of a middle level and every level from the finest up; the same records and samples
// as the builds before.
TEST_F(PyramidBlockBuild, StreamedScaledPyramidRebuildsEqualTheBuildsBefore)
{
    Random rng(7305);
    pyramidSizeOptions.change([&](PyramidSizeOptions& o) { o.reductionFetchFrom = 0; });
    compareStreamed(rng, scaledEditOf, [](const PixelFormat& format, const PixelPlane& source, const PixelPlane& edited, IRect edit) {
        return scaledRebuildSteps(format, source, edited, edit, true);
    });
}

// A destroyed pyramid whose levels hold thousands of tiles frees them on the pool: every tile it
// alone held is gone afterwards, and a level channel that a plane still shares keeps its samples.
TEST_F(PyramidBlockBuild, ADestroyedPyramidFreesItsOwnTilesAndKeepsSharedOnes)
{
    Random rng(7303);
    const PixelFormat format({Red, Green, Blue, Alpha}, TypeUInt8);
    PixelPlane plane(format, ISize(2100, 2050));
    paint(rng, plane, plane.bounds());
    for (int threads : threadCounts()) {
        setWorkThreadCount(threads);
        const int64_t before = TileDescriptor::liveCount();
        PixelPlane kept;
        std::vector<unsigned char> keptBytes;
        {
            DataPyramid pyramid(plane);
            for (int i = 1; i < pyramid.levelCount(); ++i)
                for (Channel c : format.channels()) pyramid.level(i).channelReadOnly(pyramid.level(i).bounds(), c);
            EXPECT_GT(TileDescriptor::liveCount() - before, 1000);
            kept = planeOf(pyramid.level(2));
            keptBytes = bytesOf(*kept.channelReadOnly(Green));
        }
        EXPECT_EQ(bytesOf(*kept.channelReadOnly(Green)), keptBytes) << threads << " threads";
        kept = PixelPlane();
        EXPECT_EQ(TileDescriptor::liveCount(), before) << threads << " threads";
    }
}

}  // namespace PyramidBlockBuildTestLocal

#undef PYRAMID_BLOCK_TEST_UNDER_TSAN
