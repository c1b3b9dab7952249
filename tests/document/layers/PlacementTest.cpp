// The re-framing rule and the move and transform procedures, on masks, selections and planes.
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "datastorage/pyramid/AffineTransform.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/Selection.h"

#include <algorithm>

namespace PlacementTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using namespace Nemro::Document::TestHelpers;
using DataStorage::DataChannel;
using TestSupport::DenseChannel;

// The box (-90, 10)-(-80, 20) united with the document spans x from -90 to 200. The left edge goes
// down to a multiple of 64, -128, so the width is 200 + 128 = 328. The shift is the box's corner
// inside that frame: -90 + 128 = 38. With the clip flag the frame is the document itself and the
// shift stays negative, -90, as the box starts left of it. An empty box gives the document's
// frame.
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
    // Bounds are relative to the raster, not to the document: the content now starts at x = -90 in
    // the document, which is -90 + 128 = 38 in a raster placed at -128. The samples at 38 and 37
    // below check both sides of that edge.
    EXPECT_EQ(s.OpacityBounds(), IRect(38, 10, 48, 20));
    EXPECT_EQ(At8(*s.Raster(), 38, 10), 255);
    EXPECT_EQ(At8(*s.Raster(), 37, 10), 0);
    EXPECT_EQ(s.State() & (Selection::BoundsDirty | Selection::BoundsEmpty), 0u) << "moves store valid bounds";

    // With the clip flag the raster is exactly the document and the bounds are clipped to it.
    Selection c;
    c.SetRaster(Channel8(ISize(200, 100), IRect(10, 10, 20, 20), 255));
    // The content would land on x from -5 to 5. Clipping cuts it at 0 and leaves (0, 10)-(5, 20),
    // even though the preview flag is set too.
    c.Translate(IPoint(-15, 0), ISize(200, 100), mgr, XFormStrategies(XFormClip | XFormPreview));
    EXPECT_EQ(c.Offset(), IPoint(0, 0));
    EXPECT_EQ(c.Raster()->size(), ISize(200, 100));
    EXPECT_EQ(c.OpacityBounds(), IRect(0, 10, 5, 20));

    // A preview move only changes the offset; a move by (0, 0) of a validated raster nothing.
    const DataChannel* raster = c.Raster().data();
    c.Translate(IPoint(7, 3), ISize(200, 100), mgr, XFormPreview);
    EXPECT_EQ(c.Offset(), IPoint(7, 3));
    EXPECT_EQ(c.Raster().data(), raster);
    // The raster has to be back at (0, 0) before the validating move that follows, which then
    // finds it already on the document's frame and has nothing to rebuild.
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
    // This handle keeps the old raster and its tiles alive after the move, so the addresses
    // compared below cannot belong to freed and reused memory.
    const DataChannel::shared_ptr_t before = s.Raster();
    s.Translate(IPoint(64, 0), ISize(256, 256), mgr, XFormStrategies());
    ASSERT_NE(s.Raster().data(), before.data());
    // A move by 64 takes the content one tile to the right, from tile 0 to tile 1 of the top row.
    // The content stays inside the document, so the frame does not change and the tile numbers can
    // be compared directly.
    EXPECT_EQ(s.Raster()->pointer_by_number(1), before->pointer_by_number(0)) << "the moved tile is shared, not copied";
}

