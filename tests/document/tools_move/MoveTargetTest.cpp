// What the move tool takes as its target and why it refuses; the hit test over the frame's
// handles, edges and rotation zone with the free-transform request it sends; the guides.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QSignalSpy>

#include "ToolFixture.h"
#include "document/layers/MetaData.h"
#include "document/tools/move/MoveTool.h"
#include "support/ContextCatalogue.h"

namespace MoveTargetTestLocal {

using namespace ToolTest;
using Nemro::Document::Tool::MoveTool;
using XP = Nemro::Document::XFormUtils::sXFromLParam;

namespace {

// The frame stays on by default, since hit tests on its handles, edges and pivot need it visible;
// tests that must not be caught by a handle pass false.
SmartPtr<MoveTool> makeTool(bool autoSelect, bool showBounds = true, bool withoutAlignment = true)
{
    SmartPtr<MoveTool> t(new MoveTool(withoutAlignment));
    QWidget* panel = t->MakePropertyUI();
    panel->findChild<QCheckBox*>(QStringLiteral("ui_chAutoSelect"))->setChecked(autoSelect);
    panel->findChild<QCheckBox*>(QStringLiteral("chShowBounds"))->setChecked(showBounds);
    return t;
}

// Measures 60 x 50, so the frame's edge middles fall at x = 50 and y = 45, and its centre (50, 45)
// is where the pivot sits. The positions in the hit table are worked out from these.
const RectT<int> kLayer(20, 20, 80, 70);

}  // namespace

// Each row sets the active layers first and connects the tool second, since the tool works out its
// target and refusal on connecting. Where a target is found the message is expected empty, and
// where TargetNone is expected the message carries the reason.
TEST(MoveTarget, RefusalsAndTargetsAsATable)
{
    struct Case {
        const char* name;
        std::vector<LayerSpec> layers;
        std::vector<unsigned> active;
        bool autoSelect;
        int target;
        const char* message;
    };
    const LayerLocks none;
    // Auto-select changes the answer in two of these: with nothing active, or with the active
    // layer locked, the tool still reports a layer target, because the layer to move is not known
    // until the press.
    const std::vector<Case> cases = {
        {"one layer", {{0, false, kLayer, {}, 1}}, {1}, false, MoveTool::TargetLayer, ""},
        {"two layers", {{0, false, kLayer, {}, 1}, {0, false, kLayer, {}, 2}}, {1, 2}, false,
         MoveTool::TargetLayers, ""},
        {"a group", {{0, true}, {1, false, kLayer, {}, 2}}, {1}, false, MoveTool::TargetLayers, ""},
        {"group and child normalise to the group", {{0, true}, {1, false, kLayer, {}, 2}}, {1, 2}, false,
         MoveTool::TargetLayers, ""},
        {"nothing selected, auto-select off", {{0, false, kLayer, {}, 1}}, {}, false, MoveTool::TargetNone,
         "No layer selected"},
        {"nothing selected, auto-select on waits for a click", {{0, false, kLayer, {}, 1}}, {}, true,
         MoveTool::TargetLayer, ""},
        {"hidden group", {{0, true, {}, {}, 1, true}, {1, false, kLayer, {}, 2}}, {2}, false, MoveTool::TargetNone,
         "Layer inaccessible"},
        {"all locked", {{0, false, kLayer, {}, 1, false, LayerLocks(LockAll)}}, {1}, false, MoveTool::TargetNone,
         "All layer data locked"},
        {"move locked", {{0, false, kLayer, {}, 1, false, LayerLocks(LockPosition)}}, {1}, false,
         MoveTool::TargetNone, "Layer move locked"},
        {"group with a locked child",
         {{0, true}, {1, false, kLayer, {}, 2, false, LayerLocks(LockPosition)}}, {1}, false, MoveTool::TargetNone,
         "Group contains locked layer"},
        {"locks are quiet with auto-select", {{0, false, kLayer, {}, 1, false, LayerLocks(LockPosition)}}, {1}, true,
         MoveTool::TargetLayer, ""},
    };
    (void)none;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f({100, 100}, c.layers);
        ActiveLayers a;
        a.layers = c.active;
        f.ws().SetActiveLayers(a);
        auto tool = makeTool(c.autoSelect);
        f.setTool(tool);
        EXPECT_EQ(tool->Target(), c.target);
        EXPECT_EQ(tool->RefusalMessage(), QString::fromLatin1(c.message));
    }
}

