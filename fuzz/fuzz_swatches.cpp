// Swatches files and the colour panels' drag payloads: the bytes are read as a swatches file
// (into a scratch list, as the swatches panel does) and as both payloads. A damaged file gives
// an error, never a crash, a hang or a huge allocation.
#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/colorpanels/ColorPayloads.h"
#include "document/colorpanels/SwatchesFile.h"

namespace {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = (qInstallMessageHandler(&quiet), true);
    (void)once;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly | QIODevice::Text)) return 0;
    std::vector<Nemro::GUI::sColorDef> list;
    Nemro::GUI::XSwatchesReader reader(list);
    if (reader.readFile(&buffer)) {
        // What was read writes out again.
        QBuffer out;
        out.open(QIODevice::WriteOnly | QIODevice::Text);
        Nemro::GUI::XSwatchesWriter writer(list);
        (void)writer.writeFile(&out);
    }
    (void)Nemro::GUI::decodeColorCopy(bytes);
    (void)Nemro::GUI::decodeSwatchIndex(bytes);
    return 0;
}
