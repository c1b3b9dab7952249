// The document's guides and resolution in the bound image window after history moves and
// rollbacks: the window's assistant follows the snapshot that becomes current, and the two view
// flags are never emitted to the panels.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "dataview/Navigator.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "document/layers/MetaData.h"
#include "document/layers/RasterLayer.h"
#include "document/workspace/GuideToolWS.h"
#include "document/workspace/RenderGraph.h"
#include "document/workspace/WorkSpace.h"

using namespace Nemro;
using namespace Nemro::Document;

namespace {

// Couples a real image window with a workspace and logs the flags of each WorkSpaceChanges signal.
// A test writes metadata inside step(), moves through the history, and compares what the window's
// assistant then holds by way of guides(). The window is declared before the workspace, so the
// workspace is destroyed first.
struct Bound {
    DataView::ImageWindow window;
    WorkSpace ws;
    std::vector<int> emitted;

    // A document with one raster layer, the given stored guides ("" for none) and 72 dpi.
    explicit Bound(const QString& horizontal, const QString& vertical)
    {
        // Connected before the document is loaded, so the log also holds what loading and binding
        // emit; a test interested only in later signals clears it first.
        QObject::connect(&ws, &WorkSpace::WorkSpaceChanges, [this](int f) { emitted.push_back(f); });
        shared_ptr<DocumentData> d(new DocumentData);
        shared_ptr<Layer> l(new RasterLayer);
        d->internalAddLayer(l, 0, 0, InsertAbove);
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
        ws.SetUndoMaxSize(50);
        // The guides go in as a history step after the load, which lets an Undo reach a state
        // without guides. With two empty strings no step is made and the history starts at the
        // loaded document.
        if (!horizontal.isEmpty() || !vertical.isEmpty())
            step("Store", [&] { writeGuides(horizontal, vertical); });
        // Bound last: the stored guides reach the window through the binding itself, and the tests
        // rely on them being there as soon as the constructor ends.
        ws.SetImageWindow(&window);
    }
    // Runs before the members are destroyed, so the workspace lets go of the window while both are
    // still alive.
    ~Bound() { ws.SetImageWindow(nullptr); }

    DataView::Assistant& assistant() { return *window.GetAssistantRW(); }

