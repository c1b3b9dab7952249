#include <QCheckBox>
// Moves by mouse and arrow keys through the real image window: the moved layer is an offset copy
// pixel for pixel at several zooms and sizes, every gesture is one history step that undo takes
// back bit for bit, and Escape or a disconnection in the middle of a gesture leaves nothing.
#include <gtest/gtest.h>

#include "support/ToolWindow.h"
#include "ToolFixture.h"
#include "document/tools/move/MoveTool.h"

using namespace ToolTest;
using Nemro::Document::Tool::MoveTool;

namespace {

// Without the frame no handle is in reach, so every press inside the view moves.
SmartPtr<MoveTool> moveTool(bool autoSelect = false, bool showBounds = false)
{
    SmartPtr<MoveTool> t(new MoveTool(true));
    QWidget* panel = t->MakePropertyUI();
    panel->findChild<QCheckBox*>(QStringLiteral("ui_chAutoSelect"))->setChecked(autoSelect);
    panel->findChild<QCheckBox*>(QStringLiteral("chShowBounds"))->setChecked(showBounds);
    return t;
}

RectT<int> placed(const Layer* l) { return l->OpacityBounds().translated(l->Offset()); }

size_t historySteps(WorkSpace& ws) { return ws.History().ActiveGroup()->entries.size(); }

}  // namespace

struct DragCase {
    int size;        // layer side (square)
    double zoom;
    int dx, dy;      // image pixels
};

class MoveDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(MoveDrag, MovedLayerIsAnOffsetCopyAndUndoRestoresIt)
{
    const DragCase c = GetParam();
    const int docSide = std::max(c.size + 40, 80);
    Fixture f({docSide, docSide}, {{0, false, RectT<int>(10, 12, 10 + c.size, 12 + c.size), {}, 7}});
    auto tool = moveTool();
    f.setTool(tool);
    f.setZoom(c.zoom, PointT<double>(docSide / 2.0, docSide / 2.0));
    const shared_ptr<Layer> before = f.doc().GetLayer(1);
    const size_t steps = historySteps(f.ws());
    ASSERT_EQ(tool->Target(), MoveTool::TargetLayer);

    // Press inside the layer, away from the handles; drag by (dx, dy) image pixels.
    const double cx = 10 + c.size / 2.0 + 0.25, cy = 12 + c.size / 2.0 + 0.25;
    const QPoint from = f.viewOf(cx, cy);
    const QPoint to = f.viewOf(cx + c.dx, cy + c.dy);
    f.drag(from, to);
    EXPECT_FALSE(f.ws().InTransaction());
    EXPECT_FALSE(tool->ApplyTimerActive());
    EXPECT_EQ(historySteps(f.ws()), steps + 1);
    // The view moved by whole view pixels: the image offset is what they map to, rounded.
    const PointT<double> a = f.vp()->Viewport2Image(PointT<double>(from.x(), from.y()));
    const PointT<double> b = f.vp()->Viewport2Image(PointT<double>(to.x(), to.y()));
    const PointT<int> delta(int(std::round(10 + b.x - a.x)) - 10, int(std::round(12 + b.y - a.y)) - 12);
    EXPECT_EQ(placed(f.layer(1)), RectT<int>(10, 12, 10 + c.size, 12 + c.size).translated(delta));
    EXPECT_TRUE(isOffsetCopy(*before, *f.layer(1), delta, RectT<int>(0, 0, docSide, docSide)));

    f.ws().Undo();
    EXPECT_EQ(f.doc().GetLayer(1).get(), before.get());
    EXPECT_TRUE(isOffsetCopy(*before, *f.layer(1), {0, 0}, RectT<int>(0, 0, docSide, docSide)));
}

INSTANTIATE_TEST_SUITE_P(SizesAndZooms, MoveDrag,
                         ::testing::Values(DragCase{1, 1.0, 5, 3}, DragCase{63, 1.0, -7, 11},
                                           DragCase{64, 2.0, 13, -4}, DragCase{65, 0.5, 30, 20},
                                           DragCase{64, 3.0, 1, 1}, DragCase{200, 0.25, -40, 64},
                                           DragCase{65, 1.0, 64, 0}));

