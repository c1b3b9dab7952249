// Auto-select over small stacks, alignment of several layers, and cut-and-move of selected
// pixels, all through events on the image window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QToolButton>

#include "ToolFixture.h"
#include "document/tools/move/MoveTool.h"
#include "support/DenseChannel.h"

namespace MoveSelectTestLocal {

using namespace ToolTest;
using Nemro::Document::Tool::MoveTool;

namespace {

// The settings go in through the panel's own widgets, found by object name. Show-bounds is
// switched off because the frame's handles would otherwise catch presses near a layer's edges or
// pivot and give scale, skew or rotate modes in place of a plain move or cut.
SmartPtr<MoveTool> makeTool(bool autoSelect, bool selectGroup, bool withoutAlignment = true)
{
    SmartPtr<MoveTool> t(new MoveTool(withoutAlignment));
    QWidget* panel = t->MakePropertyUI();
    panel->findChild<QCheckBox*>(QStringLiteral("ui_chAutoSelect"))->setChecked(autoSelect);
    panel->findChild<QCheckBox*>(QStringLiteral("chShowBounds"))->setChecked(false);
    // The entry is looked up by its stored value, 1 for picking groups and 0 for layers, so
    // neither its row nor its displayed text matters.
    auto* combo = panel->findChild<QComboBox*>(QStringLiteral("cbSelectGroup"));
    combo->setCurrentIndex(combo->findData(selectGroup ? 1 : 0));
    return t;
}

// Opacity bounds are relative to the layer's own raster; adding the offset turns them into
// document coordinates. Bounds (0, 0, 40, 40) with offset (5, 0) give (5, 0, 45, 40), so a test
// need not know whether a move changed the offset or rebuilt the raster.
RectT<int> placed(const Layer* l) { return l->OpacityBounds().translated(l->Offset()); }

uint8_t alphaAt(const Layer* l, int x, int y)
{
    const DS::PixelPlane& p = l->RasterPlane();
    const int px = x - l->Offset().x, py = y - l->Offset().y;
    // The raster may cover less than the document, and a position outside it holds no pixel, so it
    // counts as fully transparent instead of being read out of range.
    if (px < 0 || py < 0 || px >= p.width() || py >= p.height()) return 0;
    return Nemro::TestSupport::DenseChannel::fromChannel(*p.channelReadOnly(DS::Alpha)).value<uint8_t>(px, py);
}

}  // namespace

// Expected numbers are layer indices, counted from 1 down the list of specs with group entries
// included, so in a list that starts with two nested groups their raster child is layer 3. The
// number inside a spec is independent of that; other tests give the second layer a 5.
TEST(MoveAutoSelect, PicksTheTopmostVisibleOpaqueLayerAsATable)
{
    // Layers read top first. Alpha: opaque rectangles, 0 elsewhere.
    const RectT<int> left(0, 0, 50, 100), right(50, 0, 100, 100), all(0, 0, 100, 100);
    struct Case {
        const char* name;
        std::vector<LayerSpec> layers;
        bool selectGroup;
        PointT<int> click;
        unsigned expect;  // the single layer now active (0: the press found nothing)
    };
    // The left half ends at x = 50: a click at x = 20 hits it, one at x = 70 lands on alpha 0 and
    // falls through to layer 2. In the last case layer 2 is opaque under the click, but its hidden
    // sibling 3 rules out group 1 as a whole, so the root layer 4 is chosen.
    const std::vector<Case> cases = {
        {"top layer over the bottom one", {{0, false, all, left, 1}, {0, false, all, all, 2}}, false, {20, 50}, 1},
        {"transparent part passes to the layer below", {{0, false, all, left, 1}, {0, false, all, all, 2}}, false,
         {70, 50}, 2},
        {"hidden top layer is skipped", {{0, false, all, all, 1, true}, {0, false, all, all, 2}}, false, {20, 50}, 2},
        {"locked top layer is skipped", {{0, false, all, all, 1, false, LayerLocks(LockPosition)}, {0, false, all, all, 2}},
         false, {20, 50}, 2},
        {"layer in a hidden group is never picked",
         {{0, true, {}, {}, 1, true}, {1, false, all, all, 2}, {0, false, all, all, 3}}, false, {20, 50}, 3},
        {"select group picks the top-level group",
         {{0, true}, {1, true}, {2, false, all, left, 3}, {0, false, all, all, 4}}, true, {20, 50}, 1},
        {"select group keeps a root layer itself", {{0, false, all, left, 1}, {0, false, all, all, 2}}, true,
         {20, 50}, 1},
        {"select group skips a group with a later hidden layer",
         {{0, true}, {1, false, all, left, 2}, {1, false, all, all, 3, true}, {0, false, all, all, 4}}, true,
         {20, 50}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f({100, 100}, c.layers);
        // A new fixture starts with layer 1 active. Clearing that first makes the press alone
        // decide the result; otherwise a press that picked nothing would still pass the cases that
        // expect 1.
        ActiveLayers none;
        f.ws().SetActiveLayers(none);
        auto tool = makeTool(true, c.selectGroup);
        f.setTool(tool);
        const QPoint p = f.viewOf(c.click.x + 0.5, c.click.y + 0.5);
        f.catchMessages([&] {
            f.press(p);
            f.release(p);
        });
        const auto& active = f.ws().GetActiveLayers().layers;
        ASSERT_EQ(active.size(), 1u);
        EXPECT_EQ(active.front(), c.expect);
    }
}

TEST(MoveAutoSelect, ShiftAddsAndRemovesAndAPressDragsTheChosenLayer)
{
    const RectT<int> a(0, 0, 40, 40), b(50, 50, 90, 90);
    Fixture f({100, 100}, {{0, false, a, a, 1}, {0, false, b, b, 2}});
    auto tool = makeTool(true, false);
    f.setTool(tool);
    ASSERT_EQ(f.ws().GetActiveLayers().layers, std::vector<unsigned>{1});
    // A plain press on layer 2 chooses it and moves it in the same gesture.
    f.drag(f.viewOf(70, 70), f.viewOf(75, 70));
    EXPECT_EQ(f.ws().GetActiveLayers().layers, std::vector<unsigned>{2});
    EXPECT_EQ(placed(f.layer(2)), b.translated(5, 0));
    EXPECT_EQ(placed(f.layer(1)), a);
    // Shift adds layer 1 (in stacking order), Shift on it again removes it.
    const QPoint onA = f.viewOf(20, 20);
    f.press(onA, Qt::ShiftModifier);
    f.release(onA, Qt::ShiftModifier);
    EXPECT_EQ(f.ws().GetActiveLayers().layers, (std::vector<unsigned>{1, 2}));
    f.press(onA, Qt::ShiftModifier);
    f.release(onA, Qt::ShiftModifier);
    EXPECT_EQ(f.ws().GetActiveLayers().layers, std::vector<unsigned>{2});
    // Shift on the only movable layer keeps it.
    const QPoint onB = f.viewOf(80, 80);
    f.press(onB, Qt::ShiftModifier);
    f.release(onB, Qt::ShiftModifier);
    EXPECT_EQ(f.ws().GetActiveLayers().layers, std::vector<unsigned>{2});
}

TEST(MoveAutoSelect, AlphaAtOrBelow25PassesThrough)
{
    Fixture f({100, 100}, {{0, false, RectT<int>(0, 0, 100, 100), RectT<int>(0, 0, 100, 100), 1},
                           {0, false, RectT<int>(0, 0, 100, 100), RectT<int>(0, 0, 100, 100), 2}});
    for (auto [alpha, expect] : std::vector<std::pair<uint8_t, unsigned>>{{25, 2}, {26, 1}}) {
        f.ws().BeginTransaction("alpha", QString(), BM_Command);
        f.ws().rwRasterLayerPlane(1, 0)->channelReadWrite(DS::Alpha)->fillRect(RectT<int>(0, 0, 100, 100), &alpha);
        // The alpha was written straight into the channel, so the layer's remembered opacity
        // bounds must be marked stale by hand before anything asks for them.
        f.ws().rwGetLayer(f.ws().rwDocument(), 1, 0)->SetDirtyOpacityBounds();
        f.ws().Commit();
        ActiveLayers none;
        f.ws().SetActiveLayers(none);
        auto tool = makeTool(true, false);
        f.setTool(tool);
        f.press(f.viewOf(50, 50));
        f.release(f.viewOf(50, 50));
        EXPECT_EQ(f.ws().GetActiveLayers().layers, std::vector<unsigned>{expect}) << int(alpha);
        f.setTool(nullptr);
    }
}

TEST(MoveAlign, AlignmentCommandsAsATable)
{
    // Three layers with bounds A, B, C; the union is (10, 5, 90, 80).
    const RectT<int> A(10, 20, 30, 40), B(40, 5, 61, 35), C(70, 50, 90, 80);
    // Expected rectangles hold the shift needed to reach the union's edge or centre. For the
    // vertical centre the union gives (5 + 80) / 2 = 42, and A, B and C have centres 30, 20 and
    // 65, so they shift by 12, 22 and -23. A rectangle without a shift is already on the target
    // line.
    struct Case {
        const char* button;
        RectT<int> a, b, c;
    } cases[] = {
        {"bnAlignTop", A.translated(0, -15), B, C.translated(0, -45)},
        {"bnAlignVCenter", A.translated(0, 12), B.translated(0, 22), C.translated(0, -23)},
        {"bnAlignBottom", A.translated(0, 40), B.translated(0, 45), C},
        {"bnAlignLeft", A, B.translated(-30, 0), C.translated(-60, 0)},
        // (10 + 90) / 2 = 50; centres 40, 101 / 2 = 50, 160 / 2 = 80 (integer division).
        {"bnAlignHCenter", A.translated(30, 0), B, C.translated(-30, 0)},
        {"bnAlignRight", A.translated(60, 0), B.translated(29, 0), C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Fixture f({100, 100}, {{0, false, A, A, 1}, {0, false, B, B, 2}, {0, false, C, C, 3}});
        ActiveLayers three;
        three.layers = {1, 2, 3};
        f.ws().SetActiveLayers(three);
        auto tool = makeTool(false, false, false);
        f.setTool(tool);
        auto* button = tool->MakePropertyUI()->findChild<QToolButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        // Counted after set-up, so the checks see just the click: several layers may move, but
        // they share a single history entry and one undo takes them back together.
        const size_t steps = f.ws().History().ActiveGroup()->entries.size();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(placed(f.layer(1)), c.a);
        EXPECT_EQ(placed(f.layer(2)), c.b);
        EXPECT_EQ(placed(f.layer(3)), c.c);
        EXPECT_EQ(f.ws().History().ActiveGroup()->entries.size(), steps + 1);
        // Aligned already: no history step.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(f.ws().History().ActiveGroup()->entries.size(), steps + 1);
    }
}

// The pointer to the button is taken once, with one layer active. It must become enabled when the
// active layers change while the tool stays connected, without the panel being rebuilt.
TEST(MoveAlign, ButtonsOnlyForSeveralLayersAndAbsentWithTheFlag)
{
    Fixture f({100, 100}, {{0, false, RectT<int>(0, 0, 10, 10), {}, 1}, {0, false, RectT<int>(0, 0, 10, 10), {}, 2}});
    auto tool = makeTool(false, false, false);
    f.setTool(tool);
    auto* top = tool->MakePropertyUI()->findChild<QToolButton*>(QStringLiteral("bnAlignTop"));
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(top->isEnabled());
    ActiveLayers two;
    two.layers = {1, 2};
    f.ws().SetActiveLayers(two);
    EXPECT_TRUE(top->isEnabled());
    // This tool is never connected to a window: the flag decides while the panel is built whether
    // the buttons exist, so absence is checked as null, not as disabled.
    SmartPtr<MoveTool> flagged(new MoveTool(true));
    EXPECT_EQ(flagged->MakePropertyUI()->findChild<QToolButton*>(QStringLiteral("bnAlignTop")), nullptr);
}

TEST(MoveCut, CutAndMoveLeavesATransparentHoleAndMovesThePieceExactly)
{
    const RectT<int> layerRect(0, 0, 100, 100);
    // The sizes run from a single pixel to just under, at and just over 64. From 63 upwards the
    // moved piece ends at x = 113 or more, past the layer's edge at 100, so the raster has to
    // grow, and the piece also overlaps its own hole.
    for (int side : {1, 10, 63, 64, 65}) {
        SCOPED_TRACE(side);
        Fixture f({160, 160}, {{0, false, layerRect, layerRect, 11}});
        const RectT<int> sel(20, 20, 20 + side, 20 + side);
        f.select(sel);
        auto tool = makeTool(false, false);
        f.setTool(tool);
        // Holding this pointer keeps the old layer readable after the cut, because the edit puts a
        // new layer object in the document instead of changing this one; the pointer comparison
        // after the undo relies on the same thing.
        const shared_ptr<Layer> before = f.doc().GetLayer(1);
        const size_t steps = f.ws().History().ActiveGroup()->entries.size();
        const QPoint from = f.viewOf(20, 20);
        tool->UpdateTransformModeByMouse(PointT<int>(from.x(), from.y()), false);
        ASSERT_TRUE(tool->TransformMode() & MoveTool::ModeCut)
            << tool->TransformMode() << " content " << tool->ContentRect()[2] << " in " << tool->InSelection(PointT<int>(from.x(), from.y()));
        f.drag(from, from + QPoint(30, 7));
        EXPECT_FALSE(f.ws().InTransaction());
        EXPECT_EQ(f.ws().History().ActiveGroup()->entries.size(), steps + 1);
        const Layer* after = f.layer(1);
        const auto was = documentPixels(*before, RectT<int>(0, 0, 160, 160));
        const auto now = documentPixels(*after, RectT<int>(0, 0, 160, 160));
        const RectT<int> dst = sel.translated(30, 7);
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x) {
                const size_t i = size_t(y * 160 + x);
                // The destination is tested before the hole because they can overlap. With side 63
                // the selection ends at 83 and the piece starts at (50, 27), so (60, 40) lies in
                // both, and there the piece must win.
                if (dst.contains(x, y)) {
                    // The piece, exact: every channel of the source pixel.
                    const size_t j = size_t((y - 7) * 160 + (x - 30));
                    for (const auto& [id, v] : was)
                        ASSERT_EQ(now.at(id)[i], v[j]) << "piece channel " << id << " at " << x << "," << y;
                } else if (sel.contains(x, y)) {
                    ASSERT_EQ(now.at(int(DS::Alpha))[i], 0) << "hole at " << x << "," << y;
                } else {
                    // Alpha must be unchanged at each of these pixels, including those outside the
                    // old layer. Colour is compared where it was non-zero and the old alpha was
                    // non-zero too; where the old alpha was 0 the new value is compared with
                    // itself, which leaves it open.
                    for (const auto& [id, v] : was)
                        if (id == int(DS::Alpha) || v[size_t(y * 160 + x)] != 0)
                            ASSERT_EQ(now.at(id)[i], id == int(DS::Alpha) || was.at(int(DS::Alpha))[i] ? v[i] : now.at(id)[i])
                                << "untouched channel " << id << " at " << x << "," << y;
                }
            }
        // The selection travelled with the piece.
        const Selection* s = f.doc().GetSelection(f.ws().ActiveSelection()).get();
        EXPECT_EQ(s->OpacityBounds().translated(s->Offset()), dst);
        f.ws().Undo();
        EXPECT_EQ(f.doc().GetLayer(1).get(), before.get());
    }
}

// A selection that is full over the whole layer leaves nothing to separate, so the cut bit stays
// off and the layer moves as one.
TEST(MoveCut, FullyUniformSelectionMovesTheWholeLayer)
{
    Fixture f({100, 100}, {{0, false, RectT<int>(10, 10, 60, 60), RectT<int>(10, 10, 60, 60), 4}});
    f.select(RectT<int>(0, 0, 100, 100));
    auto tool = makeTool(false, false);
    f.setTool(tool);
    const QPoint p = f.viewOf(30.5, 30.5);
    tool->UpdateTransformModeByMouse(PointT<int>(p.x(), p.y()), false);
    EXPECT_FALSE(tool->TransformMode() & MoveTool::ModeCut);
    f.drag(p, p + QPoint(5, 0));
    EXPECT_EQ(placed(f.layer(1)), RectT<int>(15, 10, 65, 60));
}

TEST(MoveCut, AUniformAnswerForASmallLayerDoesNotStandForALargerOne)
{
    // The selection is full everywhere but a hole inside the large layer; over the small layer it
    // is uniform. Hovering the small layer first must not make the large layer move whole.
    const RectT<int> small(30, 30, 50, 50), large(10, 10, 90, 90), hole(70, 70, 85, 85);
    std::map<int, std::vector<uint8_t>> results[2];
    for (bool hover : {false, true}) {
        SCOPED_TRACE(hover);
        Fixture f({100, 100}, {{0, false, small, small, 3}, {0, false, large, large, 5}});
        f.ws().BeginTransaction("sel", QString(), BM_Command);
        Selection* s = nullptr;
        // The call returns the raster to draw in and sets s, whose id is needed afterwards. Full
        // is drawn first and the hole second, because the later fill overwrites the earlier one.
        DS::DataChannel* r = f.ws().CreateSelectionRaster(s, true, false);
        const uint8_t full = 255, none = 0;
        r->fillRect(RectT<int>(0, 0, 100, 100), &full);
        r->fillRect(hole, &none);
        f.ws().InvalidateSelection(s->Id(), RectT<int>(0, 0, 100, 100), true);
        f.ws().Commit();
        // From here to the end of the loop body, large names the set of active layers and hides
        // the rectangle of the same name that the fixture was built from.
        ActiveLayers large;
        large.layers = {2};
        f.ws().SetActiveLayers(large);
        // Auto-select is on so that the hover looks at the small layer lying on top at (40, 40),
        // although the large one is active.
        auto tool = makeTool(true, false);
        f.setTool(tool);
        const shared_ptr<Layer> before = f.doc().GetLayer(2);
        if (hover) {
            f.move(f.viewOf(40.5, 40.5), Qt::NoModifier, Qt::NoButton);
            ASSERT_FALSE(tool->TransformMode() & MoveTool::ModeCut);
        }
        // At (20, 20) the small layer is out of the way and the press lands on the large one. The
        // distance is taken as a difference of two view positions, which makes it 10 document
        // pixels whatever the zoom.
        const QPoint from = f.viewOf(20.5, 20.5);
        f.drag(from, from + (f.viewOf(30, 20) - f.viewOf(20, 20)));
        ASSERT_EQ(f.ws().GetActiveLayers().layers, std::vector<unsigned>{2});
        results[hover] = documentPixels(*f.layer(2), RectT<int>(0, 0, 100, 100));
        // The unselected pixels stayed where they were (where no selected pixel landed: the
        // hole's right part, under the piece's own transparent hole); the selected ones moved 10
        // to the right.
        const auto was = documentPixels(*before, RectT<int>(0, 0, 100, 100));
        // The hole spans x 70 to 85 and moves with the piece to 80 to 95. From 80 to 85 the two
        // overlap, so a pixel there was neither cut out nor covered and has to be unchanged.
        for (int y = hole.top; y < hole.bottom; ++y)
            for (int x = hole.left + 10; x < hole.right; ++x) {
                const size_t i = size_t(y * 100 + x);
                for (const auto& [id, v] : was) ASSERT_EQ(results[hover].at(id)[i], v[i]) << id << " at " << x << "," << y;
            }
        const size_t moved = size_t(20 * 100 + 25);
        for (const auto& [id, v] : was) EXPECT_EQ(results[hover].at(id)[moved], v[size_t(20 * 100 + 15)]) << id;
    }
    EXPECT_EQ(results[0], results[1]);
}

// The uniformity answer belongs to the selection it was found on: after a whole-layer move that
// carries the selection along, hovering another layer asks the moved selection afresh, and cuts
// where a fresh tool cuts (the moved selection's hole lies over that layer).
TEST(MoveCut, AUniformAnswerDoesNotOutliveTheSelectionsMove)
{
    // The hole starts clear of both layers, so at first the selection is full over each of them. A
    // move by 60 in both directions is what brings it over the inner layer.
    const RectT<int> big(60, 60, 140, 140), inner(70, 70, 130, 130), hole(20, 20, 40, 40);
    Fixture f({200, 200}, {{0, false, big, big, 3}, {0, false, inner, inner, 5}});
    f.ws().BeginTransaction("sel", QString(), BM_Command);
    Selection* s = nullptr;
    DS::DataChannel* r = f.ws().CreateSelectionRaster(s, true, false);
    const uint8_t full = 255, none = 0;
    r->fillRect(RectT<int>(0, 0, 200, 200), &full);
    r->fillRect(hole, &none);
    f.ws().InvalidateSelection(s->Id(), RectT<int>(0, 0, 200, 200), true);
    f.ws().Commit();
    ActiveLayers first;
    first.layers = {1};
    f.ws().SetActiveLayers(first);
    auto tool = makeTool(false, false);
    f.setTool(tool);
    const QPoint p = f.viewOf(100.5, 100.5);
    tool->UpdateTransformModeByMouse(PointT<int>(p.x(), p.y()), false);
    ASSERT_FALSE(tool->TransformMode() & MoveTool::ModeCut) << "the big layer lies in the selection's full part";
    f.drag(p, p + (f.viewOf(60, 60) - f.viewOf(0, 0)));
    ASSERT_EQ(placed(f.layer(1)), big.translated(60, 60));
    const Selection* moved = f.doc().GetSelection(f.ws().ActiveSelection()).get();
    // The selection went with the layer: its hole now lies at (80, 80)-(100, 100), over the
    // inner layer.
    ASSERT_EQ(moved->OpacityBounds().translated(moved->Offset()).topLeft(), PointT<int>(60, 60));
    ActiveLayers second;
    second.layers = {2};
    f.ws().SetActiveLayers(second);
    const QPoint q = f.viewOf(110.5, 110.5);
    // (110, 110) is in the inner layer but outside the moved hole. The tool is asked here, while
    // still connected, because the fresh tool takes its place next.
    tool->UpdateTransformModeByMouse(PointT<int>(q.x(), q.y()), false);
    auto fresh = makeTool(false, false);
    f.setTool(fresh);
    fresh->UpdateTransformModeByMouse(PointT<int>(q.x(), q.y()), false);
    ASSERT_TRUE(fresh->TransformMode() & MoveTool::ModeCut);
    EXPECT_TRUE(tool->TransformMode() & MoveTool::ModeCut) << "the tool that moved the selection answers as a fresh one";
}

// A cut piece dropped far beyond the reach around the document is placed by the rule a
// whole-layer move keeps: the layer's raster stays within the document, the reach (4096 pixels
// here) and the contents' sizes instead of growing over the whole span; what lies wholly beyond
// the reach (the piece) is cut, and everything the layer keeps stays where it was.
TEST(MoveCut, APieceDroppedFarAwayKeepsTheLayersRasterBounded)
{
    const RectT<int> layerRect(0, 0, 100, 100), sel(10, 10, 30, 30);
    for (int far : {400000, -400000}) {
        SCOPED_TRACE(far);
        Fixture f({100, 100}, {{0, false, layerRect, layerRect, 11}});
        f.select(sel);
        auto tool = makeTool(false, false);
        f.setTool(tool);
        const shared_ptr<Layer> before = f.doc().GetLayer(1);
        const QPoint from = f.viewOf(20, 20);
        tool->UpdateTransformModeByMouse(PointT<int>(from.x(), from.y()), false);
        ASSERT_TRUE(tool->TransformMode() & MoveTool::ModeCut);
        f.drag(from, from + (f.viewOf(far, 0) - f.viewOf(0, 0)));
        EXPECT_FALSE(f.ws().InTransaction());
        const auto* after = dynamic_cast<const RasterLayer*>(f.layer(1));
        ASSERT_NE(after, nullptr);
        ASSERT_TRUE(after->Plane());
        const SizeT<int> size = after->Plane()->size();
        // The limit adds the document (100), the reach on both sides (2 * 4096), the layer (100)
        // and the piece (20): 8412 pixels. Spanning the whole drop would take about 400000.
        EXPECT_LE(size.width, 100 + 2 * 4096 + 100 + 20) << size.width;
        EXPECT_LE(size.height, 100 + 2 * 4096 + 100 + 20) << size.height;
        const auto was = documentPixels(*before, layerRect);
        const auto now = documentPixels(*after, layerRect);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const size_t i = size_t(y * 100 + x);
                // The hole stays although the piece is gone: a drop beyond the reach still counts
                // as a finished cut.
                if (sel.contains(x, y)) {
                    ASSERT_EQ(now.at(int(DS::Alpha))[i], 0) << "hole at " << x << "," << y;
                } else {
                    for (const auto& [id, v] : was) ASSERT_EQ(now.at(id)[i], v[i]) << id << " at " << x << "," << y;
                }
            }
    }
}

TEST(MoveCut, SoftSelectionBelowHalfDoesNotCut)
{
    Fixture f({100, 100}, {{0, false, RectT<int>(0, 0, 100, 100), RectT<int>(0, 0, 100, 100), 4}});
    f.select(RectT<int>(20, 20, 40, 40), 127);
    auto tool = makeTool(false, false);
    f.setTool(tool);
    const QPoint p = f.viewOf(30.5, 30.5);
    tool->UpdateTransformModeByMouse(PointT<int>(p.x(), p.y()), false);
    EXPECT_FALSE(tool->TransformMode() & MoveTool::ModeCut);
    f.select(RectT<int>(20, 20, 40, 40), 128);
    // Reconnecting makes the tool look at the replaced selection; what it found for the 127 one
    // belongs to the earlier connection.
    f.setTool(nullptr);
    f.setTool(tool);
    tool->UpdateTransformModeByMouse(PointT<int>(p.x(), p.y()), false);
    EXPECT_TRUE(tool->TransformMode() & MoveTool::ModeCut);
    // A soft piece: the layer keeps 1 - 128/255 of its alpha in the hole.
    f.drag(p, p + QPoint(40, 0));
    // Worked out in integers with rounding: (255 * 128 + 127) / 255 = 128 leaves the layer, so 127
    // stays. The piece went 40 to the right and no longer covers (25, 25), so the remaining alpha
    // is read bare.
    EXPECT_EQ(alphaAt(f.layer(1), 25, 25), 255 - (255 * 128 + 127) / 255);
}

TEST(MoveCut, SecondDragContinuesWithTheSamePiece)
{
    Fixture f({100, 100}, {{0, false, RectT<int>(0, 0, 100, 100), RectT<int>(0, 0, 100, 100), 9}});
    f.select(RectT<int>(10, 10, 30, 30));
    auto tool = makeTool(false, false);
    f.setTool(tool);
    const shared_ptr<Layer> original = f.doc().GetLayer(1);
    const QPoint p = f.viewOf(15.5, 15.5);
    f.drag(p, p + QPoint(20, 0));
    // The first drag has ended, yet the tool still keeps its cut state. This is what lets a second
    // drag pick up the same piece and start over from the layer as it was without it.
    ASSERT_TRUE(tool->HasCutState());
    // The piece now lies at (30..50); a second drag from it floats the same piece again and
    // leaves the first hole transparent, with no second cut into the layer underneath.
    const QPoint q = f.viewOf(35.5, 15.5);
    tool->UpdateTransformModeByMouse(PointT<int>(q.x(), q.y()), false);
    ASSERT_TRUE(tool->TransformMode() & MoveTool::ModeCut);
    f.drag(q, q + QPoint(0, 40));
    const auto was = documentPixels(*original, RectT<int>(0, 0, 100, 100));
    const auto now = documentPixels(*f.layer(1), RectT<int>(0, 0, 100, 100));
    // Where the piece lay after the first drag, the layer's own pixels are back.
    for (int y = 10; y < 30; ++y)
        for (int x = 30; x < 50; ++x) {
            const size_t i = size_t(y * 100 + x);
            ASSERT_EQ(now.at(int(DS::Red))[i], was.at(int(DS::Red))[i]) << x << "," << y;
        }
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x) ASSERT_EQ(now.at(int(DS::Alpha))[size_t(y * 100 + x)], 0);
    for (int y = 50; y < 70; ++y)
        for (int x = 30; x < 50; ++x) {
            // The two drags add up to 20 right and 40 down: (30, 50), index 5030, must show the
            // red value from (10, 10), index 1010.
            const size_t i = size_t(y * 100 + x), j = size_t((y - 40) * 100 + (x - 20));
            ASSERT_EQ(now.at(int(DS::Red))[i], was.at(int(DS::Red))[j]) << x << "," << y;
        }
}

