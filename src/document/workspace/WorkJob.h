// Background jobs: a job context owns one work thread. The interface thread hands a request to
// the context under the job mutex; the thread takes it over under the mutex, evaluates it
// without the mutex and reports back through a blocking queued signal. Every wait of the
// interface thread for the job thread is a loop of 10 ms sleeps that keeps processing events.
#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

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

// A job thread's requests to the interface thread that wait until served (the brushes' begin,
// commit, rollback and show). Each request passes its code and data in members: posted as a
// queued call, published with a release that the serving side acquires, and awaited on a
// condition variable, so everything the job thread did before the request is ordered before the
// handler for race detectors that do not see inside the toolkit's own synchronisation. Made on
// the interface thread, which then serves the requests.
class JobRequestRelay : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(int code, const void* data)>;
    explicit JobRequestRelay(Handler handler);

    // Job thread: runs the handler with (code, data) on the interface thread and returns once it
    // has run.
    void request(int code, const void* data);

private Q_SLOTS:
    void serve();

private:
    Handler m_handler;
    int m_code = 0;
    const void* m_data = nullptr;
    unsigned m_requests = 0;    // job thread
    unsigned m_lastServed = 0;  // interface thread
    std::atomic<unsigned> m_posted{0};
    std::mutex m_servedMutex;
    std::condition_variable m_servedChanged;
    unsigned m_served = 0;
};

}  // namespace Nemro::Document
