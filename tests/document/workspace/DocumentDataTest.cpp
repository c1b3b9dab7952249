// The document snapshot: defaults, free ids, parents, locks, visibility, active-layer
// normalisation, selections, resolution and copy on write along a layer's path.
#include <gtest/gtest.h>

#include "document/layers/RasterLayer.h"
#include "document/workspace/DocumentData.h"
#include "support/MessageCatcher.h"

using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;

namespace {

// Pass id 0 to let internalAddLayer choose the id.
shared_ptr<Layer> raster(unsigned id)
{
    shared_ptr<Layer> l(new RasterLayer);
    l->SetId(id);
    return l;
}

shared_ptr<Layer> group(unsigned id)
{
    shared_ptr<Layer> l(new LayerGroup);
    l->SetId(id);
    return l;
}

// The selection has no raster, which the lookups that ask for one depend on.
shared_ptr<Selection> selection(unsigned id)
{
    shared_ptr<Selection> s(new Selection);
    s->SetId(id);
    return s;
}

}  // namespace

TEST(DocumentData, NewDocumentDefaultsAndFirstLayer)
{
    DocumentData d;
    EXPECT_EQ(d.ChannelSet(), (DS::ChannelSet{DS::Red, DS::Green, DS::Blue, DS::Alpha}));
    EXPECT_EQ(d.SampleType(), -1);
    EXPECT_EQ(d.Size().width, 0);
    EXPECT_FALSE(d.GetMetaData());
    ASSERT_TRUE(d.Root());
    // The root has id 0, which is why parent 0 in internalAddLayer means the top level and why
    // layer ids start at 1.
    EXPECT_EQ(d.Root()->Id(), 0u);
    EXPECT_TRUE(d.Root()->GetChildren().empty());
    shared_ptr<Layer> l(new RasterLayer);
    // The layer has no id yet, so it takes the smallest free one, and as the first layer it also
    // becomes the active one.
    EXPECT_EQ(d.internalAddLayer(l, 0, 0, InsertAbove), 1u);
    EXPECT_EQ(d.GetActiveLayers().layers, std::vector<unsigned>{1});
}

TEST(DocumentData, FreeIds)
{
    struct Case {
        std::vector<unsigned> layers;
        unsigned next;
    };
    // Layers take the smallest free id: a gap is filled first, so {1, 2, 4} gives 3 and {2, 3}
    // gives 1. Without a gap it is one past the highest.
    for (const Case& c : {Case{{}, 1}, Case{{1, 2, 4}, 3}, Case{{2, 3}, 1}, Case{{1, 2, 3}, 4}}) {
        DocumentData d;
        for (unsigned id : c.layers) {
            auto l = raster(id);
            d.internalAddLayer(l, 0, 0, InsertAbove);
        }
        EXPECT_EQ(d.MakeLayerId(), c.next);
    }
    struct SCase {
        std::vector<unsigned> ids;
        unsigned next;
    };
    // Selections follow another rule than layers: a lone 3 gives 2 and a lone 5 gives 4, where the
    // smallest free id would be 1. Once 1 is taken the search goes up: {1} gives 2.
    for (const SCase& c : {SCase{{}, 1}, SCase{{3}, 2}, SCase{{5}, 4}, SCase{{1}, 2}, SCase{{1, 2}, 3}}) {
        DocumentData d;
        for (unsigned id : c.ids) {
            auto s = selection(id);
            d.AddSelection(s, 0, InsertAbove);
        }
        EXPECT_EQ(d.MakeSelectionId(), c.next);
    }
}

TEST(DocumentData, SelectionOrderAndLookups)
{
    DocumentData d;
    auto a = selection(1), b = selection(2), c = selection(3), e = selection(4);
    // With reference id 0, InsertAbove puts the selection at the front of the list.
    d.AddSelection(a, 0, InsertAbove);
    d.AddSelection(b, 0, InsertAbove);      // front: 2 1
    d.AddSelection(c, 1, InsertAbove);      // takes 1's place: 2 3 1
    d.AddSelection(e, 2, InsertBelow);      // after 2: 2 4 3 1
    std::vector<unsigned> order;
    for (const auto& s : d.Selections()) order.push_back(s->Id());
    EXPECT_EQ(order, (std::vector<unsigned>{2, 4, 3, 1}));
    EXPECT_FALSE(d.GetSelection(3, true));  // no raster
    EXPECT_TRUE(d.GetSelection(3, false));
    EXPECT_FALSE(d.GetSelection(0, false));
    // There is no selection 9, so the active id stays 0 instead of naming something that does not
    // exist.
    d.SetActiveSelection(9);
    EXPECT_EQ(d.ActiveSelection(), 0u);
    d.SetActiveSelection(4);
    EXPECT_EQ(d.ActiveSelection(), 4u);
    // The result tells whether anything was removed, so the second call with the same id returns
    // false. Until it is cleared, the active id can name a selection that is no longer in the
    // list.
    EXPECT_TRUE(d.UnlinkSelection(4));
    EXPECT_EQ(d.ActiveSelection(), 4u);  // the workspace clears it
    EXPECT_FALSE(d.UnlinkSelection(4));
}

