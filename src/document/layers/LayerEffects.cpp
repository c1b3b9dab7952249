// The effect base's shared helpers, the colour overlay and the drop shadow.
#include "document/layers/LayerEffects.h"
#include "document/layers/PathOptions.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMetaClassInfo>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "datastorage/filters/BlurKernels.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pixels/SampleConversion.h"

namespace Nemro::Document {

constinit DataStorage::PathOptionsWord<LayerPathOptions> layerPathOptions;

using namespace DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::tRegion;

namespace {

// Kind code -> untranslated name, in kind order.
const char* const kKindKeys[10] = {"Emboss",        "Color Overlay", "Drop Shadow", "Inner Shadow", "Satin",
                                   "Outer Glow",    "Inner Glow",    "Color Stroke", "Bevel",       "Scarf"};

QString TranslatedKind(int kind) { return QCoreApplication::translate("LayerEffects", kKindKeys[kind]); }

tRegion<int> Grown(const tRegion<int>& r, int by) { return GrowRegion(r, by); }

std::vector<unsigned char> ColorPixel(const ColorExchange& color, const PixelFormat& format, const ProfilePtr& profile)
{
    return EffectColorPixel(color, format, profile);
}

}  // namespace

tRegion<int> GrowRegion(const tRegion<int>& r, int by) { return by > 0 ? r.adjusted(by, by) : r; }

std::vector<unsigned char> EffectColorPixel(const ColorExchange& color, const PixelFormat& format,
                                            const ProfilePtr& profile)
{
    std::vector<unsigned char> px(size_t(std::max(format.pixelSize(), 1)) + 16, 0);
    color.ConvertTo(format, profile, px.data());
    return px;
}

// ---------------------------------------------------------------------------------------------
// Base

QString LayerEffect::Name() const
{
    const QMetaObject* meta = metaObject();
    const int i = meta->indexOfClassInfo("EffectName");
    if (i < 0) return QString();
    return QCoreApplication::translate("LayerEffects", meta->classInfo(i).value());
}

const char* LayerEffect::KindKey(int kind) { return kind >= 0 && kind <= 9 ? kKindKeys[kind] : ""; }

void LayerEffect::Fill(QMenu* menu)
{
    if (!menu) return;
    menu->clear();
    static const int order[] = {0, 8, 9, -1, 6, 5, -1, 1, -1, 2, 3, -1, 4, 7};
    for (int k : order) {
        if (k < 0) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(TranslatedKind(k));
        a->setData(k);
    }
}

void LayerEffect::Retranslate(QMenu* menu)
{
    if (!menu) return;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        bool ok = false;
        const int k = a->data().toInt(&ok);
        if (ok && a->data().isValid() && k >= 0 && k <= 9) a->setText(TranslatedKind(k));
    }
}

int LayerEffect::RescaleValue(int value, float factor, int lo, int hi)
{
    const float p = float(value) * factor;
    const double r = p >= 0 ? std::trunc(double(p) + 0.5) : std::trunc(double(p) - 0.5);
    if (!(r >= double(lo))) return lo;  // NaN lands on the low end
    if (r > double(hi)) return hi;
    return int(r);
}

PointT<int> EffectOffset(int angle, int distance)
{
    const float radians = float(angle) * 3.1415927f / 180.0f;
    const double dx = std::cos(double(radians)) * double(distance);
    const double dy = std::sin(double(radians)) * double(distance);
    return PointT<int>(int(std::trunc(dx)), int(std::trunc(dy)));
}

shared_ptr<LayerCombiner> NewEffectCombiner() { return shared_ptr<LayerCombiner>(new LayerCombiner(2, 1.0f)); }

shared_ptr<LayerCombiner> CopyEffectCombiner(const shared_ptr<LayerCombiner>& c)
{
    return c ? shared_ptr<LayerCombiner>(new LayerCombiner(*c.get())) : shared_ptr<LayerCombiner>();
}

bool SameEffectCombiner(const shared_ptr<LayerCombiner>& a, const shared_ptr<LayerCombiner>& b)
{
    if (!a || !b) return !a && !b;
    return a->Mode() == b->Mode() && a->OpacityCoeff() == b->OpacityCoeff();
}

namespace {

template <typename Map>
void ChokeTiles(DataChannel& channel, const RectT<int>& rect, Map map)
{
    if (channel.type() != TypeFloat) return;
    const RectT<int> r = rect & RectT<int>(0, 0, channel.width(), channel.height());
    if (r.isEmpty()) return;
    const int perRow = channel.tilesAcross();
    float buf[64 * 64];
    for (int ty = r.top / 64; ty * 64 < r.bottom; ++ty)
        for (int tx = r.left / 64; tx * 64 < r.right; ++tx) {
            const RectT<int> tile(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64);
            const RectT<int> part = tile & r;
            if (part.isEmpty()) continue;
            const int n = ty * perRow + tx;
            const RectT<int> visible = tile & RectT<int>(0, 0, channel.width(), channel.height());
            float v = 0;
            if (part == visible && channel.isTileMonotone(n) && channel.getTileMonotoneValue(n, &v)) {
                const float m = map(v);
                channel.tileFill(n, &m);
                continue;
            }
            const unsigned stride = unsigned(part.width()) * sizeof(float);
            getData(channel, part, buf, stride);
            const int count = part.width() * part.height();
            for (int i = 0; i < count; ++i) buf[i] = map(buf[i]);
            setData(channel, part, buf, stride);
        }
}

float Harden(float a, float s, float t)
{
    // s = 0 is the identity; (a - t) + t would round some float coverages by one unit.
    if (a <= t || s == 0.0f) return a;
    if (s == 1.0f) return 1.0f;
    const float v = (a - t) / (1.0f - s) + t;
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

#if defined(__x86_64__) || defined(__i386__)
// Harden of eight floats (of 1 - v when `inner`): the operations of Harden in its order on every
// lane, so the same bits (a number, -0.0 and a value that is not a number alike).
__attribute__((target("avx2"), always_inline)) inline __m256 HardenLanesAVX2(__m256 a, bool inner, float s, float t)
{
    const __m256 one = _mm256_set1_ps(1.0f), zero = _mm256_setzero_ps(), tt = _mm256_set1_ps(t);
    if (inner) a = _mm256_sub_ps(one, a);
    if (s == 0.0f) return a;
    if (s == 1.0f) return _mm256_blendv_ps(one, a, _mm256_cmp_ps(a, tt, _CMP_LE_OQ));
    __m256 q = _mm256_add_ps(_mm256_div_ps(_mm256_sub_ps(a, tt), _mm256_set1_ps(1.0f - s)), tt);
    q = _mm256_blendv_ps(q, zero, _mm256_cmp_ps(q, zero, _CMP_LT_OQ));
    q = _mm256_blendv_ps(q, one, _mm256_cmp_ps(q, one, _CMP_GT_OQ));
    return _mm256_blendv_ps(q, a, _mm256_cmp_ps(a, tt, _CMP_LE_OQ));
}

// to[i] = Harden(v[i], s, t) (of 1 - v[i] when `inner`), eight at a time.
__attribute__((target("avx2"))) void HardenRowAVX2(const float* v, int n, float* to, bool inner, float s, float t)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 r = HardenLanesAVX2(_mm256_loadu_ps(v + i), inner, s, t);
        _mm256_storeu_ps(to + i, r);
    }
    for (; i < n; ++i) to[i] = Harden(inner ? 1.0f - v[i] : v[i], s, t);
}

// HardenRowAVX2 of n floats, then each converted to 8 bits as the sample conversion does it
// (the scaled value plus 0.5 where it is not below 0, a value that is not a number giving 0,
// limited to 255, truncated), in one loop: the same operations on every lane, so the same bytes.
__attribute__((target("avx2"))) void HardenToBytesAVX2(const float* v, int n, uint8_t* to, bool inner, float s, float t)
{
    const __m256 zero = _mm256_setzero_ps();
    const __m256 scale = _mm256_set1_ps(255.0f), half = _mm256_set1_ps(0.5f);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 r = HardenLanesAVX2(_mm256_loadu_ps(v + i), inner, s, t);
        const __m256 x = _mm256_mul_ps(r, scale);
        const __m256 y = _mm256_min_ps(_mm256_and_ps(_mm256_cmp_ps(x, zero, _CMP_GE_OS), _mm256_add_ps(x, half)), scale);
        const __m256i k = _mm256_cvttps_epi32(y);
        const __m128i w = _mm_packs_epi32(_mm256_castsi256_si128(k), _mm256_extracti128_si256(k, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(w, w));
    }
    if (i < n) {
        float rest[8];
        HardenRowAVX2(v + i, n - i, rest, inner, s, t);
        convertMemory(to + i, rest, TypeUInt8, TypeFloat, n - i);
    }
}
#endif

}  // namespace

void OuterChoke_PP(DataChannel& channel, const RectT<int>& rect, float s, float t)
{
    ChokeTiles(channel, rect, [s, t](float a) { return Harden(a, s, t); });
}

void InnerChoke_PP(DataChannel& channel, const RectT<int>& rect, float s, float t)
{
    ChokeTiles(channel, rect, [s, t](float a) { return Harden(1.0f - a, s, t); });
}

// ---------------------------------------------------------------------------------------------
// Colour overlay

ColorOverlay::EffectParams& ColorOverlay::EffectParams::operator=(const EffectParams& o)
{
    if (this != &o) {
        combiner = CopyEffectCombiner(o.combiner);
        color = o.color;
    }
    return *this;
}

bool ColorOverlay::EffectParams::operator==(const EffectParams& o) const
{
    return SameEffectCombiner(combiner, o.combiner) && color.IsEqual(o.color, false);
}

bool ColorOverlay::IsEqualParameters(const LayerEffect* other) const
{
    const ColorOverlay* o = qobject_cast<const ColorOverlay*>(other);
    return o && m_params == o->m_params;
}

void ColorOverlay::Apply(const ChannelsDirty& dirty, const DataChannel&, float, PixelPlane& output,
                         RectT<int>& bounds, const std::atomic<int>&, tBufferMgr<PixelPlane>&) const
{
    if (dirty.channels().isEmpty() || bounds.isEmpty()) return;
    tRegion<int> R = dirty.TotalDirty();
    R.ClipTo(bounds);
    if (R.isEmpty()) return;
    const PixelFormat format = output.pixelFormat(FilterAll);
    const std::vector<unsigned char> px = ColorPixel(m_params.color, format, output.profile());
    fill(output, R, px.data(), format);
}

// ---------------------------------------------------------------------------------------------
// Drop shadow

DropShadow::EffectParams& DropShadow::EffectParams::operator=(const EffectParams& o)
{
    if (this != &o) {
        combiner = CopyEffectCombiner(o.combiner);
        color = o.color;
        distance = o.distance;
        angle = o.angle;
        spread = o.spread;
        size = o.size;
    }
    return *this;
}

bool DropShadow::EffectParams::operator==(const EffectParams& o) const
{
    return SameEffectCombiner(combiner, o.combiner) && color.IsEqual(o.color, false) && distance == o.distance &&
           angle == o.angle && spread == o.spread && size == o.size;
}

void DropShadow::EffectParams::Rescale(float factor)
{
    distance = RescaleValue(distance, factor, 0, 300);
    size = RescaleValue(size, factor, 0, 300);
}

bool DropShadow::IsEqualParameters(const LayerEffect* other) const
{
    const DropShadow* o = qobject_cast<const DropShadow*>(other);
    return o && m_params == o->m_params;
}

void DropShadow::EvalLayerDirty(const RectT<int>& rect, const ChannelSet& channels, ChannelsDirty& dirty) const
{
    const PointT<int> d = EffectOffset(m_params.angle, m_params.distance);
    tRegion<int> T = Grown(dirty.TotalDirty().translated(d), Reach(m_params.size));
    T.ClipTo(rect);
    if (!T.isEmpty() && !channels.isEmpty()) dirty.Include(channels, T);
}

RectT<int> DropShadow::ExpandSourceBounds(const RectT<int>& rect, float scale) const
{
    std::optional<EffectParams> scaled;  // (a copy only when rescaled: it copies the combiner)
    if (scale != 1.0f) scaled.emplace(m_params).Rescale(scale);
    const EffectParams& p = scaled ? *scaled : m_params;
    const PointT<int> d = EffectOffset(p.angle, p.distance);
    const int g = Reach(p.size);
    return RectT<int>(rect.left - d.x - g, rect.top - d.y - g, rect.right - d.x + g, rect.bottom - d.y + g);
}

