/*
 * Prepares the uploaded image and encodes it on a worker thread. The free functions pick the file
 * format, base name, preview level and upload plane; SaveThread then builds the save options in
 * its constructor, encodes in run() and puts the user's option value back in its destructor.
 * Success is an atomic flag that stays false unless the save ran to its end.
 */
#include "publish/SaveThread.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <QFileInfo>

#include "datastorage/pyramid/PlaneRescale.h"
#include "formats/FileSaveOptions.h"

namespace Nemro::Publish {

namespace SaveThreadLocal {

// A channel that varies is not opaque, whatever its values. A uniform one is compared with full
// opacity for its type, so an 8-bit alpha of 254 throughout still leads to PNG.
bool alphaIsOpaque(const DS::DataChannel& alpha, int type)
{
    alignas(8) unsigned char value[8] = {};
    if (!alpha.isMonotone(value)) return false;
    switch (type) {
    case DS::TypeUInt8: return value[0] == 255;
    case DS::TypeUInt16: { uint16_t v; std::memcpy(&v, value, 2); return v == 65535; }
    case DS::TypeFloat: { float v; std::memcpy(&v, value, 4); return v == 1.0f; }
    default: return true;
    }
}

}  // namespace SaveThreadLocal

// JPEG is also the answer when there is no level, no alpha channel or no alpha data to look at.
QString ChooseImageFormat(const DS::DataPyramid& pyramid)
{
    if (pyramid.levelCount() < 1 || !pyramid.level(0).hasChannel(DS::Alpha)) return QStringLiteral("jpeg");
    const DS::PyramidLevel& first = pyramid.level(0);
    const DS::DataChannel* alpha = first.channelReadOnly(first.bounds(), DS::Alpha);
    if (!alpha) return QStringLiteral("jpeg");
    return SaveThreadLocal::alphaIsOpaque(*alpha, first.channelType(DS::Alpha)) ? QStringLiteral("jpeg")
                                                                                : QStringLiteral("png");
}

QString ImageBaseName(const Document::shared_ptr<Document::MetaData>& metadata)
{
    if (!metadata) return QString();
    std::vector<QString> paths;
    metadata->FindByValueName("OriginalFilename", paths, true);
    if (paths.empty()) return QString();
    const Document::shared_ptr<Document::MetaDataSection>& section = metadata->GetSection(paths.front().toUtf8());
    if (!section) return QString();
    const QString text = section->GetValue("OriginalFilename").toString();
    // Cutting at both separators handles paths of either style: "C:\pics\cat.jpg" gives "cat.jpg",
    // and then "cat".
    const QString last = text.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    const QStringList parts = last.split(QLatin1Char('.'));
    return parts.size() == 2 ? parts.front() : QString();
}

// The side is halved before it is compared, so m is half the side of level k. With 4000 and a
// preview of 200, m runs 2000, 1000, 500, 250 and the result is 3, a level of side 500.
int PreviewLevel(const QSize& firstLevel, int previewSide)
{
    int m = std::max(firstLevel.width(), firstLevel.height());
    int k = -1;
    do {
        m /= 2;
        ++k;
    } while (m > 2 * previewSide);
    return k;
}

// A limit with a side of zero or less means no limit, and an image is never enlarged. For
// 4000x3000 limited to 1000x1000, one halving gives 2000x1500, so the source level is 1 and the
// result 1000x750.
QSize ReducedSize(const QSize& size, const QSize& limit, int* sourceLevel)
{
    if (sourceLevel) *sourceLevel = 0;
    const int W = size.width(), H = size.height(), Lw = limit.width(), Lh = limit.height();
    if (Lw <= 0 || Lh <= 0 || (W <= Lw && H <= Lh)) return size;
    int w = W, h = H, k = 0;
    // Halving stops within twice the limit, so the chosen level is still no smaller than the
    // target and the resampling does not have to enlarge.
    while (w > 2 * Lw || h > 2 * Lh) {
        w /= 2;
        h /= 2;
        ++k;
    }
    if (sourceLevel) *sourceLevel = k;
    // The larger ratio fits both sides and keeps the proportions. The minimum of 1 matters for
    // thin images: 10000x3 limited to 100x100 would otherwise have height 0.
    const double s = std::max(double(W) / Lw, double(H) / Lh);
    return QSize(std::max(1, int(W / s)), std::max(1, int(H / s)));
}

// The pyramid must have at least one level, as level 0 is read unconditionally.
DS::PixelPlane UploadPlane(const DS::DataPyramid& pyramid, const QSize& limit)
{
    const DS::PyramidLevel& first = pyramid.level(0);
    const QSize size(first.width(), first.height());
    int k = 0;
    const QSize target = ReducedSize(size, limit, &k);
    DS::PixelPlane full = DS::planeOf(first);
    if (target == size) return full;
    // The pyramid may hold fewer levels than the size calls for; its smallest one is used then.
    k = std::min(k, pyramid.levelCount() - 1);
    const DS::PixelPlane source = DS::planeOf(pyramid.level(k));
    // The reduced copy keeps the document's colour profile: its pixels are in that space.
    DS::PixelPlane reduced(first.channelSet(DS::FilterAll), full.colorChannelType(),
                           DS::SizeT<int>(target.width(), target.height()), pyramid.profile());
    switch (full.colorChannelType()) {
    // Float results are not limited here: the encoder's conversion into its file samples saturates.
    case DS::TypeUInt8: DS::rescaleBicubic<unsigned char>(&source, &reduced, nullptr, false); break;
    case DS::TypeUInt16: DS::rescaleBicubic<unsigned short>(&source, &reduced, nullptr, false); break;
    case DS::TypeFloat: DS::rescaleBicubic<float>(&source, &reduced, nullptr, false); break;
    default: break;
    }
    return reduced;
}

SaveThread::SaveThread(QIODevice* device, const QString& format, const DS::PixelPlane& plane,
                       const Document::shared_ptr<Document::MetaData>& metadata,
                       const PublishEncodeOptions& options)
{
    formatManager = new FF::FileFormatManager();
    formatManager->SetSilentMode(true);
    m_isPng = format == QLatin1String("png");
    Document::shared_ptr<Document::MetaData> sent = metadata;
    if (metadata && !options.keepGps) {
        // The GPS section is deleted from a copy, because the metadata passed in is shared with
        // the caller.
        sent = Document::shared_ptr<Document::MetaData>(new Document::MetaData(*metadata));
        sent->DeleteSection("GPS");
    }
    saveOptions = formatManager->GetSaveOptions(device, format, plane, sent);
    // The publishing value for this save only; the options write their values back to the
    // user's store when released, so they get the user's own value back before that.
    if (auto* jpeg = dynamic_cast<FF::FileSaveOptionsJpeg*>(saveOptions.get())) {
        m_userValue = jpeg->quality;
        jpeg->quality = options.jpegQuality;
    } else if (auto* png = dynamic_cast<FF::FileSaveOptionsPNG*>(saveOptions.get())) {
        m_userValue = png->compression;
        png->compression = options.pngCompression;
    }
    progress.setProgressBarRange(0, 10000);
}

// The thread must have finished before this runs, since run() uses the same options and manager.
// The order matters: restore the user's value, release the options, which write their values back,
// and only then delete the manager.
SaveThread::~SaveThread()
{
    if (auto* jpeg = dynamic_cast<FF::FileSaveOptionsJpeg*>(saveOptions.get()))
        jpeg->quality = m_userValue;
    else if (auto* png = dynamic_cast<FF::FileSaveOptionsPNG*>(saveOptions.get()))
        png->compression = m_userValue;
    saveOptions = FF::SaveOptionsPtr();
    delete formatManager;
}

void SaveThread::run()
{
    if (!saveOptions) return;
    // A stop request counts as failure even if Save itself reports success.
    const bool ok = formatManager->Save(saveOptions, &progress) && !progress.isStopped();
    m_success.store(ok);
}

}  // namespace Nemro::Publish