// Moving a mask: the mask flag of the active layers (set also by the Mask working channel) asks
// for it; a linked mask of a move-locked layer and a linked group mask over a locked child
// refuse (quietly under auto-select); an unlinked mask moves alone whatever its layer's lock.
TEST(MoveTarget, MaskTargetsAndRefusalsAsATable)
{
    // The mask is attached to layer 1 in both cases: the raster layer itself, or the group whose
    // child, layer 2, carries the lock.
    enum Holder { LayerMask, GroupMask };
    struct Case {
        const char* name;
        Holder holder;
        bool linked;
        bool lockLayer;       // move lock on the raster layer (the group's child when there is a group)
        bool maskFlag;        // the active layers' mask flag; otherwise the Mask working channel
        bool autoSelect;
        int target;
        const char* message;
    };
    // What decides is whether the link would drag locked content along: with the link on, moving
    // the mask means moving the locked layer or child too, so it is refused; with the link off the
    // same lock has no bearing and the mask is the target. A linked mask over unlocked content is
    // still moved alone.
    const Case cases[] = {
        {"linked mask of a move-locked layer", LayerMask, true, true, true, false, MoveTool::TargetNone,
         "Layer mask move locked"},
        {"linked mask of a move-locked layer, auto-select", LayerMask, true, true, true, true, MoveTool::TargetLayer,
         ""},
        {"unlinked mask of a move-locked layer moves alone", LayerMask, false, true, true, false,
         MoveTool::TargetLayerMask, ""},
        {"linked mask with the flag moves alone", LayerMask, true, false, true, false, MoveTool::TargetLayerMask, ""},
        // The workspace sets the mask flag with the Mask working channel.
        {"linked mask through the working channel", LayerMask, true, false, false, false, MoveTool::TargetLayerMask,
         ""},
        {"linked group mask over a locked child", GroupMask, true, true, true, false, MoveTool::TargetNone,
         "Group contains locked layer"},
        {"unlinked group mask over a locked child", GroupMask, false, true, true, false, MoveTool::TargetLayerMask,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LayerLocks locks = c.lockLayer ? LayerLocks(LockPosition) : LayerLocks();
        std::vector<LayerSpec> layers;
        if (c.holder == GroupMask)
            layers = {{0, true}, {1, false, kLayer, {}, 2, false, locks}};
        else
            layers = {{0, false, kLayer, {}, 1, false, locks}};
        Fixture f({100, 100}, layers);
        {
            f.ws().BeginTransaction("mask", QString(), BM_Command);
            auto* mask = new DS::DataChannel(SizeT<int>(100, 100), DS::TypeUInt8);
            const uint8_t full = 255;
            mask->fillRect(RectT<int>(10, 10, 60, 60), &full);
            f.ws().SetLayerMask(1, Layer::MaskPtr(mask), PointT<int>(0, 0), c.maskFlag);
            f.ws().SetLayerMaskLinked(1, c.linked);
            f.ws().Commit();
            ASSERT_EQ(f.layer(1)->IsMaskLinked(), c.linked);
        }
        ActiveLayers a;
        a.layers = {1};
        a.maskSelected = c.maskFlag ? 1 : 0;
        f.ws().SetActiveLayers(a);
        // The two ways to ask for the mask are kept apart: with the flag off, the working channel
        // is what points at it. It is set after the active layers, and the check makes sure that
        // the workspace accepted the channel.
        if (!c.maskFlag) {
            f.ws().SetWorkingChannels(DS::ChannelSet{int(DS::Mask)});
            ASSERT_TRUE(f.ws().WorkingChannels().contains(DS::Mask));
        }
        auto tool = makeTool(c.autoSelect);
        f.setTool(tool);
        EXPECT_EQ(tool->Target(), c.target);
        EXPECT_EQ(tool->RefusalMessage(), QString::fromLatin1(c.message));
    }
}

TEST(MoveTarget, SelectionChannelMovesTheSelectionUnlessLocked)
{
    // Both settings must give the same result: with the selection as working channel, auto-select
    // has no say in the target.
    for (bool autoSelect : {false, true}) {
        Fixture f({100, 100}, {{0, false, kLayer, {}, 1}});
        f.select(RectT<int>(10, 10, 50, 40));
        f.ws().SetWorkingChannels(DS::ChannelSet{int(DS::Selection)});
        ASSERT_TRUE(f.ws().WorkingChannels().contains(DS::Selection));
        auto tool = makeTool(autoSelect, false);
        f.setTool(tool);
        EXPECT_EQ(tool->Target(), MoveTool::TargetSelection);
        const shared_ptr<Layer> layer = f.doc().GetLayer(1);
        // Shift with an arrow key moves by 10 pixels, taking (10, 10)-(50, 40) to (20, 10)-(60,
        // 40).
        f.tap(Qt::Key_Right, Qt::ShiftModifier);
        const Selection* s = f.doc().GetSelection(f.ws().ActiveSelection()).get();
        EXPECT_EQ(s->OpacityBounds().translated(s->Offset()), RectT<int>(20, 10, 60, 40));
        EXPECT_EQ(f.doc().GetLayer(1).get(), layer.get());  // only the selection moved

        f.ws().BeginTransaction("lock", QString(), BM_Command);
        f.ws().SetSelectionLocked(f.ws().ActiveSelection(), true);
        f.ws().Commit();
        // The target is worked out again when the tool is connected.
        f.setTool(nullptr);
        f.setTool(tool);
        EXPECT_EQ(tool->Target(), MoveTool::TargetNone);
        EXPECT_EQ(tool->RefusalMessage(), QStringLiteral("Can't move locked selection"));
    }
}

TEST(MoveTarget, PressWithNothingMovableShowsTheRefusal)
{
    Fixture f({100, 100}, {{0, false, kLayer, {}, 1, false, LayerLocks(LockPosition)}});
    auto tool = makeTool(false);
    f.setTool(tool);
    // catchMessages returns the texts shown while the gesture runs, so one entry means that press
    // and release together spoke once.
    const auto texts = f.catchMessages([&] {
        f.press(f.viewOf(50, 50));
        f.release(f.viewOf(50, 50));
    });
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], QStringLiteral("Layer move locked"));
    EXPECT_FALSE(f.ws().InTransaction());
    EXPECT_FALSE(tool->Pressed());
}

