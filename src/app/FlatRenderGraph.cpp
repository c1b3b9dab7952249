/*
 * Composes a document into one pixel plane, lazily: changes only set m_dirty, and compose() does
 * the work when BuildTree, Validate or Clear calls it. The pyramid object is created once and only
 * its contents are replaced, so the pointer from ImagePyramid() holds for the graph's lifetime.
 */
#include "app/FlatRenderGraph.h"

#include "app/LayerCollectors.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/layers/RasterLayer.h"
#include "document/workspace/DocumentData.h"

namespace Nemro::App {

namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;

FlatRenderGraph::FlatRenderGraph() : m_pyramid(new DS::DataPyramid) {}

FlatRenderGraph::~FlatRenderGraph() = default;

int FlatRenderGraph::BuildTree(const Doc::shared_ptr<Doc::DocumentData>& document, unsigned,
                               const Doc::ActiveLayers&, int)
{
    // The same document again leaves the composite alone unless something else marked it dirty.
    if (document.get() != m_document.get() || !document)
        m_dirty = true;
    m_document = document;
    // Filled only while empty, so channels chosen through SetWorkingChannels survive a rebuild.
    if (m_document && m_working.isEmpty())
        m_working = m_document->ChannelSet();
    compose();
    return 0;
}

void FlatRenderGraph::UpdateLayersPtr(unsigned, const Doc::Layer*, bool,
                                      const Doc::shared_ptr<Doc::DocumentData>& document, int)
{
    m_document = document;
    m_dirty = true;
}

void FlatRenderGraph::Clear()
{
    // Composing without a document empties the pyramid at once; the working channels are kept.
    m_document = Doc::shared_ptr<Doc::DocumentData>();
    m_dirty = true;
    compose();
}

void FlatRenderGraph::Validate(bool)
{
    compose();
}

void FlatRenderGraph::SetWorkingChannels(const DS::ChannelSet& channels)
{
    // An empty set is ignored and the previous channels stay.
    if (channels.count() > 0)
        m_working = channels;
}

void FlatRenderGraph::compose()
{
    if (!m_dirty)
        return;
    // Cleared before the early returns below, so an empty document also counts as composed.
    m_dirty = false;
    if (!m_document || m_document->Size().width <= 0 || m_document->Size().height <= 0) {
        *m_pyramid = DS::PixelPlane();
        return;
    }
    const Doc::RasterLayer* bottom = nullptr;
    if (m_document->Root()) {
        CollectLayers layers;
        m_document->Root()->Accept(&layers);
        // There is no break: the last visible layer in the collector's order wins.
        for (const Doc::RasterLayer* layer : layers.rasterLayers)
            if (m_document->IsLayerVisible(layer->Id()))
                bottom = layer;
    }
    const DS::PixelPlane* plane = bottom ? &bottom->RasterPlane() : nullptr;
    const Nemro::Detail::SizeT<int> size = m_document->Size();
    // Only a layer that covers the canvas exactly can be used as it is; any other size or offset
    // needs the canvas below.
    if (plane && plane->size() == size && bottom->Offset().x == 0 && bottom->Offset().y == 0) {
        *m_pyramid = *plane; // shares the layer's channels
        return;
    }
    // A canvas of the document's channels and Alpha, transparent where the layer does not reach.
    DS::ChannelSet channels = m_document->ChannelSet();
    channels.addChannel(DS::Alpha);
    DS::PixelPlane canvas(channels, m_document->SampleType(), size, m_document->Profile());
    if (plane) {
        const Nemro::Detail::RectT<int> src(0, 0, plane->width(), plane->height());
        // For example, a 100 × 80 layer at offset (10, 5) fills x 10 to 110 and y 5 to 85 of the
        // canvas.
        DS::copy(canvas, *plane, channels, src, Nemro::Detail::PointT<int>(bottom->Offset().x, bottom->Offset().y));
    }
    *m_pyramid = canvas;
}

std::unique_ptr<Doc::RenderGraph> makeEditorRenderGraph()
{
    return std::make_unique<FlatRenderGraph>();
}

} // namespace Nemro::App
