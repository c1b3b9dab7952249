/*
 * Forwards panel requests to the workspace; the data holder accessor alone adds checks, returning
 * null before it touches anything when no transaction is open.
 */
#include "document/PanelWorkSpace.h"

namespace Nemro::Document::PanelWorkSpace {

ArtisticLayer::HolderPtr* rwArtisticLayerDataHolder(WorkSpace& workspace, unsigned id, int thumbnails)
{
    if (!workspace.InTransaction()) return nullptr;
    shared_ptr<ArtisticLayer>& layer = workspace.rwGet<ArtisticLayer>(workspace.rwDocument(), id, thumbnails);
    if (!layer) return nullptr;
    // Points into the layer kept by the working snapshot, so the pointer must not outlive the
    // transaction.
    return &layer->rwDataHolder();
}

void InvalidateLayer(WorkSpace& workspace, unsigned id, const DataStorage::ChannelSet& channels,
                     const Detail::tRegion<int>& area, bool bounds)
{
    workspace.InvalidateLayer(id, channels, area, bounds);
}

void InvalidateLayer(WorkSpace& workspace, unsigned id, bool bounds)
{
    workspace.InvalidateLayer(id, bounds);
}

DataStorage::ChannelSet WorkingChannels(const WorkSpace& workspace)
{
    return workspace.WorkingChannels();
}

}  // namespace Nemro::Document::PanelWorkSpace