namespace {

constexpr double kFix = 16777216.0;  // 2^24: fixed-point scale of the blur

// std::llround's value, exactly, inline: v - trunc(v) is exact in double for every |v| < 2^52.
inline double RoundHalfAway(double v)
{
    double t = std::trunc(v);
    const double f = v - t;
    if (f >= 0.5) t += 1.0;
    else if (f <= -0.5) t -= 1.0;
    return t;
}

// One pass of the extended box over L interleaved lines of n samples (sample i of line j at
// in[i * L + j]), edges repeated, in exact integer sums: every output is a function of its
// window alone, wherever the line starts. The samples are integers held in doubles (below 2^41,
// so every window sum is exact too); the lines are independent, so L of them go through one
// loop (columns of a plane as whole cache lines, and vectorisable).
template <int L>
void BoxPassLanes(const double* in, double* out, int n, int r, double core, double outer)
{
    double sum[L] = {};
    auto at = [in, n](int i) { return in + size_t(i < 0 ? 0 : (i >= n ? n - 1 : i)) * L; };
    for (int d = -(r - 1); d <= r - 1; ++d) {
        const double* p = at(d);
        for (int j = 0; j < L; ++j) sum[j] += p[j];
    }
    for (int x = 0; x < n; ++x) {
        const double* lo = at(x - r);
        const double* hi = at(x + r);
        const double* next = at(x - r + 1);
        double* o = out + size_t(x) * L;
        for (int j = 0; j < L; ++j) {
            o[j] = RoundHalfAway(core * sum[j] + outer * (lo[j] + hi[j]));
            sum[j] += hi[j] - next[j];
        }
    }
}

#if defined(__x86_64__) || defined(__i386__)
// RoundHalfAway of four values: the same operations, so the same bits (a kept -0.0 included).
__attribute__((target("avx2"))) inline __m256d RoundHalfAway4(__m256d v)
{
    const __m256d t = _mm256_round_pd(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256d f = _mm256_sub_pd(v, t);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d up = _mm256_cmp_pd(f, _mm256_set1_pd(0.5), _CMP_GE_OQ);
    const __m256d down = _mm256_cmp_pd(f, _mm256_set1_pd(-0.5), _CMP_LE_OQ);
    return _mm256_blendv_pd(_mm256_blendv_pd(t, _mm256_add_pd(t, one), up), _mm256_sub_pd(t, one), down);
}

// One output of four lines and the step of their sums.
__attribute__((target("avx2"))) inline void BoxStep4(__m256d& s, __m256d c, __m256d w, const double* lo,
                                                     const double* hi, const double* next, double* o)
{
    const __m256d h = _mm256_loadu_pd(hi);
    const __m256d e = _mm256_add_pd(_mm256_loadu_pd(lo), h);
    _mm256_storeu_pd(o, RoundHalfAway4(_mm256_add_pd(_mm256_mul_pd(c, s), _mm256_mul_pd(w, e))));
    s = _mm256_add_pd(s, _mm256_sub_pd(h, _mm256_loadu_pd(next)));
}

// BoxPassLanes<16> in four vectors of four lines: each lane does the scalar operations in the
// scalar order (no fused multiply-add), so every result is the same.
__attribute__((target("avx2"))) void BoxPassLanes16AVX2(const double* in, double* out, int n, int r, double core,
                                                        double outer)
{
    auto at = [in, n](int i) { return in + size_t(i < 0 ? 0 : (i >= n ? n - 1 : i)) * 16; };
    __m256d s0 = _mm256_setzero_pd(), s1 = s0, s2 = s0, s3 = s0;
    for (int d = -(r - 1); d <= r - 1; ++d) {
        const double* p = at(d);
        s0 = _mm256_add_pd(s0, _mm256_loadu_pd(p));
        s1 = _mm256_add_pd(s1, _mm256_loadu_pd(p + 4));
        s2 = _mm256_add_pd(s2, _mm256_loadu_pd(p + 8));
        s3 = _mm256_add_pd(s3, _mm256_loadu_pd(p + 12));
    }
    const __m256d c = _mm256_set1_pd(core), w = _mm256_set1_pd(outer);
    for (int x = 0; x < n; ++x) {
        const double* lo = at(x - r);
        const double* hi = at(x + r);
        const double* next = at(x - r + 1);
        double* o = out + size_t(x) * 16;
        BoxStep4(s0, c, w, lo, hi, next, o);
        BoxStep4(s1, c, w, lo + 4, hi + 4, next + 4, o + 4);
        BoxStep4(s2, c, w, lo + 8, hi + 8, next + 8, o + 8);
        BoxStep4(s3, c, w, lo + 12, hi + 12, next + 12, o + 12);
    }
}

// BoxPassLanes16AVX2 from `line` into itself: each step's inputs behind it (the r positions
// before it, their results already in their place) come from `ring` (room for min(r, n)
// positions of sixteen), where each position's inputs go just before its results replace them,
// and the first position's from a copy aside (the edge repeated before the line); so every step
// reads what the pass from another buffer reads, in the same order: the same results.
__attribute__((target("avx2"))) void BoxPassLanes16InPlaceAVX2(double* line, int n, int r, double core, double outer,
                                                               double* ring)
{
    if (n <= 0) return;
    const int R = std::min(r, n);
    alignas(32) double first[16];
    std::memcpy(first, line, sizeof(first));
    // The input at position i while step x is next.
    auto at = [&](int i, int x) -> const double* {
        if (i <= 0) return first;
        if (i < x) return ring + size_t(i % R) * 16;
        return line + size_t(i >= n ? n - 1 : i) * 16;
    };
    __m256d s[4] = {_mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd()};
    for (int d = -(r - 1); d <= r - 1; ++d) {
        const double* p = at(d, 0);
        for (int k = 0; k < 4; ++k) s[k] = _mm256_add_pd(s[k], _mm256_loadu_pd(p + 4 * k));
    }
    const __m256d c = _mm256_set1_pd(core), w = _mm256_set1_pd(outer);
    for (int x = 0; x < n; ++x) {
        const double* lo = at(x - r, x);
        const double* hi = at(x + r, x);
        const double* next = at(x - r + 1, x);
        __m256d o[4];
        for (int k = 0; k < 4; ++k) {
            const __m256d h = _mm256_loadu_pd(hi + 4 * k);
            const __m256d e = _mm256_add_pd(_mm256_loadu_pd(lo + 4 * k), h);
            o[k] = RoundHalfAway4(_mm256_add_pd(_mm256_mul_pd(c, s[k]), _mm256_mul_pd(w, e)));
            s[k] = _mm256_add_pd(s[k], _mm256_sub_pd(h, _mm256_loadu_pd(next + 4 * k)));
        }
        double* p = line + size_t(x) * 16;
        double* keep = ring + size_t(x % R) * 16;
        for (int k = 0; k < 4; ++k) _mm256_storeu_pd(keep + 4 * k, _mm256_loadu_pd(p + 4 * k));
        for (int k = 0; k < 4; ++k) _mm256_storeu_pd(p + 4 * k, o[k]);
    }
}

// The blur kernels' choice (which tests may force to a narrower set): 8-lane vectors or wider.
bool HasAVX2()
{
    const ns_cltBlur::TB_Kernel k = ns_cltBlur::TB_BestKernel();
    return k == ns_cltBlur::TB_Kernel::AVX2 || k == ns_cltBlur::TB_Kernel::AVX512;
}

// flags[i]: whether group i of sixteen samples holds anything but zero (a value that is not a
// number counts), as the scalar test says.
__attribute__((target("avx2"))) void NonZeroFlags16AVX2(const double* line, int n, uint8_t* flags)
{
    const __m256d z = _mm256_setzero_pd();
    for (int i = 0; i < n; ++i) {
        const double* p = line + size_t(i) * 16;
        const __m256d m = _mm256_or_pd(
            _mm256_or_pd(_mm256_cmp_pd(_mm256_loadu_pd(p), z, _CMP_NEQ_UQ), _mm256_cmp_pd(_mm256_loadu_pd(p + 4), z, _CMP_NEQ_UQ)),
            _mm256_or_pd(_mm256_cmp_pd(_mm256_loadu_pd(p + 8), z, _CMP_NEQ_UQ), _mm256_cmp_pd(_mm256_loadu_pd(p + 12), z, _CMP_NEQ_UQ)));
        flags[i] = _mm256_movemask_pd(m) != 0;
    }
}

// Four by four doubles: rows in, columns out.
__attribute__((target("avx2"))) inline void Transpose4(__m256d& r0, __m256d& r1, __m256d& r2, __m256d& r3)
{
    const __m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
    const __m256d t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
    r0 = _mm256_permute2f128_pd(t0, t2, 0x20);
    r1 = _mm256_permute2f128_pd(t1, t3, 0x20);
    r2 = _mm256_permute2f128_pd(t0, t2, 0x31);
    r3 = _mm256_permute2f128_pd(t1, t3, 0x31);
}

// Sixteen float rows (`stride` apart) into sixteen interleaved lines of fixed-point integers:
// line[x * 16 + j] = RoundHalfAway(row j [x] * kFix) + 0.0, the scalar operations on four at once.
__attribute__((target("avx2"))) void InterleaveRows16AVX2(const float* rows, size_t stride, int n, double fix,
                                                          double* line)
{
    const __m256d f = _mm256_set1_pd(fix), zero = _mm256_setzero_pd();
    int x = 0;
    for (; x + 4 <= n; x += 4)
        for (int j = 0; j < 16; j += 4) {
            __m256d r[4];
            for (int i = 0; i < 4; ++i)
                r[i] = _mm256_add_pd(
                    RoundHalfAway4(_mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(rows + size_t(j + i) * stride + x)), f)), zero);
            Transpose4(r[0], r[1], r[2], r[3]);
            for (int k = 0; k < 4; ++k) _mm256_storeu_pd(line + size_t(x + k) * 16 + j, r[k]);
        }
    for (; x < n; ++x)
        for (int j = 0; j < 16; ++j) line[size_t(x) * 16 + j] = RoundHalfAway(double(rows[size_t(j) * stride + x]) * fix) + 0.0;
}

// row[i] = float(p[i] / fix), four at once. fix is a power of two and the values are integers
// (or zero, or not numbers), so the product with its reciprocal is the quotient exactly.
__attribute__((target("avx2"))) void ToFloatsAVX2(const double* p, int n, double fix, float* row)
{
    const __m256d f = _mm256_set1_pd(1.0 / fix);
    int i = 0;
    for (; i + 4 <= n; i += 4) _mm_storeu_ps(row + i, _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_loadu_pd(p + i), f)));
    for (; i < n; ++i) row[i] = float(double(p[i]) / fix);
}
// A sixteen by sixteen transpose of doubles: out[j * 16 + i] = in[i * 16 + j].
__attribute__((target("avx2"))) void Transpose16AVX2(const double* in, double* out)
{
    for (int bi = 0; bi < 16; bi += 4)
        for (int bj = 0; bj < 16; bj += 4) {
            __m256d r0 = _mm256_loadu_pd(in + (bi + 0) * 16 + bj), r1 = _mm256_loadu_pd(in + (bi + 1) * 16 + bj);
            __m256d r2 = _mm256_loadu_pd(in + (bi + 2) * 16 + bj), r3 = _mm256_loadu_pd(in + (bi + 3) * 16 + bj);
            Transpose4(r0, r1, r2, r3);
            _mm256_storeu_pd(out + (bj + 0) * 16 + bi, r0);
            _mm256_storeu_pd(out + (bj + 1) * 16 + bi, r1);
            _mm256_storeu_pd(out + (bj + 2) * 16 + bi, r2);
            _mm256_storeu_pd(out + (bj + 3) * 16 + bi, r3);
        }
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// out[i] = float(v[i]), four at once; false when a value is not a whole number of magnitude at
// most 2^24 (not a number included), which a float may not hold exactly.
__attribute__((target("avx2"))) bool ToExactFloatsAVX2(const double* v, int n, float* out)
{
    const __m256d lim = _mm256_set1_pd(16777216.0), sign = _mm256_set1_pd(-0.0);
    __m256d ok = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d x = _mm256_loadu_pd(v + i);
        ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_andnot_pd(sign, x), lim, _CMP_LE_OQ));
        _mm_storeu_ps(out + i, _mm256_cvtpd_ps(x));
    }
    bool fine = _mm256_movemask_pd(ok) == 0xF;
    for (; i < n; ++i) {
        fine = fine && std::fabs(v[i]) <= 16777216.0;
        out[i] = float(v[i]);
    }
    return fine;
}

__attribute__((target("avx2"))) void ToDoublesAVX2(const float* v, size_t n, double* out)
{
    size_t i = 0;
    for (; i + 4 <= n; i += 4) _mm256_storeu_pd(out + i, _mm256_cvtps_pd(_mm_loadu_ps(v + i)));
    for (; i < n; ++i) out[i] = double(v[i]);
}
#endif

// Whether the n 32-bit words from p are all the first one, bit for bit.
inline bool SameWords(const float* p, int n)
{
    uint32_t first;
    std::memcpy(&first, p, 4);
    for (int i = 0; i < n; i += 16) {
        uint32_t diff = 0;
        for (int k = 0; k < 16; ++k) {
            uint32_t w;
            std::memcpy(&w, p + i + k, 4);
            diff |= w ^ first;
        }
        if (diff != 0) return false;
    }
    return true;
}

