// A scope guard that makes the keys that follow relative to the settings root and restores the
// caller's group path when it ends.
#pragma once

#include <QString>

#include "datastorage/foundation/Settings.h"

namespace Nemro {

class SettingsRootHolder {
public:
    explicit SettingsRootHolder(const ISettings& settings);
    ~SettingsRootHolder();
    SettingsRootHolder(const SettingsRootHolder&) = delete;
    SettingsRootHolder& operator=(const SettingsRootHolder&) = delete;

private:
    const ISettings& m_settings;
    QString m_group;
};

}  // namespace Nemro
