// Text layers rendered with a pinned font (DejaVu Sans from fonts-dejavu-core): layout metrics
// and coverage compared with the toolkit's own measurement and drawing, within tolerances.
#include <cmath>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTextBlock>
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "document/layers/TextLayer.h"
#include "support/FontFaces.h"

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its pattern caches for the life of the process (its allocations are not
// freed at exit); LeakSanitizer ignores exactly those.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

namespace TextLayerTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using namespace Nemro::Document::TestHelpers;
using namespace Nemro::DataStorage;
using Holder = TextLayer::sDataHolder;
using Detail::PointT;
using Detail::tRegion;

namespace {


class TextLayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_document_layers";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);
        }
        static const QString added = Nemro::TestSupport::ApplicationFontFamily(Nemro::TestSupport::DejaVuSansFile);
        ASSERT_TRUE(Nemro::TestSupport::HaveFontFile(Nemro::TestSupport::DejaVuSansFile, added));
        family() = added;
    }
    static QString& family()
    {
        static QString f;
        return f;
    }

    // A holder at 300 dpi with the pinned font at `points`, in an RGB 8-bit plane.
    static SharedPtr<Holder> holder(const QString& text, double points)
    {
        SharedPtr<Holder> h(new Holder);
        Holder* d = h.exclusiveData();
        QFont font(family());
        font.setPointSizeF(points);
        d->document->setDefaultFont(font);
        d->document->setDocumentMargin(0);
        d->document->setPlainText(text);
        d->SetDPI(PointT<double>(300, 300));
        d->UpdateAntialias();
        d->rasterPlane = PixelPlane(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, ISize(0, 0));
        return h;
    }

    static void render(Holder& h, tRegion<int>* changed = nullptr)
    {
        QAbstractTextDocumentLayout::PaintContext context;
        h.UpdateRasterPlane(tRegion<int>(), ISize(0, 0), context, changed);
    }

    static int64_t coverage(const PixelPlane& plane)
    {
        const TestSupport::DenseChannel a = TestSupport::DenseChannel::fromChannel(*plane.channelReadOnly(Alpha));
        int64_t sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) sum += a.value<uint8_t>(x, y);
        return sum;
    }
};

TEST_F(TextLayerTest, ResolutionAndLayoutMetrics)
{
    SharedPtr<Holder> h = holder("Hello", 12);
    EXPECT_EQ(h->paintDevice.dotsPerMeterX(), 11811);
    EXPECT_EQ(h->paintDevice.dotsPerMeterY(), 11811);
    // 12 points at 300 dpi are 50 pixels.
    QFont font(family());
    font.setPixelSize(50);
    const QFontMetricsF fm(font);
    const Detail::SizeT<int> size = h->BoundsSize();
    EXPECT_NEAR(size.width, fm.horizontalAdvance("Hello"), 3);
    EXPECT_NEAR(size.height, fm.height(), 3);
    EXPECT_EQ(h->ContentSize(), size);

    // Setting the same resolution again changes nothing.
    const qint64 key = h->paintDevice.cacheKey();
    h.exclusiveData()->SetDPI(PointT<double>(300, 300));
    EXPECT_EQ(h->paintDevice.cacheKey(), key);
}

TEST_F(TextLayerTest, LongFreeTextIsLimited)
{
    SharedPtr<Holder> h = holder(QString(600, QChar('W')), 24);
    EXPECT_EQ(h->BoundsSize().width, 16000);
    EXPECT_EQ(h->ContentSize().width, 16000);
    h.exclusiveData()->boxSize = {300, 100};
    EXPECT_EQ(h->BoundsSize(), Detail::SizeT<int>(300, 100));
    EXPECT_EQ(h->ContentSize(), Detail::SizeT<int>(300, 100));
    h.exclusiveData()->boxSize = {-300, 100};
    EXPECT_EQ(h->BoundsSize().width, 16000) << "a switched-off box counts as no box";
}

