// The ordinary painted layer: a pixel plane whose top-left pixel lies at the layer offset.
#pragma once

#include "document/layers/Layer.h"

namespace Nemro::Document {

class RasterLayer : public Layer {
    Q_OBJECT
public:
    RasterLayer();
    // Shares the plane.
    RasterLayer(const RasterLayer& other);
    Scriptable* Clone() const override { return new RasterLayer(*this); }

    eLayerType Type() const override { return LayerTypeRaster; }
    LayerCapabilities Capabilities() const override { return LayerCapabilities(11); }
    void Translate(const Detail::PointT<int>& delta, const Detail::SizeT<int>& documentSize, BufferMgr& buffers,
                   XFormStrategies strategy) override;
    void Transform(const Layer* source, const sDocXForm& xf, const Detail::SizeT<int>& documentSize,
                   BufferMgr& buffers, XFormStrategies strategy, DataStorage::ProgressData* progress) override;
    void DoOpacityBounds(const Detail::RectT<int>* changed) const override;
    const DataStorage::PixelPlane& RasterPlane() const override;
    // Multiplies Alpha by the mask at the same document positions; the mask stays.
    void ApplyMask() override;
    void Accept(LayerVisitor* visitor) const override;
    // Base validation, then the plane is rebuilt in the document's format (sample type,
    // channels and profile; colours converted through the colour engine) covering the document.
    void InitValidation(const DocumentFrame* document) const override;

    // Marks the bounds dirty; a plane of zero width or height is not kept.
    void SetPlane(const PlanePtr& plane);
    // Marks the bounds dirty; the caller detaches the plane before writing.
    PlanePtr& rwPlane();
    const PlanePtr& Plane() const { return m_plane; }

private:
    PlanePtr m_plane;
};

}  // namespace Nemro::Document
