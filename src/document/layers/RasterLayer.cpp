#include "document/layers/RasterLayer.h"

#include <cstdint>

#include "cmm/ColorTransfer.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/pixels/ChannelFill.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/engine/PixelOperations.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/LayerPlacementOps.h"
#include "document/layers/RasterLayerSupport.h"

namespace Nemro::Document {

using namespace Nemro::DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

RasterLayer::RasterLayer()
{
    setObjectName(QStringLiteral("RasterLayer"));
}

RasterLayer::RasterLayer(const RasterLayer& other) : Layer(other), m_plane(other.m_plane) {}

void RasterLayer::SetPlane(const PlanePtr& plane)
{
    SetDirtyOpacityBounds();
    m_plane = plane;
    if (m_plane && (m_plane->width() <= 0 || m_plane->height() <= 0)) m_plane.reset();
}

Layer::PlanePtr& RasterLayer::rwPlane()
{
    SetDirtyOpacityBounds();
    return m_plane;
}

const PixelPlane& RasterLayer::RasterPlane() const
{
    return m_plane ? *m_plane : Layer::RasterPlane();
}

void RasterLayer::DoOpacityBounds(const RectT<int>* changed) const
{
    const PlanePtr plane = m_plane;
    if (plane && plane->width() > 0 && plane->height() > 0)
        Layer::DoOpacityBounds(plane->channelReadOnly(Alpha), changed);
    else
        Layer::DoOpacityBounds(nullptr, changed);
}

void RasterLayer::Accept(LayerVisitor* visitor) const
{
    if (visitor) visitor->VisitRasterLayer(this);
}

void RasterLayer::ApplyMask()
{
    if (!m_plane || !Mask()) return;
    PixelPlane* plane = m_plane.exclusiveData();
    DataChannel* alpha = plane->channelReadWrite(Alpha);
    if (!alpha) return;
    const DataChannel& mask = *Mask();
    DataProcessingPtr op = GetDataProcessing_mul(alpha->type(), alpha->type(), mask.type());
    if (!op) return;
    DataProcessingResult result;
    result.channel = alpha;
    result.region = plane->bounds();
    DataProcessingArgument a1{alpha, PointT<int>(0, 0)};
    // Plane pixel p meets the mask pixel at the same document position: p + offset - maskOffset.
    DataProcessingArgument a2{&mask, PointT<int>(MaskOffset().x - Offset().x, MaskOffset().y - Offset().y)};
    DataProcessing(*op, result, a1, a2, nullptr);
    SetDirtyOpacityBounds();
}

void RasterLayer::Translate(const PointT<int>& delta, const SizeT<int>& doc, BufferMgr& buffers, XFormStrategies strategy)
{
    if (!m_plane) {
        Layer::Translate(delta, doc, buffers, strategy);
        return;
    }
    const sMovePlan plan = PlanMove(m_plane->size(), Offset(), OpacityBounds(), delta, doc, strategy);
    if (plan.offsetOnly) {
        Layer::Translate(plan.offset - Offset(), doc, buffers, strategy);
        return;
    }
    if (!plan.change) return;
    SetPlane(ReframePlane(*m_plane, plan.copy, plan.placement.size, plan.placement.shift));
    SetOffset(plan.offset);
    SetOpacityBounds(plan.bounds, true);
}

void RasterLayer::Transform(const Layer* source, const sDocXForm& xf, const SizeT<int>& doc, BufferMgr& buffers,
                            XFormStrategies strategy, ProgressData* progress)
{
    if (!source) return;
    const PixelPlane& sourcePlane = source->RasterPlane();
    if (sourcePlane.width() <= 0 || sourcePlane.height() <= 0) return;
    // A sharing copy keeps the source's channels alive and unchanged while this layer's own
    // plane may be rewritten in place.
    const PixelPlane sourceCopy(sourcePlane);
    PointT<int> offset;
    bool written = false;
    if (!PlacementOps::TransformPlane(sourceCopy, source->OpacityBounds(), source->GetXForm(buffers, true), xf, doc,
                                      strategy, progress, m_plane, offset, &written)) {
        // A stop while the own plane was written in place leaves it partly changed.
        if (written) SetDirtyOpacityBounds();
        return;
    }
    SetPlane(m_plane);
    SetOffset(offset);
}

void RasterLayer::InitValidation(const DocumentFrame* document) const
{
    if (refCount() > 1 || !document) return;
    BaseInitValidation(document);
    RasterLayer* self = static_cast<RasterLayer*>(mutableThis());

    const SizeT<int> planeSize = m_plane ? m_plane->size() : SizeT<int>();
    // A plane without Alpha is opaque everywhere: all of it is content that moves into the
    // rebuilt plane (its opacity bounds, taken from an Alpha it lacks, are empty).
    const bool opaque = m_plane && !m_plane->channelReadOnly(Alpha);
    const RectT<int> B = opaque ? RectT<int>(0, 0, planeSize.width, planeSize.height) : OpacityBounds();
    const PointT<int> lt = B.isEmpty() ? PointT<int>(0, 0) : B.topLeft();
    const RectT<int> K = B.isEmpty() ? RectT<int>(0, 0, planeSize.width, planeSize.height) : B;
    const RectT<int64_t> D = RasterSupport::documentRect64(K, Offset());
    sPlacement p;
    if (!PlaceContent(D, document->Size(), false, p)) return;

    // A plane that carries no profile is taken to be in the document's when it has the
    // document's colour space, in the default profile of its own space otherwise.
    ProfilePtr sourceProfile = m_plane ? m_plane->profile() : ProfilePtr();
    if (m_plane && !sourceProfile &&
        m_plane->channelSet(FilterColor).incompleteColorSpace() == document->ChannelSet().incompleteColorSpace())
        sourceProfile = document->Profile();
    const bool formatDiffers = !m_plane || m_plane->channelType(ChannelNone) != document->SampleType() ||
                               m_plane->channelSet(FilterColor | FilterAuxiliary).filter(3) != document->ChannelSet() ||
                               m_plane->profile() != document->Profile();
    if (!formatDiffers && p.size == planeSize && p.offset == Offset() && p.shift == lt) return;

    PlanePtr plane(new PixelPlane(document->ChannelSet(), document->SampleType(), p.size, document->Profile()));
    if (!B.isEmpty()) {
        PixelPlane* dst = plane.exclusiveData();
        if (!formatDiffers) {
            DataStorage::copy(*dst, *m_plane, m_plane->channelSet(FilterAll), B, p.shift);
        } else {
            // Colours change space or profile through the colour engine; other channels are
            // converted by sample type.
            PixelPlane source(*m_plane);
            source.setProfile(sourceProfile);
            CMM::copy(*dst, source, B, p.shift);
        }
        if (opaque) {
            if (DataChannel* alpha = dst->channelReadWrite(Alpha)) fillFullValue(*alpha, RectT<int>(p.shift, B.size()));
        }
    }
    self->SetPlane(plane);
    if (p.size != planeSize || p.offset != Offset() || p.shift != lt) self->SetOffset(p.offset);
    if (opaque && !plane->channelReadOnly(Alpha)) return;  // the bounds stay those of a plane without Alpha
    SetOpacityBounds(B.isEmpty() ? RectT<int>() : RectT<int>(p.shift, B.size()), true);
}

}  // namespace Nemro::Document
