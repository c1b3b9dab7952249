// Named levels and curves settings: one store per kind, shared by every open panel of that kind
// and backed by "levels.presets" or "curves.presets" in the user's application-data folder, in
// the program's XML settings format.
//
// Numbers are written at full round-trip precision and names as typed texts, so a preset comes
// back exactly as it was saved. A file that cannot be parsed is copied aside (the name plus
// ".damaged", numbered when taken) before anything is written over it, and the copy is named in
// loadError(); a save that cannot write reports it in saveError().
#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <map>

#include "datastorage/foundation/RefCounted.h"
#include "document/adjustments/LevelsCurves.h"

namespace Nemro {
class ISettings;
}

namespace Nemro::Document {

// The change notice of a preset store (the signal of both kinds).
class PresetStoreBase : public QObject, public RefCounted<MultiThreadedLocks> {
    Q_OBJECT
public:
    PresetStoreBase() = default;
    ~PresetStoreBase() override = default;

    bool modified = false;
    int32_t nextNumber = 1;

    // Empty unless the file could not be read; then the text names the file and its copy.
    QString loadError() const { return m_loadError; }
    // Empty unless the last save failed.
    QString saveError() const { return m_saveError; }
    QString fileName() const { return m_fileName; }

    // The panel that is adding or removing a preset at this moment (its own notice is ignored).
    static const QObject* changingPanel;

signals:
    // change 0: the preset was added or replaced, 1: removed.
    void changed(QString name, int change);

protected:
    QString m_fileName;
    QString m_loadError;
    QString m_saveError;
};

template <typename Param>
struct PresetTraits;

template <>
struct PresetTraits<DataStorage::LevelsParam> {
    static const char* group() { return "LevelsPreset"; }
    static const char* file() { return "levels.presets"; }
};

template <>
struct PresetTraits<DataStorage::CurvesParam> {
    static const char* group() { return "CurvesPreset"; }
    static const char* file() { return "curves.presets"; }
};

template <typename Param>
class PresetStore : public PresetStoreBase {
public:
    class Preset : public RefCounted<MultiThreadedLocks> {
    public:
        ~Preset() override = default;
        // Reads the current array element; false when it holds no usable channel.
        void Load(ISettings& settings);
        void Save(ISettings& settings) const;

        int32_t colorSpace = 0;
        std::map<DataStorage::Channel, Param> channels;
    };
    using PresetPtr = SmartPtr<Preset>;

    // A store over the file at `path` (not yet loaded).
    explicit PresetStore(const QString& path) { m_fileName = path; }
    // Saves when modified (a failed save is logged).
    ~PresetStore() override;

    // The file of the kind in the user's application-data folder.
    static QString DefaultFileName();

    void Load();
    // Writes the presets; false (and saveError()) when the file cannot be written.
    bool Save();
    QString GenPresetName();
    QString FindPresetName(const std::map<DataStorage::Channel, Param>& params) const;
    void Add(const QString& name, PresetPtr& preset);
    void Remove(const QString& name);

    // The process-wide store of the kind: made and loaded by the first user, dropped by the
    // last (Release). The lock guards the holder and the changes of `presets`.
    static SmartPtr<PresetStore> Acquire();
    static void Release(SmartPtr<PresetStore>& store);
    static QMutex& Lock();

    std::map<QString, PresetPtr> presets;
};

using LevelsPresets = PresetStore<DataStorage::LevelsParam>;
using CurvesPresets = PresetStore<DataStorage::CurvesParam>;

}  // namespace Nemro::Document
