// A scope guard that moves a settings object positioned inside some group to the root of the
// tree and puts it back into the same group when the guard ends.
#pragma once

#include <QStringList>

#include "datastorage/foundation/Settings.h"

namespace Nemro {

class SettingsRootHolder {
public:
    explicit SettingsRootHolder(const ISettings& settings);
    ~SettingsRootHolder();
    SettingsRootHolder(const SettingsRootHolder&) = delete;
    SettingsRootHolder& operator=(const SettingsRootHolder&) = delete;

private:
    QStringList m_groups;  // the groups left, innermost first
    const ISettings& m_settings;
};

}  // namespace Nemro
