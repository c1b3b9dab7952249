// Merging layers (selected, visible, all) and rasterizing a generated layer, with a render
// graph that composites the visible raster layers through the combiner function; merged
// pixels are checked against the layer compositing routine run on the planes directly.
#include <gtest/gtest.h>

#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "document/combiner/CombinerFunctions.h"
#include "document/layers/ArtisticLayer.h"
#include "document/layers/CombinerFunction.h"
#include "document/layers/RasterLayer.h"
#include "document/workspace/WorkSpace.h"
#include "support/DenseChannel.h"
#include "support/DensePlane.h"
#include "support/Random.h"

namespace WorkSpaceMergeTestLocal {

using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;

namespace {

const SizeT<int> kSize(100, 70);

// The flag leaves alpha out: these are the channels that get blended, while alpha is passed
// separately as the mask.
DS::ChannelSet colours() { return DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false); }

DS::PixelPlane transparent()
{
    return DS::PixelPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8, kSize);
}

// Lays the visible raster layers of a group over `out`, bottom first, groups recursively.
void composite(const LayerGroup* group, DS::PixelPlane& out)
{
    // Children are stored top first, hence the reverse walk. A group draws straight into `out`
    // with no buffer of its own, so its contents give the same pixels as if they stood in its
    // place; the tests rely on this when they list 4 and 5 instead of group 2.
    const auto& children = group->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const Layer* l = it->get();
        // Skipping a hidden group here also skips everything inside it, because the recursion is
        // never entered.
        if (!l || !l->IsVisible()) continue;
        if (auto* g = dynamic_cast<const LayerGroup*>(l)) {
            composite(g, out);
            continue;
        }
        const DS::PixelPlane& p = l->RasterPlane();
        // A layer without pixels or without alpha adds nothing, and asking for a missing alpha
        // channel below is avoided.
        if (p.width() <= 0 || !p.hasChannel(DS::Alpha)) continue;
        Helpers::ApplyCombinerFunction(out, tRegion<int>(RectT<int>(0, 0, kSize.width, kSize.height)), p, colours(),
                                       p.channelReadOnly(DS::Alpha), l->Offset(), l->Offset(), 1.0f,
                                       LayerCombiner::Normal, true, 0);
    }
}

// Stands in for the real render graph. BuildTree remembers the document, Validate draws it and
// ImagePyramid hands out the result; a few other calls are recorded for the tests and the rest do
// nothing.
struct CompositingGraph : RenderGraph {
    shared_ptr<DocumentData> document;
    std::unique_ptr<DS::DataPyramid> pyramid;
    DS::ChannelSet working = colours();
    int clears = 0;
    std::vector<std::pair<unsigned, const RasterLayer*>> changedNodes;

    int BuildTree(const shared_ptr<DocumentData>& d, unsigned, const ActiveLayers&, int) override
    {
        // The shared pointer keeps the document alive until Validate. As the layer update calls
        // are empty, what gets drawn changes only through a new BuildTree.
        document = d;
        return 0;
    }
    void UpdateLayersPtr(unsigned, const Layer*, bool, const shared_ptr<DocumentData>&, int) override {}
    void ResetDocument() override {}
    void GenLayersThumbnail(const shared_ptr<DocumentData>&, unsigned id, int code) override
    {
        thumbnailRequests.push_back({id, code});
    }
    std::vector<std::pair<unsigned, int>> thumbnailRequests;
    void UpdateInitLayerPtr() override {}
    void Clear() override { ++clears; }
    bool IsValid() const override { return true; }
    void Validate(bool) override
    {
        // Draws from scratch on each call, with no caching. Without a document or a root the
        // result is the empty starting plane.
        DS::PixelPlane out = transparent();
        if (document && document->Root()) composite(document->Root().get(), out);
        pyramid = std::make_unique<DS::DataPyramid>(out);
    }
    // Null until the first Validate. The graph keeps ownership, and the next Validate destroys the
    // pyramid returned earlier.
    const DS::DataPyramid* ImagePyramid() const override { return pyramid.get(); }
    void SetActiveLayer(unsigned, bool) override {}
    bool SetWorkingChannels(const DS::ChannelSet& c) override
    {
        // An empty set is refused and an unchanged one is no change; both return false, so true
        // means that the channels really switched.
        if (c.count() == 0 || c == working) return false;
        working = c;
        return true;
    }
    DS::ChannelSet WorkingChannels() const override { return working; }
    int SetActiveSelection(const Selection*) override { return 0; }
    void UpdateSelectionPtr(unsigned, const Selection*, bool, const shared_ptr<DocumentData>&, int) override {}
    void GenOthersThumbnail(int, const shared_ptr<DocumentData>&, unsigned) override {}
    void InvalidateLayerEffects(unsigned, int, const DS::ChannelSet&) override {}
    int ChangeNodeLayerToRasterLayer(unsigned id, const RasterLayer* layer) override
    {
        changedNodes.push_back({id, layer});
        return 0;
    }
};

