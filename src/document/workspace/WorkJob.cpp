#include "document/workspace/WorkJob.h"

#include <QCoreApplication>
#include <QPointer>
#include <thread>

namespace Nemro::Document {

namespace {

// One poll of a wait: 10 ms of sleep, then the interface thread's pending events.
void pollOnce(bool excludeUserInput)
{
    QThread::msleep(10);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(excludeUserInput ? QEventLoop::ExcludeUserInputEvents
                                                         : QEventLoop::AllEvents);
}

}  // namespace

WorkThread::WorkThread(WorkJobContext* context, bool enabled) : m_context(context), m_enabled(enabled) {}

void WorkThread::StopThread()
{
    QMutexLocker lock(&m_mutex);
    m_stop = true;
    m_enabled = false;
    m_wake.wakeAll();
}

void WorkThread::run()
{
    if (m_stop) return;
    for (;;) {
        m_processing = false;
        bool evaluate = false;
        {
            QMutexLocker lock(&m_mutex);
            if (m_enabled && m_context->PrepareJobData()) {
                m_processing = true;
                m_pending = false;
                evaluate = true;
            } else if (m_stop) {
                return;
            } else {
                m_idle = true;
                m_pending = false;
                m_wake.wait(&m_mutex);
                m_idle = false;
            }
        }
        if (evaluate && m_enabled) {
            // Every evaluation counts from the start: what the previous one left in the record
            // (its position, open range, stop flag) would make this one read done too early. A
            // flat record is the owner's own count over all its evaluations and stays as it is.
            if (!m_context->m_progress.nestedRangesOff()) m_context->m_progress.reset();
            m_context->EvalJob();
        }
        if (m_stop) return;
    }
}

WorkJobContext::WorkJobContext() = default;

WorkJobContext::~WorkJobContext()
{
    if (m_thread && m_thread->isRunning()) StopJobContext();
    delete m_thread;
}

void WorkJobContext::InitJobContext(const QObject* receiver, const char* slot, bool enabled,
                                    QThread::Priority priority)
{
    if (!m_thread) {
        m_thread = new WorkThread(this, enabled);
        m_thread->moveToThread(m_thread);
        if (receiver && slot)
            QObject::connect(m_thread, SIGNAL(SignalToGUI(int, const void*)), receiver, slot,
                             Qt::BlockingQueuedConnection);
    } else if (m_thread->m_enabled != enabled) {
        QMutexLocker lock(&m_thread->m_mutex);
        m_thread->m_enabled = enabled;
        if (enabled) m_thread->m_pending = true;
        m_thread->m_wake.wakeAll();
    }
    if (!m_thread->isRunning()) {
        m_thread->m_stop = false;
        m_thread->start(priority);
    }
}

void WorkJobContext::FillJobData(const void* data)
{
    if (!m_thread || m_filling) return;
    QMutexLocker lock(&m_thread->m_mutex);
    m_filling = true;
    DoFillJobData(data);
    m_filling = false;
    m_thread->m_pending = true;
    m_thread->m_wake.wakeAll();
}

void WorkJobContext::SetEnableJobContext(bool enable)
{
    if (!m_thread || m_thread->m_enabled == enable) return;
    {
        QMutexLocker lock(&m_thread->m_mutex);
        m_thread->m_enabled = enable;
        if (enable) m_thread->m_pending = true;
        m_thread->m_wake.wakeAll();
    }
    if (!enable) WaitEndProcessing(true);
}

bool WorkJobContext::IsEnabledJobContext() const { return m_thread && m_thread->m_enabled; }

bool WorkJobContext::JobInProcessing() const
{
    if (!m_thread) return false;
    if (m_thread->m_pending && !m_filling) return true;
    if (m_thread->m_idle) return false;
    return !(m_filling && !m_thread->m_processing);
}

void WorkJobContext::WaitEndProcessing(bool excludeUserInput)
{
    if (!m_thread || QThread::currentThread() == m_thread) return;
    QPointer<WorkThread> alive(m_thread);
    while (alive && m_thread->isRunning() && JobInProcessing()) pollOnce(excludeUserInput);
}

void WorkJobContext::StopJobContext()
{
    if (!m_thread) return;
    m_thread->StopThread();
    QPointer<WorkThread> alive(m_thread);
    while (alive && m_thread->isRunning()) pollOnce(true);
}

QMutex* WorkJobContext::JobMutex() const { return m_thread ? &m_thread->m_mutex : nullptr; }

void WorkJobContext::SendSignalToGUI(int code, const void* data)
{
    if (m_thread) emit m_thread->SignalToGUI(code, data);
}

JobRequestRelay::JobRequestRelay(Handler handler) : m_handler(std::move(handler)) {}

void JobRequestRelay::request(int code, const void* data)
{
    m_code = code;
    m_data = data;
    const unsigned n = ++m_requests;
    QMetaObject::invokeMethod(this, "serve", Qt::QueuedConnection);
    m_posted.store(n, std::memory_order_release);
    std::unique_lock<std::mutex> lock(m_servedMutex);
    m_servedChanged.wait(lock, [&] { return m_served == n; });
}

void JobRequestRelay::serve()
{
    unsigned n;
    // The post can be delivered before the job thread published it: wait those few instructions.
    while ((n = m_posted.load(std::memory_order_acquire)) == m_lastServed) std::this_thread::yield();
    m_lastServed = n;
    m_handler(m_code, m_data);
    {
        std::lock_guard<std::mutex> lock(m_servedMutex);
        m_served = n;
    }
    m_servedChanged.notify_one();
}

}  // namespace Nemro::Document
