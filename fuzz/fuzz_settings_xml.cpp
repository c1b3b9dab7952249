// The program's XML settings format: the bytes are read as a settings file by the format's read
// function, and what it read is written out and read again. An input whose first byte is 0x01 is
// instead a serialised value: the rest, Base64-encoded, becomes a "@Variant(...)" value text. A
// damaged file ends the read with an error, never a crash, a hang or a huge allocation; whatever
// the reader accepted, the writer writes as a file the reader reads back, unless writing it would
// pass the reader's limits, which the writer then refuses.
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "settings/SettingsXML.h"

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

bool read(const QByteArray& bytes, QSettings::SettingsMap& map)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    return Nemro::SettingsXML::ReadXmlFile(buffer, map);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = (qInstallMessageHandler(&quiet), true);
    (void)once;
    static int argc = 1;
    static char name[] = "fuzz_settings_xml";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;

    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    if (size > 0 && data[0] == 0x01) {
        const QString text = QStringLiteral("@Variant(") + QString::fromLatin1(bytes.mid(1).toBase64()) + QLatin1Char(')');
        const QVariant value = Nemro::SettingsXML::StringToVariant(text);
        (void)Nemro::SettingsXML::VariantToString(value);
        return 0;
    }

    QSettings::SettingsMap map;
    if (!read(bytes, map) || map.isEmpty()) return 0;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) (void)Nemro::SettingsXML::VariantToString(it.value());

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // The written file can need more than the one read: its root element and a group for each
    // element of an array add levels, and a name the reader took plainly may be escaped. A store
    // past the reader's limits that way is refused by the writer, and only such a store.
    const bool writesBack = Nemro::SettingsXML::WritesBack(map);
    if (Nemro::SettingsXML::WriteXmlFile(out, map) != writesBack) {
        std::fprintf(stderr, "the writer refused a store it can write, or wrote one it cannot\n");
        std::abort();
    }
    if (!writesBack) return 0;
    QSettings::SettingsMap back;
    if (!read(out.data(), back)) {
        std::fprintf(stderr, "the written file does not read back: %s\n", qPrintable(Nemro::_XML_LastTextError_));
        std::abort();
    }
    return 0;
}
