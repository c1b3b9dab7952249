#include "document/tools/selection/SelectionFill.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/filters/Bluring.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/foundation/Region.h"
#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/DataChannel.h"

namespace Nemro::Document::Tool {

namespace DS = Nemro::DataStorage;

namespace {

constexpr int Tile = DS::TileDescriptor::Side;

bool stopped(const DS::ProgressData* progress)
{
    return progress && progress->isStopped();
}

void step(DS::ProgressData* progress)
{
    if (progress) progress->done();
}

// Round half away from zero in single precision, as the outline walk does.
int fillRoundAway(float v)
{
    return int(v < 0 ? -std::floor(-v + 0.5f) : std::floor(v + 0.5f));
}

struct Ellipse {
    float cx, cy, rx, ry;
    bool inside(float x, float y) const
    {
        const float dx = (x - cx) / rx;
        const float dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0f;
    }
    static bool insideRadii(float x, float y, float cx, float cy, float rx, float ry)
    {
        const float dx = (x - cx) / rx;
        const float dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0f;
    }
};

}  // namespace

RectT<int> SelectionPixelRect(const RectT<double>& r)
{
    return RectT<int>(int(std::trunc(r.left)), int(std::trunc(r.top)), int(std::trunc(r.right + 0.5)),
                      int(std::trunc(r.bottom + 0.5)));
}

RectT<int> FillSelectionRect(DS::DataChannel& mask, const RectT<double>& r, DS::ProgressData* progress)
{
    if (progress) progress->setEstimate(1);
    RectT<int> ir = SelectionPixelRect(r);
    if (!ir.isEmpty()) ir &= mask.bounds();
    RectT<int> changed;
    if (!ir.isEmpty() && !stopped(progress)) {
        const uint8_t full = 255;
        mask.fillRect(ir, &full);
        changed = ir;
    }
    step(progress);
    return changed;
}

RectT<int> FillSelectionEllipse(DS::DataChannel& mask, const RectT<double>& r, bool antialias,
                                DS::ProgressData* progress)
{
    RectT<int> ir = SelectionPixelRect(r);
    if (!ir.isEmpty()) ir &= mask.bounds();
    if (ir.isEmpty()) {
        if (progress) progress->setEstimate(1);
        step(progress);
        return {};
    }
    const Ellipse e{float((r.left + r.right) / 2), float((r.top + r.bottom) / 2), float((r.right - r.left) / 2),
                    float((r.bottom - r.top) / 2)};
    const int tx0 = ir.left / Tile, tx1 = (ir.right - 1) / Tile;
    const int ty0 = ir.top / Tile, ty1 = (ir.bottom - 1) / Tile;
    if (progress) progress->setEstimate(int64_t(tx1 - tx0 + 1) * (ty1 - ty0 + 1));
    const float m = std::min({e.rx, e.ry, 0.71f});
    const float orx = e.rx + m, ory = e.ry + m, irx = e.rx - m, iry = e.ry - m;
    std::vector<uint8_t> block(size_t(Tile) * Tile);
    bool wrote = false;
    const uint8_t full = 255;
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            if (stopped(progress)) return {};
            const RectT<int> tileRect(tx * Tile, ty * Tile, tx * Tile + Tile, ty * Tile + Tile);
            const RectT<int> part = tileRect & ir;
            if (part.isEmpty()) {
                step(progress);
                continue;
            }
            const bool straddles = (e.cx >= float(tileRect.left) && e.cx < float(tileRect.right)) ||
                                   (e.cy >= float(tileRect.top) && e.cy < float(tileRect.bottom));
            int inside;
            if (!antialias) {
                const float x0 = float(tileRect.left) + 0.5f, x1 = float(tileRect.left) + 63.5f;
                const float y0 = float(tileRect.top) + 0.5f, y1 = float(tileRect.top) + 63.5f;
                inside = int(e.inside(x0, y0)) + int(e.inside(x1, y0)) + int(e.inside(x0, y1)) + int(e.inside(x1, y1));
            } else {
                const float x0 = float(part.left), x1 = float(part.right);
                const float y0 = float(part.top), y1 = float(part.bottom);
                inside = int(e.inside(x0, y0)) + int(e.inside(x1, y0)) + int(e.inside(x0, y1)) + int(e.inside(x1, y1));
            }
            if (inside == 4) {
                // A tile wholly inside becomes one shared value; a part cut by the rectangle is
                // filled only over the part.
                if (part.left == tileRect.left && part.top == tileRect.top && part.right == tileRect.right &&
                    part.bottom == tileRect.bottom && tileRect.right <= mask.width() &&
                    tileRect.bottom <= mask.height())
                    mask.tileFill(ty * mask.tilesAcross() + tx, &full);
                else
                    mask.fillRect(part, &full);
                wrote = true;
            } else if (inside > 0 || straddles) {
                const int w = part.width(), h = part.height();
                DS::getData(mask, part, block.data(), unsigned(w));
                bool any = false;
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        uint8_t& px = block[size_t(y) * w + x];
                        const float fx = float(part.left + x) + 0.5f, fy = float(part.top + y) + 0.5f;
                        if (!antialias) {
                            if (e.inside(fx, fy)) {
                                px = 255;
                                any = true;
                            }
                            continue;
                        }
                        if (px == 255) continue;
                        if (!Ellipse::insideRadii(fx, fy, e.cx, e.cy, orx, ory)) continue;
                        if (Ellipse::insideRadii(fx, fy, e.cx, e.cy, irx, iry)) {
                            px = 255;
                            any = true;
                            continue;
                        }
                        int count = 0;
                        for (int sy = 0; sy < 9; ++sy) {
                            const float py = float(part.top + y) + 1.0f / 18.0f + float(sy) / 9.0f;
                            for (int sx = 0; sx < 9; ++sx) {
                                const float pxx = float(part.left + x) + 1.0f / 18.0f + float(sx) / 9.0f;
                                if (e.inside(pxx, py)) ++count;
                            }
                        }
                        const int v = fillRoundAway(float(count) / 81.0f * 255.0f);
                        if (v > px) {
                            px = uint8_t(v);
                            any = true;
                        }
                    }
                }
                if (any) {
                    DS::setData(mask, part, block.data(), unsigned(w));
                    wrote = true;
                }
            }
            step(progress);
        }
    }
    if (!wrote || stopped(progress)) return {};
    return ir;
}

