// The colour brushes: the colour pencil, the colour brush, the eraser and the spray. One family
// class over the mask brush, told apart by the draw mode fixed at construction; the pixel side
// (the paint colour converted per stroke, the spray's drops, the eraser's alpha mix and colour
// sampling) is the family's stroke object, ColorBrushStroke.
#pragma once

#include "datastorage/pixels/ColorExchange.h"
#include "document/brushes/ColorBrushStroke.h"
#include "document/tools/brush/MaskBrushTool.h"

namespace Nemro::Document::Tool {

class c_ColorBrushTool : public MaskBrushTool {
    Q_OBJECT
public:
    explicit c_ColorBrushTool(ColorDrawMode mode);
    ~c_ColorBrushTool() override;

    ColorDrawMode drawMode() const { return m_mode; }
    ColorBrushStroke* colorStroke() const { return static_cast<ColorBrushStroke*>(stroke()); }
    // The colour of the next stroke.
    const DataStorage::ColorExchange& paintColor() const { return colorStroke()->paintColor; }

    // Panel values of the spray and the eraser (GUI thread; each stroke takes its own copy).
    int dropDensity() const { return colorStroke()->dropDensity; }
    int dropSize() const { return colorStroke()->dropSize; }
    int dropIntensity() const { return colorStroke()->dropIntensity; }
    bool sampling() const { return colorStroke()->sampling; }
    int tolerance() const { return colorStroke()->tolerance; }
    void setDrops(int density, int size, int intensity);
    void setSampling(bool on, int tolerance);

    void copyParamsTo(c_ColorBrushTool* other) const;

public Q_SLOTS:
    void setColor(Nemro::DataStorage::ColorExchange colour);

protected:
    void OnDisconnectImageWindow() override;

private:
    ColorDrawMode m_mode;
};

class ColorPenTool : public c_ColorBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "Color Pencil")
    Q_CLASSINFO("ToolIcon", "tools/pencil")
    Q_CLASSINFO("ToolDescription", "HINT_ColorPencil")
public:
    ColorPenTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

class ColorBrushTool : public c_ColorBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "Color Brush")
    Q_CLASSINFO("ToolIcon", "tools/brush")
    Q_CLASSINFO("ToolDescription", "HINT_ColorBrush")
public:
    ColorBrushTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

class EraseBrushTool : public c_ColorBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "Eraser")
    Q_CLASSINFO("ToolIcon", "tools/erase")
    Q_CLASSINFO("ToolDescription", "HINT_Eraser")
public:
    EraseBrushTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

class SprayBrushTool : public c_ColorBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "Spray Tool")
    Q_CLASSINFO("ToolIcon", "tools/spray")
    Q_CLASSINFO("ToolDescription", "HINT_SprayTool")
public:
    SprayBrushTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

}  // namespace Nemro::Document::Tool
