// Layer effects and adjustment layers in the scene graph. The effects and the adjustment are
// small ones of the test's own: an offset shadow below the layer, a stroke above it that widens
// the layer's alpha (a dilation), an invert adjustment working in the document's format, in
// float, or without Alpha. The composite is compared with a double-precision reference, and
// incremental validation after random edits with a fresh render, pixel for pixel.
#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>
#include <cmath>
#include <algorithm>
#include <cstring>

#include "datastorage/pixels/PlaneTransfer.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/LayerEffectsRelief.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/scenegraph/SceneNodes.h"
#include "support/DenseChannel.h"
#include "support/Random.h"

#include "SceneTestSupport.h"

namespace SceneEffectsTestLocal {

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

// Full scale of a sample type in code values. Whatever is not one of the two integer types counts
// as float, whose full scale is 1.0.
double maxOf(int t) { return t == TypeUInt8 ? 255.0 : (t == TypeUInt16 ? 65535.0 : 1.0); }

// Gives the value that is left after storing v in a channel of type t. The reference runs its
// results through this after a blend, so it carries the rounding of stored samples along instead
// of staying in pure double precision.
double quantize(int t, double v)
{
    // Float goes through single precision and is not clamped here, whereas writeRect clamps float
    // samples to 0..1 as well.
    if (t == TypeFloat) return double(float(v));
    const double m = maxOf(t);
    // For 8 bits, 0.5 becomes round(127.5) / 255 = 128 / 255, about 0.50196; 1.2 is clamped and
    // comes back as 1.0.
    return std::round(std::clamp(v, 0.0, 1.0) * m) / m;
}

// A rectangle of a channel as fractions of its maximum, and back.
std::vector<double> readRect(const DataChannel& c, const RectT<int>& r)
{
    // The result is row by row without gaps: the pixel x columns and y rows from the rectangle's
    // corner is at y * w + x. The index sums of the effects and of the reference rely on this
    // layout.
    const int w = r.width(), h = r.height(), es = c.elementSize();
    std::vector<unsigned char> buf(size_t(w) * h * es);
    getData(c, r, buf.data(), unsigned(w * es));
    std::vector<double> v(size_t(w) * h);
    for (size_t i = 0; i < v.size(); ++i) {
        // The bytes are copied into a typed variable below because a byte buffer must not be read
        // through a uint16_t or float pointer.
        const unsigned char* p = &buf[i * es];
        if (c.type() == TypeUInt8) v[i] = p[0] / 255.0;
        else if (c.type() == TypeUInt16) { uint16_t s; std::memcpy(&s, p, 2); v[i] = s / 65535.0; }
        else { float f; std::memcpy(&f, p, 4); v[i] = f; }
    }
    return v;
}

// The inverse of readRect: v holds fractions in the same row order. It must have exactly width x
// height entries, since the buffer is sized from the rectangle while the loop runs over v.
void writeRect(DataChannel& c, const RectT<int>& r, const std::vector<double>& v)
{
    const int w = r.width(), h = r.height(), es = c.elementSize();
    std::vector<unsigned char> buf(size_t(w) * h * es);
    for (size_t i = 0; i < v.size(); ++i) {
        unsigned char* p = &buf[i * es];
        // Values outside 0..1 are cut off for float channels too, so an effect or adjustment that
        // writes through here cannot leave an overshoot in the plane.
        const double x = std::clamp(v[i], 0.0, 1.0);
        if (c.type() == TypeUInt8) p[0] = uint8_t(std::lround(x * 255));
        else if (c.type() == TypeUInt16) { uint16_t s = uint16_t(std::lround(x * 65535)); std::memcpy(p, &s, 2); }
        else { float f = float(x); std::memcpy(p, &f, 4); }
    }
    // The stride is again the bare row length in bytes, matching how the buffer was filled.
    setData(c, r, buf.data(), unsigned(w * es));
}

// Moves the four edges outwards by d. The result may reach past a plane, so the callers that read
// or write pixels with it intersect it with the plane first.
RectT<int> grown(RectT<int> r, int d) { return RectT<int>(r.left - d, r.top - d, r.right + d, r.bottom + d); }

// ---------------------------------------------------------------------------------------------
// Test effects

constexpr double kShadowColour[3] = {0.2, 0.1, 0.6};
// Both colour tables have three entries in the order in which the colour channels are iterated.
constexpr double kStrokeColour[3] = {0.9, 0.8, 0.1};

// Below the layer: the layer's alpha moved by (dx, dy), in one colour.
class ShadowEffect : public LayerEffect {
public:
    // The offset is in pixels at scale 1; Apply and ExpandSourceBounds multiply it by their scale
    // and round it.
    int dx = 3, dy = 5;
    // Held by pointer, so a plain copy of the effect would share it; Clone therefore makes a new
    // one.
    shared_ptr<LayerCombiner> combiner{new LayerCombiner(LayerCombiner::Normal, 0.75f)};

    int Type() const override { return 2; }
    // The priority decides the side of the layer: in the node tests below, this effect turns up in
    // mEffectNodes[0] and the stroke, with Above, in mEffectNodes[1].
    ePriority Priority() const override { return Below; }
    Scriptable* Clone() const override
    {
        auto* e = new ShadowEffect(*this);
        // Without a combiner of its own, a clone edited later would change the opacity of the
        // effect it was cloned from, which another document snapshot may still use.
        e->combiner = shared_ptr<LayerCombiner>(new LayerCombiner(*combiner));
        return e;
    }
    bool IsEqualParameters(const LayerEffect* other) const override
    {
        // The cast gives null for an effect of another class and for a null pointer, so both
        // compare as unequal.
        const auto* o = dynamic_cast<const ShadowEffect*>(other);
        return o && o->dx == dx && o->dy == dy && combiner->IsEqualParameters(o->combiner.get());
    }
    void EvalLayerDirty(const RectT<int>& rect, const ChannelSet& channels, ChannelsDirty& dirty) const override
    {
        // The moved region is a copy that is added to the dirt already there. A changed layer
        // pixel at (10, 10) thus stays dirty in place and, with the default offset, also dirties
        // (13, 15), where its shadow falls.
        tRegion<int> r = dirty.TotalDirty();
        r.translate(PointT<int>(dx, dy));
        // Clipping comes after the move: a change near the edge may have its shadow outside rect,
        // and then nothing is added.
        r.ClipTo(rect);
        ChannelSet s = channels;
        // The shadow's shape lives in its alpha, so Alpha is marked even when the caller's
        // channels leave it out.
        s.addChannel(Alpha);
        if (!r.isEmpty()) dirty.Include(s, r);
    }
    // Goes the opposite way to EvalLayerDirty: to draw rect, the effect reads the layer's alpha at
    // rect minus the offset.
    RectT<int> ExpandSourceBounds(const RectT<int>& rect, float scale) const override
    {
        // lround takes halves away from zero: at scale 0.5 the default offset (3, 5) becomes (2,
        // 3). Apply must round in the same way, or the area asked for and the area read would
        // differ by a pixel.
        const int sx = int(std::lround(dx * scale)), sy = int(std::lround(dy * scale));
        return RectT<int>(rect.left - sx, rect.top - sy, rect.right - sx, rect.bottom - sy);
    }
    void Apply(const ChannelsDirty& dirty, const DataChannel& alpha, float scale, PixelPlane& output,
               RectT<int>& bounds, const std::atomic<int>& stop, BufferMgr&) const override
    {
        const int sx = int(std::lround(dx * scale)), sy = int(std::lround(dy * scale));
        const RectT<int> plane(output.size());
        // The bounds come in as those of the source and leave as the union of source and moved
        // source, cut to the plane. Empty bounds stay empty, because there is nothing to cast a
        // shadow.
        if (!bounds.isEmpty()) bounds = (bounds | RectT<int>(bounds.left + sx, bounds.top + sy, bounds.right + sx,
                                                             bounds.bottom + sy)) & plane;
        for (const RectT<int>& r0 : dirty.TotalDirty()) {
            // Giving up here leaves the remaining rectangles of the region unwritten, so after a
            // stop the output is not complete.
            if (stop) return;
            const RectT<int> r = r0 & plane;
            if (r.isEmpty()) continue;
            // src has the size of r but sits where the shadow comes from; it may lie partly or
            // wholly outside the alpha channel, hence the separate rectangle for the part that can
            // be read.
            const RectT<int> src(r.left - sx, r.top - sy, r.right - sx, r.bottom - sy);
            const RectT<int> inside = src & RectT<int>(alpha.size());
            // Starts at 0, so output pixels whose source lies outside the alpha channel get no
            // shadow.
            std::vector<double> a(size_t(r.width()) * r.height(), 0.0);
            if (!inside.isEmpty()) {
                const std::vector<double> s = readRect(alpha, inside);
                // The loops run in source coordinates, and the target index counts from src.left.
                // With sx = 3 and r.left = 0, src.left is -3, so source column 10 lands in output
                // column 13.
                for (int y = inside.top; y < inside.bottom; ++y)
                    for (int x = inside.left; x < inside.right; ++x)
                        a[size_t(y - src.top) * r.width() + (x - src.left)] =
                            s[size_t(y - inside.top) * inside.width() + (x - inside.left)];
            }
            // The whole rectangle is written, zeros included; this is what removes a shadow that
            // was there before an edit.
            writeRect(*output.channelReadWrite(Alpha), r, a);
            // The colour is flat over the rectangle and the alpha alone gives the shape. The index
            // stops at 2, so a plane with more than three colour channels repeats the last entry
            // instead of reading past the table.
            int i = 0;
            for (Channel c : output.channelSet(FilterColor))
                writeRect(*output.channelReadWrite(c), r,
                          std::vector<double>(a.size(), kShadowColour[std::min(i++, 2)]));
        }
    }
    shared_ptr<LayerCombiner> Combiner() const override { return combiner; }
};

// Lays the colour on at full strength and sets the alpha from the coverage: what a stroke's
// combiner does, so that the stroke widens the layer's alpha.
class StrokeCombiner : public LayerCombiner {
public:
    // Normal at full opacity, so that the coverage passed to Apply is the sole weight of the
    // stroke colour.
    StrokeCombiner() : LayerCombiner(LayerCombiner::Normal, 1.0f) {}
    Scriptable* Clone() const override { return new StrokeCombiner(*this); }
    void Apply(PixelPlane& destination, const tRegion<int>& region, const PixelPlane& source,
               const PointT<int>& offset, const ChannelSet& channels, const DataChannel* coverage,
               bool atOffset) const override
    {
        // The base class lays the colour on first, while the destination still has the layer's own
        // alpha. The reference does the same: its colour formula uses the alpha from before the
        // stroke, and the widened alpha is set last.
        LayerCombiner::Apply(destination, region, source, offset, channels, coverage, atOffset);
        DataChannel* a = destination.channelReadWrite(Alpha);
        // Without an Alpha channel there is nothing to widen, and without coverage there is no
        // amount to widen it by; the colour laid on above stays in both cases.
        if (!a || !coverage) return;
        for (const RectT<int>& r0 : region) {
            // The coverage is read with the destination's own coordinates, so it must be aligned
            // with the destination and reach over this rectangle; the offset applies to the source
            // plane, not to it.
            const RectT<int> r = r0 & RectT<int>(a->size());
            if (r.isEmpty()) continue;
            std::vector<double> d = readRect(*a, r);
            const std::vector<double> m = readRect(*coverage, r);
            // Union of coverage and alpha: an empty pixel under full coverage goes from 0 to 1,
            // and 0.5 under 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. The alpha can grow but not shrink.
            for (size_t i = 0; i < d.size(); ++i) d[i] = m[i] + (1 - m[i]) * d[i];
            writeRect(*a, r, d);
        }
    }
};

// Above the layer: a band of colour whose coverage is the layer's alpha dilated by `radius`.
class StrokeEffect : public LayerEffect {
public:
    // Half the side of a square window: the band reaches radius pixels to each side and into the
    // corners, so radius 2 looks at 5 x 5 pixels.
    int radius = 2;
    shared_ptr<LayerCombiner> combiner{new StrokeCombiner};