namespace {

// The polygon's pixel walk: calls f(x, y) for the pixels from p (excluded) to q (included).
template <typename F>
void walkSegment(PointT<int> p, PointT<int> q, F&& f)
{
    const int dx = q.x - p.x, dy = q.y - p.y;
    const int adx = std::abs(dx), ady = std::abs(dy);
    const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0), sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    if (adx == 0 && ady == 0) return;
    if (adx >= ady) {
        for (int i = 1; i <= adx; ++i) f(p.x + i * sx, p.y + sy * fillRoundAway(float(i) * float(ady) / float(adx)));
    } else {
        for (int i = 1; i <= ady; ++i) f(p.x + sx * fillRoundAway(float(i) * float(adx) / float(ady)), p.y + i * sy);
    }
}

// The fill on a raster of the polygon's whole bounds with a margin of one pixel (`bounds` the
// pixels of the polygon's points, `out` the part of them the fill writes): the outline, a flood
// of the outside from the margin's corner and the antialiasing of the outline's pixels. Kept out
// of line: inlined into the clipped fill's body its loops came out about a third slower.
[[gnu::noinline]] RectT<int> polyFillWholeBounds(DS::DataChannel& mask, const std::vector<PointT<double>>& points, bool antialias,
                               std::vector<uint8_t>& edge, DS::ProgressData* progress, const RectT<int>& bounds,
                               const RectT<int>& out)
{
    const int64_t bw = int64_t(bounds.right) - bounds.left + 2, bh = int64_t(bounds.bottom) - bounds.top + 2;
    const int64_t segments = int64_t(points.size());
    if (progress) progress->setEstimate(antialias ? segments * 2 + 3 : segments + 3);
    edge.assign(size_t(bw * bh), 1);
    const int W = int(bw);
    auto at = [&](int x, int y) -> uint8_t& {
        return edge[size_t(int64_t(y - bounds.top + 1) * W + (x - bounds.left + 1))];
    };
    std::vector<PointT<int>> pix(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        pix[i] = PointT<int>(int(std::trunc(points[i].x)), int(std::trunc(points[i].y)));

    // Outline, 8-connected.
    at(pix.back().x, pix.back().y) = 255;
    PointT<int> prev = pix.back();
    for (const PointT<int>& p : pix) {
        if (stopped(progress)) return {};
        walkSegment(prev, p, [&](int x, int y) { at(x, y) = 255; });
        prev = p;
        step(progress);
    }
    if (stopped(progress)) return {};

    // Outside: a 4-connected flood from the margin's corner, wave by wave, in buffer coordinates.
    {
        const int H = int(bh);
        FloodQueue queue;
        edge[0] = 0;
        queue.push_back(PointT<int>(0, 0));
        while (!queue.empty()) {
            const PointT<int> c = queue.take_front();
            const PointT<int> nb[4] = {{c.x, c.y - 1}, {c.x - 1, c.y}, {c.x + 1, c.y}, {c.x, c.y + 1}};
            for (const PointT<int>& n : nb) {
                if (n.x < 0 || n.y < 0 || n.x >= W || n.y >= H) continue;
                uint8_t& v = edge[size_t(int64_t(n.y) * W + n.x)];
                if (v != 1) continue;
                v = 0;
                queue.push_back(n);
            }
        }
    }
    step(progress);
    if (stopped(progress)) return {};
    for (uint8_t& v : edge)
        if (v == 1) v = 255;
    step(progress);
    if (stopped(progress)) return {};

    if (antialias) {
        prev = pix.back();
        for (const PointT<int>& q : pix) {
            if (stopped(progress)) return {};
            const PointT<int> p = prev;
            prev = q;
            step(progress);
            const int dx = q.x - p.x, dy = q.y - p.y;
            if (dx == 0 && dy == 0) continue;
            const bool xMajor = std::abs(dx) >= std::abs(dy);
            const int major = xMajor ? std::abs(dx) : std::abs(dy);
            const double ox = p.x + 0.5, oy = p.y + 0.5;
            auto side = [&](double x, double y) { return double(dx) * (y - oy) - double(dy) * (x - ox); };
            int i = 0;
            walkSegment(p, q, [&](int x, int y) {
                ++i;
                if (i >= major) return;
                const int ax = xMajor ? x : x - 1, ay = xMajor ? y - 1 : y;
                const int bx = xMajor ? x : x + 1, by = xMajor ? y + 1 : y;
                const uint8_t a = at(ax, ay), bb = at(bx, by);
                if (a >= 128 && bb >= 128) return;
                const int nx = a < 128 ? ax : bx, ny = a < 128 ? ay : by;
                const double ref = side(nx + 0.5, ny + 0.5);
                const bool refPos = ref > 0;
                const int cells[3][2] = {{ax, ay}, {x, y}, {bx, by}};
                for (const auto& c : cells) {
                    int count = 81;
                    for (int sy = 0; sy < 9; ++sy)
                        for (int sx = 0; sx < 9; ++sx) {
                            const double s = side(c[0] + 1.0 / 18 + sx / 9.0, c[1] + 1.0 / 18 + sy / 9.0);
                            if (ref != 0 && (s > 0) == refPos && s != 0) --count;
                        }
                    const int v = fillRoundAway(float(count) / 81.0f * 255.0f);
                    uint8_t& cur = at(c[0], c[1]);
                    if (v < cur) cur = uint8_t(v);
                }
            });
            if (xMajor)
                at(p.x, p.y) = uint8_t((int(at(p.x - 1, p.y)) + int(at(p.x + 1, p.y))) / 2);
            else
                at(p.x, p.y) = uint8_t((int(at(p.x, p.y - 1)) + int(at(p.x, p.y + 1))) / 2);
        }
    }
    if (stopped(progress)) return {};
    const uint8_t* origin = &at(out.left, out.top);
    DS::setData(mask, out, origin, unsigned(W));
    step(progress);
    return out;
}


// The largest raster (cells of a byte) the polygon fill gives the polygon's whole bounds with
// their margin: 64 Mi cells hold any polygon up to about 8000 x 8000 pixels, so every lasso of
// an image, a large one's too, reaching well past the image's edges (4000 x 3000 with 2000
// pixels more on every side is 8000 x 7000). Past it (points far outside the image: a lasso
// dragged on at a tiny zoom, a path with any coordinates) the raster is clipped to the image.
constexpr int64_t PolyFillWholeBudget = int64_t(1) << 26;

// Pixels of the image's rectangle the polygon fill's scratch raster reaches beyond on each side.
// The outline's pixels, the outside flood and the antialiasing run over that grown rectangle
// only; the outermost pixels stand for the rest of the plane (below), the inner ones let the
// antialiasing of the pixels near the image's border read and write their neighbours as on a
// raster of the polygon's whole bounds.
constexpr int PolyFillClipMargin = 8;
// Polygons reaching farther than this from the origin are first clipped to the square of this
// half side: their pixel coordinates and bounds then fit in an int, and the clipped polygon has
// the same inside over the image.
constexpr double PolyFillFarLimit = 1073741824.0;  // 2^30
// Segments whose major length reaches this leave the single-precision walk (i as a float is no
// longer exact): their minor coordinate is then the exactly rounded quotient.
constexpr int64_t PolyFillFloatMajor = int64_t(1) << 24;

// i * minor / major, rounded half away from zero, for 0 <= i <= major and minor <= major.
int64_t polyFillMinorAt(int64_t i, int64_t minor, int64_t major)
{
    if (major < PolyFillFloatMajor) return fillRoundAway(float(i) * float(minor) / float(major));
    const __int128 twice = __int128(i) * minor * 2 + major;
    return int64_t(twice / (__int128(major) * 2));
}

struct PolyFillPoint {
    int64_t x, y;
};

// The polygon's pixel walk from p (excluded) to q (included), limited to the steps whose major
// coordinate lies within `range` (its columns for a segment wider than high, else its rows):
// calls f(i, x, y) with the step's index i (1 to the major length).
template <typename F>
void polyFillWalk(PolyFillPoint p, PolyFillPoint q, const RectT<int>& range, F&& f)
{
    const int64_t dx = q.x - p.x, dy = q.y - p.y;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0), sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    if (adx == 0 && ady == 0) return;
    const bool xMajor = adx >= ady;
    const int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const int s = xMajor ? sx : sy;
    const int64_t start = xMajor ? p.x : p.y;
    const int64_t lo = xMajor ? range.left : range.top, hi = xMajor ? range.right : range.bottom;
    int64_t i0 = 1, i1 = major;
    if (s > 0) {
        i0 = std::max(i0, lo - start);
        i1 = std::min(i1, hi - 1 - start);
    } else {
        i0 = std::max(i0, start - hi + 1);
        i1 = std::min(i1, start - lo);
    }
    for (int64_t i = i0; i <= i1; ++i) {
        const int64_t m = polyFillMinorAt(i, minor, major);
        if (xMajor)
            f(i, p.x + i * sx, p.y + sy * m);
        else
            f(i, p.x + sx * m, p.y + i * sy);
    }
}

