// The abstract base of every layer: identity and name, state and lock words, the offset of its
// raster, the cached opacity bounds, the optional mask with its own offset and bounds, the
// blending set-up, the effect list, the thumbnail caches and the virtual protocol through which
// layers are moved, transformed, validated and visited.
//
// Layers are shared between document snapshots and never written while shared; the bounds and
// thumbnail caches are the only state that changes inside const operations, and they are
// guarded by a per-layer mutex, so that the interface, render and thumbnail threads may read
// one layer at once: every reader sees either the old or the new cached value.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include <QFlags>
#include <QImage>
#include <QString>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/foundation/Progress.h"
#include "document/layers/DocXForm.h"
#include "document/layers/DocumentFrame.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/LayerEffect.h"
#include "document/layers/RasterPlacement.h"
#include "document/layers/Scriptable.h"

namespace Nemro::Document {

class LayerVisitor;

enum eLayerType : int32_t {
    LayerTypeGroup = 0,
    LayerTypeRaster = 1,
    LayerTypeText = 3,
    LayerTypeAdjustment = 4,
    LayerTypeShapes = 5,
    LayerTypeArtistic = 6,
};

enum eLayerState : int32_t {
    LayerVisible = 1,
    LayerMaskLinked = 2,
    LayerEffectsDisabled = 4,
    LayerMaskBoundsEmpty = 8,
    LayerMaskBoundsDirty = 16,
    LayerBoundsEmpty = 32,
    LayerBoundsDirty = 64,
};
Q_DECLARE_FLAGS(LayerState, eLayerState)
Q_DECLARE_OPERATORS_FOR_FLAGS(LayerState)

enum eLayerLocks : int32_t {
    LockPosition = 1,
    LockColor = 2,
    LockTransparency = 4,
    LockMask = 8,
    LockAll = 16,
};
Q_DECLARE_FLAGS(LayerLocks, eLayerLocks)
Q_DECLARE_OPERATORS_FOR_FLAGS(LayerLocks)

enum eLayerCapability : int32_t {
    CapabilityPixels = 1,     // pixels edited directly
    CapabilityFlag2 = 2,
    CapabilityGenerated = 4,  // rendered from data of its own into RasterPlane()
    CapabilityFlag8 = 8,
};
Q_DECLARE_FLAGS(LayerCapabilities, eLayerCapability)
Q_DECLARE_OPERATORS_FOR_FLAGS(LayerCapabilities)

// Where a new or moved layer or selection goes relative to a reference.
enum eInsertMode : int32_t {
    InsertAbove = 1,
    InsertBelow = 2,
};

class Layer : public Scriptable {
    Q_OBJECT
public:
    using MaskPtr = DataStorage::DataChannel::shared_ptr_t;
    using PlanePtr = DataStorage::PixelPlane::shared_ptr_t;
    using EffectList = std::vector<shared_ptr<LayerEffect>>;

    static constexpr int kInitialState = 43;
    static constexpr int kThumbnailBaseSize = 256;

    Layer();
    Layer(const Layer& other);
    ~Layer() override;

    // Kind and capabilities.
    virtual eLayerType Type() const = 0;
    virtual LayerCapabilities Capabilities() const = 0;
    // State bit 1 and a non-empty blend channel set.
    virtual bool IsVisible() const;

    // Geometry of the content. The base moves only the offset and does not transform.
    virtual void Translate(const Detail::PointT<int>& delta, const Detail::SizeT<int>& documentSize, BufferMgr& buffers,
                           XFormStrategies strategy);
    virtual sDocXForm GetXForm(BufferMgr& buffers, bool withOffset) const;
    virtual void Transform(const Layer* source, const sDocXForm& xf, const Detail::SizeT<int>& documentSize,
                           BufferMgr& buffers, XFormStrategies strategy, DataStorage::ProgressData* progress);
    // Brings the opacity bounds up to date from the kind's alpha channel.
    virtual void DoOpacityBounds(const Detail::RectT<int>* changed) const = 0;
    virtual const DataStorage::PixelPlane& RasterPlane() const;

    // Geometry of the mask.
    virtual void TranslateMask(const Detail::PointT<int>& delta, const Detail::SizeT<int>& documentSize,
                               BufferMgr& buffers, XFormStrategies strategy);
    virtual sDocXForm GetMaskXForm(bool withOffset) const;
    virtual void TransformMask(const Layer* source, const sDocXForm& xf, const Detail::SizeT<int>& documentSize,
                               BufferMgr& buffers, XFormStrategies strategy, DataStorage::ProgressData* progress);
    virtual void ApplyMask();

    virtual void SetCombiner(const shared_ptr<LayerCombiner>& combiner);
    virtual void SetBlendChannels(const DataStorage::ChannelSet& channels);
    virtual void SetCombinerFilter(const SharedPtr<LayerCombinerFilter>& filter);

    virtual const shared_ptr<Layer>& GetChild(unsigned id) const;
    virtual shared_ptr<Layer>& rwGetChild(unsigned id);
    virtual void Accept(LayerVisitor* visitor) const;
    // Brings a layer that enters a document in line with it; nothing when the layer is shared.
    virtual void InitValidation(const DocumentFrame* document) const;

