/*
 * Keeps the process-wide registry of colour profiles by name: built-in ones and screens under
 * names starting with an asterisk, and profile files cached under their path. ManagerCMM_Profile
 * creates the registry on first use and fills in the screens; Get then answers from the map or
 * loads a file. Replacing a profile, or losing a screen's own, emits ProfileChanged with the new
 * and old objects. All access to the map goes through one recursive mutex, because these functions
 * call one another while holding it.
 */
#include "cmm/ManagerCMM_Profile.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <QtGlobal>

#include "cmm/GammaTable.h"
#include "cmm/ManagerCMM_XForm.h"
#include "cmm/ProcessingCMM.h"
#include "platform/DisplayProfile.h"


// Which file the screen profile came from: a debug line, off unless a logging rule turns it on.
Q_LOGGING_CATEGORY(lcScreenProfile, "quorvane.cmm.screen", QtInfoMsg)

namespace Nemro::DataStorage {

using namespace Nemro::CMM;

namespace {

// Created on first use and never destroyed: the holders of the registry and the cache lock it
// while they are destroyed at exit, in whatever order the translation units end.
QRecursiveMutex& Mutex()
{
    static QRecursiveMutex* mutex = new QRecursiveMutex;
    return *mutex;
}
// Created before main in any case.
[[maybe_unused]] QRecursiveMutex& g_earlyMutex = Mutex();

struct sRegistryHolder {
    cManagerCMM_Profile* instance = nullptr;
    bool destroyed = false;
    ~sRegistryHolder()
    {
        QMutexLocker lock(&Mutex());
        // Set before the delete, so that a call to ManagerCMM_Profile during the registry's
        // destruction gets null and does not reach the dying object or create another.
        destroyed = true;
        delete instance;
        instance = nullptr;
    }
};
sRegistryHolder g_registry;

const QLatin1String kScreenPrefix("*SCREEN");

QByteArray ScreenName(int n) { return QByteArray("*SCREEN") + QByteArray::number(n); }

// The outputs' names of the screens in the toolkit's order; only the GUI thread may read them.
QStringList ScreenNames()
{
    QStringList names;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // An empty list is the answer without a GUI application or on another thread; the display
    // lookup still runs with it.
    if (!app || QThread::currentThread() != app->thread()) return names;
    for (QScreen* screen : QGuiApplication::screens()) names.push_back(screen->name());
    return names;
}

CMM::cProfile::ptr_t LoadDisplayProfile(Platform::sDisplayProfile const& source)
{
    if (source.isEmpty()) return {};
    CMM::cProfile::ptr_t profile(new CMM::cProfile);
    bool ok = false;
    // Profile bytes in memory take precedence over the path. A profile that fails to load gives
    // null, so the caller can treat it like a missing one.
    if (!source.data.isEmpty())
        ok = profile->Load(reinterpret_cast<const unsigned char*>(source.data.constData()), static_cast<unsigned long>(source.data.size()));
    else
        ok = profile->Load(source.path);
    return ok ? profile : CMM::cProfile::ptr_t();
}

}  // namespace

}  // namespace Nemro::DataStorage

QRecursiveMutex& Nemro::CMM::ManagerCMM_Mutex() { return Nemro::DataStorage::Mutex(); }