TEST(DocumentData, ParentsLocksVisibility)
{
    DocumentData d;
    auto g = group(1);
    d.internalAddLayer(g, 0, 0, InsertAbove);
    auto l = raster(2);
    ASSERT_EQ(d.internalAddLayer(l, 1, 0, InsertAbove), 2u);
    auto top = raster(3);
    d.internalAddLayer(top, 0, 0, InsertAbove);
    {
        Nemro::TestSupport::MessageCatcher catcher;
        auto bad = raster(0);
        // An unknown parent adds nothing and returns 0, which no added layer can have. The catcher
        // lives only in this block, so it sees just this one message.
        EXPECT_EQ(d.internalAddLayer(bad, 77, 0, InsertAbove), 0u);
        EXPECT_EQ(catcher.criticals(), QStringList("ParentId(77) isn't LayerGroup\n"));
    }
    EXPECT_EQ(d.GetParentGroup(2)->Id(), 1u);
    EXPECT_EQ(d.GetParentGroup(3).get(), d.Root().get());
    // The root has no parent and 99 does not exist; both give an empty handle.
    EXPECT_FALSE(d.GetParentGroup(0));
    EXPECT_FALSE(d.GetParentGroup(99));
    std::vector<const LayerGroup*> path;
    // True lists the parents from the nearest group out to the root, false from the root inwards.
    // The second call gets the filled vector again, and the root at index 0 shows that it does not
    // append to the old content.
    d.GetParentsToLayer(2, path, true);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0]->Id(), 1u);
    EXPECT_EQ(path[1], d.Root().get());
    d.GetParentsToLayer(2, path, false);
    EXPECT_EQ(path[0], d.Root().get());

    // Change the locks and visibility through copy on write, as the workspace does.
    d.rwRoot().ExclusiveData();
    {
        shared_ptr<Layer>& rg = d.rwRoot()->rwGetChild(1);
        rg.ExclusiveData();
        rg->SetLayerLocks(LayerLocks(LockTransparency));
        shared_ptr<Layer>& rl = d.rwRoot()->rwGetChild(2);
        rl.ExclusiveData();
        rl->SetLayerLocks(LayerLocks(LockPosition));
    }
    // Locks add up along the parents: 4 from the group (transparency) and 1 from the layer itself
    // (position) make 5. A layer that does not exist gives 16.
    EXPECT_EQ(int(d.TotalLayerLocks(2)), 5);
    EXPECT_EQ(int(d.TotalLayerLocks(99)), 16);
    LayerLocks inh, own;
    // Splits the same total into inherited and own locks and returns the group the inherited ones
    // come from. For an unknown layer it returns null, yet still writes 16 to the inherited part.
    EXPECT_EQ(d.DetailLayerLocks(2, inh, own)->Id(), 1u);
    EXPECT_EQ(int(inh), 4);
    EXPECT_EQ(int(own), 1);
    EXPECT_EQ(d.DetailLayerLocks(99, inh, own), nullptr);
    EXPECT_EQ(int(inh), 16);

    EXPECT_TRUE(d.IsLayerVisible(2));
    {
        shared_ptr<Layer>& rg = d.rwRoot()->rwGetChild(1);
        rg.ExclusiveData();
        // Clears only the visible bit and keeps the other state bits. Layer 2 keeps its own flag
        // but counts as hidden because its group is; layer 3 lies outside the group.
        rg->SetState(rg->State() & ~LayerState(LayerVisible));
    }
    EXPECT_FALSE(d.IsLayerVisible(2));
    EXPECT_TRUE(d.IsLayerVisible(3));
    EXPECT_FALSE(d.IsLayerVisible(99));
}