    // Identity and flags.
    unsigned Id() const { return m_id; }
    void SetId(unsigned id) { m_id = id; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    LayerState State() const;
    void SetState(LayerState state);
    void SetCommonVisible(bool visible);
    void SetMaskLinked(bool linked);
    void SetAllEffectsDisabled(bool disabled);
    bool IsCommonVisible() const { return State().testFlag(LayerVisible); }
    bool IsMaskLinked() const { return State().testFlag(LayerMaskLinked); }
    bool IsAllEffectsDisabled() const { return State().testFlag(LayerEffectsDisabled); }
    LayerLocks Locks() const { return m_locks; }
    void SetLayerLocks(LayerLocks locks) { m_locks = locks; }

    // Offsets and bounds. Bounds are returned by value: the cache may change meanwhile.
    const Detail::PointT<int>& Offset() const { return m_offset; }
    void SetOffset(const Detail::PointT<int>& offset);
    const Detail::PointT<int>& MaskOffset() const { return m_maskOffset; }
    void SetMaskOffset(const Detail::PointT<int>& offset);
    Detail::RectT<int> OpacityBounds() const;
    void SetDirtyOpacityBounds() const;
    void SetOpacityBounds(const Detail::RectT<int>& bounds, bool valid) const;
    Detail::RectT<int> MaskOpacityBounds() const;
    void SetDirtyMaskOpacityBounds() const;
    void SetMaskOpacityBounds(const Detail::RectT<int>& bounds, bool valid) const;
    // The base bounds computation over the kind's alpha channel (null: no raster).
    void DoOpacityBounds(const DataStorage::DataChannel* alpha, const Detail::RectT<int>* changed) const;

    // Mask.
    const MaskPtr& Mask() const { return m_mask; }
    bool HasMask() const { return !m_mask.isNull(); }
    void SetMask(const MaskPtr& mask);
    MaskPtr& rwMask();

    // Blending.
    const shared_ptr<LayerCombiner>& Combiner() const { return m_combiner; }
    const DataStorage::ChannelSet& BlendChannels() const { return m_blendChannels; }
    const SharedPtr<LayerCombinerFilter>& CombinerFilter() const { return m_combinerFilter; }

    // Effects.
    const EffectList& Effects() const { return m_effects; }
    int AddEffect(const shared_ptr<LayerEffect>& effect, int position);
    // The list for edits of a layer private to a transaction (removing, reordering).
    EffectList& rwEffects() { return m_effects; }
    // The handle at `index`, or the shared null handle when the index lies outside the list.
    shared_ptr<LayerEffect>& rwEffect(int index);
    int EffectsCount(LayerEffect::ePriority priority) const;

    // Thumbnails (`mask` selects the mask cache).
    QString GetThumbnailTag(bool mask) const;
    bool GetThumbnail(QImage& out, bool mask, int size) const;
    void UpdateThumbnail(const QImage& image, bool mask, const QString& tag) const;
    // Takes `other`'s cache when its tag equals `currentTag`, re-tagged `newTag`; false (nothing
    // taken) for an empty or stale cache.
    bool TakeThumbnails(const Layer& other, bool mask, const QString& currentTag, const QString& newTag) const;

    // Generated kinds hand out their rendered plane.
    void Rasterize(DataStorage::PixelPlane& out, Detail::PointT<int>& offset) const;

protected:
    // The base step of every kind's validation (profile, mask, blend channels, thumbnail tags).
    void BaseInitValidation(const DocumentFrame* document) const;
    // For validation inside const operations of private objects.
    Layer* mutableThis() const { return const_cast<Layer*>(this); }

private:
    Detail::RectT<int> scanBounds(const DataStorage::DataChannel& alpha, const Detail::RectT<int>& rect) const;
    void storeBounds(const Detail::RectT<int>& bounds) const;

    unsigned m_id = 0;
    QString m_name;
    LayerLocks m_locks;
    Detail::PointT<int> m_offset;
    Detail::PointT<int> m_maskOffset;
    MaskPtr m_mask;
    shared_ptr<LayerCombiner> m_combiner;
    DataStorage::ChannelSet m_blendChannels;
    SharedPtr<LayerCombinerFilter> m_combinerFilter;
    EffectList m_effects;

    // Guarded by m_cacheLock: the state word (its cache bits change in const operations), both
    // cached rectangles and both thumbnail caches.
    mutable std::mutex m_cacheLock;
    mutable LayerState m_state;
    mutable Detail::RectT<int> m_opacityBounds;
    mutable Detail::RectT<int> m_maskBounds;
    mutable std::vector<QImage> m_thumbnails;
    mutable std::vector<QImage> m_maskThumbnails;
};

// Thumbnail caches shared by layers and selections.
namespace ThumbnailCache {
// The first image of the cache of larger side `size` (negative: the base image), scaled from the
// base image and appended when missing.
bool Get(std::vector<QImage>& cache, QImage& out, int size, bool nullBaseGivesFalse);
void Update(std::vector<QImage>& cache, const QImage& image, const QString& tag);
QString Tag(const std::vector<QImage>& cache);
void SetTag(std::vector<QImage>& cache, const QString& tag);
}  // namespace ThumbnailCache

}  // namespace Nemro::Document