TEST(Placement, FarOffCanvasDragStaysBoundedAndNeverOverflows)
{
    const ISize doc(300, 200);
    const int reach = PlacementReach(doc);
    BufferMgr mgr;
    // The extreme deltas make 32-bit sums overflow: INT32_MAX plus the content's left edge of 10
    // no longer fits an int.
    for (const IPoint delta : {IPoint(INT32_MAX, 0), IPoint(INT32_MIN, INT32_MIN), IPoint(-2000000000, 2000000000),
                               IPoint(100000, -100000)}) {
        Selection s;
        s.SetRaster(Channel8(doc, IRect(10, 10, 30, 30), 255));
        s.Translate(delta, doc, mgr, XFormStrategies());
        ASSERT_TRUE(s.Raster());
        // The widest raster permitted is the document with the reach on both sides, plus one tile
        // for rounding the left edge down to the grid.
        EXPECT_LE(s.Raster()->width(), doc.width + 2 * reach + 64) << delta.x;
        EXPECT_LE(s.Raster()->height(), doc.height + 2 * reach + 64) << delta.y;
        EXPECT_EQ(s.OpacityBounds().size(), ISize(20, 20)) << "no pixel is lost";
        // Repeated drags keep the raster bounded.
        for (int i = 0; i < 5; ++i) s.Translate(delta, doc, mgr, XFormStrategies());
        EXPECT_LE(s.Raster()->width(), doc.width + 2 * reach + 64);
        EXPECT_EQ(s.OpacityBounds().size(), ISize(20, 20));
        // Preview drags keep the offset in range too: exact within the placement limit, held at
        // the reach beyond it.
        for (int i = 0; i < 5; ++i) s.Translate(delta, doc, mgr, XFormPreview);
        EXPECT_GE(int64_t(s.Offset().x), -kPlacementLimit - reach - s.Raster()->width());
        // The offset is widened before the width is added, so the check itself cannot overflow.
        EXPECT_LE(int64_t(s.Offset().x) + s.Raster()->width(), kPlacementLimit + reach + s.Raster()->width());
        EXPECT_GE(int64_t(s.Offset().y), -kPlacementLimit - reach - s.Raster()->height());
        EXPECT_LE(int64_t(s.Offset().y) + s.Raster()->height(), kPlacementLimit + reach + s.Raster()->height());
        // Preview drags move the offset without reframing, so a validating move by nothing has to
        // bring the raster back to its bounded size.
        s.Translate(IPoint(0, 0), doc, mgr, XFormStrategies());
        EXPECT_LE(s.Raster()->width(), doc.width + 2 * reach + 64);
    }
}

namespace {

// One raster kind behind its owner's move and transform: a selection, a layer's mask and a
// raster layer's plane (its Alpha read).
struct Placed {
    // The kind selects which member the methods below read and write. Both owners exist in each
    // object, but the constructor fills just the one that the kind names.
    enum Kind { SelectionRaster, LayerMask, LayerPlane } kind;
    Selection selection;
    RasterLayer layer;

    Placed(Kind k, const ISize& size, const IRect& content) : kind(k)
    {
        switch (kind) {
        case SelectionRaster: selection.SetRaster(Channel8(size, content, 255)); break;
        case LayerMask:
            // The layer gets a plane that is opaque over its full size, so its bounds differ from
            // the mask's and reading the wrong one would show.
            layer.SetPlane(RgbaPlane(size, IRect(0, 0, size.width, size.height)));
            layer.SetMask(Channel8(size, content, 255));
            break;
        case LayerPlane: layer.SetPlane(RgbaPlane(size, content)); break;
        }
    }
    static const char* name(Kind k) { return k == SelectionRaster ? "selection" : k == LayerMask ? "mask" : "plane"; }
    void translate(const IPoint& delta, const ISize& doc, XFormStrategies strategy)
    {
        // A new manager for each call means that no scratch buffer carries over from one move to
        // the next.
        BufferMgr mgr;
        if (kind == SelectionRaster) selection.Translate(delta, doc, mgr, strategy);
        else if (kind == LayerMask) layer.TranslateMask(delta, doc, mgr, strategy);
        else layer.Translate(delta, doc, mgr, strategy);
    }
    // The reference points into the owner's current raster. A later move or transform may replace
    // that raster, so callers ask again after each one.
    const DataChannel& raster() const
    {
        if (kind == SelectionRaster) return *selection.Raster();
        if (kind == LayerMask) return *layer.Mask();
        return *layer.RasterPlane().channelReadOnly(DataStorage::Alpha);
    }
    IPoint offset() const
    {
        return kind == SelectionRaster ? selection.Offset() : kind == LayerMask ? layer.MaskOffset() : layer.Offset();
    }
    // The box is relative to the raster; callers translate it by offset() to get document
    // coordinates.
    IRect bounds() const
    {
        return kind == SelectionRaster ? selection.OpacityBounds()
                                       : kind == LayerMask ? layer.MaskOpacityBounds() : layer.OpacityBounds();
    }
};

// The box of the non-zero samples of an 8-bit channel, measured sample by sample.
IRect nonZeroBox(const DataChannel& c)
{
    const DenseChannel d = DenseChannel::fromChannel(c);
    // The box starts inside out, so the first non-zero sample sets all four sides. Right and
    // bottom are exclusive, hence the + 1. A channel of zeros leaves r at 0, not above l, and
    // gives the empty box.
    int l = c.width(), t = c.height(), r = 0, b = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (d.value<uint8_t>(x, y) != 0) {
                l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
            }
    return r > l ? IRect(l, t, r, b) : IRect();
}

}  // namespace

