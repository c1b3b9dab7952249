// The frame's hit test and the wrapper's keys: handles, pivot, edges, inside and outside with and
// without the full transform, restrict modes, nudges at a zoom, Escape.
#include <QKeyEvent>

#include "EditorFixture.h"
#include "GeometryFixture.h"

namespace XFormTest {
namespace {

// Screen point of a frame point (contents coordinates) moved by (dx, dy) screen pixels.
PointT<int> near(const GeoEngine& e, PointT<double> c, double dx, double dy)
{
    const PointT<double> s = e.frameDeco.Transform().map(c);
    return {int(std::lround(s.x + dx)), int(std::lround(s.y + dy))};
}

TEST(FrameHitTest, TableOfPositions)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    // The frame's screen transform: contents to view.
    const auto& M = e.frameDeco.Transform();
    const PointT<double> tl = M.map(e.handlePoints[0]), br = M.map(e.handlePoints[4]);
    ASSERT_GT(br.x - tl.x, 40) << "the frame is too small on screen for the table";
    const PointT<double> mid((tl.x + br.x) / 2, (tl.y + br.y) / 2);
    struct Case {
        const char* name;
        PointT<double> at;  // screen
        bool full;
        int32_t restrict;
        int32_t want;
    };
    const Case cases[] = {
        {"top-left handle", tl, true, 0, 0x0904},
        {"bottom-right handle", br, true, 0, 0x2404},
        {"pivot", mid, true, 0, XF_Pivot | XF_Move},
        {"inside", {mid.x + 12, mid.y + 9}, true, 0, XF_Move},
        {"top edge", {mid.x + 12, tl.y + 2}, true, 0, 0x0A08},
        {"far outside", {br.x + 30, br.y + 30}, true, 0, 0x2402},
        {"inside, frame only", {mid.x + 12, mid.y + 9}, false, 0, 0},
        {"just outside the top edge, frame only", {mid.x + 12, tl.y - 2}, false, 0, 0x0A04},
        {"outside, frame only", {br.x + 30, br.y + 30}, false, 0, XF_Move},
        {"far outside, rotate only", {br.x + 30, br.y + 30}, true, XF_Rotate, 0x2402},
        {"inside, rotate only", {mid.x + 12, mid.y + 9}, true, XF_Rotate, XF_Move},
        {"handle, rotate only", tl, true, XF_Rotate, 0x0902},
        {"3.49 from the top edge", {mid.x + 12, tl.y - 3.49}, true, 0, 0x0A08},
    };
    for (const Case& c : cases) {
        e.fullTransform = c.full;
        e.params.mode = eXFormMode(c.restrict);
        e.UpdateTransformModeByMouse(PointT<int>(int(std::lround(c.at.x)), int(std::lround(c.at.y))));
        EXPECT_EQ(int(e.mode), c.want) << c.name;
    }
}

TEST(FrameHitTest, PivotLeadsOnlyWithinItsRadius)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    // Put the pivot 5.45 px beside the top-left handle... beyond 70/13 from the point tested.
    const auto& M = e.frameDeco.Transform();
    const PointT<double> tl = M.map(e.handlePoints[0]);
    e.handlePoints[8] = e.xform.inverse.map(e.viewport->Viewport2Image(PointT<double>(tl.x + 7.45, tl.y)));
    e.UpdateTransformModeByMouse(PointT<int>(int(tl.x) + 2, int(tl.y)));
    // The point is ~2 px from the handle and ~5.45 px from the pivot: the pivot leads but is
    // too far for a hit; the frame test decides (on the top edge: skew).
    EXPECT_NE(int(e.mode), XF_Pivot | XF_Move);
    EXPECT_NE(int(e.mode), 0x0904);
}

