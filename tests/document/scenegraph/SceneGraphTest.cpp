// The scene graph's composite against a double-precision reference compositor over random
// layer stacks (blend modes that exist, opacity, masks, hidden layers, pass-through and
// isolated groups, with and without group masks), for every sample type, with and without a
// document alpha, at sizes around the tile edge; incremental validation after random edits
// against a fresh graph; and the dirt that one edited tile leaves.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QThread>
#include <cmath>
#include <functional>
#include <iterator>

#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "support/DenseChannel.h"
#include "support/Random.h"

#include "SceneTestSupport.h"

namespace SceneGraphTestLocal {

using namespace Nemro::Document;
using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;
using Nemro::Document::Detail::cSceneGraph;
using Nemro::TestSupport::Random;

namespace {

using SceneTestSupport::app;

// Largest stored value of a sample type. Float samples are already fractions, so the fall-through
// value is 1.0 and multiplying by it changes nothing.
double maxOf(int t) { return t == TypeUInt8 ? 255.0 : (t == TypeUInt16 ? 65535.0 : 1.0); }

// A channel read back as fractions of its maximum, row by row.
struct Samples {
    // Declared ahead of v because members initialise in this order, and the byte buffer in the
    // constructor body is sized from both.
    int width = 0, height = 0;
    std::vector<double> v;
    explicit Samples(const DataChannel& c) : width(c.width()), height(c.height()), v(size_t(c.width()) * c.height())
    {
        // The whole channel is fetched at once into a tightly packed buffer with a row stride of
        // width * es, so sample i starts at byte i * es. An 8-bit 51 becomes 0.2 and a 16-bit
        // 65535 becomes 1.0, which lets the reference do its arithmetic without caring about the
        // sample type.
        const int es = c.elementSize();
        std::vector<unsigned char> buf(size_t(width) * height * es);
        getData(c, RectT<int>(0, 0, width, height), buf.data(), unsigned(width * es));
        for (size_t i = 0; i < v.size(); ++i) {
            // The buffer holds plain bytes, so wider samples are copied out with memcpy instead of
            // being read through a cast pointer, which would break the aliasing rules.
            const unsigned char* p = &buf[i * es];
            if (c.type() == TypeUInt8) v[i] = p[0] / 255.0;
            else if (c.type() == TypeUInt16) { uint16_t s; std::memcpy(&s, p, 2); v[i] = s / 65535.0; }
            else { float f; std::memcpy(&f, p, 4); v[i] = f; }
        }
    }
    // at() does no range check of its own. A caller whose coordinates may fall outside has to ask
    // here first, as maskAt does.
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    double at(int x, int y) const { return v[size_t(y) * width + x]; }
};

double quantize(int t, double v)
{
    if (t == TypeFloat) return double(float(v));
    const double m = maxOf(t);
    return std::round(std::clamp(v, 0.0, 1.0) * m) / m;
}

// A random channel of type t, mostly flat tiles of 0, max or one value, some varied.
void randomize(DataChannel& c, Random& rng, bool opaqueBias = false)
{
    const int t = c.type(), w = c.width(), h = c.height(), es = c.elementSize();
    std::vector<unsigned char> buf(size_t(w) * h * es);
    // Rounding up gives a partial last tile its own turn: a height of 65 makes two tile rows, the
    // second clipped by the std::min below to a single row.
    for (int ty = 0; ty < (h + 63) / 64; ++ty)
        for (int tx = 0; tx < (w + 63) / 64; ++tx) {
            // Kind 0 is a flat tile of 0, 1 a flat tile of the maximum, 2 a flat tile of one
            // random value, and 3 and up draw a new value for every pixel.
            const int kind = rng.uniform(0, 4);
            // opaqueBias turns the single-value tiles into full ones but leaves the zero tiles and
            // the varied tiles as they are, so a biased alpha channel is more opaque, not wholly
            // opaque.
            const double one = kind == 0 ? 0.0 : (kind == 1 || opaqueBias ? 1.0 : rng.uniformReal(0, 1));
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x) {
                    const double v = kind >= 3 ? rng.uniformReal(0, 1) : one;
                    unsigned char* p = &buf[(size_t(y) * w + x) * es];
                    if (t == TypeUInt8) p[0] = uint8_t(std::lround(v * 255));
                    else if (t == TypeUInt16) { uint16_t s = uint16_t(std::lround(v * 65535)); std::memcpy(p, &s, 2); }
                    else { float f = float(v); std::memcpy(p, &f, 4); }
                }
        }
    // The buffer is filled in full before this one write, with the same packed stride that Samples
    // uses for reading.
    setData(c, RectT<int>(0, 0, w, h), buf.data(), unsigned(w * es));
}

// ---------------------------------------------------------------------------------------------
// Document building

struct Doc {
    // Copying a Doc copies this pointer, so both copies refer to the same snapshot until one of
    // them is given a new DocumentData.
    shared_ptr<DocumentData> data;
    // Colour channels without alpha, whatever the document itself has. Code that needs Alpha or
    // Mask adds it to its own copy of the set.
    ChannelSet colours;
    int type = TypeUInt8;
};

// The alpha argument affects the document's channel set alone; the layers built later carry an
// alpha channel in either case.
Doc makeDoc(SizeT<int> size, int type, bool alpha)
{
    Doc d;
    d.data = shared_ptr<DocumentData>(new DocumentData);
    ChannelSet cs = ChannelSet::standardChannels(ColorSpaceRGB, alpha);
    d.data->SetChannelSet(cs);
    d.data->SetChannelType(ChannelType(type));
    d.data->SetSize(size);
    d.colours = ChannelSet::standardChannels(ColorSpaceRGB, false);
    d.type = type;
    return d;
}

// Sets which channels a layer blends with. Mask has to be in this set for a mask to count: the
// reference applies one when the set contains Mask and the layer also has a mask.
void setBlend(Layer& l, const ChannelSet& colours, bool useMask)
{
    ChannelSet b = colours;
    b.addChannel(Alpha);
    if (useMask) b.addChannel(Mask);
    l.SetBlendChannels(b);
}

// Stacks of Normal layers only (the separable modes round on premultiplied values, which
// drifts further from the exact result over a deep stack).
bool gNormalOnly = false;

// Builds a raster layer whose size and position are independent of the document, so it can hang
// over an edge, cover part of the area or start just past the right or bottom side. The raw
// pointer is handed to a shared_ptr at the return.
shared_ptr<Layer> randomRaster(const Doc& d, Random& rng, SizeT<int> size)
{
    auto* l = new RasterLayer;
    // Two initialisers in one declaration are still evaluated left to right, so w is drawn before
    // h with every compiler. Arguments of one call have no such order.
    const int w = rng.uniform(1, size.width + 20), h = rng.uniform(1, size.height + 20);
    ChannelSet cs = d.colours;
    cs.addChannel(Alpha);
    PixelPlane::shared_ptr_t plane(new PixelPlane(cs, d.type, SizeT<int>(w, h)));
    // The chance is drawn for Alpha alone, because && skips it for the colour channels. Swapping
    // the operands would shift every later random number.
    for (Channel c : cs) randomize(*plane.exclusiveData()->channelReadWrite(c), rng, c == Alpha && rng.chance(0.3));
    l->SetPlane(plane);
    // Draws are sequenced one per statement, so every compiler builds the same cases.
    const int ox = rng.uniform(-20, size.width);
    const int oy = rng.uniform(-20, size.height);
    l->SetOffset(PointT<int>(ox, oy));
    if (rng.chance(0.3)) {
        // About a third of the layers are moved to a multiple of 64, which lines their tiles up
        // with the document's tile grid; at other offsets a layer tile straddles several document
        // tiles. The earlier offset draws have been made by then, so both paths have consumed
        // them.
        const int gx = 64 * rng.uniform(-1, 1);
        const int gy = 64 * rng.uniform(0, 1);
        l->SetOffset(PointT<int>(gx, gy));
    }
    const bool withMask = rng.chance(0.3);
    if (withMask) {
        // The mask has its own size and, below, its own offset in document coordinates. It may
        // therefore cover only part of the layer, and the reference takes the uncovered part as 0.
        const int mw = rng.uniform(1, size.width + 10), mh = rng.uniform(1, size.height + 10);
        DataChannel::shared_ptr_t m(new DataChannel(SizeT<int>(mw, mh), TypeUInt8));
        randomize(*m.exclusiveData(), rng);
        l->SetMask(m);
        const int mx = rng.uniform(-10, size.width / 2);
        const int my = rng.uniform(-10, size.height / 2);
        l->SetMaskOffset(PointT<int>(mx, my));
    }
    // Normal is listed twice, so it comes up in a third of the draws and each other mode in a
    // sixth.
    static const int modes[] = {LayerCombiner::Normal, LayerCombiner::Normal, LayerCombiner::Multiply,
                                LayerCombiner::Screen, LayerCombiner::Darken, LayerCombiner::Lighten};
    const float opacity = rng.chance(0.5) ? 1.0f : float(rng.uniformReal(0, 1));
    // The mode is drawn even when gNormalOnly then overrides it, so the switch does not shift the
    // random numbers that follow.
    const int mode = modes[rng.uniform(0, 5)];
    l->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(gNormalOnly ? int(LayerCombiner::Normal) : mode, opacity)));
    // Roughly one mask in five stays out of the blend channels. Such a layer has a mask that must
    // have no effect on the composite.
    setBlend(*l, d.colours, withMask && rng.chance(0.8));
    if (rng.chance(0.15)) l->SetCommonVisible(false);
    return shared_ptr<Layer>(l);
}

