// The relief and outline effects: the emboss family, satin and the colour stroke. Kinds and
// records, the distance field against an exact circle, the stroke's and satin's tables, and for
// every kind: incremental renders over any tiling equal a full one bit for bit, the sample
// types agree, stopped or empty renders write nothing.
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "datastorage/filters/BlurKernels.h"
#include "datastorage/filters/Bluring.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/layers/LayerEffectsRelief.h"
#include "document/layers/PathOptions.h"
#include "document/layers/ReliefRows.h"

namespace ReliefEffectsTestLocal {

// Byte equality of two buffers of n bytes (true for none, whose pointers may be null).
inline bool sameBytes(const void* a, const void* b, size_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }


using namespace Nemro;
using namespace Nemro::Document;
using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;

float MaxOf(int type) { return type == TypeUInt8 ? 255.0f : type == TypeUInt16 ? 65535.0f : 1.0f; }

std::vector<float> Dense(const DataChannel& c)
{
    const int w = c.width(), h = c.height();
    std::vector<float> out(size_t(w) * size_t(h));
    if (out.empty()) return out;
    const RectT<int> r(0, 0, w, h);
    if (c.type() == TypeUInt8) {
        std::vector<uint8_t> b(out.size());
        getData(c, r, b.data(), unsigned(w));
        for (size_t i = 0; i < b.size(); ++i) out[i] = b[i] / 255.0f;
    } else if (c.type() == TypeUInt16) {
        std::vector<uint16_t> b(out.size());
        getData(c, r, b.data(), unsigned(w) * 2);
        for (size_t i = 0; i < b.size(); ++i) out[i] = b[i] / 65535.0f;
    } else {
        getData(c, r, out.data(), unsigned(w) * 4);
    }
    return out;
}

std::vector<uint8_t> RawPlane(const PixelPlane& p)
{
    std::vector<uint8_t> all;
    for (Channel ch : p.channelSet(FilterAll)) {
        const DataChannel& c = *p.channelReadOnly(ch);
        std::vector<uint8_t> r(size_t(c.width()) * size_t(c.height()) * size_t(channelTypeSize(c.type())));
        if (!r.empty())
            getData(c, RectT<int>(0, 0, c.width(), c.height()), r.data(), unsigned(c.width() * channelTypeSize(c.type())));
        all.insert(all.end(), r.begin(), r.end());
    }
    return all;
}

// Writes coverages given as k / 255 (the same value in every sample type).
void Put(DataChannel& c, int x, int y, int k)
{
    const RectT<int> px(x, y, x + 1, y + 1);
    if (c.type() == TypeUInt8) {
        const uint8_t s = uint8_t(k);
        c.fillRect(px, &s);
    } else if (c.type() == TypeUInt16) {
        const uint16_t s = uint16_t(k * 257);
        c.fillRect(px, &s);
    } else {
        const float s = float(k) / 255.0f;
        c.fillRect(px, &s);
    }
}

// Tile n becomes the one-value tile of k / 255.
void FlatTile(DataChannel& c, int n, int k)
{
    const uint8_t b = uint8_t(k);
    const uint16_t s = uint16_t(k * 257);
    const float f = float(k) / 255.0f;
    c.tileFill(n, c.type() == TypeUInt8 ? static_cast<const void*>(&b)
                  : c.type() == TypeUInt16 ? static_cast<const void*>(&s)
                                           : static_cast<const void*>(&f));
}

// A shape with a soft disc, a hard rectangle, a hole and some noise.
void Paint(DataChannel& c, uint32_t seed, const RectT<int>& only = RectT<int>())
{
    const int w = c.width(), h = c.height();
    std::mt19937 rng(seed);
    const float cx = w * 0.45f, cy = h * 0.55f, rad = std::max(1.0f, std::min(w, h) * 0.3f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inOnly = !only.isEmpty() && x >= only.left && x < only.right && y >= only.top && y < only.bottom;
            if (!only.isEmpty() && !inOnly) continue;
            int k;
            if (inOnly) k = int(rng() % 256);
            else {
                const float d = std::hypot(x - cx, y - cy);
                k = int(std::clamp(rad - d + 0.5f, 0.0f, 1.0f) * 255.0f + 0.5f);
                if (x > w * 0.7f && y < h * 0.3f) k = 255;
                if ((x / 5 + y / 3) % 11 == 0) k = int(rng() % 256);
            }
            Put(c, x, y, k);
        }
}

PixelPlane MakeOutput(int type, SizeT<int> size) { return PixelPlane(ChannelSet{Red, Green, Blue, Alpha}, type, size, ProfilePtr()); }

ChannelsDirty DirtyOf(const tRegion<int>& r)
{
    ChannelsDirty d;
    if (!r.isEmpty()) d.Include(ChannelSet{Red, Green, Blue, Alpha}, r);
    return d;
}

void RenderFull(const LayerEffect& e, const DataChannel& alpha, PixelPlane& out, BufferMgr& buffers)
{
    RectT<int> bounds(0, 0, alpha.width(), alpha.height());
    std::atomic<int> stop{0};
    e.Apply(DirtyOf(tRegion<int>(bounds)), alpha, 1.0f, out, bounds, stop, buffers);
}

struct Kind {
    const char* name;
    std::function<shared_ptr<LayerEffect>()> make;
};

std::vector<Kind> Kinds()
{
    return {
        {"emboss", [] { auto* e = new Emboss; e->rwParams().size = 6; e->rwParams().smooth = 3; return shared_ptr<LayerEffect>(e); }},
        {"bevel", [] { auto* e = new Bevel; e->rwParams().size = 5; e->rwParams().smooth = 0; e->rwParams().angle = 120; return shared_ptr<LayerEffect>(e); }},
        {"deboss", [] { auto* e = new Scarf; e->rwParams().size = 4; e->rwParams().smooth = 8; e->rwParams().hlOpacity = 60; return shared_ptr<LayerEffect>(e); }},
        {"satin", [] { auto* e = new Satin; e->rwParams().distance = 6; e->rwParams().angle = 200; e->rwParams().size = 5; return shared_ptr<LayerEffect>(e); }},
        {"satin inverted", [] { auto* e = new Satin; e->rwParams().invert = true; e->rwParams().size = 0; return shared_ptr<LayerEffect>(e); }},
        {"stroke inner", [] { auto* e = new ColorStroke; e->rwParams().position = 0; e->rwParams().size = 4; e->rwParams().smooth = 2; return shared_ptr<LayerEffect>(e); }},
        {"stroke center", [] { auto* e = new ColorStroke; e->rwParams().size = 7; return shared_ptr<LayerEffect>(e); }},
        {"stroke outer", [] { auto* e = new ColorStroke; e->rwParams().position = 2; e->rwParams().size = 3; e->rwParams().smooth = 4; return shared_ptr<LayerEffect>(e); }},
    };
}

struct Case {
    int type;
    int w, h;
};

std::vector<Case> Cases()
{
    std::vector<Case> out;
    for (int t : {TypeUInt8, TypeUInt16, TypeFloat})
        for (SizeT<int> s : {SizeT<int>(1, 1), SizeT<int>(63, 63), SizeT<int>(64, 64), SizeT<int>(65, 65), SizeT<int>(130, 97)})
            out.push_back({t, s.width, s.height});
    return out;
}

TEST(ReliefEffectKinds, TableOfKinds)
{
    struct Row {
        LayerEffect* e;
        int type, priority;
        const char* name;
        bool alpha;
        int style;
    } rows[] = {{new Emboss, 0, 2, "Emboss", false, 1}, {new Bevel, 8, 2, "Bevel", false, 0},
                {new Scarf, 9, 2, "Scarf", false, 2},   {new Satin, 4, 1, "Satin", false, -1},
                {new ColorStroke, 7, 1, "Color Stroke", true, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        shared_ptr<LayerEffect> e(r.e);
        EXPECT_EQ(e->Type(), r.type);
        EXPECT_EQ(int(e->Priority()), r.priority);
        EXPECT_EQ(e->Name(), QString::fromLatin1(r.name));
        EXPECT_EQ(e->IsChangedSourceAlpha(), r.alpha);
        if (r.style >= 0) {
            EXPECT_EQ(static_cast<BaseEmboss*>(e.get())->Params().position, r.style);
        }
        shared_ptr<LayerEffect> c(static_cast<LayerEffect*>(e->Clone()));
        EXPECT_STREQ(c->metaObject()->className(), e->metaObject()->className());
        EXPECT_TRUE(c->IsEqualParameters(e.get()));
        EXPECT_NE(c->Combiner().get(), e->Combiner().get());
        c->rwCombiner()->SetMode(LayerCombinerBase::Multiply);
        EXPECT_FALSE(c->IsEqualParameters(e.get()));
    }
    // The three relief classes compare as one family; the stroke keeps its own combiner class.
    Emboss emboss;
    Bevel bevel;
    bevel.rwParams().position = 1;
    EXPECT_TRUE(emboss.IsEqualParameters(&bevel));
    ColorStroke stroke;
    EXPECT_NE(dynamic_cast<ColorStroke::StrokeCombiner*>(stroke.Combiner().get()), nullptr);
    shared_ptr<LayerEffect> sc(static_cast<LayerEffect*>(stroke.Clone()));
    EXPECT_NE(dynamic_cast<ColorStroke::StrokeCombiner*>(sc->Combiner().get()), nullptr);
    sc->rwCombiner().ExclusiveData();
    EXPECT_NE(dynamic_cast<ColorStroke::StrokeCombiner*>(sc->Combiner().get()), nullptr);
    ColorStroke other;
    other.rwParams().reserved = 99;
    EXPECT_FALSE(stroke.IsEqualParameters(&other));
    InnerGlow glow;
    EXPECT_FALSE(stroke.IsEqualParameters(&glow));
}

TEST(ReliefEffectKinds, RescaleTables)
{
    Satin satin;
    struct SR {
        int distance;
        float f;
        int want;
    } rows[] = {{15, 0.5f, 8}, {5, 0.5f, 3}, {1, 0.5f, 1}, {300, 2.0f, 300}, {10, 0.125f, 1}};
    for (const SR& r : rows) {
        satin.rwParams().distance = r.distance;
        satin.rwParams().size = r.distance;
        satin.RescaleParameters(r.f);
        EXPECT_EQ(satin.Params().distance, r.want);
        EXPECT_EQ(satin.Params().size, r.want);
    }
    ColorStroke s;
    s.rwParams().size = 3;
    s.rwParams().smooth = 1;
    s.RescaleParameters(0.5f);
    EXPECT_EQ(s.Params().size, 2);
    EXPECT_EQ(s.Params().smooth, 1);
    s.rwParams().size = 50;
    s.rwParams().smooth = 7;
    s.RescaleParameters(10.0f);
    EXPECT_EQ(s.Params().size, 200);
    EXPECT_EQ(s.Params().smooth, 50);
    Emboss e;
    e.rwParams().size = 3;
    e.rwParams().smooth = 1;
    e.RescaleParameters(0.5f);
    EXPECT_EQ(e.Params().size, 2);
    EXPECT_EQ(e.Params().smooth, 1);
    e.rwParams().size = 1;
    e.RescaleParameters(0.25f);
    EXPECT_EQ(e.Params().size, 1);
    EXPECT_EQ(e.Params().smooth, 0);
}

TEST(ColorStrokeGeometry, RadiusAndDirtyGrowth)
{
    ColorStroke::EffectParams p;
    EXPECT_FLOAT_EQ(p.Radius(), 5.5f);
    EXPECT_EQ(int(p.Radius()), 5);
    ColorStroke center;
    ChannelsDirty d;
    d.Include(ChannelSet{Red}, RectT<int>(100, 100, 101, 101));
    center.EvalLayerDirty(RectT<int>(0, 0, 1000, 1000), ChannelSet{Red, Green, Blue}, d);
    EXPECT_EQ(d[Red].BoundsBox(), RectT<int>(88, 88, 113, 113));  // + 12
    EXPECT_TRUE(d.channels().hasChannel(Alpha));
    ColorStroke outer;
    outer.rwParams().position = 2;
    EXPECT_FLOAT_EQ(outer.Params().Radius(), 10.0f);
    ChannelsDirty o;
    o.Include(ChannelSet{Red}, RectT<int>(100, 100, 101, 101));
    outer.EvalLayerDirty(RectT<int>(0, 0, 1000, 1000), ChannelSet{Red}, o);
    EXPECT_EQ(o[Red].BoundsBox(), RectT<int>(78, 78, 123, 123));  // + 22
    ChannelsDirty none;
    outer.EvalLayerDirty(RectT<int>(0, 0, 1000, 1000), ChannelSet{Red}, none);
    EXPECT_FALSE(none.channels().hasChannel(Alpha));
    EXPECT_EQ(outer.ExpandSourceBounds(RectT<int>(10, 10, 20, 20), 1.0f), RectT<int>(-12, -12, 42, 42));
}

TEST(ColorStrokeGeometry, DamagedFieldsAreClamped)
{
    // Fields from a document: border 0 would put the edge at coverage 0 (0 / 0 in the crossing),
    // a negative size no stroke at all; every render stays finite.
    for (int t : {TypeUInt8, TypeUInt16, TypeFloat}) {
        DataChannel alpha(SizeT<int>(40, 30), t);
        Paint(alpha, 3);
        if (t == TypeFloat) {
            const float nan = std::nanf("");
            alpha.fillRect(RectT<int>(10, 10, 12, 12), &nan);
        }
        for (int border : {0, -5, 100, 1000})
            for (int size : {0, -3, 100000}) {
                ColorStroke e;
                e.rwParams().border = border;
                e.rwParams().size = size;
                e.rwParams().smooth = -4;
                e.rwParams().position = 7;
                PixelPlane out = MakeOutput(t, alpha.size());
                BufferMgr buffers;
                RenderFull(e, alpha, out, buffers);
                for (float v : Dense(*out.channelReadOnly(Alpha))) ASSERT_TRUE(std::isfinite(v) && v >= 0 && v <= 1);
                ColorStroke::EffectParams p = e.Params();
                p.Clamp();
                EXPECT_TRUE(p.border >= 1 && p.border <= 99 && p.size >= 1 && p.size <= 200 && p.smooth == 0 &&
                            p.position == 1);
            }
        // The same with the relief.
        Emboss b;
        b.rwParams().border = 0;
        b.rwParams().depth = 0;
        PixelPlane out = MakeOutput(t, alpha.size());
        BufferMgr buffers;
        RenderFull(b, alpha, out, buffers);
        for (float v : Dense(*out.channelReadOnly(Alpha))) ASSERT_TRUE(std::isfinite(v) && v >= 0 && v <= 1);
    }
}

TEST(ColorStrokeRender, StraightEdgeThresholdExample)
{
    // 8-bit, Inner, size 1, border 10, smooth 0: an opaque column beside a transparent one.
    DataChannel alpha(SizeT<int>(8, 4), TypeUInt8);
    const uint8_t full = 255;
    alpha.fillRect(RectT<int>(0, 0, 4, 4), &full);
    ColorStroke e;
    e.rwParams().position = 0;
    e.rwParams().size = 1;
    PixelPlane out = MakeOutput(TypeUInt8, alpha.size());
    BufferMgr buffers;
    RenderFull(e, alpha, out, buffers);
    std::vector<uint8_t> a(32);
    getData(*out.channelReadOnly(Alpha), RectT<int>(0, 0, 8, 4), a.data(), 8);
    EXPECT_EQ(a[8 + 3], 25);   // the opaque column: coverage 0.1
    EXPECT_EQ(a[8 + 4], 229);  // the transparent column: the rim 0.9
    EXPECT_EQ(a[8 + 6], 0);
}

TEST(EdgeDistance, ThresholdSidesAndAnExactCircle)
{
    // Border 10 at 8-bit: 25 is outside, 26 inside.
    const float row[4] = {25, 26, 26, 25};
    uint8_t mask[4];
    float dist[4];
    std::atomic<int> stop{0};
    ASSERT_TRUE(EdgeDistanceField(row, 4, 1, 25.5f, false, 4.0f, 2, mask, dist, stop));
    EXPECT_EQ(mask[0], 0);
    EXPECT_NE(mask[1], 0);
    ASSERT_TRUE(EdgeDistanceField(row, 4, 1, 25.5f, true, 4.0f, 2, mask, dist, stop));
    EXPECT_NE(mask[0], 0);
    EXPECT_EQ(mask[1], 0);

    // An anti-aliased disc: the 0.1 contour is the circle of radius R + 0.4; the field's
    // distances near it match the exact Euclidean distance to that circle within the sub-pixel
    // error of the linear crossing.
    const int w = 81, h = 77;
    const float cx = 40.3f, cy = 37.8f, R = 22.0f;
    std::vector<float> cov(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            cov[size_t(y) * w + x] = std::round(std::clamp(R - std::hypot(x - cx, y - cy) + 0.5f, 0.0f, 1.0f) * 255.0f);
    std::vector<uint8_t> m(cov.size());
    std::vector<float> d2(cov.size());
    for (bool outer : {false, true}) {
        const float s = 6.0f;
        ASSERT_TRUE(EdgeDistanceField(cov.data(), w, h, 25.5f, outer, s * s, 6, m.data(), d2.data(), stop));
        double worst = 0;
        int checked = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * w + x;
                if (!m[i]) continue;
                const float exact = std::fabs(std::hypot(x - cx, y - cy) - (R + 0.4f));
                if (exact > 4.5f) continue;
                worst = std::max(worst, double(std::fabs(std::sqrt(d2[i]) - exact)));
                ++checked;
            }
        EXPECT_GT(checked, 200);
        EXPECT_LT(worst, 0.6) << (outer ? "outer" : "inner");
    }
}

TEST(MakeGradXYTest, SlopeOfARampAndFlatField)
{
    // A linear ramp of slope 1 along x: gx is the derivative filter's response, the same at
    // every sample away from the buffer's edges; gy is zero. A flat field has no gradient.
    const int w = 60, h = 40;
    std::vector<float> dist(size_t(w) * h), gx(dist.size()), gy(dist.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dist[size_t(y) * w + x] = float(x);
    BufferMgr buffers;
    for (int s : {2, 5, 15}) {
        MakeGradXY(s, w, h, dist.data(), gx.data(), gy.data(), RectT<int>(20, 10, 40, 30), buffers);
        // Reference from the formulas: sum over k of b_k * (-2k), in double.
        const double sigma = s / 3.0;
        double want = 0;
        for (int k = 1; k < 13; ++k) {
            const double g = std::exp(-k * k / (2 * sigma * sigma));
            const double wk = (std::exp(-(k + 0.5) * (k + 0.5) / (2 * sigma * sigma)) + g +
                               std::exp(-(k - 0.5) * (k - 0.5) / (2 * sigma * sigma))) / 3.0;
            if (wk < 0.00001) break;
            want += -k * g / (sigma * sigma) * (-2.0 * k);
        }
        for (int y = 10; y < 30; ++y)
            for (int x = 20; x < 40; ++x) {
                ASSERT_NEAR(gx[size_t(y) * w + x], want, 1e-3 * want) << s;
                ASSERT_NEAR(gy[size_t(y) * w + x], 0.0f, 1e-4f);
            }
    }
}

// The kernel sets the processor can run: SSE2 always, AVX2 where it has it.
std::vector<const ReliefRowKernels*> LaneSets()
{
    std::vector<const ReliefRowKernels*> sets;
    if (const ReliefRowKernels* k = reliefRowKernels(false)) sets.push_back(k);
    if (const ReliefRowKernels* k = reliefRowKernels(true); k && (sets.empty() || k != sets[0])) sets.push_back(k);
    return sets;
}

// The gradient filters one sample at a time, every tap clamped to the buffer: the reference
// that the row loops match bit for bit (the same float sums in the same order).
void ReferenceGradXY(int s, int w, int h, const std::vector<float>& dist, std::vector<float>& gx,
                     std::vector<float>& gy, const RectT<int>& region)
{
    const double sigma = s / 3.0, two = 2.0 * sigma * sigma;
    float wt[13], bt[13];
    int K = 13;
    for (int k = 0; k < 13; ++k) {
        const double g = std::exp(-double(k) * k / two);
        const double wk = (std::exp(-(k + 0.5) * (k + 0.5) / two) + g + std::exp(-(k - 0.5) * (k - 0.5) / two)) / 3.0;
        wt[k] = float(wk);
        bt[k] = float(-k * g / (sigma * sigma));
        if (wk < 0.00001 && K == 13) K = k;
    }
    double sum = wt[0];
    for (int k = 1; k < K; ++k) sum += 2.0 * wt[k];
    const float norm = float(sum);
    const RectT<int> reg = region & RectT<int>(0, 0, w, h);
    auto cx = [w](int x) { return std::clamp(x, 0, w - 1); };
    auto cy = [h](int y) { return std::clamp(y, 0, h - 1); };
    std::vector<float> f4(dist.size()), f5(dist.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float v = wt[0] * dist[size_t(y) * w + x], u = v;
            for (int k = 1; k < K; ++k) {
                v += wt[k] * (dist[size_t(cy(y + k)) * w + x] + dist[size_t(cy(y - k)) * w + x]);
                u += wt[k] * (dist[size_t(y) * w + cx(x + k)] + dist[size_t(y) * w + cx(x - k)]);
            }
            f4[size_t(y) * w + x] = v / norm;
            f5[size_t(y) * w + x] = u / norm;
        }
    for (int y = reg.top; y < reg.bottom; ++y)
        for (int x = reg.left; x < reg.right; ++x) {
            float a = 0, b = 0;
            for (int k = 1; k < K; ++k) {
                a += bt[k] * (f4[size_t(y) * w + cx(x - k)] - f4[size_t(y) * w + cx(x + k)]);
                b += bt[k] * (f5[size_t(cy(y - k)) * w + x] - f5[size_t(cy(y + k)) * w + x]);
            }
            gx[size_t(y) * w + x] = a;
            gy[size_t(y) * w + x] = b;
        }
}

// Random fields (signed distances with noise, steps, large values) at sizes from one sample to
// wider than the taps on both sides, every smoothing, regions touching the borders or not, one
// scratch manager throughout: the bits of the one-sample reference.
TEST(MakeGradXYTest, MatchesTheOneSampleReferenceBitForBit)
{
    std::mt19937 rng(41);
    BufferMgr buffers;
    const SizeT<int> sizes[] = {SizeT<int>(1, 1), SizeT<int>(3, 30), SizeT<int>(25, 26), SizeT<int>(27, 5), SizeT<int>(36, 40),
                                SizeT<int>(64, 64), SizeT<int>(65, 63), SizeT<int>(131, 97)};
    for (const SizeT<int>& size : sizes)
        for (int s = 2; s <= 15; ++s) {
            const int w = size.width, h = size.height;
            std::vector<float> dist(size_t(w) * h);
            std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const float d = std::hypot(x - w * 0.4f, y - h * 0.6f) - std::min(w, h) * 0.3f;
                    float v = std::clamp(d, -20.0f, 20.0f) + 0.3f * noise(rng);
                    if (rng() % 17 == 0) v = 1000.0f * noise(rng);
                    dist[size_t(y) * w + x] = v;
                }
            for (int trial = 0; trial < 3; ++trial) {
                int x0 = int(rng() % unsigned(w)), y0 = int(rng() % unsigned(h));
                RectT<int> region(x0, y0, x0 + 1 + int(rng() % unsigned(w)), y0 + 1 + int(rng() % unsigned(h)));
                if (trial == 0) region = RectT<int>(-3, -2, w + 5, h + 1);  // beyond the buffer: clipped
                std::vector<float> wx(dist.size(), -7.0f), wy = wx;
                ReferenceGradXY(s, w, h, dist, wx, wy, region);
                // The default rows, then each set of lanes the processor has.
                std::vector<const ReliefRowKernels*> sets = LaneSets();
                sets.insert(sets.begin(), nullptr);
                for (const ReliefRowKernels* lanes : sets) {
                    std::vector<float> gx(dist.size(), -7.0f), gy(dist.size(), -7.0f);
                    MakeGradXY(s, w, h, dist.data(), gx.data(), gy.data(), region, buffers, lanes);
                    SCOPED_TRACE(testing::Message() << w << "x" << h << " s " << s << " trial " << trial << " lanes "
                                                    << (lanes ? (lanes == reliefRowKernels(false) ? "SSE2" : "wide") : "default"));
                    ASSERT_TRUE(sameBytes(gx.data(), wx.data(), gx.size() * 4));
                    ASSERT_TRUE(sameBytes(gy.data(), wy.data(), gy.size() * 4));
                }
            }
        }
}

TEST(ReliefRender, SteepGradientGivesNoLightInEveryType)
{
    const float a = 45 * 3.1415927f / 180, e = 40 * 3.1415927f / 180;
    const float light[3] = {std::cos(a) * std::sin(e), std::sin(a) * std::sin(e), std::cos(e)};
    for (float V : {255.0f, 65535.0f, 1.0f}) {
        const bool integer = V != 1.0f;
        float h = -1, v = -1;
        ReliefShade(12.0f, 5.0f, 5, light, 0.2f, 1.0f, V, integer, h, v);  // |g / s| > 1
        EXPECT_EQ(h, 0.0f);
        EXPECT_EQ(v, 0.0f);
        ReliefShade(0.0f, 0.0f, 5, light, 0.2f, 1.0f, V, integer, h, v);  // flat: the light's height
        EXPECT_NEAR(h, integer ? std::trunc(light[2] * V) : light[2], 1e-6f);
        EXPECT_EQ(v, 0.0f);
    }
}

TEST(ReliefRender, FlatInteriorAndFarOutsideHaveNoAlpha)
{
    for (int t : {TypeUInt8, TypeUInt16, TypeFloat}) {
        DataChannel alpha(SizeT<int>(200, 150), t);
        for (int y = 30; y < 120; ++y)
            for (int x = 40; x < 170; ++x) Put(alpha, x, y, 255);
        for (const Kind& k : {Kinds()[0], Kinds()[1], Kinds()[2]}) {
            SCOPED_TRACE(k.name);
            const shared_ptr<LayerEffect> e = k.make();
            PixelPlane out = MakeOutput(t, alpha.size());
            BufferMgr buffers;
            RenderFull(*e, alpha, out, buffers);
            const std::vector<float> a = Dense(*out.channelReadOnly(Alpha));
            EXPECT_EQ(a[size_t(75) * 200 + 105], 0.0f);  // the middle of the rectangle
            EXPECT_EQ(a[size_t(5) * 200 + 5], 0.0f);     // far outside
            float most = 0;
            for (float v : a) most = std::max(most, v);
            EXPECT_GT(most, 0.2f);  // the edges are lit
        }
    }
}

TEST(ReliefRender, QuarterTurnWithTheLightTurnedAlong)
{
    // A shape turned by 90 degrees with the light's angle + 90 gives the turned relief.
    const int n = 90;
    DataChannel a(SizeT<int>(n, n), TypeFloat), b(SizeT<int>(n, n), TypeFloat);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float d = std::hypot(x - 35.0f, (y - 48.0f) * 1.4f);
            const int k = int(std::clamp(25.0f - d + 0.5f, 0.0f, 1.0f) * 255 + 0.5f) | ((x > 60 && y > 20 && y < 50) ? 255 : 0);
            Put(a, x, y, k);
            Put(b, y, n - 1 - x, k);  // (x, y) -> (y, n - 1 - x)
        }
    Emboss e1, e2;
    e1.rwParams().angle = 30;
    e2.rwParams().angle = 120;
    e1.rwParams().size = e2.rwParams().size = 8;
    PixelPlane o1 = MakeOutput(TypeFloat, a.size()), o2 = MakeOutput(TypeFloat, a.size());
    BufferMgr m1, m2;
    RenderFull(e1, a, o1, m1);
    RenderFull(e2, b, o2, m2);
    const std::vector<float> r1 = Dense(*o1.channelReadOnly(Alpha)), r2 = Dense(*o2.channelReadOnly(Alpha));
    double worst = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) worst = std::max(worst, double(std::fabs(r1[size_t(y) * n + x] - r2[size_t(n - 1 - x) * n + y])));
    EXPECT_LT(worst, 0.02);
}