    // Needs an open transaction. Positions are separated by semicolons and the last one may be
    // omitted: "10;" is one guide, "10;20" two. An empty string removes the value instead of
    // storing an empty text. Only the document changes here; a test that imitates a tool sets the
    // assistant's guides itself.
    void writeGuides(const QString& horizontal, const QString& vertical)
    {
        // Held by reference, so ExclusiveData() and the writes go through the very pointer that
        // the workspace returned and not through a local copy.
        shared_ptr<MetaDataSection>& section = ws.MetaData_rwGetSection("/NEMRO");
        // A failed ASSERT leaves only this helper, not the test that called it, and it compiles
        // only because the helper returns void.
        ASSERT_TRUE(section);
        section.ExclusiveData();
        if (horizontal.isEmpty()) section->DeleteValue("GuidelinesHorz");
        else section->SetValue("GuidelinesHorz", horizontal);
        if (vertical.isEmpty()) section->DeleteValue("GuidelinesVert");
        else section->SetValue("GuidelinesVert", vertical);
    }
    void writeResolution(double dpi)
    {
        shared_ptr<MetaDataSection>& section = ws.MetaData_rwGetSection("/STD");
        ASSERT_TRUE(section);
        section.ExclusiveData();
        section->SetValue("XResolution", dpi);
        section->SetValue("YResolution", dpi);
        section->SetValue("ResolutionUnit", 2);
    }
    // One history step made of `change`; like the move tool, the step tells the workspace
    // nothing about the view.
    void step(const QString& name, const std::function<void()>& change)
    {
        ws.BeginTransaction(name, QString(), BM_Command);
        change();
        ws.Commit();
    }
    // The assistant's guides as (orientation, position) in its order.
    std::vector<std::pair<int, double>> guides()
    {
        // Orientation becomes an int so that the pairs compare with H and V. Comparison is exact
        // in order and in position: a double that lost its last digits on the way through the text
        // fails the test.
        std::vector<std::pair<int, double>> out;
        for (const DataView::Guideline& g : assistant().GetGuidelines()) out.push_back({int(g.orientation), g.position});
        return out;
    }
};

// A graph that renders nothing and records every navigator viewport handed to it.
struct NavigatorGraph : RenderGraph {
    // A null entry records that the graph was told to let go of its viewport, so the list shows
    // the order of releases and bindings.
    std::vector<GPU::FastViewport*> navigatorViewports;
    int BuildTree(const shared_ptr<DocumentData>&, unsigned, const ActiveLayers&, int) override { return 0; }
    void UpdateLayersPtr(unsigned, const Layer*, bool, const shared_ptr<DocumentData>&, int) override {}
    void ResetDocument() override {}
    void GenLayersThumbnail(const shared_ptr<DocumentData>&, unsigned, int) override {}
    void UpdateInitLayerPtr() override {}
    void Clear() override {}
    bool IsValid() const override { return true; }
    void Validate(bool) override {}
    void SetActiveLayer(unsigned, bool) override {}
    bool SetWorkingChannels(const DataStorage::ChannelSet&) override { return false; }
    DataStorage::ChannelSet WorkingChannels() const override { return DataStorage::ChannelSet(); }
    int SetActiveSelection(const Selection*) override { return 0; }
    void UpdateSelectionPtr(unsigned, const Selection*, bool, const shared_ptr<DocumentData>&, int) override {}
    void GenOthersThumbnail(int, const shared_ptr<DocumentData>&, unsigned) override {}
    void InvalidateLayerEffects(unsigned, int, const DataStorage::ChannelSet&) override {}
    void SetNavigatorViewport(GPU::FastViewport* viewport) override { navigatorViewports.push_back(viewport); }
};

using G = std::vector<std::pair<int, double>>;
constexpr int H = Qt::Horizontal, V = Qt::Vertical;

}  // namespace

TEST(ViewData, UndoRedoAndJumpsBringTheGuidesOfTheCurrentSnapshotToTheWindow)
{
    Bound b("10;", "20;");
    ASSERT_EQ(b.guides(), G({{H, 10}, {V, 20}}));
    // A guide moved to a position with many digits, as the move tool stores it.
    b.step("Refresh Guidelines", [&] { b.writeGuides("1234.5678901234567;", "20;"); });
    // The step does not touch the window, so the assistant is set by hand to what the tool would
    // have left there. The history moves below then start from a window that agrees with the
    // document.
    b.assistant().SetGuidelines({{1234.5678901234567, Qt::Horizontal}, {20.0, Qt::Vertical}});
    b.step("Delete Guideline", [&] { b.writeGuides("1234.5678901234567;", ""); });
    b.assistant().SetGuidelines({{1234.5678901234567, Qt::Horizontal}});

    struct Move {
        const char* what;
        std::function<void(WorkSpace&)> go;
        G expected;
    };
    // The moves build on one another: each starts where the previous one stopped. The history is
    // the loaded document, then Store (10 and 20), the move to 1234.56…, and the deletion of the
    // vertical guide. Three undos therefore end with no guides, three redos return to the single
    // horizontal one, and the jump to 1 lands on Store.
    const Move moves[] = {
        {"undo delete", [](WorkSpace& w) { w.Undo(); }, {{H, 1234.5678901234567}, {V, 20}}},
        {"undo move", [](WorkSpace& w) { w.Undo(); }, {{H, 10}, {V, 20}}},
        {"undo store", [](WorkSpace& w) { w.Undo(); }, {}},
        {"redo store", [](WorkSpace& w) { w.Redo(); }, {{H, 10}, {V, 20}}},
        {"redo move", [](WorkSpace& w) { w.Redo(); }, {{H, 1234.5678901234567}, {V, 20}}},
        {"redo delete", [](WorkSpace& w) { w.Redo(); }, {{H, 1234.5678901234567}}},
        {"jump to the store", [](WorkSpace& w) { w.SetUndoPosition(0, 1); }, {{H, 10}, {V, 20}}},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        m.go(b.ws);
        EXPECT_EQ(b.guides(), m.expected);
    }
    // Covers everything emitted since the fixture was built. Other flags may be set; only these
    // two bits must stay clear.
    for (int f : b.emitted) EXPECT_EQ(f & (WSC_Guides | WSC_Resolution), 0) << std::hex << f;
}