// Sutherland-Hodgman clip of a closed polygon to the square |x|, |y| <= PolyFillFarLimit.
std::vector<PointT<double>> polyFillClipFar(const std::vector<PointT<double>>& in)
{
    std::vector<PointT<double>> cur(in), next;
    const double L = PolyFillFarLimit;
    for (int edgeIndex = 0; edgeIndex < 4; ++edgeIndex) {
        auto value = [&](const PointT<double>& p) {
            switch (edgeIndex) {
            case 0: return p.x + L;
            case 1: return L - p.x;
            case 2: return p.y + L;
            default: return L - p.y;
            }
        };
        next.clear();
        for (size_t k = 0; k < cur.size(); ++k) {
            const PointT<double>& a = cur[k == 0 ? cur.size() - 1 : k - 1];
            const PointT<double>& b = cur[k];
            const double va = value(a), vb = value(b);
            if ((va >= 0) != (vb >= 0)) {
                const double t = va / (va - vb);
                next.push_back(PointT<double>(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t));
            }
            if (vb >= 0) next.push_back(b);
        }
        cur.swap(next);
        if (cur.empty()) break;
    }
    if (!cur.empty()) {
        for (PointT<double>& p : cur) {
            p.x = std::clamp(p.x, -L, L);
            p.y = std::clamp(p.y, -L, L);
        }
        cur.push_back(cur.front());
    }
    return cur;
}