// Content moved far beyond the document and back lands where it started, every pixel kept, and
// while it is away its raster stays within the reach or no larger than the content's tiles.
TEST(Placement, ContentMovedFarOffAndBackKeepsItsPlace)
{
    const ISize doc(300, 200);
    const IRect content(10, 10, 30, 26);
    const int reach = PlacementReach(doc);
    // Each coordinate divides by 5 without a remainder, so five steps add up to the same trip as
    // one, for example 5 * 900 = 4500. A new entry has to keep to this, or the comparison with the
    // full trip fails.
    const IPoint trips[] = {{5000, 0}, {0, 5000}, {-5000, 0}, {-6000, -7000}, {4500, 300}, {100000, -100000}};
    for (const Placed::Kind kind : {Placed::SelectionRaster, Placed::LayerMask, Placed::LayerPlane}) {
        for (const int strategy : {0, int(XFormPreview)}) {
            for (const IPoint& trip : trips) {
                SCOPED_TRACE(testing::Message() << Placed::name(kind) << " strategy " << strategy << " by " << trip.x
                                                << "," << trip.y);
                // One object serves both step counts, so the second round starts from wherever the
                // first has brought the content back to.
                Placed p(kind, doc, content);
                // Away in one move, and in five.
                for (const int n : {1, 5}) {
                    for (int i = 0; i < n; ++i) p.translate(IPoint(trip.x / n, trip.y / n), doc, XFormStrategies(strategy));
                    const IRect away = p.bounds().translated(p.offset());
                    EXPECT_EQ(away, content.translated(trip)) << "away";
                    // Two sizes are acceptable: the document's frame widened by the reach, or, for
                    // content beyond it, a raster of its own no wider than 20 + 64 = 84. A raster
                    // spanning the whole way from the document to the content would fail both.
                    EXPECT_TRUE(p.raster().width() <= doc.width + 2 * reach + 64 ||
                                p.raster().width() <= content.width() + 64)
                        << p.raster().width();
                    EXPECT_TRUE(p.raster().height() <= doc.height + 2 * reach + 64 ||
                                p.raster().height() <= content.height() + 64)
                        << p.raster().height();
                    for (int i = 0; i < n; ++i) p.translate(IPoint(-trip.x / n, -trip.y / n), doc, XFormStrategies(strategy));
                    EXPECT_EQ(p.bounds().translated(p.offset()), content) << "back";
                    // This turns the content's corner from document into raster coordinates,
                    // because the offset after the return need not be (0, 0). The two opposite
                    // corners and the size of the measured box together show that no pixel was
                    // lost or added.
                    const IPoint at = content.topLeft() - p.offset();
                    EXPECT_EQ(At8(p.raster(), at.x, at.y), 255);
                    EXPECT_EQ(At8(p.raster(), at.x + content.width() - 1, at.y + content.height() - 1), 255);
                    EXPECT_EQ(nonZeroBox(p.raster()).size(), content.size());
                }
                // A validating move by (0, 0) keeps it where it is, away or back.
                p.translate(trip, doc, XFormStrategies());
                p.translate(IPoint(0, 0), doc, XFormStrategies());
                EXPECT_EQ(p.bounds().translated(p.offset()), content.translated(trip));
            }
        }
    }
}