TEST(MoveCut, DisconnectingWhileAPieceFloatsDropsItAndRollsBack)
{
    Fixture f({100, 100}, {{0, false, RectT<int>(0, 0, 100, 100), RectT<int>(0, 0, 100, 100), 9}});
    f.select(RectT<int>(10, 10, 30, 30));
    auto tool = makeTool(false, false);
    f.setTool(tool);
    const shared_ptr<Layer> original = f.doc().GetLayer(1);
    const QPoint p = f.viewOf(15.5, 15.5);
    f.press(p);
    f.move(p + QPoint(20, 0));
    // The piece is not promised to float by the time move() returns, so the test waits for it;
    // without a floating piece the disconnect would have nothing to drop.
    ASSERT_TRUE(waitFor([&] { return tool->HasCutState(); }));
    f.setTool(nullptr);
    EXPECT_FALSE(tool->HasCutState());
    EXPECT_FALSE(f.ws().InTransaction());
    EXPECT_EQ(f.doc().GetLayer(1).get(), original.get());
}

TEST(MoveCut, CuttingFromTheMaskLeavesAZeroHoleAndMovesTheMaskPiece)
{
    Fixture f({100, 100}, {{0, false, RectT<int>(0, 0, 100, 100), RectT<int>(0, 0, 100, 100), 12}});
    // Give the layer a mask of random values and edit the mask.
    f.ws().BeginTransaction("mask", QString(), BM_Command);
    auto* mask = new DS::DataChannel(SizeT<int>(100, 100), DS::TypeUInt8);
    Nemro::TestSupport::DenseChannel model(SizeT<int>(100, 100), DS::TypeUInt8);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // The remainder is 0 to 250, so values run from 3 to 253 and never reach 0; a zero
            // found in the hole after the move can therefore only come from the cut. (10, 10)
            // gives 200 + 3 = 203.
            const uint8_t v = uint8_t((x * 7 + y * 13) % 251 + 3);
            mask->fillRect(RectT<int>(x, y, x + 1, y + 1), &v);
            model.fill(RectT<int>(x, y, x + 1, y + 1), &v);
        }
    f.ws().SetLayerMask(1, Layer::MaskPtr(mask), PointT<int>(0, 0), true);
    f.ws().Commit();
    ActiveLayers withMask;
    withMask.layers = {1};
    withMask.maskSelected = 1;
    f.ws().SetActiveLayers(withMask);
    f.select(RectT<int>(10, 10, 30, 30));
    auto tool = makeTool(false, false);
    f.setTool(tool);
    ASSERT_EQ(tool->Target(), MoveTool::TargetLayerMask);
    const shared_ptr<Layer> before = f.doc().GetLayer(1);
    const QPoint p = f.viewOf(15, 15);
    tool->UpdateTransformModeByMouse(PointT<int>(p.x(), p.y()), false);
    ASSERT_TRUE(tool->TransformMode() & MoveTool::ModeCut);
    f.drag(p, p + QPoint(40, 0));
    const Layer* after = f.layer(1);
    ASSERT_TRUE(after->HasMask());
    const auto m = Nemro::TestSupport::DenseChannel::fromChannel(*after->Mask());
    auto maskAt = [&](int x, int y) {
        const int mx = x - after->MaskOffset().x, my = y - after->MaskOffset().y;
        return m.value<uint8_t>(mx, my);
    };
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x) ASSERT_EQ(maskAt(x, y), 0) << x << "," << y;
    // The piece joins the mask where it lands as a union: a + b - a b (a the mask there, b the piece).
    for (int y = 10; y < 30; ++y)
        for (int x = 50; x < 70; ++x) {
            // At (50, 10) the mask holds 232 and the piece brings 203 from (10, 10), so the result
            // is 232 + 203 - 232 * 203 / 255, about 250. The tolerance of 1 allows for rounding to
            // 8 bits.
            const double a = model.value<uint8_t>(x, y) / 255.0, b = model.value<uint8_t>(x - 40, y) / 255.0;
            ASSERT_NEAR(maskAt(x, y), (a + b - a * b) * 255.0, 1.0) << x << "," << y;
        }
    EXPECT_EQ(maskAt(5, 5), model.value<uint8_t>(5, 5));
    // The layer's pixels did not move.
    EXPECT_TRUE(isOffsetCopy(*before, *after, {0, 0}, RectT<int>(0, 0, 100, 100)));
}

