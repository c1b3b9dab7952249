// The layer base: state, bounds caches, mask, effects, thumbnails, validation and the cache
// guard under concurrent readers.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/ArtisticLayer.h"
#include "document/layers/ShapesLayer.h"
#include "document/layers/TextLayer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"

using namespace Nemro;
using namespace Nemro::Document;
using namespace Nemro::Document::TestHelpers;
using DataStorage::DataChannel;

namespace {

class TestEffect : public LayerEffect {
public:
    explicit TestEffect(int type, ePriority p) : m_type(type), m_priority(p) {}
    int Type() const override { return m_type; }
    ePriority Priority() const override { return m_priority; }
    Scriptable* Clone() const override { return new TestEffect(*this); }

private:
    int m_type;
    ePriority m_priority;
};

}  // namespace

TEST(LayerBase, NewLayerState)
{
    RasterLayer layer;
    EXPECT_EQ(int(layer.State()), 43);
    EXPECT_FALSE(layer.IsVisible()) << "no blend channel yet";
    EXPECT_TRUE(layer.OpacityBounds().isEmpty());
    EXPECT_TRUE(layer.State() & LayerBoundsEmpty);
    EXPECT_FALSE(layer.State() & LayerBoundsDirty);
    EXPECT_EQ(layer.Capabilities(), LayerCapabilities(11));
    EXPECT_EQ(layer.objectName(), "RasterLayer");
    EXPECT_STREQ(layer.metaObject()->className(), "Nemro::Document::RasterLayer");
}

TEST(LayerBase, OffsetDirtiesButBoundsStayInRasterCoordinates)
{
    RasterLayer layer;
    layer.SetPlane(RgbaPlane(ISize(128, 128), IRect(10, 20, 30, 40)));
    EXPECT_EQ(layer.OpacityBounds(), IRect(10, 20, 30, 40));
    layer.SetOffset(IPoint(5, 5));
    EXPECT_TRUE(layer.State() & LayerBoundsDirty);
    EXPECT_EQ(layer.OpacityBounds(), IRect(10, 20, 30, 40));
}

TEST(LayerBase, IncrementalBoundsRefinement)
{
    RasterLayer layer;
    layer.SetPlane(RgbaPlane(ISize(200, 200), IRect(50, 50, 100, 100)));
    ASSERT_EQ(layer.OpacityBounds(), IRect(50, 50, 100, 100));
    auto setAlpha = [&](const IRect& r, uint8_t v) {
        layer.rwPlane().exclusiveData()->channelReadWrite(DataStorage::Alpha)->fillRect(r, &v);
    };

    // Strictly inside: the box stays, only the dirty bit clears.
    setAlpha(IRect(60, 60, 70, 70), 0);
    IRect changed(60, 60, 70, 70);
    layer.DoOpacityBounds(&changed);
    EXPECT_EQ(layer.OpacityBounds(), IRect(50, 50, 100, 100));
    EXPECT_FALSE(layer.State() & LayerBoundsDirty);

    // Touching the edge rescans the union: clearing the left column shrinks the box.
    setAlpha(IRect(50, 50, 55, 100), 0);
    layer.SetDirtyOpacityBounds();
    changed = IRect(50, 50, 55, 100);
    layer.DoOpacityBounds(&changed);
    EXPECT_EQ(layer.OpacityBounds(), IRect(55, 50, 100, 100));

    // A transparent change outside keeps the box and the dirty bit.
    layer.SetDirtyOpacityBounds();
    changed = IRect(150, 150, 160, 160);
    layer.Layer::DoOpacityBounds(layer.RasterPlane().channelReadOnly(DataStorage::Alpha), &changed);
    EXPECT_TRUE(layer.State() & LayerBoundsDirty);

    // An opaque change outside widens the box.
    setAlpha(IRect(150, 150, 160, 160), 255);
    layer.Layer::DoOpacityBounds(layer.RasterPlane().channelReadOnly(DataStorage::Alpha), &changed);
    EXPECT_EQ(layer.OpacityBounds(), IRect(55, 50, 160, 160));
    EXPECT_FALSE(layer.State() & LayerBoundsDirty);
}

