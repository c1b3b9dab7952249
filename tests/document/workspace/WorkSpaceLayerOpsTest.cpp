// Layer operations of the workspace: adding, moving, removing, names, visibility and locks,
// with the change flags each one raises and the next active layer.
#include <gtest/gtest.h>

#include <functional>

#include "document/layers/RasterLayer.h"
#include "document/workspace/WorkSpace.h"
#include "support/MessageCatcher.h"

namespace WorkSpaceLayerOpsTestLocal {

using namespace Nemro::Document;

namespace {

// Top first: 1 "A", 2 "G" (group holding 4 "C" and 5 "D"), 3 "B".
struct Fixture {
    WorkSpace ws;
    std::vector<int> emitted;
    Fixture()
    {
        // Connected before the document is opened, so signals raised by opening land in `emitted`
        // too; `run` clears them before its operation. The lambda captures `this`, so a fixture
        // must stay where it was built.
        QObject::connect(&ws, &WorkSpace::WorkSpaceChanges, [this](int f) { emitted.push_back(f); });
        shared_ptr<DocumentData> d(new DocumentData);
        // Parent 0 stands for the root, and `below` names the sibling the new layer goes under,
        // with 0 for a parent that is still empty.
        auto add = [&](unsigned parent, unsigned below, bool group) {
            shared_ptr<Layer> l(group ? static_cast<Layer*>(new LayerGroup) : new RasterLayer);
            d->internalAddLayer(l, parent, below, InsertBelow);
        };
        // Ids are handed out in call order, and later calls rely on them: the second call puts
        // group 2 under layer 1, the fourth puts layer 4 into group 2, the fifth puts 5 under 4.
        // Reordering these calls breaks the ids used throughout the tests.
        add(0, 0, false);
        add(0, 1, true);
        add(0, 2, false);
        add(2, 0, false);
        add(2, 4, false);
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
    }
    std::vector<unsigned> children(unsigned group) const
    {
        // Returns ids from top to bottom. The argument must be 0 for the root or the id of an
        // existing group, because the pointer found is used directly.
        std::vector<unsigned> out;
        const LayerGroup* g = group == 0 ? ws.Document()->Root().get() : ws.Document()->Get<LayerGroup>(group).get();
        for (const auto& c : g->GetChildren()) out.push_back(c->Id());
        return out;
    }
    // Wraps the operation in one transaction, so whatever it does becomes at most one history
    // step, and returns the flags of the last signal. Earlier signals of the same run are dropped,
    // and 0 also stands for no signal.
    int run(const std::function<void()>& op)
    {
        emitted.clear();
        ws.BeginTransaction("Op", QString(), BM_Command);
        op();
        ws.Commit();
        return emitted.empty() ? 0 : emitted.back();
    }
};

}  // namespace

TEST(WorkSpaceLayers, FixtureShape)
{
    Fixture f;
    EXPECT_EQ(f.children(0), (std::vector<unsigned>{1, 2, 3}));
    EXPECT_EQ(f.children(2), (std::vector<unsigned>{4, 5}));
    // Opening leaves the topmost layer active; tests that need another one set it themselves.
    EXPECT_EQ(f.ws.GetActiveLayers().layers, std::vector<unsigned>{1});
}

TEST(WorkSpaceLayers, AddMoveRemove)
{
    Fixture f;
    unsigned id = 0;
    int flags = f.run([&] {
        shared_ptr<Layer> l(new RasterLayer);
        id = f.ws.internalAddLayer(l, true, 2, 5, InsertAbove);
    });
    // The fixture used ids 1 to 5, so the next layer gets 6.
    EXPECT_EQ(id, 6u);
    // Four bits (0x80, 0x40, 0x20 and 0x01) must all be set; bits outside the mask may be set as
    // well without failing the test.
    EXPECT_EQ(flags & 0xE1, 0xE1);
    EXPECT_EQ(f.children(2), (std::vector<unsigned>{4, 6, 5}));
    EXPECT_EQ(f.ws.GetActiveLayers().layers, std::vector<unsigned>{6});
    {
        // The catcher lives in its own block, so it collects the messages of the refused add and
        // not those of the steps that follow.
        Nemro::TestSupport::MessageCatcher catcher;
        f.run([&] {
            shared_ptr<Layer> l(new RasterLayer);
            EXPECT_EQ(f.ws.internalAddLayer(l, false, 1, 0, InsertAbove), 0u);  // 1 is no group
        });
        EXPECT_EQ(catcher.criticals(), QStringList("ParentId(1) isn't LayerGroup\n"));
    }

    ActiveLayers move;
    move.layers = {1, 3};
    // The two layers come from both sides of the group in the root and keep their listed order
    // when they land under 5: 4, 6, 5, then 1, 3.
    flags = f.run([&] { f.ws.MoveLayer(move, 2, 5, InsertBelow); });
    EXPECT_EQ(flags & 0x21, 0x21);
    EXPECT_EQ(f.children(0), std::vector<unsigned>{2});
    EXPECT_EQ(f.children(2), (std::vector<unsigned>{4, 6, 5, 1, 3}));

    // Removing the active layer makes its lower sibling active.
    f.ws.SetSingleActiveLayer(6);
    f.run([&] { f.ws.RemoveLayer(6, true); });
    EXPECT_EQ(f.ws.GetActiveLayers().layers, std::vector<unsigned>{5});
    // Removing a group without its contents keeps them in its place.
    f.ws.SetSingleActiveLayer(2);
    f.run([&] { f.ws.RemoveLayer(2, false); });
    EXPECT_EQ(f.children(0), (std::vector<unsigned>{4, 5, 1, 3}));
    // With its group gone, the first of the released children becomes active.
    EXPECT_EQ(f.ws.GetActiveLayers().layers, std::vector<unsigned>{4});
    // The opened document is the first entry; the add, the move and the two removals make the
    // other four. Choosing the active layer between runs adds no entry.
    EXPECT_EQ(f.ws.History().ActiveGroup()->entries.size(), 5u);  // one step each; the refused add records none
}

TEST(WorkSpaceLayers, MovesAndRemovalsWithoutAGroupSayWhyAndSkipOnlyThatLayer)
{
    struct Case {
        const char* what;
        std::function<void(WorkSpace&)> op;
        QStringList criticals;
        std::vector<unsigned> rootAfter, groupAfter;
    };
    auto list = [](std::vector<unsigned> ids) {
        ActiveLayers a;
        a.layers = std::move(ids);
        return a;
    };
    // A reference id of 0 with InsertAbove means the top of the group. In the second case 99 is
    // reported and skipped, while 3 still moves, which turns 4, 5 into 3, 4, 5 and leaves 1, 2 in
    // the root.
    const Case cases[] = {
        {"move into a layer that is no group",
         [&](WorkSpace& ws) { ws.MoveLayer(list({3}), 1, 0, InsertAbove); },
         {"NewParentId(1) isn't LayerGroup\n"}, {1, 2, 3}, {4, 5}},
        {"move of a missing layer with another",
         [&](WorkSpace& ws) { ws.MoveLayer(list({99, 3}), 2, 0, InsertAbove); },
         {"Can't find parent group for LayerId(99)\n"}, {1, 2}, {3, 4, 5}},
        {"removal of a missing layer",
         [&](WorkSpace& ws) { ws.RemoveLayer(99, true); },
         {"Can't find parent group for LayerId(99)\n"}, {1, 2, 3}, {4, 5}},
        {"removal of a list with a missing layer",
         [&](WorkSpace& ws) { ws.RemoveLayer(list({99, 1})); },
         {"Can't find parent group for LayerId(99)\n"}, {2, 3}, {4, 5}},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Created after the fixture, so messages from building the document cannot get into the
        // comparison, which demands the exact list.
        Nemro::TestSupport::MessageCatcher catcher;
        f.run([&] { c.op(f.ws); });
        EXPECT_EQ(catcher.criticals(), c.criticals) << c.what;
        EXPECT_EQ(f.children(0), c.rootAfter) << c.what;
        EXPECT_EQ(f.children(2), c.groupAfter) << c.what;
    }
}

TEST(WorkSpaceLayers, RemoveListChoosesTheNextActiveLayer)
{
    struct Case {
        std::vector<unsigned> remove;
        // 0 means that no layer is active afterwards, as when the root is emptied.
        unsigned nextActive;
        std::vector<unsigned> rootAfter;
    };
    // The layer below takes over first, so removing 1 activates 2. The bottom layer has none below
    // it, so removing 3 activates the one above, again 2.
    const Case cases[] = {
        {{1}, 2, {2, 3}},
        {{3}, 2, {1, 2}},
        {{4, 5}, 2, {1, 2, 3}},  // both children: the group itself
        {{2, 4}, 3, {1, 3}},      // the group and its child: the next sibling of the group
        {{1, 2, 3}, 0, {}},
    };
    for (const Case& c : cases) {
        Fixture f;
        ActiveLayers list;
        list.layers = c.remove;
        f.run([&] { f.ws.RemoveLayer(list); });
        EXPECT_EQ(f.children(0), c.rootAfter);
        std::vector<unsigned> active;
        if (c.nextActive) active.push_back(c.nextActive);
        EXPECT_EQ(f.ws.GetActiveLayers().layers, active);
    }
}

TEST(WorkSpaceLayers, PropertyChangeFlags)
{
    struct Case {
        const char* what;
        unsigned active;
        std::function<void(WorkSpace&)> op;
        int expected;  // the edit's own flags among 0xE0
    };
    // Bits add up when an edit touches both another layer and the active one. Hiding group 2
    // raises 0x20 for the group and 0x40 because active layer 4 inside it disappears, together
    // 0x60. Locking all of the group likewise reaches layer 4, 0x20 + 0x80 = 0xA0, while locking
    // just its position stays at 0x20.
    const Case cases[] = {
        {"name of the active layer", 1, [](WorkSpace& ws) { ws.SetLayerName(1, "x"); }, 0x80},
        {"name of another layer", 1, [](WorkSpace& ws) { ws.SetLayerName(3, "x"); }, 0x20},
        {"hide the active layer", 4, [](WorkSpace& ws) { ws.SetLayerCommonVisible(4, false); }, 0x40},
        {"hide the group around it", 4, [](WorkSpace& ws) { ws.SetLayerCommonVisible(2, false); }, 0x60},
        {"hide another layer", 4, [](WorkSpace& ws) { ws.SetLayerCommonVisible(3, false); }, 0x20},
        {"lock the active layer", 4, [](WorkSpace& ws) { ws.SetLayerLocks(4, LayerLocks(LockPosition)); }, 0x80},
        {"lock all of the group around it", 4, [](WorkSpace& ws) { ws.SetLayerLocks(2, LayerLocks(LockAll)); }, 0xA0},
        {"lock position of the group", 4, [](WorkSpace& ws) { ws.SetLayerLocks(2, LayerLocks(LockPosition)); }, 0x20},
        {"mask link of another layer", 4, [](WorkSpace& ws) { ws.SetLayerMaskLinked(1, false); }, 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        // Done before `run`, which clears the signals, so the change of active layer does not mix
        // into the flags of the edit.
        f.ws.SetSingleActiveLayer(c.active);
        int flags = f.run([&] { c.op(f.ws); });
        EXPECT_EQ(flags & 0xE0, c.expected) << std::hex << flags;
    }
}

TEST(WorkSpaceLayers, OperationsOnAMissingLayerChangeNothing)
{
    Fixture f;
    auto before = f.ws.Document();
    int flags = f.run([&] {
        f.ws.SetLayerName(99, "x");
        f.ws.SetLayerCommonVisible(99, false);
        f.ws.SetLayerLocks(99, LayerLocks(LockAll));
        f.ws.SetLayerMaskLinked(99, true);
    });
    // Compares pointers, not contents: a refused edit must not even replace the document with an
    // equal copy.
    EXPECT_EQ(f.ws.Document(), before);
    EXPECT_EQ(flags & 0xFF, 0);
    // The one entry is the opened document; a transaction without changes leaves no step.
    EXPECT_EQ(f.ws.History().ActiveGroup()->entries.size(), 1u);
}

TEST(WorkSpaceLayers, DuplicateCopiesWithFreshIdsAndNames)
{
    Fixture f;
    f.run([&] {
        f.ws.SetLayerName(1, "Sky");
        f.ws.SetLayerName(2, "Group 1");
        f.ws.SetLayerName(4, "Layer 3");
    });
    ActiveLayers list;
    list.layers = {1, 2, 4};  // 4 lies inside 2: only the group is copied with it
    f.ws.SetSingleActiveLayer(3);
    // Keeps the state from before the copy, to show below that duplicating builds a new document
    // state instead of editing this one.
    auto source = f.ws.Document();
    // Ids continue from 5. Layer 4 is passed over, group 2 becomes 6 with its children 7 and 8,
    // and layer 1 becomes 9, so the upper copy has the larger id.
    int flags = f.run([&] { f.ws.Duplicate(f.ws.Document(), list); });
    EXPECT_EQ(flags & 0xE1, 0xE1);
    // The copies stand above the first active layer (3), in the order of the originals.
    // Ids count up from the largest one in the order the copies are made (last listed first).
    EXPECT_EQ(f.children(0), (std::vector<unsigned>{1, 2, 9, 6, 3}));
    EXPECT_EQ(f.ws.GetActiveLayers().layers, (std::vector<unsigned>{9, 6}));
    const auto& doc = f.ws.Document();
    EXPECT_EQ(doc->GetLayer(9)->Name(), "Sky copy");
    EXPECT_EQ(doc->GetLayer(6)->Name(), "Group 1 copy");
    EXPECT_EQ(f.children(6), (std::vector<unsigned>{7, 8}));
    EXPECT_EQ(doc->GetLayer(7)->Name(), "Layer 3 copy");
    // The originals and the source state are untouched.
    EXPECT_EQ(f.children(2), (std::vector<unsigned>{4, 5}));
    EXPECT_EQ(source->GetLayer(6).get(), nullptr);
    // The copied child is an object of its own, not the original shared between two groups.
    EXPECT_NE(doc->GetLayer(7).get(), doc->GetLayer(4).get());

    // From another document: default names continue the document's numbers.
    Fixture other;
    other.ws.SetSingleActiveLayer(1);
    ActiveLayers one;
    one.layers = {3};
    // Layer 3 was never given a name in this test, so its copy is numbered by the receiving
    // document instead of getting the "copy" suffix. Its id 6 also follows the receiver's own five
    // layers, although the source document already has a layer 6.
    other.run([&] { other.ws.Duplicate(doc, one); });
    EXPECT_EQ(other.children(0), (std::vector<unsigned>{6, 1, 2, 3}));
    EXPECT_EQ(other.ws.Document()->GetLayer(6)->Name(), "Layer 1");
}

namespace {
class TestEffect : public LayerEffect {
public:
    explicit TestEffect(int type) : m_type(type) {}
    // Copying through the copy constructor keeps the type, by which effects are told apart.
    Scriptable* Clone() const override { return new TestEffect(*this); }
    int Type() const override { return m_type; }
    ePriority Priority() const override { return Above; }

private:
    int m_type;
};
}  // namespace

TEST(WorkSpaceLayers, EffectsAndBlendChannels)
{
    Fixture f;
    // -2 is neither an index nor the -1 of a refusal, so a call that never ran would show up.
    int a = -2, b = -2, dup = -2, missing = -2;
    f.run([&] {
        a = f.ws.AddLayerEffect(1, shared_ptr<LayerEffect>(new TestEffect(3)), -1);
        // Index 0 puts this effect in front of the first one, giving types 5, 3. Index -1 above
        // appended to an empty list and so also returned 0.
        b = f.ws.AddLayerEffect(1, shared_ptr<LayerEffect>(new TestEffect(5)), 0);
        dup = f.ws.AddLayerEffect(1, shared_ptr<LayerEffect>(new TestEffect(3)), -1);  // one of each kind
        missing = f.ws.AddLayerEffect(99, shared_ptr<LayerEffect>(new TestEffect(1)), -1);
    });
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(dup, -1);
    EXPECT_EQ(missing, -1);
    // Stops the test here if the size is wrong, since the next line reads the first element.
    ASSERT_EQ(f.ws.Document()->GetLayer(1)->Effects().size(), 2u);
    EXPECT_EQ(f.ws.Document()->GetLayer(1)->Effects()[0]->Type(), 5);
    EXPECT_TRUE(f.ws.GetActiveLayers().ExistEffect(1, 0));

    f.run([&] { f.ws.SetLayerAllEffectsDisabled(1, true); });
    EXPECT_TRUE(f.ws.Document()->GetLayer(1)->IsAllEffectsDisabled());
    f.ws.SetSingleActiveLayer(1);
    int flags = f.run([&] { f.ws.SetLayerBlendChannels(1, Nemro::DataStorage::ChannelSet{Nemro::DataStorage::Red}); });
    // Layer 1 is the active layer, so the edit raises 0x80 and 0x40 without the 0x20 seen for
    // other layers.
    EXPECT_EQ(flags & 0xE0, 0xC0);
    EXPECT_EQ(f.ws.Document()->GetLayer(1)->BlendChannels(), Nemro::DataStorage::ChannelSet{Nemro::DataStorage::Red});
}

}  // namespace WorkSpaceLayerOpsTestLocal
