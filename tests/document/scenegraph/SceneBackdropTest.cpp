// The render job's backdrop (the composite of the nodes below the lowest changed one, kept
// between validations) and its block walk (runs of raster nodes composited block by block):
// after random sequences of edits made on the live document (opacity, blend mode, visibility,
// pixels painted in a rectangle, masks painted, layers added, removed and moved), the composite
// equals, bit for bit, a fresh graph's full render of the same document and the render of a graph
// that walks as before (no backdrop, node by node); at sizes around the tile edge and across the
// walk's blocks, for every sample type, with and without a document alpha, with groups.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstring>
#include <string>
#include <vector>

#include "datastorage/pixels/PlaneTransfer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/PathOptions.h"
#include "document/scenegraph/SceneGraph.h"
#include "support/DenseChannel.h"
#include "support/Random.h"

#include "SceneTestSupport.h"

namespace SceneBackdropTestLocal {

using namespace Nemro::Document;
using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Document::Detail::cSceneGraph;
using Nemro::TestSupport::Random;

using namespace SceneTestSupport;

// A live document: edits change its layers in place and tell the graphs, as the editing tools do.
struct Stack {
    Case c;
    shared_ptr<DocumentData> d;
    // The colour channels without Alpha, whatever the case says. The case's alpha flag shapes only
    // the document's channel set, while the layers carry an Alpha channel in both kinds of
    // document.
    ChannelSet colours;
    std::vector<unsigned> rasters;  // every raster layer, groups' children too
    // Groups stand at the top level only, as build adds them under parent 0. A group stays listed
    // after its last child has been removed, so a later edit may put a new layer into the empty
    // group.
    std::vector<unsigned> groups;
    ActiveLayers active;

    explicit Stack(const Case& cs) : c(cs), d(new DocumentData), colours(ChannelSet::standardChannels(ColorSpaceRGB, false))
    {
        d->SetChannelSet(ChannelSet::standardChannels(ColorSpaceRGB, c.alpha));
        d->SetChannelType(ChannelType(c.type));
        d->SetSize(c.size);
    }

    ChannelSet blendChannels(bool mask) const
    {
        ChannelSet b = colours;
        b.addChannel(Alpha);
        if (mask) b.addChannel(Mask);
        return b;
    }