// Adds between one and four layers at the top, or one to three inside a group, under the given
// parent. Groups are made at depths 0 and 1, so recursion ends at depth 2, where each entry is a
// raster layer.
void randomStack(Doc& d, Random& rng, SizeT<int> size, unsigned parent, int depth)
{
    const int n = rng.uniform(1, depth == 0 ? 4 : 3);
    for (int i = 0; i < n; ++i) {
        if (depth < 2 && rng.chance(0.3)) {
            auto* g = new LayerGroup;
            const bool pass = rng.chance(0.5);
            const float opacity = rng.chance(0.5) ? 1.0f : float(rng.uniformReal(0, 1));
            // For a group that is not pass-through, the chance stands before gNormalOnly in the ||
            // so that it is drawn either way. Pass-through groups remain in the Normal-only
            // stacks.
            g->SetCombiner(shared_ptr<LayerCombiner>(
                new LayerCombiner(pass ? LayerCombiner::PassThrough
                                       : (rng.chance(0.7) || gNormalOnly ? LayerCombiner::Normal
                                                                         : LayerCombiner::Multiply),
                                  opacity)));
            const bool withMask = rng.chance(0.35);
            if (withMask) {
                // A group's mask has the size of the document and no offset is set for it here;
                // partly covering masks come from the raster layers and from randomEdit.
                DataChannel::shared_ptr_t m(new DataChannel(size, TypeUInt8));
                randomize(*m.exclusiveData(), rng);
                g->SetMask(m);
            }
            setBlend(*g, d.colours, withMask);
            if (rng.chance(0.1)) g->SetCommonVisible(false);
            shared_ptr<Layer> h(g);
            // The group goes into the document before its children are made, because the id
            // returned here is the parent they are added under.
            const unsigned id = d.data->internalAddLayer(h, parent, 0, InsertAbove);
            randomStack(d, rng, size, id, depth + 1);
        } else {
            shared_ptr<Layer> l = randomRaster(d, rng, size);
            d.data->internalAddLayer(l, parent, 0, InsertAbove);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The reference: every layer laid over the backdrop in double precision, the running composite
// quantised to the document's sample type after every step, as the composite is stored.

struct Px {
    // Colour is not premultiplied. A default pixel is fully transparent, which is the starting
    // point for the document and for an isolated group.
    double c[3] = {0, 0, 0};
    double a = 0;
};
using Image = std::vector<Px>;

// Blend result for one colour component, on plain fractions. For cb = cs = 0.5, Multiply gives
// 0.25 and Screen 0.75. Any mode not listed, Normal included, returns the source.
double blendFn(int mode, double cb, double cs)
{
    switch (mode) {
    case LayerCombiner::Multiply: return cb * cs;
    case LayerCombiner::Screen: return cb + cs - cb * cs;
    case LayerCombiner::Darken: return std::min(cb, cs);
    case LayerCombiner::Lighten: return std::max(cb, cs);
    default: return cs;
    }
}

// render walks the top-level layers, layer calls itself for groups, and over lays one source pixel
// on the running image. The methods are const and keep their state in the Image passed along, so a
// group can work on an image of its own.
struct Reference {
    SizeT<int> size;
    int type;

    // Moves a document position into the mask and reads it there. Outside the mask the value is 0,
    // so a small mask hides everything beyond its edge.
    static double maskAt(const Layer& l, const Samples& m, int x, int y)
    {
        const int mx = x - l.MaskOffset().x, my = y - l.MaskOffset().y;
        return m.inside(mx, my) ? m.at(mx, my) : 0.0;
    }

    // Lays source s with alpha sa over b. The three terms weight backdrop alone, source alone and
    // the overlap, where the mode applies. With white over opaque black, Normal, sa = 1 and k =
    // 0.5: fa = 0.5, ar = 1, the colour is 0.5, and 8 bits store it as 128/255.
    void over(Px& b, const Px& s, double sa, int mode, double k) const
    {
        const double fa = sa * k;
        const double ab = b.a;
        const double ar = ab + fa - ab * fa;
        for (int i = 0; i < 3; ++i) {
            const double cb = b.c[i], cs = s.c[i];
            // With both alphas at 0 there is nothing to divide by, so the old colour is kept. The
            // division uses the unrounded ar; alpha is rounded only when it is stored.
            b.c[i] = ar == 0 ? cb : ((1 - fa) * ab * cb + fa * (1 - ab) * cs + fa * ab * blendFn(mode, cb, cs)) / ar;
            b.c[i] = quantize(type, b.c[i]);
        }
        b.a = quantize(type, ar);
    }

    void layer(Image& img, const Layer& l) const
    {
        // Returning here for a hidden group also drops its children, whatever their own
        // visibility.
        if (!l.IsCommonVisible()) return;
        const bool useMask = l.BlendChannels().contains(Mask) && l.HasMask();
        const int mode = l.Combiner()->Mode();
        const double k = l.Combiner()->OpacityCoeff();
        // Samples has no default constructor, so a layer without a mask gets a 1 x 1 stand-alone
        // channel. Its content is not read, because maskAt is called only where useMask holds.
        const Samples mask = l.HasMask() ? Samples(*l.Mask()) : Samples(DataChannel(SizeT<int>(1, 1), TypeUInt8));
        if (l.Type() == LayerTypeGroup) {
            const auto& g = static_cast<const LayerGroup&>(l);
            const auto& kids = g.GetChildren();
            if (mode == LayerCombiner::PassThrough && !useMask) {
                // Without a mask the children draw straight onto the backdrop, as if the group
                // were not there; k plays no part in this branch. Children are stored top-most
                // first, so the reverse walk paints from the bottom up.
                for (auto it = kids.rbegin(); it != kids.rend(); ++it) layer(img, **it);
            } else if (mode == LayerCombiner::PassThrough) {
                // The children blend with a copy of the backdrop. The result is then mixed with
                // the untouched img, weighted by mask times opacity, so that a weight of 0 leaves
                // the old pixel.
                Image gimg = img;
                for (auto it = kids.rbegin(); it != kids.rend(); ++it) layer(gimg, **it);
                for (int y = 0; y < size.height; ++y)
                    for (int x = 0; x < size.width; ++x) {
                        Px& t = img[size_t(y) * size.width + x];
                        const Px& s = gimg[size_t(y) * size.width + x];
                        const double w = maskAt(l, mask, x, y) * k;
                        for (int i = 0; i < 3; ++i) {
                            double r;
                            const double den = (1 - w) * t.a + w * s.a;
                            // The two tests keep exact values at the ends and keep den above 0 in
                            // the last branch, which mixes colours by alpha. With w = 0.5, t.a =
                            // 0.5, s.a = 1, t.c = 0 and s.c = 1: den = 0.75 and r = 0.5 / 0.75,
                            // about 0.667.
                            if (w == 0 || s.a == 0) r = t.c[i];
                            else if (w == 1 || t.a == 0) r = s.c[i];
                            else r = ((1 - w) * t.c[i] * t.a + w * s.c[i] * s.a) / den;
                            t.c[i] = quantize(type, r);
                        }
                        // Alpha is written after the colour loop because the loop weights by the
                        // old t.a; updating it first would change all three colours.
                        t.a = quantize(type, t.a + (s.a - t.a) * w);
                    }
            } else {
                // An isolated group starts from transparent pixels, so its children do not see
                // what lies below. The finished image is then laid over the backdrop once, with
                // the group's own mode, mask and opacity.
                Image gimg(img.size());
                for (auto it = kids.rbegin(); it != kids.rend(); ++it) layer(gimg, **it);
                for (int y = 0; y < size.height; ++y)
                    for (int x = 0; x < size.width; ++x) {
                        const Px& s = gimg[size_t(y) * size.width + x];
                        double sa = s.a;
                        // The masked alpha is rounded to the sample type before over applies the
                        // opacity. With 8 bits, alpha 200 under mask 128 is 200 * 128 / 255 =
                        // 100.39 and becomes 100.
                        if (useMask) sa = quantize(type, sa * maskAt(l, mask, x, y));
                        over(img[size_t(y) * size.width + x], s, sa, mode, k);
                    }
            }
            return;
        }
        const PixelPlane& p = l.RasterPlane();
        std::vector<Samples> colours;
        // The colour samples are gathered in channel order and copied by index into Px::c, so the
        // plane may have at most three colour channels. It must also have an Alpha channel, which
        // is dereferenced next.
        for (Channel c : p.channelSet(FilterColor)) colours.emplace_back(*p.channelReadOnly(c));
        const Samples alpha(*p.channelReadOnly(Alpha));
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                // Document position to plane position. Pixels outside the plane are skipped, which
                // leaves the backdrop exactly as it was, without another rounding step.
                const int lx = x - l.Offset().x, ly = y - l.Offset().y;
                if (lx < 0 || ly < 0 || lx >= p.size().width || ly >= p.size().height) continue;
                Px s;
                for (size_t i = 0; i < colours.size(); ++i) s.c[i] = colours[i].at(lx, ly);
                double sa = alpha.at(lx, ly);
                if (useMask) sa = quantize(type, sa * maskAt(l, mask, x, y));
                over(img[size_t(y) * size.width + x], s, sa, mode, k);
            }
    }

    // Renders the root's children onto a transparent image. The root group's own combiner and mask
    // are not consulted.
    Image render(const DocumentData& d) const
    {
        Image img(size_t(size.width) * size.height);
        const auto& kids = d.Root()->GetChildren();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) layer(img, **it);
        return img;
    }
};

// Worst difference in code values: colour weighted by the reference alpha, alpha plain.
double compare(const Image& ref, const PixelPlane& got, int type, const ChannelSet& colours, std::string* where)
{
    // Float differences are counted in steps of 1/65535, so the tolerance is a small number of
    // steps for each sample type.
    const double code = type == TypeFloat ? 1.0 / 65535.0 : 1.0 / maxOf(type);
    double worst = 0;
    const int w = got.size().width, h = got.size().height;
    // The composite is expected to hold an Alpha channel even when the document was made without
    // one.
    const Samples alpha(*got.channelReadOnly(Alpha));
    std::vector<Samples> cs;
    for (Channel c : colours) cs.emplace_back(*got.channelReadOnly(c));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The reference is indexed with the composite's width, so both must have the same
            // dimensions.
            const Px& r = ref[size_t(y) * w + x];
            const double ga = alpha.at(x, y);
            double e = std::abs(ga - r.a) / code;
            // Colour means less as alpha falls and nothing at alpha 0, hence the weight. An 8-bit
            // colour that is 4 steps off at a reference alpha of 0.25 counts as 1 step. Alpha's
            // own error is not weighted.
            for (size_t i = 0; i < cs.size(); ++i) e = std::max(e, std::abs(cs[i].at(x, y) - r.c[i]) * r.a / code);
            if (e > worst) {
                // The strict comparison keeps the first position with the largest error; with no
                // error at all, where stays as the caller passed it.
                worst = e;
                if (where) *where = std::to_string(x) + "," + std::to_string(y);
            }
        }
    return worst;
}