    int Type() const override { return 7; }
    ePriority Priority() const override { return Above; }
    Scriptable* Clone() const override
    {
        auto* e = new StrokeEffect(*this);
        // Replaces the pointer that the copy constructor shared between the two effects.
        e->combiner = shared_ptr<LayerCombiner>(new StrokeCombiner);
        return e;
    }
    bool IsEqualParameters(const LayerEffect* other) const override
    {
        const auto* o = dynamic_cast<const StrokeEffect*>(other);
        // The combiner is left out of the comparison; a difference in its settings alone would go
        // unnoticed here.
        return o && o->radius == radius;
    }
    // Tells the graph that this effect alters the alpha of the layer itself. The layer's cache
    // then keeps Extra beside Alpha, as the cache size test below checks.
    bool IsChangedSourceAlpha() const override { return true; }
    void EvalLayerDirty(const RectT<int>& rect, const ChannelSet& channels, ChannelsDirty& dirty) const override
    {
        tRegion<int> r = dirty.TotalDirty();
        // A changed alpha value can alter the maximum of pixels up to radius away, so the dirt is
        // widened by that much: with radius 2, a change at column 10 dirties columns 8 to 12.
        r = r.adjusted(radius, radius);
        r.ClipTo(rect);
        ChannelSet s = channels;
        s.addChannel(Alpha);
        if (!r.isEmpty()) dirty.Include(s, r);
    }
    // The scale is ignored here and in Apply, so the radius counts pixels of whatever plane is
    // being drawn, also at a reduced scale. The two must treat it alike, or Apply would read alpha
    // that was not asked for.
    RectT<int> ExpandSourceBounds(const RectT<int>& rect, float) const override { return grown(rect, radius); }
    void Apply(const ChannelsDirty& dirty, const DataChannel& alpha, float, PixelPlane& output, RectT<int>& bounds,
               const std::atomic<int>& stop, BufferMgr&) const override
    {
        const RectT<int> plane(output.size());
        // The band adds radius pixels of coverage on each side; empty bounds are left alone, since
        // growing them would invent an area without content.
        if (!bounds.isEmpty()) bounds = grown(bounds, radius) & plane;
        for (const RectT<int>& r0 : dirty.TotalDirty()) {
            if (stop) return;
            const RectT<int> r = r0 & plane;
            if (r.isEmpty()) continue;
            // Reads a margin of radius around the output, cut to the alpha channel. Pixels beyond
            // that channel therefore do not count, which is the same as taking them as 0.
            const RectT<int> src = grown(r, radius) & RectT<int>(alpha.size());
            const std::vector<double> s = readRect(alpha, src);
            std::vector<double> m(size_t(r.width()) * r.height(), 0.0);
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    // Dilation by brute force: the largest alpha in the window becomes the
                    // coverage. The upper limits are exclusive, hence the + 1; for radius 1 at x =
                    // 0 the columns run from 0 to 1.
                    double v = 0;
                    for (int yy = std::max(y - radius, src.top); yy < std::min(y + radius + 1, src.bottom); ++yy)
                        for (int xx = std::max(x - radius, src.left); xx < std::min(x + radius + 1, src.right); ++xx)
                            v = std::max(v, s[size_t(yy - src.top) * src.width() + (xx - src.left)]);
                    // Goes into a separate array, so that later pixels still see the layer's alpha
                    // and not coverage that was already widened.
                    m[size_t(y - r.top) * r.width() + (x - r.left)] = v;
                }
            // As with the shadow, the coverage is the output's alpha and the colour below is flat
            // over the rectangle.
            writeRect(*output.channelReadWrite(Alpha), r, m);
            int i = 0;
            for (Channel c : output.channelSet(FilterColor))
                writeRect(*output.channelReadWrite(c), r, std::vector<double>(m.size(), kStrokeColour[std::min(i++, 2)]));
        }
    }
    shared_ptr<LayerCombiner> Combiner() const override { return combiner; }
};

