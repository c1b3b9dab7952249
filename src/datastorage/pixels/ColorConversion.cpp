/*
 * Holds two process-wide hooks, both null at first, and forwards each lookup to the one installed;
 * without one the lookup returns an empty result. Installing is one atomic exchange, so the
 * pointer handed back is exactly the one replaced.
 */
#include "datastorage/pixels/ColorConversion.h"

#include <atomic>

namespace Nemro::DataStorage {

namespace {
std::atomic<RowConversionProvider> g_provider{nullptr};
std::atomic<DefaultProfileProvider> g_defaultProfile{nullptr};
}  // namespace

RowConversionProvider setRowConversionProvider(RowConversionProvider provider)
{
    return g_provider.exchange(provider);
}

sRowConversion findRowConversion(const PixelFormat& srcFormat, const ProfilePtr& srcProfile,
                                 const PixelFormat& dstFormat, const ProfilePtr& dstProfile, int intent,
                                 int proofIntent, unsigned flags)
{
    // Loaded once, so the pointer tested is the pointer called even if another thread replaces it
    // in between.
    const RowConversionProvider p = g_provider.load();
    if (!p) return {};
    return p(srcFormat, srcProfile, dstFormat, dstProfile, intent, proofIntent, flags);
}

DefaultProfileProvider setDefaultProfileProvider(DefaultProfileProvider provider)
{
    return g_defaultProfile.exchange(provider);
}

ProfilePtr findDefaultProfile(ColorSpace space)
{
    const DefaultProfileProvider p = g_defaultProfile.load();
    return p ? p(space) : ProfilePtr();
}

}  // namespace Nemro::DataStorage
