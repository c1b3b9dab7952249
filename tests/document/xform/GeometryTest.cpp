// The transform state's mappings, the drag geometry of every kind and the numeric commands,
// checked against an independently built matrix and against where the dragged points must land.
#include "GeometryFixture.h"

namespace XFormTest {
namespace {

PointT<int> plus(PointT<int> p, int dx, int dy) { return {p.x + dx, p.y + dy}; }

// The tolerance applies to each axis separately, not to the distance.
bool near(PointT<double> a, PointT<double> b, double tol = 1e-6)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

TEST(TransformState, FreshStateForPlacedContents)
{
    FrameRig rig;
    sXFromState s;
    // The pivot is the centre of the 100 x 50 contents, and the translation is where that centre
    // lies in the image: 10 + 50 = 60 and 20 + 25 = 45. The contents origin therefore maps back to
    // the placement (10, 20).
    s.Set(rig.engine->viewport, PointT<int>(10, 20), SizeT<int>(100, 50));
    EXPECT_DOUBLE_EQ(s.pivot.x, 50);
    EXPECT_DOUBLE_EQ(s.pivot.y, 25);
    EXPECT_DOUBLE_EQ(s.translation.x, 60);
    EXPECT_DOUBLE_EQ(s.translation.y, 45);
    const PointT<double> screen = s.ContentsToScreen(PointT<double>(0, 0));
    EXPECT_TRUE(near(screen, rig.engine->viewport->Image2Viewport(PointT<double>(10, 20))));
    EXPECT_TRUE(matchesOracle(s));
}

TEST(TransformState, ViewsTakePartInEquality)
{
    // Two states with the same geometry but different views are unequal. Tests that compare states
    // from two rigs therefore compare Doc() instead.
    FrameRig rig;
    sXFromState a, b;
    EXPECT_TRUE(a == b);
    b.viewport = rig.engine->viewport;
    EXPECT_FALSE(a == b);
}

// Integer mappings round down: a screen point left of the contents is column -1, not 0.
TEST(TransformState, IntegerMappingsRoundDown)
{
    FrameRig rig;
    const PointT<int> screen(137, 91);
    const PointT<int> image = rig.engine->viewport->Viewport2Image(screen);
    sXFromState s;
    s.viewport = rig.engine->viewport;
    // With no pivot or scale in play, the contents position is the image position less the
    // translation: -0.7 across and 3.9 down. Rounding down gives -1 and 3, where cutting off the
    // fraction would give 0 for the column.
    s.translation = PointT<double>(image.x + 0.7, image.y - 3.9);
    s.UpdateMatrices();
    const PointT<int> c = s.ScreenToContents(screen);
    EXPECT_EQ(c.x, -1);
    EXPECT_EQ(c.y, 3);
    EXPECT_EQ(s.ScreenToImage(screen).x, image.x);
}

// ---- commands ---------------------------------------------------------------------------------

sXFromLParam command(int32_t kind, double x, double y)
{
    // The meaning of x and y depends on the kind: a rotation takes degrees in x, a skew takes
    // degrees for both axes and a scale takes factors, where a zero component asks for a flip.
    sXFromLParam p;
    p.mode = eXFormMode(kind);
    p.value = PointT<double>(x, y);
    return p;
}

TEST(TransformCommands, EachKindMatchesTheIndependentMatrix)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    struct Case {
        int32_t kind;
        double x, y;
    };
    // The commands run one after another on one engine, so each meets the geometry left by those
    // before it. The values are chosen to reach the limits: the turn by 190 after 33.33 must wrap
    // to about -136.67, and the skew by 100 must stop at 89 degrees.
    const Case cases[] = {{XF_Move, 12.5, -3}, {XF_Rotate, 33.333, 0}, {XF_Scale, 1.5, 0.75},
                          {XF_Skew, 20, -10},  {XF_Rotate, 190, 0},    {XF_Scale, -1, 0},
                          {XF_Skew, 100, 0},   {XF_Move, -0.25, 7},    {XF_Scale, 0, -1}};
    for (const Case& c : cases) {
        e.RunCommand(command(c.kind, c.x, c.y), false);
        EXPECT_TRUE(matchesOracle(e.xform)) << c.kind << " " << c.x;
        EXPECT_GE(e.xform.angle, -180.f);
        EXPECT_LE(e.xform.angle, 180.f);
        const PointT<double> a = Transform::SkewAngles(e.xform);
        EXPECT_LE(std::fabs(a.x), 89 + 1e-9);
        EXPECT_LE(std::fabs(a.y), 89 + 1e-9);
    }
}

TEST(TransformCommands, RotationWrapsAndRoundsToHundredths)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    // The sum 170 + 20.004 = 190.004 wraps to -169.996 and is stored as -170. Adding 7.456 then
    // gives -162.544, stored as -162.54.
    e.RunCommand(command(XF_Rotate, 170, 0), false);
    e.RunCommand(command(XF_Rotate, 20.004, 0), false);
    EXPECT_FLOAT_EQ(e.xform.angle, -170.f);
    e.RunCommand(command(XF_Rotate, 7.456, 0), false);
    EXPECT_FLOAT_EQ(e.xform.angle, -162.54f);
}

