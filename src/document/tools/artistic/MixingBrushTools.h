// The artistic mixing brushes: the artistic spray, the artistic eraser and the chalk. One family
// class over the artistic brush base, told apart by the draw mode fixed at construction; spots
// are placed along the path and each becomes one dab (document/artistic MixingDabs).
#pragma once

#include "document/artistic/MixingDabs.h"
#include "document/tools/artistic/ArtisticBrushTool.h"

class NemroParam;
class PowerParam;

namespace Nemro::Document::Tool {

class c_MixingBrushTool : public ArtisticBrushTool {
    Q_OBJECT
public:
    // Keys of a stroke's parameter set beyond the base's.
    enum MixingParamKey : int { KeyColor = 8, KeyStrength = 9, KeyDropDensity = 10, KeyDropSize = 11 };

    explicit c_MixingBrushTool(MixingDrawMode mode);
    ~c_MixingBrushTool() override;

    MixingDrawMode drawMode() const { return m_mode; }
    const MixingDabber& dabber() const { return m_dabber; }

    // Panel values of the next stroke (GUI thread; each stroke takes its own copy).
    int strength = 0;
    int dropDensity = 25;
    int dropSize = 12;
    // The panel's defaults: diameter 50, strength 100, drop density 25, drop size 6 (through the
    // panel when it is built).
    void applyDefaults();

    void copyParamsTo(c_MixingBrushTool* other) const;
    void SaveParameters(ISettings& settings) const override;
    void RestoreParameters(ISettings& settings) override;

    // The full panel: "Diameter", then "Strength" (eraser, chalk) or "DropDensity" and
    // "DropSize" (spray). The short panel shows the diameter and the strength; the context popup
    // every row.
    QWidget* MakePropertyUI() const override;
    PowerParam* diameterRow() const { return m_diameterRow; }
    NemroParam* strengthRow() const { return m_strengthRow; }
    NemroParam* dropDensityRow() const { return m_dropDensityRow; }
    NemroParam* dropSizeRow() const { return m_dropSizeRow; }

public Q_SLOTS:
    // The panel's rows become the tool's values.
    void propertyUpdated() override;
    void setDefaults() override;

protected Q_SLOTS:
    void Retranslate() override;

protected:
    void setMixingMode(MixingDrawMode mode);
    void makeColor(const DataStorage::ColorExchange& colour) override;
    void initArrays() override;

    void OnDisconnectImageWindow() override;
    void TransactionParams(const NodeInfo& node) override;
    void DrawParams(const NodeInfo& node) override;
    void DrawOne(const NodeInfo& node) override;
    // Spots of a segment that ends in a release at a new position are dabs of the path.
    void DrawSpot(const NodeInfo& from, const NodeInfo& to) override;

private:
    MixingDrawMode m_mode;
    mutable PowerParam* m_diameterRow = nullptr;
    mutable NemroParam* m_strengthRow = nullptr;
    mutable NemroParam* m_dropDensityRow = nullptr;
    mutable NemroParam* m_dropSizeRow = nullptr;
    MixingDabber m_dabber;
    MixingDrawValues m_drawValues;
};

class OilGunTool : public c_MixingBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "Artistic Spray")
    Q_CLASSINFO("ToolIcon", "tools/artspray")
    Q_CLASSINFO("ToolDescription", "HINT_ArtSpray")
public:
    OilGunTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

class OilEraseTool : public c_MixingBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "Artistic Eraser")
    Q_CLASSINFO("ToolIcon", "tools/erase")
    Q_CLASSINFO("ToolDescription", "HINT_ArtEraser")
public:
    OilEraseTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

class ArtChalkTool : public c_MixingBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "Chalk")
    Q_CLASSINFO("ToolIcon", "tools/artchalk")
    Q_CLASSINFO("ToolDescription", "HINT_ArtChalk")
public:
    ArtChalkTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

}  // namespace Nemro::Document::Tool