// A pivot that leads the search (within its 5.5 px) without being hit leaves the nearest frame
// handle to name the side of a rotation or a restricted drag outside the frame: a scale there
// goes about the handle opposite the one the mouse is at.
TEST(FrameHitTest, APivotBesideTheFrameLeavesTheNearestHandle)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    const PointT<double> br = e.frameDeco.Transform().map(e.handlePoints[4]);
    const PointT<int> q(int(std::lround(br.x)) + 25, int(std::lround(br.y)) + 20);
    e.handlePoints[8] = e.xform.inverse.map(e.viewport->Viewport2Image(PointT<double>(q.x - 5.45, q.y)));
    struct Case {
        int32_t restrict;
        int32_t want;
    };
    const Case cases[] = {{0, 0x2402}, {XF_Scale, 0x2404}, {XF_Rotate, 0x2402}};
    for (const Case& c : cases) {
        e.params.mode = eXFormMode(c.restrict);
        e.UpdateTransformModeByMouse(q);
        EXPECT_EQ(int(e.mode), c.want) << "restrict " << c.restrict;
    }
    e.params.mode = XF_Scale;
    e.UpdateTransformModeByMouse(q);
    e.ChangeCurrentPivot();
    EXPECT_NEAR(e.xform.pivot.x, e.handlePoints[0].x, 1e-9);
    EXPECT_NEAR(e.xform.pivot.y, e.handlePoints[0].y, 1e-9);
}

// A frame without width has no inside: a point level with it, well beside it, is outside (a
// rotation with the full transform, a move without), not a drag of the contents.
TEST(FrameHitTest, AFrameWithoutWidthHasNoInside)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    e.frame = RectT<double>(0, 0, 0, 50);
    e.UpdateContentRect();
    const PointT<int> beside = near(e, e.handlePoints[7], -60, 0);
    e.fullTransform = true;
    e.UpdateTransformModeByMouse(beside);
    EXPECT_EQ(XFormKind(int(e.mode)), XF_Rotate);
    e.fullTransform = false;
    e.UpdateTransformModeByMouse(beside);
    EXPECT_EQ(int(e.mode), XF_Move);
}

TEST(FrameHitTest, MirroredFrameShowsTheOtherDiagonal)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    e.UpdateTransformModeByMouse(near(e, e.handlePoints[0], 0, 0));
    const int plain = e.cursorKey;
    sXFromLParam flip;
    flip.mode = XF_Scale;
    flip.value = PointT<double>(-1, 0);
    e.RunCommand(flip, false);
    e.UpdateTransformModeByMouse(near(e, e.handlePoints[0], 0, 0));
    EXPECT_EQ(int(e.mode), 0x0904);
    EXPECT_NE(e.cursorKey, plain);
    EXPECT_EQ(e.cursorKey % 16, XF_Scale);
}

void key(GPU::FastViewport* v, QEvent::Type type, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false)
{
    QKeyEvent ev(type, k, mods, QString(), repeat);
    QApplication::sendEvent(v, &ev);
}