TEST_F(TextLayerTest, RenderingCoverageMatchesThePainter)
{
    // The short text is one plain tile; the long one is wider than the paint storage and is
    // drawn in mapped tiles.
    for (const QString& text : {QString("Quorvane"), QString("Quorvane layers ").repeated(6)}) {
    SCOPED_TRACE(text.size());
    SharedPtr<Holder> h = holder(text, 12);
    Holder* d = h.exclusiveData();
    tRegion<int> changed;
    render(*d, &changed);
    const Detail::SizeT<int> B = d->BoundsSize();
    EXPECT_EQ(d->rasterPlane.width() % 64, 0);
    EXPECT_GE(d->rasterPlane.width(), B.width);
    EXPECT_EQ(changed.BoundsBox(), IRect(0, 0, B.width, B.height)) << "a first render changes the text rectangle";

    // Reference: the painter drawing the same text with the same font on an image of the
    // same resolution.
    QImage ref(d->rasterPlane.width(), d->rasterPlane.height(), QImage::Format_ARGB32);
    ref.fill(0);
    ref.setDotsPerMeterX(11811);
    ref.setDotsPerMeterY(11811);
    {
        QPainter p(&ref);
        QFont font(family());
        font.setPointSizeF(12);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, 0, B.width, B.height), Qt::AlignLeft | Qt::AlignTop, text);
    }
    int64_t refSum = 0;
    for (int y = 0; y < ref.height(); ++y)
        for (int x = 0; x < ref.width(); ++x) refSum += qAlpha(ref.pixel(x, y));
    const int64_t mine = coverage(d->rasterPlane);
    EXPECT_GT(refSum, 0);
    EXPECT_NEAR(double(mine), double(refSum), 0.05 * double(refSum));
    EXPECT_EQ(At8(*d->rasterPlane.channelReadOnly(Red), 0, 0), 0) << "text without a colour of its own is black";
    if (text.size() > 20) {
        EXPECT_GT(B.width, 2048);
    }
    }
}

TEST_F(TextLayerTest, EmptyTextClearsThePlane)
{
    SharedPtr<Holder> h = holder("x", 12);
    Holder* d = h.exclusiveData();
    render(*d);
    ASSERT_GT(coverage(d->rasterPlane), 0);
    d->document->setPlainText(QString());
    // An empty document lays out nothing wide: the whole plane becomes transparent.
    ASSERT_LT(d->BoundsSize().width, 1);
    tRegion<int> changed;
    render(*d, &changed);
    EXPECT_EQ(coverage(d->rasterPlane), 0);
    EXPECT_EQ(changed.BoundsBox(), d->rasterPlane.bounds());
}

TEST_F(TextLayerTest, RotationAndScaleTransforms)
{
    BufferMgr mgr;
    auto* layer = new TextLayer;
    shared_ptr<Layer> handle(layer);
    layer->SetDataHolder(holder("Text", 12));
    const DocumentFrame doc = RgbDocument(ISize(1000, 1000));
    layer->InitValidation(&doc);
    render(*layer->rwDataHolder().exclusiveData());
    const int64_t before = coverage(layer->RasterPlane());

    sDocXForm rot = layer->GetXForm(mgr, true);
    rot.angle = 30;
    rot.UpdateMatrices();
    TextLayer rotated(*layer);
    rotated.Transform(layer, rot, doc.Size(), mgr, XFormStrategies(), nullptr);
    EXPECT_FLOAT_EQ(rotated.DataHolder()->angle, 30);
    EXPECT_EQ(rotated.DataHolder()->scale, PointT<double>(1, 1));
    EXPECT_NEAR(double(coverage(rotated.RasterPlane())), double(before), 0.08 * double(before))
        << "a rotation keeps the amount of ink";
    EXPECT_EQ(layer->DataHolder()->angle, 0) << "the source is untouched";

    sDocXForm sc = layer->GetXForm(mgr, true);
    sc.scale = {2, 2};
    sc.UpdateMatrices();
    TextLayer scaled(*layer);
    scaled.Transform(layer, sc, doc.Size(), mgr, XFormStrategies(), nullptr);
    EXPECT_NEAR(scaled.DataHolder()->scale.x, 2, 1e-9);
    EXPECT_NEAR(scaled.DataHolder()->scale.y, 2, 1e-9);
    EXPECT_NEAR(double(coverage(scaled.RasterPlane())), 4.0 * double(before), 0.12 * 4.0 * double(before));
}

