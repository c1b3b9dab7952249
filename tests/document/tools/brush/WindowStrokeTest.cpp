// Brush tools made current in a workspace shown in an image window on the offscreen platform:
// strokes painted through synthesised tablet and mouse events on the master viewport change
// exactly the pixels a direct rendering of the same nodes changes, one undo restores the layer
// bit for bit, and cancel, refusal and line presses behave as a user expects.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QTabletEvent>
#include <QTest>
#include <QTranslator>

#include "FakeBrushDocument.h"
#include "support/ToolWindow.h"
#include "dataview/ImageWindow.h"
#include "document/brushes/WorkSpaceBrushDocument.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/tools/brush/ColorBrushTools.h"
#include "document/workspace/UndoRedoTree.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "gui/ParamRows.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include <QSpinBox>

namespace Nemro::BrushTest {
namespace {

namespace Doc = Nemro::Document;

using TestSupport::waitFor;

// Sends synthesised pen, mouse and key input to brush tools in an image window and checks pixels,
// history and tool state. WindowRig builds the window, the document and the current tool, and
// directStroke renders a reference image without them. Strokes are painted by jobs that finish
// after the events return, so a test sends its events, polls with waitFor until the rig is idle,
// and reads the layer or the history after that. Comparisons go through samePlanes, which demands
// equal channels with no tolerance.
bool samePlanes(const PixelPlane& a, const PixelPlane& b)
{
    for (Channel c : a.channelSet(ChannelFilter(7)))
        if (!sameChannel(*a.channelReadOnly(c), *b.channelReadOnly(c))) return false;
    return true;
}

using TestSupport::rasterDocument;

// A colour brush that keeps the pen data of each stroke's press.
class PenProbe : public ColorBrushTool {
public:
    // One entry per press, so the size also tells how many strokes were begun.
    std::vector<TabletInfo> presses;

protected:
    // Records the pen data and then forwards to the base class, so the stroke goes on as with the
    // plain tool.
    void TransactionParams(const NodeInfo& node) override
    {
        presses.push_back(node.tablet);
        ColorBrushTool::TransactionParams(node);
    }
};

// A document with one raster layer in a workspace shown in an image window, the tool current.
struct WindowRig : TestSupport::ToolWindowRig<c_ColorBrushTool> {
    // The layer's content before any stroke, against which undo and cancel are checked.
    PixelPlane original;

    // The colour set here and the diameter of 15 must agree with what directStroke uses, or the
    // pixel comparison fails for reasons that have nothing to do with the events.
    WindowRig(c_ColorBrushTool* t, int type, SizeT<int> size = {120, 90}) : ToolWindowRig(t)
    {
        const ChannelSet rgba{Red, Green, Blue, Alpha};
        original = patternPlane(rgba, type, size);
        // rasterDocument also fills layerId, so the id is valid from here on and not before.
        show(rasterDocument(original, size, type, layerId));
        tool->setColor(ColorExchange(QColor(10, 200, 30)));
        tool->params.diameter = 15;
        start();
    }
    // Returns the workspace's plane by reference, not a snapshot. A test that needs the content of
    // a certain moment has to copy it, as is done with the painted layer further down.
    const PixelPlane& layer() const { return *ws.RasterLayerPlane(layerId); }