TEST(ReliefRender, HighlightColourLightsTheSideTheLightComesFrom)
{
    // A square lit from the top (90 degrees), the right (0), the left (180) and the bottom (270):
    // the side facing the light takes the highlight colour (red), the opposite side the shadow
    // colour (blue), in every sample type and relief style.
    struct Side {
        int x, y;
    };
    const Side top{60, 42}, bottom{60, 77}, left{42, 60}, right{77, 60};
    struct Light {
        int angle;
        Side lit, dark;
    };
    const Light lights[] = {{90, top, bottom}, {0, right, left}, {180, left, right}, {270, bottom, top}};
    for (int t : {TypeUInt8, TypeUInt16, TypeFloat}) {
        DataChannel alpha(SizeT<int>(120, 120), t);
        for (int y = 40; y < 80; ++y)
            for (int x = 40; x < 80; ++x) Put(alpha, x, y, 255);
        for (int style : {0, 1}) {
            for (const Light& l : lights) {
                SCOPED_TRACE(testing::Message() << "type " << t << " style " << style << " angle " << l.angle);
                Bevel e;
                e.rwParams().position = style;
                e.rwParams().size = 6;
                e.rwParams().smooth = 2;
                e.rwParams().angle = l.angle;
                e.rwParams().hlColor = QColor(255, 0, 0);
                e.rwParams().shColor = QColor(0, 0, 255);
                PixelPlane out = MakeOutput(t, alpha.size());
                BufferMgr buffers;
                RenderFull(e, alpha, out, buffers);
                const std::vector<float> red = Dense(*out.channelReadOnly(Red)), blue = Dense(*out.channelReadOnly(Blue)),
                                         a = Dense(*out.channelReadOnly(Alpha));
                const size_t lit = size_t(l.lit.y) * 120 + size_t(l.lit.x), dark = size_t(l.dark.y) * 120 + size_t(l.dark.x);
                EXPECT_GT(a[lit], 0.1f);
                EXPECT_GT(a[dark], 0.1f);
                EXPECT_EQ(red[lit], 1.0f);
                EXPECT_EQ(blue[lit], 0.0f);
                EXPECT_EQ(red[dark], 0.0f);
                EXPECT_EQ(blue[dark], 1.0f);
            }
        }
    }
}

