#include "datastorage/foundation/SettingsRootHolder.h"

namespace Nemro {

SettingsRootHolder::SettingsRootHolder(const ISettings& settings) : m_settings(settings)
{
    QString path = m_settings.group();
    while (!path.isEmpty()) {
        m_settings.endGroup();
        const QString outer = m_settings.group();
        m_groups.append(outer.isEmpty() ? path : path.mid(outer.size() + 1));
        if (outer == path) break;  // a store that cannot leave its group: stop rather than loop
        path = outer;
    }
}

SettingsRootHolder::~SettingsRootHolder()
{
    while (!m_groups.isEmpty()) m_settings.beginGroup(m_groups.takeLast());
}

}  // namespace Nemro
