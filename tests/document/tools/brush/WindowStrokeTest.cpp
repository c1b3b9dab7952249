// Brush tools made current in a workspace shown in an image window on the offscreen platform:
// strokes painted through synthesised tablet and mouse events on the master viewport change
// exactly the pixels a direct rendering of the same nodes changes, one undo restores the layer
// bit for bit, and cancel, refusal and line presses behave as a user expects.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QTest>

#include "FakeBrushDocument.h"
#include "dataview/ImageWindow.h"
#include "document/brushes/WorkSpaceBrushDocument.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/tools/brush/ColorBrushTools.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"

namespace Nemro::BrushTest {
namespace {

namespace Doc = Nemro::Document;

template <typename Done>
bool waitFor(Done&& done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 20000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool samePlanes(const PixelPlane& a, const PixelPlane& b)
{
    for (Channel c : a.channelSet(ChannelFilter(7)))
        if (!sameChannel(*a.channelReadOnly(c), *b.channelReadOnly(c))) return false;
    return true;
}

Doc::snapshots_t documentOf(const PixelPlane& plane, SizeT<int> size, int type, unsigned& id)
{
    Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
    d->SetSize(size);
    d->SetChannelSet(plane.channelSet(ChannelFilter(7)));
    d->SetChannelType(type);
    auto* layer = new Doc::RasterLayer;
    layer->SetPlane(PixelPlane::shared_ptr_t(new PixelPlane(plane)));
    Doc::shared_ptr<Doc::Layer> l(layer);
    id = d->internalAddLayer(l, 0, 0, Doc::InsertAbove);
    Doc::snapshots_t s;
    s.records.push_back({d, QString()});
    return s;
}

// A document with one raster layer in a workspace shown in an image window, the tool current.
struct WindowRig {
    DataView::ImageWindow window;
    Doc::WorkSpace ws{std::make_unique<Doc::Detail::cSceneGraph>()};
    SmartPtr<c_ColorBrushTool> tool;
    PixelPlane original;
    unsigned layerId = 0;

    WindowRig(c_ColorBrushTool* t, int type, SizeT<int> size = {120, 90}) : tool(t)
    {
        const ChannelSet rgba{Red, Green, Blue, Alpha};
        original = patternPlane(rgba, type, size);
        ws.SetDocuments(documentOf(original, size, type, layerId), "doc", true);
        ws.SetUndoMaxSize(20);
        ws.SetSingleActiveLayer(layerId);
        window.resize(400, 300);
        window.show();
        ws.SetImageWindow(&window);
        QApplication::processEvents();
        tool->setColor(ColorExchange(QColor(10, 200, 30)));
        tool->params.diameter = 15;
        ws.SetTool(SmartPtr<Doc::WorkSpaceTool>(tool.get()));
    }
    ~WindowRig()
    {
        ws.SetTool(SmartPtr<Doc::WorkSpaceTool>());
        ws.SetImageWindow(nullptr);
    }
    GPU::FastViewport* viewport() const { return window.MasterViewport(); }
    const PixelPlane& layer() const { return *ws.RasterLayerPlane(layerId); }
    // The viewport position of an image point.
    QPoint at(double x, double y) const
    {
        const PointT<double> v = viewport()->Image2Viewport(PointT<double>(x, y));
        return QPoint(int(std::lround(v.x)), int(std::lround(v.y)));
    }
    bool idle() { return !tool->strokeInTransaction() && !ws.InTransaction() && !tool->JobInProcessing(); }

    void tablet(QEvent::Type type, QPoint p, double pressure)
    {
        QTabletEvent e(type, QPointF(p), QPointF(viewport()->mapToGlobal(p)), QTabletEvent::Stylus, QTabletEvent::Pen,
                       pressure, 0, 0, 0.0, 0.0, 0, Qt::NoModifier, 1, Qt::LeftButton,
                       type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
        QApplication::sendEvent(viewport(), &e);
    }
    void mouse(QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(p), QPointF(viewport()->mapToGlobal(p)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, mods);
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
        tablet(QEvent::TabletRelease, points.back(), 0.0);
        mouse(QEvent::MouseButtonRelease, points.back(), mods);
    }
};

// The same nodes rendered straight through the stroke object on an equal workspace.
PixelPlane directStroke(const PixelPlane& original, SizeT<int> size, int type, const std::vector<NodeInfo>& nodes,
                        int diameter)
{
    Doc::WorkSpace ws;
    unsigned id = 0;
    ws.SetDocuments(documentOf(original, size, type, id), "doc", true);
    ws.SetSingleActiveLayer(id);
    WorkSpaceBrushDocument adapter(ws);
    ColorBrushStroke brush(ColorBrushMode);
    brush.setDocument(&adapter);
    brush.setEditPermitted(true);
    brush.setColor(ColorExchange(QColor(10, 200, 30)));
    brush.brush.diameter = diameter;
    brush.updateDataInfo();
    for (const NodeInfo& n : nodes) {
        if (n.kind == NodeInfo::Press) brush.TransactionParams(n);
        brush.queueNode(n);
    }
    if (brush.prepareJobData()) brush.evalJob();
    return *ws.RasterLayerPlane(id);
}

TEST(BrushWindow, PenStrokeChangesExactlyThePixelsUnderTheTipAndOneUndoRestoresThem)
{
    for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)}) {
        WindowRig rig(new ColorBrushTool, type);
        ASSERT_TRUE(rig.viewport());
        ASSERT_GT(rig.viewport()->BaseImageSize().width, 0);
        ASSERT_TRUE(rig.tool->isEnabled()) << rig.tool->refusalText().toStdString();
        const std::vector<QPoint> path = {rig.at(20, 30), rig.at(40, 35), rig.at(70, 50), rig.at(90, 52)};
        rig.penStroke(path);
        ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
        ASSERT_TRUE(rig.ws.CanUndo());

        std::vector<NodeInfo> nodes;
        for (size_t i = 0; i < path.size(); ++i) {
            const PointT<double> im = rig.viewport()->Viewport2Image(PointT<double>(path[i].x(), path[i].y()));
            NodeInfo n;
            n.x = float(im.x), n.y = float(im.y), n.stroke = 1, n.tablet.pressure = 0.8f;
            n.kind = i == 0 ? NodeInfo::Press : NodeInfo::Move;
            nodes.push_back(n);
        }
        NodeInfo last = nodes.back();
        last.kind = NodeInfo::Release;
        nodes.push_back(last);
        const PixelPlane expected = directStroke(rig.original, {120, 90}, type, nodes, 15);
        EXPECT_FALSE(samePlanes(expected, rig.original));
        EXPECT_TRUE(samePlanes(rig.layer(), expected)) << type;

        rig.ws.Undo();
        EXPECT_TRUE(samePlanes(rig.layer(), rig.original)) << type;
        EXPECT_FALSE(rig.ws.CanUndo());
    }
}

TEST(BrushWindow, EscapeDuringAStrokeRollsItBackWithoutAHistoryStep)
{
    WindowRig rig(new ColorBrushTool, TypeUInt8);
    ASSERT_TRUE(rig.tool->isEnabled());
    rig.mouse(QEvent::MouseButtonPress, rig.at(20, 20));
    rig.mouse(QEvent::MouseMove, rig.at(60, 40));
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
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.ws.CanUndo(); }));
    handled = false;
    rig.tool->OnKeyRelease(Qt::Key_Escape, Qt::NoModifier, false, handled, 0);
    EXPECT_FALSE(handled) << "Escape without an open stroke is not the brush's";
}