TEST(TransformCommands, SkewAddsAnglesAndClamps)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    e.RunCommand(command(XF_Skew, 30, -45), false);
    PointT<double> a = Transform::SkewAngles(e.xform);
    EXPECT_NEAR(a.x, 30, 1e-9);
    EXPECT_NEAR(a.y, -45, 1e-9);
    // Angles are added, not shear factors, and each axis is limited by itself: 30 + 70 = 100 stops
    // at 89 and -45 - 70 = -115 stops at -89.
    e.RunCommand(command(XF_Skew, 70, -70), false);
    a = Transform::SkewAngles(e.xform);
    EXPECT_NEAR(a.x, 89, 1e-9);
    EXPECT_NEAR(a.y, -89, 1e-9);
}

TEST(TransformCommands, ZeroSkewDoesNothingZeroScaleFlipsVertically)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    // UpdateShape is called directly with the mode set by hand, so the result is that of the
    // numeric value alone, without RunCommand's handling around it.
    e.mode = XF_Skew;
    const sXFromState before = e.xform;
    e.UpdateShape(PointT<double>(0, 0));
    EXPECT_TRUE(e.xform == before);
    e.mode = XF_Scale;
    // A scale of (0, 0) must not collapse the contents to nothing; it counts as a flip and only
    // changes the sign of the vertical factor.
    e.UpdateShape(PointT<double>(0, 0));
    EXPECT_DOUBLE_EQ(e.xform.scale.x, 1);
    EXPECT_DOUBLE_EQ(e.xform.scale.y, -1);
}

// A flip mirrors the transformed contents about the pivot's image point: horizontally for
// (-1, 0), vertically for any other value with a zero component.
TEST(TransformCommands, FlipsMirrorAboutThePivot)
{
    struct Case {
        double x, y;
        bool horizontal;
    };
    const Case cases[] = {{-1, 0, true}, {0, -1, false}, {0, 0, false}, {2, 0, false}, {0, 3, false}};
    for (const Case& c : cases) {
        FrameRig rig;
        GeoEngine& e = *rig.engine;
        // On a turned, skewed and unevenly scaled frame, changing the sign of one scale factor
        // alone would not mirror along an image axis. The flip has to adjust the other fields as
        // well, which an upright frame would not reveal.
        e.RunCommand(command(XF_Rotate, 25, 0), false);
        e.RunCommand(command(XF_Skew, 10, 5), false);
        e.RunCommand(command(XF_Scale, 1.5, 0.5), false);
        const sXFromState before = e.xform;
        // The transform carries the pivot exactly onto its translation, so the translation is the
        // point the mirror axis passes through.
        const PointT<double> P = before.translation;
        e.RunCommand(command(XF_Scale, c.x, c.y), false);
        EXPECT_TRUE(matchesOracle(e.xform));
        // Three points that are not on one line determine an affine map, so agreement here covers
        // the entire contents. With the axis at x = 60, a point at 10 must go to 2 * 60 - 10 = 110
        // and keep its y.
        for (const PointT<double> q : {PointT<double>(0, 0), PointT<double>(100, 0), PointT<double>(37, 50)}) {
            const PointT<double> a = before.forward.map(q), b = e.xform.forward.map(q);
            const PointT<double> want = c.horizontal ? PointT<double>(2 * P.x - a.x, a.y) : PointT<double>(a.x, 2 * P.y - a.y);
            EXPECT_TRUE(near(b, want, 1e-6)) << c.x << "," << c.y << " at " << q.x << "," << q.y;
        }
    }
}

// ---- drags ------------------------------------------------------------------------------------

TEST(TransformDrag, MoveFollowsTheMouseInImageUnits)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    const PointT<int> s = e.screenOf(PointT<double>(50, 25));
    e.press(XF_Move, s);
    const PointT<double> start = e.xform.translation;
    e.UpdateShapeByMouse(plus(s, 33, -17));
    // The expected shift is the difference of two mapped screen points, so the view's zoom and
    // scroll position are accounted for.
    const PointT<double> d(e.imageOf(plus(s, 33, -17)).x - e.imageOf(s).x, e.imageOf(plus(s, 33, -17)).y - e.imageOf(s).y);
    EXPECT_TRUE(near(e.xform.translation, PointT<double>(start.x + d.x, start.y + d.y), 1e-9));
    EXPECT_TRUE(matchesOracle(e.xform));
    // Recomputed from the press, not from the last step.
    e.UpdateShapeByMouse(plus(s, 5, 5));
    // The detour to (5, 5) must leave no trace. If each call added its offset to the last result,
    // the frame would now be 33 + 5 + 33 = 71 pixels across from its start instead of 33.
    e.UpdateShapeByMouse(plus(s, 33, -17));
    EXPECT_TRUE(near(e.xform.translation, PointT<double>(start.x + d.x, start.y + d.y), 1e-9));
}