// Declared ahead of its definition because the composite test prints the tree on failure. The
// default depth belongs here and must not be repeated at the definition.
std::string dumpTree(const LayerGroup& g, int depth = 0);

// The composite at level 0, which is full resolution. At other levels the tests go through
// Composite().level() themselves.
const PixelPlane& compositeOf(const cSceneGraph& g) { return g.Composite().level(0).plane; }

// Builds the node tree from the snapshot, then validates at once instead of leaving the work to
// the event loop. The mode goes straight to BuildTree, and its result is returned after the
// validation.
int buildAndValidate(cSceneGraph& g, const Doc& d, int mode = 1)
{
    ActiveLayers active;
    const int r = g.BuildTree(d.data, 0, active, mode);
    g.Validate(false);
    return r;
}

struct Case {
    int size;
    int type;
    bool alpha;
};

// The parameter fixes size, sample type and document alpha. The random stacks vary inside the test
// body, twelve for each Case.
class SceneGraphCompositeTest : public ::testing::TestWithParam<Case> {};

TEST_P(SceneGraphCompositeTest, MatchesDoublePrecisionReference)
{
    app();
    const Case c = GetParam();
    // The 65 case becomes 65 x 63: one column past a tile edge and one row short of it.
    const SizeT<int> size(c.size, c.size == 65 ? 63 : c.size);
    for (int seed = 1; seed <= 12; ++seed) {
        // Odd seeds: Normal only, within one code value of the exact result (8-bit, and float
        // in steps of 1/65535); the 16-bit Normal operation rounds its opacity-scaled alpha,
        // which over a stack of up to seven layers drifts up to three 16-bit code values.
        // Even seeds: every mode that exists; the separable families round on premultiplied
        // values at every step, and isolated groups nested in isolated groups store their
        // result at the document's depth before it is blended again (a colour kept at low alpha
        // comes back with its rounding magnified), which drifts up to three code values more.
        gNormalOnly = seed % 2 == 1;
        // This gives 1 for odd seeds and 4 for even ones with 8-bit and float samples, and 3 and 6
        // with 16-bit ones. The tiny addition absorbs the rounding of the double arithmetic, so a
        // difference of exactly one step passes.
        const double tolerance = (c.type == TypeUInt16 ? 3.0 : 1.0) + (gNormalOnly ? 0.0 : 3.0) + 1e-9;
        // The generator depends on nothing but the loop seed and the case, so a reported seed
        // rebuilds the same document.
        Random rng(uint64_t(seed) * 7919u + uint64_t(c.size) * 31u + uint64_t(-c.type));
        Doc d = makeDoc(size, c.type, c.alpha);
        randomStack(d, rng, size, 0, 0);
        cSceneGraph g;
        buildAndValidate(g, d);
        ASSERT_TRUE(g.IsValid()) << "seed " << seed;
        ASSERT_EQ(g.ValidatedDocument(), d.data.get());
        const Reference ref{size, c.type};
        std::string where;
        const double e = compare(ref.render(*d.data), compositeOf(g), c.type, d.colours, &where);
        // The expectation is not fatal: a bad stack is reported with its tree and the remaining
        // seeds still run.
        EXPECT_LE(e, tolerance) << "seed " << seed << " worst at " << where << "\n" << dumpTree(*d.data->Root());
        // The image pyramid shows the same pixels.
        const DataPyramid* image = g.ImagePyramid();
        ASSERT_TRUE(image && image->levelCount() > 0);
        ASSERT_EQ(image->baseLevelIndex(), 0);
        const DataChannel* ia = image->channelReadOnly(Alpha);
        ASSERT_TRUE(ia);
        Nemro::TestSupport::DenseChannel a1 = Nemro::TestSupport::DenseChannel::fromChannel(*ia);
        Nemro::TestSupport::DenseChannel a2 =
            Nemro::TestSupport::DenseChannel::fromChannel(*compositeOf(g).channelReadOnly(Alpha));
        // Both sides come from the graph, so they must match exactly; no tolerance applies between
        // the composite and its pyramid.
        EXPECT_TRUE(a1 == a2) << "seed " << seed;
    }
    // The flag is shared by every test in this namespace. Cleared here, it lets later calls of
    // randomStack use all the modes again.
    gNormalOnly = false;
}

