// Copy-on-write document objects and the per-user scratch caches.
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/ArtisticLayer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/MetaData.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/Selection.h"
#include "document/layers/ShapesLayer.h"
#include "document/layers/TextLayer.h"

namespace ObjectBaseTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using namespace Nemro::Document::TestHelpers;
using DataStorage::PixelPlane;

namespace {

// Smallest concrete Adjustment: it exists so that an AdjustLayer has something to hold, and its
// Clone goes through the copy constructor.
class TestAdjustment : public Adjustment {
public:
    int Type() const override { return 0; }
    Scriptable* Clone() const override { return new TestAdjustment(*this); }
};

// Two handles share one object until one of them is detached for writing: then that handle
// holds a distinct object of the same class and state, and the other keeps the original.
template <typename T, typename Check>
void expectCopyOnWrite(T* object, Check sameState)
{
    // The handle takes over the raw object, so callers pass one fresh from new and must not delete
    // it or use it after the call.
    shared_ptr<T> a(object);
    const Scriptable* original = a.get();
    a.ExclusiveData();
    EXPECT_EQ(a.get(), original) << "a private object is not cloned";
    shared_ptr<T> b = a;
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(original->refCount(), 2);
    // Two handles hold the object here, so this call has to clone. The original drops from 2 to 1,
    // and the clone ends at 1 rather than 3, which shows that the source's count is not copied
    // into it.
    b.ExclusiveData();
    EXPECT_NE(static_cast<const Scriptable*>(b.get()), original);
    EXPECT_EQ(static_cast<const Scriptable*>(a.get()), original);
    EXPECT_EQ(original->refCount(), 1);
    EXPECT_EQ(b->refCount(), 1);
    // The class name catches a subclass that lacks its own Clone: an inherited one would build an
    // object of the base class.
    EXPECT_STREQ(b->metaObject()->className(), a->metaObject()->className());
    EXPECT_EQ(b->objectName(), a->objectName());
    // The check runs after the handles have parted, so equal addresses found inside it mean data
    // shared by two distinct objects, not one object compared with itself.
    sameState(*a.get(), *b.get());
}

}  // namespace

TEST(ObjectBase, ExclusiveDataOnNullDoesNothing)
{
    shared_ptr<RasterLayer> p;
    p.ExclusiveData();
    EXPECT_TRUE(p.isNull());
}

