/*
 * Stores vector paths as flat element lists and derives bounds, polylines and painter paths from
 * them. Changing a path's points takes a fresh stamp from a global counter and marks its bounds
 * stale; bounds are worked out again on request, and painter paths are cached in the BufferMgr
 * under the stamp. Shapes joins its paths in order by their create modes and compares the stamps
 * of all of them to decide whether the joined outline still holds. Its angle, scale and shear are
 * kept apart from the points, and tUnmatrix3x3 recovers them when two transforms must be merged.
 */
#include "document/layers/Shapes.h"

#include <atomic>
#include <cmath>

#include "datastorage/foundation/Region.h"
#include "document/layers/RasterLayerSupport.h"

namespace Nemro {

using Detail::PointT;
using Detail::RectT;

// Weights the four points by the Bernstein polynomials, so t = 0 gives the start exactly and t = 1
// the end.
QPointF QBezier::pointAt(double t) const
{
    const double mt = 1 - t;
    const double a = mt * mt * mt, b = 3 * mt * mt * t, c = 3 * mt * t * t, d = t * t * t;
    return {a * x1 + b * x2 + c * x3 + d * x4, a * y1 + b * y2 + c * y3 + d * y4};
}

// Starts from the box of the two end points and widens it where the derivative of x or y is zero.
// For y values 0, 10, 10, 0 the quadratic term vanishes and -30 / -60 gives t = 0.5, where y is
// 7.5: the box is 7.5 high although the control points reach 10.
QRectF qt_painterpath_bezier_extrema(const QBezier& b)
{
    double minX = std::min(b.x1, b.x4), maxX = std::max(b.x1, b.x4);
    double minY = std::min(b.y1, b.y4), maxY = std::max(b.y1, b.y4);
    auto widen = [&](double t) {
        // A turning point outside 0 to 1 lies on the extension of the curve, not on the drawn
        // part.
        if (t < 0 || t > 1) return;
        const QPointF p = b.pointAt(t);
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    };
    auto solve = [&](double p1, double p2, double p3, double p4) {
        // Coefficients of the derivative a t² + bb t + c of one coordinate. With a near zero it is
        // linear and has at most one root; dividing by 2a would blow up there.
        const double a = 3 * (-p1 + 3 * p2 - 3 * p3 + p4);
        const double bb = 6 * (p1 - 2 * p2 + p3);
        const double c = 3 * (p2 - p1);
        if (std::fabs(a) <= 1e-6) {
            if (std::fabs(bb) > 1e-6) widen(-c / bb);
            return;
        }
        const double disc = bb * bb - 4 * a * c;
        if (disc < 0) return;
        const double s = std::sqrt(disc);
        widen((-bb + s) / (2 * a));
        widen((-bb - s) / (2 * a));
    };
    solve(b.x1, b.x2, b.x3, b.x4);
    solve(b.y1, b.y2, b.y3, b.y4);
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

// Splits a matrix into translation, rotation in radians, scales and one shear. It returns false
// for a zero m33 or a singular matrix and then leaves the members as they were, since results are
// stored just before the final return.
template <typename T>
bool tUnmatrix3x3<T>::Do(const tAffineTransform<T>& src)
{
    tAffineTransform<T> m = src;
    if (m.m33 == 0) return false;
    if (m.m33 != 1) {
        const T k = m.m33;
        for (T* v : {&m.m11, &m.m12, &m.m13, &m.m21, &m.m22, &m.m23, &m.m31, &m.m32, &m.m33}) *v /= k;
    }
    if (m.m11 * m.m22 - m.m12 * m.m21 == 0) return false;
    T persp[3] = {perspective[0], perspective[1], perspective[2]};
    if (m.m13 != 0 || m.m23 != 0) {
        persp[0] = 0;
        persp[1] = 0;
        persp[2] = 1;
    }
    // One of the two shears is computed per call; the other keeps the value the object had before,
    // so use a fresh object for each matrix.
    T sx, sy, shXY = shearXY, shYX = shearYX;
    T ax = m.m11, ay = m.m12, bx = m.m21, by = m.m22;
    auto len = [](T x, T y) { return std::sqrt(x * x + y * y); };
    // The first form keeps a's direction and leaves a shear of x by y (shear xy); the second keeps
    // b's direction and leaves a shear of y by x (shear yx).
    const bool keepA = std::fabs(m.m21) > 1e-6 && std::fabs(m.m22) > 1e-6;
    // For rows a = (2, 0) and b = (1, 1), sx is 2 and a becomes (1, 0). Then k is 1, b is left as
    // (0, 1), sy is 1 and shear xy is 1.
    if (keepA) {
        sx = len(ax, ay);
        if (sx != 0) { ax /= sx; ay /= sx; }
        const T k = ax * bx + ay * by;
        bx -= k * ax;
        by -= k * ay;
        sy = len(bx, by);
        if (sy != 0) { bx /= sy; by /= sy; } else { bx = 0; by = 0; }
        shXY = sy != 0 ? k / sy : 0;
    } else {
        // For rows a = (2, 1) and b = (0, 1), sy is 1 and k is 1. That leaves a as (2, 0), so sx
        // is 2 and shear yx is 0.5.
        sy = len(bx, by);
        if (sy != 0) { bx /= sy; by /= sy; } else { bx = 0; by = 0; }
        const T k = ax * bx + ay * by;
        ax -= k * bx;
        ay -= k * by;
        sx = len(ax, ay);
        if (sx != 0) { ax /= sx; ay /= sx; } else { ax = 0; ay = 0; }
        shYX = sx != 0 ? k / sx : 0;
    }
    if (ax * by - ay * bx < 0) {
        // A reflection: one axis and its scale turn round, and so does the shear the form left
        // (a = sx a' + k b', b = sy b' in the second form: negating either axis negates k / sx).
        if (ax > 0) {
            // The choice of axis keeps a plain mirroring free of rotation. Scales (1, -1) have ax
            // > 0, so b turns back to (0, 1) and sy becomes -1; scales (-1, 1) take the other
            // branch and end with sx = -1. The angle is 0 in both cases.
            bx = -bx;
            by = -by;
            sy = -sy;
        } else {
            ax = -ax;
            ay = -ay;
            sx = -sx;
        }
        if (keepA) shXY = -shXY;
        else shYX = -shYX;
    }
    translateX = m.m31;
    translateY = m.m32;
    // A rotation by r has b = (-sin r, cos r). For 90 degrees b is (-1, 0), and -atan2(-1, 0)
    // gives pi / 2.
    rotation = -std::atan2(bx, by);
    scaleX = sx;
    scaleY = sy;
    shearXY = shXY;
    shearYX = shYX;
    for (int i = 0; i < 3; ++i) perspective[i] = persp[i];
    return true;
}

// The template body lives in this source file, so each further element type needs its own
// instantiation here to link.
template struct tUnmatrix3x3<double>;

namespace Document {

namespace {
// The first stamp handed out is 1, which leaves 0 free to mean a path without a stamp; the caches
// treat 0 as not reusable.
std::atomic<uint64_t> g_shapesStamp{0};
// 1e-6 rounded to single precision and widened back to double.
constexpr double kShapesTol = double(1e-6f);
}  // namespace

uint64_t NewShapesStamp()
{
    // Relaxed order is enough because callers need distinct numbers, not ordering with other
    // memory.
    return g_shapesStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

// ---- one path ----------------------------------------------------------------------------

Shape_Elements::Shape_Elements(const Shape_Elements& other)
    : RefCounted<MultiThreadedLocks>(), m_createMode(other.m_createMode), m_flags(other.m_flags),
      m_stamp(other.m_stamp), m_subpathStart(other.m_subpathStart), m_elements(other.m_elements)
{
    // The copy keeps the stamp, bounds and flags, so it shares the cached painter path of its
    // source until one of them changes and takes a stamp of its own. The reference count is not
    // copied; the base starts afresh.
    for (int i = 0; i < 4; ++i) m_bounds[i] = other.m_bounds[i];
}

void Shape_Elements::markChanged() const
{
    // Every change takes a new stamp, so no two states of any path share one.
    m_stamp = NewShapesStamp();
    m_flags |= FlagBoundsDirty | FlagStampPending;
}

void Shape_Elements::SetConvex(bool convex)
{
    // Takes no new stamp, as the points stay the same.
    m_flags = convex ? (m_flags | FlagConvex) : (m_flags & ~FlagConvex);
}

// Passing false declares the stored bounds valid: BoundsBox then returns them without computing,
// so they must already match the points.
void Shape_Elements::SetDirtyBoundsBox(bool changed) const
{
    if (changed) markChanged();
    else m_flags &= ~FlagBoundsDirty;
}

void Shape_Elements::moveTo(double x, double y)
{
    // Consecutive move-tos collapse into one: moving to (1, 1) and then (5, 5) leaves a single
    // element at (5, 5).
    if (m_elements.empty() || m_elements.back().kind != 0) m_elements.push_back(Element{x, y, 0});
    else {
        m_elements.back().x = x;
        m_elements.back().y = y;
    }
    m_subpathStart = int32_t(m_elements.size()) - 1;
    markChanged();
}

void Shape_Elements::lineTo(double x, double y)
{
    // A line needs a start, so on an empty path the point becomes the start instead.
    if (m_elements.empty()) {
        moveTo(x, y);
        return;
    }
    m_elements.push_back(Element{x, y, 1});
    markChanged();
}

void Shape_Elements::cubicTo(const PointT<double>& c1, const PointT<double>& c2, const PointT<double>& end)
{
    auto same = [](double ax, double ay, double bx, double by) {
        return std::fabs(ax - bx) <= 1e-6 && std::fabs(ay - by) <= 1e-6;
    };
    if (!m_elements.empty()) {
        const Element& last = m_elements.back();
        // A curve whose four points coincide within 1e-6 draws nothing and is dropped without a
        // new stamp.
        if (same(last.x, last.y, c1.x, c1.y) && same(c1.x, c1.y, c2.x, c2.y) && same(c2.x, c2.y, end.x, end.y)) return;
    }
    // A cubic takes three consecutive elements of kinds 2, 3, 3. Its start is not stored again but
    // is the element before, and loops over the elements rely on this layout.
    m_elements.push_back(Element{c1.x, c1.y, 2});
    m_elements.push_back(Element{c2.x, c2.y, 3});
    m_elements.push_back(Element{end.x, end.y, 3});
    markChanged();
}

bool Shape_Elements::isClosed() const
{
    if (m_elements.empty()) return false;
    // The clamp keeps the index usable if the element list no longer matches the recorded start. A
    // subpath of one point compares with itself and counts as closed.
    const size_t start = size_t(std::clamp<int32_t>(m_subpathStart, 0, int32_t(m_elements.size()) - 1));
    const Element& a = m_elements.back();
    const Element& b = m_elements[start];
    return std::fabs(a.x - b.x) <= 1e-6 && std::fabs(a.y - b.y) <= 1e-6;
}

RectT<double> Shape_Elements::BoundsBox() const
{
    // Computes on the first request after a change and stores the result. An empty path gives a
    // box of zeros.
    if (m_flags & FlagBoundsDirty) {
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        if (!m_elements.empty()) {
            minX = maxX = m_elements[0].x;
            minY = maxY = m_elements[0].y;
            auto widen = [&](double x, double y) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            };
            for (size_t i = 1; i < m_elements.size(); ++i) {
                const Element& e = m_elements[i];
                if (e.kind == 0 || e.kind == 1) {
                    widen(e.x, e.y);
                } else if (e.kind == 2 && i + 2 < m_elements.size()) {
                    const Element& p = m_elements[i - 1];
                    const QRectF r = qt_painterpath_bezier_extrema(QBezier::fromPoints(
                        QPointF(p.x, p.y), QPointF(e.x, e.y), QPointF(m_elements[i + 1].x, m_elements[i + 1].y),
                        QPointF(m_elements[i + 2].x, m_elements[i + 2].y)));
                    widen(r.left(), r.top());
                    widen(r.right(), r.bottom());
                    // Steps over the rest of the cubic, so its control points do not widen the box
                    // by themselves.
                    i += 2;
                }
            }
        }
        m_bounds[0] = minX;
        m_bounds[1] = minY;
        m_bounds[2] = maxX;
        m_bounds[3] = maxY;
        m_flags &= ~FlagBoundsDirty;
    }
    return RectT<double>(m_bounds[0], m_bounds[1], m_bounds[2], m_bounds[3]);
}

namespace {

struct Cubic {
    double x1, y1, x2, y2, x3, y3, x4, y4;
};

bool finiteCubic(const Cubic& c)
{
    for (double v : {c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4})
        if (!std::isfinite(v)) return false;
    return true;
}

// Under half a pixel: every control point within half a pixel of the start in both directions.
bool tinyCubic(const Cubic& c)
{
    // The negated test makes a NaN difference count as not tiny.
    for (double v : {c.x2 - c.x1, c.x3 - c.x1, c.x4 - c.x1, c.y2 - c.y1, c.y3 - c.y1, c.y4 - c.y1})
        if (!(std::fabs(v) < 0.5)) return false;
    return true;
}

// Appends the end point of each flat piece but not the start of the curve, so the caller must have
// put that in the list already.
void flattenCubic(const Cubic& whole, std::vector<PointT<double>>& out)
{
    // A curve with a point that is not finite cannot be halved into anything: it ends at its end
    // point when that is finite and adds nothing otherwise.
    if (!finiteCubic(whole)) {
        if (std::isfinite(whole.x4) && std::isfinite(whole.y4)) out.emplace_back(whole.x4, whole.y4);
        return;
    }
    // Halving: the second half takes the curve's slot and the first goes on top, so the stack
    // never holds more curves than the deepest level reached plus one. The halving goes at most
    // kDepth levels deep, so one curve adds at most 2^kDepth points: flat to half a pixel, that
    // reaches curves billions of pixels long, and a longer curve (or one whose flatness test is
    // lost in rounding) stays bounded; a sub-curve under half a pixel is not halved further.
    constexpr int kStack = 32;
    constexpr int kDepth = 16;
    static_assert(kDepth < kStack);
    Cubic stack[kStack];
    int depth[kStack];
    int top = 0;
    stack[0] = whole;
    depth[0] = 0;
    while (top >= 0) {
        const Cubic& c = stack[top];
        const int level = depth[top];
        double l = std::fabs(c.x4 - c.x1) + std::fabs(c.y4 - c.y1);
        double d;
        // The cross products equal the chord length times the distances of the control points from
        // the chord, so d / l estimates their summed distance. For a chord from (0, 0) to (100, 0)
        // with control points (30, 4) and (70, 4), d is 800 and the limit 50: the curve is split.
        if (l > 1) {
            d = std::fabs((c.y1 - c.y2) * (c.x4 - c.x1) - (c.x1 - c.x2) * (c.y4 - c.y1)) +
                std::fabs((c.y1 - c.y3) * (c.x4 - c.x1) - (c.x1 - c.x3) * (c.y4 - c.y1));
        } else {
            // A chord this short gives no dependable direction. In a loop that ends where it
            // starts, the cross products would be 0 and the loop would pass as flat, so the
            // distances from the start are summed instead.
            d = std::fabs(c.x1 - c.x2) + std::fabs(c.y1 - c.y2) + std::fabs(c.x1 - c.x3) + std::fabs(c.y1 - c.y3);
            l = 1;
        }
        if (d < 0.5 * l || level == kDepth || tinyCubic(c)) {
            out.emplace_back(c.x4, c.y4);
            --top;
            continue;
        }
        // de Casteljau at t = 0.5.
        const double x12 = (c.x1 + c.x2) / 2, y12 = (c.y1 + c.y2) / 2;
        const double x23 = (c.x2 + c.x3) / 2, y23 = (c.y2 + c.y3) / 2;
        const double x34 = (c.x3 + c.x4) / 2, y34 = (c.y3 + c.y4) / 2;
        const double x123 = (x12 + x23) / 2, y123 = (y12 + y23) / 2;
        const double x234 = (x23 + x34) / 2, y234 = (y23 + y34) / 2;
        const double xm = (x123 + x234) / 2, ym = (y123 + y234) / 2;
        // c refers to the stack slot that is about to be overwritten, so both halves are complete
        // before either is stored. With the first half on top, points come out in order from start
        // to end.
        const Cubic first{c.x1, c.y1, x12, y12, x123, y123, xm, ym};
        const Cubic second{xm, ym, x234, y234, x34, y34, c.x4, c.y4};
        stack[top] = second;
        depth[top] = level + 1;
        stack[++top] = first;
        depth[top] = level + 1;
    }
}

}  // namespace

void Shape_Elements::Get(std::vector<std::vector<PointT<double>>>& out) const
{
    out.clear();
    std::vector<PointT<double>> current;
    auto close = [&] {
        // A subpath of a single point yields no polyline. The clear that follows makes the
        // moved-from vector ready for the next subpath.
        if (current.size() >= 2) out.push_back(std::move(current));
        current.clear();
    };
    for (size_t i = 0; i < m_elements.size(); ++i) {
        const Element& e = m_elements[i];
        if (e.kind == 0) {
            close();
            current.emplace_back(e.x, e.y);
        } else if (e.kind == 1) {
            current.emplace_back(e.x, e.y);
        } else if (e.kind == 2 && i > 0 && i + 2 < m_elements.size()) {
            const Element& p = m_elements[i - 1];
            // flattenCubic adds no start point, so it is supplied here if the polyline has none
            // yet.
            if (current.empty()) current.emplace_back(p.x, p.y);
            flattenCubic(Cubic{p.x, p.y, e.x, e.y, m_elements[i + 1].x, m_elements[i + 1].y, m_elements[i + 2].x,
                               m_elements[i + 2].y},
                         current);
            i += 2;
        }
    }
    close();
}

void Shape_Elements::ApplyTransform(const tAffineTransform<double>& m)
{
    for (Element& e : m_elements) {
        // Both old values are needed for e.y after e.x has been overwritten. Mapping the control
        // points like the anchors is exact, as an affine map of a Bézier curve is the curve of the
        // mapped points.
        const double x = e.x, y = e.y;
        e.x = m.m11 * x + m.m21 * y + m.m31;
        e.y = m.m12 * x + m.m22 * y + m.m32;
    }
    markChanged();
}

void Shape_Elements::RefreshCache(BufferMgr& buffers) const
{
    Private::sShapeCache* cache = Private::_GetShapeCache_(buffers, this);
    // The entry is looked up by stamp, so a changed path arrives at another entry. Stamp 0 is
    // rebuilt each time because different paths can share that key.
    if (cache->stamp == m_stamp && m_stamp != 0) return;
    m_flags &= ~FlagStampPending;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (size_t i = 0; i < m_elements.size(); ++i) {
        const Element& e = m_elements[i];
        if (e.kind == 0) path.moveTo(e.x, e.y);
        else if (e.kind == 1) path.lineTo(e.x, e.y);
        else if (e.kind == 2 && i + 2 < m_elements.size()) {
            path.cubicTo(e.x, e.y, m_elements[i + 1].x, m_elements[i + 1].y, m_elements[i + 2].x, m_elements[i + 2].y);
            i += 2;
        }
    }
    cache->path.swap(path);
    cache->stamp = m_stamp;
}

// The reference points into the cache held by buffers, not into the path. A later lookup of
// another state can sweep the entry, so copy the painter path if it must last longer.
const QPainterPath& Shape_Elements::GetQPath(BufferMgr& buffers) const
{
    RefreshCache(buffers);
    return Private::_GetShapeCache_(buffers, this)->path;
}

// ---- shapes ------------------------------------------------------------------------------

Shapes::Shapes(const char* name) : m_name(name ? name : "") {}

// The copy has the same name and therefore uses the same cache slot as its source; the stamp
// comparison in RefreshCache tells their contents apart.
Shapes::Shapes(const Shapes& other)
    : RefCounted<MultiThreadedLocks>(), angle(other.angle), scale(other.scale), shear(other.shear),
      m_name(other.m_name), m_paths(other.m_paths)
{
}

bool Shapes::IsPlainTransform() const
{
    return std::fabs(double(angle)) <= kShapesTol && std::fabs(scale.x - 1) <= kShapesTol &&
           std::fabs(scale.y - 1) <= kShapesTol && std::fabs(shear.x) <= kShapesTol && std::fabs(shear.y) <= kShapesTol;
}

void Shapes::RefreshCache(BufferMgr& buffers) const
{
    Private::sShapesCache* cache = Private::_GetShapesCache_(buffers, this);
    // Reuse needs the same number of paths and, position by position, an equal stamp other than 0.
    // A null path fails this test and leads to a rebuild.
    bool same = cache->stamps.size() == m_paths.size();
    for (size_t i = 0; same && i < m_paths.size(); ++i)
        same = m_paths[i] && cache->stamps[i] == m_paths[i]->Stamp() && m_paths[i]->Stamp() != 0;
    if (same) return;
    cache->stamps.assign(m_paths.size(), 0);
    QPainterPath combined;
    combined.setFillRule(Qt::OddEvenFill);
    for (size_t i = 0; i < m_paths.size(); ++i) {
        if (!m_paths[i]) continue;
        const Shape_Elements& p = *m_paths[i];
        cache->stamps[i] = p.Stamp();
        if (p.Elements().empty()) continue;
        const QPainterPath& pp = p.GetQPath(buffers);
        // Until something has been added, a path goes in as it is, whatever its create mode, since
        // there is nothing to subtract from or intersect with.
        if (combined.elementCount() <= 1) {
            combined.addPath(pp);
            continue;
        }
        // Modes apply from left to right to the result so far: A, then B subtracting, then C in
        // the default mode gives (A minus B) united with C.
        switch (p.CreateMode()) {
        case Shape_Elements::CreateSubtract: combined = combined.subtracted(pp); break;
        case Shape_Elements::CreateIntersect: combined = combined.intersected(pp); break;
        default: combined = combined.united(pp); break;
        }
        // The operation has replaced combined by a new path, so the fill rule is set again.
        combined.setFillRule(Qt::OddEvenFill);
    }
    cache->path.swap(combined);
}

const QPainterPath& Shapes::GetQPath(BufferMgr& buffers) const
{
    RefreshCache(buffers);
    return Private::_GetShapesCache_(buffers, this)->path;
}

RectT<int> Shapes::BoundsBox(BufferMgr& buffers) const
{
    // Rounds away from the inside so that no part is cut off: 0.2 to 3.1 becomes 0 to 4.
    auto outward = [](const RectT<double>& r) {
        using RasterSupport::heldCoordinate;
        return RectT<int>(heldCoordinate(std::floor(r.left)), heldCoordinate(std::floor(r.top)),
                          heldCoordinate(std::ceil(r.right)), heldCoordinate(std::ceil(r.bottom)));
    };
    Detail::tRegion<int> region;
    bool first = true;
    for (const auto& p : m_paths) {
        if (!p) continue;
        const RectT<int> r = outward(p->BoundsBox());
        if (first) {
            region = r;
            first = false;
            continue;
        }
        // From the second path on, subtracting or intersecting can shrink the outline, so a union
        // of boxes would be too large. The joined outline covers all paths, including those after
        // this one, hence the early return.
        if (p->CreateMode() == Shape_Elements::CreateSubtract || p->CreateMode() == Shape_Elements::CreateIntersect) {
            const QRectF b = GetQPath(buffers).boundingRect();
            return outward(RectT<double>(b.left(), b.top(), b.right(), b.bottom()));
        }
        region.Include(r);
    }
    if (region.isEmpty()) return RectT<int>();
    return region.BoundsBox();
}

sDocXForm Shapes::GetXForm(BufferMgr& buffers, const PointT<int>& offset, int margin) const
{
    sDocXForm xf;
    xf.angle = angle;
    xf.scale = scale;
    xf.shear = shear;
    const RectT<int> b = BoundsBox(buffers);
    // The margin counts on both sides: a box 100 wide with margin 3 gives contents 106 wide.
    xf.ContentsResize(offset, Detail::SizeT<int>(b.width() + 2 * margin, b.height() + 2 * margin));
    return xf;
}

// Merges T, applied after S, into the angle, scale and shear of this object. S may be this object
// itself, because no field is overwritten before its old value has been used.
void Shapes::CombineXForm(const sDocXForm& T, const Shapes& S, BufferMgr& buffers)
{
    // Without scale or shear in T the merge is a turn on top of S, so the angles, in degrees,
    // simply add up and no matrix has to be split.
    if (std::fabs(T.scale.x - 1) <= kShapesTol && std::fabs(T.scale.y - 1) <= kShapesTol &&
        std::fabs(T.shear.x) <= kShapesTol && std::fabs(T.shear.y) <= kShapesTol) {
        angle = S.angle + T.angle;
        scale = {T.scale.x * S.scale.x, T.scale.y * S.scale.y};
        shear = {T.shear.x + S.shear.x, T.shear.y + S.shear.y};
        return;
    }
    sDocXForm src;
    src.angle = S.angle;
    src.scale = S.scale;
    src.shear = S.shear;
    const RectT<int> b = S.BoundsBox(buffers);
    src.ContentsResize(PointT<int>(0, 0), b.size());
    // The factors follow the order in which a point passes through them: out of S, then shifted so
    // that the origin of T's contents is zero, then through T. The translation of the product is
    // not kept.
    const tAffineTransform<double> product =
        src.forward * tAffineTransform<double>::translation(-T.contents.left, -T.contents.top) * T.forward;
    tUnmatrix3x3<double> u;
    u.Do(product);
    angle = float(u.rotation * 180.0 / M_PI);
    scale = {u.scaleX, u.scaleY};
    shear = {u.shearXY, u.shearYX};
}

// Moves the points alone; angle, scale and shear keep their values.
void Shapes::ApplyTransform(const tAffineTransform<double>& m)
{
    for (auto& p : m_paths)
        if (p) p.exclusiveData()->ApplyTransform(m);
}

// ---- caches --------------------------------------------------------------------------------

namespace Private {

sShapeCache* sShapeCacheTable::Get(uint64_t stamp)
{
    ++clock;
    auto it = entries.find(stamp);
    if (it == entries.end()) {
        // Sweeping happens just before an insertion into a full table. Each entry used one tick of
        // the clock, so the clock has reached kSweepAt by then and the subtraction does not go
        // below zero. At most kSweepAt / 2 entries can have been used since the limit, so at least
        // half the table is freed.
        if (entries.size() >= kSweepAt) {
            // Drop the states not asked for in the last half of the clock.
            const uint64_t limit = clock - kSweepAt / 2;
            for (auto e = entries.begin(); e != entries.end();) {
                if (lastUse[e->first] < limit) {
                    // The key is read from the entry, so its last use must go before the entry
                    // does. Both maps thus keep the same keys.
                    lastUse.erase(e->first);
                    e = entries.erase(e);
                } else {
                    ++e;
                }
            }
        }
        it = entries.emplace(stamp, SmartPtr<sShapeCache>(new sShapeCache)).first;
    }
    lastUse[stamp] = clock;
    // The table owns the result; a later Get that sweeps can release it, so do not hold the
    // pointer across other lookups.
    return it->second.get();
}

sShapeCache* _GetShapeCache_(BufferMgr& buffers, const Shape_Elements* path)
{
    return buffers.Get<sShapeCacheTable>(QStringLiteral("ShapeCache"))->Get(path ? path->Stamp() : 0);
}

sShapesCache* _GetShapesCache_(BufferMgr& buffers, const Shapes* shapes)
{
    // The slot depends on the name alone. Shapes of equal name take turns in one slot, each
    // rebuilding it when the stamps differ.
    const QString key = QStringLiteral("QPath_%1").arg(QString::fromLatin1(shapes ? shapes->Name() : QByteArray()));
    return buffers.Get<sShapesCache>(key).get();
}

}  // namespace Private

}  // namespace Document
}  // namespace Nemro