TEST(DocumentData, CopyOnWriteClonesOnlyThePath)
{
    shared_ptr<DocumentData> a(new DocumentData);
    auto g = group(1);
    a->internalAddLayer(g, 0, 0, InsertAbove);
    auto l = raster(2);
    a->internalAddLayer(l, 1, 0, InsertAbove);
    auto other = raster(3);
    a->internalAddLayer(other, 0, 0, InsertAbove);
    shared_ptr<DocumentData> b = a;
    // Copies only the document object. The root is still shared with a, and each level below needs
    // its own step.
    b.ExclusiveData();
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->Root().get(), b->Root().get());
    b->rwRoot().ExclusiveData();
    // The handle is a reference into b's tree, so ExclusiveData replaces the layer in the tree
    // itself. The group above it is never made exclusive here, yet it differs afterwards:
    // rwGetChild clones the groups on the way down.
    shared_ptr<Layer>& rl = b->rwRoot()->rwGetChild(2);
    rl.ExclusiveData();
    EXPECT_NE(a->GetLayer(2).get(), b->GetLayer(2).get());
    EXPECT_NE(a->GetLayer(1).get(), b->GetLayer(1).get());
    // Layer 3 is off the path, so both documents still share the same object.
    EXPECT_EQ(a->GetLayer(3).get(), b->GetLayer(3).get());
}

TEST(DocumentData, NormalizeActiveLayers)
{
    DocumentData d;
    auto g = group(1);
    d.internalAddLayer(g, 0, 0, InsertAbove);
    auto l = raster(2);
    d.internalAddLayer(l, 1, 0, InsertAbove);
    ActiveLayers al;
    al.layers = {1, 2};
    // A group and a layer inside it cannot both stay active. The second argument decides: 0 keeps
    // group 1 and drops its child, 2 keeps layer 2 and drops the group.
    d.NormalizeActiveLayers(al, 0);
    EXPECT_EQ(al.layers, std::vector<unsigned>{1});
    al.layers = {1, 2};
    d.NormalizeActiveLayers(al, 2);
    EXPECT_EQ(al.layers, std::vector<unsigned>{2});
    al.SetActiveEffect(2, 0);
    // The list is written after SetActiveEffect so that it is exactly what gets normalised. One
    // layer is left, the one with the effect, so the effect selection survives.
    al.layers = {1, 2};
    d.NormalizeActiveLayers(al, 2);
    EXPECT_TRUE(al.effectsSelected);
    auto top = raster(5);
    d.internalAddLayer(top, 0, 0, InsertAbove);
    al.SetActiveEffect(2, 0);
    // Layer 2 goes because its group is listed as well; 1 and 5 keep their order.
    al.layers = {2, 1, 5};
    d.NormalizeActiveLayers(al, 0);  // the group keeps its place; with two layers the effects go
    EXPECT_EQ(al.layers, (std::vector<unsigned>{1, 5}));
    EXPECT_FALSE(al.effectsSelected);
    EXPECT_TRUE(al.effects.empty());
}

TEST(DocumentData, ResolutionFromStd)
{
    struct Case {
        QVariant x, y, unit;
        double ex, ey;
    };
    // Unit 3 counts per centimetre, so 118.11 becomes 118.11 * 2.54 = 299.9994; unit 2 is per inch
    // and is taken as it is. A zero in one direction or a missing unit makes both directions fall
    // back to 72.
    for (const Case& c : {Case{118.11, 118.11, 3, 118.11 * 2.54, 118.11 * 2.54}, Case{0.0, 300.0, 2, 72, 72},
                          Case{300.0, 150.0, 2, 300, 150}, Case{300.0, 300.0, QVariant(), 72, 72}}) {
        DocumentData d;
        EXPECT_EQ(d.MetaData_GetDPI().x, 72);
        // Without metadata there is no section to write and none to delete, and the resolution is
        // the default 72.
        EXPECT_FALSE(d.MetaData_rwGetSection("/STD"));
        EXPECT_FALSE(d.MetaData_DeleteSection("/STD"));
        d.SetMetaData(shared_ptr<MetaData>(new MetaData));
        // Once metadata exists, write access gives a usable section without one being added first.
        // The reference matters: ExclusiveData must act on the handle in the document, not on a
        // copy of it.
        shared_ptr<MetaDataSection>& s = d.MetaData_rwGetSection("/STD");
        s.ExclusiveData();
        s->SetValue("XResolution", c.x);
        s->SetValue("YResolution", c.y);
        // The key is left out for an invalid unit, so this case tests a missing entry and not a
        // stored empty value.
        if (c.unit.isValid()) s->SetValue("ResolutionUnit", c.unit);
        EXPECT_NEAR(d.MetaData_GetDPI().x, c.ex, 1e-9);
        EXPECT_NEAR(d.MetaData_GetDPI().y, c.ey, 1e-9);
    }
}