    // On a release the left button is still the one that caused the event, but no button is held
    // any more; for the other types it is both.
    void tablet(QEvent::Type type, QPoint p, double pressure)
    {
        QTabletEvent e(type, QPointF(p), QPointF(viewport()->mapToGlobal(p)), QTabletEvent::Stylus, QTabletEvent::Pen,
                       pressure, 0, 0, 0.0, 0.0, 0, Qt::NoModifier, 1, Qt::LeftButton,
                       type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
        // sendEvent delivers before it returns, so the event may live on the stack, and the mouse
        // event sent next is sure to arrive after it.
        QApplication::sendEvent(viewport(), &e);
    }
    // A pen stroke: each position as a tablet event followed by the mouse event made from it.
    void penStroke(const std::vector<QPoint>& points, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        for (size_t i = 0; i < points.size(); ++i) {
            const bool first = i == 0;
            tablet(first ? QEvent::TabletPress : QEvent::TabletMove, points[i], 0.8);
            mouse(first ? QEvent::MouseButtonPress : QEvent::MouseMove, points[i], mods);
        }
        // The release repeats the last point with pressure 0. The reference node list ends with a
        // repeated node too, so both strokes have the same shape.
        tablet(QEvent::TabletRelease, points.back(), 0.0);
        mouse(QEvent::MouseButtonRelease, points.back(), mods);
    }
};

// The same nodes rendered straight through the stroke object on an equal workspace.
PixelPlane directStroke(const PixelPlane& original, SizeT<int> size, int type, const std::vector<NodeInfo>& nodes,
                        int diameter)
{
    // A second workspace with the same original content, so the reference depends on no window,
    // tool or event.
    Doc::WorkSpace ws;
    unsigned id = 0;
    ws.SetDocuments(rasterDocument(original, size, type, id), "doc", true);
    ws.SetSingleActiveLayer(id);
    WorkSpaceBrushDocument adapter(ws);
    ColorBrushStroke brush(ColorBrushMode);
    brush.setDocument(&adapter);
    brush.setEditPermitted(true);
    brush.setColor(ColorExchange(QColor(10, 200, 30)));
    brush.brush.diameter = diameter;
    brush.updateDataInfo();
    // The nodes are evaluated in a single pass here, while the window may spread the same stroke
    // over several. Equal pixels therefore also mean that pass boundaries leave no trace in the
    // image.
    for (const NodeInfo& n : nodes) {
        if (n.kind == NodeInfo::Press) brush.TransactionParams(n);
        brush.queueNode(n);
    }
    if (brush.prepareJobData()) brush.evalJob();
    // The return by value copies the plane before ws is destroyed.
    return *ws.RasterLayerPlane(id);
}

TEST(BrushWindow, PenStrokeChangesExactlyThePixelsUnderTheTipAndOneUndoRestoresThem)
{
    // The exact comparison is repeated at 8 bits, 16 bits and float, since the two renderings have
    // to agree at each depth.
    for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)}) {
        auto* probe = new PenProbe;
        WindowRig rig(probe, type);
        ASSERT_TRUE(rig.viewport());
        ASSERT_GT(rig.viewport()->BaseImageSize().width, 0);
        ASSERT_TRUE(rig.tool->isEnabled()) << rig.tool->refusalText().toStdString();
        const std::vector<QPoint> path = {rig.at(20, 30), rig.at(40, 35), rig.at(70, 50), rig.at(90, 52)};
        rig.penStroke(path);
        ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
        ASSERT_TRUE(rig.ws.CanUndo());
        ASSERT_EQ(probe->presses.size(), 1u);
        EXPECT_FLOAT_EQ(probe->presses[0].pressure, 0.8f) << "the pen's pressure reaches the stroke";
        EXPECT_EQ(probe->presses[0].pointerType, int(QTabletEvent::Pen));

        std::vector<NodeInfo> nodes;
        for (size_t i = 0; i < path.size(); ++i) {
            // The path consists of whole viewport pixels, so image positions are converted back
            // from those pixels. Using 20, 30 and the other numbers directly could miss by a
            // rounding step, and the comparison is exact.
            const PointT<double> im = rig.viewport()->Viewport2Image(PointT<double>(path[i].x(), path[i].y()));
            NodeInfo n;
            n.x = float(im.x), n.y = float(im.y), n.stroke = 1, n.tablet.pressure = 0.8f;
            n.kind = i == 0 ? NodeInfo::Press : NodeInfo::Move;
            nodes.push_back(n);
        }
        // Four path points make five nodes: a press, three moves and a release at the place of the
        // last move.
        NodeInfo last = nodes.back();
        last.kind = NodeInfo::Release;
        nodes.push_back(last);
        const PixelPlane expected = directStroke(rig.original, {120, 90}, type, nodes, 15);
        // Guards the next comparison, which would also hold if neither rendering had painted
        // anything.
        EXPECT_FALSE(samePlanes(expected, rig.original));
        EXPECT_TRUE(samePlanes(rig.layer(), expected)) << type;

        rig.ws.Undo();
        EXPECT_TRUE(samePlanes(rig.layer(), rig.original)) << type;
        // Nothing is left to undo after one step, so the whole stroke was a single history entry.
        EXPECT_FALSE(rig.ws.CanUndo());
    }
}

