// The colour brushes' pixel side: the stroke colour in the working format, the eraser's alpha
// arithmetic and colour sampling, and the spray's drops and tips.
#include <gtest/gtest.h>

#include <QColor>
#include <algorithm>
#include <cstring>

#include "FakeBrushDocument.h"
#include "datastorage/engine/DataProcessing.h"
#include "document/brushes/ColorBrushStroke.h"
#include "document/brushes/EraserOperations.h"

namespace Nemro::BrushTest {
namespace ColorBrushTestLocal {

// The stroke number defaults to 1; tests that start another stroke on the same rig pass 2.
// Pressure is fixed at full, so the expected values do not involve it.
NodeInfo node(float x, float y, int kind, int stroke = 1)
{
    NodeInfo n;
    n.x = x, n.y = y, n.kind = kind, n.stroke = stroke;
    n.tablet.pressure = 1.0f;
    return n;
}

// A document and the stroke that works on it. The stroke is given a pointer to doc, so doc is
// declared first and outlives it. Tests either call run to render, or begin to open a stroke and
// inspect its buffers before anything is drawn.
struct ColorRig {
    FakeBrushDocument doc;
    ColorBrushStroke stroke;

    ColorRig(ColorDrawMode mode, const ChannelSet& working, int type, SizeT<int> size) : stroke(mode)
    {
        doc.working = working;
        doc.size = size;
        doc.layer = patternPlane(working, type, size);
        stroke.setDocument(&doc);
        stroke.setEditPermitted(true);
        // Must follow the document's setup. Tests that replace the layer, the mask or the
        // selection afterwards call it again before they start a stroke.
        stroke.updateDataInfo();
    }
    // Renders the given nodes as one pass, so splitting a stroke over several calls gives several
    // passes. TransactionParams has to see the press before it is queued, because it fixes the
    // panel's values for the stroke. Without a release node the stroke stays open.
    void run(std::initializer_list<NodeInfo> nodes)
    {
        for (const NodeInfo& n : nodes) {
            if (n.kind == NodeInfo::Press) stroke.TransactionParams(n);
            stroke.queueNode(n);
        }
        if (stroke.prepareJobData()) stroke.evalJob();
    }
    // Opens a stroke by hand in the order the stroke needs: panel values, drawing values, then the
    // transaction. No node is queued, so the layer is not painted, but the data plane and the tip
    // are ready to be read.
    bool begin(const NodeInfo& n)
    {
        stroke.TransactionParams(n);
        stroke.DrawParams(n);
        return stroke.TransactionBegin(66, &n);
    }
};

// Reads the corner only, which is enough where the stroke paints one flat colour.
double dataSample(const ColorRig& rig, Channel c) { return sampleAt(*rig.stroke.dataPlane.channelReadOnly(c), 0, 0); }

TEST(ColorBrush, MaskAndSelectionTargetsPaintTheGreyLevel)
{
    for (Channel target : {Mask, Selection}) {
        for (bool white : {false, true}) {
            ColorRig rig(ColorBrushMode, ChannelSet{target}, TypeUInt8, {32, 32});
            // The mask and the selection live beside the layer, so the plane that the rig built
            // from the target channel is replaced by an ordinary RGB layer, with the two targets
            // stored separately.
            rig.doc.layer = patternPlane(ChannelSet{Red, Green, Blue}, TypeUInt8, {32, 32});
            rig.doc.docChannels = ChannelSet{Red, Green, Blue};
            rig.doc.mask = DataChannel({32, 32}, TypeUInt8);
            rig.doc.hasSelection = true;
            rig.doc.selection = DataChannel({32, 32}, TypeUInt8);
            rig.stroke.updateDataInfo();
            rig.stroke.setColor(ColorExchange(white ? QColor(Qt::white) : QColor(Qt::black)));
            ASSERT_TRUE(rig.begin(node(5, 5, NodeInfo::Press)));
            EXPECT_EQ(dataSample(rig, target), white ? 255 : 0) << target;
        }
    }
}

TEST(ColorBrush, OneCmykChannelPaintsInk)
{
    for (bool white : {false, true}) {
        ColorRig rig(ColorBrushMode, ChannelSet{Cyan}, TypeUInt16, {32, 32});
        rig.doc.docChannels = ChannelSet{Cyan, Magenta, Yellow, Black};
        rig.stroke.setColor(ColorExchange(white ? QColor(Qt::white) : QColor(Qt::black)));
        ASSERT_TRUE(rig.begin(node(5, 5, NodeInfo::Press)));
        // Ink runs opposite to light: white means no ink, 0, and black means full ink, 65535.
        EXPECT_EQ(dataSample(rig, Cyan), white ? 0 : 65535);
    }
}

TEST(ColorBrush, RgbColourFillsTheDataPlaneWithoutAlpha)
{
    ColorRig rig(ColorBrushMode, ChannelSet{Red, Green, Blue, Alpha}, TypeUInt8, {32, 32});
    rig.stroke.setColor(ColorExchange(QColor(255, 0, 0)));
    ASSERT_TRUE(rig.begin(node(5, 5, NodeInfo::Press)));
    EXPECT_EQ(dataSample(rig, Red), 255);
    EXPECT_EQ(dataSample(rig, Green), 0);
    // The working set includes Alpha, yet the colour has no alpha of its own to store, so the
    // plane holds colour channels only.
    EXPECT_FALSE(rig.stroke.dataPlane.hasChannel(Alpha));
}

TEST(ColorBrush, AColourChangeWaitsForTheNextStroke)
{
    ColorRig rig(ColorBrushMode, ChannelSet{Red, Green, Blue}, TypeUInt8, {96, 32});
    rig.stroke.brush.hardness = 100;
    rig.stroke.brush.diameter = 9;
    rig.stroke.setColor(ColorExchange(QColor(255, 0, 0)));
    const NodeInfo press = node(20, 16, NodeInfo::Press);
    rig.stroke.TransactionParams(press);
    // The change falls between the capture of the panel values and the rendering, so a stroke that
    // read the live colour while drawing would come out blue.
    rig.stroke.setColor(ColorExchange(QColor(0, 0, 255)));
    rig.stroke.queueNode(press);
    rig.stroke.queueNode(node(20, 16, NodeInfo::Release));
    rig.stroke.prepareJobData();
    rig.stroke.evalJob();
    EXPECT_EQ(sampleAt(*rig.doc.layer.channelReadOnly(Red), 20, 16), 255);
    EXPECT_EQ(sampleAt(*rig.doc.layer.channelReadOnly(Blue), 20, 16), 0);
    // This spot is 50 pixels from the first and the tip is 9 wide, so the two do not overlap and
    // each place shows the colour of its own stroke.
    rig.run({node(70, 16, NodeInfo::Press, 2), node(70, 16, NodeInfo::Release, 2)});
    EXPECT_EQ(sampleAt(*rig.doc.layer.channelReadOnly(Blue), 70, 16), 255);
    EXPECT_EQ(sampleAt(*rig.doc.layer.channelReadOnly(Red), 70, 16), 0);
}

TEST(ColorBrush, PassesEqualOneMixOfTheWholeTrack)
{
    for (int mode : {2, 3, 11}) {
        ColorRig rig(ColorBrushMode, ChannelSet{Red, Green, Blue, Alpha}, TypeUInt8, {200, 150});
        rig.stroke.setColor(ColorExchange(QColor(250, 20, 90)));
        rig.stroke.mask.blendMode = mode;
        rig.stroke.mask.opacity = 0.8f;
        rig.stroke.brush.diameter = 23;
        rig.stroke.brush.spacing = 0.5f;
        rig.run({node(10, 10, NodeInfo::Press)});
        for (int i = 1; i < 12; ++i) rig.run({node(10.0f + i * 15.5f, 10.0f + (i % 4) * 37.0f, NodeInfo::Move)});
        // The tip of diameter 23 reaches y = 151.5 here, past the bottom edge of the 150 pixel
        // high layer, so clipping is covered too. The node is not a release, which leaves the
        // stroke open.
        rig.run({node(150, 140, NodeInfo::Repeat)});
        ASSERT_TRUE(rig.stroke.inTransaction());
        // Starts from the untouched source and mixes the finished mask track over it once. The
        // passes must reach the same pixels, which fails if a pass mixes onto its own earlier
        // result instead of the source, since opacity 0.8 would then be applied twice.
        PixelPlane expected = rig.stroke.sourcePlane();
        rig.stroke.mixDataOnMask(RectT<int>(0, 0, 200, 150), rig.stroke.maskTrack, rig.stroke.sourcePlane(),
                                 rig.stroke.dataPlane, expected);
        for (Channel c : {Red, Green, Blue, Alpha})
            EXPECT_TRUE(sameChannel(*expected.channelReadOnly(c), *rig.stroke.targetPlane().channelReadOnly(c)))
                << "mode " << mode << " channel " << c;
        // The document already shows the target plane while the stroke is open, not just after the
        // commit.
        EXPECT_TRUE(sameChannel(*rig.doc.layer.channelReadOnly(Red), *rig.stroke.targetPlane().channelReadOnly(Red)));
    }
}

TEST(ColorBrush, SmallAndTileBorderLayers)
{
    // The sides 63, 64 and 65 fall just below, on and just above a border at 64 pixels, and 130
    // leaves a strip of two pixels after the second border.
    for (int side : {1, 2, 63, 64, 65, 130}) {
        for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)}) {
            for (bool alpha : {false, true}) {
                SCOPED_TRACE(testing::Message() << "side " << side << " type " << type << " alpha " << alpha);
                const ChannelSet working = alpha ? ChannelSet{Red, Green, Blue, Alpha} : ChannelSet{Red, Green, Blue};
                ColorRig rig(ColorBrushMode, working, type, {side, side});
                const PixelPlane before = rig.doc.layer;
                rig.stroke.setColor(ColorExchange(QColor(250, 20, 90)));
                rig.stroke.brush.diameter = 9;
                // The centre of the last pixel. For side 1 it is 0.5, so the three nodes coincide
                // and the stroke has no length.
                const float e = float(side) - 0.5f;
                rig.run({node(0.5f, 0.5f, NodeInfo::Press), node(e, 0.5f, NodeInfo::Move), node(e, e, NodeInfo::Move)});
                ASSERT_TRUE(rig.stroke.inTransaction());
                PixelPlane expected = rig.stroke.sourcePlane();
                rig.stroke.mixDataOnMask(RectT<int>(0, 0, side, side), rig.stroke.maskTrack, rig.stroke.sourcePlane(),
                                         rig.stroke.dataPlane, expected);
                for (auto it = working.begin(); it != working.end(); ++it) {
                    const Channel c = Channel(it.id());
                    EXPECT_TRUE(sameChannel(*expected.channelReadOnly(c), *rig.stroke.targetPlane().channelReadOnly(c))) << c;
                    EXPECT_TRUE(sameChannel(*rig.doc.layer.channelReadOnly(c), *rig.stroke.targetPlane().channelReadOnly(c))) << c;
                }
                // Guards the comparisons above, which a stroke that paints nothing would also
                // pass.
                EXPECT_NE(sampleAt(*rig.doc.layer.channelReadOnly(Red), 0, 0), sampleAt(*before.channelReadOnly(Red), 0, 0));
                rig.run({node(e, e, NodeInfo::Release)});
                EXPECT_EQ(rig.doc.commits, 1);
            }
        }
    }
}