// A raster layer covering the document with random colours and a random opaque rectangle.
shared_ptr<Layer> randomLayer(Nemro::TestSupport::Random& rng, const QString& name)
{
    auto* r = new RasterLayer;
    r->SetName(name);
    Layer::PlanePtr plane(new DS::PixelPlane(transparent()));
    DS::PixelPlane* p = plane.exclusiveData();
    for (DS::Channel c : colours()) {
        // One value fills a whole channel, so a layer has a single random colour and its shape
        // comes from the alpha rectangle alone.
        const uint8_t v = uint8_t(rng.uniform(0, 255));
        p->channelReadWrite(c)->fillRect(RectT<int>(0, 0, kSize.width, kSize.height), &v);
    }
    // Alpha between 128 and 255 usually lets some of the lower layers show through, so a wrong
    // stacking order or a missing layer tends to change the pixels.
    const uint8_t opaque = uint8_t(rng.uniform(128, 255));
    p->channelReadWrite(DS::Alpha)->fillRect(rng.rect(RectT<int>(0, 0, kSize.width, kSize.height)), &opaque);
    r->SetPlane(plane);
    return shared_ptr<Layer>(r);
}

// Top first: 1 "A", 2 "G" (group holding 4 "C", 5 "D"), 3 "B" — every layer random pixels.
struct Fixture {
    // Declared before `ws`, whose initializer takes ownership of it. The raw pointer is kept to
    // look at the recorded calls and is valid as long as `ws` lives.
    CompositingGraph* graph = new CompositingGraph;
    WorkSpace ws{std::unique_ptr<RenderGraph>(graph)};
    // A fixed seed gives the same pixels on each run. The layers draw from it in the order A, B,
    // C, D, so changing that order changes the test images.
    Nemro::TestSupport::Random rng{1107};
    std::vector<std::unique_ptr<CompositingGraph>> made;

    explicit Fixture(bool hiddenC = false)
    {
        // Supplies further graphs on request, apart from the working graph above, so a partial
        // merge can render without disturbing it.
        ws.SetRenderGraphFactory([](bool) { return std::unique_ptr<RenderGraph>(new CompositingGraph); });
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize(kSize);
        d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
        auto add = [&](unsigned parent, unsigned below, shared_ptr<Layer> l) {
            d->internalAddLayer(l, parent, below, InsertBelow);
        };
        add(0, 0, randomLayer(rng, "A"));
        shared_ptr<Layer> g(new LayerGroup);
        g->SetName("G");
        add(0, 1, g);
        add(0, 2, randomLayer(rng, "B"));
        shared_ptr<Layer> c = randomLayer(rng, "C");
        // Hidden before the document is opened, so this is part of the starting state and not a
        // history step.
        if (hiddenC) c->SetCommonVisible(false);
        add(2, 0, c);
        add(2, 4, randomLayer(rng, "D"));
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
    }
    std::vector<unsigned> children(unsigned group) const
    {
        std::vector<unsigned> out;
        const LayerGroup* g = group == 0 ? ws.Document()->Root().get() : ws.Document()->Get<LayerGroup>(group).get();
        for (const auto& c : g->GetChildren()) out.push_back(c->Id());
        return out;
    }
    void run(const QString& name, const std::function<void()>& op)
    {
        ws.BeginTransaction(name, QString(), BM_LongCommand);
        op();
        ws.Commit();
    }
    // The layer routine over the planes of `ids`, the first on top.
    DS::PixelPlane expected(const shared_ptr<DocumentData>& doc, const std::vector<unsigned>& ids) const
    {
        // Works from the document it is given, and callers pass the state from before the merge,
        // because the merged layers are gone afterwards. It does not look at visibility, so hidden
        // layers must be left out of `ids`, and a group must be replaced by its contents. Layers
        // are placed at the origin, where the fixture leaves them.
        DS::PixelPlane out = transparent();
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
            const DS::PixelPlane& p = doc->GetLayer(*it)->RasterPlane();
            CombineNormal(out, tRegion<int>(RectT<int>(0, 0, kSize.width, kSize.height)), p, PointT<int>(0, 0),
                          colours() | DS::ChannelSet{DS::Alpha}, p.channelReadOnly(DS::Alpha), false, 1.0f);
        }
        return out;
    }
};