TEST(BrushWindow, EscapeDuringAStrokeRollsItBackWithoutAHistoryStep)
{
    WindowRig rig(new ColorBrushTool, TypeUInt8);
    ASSERT_TRUE(rig.tool->isEnabled());
    rig.mouse(QEvent::MouseButtonPress, rig.at(20, 20));
    rig.mouse(QEvent::MouseMove, rig.at(60, 40));
    // Waits for an open transaction and an idle job, so that Escape meets a stroke that has really
    // begun and not one still in the queue.
    ASSERT_TRUE(waitFor([&] { return rig.tool->strokeInTransaction() && !rig.tool->JobInProcessing(); }));
    bool handled = false;
    rig.tool->OnKeyRelease(Qt::Key_Escape, Qt::NoModifier, false, handled, 0);
    EXPECT_TRUE(handled);
    ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
    EXPECT_FALSE(rig.ws.CanUndo());
    EXPECT_TRUE(samePlanes(rig.layer(), rig.original));
    // The release of the cancelled stroke finds no open stroke; the next stroke paints normally.
    rig.mouse(QEvent::MouseButtonRelease, rig.at(60, 40));
    rig.mouse(QEvent::MouseButtonPress, rig.at(30, 30));
    rig.mouse(QEvent::MouseButtonRelease, rig.at(30, 30));
    // Being able to undo is part of the condition, because an idle rig alone does not show that
    // the new stroke was committed.
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.ws.CanUndo(); }));
    // Still true from the first Escape, so it has to be reset for the second check to mean
    // anything.
    handled = false;
    rig.tool->OnKeyRelease(Qt::Key_Escape, Qt::NoModifier, false, handled, 0);
    EXPECT_FALSE(handled) << "Escape without an open stroke is not the brush's";
}

TEST(BrushWindow, ShiftClickDrawsALineFromTheDocumentsLastPoint)
{
    WindowRig rig(new ColorBrushTool, TypeUInt8);
    // A plain click first, to give the Shift click a point from which its line can start.
    rig.mouse(QEvent::MouseButtonPress, rig.at(20, 20));
    rig.mouse(QEvent::MouseButtonRelease, rig.at(20, 20));
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.ws.CanUndo(); }));
    rig.mouse(QEvent::MouseButtonPress, rig.at(80, 60), Qt::ShiftModifier);
    rig.mouse(QEvent::MouseButtonRelease, rig.at(80, 60), Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
    // The middle of the line is painted (the two dabs alone would leave it untouched).
    const double mid = sampleAt(*rig.layer().channelReadOnly(Green), 50, 40);
    // 50, 40 lies halfway between the clicks at 20, 20 and 80, 60, far beyond the reach of about 7
    // pixels that a tip of diameter 15 has at either end.
    EXPECT_NE(mid, sampleAt(*rig.original.channelReadOnly(Green), 50, 40));
    // Takes back the line alone. The first click's dab remains, so the middle sample is compared
    // with the original and not the whole layer.
    rig.ws.Undo();
    EXPECT_EQ(sampleAt(*rig.layer().channelReadOnly(Green), 50, 40), sampleAt(*rig.original.channelReadOnly(Green), 50, 40));
}

// A catalogue that knows one history name.
class HistoryCatalogue : public QTranslator {
public:
    // A null string tells Qt that this catalogue has no entry, and the source text is then used.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) == "UndoRedo" && QByteArray(source) == "Color Brush") return QStringLiteral("Farbpinsel");
        return QString();
    }
};

