/*
 * Drives a ProgressHelper over a ProgressData record and reads back depth, position, width and
 * done count, then checks that a uniform plane ends up sharing its tiles. The progress results
 * depend on call order, because setComplexity closes the running phase and opens the next.
 * Cancellation is checked through GuardFormatOperation, which reports a stopped or throwing body
 * as false plus a message.
 */
#include <gtest/gtest.h>

#include "formats/base/FileFormatError.h"
#include "formats/base/ProgressHelper.h"

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

TEST(FormatProgress, WithoutARecordEverythingIsANoOp)
{
    FF::ProgressHelper helper(nullptr);
    helper.setEstimate(3);
    helper.setComplexity(0.5);
    // Ten steps against an estimate of three also cover overrunning the estimate.
    EXPECT_NO_THROW(for (int i = 0; i < 10; ++i) helper.NextStep());
}

TEST(FormatProgress, PhasesFoldWhatIsDoneIntoTheRangeStart)
{
    DS::ProgressData progress;
    {
        FF::ProgressHelper helper(&progress);
        EXPECT_EQ(progress.depth(), 1);
        helper.setComplexity(0.2);
        helper.setEstimate(10);
        for (int i = 0; i < 4; ++i) helper.NextStep();
        // Four of ten steps in a range 0.2 wide make 0.08, which becomes the new start; 0.5 still
        // fits in the remaining 0.92.
        helper.setComplexity(0.5);
        EXPECT_DOUBLE_EQ(progress.position(), 0.08);
        EXPECT_DOUBLE_EQ(progress.width(), 0.5);
        EXPECT_EQ(progress.doneCount(), 0);
    }
    EXPECT_EQ(progress.depth(), 0);

    // A new helper on the same record starts from 0 again, not from the 0.08 reached above.
    FF::ProgressHelper second(&progress);
    second.setComplexity(0.6);
    second.setEstimate(1);
    second.NextStep();
    second.setComplexity(0.7);  // starts at 0.6: only 0.4 is left
    EXPECT_DOUBLE_EQ(progress.position(), 0.6);
    EXPECT_DOUBLE_EQ(progress.width(), 0.4);
}

TEST(FormatProgress, ACancelStopsTheOperationWithItsMessage)
{
    DS::ProgressData progress;
    FF::ProgressHelper helper(&progress);
    helper.setEstimate(5);
    helper.NextStep();
    progress.setStop(true);
    QString lastError;
    const bool ok = FF::GuardFormatOperation("FileFormatTest::Load()", lastError, [&] {
        helper.NextStep();
        return true;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(lastError, "Canceled by user");
    // The explicit bool is needed: a lambda that only throws would deduce void.
    EXPECT_FALSE(FF::GuardFormatOperation("FileFormatTest::Load()", lastError, []() -> bool { throw 3; }));
    EXPECT_EQ(lastError, "Unknown exception");
}

TEST(FormatProgress, CheckMonotoneSharesFlatTiles)
{
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8, SizeT<int>(130, 70));
    const uint8_t value = 77;
    for (DS::Channel id : plane.channelSet(DS::FilterAll)) {
        DS::DataChannel* c = plane.channelReadWrite(id);
        // Written sample by sample area by area, so that the tiles are private copies first.
        c->fillRect(RectT<int>(0, 0, 130, 70), &value);
        const uint8_t other = 5;
        c->fillRect(RectT<int>(1, 1, 2, 2), &other);
        c->fillRect(RectT<int>(1, 1, 2, 2), &value);
    }
    FF::CheckMonotone(plane);
    for (DS::Channel id : plane.channelSet(DS::FilterAll)) {
        const DS::DataChannel* c = plane.channelReadOnly(id);
        for (int n = 0; n < c->tileCount(); ++n) {
            uint8_t v = 0;
            EXPECT_TRUE(c->getTileMonotoneValue(n, &v)) << id << " " << n;
            EXPECT_EQ(v, 77);
            // Comparing addresses, not values, proves that one buffer serves the whole channel.
            EXPECT_EQ(c->pointer_by_number(n), c->pointer_by_number(0));
        }
    }
}