TEST(MoveTarget, EmptyLayerHasNoFrameAndAPressSaysSo)
{
    Fixture f({100, 100}, {{0, false, kLayer, RectT<int>(0, 0, 0, 0), 1}});
    // An opaque rectangle outside the plane: no opaque pixel at all.
    f.ws().BeginTransaction("clear", QString(), BM_Command);
    DS::PixelPlane* p = f.ws().rwRasterLayerPlane(1, 0);
    // With no value given, the fill writes zeros, so the layer keeps its raster but has no opaque
    // pixel left. The bounds then have to be marked stale, as the channel was changed directly.
    p->channelReadWrite(DS::Alpha)->fillRect(RectT<int>(0, 0, p->width(), p->height()), nullptr);
    f.ws().rwGetLayer(f.ws().rwDocument(), 1, 0)->SetDirtyOpacityBounds();
    f.ws().Commit();
    auto tool = makeTool(false);
    f.setTool(tool);
    EXPECT_EQ(tool->ContentRect()[2], 0);
    EXPECT_FALSE(tool->Frame().IsVisibleFlag());
    const auto texts = f.catchMessages([&] {
        f.press(f.viewOf(50, 50));
        f.release(f.viewOf(50, 50));
    });
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], QStringLiteral("There are no suitable layers for moving"));
}

