// BMP files: the bytes go through every reading slot of the BMP format (probe, image facts, metadata,
// thumbnail sizes, the reduced thumbnail, the full load with its preview and without): headers of
// every version, colour tables, the sRGB and embedded profiles and the plain, RLE8, RLE4 and
// bit-field row loaders.
// A damaged file gives an error, never a crash, a hang or a huge allocation.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

#include "document/fileformat/FileFormatBMP.h"

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;

namespace {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = (qInstallMessageHandler(&quiet), true);
    (void)once;
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), int(size));
    if (!buffer.open(QIODevice::ReadOnly)) return 0;
    FF::FileFormatBMP format;
    if (!format.CanLoadFile(&buffer)) return 0;
    FF::ImageInfoStruct info;
    format.GetImageInfo(&buffer, info);
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> metadata(new Nemro::Document::MetaData());
    format.LoadMetaInfo(&buffer, metadata);
    format.GetThumbnailSizes(&buffer);
    QImage thumbnail;
    format.LoadThumbnail(&buffer, thumbnail, 64, nullptr);
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    QImage preview;
    format.LoadPlane(&buffer, plane, profile, metadata, &preview, nullptr);
    DS::PixelPlane full;
    format.LoadPlane(&buffer, full, profile, metadata, nullptr, nullptr);
    return 0;
}