// Inverts the colour channels. Working format: 0 the document's, 1 another sample type, 2 the
// colour channels without Alpha.
class InvertAdjustment : public Adjustment {
public:
    // Part of IsEqualParameters, so changing it counts as a change of the adjustment although the
    // inverted values are meant to be the same in the three settings.
    int format = 0;
    int Type() const override { return 5; }
    Scriptable* Clone() const override { return new InvertAdjustment(*this); }
    bool IsEqualParameters(const Adjustment* other) const override
    {
        const auto* o = dynamic_cast<const InvertAdjustment*>(other);
        return o && o->format == format;
    }
    // Receives the document's format and changes it in place to the one the adjustment wants. The
    // result is true only if something was changed.
    bool MakeOriginDataFormat(ChannelSet& channels, ChannelType& type, ProfilePtr&) const override
    {
        if (format == 1) {
            // Picks a type that surely differs from the document's: float documents work in 16
            // bits, the integer ones in float. The conversion there and back is thereby exercised
            // at any depth.
            type = type == TypeFloat ? TypeUInt16 : TypeFloat;
            return true;
        }
        // If there is no Alpha to remove, the format is already the wanted one and the method
        // falls through to false.
        if (format == 2 && channels.contains(Alpha)) {
            channels.removeChannel(Alpha);
            return true;
        }
        return false;
    }
    void Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty, int, ProgressData*,
               BufferMgr&) const override
    {
        // Alpha is outside the colour filter, so an adjustment leaves it untouched, even in the
        // formats that carry it.
        for (Channel c : destination.channelSet(FilterColor)) {
            // The dirt is kept per channel: a channel that is not dirty keeps its earlier result,
            // and a dirty one is redone in its own region rather than in the total one.
            if (!dirty.channels().contains(c)) continue;
            for (const RectT<int>& r0 : dirty[c]) {
                const RectT<int> r = r0 & RectT<int>(destination.size());
                if (r.isEmpty()) continue;
                std::vector<double> v = readRect(*source.channelReadOnly(c), r);
                // 0.2 becomes 0.8. Float samples outside 0..1 would leave the range here and are
                // clamped by writeRect.
                for (double& x : v) x = 1.0 - x;
                writeRect(*destination.channelReadWrite(c), r, v);
            }
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Documents

struct Doc {
    // A handle: copying a Doc makes both copies refer to the same data. To edit a copy
    // independently, a new DocumentData must be made from the old one, as randomEdit does.
    shared_ptr<DocumentData> data;
    // Colour channels without Alpha; the helpers add Alpha where they need it.
    ChannelSet colours = ChannelSet::standardChannels(ColorSpaceRGB, false);
    int type = TypeUInt8;
};

// An empty RGB document with Alpha; layers are added by the caller.
Doc makeDoc(SizeT<int> size, int type)
{
    Doc d;
    d.data = shared_ptr<DocumentData>(new DocumentData);
    d.data->SetChannelSet(ChannelSet::standardChannels(ColorSpaceRGB, true));
    d.data->SetChannelType(ChannelType(type));
    d.data->SetSize(size);
    d.type = type;
    return d;
}

// Fills the whole channel with values from lo to hi. With lo equal to hi the channel becomes
// uniform, which is how raster makes an opaque alpha.
void randomize(DataChannel& c, Random& rng, double lo = 0.0, double hi = 1.0)
{
    // The tile counts below are rounded up, so a width of 65 gives two columns of tiles, the
    // second one pixel wide.
    const RectT<int> all(c.size());
    std::vector<double> v(size_t(all.width()) * all.height());
    // Flat 64 x 64 tiles and varied ones.
    for (int ty = 0; ty < (all.height() + 63) / 64; ++ty)
        for (int tx = 0; tx < (all.width() + 63) / 64; ++tx) {
            // Half of the tiles are flat, so that both uniform and varied tiles take part in the
            // blending.
            const bool flat = rng.chance(0.5);
            // Three in ten tiles take hi exactly, which gives fully opaque or full-scale flat
            // tiles that a random real would hardly hit. The value is drawn for varied tiles too,
            // but not used there.
            const double one = rng.chance(0.3) ? hi : rng.uniformReal(lo, hi);
            for (int y = ty * 64; y < std::min(all.height(), ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(all.width(), tx * 64 + 64); ++x)
                    v[size_t(y) * all.width() + x] = flat ? one : rng.uniformReal(lo, hi);
        }
    writeRect(c, all, v);
}

// The mask takes effect only when Mask is among the blend channels; the reference looks at the
// same set, so a layer that gets a mask needs this call with true.
void setBlend(Layer& l, bool useMask)
{
    ChannelSet b = ChannelSet::standardChannels(ColorSpaceRGB, true);
    if (useMask) b.addChannel(Mask);
    l.SetBlendChannels(b);
}

// The plane has the size of place, and the offset puts it into the document, so place may reach
// past the document's edges. The new layer is owned by the handle returned.
shared_ptr<Layer> raster(const Doc& d, Random& rng, RectT<int> place, bool opaque)
{
    auto* l = new RasterLayer;
    ChannelSet cs = d.colours;
    cs.addChannel(Alpha);
    PixelPlane::shared_ptr_t plane(new PixelPlane(cs, d.type, place.size()));
    // The channels draw from one generator in turn, so their order and the size decide the
    // content; an equal seed with equal calls gives an equal layer.
    for (Channel c : cs) randomize(*plane.exclusiveData()->channelReadWrite(c), rng, c == Alpha && opaque ? 1.0 : 0.0);
    l->SetPlane(plane);
    l->SetOffset(PointT<int>(place.left, place.top));
    l->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Normal, 1.0f)));
    setBlend(*l, false);
    return shared_ptr<Layer>(l);
}

// As large as the document and 8 bits deep whatever the document's type, so mask and layer alpha
// may have different depths.
DataChannel::shared_ptr_t randomMask(SizeT<int> size, Random& rng)
{
    DataChannel::shared_ptr_t m(new DataChannel(size, TypeUInt8));
    randomize(*m.exclusiveData(), rng);
    return m;
}

// A backdrop layer, a layer with a shadow and a stroke (each maybe), an adjustment layer and a
// half-transparent layer on top.
Doc effectsStack(SizeT<int> size, int type, Random& rng, std::vector<unsigned>& ids)
{
    // The ids are appended from bottom to top: 0 the backdrop, 1 the layer with effects, 2 the
    // adjustment, 3 the top layer. randomEdit indexes them in this order and casts without a
    // check, so the order must stay and the list must come in empty.
    Doc d = makeDoc(size, type);
    const RectT<int> all(size);
    shared_ptr<Layer> back = raster(d, rng, all, true);
    ids.push_back(d.data->internalAddLayer(back, 0, 0, InsertAbove));
    // The place may hang over the edges. At width 130 with w = 100, x goes from -3 to 80, so up to
    // 50 columns lie outside; in a 1 x 1 document the layer can miss the canvas entirely.
    const int w = rng.uniform(1, size.width), h = rng.uniform(1, size.height);
    const int x = rng.uniform(-3, size.width - w / 2), y = rng.uniform(-3, size.height - h / 2);
    shared_ptr<Layer> fx = raster(d, rng, RectT<int>(x, y, x + w, y + h), false);
    // Both steps belong together: the mask itself and Mask in the blend channels.
    if (rng.chance(0.3)) {
        fx->SetMask(randomMask(size, rng));
        setBlend(*fx, true);
    }
    if (rng.chance(0.3))
        fx->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Multiply, 0.8f)));
    // Either effect, both or none may be present, so later code must not assume a position in the
    // list.
    if (rng.chance(0.8)) {
        auto* s = new ShadowEffect;
        s->dx = rng.uniform(-4, 6);
        s->dy = rng.uniform(-4, 6);
        fx->AddEffect(shared_ptr<LayerEffect>(s), 0);
    }
    if (rng.chance(0.7)) {
        auto* s = new StrokeEffect;
        s->radius = rng.uniform(1, 3);
        // Appended at the end, at index 0 or 1 depending on whether the shadow was added.
        fx->AddEffect(shared_ptr<LayerEffect>(s), int(fx->Effects().size()));
    }
    ids.push_back(d.data->internalAddLayer(fx, 0, 0, InsertAbove));
    auto* adj = new AdjustLayer;
    auto* inv = new InvertAdjustment;
    // The draw includes both ends, so the three working formats are about equally likely.
    inv->format = rng.uniform(0, 2);
    adj->SetAdjustment(shared_ptr<Adjustment>(inv));
    adj->SetCombiner(shared_ptr<LayerCombiner>(
        new LayerCombiner(rng.chance(0.7) ? LayerCombiner::Normal : LayerCombiner::Multiply,
                          rng.chance(0.5) ? 1.0f : float(rng.uniformReal(0.2, 1.0)))));
    const bool adjMask = rng.chance(0.5);
    if (adjMask) adj->SetMask(randomMask(size, rng));
    setBlend(*adj, adjMask);
    // Takes ownership of the raw pointer once the layer is set up.
    shared_ptr<Layer> adjHandle(adj);
    ids.push_back(d.data->internalAddLayer(adjHandle, 0, 0, InsertAbove));
    // Covers the right half, so the adjustment's result can be seen both directly and through
    // another layer. At width 1 the half is 0 and the layer covers the one pixel.
    shared_ptr<Layer> top = raster(d, rng, RectT<int>(size.width / 2, 0, size.width, size.height), false);
    top->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Normal, 0.5f)));
    ids.push_back(d.data->internalAddLayer(top, 0, 0, InsertAbove));
    return d;
}

// ---------------------------------------------------------------------------------------------
// The reference

struct Px {
    // Colour is straight, not multiplied by alpha, and in fractions of full scale; a new pixel is
    // transparent black.
    double c[3] = {0, 0, 0};
    double a = 0;
};

// A slow renderer of its own for the stack that effectsStack builds. render goes through the
// layers from the bottom and blends each visible one into img, rounding to the document's type
// after each blend. It knows the test's own effects and the invert adjustment, so it cannot judge
// other ones.
struct Reference {
    SizeT<int> size;
    int type;
    std::vector<Px> img;

    // Any mode other than Multiply is treated as Normal, so a stack with, say, Dissolve has no
    // valid reference here.
    double blend(int mode, double cb, double cs) const { return mode == LayerCombiner::Multiply ? cb * cs : cs; }

    // Blends colour cs with alpha sa and opacity k over b. The sum has three parts: backdrop
    // alone, source alone, and the overlap, where the mode applies; dividing by the new alpha
    // makes the colour straight again.
    void over(Px& b, const double* cs, double sa, int mode, double k) const
    {
        // Over an opaque 0.2, a source of 0.8 with fa = 0.5 gives 0.5 * 0.2 + 0.5 * 0.8 = 0.5 in
        // Normal, and 0.5 * 0.2 + 0.5 * 0.16 = 0.18 in Multiply; ar stays 1.
        const double fa = sa * k, ab = b.a, ar = ab + fa - ab * fa;
        // If both alphas are 0 the colour is kept, which avoids a division by zero. b.a must still
        // be the old value in this loop and is replaced after it.
        for (int i = 0; i < 3; ++i)
            b.c[i] = quantize(type, ar == 0 ? b.c[i]
                                            : ((1 - fa) * ab * b.c[i] + fa * (1 - ab) * cs[i] +
                                               fa * ab * blend(mode, b.c[i], cs[i])) / ar);
        b.a = quantize(type, ar);
    }