TEST(ReliefRender, DebossLightsTheSideAwayFromTheLightAndDiagonalsLightTwoSides)
{
    // The deboss relief lies outside the shape and falls towards it, so the outer band on the side
    // the light comes from is in shadow and the band on the far side is lit. A light from 45
    // degrees (upper right) lights the top and the right sides of a raised relief.
    struct Side {
        int x, y;
    };
    const Side top{60, 42}, bottom{60, 77}, left{42, 60}, right{77, 60};
    const Side outTop{60, 37}, outBottom{60, 82}, outLeft{37, 60}, outRight{82, 60};
    struct Case {
        int style, angle;
        std::vector<Side> lit, dark;
    };
    const Case cases[] = {
        {2, 90, {outBottom}, {outTop}},
        {2, 0, {outLeft}, {outRight}},
        {2, 225, {outTop, outRight}, {outBottom, outLeft}},
        {0, 45, {top, right}, {bottom, left}},
        {1, 45, {top, right}, {bottom, left}},
        {1, 135, {top, left}, {bottom, right}},
    };
    for (int t : {TypeUInt8, TypeUInt16, TypeFloat}) {
        DataChannel alpha(SizeT<int>(120, 120), t);
        for (int y = 40; y < 80; ++y)
            for (int x = 40; x < 80; ++x) Put(alpha, x, y, 255);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << t << " style " << c.style << " angle " << c.angle);
            Bevel e;
            e.rwParams().position = c.style;
            e.rwParams().size = 6;
            e.rwParams().smooth = 2;
            e.rwParams().angle = c.angle;
            e.rwParams().hlColor = QColor(255, 0, 0);
            e.rwParams().shColor = QColor(0, 0, 255);
            PixelPlane out = MakeOutput(t, alpha.size());
            BufferMgr buffers;
            RenderFull(e, alpha, out, buffers);
            const std::vector<float> red = Dense(*out.channelReadOnly(Red)), blue = Dense(*out.channelReadOnly(Blue)),
                                     a = Dense(*out.channelReadOnly(Alpha));
            auto at = [](const Side& s) { return size_t(s.y) * 120 + size_t(s.x); };
            for (const Side& s : c.lit) {
                EXPECT_GT(a[at(s)], 0.1f) << s.x << "," << s.y;
                EXPECT_EQ(red[at(s)], 1.0f) << s.x << "," << s.y;
                EXPECT_EQ(blue[at(s)], 0.0f) << s.x << "," << s.y;
            }
            for (const Side& s : c.dark) {
                EXPECT_GT(a[at(s)], 0.1f) << s.x << "," << s.y;
                EXPECT_EQ(red[at(s)], 0.0f) << s.x << "," << s.y;
                EXPECT_EQ(blue[at(s)], 1.0f) << s.x << "," << s.y;
            }
        }
    }
}

TEST(SatinRender, DistanceZeroAndInvert)
{
    for (const Case& c : Cases()) {
        DataChannel alpha(SizeT<int>(c.w, c.h), c.type);
        Paint(alpha, 9);
        Satin e;
        e.rwParams().distance = 0;
        PixelPlane out = MakeOutput(c.type, alpha.size());
        BufferMgr buffers;
        RenderFull(e, alpha, out, buffers);
        for (float v : Dense(*out.channelReadOnly(Alpha))) ASSERT_EQ(v, 1.0f);
        e.rwParams().invert = true;
        RenderFull(e, alpha, out, buffers);
        for (float v : Dense(*out.channelReadOnly(Alpha))) ASSERT_EQ(v, 0.0f);
    }
}

TEST(SatinRender, SizeZeroIsTheDifferenceOfTheDisplacedCopies)
{
    struct D {
        int angle, dx, dy;
    } table[] = {{45, 7, 7}, {90, 0, 9}, {180, -9, 0}};
    for (const D& t : table) {
        DataChannel alpha(SizeT<int>(70, 66), TypeUInt8);
        Paint(alpha, 4);
        Satin e;
        e.rwParams().angle = t.angle;
        e.rwParams().size = 0;
        PixelPlane out = MakeOutput(TypeUInt8, alpha.size());
        BufferMgr buffers;
        RenderFull(e, alpha, out, buffers);
        const std::vector<float> a = Dense(alpha), got = Dense(*out.channelReadOnly(Alpha));
        auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= 70 || y >= 66 ? 0.0f : a[size_t(y) * 70 + x]; };
        for (int y = 0; y < 66; ++y)
            for (int x = 0; x < 70; ++x)
                ASSERT_NEAR(got[size_t(y) * 70 + x], 1.0f - std::fabs(at(x + t.dx, y + t.dy) - at(x - t.dx, y - t.dy)), 1e-6f)
                    << t.angle << " " << x << "," << y;
    }
}

// The satin by its formula, densely: the layer's alpha moved by +d and by -d onto a zero-padded
// canvas, each blurred with the tiled blur (sigma size / 3) and brought to the sample type's
// levels, then max - |A - B| (|A - B| inverted).
std::vector<float> ReferenceSatin(const DataChannel& alpha, const Satin::EffectParams& p)
{
    const int w = alpha.width(), h = alpha.height();
    const PointT<int> d = EffectOffset(p.angle, p.distance);
    const int m = std::abs(d.x) + std::abs(d.y) + 2 * p.size + 8;
    const int cw = w + 2 * m, ch = h + 2 * m;
    const std::vector<float> a = Dense(alpha);
    const float V = MaxOf(alpha.type());
    auto copy = [&](int sx, int sy) {
        // canvas(q) = alpha(q + (sx, sy))
        std::vector<float> buf(size_t(cw) * size_t(ch), 0.0f);
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                const int ax = x - m + sx, ay = y - m + sy;
                if (ax >= 0 && ay >= 0 && ax < w && ay < h) buf[size_t(y) * cw + x] = a[size_t(ay) * w + ax];
            }
        DataChannel canvas(SizeT<int>(cw, ch), TypeFloat);
        setData(canvas, RectT<int>(0, 0, cw, ch), buf.data(), unsigned(cw) * 4);
        if (p.size > 0)
            Bluring_CLT<float>(canvas, canvas, PointT<float>(p.size / 3.0f, p.size / 3.0f), RectT<int>(0, 0, cw, ch),
                               RectT<int>(0, 0, cw, ch), nullptr, false);
        return Dense(canvas);
    };
    const std::vector<float> A = copy(d.x, d.y), B = copy(-d.x, -d.y);
    auto level = [&](float v) { return V == 1.0f ? v : std::clamp(std::round(v * V), 0.0f, V) / V; };
    std::vector<float> out(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y + m) * cw + size_t(x + m);
            const float diff = std::fabs(level(A[i]) - level(B[i]));
            out[size_t(y) * w + x] = p.invert ? diff : 1.0f - diff;
        }
    return out;
}

TEST(SatinRender, MatchesTheBlurredDisplacedCopies)
{
    struct P {
        int distance, angle, size;
        bool invert;
    } params[] = {{10, 45, 9, false}, {4, 120, 5, true}, {20, 90, 12, false}, {3, 0, 1, false}, {7, 180, 30, true}};
    for (const P& pr : params)
        for (const Case& c : Cases()) {
            SCOPED_TRACE(testing::Message() << c.type << " " << c.w << "x" << c.h << " distance " << pr.distance
                                            << " angle " << pr.angle << " size " << pr.size);
            DataChannel alpha(SizeT<int>(c.w, c.h), c.type);
            Paint(alpha, 13);
            Satin e;
            e.rwParams().distance = pr.distance;
            e.rwParams().angle = pr.angle;
            e.rwParams().size = pr.size;
            e.rwParams().invert = pr.invert;
            PixelPlane out = MakeOutput(c.type, alpha.size());
            BufferMgr buffers;
            RenderFull(e, alpha, out, buffers);
            const std::vector<float> want = ReferenceSatin(alpha, e.Params());
            const std::vector<float> got = Dense(*out.channelReadOnly(Alpha));
            // Each copy may round to the neighbouring level (its sums are formed in another
            // order), so two levels of the sample type; 1e-5 in float.
            const float tol = c.type == TypeFloat ? 1e-5f : 2.0f / MaxOf(c.type) + 1e-6f;
            for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], tol) << i;
        }
}