TEST(BrushWindow, AStrokesHistoryStepKeepsTheToolsNameUntranslatedAndShowsItInTheCurrentLanguage)
{
    HistoryCatalogue german;
    // Installed before the tool exists, so even a name fetched during construction would be the
    // German one; the stored step must come out in English all the same.
    QCoreApplication::installTranslator(&german);
    WindowRig rig(new ColorBrushTool, TypeUInt8);
    ASSERT_EQ(rig.tool->Name(), QStringLiteral("Farbpinsel"));
    rig.mouse(QEvent::MouseButtonPress, rig.at(20, 20));
    rig.mouse(QEvent::MouseButtonRelease, rig.at(20, 20));
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.ws.CanUndo(); }));
    const Doc::UndoRedo* group = rig.ws.History().ActiveGroup();
    ASSERT_TRUE(group);
    ASSERT_FALSE(group->entries.empty());
    // The newest entry of the active group is the step of the stroke just painted.
    const QString stored = group->entries.back().name;
    EXPECT_EQ(stored, QStringLiteral("Color Brush"));
    EXPECT_EQ(Doc::UndoRedo::DisplayText(stored), QStringLiteral("Farbpinsel"));
    // Back in English the same step reads in English.
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(Doc::UndoRedo::DisplayText(stored), QStringLiteral("Color Brush"));
}

TEST(BrushWindow, FramesWaitForTheDabOfAPressOrMoveButNotForAHoveringCursor)
{
    WindowRig rig(new ColorBrushTool, TypeUInt8);
    ASSERT_TRUE(rig.tool->isEnabled());
    // With a limit this long only the dab, or the pass's report that it placed none, ends a hold.
    rig.tool->dabFrameHoldMs = 600000;
    GPU::FastViewport* vp = rig.viewport();
    // No button is pressed or held in this move, which makes it hovering and not part of a stroke.
    TestSupport::sendMouse(vp, QEvent::MouseMove, rig.at(30, 30), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(vp->FramesHeld()) << "the hovering cursor's frame goes at once";
    const double before = sampleAt(*rig.layer().channelReadOnly(Green), 20, 20);
    rig.mouse(QEvent::MouseButtonPress, rig.at(20, 20));
    // Checked before the event loop runs again: the hold has to be in place by the time the press
    // handler returns.
    EXPECT_TRUE(vp->FramesHeld());
    ASSERT_TRUE(waitFor([&] { return !vp->FramesHeld(); })) << "the dab's image change ends the hold";
    // With the long limit, the end of the hold together with a changed pixel shows that the dab
    // released the frames.
    EXPECT_NE(sampleAt(*rig.layer().channelReadOnly(Green), 20, 20), before);
    rig.mouse(QEvent::MouseMove, rig.at(60, 40));
    EXPECT_TRUE(vp->FramesHeld());
    ASSERT_TRUE(waitFor([&] { return !vp->FramesHeld(); }));
    rig.mouse(QEvent::MouseButtonRelease, rig.at(60, 40));
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.ws.CanUndo(); }));
    EXPECT_FALSE(vp->FramesHeld());
    // A press beside the image places no dab: the end of its pass lets the frames go.
    const QPoint corner = rig.at(0, 0);
    // 20 viewport pixels up and left of the image's corner. At a scale of 1:1 this exceeds the
    // tip's radius of 7.5, so the tip does not touch the image.
    const QPoint outside(corner.x() - 20, corner.y() - 20);
    ASSERT_GE(outside.x(), 0) << "the view shows the image with a margin";
    ASSERT_GE(outside.y(), 0);
    // A copy, because layer() would otherwise follow later changes and the comparison below would
    // compare the plane with itself.
    const PixelPlane painted = rig.layer();
    rig.mouse(QEvent::MouseButtonPress, outside);
    EXPECT_TRUE(vp->FramesHeld());
    ASSERT_TRUE(waitFor([&] { return !vp->FramesHeld(); }));
    EXPECT_TRUE(samePlanes(rig.layer(), painted));
    rig.mouse(QEvent::MouseButtonRelease, outside);
    ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
}

