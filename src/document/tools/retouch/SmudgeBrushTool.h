// The smudge brush: drags paint along a stroke like a finger drawn through wet paint. A raster
// brush drawn in segments (each move and the release draw the segment from the previous node);
// the pixel side is SmudgeBrushStroke (document/retouch), which is the tool's target.
#pragma once

#include "datastorage/pixels/ColorExchange.h"
#include "document/retouch/SmudgeBrushStroke.h"
#include "document/tools/brush/RasterBrushTool.h"

class NemroParam;
class PowerParam;

namespace Nemro::Document::Tool {

class SmudgeBrushTool : public RasterBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/smudge")
    Q_CLASSINFO("ToolName", "Smudge Tool")
    Q_CLASSINFO("ToolDescription", "HINT_SmudgeTool")
public:
    SmudgeBrushTool();
    ~SmudgeBrushTool() override;

    SmudgeBrushStroke* smudgeStroke() const { return m_stroke; }
    // Panel values of the next stroke.
    float strength() const { return m_stroke->strength; }
    float fingerAmount() const { return m_stroke->finger; }
    const DataStorage::ColorExchange& currentColour() const { return m_stroke->colour; }

    SmartPtr<WorkSpaceTool> Clone() const override;
    void SaveParameters(ISettings& settings) const override;
    void RestoreParameters(ISettings& settings) override;
    QWidget* MakePropertyUI() const override;
    bool CanDoHostMenuAction(eActionType type, const void* data) const override;
    bool DoHostMenuAction(eActionType type, void* data) override;

    PowerParam* diameterRow() const { return m_diameter; }
    NemroParam* hardnessRow() const { return m_hardness; }
    NemroParam* strengthRow() const { return m_strength; }
    NemroParam* fingerRow() const { return m_finger; }

public Q_SLOTS:
    void propertyUpdated() override;
    void setDefaults() override;
    void setColor(Nemro::DataStorage::ColorExchange colour);

protected Q_SLOTS:
    void Retranslate() override;

protected:
    void OnDisconnectImageWindow() override;
    void TransactionParams(const NodeInfo& node) override;
    void DrawParams(const NodeInfo& node) override;
    void DrawOne(const NodeInfo& node) override;
    void DrawPair(const NodeInfo& from, const NodeInfo& to) override;

private:
    SmudgeBrushStroke* m_stroke = nullptr;
    mutable PowerParam* m_diameter = nullptr;
    mutable NemroParam* m_hardness = nullptr;
    mutable NemroParam* m_strength = nullptr;
    mutable NemroParam* m_finger = nullptr;
};

}  // namespace Nemro::Document::Tool
