// The clone stamp, healing brush and history brush made current in a workspace shown in an
// offscreen image window and driven by synthesised mouse events: marking the source with an
// Alt-click, the refusals of a press without a usable source, aligned and unaligned reference
// points, clones that copy the source at the reference offset, heals that leave everything
// outside the stroke alone, the history brush painting back the document's first state, and
// one undo per stroke.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "SourceToolsRig.h"

namespace Nemro::BrushTest {
namespace {

TEST(CloneStampWindow, PressWithoutSourceShowsTheMessageAndPaintsNothing)
{
    Messages messages;
    WindowRig rig(new CloneStampTool);
    ASSERT_TRUE(rig.tool->isEnabled()) << rig.tool->refusalText().toStdString();
    rig.click(rig.at(50, 50));
    // Alt with Shift is no marking: another press without a source.
    rig.click(rig.at(60, 50), Qt::AltModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
    ASSERT_EQ(messages.texts.size(), 2u);
    EXPECT_EQ(messages.texts[0], "Select an image source: hold down the Alt-key and then click on the area.");
    EXPECT_FALSE(rig.tool->sourceDefined());
    EXPECT_FALSE(rig.ws.CanUndo());
    EXPECT_TRUE(samePlanes(rig.layer(), rig.original));
}

TEST(CloneStampWindow, AltClickMarksAndAStrokeClonesAtTheReferenceOffset)
{
    Messages messages;
    WindowRig rig(new CloneStampTool);
    rig.click(rig.at(20, 30), Qt::AltModifier);
    ASSERT_TRUE(rig.tool->sourceDefined());
    const PointT<int> S = rig.tool->sourcePoint();
    EXPECT_EQ(S, rig.imageOf(rig.at(20, 30)));
    EXPECT_FALSE(rig.ws.CanUndo());
    rig.stroke({rig.at(90, 60), rig.at(110, 64), rig.at(120, 70)});
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.ws.CanUndo(); }));
    EXPECT_TRUE(messages.texts.empty());
    const PointT<int> D = rig.tool->referencePoint();
    EXPECT_EQ(D, rig.imageOf(rig.at(90, 60)));
    // Around the press the full tip copies the source shifted by (source - reference).
    for (int y = D.y - 3; y <= D.y + 3; ++y)
        for (int x = D.x - 3; x <= D.x + 3; ++x)
            for (Channel c : {Red, Green, Blue})
                ASSERT_EQ(rig.pixel(c, x, y), rig.was(c, x - D.x + S.x, y - D.y + S.y)) << x << ", " << y;
    // Far away nothing changed.
    EXPECT_EQ(rig.pixel(Red, 5, 5), rig.was(Red, 5, 5));
    rig.ws.Undo();
    EXPECT_TRUE(samePlanes(rig.layer(), rig.original));
}

TEST(CloneStampWindow, AlignedKeepsTheFirstReferenceUnalignedMovesIt)
{
    Messages messages;
    for (bool aligned : {false, true}) {
        WindowRig rig(new CloneStampTool);
        rig.tool->aligned = aligned;
        rig.click(rig.at(20, 30), Qt::AltModifier);
        const PointT<int> S = rig.tool->sourcePoint();
        rig.click(rig.at(80, 60));
        ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
        const PointT<int> first = rig.imageOf(rig.at(80, 60)), second = rig.imageOf(rig.at(120, 90));
        rig.click(rig.at(120, 90));
        ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
        EXPECT_EQ(rig.tool->referencePoint(), aligned ? first : second);
        // Unaligned: the second stroke samples at the source point again; aligned: at the place
        // that keeps the first offset.
        const int sx = aligned ? second.x - first.x + S.x : S.x, sy = aligned ? second.y - first.y + S.y : S.y;
        EXPECT_EQ(rig.pixel(Green, second.x, second.y), rig.was(Green, sx, sy));
    }
    EXPECT_TRUE(messages.texts.empty());
}

