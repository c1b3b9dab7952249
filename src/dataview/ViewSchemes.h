// The rulers, guidelines and grid schemes in the application's settings (group "Viewport").
#pragma once

#include <QSettings>

#include "dataview/Assistant.h"

namespace Nemro::DataView {

// Reads the three schemes; without a "Viewport" group the first-run values. Values read are
// checked: a grid step that is not a positive finite number, subdivisions below 1, unknown unit
// codes and invalid colours become the first-run values.
void loadRulersScheme(QSettings& settings, RulersScheme& rulers, GridScheme& grid, GuidelinesScheme& guides);
void saveRulersScheme(QSettings& settings, const RulersScheme& rulers, const GridScheme& grid,
                      const GuidelinesScheme& guides);

}  // namespace Nemro::DataView
