// Mask-track strokes: the integer vectors of spot combining (accumulation, fades, noise),
// segments against their pieces, the request sequence of scripted node streams, and the raster
// transaction with its faults (refused begin, rollback of changes not yet shown, cleared
// target data).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FakeBrushDocument.h"
#include "datastorage/foundation/PaintStages.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/brushes/MaskBrushStroke.h"

namespace Nemro::BrushTest {
namespace MaskStrokeTestLocal {

// Full pressure keeps the expected track values free of pressure effects. The stroke number ties a
// node to the parameters stored at its press, so a second stroke in one test passes a different
// number.
NodeInfo node(float x, float y, int kind, int stroke = 1)
{
    NodeInfo n;
    n.x = x, n.y = y, n.kind = kind, n.stroke = stroke;
    n.tablet.pressure = 1.0f;
    return n;
}

// Stands in for the GUI side by handing each request straight back to the stroke, on the same call
// stack. The code is recorded before it is handled, so a request raised while handling another one
// appears after it in `codes`.
class RecordingJob : public StrokeJob {
public:
    explicit RecordingJob(MaskBrushStroke& s) : stroke(s) {}
    // A negative disableAfter sets no limit. With 1, the job counts as enabled until the first
    // code has been recorded, and so is already disabled while that first request is being
    // handled.
    bool IsEnabledJobContext() const override { return enabled && (disableAfter < 0 || int(codes.size()) < disableAfter); }
    void SendSignalToGUI(int code, const void* data) override
    {
        codes.push_back(code);
        stroke.handleRequest(code, data);
    }
    MaskBrushStroke& stroke;
    std::vector<int> codes;
    bool enabled = true;
    int disableAfter = -1;
};

// The document, the stroke and the job that answers it, wired together by address. A Rig must
// therefore stay where it was built: a copy would still point at the first one's members.
struct Rig {
    FakeBrushDocument doc;
    MaskBrushStroke stroke;
    // Declared after `stroke` because it binds a reference to it, and members are built in
    // declaration order.
    RecordingJob job{stroke};

