// One application object for the whole program (offscreen platform, settings in a temporary
// folder), the settings store it holds, and small helpers.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

#include "shell/NemroApplication.h"

namespace Nemro::ColorPanelsTest {

NemroApplication* app();
// The application's settings store, emptied.
QSettings* freshStore();
// Runs a program; its standard output, or an empty string when it cannot run. `status` gets the
// exit status (-1 when it did not start).
QString runProgram(const QString& program, const QStringList& arguments, int* status = nullptr,
                   QString* errors = nullptr);

}  // namespace Nemro::ColorPanelsTest