// Where a press lands in contents coordinates under the state the drag started from.
PointT<double> contentsOfPress(const GeoEngine& e)
{
    // The press was rounded to a whole pixel, so this can differ slightly from the handle itself.
    // Scale drags are checked with this point because it is the one that must stay under the
    // mouse.
    return e.startXForm.ScreenToContents(PointT<double>(e.pressPos.x, e.pressPos.y));
}

TEST(TransformDrag, CornerScaleBringsThePressedPointUnderTheMouse)
{
    // Handles run clockwise from the top left, corners having even numbers, so adding 4 modulo 8
    // gives the opposite one: 0 and 4, 2 and 6.
    for (const int h : {0, 2, 4, 6}) {
        FrameRig rig;
        GeoEngine& e = *rig.engine;
        e.press(kHandleBits[h] | XF_Scale, e.screenOf(e.handlePoints[h]));
        const PointT<double> C0 = contentsOfPress(e);
        const int opposite = (h + 4) % 8;
        const PointT<double> fixed = e.xform.forward.map(e.handlePoints[opposite]);
        // Each corner is pulled outwards, so the frame grows and stays clear of the pivot lines,
        // where a ratio would become zero.
        const PointT<int> to = plus(e.pressPos, h == 0 || h == 6 ? -30 : 30, h < 4 ? -20 : 20);
        e.UpdateShapeByMouse(to);
        EXPECT_TRUE(matchesOracle(e.xform));
        // Together these two conditions fix both scale factors and the position: the pressed point
        // goes to the mouse and the opposite corner does not move.
        EXPECT_TRUE(near(e.xform.forward.map(C0), e.imageOf(to), 1e-6)) << h;
        EXPECT_TRUE(near(e.xform.forward.map(e.handlePoints[opposite]), fixed, 1e-6)) << h;
    }
}

TEST(TransformDrag, SideAndCentreScaleKeepTheOtherFactor)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    e.press(kHandleBits[1] | XF_Scale, e.screenOf(e.handlePoints[1]));
    // The mouse moves along both axes on purpose. The factor across the dragged side must stay
    // exactly 1, so it is compared without a tolerance.
    e.UpdateShapeByMouse(plus(e.pressPos, 25, -10));
    EXPECT_EQ(e.xform.scale.x, 1.0);
    EXPECT_GT(e.xform.scale.y, 1.0);
    // Puts back the start state, or the height gained by the first drag would still be there when
    // the second one expects a vertical factor of 1.
    e.xform = e.startXForm;
    e.press(kHandleBits[3] | XF_Scale, e.screenOf(e.handlePoints[3]));
    e.UpdateShapeByMouse(plus(e.pressPos, 25, -10));
    EXPECT_GT(e.xform.scale.x, 1.0);
    EXPECT_EQ(e.xform.scale.y, 1.0);
}

TEST(TransformDrag, KeepAspectScale)
{
    {
        // At the top centre the width follows |ry|: never mirrors horizontally.
        FrameRig rig;
        GeoEngine& e = *rig.engine;
        e.keepAspect = true;
        e.press(kHandleBits[1] | XF_Scale, e.screenOf(e.handlePoints[1]));
        // The pivot is the bottom edge at y = 50 and the handle starts at y = 0. Dragging to y =
        // 75 gives a ratio of (75 - 50) / (0 - 50) = -0.5, so the height is mirrored while the
        // width takes 0.5.
        const PointT<int> to = e.screenOf(PointT<double>(50, 75));  // past the bottom: mirrored
        e.UpdateShapeByMouse(to);
        EXPECT_LT(e.xform.scale.y, 0);
        EXPECT_NEAR(e.xform.scale.x, std::fabs(e.xform.scale.y), 1e-12);
        EXPECT_TRUE(matchesOracle(e.xform));
    }
    {
        // At a corner only the vertical ratio counts: a purely sideways move changes nothing.
        FrameRig rig;
        GeoEngine& e = *rig.engine;
        e.keepAspect = true;
        e.press(kHandleBits[4] | XF_Scale, e.screenOf(e.handlePoints[4]));
        // The sideways move leaves the vertical ratio at 1, so both factors must equal their start
        // values exactly. The later move by 20 down enlarges both alike.
        e.UpdateShapeByMouse(plus(e.pressPos, 40, 0));
        EXPECT_EQ(e.xform.scale.x, e.startXForm.scale.x);
        EXPECT_EQ(e.xform.scale.y, e.startXForm.scale.y);
        e.UpdateShapeByMouse(plus(e.pressPos, 0, 20));
        EXPECT_NEAR(e.xform.scale.x, e.xform.scale.y, 1e-12);
        EXPECT_GT(e.xform.scale.x, 1);
    }
}