    Rig(const ChannelSet& working, int type, SizeT<int> size)
    {
        doc.working = working;
        doc.size = size;
        doc.layer = patternPlane(working, type, size);
        stroke.setDocument(&doc);
        stroke.setEditPermitted(true);
        stroke.setJob(&job);
        stroke.mixKind = 2;
        // Comes last so that the stroke reads a finished document. Tests that repaint the layer,
        // add a mask or change the locks later call it again before they draw.
        stroke.updateDataInfo();
    }
    // Opens a stroke directly, without the node queue, so no request codes are recorded.
    // TransactionParams stores the current settings under the node's stroke number and DrawParams
    // then loads that set, so their order matters.
    bool begin(const NodeInfo& n)
    {
        stroke.TransactionParams(n);
        stroke.DrawParams(n);
        return stroke.TransactionBegin(66, &n);
    }
    // Sends nodes the way a live stroke would: settings are stored as a press is queued, then one
    // pass works through the queue. A stroke may span several calls, since a call without a
    // release leaves it open.
    void run(std::initializer_list<NodeInfo> nodes)
    {
        for (const NodeInfo& n : nodes) {
            if (n.kind == NodeInfo::Press || n.kind == NodeInfo::LinePress) stroke.TransactionParams(n);
            stroke.queueNode(n);
        }
        if (stroke.prepareJobData()) stroke.evalJob();
    }
    double track(int x, int y) const { return sampleAt(stroke.maskTrack, x, y); }
};

const ChannelSet kGray{Gray};
const ChannelSet kRGBA{Red, Green, Blue, Alpha};

// A flat 5 x 5 tip of one value, so that a spot at a pixel centre lays exactly that value.
void flatTip(MaskBrushStroke& s, uint16_t v)
{
    // The sides and the 25 samples have to agree. Tests call this after rig.begin, so that the
    // hand-made tip is the one their spots use.
    s.tip.sideWidth = s.tip.sideHeight = 5;
    s.tip.extentWidth = s.tip.extentHeight = 1;
    s.tip.samples.assign(25, v);
}

// The second spot covers half of what the first left open: 32768 + (65535 - 32768) * 32768 / 65535
// = 49152, rounded.
TEST(MaskTrack, TwoHalfSpotsAccumulateTo49152)
{
    Rig rig(kGray, TypeUInt16, {64, 64});
    ASSERT_TRUE(rig.begin(node(10.5f, 10.5f, NodeInfo::Press)));
    flatTip(rig.stroke, 32768);
    EXPECT_TRUE(rig.stroke.step1_makeMaskTrack(node(10.5f, 10.5f, NodeInfo::Press)));
    EXPECT_EQ(rig.track(10, 10), 32768);
    rig.stroke.step1_makeMaskTrack(node(10.5f, 10.5f, NodeInfo::Repeat));
    EXPECT_EQ(rig.track(10, 10), 49152);
    // Five pixels centred on pixel 10 span 8 to 12, so (9, 9) gets both spots and 13 is the first
    // column outside.
    EXPECT_EQ(rig.track(9, 9), 49152);
    EXPECT_EQ(rig.track(13, 10), 0);
}

// The same two spots that accumulate to 49152 in the default mode stay at max(32768, 32768) here.
TEST(MaskTrack, MaximumModeKeepsTheLargerValue)
{
    Rig rig(kGray, TypeUInt16, {64, 64});
    rig.stroke.combiningMode = 1;
    ASSERT_TRUE(rig.begin(node(10.5f, 10.5f, NodeInfo::Press)));
    flatTip(rig.stroke, 32768);
    rig.stroke.step1_makeMaskTrack(node(10.5f, 10.5f, NodeInfo::Press));
    rig.stroke.step1_makeMaskTrack(node(10.5f, 10.5f, NodeInfo::Repeat));
    EXPECT_EQ(rig.track(10, 10), 32768);
}

// Spot k, counted from 0, lays 65535 * (3 - k) / 3, so the fourth has faded to nothing. With 40
// pixels between spots of diameter 10, no track value mixes two of them.
TEST(MaskTrack, OpacityFadeOfThreeSpots)
{
    Rig rig(kGray, TypeUInt16, {256, 64});
    rig.stroke.tipKind = MaskPen;
    rig.stroke.brush.diameter = 10;
    rig.stroke.mask.opacityFade = 3;
    ASSERT_TRUE(rig.begin(node(20, 20, NodeInfo::Press)));
    for (float x : {20.f, 60.f, 100.f, 140.f}) rig.stroke.step1_makeMaskTrack(node(x, 20, NodeInfo::Repeat));
    EXPECT_EQ(rig.track(20, 20), 65535);
    EXPECT_EQ(rig.track(60, 20), 43690);
    EXPECT_EQ(rig.track(100, 20), 21845);
    EXPECT_EQ(rig.track(140, 20), 0);
}

TEST(MaskTrack, FillFadeScalesTheSpots)
{
    Rig rig(kGray, TypeUInt16, {256, 64});
    rig.stroke.mask.fillFade = 4;
    ASSERT_TRUE(rig.begin(node(20.5f, 20.5f, NodeInfo::Press)));
    flatTip(rig.stroke, 65535);
    const float xs[] = {20.5f, 60.5f, 100.5f, 140.5f, 180.5f};
    for (float x : xs) rig.stroke.step1_makeMaskTrack(node(x, 20.5f, NodeInfo::Repeat));
    // P = 10000, 7500, 5000, 2500: a = m P / 10000 onto an empty track.
    EXPECT_EQ(rig.track(20, 20), 65535);
    // The product is cut, not rounded: 65535 * 7500 / 10000 = 49151.25 gives 49151, and 16383.75
    // below gives 16383. The fifth spot comes after the fade has run out and lays 0.
    EXPECT_EQ(rig.track(60, 20), 49151);
    EXPECT_EQ(rig.track(100, 20), 32767);
    EXPECT_EQ(rig.track(140, 20), 16383);
    EXPECT_EQ(rig.track(180, 20), 0);
}

TEST(MaskStroke, OverlapReachesFullCoverageAndPassesDoNotBuildUp)
{
    // A soft brush at opacity 0.5 over an opaque backdrop: where the spots overlap fully the
    // pixel becomes half-way to the paint; going over it again in the same stroke changes
    // nothing, a second stroke builds on the result.
    Rig rig(kGray, TypeUInt8, {128, 64});
    const uint8_t black = 0;
    rig.doc.layer.channelReadWrite(Gray)->fillRect(RectT<int>(0, 0, 128, 64), &black);
    // The layer was repainted after the constructor had read it, so the stroke has to read it
    // again.
    rig.stroke.updateDataInfo();
    rig.stroke.mask.opacity = 0.5f;
    rig.stroke.brush.diameter = 30;
    rig.stroke.brush.hardness = 100;
    NodeInfo press = node(30, 30, NodeInfo::Press);
    rig.stroke.TransactionParams(press);
    rig.stroke.DrawParams(press);
    ASSERT_TRUE(rig.stroke.TransactionBegin(66, &press));
    const uint8_t white = 255;
    // The paint is filled in after the begin, and again for the second stroke. White over black at
    // opacity 0.5 gives 127.5, hence 128 with a tolerance of 1.
    rig.stroke.dataPlane.channelReadWrite(Gray)->fillRect(RectT<int>(0, 0, 128, 64), &white);
    for (int pass = 0; pass < 3; ++pass) {
        rig.stroke.step1_makeMaskTrack(node(30, 30, NodeInfo::Repeat));
        rig.stroke.step1_makeMaskTrack(node(34, 30, NodeInfo::Move), node(40, 30, NodeInfo::Move), true);
        // The track is already full, so each pass must mix the paint with the pixels the stroke
        // started from. Mixing into the previous pass's result would give about 191 on the second
        // pass.
        rig.stroke.step2_makeMaskApply();
        EXPECT_EQ(rig.track(30, 30), 65535);
        EXPECT_NEAR(sampleAt(*rig.stroke.targetPlane().channelReadOnly(Gray), 30, 30), 128, 1) << pass;
    }
    // Request -2 commits, after which the document itself must hold the value seen in the target
    // plane.
    rig.stroke.handleRequest(-2, &press);
    EXPECT_NEAR(sampleAt(*rig.doc.layer.channelReadOnly(Gray), 30, 30), 128, 1);
    // The second stroke starts from a cleared track over the committed result.
    NodeInfo second = node(30, 30, NodeInfo::Press, 2);
    rig.stroke.TransactionParams(second);
    rig.stroke.DrawParams(second);
    ASSERT_TRUE(rig.stroke.TransactionBegin(66, &second));
    EXPECT_EQ(rig.track(30, 30), 0);
    rig.stroke.dataPlane.channelReadWrite(Gray)->fillRect(RectT<int>(0, 0, 128, 64), &white);
    rig.stroke.step1_makeMaskTrack(second);
    rig.stroke.step2_makeMaskApply();
    // Half-way from the committed 128 to 255 is 191.5.
    EXPECT_NEAR(sampleAt(*rig.stroke.targetPlane().channelReadOnly(Gray), 30, 30), 191, 1);
}

// The three spots fall on one place. The first lays the full 65535 although fill is 0.5, and the
// later ones, which the fade over two spots weakens, leave it as it is.
TEST(MaskTrack, PenTipTakesTheFirstSpotOnly)
{
    Rig rig(kGray, TypeUInt16, {64, 64});
    rig.stroke.tipKind = MaskPen;
    rig.stroke.brush.diameter = 10;
    rig.stroke.mask.fill = 0.5f;
    rig.stroke.mask.opacityFade = 2;
    ASSERT_TRUE(rig.begin(node(20, 20, NodeInfo::Press)));
    rig.stroke.step1_makeMaskTrack(node(20, 20, NodeInfo::Repeat));
    rig.stroke.step1_makeMaskTrack(node(20, 20, NodeInfo::Repeat));
    EXPECT_EQ(rig.track(20, 20), 65535);
}

// The two rigs differ only in noise, set before the begin so that it is part of the stored
// parameters. The fractional centre gives the edge many intermediate values for the noise to act
// on.
TEST(MaskTrack, NoiseOnlyTouchesTheSoftEdge)
{
    Rig quiet(kGray, TypeUInt16, {96, 96});
    Rig noisy(kGray, TypeUInt16, {96, 96});
    for (Rig* r : {&quiet, &noisy}) {
        r->stroke.brush.diameter = 40;
        r->stroke.brush.hardness = 50;
    }
    noisy.stroke.mask.noise = 100;
    ASSERT_TRUE(quiet.begin(node(40.3f, 41.7f, NodeInfo::Press)));
    ASSERT_TRUE(noisy.begin(node(40.3f, 41.7f, NodeInfo::Press)));
    quiet.stroke.step1_makeMaskTrack(node(40.3f, 41.7f, NodeInfo::Press));
    noisy.stroke.step1_makeMaskTrack(node(40.3f, 41.7f, NodeInfo::Press));
    int differ = 0, exact = 0;
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            const double q = quiet.track(x, y), n = noisy.track(x, y);
            // The quiet track sorts the pixels: where it is empty or full, noise must change
            // nothing, and only values in between may differ.
            if (q == 0 || q == 65535) {
                ASSERT_EQ(n, q) << x << "," << y;
                ++exact;
            } else if (q != n) {
                ++differ;
            }
        }
    }
    // Both counts guard against an empty success, such as a spot that was never drawn or noise
    // that had no effect.
    EXPECT_GT(exact, 500);
    EXPECT_GT(differ, 100);
}

