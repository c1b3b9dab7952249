// Layer effects: kinds, parameter records, rescaling, the scratch buffers and the rendering of the
// colour overlay and the drop shadow against dense references, over every sample type, sizes
// around the tile edge, partial and stopped renders.
#include <QApplication>
#include <QMenu>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "datastorage/filters/BlurKernels.h"
#include "datastorage/filters/Bluring.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/layers/LayerEffects.h"
#include "document/layers/PathOptions.h"

using namespace Nemro;
using namespace Nemro::Document;
using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;

namespace {

float MaxOf(int type) { return type == TypeUInt8 ? 255.0f : type == TypeUInt16 ? 65535.0f : 1.0f; }

// Every sample of the channel as 0..1.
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

// The raw samples (for bit-for-bit comparisons).
std::vector<uint8_t> Raw(const DataChannel& c)
{
    std::vector<uint8_t> out(size_t(c.width()) * size_t(c.height()) * size_t(channelTypeSize(c.type())));
    if (!out.empty())
        getData(c, RectT<int>(0, 0, c.width(), c.height()), out.data(),
                unsigned(c.width() * channelTypeSize(c.type())));
    return out;
}

std::vector<uint8_t> RawPlane(const PixelPlane& p)
{
    std::vector<uint8_t> all;
    for (Channel ch : p.channelSet(FilterAll)) {
        const std::vector<uint8_t> r = Raw(*p.channelReadOnly(ch));
        all.insert(all.end(), r.begin(), r.end());
    }
    return all;
}

// A coverage with soft and hard edges, holes and a few fully opaque tiles.
void Paint(DataChannel& c, uint32_t seed, const RectT<int>& only = RectT<int>())
{
    const int w = c.width(), h = c.height();
    std::mt19937 rng(seed);
    std::vector<float> v(size_t(w) * size_t(h));
    const float cx = w * 0.45f, cy = h * 0.55f, rad = std::max(1.0f, std::min(w, h) * 0.35f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = std::hypot(x - cx, y - cy) / rad;
            float a = d < 0.8f ? 1.0f : d < 1.2f ? (1.2f - d) / 0.4f : 0.0f;
            if ((x / 7 + y / 5) % 9 == 0) a = float(rng() % 256) / 255.0f;
            v[size_t(y) * w + x] = a;
        }
    RectT<int> r = only.isEmpty() ? RectT<int>(0, 0, w, h) : only;
    r &= RectT<int>(0, 0, w, h);
    if (r.isEmpty()) return;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const float a = only.isEmpty() ? v[size_t(y) * w + x] : float(rng() % 256) / 255.0f;
            const RectT<int> px(x, y, x + 1, y + 1);
            if (c.type() == TypeUInt8) {
                const uint8_t s = uint8_t(std::lround(a * 255));
                c.fillRect(px, &s);
            } else if (c.type() == TypeUInt16) {
                const uint16_t s = uint16_t(std::lround(a * 65535));
                c.fillRect(px, &s);
            } else {
                c.fillRect(px, &a);
            }
        }
}

PixelPlane MakeOutput(int type, SizeT<int> size)
{
    return PixelPlane(ChannelSet{Red, Green, Blue, Alpha}, type, size, ProfilePtr());
}

ChannelsDirty DirtyOf(const tRegion<int>& r)
{
    ChannelsDirty d;
    if (!r.isEmpty()) d.Include(ChannelSet{Red, Green, Blue, Alpha}, r);
    return d;
}

// A coverage effect's alpha by its formulas, densely over the whole layer: the coverage moved
// by the offset onto a zero-padded canvas, blurred with sigma size / 3, then hardened (the
// inverse coverage for the inner effects).
std::vector<float> ReferenceCoverage(const DataChannel& alpha, PointT<int> d, int size, float hardness, bool inner)
{
    const int w = alpha.width(), h = alpha.height();
    const int m = size * 2 + 8;
    const int cw = w + 2 * m, ch = h + 2 * m;
    DataChannel canvas(SizeT<int>(cw, ch), TypeFloat);
    const std::vector<float> a = Dense(alpha);
    std::vector<float> buf(size_t(cw) * size_t(ch), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) buf[size_t(y + m) * cw + x + m] = a[size_t(y) * w + x];
    setData(canvas, RectT<int>(0, 0, cw, ch), buf.data(), unsigned(cw) * 4);
    if (size > 0)
        Bluring_CLT<float>(canvas, canvas, PointT<float>(size / 3.0f, size / 3.0f), RectT<int>(0, 0, cw, ch),
                           RectT<int>(0, 0, cw, ch), nullptr, false);
    const std::vector<float> b = Dense(canvas);
    const float t = 0.01f;
    std::vector<float> out(size_t(w) * size_t(h), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x - d.x + m, sy = y - d.y + m;
            float v = 0;
            if (sx >= 0 && sy >= 0 && sx < cw && sy < ch) v = b[size_t(sy) * cw + sx];
            if (inner) v = 1.0f - v;
            if (v > t) v = hardness == 1.0f ? 1.0f : std::clamp((v - t) / (1 - hardness) + t, 0.0f, 1.0f);
            out[size_t(y) * w + x] = v;
        }
    return out;
}

// One coverage effect with chosen settings, and its expected alpha.
struct Kind {
    const char* name;
    std::function<shared_ptr<LayerEffect>(int distance, int angle, int hardness, int size)> make;
    std::function<std::vector<float>(const DataChannel&, const LayerEffect&)> reference;
};

