// What the workspace asks of the render graph of its document (the scene graph that composes
// the layers on its own work thread). The scene graph implements this interface; a workspace
// without one keeps working without rendering.
#pragma once

#include <utility>
#include <vector>

#include <QImage>
#include <QPointer>
#include <memory>

#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/Region.h"
#include "datastorage/pixels/PixelPlane.h"
#include "document/workspace/DocumentData.h"

namespace Nemro::DataStorage {
class DataPyramid;
}

namespace Nemro::GPU {
class FastViewport;
}

namespace Nemro::Document {

class RasterLayer;

// A thumbnail the render graph was asked for: kind (eThumbnailType) a layer image (the document
// for id 0), a layer mask or a selection; the document it was made for (null once that snapshot
// is gone).
struct ThumbnailRequest {
    int32_t kind = ThumbnailLayer;
    QPointer<DocumentData> document;
    unsigned id = 0;
};

// One rendering of the thumbnail renderer: the source plane in, the image out. The guarded
// references become null when the snapshot or the object is destroyed meanwhile.
struct ThumbnailJob {
    int32_t kind = ThumbnailLayer;
    QPointer<DocumentData> document;
    QPointer<QObject> object;
    unsigned id = 0;
    DataStorage::PixelPlane source;
    QImage image;
    // For the document's image of a CMYK document: each colour channel and Alpha of the source
    // as a gray picture (the samples as stored, area-averaged to the image's size), by channel
    // id. The colour rows of the channels panel show them, which a picture converted back from
    // the RGB image cannot: four inks do not follow from three colours.
    std::vector<std::pair<int, QImage>> channels;
};

// What the render graph reads of the image viewport that shows its composite: the zoom (image
// to viewport scale) and the visible part of the image in level-0 image coordinates, clipped to
// the image. The window side adapts its viewport to it.
class RenderViewport {
public:
    virtual ~RenderViewport() = default;
    virtual double ImageZoom() const = 0;
    virtual Detail::RectT<double> ImageViewRect() const = 0;
};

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
    // Refuses an empty set (keeps its working channels). True when the working channels changed.
    virtual bool SetWorkingChannels(const DataStorage::ChannelSet& channels) = 0;
    virtual DataStorage::ChannelSet WorkingChannels() const = 0;
    // The active stored selection (null: none); returns further change flags.
    virtual int SetActiveSelection(const Selection* selection) = 0;
    virtual void UpdateSelectionPtr(unsigned id, const Selection* selection, bool replaced,
                                    const shared_ptr<DocumentData>& document, int thumbnails) = 0;
    // Kind 2: the thumbnail of a stored selection.
    virtual void GenOthersThumbnail(int kind, const shared_ptr<DocumentData>& document, unsigned id) = 0;
    // Index -1 the layer as a whole, -2 all its effects, n >= 0 the effect at n.
    virtual void InvalidateLayerEffects(unsigned id, int index, const DataStorage::ChannelSet& channels) = 0;
    // Returns further change flags.
    virtual int SetActiveLayerFlags(unsigned id, bool mask) { SetActiveLayer(id, mask); return 0; }
    // True while the graph's own work thread renders: a synchronous validation now would wait
    // for it.
    virtual bool RenderJobRunning() const { return false; }
    // How an extra channel (13 alpha, 14 mask, 15 selection) is drawn over the image while it is
    // a working channel: 0 mask, 1 inverted mask, 2 over black, 3 over white, 4 direct, 5 direct
    // three-level map. True when the graph shows that channel now and its view must follow.
    virtual bool SetDrawExtraMode(DataStorage::Channel channel, int mode)
    {
        (void)channel, (void)mode;
        return false;
    }

    // What the working channels edit: 1 the document's colour channels, 2 a layer's mask or
    // alpha channel, 3 the active selection.
    virtual int WorkingMode() const { return 1; }
    // The draw mode in force for the extra pyramid: the selection's while the selection is
    // edited, the mask's or the alpha's while that channel is, 4 (direct) otherwise.
    virtual int DrawExtraMode() const { return 4; }

