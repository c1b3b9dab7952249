// The layer kind without pixels of its own: it holds one colour adjustment that the compositor
// applies to what lies below it.
#pragma once

#include "document/layers/Adjustment.h"
#include "document/layers/Layer.h"

namespace Nemro::Document {

class AdjustLayer : public Layer {
    Q_OBJECT
public:
    AdjustLayer();
    // Shares the adjustment.
    AdjustLayer(const AdjustLayer& other);
    Scriptable* Clone() const override { return new AdjustLayer(*this); }

    // The adjustment's own panel, given this layer as its context; null without an adjustment.
    QWidget* MakePropertyUI(const void* context) const override;
    eLayerType Type() const override { return LayerTypeAdjustment; }
    LayerCapabilities Capabilities() const override { return LayerCapabilities(); }
    // No pixels to move; the mask moves through TranslateMask.
    void Translate(const Detail::PointT<int>& delta, const Detail::SizeT<int>& documentSize, BufferMgr& buffers,
                   XFormStrategies strategy) override;
    // Always empty and valid.
    void DoOpacityBounds(const Detail::RectT<int>* changed) const override;
    void Accept(LayerVisitor* visitor) const override;

    const shared_ptr<Adjustment>& GetAdjustment() const { return m_adjustment; }
    void SetAdjustment(const shared_ptr<Adjustment>& adjustment) { m_adjustment = adjustment; }
    shared_ptr<Adjustment>& rwAdjustment() { return m_adjustment; }

private:
    shared_ptr<Adjustment> m_adjustment;
};

}  // namespace Nemro::Document
