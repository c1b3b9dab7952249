// The re-framing rule and the move and transform procedures, on masks, selections and planes.
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "datastorage/pyramid/AffineTransform.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/Selection.h"

namespace PlacementTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using namespace Nemro::Document::TestHelpers;
using DataStorage::DataChannel;
using TestSupport::DenseChannel;

TEST(Placement, ReframeUnitesWithTheDocumentOnTheTileGrid)
{
    sPlacement p;
    ASSERT_TRUE(Reframe(Detail::RectT<int64_t>(-90, 10, -80, 20), ISize(200, 100), false, p));
    EXPECT_EQ(p.offset, IPoint(-128, 0));
    EXPECT_EQ(p.size, ISize(328, 100));
    EXPECT_EQ(p.shift, IPoint(38, 10));

    ASSERT_TRUE(Reframe(Detail::RectT<int64_t>(-90, 10, -80, 20), ISize(200, 100), true, p));
    EXPECT_EQ(p.offset, IPoint(0, 0));
    EXPECT_EQ(p.size, ISize(200, 100));
    EXPECT_EQ(p.shift, IPoint(-90, 10));

    ASSERT_TRUE(Reframe(Detail::RectT<int64_t>(), ISize(200, 100), false, p));
    EXPECT_EQ(p.offset, IPoint(0, 0));
    EXPECT_EQ(p.size, ISize(200, 100));
}

TEST(Placement, MoveFarLeftReframesOntoTheTileGrid)
{
    // Content (10, 10)-(20, 20) at (0, 0) moved by (-100, 0) in a 200 x 100 document.
    Selection s;
    s.SetRaster(Channel8(ISize(200, 100), IRect(10, 10, 20, 20), 255));
    BufferMgr mgr;
    s.Translate(IPoint(-100, 0), ISize(200, 100), mgr, XFormStrategies());
    ASSERT_TRUE(s.Raster());
    EXPECT_EQ(s.Offset(), IPoint(-128, 0));
    EXPECT_EQ(s.Raster()->size(), ISize(328, 100));
    EXPECT_EQ(s.OpacityBounds(), IRect(38, 10, 48, 20));
    EXPECT_EQ(At8(*s.Raster(), 38, 10), 255);
    EXPECT_EQ(At8(*s.Raster(), 37, 10), 0);
    EXPECT_EQ(s.State() & (Selection::BoundsDirty | Selection::BoundsEmpty), 0u) << "moves store valid bounds";

    // With the clip flag the raster is exactly the document and the bounds are clipped to it.
    Selection c;
    c.SetRaster(Channel8(ISize(200, 100), IRect(10, 10, 20, 20), 255));
    c.Translate(IPoint(-15, 0), ISize(200, 100), mgr, XFormStrategies(XFormClip | XFormPreview));
    EXPECT_EQ(c.Offset(), IPoint(0, 0));
    EXPECT_EQ(c.Raster()->size(), ISize(200, 100));
    EXPECT_EQ(c.OpacityBounds(), IRect(0, 10, 5, 20));

    // A preview move only changes the offset; a move by (0, 0) of a validated raster nothing.
    const DataChannel* raster = c.Raster().data();
    c.Translate(IPoint(7, 3), ISize(200, 100), mgr, XFormPreview);
    EXPECT_EQ(c.Offset(), IPoint(7, 3));
    EXPECT_EQ(c.Raster().data(), raster);
    c.Translate(IPoint(-7, -3), ISize(200, 100), mgr, XFormPreview);
    c.Translate(IPoint(0, 0), ISize(200, 100), mgr, XFormStrategies());
    EXPECT_EQ(c.Raster().data(), raster);
}

TEST(Placement, MovesByWholeTilesShareTiles)
{
    Selection s;
    s.SetRaster(Channel8(ISize(256, 256), IRect(0, 0, 64, 64), 9));
    // Make the tile at (0, 0) a real (non-flat) tile.
    s.rwRaster().exclusiveData()->fillRect(IRect(3, 3, 4, 4), nullptr);
    BufferMgr mgr;
    const DataChannel::shared_ptr_t before = s.Raster();
    s.Translate(IPoint(64, 0), ISize(256, 256), mgr, XFormStrategies());
    ASSERT_NE(s.Raster().data(), before.data());
    EXPECT_EQ(s.Raster()->pointer_by_number(1), before->pointer_by_number(0)) << "the moved tile is shared, not copied";
}

