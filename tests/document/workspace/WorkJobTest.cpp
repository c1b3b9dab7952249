// Background jobs: a job prepared from the workspace's document, evaluated on its own thread
// and committed by the interface thread; a job stopped mid-run leaves the document as it was.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>

#include "document/layers/RasterLayer.h"
#include "document/workspace/WorkJob.h"
#include "document/workspace/WorkSpace.h"

using namespace Nemro::Document;

namespace {

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "test_document_workspace";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)instance;  // made once, kept for the whole run
    return *QCoreApplication::instance();
}

// Renames layer 1 on the job thread; reports 1 with the finished document or 2 when stopped.
class RenameJob : public QObject, public WorkJobContext {
    Q_OBJECT
public:
    explicit RenameJob(WorkSpace& ws) : m_ws(ws) { InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), true, QThread::LowPriority); }
    ~RenameJob() override { StopJobContext(); }

    std::atomic<int> steps{0};
    std::atomic<bool> started{false};
    std::atomic<int> evaluations{0};
    // Keeps the job running (up to 10 s) until it is stopped, however slowly the test runs.
    std::atomic<bool> waitForStop{false};
    int reports = 0;
    int lastCode = 0;

public Q_SLOTS:
    void SignalFromWorkThread(int code, const void* data)
    {
        ++reports;
        lastCode = code;
        if (code != 1) return;  // stopped: nothing reaches the document
        const auto* result = static_cast<const shared_ptr<DocumentData>*>(data);
        m_ws.BeginTransaction("Rename", QString(), BM_LongCommand);
        m_ws.rwDocument() = *result;
        m_ws.Commit();
    }

protected:
    void DoFillJobData(const void* data) override { m_request = *static_cast<const shared_ptr<DocumentData>*>(data); }
    bool PrepareJobData() override
    {
        m_job = m_request;
        m_request = shared_ptr<DocumentData>();
        return bool(m_job);
    }
    void EvalJob() override
    {
        ++evaluations;
        started = true;
        shared_ptr<DocumentData> doc = m_job;
        doc.ExclusiveData();
        doc->rwRoot().ExclusiveData();
        shared_ptr<Layer>& l = doc->rwRoot()->rwGetChild(1);
        l.ExclusiveData();
        for (int i = 0; i < 200 || (waitForStop && i < 5000); ++i) {
            if (Progress().isStopped()) {
                SendSignalToGUI(2, nullptr);
                return;
            }
            ++steps;
            QThread::msleep(2);
        }
        l->SetName("renamed");
        SendSignalToGUI(1, &doc);
    }

private:
    WorkSpace& m_ws;
    shared_ptr<DocumentData> m_request, m_job;
};

// A job in two halves; records the progress fraction after its first half.
class HalvesJob : public QObject, public WorkJobContext {
    Q_OBJECT
public:
    HalvesJob() { InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), true, QThread::LowPriority); }
    ~HalvesJob() override { StopJobContext(); }
    std::atomic<double> afterFirstHalf{-1.0};
    std::atomic<double> atEnd{-1.0};
    int reports = 0;

public Q_SLOTS:
    void SignalFromWorkThread(int, const void*) { ++reports; }

protected:
    void DoFillJobData(const void*) override { m_requested = true; }
    bool PrepareJobData() override
    {
        const bool run = m_requested;
        m_requested = false;
        return run;
    }
    void EvalJob() override
    {
        Nemro::DataStorage::ProgressData& p = Progress();
        p.setSubRange(0.5);
        p.setEstimate(1);
        p.done();
        afterFirstHalf = p.fraction();
        p.setSubRange(0.5);
        p.setEstimate(1);
        p.done();
        atEnd = p.fraction();
        SendSignalToGUI(1, nullptr);
    }

private:
    bool m_requested = false;
};

// Counts the steps of all its evaluations in one flat range of its own: the estimate is set
// once by the owner, each evaluation adds one step.
class FlatCountJob : public QObject, public WorkJobContext {
    Q_OBJECT
public:
    FlatCountJob()
    {
        Progress().setNestedRangesOff(true);
        Progress().setEstimate(4);
        InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), true, QThread::LowPriority);
    }
    ~FlatCountJob() override { StopJobContext(); }
    int reports = 0;

