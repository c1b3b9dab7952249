// Text layer rendering, tile by tile through the thread's paint storage: a text of 40 lines of
// about 2,600 pixels at 12 points and 300 dpi (50-pixel glyphs) on an RGB 8-bit plane.
//
//   BM_TextLayerWhole/<angle>/<scale %>   the whole text rendered (a first render, a transform)
//   BM_TextLayerBand/<angle>/<scale %>    a band of three lines through the middle rendered again
//                                         (what a keystroke asks for)
//   BM_TextLayerBoxedWhole, BM_TextLayerBoxedBand   the same in a fixed box four fifths of the
//                                         text's height, so that the drawing is clipped to the box
//
//   BM_TextMarkupCheck/<paragraphs>   the bounds check of stored or pasted markup (our writer's
//                                     markup of paragraphs of styled runs)
//   BM_TextMarkupImport/<paragraphs>  beside it, the toolkit's import of the same markup, which
//                                     the check runs before
//
// Angle 0 at 100 % is the plain road; the others draw the turned or scaled text in mapped tiles.
#include <benchmark/benchmark.h>

#include <cmath>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include "document/layers/TextLayer.h"
#include "document/layers/TextMarkupBounds.h"

namespace {

using namespace Nemro;
using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;
using TextBenchHolder = TextLayer::sDataHolder;

SharedPtr<TextBenchHolder> textBenchHolder(float angle, double scale, bool boxed)
{
    static int argc = 1;
    static char name[] = "bench_text_layer";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
    static const QString family = QFontDatabase::applicationFontFamilies(
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))).value(0);
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("Line %1 of a long text, quite wide, with ink gjpqy and more words to pass the tiles of the storage").arg(i);
    SharedPtr<TextBenchHolder> h(new TextBenchHolder);
    TextBenchHolder* d = h.exclusiveData();
    QFont font(family);
    font.setPointSizeF(12);
    d->document->setDefaultFont(font);
    d->document->setDocumentMargin(0);
    d->document->setPlainText(lines.join('\n'));
    d->SetDPI(Detail::PointT<double>(300, 300));
    d->UpdateAntialias();
    if (boxed) {
        const int width = int(std::ceil(d->document->idealWidth()));
        d->document->setTextWidth(width);
        d->boxSize = {width, int(0.8 * d->document->size().height())};
    }
    d->angle = angle;
    d->scale = {scale, scale};
    d->rasterPlane = DS::PixelPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8,
                                    Detail::SizeT<int>(0, 0));
    return h;
}

void textBenchRender(benchmark::State& state, bool band, bool boxed = false)
{
    SharedPtr<TextBenchHolder> h = textBenchHolder(float(state.range(0)), state.range(1) / 100.0, boxed);
    TextBenchHolder* d = h.exclusiveData();
    QAbstractTextDocumentLayout::PaintContext context;
    d->UpdateRasterPlane(Detail::tRegion<int>(), Detail::SizeT<int>(0, 0), context, nullptr);
    const Detail::SizeT<int> B = d->BoundsSize();
    const int line = int(d->document->size().height()) / 40;
    const Detail::tRegion<int> region =
        band ? Detail::tRegion<int>(Detail::RectT<int>(0, 19 * line, B.width, 22 * line)) : Detail::tRegion<int>();
    for (auto _ : state) {
        QAbstractTextDocumentLayout::PaintContext c;
        d->UpdateRasterPlane(region, Detail::SizeT<int>(0, 0), c, nullptr);
        benchmark::ClobberMemory();
    }
    state.counters["plane_Mpx"] = double(d->rasterPlane.width()) * d->rasterPlane.height() / 1e6;
}

void BM_TextLayerWhole(benchmark::State& state) { textBenchRender(state, false); }
void BM_TextLayerBand(benchmark::State& state) { textBenchRender(state, true); }
void BM_TextLayerBoxedWhole(benchmark::State& state) { textBenchRender(state, false, true); }
void BM_TextLayerBoxedBand(benchmark::State& state) { textBenchRender(state, true, true); }
BENCHMARK(BM_TextLayerWhole)->Args({0, 100})->Args({23, 100})->Args({90, 100})->Args({23, 170})->Args({23, 60})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLayerBand)->Args({0, 100})->Args({23, 100})->Args({90, 100})->Args({23, 170})->Args({23, 60})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLayerBoxedWhole)->Args({0, 100})->Args({23, 100})->Args({90, 100})->Args({23, 170})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLayerBoxedBand)->Args({0, 100})->Args({23, 100})->Args({90, 100})->Args({23, 170})
    ->Unit(benchmark::kMillisecond);

// Our writer's markup of `paragraphs` paragraphs, each of three styled runs.
QString textBenchMarkup(int paragraphs)
{
    SharedPtr<TextBenchHolder> h = textBenchHolder(0, 1, false);
    QTextDocument& d = *h.exclusiveData()->document;
    QString html;
    for (int i = 0; i < paragraphs; ++i)
        html += QStringLiteral("<p style=\"margin-top:4px; line-height:120%\">Paragraph %1 <b>bold words</b> and "
                               "<span style=\"color:#336699; font-size:18pt\">a larger run</span> to end it.</p>").arg(i);
    d.setHtml(html);
    return d.toHtml();
}

void BM_TextMarkupCheck(benchmark::State& state)
{
    const QString html = textBenchMarkup(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(TextMarkupWithinBounds(html));
    state.counters["markup_kB"] = double(html.size()) * 2 / 1024;
    state.counters["within"] = TextMarkupWithinBounds(html) ? 1 : 0;
}

void BM_TextMarkupImport(benchmark::State& state)
{
    const QString html = textBenchMarkup(int(state.range(0)));
    for (auto _ : state) {
        QTextDocument d;
        d.setHtml(html);
        benchmark::DoNotOptimize(d.characterCount());
    }
}
BENCHMARK(BM_TextMarkupCheck)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextMarkupImport)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