TEST(CloneStampWindow, DeletedSourceLayerIsReportedAndTheSourceStaysDefined)
{
    Messages messages;
    WindowRig rig(new CloneStampTool, {160, 120}, true);
    // The source marked on the second layer, which is then deleted.
    rig.ws.SetSingleActiveLayer(rig.secondId);
    rig.click(rig.at(20, 30), Qt::AltModifier);
    ASSERT_EQ(rig.tool->sourceLayer(), rig.secondId);
    Doc::ActiveLayers second;
    second.layers = {rig.secondId};
    rig.ws.BeginTransaction("Delete Layer", QString(), 0);
    rig.ws.RemoveLayer(second);
    rig.ws.Commit();
    rig.ws.SetSingleActiveLayer(rig.layerId);
    const bool undoBefore = rig.ws.CanUndo();
    rig.click(rig.at(80, 60));
    ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "The source data has been changed or deleted. Select a new reference point!");
    EXPECT_TRUE(rig.tool->sourceDefined());
    EXPECT_TRUE(samePlanes(rig.layer(), rig.original));
    (void)undoBefore;
}

TEST(CloneStampWindow, PointCursorShowsTheSourcePlaceDuringAStroke)
{
    Messages messages;
    WindowRig rig(new CloneStampTool);
    GPU::Decoration* cursor = rig.tool->pointCursor();
    ASSERT_TRUE(cursor);
    bool handled = false;
    // Holding Alt: the cursor with its circle at the pointer.
    rig.tool->OnKeyPress(Qt::Key_Alt, Qt::AltModifier, false, handled, 0);
    EXPECT_TRUE(rig.tool->sourcePicking());
    EXPECT_TRUE(cursor->IsVisibleFlag());
    EXPECT_TRUE(cursor->IsVisible(2));
    rig.click(rig.at(20, 30), Qt::AltModifier);
    handled = false;
    rig.tool->OnKeyRelease(Qt::Key_Alt, Qt::NoModifier, false, handled, 0);
    EXPECT_FALSE(cursor->IsVisibleFlag());
    // During a stroke the cross stands on the source place of the pointer: at the press, the
    // source point itself.
    const PointT<int> S = rig.tool->sourcePoint();
    rig.mouse(QEvent::MouseButtonPress, rig.at(90, 60));
    EXPECT_TRUE(cursor->IsVisibleFlag());
    EXPECT_FALSE(cursor->IsVisible(2));
    const PointT<double> v = rig.viewport()->Image2Viewport(PointT<double>(S.x, S.y));
    EXPECT_EQ(cursor->Transform().m31, double(std::lround(v.x)));
    EXPECT_EQ(cursor->Transform().m32, double(std::lround(v.y)));
    rig.mouse(QEvent::MouseButtonRelease, rig.at(90, 60));
    EXPECT_FALSE(cursor->IsVisibleFlag());
    ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
    EXPECT_TRUE(messages.texts.empty());
}

TEST(CloneStampWindow, HoldingAltSwapsTheOutlineForThePointCursor)
{
    Messages messages;
    WindowRig rig(new CloneStampTool);
    GPU::Decoration* cursor = rig.tool->pointCursor();
    // The pointer enters the view: the outline follows it.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(rig.viewport(), &enter);
    rig.mouse(QEvent::MouseMove, rig.at(50, 50));
    rig.tool->UpdateCursor(DataView::CursorRefresh);
    const bool outlineShown = rig.tool->outlineDecoration()->IsVisibleFlag();
    EXPECT_TRUE(outlineShown);
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(rig.viewport(), &alt);
    ASSERT_TRUE(rig.tool->sourcePicking());
    EXPECT_FALSE(rig.tool->outlineDecoration()->IsVisibleFlag());
    EXPECT_FALSE(rig.tool->crosshairDecoration()->IsVisibleFlag());
    EXPECT_TRUE(cursor->IsVisibleFlag());
    EXPECT_TRUE(cursor->IsVisible(2));
    // A refresh meanwhile (a panel change) keeps it that way.
    rig.tool->UpdateCursor(DataView::CursorRefresh);
    EXPECT_FALSE(rig.tool->outlineDecoration()->IsVisibleFlag());
    EXPECT_TRUE(cursor->IsVisibleFlag());
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(rig.viewport(), &altUp);
    EXPECT_FALSE(rig.tool->sourcePicking());
    EXPECT_FALSE(cursor->IsVisibleFlag());
    EXPECT_EQ(rig.tool->outlineDecoration()->IsVisibleFlag(), outlineShown);
    // Without a stroke the refresh leaves the point cursor hidden.
    rig.tool->UpdateCursor(DataView::CursorRefresh);
    EXPECT_FALSE(cursor->IsVisibleFlag());
}

