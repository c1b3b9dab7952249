// The layer-tree walks of the move tool: which layer is under a point, the stacking order of a
// set of layers and the largest layer id.
#pragma once

#include <vector>

#include "datastorage/foundation/Geometry.h"
#include "document/layers/LayerGroup.h"
#include "document/workspace/DocumentData.h"

namespace Nemro::Document {
class TextLayer;
}

namespace Nemro::Document::Tool {

// The top-most visible, unlocked layer with an opaque pixel at an image point; with `selectGroup`
// the walk goes on through the rest of the hit layer's top-level group, which is given up when a
// later layer there is hidden or locked.
class FnIsTouchLayer : public LayerVisitor {
public:
    FnIsTouchLayer(const Detail::PointT<int>& point, bool selectGroup);

    void EnterLayerGroup(const LayerGroup* group) override;
    void ExitLayerGroup(const LayerGroup* group) override;
    void VisitLayerGroup(const LayerGroup*) override {}
    void VisitTextLayer(const TextLayer* layer) override;
    void VisitLayer(const Layer* layer) override;

    static bool MaskTest(const Layer* layer, const Detail::PointT<int>& p);
    static bool IsTouch(const TextLayer* layer, const Detail::PointT<int>& p);
    static bool IsTouch(const Layer* layer, const Detail::PointT<int>& p);

    const Layer* found = nullptr;

private:
    void visit(const Layer* layer, bool text);

    Detail::PointT<int> m_point;
    bool m_selectGroup;
    int m_depth = 0;
};

// The ids of a set of layers in stacking order, top first.
class MakeSortedLayers : public LayerVisitor {
public:
    MakeSortedLayers(const ActiveLayers* layers, std::vector<unsigned>* out) : m_layers(layers), m_out(out) {}
    void VisitLayer(const Layer* layer) override;

private:
    const ActiveLayers* m_layers;
    std::vector<unsigned>* m_out;
};

// The largest id of all layers and groups.
class FnMaxLayerId : public LayerVisitor {
public:
    void VisitLayer(const Layer* layer) override;
    unsigned maxId = 0;
};

}  // namespace Nemro::Document::Tool
