#include "document/scenegraph/ThumbnailThread.h"

#include <QThread>

#include "datastorage/qtbridge/QImageBridge.h"

namespace Nemro::Document::Detail {

ThumbnailThread::~ThumbnailThread()
{
    StopJobContext();
    for (sJob* j : mJobs) delete j;
    mJobs.clear();
}

void ThumbnailThread::DoFillJobData(const void* data)
{
    const auto* job = static_cast<const sJob*>(data);
    if (!job) return;
    for (sJob* q : mJobs) {
        if (q->mDocument && q->mDocument == job->mDocument && q->mType == job->mType && q->mObject == job->mObject) {
            q->mSource = job->mSource;
            return;
        }
    }
    mJobs.push_back(new sJob(*job));
}

bool ThumbnailThread::PrepareJobData()
{
    mCurrent = -1;
    for (int i = int(mJobs.size()) - 1; i >= 0; --i) {
        if (!mJobs[size_t(i)]->live()) continue;
        mCurrent = i;
        if (i > 0) {
            for (size_t k = size_t(i) + 1; k < mJobs.size(); ++k) delete mJobs[k];
            mJobs.resize(size_t(i) + 1);
        }
        return true;
    }
    for (sJob* j : mJobs) delete j;
    mJobs.clear();
    return false;
}

void ThumbnailThread::EvalJob()
{
    if (mCurrent < 0 || mCurrent >= int(mJobs.size())) return;
    sJob* job = mJobs[size_t(mCurrent)];
    const auto size = job->mSource.size();
    if (!(size.width > 0 && size.height > 0 && DataStorage::ThumbnailToQImage(job->mImage, job->mSource, 256))) {
        job->mImage = QImage(256, 256, QImage::Format_ARGB32);
        job->mImage.fill(job->mType == ThumbnailLayer ? qRgba(255, 255, 255, 0) : qRgba(0, 0, 0, 255));
    }
    SendSignalToGUI(0, job);
    job->mDocument = nullptr;
    job->mObject = nullptr;
    if (mJobs.size() >= 2) QThread::msleep(100);
}

}  // namespace Nemro::Document::Detail
