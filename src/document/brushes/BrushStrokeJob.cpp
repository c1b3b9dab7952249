#include "document/brushes/BrushStrokeJob.h"

namespace Nemro::Document::Tool {

BrushStrokeJob::BrushStrokeJob(MaskBrushStroke& stroke)
    : m_stroke(stroke), m_relay([this](int code, const void* data) { m_stroke.handleRequest(code, data); })
{
    m_stroke.setJob(this);
}

BrushStrokeJob::~BrushStrokeJob()
{
    StopJobContext();
    m_stroke.setJob(nullptr);
}

void BrushStrokeJob::start()
{
    InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), true, QThread::LowPriority);
}

void BrushStrokeJob::stop()
{
    StopJobContext();
    m_stroke.dropQueuedNodes();
}

void BrushStrokeJob::addPoint(const NodeInfo& node)
{
    if (node.kind == NodeInfo::Press || node.kind == NodeInfo::LinePress) m_stroke.TransactionParams(node);
    FillJobData(&node);
}

void BrushStrokeJob::cancel()
{
    Progress().setStop(true);
    SetEnableJobContext(false);
    m_stroke.dropQueuedNodes();
    // The thread is idle now. A stroke left open between two passes has no pass to roll it
    // back: end it here, so that the cancel never leaves a transaction open until the next press.
    if (m_stroke.inTransaction()) {
        const NodeInfo last = m_stroke.carried;
        m_stroke.handleRequest(-3, &last);
    }
    SetEnableJobContext(true);
}

void BrushStrokeJob::SendSignalToGUI(int code, const void* data)
{
    m_relay.request(code, data);
}

void BrushStrokeJob::SignalFromWorkThread(int code, const void* data)
{
    m_stroke.handleRequest(code, data);
}

void BrushStrokeJob::DoFillJobData(const void* data)
{
    if (data) m_stroke.queueNode(*static_cast<const NodeInfo*>(data));
}

bool BrushStrokeJob::PrepareJobData() { return m_stroke.prepareJobData(); }

void BrushStrokeJob::EvalJob() { m_stroke.evalJob(); }

}  // namespace Nemro::Document::Tool
