/*
 * Keeps one process-wide provider pointer and forwards each lookup to it, or returns an empty
 * conversion while none is installed.
 */
#include "datastorage/ColorConversion.h"

#include <atomic>

namespace Nemro::DataStorage {

namespace {
std::atomic<RowConversionProvider> g_provider{nullptr};
}  // namespace

RowConversionProvider setRowConversionProvider(RowConversionProvider provider)
{
    return g_provider.exchange(provider);
}

sRowConversion findRowConversion(const PixelFormat& srcFormat, const ProfilePtr& srcProfile,
                                 const PixelFormat& dstFormat, const ProfilePtr& dstProfile, int intent,
                                 int proofIntent, unsigned flags)
{
    // Loaded once, so the null test and the call use the same pointer even if another thread swaps
    // the provider between them.
    const RowConversionProvider p = g_provider.load();
    if (!p) return {};
    return p(srcFormat, srcProfile, dstFormat, dstProfile, intent, proofIntent, flags);
}

}  // namespace Nemro::DataStorage