// With 64-pixel tiles, 63, 64 and 65 lie around one tile edge, 130 reaches 2 pixels into a third
// tile, 300 spans five, and 1 is the smallest document.
INSTANTIATE_TEST_SUITE_P(Sizes, SceneGraphCompositeTest,
                         ::testing::Values(Case{1, TypeUInt8, true}, Case{63, TypeUInt8, true},
                                           Case{64, TypeUInt8, false}, Case{65, TypeUInt8, true},
                                           Case{130, TypeUInt8, true}, Case{1, TypeUInt16, false},
                                           Case{65, TypeUInt16, true}, Case{130, TypeUInt16, true},
                                           Case{64, TypeFloat, true}, Case{65, TypeFloat, false},
                                           Case{300, TypeUInt8, true}));

// ---------------------------------------------------------------------------------------------
// Incremental validation

Layer* rwLayer(shared_ptr<DocumentData>& d, unsigned id)
{
    // The root and then the child's handle are made exclusive before the pointer is handed out, so
    // an edit through it does not reach objects that an earlier snapshot still shares. Ids of
    // nested layers are passed in as well.
    d->rwRoot().ExclusiveData();
    shared_ptr<Layer>& h = d->rwRoot()->rwGetChild(id);
    h.ExclusiveData();
    return h.get();
}

// Collects ids depth first, each group ahead of its children and top-most first, so front() is the
// top-most layer of the document.
std::vector<unsigned> layerIds(const LayerGroup& g)
{
    std::vector<unsigned> ids;
    for (const auto& c : g.GetChildren()) {
        ids.push_back(c->Id());
        if (c->Type() == LayerTypeGroup) {
            auto sub = layerIds(static_cast<const LayerGroup&>(*c));
            ids.insert(ids.end(), sub.begin(), sub.end());
        }
    }
    return ids;
}

std::string dumpTree(const LayerGroup& g, int depth)
{
    std::string out;
    for (const auto& c : g.GetChildren()) {
        out += std::string(size_t(depth) * 2, ' ') + "id " + std::to_string(c->Id()) + " type " +
               std::to_string(int(c->Type())) + " mode " + std::to_string(c->Combiner()->Mode()) + " k " +
               std::to_string(c->Combiner()->OpacityCoeff()) + " vis " + std::to_string(c->IsCommonVisible()) +
               " mask " + std::to_string(c->HasMask()) + " use " + std::to_string(c->BlendChannels().contains(Mask)) +
               " off " + std::to_string(c->Offset().x) + "," + std::to_string(c->Offset().y) + "\n";
        if (c->Type() == LayerTypeGroup) out += dumpTree(static_cast<const LayerGroup&>(*c), depth + 1);
    }
    return out;
}

// One random edit on a new snapshot; returns it.
Doc randomEdit(const Doc& base, Random& rng, std::string* what = nullptr)
{
    // The copied Doc still points at the base snapshot. The next line gives it a DocumentData of
    // its own, so a graph built from the base keeps seeing unchanged data.
    Doc d = base;
    d.data = shared_ptr<DocumentData>(new DocumentData(*base.data));
    const std::vector<unsigned> ids = layerIds(*d.data->Root());
    // randomStack adds at least one layer, so the list is not empty and the upper bound is 0 or
    // more.
    const unsigned id = ids[size_t(rng.uniform(0, int(ids.size()) - 1))];
    Layer* l = rwLayer(d.data, id);
    const SizeT<int> size = d.data->Size();
    // Values 3 and 4 share the painting case, which makes it twice as likely as the others, and 6
    // ends in default. Some choices change nothing, such as moving a group; the graph must cope
    // with a new snapshot that looks the same.
    const int kind = rng.uniform(0, 6);
    if (what) *what = "edit " + std::to_string(kind) + " of layer " + std::to_string(id) + " kind " + std::to_string(int(l->Type()));
    switch (kind) {
    case 0:
        l->SetCommonVisible(!l->IsCommonVisible());
        break;
    case 1: {
        // The combiner is held by shared pointer, so a changed copy replaces it; setting the
        // opacity in place could alter the base snapshot too.
        shared_ptr<LayerCombiner> c(new LayerCombiner(*l->Combiner()));
        c->SetOpacity(float(rng.uniformReal(0, 1)));
        l->SetCombiner(c);
        break;
    }
    case 2:
        if (l->Type() != LayerTypeGroup) {
            const int dx = rng.uniform(-9, 9);
            // The vertical step can exceed 64, which carries a layer past a whole tile row in one
            // edit, while the horizontal step stays within 9 pixels.
            const int dy = rng.uniform(-70, 70);
            l->SetOffset(PointT<int>(l->Offset().x + dx, l->Offset().y + dy));
        }
        break;
    case 3:
    case 4:
        if (l->Type() == LayerTypeRaster) {
            auto* r = static_cast<RasterLayer*>(l);
            PixelPlane* p = r->rwPlane().exclusiveData();
            const RectT<int> rect = rng.rect(RectT<int>(p->size()), 5);
            if (!rect.isEmpty())
                for (Channel c : p->channelSet(FilterAll)) {
                    DataChannel* ch = p->channelReadWrite(c);
                    // Clipped to the channel's own size, and an empty result is skipped before the
                    // fill.
                    const RectT<int> cr = rect & RectT<int>(ch->size());
                    if (cr.isEmpty()) continue;
                    // fillRect reads one sample from this buffer. For 16 bits the same byte is
                    // written twice, so the value does not depend on byte order: 77 gives 77 * 257
                    // = 19789.
                    uint8_t v[8] = {};
                    if (ch->type() == TypeFloat) { float f = float(rng.uniformReal(0, 1)); std::memcpy(v, &f, 4); }
                    else { v[0] = uint8_t(rng.uniform(0, 255)); v[1] = v[0]; }
                    ch->fillRect(cr, v);
                }
            // The fills may have changed alpha, so the layer is told that its opacity bounds no
            // longer hold. The mask edit below does the same for the mask's bounds.
            r->SetDirtyOpacityBounds();
        }
        break;
    case 5:
        // A layer with a mask has it either moved or painted on; a layer without one gets a new
        // mask.
        if (l->HasMask() && rng.chance(0.5)) {
            // The same mask object at another offset.
            const int dx = rng.uniform(-30, 30), dy = rng.uniform(-30, 30);
            l->SetMaskOffset(PointT<int>(l->MaskOffset().x + dx, l->MaskOffset().y + dy));
            if (what) *what += " (mask moved)";
        } else if (l->HasMask()) {
            DataChannel* m = l->rwMask().exclusiveData();
            const RectT<int> rect = rng.rect(RectT<int>(m->size()), 5) & RectT<int>(m->size());
            uint8_t v = uint8_t(rng.uniform(0, 255));
            if (!rect.isEmpty()) m->fillRect(rect, &v);
            l->SetDirtyMaskOpacityBounds();
        } else {
            const int mx = rng.uniform(-5, 20);
            const int my = rng.uniform(-5, 20);
            l->SetMaskOffset(PointT<int>(mx, my));
            // Half the document's width, so the right part lies outside the mask. The + 1 keeps it
            // from being empty in a document 1 pixel wide.
            DataChannel::shared_ptr_t m(new DataChannel(SizeT<int>(size.width / 2 + 1, size.height), TypeUInt8));
            randomize(*m.exclusiveData(), rng);
            l->SetMask(m);
            setBlend(*l, d.colours, true);
        }
        break;
    default: {
        // Toggles whether the mask takes part in blending. Mask is added only to a layer that has
        // one; without it the set is written back unchanged.
        ChannelSet b = l->BlendChannels();
        if (b.contains(Mask)) b.removeChannel(Mask);
        else if (l->HasMask()) b.addChannel(Mask);
        l->SetBlendChannels(b);
        break;
    }
    }
    return d;
}

