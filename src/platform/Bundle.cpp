/*
 * Keeps the process's main bundle in a single function-local static slot, without a lock.
 */
#include "platform/Bundle.h"

#include <utility>

namespace Nemro::Platform {

namespace {
std::optional<Bundle>& mainBundleSlot()
{
    static std::optional<Bundle> bundle;
    return bundle;
}
} // namespace

Bundle::Bundle(QString path, std::optional<QVariantMap> info)
    : m_path(std::move(path)), m_info(std::move(info))
{
}

const Bundle* Bundle::mainBundle()
{
    const auto& slot = mainBundleSlot();
    // Points into the slot itself, so callers must not keep it across setMainBundle.
    return slot ? &*slot : nullptr;
}

void Bundle::setMainBundle(std::optional<Bundle> bundle)
{
    mainBundleSlot() = std::move(bundle);
}

} // namespace Nemro::Platform
