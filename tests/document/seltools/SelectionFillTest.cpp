// The shape fills of the selection tools against QPainter's rasteriser and geometry at the same
// coordinates, the feather against the landed blur and the normal distribution's profile, and
// the combination of a new shape with an existing selection.
#include <atomic>
#include <thread>
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "datastorage/filters/Bluring.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/pixels/DataChannel.h"
#include "document/tools/selection/SelectionFill.h"

namespace SelectionFillTestLocal {

using namespace Nemro;
namespace DS = Nemro::DataStorage;
using namespace Nemro::Document::Tool;

namespace {

DS::DataChannel channel(int w, int h)
{
    return DS::DataChannel(SizeT<int>(w, h), DS::TypeUInt8);
}

std::vector<uint8_t> pixels(const DS::DataChannel& c)
{
    std::vector<uint8_t> out(size_t(c.width()) * c.height());
    DS::getData(c, c.bounds(), out.data(), unsigned(c.width()));
    return out;
}

uint8_t channelAt(const DS::DataChannel& c, int x, int y)
{
    uint8_t v = 0;
    DS::getData(c, RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    img.fill(0);
    return img;
}

double segDist(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? ((p - a).x() * d.x() + (p - a).y() * d.y()) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + t * d - p;
    return std::hypot(q.x(), q.y());
}

}  // namespace

TEST(SelectionFill, RectanglesMatchQPainterAtTheirWholePixels)
{
    struct Case {
        RectT<double> r;
        int w, h;
    };
    const Case cases[] = {
        {{10.2, 10.2, 20.4, 20.4}, 40, 40},   // right and bottom 20.9 truncate to 20
        {{0, 0, 1, 1}, 1, 1},                  // a one-pixel image
        {{-5.5, -3, 70.6, 66}, 65, 65},        // beyond every border, across tile borders
        {{62.7, 0.2, 64.4, 200}, 130, 129},    // a sliver on the tile seam
        {{3, 3, 3.4, 9}, 16, 16},              // narrower than one pixel: empty
    };
    for (const Case& c : cases) {
        DS::DataChannel mask = channel(c.w, c.h);
        const RectT<int> changed = FillSelectionRect(mask, c.r, nullptr);
        const RectT<int> ir = SelectionPixelRect(c.r) & mask.bounds();
        QImage ref = blank(c.w, c.h);
        if (!ir.isEmpty()) {
            QPainter p(&ref);
            p.fillRect(QRect(ir.left, ir.top, ir.width(), ir.height()), QColor(255, 255, 255));
        }
        const std::vector<uint8_t> got = pixels(mask);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(got[size_t(y) * c.w + x], qGray(ref.pixel(x, y)))
                    << "(" << x << "," << y << ") of " << c.r.left << "," << c.r.top;
        EXPECT_EQ(changed.isEmpty(), ir.isEmpty());
    }
    // The rule of the truncation.
    const RectT<int> r = SelectionPixelRect({10.2, 10.2, 20.4, 20.4});
    EXPECT_EQ(r, RectT<int>(10, 10, 20, 20));
}

TEST(SelectionFill, PlainEllipsesMatchTheGeometryOfQPainterPaths)
{
    struct Case {
        RectT<double> r;
        int w, h;
    };
    const Case cases[] = {
        {{2, 3, 61, 40}, 64, 64},
        {{-20, -10, 150, 90}, 129, 65},   // larger than the image, over several tiles
        {{63.5, 63.5, 66.5, 65.5}, 130, 130},
        {{0, 0, 1, 1}, 1, 1},
        {{5, 5, 200, 140}, 300, 200},
    };
    for (const Case& c : cases) {
        DS::DataChannel mask = channel(c.w, c.h);
        FillSelectionEllipse(mask, c.r, false, nullptr);
        const std::vector<uint8_t> got = pixels(mask);
        QPainterPath path;
        path.addEllipse(QRectF(c.r.left, c.r.top, c.r.right - c.r.left, c.r.bottom - c.r.top));
        const RectT<int> ir = SelectionPixelRect(c.r) & mask.bounds();
        const double cx = (c.r.left + c.r.right) / 2, cy = (c.r.top + c.r.bottom) / 2;
        const double rx = (c.r.right - c.r.left) / 2, ry = (c.r.bottom - c.r.top) / 2;
        int mismatches = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const bool inPath = ir.contains(x, y) && path.contains(QPointF(x + 0.5, y + 0.5));
                const bool inMask = got[size_t(y) * c.w + x] == 255;
                ASSERT_TRUE(got[size_t(y) * c.w + x] == 0 || inMask);
                if (inPath != inMask) {
                    // Only where the path's curve approximation and the exact ellipse part.
                    const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                    ASSERT_LT(std::fabs(std::sqrt(dx * dx + dy * dy) - 1.0), 0.01) << x << "," << y;
                    ++mismatches;
                }
            }
        // Qt's curve lies within a small fraction of a pixel of the ellipse: a few boundary pixels
        // per hundred of the perimeter may differ.
        const double perimeter = 2 * M_PI * std::sqrt((rx * rx + ry * ry) / 2);
        EXPECT_LE(mismatches, 4 + int(perimeter / 50)) << c.r.left;
    }
}

TEST(SelectionFill, AntialiasedEllipseCoversItsAreaWithSoftEdgesOnly)
{
    DS::DataChannel mask = channel(140, 100);
    const RectT<double> r(10.3, 7.6, 130.1, 93.2);
    const RectT<int> changed = FillSelectionEllipse(mask, r, true, nullptr);
    EXPECT_EQ(changed, SelectionPixelRect(r));
    const std::vector<uint8_t> got = pixels(mask);
    const double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const double rx = (r.right - r.left) / 2, ry = (r.bottom - r.top) / 2;
    double sum = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 140; ++x) {
            const uint8_t v = got[size_t(y) * 140 + x];
            sum += v / 255.0;
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double d = std::sqrt(dx * dx + dy * dy);
            // Beyond one pixel from the curve the value is hard.
            if (d < 1.0 - 1.2 / std::min(rx, ry)) ASSERT_EQ(v, 255) << x << "," << y;
            if (d > 1.0 + 1.2 / std::min(rx, ry)) ASSERT_EQ(v, 0) << x << "," << y;
        }
    const double area = M_PI * rx * ry;
    EXPECT_NEAR(sum, area, area * 0.002);
    // And it has soft pixels at all.
    int soft = 0;
    for (uint8_t v : got) soft += v > 0 && v < 255;
    EXPECT_GT(soft, 100);
}