namespace Nemro::DataStorage {

cManagerCMM_Profile::cManagerCMM_Profile()
{
    QMutexLocker lock(&Mutex());
    using namespace CMM;
    sCIEXYZ d50{0.9642f, 1.0f, 0.8249f};
    sCIExyY d50xyY;
    d50xyY.Set(d50);
    sCIExyY d65xyY;
    d65xyY.SetWhitePointFromTemp(6504);
    const float gamma[1] = {2.0f};
    cGammaTable curve;
    curve.Build(256, 1, gamma);

    // Entries made through Register are marked as registered, which keeps CleanupLocked from
    // evicting them.
    Register("*sRGB", cProfile::Create_sRGB());
    Register("*XYZ", cProfile::CreateXYZ());
    Register("*CMYK", cProfile::Create_CMYK());
    Register("*Lab", cProfile::CreateLab(&d50xyY));
    Register("*LabD65", cProfile::CreateLab(&d65xyY));
    Register("*Gray22", cProfile::CreateGray(&d50xyY, &curve));
}

cManagerCMM_Profile::~cManagerCMM_Profile()
{
    QMutexLocker lock(&Mutex());
    m_entries.clear();
}

void cManagerCMM_Profile::Register(const char* name, const CMM::cProfile::ptr_t& profile)
{
    QMutexLocker lock(&Mutex());
    const QString key = QString::fromUtf8(name);
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        // A new name is added silently; ProfileChanged is for replacements.
        m_entries.emplace(key, sEntry{profile, true});
        return;
    }
    // Compares objects, not contents: the same profile loaded twice counts as a change.
    if (it->second.profile.get() == profile.get()) return;
    // Holds the old profile until the signal has been delivered. Directly connected slots run with
    // the mutex locked, and the map is already up to date when they call back in.
    CMM::cProfile::ptr_t old = it->second.profile;
    it->second.profile = profile;
    it->second.registered = true;
    emit ProfileChanged(profile, old);
}

CMM::cProfile::ptr_t cManagerCMM_Profile::Get(const QString& name) const
{
    if (name.isEmpty()) return {};
    QMutexLocker lock(&Mutex());
    auto it = m_entries.find(name);
    if (it != m_entries.end()) return it->second.profile;

    if (name.at(0) == QLatin1Char('*')) {
        // A screen without an entry falls back to the primary one: "*SCREEN3" and a bare "*SCREEN"
        // both become "*SCREEN0". A digit 0 in that place is excluded, otherwise a missing
        // "*SCREEN0" would recurse without end.
        if (name.contains(kScreenPrefix) && (name.size() < 8 || name.at(7) != QLatin1Char('0')))
            return Get(QStringLiteral("*SCREEN0"));
        qCritical("Constant profile %s not found\n", qUtf8Printable(name));
        return {};
    }

    CMM::cProfile::ptr_t profile(new CMM::cProfile);
    // A failed load is not remembered, so the next request for the name tries the file again.
    if (!profile->Load(name)) return {};
    // Eviction starts at 101 entries, built-in ones included. It is not a hard limit, since
    // profiles still in use elsewhere stay.
    if (m_entries.size() >= 101) CleanupLocked();
    m_entries.emplace(name, sEntry{profile, false});
    return profile;
}

QString cManagerCMM_Profile::ProfileName(ColorSpace space) const
{
    switch (space) {
    case ColorSpaceGray: return QStringLiteral("*Gray22");
    case ColorSpaceRGB:
    case ColorSpaceIndexed: return QStringLiteral("*sRGB");
    case ColorSpaceCMYK: return QStringLiteral("*CMYK");
    case ColorSpaceLab: return QStringLiteral("*Lab");
    // Get answers an empty name with a null profile.
    default: return QString();
    }
}

QString cManagerCMM_Profile::ProfileName(const QScreen* screen) const
{
    int number = -1;
    if (screen && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QList<QScreen*> screens = QGuiApplication::screens();
        number = int(screens.indexOf(const_cast<QScreen*>(screen)));
        // A screen no longer in the list is treated as the primary one, and if that is not found
        // either, number 0 is used.
        if (number < 0) number = int(screens.indexOf(QGuiApplication::primaryScreen()));
    }
    if (number < 0) number = 0;
    return QStringLiteral("*SCREEN%1").arg(number);
}

bool cManagerCMM_Profile::Holds(const CMM::cProfile* profile) const
{
    QMutexLocker lock(&Mutex());
    for (auto const& [name, entry] : m_entries)
        if (entry.profile.get() == profile) return true;
    return false;
}

int cManagerCMM_Profile::Count() const
{
    QMutexLocker lock(&Mutex());
    return int(m_entries.size());
}