// Drawing a line in one call or as a chain of shorter ones must give the same track. If the place
// reached between two spots were lost at a joint, the spots after it would shift. The pieces are
// 40 and 60 pixels long, and 10 along each axis for the diagonal.
TEST(MaskTrack, SegmentsEqualTheirPieces)
{
    struct Case {
        float x0, y0, x1, y1;
        int parts;
        bool spotDrawing;
    } cases[] = {{10.5f, 30.5f, 250.5f, 30.5f, 6, true},
                 {30.25f, 5.5f, 30.25f, 245.5f, 4, false},
                 {10.5f, 10.5f, 240.5f, 240.5f, 23, true}};
    for (const Case& c : cases) {
        Rig whole(kGray, TypeUInt16, {256, 256});
        Rig pieces(kGray, TypeUInt16, {256, 256});
        for (Rig* r : {&whole, &pieces}) {
            r->stroke.brush.diameter = 17;
            r->stroke.brush.spacing = 0.3f;
            r->stroke.mask.fill = 0.6f;
            ASSERT_TRUE(r->begin(node(c.x0, c.y0, NodeInfo::Press)));
        }
        whole.stroke.step1_makeMaskTrack(node(c.x0, c.y0, NodeInfo::Press), node(c.x1, c.y1, NodeInfo::Move),
                                         c.spotDrawing);
        NodeInfo prev = node(c.x0, c.y0, NodeInfo::Press);
        for (int k = 1; k <= c.parts; ++k) {
            const float t = float(k) / float(c.parts);
            const NodeInfo next = node(c.x0 + (c.x1 - c.x0) * t, c.y0 + (c.y1 - c.y0) * t, NodeInfo::Move);
            pieces.stroke.step1_makeMaskTrack(prev, next, c.spotDrawing);
            prev = next;
        }
        int worst = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) worst = std::max(worst, int(std::abs(whole.track(x, y) - pieces.track(x, y))));
        // Spot drawing may differ by 2 of 65535 because the joints are computed in floats; the
        // other way of drawing has to match exactly.
        EXPECT_LE(worst, c.spotDrawing ? 2 : 0) << c.x0 << "," << c.y0;
        // Without this, two empty tracks would pass as equal.
        EXPECT_GT(whole.track(int(c.x1), int(c.y1)), 0);
    }
}