// The eraser's operations on single samples.
double erase(int alphaType, double a, uint16_t m, uint8_t s, int q = -1)
{
    DataChannel result({1, 1}, alphaType), alpha({1, 1}, alphaType), mask({1, 1}, TypeUInt16), sel({1, 1}, TypeUInt8);
    setSampleAt(alpha, 0, 0, a);
    setSampleAt(mask, 0, 0, m);
    DataProcessingResult r;
    r.channel = &result;
    r.region = tRegion<int>(RectT<int>(0, 0, 1, 1));
    // A selection level below zero means no selection and picks the operation with two inputs;
    // zero or more stores the level and picks the one with three. Level 0 is therefore a selection
    // that selects nothing, not a missing one.
    if (q >= 0) {
        setSampleAt(sel, 0, 0, q);
        DataProcessing_invert_muls op(alphaType, TypeUInt8, s);
        DataProcessing(op, r, {&alpha, {0, 0}}, {&mask, {0, 0}}, {&sel, {0, 0}}, nullptr);
    } else {
        DataProcessing_invert_mul op(alphaType, s);
        DataProcessing(op, r, {&alpha, {0, 0}}, {&mask, {0, 0}}, nullptr);
    }
    return sampleAt(result, 0, 0);
}

TEST(Eraser, AlphaArithmetic)
{
    // The expected alpha is a * (65535 - m * s / 255) / 65535, with a further factor q / 255 on
    // the product under a selection. For s = 3 at full coverage the product is 65535 * 3 / 255 =
    // 771, which leaves 64764. In the third case 32767 * 255 / 65535 = 127.498 is cut to 127.
    struct Case {
        int type;
        double a;
        uint16_t m;
        uint8_t s;
        int q;
        double want;
    } cases[] = {
        {TypeUInt16, 65535, 65535, 255, -1, 0},       // full strength, full coverage
        {TypeUInt16, 65535, 65535, 3, -1, 64764},     // strength 1 %
        {TypeUInt8, 255, 32768, 255, -1, 127},        // truncated
        {TypeUInt8, 255, 0, 255, -1, 255},            // no coverage
        {TypeUInt8, 0, 65535, 100, -1, 0},            // already transparent
        {TypeUInt8, 255, 65535, 255, 128, 127},       // (65535 - 32896) 255 / 65535
        {TypeUInt16, 65535, 65535, 255, 255, 0},      // m s q = 4.26e9: no 32-bit overflow
        {TypeUInt16, 65535, 65535, 254, 255, 257},
        {TypeFloat, 1.0, 65535, 3, -1, 64764.0 / 65535.0},
        {TypeFloat, 0.5, 32768, 255, 255, (65535.0 - 32768.0) * 0.5 / 65535.0},
    };
    for (const Case& c : cases) {
        const double got = erase(c.type, c.a, c.m, c.s, c.q);
        // Integer alphas are compared exactly because the direction of rounding is part of the
        // rule; floats keep the fraction and need a tolerance.
        if (c.type == TypeFloat) EXPECT_NEAR(got, c.want, 1e-6) << c.a << " " << c.m << " " << int(c.s);
        else EXPECT_EQ(got, c.want) << c.a << " " << c.m << " " << int(c.s) << " " << c.q;
    }
}

