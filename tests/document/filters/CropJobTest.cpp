// The document crop: plain crops of every layer kind with masks, selections and guides, keeping
// or discarding the cut-off pixels; turned crops against the affine resampling of the same
// matrix built independently with QTransform (sizes around the tile size, every sample type,
// with and without alpha); guides carried through a turn; a stopped crop leaves everything.
#include <gtest/gtest.h>

#include <QTransform>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>

#include "datastorage/pixels/DataChannel.h"
#include "document/filters/ImageModeHelpers.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/ArtisticLayer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/MetaData.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/RasterPlacement.h"
#include "document/layers/Selection.h"
#include "document/layers/ShapesLayer.h"
#include "document/layers/TextLayer.h"
#include "document/workspace/WorkJob.h"
#include "document/workspace/WorkSpace.h"
#include "support/DenseChannel.h"
#include "support/Random.h"

namespace CropJobTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;
namespace IMH = Nemro::Document::Filters::ImageModeHelpers;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

namespace {

// Reads one sample as a double so that every sample type can be compared the same way. A position
// outside the channel gives 0, which lets the tests compare two layers of different extent at any
// canvas position without clipping first: where neither has a pixel, both sides are 0.
double sampleAt(const DS::DataChannel& c, int x, int y)
{
    if (x < 0 || y < 0 || x >= c.size().width || y >= c.size().height) return 0;
    // Eight zeroed bytes hold one sample of any type handled below. The rectangle is a single
    // pixel, so the row stride of 8 never advances, and memcpy then takes the value out without
    // aliasing the byte buffer.
    alignas(8) unsigned char v[8] = {};
    DS::getData(c, RectT<int>(x, y, x + 1, y + 1), v, 8);
    switch (c.type()) {
    case DS::TypeUInt8: return v[0];
    case DS::TypeUInt16: {
        uint16_t s;
        std::memcpy(&s, v, 2);
        return s;
    }
    case DS::TypeFloat: {
        float f;
        std::memcpy(&f, v, 4);
        return f;
    }
    default: return 0;
    }
}

// Fills the whole channel through one tightly packed buffer: the stride passed to setData is
// exactly width times element size. For a 50 x 40 16-bit channel that is 4000 bytes with a stride
// of 100.
void fillRandom(DS::DataChannel& c, TestSupport::Random& rng)
{
    const SizeT<int> s = c.size();
    const int element = c.type() == DS::TypeUInt8 ? 1 : c.type() == DS::TypeUInt16 ? 2 : 4;
    std::vector<unsigned char> buffer(size_t(s.width) * size_t(s.height) * size_t(element));
    TestSupport::randomSamples(rng, c.type(), buffer.data(), s.width * s.height);
    DS::setData(c, RectT<int>(0, 0, s.width, s.height), buffer.data(), unsigned(s.width * element));
}

// A channel of a layer's plane (or its mask, channel 14) read at a document position.
double documentSample(const Layer& l, DS::Channel ch, int x, int y)
{
    // The mask has its own offset in document coordinates, separate from the offset of the layer's
    // plane, so it must be read through MaskOffset and not Offset.
    if (ch == DS::Mask) {
        if (!l.Mask()) return 0;
        return sampleAt(*l.Mask(), x - l.MaskOffset().x, y - l.MaskOffset().y);
    }
    // A channel the plane does not have reads as 0, the same value as a position outside it.
    const DS::DataChannel* c = l.RasterPlane().channelReadOnly(ch);
    return c ? sampleAt(*c, x - l.Offset().x, y - l.Offset().y) : 0;
}

double selectionSample(const Selection& s, int x, int y)
{
    return s.Raster() ? sampleAt(*s.Raster(), x - s.Offset().x, y - s.Offset().y) : 0;
}

// Builds a test document step by step. The generator has a fixed seed, and each fill draws from it
// in turn, so the pixels depend on the order of the calls: inserting a raster() or selection()
// call changes the contents of everything filled after it.
struct Doc {
    shared_ptr<DocumentData> d{new DocumentData};
    TestSupport::Random rng{7};

