// A layer's blending set-up as the layers hold it: the blend mode code with the opacity, and
// the "Blend If" ranges. The compositing itself belongs to the scene graph.
#pragma once

#include "datastorage/foundation/RefCounted.h"
#include "document/layers/Scriptable.h"

namespace Nemro::Document {

class LayerCombiner : public Scriptable {
    Q_OBJECT
public:
    // Mode codes are stored in documents and keep their values.
    enum eMode : int32_t {
        PassThrough = 1,
        Normal = 2,
        Dissolve = 3,
        Darken = 10,
        Multiply = 11,
        ColorBurn = 12,
        Lighten = 20,
        Screen = 21,
        ColorDodge = 22,
        LinearDodge = 23,
        Overlay = 30,
        SoftLight = 31,
        HardLight = 32,
        Difference = 40,
        Exclusion = 41,
        Subtract = 42,
        Divide = 43,
    };

    LayerCombiner() { setObjectName(QStringLiteral("LayerCombiner")); }
    LayerCombiner(const LayerCombiner&) = default;
    Scriptable* Clone() const override { return new LayerCombiner(*this); }

    int Mode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    float Opacity() const { return m_opacity; }
    void SetOpacity(float opacity) { m_opacity = opacity; }

private:
    int32_t m_mode = Normal;
    float m_opacity = 1.0f;
};

// The "Blend If" settings; layers only store and replace the handle.
class LayerCombinerFilter : public RefCounted<MultiThreadedLocks> {
public:
    LayerCombinerFilter() = default;
    LayerCombinerFilter(const LayerCombinerFilter&) : RefCounted<MultiThreadedLocks>() {}
};

}  // namespace Nemro::Document
