// The TIFF reader: the bytes are read as a TIFF file (directory choice, profile, the image at
// full size with its preview and reduced, the thumbnail and mask directories), under the reader's
// own limits, as the editor and the file tool read it. A damaged file gives an error, never a
// crash, a hang or a huge allocation.
#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

#include "formats/base/DataNode.h"
#include "formats/base/FileFormatError.h"
#include "formats/TiffFileStruct.h"

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;

namespace FuzzTiffReaderLocal {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
}  // namespace FuzzTiffReaderLocal

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = (qInstallMessageHandler(&FuzzTiffReaderLocal::quiet), true);
    (void)once;
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), int(size));
    if (!buffer.open(QIODevice::ReadOnly)) return 0;
    for (int pass = 0; pass < 3; ++pass) {
        try {
            FF::TiffFileStruct tiff(&buffer);
            FF::PContainerNode root;
            if (!tiff.ReadMetaData(root)) return 0;
            DS::ProfilePtr profile;
            tiff.LoadICCProfile(root, profile);
            DS::PixelPlane image, preview;
            if (pass == 0) tiff.ReadImage(image, preview, 64, nullptr);
            else if (pass == 1) tiff.ReadScaledImage(image, 3, nullptr);
            else tiff.LoadThumbnail(root, image, 3, 32, nullptr);
            tiff.AddStdContainer(root);
        } catch (const FF::FileFormatError&) {
        }
    }
    return 0;
}