    // Mask value at a document position. No mask and a position outside the mask both give 0, so
    // the layer is hidden there.
    static double maskAt(const Layer& l, int x, int y)
    {
        if (!l.HasMask()) return 0;
        // The position is moved into the mask's own coordinates and read as a rectangle of one
        // pixel.
        const RectT<int> r(x - l.MaskOffset().x, y - l.MaskOffset().y, x - l.MaskOffset().x + 1,
                           y - l.MaskOffset().y + 1);
        if ((r & RectT<int>(l.Mask()->size())).isEmpty()) return 0;
        return readRect(*l.Mask(), r)[0];
    }

    void rasterLayer(const Layer& l)
    {
        const int W = size.width, H = size.height;
        const PixelPlane& p = l.RasterPlane();
        const RectT<int> pr(p.size());
        // Having a mask is not enough: without Mask in the blend channels it is ignored.
        const bool useMask = l.BlendChannels().contains(Mask) && l.HasMask();
        std::vector<std::vector<double>> colour;
        for (Channel c : p.channelSet(FilterColor)) colour.push_back(readRect(*p.channelReadOnly(c), pr));
        const std::vector<double> alpha = readRect(*p.channelReadOnly(Alpha), pr);
        // The layer in document coordinates: colours and alpha (after the mask).
        std::vector<Px> L(size_t(W) * H);
        // Layer pixels outside the canvas are dropped at this point, so in the reference they cast
        // no shadow and widen no stroke.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int lx = x - l.Offset().x, ly = y - l.Offset().y;
                // Outside the plane the entry keeps its transparent default.
                if (lx < 0 || ly < 0 || lx >= pr.width() || ly >= pr.height()) continue;
                Px& q = L[size_t(y) * W + x];
                const size_t i = size_t(ly) * pr.width() + lx;
                for (int c = 0; c < 3; ++c) q.c[c] = colour[size_t(c)][i];
                // The masked alpha is rounded before the effects read it: in 8 bits, 200 under a
                // mask of 100 gives 200 * 100 / 255 = 78.4, stored as 78.
                q.a = useMask ? quantize(type, alpha[i] * maskAt(l, x, y)) : alpha[i];
            }
        const ShadowEffect* shadow = nullptr;
        const StrokeEffect* stroke = nullptr;
        // Both switches count, the one for the layer's effects as a whole and the one of the
        // single effect.
        if (!l.IsAllEffectsDisabled())
            for (const auto& e : l.Effects()) {
                if (e->IsDisabled()) continue;
                // One effect of a kind is kept; with several, the last enabled one in the list
                // would win.
                if (auto* s = dynamic_cast<const ShadowEffect*>(e.get())) shadow = s;
                if (auto* s = dynamic_cast<const StrokeEffect*>(e.get())) stroke = s;
            }
        // The shadow goes straight into the backdrop before the layer is blended. It also has to
        // come before the stroke step, because it is cast by the layer's alpha without the
        // widening.
        if (shadow)
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const int sx = x - shadow->dx, sy = y - shadow->dy;
                    // Fetches the alpha the shadow comes from; a source position off the canvas
                    // counts as transparent.
                    const double a = (sx < 0 || sy < 0 || sx >= W || sy >= H) ? 0.0 : L[size_t(sy) * W + sx].a;
                    over(img[size_t(y) * W + x], kShadowColour, a, LayerCombiner::Normal,
                         shadow->combiner->OpacityCoeff());
                }
        if (stroke) {
            const int r = stroke->radius;
            // Results go to a copy: writing into L would let the next pixels see alpha that was
            // already widened, and the band would creep across the canvas.
            std::vector<Px> S = L;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    double m = 0;
                    // Limits are inclusive here and cut at the canvas, giving the same square
                    // window as StrokeEffect::Apply.
                    for (int yy = std::max(0, y - r); yy <= std::min(H - 1, y + r); ++yy)
                        for (int xx = std::max(0, x - r); xx <= std::min(W - 1, x + r); ++xx)
                            m = std::max(m, L[size_t(yy) * W + xx].a);
                    Px& q = S[size_t(y) * W + x];
                    // The stroke colour is laid over the layer's pixel with coverage m. For a0 = 0
                    // and m = 1 the result is the pure stroke colour; with both at 0 the colour is
                    // left as it is.
                    const double a0 = q.a, ar = a0 + m - a0 * m;
                    for (int c = 0; c < 3; ++c)
                        q.c[c] = quantize(type, ar == 0 ? q.c[c] : (m * kStrokeColour[c] + (1 - m) * a0 * q.c[c]) / ar);
                    q.a = quantize(type, m + (1 - m) * a0);
                }
            L.swap(S);
        }
        // The layer, now with its stroke, goes over the backdrop with its own mode and opacity, so
        // these act on the stroke as well.
        for (size_t i = 0; i < L.size(); ++i)
            over(img[i], L[i].c, L[i].a, l.Combiner()->Mode(), l.Combiner()->OpacityCoeff());
    }

    void adjustLayer(const AdjustLayer& l)
    {
        // An adjustment layer without an adjustment leaves the picture unchanged.
        if (!l.GetAdjustment()) return;
        const bool useMask = l.BlendChannels().contains(Mask);
        const int mode = l.Combiner()->Mode();
        const double k = l.Combiner()->OpacityCoeff();
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                Px& b = img[size_t(y) * size.width + x];
                // The mask scales the opacity pixel by pixel; if Mask is not used, the layer acts
                // on the whole canvas.
                const double fa = (useMask ? maskAt(l, x, y) : 1.0) * k;
                // Mixes the colour with its inverse and leaves alpha as it is. For 0.4 at fa = 1,
                // Normal gives 0.6 and Multiply 0.4 * 0.6 = 0.24. The working format is not looked
                // at, so its conversion error has to fit into the tolerance.
                for (int c = 0; c < 3; ++c)
                    b.c[c] = quantize(type, (1 - fa) * b.c[c] + fa * blend(mode, b.c[c], 1.0 - b.c[c]));
            }
    }

    void render(const DocumentData& d)
    {
        img.assign(size_t(size.width) * size.height, Px());
        // The first child is the topmost, hence the reverse walk: a layer must be blended after
        // those beneath it.
        const auto& kids = d.Root()->GetChildren();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            const Layer& l = **it;
            // A hidden layer drops out together with its effects.
            if (!l.IsCommonVisible()) continue;
            if (l.Type() == LayerTypeAdjustment) adjustLayer(static_cast<const AdjustLayer&>(l));
            else rasterLayer(l);
        }
    }
};

// Worst difference in code values: colour weighted by the reference alpha, alpha plain.
double compare(const std::vector<Px>& ref, const PixelPlane& got, int type, std::string* where)
{
    // Float has no code values, so its error is measured in steps of 16 bits.
    const double code = type == TypeFloat ? 1.0 / 65535.0 : 1.0 / maxOf(type);
    const RectT<int> all(got.size());
    const std::vector<double> a = readRect(*got.channelReadOnly(Alpha), all);
    std::vector<std::vector<double>> cs;
    for (Channel c : ChannelSet::standardChannels(ColorSpaceRGB, false)) cs.push_back(readRect(*got.channelReadOnly(c), all));
    double worst = 0;
    for (size_t i = 0; i < ref.size(); ++i) {
        double e = std::abs(a[i] - ref[i].a) / code;
        // Weighting keeps invisible colour from failing the test: 10 codes off at alpha 0.1 counts
        // as 1, and at alpha 0 any colour is accepted.
        for (size_t c = 0; c < 3; ++c) e = std::max(e, std::abs(cs[c][i] - ref[i].c[c]) * ref[i].a / code);
        if (e > worst) {
            worst = e;
            // Position as "x,y" of the worst pixel so far. The string is left alone if nothing
            // differs, and a null pointer is allowed.
            if (where) *where = std::to_string(i % size_t(all.width())) + "," + std::to_string(i / size_t(all.width()));
        }
    }
    return worst;
}

// Level 0 is the full resolution. The reference points into the graph, so it must not outlive it.
const PixelPlane& compositeOf(const cSceneGraph& g) { return g.Composite().level(0).plane; }

// Takes the document into the graph and brings the composite up to date before returning, so
// pixels can be compared right after. On a graph that already holds a tree this is the incremental
// path; on a new one it is a full render.
void buildAndValidate(cSceneGraph& g, const Doc& d, int mode = 1)
{
    ActiveLayers active;
    g.BuildTree(d.data, 0, active, mode);
    g.Validate(false);
}

