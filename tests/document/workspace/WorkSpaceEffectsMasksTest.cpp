// Effect lists (remove, move, disable), masks set and removed, and duplicates moved by an offset.
#include <gtest/gtest.h>

#include "datastorage/pixels/DataChannel.h"
#include "document/layers/RasterLayer.h"
#include "document/workspace/WorkSpace.h"

namespace WorkSpaceEffectsMasksTestLocal {

using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;

namespace {

// An effect whose type number serves as its identity, so a test can follow it through reordering
// and removal.
class KindEffect : public LayerEffect {
public:
    explicit KindEffect(int type) : m_type(type) {}
    // Copies the type number along, so an effect still reports the same kind after the workspace
    // has cloned it for writing.
    Scriptable* Clone() const override { return new KindEffect(*this); }
    int Type() const override { return m_type; }
    ePriority Priority() const override { return Above; }

private:
    int m_type;
};

// A render graph that draws nothing. It remembers the working channels and the ids of invalidated
// layers, which lets the tests see what the workspace asked of it.
struct MaskGraph : RenderGraph {
    DS::ChannelSet working{DS::Red, DS::Green, DS::Blue};
    std::vector<unsigned> invalidated;
    int BuildTree(const shared_ptr<DocumentData>&, unsigned, const ActiveLayers&, int) override { return 0; }
    void UpdateLayersPtr(unsigned, const Layer*, bool, const shared_ptr<DocumentData>&, int) override {}
    void ResetDocument() override {}
    void GenLayersThumbnail(const shared_ptr<DocumentData>&, unsigned, int) override {}
    void UpdateInitLayerPtr() override {}
    void Clear() override {}
    bool IsValid() const override { return true; }
    void Validate(bool) override {}
    void SetActiveLayer(unsigned, bool) override {}
    // Returns true when the set really changes. An empty set or the current one is refused: {Mask}
    // after {Red, Green, Blue} gives true, and {Mask} a second time gives false.
    bool SetWorkingChannels(const DS::ChannelSet& c) override
    {
        if (c.count() == 0 || c == working) return false;
        working = c;
        return true;
    }
    DS::ChannelSet WorkingChannels() const override { return working; }
    int SetActiveSelection(const Selection*) override { return 0; }
    void UpdateSelectionPtr(unsigned, const Selection*, bool, const shared_ptr<DocumentData>&, int) override {}
    void GenOthersThumbnail(int, const shared_ptr<DocumentData>&, unsigned) override {}
    void InvalidateLayerEffects(unsigned, int, const DS::ChannelSet&) override {}
    // Both overloads log just the layer id; channels and area are ignored, so the log shows that a
    // layer was invalidated but not which part of it.
    void InvalidateLayer(unsigned id, const DS::ChannelSet&, const Nemro::Detail::RectT<int>*) override
    {
        invalidated.push_back(id);
    }
    void InvalidateLayer(unsigned id, const DS::ChannelSet&, const Nemro::Detail::tRegion<int>&) override
    {
        invalidated.push_back(id);
    }
};

// One raster layer (id 1) of 128 x 96 RGB with four effects of kinds 10, 11, 12, 13.
struct Fixture {
    // The workspace takes ownership through the unique_ptr, and this raw pointer is kept for
    // inspection. It must be declared before `ws`, because members are initialised in declaration
    // order and `ws` is built from it.
    MaskGraph* graph = new MaskGraph;
    WorkSpace ws{std::unique_ptr<RenderGraph>(graph)};
    Fixture()
    {
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize({128, 96});
        d->SetChannelSet(DS::ChannelSet{DS::Red, DS::Green, DS::Blue, DS::Alpha});
        shared_ptr<Layer> l(new RasterLayer);
        // Index -1 appends, so at the start an effect's index equals its kind minus 10.
        for (int k = 0; k < 4; ++k) l->AddEffect(shared_ptr<LayerEffect>(new KindEffect(10 + k)), -1);
        d->internalAddLayer(l, 0, 0, InsertAbove);
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
    }
    // Reports the effects by their original indices: types 11, 10, 12, 13 read as {1, 0, 2, 3}.
    std::vector<int> kinds() const
    {
        std::vector<int> out;
        for (const auto& e : ws.Document()->GetLayer(1)->Effects()) out.push_back(e->Type() - 10);
        return out;
    }
    // Wraps one operation in a transaction of its own. An operation that changes nothing leaves no
    // history entry, which the refused moves rely on.
    void run(const std::function<void()>& op)
    {
        ws.BeginTransaction("Op", QString(), BM_Command);
        op();
        ws.Commit();
    }
};

// Selects effects of layer 1 by index. The order given is kept, and it matters when a block is
// moved.
ActiveLayers effects(std::vector<int> indices)
{
    ActiveLayers a;
    a.SetActiveEffects(1, indices);
    return a;
}

}  // namespace

TEST(WorkSpaceEffects, MoveSelectedEffects)
{
    struct Case {
        std::vector<int> selected;
        // The place of the block's first effect in the finished list, that is, counted after the
        // selected effects are taken out. Selecting {0, 2} with position 1 leaves 1, 3 and inserts
        // the block after 1, giving 1, 0, 2, 3 with indices 1 and 2 active.
        int position;
        std::vector<int> order;   // old indices in the new order
        std::vector<int> active;  // empty: refused, nothing changes
    };
    // A position outside the list means the last place, index 3. A single effect fits there, but a
    // block of two leaves just two others, so it cannot start at 3 and the move is refused, not
    // shortened.
    const Case cases[] = {
        {{0, 2}, 1, {1, 0, 2, 3}, {1, 2}},
        {{3}, 0, {3, 0, 1, 2}, {0}},
        {{0}, 3, {1, 2, 3, 0}, {3}},
        {{0}, -1, {1, 2, 3, 0}, {3}},   // negative: the last place
        {{1}, 99, {0, 2, 3, 1}, {3}},   // past the end: the last place
        {{2, 0}, 0, {2, 0, 1, 3}, {0, 1}},  // the block keeps the order of the selection
        {{0, 1}, 3, {0, 1, 2, 3}, {}},  // the block would run past the end: refused
        {{1, 2}, 99, {0, 1, 2, 3}, {}},
        {{2}, 2, {0, 1, 2, 3}, {}},     // already there
        {{0, 7}, 1, {0, 1, 2, 3}, {}},  // an index outside the list
    };
    for (const Case& c : cases) {
        Fixture f;
        // Counted after loading and before the move, so that a refused move can be shown to add no
        // step; the unchanged order alone would not prove that.
        const size_t steps = f.ws.History().ActiveGroup()->entries.size();
        f.run([&] { f.ws.MoveLayerEffects(effects(c.selected), 0, c.position); });
        EXPECT_EQ(f.kinds(), c.order) << c.position;
        if (c.active.empty()) {
            EXPECT_EQ(f.ws.History().ActiveGroup()->entries.size(), steps) << "refused moves record nothing";
        } else {
            EXPECT_EQ(f.ws.GetActiveLayers().effects, c.active);
        }
    }
}

TEST(WorkSpaceEffects, RemoveSelectedEffects)
{
    struct Case {
        std::vector<int> selected;
        bool select;
        std::vector<int> left;
        // The first removed index stays active if something still occupies it. Removing {1, 3}
        // leaves 0, 2 and index 1 is now old effect 2; removing {3} leaves three effects, so the
        // index falls back to 2.
        std::vector<int> active;  // active effects after; empty with no effects left
    };
    const Case cases[] = {
        {{}, false, {}, {}},                 // no selection: all go
        {{1}, true, {0, 2, 3}, {1}},
        {{1, 3}, true, {0, 2}, {1}},
        {{3}, true, {0, 1, 2}, {2}},         // the index past the end: the last remaining
        {{0, 1, 2, 3}, true, {}, {}},
    };
    for (const Case& c : cases) {
        Fixture f;
        ActiveLayers a;
        if (c.select) a = effects(c.selected);
        else a.SetSingleActiveLayer(1);
        f.run([&] { f.ws.RemoveLayerEffects(a); });
        EXPECT_EQ(f.kinds(), c.left);
        EXPECT_EQ(f.ws.GetActiveLayers().effects, c.active);
        // The layer stays active even when its last effect is gone.
        EXPECT_EQ(f.ws.GetActiveLayers().layers, std::vector<unsigned>{1});
    }
}

TEST(WorkSpaceEffects, DisableOneEffectAndWriteAccess)
{
    Fixture f;
    // Holds on to the earlier state, to show that the change is made on a copy and not on the
    // effect that history shares.
    auto before = f.ws.Document();
    f.run([&] { f.ws.SetLayerEffectDisabled(1, 2, true); });
    EXPECT_TRUE(f.ws.Document()->GetLayer(1)->Effects()[2]->IsDisabled());
    EXPECT_FALSE(before->GetLayer(1)->Effects()[2]->IsDisabled()) << "the earlier state keeps its effect";
    f.run([&] {
        // Valid indices run from 0 to 3. One past the end, a negative index and a layer that does
        // not exist give null, so callers have to check the result.
        EXPECT_EQ(f.ws.rwLayerEffect(1, 4), nullptr);
        EXPECT_EQ(f.ws.rwLayerEffect(1, -1), nullptr);
        EXPECT_EQ(f.ws.rwLayerEffect(7, 0), nullptr);
        EXPECT_NE(f.ws.rwLayerEffect(1, 3), nullptr);
    });
    // Two runs came before, so two undos lead back past the disabling.
    f.ws.Undo();
    f.ws.Undo();
    EXPECT_FALSE(f.ws.Document()->GetLayer(1)->Effects()[2]->IsDisabled());
}

TEST(WorkSpaceMasks, SetEditAndRemoveTheMask)
{
    Fixture f;
    f.ws.SetSingleActiveLayer(1);
    Layer::MaskPtr mask(new DS::DataChannel(Nemro::Detail::SizeT<int>(128, 96), DS::TypeUInt8));
    // The final true also selects the mask for editing, so the working channel, the active layers
    // and the visible channels must all follow.
    f.run([&] { f.ws.SetLayerMask(1, mask, {0, 0}, true); });
    const auto& layer = f.ws.Document()->GetLayer(1);
    EXPECT_TRUE(layer->HasMask());
    EXPECT_TRUE(layer->BlendChannels().contains(DS::Mask));
    EXPECT_EQ(f.ws.GetActiveLayers().maskSelected, 1);
    EXPECT_EQ(f.graph->working, DS::ChannelSet{DS::Mask});
    EXPECT_TRUE(f.ws.VisibleChannels().contains(DS::Mask)) << "the view shows the mask being edited";
    // A new mask alters how the layer looks, so the graph must have been told to redraw.
    EXPECT_FALSE(f.graph->invalidated.empty());

    // An empty pointer removes the mask. The mask was selected, so editing has to leave it as
    // well, or the graph would go on working on a channel that the layer no longer has.
    f.run([&] { f.ws.SetLayerMask(1, Layer::MaskPtr(), {0, 0}, false); });
    const auto& after = f.ws.Document()->GetLayer(1);
    EXPECT_FALSE(after->HasMask());
    EXPECT_FALSE(after->BlendChannels().contains(DS::Mask));
    EXPECT_EQ(f.ws.GetActiveLayers().maskSelected, 0);
    EXPECT_EQ(f.graph->working, f.ws.Document()->ChannelSet()) << "editing returns to the document's channels";
    EXPECT_FALSE(f.ws.VisibleChannels().contains(DS::Mask));

    f.run([&] { EXPECT_EQ(f.ws.rwLayerMask(9), nullptr); });
}

TEST(WorkSpaceMasks, SelectingTheMaskShowsItAndDeselectingHidesIt)
{
    Fixture f;
    f.ws.SetSingleActiveLayer(1);
    Layer::MaskPtr mask(new DS::DataChannel(Nemro::Detail::SizeT<int>(128, 96), DS::TypeUInt8));
    // False adds the mask without selecting it, so the selection can be tested separately below.
    f.run([&] { f.ws.SetLayerMask(1, mask, {0, 0}, false); });
    // Clears the selection and shows just the document's channels, so that the mask can become
    // visible later through the selection alone.
    f.ws.SetActiveLayers(ActiveLayers());
    f.ws.SetVisibleChannels(f.ws.Document()->ChannelSet());
    ASSERT_FALSE(f.ws.VisibleChannels().contains(DS::Mask));
    // Choosing the layer with its mask makes the mask the working channel and shows it.
    ActiveLayers withMask;
    withMask.layers = {1};
    withMask.maskSelected = 1;
    f.ws.SetActiveLayers(withMask);
    EXPECT_EQ(f.graph->working, DS::ChannelSet{DS::Mask});
    EXPECT_TRUE(f.ws.VisibleChannels().contains(DS::Mask));
    // Back to the layer's pixels: the mask is no longer shown.
    ActiveLayers pixels;
    pixels.layers = {1};
    // The layer stays the same and the mask is not selected, which is enough to switch the working
    // channels back and hide the mask.
    f.ws.SetActiveLayers(pixels);
    EXPECT_EQ(f.graph->working, f.ws.Document()->ChannelSet());
    EXPECT_FALSE(f.ws.VisibleChannels().contains(DS::Mask));
}

TEST(WorkSpaceLayers, DuplicateMovedByAnOffset)
{
    Fixture f;
    f.ws.SetSingleActiveLayer(1);
    // An opaque 10 x 10 square at (5, 7) of an otherwise transparent plane.
    f.run([&] {
        DS::PixelPlane* plane = f.ws.rwRasterLayerPlane(1, 1);
        // The new raster layer may have no pixels yet. In that case a plane of the document's size
        // and channels is attached, and the pointer is fetched again for writing.
        if (!plane) {
            auto& r = f.ws.rwGet<RasterLayer>(f.ws.rwDocument(), 1, 1);
            r->SetPlane(Layer::PlanePtr(new DS::PixelPlane(f.ws.Document()->ChannelSet(), DS::TypeUInt8, {128, 96})));
            plane = f.ws.rwRasterLayerPlane(1, 1);
        }
        ASSERT_NE(plane, nullptr);
        const uint8_t opaque = 255;
        // The rectangle is given by its edges, right and bottom excluded: 15 - 5 and 17 - 7 make
        // 10 x 10. Filling alpha is enough, as the test compares opacity bounds.
        plane->channelReadWrite(DS::Alpha)->fillRect({5, 7, 15, 17}, &opaque);
        // The pixels were written directly through the plane, so the workspace has to be told that
        // the layer's alpha changed.
        f.ws.InvalidateLayer(1, DS::ChannelSet{DS::Alpha}, true);
    });
    const auto startBounds = f.ws.Document()->GetLayer(1)->OpacityBounds();
    ASSERT_FALSE(startBounds.isEmpty());
    ActiveLayers one;
    one.layers = {1};
    f.run([&] { f.ws.Duplicate(f.ws.Document(), one, {20, 3}); });
    // The copy becomes the sole active layer, which is how the test learns its id.
    ASSERT_EQ(f.ws.GetActiveLayers().layers.size(), 1u);
    const unsigned copy = f.ws.GetActiveLayers().layers.front();
    EXPECT_NE(copy, 1u);
    const auto& l = f.ws.Document()->GetLayer(copy);
    auto moved = l->OpacityBounds();
    // Bounds are relative to the layer, so each layer's own offset is added before comparing. The
    // result is the same whether the copy was moved by its offset or by its pixels: with the
    // original at offset 0, the corner goes from (5, 7) to (25, 10).
    moved = moved.translated(l->Offset().x, l->Offset().y);
    auto orig = startBounds;
    orig = orig.translated(f.ws.Document()->GetLayer(1)->Offset().x + 20, f.ws.Document()->GetLayer(1)->Offset().y + 3);
    EXPECT_EQ(moved, orig);
    EXPECT_EQ(f.ws.Document()->GetLayer(1)->OpacityBounds(), startBounds) << "the original stays";
}

}  // namespace WorkSpaceEffectsMasksTestLocal
