/*
 * Keeps thumbnail requests as heap copies, picks one to render and hands the finished image to the
 * interface thread. DoFillJobData adds or refreshes a request, PrepareJobData chooses a live one
 * and leaves it in mRunning, and EvalJob renders that one. The queue owns its jobs: the job being
 * rendered stays in mJobs, and a later PrepareJobData or the destructor deletes it.
 */
#include "document/scenegraph/ThumbnailThread.h"

#include <QThread>

#include "datastorage/qtbridge/QImageBridge.h"

namespace Nemro::Document::Detail {

ThumbnailThread::~ThumbnailThread()
{
    // The work thread uses mRunning, which points at a job owned by mJobs, so the thread has to
    // end before the jobs are deleted.
    StopJobContext();
    for (ThumbnailJob* j : mJobs) delete j;
    mJobs.clear();
}

void ThumbnailThread::DoFillJobData(const void* data)
{
    const auto* job = static_cast<const ThumbnailJob*>(data);
    if (!job) return;
    for (ThumbnailJob* q : mJobs) {
        // The job being rendered is left alone; the newer request queues behind it.
        if (q == mRunning) continue;
        // A finished job has null guards; the null test keeps a new request from being merged into
        // it.
        if (q->document && q->document == job->document && q->kind == job->kind && q->object == job->object) {
            q->source = job->source;
            return;
        }
    }
    mJobs.push_back(new ThumbnailJob(*job));
}

bool ThumbnailThread::PrepareJobData()
{
    mCurrent = -1;
    mRunning = nullptr;
    for (int i = int(mJobs.size()) - 1; i >= 0; --i) {
        if (!live(*mJobs[size_t(i)])) continue;
        mCurrent = i;
        if (i > 0) {
            for (size_t k = size_t(i) + 1; k < mJobs.size(); ++k) delete mJobs[k];
            mJobs.resize(size_t(i) + 1);
        }
        mRunning = mJobs[size_t(i)];
        mMoreWaiting = mJobs.size() >= 2;
        return true;
    }
    for (ThumbnailJob* j : mJobs) delete j;
    mJobs.clear();
    return false;
}

void ThumbnailThread::EvalJob()
{
    ThumbnailJob* job = mRunning;
    if (!job) return;
    const auto size = job->source.size();
    if (!(size.width > 0 && size.height > 0 && DataStorage::ThumbnailToQImage(job->image, job->source, 256))) {
        job->image = QImage(256, 256, QImage::Format_ARGB32);
        job->image.fill(job->kind == ThumbnailLayer ? qRgba(255, 255, 255, 0) : qRgba(0, 0, 0, 255));
    } else if (job->kind == ThumbnailLayer && job->id == 0 &&
               job->source.channelSet(DataStorage::FilterColor).colorSpace() == DataStorage::ColorSpaceCMYK) {
        job->channels.clear();
        const Nemro::Detail::SizeT<int> at(job->image.width(), job->image.height());
        for (DataStorage::Channel c : job->source.channelSet(DataStorage::FilterColor | DataStorage::FilterAuxiliary)) {
            if (!DataStorage::isColorChannel(c) && c != DataStorage::Alpha) continue;
            if (const DataStorage::DataChannel* channel = job->source.channelReadOnly(c))
                job->channels.emplace_back(int(c), DataStorage::AreaAveragedChannel(*channel, at));
        }
    }
    SendSignalToGUI(0, job);
    // Null guards mark the job as finished: live() then rejects it and PrepareJobData does not
    // pick it again. This comes after the signal, whose receiver is handed this same job.
    job->document = nullptr;
    job->object = nullptr;
    if (mMoreWaiting) QThread::msleep(100);
}

}  // namespace Nemro::Document::Detail