// Exact comparison of the full-resolution composites, colour and Alpha. A tolerance would hide
// stale tiles whose error is small. The string is written only on a difference and must not be
// null.
bool samePixels(const cSceneGraph& a, const cSceneGraph& b, std::string* which)
{
    for (Channel ch : ChannelSet::standardChannels(ColorSpaceRGB, true))
        if (!Nemro::TestSupport::sameSamples(*compositeOf(a).channelReadOnly(ch),
                                             Nemro::TestSupport::DenseChannel::fromChannel(
                                                 *compositeOf(b).channelReadOnly(ch)))) {
            *which = "channel " + std::to_string(ch);
            // The remaining work is for the message: the first differing pixel in row order and,
            // for that pixel, the values of the four channels in both graphs.
            const RectT<int> all(compositeOf(a).size());
            const auto va = readRect(*compositeOf(a).channelReadOnly(ch), all);
            const auto vb = readRect(*compositeOf(b).channelReadOnly(ch), all);
            for (size_t i = 0; i < va.size(); ++i)
                if (va[i] != vb[i]) {
                    *which += " first at " + std::to_string(i % size_t(all.width())) + "," +
                              std::to_string(i / size_t(all.width())) + " " + std::to_string(va[i]) + " vs " +
                              std::to_string(vb[i]);
                    // Carries just the position; the rectangle that is read is the one-pixel one
                    // made from it.
                    const RectT<int> px(int(i % size_t(all.width())), int(i / size_t(all.width())), 0, 0);
                    const RectT<int> one(px.left, px.top, px.left + 1, px.top + 1);
                    for (Channel k : ChannelSet::standardChannels(ColorSpaceRGB, true))
                        *which += " [" + std::to_string(k) + ": " +
                                  std::to_string(readRect(*compositeOf(a).channelReadOnly(k), one)[0]) + " " +
                                  std::to_string(readRect(*compositeOf(b).channelReadOnly(k), one)[0]) + "]";
                    break;
                }
            return false;
        }
    return true;
}

struct Case {
    int width, height, type;
};

class SceneEffectsTest : public ::testing::TestWithParam<Case> {};

TEST_P(SceneEffectsTest, MatchesDoublePrecisionReference)
{
    app();
    const Case c = GetParam();
    const SizeT<int> size(c.width, c.height);
    // As for plain stacks: the 16-bit Normal operation rounds its opacity-scaled alpha, the
    // Multiply family rounds on premultiplied values, and the stroke's and shadow's results are
    // stored at the document's depth before they are blended again.
    const double tolerance = (c.type == TypeUInt16 ? 3.0 : 1.0) + 2.0 + 1e-9;
    for (int seed = 1; seed <= 8; ++seed) {
        // The seed depends on the case, so the sizes get different stacks and a failure can be
        // repeated from the seed in its message. The unsigned arithmetic wraps, so the sign of the
        // type constant does not matter.
        Random rng(uint64_t(seed) * 6151u + uint64_t(c.width) * 13u + uint64_t(-c.type));
        std::vector<unsigned> ids;
        Doc d = effectsStack(size, c.type, rng, ids);
        cSceneGraph g;
        buildAndValidate(g, d);
        // Stops here if the graph is not valid, because its pixels would then mean nothing.
        ASSERT_TRUE(g.IsValid());
        Reference ref{size, c.type, {}};
        ref.render(*d.data);
        std::string where;
        EXPECT_LE(compare(ref.img, compositeOf(g), c.type, &where), tolerance) << "seed " << seed << " at " << where;
    }
}

// The sizes lie around multiples of 64, where tiles are full, one pixel short or one pixel over:
// 130 is two tiles and 2 pixels. A single pixel is the smallest case.
INSTANTIATE_TEST_SUITE_P(Sizes, SceneEffectsTest,
                         ::testing::Values(Case{1, 1, TypeUInt8}, Case{63, 63, TypeUInt8}, Case{64, 64, TypeUInt16},
                                           Case{65, 63, TypeUInt8}, Case{65, 65, TypeFloat},
                                           Case{130, 70, TypeUInt16}, Case{300, 200, TypeUInt8},
                                           Case{63, 65, TypeFloat}));

// ---------------------------------------------------------------------------------------------
// Incremental validation

Layer* rwLayer(shared_ptr<DocumentData>& d, unsigned id)
{
    // The snapshot shares its tree with the document it was copied from, so the path to the layer
    // is detached from the root down. Without the root first, the new layer handle would be put
    // into a group that the older document still uses.
    d->rwRoot().ExclusiveData();
    shared_ptr<Layer>& h = d->rwRoot()->rwGetChild(id);
    h.ExclusiveData();
    // The pointer is owned by the document; sub-objects such as effects or the plane may still be
    // shared and are detached by the caller.
    return h.get();
}

// Makes one edit in a new snapshot and leaves base as it was, so the graph can compare the old
// tree with the new. Some draws change nothing, for instance when there is no effect to toggle;
// the composite must be right then as well.
Doc randomEdit(const Doc& base, const std::vector<unsigned>& ids, Random& rng, std::string& what)
{
    Doc d = base;
    d.data = shared_ptr<DocumentData>(new DocumentData(*base.data));
    // Both ends are included. There is no case for 7, which goes to the default branch.
    const int kind = rng.uniform(0, 8);
    what = "edit " + std::to_string(kind);
    switch (kind) {
    case 0: {  // toggle one effect
        Layer* l = rwLayer(d.data, ids[1]);
        // Effects are optional in the stack, and a range from 0 to -1 could not be drawn from.
        if (l->Effects().empty()) break;
        const int i = rng.uniform(0, int(l->Effects().size()) - 1);
        shared_ptr<LayerEffect>& e = l->rwEffect(i);
        // Detaches the effect before it is changed; otherwise the flag would flip in the old
        // snapshot too and no difference could be found.
        e.ExclusiveData();
        e->SetDisabled(!e->IsDisabled());
        break;
    }
    case 1: {  // all effects off or on
        Layer* l = rwLayer(d.data, ids[1]);
        l->SetAllEffectsDisabled(!l->IsAllEffectsDisabled());
        break;
    }
    case 2: {  // hide or show a layer
        const int which = rng.uniform(0, int(ids.size()) - 1);
        Layer* l = rwLayer(d.data, ids[size_t(which)]);
        l->SetCommonVisible(!l->IsCommonVisible());
        what += " layer " + std::to_string(which) + (l->IsCommonVisible() ? " shown" : " hidden");
        break;
    }
    case 3: {  // move the adjustment layer among its siblings
        d.data->rwRoot().ExclusiveData();
        LayerGroup* root = d.data->rwRoot().get();
        // Picks the sibling next to which the layer is put.
        const int to = rng.uniform(0, 3);
        shared_ptr<Layer> adj = root->UnlinkChild(ids[2]);
        // The layer cannot be its own neighbour, so 2 is mapped to 3, the top layer, which is
        // therefore drawn twice as often. The message shows the number before the mapping.
        root->AddChild(adj, ids[size_t(to == 2 ? 3 : to)], rng.chance(0.5) ? InsertAbove : InsertBelow);
        what += " to " + std::to_string(to);
        break;
    }
    case 4: {  // shadow offset or stroke radius
        Layer* l = rwLayer(d.data, ids[1]);
        // Goes by class and not by index, because either effect may be absent; effects of other
        // classes are left as they are.
        for (int i = 0; i < int(l->Effects().size()); ++i) {
            shared_ptr<LayerEffect>& e = l->rwEffect(i);
            e.ExclusiveData();
            if (auto* s = dynamic_cast<ShadowEffect*>(e.get())) s->dx = rng.uniform(-5, 5);
            if (auto* s = dynamic_cast<StrokeEffect*>(e.get())) s->radius = rng.uniform(1, 3);
        }
        break;
    }
    case 5: {  // the adjustment's working format
        // The cast relies on ids[2] being the adjustment layer, which holds after a move too,
        // since ids do not depend on position.
        auto* l = static_cast<AdjustLayer*>(rwLayer(d.data, ids[2]));
        shared_ptr<Adjustment>& a = l->rwAdjustment();
        a.ExclusiveData();
        static_cast<InvertAdjustment*>(a.get())->format = rng.uniform(0, 2);
        break;
    }
    case 6: {  // paint on the layer with effects
        auto* r = static_cast<RasterLayer*>(rwLayer(d.data, ids[1]));
        PixelPlane* p = r->rwPlane().exclusiveData();
        // The random rectangle is cut to the plane, as it may reach past it; if nothing is left,
        // the edit does nothing.
        const RectT<int> rect = rng.rect(RectT<int>(p->size()), 3) & RectT<int>(p->size());
        if (rect.isEmpty()) break;
        // Alpha is painted as well, so the shadow and the stroke must follow the new shape.
        for (Channel c : p->channelSet(FilterAll)) {
            const double v = rng.uniformReal(0, 1);
            writeRect(*p->channelReadWrite(c), rect, std::vector<double>(size_t(rect.width()) * rect.height(), v));
        }
        // The painted alpha may extend or shrink the opaque area, so bounds worked out earlier no
        // longer hold.
        r->SetDirtyOpacityBounds();
        break;
    }
    case 8: {  // the stroke goes, or comes
        Layer* l = rwLayer(d.data, ids[1]);
        // A reference to the layer's own list: erasing through it removes the effect, and its size
        // gives the position for appending.
        Layer::EffectList& list = l->rwEffects();
        auto it = std::find_if(list.begin(), list.end(), [](const shared_ptr<LayerEffect>& e) { return e->Type() == 7; });
        if (it != list.end()) {
            list.erase(it);
            what += " stroke removed";
        } else {
            auto* e = new StrokeEffect;
            e->radius = rng.uniform(1, 3);
            l->AddEffect(shared_ptr<LayerEffect>(e), int(list.size()));
            what += " stroke added";
        }
        break;
    }
    default: {  // the adjustment layer's opacity
        Layer* l = rwLayer(d.data, ids[2]);
        // A new combiner is made from the old one instead of changing it in place, as the earlier
        // snapshot may hold the same object.
        shared_ptr<LayerCombiner> cmb(new LayerCombiner(*l->Combiner()));
        cmb->SetOpacity(float(rng.uniformReal(0, 1)));
        l->SetCombiner(cmb);
        break;
    }
    }
    return d;
}