TEST(SelectionFill, PolygonsHoldEveryPixelCentreInsideAndNothingFarOutside)
{
    struct Case {
        std::vector<PointT<double>> pts;
        int w, h;
        const char* what;
    };
    const Case cases[] = {
        {{{5, 5}, {60, 8}, {40, 50}, {5, 5}}, 64, 64, "triangle"},
        {{{2, 2}, {30, 30}, {30, 2}, {2, 30}, {2, 2}}, 33, 33, "figure eight"},
        {{{-20, 10}, {50, 3}, {70, 60}, {-10, 50}, {-20, 10}}, 65, 63, "partly outside"},
        {{{10, 10}, {120, 10}, {120, 120}, {70, 120}, {70, 60}, {40, 60}, {40, 120}, {10, 120}, {10, 10}},
         129, 129, "concave over tile borders"},
    };
    for (const Case& c : cases) {
        for (bool aa : {false, true}) {
            DS::DataChannel mask = channel(c.w, c.h);
            std::vector<uint8_t> edge;
            const RectT<int> changed = FillSelectionPolylines(mask, c.pts, aa, edge, nullptr);
            EXPECT_FALSE(changed.isEmpty()) << c.what;
            const std::vector<uint8_t> got = pixels(mask);
            // The outline runs through the centres of the pixels that hold the points.
            QPolygonF poly;
            for (const auto& p : c.pts) poly << QPointF(std::trunc(p.x) + 0.5, std::trunc(p.y) + 0.5);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    const QPointF centre(x + 0.5, y + 0.5);
                    double d = 1e9;
                    for (int i = 0; i + 1 < poly.size(); ++i) d = std::min(d, segDist(centre, poly[i], poly[i + 1]));
                    const bool inside = poly.containsPoint(centre, Qt::WindingFill);
                    const uint8_t v = got[size_t(y) * c.w + x];
                    if (d > 1.5) {
                        ASSERT_EQ(v, inside ? 255 : 0) << c.what << " aa " << aa << " at " << x << "," << y;
                    }
                    if (!aa && d <= 1.5) ASSERT_TRUE(v == 0 || v == 255);
                }
        }
    }
}

