// The effect base's shared helpers, the colour overlay and the drop shadow.
#include "document/layers/LayerEffects.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMetaClassInfo>
#include <cmath>
#include <cstring>
#include <memory>

#include "datastorage/filters/BlurKernels.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"

namespace Nemro::Document {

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
    EffectParams p = m_params;
    if (scale != 1.0f) p.Rescale(scale);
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

// All passes; the result ends in `line`.
template <int L>
void BoxPasses(double* line, double* tmp, int n, const ns_cltBlur::TB_AlgData& a)
{
    const int r = std::max(a.radius, 1);
    for (int pass = 0; pass < a.passes; ++pass) {
        BoxPassLanes<L>(line, tmp, n, r, double(a.coreWeight), double(a.outerBoxWeight));
        std::swap(line, tmp);
    }
    if (a.passes & 1) std::memcpy(tmp, line, size_t(n) * L * sizeof(double));
}

constexpr int kLanes = 16;  // lines per pass: two cache lines of sums

// BoxPasses over the part of the lines that can hold anything but zero: beyond the passes'
// reach from the last non-zero sample every result is zero, and so is the sample there already
// (a cut line repeats a zero at its ends, which changes nothing within the reach either).
template <int L>
void SparseBoxPasses(double* line, double* tmp, int n, const ns_cltBlur::TB_AlgData& a)
{
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i) {
        const double* p = line + size_t(i) * L;
        bool any = false;
        for (int j = 0; j < L; ++j) any |= p[j] != 0.0;
        if (any) {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) return;
    const int reach = std::max(a.radius, 1) * a.passes;
    const int lo = std::max(0, first - reach), hi = std::min(n, last + 1 + reach);
    if (lo == 0 && hi == n) BoxPasses<L>(line, tmp, n, a);
    else BoxPasses<L>(line + size_t(lo) * L, tmp + size_t(lo) * L, hi - lo, a);
}

}  // namespace

namespace LayerEffectsLocal {

// The scratch managers of the threads after the first (the first uses the caller's own).
struct PartScratch : RefCounted<MultiThreadedLocks> {
    std::vector<std::unique_ptr<BufferMgr>> extra;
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
    std::atomic<int64_t> next{0};
    parallelFor(users, [&](int64_t slot) {
        BufferMgr& own = slot == 0 ? buffers : *scratch->extra[size_t(slot - 1)];
        for (int64_t i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed))
            body(i, own);
    });
}