TEST(MoveTarget, NothingToMoveHereIsSaidFromTheBrushesCatalogue)
{
    // With auto-select on and no layer selected, a press on no pixel has nothing to move; the
    // refusal is looked up where the tool's other refusals are.
    Fixture f({100, 100}, {{0, false, kLayer, kLayer, 1}});
    f.ws().SetActiveLayers(ActiveLayers());
    // Prefixes texts looked up in the Brushes context with B:, so the expected string shows which
    // context the lookup used, not just that the wording is right.
    Nemro::TestSupport::ContextCatalogue catalogue("Brushes", QStringLiteral("B:"));
    QCoreApplication::installTranslator(&catalogue);
    auto tool = makeTool(true);
    f.setTool(tool);
    const auto texts = f.catchMessages([&] {
        // The layer starts at (20, 20), so (5, 5) hits no pixel, and with no active layer to fall
        // back on there is nothing to drag.
        f.press(f.viewOf(5, 5));
        f.release(f.viewOf(5, 5));
    });
    // Taken out before the first ASSERT, which can leave the function early, so the removal does
    // not hang on the result.
    QCoreApplication::removeTranslator(&catalogue);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], QStringLiteral("B:There are no suitable layers for moving"));
    EXPECT_FALSE(f.ws().InTransaction());
}

TEST(MoveHandles, HitTestAsATableAndFreeTransformRequests)
{
    Fixture f({100, 100}, {{0, false, kLayer, kLayer, 1}});
    auto tool = makeTool(false);
    f.setTool(tool);
    // QSignalSpy stores arguments as QVariant, so the signal's own type has to be registered
    // before the spy is created or its value could not be read back.
    qRegisterMetaType<XP>();
    QSignalSpy spy(tool.get(), &MoveTool::FreeTransform);
    ASSERT_TRUE(tool->Frame().IsVisibleFlag());
    ASSERT_TRUE(tool->HandleDecoration(0).IsVisibleFlag());
    // The frame at zoom 1: view = image + origin of the image in the view.
    const QPoint o = f.viewOf(0, 0);
    auto at = [&](double x, double y) { return PointT<int>(o.x() + int(x), o.y() + int(y)); };
    // A mode joins the side that was hit with the action. The top-left corner gives the same side
    // value for scaling at (21, 21) and rotating at (10, 30); the distance decides the action.
    // From (10, 30) the corner (20, 20) is about 14 pixels away and the left edge's middle (20,
    // 45) about 18, so the corner is named.
    struct Case {
        const char* name;
        PointT<int> view;
        unsigned mode;
    } cases[] = {
        {"inside, away from everything", at(35, 35), MoveTool::ModeMove},
        {"top-left corner", at(21, 21), 0x0900 | MoveTool::ModeScale},
        {"right middle", at(80, 45), 0x1400 | MoveTool::ModeScale},
        {"bottom centre", at(50, 71), 0x2200 | MoveTool::ModeScale},
        {"pivot", at(52, 46), MoveTool::SidePivot | MoveTool::ModeMove},
        {"2 px outside the top edge", at(35, 18), 0x0A00 | MoveTool::ModeSkew},
        {"10 px outside, nearest the top-left corner", at(10, 30), 0x0900 | MoveTool::ModeRotate},
        {"far away", at(5, 95) , MoveTool::ModeMove},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tool->UpdateTransformModeByMouse(c.view, false);
        EXPECT_EQ(tool->TransformMode(), c.mode);
    }
    // A press on a corner asks for the free transform (after the event) and opens nothing.
    const QPoint corner(o.x() + 21, o.y() + 21);
    f.press(corner);
    f.release(corner);
    EXPECT_FALSE(f.ws().InTransaction());
    // The spy may still be empty when release() returns, so the signal has to be waited for before
    // its argument is read.
    ASSERT_TRUE(waitFor([&] { return spy.count() == 1; }));
    const XP p = spy.at(0).at(0).value<XP>();
    EXPECT_EQ(p.target, 2);
    EXPECT_TRUE(p.startDrag);
}