TEST(ColorStrokeGeometry, RecordsCompareTheCombinerObjectEffectsItsSettings)
{
    ColorStroke::EffectParams a;
    ColorStroke::EffectParams b = a;
    EXPECT_NE(a.combiner.get(), b.combiner.get());
    EXPECT_FALSE(a == b);  // a combiner of its own
    EXPECT_TRUE(a.SameSettings(b));
    EXPECT_TRUE(a == a);
    ColorStroke s;
    const shared_ptr<LayerEffect> clone(static_cast<LayerEffect*>(s.Clone()));
    EXPECT_TRUE(s.IsEqualParameters(clone.get()));
    EXPECT_NE(s.Combiner().get(), clone->Combiner().get());
    ColorStroke t(s);
    t.rwParams().reserved = 50;
    EXPECT_FALSE(s.IsEqualParameters(&t));
    InnerGlow g;
    EXPECT_FALSE(s.IsEqualParameters(&g));

    InnerGlow::EffectParams ga;
    InnerGlow::EffectParams gb = ga;
    EXPECT_FALSE(ga == gb);
    EXPECT_TRUE(ga.SameSettings(gb));
    gb.range = 30;
    EXPECT_FALSE(ga.SameSettings(gb));
    const shared_ptr<LayerEffect> glow(static_cast<LayerEffect*>(g.Clone()));
    EXPECT_TRUE(g.IsEqualParameters(glow.get()));
    InnerGlow h(g);
    h.rwParams().range = 30;
    EXPECT_FALSE(g.IsEqualParameters(&h));
}

TEST(StrokeCombinerTest, OpacityHalfWithFullCoverage)
{
    for (int t : {TypeUInt8, TypeUInt16, TypeFloat})
        for (int k : {0, 100, 255}) {
            PixelPlane dst = MakeOutput(t, SizeT<int>(70, 3));
            PixelPlane src = MakeOutput(t, SizeT<int>(70, 3));
            for (int x = 0; x < 70; ++x)
                for (int y = 0; y < 3; ++y) {
                    Put(*dst.channelReadWrite(Alpha), x, y, k);
                    Put(*src.channelReadWrite(Alpha), x, y, 255);
                }
            ColorStroke e;
            e.rwCombiner()->SetOpacityCoeff(0.5f);
            e.Combiner()->Apply(dst, tRegion<int>(RectT<int>(0, 0, 70, 3)), src, PointT<int>(0, 0),
                                ChannelSet{Red, Green, Blue}, src.channelReadOnly(Alpha), false);
            const std::vector<float> a = Dense(*dst.channelReadOnly(Alpha));
            const float want = t == TypeUInt8 ? 127 / 255.0f : t == TypeUInt16 ? 32767 / 65535.0f : 0.5f;
            for (float v : a) ASSERT_FLOAT_EQ(v, want) << t << " " << k;
        }
}

// The stroke alpha a' = m p + (1 - m / V) a of stored samples a and m, computed exactly: in
// integers, (m p V + (V - m) a) / V with p's exact binary value (p = P / 2^24 scaled to an integer
// numerator), truncated and limited to V; in float, in double. Returned on the 0..1 scale of Dense.
float ExactStrokeAlpha(int type, float a01, float m01, float p)
{
    if (type == TypeFloat) return float(std::clamp(double(m01) * p + (1.0 - double(m01)) * a01, 0.0, 1.0));
    const int64_t V = type == TypeUInt8 ? 255 : 65535;
    const int64_t a = std::llround(double(a01) * V), m = std::llround(double(m01) * V);
    int e = 0;
    const double f = std::frexp(double(p), &e);  // p = f 2^e, f in [0.5, 1)
    const int64_t P = std::llround(std::ldexp(f, 40));   // p = P 2^(e - 40), exact for a float
    // num / den with num = m P V 2^(e-40) + (V - m) a, den = V; scaled by 2^(40 - e).
    const int shift = 40 - e;
    using I = __int128;
    const I num = I(m) * P * V + (I(V - m) * a << shift);
    const I den = I(V) << shift;
    I q = num < 0 ? 0 : num / den;
    if (q > V) q = V;
    return float(int64_t(q)) / float(V);
}

// Full coverage at full opacity makes the alpha full and no coverage keeps it, in every sample
// type and at tile-border sizes, with one-value and noisy tiles alike.
TEST(StrokeCombinerTest, FullOpacityGivesFullAlphaAndNoCoverageKeepsIt)
{
    for (int t : {TypeUInt8, TypeUInt16, TypeFloat})
        for (int w : {1, 63, 64, 65}) {
            SCOPED_TRACE(testing::Message() << t << " " << w);
            const SizeT<int> size(w, 2);
            DataChannel alpha(size, t), coverage(size, t);
            for (int x = 0; x < w; ++x) {
                Put(alpha, x, 0, 255);
                Put(alpha, x, 1, x % 3 == 0 ? 255 : int(x * 37 % 256));
                Put(coverage, x, 0, x % 2 ? 255 : 0);
                Put(coverage, x, 1, 0);
            }
            const std::vector<float> a0 = Dense(alpha);
            ColorStroke_PP(alpha, coverage, RectT<int>(0, 0, w, 2), 1.0f);
            const std::vector<float> got = Dense(alpha);
            for (int x = 0; x < w; ++x) {
                ASSERT_EQ(got[size_t(x)], 1.0f) << x;
                ASSERT_EQ(got[size_t(w + x)], a0[size_t(w + x)]) << x;
            }
        }
}

// The combiner's alpha step against the published per-sample form a' = (m k p + (1 - m k) a k) / k
// on channels with one-value tiles and noisy ones, over the whole channel and over a rectangle
// that cuts tiles; a one-value pair of tiles inside the rectangle becomes the shared one-value
// tile of the result.
TEST(StrokeCombinerTest, TilesAndSamplesFollowThePerSampleForm)
{
    for (int t : {TypeUInt8, TypeUInt16, TypeFloat})
        for (int w : {1, 63, 64, 65, 150})
            for (const RectT<int>& rect : {RectT<int>(0, 0, w, 140), RectT<int>(1, 3, w, 129)}) {
                SCOPED_TRACE(testing::Message() << t << " " << w << " " << rect.left);
                const SizeT<int> size(w, 140);
                DataChannel alpha(size, t), coverage(size, t);
                std::mt19937 rng(unsigned(w * 7 + t));
                // Tile row 0: both flat; row 1: flat alpha, noisy coverage; row 2 noisy alpha.
                for (int y = 0; y < 140; ++y)
                    for (int x = 0; x < w; ++x) {
                        Put(alpha, x, y, y < 128 ? 200 : int(rng() % 256));
                        Put(coverage, x, y, y < 64 ? 90 : int(rng() % 256));
                    }
                if (w >= 64) {
                    FlatTile(alpha, 0, 200);
                    FlatTile(coverage, 0, 90);
                }
                const std::vector<float> a0 = Dense(alpha), m0 = Dense(coverage);
                const float p = 0.6f;
                ColorStroke_PP(alpha, coverage, rect, p);
                const std::vector<float> got = Dense(alpha);
                for (int y = 0; y < 140; ++y)
                    for (int x = 0; x < w; ++x) {
                        const size_t i = size_t(y) * size_t(w) + size_t(x);
                        float want = a0[i];
                        if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) {
                            want = ExactStrokeAlpha(t, a0[i], m0[i], p);
                        }
                        if (t == TypeFloat) ASSERT_NEAR(got[i], want, 1e-7) << x << "," << y;
                        else ASSERT_EQ(got[i], want) << x << "," << y;
                    }
                if (w >= 64 && rect.left == 0) {
                    // Tile 0 lay inside the rectangle with one alpha and one coverage value.
                    DataChannel ref(SizeT<int>(64, 64), t);
                    std::vector<uint8_t> v(4);
                    getData(alpha, RectT<int>(0, 0, 1, 1), v.data(), 4);
                    ref.tileFill(0, v.data());
                    EXPECT_EQ(alpha.pointer_by_number(0), ref.pointer_by_number(0));
                }
            }
}

TEST(ReliefEffects, PartialRendersEqualAFullOne)
{
    std::mt19937 rng(17);
    for (const Kind& k : Kinds())
        for (const Case& c : Cases()) {
            SCOPED_TRACE(testing::Message() << k.name << " " << c.type << " " << c.w << "x" << c.h);
            const SizeT<int> size(c.w, c.h);
            DataChannel alpha(size, c.type);
            Paint(alpha, 5);
            const shared_ptr<LayerEffect> ep = k.make();
            const LayerEffect& e = *ep;
            PixelPlane full = MakeOutput(c.type, size);
            BufferMgr buffers;
            RenderFull(e, alpha, full, buffers);
            const std::vector<uint8_t> whole = RawPlane(full);
            for (int tile : {1, 17, 64}) {
                if (tile == 1 && c.w > 1) continue;  // every pixel alone: only where it stays quick
                PixelPlane pieces = MakeOutput(c.type, size);
                for (int y = 0; y < c.h; y += tile)
                    for (int x = 0; x < c.w; x += tile) {
                        RectT<int> bounds(0, 0, c.w, c.h);
                        std::atomic<int> stop{0};
                        const RectT<int> piece(x, y, std::min(c.w, x + tile), std::min(c.h, y + tile));
                        e.Apply(DirtyOf(tRegion<int>(piece)), alpha, 1.0f, pieces, bounds, stop, buffers);
                    }
                {
                    const std::vector<uint8_t> got = RawPlane(pieces);
                    size_t first = 0;
                    while (first < got.size() && got[first] == whole[first]) ++first;
                    const size_t bpp = size_t(channelTypeSize(c.type));
                    const size_t px = first / bpp;
                    ASSERT_EQ(got, whole) << "tile " << tile << " first difference: channel " << px / (size_t(c.w) * c.h)
                                          << " at " << (px % (size_t(c.w) * c.h)) % c.w << ","
                                          << (px % (size_t(c.w) * c.h)) / c.w;
                }
            }
            // A paint stroke, then its dirty reach only, equals a full render of the new layer.
            const int sx = int(rng() % unsigned(c.w)), sy = int(rng() % unsigned(c.h));
            const RectT<int> s(sx, sy, std::min(c.w, sx + 9), std::min(c.h, sy + 5));
            Paint(alpha, 99, s);
            ChannelsDirty layerDirty = DirtyOf(tRegion<int>(s));
            e.EvalLayerDirty(RectT<int>(0, 0, c.w, c.h), ChannelSet{Red, Green, Blue, Alpha}, layerDirty);
            RectT<int> bounds(0, 0, c.w, c.h);
            std::atomic<int> stop{0};
            e.Apply(layerDirty, alpha, 1.0f, full, bounds, stop, buffers);
            PixelPlane fresh = MakeOutput(c.type, size);
            BufferMgr other;
            RenderFull(e, alpha, fresh, other);
            ASSERT_EQ(RawPlane(full), RawPlane(fresh));
        }
}

TEST(ReliefEffects, SampleTypesAgreeWithinQuantisation)
{
    const SizeT<int> size(130, 97);
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        std::vector<std::vector<float>> results;
        for (int t : {TypeFloat, TypeUInt16, TypeUInt8}) {
            DataChannel alpha(size, t);
            Paint(alpha, 21);
            const shared_ptr<LayerEffect> e = k.make();
            PixelPlane out = MakeOutput(t, size);
            BufferMgr buffers;
            RenderFull(*e, alpha, out, buffers);
            results.push_back(Dense(*out.channelReadOnly(Alpha)));
        }
        // The relief truncates its intensities before softening: a few levels at 8 bits.
        const bool relief = std::string(k.name).find("oss") != std::string::npos || std::string(k.name) == "bevel";
        const float tol8 = relief ? 3.0f / 255 : 2.0f / 255, tol16 = relief ? 3.0f / 65535 : 2.0f / 65535;
        size_t off8 = 0;
        for (size_t i = 0; i < results[0].size(); ++i) {
            ASSERT_NEAR(results[1][i], results[0][i], tol16 + 1e-4f) << i;
            if (std::fabs(results[2][i] - results[0][i]) > tol8 + 1e-5f) ++off8;
        }
        EXPECT_EQ(off8, 0u);
    }
}

TEST(ReliefEffects, StoppedOrEmptyRendersWriteNothing)
{
    for (const Kind& k : Kinds())
        for (int t : {TypeUInt8, TypeFloat}) {
            SCOPED_TRACE(k.name);
            DataChannel alpha(SizeT<int>(65, 63), t);
            Paint(alpha, 5);
            const shared_ptr<LayerEffect> e = k.make();
            PixelPlane out = MakeOutput(t, alpha.size());
            const std::vector<uint8_t> before = RawPlane(out);
            BufferMgr buffers;
            RectT<int> bounds(0, 0, 65, 63);
            std::atomic<int> stop{1};
            e->Apply(DirtyOf(tRegion<int>(bounds)), alpha, 1.0f, out, bounds, stop, buffers);
            EXPECT_EQ(RawPlane(out), before);
            stop = 0;
            RectT<int> small(10, 10, 11, 11);
            e->Apply(ChannelsDirty(), alpha, 1.0f, out, small, stop, buffers);
            EXPECT_EQ(RawPlane(out), before);
        }
}

