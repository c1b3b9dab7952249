// Layer switches: history merging of toggles through user tags, lock operations, the mask
// switch, and commands on layers that are gone.
#include <gtest/gtest.h>

#include "document/UserCommands.h"
#include "document/layers/RasterLayer.h"

namespace SwitchCommandsTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;

namespace {

// Fixture with one 64 by 64 RGB document in its workspace; each given id becomes a raster layer
// directly under the root.
struct Doc {
    WorkSpace ws;
    // Layers with the given ids at the root, top first.
    explicit Doc(std::vector<unsigned> ids = {1, 2, 3})
    {
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize({64, 64});
        d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
        // Sibling 0 for the first layer, then the id just added, so the list reads top to bottom:
        // {1, 2, 3} inserts 2 below 1 and 3 below 2.
        unsigned below = 0;
        for (unsigned id : ids) {
            auto* r = new RasterLayer;
            r->SetId(id);
            r->SetBlendChannels(d->ChannelSet());
            shared_ptr<Layer> l(r);
            d->internalAddLayer(l, 0, below, InsertBelow);
            below = id;
        }
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
    }
    // Counts the entries of the active history group only, so the tests compare it with an earlier
    // count.
    size_t steps() const { return ws.History().ActiveGroup()->entries.size(); }
    // Needs at least one entry, as back() is undefined on an empty list. The name comes with its
    // {UT} tag, when it has one.
    QString lastName() const { return ws.History().ActiveGroup()->entries.back().name; }
    // Looks the layer up in the current document on each call, since a command can put another
    // document in place. The pointer is borrowed, and the tests dereference it at once, so the id
    // must exist.
    const Layer* layer(unsigned id) const { return ws.Document()->GetLayer(id).get(); }
};

ActiveLayers act(std::vector<unsigned> ids)
{
    ActiveLayers a;
    a.layers = std::move(ids);
    return a;
}

}  // namespace

TEST(SwitchCommands, ToggleTwiceMergesThroughTheTag)
{
    Doc doc({31, 2});
    const size_t start = doc.steps();
    UserCommands::SetLayersCommonVisible(&doc.ws, act({31}), false, QString());
    // The text after {UT} is the layer id in hexadecimal plus the kind of switch: 31 gives 1f. An
    // id below 10 would look the same in decimal.
    EXPECT_EQ(doc.lastName(), "Hide Layer{UT}1fLayerVisible");
    EXPECT_FALSE(doc.layer(31)->IsCommonVisible());
    UserCommands::SetLayersCommonVisible(&doc.ws, act({31}), true, QString());
    EXPECT_TRUE(doc.layer(31)->IsCommonVisible());
    // An upper bound: hide and show may end as one merged step or as none, but not as two.
    EXPECT_LE(doc.steps(), start + 1) << "showing it again does not pile up a second step";

    // Several layers: no tag, one step each.
    const size_t before = doc.steps();
    UserCommands::SetLayersCommonVisible(&doc.ws, act({31, 2}), false, QString());
    doc.ws.SetActiveLayers(act({31, 2}));
    UserCommands::SetLayersCommonVisible(&doc.ws, act({31, 2}), true, QString());
    // The exact comparison also shows that no {UT} tag follows the name when two layers are
    // switched.
    EXPECT_EQ(doc.lastName(), "Show Layers");
    EXPECT_GE(doc.steps(), before + 1);
}

TEST(SwitchCommands, VisibleFlags)
{
    Doc doc;
    // The result joins two bits: 2 when some listed layer is visible, 1 when some is hidden. With
    // layer 2 hidden, {1, 2} gives 2 + 1 = 3, {2} gives 1 and an empty list 0.
    EXPECT_EQ(UserCommands::CommonVisibleFlags(&doc.ws, act({1, 2})), 2);
    UserCommands::SetLayersCommonVisible(&doc.ws, act({2}), false, QString());
    EXPECT_EQ(UserCommands::CommonVisibleFlags(&doc.ws, act({1, 2})), 3);
    EXPECT_EQ(UserCommands::CommonVisibleFlags(&doc.ws, act({2})), 1);
    EXPECT_EQ(UserCommands::CommonVisibleFlags(&doc.ws, act({})), 0);
}