TEST(Placement, FarOffCanvasDragStaysBoundedAndNeverOverflows)
{
    const ISize doc(300, 200);
    const int reach = PlacementReach(doc);
    BufferMgr mgr;
    for (const IPoint delta : {IPoint(INT32_MAX, 0), IPoint(INT32_MIN, INT32_MIN), IPoint(-2000000000, 2000000000),
                               IPoint(100000, -100000)}) {
        Selection s;
        s.SetRaster(Channel8(doc, IRect(10, 10, 30, 30), 255));
        s.Translate(delta, doc, mgr, XFormStrategies());
        ASSERT_TRUE(s.Raster());
        EXPECT_LE(s.Raster()->width(), doc.width + 2 * reach + 64) << delta.x;
        EXPECT_LE(s.Raster()->height(), doc.height + 2 * reach + 64) << delta.y;
        EXPECT_EQ(s.OpacityBounds().size(), ISize(20, 20)) << "no pixel is lost";
        // Repeated drags keep the raster bounded.
        for (int i = 0; i < 5; ++i) s.Translate(delta, doc, mgr, XFormStrategies());
        EXPECT_LE(s.Raster()->width(), doc.width + 2 * reach + 64);
        EXPECT_EQ(s.OpacityBounds().size(), ISize(20, 20));
        // Preview drags keep the offset in range too.
        for (int i = 0; i < 5; ++i) s.Translate(delta, doc, mgr, XFormPreview);
        EXPECT_GE(int64_t(s.Offset().x), -int64_t(reach) - s.Raster()->width());
        EXPECT_LE(int64_t(s.Offset().x), int64_t(doc.width) + reach);
        s.Translate(IPoint(0, 0), doc, mgr, XFormStrategies());
        EXPECT_LE(s.Raster()->width(), doc.width + 2 * reach + 64);
    }
}

