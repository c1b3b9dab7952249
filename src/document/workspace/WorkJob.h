// Background jobs: a job context owns one work thread. The interface thread hands a request to
// the context under the job mutex; the thread takes it over under the mutex, evaluates it
// without the mutex and reports back through a blocking queued signal. Every wait of the
// interface thread for the job thread is a loop of 10 ms sleeps that keeps processing events.
#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <atomic>

#include "datastorage/foundation/Progress.h"

namespace Nemro::Document {

class WorkJobContext;

class WorkThread : public QThread {
    Q_OBJECT
public:
    WorkThread(WorkJobContext* context, bool enabled);
    void StopThread();

Q_SIGNALS:
    void SignalToGUI(int code, const void* data);

protected:
    void run() override;

private:
    friend class WorkJobContext;
    WorkJobContext* m_context;
    // Read without the mutex by the interface thread's polls, so all are atomics; stop,
    // enabled and pending change only under the job mutex.
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_idle{false};
    std::atomic<bool> m_pending{false};
    std::atomic<bool> m_enabled;
    std::atomic<bool> m_processing{false};
    QMutex m_mutex;
    QWaitCondition m_wake;
};

class WorkJobContext {
public:
    WorkJobContext();
    virtual ~WorkJobContext();
    WorkJobContext(const WorkJobContext&) = delete;
    WorkJobContext& operator=(const WorkJobContext&) = delete;

    virtual void SetEnableJobContext(bool enable);

    void InitJobContext(const QObject* receiver, const char* slot, bool enabled, QThread::Priority priority);
    void FillJobData(const void* data);
    bool IsEnabledJobContext() const;
    bool JobInProcessing() const;
    void WaitEndProcessing(bool excludeUserInput);
    void StopJobContext();
    QMutex* JobMutex() const;
    void SendSignalToGUI(int code, const void* data);
    DataStorage::ProgressData& Progress() { return m_progress; }

protected:
    // Interface thread, job mutex held: copy the owner's request into the context.
    virtual void DoFillJobData(const void* data) = 0;
    // Job thread, job mutex held: take the request over; true when there is a job.
    virtual bool PrepareJobData() = 0;
    // Job thread, no mutex: perform the job.
    virtual void EvalJob() = 0;

private:
    friend class WorkThread;
    WorkThread* m_thread = nullptr;
    std::atomic<bool> m_filling{false};
    DataStorage::ProgressData m_progress;
};

}  // namespace Nemro::Document
