// The blur and sharpen brushes: one family over the mask brush, told apart by the drawing mode
// fixed at construction. The pixel side is the family's stroke, BlurBrushStroke.
#pragma once

#include "document/retouch/BlurBrushStroke.h"
#include "document/tools/brush/MaskBrushTool.h"

// Declares a shared tool class that pairs a mask brush panel with a blur stroke, and two leaf
// classes that differ in the mode they pass and in their class info. The stroke is the one store
// of amount and radius; the accessors read it, while the rows are views that are created on
// demand.
class NemroParamDouble;

namespace Nemro::Document::Tool {

class c_BlurBrushTool : public MaskBrushTool {
    Q_OBJECT
public:
    using BlurDrawMode = BlurBrushStroke::BlurDrawMode;

    explicit c_BlurBrushTool(BlurDrawMode mode);
    ~c_BlurBrushTool() override;

    BlurDrawMode drawMode() const { return m_mode; }
    // Unchecked cast: it holds because the constructor installs a BlurBrushStroke.
    BlurBrushStroke* blurStroke() const { return static_cast<BlurBrushStroke*>(stroke()); }
    int amount() const { return blurStroke()->amount; }
    // In tenths of a pixel: 15 means 1.5 pixels.
    int radius() const { return blurStroke()->radius; }

    void copyParamsTo(c_BlurBrushTool* other) const;

    void SaveParameters(ISettings& settings) const override;
    void RestoreParameters(ISettings& settings) override;
    QWidget* MakePropertyUI() const override;

    NemroParam* amountRow() const { return m_amountRow; }
    NemroParamDouble* radiusRow() const { return m_radiusRow; }

public Q_SLOTS:
    void propertyUpdated() override;
    void setDefaults() override;

protected Q_SLOTS:
    void Retranslate() override;

private:
    BlurDrawMode m_mode;
    // Both rows are mutable because the const MakePropertyUI() creates them, and null until then.
    mutable NemroParam* m_amountRow = nullptr;
    mutable NemroParamDouble* m_radiusRow = nullptr;
};

class BluringBrushTool : public c_BlurBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/blur")
    Q_CLASSINFO("ToolName", "Blur Tool")
    Q_CLASSINFO("ToolDescription", "HINT_BlurTool")
public:
    BluringBrushTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

class SharpenBrushTool : public c_BlurBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/sharpen")
    Q_CLASSINFO("ToolName", "Sharpen Tool")
    Q_CLASSINFO("ToolDescription", "HINT_SharpenTool")
public:
    SharpenBrushTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

}  // namespace Nemro::Document::Tool