std::vector<Kind> CoverageKinds()
{
    return {
        {"drop shadow",
         [](int distance, int angle, int hardness, int size) {
             auto* e = new DropShadow;
             e->rwParams().distance = distance;
             e->rwParams().angle = angle;
             e->rwParams().spread = hardness;
             e->rwParams().size = size;
             return shared_ptr<LayerEffect>(e);
         },
         [](const DataChannel& a, const LayerEffect& e) {
             const auto& p = static_cast<const DropShadow&>(e).Params();
             return ReferenceCoverage(a, EffectOffset(p.angle, p.distance), p.size, p.spread * 0.01f, false);
         }},
        {"outer glow",
         [](int, int, int hardness, int size) {
             auto* e = new OuterGlow;
             e->rwParams().spread = hardness;
             e->rwParams().size = size;
             return shared_ptr<LayerEffect>(e);
         },
         [](const DataChannel& a, const LayerEffect& e) {
             const auto& p = static_cast<const OuterGlow&>(e).Params();
             return ReferenceCoverage(a, PointT<int>(0, 0), p.size, p.spread * 0.01f, false);
         }},
        {"inner shadow",
         [](int distance, int angle, int hardness, int size) {
             auto* e = new InnerShadow;
             e->rwParams().distance = distance;
             e->rwParams().angle = angle;
             e->rwParams().choke = hardness;
             e->rwParams().size = size;
             return shared_ptr<LayerEffect>(e);
         },
         [](const DataChannel& a, const LayerEffect& e) {
             const auto& p = static_cast<const InnerShadow&>(e).Params();
             return ReferenceCoverage(a, EffectOffset(p.angle, p.distance), p.size, p.choke * 0.01f, true);
         }},
        {"inner glow",
         [](int, int, int hardness, int size) {
             auto* e = new InnerGlow;
             e->rwParams().choke = hardness;
             e->rwParams().size = size;
             return shared_ptr<LayerEffect>(e);
         },
         [](const DataChannel& a, const LayerEffect& e) {
             const auto& p = static_cast<const InnerGlow&>(e).Params();
             return ReferenceCoverage(a, PointT<int>(0, 0), p.size, p.choke * 0.01f, true);
         }},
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
        for (SizeT<int> s : {SizeT<int>(1, 1), SizeT<int>(63, 63), SizeT<int>(64, 64), SizeT<int>(65, 65),
                             SizeT<int>(130, 97)})
            out.push_back({t, s.width, s.height});
    return out;
}

void RenderFull(const LayerEffect& e, const DataChannel& alpha, PixelPlane& out, BufferMgr& buffers)
{
    const RectT<int> K(0, 0, alpha.width(), alpha.height());
    RectT<int> bounds = K;
    std::atomic<int> stop{0};
    e.Apply(DirtyOf(tRegion<int>(K)), alpha, 1.0f, out, bounds, stop, buffers);
}

}  // namespace

TEST(LayerEffectKinds, TableOfKinds)
{
    struct Row {
        LayerEffect* e;
        int type;
        int priority;
        const char* name;
    };
    const Row rows[] = {{new ColorOverlay, 1, 1, "Color Overlay"}, {new DropShadow, 2, 0, "Drop Shadow"},
                        {new InnerShadow, 3, 1, "Inner Shadow"},   {new OuterGlow, 5, 0, "Outer Glow"},
                        {new InnerGlow, 6, 1, "Inner Glow"}};
    for (const Row& r : rows) {
        shared_ptr<LayerEffect> e(r.e);
        EXPECT_EQ(e->Type(), r.type);
        EXPECT_EQ(int(e->Priority()), r.priority);
        EXPECT_EQ(e->Name(), QString::fromLatin1(r.name));
        EXPECT_FALSE(e->IsChangedSourceAlpha());
        EXPECT_STREQ(LayerEffect::KindKey(r.type), r.name);
        e->SetDisabled(true);
        shared_ptr<LayerEffect> c(static_cast<LayerEffect*>(e->Clone()));
        EXPECT_STREQ(c->metaObject()->className(), e->metaObject()->className());
        EXPECT_TRUE(c->IsDisabled());
        EXPECT_TRUE(c->IsEqualParameters(e.get()));
        EXPECT_TRUE(e->IsEqualParameters(c.get()));
        ASSERT_TRUE(c->Combiner() && e->Combiner());
        EXPECT_NE(c->Combiner().get(), e->Combiner().get());
        EXPECT_EQ(c->Combiner().get(), c->rwCombiner().get());
        EXPECT_EQ(e->Combiner()->Mode(), 2);
        EXPECT_EQ(e->Combiner()->OpacityCoeff(), 1.0f);
        // A changed combiner makes the two differ; the disabled flag never does.
        c->SetDisabled(false);
        EXPECT_TRUE(c->IsEqualParameters(e.get()));
        c->rwCombiner()->SetOpacityCoeff(0.5f);
        EXPECT_FALSE(c->IsEqualParameters(e.get()));
    }
    ColorOverlay overlay;
    DropShadow shadow;
    EXPECT_FALSE(overlay.IsEqualParameters(&shadow));
    EXPECT_FALSE(shadow.IsEqualParameters(&overlay));
    EXPECT_TRUE(overlay.Params().color.IsEqual(ColorExchange(QColor(255, 0, 0)), false));
    EXPECT_TRUE(shadow.Params().color.IsEqual(ColorExchange(), false));
    ColorOverlay rescaled;
    rescaled.RescaleParameters(0.5f);
    EXPECT_TRUE(rescaled.IsEqualParameters(&overlay));
}

TEST(LayerEffectKinds, ParameterRecordsCompareSettings)
{
    DropShadow::EffectParams a;
    DropShadow::EffectParams b = a;
    EXPECT_TRUE(a == b);
    EXPECT_NE(a.combiner.get(), b.combiner.get());
    b.size = 1;
    EXPECT_FALSE(a == b);
    b = a;
    EXPECT_TRUE(a == b);
    EXPECT_NE(a.combiner.get(), b.combiner.get());
    b.color = ColorExchange(QColor(0, 0, 0, 128));
    EXPECT_FALSE(a == b);  // alpha compared
}

