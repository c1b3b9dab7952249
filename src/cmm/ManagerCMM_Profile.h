// The process-wide profile registry: built-in profiles under names beginning with "*", the
// display profiles under "*SCREEN<n>" and ICC files under their paths, loaded on first use.
// One recursive mutex (ManagerCMM_Mutex) guards the registry and the transform cache.
#pragma once

#include <map>

#include <QMetaType>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>

#include "cmm/ColorMath.h"
#include "cmm/Profile.h"
#include "datastorage/pixels/Channels.h"

class QScreen;

namespace Nemro::CMM {

// The mutex of the registry and the transform cache.
QRecursiveMutex& ManagerCMM_Mutex();

}  // namespace Nemro::CMM

// The registry and the transform cache are pixel storage's doors to colour management: their
// meta-objects carry the storage namespace.
namespace Nemro::DataStorage {

class cManagerCMM_Profile;
void RegisterScreensProfile(cManagerCMM_Profile& registry);

class cManagerCMM_Profile : public QObject {
    Q_OBJECT

public:
    struct sEntry {
        CMM::cProfile::ptr_t profile;
        bool registered = false;
    };

    cManagerCMM_Profile();
    ~cManagerCMM_Profile() override;

    // Binds `name` to `profile`; announces ProfileChanged(new, old) when it replaces another object.
    void Register(const char* name, const CMM::cProfile::ptr_t& profile);
    // The profile of a name or file path; null when it cannot be resolved.
    CMM::cProfile::ptr_t Get(const QString& name) const;

    // The default profile's name for a colour space; empty for none and unknown values.
    QString ProfileName(DataStorage::ColorSpace space) const;
    // "*SCREEN<n>" for `screen` (a widget's screen(); the primary screen when it is unknown,
    // screen 0 for none).
    QString ProfileName(const QScreen* screen) const;

    // Whether some name holds this very object.
    bool Holds(const CMM::cProfile* profile) const;

    // Number of entries (for tests and diagnostics).
    int Count() const;

public Q_SLOTS:
    void Cleanup();
    void NotifyDisplayChanged();

Q_SIGNALS:
    void ProfileChanged(Nemro::CMM::cProfile::ptr_t newProfile, Nemro::CMM::cProfile::ptr_t oldProfile);

private:
    friend void RegisterScreensProfile(cManagerCMM_Profile& registry);
    void CleanupLocked() const;

    mutable std::map<QString, sEntry> m_entries;
};

// The registry, created on the first call; null once it was destroyed at program exit.
cManagerCMM_Profile* ManagerCMM_Profile();

// (Re)binds "*SCREEN0" to the primary display's profile, or to "*sRGB" when the system has none
// or it does not load, and "*SCREEN<n>" to the profile of screen n when that screen has its own
// (a screen without one resolves to "*SCREEN0").
void RegisterScreensProfile(cManagerCMM_Profile& registry);

}  // namespace Nemro::DataStorage

namespace Nemro::CMM {
using DataStorage::cManagerCMM_Profile;
using DataStorage::ManagerCMM_Profile;
using DataStorage::RegisterScreensProfile;
}  // namespace Nemro::CMM

Q_DECLARE_METATYPE(Nemro::CMM::cProfile::ptr_t)
Q_DECLARE_METATYPE(Nemro::CMM::sCIELab)
