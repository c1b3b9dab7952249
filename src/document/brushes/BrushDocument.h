// What a raster brush asks of the open document: the working channels, the active layer and
// selection with their rasters, offsets and locks, the stroke's transaction, writable targets
// and the reports of changed areas. The workspace's brush adapter implements it over the
// document workspace; tests implement it over small in-memory documents.
//
// Every operation runs on the GUI thread (the work thread waits in a blocking request while a
// transaction operation runs). The writable accessors are valid only inside a transaction.
#pragma once

#include <QString>

#include "datastorage/foundation/ForeignHandles.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/Region.h"
#include "datastorage/pixels/Channels.h"

namespace Nemro::DataStorage {
class DataChannel;
class PixelPlane;
}  // namespace Nemro::DataStorage

namespace Nemro::Document::Tool {

using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;

// Lock bits as brushes read them (a layer's locks combined with its parent groups').
enum BrushLockBits : int {
    LockColors = 2,
    LockTransparency = 4,
    LockMask = 8,
    LockAll = 16,
};

class BrushDocument {
public:
    struct SelectionInfo {
        unsigned id = 0;
        const DataStorage::DataChannel* raster = nullptr;  // null: no raster
        PointT<int> offset;
        bool locked = false;
        RectT<int> opacityBounds;  // raster coordinates
    };

    virtual ~BrushDocument() = default;

    virtual DataStorage::ChannelSet workingChannels() const = 0;
    virtual SizeT<int> documentSize() const = 0;
    virtual DataStorage::ChannelSet documentChannels() const = 0;
    virtual DataStorage::ProfilePtr documentProfile() const = 0;
    // The single active layer's id, 0 unless exactly one layer is active.
    virtual unsigned activeLayer() const = 0;
    virtual int totalLayerLocks(unsigned layerId) const = 0;
    virtual PointT<int> layerOffset(unsigned layerId) const = 0;
    virtual PointT<int> layerMaskOffset(unsigned layerId) const = 0;
    // The raster plane of a raster layer (null for others and missing layers).
    virtual const DataStorage::PixelPlane* rasterLayerPlane(unsigned layerId) const = 0;
    // The layer's mask channel, null when it has none.
    virtual const DataStorage::DataChannel* layerMask(unsigned layerId) const = 0;
    // The active selection; with `nonEmpty` only when its raster has non-empty opacity bounds.
    virtual bool activeSelection(bool nonEmpty, SelectionInfo& out) const = 0;

    // The document's last stroke point ("LastNodeInfo" of the tool section); false when none.
    virtual bool lastPoint(float& x, float& y) const = 0;
    // Inside a transaction: stores the last point in the document.
    virtual void setLastPoint(float x, float y) = 0;

    virtual bool inTransaction() const = 0;
    virtual void beginTransaction(const QString& name, const QString& info, int mode) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual DataStorage::PixelPlane* rwRasterLayerPlane(unsigned layerId) = 0;
    virtual DataStorage::DataChannel* rwLayerMask(unsigned layerId) = 0;
    virtual DataStorage::DataChannel* rwSelectionRaster(unsigned selectionId) = 0;
    // Document coordinates.
    virtual void invalidateLayer(unsigned layerId, const DataStorage::ChannelSet& channels,
                                 const tRegion<int>& region, bool opacityBounds) = 0;
    virtual void invalidateSelection(unsigned selectionId, const tRegion<int>& region, bool opacityBounds) = 0;
};

}  // namespace Nemro::Document::Tool