// The dab is drawn and committed in one pass, so -1 (begin) is followed directly by -2 (commit),
// with no separate show. The commit also leaves the click as the document's last point.
TEST(MaskStroke, ClickWithoutMoveCommitsOneStep)
{
    Rig rig(kGray, TypeUInt8, {64, 64});
    rig.run({node(20, 20, NodeInfo::Press), node(20, 20, NodeInfo::Release)});
    EXPECT_EQ(rig.job.codes, (std::vector<int>{-1, -2}));
    EXPECT_EQ(rig.doc.commits, 1);
    EXPECT_FALSE(rig.doc.open);
    EXPECT_TRUE(rig.doc.hasLast);
    EXPECT_EQ(rig.doc.lastX, 20);
    EXPECT_GT(rig.track(20, 20), 0);
}

TEST(MaskStroke, PassesShowTheirWorkAndTheReleaseCommits)
{
    Rig rig(kGray, TypeUInt8, {128, 64});
    rig.run({node(20, 20, NodeInfo::Press), node(40, 20, NodeInfo::Move)});
    // A pass that ends with the stroke still open shows its work with -4. The pass with the
    // release goes straight to -2.
    EXPECT_EQ(rig.job.codes, (std::vector<int>{-1, -4}));
    EXPECT_TRUE(rig.doc.open);
    rig.run({node(60, 20, NodeInfo::Move), node(60, 20, NodeInfo::Release)});
    EXPECT_EQ(rig.job.codes, (std::vector<int>{-1, -4, -2}));
    EXPECT_EQ(rig.doc.commits, 1);
    // The document holds the stroke: equal to the tool's target plane.
    EXPECT_TRUE(sameChannel(*rig.doc.layer.channelReadOnly(Gray), *rig.stroke.targetPlane().channelReadOnly(Gray)));
    // The source plane has to follow the commit, because the next stroke mixes its paint with it.
    EXPECT_TRUE(sameChannel(*rig.stroke.sourcePlane().channelReadOnly(Gray), *rig.doc.layer.channelReadOnly(Gray)));
}