TEST(LayerBase, MaskSettersAndBounds)
{
    RasterLayer layer;
    layer.SetMask(Channel8(ISize(0, 10), IRect(), 0));
    EXPECT_FALSE(layer.HasMask());
    EXPECT_TRUE(layer.State() & LayerMaskBoundsDirty);
    EXPECT_TRUE(layer.MaskOpacityBounds().isEmpty());
    EXPECT_TRUE(layer.State() & LayerMaskBoundsEmpty);

    layer.SetMask(Channel8(ISize(64, 64), IRect(4, 5, 6, 7), 255));
    EXPECT_EQ(layer.MaskOpacityBounds(), IRect(4, 5, 6, 7));
    BufferMgr mgr;
    layer.SetMaskOffset(IPoint(0, 0));
    layer.TranslateMask(IPoint(3, 3), ISize(64, 64), mgr, XFormPreview);
    EXPECT_EQ(layer.MaskOffset(), IPoint(3, 3)) << "preview moves only the offset";
    layer.TranslateMask(IPoint(-3, -3), ISize(64, 64), mgr, XFormStrategies(XFormClip | XFormPreview));
    EXPECT_EQ(layer.MaskOffset(), IPoint(0, 0));
    EXPECT_EQ(layer.Mask()->size(), ISize(64, 64));
    EXPECT_EQ(layer.MaskOpacityBounds(), IRect(4, 5, 6, 7));
}

TEST(LayerBase, TransformMaskSamplesTheSourceMaskAtItsOffset)
{
    // The mask lies at (-64, 0): its box (74, 10)-(94, 30) is the document's (10, 10)-(30, 30).
    const ISize doc(128, 64);
    RasterLayer layer;
    layer.SetMask(Channel8(ISize(192, 64), IRect(74, 10, 94, 30), 255));
    layer.SetMaskOffset(IPoint(-64, 0));
    BufferMgr mgr;
    sDocXForm xf;
    xf.ContentsResize(IPoint(10, 10), ISize(20, 20));
    xf.translation = {60, 20};  // the box's centre to (60, 20): the box to (50, 10)-(70, 30)
    xf.UpdateMatrices();

    // A stopped transform keeps the mask and its offset.
    const DataChannel* before = layer.Mask().data();
    DataStorage::ProgressData progress;
    progress.setStop(true);
    layer.TransformMask(&layer, xf, doc, mgr, XFormStrategies(), &progress);
    EXPECT_EQ(layer.Mask().data(), before);
    EXPECT_EQ(layer.MaskOffset(), IPoint(-64, 0));

    // The layer is its own source: the result goes into a new channel on the document's frame.
    layer.TransformMask(&layer, xf, doc, mgr, XFormStrategies(XFormPreview), nullptr);
    ASSERT_TRUE(layer.HasMask());
    EXPECT_EQ(layer.MaskOffset(), IPoint(0, 0));
    EXPECT_EQ(layer.Mask()->size(), doc);
    EXPECT_EQ(layer.MaskOpacityBounds(), IRect(50, 10, 70, 30));
    EXPECT_EQ(At8(*layer.Mask(), 50, 10), 255);
    EXPECT_EQ(At8(*layer.Mask(), 69, 29), 255);
    EXPECT_EQ(At8(*layer.Mask(), 20, 20), 0) << "the old place is empty";
    EXPECT_EQ(At8(*layer.Mask(), 70, 20), 0);
}

TEST(LayerBase, Effects)
{
    RasterLayer layer;
    shared_ptr<LayerEffect> a(new TestEffect(1, LayerEffect::Above));
    shared_ptr<LayerEffect> b(new TestEffect(2, LayerEffect::Below));
    shared_ptr<LayerEffect> c(new TestEffect(3, LayerEffect::Below));
    EXPECT_EQ(layer.AddEffect(a, -1), 0);
    EXPECT_EQ(layer.AddEffect(b, 1), 1) << "a position equal to the count appends";
    EXPECT_EQ(layer.AddEffect(c, 0), 0);
    EXPECT_EQ(layer.Effects()[0].get(), c.get());
    c->SetDisabled(true);
    EXPECT_EQ(layer.EffectsCount(LayerEffect::AllPriorities), 3);
    EXPECT_EQ(layer.EffectsCount(LayerEffect::Below), 2) << "disabled effects count too";
    EXPECT_EQ(layer.EffectsCount(LayerEffect::EmbossFamily), 0);
}