TEST(ViewData, RolledBackGuideChangeGivesTheStoredGuidesBack)
{
    Bound b("", "30;40;");
    ASSERT_EQ(b.guides(), G({{V, 30}, {V, 40}}));
    b.ws.BeginTransaction("Refresh Guidelines", QString(), BM_Command);
    b.writeGuides("", "35;40;");
    // The window already shows 35 while the transaction is open, so Rollback() has to correct the
    // window as well as the document to get 30 back.
    b.assistant().SetGuidelines({{35.0, Qt::Vertical}, {40.0, Qt::Vertical}});
    b.ws.Rollback();
    EXPECT_EQ(b.guides(), G({{V, 30}, {V, 40}}));
}

TEST(ViewData, AStepThatLeavesTheGuidesAloneLeavesTheWindowsGuidesAlone)
{
    Bound b("10;", "");
    // The guide at 99 is a marker: if undo or redo handed over the stored guides without a change
    // in them, the window would fall back to 10 alone and the marker would be gone.
    b.assistant().SetGuidelines({{10.0, Qt::Horizontal}, {99.0, Qt::Vertical}});  // a guide the document lacks
    b.step("Hide", [&] {
        shared_ptr<DocumentData>& d = b.ws.rwDocument();
        shared_ptr<Layer>& l = b.ws.rwGetLayer(d, 1, 1);
        // The exclusive or flips the visible bit and keeps the layer's other state bits, giving a
        // step that has nothing to do with guides.
        l->SetState(l->State() ^ LayerState(LayerVisible));
    });
    b.ws.Undo();
    b.ws.Redo();
    EXPECT_EQ(b.guides(), G({{H, 10}, {V, 99}}));
}

TEST(ViewData, ResolutionFollowsUndoAndRedo)
{
    Bound b("", "");
    ASSERT_DOUBLE_EQ(b.assistant().GetRulersDPI().x, 72);
    b.step("Resolution", [&] { b.writeResolution(300); });
    // The window is not examined straight after the step, because the step tells it nothing. The
    // redo is what has to bring 300 to both axes.
    b.ws.Undo();
    EXPECT_DOUBLE_EQ(b.assistant().GetRulersDPI().x, 72);
    b.ws.Redo();
    EXPECT_DOUBLE_EQ(b.assistant().GetRulersDPI().x, 300);
    EXPECT_DOUBLE_EQ(b.assistant().GetRulersDPI().y, 300);
    for (int f : b.emitted) EXPECT_EQ(f & (WSC_Guides | WSC_Resolution), 0) << std::hex << f;
}

TEST(ViewData, WithoutAWindowNothingIsHandedOnAndNothingEmitted)
{
    Bound b("10;", "");
    b.ws.SetImageWindow(nullptr);
    b.emitted.clear();
    // Both requested flags concern the window alone, so without one there is nothing left to emit
    // and the log stays empty, with no signal carrying zero flags either.
    b.ws.SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_Guides | WSC_Resolution));
    EXPECT_TRUE(b.emitted.empty());
    // Takes back Store while no window is bound, so the later binding must replace the guide at 10
    // with an empty set. The undo may emit other flags, hence the masked check.
    b.ws.Undo();
    for (int f : b.emitted) EXPECT_EQ(f & (WSC_Guides | WSC_Resolution), 0) << std::hex << f;
    b.ws.SetImageWindow(&b.window);  // binding hands the current snapshot's guides over
    EXPECT_TRUE(b.guides().empty());
}

