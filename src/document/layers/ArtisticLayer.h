// The layer kind the artistic brushes paint on: a copy-on-write holder keeps the deposited paint,
// its thickness as a height field, an auxiliary channel of the brushes, an optional canvas
// texture and an optional background, and renders them into the layer's plane as lit relief.
#pragma once

#include "datastorage/pixels/ColorExchange.h"
#include "document/layers/Layer.h"

namespace Nemro::Document {

class ArtisticLayer : public Layer {
    Q_OBJECT
public:
    class sDataHolder;
    using HolderPtr = SharedPtr<sDataHolder>;

    ArtisticLayer();
    // Shares the holder.
    ArtisticLayer(const ArtisticLayer& other);
    ~ArtisticLayer() override;
    Scriptable* Clone() const override { return new ArtisticLayer(*this); }
    // A new property panel from PropertyUIFactory, without parent; null while none is installed.
    QWidget* MakePropertyUI(const void* context) const override;
    // Installed by the library that holds the panel (this library cannot use the widget kit).
    static QWidget* (*PropertyUIFactory)(const ArtisticLayer* layer);

    eLayerType Type() const override { return LayerTypeArtistic; }
    LayerCapabilities Capabilities() const override { return LayerCapabilities(6); }
    void Translate(const Detail::PointT<int>& delta, const Detail::SizeT<int>& documentSize, BufferMgr& buffers,
                   XFormStrategies strategy) override;
    void Transform(const Layer* source, const sDocXForm& xf, const Detail::SizeT<int>& documentSize,
                   BufferMgr& buffers, XFormStrategies strategy, DataStorage::ProgressData* progress) override;
    void DoOpacityBounds(const Detail::RectT<int>* changed) const override;
    const DataStorage::PixelPlane& RasterPlane() const override;
    void Accept(LayerVisitor* visitor) const override;
    void InitValidation(const DocumentFrame* document) const override;

    void SetDataHolder(const HolderPtr& holder);
    HolderPtr& rwDataHolder();
    const HolderPtr& DataHolder() const { return m_holder; }

private:
    HolderPtr m_holder;
};

class ArtisticLayer::sDataHolder : public RefCounted<MultiThreadedLocks> {
public:
    enum eFlags : int32_t { TextureOn = 1, BackgroundOn = 2 };

    sDataHolder();
    // Copies the plane and the parameters; shares texture, paint, height and auxiliary.
    sDataHolder(const sDataHolder& other);

    // Renders the plane inside `rect` from the parameters, paint, height and texture. The grain
    // of the background transition comes from a generator private to the render, seeded from
    // each pixel's position: renders are repeatable and independent of other threads and of
    // the area rendered.
    void UpdateRasterPlane(const Detail::RectT<int>& rect, BufferMgr& buffers);
    // Re-frames paint, height and auxiliary: `source` of each old raster lands at `position` of
    // a new one of `size` (empty: all released).
    void UpdateInternal(const Detail::SizeT<int>& size, const Detail::RectT<int>& source,
                        const Detail::PointT<int>& position);
    // Replaces paint, height and auxiliary by resampled copies of the source holder's (kernel 1
    // bilinear, 2 bicubic, other nearest). False when stopped through the progress object.
    bool UpdateInternal(const sDataHolder* source, const Detail::SizeT<int>& size, const Detail::RectT<int>& target,
                        const tAffineTransform<double>& map, int kernel, DataStorage::ProgressData* progress);

    DataStorage::PixelPlane plane;
    int32_t flags = 0;
    float textureScale = 1.0f;
    float textureRelief = 0.0f;
    DataStorage::DataChannel::shared_ptr_t texture;
    float backgroundOpacity = 1.0f;
    DataStorage::ColorExchange color1;
    DataStorage::ColorExchange color2;
    float transition = 0.5f;
    DataStorage::PixelPlane::shared_ptr_t paint;
    DataStorage::DataChannel::shared_ptr_t height;
    DataStorage::DataChannel::shared_ptr_t auxiliary;
};

namespace ArtisticDetail {
// The fixed light's shading of a colour (components 0..1) with a unit normal.
void LightColor(double& r, double& g, double& b, double nx, double ny, double nz);
// The grain of the background transition at a pixel: one of eleven steps from -0.4 to 0.4.
double Grain(int x, int y);
}  // namespace ArtisticDetail

}  // namespace Nemro::Document