TEST(SelectionFill, AStoppedFillReportsNothing)
{
    DS::ProgressData progress;
    progress.setStop(true);
    DS::DataChannel mask = channel(200, 200);
    std::vector<uint8_t> edge;
    EXPECT_TRUE(FillSelectionEllipse(mask, {0, 0, 200, 200}, true, &progress).isEmpty());
    EXPECT_TRUE(FillSelectionPolylines(mask, {{1, 1}, {150, 3}, {90, 190}, {1, 1}}, true, edge, &progress).isEmpty());
}

// Polygon fills on several threads at once (each thread's flood queue draws on its own pool)
// give the mask of a fill alone.
TEST(SelectionFill, PolygonFillsOnSeveralThreadsAtOnceGiveTheMaskOfOneAlone)
{
    const std::vector<PointT<double>> ring = {{3, 3}, {400, 3}, {400, 300}, {3, 300}, {3, 3}};
    DS::DataChannel alone = channel(420, 320);
    std::vector<uint8_t> edge;
    ASSERT_FALSE(FillSelectionPolylines(alone, ring, false, edge, nullptr).isEmpty());
    const auto expected = pixels(alone);
    std::vector<std::thread> threads;
    std::atomic<int> equal{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < 3; ++round) {
                DS::DataChannel mask = channel(420, 320);
                std::vector<uint8_t> scratch;
                FillSelectionPolylines(mask, ring, false, scratch, nullptr);
                if (pixels(mask) == expected) ++equal;
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(equal.load(), 12);
}

TEST(SelectionFill, TheFloodQueueTakesItsNodesFromAPoolThatKeepsItsBlocks)
{
    using Pool = FloodQueue::Pool;
    auto& pool = Pool::m_MemMgr;
    EXPECT_EQ(pool.elementsPerBlock, 10240u);
    // A ring whose outside holds far more pixels than one block of nodes.
    const std::vector<PointT<double>> ring = {{3, 3}, {400, 3}, {400, 300}, {3, 300}, {3, 3}};
    DS::DataChannel mask = channel(420, 320);
    std::vector<uint8_t> edge;
    ASSERT_FALSE(FillSelectionPolylines(mask, ring, false, edge, nullptr).isEmpty());
    const size_t blocks = pool.blockCount;
    EXPECT_GE(blocks, 1u);
    // Every node went back to the free list.
    EXPECT_EQ(pool.freeCount, pool.blockCount * pool.elementsPerBlock);
    // A second fill reuses the blocks.
    DS::DataChannel again = channel(420, 320);
    ASSERT_FALSE(FillSelectionPolylines(again, ring, false, edge, nullptr).isEmpty());
    EXPECT_EQ(pool.blockCount, blocks);
    EXPECT_EQ(pool.freeCount, pool.blockCount * pool.elementsPerBlock);
    EXPECT_EQ(pixels(again), pixels(mask));

    // First in, first out, across a block boundary.
    FloodQueue q;
    for (int i = 0; i < 25000; ++i) q.push_back(PointT<int>(i, -i));
    for (int i = 0; i < 25000; ++i) {
        const PointT<int> p = q.take_front();
        ASSERT_EQ(p, PointT<int>(i, -i));
    }
    EXPECT_TRUE(q.empty());
}

namespace {

// The polygon the fill follows: through the centres of the pixels that hold the points.
QPolygonF centrePolygon(const std::vector<PointT<double>>& pts)
{
    QPolygonF poly;
    for (const auto& p : pts) poly << QPointF(std::trunc(p.x) + 0.5, std::trunc(p.y) + 0.5);
    return poly;
}

double outlineDistance(const QPolygonF& poly, QPointF c)
{
    double d = 1e300;
    for (int i = 0; i + 1 < poly.size(); ++i) d = std::min(d, segDist(c, poly[i], poly[i + 1]));
    return d;
}

// Area of a simple polygon within the rectangle [0, w] x [0, h]: Sutherland-Hodgman clipping and
// the shoelace formula.
double clippedArea(const QPolygonF& closed, double w, double h)
{
    std::vector<QPointF> cur(closed.begin(), closed.end() - 1), next;
    for (int e = 0; e < 4; ++e) {
        auto value = [&](QPointF p) { return e == 0 ? p.x() : e == 1 ? w - p.x() : e == 2 ? p.y() : h - p.y(); };
        next.clear();
        for (size_t k = 0; k < cur.size(); ++k) {
            const QPointF a = cur[k == 0 ? cur.size() - 1 : k - 1], b = cur[k];
            const double va = value(a), vb = value(b);
            if ((va >= 0) != (vb >= 0)) next.push_back(a + (b - a) * (va / (va - vb)));
            if (vb >= 0) next.push_back(b);
        }
        cur.swap(next);
    }
    double area = 0;
    for (size_t k = 0; k < cur.size(); ++k) {
        const QPointF a = cur[k], b = cur[(k + 1) % cur.size()];
        area += a.x() * b.y() - b.x() * a.y();
    }
    return std::fabs(area) / 2;
}

std::vector<PointT<double>> closedPolygon(std::vector<PointT<double>> pts)
{
    pts.push_back(pts.front());
    return pts;
}

std::vector<PointT<double>> star(double cx, double cy, double r)
{
    std::vector<PointT<double>> pts;
    for (int k = 0; k < 5; ++k) {
        const double a = -M_PI / 2 + k * 4 * M_PI / 5;
        pts.push_back({std::round(cx + r * std::cos(a)), std::round(cy + r * std::sin(a))});
    }
    return closedPolygon(pts);
}

// The scratch raster may reach 8 pixels beyond the image on each side.
size_t scratchBound(int w, int h)
{
    return size_t(w + 16) * size_t(h + 16);
}

}  // namespace

// A lasso dragged far past a small canvas at a tiny zoom, or a path with far coordinates: the
// fill covers the image as the polygon does, and its scratch raster stays the size of the image.
TEST(SelectionFill, FarPolygonsAroundTheImageSelectEveryPixel)
{
    const SizeT<int> sizes[] = {{1, 1}, {64, 64}, {65, 63}};
    for (const SizeT<int>& size : sizes) {
        const int w = size.width, h = size.height;
        const struct {
            std::vector<PointT<double>> pts;
            const char* what;
        } cases[] = {
            {closedPolygon({{-1e6, -1e6}, {1e6, -1e6}, {1e6, 1e6}, {-1e6, 1e6}}), "square at 1e6"},
            {closedPolygon({{-1e6, -1e6}, {1e6 + 3, 30}, {-999999, 1e6}}), "triangle at 1e6"},
            {star(w / 2.0, h / 2.0, 1e6), "star at 1e6, the image in its doubly wound centre"},
            {closedPolygon({{-3e5, 20}, {-1e6, -1e6}, {1e6, -2e5}, {2e5, 1e6}, {-7e5, 9e5}}), "concave at 1e6"},
            {closedPolygon({{-2e9, -2e9}, {2e9, -2e9}, {2e9, 2e9}, {-2e9, 2e9}}), "square at 2e9"},
            {closedPolygon({{-1e12, -3e11}, {5e11, 1e12}, {1e12, -1e12}}), "triangle beyond any int"},
        };
        for (const auto& c : cases) {
            for (bool aa : {false, true}) {
                DS::DataChannel mask = channel(w, h);
                std::vector<uint8_t> edge;
                const RectT<int> changed = FillSelectionPolylines(mask, c.pts, aa, edge, nullptr);
                EXPECT_EQ(changed, mask.bounds()) << c.what << " " << w << "x" << h << " aa " << aa;
                const std::vector<uint8_t> got = pixels(mask);
                EXPECT_EQ(std::count(got.begin(), got.end(), uint8_t(255)), ptrdiff_t(got.size()))
                    << c.what << " " << w << "x" << h << " aa " << aa;
                EXPECT_LE(edge.size(), scratchBound(w, h)) << c.what;
            }
        }
    }
}

// Polygons with far vertices whose edges run across the image: every pixel farther than one and a
// half pixels from the outline is 255 inside and 0 outside (Qt's point-in-polygon test, nonzero
// winding), the pixels near it are hard without antialiasing, and with antialiasing the coverage
// adds up to the area of the polygon within the image (clipped and measured in the test).
TEST(SelectionFill, FarPolygonsAcrossTheImageFollowTheirGeometry)
{
    const SizeT<int> sizes[] = {{1, 1}, {10, 10}, {65, 63}, {64, 64}};
    for (const SizeT<int>& size : sizes) {
        const int w = size.width, h = size.height;
        const struct {
            std::vector<PointT<double>> pts;
            const char* what;
            bool simple;
        } cases[] = {
            {closedPolygon({{-2e6, -2e6}, {5, 5}, {2e6, -2e6}}), "V from far above", true},
            {closedPolygon({{-1e6, 20}, {1e6, 31}, {30, 1e6}}), "edge across, nearly level", true},
            {closedPolygon({{-1e6, -4e5}, {40, 30}, {-1e6, 6e5}}), "wedge from the left, apex inside", true},
            {closedPolygon({{1e6, -1e6}, {20, 25}, {1e6 + 7, 1e6}}), "wedge from the right", true},
            {closedPolygon({{-1e6, 1e6}, {33, 9}, {1e6, 1e6}}), "wedge from below", true},
            {closedPolygon({{-2e9, 10}, {2e9, 50}, {-2e9, 61}}), "wedge at 2e9", true},
            {closedPolygon({{-1e6, -1e6}, {1e6, 1e6}, {1e6, -1e6}, {-1e6, 1e6}}), "far figure eight", false},
        };
        for (const auto& c : cases) {
            const QPolygonF poly = centrePolygon(c.pts);
            for (bool aa : {false, true}) {
                DS::DataChannel mask = channel(w, h);
                std::vector<uint8_t> edge;
                FillSelectionPolylines(mask, c.pts, aa, edge, nullptr);
                EXPECT_LE(edge.size(), scratchBound(w, h)) << c.what;
                const std::vector<uint8_t> got = pixels(mask);
                double sum = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const QPointF centre(x + 0.5, y + 0.5);
                        const uint8_t v = got[size_t(y) * w + x];
                        sum += v / 255.0;
                        if (outlineDistance(poly, centre) > 1.5)
                            ASSERT_EQ(v, poly.containsPoint(centre, Qt::WindingFill) ? 255 : 0)
                                << c.what << " " << w << "x" << h << " aa " << aa << " at " << x << "," << y;
                        else if (!aa)
                            ASSERT_TRUE(v == 0 || v == 255) << c.what << " at " << x << "," << y;
                    }
                if (aa && c.simple) {
                    // The soft edge's error stays within a tenth of a pixel per pixel of outline.
                    const double area = clippedArea(poly, w, h);
                    EXPECT_NEAR(sum, area, 1.0 + 0.1 * 2 * (w + h)) << c.what << " " << w << "x" << h;
                }
            }
        }
    }
}

