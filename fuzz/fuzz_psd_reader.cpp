// PSD and PSB files: the bytes go through every reading slot of the PSD format (probe, image
// facts, metadata, thumbnail sizes and thumbnail, the merged plane with its preview, and the
// layered document with editable text and shapes layers), which runs the header, resource,
// descriptor, layer record, channel data, engine data and merged image readers and the layer
// builders. A damaged file gives an error, never a crash, a hang or a huge allocation.
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

#include "document/fileformat/psd/FileFormatPSD.h"

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;

namespace {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Text layers are laid out with the toolkit's fonts, which need a GUI application.
bool makeApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_psd_reader";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    return true;
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__has_feature)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = (qInstallMessageHandler(&quiet), makeApplication());
    (void)once;
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), int(size));
    if (!buffer.open(QIODevice::ReadOnly)) return 0;
    FF::FileFormatPSD format;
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
    format.SetOptionFlags(FF::FileFormatPSD::editableTextAndShapes);
    Nemro::Document::snapshots_t snapshots;
    format.LoadData(&buffer, snapshots, nullptr);
    return 0;
}