    // Makes a layer that may be smaller than the document, overhang it or miss it altogether. In a
    // 1 x 1 document the offset is drawn from -8 to 0, and a layer 1 wide at -8 covers only column
    // -8. The caller adds it to the document and records the id.
    shared_ptr<Layer> raster(Random& rng)
    {
        auto* l = new RasterLayer;
        const SizeT<int> size = c.size;
        const int w = rng.uniform(1, size.width + 10), h = rng.uniform(1, size.height + 10);
        PixelPlane::shared_ptr_t plane(new PixelPlane(blendChannels(false), c.type, SizeT<int>(w, h)));
        for (Channel ch : blendChannels(false)) randomize(*plane.exclusiveData()->channelReadWrite(ch), rng);
        l->SetPlane(plane);
        const int ox = rng.chance(0.5) ? 0 : rng.uniform(-8, size.width / 2);
        const int oy = rng.chance(0.5) ? 0 : rng.uniform(-8, size.height / 2);
        l->SetOffset(PointT<int>(ox, oy));
        const bool mask = rng.chance(0.25);
        if (mask) {
            // The mask has the size of the document, not of the layer, and 8-bit samples whatever
            // sample type the case uses. Edits that paint into a mask rely on this and fill it
            // with a single byte.
            DataChannel::shared_ptr_t m(new DataChannel(size, TypeUInt8));
            randomize(*m.exclusiveData(), rng);
            l->SetMask(m);
        }
        const float opacity = rng.chance(0.4) ? 1.0f : float(rng.uniformReal(0.05, 1));
        l->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(modeOf(rng), opacity)));
        l->SetBlendChannels(blendChannels(mask));
        return shared_ptr<Layer>(l);
    }

    static int modeOf(Random& rng)
    {
        // Normal fills three of the six places, so half of the draws give it. The upper bound of
        // uniform is inclusive, so the 5 below must follow the length of this table.
        static const int modes[] = {LayerCombiner::Normal, LayerCombiner::Normal, LayerCombiner::Normal,
                                    LayerCombiner::Multiply, LayerCombiner::Screen, LayerCombiner::Darken};
        return modes[rng.uniform(0, 5)];
    }

    // 4..9 top-level layers, one in three a group of 2..3 rasters.
    void build(Random& rng)
    {
        // Each pass of the loop adds at least one raster, so the stack starts with four or more.
        // The test relies on this when it takes its favourite from the middle of the list.
        const int n = rng.uniform(4, 9);
        for (int i = 0; i < n; ++i) {
            if (rng.chance(0.3)) {
                auto* g = new LayerGroup;
                const bool pass = rng.chance(0.5);
                g->SetCombiner(shared_ptr<LayerCombiner>(
                    new LayerCombiner(pass ? LayerCombiner::PassThrough : LayerCombiner::Normal,
                                      rng.chance(0.5) ? 1.0f : float(rng.uniformReal(0.1, 1)))));
                const bool mask = rng.chance(0.3);
                if (mask) {
                    DataChannel::shared_ptr_t m(new DataChannel(c.size, TypeUInt8));
                    randomize(*m.exclusiveData(), rng);
                    g->SetMask(m);
                }
                g->SetBlendChannels(blendChannels(mask));
                shared_ptr<Layer> h(g);
                // The group goes into the document before its children because they are inserted
                // by its id. Parent 0 is the top level.
                const unsigned id = d->internalAddLayer(h, 0, 0, InsertAbove);
                groups.push_back(id);
                const int k = rng.uniform(2, 3);
                for (int j = 0; j < k; ++j) {
                    shared_ptr<Layer> l = raster(rng);
                    rasters.push_back(d->internalAddLayer(l, id, 0, InsertAbove));
                }
            } else {
                shared_ptr<Layer> l = raster(rng);
                rasters.push_back(d->internalAddLayer(l, 0, 0, InsertAbove));
            }
        }
    }

    // The document hands out const layers. The cast lets an edit change one in place, which the
    // graphs don't learn of by themselves, so each change made through this pointer needs a
    // matching call on Graphs.
    Layer* layer(unsigned id) const { return const_cast<Layer*>(d->GetLayer(id).get()); }
    // A layer without a parent group belongs to the root, so the result can be used for unlinking
    // and adding at both levels.
    LayerGroup* parentOf(unsigned id) const
    {
        const shared_ptr<LayerGroup>& p = d->GetParentGroup(id);
        return p ? const_cast<LayerGroup*>(p.get()) : const_cast<LayerGroup*>(d->Root().get());
    }
    // The list must not be empty: the upper bound would be -1. With 7 entries the index runs from
    // 0 to 6.
    unsigned pick(Random& rng, const std::vector<unsigned>& from) const
    {
        return from[size_t(rng.uniform(0, int(from.size()) - 1))];
    }
};

// Every graph sees the edit as the workspace would tell it.
struct Graphs {
    // Borrowed pointers; both must be set, as the loops below call through each of them without a
    // check.
    cSceneGraph* list[2];
    // The rectangle is in document coordinates. A null one is passed when the whole channel is
    // new, as when a layer gets its first mask.
    void invalidate(unsigned id, const ChannelSet& cs, const RectT<int>* r)
    {
        for (cSceneGraph* g : list) g->InvalidateLayer(id, cs, r);
    }
    void blend(unsigned id, const ChannelSet& cs)
    {
        for (cSceneGraph* g : list) g->InvalidateLayerEffects(id, -1, cs);
    }
    // For edits that change which layers exist or their order. Both graphs forget the document and
    // build their nodes again; rendering is left to the caller's Validate.
    void rebuild(const Stack& s)
    {
        for (cSceneGraph* g : list) {
            g->ResetDocument();
            g->BuildTree(s.d, 0, s.active, RenderGraph::BuildUpdate);
        }
    }
};

