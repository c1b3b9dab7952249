// The workspace services the layer property panels call, in the form the panels use: the
// artistic layer's data holder handle private to the open transaction, the layer invalidation
// of a changed area (which reaches the render graph) and the view's working channels.
#pragma once

#include "datastorage/foundation/Region.h"
#include "document/layers/ArtisticLayer.h"
#include "document/workspace/WorkSpace.h"

namespace Nemro::Document::PanelWorkSpace {

// The artistic layer's data holder handle inside the working snapshot, the layer detached for
// the transaction; null for a missing id or another layer kind. The caller detaches the holder
// (exclusiveData) before writing. Only inside a transaction.
ArtisticLayer::HolderPtr* rwArtisticLayerDataHolder(WorkSpace& workspace, unsigned id, int thumbnails);

// The layer changed on `channels` inside `area` (document coordinates): with `bounds` its
// opacity bounds (Alpha in `channels`) and mask bounds (Mask) are marked out of date; the render
// graph renders the area again.
void InvalidateLayer(WorkSpace& workspace, unsigned id, const DataStorage::ChannelSet& channels,
                     const Detail::tRegion<int>& area, bool bounds);
// The same over the whole layer on the working channels.
void InvalidateLayer(WorkSpace& workspace, unsigned id, bool bounds);

// The channels the view works on (the render graph's; the document's without one).
DataStorage::ChannelSet WorkingChannels(const WorkSpace& workspace);

}  // namespace Nemro::Document::PanelWorkSpace