ActiveLayers list(std::vector<unsigned> ids)
{
    ActiveLayers a;
    a.layers = std::move(ids);
    return a;
}

::testing::AssertionResult samePlane(const DS::PixelPlane& a, const DS::PixelPlane& b)
{
    return Nemro::TestSupport::samePixels(a, Nemro::TestSupport::DensePlane::fromPlane(b));
}

}  // namespace

TEST(WorkSpaceMerge, SelectedAdjacentLayersTakeTheLowerOnesPlaceAndIdWhenListedTopDown)
{
    struct Case {
        std::vector<unsigned> listed;
        unsigned id;
        const char* name;
        std::vector<unsigned> rootAfter;
    };
    // The order of the list decides both which layer survives and what is drawn on top: the last
    // listed gives id and name, the first is uppermost. For {2, 1} the expected drawing is 4, 5,
    // 1, although A stands above G in the document.
    const Case cases[] = {
        {{1, 2}, 2, "G", {2, 3}},  // A above G, listed top down: G's id and name
        {{2, 1}, 1, "A", {1, 3}},  // listed bottom up: A's, and G is drawn above A
        {{1, 3}, 3, "B", {2, 3}},  // not adjacent: below the nearest unlisted layer above B
    };
    for (const Case& c : cases) {
        Fixture f;
        const auto before = f.ws.Document();
        // The two flags choose the mode: true, false merges the listed layers, false, true the
        // visible ones, and false, false the whole document.
        f.run("Merge Layers", [&] { f.ws.MergeLayer(list(c.listed), true, false); });
        EXPECT_EQ(f.children(0), c.rootAfter);
        EXPECT_EQ(f.ws.GetActiveLayers().layers, std::vector<unsigned>{c.id});
        const auto& merged = f.ws.Document()->GetLayer(c.id);
        // Stops before the merged layer is used if the id is gone.
        ASSERT_TRUE(merged);
        EXPECT_EQ(merged->Type(), LayerTypeRaster);
        EXPECT_EQ(merged->Name(), QString(c.name));
        // Group G has no plane of its own: its contents draw in its place.
        std::vector<unsigned> drawn;
        for (unsigned id : c.listed) {
            if (id == 2) {
                drawn.push_back(4);
                drawn.push_back(5);
            } else {
                drawn.push_back(id);
            }
        }
        EXPECT_TRUE(samePlane(merged->RasterPlane(), f.expected(before, drawn)));
        EXPECT_EQ(f.graph->clears, 0) << "the working graph is not touched by a partial merge";
    }
}

