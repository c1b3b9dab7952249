// The gathered copies of a validation (the layers' pixels into the nodes' source copies, the
// source copies into the caches of a run, every channel of every node in one gathering of the
// worker pool's ranged calls) against the copies one pool call after another: on random documents
// with offsets, masks, Dissolve, effects, "Blend If" and a group, after whole and partial edits,
// the composite is the same bit for bit, on 1, 2, 4 and many threads, at sizes around the tile
// edge and across the walk's blocks (700 x 900: copies of more tiles than one part of the pool
// takes), for every sample type, with and without a document alpha.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstring>
#include <string>
#include <vector>

#include "cmm/ManagerCMM_Profile.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/combiner/LayerCombinerFilter.h"
#include "document/layers/LayerEffects.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/PathOptions.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/scenegraph/SceneNodes.h"
#include "support/DenseChannel.h"
#include "support/Random.h"

#include "SceneTestSupport.h"

namespace SceneCopiesTestLocal {

using namespace Nemro::Document;
using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Document::Detail::cSceneGraph;
using Nemro::TestSupport::Random;

using namespace SceneTestSupport;

struct Stack {
    Case c;
    shared_ptr<DocumentData> d;
    std::vector<unsigned> rasters;
    ActiveLayers active;
    bool blendIf = false;

    explicit Stack(const Case& cs) : c(cs), d(new DocumentData)
    {
        d->SetChannelSet(ChannelSet::standardChannels(ColorSpaceRGB, c.alpha));
        d->SetChannelType(ChannelType(c.type));
        d->SetSize(c.size);
    }

    static ChannelSet blendChannels(bool mask)
    {
        ChannelSet b = ChannelSet::standardChannels(ColorSpaceRGB, true);
        if (mask) b.addChannel(Mask);
        return b;
    }

    // Mostly whole-document layers at offset 0 (the copies of whole channels); some smaller,
    // moved, masked, dissolved, with an effect or with "Blend If".
    shared_ptr<Layer> raster(Random& rng, bool plain)
    {
        auto* l = new RasterLayer;
        const bool whole = plain || rng.chance(0.6);
        const SizeT<int> size = whole ? c.size : SizeT<int>(rng.uniform(1, c.size.width + 10), rng.uniform(1, c.size.height + 10));
        PixelPlane::shared_ptr_t plane(new PixelPlane(blendChannels(false), c.type, size));
        for (Channel ch : blendChannels(false)) randomize(*plane.exclusiveData()->channelReadWrite(ch), rng);
        l->SetPlane(plane);
        if (!whole) l->SetOffset(PointT<int>(rng.uniform(-8, c.size.width / 2), rng.uniform(-8, c.size.height / 2)));
        const bool mask = !plain && rng.chance(0.2);
        if (mask) {
            DataChannel::shared_ptr_t m(new DataChannel(c.size, TypeUInt8));
            randomize(*m.exclusiveData(), rng);
            l->SetMask(m);
        }
        int mode = LayerCombiner::Normal;
        if (!plain && rng.chance(0.25)) {
            static const int modes[] = {LayerCombiner::Multiply, LayerCombiner::Screen, LayerCombiner::Dissolve};
            mode = modes[rng.uniform(0, 2)];
        }
        l->SetCombiner(shared_ptr<LayerCombiner>(
            new LayerCombiner(mode, rng.chance(0.4) ? 1.0f : float(rng.uniformReal(0.05, 1)))));
        l->SetBlendChannels(blendChannels(mask));
        if (!plain && rng.chance(0.15)) {
            auto* f = new LayerCombinerFilter;
            f->mUnderLayer = {40, 90, 200, 240};
            l->SetCombinerFilter(Nemro::SharedPtr<LayerCombinerFilter>(f));
            blendIf = true;
        }
        if (!plain && rng.chance(0.15)) {
            if (rng.chance(0.5)) l->AddEffect(shared_ptr<LayerEffect>(new ColorOverlay), 0);
            else l->AddEffect(shared_ptr<LayerEffect>(new DropShadow), 0);
        }
        return shared_ptr<Layer>(l);
    }