public Q_SLOTS:
    void SignalFromWorkThread(int, const void*) { ++reports; }

protected:
    void DoFillJobData(const void*) override { m_requested = true; }
    bool PrepareJobData() override
    {
        const bool run = m_requested;
        m_requested = false;
        return run;
    }
    void EvalJob() override
    {
        Progress().done();
        SendSignalToGUI(1, nullptr);
    }

private:
    bool m_requested = false;
};

// Counts fills, evaluations and reports; a fill with data tries to fill again from inside, and
// an evaluation waits while `hold` is set (at most 10 s).
class CountingJob : public QObject, public WorkJobContext {
    Q_OBJECT
public:
    CountingJob() { connectAndStart(); }
    ~CountingJob() override { StopJobContext(); }
    void connectAndStart() { InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), true, QThread::LowPriority); }

    int fills = 0;
    int reports = 0;
    std::atomic<int> evaluations{0};
    std::atomic<bool> hold{false};
    std::atomic<bool> inEvaluation{false};

public Q_SLOTS:
    void SignalFromWorkThread(int, const void*) { ++reports; }

protected:
    void DoFillJobData(const void* data) override
    {
        ++fills;
        m_requested = true;
        if (data) FillJobData(nullptr);
    }
    bool PrepareJobData() override
    {
        const bool run = m_requested;
        m_requested = false;
        return run;
    }
    void EvalJob() override
    {
        ++evaluations;
        inEvaluation = true;
        for (int i = 0; hold && i < 5000; ++i) QThread::msleep(2);
        inEvaluation = false;
        SendSignalToGUI(1, nullptr);
    }

private:
    bool m_requested = false;
};

shared_ptr<DocumentData> docWithLayer()
{
    shared_ptr<DocumentData> d(new DocumentData);
    shared_ptr<Layer> l(new RasterLayer);
    l->SetName("original");
    d->internalAddLayer(l, 0, 0, InsertAbove);
    return d;
}

void load(WorkSpace& ws)
{
    snapshots_t s;
    s.records.push_back({docWithLayer(), QString()});
    ws.SetDocuments(s, "doc", true);
}

}  // namespace

TEST(WorkJob, FinishedJobIsCommittedOnTheInterfaceThread)
{
    app();
    WorkSpace ws;
    load(ws);
    RenameJob job(ws);
    shared_ptr<DocumentData> request = ws.Document();
    job.FillJobData(&request);
    job.WaitEndProcessing(true);
    EXPECT_EQ(job.lastCode, 1);
    EXPECT_EQ(ws.Document()->GetLayer(1)->Name(), "renamed");
    EXPECT_EQ(request->GetLayer(1)->Name(), "original");  // the snapshot handed over is untouched
    EXPECT_TRUE(ws.CanUndo());
}

TEST(WorkJob, StoppedMidRunLeavesTheDocumentUnchanged)
{
    app();
    WorkSpace ws;
    load(ws);
    auto before = ws.Document();
    RenameJob job(ws);
    job.waitForStop = true;
    shared_ptr<DocumentData> request = ws.Document();
    job.FillJobData(&request);
    while (job.steps < 5) QThread::msleep(1);
    job.Progress().setStop(true);
    job.WaitEndProcessing(true);
    EXPECT_EQ(job.lastCode, 2);
    EXPECT_EQ(job.reports, 1);
    EXPECT_EQ(ws.Document(), before);
    EXPECT_EQ(ws.Document()->GetLayer(1)->Name(), "original");
    EXPECT_FALSE(ws.CanUndo());
    EXPECT_FALSE(ws.IsChangedStatus());

    // The next job starts with the stop flag cleared.
    job.waitForStop = false;
    job.FillJobData(&request);
    job.WaitEndProcessing(true);
    EXPECT_EQ(job.lastCode, 1);
    EXPECT_EQ(ws.Document()->GetLayer(1)->Name(), "renamed");
}