#if defined(__x86_64__) || defined(__i386__)
// Whether every one of the n floats is a number of magnitude at most `limit`, eight at a time.
__attribute__((target("avx2"))) bool WithinAVX2(const float* v, int n, float limit)
{
    const __m256 lim = _mm256_set1_ps(limit), magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    __m256 ok = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
    int i = 0;
    for (; i + 8 <= n; i += 8)
        ok = _mm256_and_ps(ok, _mm256_cmp_ps(_mm256_and_ps(_mm256_loadu_ps(v + i), magnitude), lim, _CMP_LE_OQ));
    bool fine = _mm256_movemask_ps(ok) == 0xFF;
    for (; i < n; ++i) fine = fine && std::fabs(v[i]) <= limit;
    return fine;
}
#endif

// Whether every one of the n floats is a number of magnitude at most `limit`.
inline bool Within(const float* v, int n, float limit, bool avx2)
{
#if defined(__x86_64__) || defined(__i386__)
    if (avx2) return WithinAVX2(v, n, limit);
#endif
    (void)avx2;
    int wild = 0;
    for (int i = 0; i < n; ++i) wild |= !(std::fabs(v[i]) <= limit);
    return wild == 0;
}

// Whether the `rows` rows of n words from p (`stride` words apart) hold the first word only.
inline bool SameWordsRows(const float* p, int n, int rows, size_t stride)
{
    for (int y = 0; y < rows; ++y)
        for (int i = 0; i < n; ++i)
            if (std::memcmp(p, p + size_t(y) * stride + size_t(i), 4) != 0) return false;
    return true;
}

// The row results are whole numbers (RoundHalfAway's), so within 2^24 a float holds them.
inline bool ToExactFloats(const double* v, int n, float* out, bool avx2)
{
#if defined(__x86_64__) || defined(__i386__)
    if (avx2) return ToExactFloatsAVX2(v, n, out);
#endif
    (void)avx2;
    bool fine = true;
    for (int i = 0; i < n; ++i) {
        fine = fine && std::fabs(v[i]) <= 16777216.0;
        out[i] = float(v[i]);
    }
    return fine;
}

inline void ToDoubles(const float* v, size_t n, double* out, bool avx2)
{
#if defined(__x86_64__) || defined(__i386__)
    if (avx2) {
        ToDoublesAVX2(v, n, out);
        return;
    }
#endif
    (void)avx2;
    for (size_t i = 0; i < n; ++i) out[i] = double(v[i]);
}

inline void Transpose16(const double* in, double* out, bool avx2)
{
#if defined(__x86_64__) || defined(__i386__)
    if (avx2) {
        Transpose16AVX2(in, out);
        return;
    }
#endif
    (void)avx2;
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) out[j * 16 + i] = in[i * 16 + j];
}

// All passes; the result ends in `line`.
template <int L>
void BoxPasses(double* line, double* tmp, int n, const ns_cltBlur::TB_AlgData& a)
{
    const int r = std::max(a.radius, 1);
#if defined(__x86_64__) || defined(__i386__)
    const bool vectors = L == 16 && HasAVX2();
#else
    const bool vectors = false;
#endif
    // In vectors an odd count's last pass runs in place (tmp holding what it needs behind each
    // step), so that its result need not be copied back.
    const int apart = vectors && (a.passes & 1) && layerPathOptions().boxLastPassInPlace ? a.passes - 1 : a.passes;
    for (int pass = 0; pass < apart; ++pass) {
#if defined(__x86_64__) || defined(__i386__)
        if (vectors) BoxPassLanes16AVX2(line, tmp, n, r, double(a.coreWeight), double(a.outerBoxWeight));
        else
#endif
            BoxPassLanes<L>(line, tmp, n, r, double(a.coreWeight), double(a.outerBoxWeight));
        std::swap(line, tmp);
    }
#if defined(__x86_64__) || defined(__i386__)
    if (apart < a.passes) {
        BoxPassLanes16InPlaceAVX2(line, n, r, double(a.coreWeight), double(a.outerBoxWeight), tmp);
        return;
    }
#endif
    (void)vectors;
    if (a.passes & 1) std::memcpy(tmp, line, size_t(n) * L * sizeof(double));
}

constexpr int kLanes = 16;  // lines per pass: two cache lines of sums

// BoxPasses over the part of the lines that can hold anything but zero: beyond the passes'
// reach from the last non-zero sample every result is zero, and so is the sample there already
// (a cut line repeats a zero at its ends, which changes nothing within the reach either).
// The largest sample the flat-run path takes: every window sum of it (at most 601 samples for
// the largest radius) stays a whole number well within 2^53, so every sum is exact in any order.
constexpr double kRunLimit = 1099511627776.0;  // 2^40

#if defined(__x86_64__) || defined(__i386__)
// RunFlags16 in four-lane vectors.
__attribute__((target("avx2"))) bool RunFlags16AVX2(const double* line, int n, uint8_t* flags)
{
    const __m256d z = _mm256_setzero_pd(), lim = _mm256_set1_pd(kRunLimit);
    __m256d ok = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    __m256i prev[4];
    for (int i = 0; i < n; ++i) {
        const double* p = line + size_t(i) * 16;
        __m256i same = _mm256_set1_epi64x(-1);
        for (int k = 0; k < 4; ++k) {
            const __m256d v = _mm256_loadu_pd(p + 4 * k);
            ok = _mm256_and_pd(ok, _mm256_and_pd(_mm256_cmp_pd(v, z, _CMP_GE_OQ), _mm256_cmp_pd(v, lim, _CMP_LE_OQ)));
            const __m256i bits = _mm256_castpd_si256(v);
            if (i > 0) same = _mm256_and_si256(same, _mm256_cmpeq_epi64(bits, prev[k]));
            prev[k] = bits;
        }
        flags[i] = i == 0 || _mm256_movemask_epi8(same) != -1;
    }
    return _mm256_movemask_pd(ok) == 0xF;
}
#endif

// flags[i]: whether position i of the L interleaved lines starts a run (position 0, or a sample
// whose bits differ from the one before it in its line). True when every sample is a number
// from 0 to kRunLimit (a window of them then sums exactly in any order).
template <int L>
bool RunFlags(const double* line, int n, uint8_t* flags)
{
#if defined(__x86_64__) || defined(__i386__)
    if (L == 16 && HasAVX2()) return RunFlags16AVX2(line, n, flags);
#endif
    bool ok = true;
    for (int i = 0; i < n; ++i) {
        const double* p = line + size_t(i) * L;
        bool differs = i == 0;
        for (int j = 0; j < L; ++j) {
            ok = ok && p[j] >= 0.0 && p[j] <= kRunLimit;
            if (i > 0) {
                uint64_t u, v;
                std::memcpy(&u, p + j, 8);
                std::memcpy(&v, p + j - L, 8);
                differs = differs || u != v;
            }
        }
        flags[i] = differs;
    }
    return ok;
}

// The passes' result deep inside a run of the sample v: every window holds v alone, and its sum
// is the exact (2 r - 1) v (0 + that, as the running sum starts from zero), so each pass gives
// what the passes give there.
inline double FlatResult(double v, const ns_cltBlur::TB_AlgData& a)
{
    const int r = std::max(a.radius, 1);
    for (int pass = 0; pass < a.passes; ++pass)
        v = RoundHalfAway(double(a.coreWeight) * (0.0 + double(2 * r - 1) * v) + double(a.outerBoxWeight) * (v + v));
    return v;
}

// BoxPasses over lines whose samples RunFlags took: where a run of one sample in each line
// reaches the passes' reach on both sides of a position (or the line's end, repeated), the
// result there is FlatResult of it, filled in; the positions between such stretches are
// blurred as lines cut at the stretches (where the line before and after the cut repeats the
// sample at the cut within the reach, so no result changes).
template <int L>
void RunBoxPasses(double* line, double* tmp, const uint8_t* flags, int n, const ns_cltBlur::TB_AlgData& a)
{
    const int reach = std::max(a.radius, 1) * a.passes;
    int pending = 0;  // the first position not yet done
    for (int start = 0; start < n;) {
        int end = start + 1;
        while (end < n && !flags[end]) ++end;
        const int fa = start == 0 ? 0 : start + reach, fb = end == n ? n : end - reach;
        if (fa < fb) {
            if (pending < fa) BoxPasses<L>(line + size_t(pending) * L, tmp + size_t(pending) * L, fa - pending, a);
            double v[L], f[L];
            std::memcpy(v, line + size_t(fa) * L, sizeof(v));
            bool same = true;
            for (int j = 0; j < L; ++j) {
                f[j] = FlatResult(v[j], a);
                same = same && std::memcmp(&f[j], &v[j], 8) == 0;
            }
            if (!same)
                for (int x = fa; x < fb; ++x) std::memcpy(line + size_t(x) * L, f, sizeof(f));
            pending = fb;
        }
        start = end;
    }
    if (pending < n) BoxPasses<L>(line + size_t(pending) * L, tmp + size_t(pending) * L, n - pending, a);
}

#if defined(__x86_64__) || defined(__i386__)
// RunFlags16AVX2 of sixteen interleaved lines of floats.
__attribute__((target("avx2"))) bool RunFlagsFloats16AVX2(const float* line, int n, uint8_t* flags)
{
    const __m256 z = _mm256_setzero_ps(), lim = _mm256_set1_ps(float(kRunLimit));
    __m256 ok = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
    __m256i prev0 = _mm256_setzero_si256(), prev1 = prev0;
    for (int i = 0; i < n; ++i) {
        const float* p = line + size_t(i) * 16;
        const __m256 v0 = _mm256_loadu_ps(p), v1 = _mm256_loadu_ps(p + 8);
        ok = _mm256_and_ps(ok, _mm256_and_ps(_mm256_cmp_ps(v0, z, _CMP_GE_OQ), _mm256_cmp_ps(v0, lim, _CMP_LE_OQ)));
        ok = _mm256_and_ps(ok, _mm256_and_ps(_mm256_cmp_ps(v1, z, _CMP_GE_OQ), _mm256_cmp_ps(v1, lim, _CMP_LE_OQ)));
        const __m256i b0 = _mm256_castps_si256(v0), b1 = _mm256_castps_si256(v1);
        const __m256i same = _mm256_and_si256(_mm256_cmpeq_epi32(b0, prev0), _mm256_cmpeq_epi32(b1, prev1));
        flags[i] = i == 0 || _mm256_movemask_epi8(same) != -1;
        prev0 = b0;
        prev1 = b1;
    }
    return _mm256_movemask_ps(ok) == 0xFF;
}
#endif

// RunFlags<16> of sixteen interleaved lines of floats.
inline bool RunFlagsFloats16(const float* line, int n, uint8_t* flags, bool avx2)
{
#if defined(__x86_64__) || defined(__i386__)
    if (avx2) return RunFlagsFloats16AVX2(line, n, flags);
#endif
    (void)avx2;
    bool ok = true;
    for (int i = 0; i < n; ++i) {
        const float* p = line + size_t(i) * 16;
        bool differs = i == 0;
        for (int j = 0; j < 16; ++j) {
            ok = ok && p[j] >= 0.0f && double(p[j]) <= kRunLimit;
            if (i > 0) {
                uint32_t u, v;
                std::memcpy(&u, p + j, 4);
                std::memcpy(&v, p + j - 16, 4);
                differs = differs || u != v;
            }
        }
        flags[i] = differs;
    }
    return ok;
}

// The passes of sixteen interleaved lines of n float samples (whole numbers), their results at
// positions y0..y1-1 turned into floats (divided by kFix) at out + (y - y0) * outStride: runs
// are found on the floats and filled in, only the stretches between them are widened to doubles
// (at `line`, with `tmp` behind) and blurred, and only those that reach the results. False,
// with nothing written, when a sample is outside the run path's range.
bool RunPassesFromFloats16(const float* src, int n, double* line, double* tmp, uint8_t* flags,
                           const ns_cltBlur::TB_AlgData& a, int y0, int y1, float* out, size_t outStride, bool avx2)
{
    if (!RunFlagsFloats16(src, n, flags, avx2)) return false;
    const int reach = std::max(a.radius, 1) * a.passes;
    auto blurred = [&](int p, int q) {
        if (q <= y0 || p >= y1) return;
        ToDoubles(src + size_t(p) * 16, size_t(q - p) * 16, line + size_t(p) * 16, avx2);
        BoxPasses<16>(line + size_t(p) * 16, tmp + size_t(p) * 16, q - p, a);
        for (int y = std::max(p, y0); y < std::min(q, y1); ++y) {
            const double* v = line + size_t(y) * 16;
            float* r = out + size_t(y - y0) * outStride;
#if defined(__x86_64__) || defined(__i386__)
            if (avx2) {
                ToFloatsAVX2(v, 16, kFix, r);
                continue;
            }
#endif
            for (int i = 0; i < 16; ++i) r[i] = float(double(v[i]) / kFix);
        }
    };
    int pending = 0;
    for (int start = 0; start < n;) {
        int end = start + 1;
        while (end < n && !flags[end]) ++end;
        const int fa = start == 0 ? 0 : start + reach, fb = end == n ? n : end - reach;
        if (fa < fb) {
            if (pending < fa) blurred(pending, fa);
            const int lo = std::max(fa, y0), hi = std::min(fb, y1);
            if (lo < hi) {
                float f[16];
                for (int j = 0; j < 16; ++j) f[j] = float(FlatResult(double(src[size_t(fa) * 16 + j]), a) / kFix);
                for (int y = lo; y < hi; ++y) std::memcpy(out + size_t(y - y0) * outStride, f, sizeof(f));
            }
            pending = fb;
        }
        start = end;
    }
    if (pending < n) blurred(pending, n);
    return true;
}