TEST(Eraser, UncoveredTilesKeepTheSourceAlpha)
{
    DataChannel result({130, 70}, TypeUInt8), alpha({130, 70}, TypeUInt8), mask({130, 70}, TypeUInt16);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 130; ++x) setSampleAt(alpha, x, y, (x + y) % 256);
    const uint16_t full = 65535;
    // Covers just the middle block of the top row. The result is a channel of its own, so alpha
    // must be copied where the mask is empty, including the narrow remainders right of 128 and
    // below 64. Under the block the source is at least 64, so a zero there can only come from
    // erasing.
    mask.fillRect(RectT<int>(64, 0, 128, 64), &full);
    DataProcessingResult r;
    r.channel = &result;
    r.region = tRegion<int>(result.bounds());
    DataProcessing_invert_mul op(TypeUInt8, 255);
    DataProcessing(op, r, {&alpha, {0, 0}}, {&mask, {0, 0}}, nullptr);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 130; ++x) {
            const bool covered = x >= 64 && x < 128 && y < 64;
            ASSERT_EQ(sampleAt(result, x, y), covered ? 0 : sampleAt(alpha, x, y)) << x << "," << y;
        }
}

TEST(Eraser, StrokeLowersAlphaAndKeepsColour)
{
    ColorRig rig(ColorEraser, ChannelSet{Red, Green, Blue, Alpha}, TypeUInt8, {64, 64});
    rig.stroke.brush.hardness = 100;
    rig.stroke.brush.diameter = 20;
    const PixelPlane before = rig.doc.layer;
    rig.run({node(30, 30, NodeInfo::Press), node(30, 30, NodeInfo::Release)});
    ASSERT_EQ(rig.doc.commits, 1);
    EXPECT_EQ(sampleAt(*rig.doc.layer.channelReadOnly(Alpha), 30, 30), 0);
    // This point is 39 pixels from the press and the tip's radius is 10, so its alpha must stay.
    EXPECT_EQ(sampleAt(*rig.doc.layer.channelReadOnly(Alpha), 60, 5), sampleAt(*before.channelReadOnly(Alpha), 60, 5));
    // Colour is kept even where alpha falls to 0; the eraser writes only the alpha channel.
    EXPECT_TRUE(sameChannel(*rig.doc.layer.channelReadOnly(Red), *before.channelReadOnly(Red)));
}

