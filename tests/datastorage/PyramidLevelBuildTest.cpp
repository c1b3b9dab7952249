// Pyramid levels built by 2x2 means, compared sample for sample with levels halved one after the
// other by the channel halving of ScaleData (scaleData with ScaleHalveMean), on 1, 2, 3 and every
// thread: every sample type, edge sizes around the 64-pixel tiles, with and without alpha, flat
// tiles (whose value is taken unchanged), float specials, and levels rebuilt after an edit. Every
// thread count gives the bytes of one thread.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "ChannelTestSupport.h"
#include "PlaneNoise.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/pyramid/ScaleData.h"
#include "support/Random.h"

namespace PyramidLevelBuildTestLocal {

using namespace Nemro::DataStorage;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::TestSupport::Random;

namespace {

using ChannelTest::bytesOf;
using ChannelTest::paint;

// Every level of every channel through the channel halving, one level from the one before.
std::vector<std::vector<unsigned char>> referenceLevels(const PixelPlane& plane, int levels)
{
    std::vector<std::vector<unsigned char>> out;
    for (Channel id : plane.channelSet(FilterAll)) {
        DataChannel::ptr_t level(new DataChannel(*plane.channelReadOnly(id)));
        out.push_back(bytesOf(*level));
        for (int i = 1; i < levels; ++i) {
            const ISize half = halvedLevelSize(level->size());
            DataChannel::ptr_t next(new DataChannel(half, level->type()));
            EXPECT_TRUE(scaleData<ScaleHalveMean>(next.get(), level.get(), next->bounds(), level->bounds()));
            out.push_back(bytesOf(*next));
            level = next;
        }
    }
    return out;
}

std::vector<std::vector<unsigned char>> pyramidLevels(const DataPyramid& pyramid, const ChannelSet& channels)
{
    std::vector<std::vector<unsigned char>> out;
    for (Channel id : channels)
        for (int i = 0; i < pyramid.levelCount(); ++i) {
            const PyramidLevel& level = pyramid.level(i);
            out.push_back(bytesOf(*level.channelReadOnly(level.bounds(), id)));
        }
    return out;
}

// The first difference between two lists of level samples of one type, or "" when they are
// equal. With `anyNaN` two NaNs of any sign or payload count as equal (NaN sums keep whichever
// operand NaN the instruction order picks); every other value must match bit for bit.
template <typename T>
bool sameSample(const unsigned char* a, const unsigned char* b, bool anyNaN)
{
    if (std::memcmp(a, b, sizeof(T)) == 0) return true;
    if constexpr (std::is_floating_point_v<T>) {
        T x, y;
        std::memcpy(&x, a, sizeof(T));
        std::memcpy(&y, b, sizeof(T));
        return anyNaN && std::isnan(x) && std::isnan(y);
    }
    return false;
}

std::string firstDifference(const std::vector<std::vector<unsigned char>>& a,
                            const std::vector<std::vector<unsigned char>>& b, int type, bool anyNaN)
{
    if (a.size() != b.size()) return "level counts " + std::to_string(a.size()) + " / " + std::to_string(b.size());
    const size_t es = size_t(channelTypeSize(type));
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size()) return "entry " + std::to_string(i) + ": sizes differ";
        for (size_t k = 0; k < a[i].size(); k += es) {
            const unsigned char* x = a[i].data() + k;
            const unsigned char* y = b[i].data() + k;
            const bool same = type == TypeFloat    ? sameSample<float>(x, y, anyNaN)
                              : type == TypeDouble ? sameSample<double>(x, y, anyNaN)
                                                   : std::memcmp(x, y, es) == 0;
            if (!same) return "entry " + std::to_string(i) + ", sample " + std::to_string(k / es);
        }
    }
    return "";
}

}  // namespace

// Outside the anonymous namespace: the tests derive from it and have this file's namespace.
class ThreadsRestored : public ::testing::Test {
protected:
    void TearDown() override { setWorkThreadCount(m_saved); }
    int m_saved = workThreadCount();
};

using PyramidLevelBuild = ThreadsRestored;

TEST_F(PyramidLevelBuild, MeansEqualChannelHalvingOnAnyNumberOfThreads)
{
    const std::vector<ISize> sizes = {ISize(1, 1),   ISize(63, 63),   ISize(64, 64),  ISize(65, 65),
                                      ISize(200, 130), ISize(129, 1), ISize(1, 257), ISize(1100, 900)};
    Random rng(2201);
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat, TypeDouble})
        for (bool alpha : {false, true})
            for (const ISize& size : sizes) {
                PixelFormat format({Red, Green, Blue}, ChannelType(type));
                if (alpha) format.addChannel(Alpha, type);
                PixelPlane plane(format, size);
                paint(rng, plane, plane.bounds());
                const DataPyramid probe(plane);
                const auto expected = referenceLevels(plane, probe.levelCount());
                std::vector<std::vector<unsigned char>> oneThread;
                for (int threads : {1, 2, 3, 64}) {
                    setWorkThreadCount(threads);
                    const DataPyramid pyramid(plane);
                    const auto got = pyramidLevels(pyramid, format.channels());
                    const std::string what = "type " + std::to_string(type) + (alpha ? " with" : " without") +
                                             " alpha, " + std::to_string(size.width) + "x" +
                                             std::to_string(size.height) + ", " + std::to_string(threads) +
                                             " threads";
                    EXPECT_EQ(firstDifference(got, expected, type, true), "") << what;
                    if (threads == 1) oneThread = got;
                    else EXPECT_TRUE(got == oneThread) << what << ": not the bytes of one thread";
                }
            }
}

// A read of every level, an edit of the base over a rectangle across tile borders, then every
// level again: the rebuilt tiles equal the halving of the edited plane, including tiles that a
// level channel held privately before.
TEST_F(PyramidLevelBuild, LevelsRebuiltAfterAnEditEqualChannelHalving)
{
    Random rng(2202);
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat})
        for (int threads : {1, 3, 64}) {
            setWorkThreadCount(threads);
            const ISize size(rng.uniform(130, 700), rng.uniform(130, 500));
            const PixelFormat format({Red, Green, Blue, Alpha}, ChannelType(type));
            PixelPlane plane(format, size);
            paint(rng, plane, plane.bounds());
            DataPyramid pyramid(plane);
            EXPECT_EQ(firstDifference(pyramidLevels(pyramid, format.channels()),
                                      referenceLevels(plane, pyramid.levelCount()), type, true),
                      "");
            for (int edit = 0; edit < 3; ++edit) {
                const int left = rng.uniform(0, size.width - 1), top = rng.uniform(0, size.height - 1);
                const IRect r = IRect(left, top, left + rng.uniform(1, 200), top + rng.uniform(1, 200)) & plane.bounds();
                PixelPlane edited(plane);
                paint(rng, edited, r);
                copy(pyramid, edited, format.channels(), r, r.topLeft());
                plane = edited;
                const auto got = pyramidLevels(pyramid, format.channels());
                const auto expected = referenceLevels(plane, pyramid.levelCount());
                EXPECT_EQ(firstDifference(got, expected, type, true), "")
                    << "type " << type << ", " << threads << " threads, edit " << edit;
            }
        }
}

}  // namespace PyramidLevelBuildTestLocal