void cManagerCMM_Profile::Cleanup()
{
    QMutexLocker lock(&Mutex());
    CleanupLocked();
}

void cManagerCMM_Profile::CleanupLocked() const
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const sEntry& e = it->second;
        // A count below 2 means that the map is the last holder. The caller must have the mutex
        // locked, as the name says.
        if (!e.registered && (!e.profile || e.profile->refCount() < 2)) it = m_entries.erase(it);
        else ++it;
    }
}

// Screen profiles are loaded afresh, so a screen whose profile loads again gets a new object and a
// ProfileChanged signal even if its data is the same.
void cManagerCMM_Profile::NotifyDisplayChanged() { RegisterScreensProfile(*this); }

cManagerCMM_Profile* ManagerCMM_Profile()
{
    QMutexLocker lock(&Mutex());
    if (g_registry.destroyed) return nullptr;
    if (!g_registry.instance) {
        qRegisterMetaType<CMM::sCIELab>("Nemro::CMM::sCIELab");
        qRegisterMetaType<CMM::cProfile::ptr_t>("Nemro::CMM::cProfile::ptr_t");
        qRegisterMetaType<CMM::cXForm::ptr_t>("Nemro::CMM::cXForm::ptr_t");
        InstallRowConversionProvider();
        auto* registry = new cManagerCMM_Profile;
        // Stored before the screens are registered, so that a nested call to ManagerCMM_Profile on
        // this thread finds this instance and does not build a second one.
        g_registry.instance = registry;
        RegisterScreensProfile(*registry);
    }
    return g_registry.instance;
}

void RegisterScreensProfile(cManagerCMM_Profile& registry)
{
    QMutexLocker lock(&Mutex());
    const QVector<Platform::sDisplayProfile> found = Platform::DisplayProfiles(ScreenNames());

    const Platform::sDisplayProfile primary = found.isEmpty() ? Platform::sDisplayProfile() : found.first();
    qCDebug(lcScreenProfile, "Profile: %s\n", qUtf8Printable(primary.origin));
    CMM::cProfile::ptr_t screen0 = LoadDisplayProfile(primary);
    // Guarantees "*SCREEN0" a profile to fall back on when no display profile can be loaded.
    if (!screen0) screen0 = registry.Get(QStringLiteral("*sRGB"));
    registry.Register("*SCREEN0", screen0);

    // Other screens with a profile of their own get their own name. A screen that had one and
    // lost it (or whose profile no longer loads) loses its name, so that it resolves to "*SCREEN0"
    // again; its transforms are moved to the primary screen's profile. A screen name never holds
    // another name's object: a replaced screen profile then belongs to that screen alone.
    QSet<int> own;
    for (int n = 1; n < found.size(); ++n) {
        CMM::cProfile::ptr_t profile = LoadDisplayProfile(found[n]);
        if (!profile) continue;
        own.insert(n);
        registry.Register(ScreenName(n).constData(), profile);
    }
    // Names are collected first and erased afterwards, because erasing would invalidate the loop's
    // iterator and slots may change the map.
    QList<QString> lost;
    for (auto const& [name, entry] : registry.m_entries) {
        if (!name.startsWith(kScreenPrefix)) continue;
        bool ok = false;
        const int n = name.mid(7).toInt(&ok);
        // Accepts exact names with a number above 0. "*SCREEN02" also parses as 2 but differs from
        // "*SCREEN2", so it is left alone.
        if (ok && n > 0 && ScreenName(n) == name.toLatin1() && !own.contains(n)) lost.push_back(name);
    }
    for (QString const& name : lost) {
        auto it = registry.m_entries.find(name);
        if (it == registry.m_entries.end()) continue;
        CMM::cProfile::ptr_t old = it->second.profile;
        // Erased before the signal, so that a slot asking for this name already gets the primary
        // screen's profile.
        registry.m_entries.erase(it);
        if (old.get() != screen0.get()) emit registry.ProfileChanged(screen0, old);
    }
}

}  // namespace Nemro::DataStorage
