// Shapes layers and their rasteriser, compared with the toolkit's painter drawing the same paths.
#include <cmath>
#include <limits>

#include <QPainter>
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "cmm/ColorTransfer.h"
#include "cmm/ManagerCMM_Profile.h"
#include "document/layers/CombinerFunction.h"
#include "document/layers/PaintStorage.h"
#include "document/layers/RasterLayerSupport.h"
#include "document/layers/ShapesLayer.h"

namespace ShapesLayerTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using namespace Nemro::Document::TestHelpers;
using namespace Nemro::DataStorage;
using Detail::PointT;
using Detail::tRegion;
using Holder = ShapesLayer::sDataHolder;

namespace {

// The outline starts at the right-most point and runs through (cx, cy + ry), (cx - rx, cy) and
// (cx, cy - ry) back to its start, so it ends on its first point without a close call. The
// on-curve points touch the box cx ± rx, cy ± ry, which the callers use to work out expected
// bounds.
SharedPtr<Shape_Elements> ellipsePath(double cx, double cy, double rx, double ry)
{
    SharedPtr<Shape_Elements> p(new Shape_Elements);
    Shape_Elements* e = p.exclusiveData();
    // Each control point lies this fraction of the radius away from its on-curve point, along the
    // tangent there. All four arcs must share the value, or the outline loses its symmetry and the
    // tests that probe mirrored positions no longer compare like with like.
    const double k = 0.5522847498;
    e->moveTo(cx + rx, cy);
    e->cubicTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    e->cubicTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    e->cubicTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    e->cubicTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    return p;
}

// A holder with one ellipse whose box starts at (margin, margin), in an RGB 8-bit plane.
SharedPtr<Holder> ellipseHolder(double rx, double ry, const Holder::sParamsFill& params)
{
    SharedPtr<Holder> h(new Holder);
    Holder* d = h.exclusiveData();
    // The parameters must be in place before ExtraBounds() is called, because the margin depends
    // on pen mode, width and join. With the default parameters there is no stroke and the margin
    // is 0.
    d->params = params;
    const int e = d->ExtraBounds();
    // Centring at e + rx puts the left edge at (e + rx) - rx = e. A round-joined pen of width 8
    // gives e = 4, so the outer edge of the stroke starts at 0 and nothing falls at negative plane
    // coordinates.
    d->shapes.exclusiveData()->rwPaths().push_back(ellipsePath(e + rx, e + ry, rx, ry));
    // The plane starts with no pixels; UpdateRasterPlane gives it its size. Tests therefore have
    // to render before they read samples or build a reference image.
    d->rasterPlane = PixelPlane(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, ISize(0, 0));
    return h;
}

// The reference: the toolkit's painter on a transparent ARGB image of the plane's size.
QImage painterReference(const Holder& h, BufferMgr& mgr, const QTransform& transform = QTransform())
{
    // The size is taken from the plane, so the holder must be rendered first. It also lets
    // maxDifference walk both images with the same coordinates.
    QImage ref(h.rasterPlane.width(), h.rasterPlane.height(), QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so without this clear the area outside the path would
    // compare against garbage.
    ref.fill(0);
    QPainter painter(&ref);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setTransform(transform);
    QColor fill = h.params.fillColor.GetQColor();
    // The placement opacity, a percentage, replaces the alpha of the fill colour, while the pen
    // below multiplies its colour's own alpha by the pen opacity. A pen opacity of 50 on an opaque
    // colour gives 0.5.
    fill.setAlphaF(h.params.placement.opacity / 100.0);
    // Fill modes other than 1 get no brush here, so this reference can check solid fills and
    // strokes but not a gradient fill.
    painter.setBrush(h.params.fillMode == 1 ? QBrush(fill) : QBrush(Qt::NoBrush));
    if (h.params.penMode) {
        QColor pc = h.params.penColor.GetQColor();
        pc.setAlphaF(pc.alphaF() * h.params.penOpacity / 100.0);
        // Qt treats a pen of width 0 as cosmetic, one pixel wide whatever the transform; the lower
        // bound of 1 keeps the pen subject to the painter's transform.
        QPen pen(pc, std::max(1, h.params.penWidth), Qt::PenStyle(h.params.penStyle), Qt::PenCapStyle(h.params.capStyle),
                 Qt::PenJoinStyle(h.params.joinStyle));
        pen.setMiterLimit(2.0);
        painter.setPen(pen);
    } else {
        // A new QPainter has a black one-pixel pen, so leaving this out would outline the fill.
        painter.setPen(Qt::NoPen);
    }
    painter.drawPath(h.shapes->GetQPath(mgr));
    return ref;
}

// Largest difference of any sample between the plane and the reference image.
int maxDifference(const PixelPlane& plane, const QImage& ref)
{
    QImage mine(plane.width(), plane.height(), QImage::Format_ARGB32);
    mine.fill(0);
    getData(plane, plane.bounds(), mine.bits(), unsigned(mine.bytesPerLine()), PixelFormat::qrgbaFormat());
    int worst = 0;
    for (int y = 0; y < ref.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(mine.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(ref.constScanLine(y));
        for (int x = 0; x < ref.width(); ++x) {
            // Alpha is compared at each pixel, so missing or surplus coverage is noticed even
            // where the colours are ignored.
            const int da = std::abs(qAlpha(a[x]) - qAlpha(b[x]));
            worst = std::max(worst, da);
            // Colour is compared where both pixels have an alpha above 8. Below that,
            // unpremultiplied colour is mostly rounding: at alpha 8 one premultiplied step is
            // already about 32 levels.
            if (qAlpha(a[x]) > 8 && qAlpha(b[x]) > 8)
                worst = std::max({worst, std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                  std::abs(qBlue(a[x]) - qBlue(b[x]))});
        }
    }
    return worst;
}

// The coordinates are those of the plane, not of the document: the layer offset is not applied.
// The plane must have an 8-bit alpha channel, since the channel pointer is dereferenced unchecked.
uint8_t alphaAt(const PixelPlane& p, int x, int y)
{
    return At8(*p.channelReadOnly(Alpha), x, y);
}

}  // namespace

TEST(ShapesLayer, ExtraBoundsAndParameterComparison)
{
    struct Case {
        int penMode, width, join, expected;
    };
    // The join values are Qt::PenJoinStyle numbers: 0 is miter, 64 bevel and 128 round. Bevel and
    // round joins need half the width rounded down, so 2 gives 1 and 3 gives 1. A miter corner can
    // reach further out, and width 3 gives 6.
    for (const Case c : {Case{0, 10, 0, 0}, Case{1, 1, 0, 0}, Case{1, 2, 128, 1}, Case{1, 3, 64, 1}, Case{1, 3, 0, 6}}) {
        Holder h;
        h.params.penMode = c.penMode;
        h.params.penWidth = c.width;
        h.params.joinStyle = c.join;
        EXPECT_EQ(h.ExtraBounds(), c.expected) << c.width << " " << c.join;
    }
    Holder::sParamsFill a, b;
    EXPECT_TRUE(a == b);
    b.dashPattern = {1, 2};
    EXPECT_TRUE(a == b) << "dashes only count for the custom dash style";
    // The dash patterns still differ from the step above, so changing the style alone is enough to
    // make the holders unequal. The pen mode is still at its default, which shows that the dash
    // comparison does not wait for a stroke.
    a.penStyle = b.penStyle = 6;
    EXPECT_FALSE(a == b);
    a.dashPattern = {1, 2};
    EXPECT_TRUE(a == b);
    b.penOpacity = 50;
    EXPECT_TRUE(a == b) << "pen colour and opacity only count with a stroke";
    a.penMode = b.penMode = 1;
    EXPECT_FALSE(a == b);
    // The opacity goes back to its default so that the angle is the one remaining difference; the
    // steps build on each other and cannot be reordered freely.
    b.penOpacity = 100;
    b.placement.angle = 30;
    EXPECT_TRUE(a == b) << "placement only counts for a gradient fill";
    a.fillMode = b.fillMode = 2;
    EXPECT_FALSE(a == b);
}

TEST(ShapesRasteriser, SolidFillMatchesThePainter)
{
    BufferMgr mgr;
    Holder::sParamsFill params;
    params.fillColor = QColor(200, 40, 10);
    SharedPtr<Holder> h = ellipseHolder(45.5, 20.25, params);
    tRegion<int> changed;
    // An empty update region renders the whole shape. A non-empty one limits the work to that
    // area, as the test with an area outside the box shows.
    h.exclusiveData()->UpdateRasterPlane(tRegion<int>(), ISize(500, 500), PointT<int>(0, 0), mgr, &changed);
    EXPECT_EQ(h->rasterPlane.size(), ISize(128, 64)) << "sides rounded up to multiples of 64";
    // The ellipse measures 91 by 40.5, so its box rounds out to 91 by 41. The changed region
    // follows this box and not the larger 128 by 64 plane.
    EXPECT_EQ(changed.BoundsBox(), IRect(0, 0, 91, 41));
    EXPECT_LE(maxDifference(h->rasterPlane, painterReference(*h, mgr)), 1);
    EXPECT_EQ(alphaAt(h->rasterPlane, 45, 20), 255);
    // x = 100 is beyond the box's right edge at 91 but still inside the 128-pixel plane, so this
    // reads the padding, which has to be transparent.
    EXPECT_EQ(alphaAt(h->rasterPlane, 100, 20), 0);
}

TEST(ShapesRasteriser, PenOpacityIsAppliedToTheStroke)
{
    BufferMgr mgr;
    Holder::sParamsFill params;
    params.fillMode = 0;
    params.penMode = 1;
    params.penWidth = 8;
    params.joinStyle = int(Qt::RoundJoin);
    params.penColor = QColor(0, 0, 255);
    params.penOpacity = 50;
    SharedPtr<Holder> h = ellipseHolder(40, 30, params);
    h.exclusiveData()->UpdateRasterPlane(tRegion<int>(), ISize(500, 500), PointT<int>(0, 0), mgr, nullptr);
    EXPECT_LE(maxDifference(h->rasterPlane, painterReference(*h, mgr)), 1);
    // The middle of the stroke (right-most point of the ellipse, margin 4) is half covered.
    EXPECT_NEAR(alphaAt(h->rasterPlane, 4 + 80, 4 + 30), 128, 1);
    // (44, 34) is the centre of the ellipse, margin 4 plus the radii 40 and 30, far from the
    // stroke on all sides.
    EXPECT_EQ(alphaAt(h->rasterPlane, 44, 34), 0) << "no fill";
}

TEST(ShapesRasteriser, RotatedAndTiledRenderingMatchesThePainter)
{
    BufferMgr mgr;
    Holder::sParamsFill params;
    params.fillColor = QColor(30, 160, 90);
    // Wider than the 2048-pixel storage: several tiles, each drawn with the same transform.
    SharedPtr<Holder> h = ellipseHolder(1300, 60, params);
    Holder* d = h.exclusiveData();
    d->shapes.exclusiveData()->angle = 12;
    // This has to run before painterReference, which copies the plane's size.
    d->UpdateRasterPlane(tRegion<int>(), ISize(500, 500), PointT<int>(0, 0), mgr, nullptr);
    const sDocXForm X = d->shapes->GetXForm(mgr, PointT<int>(0, 0), 0);
    // The painter is given the same forward matrix as the rasteriser, element by element, so a
    // difference points to the drawing or the tile seams and not to two ways of computing the
    // rotation.
    const tAffineTransform<double>& m = X.forward;
    // Confirms that the plane really is wider than the 2048-pixel storage; otherwise a single tile
    // would do and the seams would go untested.
    EXPECT_GE(d->rasterPlane.width(), 2600);
    EXPECT_LE(maxDifference(d->rasterPlane, painterReference(*d, mgr, QTransform(m.m11, m.m12, m.m21, m.m22, m.m31, m.m32))), 2);
}

// A transform read from a file can scale the shapes beyond any plane, up to values no integer
// holds: nothing is rendered, the plane keeps its size, and the box's rounding stays defined.
TEST(ShapesRasteriser, ShapesScaledBeyondAnyPlaneRenderNothing)
{
    EXPECT_EQ(RasterSupport::roundHalfAway(1.2e196), RasterSupport::kRoundedCoordinateLimit);
    EXPECT_EQ(RasterSupport::roundHalfAway(-1e300), -RasterSupport::kRoundedCoordinateLimit);
    EXPECT_EQ(RasterSupport::roundHalfAway(std::nan("")), 0);
    // Halves move away from zero, so -2.5 becomes -3 and not -2.
    EXPECT_EQ(RasterSupport::roundHalfAway(-2.5), -3);
    // The 60-pixel ellipse times 1e5 is 6,000,000 pixels, which an int still holds but no plane
    // does; the two larger factors go past the int range as well. Both ways of failing must end
    // the same.
    for (const double factor : {1e5, 1e12, 1e196}) {
        BufferMgr mgr;
        Holder::sParamsFill params;
        params.fillColor = QColor(30, 160, 90);
        SharedPtr<Holder> h = ellipseHolder(30, 30, params);
        Holder* d = h.exclusiveData();
        // A normal render first gives the plane a real size, so that keeping it can be told apart
        // from never having had one.
        d->UpdateRasterPlane(tRegion<int>(), ISize(100, 100), PointT<int>(0, 0), mgr, nullptr);
        const ISize before = d->rasterPlane.size();
        d->shapes.exclusiveData()->scale = {factor, factor};
        d->UpdateRasterPlane(tRegion<int>(), ISize(100, 100), PointT<int>(0, 0), mgr, nullptr);
        EXPECT_EQ(d->rasterPlane.size(), before) << factor;
    }
}

// Points and pen widths read from a file can lie beyond any integer: the box is held at the
// rounding limit (NaN at 0), stays representable with the pen's margin, and nothing is rendered.
TEST(ShapesRasteriser, PointsAndPenWidthsBeyondAnyIntegerRenderNothing)
{
    const int limit = RasterSupport::kRoundedCoordinateLimit;
    for (const double far : {3.24835e30, 1e300, std::numeric_limits<double>::infinity(), std::nan("")}) {
        // NaN is the one value that differs from itself. It rounds to 0 and not to the limit, so
        // the box may stay small and renderable; the right edge and the plane size are therefore
        // not checked for it.
        const bool nan = far != far;
        // Width 0 runs without a stroke, 8 is an ordinary pen, and the largest int would overflow
        // the box arithmetic if the margin were not held back.
        for (const int penWidth : {0, 8, std::numeric_limits<int>::max()}) {
            BufferMgr mgr;
            Holder::sParamsFill params;
            params.fillColor = QColor(30, 160, 90);
            params.penMode = penWidth ? 1 : 0;
            params.penWidth = penWidth;
            SharedPtr<Holder> h = ellipseHolder(30, 30, params);
            Holder* d = h.exclusiveData();
            d->UpdateRasterPlane(tRegion<int>(), ISize(100, 100), PointT<int>(0, 0), mgr, nullptr);
            const ISize before = d->rasterPlane.size();
            SharedPtr<Shape_Elements> path(new Shape_Elements);
            path.exclusiveData()->moveTo(-far, 0);
            path.exclusiveData()->lineTo(far, 10);
            path.exclusiveData()->lineTo(0, 10);
            // The extreme path joins the ordinary ellipse, so the box is the union of both and one
            // bad path has to be enough to stop the rendering.
            d->shapes.exclusiveData()->rwPaths().push_back(path);
            const Detail::RectT<int> box = d->shapes->BoundsBox(mgr);
            if (!nan) {
                EXPECT_EQ(box.right, limit) << far;
            }
            EXPECT_GE(box.left, -limit) << far;
            EXPECT_LE(box.right, limit) << far;
            // A renderer adds the margin on both sides of the box, so the padded width as a whole
            // must fit an int, not just each edge.
            EXPECT_LE(int64_t(box.width()) + 2 * d->ExtraBounds(), std::numeric_limits<int>::max()) << far;
            d->UpdateRasterPlane(tRegion<int>(), ISize(100, 100), PointT<int>(0, 0), mgr, nullptr);
            if (!nan) {
                EXPECT_EQ(d->rasterPlane.size(), before) << far << " pen " << penWidth;
            }
        }
    }
}

TEST(ShapesRasteriser, EmptyOrInvisibleShapesGiveATransparentPlane)
{
    BufferMgr mgr;
    Holder::sParamsFill params;
    SharedPtr<Holder> h = ellipseHolder(30, 30, params);
    Holder* d = h.exclusiveData();
    d->UpdateRasterPlane(tRegion<int>(), ISize(100, 100), PointT<int>(0, 0), mgr, nullptr);
    // Without an opaque pixel here, the zero expected after the opacity change would prove
    // nothing, as the plane might never have been painted.
    ASSERT_EQ(alphaAt(d->rasterPlane, 30, 30), 255);
    d->params.placement.opacity = 0;
    tRegion<int> changed;
    d->UpdateRasterPlane(tRegion<int>(), ISize(100, 100), PointT<int>(0, 0), mgr, &changed);
    EXPECT_EQ(alphaAt(d->rasterPlane, 30, 30), 0);
    // Invisible shapes have no box of their own to report, yet the old pixels vanish, so the whole
    // plane counts as changed and its viewers know to repaint.
    EXPECT_EQ(changed.BoundsBox(), d->rasterPlane.bounds());
    EXPECT_EQ(d->rasterPlane.size(), ISize(64, 64)) << "the plane keeps its size";

    // An update area outside the shapes' box changes nothing.
    d->params.placement.opacity = 100;
    d->UpdateRasterPlane(tRegion<int>(), ISize(100, 100), PointT<int>(0, 0), mgr, nullptr);
    // The region is filled beforehand so that the check can tell an untouched output from one that
    // was cleared or overwritten.
    tRegion<int> untouched(IRect(1, 1, 2, 2));
    d->UpdateRasterPlane(tRegion<int>(IRect(500, 500, 600, 600)), ISize(100, 100), PointT<int>(0, 0), mgr, &untouched);
    EXPECT_EQ(untouched.BoundsBox(), IRect(1, 1, 2, 2));
}

TEST(ShapesRasteriser, GradientFillWithStroke)
{
    BufferMgr mgr;
    Holder::sParamsFill params;
    params.fillMode = 2;  // black to white, left to right
    params.penMode = 1;
    params.penWidth = 6;
    params.joinStyle = int(Qt::RoundJoin);
    params.penColor = QColor(255, 0, 0);
    SharedPtr<Holder> h = ellipseHolder(60, 40, params);
    h.exclusiveData()->UpdateRasterPlane(tRegion<int>(), ISize(500, 500), PointT<int>(0, 0), mgr, nullptr);
    const PixelPlane& p = h->rasterPlane;
    // Half the pen width of 6 under a round join, the same margin that ellipseHolder takes from
    // ExtraBounds(). The ellipse therefore spans x = 3 to 123.
    const int e = 3;
    // The stroke in the pen colour, opaque where it covers.
    EXPECT_EQ(alphaAt(p, e + 120, e + 40), 255);
    // x = 123 is the right-most point of the outline, in the middle of a stroke reaching from 120
    // to 126. The gradient is near white there, so green at 0 shows that the pen covers it.
    EXPECT_EQ(At8(*p.channelReadOnly(Red), e + 120, e + 40), 255);
    EXPECT_EQ(At8(*p.channelReadOnly(Green), e + 120, e + 40), 0);
    // The fill: dark on the left, light on the right, opaque inside.
    EXPECT_EQ(alphaAt(p, e + 60, e + 40), 255);
    // Both samples lie 40 pixels from the centre, at x = 23 and 103, well inside the fill, so the
    // red stroke cannot influence the comparison.
    EXPECT_LT(At8(*p.channelReadOnly(Green), e + 20, e + 40), At8(*p.channelReadOnly(Green), e + 100, e + 40));
}

TEST(ShapesLayer, MovesTransformsAndValidation)
{
    BufferMgr mgr;
    const ISize doc(300, 200);
    Holder::sParamsFill params;
    params.fillColor = QColor(200, 100, 50);
    auto* layer = new ShapesLayer;
    // The handle owns the layer and the raw pointer merely gives access to the derived type. The
    // number of handles matters further down, where validation behaves differently for a shared
    // layer.
    shared_ptr<Layer> handle(layer);
    layer->SetDataHolder(ellipseHolder(40, 20, params));
    layer->rwDataHolder().exclusiveData()->UpdateRasterPlane(tRegion<int>(), doc, layer->Offset(), mgr, nullptr);
    const PixelPlane* plane = &layer->RasterPlane();
    // The channel's address is kept, not its samples: a new rendering that gave equal pixels in a
    // new channel would still be noticed.
    const DataChannel* alpha = plane->channelReadOnly(Alpha);
    layer->Translate(PointT<int>(10, 5), doc, mgr, XFormStrategies());
    EXPECT_EQ(layer->Offset(), PointT<int>(10, 5));
    EXPECT_EQ(layer->RasterPlane().channelReadOnly(Alpha), alpha) << "an aligned fill moves without rendering";
    // Opacity bounds are relative to the plane, so the move shows in the offset and not here.
    EXPECT_EQ(layer->OpacityBounds(), IRect(0, 0, 80, 40));

    // A 90-degree rotation leaves the points, adds 90 to the angle and moves the offset to the
    // top-left of the turned box.
    const Shape_Elements* path = layer->DataHolder()->shapes->Paths()[0].data();
    sDocXForm rot = layer->GetXForm(mgr, true);
    rot.angle = 90;
    // The matrices are derived from the separate fields, so they must be rebuilt after the angle
    // changes and before the transform is used.
    rot.UpdateMatrices();
    layer->Transform(layer, rot, doc, mgr, XFormStrategies(), nullptr);
    EXPECT_FLOAT_EQ(layer->DataHolder()->shapes->angle, 90);
    EXPECT_EQ(layer->DataHolder()->shapes->Paths()[0].data(), path);
    // The 80 by 40 box at (10, 5) has its centre at (50, 25). Turned about it, the box is 40 by
    // 80, so its corner is at 50 - 20 = 30 and 25 - 40 = -15.
    EXPECT_EQ(layer->Offset(), PointT<int>(30, -15));
    EXPECT_EQ(layer->OpacityBounds().size(), ISize(40, 80));

    // Validation of a shared layer changes nothing; a private one converts into the document's
    // colour space through the colour engine.
    const ProfilePtr srgb = CMM::ManagerCMM_Profile()->Get("*sRGB");
    const ProfilePtr lab = CMM::ManagerCMM_Profile()->Get("*Lab");
    const DocumentFrame labDoc(doc, ChannelSet::standardChannels(ColorSpaceLab, true), TypeUInt8, lab);
    {
        // The second handle makes the layer shared. It must go out of scope before the next
        // validation, which converts because a single owner is left.
        shared_ptr<Layer> other = handle;
        other->InitValidation(&labDoc);
        EXPECT_EQ(layer->RasterPlane().channelSet(FilterAll), ChannelSet::standardChannels(ColorSpaceRGB, true));
    }
    // Taken before the conversion, this copy keeps the RGB samples from which the reference is
    // computed.
    const PixelPlane before = layer->RasterPlane();
    layer->InitValidation(&labDoc);
    const PixelPlane& converted = layer->RasterPlane();
    EXPECT_EQ(converted.channelSet(FilterAll), ChannelSet::standardChannels(ColorSpaceLab, true));
    EXPECT_EQ(converted.profile(), lab);
    PixelPlane ref(ChannelSet::standardChannels(ColorSpaceLab, true), TypeUInt8, before.size(), lab);
    PixelPlane src(before);
    // ellipseHolder builds its plane without naming a profile, so the source is tagged here to
    // give the colour engine a defined starting space.
    src.setProfile(srgb);
    CMM::copy(ref, src, before.bounds(), PointT<int>(0, 0));
    EXPECT_TRUE(TestSupport::sameSamples(*converted.channelReadOnly(L), TestSupport::DenseChannel::fromChannel(*ref.channelReadOnly(L))));
    // Comparing with the reference alone would also pass if both were black; a lightness above 0
    // at the centre of the turned ellipse rules that out.
    EXPECT_GT(At8(*converted.channelReadOnly(L), 20, 40), 0) << "the colour is converted, not dropped";
}

TEST(ShapesLayer, GradientFixedInTheDocumentRendersAgainWhenMoved)
{
    BufferMgr mgr;
    const ISize doc(400, 100);
    Holder::sParamsFill params;
    params.fillMode = 2;
    params.alignWithLayer = false;
    auto* layer = new ShapesLayer;
    shared_ptr<Layer> handle(layer);
    layer->SetDataHolder(ellipseHolder(50, 30, params));
    layer->rwDataHolder().exclusiveData()->UpdateRasterPlane(tRegion<int>(), doc, layer->Offset(), mgr, nullptr);
    const int before = At8(*layer->RasterPlane().channelReadOnly(Red), 50, 30);
    // No explicit render follows, so the new samples must come from Translate itself, unlike the
    // aligned fill, which keeps its channel.
    layer->Translate(PointT<int>(200, 0), doc, mgr, XFormStrategies());
    // The same plane pixel now lies at document x = 250 instead of 50, further along the
    // black-to-white ramp, so it must be lighter.
    const int after = At8(*layer->RasterPlane().channelReadOnly(Red), 50, 30);
    EXPECT_GT(after, before + 60) << "the gradient stays in place in the document";
}

TEST(PaintStorage, GrowsWithinItsBoundsPerThread)
{
    // The storage belongs to a thread, so a new thread starts without one and the sizes do not
    // depend on which tests ran before. The requests inside build on each other and must stay in
    // this order.
    std::thread([] {
        EXPECT_EQ(GetTextPaintStorage(ISize(100, 100), false).size(), QSize(256, 256));
        // Width is capped at 2048, which is why wide shapes are drawn in tiles; the height of 500
        // is within bounds and is taken as asked.
        EXPECT_EQ(GetTextPaintStorage(ISize(3000, 500), false).size(), QSize(2048, 500));
        // With the flag set, a small request keeps the larger storage instead of shrinking it.
        EXPECT_EQ(GetTextPaintStorage(ISize(10, 10), true).size(), QSize(2048, 500));
        EXPECT_EQ(GetTextPaintStorage(ISize(10, 10), false).pixel(5, 5), 0u);
    }).join();
    std::vector<uint32_t> px(10 * 4, 0xFFFFFFFF);
    // A stride of 16 bytes is 4 pixels a row, so the 2 by 2 block at (1, 1) covers indices 5, 6, 9
    // and 10. Indices 4 and 7 are its neighbours in the same row and must survive.
    PrivateText::clear4(reinterpret_cast<unsigned char*>(px.data()), 1, 1, 2, 2, 16);
    EXPECT_EQ(px[5], 0u);
    EXPECT_EQ(px[10], 0u);
    EXPECT_EQ(px[4], 0xFFFFFFFFu);
    EXPECT_EQ(px[7], 0xFFFFFFFFu);
}

TEST(CombinerFunction, NormalModeCopiesUnderFullCoverage)
{
    PixelPlane dst(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, ISize(64, 64));
    PixelPlane src(ChannelSet::standardChannels(ColorSpaceRGB, false), TypeUInt8, ISize(64, 64));
    // Three samples are enough because the source plane is created without alpha; the
    // destination's alpha has to come from the coverage.
    const uint8_t red[3] = {250, 10, 20};
    fill(src, src.bounds(), red, src.pixelFormat(FilterAll));
    DataChannel cover(ISize(64, 64), TypeUInt8);
    const uint8_t full = 255;
    // Just the left half is covered, so x = 5 tests full coverage and x = 40 tests none in one
    // call.
    cover.fillRect(IRect(0, 0, 32, 64), &full);
    EXPECT_TRUE(Helpers::ApplyCombinerFunction(dst, tRegion<int>(IRect(0, 0, 64, 64)), src, dst.channelSet(FilterAll), &cover,
                                               PointT<int>(0, 0), PointT<int>(0, 0), 1.0f, LayerCombiner::Normal, true, 0));
    EXPECT_EQ(At8(*dst.channelReadOnly(Red), 5, 5), 250);
    EXPECT_EQ(At8(*dst.channelReadOnly(Alpha), 5, 5), 255);
    // Outside the coverage nothing becomes visible: the pixel stays fully transparent (its
    // colour under zero alpha is the blend family's choice).
    EXPECT_EQ(At8(*dst.channelReadOnly(Alpha), 40, 5), 0);
    // Pass Through has no blend of its own over a plane: it lays the source on as Normal.
    EXPECT_TRUE(Helpers::ApplyCombinerFunction(dst, tRegion<int>(IRect(0, 0, 64, 64)), src, dst.channelSet(FilterAll), &cover,
                                               PointT<int>(0, 0), PointT<int>(0, 0), 1.0f, LayerCombiner::PassThrough, true, 0));
    // The destination still holds the first result, so this checks that laying opaque red over the
    // same red leaves it unchanged and that the uncovered half stays transparent.
    EXPECT_EQ(At8(*dst.channelReadOnly(Red), 5, 5), 250);
    EXPECT_EQ(At8(*dst.channelReadOnly(Alpha), 5, 5), 255);
    EXPECT_EQ(At8(*dst.channelReadOnly(Alpha), 40, 5), 0);
}

}  // namespace ShapesLayerTestLocal
