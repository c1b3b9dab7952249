// Settings files: the bytes become an INI file, checked as the program checks its INI files and
// read through the settings interface; every
// group is read as a stored colour value, and every key's value is fetched. A damaged file
// gives default values, never a crash.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

#include "cmm/ColorExchangeIO.h"
#include "datastorage/foundation/Settings.h"
#include "platform/SerialisedValues.h"

using namespace Nemro::DataStorage;

namespace {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void readGroups(Nemro::ISettings& settings, int depth)
{
    const ColorExchange fallback;
    for (const QString& key : settings.childKeys()) (void)settings.value(key);
    for (const QString& group : settings.childGroups()) {
        (void)Nemro::CMM::LoadColorExchange(settings, group.toUtf8().constData(), fallback);
        if (depth < 4) {
            settings.beginGroup(group);
            readGroups(settings, depth + 1);
            settings.endGroup();
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = (qInstallMessageHandler(&quiet), true);
    (void)once;
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    // As the program opens its INI files: entries the toolkit's stream cannot read safely are
    // dropped first.
    if (!Nemro::Platform::DropUnreadableIniEntries(path)) return 0;
    QSettings store(path, QSettings::IniFormat);
    Nemro::TSettings<QSettings> settings(&store);
    readGroups(settings, 0);
    (void)settings.allKeys();
    return 0;
}