// Arrow keys nudge by one view pixel (ten with Shift); a held key applies and records once.
TEST(TransformWrapper, NudgesAtAZoomAndOneStepPerHold)
{
    const RectT<int> r(40, 30, 120, 90);
    EditorRig rig(SizeT<int>(1600, 1200), DS::TypeUInt8, true, {{r, 2}});
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    rig.window.SetImagePivotZoom(Nemro::DPoint(800, 600), 0.25);
    QApplication::processEvents();
    Transform* e = rig.engine();
    ASSERT_DOUBLE_EQ(e->viewport->ImageZoom(), 0.25);
    const int step = 4, big = 40;
    const PointT<double> start = e->xform.translation;
    key(rig.viewport(), QEvent::KeyPress, Qt::Key_Right);
    key(rig.viewport(), QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, true);
    key(rig.viewport(), QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, true);
    key(rig.viewport(), QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, true);
    EXPECT_EQ(e->dragState, 2);
    key(rig.viewport(), QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_EQ(e->dragState, 0);
    EXPECT_DOUBLE_EQ(e->xform.translation.x, start.x + 3 * step);
    key(rig.viewport(), QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    key(rig.viewport(), QEvent::KeyRelease, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(e->xform.translation.y, start.y + big);
    // Two nudges: two steps; Escape undoes the last, then the first, then cancels the editor.
    key(rig.viewport(), QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(e->xform.translation.y, start.y);
    key(rig.viewport(), QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(e->xform.translation.x, start.x);
    key(rig.viewport(), QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(rig.editor->Engine(), nullptr);
    EXPECT_FALSE(rig.ws.InTransaction());
    EXPECT_EQ(rig.ws.Document().get(), rig.original.get());
    rig.close();
}

// Releases that never arrive: a nudge whose arrow is let go in another window ends when the
// keyboard leaves the view, applied; one whose release is lost otherwise ends at the next press,
// which then drags the frame; a drag whose release is lost ends at the next move that reports
// the button up, and later moves leave the frame where it is.
TEST(TransformWrapper, ANudgeOrDragWhoseReleaseNeverArrivesEnds)
{
    const RectT<int> r(40, 30, 120, 90);
    EditorRig rig(SizeT<int>(200, 150), DS::TypeUInt8, true, {{r, 2}});
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    Transform* e = rig.engine();
    Nemro::TestSupport::focusView(&rig.window, rig.viewport());
    const PointT<double> start = e->xform.translation;
    key(rig.viewport(), QEvent::KeyPress, Qt::Key_Right);
    ASSERT_EQ(e->dragState, 2);
    {
        Nemro::TestSupport::OtherWindow other;
        other.take();
        other.release(Qt::Key_Right);
        EXPECT_EQ(e->dragState, 0);
        EXPECT_DOUBLE_EQ(e->xform.translation.x, start.x + 1);
    }
    Nemro::TestSupport::focusView(&rig.window, rig.viewport());
    key(rig.viewport(), QEvent::KeyPress, Qt::Key_Right);
    ASSERT_EQ(e->dragState, 2);
    const PointT<double> c = e->xform.ContentsToScreen(PointT<double>(20, 20));
    const QPoint at(int(c.x), int(c.y));
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseButtonPress, at);
    EXPECT_EQ(e->dragState, 1);
    EXPECT_DOUBLE_EQ(e->startXForm.translation.x, start.x + 2);
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseMove, at + QPoint(10, 0));
    EXPECT_DOUBLE_EQ(e->xform.translation.x, start.x + 12);
    Nemro::TestSupport::sendMouse(rig.viewport(), QEvent::MouseMove, at + QPoint(20, 0), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(e->dragState, 0);
    const double ended = e->xform.translation.x;
    EXPECT_DOUBLE_EQ(ended, start.x + 22);
    Nemro::TestSupport::sendMouse(rig.viewport(), QEvent::MouseMove, at + QPoint(40, 0), Qt::NoButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(e->xform.translation.x, ended);
    key(rig.viewport(), QEvent::KeyPress, Qt::Key_Return);
    EXPECT_FALSE(rig.ws.InTransaction());
    rig.close();
}

// Escape during a drag only abandons the drag; Return is OK.
TEST(TransformWrapper, EscapeAbandonsADragReturnCommits)
{
    const RectT<int> r(40, 30, 120, 90);
    EditorRig rig(SizeT<int>(200, 150), DS::TypeUInt8, true, {{r, 2}});
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    Transform* e = rig.engine();
    const PointT<double> c = e->xform.ContentsToScreen(PointT<double>(20, 20));
    const QPoint at(int(c.x), int(c.y));
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseMove, at);
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseButtonPress, at);
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseMove, at + QPoint(25, 10));
    EXPECT_NE(e->xform.translation.x, e->startXForm.translation.x);
    key(rig.viewport(), QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_TRUE(e->xform.Doc() == e->startXForm.Doc());
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseButtonRelease, at + QPoint(25, 10));
    // Space passes through to the view.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    EXPECT_FALSE(e->eventFilter(rig.viewport(), &space));
    // A drag, then Return: one history step.
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseMove, at);
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseButtonPress, at);
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseMove, at + QPoint(15, 5));
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseButtonRelease, at + QPoint(15, 5));
    key(rig.viewport(), QEvent::KeyPress, Qt::Key_Return);
    EXPECT_FALSE(rig.ws.InTransaction());
    ASSERT_TRUE(rig.ws.CanUndo());
    EXPECT_NE(rig.ws.Document().get(), rig.original.get());
    rig.close();
}

