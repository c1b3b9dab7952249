#include "document/tools/selection/SelectionFill.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

RectT<int> FillSelectionPolylines(DS::DataChannel& mask, const std::vector<PointT<double>>& points, bool antialias,
                                  std::vector<uint8_t>& edge, DS::ProgressData* progress)
{
    if (points.empty()) {
        if (progress) progress->setEstimate(1);
        step(progress);
        return {};
    }
    RectT<double> b(points[0].x, points[0].y, points[0].x + 1, points[0].y + 1);
    for (const PointT<double>& p : points) b.contain(p);
    const RectT<int> bounds(int(std::trunc(b.left)), int(std::trunc(b.top)), int(std::trunc(b.right + 1)),
                            int(std::trunc(b.bottom + 1)));
    const RectT<int> out = bounds & mask.bounds();
    const int64_t bw = int64_t(bounds.right) - bounds.left + 2, bh = int64_t(bounds.bottom) - bounds.top + 2;
    if (out.isEmpty() || bounds.isEmpty() || bw * bh > (int64_t(1) << 31)) {
        if (progress) progress->setEstimate(1);
        step(progress);
        return {};
    }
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