TEST(WorkSpaceMerge, InsideOneGroupAndAcrossLevels)
{
    {
        Fixture f;
        const auto before = f.ws.Document();
        f.run("Merge Layers", [&] { f.ws.MergeLayer(list({4, 5}), true, false); });
        // 5 is last in the list, so its id stays, and the group remains around the single result.
        EXPECT_EQ(f.children(2), std::vector<unsigned>{5});
        EXPECT_TRUE(samePlane(f.ws.Document()->GetLayer(5)->RasterPlane(), f.expected(before, {4, 5})));
    }
    {
        Fixture f;
        // Here the level outweighs the list order: 4 is listed last, but the result keeps id 3,
        // because B lies directly in the root.
        f.run("Merge Layers", [&] { f.ws.MergeLayer(list({3, 4}), true, false); });
        // B has fewer enclosing groups: the result stands at B's place, the group loses C.
        EXPECT_EQ(f.children(0), (std::vector<unsigned>{1, 2, 3}));
        EXPECT_EQ(f.children(2), std::vector<unsigned>{5});
    }
}

TEST(WorkSpaceMerge, HiddenListedLayerIsRemovedAndAddsNothing)
{
    Fixture f(true);  // C hidden
    const auto before = f.ws.Document();
    // C is listed, so it leaves the document although it is hidden; the result has the pixels of D
    // alone.
    f.run("Merge Layers", [&] { f.ws.MergeLayer(list({4, 5}), true, false); });
    EXPECT_EQ(f.children(2), std::vector<unsigned>{5});
    EXPECT_TRUE(samePlane(f.ws.Document()->GetLayer(5)->RasterPlane(), f.expected(before, {5})));
}

TEST(WorkSpaceMerge, VisibleKeepsHiddenLayersBelowTheResult)
{
    Fixture f(true);  // C hidden inside the visible group G
    const auto before = f.ws.Document();
    // The list holds just layer 1, yet A, D and B are merged, as the mode looks at visibility.
    // Group G disappears, so hidden C moves out to the root and stands under the result, which has
    // B's id 3.
    f.run("Merge Visible", [&] { f.ws.MergeLayer(list({1}), false, true); });
    EXPECT_EQ(f.children(0), (std::vector<unsigned>{3, 4}));
    EXPECT_EQ(f.ws.Document()->GetLayer(3)->Name(), "B");
    EXPECT_FALSE(f.ws.Document()->GetLayer(4)->IsCommonVisible());
    EXPECT_TRUE(samePlane(f.ws.Document()->GetLayer(3)->RasterPlane(), f.expected(before, {1, 5, 3})));
    // Unlike the partial merge, this mode resets the working graph, and does so once.
    EXPECT_EQ(f.graph->clears, 1);
}

TEST(WorkSpaceMerge, AllLeavesOneLayerAndExactTopLevelSelectionMergesAll)
{
    // Variant 0 asks for everything through the flags, variant 1 lists exactly the top-level
    // layers. Both must take the same path, so hidden C is dropped as well and one layer with B's
    // id 3 remains.
    for (int variant = 0; variant < 2; ++variant) {
        Fixture f(true);
        const auto before = f.ws.Document();
        if (variant == 0)
            f.run("Merge All", [&] { f.ws.MergeLayer(list({1}), false, false); });
        else
            f.run("Merge Layers", [&] { f.ws.MergeLayer(list({1, 2, 3}), true, false); });
        EXPECT_EQ(f.children(0), std::vector<unsigned>{3}) << variant;
        EXPECT_TRUE(samePlane(f.ws.Document()->GetLayer(3)->RasterPlane(), f.expected(before, {1, 5, 3})));
    }
}

TEST(WorkSpaceMerge, UndoRestoresTheDocumentExactly)
{
    Fixture f;
    const auto before = f.ws.Document();
    // Layers from two levels are merged, so both the root and group G change and undo has to bring
    // back both.
    f.run("Merge Layers", [&] { f.ws.MergeLayer(list({1, 4}), true, false); });
    const auto after = f.ws.Document();
    f.ws.Undo();
    // Pointer equality: undo and redo put back the stored document objects themselves, not rebuilt
    // copies.
    EXPECT_EQ(f.ws.Document().get(), before.get());
    EXPECT_EQ(f.children(0), (std::vector<unsigned>{1, 2, 3}));
    EXPECT_EQ(f.children(2), (std::vector<unsigned>{4, 5}));
    f.ws.Redo();
    EXPECT_EQ(f.ws.Document().get(), after.get());
}