TEST(MoveHandles, BetweenTwoHandlesTheLaterWinsAndThePivotNeedsItsOwnReach)
{
    // A 16 x 40 frame: handles 0 and 1 of the top edge lie 8 view pixels apart.
    const RectT<int> narrow(20, 20, 36, 60);
    Fixture f({100, 100}, {{0, false, narrow, narrow, 1}});
    auto tool = makeTool(false);
    f.setTool(tool);
    const QPoint o = f.viewOf(0, 0);
    // x = 24 is 4 pixels from both the corner at 20 and the edge's middle at 28. The expected side
    // is that of the edge's middle, handle 1, so on equal distance the higher index is kept.
    tool->UpdateTransformModeByMouse(PointT<int>(o.x() + 24, o.y() + 20), false);
    EXPECT_EQ(tool->TransformMode(), 0x0A00u | MoveTool::ModeScale);
    // The pivot (28, 40) 5 pixels away is in reach even when nothing else is.
    tool->UpdateTransformModeByMouse(PointT<int>(o.x() + 33, o.y() + 40), false);
    // From (33, 40) the middle of the right edge at (36, 40) is nearer, at 3 pixels, yet the pivot
    // is the expected answer.
    EXPECT_EQ(tool->TransformMode(), unsigned(MoveTool::SidePivot | MoveTool::ModeMove));
    // 6 pixels from the pivot is one too many, and no other handle is near, so the plain move
    // remains. Together with the check before, this puts the pivot's reach at 5 whole pixels.
    tool->UpdateTransformModeByMouse(PointT<int>(o.x() + 28, o.y() + 46), false);
    EXPECT_EQ(tool->TransformMode(), unsigned(MoveTool::ModeMove));
}

TEST(MoveHandles, FreeTransformNamesTheTargetKind)
{
    struct Case {
        std::vector<LayerSpec> layers;
        std::vector<unsigned> active;
        // Expected value of the request's target field: 2 for one active layer, 3 for two.
        int kind;
    } cases[] = {
        {{{0, false, kLayer, kLayer, 1}}, {1}, 2},
        {{{0, false, kLayer, kLayer, 1}, {0, false, kLayer, kLayer, 2}}, {1, 2}, 3},
    };
    qRegisterMetaType<XP>();
    for (const Case& c : cases) {
        Fixture f({100, 100}, c.layers);
        ActiveLayers a;
        a.layers = c.active;
        f.ws().SetActiveLayers(a);
        auto tool = makeTool(false);
        f.setTool(tool);
        QSignalSpy spy(tool.get(), &MoveTool::FreeTransform);
        const QPoint o = f.viewOf(0, 0);
        f.press(QPoint(o.x() + 80, o.y() + 70));
        f.release(QPoint(o.x() + 80, o.y() + 70));
        ASSERT_TRUE(waitFor([&] { return spy.count() == 1; }));
        EXPECT_EQ(spy.at(0).at(0).value<XP>().target, c.kind);
    }
}

TEST(MoveHandles, ShowBoundsOffHidesTheFrameAndEveryPressMoves)
{
    Fixture f({100, 100}, {{0, false, kLayer, kLayer, 1}});
    auto tool = makeTool(false, false);
    f.setTool(tool);
    EXPECT_FALSE(tool->Frame().IsVisibleFlag());
    EXPECT_FALSE(tool->HandleDecoration(3).IsVisibleFlag());
    const QPoint o = f.viewOf(0, 0);
    // The same corner that scales when the frame is shown gives a plain move here, so the hit test
    // has to leave hidden handles out.
    tool->UpdateTransformModeByMouse(PointT<int>(o.x() + 20, o.y() + 20), false);
    EXPECT_EQ(tool->TransformMode(), unsigned(MoveTool::ModeMove));
    // Switching it on from the panel shows them again.
    tool->MakePropertyUI()->findChild<QCheckBox*>(QStringLiteral("chShowBounds"))->setChecked(true);
    EXPECT_TRUE(tool->Frame().IsVisibleFlag());
    EXPECT_TRUE(tool->HandleDecoration(3).IsVisibleFlag());
}

