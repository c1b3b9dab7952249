// A layer's blending set-up as a document object: the combiner settings of
// document/combiner (blend mode code, opacity and the compositing routine the mode selects) on
// the object base, so that layers and layer effects share it copy-on-write, and the
// "Blend If" ranges that layers hold beside it.
#pragma once

#include "document/combiner/LayerCombinerBase.h"
#include "document/combiner/LayerCombinerFilter.h"
#include "document/layers/Scriptable.h"

namespace Nemro::Document {

class LayerCombiner : public Scriptable, public LayerCombinerBase {
    Q_OBJECT
public:
    LayerCombiner() { setObjectName(QStringLiteral("LayerCombiner")); }
    LayerCombiner(int mode, float opacity) : LayerCombiner()
    {
        SetMode(mode);
        SetOpacityCoeff(opacity);
    }
    LayerCombiner(const LayerCombiner& other) : Scriptable(other), LayerCombinerBase(other) {}
    Scriptable* Clone() const override { return new LayerCombiner(*this); }

    // The blending options panel of the layer given as `context` (a const Layer*); null until
    // the document library installs its panel (InstallCombinerUI).
    QWidget* MakePropertyUI(const void* context) const override
    {
        return PropertyUIFactory() ? PropertyUIFactory()(context) : nullptr;
    }
    using UIFactory = QWidget* (*)(const void* layer);
    static UIFactory& PropertyUIFactory()
    {
        static UIFactory factory = nullptr;
        return factory;
    }

    // Any code is stored; the routine follows LayerCombinerBase::SetMode.
    void SetMode(int mode) { LayerCombinerBase::SetMode(eMode(mode)); }
    float Opacity() const { return mOpacity; }
    void SetOpacity(float opacity) { SetOpacityCoeff(opacity); }
};

}  // namespace Nemro::Document