TEST(LayerEffectKinds, MenuHoldsEveryKindAndRetranslatesOnlyThem)
{
    QMenu menu;
    menu.addAction(QStringLiteral("stale"));
    LayerEffect::Fill(&menu);
    std::vector<int> kinds;
    int separators = 0;
    for (QAction* a : menu.actions()) {
        if (a->isSeparator()) ++separators;
        else kinds.push_back(a->data().toInt());
    }
    EXPECT_EQ(kinds, (std::vector<int>{0, 8, 9, 6, 5, 1, 2, 3, 4, 7}));
    EXPECT_EQ(separators, 4);
    QAction* other = menu.addAction(QStringLiteral("Other"));
    other->setData(10);
    QAction* minus = menu.addAction(QStringLiteral("Minus"));
    minus->setData(-1);
    for (QAction* a : menu.actions())
        if (!a->isSeparator() && a != other && a != minus) a->setText(QString());
    LayerEffect::Retranslate(&menu);
    for (QAction* a : menu.actions()) {
        if (a->isSeparator() || a == other || a == minus) continue;
        EXPECT_EQ(a->text(), QString::fromLatin1(LayerEffect::KindKey(a->data().toInt())));
    }
    EXPECT_EQ(other->text(), QStringLiteral("Other"));
    EXPECT_EQ(minus->text(), QStringLiteral("Minus"));
}

TEST(LayerEffectKinds, RescaleRoundsHalfAwayFromZeroAndClamps)
{
    struct Row {
        int value;
        float factor;
        int expected;
    } rows[] = {{10, 0.5f, 5}, {3, 0.5f, 2}, {1, 0.5f, 1}, {200, 2.0f, 300}, {0, 0.25f, 0},
                {5, 0.25f, 1}, {300, 0.125f, 38}, {-3, 0.5f, 0}};
    for (const Row& r : rows) EXPECT_EQ(LayerEffect::RescaleValue(r.value, r.factor, 0, 300), r.expected) << r.value;
    EXPECT_EQ(LayerEffect::RescaleValue(-3, 0.5f, -300, 300), -2);

    DropShadow s;
    s.rwParams().distance = 10;
    s.rwParams().size = 3;
    s.rwParams().angle = 90;
    s.rwParams().spread = 50;
    s.RescaleParameters(0.5f);
    EXPECT_EQ(s.Params().distance, 5);
    EXPECT_EQ(s.Params().size, 2);
    EXPECT_EQ(s.Params().angle, 90);
    EXPECT_EQ(s.Params().spread, 50);
}

TEST(LayerEffectKinds, OffsetsTruncateTowardZero)
{
    struct Row {
        int angle, distance, dx, dy;
    } rows[] = {{90, 10, 0, 9}, {180, 10, -9, 0}, {45, 10, 7, 7}, {0, 10, 10, 0}, {270, 10, 0, -9}, {0, 0, 0, 0}};
    for (const Row& r : rows) {
        const PointT<int> d = EffectOffset(r.angle, r.distance);
        EXPECT_EQ(d.x, r.dx) << r.angle;
        EXPECT_EQ(d.y, r.dy) << r.angle;
    }
}

TEST(LayerEffectKinds, ChokeTable)
{
    struct Row {
        float s, a, expected;
    } rows[] = {{0.0f, 0.005f, 0.005f}, {0.0f, 0.5f, 0.5f}, {1.0f, 0.02f, 1.0f},  {1.0f, 0.01f, 0.01f},
                {0.5f, 0.3f, 0.59f},    {0.5f, 0.9f, 1.0f}, {0.99f, 0.011f, 0.11f}};
    for (const Row& r : rows) {
        // One single-valued tile (mapped as a whole) and the same value among others.
        DataChannel c(SizeT<int>(130, 70), TypeFloat);
        c.fillRect(RectT<int>(0, 0, 130, 70), &r.a);
        const float other = 0.0f;
        c.fillRect(RectT<int>(100, 0, 101, 1), &other);
        OuterChoke_PP(c, RectT<int>(0, 0, 120, 70), r.s, 0.01f);
        const std::vector<float> v = Dense(c);
        EXPECT_NEAR(v[5], r.expected, 1e-5f) << r.s << " " << r.a;               // tile 0: whole
        EXPECT_NEAR(v[69 * 130 + 66], r.expected, 1e-5f);                        // last row, partial tile
        EXPECT_NEAR(v[130 + 90], r.expected, 1e-5f);                              // mixed tile
        EXPECT_FLOAT_EQ(v[125], r.a);                                             // outside the rectangle
    }
}

TEST(EffectBuffers, PlanesGrowAndArraysNeverShrink)
{
    BufferMgr m;
    PixelPlane* p = m.Get(QStringLiteral("tmp_pp"), TypeFloat, SizeT<int>(100, 50), ChannelSet{Alpha}, false);
    const float one = 1.0f;
    p->channelReadWrite(Alpha)->fillRect(RectT<int>(0, 0, 100, 50), &one);
    PixelPlane* q = m.Get(QStringLiteral("tmp_pp"), TypeFloat, SizeT<int>(80, 60), ChannelSet{Alpha}, false);
    EXPECT_EQ(p, q);
    EXPECT_EQ(q->size(), SizeT<int>(100, 60));
    EXPECT_EQ(Dense(*q->channelReadOnly(Alpha))[0], 0.0f);
    q->channelReadWrite(Alpha)->fillRect(RectT<int>(0, 0, 1, 1), &one);
    PixelPlane* r = m.Get(QStringLiteral("tmp_pp"), TypeFloat, SizeT<int>(90, 40), ChannelSet{A, B}, false);
    EXPECT_EQ(r, q);
    EXPECT_EQ(r->size(), SizeT<int>(100, 60));
    EXPECT_EQ(Dense(*r->channelReadOnly(Alpha))[0], 1.0f);
    EXPECT_TRUE(r->hasChannel(Alpha) && r->hasChannel(A) && r->hasChannel(B));
    PixelPlane* e = m.Get(QStringLiteral("tmp_pp"), TypeFloat, SizeT<int>(100, 50), ChannelSet{Alpha}, true);
    EXPECT_EQ(e->size(), SizeT<int>(100, 50));
    PixelPlane* b8 = m.Get(QStringLiteral("tmp_pp"), TypeUInt8, SizeT<int>(10, 10), ChannelSet{Alpha}, false);
    EXPECT_NE(b8, e);
    EXPECT_EQ(e->size(), SizeT<int>(100, 50));

    float* big = m.Get<float>(QStringLiteral("Float_buf"), 2000);
    big[1999] = 7.0f;
    EXPECT_EQ(m.Get<float>(QStringLiteral("Float_buf"), 1000), big);
    EXPECT_EQ(static_cast<void*>(m.Get<unsigned char>(QStringLiteral("Float_buf"), 10)), static_cast<void*>(big));
}