TEST(BrushWindow, RefusedTargetQueuesNothingAndShowsTheRefusalCursor)
{
    WindowRig rig(new ColorBrushTool, TypeUInt8);
    // The lock is set in a transaction of its own, which gives the history the one step counted
    // below.
    rig.ws.BeginTransaction("Lock", QString(), Doc::BM_Command);
    rig.ws.SetLayerLocks(rig.layerId, Doc::LayerLocks(16));
    rig.ws.Commit();
    // Notifies the tool directly, so its state can be checked in the next line without waiting.
    rig.tool->OnWorkSpaceChanges(0x40);
    ASSERT_FALSE(rig.tool->isEnabled());
    EXPECT_STREQ(rig.tool->refusalKey(), "All layer data locked");
    EXPECT_EQ(rig.tool->refusalText().toStdString(), "The layer is locked! To edit the layer please unlock it. ");
    // Strokes on the refused target do nothing (the refusal's message box is not opened here:
    // the press is driven below the box through the move and release paths).
    bool handled = false;
    rig.tool->OnMouseMove(DataView::PointT<int>(30, 30), Qt::LeftButton, Qt::NoModifier, handled, 0, nullptr);
    rig.tool->OnMouseRelease(DataView::PointT<int>(30, 30), Qt::NoButton, Qt::NoModifier, Qt::LeftButton, handled, 0, nullptr);
    EXPECT_FALSE(handled);
    QApplication::processEvents();
    EXPECT_EQ(rig.tool->strokeCounter(), 0);
    const int steps = rig.ws.CanUndo() ? 1 : 0;
    EXPECT_EQ(steps, 1) << "only the lock itself";

    // A press shows the refusal in a message box titled with the tool's name, and paints nothing.
    QString title, text;
    // Scheduled before the press, because the press does not return while the message box is open;
    // the timer fires inside the box's own event loop. If no box is active by then, title and text
    // stay empty and the checks below fail.
    QTimer::singleShot(200, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    rig.mouse(QEvent::MouseButtonPress, rig.at(30, 30));
    EXPECT_EQ(title, "Color Brush");
    EXPECT_EQ(text.toStdString(), "The layer is locked! To edit the layer please unlock it. ");
    rig.mouse(QEvent::MouseButtonRelease, rig.at(30, 30));
    QApplication::processEvents();
    // The counter is still 0 after a full press and release, so the refused press never became a
    // stroke.
    EXPECT_EQ(rig.tool->strokeCounter(), 0);
    EXPECT_TRUE(samePlanes(rig.layer(), rig.original));
}

}  // namespace
}  // namespace Nemro::BrushTest

namespace Nemro::BrushTest {
namespace {

TEST(BrushWindow, RightClickOpensTheContextPopupAndEscapePutsTheValuesBack)
{
    auto* tool = new ColorBrushTool;
    WindowRig rig(tool, TypeUInt8);
    // The full panel has to exist, since its diameter row is compared with the popup's below.
    rig.tool->MakePropertyUI();
    QTest::mouseClick(rig.viewport(), Qt::RightButton, Qt::ShiftModifier, rig.at(30, 30));
    QApplication::processEvents();
    EXPECT_FALSE(rig.tool->twin().contextPanel()) << "a right click with Shift is not the popup's";
    QTest::mouseClick(rig.viewport(), Qt::RightButton, Qt::NoModifier, rig.at(30, 30));
    ASSERT_TRUE(waitFor([&] { return rig.tool->twin().contextPanel() && rig.tool->twin().contextPanel()->isVisible(); }));
    QWidget* popup = rig.tool->twin().contextPanel();
    auto* size = popup->findChild<PowerParam*>("Diameter");
    ASSERT_TRUE(size);
    EXPECT_EQ(size->intValue(), 15);
    // Selecting the old text makes the typed digits replace 15 instead of being added to it.
    size->spinBox()->selectAll();
    QTest::keyClicks(size->spinBox(), "90");
    // The row reports a value once typing rests (Enter would accept and close the popup).
    EXPECT_EQ(rig.tool->diameterRow()->intValue(), 90) << "the full panel follows the popup row at once";
    EXPECT_TRUE(waitFor([&] { return rig.tool->params.diameter == 90; })) << "a popup change reaches the tool";
    // The same popup is still open, so typing a value neither closed nor rebuilt it.
    EXPECT_EQ(rig.tool->twin().contextPanel(), popup);
    QTest::keyClick(popup, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !rig.tool->twin().contextPanel(); }));
    EXPECT_EQ(rig.tool->params.diameter, 15) << "Escape restores the values of the popup's opening";
    EXPECT_EQ(rig.tool->diameterRow()->intValue(), 15);
}

}  // namespace
}  // namespace Nemro::BrushTest