// A flipped and skewed transform folds into the text's own parameters so that the text draws
// with the product of its transform and the applied one (the skew keeps its side under a flip).
TEST_F(TextLayerTest, FlippedAndSkewedTransformsDrawTheProduct)
{
    struct Case {
        float angle;
        PointT<double> scale, shear;
    };
    const Case cases[] = {{0, {-1, 1}, {0, 0.4}}, {0, {1, -1}, {0, 0.4}}, {0, {-1, 1}, {0.4, 0}},
                          {90, {-1, 1}, {0, 0.4}}, {30, {1, -1}, {0, -0.3}}};
    BufferMgr mgr;
    auto* layer = new TextLayer;
    shared_ptr<Layer> handle(layer);
    layer->SetDataHolder(holder("Text", 12));
    const DocumentFrame doc = RgbDocument(ISize(1000, 1000));
    layer->InitValidation(&doc);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " scale " << c.scale.x << ", " << c.scale.y
                                        << " shear " << c.shear.x << ", " << c.shear.y);
        sDocXForm xf = layer->GetXForm(mgr, true);
        xf.angle = c.angle;
        xf.scale = c.scale;
        xf.shear = c.shear;
        xf.UpdateMatrices();
        TextLayer moved(*layer);
        moved.Transform(layer, xf, doc.Size(), mgr, XFormStrategies(), nullptr);
        const tAffineTransform<double> got = moved.GetXForm(mgr, true).forward;
        // The source draws untransformed, so the product is the applied transform's linear part.
        EXPECT_NEAR(got.m11, xf.forward.m11, 1e-6);
        EXPECT_NEAR(got.m12, xf.forward.m12, 1e-6);
        EXPECT_NEAR(got.m21, xf.forward.m21, 1e-6);
        EXPECT_NEAR(got.m22, xf.forward.m22, 1e-6);
    }
}

TEST_F(TextLayerTest, HoldersAreCopiedOnWriteWithTheirOwnDocument)
{
    auto* layer = new TextLayer;
    shared_ptr<Layer> a(layer);
    layer->SetDataHolder(holder("abc", 12));
    shared_ptr<Layer> b = a;
    b.ExclusiveData();
    auto* copy = static_cast<TextLayer*>(b.get());
    EXPECT_EQ(copy->DataHolder().data(), layer->DataHolder().data());
    Holder* mine = copy->rwDataHolder().exclusiveData();
    EXPECT_NE(mine, layer->DataHolder().data());
    EXPECT_NE(mine->document, layer->DataHolder()->document);
    EXPECT_EQ(mine->document->toPlainText(), "abc");
    EXPECT_EQ(mine->BoundsSize(), layer->DataHolder()->BoundsSize()) << "the clone lays out at the same resolution";
    mine->document->setPlainText("changed");
    EXPECT_EQ(layer->DataHolder()->document->toPlainText(), "abc");
}

TEST_F(TextLayerTest, FixedBoxKeepsTextInsideTheBox)
{
    SharedPtr<Holder> h = holder("line one\nline two\nline three\nline four", 12);
    Holder* d = h.exclusiveData();
    d->document->setTextWidth(300);
    d->boxSize = {300, 100};
    ASSERT_GT(d->document->size().height(), 150);
    EXPECT_EQ(d->BoundsSize(), Detail::SizeT<int>(300, 100));
    render(*d);
    EXPECT_EQ(d->rasterPlane.size(), ISize(320, 128));
    const TestSupport::DenseChannel a = TestSupport::DenseChannel::fromChannel(*d->rasterPlane.channelReadOnly(Alpha));
    int64_t inside = 0, below = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) (y < 100 ? inside : below) += a.value<uint8_t>(x, y);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(below, 0) << "rows below the box never reach the plane";

    // Rotated, the painter is clipped to the box: the ink stays within the turned box.
    d->angle = 10;
    render(*d);
    const sDocXForm X = d->GetXForm(PointT<int>(0, 0));
    const TestSupport::DenseChannel r = TestSupport::DenseChannel::fromChannel(*d->rasterPlane.channelReadOnly(Alpha));
    int outside = 0;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            if (r.value<uint8_t>(x, y) < 128) continue;
            const PointT<double> c = X.inverse.map(PointT<double>(x + 0.5, y + 0.5));
            if (c.y > 100 + 2 || c.y < -2 || c.x < -2 || c.x > 302) ++outside;
        }
    EXPECT_EQ(outside, 0);
}

