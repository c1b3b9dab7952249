// The transform engine of a text layer: the frame's transform goes into the text's own transform
// (angle, scale, shear) and the layer's offset, and the text renders again; nothing is resampled.
// Its inner undo steps live in the text document's own undo history, interleaved with text edits.
#pragma once

#include <QAbstractTextDocumentLayout>

#include "document/layers/TextLayer.h"
#include "document/xform/Transform.h"

namespace Nemro::Document::XFormUtils {

class TextTransform : public Transform {
public:
    TextTransform(WorkSpace* workSpace, shared_ptr<DocumentData>& document, Selection* selection, Layer* layer,
                  const sXFromLParam& request);
    ~TextTransform() override;

    bool InitWithoutViewport() override;
    bool InitContentViewport(DataView::ImageWindow* window) override;
    void UpdateContentRect() override;
    void UpdateDecorations() override;
    Detail::SizeT<int> MaxDataSize() const override;
    void ApplyTransform(bool commit) override;
    void ApplyHistory(XFormUndoItem& item, int swap) override;
    void appendUndoItem(XFormUndoItem* item) override;
    bool isUndoAvailable() const override;
    bool isRedoAvailable() const override;
    void undo() override;
    void redo() override;
    void BeginUpdateTransform(bool interactive) override;
    void RollbackUpdateTransform() override;
    virtual void SetFixedSize(const Detail::SizeT<int>& size);
    virtual void UpdateRasterPlane();
    virtual void updateRasterPlane(const Detail::tRegion<int>& region, Detail::tRegion<int>& changed);

    Layer* textLayer;
    TextLayer::sDataHolder* dataHolder = nullptr;
    bool rasterUpdatePending = false;
    Detail::tRegion<int> dirtyRegion;
    BufferMgr scratchBuffers;
    GPU::Decoration overflowMark;

private:
    bool fixedBox() const { return dataHolder && dataHolder->boxSize.width > 0 && dataHolder->boxSize.height > 0; }
    bool overflows() const;
    void invalidate(const Detail::tRegion<int>& area);
    void updateOverflowMark();
};

}  // namespace Nemro::Document::XFormUtils
