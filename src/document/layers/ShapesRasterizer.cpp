// The shapes rasteriser: the combined path of a shapes layer painted with the toolkit's
// antialiased painter, tile by tile through the per-thread paint storage, into the layer's plane.
#include <cmath>

#include <QPainter>

#include "cmm/ColorTransfer.h"
#include "cmm/ProcessingCMM.h"
#include "datastorage/pixels/Bounds.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/layers/CombinerFunction.h"
#include "document/layers/PaintStorage.h"
#include "document/layers/RasterLayerSupport.h"
#include "document/layers/ShapesLayer.h"

namespace Nemro::Document {

using namespace Nemro::DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
using Detail::tRegion;

namespace {

using RasterSupport::roundHalfAway;
using RasterSupport::heldCoordinate;
using RasterSupport::roundedRect;
using RasterSupport::roundUp64;

// The alpha bytes of a rectangle of the storage image, packed.
std::vector<uint8_t> alphaBytes(const QImage& image, int width, int height)
{
    // Rows are read through the image's own scan lines but stored without padding, since the image
    // may be wider than the rectangle. For width 2, the pixel at x 0, y 1 goes to index 2. The
    // alpha is the fourth byte of each 4-byte pixel.
    std::vector<uint8_t> out(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < width; ++x) out[size_t(y) * size_t(width) + size_t(x)] = row[x * 4 + 3];
    }
    return out;
}

// The row stride passed on is the rectangle's width, so bytes must be packed to exactly that
// width, as alphaBytes delivers them. A plane without alpha is left unchanged.
void setAlpha(PixelPlane& plane, const RectT<int>& rect, const std::vector<uint8_t>& bytes)
{
    if (!plane.hasChannel(Alpha)) return;
    const PixelFormat format({int(Alpha)}, TypeUInt8);
    setData(plane, rect, bytes.data(), unsigned(rect.width()), format);
}

// Decides whether a cached gradient plane can be used again, so the offsets are compared exactly
// here, without the tolerance of sParamsFill's comparison. alignWithLayer is not compared because
// each alignment has its own cache slot.
bool sameGradient(const GradientData& a, const GradientOverlayPolar& pa, const GradientData& b,
                  const GradientOverlayPolar& pb)
{
    if (a.smoothness != b.smoothness || a.points.size() != b.points.size()) return false;
    for (size_t i = 0; i < a.points.size(); ++i) {
        const GradientPoint& x = a.points[i];
        const GradientPoint& y = b.points[i];
        if (x.position != y.position || x.colorEnabled != y.colorEnabled || x.opacityEnabled != y.opacityEnabled ||
            x.opacity != y.opacity || !x.color.IsEqual(y.color, false))
            return false;
    }
    return pa.shape == pb.shape && pa.opacity == pb.opacity && pa.extra == pb.extra && pa.reverse == pb.reverse &&
           pa.dither == pb.dither && pa.offsetX == pb.offsetX && pa.offsetY == pb.offsetY && pa.angle == pb.angle &&
           pa.scale == pb.scale;
}

// Touches the alpha channel only; the colour values underneath stay as they were.
void clearAlpha(PixelPlane& plane, const tRegion<int>& region)
{
    if (plane.width() <= 0 || plane.height() <= 0 || region.isEmpty()) return;
    if (DataChannel* a = plane.channelReadWrite(Alpha))
        for (const RectT<int>& r : region) a->fillRect(r, nullptr);
}

}  // namespace

namespace Private {
// The raw pointer holds no reference, so it is good only as long as the buffer manager keeps the
// object.
sShapesLayerCache* _GetShapesLayerCache_(BufferMgr& buffers)
{
    return buffers.Get<sShapesLayerCache>(QStringLiteral("ShapesLayerCache")).get();
}
}  // namespace Private