// A pass that shows changed pixels records the moment for the road's timing (PaintStages); a
// show with nothing new records nothing, so a timed event never counts a pass that showed no dab.
TEST(MaskStroke, OnlyAShowOfChangedPixelsRecordsTheStrokeStage)
{
    using DataStorage::PaintStage;
    using DataStorage::PaintStages;
    Rig rig(kGray, TypeUInt8, {128, 64});
    const int64_t before = PaintStages::now();
    rig.run({node(20, 20, NodeInfo::Press), node(40, 20, NodeInfo::Move)});
    // An assertion, because the time read next means something only if a show took place.
    ASSERT_EQ(rig.job.codes, (std::vector<int>{-1, -4}));
    const int64_t shown = PaintStages::last(PaintStage::StrokeShown);
    EXPECT_GE(shown, before);
    EXPECT_LE(shown, PaintStages::now());
    // No dab was drawn since the last show, so this call finds nothing changed and must leave the
    // recorded time alone.
    rig.stroke.InvalidateLayer(nullptr);
    EXPECT_EQ(PaintStages::last(PaintStage::StrokeShown), shown);
}

// The first run leaves stroke 1 open. The new press then leads to -3, the rollback, before the -1
// that begins stroke 2, so only the second stroke reaches the history.
TEST(MaskStroke, PressWhileOpenRollsTheOldStrokeBack)
{
    Rig rig(kGray, TypeUInt8, {64, 64});
    const PixelPlane before = rig.doc.layer;
    rig.run({node(20, 20, NodeInfo::Press), node(30, 20, NodeInfo::Move)});
    rig.run({node(40, 40, NodeInfo::Press, 2), node(40, 40, NodeInfo::Release, 2)});
    EXPECT_EQ(rig.job.codes, (std::vector<int>{-1, -4, 2, -3, -1, -2}));
    EXPECT_EQ(rig.doc.commits, 1);
    EXPECT_EQ(rig.doc.rollbacks, 1);
    // Nothing of the first stroke stays: its area equals the original.
    EXPECT_EQ(sampleAt(*rig.doc.layer.channelReadOnly(Gray), 25, 20), sampleAt(*before.channelReadOnly(Gray), 25, 20));
}

// The job is found disabled after -1, so the long move and the release end in -3 instead of a
// commit. Both the document and the stroke's own target plane must return to their old pixels, or
// the next stroke would start from leftovers.
TEST(MaskStroke, CancelMidStrokeRollsBackWithoutHistory)
{
    Rig rig(kGray, TypeUInt8, {256, 64});
    const PixelPlane before = rig.doc.layer;
    rig.job.disableAfter = 1;  // disabled once the begin was answered
    rig.run({node(20, 20, NodeInfo::Press), node(200, 20, NodeInfo::Move), node(200, 20, NodeInfo::Release)});
    EXPECT_EQ(rig.job.codes, (std::vector<int>{-1, -3}));
    EXPECT_EQ(rig.doc.commits, 0);
    EXPECT_FALSE(rig.doc.open);
    EXPECT_TRUE(sameChannel(*rig.doc.layer.channelReadOnly(Gray), *before.channelReadOnly(Gray)));
    EXPECT_TRUE(sameChannel(*rig.stroke.targetPlane().channelReadOnly(Gray), *before.channelReadOnly(Gray)));
}