TEST(SceneGraphIncremental, EditsEqualAFreshRender)
{
    app();
    for (const Case c : {Case{65, TypeUInt8, true}, Case{130, TypeUInt16, true}, Case{64, TypeFloat, false},
                         Case{1, TypeUInt8, true}}) {
        for (int seed = 1; seed <= 4; ++seed) {
            Random rng(uint64_t(seed) * 104729u + uint64_t(c.size));
            const SizeT<int> size(c.size, c.size);
            Doc d = makeDoc(size, c.type, c.alpha);
            randomStack(d, rng, size, 0, 0);
            // This graph lives through all twelve edits, so dirt that one step fails to record
            // would show as stale pixels in that step or a later one.
            cSceneGraph g;
            buildAndValidate(g, d);
            for (int step = 0; step < 12; ++step) {
                std::string what;
                d = randomEdit(d, rng, &what);
                // The edited graph is rebuilt with either mode while the fresh one uses the
                // default, so the pixels must not depend on which mode was passed.
                const int mode = rng.chance(0.5) ? 1 : 4;
                what += " mode " + std::to_string(mode);
                buildAndValidate(g, d, mode);
                cSceneGraph fresh;
                buildAndValidate(fresh, d);
                ChannelSet all = d.colours;
                all.addChannel(Alpha);
                for (Channel ch : all)
                    ASSERT_TRUE(Nemro::TestSupport::sameSamples(
                        *compositeOf(g).channelReadOnly(ch),
                        Nemro::TestSupport::DenseChannel::fromChannel(*compositeOf(fresh).channelReadOnly(ch))))
                        << "channel " << ch << " size " << c.size << " seed " << seed << " step " << step << " "
                        << what << "\n" << dumpTree(*d.data->Root());
            }
        }
    }
}

// The same mask object at another offset, and back: each state equals a fresh render.
TEST(SceneGraphIncremental, AMaskMovedAloneAndBackEqualsAFreshRender)
{
    app();
    for (int mode : {1, 4}) {
        Random rng(uint64_t(mode) * 17u);
        const SizeT<int> size(130, 130);
        Doc d = makeDoc(size, TypeUInt8, true);
        auto* l = new RasterLayer;
        ChannelSet cs = d.colours;
        cs.addChannel(Alpha);
        PixelPlane::shared_ptr_t plane(new PixelPlane(cs, TypeUInt8, size));
        for (Channel c : cs) randomize(*plane.exclusiveData()->channelReadWrite(c), rng, c == Alpha);
        l->SetPlane(plane);
        DataChannel::shared_ptr_t m(new DataChannel(SizeT<int>(70, 90), TypeUInt8));
        randomize(*m.exclusiveData(), rng);
        l->SetMask(m);
        l->SetMaskOffset(PointT<int>(3, 4));
        setBlend(*l, d.colours, true);
        // The raw pointer l stays usable after the layer is inserted because held keeps a
        // reference to it.
        shared_ptr<Layer> held(l);
        d.data->internalAddLayer(held, 0, 0, InsertAbove);
        const unsigned id = l->Id();
        cSceneGraph g;
        buildAndValidate(g, d);
        // The second position is the starting one, so the graph also has to undo the first move
        // instead of treating the return as no change.
        for (PointT<int> to : {PointT<int>(50, 33), PointT<int>(3, 4)}) {
            Doc next = d;
            next.data = shared_ptr<DocumentData>(new DocumentData(*d.data));
            Layer* moved = rwLayer(next.data, id);
            // Checks that the new snapshot still holds the very same mask object. A comparison of
            // mask pointers alone would then see no edit; only the offset differs.
            ASSERT_EQ(moved->Mask().data(), m.data());
            moved->SetMaskOffset(to);
            // The next round copies from this snapshot, so the graph goes from each state to its
            // direct successor.
            d = next;
            buildAndValidate(g, d, mode);
            cSceneGraph fresh;
            buildAndValidate(fresh, d);
            for (Channel ch : cs)
                ASSERT_TRUE(Nemro::TestSupport::sameSamples(
                    *compositeOf(g).channelReadOnly(ch),
                    Nemro::TestSupport::DenseChannel::fromChannel(*compositeOf(fresh).channelReadOnly(ch))))
                    << "mode " << mode << " mask at " << to.x << "," << to.y << " channel " << ch;
        }
    }
}