TEST(TransformDrag, ScaleOntoThePivotLineKeepsTheLastScale)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    e.press(kHandleBits[1] | XF_Scale, e.screenOf(e.handlePoints[1]));
    // This first step moves the scale away from its start value, so the check below can tell
    // keeping the last scale from falling back to the start.
    e.UpdateShapeByMouse(plus(e.pressPos, 0, 10));
    const PointT<double> last = e.xform.scale;
    // The opposite (bottom) handle is the pivot: its screen row gives ry = 0.
    e.UpdateShapeByMouse(e.screenOf(e.handlePoints[5]));
    EXPECT_EQ(e.xform.scale.x, last.x);
    EXPECT_EQ(e.xform.scale.y, last.y);
}

// A press on the pivot's own line leaves one ratio undefined: that factor keeps its start value
// and nothing that is not finite reaches the transform.
TEST(TransformDrag, PressOnThePivotLineKeepsTheFactor)
{
    struct Case {
        int handle;
        PointT<double> pressContents;  // with Alt the pivot is the centre (50, 25)
        bool xUndefined;
    };
    // In the first case the press has y = 25, level with the pivot, so the vertical ratio would
    // divide by 25 - 25 = 0 while the horizontal one divides by 90 - 50 = 40. The second case
    // swaps the axes, and the last two press a side's drag on the pivot itself.
    const Case cases[] = {{4, {90, 25}, false}, {4, {50, 45}, true}, {3, {50, 25}, true}, {1, {50, 25}, false}};
    for (const Case& c : cases) {
        FrameRig rig;
        GeoEngine& e = *rig.engine;
        e.altMode = true;
        e.press(kHandleBits[c.handle] | XF_Scale, e.screenOf(c.pressContents));
        const PointT<double> C0 = contentsOfPress(e);
        // The comparison is exact because a press rounded even slightly off the line would have a
        // defined ratio, and the test would then exercise an ordinary drag.
        ASSERT_TRUE(c.xUndefined ? C0.x == 50 : C0.y == 25) << "press is not on the pivot line";
        // The last target is the press point itself, where the undefined ratio is zero divided by
        // zero.
        for (const PointT<int> to : {plus(e.pressPos, 17, 9), plus(e.pressPos, -31, 13), plus(e.pressPos, 0, 0)}) {
            e.UpdateShapeByMouse(to);
            EXPECT_TRUE(std::isfinite(e.xform.scale.x) && std::isfinite(e.xform.scale.y));
            EXPECT_TRUE(e.xform.IsInvertible());
            if (c.xUndefined) EXPECT_EQ(e.xform.scale.x, e.startXForm.scale.x);
            else EXPECT_EQ(e.xform.scale.y, e.startXForm.scale.y);
            EXPECT_TRUE(matchesOracle(e.xform));
        }
    }
}

TEST(TransformDrag, RotateFollowsTheAngleAboutThePivot)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    e.press(kHandleBits[2] | XF_Rotate, e.screenOf(e.handlePoints[2]));
    // The angle is measured on screen around the point where the pivot appears, as seen from the
    // state at the press.
    const PointT<double> P = e.startXForm.ContentsToScreen(e.xform.pivot);
    const PointT<int> to = plus(e.pressPos, -20, 40);
    e.UpdateShapeByMouse(to);
    // The turn is the mouse's direction from the pivot now less its direction at the press,
    // converted from radians to degrees. The engine keeps hundredths in a float, hence the
    // rounding and the tolerance below.
    const double want = (std::atan2(to.y - P.y, to.x - P.x) - std::atan2(e.pressPos.y - P.y, e.pressPos.x - P.x)) *
                        57.295779513082323;
    EXPECT_NEAR(e.xform.angle, std::round(want * 100) / 100, 1e-4);
    EXPECT_TRUE(matchesOracle(e.xform));
    // The pivot's image point does not move.
    EXPECT_TRUE(near(e.xform.forward.map(e.xform.pivot), e.startXForm.forward.map(e.startXForm.pivot), 1e-9));
}