// One random edit; returns its description. Opacity changes of one layer come often, as while a
// slider moves.
std::string edit(Stack& s, Graphs& g, Random& rng, unsigned favourite)
{
    // Of the twelve kinds, 0 to 3 change opacity, 6 and 7 paint pixels, and 11 falls to the
    // default, a move. A third of the edits are thus opacity changes.
    const int kind = rng.uniform(0, 11);
    const unsigned id = rng.chance(0.5) ? favourite : s.pick(rng, s.rasters);
    Layer* l = s.layer(id);
    std::string what = "edit " + std::to_string(kind) + " layer " + std::to_string(id);
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3: {
        // The combiner is copied and replaced, so the mode survives an opacity change. Only Alpha
        // is reported here, whereas a new mode or a visibility switch reports all the blend
        // channels of the layer.
        shared_ptr<LayerCombiner> c(new LayerCombiner(*l->Combiner()));
        c->SetOpacityCoeff(float(rng.uniformReal(0, 1)));
        l->SetCombiner(c);
        g.blend(id, ChannelSet{int(Alpha)});
        break;
    }
    case 4: {
        shared_ptr<LayerCombiner> c(new LayerCombiner(*l->Combiner()));
        c->SetMode(Stack::modeOf(rng));
        l->SetCombiner(c);
        g.blend(id, l->BlendChannels());
        break;
    }
    case 5:
        l->SetCommonVisible(!l->IsCommonVisible());
        g.blend(id, l->BlendChannels());
        break;
    case 6:
    case 7: {
        // Pixels painted in a rectangle of the layer, every channel or colour only.
        auto* r = static_cast<RasterLayer*>(l);
        PixelPlane* p = r->rwPlane().exclusiveData();
        const RectT<int> rect = rng.rect(RectT<int>(p->size()), 3) & RectT<int>(p->size());
        // An empty rectangle ends the edit with nothing painted and nothing reported. The test
        // still validates and compares after such a step.
        if (rect.isEmpty()) break;
        const bool colourOnly = rng.chance(0.3);
        // Collects just the channels written, so a colour-only edit doesn't report Alpha and the
        // graphs are tested on a partial set of channels.
        ChannelSet painted;
        for (Channel ch : p->channelSet(FilterAll)) {
            if (colourOnly && ch == Alpha) continue;
            unsigned char v[4];
            sampleOf(p->channelType(ch), rng.uniformReal(0, 1), v);
            p->channelReadWrite(ch)->fillRect(rect, v);
            painted.addChannel(ch);
        }
        // The fill wrote straight into the channels, so the layer is told that its opacity bounds
        // are out of date before a graph renders it again.
        r->SetDirtyOpacityBounds();
        // Painting uses the layer's own coordinates, the graphs those of the document. With an
        // offset of (-8, 5), the rectangle 2,3,6,7 becomes -6,8,-2,12, which may lie partly or
        // wholly outside the document.
        const RectT<int> inDocument = rect.translated(l->Offset());
        g.invalidate(id, painted, &inDocument);
        what += " rect " + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                std::to_string(rect.right) + "," + std::to_string(rect.bottom);
        break;
    }
    case 8: {
        // A mask painted, or one given to the layer.
        if (l->HasMask()) {
            DataChannel* m = l->rwMask().exclusiveData();
            const RectT<int> rect = rng.rect(RectT<int>(m->size()), 3) & RectT<int>(m->size());
            if (rect.isEmpty()) break;
            const uint8_t v = uint8_t(rng.uniform(0, 255));
            m->fillRect(rect, &v);
            l->SetDirtyMaskOpacityBounds();
            // The mask has its own offset, so the layer's offset would report the wrong area here.
            const RectT<int> inDocument = rect.translated(l->MaskOffset());
            g.invalidate(id, ChannelSet{int(Mask)}, &inDocument);
        } else {
            DataChannel::shared_ptr_t m(new DataChannel(s.c.size, TypeUInt8));
            randomize(*m.exclusiveData(), rng);
            l->SetMask(m);
            // The Mask channel joins the blend channels before the graphs are told, so the blend
            // call below already names it. Two reports are made because both the mask's samples
            // and the way the layer blends have changed.
            l->SetBlendChannels(s.blendChannels(true));
            g.invalidate(id, ChannelSet{int(Mask)}, nullptr);
            g.blend(id, l->BlendChannels());
        }
        break;
    }
    case 9: {
        // A layer added somewhere.
        shared_ptr<Layer> fresh = s.raster(rng);
        const unsigned parent = (!s.groups.empty() && rng.chance(0.3)) ? s.pick(rng, s.groups) : 0;
        s.rasters.push_back(s.d->internalAddLayer(fresh, parent, 0, InsertAbove));
        g.rebuild(s);
        what += " added " + std::to_string(s.rasters.back());
        break;
    }
    case 10: {
        // A layer removed (one stays).
        if (s.rasters.size() < 3 || id == favourite) break;
        what += std::string(s.parentOf(id) == s.d->Root().get() ? " top" : " in group");
        // The parent is looked up while the layer is still linked, and the id leaves the list too,
        // or a later pick would ask the document for a layer that is gone.
        s.parentOf(id)->UnlinkChild(id);
        s.rasters.erase(std::find(s.rasters.begin(), s.rasters.end(), id));
        g.rebuild(s);
        break;
    }
    default: {
        // A layer moved within its list, above or below another.
        LayerGroup* p = s.parentOf(id);
        if (p->GetChildren().size() < 2) break;
        // The neighbour may be a group as well as a raster. Drawing the layer itself ends the edit
        // without a move.
        const unsigned other = p->GetChildren()[size_t(rng.uniform(0, int(p->GetChildren().size()) - 1))]->Id();
        if (other == id) break;
        what += std::string(p == s.d->Root().get() ? " top" : " in group") + " other " + std::to_string(other);
        // The returned handle keeps the layer alive between unlinking and adding it again.
        shared_ptr<Layer> h = p->UnlinkChild(id);
        p->AddChild(h, other, rng.chance(0.5) ? InsertAbove : InsertBelow);
        g.rebuild(s);
        break;
    }
    }
    return what;
}