// Whether the pixel (x, y) lies in no region the polygon winds around, for the pixels of one
// row (horizontal) or one column at `line`, from `from` to `to` (excluded): the winding number
// of the pixel's centre about the polygon through the centres of the vertices' pixels, counted
// along a ray toward larger coordinates. The edges' crossings with the line are sorted once.
std::vector<uint8_t> polyFillUnwoundAlong(const std::vector<PolyFillPoint>& pix, bool horizontal, int64_t line,
                                          int64_t from, int64_t to)
{
    std::vector<std::pair<double, int>> crossings;
    PolyFillPoint a = pix.back();
    for (const PolyFillPoint& b : pix) {
        const int64_t a0 = horizontal ? a.y : a.x, b0 = horizontal ? b.y : b.x;
        const int64_t a1 = horizontal ? a.x : a.y, b1 = horizontal ? b.x : b.y;
        int dir = 0;
        if (a0 <= line && line < b0)
            dir = 1;
        else if (b0 <= line && line < a0)
            dir = -1;
        if (dir != 0) {
            const double at = double(a1) + double(line - a0) * double(b1 - a1) / double(b0 - a0);
            crossings.emplace_back(at, dir);
        }
        a = b;
    }
    std::sort(crossings.begin(), crossings.end());
    std::vector<uint8_t> unwound(size_t(std::max<int64_t>(0, to - from)), 0);
    int winding = 0;
    size_t k = crossings.size();
    for (int64_t t = to - 1; t >= from; --t) {
        while (k > 0 && crossings[k - 1].first > double(t)) winding += crossings[--k].second;
        unwound[size_t(t - from)] = winding == 0;
    }
    return unwound;
}

// The outside of the polygon over its whole bounds, on a raster of cells of `scale` x `scale`
// pixels at most PolyFillCoarseSide a side: a cell holding a pixel of the outline (or, for cells
// larger than a pixel, one the outline may pass within a pixel of) is blocked, and the cells a
// 4-connected flood from the margin reaches hold outside pixels only. With one pixel a cell this
// is the flood of a raster of the whole bounds.
constexpr int64_t PolyFillCoarseSide = 2048;

struct PolyFillCoarse {
    RectT<int> whole;  // the bounds with their margin of one pixel; cell (1, 1) starts at its corner
    int64_t scale = 1, cw = 0, ch = 0;
    std::vector<uint8_t> cells;  // 0 free, 1 blocked, 2 reached

    bool reached(int64_t x, int64_t y) const
    {
        const int64_t cx = (x - whole.left) / scale + 1, cy = (y - whole.top) / scale + 1;
        return cells[size_t(cy * cw + cx)] == 2;
    }
};