TEST(HealingBrushWindow, HealChangesOnlyTheStrokesPixelsInOneUndoStep)
{
    Messages messages;
    WindowRig rig(new HealingBrushTool);
    rig.click(rig.at(20, 30), Qt::AltModifier);
    rig.stroke({rig.at(90, 60), rig.at(120, 70)});
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.ws.CanUndo(); }));
    EXPECT_TRUE(messages.texts.empty());
    // The stroke's own area changed; a plain clone would copy the source, the heal does not
    // (the pattern's levels differ between the places).
    const PointT<int> S = rig.tool->sourcePoint(), D = rig.tool->referencePoint();
    int changed = 0, cloneEqual = 0;
    for (int y = 50; y < 80; ++y)
        for (int x = 80; x < 130; ++x) {
            changed += rig.pixel(Red, x, y) != rig.was(Red, x, y);
            cloneEqual += rig.pixel(Red, x, y) == rig.was(Red, x - D.x + S.x, y - D.y + S.y);
        }
    EXPECT_GT(changed, 100);
    EXPECT_LT(cloneEqual, changed);
    // Pixels farther than the tip's radius from the path are untouched (the heal writes back
    // only solved pixels), and one undo restores everything.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            if (y < 50 || y > 80 || x < 80 || x > 130) ASSERT_EQ(rig.pixel(Red, x, y), rig.was(Red, x, y));
    rig.ws.Undo();
    EXPECT_TRUE(samePlanes(rig.layer(), rig.original));
    EXPECT_FALSE(rig.ws.CanUndo());
}

TEST(HistoryBrushWindow, PaintsBackTheFirstState)
{
    Messages messages;
    WindowRig rig(new CloneStampTool);
    rig.click(rig.at(20, 30), Qt::AltModifier);
    rig.stroke({rig.at(60, 60), rig.at(100, 60)});
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.ws.CanUndo(); }));
    ASSERT_NE(rig.pixel(Red, 80, 60), rig.was(Red, 80, 60));
    SmartPtr<c_HealingBrushTool> history(new HistoryBrushTool);
    history->params.diameter = 12;
    history->params.hardness = 100;
    rig.ws.SetTool(SmartPtr<Doc::WorkSpaceTool>(history.get()));
    rig.tool = history;
    ASSERT_TRUE(history->isEnabled()) << history->refusalText().toStdString();
    EXPECT_EQ(history->historyPlane().size(), rig.size);
    rig.stroke({rig.at(60, 60), rig.at(100, 60)});
    ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
    EXPECT_TRUE(messages.texts.empty());
    const int y = rig.imageOf(rig.at(60, 60)).y;
    for (int x = rig.imageOf(rig.at(60, 60)).x; x <= rig.imageOf(rig.at(100, 60)).x; ++x)
        for (Channel c : {Red, Green, Blue}) ASSERT_EQ(rig.pixel(c, x, y), rig.was(c, x, y)) << x;
}