TEST(ObjectBase, EveryKindIsCopiedOnWriteSharingItsData)
{
    {
        auto* layer = new RasterLayer;
        layer->SetName("paint");
        layer->SetPlane(RgbaPlane(ISize(70, 70), IRect(1, 1, 5, 5)));
        layer->SetMask(Channel8(ISize(64, 64), IRect(0, 0, 10, 10), 255));
        expectCopyOnWrite(layer, [](const RasterLayer& a, const RasterLayer& b) {
            EXPECT_EQ(a.Name(), b.Name());
            EXPECT_EQ(a.Plane().data(), b.Plane().data()) << "the clone shares the plane";
            EXPECT_EQ(a.Mask().data(), b.Mask().data()) << "the clone shares the mask";
            EXPECT_EQ(a.State(), b.State());
        });
    }
    {
        auto* group = new LayerGroup;
        // The group holds its children by handle, so a clone copies the list and points at the
        // same layer. The size is asserted before the check indexes the first child.
        group->AddChild(shared_ptr<Layer>(new RasterLayer), 0, InsertAbove);
        expectCopyOnWrite(group, [](const LayerGroup& a, const LayerGroup& b) {
            ASSERT_EQ(b.GetChildren().size(), 1u);
            EXPECT_EQ(a.GetChildren()[0].get(), b.GetChildren()[0].get()) << "children are shared";
        });
    }
    {
        auto* layer = new AdjustLayer;
        layer->SetAdjustment(shared_ptr<Adjustment>(new TestAdjustment));
        expectCopyOnWrite(layer, [](const AdjustLayer& a, const AdjustLayer& b) {
            EXPECT_EQ(a.GetAdjustment().get(), b.GetAdjustment().get());
        });
    }
    {
        auto* sel = new Selection;
        sel->SetName("s");
        sel->SetRaster(Channel8(ISize(64, 64), IRect(2, 2, 4, 4), 255));
        expectCopyOnWrite(sel, [](const Selection& a, const Selection& b) {
            EXPECT_EQ(a.Name(), b.Name());
            EXPECT_EQ(a.Raster().data(), b.Raster().data());
        });
    }
    {
        auto* md = new MetaData;
        // The value gives the tree some content. Comparing the address of the root is then enough
        // for the whole tree, since equal roots mean equal sections below.
        md->rwGetSection("/STD")->SetValue("Author", QString("me"));
        expectCopyOnWrite(md, [](const MetaData& a, const MetaData& b) {
            EXPECT_EQ(a.Root().get(), b.Root().get()) << "the clone shares the root section";
        });
    }
    {
        auto* section = new MetaDataSection(QByteArray("/STD"));
        section->SetValue("a", 1);
        // Called for its effect and not for its result: the check below reads Subsections()[0], so
        // a subsection has to exist by then.
        section->rwGetSection("Sub");
        expectCopyOnWrite(section, [](const MetaDataSection& a, const MetaDataSection& b) {
            EXPECT_EQ(a.Path(), b.Path());
            EXPECT_EQ(b.GetValue("a").toInt(), 1);
            EXPECT_EQ(a.Subsections()[0].get(), b.Subsections()[0].get());
        });
    }
    {
        auto* layer = new ShapesLayer;
        layer->SetDataHolder(ShapesLayer::HolderPtr(new ShapesLayer::sDataHolder));
        expectCopyOnWrite(layer, [](const ShapesLayer& a, const ShapesLayer& b) {
            EXPECT_EQ(a.DataHolder().data(), b.DataHolder().data()) << "the clone shares the holder";
            EXPECT_EQ(b.Type(), LayerTypeShapes);
        });
    }
    {
        auto* layer = new ArtisticLayer;
        layer->SetDataHolder(ArtisticLayer::HolderPtr(new ArtisticLayer::sDataHolder));
        expectCopyOnWrite(layer, [](const ArtisticLayer& a, const ArtisticLayer& b) {
            EXPECT_EQ(a.DataHolder().data(), b.DataHolder().data());
            EXPECT_EQ(b.Type(), LayerTypeArtistic);
        });
    }
    {
        // No holder is set here, unlike in the two blocks above, so the comparison covers the
        // state that the constructor leaves.
        auto* layer = new TextLayer;
        expectCopyOnWrite(layer, [](const TextLayer& a, const TextLayer& b) {
            EXPECT_EQ(a.DataHolder().data(), b.DataHolder().data());
            EXPECT_EQ(b.Type(), LayerTypeText);
        });
    }
    {
        auto* combiner = new LayerCombiner;
        combiner->SetMode(LayerCombiner::Multiply);
        expectCopyOnWrite(combiner, [](const LayerCombiner& a, const LayerCombiner& b) { EXPECT_EQ(a.Mode(), b.Mode()); });
    }
}

TEST(ObjectBase, CloneKeepsNameAndParentButStartsUncounted)
{
    // A QObject deletes the children it still has when it dies. The layer lives on the stack, so
    // it has to leave this parent before the end of the test; being declared after the parent, it
    // is also destroyed first.
    QObject parent;
    RasterLayer layer;
    layer.setParent(&parent);
    layer.setObjectName("x");
    Scriptable* clone = layer.Clone();
    // No handle owns the clone yet, which is why the test deletes it by hand below.
    EXPECT_EQ(clone->refCount(), 0);
    EXPECT_EQ(clone->objectName(), "x");
    EXPECT_EQ(clone->parent(), &parent);
    clone->setParent(nullptr);
    delete clone;
    layer.setParent(nullptr);
}

TEST(ObjectBase, MetaObjectNamesAndTheCastToTheCountBase)
{
    RasterLayer layer;
    EXPECT_STREQ(Scriptable::staticMetaObject.className(), "Nemro::Document::Scriptable");
    EXPECT_STREQ(layer.metaObject()->className(), "Nemro::Document::RasterLayer");
    EXPECT_STREQ(LayerGroup().metaObject()->className(), "Nemro::Document::LayerGroup");
    // A cast by name reaches the reference-count base; other names go to QObject's cast.
    void* base = layer.qt_metacast("RefCounted<LockingStrategy>");
    // The lookup compares text, and the string spells the template's parameter rather than
    // MultiThreadedLocks. The count base may lie at another address than the layer itself, so the
    // expected pointer is cast to that base first and to void* after; a direct cast to void* would
    // skip the adjustment.
    EXPECT_EQ(base, static_cast<void*>(static_cast<RefCounted<MultiThreadedLocks>*>(&layer)));
    EXPECT_EQ(layer.qt_metacast("QObject"), static_cast<void*>(static_cast<QObject*>(&layer)));
    EXPECT_EQ(layer.qt_metacast("RefCounted<Nothing>"), nullptr);
}

