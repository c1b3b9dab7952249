// The floating piece of a cut-and-move: the selected pixels lifted out of one layer (or its
// mask), the holed layer they leave, and the identity of the layer as this state last wrote it,
// so that a second drag of the same piece continues from it instead of cutting again.
#pragma once

#include <QPointer>

#include "document/layers/RasterLayer.h"
#include "document/tools/move/MoveTool.h"

namespace Nemro::Document {
class WorkSpace;
}

namespace Nemro::Document::Tool {

struct MoveTool::sStateCUT {
    // The layer as it was when it was cut; null when no piece is kept.
    QPointer<QObject> source;
    unsigned sourceId = 0;
    // The writable layer of this gesture's working snapshot; null when no piece is placed.
    Layer* working = nullptr;
    bool placed = false;
    shared_ptr<RasterLayer> piece;

    Layer::PlanePtr holedPlane;
    Detail::PointT<int> holedOffset;
    Detail::RectT<int> holedBounds;
    Layer::MaskPtr holedMask;
    Detail::PointT<int> holedMaskOffset;
    Detail::RectT<int> holedMaskBounds;

    const DataStorage::PixelPlane* planeId = nullptr;
    Detail::PointT<int> planeOffset;
    Detail::RectT<int> planeBounds;
    const DataStorage::DataChannel* maskId = nullptr;
    Detail::PointT<int> maskOffset;
    Detail::RectT<int> maskBounds;

    // Forgets the kept piece when the layer is no longer what this state last wrote.
    void DropIfStale(const DocumentData* document, const sXFormLayerState& state);
    // Lifts the piece (or floats the kept one again) and points the layer state at the piece.
    void Init(Document::WorkSpace* ws, const Selection*& selection, Selection*& writableSelection, sXFormLayerState& state);
    // Composites the piece into the layer at its place; the change flags (0xC0) when it did.
    int FinalizeTransform(Document::WorkSpace* ws, const sXFormLayerState& state);

private:
    void setPlaneIdentity(const Layer* layer);
    void setMaskIdentity(const Layer* layer);
};

}  // namespace Nemro::Document::Tool