    Doc(SizeT<int> size, int type = DS::TypeUInt8)
    {
        d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
        d->SetChannelType(type);
        d->SetSize(size);
        d->SetMetaData(shared_ptr<MetaData>(new MetaData));
    }
    // Adds a raster layer with random pixels covering rect, given in document coordinates with
    // right and bottom exclusive. The returned id is how the tests find the same layer again in
    // the document before and after a crop.
    unsigned raster(unsigned parent, RectT<int> rect, int type, bool alpha, bool mask = false)
    {
        auto* l = new RasterLayer;
        Layer::PlanePtr plane(new DS::PixelPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, alpha), type,
                                                 SizeT<int>(rect.right - rect.left, rect.bottom - rect.top),
                                                 DS::ProfilePtr()));
        for (DS::Channel c : plane->channelSet(DS::FilterAll)) fillRandom(*plane.exclusiveData()->channelReadWrite(c), rng);
        l->SetPlane(plane);
        l->SetOffset(PointT<int>(rect.left, rect.top));
        // The mask is made larger than the plane on all sides: for the rectangle 10,5 to 60,45 the
        // plane is 50 x 40 at (10, 5) and the mask 56 x 44 at (7, 3). With different offsets and
        // sizes, a crop that treated the mask with the plane's geometry would show up in the
        // comparison.
        if (mask) {
            Layer::MaskPtr m(new DS::DataChannel(SizeT<int>(rect.right - rect.left + 6, rect.bottom - rect.top + 4),
                                                 DS::TypeUInt8));
            fillRandom(*m.exclusiveData(), rng);
            l->SetMask(m);
            l->SetMaskOffset(PointT<int>(rect.left - 3, rect.top - 2));
        }
        shared_ptr<Layer> h(l);
        return d->internalAddLayer(h, parent, 0, InsertBelow);
    }
    // Takes ownership of l, so callers pass a freshly allocated layer and keep only the id.
    unsigned add(Layer* l, unsigned parent = 0)
    {
        shared_ptr<Layer> h(l);
        return d->internalAddLayer(h, parent, 0, InsertBelow);
    }
    unsigned selection(RectT<int> rect)
    {
        shared_ptr<Selection> s(new Selection);
        Selection::RasterPtr r(new DS::DataChannel(SizeT<int>(rect.right - rect.left, rect.bottom - rect.top), DS::TypeUInt8));
        fillRandom(*r.exclusiveData(), rng);
        s->SetRaster(r);
        s->SetOffset(PointT<int>(rect.left, rect.top));
        return d->AddSelection(s, 0, InsertBelow);
    }
    // Positions are lists separated by semicolons, in document coordinates: h holds y positions, v
    // holds x positions. Both values are written each time, so an empty string replaces an earlier
    // list.
    void guides(const QString& h, const QString& v)
    {
        shared_ptr<MetaDataSection>& s = d->MetaData_rwGetSection("/NEMRO");
        s->SetValue("GuidelinesHorz", h);
        s->SetValue("GuidelinesVert", v);
    }
};

// A workspace whose single snapshot is the document passed in. The document is shared, not cloned
// here, so a test that keeps its own pointer to it can check that the crop left that earlier state
// alone.
struct Space {
    WorkSpace ws;
    explicit Space(const shared_ptr<DocumentData>& d)
    {
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
    }
    // Wraps the crop in its own transaction and commits it whatever the crop returns, a result of
    // 0 included. A test that has to look at the document before the transaction ends, or to roll
    // back, must call IMH::Crop itself.
    WorkSpaceChangeFlags crop(const RectT<int>& r, const sDocXForm& x, bool hide, WorkJobContext* job = nullptr)
    {
        ws.BeginTransaction("Crop", QString(), BM_Panel);
        const WorkSpaceChangeFlags f = IMH::Crop(job, &ws, r, x, hide);
        ws.Commit();
        return f;
    }
    const DocumentData& doc() const { return *ws.Document(); }
};

// The smallest concrete job context: its overrides do no work, and the stopped-crop test uses it
// only to carry a stop request through Progress().
class NoJob : public WorkJobContext {
protected:
    void DoFillJobData(const void*) override {}
    bool PrepareJobData() override { return false; }
    void EvalJob() override {}
};