TEST(LayerBase, Thumbnails)
{
    RasterLayer layer;
    QImage out;
    EXPECT_FALSE(layer.GetThumbnail(out, false, 64));
    QImage big(1000, 500, QImage::Format_ARGB32);
    big.fill(Qt::red);
    layer.UpdateThumbnail(big, false, "tag1");
    ASSERT_TRUE(layer.GetThumbnail(out, false, -1));
    EXPECT_EQ(out.size(), QSize(256, 128));
    EXPECT_EQ(layer.GetThumbnailTag(false), "tag1");
    ASSERT_TRUE(layer.GetThumbnail(out, false, 64));
    EXPECT_EQ(out.size(), QSize(64, 32));
    EXPECT_EQ(out.text("Thumbnail"), "tag1");
    QImage again;
    ASSERT_TRUE(layer.GetThumbnail(again, false, 64));
    EXPECT_EQ(again.cacheKey(), out.cacheKey()) << "the second request returns the cached image";

    layer.UpdateThumbnail(big, true, "m");
    EXPECT_FALSE(layer.GetThumbnail(out, true, -1)) << "no mask, no mask thumbnail";
}

TEST(LayerBase, ValidationOfASharedLayerChangesNothing)
{
    shared_ptr<Layer> a(new RasterLayer);
    QImage img(10, 10, QImage::Format_ARGB32);
    a->UpdateThumbnail(img, false, QString());
    shared_ptr<Layer> b = a;
    const DocumentFrame doc = RgbDocument(ISize(64, 64));
    b->InitValidation(&doc);
    EXPECT_TRUE(b->BlendChannels().isEmpty());
    EXPECT_FALSE(static_cast<const RasterLayer*>(b.get())->Plane());
}

TEST(LayerBase, ValidationSetsBlendChannelsAndMask)
{
    struct TaggingDocument : DocumentFrame {
        using DocumentFrame::DocumentFrame;
        QString genThumbnailTag(const Layer*) const override { return "doc-tag"; }
    };
    const TaggingDocument doc(ISize(100, 70), DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpaceRGB, true),
                              DataStorage::TypeUInt8, DataStorage::ProfilePtr());
    RasterLayer layer;
    layer.SetBlendChannels(DataStorage::ChannelSet{DataStorage::Cyan, DataStorage::Mask});
    layer.SetMask(Channel8(ISize(20, 20), IRect(0, 0, 5, 5), 255));
    layer.SetMaskOffset(IPoint(-10, 3));
    QImage img(10, 10, QImage::Format_ARGB32);
    layer.UpdateThumbnail(img, false, QString());
    layer.InitValidation(&doc);
    DataStorage::ChannelSet expected = DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpaceRGB, true);
    expected.addChannel(DataStorage::Mask);
    EXPECT_EQ(layer.BlendChannels(), expected);
    EXPECT_EQ(layer.MaskOffset(), IPoint(-64, 0));
    EXPECT_EQ(layer.Mask()->size(), ISize(164, 70));
    EXPECT_EQ(layer.MaskOpacityBounds(), IRect(54, 3, 59, 8));
    EXPECT_EQ(layer.GetThumbnailTag(false), "doc-tag");
    EXPECT_TRUE(layer.IsVisible());
}