TEST(WorkJob, DisablingWaitsForTheRunningJobAndStopEndsTheThread)
{
    app();
    WorkSpace ws;
    load(ws);
    RenameJob job(ws);
    EXPECT_TRUE(job.IsEnabledJobContext());
    shared_ptr<DocumentData> request = ws.Document();
    job.FillJobData(&request);
    while (!job.started) QThread::msleep(1);
    job.SetEnableJobContext(false);
    EXPECT_FALSE(job.JobInProcessing());
    EXPECT_EQ(job.reports, 1);  // the evaluation ended before the call returned
    EXPECT_FALSE(job.IsEnabledJobContext());
    job.FillJobData(&request);  // disabled: nothing is evaluated
    QThread::msleep(30);
    EXPECT_EQ(job.evaluations, 1);
    job.StopJobContext();
    EXPECT_FALSE(job.JobInProcessing() && job.IsEnabledJobContext());
}

// A fill from inside a fill is ignored; fills during an evaluation lead to one more evaluation,
// not one each; a second start connects nothing twice; a stopped context starts again.
TEST(WorkJob, FillsDuringAnEvaluationGiveOneMoreAndAStoppedContextStartsAgain)
{
    app();
    CountingJob job;
    job.connectAndStart();
    int reentrant = 1;
    job.FillJobData(&reentrant);
    EXPECT_EQ(job.fills, 1);
    job.WaitEndProcessing(true);
    EXPECT_EQ(job.evaluations, 1);
    EXPECT_EQ(job.reports, 1) << "the report is delivered once";

    job.hold = true;
    job.FillJobData(nullptr);
    for (int i = 0; !job.inEvaluation && i < 5000; ++i) QThread::msleep(2);
    ASSERT_TRUE(job.inEvaluation);
    for (int i = 0; i < 3; ++i) job.FillJobData(nullptr);
    job.hold = false;
    job.WaitEndProcessing(true);
    EXPECT_FALSE(job.JobInProcessing());
    EXPECT_EQ(job.evaluations, 3);
    EXPECT_EQ(job.reports, 3);

    job.StopJobContext();
    job.FillJobData(nullptr);
    QThread::msleep(30);
    EXPECT_EQ(job.evaluations, 3) << "a stopped context evaluates nothing";
    job.connectAndStart();
    EXPECT_TRUE(job.IsEnabledJobContext());
    job.WaitEndProcessing(true);
    EXPECT_EQ(job.evaluations, 4) << "the request left pending is evaluated once the thread runs again";
    job.FillJobData(nullptr);
    job.WaitEndProcessing(true);
    EXPECT_EQ(job.evaluations, 5);
    EXPECT_EQ(job.reports, 5);
}

TEST(WorkJob, AContextWithoutThreadIgnoresRequests)
{
    struct Idle : WorkJobContext {
        void DoFillJobData(const void*) override { ADD_FAILURE(); }
        bool PrepareJobData() override { return false; }
        void EvalJob() override {}
    } idle;
    int x = 0;
    idle.FillJobData(&x);
    idle.SetEnableJobContext(true);
    idle.WaitEndProcessing(true);
    idle.StopJobContext();
    EXPECT_FALSE(idle.JobInProcessing());
    EXPECT_FALSE(idle.IsEnabledJobContext());
    EXPECT_EQ(idle.JobMutex(), nullptr);
}

TEST(WorkJob, EveryEvaluationStartsWithAFreshProgress)
{
    app();
    HalvesJob job;
    for (int run = 0; run < 3; ++run) {
        job.FillJobData(nullptr);
        job.WaitEndProcessing(true);
        EXPECT_EQ(job.reports, run + 1);
        EXPECT_DOUBLE_EQ(job.afterFirstHalf, 0.5) << "run " << run;
        EXPECT_DOUBLE_EQ(job.atEnd, 1.0) << "run " << run;
    }
}

TEST(WorkJob, AFlatProgressKeepsCountingAcrossEvaluations)
{
    app();
    FlatCountJob job;
    for (int run = 0; run < 3; ++run) {
        job.FillJobData(nullptr);
        job.WaitEndProcessing(true);
        ASSERT_EQ(job.reports, run + 1);
    }
    // The owner's range stays: three of its four steps are done.
    EXPECT_EQ(job.Progress().estimate(), 4);
    EXPECT_EQ(job.Progress().doneCount(), 3);
    EXPECT_DOUBLE_EQ(job.Progress().fraction(), 0.75);
}

#include "WorkJobTest.moc"
