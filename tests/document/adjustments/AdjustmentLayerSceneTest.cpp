// Adjustment layers of every kind in the scene graph: the composite above an adjustment layer
// is the adjustment of the composite below it, and after random edits (paint below, new
// parameters, hiding) an incremental render equals a fresh one at every pyramid level.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstring>
#include <functional>

#include "cmm/ManagerCMM_Profile.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/adjustments/Adjustments.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "support/Random.h"

namespace AdjustmentLayerSceneTestLocal {

using namespace Nemro::Document;
using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;
using Nemro::Document::Detail::cSceneGraph;
using Nemro::TestSupport::Random;

// Creates the single QCoreApplication on first use and leaves it in place, so both tests can call
// this in either order.
void app()
{
    // QCoreApplication keeps a reference to argc and the argv pointer for its whole life, so the
    // three must be static; as locals they would dangle once this returns.
    static int argc = 1;
    static char name[] = "test_document_adjustments";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// The value that stands for full intensity in a channel type. Whatever is not one of the two
// integer types counts as float, with 1.0 as its top.
double maxOf(int t) { return t == TypeUInt8 ? 255.0 : (t == TypeUInt16 ? 65535.0 : 1.0); }

// Returns the raw samples of r row by row, unscaled: the sample at (x, y) of the rectangle is
// element y * w + x. A double holds each 8-bit, 16-bit and float value exactly, so comparing two
// results compares the stored pixels without tolerance.
std::vector<double> readAll(const DataChannel& ch, RectT<int> r)
{
    const int w = r.width(), h = r.height(), es = ch.elementSize();
    std::vector<unsigned char> buf(size_t(w) * h * es);
    getData(ch, r, buf.data(), unsigned(w * es));
    std::vector<double> v(size_t(w) * h);
    for (size_t i = 0; i < v.size(); ++i) {
        // The buffer is packed with no row padding. With w = 10 and 16-bit samples, pixel (3, 1)
        // is element 13 and starts at byte 26; memcpy reads it without relying on alignment.
        const unsigned char* q = &buf[i * es];
        if (ch.type() == TypeUInt8) v[i] = q[0];
        else if (ch.type() == TypeUInt16) { uint16_t s; std::memcpy(&s, q, 2); v[i] = s; }
        else { float f; std::memcpy(&f, q, 4); v[i] = f; }
    }
    return v;
}

// Writes one value into the whole of r. Integer types drop the fraction, and v must lie between 0
// and maxOf of the type, since converting a double outside the target's range is undefined.
void fillRect(DataChannel& ch, RectT<int> r, double v)
{
    const int w = r.width(), h = r.height(), es = ch.elementSize();
    std::vector<unsigned char> buf(size_t(w) * h * es);
    for (int i = 0; i < w * h; ++i) {
        unsigned char* q = &buf[size_t(i) * es];
        if (ch.type() == TypeUInt8) q[0] = uint8_t(v);
        else if (ch.type() == TypeUInt16) { uint16_t s = uint16_t(v); std::memcpy(q, &s, 2); }
        else { float f = float(v); std::memcpy(q, &f, 4); }
    }
    setData(ch, r, buf.data(), unsigned(w * es));
}

// Fills a channel with 8 x 8 blocks and then scatters single pixels over them, about one for every
// three pixels. An opaque channel gets full intensity everywhere and takes nothing from rng.
void randomize(DataChannel& c, Random& rng, int type, bool opaque)
{
    const RectT<int> all(c.size());
    const double m = maxOf(type);
    for (int y = 0; y < all.height(); y += 8)
        for (int x = 0; x < all.width(); x += 8) {
            // The intersection cuts the last blocks at the edge: at width 65 the block starting at
            // x = 64 is one pixel wide.
            const RectT<int> r = RectT<int>(x, y, x + 8, y + 8) & all;
            // Levels are eighths of full scale. In 8 bits a draw of 3 gives 3 * 255 / 8 = 95.625,
            // rounded to 96; in float it is 0.375, which is exact.
            double v = opaque ? m : (type == TypeFloat ? rng.uniform(0, 8) / 8.0 : std::round(rng.uniform(0, 8) * m / 8));
            fillRect(c, r, v);
        }
    // Some single pixels apart, so that neighbour rules meet varied surroundings.
    if (!opaque)
        for (int k = 0; k < all.width() * all.height() / 3; ++k) {
            const int x = rng.uniform(0, all.width() - 1), y = rng.uniform(0, all.height() - 1);
            fillRect(c, RectT<int>(x, y, x + 1, y + 1), type == TypeFloat ? rng.uniformReal(0, 1) : rng.uniform(0, int(m)));
        }
}

// A document with the ids of its two layers. Copying a Doc copies only the handle, so both copies
// share one DocumentData until data is replaced, which the tests do before they edit.
struct Doc {
    shared_ptr<DocumentData> data;
    unsigned back = 0, adjust = 0;
};

// Builds an RGBA document with a random, fully opaque raster layer and an adjustment layer above
// it, both blended normally. The document's layer takes ownership of adjustment, so a caller may
// go on using its raw pointer only while that layer still holds it.
Doc makeDoc(SizeT<int> size, int type, Random& rng, Adjustment* adjustment)
{
    Doc d;
    d.data = shared_ptr<DocumentData>(new DocumentData);
    const ChannelSet rgba = ChannelSet::standardChannels(ColorSpaceRGB, true);
    d.data->SetChannelSet(rgba);
    d.data->SetChannelType(ChannelType(type));
    d.data->SetSize(size);
    d.data->SetProfile(Nemro::CMM::ManagerCMM_Profile()->Get(QStringLiteral("*sRGB")));
    auto* l = new RasterLayer;
    PixelPlane::shared_ptr_t plane(new PixelPlane(rgba, type, size));
    for (Channel c : rgba) randomize(*plane.exclusiveData()->channelReadWrite(c), rng, type, c == Alpha);
    l->SetPlane(plane);
    l->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Normal, 1.0f)));
    l->SetBlendChannels(rgba);
    shared_ptr<Layer> lh(l);
    d.back = d.data->internalAddLayer(lh, 0, 0, InsertAbove);
    auto* a = new AdjustLayer;
    a->SetAdjustment(shared_ptr<Adjustment>(adjustment));
    a->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Normal, 1.0f)));
    a->SetBlendChannels(rgba);
    a->SetOpacityBounds(RectT<int>(), true);
    shared_ptr<Layer> ah(a);
    d.adjust = d.data->internalAddLayer(ah, 0, 0, InsertAbove);
    return d;
}

