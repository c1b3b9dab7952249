// The artistic side of a brush stroke: the paint of the active artistic layer (colour plane,
// relief channel, mark channel of its data holder), the stroke's transaction, the working
// buffers the dabs and marks write, and the composition of those buffers back into the holder
// through a soft selection.
//
// Without a selection the working buffers are the holder's own buffers; with one they are
// private copies (sharing every tile until a dab writes it), and each invalidation mixes them
// into the holder's buffers under the selection mask, starting from the paint as it was when the
// stroke began.
//
// Threads: the transaction operations run on the GUI thread while the work thread waits in a
// blocking request; dabs and marks run on the work thread between them.
#pragma once

#include <QString>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "document/brushes/BrushDocument.h"
#include "document/brushes/StrokeParameters.h"
#include "document/layers/ArtisticLayer.h"

namespace Nemro::Document::Tool {

// What an artistic stroke asks of the document beyond a raster brush's needs: the data holder
// of an artistic layer as the current snapshot holds it, and writable inside a transaction.
class ArtisticHolderSource {
public:
    virtual ~ArtisticHolderSource() = default;
    // Null when the layer is missing or not an artistic layer.
    virtual ArtisticLayer::HolderPtr artisticHolder(unsigned layerId) const = 0;
    // Inside a transaction: the holder of the layer, made exclusive to the open state.
    virtual ArtisticLayer::sDataHolder* rwArtisticHolder(unsigned layerId) = 0;
};

// The working paint a dab or mark reads and writes, in layer paint coordinates, with the stroke's
// clip and the region that collects changed 64-aligned rectangles.
struct ArtisticCanvas {
    DataStorage::PixelPlane* color = nullptr;  // Red, Green, Blue, Alpha, 8-bit, straight colour
    DataStorage::DataChannel* relief = nullptr;  // float
    DataStorage::DataChannel* mark = nullptr;    // 8-bit: 0 bare, 1 dry, 255 wet
    RectT<int> editBounds;
    tRegion<int>* changed = nullptr;

    bool valid() const { return color && relief && mark && changed; }
    // Widens `r` outward to the 64-pixel tile grid, clips it to the edit bounds and adds it.
    void addChanged(const RectT<int>& r) const;
};

class ArtisticBrushTarget {
public:
    ArtisticBrushTarget() = default;
    virtual ~ArtisticBrushTarget();
    ArtisticBrushTarget(const ArtisticBrushTarget&) = delete;
    ArtisticBrushTarget& operator=(const ArtisticBrushTarget&) = delete;

    // The document (not owned); both interfaces are usually one object. Null detaches.
    void setDocument(BrushDocument* document, ArtisticHolderSource* holders)
    {
        m_document = document;
        m_holders = holders;
    }
    void setParameterSets(StrokeParameterSets* sets) { m_sets = sets; }
    void setEditPermitted(bool permitted) { m_permitted = permitted; }
    bool editPermitted() const { return m_permitted; }
    void setHistoryTexts(const QString& name, const QString& info) { m_historyName = name, m_historyInfo = info; }

    // Forgets the selection mask; the target is stale.
    virtual void clearData();
    // Takes the target's offset and locks; the target is stale.
    virtual void updateDataInfo();
    // Opens the stroke's transaction and the working buffers (created, all zero, on a layer
    // without paint). False, changing nothing, while a transaction is open, the stroke is open,
    // the target was refused, the Selection channel is worked on or no artistic layer is active.
    virtual bool TransactionBegin(int mode, const NodeInfo* node);
    // Shows the last changes and ends the transaction: one history step when the stroke changed
    // anything, none otherwise.
    virtual void TransactionCommit(const NodeInfo* node);
    // Ends the transaction discarding the stroke.
    virtual void TransactionRollback(const NodeInfo* node);
    // Mixes the changed area into the holder (through the selection), renders it again and
    // reports it in document coordinates.
    virtual void InvalidateLayer(const NodeInfo* node);

    // Valid between a successful begin and the end of the stroke.
    ArtisticCanvas canvas();
    const RectT<int>& editBounds() const { return m_editBounds; }
    const PointT<int>& targetOffset() const { return m_targetOffset; }
    int targetLocks() const { return m_locks; }
    bool selectionTarget() const { return m_selectionTarget; }
    const DataStorage::DataChannel& selectionMask() const { return m_selectionMask; }
    const tRegion<int>& changedRegion() const { return m_changed; }
    const tRegion<int>& strokeRegion() const { return m_strokeRegion; }
    tRegion<int>& rwChangedRegion() { return m_changed; }
    bool inTransaction() const { return m_inTransaction; }
    bool stale() const { return m_stale; }

private:
    bool maskInUse() const { return m_selectionMask.width() >= 1 && m_selectionMask.height() >= 1; }
    void rebuildTarget(const DataStorage::PixelPlane& holderPlane);
    void composeThroughMask(const RectT<int>& box);
    void endStroke(const NodeInfo* node);

    BrushDocument* m_document = nullptr;
    ArtisticHolderSource* m_holders = nullptr;
    StrokeParameterSets* m_sets = nullptr;
    bool m_permitted = false;
    QString m_historyName;
    QString m_historyInfo;

    bool m_selectionTarget = false;
    unsigned m_layerId = 0;
    PointT<int> m_targetOffset;
    int m_locks = 0;
    bool m_stale = true;
    RectT<int> m_editBounds;
    DataStorage::DataChannel m_selectionMask;

    ArtisticLayer::HolderPtr m_snapshot;
    ArtisticLayer::sDataHolder* m_holder = nullptr;
    DataStorage::PixelPlane* m_color = nullptr;
    DataStorage::DataChannel* m_relief = nullptr;
    DataStorage::DataChannel* m_mark = nullptr;
    // Private copies while a selection is active.
    DataStorage::PixelPlane m_ownColor;
    DataStorage::DataChannel m_ownRelief;
    DataStorage::DataChannel m_ownMark;
    BufferMgr m_buffers;

    tRegion<int> m_changed;
    tRegion<int> m_strokeRegion;
    bool m_inTransaction = false;
};

}  // namespace Nemro::Document::Tool