TEST(LayerBase, CachesAreSafeUnderConcurrentReaders)
{
    // Several threads ask a shared layer for its bounds and thumbnails while its caches are
    // refilled; every reader must see one of the consistent values.
    RasterLayer layer;
    layer.SetPlane(RgbaPlane(ISize(300, 300), IRect(10, 20, 200, 250)));
    QImage base(300, 300, QImage::Format_ARGB32);
    base.fill(Qt::blue);
    layer.UpdateThumbnail(base, false, "t");
    std::atomic<bool> bad{false};
    std::atomic<bool> go{true};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            for (int i = 0; i < 300 && go; ++i) {
                const IRect b = layer.OpacityBounds();
                if (b != IRect(10, 20, 200, 250)) bad = true;
                QImage out;
                if (!layer.GetThumbnail(out, false, 16 + (i + t) % 48) || out.isNull()) bad = true;
                layer.SetDirtyOpacityBounds();
            }
        });
    }
    for (int i = 0; i < 100; ++i) layer.UpdateThumbnail(base, false, "t");
    for (auto& th : readers) th.join();
    EXPECT_FALSE(bad);
}

TEST(LayerGroup, AddUnlinkAndFind)
{
    auto make = [](unsigned id) {
        shared_ptr<Layer> l(new RasterLayer);
        l->SetId(id);
        return l;
    };
    LayerGroup g;
    g.AddChild(make(1), 0, InsertAbove);
    g.AddChild(make(2), 1, InsertBelow);  // below 1: appended
    g.AddChild(make(3), 2, InsertAbove);  // above 2
    ASSERT_EQ(g.GetChildren().size(), 3u);
    EXPECT_EQ(g.GetChildren()[0]->Id(), 1u);
    EXPECT_EQ(g.GetChildren()[1]->Id(), 3u);
    EXPECT_EQ(g.GetChildren()[2]->Id(), 2u);

    shared_ptr<Layer> sub(new LayerGroup);
    sub->SetId(10);
    static_cast<LayerGroup*>(sub.get())->AddChild(make(11), 0, InsertAbove);
    g.AddChild(sub, 2, InsertBelow);
    g.AddChild(make(4), 11, InsertBelow);  // 11 is not a direct child: goes on top
    EXPECT_EQ(g.GetChildren()[0]->Id(), 4u);
    EXPECT_EQ(g.GetChild(11)->Id(), 11u);
    EXPECT_TRUE(g.GetChild(99).isNull());
    EXPECT_TRUE(g.UnlinkChild(11).isNull()) << "only direct children are unlinked";
    EXPECT_EQ(g.GetChildren().size(), 5u);
    EXPECT_EQ(g.UnlinkChild(3)->Id(), 3u);
    EXPECT_EQ(g.GetChildren().size(), 4u);
}

TEST(LayerGroup, RwGetChildDetachesOnlyThePath)
{
    shared_ptr<Layer> leaf(new RasterLayer);
    leaf->SetId(3);
    shared_ptr<Layer> inner(new LayerGroup);
    inner->SetId(2);
    static_cast<LayerGroup*>(inner.get())->AddChild(leaf, 0, InsertAbove);
    shared_ptr<Layer> sibling(new RasterLayer);
    sibling->SetId(4);
    shared_ptr<LayerGroup> root(new LayerGroup);
    root->AddChild(inner, 0, InsertAbove);
    root->AddChild(sibling, 0, InsertAbove);
    inner.reset();
    leaf.reset();

    shared_ptr<LayerGroup> snapshot = root;  // another snapshot shares the tree
    const LayerGroup* oldRoot = snapshot.get();
    const Layer* oldInner = oldRoot->GetChild(2).get();
    const Layer* oldLeaf = oldRoot->GetChild(3).get();

    root.ExclusiveData();
    shared_ptr<Layer>& handle = root->rwGetChild(3);
    EXPECT_EQ(handle.get(), oldLeaf) << "the returned handle itself is not detached";
    EXPECT_NE(root->GetChild(2).get(), oldInner) << "the group on the path is detached";
    EXPECT_EQ(root->GetChild(4).get(), oldRoot->GetChild(4).get()) << "siblings stay shared";
    handle.ExclusiveData();
    handle->SetName("changed");
    EXPECT_EQ(oldRoot->GetChild(3)->Name(), QString()) << "the other snapshot is unchanged";
    EXPECT_EQ(snapshot->GetChild(2).get(), oldInner);
    EXPECT_TRUE(root->rwGetChild(77).isNull());
}

