// The brush base that paints through a coverage mask: the tool's stroke object (a
// MaskBrushStroke of document/brushes, or a family's subclass of it that overrides makeData,
// mixDataOnMask, TransactionParams, DrawParams or DoTask) is at once the raster target and the
// render loop of the tool's work thread. The tool hands it the panel's parameters at each press,
// queues the nodes into it and serves its requests on the GUI thread.
#pragma once

#include "document/tools/brush/RasterBrushTool.h"

class QCheckBox;
class QComboBox;
class QLabel;
class NemroParam;
class PowerParam;

namespace Nemro::Document::Tool {

class MaskBrushTool : public RasterBrushTool {
    Q_OBJECT
public:
    MaskBrushTool();
    ~MaskBrushTool() override;

    MaskBrushStroke* stroke() const { return m_stroke; }

    // The mask brush's parameters of the next stroke (keys 8 to 13).
    MaskBrushStroke::MaskParameters maskParams;

    // The family builds the blend-mode row.
    bool blendModeRow = false;

    // The base's parameters, then the tip kind and mix kind, the six mask brush parameters and
    // the tip builder's noise and shape (the blend-mode row flag and combining mode stay).
    void copyParamsTo(MaskBrushTool* other) const;

    // Changes the tip kind (MaskDrawMode): the hardness outline follows it, the outline is
    // rebuilt while the view shows an image, and the "Hardness" row is shown and enabled only
    // for the soft tip. A stroke that is open keeps its tip; the new kind is taken at the next
    // stroke's begin.
    void setMaskMode(MaskDrawMode m);
    int maskMode() const;

    // Host menu actions 0 and 8; action 8 sets the "Opacity" row to the percent `value` points to.
    bool CanDoHostMenuAction(eActionType action, const void* value) const override;
    bool DoHostMenuAction(eActionType action, void* value) override;

    // The mask brush rows appended to the frame's "paramsLayout", each set from the tool's
    // current parameters; which rows are shown depends on the tip kind, the drawing method and
    // reducedPanel.
    QWidget* MakePropertyUI() const override;

    // The rows (null until the panel exists).
    PowerParam* diameterRow() const { return m_rows.diameter; }
    NemroParam* hardnessRow() const { return m_rows.hardness; }
    NemroParam* opacityRow() const { return m_rows.opacity; }
    NemroParam* fillRow() const { return m_rows.fill; }
    NemroParam* spacingRow() const { return m_rows.spacing; }
    NemroParam* aspectRow() const { return m_rows.aspect; }
    NemroParam* rotateRow() const { return m_rows.rotate; }
    NemroParam* fadeOpacityRow() const { return m_rows.fadeOpacity; }
    NemroParam* fadeFillRow() const { return m_rows.fadeFill; }
    QCheckBox* drawspotBox() const { return m_rows.drawspot; }
    QCheckBox* ellipseBox() const { return m_rows.ellipse; }
    QCheckBox* noiseBox() const { return m_rows.noise; }
    QCheckBox* autoRepeatBox() const { return m_rows.autoRepeat; }
    QComboBox* blendCombo() const { return m_rows.blend; }
    QWidget* blendRowFrame() const { return m_rows.blendFrame; }

public Q_SLOTS:
    // Reads the rows into the tool's parameters, then copies the full panel into the short one.
    void propertyUpdated() override;

protected Q_SLOTS:
    void Retranslate() override;

protected:
    // A leaf's constructor installs its stroke (GUI thread, before the tool is connected).
    void setStroke(std::unique_ptr<MaskBrushStroke> stroke);

    void DoFillJobData(const void* node) override;
    bool PrepareJobData() override;
    void EvalJob() override;
    void dropInput() override;
    NodeInfo carriedNode() const override;
    void TransactionParams(const NodeInfo& node) override;
    void SignalFromWorkThread(int code, const void* data) override;
    void OnDisconnectImageWindow() override;

private:
    // "Hardness" shown and enabled for the soft tip only.
    void showHardnessForTip();

    MaskBrushStroke* m_stroke = nullptr;
    // A tip kind set while a stroke was open, handed to the stroke at the next begin (-1 none).
    int m_pendingTipKind = -1;
    struct Rows {
        PowerParam* diameter = nullptr;
        NemroParam* hardness = nullptr;
        NemroParam* opacity = nullptr;
        NemroParam* fill = nullptr;
        QWidget* blendFrame = nullptr;
        QLabel* blendLabel = nullptr;
        QComboBox* blend = nullptr;
        QCheckBox* drawspot = nullptr;
        NemroParam* spacing = nullptr;
        NemroParam* aspect = nullptr;
        NemroParam* rotate = nullptr;
        QCheckBox* ellipse = nullptr;
        QCheckBox* noise = nullptr;
        QCheckBox* autoRepeat = nullptr;
        NemroParam* fadeOpacity = nullptr;
        NemroParam* fadeFill = nullptr;
    };
    mutable Rows m_rows;
};

}  // namespace Nemro::Document::Tool
