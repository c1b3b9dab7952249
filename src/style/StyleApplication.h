// How the style family finds the application object (the interface itself is the shell's:
// shell/StyleApplication.h) and reads its settings store.
#pragma once

#include <QString>
#include <QVariant>

#include "shell/StyleApplication.h"

namespace Nemro::Style {

// The application instance as an IStyleApplication, or null when there is none or it does
// not implement the interface.
IStyleApplication* styleApplication();

// Reads `key` of the application's settings store, `defaultValue` without a store or key.
QVariant readAppSetting(const QString& key, const QVariant& defaultValue = QVariant());

}  // namespace Nemro::Style
