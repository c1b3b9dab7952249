// The thumbnail renderer: a low-priority work thread that turns small source planes (mostly
// the coarsest clean level of a cache of the render graph) into images of at most 256 pixels
// and hands each one back to the interface thread through the job context's blocking signal
// (code 0, pointer to the finished sJob). The newest live job is rendered first; jobs whose
// snapshot or object has gone are dropped.
#pragma once

#include <vector>

#include <QImage>
#include <QPointer>

#include "datastorage/pixels/PixelPlane.h"
#include "document/workspace/DocumentData.h"
#include "document/workspace/WorkJob.h"

namespace Nemro::Document::Detail {

class ThumbnailThread : public WorkJobContext {
public:
    struct sJob {
        eThumbnailType mType = ThumbnailLayer;
        QPointer<const DocumentData> mDocument;
        QPointer<const QObject> mObject;
        DataStorage::PixelPlane mSource;
        QImage mImage;

        bool live() const { return mDocument && mObject; }
    };

    ThumbnailThread() = default;
    ~ThumbnailThread() override;

    // Jobs queued and not yet dropped (tests).
    int QueuedJobs() const { return int(mJobs.size()); }

protected:
    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;

private:
    int mCurrent = -1;
    std::vector<sJob*> mJobs;
};

}  // namespace Nemro::Document::Detail
