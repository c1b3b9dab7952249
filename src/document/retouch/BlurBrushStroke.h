// The stroke of the blur and sharpen brushes. Blur re-blurs, from the unchanged source, every
// pixel whose coverage changed since the previous mix, with a Gaussian whose sigma follows the
// coverage; sharpen blurs the source lazily per tile and mixes an unsharp mask scaled by the
// coverage into the image.
#pragma once

#include <vector>

#include "document/brushes/MaskBrushStroke.h"
#include "document/retouch/MaskBlur.h"

namespace Nemro::Document::Tool {

enum BlurParamKey : int { KeyBlurAmount = 14, KeyBlurRadius = 15 };

class BlurBrushStroke : public MaskBrushStroke {
public:
    enum BlurDrawMode : int { Blur = 1, Sharpen = 2 };

    explicit BlurBrushStroke(BlurDrawMode mode);
    ~BlurBrushStroke() override;

    BlurDrawMode blurMode() const { return m_mode; }

    // Panel values of the next stroke (GUI thread): percent and tenths of a pixel.
    int amount = 30;
    int radius = 15;
    // The values of the stroke being drawn (work thread).
    int strokeAmount = 0;
    int strokeRadius = 0;
    // Whether the stroke weights colour by a varying alpha and blurs alpha itself.
    bool alphaAware = false;

    void TransactionParams(const NodeInfo& node) override;
    void DrawParams(const NodeInfo& node) override;
    bool TransactionBegin(int mode, const NodeInfo* node) override;
    void makeData(const RectT<int>& rect, const DataStorage::PixelPlane& source, DataStorage::PixelPlane& data) override;
    void mixDataOnMask(const RectT<int>& rect, const DataStorage::DataChannel& mask,
                       const DataStorage::PixelPlane& source, const DataStorage::PixelPlane& data,
                       DataStorage::PixelPlane& target) override;
    void releaseStrokeBuffers() override;

private:
    DataStorage::ChannelSet channelsToProcess() const;
    template <typename T>
    void blurMix(const RectT<int>& R, const DataStorage::ChannelSet& channels, const DataStorage::PixelPlane& source,
                 DataStorage::PixelPlane& data, DataStorage::PixelPlane& target);
    template <typename T>
    void sharpenMix(const RectT<int>& R, const DataStorage::ChannelSet& channels, const DataStorage::PixelPlane& source,
                    const DataStorage::PixelPlane& data, DataStorage::PixelPlane& target);

    BlurDrawMode m_mode;
    Retouch::BlurKernelTable m_kernels;
    DataStorage::DataChannel m_lastMask;
    std::vector<uint16_t> m_effective;
    std::vector<uint8_t> m_changed;
    std::vector<unsigned char> m_sourceRows, m_resultRows, m_sourceAlpha, m_resultAlpha;
};

}  // namespace Nemro::Document::Tool
