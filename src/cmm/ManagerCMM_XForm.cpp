/*
 * Hands out colour transforms from a shared list, so that equal requests get the same object, and
 * keeps that list in step with the profile registry. Get resolves default arguments, searches the
 * list and turns to Build on a miss. When the registry announces a replacement, ProfileChanged
 * runs fnXForm_Profiles over the entries, which rebuilds or drops the transforms concerned and
 * emits XFormChanged for them. The list is read and changed under ManagerCMM_Mutex; as that mutex
 * is recursive, a slot running on the same thread may call Get in the middle of the walk.
 */
#include "cmm/ManagerCMM_XForm.h"

#include <atomic>

#include <QtGlobal>

#include "cmm/ProcessingCMM.h"

namespace Nemro::DataStorage {

using namespace Nemro::CMM;

namespace {

constexpr unsigned kDefault = 0xFFFFFFFFu;

struct sCacheHolder {
    std::atomic<cManagerCMM_XForm*> instance{nullptr};
    std::atomic<bool> destroyed{false};
    ~sCacheHolder()
    {
        QMutexLocker lock(&ManagerCMM_Mutex());
        // Set before the delete, so that ManagerCMM_XForm already returns null while the cache is
        // being torn down.
        destroyed = true;
        delete instance.exchange(nullptr);
    }
};
sCacheHolder g_cache;

// Failure is not a null pointer here but a transform without a routine, which Get tests for.
// Intents and flags must be resolved beforehand, since they are passed on as they stand.
CMM::cXForm::ptr_t Build(const sXFormCacheEntry& key)
{
    if (!key.inputProfile || !key.outputProfile) return CMM::cXForm::ptr_t(new CMM::cXForm);  // unusable
    return CMM::cXForm::ptr_t(new CMM::cXForm(key.inputProfile.get(), key.inputFormat, key.outputProfile.get(), key.outputFormat,
                                              CMM::icRenderingIntent(key.intent), QFlags<CMM::eXForm_Flags>(int(key.flags)),
                                              key.proofingProfile.get(), CMM::icRenderingIntent(key.proofingIntent)));
}

}  // namespace

cManagerCMM_XForm::cManagerCMM_XForm()
{
    QMutexLocker lock(&ManagerCMM_Mutex());
    // With an automatic connection, a change announced on another thread than the one this object
    // lives in is queued to that thread's event loop.
    if (cManagerCMM_Profile* registry = ManagerCMM_Profile())
        connect(registry, &cManagerCMM_Profile::ProfileChanged, this, &cManagerCMM_XForm::ProfileChanged, Qt::AutoConnection);
}

cManagerCMM_XForm::~cManagerCMM_XForm()
{
    QMutexLocker lock(&ManagerCMM_Mutex());
    if (cManagerCMM_Profile* registry = ManagerCMM_Profile()) disconnect(registry, nullptr, this, nullptr);
    m_entries.clear();
}

CMM::cXForm::ptr_t cManagerCMM_XForm::Get(const CMM::cProfile::ptr_t& input, unsigned inputFormat,
                                          const CMM::cProfile::ptr_t& output, unsigned outputFormat,
                                          const CMM::cProfile::ptr_t& proofing, CMM::icRenderingIntent intent,
                                          CMM::icRenderingIntent proofingIntent, QFlags<CMM::eXForm_Flags> flags) const
{
    // Without a proofing profile the proofing intent has no effect, so it is folded into the
    // default. Otherwise a request with intent 1 would have defaulted bit 1 clear, one with -1
    // would have it set, and the same transform would be stored twice.
    if (unsigned(proofingIntent) != kDefault && !proofing) proofingIntent = CMM::icRenderingIntent(kDefault);
    QMutexLocker lock(&ManagerCMM_Mutex());

    sXFormCacheEntry key;
    key.inputProfile = input;
    key.inputFormat = inputFormat;
    key.outputProfile = output;
    key.outputFormat = outputFormat;
    key.proofingProfile = proofing;
    key.intent = unsigned(intent);
    key.proofingIntent = unsigned(proofingIntent);
    key.flags = unsigned(int(flags));
    if (key.intent == kDefault) {
        key.intent = unsigned(m_defaultIntent);
        key.defaulted |= 1;
    }
    if (key.proofingIntent == kDefault) {
        key.proofingIntent = unsigned(m_defaultProofingIntent);
        key.defaulted |= 2;
    }
    if (key.flags == kDefault) {
        key.flags = unsigned(int(m_defaultFlags));
        key.defaulted |= 4;
    }

    // Profiles match by address, not by content. The defaulted bits count as well: an explicit
    // icPerceptual and a defaulted one resolve to the same intent but get separate entries.
    for (const sXFormCacheEntry& e : m_entries) {
        if (e.inputProfile.get() == key.inputProfile.get() && e.inputFormat == key.inputFormat
            && e.outputProfile.get() == key.outputProfile.get() && e.outputFormat == key.outputFormat
            && e.defaulted == key.defaulted && e.intent == key.intent && e.flags == key.flags
            && e.proofingProfile.get() == key.proofingProfile.get()
            && (!key.proofingProfile || e.proofingIntent == key.proofingIntent))
            return e.transform;
    }

    key.transform = Build(key);
    // A failed build is not stored, so the same request tries again next time.
    if (!key.transform->routine) return {};
    // Runs before the insertion and removes only unused transforms, so the list can grow past this
    // size while holders keep its entries in use.
    if (int(m_entries.size()) >= kXFormCacheCleanupAt) CleanupLocked();
    m_entries.push_back(key);
    return key.transform;
}

int cManagerCMM_XForm::Count() const
{
    QMutexLocker lock(&ManagerCMM_Mutex());
    return int(m_entries.size());
}

void cManagerCMM_XForm::Cleanup()
{
    QMutexLocker lock(&ManagerCMM_Mutex());
    CleanupLocked();
}

void cManagerCMM_XForm::CleanupLocked() const
{
    // Erasing now would invalidate the iterator of the walk in ProfileChanged, for example when a
    // slot calls Get on a full cache.
    if (m_walking) return;
    std::erase_if(m_entries, [](const sXFormCacheEntry& e) { return !e.transform || e.transform->refCount() < 2; });
}

void cManagerCMM_XForm::ProfileChanged(Nemro::CMM::cProfile::ptr_t newProfile, Nemro::CMM::cProfile::ptr_t oldProfile)
{
    QMutexLocker lock(&ManagerCMM_Mutex());
    // A name that held another name's object (the display falling back to "*sRGB") got its own
    // profile: the object keeps its meaning under the other name, so its transforms stay.
    if (newProfile && oldProfile) {
        const cManagerCMM_Profile* registry = ManagerCMM_Profile();
        if (registry && registry->Holds(oldProfile.get())) return;
    }
    const fnXForm_Profiles apply{this, newProfile, oldProfile};
    // Entries that slots of XFormChanged add during the walk are built from current profiles
    // and are not visited.
    std::size_t remaining = m_entries.size();
    // A depth instead of a flag, because a slot may trigger a nested ProfileChanged; removal stays
    // blocked until the outermost walk has ended.
    struct sWalk {
        int& depth;
        explicit sWalk(int& d) : depth(d) { ++depth; }
        ~sWalk() { --depth; }
    };
    {
        const sWalk walk(m_walking);
        for (auto it = m_entries.begin(); remaining > 0 && it != m_entries.end(); ++it, --remaining) apply(*it);
    }
    // Must follow the scope above, where the depth drops again. It removes the entries whose
    // transform the walk set to null.
    CleanupLocked();
}

void fnXForm_Profiles::operator()(sXFormCacheEntry& entry) const
{
    // Keeps the old transform alive until the signal has been delivered, even if the entry was its
    // last holder.
    CMM::cXForm::ptr_t previous = entry.transform;
    // Without a new profile the entry loses its transform whichever profiles it uses.
    if (!newProfile) {
        entry.transform = nullptr;
        emit cache->XFormChanged(CMM::cXForm::ptr_t(), previous);
        return;
    }
    struct sSlot {
        CMM::cProfile::ptr_t* profile;
        const char* nullMessage;
    };
    const sSlot parts[3] = {{&entry.inputProfile, "fnXForm_Profiles: input profile is null\n"},
                            {&entry.outputProfile, "fnXForm_Profiles: output profile is null\n"},
                            {&entry.proofingProfile, "fnXForm_Profiles: proofing profile is null\n"}};
    bool affected[3] = {false, false, false};
    bool any = false, replaceable = true;
    for (int i = 0; i < 3; ++i) {
        if (parts[i].profile->get() != oldProfile.get()) continue;
        // A null oldProfile matches an empty part, such as absent proofing. The entry is then left
        // unchanged, before oldProfile is dereferenced below.
        if (!oldProfile) {
            qCritical("%s", parts[i].nullMessage);
            return;
        }
        affected[i] = any = true;
        // A rebuild keeps the entry's pixel formats, so the new profile has to agree in colour
        // space and device class.
        if (newProfile->colorSpace != oldProfile->colorSpace || newProfile->deviceClass != oldProfile->deviceClass)
            replaceable = false;
    }
    if (!any) return;
    if (!replaceable) {
        entry.transform = nullptr;
        emit cache->XFormChanged(CMM::cXForm::ptr_t(), previous);
        return;
    }
    // Done only after all three parts were checked; one profile may serve as both input and
    // output, and then both are replaced.
    for (int i = 0; i < 3; ++i)
        if (affected[i]) *parts[i].profile = newProfile;
    entry.transform = Build(entry);
    emit cache->XFormChanged(entry.transform, previous);
}

cManagerCMM_XForm* ManagerCMM_XForm()
{
    if (g_cache.destroyed) return nullptr;
    if (cManagerCMM_XForm* existing = g_cache.instance.load(std::memory_order_acquire)) return existing;
    InstallRowConversionProvider();
    auto* created = new cManagerCMM_XForm;
    cManagerCMM_XForm* expected = nullptr;
    // Threads may race to this point without a lock. The loser deletes its own cache, whose
    // destructor disconnects it from the registry, and returns the winner's, which the failed
    // exchange left in expected.
    if (!g_cache.instance.compare_exchange_strong(expected, created, std::memory_order_acq_rel)) {
        delete created;  // another thread stored its cache first
        return expected;
    }
    return created;
}

}  // namespace Nemro::DataStorage