TEST(MoveAlign, TopBarCopiesOfTheButtonsFollowTheFullPanel)
{
    Fixture f({100, 100}, {{0, false, RectT<int>(0, 0, 10, 10), {}, 1}, {0, false, RectT<int>(0, 0, 10, 10), {}, 2}});
    auto tool = makeTool(false, false, false);
    QWidget* topBar = tool->MakeShortPropertyUI();
    f.setTool(tool);
    QToolButton* full = tool->MakePropertyUI()->findChild<QToolButton*>(QStringLiteral("bnAlignTop"));
    QToolButton* copy = nullptr;
    // The lookup by name could also turn up the full panel's own button, which would make the test
    // compare it with itself, so that one is passed over.
    for (QToolButton* b : topBar->findChildren<QToolButton*>(QStringLiteral("bnAlignTop")))
        if (b != full) copy = b;
    ASSERT_NE(copy, nullptr);
    // isEnabledTo with the parent reads the copy's own state and ignores disabled widgets further
    // up; isEnabled would also be false if the bar itself were disabled.
    EXPECT_FALSE(copy->isEnabledTo(copy->parentWidget()));
    ActiveLayers two;
    two.layers = {1, 2};
    f.ws().SetActiveLayers(two);
    ASSERT_TRUE(full->isEnabled());
    EXPECT_TRUE(copy->isEnabledTo(copy->parentWidget()));
    f.ws().SetSingleActiveLayer(1);
    EXPECT_FALSE(copy->isEnabledTo(copy->parentWidget()));
}

}  // namespace MoveSelectTestLocal
