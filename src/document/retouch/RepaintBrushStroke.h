// The stroke of the dodge, burn and sponge brushes: for every 64 x 64 tile the stroke reaches, a
// fully retouched copy of the source (tone curve or chroma change) that the mask brush then
// interpolates into the image through the stroke's coverage.
#pragma once

#include <vector>

#include "document/brushes/MaskBrushStroke.h"
#include "document/retouch/ToneCurves.h"

namespace Nemro::Document::Tool {

// Keys of the family's values in a stroke's parameter set.
enum RepaintParamKey : int { KeyToneRange = 14, KeySpongeMode = 15 };

class RepaintBrushStroke : public MaskBrushStroke {
public:
    explicit RepaintBrushStroke(Retouch::RepaintMode mode);
    ~RepaintBrushStroke() override;

    Retouch::RepaintMode repaintMode() const { return m_mode; }

    // Panel values of the next stroke (GUI thread).
    int toneRange = Retouch::Midtones;
    int spongeMode = Retouch::Saturate;
    // The values of the stroke being drawn (work thread).
    int strokeToneRange = 0;
    int strokeSpongeMode = 0;

    void TransactionParams(const NodeInfo& node) override;
    void DrawParams(const NodeInfo& node) override;
    void makeData(const RectT<int>& rect, const DataStorage::PixelPlane& source, DataStorage::PixelPlane& data) override;
    void releaseStrokeBuffers() override;

private:
    template <typename T>
    void retouch(const RectT<int>& rect, const DataStorage::PixelPlane& source, DataStorage::PixelPlane& data);

    Retouch::RepaintMode m_mode;
    std::vector<unsigned char> m_buffer;
};

}  // namespace Nemro::Document::Tool
