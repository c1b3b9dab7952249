/*
 * Builds named rows for the brush panels and saves them by name, so the object name set in intRow
 * or checkRow doubles as the settings key in saveRowValue.
 */
#include "document/tools/brush/PanelRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QSpinBox>

#include "datastorage/foundation/Settings.h"
#include "document/layers/EditRefusals.h"
#include "gui/ParamRows.h"

namespace Nemro::Document::Tool {

QString trBrushes(const char* key, const char* which) { return QCoreApplication::translate("Brushes", key, which); }

QString trRefusal(const char* key) { return EditRefusalText(key); }

NemroParam* intRow(QWidget* parent, const char* name, int min, int max, int value)
{
    auto* row = new NemroParam(parent);
    row->setObjectName(name);
    // The range goes first, so the value is not limited by whatever range a new row starts with.
    row->setIntRange(min, max);
    row->setIntValue(value);
    row->spinBox()->setMinimumWidth(45);
    return row;
}

QCheckBox* checkRow(QWidget* parent, const char* name, bool on)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    box->setChecked(on);
    return box;
}

void saveRowValue(ISettings& settings, const QWidget* panel, const QString& key)
{
    // With no such child w is null, every cast gives null and nothing is saved. A combo box saves
    // its item's data, not its position.
    QWidget* w = panel->findChild<QWidget*>(key);
    if (auto* c = qobject_cast<QComboBox*>(w)) settings.setValue(key, c->currentData().toInt());
    else if (auto* b = qobject_cast<QCheckBox*>(w)) settings.setValue(key, b->isChecked());
    else if (auto* p = qobject_cast<NemroParam*>(w)) settings.setValue(key, p->intValue());
    else if (auto* p = qobject_cast<PowerParam*>(w)) settings.setValue(key, p->intValue());
}

}  // namespace Nemro::Document::Tool