// Restores the effects' reference-path options when a test ends.
struct EffectPathGuard {
    ~EffectPathGuard() { layerPathOptions.set({}); }
};

// A random layer of hard and soft rectangles (some filled whole, so that tiles hold one value),
// discs and noisy patches over a background of `ground` / 255.
void RandomShapes(DataChannel& c, uint32_t seed, int ground)
{
    const int w = c.width(), h = c.height();
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Put(c, x, y, ground);
    auto coord = [&](int n) { return int(rng() % unsigned(n + 40)) - 20; };
    const int shapes = 1 + int(rng() % 6);
    for (int i = 0; i < shapes; ++i) {
        const int kind = int(rng() % 4);
        const int k = rng() % 3 == 0 ? int(rng() % 256) : (rng() % 2 ? 255 : 0);
        if (kind == 0) {  // a rectangle filled at once
            int x0 = coord(w), y0 = coord(h), x1 = coord(w), y1 = coord(h);
            if (x1 < x0) std::swap(x0, x1);
            if (y1 < y0) std::swap(y0, y1);
            const RectT<int> r = RectT<int>(x0, y0, x1 + 1, y1 + 1) & RectT<int>(0, 0, w, h);
            for (int y = r.top; y < r.bottom && r.width() * r.height() < 64; ++y)
                for (int x = r.left; x < r.right; ++x) Put(c, x, y, k);
            if (r.width() * r.height() >= 64) {
                if (c.type() == TypeUInt8) {
                    const uint8_t v = uint8_t(k);
                    c.fillRect(r, &v);
                } else if (c.type() == TypeUInt16) {
                    const uint16_t v = uint16_t(k * 257);
                    c.fillRect(r, &v);
                } else {
                    const float v = float(k) / 255.0f;
                    c.fillRect(r, &v);
                }
            }
        } else if (kind == 1 || kind == 2) {  // a disc, soft or hard
            const float cx = float(coord(w)), cy = float(coord(h));
            const float rad = 2.0f + float(rng() % unsigned(std::max(3, std::min(w, h) / 2)));
            const float soft = kind == 1 ? 6.0f : 1.0f;
            for (int y = std::max(0, int(cy - rad - 1)); y < std::min(h, int(cy + rad + 2)); ++y)
                for (int x = std::max(0, int(cx - rad - 1)); x < std::min(w, int(cx + rad + 2)); ++x) {
                    const float d = std::hypot(x - cx, y - cy);
                    if (d < rad) Put(c, x, y, int(std::clamp((rad - d) / soft, 0.0f, 1.0f) * float(k) + 0.5f));
                }
        } else {  // a patch of noise
            const int x0 = coord(w), y0 = coord(h);
            const int pw = 1 + int(rng() % 30), ph = 1 + int(rng() % 30);
            for (int y = std::max(0, y0); y < std::min(h, y0 + ph); ++y)
                for (int x = std::max(0, x0); x < std::min(w, x0 + pw); ++x) Put(c, x, y, int(rng() % 256));
        }
    }
}

// The relief with its quiet cells passed over gives the bits of the path through every cell
// (the distance field everywhere and the blur in place over the whole box), on random layers in
// every sample type and style, at sizes from one sample to several blocks, with reaches and
// blurs from none to beyond a cell, whole renders and dirty pieces alike.
TEST(ReliefEffects, QuietCellsPassedOverGiveTheBitsOfEveryCell)
{
    const EffectPathGuard guard;
    struct Setting {
        int style, size, smooth, border;
    };
    const Setting settings[] = {{0, 5, 0, 10}, {1, 20, 5, 50}, {2, 7, 8, 30}, {0, 1, 50, 99},
                                {2, 40, 2, 1},  {1, 3, 0, 90},  {0, 20, 5, 10}};
    const SizeT<int> sizes[] = {SizeT<int>(1, 1),   SizeT<int>(63, 63),   SizeT<int>(64, 64), SizeT<int>(65, 65),
                                SizeT<int>(130, 97), SizeT<int>(300, 260), SizeT<int>(1100, 160)};
    std::mt19937 rng(3);
    int round = 0;
    for (int t : {TypeUInt8, TypeUInt16, TypeFloat})
        for (const SizeT<int>& size : sizes)
            for (const Setting& st : settings) {
                ++round;
                if (size.width * size.height > 100000 && round % 3 != 0) continue;  // a third of the large ones
                SCOPED_TRACE(testing::Message() << "type " << t << " " << size.width << "x" << size.height << " style "
                                                << st.style << " size " << st.size << " smooth " << st.smooth);
                DataChannel alpha(size, t);
                const int ground = round % 4 == 0 ? 255 : (round % 7 == 0 ? int(rng() % 256) : 0);
                RandomShapes(alpha, uint32_t(rng()), ground);
                if (round % 3 == 1)  // scattered dots: lit cells apart, their blur pieces overlapping
                    for (int y = 5; y < size.height; y += 128)
                        for (int x = 9; x < size.width; x += 128) Put(alpha, x, y, ground > 128 ? 0 : 255);
                if (t == TypeFloat && round % 5 == 0) {  // a damaged sample: not a number
                    const float nan = std::nanf("");
                    alpha.fillRect(RectT<int>(size.width / 2, size.height / 3, size.width / 2 + 1, size.height / 3 + 1), &nan);
                }
                Emboss e;
                e.rwParams().position = st.style;
                e.rwParams().size = st.size;
                e.rwParams().smooth = st.smooth;
                e.rwParams().border = st.border;
                e.rwParams().angle = int(rng() % 360);
                std::vector<uint8_t> want[2], got[2];
                const RectT<int> all(0, 0, size.width, size.height);
                int x0 = int(rng() % unsigned(size.width)), y0 = int(rng() % unsigned(size.height));
                const RectT<int> piece(x0, y0, std::min(size.width, x0 + 1 + int(rng() % 90)),
                                       std::min(size.height, y0 + 1 + int(rng() % 90)));
                // 0: every cell; 1: quiet cells passed over, the blur over the lit samples' boxes;
                // 2: the same with the blur over the whole lit cells.
                for (int skip = 0; skip < 3; ++skip) {
                    layerPathOptions.change([&](LayerPathOptions& o) {
                        o.quietReliefCellsSkipped = skip > 0;
                        o.reliefBlurTight = skip == 1;
                    });
                    for (int part = 0; part < 2; ++part) {
                        PixelPlane out = MakeOutput(t, size);
                        BufferMgr buffers;
                        RectT<int> bounds = all;
                        std::atomic<int> stop{0};
                        e.Apply(DirtyOf(tRegion<int>(part == 0 ? all : piece)), alpha, 1.0f, out, bounds, stop, buffers);
                        (skip ? got : want)[part] = RawPlane(out);
                    }
                    if (skip == 0) continue;
                    ASSERT_EQ(got[0], want[0]) << "whole, path " << skip;
                    ASSERT_EQ(got[1], want[1]) << "piece, path " << skip;
                }
            }
}

// The relief's rows in lanes (SSE2 and, where the processor has it, AVX2) give the bits of the
// one-sample rows, on random layers in every sample type and style (and a style no document
// should hold), at sizes from one sample to several blocks and across tile borders, relief sizes
// 1-40, smoothing 0-50, borders 1-99, with not-a-number floats; whole renders and dirty pieces.
TEST(ReliefEffects, RowsInLanesGiveTheBitsOfTheOneSampleRows)
{
    const EffectPathGuard guard;
    ASSERT_FALSE(LaneSets().empty());
    struct Setting {
        int style, size, smooth, border;
    };
    const Setting settings[] = {{0, 5, 0, 10}, {1, 20, 5, 50}, {2, 7, 8, 30}, {0, 1, 50, 99}, {2, 40, 2, 1},
                                {1, 3, 0, 90}, {0, 20, 5, 10}, {1, 1, 1, 10}, {2, 13, 0, 60}, {4, 9, 3, 20}};
    const SizeT<int> sizes[] = {SizeT<int>(1, 1),   SizeT<int>(2, 3),     SizeT<int>(63, 63), SizeT<int>(64, 64),
                                SizeT<int>(65, 65), SizeT<int>(130, 97), SizeT<int>(1100, 160)};
    std::mt19937 rng(59);
    int round = 0;
    for (int t : {TypeUInt8, TypeUInt16, TypeFloat})
        for (const SizeT<int>& size : sizes)
            for (const Setting& st : settings) {
                ++round;
                if (size.width * size.height > 100000 && round % 3 != 0) continue;  // a third of the large ones
                SCOPED_TRACE(testing::Message() << "type " << t << " " << size.width << "x" << size.height << " style "
                                                << st.style << " size " << st.size << " smooth " << st.smooth);
                DataChannel alpha(size, t);
                const int ground = round % 4 == 0 ? 255 : (round % 7 == 0 ? int(rng() % 256) : 0);
                RandomShapes(alpha, uint32_t(rng()), ground);
                if (t == TypeFloat && round % 2 == 0) {  // damaged samples: not a number
                    const float nan = std::nanf("");
                    for (int k = 0; k < 3; ++k) {
                        const int x = int(rng() % unsigned(size.width)), y = int(rng() % unsigned(size.height));
                        alpha.fillRect(RectT<int>(x, y, x + 1, y + 1), &nan);
                    }
                }
                Emboss e;
                e.rwParams().position = st.style;
                e.rwParams().size = st.size;
                e.rwParams().smooth = st.smooth;
                e.rwParams().border = st.border;
                e.rwParams().angle = int(rng() % 360);
                e.rwParams().altitude = int(rng() % 91);
                e.rwParams().depth = 1 + int(rng() % 150);
                const RectT<int> all(0, 0, size.width, size.height);
                int x0 = int(rng() % unsigned(size.width)), y0 = int(rng() % unsigned(size.height));
                const RectT<int> piece(x0, y0, std::min(size.width, x0 + 1 + int(rng() % 90)),
                                       std::min(size.height, y0 + 1 + int(rng() % 90)));
                // Path 0: one sample at a time; 1: SSE2 lanes; 2: the widest lanes.
                std::vector<uint8_t> want[2];
                for (int path = 0; path < 3; ++path) {
                    layerPathOptions.change([&](LayerPathOptions& o) {
                        o.reliefRowsInLanes = path > 0;
                        o.reliefRowsWide = path == 2;
                    });
                    for (int part = 0; part < 2; ++part) {
                        PixelPlane out = MakeOutput(t, size);
                        BufferMgr buffers;
                        RectT<int> bounds = all;
                        std::atomic<int> stop{0};
                        e.Apply(DirtyOf(tRegion<int>(part == 0 ? all : piece)), alpha, 1.0f, out, bounds, stop, buffers);
                        if (path == 0) want[part] = RawPlane(out);
                        else ASSERT_EQ(RawPlane(out), want[part]) << "path " << path << " part " << part;
                    }
                }
            }
}

// The distance field's first passes in lanes: the mask and the distances of the one-sample
// passes, bit for bit, at widths about the lanes' and the byte rows' widths (tails of every
// length), one to a few rows, both sides of the threshold, noise with runs of one value.
TEST(ReliefRowsTest, DistanceFieldInLanesMatchesTheOneSampleFieldBitForBit)
{
    std::mt19937 rng(7);
    std::atomic<int> stop{0};
    for (const ReliefRowKernels* k : LaneSets())
        for (int w : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 34, 63, 64, 65, 100})
            for (int h : {1, 2, 3, 5, 40})
                for (bool outer : {false, true}) {
                    std::vector<float> a(size_t(w) * h);
                    for (float& v : a) v = rng() % 3 == 0 ? float(rng() % 256) : (rng() % 2 ? 255.0f : 0.0f);
                    const float cutoff = 4.0f + float(rng() % 100);
                    const int reach = 1 + int(rng() % 12);
                    std::vector<uint8_t> m0(a.size()), m1(a.size());
                    std::vector<float> d0(a.size()), d1(a.size());
                    ASSERT_TRUE(EdgeDistanceField(a.data(), w, h, 25.5f, outer, cutoff, reach, m0.data(), d0.data(), stop));
                    ASSERT_TRUE(
                        EdgeDistanceField(a.data(), w, h, 25.5f, outer, cutoff, reach, m1.data(), d1.data(), stop, k));
                    SCOPED_TRACE(testing::Message() << w << "x" << h << " outer " << outer);
                    ASSERT_EQ(m0, m1);
                    ASSERT_TRUE(sameBytes(d0.data(), d1.data(), d0.size() * 4));
                }
}