void polyFillBuildCoarse(PolyFillCoarse& coarse, const std::vector<PolyFillPoint>& pix, const RectT<int>& whole)
{
    const int64_t w = int64_t(whole.right) - whole.left, h = int64_t(whole.bottom) - whole.top;
    coarse.whole = whole;
    coarse.scale = std::max<int64_t>(1, (std::max(w, h) + PolyFillCoarseSide - 1) / PolyFillCoarseSide);
    const int64_t sc = coarse.scale;
    coarse.cw = (w + sc - 1) / sc + 2;
    coarse.ch = (h + sc - 1) / sc + 2;
    coarse.cells.assign(size_t(coarse.cw * coarse.ch), 0);
    auto block = [&](int64_t x, int64_t y) {
        const int64_t cx = (x - whole.left) / sc + 1, cy = (y - whole.top) / sc + 1;
        if (cx >= 0 && cy >= 0 && cx < coarse.cw && cy < coarse.ch) coarse.cells[size_t(cy * coarse.cw + cx)] = 1;
    };
    PolyFillPoint prev = pix.back();
    if (sc == 1) {
        block(prev.x, prev.y);
        for (const PolyFillPoint& p : pix) {
            polyFillWalk(prev, p, whole, [&](int64_t, int64_t x, int64_t y) { block(x, y); });
            prev = p;
        }
    } else {
        // The outline's pixels lie within half a pixel (across the major axis) of the line through
        // the vertices' pixels: block every cell the line widened by a pixel touches, one cell
        // column (or row) of the major axis at a time.
        for (const PolyFillPoint& q : pix) {
            const PolyFillPoint p = prev;
            prev = q;
            const bool xMajor = std::abs(q.x - p.x) >= std::abs(q.y - p.y);
            const int64_t a0 = xMajor ? p.x : p.y, a1 = xMajor ? q.x : q.y;  // major
            const int64_t b0 = xMajor ? p.y : p.x, b1 = xMajor ? q.y : q.x;  // minor
            const int64_t originMajor = xMajor ? whole.left : whole.top, originMinor = xMajor ? whole.top : whole.left;
            const int64_t lo = std::min(a0, a1), hi = std::max(a0, a1);
            for (int64_t c = (lo - originMajor) / sc; c <= (hi - originMajor) / sc; ++c) {
                const int64_t f0 = std::max(lo, originMajor + c * sc), f1 = std::min(hi, originMajor + c * sc + sc - 1);
                auto minorAt = [&](int64_t a) {
                    return a1 == a0 ? double(b0) : double(b0) + double(a - a0) * double(b1 - b0) / double(a1 - a0);
                };
                const double m0 = minorAt(f0), m1 = minorAt(f1);
                const int64_t from = int64_t(std::floor(std::min(m0, m1) - 1.0));
                const int64_t to = int64_t(std::ceil(std::max(m0, m1) + 1.0));
                for (int64_t r = (std::max<int64_t>(from, originMinor) - originMinor) / sc;
                     r <= (std::max<int64_t>(to, originMinor) - originMinor) / sc; ++r) {
                    const int64_t cMaj = c + 1, cMin = r + 1;
                    const int64_t cx = xMajor ? cMaj : cMin, cy = xMajor ? cMin : cMaj;
                    if (cx >= 0 && cy >= 0 && cx < coarse.cw && cy < coarse.ch)
                        coarse.cells[size_t(cy * coarse.cw + cx)] = 1;
                }
            }
        }
    }
    std::vector<int64_t> stack;
    if (coarse.cells[0] == 0) {
        coarse.cells[0] = 2;
        stack.push_back(0);
    }
    while (!stack.empty()) {
        const int64_t i = stack.back();
        stack.pop_back();
        const int64_t cx = i % coarse.cw, cy = i / coarse.cw;
        const int64_t nb[4][2] = {{cx, cy - 1}, {cx - 1, cy}, {cx + 1, cy}, {cx, cy + 1}};
        for (const auto& n : nb) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= coarse.cw || n[1] >= coarse.ch) continue;
            uint8_t& v = coarse.cells[size_t(n[1] * coarse.cw + n[0])];
            if (v != 0) continue;
            v = 2;
            stack.push_back(n[1] * coarse.cw + n[0]);
        }
    }
}

}  // namespace

