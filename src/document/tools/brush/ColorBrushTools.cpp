/*
 * Gives the mask brush four colour variants, told apart by the draw mode that a leaf's constructor
 * passes in. The mode picks the defaults, while colour, sampling and drop values live in the
 * stroke object, so the setters write through it and copies pass them from stroke to stroke.
 * Disconnecting the image window resets the sampling results.
 */
#include "document/tools/brush/ColorBrushTools.h"

namespace Nemro::Document::Tool {

c_ColorBrushTool::c_ColorBrushTool(ColorDrawMode mode) : m_mode(mode)
{
    // Replaces the plain stroke the base constructor installed. colorStroke() casts without a
    // check, so this must precede any use of it.
    setStroke(std::make_unique<ColorBrushStroke>(mode));
    eraserFlag = mode == ColorEraser;
    blendModeRow = mode == ColorPencil || mode == ColorBrushMode;
    hardnessOutlineFlag = mode != ColorPencil;
    // A spacing of 0.2 shows as 20 in the panel's percent row, and 200 becomes the repeat timer's
    // interval in milliseconds.
    if (mode == ColorSpray) {
        params.spacing = 0.2f;
        params.autoRepeat = 200;
    }
}

c_ColorBrushTool::~c_ColorBrushTool() = default;

void c_ColorBrushTool::setColor(Nemro::DataStorage::ColorExchange colour) { colorStroke()->setColor(colour); }

void c_ColorBrushTool::setDrops(int density, int size, int intensity)
{
    // Only the panel values: each stroke rebuilds its drop from its own copy on the work thread.
    ColorBrushStroke* s = colorStroke();
    s->dropDensity = density;
    s->dropSize = size;
    s->dropIntensity = intensity;
    s->dropsChanged();
}

void c_ColorBrushTool::setSampling(bool on, int tol)
{
    colorStroke()->sampling = on;
    colorStroke()->tolerance = tol;
}

// Goes through the other tool's setters, so setDrops also calls dropsChanged there; sampling is
// copied only for the eraser and drops only for the spray.
void c_ColorBrushTool::copyParamsTo(c_ColorBrushTool* other) const
{
    MaskBrushTool::copyParamsTo(other);
    other->setColor(paintColor());
    if (m_mode == ColorEraser) other->setSampling(sampling(), tolerance());
    if (m_mode == ColorSpray) other->setDrops(dropDensity(), dropSize(), dropIntensity());
}

void c_ColorBrushTool::OnDisconnectImageWindow()
{
    MaskBrushTool::OnDisconnectImageWindow();
    ColorBrushStroke* s = colorStroke();
    s->samplingMask = DataStorage::DataChannel();
    s->sampledColor = DataStorage::ColorExchange();
}

ColorPenTool::ColorPenTool() : c_ColorBrushTool(ColorPencil) { iconName = IconName(); }
ColorBrushTool::ColorBrushTool() : c_ColorBrushTool(ColorBrushMode) { iconName = IconName(); }
EraseBrushTool::EraseBrushTool() : c_ColorBrushTool(ColorEraser) { iconName = IconName(); }
SprayBrushTool::SprayBrushTool() : c_ColorBrushTool(ColorSpray) { iconName = IconName(); }

SmartPtr<WorkSpaceTool> ColorPenTool::Clone() const { return cloneWithParams<ColorPenTool>(*this); }
SmartPtr<WorkSpaceTool> ColorBrushTool::Clone() const { return cloneWithParams<ColorBrushTool>(*this); }
SmartPtr<WorkSpaceTool> EraseBrushTool::Clone() const { return cloneWithParams<EraseBrushTool>(*this); }
SmartPtr<WorkSpaceTool> SprayBrushTool::Clone() const { return cloneWithParams<SprayBrushTool>(*this); }

}  // namespace Nemro::Document::Tool
