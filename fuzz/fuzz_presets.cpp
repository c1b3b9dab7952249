// Levels and curves preset files: the bytes are read as "levels.presets" and as
// "curves.presets", every preset read is matched against the store and turned into lookup
// tables, and a store that read something is written out again. A damaged file gives an empty
// store or drops the damaged presets, never a crash, a hang or a huge allocation.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

#include "document/adjustments/LevelsCurves.h"
#include "document/adjustments/Presets.h"

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Empties the scratch folder (the copies of damaged files included).
void clear(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) dir.remove(name);
}

bool put(const QString& path, const uint8_t* data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

template <typename Store, typename Tables>
void readStore(const QString& path)
{
    Store store(path);
    store.Load();
    for (const auto& [name, preset] : store.presets) {
        (void)store.FindPresetName(preset->channels);
        Tables tables;
        Nemro::DataStorage::Create<uint8_t>(tables, preset->channels);
        Nemro::DataStorage::Create<uint16_t>(tables, preset->channels);
        Nemro::DataStorage::Create<float>(tables, preset->channels);
    }
    (void)store.GenPresetName();
    if (!store.presets.empty()) (void)store.Save();
}

// The levels builder takes the CMYK sense as well.
template <>
void readStore<Nemro::Document::LevelsPresets, Nemro::DataStorage::LevelsTables>(const QString& path)
{
    Nemro::Document::LevelsPresets store(path);
    store.Load();
    for (const auto& [name, preset] : store.presets) {
        (void)store.FindPresetName(preset->channels);
        Nemro::DataStorage::LevelsTables tables;
        Nemro::DataStorage::Create<uint8_t>(tables, preset->channels, preset->colorSpace == 3);
        Nemro::DataStorage::Create<uint16_t>(tables, preset->channels, false);
        Nemro::DataStorage::Create<float>(tables, preset->channels, true);
    }
    (void)store.GenPresetName();
    if (!store.presets.empty()) (void)store.Save();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = (qInstallMessageHandler(&quiet), true);
    (void)once;
    static int argc = 1;
    static char name[] = "fuzz_presets";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    static QTemporaryDir dir;
    if (!dir.isValid()) return 0;
    clear(dir.path());
    const QString levels = dir.filePath(QStringLiteral("levels.presets"));
    const QString curves = dir.filePath(QStringLiteral("curves.presets"));
    if (!put(levels, data, size) || !put(curves, data, size)) return 0;
    readStore<Nemro::Document::LevelsPresets, Nemro::DataStorage::LevelsTables>(levels);
    readStore<Nemro::Document::CurvesPresets, Nemro::DataStorage::CurvesTables>(curves);
    return 0;
}