TEST(SwitchCommands, LockOperations)
{
    // Operation -1 replaces the locks by the flags, 1 adds the flags and 0 takes them away.
    // Removing LockMask from position and mask leaves position alone.
    struct Case {
        int operation;
        eLayerLocks flags;
        LayerLocks expected;
    };
    // The layer starts with position and mask locks.
    const Case cases[] = {
        {-1, LockColor, LayerLocks(LockColor)},
        {1, LockColor, LayerLocks(LockPosition | LockMask | LockColor)},
        {0, LockMask, LayerLocks(LockPosition)},
    };
    for (const Case& c : cases) {
        Doc doc;
        // Set with the replacing operation, so the starting locks do not depend on what a new
        // layer has. Every case gets its own document for the same reason.
        UserCommands::SetLayerLock(&doc.ws, act({1}), eLayerLocks(int(LockPosition) | int(LockMask)), -1);
        UserCommands::SetLayerLock(&doc.ws, act({1}), c.flags, c.operation);
        EXPECT_EQ(doc.layer(1)->Locks(), c.expected) << c.operation;
        // The name and the tag are the same for all three operations; only the layer id goes into
        // the tag.
        EXPECT_EQ(doc.lastName(), "Lock State Changed{UT}1Lock");
    }
}

TEST(SwitchCommands, MaskSwitchKeepsTheColourChannels)
{
    Doc doc;
    DS::ChannelSet withMask = doc.layer(1)->BlendChannels();
    withMask.addChannel(DS::Mask);
    // The mask channel is put in directly through the workspace, inside a transaction of its own,
    // so that the switch has a channel to remove.
    doc.ws.BeginTransaction("m", QString(), BM_Command);
    doc.ws.SetLayerBlendChannels(1, withMask);
    doc.ws.Commit();
    UserCommands::SetLayerMaskDisabled(&doc.ws, act({1}), true);
    // A disabled mask is simply the blend channels without DS::Mask. Enabling adds that one
    // channel back, so both directions can be compared as whole sets.
    DS::ChannelSet expected = withMask;
    expected.removeChannel(DS::Mask);
    EXPECT_EQ(doc.layer(1)->BlendChannels(), expected);
    UserCommands::SetLayerMaskDisabled(&doc.ws, act({1}), false);
    EXPECT_EQ(doc.layer(1)->BlendChannels(), withMask);
}

TEST(SwitchCommands, LayersThatAreGoneChangeNothing)
{
    Doc doc;
    // Holding the handle keeps the old document alive, so a new one cannot get the same address
    // and the pointer comparison at the end is reliable.
    const auto before = doc.ws.Document();
    const size_t steps = doc.steps();
    UserCommands::SetLayersCommonVisible(&doc.ws, act({9}), false, QString());
    UserCommands::SetLayersAllEffectsDisabled(&doc.ws, act({9}), true);
    ActiveLayers effect;
    effect.SetActiveEffect(9, 0);
    UserCommands::SetLayerEffectDisabled(&doc.ws, effect, true);
    UserCommands::SetLayerMaskLinked(&doc.ws, act({9}), true);
    UserCommands::SetLayerMaskDisabled(&doc.ws, act({9}), true);
    UserCommands::SetLayerLock(&doc.ws, act({9}), LockAll, 1);
    EXPECT_EQ(UserCommands::CommonVisibleFlags(&doc.ws, act({9})), 0);
    // One existing layer without effects: an effect switch has nothing to act on.
    effect.SetActiveEffect(1, 0);
    UserCommands::SetLayerEffectDisabled(&doc.ws, effect, true);
    // The same pointer means no command replaced the document, not even by an equal copy; the step
    // count shows that the history stayed as it was too.
    EXPECT_EQ(doc.ws.Document().get(), before.get());
    EXPECT_EQ(doc.steps(), steps);
}

}  // namespace SwitchCommandsTestLocal