// Filling within a clip gives, inside the clip, exactly the pixels of a fill of the whole polygon:
// outlines leaving and re-entering on every side, self-crossings outside the clip, clips on and
// across tile borders, with and without antialiasing; the scratch raster stays the clip's size.
TEST(SelectionFill, AClippedPolygonFillHoldsThePixelsOfTheWholeFill)
{
    const int O = 192;  // the clip's corner, on a tile border of the mask
    const SizeT<int> sizes[] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {65, 63}, {130, 129}};
    uint32_t seed = 12345;
    auto rnd = [&](int lo, int hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + int((seed >> 8) % uint32_t(hi - lo + 1));
    };
    for (const SizeT<int>& size : sizes) {
        const int w = size.width, h = size.height;
        const double L = O, T = O, R = O + w, B = O + h, cx = O + w / 2.0, cy = O + h / 2.0;
        std::vector<std::pair<std::vector<PointT<double>>, std::string>> cases = {
            {closedPolygon({{L - 100, T - 80}, {R + 120, cy}, {L - 60, B + 90}}), "around"},
            {closedPolygon({{L - 150, cy - 3}, {cx, cy}, {L - 150, cy + 4}}), "spike from the left"},
            {closedPolygon({{R + 150, cy - 5}, {cx, cy + 1}, {R + 150, cy + 2}}), "spike from the right"},
            {closedPolygon({{cx - 4, T - 150}, {cx + 1, cy}, {cx + 3, T - 150}}), "spike from above"},
            {closedPolygon({{cx - 2, B + 150}, {cx, cy - 1}, {cx + 6, B + 150}}), "spike from below"},
            {star(cx, cy, 1.5 * std::max(w, h) + 20), "star crossing outside"},
            {closedPolygon({{L - 80, T - 80}, {R + 80, B + 80}, {R + 80, T - 80}, {L - 80, B + 80}}), "figure eight"},
            {closedPolygon({{L - 20, T - 40}, {R + 20, T - 40}, {R + 20, cy}, {L + 2 * w / 3.0, cy},
                            {L + 2 * w / 3.0, T - 10}, {L + w / 3.0, T - 10}, {L + w / 3.0, cy}, {L - 20, cy}}),
             "comb across the top"},
            {closedPolygon({{L - 60, T + 10}, {R + 60, T + 11}, {R + 60, T + 12}, {L - 60, T + 13}}),
             "band nearly level"},
            // Out and back along nearly the same line: pockets between the two outlines.
            {closedPolygon({{L - 120, T - 100}, {R + 3, B + 2}, {L - 120, T - 99}, {L - 140, B + 90}}), "retrace"},
        };
        // A lasso: a wobbly ring about the clip.
        {
            std::vector<PointT<double>> ring;
            const double r = std::max(w, h) * 0.6 + 12;
            for (int k = 0; k < 200; ++k) {
                const double a = k * 2 * M_PI / 200;
                const double rr = r * (1 + 0.3 * std::sin(5 * a));
                ring.push_back({std::round(cx + rr * std::cos(a)), std::round(cy + rr * std::sin(a))});
            }
            cases.emplace_back(closedPolygon(ring), "lasso ring");
        }
        // Random self-crossing polygons around the clip.
        for (int k = 0; k < 12; ++k) {
            std::vector<PointT<double>> pts;
            const int n = rnd(3, 14);
            for (int i = 0; i < n; ++i) pts.push_back({double(rnd(O - 160, O + w + 160)), double(rnd(O - 160, O + h + 160))});
            cases.emplace_back(closedPolygon(pts), "random " + std::to_string(k));
        }
        for (const auto& c : cases) {
            for (bool aa : {false, true}) {
                DS::DataChannel whole = channel(2 * O + w, 2 * O + h);
                std::vector<uint8_t> edge;
                const RectT<int> wholeChanged = FillSelectionPolylines(whole, c.first, aa, edge, nullptr);
                DS::DataChannel part = channel(2 * O + w, 2 * O + h);
                const RectT<int> clip(O, O, O + w, O + h);
                std::vector<uint8_t> scratch;
                const RectT<int> changed = FillSelectionPolylines(part, c.first, aa, scratch, nullptr, clip);
                const RectT<int> expected = wholeChanged & clip;
                if (expected.isEmpty())
                    EXPECT_TRUE(changed.isEmpty()) << c.second;
                else
                    EXPECT_EQ(changed, expected) << c.second;
                EXPECT_LE(scratch.size(), scratchBound(w, h)) << c.second;
                std::vector<uint8_t> a(size_t(w) * h), b(size_t(w) * h);
                DS::getData(whole, clip, a.data(), unsigned(w));
                DS::getData(part, clip, b.data(), unsigned(w));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        ASSERT_EQ(int(b[size_t(y) * w + x]), int(a[size_t(y) * w + x]))
                            << c.second << " " << w << "x" << h << " aa " << aa << " at " << x << "," << y;
                // Nothing outside the clip is written.
                const std::vector<uint8_t> all = pixels(part);
                EXPECT_EQ(std::count(all.begin(), all.end(), uint8_t(0)) + ptrdiff_t(b.size()) -
                              std::count(b.begin(), b.end(), uint8_t(0)),
                          ptrdiff_t(all.size()))
                    << c.second;
            }
        }
    }
}