TEST(SceneEffectsIncremental, EditsEqualAFreshRender)
{
    app();
    for (const Case c : {Case{65, 63, TypeUInt8}, Case{130, 70, TypeUInt16}, Case{64, 64, TypeFloat},
                         Case{1, 1, TypeUInt8}}) {
        for (int seed = 1; seed <= 3; ++seed) {
            Random rng(uint64_t(seed) * 99991u + uint64_t(c.width));
            std::vector<unsigned> ids;
            Doc d = effectsStack(SizeT<int>(c.width, c.height), c.type, rng, ids);
            // This graph lives through the twelve edits, so a mistake in one step can also show up
            // in a later one.
            cSceneGraph g;
            buildAndValidate(g, d);
            for (int step = 0; step < 12; ++step) {
                std::string what;
                d = randomEdit(d, ids, rng, what);
                // A refresh (4) is for edits that keep the layer structure.
                const int mode = what.rfind("edit 3", 0) == 0 || rng.chance(0.5) ? 1 : 4;
                buildAndValidate(g, d, mode);
                // A new graph has no caches to reuse, so its result depends on the document alone.
                cSceneGraph fresh;
                buildAndValidate(fresh, d);
                std::string which;
                // Fatal, since the following steps would build on a graph that is already wrong.
                ASSERT_TRUE(samePixels(g, fresh, &which))
                    << which << " size " << c.width << " seed " << seed << " step " << step << " " << what << " mode "
                    << mode;
                // Two graphs could agree on the same error, so the result is also held against the
                // reference.
                Reference ref{d.data->Size(), c.type, {}};
                ref.render(*d.data);
                std::string where;
                EXPECT_LE(compare(ref.img, compositeOf(g), c.type, &where), (c.type == TypeUInt16 ? 3.0 : 1.0) + 2.0 + 1e-9)
                    << "seed " << seed << " step " << step << " " << what << " at " << where;
            }
        }
    }
}