TEST(BufferMgr, WorkPlanesAreKeyedByNameAndSampleType)
{
    BufferMgr mgr;
    const DataStorage::ChannelSet rgb = DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpaceRGB, false);
    PixelPlane* p8 = mgr.Get("x", DataStorage::TypeUInt8, ISize(100, 50), rgb, false);
    PixelPlane* p16 = mgr.Get("x", DataStorage::TypeUInt16, ISize(100, 50), rgb, false);
    EXPECT_NE(p8, p16);
    // The 16-bit request has not displaced the 8-bit plane. The requests below work on this same
    // plane in turn: 10 x 10 leaves it at 100 x 50, 20 x 80 makes it max(100, 20) x max(50, 80) =
    // 100 x 80, and the exact request cuts it to 10 x 10. Their order therefore matters.
    EXPECT_EQ(mgr.Get("x", DataStorage::TypeUInt8, ISize(100, 50), rgb, false), p8);

    // Without the exact flag a smaller request gets the larger plane unchanged.
    EXPECT_EQ(mgr.Get("x", DataStorage::TypeUInt8, ISize(10, 10), rgb, false)->size(), ISize(100, 50));
    // Growing takes the maximum of each side.
    EXPECT_EQ(mgr.Get("x", DataStorage::TypeUInt8, ISize(20, 80), rgb, false)->size(), ISize(100, 80));
    // With it the plane gets exactly the size.
    EXPECT_EQ(mgr.Get("x", DataStorage::TypeUInt8, ISize(10, 10), rgb, true)->size(), ISize(10, 10));

    // Channels are added, never removed.
    PixelPlane* p = mgr.Get("x", DataStorage::TypeUInt8, ISize(10, 10), DataStorage::ChannelSet{DataStorage::Alpha}, true);
    // Red comes from the earlier RGB requests, as the last one named Alpha alone. The added
    // channel takes the sample type of the request.
    EXPECT_TRUE(p->hasChannel(DataStorage::Red));
    EXPECT_TRUE(p->hasChannel(DataStorage::Alpha));
    EXPECT_EQ(p->channelType(DataStorage::Alpha), DataStorage::TypeUInt8);
}

TEST(BufferMgr, RawBuffersOnlyGrowAndCopiesShareEntries)
{
    BufferMgr mgr;
    float* a = mgr.Get<float>("Float_buf", 10);
    a[9] = 3.5f;
    // Five floats fit into the ten already there, so the same memory comes back and index 9 can
    // still be read.
    float* b = mgr.Get<float>("Float_buf", 5);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b[9], 3.5f);
    // Raw buffers go by name and not by element type. 4000 bytes exceed the 40 held so far, so the
    // buffer has to grow and may move: a and b are not used after this line.
    unsigned char* big = mgr.Get<unsigned char>("Float_buf", 4000);
    EXPECT_EQ(reinterpret_cast<float*>(big)[9], 3.5f) << "growing keeps the bytes";

    struct Obj : RefCounted<MultiThreadedLocks> {
        int v = 7;
    };
    SmartPtr<Obj> o = mgr.Get<Obj>("obj");
    // The value differs from the initial 7, so finding 9 through the copy proves that it returned
    // this object and did not make a new one.
    o->v = 9;
    PixelPlane* plane = mgr.Get("tmp_pp", DataStorage::TypeUInt8, ISize(4, 4), DataStorage::ChannelSet{DataStorage::Gray}, false);

    BufferMgr copy(mgr);
    EXPECT_EQ(copy.Get<Obj>("obj").get(), o.get());
    EXPECT_EQ(copy.Get<Obj>("obj")->v, 9);
    // One byte is asked for so that nothing has to grow; a larger request could move the buffer
    // and spoil the comparison of addresses.
    EXPECT_EQ(copy.Get<unsigned char>("Float_buf", 1), big);
    EXPECT_EQ(copy.Get("tmp_pp", DataStorage::TypeUInt8, ISize(4, 4), DataStorage::ChannelSet{DataStorage::Gray}, false), plane);

    BufferMgr other;
    // The manager swapped in is empty, so the entries move to it and the copy is left with no
    // planes.
    other.Swap(copy);
    EXPECT_EQ(other.Get<Obj>("obj").get(), o.get());
    EXPECT_EQ(copy.planeCount(), 0u);
}

}  // namespace ObjectBaseTestLocal
