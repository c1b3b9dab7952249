// Moving the selected pixels of one layer or mask as a floating piece: when it floats, what the
// frame is, the merge at OK (the plane grows on the tile grid), Cancel, and the layers that
// must not float.
#include "EditorFixture.h"
#include "document/xform/TransformFTE.h"

namespace XFormTest {
namespace {

void hostMove(EditorRig& rig, double x, double y)
{
    sXFromLParam p;
    p.mode = XF_Move;
    p.value = PointT<double>(x, y);
    p.silent = true;
    p.target = 2;
    ASSERT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(8), &p));
}

FreeTransform* freeEngine(EditorRig& rig) { return dynamic_cast<FreeTransform*>(rig.engine()); }

// Alpha of a layer at a document point (0 outside its plane).
int alphaAt(const Layer* l, int x, int y)
{
    const DS::DataChannel* a = l->RasterPlane().channelReadOnly(DS::Alpha);
    const int u = x - l->Offset().x, v = y - l->Offset().y;
    if (!a || u < 0 || v < 0 || u >= a->width() || v >= a->height()) return 0;
    uint8_t value = 0;
    a->isMonotone(RectT<int>(u, v, u + 1, v + 1), &value);
    return value;
}

TEST(FloatingMove, WhenThePiecesFloat)
{
    const RectT<int> layer(20, 20, 80, 70);
    struct Case {
        const char* name;
        RectT<int> selection;
        int value;  // -1: soft random values
        bool floats;
        RectT<int> frame;  // document rectangle of the frame
    };
    const Case cases[] = {
        {"covering, uniform", RectT<int>(0, 0, 120, 100), 255, false, layer},
        {"covering, soft", RectT<int>(0, 0, 120, 100), -1, true, layer},
        {"crossing the edge", RectT<int>(60, 30, 110, 60), 255, true, RectT<int>(60, 30, 110, 60)},
        {"apart", RectT<int>(90, 80, 110, 95), 255, false, layer},
    };
    EditorRig rig(SizeT<int>(128, 100), DS::TypeUInt8, false, {{layer, 3}});
    for (const Case& c : cases) {
        rig.load(SizeT<int>(128, 100), DS::TypeUInt8, false, {{layer, 3}});
        rig.select(c.selection, c.value, 11);
        ASSERT_TRUE(rig.open(interactive(2)).isEmpty()) << c.name;
        FreeTransform* e = freeEngine(rig);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->cutMode, c.floats) << c.name;
        EXPECT_TRUE(e->xform.contents == c.frame) << c.name;
        rig.cancel();
    }
}

// A selection crossing the layer's edge: the selected part moves, the rest stays, the selection
// is trimmed to the part over the layer and moves with the piece; OK is one history step.
TEST(FloatingMove, CutMoveAndMerge)
{
    const RectT<int> layer(20, 20, 80, 70);
    EditorRig rig(SizeT<int>(128, 100), DS::TypeUInt8, false, {{layer, 3}});
    rig.select(RectT<int>(60, 30, 110, 60), 255);
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    ASSERT_TRUE(freeEngine(rig)->cutMode);
    hostMove(rig, -30, 20);
    EXPECT_NE(freeEngine(rig)->floatingLayer, nullptr);
    rig.ok();
    const Layer* L = rig.layer(rig.ids[0]);
    // The hole where the piece was, outside where it went.
    EXPECT_EQ(alphaAt(L, 75, 35), 0);
    // The piece at its new place, the untouched part where it was.
    EXPECT_EQ(alphaAt(L, 45, 55), 255);
    EXPECT_EQ(alphaAt(L, 25, 25), 255);
    // The selection: trimmed to (60, 30)-(80, 60) and moved with the piece.
    const Selection* s = rig.ws.Document()->GetSelection(rig.ws.ActiveSelection(), false).get();
    ASSERT_NE(s, nullptr);
    const RectT<int> b = s->OpacityBounds().translated(s->Offset());
    EXPECT_TRUE(b == RectT<int>(30, 50, 50, 80)) << b.left << "," << b.top << "," << b.right << "," << b.bottom;
    EXPECT_EQ(L->Offset().x % 64, 0);
    EXPECT_EQ(L->Offset().y % 64, 0);
    ASSERT_TRUE(rig.ws.CanUndo());
    rig.ws.Undo();
    EXPECT_EQ(rig.ws.Document().get(), rig.original.get());
}

