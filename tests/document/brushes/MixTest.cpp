// The mask brush's mix of its data into the target through the coverage: every blend mode
// routed to its blend family (with the CMYK duals), the Normal and separable modes against an
// independent double-precision source-over reference, dissolve, interpolation and copy, for
// 8-bit, 16-bit and float targets over a tile border.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "FakeBrushDocument.h"
#include "datastorage/blend/BlendOperations.h"
#include "datastorage/engine/DataProcessing.h"
#include "document/brushes/MaskBrushStroke.h"

namespace Nemro::BrushTest {
namespace MixTestLocal {

// Runs the brush's mix step on small layers and compares the target with what independent code
// computes. MixRig does the whole setup in its constructor: it builds a patterned layer, opens a
// stroke, overwrites the coverage track and the paint with known patterns, then mixes once. The
// tests afterwards read source, paint, coverage and target back through the rig's accessors. One
// group of tests reruns the library's blend operation and demands identical samples, while another
// works from formulas in double precision and allows a small tolerance. The layer is 70 by 67, so
// both directions cross the 64-pixel tile border.
const SizeT<int> kSize{70, 67};
const int kTypes[] = {TypeUInt8, TypeUInt16, TypeFloat};

// Value that stands for 1.0 in a channel of this type; dividing a sample by it puts integer and
// float layers on the same 0 to 1 scale.
double maxOf(int type) { return type == TypeUInt8 ? 255.0 : type == TypeUInt16 ? 65535.0 : 1.0; }

// Holds the document and the stroke together because the stroke keeps working with the document it
// was given by pointer. The constructor leaves the transaction open, so the planes can still be
// read after the mix.
struct MixRig {
    FakeBrushDocument doc;
    MaskBrushStroke stroke;