// The largest coverage the rows' run path takes: its fixed-point value is within kRunLimit.
constexpr float kRowRunLimit = 65536.0f;

#if defined(__x86_64__) || defined(__i386__)
// RowRunFlags16 in eight-lane vectors.
__attribute__((target("avx2"))) bool RowRunFlags16AVX2(const float* rows, size_t stride, int n, uint8_t* flags)
{
    const __m256 z = _mm256_setzero_ps(), lim = _mm256_set1_ps(kRowRunLimit);
    __m256 ok = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
    bool fine = true;
    flags[0] = 1;
    for (int j = 0; j < 16; ++j) fine = fine && rows[size_t(j) * stride] >= 0.0f && rows[size_t(j) * stride] <= kRowRunLimit;
    int x = 1;
    for (; x + 8 <= n; x += 8) {
        __m256i differs = _mm256_setzero_si256();
        for (int j = 0; j < 16; ++j) {
            const float* row = rows + size_t(j) * stride;
            const __m256 v = _mm256_loadu_ps(row + x);
            ok = _mm256_and_ps(ok, _mm256_and_ps(_mm256_cmp_ps(v, z, _CMP_GE_OQ), _mm256_cmp_ps(v, lim, _CMP_LE_OQ)));
            const __m256i same = _mm256_cmpeq_epi32(_mm256_castps_si256(v), _mm256_castps_si256(_mm256_loadu_ps(row + x - 1)));
            differs = _mm256_or_si256(differs, _mm256_xor_si256(same, _mm256_set1_epi32(-1)));
        }
        const unsigned m = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(differs)));
        for (int k = 0; k < 8; ++k) flags[x + k] = (m >> k) & 1u;
    }
    for (; x < n; ++x) {
        bool d = false;
        for (int j = 0; j < 16; ++j) {
            const float* row = rows + size_t(j) * stride;
            fine = fine && row[x] >= 0.0f && row[x] <= kRowRunLimit;
            uint32_t u, v;
            std::memcpy(&u, row + x, 4);
            std::memcpy(&v, row + x - 1, 4);
            d = d || u != v;
        }
        flags[x] = d;
    }
    return fine && _mm256_movemask_ps(ok) == 0xFF;
}
#endif

// flags[x]: whether column x of sixteen float rows (`stride` apart) starts a run (x = 0, or a
// sample whose bits differ from the one before it in its row). True when every sample is from 0
// to kRowRunLimit (its fixed-point value then within RunFlags's range).
inline bool RowRunFlags16(const float* rows, size_t stride, int n, uint8_t* flags, bool avx2)
{
#if defined(__x86_64__) || defined(__i386__)
    if (avx2) return RowRunFlags16AVX2(rows, stride, n, flags);
#endif
    (void)avx2;
    bool fine = true;
    for (int x = 0; x < n; ++x) {
        bool d = x == 0;
        for (int j = 0; j < 16; ++j) {
            const float* row = rows + size_t(j) * stride;
            fine = fine && row[x] >= 0.0f && row[x] <= kRowRunLimit;
            if (x > 0) {
                uint32_t u, v;
                std::memcpy(&u, row + x, 4);
                std::memcpy(&v, row + x - 1, 4);
                d = d || u != v;
            }
        }
        flags[x] = d;
    }
    return fine;
}

#if defined(__x86_64__) || defined(__i386__)
// RowRunFlags16 of sixteen byte rows, thirty-two positions at a time.
__attribute__((target("avx2"))) void RowRunFlagsBytes16AVX2(const uint8_t* rows, size_t stride, int n, uint8_t* flags)
{
    const __m256i one = _mm256_set1_epi8(1);
    flags[0] = 1;
    int x = 1;
    for (; x + 32 <= n; x += 32) {
        __m256i same = _mm256_set1_epi8(-1);
        for (int j = 0; j < 16; ++j) {
            const uint8_t* row = rows + size_t(j) * stride;
            same = _mm256_and_si256(same, _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x)),
                                                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x - 1))));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(flags + x), _mm256_andnot_si256(same, one));
    }
    for (; x < n; ++x) {
        bool d = false;
        for (int j = 0; j < 16; ++j) d = d || rows[size_t(j) * stride + x] != rows[size_t(j) * stride + x - 1];
        flags[x] = d;
    }
}
#endif

// RowRunFlags16 of sixteen rows of bytes: every byte is within the run path's range (its
// fixed-point value is at most 2^24).
inline bool RowRunFlags16(const uint8_t* rows, size_t stride, int n, uint8_t* flags, bool avx2)
{
    if (n <= 0) return true;
#if defined(__x86_64__) || defined(__i386__)
    if (avx2) {
        RowRunFlagsBytes16AVX2(rows, stride, n, flags);
        return true;
    }
#endif
    (void)avx2;
    flags[0] = 1;
    for (int x = 1; x < n; ++x) {
        bool d = false;
        for (int j = 0; j < 16; ++j) d = d || rows[size_t(j) * stride + x] != rows[size_t(j) * stride + x - 1];
        flags[x] = d;
    }
    return true;
}

// A sample's fixed-point value: a float's RoundHalfAway(v kFix) + 0.0, a byte's from the table
// of the 256 (the same for the byte's float).
inline double FixedOf(float v, const double*) { return RoundHalfAway(double(v) * kFix) + 0.0; }
inline double FixedOf(uint8_t v, const double* fix) { return fix[v]; }

// Sixteen rows (`stride` apart) from position p to q into the interleaved lines at `line`.
inline void InterleaveRows16(const float* rows, size_t stride, int p, int q, double* line, const double*, bool avx2)
{
#if defined(__x86_64__) || defined(__i386__)
    if (avx2) {
        InterleaveRows16AVX2(rows + p, stride, q - p, kFix, line + size_t(p) * 16);
        return;
    }
#endif
    (void)avx2;
    for (int j = 0; j < 16; ++j) {
        const float* row = rows + size_t(j) * stride;
        for (int x = p; x < q; ++x) line[size_t(x) * 16 + j] = RoundHalfAway(double(row[x]) * kFix) + 0.0;
    }
}

inline void InterleaveRows16(const uint8_t* rows, size_t stride, int p, int q, double* line, const double* fix, bool)
{
    for (int x = p; x < q; ++x) {
        double* o = line + size_t(x) * 16;
        for (int j = 0; j < 16; ++j) o[j] = fix[rows[size_t(j) * stride + size_t(x)]];
    }
}

// The row passes of sixteen float rows of n samples (`stride` apart) as the lines of the plane
// of column groups (group g's lanes are columns ox + 16 g + 0..15, the rows' plane rows at
// plane + g * groupSize): runs are found on the floats; a group lying wholly in the flat part of
// a run gets its rows (FlatResult of each row's fixed-point sample) in the plane at once and
// flags[ox + 16 g] = 2; every other result needed ends in `line` (interleaved as the passes
// leave it), only the stretches between runs widened and blurred. `fits` turns false when a
// flat result is beyond what a float holds exactly. False, with nothing written, when a sample
// is outside the run path's range. Rows of bytes (an 8-bit coverage as it is) take their
// fixed-point values from `fix`, the table of the 256.
template <class S>
bool RowRunPasses16(const S* rows, size_t stride, int n, double* line, double* tmp, uint8_t* flags,
                    const ns_cltBlur::TB_AlgData& a, int ox, int groups, float* plane, size_t groupSize, bool& fits,
                    bool avx2, const uint8_t* need, const double* fix = nullptr)
{
    if (!RowRunFlags16(rows, stride, n, flags, avx2)) return false;
    const int reach = std::max(a.radius, 1) * a.passes;
    const int needLo = std::max(0, ox), needHi = std::min(n, ox + groups * 16);
    auto blurred = [&](int p, int q) {
        if (q <= needLo || p >= needHi) return;
        InterleaveRows16(rows, stride, p, q, line, fix, avx2);
        BoxPasses<16>(line + size_t(p) * 16, tmp + size_t(p) * 16, q - p, a);
    };
    int pending = 0;
    for (int start = 0; start < n;) {
        int end = start + 1;
        while (end < n && !flags[end]) ++end;
        const int fa = start == 0 ? 0 : start + reach, fb = end == n ? n : end - reach;
        if (fa < fb) {
            if (pending < fa) blurred(pending, fa);
            const int lo = std::max(fa, needLo), hi = std::min(fb, needHi);
            if (lo < hi) {
                double f[16];
                float ff[16];
                for (int j = 0; j < 16; ++j) {
                    f[j] = FlatResult(FixedOf(rows[size_t(j) * stride + size_t(fa)], fix), a);
                    fits = fits && std::fabs(f[j]) <= 16777216.0;
                    ff[j] = float(f[j]);
                }
                // The groups wholly inside go into the plane; the rest of the stretch into the line.
                const int gA = (lo - ox + 15) / 16, gB = (hi - ox) / 16;
                const int doneLo = gA < gB ? ox + gA * 16 : hi, doneHi = gA < gB ? ox + gB * 16 : hi;
                for (int g = gA; g < gB; ++g) {
                    flags[ox + g * 16] = 2;
                    if (!need[g >> 2]) continue;
                    float* d = plane + size_t(g) * groupSize;
                    for (int j = 0; j < 16; ++j)
                        for (int i = 0; i < 16; ++i) d[size_t(j) * 16 + i] = ff[j];
                }
                for (int x = lo; x < doneLo; ++x) std::memcpy(line + size_t(x) * 16, f, sizeof(f));
                for (int x = doneHi; x < hi; ++x) std::memcpy(line + size_t(x) * 16, f, sizeof(f));
            }
            pending = fb;
        }
        start = end;
    }
    if (pending < n) blurred(pending, n);
    return true;
}

template <int L>
void SparseBoxPasses(double* line, double* tmp, uint8_t* flags, int n, const ns_cltBlur::TB_AlgData& a, bool runs)
{
    if (runs && RunFlags<L>(line, n, flags)) {
        RunBoxPasses<L>(line, tmp, flags, n, a);
        return;
    }
#if defined(__x86_64__) || defined(__i386__)
    if (L == 16 && HasAVX2()) NonZeroFlags16AVX2(line, n, flags);
    else
#endif
        for (int i = 0; i < n; ++i) {
            const double* p = line + size_t(i) * L;
            bool any = false;
            for (int j = 0; j < L; ++j) any |= p[j] != 0.0;
            flags[i] = any;
        }
    // Stretches of the line that hold anything but zero, each grown by the reach; stretches
    // whose grown ends would come within a sample of each other go together. Between two
    // stretches every result is zero, and each stretch is blurred as a line cut beyond the
    // reach of its samples (which changes none of its results), so the stretches give the bits
    // the whole line gives.
    const int reach = std::max(a.radius, 1) * a.passes;
    int i = 0;
    for (;;) {
        while (i < n && !flags[i]) ++i;
        if (i >= n) return;
        const int first = i;
        int last = i;
        for (++i; i < n; ++i) {
            if (flags[i]) last = i;
            else if (i - last > 2 * reach) break;
        }
        const int lo = std::max(0, first - reach), hi = std::min(n, last + 1 + reach);
        BoxPasses<L>(line + size_t(lo) * L, tmp + size_t(lo) * L, hi - lo, a);
    }
}

}  // namespace

namespace LayerEffectsLocal {

// The scratch managers of the threads after the first (the first uses the caller's own).
struct PartScratch : RefCounted<MultiThreadedLocks> {
    std::vector<std::unique_ptr<BufferMgr>> extra;
};

// Whether the effect blur's last rows through a scratch manager needed a plane of doubles.
struct BlurPlaneChoice : RefCounted<MultiThreadedLocks> {
    bool doubles = false;
};

}  // namespace LayerEffectsLocal