// A transform of content that lies wholly beyond the reach keeps it where it is; content that
// reaches into the reach is cut at the reach's edge.
TEST(Placement, ATransformOfFarOffContentKeepsItsPlace)
{
    const ISize doc(300, 200);
    const int reach = PlacementReach(doc);
    const IRect content(10, 10, 30, 26);
    BufferMgr mgr;
    for (const IPoint away : {IPoint(5000, 0), IPoint(-6000, 300), IPoint(0, -9000)}) {
        SCOPED_TRACE(testing::Message() << away.x << "," << away.y);
        Selection s;
        s.SetRaster(Channel8(doc, content, 255));
        s.Translate(away, doc, mgr, XFormStrategies());
        ASSERT_EQ(s.OpacityBounds().translated(s.Offset()), content.translated(away));
        const sDocXForm frame = s.GetXForm(mgr, true);
        Selection t(s);
        // The copy starts out sharing its raster with s. Transform reads the content from s and
        // puts the result into t, so s stays a fixed source.
        t.Transform(&s, frame, doc, mgr, XFormStrategies(), nullptr);
        ASSERT_TRUE(t.Raster());
        EXPECT_EQ(t.OpacityBounds().translated(t.Offset()), content.translated(away));
        EXPECT_LE(t.Raster()->width(), doc.width + 2 * reach + 64);
        EXPECT_LE(t.Raster()->height(), doc.height + 2 * reach + 64);
    }
    // Scaled up from the document's middle, the content reaches far beyond on every side: cut.
    Selection s;
    // The content is centred on (150, 100), the middle of the 300 x 200 document. A scale of 200
    // would make its 100 x 100 pixels 20000 x 20000, so without the cut the raster would far
    // exceed the limits below.
    s.SetRaster(Channel8(doc, IRect(100, 50, 200, 150), 255));
    sDocXForm xf = s.GetXForm(mgr, true);
    xf.scale = {200, 200};
    // The matrices are derived from the fields, so they have to be updated after a field is set by
    // hand and before the transform is used.
    xf.UpdateMatrices();
    Selection t(s);
    t.Transform(&s, xf, doc, mgr, XFormStrategies(XFormPreview), nullptr);
    ASSERT_TRUE(t.Raster());
    EXPECT_LE(t.Raster()->width(), doc.width + 2 * reach + 64);
    EXPECT_LE(t.Raster()->height(), doc.height + 2 * reach + 64);
}

// A transform stopped while it wrote into the receiver's own raster leaves the raster partly
// changed: the bounds the owner reports next are those of the pixels it now holds.
TEST(Placement, AStoppedTransformIntoTheOwnRasterMeasuresItsBoundsAgain)
{
    const ISize doc(200, 200);
    sDocXForm xf;
    xf.ContentsResize(IPoint(0, 0), ISize(30, 30));
    // The translation gives the place of the content's centre: 115 - 30 / 2 = 100.
    xf.translation = {115, 115};  // moves the source's content to (100, 100)
    xf.UpdateMatrices();
    for (const Placed::Kind kind : {Placed::SelectionRaster, Placed::LayerMask, Placed::LayerPlane}) {
        SCOPED_TRACE(Placed::name(kind));
        Placed source(kind, doc, IRect(0, 0, 30, 30));
        // The raster has the size that the result needs and no other handle shares it, which lets
        // the transform write into it directly.
        Placed target(kind, doc, IRect(150, 20, 190, 60));  // outside the destination: cleared first
        ASSERT_EQ(target.bounds(), IRect(150, 20, 190, 60));
        const DataChannel* own = &target.raster();
        DataStorage::ProgressData progress;
        // The stop is set before the call, so the point at which the transform gives up does not
        // depend on timing.
        progress.setStop(true);
        BufferMgr mgr;
        if (kind == Placed::SelectionRaster) target.selection.Transform(&source.selection, xf, doc, mgr, XFormStrategies(), &progress);
        else if (kind == Placed::LayerMask) target.layer.TransformMask(&source.layer, xf, doc, mgr, XFormStrategies(), &progress);
        else target.layer.Transform(&source.layer, xf, doc, mgr, XFormStrategies(), &progress);
        ASSERT_EQ(&target.raster(), own) << "the own raster was written in place";
        EXPECT_EQ(target.offset(), IPoint(0, 0));
        EXPECT_EQ(At8(target.raster(), 160, 30), 0) << "the old content was cleared";
        // The box is measured from the samples themselves. A bounds value kept from before the
        // call would still read (150, 20)-(190, 60), where the old content has been cleared.
        EXPECT_EQ(target.bounds(), nonZeroBox(target.raster()));
    }
}