// Each number is followed by a semicolon, the last one too, and no guides give an empty string.
// The numbers must parse back to the identical double while being as short as that allows: 340.5,
// not 340.500000.
TEST(MoveGuides, TextIsShortestRoundTripForm)
{
    EXPECT_EQ(MoveTool::GuidesText({120, 340.5}), QStringLiteral("120;340.5;"));
    EXPECT_EQ(MoveTool::GuidesText({100.25}), QStringLiteral("100.25;"));
    EXPECT_EQ(MoveTool::GuidesText({}), QString());
    for (double v : {1234.5678, 0.1, 1.0 / 3.0, 98765.4321012, -12.000001}) {
        const QString t = MoveTool::GuidesText({v});
        bool ok = false;
        // chopped(1) removes the closing semicolon before parsing. The comparison has to be exact,
        // as a tolerance would hide lost digits; 1/3 for example needs far more than six.
        EXPECT_EQ(t.chopped(1).toDouble(&ok), v) << t.toStdString();
        EXPECT_TRUE(ok);
    }
}

TEST(MoveGuides, DraggedGuideIsStoredExactlyAndComesBackAfterUndoAndRedo)
{
    Fixture f({2000, 2000}, {{0, false, RectT<int>(0, 0, 10, 10), {}, 1}});
    DataView::Assistant* a = f.window().GetAssistantRW();
    a->SetGuidelinesEnabled(true);
    // The guides are given to the view alone and not stored in the document. That is why undoing
    // the first drag leaves the document without guides and the view ends up with none.
    a->SetGuidelines({{1000.0, Qt::Vertical}, {500.0, Qt::Horizontal}});
    auto tool = makeTool(false);
    f.setTool(tool);
    // Zoom 7 maps view pixels to image positions with many digits.
    f.setZoom(7.0, PointT<double>(1000, 500));
    // 40 view pixels below the crossing of the two guides, so only the vertical one is in reach;
    // at the crossing itself either could be taken.
    const QPoint g = f.viewOf(1000, 500) + QPoint(0, 40);
    tool->UpdateTransformModeByMouse(PointT<int>(g.x(), g.y()), false);
    ASSERT_EQ(tool->GuideIndex(), 0);
    // At zoom 7, 13 view pixels to the left are about 1.86 image pixels, which puts the guide near
    // 998.14, a value with no short decimal form. Rounded text would not bring it back.
    f.drag(g, g + QPoint(-13, 0));
    const double dropped = a->GetGuidelines()[0].position;
    EXPECT_NE(dropped, 1000.0);
    const MetaDataSection* s = f.doc().GetMetaData()->GetSection("/NEMRO").get();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetValue("GuidelinesVert").toString(), MoveTool::GuidesText({dropped}));
    // Dragging the vertical guide stores the horizontal one as well, so the document holds the
    // complete set after the first drag.
    EXPECT_EQ(s->GetValue("GuidelinesHorz").toString(), QStringLiteral("500;"));
    EXPECT_EQ(f.ws().History().ActiveGroup()->entries.back().name, QStringLiteral("Refresh Guidelines"));

    f.ws().Undo();
    f.ws().GuidesToImageWindow();
    EXPECT_EQ(a->GetGuidelines().size(), 0u);  // no guides were stored before the drag
    f.ws().Redo();
    f.ws().GuidesToImageWindow();
    double back = 0;
    for (const auto& guide : a->GetGuidelines())
        if (guide.orientation == Qt::Vertical) back = guide.position;
    EXPECT_EQ(back, dropped);  // bit for bit, not six significant digits
}