// Lassos over a large image that run 50 pixels past its left and top edges, crossing themselves
// there and inside: the image holds exactly the pixels of the same lasso filled, moved, into a
// mask that holds it whole (antialiased, up to the rounding of the moved coordinates). Among them a ring wound once each way, whose hole (winding number
// zero, yet closed off by the outline) reaches past the image's edges and stays filled.
TEST(SelectionFill, ALassoPartlyOutsideALargeImageGivesThePixelsOfTheWholeFill)
{
    const int w = 4000, h = 3000, pad = 100;
    std::vector<std::pair<std::vector<PointT<double>>, std::string>> cases = {
        {closedPolygon({{-50, -50}, {3000, -50}, {3000, 2000}, {-50, 2000}, {-50, -50}, {-30, -30}, {-30, 1500},
                        {2500, 1500}, {2500, -30}, {-30, -30}}),
         "ring wound each way, its hole past the edges"},
        {closedPolygon({{-50, -50}, {3900, 2900}, {3900, -50}, {-50, 2900}}), "figure eight from beyond the corner"},
        {closedPolygon({{-50, 700}, {1800, -50}, {3100, 1600}, {-50, 1400}, {1200, -50}, {2600, 2800}}),
         "self-crossing star past two edges"},
    };
    {
        std::vector<PointT<double>> ring;
        for (int k = 0; k < 720; ++k) {
            // Twice around, the second turn smaller and shifted: the turns cross each other.
            const double a = k * 4 * M_PI / 720;
            const double r = (k < 360 ? 1400.0 : 1100.0) * (1 + 0.25 * std::sin(7 * a));
            const double cx = k < 360 ? 1300 : 1000, cy = k < 360 ? 1200 : 1000;
            ring.push_back({std::max(-50.0, std::round(cx + r * std::cos(a))),
                            std::max(-50.0, std::round(cy + r * std::sin(a)))});
        }
        cases.emplace_back(closedPolygon(ring), "wobbly lasso twice around");
    }
    for (const auto& c : cases) {
        std::vector<PointT<double>> moved = c.first;
        for (PointT<double>& p : moved) p = {p.x + pad, p.y + pad};
        for (bool aa : {false, true}) {
            DS::DataChannel image = channel(w, h);
            std::vector<uint8_t> edge;
            const RectT<int> changed = FillSelectionPolylines(image, c.first, aa, edge, nullptr);
            DS::DataChannel whole = channel(w + 2 * pad, h + 2 * pad);
            const RectT<int> wholeChanged = FillSelectionPolylines(whole, moved, aa, edge, nullptr);
            EXPECT_EQ(changed, wholeChanged.translated(-pad, -pad) & image.bounds()) << c.second;
            std::vector<uint8_t> ref(size_t(w) * h);
            DS::getData(whole, RectT<int>(pad, pad, pad + w, pad + h), ref.data(), unsigned(w));
            const std::vector<uint8_t> got = pixels(image);
            // Antialiased, a sample lying on an edge may fall the other way at the moved
            // coordinates (their rounding differs): a level or two of the 81 samples.
            const int tolerance = aa ? 7 : 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_LE(std::abs(int(got[size_t(y) * w + x]) - int(ref[size_t(y) * w + x])), tolerance)
                        << c.second << " aa " << aa << " at " << x << "," << y << ": "
                        << int(got[size_t(y) * w + x]) << " against " << int(ref[size_t(y) * w + x]);
        }
    }
    // The ring's hole is selected: a pixel of it within the image.
    DS::DataChannel image = channel(w, h);
    std::vector<uint8_t> edge;
    FillSelectionPolylines(image, cases[0].first, false, edge, nullptr);
    EXPECT_EQ(channelAt(image, 5, 5), 255);
    EXPECT_EQ(channelAt(image, 1000, 1000), 255);
}