// Moved partly off the document: the plane grows to hold it, its offset on the tile grid.
TEST(FloatingMove, MergeGrowsThePlaneOnTheTileGrid)
{
    const RectT<int> layer(10, 10, 70, 60);
    EditorRig rig(SizeT<int>(100, 80), DS::TypeUInt8, false, {{layer, 5}});
    rig.select(RectT<int>(5, 5, 40, 40), 255);
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    ASSERT_TRUE(freeEngine(rig)->cutMode);
    hostMove(rig, -30, -25);
    rig.ok();
    const Layer* L = rig.layer(rig.ids[0]);
    EXPECT_LE(L->Offset().x, -20);
    EXPECT_LE(L->Offset().y, -15);
    EXPECT_EQ(L->Offset().x % 64, 0);
    EXPECT_EQ(L->Offset().y % 64, 0);
    EXPECT_EQ(alphaAt(L, -15, -10), 255);
    EXPECT_EQ(alphaAt(L, 15, 15), 0);
}

// A piece moved far beyond the reach around the document (4096 pixels here) merges by the raster
// placement rule of a whole-layer move: the layer's plane stays within the document, the reach
// and the contents' sizes instead of growing over the whole span, the piece wholly beyond the
// reach is cut, and what the layer keeps stays where it was.
TEST(FloatingMove, APieceMovedFarAwayKeepsThePlaneBounded)
{
    for (int far : {400000, -400000}) {
        SCOPED_TRACE(far);
        const RectT<int> layer(10, 10, 70, 60);
        EditorRig rig(SizeT<int>(100, 80), DS::TypeUInt8, false, {{layer, 5}});
        rig.select(RectT<int>(20, 20, 40, 40), 255);
        ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
        ASSERT_TRUE(freeEngine(rig)->cutMode);
        hostMove(rig, far, 0);
        rig.ok();
        const Layer* L = rig.layer(rig.ids[0]);
        const auto* r = dynamic_cast<const RasterLayer*>(L);
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(r->Plane());
        EXPECT_LE(r->Plane()->width(), 100 + 2 * 4096 + 60 + 20);
        EXPECT_LE(r->Plane()->height(), 80 + 2 * 4096 + 50 + 20);
        EXPECT_EQ(alphaAt(L, 30, 30), 0);   // the hole
        EXPECT_EQ(alphaAt(L, 15, 15), 255); // the untouched part
        EXPECT_EQ(alphaAt(L, 60, 50), 255);
    }
}

TEST(FloatingMove, ExpandPlaneForMerge)
{
    struct Case {
        PointT<int> topLeft;
        RectT<int> u;
        SizeT<int> doc;
        SizeT<int> size;
        PointT<int> offset, placement;
    };
    const Case cases[] = {
        {{10, 10}, RectT<int>(10, 10, 50, 50), {100, 80}, {100, 80}, {0, 0}, {10, 10}},
        {{10, 10}, RectT<int>(-20, 10, 50, 90), {100, 80}, {164, 90}, {-64, 0}, {74, 10}},
        {{0, 0}, RectT<int>(), {100, 80}, {100, 80}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SizeT<int> size = c.doc;
        PointT<int> offset, placement;
        FreeTransform::ExpandPlaneForMerge(c.topLeft, c.u, size, offset, placement);
        EXPECT_EQ(size.width, c.size.width);
        EXPECT_EQ(size.height, c.size.height);
        EXPECT_EQ(offset.x, c.offset.x);
        EXPECT_EQ(offset.y, c.offset.y);
        EXPECT_EQ(placement.x, c.placement.x);
        EXPECT_EQ(placement.y, c.placement.y);
    }
}

TEST(FloatingMove, CancelAfterTheCutLeavesTheDocument)
{
    const RectT<int> layer(20, 20, 80, 70);
    LayerBuild masked{layer, 3};
    masked.mask = true;
    EditorRig rig(SizeT<int>(128, 100), DS::TypeUInt8, false, {masked});
    rig.select(RectT<int>(60, 30, 110, 60), -1, 5);
    const shared_ptr<Layer> before(static_cast<Layer*>(rig.originalLayer(rig.ids[0])->Clone()));
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    ASSERT_TRUE(freeEngine(rig)->cutMode);
    hostMove(rig, 12, 9);
    sXFromLParam rot;
    rot.mode = XF_Rotate;
    rot.value = PointT<double>(20, 0);
    rot.silent = true;
    rot.target = 2;
    ASSERT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(8), &rot));
    rig.cancel();
    EXPECT_EQ(rig.ws.Document().get(), rig.original.get());
    EXPECT_TRUE(sameLayer(*rig.layer(rig.ids[0]), *before));
}