void BlurEffectCoverage(const DataChannel& src, DataChannel& dst, int w, int h, float sigma, const RectT<int>& out,
                        BufferMgr& buffers)
{
    const ns_cltBlur::TB_AlgData a(sigma, 3);
    const RectT<int> o = out & RectT<int>(0, 0, w, h);
    if (o.isEmpty()) return;
    // Samples further than the passes' reach from the result change nothing in it: the lines
    // are cut there (their repeated edges lie beyond the reach too).
    const int reach = std::max(a.radius, 1) * a.passes;
    const RectT<int> in = RectT<int>(o.left - reach, o.top - reach, o.right + reach, o.bottom + reach) &
                          RectT<int>(0, 0, w, h);
    const int iw = in.width(), ih = in.height();
    const size_t count = size_t(iw) * size_t(ih);
    double* plane = reinterpret_cast<double*>(buffers.Get<unsigned char>(QStringLiteral("Data_buf"), count * 8));
    const size_t longest = size_t(std::max(iw, ih));
    const int ox = o.left - in.left, oy = o.top - in.top, ow = o.width(), oh = o.height();
    // Every line is blurred on its own, so the lines may go to any thread in any grouping: the
    // result is the same bit for bit. Each thread has its own lines and bands.
    auto lines = [&](BufferMgr& own) {
        return reinterpret_cast<double*>(own.Get<unsigned char>(QStringLiteral("Data_buf2"), longest * 16 * kLanes));
    };
    auto bandOf = [&](BufferMgr& own) {
        return own.Get<float>(QStringLiteral("Float_buf"), size_t(std::max(iw, ow)) * 64);
    };
    // Rows move in bands of 64 (one row of tiles), as whole tiles are cheapest to read and write.
    ForEachEffectPart(buffers, (ih + 63) / 64, [&](int64_t part, BufferMgr& own) {
        double* line = lines(own);
        double* tmp = line + longest * kLanes;
        float* band = bandOf(own);
        const int y0 = int(part) * 64;
        const int bh = std::min(64, ih - y0);
        getData(src, RectT<int>(in.left, in.top + y0, in.right, in.top + y0 + bh), band, unsigned(iw) * 4);
        int y = y0;
        // Sixteen rows at a time, interleaved, as the columns below.
        for (; y + kLanes <= y0 + bh; y += kLanes) {
            for (int j = 0; j < kLanes; ++j) {
                const float* row = band + size_t(y + j - y0) * iw;
                for (int x = 0; x < iw; ++x) line[size_t(x) * kLanes + j] = RoundHalfAway(double(row[x]) * kFix) + 0.0;
            }
            SparseBoxPasses<kLanes>(line, tmp, iw, a);
            for (int j = 0; j < kLanes; ++j) {
                double* d = plane + size_t(y + j) * iw;
                for (int x = 0; x < iw; ++x) d[x] = line[size_t(x) * kLanes + j];
            }
        }
        for (; y < y0 + bh; ++y) {
            const float* row = band + size_t(y - y0) * iw;
            for (int x = 0; x < iw; ++x) line[x] = RoundHalfAway(double(row[x]) * kFix) + 0.0;
            SparseBoxPasses<1>(line, tmp, iw, a);
            std::memcpy(plane + size_t(y) * iw, line, size_t(iw) * 8);
        }
    });
    // Columns: four groups of sixteen per part, the columns left over one by one in a last part.
    constexpr int kGroupsPerPart = 4;
    const int groups = ow / kLanes, rest = ow % kLanes;
    const int groupParts = (groups + kGroupsPerPart - 1) / kGroupsPerPart;
    ForEachEffectPart(buffers, groupParts + (rest ? 1 : 0), [&](int64_t part, BufferMgr& own) {
        double* line = lines(own);
        double* tmp = line + longest * kLanes;
        if (part < groupParts) {
            const int g1 = std::min(groups, int(part + 1) * kGroupsPerPart);
            for (int g = int(part) * kGroupsPerPart; g < g1; ++g) {
                const int x = ox + g * kLanes;
                for (int y = 0; y < ih; ++y) std::memcpy(line + size_t(y) * kLanes, plane + size_t(y) * iw + x, kLanes * 8);
                SparseBoxPasses<kLanes>(line, tmp, ih, a);
                for (int y = oy; y < oy + oh; ++y)
                    std::memcpy(plane + size_t(y) * iw + x, line + size_t(y) * kLanes, kLanes * 8);
            }
            return;
        }
        for (int x = ox + groups * kLanes; x < ox + ow; ++x) {
            for (int y = 0; y < ih; ++y) line[y] = plane[size_t(y) * iw + x];
            SparseBoxPasses<1>(line, tmp, ih, a);
            for (int y = oy; y < oy + oh; ++y) plane[size_t(y) * iw + x] = line[y];
        }
    });
    // Out by rows of the destination's tiles: each part writes only tiles of its own.
    const int firstTileRow = o.top / 64;
    ForEachEffectPart(buffers, (o.bottom + 63) / 64 - firstTileRow, [&](int64_t part, BufferMgr& own) {
        float* band = bandOf(own);
        const int top = std::max(o.top, (firstTileRow + int(part)) * 64);
        const int bottom = std::min(o.bottom, (firstTileRow + int(part) + 1) * 64);
        for (int y = top; y < bottom; ++y) {
            float* row = band + size_t(y - top) * ow;
            const double* p = plane + size_t(y - in.top) * iw + ox;
            for (int i = 0; i < ow; ++i) row[i] = float(double(p[i]) / kFix);
        }
        setData(dst, RectT<int>(o.left, top, o.right, bottom), band, unsigned(ow) * 4);
    });
}