namespace {

// The transform procedure against the resampler called directly with the hand-built map.
struct KernelCase {
    int strategy;
    int kernel;  // 0 nearest, 1 bilinear, 2 bicubic
};

DataChannel referenceResample(const DataChannel& src, const ISize& size, const IRect& rect,
                              const tAffineTransform<double>& map, int kernel)
{
    DataChannel out(size, DataStorage::TypeUInt8);
    if (kernel == 0) DataStorage::nearestTransform<unsigned char>(src, out, rect, map, nullptr, 0);
    else if (kernel == 1) DataStorage::bilinearTransform<unsigned char>(src, out, rect, map, nullptr, 0);
    else DataStorage::bicubicTransform<unsigned char>(src, out, rect, map, nullptr, 0, true);
    return out;
}

class PlacementTransform : public ::testing::TestWithParam<KernelCase> {};

TEST_P(PlacementTransform, RotationAndScaleMatchTheResampler)
{
    const KernelCase k = GetParam();
    const ISize doc(130, 65);
    // A selection with a ramp so that every kernel shows.
    DataChannel::shared_ptr_t ch(new DataChannel(doc, DataStorage::TypeUInt8));
    for (int y = 20; y < 40; ++y)
        for (int x = 30; x < 90; ++x) {
            const uint8_t v = uint8_t(40 + x * 2 + y);
            ch.exclusiveData()->fillRect(IRect(x, y, x + 1, y + 1), &v);
        }
    Selection s;
    s.SetRaster(ch);
    BufferMgr mgr;
    sDocXForm xf;
    xf.ContentsResize(IPoint(30, 20), ISize(60, 20));
    xf.angle = 30;
    xf.scale = {1.25, 0.8};
    xf.UpdateMatrices();

    Selection t(s);
    t.Transform(&s, xf, doc, mgr, XFormStrategies(k.strategy), nullptr);
    ASSERT_TRUE(t.Raster());

    // Hand-built expectation: D from the mapped corners of the bounds (30,20)-(90,40).
    const tAffineTransform<double> C = tAffineTransform<double>::translation(-30, -20) * xf.forward;
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (auto p : {Detail::PointT<double>(30, 20), Detail::PointT<double>(90, 20), Detail::PointT<double>(90, 40),
                   Detail::PointT<double>(30, 40)}) {
        const auto q = C.map(p);
        minX = std::min(minX, q.x);
        minY = std::min(minY, q.y);
        maxX = std::max(maxX, q.x);
        maxY = std::max(maxY, q.y);
    }
    const IRect D(int(std::floor(minX)), int(std::floor(minY)), int(std::ceil(maxX)), int(std::ceil(maxY)));
    sPlacement p;
    ASSERT_TRUE(Reframe(Detail::RectT<int64_t>(D.left, D.top, D.right, D.bottom), doc, false, p));
    EXPECT_EQ(t.Offset(), p.offset);
    ASSERT_EQ(t.Raster()->size(), p.size);
    tAffineTransform<double> Cinv = C.inverted();
    const tAffineTransform<double> map = tAffineTransform<double>::translation(p.offset.x, p.offset.y) * Cinv;
    const DataChannel expected = referenceResample(*ch, p.size, IRect(p.shift, D.size()), map, k.kernel);
    EXPECT_TRUE(TestSupport::sameSamples(*t.Raster(), DenseChannel::fromChannel(expected)));
    EXPECT_EQ(s.Raster().data(), ch.data()) << "the source is untouched";
}

INSTANTIATE_TEST_SUITE_P(Kernels, PlacementTransform,
                         ::testing::Values(KernelCase{0, 2}, KernelCase{XFormPreview, 0},
                                           KernelCase{XFormPreview | XFormBilinear, 1}));

TEST(Placement, IdentityTransformKeepsTheBox)
{
    const ISize doc(128, 128);
    Selection s;
    s.SetRaster(Channel8(doc, IRect(10, 12, 50, 40), 200));
    BufferMgr mgr;
    const sDocXForm frame = s.GetXForm(mgr, true);
    Selection t(s);
    t.Transform(&s, frame, doc, mgr, XFormStrategies(), nullptr);
    EXPECT_EQ(t.OpacityBounds(), IRect(10, 12, 50, 40)) << "1e-6 snapping keeps the box from growing a pixel";
    EXPECT_EQ(At8(*t.Raster(), 10, 12), 200);
}

TEST(Placement, SingularOrStoppedTransformChangesNothing)
{
    const ISize doc(128, 64);
    Selection s;
    s.SetRaster(Channel8(doc, IRect(10, 10, 20, 20), 255));
    BufferMgr mgr;
    sDocXForm xf;
    xf.ContentsResize(IPoint(10, 10), ISize(10, 10));
    xf.scale = {0, 1};
    xf.UpdateMatrices();
    Selection t(s);
    t.SetOffset(IPoint(5, 5));
    const DataChannel* before = t.Raster().data();
    t.Transform(&s, xf, doc, mgr, XFormStrategies(), nullptr);
    EXPECT_EQ(t.Raster().data(), before);
    EXPECT_EQ(t.Offset(), IPoint(5, 5));

    xf.scale = {2, 2};
    xf.UpdateMatrices();
    DataStorage::ProgressData progress;
    progress.setStop(true);
    t.Transform(&s, xf, doc, mgr, XFormStrategies(), &progress);
    EXPECT_EQ(t.Raster().data(), before) << "a stopped transform discards its new raster";
    EXPECT_EQ(t.Offset(), IPoint(5, 5));
}

TEST(Placement, ReusedRasterIsClearedOutsideTheDestination)
{
    const ISize doc(200, 200);
    Selection src;
    src.SetRaster(Channel8(doc, IRect(0, 0, 30, 30), 255));
    Selection t;
    t.SetRaster(Channel8(doc, IRect(0, 0, 200, 200), 77));  // stale content everywhere
    BufferMgr mgr;
    sDocXForm xf;
    xf.ContentsResize(IPoint(0, 0), ISize(30, 30));
    xf.translation = {115, 115};  // moves the content to (100, 100)
    xf.UpdateMatrices();
    const DataChannel* own = t.Raster().data();
    t.Transform(&src, xf, doc, mgr, XFormStrategies(), nullptr);
    EXPECT_EQ(t.Raster().data(), own) << "the receiver's own raster of the right size is reused";
    EXPECT_EQ(t.OpacityBounds(), IRect(100, 100, 130, 130));
    EXPECT_EQ(At8(*t.Raster(), 5, 5), 0);
    EXPECT_EQ(At8(*t.Raster(), 110, 110), 255);
}

}  // namespace

}  // namespace PlacementTestLocal