    void build(Random& rng)
    {
        const int n = rng.uniform(5, 9);
        for (int i = 0; i < n; ++i) {
            if (i == n / 2 && rng.chance(0.5)) {
                auto* g = new LayerGroup;
                g->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Normal, 0.8f)));
                g->SetBlendChannels(blendChannels(false));
                shared_ptr<Layer> h(g);
                const unsigned id = d->internalAddLayer(h, 0, 0, InsertAbove);
                for (int j = 0; j < 2; ++j) {
                    shared_ptr<Layer> l = raster(rng, false);
                    rasters.push_back(d->internalAddLayer(l, id, 0, InsertAbove));
                }
                continue;
            }
            shared_ptr<Layer> l = raster(rng, i < 2);
            rasters.push_back(d->internalAddLayer(l, 0, 0, InsertAbove));
        }
    }

    Layer* layer(unsigned id) const { return const_cast<Layer*>(d->GetLayer(id).get()); }
};

::testing::AssertionResult sameComposite(const cSceneGraph& a, const cSceneGraph& b)
{
    const PixelPlane& pa = a.Composite().level(0).plane;
    const PixelPlane& pb = b.Composite().level(0).plane;
    if (!(pa.channelSet(FilterColor | FilterAuxiliary) == pb.channelSet(FilterColor | FilterAuxiliary)))
        return ::testing::AssertionFailure() << "channel sets differ";
    for (Channel ch : pa.channelSet(FilterColor | FilterAuxiliary)) {
        ::testing::AssertionResult r = Nemro::TestSupport::sameSamples(
            *pa.channelReadOnly(ch), Nemro::TestSupport::DenseChannel::fromChannel(*pb.channelReadOnly(ch)));
        if (!r) return r << " channel " << ch;
    }
    return ::testing::AssertionSuccess();
}

// The pool limited for one test, restored after it.
struct PoolThreads {
    explicit PoolThreads(int threads) : saved(WorkerPool::instance().concurrency())
    {
        WorkerPool::instance().setConcurrency(threads);
    }
    ~PoolThreads() { WorkerPool::instance().setConcurrency(saved); }
    int saved;
};

void oneByOne(bool on)
{
    if (on) scenePathOptions.change([](ScenePathOptions& o) { o.gatheredCopies = false; });
    else scenePathOptions.set({});
}

class SceneCopiesTest : public ::testing::TestWithParam<Case> {};