TEST(DocumentData, ChannelSetKeepsColourAndAuxiliaryOnly)
{
    DocumentData d;
    // Only UserType0 is dropped; alpha and mask stay beside the four colour channels.
    d.SetChannelSet(DS::ChannelSet{DS::Cyan, DS::Magenta, DS::Yellow, DS::Black, DS::Alpha, DS::Mask, DS::UserType0});
    EXPECT_EQ(d.ChannelSet(), (DS::ChannelSet{DS::Cyan, DS::Magenta, DS::Yellow, DS::Black, DS::Alpha, DS::Mask}));
    snapshots_t s;
    s.records.push_back({shared_ptr<DocumentData>(new DocumentData), "x"});
    // Set to something other than -1 first, so that the reset by clear() can be seen.
    s.activeIndex = 0;
    s.clear();
    EXPECT_TRUE(s.records.empty());
    EXPECT_EQ(s.activeIndex, -1);
}

// Layers added with id 0, as a loader adds them, take the smallest free id each, beside layers
// that come with ids of their own; the ids are learnt once, not collected again for every layer
// (which cost n * n / 2 layer visits: 8 million for 4,000). A write to the tree through rwRoot
// makes the next free id come from the tree as it is then.
TEST(DocumentData, LayersAddedWithoutIdsTakeFreeIdsInLinearWork)
{
    DocumentData d;
    auto five = raster(5), nine = group(9);
    d.internalAddLayer(five, 0, 0, InsertAbove);
    d.internalAddLayer(nine, 0, 0, InsertAbove);
    constexpr unsigned n = 4000;
    // The counter is static and keeps running over all documents, so only the difference counts.
    const int64_t before = DocumentData::LayersVisitedForIds();
    std::vector<unsigned> got;
    for (unsigned i = 0; i < n; ++i) {
        auto l = raster(0);
        // Alternates between the root and group 9, since ids must be unique over the whole tree
        // and not just among siblings.
        got.push_back(d.internalAddLayer(l, i % 2 ? 9 : 0, 0, InsertAbove));
        // By now 101 layers have been numbered, 1 to 103 without 5 and 9. Id 110 is thus still
        // ahead and must be skipped when the count reaches it.
        if (i == 100) {
            // A layer with an id of its own ahead of the free ones.
            auto own = raster(110);
            d.internalAddLayer(own, 0, 0, InsertAbove);
        }
    }
    const int64_t visits = DocumentData::LayersVisitedForIds() - before;
    // At most 16,000 visits for 4,000 layers, which a fresh walk through the tree for each layer
    // would far exceed.
    EXPECT_LE(visits, 4 * int64_t(n)) << visits;
    std::vector<unsigned> want;
    // Three ids are skipped, so the 4,000 expected ones end at 4003 and the next free id is 4004.
    for (unsigned id = 1; want.size() < n; ++id)
        if (id != 5 && id != 9 && id != 110) want.push_back(id);
    EXPECT_EQ(got, want);
    EXPECT_EQ(d.MakeLayerId(), want.back() + 1);

    // Removing layer 3 through the tree's write access frees its id.
    shared_ptr<LayerGroup>& root = d.rwRoot();
    root.ExclusiveData();
    // Layer 3 came from i = 2, an even index, so it lies directly in the root.
    ASSERT_TRUE(root->GetChild(3));
    EXPECT_TRUE(root->UnlinkChild(3));
    EXPECT_EQ(d.MakeLayerId(), 3u);
    auto l = raster(0);
    EXPECT_EQ(d.internalAddLayer(l, 0, 0, InsertAbove), 3u);
    auto m = raster(0);
    // The gap at 3 is filled again, so the next id is past the highest once more: 4004.
    EXPECT_EQ(d.internalAddLayer(m, 0, 0, InsertAbove), want.back() + 1);
}
