// The pixel and parameter paths through the channel: the editor (a forked child running the
// message loop) against a fake plug-in that serves an in-memory host image and parameter text.

#include "FakeMaster.h"
#include "InvertFilter.h"

#include "RPC/glue/GlueDescriptors.h"
#include "RPC/glue/GlueRecord.h"

#include <gtest/gtest.h>

#include <boost/property_tree/info_parser.hpp>

#include <cstring>
#include <random>
#include <sstream>
#include <cstdlib>
#include <unistd.h>

using namespace Nemro::RPC;
using GlueTest::FakeMaster;
namespace PI = Nemro::Platform;

namespace {

// One row of the parameter table. colorPlanes leaves out the transparency plane, which the test
// adds as one more plane when alpha is set; bytes is the size of one sample: 1, 2 or 4.
struct ImageCase {
    const char* name;
    int mode;
    int colorPlanes;
    int bytes;
    bool alpha;
};

// Fills every sample of every plane from a seeded generator, so a failing run can be repeated
// exactly. The sample format follows image.bytes alone; mode has no effect.
void fillRandom(GlueTest::HostImage& image, int mode, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    for (std::size_t i = 0; i < image.data.size(); i += image.bytes) {
        if (image.bytes == 1) {
            image.data[i] = static_cast<unsigned char>(rng());
        } else if (image.bytes == 2) {
            // The modulus 32769 keeps 16-bit samples in 0..32768, both ends included, so that
            // 32768 - v never goes below zero.
            const std::uint16_t v = static_cast<std::uint16_t>(rng() % 32769);
            std::memcpy(&image.data[i], &v, 2);
        } else {
            // Gives floats from 0.0 to 1.0 with both ends reachable: a remainder of 100000 becomes
            // exactly 1.0.
            const float v = static_cast<float>(rng() % 100001) / 100000.0f;
            std::memcpy(&image.data[i], &v, 4);
        }
    }
    (void)mode;
}

// Starts from the master's ordinary snapshot and, for an alpha case, announces one transparency
// plane on the input side and one on the output side. Both selectors of a run need the same
// layout, so the test builds each snapshot here.
Msg_FilterRecord imageSnapshot(const FakeMaster& master, const ImageCase& c)
{
    Msg_FilterRecord snap = master.snapshot(c.mode);
    if (c.alpha) {
        snap.layerPlanes[1] = 1; // inTransparencyMask
        snap.layerPlanes[6] = 1; // outTransparencyMask
    }
    return snap;
}

// Carries no state of its own; it only ties the test body to the ImageCase table below.
class PixelRoundTrip : public ::testing::TestWithParam<ImageCase> {};

// Runs each case twice, with an editor that changes nothing and with one that inverts, then
// compares every sample with a copy of the image. The 130 x 70 size is no multiple of 64 in either
// direction, so partial edges are covered too.
TEST_P(PixelRoundTrip, UneditedImageReturnsUnchangedAndInvertedImageIsExact)
{
    const ImageCase c = GetParam();
    for (bool invert : {false, true}) {
        FakeMaster master;
        // The transparency plane, when there is one, is the last plane: index 3 for RGB8Alpha.
        const int planes = c.colorPlanes + (c.alpha ? 1 : 0);
        master.image.init(130, 70, planes, c.bytes);
        fillRandom(master.image, c.mode, 1234 + c.mode);
        // The copy has to be taken before the editor runs, because the master applies the edits to
        // master.image itself.
        const GlueTest::HostImage before = master.image;
        ASSERT_TRUE(master.start(invert ? &TestEditor::invertEntryPoint : &TestEditor::identityEntryPoint));
        Msg_FilterRecordChanges changes;
        ASSERT_TRUE(master.runSelector(M2S_Start, imageSnapshot(master, c), &changes));
        EXPECT_EQ(changes.result, 0);
        ASSERT_TRUE(master.runSelector(M2S_Finish, imageSnapshot(master, c)));
        // stop() lets the editor's loop end normally and finish() then gives the child's exit
        // status. The pixels are compared only after that, when no further write can arrive.
        master.stop();
        EXPECT_EQ(master.finish(), 0);

        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 130; ++x)
                for (int p = 0; p < planes; ++p) {
                    // sample() is not const, hence the cast; the copy is only read through the
                    // pointer.
                    const unsigned char* was = const_cast<GlueTest::HostImage&>(before).sample(x, y, p);
                    const unsigned char* now = master.image.sample(x, y, p);
                    // Only colour planes are expected to be inverted. With RGB8Alpha, planes 0 to
                    // 2 change and plane 3 has to come back as it was, even from the inverting
                    // editor.
                    const bool inverted = invert && p < c.colorPlanes;
                    if (c.bytes == 1) {
                        ASSERT_EQ(*now, inverted ? 255 - *was : *was) << c.name << " " << x << "," << y << " plane " << p;
                    } else if (c.bytes == 2) {
                        // memcpy reads the sample without assuming that the byte pointer is
                        // aligned for the wider type.
                        std::uint16_t a, b;
                        std::memcpy(&a, was, 2);
                        std::memcpy(&b, now, 2);
                        // Full scale is 32768 here, not 65535: a sample of 32768 comes back as 0
                        // and one of 768 as 32000.
                        ASSERT_EQ(b, inverted ? 32768 - a : a) << c.name << " " << x << "," << y << " plane " << p;
                    } else {
                        float a, b;
                        std::memcpy(&a, was, 4);
                        std::memcpy(&b, now, 4);
                        // Exact equality is intended, with no tolerance: the expected value is
                        // computed in single precision as 1.0f - a, and an unedited float has to
                        // keep its value through the channel.
                        ASSERT_EQ(b, inverted ? 1.0f - a : a) << c.name << " " << x << "," << y << " plane " << p;
                    }
                }
    }
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold only characters that are valid in a test name.
INSTANTIATE_TEST_SUITE_P(
    Modes, PixelRoundTrip,
    ::testing::Values(ImageCase{"RGB8", PI::plugInModeRGBColor, 3, 1, false},
                      ImageCase{"RGB8Alpha", PI::plugInModeRGBColor, 3, 1, true},
                      ImageCase{"RGB48", PI::plugInModeRGB48, 3, 2, false},
                      ImageCase{"RGB48Alpha", PI::plugInModeRGB48, 3, 2, true},
                      ImageCase{"Gray16", PI::plugInModeGray16, 1, 2, false},
                      ImageCase{"CMYK8", PI::plugInModeCMYKColor, 4, 1, false},
                      ImageCase{"Gray32", PI::plugInModeGray32, 1, 4, false}),
    [](const ::testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

// ---- the emulated advanceState -----------------------------------------------------------------

void setRect(PI::Rect& r, int left, int top, int right, int bottom)
{
    // The record's rectangle is ordered top, left, bottom, right, while this helper takes left and
    // top first. Coordinates are narrowed to 16 bits, so callers have to stay within 32767.
    r = PI::Rect{static_cast<PI::int16>(top), static_cast<PI::int16>(left), static_cast<PI::int16>(bottom),
                 static_cast<PI::int16>(right)};
}

// Runs in the forked editor, where a failed gtest check would not reach the parent's test. The
// findings are therefore folded into *result, 0 for success and 1 for failure, and the test checks
// that value.
void prefetchEntry(std::int16_t selector, void* record, std::intptr_t*, std::int16_t* result)
{
    auto* r = static_cast<PI::FilterRecord*>(record);
    if (selector != PI::filterSelectorStart)
        return;
    setRect(r->inRect, 0, 0, 10, 10);
    const PI::OSErr first = r->advanceState();
    // The sample is copied out at once, since the next advanceState may set inData to another
    // place.
    const unsigned char firstSample = static_cast<unsigned char*>(r->inData)[0];
    setRect(r->inRect, 10, 10, 20, 20);
    const PI::OSErr second = r->advanceState();
    // inData points at the corner of the requested rectangle, not of the block. Pixel (13, 15) in
    // a rectangle starting at (10, 10) is thus row 5, column 3, and rows are inRowBytes apart:
    // 4000, the block's width, not the 10 that was asked for.
    const unsigned char other = static_cast<unsigned char*>(r->inData)[r->inRowBytes * 5 + 3]; // (13, 15)
    *result = static_cast<std::int16_t>(first == 0 && second == 0 && r->inRowBytes == 4000 && firstSample == 1 &&
                                        other == 28 ? 0 : 1);
    // An empty rectangle asks for nothing, so the selector returns with no input request left
    // standing.
    setRect(r->inRect, 0, 0, 0, 0);
}

// The filter asks for two 10 x 10 squares, but the master must see a single request. It is widened
// to the full 4000 columns and 1024 rows, which is 4,096,000 bytes at one byte a sample, a little
// under 4 MiB.
TEST(EmulatedAdvanceState, SmallRequestGrowsToOneBlockAndTheNextIsServedFromIt)
{
    FakeMaster master;
    master.image.init(4000, 3000, 1, 1);
    *master.image.sample(0, 0, 0) = 1;
    *master.image.sample(13, 15, 0) = 28;
    ASSERT_TRUE(master.start(&prefetchEntry));
    Msg_FilterRecordChanges changes;
    ASSERT_TRUE(master.runSelector(M2S_Start, master.snapshot(PI::plugInModeGrayScale), &changes));
    EXPECT_EQ(changes.result, 0);
    // The size is asserted, not merely expected, because the next line indexes the first element.
    ASSERT_EQ(master.rectRequests.size(), 1u);
    const GlueTest::RectRequest& r = master.rectRequests[0];
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 4000);
    EXPECT_EQ(r.bottom, 1024);
    // number tells which of the record's rectangles was requested. Only inRect was set, so 0
    // stands for the input; the mask test below compares the same field with RPC_MaskRect.
    EXPECT_EQ(r.number, 0);
    master.stop();
    EXPECT_EQ(master.finish(), 0);
}

// Used on both sides of the fork: the test fills the mask with it and the filter recomputes it.
// Values wrap at 256, so (100, 0) gives 300 - 256 = 44. One tile to the right differs by 192 and
// one tile down by 64, so data from such a neighbour is noticed.
unsigned char maskPattern(int x, int y) { return static_cast<unsigned char>(x * 3 + y * 5); }

// Walks the mask of a 2048 x 2048 image tile by tile and checks every sample it is shown.
void maskWalkEntry(std::int16_t selector, void* record, std::intptr_t*, std::int16_t* result)
{
    auto* r = static_cast<PI::FilterRecord*>(record);
    if (selector != PI::filterSelectorStart)
        return;
    PI::OSErr e = 0;
    bool same = true;
    // 32 x 32 tiles make 1024 calls of advanceState. Testing e in both conditions leaves both
    // loops at the first error.
    for (int ty = 0; ty < 2048 && !e; ty += 64)
        for (int tx = 0; tx < 2048 && !e; tx += 64) {
            setRect(r->maskRect, tx, ty, tx + 64, ty + 64);
            e |= r->advanceState();
            const auto* m = static_cast<const unsigned char*>(r->maskData);
            // The pointer belongs to the tile's corner, so x and y are tile-relative while the
            // expected value uses image coordinates. Rows are maskRowBytes apart, which may be far
            // more than the tile's 64.
            for (int y = 0; y < 64 && m; ++y)
                for (int x = 0; x < 64; ++x)
                    same = same && m[y * r->maskRowBytes + x] == maskPattern(tx + x, ty + y);
        }
    setRect(r->maskRect, 0, 0, 0, 0);
    *result = static_cast<std::int16_t>(e == 0 && same ? 0 : 1);
}

// The mask is prefetched as the other rectangles are, with one byte a sample: a 2048 x 2048 mask
// (4 MiB, one block) walked tile by tile costs one request, on a 16-bit image as on an 8-bit one.
TEST(EmulatedAdvanceState, AMaskWalkedTileByTileIsServedFromOneBlock)
{
    // The sample size changes only the image. If the mask were sized by it, the 2-byte case would
    // need 8 MiB and could not be served by a single request.
    for (int bytes : {1, 2}) {
        FakeMaster master;
        master.image.init(2048, 2048, 3, bytes);
        for (int y = 0; y < 2048; ++y)
            for (int x = 0; x < 2048; ++x) master.image.mask[std::size_t(y) * 2048 + x] = maskPattern(x, y);
        ASSERT_TRUE(master.start(&maskWalkEntry));
        Msg_FilterRecordChanges changes;
        Msg_FilterRecord snap = master.snapshot(bytes == 2 ? PI::plugInModeRGB48 : PI::plugInModeRGBColor);
        snap.haveMask = 1;
        ASSERT_TRUE(master.runSelector(M2S_Start, snap, &changes));
        EXPECT_EQ(changes.result, 0) << bytes;
        master.stop();
        EXPECT_EQ(master.finish(), 0);
        ASSERT_EQ(master.rectRequests.size(), 1u) << bytes;
        const GlueTest::RectRequest& r = master.rectRequests[0];
        // The one request has to be for the mask and reach the full width and height, although no
        // call asked for more than 64 x 64.
        EXPECT_EQ(r.number, int(RPC_MaskRect));
        EXPECT_EQ(r.right, 2048);
        EXPECT_EQ(r.bottom, 2048);
    }
}

// Fills two 64 x 64 output tiles, with 7 at the top and with 9 from row 640 on. They are placed so
// that the second lies outside the block loaded for the first.
void outputBlocksEntry(std::int16_t selector, void* record, std::intptr_t*, std::int16_t* result)
{
    auto* r = static_cast<PI::FilterRecord*>(record);
    if (selector != PI::filterSelectorStart)
        return;
    // The plane range includes both ends, so all three planes are requested together and lie
    // interleaved in outData.
    r->outLoPlane = 0;
    r->outHiPlane = 2;
    PI::OSErr e = 0;
    // A row of 2048 pixels with 3 planes takes 6144 bytes. 640 rows are 3,932,160 bytes, which
    // fits in 4 MiB, and row 640 is the first one past that block.
    const int tops[] = {0, 640};
    const unsigned char values[] = {7, 9};
    for (int i = 0; i < 2; ++i) {
        setRect(r->outRect, 0, tops[i], 64, tops[i] + 64);
        e |= r->advanceState();
        // One tile row is 64 pixels of 3 interleaved bytes, 192 in all; the rest of the block's
        // row is left as loaded.
        for (int y = 0; y < 64; ++y)
            std::memset(static_cast<unsigned char*>(r->outData) + y * r->outRowBytes, values[i], 64 * 3);
    }
    setRect(r->outRect, 0, 0, 0, 0);
    *result = e;
}

TEST(EmulatedAdvanceState, PreviousOutputIsCommittedBeforeTheNextLoad)
{
    FakeMaster master;
    master.image.init(2048, 1024, 3, 1);
    ASSERT_TRUE(master.start(&outputBlocksEntry));
    Msg_FilterRecordChanges changes;
    ASSERT_TRUE(master.runSelector(M2S_Start, master.snapshot(PI::plugInModeRGBColor), &changes));
    EXPECT_EQ(changes.result, 0);
    // The order matters as much as the count: the first block is written back before the second is
    // read. The last write-back belongs to the second tile, for which the filter makes no further
    // advanceState call.
    const std::vector<std::uint32_t> expected = {S2M_GetRectData, S2M_SetRectData, S2M_GetRectData, S2M_SetRectData};
    EXPECT_EQ(master.requests, expected);
    ASSERT_EQ(master.rectRequests.size(), 4u);
    EXPECT_EQ(master.rectRequests[1].bottom, 640); // the first block went back whole
    // These three samples are the last one of the first tile, the first one of the second tile,
    // and the pixel just right of the first tile. The last was sent back with the whole block and
    // must still hold 0.
    EXPECT_EQ(*master.image.sample(63, 63, 2), 7);
    EXPECT_EQ(*master.image.sample(0, 640, 0), 9);
    EXPECT_EQ(*master.image.sample(64, 0, 0), 0);
    master.stop();
    EXPECT_EQ(master.finish(), 0);
}

// Every walk of the test editor over a 256 x 256 RGB image: each plane is one block, so the whole
// walk costs one input and one output read per plane and one write-back per plane, whatever the
// order of tiles and planes; and every sample of every plane comes back inverted.
TEST(EmulatedAdvanceState, EveryWalkIsServedFromOneBlockPerPlane)
{
    for (TestEditor::Walk walk : {TestEditor::Walk::Whole, TestEditor::Walk::TilesPlanesInner,
                                  TestEditor::Walk::TilesPlanesOuter}) {
        // The walk has to be chosen before start(), because the forked editor works on the copy of
        // this setting it gets at the fork.
        TestEditor::setWalk(walk);
        FakeMaster master;
        master.image.init(256, 256, 3, 1);
        fillRandom(master.image, PI::plugInModeRGBColor, 99);
        const GlueTest::HostImage before = master.image;
        ASSERT_TRUE(master.start(&TestEditor::invertEntryPoint));
        Msg_FilterRecordChanges changes;
        ASSERT_TRUE(master.runSelector(M2S_Start, master.snapshot(PI::plugInModeRGBColor), &changes));
        EXPECT_EQ(changes.result, 0);
        master.stop();
        EXPECT_EQ(master.finish(), 0);
        // The setting outlives the test, so it goes back to Exchange for the tests that run the
        // same entry point later.
        TestEditor::setWalk(TestEditor::Walk::Exchange);
        int gets = 0, sets = 0;
        // Each comparison yields 0 or 1, so the sums count the two kinds of request and ignore
        // other codes.
        for (std::uint32_t code : master.requests) {
            gets += code == S2M_GetRectData;
            sets += code == S2M_SetRectData;
        }
        // Three planes, each read once as input and once as output, make 6 reads; one write-back
        // for each plane makes 3.
        EXPECT_EQ(gets, 6) << int(walk);
        EXPECT_EQ(sets, 3) << int(walk);
        for (std::size_t i = 0; i < before.data.size(); ++i)
            ASSERT_EQ(master.image.data[i], 255 - before.data[i]) << "walk " << int(walk) << " byte " << i;
    }
}

// The filter writes the same output rectangle plane after plane (one tile holds the image): each
// plane's edits reach the host.
void samePlaneRectEntry(std::int16_t selector, void* record, std::intptr_t*, std::int16_t* result)
{
    auto* r = static_cast<PI::FilterRecord*>(record);
    if (selector != PI::filterSelectorStart)
        return;
    PI::OSErr e = 0;
    for (int p = 0; p < 3; ++p) {
        // The rectangle is identical on every turn and only the plane changes. A check for an
        // unchanged request that looked at the rectangle alone would keep plane 0's buffer and
        // lose the later planes.
        setRect(r->outRect, 0, 0, 64, 64);
        r->outLoPlane = r->outHiPlane = static_cast<PI::int16>(p);
        e |= r->advanceState();
        // outData is tested because it may be null after a failed request; the error itself
        // travels in e. Stepping by outColumnBytes keeps the writes right however far apart the
        // pixels lie.
        for (int y = 0; y < 64 && r->outData; ++y)
            for (int x = 0; x < 64; ++x)
                static_cast<unsigned char*>(r->outData)[y * r->outRowBytes + x * r->outColumnBytes] =
                    static_cast<unsigned char>(10 + p);
    }
    setRect(r->outRect, 0, 0, 0, 0);
    *result = e;
}

TEST(EmulatedAdvanceState, SameRectangleForAnotherPlaneKeepsTheEditsOfEachPlane)
{
    FakeMaster master;
    master.image.init(64, 64, 3, 1);
    ASSERT_TRUE(master.start(&samePlaneRectEntry));
    Msg_FilterRecordChanges changes;
    ASSERT_TRUE(master.runSelector(M2S_Start, master.snapshot(PI::plugInModeRGBColor), &changes));
    EXPECT_EQ(changes.result, 0);
    master.stop();
    EXPECT_EQ(master.finish(), 0);
    // Planes 0, 1 and 2 must hold 10, 11 and 12. Different values show an edit that was lost as
    // well as one that landed in the wrong plane.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            for (int p = 0; p < 3; ++p)
                ASSERT_EQ(*master.image.sample(x, y, p), 10 + p) << x << "," << y << " plane " << p;
}

// Reads a block, writes over part of it as output, then reads it again as input without any
// output rectangle: the second read sees what the filter wrote.
void rereadEntry(std::int16_t selector, void* record, std::intptr_t*, std::int16_t* result)
{
    auto* r = static_cast<PI::FilterRecord*>(record);
    if (selector != PI::filterSelectorStart)
        return;
    // Input and output both name plane 1 alone, so the two requests cover the same samples and
    // plane 0 can serve as a control.
    r->inLoPlane = r->inHiPlane = r->outLoPlane = r->outHiPlane = 1;
    setRect(r->inRect, 0, 0, 10, 10);
    PI::OSErr e = r->advanceState();
    const unsigned char first = r->inData ? *static_cast<unsigned char*>(r->inData) : 0;
    // Emptying inRect makes the second call a request for output only; the input is asked for
    // again after the writing.
    setRect(r->inRect, 0, 0, 0, 0);
    setRect(r->outRect, 0, 0, 10, 10);
    e |= r->advanceState();
    for (int y = 0; y < 10 && r->outData; ++y)
        std::memset(static_cast<unsigned char*>(r->outData) + y * r->outRowBytes, 77, 10);
    // From here no output rectangle is set, so the third call has to find the edits without being
    // told that the output matters.
    setRect(r->outRect, 0, 0, 0, 0);
    setRect(r->inRect, 0, 0, 10, 10);
    e |= r->advanceState();
    // Looks at the far corner, (9, 9), of the square. When the check fails, the result is 100 plus
    // the value seen: a stale 3 would be reported as 103. An error from advanceState takes
    // precedence.
    const unsigned char second = r->inData ? static_cast<unsigned char*>(r->inData)[9 * r->inRowBytes + 9] : 0;
    setRect(r->inRect, 0, 0, 0, 0);
    *result = e ? e : static_cast<std::int16_t>(first == 3 && second == 77 ? 0 : 100 + second);
}

TEST(EmulatedAdvanceState, InputReadAfterOutputSeesTheWrittenSamples)
{
    FakeMaster master;
    master.image.init(100, 100, 2, 1);
    std::fill(master.image.data.begin(), master.image.data.end(), 3);
    ASSERT_TRUE(master.start(&rereadEntry));
    Msg_FilterRecordChanges changes;
    ASSERT_TRUE(master.runSelector(M2S_Start, master.snapshot(PI::plugInModeGrayScale), &changes));
    EXPECT_EQ(changes.result, 0);
    master.stop();
    EXPECT_EQ(master.finish(), 0);
    // The edit has to reach the host's plane 1 as well, while plane 0 keeps its 3.
    EXPECT_EQ(*master.image.sample(9, 9, 1), 77);
    EXPECT_EQ(*master.image.sample(9, 9, 0), 3);
}

// Asks for planes 0 to 300 and hands the error from advanceState on as the selector's result, so
// that the parent can see it.
void badPlanesEntry(std::int16_t selector, void* record, std::intptr_t*, std::int16_t* result)
{
    auto* r = static_cast<PI::FilterRecord*>(record);
    if (selector != PI::filterSelectorStart)
        return;
    setRect(r->inRect, 0, 0, 10, 10);
    r->inLoPlane = 0;
    r->inHiPlane = 300; // more planes than a request can name
    *result = r->advanceState();
    setRect(r->inRect, 0, 0, 0, 0);
}

TEST(EmulatedAdvanceState, ImpossibleRequestReturnsMinus50WithoutASend)
{
    FakeMaster master;
    master.image.init(16, 16, 3, 1);
    ASSERT_TRUE(master.start(&badPlanesEntry));
    Msg_FilterRecordChanges changes;
    ASSERT_TRUE(master.runSelector(M2S_Start, master.snapshot(PI::plugInModeRGBColor), &changes));
    EXPECT_EQ(changes.result, -50);
    // The refusal happens inside the editor: the filter gets -50 and the master receives no
    // request. The selector still completes, and the loop can be stopped normally.
    EXPECT_TRUE(master.requests.empty());
    master.stop();
    EXPECT_EQ(master.finish(), 0);
}

// ---- descriptor parameters -----------------------------------------------------------------------

constexpr std::uint32_t code(const char (&s)[5])
{
    // Packs four characters with the first in the highest byte: code("Amnt") is 0x416D6E74. The
    // cast to an unsigned byte prevents sign extension, and the array type accepts only literals
    // of four characters, which is why "Hlf " has a trailing blank.
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16) |
           (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

// Reads every recorded parameter, then records new ones derived from them.
void parametersEntry(std::int16_t selector, void* record, std::intptr_t*, std::int16_t* result)
{
    auto* r = static_cast<PI::FilterRecord*>(record);
    // Without parameters the entry leaves *result alone and writes nothing.
    if (selector != PI::filterSelectorStart || !r->descriptorParameters)
        return;
    PI::PIDescriptorParameters* dp = r->descriptorParameters;
    PI::PIReadDescriptor token = dp->readDescriptorProcs->openReadDescriptorProc(dp->descriptor, nullptr);
    PI::DescriptorKeyID key = 0;
    PI::DescType type = 0;
    // All values start at zero, so a key that is absent adds nothing to the result.
    PI::int32 flags = 0, amount = 0, pinned = 0;
    PI::Boolean flag = 0;
    PI::Str255 name = {};
    // getKeyProc moves to the next entry and returns false at the end. Keys are matched by name,
    // so their order in the text does not matter.
    while (dp->readDescriptorProcs->getKeyProc(token, &key, &type, &flags)) {
        // Each key is read through the getter for its own type. The pinned getter limits the value
        // to 0..100, so the host's 150 arrives as 100.
        if (key == code("Amnt"))
            dp->readDescriptorProcs->getIntegerProc(token, &amount);
        else if (key == code("Pinn"))
            dp->readDescriptorProcs->getPinnedIntegerProc(token, 0, 100, &pinned);
        else if (key == code("Flag"))
            dp->readDescriptorProcs->getBooleanProc(token, &flag);
        else if (key == code("Name"))
            dp->readDescriptorProcs->getStringProc(token, &name);
    }
    dp->readDescriptorProcs->closeReadDescriptorProc(token);

    PI::PIWriteDescriptor w = dp->writeDescriptorProcs->openWriteDescriptorProc();
    // The new values depend on the ones read (7 becomes 8, true becomes false), so the text that
    // goes back also proves that reading worked.
    dp->writeDescriptorProcs->putIntegerProc(w, code("Amnt"), amount + 1);
    dp->writeDescriptorProcs->putBooleanProc(w, code("Flag"), flag ? 0 : 1);
    dp->writeDescriptorProcs->putEnumeratedProc(w, code("Mode"), code("Type"), 3);
    // A Pascal string: the first byte is the length, 3. The hex escape ends before x, which is no
    // hex digit.
    const unsigned char text[] = "\x03xyz";
    dp->writeDescriptorProcs->putStringProc(w, code("Name"), text);
    const double half = 0.5;
    dp->writeDescriptorProcs->putFloatProc(w, code("Hlf "), &half);
    PI::PIDescriptorHandle written = nullptr;
    dp->writeDescriptorProcs->closeWriteDescriptorProc(w, &written);
    *result = static_cast<std::int16_t>(amount * 1000 + pinned + (flag ? 10000 : 0) + name[0] * 100);
}

TEST(DescriptorParameters, ReadFromTheHostAndWrittenBackAfterStart)
{
    FakeMaster master;
    master.image.init(4, 4, 1, 1);
    // The fourth entry puts its value before its name and type, so the reader cannot rely on one
    // order of fields. Its 300 characters exceed the 255 that a Str255 can hold.
    master.parameterText = "z\n{\n    n Amnt\n    t long\n    f 0\n    v 7\n}\n"
                           "z\n{\n    n Pinn\n    t long\n    f 0\n    v 150\n}\n"
                           "z\n{\n    n Flag\n    t bool\n    f 0\n    v 1\n}\n"
                           "z\n{\n    v \"" + std::string(300, 'q') + "\"\n    n Name\n    t TEXT\n}\n";
    ASSERT_TRUE(master.start(&parametersEntry));
    Msg_FilterRecord snap = master.snapshot(PI::plugInModeGrayScale);
    snap.hasDescriptorParameters = 1;
    snap.descriptor = 0x5150;
    Msg_FilterRecordChanges changes;
    ASSERT_TRUE(master.runSelector(M2S_Start, snap, &changes));
    // The parts add up to 7000 + 100 + 10000 + 25500 = 42600, which does not fit in 16 signed
    // bits; the narrowed result is 42600 - 65536 = -22936. The 255 is the length byte of the
    // shortened name.
    EXPECT_EQ(changes.result, 7 * 1000 + 100 + 10000 + 255 * 100 - 65536);
    // The descriptor that comes back must be the token the master gave out for the newly written
    // text, not the one in the snapshot.
    EXPECT_EQ(changes.descriptor, master.writtenToken);
    ASSERT_TRUE(master.wroteParameters);

    // Parsed with Boost's own reader, so a mistake shared by the editor's writer and parser would
    // not go unnoticed.
    boost::property_tree::ptree tree;
    std::istringstream in(master.writtenParameters);
    boost::property_tree::read_info(in, tree);
    // All entries share the key "z", so they are walked in order with an iterator; a lookup by key
    // could not tell them apart.
    ASSERT_EQ(tree.size(), 5u);
    auto it = tree.begin();
    EXPECT_EQ(it->first, "z");
    EXPECT_EQ(it->second.get<std::string>("n"), "Amnt");
    EXPECT_EQ(it->second.get<std::string>("t"), "long");
    EXPECT_EQ(it->second.get<int>("v"), 8);
    EXPECT_EQ(it->second.get<int>("f"), 0);
    ++it;
    EXPECT_EQ(it->second.get<std::string>("t"), "bool");
    EXPECT_EQ(it->second.get<std::string>("v"), "0");
    ++it;
    EXPECT_EQ(it->second.get<std::string>("t"), "enum");
    EXPECT_EQ(it->second.get<int>("v"), 3);
    EXPECT_EQ(it->second.get<std::uint32_t>("e"), code("Type"));
    ++it;
    EXPECT_EQ(it->second.get<std::string>("t"), "TEXT");
    EXPECT_EQ(it->second.get<std::string>("v"), "xyz");
    ++it;
    EXPECT_EQ(it->second.get<std::string>("n"), "Hlf ");
    // 0.5 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(it->second.get<double>("v"), 0.5);
    master.stop();
    EXPECT_EQ(master.finish(), 0);
}

TEST(DescriptorParameters, HostileTextIsRefusedAndTheFilterSeesNoParameters)
{
    FakeMaster master;
    master.image.init(4, 4, 1, 1);
    master.parameterText = std::string(40, '{') + "\n" + std::string(40, '}');
    ASSERT_TRUE(master.start(&parametersEntry));
    Msg_FilterRecord snap = master.snapshot(PI::plugInModeGrayScale);
    snap.hasDescriptorParameters = 1;
    snap.descriptor = 0x5150;
    Msg_FilterRecordChanges changes;
    ASSERT_TRUE(master.runSelector(M2S_Start, snap, &changes));
    // A refused text has to look like no parameters at all. Any value read from it would have made
    // the sum differ from zero.
    EXPECT_EQ(changes.result, 0); // nothing was read
    master.stop();
    EXPECT_EQ(master.finish(), 0);
}

TEST(ParameterText, WriterAndReaderRoundTrip)
{
    Nemro::Glue::ParameterTree tree, back;
    Nemro::Glue::ParameterTree entry;
    entry.put("n", "Amnt");
    entry.put("t", "TEXT");
    // Blanks, quotes and braces all mean something in this text format, so the value survives only
    // if the writer quotes and escapes it.
    entry.put("v", "two words \"quoted\" {braces}");
    tree.push_back({"z", entry});
    std::string text;
    ASSERT_TRUE(Nemro::Glue::writeParameterText(tree, text));
    EXPECT_NE(text.find("z\n{\n    n Amnt\n"), std::string::npos) << text;
    ASSERT_TRUE(Nemro::Glue::parseParameterText(text, back));
    // Tree equality covers keys, values and the order of children.
    EXPECT_EQ(back, tree);
}

TEST(ParameterText, MalformedDeepAndIncludingTextsAreRefused)
{
    Nemro::Glue::ParameterTree tree;
    std::string error;
    // Both opened levels of text are cut short here: the block's closing brace is missing, and the
    // parser must also fill in the error message.
    EXPECT_FALSE(Nemro::Glue::parseParameterText("z\n{\n n a\n", tree, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Nemro::Glue::parseParameterText(std::string(33, '{') + std::string(33, '}'), tree));
    EXPECT_FALSE(Nemro::Glue::parseParameterText("#include \"/etc/passwd\"\n", tree));
    // Braces inside a quoted value are plain characters and must not count as nesting.
    EXPECT_TRUE(Nemro::Glue::parseParameterText("z \"{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{\"\n", tree));
}

// The plug-in's text never makes the editor open a file: a directive is refused however it is
// spelled (the library's reader skips blanks between '#' and the directive's name).
TEST(ParameterText, DirectivesNeverOpenFiles)
{
    // mkstemp replaces the XXXXXX in place, so the path has to be a writable array.
    char path[] = "/tmp/glue-param-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    // The file holds a well-formed entry. If a directive were followed, parsing would succeed and
    // an entry named Leak would turn up in the tree.
    const std::string content = "z\n{\n    n Leak\n    t long\n    f 0\n    v 7\n}\n";
    ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    ::close(fd);
    const std::string name = std::string("\"") + path + "\"";
    // The spellings put a blank or a tab after the '#', indent the directive behind an ordinary
    // entry, or use the plain form; the last is a directive that names no file.
    for (const std::string& text : {"# include " + name + "\n", "#\tinclude " + name + "\n",
                                    "z 1\n   #  include " + name + "\n", "#include " + name + "\n",
                                    std::string("#pragma\n")}) {
        SCOPED_TRACE(text);
        Nemro::Glue::ParameterTree tree;
        std::string error;
        EXPECT_FALSE(Nemro::Glue::parseParameterText(text, tree, &error));
        EXPECT_FALSE(error.empty());
        // The default value lets entries without an "n" field pass through the check without
        // throwing.
        for (const auto& entry : tree)
            EXPECT_NE(entry.second.get<std::string>("n", ""), "Leak");
    }
    ::unlink(path);
}

} // namespace