// The click stores (20, 20) as the last point, and the line press at 200 draws from there. The
// track was cleared for stroke 2, so coverage at every tenth pixel comes from the line and not
// from the click.
TEST(MaskStroke, ShiftLineStartsAtTheDocumentsLastPoint)
{
    Rig rig(kGray, TypeUInt8, {256, 64});
    rig.run({node(20, 20, NodeInfo::Press), node(20, 20, NodeInfo::Release)});
    rig.run({node(200, 20, NodeInfo::LinePress, 2), node(200, 20, NodeInfo::Release, 2)});
    EXPECT_EQ(rig.job.codes, (std::vector<int>{-1, -2, -1, -2}));
    for (int x = 20; x <= 200; x += 10) EXPECT_GT(rig.track(x, 20), 0) << x;
    EXPECT_EQ(rig.doc.lastX, 200);
}

// A fresh document has hasLast false, so there is no start for a line and only the pressed point
// is covered.
TEST(MaskStroke, ShiftLineWithoutLastPointDrawsOneDab)
{
    Rig rig(kGray, TypeUInt8, {256, 64});
    rig.run({node(200, 20, NodeInfo::LinePress), node(200, 20, NodeInfo::Release)});
    EXPECT_GT(rig.track(200, 20), 0);
    EXPECT_EQ(rig.track(100, 20), 0);
}

// The begin is still requested, hence the single -1, but it is refused before the document opens a
// transaction. The move and release that follow must then send no request of their own.
TEST(MaskStroke, RefusedBeginDrawsNothing)
{
    Rig rig(kGray, TypeUInt8, {64, 64});
    rig.stroke.setEditPermitted(false);
    const PixelPlane before = rig.doc.layer;
    rig.run({node(20, 20, NodeInfo::Press), node(30, 25, NodeInfo::Move), node(30, 25, NodeInfo::Release)});
    EXPECT_EQ(rig.job.codes, (std::vector<int>{-1}));
    EXPECT_EQ(rig.doc.begins, 0);
    // Passes for a track that was never given a size as well as for one left uniform.
    EXPECT_TRUE(rig.stroke.maskTrack.isMonotone(nullptr) || rig.stroke.maskTrack.width() == 0);
    EXPECT_TRUE(sameChannel(*rig.doc.layer.channelReadOnly(Gray), *before.channelReadOnly(Gray)));
}

// A repeat continues an open stroke and cannot start one, so not even a begin is requested.
TEST(MaskStroke, RepeatWithoutOpenStrokeDrawsNothing)
{
    Rig rig(kGray, TypeUInt8, {64, 64});
    rig.run({node(20, 20, NodeInfo::Repeat)});
    EXPECT_TRUE(rig.job.codes.empty());
}

TEST(RasterTarget, RollbackRestoresChangesNotYetShown)
{
    Rig rig(kGray, TypeUInt8, {128, 128});
    const PixelPlane before = rig.doc.layer;
    ASSERT_TRUE(rig.begin(node(20, 20, NodeInfo::Press)));
    rig.stroke.step1_makeMaskTrack(node(20, 20, NodeInfo::Press));
    // Shows the first spot. The second is applied below but not shown, so at the rollback the
    // changes are split between what the document has seen and what only the target plane holds.
    rig.stroke.InvalidateLayer(nullptr);
    rig.stroke.step1_makeMaskTrack(node(100, 100, NodeInfo::Repeat));
    rig.stroke.step2_makeMaskApply();
    // Makes sure that unshown changes really exist, since otherwise the rollback would not be
    // tested for them.
    ASSERT_FALSE(rig.stroke.changedRegion().isEmpty());
    rig.stroke.TransactionRollback(nullptr);
    EXPECT_TRUE(sameChannel(*rig.stroke.targetPlane().channelReadOnly(Gray), *before.channelReadOnly(Gray)));
    // The next stroke elsewhere leaves the earlier spot's area untouched.
    rig.run({node(20, 100, NodeInfo::Press, 2), node(20, 100, NodeInfo::Release, 2)});
    EXPECT_EQ(rig.doc.commits, 1);
    // A remnant of the second spot in the target plane could reach the document with this later
    // commit; the sample at its centre shows that none did.
    EXPECT_EQ(sampleAt(*rig.doc.layer.channelReadOnly(Gray), 100, 100), sampleAt(*before.channelReadOnly(Gray), 100, 100));
}