TEST(LayerGroup, VisibilityAndManyLayers)
{
    const DocumentFrame doc = RgbDocument(ISize(64, 64));
    auto visibleLayer = [&](bool visible) {
        shared_ptr<Layer> l(new RasterLayer);
        l->InitValidation(&doc);
        l->SetCommonVisible(visible);
        return l;
    };
    LayerGroup g;
    g.SetBlendChannels(doc.ChannelSet());
    EXPECT_FALSE(g.IsVisible()) << "an empty group is never visible";
    EXPECT_FALSE(g.HasManyLayers());
    g.AddChild(visibleLayer(false), 0, InsertAbove);
    EXPECT_FALSE(g.IsVisible()) << "all children hidden";
    EXPECT_FALSE(g.HasManyLayers());
    g.AddChild(visibleLayer(true), 0, InsertAbove);
    EXPECT_TRUE(g.IsVisible());
    EXPECT_TRUE(g.HasManyLayers());
    g.SetCommonVisible(false);
    EXPECT_FALSE(g.IsVisible());

    LayerGroup one;
    shared_ptr<Layer> inner(new LayerGroup);
    one.AddChild(inner, 0, InsertAbove);
    EXPECT_FALSE(one.HasManyLayers());
    static_cast<LayerGroup*>(inner.get())->AddChild(visibleLayer(true), 0, InsertAbove);
    EXPECT_TRUE(one.HasManyLayers());
}

TEST(LayerGroup, LockedChildrenAndChildrenBounds)
{
    const DocumentFrame doc = RgbDocument(ISize(128, 128));
    LayerGroup g;
    g.SetOffset(IPoint(10, 0));
    shared_ptr<Layer> inner(new LayerGroup);
    inner->SetBlendChannels(doc.ChannelSet());
    auto* rl = new RasterLayer;
    rl->SetPlane(RgbaPlane(ISize(128, 128), IRect(10, 10, 20, 20)));
    rl->InitValidation(&doc);
    rl->SetLayerLocks(LockAll);
    static_cast<LayerGroup*>(inner.get())->AddChild(shared_ptr<Layer>(rl), 0, InsertAbove);
    auto* hidden = new RasterLayer;
    hidden->SetPlane(RgbaPlane(ISize(128, 128), IRect(0, 0, 128, 128)));
    hidden->InitValidation(&doc);
    hidden->SetCommonVisible(false);
    auto* empty = new RasterLayer;
    empty->InitValidation(&doc);
    auto* other = new RasterLayer;
    other->SetPlane(RgbaPlane(ISize(128, 128), IRect(50, 60, 70, 80)));
    other->InitValidation(&doc);
    g.AddChild(shared_ptr<Layer>(other), 0, InsertAbove);
    g.AddChild(shared_ptr<Layer>(hidden), 0, InsertAbove);
    g.AddChild(inner, 0, InsertAbove);
    g.AddChild(shared_ptr<Layer>(empty), 0, InsertAbove);  // first, visible, empty box
    EXPECT_TRUE(g.HasLockedChildren(LayerLocks(17)));
    EXPECT_FALSE(g.HasLockedChildren(LockMask));
    EXPECT_EQ(g.ChildrenOpacityBounds(), IRect(0, 10, 60, 80));
}

