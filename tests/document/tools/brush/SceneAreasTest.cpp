// A stroke tells the workspace's render graph which areas of its layer it changed, pass by pass,
// without announcing a workspace change (which would make the brush refresh its copies).
#include <gtest/gtest.h>

#include <QColor>

#include "FakeBrushDocument.h"
#include "document/brushes/ColorBrushStroke.h"
#include "document/brushes/WorkSpaceBrushDocument.h"
#include "document/layers/RasterLayer.h"
#include "document/workspace/RenderGraph.h"
#include "document/workspace/WorkSpace.h"

namespace Nemro::BrushTest {
namespace {

namespace Doc = Nemro::Document;

// Paints one colour stroke in two passes on a real workspace and checks the areas that arrive at
// its render graph. AreaGraph does nothing in its other overrides or returns fixed values, and
// keeps what InvalidateLayer is told. The stroke object is driven without a tool: it gets its
// document, edit permission, colour and diameter, then updateDataInfo, and after that each pass
// queues its nodes and evaluates them through WorkSpaceBrushDocument.
struct AreaGraph : Doc::RenderGraph {
    std::vector<std::pair<unsigned, RectT<int>>> areas;  // layer, bounding box of each report
    int BuildTree(const Doc::shared_ptr<Doc::DocumentData>&, unsigned, const Doc::ActiveLayers&, int) override { return 0; }
    void UpdateLayersPtr(unsigned, const Doc::Layer*, bool, const Doc::shared_ptr<Doc::DocumentData>&, int) override {}
    void ResetDocument() override {}
    void GenLayersThumbnail(const Doc::shared_ptr<Doc::DocumentData>&, unsigned, int) override {}
    void UpdateInitLayerPtr() override {}
    void Clear() override {}
    bool IsValid() const override { return true; }
    void Validate(bool) override {}
    void SetActiveLayer(unsigned, bool) override {}
    bool SetWorkingChannels(const ChannelSet&) override { return false; }
    ChannelSet WorkingChannels() const override { return ChannelSet{Red, Green, Blue, Alpha}; }
    int SetActiveSelection(const Doc::Selection*) override { return 0; }
    void UpdateSelectionPtr(unsigned, const Doc::Selection*, bool, const Doc::shared_ptr<Doc::DocumentData>&, int) override {}
    void GenOthersThumbnail(int, const Doc::shared_ptr<Doc::DocumentData>&, unsigned) override {}
    void InvalidateLayerEffects(unsigned, int, const ChannelSet&) override {}
    // Keeps the bounding box alone, so a slanted region becomes its enclosing rectangle. A test
    // can conclude that a point outside the box was not reported, but not that each point inside
    // it was.
    void InvalidateLayer(unsigned id, const ChannelSet&, const tRegion<int>& area) override
    {
        areas.push_back({id, area.BoundsBox()});
    }
};

TEST(StrokeAreas, EachPassReportsWhatItChangedToTheRenderGraph)
{
    // The workspace takes ownership through the unique_ptr; the raw pointer is kept for reading
    // the reports and is valid as long as ws lives.
    auto* graph = new AreaGraph;
    Doc::WorkSpace ws{std::unique_ptr<Doc::RenderGraph>(graph)};
    const ChannelSet rgba{Red, Green, Blue, Alpha};
    Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
    d->SetSize({300, 200});
    d->SetChannelSet(rgba);
    d->SetChannelType(TypeUInt8);
    auto* layer = new Doc::RasterLayer;
    layer->SetPlane(PixelPlane::shared_ptr_t(new PixelPlane(patternPlane(rgba, TypeUInt8, {300, 200}))));
    Doc::shared_ptr<Doc::Layer> l(layer);
    const unsigned id = d->internalAddLayer(l, 0, 0, Doc::InsertAbove);
    Doc::snapshots_t s;
    s.records.push_back({d, QString()});
    ws.SetDocuments(s, "doc", true);
    ws.SetSingleActiveLayer(id);
    WorkSpaceBrushDocument adapter(ws);
    ColorBrushStroke brush(ColorBrushMode);
    brush.setDocument(&adapter);
    brush.setEditPermitted(true);
    brush.setColor(ColorExchange(QColor(200, 0, 0)));
    brush.brush.diameter = 11;
    brush.updateDataInfo();
    // One call is one pass. The nodes are taken by value so that pressure and stroke number can be
    // filled in here; the shared number 1 lets the second call continue the stroke of the first.
    const auto run = [&](std::initializer_list<NodeInfo> nodes) {
        for (NodeInfo n : nodes) {
            n.tablet.pressure = 1.0f;
            n.stroke = 1;
            if (n.kind == NodeInfo::Press) brush.TransactionParams(n);
            brush.queueNode(n);
        }
        if (brush.prepareJobData()) brush.evalJob();
    };
    // Drops reports caused by setting up the document and the active layer, so the count below
    // belongs to the stroke.
    graph->areas.clear();
    NodeInfo press, move, release;
    press.x = 20, press.y = 20, press.kind = NodeInfo::Press;
    move.x = 250, move.y = 150, move.kind = NodeInfo::Move;
    release = move, release.kind = NodeInfo::Release;
    run({press});
    ASSERT_EQ(graph->areas.size(), 1u) << "the first pass shows its dab";
    EXPECT_EQ(graph->areas[0].first, id);
    EXPECT_TRUE(graph->areas[0].second.contains(PointT<int>(20, 20)));
    EXPECT_FALSE(graph->areas[0].second.contains(PointT<int>(250, 150)));
    run({move, release});
    ASSERT_GE(graph->areas.size(), 2u);
    // The second pass may report its segment in one piece or several, so the checks use the union
    // of the boxes.
    RectT<int> all;
    for (const auto& a : graph->areas) all |= a.second;
    EXPECT_TRUE(all.contains(PointT<int>(250, 150))) << "the segment's end is reported";
    // The midpoint of the segment: (20 + 250) / 2 = 135 and (20 + 150) / 2 = 85.
    EXPECT_TRUE(all.contains(PointT<int>(135, 85)));
    // The release has closed the transaction and left a step in the history.
    EXPECT_FALSE(ws.InTransaction());
    EXPECT_TRUE(ws.CanUndo());
}

}  // namespace
}  // namespace Nemro::BrushTest