// The sides of the threshold in squares of 16, in lanes: the one-sample marks, for rows of
// every length (whole squares and a shorter last one), values at the threshold, just below it,
// and not a number (which counts as below).
TEST(ReliefRowsTest, SidesInLanesMatchTheOneSampleSides)
{
    std::mt19937 rng(13);
    const float theta = 25.5f;
    const float values[] = {0.0f, 25.5f, std::nextafter(25.5f, 0.0f), 255.0f, std::nanf(""), 26.0f};
    for (const ReliefRowKernels* k : LaneSets())
        for (int n = 1; n <= 70; ++n)
            for (int trial = 0; trial < 8; ++trial) {
                std::vector<float> v(static_cast<size_t>(n));
                const int mode = trial % 4;  // all below, all above, mixed, one odd sample
                for (float& x : v) x = mode == 0 ? 0.0f : mode == 1 ? 255.0f : values[rng() % 6];
                if (mode == 3) v[rng() % unsigned(n)] = values[rng() % 6];
                std::vector<uint8_t> want(size_t((n + 15) / 16), 0), got = want;
                for (int i = 0; i < n; ++i) want[size_t(i >> 4)] |= v[size_t(i)] >= theta ? 1 : 2;
                k->sides(v.data(), n, theta, got.data());
                ASSERT_EQ(want, got) << n << " " << trial;
            }
}

// The signed distances, the weight test and the shading in lanes against the one-sample
// formulas (ReliefShade): distances at the band's and the rim's limits and zeros of both signs,
// gradients from none to steeper than the surface allows, huge and not-a-number ones, every
// style, every scale, rows of every length up to beyond two steps.
TEST(ReliefRowsTest, ShadingInLanesMatchesTheOneSampleShadingBitForBit)
{
    std::mt19937 rng(5);
    const float nan = std::nanf("");
    for (const ReliefRowKernels* k : LaneSets())
        for (int style : {0, 1, 2, 3})
            for (float V : {255.0f, 65535.0f, 1.0f})
                for (int trial = 0; trial < 40; ++trial) {
                    ReliefShadeRow p;
                    p.style = style;
                    p.r = trial % 5 == 0 ? 1.0f : float(1 + rng() % 40) * (trial % 3 == 0 ? 0.5f : 1.0f);
                    p.s = 2 + int(rng() % 14);
                    const float a = float(rng() % 360) * 3.1415927f / 180.0f, e = float(rng() % 91) * 3.1415927f / 180.0f;
                    p.light[0] = std::cos(a) * std::sin(e);
                    p.light[1] = std::sin(a) * std::sin(e);
                    p.light[2] = std::cos(e);
                    if (trial % 4 == 1) {  // lights along the axes: products of zeros of either sign
                        const float axis[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f};
                        for (float& l : p.light) l = axis[rng() % 5];
                    }
                    p.kz = 1.0f / (float(1 + rng() % 150) * 0.1f);
                    p.V = V;
                    p.integer = V != 1.0f;
                    const int n = int(rng() % 20);
                    const size_t un = size_t(n);
                    std::vector<float> sq(un), dist(un), gx(un), gy(un);
                    std::vector<uint8_t> mask(un);
                    const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, p.r, -p.r, p.r - 1.0f, 1.0f - p.r,
                                             0.5f, std::nextafter(p.r, 0.0f), std::nextafter(1.0f, 0.0f)};
                    for (int i = 0; i < n; ++i) {
                        mask[size_t(i)] = uint8_t(rng() % 2);
                        sq[size_t(i)] = rng() % 4 == 0 ? float(rng() % 50) : float(rng() % 10000) * 0.01f;
                        dist[size_t(i)] = rng() % 3 == 0 ? special[rng() % 11] : (float(rng() % 8000) - 4000.0f) * 0.01f;
                        const float scale = float(p.s) * (rng() % 4 == 0 ? 3.0f : 1.0f);
                        auto grad = [&] {
                            const unsigned c = rng() % 12;
                            return c == 0 ? 0.0f : c == 1 ? -0.0f : c == 2 ? nan : c == 3 ? 1e30f
                                 : (float(rng() % 20001) - 10000.0f) * 1e-4f * scale;
                        };
                        gx[size_t(i)] = grad();
                        gy[size_t(i)] = grad();
                    }
                    SCOPED_TRACE(testing::Message() << "style " << style << " V " << V << " n " << n << " trial " << trial);
                    // Signed distances.
                    std::vector<float> s0 = sq, s1 = sq;
                    for (int i = 0; i < n; ++i) {
                        float d = std::sqrt(s0[size_t(i)]);
                        if (d < 1.0f) d *= 0.8f;
                        s0[size_t(i)] = mask[size_t(i)] ? d : -d;
                    }
                    k->signedDistances(s1.data(), mask.data(), size_t(n));
                    ASSERT_TRUE(sameBytes(s0.data(), s1.data(), size_t(n) * 4));
                    // Weights and shading.
                    std::vector<float> h0(un), sh0(un), h1(un, 7.0f), sh1(un, 7.0f);
                    bool anyWant = false;
                    for (int i = 0; i < n; ++i) {
                        const float rho = std::fabs(dist[size_t(i)]);
                        const float r = p.r;
                        auto band = [&] { return rho < r ? (rho > r - 1.0f ? std::max(0.0f, r - rho) : 1.0f) : 0.0f; };
                        float c = 0.0f;
                        if (style == 1) c = band();
                        else if (style == 0 || style == 2)
                            c = mask[size_t(i)] ? band() : (rho < 1.0f ? std::max(0.0f, 1.0f - rho) : 0.0f);
                        if (style == 1 ? rho < r : (style == 0 || style == 2) && (mask[size_t(i)] ? rho < r : rho < 1.0f))
                            anyWant = true;
                        float hv = 0.0f, sv = 0.0f;
                        if (c > 0.0f) ReliefShade(gx[size_t(i)], gy[size_t(i)], p.s, p.light, p.kz, c, V, p.integer, hv, sv);
                        h0[size_t(i)] = hv;
                        sh0[size_t(i)] = sv;
                    }
                    EXPECT_EQ(anyWant, k->anyWeighted(dist.data(), mask.data(), n, style, p.r));
                    k->shade(dist.data(), mask.data(), gx.data(), gy.data(), n, p, h1.data(), sh1.data());
                    ASSERT_TRUE(sameBytes(h0.data(), h1.data(), size_t(n) * 4));
                    ASSERT_TRUE(sameBytes(sh0.data(), sh1.data(), size_t(n) * 4));
                }
}

// The composite and the alpha samples in lanes against the one-sample formulas: intensities
// below zero, beyond the scale, halves (which round up), huge ones and zeros of both signs, every
// scale and opacity, rows of every length up to beyond two steps.
TEST(ReliefRowsTest, CompositeInLanesMatchesTheOneSampleCompositeBitForBit)
{
    std::mt19937 rng(9);
    for (const ReliefRowKernels* k : LaneSets())
        for (float V : {255.0f, 65535.0f, 1.0f})
            for (int trial = 0; trial < 60; ++trial) {
                const bool integer = V != 1.0f;
                const float hop = float(rng() % 101) * 0.01f, sop = float(rng() % 101) * 0.01f;
                const int n = int(rng() % 20);
                const size_t un = size_t(n);
                std::vector<float> h(un), s(un);
                const float special[] = {0.0f, -0.0f, 0.5f, 1.5f, -0.5f, -0.7f, V, V + 0.5f, V - 0.5f, 3e9f, -3e9f, 1e30f};
                for (size_t i = 0; i < un; ++i) {
                    h[i] = rng() % 3 == 0 ? special[rng() % 12] : float(rng() % 20000) * 0.01f * V / 100.0f;
                    s[i] = rng() % 3 == 0 ? special[rng() % 12] : float(rng() % 20000) * 0.01f * V / 100.0f;
                }
                std::vector<float> a0(un), a1(un, 7.0f);
                std::vector<uint8_t> p0(un), p1(un, 7);
                for (size_t i = 0; i < un; ++i) {
                    const float hv = integer ? std::clamp(std::floor(h[i] + 0.5f), 0.0f, V) : h[i];
                    const float sv = integer ? std::clamp(std::floor(s[i] + 0.5f), 0.0f, V) : s[i];
                    const bool high = hv > sv;
                    float av = high ? (hv - sv) * hop : (sv - hv) * sop;
                    if (integer) av = std::trunc(av);
                    a0[i] = av;
                    p0[i] = high;
                }
                SCOPED_TRACE(testing::Message() << "V " << V << " n " << n << " trial " << trial);
                k->composite(h.data(), s.data(), n, V, integer, hop, sop, a1.data(), p1.data());
                ASSERT_TRUE(sameBytes(a0.data(), a1.data(), un * 4));
                ASSERT_EQ(p0, p1);
                if (!integer) continue;
                // Alpha samples from values in range and out of it.
                std::vector<float> v(un);
                for (size_t i = 0; i < un; ++i) v[i] = rng() % 3 == 0 ? special[rng() % 12] : float(rng() % 2000) * 0.25f * V / 255.0f;
                std::vector<uint16_t> q0(un), q1(un, 7);
                std::vector<uint8_t> b0(un), b1(un, 7);
                for (size_t i = 0; i < un; ++i) {
                    const float f = std::clamp(std::floor(v[i] + 0.5f), 0.0f, V);
                    q0[i] = uint16_t(f);
                    b0[i] = uint8_t(std::min(f, 255.0f));
                }
                if (V == 255.0f) {
                    k->quantise(v.data(), n, V, 1, b1.data());
                    ASSERT_EQ(b0, b1);
                } else {
                    k->quantise(v.data(), n, V, 2, q1.data());
                    ASSERT_EQ(q0, q1);
                }
            }
}

// The effects' blur as it was first written, one column at a time over the whole box: the
// reference that the faster blur matches bit for bit.
void ReferenceBlur(const DataChannel& src, DataChannel& dst, int w, int h, float sigma, const RectT<int>& out)
{
    const double kFix = 16777216.0;
    const ns_cltBlur::TB_AlgData a(sigma, 3);
    auto passes = [&](std::vector<int64_t>& line) {
        const int n = int(line.size());
        const int r = std::max(a.radius, 1);
        std::vector<int64_t> tmp(line.size());
        auto at = [n](const std::vector<int64_t>& v, int i) { return v[size_t(i < 0 ? 0 : (i >= n ? n - 1 : i))]; };
        for (int pass = 0; pass < a.passes; ++pass) {
            int64_t sum = 0;
            for (int d = -(r - 1); d <= r - 1; ++d) sum += at(line, d);
            for (int x = 0; x < n; ++x) {
                const int64_t edge = at(line, x - r) + at(line, x + r);
                tmp[size_t(x)] = int64_t(std::llround(double(a.coreWeight) * double(sum) + double(a.outerBoxWeight) * double(edge)));
                sum += at(line, x + r) - at(line, x - r + 1);
            }
            line = tmp;
        }
    };
    std::vector<int64_t> plane(size_t(w) * size_t(h));
    std::vector<float> row(size_t(std::max(w, h)));
    for (int y = 0; y < h; ++y) {
        getData(src, RectT<int>(0, y, w, y + 1), row.data(), unsigned(w) * 4);
        std::vector<int64_t> line(static_cast<size_t>(w));
        for (int x = 0; x < w; ++x) line[size_t(x)] = int64_t(std::llround(double(row[size_t(x)]) * kFix));
        passes(line);
        std::copy(line.begin(), line.end(), plane.begin() + size_t(y) * w);
    }
    const RectT<int> o = out & RectT<int>(0, 0, w, h);
    for (int x = o.left; x < o.right; ++x) {
        std::vector<int64_t> line(static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) line[size_t(y)] = plane[size_t(y) * w + x];
        passes(line);
        for (int y = o.top; y < o.bottom; ++y) plane[size_t(y) * w + x] = line[size_t(y)];
    }
    for (int y = o.top; y < o.bottom; ++y) {
        for (int x = o.left; x < o.right; ++x) row[size_t(x - o.left)] = float(double(plane[size_t(y) * w + x]) / kFix);
        setData(dst, RectT<int>(o.left, y, o.right, y + 1), row.data(), unsigned(o.width()) * 4);
    }
}

// Restores the worker pool's thread limit when a test ends.
struct ThreadLimitGuard {
    int saved = workThreadCount();
    ~ThreadLimitGuard() { setWorkThreadCount(saved); }
};

