// What the workspace asks of the render graph of its document (the scene graph that composes
// the layers on its own work thread). The scene graph implements this interface; a workspace
// without one keeps working without rendering.
#pragma once

#include "datastorage/foundation/Region.h"
#include "document/workspace/DocumentData.h"

namespace Nemro::DataStorage {
class DataPyramid;
}

namespace Nemro::Document {

class RasterLayer;

class RenderGraph {
public:
    // Build modes of BuildTree: 1 after a history change, 2 complete, 4 back to a recorded state;
    // 8 is added for an update inside an open transaction.
    enum eBuildMode : int32_t { BuildUpdate = 1, BuildComplete = 2, BuildRestore = 4, BuildInTransaction = 8 };

    virtual ~RenderGraph() = default;
    // Brings the node tree in line with the document; returns further change flags.
    virtual int BuildTree(const shared_ptr<DocumentData>& document, unsigned activeSelection,
                          const ActiveLayers& activeLayers, int mode) = 0;
    virtual void UpdateLayersPtr(unsigned id, const Layer* layer, bool replaced, const shared_ptr<DocumentData>& document,
                                 int thumbnails) = 0;
    virtual void ResetDocument() = 0;
    // Thumbnail codes: positive none, 0 the document only, -1 layer image, -2 layer mask, -3 both,
    // -4 the document thumbnail.
    virtual void GenLayersThumbnail(const shared_ptr<DocumentData>& document, unsigned id, int code) = 0;
    virtual void UpdateInitLayerPtr() = 0;
    virtual void Clear() = 0;
    // State 4: every node is up to date.
    virtual bool IsValid() const = 0;
    virtual void Validate(bool wait) = 0;
    virtual void SetActiveLayer(unsigned id, bool mask) = 0;
    // Refuses an empty set (keeps its working channels).
    virtual void SetWorkingChannels(const DataStorage::ChannelSet& channels) = 0;
    virtual DataStorage::ChannelSet WorkingChannels() const = 0;
    // The active stored selection (null: none); returns further change flags.
    virtual int SetActiveSelection(const Selection* selection) = 0;
    virtual void UpdateSelectionPtr(unsigned id, const Selection* selection, bool replaced,
                                    const shared_ptr<DocumentData>& document, int thumbnails) = 0;
    // Kind 2: the thumbnail of a stored selection.
    virtual void GenOthersThumbnail(int kind, const shared_ptr<DocumentData>& document, unsigned id) = 0;
    // Index -1 the layer as a whole, -2 all its effects, n >= 0 the effect at n.
    virtual void InvalidateLayerEffects(unsigned id, int index, const DataStorage::ChannelSet& channels) = 0;
    // Marks channels of a layer stale: the whole layer, or only `area` (document coordinates).
    virtual void InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels, const Detail::tRegion<int>* area)
    {
        (void)id, (void)channels, (void)area;
    }
    virtual void InvalidateSelection(unsigned id, const Detail::tRegion<int>& area) { (void)id, (void)area; }
    // Whether the graph holds a node for the layer.
    virtual bool HasLayerNode(unsigned id) const { (void)id; return false; }
    // The composite of the document (null while the graph has none).
    virtual const DataStorage::DataPyramid* CompositePyramid() const { return nullptr; }
    // The node of a layer now shows the raster layer that replaced it; returns change flags.
    virtual int ChangeNodeLayerToRasterLayer(unsigned id, const RasterLayer* layer) { (void)id, (void)layer; return 0; }
    // Returns further change flags.
    virtual int SetActiveLayerFlags(unsigned id, bool mask) { SetActiveLayer(id, mask); return 0; }
};

}  // namespace Nemro::Document
