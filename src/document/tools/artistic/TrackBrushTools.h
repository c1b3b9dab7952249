// The artistic track brushes: the oil brush, the roller, the felt-tip marker and the artistic
// pen. One family class over the artistic brush base, told apart by the draw mode fixed at
// construction; consecutive stroke nodes become marks of a row of bristles (document/artistic
// TrackMarks).
#pragma once

#include "document/artistic/TrackMarks.h"
#include "document/tools/artistic/ArtisticBrushTool.h"

class NemroParam;
class PowerParam;
class QCheckBox;

namespace Nemro::Document::Tool {

class c_TrackBrushTool : public ArtisticBrushTool {
    Q_OBJECT
public:
    // Keys of a stroke's parameter set beyond the base's.
    enum TrackParamKey : int {
        KeyColor = 8,
        KeyFill = 9,
        KeyReserve = 10,
        KeyMixing = 11,
        KeyTilt = 12,
        KeyGrain = 13,
    };

    explicit c_TrackBrushTool(eTrackDrawMode mode);
    ~c_TrackBrushTool() override;

    eTrackDrawMode drawMode() const { return m_mode; }
    const TrackMarker& marker() const { return m_marker; }

    // Panel values of the next stroke (GUI thread; each stroke takes its own copy).
    float fill = 0.5f;     // "Pressure": relief (oil brush) or fill
    float reserve = 0.5f;  // "Loading"
    float mixing = 0.0f;   // "Damping"
    float tilt = 0.0f;     // "Tilting"
    float grain = 0.0f;    // "Noising"
    // The panel's defaults: diameter 50, pressure 50, loading 50, colour mixing on (oil brush,
    // roller), tilt and granularity 0 (pen).
    void applyDefaults();

    void copyParamsTo(c_TrackBrushTool* other) const;
    void SaveParameters(ISettings& settings) const override;
    void RestoreParameters(ISettings& settings) override;

    // The full panel: "Diameter", "Pressure", then "Loading" and "Damping" (oil brush, roller)
    // or "Tilting" and "Noising" (pen). The short panel shows the diameter, the pressure and
    // the colour mixing; the context popup every row.
    QWidget* MakePropertyUI() const override;
    PowerParam* diameterRow() const { return m_diameterRow; }
    NemroParam* pressureRow() const { return m_pressureRow; }
    NemroParam* loadingRow() const { return m_loadingRow; }
    QCheckBox* dampingBox() const { return m_dampingBox; }
    NemroParam* tiltingRow() const { return m_tiltingRow; }
    NemroParam* noisingRow() const { return m_noisingRow; }

public Q_SLOTS:
    // The panel's rows become the tool's values.
    void propertyUpdated() override;
    void setDefaults() override;

protected Q_SLOTS:
    void Retranslate() override;

protected:
    void setTrackMode(eTrackDrawMode mode);
    void makeColor(const DataStorage::ColorExchange& colour) override;
    void initArrays() override;

    void OnDisconnectImageWindow() override;
    void TransactionParams(const NodeInfo& node) override;
    void DrawParams(const NodeInfo& node) override;
    void DrawOne(const NodeInfo& node) override;
    void DrawPair(const NodeInfo& from, const NodeInfo& to) override;

private:
    bool hasMixingRow() const { return m_mode == TrackOilBrush || m_mode == TrackRoller; }

    eTrackDrawMode m_mode;
    TrackMarker m_marker;
    mutable PowerParam* m_diameterRow = nullptr;
    mutable NemroParam* m_pressureRow = nullptr;
    mutable NemroParam* m_loadingRow = nullptr;
    mutable QCheckBox* m_dampingBox = nullptr;
    mutable NemroParam* m_tiltingRow = nullptr;
    mutable NemroParam* m_noisingRow = nullptr;
};

class OilBrushTool : public c_TrackBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "Oil Brush")
    Q_CLASSINFO("ToolIcon", "tools/oilbrush")
    Q_CLASSINFO("ToolDescription", "HINT_ArtBrush")
public:
    OilBrushTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

class OilRollerTool : public c_TrackBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "Roller")
    Q_CLASSINFO("ToolIcon", "tools/roller")
    Q_CLASSINFO("ToolDescription", "HINT_ArtRoller")
public:
    OilRollerTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

class ArtFeltTool : public c_TrackBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "Felt-Tip Marker")
    Q_CLASSINFO("ToolIcon", "tools/artfelt")
    Q_CLASSINFO("ToolDescription", "HINT_ArtFelt")
public:
    ArtFeltTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

class ArtPenTool : public c_TrackBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "Artistic Pen")
    Q_CLASSINFO("ToolIcon", "tools/artpen")
    Q_CLASSINFO("ToolDescription", "HINT_ArtPen")
public:
    ArtPenTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

}  // namespace Nemro::Document::Tool