// One line for each layer, children indented by two spaces per level below their group, for
// failure messages. "mask" tells whether the layer has one, "use" whether its blend channels
// include Mask.
std::string dumpTree(const LayerGroup& g, int depth = 0)
{
    std::string out;
    for (const auto& c : g.GetChildren()) {
        out += std::string(size_t(depth) * 2, ' ') + "id " + std::to_string(c->Id()) + " type " +
               std::to_string(int(c->Type())) + " mode " + std::to_string(c->Combiner()->Mode()) + " vis " +
               std::to_string(c->IsCommonVisible()) + " mask " + std::to_string(c->HasMask()) + " use " +
               std::to_string(c->BlendChannels().contains(Mask)) + "\n";
        if (c->Type() == LayerTypeGroup) out += dumpTree(static_cast<const LayerGroup&>(*c), depth + 1);
    }
    return out;
}

::testing::AssertionResult sameComposite(const cSceneGraph& a, const cSceneGraph& b)
{
    const PixelPlane& pa = a.Composite().level(0).plane;
    const PixelPlane& pb = b.Composite().level(0).plane;
    // Compared first because the loop below looks up each channel of the first composite in the
    // second as well.
    if (!(pa.channelSet(FilterColor | FilterAuxiliary) == pb.channelSet(FilterColor | FilterAuxiliary)))
        return ::testing::AssertionFailure() << "channel sets differ";
    for (Channel ch : pa.channelSet(FilterColor | FilterAuxiliary)) {
        ::testing::AssertionResult r = Nemro::TestSupport::sameSamples(
            *pa.channelReadOnly(ch), Nemro::TestSupport::DenseChannel::fromChannel(*pb.channelReadOnly(ch)));
        if (!r) return r << " channel " << ch;
    }
    return ::testing::AssertionSuccess();
}