TEST(SelectionFill, APolygonWithAPointThatIsNotANumberWritesNothing)
{
    DS::DataChannel mask = channel(16, 16);
    std::vector<uint8_t> edge;
    const double nan = std::nan("");
    EXPECT_TRUE(FillSelectionPolylines(mask, {{1, 1}, {nan, 3}, {9, 12}, {1, 1}}, true, edge, nullptr).isEmpty());
    EXPECT_TRUE(
        FillSelectionPolylines(mask, {{1, 1}, {HUGE_VAL, 3}, {9, 12}, {1, 1}}, false, edge, nullptr).isEmpty());
    const std::vector<uint8_t> got = pixels(mask);
    EXPECT_EQ(std::count(got.begin(), got.end(), uint8_t(0)), ptrdiff_t(got.size()));
}

TEST(SelectionFill, FeatherIsTheLandedBlurAndFollowsTheNormalProfile)
{
    // Far from the border: the mask is blurred in place.
    const int f = 4;
    DS::DataChannel mask = channel(200, 120);
    const RectT<int> changed = FillSelectionRect(mask, {50, 40, 150, 80}, nullptr);
    DS::DataChannel reference(mask);
    const RectT<int> grown = FeatherSelectionMask(mask, changed, f, nullptr);
    EXPECT_EQ(grown, RectT<int>(50 - 3 * f, 40 - 3 * f, 150 + 3 * f, 80 + 3 * f));
    DS::Bluring_CLT<unsigned char>(reference, reference, PointT<float>{float(f), float(f)}, grown, reference.bounds(),
                                   nullptr, true);
    EXPECT_EQ(pixels(mask), pixels(reference));
    // Across the left edge, in the middle row: 255 x (1 - Phi((x + 0.5 - 50) / f)).
    for (int x = 50 - 3 * f; x < 50 + 3 * f; ++x) {
        const double z = (x + 0.5 - 50) / f;
        const double expected = 255.0 * 0.5 * std::erfc(-z / std::sqrt(2.0));
        EXPECT_NEAR(channelAt(mask, x, 60), expected, 255 * 0.03) << x;
    }

    // Near the border: what lies outside the image counts as unselected, as in a padded image.
    const int g = 10;
    DS::DataChannel edgeMask = channel(100, 100);
    const RectT<int> near = FillSelectionRect(edgeMask, {5, 20, 60, 70}, nullptr);
    const RectT<int> out = FeatherSelectionMask(edgeMask, near, g, nullptr);
    EXPECT_EQ(out, RectT<int>(0, 0, 90, 100));
    const int pad = 3 * g;
    DS::DataChannel padded = channel(100 + 2 * pad, 100 + 2 * pad);
    FillSelectionRect(padded, {5.0 + pad, 20.0 + pad, 60.0 + pad, 70.0 + pad}, nullptr);
    DS::Bluring_CLT<unsigned char>(padded, padded, PointT<float>{float(g), float(g)}, padded.bounds(),
                                   padded.bounds(), nullptr, true);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_NEAR(channelAt(edgeMask, x, y), channelAt(padded, x + pad, y + pad), 1) << x << "," << y;
    // The border column fades: it is not the hard edge replicated.
    EXPECT_LT(channelAt(edgeMask, 0, 45), 200);
}

