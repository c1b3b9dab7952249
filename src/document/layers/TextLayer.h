// The layer kind whose pixels are rendered from a rich-text document with its placement (fixed
// box or free text, rotation, scale, shear, resolution, antialiasing), kept in a copy-on-write
// data holder together with the rendered plane.
#pragma once

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextDocument>

#include "datastorage/foundation/Region.h"
#include "document/layers/Layer.h"
#include "document/layers/TextMarkupBounds.h"

namespace Nemro::Document {

// The document of a text layer. Its markup comes from files and pastes, so it reads no resource
// from outside itself: images, style sheets and backgrounds that name local files (file
// addresses, absolute or relative paths), the program's compiled resources or remote addresses
// are refused; only what the markup holds inline (data addresses) loads, besides what the
// document was given itself (addResource). A refused or undecodable image is shown as an empty
// image of the size the toolkit gives a missing one, so that the toolkit's image handler does
// not go on to read the name from disk itself.
class cTextLayerDocument : public QTextDocument {
public:
    explicit cTextLayerDocument(QObject* parent = nullptr) : QTextDocument(parent) {}
    // A copy of `source` with what QTextDocument::clone copies (content and formats, the root
    // frame's format, page size, indent width, default text option, font and style sheet, title
    // and address), as a document of this kind.
    static cTextLayerDocument* Clone(const QTextDocument& source);
    // True for a resource a text layer's document loads: a data address.
    static bool IsInlineResource(const QUrl& name);

    // The image of data address `name`, decoded only when its header gives sides within the
    // markup's bound and an area within `areaLeft` (which it then takes from it); else the empty
    // image.
    static QVariant InlineImage(const QUrl& name, int64_t& areaLeft);
    static QVariant EmptyImage();

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    // What is left of the pixels of inline images the document decodes.
    int64_t imageAreaLeft = TextMarkupBounds::kMaxImageArea;
};

class TextLayer : public Layer {
    Q_OBJECT
public:
    class sDataHolder;
    using HolderPtr = SharedPtr<sDataHolder>;

    TextLayer();
    // Shares the holder.
    TextLayer(const TextLayer& other);
    ~TextLayer() override;
    Scriptable* Clone() const override { return new TextLayer(*this); }

    eLayerType Type() const override { return LayerTypeText; }
    LayerCapabilities Capabilities() const override { return LayerCapabilities(6); }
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

class TextLayer::sDataHolder : public RefCounted<MultiThreadedLocks> {
public:
    static constexpr int kMaxSide = 16000;

    sDataHolder();
    // Copies the parameters, shares the paint device and the plane, clones the document.
    sDataHolder(const sDataHolder& other);
    sDataHolder& operator=(const sDataHolder&) = delete;
    ~sDataHolder() override;

    void SetDPI(const Detail::PointT<double>& dpi);
    void UpdateAntialias();
    Detail::SizeT<int> BoundsSize() const;
    Detail::SizeT<int> ContentSize() const;
    sDocXForm GetXForm(const Detail::PointT<int>& offset) const;
    // The text's box in plane coordinates (the box mapped by the transform, rounded); empty when
    // there is no text to show or the transform cannot be inverted.
    Detail::RectT<int> TextRect() const;
    // Renders `region` (content coordinates; empty: the whole text) into the plane. A text whose
    // box is wider or taller than kMaxRenderedRasterSide renders nothing.
    void UpdateRasterPlane(const Detail::tRegion<int>& region, const Detail::SizeT<int>& size,
                           QAbstractTextDocumentLayout::PaintContext& context, Detail::tRegion<int>* changed);
    // True when rotation, scale and shear have no effect.
    bool IsPlain() const;

    bool antialias = true;
    Detail::SizeT<int> boxSize{0, 0};
    float angle = 0.f;
    Detail::PointT<double> scale{1, 1};
    Detail::PointT<double> shear{0, 0};
    Detail::PointT<double> dpi{0, 0};
    QImage paintDevice;
    // A cTextLayerDocument.
    QTextDocument* document = nullptr;
    DataStorage::PixelPlane rasterPlane;
};

}  // namespace Nemro::Document