TEST_F(TextLayerTest, FreeTextKeepsItsPlaneUntilItShrinksEnough)
{
    auto lines = [](int n) {
        QStringList l;
        for (int i = 0; i < n; ++i) l << "x";
        return l.join('\n');
    };
    SharedPtr<Holder> h = holder(lines(17), 12);
    Holder* d = h.exclusiveData();
    d->document->setTextWidth(1000);
    render(*d);
    ASSERT_GT(d->BoundsSize().height, 900);
    ASSERT_LE(d->BoundsSize().height, 1024);
    EXPECT_EQ(d->rasterPlane.size(), ISize(1024, 1024));

    // 900 wide and about 870 high: the plane covers less than 1.6 times the text and stays.
    d->document->setPlainText(lines(15));
    d->document->setTextWidth(900);
    render(*d);
    EXPECT_EQ(d->rasterPlane.size(), ISize(1024, 1024));

    // 500 wide and under 512 high: the plane is made anew at 512 x 512.
    d->document->setPlainText(lines(8));
    d->document->setTextWidth(500);
    ASSERT_LE(d->BoundsSize().height, 512);
    render(*d);
    EXPECT_EQ(d->rasterPlane.size(), ISize(512, 512));
}

// A keystroke re-renders only the band of lines it changed. A long antialiased text re-rendered
// in a band through the middle of its lines gives there what a full render gives (plain and
// turned, where the band's tiles cut through lines); outside what the render reports as changed
// the plane keeps what it held.
TEST_F(TextLayerTest, BandRenderedAgainMatchesAFullRender)
{
    QStringList lines;
    for (int i = 0; i < 14; ++i) lines << QStringLiteral("Line %1 of a long text, quite wide, with ink gjpqy and more words to pass the tiles of the storage").arg(i);
    for (const float angle : {0.0f, 23.0f}) {
        SCOPED_TRACE(angle);
        SharedPtr<Holder> h = holder(lines.join('\n'), 12);
        Holder* d = h.exclusiveData();
        d->angle = angle;
        render(*d);
        const PixelPlane full = d->rasterPlane;
        const Detail::SizeT<int> B = d->BoundsSize();
        ASSERT_GT(B.width, 2048) << "wide enough for several tiles";
        const TestSupport::DenseChannel ref = TestSupport::DenseChannel::fromChannel(*full.channelReadOnly(Alpha));

        // The plane filled with a value no render gives, then a band of content rows from the
        // middle of the third line to the middle of the ninth re-rendered.
        PixelPlane marked(full.pixelFormat(FilterAll), full.size(), full.profile());
        marked.channelReadWrite(Alpha)->fillRect(marked.bounds(), nullptr);
        const uint8_t mark = 77;
        marked.channelReadWrite(Alpha)->fillRect(marked.bounds(), &mark);
        d->rasterPlane = marked;
        const double lineHeight = double(B.height) / lines.size();
        const int top = int(2.5 * lineHeight), bottom = int(8.5 * lineHeight);
        tRegion<int> changed;
        QAbstractTextDocumentLayout::PaintContext context;
        d->UpdateRasterPlane(tRegion<int>(IRect(0, top, B.width, bottom)), ISize(0, 0), context, &changed);
        ASSERT_EQ(d->rasterPlane.size(), full.size());
        ASSERT_FALSE(changed.isEmpty());
        const TestSupport::DenseChannel got = TestSupport::DenseChannel::fromChannel(*d->rasterPlane.channelReadOnly(Alpha));
        int worst = 0, kept = 0, outside = 0, inked = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                const int g = got.value<uint8_t>(x, y);
                if (changed.intersects(IRect(x, y, x + 1, y + 1))) {
                    worst = std::max(worst, std::abs(g - int(ref.value<uint8_t>(x, y))));
                    inked += ref.value<uint8_t>(x, y) > 0;
                } else {
                    ++outside;
                    kept += g == mark;
                }
            }
        EXPECT_GT(inked, 1000);
        EXPECT_LE(worst, 1) << "the re-rendered band differs from the full render";
        EXPECT_GT(outside, 0);
        EXPECT_EQ(kept, outside) << "pixels outside the changed region were touched";
    }
}