TEST(Eraser, ThroughASelection)
{
    ColorRig rig(ColorEraser, ChannelSet{Red, Green, Blue, Alpha}, TypeUInt8, {64, 64});
    const uint8_t opaque = 255, half = 128;
    // The pattern's alpha is replaced by a flat 255, because the expected values below follow from
    // an opaque start.
    rig.doc.layer.channelReadWrite(Alpha)->fillRect(RectT<int>(0, 0, 64, 64), &opaque);
    rig.doc.hasSelection = true;
    rig.doc.selection = DataChannel({64, 64}, TypeUInt8);
    rig.doc.selection.fillRect(RectT<int>(0, 0, 30, 64), &half);
    rig.stroke.updateDataInfo();
    rig.stroke.brush.hardness = 100;
    rig.stroke.brush.diameter = 30;
    rig.run({node(30, 30, NodeInfo::Press), node(30, 30, NodeInfo::Release)});
    ASSERT_EQ(rig.doc.commits, 1);
    // Both points lie 5 pixels from the centre of a hard tip of radius 15, so they differ only in
    // the selection. Level 128 gives 65535 * 128 / 255 = 32896 removed, and 32639 * 255 / 65535 =
    // 127 remains.
    EXPECT_EQ(sampleAt(*rig.doc.layer.channelReadOnly(Alpha), 25, 30), 127);  // half selected
    EXPECT_EQ(sampleAt(*rig.doc.layer.channelReadOnly(Alpha), 35, 30), 255);  // outside the selection
}