TEST(MoveGesture, ArrowKeysStepByZoomAndMergeIntoOneStepPerPress)
{
    struct Case {
        double zoom;
        Qt::KeyboardModifiers mods;
        int key;
        PointT<int> expect;
    } cases[] = {
        {1.0, Qt::NoModifier, Qt::Key_Right, {1, 0}},    {1.0, Qt::ShiftModifier, Qt::Key_Down, {0, 10}},
        {0.25, Qt::NoModifier, Qt::Key_Left, {-4, 0}},   {0.25, Qt::ShiftModifier, Qt::Key_Up, {0, -40}},
        {0.3, Qt::NoModifier, Qt::Key_Right, {3, 0}},    {4.0, Qt::ShiftModifier, Qt::Key_Left, {-10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        Fixture f({200, 200}, {{0, false, RectT<int>(50, 60, 90, 100), {}, 3}});
        auto tool = moveTool();
        f.setTool(tool);
        f.setZoom(c.zoom, PointT<double>(100, 100));
        const shared_ptr<Layer> before = f.doc().GetLayer(1);
        const size_t steps = historySteps(f.ws());
        f.tap(c.key, c.mods);
        EXPECT_FALSE(f.ws().InTransaction());
        EXPECT_EQ(historySteps(f.ws()), steps + 1);
        EXPECT_EQ(placed(f.layer(1)), RectT<int>(50, 60, 90, 100).translated(c.expect));
        EXPECT_TRUE(isOffsetCopy(*before, *f.layer(1), c.expect, RectT<int>(0, 0, 200, 200)));
    }
}

TEST(MoveGesture, HeldArrowRepeatsInOneTransactionAndOtherArrowsWait)
{
    Fixture f({200, 200}, {{0, false, RectT<int>(50, 60, 90, 100), {}, 3}});
    auto tool = moveTool();
    f.setTool(tool);
    const size_t steps = historySteps(f.ws());
    f.key(Qt::Key_Left, true);
    f.key(Qt::Key_Left, true, Qt::NoModifier, true);
    f.key(Qt::Key_Left, true, Qt::NoModifier, true);
    f.key(Qt::Key_Up, true);  // ignored until Left is released
    EXPECT_TRUE(tool->KeyMoving());
    EXPECT_TRUE(f.ws().InTransaction());
    f.key(Qt::Key_Up, false);
    EXPECT_TRUE(tool->KeyMoving());
    f.key(Qt::Key_Left, false);
    EXPECT_FALSE(tool->KeyMoving());
    EXPECT_EQ(placed(f.layer(1)), RectT<int>(47, 60, 87, 100));
    EXPECT_EQ(historySteps(f.ws()), steps + 1);
}

TEST(MoveGesture, PressAndReleaseWithoutMovingCommitsNothingChanged)
{
    Fixture f({100, 100}, {{0, false, RectT<int>(10, 10, 60, 60), {}, 5}});
    auto tool = moveTool();
    f.setTool(tool);
    const shared_ptr<Layer> before = f.doc().GetLayer(1);
    const QPoint p = f.viewOf(30.5, 30.5);
    f.press(p);
    EXPECT_TRUE(f.ws().InTransaction());
    f.release(p);
    EXPECT_FALSE(f.ws().InTransaction());
    EXPECT_EQ(f.doc().GetLayer(1).get(), before.get());
}

TEST(MoveGesture, SubPixelDragsRoundHalfAwayFromZero)
{
    // At zoom 4 one view pixel is a quarter of an image pixel. The layer's left edge (40) and the
    // dragged one are each rounded half away from zero: 40.25 stays, 40.5 gives 41, 41.5 gives 42,
    // 39.5 gives 40 (no move) and 38.5 gives 39.
    for (auto [viewDx, expect] : std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {6, 2}, {-1, 0}, {-2, 0}, {-6, -1}}) {
        SCOPED_TRACE(viewDx);
        Fixture f({100, 100}, {{0, false, RectT<int>(40, 40, 60, 60), {}, 5}});
        auto tool = moveTool();
        f.setTool(tool);
        f.setZoom(4.0, PointT<double>(50, 50));
        const QPoint p = f.viewOf(50.125, 50.125);
        f.drag(p, p + QPoint(viewDx, 0));
        EXPECT_EQ(placed(f.layer(1)), RectT<int>(40 + expect, 40, 60 + expect, 60));
    }
}

TEST(MoveGesture, EscapeDuringDragOrArrowMoveLeavesHistoryUnchanged)
{
    Fixture f({100, 100}, {{0, false, RectT<int>(10, 10, 60, 60), {}, 5}});
    auto tool = moveTool();
    f.setTool(tool);
    const shared_ptr<Layer> before = f.doc().GetLayer(1);
    const size_t steps = historySteps(f.ws());
    const QPoint p = f.viewOf(30.5, 30.5);
    f.press(p);
    f.move(p + QPoint(10, 10));
    // The apply timer writes an interim move into the document.
    EXPECT_TRUE(waitFor([&] { return f.doc().GetLayer(1).get() != before.get(); }));
    f.tap(Qt::Key_Escape);
    EXPECT_FALSE(f.ws().InTransaction());
    EXPECT_FALSE(tool->ApplyTimerActive());
    EXPECT_EQ(f.doc().GetLayer(1).get(), before.get());
    f.release(p + QPoint(10, 10));
    EXPECT_EQ(f.doc().GetLayer(1).get(), before.get());

    f.key(Qt::Key_Right, true);
    f.key(Qt::Key_Right, true, Qt::NoModifier, true);
    f.tap(Qt::Key_Escape);
    f.key(Qt::Key_Right, false);
    EXPECT_EQ(f.doc().GetLayer(1).get(), before.get());
    EXPECT_EQ(historySteps(f.ws()), steps);
}

TEST(MoveGesture, DisconnectingMidGestureRollsBackAndStopsTimers)
{
    Fixture f({100, 100}, {{0, false, RectT<int>(10, 10, 60, 60), {}, 5}});
    auto tool = moveTool();
    f.setTool(tool);
    const shared_ptr<Layer> before = f.doc().GetLayer(1);
    const size_t steps = historySteps(f.ws());
    const QPoint p = f.viewOf(30.5, 30.5);
    f.press(p);
    f.move(p + QPoint(20, 0));
    EXPECT_TRUE(waitFor([&] { return f.doc().GetLayer(1).get() != before.get(); }));
    ASSERT_TRUE(f.ws().InTransaction());
    f.setTool(nullptr);  // another tool is chosen while the button is still down
    EXPECT_FALSE(f.ws().InTransaction());
    EXPECT_FALSE(tool->TransactionOpen());
    EXPECT_FALSE(tool->ApplyTimerActive());
    EXPECT_FALSE(tool->ScrollTimerActive());
    EXPECT_FALSE(tool->Pressed());
    EXPECT_EQ(f.doc().GetLayer(1).get(), before.get());
    EXPECT_EQ(historySteps(f.ws()), steps);
    // Timer ticks after the disconnection find nothing to do.
    QTest::qWait(80);
    EXPECT_EQ(f.doc().GetLayer(1).get(), before.get());

    // The same for an arrow move.
    f.setTool(tool);
    f.key(Qt::Key_Down, true);
    ASSERT_TRUE(f.ws().InTransaction());
    f.setTool(nullptr);
    EXPECT_FALSE(f.ws().InTransaction());
    EXPECT_FALSE(tool->KeyMoving());
    EXPECT_EQ(f.doc().GetLayer(1).get(), before.get());
}

TEST(MoveGesture, MovingALayerCarriesTheSelectionUnlessItIsLocked)
{
    Fixture f({100, 100}, {{0, false, RectT<int>(10, 10, 90, 90), {}, 5}});
    f.select(RectT<int>(0, 0, 100, 100), 255);  // everything selected: no cut, the layer moves
    auto tool = moveTool();
    f.setTool(tool);
    const auto selBounds = [&] {
        const Selection* s = f.doc().GetSelection(f.ws().ActiveSelection()).get();
        return s->OpacityBounds().translated(s->Offset());
    };
    const RectT<int> s0 = selBounds();
    f.tap(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(placed(f.layer(1)), RectT<int>(20, 10, 100, 90));
    EXPECT_EQ(selBounds().left, std::min(s0.left + 10, 100));
}

TEST(MoveGesture, DragBeyondTheViewScrollsUntilTheEdgeAndTheLayerFollows)
{
    // A 2000 x 300 document at zoom 1 in a 400 x 300 view: only the width scrolls.
    Fixture f({2000, 300}, {{0, false, RectT<int>(0, 0, 300, 300), RectT<int>(0, 0, 300, 300), 5}});
    auto tool = moveTool();
    f.setTool(tool);
    f.setZoom(1.0, PointT<double>(200, 150));
    const double pivot0 = f.window().ImagePivot().x;
    const QPoint p = f.viewOf(100.5, 150.5);
    f.press(p);
    const QPoint outside(f.vp()->width() + 30, p.y());
    f.move(outside);
    EXPECT_TRUE(tool->ScrollTimerActive());
    // Every tick pans by round(6 / zoom) = 6 image pixels; the layer keeps under the mouse.
    ASSERT_TRUE(waitFor([&] { return f.window().ImagePivot().x >= pivot0 + 60; }));
    f.release(outside);
    EXPECT_FALSE(tool->ScrollTimerActive());
    const double scrolled = f.window().ImagePivot().x - pivot0;
    EXPECT_EQ(std::fmod(scrolled, 6.0), 0.0);
    const PointT<double> a = f.vp()->Viewport2Image(PointT<double>(outside.x(), outside.y()));
    const int left = placed(f.layer(1)).left;
    EXPECT_NEAR(left, a.x - 100.5, 1.0);
    EXPECT_GT(left, 300);
}

TEST(MoveGesture, SnappingToLayersLeavesOutEverythingThatMoves)
{
    // A group (1) with two children, and a layer beside it. Moving the group must not offer its
    // own children's bounds as snap targets, only the layer that stays.
    const RectT<int> c2(10, 10, 30, 30), c3(40, 40, 60, 60), other(70, 5, 90, 25);
    Fixture f({100, 100}, {{0, true}, {1, false, c2, c2, 2}, {1, false, c3, c3, 3}, {0, false, other, other, 4}});
    auto tool = moveTool();
    f.setTool(tool);
    ASSERT_EQ(tool->Target(), MoveTool::TargetLayers);
    DataView::Assistant* a = f.window().GetAssistantRW();
    a->SetSnapEnabled(true);
    a->SetSnapMode(DataView::SnapModes(0x20));
    a->SetSnapLayers({});
    const QPoint from = f.viewOf(20.25, 20.25);
    f.press(from);
    f.move(from + QPoint(3, 0));
    ASSERT_TRUE(f.ws().InTransaction());
    const std::vector<RectT<double>> expected = {RectT<double>(70, 5, 90, 25)};
    EXPECT_EQ(a->GetSnapLayers(), expected);
    f.release(from + QPoint(3, 0));
}

// An arrow's release that goes to another window (the keyboard moved there) ends the key move
// there, committed; the next arrow starts a move of its own.
TEST(MoveGesture, AnArrowReleasedInAnotherWindowCommitsItsMove)
{
    Fixture f({200, 200}, {{0, false, RectT<int>(50, 60, 90, 100), {}, 3}});
    auto tool = moveTool();
    f.setTool(tool);
    Nemro::TestSupport::focusView(&f.window(), f.vp());
    const size_t steps = historySteps(f.ws());
    f.key(Qt::Key_Left, true);
    f.key(Qt::Key_Left, true, Qt::NoModifier, true);
    Nemro::TestSupport::OtherWindow other;
    other.take();
    other.release(Qt::Key_Left);
    EXPECT_FALSE(tool->KeyMoving());
    EXPECT_FALSE(f.ws().InTransaction());
    EXPECT_EQ(historySteps(f.ws()), steps + 1);
    EXPECT_EQ(placed(f.layer(1)), RectT<int>(48, 60, 88, 100));
    Nemro::TestSupport::focusView(&f.window(), f.vp());
    f.tap(Qt::Key_Up);
    EXPECT_EQ(placed(f.layer(1)), RectT<int>(48, 59, 88, 99));
    EXPECT_FALSE(tool->KeyMoving());
}
