// The thumbnail renderer: a low-priority work thread that turns small source planes (mostly
// the coarsest clean level of a cache of the render graph) into images of at most 256 pixels
// and hands each one back to the interface thread through the job context's blocking signal
// (the code 0 and a pointer to the finished ThumbnailJob, which carries its kind). The newest
// live job is rendered first; jobs whose snapshot or object has gone are dropped.
#pragma once

#include <vector>

#include "document/workspace/RenderGraph.h"
#include "document/workspace/WorkJob.h"

namespace Nemro::Document::Detail {

class ThumbnailThread : public WorkJobContext {
public:
    ThumbnailThread() = default;
    ~ThumbnailThread() override;

    // Jobs queued and not yet dropped (tests).
    int QueuedJobs() const { return int(mJobs.size()); }

protected:
    // `data` is a ThumbnailJob; it is copied.
    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;

private:
    // Asked on the job thread while the interface thread may be destroying the document: only
    // the guards are read (a document between its own destructor and QObject's still has a set
    // guard, and turning it into a DocumentData pointer there is an invalid downcast). The job
    // renders from its own copy of the pixels, never through the document.
    static bool live(const ThumbnailJob& job) { return !job.document.isNull() && !job.object.isNull(); }

    int mCurrent = -1;
    // The job being rendered and whether others wait behind it: set by PrepareJobData under the
    // job mutex, so EvalJob reads neither the queue nor a job the interface thread may update.
    ThumbnailJob* mRunning = nullptr;
    bool mMoreWaiting = false;
    std::vector<ThumbnailJob*> mJobs;
};

}  // namespace Nemro::Document::Detail
