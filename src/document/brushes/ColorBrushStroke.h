// The pixel side of the colour brushes: the colour pencil, brush, eraser and spray paint the
// current colour through the mask track (or, the eraser, lower the target's alpha), each stroke
// with the colour and drop values of its own parameter set.
//
// The paint colour is converted once per stroke into the stroke's working pixel format and laid
// into the data plane, which the mask stroke then mixes. The spray fills its tip with a fresh
// scatter of soft drops every third spot (the two spots after it mirror that tip). The eraser
// lowers alpha by the stroke's strength, optionally only where the layer's colour is close to
// the colour under the stroke's first point.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "datastorage/pixels/ColorExchange.h"
#include "datastorage/pixels/PixelFormat.h"
#include "document/brushes/MaskBrushStroke.h"

namespace Nemro::Document::Tool {

enum ColorDrawMode : int32_t { ColorPencil = 1, ColorBrushMode = 2, ColorEraser = 4, ColorSpray = 5 };

// Keys of the colour brushes' values in a stroke's parameter set.
enum ColorParamKey : int {
    KeyStrokeColor = 14,
    KeyDropDensity = 16,
    KeyDropSize = 17,
    KeyDropIntensity = 18,
    KeySampling = 19,
    KeyTolerance = 20,
};

class ColorBrushStroke : public MaskBrushStroke {
public:
    explicit ColorBrushStroke(ColorDrawMode mode);
    ~ColorBrushStroke() override;

    ColorDrawMode drawMode() const { return m_mode; }
    // Set by the mode: the tool changes transparency and cannot edit a selection.
    bool eraserFlag() const { return m_mode == ColorEraser; }

    // The colour of the next stroke.
    void setColor(const DataStorage::ColorExchange& colour) { paintColor = colour; }

    void TransactionParams(const NodeInfo& node) override;
    void DrawParams(const NodeInfo& node) override;
    bool TransactionBegin(int mode, const NodeInfo* node) override;
    void releaseStrokeBuffers() override;

    // The colour as one pixel of the stroke's working format (colourFormat, colourPixel).
    void makeColor(const DataStorage::ColorExchange& colour);
    void makeData(const RectT<int>& rect, const DataStorage::PixelPlane& source, DataStorage::PixelPlane& data) override;
    void mixDataOnMask(const RectT<int>& rect, const DataStorage::DataChannel& mask,
                       const DataStorage::PixelPlane& source, const DataStorage::PixelPlane& data,
                       DataStorage::PixelPlane& target) override;
    // Lowers the target's alpha over `rect` from the source alpha under the mask.
    virtual void EraserDataMix(const RectT<int>& rect, const DataStorage::DataChannel& mask,
                               const DataStorage::PixelPlane& source, DataStorage::PixelPlane& target);

    // The spray's drop: a soft disc of side `size` with peak intensity / 100 (work thread).
    void makeOneDrop(int size, int intensity);
    // The panel's drop values were taken again (GUI thread): the drop is rebuilt and the next
    // spot gets a new scatter, not a mirror of the last tip.
    void dropsChanged() { dropRebuild.store(true, std::memory_order_release); }
    // The spray's tip generator, installed as the tip builder's fill function.
    static void sprayFunc(MaskBrushStroke* owner, std::vector<uint16_t>& samples, int width, int height);

    // Panel values of the next stroke.
    DataStorage::ColorExchange paintColor;
    int dropDensity = 25;
    int dropSize = 6;
    int dropIntensity = 40;
    bool sampling = false;
    int tolerance = 20;

    // The stroke's copies (work thread).
    DataStorage::ColorExchange strokeColor;
    int strokeDropDensity = 0;
    int strokeDropSize = 0;
    int strokeDropIntensity = 0;
    bool strokeSampling = false;
    int strokeTolerance = 0;

    // Converted colour of the stroke being drawn.
    DataStorage::PixelFormat colorFormat;
    std::vector<unsigned char> colorPixel;

    // Spray working data (work thread).
    std::vector<float> drop;
    int dropBuiltSize = 0;
    int dropBuiltIntensity = -1;
    std::vector<float> accumulator;
    int sprayPhase = 0;
    std::atomic<bool> dropRebuild{false};

    // Eraser sampling.
    DataStorage::DataChannel samplingMask;
    DataStorage::ColorExchange sampledColor;

protected:
    // The data plane holds the stroke's colour from the begin on.
    bool dataPlaneFixed() const override { return true; }

private:
    void generateSprayTip(std::vector<uint16_t>& samples, int width, int height);
    void fillDataPlane();
    void prepareSampling(const NodeInfo* node);
    // From the target's coordinates to the active layer's: the target's offset less the layer's.
    PointT<int> targetToLayer() const;

    ColorDrawMode m_mode;
};

}  // namespace Nemro::Document::Tool