// Painting one tile of a layer marks exactly that tile (at the layer's offset) in its node;
// every other node stays clean.
TEST(SceneGraphIncremental, OnlyTheEditedTilesBecomeDirty)
{
    app();
    const SizeT<int> size(300, 200);
    Doc d = makeDoc(size, TypeUInt8, true);
    Random rng(5);
    std::vector<unsigned> ids;
    for (int i = 0; i < 3; ++i) {
        shared_ptr<Layer> l = randomRaster(d, rng, size);
        // Replaces the random offset with a tile-aligned one. The edited layer, index 1, starts at
        // (64, 64), so its first tile covers 64 to 128 in both directions. Visibility is forced as
        // well, since randomRaster may have hidden the layer.
        l->SetOffset(PointT<int>(64 * i, 64));
        l->SetCommonVisible(true);
        ids.push_back(d.data->internalAddLayer(l, 0, 0, InsertAbove));
    }
    cSceneGraph g;
    buildAndValidate(g, d);
    ASSERT_TRUE(g.IsValid());

    Doc e = d;
    e.data = shared_ptr<DocumentData>(new DocumentData(*d.data));
    auto* r = static_cast<RasterLayer*>(rwLayer(e.data, ids[1]));
    PixelPlane* p = r->rwPlane().exclusiveData();
    ASSERT_GE(p->size().width, 1);
    const uint8_t v = 77;
    // One pixel of one channel is written, yet the expected dirt is the whole 64 x 64 tile, for
    // Red alone.
    p->channelReadWrite(Red)->fillRect(RectT<int>(0, 0, 1, 1), &v);
    ActiveLayers active;
    // BuildTree is called without a validation so that the dirt can be read from the nodes.
    // Nothing here runs the event loop in between, and the later Validate renders from this dirt.
    g.BuildTree(e.data, 0, active, 1);
    for (unsigned id : ids) {
        const auto* node = g.LayerNode(id);
        ASSERT_TRUE(node);
        if (id == ids[1]) {
            EXPECT_EQ(node->mDirty.channels(), ChannelSet{int(Red)});
            const tRegion<int> dirt = node->mDirty.TotalDirty();
            EXPECT_EQ(dirt.BoundsBox(), RectT<int>(64, 64, 128, 128) & RectT<int>(size));
        } else {
            EXPECT_TRUE(node->mDirty.isEmpty()) << "layer " << id;
        }
    }
    g.Validate(false);
    cSceneGraph fresh;
    buildAndValidate(fresh, e);
    for (Channel ch : ChannelSet{int(Red), int(Green), int(Alpha)})
        EXPECT_TRUE(Nemro::TestSupport::sameSamples(*compositeOf(g).channelReadOnly(ch),
                                                    Nemro::TestSupport::DenseChannel::fromChannel(
                                                        *compositeOf(fresh).channelReadOnly(ch))))
            << "channel " << ch;
}

// ---------------------------------------------------------------------------------------------
// Tree building and the life cycle of validation

// The graph's meta-object answers its class name with the graph and the job context's name
// with its job-context part (what a caller holding only the QObject casts through; the base is
// named unqualified in the class declaration for that).
TEST(SceneGraphTree, MetaCastAnswersTheJobContext)
{
    app();
    cSceneGraph g;
    QObject* object = &g;
    // The static_cast moves the pointer to the WorkJobContext part of the graph, and the meta-cast
    // must give that same address.
    EXPECT_EQ(object->qt_metacast("WorkJobContext"), static_cast<void*>(static_cast<WorkJobContext*>(&g)));
    // The two addresses differ, so a caller that took the QObject's address for a job context
    // would use the wrong part of the object.
    EXPECT_NE(object->qt_metacast("WorkJobContext"), static_cast<void*>(object));
    EXPECT_EQ(object->qt_metacast("Nemro::Document::Detail::cSceneGraph"), static_cast<void*>(&g));
    EXPECT_EQ(object->qt_metacast("DrawItemGPU"), nullptr);
}

// The graph's own signals and slots in the meta-object, in their order; the validation with its
// mode is a slot that a caller holding only the QObject can invoke by name.
TEST(SceneGraphTree, MetaObjectListsTheSignalsAndSlotsInOrder)
{
    app();
    const QMetaObject& mo = cSceneGraph::staticMetaObject;
    struct Row {
        QMetaMethod::MethodType type;
        const char* signature;
    };
    const Row rows[] = {
        {QMetaMethod::Signal, "DeferredValidate()"},
        {QMetaMethod::Signal, "Validated(const DocumentData*)"},
        {QMetaMethod::Slot, "Validate(bool)"},
        {QMetaMethod::Slot, "Validate()"},
        {QMetaMethod::Slot, "ViewportZoomed(double)"},
        {QMetaMethod::Slot, "ViewportPanned()"},
        {QMetaMethod::Slot, "SignalFromWorkThread(int,const void*)"},
    };
    // methodOffset skips what is inherited from the base classes, so the count and the indexes
    // cover the graph's own methods. Adding or reordering one changes this table.
    ASSERT_EQ(mo.methodCount() - mo.methodOffset(), int(std::size(rows)));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const QMetaMethod m = mo.method(mo.methodOffset() + int(i));
        EXPECT_EQ(m.methodType(), rows[i].type) << i;
        EXPECT_EQ(m.methodSignature(), QByteArray(rows[i].signature)) << i;
        EXPECT_EQ(m.access(), QMetaMethod::Public) << i;
    }

    // Invoked by name, the synchronous validation announces the snapshot it validated.
    Doc d = makeDoc(SizeT<int>(40, 30), TypeUInt8, true);
    Random rng(5);
    shared_ptr<Layer> layer = randomRaster(d, rng, SizeT<int>(40, 30));
    d.data->internalAddLayer(layer, 0, 0, InsertAbove);
    cSceneGraph g;
    ActiveLayers active;
    g.BuildTree(d.data, 0, active, 1);
    std::vector<const DocumentData*> validated;
    QObject::connect(&g, &cSceneGraph::Validated, [&](const DocumentData* v) { validated.push_back(v); });
    QObject* object = &g;
    // A direct connection runs the slot before invokeMethod returns, so the list can be checked
    // right away. The argument has to match the bool of the registered signature.
    ASSERT_TRUE(QMetaObject::invokeMethod(object, "Validate", Qt::DirectConnection, Q_ARG(bool, false)));
    ASSERT_EQ(validated.size(), 1u);
    EXPECT_EQ(validated.front(), d.data.get());
    EXPECT_TRUE(g.IsValid());
}

TEST(SceneGraphTree, EmptyDocumentsAndGroupsLeaveNoNodes)
{
    app();
    Doc d = makeDoc(SizeT<int>(40, 40), TypeUInt8, true);
    cSceneGraph g;
    ActiveLayers active;
    g.BuildTree(d.data, 0, active, 1);
    EXPECT_EQ(g.State(), 1);
    // A group that holds only an empty group has nothing to draw, so the second build must end in
    // the same state as the empty document.
    shared_ptr<Layer> group(new LayerGroup);
    const unsigned gid = d.data->internalAddLayer(group, 0, 0, InsertAbove);
    shared_ptr<Layer> inner(new LayerGroup);
    d.data->internalAddLayer(inner, gid, 0, InsertAbove);
    g.BuildTree(d.data, 0, active, 1);
    EXPECT_EQ(g.State(), 1);
    EXPECT_TRUE(g.Nodes().empty());
    int validated = 0;
    QObject::connect(&g, &cSceneGraph::Validated, [&](const DocumentData*) { ++validated; });
    g.Validate(false);
    // Validating a graph without nodes announces nothing.
    EXPECT_EQ(validated, 0);
}

