// The transform engine for raster content: the pixels and masks of layers, the selection or the
// whole image (canvas size and guides included). Previews resample with the nearest neighbour;
// every finished change is rendered bicubically from the untouched source snapshot, so repeated
// steps never pile up resampling losses. A move that keeps angle, scale and shear shifts by whole
// pixels. With exactly one raster layer or mask cut by a selection, only the selected pixels move,
// as a floating layer.
#pragma once

#include <QBasicTimer>
#include <QMetaObject>
#include <vector>

#include "document/layers/Layer.h"
#include "document/layers/LayerPlacementOps.h"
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
    // A level preview shown at another level than the view's, or a view-first preview whose view
    // now shows tiles it has not rendered.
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
    // The wait (ms) after a view-first preview before the rest of the layer is rendered.
    int32_t restInterval = 150;

    // Whether a view-first preview has parts of the layer left to render.
    bool ViewFirstPending() const { return m_viewFirst.layerId != 0; }
    // Renders what a view-first preview left, at once (the rest timer's work).
    void FinishViewFirst();

protected:
    void timerEvent(QTimerEvent* event) override;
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
    // A drag's preview of one plain raster layer while the view shows the full-size level: the
    // tiles the view shows (and a ring around them) are rendered into the layer now, the rest
    // when the drag rests (FinishViewFirst), as the view scrolls to them, or never when a full
    // apply comes first; false when it does not apply (then the layers are changed as always).
    bool viewFirstPreview(const Detail::SizeT<int>& size, int32_t& changes);
    // The view's tiles (with the ring) in the coordinates of the view-first plane `plan` places.
    Detail::tRegion<int> viewTiles(const sTransformPlan& plan) const;
    // Renders `area` of the view-first preview into the layer and shows it; false (the state
    // dropped) when the layer no longer holds the preview's plane.
    bool renderViewFirst(const Detail::tRegion<int>& area, int32_t& changes);
    // Forgets a view-first preview before a full render of the layer; the areas it left stale
    // in the view, which that render shows again.
    Detail::tRegion<int> dropViewFirst();
    void connectViewMoves(bool on);
    unsigned selectionId() const;

    // Whether a full transform has been rendered since the change began: the working copies then
    // no longer hold the start state shifted, and moves are rendered in full.
    bool m_fullSinceBegin = false;
    // Holds the floating layer between the cut-out and the clean-up.
    shared_ptr<RasterLayer> m_floatingOwner;
    // The layer whose level preview the render graph shows (0: none).
    unsigned m_levelPreviewId = 0;
    int m_levelPreviewLevel = 0;
    // The view-first preview in progress: the layer (0: none), its plan, the parts of its plane
    // rendered (raster coordinates) and every document area the layer covered since its first
    // view-first step (shown again once the rest is rendered).
    struct sViewFirst {
        unsigned layerId = 0;
        PlacementOps::sPlaneParts parts;
        Detail::tRegion<int> done;
        Detail::tRegion<int> covered;
    } m_viewFirst;
    QBasicTimer m_restTimer;
    QBasicTimer m_viewTimer;
    QMetaObject::Connection m_viewMoved;
};

// The guides carried through T (old image to new image) as the texts of "GuidelinesHorz" and
// "GuidelinesVert": each guide's line over the old canvas `size` is mapped; it stays or becomes
// horizontal or vertical by where its ends land (by the turn `angle` in degrees when neither
// end pair lines up), at the mapped position of its start.
void TransformGuides(const std::vector<DataView::Guideline>& guides, const tAffineTransform<double>& T,
                     const Detail::SizeT<int>& size, double angle, QString& horz, QString& vert);

// The largest layer id of a tree.
class FnMaxLayerId : public LayerVisitor {
public:
    FnMaxLayerId();
    ~FnMaxLayerId() override {}
    void VisitLayer(const Layer* layer) override;
    unsigned maxId = 0;
};

}  // namespace Nemro::Document::XFormUtils