TEST(TransformDrag, RotateSteps)
{
    struct Case {
        float start;
        bool alt;
        float want;
    };
    // With Alt the angle goes to the nearest multiple of 5: 7.4 / 5 = 1.48 gives 5, 7.5 / 5 = 1.5
    // gives 10, and -7.6 / 5 = -1.52 gives -10. Without it hundredths are kept. Both 180 and -180
    // are allowed results and neither is turned into the other.
    const Case cases[] = {{7.4f, true, 5.f}, {7.5f, true, 10.f}, {7.456f, false, 7.46f}, {-7.6f, true, -10.f},
                          {179.996f, false, 180.f}, {-179.996f, false, -180.f}};
    for (const Case& c : cases) {
        FrameRig rig;
        GeoEngine& e = *rig.engine;
        e.xform.angle = c.start;
        e.xform.UpdateMatrices();
        e.altMode = c.alt;
        e.press(kHandleBits[2] | XF_Rotate, PointT<int>(300, 40));
        // The mouse is still at the press point, so the drag itself adds no angle and only the
        // rounding of the start angle remains.
        e.UpdateShapeByMouse(PointT<int>(300, 40));
        EXPECT_FLOAT_EQ(e.xform.angle, c.want) << c.start;
    }
}

TEST(TransformDrag, RotatePastHalfTurnStaysInRange)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    e.xform.angle = 175.f;
    e.xform.UpdateMatrices();
    const PointT<double> P = e.xform.ContentsToScreen(e.xform.pivot);
    e.press(kHandleBits[2] | XF_Rotate, PointT<int>(int(P.x) + 100, int(P.y)));
    // Moving down to 40 pixels at 100 pixels from the pivot turns by about 21.8 degrees in small
    // steps. From 175 that passes the half turn and ends near 196.8 - 360 = -163.2, which the
    // final check tells apart from an angle stopped at 180.
    for (int dy = 0; dy <= 40; dy += 2) {
        e.UpdateShapeByMouse(PointT<int>(int(P.x) + 100, int(P.y) + dy));
        EXPECT_GE(e.xform.angle, -180.f);
        EXPECT_LE(e.xform.angle, 180.f);
    }
    EXPECT_LT(e.xform.angle, -150.f);
}

TEST(TransformDrag, SkewMovesTheDraggedEdgeAlongItself)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    // The handle opposite the dragged one is the pivot of a skew, so the bottom edge is expected
    // to stay while the top one slides.
    e.press(kHandleBits[1] | XF_Skew, e.screenOf(e.handlePoints[1]));
    const PointT<double> top0 = e.xform.forward.map(e.handlePoints[1]);
    const PointT<double> bottom0 = e.xform.forward.map(e.handlePoints[5]);
    const PointT<int> to = plus(e.pressPos, 24, 0);
    e.UpdateShapeByMouse(to);
    EXPECT_TRUE(matchesOracle(e.xform));
    // The edge moves by the mouse's distance in image units, not in screen pixels.
    const double dx = e.imageOf(to).x - e.imageOf(e.pressPos).x;
    EXPECT_TRUE(near(e.xform.forward.map(e.handlePoints[1]), PointT<double>(top0.x + dx, top0.y), 1e-6));
    EXPECT_TRUE(near(e.xform.forward.map(e.handlePoints[5]), bottom0, 1e-6));
    // Vertical skew at the right edge.
    e.xform = e.startXForm;
    // Pressing starts a new drag from the restored state, so this edge is measured without the
    // horizontal skew.
    e.press(kHandleBits[3] | XF_Skew, e.screenOf(e.handlePoints[3]));
    const PointT<double> right0 = e.xform.forward.map(e.handlePoints[3]);
    const PointT<int> down = plus(e.pressPos, 0, 12);
    e.UpdateShapeByMouse(down);
    const double dy = e.imageOf(down).y - e.imageOf(e.pressPos).y;
    EXPECT_TRUE(near(e.xform.forward.map(e.handlePoints[3]), PointT<double>(right0.x, right0.y + dy), 1e-6));
    EXPECT_TRUE(matchesOracle(e.xform));
}

TEST(TransformDrag, SkewStopsAt89Degrees)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    e.press(kHandleBits[5] | XF_Skew, e.screenOf(e.handlePoints[5]));
    // A skew of 90 degrees has no finite shear factor. However far the mouse goes, the angle stops
    // at 89, which leaves a matrix that can still be inverted. The sign is ignored because only
    // the limit matters here.
    e.UpdateShapeByMouse(plus(e.pressPos, 100000, 0));
    EXPECT_NEAR(std::fabs(Transform::SkewAngles(e.xform).x), 89, 1e-9);
    EXPECT_TRUE(e.xform.IsInvertible());
}