// Gives write access to one layer without touching other snapshots. The root is made exclusive
// first, because the child handle must come from this document's own root and not from one it
// shares. The DocumentData behind d must already be a private copy.
Layer* rwLayer(shared_ptr<DocumentData>& d, unsigned id)
{
    d->rwRoot().ExclusiveData();
    shared_ptr<Layer>& h = d->rwRoot()->rwGetChild(id);
    h.ExclusiveData();
    return h.get();
}

// Brings g up to date with the document and renders it; composites are read only after this. The
// mode is passed on to BuildTree: a new graph uses the default, while the incremental test passes
// 4 for a graph that is already built.
void build(cSceneGraph& g, const Doc& d, int mode = 1)
{
    ActiveLayers active;
    g.BuildTree(d.data, 0, active, mode);
    g.Validate(false);
}

using Maker = std::function<Adjustment*(Random&)>;

// One named factory per adjustment kind. Each call returns a new object that the caller must hand
// to an owner, with its parameters drawn from the given generator, so the same seed gives the same
// adjustment.
std::vector<std::pair<const char*, Maker>> makers()
{
    return {
        {"invert", [](Random&) -> Adjustment* { return new Adjustment_Invert; }},
        {"brightness", [](Random& r) -> Adjustment* {
             auto* a = new Adjustment_BrightnessContrast;
             a->brightness = r.uniform(-200, 200);
             a->contrast = r.uniform(-200, 200);
             return a;
         }},
        {"threshold", [](Random& r) -> Adjustment* {
             auto* a = new Adjustment_Threshold;
             a->level = r.uniform(0, 100);
             return a;
         }},
        {"posterize", [](Random& r) -> Adjustment* {
             auto* a = new Adjustment_Posterize;
             a->SetParams(r.uniform(1, 100), r.uniform(0, 3));
             return a;
         }},
        {"black and white", [](Random& r) -> Adjustment* {
             auto* a = new Adjustment_BlackAndWhite;
             for (float& w : a->params.grayMix) w = float(r.uniformReal(-2, 3));
             // Without this draw the tint saturation stays at its default, so runs both with and
             // without a random tint occur.
             if (r.chance(0.5)) a->params.tintSaturation = float(r.uniformReal(0, 1));
             a->params.tintHue = float(r.uniformReal(0, 1));
             return a;
         }},
        {"hue/saturation", [](Random& r) -> Adjustment* {
             auto* a = new Adjustment_HueSaturation;
             // Only one range is changed per adjustment; the others keep their defaults.
             const int k = r.uniform(0, 6);
             a->params.ranges[k].hue = float(r.uniformReal(-3.14, 3.14));
             a->params.ranges[k].saturation = float(r.uniformReal(-1, 1));
             a->params.ranges[k].lightness = float(r.uniformReal(-0.5, 0.5));
             return a;
         }},
    };
}