TEST(MoveGuides, UndoAndRedoOfAGuideDragMoveTheGuideInTheView)
{
    Fixture f({200, 200}, {{0, false, RectT<int>(0, 0, 10, 10), {}, 1}});
    DataView::Assistant* a = f.window().GetAssistantRW();
    a->SetGuidelinesEnabled(true);
    a->SetGuidelines({{50.0, Qt::Vertical}, {70.0, Qt::Horizontal}});
    auto tool = makeTool(false);
    f.setTool(tool);
    // Two drags: the first stores both guides in the document, the second moves one further.
    f.drag(f.viewOf(50, 120), f.viewOf(50, 120) + QPoint(10, 0));
    const double first = a->GetGuidelines()[0].position;
    const QPoint g = f.viewOf(first, 120);
    f.drag(g, g + QPoint(20, 0));
    const double second = a->GetGuidelines()[0].position;
    ASSERT_NE(first, 50.0);
    ASSERT_NE(second, first);
    // Collects the positions of the vertical guides, so the checks do not depend on where the list
    // keeps the horizontal one, and a doubled or lost guide shows as a wrong length.
    auto vertical = [&] {
        std::vector<double> out;
        for (const auto& guide : a->GetGuidelines())
            if (guide.orientation == Qt::Vertical) out.push_back(guide.position);
        return out;
    };
    f.ws().Undo();  // nothing but the workspace tells the view
    EXPECT_EQ(vertical(), std::vector<double>({first}));
    f.ws().Redo();
    EXPECT_EQ(vertical(), std::vector<double>({second}));
    EXPECT_EQ(a->GetGuidelines().size(), 2u);
}

TEST(MoveGuides, DraggingTheLastVerticalGuideOutDeletesTheValue)
{
    Fixture f({100, 100}, {{0, false, RectT<int>(0, 0, 10, 10), {}, 1}});
    DataView::Assistant* a = f.window().GetAssistantRW();
    a->SetGuidelinesEnabled(true);
    a->SetGuidelines({{50.0, Qt::Vertical}});
    auto tool = makeTool(false);
    f.setTool(tool);
    const QPoint g = f.viewOf(50, 80);
    f.drag(g, g + QPoint(10, 0));
    ASSERT_EQ(f.doc().GetMetaData()->GetSection("/NEMRO")->GetValue("GuidelinesVert").toString(),
              QStringLiteral("60;"));
    const QPoint g2 = f.viewOf(60, 80);
    f.drag(g2, QPoint(-30, g2.y()));  // released outside the view
    EXPECT_TRUE(a->GetGuidelines().empty());
    // The value is removed, not left as an empty string, so the document does not carry a record
    // of guides it no longer has.
    EXPECT_FALSE(f.doc().GetMetaData()->GetSection("/NEMRO")->IsExistValue("GuidelinesVert"));
    EXPECT_EQ(f.ws().History().ActiveGroup()->entries.back().name, QStringLiteral("Delete Guideline"));
}

TEST(MoveGuides, EscapeRestoresTheGuideAndLockedOrHiddenGuidesAreNotPicked)
{
    Fixture f({100, 100}, {{0, false, RectT<int>(0, 0, 100, 100), {}, 1}});
    DataView::Assistant* a = f.window().GetAssistantRW();
    a->SetGuidelinesEnabled(true);
    a->SetGuidelines({{40.0, Qt::Horizontal}});
    // The layer fills the document, so a press on the guide also lands on the layer; the guide has
    // to win.
    auto tool = makeTool(false, false);
    f.setTool(tool);
    const size_t steps = f.ws().History().ActiveGroup()->entries.size();
    const QPoint g = f.viewOf(30, 40);
    f.press(g);
    f.move(g + QPoint(0, 15));
    // The tolerance covers rounding between view and image positions, whereas the position after
    // Escape must be exactly 40, since the old value is put back and not worked out from the
    // mouse.
    EXPECT_NEAR(a->GetGuidelines()[0].position, 55.0, 1.0);
    f.tap(Qt::Key_Escape);
    EXPECT_EQ(a->GetGuidelines()[0].position, 40.0);
    // The button is still down after Escape. Its release must not finish the cancelled drag, or
    // the number of history entries would grow.
    f.release(g + QPoint(0, 15));
    EXPECT_EQ(f.ws().History().ActiveGroup()->entries.size(), steps);

    a->SetGuidelinesLocked(true);
    tool->UpdateTransformModeByMouse(PointT<int>(g.x(), g.y()), false);
    EXPECT_EQ(tool->GuideIndex(), -1);
    // The lock is taken off before the guides are hidden, so the second check rests on the hidden
    // state alone.
    a->SetGuidelinesLocked(false);
    a->SetGuidelinesEnabled(false);
    tool->UpdateTransformModeByMouse(PointT<int>(g.x(), g.y()), false);
    EXPECT_EQ(tool->GuideIndex(), -1);
}

