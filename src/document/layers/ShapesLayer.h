// The layer kind whose pixels are generated from vector shapes with fill and stroke parameters;
// the generated pixels live in a plane of the layer's copy-on-write data holder.
#pragma once

#include <vector>

#include "datastorage/pixels/ColorExchange.h"
#include "datastorage/filters/Gradient.h"
#include "datastorage/foundation/Region.h"
#include "document/layers/Layer.h"
#include "document/layers/Shapes.h"

namespace Nemro::Document {

class ShapesLayer : public Layer {
    Q_OBJECT
public:
    class sDataHolder;
    using HolderPtr = SharedPtr<sDataHolder>;

    ShapesLayer();
    // Shares the holder.
    ShapesLayer(const ShapesLayer& other);
    Scriptable* Clone() const override { return new ShapesLayer(*this); }
    // A new property panel from PropertyUIFactory, without parent; null while none is installed.
    QWidget* MakePropertyUI(const void* context) const override;
    // Installed by the library that holds the panel (this library cannot use the widget kit).
    static QWidget* (*PropertyUIFactory)(const ShapesLayer* layer);

    eLayerType Type() const override { return LayerTypeShapes; }
    LayerCapabilities Capabilities() const override { return LayerCapabilities(6); }
    void Translate(const Detail::PointT<int>& delta, const Detail::SizeT<int>& documentSize, BufferMgr& buffers,
                   XFormStrategies strategy) override;
    sDocXForm GetXForm(BufferMgr& buffers, bool withOffset) const override;
    void Transform(const Layer* source, const sDocXForm& xf, const Detail::SizeT<int>& documentSize,
                   BufferMgr& buffers, XFormStrategies strategy, DataStorage::ProgressData* progress) override;
    void DoOpacityBounds(const Detail::RectT<int>* changed) const override;
    const DataStorage::PixelPlane& RasterPlane() const override;
    void Accept(LayerVisitor* visitor) const override;
    // Base validation, then a plane of another format is converted into the document's (colours
    // through the colour engine).
    void InitValidation(const DocumentFrame* document) const override;

    void SetDataHolder(const HolderPtr& holder);
    HolderPtr& rwDataHolder();
    const HolderPtr& DataHolder() const { return m_holder; }

private:
    HolderPtr m_holder;
};

class ShapesLayer::sDataHolder : public RefCounted<MultiThreadedLocks> {
public:
    struct sParamsFill {
        int32_t fillMode = 1;  // 0 none, 1 solid colour, 2 gradient
        DataStorage::ColorExchange fillColor;
        DataStorage::GradientData gradient;
        DataStorage::GradientOverlayPolar placement;  // its opacity is the fill opacity
        bool alignWithLayer = true;
        int32_t penMode = 0;   // non-zero: stroke
        int32_t penStyle = 1;  // Qt::PenStyle; 6 custom dash
        std::vector<float> dashPattern;
        int32_t capStyle = 0;    // Qt::PenCapStyle
        int32_t joinStyle = 0;   // Qt::PenJoinStyle
        int32_t penWidth = 1;
        DataStorage::ColorExchange penColor;
        int32_t penOpacity = 100;  // percent, applied to the stroke

        sParamsFill();
        bool operator==(const sParamsFill& o) const;
        bool operator!=(const sParamsFill& o) const { return !(*this == o); }
        // A dash or gap length the toolkit's stroker can walk: +infinity becomes the largest
        // float (as long, for any path) and NaN becomes 0 (the stroker takes lengths below 0
        // as 0); the stroker never ends on either. Other lengths are returned unchanged.
        static float SoundDashLength(float length);
    };

    sDataHolder();
    // Shares the shapes and the plane's channels; copies the parameters.
    sDataHolder(const sDataHolder& other);

    // The margin the stroke needs around the shapes.
    int ExtraBounds() const;
    // Regenerates the plane over `region` (shapes coordinates; empty: all). `documentSize` and
    // `offset` place a gradient fixed in the document; `changed` receives the rewritten or
    // cleared plane area.
    void UpdateRasterPlane(const Detail::tRegion<int>& region, const Detail::SizeT<int>& documentSize,
                           const Detail::PointT<int>& offset, BufferMgr& buffers, Detail::tRegion<int>* changed);

    SharedPtr<Shapes> shapes;
    sParamsFill params;
    DataStorage::PixelPlane rasterPlane;
};

namespace Private {

// Per buffer manager: the gradient planes (aligned with the layer, fixed in the document) and
// the pen-colour plane of the shapes rasteriser.
struct sShapesLayerCache : RefCounted<MultiThreadedLocks> {
    struct Gradient {
        DataStorage::GradientData gradient;
        DataStorage::GradientOverlayPolar placement;
        DataStorage::PixelPlane plane;
        bool drawn = false;
    };
    Gradient gradients[2];
    DataStorage::PixelPlane penPlane;
    DataStorage::ColorExchange penColor;
    bool penColorValid = false;
};

sShapesLayerCache* _GetShapesLayerCache_(BufferMgr& buffers);

}  // namespace Private

}  // namespace Nemro::Document