// With no alpha channel to lower, the eraser acts as a brush with the stroke colour, here white on
// the grey channel.
TEST(Eraser, WithoutAlphaItPaintsTheColour)
{
    ColorRig rig(ColorEraser, ChannelSet{Gray}, TypeUInt8, {64, 64});
    rig.stroke.brush.hardness = 100;
    rig.stroke.setColor(ColorExchange(QColor(Qt::white)));
    rig.run({node(30, 30, NodeInfo::Press), node(30, 30, NodeInfo::Release)});
    EXPECT_EQ(sampleAt(*rig.doc.layer.channelReadOnly(Gray), 30, 30), 255);
}

TEST(Eraser, SamplingWeighsColoursByDistance)
{
    ColorRig rig(ColorEraser, ChannelSet{Red, Green, Blue, Alpha}, TypeFloat, {64, 8});
    const float deltas[] = {0.0f, 0.04f, 0.12f, 0.2f, 0.3f};
    for (Channel c : {Red, Green, Blue}) rig.doc.layer.channelReadWrite(c)->fillRect(RectT<int>(0, 0, 64, 8), nullptr);
    for (int i = 0; i < 5; ++i) {
        // Only red moves away from the sampled grey, so a band's colour distance is its delta. The
        // bands are 8 pixels wide, and the press at 2, 2 samples the first one.
        const float g = 0.5f, r = 0.5f + deltas[i];
        rig.doc.layer.channelReadWrite(Red)->fillRect(RectT<int>(i * 8, 0, i * 8 + 8, 8), &r);
        rig.doc.layer.channelReadWrite(Green)->fillRect(RectT<int>(i * 8, 0, i * 8 + 8, 8), &g);
        rig.doc.layer.channelReadWrite(Blue)->fillRect(RectT<int>(i * 8, 0, i * 8 + 8, 8), &g);
    }
    rig.stroke.sampling = true;
    rig.stroke.tolerance = 20;
    ASSERT_TRUE(rig.begin(node(2, 2, NodeInfo::Press)));
    EXPECT_NEAR(rig.stroke.sampledColor.components[0], 0.5, 1e-6);
    rig.stroke.makeData(RectT<int>(0, 0, 64, 8), rig.stroke.sourcePlane(), rig.stroke.dataPlane);
    // With a tolerance of 20 the weight is still full at distance 0.04, half at 0.12, midway
    // between 0.04 and 0.2, and zero from 0.2 on.
    const double want[] = {65535, 65535, 32768, 0, 0};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(sampleAt(rig.stroke.samplingMask, i * 8 + 3, 3), want[i], 3) << i;
}