class SceneBackdropTest : public ::testing::TestWithParam<Case> {};

TEST_P(SceneBackdropTest, EditsEqualAFreshRenderAndTheWalkWithoutIt)
{
    app();
    const Case c = GetParam();
    int starts = 0;
    for (int seed = 1; seed <= 6; ++seed) {
        // Seed 2 at width 200 gives 15838 + 6200 plus the sample type. Height and alpha don't
        // enter, so the two 8-bit cases of 200 x 130 run the same layers and edits and differ only
        // in the document's alpha.
        Random rng(uint64_t(seed) * 7919u + uint64_t(c.size.width) * 31u + uint64_t(c.type));
        Stack s(c);
        s.build(rng);
        cSceneGraph kept, plain;
        Graphs graphs{{&kept, &plain}};
        kept.BuildTree(s.d, 0, s.active, RenderGraph::BuildUpdate);
        kept.Validate(false);
        // The options are shared by all graphs, so they are switched off only around the work of
        // the plain graph and set back before the kept one validates again.
        scenePathOptions.change([](ScenePathOptions& o) {
            o.backdrop = false;
            o.blockWalk = false;
        });
        plain.BuildTree(s.d, 0, s.active, RenderGraph::BuildUpdate);
        plain.Validate(false);
        scenePathOptions.set({});
        const unsigned favourite = s.rasters[s.rasters.size() / 2];
        for (int step = 0; step < 24; ++step) {
            const std::string what = edit(s, graphs, rng, favourite);
            kept.Validate(false);
            scenePathOptions.change([](ScenePathOptions& o) {
                o.backdrop = false;
                o.blockWalk = false;
            });
            plain.Validate(false);
            cSceneGraph fresh;
            fresh.BuildTree(s.d, 0, s.active, RenderGraph::BuildUpdate);
            fresh.Validate(false);
            // Set back before the asserts, which leave the test at once on failure and would
            // otherwise leave the switched-off options to the tests after it.
            scenePathOptions.set({});
            // Position 0 means that no backdrop is kept, which shows that the switch took effect.
            // Next, plain against fresh checks the partial updates alone; if that holds and kept
            // differs, the cause lies in what the options switch off.
            ASSERT_EQ(plain.BackdropPosition(), 0u);
            ASSERT_TRUE(sameComposite(plain, fresh)) << nameOf(c) << " seed " << seed << " step " << step << " " << what << "\n" << dumpTree(*s.d->Root());
            ASSERT_TRUE(sameComposite(kept, fresh)) << nameOf(c) << " seed " << seed << " step " << step << " " << what << "\n" << dumpTree(*s.d->Root());
        }
        starts += kept.BackdropStarts();
    }
    // The sequences exercise the backdrop, not only the full walk.
    EXPECT_GT(starts, 10) << nameOf(c);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SceneBackdropTest,
                         ::testing::Values(Case{{1, 1}, TypeUInt8, true}, Case{{63, 63}, TypeUInt8, false},
                                           Case{{64, 64}, TypeUInt8, true}, Case{{65, 65}, TypeUInt8, true},
                                           Case{{200, 130}, TypeUInt8, true}, Case{{200, 130}, TypeUInt8, false},
                                           Case{{1, 1}, TypeUInt16, false}, Case{{65, 65}, TypeUInt16, true},
                                           Case{{200, 130}, TypeUInt16, false}, Case{{64, 64}, TypeFloat, false},
                                           Case{{63, 63}, TypeFloat, true}, Case{{200, 130}, TypeFloat, true},
                                           Case{{1100, 70}, TypeUInt8, true}, Case{{1100, 70}, TypeUInt16, false}));

