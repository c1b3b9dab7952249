// The selection tools' shape fills beside QPainter filling the same shapes into an 8-bit image
// (aliased and antialiased), at a photo's size.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <vector>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/DataChannel.h"
#include "document/tools/selection/SelectionFill.h"

namespace DS = Nemro::DataStorage;
using namespace Nemro::Document::Tool;

namespace {

constexpr int W = 4000, H = 3000;

// The radius alternates between 900 (even i) and 1350 (odd i) around (2000, 1500), so the 200
// spikes reach y from about 150 to 2850 and stay inside the image.
std::vector<PointT<double>> star()
{
    std::vector<PointT<double>> pts;
    for (int i = 0; i < 400; ++i) {
        const double a = i * 2 * M_PI / 400, r = (i % 2 ? 0.45 : 0.3) * H;
        pts.emplace_back(W / 2 + r * std::cos(a), H / 2 + r * std::sin(a));
    }
    // Repeats the first vertex, which makes 401 points and an explicitly closed outline.
    pts.push_back(pts.front());
    return pts;
}

void EllipseFill(benchmark::State& state)
{
    const bool aa = state.range(0) != 0;
    DS::DataChannel mask(SizeT<int>(W, H), DS::TypeUInt8);
    for (auto _ : state) {
        // The refill is timed too, as img.fill(0) is in the QPainter counterpart.
        mask.fillRect(mask.bounds(), nullptr);
        benchmark::DoNotOptimize(FillSelectionEllipse(mask, RectT<double>(100.3, 80.7, W - 90.2, H - 60.4), aa, nullptr));
    }
}
BENCHMARK(EllipseFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void EllipseQPainter(benchmark::State& state)
{
    QImage img(W, H, QImage::Format_Grayscale8);
    for (auto _ : state) {
        img.fill(0);
        // Created inside the loop so that its destructor ends painting before the next iteration
        // fills the image; its setup is therefore timed.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, state.range(0) != 0);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // QRectF takes width and height where RectT above takes right and bottom: 100.3 + 3809.5 =
        // 3909.8 = W - 90.2, and 80.7 + 2858.9 = 2939.6 = H - 60.4, so both ellipses match.
        p.drawEllipse(QRectF(100.3, 80.7, W - 190.5, H - 141.1));
    }
}
BENCHMARK(EllipseQPainter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void PolygonFill(benchmark::State& state)
{
    const bool aa = state.range(0) != 0;
    const auto pts = star();
    DS::DataChannel mask(SizeT<int>(W, H), DS::TypeUInt8);
    // Outlives the iterations, so any capacity it gains is kept between fills.
    std::vector<uint8_t> edge;
    for (auto _ : state) {
        mask.fillRect(mask.bounds(), nullptr);
        benchmark::DoNotOptimize(FillSelectionPolylines(mask, pts, aa, edge, nullptr));
    }
}
BENCHMARK(PolygonFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void PolygonQPainter(benchmark::State& state)
{
    QPolygonF poly;
    for (const auto& p : star()) poly << QPointF(p.x, p.y);
    QImage img(W, H, QImage::Format_Grayscale8);
    for (auto _ : state) {
        img.fill(0);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, state.range(0) != 0);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The star never crosses itself, so the odd-even rule would cover the same area.
        p.drawPolygon(poly, Qt::WindingFill);
    }
}
BENCHMARK(PolygonQPainter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