// On one thread, two and many, with one scratch manager kept across sizes and thread counts (the
// threads' scratch grows with it): the same bits as the reference. The large size gives every
// thread bands, column groups and tile rows of its own, with columns left over.
TEST(EffectBlur, MatchesTheColumnByColumnReferenceBitForBit)
{
    ThreadLimitGuard guard;
    std::mt19937 rng(8);
    BufferMgr buffers;
    for (SizeT<int> size : {SizeT<int>(1, 1), SizeT<int>(63, 63), SizeT<int>(64, 64), SizeT<int>(65, 65),
                            SizeT<int>(1, 70), SizeT<int>(70, 1), SizeT<int>(333, 211), SizeT<int>(1037, 643)})
        // Coverages of 8-bit, 16-bit and float layers, then a sparse one (a dot in a few
        // thousand, runs of zeros longer and shorter than the blur's reach between them).
        for (int scale : {255, 65535, 0, -1})
            for (float sigma : {0.4f, 1.0f, 3.3f, 10.0f, 33.0f}) {
                SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " " << scale << " " << sigma);
                const int w = size.width, h = size.height;
                DataChannel src(size, TypeFloat);
                std::vector<float> v(size_t(w) * h);
                for (float& f : v)
                    f = scale > 0 ? float(rng() % unsigned(scale + 1))
                        : scale == 0 ? float(rng() % 100000) / 99991.0f
                                     : (rng() % 3000 == 0 ? float(rng() % 256) / 255.0f : 0.0f);
                setData(src, RectT<int>(0, 0, w, h), v.data(), unsigned(w) * 4);
                const RectT<int> outs[] = {RectT<int>(0, 0, w, h),
                                           RectT<int>(w / 3, h / 4, std::max(w / 3 + 1, w - w / 5), std::max(h / 4 + 1, h - 2)),
                                           RectT<int>(w / 2, 0, w / 2 + 1, h)};
                for (const RectT<int>& out : outs) {
                    DataChannel a(size, TypeFloat);
                    ReferenceBlur(src, a, w, h, sigma, out);
                    const std::vector<float> expected = Dense(a);
                    // In place (as the effects blur their scratch): the source outside the result.
                    std::vector<float> inPlace = v;
                    for (int y = out.top; y < out.bottom; ++y)
                        for (int x = out.left; x < out.right; ++x)
                            inPlace[size_t(y) * w + x] = expected[size_t(y) * w + x];
                    for (int threads : {1, 2, 9}) {
                        SCOPED_TRACE(threads);
                        setWorkThreadCount(threads);
                        DataChannel b(size, TypeFloat);
                        BlurEffectCoverage(src, b, w, h, sigma, out, buffers);
                        ASSERT_EQ(expected, Dense(b));
                        DataChannel c(size, TypeFloat);
                        setData(c, RectT<int>(0, 0, w, h), v.data(), unsigned(w) * 4);
                        BlurEffectCoverage(c, c, w, h, sigma, out, buffers);
                        ASSERT_EQ(inPlace, Dense(c)) << "in place";
                    }
                }
            }
}

// Restores the blur kernels' own choice and the production paths when a test ends.
struct KernelGuard {
    ~KernelGuard()
    {
        ns_cltBlur::TB_ResetKernel();
        layerPathOptions.set({});
    }
};

// Layers are mostly runs of one coverage (opaque insides, empty outsides), which the blur fills
// in without blurring: blocks and stripes of one value, as wide as the blur's reach and a sample
// either side of it and of twice it, from the image's edges and away from them, on their own and
// with lines the run path does not take (a negative coverage, one too large for exact sums):
// the reference's bits, on every kernel this processor runs, on one thread and many, and with
// the runs blurred as before.
TEST(EffectBlur, RunsOfOneValueMatchTheReferenceBitForBit)
{
    ThreadLimitGuard threadGuard;
    KernelGuard kernelGuard;
    std::vector<ns_cltBlur::TB_Kernel> kernels{ns_cltBlur::TB_Kernel::Scalar};
    for (ns_cltBlur::TB_Kernel k : {ns_cltBlur::TB_Kernel::AVX2, ns_cltBlur::TB_Kernel::AVX512})
        if (ns_cltBlur::TB_ForceKernel(k)) kernels.push_back(k);
    ns_cltBlur::TB_ResetKernel();
    BufferMgr buffers;
    std::mt19937 rng(21);
    const float values[] = {1.0f, 0.5f, 200.0f / 255.0f, 1.0f / 65535.0f};
    for (float sigma : {1.0f, 10.0f / 3.0f, 10.0f, 50.0f / 3.0f}) {
        const ns_cltBlur::TB_AlgData a(sigma, 3);
        const int reach = std::max(a.radius, 1) * a.passes;
        for (SizeT<int> size : {SizeT<int>(1, 1), SizeT<int>(63, 63), SizeT<int>(64, 64), SizeT<int>(65, 65),
                                SizeT<int>(1, 70), SizeT<int>(70, 1), SizeT<int>(333, 211)})
            for (int pattern = 0; pattern < 5; ++pattern) {
                SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " sigma " << sigma << " pattern " << pattern);
                const int w = size.width, h = size.height;
                std::vector<float> v(size_t(w) * h, 0.0f);
                // Stripes of widths around the reach and twice it, each of its own value.
                const int widths[] = {reach - 1, reach, reach + 1, 2 * reach, 2 * reach + 1, 2 * reach + 2, 1, 3 * reach};
                int x = pattern == 1 ? 0 : pattern == 2 ? 7 : pattern == 0 ? 2 : 1;
                for (int i = 0; x < w; ++i) {
                    // (Pattern 2: random widths, so that runs start at every offset in a group.)
                    const int sw = pattern == 2 ? 1 + int(rng() % unsigned(2 * reach + 48)) : std::max(1, widths[i % 8]);
                    const float value = i % 3 == 2 ? 0.0f : values[size_t(i) % 4];
                    for (int y = 0; y < h; ++y)
                        for (int xx = x; xx < std::min(w, x + sw); ++xx)
                            v[size_t(y) * w + xx] = pattern == 2 && y % 7 == 3 ? values[size_t(y) % 4] : value;
                    x += sw;
                }
                if (pattern >= 3) {
                    // A block of one value and a few lines the run path must leave to the passes;
                    // then a coverage whose results no float holds exactly (the plane of doubles).
                    std::fill(v.begin(), v.end(), 0.0f);
                    for (int y = h / 5; y < h - h / 4; ++y)
                        for (int xx = w / 6; xx < w - w / 7; ++xx) v[size_t(y) * w + xx] = 1.0f;
                    v[size_t(rng() % unsigned(h)) * w + rng() % unsigned(w)] = -0.25f;
                    v[size_t(rng() % unsigned(h)) * w + rng() % unsigned(w)] = 100000.0f;
                    v[size_t(rng() % unsigned(h)) * w + rng() % unsigned(w)] = 0.75f;
                    if (pattern == 4) std::fill(v.begin(), v.end(), 1.7f);
                }
                DataChannel src(size, TypeFloat);
                setData(src, RectT<int>(0, 0, w, h), v.data(), unsigned(w) * 4);
                for (const RectT<int>& out : {RectT<int>(0, 0, w, h), RectT<int>(w / 3, h / 4, std::max(w / 3 + 1, w - w / 5), std::max(h / 4 + 1, h - 2))}) {
                    DataChannel ref(size, TypeFloat);
                    ReferenceBlur(src, ref, w, h, sigma, out);
                    const std::vector<float> expected = Dense(ref);
                    for (ns_cltBlur::TB_Kernel k : kernels)
                        for (int threads : {1, 9})
                        for (bool runs : {true, false}) {
                            SCOPED_TRACE(testing::Message() << "kernel " << int(k) << " threads " << threads << " runs " << runs);
                            layerPathOptions.change([runs](LayerPathOptions& o) { o.blurRuns = runs; });
                            ASSERT_TRUE(k == ns_cltBlur::TB_Kernel::Scalar || ns_cltBlur::TB_ForceKernel(k));
                            if (k == ns_cltBlur::TB_Kernel::Scalar) ns_cltBlur::TB_ForceKernel(k);
                            setWorkThreadCount(threads);
                            DataChannel b(size, TypeFloat);
                            BlurEffectCoverage(src, b, w, h, sigma, out, buffers);
                            ns_cltBlur::TB_ResetKernel();
                            ASSERT_EQ(expected, Dense(b));
                        }
                }
            }
    }
}

}  // namespace ReliefEffectsTestLocal

namespace ReliefEffectsTestLocal {

// Every kind that splits its work over the worker pool (the blurred coverage effects through
// their blur, the relief through its blocks and composite rows, the others as they are): one
// thread, two and many give the same bits, at a tile-border size and at one of several relief
// blocks, one scratch manager kept throughout as the scene graph keeps it.
TEST(EffectThreads, EveryKindGivesTheSameBitsOnAnyNumberOfThreads)
{
    ThreadLimitGuard guard;
    std::vector<Kind> kinds = Kinds();
    kinds.push_back({"drop shadow", [] { auto* e = new DropShadow; e->rwParams().size = 30; e->rwParams().spread = 10; return shared_ptr<LayerEffect>(e); }});
    kinds.push_back({"outer glow", [] { return shared_ptr<LayerEffect>(new OuterGlow); }});
    kinds.push_back({"inner shadow", [] { auto* e = new InnerShadow; e->rwParams().size = 12; return shared_ptr<LayerEffect>(e); }});
    kinds.push_back({"inner glow", [] { return shared_ptr<LayerEffect>(new InnerGlow); }});
    kinds.push_back({"bevel 20", [] { return shared_ptr<LayerEffect>(new Bevel); }});
    for (SizeT<int> size : {SizeT<int>(65, 63), SizeT<int>(1100, 700)})
        for (int t : {TypeUInt8, TypeUInt16, TypeFloat}) {
            DataChannel alpha(size, t);
            Paint(alpha, 11);
            for (const Kind& k : kinds) {
                SCOPED_TRACE(testing::Message() << k.name << " " << size.width << " " << t);
                const shared_ptr<LayerEffect> e = k.make();
                BufferMgr buffers;
                std::vector<uint8_t> first;
                for (int threads : {1, 2, 9}) {
                    setWorkThreadCount(threads);
                    PixelPlane out = MakeOutput(t, size);
                    RenderFull(*e, alpha, out, buffers);
                    if (first.empty()) first = RawPlane(out);
                    else ASSERT_EQ(RawPlane(out), first) << threads;
                }
            }
        }
}


// The distance field lowered row by row gives the bits of the column-by-column field: widths and
// heights about a tile's, reaches from none to past the buffer (cutoffs at, within and beyond the
// reach), both sides of the threshold, coverages with values at the threshold, runs of one
// value, hard and soft edges and, in floats, infinities; with and without the first passes in
// lanes. With a kept rectangle, the distances inside it are those bits and none outside it is
// lower than the whole field's.
TEST(EdgeDistance, RowsGiveTheBitsOfTheColumnsInsideTheKeptRectangle)
{
    std::mt19937 rng(41);
    std::atomic<int> stop{0};
    const SizeT<int> sizes[] = {SizeT<int>(1, 1), SizeT<int>(2, 3),   SizeT<int>(5, 1),    SizeT<int>(63, 63),
                                SizeT<int>(64, 64), SizeT<int>(65, 65), SizeT<int>(130, 97), SizeT<int>(300, 41)};
    std::vector<const ReliefRowKernels*> lanes = LaneSets();
    lanes.push_back(nullptr);
    int round = 0;
    for (const SizeT<int>& size : sizes)
        for (int reach : {0, 1, 2, 5, 17, 64, 100, 255})
            for (float frac : {0.0f, 0.5f, 0.99f})
                for (bool outer : {false, true}) {
                    ++round;
                    const int w = size.width, h = size.height;
                    std::vector<float> a(size_t(w) * size_t(h), 0.0f);
                    // Discs and a rectangle, soft or hard, then noise and special values.
                    for (int k = 0; k < 3; ++k) {
                        const float cx = float(rng() % unsigned(w + 10)) - 5.0f, cy = float(rng() % unsigned(h + 10)) - 5.0f;
                        const float rad = 1.0f + float(rng() % unsigned(std::max(2, std::min(w, h))));
                        const float soft = rng() % 2 ? 1.0f : 5.0f;
                        for (int y = 0; y < h; ++y)
                            for (int x = 0; x < w; ++x) {
                                const float v = std::clamp((rad - std::hypot(x - cx, y - cy)) / soft, 0.0f, 1.0f) * 255.0f;
                                a[size_t(y) * w + x] = std::max(a[size_t(y) * w + x], std::floor(v));
                            }
                    }
                    for (int y = h / 3; y < h / 2; ++y)
                        for (int x = w / 4; x < w / 2; ++x) a[size_t(y) * w + x] = 255.0f;
                    for (float& v : a) {
                        const unsigned k = rng() % 40;
                        if (k == 0) v = float(rng() % 256);
                        else if (k == 1) v = 25.5f;
                        else if (k == 2 && round % 4 == 0) v = std::numeric_limits<float>::infinity();
                        else if (k == 3 && round % 4 == 0) v = -std::numeric_limits<float>::infinity();
                    }
                    const float s = float(reach) + frac;
                    const float cutoff = std::max(s * s, 0.25f);
                    const ReliefRowKernels* k = lanes[size_t(round) % lanes.size()];
                    std::vector<uint8_t> m0(a.size()), m1(a.size());
                    std::vector<float> d0(a.size()), d1(a.size());
                    SCOPED_TRACE(testing::Message() << w << "x" << h << " reach " << reach << " cutoff " << cutoff
                                                    << " outer " << outer << " lanes " << (k != nullptr));
                    ASSERT_TRUE(EdgeDistanceField(a.data(), w, h, 25.5f, outer, cutoff, reach, m0.data(), d0.data(), stop, k, false));
                    ASSERT_TRUE(EdgeDistanceField(a.data(), w, h, 25.5f, outer, cutoff, reach, m1.data(), d1.data(), stop, k, true));
                    ASSERT_EQ(m0, m1);
                    ASSERT_TRUE(sameBytes(d0.data(), d1.data(), d0.size() * 4));
                    int x0 = int(rng() % unsigned(w)), y0 = int(rng() % unsigned(h));
                    const RectT<int> keep(x0, y0, std::min(w, x0 + 1 + int(rng() % 70)), std::min(h, y0 + 1 + int(rng() % 70)));
                    ASSERT_TRUE(
                        EdgeDistanceField(a.data(), w, h, 25.5f, outer, cutoff, reach, m1.data(), d1.data(), stop, k, true, &keep));
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            const size_t i = size_t(y) * w + x;
                            if (x >= keep.left && x < keep.right && y >= keep.top && y < keep.bottom)
                                ASSERT_TRUE(sameBytes(&d0[i], &d1[i], 4)) << x << "," << y << " " << d0[i] << " " << d1[i];
                            else
                                ASSERT_GE(d1[i], d0[i]) << x << "," << y;
                        }
                }
}