void ForEachEffectPart(BufferMgr& buffers, int64_t count, const std::function<void(int64_t, BufferMgr&)>& body)
{
    if (count <= 0) return;
    const int users = int(std::min<int64_t>(count, std::max(1, workThreadCount())));
    if (users == 1) {
        for (int64_t i = 0; i < count; ++i) body(i, buffers);
        return;
    }
    SmartPtr<LayerEffectsLocal::PartScratch> scratch =
        buffers.Get<LayerEffectsLocal::PartScratch>(QStringLiteral("Part_bufs"));
    while (int(scratch->extra.size()) < users - 1) scratch->extra.push_back(std::make_unique<BufferMgr>());
    // One pool item per slot, each taking parts until none is left: a slot is used by one
    // thread at a time, and the parts go to whichever threads come.
    // The item reaches its state through one pointer, which the pool's function object holds
    // without an allocation.
    struct Shared {
        std::atomic<int64_t> next{0};
        int64_t count;
        BufferMgr* buffers;
        LayerEffectsLocal::PartScratch* scratch;
        const std::function<void(int64_t, BufferMgr&)>* body;
    } shared;
    shared.count = count;
    shared.buffers = &buffers;
    shared.scratch = scratch.get();
    shared.body = &body;
    parallelFor(users, [s = &shared](int64_t slot) {
        BufferMgr& own = slot == 0 ? *s->buffers : *s->scratch->extra[size_t(slot - 1)];
        for (int64_t i = s->next.fetch_add(1, std::memory_order_relaxed); i < s->count;
             i = s->next.fetch_add(1, std::memory_order_relaxed))
            (*s->body)(i, own);
    });
}

namespace LayerEffectsLocal {

// The two ends of an effect blur: where its samples come from and where its results go.
struct BlurEnds {
    // Fills `band` (rows `stride` floats apart) with the coverage over `r` (blur coordinates,
    // inside the blurred w x h area); false when the end refuses the blur (nothing is written
    // then).
    std::function<bool(const RectT<int>& r, float* band, size_t stride, BufferMgr& own)> read;
    // For an 8-bit coverage, optionally: fills `band` (rows `stride` bytes apart) with its bytes
    // over `r` (zero outside the layer), byte b standing for bytes[b], the float `read` gives
    // for it. Empty: the rows read floats.
    std::function<void(const RectT<int>& r, uint8_t* band, size_t stride, BufferMgr& own)> readBytes;
    const float* bytes = nullptr;
    // Takes the results of columns left..right-1 and rows top..bottom-1: column x of row y at
    // strip[(y - top) * 64 + x - sx]. The calls for distinct sx may run at once (on distinct
    // threads); each covers the 64 columns from sx, which `phase` puts on the destination's
    // tile grid: sx + phase is a multiple of 64.
    std::function<void(const float* strip, int sx, int left, int right, int top, int bottom, BufferMgr& own)> write;
    int phase = 0;
    // Whether the writing end reads the strip from sx at all (empty: every strip); the strips
    // it does not read are handed over unfilled, and the rows' results for them are not kept.
    std::function<bool(int sx)> reads;
    // Whether results may be written before every sample is read (the two ends touch distinct
    // data): the band sweep reads a band's rows after the bands before it wrote theirs.
    bool writesApart = false;
};

// The blur of BlurEffectCoverage between any two ends; false, with nothing written, when the
// reading end refused it.
bool BlurCoverage(int w, int h, float sigma, const RectT<int>& out, BufferMgr& buffers, const BlurEnds& ends);

}  // namespace LayerEffectsLocal

void BlurEffectCoverage(const DataChannel& src, DataChannel& dst, int w, int h, float sigma, const RectT<int>& out,
                        BufferMgr& buffers)
{
    LayerEffectsLocal::BlurEnds ends;
    ends.read = [&src](const RectT<int>& r, float* band, size_t stride, BufferMgr&) {
        getData(src, r, band, unsigned(stride * sizeof(float)));
        return true;
    };
    // Each strip goes into its own column of the destination's tiles (each checked for a single
    // value, as setData checks the tiles it writes).
    ends.write = [&dst](const float* strip, int sx, int left, int right, int top, int bottom, BufferMgr&) {
        const int tx = sx / 64;
        for (int ty = top / 64; ty * 64 < bottom; ++ty) {
            const int t0 = std::max(top, ty * 64), t1 = std::min(bottom, ty * 64 + 64);
            const bool full = left == sx && right == sx + 64 && t0 == ty * 64 && t1 == ty * 64 + 64 &&
                              sx + 64 <= dst.width() && ty * 64 + 64 <= dst.height();
            const int n = ty * dst.tilesAcross() + tx;
            if (full) {
                // A whole tile: one value throughout becomes the flat tile of it (as the
                // single-value check would make it), any other is known to be no flat tile.
                const float* first = strip + size_t(t0 - top) * 64;
                if (SameWords(first, 64 * 64)) {
                    dst.tileFill(n, first);
                    continue;
                }
                DataChannel::TileReadWrite wr(&dst, n, DataChannel::TileReadWrite::LazyCheck,
                                              DataChannel::TileReadWrite::OverwriteAll);
                if (float* t = wr.dataT<float>()) std::memcpy(t, first, 64 * 64 * sizeof(float));
                wr.finishChecked(false);
                continue;
            }
            DataChannel::TileReadWrite wr(&dst, n, DataChannel::TileReadWrite::CheckAtOnce,
                                          DataChannel::TileReadWrite::KeepSamples);
            float* t = wr.dataT<float>();
            if (!t) continue;
            for (int y = t0; y < t1; ++y)
                std::memcpy(t + size_t(y - ty * 64) * 64 + (left - sx), strip + size_t(y - top) * 64 + (left - sx),
                            size_t(right - left) * sizeof(float));
        }
    };
    LayerEffectsLocal::BlurCoverage(w, h, sigma, out, buffers, ends);
}