namespace {

// The polygon fill; `wholeWhenAffordable` lets it take the raster of the whole bounds when that
// stays within PolyFillWholeBudget or is no larger than the clipped one.
RectT<int> polyFill(DS::DataChannel& mask, const std::vector<PointT<double>>& points, bool antialias,
                    std::vector<uint8_t>& edge, DS::ProgressData* progress, const RectT<int>& clip,
                    bool wholeWhenAffordable)
{
    auto nothing = [&]() {
        if (progress) progress->setEstimate(1);
        step(progress);
        return RectT<int>();
    };
    if (points.empty()) return nothing();
    bool far = false;
    for (const PointT<double>& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return nothing();
        far = far || std::fabs(p.x) > PolyFillFarLimit || std::fabs(p.y) > PolyFillFarLimit;
    }
    std::vector<PointT<double>> clipped;
    if (far) {
        clipped = polyFillClipFar(points);
        if (clipped.empty()) return nothing();
    }
    const std::vector<PointT<double>>& pts = far ? clipped : points;

    RectT<double> b(pts[0].x, pts[0].y, pts[0].x + 1, pts[0].y + 1);
    for (const PointT<double>& p : pts) b.contain(p);
    const RectT<int> bounds(int(std::trunc(b.left)), int(std::trunc(b.top)), int(std::trunc(b.right + 1)),
                            int(std::trunc(b.bottom + 1)));
    const RectT<int> target = clip & mask.bounds();
    const RectT<int> out = bounds & target;
    if (target.isEmpty() || out.isEmpty() || bounds.isEmpty()) return nothing();
    // The scratch raster: the polygon's bounds with a margin of one pixel, within the target grown
    // by the clip margin. A side on the bounds' margin holds outside pixels only; on a side cut by
    // the grown target the outside pixels are found from the winding of the whole polygon.
    const RectT<int> whole(bounds.left - 1, bounds.top - 1, bounds.right + 1, bounds.bottom + 1);
    const RectT<int> grownTarget(target.left - PolyFillClipMargin, target.top - PolyFillClipMargin,
                                 target.right + PolyFillClipMargin, target.bottom + PolyFillClipMargin);
    const RectT<int> buf = whole & grownTarget;
    // Within the budget, or when the clip leaves it whole, the raster of the whole bounds.
    const int64_t wholeCells =
        (int64_t(bounds.right) - bounds.left + 2) * (int64_t(bounds.bottom) - bounds.top + 2);
    if (wholeWhenAffordable && !far && (wholeCells <= PolyFillWholeBudget || buf == whole))
        return polyFillWholeBounds(mask, points, antialias, edge, progress, bounds, out);
    const int64_t segments = int64_t(pts.size());
    if (progress) progress->setEstimate(antialias ? segments * 2 + 3 : segments + 3);
    const int W = buf.width(), H = buf.height();
    edge.assign(size_t(W) * size_t(H), 1);
    auto inBuf = [&](int64_t x, int64_t y) { return x >= buf.left && x < buf.right && y >= buf.top && y < buf.bottom; };
    auto at = [&](int64_t x, int64_t y) -> uint8_t& {
        return edge[size_t((y - buf.top) * W + (x - buf.left))];
    };
    std::vector<PolyFillPoint> pix(pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
        pix[i] = PolyFillPoint{int64_t(std::trunc(pts[i].x)), int64_t(std::trunc(pts[i].y))};
    // Whether a segment's pixels can reach the raster at all.
    auto nearBuf = [&](const PolyFillPoint& p, const PolyFillPoint& q, int reach) {
        return std::max(p.x, q.x) >= buf.left - reach && std::min(p.x, q.x) < buf.right + reach &&
               std::max(p.y, q.y) >= buf.top - reach && std::min(p.y, q.y) < buf.bottom + reach;
    };

    // Outline, 8-connected.
    if (inBuf(pix.back().x, pix.back().y)) at(pix.back().x, pix.back().y) = 255;
    PolyFillPoint prev = pix.back();
    for (const PolyFillPoint& p : pix) {
        if (stopped(progress)) return {};
        if (nearBuf(prev, p, 0))
            polyFillWalk(prev, p, buf, [&](int64_t, int64_t x, int64_t y) {
                if (inBuf(x, y)) at(x, y) = 255;
            });
        prev = p;
        step(progress);
    }
    if (stopped(progress)) return {};

    // Outside: a 4-connected flood, wave by wave, from the pixels known to lie outside: every
    // pixel of a side on the bounds' margin and every pixel of a cell the coarse flood reached.
    // When a coarse cell holds more than a pixel, a narrow way out may be missed there: on a side
    // cut by the clip, the pixels two in from it that no outline pixel comes within two pixels of
    // and that the polygon does not wind around are taken as outside too (a 4-connected path
    // cannot cross the polygon without meeting its outline).
    {
        PolyFillCoarse coarse;
        const bool cutLeft = buf.left != whole.left, cutRight = buf.right != whole.right;
        const bool cutTop = buf.top != whole.top, cutBottom = buf.bottom != whole.bottom;
        const bool cutAny = cutLeft || cutRight || cutTop || cutBottom;
        if (cutAny) polyFillBuildCoarse(coarse, pix, whole);
        FloodQueue queue;
        auto seed = [&](int64_t x, int64_t y) {
            uint8_t& v = at(x, y);
            if (v != 1) return;
            v = 0;
            queue.push_back(PointT<int>(int(x - buf.left), int(y - buf.top)));
        };
        auto clearAround = [&](int64_t x, int64_t y) {
            for (int64_t yy = std::max<int64_t>(y - 2, buf.top); yy <= std::min<int64_t>(y + 2, buf.bottom - 1); ++yy)
                for (int64_t xx = std::max<int64_t>(x - 2, buf.left); xx <= std::min<int64_t>(x + 2, buf.right - 1);
                     ++xx)
                    if (at(xx, yy) == 255) return false;
            return true;
        };
        // Uncut, the raster is the bounds with their margin: the flood starts from its first pixel.
        if (!cutAny) seed(buf.left, buf.top);
        if (cutAny)
            for (int64_t y = buf.top; y < buf.bottom; ++y)
                for (int64_t x = buf.left; x < buf.right; ++x)
                    if (coarse.reached(x, y)) seed(x, y);
        for (int side = 0; side < 4 && cutAny; ++side) {
            const bool horizontal = side < 2;
            const bool cut = side == 0 ? cutTop : side == 1 ? cutBottom : side == 2 ? cutLeft : cutRight;
            const int64_t line = side == 0   ? (cutTop ? buf.top + 2 : buf.top)
                                 : side == 1 ? (cutBottom ? buf.bottom - 3 : buf.bottom - 1)
                                 : side == 2 ? (cutLeft ? buf.left + 2 : buf.left)
                                             : (cutRight ? buf.right - 3 : buf.right - 1);
            const int64_t lo = horizontal ? buf.left : buf.top, hi = horizontal ? buf.right : buf.bottom;
            if (line < (horizontal ? buf.top : buf.left) || line >= (horizontal ? buf.bottom : buf.right)) continue;
            if (!cut) {
                for (int64_t t = lo; t < hi; ++t) horizontal ? seed(t, line) : seed(line, t);
                continue;
            }
            if (coarse.scale == 1) continue;  // the coarse flood was exact
            const bool cutLo = horizontal ? cutLeft : cutTop, cutHi = horizontal ? cutRight : cutBottom;
            const int64_t from = cutLo ? lo + 2 : lo, to = cutHi ? hi - 2 : hi;
            if (from >= to) continue;
            const std::vector<uint8_t> unwound = polyFillUnwoundAlong(pix, horizontal, line, from, to);
            for (int64_t t = from; t < to; ++t) {
                const int64_t x = horizontal ? t : line, y = horizontal ? line : t;
                if (unwound[size_t(t - from)] && at(x, y) == 1 && clearAround(x, y)) seed(x, y);
            }
        }
        while (!queue.empty()) {
            const PointT<int> c = queue.take_front();
            const PointT<int> nb[4] = {{c.x, c.y - 1}, {c.x - 1, c.y}, {c.x + 1, c.y}, {c.x, c.y + 1}};
            for (const PointT<int>& n : nb) {
                if (n.x < 0 || n.y < 0 || n.x >= W || n.y >= H) continue;
                uint8_t& v = edge[size_t(int64_t(n.y) * W + n.x)];
                if (v != 1) continue;
                v = 0;
                queue.push_back(n);
            }
        }
    }
    step(progress);
    if (stopped(progress)) return {};
    for (uint8_t& v : edge)
        if (v == 1) v = 255;
    step(progress);
    if (stopped(progress)) return {};

    if (antialias) {
        prev = pix.back();
        for (const PolyFillPoint& q : pix) {
            if (stopped(progress)) return {};
            const PolyFillPoint p = prev;
            prev = q;
            step(progress);
            const int64_t dx = q.x - p.x, dy = q.y - p.y;
            if (dx == 0 && dy == 0) continue;
            if (!nearBuf(p, q, 1)) continue;
            const bool xMajor = std::abs(dx) >= std::abs(dy);
            const int64_t major = xMajor ? std::abs(dx) : std::abs(dy);
            const double ox = double(p.x) + 0.5, oy = double(p.y) + 0.5;
            auto side = [&](double x, double y) { return double(dx) * (y - oy) - double(dy) * (x - ox); };
            polyFillWalk(p, q, buf, [&](int64_t i, int64_t x, int64_t y) {
                if (i >= major) return;
                const int64_t ax = xMajor ? x : x - 1, ay = xMajor ? y - 1 : y;
                const int64_t bx = xMajor ? x : x + 1, by = xMajor ? y + 1 : y;
                // The step reads and writes its pixel and both neighbours across: only within the raster.
                if (!inBuf(ax, ay) || !inBuf(bx, by)) return;
                const uint8_t a = at(ax, ay), bb = at(bx, by);
                if (a >= 128 && bb >= 128) return;
                const int64_t nx = a < 128 ? ax : bx, ny = a < 128 ? ay : by;
                const double ref = side(double(nx) + 0.5, double(ny) + 0.5);
                const bool refPos = ref > 0;
                const int64_t cells[3][2] = {{ax, ay}, {x, y}, {bx, by}};
                for (const auto& c : cells) {
                    int count = 81;
                    for (int sy = 0; sy < 9; ++sy)
                        for (int sx = 0; sx < 9; ++sx) {
                            const double s =
                                side(double(c[0]) + 1.0 / 18 + sx / 9.0, double(c[1]) + 1.0 / 18 + sy / 9.0);
                            if (ref != 0 && (s > 0) == refPos && s != 0) --count;
                        }
                    const int v = fillRoundAway(float(count) / 81.0f * 255.0f);
                    uint8_t& cur = at(c[0], c[1]);
                    if (v < cur) cur = uint8_t(v);
                }
            });
            if (xMajor) {
                if (inBuf(p.x - 1, p.y) && inBuf(p.x + 1, p.y))
                    at(p.x, p.y) = uint8_t((int(at(p.x - 1, p.y)) + int(at(p.x + 1, p.y))) / 2);
            } else if (inBuf(p.x, p.y - 1) && inBuf(p.x, p.y + 1)) {
                at(p.x, p.y) = uint8_t((int(at(p.x, p.y - 1)) + int(at(p.x, p.y + 1))) / 2);
            }
        }
    }
    if (stopped(progress)) return {};
    const uint8_t* origin = &at(out.left, out.top);
    DS::setData(mask, out, origin, unsigned(W));
    step(progress);
    return out;
}

}  // namespace

RectT<int> FillSelectionPolylines(DS::DataChannel& mask, const std::vector<PointT<double>>& points, bool antialias,
                                  std::vector<uint8_t>& edge, DS::ProgressData* progress)
{
    return polyFill(mask, points, antialias, edge, progress, mask.bounds(), true);
}

RectT<int> FillSelectionPolylines(DS::DataChannel& mask, const std::vector<PointT<double>>& points, bool antialias,
                                  std::vector<uint8_t>& edge, DS::ProgressData* progress, const RectT<int>& clip)
{
    return polyFill(mask, points, antialias, edge, progress, clip, false);
}

RectT<int> FeatherSelectionMask(DS::DataChannel& mask, const RectT<int>& changed, int feather,
                                DS::ProgressData* progress)
{
    if (changed.isEmpty() || feather < 1) return changed;
    const int d = 3 * feather;
    const RectT<int> grown(changed.left - d, changed.top - d, changed.right + d, changed.bottom + d);
    const PointT<float> sigma{float(feather), float(feather)};
    if (grown.left >= 0 && grown.top >= 0 && grown.right <= mask.width() && grown.bottom <= mask.height()) {
        DS::Bluring_CLT<unsigned char>(mask, mask, sigma, grown, mask.bounds(), progress, true);
        return grown;
    }
    DS::DataChannel temp(grown.size(), DS::TypeUInt8);
    const RectT<int> src = changed & mask.bounds();
    if (!src.isEmpty()) temp.copy(mask, src, PointT<int>(src.left - grown.left, src.top - grown.top));
    DS::Bluring_CLT<unsigned char>(temp, temp, sigma, temp.bounds(), temp.bounds(), progress, true);
    const RectT<int> back = grown & mask.bounds();
    if (!back.isEmpty())
        mask.copy(temp, back.translated(-grown.left, -grown.top), back.topLeft());
    return back;
}

void CombineSelectionMask(DS::DataChannel& raster, const PointT<int>& rasterOffset, const DS::DataChannel& mask,
                          const RectT<int>& rect, eSelectionCombine mode, bool keep,
                          const RectT<int>& intersectBounds)
{
    if (rect.isEmpty()) return;
    const RectT<int> r = rect.translated(-rasterOffset.x, -rasterOffset.y);
    if (!keep || mode == CombineNew) {
        RectT<int> src = rect & mask.bounds();
        const RectT<int> dst = src.translated(-rasterOffset.x, -rasterOffset.y) & raster.bounds();
        src = dst.translated(rasterOffset.x, rasterOffset.y);
        if (!dst.isEmpty()) raster.copy(mask, src, dst.topLeft());
        return;
    }
    if (mode == CombineIntersect) {
        Nemro::Detail::tRegion<int> outside(intersectBounds.translated(-rasterOffset.x, -rasterOffset.y));
        outside.Exclude(r);
        const uint8_t zero = 0;
        for (const RectT<int>& z : outside) {
            const RectT<int> c = z & raster.bounds();
            if (!c.isEmpty()) raster.fillRect(c, &zero);
        }
    }
    DS::DataProcessingPtr op;
    const int rt = raster.type(), mt = mask.type();
    switch (mode) {
    case CombineInclude:
        op = DS::GetDataProcessing_alpha_blend(rt, rt, mt);
        break;
    case CombineExclude:
        op = DS::GetDataProcessing_invert_mul(rt, rt, mt);
        break;
    case CombineIntersect:
        op = DS::GetDataProcessing_min(rt, rt, mt);
        break;
    default:
        return;
    }
    if (!op) return;
    DS::DataProcessingResult result;
    result.channel = &raster;
    result.region = Nemro::Detail::tRegion<int>(r);
    DS::DataProcessingArgument a1{&raster, PointT<int>(0, 0)};
    // Mask pixel (x, y) lies at document (x, y), which is raster pixel (x - offset).
    DS::DataProcessingArgument a2{&mask, PointT<int>(-rasterOffset.x, -rasterOffset.y)};
    DS::DataProcessing(*op, result, a1, a2, nullptr);
}

}  // namespace Nemro::Document::Tool