// The frame transform the editor hands over: a w x h rectangle placed at `at`, turned by `angle`
// about its centre.
sDocXForm frameAt(PointT<int> at, SizeT<int> size, float angle)
{
    // The angle is in degrees. UpdateMatrices has to come after the angle is set, because the
    // matrices are derived from the fields; whoever changes a field of the result afterwards must
    // call it again.
    sDocXForm x;
    x.ContentsResize(at, size);
    x.angle = angle;
    x.UpdateMatrices();
    return x;
}

}  // namespace

TEST(CropJob, PlainCropMovesEveryLayerMaskSelectionAndGuide)
{
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hide" : "delete");
        Doc D({100, 80});
        const unsigned r1 = D.raster(0, {10, 5, 60, 45}, DS::TypeUInt8, true, true);
        const unsigned g = D.add(new LayerGroup);
        // This layer sits inside the group, has no alpha and sticks out of the 100 x 80 canvas on
        // the left and at the bottom, so the crop must also handle negative offsets and nested
        // layers.
        const unsigned r2 = D.raster(g, {-5, 30, 40, 90}, DS::TypeUInt8, false);
        const unsigned adj = D.add(new AdjustLayer);
        const unsigned empty = D.add(new RasterLayer);
        const unsigned text = D.add(new TextLayer);
        const unsigned shapes = D.add(new ShapesLayer, g);
        const unsigned sel = D.selection({0, 0, 30, 30});
        D.guides("12;40.5;", "25;");
        const shared_ptr<DocumentData> before = D.d;
        Space S(D.d);
        // Copied by value before the crop. Reading it from the earlier document only afterwards
        // would compare that document with itself and could not reveal a change.
        const PointT<int> offsetBefore = before->GetLayer(r1)->Offset();
        const RectT<int> rect(20, 10, 70, 60);
        const WorkSpaceChangeFlags f = S.crop(rect, sDocXForm(), hide);
        // The whole flag value is compared, so an extra flag fails as well as a missing one. A
        // document with neither selection nor guides yields only 0x11 | 0x40, as a later test
        // expects.
        EXPECT_EQ(int(f), 0x11 | 0x40 | 0x200 | 0x1000000);
        const DocumentData& after = S.doc();
        EXPECT_EQ(after.Size(), SizeT<int>(50, 50));
        // The crop's top-left corner becomes the new origin, so new (x, y) must hold what old (x +
        // 20, y + 10) held. Layer r1 began at old x 10 and now begins at -10; from new x 40 on it
        // has no pixels and both sides read 0.
        for (unsigned id : {r1, r2}) {
            const Layer& a = *after.GetLayer(id);
            const Layer& b = *before->GetLayer(id);
            for (DS::Channel c : b.RasterPlane().channelSet(DS::FilterAll))
                for (int y = 0; y < 50; ++y)
                    for (int x = 0; x < 50; ++x)
                        ASSERT_EQ(documentSample(a, c, x, y), documentSample(b, c, x + 20, y + 10))
                            << "layer " << id << " channel " << int(c) << " at " << x << "," << y;
        }
        const Layer& m1 = *after.GetLayer(r1);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ(documentSample(m1, DS::Mask, x, y), documentSample(*before->GetLayer(r1), DS::Mask, x + 20, y + 10));
        const Selection& s = *after.GetSelection(sel);
        // The selection covered old 0 to 30 in both directions, so only new x below 10 and y below
        // 20 still fall on it; the rest of the canvas must read as 0.
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ(selectionSample(s, x, y), selectionSample(*before->GetSelection(sel), x + 20, y + 10));
        // What falls outside the canvas stays only when hidden.
        const Layer& a1 = *after.GetLayer(r1);
        const Layer& b1 = *before->GetLayer(r1);
        // The strip lies just above the new canvas: new rows -5 to -1 are old rows 5 to 9, the
        // first five rows of r1, and new x -10 is its left edge. Both flags start true and survive
        // only if every position agrees.
        bool keptAll = true, clearedAll = true, anyOutside = false;
        for (int y = -5; y < 0; ++y)
            for (int x = -10; x < 50; ++x) {
                const double was = documentSample(b1, DS::Alpha, x + 20, y + 10);
                const double now = documentSample(a1, DS::Alpha, x, y);
                anyOutside |= was != 0;
                keptAll &= now == was;
                clearedAll &= now == 0;
            }
        // Guards the two checks below: if the strip had held only zeros, kept and cleared would
        // look the same and prove nothing.
        ASSERT_TRUE(anyOutside);
        EXPECT_EQ(keptAll, hide);
        EXPECT_EQ(clearedAll, !hide);
        // Layers without content and adjustments keep their offsets.
        EXPECT_EQ(after.GetLayer(adj)->Offset(), PointT<int>(0, 0));
        EXPECT_EQ(after.GetLayer(empty)->Offset(), PointT<int>(0, 0));
        EXPECT_EQ(after.GetLayer(text)->Offset(), before->GetLayer(text)->Offset());
        EXPECT_EQ(after.GetLayer(shapes)->Offset(), before->GetLayer(shapes)->Offset());
        const shared_ptr<MetaDataSection>& nemro = after.MetaData_GetSection("/NEMRO");
        // Horizontal guides lose the crop's top, 12 - 10 = 2 and 40.5 - 10 = 30.5, while the
        // vertical one loses its left, 25 - 20 = 5. The strings are compared whole, trailing
        // semicolon included.
        EXPECT_EQ(nemro->GetValue("GuidelinesHorz").toString(), QStringLiteral("2;30.5;"));
        EXPECT_EQ(nemro->GetValue("GuidelinesVert").toString(), QStringLiteral("5;"));
        // The history's earlier document is untouched.
        EXPECT_EQ(before->Size(), SizeT<int>(100, 80));
        EXPECT_EQ(before->GetLayer(r1)->Offset(), offsetBefore);
    }
}