namespace {

// The transform procedure against the resampler called directly with the hand-built map.
struct KernelCase {
    // The flags handed to the transform, paired with the kernel they are expected to select.
    int strategy;
    int kernel;  // 0 nearest, 1 bilinear, 2 bicubic
};

DataChannel referenceResample(const DataChannel& src, const ISize& size, const IRect& rect,
                              const tAffineTransform<double>& map, int kernel)
{
    // Samples outside rect stay as the constructor leaves them. The caller compares the whole
    // raster, so the transform has to leave the same values around its destination.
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
            // The ramp starts at 40 + 60 + 20 = 120 in the top left corner and passes 255 only at
            // the end of the last column: (89, 38) wraps to 0 and (89, 39) to 1. The other samples
            // of that column and of the last row are not zero, so the bounds are still (30,
            // 20)-(90, 40).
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
    // The left factor of a product applies first, so C takes the box's corner to the origin and
    // then runs the forward matrix. The limits start far outside any mapped corner, so the first
    // one replaces them.
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (auto p : {Detail::PointT<double>(30, 20), Detail::PointT<double>(90, 20), Detail::PointT<double>(90, 40),
                   Detail::PointT<double>(30, 40)}) {
        const auto q = C.map(p);
        minX = std::min(minX, q.x);
        minY = std::min(minY, q.y);
        maxX = std::max(maxX, q.x);
        maxY = std::max(maxY, q.y);
    }
    // Rounding goes outwards on each side, so pixels that the turned box covers in part belong to
    // the destination.
    const IRect D(int(std::floor(minX)), int(std::floor(minY)), int(std::ceil(maxX)), int(std::ceil(maxY)));
    sPlacement p;
    ASSERT_TRUE(Reframe(Detail::RectT<int64_t>(D.left, D.top, D.right, D.bottom), doc, false, p));
    EXPECT_EQ(t.Offset(), p.offset);
    ASSERT_EQ(t.Raster()->size(), p.size);
    tAffineTransform<double> Cinv = C.inverted();
    // The resampler walks the destination and asks where each pixel comes from, so this map runs
    // backwards: raster to document by adding the offset, then through the inverse to the source.
    const tAffineTransform<double> map = tAffineTransform<double>::translation(p.offset.x, p.offset.y) * Cinv;
    // The destination rectangle is D in raster coordinates: its corner is the shift from Reframe
    // and its size is unchanged.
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
    // Without the snapping, a right edge computed as 50.0000000001 would round up to 51.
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
    // A horizontal scale of 0 flattens the content to no width, so the matrix has no inverse and
    // the source cannot be sampled.
    xf.scale = {0, 1};
    xf.UpdateMatrices();
    Selection t(s);
    // An offset unlike the one of s makes a stray write visible, as a completed transform would
    // replace it.
    t.SetOffset(IPoint(5, 5));
    const DataChannel* before = t.Raster().data();
    t.Transform(&s, xf, doc, mgr, XFormStrategies(), nullptr);
    EXPECT_EQ(t.Raster().data(), before);
    EXPECT_EQ(t.Offset(), IPoint(5, 5));

    // The scale is valid again, so in this second half nothing but the stop can keep the transform
    // from finishing.
    xf.scale = {2, 2};
    xf.UpdateMatrices();
    DataStorage::ProgressData progress;
    progress.setStop(true);
    t.Transform(&s, xf, doc, mgr, XFormStrategies(), &progress);
    // Here t still shares its raster with s, so the transform cannot write in place and works on a
    // new one, which it can drop without a trace.
    EXPECT_EQ(t.Raster().data(), before) << "a stopped transform discards its new raster";
    EXPECT_EQ(t.Offset(), IPoint(5, 5));
}

TEST(Placement, ReusedRasterIsClearedOutsideTheDestination)
{
    const ISize doc(200, 200);
    Selection src;
    src.SetRaster(Channel8(doc, IRect(0, 0, 30, 30), 255));
    Selection t;
    // This raster has the document's size and one owner, the conditions for reuse. The value 77
    // over its full area makes any spot that is not cleared show up in the bounds and in the
    // sample at (5, 5).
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
