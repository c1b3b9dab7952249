// The image a publisher uploads: the document's composite as one JPEG (PNG when it has real
// transparency), encoded on a thread of its own while the user signs in. The encode records
// whether it finished; a failed or stopped encode leaves no bytes to upload. The user's stored
// save options (JPEG quality, PNG compression) are never rewritten: the publishing values are
// given to this one save only.
#pragma once

#include <atomic>

#include <QSize>
#include <QString>
#include <QThread>

#include "datastorage/foundation/Progress.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "formats/FileFormatManager.h"
#include "document/layers/MetaData.h"

namespace Nemro::Publish {

namespace DS = Nemro::DataStorage;
namespace FF = Nemro::Document::FileFormat;

// "png" when the first level's alpha is not full opacity everywhere, else "jpeg".
QString ChooseImageFormat(const DS::DataPyramid& pyramid);
// The base name of the first "OriginalFilename" value: the file name without its one extension
// (empty for none or several dots).
QString ImageBaseName(const Document::shared_ptr<Document::MetaData>& metadata);
// The pyramid level the preview of side `previewSide` is made from.
int PreviewLevel(const QSize& firstLevel, int previewSide);
// Target size of a reduction to `limit` (the size itself when no reduction applies), and the
// pyramid level it starts from.
QSize ReducedSize(const QSize& size, const QSize& limit, int* sourceLevel);
// The plane to upload: the first level, or reduced to `limit`; the pyramid's profile kept.
DS::PixelPlane UploadPlane(const DS::DataPyramid& pyramid, const QSize& limit);

struct PublishEncodeOptions {
    uint32_t jpegQuality = 90;
    uint32_t pngCompression = 6;
    // Location data leaves the document only when asked for.
    bool keepGps = false;
};

class SaveThread : public QThread {
public:
    SaveThread(QIODevice* device, const QString& format, const DS::PixelPlane& plane,
               const Document::shared_ptr<Document::MetaData>& metadata,
               const PublishEncodeOptions& options = PublishEncodeOptions());
    ~SaveThread() override;

    void run() override;
    // True once the whole file has been written.
    bool Succeeded() const { return m_success.load(); }
    // The options could not be built: nothing will be written.
    bool HasOptions() const { return bool(saveOptions); }

    DS::ProgressData progress;

private:
    FF::FileFormatManager* formatManager = nullptr;
    FF::SaveOptionsPtr saveOptions;
    uint32_t m_userValue = 0;
    bool m_isPng = false;
    std::atomic<bool> m_success{false};
};

}  // namespace Nemro::Publish