// The stroke through the field lowered by rows, its blocks on the pool each lowering only its
// own samples, gives the bits of the column-by-column field with the blocks in order (and so do
// the two halves of the change alone): every sample type, the three positions, stroke sizes from
// one sample to the largest, smoothing, borders of the threshold's range, sizes about a tile's
// and of several blocks, whole renders and dirty pieces, on one thread and several.
TEST(ColorStrokeRender, RowsAndPoolGiveTheBitsOfTheColumnsInOrder)
{
    const EffectPathGuard guard;
    ThreadLimitGuard threads;
    struct Setting {
        int position, size, smooth, border;
    };
    const Setting settings[] = {{1, 1, 0, 10}, {0, 2, 0, 50}, {2, 7, 3, 10},   {1, 10, 0, 10},
                                {0, 33, 5, 99}, {2, 64, 0, 1}, {1, 200, 0, 10}, {2, 200, 50, 40}};
    const SizeT<int> sizes[] = {SizeT<int>(1, 1),   SizeT<int>(63, 63),   SizeT<int>(64, 64),
                                SizeT<int>(65, 65), SizeT<int>(130, 97), SizeT<int>(1100, 700)};
    std::mt19937 rng(23);
    int round = 0;
    for (int t : {TypeUInt8, TypeUInt16, TypeFloat})
        for (const SizeT<int>& size : sizes)
            for (const Setting& st : settings) {
                ++round;
                if (size.width * size.height > 100000 && round % 4 != 0) continue;  // a quarter of the large ones
                SCOPED_TRACE(testing::Message() << "type " << t << " " << size.width << "x" << size.height << " position "
                                                << st.position << " size " << st.size << " smooth " << st.smooth);
                DataChannel alpha(size, t);
                RandomShapes(alpha, uint32_t(rng()), round % 5 == 0 ? 255 : 0);
                Paint(alpha, uint32_t(rng()), RectT<int>(size.width / 3, size.height / 4, size.width / 3 + 20, size.height / 4 + 9));
                ColorStroke e;
                e.rwParams().position = st.position;
                e.rwParams().size = st.size;
                e.rwParams().smooth = st.smooth;
                e.rwParams().border = st.border;
                const RectT<int> all(0, 0, size.width, size.height);
                int x0 = int(rng() % unsigned(size.width)), y0 = int(rng() % unsigned(size.height));
                const RectT<int> piece(x0, y0, std::min(size.width, x0 + 1 + int(rng() % 90)),
                                       std::min(size.height, y0 + 1 + int(rng() % 90)));
                std::vector<uint8_t> want[2];
                // 0: by columns, in order; 1: by rows on the pool; 2, 3: one of the two alone.
                for (int path = 0; path < 4; ++path) {
                    layerPathOptions.change([&](LayerPathOptions& o) {
                        o.edgeFieldInRows = path == 1 || path == 2;
                        o.strokeBlocksOnPool = path == 1 || path == 3;
                    });
                    setWorkThreadCount(path == 0 ? 1 : 1 + int(rng() % 6));
                    for (int part = 0; part < 2; ++part) {
                        PixelPlane out = MakeOutput(t, size);
                        BufferMgr buffers;
                        RectT<int> bounds = all;
                        std::atomic<int> stop{0};
                        e.Apply(DirtyOf(tRegion<int>(part == 0 ? all : piece)), alpha, 1.0f, out, bounds, stop, buffers);
                        if (path == 0) want[part] = RawPlane(out);
                        else ASSERT_EQ(RawPlane(out), want[part]) << "path " << path << " part " << part;
                    }
                }
            }
}

// The relief through the field lowered by rows (only over the samples its gradients read) gives
// the bits of the column-by-column field: every sample type and style, sizes and smoothings from
// the least to the largest, about a tile's size and of several blocks, whole renders and pieces.
TEST(ReliefEffects, FieldByRowsGivesTheBitsOfTheColumns)
{
    const EffectPathGuard guard;
    struct Setting {
        int style, size, smooth;
    };
    const Setting settings[] = {{0, 5, 0}, {1, 20, 15}, {2, 7, 2}, {0, 1, 1}, {2, 40, 9}, {1, 3, 50}, {0, 13, 12}};
    const SizeT<int> sizes[] = {SizeT<int>(1, 1), SizeT<int>(63, 63), SizeT<int>(64, 64), SizeT<int>(65, 65),
                                SizeT<int>(300, 260), SizeT<int>(1100, 160)};
    std::mt19937 rng(71);
    int round = 0;
    for (int t : {TypeUInt8, TypeUInt16, TypeFloat})
        for (const SizeT<int>& size : sizes)
            for (const Setting& st : settings) {
                ++round;
                if (size.width * size.height > 70000 && round % 3 != 0) continue;  // a third of the large ones
                SCOPED_TRACE(testing::Message() << "type " << t << " " << size.width << "x" << size.height << " style "
                                                << st.style << " size " << st.size << " smooth " << st.smooth);
                DataChannel alpha(size, t);
                RandomShapes(alpha, uint32_t(rng()), round % 4 == 0 ? 255 : 0);
                Emboss e;
                e.rwParams().position = st.style;
                e.rwParams().size = st.size;
                e.rwParams().smooth = st.smooth;
                e.rwParams().angle = int(rng() % 360);
                const RectT<int> all(0, 0, size.width, size.height);
                int x0 = int(rng() % unsigned(size.width)), y0 = int(rng() % unsigned(size.height));
                const RectT<int> piece(x0, y0, std::min(size.width, x0 + 1 + int(rng() % 90)),
                                       std::min(size.height, y0 + 1 + int(rng() % 90)));
                std::vector<uint8_t> want[2];
                for (int rows = 0; rows < 2; ++rows) {
                    layerPathOptions.change([&](LayerPathOptions& o) { o.edgeFieldInRows = rows == 1; });
                    for (int part = 0; part < 2; ++part) {
                        PixelPlane out = MakeOutput(t, size);
                        BufferMgr buffers;
                        RectT<int> bounds = all;
                        std::atomic<int> stop{0};
                        e.Apply(DirtyOf(tRegion<int>(part == 0 ? all : piece)), alpha, 1.0f, out, bounds, stop, buffers);
                        if (rows == 0) want[part] = RawPlane(out);
                        else ASSERT_EQ(RawPlane(out), want[part]) << "part " << part;
                    }
                }
            }
}

}  // namespace ReliefEffectsTestLocal

namespace ReliefEffectsTestLocal {

// On one thread, the relief cut into blocks of 512 gives the bits of blocks of 256 (and of the
// blocks of several threads): every sample type and style, relief sizes from one sample to
// beyond a cell, smoothings from none to the largest, sizes about a tile's and of several blocks
// of either size, layers of one value and scattered dots, whole renders and dirty pieces.
TEST(ReliefEffects, WideBlocksOnOneThreadGiveTheBitsOfTheNarrowOnes)
{
    const EffectPathGuard guard;
    ThreadLimitGuard threads;
    struct Setting {
        int style, size, smooth, border;
    };
    const Setting settings[] = {{0, 20, 5, 50}, {1, 1, 0, 10}, {2, 7, 12, 30}, {0, 64, 2, 99}, {1, 150, 50, 1}, {2, 33, 0, 70}};
    const SizeT<int> sizes[] = {SizeT<int>(1, 1),    SizeT<int>(63, 63),   SizeT<int>(64, 64),
                                SizeT<int>(65, 65),  SizeT<int>(300, 260), SizeT<int>(1100, 700)};
    std::mt19937 rng(97);
    int round = 0;
    for (int t : {TypeUInt8, TypeUInt16, TypeFloat})
        for (const SizeT<int>& size : sizes)
            for (const Setting& st : settings) {
                ++round;
                if (size.width * size.height > 100000 && round % 3 != 0) continue;  // a third of the large ones
                SCOPED_TRACE(testing::Message() << "type " << t << " " << size.width << "x" << size.height << " style "
                                                << st.style << " size " << st.size << " smooth " << st.smooth);
                DataChannel alpha(size, t);
                const int ground = round % 5 == 0 ? 255 : 0;
                RandomShapes(alpha, uint32_t(rng()), ground);
                Paint(alpha, uint32_t(rng()), RectT<int>(size.width / 3, size.height / 4, size.width / 3 + 40, size.height / 4 + 30));
                if (round % 2 == 1)  // scattered dots: lit cells apart in the blocks
                    for (int y = 5; y < size.height; y += 200)
                        for (int x = 9; x < size.width; x += 170) Put(alpha, x, y, ground > 128 ? 0 : 255);
                Bevel e;
                e.rwParams().position = st.style;
                e.rwParams().size = st.size;
                e.rwParams().smooth = st.smooth;
                e.rwParams().border = st.border;
                e.rwParams().angle = int(rng() % 360);
                const RectT<int> all(0, 0, size.width, size.height);
                int x0 = int(rng() % unsigned(size.width)), y0 = int(rng() % unsigned(size.height));
                const RectT<int> piece(x0, y0, std::min(size.width, x0 + 1 + int(rng() % 300)),
                                       std::min(size.height, y0 + 1 + int(rng() % 300)));
                std::vector<uint8_t> want[2];
                // 0: blocks of 256 on one thread; 1: of 512 on one thread; 2: several threads.
                for (int path = 0; path < 3; ++path) {
                    layerPathOptions.change([&](LayerPathOptions& o) { o.reliefBlocksWideOnOneThread = path > 0; });
                    setWorkThreadCount(path == 2 ? 2 + int(rng() % 5) : 1);
                    for (int part = 0; part < 2; ++part) {
                        PixelPlane out = MakeOutput(t, size);
                        BufferMgr buffers;
                        RectT<int> bounds = all;
                        std::atomic<int> stop{0};
                        e.Apply(DirtyOf(tRegion<int>(part == 0 ? all : piece)), alpha, 1.0f, out, bounds, stop, buffers);
                        if (path == 0) want[part] = RawPlane(out);
                        else ASSERT_EQ(RawPlane(out), want[part]) << "path " << path << " part " << part;
                    }
                }
            }
}

}  // namespace ReliefEffectsTestLocal

namespace ReliefEffectsTestLocal {

// A layer opaque up to the image's border: beyond the raster counts as outside for the bevel and
// the emboss (an edge is lit along the border) and for the inner and centred stroke (a band
// along the border), as inside for the deboss and the outer stroke (no edge, nothing drawn).
TEST(ReliefRender, LayerFillingTheRasterMeetsItsBorderAsTheStyleSays)
{
    for (int t : {TypeUInt8, TypeUInt16, TypeFloat}) {
        for (const SizeT<int> size : {SizeT<int>(63, 63), SizeT<int>(65, 64)}) {
            DataChannel alpha(size, t);
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) Put(alpha, x, y, 255);
            const struct {
                size_t kind;
                bool drawn;
            } cases[] = {{0, true}, {1, true}, {2, false}, {5, true}, {6, true}, {7, false}};
            for (const auto& c : cases) {
                const Kind k = Kinds()[c.kind];
                SCOPED_TRACE(testing::Message() << k.name << " type " << t << " " << size.width);
                const shared_ptr<LayerEffect> e = k.make();
                PixelPlane out = MakeOutput(t, size);
                BufferMgr buffers;
                RenderFull(*e, alpha, out, buffers);
                const std::vector<float> a = Dense(*out.channelReadOnly(Alpha));
                float border = 0, middle = a[size_t(size.height / 2) * size.width + size.width / 2];
                for (int x = 0; x < size.width; ++x) border = std::max(border, a[size_t(x)]);
                if (c.drawn) EXPECT_GT(border, 0.2f);
                else EXPECT_EQ(border, 0.0f);
                EXPECT_EQ(middle, 0.0f);
            }
        }
    }
}

}  // namespace ReliefEffectsTestLocal