// Works in the coordinates of the transformed shapes' box, with the stroke margin included, whose
// top-left is plane pixel (0, 0). Solid fills and their stroke are painted in colour straight into
// the plane. A gradient fill is painted as coverage into the plane's alpha and its stroke as
// coverage into the cached pen plane; the colours are combined after the last tile. The early
// returns at the transform, size and empty-area checks leave both the plane and changed untouched.
void ShapesLayer::sDataHolder::UpdateRasterPlane(const tRegion<int>& region, const SizeT<int>& documentSize,
                                                 const PointT<int>& offset, BufferMgr& buffers, tRegion<int>* changed)
{
    PixelPlane& plane = rasterPlane;
    const RectT<int> planeRect = plane.bounds();

    // 1-2. Size and visibility.
    const int e = ExtraBounds();
    const RectT<int> bounds = shapes ? shapes->BoundsBox(buffers) : RectT<int>();
    // The margin counts on both sides: shapes of 100 by 50 with a margin of 5 give 110 by 60.
    const int w = bounds.width() + 2 * e, h = bounds.height() + 2 * e;
    const bool fillVisible = params.fillMode != 0 && params.placement.opacity != 0;
    // With nothing to show, the plane keeps its size and loses only its alpha; changed then
    // reports the whole plane.
    if (!shapes || w <= 0 || h <= 0 || (!fillVisible && params.penMode == 0)) {
        if (!planeRect.isEmpty()) {
            clearAlpha(plane, tRegion<int>(planeRect));
            if (changed) *changed = planeRect;
        }
        return;
    }

    // 3. Brush and pen.
    const double fillAlpha = std::clamp(params.placement.opacity, 0, 100) / 100.0;
    QBrush brush(Qt::NoBrush);
    if (params.fillMode == 1) {
        QColor c = params.fillColor.GetQColor();
        // Replaces the colour's own alpha with the fill opacity, whereas the pen below multiplies
        // the two.
        c.setAlphaF(fillAlpha);
        brush = QBrush(c);
    } else if (params.fillMode == 2) {
        // Only the alpha painted with this brush is read back, so white merely carries the
        // coverage and the fill opacity.
        QColor c(Qt::white);
        c.setAlphaF(fillAlpha);
        brush = QBrush(c);
    }
    QPen pen(Qt::NoPen);
    const bool stroke = params.penMode != 0;
    if (stroke) {
        pen.setStyle(Qt::PenStyle(params.penStyle));
        pen.setCapStyle(Qt::PenCapStyle(params.capStyle));
        pen.setJoinStyle(Qt::PenJoinStyle(params.joinStyle));
        // Qt draws a pen of width 0 one pixel wide whatever the transform; holding the width at 1
        // or more lets the stroke scale with the shapes.
        pen.setWidth(std::max(params.penWidth, 1));
        // ExtraBounds reserves 2 pen widths for miter joins on the strength of this limit, so the
        // two must change together.
        pen.setMiterLimit(2.0);
        if (params.penStyle == int(Qt::CustomDashLine)) {
            QVector<qreal> dashes;
            // Qt counts dash lengths in pen widths: an entry of 3 with a pen 4 wide draws a dash
            // 12 long.
            for (float d : params.dashPattern) dashes.push_back(qreal(sParamsFill::SoundDashLength(d)));
            pen.setDashPattern(dashes);
        }
        // The pen opacity scales the stroke's own alpha.
        const double penAlpha = std::clamp(params.penOpacity, 0, 100) / 100.0;
        QColor c = params.fillMode == 2 ? QColor(Qt::white) : params.penColor.GetQColor();
        // A pen colour with alpha 0.5 at 50 percent opacity strokes with alpha 0.25.
        c.setAlphaF(c.alphaF() * penAlpha);
        pen.setColor(c);
    }
    // Under a gradient the first pass must paint the fill alone, because the stroke's coverage
    // belongs in the pen plane and not in the alpha that receives the gradient.
    const QPen paintPen = params.fillMode == 2 ? QPen(Qt::NoPen) : pen;

    // 4. The shapes' image box.
    const sDocXForm X = shapes->GetXForm(buffers, PointT<int>(0, 0), e);
    const bool identity = shapes->IsPlainTransform();
    if (!X.IsInvertible()) return;
    const RectT<int> R = identity ? RectT<int>(0, 0, w, h) : roundedRect(X.ContentsToImage(RectT<double>(0, 0, w, h)));
    // A transform (from a file) that maps the shapes' box beyond any plane this layer can hold
    // renders nothing rather than asking for a plane of that size.
    if (int64_t(R.width()) > kMaxRenderedRasterSide || int64_t(R.height()) > kMaxRenderedRasterSide) return;

    // 5. To clear: the plane outside R.
    tRegion<int> toClear(planeRect);
    toClear.Exclude(R);

    // 6. The area to render.
    RectT<int> D = R;
    // region arrives in shapes coordinates and is reduced to its bounding box, so two small
    // rectangles in opposite corners cause everything between them to be rendered too.
    if (!region.isEmpty()) {
        const RectT<int> box = region.BoundsBox();
        const RectT<int> mapped =
            identity ? box : roundedRect(X.ContentsToImage(RectT<double>(box.left, box.top, box.right, box.bottom)));
        D = mapped & R;
    }
    if (D.isEmpty()) return;

    // 7. Plane size.
    SizeT<int> size(R.width(), R.height());
    // A somewhat larger plane is kept to spare a reallocation and copy. For R of 500 by 400
    // (200,000 pixels) the bound is 320,000: a plane of 576 by 448 (258,048) stays, one of 640 by
    // 640 (409,600) is replaced.
    if (plane.width() > size.width && plane.height() > size.height &&
        double(plane.width()) * plane.height() < 1.6 * double(size.width) * size.height)
        size = plane.size();
    size = SizeT<int>(roundUp64(size.width), roundUp64(size.height));
    if (size != plane.size()) {
        PixelPlane fresh(plane.pixelFormat(FilterAll), size, plane.profile());
        // Only pixels that lie inside R and will not be rendered again are carried over; D is
        // about to be rewritten. Both planes have the same origin, hence the zero shift.
        tRegion<int> keep(planeRect & R);
        keep.Exclude(D);
        if (!planeRect.isEmpty() && !keep.isEmpty()) DataStorage::copy(fresh, plane, plane.channelSet(FilterAll), keep, PointT<int>(0, 0));
        plane.swap(fresh);
    }

    // 8. The pen plane of a gradient fill.
    Private::sShapesLayerCache* cache = Private::_GetShapesLayerCache_(buffers);
    const bool gradientStroke = params.fillMode == 2 && stroke;
    if (gradientStroke) {
        // The pen plane has the size of the layer's plane, so both use the same coordinates. It is
        // kept in the buffer manager and may hold the stroke of another layer.
        PixelPlane& pp = cache->penPlane;
        if (pp.size() != plane.size() || pp.channelSet(FilterAll) != plane.channelSet(FilterAll)) {
            pp = PixelPlane(plane.channelSet(FilterAll), TypeUInt8, plane.size(), plane.profile());
            cache->penColorValid = false;
        }
        // The flag is needed besides the comparison: a new plane has no colour in it yet, even
        // when the remembered colour equals the wanted one.
        if (!cache->penColorValid || !cache->penColor.IsEqual(params.penColor, false)) {
            cache->penColor = params.penColor;
            cache->penColorValid = true;
            // The pen colour in the layer plane's colour space and profile.
            const PixelFormat f(plane.channelSet(FilterColor), TypeUInt8);
            std::vector<uint8_t> px(size_t(std::max(1, f.pixelSize())) + 16, 0);
            params.penColor.ConvertTo(f, plane.profile(), px.data());
            fill(pp, pp.bounds(), px.data(), f);
        }
        // The coverage is reset over the whole plane at each render, because the final combination
        // covers the whole plane and would otherwise bring back strokes from an earlier one.
        if (DataChannel* pa = pp.channelReadWrite(Alpha)) pa->fillRect(pa->bounds(), nullptr);
    }

    // 9. Conversion of painted pixels.
    const SmartPtr<CMM::cProcessing> convert =
        CMM::GetProcessingCMM(PixelFormat::qrgbaFormat(), ProfilePtr(), plane.pixelFormat(FilterColor | FilterAuxiliary),
                         plane.profile(), CMM::icRenderingIntent(-1), CMM::icRenderingIntent(-1), QFlags<CMM::eXForm_Flags>(-1));

    // 10. Drawing surface and tiles.
    QImage& S = GetTextPaintStorage(D.size(), false);
    const int tileW = std::min(D.width(), S.width()), tileH = std::min(D.height(), S.height());
    const int cols = (D.width() + tileW - 1) / tileW, rows = (D.height() + tileH - 1) / tileH;
    // Untransformed shapes that need several tiles still take the general branch, with its mapping
    // and clip.
    const bool simple = cols == 1 && rows == 1 && identity;
    const QPainterPath& path = shapes->GetQPath(buffers);
    tRegion<int> painted;

    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            // The intersection with D trims the last column and row: with D 1000 wide from 0, the
            // second 512-wide tile runs from 512 to 1000.
            const RectT<int> T = RectT<int>(D.left + col * tileW, D.top + row * tileH, D.left + (col + 1) * tileW,
                                            D.top + (row + 1) * tileH) & D;
            if (T.isEmpty()) continue;
            QPainter painter(&S);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setBrush(brush);
            painter.setPen(paintPen);
            if (simple) {
                // Grown by the stroke margin, so that a path just outside the tile whose stroke
                // reaches into it is still drawn.
                const QRectF grown(T.left - e, T.top - e, T.width() + 2 * e, T.height() + 2 * e);
                if (path.isEmpty() || !path.intersects(grown)) {
                    // A skipped tile may show pixels of an earlier render, so it joins the area to
                    // clear.
                    toClear.Include(T);
                    continue;
                }
                if (T.left != 0 || T.top != 0) painter.translate(-T.left, -T.top);
            } else {
                // The tile's pre-image in shapes coordinates.
                auto preimage = [&](const RectT<int>& r) { return RasterSupport::mappedCornersBox(r, X.inverse); };
                auto limited = [&](const RectT<double>& r) {
                    return RectT<double>(std::max(r.left, 0.0), std::max(r.top, 0.0), std::min(r.right, double(w)),
                                         std::min(r.bottom, double(h)));
                };
                // The tile is mapped back through the inverse transform: with a plain scale of 2,
                // a tile from 0 to 100 comes from 0 to 50 in the shapes. Under a rotation the box
                // around the mapped corners is larger than the area the tile shows.
                const RectT<double> pre = preimage(T);
                const RectT<double> B = limited(pre);
                const RectT<double> Bg = limited(preimage(RectT<int>(T.left - e, T.top - e, T.right + e, T.bottom + e)));
                if (B.isEmpty() || path.isEmpty() ||
                    !path.intersects(QRectF(Bg.left, Bg.top, Bg.right - Bg.left, Bg.bottom - Bg.top))) {
                    toClear.Include(T);
                    continue;
                }
                // The shapes' transform applies first, then the shift that brings the tile's
                // top-left to pixel (0, 0) of the storage image.
                const tAffineTransform<double> m = X.forward * tAffineTransform<double>::translation(-T.left, -T.top);
                painter.setTransform(QTransform(m.m11, m.m12, m.m21, m.m22, m.m31, m.m32));
                // The clip is the tile's whole pre-image (rounded outwards): it spares drawing what
                // the tile cannot show, and never cuts the antialiased edge pixels the tile shows.
                const int cl = heldCoordinate(std::floor(pre.left)) - 1, ct = heldCoordinate(std::floor(pre.top)) - 1;
                // For a pre-image from 3.4 to 20.2 the clip starts at 2 and is 20 wide, ending at
                // 22.
                painter.setClipRect(QRect(cl, ct, heldCoordinate(std::ceil(pre.right)) + 1 - cl,
                                          heldCoordinate(std::ceil(pre.bottom)) + 1 - ct));
            }
            // The storage is reused from tile to tile and still holds earlier pixels. Clearing the
            // tile's part is enough, as only that part is read back.
            PrivateText::clear4(S.bits(), 0, 0, T.width(), T.height(), int(S.bytesPerLine()));
            painter.drawPath(path);
            if (params.fillMode != 2) {
                // Painting is ended before the pixels are read. The stride is that of the storage
                // image, not of the tile.
                painter.end();
                if (convert) CMM::setData(plane, T, S.constBits(), unsigned(S.bytesPerLine()), convert.get());
                else DataStorage::setData(plane, T, S.constBits(), unsigned(S.bytesPerLine()), PixelFormat::qrgbaFormat());
            } else {
                // Only coverage is stored here; the colours under it are not valid until the
                // gradient step after the loop.
                setAlpha(plane, T, alphaBytes(S, T.width(), T.height()));
                if (gradientStroke) {
                    // The coverage of the fill is already in the plane, so the same storage can
                    // take the stroke. The painter keeps its transform and clip, which puts the
                    // second pass on the same pixels as the first.
                    PrivateText::clear4(S.bits(), 0, 0, T.width(), T.height(), int(S.bytesPerLine()));
                    painter.setBrush(Qt::NoBrush);
                    painter.setPen(pen);
                    painter.drawPath(path);
                    painter.end();
                    setAlpha(cache->penPlane, T, alphaBytes(S, T.width(), T.height()));
                }
            }
            painted.Include(T);
        }
    }

    // 12. Gradient fill.
    if (params.fillMode == 2 && plane.hasChannel(Alpha)) {
        // Measured on the plane's alpha after all tiles are painted, so a gradient aligned with
        // the layer spans everything visible and not just the area rendered this time.
        const RectT<int> V = NormalizedRect(opacityBounds(*plane.channelReadOnly(Alpha), plane.bounds()));
        if (!V.isEmpty()) {
            // Separate slots keep an aligned gradient and a document-fixed one from displacing
            // each other.
            const int which = params.alignWithLayer ? 0 : 1;
            const SizeT<int> gsize = params.alignWithLayer ? V.size() : documentSize;
            Private::sShapesLayerCache::Gradient& g = cache->gradients[which];
            // The cached plane serves again only if size, sample type, channels, profile and
            // gradient parameters all agree; drawn excludes a slot that was never filled.
            const bool same = g.drawn && g.plane.size() == gsize && g.plane.channelType(ChannelNone) == plane.channelType(ChannelNone) &&
                              g.plane.channelSet(FilterAll) == plane.channelSet(FilterAll) && g.plane.profile() == plane.profile() &&
                              sameGradient(g.gradient, g.placement, params.gradient, params.placement);
            if (!same && !gsize.isEmpty()) {
                g.plane = PixelPlane(plane.channelSet(FilterAll), plane.channelType(ChannelNone), gsize, plane.profile());
                g.gradient = params.gradient;
                g.placement = params.placement;
                GradientOverlayPoints points;
                ConvertGradientOverlay(points, params.placement, RectT<int>(0, 0, gsize.width, gsize.height));
                DrawGradient(&g.plane, params.gradient, points, tRegion<int>(g.plane.bounds()), nullptr, 0, nullptr);
                g.drawn = true;
            }
            // The position of the gradient's pixel (0, 0) in the layer's plane. For a layer at
            // offset (30, 20) a document-fixed gradient starts at (-30, -20), so plane pixel (0,
            // 0) takes gradient pixel (30, 20). An aligned one starts at the top-left of V.
            const PointT<int> origin = params.alignWithLayer ? V.topLeft() : PointT<int>(-offset.x, -offset.y);
            DataChannel* alpha = plane.channelReadWrite(Alpha);
            for (Channel c : plane.channelSet(FilterColor)) {
                if (!g.plane.hasChannel(c)) continue;
                DataChannel* dst = plane.channelReadWrite(c);
                const DataChannel* src = g.plane.channelReadOnly(c);
                // The layer's alpha goes in as the second argument, so colours are copied while it
                // still holds plain coverage; the gradient's own alpha is multiplied in only
                // afterwards.
                DataProcessingPtr op = GetDataProcessing_copy_not_zero(dst->type(), src->type(), alpha->type());
                if (!op) continue;
                DataProcessingResult r;
                r.channel = dst;
                r.region = V;
                DataProcessing(*op, r, DataProcessingArgument{src, origin}, DataProcessingArgument{alpha, {0, 0}}, nullptr);
            }
            if (const DataChannel* ga = g.plane.channelReadOnly(Alpha)) {
                // Multiplies in place: a pixel covered by half under a gradient of half opacity
                // ends at a quarter.
                DataProcessingPtr mul = GetDataProcessing_mul(alpha->type(), alpha->type(), ga->type());
                DataProcessingResult r;
                r.channel = alpha;
                r.region = V;
                DataProcessing(*mul, r, DataProcessingArgument{alpha, {0, 0}}, DataProcessingArgument{ga, origin}, nullptr);
            }
        }
        // The stroke comes after the gradient so that it lies on top with its own colour. It
        // stands outside the test of V, so a path whose fill covers nothing, such as a single
        // line, still gets its stroke.
        if (gradientStroke) {
            const DataChannel* penAlpha = cache->penPlane.channelReadOnly(Alpha);
            Helpers::ApplyCombinerFunction(plane, tRegion<int>(cache->penPlane.bounds()), cache->penPlane,
                                           plane.channelSet(FilterAll), penAlpha, PointT<int>(0, 0), PointT<int>(0, 0),
                                           1.0f, LayerCombiner::Normal, true, 0);
        }
    }

    // 13. The changed area, and the rest cleared.
    if (changed) {
        *changed = painted;
        *changed |= toClear;
    }
    tRegion<int> rest = toClear ^ painted;
    clearAlpha(plane, rest);
}

}  // namespace Nemro::Document