TEST(AdjustmentLayerScene, CompositeIsTheAdjustedBackdrop)
{
    app();
    for (const auto& [name, make] : makers())
        for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)})
            for (int s : {1, 63, 64, 65, 150}) {
                SCOPED_TRACE(testing::Message() << name << " type " << type << " size " << s);
                // The seed depends on size and type alone, so a failing combination named in the
                // trace can be repeated by itself. The unsigned arithmetic is defined for a type
                // code of either sign.
                Random rng(uint64_t(s) * 7 + uint64_t(-type));
                Adjustment* adj = make(rng);
                // One row more than columns, so a mix-up of width and height shows; the smallest
                // case is 1 x 2.
                const SizeT<int> size(s, s + 1);
                Doc d = makeDoc(size, type, rng, adj);
                cSceneGraph g;
                build(g, d);
                // The backdrop alone.
                Doc hidden = d;
                // A separate DocumentData lets the adjustment layer be hidden here while d, from
                // which g was built, keeps it visible.
                hidden.data = shared_ptr<DocumentData>(new DocumentData(*d.data));
                rwLayer(hidden.data, d.adjust)->SetCommonVisible(false);
                cSceneGraph below;
                build(below, hidden);
                const PixelPlane& back = below.Composite().level(0).plane;
                // The adjustment in its working format, as the oracle: convert, apply, convert back.
                ChannelSet cs = back.channelSet(FilterColor | FilterAuxiliary);
                ChannelType t = ChannelType(type);
                ProfilePtr p = back.profile();
                // The three variables go in with the backdrop's format and come out with the one
                // the adjustment works in, so the work plane can only be created after this call.
                adj->MakeOriginDataFormat(cs, t, p);
                PixelPlane work(cs, t, size, p);
                Nemro::DataStorage::copy(work, back, cs, RectT<int>(size), PointT<int>(0, 0));
                BufferMgr buffers;
                // Source and destination are the same plane, and the whole of it is marked as
                // changed, so every pixel is adjusted in place.
                adj->Apply(work, work, ChannelsDirty(cs, tRegion<int>(work.bounds())), 0, nullptr, buffers);
                PixelPlane expected(back.channelSet(7), type, size, back.profile());
                // Only the colour channels are copied back. The alpha of expected is therefore not
                // used below; the result's alpha is held against the backdrop's instead.
                Nemro::DataStorage::copy(expected, work, ChannelSet::standardChannels(ColorSpaceRGB, false),
                                         RectT<int>(size), PointT<int>(0, 0));
                const PixelPlane& got = g.Composite().level(0).plane;
                for (Channel c : {Red, Green, Blue})
                    ASSERT_EQ(readAll(*got.channelReadOnly(c), RectT<int>(size)),
                              readAll(*expected.channelReadOnly(c), RectT<int>(size)))
                        << "channel " << int(c);
                EXPECT_EQ(readAll(*got.channelReadOnly(Alpha), RectT<int>(size)),
                          readAll(*back.channelReadOnly(Alpha), RectT<int>(size)));
            }
}