TEST(SceneGraphTree, GroupsHoldTheirChildrenBottomMostFirst)
{
    app();
    const SizeT<int> size(50, 50);
    Doc d = makeDoc(size, TypeUInt8, true);
    Random rng(3);
    shared_ptr<Layer> group(new LayerGroup);
    const unsigned gid = d.data->internalAddLayer(group, 0, 0, InsertAbove);
    shared_ptr<Layer> a = randomRaster(d, rng, size);
    shared_ptr<Layer> b = randomRaster(d, rng, size);
    const unsigned ida = d.data->internalAddLayer(a, gid, 0, InsertAbove);
    const unsigned idb = d.data->internalAddLayer(b, gid, 0, InsertAbove);  // on top of a
    shared_ptr<Layer> top = randomRaster(d, rng, size);
    top->SetCommonVisible(false);
    const unsigned idt = d.data->internalAddLayer(top, 0, 0, InsertAbove);
    cSceneGraph g;
    ActiveLayers active;
    g.BuildTree(d.data, 0, active, 1);
    // Two nodes at the top: the group and the hidden layer. Nodes run from the bottom up, the
    // reverse of the order in GetChildren, so the group added first comes first.
    ASSERT_EQ(g.Nodes().size(), 2u);
    EXPECT_EQ(g.Nodes()[0]->mLayerId, gid);
    EXPECT_EQ(g.Nodes()[0]->mKind, 0);
    EXPECT_EQ(g.Nodes()[1]->mLayerId, idt);  // hidden layers get nodes too
    // The cast to the group node relies on the kind checked just above.
    const auto* grp = static_cast<const Nemro::Document::Detail::cGroupLayerSG*>(g.Nodes()[0].get());
    ASSERT_EQ(grp->mChildren.size(), 2u);
    EXPECT_EQ(grp->mChildren[0]->mLayerId, ida);
    EXPECT_EQ(grp->mChildren[1]->mLayerId, idb);
    EXPECT_EQ(grp->mChildren[0]->mParentId, gid);
    // The lookup by id also reaches nodes inside groups, and returns the same object the tree
    // holds.
    EXPECT_EQ(g.LayerNode(idb), grp->mChildren[1].get());
    EXPECT_EQ(g.LayerNode(gid), grp);
}

// Requests are served later and folded: two requests, one validation.
TEST(SceneGraphValidation, DeferredRequestsAreServedOnce)
{
    app();
    const SizeT<int> size(70, 70);
    Doc d = makeDoc(size, TypeUInt8, true);
    Random rng(11);
    shared_ptr<Layer> l = randomRaster(d, rng, size);
    l->SetCommonVisible(true);
    const unsigned id = d.data->internalAddLayer(l, 0, 0, InsertAbove);
    cSceneGraph g;
    int validated = 0;
    QObject::connect(&g, &cSceneGraph::Validated, [&](const DocumentData*) { ++validated; });
    ActiveLayers active;
    g.BuildTree(d.data, 0, active, 1);
    // The build has only asked for a validation. It runs when events are processed, which is why
    // the count is still 0 here.
    EXPECT_EQ(g.State(), 3);
    EXPECT_EQ(validated, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(validated, 1);
    EXPECT_TRUE(g.IsValid());
    const RectT<int> r(0, 0, 10, 10);
    // The second call names another channel over the same rectangle and comes before any event is
    // processed, so a single validation has to serve both.
    g.InvalidateLayer(id, ChannelSet{int(Red)}, &r);
    g.InvalidateLayer(id, ChannelSet{int(Green)}, &r);
    EXPECT_FALSE(g.IsValid());
    QCoreApplication::processEvents();
    EXPECT_EQ(validated, 2);
    // Another pass through the event loop must find no request left over.
    QCoreApplication::processEvents();
    EXPECT_EQ(validated, 2);
}

// A Dissolve layer's grain belongs to the samples' places: after a 40 x 40 edit, the partly
// re-rendered composite at 50 % and 25 % (and 100 %) is the composite a fresh graph renders of
// the edited document, sample for sample (the grain once came from the blocks the edit was cut
// into: 2,055 of 4,096 alpha samples of the re-rendered tile differed at 50 %).
TEST(SceneGraphValidation, DissolveGrainAfterAPartialEditIsTheFreshGrain)
{
    app();
    const SizeT<int> size(2100, 1500);
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        Doc d = makeDoc(size, TypeUInt8, true);
        auto* raster = new RasterLayer;
        ChannelSet cs = d.colours;
        cs.addChannel(Alpha);
        PixelPlane::shared_ptr_t plane(new PixelPlane(cs, TypeUInt8, size));
        for (Channel c : cs) {
            const uint8_t v = c == Alpha ? 230 : uint8_t(40 + int(c) * 60);
            plane.exclusiveData()->channelReadWrite(c)->fillRect(RectT<int>(0, 0, size.width, size.height), &v);
        }
        raster->SetPlane(plane);
        raster->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Dissolve, 0.5f)));
        setBlend(*raster, d.colours, false);
        shared_ptr<Layer> l(raster);
        l->SetCommonVisible(true);
        const unsigned id = d.data->internalAddLayer(l, 0, 0, InsertAbove);
        cSceneGraph g;
        // The level is set before the first validation, so both the first render and the partial
        // one after the edit happen at this level.
        g.SetSyncLevel(level);
        buildAndValidate(g, d);
        ASSERT_TRUE(g.IsValid());
        // The edit: 40 x 40 pixels of another colour and alpha, inside one tile of every level.
        auto* r = static_cast<RasterLayer*>(const_cast<Layer*>(d.data->GetLayer(id).get()));
        PixelPlane* p = r->rwPlane().exclusiveData();
        // At level 0 this lies in the tile from 64 to 128. Halved, it runs from 35 to 55, and
        // halved again from 17.5 to 27.5, both inside the first tile.
        const RectT<int> edit(70, 70, 110, 110);
        for (Channel c : cs) {
            const uint8_t v = c == Alpha ? 180 : uint8_t(200 - int(c) * 50);
            p->channelReadWrite(c)->fillRect(edit, &v);
        }
        r->SetDirtyOpacityBounds();
        g.InvalidateLayer(id, cs, &edit);
        g.Validate(false);
        ASSERT_TRUE(g.IsValid());
        cSceneGraph fresh;
        fresh.SetSyncLevel(level);
        buildAndValidate(fresh, d);
        ASSERT_TRUE(fresh.IsValid());
        ASSERT_GT(g.Composite().levelCount(), level);
        const PixelPlane& a = g.Composite().level(level).plane;
        const PixelPlane& b = fresh.Composite().level(level).plane;
        for (Channel c : a.channelSet(FilterColor | FilterAuxiliary)) {
            const auto got = Nemro::TestSupport::DenseChannel::fromChannel(*a.channelReadOnly(c));
            const auto want = Nemro::TestSupport::DenseChannel::fromChannel(*b.channelReadOnly(c));
            // Differing samples are counted instead of stopping at the first, so a failure shows
            // how far the grain has moved.
            int differ = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) differ += got.value<uint8_t>(x, y) != want.value<uint8_t>(x, y);
            EXPECT_EQ(differ, 0) << "channel " << c;
        }
    }
}

