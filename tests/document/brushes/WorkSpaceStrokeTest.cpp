// Strokes against the real document workspace: one stroke is one history step, undo restores
// the layer bit for bit, a cancelled stroke leaves no step, and the last stroke point travels
// with undo.
#include <gtest/gtest.h>

#include <QColor>

#include "FakeBrushDocument.h"
#include "document/brushes/ColorBrushStroke.h"
#include "document/brushes/EditPermission.h"
#include "document/brushes/WorkSpaceBrushDocument.h"
#include "document/layers/RasterLayer.h"
#include "document/workspace/WorkSpace.h"

namespace Nemro::BrushTest {
namespace WorkSpaceStrokeTestLocal {

namespace Doc = Nemro::Document;

// Every node carries full pressure, so pen pressure is not a variable in these tests. A test that
// paints two strokes must number them itself, since stroke defaults to 1.
NodeInfo node(float x, float y, int kind, int stroke = 1)
{
    NodeInfo n;
    n.x = x, n.y = y, n.kind = kind, n.stroke = stroke;
    n.tablet.pressure = 1.0f;
    return n;
}

// The member order matters: adapter is built on ws and so has to follow it, and on destruction
// brush goes first, then adapter, then ws.
struct WorkSpaceRig {
    Doc::WorkSpace ws;
    WorkSpaceBrushDocument adapter{ws};
    ColorBrushStroke brush{ColorBrushMode};
    PixelPlane original;

    explicit WorkSpaceRig(int type)
    {
        const ChannelSet rgba{Red, Green, Blue, Alpha};
        Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
        d->SetSize({130, 70});
        d->SetChannelSet(rgba);
        d->SetChannelType(type);
        original = patternPlane(rgba, type, {130, 70});
        auto* layer = new Doc::RasterLayer;
        // The layer receives a PixelPlane object of its own, while original stays in the rig as
        // the reference that samePlanes compares with.
        layer->SetPlane(PixelPlane::shared_ptr_t(new PixelPlane(original)));
        Doc::shared_ptr<Doc::Layer> l(layer);
        const unsigned id = d->internalAddLayer(l, 0, 0, Doc::InsertAbove);
        Doc::snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
        // No test here records more than two steps, so a limit of 20 cannot push one out and spoil
        // the CanUndo checks.
        ws.SetUndoMaxSize(20);
        // The id comes from internalAddLayer, and layerPlane() later finds its plane through the
        // active layer, so this has to precede any painting or comparing.
        ws.SetSingleActiveLayer(id);
        adapter.setWorkingChannels(rgba);
        brush.setDocument(&adapter);
        brush.setEditPermitted(true);
        brush.setHistoryTexts("Color Brush", "tools/brush");
        brush.setColor(ColorExchange(QColor(10, 200, 30)));
        brush.brush.diameter = 21;
        brush.updateDataInfo();
    }
    const PixelPlane& layerPlane() const { return *adapter.rasterLayerPlane(adapter.activeLayer()); }
    // Queues the whole batch before a single prepare and evaluate, so one call is one job.
    // TransactionParams has to see a press before that press is queued. A stroke may be spread
    // over several calls, its press in one and its release in a later one.
    void run(std::initializer_list<NodeInfo> nodes)
    {
        for (const NodeInfo& n : nodes) {
            if (n.kind == NodeInfo::Press || n.kind == NodeInfo::LinePress) brush.TransactionParams(n);
            brush.queueNode(n);
        }
        if (brush.prepareJobData()) brush.evalJob();
    }
};

// Compares alpha as well as the colours and stops at the first channel that differs. Both planes
// must hold all four channels, because the pointers are dereferenced unchecked.
bool samePlanes(const PixelPlane& a, const PixelPlane& b)
{
    for (Channel c : {Red, Green, Blue, Alpha})
        if (!sameChannel(*a.channelReadOnly(c), *b.channelReadOnly(c))) return false;
    return true;
}

TEST(WorkSpaceStroke, OneStrokeIsOneUndoStep)
{
    for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)}) {
        WorkSpaceRig rig(type);
        ASSERT_NE(rig.adapter.activeLayer(), 0u);
        EXPECT_FALSE(rig.ws.CanUndo());
        // The stroke is split over two jobs on purpose: the transaction has to stay open between
        // them and still end as one step.
        rig.run({node(60, 30, NodeInfo::Press), node(70, 35, NodeInfo::Move)});
        rig.run({node(80, 40, NodeInfo::Move), node(80, 40, NodeInfo::Release)});
        EXPECT_FALSE(rig.ws.InTransaction());
        ASSERT_TRUE(rig.ws.CanUndo());
        EXPECT_FALSE(samePlanes(rig.layerPlane(), rig.original));
        // Only the pixels under the tip changed.
        const double far = sampleAt(*rig.layerPlane().channelReadOnly(Green), 5, 5);
        // The nearest node is (60, 30), about 60 pixels away, while a tip of diameter 21 reaches
        // only some 10.
        EXPECT_EQ(far, sampleAt(*rig.original.channelReadOnly(Green), 5, 5));
        EXPECT_FALSE(rig.adapter.takeInvalidated().isEmpty());
        rig.ws.Undo();
        // One Undo empties the history, which proves that both jobs went into the same step.
        EXPECT_FALSE(rig.ws.CanUndo());
        EXPECT_TRUE(samePlanes(rig.layerPlane(), rig.original)) << type;
        rig.ws.Redo();
        EXPECT_FALSE(samePlanes(rig.layerPlane(), rig.original));
    }
}