// The program's own relief, satin, stroke and shadow effects on the layer: every random edit
// (painting among them) validated incrementally equals a fresh render, pixel for pixel.
TEST(SceneEffectsIncremental, ProgramEffectsEditsEqualAFreshRender)
{
    // There is no comparison with Reference here, because it recognises only the effects defined
    // in this file.
    app();
    for (const Case c : {Case{65, 63, TypeUInt8}, Case{130, 70, TypeUInt16}, Case{64, 64, TypeFloat}}) {
        Random rng(uint64_t(c.width) * 7919u + 3u);
        std::vector<unsigned> ids;
        Doc d = effectsStack(SizeT<int>(c.width, c.height), c.type, rng, ids);
        {
            Layer* l = rwLayer(d.data, ids[1]);
            // The random effects go first, so the four effects below get fixed positions 0 to 3.
            l->rwEffects().clear();
            auto* bevel = new Bevel;
            bevel->rwParams().size = 5;
            bevel->rwParams().smooth = 2;
            auto* satin = new Satin;
            satin->rwParams().size = 3;
            satin->rwParams().distance = 4;
            auto* stroke = new ColorStroke;
            stroke->rwParams().size = 3;
            stroke->rwParams().position = 2;
            auto* shadow = new DropShadow;
            shadow->rwParams().size = 4;
            l->AddEffect(shared_ptr<LayerEffect>(bevel), 0);
            l->AddEffect(shared_ptr<LayerEffect>(satin), 1);
            l->AddEffect(shared_ptr<LayerEffect>(stroke), 2);
            l->AddEffect(shared_ptr<LayerEffect>(shadow), 3);
        }
        cSceneGraph g;
        buildAndValidate(g, d);
        for (int step = 0; step < 24; ++step) {
            std::string what;
            // The edit that changes offset or radius passes over these four, as its casts look for
            // the test's own classes; toggling, hiding, painting and moving do reach them.
            d = randomEdit(d, ids, rng, what);
            const int mode = what.rfind("edit 3", 0) == 0 || rng.chance(0.5) ? 1 : 4;
            buildAndValidate(g, d, mode);
            cSceneGraph fresh;
            buildAndValidate(fresh, d);
            std::string which;
            ASSERT_TRUE(samePixels(g, fresh, &which))
                << which << " size " << c.width << " step " << step << " " << what << " mode " << mode;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Faults and edge cases

// A node re-pointed at a layer that no longer holds its effect draws no effect (it is taken as
// disabled) instead of the effect it held before.
TEST(SceneEffectsNodes, AnEffectNodeWithoutItsEffectDrawsNothing)
{
    app();
    const SizeT<int> size(64, 64);
    Random rng(21);
    Doc d = makeDoc(size, TypeUInt8);
    shared_ptr<Layer> back = raster(d, rng, RectT<int>(size), true);
    d.data->internalAddLayer(back, 0, 0, InsertAbove);
    shared_ptr<Layer> fx = raster(d, rng, RectT<int>(10, 10, 40, 40), true);
    fx->AddEffect(shared_ptr<LayerEffect>(new ShadowEffect), 0);
    // The id is kept because it names the layer in both snapshots.
    const unsigned id = d.data->internalAddLayer(fx, 0, 0, InsertAbove);
    cSceneGraph g;
    buildAndValidate(g, d);

    // A second snapshot in which the layer has lost its effect; d still holds it, and the graph
    // was built from d.
    Doc e = d;
    e.data = shared_ptr<DocumentData>(new DocumentData(*d.data));
    rwLayer(e.data, id)->rwEffects().clear();
    // The node follows the new layer without a cache set-up.
    const_cast<Nemro::Document::Detail::cBaseNodeSG*>(g.LayerNode(id))->ReinitLayerPtrs(e.data.get());
    const RectT<int> whole(size);
    // No tree comparison ran, so the graph does not know of the change; without this call the old
    // shadow would stay in the composite.
    g.InvalidateLayer(id, ChannelSet::standardChannels(ColorSpaceRGB, true), &whole);
    g.Validate(false);
    const auto* node = g.LayerNode(id);
    ASSERT_TRUE(node);
    // The node itself remains, as no build took place; it must be disabled and hold no effect.
    ASSERT_EQ(node->mEffectNodes[0].size(), 1u);
    EXPECT_TRUE(node->mEffectNodes[0][0]->mDisabled);
    EXPECT_FALSE(node->mEffectNodes[0][0]->mEffect);
    cSceneGraph fresh;
    buildAndValidate(fresh, e);
    std::string which;
    EXPECT_TRUE(samePixels(g, fresh, &which)) << which;
}

// Two effects of one kind on a layer (as a native file may hold them) each draw their own: two
// drop shadows, one 20 px to the right and one 20 px down, in two colours. Where only one shadow
// falls, the composite is that of the layer with that shadow alone, exactly; where neither
// reaches, the background. The second shadow once drew as the first one twice.
TEST(SceneEffectsNodes, TwoEffectsOfOneKindEachDrawTheirOwn)
{
    app();
    const SizeT<int> size(130, 130);
    // Without the offset the layer covers 20..60 both ways. The shadow to the right then covers
    // 40..80 by 20..60, the one below 20..60 by 40..80.
    const RectT<int> place(20, 20, 60, 60);
    const auto shadow = [](int angle, QColor colour) {
        auto* s = new DropShadow;
        s->rwParams().angle = angle;
        s->rwParams().distance = 20;
        // No blur, so the shadows have hard edges and the areas tested can lie just 2 px inside
        // them.
        s->rwParams().size = 0;
        s->rwParams().color = ColorExchange(colour);
        return shared_ptr<LayerEffect>(s);
    };
    const auto render = [&](std::vector<shared_ptr<LayerEffect>> effects) {
        // Seeded anew in each call, so the four renders have the same background and layer and
        // differ only in their effects.
        Random rng(5);
        Doc d = makeDoc(size, TypeUInt8);
        shared_ptr<Layer> back = raster(d, rng, RectT<int>(size), true);
        d.data->internalAddLayer(back, 0, 0, InsertAbove);
        shared_ptr<Layer> fx = raster(d, rng, place, true);
        for (size_t i = 0; i < effects.size(); ++i) fx->AddEffect(effects[i], int(i));
        d.data->internalAddLayer(fx, 0, 0, InsertAbove);
        auto g = std::make_unique<cSceneGraph>();
        buildAndValidate(*g, d);
        return g;
    };
    // A function rather than a value: each render gets effect objects of its own and no state is
    // shared between the graphs.
    const auto right = [&] { return shadow(0, QColor(0, 0, 255)); };
    const auto down = [&] { return shadow(90, QColor(0, 255, 0)); };
    const auto both = render({right(), down()});
    const auto onlyRight = render({right()});
    const auto onlyDown = render({down()});
    const auto none = render({});
    const PixelPlane& b = compositeOf(*both);
    const auto same = [&](const cSceneGraph& ref, const RectT<int>& r) {
        int differ = 0;
        // Adds 1 for each colour channel with any difference in the rectangle; the comparison is
        // exact.
        for (Channel c : b.channelSet(FilterColor))
            differ += readRect(*b.channelReadOnly(c), r) != readRect(*compositeOf(ref).channelReadOnly(c), r);
        return differ == 0;
    };
    // Right of the layer: the right shadow alone; below it: the down shadow alone.
    EXPECT_TRUE(same(*onlyRight, RectT<int>(62, 42, 78, 58)));
    EXPECT_TRUE(same(*onlyDown, RectT<int>(42, 62, 58, 78)));
    // Makes sure that the comparison above means something: if no shadow were drawn at all, it
    // would pass too.
    EXPECT_FALSE(same(*none, RectT<int>(42, 62, 58, 78)));
    EXPECT_TRUE(same(*none, RectT<int>(90, 90, 120, 120)));
}

// Effect caches kept across a cache set-up are made again when the document's size changed.
TEST(SceneEffectsNodes, KeptEffectCachesFollowTheDocumentSize)
{
    app();
    Random rng(8);
    Doc d = makeDoc(SizeT<int>(64, 64), TypeUInt16);
    shared_ptr<Layer> fx = raster(d, rng, RectT<int>(0, 0, 30, 30), false);
    fx->AddEffect(shared_ptr<LayerEffect>(new ShadowEffect), 0);
    fx->AddEffect(shared_ptr<LayerEffect>(new StrokeEffect), 1);
    // The node is set up by hand without a graph. It refers to the layer by raw pointer, so fx has
    // to outlive it.
    Nemro::SmartPtr<Nemro::Document::Detail::cRasterLayerSG> node(new Nemro::Document::Detail::cRasterLayerSG);
    node->mKind = Nemro::Document::Detail::NodeRaster;
    node->mLayer = fx.get();
    node->mInitLayer = fx.get();
    const PixelFormat format(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt16);
    // The document grows, shrinks to one pixel and grows again, so a cache kept at any earlier
    // size would be noticed.
    for (const SizeT<int> size : {SizeT<int>(64, 64), SizeT<int>(100, 65), SizeT<int>(1, 1), SizeT<int>(600, 513)}) {
        // Emptied before each round, so that dirt found afterwards comes from this InitCache call.
        node->mEffectsDirty = ChannelSet();
        // The first round has no predecessor; from then on the node is passed as its own
        // predecessor, which offers its existing effect caches for reuse.
        node->InitCache(format, size, ProfilePtr(), size.width == 64 ? nullptr : node.get(), 0);
        // Index 0 is the side below the layer with the shadow, 1 the side above with the stroke.
        for (int p : {0, 1}) {
            ASSERT_EQ(node->mEffectNodes[p].size(), 1u);
            const PyramidPP& cache = node->mEffectNodes[p][0]->mCache;
            ASSERT_GT(cache.levelCount(), 0);
            EXPECT_EQ(cache.level(0).plane.size(), size) << size.width;
            EXPECT_EQ(cache.level(0).plane.channelType(Red), TypeUInt16);
        }
        // Caches made again hold no drawn effect yet, so the effects must be marked for drawing.
        EXPECT_FALSE(node->mEffectsDirty.isEmpty()) << size.width;
        // The stroke changes the source alpha: the layer's cache keeps Extra beside Alpha.
        EXPECT_TRUE(node->mCache.level(0).plane.hasChannel(Extra));
        EXPECT_EQ(node->mCache.level(0).plane.size(), size);
    }
}

// Painting one tile of a layer with effects marks that tile only, and the effect nodes with
// their caches are taken over by the new tree as they are.
TEST(SceneEffectsNodes, PaintingKeepsTheEffectCaches)
{
    app();
    const SizeT<int> size(300, 200);
    Random rng(4);
    Doc d = makeDoc(size, TypeUInt8);
    shared_ptr<Layer> back = raster(d, rng, RectT<int>(size), true);
    d.data->internalAddLayer(back, 0, 0, InsertAbove);
    shared_ptr<Layer> fx = raster(d, rng, RectT<int>(64, 64, 256, 192), false);
    fx->AddEffect(shared_ptr<LayerEffect>(new ShadowEffect), 0);
    fx->AddEffect(shared_ptr<LayerEffect>(new StrokeEffect), 1);
    const unsigned id = d.data->internalAddLayer(fx, 0, 0, InsertAbove);
    cSceneGraph g;
    buildAndValidate(g, d);
    const auto* before = g.LayerNode(id);
    ASSERT_TRUE(before);
    // Only the addresses are kept, to see after the build whether the same nodes are still in use.
    const auto* shadowNode = before->mEffectNodes[0][0].get();
    const auto* strokeNode = before->mEffectNodes[1][0].get();

    Doc e = d;
    e.data = shared_ptr<DocumentData>(new DocumentData(*d.data));
    auto* r = static_cast<RasterLayer*>(rwLayer(e.data, id));
    // The coordinates are those of the layer's plane: (70, 5) with the layer's offset (64, 64) is
    // (134, 69) in the document. Green leaves the alpha alone, so the effects' input does not
    // change.
    writeRect(*r->rwPlane().exclusiveData()->channelReadWrite(Green), RectT<int>(70, 5, 71, 6), {0.5});
    ActiveLayers active;
    // Built without validation, because validating would use up the dirt that is examined next.
    g.BuildTree(e.data, 0, active, 1);
    // Looked up again, since the new tree may have a different node for the layer.
    const auto* node = g.LayerNode(id);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->mDirty.channels(), ChannelSet{int(Green)});
    // The tile of 64 x 64 that holds (134, 69): 134 / 64 is 2 and 69 / 64 is 1, so it begins at
    // (128, 64).
    EXPECT_EQ(node->mDirty.TotalDirty().BoundsBox(), RectT<int>(128, 64, 192, 128));
    EXPECT_TRUE(node->mEffectsDirty.isEmpty());
    EXPECT_EQ(node->mEffectNodes[0][0].get(), shadowNode);
    EXPECT_EQ(node->mEffectNodes[1][0].get(), strokeNode);
    g.Validate(false);
    cSceneGraph fresh;
    buildAndValidate(fresh, e);
    std::string which;
    EXPECT_TRUE(samePixels(g, fresh, &which)) << which;
}

// An adjustment layer's coverage is shaped by Dissolve and "Blend If" with or without a mask.
TEST(SceneEffectsAdjustment, DissolveAndBlendIfShapeTheCoverage)
{
    app();
    const SizeT<int> size(128, 65);
    struct Row {
        bool mask, dissolve;
    };
    for (const Row row : {Row{false, false}, Row{true, false}, Row{false, true}, Row{true, true}}) {
        Doc d = makeDoc(size, TypeUInt8);
        Random rng(2);
        shared_ptr<Layer> back = raster(d, rng, RectT<int>(size), true);
        {
            PixelPlane* p = static_cast<RasterLayer*>(back.get())->rwPlane().exclusiveData();
            // Left half 30, right half 200, the same in the three colours, so looking at Red is
            // enough later on.
            for (Channel c : d.colours) {
                writeRect(*p->channelReadWrite(c), RectT<int>(0, 0, 64, 65), std::vector<double>(64 * 65, 30 / 255.0));
                writeRect(*p->channelReadWrite(c), RectT<int>(64, 0, 128, 65),
                          std::vector<double>(64 * 65, 200 / 255.0));
            }
        }
        d.data->internalAddLayer(back, 0, 0, InsertAbove);
        auto* adj = new AdjustLayer;
        adj->SetAdjustment(shared_ptr<Adjustment>(new InvertAdjustment));
        if (row.dissolve) {
            // At half opacity Dissolve either takes a pixel fully or leaves it, so about half of
            // the pixels should be inverted and none lie in between.
            adj->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Dissolve, 0.5f)));
        } else {
            adj->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Normal, 1.0f)));
            auto* f = new LayerCombinerFilter;
            // With a lower limit of 100 for the backdrop, the half at 30 is left out and the half
            // at 200 is adjusted to 255 - 200 = 55.
            f->mUnderLayer = {100, 100, 255, 255};
            adj->SetCombinerFilter(Nemro::SharedPtr<LayerCombinerFilter>(f));
        }
        if (row.mask) {
            DataChannel::shared_ptr_t m(new DataChannel(size, TypeUInt8));
            const uint8_t full = 255;
            // A full mask must not change the outcome, so the rows with and without a mask share
            // their expectations.
            m.exclusiveData()->fillRect(RectT<int>(size), &full);
            adj->SetMask(m);
        }
        setBlend(*adj, row.mask);
        shared_ptr<Layer> h(adj);
        d.data->internalAddLayer(h, 0, 0, InsertAbove);
        cSceneGraph g;
        buildAndValidate(g, d);
        const RectT<int> all(size);
        const std::vector<double> red = readRect(*compositeOf(g).channelReadOnly(Red), all);
        const std::vector<double> alpha = readRect(*compositeOf(g).channelReadOnly(Alpha), all);
        int inverted = 0, kept = 0, other = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const size_t i = size_t(y) * size.width + x;
                ASSERT_EQ(alpha[i], 1.0) << "an adjustment never changes the composite's alpha";
                const int v = int(std::lround(red[i] * 255));
                const int b = x < 64 ? 30 : 200;
                // The possible values are 30 or 225 on the left and 200 or 55 on the right, so
                // inverted and kept cannot be confused.
                if (v == 255 - b) ++inverted;
                else if (v == b) ++kept;
                else ++other;
                if (!row.dissolve) {
                    EXPECT_EQ(v, x < 64 ? 30 : 55) << x << "," << y << " mask " << row.mask;
                }
            }
        EXPECT_EQ(other, 0);
        if (row.dissolve) {
            const double share = double(inverted) / (size.width * size.height);
            // Of the 128 x 65 = 8320 pixels, between 3328 and 4992 have to be inverted; the margin
            // allows for an uneven pattern.
            EXPECT_GT(share, 0.4) << "mask " << row.mask;
            EXPECT_LT(share, 0.6) << "mask " << row.mask;
            // The same pattern after an edit elsewhere and a fresh render.
            cSceneGraph fresh;
            buildAndValidate(fresh, d);
            std::string which;
            EXPECT_TRUE(samePixels(g, fresh, &which)) << which;
        }
    }
}