TEST(AdjustmentLayerScene, IncrementalEqualsFreshAtEveryLevel)
{
    app();
    for (const auto& [name, make] : makers())
        for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)})
            for (SizeT<int> size : {SizeT<int>(65, 63), SizeT<int>(300, 200)}) {
                SCOPED_TRACE(testing::Message() << name << " type " << type << " size " << size.width);
                Random rng(uint64_t(size.width) * 31 + uint64_t(-type));
                Doc d = makeDoc(size, type, rng, make(rng));
                cSceneGraph g;
                build(g, d);
                // The graph g lives through all ten steps, so an error left behind by one update
                // can still surface in a later one.
                for (int step = 0; step < 10; ++step) {
                    Doc e = d;
                    // The edit goes into a copy, so the snapshot g was last built from stays as it
                    // was and the graph can be updated from old to new.
                    e.data = shared_ptr<DocumentData>(new DocumentData(*d.data));
                    // Six steps in ten paint; the rest are shared between new parameters and
                    // visibility.
                    const int what = rng.chance(0.6) ? 0 : rng.uniform(1, 2);
                    if (what == 0) {  // paint a rectangle below
                        auto* r = static_cast<RasterLayer*>(rwLayer(e.data, d.back));
                        PixelPlane* p = r->rwPlane().exclusiveData();
                        const RectT<int> rect = rng.rect(RectT<int>(p->size()), 3) & RectT<int>(p->size());
                        // Clipping can leave nothing to paint. The value is drawn inside the loop,
                        // so each colour channel gets its own, and alpha stays opaque.
                        if (!rect.isEmpty())
                            for (Channel c : {Red, Green, Blue})
                                fillRect(*p->channelReadWrite(c), rect,
                                         type == TypeFloat ? rng.uniformReal(0, 1) : rng.uniform(0, int(maxOf(type))));
                        r->SetDirtyOpacityBounds();
                    } else if (what == 1) {  // new parameters
                        auto* l = static_cast<AdjustLayer*>(rwLayer(e.data, d.adjust));
                        // The adjustment is replaced, not modified, since the previous snapshot
                        // may still refer to the old object.
                        l->SetAdjustment(shared_ptr<Adjustment>(make(rng)));
                    } else {  // hide or show
                        Layer* l = rwLayer(e.data, d.adjust);
                        l->SetCommonVisible(!l->IsCommonVisible());
                    }
                    d = e;
                    build(g, d, 4);
                    cSceneGraph fresh;
                    build(fresh, d);
                    ASSERT_EQ(g.Composite().levelCount(), fresh.Composite().levelCount());
                    for (int lv = 0; lv < g.Composite().levelCount(); ++lv) {
                        // Each side is read over its own bounds, so planes of different pixel
                        // counts also compare as unequal.
                        const PixelPlane& a = g.Composite().level(lv).plane;
                        const PixelPlane& b = fresh.Composite().level(lv).plane;
                        for (Channel c : {Red, Green, Blue, Alpha})
                            ASSERT_EQ(readAll(*a.channelReadOnly(c), a.bounds()), readAll(*b.channelReadOnly(c), b.bounds()))
                                << "step " << step << " edit " << what << " level " << lv << " channel " << int(c);
                    }
                }
            }
}

}  // namespace AdjustmentLayerSceneTestLocal