TEST(WorkSpaceStroke, CancelledStrokeLeavesNoStep)
{
    // Lets the stroke run until its first request, then reports the job as disabled. The count is
    // raised before the request is forwarded, so the handler already finds the job cancelled: 0 <
    // 1 holds before, 1 < 1 fails after. It is declared ahead of the rig and therefore outlives
    // the brush that points to it.
    struct CancelJob : StrokeJob {
        MaskBrushStroke* stroke = nullptr;
        int requests = 0;
        bool IsEnabledJobContext() const override { return requests < 1; }
        void SendSignalToGUI(int code, const void* data) override
        {
            ++requests;
            stroke->handleRequest(code, data);
        }
    } job;
    WorkSpaceRig rig(TypeUInt8);
    job.stroke = &rig.brush;
    rig.brush.setJob(&job);
    // There is no release in this batch, so it is the cancellation that must close the transaction
    // and put the pixels back.
    rig.run({node(20, 20, NodeInfo::Press), node(100, 50, NodeInfo::Move)});
    EXPECT_FALSE(rig.ws.InTransaction());
    EXPECT_FALSE(rig.ws.CanUndo());
    EXPECT_TRUE(samePlanes(rig.layerPlane(), rig.original));
}

TEST(WorkSpaceStroke, EditPermissionReadsTheSnapshot)
{
    WorkSpaceRig rig(TypeUInt8);
    const BrushFamilyFlags brush;
    EditTargetState s = rig.adapter.editTargetState(true);
    EXPECT_EQ(s.layerKind, 1);
    EXPECT_TRUE(s.layerVisible);
    EXPECT_TRUE(CheckEditPermission(s, brush).enabled);
    rig.ws.BeginTransaction("Lock", QString(), Doc::BM_Command);
    rig.ws.SetLayerLocks(rig.adapter.activeLayer(), Doc::LayerLocks(16));
    rig.ws.Commit();
    // The state is held by value, so the copy taken before the lock has to be replaced to show it.
    s = rig.adapter.editTargetState(true);
    const EditPermission p = CheckEditPermission(s, brush);
    EXPECT_FALSE(p.enabled);
    EXPECT_STREQ(p.key, "All layer data locked");
}

// Each press and release pair is a step of its own, so undo walks the point back from 40 to 20 and
// then to none, the state before the first stroke.
TEST(WorkSpaceStroke, LastPointTravelsWithUndo)
{
    WorkSpaceRig rig(TypeUInt8);
    float x = 0, y = 0;
    EXPECT_FALSE(rig.adapter.lastPoint(x, y));
    rig.run({node(20, 20, NodeInfo::Press), node(20, 20, NodeInfo::Release)});
    rig.run({node(40, 30, NodeInfo::Press, 2), node(40, 30, NodeInfo::Release, 2)});
    ASSERT_TRUE(rig.adapter.lastPoint(x, y));
    EXPECT_EQ(x, 40);
    rig.ws.Undo();
    ASSERT_TRUE(rig.adapter.lastPoint(x, y));
    EXPECT_EQ(x, 20);
    rig.ws.Undo();
    EXPECT_FALSE(rig.adapter.lastPoint(x, y));
}

}  // namespace WorkSpaceStrokeTestLocal
}  // namespace Nemro::BrushTest