// Sampling while the eraser works on a layer mask: the colours are the layer's under the same
// place of the document, whatever the offsets of the layer and of its mask. The layer lies 16 px
// right of the document-sized mask (a new mask is made at 0, 0 whatever the layer's offset), red
// on its left half and blue on its right.
TEST(Eraser, SamplingOnALayerMaskReadsTheLayerUnderTheSamePlace)
{
    // The offsets cover a shifted layer, both shifted by different amounts, and neither shifted.
    // In the second case the layer starts at (16 - 5, 3 - 1) = (11, 2) of the mask.
    struct Case {
        PointT<int> layerOffset, maskOffset;
    } cases[] = {{{16, 0}, {0, 0}}, {{16, 3}, {5, 1}}, {{0, 0}, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layerOffset.x << "," << c.layerOffset.y << " mask "
                                        << c.maskOffset.x << "," << c.maskOffset.y);
        ColorRig rig(ColorEraser, ChannelSet{Mask}, TypeUInt8, {96, 40});
        rig.doc.docChannels = ChannelSet{Red, Green, Blue};
        rig.doc.layer = PixelPlane(ChannelSet{Red, Green, Blue, Alpha}, TypeUInt8, {64, 32});
        const uint8_t full = 255, none = 0;
        for (Channel ch : {Red, Green, Blue, Alpha}) {
            const bool left = ch == Red || ch == Alpha, right = ch == Blue || ch == Alpha;
            rig.doc.layer.channelReadWrite(ch)->fillRect(RectT<int>(0, 0, 32, 32), left ? &full : &none);
            rig.doc.layer.channelReadWrite(ch)->fillRect(RectT<int>(32, 0, 64, 32), right ? &full : &none);
        }
        rig.doc.offset = c.layerOffset;
        rig.doc.maskOffset = c.maskOffset;
        // The mask differs in size from the layer, so reading the layer with mask coordinates or
        // bounds gives wrong places. In these cases the layer still fits inside: its farthest
        // right column is 16 + 63 = 79, below 90.
        rig.doc.mask = DataChannel({90, 38}, TypeUInt8);
        rig.stroke.updateDataInfo();
        rig.stroke.sampling = true;
        rig.stroke.tolerance = 20;
        // A press over the red half: document x = layer x + offset = 24 + layer offset.
        const PointT<int> press(c.layerOffset.x + 24 - c.maskOffset.x, c.layerOffset.y + 10 - c.maskOffset.y);
        // Nodes are given in mask coordinates here because the mask is the target. For the second
        // case the press is at (35, 12), which is column 24, row 10 of the layer, in the red half.
        ASSERT_TRUE(rig.begin(node(float(press.x) + 0.5f, float(press.y) + 0.5f, NodeInfo::Press)));
        EXPECT_NEAR(rig.stroke.sampledColor.components[0], 1.0, 1e-6);
        EXPECT_NEAR(rig.stroke.sampledColor.components[2], 0.0, 1e-6);
        rig.stroke.makeData(RectT<int>(0, 0, 90, 38), rig.stroke.sourcePlane(), rig.stroke.dataPlane);
        // In mask coordinates: red (kept erasable) and blue (blocked) at their places.
        const PointT<int> d(c.layerOffset.x - c.maskOffset.x, c.layerOffset.y - c.maskOffset.y);
        EXPECT_EQ(sampleAt(rig.stroke.samplingMask, d.x + 5, d.y + 5), 65535);
        EXPECT_EQ(sampleAt(rig.stroke.samplingMask, d.x + 31, d.y + 20), 65535);
        // Columns 31 and 32 touch across the edge between red and blue, so a shift of a single
        // pixel would fail one of the two checks.
        EXPECT_EQ(sampleAt(rig.stroke.samplingMask, d.x + 32, d.y + 20), 0);
        EXPECT_EQ(sampleAt(rig.stroke.samplingMask, d.x + 63, d.y + 31), 0);
    }
}

TEST(Eraser, PressOutsideTheLayerKeepsTheSampledColour)
{
    ColorRig rig(ColorEraser, ChannelSet{Red, Green, Blue, Alpha}, TypeUInt8, {32, 32});
    rig.stroke.sampling = true;
    rig.run({node(3, 4, NodeInfo::Press), node(3, 4, NodeInfo::Release)});
    const ColorExchange first = rig.stroke.sampledColor;
    // The presses miss the layer on the left, below it, and by half a pixel. The last needs
    // rounding down: -0.5 cut towards zero is column 0, which is inside and would be sampled.
    for (const NodeInfo& n : {node(-5, 4, NodeInfo::Press, 2), node(3, 900, NodeInfo::Press, 2),
                              node(-0.5f, 4, NodeInfo::Press, 2)}) {
        rig.stroke.TransactionParams(n);
        rig.stroke.DrawParams(n);
        rig.stroke.TransactionBegin(66, &n);
        EXPECT_TRUE(rig.stroke.sampledColor.IsEqual(first));
        // Closes the transaction so that the next press opens a new one; the sampled colour has to
        // survive this.
        rig.stroke.TransactionRollback(&n);
    }
    // Releasing the buffers is what resets the sample to a default colour; neither the end of a
    // stroke nor a rollback does.
    rig.stroke.releaseStrokeBuffers();
    EXPECT_TRUE(rig.stroke.sampledColor.IsEqual(ColorExchange()));
}