    // The document composite that the views show (null: the graph renders none). Call
    // Validate(false) first for the exact full-resolution composite of the current snapshot.
    virtual const DataStorage::DataPyramid* ImagePyramid() const { return nullptr; }
    // The active selection as one 8-bit Selection channel at document size (null: none).
    virtual const DataStorage::DataPyramid* SelectionPyramid() const { return nullptr; }
    // The overlay of a single Alpha, Mask or Selection working channel (null: none).
    virtual const DataStorage::DataPyramid* ExtraPyramid() const { return nullptr; }
    // The viewport whose zoom and visible area steer the asynchronous render (null: none; every
    // validation then renders level 0 on the calling thread). Not owned.
    virtual void SetImageViewport(RenderViewport* viewport) { (void)viewport; }
    // The navigator's viewport, which shows the composite as well (null: none). Not owned.
    virtual void SetNavigatorViewport(GPU::FastViewport* viewport) { (void)viewport; }
    // The viewport's visible area moved or changed size.
    virtual void ViewportChanged() {}
    // The viewport's zoom changed to `zoom` (1: one image pixel to one view pixel).
    virtual void ViewportZoomed(double zoom) { (void)zoom; }
    // Marks an area of a layer (document coordinates) or all of it (null area) to be rendered
    // again, for the given channels, and asks for a validation.
    virtual void InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels,
                                 const Detail::RectT<int>* area) { (void)id; (void)channels; (void)area; }
    virtual void InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels,
                                 const Detail::tRegion<int>& area) { (void)id; (void)channels; (void)area; }
    // The pyramid level the view is composited at (0: full size).
    virtual int ShownLevel() const { return 0; }
    // Shows `plane`, placed at `offset` (both in the coordinates of pyramid level `level`), in
    // place of raster layer `id`'s pixels at that level until EndLevelPreview, the layer's next
    // invalidation or a change of the shown level, and asks for a validation. False (nothing
    // changed) when the graph cannot show it so; the caller then changes the layer itself.
    virtual bool SetLevelPreview(unsigned id, int level, const DataStorage::PixelPlane& plane,
                                 const Detail::PointT<int>& offset)
    {
        (void)id, (void)level, (void)plane, (void)offset;
        return false;
    }
    // Shows layer `id`'s own pixels again after SetLevelPreview.
    virtual void EndLevelPreview(unsigned id) { (void)id; }
    // A temporary raster layer composited directly above layer `id` (floating pixels), and its
    // removal; the covered layer is rendered again over its whole area.
    virtual void PlaceVirtualLayer(unsigned id, const RasterLayer* layer) { (void)id; (void)layer; }
    virtual void ClearVirtualLayer(const RasterLayer* layer) { (void)layer; }
    // The node of layer `id` renders `raster` from now on (a layer turned into pixels); returns
    // further change flags.
    virtual int ChangeNodeLayerToRasterLayer(unsigned id, const RasterLayer* raster) { (void)id; (void)raster; return 0; }
    // Marks an area of the active selection (null: all of it) to be shown again.
    virtual void InvalidateSelection(unsigned id, const Detail::RectT<int>* area) { (void)id; (void)area; }
    // Marks an area of the active selection given as a region (its bounding box is shown again).
    virtual void InvalidateSelection(unsigned id, const Detail::tRegion<int>& area)
    {
        const Detail::RectT<int> box = area.BoundsBox();
        InvalidateSelection(id, &box);
    }
    // Whether the graph holds a node for the layer.
    virtual bool HasLayerNode(unsigned id) const { (void)id; return false; }
    // Thumbnails. The requests collected since the last pass (the workspace takes them and puts
    // back those that must wait).
    std::vector<ThumbnailRequest>& ThumbnailRequests() { return m_thumbnailRequests; }
    // Requests are recorded only while thumbnails are on.
    virtual void SetGenerateThumbnail(bool on) { m_generateThumbnails = on; }
    bool GenerateThumbnail() const { return m_generateThumbnails; }
    // Whether the graph's pyramids show its document (requests for it may be served from them).
    virtual bool IsInitialised() const { return IsValid(); }
    // The snapshot whose layers the graph's nodes show now: the one it was last pointed at (a
    // render job may still be rendering an earlier one). Null when the graph does not tell.
    virtual const DocumentData* ShownDocument() const { return nullptr; }
    // The image (or mask) pyramid of a layer's node; null without a node.
    virtual const DataStorage::DataPyramid* LayerPyramid(unsigned id, bool mask) const { (void)id, (void)mask; return nullptr; }
    virtual unsigned GraphActiveSelection() const { return 0; }
    // The plane a thumbnail of the graph's validated document is drawn from: kind 0 a layer's
    // image (id 0: the composite), 1 a layer's mask, 2 the active selection. False when the
    // graph holds none. The default reads the smallest level of the pyramids above.
    virtual bool ThumbnailSource(int32_t kind, unsigned id, DataStorage::PixelPlane& out) const;
    // Where the thumbnail renderer sends its finished jobs: `slot` of `receiver` is called as
    // (int kind, const void* job) with a ThumbnailJob, blocking the renderer meanwhile.
    virtual void InitThumbnailJobs(const QObject* receiver, const char* slot) { (void)receiver; (void)slot; }
    // Where the end of each validation is announced: `slot` of `receiver` is called as
    // (const DocumentData* validated snapshot) on the interface thread.
    virtual void ConnectValidated(const QObject* receiver, const char* slot) { (void)receiver; (void)slot; }
    // Hands a job to the thumbnail renderer; the finished job comes back through the receiver.
    virtual void FillThumbnailJob(const std::shared_ptr<ThumbnailJob>& job) { (void)job; }
    virtual void EnableThumbnailJobs(bool on) { (void)on; }
    // Returns once the thumbnail renderer has finished the job it is running (processing events
    // meanwhile, user input excluded), so the snapshots that job reads may be dropped.
    virtual void WaitThumbnailJobs() {}
    // Ends the work threads of the thumbnail renderer and then of the graph, each once the job it
    // runs has returned (processing events meanwhile, user input excluded); nothing is rendered
    // or reported afterwards. The owner calls it before the graph goes, while everything the
    // jobs' reports reach is alive.
    virtual void StopJobs() {}

private:
    std::vector<ThumbnailRequest> m_thumbnailRequests;
    bool m_generateThumbnails = true;
};

}  // namespace Nemro::Document