// An opacity change of the middle layer of a plain stack: the first render keeps the backdrop
// of the layers below it, every later one starts from it, its memory is that of the composite
// below, and it goes when a layer below changes.
TEST(SceneBackdrop, KeptBelowTheChangedLayerAndDroppedWhenOneBelowChanges)
{
    app();
    // The stack is filled by hand instead of by build, so there are no groups and an index in
    // rasters equals the number of layers below.
    Stack s(Case{{130, 70}, TypeUInt8, true});
    Random rng(3);
    for (int i = 0; i < 6; ++i) {
        shared_ptr<Layer> l = s.raster(rng);
        l->SetOffset(PointT<int>(0, 0));
        s.rasters.push_back(s.d->internalAddLayer(l, 0, 0, InsertAbove));
    }
    cSceneGraph g;
    g.BuildTree(s.d, 0, s.active, RenderGraph::BuildUpdate);
    g.Validate(false);
    // In a first render every node is new, so there is nothing unchanged below to keep.
    EXPECT_EQ(g.BackdropPosition(), 0u);
    const unsigned middle = s.rasters[3];
    // Opacity goes 0.25, 0.5, 0.75. The first pass walks from the bottom and keeps layers 0 to 2,
    // so it counts no start; the next two start from them, giving counts of 0, 1 and 2.
    for (int k = 0; k < 3; ++k) {
        shared_ptr<LayerCombiner> c(new LayerCombiner(*s.layer(middle)->Combiner()));
        c->SetOpacityCoeff(0.25f + 0.25f * float(k));
        s.layer(middle)->SetCombiner(c);
        g.InvalidateLayerEffects(middle, -1, ChannelSet{int(Alpha)});
        g.Validate(false);
        EXPECT_EQ(g.BackdropPosition(), 3u);
        EXPECT_EQ(g.BackdropStarts(), k);
    }
    // RGBA 8-bit over the layers' area.
    EXPECT_GT(g.BackdropBytes(), 0);
    // At most 130 * 70 * 4 = 36400 bytes. Less is allowed, as the layers have random sizes and may
    // not cover the document.
    EXPECT_LE(g.BackdropBytes(), int64_t(130) * 70 * 4);
    // A change above starts from it and moves it up to the changed layer.
    const RectT<int> dab(10, 10, 20, 20);
    // No pixel is really painted; the report alone makes the graph render again. It starts from
    // the backdrop at 3, passes layers 3 and 4, and keeps the composite below layer 5.
    g.InvalidateLayer(s.rasters[5], s.blendChannels(false), &dab);
    g.Validate(false);
    EXPECT_EQ(g.BackdropStarts(), 3);
    EXPECT_EQ(g.BackdropPosition(), 5u);
    // The same report again shows that the moved backdrop is used: the count rises once more.
    g.InvalidateLayer(s.rasters[5], s.blendChannels(false), &dab);
    g.Validate(false);
    EXPECT_EQ(g.BackdropStarts(), 4);
    // One below drops it.
    s.layer(s.rasters[1])->SetCommonVisible(false);
    // Layer 1 is part of the backdrop kept at 5, so that can't serve. The count stays at 4 and a
    // new backdrop is kept with only layer 0 in it.
    g.InvalidateLayerEffects(s.rasters[1], -1, s.blendChannels(false));
    g.Validate(false);
    EXPECT_EQ(g.BackdropStarts(), 4);
    EXPECT_EQ(g.BackdropPosition(), 1u);
    cSceneGraph fresh;
    fresh.BuildTree(s.d, 0, s.active, RenderGraph::BuildUpdate);
    fresh.Validate(false);
    EXPECT_TRUE(sameComposite(g, fresh));
}

}  // namespace SceneBackdropTestLocal
