// The building blocks the brush families' panels share: whole-number and check rows, changing a
// control with its signals blocked, the texts of the brushes' catalogue, and storing a row's
// value in the settings.
#pragma once

#include <QSignalBlocker>
#include <QString>

class NemroParam;
class QCheckBox;
class QWidget;

namespace Nemro {
class ISettings;
}

namespace Nemro::Document::Tool {

// Runs `change(control)` with the control's signals blocked; nothing for a null control.
template <typename W, typename F>
void blocked(W* control, F&& change)
{
    if (!control) return;
    const QSignalBlocker block(control);
    change(control);
}

// A text of the "Brushes" catalogue (`which` tells apart texts with the same key).
QString trBrushes(const char* key, const char* which = nullptr);
// The sentence of an edit refusal key (EditPermission's keys): its "Brushes" translation, else
// the system's own English sentence, never the key itself.
QString trRefusal(const char* key);

// A whole-number row named `name` from `min` to `max` showing `value`, its spin box at least 45
// pixels wide.
NemroParam* intRow(QWidget* parent, const char* name, int min, int max, int value);
// A check box named `name`.
QCheckBox* checkRow(QWidget* parent, const char* name, bool on);

// Stores under `key` the value of the panel's control of that object name: a combo box's item
// data, a check box's state, a number row's whole number. Nothing for a missing control or one of
// another kind.
void saveRowValue(ISettings& settings, const QWidget* panel, const QString& key);

}  // namespace Nemro::Document::Tool