// Once the data is cleared there is nowhere to draw, so the bounds are empty and a further spot
// reports false.
TEST(RasterTarget, ClearedDataLeavesNoEditBounds)
{
    Rig rig(kGray, TypeUInt8, {64, 64});
    rig.run({node(20, 20, NodeInfo::Press), node(20, 20, NodeInfo::Release)});
    EXPECT_FALSE(rig.stroke.editBounds().isEmpty());
    rig.stroke.clearData();
    EXPECT_TRUE(rig.stroke.editBounds().isEmpty());
    EXPECT_FALSE(rig.stroke.step1_makeMaskTrack(node(40, 40, NodeInfo::Repeat)));
}

// The document is cut to 32 x 32 while the layer stays 64 x 64, so the dab at (60, 60) lies on the
// layer but beyond what may be edited. The release then ends in a rollback, which keeps an empty
// step out of the history.
TEST(RasterTarget, StrokeOutsideTheEditBoundsLeavesNoHistory)
{
    Rig rig(kGray, TypeUInt8, {64, 64});
    rig.doc.size = {32, 32};
    rig.run({node(60, 60, NodeInfo::Press), node(60, 60, NodeInfo::Release)});
    EXPECT_EQ(rig.doc.commits, 0);
    EXPECT_EQ(rig.doc.rollbacks, 1);
}

TEST(RasterTarget, EditBoundsKeepToTheDocumentAndTheSelection)
{
    Rig rig(kGray, TypeUInt8, {100, 100});
    rig.doc.size = {80, 80};
    rig.doc.offset = {-10, 5};
    rig.stroke.updateDataInfo();
    ASSERT_TRUE(rig.begin(node(20, 20, NodeInfo::Press)));
    // In layer coordinates the document's (0, 0, 80, 80) less the offset (-10, 5) is (10, -5, 90,
    // 75). Clipping to the 100 x 100 layer raises the top from -5 to 0.
    EXPECT_EQ(rig.stroke.editBounds(), RectT<int>(10, 0, 90, 75));
    // Closes the stroke first, because a begin is refused while another one is open, as the last
    // line of this test checks.
    rig.stroke.TransactionRollback(nullptr);

    rig.doc.hasSelection = true;
    rig.doc.selection = DataChannel({40, 40}, TypeUInt8);
    const uint8_t full = 255;
    rig.doc.selection.fillRect(RectT<int>(5, 6, 15, 20), &full);
    rig.doc.selectionOffset = {20, 20};
    rig.stroke.updateDataInfo();
    ASSERT_TRUE(rig.begin(node(40, 30, NodeInfo::Press, 2)));
    // Opacity bounds (5, 6, 15, 20) moved by selection offset - target offset = (30, 15).
    EXPECT_EQ(rig.stroke.editBounds(), RectT<int>(35, 21, 45, 35));
    EXPECT_TRUE(rig.stroke.selectionMaskInUse());
    EXPECT_FALSE(rig.begin(node(40, 30, NodeInfo::Press, 3)));  // a second begin while open
}

// Runs one stroke per lock on an RGBA layer and looks at which channels the commit let through.
TEST(RasterTarget, LocksKeepChannelsOutOfTheDocument)
{
    for (int lock : {int(LockTransparency), int(LockColors)}) {
        Rig rig(kRGBA, TypeUInt8, {64, 64});
        rig.doc.locks = lock;
        rig.stroke.updateDataInfo();
        const PixelPlane before = rig.doc.layer;
        const NodeInfo press = node(30, 30, NodeInfo::Press);
        ASSERT_TRUE(rig.begin(press));
        for (Channel c : {Red, Green, Blue}) rig.stroke.dataPlane.channelReadWrite(c)->fillRect(RectT<int>(0, 0, 64, 64), nullptr);
        rig.stroke.step1_makeMaskTrack(press);
        rig.stroke.step2_makeMaskApply();
        rig.stroke.handleRequest(-2, &press);
        ASSERT_EQ(rig.doc.commits, 1);
        const double red0 = sampleAt(*before.channelReadOnly(Red), 30, 30);
        const double red1 = sampleAt(*rig.doc.layer.channelReadOnly(Red), 30, 30);
        const bool alphaSame = sameChannel(*before.channelReadOnly(Alpha), *rig.doc.layer.channelReadOnly(Alpha));
        if (lock == LockTransparency) {
            EXPECT_NE(red0, red1);
            EXPECT_TRUE(alphaSame);
            // The source plane must agree with the document on the locked channel as well.
            // Otherwise the next stroke would start from alpha values that were never committed.
            EXPECT_TRUE(sameChannel(*rig.stroke.sourcePlane().channelReadOnly(Alpha), *rig.doc.layer.channelReadOnly(Alpha)));
        } else {
            // The reverse case: colour stays as it was, while the stroke still changes alpha.
            EXPECT_EQ(red0, red1);
            EXPECT_FALSE(alphaSame);
        }
    }
}

