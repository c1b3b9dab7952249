// TIFF-structured metadata: the bytes are read as a TIFF structure (header, image directories,
// sub-directories, EXIF, GPS, the private directory, XMP), in both byte orders and with the
// tree turned into document metadata, as the formats do after reading. A damaged structure
// gives an error, never a crash, a hang, deep recursion or a huge allocation. A structure past
// the value or entry budget or the directory limit is refused with an exception the formats catch; so
// does this target, and the tree read up to the refusal is converted all the same.
#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

#include "formats/base/DataNode.h"
#include "formats/base/FileFormatError.h"
#include "formats/TagsFileStruct.h"

namespace FF = Nemro::Document::FileFormat;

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
    FF::TagsFileStruct tiff(&buffer, 0x4949);
    FF::PContainerNode root("root");
    try {
        tiff.ReadMetaData(root);
    } catch (const FF::FileFormatError&) {
    }
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> metadata;
    FF::NodeContainerToMetaData(metadata, root);

    // A structure embedded at an offset, as camera files hold them.
    if (size > 16) {
        FF::TagsFileStruct inner(&buffer, data[0] == 'M' ? 0x4D4D : 0x4949);
        FF::PContainerNode other("root");
        FF::VisitedOffsets visited;
        try {
            inner.ReadIFD(other, other, 8, "IFD", visited, 4);
        } catch (const FF::FileFormatError&) {
        }
    }
    return 0;
}
