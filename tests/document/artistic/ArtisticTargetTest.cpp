// The artistic stroke's transaction: buffers created on a layer without paint, refused begins,
// edit bounds, strokes that change nothing, and the composition through a soft selection.
#include <gtest/gtest.h>

#include <cmath>

#include "ArtisticFixture.h"

namespace Nemro::ArtisticTest {
namespace {

// Runs an ArtisticBrushTarget against a fake document that is passed for both arguments of
// setDocument and counts commits, rollbacks and invalidations. The usual path is to adjust the
// document, begin, write through canvas(), report the touched rectangle with addChanged, then
// commit or roll back and read the result from the document's holder. Stroke wires the target to
// its own sibling members, so it is used in place and not copied. Document settings have to be
// made before begin(), because the target takes its edit bounds and selection mask from them
// there.
struct Stroke {
    FakeArtisticDocument doc;
    ArtisticBrushTarget target;
    StrokeParameterSets sets;

    explicit Stroke(SizeT<int> layer = {128, 128}) : doc(layer)
    {
        target.setDocument(&doc, &doc);
        target.setParameterSets(&sets);
        target.setEditPermitted(true);
        target.setHistoryTexts("Oil Brush", "tools/oilbrush");
    }
    // Calls updateDataInfo first so that the target sees what the test changed after construction.
    // A test that wants to keep the target's earlier state calls TransactionBegin directly
    // instead.
    bool begin()
    {
        target.updateDataInfo();
        const NodeInfo press = node(0, 0, NodeInfo::Press, 1);
        return target.TransactionBegin(0, &press);
    }
};

TEST(ArtisticTarget, FirstStrokeCreatesZeroBuffersAndRollbackForgetsThem)
{
    Stroke s({70, 65});
    ASSERT_TRUE(s.begin());
    ArtisticCanvas c = s.target.canvas();
    ASSERT_TRUE(c.valid());
    EXPECT_EQ(c.color->size(), (SizeT<int>{70, 65}));
    EXPECT_EQ(c.relief->size(), (SizeT<int>{70, 65}));
    EXPECT_EQ(c.mark->size(), (SizeT<int>{70, 65}));
    EXPECT_EQ(c.relief->type(), TypeFloat);
    EXPECT_EQ(c.mark->type(), TypeUInt8);
    // The last pixel: with 64-pixel tiles, (69, 64) lies in the partly filled corner tile, so this
    // also checks that zeroing reaches the remainder of a size that is no multiple of 64.
    EXPECT_EQ(pixelAt(*c.color, 69, 64), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(reliefAt(*c.relief, 3, 3), 0.0f);
    // The holder of the open transaction holds them; the snapshot does not.
    EXPECT_TRUE(s.doc.holder->paint);
    setPixel(*c.color, 5, 5, {10, 20, 30, 255});
    c.addChanged(RectT<int>(5, 5, 6, 6));
    s.target.TransactionRollback(nullptr);
    EXPECT_EQ(s.doc.rollbacks, 1);
    EXPECT_FALSE(s.doc.holder->paint);
    EXPECT_FALSE(s.doc.holder->height);
    EXPECT_FALSE(s.doc.holder->auxiliary);
    EXPECT_FALSE(s.target.inTransaction());
}

TEST(ArtisticTarget, CommitKeepsPaintAsOneStepAndReportsDocumentCoordinates)
{
    Stroke s({100, 100});
    // The offset takes layer to document coordinates: layer pixel (40, 40) is document pixel (70,
    // 30).
    s.doc.offset = PointT<int>(30, -10);
    ASSERT_TRUE(s.begin());
    // Key 1 matches the last argument of the press and release nodes; the commit must remove this
    // entry.
    s.sets.store(1, ParameterSet{{1, 50}});
    ArtisticCanvas c = s.target.canvas();
    setPixel(*c.color, 40, 40, {10, 20, 30, 200});
    c.addChanged(RectT<int>(40, 40, 41, 41));
    const NodeInfo release = node(40, 40, NodeInfo::Release, 1);
    s.target.TransactionCommit(&release);
    EXPECT_EQ(s.doc.commits, 1);
    EXPECT_EQ(s.doc.rollbacks, 0);
    EXPECT_FALSE(s.sets.contains(1));
    EXPECT_EQ(pixelAt(*s.doc.holder->paint, 40, 40), (Rgba{10, 20, 30, 200}));
    ASSERT_EQ(s.doc.invalidations.size(), 1u);
    // The 64-aligned tile (0,0)-(64,64), clipped to the edit bounds (0,10)-(70,100), moved by the offset.
    const RectT<int> box = s.doc.invalidations[0].BoundsBox();
    // Clipping gives (0,10)-(64,64) in the layer; adding (30,-10) gives (30,0)-(94,54).
    EXPECT_EQ(box, RectT<int>(30, 0, 94, 54));
}

TEST(ArtisticTarget, StrokeThatChangesNothingLeavesNoHistory)
{
    Stroke s;
    ASSERT_TRUE(s.begin());
    // No addChanged came before this, so the commit has to end as a rollback, which also drops the
    // buffers that begin created.
    s.target.TransactionCommit(nullptr);
    EXPECT_EQ(s.doc.commits, 0);
    EXPECT_EQ(s.doc.rollbacks, 1);
    EXPECT_FALSE(s.doc.holder->paint);
}

TEST(ArtisticTarget, RefusedBeginsChangeNothing)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each works on
        // the Stroke it is handed, before begin().
        void (*prepare)(Stroke&);
    };
    const Case cases[] = {
        {"document in a transaction", [](Stroke& s) { s.doc.open = true; }},
        {"edit refused", [](Stroke& s) { s.target.setEditPermitted(false); }},
        {"selection channel worked on", [](Stroke& s) { s.doc.working.addChannel(DataStorage::Selection); }},
        {"no artistic layer", [](Stroke& s) { s.doc.holder.reset(); }},
    };
    for (const Case& k : cases) {
        Stroke s;
        k.prepare(s);
        // Read after prepare, since the first case opens the document itself; the refused begin
        // must leave the flag as it found it, whether true or false.
        const bool wasOpen = s.doc.open;
        EXPECT_FALSE(s.begin()) << k.name;
        EXPECT_EQ(s.doc.open, wasOpen) << k.name;
        EXPECT_FALSE(s.target.inTransaction()) << k.name;
        EXPECT_FALSE(s.target.canvas().valid()) << k.name;
    }
    // A stroke already open refuses a second begin.
    Stroke s;
    ASSERT_TRUE(s.begin());
    // With the document's flag cleared, the refusal can't come from the document being in a
    // transaction; it has to come from the target's own open stroke.
    s.doc.open = false;
    EXPECT_FALSE(s.target.TransactionBegin(0, nullptr));
}

TEST(ArtisticTarget, EditBoundsAreThePaintInsideTheDocumentAndTheSelection)
{
    {
        Stroke s({100, 80});
        s.doc.size = {50, 60};
        s.doc.offset = PointT<int>(-20, 10);
        ASSERT_TRUE(s.begin());
        // Bounds are in layer coordinates. The document spans x 0..50 and y 0..60; less the offset
        // (-20, 10) that is x 20..70 and y -10..50, and the layer's top edge cuts y to 0..50.
        EXPECT_EQ(s.target.editBounds(), RectT<int>(20, 0, 70, 50));
    }
    {
        // Layer wholly outside the document: nothing can be painted.
        Stroke s({40, 40});
        s.doc.size = {50, 50};
        s.doc.offset = PointT<int>(60, 0);
        // The begin still succeeds here; only the bounds are empty, so callers can't take a
        // successful begin to mean that something is paintable.
        ASSERT_TRUE(s.begin());
        EXPECT_TRUE(s.target.editBounds().isEmpty());
    }
    {
        Stroke s({100, 100});
        s.doc.hasSelection = true;
        s.doc.selection = DataChannel(SizeT<int>{50, 50}, TypeUInt8);
        s.doc.selectionOffset = PointT<int>(10, 20);
        const uint8_t full = 255;
        s.doc.selection.fillRect(RectT<int>(5, 5, 15, 25), &full);
        ASSERT_TRUE(s.begin());
        // The filled rectangle (5,5)-(15,25) moved by the selection offset (10,20).
        EXPECT_EQ(s.target.editBounds(), RectT<int>(15, 25, 25, 45));
        // The mask has the layer's size, not that of the 50 x 50 selection raster, so it can be
        // indexed with layer coordinates.
        EXPECT_EQ(s.target.selectionMask().size(), (SizeT<int>{100, 100}));
    }
    {
        // A selection whose raster is empty counts as none.
        Stroke s({100, 100});
        s.doc.hasSelection = true;
        s.doc.selection = DataChannel(SizeT<int>{50, 50}, TypeUInt8);
        ASSERT_TRUE(s.begin());
        // hasSelection alone doesn't narrow the bounds; without a selected pixel the whole layer
        // stays editable and no mask is built.
        EXPECT_EQ(s.target.editBounds(), RectT<int>(0, 0, 100, 100));
        EXPECT_EQ(s.target.selectionMask().width(), 0);
        // The dabs write the holder's own buffers.
        EXPECT_EQ(s.target.canvas().color, s.doc.holder.constData()->paint.constData());
    }
}

// Straight-alpha interpolation of two pixels under mask m (0..1): the premultiplied colours mix
// linearly, as does the alpha; the colour is the mixed premultiplied one over the mixed alpha.
Rgba expectedMix(Rgba before, Rgba after, double m)
{
    // Example: alpha 180 and 120 at m = 0.5 give 150; red 200 and 10 then give (200 * 90 + 10 *
    // 60) / 150 = 124, not the plain average 105, because the more opaque pixel weighs more.
    const double a = before.a + (after.a - before.a) * m;
    auto colour = [&](int cb, int ca) {
        // Two clear pixels mix to alpha 0, which would otherwise be a division by zero.
        if (a <= 0) return 0.0;
        return (cb * before.a * (1 - m) + ca * after.a * m) / a;
    };
    return {int(std::lround(colour(before.r, after.r))), int(std::lround(colour(before.g, after.g))),
            int(std::lround(colour(before.b, after.b))), int(std::lround(a))};
}

TEST(ArtisticTarget, SoftSelectionMixesBeforeAndStroke)
{
    for (const bool paintedBefore : {true, false}) {
        SCOPED_TRACE(paintedBefore ? "paint before the stroke" : "no paint before the stroke");
        Stroke s({96, 8});
        const Rgba before{200, 40, 90, 180};
        const float reliefBefore = 0.75f;
        const uint8_t markBefore = 1;
        if (paintedBefore) {
            auto* h = s.doc.holder.exclusiveData();
            h->paint.reset(new PixelPlane(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, SizeT<int>{96, 8}));
            fillPlane(*h->paint.exclusiveData(), before);
            h->height.reset(new DataChannel(SizeT<int>{96, 8}, TypeFloat));
            fillChannel(*h->height.exclusiveData(), &reliefBefore);
            h->auxiliary.reset(new DataChannel(SizeT<int>{96, 8}, TypeUInt8));
            fillChannel(*h->auxiliary.exclusiveData(), &markBefore);
        }
        // A horizontal ramp of mask values 0..255 across the selection.
        s.doc.hasSelection = true;
        s.doc.selection = DataChannel(SizeT<int>{96, 8}, TypeUInt8);
        // Column 0 gets 1 instead of the ramp's 0, so no column is wholly unselected; from x = 90
        // on the mask is 255, as x = 95 would give 269 and is capped.
        for (int x = 0; x < 96; ++x)
            for (int y = 0; y < 8; ++y) setMark(s.doc.selection, x, y, x == 0 ? 1 : std::min(255, (x * 255) / 90));
        ASSERT_TRUE(s.begin());
        ArtisticCanvas c = s.target.canvas();
        // Under a selection mask the stroke must paint into buffers apart from the holder's, or
        // the before state needed for the mix at commit would already be overwritten.
        ASSERT_NE(c.color, s.doc.holder.constData()->paint.constData());
        const Rgba stroke{10, 250, 30, 120};
        const float reliefStroke = 2.0f;
        const uint8_t wet = 255;
        // The same stroke value goes everywhere, so the columns of the result differ only through
        // the mask.
        fillPlane(*c.color, stroke);
        c.relief->fillRect(c.relief->bounds(), &reliefStroke);
        c.mark->fillRect(c.mark->bounds(), &wet);
        c.addChanged(RectT<int>(0, 0, 96, 8));
        s.target.TransactionCommit(nullptr);
        ASSERT_EQ(s.doc.commits, 1);
        const auto& h = *s.doc.holder;
        // The default pixel stands for bare canvas with alpha 0, for which expectedMix yields the
        // stroke's own colour at any mask above 0.
        const Rgba b0 = paintedBefore ? before : Rgba{};
        for (int x = 0; x < 96; ++x) {
            const int mv = markAt(s.doc.selection, x, 0);
            const double m = mv / 255.0;
            const Rgba want = expectedMix(b0, stroke, m);
            // The mask depends on x alone, so one row can stand for all of them.
            const Rgba got = pixelAt(*h.paint, x, 3);
            if (!paintedBefore) {
                // Colour copied, alpha multiplied by the mask.
                EXPECT_EQ(got.r, stroke.r) << x;
                EXPECT_EQ(got.g, stroke.g) << x;
                EXPECT_EQ(got.b, stroke.b) << x;
            } else {
                EXPECT_NEAR(got.r, want.r, 1) << x;
                EXPECT_NEAR(got.g, want.g, 1) << x;
                EXPECT_NEAR(got.b, want.b, 1) << x;
            }
            EXPECT_NEAR(got.a, want.a, 1) << x;
            const double rb = paintedBefore ? reliefBefore : 0.0, mb = paintedBefore ? markBefore : 0;
            // Relief mixes linearly without alpha weighting: at x = 45 the mask is 127, so 0.75
            // becomes 0.75 + 1.25 * 127 / 255, about 1.373.
            EXPECT_NEAR(reliefAt(*h.height, x, 3), rb + (reliefStroke - rb) * m, 1e-5) << x;
            // Marks are mixed as numbers too, so a soft edge holds values between the before mark
            // and 255; at x = 45 a mark of 1 becomes about 127.
            EXPECT_NEAR(markAt(*h.auxiliary, x, 3), mb + (255 - mb) * m, 1.0) << x;
        }
        // The ends: mask 1/255 keeps the before state, mask 255 the stroke's.
        EXPECT_EQ(pixelAt(*h.paint, 95, 0), stroke);
        // 180 + (120 - 180) / 255 is 179.76, which rounds back to 180.
        if (paintedBefore) EXPECT_EQ(pixelAt(*h.paint, 0, 0).a, before.a);
    }
}

TEST(ArtisticTarget, SecondStrokeReusesTheMaskUntilTheTargetIsStale)
{
    Stroke s({64, 64});
    s.doc.hasSelection = true;
    s.doc.selection = DataChannel(SizeT<int>{64, 64}, TypeUInt8);
    const uint8_t full = 255;
    s.doc.selection.fillRect(RectT<int>(0, 0, 10, 10), &full);
    ASSERT_TRUE(s.begin());
    // Ends the stroke so that the next begin isn't refused, while the mask built for the 10 x 10
    // selection stays with the target.
    s.target.TransactionRollback(nullptr);
    // The selection changes but the target is not stale: the old bounds stay.
    s.doc.selection.fillRect(RectT<int>(0, 0, 20, 20), &full);
    ASSERT_TRUE(s.target.TransactionBegin(0, nullptr));
    EXPECT_EQ(s.target.editBounds(), RectT<int>(0, 0, 10, 10));
    s.target.TransactionRollback(nullptr);
    // Marks the target stale, so the next begin reads the selection again and finds the 20 x 20
    // square.
    s.target.clearData();
    ASSERT_TRUE(s.target.TransactionBegin(0, nullptr));
    EXPECT_EQ(s.target.editBounds(), RectT<int>(0, 0, 20, 20));
    s.target.TransactionRollback(nullptr);
}

}  // namespace
}  // namespace Nemro::ArtisticTest
