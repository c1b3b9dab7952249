#include "document/brushes/BrushStrokeJob.h"

#include <thread>

namespace Nemro::Document::Tool {

BrushStrokeJob::BrushStrokeJob(MaskBrushStroke& stroke) : m_stroke(stroke)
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
    // The request travels in members. The queued call is posted first and only then published
    // (release), and the handler takes it (acquire) before it runs, so everything the job
    // thread did before the post, the toolkit's event included, is ordered before the handler
    // and the event's end. The job thread then waits until the handler has run.
    m_code = code;
    m_data = data;
    const unsigned n = ++m_requests;
    QMetaObject::invokeMethod(this, "serveRequest", Qt::QueuedConnection);
    m_posted.store(n, std::memory_order_release);
    std::unique_lock<std::mutex> lock(m_servedMutex);
    m_servedChanged.wait(lock, [&] { return m_served == n; });
}

void BrushStrokeJob::SignalFromWorkThread(int code, const void* data)
{
    m_stroke.handleRequest(code, data);
}

void BrushStrokeJob::serveRequest()
{
    unsigned n;
    // The post can be delivered before the job thread published it: wait the few instructions.
    while ((n = m_posted.load(std::memory_order_acquire)) == m_lastServed) std::this_thread::yield();
    m_lastServed = n;
    m_stroke.handleRequest(m_code, m_data);
    {
        std::lock_guard<std::mutex> lock(m_servedMutex);
        m_served = n;
    }
    m_servedChanged.notify_one();
}

void BrushStrokeJob::DoFillJobData(const void* data)
{
    if (data) m_stroke.queueNode(*static_cast<const NodeInfo*>(data));
}

bool BrushStrokeJob::PrepareJobData() { return m_stroke.prepareJobData(); }

void BrushStrokeJob::EvalJob() { m_stroke.evalJob(); }

}  // namespace Nemro::Document::Tool