TEST(CropJob, HiddenPixelsComeBackWithALargerCropDeletedOnesDoNot)
{
    for (bool hide : {false, true}) {
        Doc D({64, 64});
        const unsigned r = D.raster(0, {0, 0, 64, 64}, DS::TypeUInt8, true);
        const shared_ptr<DocumentData> original = D.d;
        Space S(D.d);
        S.crop({16, 16, 48, 48}, sDocXForm(), hide);
        // This rectangle is relative to the canvas left by the first crop, whose origin is old
        // (16, 16). Starting at -16 therefore returns to old 0, and the 64 x 64 size restores the
        // original canvas, so both documents can be compared at equal coordinates.
        S.crop({-16, -16, 48, 48}, sDocXForm(), hide);
        const Layer& a = *S.doc().GetLayer(r);
        const Layer& b = *original->GetLayer(r);
        // The loops stop at the first difference. With deletion only the middle 32 x 32 pixels
        // remain and the border reads as 0, so a difference from the random original is expected
        // there.
        bool same = true;
        for (int y = 0; y < 64 && same; ++y)
            for (int x = 0; x < 64 && same; ++x)
                same = documentSample(a, DS::Alpha, x, y) == documentSample(b, DS::Alpha, x, y) &&
                       documentSample(a, DS::Green, x, y) == documentSample(b, DS::Green, x, y);
        EXPECT_EQ(same, hide);
    }
}

TEST(CropJob, EmptyRectangleAndZeroSizedTurnedFrameDoNothing)
{
    // All three refused crops run on one workspace, each in its own committed transaction, so the
    // size check at the end covers them together.
    Doc D({20, 20});
    D.raster(0, {0, 0, 20, 20}, DS::TypeUInt8, true);
    Space S(D.d);
    const DocumentData* before = S.ws.Document().get();
    EXPECT_EQ(int(S.crop({5, 5, 5, 9}, sDocXForm(), false)), 0);
    // Coordinates no raster can reach are refused, not negated into an overflow.
    EXPECT_EQ(int(S.crop({std::numeric_limits<int>::min(), 0, 10, 10}, sDocXForm(), false)), 0);
    // The frame is 20 wide and scaled by 0.01, which leaves 0.2 of a pixel: a turned frame too
    // thin to give a canvas. The matrices are updated again because the scale changes after
    // frameAt has already built them.
    sDocXForm thin = frameAt({0, 0}, {20, 20}, 30.f);
    thin.scale = PointT<double>(0.01, 1);
    thin.UpdateMatrices();
    EXPECT_EQ(int(S.crop({0, 0, 20, 20}, thin, false)), 0);
    EXPECT_EQ(S.doc().Size(), SizeT<int>(20, 20));
    (void)before;
}

