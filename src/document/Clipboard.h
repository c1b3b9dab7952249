// What the program puts on its clipboard and into drags: a reference to the snapshot, the
// selection, the channels and the layers of the moment, whose pixels are computed on demand;
// and the pasting of such a payload, or of an image from another program, into a workspace.
#pragma once

#include <QMimeData>
#include <QPointer>

#include "datastorage/pixels/PixelPlane.h"
#include "document/workspace/WorkSpace.h"

class TMacPasteboard;

namespace Nemro::Document {

class DataCursor {
public:
    DataCursor(const WorkSpace* workspace, const shared_ptr<DocumentData>& document, unsigned selection,
               const DataStorage::ChannelSet& channels, const ActiveLayers& layers);
    virtual ~DataCursor() = default;

    // The payload's pixels; false when the channels give nothing to copy. Copying from several
    // layers keeps the reduced document it composites for later calls.
    bool Calculate(DataStorage::PixelPlane& out) const;

    // The workspace the payload was made from; the workspace clears it in the clipboard's
    // payload when it is destroyed or loads other documents (and it is a guarded reference,
    // null once the workspace is gone). Nothing the payload computes depends on it.
    QPointer<WorkSpace> workspace;
    // What makes the render graph of the workspace that composites several layers: the
    // workspace's, taken when the payload is made.
    WorkSpace::RenderGraphFactory graphFactory;
    mutable shared_ptr<DocumentData> document;
    unsigned selection;
    DataStorage::ChannelSet channels;
    mutable ActiveLayers layers;
};

// Masks the plane's Alpha with the selection (an Alpha made from the selection when the plane
// has none) and crops the plane to the selection's bounds.
void ApplySelection(DataStorage::PixelPlane& plane, const shared_ptr<Selection>& selection);

class ClipboardMimeData : public QMimeData, public DataCursor {
    Q_OBJECT
public:
    ClipboardMimeData(const WorkSpace* workspace, const shared_ptr<DocumentData>& document, unsigned selection,
                      const DataStorage::ChannelSet& channels, const ActiveLayers& layers);
    QStringList formats() const override;
    // The pixels, computed once.
    const DataStorage::PixelPlane& Plane() const;
    int ImageState() const { return m_imageState; }

protected:
    QVariant retrieveData(const QString& format, QVariant::Type type) const override;

private:
    mutable int m_imageState = 1;
    mutable DataStorage::PixelPlane m_plane;
};

class DragAndDropMimeData : public QMimeData, public DataCursor {
    Q_OBJECT
public:
    DragAndDropMimeData(const WorkSpace* workspace, const shared_ptr<DocumentData>& document, unsigned selection,
                        const DataStorage::ChannelSet& channels, const ActiveLayers& layers);
    QStringList formats() const override;
};

// The most bytes of interleaved pixels offered to other programs as an image.
constexpr int64_t kClipboardImageLimit = 209715200;

// The size an image of `size` and `bytes` interleaved bytes is reduced to before it is offered.
Detail::SizeT<int> ReducedClipboardSize(const Detail::SizeT<int>& size, int64_t bytes);

// The program's clipboard: the application's, or one of this process outside the program.
TMacPasteboard* ProgramClipboard();

// The working channels of a workspace (the document's colour channels without a render graph).
DataStorage::ChannelSet WorkingChannelsOf(const WorkSpace* ws);

}  // namespace Nemro::Document