TEST(Spray, DropIsTheCentreOfASoftDisc)
{
    ColorBrushStroke spray(ColorSpray);
    spray.makeOneDrop(1, 100);
    ASSERT_EQ(spray.drop.size(), 1u);
    s_MaskBuild<float, int> disc;
    // Radius 0.5 gives a side of 2 * 0.5 + 4 = 5, so the centre sample is at 2, 2. A drop of size
    // 1 consists of that sample alone.
    disc.buildMaskForBrush(0.0f, 0.5f);
    EXPECT_FLOAT_EQ(spray.drop[0], disc.sample(2, 2));
    spray.makeOneDrop(6, 40);
    ASSERT_EQ(spray.drop.size(), 36u);
    // The second argument is a percentage that caps the drop: 40 limits the samples to 0.4. Row 2,
    // column 2 is one of the four central pixels of the 6 by 6 drop and must come close to that
    // cap.
    EXPECT_LE(*std::max_element(spray.drop.begin(), spray.drop.end()), 0.4f);
    EXPECT_GT(spray.drop[2 * 6 + 2], 0.3f);
}

TEST(Spray, TipsComeInThreesAndRepeatForEqualCounts)
{
    ColorRig rig(ColorSpray, ChannelSet{Red, Green, Blue}, TypeUInt8, {128, 128});
    ASSERT_TRUE(rig.begin(node(60, 60, NodeInfo::Press)));
    ColorBrushStroke& s = rig.stroke;
    const int n = s.tip.sideWidth;
    ASSERT_EQ(n, 55);  // spray tip of diameter 50
    std::vector<uint16_t> t0(size_t(n) * n), t1, t2, t3;
    // Phase 0 makes the next call scatter new drops. The two calls after it rework the buffer they
    // are given, so t1 and t2 start as copies of the tip before them: first mirrored left to
    // right, then top to bottom. The fourth call scatters again and gets an empty buffer.
    s.sprayPhase = 0;
    ColorBrushStroke::sprayFunc(&s, t0, n, n);
    t1 = t0;
    ColorBrushStroke::sprayFunc(&s, t1, n, n);
    t2 = t1;
    ColorBrushStroke::sprayFunc(&s, t2, n, n);
    t3.assign(size_t(n) * n, 0);
    ColorBrushStroke::sprayFunc(&s, t3, n, n);
    EXPECT_EQ(t3, t0);  // 173 drops each time, the generator starting at 174
    int covered = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            ASSERT_EQ(t1[size_t(y) * n + x], t0[size_t(y) * n + (n - 1 - x)]);
            ASSERT_EQ(t2[size_t(y) * n + x], t0[size_t(n - 1 - y) * n + (n - 1 - x)]);
            covered += t0[size_t(y) * n + x] != 0;
        }
    EXPECT_GT(covered, 200);
    EXPECT_EQ(t0[0], 0);  // drops gather near the centre
}

TEST(Spray, TakingThePanelValuesAgainStartsANewScatter)
{
    ColorRig rig(ColorSpray, ChannelSet{Red, Green, Blue}, TypeUInt8, {128, 128});
    ASSERT_TRUE(rig.begin(node(60, 60, NodeInfo::Press)));
    ColorBrushStroke& s = rig.stroke;
    const int n = s.tip.sideWidth;
    std::vector<uint16_t> t0(size_t(n) * n), t1;
    s.sprayPhase = 0;
    ColorBrushStroke::sprayFunc(&s, t0, n, n);
    ASSERT_EQ(s.sprayPhase, 1);
    // The panel takes its drop rows again between two spots: the drop is rebuilt, so the next
    // spot is a fresh scatter (the same one, for the same drop count) instead of a mirror.
    s.dropsChanged();
    t1.assign(size_t(n) * n, 0);
    ColorBrushStroke::sprayFunc(&s, t1, n, n);
    EXPECT_EQ(t1, t0);
}

TEST(Spray, DropFollowsTheStrokeNotThePanel)
{
    ColorRig rig(ColorSpray, ChannelSet{Red, Green, Blue}, TypeUInt8, {64, 64});
    const NodeInfo press = node(30, 30, NodeInfo::Press);
    rig.stroke.dropSize = 9;
    rig.stroke.TransactionParams(press);
    rig.stroke.dropSize = 30;  // the panel moves on while the stroke renders
    rig.stroke.DrawParams(press);
    ASSERT_TRUE(rig.stroke.TransactionBegin(66, &press));
    rig.stroke.sprayPhase = 0;
    std::vector<uint16_t> tip(size_t(rig.stroke.tip.sideWidth) * rig.stroke.tip.sideHeight);
    ColorBrushStroke::sprayFunc(&rig.stroke, tip, rig.stroke.tip.sideWidth, rig.stroke.tip.sideHeight);
    // Holds the size the drop was last built with: 9 from the press, not the 30 set before the
    // drawing values were taken.
    EXPECT_EQ(rig.stroke.dropBuiltSize, 9);
}