TEST(CloneStampWindow, AnotherDocumentOpenedForgetsTheSource)
{
    Messages messages;
    WindowRig rig(new CloneStampTool);
    rig.click(rig.at(20, 30), Qt::AltModifier);
    rig.click(rig.at(80, 60));
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.ws.CanUndo(); }));
    ASSERT_TRUE(rig.tool->sourceDefined());
    ASSERT_TRUE(rig.tool->referenceDefined());
    // A document put in place of the open one: the source and the reference are gone, so the
    // next press asks for a source and paints nothing.
    unsigned id = 0;
    rig.ws.SetDocuments(documentOf(rig.original, rig.size, TypeUInt8, id), QStringLiteral("other"), true);
    rig.ws.SetSingleActiveLayer(id);
    rig.layerId = id;
    QApplication::processEvents();
    EXPECT_FALSE(rig.tool->sourceDefined());
    EXPECT_FALSE(rig.tool->referenceDefined());
    rig.click(rig.at(100, 80));
    ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Select an image source: hold down the Alt-key and then click on the area.");
    EXPECT_FALSE(rig.ws.CanUndo());
    EXPECT_TRUE(samePlanes(rig.layer(), rig.original));
}

// Alt picks a source only in the clone and healing modes, Control restores only inside an
// artistic cloning group: elsewhere the keys change nothing and an Alt-click of the history brush
// is an ordinary stroke.
TEST(SourceKeys, AltAndControlActOnlyInTheModesThatHaveThem)
{
    Messages messages;
    struct Case {
        c_HealingBrushTool* tool;
        bool picks;
    } cases[] = {{new HistoryBrushTool, false}, {new CloneStampTool, true}, {new HealingBrushTool, true}};
    for (const Case& c : cases) {
        WindowRig rig(c.tool);
        const int mode = int(rig.tool->drawMode());
        QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        QApplication::sendEvent(rig.viewport(), &ctrl);
        EXPECT_FALSE(rig.tool->restoreFlag()) << mode;
        QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QApplication::sendEvent(rig.viewport(), &ctrlUp);
        QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QApplication::sendEvent(rig.viewport(), &alt);
        EXPECT_EQ(rig.tool->sourcePicking(), c.picks) << mode;
        EXPECT_EQ(rig.tool->pointCursor()->IsVisibleFlag(), c.picks) << mode;
        QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QApplication::sendEvent(rig.viewport(), &altUp);
        EXPECT_FALSE(rig.tool->sourcePicking()) << mode;
        rig.click(rig.at(20, 30), Qt::AltModifier);
        ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
        EXPECT_EQ(rig.tool->sourceDefined(), c.picks) << mode;
        // The history brush painted its first state back over an unchanged layer: one step.
        EXPECT_EQ(rig.ws.CanUndo(), !c.picks) << mode;
        EXPECT_TRUE(samePlanes(rig.layer(), rig.original)) << mode;
    }
    EXPECT_TRUE(messages.texts.empty());
}

TEST(HealingBrushWindow, HealRectangleNearTheLayerEdgeIsClippedToTheLayer)
{
    Messages messages;
    WindowRig rig(new HealingBrushTool);
    rig.click(rig.at(80, 60), Qt::AltModifier);
    // The tip (12 pixels) reaches within a pixel or two of the left edge.
    rig.stroke({rig.at(7, 30), rig.at(7, 50)});
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.ws.CanUndo(); }));
    EXPECT_TRUE(messages.texts.empty());
    const RectT<int> bounds = rig.tool->healStroke()->strokeBounds;
    ASSERT_FALSE(bounds.isEmpty());
    ASSERT_LT(bounds.left, 2);
    const RectT<int> r = rig.tool->healStroke()->healingRect;
    EXPECT_EQ(r, RectT<int>(0, bounds.top - 2, bounds.right + 2, bounds.bottom + 2));
}

}  // namespace
}  // namespace Nemro::BrushTest