bool LayerEffectsLocal::BlurCoverage(int w, int h, float sigma, const RectT<int>& out, BufferMgr& buffers,
                                     const BlurEnds& ends)
{
    const ns_cltBlur::TB_AlgData a(sigma, 3);
    const RectT<int> o = out & RectT<int>(0, 0, w, h);
    if (o.isEmpty()) return true;
    const bool runs = layerPathOptions().blurRuns;
    // An 8-bit coverage's rows straight from its bytes (the run path on a float plane only).
    const bool fromBytes = runs && ends.readBytes && ends.bytes && layerPathOptions().blurRowsFromBytes;
    double fix[256];
    if (fromBytes)
        for (int b = 0; b < 256; ++b) fix[b] = RoundHalfAway(double(ends.bytes[b]) * kFix) + 0.0;
    // Samples further than the passes' reach from the result change nothing in it: the lines
    // are cut there (their repeated edges lie beyond the reach too).
    const int reach = std::max(a.radius, 1) * a.passes;
    const RectT<int> in = RectT<int>(o.left - reach, o.top - reach, o.right + reach, o.bottom + reach) &
                          RectT<int>(0, 0, w, h);
    const int iw = in.width(), ih = in.height();
    // The row results go straight into the layout the columns are blurred in: columns in groups
    // of sixteen from gx, the result's left edge rounded down to the destination's tile grid
    // (so that four groups make one column of its tiles); group g holds ih interleaved lines
    // (column gx + 16 g + j of row y at [(g ih + y) 16 + j]). Lanes outside the row hold zero;
    // lanes outside the result are never read out.
    const int gx = o.left - ((o.left + ends.phase) % 64 + 64) % 64;
    const int ox = gx - in.left;
    const int groups = (o.right - gx + kLanes - 1) / kLanes;
    const size_t groupSize = size_t(ih) * kLanes;
    const size_t longest = size_t(std::max(iw, ih));
#if defined(__x86_64__) || defined(__i386__)
    const bool avx2 = HasAVX2();
#else
    const bool avx2 = false;
#endif
    // Every line is blurred on its own, so the lines may go to any thread in any grouping: the
    // result is the same bit for bit. Each thread has its own lines and bands.
    auto lines = [&](BufferMgr& own) {
        return reinterpret_cast<double*>(
            own.Get<unsigned char>(QStringLiteral("Data_buf2"), longest * 16 * kLanes + longest));
    };
    // Behind a thread's two lines: one flag per sample position.
    auto flagsOf = [&](double* line) { return reinterpret_cast<uint8_t*>(line + longest * 2 * kLanes); };
    auto bandOf = [&](BufferMgr& own) { return own.Get<float>(QStringLiteral("Float_buf"), size_t(iw) * 64); };
    std::atomic<bool> refused{false};
    // need[part]: whether the writing end reads the strip of column part `part` (four groups).
    const int strips = (groups + 3) / 4;
    uint8_t* need = buffers.Get<unsigned char>(QStringLiteral("Strip_need"), size_t(strips));
    for (int part = 0; part < strips; ++part) need[part] = !ends.reads || ends.reads(gx + part * 64);
    // The columns a row band is blurred over: `width` samples from `left`, group g of the plane
    // at plane + g groupSize holding columns left + ox + 16 g + 0..15 (lanes outside the window
    // zero), need[g >> 2] whether its strip is read at all.
    struct RowWindow {
        int left, width, ox, groups;
        const uint8_t* need;
    };
    // Rows move in bands of 64 (one row of tiles), as whole tiles are cheapest to read: band
    // `part` of the window's rows into the plane. False when a float plane cannot hold a result
    // exactly (or, with `refused` set, when the reading end refused the band).
    auto rowBand = [&](auto* plane, int64_t part, BufferMgr& own, const RowWindow& win) {
        using P = std::remove_pointer_t<decltype(plane)>;
        const int left = win.left, lw = win.width, right = left + lw, lox = win.ox;
        double* line = lines(own);
        double* tmp = line + longest * kLanes;
        float* band = bandOf(own);
        bool ok = true;
        alignas(32) float unused[kLanes * kLanes];
        auto put = [&](P* d, const double* v, int n) {
            if constexpr (std::is_same_v<P, float>) {
                ok = ok && ToExactFloats(v, n, d, avx2);
            } else {
                std::memcpy(d, v, size_t(n) * sizeof(double));
                ok = ok && ToExactFloats(v, n, unused, avx2);  // would floats have held them?
            }
        };
        const int y0 = int(part) * 64;
        const int bh = std::min(64, ih - y0);
        // The byte rows (only onto a float plane: a plane of doubles reads floats).
        uint8_t* bytes = nullptr;
        if constexpr (std::is_same_v<P, float>) {
            if (fromBytes) {
                bytes = own.Get<unsigned char>(QStringLiteral("Byte_buf"), size_t(lw) * 64);
                ends.readBytes(RectT<int>(left, in.top + y0, right, in.top + y0 + bh), bytes, size_t(lw), own);
            }
        }
        if (!bytes && !ends.read(RectT<int>(left, in.top + y0, right, in.top + y0 + bh), band, size_t(lw), own)) {
            refused.store(true, std::memory_order_relaxed);
            return false;
        }
        int y = y0;
        alignas(32) double block[kLanes * kLanes];
        // Sixteen rows at a time, interleaved: each group's sixteen columns of them are one
        // sixteen by sixteen transpose away from the group's layout.
        for (; y + kLanes <= y0 + bh; y += kLanes) {
            if constexpr (std::is_same_v<P, float>) {
                bool fine = true;
                if (runs && (bytes ? RowRunPasses16(bytes + size_t(y - y0) * lw, size_t(lw), lw, line, tmp, flagsOf(line), a,
                                                    lox, win.groups, plane + size_t(y) * kLanes, groupSize, fine, avx2, win.need, fix)
                                   : RowRunPasses16(band + size_t(y - y0) * lw, size_t(lw), lw, line, tmp, flagsOf(line), a,
                                                    lox, win.groups, plane + size_t(y) * kLanes, groupSize, fine, avx2, win.need))) {
                    ok = ok && fine;
                    const uint8_t* done = flagsOf(line);
                    for (int g = 0; g < win.groups; ++g) {
                        const int x0 = lox + g * kLanes;
                        if ((x0 >= 0 && x0 < lw && done[x0] == 2) || !win.need[g >> 2]) continue;
                        P* d = plane + size_t(g) * groupSize + size_t(y) * kLanes;
                        if (x0 >= 0 && x0 + kLanes <= lw) {
                            Transpose16(line + size_t(x0) * kLanes, block, avx2);
                        } else {
                            for (int j = 0; j < kLanes; ++j)
                                for (int i = 0; i < kLanes; ++i)
                                    block[j * kLanes + i] = x0 + i >= 0 && x0 + i < lw ? line[size_t(x0 + i) * kLanes + j] : 0.0;
                        }
                        put(d, block, kLanes * kLanes);
                    }
                    continue;
                }
            }
#if defined(__x86_64__) || defined(__i386__)
            if (avx2) InterleaveRows16AVX2(band + size_t(y - y0) * lw, size_t(lw), lw, kFix, line);
            else
#endif
                for (int j = 0; j < kLanes; ++j) {
                    const float* row = band + size_t(y + j - y0) * lw;
                    for (int x = 0; x < lw; ++x) line[size_t(x) * kLanes + j] = RoundHalfAway(double(row[x]) * kFix) + 0.0;
                }
            SparseBoxPasses<kLanes>(line, tmp, flagsOf(line), lw, a, runs);
            for (int g = 0; g < win.groups; ++g) {
                if (!win.need[g >> 2]) continue;
                P* d = plane + size_t(g) * groupSize + size_t(y) * kLanes;
                const int x0 = lox + g * kLanes;
                if (x0 >= 0 && x0 + kLanes <= lw) {
                    if constexpr (std::is_same_v<P, double>) {
                        Transpose16(line + size_t(x0) * kLanes, d, avx2);
                        continue;
                    }
                    Transpose16(line + size_t(x0) * kLanes, block, avx2);
                } else {
                    for (int j = 0; j < kLanes; ++j)
                        for (int i = 0; i < kLanes; ++i)
                            block[j * kLanes + i] = x0 + i >= 0 && x0 + i < lw ? line[size_t(x0 + i) * kLanes + j] : 0.0;
                }
                put(d, block, kLanes * kLanes);
            }
        }
        for (; y < y0 + bh; ++y) {
            if (bytes) {
                const uint8_t* row = bytes + size_t(y - y0) * lw;
                for (int x = 0; x < lw; ++x) line[x] = fix[row[x]];
            } else {
                const float* row = band + size_t(y - y0) * lw;
                for (int x = 0; x < lw; ++x) line[x] = RoundHalfAway(double(row[x]) * kFix) + 0.0;
            }
            SparseBoxPasses<1>(line, tmp, flagsOf(line), lw, a, runs);
            for (int g = 0; g < win.groups; ++g) {
                if (!win.need[g >> 2]) continue;
                P* d = plane + size_t(g) * groupSize + size_t(y) * kLanes;
                const int x0 = lox + g * kLanes;
                for (int i = 0; i < kLanes; ++i) block[i] = x0 + i >= 0 && x0 + i < lw ? line[x0 + i] : 0.0;
                put(d, block, kLanes);
            }
        }
        return ok;
    };
    const RowWindow whole{in.left, iw, ox, groups, need};
    auto rows = [&](auto* plane) {
        using P = std::remove_pointer_t<decltype(plane)>;
        std::atomic<bool> fits{true};
        // (Handed over by reference: a std::function of a reference allocates nothing.)
        auto bandRows = [&](int64_t part, BufferMgr& own) {
            if constexpr (std::is_same_v<P, float>) {
                if (!fits.load(std::memory_order_relaxed)) return;  // done again into doubles
            }
            if (!rowBand(plane, part, own, whole)) fits.store(false, std::memory_order_relaxed);
        };
        ForEachEffectPart(buffers, (ih + 63) / 64, std::ref(bandRows));
        return fits.load();
    };
    // Columns, one column of the destination's tiles (four groups) per part: each group's lines
    // blurred (from a float plane in the thread's own lines, else where they lie) and turned
    // into floats in a strip 64 wide while they are at hand; the strip goes to the writing end,
    // into the part's own column of tiles.
    const int oh = o.height();
    auto stripOf = [&](BufferMgr& own) { return own.Get<float>(QStringLiteral("Strip_buf"), size_t(oh) * 64); };
    // Part `part`'s strip from the plane at `base` (group g at base + (g - gBase) groupSize
    // samples), of floats or doubles.
    auto columnStrip = [&](int64_t part, BufferMgr& own, const unsigned char* base, int gBase, bool floats) {
        const int sx = gx + int(part) * 64;
        const int left = std::max(o.left, sx), right = std::min(o.right, sx + 64);
        if (!need[part]) {
            if (left < right) ends.write(nullptr, sx, left, right, o.top, o.bottom, own);
            return;
        }
        double* line = lines(own);
        double* tmp = line + longest * kLanes;
        float* strip = stripOf(own);
        const int g0 = int(part) * 4, g1 = std::min(groups, g0 + 4);
        for (int g = g0; g < g1; ++g) {
            double* lanes;
            if (floats && runs && RunPassesFromFloats16(reinterpret_cast<const float*>(base) + size_t(g - gBase) * groupSize, ih,
                                                line, tmp, flagsOf(line), a, o.top - in.top, o.bottom - in.top,
                                                strip + (g - g0) * kLanes, 64, avx2))
                continue;
            if (floats) {
                lanes = line;
                ToDoubles(reinterpret_cast<const float*>(base) + size_t(g - gBase) * groupSize, groupSize, lanes, avx2);
            } else {
                lanes = const_cast<double*>(reinterpret_cast<const double*>(base)) + size_t(g - gBase) * groupSize;
            }
            SparseBoxPasses<kLanes>(lanes, tmp, flagsOf(line), ih, a, runs);
            for (int y = o.top; y < o.bottom; ++y) {
                const double* p = lanes + size_t(y - in.top) * kLanes;
                float* r = strip + size_t(y - o.top) * 64 + (g - g0) * kLanes;
#if defined(__x86_64__) || defined(__i386__)
                if (avx2) {
                    ToFloatsAVX2(p, kLanes, kFix, r);
                    continue;
                }
#endif
                for (int i = 0; i < kLanes; ++i) r[i] = float(double(p[i]) / kFix);
            }
        }
        // The strip's columns are gx + 64 part + 0..63; its part of the result goes out.
        if (left < right) ends.write(strip, sx, left, right, o.top, o.bottom, own);
    };
    // The choice of the last blur through this scratch manager (the scene graph keeps it from
    // frame to frame, and an effect's blurs see alike values each time): doubles when its row
    // results would not all have fitted, so that such blurs do not do their rows twice.
    SmartPtr<LayerEffectsLocal::BlurPlaneChoice> choice =
        buffers.Get<LayerEffectsLocal::BlurPlaneChoice>(QStringLiteral("Blur_plane"));
    bool floats = false;
    if (fromBytes && ends.writesApart && !choice->doubles && layerPathOptions().blurInColumnBands) {
        // The band sweep: bands of a few columns of the destination's tiles, each blurred whole
        // by one thread, its rows (the band's columns and the reach on either side, cut there
        // as the whole rows are cut at the result's reach) into a plane of its own, small
        // enough to stay in the cache until the band's columns read it back.
        constexpr int kBandStrips = 4;
        std::atomic<bool> fits{true};
        auto sweep = [&](int64_t band, BufferMgr& own) {
            if (!fits.load(std::memory_order_relaxed)) return;
            const int s0 = int(band) * kBandStrips, s1 = std::min(strips, s0 + kBandStrips);
            bool any = false;
            for (int part = s0; part < s1; ++part) any = any || need[part];
            if (any) {
                const int g0 = s0 * 4, g1 = std::min(groups, s1 * 4);
                const int X0 = gx + 64 * s0, X1 = std::min(gx + 64 * s1, o.right);
                const int wl = std::max(in.left, X0 - reach), wr = std::min(in.right, X1 + reach);
                const RowWindow win{wl, wr - wl, gx + g0 * kLanes - wl, g1 - g0, need + s0};
                float* plane = reinterpret_cast<float*>(
                    own.Get<unsigned char>(QStringLiteral("Band_plane"), size_t(std::min(groups, kBandStrips * 4)) * groupSize * 4));
                for (int part = 0; part * 64 < ih; ++part)
                    if (!rowBand(plane, part, own, win)) {
                        fits.store(false, std::memory_order_relaxed);  // the whole blur again below
                        return;
                    }
                for (int part = s0; part < s1; ++part)
                    columnStrip(part, own, reinterpret_cast<const unsigned char*>(plane), g0, true);
                return;
            }
            for (int part = s0; part < s1; ++part) columnStrip(part, own, nullptr, s0 * 4, true);
        };
        ForEachEffectPart(buffers, (strips + kBandStrips - 1) / kBandStrips, std::ref(sweep));
        if (fits.load()) return true;
    }
    // The row results are whole numbers; a coverage of 0..1 keeps them within 2^24, where floats
    // hold them exactly, so the plane is floats (half the memory traffic) unless a row result
    // does not fit (then the rows are done again into doubles).
    unsigned char* planeBytes = buffers.Get<unsigned char>(QStringLiteral("Data_buf"), size_t(groups) * groupSize * 4);
    if (!choice->doubles) floats = rows(reinterpret_cast<float*>(planeBytes));
    if (refused.load()) return false;
    if (!floats) {
        planeBytes = buffers.Get<unsigned char>(QStringLiteral("Data_buf"), size_t(groups) * groupSize * 8);
        choice->doubles = !rows(reinterpret_cast<double*>(planeBytes));
        if (refused.load()) return false;
    }
    auto columns = [&](int64_t part, BufferMgr& own) { columnStrip(part, own, planeBytes, 0, floats); };
    ForEachEffectPart(buffers, (groups + 3) / 4, std::ref(columns));
    return true;
}

int DropShadow::Reach(int size)
{
    if (size <= 0) return 0;
    const ns_cltBlur::TB_AlgData a(float(size) / 3.0f, 3);
    return std::max(size, a.radius * a.passes) + 1;
}

int EffectBlurReach(int size) { return DropShadow::Reach(size); }

