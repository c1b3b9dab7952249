// The image item of every draw effect but the selection outline: one texture grid over the
// level of the pyramid that the view's zoom needs, painted with the pass of its draw effect.
#pragma once

#include "gpu/DrawItem.h"
#include "gpu/TextureGrid.h"

namespace Nemro::GPU {

// Texture upkeep is forwarded to m_grid (resource check, cleanup, dirty marks, direct copy), while
// opacity, visibility and the channel filter are plain values held beside it.
class VirtualImage : public DrawItemWO {
public:
    VirtualImage(FastViewport* vp, const DataStorage::DataPyramid* pyramid, const PointT<double>& baseOffset,
                 DataView::DrawEffect effect, float opacity);
    ~VirtualImage() override;

    bool AddDirtyBackgroundGPU(FastViewport* vp, tRegion<int>& region, const RectT<int>& clip, bool, int&) override;
    bool CanPaintGPU(const tRegion<int>& region) const override;
    void PaintGPU(FastViewport* vp, const tRegion<int>& region) override;
    bool IsResourcesGPU() const override { return m_grid.IsResourcesGPU(); }
    void CleanupGPU(FastViewport*) override { m_grid.CleanupGPU(); }

    QObject* Object() const override;
    PointT<double> BaseOffset() const override { return m_offset; }
    void SetBaseOffset(const PointT<double>& offset) override;
    DataView::DrawEffect DrawEffect() const override { return m_effect; }
    void SetDrawEffect(DataView::DrawEffect effect) override;
    float Opacity() const override { return m_opacity; }
    // Stores the number alone: m_grid gets no dirty mark, so a repaint has to be prompted
    // elsewhere.
    void SetOpacity(float opacity) override { m_opacity = opacity; }
    bool IsVisible() const override { return m_visible; }
    void SetVisible(bool visible) override { m_visible = visible; }
    const DataStorage::ChannelSet& ChannelsFilter() const override { return m_channels; }
    // Replaces the set without marking the grid; MarkFullDirty and MarkPartialDirty are separate
    // calls.
    void SetChannelsFilter(const DataStorage::ChannelSet& channels) override { m_channels = channels; }
    bool DirectCopy() const override { return m_grid.DirectCopy(); }
    void MarkFullDirty(int changeId) override { m_grid.MarkFullDirty(changeId); }
    void MarkPartialDirty(int changeId) override { m_grid.MarkPartialDirty(changeId); }

    cTextureGrid& Grid() { return m_grid; }
    // A reference into the item: it follows later changes of m_screen and must not outlive the
    // item.
    const RectT<int>& ScreenRect() const { return m_screen; }

private:
    void checkOffset();

    // Holding this raw pointer does not keep the pyramid alive; it must live as long as the item
    // uses it.
    const DataStorage::DataPyramid* m_pyramid;
    DataStorage::ChannelSet m_channels;
    PointT<double> m_offset;
    DataView::DrawEffect m_effect;
    float m_opacity;
    // Members are built in declaration order, so the pyramid, channels, offset, effect and opacity
    // exist before the grid and outlive it on destruction.
    cTextureGrid m_grid;
    bool m_visible = true;
    RectT<int> m_screen;
};

}  // namespace Nemro::GPU