TEST(Spray, GeneratorOfTheDefaultScatter)
{
    // Defaults and diameter 50: 173 drops, the generator starting at 174.
    BrushRandom r{174};
    // The expected values fit the recurrence state = state * 214013 + 2531011 with bits 16 to 30
    // returned: 174 leads to 39769273, which shifted right by 16 is 606. A change to the sequence
    // would move the drops of the scatters.
    EXPECT_EQ(r.next(), 606);
    EXPECT_EQ(r.next(), 10166);
    EXPECT_EQ(r.next(), 16644);
    EXPECT_EQ(r.next(), 27917);
}

TEST(Spray, SparseTipsHoldAtMostOneDrop)
{
    ColorRig rig(ColorSpray, ChannelSet{Red, Green, Blue}, TypeUInt8, {64, 64});
    rig.stroke.dropDensity = 1;
    rig.stroke.brush.diameter = 10;
    ASSERT_TRUE(rig.begin(node(30, 30, NodeInfo::Press)));
    const int n = rig.stroke.tip.sideWidth;
    int withDrop = 0;
    for (int k = 0; k < 200; ++k) {
        // Returns to a new scatter each time, since the calls after it would only mirror the tip
        // before. Whether a drop falls varies between scatters even though the settings stay the
        // same.
        rig.stroke.sprayPhase = 0;
        std::vector<uint16_t> tip(size_t(n) * n);
        ColorBrushStroke::sprayFunc(&rig.stroke, tip, n, n);
        const int covered = int(std::count_if(tip.begin(), tip.end(), [](uint16_t v) { return v != 0; }));
        // A single 6 by 6 drop covers at most 36 pixels, so a higher count would mean a second
        // drop.
        ASSERT_LE(covered, 36);
        withDrop += covered > 0;
    }
    // The bounds are wide on purpose: they rule out a tip that always or almost never gets its
    // drop without fixing the exact rate.
    EXPECT_GT(withDrop, 5);
    EXPECT_LT(withDrop, 120);
}

TEST(Spray, SmallDiameterGetsAtLeastOneDropOfRoom)
{
    ColorRig rig(ColorSpray, ChannelSet{Red, Green, Blue}, TypeUInt8, {64, 64});
    rig.stroke.brush.diameter = 3;
    ASSERT_TRUE(rig.begin(node(30, 30, NodeInfo::Press)));
    // Diameter 3 alone would give 3 + 1 + 4 = 8. The tip is sized as for diameter 6, the width of
    // one drop: 6 + 1 + 4 = 11.
    EXPECT_EQ(rig.stroke.tip.sideWidth, 11);
}

TEST(Spray, StrokePaintsScatteredDrops)
{
    ColorRig rig(ColorSpray, ChannelSet{Red, Green, Blue}, TypeUInt8, {128, 64});
    rig.stroke.setColor(ColorExchange(QColor(255, 255, 255)));
    // Clears the pattern to zero, so that a value above zero in the counts below can only come
    // from the stroke.
    for (Channel c : {Red, Green, Blue}) rig.doc.layer.channelReadWrite(c)->fillRect(RectT<int>(0, 0, 128, 64), nullptr);
    rig.stroke.updateDataInfo();
    rig.run({node(20, 30, NodeInfo::Press), node(100, 30, NodeInfo::Move), node(100, 30, NodeInfo::Release)});
    int painted = 0, bare = 0;
    for (int y = 4; y < 58; y += 3)
        for (int x = 10; x < 110; ++x) {
            const double v = sampleAt(*rig.doc.layer.channelReadOnly(Red), x, y);
            painted += v > 0;
            bare += v == 0;
        }
    // Some pixels must be painted and some left bare: a solid band would fail the second check,
    // and a stroke without drops the first.
    EXPECT_GT(painted, 20);
    EXPECT_GT(bare, 0);
}

}  // namespace ColorBrushTestLocal
}  // namespace Nemro::BrushTest