TEST(MoveGuides, NearestGuideWinsAndTiesGoToTheFirst)
{
    Fixture f({100, 100}, {{0, false, RectT<int>(0, 0, 100, 100), {}, 1}});
    DataView::Assistant* a = f.window().GetAssistantRW();
    a->SetGuidelinesEnabled(true);
    a->SetGuidelines({{40.0, Qt::Vertical}, {41.0, Qt::Vertical}, {42.0, Qt::Vertical}});
    auto tool = makeTool(false, false);
    f.setTool(tool);
    const QPoint o = f.viewOf(0, 0);
    tool->UpdateTransformModeByMouse(PointT<int>(o.x() + 41, o.y() + 10), false);
    EXPECT_EQ(tool->GuideIndex(), 1);
    tool->UpdateTransformModeByMouse(PointT<int>(o.x() + 43, o.y() + 10), false);
    EXPECT_EQ(tool->GuideIndex(), 2);
    // At zoom 1 halfway between 40 and 41 falls between two view pixels; at zoom 2 it is a whole
    // one, 1 pixel from each guide, which makes a true tie possible.
    f.setZoom(2.0, PointT<double>(50, 50));
    const QPoint mid = f.viewOf(40.5, 10);  // equally near 40 and 41
    tool->UpdateTransformModeByMouse(PointT<int>(mid.x(), mid.y()), false);
    EXPECT_EQ(tool->GuideIndex(), 0);
}

}  // namespace MoveTargetTestLocal

namespace MoveTargetTestLocal {

// A layer whose transparent pixels are locked keeps them: moving it (whole, or cutting the
// selected pixels out of it, with the mouse or the arrow keys) would uncover or punch out
// transparency, so the press says why and nothing changes.
TEST(MoveTarget, ALayerWithLockedTransparencyIsNotMoved)
{
    struct Case {
        const char* name;
        bool autoSelect;
        bool selection;
    } cases[] = {{"whole layer", false, false}, {"whole layer, auto-select", true, false},
                 {"cut from a selection", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f({100, 100}, {{0, false, kLayer, kLayer, 1, false, LayerLocks(LockTransparency)}});
        if (c.selection) f.select(RectT<int>(30, 30, 50, 50));
        auto tool = makeTool(c.autoSelect);
        f.setTool(tool);
        const shared_ptr<Layer> before = f.doc().GetLayer(1);
        const size_t steps = f.ws().History().ActiveGroup()->entries.size();
        const auto texts = f.catchMessages([&] { f.drag(f.viewOf(40, 40), f.viewOf(60, 45)); });
        // The refusal comes once for the whole gesture and is not repeated for the moves that
        // follow the press.
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], QStringLiteral("Alpha channel is locked on this layer.")) << "the brushes' sentence";
        // The arrow key is another way into the tool than the mouse, so it is tried too; it falls
        // outside catchMessages, and the test asks only that it changes nothing.
        f.tap(Qt::Key_Right);
        EXPECT_FALSE(f.ws().InTransaction());
        EXPECT_EQ(f.ws().History().ActiveGroup()->entries.size(), steps);
        EXPECT_EQ(f.doc().GetLayer(1).get(), before.get()) << "the layer is untouched";
    }
    // Without the lock the same drag moves the layer.
    Fixture f({100, 100}, {{0, false, kLayer, kLayer, 1}});
    // With the lock as the sole difference, the same drag moves the layer by (20, 5) without a
    // message, so the refusals above come from the lock and not from the gesture.
    auto tool = makeTool(false);
    f.setTool(tool);
    const auto texts = f.catchMessages([&] { f.drag(f.viewOf(40, 40), f.viewOf(60, 45)); });
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(f.layer(1)->OpacityBounds().translated(f.layer(1)->Offset()), kLayer.translated(PointT<int>(20, 5)));
}

}  // namespace MoveTargetTestLocal