namespace {

bool IsSampleType(int type) { return type == TypeUInt8 || type == TypeUInt16 || type == TypeFloat; }

// RenderCoverage without the scratch plane: the blur's rows read the layer's alpha (zero
// outside the layer) converted to floats as a copy into the plane converts it, and its strips
// go out hardened and converted as the plane's copy into the output would write them, into the
// output's tiles over A only. Only samples of the source of A reach A's results, so the layer's
// samples outside it, which the plane holds as zero, change none of them, and the columns may be
// grouped on the output's tile grid: where every window sum is exact, each result is a function
// of its window alone. That holds for every 8- and 16-bit coverage; a float coverage with a
// sample that is not a number or beyond +-kRowRunLimit (its sums could round, and the results
// then depend on where the lines start) is refused while the rows read it, before anything is
// written: `taken` stays false and the plane's path renders it.
bool RenderCoverageDirect(const DataChannel& alpha, const tRegion<int>& A, PointT<int> d, int size, bool inner,
                          float hardness, const ColorExchange& color, PixelPlane& output, DataChannel& out,
                          const std::atomic<int>& stop, BufferMgr& buffers, bool& taken)
{
    taken = true;
    const RectT<int> K(0, 0, alpha.width(), alpha.height());
    const int g = DropShadow::Reach(size);
    // The source of A grown by the reach (each rectangle grown alike, so its box is A's box
    // moved and grown), and A in its coordinates.
    const RectT<int> a = A.BoundsBox();
    const RectT<int> box(a.left - d.x - g, a.top - d.y - g, a.right - d.x + g, a.bottom - d.y + g);
    const RectT<int> C = a.translated(-(box.left + d.x), -(box.top + d.y));
    if (stop.load(std::memory_order_relaxed)) return false;
    const int type = alpha.type(), es = alpha.elementSize();
#if defined(__x86_64__) || defined(__i386__)
    const bool avx2 = HasAVX2();
#else
    const bool avx2 = false;
#endif
    LayerEffectsLocal::BlurEnds ends;
    auto read = [&](const RectT<int>& r, float* band, size_t stride, BufferMgr& own) {
        const RectT<int> at = r.translated(box.left, box.top);
        const RectT<int> p = at & K;
        // Zero beside and above and below the layer.
        for (int y = 0; y < r.height(); ++y) {
            float* line = band + size_t(y) * stride;
            const int yy = at.top + y;
            if (p.isEmpty() || yy < p.top || yy >= p.bottom) {
                std::memset(line, 0, size_t(r.width()) * sizeof(float));
                continue;
            }
            std::memset(line, 0, size_t(p.left - at.left) * sizeof(float));
            std::memset(line + (p.right - at.left), 0, size_t(at.right - p.right) * sizeof(float));
        }
        if (p.isEmpty()) return true;
        float* to = band + size_t(p.top - at.top) * stride + size_t(p.left - at.left);
        if (type == TypeFloat) {
            getData(alpha, p, to, unsigned(stride * sizeof(float)));
            bool tame = true;
            for (int y = 0; y < p.height() && tame; ++y) tame = Within(to + size_t(y) * stride, p.width(), kRowRunLimit, avx2);
            return tame;
        }
        const int pw = p.width(), ph = p.height();
        unsigned char* raw = own.Get<unsigned char>(QStringLiteral("Mask_buf"), size_t(pw) * size_t(ph) * size_t(es));
        getData(alpha, p, raw, unsigned(pw * es));
        convertMemory2D(to, raw, TypeFloat, type, pw, ph, int(sizeof(float)), es, int(stride * sizeof(float)), pw * es);
        return true;
    };
    ends.read = std::ref(read);
    // An 8-bit layer's bytes as they are, with the float of each that `read` converts it to.
    float byteValue[256];
    auto readBytes = [&](const RectT<int>& r, uint8_t* band, size_t stride, BufferMgr&) {
        const RectT<int> at = r.translated(box.left, box.top);
        const RectT<int> p = at & K;
        for (int y = 0; y < r.height(); ++y) {
            uint8_t* line = band + size_t(y) * stride;
            const int yy = at.top + y;
            if (p.isEmpty() || yy < p.top || yy >= p.bottom) {
                std::memset(line, 0, size_t(r.width()));
                continue;
            }
            std::memset(line, 0, size_t(p.left - at.left));
            std::memset(line + (p.right - at.left), 0, size_t(at.right - p.right));
        }
        if (!p.isEmpty())
            getData(alpha, p, band + size_t(p.top - at.top) * stride + size_t(p.left - at.left), unsigned(stride));
    };
    if (type == TypeUInt8) {
        uint8_t all[256];
        for (int b = 0; b < 256; ++b) all[b] = uint8_t(b);
        convertMemory(byteValue, all, TypeFloat, TypeUInt8, 256);
        ends.readBytes = std::ref(readBytes);
        ends.bytes = byteValue;
    }
    // Blur x + phase is the output's x; the strips start on the output's tile grid.
    ends.phase = box.left + d.x;
    const int dy = box.top + d.y;
    const bool harden = inner || hardness != 0.0f;
    const int outType = out.type(), outSize = out.elementSize();
    auto map = [harden, inner, hardness, avx2](const float* v, int n, float* to) {
        if (!harden) {
            std::memcpy(to, v, size_t(n) * sizeof(float));
            return;
        }
#if defined(__x86_64__) || defined(__i386__)
        if (avx2) {
            HardenRowAVX2(v, n, to, inner, hardness, 0.01f);
            return;
        }
#endif
        for (int i = 0; i < n; ++i) to[i] = Harden(inner ? 1.0f - v[i] : v[i], hardness, 0.01f);
    };
    // 8-bit results hardened and converted in one loop (the same bytes as map, then the
    // conversion).
    const bool bytesAtOnce = avx2 && outType == TypeUInt8 && layerPathOptions().hardenIntoBytes;
    auto mapInto = [&](const float* v, int n, unsigned char* to, float* row) {
#if defined(__x86_64__) || defined(__i386__)
        if (bytesAtOnce) {
            HardenToBytesAVX2(v, n, to, inner, harden ? hardness : 0.0f, 0.01f);
            return;
        }
#endif
        map(v, n, row);
        convertMemory(to, row, outType, TypeFloat, n);
    };
    // The output's tiles over A's box whose results are known without the blur: where every
    // sample within the passes' reach of the tile's part in A (moved back by the offset) is one
    // value v (zero beyond the layer), every window holds v alone, so each result is v blurred
    // as the runs of one value give it, hardened and converted. flat[i] holds that result's
    // bytes with bit 63 set, for tile i of the grid from (tx0, ty0), `across` tiles a row.
    const ns_cltBlur::TB_AlgData alg(float(size) / 3.0f, 3);
    const int R = std::max(alg.radius, 1) * alg.passes;
    const RectT<int> shown = a & out.bounds();
    const int tx0 = shown.isEmpty() ? 0 : shown.left / 64, ty0 = shown.isEmpty() ? 0 : shown.top / 64;
    const int across = shown.isEmpty() ? 0 : (shown.right + 63) / 64 - tx0;
    const int down = shown.isEmpty() ? 0 : (shown.bottom + 63) / 64 - ty0;
    constexpr uint64_t kKnown = uint64_t(1) << 63;
    uint64_t* flat = reinterpret_cast<uint64_t*>(
        buffers.Get<unsigned char>(QStringLiteral("Flat_tiles"), (size_t(across) * size_t(down) + size_t(alpha.tileCount())) * 8));
    uint64_t* source = flat + size_t(across) * size_t(down);  // each of the layer's tiles: its value if flat
    {
        const RectT<int> reachable = RectT<int>(box.left, box.top, box.right, box.bottom) & K;
        for (int ty = reachable.top / 64; ty * 64 < reachable.bottom; ++ty)
            for (int tx = reachable.left / 64; tx * 64 < reachable.right; ++tx) {
                const int n = ty * alpha.tilesAcross() + tx;
                uint64_t v = 0;
                source[n] = alpha.getTileMonotoneValue(n, &v) ? (v & 0xffffffffu) | kKnown : 0;
            }
    }
    for (int j = 0; j < down; ++j)
        for (int i = 0; i < across; ++i) {
            uint64_t& f = flat[size_t(j) * across + i];
            f = 0;
            const RectT<int> T((tx0 + i) * 64, (ty0 + j) * 64, (tx0 + i) * 64 + 64, (ty0 + j) * 64 + 64);
            const RectT<int> V = T & shown;
            if (V.isEmpty()) continue;
            const RectT<int> W(V.left - d.x - R, V.top - d.y - R, V.right - d.x + R, V.bottom - d.y + R);
            const RectT<int> Wk = W & K;
            uint64_t v = 0;
            bool one = true, first = Wk.isEmpty() || Wk != W;  // beyond the layer: zero
            for (int sy = Wk.isEmpty() ? 1 : Wk.top / 64; one && !Wk.isEmpty() && sy * 64 < Wk.bottom; ++sy)
                for (int sx = Wk.left / 64; one && sx * 64 < Wk.right; ++sx) {
                    const uint64_t t = source[sy * alpha.tilesAcross() + sx];
                    if (!(t & kKnown)) one = false;
                    else if (!first) {
                        v = t;
                        first = true;
                    } else if ((t & ~kKnown) != (v & ~kKnown)) one = false;
                }
            if (!one) continue;
            v &= ~kKnown;
            float vf = 0.0f;
            convertMemory(&vf, &v, TypeFloat, type, 1);
            const double rowResult = FlatResult(RoundHalfAway(double(vf) * kFix) + 0.0, alg);
            const float result = float(FlatResult(rowResult, alg) / kFix);
            float mapped;
            map(&result, 1, &mapped);
            uint64_t bytes = 0;
            convertMemory(&bytes, &mapped, outType, TypeFloat, 1);
            f = bytes | kKnown;
        }
    auto known = [&](int X, int Y) -> const uint64_t* {
        const int i = X / 64 - tx0, j = Y / 64 - ty0;
        if (i < 0 || j < 0 || i >= across || j >= down) return nullptr;
        const uint64_t& f = flat[size_t(j) * across + i];
        return (f & kKnown) ? &f : nullptr;
    };
    auto reads = [&](int sx) {
        const int X = sx + ends.phase;
        const RectT<int> cols = RectT<int>(X, shown.top, X + 64, shown.bottom) & shown;
        for (int Y = cols.top; Y < cols.bottom; Y = (Y / 64 + 1) * 64)
            if (!known(X, Y)) return true;
        return false;
    };
    ends.reads = std::ref(reads);
    auto write = [&](const float* strip, int sx, int left, int right, int top, int bottom, BufferMgr&) {
        const int X = sx + ends.phase;  // a multiple of 64
        const RectT<int> done = RectT<int>(left, top, right, bottom).translated(ends.phase, dy) & out.bounds();
        if (done.isEmpty()) return;
        alignas(32) unsigned char tile[64 * 64 * sizeof(float)];
        alignas(32) float row[64];
        for (int ty = done.top / 64; ty * 64 < done.bottom; ++ty) {
            const RectT<int> T(X, ty * 64, X + 64, ty * 64 + 64);
            const RectT<int> part = T & done;
            if (part.isEmpty()) continue;
            const int n = ty * out.tilesAcross() + X / 64;
            // Tile n's samples of `part` that lie in A, row by row: rowAt(sample, rectangle, y)
            // writes the row y of one rectangle of A from its first sample on.
            auto inA = [&](auto&& rowAt) {
                std::optional<DataChannel::TileReadWrite> wr;
                for (const RectT<int>& c : A.rects()) {
                    const RectT<int> q = c & part;
                    if (q.isEmpty()) continue;
                    if (!wr)
                        wr.emplace(&out, n, DataChannel::TileReadWrite::CheckAtOnce, DataChannel::TileReadWrite::KeepSamples);
                    unsigned char* t = static_cast<unsigned char*>(wr->data());
                    if (!t) break;
                    for (int y = q.top; y < q.bottom; ++y)
                        rowAt(t + (size_t(y - T.top) * 64 + size_t(q.left - X)) * size_t(outSize), q, y);
                }
            };
            if (const uint64_t* f = known(X, T.top)) {
                // Known without the blur: the result in every sample of the tile's part in A.
                const RectT<int> visible = T & out.bounds();
                bool whole = false;
                for (const RectT<int>& c : A.rects()) whole = whole || c.contains(visible);
                if (whole) {
                    out.tileFill(n, f);
                    continue;
                }
                inA([&](unsigned char* at, const RectT<int>& q, int) { fillBySample(at, f, outSize, q.width()); });
                continue;
            }
            // A tile whose part inside the output lies wholly in A: one value throughout becomes
            // the flat tile of it (as the single-value check would make it), a tile inside the
            // output is written at once.
            const RectT<int> visible = T & out.bounds();
            bool whole = false;
            if (part == visible)
                for (const RectT<int>& c : A.rects()) whole = whole || c.contains(visible);
            if (whole) {
                const float* first = strip + size_t(visible.top - dy - top) * 64;
                if (visible == T ? SameWords(first, 64 * 64) : SameWordsRows(first, visible.width(), visible.height(), 64)) {
                    map(first, 1, row);
                    convertMemory(tile, row, outType, TypeFloat, 1);
                    out.tileFill(n, tile);
                    continue;
                }
            }
            if (whole && visible == T) {
                const float* first = strip + size_t(T.top - dy - top) * 64;
                for (int y = 0; y < 64; ++y) {
                    mapInto(first + size_t(y) * 64, 64, tile + size_t(y) * 64 * outSize, row);
                }
                // Every sample equals the next one: the tile's bytes equal themselves one sample on.
                if (std::memcmp(tile, tile + outSize, size_t((64 * 64 - 1) * outSize)) == 0) {
                    out.tileFill(n, tile);
                    continue;
                }
                DataChannel::TileReadWrite wr(&out, n, DataChannel::TileReadWrite::LazyCheck,
                                              DataChannel::TileReadWrite::OverwriteAll);
                if (void* t = wr.data()) std::memcpy(t, tile, size_t(64 * 64 * outSize));
                wr.finishChecked(false);
                continue;
            }
            inA([&](unsigned char* at, const RectT<int>& q, int y) {
                mapInto(strip + size_t(y - dy - top) * 64 + (q.left - X), q.width(), at, row);
            });
        }
    };
    ends.write = std::ref(write);
    ends.writesApart = &alpha != &out;
    if (!LayerEffectsLocal::BlurCoverage(box.width(), box.height(), float(size) / 3.0f, C, buffers, ends)) {
        taken = false;
        return false;
    }
    if (stop.load(std::memory_order_relaxed)) return false;
    const PixelFormat colors = output.pixelFormat(FilterColor);
    // The colour pixel as EffectColorPixel makes it, on the stack where it fits.
    alignas(16) unsigned char px[96] = {};
    if (size_t(std::max(colors.pixelSize(), 1)) + 16 <= sizeof(px)) {
        color.ConvertTo(colors, output.profile(), px);
        fill(output, A, px, colors);
    } else {
        fill(output, A, ColorPixel(color, colors, output.profile()).data(), colors);
    }
    return true;
}

// The shared work of the coverage effects: the layer's alpha over the source of A (A moved back
// by the offset and grown by the reach), zero where no layer pixel lies, blurred with sigma
// size / 3, mapped by the hardening kernel, then the colour over A and the coverage into the
// output's Alpha. False when stopped.
bool RenderCoverage(const DataChannel& alpha, const tRegion<int>& A, PointT<int> d, int size, bool inner,
                    float hardness, const ColorExchange& color, PixelPlane& output, const std::atomic<int>& stop,
                    BufferMgr& buffers)
{
    if (size > 0 && layerPathOptions().coverageBlurDirect && IsSampleType(alpha.type()))
        if (DataChannel* out = output.channelReadWrite(Alpha); out && IsSampleType(out->type())) {
            bool taken = false;
            const bool done = RenderCoverageDirect(alpha, A, d, size, inner, hardness, color, output, *out, stop, buffers, taken);
            if (taken) return done;
        }
    const RectT<int> K(0, 0, alpha.width(), alpha.height());
    const int g = DropShadow::Reach(size);
    const tRegion<int> B = Grown(A.translated(PointT<int>(-d.x, -d.y)), g);
    const RectT<int> box = B.BoundsBox();
    const PointT<int> toBuffer(-box.left, -box.top);
    const tRegion<int> C = A.translated(PointT<int>(-(box.left + d.x), -(box.top + d.y)));
    PixelPlane* tmp = buffers.Get(QStringLiteral("tmp_pp"), TypeFloat, box.size(), ChannelSet{Alpha}, false);
    DataChannel* s = tmp->channelReadWrite(Alpha);
    tRegion<int> inside = B;
    inside.ClipTo(K);
    const tRegion<int> zero = (tRegion<int>(box) ^ inside).translated(toBuffer);
    for (const RectT<int>& z : zero.rects()) s->fillRect(z, nullptr);
    if (stop.load(std::memory_order_relaxed)) return false;
    copy(*s, alpha, inside, toBuffer);
    if (stop.load(std::memory_order_relaxed)) return false;
    // The blur reads no further than the reach, which the box holds on every side of C.
    if (size > 0)
        BlurEffectCoverage(*s, *s, box.width(), box.height(), float(size) / 3.0f, C.BoundsBox(), buffers);
    if (stop.load(std::memory_order_relaxed)) return false;
    for (const RectT<int>& c : C.rects()) {
        if (!inner && hardness == 0.0f) break;  // nothing to harden
        if (inner) InnerChoke_PP(*s, c, hardness, 0.01f);
        else OuterChoke_PP(*s, c, hardness, 0.01f);
    }
    if (stop.load(std::memory_order_relaxed)) return false;
    const PixelFormat colors = output.pixelFormat(FilterColor);
    const std::vector<unsigned char> px = ColorPixel(color, colors, output.profile());
    fill(output, A, px.data(), colors);
    if (stop.load(std::memory_order_relaxed)) return false;
    if (DataChannel* out = output.channelReadWrite(Alpha)) copy(*out, *s, C, PointT<int>(box.left + d.x, box.top + d.y));
    return true;
}

}  // namespace