TEST(EffectBuffers, FailedGrowthKeepsTheOldBlockAndThrows)
{
    BufferMgr m;
    float* f = m.Get<float>(QStringLiteral("Float_buf"), 16);
    for (int i = 0; i < 16; ++i) f[i] = float(i);
    EXPECT_THROW(m.Get<float>(QStringLiteral("Float_buf"), ~0UL), std::bad_alloc);
    EXPECT_THROW(m.Get<unsigned char>(QStringLiteral("Float_buf"), ~0UL >> 1), std::bad_alloc);
    float* g = m.Get<float>(QStringLiteral("Float_buf"), 16);
    EXPECT_EQ(f, g);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(g[i], float(i));
}

TEST(ColorOverlayRender, FillsExactlyTheDirtyAreaInsideBounds)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.w << "x" << c.h);
        const SizeT<int> size(c.w, c.h);
        DataChannel alpha(size, c.type);
        ColorOverlay e;
        e.rwParams().color = ColorExchange(QColor(255, 0, 0, 255));
        BufferMgr buffers;
        std::atomic<int> stop{0};
        // Nothing dirty, or empty bounds: untouched.
        PixelPlane out = MakeOutput(c.type, size);
        RectT<int> bounds(0, 0, c.w, c.h);
        e.Apply(ChannelsDirty(), alpha, 1.0f, out, bounds, stop, buffers);
        RectT<int> none;
        e.Apply(DirtyOf(tRegion<int>(bounds)), alpha, 1.0f, out, none, stop, buffers);
        for (float v : Dense(*out.channelReadOnly(Red))) ASSERT_EQ(v, 0.0f);
        // A dirty rectangle half outside the bounds.
        const RectT<int> dirty(c.w / 3, 0, c.w, c.h);
        RectT<int> half(0, 0, std::max(1, c.w / 2 + 1), c.h);
        e.Apply(DirtyOf(tRegion<int>(dirty)), alpha, 1.0f, out, half, stop, buffers);
        const std::vector<float> red = Dense(*out.channelReadOnly(Red));
        const std::vector<float> green = Dense(*out.channelReadOnly(Green));
        const std::vector<float> a = Dense(*out.channelReadOnly(Alpha));
        const RectT<int> in = dirty & half;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const bool inside = x >= in.left && x < in.right && y >= in.top && y < in.bottom;
                ASSERT_EQ(red[size_t(y) * c.w + x], inside ? 1.0f : 0.0f) << x << "," << y;
                ASSERT_EQ(green[size_t(y) * c.w + x], 0.0f);
                ASSERT_EQ(a[size_t(y) * c.w + x], inside ? 1.0f : 0.0f);
            }
    }
}

TEST(DropShadowRender, HardShadowIsTheShiftedAlpha)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.w << "x" << c.h);
        const SizeT<int> size(c.w, c.h);
        DataChannel alpha(size, c.type);
        Paint(alpha, 7);
        DropShadow e;  // distance 10, angle 45: (7, 7); size 0, spread 0
        PixelPlane out = MakeOutput(c.type, size);
        BufferMgr buffers;
        RenderFull(e, alpha, out, buffers);
        const std::vector<uint8_t> src = Raw(alpha);
        const std::vector<uint8_t> got = Raw(*out.channelReadOnly(Alpha));
        const int bpp = channelTypeSize(c.type);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int sx = x - 7, sy = y - 7;
                for (int b = 0; b < bpp; ++b) {
                    const uint8_t want =
                        sx >= 0 && sy >= 0 ? src[(size_t(sy) * c.w + sx) * bpp + b] : uint8_t(0);
                    ASSERT_EQ(got[(size_t(y) * c.w + x) * bpp + b], want) << x << "," << y;
                }
            }
        for (float v : Dense(*out.channelReadOnly(Red))) ASSERT_EQ(v, 0.0f);
    }
}

TEST(CoverageEffects, MatchTheDenseReference)
{
    struct P {
        int distance, angle, hardness, size;
    } params[] = {{10, 45, 0, 9}, {4, 200, 50, 5}, {0, 0, 100, 12}, {20, 90, 0, 1}, {3, 300, 30, 0}};
    for (const Kind& k : CoverageKinds())
        for (const P& pr : params)
            for (const Case& c : Cases()) {
                SCOPED_TRACE(testing::Message() << k.name << " " << c.type << " " << c.w << "x" << c.h << " size "
                                                << pr.size << " hardness " << pr.hardness);
                const SizeT<int> size(c.w, c.h);
                DataChannel alpha(size, c.type);
                Paint(alpha, 11);
                const shared_ptr<LayerEffect> e = k.make(pr.distance, pr.angle, pr.hardness, pr.size);
                PixelPlane out = MakeOutput(c.type, size);
                BufferMgr buffers;
                RenderFull(*e, alpha, out, buffers);
                const std::vector<float> want = k.reference(alpha, *e);
                const std::vector<float> got = Dense(*out.channelReadOnly(Alpha));
                // Quantisation of the sample type, magnified by the hardening.
                const float q = c.type == TypeFloat ? 1e-5f : 0.5f / MaxOf(c.type);
                const float tol = q / (1.0f - std::min(pr.hardness, 99) * 0.01f) + 1e-5f;
                for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], tol) << i;
            }
}