// The viewport's part first, then the rest: effects widen the first pass by their source
// margin; whenever the graph is valid again, full resolution equals a fresh render.
struct SmallViewport : RenderViewport {
    // The test changes zoom and view between builds, and the graph reads them through the two
    // overrides.
    double zoom = 1.0;
    RectT<double> view;
    double ImageZoom() const override { return zoom; }
    RectT<double> ImageViewRect() const override { return view; }
};

TEST(SceneEffectsIncremental, AsynchronousEditsEqualAFreshRender)
{
    app();
    const SizeT<int> size(520, 390);
    Random rng(1717);
    std::vector<unsigned> ids;
    Doc d = effectsStack(size, TypeUInt8, rng, ids);
    cSceneGraph g;
    buildAndValidate(g, d);
    SmallViewport vp;
    // The graph keeps the address, so vp must stay alive while jobs can run. vp is declared after
    // g and is destroyed before it, which is why the jobs are stopped at the end of the test.
    g.SetImageViewport(&vp);
    for (int step = 0; step < 10; ++step) {
        std::string what;
        d = randomEdit(d, ids, rng, what);
        // At 0.5 the view needs a reduced level, so the full resolution may be left behind until
        // it is asked for.
        vp.zoom = rng.chance(0.7) ? 1.0 : 0.5;
        // Lies in the upper left quarter, 260 x 195 pixels, so a good part of the picture is
        // outside the view.
        const RectT<int> r = rng.rect(RectT<int>(0, 0, size.width / 2, size.height / 2), 0);
        vp.view = RectT<double>(r.left, r.top, r.right, r.bottom);
        ActiveLayers active;
        // No Validate here: the event loop in the next line lets the work run in the background
        // until the graph reports itself valid.
        g.BuildTree(d.data, 0, active, 1);
        while (!g.IsValid()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (rng.chance(0.3)) continue;  // let dirt of other levels pile up
        // Completes what the background pass left open, so that the full resolution can be
        // compared.
        g.Validate(false);
        cSceneGraph fresh;
        buildAndValidate(fresh, d);
        std::string which;
        ASSERT_TRUE(samePixels(g, fresh, &which)) << which << " step " << step << " " << what;
    }
    g.StopJobContext();
}

// A group's effects act on the group's composite: a pass-through group holding one Normal
// layer, with the effects on the group, draws what the layer with those effects draws.
TEST(SceneEffectsGroups, EffectsOnAGroupActOnItsComposite)
{
    app();
    struct Row {
        int type;
        bool shadow, stroke;
        SizeT<int> size;
    };
    for (const Row row : {Row{TypeUInt8, true, false, {65, 63}}, Row{TypeUInt8, false, true, {64, 64}},
                          Row{TypeUInt16, true, true, {130, 65}}, Row{TypeFloat, true, true, {63, 1}}}) {
        auto build = [&](bool onGroup, bool effectsOff) {
            // The same seed for both variants, and the layers are drawn in the same order, so
            // their pixels are identical; the group is made without using the generator.
            Random rng(uint64_t(row.type) * -7 + uint64_t(row.size.width));
            Doc d = makeDoc(row.size, row.type);
            shared_ptr<Layer> back = raster(d, rng, RectT<int>(row.size), true);
            d.data->internalAddLayer(back, 0, 0, InsertAbove);
            shared_ptr<Layer> layer = raster(d, rng, RectT<int>(3, 2, row.size.width - 5, row.size.height), false);
            // Points at whatever receives the effects: the layer itself, or the group once there
            // is one.
            Layer* carrier = layer.get();
            unsigned parent = 0;
            shared_ptr<Layer> group;
            if (onGroup) {
                auto* g = new LayerGroup;
                g->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::PassThrough, 1.0f)));
                setBlend(*g, false);
                group = shared_ptr<Layer>(g);
                // The group goes in first because its id is needed as the parent of the layer; 0
                // stands for the top level.
                parent = d.data->internalAddLayer(group, 0, 0, InsertAbove);
                carrier = g;
            }
            if (row.shadow) carrier->AddEffect(shared_ptr<LayerEffect>(new ShadowEffect), 0);
            if (row.stroke) carrier->AddEffect(shared_ptr<LayerEffect>(new StrokeEffect), int(carrier->Effects().size()));
            carrier->SetAllEffectsDisabled(effectsOff);
            d.data->internalAddLayer(layer, parent, 0, InsertAbove);
            return d;
        };
        cSceneGraph onLayer, onGroup;
        buildAndValidate(onLayer, build(false, false));
        // First built with the effects off, so the later switch has to be handled as a change to
        // an existing tree.
        Doc grouped = build(true, true);
        buildAndValidate(onGroup, grouped);
        // Switched on in a later snapshot of the same tree.
        Doc on = grouped;
        on.data = shared_ptr<DocumentData>(new DocumentData(*grouped.data));
        // The group was added last, above the backdrop, so it is the first child. rwLayer detaches
        // it, and grouped stays switched off.
        rwLayer(on.data, on.data->Root()->GetChildren().front()->Id())->SetAllEffectsDisabled(false);
        buildAndValidate(onGroup, on);
        std::string which;
        EXPECT_TRUE(samePixels(onLayer, onGroup, &which)) << which << " type " << row.type;
    }
}

// A layer whose "Blend If" tests the layers below it: a change below alone redoes the coverage
// that reads it (the composite equals a fresh render).
TEST(SceneBlendIf, AChangeBelowRedoesTheCoverageThatTestsIt)
{
    app();
    // With two layers the one tested lies directly below; with three, another layer is in between,
    // in a corner that the later change does not touch.
    for (const bool alone : {true, false}) {
        const SizeT<int> size(130, 70);
        Doc d = makeDoc(size, TypeUInt8);
        Random rng(5);
        shared_ptr<Layer> back = raster(d, rng, RectT<int>(size), true);
        // Writes into the layer that the document already holds, without a new snapshot, so a
        // graph built earlier does not learn of it by itself.
        auto paint = [&](const RectT<int>& r, double v) {
            PixelPlane* p = static_cast<RasterLayer*>(back.get())->rwPlane().exclusiveData();
            for (Channel c : d.colours)
                writeRect(*p->channelReadWrite(c), r, std::vector<double>(size_t(r.width()) * r.height(), v));
        };
        // 30 is below the limit of 100 set further down, so at first the top layer is left out
        // wherever this backdrop is what it tests.
        paint(RectT<int>(size), 30 / 255.0);
        const unsigned backId = d.data->internalAddLayer(back, 0, 0, InsertAbove);
        if (!alone) {
            shared_ptr<Layer> between = raster(d, rng, RectT<int>(100, 0, 130, 20), false);
            d.data->internalAddLayer(between, 0, 0, InsertAbove);
        }
        shared_ptr<Layer> top = raster(d, rng, RectT<int>(size), true);
        auto* f = new LayerCombinerFilter;
        f->mUnderLayer = {100, 100, 255, 255};
        top->SetCombinerFilter(Nemro::SharedPtr<LayerCombinerFilter>(f));
        d.data->internalAddLayer(top, 0, 0, InsertAbove);
        cSceneGraph g;
        buildAndValidate(g, d);
        // The layer below turns light in a rectangle: the top layer shows there now.
        const RectT<int> changed(20, 10, 90, 50);
        paint(changed, 200 / 255.0);
        // Reports the change for the lower layer alone. The top layer's pixels are the same, yet
        // its coverage must be worked out again, as the backdrop it tests went from 30 to 200.
        g.InvalidateLayer(backId, ChannelSet::standardChannels(ColorSpaceRGB, true), &changed);
        g.Validate(false);
        cSceneGraph fresh;
        buildAndValidate(fresh, d);
        std::string which;
        EXPECT_TRUE(samePixels(g, fresh, &which)) << which << (alone ? " (two layers)" : " (three layers)");
    }
}

}  // namespace

}  // namespace SceneEffectsTestLocal
