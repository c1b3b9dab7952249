// A stored selection of a document: a named, lockable 8-bit mask raster at an offset, with cached
// bounds of its non-zero pixels and a thumbnail cache (both guarded like a layer's caches).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include <QImage>
#include <QString>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/Progress.h"
#include "document/layers/DocXForm.h"
#include "document/layers/DocumentFrame.h"
#include "document/layers/RasterPlacement.h"
#include "document/layers/Scriptable.h"

namespace Nemro::Document {

class Selection : public Scriptable {
    Q_OBJECT
public:
    using RasterPtr = DataStorage::DataChannel::shared_ptr_t;

    enum eState : uint32_t { Locked = 1, BoundsEmpty = 2, BoundsDirty = 4 };

    Selection();
    Selection(const Selection& other);
    Scriptable* Clone() const override { return new Selection(*this); }

    virtual sDocXForm GetXForm(BufferMgr& buffers, bool withOffset) const;
    virtual void Transform(const Selection* source, const sDocXForm& xf, const Detail::SizeT<int>& documentSize,
                           BufferMgr& buffers, XFormStrategies strategy, DataStorage::ProgressData* progress);

    unsigned Id() const { return m_id; }
    void SetId(unsigned id) { m_id = id; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    uint32_t State() const;
    bool IsLocked() const { return State() & Locked; }
    void SetLocked(bool locked);

    const Detail::PointT<int>& Offset() const { return m_offset; }
    void SetOffset(const Detail::PointT<int>& offset);
    const RasterPtr& Raster() const { return m_raster; }
    RasterPtr& rwRaster();
    void SetRaster(const RasterPtr& raster);

    Detail::RectT<int> OpacityBounds() const;
    void SetDirtyOpacityBounds() const;
    void SetOpacityBounds(const Detail::RectT<int>& bounds, bool valid) const;
    // 0: the rectangle lies inside the selected box; 2: clipped to it; 1: nothing selected there.
    int IntersectClipping(Detail::RectT<int>& rect, bool flag) const;

    void Translate(const Detail::PointT<int>& delta, const Detail::SizeT<int>& documentSize, BufferMgr& buffers,
                   XFormStrategies strategy);
    void InitValidation(const DocumentFrame* document) const;

    bool GetThumbnail(QImage& out, int size) const;
    void UpdateThumbnail(const QImage& image, const QString& tag) const;
    QString GetThumbnailTag() const;
    // Drops the cached thumbnails (a copy that must be drawn afresh).
    void ClearThumbnails() const;

private:
    unsigned m_id = 0;
    QString m_name;
    Detail::PointT<int> m_offset;
    RasterPtr m_raster;

    mutable std::mutex m_cacheLock;
    mutable uint32_t m_state = BoundsEmpty;
    mutable Detail::RectT<int> m_bounds;
    mutable std::vector<QImage> m_thumbnails;
};

}  // namespace Nemro::Document