// A mask sample at a document point (0 outside the mask).
int maskAt(const Layer* l, int x, int y)
{
    if (!l->HasMask()) return -1;
    const DS::DataChannel* m = l->Mask().data();
    const int u = x - l->MaskOffset().x, v = y - l->MaskOffset().y;
    if (!m || u < 0 || v < 0 || u >= m->width() || v >= m->height()) return 0;
    uint8_t value = 0;
    m->isMonotone(RectT<int>(u, v, u + 1, v + 1), &value);
    return value;
}

// The layer with a linked mask under the layer target: the pixels float and the mask stays where
// it is. Under the mask target an unlinked mask alone floats: the selected part leaves a hole in it and
// unites with the mask where it lands (a + b - ab), while the pixels stay. The floating layer's
// id is one more than the largest in the document.
TEST(FloatingMove, PixelsOrMaskFloatAlone)
{
    const RectT<int> layer(20, 20, 80, 70);
    EditorRig rig(SizeT<int>(128, 100), DS::TypeUInt8, false, {{RectT<int>(0, 0, 10, 10), 9}});
    for (const int target : {2, 1}) {
        SCOPED_TRACE(testing::Message() << "target " << target);
        // A linked mask under the mask target would move with the layer: the mask target gets an
        // unlinked one.
        LayerBuild masked{layer, 3};
        masked.mask = true;
        masked.maskLinked = target == 2;
        rig.load(SizeT<int>(128, 100), DS::TypeUInt8, false, {{RectT<int>(0, 0, 10, 10), 9}, masked});
        rig.ws.SetSingleActiveLayer(rig.ids[1]);
        rig.select(RectT<int>(60, 30, 110, 60), 255);
        const shared_ptr<Layer> before(static_cast<Layer*>(rig.originalLayer(rig.ids[1])->Clone()));
        ASSERT_TRUE(rig.open(interactive(target)).isEmpty());
        FreeTransform* e = freeEngine(rig);
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->cutMode);
        sXFromLParam p;
        p.mode = XF_Move;
        p.value = PointT<double>(-30, 20);
        p.silent = true;
        p.target = target;
        ASSERT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(8), &p));
        ASSERT_NE(e->floatingLayer, nullptr);
        EXPECT_EQ(e->floatingLayer->Id(), std::max(rig.ids[0], rig.ids[1]) + 1);
        rig.ok();
        const Layer* L = rig.layer(rig.ids[1]);
        const auto red = [](const Layer* l, int x, int y) {
            const DS::DataChannel* c = l->RasterPlane().channelReadOnly(DS::Red);
            const int u = x - l->Offset().x, v = y - l->Offset().y;
            uint8_t value = 0;
            if (c && u >= 0 && v >= 0 && u < c->width() && v < c->height()) c->isMonotone(RectT<int>(u, v, u + 1, v + 1), &value);
            return int(value);
        };
        if (target == 2) {
            // The mask is the one the layer had, in place.
            EXPECT_TRUE(L->MaskOffset() == before->MaskOffset());
            for (int y = 20; y < 70; y += 3)
                for (int x = 20; x < 80; x += 3) ASSERT_EQ(maskAt(L, x, y), maskAt(before.get(), x, y)) << x << "," << y;
            // The pixels: a hole where the piece was, the piece where it went.
            EXPECT_EQ(alphaAt(L, 75, 35), 0);
            EXPECT_EQ(alphaAt(L, 45, 55), 255);
            EXPECT_EQ(red(L, 45, 55), red(before.get(), 75, 35));
            EXPECT_EQ(red(L, 25, 25), red(before.get(), 25, 25));
        } else {
            // The pixels are untouched.
            for (int y = 20; y < 70; y += 3)
                for (int x = 20; x < 80; x += 3) {
                    ASSERT_EQ(alphaAt(L, x, y), 255) << x << "," << y;
                    ASSERT_EQ(red(L, x, y), red(before.get(), x, y)) << x << "," << y;
                }
            // The mask: a hole where the piece was, the union where it went.
            EXPECT_EQ(maskAt(L, 75, 35), 0);
            for (const auto& [x, y] : {std::pair(45, 55), std::pair(35, 65), std::pair(49, 50)}) {
                const int a = maskAt(before.get(), x, y), b = maskAt(before.get(), x + 30, y - 20);
                EXPECT_NEAR(maskAt(L, x, y), a + b - a * b / 255.0, 1.0) << x << "," << y;
            }
            EXPECT_EQ(maskAt(L, 25, 25), maskAt(before.get(), 25, 25));
        }
    }
}

