// What layers and the scene graph need of a layer effect: its kind, where it is drawn, its
// disabled flag, and the operations through which the scene graph renders it. The effects
// themselves (parameters, kernels, panels) derive from it; the defaults here draw nothing.
#pragma once

#include <atomic>

#include "datastorage/pixels/ChannelsDirty.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/Scriptable.h"

namespace Nemro::DataStorage {
class DataChannel;
}

namespace Nemro::Document {

class LayerEffect : public Scriptable {
    Q_OBJECT
public:
    // 0 composited onto the backdrop below the layer, 1 into the layer's own colours before the
    // layer is blended, 2 onto the result after the layer has been blended.
    enum ePriority : int32_t { Below = 0, Above = 1, EmbossFamily = 2, AllPriorities = 3 };

    LayerEffect() = default;
    LayerEffect(const LayerEffect&) = default;

    // The kind code (0 to 9); a layer holds at most one effect of each kind.
    virtual int Type() const = 0;
    virtual ePriority Priority() const = 0;

    bool IsDisabled() const { return m_disabled; }
    void SetDisabled(bool disabled) { m_disabled = disabled; }

    // Same parameter class and parameters; the disabled flag is never compared.
    virtual bool IsEqualParameters(const LayerEffect* other) const
    {
        (void)other;
        return true;
    }
    // The effect's result also replaces the layer's alpha seen by the effects after it.
    virtual bool IsChangedSourceAlpha() const { return false; }
    // `dirty` holds the layer's changed areas; adds, for `channels` and clipped to `rect`, the
    // part of the effect's own result that those changes reach.
    virtual void EvalLayerDirty(const Detail::RectT<int>& rect, const DataStorage::ChannelSet& channels,
                                DataStorage::ChannelsDirty& dirty) const
    {
        (void)rect;
        (void)channels;
        (void)dirty;
    }
    // The rectangle of the layer's alpha on which the result inside `rect` depends, at the
    // level whose scale is `scale` (1 full size, 0.5 the first halving); may be empty.
    virtual Detail::RectT<int> ExpandSourceBounds(const Detail::RectT<int>& rect, float scale) const
    {
        (void)scale;
        return rect;
    }
    // Renders the effect at one pyramid level into `output` (the effect's own plane: the
    // document's colour channels and Alpha) at least over `dirty`, from the layer's coverage
    // `alpha`. `bounds` arrives as the layer's content rectangle and may be widened by the
    // reach of the result (inside the plane). Returns early, output partly written, once `stop`
    // is non-zero.
    virtual void Apply(const DataStorage::ChannelsDirty& dirty, const DataStorage::DataChannel& alpha, float scale,
                       DataStorage::PixelPlane& output, Detail::RectT<int>& bounds, const std::atomic<int>& stop,
                       tBufferMgr<DataStorage::PixelPlane>& buffers) const
    {
        (void)dirty;
        (void)alpha;
        (void)scale;
        (void)output;
        (void)bounds;
        (void)stop;
        (void)buffers;
    }
    // The effect's blend mode and opacity (a new reference); null composites nothing.
    virtual shared_ptr<LayerCombiner> Combiner() const { return shared_ptr<LayerCombiner>(); }

private:
    bool m_disabled = false;
};

}  // namespace Nemro::Document
