// What layers and the scene graph need of a layer effect: its kind, where it is drawn, its
// disabled flag, and the operations through which the scene graph renders it. The effects
// themselves (parameters, kernels, panels) derive from it; the defaults here draw nothing.
#pragma once

#include <atomic>

#include <QString>

#include "datastorage/pixels/ChannelsDirty.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/Scriptable.h"

class QMenu;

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

    // What an effect panel edits: the layer as it was when the panel opened and the effect's
    // position in that layer's list.
    struct DataPointers {
        const class Layer* layer = nullptr;
        int index = -1;
    };

    LayerEffect() = default;
    LayerEffect(const LayerEffect& other) : Scriptable(other), m_disabled(other.m_disabled) {}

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
    // Multiplies the pixel-measured parameters by `factor` (rounded half away from zero,
    // clamped to each parameter's range).
    virtual void RescaleParameters(float factor) { (void)factor; }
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
    // The combiner handle itself, so that a caller can detach and change or replace it.
    virtual shared_ptr<LayerCombiner>& rwCombiner()
    {
        static thread_local shared_ptr<LayerCombiner> none;
        none = shared_ptr<LayerCombiner>();
        return none;
    }

    // The effect's panel for the DataPointers that `data` points to, without parent; null until
    // the document library installs its panels, and for kinds without one.
    QWidget* MakePropertyUI(const void* data) const override
    {
        return data && PanelFactory() ? PanelFactory()(*static_cast<const DataPointers*>(data), Type()) : nullptr;
    }
    using PanelMaker = QWidget* (*)(const DataPointers& data, int kind);
    static PanelMaker& PanelFactory()
    {
        static PanelMaker maker = nullptr;
        return maker;
    }

    // The translated display name (class information "EffectName", context "LayerEffects").
    QString Name() const;
    // The untranslated name of a kind (0..9), empty for any other code.
    static const char* KindKey(int kind);
    // Clears the menu and fills it with one action per kind (data: the kind code).
    static void Fill(QMenu* menu);
    // Re-translates the menu's effect actions; other actions are left alone.
    static void Retranslate(QMenu* menu);
    // `value` x `factor` rounded half away from zero and clamped to lo..hi.
    static int RescaleValue(int value, float factor, int lo, int hi);

private:
    bool m_disabled = false;
};

}  // namespace Nemro::Document