TEST(WorkSpaceMerge, LeavesAMaskEditFirst)
{
    Fixture f;
    // Set directly on the graph, so the workspace starts out with the mask as working channel
    // without having been told through SetWorkingChannels.
    f.graph->working = DS::ChannelSet{DS::Mask};
    std::vector<int> emitted;
    // Connected after the fixture is built, so the first recorded signal belongs to the merge and
    // not to opening the document.
    QObject::connect(&f.ws, &WorkSpace::WorkSpaceChanges, [&](int c) { emitted.push_back(c); });
    f.run("Merge Layers", [&] { f.ws.MergeLayer(list({4, 5}), true, false); });
    ASSERT_FALSE(emitted.empty());
    // The first signal must already carry bit 0x4, so the switch away from the mask is announced
    // before or together with the merge, not after it.
    EXPECT_EQ(emitted.front() & 0x4, 0x4);
    // The merge has to bring the colour channels back, or it would work with the mask channel
    // alone.
    EXPECT_TRUE(f.graph->working.contains(DS::Red));
}

TEST(WorkSpaceRasterize, GeneratedLayerBecomesARasterLayerInPlace)
{
    Fixture f;
    // An artistic layer at index 1 of the root (between A and G), with its own plane.
    unsigned id = 0;
    auto* art = new ArtisticLayer;
    art->SetName("Paint");
    ArtisticLayer::HolderPtr holder(new ArtisticLayer::sDataHolder);
    // Borrows the pixels of layer A, so the generated layer has real content to compare after
    // rasterizing.
    holder.exclusiveData()->plane = f.expected(f.ws.Document(), {1});
    art->SetDataHolder(holder);
    art->SetLayerLocks(LayerLocks(LockPosition));
    // From here the shared pointer owns the layer; the setup through the raw pointer is finished
    // before it is added.
    shared_ptr<Layer> artLayer(art);
    f.run("Add", [&] { id = f.ws.internalAddLayer(artLayer, false, 0, 2, InsertAbove); });
    ASSERT_NE(id, 0u);
    // Holds the state with the artistic layer, which keeps `original` valid after the document has
    // replaced that layer.
    const auto before = f.ws.Document();
    const auto& original = before->GetLayer(id);
    // Another layer than the one rasterized is made active, so the comparison further down shows
    // that the operation leaves the active layer alone.
    f.ws.SetSingleActiveLayer(1);
    const ActiveLayers activeBefore = f.ws.GetActiveLayers();

    f.run("Rasterize Layer", [&] { f.ws.RasterizeLayer(list({id})); });
    const auto& r = f.ws.Document()->GetLayer(id);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Type(), LayerTypeRaster);
    EXPECT_EQ(r->Name(), "Paint");
    EXPECT_EQ(r->Locks(), original->Locks());
    EXPECT_EQ(r->BlendChannels(), original->BlendChannels());
    // The same combiner object is carried over, not an equal copy.
    EXPECT_EQ(r->Combiner().get(), original->Combiner().get());
    EXPECT_EQ(f.children(0), (std::vector<unsigned>{1, id, 2, 3}));
    EXPECT_TRUE(samePlane(r->RasterPlane(), original->RasterPlane()));
    EXPECT_EQ(f.ws.GetActiveLayers(), activeBefore);
    ASSERT_FALSE(f.graph->changedNodes.empty());
    // The graph must be told that this node now stands for a raster layer under the unchanged id.
    EXPECT_EQ(f.graph->changedNodes.back().first, id);

    // Two listed layers, or none: nothing happens.
    const auto now = f.ws.Document();
    f.run("Rasterize Layer", [&] { f.ws.RasterizeLayer(list({1, 3})); });
    f.run("Rasterize Layer", [&] { f.ws.RasterizeLayer(list({})); });
    // The same document pointer after both calls shows that no new state was made, not even an
    // equal one.
    EXPECT_EQ(f.ws.Document().get(), now.get());
}

}  // namespace WorkSpaceMergeTestLocal