namespace Nemro::BrushTest {
namespace {

TEST(BrushWindow, ChangingToolsWithTheButtonHeldEndsTheStrokeWithItsHistoryStep)
{
    WindowRig rig(new ColorBrushTool, TypeUInt16);
    rig.mouse(QEvent::MouseButtonPress, rig.at(20, 20));
    rig.mouse(QEvent::MouseMove, rig.at(70, 40));
    // As in the Escape test, the tool change has to meet a stroke with an open transaction and
    // painted pixels.
    ASSERT_TRUE(waitFor([&] { return rig.tool->strokeInTransaction() && !rig.tool->JobInProcessing(); }));
    const SmartPtr<c_ColorBrushTool> other(new EraseBrushTool);
    // The checks that follow use no waitFor: the old tool must have ended its stroke by the time
    // SetTool returns. rig.tool still refers to the old tool, so its state can be read afterwards.
    rig.ws.SetTool(SmartPtr<Doc::WorkSpaceTool>(other.get()));
    EXPECT_FALSE(rig.ws.InTransaction()) << "no transaction is left open behind the tool";
    EXPECT_FALSE(rig.tool->strokeInTransaction());
    ASSERT_TRUE(rig.ws.CanUndo()) << "what was painted is kept as one step";
    EXPECT_FALSE(samePlanes(rig.layer(), rig.original));
    // One undo brings back the original, so the interrupted stroke was kept as a single step and
    // not in pieces.
    rig.ws.Undo();
    EXPECT_TRUE(samePlanes(rig.layer(), rig.original));
}

}  // namespace
}  // namespace Nemro::BrushTest

namespace Nemro::BrushTest {
namespace {

TEST(BrushWindow, AutoRepeatRunsWhileTheButtonIsHeldWithoutModifiers)
{
    auto* spray = new SprayBrushTool;
    WindowRig rig(spray, TypeUInt8);
    EXPECT_EQ(spray->params.autoRepeat, 200);
    rig.mouse(QEvent::MouseButtonPress, rig.at(40, 40));
    QTimer& timer = spray->autoRepeatTimer();
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 200);
    EXPECT_FALSE(timer.isSingleShot()) << "one repeat node per interval while the pointer rests";
    // Resting: the timer's repeat nodes add spray where the pointer rests.
    QTest::qWait(700);
    rig.mouse(QEvent::MouseButtonRelease, rig.at(40, 40));
    // The release stops the timer while it is being handled, before the remaining jobs have
    // finished.
    EXPECT_FALSE(timer.isActive());
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.ws.CanUndo(); }));
    rig.mouse(QEvent::MouseButtonPress, rig.at(60, 40), Qt::ControlModifier);
    EXPECT_FALSE(timer.isActive()) << "a press with a modifier starts no auto-repeat";
    rig.mouse(QEvent::MouseButtonRelease, rig.at(60, 40), Qt::ControlModifier);
    // Lets the last stroke finish before the rig is taken down.
    ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
}

}  // namespace
}  // namespace Nemro::BrushTest