    // The brush settings are in place before updateDataInfo, and the parameters of the press are
    // taken before the transaction begins. A test that changes a setting later has to go through
    // these steps again, as the transparency lock test does.
    MixRig(const ChannelSet& working, int type, int mode, float opacity, int mixKind = 2, bool keepDataAlpha = false)
    {
        doc.working = working;
        doc.size = kSize;
        doc.layer = patternPlane(working, type, kSize);
        stroke.setDocument(&doc);
        stroke.setEditPermitted(true);
        stroke.mixKind = mixKind;
        stroke.mask.blendMode = mode;
        stroke.mask.opacity = opacity;
        stroke.updateDataInfo();
        NodeInfo n;
        n.kind = NodeInfo::Press;
        n.stroke = 3;
        stroke.TransactionParams(n);
        stroke.DrawParams(n);
        EXPECT_TRUE(stroke.TransactionBegin(66, &n));
        // Coverage: every value class, 0 and full included.
        for (int y = 0; y < kSize.height; ++y)
            for (int x = 0; x < kSize.width; ++x) {
                // Spreads the coverage over the 16-bit range: x=1, y=1 gives 977 + 6151 = 7128.
                const int k = (x * 977 + y * 6151) % 65536;
                // The zero column wins over the full row, so (0, 0) has no coverage while (1, 0)
                // has 65535. Tests that look at uncovered pixels depend on these columns.
                setSampleAt(stroke.maskTrack, x, y, (x % 9 == 0) ? 0 : (y % 7 == 0) ? 65535 : k);
            }
        // Paint: another pattern in the data plane's colour channels; the paint carries no alpha
        // of its own unless asked (its alpha would multiply the coverage).
        if (!keepDataAlpha && working.count() > 1) stroke.dataPlane.dropChannel(Alpha);
        for (auto it = working.begin(); it != working.end(); ++it) {
            // The alpha channel is never painted with the pattern when there are colours beside
            // it; if it was kept, it holds what the stroke itself put there.
            if (it.id() == Alpha && working.count() > 1) continue;
            DataChannel* c = stroke.dataPlane.channelReadWrite(Channel(it.id()));
            for (int y = 0; y < kSize.height; ++y)
                for (int x = 0; x < kSize.width; ++x) {
                    // The remainder runs from 0 to 52, so the paint reaches both 0.0 and 1.0
                    // exactly. The channel id shifts the pattern, which makes a mix-up between
                    // channels visible.
                    const double v = double((x * 29 + y * 3 + it.id() * 11) % 53) / 52.0;
                    // Integer layers need the nearest whole level: a remainder of 32 is 0.615,
                    // which becomes 157 in 8 bits. Float layers keep the fraction.
                    setSampleAt(*c, x, y, type == TypeFloat ? v : std::floor(v * maxOf(type) + 0.5));
                }
        }
        // The area spans two tiles in each direction and reaches beyond the layer, so the mix also
        // has to cope with partly filled border tiles.
        stroke.mixDataOnMask(RectT<int>(0, 0, 128, 128), stroke.maskTrack, stroke.sourcePlane(), stroke.dataPlane,
                             stroke.targetPlane());
    }
    // These accessors return raw samples in the units of the channel's type, not values scaled to
    // 0 to 1.
    double src(Channel c, int x, int y) const { return sampleAt(*stroke.sourcePlane().channelReadOnly(c), x, y); }
    double dat(Channel c, int x, int y) const { return sampleAt(*stroke.dataPlane.channelReadOnly(c), x, y); }
    double tgt(Channel c, int x, int y) const { return sampleAt(*stroke.targetPlane().channelReadOnly(c), x, y); }
    // Coverage is 16-bit whatever the layer's type, so it is divided by 65535 and not by maxOf.
    double cov(int x, int y) const { return sampleAt(stroke.maskTrack, x, y); }
};

const ChannelSet kRGBA{Red, Green, Blue, Alpha};
const ChannelSet kCMYK{Cyan, Magenta, Yellow, Black};

// Expected routing from mode number to family. Ink values run opposite to light, so for CMYK the
// darkening and lightening modes trade places: light values 0.2 and 0.6 darken to 0.2, while their
// inks 0.8 and 0.4 need the larger value, 0.8, for the same result. The modes from 30 up use the
// same family for both, and a number without a case falls to Normal.
BlendFamily familyFor(int mode, bool cmyk)
{
    switch (mode) {
    case 10: return cmyk ? BlendFamily::Lighten : BlendFamily::Darken;
    case 11: return cmyk ? BlendFamily::Screen : BlendFamily::Multiply;
    case 12: return cmyk ? BlendFamily::ColorDodge : BlendFamily::ColorBurn;
    case 20: return cmyk ? BlendFamily::Darken : BlendFamily::Lighten;
    case 21: return cmyk ? BlendFamily::Multiply : BlendFamily::Screen;
    case 22: return cmyk ? BlendFamily::ColorBurn : BlendFamily::ColorDodge;
    // Plus has no dual family here; its CMYK form is the same operation with invertedSamples set,
    // which expectFamilyResult does.
    case 23: return BlendFamily::Plus;
    case 30: return BlendFamily::Overlay;
    case 31: return BlendFamily::SoftLight;
    case 32: return BlendFamily::HardLight;
    case 40: return BlendFamily::Difference;
    case 41: return BlendFamily::Exclusion;
    case 42: return BlendFamily::Subtract;
    case 43: return BlendFamily::Divide;
    default: return BlendFamily::Normal;
    }
}

const int kModes[] = {2, 10, 11, 12, 20, 21, 22, 23, 30, 31, 32, 40, 41, 42, 43};

// Each channel equals the blend family's own operation run on the same backdrop, backdrop alpha,
// paint and coverage with the stroke opacity.
void expectFamilyResult(const MixRig& rig, const ChannelSet& channels, const DataChannel& alpha, BlendFamily family,
                        bool cmyk, float opacity)
{
    // The factory can be empty for a family that is not available, so callers check that first. A
    // failed ASSERT in this helper ends the helper alone, not the test that called it.
    const BlendFactory factory = blendFactory(family);
    ASSERT_TRUE(factory);
    for (auto it = channels.begin(); it != channels.end(); ++it) {
        const Channel id = Channel(it.id());
        // Blend families are checked on colour channels; the alpha result follows the union rule
        // tested in SourceOverReference.
        if (id == Alpha) continue;
        const DataChannel* s = rig.stroke.sourcePlane().channelReadOnly(id);
        const DataChannel* d = rig.stroke.dataPlane.channelReadOnly(id);
        // Starts as a copy of the backdrop to get its type and bounds; the operation then writes
        // its result over it.
        DataChannel expected(*s);
        // The type order follows the planes: result, backdrop, backdrop alpha, paint, coverage.
        // The last is fixed at 16 bits because the mask track is.
        DataProcessingPtr op = factory(expected.type(), s->type(), alpha.type(), d->type(), TypeUInt16);
        ASSERT_TRUE(op);
        op->setOpacity(opacity);
        if (family == BlendFamily::Plus && cmyk) op->invertedSamples = true;
        DataProcessingResult result;
        result.channel = &expected;
        result.region = tRegion<int>(expected.bounds());
        // The raw track can serve as coverage because the rig dropped the paint's alpha; with that
        // alpha kept, the stroke would mix through combinedMask instead.
        DataProcessing(*op, result, {s, {0, 0}}, {&alpha, {0, 0}}, {d, {0, 0}}, {&rig.stroke.maskTrack, {0, 0}}, nullptr);
        // Compared without tolerance, since both sides should have run the same operation on the
        // same input.
        EXPECT_TRUE(sameChannel(expected, *rig.stroke.targetPlane().channelReadOnly(id))) << "channel " << id;
    }
}

TEST(BrushMix, EveryBlendModeRunsItsFamily)
{
    for (int type : kTypes) {
        for (int mode : kModes) {
            for (bool cmyk : {false, true}) {
                if (!blendFactory(familyFor(mode, cmyk))) continue;  // family not in this program yet
                SCOPED_TRACE(testing::Message() << "type " << type << " mode " << mode << " cmyk " << cmyk);
                const ChannelSet working = cmyk ? kCMYK : kRGBA;
                MixRig rig(working, type, mode, 0.6f);
                // A CMYK working set has no alpha channel, so the stroke's own opaque alpha plays
                // the backdrop alpha.
                const DataChannel& alpha = cmyk ? rig.stroke.opaqueAlpha : *rig.stroke.sourcePlane().channelReadOnly(Alpha);
                expectFamilyResult(rig, working, alpha, familyFor(mode, cmyk), cmyk, 0.6f);
            }
        }
    }
}

TEST(BrushMix, MissingFamilyLeavesTheTargetAlone)
{
    for (int mode : kModes) {
        // The reverse of the skip in the previous test: modes whose family exists are passed over
        // here, so this test checks nothing once they are all available.
        if (blendFactory(familyFor(mode, false))) continue;
        // Full opacity and strong paint would make a wrong fallback to another family show up as a
        // changed red channel.
        MixRig rig(ChannelSet{Red, Green, Blue}, TypeUInt8, mode, 1.0f);
        EXPECT_TRUE(sameChannel(*rig.stroke.targetPlane().channelReadOnly(Red), *rig.stroke.sourcePlane().channelReadOnly(Red)));
    }
}

// Blend functions on values from 0 to 1, backdrop first. Mode 21 turns 0.5 and 0.5 into 0.75;
// modes without a case give the paint itself.
double blendFn(int mode, double cb, double cs)
{
    switch (mode) {
    case 10: return std::min(cb, cs);
    case 11: return cb * cs;
    case 20: return std::max(cb, cs);
    case 21: return cb + cs - cb * cs;
    default: return cs;
    }
}

TEST(BrushMix, SourceOverReference)
{
    const float opacity = 0.6f;
    for (int type : kTypes) {
        for (int mode : {2, 10, 11, 20, 21}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " mode " << mode);
            MixRig rig(kRGBA, type, mode, opacity);
            const double max = maxOf(type);
            // Tolerance in sample levels, so 3 means 3 of 255 in 8 bits but 3 of 65535 in 16 bits,
            // a far tighter bound.
            const double tol = type == TypeFloat ? 1e-4 : 3.0;
            for (int y = 0; y < kSize.height; ++y) {
                for (int x = 0; x < kSize.width; ++x) {
                    const double ab = rig.src(Alpha, x, y) / max;
                    // The effective paint alpha is the coverage times the stroke's opacity; full
                    // coverage at 0.6 gives 0.6.
                    const double as = rig.cov(x, y) / 65535.0 * opacity;
                    const double ao = ab + as - ab * as;
                    for (Channel c : {Red, Green, Blue}) {
                        const double cb = rig.src(c, x, y) / max, cs = rig.dat(c, x, y) / max;
                        // Colour multiplied by the result alpha: paint over the transparent part,
                        // backdrop where the paint is missing, and the blend where both are. With
                        // ab 1, as 0.5, backdrop 0.4 and paint 0.8, multiply gives 0.2 + 0.16 =
                        // 0.36.
                        double co = (1 - ab) * as * cs + (1 - as) * ab * cb + ab * as * blendFn(mode, cb, cs);
                        // The same value as above for Normal, because the two paint terms add up
                        // to as * cs.
                        if (mode == 2) co = (1 - as) * ab * cb + as * cs;
                        const double r = rig.tgt(c, x, y) / max;
                        // The target stores colour not multiplied by alpha, so it is multiplied by
                        // ao before comparing. Where ao is 0 the colour has no meaning and any
                        // value passes.
                        ASSERT_NEAR(r * ao * max, co * max, tol) << x << "," << y << " ch " << c;
                    }
                    // Alpha union of the backdrop and the coverage at the opacity.
                    ASSERT_NEAR(rig.tgt(Alpha, x, y), ao * max, type == TypeFloat ? 1e-5 : 1.0) << x << "," << y;
                }
            }
        }
    }
}

TEST(BrushMix, PaintAlphaMultipliesTheCoverage)
{
    // Sixteen bits put the paint's alpha and the coverage on the same scale, so a single division
    // by 65535 brings their product back to coverage units.
    MixRig rig(kRGBA, TypeUInt16, 2, 1.0f, 2, true);
    for (int y = 0; y < kSize.height; y += 2)
        for (int x = 0; x < kSize.width; x += 3) {
            const double expected = rig.dat(Alpha, x, y) * rig.cov(x, y) / 65535.0;
            ASSERT_NEAR(sampleAt(rig.stroke.combinedMask, x, y), expected, 1.0) << x << "," << y;
        }
}

TEST(BrushMix, TransparencyLockKeepsTheAlpha)
{
    FakeBrushDocument doc;
    MixRig rig(kRGBA, TypeUInt8, 2, 1.0f);
    (void)doc;
    MixRig locked(kRGBA, TypeUInt8, 2, 1.0f);
    // Same fixture with the lock applied before the stroke.
    MixRig* r = &locked;
    // The rig has already mixed without the lock, so that stroke is rolled back and the data info
    // is refreshed before a new stroke begins. Changing the lock alone would leave the open stroke
    // as it was.
    r->doc.locks = LockTransparency;
    r->stroke.TransactionRollback(nullptr);
    r->stroke.updateDataInfo();
    NodeInfo n;
    n.kind = NodeInfo::Press;
    // A number different from the rig's 3 marks this as a new stroke.
    n.stroke = 4;
    r->stroke.TransactionParams(n);
    r->stroke.DrawParams(n);
    ASSERT_TRUE(r->stroke.TransactionBegin(66, &n));
    r->stroke.maskTrack.fillRect(r->stroke.maskTrack.bounds(), nullptr);
    const uint16_t full = 65535;
    // Full coverage on a square is the strongest paint possible, so an alpha that was not locked
    // would have to move wherever the backdrop is not opaque.
    r->stroke.maskTrack.fillRect(RectT<int>(0, 0, 30, 30), &full);
    r->stroke.mixDataOnMask(RectT<int>(0, 0, 128, 128), r->stroke.maskTrack, r->stroke.sourcePlane(), r->stroke.dataPlane,
                            r->stroke.targetPlane());
    EXPECT_TRUE(sameChannel(*r->stroke.targetPlane().channelReadOnly(Alpha), *r->stroke.sourcePlane().channelReadOnly(Alpha)));
    // The unlocked rig proves the comparison can fail: the same pattern does change its alpha.
    EXPECT_FALSE(sameChannel(*rig.stroke.targetPlane().channelReadOnly(Alpha), *rig.stroke.sourcePlane().channelReadOnly(Alpha)));
}

TEST(BrushMix, DissolveChoosesPaintOrBackdropByTheStrokesGrain)
{
    // Two rigs with the same input and stroke number must agree pixel by pixel, so the grain has
    // to be repeatable and may not come from a generator that moves on between strokes.
    MixRig a(ChannelSet{Red, Green, Blue}, TypeUInt8, 3, 0.7f);
    MixRig b(ChannelSet{Red, Green, Blue}, TypeUInt8, 3, 0.7f);
    int paint = 0, kept = 0;
    for (int y = 0; y < kSize.height; ++y) {
        for (int x = 0; x < kSize.width; ++x) {
            const double t = a.tgt(Red, x, y);
            ASSERT_EQ(t, b.tgt(Red, x, y));
            if (a.cov(x, y) == 0) {
                ASSERT_EQ(t, a.src(Red, x, y));
            }
            // A pixel whose paint equals its backdrop cannot tell the two apart and counts as
            // kept. A value that matches neither fails, because dissolve must not blend.
            if (t == a.dat(Red, x, y) && t != a.src(Red, x, y)) ++paint;
            else if (t == a.src(Red, x, y)) ++kept;
            else FAIL() << "neither paint nor backdrop at " << x << "," << y;
        }
    }
    // The layer has 4690 pixels, so each side needs a little over a tenth; this catches a dissolve
    // that always takes one side.
    EXPECT_GT(paint, 500);
    EXPECT_GT(kept, 500);
}

TEST(BrushMix, InterpolationAndCopy)
{
    for (int type : kTypes) {
        // The opacity of 0.3 is passed to show that it has no part in the interpolation: the
        // expected value uses the coverage alone.
        MixRig ipol(kRGBA, type, 2, 0.3f, 1);
        const double max = maxOf(type);
        for (int y = 0; y < kSize.height; y += 3) {
            for (int x = 0; x < kSize.width; x += 2) {
                const double k = ipol.cov(x, y) / 65535.0;
                const double s = ipol.src(Green, x, y), d = ipol.dat(Green, x, y);
                // Plain linear step from backdrop to paint: 100 and 200 at half coverage give 150.
                ASSERT_NEAR(ipol.tgt(Green, x, y), s + (d - s) * k, type == TypeFloat ? 1e-5 : 1.0) << x << "," << y;
            }
        }
        EXPECT_TRUE(sameChannel(*ipol.stroke.targetPlane().channelReadOnly(Alpha), *ipol.stroke.sourcePlane().channelReadOnly(Alpha)));
        (void)max;

        // Copy takes the paint as it is, also in the columns where the coverage is 0.
        MixRig copy(kRGBA, type, 2, 1.0f, 0);
        EXPECT_TRUE(sameChannel(*copy.stroke.targetPlane().channelReadOnly(Blue), *copy.stroke.dataPlane.channelReadOnly(Blue)));
    }
}

}  // namespace MixTestLocal
}  // namespace Nemro::BrushTest
