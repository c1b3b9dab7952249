// The process-wide transform cache: one shared transform per distinct request (profiles as
// objects, pixel-format codes, intents, flags). It follows the profile registry: transforms of a
// replaced profile are rebuilt with the new one or dropped. Transforms handed out stay alive for
// as long as their holders (row processors included) keep them, whatever the cache removes.
#pragma once

#include <list>

#include <QFlags>
#include <QMetaType>
#include <QObject>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"
#include "cmm/XForm.h"

namespace Nemro::DataStorage {

struct sXFormCacheEntry {
    CMM::cXForm::ptr_t transform;
    CMM::cProfile::ptr_t inputProfile;
    unsigned inputFormat = 0;
    CMM::cProfile::ptr_t outputProfile;
    unsigned outputFormat = 0;
    CMM::cProfile::ptr_t proofingProfile;
    // Bit 0: the intent was the default; bit 1: the proofing intent was; bit 2: the flags were.
    unsigned defaulted = 0;
    unsigned intent = 0;
    unsigned proofingIntent = 0;
    unsigned flags = 0;
};

class cManagerCMM_XForm;

// Applied to each entry when the registry replaces `oldProfile` by `newProfile`.
struct fnXForm_Profiles {
    cManagerCMM_XForm* cache;
    CMM::cProfile::ptr_t newProfile;
    CMM::cProfile::ptr_t oldProfile;
    void operator()(sXFormCacheEntry& entry) const;
};

class cManagerCMM_XForm : public QObject {
    Q_OBJECT

public:
    cManagerCMM_XForm();
    ~cManagerCMM_XForm() override;

    // The cached or newly built transform; null when it cannot be built. -1 (all bits set) for
    // an intent, the proofing intent or the flags asks for the cache's default.
    CMM::cXForm::ptr_t Get(const CMM::cProfile::ptr_t& input, unsigned inputFormat, const CMM::cProfile::ptr_t& output,
                           unsigned outputFormat, const CMM::cProfile::ptr_t& proofing, CMM::icRenderingIntent intent,
                           CMM::icRenderingIntent proofingIntent, QFlags<CMM::eXForm_Flags> flags) const;

    // Number of entries (for tests and diagnostics).
    int Count() const;

public Q_SLOTS:
    void Cleanup();
    void ProfileChanged(Nemro::CMM::cProfile::ptr_t newProfile, Nemro::CMM::cProfile::ptr_t oldProfile);

Q_SIGNALS:
    void XFormChanged(Nemro::CMM::cXForm::ptr_t newXForm, Nemro::CMM::cXForm::ptr_t oldXForm);

private:
    friend struct fnXForm_Profiles;
    void CleanupLocked() const;

    // A list: entries keep their place while slots of XFormChanged ask the cache again.
    mutable std::list<sXFormCacheEntry> m_entries;
    // Non-zero while ProfileChanged walks the entries; removal waits for its end.
    int m_walking = 0;
    const CMM::icRenderingIntent m_defaultIntent = CMM::icPerceptual;
    const CMM::icRenderingIntent m_defaultProofingIntent = CMM::icAbsoluteColorimetric;
    const QFlags<CMM::eXForm_Flags> m_defaultFlags;
};

// The cache, created on the first call; null once it was destroyed at program exit.
cManagerCMM_XForm* ManagerCMM_XForm();

// Cache size at which a miss first removes the transforms that only the cache holds.
inline constexpr int kXFormCacheCleanupAt = 51;
// Registry size at which loading a file first removes the file profiles nobody else holds.
inline constexpr int kProfileCleanupAt = 101;

}  // namespace Nemro::DataStorage

namespace Nemro::CMM {
using DataStorage::cManagerCMM_XForm;
using DataStorage::fnXForm_Profiles;
using DataStorage::kProfileCleanupAt;
using DataStorage::kXFormCacheCleanupAt;
using DataStorage::ManagerCMM_XForm;
using DataStorage::sXFormCacheEntry;
}  // namespace Nemro::CMM

Q_DECLARE_METATYPE(Nemro::CMM::cXForm::ptr_t)