// A synchronous validation set to a coarser level renders that level and leaves the finer ones:
// one opaque layer of 2 x 2 blocks gives, at level 1, one sample per block (the block's value),
// while level 0 stays to be rendered.
TEST(SceneGraphValidation, SynchronousValidationAtAChosenLevel)
{
    app();
    const SizeT<int> size(1000, 700);
    Doc d = makeDoc(size, TypeUInt8, true);
    auto* raster = new RasterLayer;
    ChannelSet cs = d.colours;
    cs.addChannel(Alpha);
    PixelPlane::shared_ptr_t plane(new PixelPlane(cs, TypeUInt8, size));
    // One value per block and channel, wrapped to 8 bits; alpha is constantly 255. For bx = by = 1
    // the colour is 20 + c * 101, modulo 256.
    auto block = [](Channel c, int bx, int by) {
        return c == Alpha ? uint8_t(255) : uint8_t((bx * 7 + by * 13 + int(c) * 101) & 255);
    };
    for (Channel c : cs) {
        std::vector<uint8_t> v(size_t(size.width) * size.height);
        // Halving x and y gives the four pixels of a 2 x 2 block the same value, so their average
        // is that value exactly and the test needs no tolerance.
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) v[size_t(y) * size.width + x] = block(c, x / 2, y / 2);
        setData(*plane.exclusiveData()->channelReadWrite(c), RectT<int>(0, 0, size.width, size.height), v.data(),
                unsigned(size.width));
    }
    raster->SetPlane(plane);
    raster->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Normal, 1.0f)));
    setBlend(*raster, d.colours, false);
    shared_ptr<Layer> l(raster);
    l->SetCommonVisible(true);
    d.data->internalAddLayer(l, 0, 0, InsertAbove);
    cSceneGraph g;
    g.SetSyncLevel(1);
    buildAndValidate(g, d);
    ASSERT_TRUE(g.IsValid());
    ASSERT_GE(g.Composite().levelCount(), 2);
    const PixelPlane& half = g.Composite().level(1).plane;
    ASSERT_EQ(half.size(), SizeT<int>(500, 350));
    for (Channel c : cs) {
        const auto got = Nemro::TestSupport::DenseChannel::fromChannel(*half.channelReadOnly(c));
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 500; ++x) ASSERT_EQ(got.value<uint8_t>(x, y), block(c, x, y)) << c << " " << x << "," << y;
    }
    // Dirt is kept per level: level 0 still has its own after level 1 has been rendered.
    EXPECT_FALSE(g.Composite().level(0).dirty.isEmpty());
    EXPECT_TRUE(g.Composite().level(1).dirty.isEmpty());
}

// A viewport makes validations asynchronous: the composite is rendered on the work thread at
// the viewport's level and installed in the image pyramid; Validate(false) then brings level 0.
struct FakeViewport : RenderViewport {
    // Plain fields the test sets directly; the graph reads them through the two overrides.
    double zoom = 1.0;
    RectT<double> view;
    double ImageZoom() const override { return zoom; }
    RectT<double> ImageViewRect() const override { return view; }
};

TEST(SceneGraphValidation, AsynchronousJobAtTheViewportLevel)
{
    app();
    const SizeT<int> size(700, 600);
    Doc d = makeDoc(size, TypeUInt8, true);
    Random rng(17);
    for (int i = 0; i < 3; ++i) {
        shared_ptr<Layer> l = randomRaster(d, rng, size);
        l->SetCommonVisible(true);
        d.data->internalAddLayer(l, 0, 0, InsertAbove);
    }
    cSceneGraph g;
    buildAndValidate(g, d);  // the first validation is synchronous: no matching image pyramid yet
    ASSERT_TRUE(g.IsValid());
    FakeViewport vp;
    vp.zoom = 0.5;
    vp.view = RectT<double>(10, 10, 200, 150);  // small: two passes
    // Attached after the synchronous validation, so the graph already has an image pyramid when
    // the next build asks for work.
    g.SetImageViewport(&vp);
    const DocumentData* validatedDoc = nullptr;
    QObject::connect(&g, &cSceneGraph::Validated, [&](const DocumentData* doc) { validatedDoc = doc; });

    Doc e = d;
    e.data = shared_ptr<DocumentData>(new DocumentData(*d.data));
    // The first id is the top-most layer of the new snapshot.
    const unsigned id = layerIds(*e.data->Root()).front();
    Layer* l = rwLayer(e.data, id);
    shared_ptr<LayerCombiner> c(new LayerCombiner(LayerCombiner::Multiply, 0.5f));
    l->SetCombiner(c);
    ActiveLayers active;
    g.BuildTree(e.data, 0, active, 1);
    QElapsedTimer t;
    t.start();
    // Events have to be processed for the result to arrive on this thread. The wait ends after 20
    // seconds at the latest, and the assertion after it tells success from a timeout.
    while (validatedDoc != e.data.get() && t.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    ASSERT_EQ(validatedDoc, e.data.get());
    EXPECT_TRUE(g.AsyncJob());
    // A zoom of 0.5 needs half resolution, so the pyramid's base is level 1 until full resolution
    // is asked for.
    EXPECT_EQ(g.ImagePyramid()->baseLevelIndex(), 1);
    // Level 1 of the composite equals a fresh graph's level 1 rendered synchronously there.
    g.Validate(false);
    EXPECT_EQ(g.ImagePyramid()->baseLevelIndex(), 0);
    cSceneGraph fresh;
    buildAndValidate(fresh, e);
    for (Channel ch : ChannelSet{int(Red), int(Alpha)}) {
        const auto a = Nemro::TestSupport::DenseChannel::fromChannel(*compositeOf(g).channelReadOnly(ch));
        const auto b = Nemro::TestSupport::DenseChannel::fromChannel(*compositeOf(fresh).channelReadOnly(ch));
        EXPECT_TRUE(a == b) << "channel " << ch;
    }
    // Stops the work while vp still exists: vp is declared after g, so it is destroyed before it.
    g.StopJobContext();
}

}  // namespace

namespace {

// The zoom and the view change before each build, so successive jobs can run at different levels
// and over different visible parts.
struct RandomViewport : RenderViewport {
    double zoom = 1.0;
    RectT<double> view;
    double ImageZoom() const override { return zoom; }
    RectT<double> ImageViewRect() const override { return view; }
};

// Random edits validated on the work thread at the level a random zoom picks, the visible part
// first; whenever the graph is valid again, full resolution equals a fresh render.
TEST(SceneGraphIncremental, AsynchronousEditsEqualAFreshRender)
{
    app();
    const SizeT<int> size(700, 520);
    Random rng(424242);
    Doc d = makeDoc(size, TypeUInt8, true);
    randomStack(d, rng, size, 0, 0);
    cSceneGraph g;
    // Validated before the viewport is attached, so the edits start from a complete composite.
    buildAndValidate(g, d);
    RandomViewport vp;
    g.SetImageViewport(&vp);
    for (int step = 0; step < 10; ++step) {
        std::string what;
        d = randomEdit(d, rng, &what);
        const int halvings = rng.uniform(0, 2);
        // The power picks 1, 0.5 or 0.25 and the factor lowers it a little: two halvings give a
        // zoom from 0.2 up to 0.25.
        vp.zoom = std::pow(0.5, halvings) * rng.uniformReal(0.8, 1.0);
        const RectT<int> r = rng.rect(RectT<int>(size), 0);
        vp.view = RectT<double>(r.left, r.top, r.right, r.bottom);
        ActiveLayers active;
        g.BuildTree(d.data, 0, active, rng.chance(0.5) ? 1 : 4);
        QElapsedTimer t;
        t.start();
        // Waits for validity instead of a particular snapshot. The viewport's level may be coarse,
        // so full resolution is compared only after the Validate(false) below.
        while (!g.IsValid() && t.elapsed() < 20000) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        ASSERT_TRUE(g.IsValid()) << "step " << step;
        EXPECT_TRUE(g.AsyncJob()) << "step " << step;
        if (rng.chance(0.5)) continue;  // let dirt of coarser and finer levels pile up
        g.Validate(false);
        cSceneGraph fresh;
        buildAndValidate(fresh, d);
        ChannelSet all = d.colours;
        all.addChannel(Alpha);
        for (Channel ch : all)
            ASSERT_TRUE(Nemro::TestSupport::sameSamples(
                *compositeOf(g).channelReadOnly(ch),
                Nemro::TestSupport::DenseChannel::fromChannel(*compositeOf(fresh).channelReadOnly(ch))))
                << "channel " << ch << " step " << step << " " << what;
    }
    // The viewport is destroyed before the graph here too, so the job context is stopped first.
    g.StopJobContext();
}

}  // namespace

}  // namespace SceneGraphTestLocal