TEST(BrushWindow, ShiftClickDrawsALineFromTheDocumentsLastPoint)
{
    WindowRig rig(new ColorBrushTool, TypeUInt8);
    rig.mouse(QEvent::MouseButtonPress, rig.at(20, 20));
    rig.mouse(QEvent::MouseButtonRelease, rig.at(20, 20));
    ASSERT_TRUE(waitFor([&] { return rig.idle() && rig.ws.CanUndo(); }));
    rig.mouse(QEvent::MouseButtonPress, rig.at(80, 60), Qt::ShiftModifier);
    rig.mouse(QEvent::MouseButtonRelease, rig.at(80, 60), Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
    // The middle of the line is painted (the two dabs alone would leave it untouched).
    const double mid = sampleAt(*rig.layer().channelReadOnly(Green), 50, 40);
    EXPECT_NE(mid, sampleAt(*rig.original.channelReadOnly(Green), 50, 40));
    rig.ws.Undo();
    EXPECT_EQ(sampleAt(*rig.layer().channelReadOnly(Green), 50, 40), sampleAt(*rig.original.channelReadOnly(Green), 50, 40));
}

TEST(BrushWindow, RefusedTargetQueuesNothingAndShowsTheRefusalCursor)
{
    WindowRig rig(new ColorBrushTool, TypeUInt8);
    rig.ws.BeginTransaction("Lock", QString(), Doc::BM_Command);
    rig.ws.SetLayerLocks(rig.layerId, Doc::LayerLocks(16));
    rig.ws.Commit();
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
}

}  // namespace
}  // namespace Nemro::BrushTest
