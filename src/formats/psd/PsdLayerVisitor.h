// The layer tree of one document state as PSD layer records, in the order the file stores them
// (the bottom-most layer first; groups bracketed by a divider record below their children and
// their own record above), with the ids of the records of the selected layers and the features
// that PSD records cannot carry.
#pragma once

#include <set>
#include <vector>

#include "cmm/Profile.h"
#include "datastorage/pixels/Channels.h"
#include "formats/FileFormatBase.h"
#include "formats/psd/PsdLayerStruct.h"
#include "document/layers/LayerGroup.h"
#include "document/workspace/DocumentData.h"

namespace Nemro::Document::FileFormat {

class PsdLayerVisitor : public LayerVisitor {
public:
    PsdLayerVisitor(DataStorage::ChannelSet colorChannels, Detail::RectT<int> documentRect,
                    const ActiveLayers& activeLayers, DataStorage::ChannelType channelType,
                    const DataStorage::ProfilePtr& profile, bool writeTypeData, bool writeShapesData);
    ~PsdLayerVisitor() override = default;

    void EnterLayerGroup(const LayerGroup* group) override;
    void ExitLayerGroup(const LayerGroup* group) override;
    void VisitAdjustLayer(const AdjustLayer* layer) override;
    void VisitRasterLayer(const RasterLayer* layer) override;
    void VisitArtisticLayer(const ArtisticLayer* layer) override;
    void VisitShapesLayer(const ShapesLayer* layer) override;
    void VisitTextLayer(const TextLayer* layer) override;

    // One record from a flat plane (with its transparency when it has Alpha).
    static void VisitPixelPlane(PSDLayerStruct& record, const DataStorage::PixelPlane& plane);

    uint32_t nextId = 1;
    DataStorage::ChannelSet colorChannels;
    Detail::RectT<int> documentRect;
    const ActiveLayers& activeLayers;
    DataStorage::ChannelType channelType;
    DataStorage::ProfilePtr profile;
    bool writeTypeData;
    bool writeShapesData;
    std::vector<PSDLayerStruct> records;
    std::set<uint32_t> activeRecords;
    // What the records leave out: layer effects and adjustments other than Invert.
    LostFeatures lost;

private:
    // The steps every record shares; true when the layer is selected.
    bool visitLayer(PSDLayerStruct& record, const Layer* layer);
    void visitPixels(const Layer* layer, const DataStorage::PixelPlane& plane, bool raster, uint8_t flags,
                     int kind);
    void append(PSDLayerStruct& record, bool selected);
    void noteEffects(const Layer* layer);
};

}  // namespace Nemro::Document::FileFormat
