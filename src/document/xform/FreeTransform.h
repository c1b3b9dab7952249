// The transform engine for raster content: the pixels and masks of layers, the selection or the
// whole image (canvas size and guides included). Previews resample with the nearest neighbour;
// every finished change is rendered bicubically from the untouched source snapshot, so repeated
// steps never pile up resampling losses. A move that keeps angle, scale and shear shifts by whole
// pixels. With exactly one raster layer or mask cut by a selection, only the selected pixels move,
// as a floating layer.
#pragma once

#include <vector>

#include "document/layers/Layer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/Selection.h"
#include "document/xform/Transform.h"

namespace Nemro::Document {
class LayerGroup;
}

namespace Nemro::Document::XFormUtils {

class FreeTransform : public Transform {
public:
    struct sXFormLayerState {
        unsigned layerId = 0;
        const Layer* layer = nullptr;  // in the source snapshot
        Layer* rwLayer = nullptr;      // in the working snapshot, once fetched
        int32_t parts = 0;             // 1 pixels, 2 mask
        BufferMgr buffers;
    };

    FreeTransform(WorkSpace* workSpace, const DocumentData* sourceDocument, shared_ptr<DocumentData>& document,
                  const ActiveLayers& targets, const sXFromLParam& request);
    ~FreeTransform() override;

    bool InitWithoutViewport() override;
    bool InitContentViewport(DataView::ImageWindow* window) override;
    void Cleanup(bool commit) override;
    void UpdateContentRect() override;
    bool IsCutMove(const Detail::PointT<int>&) override { return cutMode; }
    Detail::SizeT<int> MaxDataSize() const override;
    void ApplyTransform(bool final) override;
    void ApplyHistory(XFormUndoItem& item, int swap) override;
    void appendUndoItem(XFormUndoItem* item) override;
    bool isUndoAvailable() const override { return undoPos > 0; }
    bool isRedoAvailable() const override { return undoPos < int(undoItems.size()); }
    void undo() override;
    void redo() override;
    void BeginUpdateTransform(bool interactive) override;
    void RollbackUpdateTransform() override;
    // A level preview shown at another level than the view's.
    bool PreviewOutdated() const override;

    void GroupFillLayerState(const LayerGroup* group, bool all);
    // The plane that holds both the layer's and the merged piece's rectangles and the whole
    // document, its offset on the 64-pixel grid; `size` enters as the document size.
    static void ExpandPlaneForMerge(const Detail::PointT<int>& oldTopLeft, const Detail::RectT<int>& unionRect,
                                    Detail::SizeT<int>& size, Detail::PointT<int>& newOffset,
                                    Detail::PointT<int>& placement);
    // 1 the done steps, 2 the steps that can be redone, 3 all.
    void clearUndoRedoStacks(int which);

    const DocumentData* sourceDocument;
    ActiveLayers activeLayers;
    int32_t applyState = 0;
    Detail::PointT<int> appliedOffset{0, 0};
    const Selection* sourceSelection = nullptr;
    Selection* workSelection = nullptr;
    BufferMgr selectionBuffers;
    std::vector<sXFormLayerState> layerStates;
    bool cutMode = false;
    // Floating mode: the layer cut from, the layer that keeps the rest, the floating layer with
    // the cut-out, and the copies of the selection and of the floating layer's source.
    const Layer* cutSourceLayer = nullptr;
    Layer* cutLayer = nullptr;
    RasterLayer* floatingLayer = nullptr;
    shared_ptr<Selection> selectionCopy;
    shared_ptr<Layer> floatingCopy;
    std::vector<XFormUndoItem*> undoItems;
    int32_t undoPos = 0;

protected:
    // Whether the floating test switches floating mode on (one raster layer or mask cut by the
    // selection); may change the frame rectangle and the state's parts.
    void floatingTest(Detail::RectT<int>& frame);
    // Cuts the selected pixels into the floating layer.
    void cutOut();

private:
    Layer* writableLayer(sXFormLayerState& state);
    void transformGuides(const Detail::SizeT<int>& size, int32_t& changes);
    // A drag's preview rendered at the view's reduced level and handed to the render graph;
    // false when it does not apply (then the layers are changed as always).
    bool levelPreview(const Detail::SizeT<int>& size);
    // Shows the layer's own pixels again after levelPreview.
    void endLevelPreview();
    unsigned selectionId() const;

    // Whether a full transform has been rendered since the change began: the working copies then
    // no longer hold the start state shifted, and moves are rendered in full.
    bool m_fullSinceBegin = false;
    // Holds the floating layer between the cut-out and the clean-up.
    shared_ptr<RasterLayer> m_floatingOwner;
    // The layer whose level preview the render graph shows (0: none).
    unsigned m_levelPreviewId = 0;
    int m_levelPreviewLevel = 0;
};

// The largest layer id of a tree.
class FnMaxLayerId : public LayerVisitor {
public:
    FnMaxLayerId();
    ~FnMaxLayerId() override {}
    void VisitLayer(const Layer* layer) override;
    unsigned maxId = 0;
};

}  // namespace Nemro::Document::XFormUtils