TEST(ViewData, LoadingADocumentReplacesTheWindowsGuidesWithItsOwn)
{
    Bound b("10;20", "5");
    ASSERT_EQ(b.guides().size(), 3u);
    // Here the guides are in the metadata before the document is loaded, so they arrive with
    // SetDocuments() and not through a history step. The window stays bound throughout.
    auto load = [&](const QString& horizontal) {
        shared_ptr<DocumentData> d(new DocumentData);
        shared_ptr<Layer> layer(new RasterLayer);
        d->internalAddLayer(layer, 0, 0, InsertAbove);
        shared_ptr<MetaData> meta(new MetaData);
        if (!horizontal.isEmpty()) {
            shared_ptr<MetaDataSection>& section = meta->rwGetSection("/NEMRO");
            section.ExclusiveData();
            section->SetValue("GuidelinesHorz", horizontal);
        }
        d->SetMetaData(meta);
        snapshots_t s;
        s.records.push_back({d, QString()});
        b.ws.SetDocuments(s, "next", true);
    };
    // The new document has one horizontal guide and no vertical one, so the old vertical guide at
    // 5 has to disappear too, not just the two horizontal ones.
    load("30");
    EXPECT_EQ(b.guides(), (G{{H, 30}}));
    load("");
    EXPECT_TRUE(b.guides().empty()) << "a document without guides leaves none of the last one's";
}

TEST(ViewData, SnapTargetsPlaceTheLayerAndItsMaskEachAtItsOwnOffset)
{
    namespace DS = Nemro::DataStorage;
    using Nemro::Detail::PointT;
    using Nemro::Detail::RectT;
    using Nemro::Detail::SizeT;
    Bound b("", "");
    // A layer moved 64 pixels to the left (its plane reaches outside the document) and an
    // unlinked mask that stayed at the document's origin and shows only its left half.
    shared_ptr<DocumentData> d(new DocumentData);
    d->SetSize({128, 128});
    auto* raster = new RasterLayer;
    // The plane is 192 wide and sits at -64, so it covers x from -64 to 128, the full width of the
    // document. The mask shows x from 0 to 64 at its own offset 0, which leaves 0 to 64 as the
    // snap rectangle. Were the mask placed at the layer's offset, it would show -64 to 0, entirely
    // outside the document.
    Layer::PlanePtr plane(new DS::PixelPlane(DS::ChannelSet{DS::Red, DS::Green, DS::Blue, DS::Alpha}, DS::TypeUInt8,
                                             SizeT<int>(192, 128)));
    const uint8_t opaque = 255;
    plane.exclusiveData()->channelReadWrite(DS::Alpha)->fillRect(RectT<int>(0, 0, 192, 128), &opaque);
    raster->SetPlane(plane);
    raster->SetOffset(PointT<int>(-64, 0));
    Layer::MaskPtr mask(new DS::DataChannel(SizeT<int>(128, 128), DS::TypeUInt8));
    mask.exclusiveData()->fillRect(RectT<int>(0, 0, 64, 128), &opaque);
    raster->SetMask(mask);
    raster->SetMaskOffset(PointT<int>(0, 0));
    shared_ptr<Layer> layer(raster);
    d->internalAddLayer(layer, 0, 0, InsertAbove);
    snapshots_t s;
    s.records.push_back({d, QString()});
    b.ws.SetDocuments(s, "moved", true);
    const shared_ptr<Layer>& loaded = b.ws.Document()->GetLayer(layer->Id());
    ASSERT_TRUE(loaded);
    // Confirms that both offsets survived the load, so a wrong rectangle below points to the snap
    // computation and not to the setup.
    ASSERT_EQ(loaded->Offset(), (PointT<int>(-64, 0)));
    ASSERT_EQ(loaded->MaskOffset(), (PointT<int>(0, 0)));
    const std::vector<RectT<double>> expected{RectT<double>(0, 0, 64, 128)};
    EXPECT_EQ(b.assistant().GetSnapLayers(), expected);
}