// Escape abandons the drag at once, before any preview ran: the mouse that goes on moving and
// is released moves nothing, records nothing, and the frame is back where it was.
TEST(TransformWrapper, EscapeEndsTheDragBeforeAnyPreview)
{
    const RectT<int> r(40, 30, 120, 90);
    EditorRig rig(SizeT<int>(200, 150), DS::TypeUInt8, true, {{r, 2}});
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    Transform* e = rig.engine();
    const sDocXForm before = e->xform.Doc();
    const tAffineTransform<double> frameBefore = e->frameDeco.Transform();
    const PointT<double> c = e->xform.ContentsToScreen(PointT<double>(20, 20));
    const QPoint at(int(c.x), int(c.y));
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseMove, at);
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseButtonPress, at);
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseMove, at + QPoint(25, 10));
    ASSERT_FALSE(e->xform.Doc() == before);
    key(rig.viewport(), QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(e->dragState, 0);
    EXPECT_TRUE(e->xform.Doc() == before);
    EXPECT_TRUE(e->frameDeco.Transform() == frameBefore);
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseMove, at + QPoint(35, 15));
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseButtonRelease, at + QPoint(35, 15));
    EXPECT_TRUE(e->xform.Doc() == before);
    EXPECT_FALSE(e->isUndoAvailable());
    EXPECT_TRUE(sameLayer(*rig.layer(rig.ids[0]), *rig.originalLayer(rig.ids[0])));
    // A pivot drag abandoned the same way leaves the pivot where it was.
    const PointT<double> pivot = e->handlePoints[8];
    const PointT<double> p = e->xform.ContentsToScreen(pivot);
    const QPoint pat(int(std::lround(p.x)), int(std::lround(p.y)));
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseMove, pat);
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseButtonPress, pat);
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseMove, pat + QPoint(12, 7));
    ASSERT_FALSE(e->handlePoints[8] == pivot);
    key(rig.viewport(), QEvent::KeyPress, Qt::Key_Escape);
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseButtonRelease, pat + QPoint(20, 9));
    EXPECT_TRUE(e->handlePoints[8] == pivot);
    EXPECT_FALSE(e->isUndoAvailable());
    rig.cancel();
}

// Moving the selection alone is an inner step like moving a layer: undone, it puts the selection
// back; redone, it moves it again; and the editor then has something to ask about on a tool switch.
TEST(TransformWrapper, ASelectionDragIsAnInnerStep)
{
    const RectT<int> r(40, 30, 120, 90);
    EditorRig rig(SizeT<int>(200, 150), DS::TypeUInt8, true, {{r, 2}});
    rig.select(RectT<int>(50, 40, 90, 70), 255);
    const unsigned sid = rig.ws.ActiveSelection();
    ASSERT_NE(sid, 0u);
    auto selectionAt = [&] {
        const Selection* s = rig.ws.Document()->GetSelection(sid, false).get();
        return s ? s->OpacityBounds().translated(s->Offset()) : RectT<int>();
    };
    const RectT<int> before = selectionAt();
    ASSERT_TRUE(rig.open(interactive(0)).isEmpty());
    Transform* e = rig.engine();
    const PointT<double> c = e->xform.ContentsToScreen(PointT<double>(10, 8));
    const QPoint at(int(c.x), int(c.y));
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseMove, at);
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseButtonPress, at);
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseMove, at + QPoint(20, 10));
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseButtonRelease, at + QPoint(20, 10));
    const RectT<int> moved = selectionAt();
    ASSERT_FALSE(moved == before);
    EXPECT_TRUE(e->isUndoAvailable());
    EXPECT_TRUE(rig.editor->CanDoHostMenuAction(WorkSpaceFilter::eActionType(1), nullptr));
    EXPECT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(1), nullptr));
    EXPECT_TRUE(selectionAt() == before);
    EXPECT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(2), nullptr));
    EXPECT_TRUE(selectionAt() == moved);
    rig.cancel();
}

}  // namespace
}  // namespace XFormTest
