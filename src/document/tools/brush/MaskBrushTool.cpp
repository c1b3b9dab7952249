/*
 * Connects the tool's parameters and pointer nodes to its stroke. TransactionParams copies the
 * parameters into the stroke, DoFillJobData queues nodes there, and PrepareJobData and EvalJob
 * hand the work to it; its requests come back through SignalFromWorkThread. A tip kind chosen
 * while a stroke is open waits in m_pendingTipKind, so code that wants the latest choice asks
 * maskMode().
 */
#include "document/tools/brush/MaskBrushTool.h"

#include <QSignalBlocker>
#include <cmath>

#include "document/brushes/WorkSpaceBrushDocument.h"
#include "gpu/FastViewport.h"
#include "gui/ParamRows.h"

namespace Nemro::Document::Tool {

MaskBrushTool::MaskBrushTool()
{
    drawMethod = DrawSpots;
    hardnessOutlineFlag = true;
    setStroke(std::make_unique<MaskBrushStroke>());
}

MaskBrushTool::~MaskBrushTool()
{
    // The job context is stopped before the stroke loses its job pointer. The stroke was handed to
    // the base by setTarget, so m_stroke is not deleted here.
    StopJobContext();
    if (m_stroke) m_stroke->setJob(nullptr);
}

void MaskBrushTool::copyParamsTo(MaskBrushTool* other) const
{
    AbstractBrushTool::copyParamsTo(other);
    // Takes the pending kind if there is one, so the copy starts with the tip last chosen.
    const int tipKind = maskMode();
    other->hardnessOutlineFlag = tipKind == MaskBrush;
    other->m_stroke->tipKind = tipKind;
    other->m_pendingTipKind = -1;
    other->m_stroke->mixKind = m_stroke->mixKind;
    other->maskParams = maskParams;
    MaskBrushStroke::TipBuilder& tip = other->m_stroke->tip;
    tip.noise = maskParams.noise;
    tip.elliptic = params.elliptic;
    tip.aspect = params.aspect;
    // Degrees to radians: 90 becomes about 1.571.
    tip.angle = float(params.angle * M_PI / 180.0);
}

// Null leaves the current stroke in place. The raw pointer is taken first because the unique_ptr
// is empty after the move, and the old stroke is detached before setTarget receives the new one.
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
    // These are copies, so later panel edits leave them alone until the next call. They are set
    // before the stroke's own TransactionParams, which can then rely on them.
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
        // Auto-repeat off is expressed as a single shot after 1000000 ms, about 16.7 minutes.
        timer.setInterval(1000000);
        timer.setSingleShot(true);
    }
}

int MaskBrushTool::maskMode() const { return m_pendingTipKind >= 0 ? m_pendingTipKind : m_stroke->tipKind; }

void MaskBrushTool::setMaskMode(MaskDrawMode m)
{
    if (int(m) != maskMode()) {
        // The work thread reads the tip kind while it lays a stroke's spots: an open stroke
        // keeps its kind, and the new one reaches the stroke at the next begin.
        if (m_stroke->inTransaction()) {
            m_pendingTipKind = int(m);
        } else {
            m_stroke->tipKind = int(m);
            m_pendingTipKind = -1;
        }
        hardnessOutlineFlag = m == MaskBrush;
        if (GPU::FastViewport* vp = masterViewport()) {
            const SizeT<int> s = vp->BaseImageSize();
            if (s.width > 0 && s.height > 0) makeCursor(vp->ImageZoom());
        }
    }
    showHardnessForTip();
}

void MaskBrushTool::showHardnessForTip()
{
    if (!propertyPanel || !m_rows.hardness) return;
    const bool soft = maskMode() == MaskBrush;
    m_rows.hardness->setVisible(soft);
    m_rows.hardness->setEnabled(soft);
}

bool MaskBrushTool::CanDoHostMenuAction(eActionType action, const void*) const
{
    return action == ActionTransform || action == ActionCommand;
}

bool MaskBrushTool::DoHostMenuAction(eActionType action, void* value)
{
    // isHidden() is true only for a row hidden explicitly, so the action also works while the
    // panel itself is not on screen.
    if (action == ActionCommand && value && propertyPanel && m_rows.opacity && !m_rows.opacity->isHidden()) {
        {
            // Keeps the row's own signal from running propertyUpdated, which is called once below
            // whether or not the value changed.
            const QSignalBlocker block(m_rows.opacity);
            m_rows.opacity->setIntValue(*static_cast<const int*>(value));
        }
        propertyUpdated();
    }
    return false;
}

void MaskBrushTool::SignalFromWorkThread(int code, const void* data)
{
    if (code == StrokeRequestBegin) {
        // Must run before prepareBegin and handleRequest, so the new stroke starts with the chosen
        // tip.
        if (m_pendingTipKind >= 0 && !m_stroke->inTransaction()) {
            m_stroke->tipKind = m_pendingTipKind;
            m_pendingTipKind = -1;
        }
        prepareBegin();
    }
    m_stroke->handleRequest(code, data);
}

void MaskBrushTool::OnDisconnectImageWindow()
{
    RasterBrushTool::OnDisconnectImageWindow();
    m_stroke->releaseStrokeBuffers();
}

}  // namespace Nemro::Document::Tool