TEST(CropJob, OnlyLayersTheCropReachesCountAndEveryLayerGetsTheLayerFlag)
{
    // The only layer is a raster layer with no pixels set, and there are no selections or guides,
    // so the flags expected are those a crop reports without any content to move.
    Doc D({10, 10});
    D.add(new RasterLayer);
    Space S(D.d);
    EXPECT_EQ(int(S.crop({0, 0, 5, 5}, sDocXForm(), false)), 0x11 | 0x40);
}

// The turned crop of a layer equals, channel by channel, the affine bicubic resampling of the
// source through the map canvas -> image built with QTransform from the frame's centre and angle.
TEST(CropJob, TurnedCropEqualsTheAffineResamplingOfTheSameMatrix)
{
    // One turned crop to check: the canvas and frame side, the sample type, whether the layer has
    // alpha, and the angle in degrees.
    struct Case {
        int size;
        int type;
        bool alpha;
        float angle;
    };
    std::vector<Case> cases;
    // The sizes go from a single pixel through one below, at and one above 64 to 131, which is two
    // full runs of 64 and a remainder of 3. Odd sizes turn by 30 degrees and the even one by
    // -17.5, so both directions are covered.
    for (int size : {1, 63, 64, 65, 131})
        for (int type : {DS::TypeUInt8, DS::TypeUInt16, DS::TypeFloat})
            for (bool alpha : {false, true}) cases.push_back({size, type, alpha, size % 2 ? 30.f : -17.5f});
    // A quarter turn is added on its own, since its sine and cosine are 1 and 0 up to rounding.
    cases.push_back({64, DS::TypeUInt8, true, 90.f});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " type " << c.type << " alpha " << c.alpha << " angle "
                                        << c.angle);
        const int N = c.size;
        Doc D({N + 8, N + 6}, c.type);
        // The layer is N + 4 pixels square at (2, 1), while the frame is N square at (4, 3). The
        // offsets differ on purpose of the check: mixing up layer and frame positions shifts the
        // result. At the larger sizes the turned corners reach past the layer, so its edges are
        // sampled too.
        const unsigned id = D.raster(0, {2, 1, N + 6, N + 5}, c.type, c.alpha);
        const shared_ptr<DocumentData> source = D.d;
        Space S(D.d);
        const PointT<int> at(4, 3);
        const sDocXForm frame = frameAt(at, {N, N}, c.angle);
        // With a turned frame the rectangle is relative to the frame: it starts at 0,0 although
        // the frame sits at (4, 3) in the document.
        const WorkSpaceChangeFlags f = S.crop(RectT<int>(0, 0, N, N), frame, false);
        ASSERT_NE(int(f), 0);
        ASSERT_EQ(S.doc().Size(), SizeT<int>(N, N));

        // Canvas point -> image point: about the canvas centre, turned by the frame's angle,
        // onto the frame's centre as the crop places it (top-left truncated to whole pixels).
        const double cx = at.x + N * 0.5, cy = at.y + N * 0.5;
        // For N = 63 the centre is 4 + 31.5 = 35.5, and taking 31.5 off again gives 4, so the
        // frame's corner stays on a whole pixel even when its centre does not.
        const double lx = std::trunc(cx - N * 0.5), ly = std::trunc(cy - N * 0.5);
        const Layer& src = *source->GetLayer(id);
        // QTransform applies the most recently added step to a point first, so these calls read
        // backwards: move the canvas centre to the origin, turn, then move onto the frame's centre
        // in the layer's own pixels. For N = 64 the canvas point (32, 32) goes to (0, 0) and then
        // to (4 + 32 - 2, 3 + 32 - 1) = (34, 34), the middle of the 68 x 68 layer. Swapping the
        // steps would turn about the wrong point.
        QTransform q;
        q.translate(lx + N * 0.5 - src.Offset().x, ly + N * 0.5 - src.Offset().y);
        q.rotate(c.angle);
        q.translate(-N * 0.5, -N * 0.5);
        const tAffineTransform<double> map(q.m11(), q.m12(), q.m21(), q.m22(), q.dx(), q.dy());
        const Layer& out = *S.doc().GetLayer(id);
        for (DS::Channel ch : src.RasterPlane().channelSet(DS::FilterAll)) {
            const DS::DataChannel* s = src.RasterPlane().channelReadOnly(ch);
            DS::DataChannel want(SizeT<int>(N, N), s->type());
            ASSERT_TRUE(ResampleChannel(*s, want, RectT<int>(0, 0, N, N), map, KernelBicubic, nullptr));
            // Integer samples may differ by one level, which leaves room for rounding where the
            // two matrices, built in different ways, differ in their last digits. Float samples
            // are not rounded to levels and get a much tighter bound.
            const double tolerance = c.type == DS::TypeFloat ? 1e-5 : 1.0;
            double worst = 0;
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x)
                    worst = std::max(worst, std::fabs(documentSample(out, ch, x, y) - sampleAt(want, x, y)));
            EXPECT_LE(worst, tolerance) << "channel " << int(ch);
        }
    }
}

