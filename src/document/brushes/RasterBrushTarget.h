// The raster side of a brush stroke: which data a stroke edits (the active layer's colour and
// alpha channels, its mask, or the active selection's raster), the two tool-side copies of that
// target, the stroke's transaction, and the copy of what the stroke changed into the document.
//
// The source plane holds the target as it was when the stroke began; the drawing reads it and
// never writes it. The target plane is the working copy the drawing writes; it starts as a copy
// sharing every tile with the source plane, so only touched tiles are duplicated. The document
// is written in one place only, invalidateLayer(), from the target plane over the changed
// region.
//
// Threads: the transaction operations run on the GUI thread while the work thread waits in a
// blocking request; the drawing runs on the work thread between them. The two never touch the
// planes or the regions at the same time.
#pragma once

#include <QString>
#include <cstdint>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "document/brushes/BrushDocument.h"
#include "document/brushes/StrokeParameters.h"

namespace Nemro::Document::Tool {

class RasterBrushTarget {
public:
    enum TargetKind : int { RasterTarget = 0, MaskTarget = 1, SelectionTarget = 2 };

    RasterBrushTarget() = default;
    virtual ~RasterBrushTarget() = default;
    RasterBrushTarget(const RasterBrushTarget&) = delete;
    RasterBrushTarget& operator=(const RasterBrushTarget&) = delete;

    // The document the target lives in (not owned); null detaches.
    void setDocument(BrushDocument* document) { m_document = document; }
    BrushDocument* document() const { return m_document; }
    // The per-stroke parameter sets whose entries commit and rollback remove (not owned).
    void setParameterSets(StrokeParameterSets* sets) { m_sets = sets; }
    // The edit-permission result for the current target (false refuses every begin).
    void setEditPermitted(bool permitted) { m_permitted = permitted; }
    bool editPermitted() const { return m_permitted; }
    // The texts of the stroke's history entry.
    void setHistoryTexts(const QString& name, const QString& info) { m_historyName = name, m_historyInfo = info; }

    // Forget both copies of the target (and the edit bounds).
    virtual void clearData();
    // Take the working channel set, the target offset and the lock flags; marks the copies stale.
    virtual void updateDataInfo();
    // Opens the stroke: refreshes stale copies, the selection mask and the edit bounds, opens the
    // document transaction and the writable target. False, changing nothing, when the document
    // is already in a transaction, this stroke is still open or the target was refused.
    virtual bool TransactionBegin(int mode, const NodeInfo* node);
    // Shows the last changes and ends the transaction with one history step when the stroke
    // changed anything, with none otherwise.
    virtual void TransactionCommit(const NodeInfo* node);
    // Ends the transaction discarding the stroke; restores the target plane.
    virtual void TransactionRollback(const NodeInfo* node);
    // Copies the changed region into the document and reports it.
    virtual void InvalidateLayer(const NodeInfo* node);

    TargetKind targetKind() const { return m_kind; }
    const DataStorage::ChannelSet& workingChannels() const { return m_working; }
    int workingType() const { return m_workingType; }
    bool alphaInUse() const { return m_alphaInUse; }
    const DataStorage::PixelPlane& sourcePlane() const { return m_source; }
    DataStorage::PixelPlane& targetPlane() { return m_target; }
    const DataStorage::PixelPlane& targetPlane() const { return m_target; }
    const DataStorage::DataChannel& selectionMask() const { return m_selectionMask; }
    // The selection mask takes part in the mix: it has pixels and the target is not the selection.
    bool selectionMaskInUse() const
    {
        return m_selectionMask.width() >= 1 && m_selectionMask.height() >= 1 && m_kind != SelectionTarget;
    }
    const PointT<int>& targetOffset() const { return m_targetOffset; }
    int targetLocks() const { return m_locks; }
    const RectT<int>& editBounds() const { return m_editBounds; }
    const tRegion<int>& changedRegion() const { return m_changed; }
    const tRegion<int>& strokeRegion() const { return m_strokeRegion; }
    bool inTransaction() const { return m_inTransaction; }
    bool stale() const { return m_stale; }
    // Changes whenever the source plane may have changed or been replaced (a transaction's
    // begin or end, a refresh, clearData): what a drawing keeps of the source plane is valid
    // only while it stays the same.
    uint64_t sourceGeneration() const { return m_sourceGeneration; }

protected:
    // The drawing adds 64-aligned rectangles (target coordinates) here.
    void addChanged(const RectT<int>& aligned) { m_changed.Include(aligned); }
    // `r` widened outward to multiples of 64 (whole tiles).
    static RectT<int> aligned64(const RectT<int>& r);
    // Replaces the sample at `sample` of channel type `type` by its complement (the paint of a
    // lone CMYK channel is its inverse).
    static void invertSample(unsigned char* sample, int type);
    // The working channels less the ones the locks keep out of the document.
    DataStorage::ChannelSet writableChannels() const;

    BrushDocument* m_document = nullptr;
    StrokeParameterSets* m_sets = nullptr;

private:
    void refreshCopies();

    bool m_permitted = false;
    QString m_historyName;
    QString m_historyInfo;
    TargetKind m_kind = RasterTarget;
    unsigned m_layerId = 0;
    unsigned m_selectionId = 0;
    DataStorage::ChannelSet m_working;
    int m_workingType = 0;
    bool m_alphaInUse = false;
    DataStorage::PixelPlane m_source;
    DataStorage::PixelPlane m_target;
    DataStorage::DataChannel m_selectionMask;
    DataStorage::PixelPlane* m_documentPlane = nullptr;
    DataStorage::DataChannel* m_documentChannel = nullptr;
    PointT<int> m_targetOffset;
    int m_locks = 0;
    RectT<int> m_editBounds;
    tRegion<int> m_changed;
    tRegion<int> m_strokeRegion;
    bool m_inTransaction = false;
    bool m_stale = true;
    uint64_t m_sourceGeneration = 0;
};

}  // namespace Nemro::Document::Tool
