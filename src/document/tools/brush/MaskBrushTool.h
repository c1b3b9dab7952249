// The brush base that paints through a coverage mask: the tool's stroke object (a
// MaskBrushStroke of document/brushes, or a family's subclass of it that overrides makeData,
// mixDataOnMask, TransactionParams, DrawParams or DoTask) is at once the raster target and the
// render loop of the tool's work thread. The tool hands it the panel's parameters at each press,
// queues the nodes into it and serves its requests on the GUI thread.
#pragma once

#include "document/tools/brush/RasterBrushTool.h"

namespace Nemro::Document::Tool {

class MaskBrushTool : public RasterBrushTool {
    Q_OBJECT
public:
    MaskBrushTool();
    ~MaskBrushTool() override;

    MaskBrushStroke* stroke() const { return m_stroke; }

    // The mask brush's parameters of the next stroke (keys 8 to 13).
    MaskBrushStroke::MaskParameters maskParams;
    // Set by the main window on the brushes of its standard palette: a panel without the rows
    // of the full set.
    bool simplePanel = false;

    void copyMaskParamsTo(MaskBrushTool* other) const;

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
    MaskBrushStroke* m_stroke = nullptr;
};

}  // namespace Nemro::Document::Tool