namespace {

struct Recorder : LayerVisitor {
    std::vector<QString> log;
    unsigned stopAt = 0;
    void EnterLayerGroup(const LayerGroup* g) override
    {
        log.push_back("enter " + g->Name());
        LayerVisitor::EnterLayerGroup(g);
    }
    void ExitLayerGroup(const LayerGroup* g) override
    {
        log.push_back("exit " + g->Name());
        LayerVisitor::ExitLayerGroup(g);
    }
    void VisitLayerGroup(const LayerGroup* g) override { log.push_back("group " + g->Name()); }
    void VisitRasterLayer(const RasterLayer* l) override
    {
        log.push_back("raster " + l->Name());
        if (stopAt && l->Id() == stopAt) stop = true;
    }
    void VisitLayer(const Layer* l) override { log.push_back("layer " + l->Name()); }
};

shared_ptr<LayerGroup> nestedTree()
{
    auto raster = [](unsigned id, const char* name) {
        shared_ptr<Layer> l(new RasterLayer);
        l->SetId(id);
        l->SetName(name);
        return l;
    };
    shared_ptr<LayerGroup> root(new LayerGroup);
    root->SetName("root");
    shared_ptr<LayerGroup> g1(new LayerGroup);
    g1->SetName("g1");
    g1->SetId(10);
    shared_ptr<LayerGroup> g2(new LayerGroup);
    g2->SetName("g2");
    g2->SetId(20);
    g2->AddChild(raster(3, "c"), 0, InsertAbove);
    g2->AddChild(raster(4, "d"), 3, InsertBelow);
    g1->AddChild(raster(2, "b"), 0, InsertAbove);
    g1->AddChild(g2, 2, InsertBelow);
    root->AddChild(raster(1, "a"), 0, InsertAbove);
    root->AddChild(g1, 1, InsertBelow);
    shared_ptr<Layer> adj(new AdjustLayer);
    adj->SetName("adj");
    root->AddChild(adj, 10, InsertBelow);
    return root;  // a, g1 { b, g2 { c, d } }, adj
}

}  // namespace

TEST(LayerVisitor, PreOrderPostOrderAndBackwards)
{
    const shared_ptr<LayerGroup> root = nestedTree();
    Recorder pre;
    root->Accept(&pre);
    EXPECT_EQ(pre.log, (std::vector<QString>{"enter root", "group root", "raster a", "enter g1", "group g1", "raster b",
                                             "enter g2", "group g2", "raster c", "raster d", "exit g2", "exit g1",
                                             "layer adj", "exit root"}));
    Recorder post;
    post.groupsFirst = false;
    post.forward = false;
    root->Accept(&post);
    EXPECT_EQ(post.log, (std::vector<QString>{"enter root", "layer adj", "enter g1", "enter g2", "raster d", "raster c",
                                              "exit g2", "group g2", "raster b", "exit g1", "group g1", "raster a",
                                              "exit root", "group root"}));
}

TEST(LayerVisitor, StopStillExitsEnclosingGroupsInnermostFirst)
{
    const shared_ptr<LayerGroup> root = nestedTree();
    Recorder r;
    r.stopAt = 3;
    root->Accept(&r);
    EXPECT_EQ(r.log, (std::vector<QString>{"enter root", "group root", "raster a", "enter g1", "group g1", "raster b",
                                           "enter g2", "group g2", "raster c", "exit g2", "exit g1", "exit root"}));
    Recorder stopped;
    stopped.stop = true;
    root->Accept(&stopped);
    EXPECT_TRUE(stopped.log.empty());
}

TEST(LayerVisitor, EveryKindReachesItsOwnVisitAndTheGenericOne)
{
    struct Kinds : LayerVisitor {
        std::vector<int> own;
        std::vector<int> generic;
        void VisitShapesLayer(const ShapesLayer* l) override { own.push_back(l->Type()); }
        void VisitTextLayer(const TextLayer* l) override { own.push_back(l->Type()); }
        void VisitLayer(const Layer* l) override { generic.push_back(l->Type()); }
    };
    shared_ptr<LayerGroup> root(new LayerGroup);
    shared_ptr<LayerGroup> inner(new LayerGroup);
    inner->AddChild(shared_ptr<Layer>(new TextLayer), 0, InsertAbove);
    inner->AddChild(shared_ptr<Layer>(new ArtisticLayer), 0, InsertAbove);
    root->AddChild(shared_ptr<Layer>(new ShapesLayer), 0, InsertAbove);
    root->AddChild(inner, 0, InsertAbove);
    root->AddChild(shared_ptr<Layer>(new AdjustLayer), 0, InsertAbove);
    root->AddChild(shared_ptr<Layer>(new RasterLayer), 0, InsertAbove);
    Kinds k;
    root->Accept(&k);
    EXPECT_EQ(k.own, (std::vector<int>{3, 5}));
    EXPECT_EQ(k.generic, (std::vector<int>{0, 1, 4, 0, 6}));
}