// A group whose only state is its own mask (its children all locked) does not turn into a pixel
// cut-out of a layer that has no raster plane: the mask moves as a whole.
TEST(FloatingMove, GroupWithOnlyItsMaskDoesNotFloat)
{
    const RectT<int> r(20, 20, 80, 70);
    EditorRig rig(SizeT<int>(128, 100), DS::TypeUInt8, false, {{r, 3}});
    // A group holding the layer (locked), with a linked mask of its own.
    rig.ws.BeginTransaction(QStringLiteral("group"), QString(), 5);
    shared_ptr<DocumentData>& d = rig.ws.rwDocument();
    shared_ptr<Layer> g(new LayerGroup);
    g->SetMask(randomMask(r.size(), 3));
    g->SetMaskOffset(r.topLeft());
    g->SetMaskLinked(true);
    const unsigned gid = rig.ws.internalAddLayer(g, true, 0, rig.ids[0], InsertAbove);
    ActiveLayers one;
    one.layers = {rig.ids[0]};
    rig.ws.MoveLayer(one, gid, 0, InsertAbove);
    rig.ws.SetLayerLocks(rig.ids[0], LayerLocks(LockPosition));
    (void)d;
    rig.ws.Commit();
    rig.ws.SetSingleActiveLayer(gid);
    rig.select(RectT<int>(60, 30, 110, 60), 255);
    const QString why = rig.open(interactive(2));
    if (!why.isEmpty()) {
        // The editor refuses a group with a locked child; the engine must refuse to float it too.
        ActiveLayers targets;
        targets.layers = {gid};
        shared_ptr<DocumentData> working = rig.ws.Document();
        sXFromLParam p = interactive(2);
        Nemro::Document::Filters::TransformFTE<FreeTransform> engine(nullptr, &rig.ws, rig.ws.Document().get(), working, targets, p);
        engine.InitWithoutViewport();
        ASSERT_EQ(engine.layerStates.size(), 1u);
        EXPECT_EQ(engine.layerStates[0].parts, 2);
        EXPECT_FALSE(engine.cutMode);
        return;
    }
    EXPECT_FALSE(freeEngine(rig)->cutMode);
    rig.cancel();
}

// With snapping to layer rectangles on, the workspace offers the visible layers other than the
// transformed ones while the engine is bound to the view (a lone rectangle covering the whole
// canvas offers nothing); detached outside a transaction, the workspace's own targets (every
// visible layer) come back.
TEST(FreeEngine, OtherLayersAreSnapTargetsWhileBound)
{
    struct Case {
        std::vector<LayerBuild> layers;
        size_t bound, detached;
    };
    const Case cases[] = {
        {{{RectT<int>(0, 0, 200, 120), 1}, {RectT<int>(10, 20, 60, 50), 2}, {RectT<int>(150, 5, 190, 100), 3, true},
          {RectT<int>(80, 40, 130, 90), 4}},
         2, 3},
        {{{RectT<int>(0, 0, 200, 120), 1}, {RectT<int>(80, 40, 130, 90), 4}}, 0, 2},
    };
    for (const Case& c : cases) {
        EditorRig rig(SizeT<int>(200, 120), DS::TypeUInt8, true, c.layers);
        DataView::Assistant* a = rig.window.GetAssistantRW();
        ASSERT_NE(a, nullptr);
        a->SetSnapMode(DataView::SnapModes(0x20));
        const unsigned moving = rig.ids.back();
        const RectT<double> own = documentRect(rig.layer(moving)), background = documentRect(rig.layer(rig.ids[0]));
        ActiveLayers targets;
        targets.layers = {moving};
        shared_ptr<DocumentData> doc = rig.ws.Document();
        struct Bare : FreeTransform {
            using FreeTransform::FreeTransform;
            bool eventFilter(QObject*, QEvent*) override { return false; }
        } engine(&rig.ws, doc.get(), doc, targets, interactive(2));
        a->SetSnapLayers({RectT<double>(1, 2, 3, 4)});
        ASSERT_TRUE(engine.InitContentViewport(&rig.window));
        EXPECT_EQ(a->GetSnapLayers().size(), c.bound) << c.layers.size();
        EXPECT_FALSE(hasSnapTarget(a, own));
        if (c.bound) {
            EXPECT_TRUE(hasSnapTarget(a, background));
        }
        ASSERT_TRUE(engine.InitContentViewport(nullptr));
        EXPECT_EQ(a->GetSnapLayers().size(), c.detached) << c.layers.size();
        EXPECT_TRUE(hasSnapTarget(a, own));
        EXPECT_TRUE(hasSnapTarget(a, background));
    }
}

}  // namespace
}  // namespace XFormTest