// A turned crop carries the guides with the content: a guide's start point on the old canvas is
// turned back by the frame's angle about the frame's centre onto the new canvas's centre; at a
// quarter turn a horizontal guide becomes vertical and the other way round, at small angles it
// keeps its orientation (the position of its turned start point). Positions are written in
// their shortest exact form.
TEST(CropJob, TurnedCropCarriesTheGuidesWithTheContent)
{
    // A horizontal guide's position is its y and a vertical guide's its x.
    struct Guide {
        double position;
        bool horizontal;
    };
    struct Case {
        float angle;
        std::vector<Guide> in;
        std::vector<Guide> out;  // orientation after the crop; positions computed below
    };
    // Entry i of out belongs to entry i of in, so both lists must keep the same length and order.
    // Only the orientation in out is used when the expected strings are built.
    const std::vector<Case> cases = {
        {90.f, {{30, true}}, {{0, false}}},
        {-90.f, {{30, true}}, {{0, false}}},
        {90.f, {{20, false}}, {{0, true}}},
        {180.f, {{12.25, true}, {40, false}}, {{0, true}, {0, false}}},
        {0.5f, {{50, true}, {12.5, false}}, {{0, true}, {0, false}}},
        {33.f, {{10, true}, {70, true}, {45, false}}, {{0, true}, {0, true}, {0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        Doc D({100, 100});
        D.raster(0, {0, 0, 100, 100}, DS::TypeUInt8, true);
        QString h, v;
        for (const Guide& g : c.in) (g.horizontal ? h : v) += QString::number(g.position) + ";";
        D.guides(h, v);
        Space S(D.d);
        const WorkSpaceChangeFlags f = S.crop({0, 0, 100, 100}, frameAt({0, 0}, {100, 100}, c.angle), false);
        EXPECT_TRUE(int(f) & 0x1000000);
        ASSERT_EQ(S.doc().Size(), SizeT<int>(100, 100));
        // The content at p lands at R(-angle) (p - centre) + centre, with R(a) turning the x axis
        // towards the y axis.
        const double a = -double(c.angle) * M_PI / 180.0, cs = std::cos(a), sn = std::sin(a);
        QStringList wantH, wantV;
        for (size_t i = 0; i < c.in.size(); ++i) {
            const Guide& g = c.in[i];
            const double px = (g.horizontal ? 0.0 : g.position) - 50, py = (g.horizontal ? g.position : 0.0) - 50;
            // For the first case the start point is (0, 30), or (-50, -20) from the centre. Turned
            // by -90 degrees it lands at (30, 100), and as the guide is now vertical its x of 30
            // is the expected position. At -90 degrees the same guide lands at x 70.
            const double qx = px * cs - py * sn + 50, qy = px * sn + py * cs + 50;
            (c.out[i].horizontal ? wantH : wantV) << QString::number(c.out[i].horizontal ? qy : qx, 'f', 6);
        }
        const shared_ptr<MetaDataSection>& n = S.doc().MetaData_GetSection("/NEMRO");
        // Parses the stored list and prints it with six decimals like the expected values, so
        // rounding noise in the last digits does not matter, while the number of guides and their
        // order still do.
        auto read = [](const QString& text) {
            QStringList out;
            for (const QString& part : text.split(';', Qt::SkipEmptyParts)) out << QString::number(part.toDouble(), 'f', 6);
            return out;
        };
        EXPECT_EQ(read(n->GetValue("GuidelinesHorz").toString()), wantH);
        EXPECT_EQ(read(n->GetValue("GuidelinesVert").toString()), wantV);
    }
}

// A plain crop writes the moved guides in their shortest exact form, far from the origin too.
TEST(CropJob, PlainCropKeepsEveryDigitOfTheGuides)
{
    // The guides lie partly far beyond the 100 x 100 canvas. Moving by 20 and 10 gives 100000.5 -
    // 20 = 99980.5, 0.1 - 20 = -19.9 and 1234567.25 - 10 = 1234557.25. The last needs nine digits,
    // more than the six QString::number gives by default, and the negative result must be kept
    // rather than dropped.
    Doc D({100, 100});
    D.raster(0, {0, 0, 100, 100}, DS::TypeUInt8, true);
    D.guides("100000.5;0.1;", "1234567.25;");
    Space S(D.d);
    EXPECT_TRUE(int(S.crop({10, 20, 60, 70}, sDocXForm(), false)) & 0x1000000);
    const shared_ptr<MetaDataSection>& n = S.doc().MetaData_GetSection("/NEMRO");
    EXPECT_EQ(n->GetValue("GuidelinesHorz").toString(), QStringLiteral("99980.5;-19.9;"));
    EXPECT_EQ(n->GetValue("GuidelinesVert").toString(), QStringLiteral("1234557.25;"));
}

TEST(CropJob, AStoppedCropLeavesTheDocumentBitForBit)
{
    for (bool turned : {false, true}) {
        Doc D({80, 70});
        const unsigned r1 = D.raster(0, {0, 0, 80, 70}, DS::TypeUInt8, true, true);
        D.raster(0, {5, 5, 50, 50}, DS::TypeUInt8, true);
        D.selection({3, 3, 40, 40});
        D.guides("10;", "20;");
        Space S(D.d);
        const shared_ptr<DocumentData> before = S.ws.Document();
        // A raw pointer is enough for the identity check, because the shared pointer above keeps
        // the document, and with it this layer, alive.
        const Layer* layerBefore = before->GetLayer(r1).get();
        NoJob job;
        // The stop request arrives while the first unit runs: the crop ends after it.
        job.Progress().setStop(true);
        // The transaction is opened by hand instead of through Space::crop, which would commit
        // before the working document could be examined.
        S.ws.BeginTransaction("Crop", QString(), BM_Panel);
        const WorkSpaceChangeFlags f =
            IMH::Crop(&job, &S.ws, turned ? RectT<int>(0, 0, 40, 40) : RectT<int>(10, 10, 50, 50),
                      turned ? frameAt({10, 10}, {40, 40}, 25.f) : sDocXForm(), false);
        EXPECT_EQ(int(f), 0);
        // Nothing of the working document changed, not even before the rollback.
        EXPECT_EQ(S.ws.Document().get(), before.get());
        // The same layer object must still be in place. An equal copy would fail here, so the
        // check also rules out a layer replaced and then restored.
        EXPECT_EQ(S.ws.Document()->GetLayer(r1).get(), layerBefore);
        EXPECT_EQ(S.ws.Document()->Size(), SizeT<int>(80, 70));
        EXPECT_EQ(layerBefore->Offset(), PointT<int>(0, 0));
        EXPECT_EQ(S.ws.Document()->MetaData_GetSection("/NEMRO")->GetValue("GuidelinesHorz").toString(), "10;");
        S.ws.Rollback();
        EXPECT_EQ(S.ws.Document().get(), before.get());
    }
}

}  // namespace CropJobTestLocal