// A chain of drags of every kind, each checked against the independent matrix.
TEST(TransformDrag, EveryKindInSequenceMatchesTheIndependentMatrix)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    // Each drag starts from the result of the one before, so every kind also meets a frame that is
    // already turned, scaled or skewed.
    const int32_t kinds[] = {XF_Rotate | kHandleBits[0], XF_Scale | kHandleBits[4], XF_Skew | kHandleBits[1],
                             XF_Move,                    XF_Scale | kHandleBits[3], XF_Skew | kHandleBits[7],
                             XF_Rotate | kHandleBits[6], XF_Scale | kHandleBits[0]};
    int i = 0;
    for (const int32_t k : kinds) {
        const int h = HandleIndex(k);
        // A move has no handle and is pressed at the contents' centre. The others are pressed
        // where the live transform now shows their handle.
        e.press(k, e.screenOf(h < 8 ? e.handlePoints[h] : PointT<double>(50, 25)));
        // The distance changes with each step, from (7, -5) at the first to (28, 23) at the
        // eighth.
        e.UpdateShapeByMouse(plus(e.pressPos, 7 + 3 * i, -5 + 4 * i));
        EXPECT_TRUE(matchesOracle(e.xform)) << i;
        EXPECT_TRUE(e.xform.IsInvertible()) << i;
        ++i;
    }
}

TEST(TransformDrag, PivotDrag)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    // Ending where the pivot is adds no change bit.
    const PointT<int> at = e.screenOf(e.handlePoints[8]);
    e.press(XF_Pivot | XF_Move, at);
    // Mapping forward and back returns the pivot itself, so the mouse ends on the pixel where it
    // was pressed.
    e.UpdateShapeByMouse(e.screenOf(e.xform.inverse.map(e.xform.forward.map(e.handlePoints[8]))));
    const PointT<double> c = e.xform.ScreenToContents(PointT<double>(at.x, at.y));
    // The pixel may not hit the pivot exactly because of rounding. Only when it does is the drag
    // truly without effect, so only then is the missing change bit required.
    if (near(c, e.handlePoints[8], 1e-6)) {
        EXPECT_EQ(e.pending.changes & 0x4, 0);
    }
    const sXFromState before = e.xform;
    // A real pivot drag updates the handle, its offset from the centre (50, 25) and the change
    // bit, but not the layer transform.
    e.UpdateShapeByMouse(plus(at, 20, 10));
    EXPECT_EQ(e.pending.changes & 0x4, 0x4);
    const PointT<double> want = e.xform.ScreenToContents(PointT<double>(at.x + 20, at.y + 10));
    EXPECT_TRUE(near(e.handlePoints[8], want, 1e-9));
    EXPECT_TRUE(near(e.pivotOffset, PointT<double>(want.x - 50, want.y - 25), 1e-9));
    EXPECT_TRUE(e.xform == before) << "the layer transform's pivot moves only with the next change";
    // The next rotation turns about it.
    e.mode = eXFormMode(XF_Rotate | kHandleBits[0]);
    // Choosing a new pivot must shift the translation along with it. Otherwise the contents would
    // jump as soon as the next rotation began, which the comparison of the contents origin before
    // and after rules out.
    e.ChangeCurrentPivot();
    EXPECT_TRUE(near(e.xform.pivot, want, 1e-9));
    EXPECT_TRUE(near(e.xform.forward.map(PointT<double>(0, 0)), before.forward.map(PointT<double>(0, 0)), 1e-9));
}

// ---- inner undo -------------------------------------------------------------------------------

TEST(TransformUndo, UndoAndRedoOfAStepSwapBack)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    e.RunCommand(command(XF_Rotate, 30, 0), false);
    ASSERT_EQ(e.steps.size(), 1u);
    const sXFromState after = e.xform;
    XFormUndoItem& step = *e.steps[0];
    // The item is driven directly, without the engine's undo and redo, so pos does not take part
    // in the test.
    step.undo();
    EXPECT_FLOAT_EQ(e.xform.angle, 0.f);
    step.redo();
    EXPECT_TRUE(e.xform == after);
    step.undo();
    // A second undo restores the later state, because each call swaps the live values with those
    // in the item.
    step.undo();
    EXPECT_TRUE(e.xform == after);
}

