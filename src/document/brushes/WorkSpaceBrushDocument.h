// The brush's view of the open document workspace: the active layer and selection of the
// current snapshot, the stroke's transaction and the writable (copy-on-write detached) targets.
//
// The document's last stroke point is kept as a point value "LastNodeInfo" of the metadata
// section "/TMP/TOOL_AbstractBrush", written inside the stroke's transaction so that undo and
// redo carry it. Changed areas go to the workspace's render graph (the scene graph recomposes
// them) and are also collected (takeInvalidated); they are not announced as workspace changes,
// which would make the brush refresh its copies.
#pragma once

#include <optional>

#include "document/brushes/BrushDocument.h"
#include "document/brushes/EditPermission.h"

namespace Nemro::Document {
class WorkSpace;
}

namespace Nemro::Document::Tool {

class WorkSpaceBrushDocument : public BrushDocument {
public:
    explicit WorkSpaceBrushDocument(WorkSpace& workspace) : m_ws(workspace) {}

    // The channels the user edits; until set, the document's channel set.
    void setWorkingChannels(const DataStorage::ChannelSet& channels) { m_working = channels; }
    // The facts the edit-permission check reads, from the current snapshot.
    EditTargetState editTargetState(bool viewHasImage) const;
    // The areas reported since the last call, in document coordinates, and forgets them.
    tRegion<int> takeInvalidated();
    // How many times an area was reported (invalidateLayer, invalidateSelection).
    unsigned long invalidations() const { return m_invalidations; }

    DataStorage::ChannelSet workingChannels() const override;
    SizeT<int> documentSize() const override;
    DataStorage::ChannelSet documentChannels() const override;
    DataStorage::ProfilePtr documentProfile() const override;
    unsigned activeLayer() const override;
    int totalLayerLocks(unsigned layerId) const override;
    PointT<int> layerOffset(unsigned layerId) const override;
    PointT<int> layerMaskOffset(unsigned layerId) const override;
    const DataStorage::PixelPlane* rasterLayerPlane(unsigned layerId) const override;
    const DataStorage::DataChannel* layerMask(unsigned layerId) const override;
    bool activeSelection(bool nonEmpty, SelectionInfo& out) const override;
    bool lastPoint(float& x, float& y) const override;
    void setLastPoint(float x, float y) override;
    bool inTransaction() const override;
    void beginTransaction(const QString& name, const QString& info, int mode) override;
    void commit() override;
    void rollback() override;
    DataStorage::PixelPlane* rwRasterLayerPlane(unsigned layerId) override;
    DataStorage::DataChannel* rwLayerMask(unsigned layerId) override;
    DataStorage::DataChannel* rwSelectionRaster(unsigned selectionId) override;
    void invalidateLayer(unsigned layerId, const DataStorage::ChannelSet& channels, const tRegion<int>& region,
                         bool opacityBounds) override;
    void invalidateSelection(unsigned selectionId, const tRegion<int>& region, bool opacityBounds) override;

private:
    WorkSpace& m_ws;
    std::optional<DataStorage::ChannelSet> m_working;
    tRegion<int> m_invalidated;
    unsigned long m_invalidations = 0;
};

}  // namespace Nemro::Document::Tool