// A turned or scaled text larger than the paint storage in both directions, rendered tile by
// tile as the layer does, against the toolkit drawing the same document with the same transform
// in one go on one large image: every pixel agrees within one level, at the edges of the tiles
// (left, top, right, bottom) where they cut through glyphs as well as inside them. The glyphs
// are about 50 pixels on the plane, the size the toolkit draws from its glyph cache, and once
// larger (drawn as outlines). The tile grid is placed at the text's origin (a whole render) and
// at offsets of 63, 64 and 65 pixels (a render of the region from there on). A fixed box shorter
// than its text clips the drawing to the box, in the tiles and in the reference alike.
TEST_F(TextLayerTest, TurnedTextRenderedInTilesMatchesOneDrawingOfTheWhole)
{
    struct TiledTextCase {
        float angle;
        double scaleX, scaleY, points;
        bool boxed = false;
    };
    const TiledTextCase cases[] = {
        {23, 1, 1, 12}, {90, 1, 1, 12}, {180, 1, 1, 12}, {-37, 1, 1, 12},
        {0, 1.7, 1.7, 7}, {0, 0.6, 0.6, 20}, {23, 1.7, 1.7, 12}, {-37, 0.6, 1.7, 12},
        {23, 6, 6, 2.4}, {90, 6, 6, 2.4}, {-37, 4, 4, 3.6},
        // In a box shorter than the text: the drawing is clipped to the box on every tile.
        {23, 1, 1, 12, true}, {-37, 1.7, 0.6, 7, true}, {90, 1, 1, 12, true}, {180, 1, 1, 12, true},
        {-37, 1, 1, 12, true}, {0, 1.7, 1.7, 7, true}, {0, 0.6, 0.6, 20, true}, {23, 4, 4, 3.6, true},
    };
    // About 2600 plane pixels on each side before the turn, so that every case has at least two
    // rows and two columns of 2048-pixel tiles.
    constexpr double kTiledTextSide = 2600;
    for (const TiledTextCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " scale " << c.scaleX << " x " << c.scaleY
                                        << " points " << c.points << (c.boxed ? " in a box" : ""));
        QFont font(family());
        font.setPixelSize(int(std::lround(c.points * 300 / 72)));
        const QFontMetricsF fm(font);
        const QString word = QStringLiteral("Wavy gjpqy text ");
        const int words = int(std::ceil(kTiledTextSide / c.scaleX / fm.horizontalAdvance(word)));
        // A box keeps four fifths of the lines: a boxed text has a quarter more of them.
        const int lineCount = int(std::ceil(kTiledTextSide / c.scaleY / fm.lineSpacing() * (c.boxed ? 1.25 : 1)));
        QStringList lines;
        for (int i = 0; i < lineCount; ++i) lines << QStringLiteral("%1 ").arg(i) + word.repeated(words);
        SharedPtr<Holder> h = holder(lines.join('\n'), c.points);
        Holder* d = h.exclusiveData();
        d->angle = c.angle;
        d->scale = {c.scaleX, c.scaleY};
        if (c.boxed) {
            const int width = int(std::ceil(d->document->idealWidth()));
            d->document->setTextWidth(width);
            // The box's bottom edge cuts through the middle of a line, across its glyphs.
            const QTextBlock cut = d->document->findBlockByNumber(int(0.8 * lineCount));
            const QRectF line = d->document->documentLayout()->blockBoundingRect(cut);
            d->boxSize = {width, int(line.top() + line.height() / 2)};
        }
        render(*d);
        const Detail::SizeT<int> B = d->BoundsSize();
        const sDocXForm X = d->GetXForm(PointT<int>(0, 0));
        const Detail::RectT<double> T = X.ContentsToImage(Detail::RectT<double>(0, 0, B.width, B.height));
        ASSERT_GT(T.width(), 2048 + 256) << "tiles in both directions";
        ASSERT_GT(T.height(), 2048 + 256) << "tiles in both directions";

        // The reference: the whole document drawn once, with a margin on every side so that no
        // glyph starts outside the image.
        const int pad = 256;
        const PixelPlane& plane = d->rasterPlane;
        QImage ref(plane.width() + 2 * pad, plane.height() + 2 * pad, QImage::Format_ARGB32);
        ref.fill(0);
        ref.setDotsPerMeterX(11811);
        ref.setDotsPerMeterY(11811);
        {
            QPainter p(&ref);
            p.setCompositionMode(QPainter::CompositionMode_Plus);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            const tAffineTransform<double> m = X.forward * tAffineTransform<double>::translation(pad, pad);
            p.setTransform(QTransform(m.m11, m.m12, m.m21, m.m22, m.m31, m.m32));
            if (c.boxed) p.setClipRect(QRectF(0, 0, B.width, B.height));
            QAbstractTextDocumentLayout::PaintContext context;
            for (int g = 0; g < QPalette::NColorGroups; ++g)
                context.palette.setBrush(QPalette::ColorGroup(g), QPalette::Text, QBrush(Qt::black));
            d->document->documentLayout()->draw(&p, context);
        }
        const auto refAlpha = [&](int x, int y) { return qAlpha(ref.pixel(x + pad, y + pad)); };
        // Glyphs cross the top edge of the second row of tiles (at 2048) in many places.
        int crossing = 0;
        for (int x = 0; x < plane.width(); ++x) crossing += refAlpha(x, 2047) > 0 && refAlpha(x, 2048) > 0;
        EXPECT_GT(crossing, 100);

        // The box clips without antialiasing: a pixel whose centre lies on the box's edge falls
        // inside or outside by the rounding of the clip's outline, which must not depend on the
        // tile the pixel lies in. Count the inked pixels of the reference next to the box's edges,
        // so that a case whose glyphs miss the edges cannot pass unseen.
        int nearEdge = 0;
        if (c.boxed) {
            for (int y = 0; y < plane.height(); ++y)
                for (int x = 0; x < plane.width(); ++x) {
                    const PointT<double> q = X.inverse.map(PointT<double>(x + 0.5, y + 0.5));
                    const auto near = [](double v, double edge) { return std::fabs(v - edge) < 0.05; };
                    nearEdge += refAlpha(x, y) > 0 && (near(q.x, 0) || near(q.x, B.width) || near(q.y, B.height));
                }
            // A quarter turn or a bare scale puts no pixel centre that near an edge.
            if (std::fmod(std::fabs(c.angle), 90.0f) != 0) {
                EXPECT_GT(nearEdge, 10) << "inked pixels on the box's edges";
            }
        }
        const auto compare = [&](const tRegion<int>& where, const char* what) {
            SCOPED_TRACE(what);
            const TestSupport::DenseChannel got = TestSupport::DenseChannel::fromChannel(*d->rasterPlane.channelReadOnly(Alpha));
            int worst = 0, worstX = -1, worstY = -1, off = 0;
            int64_t inked = 0;
            for (int y = 0; y < got.height(); ++y)
                for (int x = 0; x < got.width(); ++x) {
                    if (!where.intersects(IRect(x, y, x + 1, y + 1))) continue;
                    const int r = refAlpha(x, y), diff = std::abs(int(got.value<uint8_t>(x, y)) - r);
                    inked += r > 0;
                    off += diff > 1;
                    if (diff > worst) {
                        worst = diff;
                        worstX = x;
                        worstY = y;
                    }
                }
            EXPECT_GT(inked, 100000);
            EXPECT_LE(worst, 1) << "the tiles differ from one drawing of the whole at (" << worstX << ", " << worstY
                                << "), " << off << " pixels off by more than one level";
        };
        compare(tRegion<int>(plane.bounds()), "whole render");

        // The tile grid moved: the region from (k, k) on rendered again over a plane whose alpha
        // holds a value no render gives.
        for (const int k : {63, 64, 65}) {
            SCOPED_TRACE(k);
            const uint8_t mark = 77;
            PixelPlane marked(plane.pixelFormat(FilterAll), plane.size(), plane.profile());
            marked.channelReadWrite(Alpha)->fillRect(marked.bounds(), &mark);
            d->rasterPlane = marked;
            tRegion<int> changed;
            QAbstractTextDocumentLayout::PaintContext context;
            d->UpdateRasterPlane(tRegion<int>(IRect(k, k, B.width, B.height)), ISize(0, 0), context, &changed);
            ASSERT_EQ(d->rasterPlane.size(), ISize(ref.width() - 2 * pad, ref.height() - 2 * pad));
            ASSERT_FALSE(changed.isEmpty());
            compare(changed, "region render");
        }
    }
}

}  // namespace

}  // namespace TextLayerTestLocal