TEST_P(SceneCopiesTest, GatheredCopiesEqualTheCopiesOneByOne)
{
    app();
    const Case c = GetParam();
    for (int threads : {1, 2, 4, 12}) {
        PoolThreads pool(threads);
        for (int seed = 1; seed <= 2; ++seed) {
            Random rng(uint64_t(seed) * 104729u + uint64_t(c.size.width) * 131u + uint64_t(c.type) * 7u +
                       uint64_t(threads));
            Stack s(c);
            s.build(rng);
            cSceneGraph gathered, plain;
            gathered.BuildTree(s.d, 0, s.active, RenderGraph::BuildUpdate);
            gathered.Validate(false);
            oneByOne(true);
            plain.BuildTree(s.d, 0, s.active, RenderGraph::BuildUpdate);
            plain.Validate(false);
            oneByOne(false);
            const std::string where = nameOf(c) + " threads " + std::to_string(threads) + " seed " + std::to_string(seed);
            ASSERT_TRUE(sameComposite(gathered, plain)) << where << " first render";
            for (int step = 0; step < 6; ++step) {
                // Every layer again (the source copies and caches of all, whole), or pixels of
                // two layers painted in a rectangle.
                std::string what;
                if (step % 2 == 0) {
                    what = "every layer";
                    for (unsigned id : s.rasters) {
                        for (cSceneGraph* g : {&gathered, &plain}) g->InvalidateLayer(id, Stack::blendChannels(false), nullptr);
                    }
                } else {
                    for (int k = 0; k < 2; ++k) {
                        const unsigned id = s.rasters[size_t(rng.uniform(0, int(s.rasters.size()) - 1))];
                        auto* r = static_cast<RasterLayer*>(s.layer(id));
                        PixelPlane* p = r->rwPlane().exclusiveData();
                        const RectT<int> rect = rng.rect(RectT<int>(p->size()), 3) & RectT<int>(p->size());
                        if (rect.isEmpty()) continue;
                        for (Channel ch : p->channelSet(FilterAll)) {
                            unsigned char v[4];
                            sampleOf(p->channelType(ch), rng.uniformReal(0, 1), v);
                            p->channelReadWrite(ch)->fillRect(rect, v);
                        }
                        r->SetDirtyOpacityBounds();
                        const RectT<int> inDocument = rect.translated(r->Offset());
                        for (cSceneGraph* g : {&gathered, &plain}) g->InvalidateLayer(id, Stack::blendChannels(false), &inDocument);
                        what += " painted " + std::to_string(id);
                    }
                }
                gathered.Validate(false);
                oneByOne(true);
                plain.Validate(false);
                oneByOne(false);
                ASSERT_TRUE(sameComposite(gathered, plain)) << where << " step " << step << what;
            }
            // And both as a fresh graph renders the document now (not compared with a "Blend If"
            // layer in the stack: after partial edits below one, float documents differ from a
            // fresh render in a few samples, with the copies one by one as well).
            if (s.blendIf) continue;
            oneByOne(true);
            cSceneGraph fresh;
            fresh.BuildTree(s.d, 0, s.active, RenderGraph::BuildUpdate);
            fresh.Validate(false);
            oneByOne(false);
            ASSERT_TRUE(sameComposite(gathered, fresh)) << where << " fresh";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SceneCopiesTest,
                         ::testing::Values(Case{{1, 1}, TypeUInt8, true}, Case{{63, 63}, TypeUInt8, false},
                                           Case{{64, 64}, TypeUInt8, true}, Case{{65, 65}, TypeUInt8, true},
                                           Case{{700, 900}, TypeUInt8, true}, Case{{700, 900}, TypeUInt8, false},
                                           Case{{1, 1}, TypeUInt16, false}, Case{{65, 65}, TypeUInt16, true},
                                           Case{{700, 900}, TypeUInt16, true}, Case{{64, 64}, TypeFloat, true},
                                           Case{{63, 63}, TypeFloat, false}, Case{{700, 900}, TypeFloat, true}));

// A raster node over a layer of `size` with opaque pixels and a mask of 255 over `maskRect`,
// its cache set up for the layer's format and `profile`.
struct SourceNode {
    shared_ptr<Layer> layer;
    Nemro::SmartPtr<Nemro::Document::Detail::cRasterLayerSG> node{new Nemro::Document::Detail::cRasterLayerSG};
    const SizeT<int> size;
    const PixelFormat format{ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8};

    SourceNode(SizeT<int> sz, const RectT<int>& maskRect, const ProfilePtr& profile) : size(sz)
    {
        auto* l = new RasterLayer;
        PixelPlane::shared_ptr_t plane(new PixelPlane(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, size));
        Random rng(5);
        for (Channel ch : ChannelSet::standardChannels(ColorSpaceRGB, false))
            randomize(*plane.exclusiveData()->channelReadWrite(ch), rng);
        const uint8_t opaque = 255;
        plane.exclusiveData()->channelReadWrite(Alpha)->fillRect(RectT<int>(size), &opaque);
        l->SetPlane(plane);
        DataChannel::shared_ptr_t m(new DataChannel(size, TypeUInt8));
        m.exclusiveData()->fillRect(maskRect, &opaque);
        l->SetMask(m);
        layer = shared_ptr<Layer>(l);
        node->mKind = Nemro::Document::Detail::NodeRaster;
        node->mLayer = layer.get();
        node->mInitLayer = layer.get();
        node->InitCache(format, size, profile, nullptr, 0);
    }
    const PixelPlane& plane() const { return *static_cast<const RasterLayer*>(layer.get())->Plane(); }
    // Both copies brought up to date over `rect` of every channel; what they report.
    ChannelsDirty sync(const RectT<int>& rect)
    {
        ChannelSet all = ChannelSet::standardChannels(ColorSpaceRGB, true);
        all.addChannel(Mask);
        node->mDirty.Include(all, rect);
        ChannelsDirty out;
        node->SyncSourceMask(out);
        node->SyncSourceData(plane(), out);
        return out;
    }
};

// Removing the mask empties the mask copy and reports Alpha over the whole cache, once.
TEST(SceneSourceCopies, RemovingTheMaskEmptiesItsCopyAndReportsAlphaOnce)
{
    SourceNode s(SizeT<int>(70, 65), RectT<int>(5, 6, 40, 30), ProfilePtr());
    s.sync(RectT<int>(s.size));
    ASSERT_GT(s.node->mSourceMask.levelCount(), 0);
    EXPECT_EQ(s.node->mSourceMaskBounds, RectT<int>(5, 6, 40, 30));

    s.layer->SetMask(Layer::MaskPtr());
    ChannelsDirty mask;
    mask.Include(Mask, RectT<int>(10, 10, 12, 12));
    s.node->mDirty = mask;
    ChannelsDirty out;
    s.node->SyncSourceMask(out);
    EXPECT_EQ(s.node->mSourceMask.levelCount(), 0);
    EXPECT_TRUE(s.node->mSourceMaskBounds.isEmpty());
    EXPECT_FALSE(s.node->mDirty.channels().contains(Mask));
    EXPECT_EQ(out.channels(), ChannelSet{int(Alpha)});
    EXPECT_EQ(out[Alpha].BoundsBox(), RectT<int>(s.size));
    EXPECT_EQ(out[Alpha].area(), int64_t(70) * 65);

    // Once gone, a further mask change reports nothing.
    s.node->mDirty = mask;
    ChannelsDirty again;
    s.node->SyncSourceMask(again);
    EXPECT_TRUE(again.isEmpty());
    EXPECT_FALSE(s.node->mDirty.channels().contains(Mask));
}

// A changed profile alone is set on the data copy, which keeps its pixels and bounds: a later
// change is copied over its own area only and reports only that area.
TEST(SceneSourceCopies, AProfileChangeAloneKeepsTheDataCopy)
{
    const ProfilePtr srgb = Nemro::CMM::ManagerCMM_Profile()->Get("*sRGB");
    const ProfilePtr other = Nemro::CMM::ManagerCMM_Profile()->Get("*XYZ");
    ASSERT_TRUE(srgb);
    ASSERT_TRUE(other);
    ASSERT_NE(srgb.get(), other.get());
    SourceNode s(SizeT<int>(65, 64), RectT<int>(0, 0, 65, 64), srgb);
    s.sync(RectT<int>(s.size));
    ASSERT_GT(s.node->mSourceData.levelCount(), 0);
    const RectT<int> bounds = s.node->mSourceDataBounds;
    EXPECT_EQ(bounds, RectT<int>(s.size));

    s.node->mCache.setProfile(other);
    // The layer changes in one small area; the copy is told of that area only.
    RasterLayer* r = static_cast<RasterLayer*>(s.layer.get());
    const uint8_t seven = 7;
    r->rwPlane().exclusiveData()->channelReadWrite(Green)->fillRect(RectT<int>(3, 4, 5, 6), &seven);
    ChannelsDirty change;
    change.Include(Green, RectT<int>(3, 4, 5, 6));
    s.node->mDirty = change;
    ChannelsDirty out;
    s.node->SyncSourceData(s.plane(), out);
    EXPECT_EQ(s.node->mSourceData.profile().get(), other.get());
    EXPECT_EQ(s.node->mSourceDataBounds, bounds);
    EXPECT_EQ(out.channels(), ChannelSet{int(Green)});
    EXPECT_EQ(out[Green].BoundsBox(), RectT<int>(3, 4, 5, 6));
    EXPECT_TRUE(s.node->mDirty.isEmpty());
    // The copy still holds the layer's pixels everywhere (a new copy would be empty outside the
    // changed area).
    const PixelPlane& copy = s.node->mSourceData.level(0).plane;
    for (Channel ch : ChannelSet::standardChannels(ColorSpaceRGB, true)) {
        ::testing::AssertionResult same = Nemro::TestSupport::sameSamples(
            *copy.channelReadOnly(ch), Nemro::TestSupport::DenseChannel::fromChannel(*s.plane().channelReadOnly(ch)));
        EXPECT_TRUE(same) << "channel " << ch;
    }
}

}  // namespace SceneCopiesTestLocal