TEST(SelectionFill, CreateModesCombineAsATable)
{
    // Existing selection: columns 0..9 of a 20 x 1 raster at document offset (2, 0), values 255;
    // the new shape covers document columns 8..15 at 255 and column 16 at 128.
    struct Case {
        eSelectionCombine mode;
        bool keep;
        // Expected document columns 0..19.
        int expect[20];
    };
    const Case cases[] = {
        {CombineNew, false, {0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 128, 0, 0, 0}},
        {CombineInclude, true, {0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 128, 0, 0, 0}},
        {CombineExclude, true, {0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {CombineIntersect, true, {0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        DS::DataChannel raster = channel(20, 1);
        const uint8_t full = 255, half = 128;
        raster.fillRect(RectT<int>(0, 0, 10, 1), &full);
        const PointT<int> offset(2, 0);
        DS::DataChannel mask = channel(20, 1);
        mask.fillRect(RectT<int>(8, 0, 16, 1), &full);
        mask.fillRect(RectT<int>(16, 0, 17, 1), &half);
        if (!c.keep) raster.fillRect(raster.bounds(), nullptr);
        CombineSelectionMask(raster, c.keep ? offset : PointT<int>(0, 0), mask, RectT<int>(8, 0, 17, 1), c.mode,
                             c.keep, RectT<int>(2, 0, 12, 1));
        const PointT<int> o = c.keep ? offset : PointT<int>(0, 0);
        for (int x = 0; x < 20; ++x) {
            const int rx = x - o.x;
            const int v = rx >= 0 && rx < 20 ? channelAt(raster, rx, 0) : 0;
            EXPECT_NEAR(v, c.expect[x], 1) << "mode " << c.mode << " column " << x;
        }
    }
    // Include over a half-selected pixel: 128 + 128 - 128 x 128 / 255.
    DS::DataChannel a = channel(1, 1), b = channel(1, 1);
    const uint8_t half = 128;
    a.fillRect(a.bounds(), &half);
    b.fillRect(b.bounds(), &half);
    CombineSelectionMask(a, PointT<int>(0, 0), b, RectT<int>(0, 0, 1, 1), CombineInclude, true, RectT<int>());
    EXPECT_NEAR(channelAt(a, 0, 0), 128 + 128 - 128.0 * 128 / 255, 1);
}

}  // namespace SelectionFillTestLocal