TEST(TransformUndo, SequencesEqualAFreshRun)
{
    const sXFromLParam script[] = {command(XF_Move, 10, 5), command(XF_Rotate, 45, 0), command(XF_Scale, 2, 0.5),
                                   command(XF_Skew, 15, 0), command(XF_Scale, -1, 0), command(XF_Move, -3, 8)};
    const size_t n = sizeof(script) / sizeof(script[0]);
    // Entry 0 is the untouched frame, so six commands give seven states, and fresh[k] is what must
    // be seen when k steps are applied.
    std::vector<sXFromState> fresh;  // state after k commands
    {
        FrameRig rig;
        fresh.push_back(rig.engine->xform);
        for (const auto& c : script) {
            rig.engine->RunCommand(c, false);
            fresh.push_back(rig.engine->xform);
        }
    }
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    for (const auto& c : script) e.RunCommand(c, false);
    // The condition tests k before lowering it, so the body sees 5 down to 0 and the unsigned
    // index does not wrap inside it. After the first undo five commands remain applied, matching
    // fresh[5].
    for (size_t k = n; k-- > 0;) {
        e.undo();
        EXPECT_TRUE(e.xform.Doc() == fresh[k].Doc()) << "undo to " << k;
    }
    for (size_t k = 1; k <= n; ++k) {
        e.redo();
        EXPECT_TRUE(e.xform.Doc() == fresh[k].Doc()) << "redo to " << k;
    }
    // Undo three, run something new: the redo part is gone and the rest equals a fresh run of
    // the shortened script.
    e.undo();
    e.undo();
    e.undo();
    // Three steps are still applied at this point, so the new command becomes the fourth and the
    // three undone ones are deleted.
    e.RunCommand(command(XF_Rotate, -20, 0), false);
    EXPECT_FALSE(e.isRedoAvailable());
    FrameRig other;
    // The second engine runs only script[0] to script[2] and then the same rotation, giving the
    // history the first one should now be equal to.
    for (size_t k = 0; k < n - 3; ++k) other.engine->RunCommand(script[k], false);
    other.engine->RunCommand(command(XF_Rotate, -20, 0), false);
    const sXFromState& o = other.engine->xform;
    // The two states belong to different views, so only their document parts are compared. All
    // fields are printed on failure because a mismatch could come from any of them.
    EXPECT_TRUE(e.xform.Doc() == o.Doc()) << e.xform.pivot.x << "," << e.xform.pivot.y << " " << o.pivot.x << "," << o.pivot.y << " t "
                              << e.xform.translation.x << "," << e.xform.translation.y << " " << o.translation.x << ","
                              << o.translation.y << " a " << e.xform.angle << " " << o.angle << " s " << e.xform.scale.x << "," << e.xform.scale.y << " " << o.scale.x << "," << o.scale.y << " k " << e.xform.shear.x << "," << e.xform.shear.y << " " << o.shear.x << "," << o.shear.y;
}

TEST(TransformUndo, CommandWithoutWindowCommitsNothing)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    e.InitContentViewport(nullptr);
    // The geometry is rebuilt after the window is taken away, so the rotation starts from a fresh
    // frame at angle 0.
    e.InitWithoutViewport();
    e.RunCommand(command(XF_Rotate, 30, 0), false);
    // The command still changes the geometry, but no step is recorded and the mode is back to none
    // afterwards.
    EXPECT_FLOAT_EQ(e.xform.angle, 30.f);
    EXPECT_TRUE(e.steps.empty());
    EXPECT_EQ(e.mode, XF_None);
}

TEST(TransformUndo, ResetPivotIsOneStep)
{
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    // An offset this small counts as centred already, so no step is added that would appear to do
    // nothing when undone.
    e.pivotOffset = PointT<double>(1e-7, 0);
    e.ResetPivot();
    EXPECT_TRUE(e.steps.empty());
    e.pivotOffset = PointT<double>(10, -4);
    // The offset and the handle describe the same pivot and have to be set together: 50 + 10 = 60
    // and 25 - 4 = 21.
    e.handlePoints[8] = PointT<double>(60, 21);
    e.ResetPivot();
    ASSERT_EQ(e.steps.size(), 1u);
    EXPECT_TRUE(near(e.pivotOffset, PointT<double>(0, 0)));
    EXPECT_TRUE(near(e.handlePoints[8], PointT<double>(50, 25)));
    // Undo takes the pivot branch of ApplyHistory, which swaps the old offset back in.
    e.undo();
    EXPECT_TRUE(near(e.pivotOffset, PointT<double>(10, -4)));
}

}  // namespace
}  // namespace XFormTest

