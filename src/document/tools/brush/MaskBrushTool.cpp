#include "document/tools/brush/MaskBrushTool.h"

#include "document/brushes/WorkSpaceBrushDocument.h"

namespace Nemro::Document::Tool {

MaskBrushTool::MaskBrushTool()
{
    drawMethod = DrawSpots;
    hardnessOutlineFlag = true;
    setStroke(std::make_unique<MaskBrushStroke>());
}

MaskBrushTool::~MaskBrushTool()
{
    StopJobContext();
    if (m_stroke) m_stroke->setJob(nullptr);
}

void MaskBrushTool::copyMaskParamsTo(MaskBrushTool* other) const
{
    copyParamsTo(other);
    other->maskParams = maskParams;
}

void MaskBrushTool::setStroke(std::unique_ptr<MaskBrushStroke> stroke)
{
    if (!stroke) return;
    if (m_stroke) m_stroke->setJob(nullptr);
    m_stroke = stroke.get();
    m_stroke->setJob(this);
    setTarget(std::move(stroke));
}

void MaskBrushTool::DoFillJobData(const void* node)
{
    if (node) m_stroke->queueNode(*static_cast<const NodeInfo*>(node));
}

bool MaskBrushTool::PrepareJobData() { return m_stroke->prepareJobData(); }

void MaskBrushTool::EvalJob() { m_stroke->evalJob(); }

void MaskBrushTool::dropInput() { m_stroke->dropQueuedNodes(); }

NodeInfo MaskBrushTool::carriedNode() const { return m_stroke->carried; }

void MaskBrushTool::TransactionParams(const NodeInfo& node)
{
    m_stroke->brush = params;
    m_stroke->mask = maskParams;
    m_stroke->nodeDrawingMethod = drawMethod;
    m_stroke->TransactionParams(node);
    // Auto-repeat: one repeat node per interval while the pointer rests with the button held.
    QTimer& timer = autoRepeatTimer();
    if (params.autoRepeat > 0) {
        timer.setInterval(params.autoRepeat);
        timer.setSingleShot(false);
    } else {
        timer.setInterval(1000000);
        timer.setSingleShot(true);
    }
}

void MaskBrushTool::SignalFromWorkThread(int code, const void* data)
{
    if (code == StrokeRequestBegin) prepareBegin();
    m_stroke->handleRequest(code, data);
}

void MaskBrushTool::OnDisconnectImageWindow()
{
    RasterBrushTool::OnDisconnectImageWindow();
    m_stroke->releaseStrokeBuffers();
}

}  // namespace Nemro::Document::Tool