int DropShadow::Reach(int size)
{
    if (size <= 0) return 0;
    const ns_cltBlur::TB_AlgData a(float(size) / 3.0f, 3);
    return std::max(size, a.radius * a.passes) + 1;
}

int EffectBlurReach(int size) { return DropShadow::Reach(size); }

namespace {

// The shared work of the coverage effects: the layer's alpha over the source of A (A moved back
// by the offset and grown by the reach), zero where no layer pixel lies, blurred with sigma
// size / 3, mapped by the hardening kernel, then the colour over A and the coverage into the
// output's Alpha. False when stopped.
bool RenderCoverage(const DataChannel& alpha, const tRegion<int>& A, PointT<int> d, int size, bool inner,
                    float hardness, const ColorExchange& color, PixelPlane& output, const std::atomic<int>& stop,
                    BufferMgr& buffers)
{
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
    EffectParams p = m_params;
    if (scale != 1.0f) p.Rescale(scale);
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
    EffectParams p = m_params;
    if (scale != 1.0f) p.Rescale(scale);
    const int g = DropShadow::Reach(p.size);
    return RectT<int>(rect.left - g, rect.top - g, rect.right + g, rect.bottom + g);
}

void OuterGlow::Apply(const ChannelsDirty& dirty, const DataChannel& alpha, float scale, PixelPlane& output,
                      RectT<int>& bounds, const std::atomic<int>& stop, tBufferMgr<PixelPlane>& buffers) const
{
    EffectParams p = m_params;
    if (scale != 1.0f) p.Rescale(scale);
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
    EffectParams p = m_params;
    if (scale != 1.0f) p.Rescale(scale);
    const PointT<int> d = EffectOffset(p.angle, p.distance);
    const int g = DropShadow::Reach(p.size);
    return RectT<int>(rect.left - d.x - g, rect.top - d.y - g, rect.right - d.x + g, rect.bottom - d.y + g);
}

void InnerShadow::Apply(const ChannelsDirty& dirty, const DataChannel& alpha, float scale, PixelPlane& output,
                        RectT<int>& bounds, const std::atomic<int>& stop, tBufferMgr<PixelPlane>& buffers) const
{
    if (dirty.channels().isEmpty() || bounds.isEmpty()) return;
    EffectParams p = m_params;
    if (scale != 1.0f) p.Rescale(scale);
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
    return SameEffectCombiner(combiner, o.combiner) && color.IsEqual(o.color, false) && choke == o.choke &&
           range == o.range && size == o.size;
}

void InnerGlow::EffectParams::Rescale(float factor) { size = RescaleValue(size, factor, 1, 300); }

bool InnerGlow::IsEqualParameters(const LayerEffect* other) const
{
    const InnerGlow* o = qobject_cast<const InnerGlow*>(other);
    return o && m_params == o->m_params;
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
    EffectParams p = m_params;
    if (scale != 1.0f) p.Rescale(scale);
    const int g = DropShadow::Reach(p.size);
    return RectT<int>(rect.left - g, rect.top - g, rect.right + g, rect.bottom + g);
}

void InnerGlow::Apply(const ChannelsDirty& dirty, const DataChannel& alpha, float scale, PixelPlane& output,
                      RectT<int>& bounds, const std::atomic<int>& stop, tBufferMgr<PixelPlane>& buffers) const
{
    if (dirty.channels().isEmpty() || bounds.isEmpty()) return;
    EffectParams p = m_params;
    if (scale != 1.0f) p.Rescale(scale);
    tRegion<int> D = dirty.TotalDirty();
    D.ClipTo(bounds);
    tRegion<int> A = Grown(D, DropShadow::Reach(p.size));
    A.ClipTo(RectT<int>(0, 0, alpha.width(), alpha.height()));
    if (A.isEmpty()) return;
    RenderCoverage(alpha, A, PointT<int>(0, 0), p.size, true, float(p.choke) * 0.01f, p.color, output, stop,
                   buffers);
}

}  // namespace Nemro::Document
