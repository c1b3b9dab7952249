#include "gui/SettingsRootHolder.h"

namespace Nemro {

SettingsRootHolder::SettingsRootHolder(const ISettings& settings) : m_settings(settings), m_group(settings.group()) {
    // Each endGroup leaves one beginGroup; the path has at most as many as it has parts.
    for (int guard = m_group.count(QLatin1Char('/')) + 1; guard > 0 && !m_settings.group().isEmpty(); --guard)
        m_settings.endGroup();
}

SettingsRootHolder::~SettingsRootHolder() {
    while (!m_settings.group().isEmpty() && m_settings.group() != m_group) {
        const QString before = m_settings.group();
        m_settings.endGroup();
        if (m_settings.group() == before)
            break;
    }
    if (m_settings.group().isEmpty() && !m_group.isEmpty())
        m_settings.beginGroup(m_group);
}

}  // namespace Nemro
