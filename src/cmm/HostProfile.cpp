/*
 * Decides which colour profile goes with an image that a host hands over. The bytes are loaded
 * into a new cProfile, whose colour space and description are then compared with the expected
 * space. The answer is that object, the registry's profile of the expected space, or no profile.
 */
#include "cmm/HostProfile.h"

#include <limits>

#include <QString>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"

namespace Nemro::CMM {

namespace DS = Nemro::DataStorage;

namespace {

// The ICC data colour space of a colour space; 0 for none.
uint32_t signatureOf(DS::ColorSpace space)
{
    switch (space) {
    case DS::ColorSpaceGray: return icSigGrayData;
    case DS::ColorSpaceRGB: return icSigRgbData;
    case DS::ColorSpaceCMYK: return icSigCmykData;
    case DS::ColorSpaceLab: return icSigLabData;
    default: return 0;
    }
}

// Gives an empty pointer when there is no registry, which callers pass on as no profile.
cProfile::ptr_t namedProfile(DS::ColorSpace space)
{
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    if (!registry) return {};
    return registry->Get(registry->ProfileName(space));
}

// Whether the profile's description names the program's built-in profile of the space.
bool isBuiltInCopy(const cProfile& profile, DS::ColorSpace space)
{
    const QString* description = profile.Tag<QString>(icSigProfileDescriptionTag);
    if (!description) return false;
    switch (space) {
    case DS::ColorSpaceGray: return *description == QLatin1String("Gray D50 virtual profile");
    case DS::ColorSpaceRGB: return description->startsWith(QLatin1String("sRGB"));
    case DS::ColorSpaceCMYK: return *description == QLatin1String("CMYK virtual profile");
    case DS::ColorSpaceLab: return *description == QLatin1String("Lab D50 identity");
    default: return false;
    }
}

}  // namespace

DS::ProfilePtr HostDocumentProfile(const unsigned char* data, std::size_t size, DS::ColorSpace expected,
                                   DS::ColorSpace planeSpace)
{
    cProfile::ptr_t profile;
    if (data && size >= 1 && size <= std::numeric_limits<unsigned long>::max()) {
        // A profile whose Load fails may be partly filled, so it is dropped here and not used
        // further.
        cProfile::ptr_t loaded(new cProfile());
        if (loaded->Load(data, static_cast<unsigned long>(size))) profile = loaded;
    }

    const uint32_t expectedSignature = signatureOf(expected);
    if (expectedSignature == 0) {
        // A planeSpace without a signature gives 0 here, so a profile with a nonzero colour space
        // is refused.
        if (profile && uint32_t(profile->colorSpace) != signatureOf(planeSpace)) return {};
        return profile;
    }
    // This test has to precede the next one, which would give RGB images without a profile the
    // registry's profile.
    if (expected == DS::ColorSpaceRGB && !profile) return {};
    if (!profile || uint32_t(profile->colorSpace) != expectedSignature) return namedProfile(expected);
    // Here the space already matches, so the description alone decides whether the registry's
    // object takes the host copy's place.
    if (isBuiltInCopy(*profile, expected)) return namedProfile(expected);
    return profile;
}

}  // namespace Nemro::CMM
