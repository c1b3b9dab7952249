#include "document/PanelWorkSpace.h"

namespace Nemro::Document::PanelWorkSpace {

ArtisticLayer::HolderPtr* rwArtisticLayerDataHolder(WorkSpace& workspace, unsigned id, int thumbnails)
{
    if (!workspace.InTransaction()) return nullptr;
    shared_ptr<ArtisticLayer>& layer = workspace.rwGet<ArtisticLayer>(workspace.rwDocument(), id, thumbnails);
    if (!layer) return nullptr;
    return &layer->rwDataHolder();
}

void InvalidateLayer(WorkSpace& workspace, unsigned id, const DataStorage::ChannelSet& channels,
                     const Detail::tRegion<int>& area, bool bounds)
{
    (void)area;
    const shared_ptr<DocumentData>& document = workspace.Document();
    if (!document || !bounds) return;
    const shared_ptr<Layer>& layer = document->GetLayer(id);
    if (!layer) return;
    if (channels.contains(DataStorage::Mask)) layer->SetDirtyMaskOpacityBounds();
    if (channels.contains(DataStorage::Alpha)) layer->SetDirtyOpacityBounds();
}

void InvalidateLayer(WorkSpace& workspace, unsigned id, bool bounds)
{
    InvalidateLayer(workspace, id, WorkingChannels(workspace), Detail::tRegion<int>(), bounds);
}

DataStorage::ChannelSet WorkingChannels(const WorkSpace& workspace)
{
    const shared_ptr<DocumentData>& document = workspace.Document();
    return document ? document->ChannelSet() : DataStorage::ChannelSet();
}

}  // namespace Nemro::Document::PanelWorkSpace