TEST(ViewData, TheBoundNavigatorsViewportIsTheRenderGraphsNavigatorViewport)
{
    // The workspace takes ownership; the raw pointer is kept only to read the log and is valid as
    // long as the workspace lives.
    auto* graph = new NavigatorGraph;
    WorkSpace ws{std::unique_ptr<RenderGraph>(graph)};
    DataView::Navigator first, second;
    // Null viewports would look the same in the log as releases.
    ASSERT_TRUE(first.Viewport() && second.Viewport());
    using VPs = std::vector<GPU::FastViewport*>;
    ws.SetNavigator(&first);
    EXPECT_EQ(graph->navigatorViewports, VPs({first.Viewport()}));
    ws.SetNavigator(&first);  // already bound: nothing happens
    EXPECT_EQ(graph->navigatorViewports, VPs({first.Viewport()}));
    ws.SetNavigator(&second);  // the old one is let go before the new one is handed over
    EXPECT_EQ(graph->navigatorViewports, VPs({first.Viewport(), nullptr, second.Viewport()}));
    // The navigators are declared after the workspace and so die before it; this call also
    // releases the second one while it still exists.
    ws.SetNavigator(nullptr);
    EXPECT_EQ(graph->navigatorViewports, VPs({first.Viewport(), nullptr, second.Viewport(), nullptr}));
}

// A guide made by the guide editor is stored in the shortest form that reads back as the same
// double, so that undo and redo bring it back exactly where it was dropped.
TEST(ViewData, GuidesMadeByTheGuideEditorComeBackExactlyAfterUndoAndRedo)
{
    Bound b("", "");
    GuideToolWS* editor = b.ws.GuideEditor();
    ASSERT_NE(editor, nullptr);
    // Values that a short number format would damage: with six significant digits 1234567.25 would
    // come back as 1234570, and a third has no finite decimal form at all.
    const double positions[] = {100000.5, 1234567.25, 1.0 / 3.0, 33.333333, -0.1, 98765.4321012};
    G made;
    for (double p : positions) {
        // Alternates by the count so far, starting horizontal: 100000.5, a third and -0.1 are
        // horizontal, the other three vertical.
        const int o = made.size() % 2 ? V : H;
        // One transaction for each guide makes one history step for each, which the undo and redo
        // loops below count on.
        editor->BeginTransaction();
        editor->SaveGuideline({p, o});
        editor->Commit();
        made.push_back({o, p});
    }
    // The stored texts hold the positions in the order made, each orientation in its value.
    G stored;
    const auto& section = b.ws.Document()->MetaData_GetSection("/NEMRO");
    ASSERT_TRUE(section);
    std::vector<DataView::Guideline> read;
    // Both calls add to the same vector, horizontal first, so the result is grouped by orientation
    // and not in the order of making.
    _InvokeGuides(Qt::Horizontal, section->GetValue("GuidelinesHorz"), read);
    _InvokeGuides(Qt::Vertical, section->GetValue("GuidelinesVert"), read);
    for (const auto& g : read) stored.push_back({int(g.orientation), g.position});
    // Regroups the made guides in the same way, keeping the order within each orientation. The
    // window is expected to list them like this too after the redos.
    G byOrientation;
    for (const auto& g : made)
        if (g.first == H) byOrientation.push_back(g);
    for (const auto& g : made)
        if (g.first == V) byOrientation.push_back(g);
    EXPECT_EQ(stored, byOrientation);
    for (size_t i = 0; i < made.size(); ++i) b.ws.Undo();
    EXPECT_EQ(b.guides(), G());
    for (size_t i = 0; i < made.size(); ++i) b.ws.Redo();
    EXPECT_EQ(b.guides(), byOrientation);
}
