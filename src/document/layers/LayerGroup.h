// The layer kind that holds other layers (index 0 is the top of the stack), and the visitor
// protocol over a layer tree.
#pragma once

#include <vector>

#include "document/layers/Layer.h"

namespace Nemro::Document {

class LayerGroup;
class RasterLayer;
class TextLayer;
class ShapesLayer;
class ArtisticLayer;
class AdjustLayer;

class LayerVisitor {
public:
    LayerVisitor() = default;
    virtual ~LayerVisitor() = default;

    virtual void EnterLayerGroup(const LayerGroup* group);
    virtual void ExitLayerGroup(const LayerGroup* group);
    virtual void VisitLayerGroup(const LayerGroup* group);
    virtual void VisitAdjustLayer(const AdjustLayer* layer);
    virtual void VisitRasterLayer(const RasterLayer* layer);
    virtual void VisitArtisticLayer(const ArtisticLayer* layer);
    virtual void VisitShapesLayer(const ShapesLayer* layer);
    virtual void VisitTextLayer(const TextLayer* layer);
    virtual void VisitLayer(const Layer* layer);

    // Once set, no further layer is visited; groups already entered are still left.
    bool stop = false;
    // A group is visited when entered (before its children) or, when clear, when left.
    bool groupsFirst = true;
    // Children from index 0 (top) down, or from the bottom up when clear.
    bool forward = true;
};

class LayerGroup : public Layer {
    Q_OBJECT
public:
    using Children = std::vector<shared_ptr<Layer>>;

    LayerGroup();
    // Shares every child.
    LayerGroup(const LayerGroup& other);
    Scriptable* Clone() const override { return new LayerGroup(*this); }

    eLayerType Type() const override { return LayerTypeGroup; }
    LayerCapabilities Capabilities() const override { return LayerCapabilities(); }
    bool IsVisible() const override;
    void DoOpacityBounds(const Detail::RectT<int>* changed) const override;
    const shared_ptr<Layer>& GetChild(unsigned id) const override;
    shared_ptr<Layer>& rwGetChild(unsigned id) override;
    void Accept(LayerVisitor* visitor) const override;

    const Children& GetChildren() const { return m_children; }
    // The group must be private to the caller. Mode 2 places the layer below the reference,
    // any other mode above it; an unknown reference (or 0) puts it on top.
    void AddChild(const shared_ptr<Layer>& layer, unsigned referenceId, eInsertMode mode);
    // The direct child's handle, removed from the list; null when no direct child has the id.
    shared_ptr<Layer> UnlinkChild(unsigned id);

    bool HasManyLayers() const;
    bool HasLockedChildren(LayerLocks mask) const;
    // The box of the visible content, relative to the group's offset.
    Detail::RectT<int> ChildrenOpacityBounds() const;

private:
    Children m_children;
};

}  // namespace Nemro::Document