TEST(CoverageEffects, PartialRendersEqualAFullOne)
{
    std::mt19937 rng(3);
    for (const Kind& k : CoverageKinds())
    for (const Case& c : Cases()) {
        SCOPED_TRACE(testing::Message() << k.name << " " << c.type << " " << c.w << "x" << c.h);
        const SizeT<int> size(c.w, c.h);
        DataChannel alpha(size, c.type);
        Paint(alpha, 5);
        const shared_ptr<LayerEffect> ep = k.make(8, 120, 20, 6);
        const LayerEffect& e = *ep;
        PixelPlane full = MakeOutput(c.type, size);
        BufferMgr buffers;
        RenderFull(e, alpha, full, buffers);
        const std::vector<uint8_t> whole = RawPlane(full);

        // Any tiling of the layer, rendered piece by piece, gives the same result bit for bit.
        for (int tile : {1, 17, 64, 100}) {
            PixelPlane pieces = MakeOutput(c.type, size);
            for (int y = 0; y < c.h; y += tile)
                for (int x = 0; x < c.w; x += tile) {
                    RectT<int> bounds(0, 0, c.w, c.h);
                    std::atomic<int> stop{0};
                    const RectT<int> piece(x, y, std::min(c.w, x + tile), std::min(c.h, y + tile));
                    e.Apply(DirtyOf(tRegion<int>(piece)), alpha, 1.0f, pieces, bounds, stop, buffers);
                }
            ASSERT_EQ(RawPlane(pieces), whole) << "tile " << tile;
        }

        // A paint stroke, then the dirty reach only, equals a full render of the new coverage.
        const RectT<int> stroke(rng() % c.w, rng() % c.h, 0, 0);
        const RectT<int> s(stroke.left, stroke.top, std::min(c.w, stroke.left + 9), std::min(c.h, stroke.top + 5));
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

namespace LayerEffectsTestLocal {

// Restores the production paths, the blur kernels' own choice and the thread limit.
struct PathGuard {
    int threads = workThreadCount();
    ~PathGuard()
    {
        layerPathOptions.set({});
        ns_cltBlur::TB_ResetKernel();
        setWorkThreadCount(threads);
    }
};

// Random bytes in every sample of every channel (the output before a render).
void Scribble(PixelPlane& p, uint32_t seed)
{
    uint32_t state = seed * 2654435761u + 1u;
    auto rng = [&state] {  // xorshift: cheap enough for every byte
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (Channel ch : p.channelSet(FilterAll)) {
        DataChannel& c = *p.channelReadWrite(ch);
        std::vector<uint8_t> b(size_t(c.width()) * size_t(c.height()) * size_t(channelTypeSize(c.type())));
        for (uint8_t& v : b) v = uint8_t(rng());
        if (c.type() == TypeFloat)  // numbers only, so that the bytes compare as the samples do
            for (size_t i = 0; i + 4 <= b.size(); i += 4) {
                const float f = float(rng() % 1000) / 999.0f;
                std::memcpy(&b[i], &f, 4);
            }
        if (!b.empty()) setData(c, RectT<int>(0, 0, c.width(), c.height()), b.data(), unsigned(c.width() * channelTypeSize(c.type())));
    }
}

}  // namespace LayerEffectsTestLocal

// The blur reading the layer's alpha and writing the output's tiles itself gives the bits of the
// path through the float scratch plane: every coverage kind, hardness 0, partial and full, at
// tile-border sizes and thin ones, every sample type (float layers also with samples outside
// 0..1 and not numbers), offsets that move the source off the layer on every side, outputs
// with and without alpha and of another sample type than the layer, renders of the whole
// layer, of a tiling and of a region of several rectangles into an output holding other
// values, on one thread and nine, scalar and vector kernels.
TEST(CoverageEffects, DirectBlurGivesTheBitsOfTheScratchPlanePath)
{
    using namespace LayerEffectsTestLocal;
    PathGuard guard;
    std::vector<ns_cltBlur::TB_Kernel> kernels{ns_cltBlur::TB_Kernel::Scalar};
    if (ns_cltBlur::TB_ForceKernel(ns_cltBlur::TB_Kernel::AVX2)) kernels.push_back(ns_cltBlur::TB_Kernel::AVX2);
    ns_cltBlur::TB_ResetKernel();
    struct P {
        int distance, angle, hardness, size;
    } params[] = {{0, 0, 0, 10}, {30, 200, 100, 7}, {25, 300, 30, 1}, {3, 90, 99, 21}};
    struct Out {
        int type;  // 0: the layer's; -1: another (float for integer layers, 8-bit for float ones)
        bool alpha;
    } outs[] = {{0, true}, {0, false}, {-1, true}};
    BufferMgr buffers;  // kept throughout, as the scene graph keeps it
    uint32_t seed = 1;
    for (int t : {TypeUInt8, TypeUInt16, TypeFloat})
        for (SizeT<int> size : {SizeT<int>(1, 1), SizeT<int>(63, 63), SizeT<int>(64, 64), SizeT<int>(65, 65),
                                SizeT<int>(1, 70), SizeT<int>(70, 1), SizeT<int>(333, 211), SizeT<int>(1037, 643)}) {
            for (bool blocks : {false, true}) {
            // The large layer (many column strips on many threads): one offset setting, whole renders.
            const bool large = size.width > 1000;
            DataChannel alpha(size, t);
            // Noise everywhere, or blocks of one value on an empty layer (whole tiles of one
            // value inside and out, whose results need no blur).
            if (blocks) {
                // (200 / 255 blurred as a run is not itself in fixed point: the runs' result shows.)
                const float full = 1.0f, half = 200.0f / 255.0f;
                const uint8_t full8 = 255, half8 = 200;
                const uint16_t full16 = 65535, half16 = 200 * 257 + 1;
                const void* one = t == TypeUInt8 ? static_cast<const void*>(&full8) : t == TypeUInt16 ? static_cast<const void*>(&full16) : &full;
                const void* mid = t == TypeUInt8 ? static_cast<const void*>(&half8) : t == TypeUInt16 ? static_cast<const void*>(&half16) : &half;
                alpha.fillRect(RectT<int>(size.width / 8, size.height / 6, size.width - size.width / 5, size.height - size.height / 7), one);
                alpha.fillRect(RectT<int>(size.width / 2, size.height / 2, size.width / 2 + 90, size.height / 2 + 70), mid);
            } else {
                Paint(alpha, 31 + seed);
            }
            if (t == TypeFloat && size.width > 60 && !blocks) {
                const float odd[] = {-0.5f, 3.0f, std::nanf(""), 1e9f};
                for (int i = 0; i < 4; ++i) {
                    const RectT<int> r(i * 13 % size.width, i * 29 % size.height, i * 13 % size.width + 3, i * 29 % size.height + 2);
                    alpha.fillRect(r, &odd[i]);
                }
            }
            const int w = size.width, h = size.height;
            tRegion<int> several(RectT<int>(w / 4, h / 3, w / 4 + 40, h / 3 + 30));
            several.Include(RectT<int>(w / 4 + 20, h / 3 + 10, w, h / 3 + 70));
            several.Include(RectT<int>(0, h - 5, 7, h));
            several.ClipTo(RectT<int>(0, 0, w, h));
            for (const Kind& k : CoverageKinds())
                for (const P& pr : params)
                    for (const Out& o : outs) {
                        if (large && (&pr != params + 1 || &o != outs)) continue;
                        if (blocks && !o.alpha) continue;
                        SCOPED_TRACE(testing::Message() << k.name << (blocks ? " blocks" : " noise") << " type " << t << " " << w << "x" << h << " size "
                                                        << pr.size << " hardness " << pr.hardness << " offset "
                                                        << pr.distance << "@" << pr.angle << " out " << o.type << " "
                                                        << o.alpha);
                        const shared_ptr<LayerEffect> e = k.make(pr.distance, pr.angle, pr.hardness, pr.size);
                        const ChannelSet set = o.alpha ? ChannelSet{Red, Green, Blue, Alpha} : ChannelSet{Red, Green, Blue};
                        const int outType = o.type == 0 ? t : t == TypeFloat ? TypeUInt8 : TypeFloat;
                        ++seed;
                        // 0: the whole layer; 1: tiles of 64; 2: several rectangles.
                        for (int dirt = 0; dirt < 3; ++dirt) {
                            if ((dirt == 1 && (w < 64 && h < 64)) || (large && dirt > 0)) continue;
                            std::vector<uint8_t> want;
                            for (bool direct : {false, true})
                                for (ns_cltBlur::TB_Kernel kernel : kernels)
                                    for (int threads : {1, 9}) {
                                        // The plane's path once; the direct one scalar on one thread and in vectors on nine.
                                        if (!direct && (kernel != kernels.back() || threads != 1)) continue;
                                        if (direct && (kernel == kernels.back()) != (threads == 9)) continue;
                                        SCOPED_TRACE(testing::Message() << "dirt " << dirt << " direct " << direct
                                                                        << " kernel " << int(kernel) << " threads " << threads);
                                        layerPathOptions.change([direct](LayerPathOptions& op) { op.coverageBlurDirect = direct; });
                                        ASSERT_TRUE(ns_cltBlur::TB_ForceKernel(kernel) || kernel == ns_cltBlur::TB_Kernel::Scalar);
                                        setWorkThreadCount(threads);
                                        PixelPlane out(set, outType, size, ProfilePtr());
                                        Scribble(out, seed);
                                        std::atomic<int> stop{0};
                                        auto apply = [&](const tRegion<int>& r) {
                                            RectT<int> bounds(0, 0, w, h);
                                            e->Apply(DirtyOf(r), alpha, 1.0f, out, bounds, stop, buffers);
                                        };
                                        if (dirt == 0) apply(tRegion<int>(RectT<int>(0, 0, w, h)));
                                        if (dirt == 1)
                                            for (int y = 0; y < h; y += 64)
                                                for (int x = 0; x < w; x += 64)
                                                    apply(tRegion<int>(RectT<int>(x, y, std::min(w, x + 64), std::min(h, y + 64))));
                                        if (dirt == 2) apply(several);
                                        ns_cltBlur::TB_ResetKernel();
                                        if (want.empty()) want = RawPlane(out);
                                        else ASSERT_EQ(RawPlane(out), want);
                                    }
                        }
                    }
            }
        }
}

// An 8-bit coverage's rows taken as its bytes give the bits of the rows converted to floats
// first, 8-bit results hardened and converted in one loop the bits of a row of hardened floats
// converted afterwards, and the box passes' last pass in place the bits of the pass into the
// second buffer copied back: every coverage kind, hardness 0, 1, partial and full, at tile-border sizes and thin ones, a soft disk with noise and
// blocks of one value crossed by strokes with soft edges (long runs and short ones), offsets
// that move the source off the layer, outputs of 8 bits and floats, renders of the whole layer,
// of tiles of 64 and of a few rectangles, on one thread and nine, scalar and vector kernels.
TEST(CoverageEffects, FasterPathsGiveTheBitsOfThePathsBefore)
{
    using namespace LayerEffectsTestLocal;
    PathGuard guard;
    std::vector<ns_cltBlur::TB_Kernel> kernels{ns_cltBlur::TB_Kernel::Scalar};
    if (ns_cltBlur::TB_ForceKernel(ns_cltBlur::TB_Kernel::AVX2)) kernels.push_back(ns_cltBlur::TB_Kernel::AVX2);
    ns_cltBlur::TB_ResetKernel();
    struct P {
        int distance, angle, hardness, size;
    } params[] = {{0, 0, 0, 10}, {30, 200, 50, 21}, {0, 0, 0, 1}, {3, 90, 99, 7}, {10, 45, 100, 5}, {0, 0, 1, 12}};
    // The paths before (the first), then the new ones each alone and together.
    struct Path {
        bool bytes, atOnce, inPlace;
        int kernel;  // 0 scalar, 1 the widest
        int threads;
        bool bands = false;
    } paths[] = {{false, false, false, 1, 1}, {true, false, false, 0, 1},      {true, false, false, 1, 9},
                 {false, true, false, 1, 1},  {false, false, true, 1, 1},      {true, true, true, 0, 9},
                 {true, true, true, 1, 9},    {true, false, false, 0, 1, true}, {true, true, true, 1, 1, true},
                 {true, true, true, 1, 9, true}};
    BufferMgr buffers;  // kept throughout, as the scene graph keeps it
    uint32_t seed = 7;
    for (SizeT<int> size : {SizeT<int>(1, 1), SizeT<int>(63, 63), SizeT<int>(64, 64), SizeT<int>(65, 65),
                            SizeT<int>(1, 70), SizeT<int>(70, 1), SizeT<int>(333, 211), SizeT<int>(1100, 700)})
        for (bool blocks : {false, true}) {
            const int w = size.width, h = size.height;
            const bool large = w > 1000;
            std::mt19937 rng(seed++);
            std::vector<uint8_t> b(size_t(w) * size_t(h));
            const float cx = w * 0.45f, cy = h * 0.55f, rad = std::max(1.0f, std::min(w, h) * 0.35f);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    int v;
                    if (blocks) {
                        const bool inBlock = x >= w / 8 && x < w - w / 5 && y >= h / 6 && y < h - h / 7;
                        v = inBlock ? 255 : 0;
                        if (x % 37 < 9 && y % 53 < 40) v = x % 37 == 0 || x % 37 == 8 ? 128 : 200;
                    } else {
                        const float d = std::hypot(x - cx, y - cy) / rad;
                        v = int(std::lround(255.0f * (d < 0.8f ? 1.0f : d < 1.2f ? (1.2f - d) / 0.4f : 0.0f)));
                        if ((x / 7 + y / 5) % 9 == 0) v = int(rng() % 256);
                    }
                    b[size_t(y) * w + x] = uint8_t(v);
                }
            DataChannel alpha(size, TypeUInt8);
            setData(alpha, RectT<int>(0, 0, w, h), b.data(), unsigned(w));
            tRegion<int> several(RectT<int>(w / 4, h / 3, w / 4 + 40, h / 3 + 30));
            several.Include(RectT<int>(w / 4 + 20, h / 3 + 10, w, h / 3 + 70));
            several.Include(RectT<int>(0, h - 5, 7, h));
            several.ClipTo(RectT<int>(0, 0, w, h));
            for (const Kind& k : CoverageKinds())
                for (const P& pr : params)
                    for (int outType : {TypeUInt8, TypeFloat}) {
                        if (large && (&pr != params || outType != TypeUInt8)) continue;
                        const shared_ptr<LayerEffect> e = k.make(pr.distance, pr.angle, pr.hardness, pr.size);
                        for (int dirt = 0; dirt < 3; ++dirt) {
                            if ((dirt == 1 && w < 64 && h < 64) || (large && dirt > 0)) continue;
                            SCOPED_TRACE(testing::Message() << k.name << (blocks ? " blocks " : " disk ") << w << "x" << h
                                                            << " size " << pr.size << " hardness " << pr.hardness << " offset "
                                                            << pr.distance << "@" << pr.angle << " out " << outType << " dirt "
                                                            << dirt);
                            std::vector<uint8_t> want;
                            for (const Path& path : paths) {
                                const ns_cltBlur::TB_Kernel kernel = path.kernel ? kernels.back() : kernels.front();
                                SCOPED_TRACE(testing::Message() << "bytes " << path.bytes << " at once " << path.atOnce
                                                                << " in place " << path.inPlace << " kernel " << int(kernel)
                                                                << " threads " << path.threads << " bands " << path.bands);
                                layerPathOptions.change([&path](LayerPathOptions& op) {
                                    op.blurRowsFromBytes = path.bytes;
                                    op.hardenIntoBytes = path.atOnce;
                                    op.boxLastPassInPlace = path.inPlace;
                                    op.blurInColumnBands = path.bands;
                                });
                                ASSERT_TRUE(ns_cltBlur::TB_ForceKernel(kernel) || kernel == ns_cltBlur::TB_Kernel::Scalar);
                                setWorkThreadCount(path.threads);
                                PixelPlane out(ChannelSet{Red, Green, Blue, Alpha}, outType, size, ProfilePtr());
                                Scribble(out, seed);
                                std::atomic<int> stop{0};
                                auto apply = [&](const tRegion<int>& r) {
                                    RectT<int> bounds(0, 0, w, h);
                                    e->Apply(DirtyOf(r), alpha, 1.0f, out, bounds, stop, buffers);
                                };
                                if (dirt == 0) apply(tRegion<int>(RectT<int>(0, 0, w, h)));
                                if (dirt == 1)
                                    for (int y = 0; y < h; y += 64)
                                        for (int x = 0; x < w; x += 64)
                                            apply(tRegion<int>(RectT<int>(x, y, std::min(w, x + 64), std::min(h, y + 64))));
                                if (dirt == 2) apply(several);
                                ns_cltBlur::TB_ResetKernel();
                                if (want.empty()) want = RawPlane(out);
                                else ASSERT_EQ(RawPlane(out), want);
                            }
                        }
                    }
        }
}

// Output tiles whose results are one value but for their last row or their last column (a
// full block starting just past the tile, reached by the blur's nearest rows or columns only):
// the direct path's single-value check of a whole tile must see those samples, so it gives the
// bits of the plane's path, for every coverage kind and output sample type.
TEST(CoverageEffects, TilesOfOneValueButAnEdgeKeepTheirEdge)
{
    using namespace LayerEffectsTestLocal;
    PathGuard guard;
    const SizeT<int> size(192, 192);
    for (int t : {TypeUInt8, TypeUInt16, TypeFloat})
        for (bool rowsBelow : {true, false})
            for (int blurSize : {1, 2, 3}) {
                DataChannel alpha(size, t);
                const float full = 1.0f;
                const uint8_t full8 = 255;
                const uint16_t full16 = 65535;
                const void* one = t == TypeUInt8 ? static_cast<const void*>(&full8) : t == TypeUInt16 ? static_cast<const void*>(&full16) : &full;
                alpha.fillRect(rowsBelow ? RectT<int>(0, 64, 192, 192) : RectT<int>(64, 0, 192, 192), one);
                for (const Kind& k : CoverageKinds())
                    for (int hardness : {0, 60}) {
                        SCOPED_TRACE(testing::Message() << k.name << " type " << t << (rowsBelow ? " rows" : " columns")
                                                        << " size " << blurSize << " hardness " << hardness);
                        const shared_ptr<LayerEffect> e = k.make(0, 0, hardness, blurSize);
                        std::vector<uint8_t> want;
                        for (bool direct : {false, true}) {
                            layerPathOptions.change([direct](LayerPathOptions& op) { op.coverageBlurDirect = direct; });
                            PixelPlane out = MakeOutput(t, size);
                            BufferMgr buffers;
                            RenderFull(*e, alpha, out, buffers);
                            if (want.empty()) want = RawPlane(out);
                            else ASSERT_EQ(RawPlane(out), want);
                        }
                    }
            }
}

TEST(CoverageEffects, SampleTypesAgreeWithinQuantisation)
{
    const SizeT<int> size(130, 97);
    for (const Kind& k : CoverageKinds()) {
    SCOPED_TRACE(k.name);
    std::vector<std::vector<float>> results;
    for (int t : {TypeFloat, TypeUInt16, TypeUInt8}) {
        DataChannel alpha(size, t);
        Paint(alpha, 21);
        const shared_ptr<LayerEffect> e = k.make(10, 45, 0, 7);
        PixelPlane out = MakeOutput(t, size);
        BufferMgr buffers;
        RenderFull(*e, alpha, out, buffers);
        results.push_back(Dense(*out.channelReadOnly(Alpha)));
    }
    for (size_t i = 0; i < results[0].size(); ++i) {
        ASSERT_NEAR(results[1][i], results[0][i], 2.0f / 65535 + 1e-5f);
        ASSERT_NEAR(results[2][i], results[0][i], 1.0f / 255 + 1e-5f);
    }
    }
}

TEST(CoverageEffects, StoppedOrEmptyRendersWriteNothing)
{
    for (const Kind& k : CoverageKinds())
    for (const Case& c : Cases()) {
        SCOPED_TRACE(k.name);
        const SizeT<int> size(c.w, c.h);
        DataChannel alpha(size, c.type);
        Paint(alpha, 5);
        const shared_ptr<LayerEffect> ep = k.make(10, 45, 0, 4);
        const LayerEffect& e = *ep;
        PixelPlane out = MakeOutput(c.type, size);
        const std::vector<uint8_t> before = RawPlane(out);
        BufferMgr buffers;
        RectT<int> bounds(0, 0, c.w, c.h);
        std::atomic<int> stop{1};
        e.Apply(DirtyOf(tRegion<int>(bounds)), alpha, 1.0f, out, bounds, stop, buffers);
        EXPECT_EQ(RawPlane(out), before);
        stop = 0;
        RectT<int> small(0, 0, 1, 1);
        e.Apply(ChannelsDirty(), alpha, 1.0f, out, small, stop, buffers);
        EXPECT_EQ(RawPlane(out), before);
        RectT<int> none;
        e.Apply(DirtyOf(tRegion<int>(RectT<int>(0, 0, c.w, c.h))), alpha, 1.0f, out, none, stop, buffers);
        if (e.Priority() == LayerEffect::Above) {
            EXPECT_EQ(RawPlane(out), before);
        }
    }
}

TEST(DropShadowRender, ReachAndSourceBoundsAtReducedLevels)
{
    DropShadow e;
    e.rwParams().distance = 10;
    e.rwParams().angle = 90;
    e.rwParams().size = 6;
    const RectT<int> r = e.ExpandSourceBounds(RectT<int>(100, 100, 200, 200), 1.0f);
    const int g = DropShadow::Reach(6);
    EXPECT_EQ(r, RectT<int>(100 - g, 100 - 9 - g, 200 + g, 200 - 9 + g));
    const RectT<int> h = e.ExpandSourceBounds(RectT<int>(100, 100, 200, 200), 0.5f);  // distance 5 -> (0, 4), size 3
    const int gh = DropShadow::Reach(3);
    EXPECT_EQ(h, RectT<int>(100 - gh, 100 - 4 - gh, 200 + gh, 200 - 4 + gh));
    ChannelsDirty d = DirtyOf(tRegion<int>(RectT<int>(10, 10, 20, 20)));
    e.EvalLayerDirty(RectT<int>(0, 0, 25, 1000), ChannelSet{Alpha}, d);
    EXPECT_EQ(d[Alpha].BoundsBox(), RectT<int>(10 - g, 10, 25, 20 + 9 + g));
}

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// fontconfig's pattern caches (widgets that measure text load them) live for the whole process;
// LeakSanitizer ignores exactly that library's allocations.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

int main(int argc, char** argv)
{
    // Also when ctest lists the tests, which it does without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    {
#if defined(__SANITIZE_ADDRESS__)
        // The platform plug-in keeps what it sets up with the application (its screens) for the
        // whole process.
        __lsan::ScopedDisabler toolkitOwn;
#endif
        // The application stays until the process ends, with the platform objects it made.
        new QApplication(argc, argv);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