void DropShadow::Apply(const ChannelsDirty& dirty, const DataChannel& alpha, float scale, PixelPlane& output,
                       RectT<int>& bounds, const std::atomic<int>& stop, tBufferMgr<PixelPlane>& buffers) const
{
    std::optional<EffectParams> scaled;  // (a copy only when rescaled: it copies the combiner)
    if (scale != 1.0f) scaled.emplace(m_params).Rescale(scale);
    const EffectParams& p = scaled ? *scaled : m_params;
    const PointT<int> d = EffectOffset(p.angle, p.distance);
    const int g = Reach(p.size);
    const RectT<int> K(0, 0, alpha.width(), alpha.height());

    if (!bounds.isEmpty()) {
        RectT<int> R(bounds.left + d.x - g, bounds.top + d.y - g, bounds.right + d.x + g, bounds.bottom + d.y + g);
        R &= K;
        if (!R.isEmpty()) bounds |= R;
    }
    if (dirty.channels().isEmpty()) return;

    const tRegion<int> T = dirty.TotalDirty();
    const tRegion<int> reach = Grown(T.translated(d), g);
    tRegion<int> A = reach;
    A.ClipTo(bounds);
    if (!A.isEmpty() &&
        !RenderCoverage(alpha, A, d, p.size, false, float(p.spread) * 0.01f, p.color, output, stop, buffers))
        return;
    tRegion<int> J = reach;
    J.ClipTo(K);
    if (T.rects().size() == 1 && T.rects().front() == K) J = T;
    if (!J.isEmpty() && !A.isEmpty()) J = J ^ A;
    if (DataChannel* out = output.channelReadWrite(Alpha))
        for (const RectT<int>& j : J.rects()) out->fillRect(j, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Outer glow

OuterGlow::EffectParams& OuterGlow::EffectParams::operator=(const EffectParams& o)
{
    if (this != &o) {
        combiner = CopyEffectCombiner(o.combiner);
        color = o.color;
        spread = o.spread;
        range = o.range;
        size = o.size;
    }
    return *this;
}

bool OuterGlow::EffectParams::operator==(const EffectParams& o) const
{
    return SameEffectCombiner(combiner, o.combiner) && color.IsEqual(o.color, false) && spread == o.spread &&
           range == o.range && size == o.size;
}

void OuterGlow::EffectParams::Rescale(float factor) { size = RescaleValue(size, factor, 1, 300); }

bool OuterGlow::IsEqualParameters(const LayerEffect* other) const
{
    const OuterGlow* o = qobject_cast<const OuterGlow*>(other);
    return o && m_params == o->m_params;
}

void OuterGlow::EvalLayerDirty(const RectT<int>& rect, const ChannelSet& channels, ChannelsDirty& dirty) const
{
    tRegion<int> T = Grown(dirty.TotalDirty(), DropShadow::Reach(m_params.size));
    T.ClipTo(rect);
    if (!T.isEmpty() && !channels.isEmpty()) dirty.Include(channels, T);
}

RectT<int> OuterGlow::ExpandSourceBounds(const RectT<int>& rect, float scale) const
{
    std::optional<EffectParams> scaled;  // (a copy only when rescaled: it copies the combiner)
    if (scale != 1.0f) scaled.emplace(m_params).Rescale(scale);
    const EffectParams& p = scaled ? *scaled : m_params;
    const int g = DropShadow::Reach(p.size);
    return RectT<int>(rect.left - g, rect.top - g, rect.right + g, rect.bottom + g);
}

void OuterGlow::Apply(const ChannelsDirty& dirty, const DataChannel& alpha, float scale, PixelPlane& output,
                      RectT<int>& bounds, const std::atomic<int>& stop, tBufferMgr<PixelPlane>& buffers) const
{
    std::optional<EffectParams> scaled;  // (a copy only when rescaled: it copies the combiner)
    if (scale != 1.0f) scaled.emplace(m_params).Rescale(scale);
    const EffectParams& p = scaled ? *scaled : m_params;
    const int g = DropShadow::Reach(p.size);
    const RectT<int> K(0, 0, alpha.width(), alpha.height());
    bounds = RectT<int>(bounds.left - g, bounds.top - g, bounds.right + g, bounds.bottom + g);
    if (!bounds.isEmpty()) bounds &= K;
    if (dirty.channels().isEmpty()) return;
    const tRegion<int> reach = Grown(dirty.TotalDirty(), g);
    tRegion<int> A = reach;
    A.ClipTo(bounds);
    if (!A.isEmpty() && !RenderCoverage(alpha, A, PointT<int>(0, 0), p.size, false, float(p.spread) * 0.01f,
                                        p.color, output, stop, buffers))
        return;
    tRegion<int> J = reach;
    J.ClipTo(K);
    if (!J.isEmpty() && !A.isEmpty()) J = J ^ A;
    if (DataChannel* out = output.channelReadWrite(Alpha))
        for (const RectT<int>& j : J.rects()) out->fillRect(j, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Inner shadow

InnerShadow::EffectParams& InnerShadow::EffectParams::operator=(const EffectParams& o)
{
    if (this != &o) {
        combiner = CopyEffectCombiner(o.combiner);
        color = o.color;
        distance = o.distance;
        angle = o.angle;
        choke = o.choke;
        size = o.size;
    }
    return *this;
}

bool InnerShadow::EffectParams::operator==(const EffectParams& o) const
{
    return SameEffectCombiner(combiner, o.combiner) && color.IsEqual(o.color, false) && distance == o.distance &&
           angle == o.angle && choke == o.choke && size == o.size;
}

void InnerShadow::EffectParams::Rescale(float factor)
{
    distance = RescaleValue(distance, factor, 0, 300);
    size = RescaleValue(size, factor, 0, 300);
}

bool InnerShadow::IsEqualParameters(const LayerEffect* other) const
{
    const InnerShadow* o = qobject_cast<const InnerShadow*>(other);
    return o && m_params == o->m_params;
}

void InnerShadow::EvalLayerDirty(const RectT<int>& rect, const ChannelSet& channels, ChannelsDirty& dirty) const
{
    const PointT<int> d = EffectOffset(m_params.angle, m_params.distance);
    const tRegion<int> T = dirty.TotalDirty();
    tRegion<int> R = Grown(T | T.translated(d), DropShadow::Reach(m_params.size));
    R.ClipTo(rect);
    ChannelSet colors = channels;
    colors.removeChannel(Alpha);
    colors = colors.filter(FilterColor);
    if (!R.isEmpty() && !colors.isEmpty()) dirty.Include(colors, R);
}

RectT<int> InnerShadow::ExpandSourceBounds(const RectT<int>& rect, float scale) const
{
    std::optional<EffectParams> scaled;  // (a copy only when rescaled: it copies the combiner)
    if (scale != 1.0f) scaled.emplace(m_params).Rescale(scale);
    const EffectParams& p = scaled ? *scaled : m_params;
    const PointT<int> d = EffectOffset(p.angle, p.distance);
    const int g = DropShadow::Reach(p.size);
    return RectT<int>(rect.left - d.x - g, rect.top - d.y - g, rect.right - d.x + g, rect.bottom - d.y + g);
}

void InnerShadow::Apply(const ChannelsDirty& dirty, const DataChannel& alpha, float scale, PixelPlane& output,
                        RectT<int>& bounds, const std::atomic<int>& stop, tBufferMgr<PixelPlane>& buffers) const
{
    if (dirty.channels().isEmpty() || bounds.isEmpty()) return;
    std::optional<EffectParams> scaled;  // (a copy only when rescaled: it copies the combiner)
    if (scale != 1.0f) scaled.emplace(m_params).Rescale(scale);
    const EffectParams& p = scaled ? *scaled : m_params;
    const PointT<int> d = EffectOffset(p.angle, p.distance);
    tRegion<int> D = dirty.TotalDirty();
    D.ClipTo(bounds);
    tRegion<int> A = Grown(D | D.translated(d), DropShadow::Reach(p.size));
    A.ClipTo(RectT<int>(0, 0, alpha.width(), alpha.height()));
    if (A.isEmpty()) return;
    RenderCoverage(alpha, A, d, p.size, true, float(p.choke) * 0.01f, p.color, output, stop, buffers);
}

// ---------------------------------------------------------------------------------------------
// Inner glow

InnerGlow::EffectParams& InnerGlow::EffectParams::operator=(const EffectParams& o)
{
    if (this != &o) {
        combiner = CopyEffectCombiner(o.combiner);
        color = o.color;
        choke = o.choke;
        range = o.range;
        size = o.size;
    }
    return *this;
}

bool InnerGlow::EffectParams::operator==(const EffectParams& o) const
{
    return combiner.get() == o.combiner.get() && SameSettings(o);
}

bool InnerGlow::EffectParams::SameSettings(const EffectParams& o) const
{
    return SameEffectCombiner(combiner, o.combiner) && color.IsEqual(o.color, false) && choke == o.choke &&
           range == o.range && size == o.size;
}

void InnerGlow::EffectParams::Rescale(float factor) { size = RescaleValue(size, factor, 1, 300); }

bool InnerGlow::IsEqualParameters(const LayerEffect* other) const
{
    const InnerGlow* o = qobject_cast<const InnerGlow*>(other);
    return o && m_params.SameSettings(o->m_params);
}

void InnerGlow::EvalLayerDirty(const RectT<int>& rect, const ChannelSet& channels, ChannelsDirty& dirty) const
{
    tRegion<int> R = Grown(dirty.TotalDirty(), DropShadow::Reach(m_params.size));
    R.ClipTo(rect);
    ChannelSet colors = channels.filter(FilterColor);
    if (!R.isEmpty() && !colors.isEmpty()) dirty.Include(colors, R);
}

RectT<int> InnerGlow::ExpandSourceBounds(const RectT<int>& rect, float scale) const
{
    std::optional<EffectParams> scaled;  // (a copy only when rescaled: it copies the combiner)
    if (scale != 1.0f) scaled.emplace(m_params).Rescale(scale);
    const EffectParams& p = scaled ? *scaled : m_params;
    const int g = DropShadow::Reach(p.size);
    return RectT<int>(rect.left - g, rect.top - g, rect.right + g, rect.bottom + g);
}

void InnerGlow::Apply(const ChannelsDirty& dirty, const DataChannel& alpha, float scale, PixelPlane& output,
                      RectT<int>& bounds, const std::atomic<int>& stop, tBufferMgr<PixelPlane>& buffers) const
{
    if (dirty.channels().isEmpty() || bounds.isEmpty()) return;
    std::optional<EffectParams> scaled;  // (a copy only when rescaled: it copies the combiner)
    if (scale != 1.0f) scaled.emplace(m_params).Rescale(scale);
    const EffectParams& p = scaled ? *scaled : m_params;
    tRegion<int> D = dirty.TotalDirty();
    D.ClipTo(bounds);
    tRegion<int> A = Grown(D, DropShadow::Reach(p.size));
    A.ClipTo(RectT<int>(0, 0, alpha.width(), alpha.height()));
    if (A.isEmpty()) return;
    RenderCoverage(alpha, A, PointT<int>(0, 0), p.size, true, float(p.choke) * 0.01f, p.color, output, stop,
                   buffers);
}

}  // namespace Nemro::Document
