// The transform engine of the vector content of one shapes layer: it moves the selected paths, or
// only their selected points, computed every time from a copy of the shapes taken when the engine
// was prepared, and renders the layer's plane again from the vectors. While dragging only the
// outlines move.
#pragma once

#include <vector>

#include "document/ShapesDecorationHolder.h"
#include "document/layers/ShapeHandles.h"
#include "document/layers/ShapesLayer.h"
#include "document/xform/Transform.h"

namespace Nemro::Document::XFormUtils {

class ShapesTransform : public Transform {
    Q_OBJECT
public:
    ShapesTransform(WorkSpace* workSpace, shared_ptr<DocumentData>& document, Selection* selection, Layer* layer,
                    const sXFromLParam& request);
    ~ShapesTransform() override;

    bool InitWithoutViewport() override;
    bool InitContentViewport(DataView::ImageWindow* window) override;
    void UpdateContentRect() override;
    void UpdateDecorations() override;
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
    virtual void UpdateRasterPlane();

    void clearUndoRedoStacks(int which);

    // The point id of element j of a path: a first control point belongs to the segment's start,
    // a second control point to its end.
    static int PointId(const std::vector<Shape_Elements::Element>& elements, int j);
    // The box of the selection: the selected paths' bounds, or those of the selected points. A
    // straight horizontal or vertical selection has no extent across and gives an empty box.
    static Detail::RectT<double> SelectionBox(const ShapeSelection* selection, const Shapes* shapes, bool points,
                                              BufferMgr& buffers);

public Q_SLOTS:
    void Rescale();

public:
    Layer* shapesLayer;
    ShapesLayer::sDataHolder* dataHolder = nullptr;
    Shapes* shapesData = nullptr;
    BufferMgr scratchBuffers;
    std::vector<XFormUndoItem*> undoItems;
    int32_t undoPos = 0;
    ShapesDecorationHolder shapeDecorations;
    Detail::RectT<double> selectionBox;
    bool pointMode = false;
    SmartPtr<Shapes> originalShapes;
    Detail::PointT<int> originalOffset{0, 0};

private:
    const ShapeSelection* selectionMap() const { return static_cast<const ShapeSelection*>(params.shapes); }
    void prepare(GPU::FastViewport* view);
    void render();
};

}  // namespace Nemro::Document::XFormUtils
