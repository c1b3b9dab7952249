/*
 * Implements a layer whose pixels are rendered from vector shapes, with the shapes, the fill and
 * pen parameters and the rendered plane together in one shared holder. Copying a layer shares that
 * holder, so transforming, re-rendering after a move and validation take exclusive access before
 * they write. A move or transform settles the layer's offset first and renders afterwards, because
 * a gradient fixed in the document is placed by that offset. Validation converts the pixels
 * already there to the document's format and renders nothing.
 */
#include "document/layers/ShapesLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cmm/ColorTransfer.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayerSupport.h"

namespace Nemro::Document {

using namespace Nemro::DataStorage;

namespace {
// Wider than the widest plane a shapes layer renders into.
constexpr int kMaxPenWidthForBounds = 1 << 20;
}  // namespace

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

// ---- parameters ------------------------------------------------------------------------------

ShapesLayer::sDataHolder::sParamsFill::sParamsFill() : fillColor(QColor(Qt::black)), penColor(QColor(Qt::black))
{
    placement.extra = 2;
    placement.dither = true;
}

// Compares the fill, pen colour and dash fields only under the modes that use them: with fillMode
// 0, two sets that differ in fillColor are equal, and with penMode 0 so are two that differ in
// penColor. A field added to the struct needs a place in the matching branch, or a change to it
// goes unnoticed here.
bool ShapesLayer::sDataHolder::sParamsFill::operator==(const sParamsFill& o) const
{
    if (fillMode != o.fillMode) return false;
    if (fillMode == 2) {
        if (gradient.points.size() != o.gradient.points.size()) return false;
        for (size_t i = 0; i < gradient.points.size(); ++i) {
            const GradientPoint& a = gradient.points[i];
            const GradientPoint& b = o.gradient.points[i];
            if (a.position != b.position || a.colorEnabled != b.colorEnabled || a.opacityEnabled != b.opacityEnabled ||
                a.opacity != b.opacity || !a.color.IsEqual(b.color, false))
                return false;
        }
        if (gradient.smoothness != o.gradient.smoothness) return false;
        const GradientOverlayPolar& p = placement;
        const GradientOverlayPolar& q = o.placement;
        // The offsets may differ by up to 1e-6 on either axis; the other placement fields must
        // match exactly.
        if (std::fabs(p.offsetX - q.offsetX) > 1e-6 || std::fabs(p.offsetY - q.offsetY) > 1e-6 || p.angle != q.angle ||
            p.scale != q.scale || p.shape != q.shape || p.opacity != q.opacity || p.extra != q.extra ||
            p.reverse != q.reverse || p.dither != q.dither || alignWithLayer != o.alignWithLayer)
            return false;
    } else if (fillMode == 1) {
        if (!fillColor.IsEqual(o.fillColor, false) || placement.opacity != o.placement.opacity) return false;
    }
    if (penMode != o.penMode || penStyle != o.penStyle || capStyle != o.capStyle || joinStyle != o.joinStyle ||
        penWidth != o.penWidth)
        return false;
    if (penMode != 0 && (!penColor.IsEqual(o.penColor, false) || penOpacity != o.penOpacity)) return false;
    if (penStyle == 6 && dashPattern != o.dashPattern) return false;
    return true;
}

float ShapesLayer::sDataHolder::sParamsFill::SoundDashLength(float length)
{
    if (std::isnan(length)) return 0.0f;
    if (std::isinf(length) && length > 0) return std::numeric_limits<float>::max();
    return length;
}

// ---- holder ------------------------------------------------------------------------------------

ShapesLayer::sDataHolder::sDataHolder() : shapes(new Shapes("ShapesLayer")) {}

// The base is default-constructed, so the copy starts with a reference count of its own instead of
// the source's.
ShapesLayer::sDataHolder::sDataHolder(const sDataHolder& other)
    : RefCounted<MultiThreadedLocks>(), shapes(other.shapes), params(other.params), rasterPlane(other.rasterPlane)
{
}

// A miter join may reach as far as the miter limit, which the rasteriser sets to 2 pen widths; the
// other join styles are given half a width. A pen of width 10 thus needs 20 with miter joins and 5
// otherwise.
int ShapesLayer::sDataHolder::ExtraBounds() const
{
    if (params.penMode == 0 || params.penWidth < 2) return 0;
    // A pen wider than any plane (a width read from a file) is held there, which keeps the
    // margin and the box around it representable.
    const int width = std::min(params.penWidth, kMaxPenWidthForBounds);
    if (params.joinStyle != int(Qt::MiterJoin)) return width / 2;
    return 2 * width;
}

// ---- layer -------------------------------------------------------------------------------------

QWidget* (*ShapesLayer::PropertyUIFactory)(const ShapesLayer*) = nullptr;

QWidget* ShapesLayer::MakePropertyUI(const void*) const
{
    return PropertyUIFactory ? PropertyUIFactory(this) : nullptr;
}

ShapesLayer::ShapesLayer()
{
    setObjectName(QStringLiteral("ShapesLayer"));
}

ShapesLayer::ShapesLayer(const ShapesLayer& other) : Layer(other), m_holder(other.m_holder) {}

void ShapesLayer::SetDataHolder(const HolderPtr& holder)
{
    RasterSupport::assignHolder(*this, m_holder, holder);
}

ShapesLayer::HolderPtr& ShapesLayer::rwDataHolder()
{
    return RasterSupport::writableHolder(*this, m_holder);
}

const PixelPlane& ShapesLayer::RasterPlane() const
{
    return m_holder ? m_holder->rasterPlane : Layer::RasterPlane();
}

void ShapesLayer::DoOpacityBounds(const RectT<int>* changed) const
{
    const HolderPtr holder = m_holder;  // keeps the plane alive while it is scanned
    RasterSupport::opacityBoundsOfPlane(*this, holder ? &holder->rasterPlane : nullptr, changed);
}

void ShapesLayer::Accept(LayerVisitor* visitor) const
{
    if (visitor) visitor->VisitShapesLayer(this);
}

// Uses the same margin as UpdateRasterPlane, so that this box and the rendered plane cover the
// same area.
sDocXForm ShapesLayer::GetXForm(BufferMgr& buffers, bool withOffset) const
{
    if (!m_holder || !m_holder->shapes) return sDocXForm();
    return m_holder->shapes->GetXForm(buffers, withOffset ? Offset() : PointT<int>(0, 0), m_holder->ExtraBounds());
}

void ShapesLayer::Translate(const PointT<int>& delta, const SizeT<int>& doc, BufferMgr& buffers, XFormStrategies strategy)
{
    // The base goes first, so that Offset() below already includes the move.
    Layer::Translate(delta, doc, buffers, strategy);
    // For the other fills the rendered pixels do not depend on the offset, so nothing needs
    // rendering.
    if (!m_holder || m_holder->params.fillMode != 2 || m_holder->params.alignWithLayer) return;
    // A gradient fixed in the document stays in place: render again at the new offset.
    SetDirtyOpacityBounds();
    m_holder.exclusiveData()->UpdateRasterPlane(Detail::tRegion<int>(), doc, Offset(), buffers, nullptr);
}

void ShapesLayer::Transform(const Layer* source, const sDocXForm& xf, const SizeT<int>& doc, BufferMgr& buffers,
                            XFormStrategies, ProgressData*)
{
    // Everything that can end the method early is checked before the first change, so each early
    // return leaves the layer as it was.
    if (xf.IsEmpty() || !xf.IsInvertible() || !m_holder) return;
    const auto* src = dynamic_cast<const ShapesLayer*>(source);
    if (!src || !src->m_holder || !src->m_holder->shapes) return;
    const sDocXForm xs = src->GetXForm(buffers, true);
    // Products apply from left to right: source contents into the document, then relative to the
    // top-left of xf's contents, then through xf.
    const tAffineTransform<double> C =
        xs.forward * tAffineTransform<double>::translation(-xf.contents.left, -xf.contents.top) * xf.forward;
    const double w = xs.contents.width(), h = xs.contents.height();
    double minX = 0, minY = 0;
    bool first = true;
    for (const PointT<double> p : {PointT<double>(0, 0), PointT<double>(w, 0), PointT<double>(0, h), PointT<double>(w, h)}) {
        // All four corners are mapped, since a rotation or flip can make any of them the leftmost
        // or topmost.
        const PointT<double> q = C.map(p);
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
        if (first || q.x < minX) minX = q.x;
        if (first || q.y < minY) minY = q.y;
        first = false;
    }
    // Keeps the conversion to int below in range, with room left for adding the layer's size.
    const double limit = 1 << 30;
    if (std::fabs(minX) > limit || std::fabs(minY) > limit) return;
    const SharedPtr<Shapes> sourceShapes = src->m_holder->shapes;  // keeps the source alive
    SetDirtyOpacityBounds();
    sDataHolder* holder = m_holder.exclusiveData();
    // The extra reference held by sourceShapes also makes this a separate copy when both layers
    // share their shapes, so the combination reads an unmodified source.
    holder->shapes.exclusiveData()->CombineXForm(xf, *sourceShapes, buffers);
    // Rounded down, so that a corner at -3.2 gives -4 and a partly covered edge pixel stays
    // inside. It must precede the render, which reads the offset.
    SetOffset(PointT<int>(int(std::floor(minX)), int(std::floor(minY))));
    holder->UpdateRasterPlane(Detail::tRegion<int>(), doc, Offset(), buffers, nullptr);
}

void ShapesLayer::InitValidation(const DocumentFrame* document) const
{
    // A layer with other owners is left alone altogether, base validation included.
    if (refCount() > 1 || !document) return;
    BaseInitValidation(document);
    if (!m_holder) return;
    const PixelPlane& plane = m_holder->rasterPlane;
    if (plane.channelType(ChannelNone) == document->SampleType() &&
        plane.channelSet(FilterColor | FilterAuxiliary) == document->ChannelSet() && plane.profile() == document->Profile())
        return;
    // An empty plane is replaced too: it has no pixels to convert, but later renders take their
    // pixel format and profile from it.
    PixelPlane converted(document->ChannelSet(), document->SampleType(), plane.size(), document->Profile());
    if (plane.width() > 0 && plane.height() > 0) {
        // Colours change space or profile through the colour engine (a plane without profile
        // is taken to be in the document's when it has the document's colour space, in the
        // default profile of its own space otherwise).
        PixelPlane source(plane);
        if (!source.profile() && plane.channelSet(FilterColor).incompleteColorSpace() ==
                                     document->ChannelSet().incompleteColorSpace())
            source.setProfile(document->Profile());
        CMM::copy(converted, source, plane.bounds(), PointT<int>(0, 0));
    }
    SetDirtyOpacityBounds();
    // The method is const, so the write goes through mutableThis(). Exclusive access detaches the
    // holder, and layers that shared it keep their plane. The reference named plane belongs to the
    // holder as it was before and must not be used after this.
    ShapesLayer* self = static_cast<ShapesLayer*>(mutableThis());
    self->m_holder.exclusiveData()->rasterPlane = converted;
}

}  // namespace Nemro::Document