TEST(RasterTarget, MaskAndSelectionTargetsWriteTheirChannel)
{
    {
        Rig rig(ChannelSet{Mask}, TypeUInt8, {64, 64});
        // The constructor built the layer from the working set, which is only Mask here. The layer
        // gets a colour plane instead, and the mask is added separately as the target.
        rig.doc.layer = patternPlane(kGray, TypeUInt8, {64, 64});
        rig.doc.mask = DataChannel({64, 64}, TypeUInt8);
        rig.stroke.updateDataInfo();
        rig.run({node(30, 30, NodeInfo::Press), node(30, 30, NodeInfo::Release)});
        EXPECT_EQ(rig.stroke.targetKind(), RasterBrushTarget::MaskTarget);
        EXPECT_EQ(rig.doc.commits, 1);
        EXPECT_TRUE(sameChannel(*rig.doc.mask, *rig.stroke.targetPlane().channelReadOnly(Mask)));
    }
    {
        Rig rig(ChannelSet{Selection}, TypeUInt8, {64, 64});
        rig.doc.hasSelection = true;
        rig.doc.selection = DataChannel({64, 64}, TypeUInt8);
        rig.stroke.updateDataInfo();
        rig.run({node(30, 30, NodeInfo::Press), node(30, 30, NodeInfo::Release)});
        EXPECT_EQ(rig.stroke.targetKind(), RasterBrushTarget::SelectionTarget);
        // A selection normally limits the stroke. When it is itself the thing being painted it
        // must not, or an empty selection like this one could never be painted.
        EXPECT_FALSE(rig.stroke.selectionMaskInUse());
        EXPECT_EQ(rig.doc.commits, 1);
        ASSERT_FALSE(rig.doc.invalidations.empty());
        // Changes to a selection have to be announced through invalidateSelection, not as a change
        // of the layer.
        EXPECT_TRUE(rig.doc.invalidations.back().selection);
        EXPECT_TRUE(sameChannel(rig.doc.selection, *rig.stroke.targetPlane().channelReadOnly(Selection)));
    }
}

TEST(RasterTarget, ParameterSetsLeaveWithTheirStroke)
{
    Rig rig(kGray, TypeUInt8, {64, 64});
    rig.stroke.brush.diameter = 21;
    rig.stroke.TransactionParams(node(0, 0, NodeInfo::Press, 4));
    rig.stroke.brush.diameter = 99;  // a panel change after the press
    // Queued by hand because rig.run would call TransactionParams again for the press and store
    // the changed diameter 99.
    rig.stroke.queueNode(node(20, 20, NodeInfo::Press, 4));
    rig.stroke.prepareJobData();
    rig.stroke.evalJob();
    // The stroke draws with the 21 stored at the press, and the tip built from it has that
    // diameter too, twice its outer radius.
    EXPECT_EQ(rig.stroke.draw.diameter, 21);
    EXPECT_EQ(std::lround(2 * rig.stroke.tip.outerRadius), 21);
    rig.run({node(20, 20, NodeInfo::Release, 4)});
    EXPECT_EQ(rig.doc.commits, 1);
    // Asks for the parameters of stroke 4 again after its release. Finding none gives diameter 0,
    // which shows that stored sets do not pile up from stroke to stroke.
    rig.stroke.DrawParams(node(0, 0, 0, 4));
    EXPECT_EQ(rig.stroke.draw.diameter, 0);  // the set left with the commit
}

}  // namespace MaskStrokeTestLocal
}  // namespace Nemro::BrushTest