namespace XFormTest {
namespace {

// The image points a drag of handle h snaps: all eight handles for a move, the handle alone at a
// scaled corner, the handle and its two neighbours otherwise.
std::vector<PointT<double>> snappedPoints(const GeoEngine& e, int32_t kind, int h)
{
    std::vector<PointT<double>> out;
    if (kind == XF_Move) {
        for (int i = 0; i < 8; ++i) out.push_back(e.xform.forward.map(e.handlePoints[i]));
    } else if (kind == XF_Scale && h % 2 == 0) {
        out.push_back(e.xform.forward.map(e.handlePoints[h]));
    } else {
        // Adding 7 modulo 8 steps back by one without a negative index: handle 0 gives 7, 0 and 1,
        // and handle 3 gives 2, 3 and 4, the whole right side.
        for (int i : {(h + 7) % 8, h, (h + 1) % 8}) out.push_back(e.xform.forward.map(e.handlePoints[i]));
    }
    return out;
}

}  // namespace

// A drag near a guide stops with the snapped points on the guide, on plain, scaled and turned
// frames alike, for moves, scales at corners and sides and skews: the drag is first made without
// snapping, a guide is put 1.5 image pixels beyond where the dragged handle went (across the
// axis it moved along most), and the snapped drag must end with one of its points exactly on it.
TEST(TransformDrag, SnappedDragsEndOnTheGuide)
{
    struct Frame {
        const char* name;
        double scale;
        float angle;
    };
    const Frame frames[] = {{"plain", 1, 0}, {"scaled", 1.125, 0}, {"turned 30", 1, 30},
                            {"turned 90", 1, 90}, {"scaled and turned", 1.25, -20}};
    struct Drag {
        int32_t kind;
        int handle;
        int dx, dy;
    };
    // The horizontal and vertical parts of each drag differ in size, which makes one axis the
    // leading one on an upright frame.
    const Drag drags[] = {{XF_Move, 0, 13, 7},  {XF_Scale, 2, 9, -6}, {XF_Scale, 3, 11, 3},
                          {XF_Skew, 1, 12, 4},  {XF_Skew, 3, 5, 10},  {XF_Skew, 5, -9, 2}};
    FrameRig rig;
    GeoEngine& e = *rig.engine;
    DataView::Assistant* a = rig.window.GetAssistantRW();
    for (const Frame& fr : frames)
        for (const Drag& d : drags) {
            SCOPED_TRACE(testing::Message() << fr.name << " kind " << d.kind << " handle " << d.handle);
            // The engine and window are shared by all combinations, so the guide and geometry of
            // the previous one must be cleared before the unsnapped drag.
            a->SetSnapEnabled(false);
            a->SetGuidelines({});
            e.UpdateContentRect();
            e.xform.scale = PointT<double>(fr.scale, fr.scale);
            e.xform.angle = fr.angle;
            // Scale and angle were written directly, so the matrices have to be rebuilt before any
            // point is mapped through them.
            e.xform.UpdateMatrices();
            const sXFromState start = e.xform;
            const int32_t mode = d.kind == XF_Move ? XF_Move : (kHandleBits[d.handle] | d.kind);
            // A move is pressed at the pivot, inside the frame; the other kinds are pressed on
            // their own handle.
            const PointT<int> at = d.kind == XF_Move ? e.screenOf(e.xform.pivot) : e.screenOf(e.handlePoints[d.handle]);
            const PointT<int> to = plus(at, d.dx, d.dy);
            // Unsnapped.
            const int h = d.kind == XF_Move ? 0 : d.handle;
            const PointT<double> before = start.forward.map(e.handlePoints[h]);
            e.press(mode, at);
            e.UpdateShapeByMouse(to);
            const PointT<double> after = e.xform.forward.map(e.handlePoints[h]);
            // The axis is chosen from the path in the image and not from the mouse offset, since
            // on a turned frame a skew or side scale can move the handle in another direction than
            // the mouse.
            const bool vertical = std::fabs(after.x - before.x) >= std::fabs(after.y - before.y);
            // If the handle went from x = 110 to x = 123, the guide is put at 124.5. It is near
            // enough to catch the drag, yet a drag that does not snap would leave the handle 1.5
            // short.
            const double guide = (vertical ? after.x : after.y) + 1.5;
            // Snapped, from the same start.
            e.xform = start;
            a->SetSnapEnabled(true);
            a->SetSnapMode(DataView::SnapModes(DataView::SnapGuides));
            // A vertical guide fixes x and a horizontal one fixes y, so the position given is the
            // coordinate along the axis chosen above.
            a->SetGuidelines({{guide, vertical ? Qt::Vertical : Qt::Horizontal}});
            a->SetGuidelinesEnabled(true);
            e.press(mode, at);
            e.UpdateShapeByMouse(to);
            EXPECT_TRUE(matchesOracle(e.xform));
            double nearest = 1e9;
            // Snapping may bring any of the candidate points to the guide, not necessarily the
            // dragged handle, so the closest one decides.
            for (const PointT<double>& q : snappedPoints(e, d.kind, h))
                nearest = std::min(nearest, std::fabs((vertical ? q.x : q.y) - guide));
            EXPECT_LT(nearest, 1e-6) << (vertical ? "vertical" : "horizontal") << " guide at " << guide;
        }
}

}  // namespace XFormTest
